// The family-name check's picture: bitmap 496, a page with an arrow leaving
// it to the upper right (the button that opens the shop's page in the web
// browser). The light grey (0xC0C0C0) around it becomes the button face as
// the framework loads it.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kShopDialogInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
    {'g', 0x808080},
    {'w', 0xFFFFFF},
    {'b', 0x800000},  // dark blue (red in the low byte): the arrow
};

// clang-format off
const char* const kShopVisitRows[15] = {
    "................",
    "..........bbbbb.",
    "...........bbbb.",
    "..........bbbbb.",
    ".kkkkkkk.bbb.bb.",
    ".kwwwwwkbbb...b.",
    ".kwgggwbbb......",
    ".kwwwwbbbk......",
    ".kwggggwgk......",
    ".kwwwwwwwk......",
    ".kwgggggwk......",
    ".kwwwwwwwk......",
    ".kwgggwwwk......",
    ".kkkkkkkkk......",
    "................",
};
// clang-format on

constexpr BITMAP_RESOURCE kShopDialogBitmaps[] = {
    {496, PIXEL_ART{16, 15, kShopVisitRows, kShopDialogInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> ShopDialogBitmaps() {
  return kShopDialogBitmaps;
}

}  // namespace res
