/*
 * Tests cubic curves, quadratic pieces and straight vectors on integer points: splitting, bounds,
 * root finding, flattening to points, hit tests and crossings with a line. Fixed cases compare
 * known results, with curves turned into text by Str and callback ranges gathered by Intervals.
 * The random flattening test instead predicts the step count with ExpectedSteps and recomputes the
 * returned points with ExactStepPoint in 64-bit integers. The last test compares nothing and only
 * runs the operations on extreme coordinates.
 */
#include "model/segments.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes the four points in order, so one string comparison covers all eight coordinates and a
// mismatch shows both curves.
std::string Str(const CURVE& c) {
  auto p = [](const IPOINT& q) { return std::to_string(q.x) + "," + std::to_string(q.y); };
  return p(c.p0) + " " + p(c.p1) + " " + p(c.p2) + " " + p(c.p3);
}

CURVE C(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  return CURVE({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
}

// Records the parameter ranges in the order they are reported. The callback refers to a local
// vector, so run must make its calls before it returns.
std::vector<std::pair<double, double>> Intervals(const std::function<void(SegmentCallback)>& run) {
  std::vector<std::pair<double, double>> calls;
  run([&](double t0, double t1) { calls.push_back({t0, t1}); });
  return calls;
}

// At t = 0.5 the exact inner point is (2.5, 7.5) and the split point (5, 7.5); the expected text
// has 2,7 and 5,7, so these halves go down. Both parts must hold the same split point or a gap
// would open.
TEST(CurveTest, SplitsRoundTheInnerPointsAgainstTheSplitPoint) {
  const CURVE arch = C(0, 0, 0, 10, 10, 10, 10, 0);
  EXPECT_EQ(Str(arch.SplitLeft(0.5)), "0,0 0,5 2,7 5,7");
  EXPECT_EQ(Str(arch.SplitRight(0.5)), "5,7 7,7 10,5 10,0");
  EXPECT_EQ(Str(arch.SubCurve(0, 1)), Str(arch));
  EXPECT_EQ(Str(arch.SubCurve(1, 0)), "10,0 10,10 0,10 0,0");
  const CURVE big = C(0, 0, 300, 900, 700, -400, 1000, 500);
  // The ends must be the rounded points of the original exactly. Inside, rounded control points
  // may shift the curve, hence the tolerance of 1; the middle of 0.25 to 0.75 is t = 0.5 on the
  // original.
  const CURVE middle = big.SubCurve(0.25, 0.75);
  EXPECT_EQ(middle.p0, RoundRealPoint(big.PointAt(0.25)));
  EXPECT_EQ(middle.p3, RoundRealPoint(big.PointAt(0.75)));
  const DPOINT mid = middle.PointAt(0.5), expected = big.PointAt(0.5);
  EXPECT_NEAR(mid.x, expected.x, 1.0);
  EXPECT_NEAR(mid.y, expected.y, 1.0);
}

TEST(CurveTest, BoundsTangentsAndNormals) {
  const CURVE arch = C(0, 0, 0, 100, 100, 100, 100, 0);
  // The arch peaks at 0.75 * 100 = 75, while its control points reach 100, which tells the two
  // kinds of bounds apart.
  EXPECT_EQ(arch.GetBounds(), (IRECT{0, 0, 100, 75}));
  EXPECT_EQ(arch.GetControlBounds(), (IRECT{0, 0, 100, 100}));
  EXPECT_EQ(C(0, 0, -30, 0, 130, 0, 100, 0).GetBounds().xmin, -4);  // the floor of -3.77
  EXPECT_EQ(arch.StartTangent(), (IPOINT{0, 100}));
  // A handle lying on its end point gives no direction, so the next control point is used: 9 - 5 =
  // 4.
  EXPECT_EQ(C(5, 5, 5, 5, 9, 5, 7, 7).StartTangent(), (IPOINT{4, 0}));
  EXPECT_EQ(C(1, 1, 1, 1, 1, 1, 1, 1).StartTangent(), (IPOINT{0, 0}));
  // The end tangent points back into the curve: p2 lies on p3, so it is p1 - p3 = (3 - 7, 0 - 7).
  EXPECT_EQ(C(0, 0, 3, 0, 7, 7, 7, 7).EndTangent(), (IPOINT{-4, -7}));
  DPOINT n = arch.UnitNormal(0.5);
  EXPECT_DOUBLE_EQ(n.x, 0.0);
  EXPECT_DOUBLE_EQ(n.y, -1.0);
  EXPECT_EQ(C(3, 3, 3, 3, 3, 3, 3, 3).UnitNormal(0.3), (DPOINT{0, 0}));
  double v[3];
  C(0, 0, 10, 0, 20, 0, 30, 0).InflectionCoefficients(v);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 0);
  EXPECT_NEAR(C(0, 0, 10, 0, 20, 0, 30, 0).ArcLength(20), 30.0, 1e-9);
  // These handles approximate a quarter circle of radius 100, whose length is 50 * pi, about
  // 157.08.
  EXPECT_NEAR(C(100, 0, 100, 55, 55, 100, 0, 100).ArcLength(20), 157.0, 1.0);
}

TEST(CurveTest, RoundToArc) {
  CURVE bent = C(0, 0, 10, 0, 100, 90, 100, 100);
  EXPECT_EQ(bent.RoundToArc(), 1);
  // The tangents meet at (100, 0), and each handle is placed 0.55 of the way from its end to that
  // corner: 55 along x, and 100 - 55 = 45 in y.
  EXPECT_EQ(Str(bent), "0,0 55,0 100,45 100,100");
  CURVE parallel = C(0, 0, 0, 100, 100, 100, 100, 0);
  EXPECT_EQ(parallel.RoundToArc(), 0);
  CURVE diverging = C(0, 0, -10, 0, 110, 100, 100, 100);  // tangents meet behind the ends
  EXPECT_EQ(diverging.RoundToArc(), 0);
  // A refused curve keeps its handles.
  EXPECT_EQ(Str(diverging), "0,0 -10,0 110,100 100,100");
}

TEST(CurveTest, MergeWithRefitsTwoHalvesIntoOne) {
  // Splitting rounds the control points, so merging the halves can only come near the original
  // handles; the ends must match exactly.
  const CURVE whole = C(0, 0, 0, 300, 600, 300, 600, 0);
  CURVE left = whole.SplitLeft(0.5);
  const CURVE right = whole.SplitRight(0.5);
  left.MergeWith(right, 1, 1);
  EXPECT_EQ(left.p0, whole.p0);
  EXPECT_EQ(left.p3, whole.p3);
  EXPECT_NEAR(left.p1.y, whole.p1.y, 3);
  EXPECT_NEAR(left.p2.y, whole.p2.y, 3);
  EXPECT_EQ(left.p1.x, 0);  // the start tangent is kept
  EXPECT_EQ(left.p2.x, 600);

  // Free directions may turn the handles.
  CURVE bent = C(0, 0, 100, 0, 200, 100, 200, 200);
  bent.MergeWith(C(200, 200, 200, 300, 300, 400, 400, 400), 0, 0);
  EXPECT_EQ(bent.p3, (IPOINT{400, 400}));
}

TEST(CurveTest, SplitAtExtremes) {
  struct Case {
    const char* name;
    CURVE c;
    // Value 1 asks for extremes in x, 2 for those in y, and 3 for both. Without an interior
    // extreme the callback still gets the whole range 0 to 1 once.
    int flags;
    std::vector<std::pair<double, double>> calls;
  };
  const Case cases[] = {
      {"no interior extremes", C(0, 0, 10, 10, 20, 20, 30, 30), 3, {{0.0, 1.0}}},
      {"one y extreme", C(0, 0, 0, 100, 100, 100, 100, 0), 2, {{0.0, 0.5}, {0.5, 1.0}}},
      {"x flag ignores the y extreme", C(0, 0, 0, 100, 100, 100, 100, 0), 1, {{0.0, 1.0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Intervals([&](SegmentCallback cb) { c.c.SplitAtExtremes(cb, c.flags); }), c.calls) << c.name;
  // An extreme whose rounded point is the end point is dropped.
  auto calls = Intervals([](SegmentCallback cb) { C(0, 0, 10, 0, 10, 0, 10, 0).SplitAtExtremes(cb, 1); });
  // Here the x derivative is 30 * (1 - t)^2, zero only at t = 1, so the range stays in one piece.
  EXPECT_EQ(calls.size(), 1u);
}

TEST(QuadraticSolverTest, Roots) {
  double r[2];
  // A double root is reported once. With a zero first coefficient the equation is solved as a
  // linear one, 2x - 1 = 0 giving 0.5, and with two zeros there is no root to report.
  EXPECT_EQ(SolveQuadratic(r, 1, -2, 1), 1);
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(SolveQuadratic(r, 0, 2, -1), 1);
  EXPECT_EQ(r[0], 0.5);
  EXPECT_EQ(SolveQuadratic(r, 0, 0, 1), 0);
  EXPECT_EQ(SolveQuadratic(r, 1, 0, 1), 0);
  EXPECT_EQ(SolveQuadratic(r, 4, 0, -1), 2);  // -0.5 and 0.5
  EXPECT_EQ(r[0], -0.5);
  EXPECT_EQ(r[1], 0.5);
  EXPECT_EQ(SolveQuadraticInUnitRange(r, 4, 0, -1), 1);
  EXPECT_EQ(r[0], 0.5);
  EXPECT_EQ(SolveQuadraticInUnitRange(r, 1, -1.5, 0.5), 2);  // 0.5 and 1.0, bounds inclusive
  EXPECT_EQ(SolveQuadraticInUnitRange(r, 1, -5, 6), 0);      // 2 and 3
  // The coefficients differ hugely in size, yet b * b - 4ac is 1 - 4 = -3, so there is no real
  // root.
  EXPECT_EQ(SolveQuadraticInUnitRange(r, 1e-300, 1, 1e300), 0);
}

TEST(VectorTest, IntersectionsCrossingsAndProjections) {
  DPOINT q;
  const VECTOR a{{0, 0}, {10, 10}};
  EXPECT_EQ(a.Intersect(VECTOR{{10, 10}, {20, 0}}, &q), 1);  // only the shared end
  EXPECT_EQ(q, (DPOINT{10, 10}));
  EXPECT_EQ(a.Intersect(VECTOR{{0, 10}, {10, 0}}, &q), 1);
  EXPECT_EQ(q, (DPOINT{5, 5}));
  EXPECT_EQ(a.Intersect(VECTOR{{1, 0}, {11, 10}}, &q), 0);  // parallel
  // The two lines would meet at (10, 10), the end of a, but that lies before the start of the
  // other segment.
  EXPECT_EQ(a.Intersect(VECTOR{{20, 0}, {30, -10}}, &q), 0);

  int32_t x = -1;
  // A horizontal segment has no single x at its own y; the x of its first point is returned. Any
  // other y misses.
  EXPECT_EQ((VECTOR{{3, 5}, {9, 5}}).XAtY(5, &x), 1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ((VECTOR{{3, 5}, {9, 5}}).XAtY(6, &x), 0);
  EXPECT_EQ((VECTOR{{0, 0}, {10, 3}}).XAtY(1, &x), 1);
  EXPECT_EQ(x, 3);  // 3.33 truncated
  EXPECT_EQ((VECTOR{{0, 0}, {-10, 3}}).XAtY(1, &x), 1);
  EXPECT_EQ(x, -3);  // toward zero
  EXPECT_EQ((VECTOR{{0, 0}, {10, 3}}).XAtY(4, &x), 0);

  // The third argument is the reach, and it is inclusive: a distance of 3 gives 9 against 3 * 3
  // and hits, while the distance of 4 further down misses.
  HITTEST hit(5, 3, 3);
  const VECTOR flat{{0, 0}, {10, 0}};
  EXPECT_EQ(flat.ProjectPoint(&hit), 1);
  EXPECT_EQ(hit.foot, (DPOINT{5, 0}));
  EXPECT_EQ(hit.t, 0.5);
  EXPECT_EQ(hit.distanceSquared, 9.0);
  EXPECT_EQ(hit.counter, 1);
  HITTEST beyond(10, 1, 3);  // the foot at an end is not inside
  EXPECT_EQ(flat.ProjectPoint(&beyond), 0);
  HITTEST far(5, 4, 3);
  EXPECT_EQ(flat.ProjectPoint(&far), 0);
  // A vector without length has no direction, so its normal is the zero vector rather than the
  // result of a division by zero.
  EXPECT_EQ((VECTOR{{2, 2}, {2, 2}}).UnitNormal(), (DPOINT{0, 0}));
  EXPECT_EQ((VECTOR{{0, 0}, {0, 5}}).UnitNormal(), (DPOINT{1, 0}));
  EXPECT_DOUBLE_EQ((VECTOR{{0, 0}, {10, 0}}).RelativeDistance({2.5, 0}), 0.25);
}

// The flattener's points are, by definition, the curve at t = step / n with
// each coordinate rounded half up; this recomputes them from the polynomial.
IPOINT ExactStepPoint(const CURVE& c, int n, int i) {
  auto axis = [&](int64_t q0, int64_t q1, int64_t q2, int64_t q3) {
    // Forward differences of the four values: with t = i / n the offset from q0 is 3t * d1 + 3t^2
    // * b + t^3 * a. Multiplying by m = n^3 keeps it all in integers. For 0, 100, 100, 0 with n =
    // 10 and i = 1, f = 30000 - 3000 = 27000 and m = 1000, which gives 27.
    const int64_t d1 = q1 - q0, b = (q2 - q1) - d1, a = (q3 - q2) - (q2 - q1) - b;
    const int64_t m = int64_t(n) * n * n;
    const int64_t f = 3 * int64_t(n) * n * i * d1 + 3 * int64_t(n) * i * i * b + int64_t(i) * i * i * a;
    const int64_t v = f + m / 2;
    int64_t q = v / m;
    // Division truncates toward zero, but rounding half up needs the floor: v = -1 with m = 8 must
    // give -1, not 0.
    if (v % m != 0 && v < 0) --q;
    return int32_t(q0 + q);
  };
  return IPOINT{axis(c.p0.x, c.p1.x, c.p2.x, c.p3.x), axis(c.p0.y, c.p1.y, c.p2.y, c.p3.y)};
}

int ExpectedSteps(const CURVE& c, int n) {
  auto sq = [](const IPOINT& a, const IPOINT& b) {
    return (int64_t(a.x) - b.x) * (int64_t(a.x) - b.x) + (int64_t(a.y) - b.y) * (int64_t(a.y) - b.y);
  };
  // The sum of the squared control legs. The test below asks whether 0.75 * sqrt(legs) is at most
  // n, squared to stay in integers. Legs of 10, 10 and 10 sum to 300, so a request of 40 drops to
  // 13 steps, as 0.75 * 17.32 = 12.99. Longer curves keep the request, up to 40.
  const int64_t legs = sq(c.p1, c.p0) + sq(c.p2, c.p1) + sq(c.p3, c.p2);
  if (legs <= 16 * int64_t(n) * n / 9) n = legs < 12 ? 2 : RoundHalfDown(0.75 * std::sqrt(double(legs)));
  return std::min(n, 40);
}

TEST(FlattenTest, Fixtures) {
  IPOINT out[40];
  EXPECT_EQ(C(0, 0, 10, 0, 20, 0, 30, 0).Flatten(out, 40), 1);  // collinear steps merge
  EXPECT_EQ(out[0], (IPOINT{30, 0}));
  // With two steps the midpoint x is 7/8, which rounds to 1 and so coincides with the end; a
  // repeated point is not written twice.
  EXPECT_EQ(C(0, 0, 1, 0, 1, 0, 1, 0).Flatten(out, 40), 1);  // legs sum to 1: the end alone
  EXPECT_EQ(out[0], (IPOINT{1, 0}));
  // The start point is never written, so a curve that stays on it yields no points.
  EXPECT_EQ(C(0, 0, 0, 0, 0, 0, 0, 0).Flatten(out, 40), 0);
  EXPECT_EQ(C(0, 0, 3000000, 0, 0, 0, 10, 0).Flatten(out, 40), 1);  // out of range
  EXPECT_EQ(out[0], (IPOINT{10, 0}));
  POLYLINE_POINT poly[40];
  const int n = C(0, 0, 0, 100, 100, 100, 100, 0).FlattenToPolyline(poly, 10);
  ASSERT_GT(n, 2);
  EXPECT_EQ(poly[n - 1].x, 100);
  EXPECT_EQ(poly[n - 1].y, 0);
  // The legs sum to 30000, far above the limit of 177 for ten steps, so the request stands and the
  // last step number is 10.
  EXPECT_EQ(poly[n - 1].step, 10);
}

TEST(FlattenTest, AnyRequestedStepCount) {
  // However many steps are asked for, a curve short enough for its own
  // count gets that count, as for a request of a thousand.
  const CURVE arch = C(0, 0, 0, 1000, 1000, 1000, 1000, 0);
  IPOINT expected[40];
  const int n = arch.Flatten(expected, 1000);
  ASSERT_GT(n, 2);
  // 16 * n * n is 2^62 for the first request; 759250125 is the first n for which it no longer fits
  // in signed 64 bits. The output array has 40 entries, so the cap must hold for these requests
  // too.
  for (int requested : {1 << 29, 759250125, 1 << 30, INT_MAX}) {
    IPOINT out[40];
    ASSERT_EQ(arch.Flatten(out, requested), n) << requested;
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], expected[i]) << requested << " point " << i;
  }
}

TEST(FlattenTest, RandomCurvesGiveExactStepPointsEndingAtTheEnd) {
  std::mt19937 random(11);
  auto coord = [&](int span) { return int32_t(random() % uint32_t(2 * span + 1)) - span; };
  for (int k = 0; k < 4000; ++k) {
    // Cycles through four coordinate sizes, since tiny curves get few steps and merge many points
    // while long ones keep the requested count.
    const int span = k % 4 == 0 ? 16000 : k % 4 == 1 ? 500 : k % 4 == 2 ? 20 : 2000000;
    CURVE c = C(coord(span), coord(span), coord(span), coord(span), coord(span), coord(span), coord(span),
                coord(span));
    const int requested = 10 + int(random() % 31);
    POLYLINE_POINT poly[40];
    const int count = c.FlattenToPolyline(poly, requested);
    ASSERT_LE(count, 40);
    // Only a curve that returns to its start may flatten to nothing.
    if (c.p0 == c.p3 && count == 0) continue;
    ASSERT_GE(count, 1) << Str(c);
    EXPECT_EQ(poly[count - 1].x, c.p3.x) << Str(c);
    EXPECT_EQ(poly[count - 1].y, c.p3.y) << Str(c);
    // Past this point the curve must be one that is really stepped; for out-of-range curves just
    // the end point is checked.
    if (c.IsOutOfRange()) continue;
    const int steps = ExpectedSteps(c, requested);
    int lastStep = 0;
    for (int i = 0; i < count; ++i) {
      // Merged points leave gaps in the step numbers, but the numbers must rise strictly from
      // above 0.
      ASSERT_GT(poly[i].step, lastStep) << Str(c);
      ASSERT_LE(poly[i].step, steps) << Str(c);
      lastStep = poly[i].step;
      EXPECT_EQ((IPOINT{poly[i].x, poly[i].y}), ExactStepPoint(c, steps, poly[i].step))
          << Str(c) << " point " << i;
    }
    IPOINT plain[40];
    ASSERT_EQ(c.Flatten(plain, requested), count);
    EXPECT_EQ(plain[count - 1], c.p3);
  }
}

TEST(HitTest, CurvesAndQuadratics) {
  const CURVE arch = C(0, 0, 0, 100, 100, 100, 100, 0);
  const DPOINT top = arch.PointAt(0.5);
  // The top is (50, 75), so the tested point lies 2 units away, within the reach of 3.
  HITTEST near(int32_t(top.x), int32_t(top.y) + 2, 3);
  EXPECT_EQ(arch.HitTest(&near, 40), 1);
  EXPECT_NEAR(near.t, 0.5, 0.05);
  EXPECT_EQ(near.counter >= 0, true);
  HITTEST away(50, 120, 3);
  EXPECT_EQ(arch.HitTest(&away, 40), 0);
  HITTEST outside(500, 500, 3);
  EXPECT_EQ(arch.HitTest(&outside, 40), 0);
  EXPECT_EQ(outside.counter, 1);
  // The end point itself is not taken through the last polyline point.
  HITTEST atEnd(100, 0, 0);
  EXPECT_EQ(arch.HitTest(&atEnd, 40), 0);
  // Taking 60 off each side of the 100 by 75 box leaves a width of -20.
  HITTEST negative(50, 75, -60);  // the box shrinks to nothing
  EXPECT_EQ(arch.HitTest(&negative, 40), 0);

  // A quadratic piece in doubled units: (0,0) over (100,200) to (200,0).
  const SHORTSPLINE piece({0, 0}, {100, 200}, {200, 0});
  // The tested point is in the units of the piece's own points: at t = 0.5 the piece is at (100,
  // 100), one unit away.
  HITTEST onPiece(100, 99, 2);
  EXPECT_EQ(piece.HitTest(&onPiece, 40), 1);
  EXPECT_NEAR(onPiece.t, 0.5, 0.05);
  EXPECT_EQ(onPiece.counter, 1);  // only the test itself counts
}

TEST(IntersectSegmentTest, CrossingsSplitTheParameterRange) {
  const CURVE arch = C(0, 0, 0, 100, 100, 100, 100, 0);
  auto calls = Intervals([&](SegmentCallback cb) { arch.IntersectSegment(cb, VECTOR{{50, -10}, {50, 200}}, 40); });
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, 0.0);
  EXPECT_NEAR(calls[0].second, 0.5, 0.02);
  EXPECT_EQ(calls[1].second, 1.0);
  // Without a crossing the whole range is reported once, so a caller always gets the full curve
  // back.
  calls = Intervals([&](SegmentCallback cb) { arch.IntersectSegment(cb, VECTOR{{500, 0}, {600, 0}}, 40); });
  EXPECT_EQ(calls, (std::vector<std::pair<double, double>>{{0.0, 1.0}}));
  // The quadratic is in doubled units; the line is given in plain ones.
  const SHORTSPLINE piece({0, 0}, {100, 200}, {200, 0});
  // The line's x = 50 corresponds to 100 in the piece's units, which is its x at t = 0.5.
  calls = Intervals([&](SegmentCallback cb) { piece.IntersectSegment(cb, VECTOR{{50, -10}, {50, 200}}, 40); });
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[0].second, 0.5, 0.02);
}

TEST(ShortSplineTest, SplitsAndSubSplines) {
  const SHORTSPLINE s({0, 0}, {10, 20}, {40, 0});
  const SHORTSPLINE left = s.SplitLeft(0.5);
  EXPECT_EQ(left.p0, (IPOINT{0, 0}));
  EXPECT_EQ(left.p1, (IPOINT{5, 10}));
  EXPECT_EQ(left.p2, (IPOINT{15, 10}));  // 15, 10 exactly
  const SHORTSPLINE right = s.SplitRight(0.5);
  EXPECT_EQ(right.p0, (IPOINT{15, 10}));
  EXPECT_EQ(right.p1, (IPOINT{25, 10}));
  const SHORTSPLINE forward = s.SubSpline(0.25, 0.75);
  // Swapped parameters give the same piece run backward: the ends trade places and the control
  // point stays.
  const SHORTSPLINE backward = s.SubSpline(0.75, 0.25);
  EXPECT_EQ(backward.p0, forward.p2);
  EXPECT_EQ(backward.p2, forward.p0);
  EXPECT_EQ(backward.p1, forward.p1);
  EXPECT_EQ(s.SubSpline(0, 0).p0, (IPOINT{0, 0}));
  const CURVE cubic = SHORTSPLINE({-1, 0}, {-2, 5}, {3, 1}).AsCubic();
  EXPECT_EQ(cubic.p1, (IPOINT{-1, 3}));  // -5/3 and 10/3 truncated toward zero
  // Here the exact values are -1/3 and 11/3.
  EXPECT_EQ(cubic.p2, (IPOINT{0, 3}));
  EXPECT_EQ(s.UnitNormal(0.5), (DPOINT{0, -1}));
}

TEST(SegmentKernelsTest, ExtremeInputStaysDefined) {
  // Coordinates arrive from files: nothing may overflow or divide by zero.
  std::mt19937 random(5);
  const int32_t picks[] = {0, 1, -1, 32767, -32768, 65535, 2097151, -2097151, 2097152, INT32_MAX, INT32_MIN};
  auto pick = [&]() {
    // Two draws in three come from the edge values, the rest evenly from -2097151 to 2097151.
    return random() % 3 ? picks[random() % std::size(picks)] : int32_t(random() % 4194303) - 2097151;
  };
  for (int k = 0; k < 3000; ++k) {
    CURVE c = C(pick(), pick(), pick(), pick(), pick(), pick(), pick(), pick());
    IPOINT out[40];
    POLYLINE_POINT poly[40];
    c.Flatten(out, 40);
    c.FlattenToPolyline(poly, 40);
    c.GetBounds();
    c.SplitLeft(0.3);
    c.SubCurve(0.2, 0.9);
    c.UnitNormal(0.5);
    c.ArcLength(20);
    // RoundToArc changes the curve in place, so it works on a copy and the later calls still see
    // the drawn one.
    CURVE arc = c;
    arc.RoundToArc();
    c.SplitAtExtremes([](double, double) {}, 3);
    HITTEST hit(pick(), pick(), int32_t(random() % 100));
    c.HitTest(&hit, 40);
    c.IntersectSegment([](double, double) {}, VECTOR{{pick(), pick()}, {pick(), pick()}}, 20);
    SHORTSPLINE s({pick(), pick()}, {pick(), pick()}, {pick(), pick()});
    s.HitTest(&hit, 20);
    s.IntersectSegment([](double, double) {}, VECTOR{{pick(), pick()}, {pick(), pick()}}, 20);
    s.SubSpline(0.9, 0.1);
    VECTOR v{{pick(), pick()}, {pick(), pick()}};
    DPOINT q;
    v.Intersect(VECTOR{{pick(), pick()}, {pick(), pick()}}, &q);
    int32_t x;
    v.XAtY(pick(), &x);
    v.ProjectPoint(&hit);
  }
}

}  // namespace
