// The transformation program dialog's buttons and those of its glyph list
// and fonts list: 481 open (a folder opening), 485 save (a disk), 486 load a
// registered program (an arrow going into a page), 155 enter the glyph list
// (a list and a pen), 487 and 488 move a line up and down (arrows), 480 add
// a font (a page and a plus), 474 delete a font (a page and a cross) and 482
// choose a folder (a folder and three dots). The light grey (0xC0C0C0)
// around the marks becomes the button face as the framework loads them.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kTransformInks[] = {
    {'.', 0xC0C0C0},  // the face
    {'k', 0x000000},  // outlines
    {'g', 0x808080},  // lines of text
    {'w', 0xFFFFFF},  // paper
    {'b', 0x800000},  // dark blue: arrows and the disk
    {'y', 0x00FFFF},  // a folder's front
    {'o', 0x008080},  // a folder's inside
    {'r', 0x0000FF},  // the pen, the cross
    {'G', 0x008000},  // the plus
};

// clang-format off
// A folder opening: its flap tilts forward out of the back.
const char* const kTransformOpenRows[15] = {
    "................",
    "................",
    ".kkkk...........",
    "kyyyyk..........",
    "kyoooykkkkkkk...",
    "kooooooooooook..",
    "kooooooooooook..",
    "koookkkkkkkkkkkk",
    "kookyyyyyyyyyyyk",
    "kokyyyyyyyyyyyk.",
    "kokyyyyyyyyyyk..",
    "kkyyyyyyyyyyk...",
    "kkyyyyyyyyyk....",
    "kkkkkkkkkkk.....",
    "................",
};

// A disk: the label at the top, the shutter at the bottom.
const char* const kTransformSaveRows[15] = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwggggggwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwggggggwkbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbkggkwwwkbbk.",
    ".kbbkggkwwwkbbk.",
    ".kbbkggkwwwkbbk.",
    "..kkkkkkkkkkkkk.",
    "................",
};

// An arrow from the left going into a page with a folded corner.
const char* const kTransformLoadRows[15] = {
    "................",
    ".......kkkkkk...",
    ".......kwwwwkk..",
    "....b..kwwwwkwk.",
    "....bb.kwggwkkkk",
    "....bbbkwwwwwwwk",
    "bbbbbbbbwggggwwk",
    "bbbbbbbbbwwwwwwk",
    "bbbbbbbbwggggwwk",
    "....bbbkwwwwwwwk",
    "....bb.kwggggwwk",
    "....b..kwwwwwwwk",
    ".......kwwwwwwwk",
    ".......kkkkkkkkk",
    "................",
};

// A list of lines with a pen writing on its right edge.
const char* const kTransformGlyphListRows[15] = {
    "................",
    "kkkkkkkkkk......",
    "kwwwwwwwwk......",
    "kwggggwwwk......",
    "kwwwwwwwwk...kk.",
    "kwgggggwwk..krrk",
    "kwwwwwwwwk.krrk.",
    "kwggggwwwkkrrk..",
    "kwwwwwwwwkrrk...",
    "kwgggggwkrrk....",
    "kwwwwwwwkyk.....",
    "kwggggwkkk......",
    "kwwwwwwwwk......",
    "kkkkkkkkkk......",
    "................",
};

const char* const kTransformUpRows[15] = {
    "................",
    ".......bb.......",
    "......bbbb......",
    ".....bbbbbb.....",
    "....bbbbbbbb....",
    "...bbbbbbbbbb...",
    "..bbbbbbbbbbbb..",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "................",
    "................",
};

const char* const kTransformDownRows[15] = {
    "................",
    "................",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "......bbbb......",
    "..bbbbbbbbbbbb..",
    "...bbbbbbbbbb...",
    "....bbbbbbbb....",
    ".....bbbbbb.....",
    "......bbbb......",
    ".......bb.......",
    "................",
};

// A page with a green plus over its lower right corner.
const char* const kTransformAddFontRows[15] = {
    "kkkkkkkk........",
    "kwwwwwwkk.......",
    "kwwwwwwkwk......",
    "kwwwwwwkkkk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwkGGG..",
    "kwwwwwwwwwkGGG..",
    "kwwwwwwwwGGGGGGG",
    "kwwwwwwwwGGGGGGG",
    "kwwwwwwwwGGGGGGG",
    "kkkkkkkkkkkGGG..",
    "...........GGG..",
};

// A page with a red cross over its lower right corner.
const char* const kTransformDeleteFontRows[15] = {
    "kkkkkkkk........",
    "kwwwwwwkk.......",
    "kwwwwwwkwk......",
    "kwwwwwwkkkk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwwk.....",
    "kwwwwwwwwrr...rr",
    "kwwwwwwwwrrr.rrr",
    "kwwwwwwwwwrrrrr.",
    "kwwwwwwwwwkrrr..",
    "kwwwwwwwwwrrrrr.",
    "kkkkkkkkkrrr.rrr",
    ".........rr...rr",
};

// A closed folder and three dots: a folder to be looked for.
const char* const kTransformChooseFolderRows[15] = {
    "................",
    "................",
    ".kkkkk..........",
    "kwyyyyk.........",
    "kyyyyyykkkkkkk..",
    "kyyyyyyyyyyyyk..",
    "kyyyyyyyyyyyyk..",
    "kyyyyyyyyyyyyk..",
    "kyyyyyyyyyyyyk..",
    "kooooooooooook..",
    "kkkkkkkkkkkkkk..",
    "................",
    "........kk.kk.kk",
    "........kk.kk.kk",
    "................",
};
// clang-format on

constexpr BITMAP_RESOURCE kTransformBitmaps[] = {
    {155, PIXEL_ART{16, 15, kTransformGlyphListRows, kTransformInks}},
    {474, PIXEL_ART{16, 15, kTransformDeleteFontRows, kTransformInks}},
    {480, PIXEL_ART{16, 15, kTransformAddFontRows, kTransformInks}},
    {481, PIXEL_ART{16, 15, kTransformOpenRows, kTransformInks}},
    {482, PIXEL_ART{16, 15, kTransformChooseFolderRows, kTransformInks}},
    {485, PIXEL_ART{16, 15, kTransformSaveRows, kTransformInks}},
    {486, PIXEL_ART{16, 15, kTransformLoadRows, kTransformInks}},
    {487, PIXEL_ART{16, 15, kTransformUpRows, kTransformInks}},
    {488, PIXEL_ART{16, 15, kTransformDownRows, kTransformInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> TransformBitmaps() {
  return kTransformBitmaps;
}

}  // namespace res
