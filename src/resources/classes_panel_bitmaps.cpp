// The Classes panel's pictures: bitmap 415, the images of its toolbar (one
// 16 x 15 image per button, in the order of toolbar 415's commands), and
// bitmap 425, the class handle beside the class combo, from which the
// current class is dragged. The button face grey around them becomes the
// system's face colour as they are loaded.
//
// 415, the Classes panel's toolbar (112 x 15):
//   0 33328 Add class: a bracketed group with a green plus
//   1 33329 Remove class: a bracketed group with a red minus
//   2 33333 Accept changes: a green tick
//   3 33525 View mode: a list of rows with their pictures
//   4 33536 Select class: a grid of cells, some chosen
//   5 33537 Mark class: a grid of cells, some marked red
//   6 33487 Remove glyph: a glyph cell with a red cross
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kClassesPanelInks[] = {
    {'.', 0xC0C0C0},  // button face
    {'k', 0x000000},  // black
    {'w', 0xFFFFFF},  // white
    {'n', 0x800000},  // navy
    {'b', 0xFF0000},  // blue
    {'r', 0x0000FF},  // red
    {'g', 0x008000},  // dark green
};

// clang-format off
const char* const kClassesPanelBarRows[15] = {
    "................................................................................................................",
    ".kk.........kk...kk.........kk...................kkkkkkkkkkkkk...kkkkkkkkkkkkk...kkkkkkkkkkkkk...kkkkkkkkk......",
    ".k...........k...k...........k.............gg....kwwwwwwwwwwwk...kwwwkwwwkwwwk...kwwwkwwwkwwwk...kwwwwwwwk......",
    ".k..kw..ww...k...k..kw..ww...k............ggg....kwbbwkkkkkkwk...kwkwknnnkwkwk...kwkwkrrrkwkwk...kwwwkwwwk......",
    ".k.kwk.kwwk..k...k.kwk.kwwk..k...........ggg.....kwbbwwwwwwwwk...kwwwknwnkwwwk...kwwwkrwrkwwwk...kwwkwkwwk......",
    ".k.kkk.kwk...k...k.kkk.kwk...k..........ggg......kwwwwwwwwwwwk...kkkkkkkkkkkkk...kkkkkkkkkkkkk...kwkwwwkwk......",
    ".k.k.k.kkk...k...k.k.k.kkk...k...gg....ggg.......kwbbwkkkkkwwk...knnnkwwwknnnk...krrrkwwwkrrrk...kwkkkkkwk......",
    ".k...........k...k...........k...ggg..ggg........kwbbwwwwwwwwk...knwnkwkwknwnk...krwrkwkwkrwrk...kwkwwwkwk......",
    ".k......gg...k...k...........k....ggggggg........kwwwwwwwwwwwk...knnnkwwwknnnk...krrrkwwwkrrrk...kwkwwwkwk......",
    ".k......gg...k...k...........k.....ggggg.........kwbbwkkkkkkwk...kkkkkkkkkkkkk...kkkkkkkkkkkkk...kwwwwwwwk.r...r",
    ".k....gggggg.k...k....rrrrrr.k......ggg..........kwbbwwwwwwwwk...kwwwkwwwkwwwk...kwwwkwwwkwwwk...kkkkkkkkk..r.r.",
    ".k....gggggg.k...k....rrrrrr.k.......g...........kwwwwwwwwwwwk...kwkwkwkwkwkwk...kwkwkwkwkwkwk...............r..",
    ".kk.....gg..kk...kk.........kk...................kkkkkkkkkkkkk...kwwwkwwwkwwwk...kwwwkwwwkwwwk..............r.r.",
    "........gg.......................................................kkkkkkkkkkkkk...kkkkkkkkkkkkk.............r...r",
    "................................................................................................................",
};
const char* const kClassHandleRows[15] = {
    "................",
    "..kk........kk..",
    "..k..........k..",
    "..k.nnn..nnn.k..",
    "..k.nnn..nnn.k..",
    "..k.nnn..nnn.k..",
    "..k..........k..",
    "..k.nnn..nnn.k..",
    "..k.nnn..nnn.k..",
    "..k.nnn..nnn.k..",
    "..k..........k..",
    "..kk........kk..",
    "................",
    "................",
    "................",
};
// clang-format on

constexpr BITMAP_RESOURCE kClassesPanelBitmaps[] = {
    {415, PIXEL_ART{112, 15, kClassesPanelBarRows, kClassesPanelInks}},
    {425, PIXEL_ART{16, 15, kClassHandleRows, kClassesPanelInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> ClassesPanelBitmaps() {
  return kClassesPanelBitmaps;
}

}  // namespace res
