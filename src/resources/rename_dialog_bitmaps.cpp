// The rename dialog's picture: bitmap 476, a magic wand with a spark on the
// two "generate" buttons (the name from the values, the values from the
// name). The light grey (0xC0C0C0) around it becomes the button face as the
// framework loads it.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kRenameGenerateInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
    {'y', 0x0000C0FF},  // a golden spark (red in the low byte)
    {'w', 0xFFFFFF},
};

// clang-format off
const char* const kRenameGenerateRows[15] = {
    "............y...",
    "............y...",
    "...........yyy..",
    ".........yyywyyy",
    "..........kyyy..",
    ".........kk.y...",
    "........kk..y...",
    ".......kk.......",
    "......kk........",
    ".....kk.........",
    "....kk..........",
    "...kk...........",
    "..kk............",
    ".kk.............",
    ".kk.............",
};
// clang-format on

constexpr BITMAP_RESOURCE kRenameDialogBitmaps[] = {
    {476, PIXEL_ART{16, 15, kRenameGenerateRows, kRenameGenerateInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> RenameDialogBitmaps() {
  return kRenameDialogBitmaps;
}

}  // namespace res
