/*
 * Tests whether the quadratic a, q, b stays close to the part of a cubic between t0 and t1, by
 * comparing control points instead of sampling. Lengths are compared squared, so tolerance is a
 * squared distance: 4 allows 2 units.
 */
#include "model/quadratic_span.h"

namespace {

double LengthSquared(const DPOINT& p) { return p.x * p.x + p.y * p.y; }
DPOINT Diff(const DPOINT& a, const DPOINT& b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

bool QuadraticFollowsCubic(const CURVE& c, double t0, double t1, const DPOINT& a, const IPOINT& q,
                           const DPOINT& b, double tolerance) {
  const DCURVE s = DCURVE(c).SubCurve(t0, t1);
  const DPOINT e0 = Diff(s.p0, a);
  const DPOINT e3 = Diff(s.p3, b);
  if (LengthSquared(e0) > tolerance || LengthSquared(e3) > tolerance) return false;
  // The exact cubic form of the quadratic piece; the factor is the double nearest 1/3.
  const double third = 0.3333333333333333;
  const DPOINT c1 = {(a.x + 2.0 * q.x) * third, (a.y + 2.0 * q.y) * third};
  const DPOINT c2 = {(b.x + 2.0 * q.x) * third, (b.y + 2.0 * q.y) * third};
  const DPOINT d1 = Diff(Diff(s.p1, c1), e0);
  const DPOINT d2 = Diff(Diff(s.p2, c2), e3);
  // When the ends coincide, the two inner offsets have a joint weight of 3t(1-t), which peaks at
  // 3/4 for t = 0.5; hence the factor.
  const DPOINT e1 = {e0.x + 0.75 * d1.x, e0.y + 0.75 * d1.y};
  const DPOINT e2 = {e3.x + 0.75 * d2.x, e3.y + 0.75 * d2.y};
  return !(LengthSquared(e1) > tolerance || LengthSquared(e2) > tolerance);
}
