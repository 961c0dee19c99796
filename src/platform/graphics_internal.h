// What the drawing sources of the platform share: exact products of
// coordinate differences and their quotients rounded up, a polygon's edges as
// the scan conversions keep them, and black and white.
#pragma once

#include <cstdint>
#include <iterator>

#include "platform/graphics.h"

namespace gfx {

// Products of two coordinate differences can pass 64 bits; this type holds
// them exactly.
using Wide = __int128;

inline int64_t CeilDiv(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  if ((n % d != 0) && (n > 0)) ++q;
  return int64_t(q);
}

struct Edge {
  int64_t xTop, yTop, xBottom, yBottom;  // yTop < yBottom
  int direction;                         // +1 when the polygon runs downwards along it
};

inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;

// The default palette's entries (DefaultPalette).
inline constexpr Color kDefaultPaletteColors[20] = {
    Rgb(0x00, 0x00, 0x00), Rgb(0x80, 0x00, 0x00), Rgb(0x00, 0x80, 0x00), Rgb(0x80, 0x80, 0x00),
    Rgb(0x00, 0x00, 0x80), Rgb(0x80, 0x00, 0x80), Rgb(0x00, 0x80, 0x80), Rgb(0xC0, 0xC0, 0xC0),
    Rgb(0xC0, 0xDC, 0xC0), Rgb(0xA6, 0xCA, 0xF0), Rgb(0xFF, 0xFB, 0xF0), Rgb(0xA0, 0xA0, 0xA4),
    Rgb(0x80, 0x80, 0x80), Rgb(0xFF, 0x00, 0x00), Rgb(0x00, 0xFF, 0x00), Rgb(0xFF, 0xFF, 0x00),
    Rgb(0x00, 0x00, 0xFF), Rgb(0xFF, 0x00, 0xFF), Rgb(0x00, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF),
};

// A colour as it is kept in pens, brushes and contexts: red, green and blue,
// or the palette-index form as it is, to be looked up when drawn.
inline constexpr Color KeptColor(Color c) {
  return IsPaletteIndex(c) ? c : (c & kWhite);
}
// The colour a palette index draws: the system palette's entry on a screen
// that has one, else the default palette's (black past its end).
Color PaletteIndexColor(uint16_t index);
// The red, green and blue a colour draws.
inline Color DrawnColor(Color c) {
  if (!IsPaletteIndex(c)) return c & kWhite;
  return PaletteIndexColor(PaletteIndexOf(c));
}

}  // namespace gfx
