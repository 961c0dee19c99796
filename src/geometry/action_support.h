// What the action files share: the field ranges their parameter texts are
// clamped to, writing numbers into them, the masters an action covers, and
// taking a panel's choice.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "model/glyph.h"
#include "model/hints.h"

namespace action_support {

constexpr int64_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// A number as the parameter texts write it.
inline std::string Str(int64_t v) {
  return std::to_string(v);
}

// Whether the master argument names a master of the glyph, or all of them
// (-1). Anything else is no master anybody chose.
inline bool KnowsMaster(const GLYPH& glyph, int master) {
  return master == -1 || (master >= 0 && master < glyph.Masters());
}

// The masters an action covers: the given one, or every master for -1. A
// master the glyph lacks gives an empty range.
struct MASTER_RANGE {
  int first;
  int last;
};
inline MASTER_RANGE MastersOf(const GLYPH& glyph, int master) {
  if (master == -1) return {0, glyph.Masters() - 1};
  if (!KnowsMaster(glyph, master)) return {0, -1};
  return {master, master};
}

// A panel's enumerated value (a combo box or radio group; nothing chosen
// gives -1) is taken only when it lies in low..high, so no field ever holds a
// value that indexes past a table.
inline void TakeEnum(int32_t value, int32_t low, int32_t high, int32_t* field) {
  if (value >= low && value <= high) *field = value;
}

// Links name nodes by index; an action that renumbers or rebuilds the nodes
// keeps them as hints at their positions.
inline void LinksToHints(GLYPH& glyph) {
  if (glyph.hints) glyph.hints->LinksToHints(&glyph);
}

}  // namespace action_support
