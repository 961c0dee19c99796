// Sketches for the sketch tests, given by their points in font units.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tools/sketch.h"

namespace sketchtest {

struct Placed {
  int32_t x, y;  // font units
  uint16_t kind;
};

// A sketch of the given points, linked and solved.
inline SKETCH Make(std::initializer_list<Placed> placed) {
  SKETCH s;
  for (const Placed& p : placed) {
    SKETCHPOINT q;
    q.x = p.x * sketch::kUnitsPerFontUnit;
    q.y = p.y * sketch::kUnitsPerFontUnit;
    q.kind = p.kind;
    s.points.push_back(q);
  }
  s.Update();
  return s;
}

}  // namespace sketchtest
