// The Customize sheet's pictures: bitmap 16131, the Help button's question
// mark, and 16929 to 16932, the editable list's New, Delete, Move Item Up
// and Move Item Down buttons. Magenta (0xFF00FF) is transparent.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kPlaceholderInks[] = {
    {'.', 0xFF00FF},
    {'k', 0x000000},
};

// clang-format off
const char* const kPlaceholderRows[15] = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".k............k.",
    ".kkkkkkkkkkkkkk.",
    "................",
};
// clang-format on

constexpr BITMAP_RESOURCE kCustomizeBitmaps[] = {
    {16131, PIXEL_ART{16, 15, kPlaceholderRows, kPlaceholderInks}},
    {16929, PIXEL_ART{16, 15, kPlaceholderRows, kPlaceholderInks}},
    {16930, PIXEL_ART{16, 15, kPlaceholderRows, kPlaceholderInks}},
    {16931, PIXEL_ART{16, 15, kPlaceholderRows, kPlaceholderInks}},
    {16932, PIXEL_ART{16, 15, kPlaceholderRows, kPlaceholderInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> CustomizeBitmaps() {
  return kCustomizeBitmaps;
}

}  // namespace res
