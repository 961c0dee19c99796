// The framework's menu image strip, bitmap 16129: 28 images of 9 x 9 pixels
// side by side (252 x 9), magenta (0xFF00FF) where an image is transparent.
// The menus, caption buttons and menu push buttons draw from it by index:
//   0 arrow down        1 arrow down, greyed    2 arrow right      3 arrow right, greyed
//   4 check mark        5 check mark, greyed    6 bullet           7 bullet, greyed
//   8 minimise          9 maximise             10 restore         11 close
//  12 arrow left, greyed  13 double chevron down, greyed
//  14 double chevron right, greyed  15 small cross, greyed
//  16 arrow up         17 arrow up, greyed     18 double chevron down  19 arrow left
//  20 small cross      21 double chevron right 22 double chevron up    23 double chevron left
//  24 menu button arrow down  25 the same greyed
//  26 menu button arrow right 27 the same greyed
// Black, the button shadow grey and white are the strip's 3D colours; the
// image list maps them to the system's current colours.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kMenuStripInks[] = {
    {'.', 0xFF00FF},
    {'k', 0x000000},
    {'s', 0x808080},
    {'w', 0xFFFFFF},
};

// clang-format off
const char* const kMenuStripRows[9] = {
    ".................................................................................kkkkkkkkk..kkkkkkkkk.....kk................................................................................................................................................",
    ".....................k........s............k........s............................kkkkkkkkk..kkkkkkk.kk...kk......s.....s...s........................................k...k.......k...........................................................................",
    ".....................kk.......ss..........kk.......ssw...kkk......sss............k.......k..k.....k..kk.kk......ssw.....s.s.w..s..s......ss.ss......k........s.......k.k.......kk.....kk.kk...k..k........k........k..k...kkkkk....sssss....k........s......",
    ".kkkkkkk..sssssss....kkk......sss....k...kkk..s...sssw..kkkkk....sssss...........k.......kkkkkkkk.k...kkk......sssw......s.w....s..s......sssww....kkk......sss.......k.......kkk......kkk.....k..k......k.k......k..k.....kkk......sssww...kk.......ss.....",
    "..kkkkk....sssssww...kkkk.....ssss...kk.kkk...ss.sssww..kkkkk....sssssw..........k.......kkkkkkkk.k...kkk.....ssssw....s..ws.....s..s......sww....kkkkk....sssss....k...k....kkkk.......k.......k..k....k...k....k..k.......k........sww....kkk......sss....",
    "...kkk......sssww....kkk......sssww..kkkkk....sssssww...kkkkk....sssssw..........k.......kk.....kkk..kk.kk.....sssw.....s.s.w...s.ws.w....sss....kkkkkkk..sssssss....k.k......kkk......kkk.....k..k.......k.......k..k................w.....kk.......ssww...",
    "....k........sww.....kk.......ssww....kkk......sssww.....kkk......sssww..kkkkkk..k.......kk.....k...kk...kk.....ssw......s.w...s.ws.w....sswss.............wwwwwww....k........kk.....kk.kk...k..k.......k.k.......k..k.....................k........sww....",
    "..............w......k........sww......k........sww................www...kkkkkk..kkkkkkkkkkkkkkkk..kk.....kk.....sw.......w.....w..w......ww.ww.................................k.......................k...k.........................................w.....",
    "...............................w.................w................................................................w.........................................................................................................................................",
};
// clang-format on

// The button image editor's tools toolbar, bitmap 16138: nine images of
// 16 x 15 pixels side by side (144 x 15), one per button of toolbar 16138:
// pencil, fill bucket, colour picker, line, rectangle, ellipse, copy, paste
// and clear (an eraser). The ground is the button face grey.
constexpr INK kEditImageToolInks[] = {
    {'.', 0xC0C0C0}, {'k', 0x000000}, {'w', 0xFFFFFF}, {'s', 0x808080},
    {'y', 0x00FFFF}, {'r', 0x0000FF}, {'b', 0xFF0000},
};

// clang-format off
const char* const kEditImageToolRows[15] = {
    "....................................................................................................................kkkk........................",
    "...........kk.........k....................kkk..................................................kkkkkk...........kkkwwwwkkk.....................",
    "..........krrk.......k.k..................kkkkk..............kk.................................kwwwwkk.........kyyk.kk.kyyk............kkkkkk..",
    ".........kyrrk......k.wkk...............k.kkkkk.............kk....kkkkkkkkkkkk.......kkkkkk.....kwkkwkwk........kyykkkkkkyyk...........krrrrrkk.",
    "........kyyyk......k.wwwkk...............kkkkk.............kk.....k..........k.....kk......kk...kwwwwkkkkkkk....kyyyyyyyyyyk..........krrrrrkrk.",
    ".......kyyyk......k.wwwwwkbb............kwkkk.............kk......k..........k....k..........k..kwkkkkwwwwkkk...kyyyykkkkkkkk........krrrrrkrrk.",
    "......kyyyk......k.wwwwwwkbbb..........kwwwk.............kk.......k..........k....k..........k..kwwwwkwkkwkwk...kyyyykwwwwwkwk......kwwwwwkrrk..",
    ".....kyyyk......k..wwwwwwwkbbb........kwwwk.k...........kk........k..........k...k............k.kwkkkkwwwwkkkk..kyyyykwkkkwkkwk....kwwwwwkrrk...",
    "....kyyyk........k..wwwwwk.bbb.......kwwwk.............kk.........k..........k....k..........k..kwwwwkwkkkkwwk..kyyyykwwwwwwwwk...kwwwwwkrrk....",
    "...kwyyk..........k..wwwk..bbb......kwwwk.............kk..........k..........k....k..........k..kkkkkkwwwwwwwk..kyyyykwkkkkkkwk...kwwwwwkrk.....",
    "...kwwk............k..wk...bbb.....kwwwk.............kk...........k..........k.....kk......kk.........wkkkkkwk..kyyyykwwwwwwwwk...kwwwwwkk......",
    "..kwwk..............k.k.....b.....kwwwk.............kk............kkkkkkkkkkkk.......kkkkkk...........kwwwwwwk..kyyyykwkkkkkkwk....kkkkkk.......",
    "..kkk................k............kwwk.............kk.................................................kkkkkkkk...kkkkkwwwwwwwwk.................",
    "..k..............................k................kk.................................................................kkkkkkkkkk..kkkkkkkkkkkkkk.",
    "................................................................................................................................................",
};
// clang-format on

constexpr BITMAP_RESOURCE kFrameworkBitmaps[] = {
    {16129, PIXEL_ART{252, 9, kMenuStripRows, kMenuStripInks}},
    {16138, PIXEL_ART{144, 15, kEditImageToolRows, kEditImageToolInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> FrameworkBitmaps() {
  return kFrameworkBitmaps;
}

}  // namespace res
