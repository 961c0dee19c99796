// The Customize sheet's pictures: bitmap 16131, the Help button's question
// mark, and 16929 to 16932, the editable list's New, Delete, Move Item Up
// and Move Item Down buttons. The light grey (0xC0C0C0) around the
// marks, black, grey and white become the system's button colours as the
// framework loads them.
// The caption buttons' pictures are small, so that the caption bar stays a
// line of text high.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kCustomizeInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
    {'g', 0x808080},
    {'w', 0xFFFFFF},
};

// clang-format off
// A question mark.
const char* const kCustomizeHelpRows[15] = {
    "................",
    "......kkkk......",
    ".....kkkkkk.....",
    "....kkk..kkk....",
    "....kkk..kkk....",
    ".........kkk....",
    "........kkk.....",
    ".......kkk......",
    ".......kkk......",
    ".......kkk......",
    "................",
    ".......kkk......",
    ".......kkk......",
    "................",
    "................",
};

// A blank sheet with a folded corner: a new entry.
const char* const kCustomizeNewRows[11] = {
    "...........",
    "..kkkkk....",
    "..kwwwkk...",
    "..kwwwkgk..",
    "..kwwwkkkk.",
    "..kwwwwwwk.",
    "..kwwwwwwk.",
    "..kwwwwwwk.",
    "..kwwwwwwk.",
    "..kkkkkkkk.",
    "...........",
};

// A cross.
const char* const kCustomizeDeleteRows[11] = {
    "...........",
    "...........",
    "..kk...kk..",
    "...kk.kk...",
    "....kkk....",
    "....kkk....",
    "...kk.kk...",
    "..kk...kk..",
    "...........",
    "...........",
    "...........",
};

// An arrow up.
const char* const kCustomizeUpRows[11] = {
    "...........",
    ".....k.....",
    "....kkk....",
    "...kkkkk...",
    "..kkkkkkk..",
    ".kkkkkkkkk.",
    "....kkk....",
    "....kkk....",
    "....kkk....",
    "....kkk....",
    "...........",
};

// An arrow down.
const char* const kCustomizeDownRows[11] = {
    "...........",
    "....kkk....",
    "....kkk....",
    "....kkk....",
    "....kkk....",
    ".kkkkkkkkk.",
    "..kkkkkkk..",
    "...kkkkk...",
    "....kkk....",
    ".....k.....",
    "...........",
};
// clang-format on

constexpr BITMAP_RESOURCE kCustomizeBitmaps[] = {
    {16131, PIXEL_ART{16, 15, kCustomizeHelpRows, kCustomizeInks}},
    {16929, PIXEL_ART{11, 11, kCustomizeNewRows, kCustomizeInks}},
    {16930, PIXEL_ART{11, 11, kCustomizeDeleteRows, kCustomizeInks}},
    {16931, PIXEL_ART{11, 11, kCustomizeUpRows, kCustomizeInks}},
    {16932, PIXEL_ART{11, 11, kCustomizeDownRows, kCustomizeInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> CustomizeBitmaps() {
  return kCustomizeBitmaps;
}

}  // namespace res
