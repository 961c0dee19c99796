// Quadratic pieces and the overlap engine's outlines carry doubled
// coordinates, so that half units stay exact. Half brings a point back to font
// units, truncating toward zero.
#pragma once

#include "model/points.h"

inline IPOINT Half(const IPOINT& p) {
  return IPOINT{p.x / 2, p.y / 2};
}
