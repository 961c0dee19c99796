// What the shape plug-in libraries share: the hooks each library supplies to
// the common exports, and the arithmetic every shape uses. Compiled into each
// library on its own, with hidden visibility.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "resources/resources.h"
#include "views/prim_base.h"

// What a library supplies (each defines these once).
struct PRIM_LIBRARY {
  // Its name in the resource registry ("T_QUAD").
  const char* name;
  // Its string table, sorted by id.
  std::span<const res::TEXT_ENTRY> texts;
  // Registers the library's dialog templates under its module.
  void (*registerDialogs)(res::ModuleId module);
  // Makes the library's shapes into `shapes` (room for kPrimMaxShapes) and
  // returns their number.
  int32_t (*makeShapes)(res::ModuleId module, PRIM_BASE** shapes);
};
const PRIM_LIBRARY& PrimLibrary();

// The handle marks, bitmap kPrimHandleBitmapId: 14 x 21 pixels, two columns
// and three rows of 7-pixel cells (images on black, masks, marks on white).
res::BITMAP_RESOURCE PrimHandleBitmap();

// ---- Arithmetic ----
// Every coordinate a shape computes is formed in doubles or 64 bits and then
// held to a range, so that no size, drag or mapping overflows.

// The nearest integer with halves going down (ceil(v - 0.5)), held to the
// 32-bit range; NaN gives 0.
inline int64_t PrimRound(double v) {
  if (std::isnan(v)) return 0;
  double r = std::ceil(v - 0.5);
  if (r < -2147483648.0) return INT32_MIN;
  if (r > 2147483647.0) return INT32_MAX;
  return int64_t(r);
}

// Truncation toward zero, held to the 32-bit range; NaN gives 0.
inline int32_t PrimTrunc(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

inline int32_t PrimClamp32(int64_t v) {
  return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The distance between two points from their squared differences (exact in
// doubles for any pair of 32-bit points).
inline double PrimDistance(IPOINT a, IPOINT b) {
  double dx = double(int64_t(b.x) - a.x);
  double dy = double(int64_t(b.y) - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

// The angle snapped to a multiple of 15 degrees, as Shift gives it.
inline double PrimSnapAngle(double a) { return std::ceil(a * 3.8197186342062093 - 0.5) * 0.2617993877991; }

constexpr double kPrimHalfPi = 1.5707963267948966;
