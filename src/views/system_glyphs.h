// Characters of installed fonts: drawn with three samples per pixel (grey or
// with colour fringes) for the hinting previews, or fitted into contours of
// our own kind for writing text into a glyph. The outline comes from the
// platform's screen-font outline service, unhinted, at the font's pixel size.
#pragma once

#include <cstdint>

#include "model/points.h"

class CANVAS;
class SIMPLE_ITERATOR;
namespace gfx {
class Font;
}

// Draws code in the canvas's selected font with its baseline origin at
// *position (window pixels); fringe 0 is grey smoothing, 100 full colour
// fringes. x advances by the cell increment when something was drawn.
void DrawSubpixelGlyph(CANVAS& canvas, IPOINT* position, uint16_t code, int32_t fringe);
// Appends code's contours of font, moved by (dx, dy), to target through a
// curve fitter, each running the other way round from the font's (and the
// last contour first); returns the cell increment (0 when the font cannot be
// read). An outline of more than 16,384 bytes in its record form, or none,
// adds nothing.
int32_t FitSystemGlyph(SIMPLE_ITERATOR* target, const gfx::Font& font, uint16_t code, int32_t dx,
                       int32_t dy);
