#include "model/curve_approx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

IPOINT Pt(int32_t x, int32_t y) {
  return {x, y};
}

std::string Show(const CURVE& c) {
  auto p = [](const IPOINT& q) {
    return "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
  };
  return p(c.p0) + p(c.p1) + p(c.p2) + p(c.p3);
}

bool Same(const CURVE& a, const CURVE& b) {
  return a.p0 == b.p0 && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
}

// The fit of a path given as points, the first one starting it.
CURVE FitPoints(const std::vector<DPOINT>& points, IPOINT t0 = {}, IPOINT t1 = {}) {
  CURVEAPPROX fit;
  fit.Begin(points[0]);
  for (size_t i = 1; i < points.size(); ++i)
    fit.AddPoint(points[i]);
  CURVE result;
  fit.GetCurve(&result, t0, t1);
  return result;
}

std::vector<DPOINT> Line(DPOINT a, DPOINT b, int pieces) {
  std::vector<DPOINT> points;
  for (int i = 0; i <= pieces; ++i)
    points.push_back({a.x + (b.x - a.x) * i / pieces, a.y + (b.y - a.y) * i / pieces});
  return points;
}

std::vector<DPOINT> QuarterCircle() {
  std::vector<DPOINT> points;
  for (int degree = 0; degree <= 90; ++degree) {
    double r = degree * std::numbers::pi / 180;
    points.push_back({100 * std::cos(r), 100 * std::sin(r)});
  }
  return points;
}

// 5-point Gauss-Legendre on [a, b]: exact for polynomials up to degree 9,
// which covers every integrand below.
double Integrate(const std::function<double(double)>& f, double a, double b) {
  static const double kNode[] = {0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640,
                                 -0.9061798459386640};
  static const double kWeight[] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                   0.2369268850561891, 0.2369268850561891};
  double sum = 0;
  for (int i = 0; i < 5; ++i)
    sum += kWeight[i] * f((a + b) / 2 + (b - a) / 2 * kNode[i]);
  return sum * (b - a) / 2;
}

void ExpectMomentsNear(const CURVEAPPROX& fit, const DPOINT expected[5]) {
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k + 1);
    double scale = std::fabs(expected[k].x) + std::fabs(expected[k].y) + 1;
    EXPECT_NEAR(fit.moments[k].x, expected[k].x, 1e-12 * scale);
    EXPECT_NEAR(fit.moments[k].y, expected[k].y, 1e-12 * scale);
  }
}

// Adds (k + 1)(k + 2) * integral of s^k X(s) ds over [s0, s1] for X given
// as a function of the parameter u in [0, 1], with s running linearly.
void AddReferenceMoments(DPOINT out[5], double s0, double s1,
                         const std::function<DPOINT(double)>& x) {
  for (int k = 1; k <= 5; ++k) {
    auto integrand = [&](double u, bool wantY) {
      DPOINT p = x(u);
      return std::pow(s0 + (s1 - s0) * u, k) * (wantY ? p.y : p.x) * (s1 - s0);
    };
    out[k - 1].x +=
        (k + 1) * (k + 2) * Integrate([&](double u) { return integrand(u, false); }, 0, 1);
    out[k - 1].y +=
        (k + 1) * (k + 2) * Integrate([&](double u) { return integrand(u, true); }, 0, 1);
  }
}

TEST(CurveApproxTest, MomentsAreTheExactIntegralsOfThePath) {
  // Straight pieces, then a bent cubic that starts at a nonzero length.
  CURVEAPPROX fit;
  DPOINT expected[5] = {};
  const DPOINT a{10, -20}, b{130, 70}, c{90, 250.5};
  fit.Begin(a);
  fit.AddPoint(b);
  fit.AddPoint(b);  // a repeated point adds nothing
  fit.AddPoint(c);
  AddReferenceMoments(expected, 0, 150, [&](double u) {
    return DPOINT{a.x + 120 * u, a.y + 90 * u};
  });
  double cLength = std::hypot(c.x - b.x, c.y - b.y);
  AddReferenceMoments(expected, 150, 150 + cLength, [&](double u) {
    return DPOINT{b.x + (c.x - b.x) * u, b.y + (c.y - b.y) * u};
  });
  EXPECT_DOUBLE_EQ(fit.length, 150 + cLength);
  ExpectMomentsNear(fit, expected);

  const CURVE bent(Pt(90, 250), Pt(400, -300), Pt(-200, 100), Pt(700, 800));
  fit.IntegrateCurve(fit.length + 1234.5, bent);
  AddReferenceMoments(expected, 150 + cLength, 150 + cLength + 1234.5,
                      [&](double u) { return bent.PointAt(u); });
  EXPECT_DOUBLE_EQ(fit.length, 150 + cLength + 1234.5);
  EXPECT_EQ(fit.last, (DPOINT{700, 800}));
  ExpectMomentsNear(fit, expected);

  // A segment measured by its arc length.
  double before = fit.length;
  fit.AddCurveSegment(CURVE(Pt(700, 800), Pt(700, 900), Pt(800, 900), Pt(800, 1000)));
  EXPECT_DOUBLE_EQ(
      fit.length,
      before + CURVE(Pt(700, 800), Pt(700, 900), Pt(800, 900), Pt(800, 1000)).ArcLength(20));
}

TEST(CurveApproxTest, StraightPiecesAndTheirUniformCubicsGiveTheSameMoments) {
  // The two closed forms (points and segments) must agree where the path is
  // the same: a cubic with its handles at the thirds runs uniformly.
  CURVEAPPROX byPoint, byCurve;
  byPoint.Begin({0, 0});
  byCurve.Begin({0, 0});
  byPoint.AddPoint({30, 60});
  byPoint.AddPoint({60, 120});
  byPoint.AddPoint({60, 120});
  byPoint.AddPoint({-30, 120});
  const double piece = std::hypot(30, 60);
  byCurve.IntegrateCurve(piece, CURVE(Pt(0, 0), Pt(10, 20), Pt(20, 40), Pt(30, 60)));
  byCurve.IntegrateCurve(2 * piece, CURVE(Pt(30, 60), Pt(40, 80), Pt(50, 100), Pt(60, 120)));
  byCurve.IntegrateCurve(2 * piece + 90, CURVE(Pt(60, 120), Pt(30, 120), Pt(0, 120), Pt(-30, 120)));
  EXPECT_DOUBLE_EQ(byPoint.length, byCurve.length);
  ExpectMomentsNear(byPoint, byCurve.moments);
}

TEST(CurveApproxTest, FreeFitsOfKnownPaths) {
  struct Case {
    const char* name;
    std::vector<DPOINT> points;
    CURVE expected;
  } cases[] = {
      {"line in one piece", Line({0, 0}, {300, 0}, 1),
       CURVE(Pt(0, 0), Pt(100, 0), Pt(200, 0), Pt(300, 0))},
      {"line in thirty pieces", Line({0, 0}, {300, 0}, 30),
       CURVE(Pt(0, 0), Pt(100, 0), Pt(200, 0), Pt(300, 0))},
      {"quarter circle by degrees", QuarterCircle(),
       CURVE(Pt(100, 0), Pt(101, 53), Pt(53, 101), Pt(0, 100))},
      {"diagonal far out", Line({-2000000, -2000000}, {2000000, 1000000}, 1000),
       CURVE(Pt(-2000000, -2000000), Pt(-666667, -1000000), Pt(666667, 0), Pt(2000000, 1000000))},
  };
  for (const Case& c : cases) {
    CURVE got = FitPoints(c.points);
    // Far from the origin the handles carry rounding noise of the moments.
    int slack = std::string(c.name) == "diagonal far out" ? 1 : 0;
    EXPECT_TRUE(std::abs(got.p1.x - c.expected.p1.x) <= slack &&
                std::abs(got.p1.y - c.expected.p1.y) <= slack &&
                std::abs(got.p2.x - c.expected.p2.x) <= slack &&
                std::abs(got.p2.y - c.expected.p2.y) <= slack && got.p0 == c.expected.p0 &&
                got.p3 == c.expected.p3)
        << c.name << ": " << Show(got);
  }
}

TEST(CurveApproxTest, PathsWithoutLengthGiveTheStraightResult) {
  {
    CURVEAPPROX fit;
    fit.Begin({12.5, -3.5});
    CURVE got;
    fit.GetCurve(&got, Pt(0, 1), Pt(1, 1));
    EXPECT_TRUE(Same(got, CURVE(Pt(12, -4), Pt(12, -4), Pt(12, -4), Pt(12, -4)))) << Show(got);
    EXPECT_EQ(fit.solved, 1);
  }
  {
    CURVEAPPROX fit;
    fit.Begin({7, 7});
    for (int i = 0; i < 5; ++i)
      fit.AddPoint({7, 7});
    fit.AddCurveSegment(CURVE(Pt(7, 7), Pt(7, 7), Pt(7, 7), Pt(7, 7)));
    CURVE got;
    fit.GetCurve(&got, {}, {});
    EXPECT_TRUE(Same(got, CURVE(Pt(7, 7), Pt(7, 7), Pt(7, 7), Pt(7, 7)))) << Show(got);
  }
  {
    // A segment whose end is away from its start but that is given no length.
    CURVEAPPROX fit;
    fit.Begin({0, 0});
    fit.IntegrateCurve(0, CURVE(Pt(0, 0), Pt(5, 5), Pt(10, 5), Pt(20, 0)));
    CURVE got;
    fit.GetCurve(&got, {}, {});
    EXPECT_TRUE(Same(got, CURVE(Pt(0, 0), Pt(0, 0), Pt(20, 0), Pt(20, 0)))) << Show(got);
  }
}

TEST(CurveApproxTest, ExtremePathsStayDefined) {
  // Results beyond 32 bits saturate.
  CURVE wide = FitPoints(Line({0, 0}, {3e9, 0}, 3));
  EXPECT_EQ(wide.p3, Pt(INT32_MAX, 0));
  EXPECT_EQ(wide.p1, Pt(1000000000, 0));
  EXPECT_EQ(wide.p2, Pt(INT32_MAX - 1000000000, 0));
  CURVE negative = FitPoints(Line({-1e10, -1e10}, {1e10, -1e10}, 2));
  EXPECT_EQ(negative.p0, Pt(INT32_MIN, INT32_MIN));
  EXPECT_EQ(negative.p1, Pt(-1, INT32_MIN));  // the saturated start plus a saturated handle
  EXPECT_EQ(negative.p3, Pt(INT32_MAX, INT32_MIN));

  CURVE beyond = FitPoints(Line({3e9, -3e9}, {6e9, -6e9}, 3));
  EXPECT_TRUE(Same(
      beyond, CURVE(Pt(INT32_MAX, INT32_MIN), Pt(INT32_MAX, INT32_MIN),
                    Pt(INT32_MAX - 1000000000, INT32_MIN + 1000000000), Pt(INT32_MAX, INT32_MIN))))
      << Show(beyond);

  // Moments beyond the double range leave no usable handles: straight result.
  CURVEAPPROX fit;
  fit.Begin({0, 0});
  fit.AddPoint({1e200, 0});
  fit.AddPoint({1e200, 1e200});
  CURVE huge;
  fit.GetCurve(&huge, {}, {});
  EXPECT_TRUE(
      Same(huge, CURVE(Pt(0, 0), Pt(0, 0), Pt(INT32_MAX, INT32_MAX), Pt(INT32_MAX, INT32_MAX))))
      << Show(huge);
  EXPECT_EQ(fit.startHandle, (DPOINT{0, 0}));
  EXPECT_EQ(fit.endHandle, (DPOINT{0, 0}));
  // So does a path too short to normalise.
  CURVE tiny = FitPoints({{5, 5}, {5 + 1e-300, 5}, {5, 5 + 1e-300}});
  EXPECT_TRUE(Same(tiny, CURVE(Pt(5, 5), Pt(5, 5), Pt(5, 5), Pt(5, 5)))) << Show(tiny);
}

TEST(CurveApproxTest, GivenDirectionsHoldTheHandles) {
  const std::vector<std::vector<DPOINT>> paths = {
      Line({0, 0}, {300, 0}, 7),
      QuarterCircle(),
      {{0, 0}, {50, 80}, {120, -40}, {200, 30}, {260, 10}}};
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<DPOINT>& path = paths[i];
    CURVE vertical = FitPoints(path, Pt(0, 1), {});
    EXPECT_EQ(vertical.p1.x, vertical.p0.x) << Show(vertical);
    // The free end solves against the held start, so it differs from the
    // fully free fit whenever the held start does.
    CURVE free = FitPoints(path);
    if (free.p1.x != free.p0.x) EXPECT_NE(vertical.p2, free.p2);
    // Only the line of a direction matters, not its length or sense.
    EXPECT_TRUE(Same(FitPoints(path, Pt(0, -1000), {}), vertical));
    CURVE horizontalEnd = FitPoints(path, {}, Pt(5, 0));
    EXPECT_EQ(horizontalEnd.p2.y, horizontalEnd.p3.y) << Show(horizontalEnd);
    CURVE both = FitPoints(path, Pt(0, 1), Pt(INT32_MIN, 0));
    EXPECT_EQ(both.p1.x, both.p0.x) << Show(both);
    EXPECT_EQ(both.p2.y, both.p3.y) << Show(both);
    EXPECT_TRUE(Same(FitPoints(path, Pt(0, INT32_MAX), Pt(-1, 0)), both));
    // Parallel directions still give a determinant of 81 q0 q1: both handles
    // lie on the common line.
    for (IPOINT t1 : {Pt(-1, 0), Pt(1, 0), Pt(INT32_MAX, 0)}) {
      CURVE parallel = FitPoints(path, Pt(3, 0), t1);
      EXPECT_EQ(parallel.p1.y, parallel.p0.y) << Show(parallel);
      EXPECT_EQ(parallel.p2.y, parallel.p3.y) << Show(parallel);
    }
  }
  // On the straight line the held directions reproduce the free result.
  EXPECT_TRUE(Same(FitPoints(Line({0, 0}, {300, 0}, 7), Pt(1, 0), Pt(-1, 0)),
                   CURVE(Pt(0, 0), Pt(100, 0), Pt(200, 0), Pt(300, 0))));
  // The quarter circle held to its tangents is symmetric.
  CURVE arc = FitPoints(QuarterCircle(), Pt(0, 1), Pt(1, 0));
  EXPECT_EQ(arc.p1.x, 100);
  EXPECT_EQ(arc.p2.y, 100);
  EXPECT_EQ(arc.p1.y, arc.p2.x);
  EXPECT_GE(arc.p1.y, 54);
  EXPECT_LE(arc.p1.y, 56);
}

TEST(CurveApproxTest, MeasuredErrorIsTheWeightedDistanceOfTheResult) {
  struct Case {
    const char* name;
    std::vector<DPOINT> points;
    IPOINT t0;
  } cases[] = {
      {"straight", Line({0, 0}, {300, 0}, 30), {}},
      {"quarter circle", QuarterCircle(), {}},
      {"zigzag held vertical", {{0, 0}, {50, 80}, {120, -40}, {200, 30}, {260, 10}}, Pt(0, 1)},
      {"far from the origin", Line({1000000, 1000000}, {1000300, 1000000}, 3), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MEASURED_APPROX measured;
    measured.Begin(c.points[0]);
    for (size_t i = 1; i < c.points.size(); ++i)
      measured.AddPoint(c.points[i]);
    EXPECT_EQ(measured.pointCount, int32_t(c.points.size() - 1));
    CURVE got;
    measured.GetCurve(&got, c.t0, {});
    EXPECT_TRUE(Same(got, FitPoints(c.points, c.t0, {}))) << Show(got);
    EXPECT_EQ(measured.savedLength, measured.length);

    // 5040 * integral of t(1 - t) |C(t) - X(t)|^2 dt, piece by piece.
    std::vector<double> at{0};
    for (size_t i = 1; i < c.points.size(); ++i)
      at.push_back(at.back() + std::hypot(c.points[i].x - c.points[i - 1].x,
                                          c.points[i].y - c.points[i - 1].y));
    double total = at.back(), reference = 0;
    for (size_t i = 1; i < c.points.size(); ++i) {
      double ta = at[i - 1] / total, tb = at[i] / total;
      if (tb == ta) continue;
      reference += Integrate(
          [&](double t) {
            double v = (t - ta) / (tb - ta);
            DPOINT x{c.points[i - 1].x + (c.points[i].x - c.points[i - 1].x) * v,
                     c.points[i - 1].y + (c.points[i].y - c.points[i - 1].y) * v};
            DPOINT k = got.PointAt(t);
            return 5040 * t * (1 - t) * ((k.x - x.x) * (k.x - x.x) + (k.y - x.y) * (k.y - x.y));
          },
          ta, tb);
    }
    if (std::string(c.name) == "straight") {
      EXPECT_NEAR(measured.error, 0, 1e-6);
    } else if (std::string(c.name) == "far from the origin") {
      EXPECT_NEAR(measured.error, 0, 1e-3);
    } else {
      EXPECT_GT(measured.error, 1);
      EXPECT_NEAR(measured.error, reference, 1e-9 * reference);
    }
  }

  MEASURED_APPROX empty;
  empty.Begin({3.5, 4.5});
  empty.AddPoint({3.5, 4.5});
  empty.error = 99;
  CURVE got;
  empty.GetCurve(&got, Pt(1, 0), {});
  EXPECT_EQ(empty.error, 0);
  EXPECT_EQ(empty.pointCount, 1);
  EXPECT_TRUE(Same(got, CURVE(Pt(3, 4), Pt(3, 4), Pt(3, 4), Pt(3, 4)))) << Show(got);
}

// The cubic split into 2^levels pieces at equal parameter steps. The targets'
// coordinates are multiples of 8^levels, so every piece is exact.
std::vector<CURVE> Pieces(const CURVE& k, int levels) {
  std::vector<CURVE> pieces{k};
  for (int level = 0; level < levels; ++level) {
    std::vector<CURVE> halves;
    for (const CURVE& c : pieces) {
      halves.push_back(c.SplitLeft(0.5));
      halves.push_back(c.SplitRight(0.5));
    }
    pieces = halves;
  }
  return pieces;
}

// Fast at both ends, slow in the middle: its arc length is far from its parameter.
const CURVE kArch(Pt(0, 0), Pt(256, 512), Pt(768, 512), Pt(1024, 0));
const CURVE kLopsided(Pt(0, 0), Pt(128, 512), Pt(768, 640), Pt(1024, 0));

CURVE Refit(const std::vector<CURVE>& pieces, int rounds, IPOINT t0 = {}, IPOINT t1 = {}) {
  CURVEAPPROX fit;
  fit.BeginRecording(RealPointFromPoint(pieces[0].p0));
  for (const CURVE& c : pieces)
    fit.AddCurve(c);
  CURVE result;
  fit.RefitRecorded(&result, t0, t1, rounds);
  EXPECT_FALSE(fit.IsRecording());
  EXPECT_EQ(fit.arena.blockCount, 0);
  return result;
}

CURVE PlainFit(const std::vector<CURVE>& pieces, IPOINT t0 = {}, IPOINT t1 = {}) {
  CURVEAPPROX fit;
  fit.Begin(RealPointFromPoint(pieces[0].p0));
  for (const CURVE& c : pieces)
    fit.AddCurveSegment(c);
  CURVE result;
  fit.GetCurve(&result, t0, t1);
  return result;
}

// Largest coordinate difference of the handles.
int HandleDistance(const CURVE& a, const CURVE& b) {
  return std::max({std::abs(a.p1.x - b.p1.x), std::abs(a.p1.y - b.p1.y), std::abs(a.p2.x - b.p2.x),
                   std::abs(a.p2.y - b.p2.y)});
}

TEST(CurveApproxTest, RefitRecoversTheCubicOfExactPieces) {
  struct Case {
    const char* name;
    int levels;
    IPOINT t0, t1;
  } cases[] = {
      {"four pieces", 2, {}, {}},
      {"eight pieces", 3, {}, {}},
      {"four pieces held to the tangents", 2, Pt(1, 2), Pt(-1, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CURVE> pieces = Pieces(kArch, c.levels);
    for (size_t i = 1; i < pieces.size(); ++i)
      ASSERT_EQ(pieces[i].p0, pieces[i - 1].p3);
    CURVE plain = PlainFit(pieces, c.t0, c.t1);
    CURVE refit = Refit(pieces, 30, c.t0, c.t1);
    // Arc length alone misplaces the handles by many units.
    EXPECT_GT(HandleDistance(plain, kArch), 10) << Show(plain);
    EXPECT_LE(HandleDistance(refit, kArch), 1) << Show(refit);
    EXPECT_EQ(refit.p0, kArch.p0);
    EXPECT_EQ(refit.p3, kArch.p3);
  }
  // The refit comes closer on a lopsided cubic too. Each round closes only a
  // part of the gap, so once a round moves the handles by less than the
  // rounding step the refit stops a few units short.
  for (IPOINT t1 : {Pt(0, 0), Pt(-2, 5)}) {
    std::vector<CURVE> pieces = Pieces(kLopsided, 2);
    CURVE plain = PlainFit(pieces, Pt(1, 4), t1);
    CURVE refit = Refit(pieces, 100, Pt(1, 4), t1);
    EXPECT_LT(HandleDistance(refit, kLopsided), HandleDistance(plain, kLopsided) / 4)
        << Show(plain) << " " << Show(refit);
  }
}

TEST(CurveApproxTest, RefitMovesOnlyTheHandlesForAtMostNRounds) {
  std::vector<CURVE> pieces = Pieces(kLopsided, 2);
  CURVE plain = PlainFit(pieces);
  std::vector<CURVE> byRounds;
  for (int n = 1; n <= 60; ++n)
    byRounds.push_back(Refit(pieces, n));
  for (const CURVE& c : byRounds) {
    EXPECT_EQ(c.p0, plain.p0);
    EXPECT_EQ(c.p3, plain.p3);
  }
  EXPECT_FALSE(Same(byRounds[0], plain));
  EXPECT_FALSE(Same(byRounds[1], byRounds[0])) << "the second round still moves the handles";
  // Once a round leaves the handles where they were, more rounds change nothing.
  size_t settled = 1;
  while (settled < byRounds.size() && !Same(byRounds[settled], byRounds[settled - 1]))
    ++settled;
  ASSERT_LT(settled, byRounds.size()) << "the refit never settled";
  EXPECT_GT(settled, 5u);
  for (size_t n = settled; n < byRounds.size(); ++n)
    EXPECT_TRUE(Same(byRounds[n], byRounds[settled]));
}

TEST(CurveApproxTest, RefitWithoutMaterialReturnsThePlainFit) {
  const std::vector<CURVE> pieces = Pieces(kArch, 2);
  const CURVE point(Pt(5, 5), Pt(5, 5), Pt(5, 5), Pt(5, 5));
  struct Case {
    const char* name;
    std::vector<CURVE> pieces;
    int rounds;
    bool record;
  } cases[] = {
      {"one item", {kArch}, 10, true},      {"no length", {point, point, point}, 10, true},
      {"no rounds", pieces, 0, true},       {"negative rounds", pieces, -3, true},
      {"not recording", pieces, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CURVEAPPROX fit;
    if (c.record) {
      fit.BeginRecording(RealPointFromPoint(c.pieces[0].p0));
    } else {
      fit.Begin(RealPointFromPoint(c.pieces[0].p0));
    }
    for (const CURVE& piece : c.pieces)
      fit.AddCurve(piece);
    EXPECT_EQ(fit.IsRecording(), c.record);
    CURVE got;
    fit.RefitRecorded(&got, {}, {}, c.rounds);
    EXPECT_TRUE(Same(got, PlainFit(c.pieces))) << Show(got);
    EXPECT_FALSE(fit.IsRecording());
    EXPECT_EQ(fit.firstItem, nullptr);
    EXPECT_EQ(fit.arena.blockCount, 0);
    // Recording has ended: further segments are fitted but not kept.
    fit.AddCurve(kArch);
    EXPECT_EQ(fit.arena.blockCount, 0);
  }
}

TEST(CurveApproxTest, ArenaRefusalEndsRecordingButKeepsTheFit) {
  // More items than one block holds (85 of them).
  std::vector<CURVE> pieces = Pieces(kArch, 7);
  ASSERT_EQ(pieces.size(), 128u);

  CURVEAPPROX fit;
  fit.arena.blockLimit = 1;
  fit.BeginRecording({0, 0});
  for (size_t i = 0; i < pieces.size(); ++i) {
    fit.AddCurve(pieces[i]);
    EXPECT_EQ(fit.IsRecording(), i < 85) << i;
  }
  EXPECT_EQ(fit.firstItem, nullptr);
  EXPECT_EQ(fit.arena.blockCount, 0);
  CURVE got;
  fit.RefitRecorded(&got, {}, {}, 10);
  EXPECT_TRUE(Same(got, PlainFit(pieces))) << Show(got);

  // Without the limit the same pieces are all recorded and refined.
  CURVE refit = Refit(pieces, 30);
  EXPECT_LT(HandleDistance(refit, kArch), HandleDistance(got, kArch) / 4) << Show(refit);
}

REFIT_CONTEXT ContextFor(const CURVE& c) {
  REFIT_CONTEXT context;
  context.polyline[0] = {c.p0.x, c.p0.y, 0};
  context.count = c.FlattenToPolyline(context.polyline + 1, kMaxFlattenSteps);
  context.scale = context.polyline[context.count].step;
  context.SetCurve(c);
  return context;
}

TEST(CurveApproxTest, FindParameterProjectsOntoTheCurve) {
  const CURVE straight(Pt(0, 0), Pt(100, 0), Pt(200, 0), Pt(300, 0));
  REFIT_CONTEXT line = ContextFor(straight);
  EXPECT_DOUBLE_EQ(CURVEAPPROX::FindParameter(line, {150, 20}, 0.9), 0.5);
  EXPECT_DOUBLE_EQ(CURVEAPPROX::FindParameter(line, {-50, 3}, 0.5), 0.0);
  EXPECT_DOUBLE_EQ(CURVEAPPROX::FindParameter(line, {400, -3}, 0.5), 1.0);

  // On a bent curve the parameter found is as near as the best of a fine sampling.
  REFIT_CONTEXT bent = ContextFor(kLopsided);
  for (DPOINT p : {DPOINT{100, 300}, DPOINT{500, 700}, DPOINT{900, 200}, DPOINT{512, 0}}) {
    double t = CURVEAPPROX::FindParameter(bent, p, 0.5);
    DPOINT q = kLopsided.PointAt(t);
    double found = std::hypot(q.x - p.x, q.y - p.y), best = 1e300;
    for (int i = 0; i <= 10000; ++i) {
      DPOINT s = kLopsided.PointAt(i / 10000.0);
      best = std::min(best, std::hypot(s.x - p.x, s.y - p.y));
    }
    EXPECT_LT(found, best + 0.5) << p.x << "," << p.y;
  }

  // Both ends of a U are equally far from a point below its middle: the
  // seed decides.
  REFIT_CONTEXT u = ContextFor(CURVE(Pt(0, 0), Pt(0, 100), Pt(100, 100), Pt(100, 0)));
  EXPECT_EQ(CURVEAPPROX::FindParameter(u, {50, -1000}, 0.1), 0.0);
  EXPECT_EQ(CURVEAPPROX::FindParameter(u, {50, -1000}, 0.9), 1.0);
}

TEST(CurveApproxTest, NewtonStepTakesOnlyImprovingStepsInsideTheCurve) {
  REFIT_CONTEXT context;
  // Standing still: no speed, no bend.
  context.SetCurve(CURVE(Pt(4, 4), Pt(4, 4), Pt(4, 4), Pt(4, 4)));
  EXPECT_EQ(CURVEAPPROX::NewtonStep(context, {10, 0}, 0.25), 0.25);
  // A uniform line: one step lands on the foot.
  context.SetCurve(CURVE(Pt(0, 0), Pt(100, 0), Pt(200, 0), Pt(300, 0)));
  EXPECT_DOUBLE_EQ(CURVEAPPROX::NewtonStep(context, {90, 50}, 0.9), 0.3);
  // A foot beyond the end is not followed.
  EXPECT_EQ(CURVEAPPROX::NewtonStep(context, {330, 50}, 0.9), 0.9);
  EXPECT_EQ(CURVEAPPROX::NewtonStep(context, {-30, 50}, 0.2), 0.2);
  // On the U the step from the start towards the middle would move away.
  context.SetCurve(CURVE(Pt(0, 0), Pt(0, 100), Pt(100, 100), Pt(100, 0)));
  EXPECT_EQ(CURVEAPPROX::NewtonStep(context, {50, -1000}, 0.0), 0.0);
}

}  // namespace
