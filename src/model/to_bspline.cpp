#include "model/to_bspline.h"

#include <cmath>
#include <cstdint>

#include "model/quadratic_span.h"

namespace {

// A quadratic piece may stray this far (squared, in font units) from its part of the cubic.
constexpr double kTolerance = 2.0;

// Chains this long are accepted without testing their pieces.
constexpr int kUntestedChain = 10;

// base + round(f × (toward − base)) per coordinate, 0 ≤ f ≤ 1. The difference
// can need 33 bits, so it is taken in doubles; the sum lies between base and
// toward and cannot overflow.
IPOINT AlongHandle(const IPOINT& base, const IPOINT& toward, double f) {
  return {base.x + RoundHalfDown(f * (double(toward.x) - base.x)),
          base.y + RoundHalfDown(f * (double(toward.y) - base.y))};
}

DPOINT Midpoint(const IPOINT& a, const IPOINT& b) {
  return {(double(a.x) + b.x) * 0.5, (double(a.y) + b.y) * 0.5};
}

// The next point of the chain: the midpoint of x and the result lies on the cubic at t.
DPOINT NextInChain(const CURVE& c, double t, const DPOINT& x) {
  const DPOINT on = c.PointAt(t);
  return {2.0 * on.x - x.x, 2.0 * on.y - x.y};
}

}  // namespace

void TO_BSPLINE::Start(const CURVE& c) {
  current = c.p0;
  Emit(c.p0, 1);
}

void TO_BSPLINE::MoveTo(const CURVE& c) {
  if (c.p0 == current) return;
  current = c.p0;
  Emit(c.p0, 1);
}

void TO_BSPLINE::ConvertCurve(const CURVE& c) {
  MoveTo(c);
  // Out-of-range curves keep only their end; the forms below assume model
  // coordinates. current follows, so the next curve does not repeat the point.
  if (!c.IsOutOfRange()) {
    double v[3];
    c.InflectionCoefficients(v);
    // All four points on one line: the end point alone draws it.
    const bool straight = v[0] == 0 && v[1] == 0 && v[2] == 0;
    if (!straight && !TryOneQuadratic(c) && !TryTwoQuadratics(c)) {
      // A zero discriminant of the inflection equation (a cusp, or a collapsed
      // handle) lets odd chains compete too; otherwise only even ones can match.
      const bool cusp = 4.0 * v[2] * v[0] == v[1] * v[1];
      const int step = cusp ? 1 : 2;
      for (int n = 2; n <= kUntestedChain; n += step)
        if (TrySplit(c, n)) break;
    }
  }
  current = c.p3;
  Emit(c.p3, 1);
}

int TO_BSPLINE::TryOneQuadratic(const CURVE& c) {
  const double d1x = double(c.p1.x) - c.p0.x, d1y = double(c.p1.y) - c.p0.y;
  const double d2x = double(c.p2.x) - c.p1.x, d2y = double(c.p2.y) - c.p1.y;
  const double d3x = double(c.p3.x) - c.p2.x, d3y = double(c.p3.y) - c.p2.y;
  const double g = d1x * d3y - d1y * d3x;
  // Parallel end tangents, or a missing one: they do not meet.
  if (std::fabs(g) <= 0.01) return 0;
  // The tangents at p0 (along d1) and at p3 (along d3) meet at p3 - s d3.
  const double s = (d1x * d2y - d1y * d2x) / g + 1.0;
  const IPOINT o = RoundRealPoint({c.p3.x - s * d3x, c.p3.y - s * d3y});
  if (!QuadraticFollowsCubic(c, 0.0, 1.0, RealPointFromPoint(c.p0), o, RealPointFromPoint(c.p3),
                             kTolerance))
    return 0;
  Emit(o, 0);
  return 1;
}

int TO_BSPLINE::TryTwoQuadratics(const CURVE& c) {
  // Each control point on its handle at 0.7546 of its length.
  const IPOINT o1 = AlongHandle(c.p0, c.p1, 0.7546);
  const IPOINT o2 = AlongHandle(c.p3, c.p2, 0.7546);
  const DPOINT m = Midpoint(o1, o2);
  if (!QuadraticFollowsCubic(c, 0.0, 0.5, RealPointFromPoint(c.p0), o1, m, kTolerance) ||
      !QuadraticFollowsCubic(c, 0.5, 1.0, m, o2, RealPointFromPoint(c.p3), kTolerance))
    return 0;
  Emit(o1, 0);
  Emit(o2, 0);
  return 1;
}

int TO_BSPLINE::TrySplit(const CURVE& c, int n) {
  if (n < 1) return 0;
  const double dn = n;
  IPOINT h;
  double e;
  if (n % 2 == 0) {
    // The first piece leaves p0 with the cubic's start derivative.
    h = c.p1;
    e = 1.5 / dn;
  } else if (c.p1 == c.p0) {
    h = c.p2;
    e = 1.0 / (dn * dn * dn);
  } else if (c.p3 != c.p2) {
    return 0;
  } else {
    h = c.p1;
    e = (3.0 * dn * dn - 1.0) / (2.0 * dn * dn * dn);
  }
  const DPOINT x1 = {c.p0.x + e * (double(h.x) - c.p0.x), c.p0.y + e * (double(h.y) - c.p0.y)};
  const IPOINT o1 = RoundRealPoint(x1);

  if (n < kUntestedChain) {
    // The chain runs on unrounded points so that every exact midpoint lies on
    // the cubic; the pieces tested are those of the rounded points.
    DPOINT a = RealPointFromPoint(c.p0);
    double prevT = 0.0;
    IPOINT o = o1;
    DPOINT x = x1;
    for (int i = 1; i < n; ++i) {
      const double t = i / dn;
      const DPOINT xn = NextInChain(c, t, x);
      const IPOINT on = RoundRealPoint(xn);
      const DPOINT m = Midpoint(o, on);
      if (!QuadraticFollowsCubic(c, prevT, t, a, o, m, kTolerance)) return 0;
      a = m;
      prevT = t;
      o = on;
      x = xn;
    }
    if (!QuadraticFollowsCubic(c, prevT, 1.0, a, o, RealPointFromPoint(c.p3), kTolerance)) return 0;
  }

  // Emission walks the same chain again: nothing is stored, whatever n is.
  Emit(o1, 0);
  DPOINT x = x1;
  for (int i = 1; i < n; ++i) {
    x = NextInChain(c, i / dn, x);
    Emit(RoundRealPoint(x), 0);
  }
  return 1;
}
