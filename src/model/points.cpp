/*
 * Integer, 16-bit and floating-point points and rectangles, with the arithmetic that moves between
 * them. Real coordinates return to integers through RoundHalfDown, so ties and out-of-range values
 * come out the same everywhere. The rectangle methods change the object in place and return it,
 * which lets calls be chained.
 */
#include "model/points.h"

#include <algorithm>
#include <cmath>

// Rounds to nearest with ties going down: 2.5 gives 2 and -2.5 gives -3. NaN, the one value
// unequal to itself, gives 0. The limits are tested before the cast because converting an
// out-of-range double to int32_t is undefined.
int32_t RoundHalfDown(double v) {
  double r = std::ceil(v - 0.5);
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return int32_t(-2147483647 - 1);
  return int32_t(r);
}

// Tests a square, not a circle: each axis may differ by up to t inclusive. Widening first keeps
// the difference of two distant 32-bit values from overflowing.
bool IPOINT::IsNear(const IPOINT& other, int32_t t) const {
  return std::llabs(int64_t(x) - other.x) <= t && std::llabs(int64_t(y) - other.y) <= t;
}

int IPOINT::IsOutOfRange() const {
  constexpr int64_t kLimit = 0x200000;
  return std::llabs(x) >= kLimit || std::llabs(y) >= kLimit ? 1 : 0;
}

// Sorts each axis, so any two opposite corners will do.
IRECT& IRECT::Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  xmin = std::min(x1, x2);
  xmax = std::max(x1, x2);
  ymin = std::min(y1, y2);
  ymax = std::max(y1, y2);
  return *this;
}

// Inflate recognises emptiness by exactly these four values.
IRECT& IRECT::SetEmpty() {
  xmin = ymin = kEmptyMin;
  xmax = ymax = kEmptyMax;
  return *this;
}

IRECT& IRECT::Include(const IRECT& r) {
  xmin = std::min(xmin, r.xmin);
  ymin = std::min(ymin, r.ymin);
  xmax = std::max(xmax, r.xmax);
  ymax = std::max(ymax, r.ymax);
  return *this;
}

IRECT& IRECT::Inflate(int32_t d) {
  // The empty rectangle stays empty; inflating it could only leave the 32-bit range.
  if (xmin == kEmptyMin && ymin == kEmptyMin && xmax == kEmptyMax && ymax == kEmptyMax) return *this;
  // A negative d shrinks. With d = -5 the span 0..10 becomes the single value 5..5 and stays; with
  // d = -6 it would be 6..4, so the whole rectangle turns empty.
  int64_t x0 = int64_t(xmin) - d, y0 = int64_t(ymin) - d;
  int64_t x1 = int64_t(xmax) + d, y1 = int64_t(ymax) + d;
  if (x1 < x0 || y1 < y0) return SetEmpty();
  auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  xmin = clamp(x0);
  ymin = clamp(y0);
  xmax = clamp(x1);
  ymax = clamp(y1);
  return *this;
}

IRECT& IRECT::SetFromSRECT(const SRECT& r) {
  return Set(r.xMin, r.yMin, r.xMax, r.yMax);
}

// The bounds are inverted so that the first point included sets both sides: adding (5, 7) gives
// 5..5 by 7..7.
SRECT& SRECT::MakeEmpty() {
  xMin = yMin = 0x7FFF;
  xMax = yMax = -0x7FFF;
  return *this;
}

SRECT& SRECT::Union(const SRECT& other) {
  xMin = std::min(xMin, other.xMin);
  yMin = std::min(yMin, other.yMin);
  xMax = std::max(xMax, other.xMax);
  yMax = std::max(yMax, other.yMax);
  return *this;
}

SRECT& SRECT::SetFromPoints(SPOINT a, SPOINT b) {
  xMin = std::min(a.x, b.x);
  xMax = std::max(a.x, b.x);
  yMin = std::min(a.y, b.y);
  yMax = std::max(a.y, b.y);
  return *this;
}

SRECT& SRECT::IncludePoint(SPOINT p) {
  xMin = std::min(xMin, p.x);
  yMin = std::min(yMin, p.y);
  xMax = std::max(xMax, p.x);
  yMax = std::max(yMax, p.y);
  return *this;
}

SPOINT ShortPointDiff(SPOINT a, SPOINT b) { return SPOINT::Wrap(a.x - b.x, a.y - b.y); }

int32_t ShortPointCross(SPOINT a, SPOINT b) { return WrapSub(a.x * b.y, a.y * b.x); }

// Only a partial order: of (1, 5) and (2, 3) neither is less or equal, so it cannot serve as a
// sort order.
bool ShortPointLessOrEqual(SPOINT a, SPOINT b) { return b.x >= a.x && b.y >= a.y; }

IPOINT ShortPointToPoint(SPOINT p) { return IPOINT{p.x, p.y}; }

void CopyPoint(IPOINT* result, const IPOINT& p) { *result = p; }

IPOINT PointSum(const IPOINT& a, const IPOINT& b) { return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y)}; }

IPOINT PointDiff(const IPOINT& a, const IPOINT& b) { return {WrapSub(a.x, b.x), WrapSub(a.y, b.y)}; }

int32_t PointLengthSquared(const IPOINT& p) { return WrapAdd(WrapMul(p.x, p.x), WrapMul(p.y, p.y)); }

int PointLessOrEqual(const IPOINT& a, const IPOINT& b) { return b.x >= a.x && b.y >= a.y ? 1 : 0; }

// Each coordinate rounds on its own: (3, -3) scaled by 0.5 gives (1, -2).
IPOINT ScalePointRounded(const IPOINT& p, double s) {
  return {RoundHalfDown(p.x * s), RoundHalfDown(p.y * s)};
}

DPOINT NormalizeVector(const IPOINT& v) {
  // Widened before multiplying, since even 100000 squared exceeds 32 bits.
  int64_t squared = int64_t(v.x) * v.x + int64_t(v.y) * v.y;
  if (squared == 0) return {0, 0};
  double length = std::sqrt(double(squared));
  return {v.x / length, v.y / length};
}

DPOINT RealPointFromPoint(const IPOINT& p) { return {double(p.x), double(p.y)}; }

DPOINT AddRealPoints(const DPOINT& a, const DPOINT& b) { return {a.x + b.x, a.y + b.y}; }

DPOINT ScaleRealPoint(const DPOINT& p, double s) { return {p.x * s, p.y * s}; }

DPOINT NormalizeRealPoint(const DPOINT& v) {
  double squared = v.x * v.x + v.y * v.y;
  // Avoids dividing by zero; components so small that their squares underflow also give the zero
  // vector.
  if (squared == 0) return {0, 0};
  double length = std::sqrt(squared);
  return {v.x / length, v.y / length};
}

IPOINT RoundRealPoint(const DPOINT& p) { return {RoundHalfDown(p.x), RoundHalfDown(p.y)}; }

IRECT RectFromPoints(const IPOINT& a, const IPOINT& b) {
  IRECT r;
  return r.Set(a.x, a.y, b.x, b.y);
}

// Unlike RectFromPoints, keeps the sides as given, even when a minimum exceeds its maximum.
IRECT SetIntRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  return IRECT{xmin, ymin, xmax, ymax};
}

DPOINT SubRealPoints(const DPOINT& a, const DPOINT& b) { return {a.x - b.x, a.y - b.y}; }

DPOINT ScaleRealPointByInt(const DPOINT& p, int32_t n) { return {p.x * n, p.y * n}; }

double RealPointLengthSquared(const DPOINT& p) { return p.x * p.x + p.y * p.y; }
