// The glyph picker's pictures: bitmap 499, a chart of cells with the listed
// ones highlighted (the button that selects them in the font window), and
// 500, the same chart with those cells marked red (the button that marks
// them). The light grey (0xC0C0C0) around the marks becomes the button face
// as the framework loads them.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kPickerDialogInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
    {'g', 0x808080},
    {'w', 0xFFFFFF},
    {'b', 0x800000},  // dark blue: a selected cell (red in the low byte)
    {'r', 0x0000FF},  // red: a marked cell
};

// clang-format off
// Three rows of cells, the middle ones selected.
const char* const kPickerSelectRows[15] = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwkwwwkwwwwk.",
    ".kwgwkwgwkwgwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kkkkkkkkkkkkkk.",
    ".kbbbkbbbkbbbbk.",
    ".kbwbkbwbkbwbbk.",
    ".kbbbkbbbkbbbbk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwkwwwkwwwwk.",
    ".kwgwkwgwkwgwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// The same chart, the middle cells red.
const char* const kPickerMarkRows[15] = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwkwwwkwwwwk.",
    ".kwgwkwgwkwgwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kkkkkkkkkkkkkk.",
    ".krrrkrrrkrrrrk.",
    ".krgrkrgrkrgrrk.",
    ".krrrkrrrkrrrrk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwkwwwkwwwwk.",
    ".kwgwkwgwkwgwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};
// clang-format on

constexpr BITMAP_RESOURCE kPickerDialogBitmaps[] = {
    {499, PIXEL_ART{16, 15, kPickerSelectRows, kPickerDialogInks}},
    {500, PIXEL_ART{16, 15, kPickerMarkRows, kPickerDialogInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> PickerDialogBitmaps() {
  return kPickerDialogBitmaps;
}

}  // namespace res
