// Line, cubic and quadratic segments of 32-bit integer points: what the path
// visitors hand to their sinks, and the questions every outline operation asks
// of them (points, splits, extremes, flattening, hit tests, crossings).
// Quadratic pieces coming from an outline walk carry doubled coordinates, so
// that implied midpoints stay exact integers.
//
// Integer results follow RoundHalfDown. Products of coordinate differences are
// formed in 64 bits, so no input overflows; the results are exact for
// coordinates inside the model's range (see IsOutOfRange).
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "model/points.h"

// A coordinate of 0x200000 (2097152) or more in absolute value lies outside
// the model; flattening refuses such segments.
constexpr int32_t kCoordinateLimit = 0x200000;

// A callable taking a parameter interval (t0, t1), t0 before t1 along the
// segment. Cheap to pass; never allocates. It holds a copy of the callable,
// which must be small and trivially copyable (a lambda capturing by
// reference): holding only the address of a caller's temporary closure is not
// enough, since an optimising build may give that temporary's stack slot to
// a local the closure writes through (a release build crashed that way when
// the local was an array the callback filled).
class SegmentCallback {
 public:
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SegmentCallback>>>
  SegmentCallback(F&& f)  // NOLINT: implicit so that lambdas pass straight in
      : call_([](void* o, double t0, double t1) { (*std::launder(static_cast<std::decay_t<F>*>(o)))(t0, t1); }) {
    using Callable = std::decay_t<F>;
    static_assert(std::is_trivially_copyable_v<Callable> && std::is_trivially_destructible_v<Callable>,
                  "capture by reference: the callback keeps a copy of the callable");
    static_assert(sizeof(Callable) <= sizeof(storage_) && alignof(Callable) <= alignof(void*),
                  "the callable must fit the callback's storage");
    ::new (static_cast<void*>(storage_)) Callable(std::forward<F>(f));
  }
  void operator()(double t0, double t1) const { call_(const_cast<unsigned char*>(storage_), t0, t1); }

 private:
  alignas(void*) unsigned char storage_[4 * sizeof(void*)];
  void (*call_)(void*, double, double);
};

// One point of a flattened segment with the step at which it was reached.
struct POLYLINE_POINT {
  int32_t x = 0;
  int32_t y = 0;
  int32_t step = 0;
};

// Most steps a flattening takes; polyline buffers hold this many points after the start.
constexpr int kMaxFlattenSteps = 40;

// A hit test at a point with a tolerance; the tests leave the nearest point found.
struct HITTEST {
  int32_t x = 0;
  int32_t y = 0;
  int32_t tolerance = 0;
  int32_t toleranceSquared = 0;
  int32_t counter = 0;  // work field: tests add 1; the polyline test leaves its best piece
  DPOINT foot;          // the closest point found
  double t = 0;         // its segment parameter
  double distanceSquared = 0;

  HITTEST() = default;
  HITTEST(int32_t px, int32_t py, int32_t tol);
};

struct VECTOR {
  IPOINT p0;
  IPOINT p1;

  DPOINT PointAt(double t) const;
  DPOINT UnitNormal() const;
  double RelativeDistance(const DPOINT& q) const;
  // 1 and the crossing point when the two segments meet (ends included).
  int Intersect(const VECTOR& other, DPOINT* out) const;
  // 1 and the x at which the segment meets the horizontal line y.
  int XAtY(int32_t y, int32_t* out) const;
  // 1 when the foot of the hit point lies strictly inside the segment and
  // within the tolerance; the foot, t and distance are left in the record.
  int ProjectPoint(HITTEST* hit) const;
  int IsOutOfRange() const;
};

struct CURVE {
  IPOINT p0;  // on the curve
  IPOINT p1;  // control point leaving p0
  IPOINT p2;  // control point arriving at p3
  IPOINT p3;  // on the curve

  CURVE() = default;
  CURVE(const IPOINT& a, const IPOINT& b, const IPOINT& c, const IPOINT& d)
      : p0(a), p1(b), p2(c), p3(d) {}
  CURVE(const IPOINT& a, const IPOINT* rest) : p0(a), p1(rest[0]), p2(rest[1]), p3(rest[2]) {}

  DPOINT PointAt(double t) const;
  double XAt(double t) const;
  double YAt(double t) const;
  CURVE SplitLeft(double t) const;
  CURVE SplitRight(double t) const;
  // The part [t0, t1]; t0 > t1 gives it in reverse direction.
  CURVE SubCurve(double t0, double t1) const;
  IRECT GetControlBounds() const;
  // The tight integer box of the curve.
  IRECT GetBounds() const;
  // Parameter intervals between the x extremes (flag 1) and/or y extremes (flag 2).
  void SplitAtExtremes(SegmentCallback callback, int flags) const;
  IPOINT StartTangent() const;
  IPOINT EndTangent() const;
  DPOINT UnitNormal(double t) const;
  // With c = p1 - p0, b = p2 - 2 p1 + p0 and a = p3 - 3 p2 + 3 p1 - p0: the
  // values b x a, a x c and c x b (u x v = u.x v.y - u.y v.x). The inflections
  // lie at the roots of out[0] t^2 - out[1] t + out[2]; all three are 0 exactly
  // when the four points lie on one line.
  void InflectionCoefficients(double out[3]) const;
  // Simpson's rule over n intervals (n + 1 when n is odd).
  double ArcLength(int n) const;
  // Replaces this curve by one cubic fitted through itself and next, keeping
  // this curve's start tangent and next's end tangent when asked.
  void MergeWith(const CURVE& next, int keepStart, int keepEnd);
  // 1 when both control points were moved towards a circular arc.
  int RoundToArc();
  // The polyline after p0, ending exactly at p3, in at most n steps (n at most
  // 40); returns the number of points written (0 when every step is at p0).
  int Flatten(IPOINT* out, int n) const;
  int FlattenToPolyline(POLYLINE_POINT* out, int n) const;
  // Closest approach of the hit point to the polyline pts[0..n] (pts[0] is p0).
  int HitPolyline(HITTEST* hit, const POLYLINE_POINT* pts, int n) const;
  int HitTest(HITTEST* hit, int n) const;
  // Parameter intervals between the crossings with a line segment.
  void IntersectSegment(SegmentCallback callback, const VECTOR& line, int n) const;
  int IsOutOfRange() const;
};

// A cubic of double points.
struct DCURVE {
  DPOINT p0, p1, p2, p3;

  DCURVE() = default;
  explicit DCURVE(const CURVE& c);

  DPOINT PointAt(double t) const;
  // The part [t0, t1] by blossoming, without rounding.
  DCURVE SubCurve(double t0, double t1) const;
};

struct SHORTSPLINE {
  IPOINT p0;  // start
  IPOINT p1;  // control point
  IPOINT p2;  // end

  SHORTSPLINE() = default;
  SHORTSPLINE(const IPOINT& a, const IPOINT& b, const IPOINT& c) : p0(a), p1(b), p2(c) {}

  DPOINT PointAt(double t) const;
  SHORTSPLINE SplitLeft(double t) const;
  SHORTSPLINE SplitRight(double t) const;
  // The part between ta and tb; ta > tb gives it in reverse direction.
  SHORTSPLINE SubSpline(double ta, double tb) const;
  IRECT GetControlBounds() const;
  DPOINT UnitNormal(double t) const;
  // The same cubic as (p0, (p0 + 2 p1) / 3, (p2 + 2 p1) / 3, p2), flattened.
  CURVE AsCubic() const;
  int Flatten(IPOINT* out, int n) const;
  int FlattenToPolyline(POLYLINE_POINT* out, int n) const;
  // The piece given in doubled coordinates (as six values x0, y0, x1, y1, x2,
  // y2), halved with truncation towards zero and flattened like Flatten.
  static int FlattenDoubled(const int32_t doubled[6], IPOINT* out, int n);
  int HitPolyline(HITTEST* hit, const POLYLINE_POINT* pts, int n) const;
  int HitTest(HITTEST* hit, int n) const;
  // As CURVE::IntersectSegment; the line is doubled to match the piece's units.
  void IntersectSegment(SegmentCallback callback, const VECTOR& line, int n) const;
  int IsOutOfRange() const;
};

// Roots of a t^2 + b t + c = 0 (a = 0 solves the linear equation); both
// outputs are set to 0 first. Returns the number of roots, the smaller first.
int SolveQuadratic(double out[2], double a, double b, double c);
// The same, keeping only roots in [0, 1].
int SolveQuadraticInUnitRange(double out[2], double a, double b, double c);
