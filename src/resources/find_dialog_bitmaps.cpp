// The find dialog's pictures: bitmap 491, a clipboard holding a piece of
// outline (the buttons that take a piece from the clipboard), and 492, an
// outline with a run of selected nodes (the buttons that take the nodes
// selected in the current glyph). The light grey (0xC0C0C0) around them
// becomes the button face as the framework loads them.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kFindDialogInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
    {'g', 0x808080},
    {'w', 0xFFFFFF},
    {'y', 0x008080},  // olive brown: the clipboard's board (red in the low byte)
    {'b', 0x800000},  // dark blue: a selected node
};

// clang-format off
// A clipboard with its clip, and a curve with two nodes on its paper.
const char* const kFindClipboardRows[15] = {
    "................",
    ".....kkkkkk.....",
    "..yyyk.gg.kyyy..",
    "..yykkkkkkkkyy..",
    "..ykwwwwwwwwky..",
    "..ykwwwwwwwwky..",
    "..ykwkkwwwwwky..",
    "..ykwkkkkwwwky..",
    "..ykwwwwkwwwky..",
    "..ykwwwwwkwwky..",
    "..ykwwwwwkkkky..",
    "..ykwwwwwwkkky..",
    "..ykwwwwwwwwky..",
    "..ykkkkkkkkkky..",
    "..yyyyyyyyyyyy..",
};

// An open outline, its middle nodes selected (filled) and its ends not.
const char* const kFindSelectionRows[15] = {
    "................",
    ".kkk............",
    ".kwk............",
    ".kkk............",
    "..k.............",
    "..k....bbb......",
    "...k...bbb......",
    "....k..bbb......",
    ".....kk.k.......",
    ".........kk.bbb.",
    "...........kbbb.",
    "............bbb.",
    ".............k..",
    "............kkk.",
    "............kwk.",
};
// clang-format on

constexpr BITMAP_RESOURCE kFindDialogBitmaps[] = {
    {491, PIXEL_ART{16, 15, kFindClipboardRows, kFindDialogInks}},
    {492, PIXEL_ART{16, 15, kFindSelectionRows, kFindDialogInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> FindDialogBitmaps() {
  return kFindDialogBitmaps;
}

}  // namespace res
