// The control vectors of an outline as the glyph's layers draw them, on the
// screen and on paper alike: a cubic curve's two handles, each without the
// third next to its node (integer division), and the whole control polygon
// of quadratic runs, closed back to the contour's start.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/contour.h"
#include "model/points.h"

namespace control_vectors {

// For nodes 0 .. count - 1: kindAt(i) gives the node's kind (nMOVE, nLINE,
// nCURVE, nOFF), pointAt(i, k) its point k (0 the node, 1 and 2 a curve's
// control points) in device units, and line(from, to) draws one vector.
template <class KindAt, class PointAt, class DrawLine>
void Walk(size_t count, KindAt kindAt, PointAt pointAt, DrawLine line) {
  // A third of the way from `from` toward `to`, held within 32 bits.
  const auto third = [](IPOINT from, IPOINT to) {
    const auto at = [](int64_t a, int64_t b) {
      return int32_t(std::clamp<int64_t>(a + (b - a) / 3, INT32_MIN, INT32_MAX));
    };
    return IPOINT{at(from.x, to.x), at(from.y, to.y)};
  };
  IPOINT previousOn{}, contourStart{}, previous{};
  int previousKind = 0;
  for (size_t i = 0; i < count; ++i) {
    const IPOINT p = pointAt(i, 0);
    const int kind = kindAt(i);
    switch (kind) {
      case nCURVE: {
        const IPOINT c1 = pointAt(i, 1), c2 = pointAt(i, 2);
        line(c1, third(previousOn, c1));
        line(c2, third(p, c2));
        previousOn = p;
        break;
      }
      case nOFF:
        line(previous, p);
        break;
      case nLINE:
        if (previousKind == nOFF) line(previous, p);
        previousOn = p;
        break;
      case nMOVE:
        if (previousKind == nOFF) line(previous, contourStart);
        contourStart = p;
        previousOn = p;
        break;
      default:
        break;
    }
    previous = p;
    previousKind = kind;
  }
  if (previousKind == nOFF) line(previous, contourStart);
}

}  // namespace control_vectors
