// Small helpers for tests of glyph records.
#pragma once

#include <cstdint>
#include <vector>

#include "model/glyph.h"

namespace fixtures {

// The glyph indexes its components refer to, in order.
inline std::vector<int32_t> ComponentIndexes(const GLYPH& g) {
  std::vector<int32_t> out;
  if (g.components)
    for (int32_t i = 0; i < g.components->count; ++i) out.push_back(g.components->data()[i].index);
  return out;
}

}  // namespace fixtures
