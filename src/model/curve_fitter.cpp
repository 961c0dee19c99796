/*
 * Buffers a run of off-curve points until an on-curve point or Close ends it, then sends cubics to
 * the target. AddPoint picks the method: one off-curve point converts directly, two go to FitTwo,
 * more go to FitMany, and if that attempt declines, RefitOrSplit tries an iterative fit and
 * finally feeds two halves back through AddPoint. The attempts share points and count and draw
 * nothing unless their cubic passes the tolerance check, so a declined one leaves the run intact
 * for the next. Start comes first in each contour, since it sets the point that Close returns to.
 */
#include "model/curve_fitter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/curve_approx.h"
#include "model/model_helpers.h"
#include "model/quadratic_span.h"

namespace {

constexpr double kThird = 0.3333333333333333;      // the double nearest 1/3
constexpr double kFourThirds = 1.3333333333333333;  // the double nearest 4/3
constexpr double kSixth = 0.16666666666666666;

DPOINT Mid(const IPOINT& a, const IPOINT& b) { return {(double(a.x) + b.x) * 0.5, (double(a.y) + b.y) * 0.5}; }

// round((end + 2 q) / 3) per coordinate: a handle of the exact cubic form of a quadratic piece.
IPOINT ExactHandle(const IPOINT& end, const IPOINT& q) {
  return RoundRealPoint({(double(end.x) + 2.0 * q.x) * kThird, (double(end.y) + 2.0 * q.y) * kThird});
}

// from + round(factor * v) per coordinate.
IPOINT WrapAlong(const IPOINT& from, double factor, double vx, double vy) {
  return IPOINT{WrapAdd(from.x, RoundHalfDown(factor * vx)), WrapAdd(from.y, RoundHalfDown(factor * vy))};
}

IPOINT WrapScaled(const IPOINT& p, int32_t k) {
  return IPOINT{WrapMul(p.x, k), WrapMul(p.y, k)};
}

}  // namespace

// Growing here gives Start its room: it writes points[0] without checking the capacity.
CURVE_FITTER::CURVE_FITTER(CONTOUR_ITERATOR* t) : start{0, 0}, target(t) { Grow(); }

CURVE_FITTER::~CURVE_FITTER() { std::free(points); }

void CURVE_FITTER::Grow() {
  if (capacity >= kMaxPoints) throw kBufferFull;
  const int32_t grown = capacity > kMaxPoints - kGrowStep ? kMaxPoints : capacity + kGrowStep;
  // One point of room beyond the run keeps its closing point.
  auto* block = static_cast<IPOINT*>(std::realloc(points, (size_t(grown) + 1) * sizeof(IPOINT)));
  // A failed realloc keeps the old block, and neither member has changed yet, so the run stays
  // valid and the destructor still frees it.
  if (!block) throw kNoMemory;
  points = block;
  capacity = grown;
}

void CURVE_FITTER::Start(const IPOINT& p) {
  points[0] = p;
  count = 1;
  start = p;
  target->MoveTo(p);
}

void CURVE_FITTER::Emit(const CURVE& c) { target->CurveTo(c); }

void CURVE_FITTER::AddPoint(const IPOINT& p, int onCurve) {
  if (count >= capacity) Grow();
  if (!onCurve) {
    points[count++] = p;
    return;
  }
  const IPOINT b0 = points[0];
  if (count == 1) {
    if (!(p == b0)) target->LineTo(p);
  } else if (count == 2) {
    const IPOINT& q = points[1];
    // With b0 = 0, q = 30 and p = 60 the handles are 20 and 40.
    Emit(CURVE(b0, ExactHandle(b0, q), ExactHandle(p, q), p));
  } else if (count >= 3) {
    // The end is stored without being counted: the fits read it as points[count] and take count -
    // 1 as the number of off-curve points.
    points[count] = p;
    if (!(count == 3 ? FitTwo() : FitMany())) RefitOrSplit();
  }
  // A point before any Start begins the run without drawing.
  points[0] = p;
  count = 1;
}

void CURVE_FITTER::Close() {
  // Only pending off-curve points need a closing curve; a straight closing edge is left to
  // ClosePath.
  if (count > 1) AddPoint(start, 1);
  target->ClosePath();
  // Growing from zero shrinks a large buffer back to 256 points.
  if (capacity > kGrowStep) {
    capacity = 0;
    Grow();
  }
}

// Gives each of the m pieces an equal share of the cubic's parameter: with m = 4, piece 2 is
// compared over 0.25 to 0.5. Inner piece ends are the implied midpoints.
bool CURVE_FITTER::CheckRun(const CURVE& c) const {
  const int m = count - 1;
  DPOINT a = Real(c.p0);
  double prevT = 0;
  for (int i = 1; i < m; ++i) {
    const DPOINT mid = Mid(points[i], points[i + 1]);
    const double t = double(i) / m;
    if (!QuadraticFollowsCubic(c, prevT, t, a, points[i], mid, kTolerance)) return false;
    a = mid;
    prevT = t;
  }
  return QuadraticFollowsCubic(c, prevT, 1.0, a, points[m], Real(c.p3), kTolerance);
}

// Matching end derivatives means 3 (P1 - P0) = 4 (q1 - b0), hence the factor 4/3: an off-curve
// point 30 away gives a handle of 40.
bool CURVE_FITTER::FitTwo() {
  const IPOINT b0 = points[0], q1 = points[1], q2 = points[2], p = points[3];
  // Each piece spans half of the cubic, so the cubic's end derivatives equal the run's.
  const CURVE c(b0, WrapAlong(b0, kFourThirds, double(q1.x) - b0.x, double(q1.y) - b0.y),
                WrapAlong(p, kFourThirds, double(q2.x) - p.x, double(q2.y) - p.y), p);
  const DPOINT m = Mid(q1, q2);
  if (!QuadraticFollowsCubic(c, 0.0, 0.5, Real(b0), q1, m, kTolerance) ||
      !QuadraticFollowsCubic(c, 0.5, 1.0, m, q2, Real(p), kTolerance))
    return false;
  Emit(c);
  return true;
}

// Solves a P1 + b P2 = sbP and b P1 + a P2 = saP, first with the handles held to the end tangents,
// then free. It needs m >= 3: m = 3 gives k2 = 350 and k3 = 280, but m = 2 gives 70 for both, so a
// equals b and the free solution would divide by zero.
bool CURVE_FITTER::FitMany() {
  // A least-squares fit with fixed ends, in closed form over the run.
  const int m = count - 1;
  const IPOINT b0 = points[0], p = points[count];
  const double e = double(m) * m;
  const double k1 = 10 * e * e - 25 * e + 10, k2 = 4 * e * (e + 1) - 10, k3 = 3 * e * (e + 1) + 10;
  const double f = 210 * e / (e - 1);
  const double a = 3 * k2, b = 3 * k3;
  auto g = [m](int j) { return double(j) * j * (m - j); };
  DPOINT sa{0, 0}, sb{0, 0};
  for (int j = 1; j <= m; ++j) {
    const double w = g(j) + g(j - 1);
    sa.x += w * points[j].x;
    sa.y += w * points[j].y;
    sb.x += w * points[m + 1 - j].x;
    sb.y += w * points[m + 1 - j].y;
  }
  const DPOINT saP{f * sa.x - (k1 * p.x + k2 * b0.x), f * sa.y - (k1 * p.y + k2 * b0.y)};
  const DPOINT sbP{f * sb.x - (k2 * p.x + k1 * b0.x), f * sb.y - (k2 * p.y + k1 * b0.y)};
  auto dot = [](double ux, double uy, double vx, double vy) { return ux * vx + uy * vy; };

  // Handles held to the run's end tangents.
  const double t0x = double(points[1].x) - b0.x, t0y = double(points[1].y) - b0.y;
  const double t1x = double(points[m].x) - p.x, t1y = double(points[m].y) - p.y;
  const double ay = a * dot(t0x, t0y, t0x, t0y), az = a * dot(t1x, t1y, t1x, t1y);
  const double w = b * dot(t0x, t0y, t1x, t1y);
  const double x = ay * az - w * w;
  // x is 0 when the first or last off-curve point coincides with its end, which leaves no tangent
  // to hold a handle to.
  if (std::fabs(x) >= 0.01) {
    const double z = dot(t0x, t0y, sbP.x, sbP.y) - a * dot(t0x, t0y, b0.x, b0.y) - b * dot(t0x, t0y, p.x, p.y);
    const double v = dot(t1x, t1y, saP.x, saP.y) - b * dot(t1x, t1y, b0.x, b0.y) - a * dot(t1x, t1y, p.x, p.y);
    const double alpha = (az * z - w * v) / x, beta = (ay * v - w * z) / x;
    const CURVE c(b0, WrapAlong(b0, alpha, t0x, t0y), WrapAlong(p, beta, t1x, t1y), p);
    if (CheckRun(c)) {
      Emit(c);
      return true;
    }
  }
  // Free handles.
  const double ap = a / (a * a - b * b), bp = b / (a * a - b * b);
  const CURVE c(b0, RoundRealPoint({ap * sbP.x - bp * saP.x, ap * sbP.y - bp * saP.y}),
                RoundRealPoint({ap * saP.x - bp * sbP.x, ap * saP.y - bp * sbP.y}), p);
  if (!CheckRun(c)) return false;
  Emit(c);
  return true;
}

void CURVE_FITTER::RefitOrSplit() {
  const int m = count - 1;
  const IPOINT b0 = points[0], p = points[count];
  {
    // The run's pieces as exact cubics in sixfold units, where every point is an integer.
    CURVEAPPROX fit;
    fit.BeginRecording(Real(WrapScaled(b0, 6)));
    auto q = [&](int j) {
      if (j == 0) return PointDiff(WrapScaled(b0, 2), points[1]);
      if (j == m + 1) return PointDiff(WrapScaled(p, 2), points[m]);
      return points[j];
    };
    for (int j = 1; j <= m; ++j) {
      const IPOINT before = q(j - 1), here = q(j), after = q(j + 1);
      // For neighbours 0, 6, 12 the piece runs from 3 to 9 with handles 5 and 7; sixfold that is
      // 18, 30, 42, 54.
      fit.AddCurve(
          CURVE(WrapScaled(PointSum(before, here), 3), PointSum(WrapScaled(here, 5), before),
                PointSum(WrapScaled(here, 5), after), WrapScaled(PointSum(here, after), 3)));
    }
    CURVE k;
    fit.RefitRecorded(&k, PointDiff(points[1], b0), PointDiff(points[m], p), 7);
    // Only the handle offsets are scaled back, and they are attached to the original ends, so
    // rounding cannot move those.
    const CURVE c(b0, WrapAlong(b0, kSixth, double(k.p1.x) - k.p0.x, double(k.p1.y) - k.p0.y),
                  WrapAlong(p, kSixth, double(k.p2.x) - k.p3.x, double(k.p2.y) - k.p3.y), p);
    if (CheckRun(c)) {
      Emit(c);
      return;
    }
  }
  // Split at an implied point; each half is fitted by the rules above. A run of
  // one off-curve point always converts exactly, so the recursion ends.
  const int split = (count + 1) / 2;
  const IPOINT mid{int32_t((int64_t(points[split - 1].x) + points[split].x) / 2),
                   int32_t((int64_t(points[split - 1].y) + points[split].y) / 2)};
  // The copy is needed because AddPoint overwrites points and count while it fits the first half.
  std::vector<IPOINT> run(points, points + count + 1);
  count = 1;  // the run restarts at b0
  for (int j = 1; j < split; ++j) AddPoint(run[size_t(j)], 0);
  AddPoint(mid, 1);
  for (int j = split; j <= m; ++j) AddPoint(run[size_t(j)], 0);
  AddPoint(run[size_t(m) + 1], 1);
}
