// What the drawing sources of the platform share: exact products of
// coordinate differences and their quotients rounded up, a polygon's edges as
// the scan conversions keep them, and black and white.
#pragma once

#include <cstdint>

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

}  // namespace gfx
