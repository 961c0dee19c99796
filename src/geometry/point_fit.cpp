/*
 * Turns a run of points into cubic Bezier curves by trying one curve over the whole range and
 * cutting the range in two where that fails. Each range gets chord-length parameters, a
 * least-squares solve for two handle lengths, and an error measurement that also picks the place
 * to cut. A near miss gets Newton passes, each followed by a new solve and measurement. Curves
 * reach the sink in order along the run, because the left part is finished before the right one
 * starts. Errors and tolerance are squared distances.
 */
#include "geometry/point_fit.h"

#include <cmath>
#include <vector>

namespace {

// Newton passes over the parameters before a range is split instead.
constexpr int kRefinePasses = 4;

DPOINT Sub(const DPOINT& a, const DPOINT& b) {
  return {a.x - b.x, a.y - b.y};
}
DPOINT Add(const DPOINT& a, const DPOINT& b) {
  return {a.x + b.x, a.y + b.y};
}
DPOINT Mul(const DPOINT& a, double s) {
  return {a.x * s, a.y * s};
}
double Dot(const DPOINT& a, const DPOINT& b) {
  return a.x * b.x + a.y * b.y;
}
double RealDistance(const DPOINT& a, const DPOINT& b) {
  return std::sqrt(Dot(Sub(a, b), Sub(a, b)));
}

// A zero tangent stays zero whatever the length, so its handle sits on the end
// point even when the length came out undefined.
DPOINT ScaleTangent(const DPOINT& t, double length) {
  if (t.x == 0 && t.y == 0) return t;
  return Mul(t, length);
}

// The four cubic Bernstein weights sum to 1; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
double B0(double u) {
  return (1 - u) * (1 - u) * (1 - u);
}
double B1(double u) {
  return 3 * u * (1 - u) * (1 - u);
}
double B2(double u) {
  return 3 * u * u * (1 - u);
}
double B3(double u) {
  return u * u * u;
}

struct BEZIER {
  DPOINT q[4];

  DPOINT At(double u) const {
    return Add(Add(Mul(q[0], B0(u)), Mul(q[1], B1(u))), Add(Mul(q[2], B2(u)), Mul(q[3], B3(u))));
  }
};

// The points and the sink are borrowed, so both must outlive the fitter.
class RUN_FITTER {
 public:
  RUN_FITTER(const DPOINT* pts, double e, CONTOUR_ITERATOR* out)
      : points(pts), tolerance(e), sink(out) {}

  // Both tangents point into the range from its ends, so t2 runs backwards along the track. last
  // must be greater than first.
  void Fit(int32_t first, int32_t last, const DPOINT& t1, const DPOINT& t2);

 private:
  BEZIER Solve(int32_t first, int32_t last, const std::vector<double>& u, const DPOINT& t1,
               const DPOINT& t2) const;
  // The largest squared distance of an interior point from the segment, and where.
  double MeasureError(int32_t first, int32_t last, const std::vector<double>& u, const BEZIER& b,
                      int32_t* split) const;
  // One Newton step of every parameter; false when a step is undefined.
  bool Refine(int32_t first, int32_t last, std::vector<double>& u, const BEZIER& b) const;
  void Emit(const BEZIER& b) const;

  const DPOINT* points;
  double tolerance;
  CONTOUR_ITERATOR* sink;
};

// Neighbouring segments still meet after rounding, since both take the shared end from the same
// entry of points.
void RUN_FITTER::Emit(const BEZIER& b) const {
  sink->CurveTo(CURVE(RoundRealPoint(b.q[0]), RoundRealPoint(b.q[1]), RoundRealPoint(b.q[2]),
                      RoundRealPoint(b.q[3])));
}

BEZIER RUN_FITTER::Solve(int32_t first, int32_t last, const std::vector<double>& u,
                         const DPOINT& t1, const DPOINT& t2) const {
  const DPOINT& p0 = points[first];
  const DPOINT& p3 = points[last];
  // The sums are accumulated as the points are visited: no work table, so a
  // run of any length fits.
  double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
  for (int32_t k = first; k <= last; ++k) {
    const double v = u[size_t(k - first)];
    const DPOINT a1 = ScaleTangent(t1, B1(v));
    const DPOINT a2 = ScaleTangent(t2, B2(v));
    c00 += Dot(a1, a1);
    c01 += Dot(a1, a2);
    c11 += Dot(a2, a2);
    // What the handles must supply: the point minus the curve with both handles at length zero,
    // where p0 carries B0 + B1 and p3 carries B2 + B3.
    const DPOINT r = Sub(points[k], Add(Mul(p0, B0(v) + B1(v)), Mul(p3, B2(v) + B3(v))));
    x0 += Dot(a1, r);
    x1 += Dot(a2, r);
  }
  // Cramer's rule on the 2 x 2 normal equations. If the tiny substitute is zero as well, the
  // division gives a non-finite length, which the test below catches.
  double det = c00 * c11 - c01 * c01;
  if (det == 0) det = c00 * c11 * 1e-11;
  double al = (x0 * c11 - x1 * c01) / det;
  double ar = (c00 * x1 - c01 * x0) / det;
  const double seg = RealDistance(p3, p0);
  // One interior point has to fix two lengths here, so long handles are refused: with a chord of
  // 30, one above 21 sets both to 10.
  const bool threePointsTooLong = last - first == 2 && (al > 0.7 * seg || ar > 0.7 * seg);
  // A singular solve gives no usable length either; the chord thirds serve.
  if (threePointsTooLong || al < 1e-6 || ar < 1e-6 || !std::isfinite(al) || !std::isfinite(ar))
    al = ar = seg / 3;
  return BEZIER{{p0, Add(p0, ScaleTangent(t1, al)), Add(p3, ScaleTangent(t2, ar)), p3}};
}

double RUN_FITTER::MeasureError(int32_t first, int32_t last, const std::vector<double>& u,
                                const BEZIER& b, int32_t* split) const {
  double worst = 0;
  *split = (first + last) / 2;
  for (int32_t k = first + 1; k < last; ++k) {
    const DPOINT d = Sub(b.At(u[size_t(k - first)]), points[k]);
    const double e = Dot(d, d);
    // Ties move the split to the later point. It stays strictly between first and last, so both
    // parts are shorter and the recursion ends.
    if (e >= worst) {
      worst = e;
      *split = k;
    }
  }
  return worst;
}

bool RUN_FITTER::Refine(int32_t first, int32_t last, std::vector<double>& u,
                        const BEZIER& b) const {
  const DPOINT d[3] = {Mul(Sub(b.q[1], b.q[0]), 3), Mul(Sub(b.q[2], b.q[1]), 3),
                       Mul(Sub(b.q[3], b.q[2]), 3)};
  const DPOINT dd[2] = {Mul(Sub(d[1], d[0]), 2), Mul(Sub(d[2], d[1]), 2)};
  for (int32_t k = first; k <= last; ++k) {
    double& v = u[size_t(k - first)];
    const DPOINT diff = Sub(b.At(v), points[k]);
    const double w = 1 - v;
    const DPOINT q1 = Add(Add(Mul(d[0], w * w), Mul(d[1], 2 * w * v)), Mul(d[2], v * v));
    const DPOINT q2 = Add(Mul(dd[0], w), Mul(dd[1], v));
    // Newton step towards the parameter where the offset is perpendicular to the curve. A
    // zero-length handle makes the derivative zero at its end, so the step there is 0 / 0 and
    // refinement stops.
    const double next = v - Dot(diff, q1) / (Dot(q1, q1) + Dot(diff, q2));
    if (!std::isfinite(next)) return false;
    v = next;
  }
  return true;
}

void RUN_FITTER::Fit(int32_t first, int32_t last, const DPOINT& t1, const DPOINT& t2) {
  const double e = tolerance;
  if (last - first == 1) {
    const double dist = RealDistance(points[last], points[first]) / 3;
    Emit(BEZIER{{points[first], Add(points[first], ScaleTangent(t1, dist)),
                 Add(points[last], ScaleTangent(t2, dist)), points[last]}});
    return;
  }
  std::vector<double> u(size_t(last - first + 1));
  // Running chord length: (0,0), (3,4), (3,9) give 0, 5, 10, which become 0, 0.5, 1 below.
  for (int32_t k = first + 1; k <= last; ++k)
    u[size_t(k - first)] = u[size_t(k - first - 1)] + RealDistance(points[k], points[k - 1]);
  const double total = u.back();
  for (size_t k = 1; k < u.size(); ++k) {
    // Points that all coincide have no chord length; even steps keep every
    // parameter defined.
    u[k] = total > 0 ? u[k] / total : double(k) / double(u.size() - 1);
  }
  BEZIER b = Solve(first, last, u, t1, t2);
  int32_t split = first + 1;
  double error = MeasureError(first, last, u, b, &split);
  if (error < e) {
    Emit(b);
    return;
  }
  // With a tolerance of 14, errors from 14 to just under 196 are worth refining; larger ones go
  // straight to the split. If Refine fails, b and split still belong together from the last solve.
  if (error < e * e) {
    for (int pass = 0; pass < kRefinePasses && Refine(first, last, u, b); ++pass) {
      b = Solve(first, last, u, t1, t2);
      error = MeasureError(first, last, u, b, &split);
      if (error < e) {
        Emit(b);
        return;
      }
    }
  }
  // Half the step from the next point back to the previous one. It points into the left part, and
  // its negation into the right part, so the two curves share a direction at the split.
  const DPOINT centre = NormalizeRealPoint(
      Mul(Add(Sub(points[split - 1], points[split]), Sub(points[split], points[split + 1])), 0.5));
  Fit(first, split, t1, centre);
  Fit(split, last, Mul(centre, -1), t2);
}

}  // namespace

void FitPointRun(const DPOINT* points, int32_t n, double tolerance, CONTOUR_ITERATOR* sink) {
  if (!points || !sink || n < 2) return;
  const DPOINT t1 = NormalizeRealPoint(Sub(points[1], points[0]));
  const DPOINT t2 = NormalizeRealPoint(Sub(points[n - 2], points[n - 1]));
  RUN_FITTER(points, tolerance, sink).Fit(0, n - 1, t1, t2);
}
