// The handle marks every shape draws: an ordinary handle is a magenta disc
// shaded with dark magenta, the centre (handle 0) a red and grey diagonal
// cross. Column 0 holds the disc, column 1 the cross; row 0 the images on
// black, row 1 their masks (white outside the mark, black inside), row 2 the
// marks on white, which the drawing does not use.
#include "plugins/prim_module.h"

namespace {

constexpr res::INK kHandleInks[] = {
    {'k', gfx::Rgb(0, 0, 0)},       {'w', gfx::Rgb(255, 255, 255)}, {'m', gfx::Rgb(255, 0, 255)},
    {'d', gfx::Rgb(128, 0, 128)},   {'r', gfx::Rgb(255, 0, 0)},     {'g', gfx::Rgb(128, 128, 128)},
};

const char* const kHandleRows[] = {
    "kkmmmkkrgkkkgr",  // images on black
    "kmmmmdkkrgkgrk",
    "mmmmmddkkrgrkk",
    "mmmmdddkkkrkkk",
    "mmmddddkkrgrkk",
    "kmddddkkrgkgrk",
    "kkdddkkrgkkkgr",
    "wwkkkwwkkwwwkk",  // masks
    "wkkkkkwwkkwkkw",
    "kkkkkkkwwkkkww",
    "kkkkkkkwwwkwww",
    "kkkkkkkwwkkkww",
    "wkkkkkwwkkwkkw",
    "wwkkkwwkkwwwkk",
    "wwmmmwwrgwwwgr",  // marks on white
    "wmmmmdwwrgwgrw",
    "mmmmmddwwrgrww",
    "mmmmdddwwwrwww",
    "mmmddddwwrgrww",
    "wmddddwwrgwgrw",
    "wwdddwwrgwwwgr",
};

}  // namespace

res::BITMAP_RESOURCE PrimHandleBitmap() {
  return res::BITMAP_RESOURCE{kPrimHandleBitmapId, res::PIXEL_ART{14, 21, kHandleRows, kHandleInks}};
}
