// The glyph class dialog's pictures: bitmap 473, an arrow that goes into a
// list (the Add class button), and 522, an arrow that comes out of one (the
// Delete class button). The light grey (0xC0C0C0) around the marks becomes
// the button face as the framework loads them; the list is white rows
// framed in grey, the arrow dark blue.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kClassDialogInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
    {'g', 0x808080},
    {'w', 0xFFFFFF},
    {'b', 0x800000},
};

// clang-format off
// An arrow from the left pointing into a list on the right.
const char* const kClassAddRows[15] = {
    "................",
    ".........kkkkkkk",
    ".........kwwwwwk",
    ".....b...kwggwwk",
    ".....bb..kwwwwwk",
    ".....bbb.kwgggwk",
    "bbbbbbbbbkwwwwwk",
    "bbbbbbbbbbwggwwk",
    "bbbbbbbbbkwwwwwk",
    ".....bbb.kwgggwk",
    ".....bb..kwwwwwk",
    ".....b...kwggwwk",
    ".........kwwwwwk",
    ".........kkkkkkk",
    "................",
};

// An arrow leaving a list on the left towards the right.
const char* const kClassRemoveRows[15] = {
    "................",
    "kkkkkkk.........",
    "kwwwwwk.........",
    "kwggwwk....b....",
    "kwwwwwk....bb...",
    "kwgggwk....bbb..",
    "kwwwwwbbbbbbbbb.",
    "kwggwwbbbbbbbbbb",
    "kwwwwwbbbbbbbbb.",
    "kwgggwk....bbb..",
    "kwwwwwk....bb...",
    "kwggwwk....b....",
    "kwwwwwk.........",
    "kkkkkkk.........",
    "................",
};
// clang-format on

constexpr BITMAP_RESOURCE kClassDialogBitmaps[] = {
    {473, PIXEL_ART{16, 15, kClassAddRows, kClassDialogInks}},
    {522, PIXEL_ART{16, 15, kClassRemoveRows, kClassDialogInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> ClassDialogBitmaps() {
  return kClassDialogBitmaps;
}

}  // namespace res
