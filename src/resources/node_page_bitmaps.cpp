// The node page's buttons: bitmap 490, a triangle pointing left (previous
// node), and 489, one pointing right (next node). The light grey
// (0xC0C0C0) becomes the button face as the framework loads them.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kNodePageInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
};

// clang-format off
const char* const kPreviousNodeRows[7] = {
    "....k...",
    "...kk...",
    "..kkk...",
    ".kkkk...",
    "..kkk...",
    "...kk...",
    "....k...",
};

const char* const kNextNodeRows[7] = {
    "...k....",
    "...kk...",
    "...kkk..",
    "...kkkk.",
    "...kkk..",
    "...kk...",
    "...k....",
};
// clang-format on

constexpr BITMAP_RESOURCE kNodePageBitmaps[] = {
    {489, PIXEL_ART{8, 7, kNextNodeRows, kNodePageInks}},
    {490, PIXEL_ART{8, 7, kPreviousNodeRows, kNodePageInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> NodePageBitmaps() {
  return kNodePageBitmaps;
}

}  // namespace res
