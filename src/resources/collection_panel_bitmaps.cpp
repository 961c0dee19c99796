// The Collection panel's picture: bitmap 393, the images of its toolbar
// (one 16 x 15 image per button, in the order of toolbar 393's commands);
// the buttons it shares with the Classes panel look the same there. The
// button face grey around them becomes the system's face colour as they are
// loaded.
//
// 393, the Collection panel's toolbar (80 x 15):
//   0 33270 Reset collection: an empty bracketed group, crossed out in red
//   1 33525 View mode: a list of rows with their pictures
//   2 33275 Select glyphs: a grid of cells, some chosen
//   3 33276 Mark glyphs: a grid of cells, some marked red
//   4 33487 Remove glyph: a glyph cell with a red cross
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kCollectionPanelInks[] = {
    {'.', 0xC0C0C0},  // button face
    {'k', 0x000000},  // black
    {'w', 0xFFFFFF},  // white
    {'n', 0x800000},  // navy
    {'b', 0xFF0000},  // blue
    {'r', 0x0000FF},  // red
};

// clang-format off
const char* const kCollectionPanelBarRows[15] = {
    "................................................................................",
    ".kk.........kk...kkkkkkkkkkkkk...kkkkkkkkkkkkk...kkkkkkkkkkkkk...kkkkkkkkk......",
    ".k...........k...kwwwwwwwwwwwk...kwwwkwwwkwwwk...kwwwkwwwkwwwk...kwwwwwwwk......",
    ".k.r.......r.k...kwbbwkkkkkkwk...kwkwknnnkwkwk...kwkwkrrrkwkwk...kwwwkwwwk......",
    ".k..r.....r..k...kwbbwwwwwwwwk...kwwwknwnkwwwk...kwwwkrwrkwwwk...kwwkwkwwk......",
    ".k...r...r...k...kwwwwwwwwwwwk...kkkkkkkkkkkkk...kkkkkkkkkkkkk...kwkwwwkwk......",
    ".k....r.r....k...kwbbwkkkkkwwk...knnnkwwwknnnk...krrrkwwwkrrrk...kwkkkkkwk......",
    ".k.....r.....k...kwbbwwwwwwwwk...knwnkwkwknwnk...krwrkwkwkrwrk...kwkwwwkwk......",
    ".k....r.r....k...kwwwwwwwwwwwk...knnnkwwwknnnk...krrrkwwwkrrrk...kwkwwwkwk......",
    ".k...r...r...k...kwbbwkkkkkkwk...kkkkkkkkkkkkk...kkkkkkkkkkkkk...kwwwwwwwk.r...r",
    ".k..r.....r..k...kwbbwwwwwwwwk...kwwwkwwwkwwwk...kwwwkwwwkwwwk...kkkkkkkkk..r.r.",
    ".k.r.......r.k...kwwwwwwwwwwwk...kwkwkwkwkwkwk...kwkwkwkwkwkwk...............r..",
    ".kk.........kk...kkkkkkkkkkkkk...kwwwkwwwkwwwk...kwwwkwwwkwwwk..............r.r.",
    ".................................kkkkkkkkkkkkk...kkkkkkkkkkkkk.............r...r",
    "................................................................................",
};
// clang-format on

constexpr BITMAP_RESOURCE kCollectionPanelBitmaps[] = {
    {393, PIXEL_ART{80, 15, kCollectionPanelBarRows, kCollectionPanelInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> CollectionPanelBitmaps() {
  return kCollectionPanelBitmaps;
}

}  // namespace res
