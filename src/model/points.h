// Points and rectangles of the model, and the one rounding rule.
#pragma once

#include <cstdint>

// Wherever a double becomes an integer coordinate, width or value: the nearest
// integer with exact halves going down (2.5 gives 2, -2.5 gives -3). Values
// beyond the 32-bit range saturate; NaN gives 0.
int32_t RoundHalfDown(double v);

// A value held in a 16-bit field where the model clamps rather than wraps.
inline int16_t ClampToInt16(int64_t v) { return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }
// Whether a value read from a file fits a signed 16-bit field.
inline bool FitsInt16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Plain 32-bit arithmetic that wraps instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// 16-bit point of outlines, hints and boxes. Passed by value it travels as one
// 32-bit word, x in the low half and y in the high half.
struct SPOINT {
  int16_t x = 0;
  int16_t y = 0;

  SPOINT() = default;
  SPOINT(int16_t px, int16_t py) : x(px), y(py) {}
  // Keeps the low 16 bits of each coordinate.
  static SPOINT Wrap(int32_t px, int32_t py) { return SPOINT(int16_t(px), int16_t(py)); }
  // Holds each coordinate to the 16-bit range.
  static SPOINT Clamped(int64_t px, int64_t py) { return SPOINT(ClampToInt16(px), ClampToInt16(py)); }

  uint32_t Pack() const { return uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16); }
  static SPOINT FromPacked(uint32_t w) { return SPOINT(int16_t(w & 0xFFFF), int16_t(w >> 16)); }

  int32_t LengthSquared() const { return WrapAdd(x * x, y * y); }
  bool operator==(const SPOINT&) const = default;
};

struct IPOINT {
  int32_t x = 0;
  int32_t y = 0;

  // Nonzero when both coordinates lie within t of the other point's.
  bool IsNear(const IPOINT& other, int32_t t) const;
  // 1 when a coordinate lies outside the model's range (0x200000 or more in
  // absolute value).
  int IsOutOfRange() const;
  bool operator==(const IPOINT&) const = default;
};

struct DPOINT {
  double x = 0;
  double y = 0;
  bool operator==(const DPOINT&) const = default;
};

struct SRECT;

// 32-bit rectangle, kept normalised. The empty rectangle starts a min/max
// accumulation: xmin = ymin = 0x7FFFFFFF, xmax = ymax = -0x7FFFFFFF.
struct IRECT {
  static constexpr int32_t kEmptyMin = 0x7FFFFFFF;
  static constexpr int32_t kEmptyMax = -0x7FFFFFFF;

  int32_t xmin = 0;
  int32_t ymin = 0;
  int32_t xmax = 0;
  int32_t ymax = 0;

  IRECT& Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  IRECT& SetEmpty();
  bool IsEmpty() const { return xmax < xmin || ymax < ymin; }
  IRECT& Include(const IRECT& r);
  IRECT& Inflate(int32_t d);
  IRECT& SetFromSRECT(const SRECT& r);
  bool operator==(const IRECT&) const = default;
};

// 16-bit rectangle of the geometry kernels; empty is (32767, 32767, -32767, -32767).
struct SRECT {
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;

  SRECT& MakeEmpty();
  bool IsEmpty() const { return xMax < xMin || yMax < yMin; }
  SRECT& Union(const SRECT& other);
  SRECT& SetFromPoints(SPOINT a, SPOINT b);
  // Grows the box to hold the point (the accumulation step of bounding boxes).
  SRECT& IncludePoint(SPOINT p);
  bool operator==(const SRECT&) const = default;
};

SPOINT ShortPointDiff(SPOINT a, SPOINT b);
int32_t ShortPointCross(SPOINT a, SPOINT b);
bool ShortPointLessOrEqual(SPOINT a, SPOINT b);
IPOINT ShortPointToPoint(SPOINT p);
void CopyPoint(IPOINT* result, const IPOINT& p);
IPOINT PointSum(const IPOINT& a, const IPOINT& b);
IPOINT PointDiff(const IPOINT& a, const IPOINT& b);
int32_t PointLengthSquared(const IPOINT& p);
// 1 when b is at or above a on both axes.
int PointLessOrEqual(const IPOINT& a, const IPOINT& b);
IPOINT ScalePointRounded(const IPOINT& p, double s);
DPOINT NormalizeVector(const IPOINT& v);
DPOINT RealPointFromPoint(const IPOINT& p);
DPOINT AddRealPoints(const DPOINT& a, const DPOINT& b);
DPOINT ScaleRealPoint(const DPOINT& p, double s);
DPOINT NormalizeRealPoint(const DPOINT& v);
IPOINT RoundRealPoint(const DPOINT& p);
IRECT RectFromPoints(const IPOINT& a, const IPOINT& b);
IRECT SetIntRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);
DPOINT SubRealPoints(const DPOINT& a, const DPOINT& b);
DPOINT ScaleRealPointByInt(const DPOINT& p, int32_t n);
double RealPointLengthSquared(const DPOINT& p);
