/*
 * Checks that FitPointRun turns a run of points into a chain of curves that begins and ends on the
 * rounded end points and stays near the points between. Short runs are compared call by call as
 * text taken from a PathRecorder. The corner run and the long runs are collected in a CURVE_LIST
 * instead, so that joints and handles can be measured as numbers. WorstDeviation returns a plain
 * distance, whereas the tolerance given to the fitter is a squared one.
 */
#include "geometry/point_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/outline_fixtures.h"

namespace {

using fixtures::PathRecorder;

// Lumps every callback but CurveTo into one count, so a test can demand otherCalls == 0: the
// fitter sends curves alone, with no MoveTo or End around them.
struct CURVE_LIST : CONTOUR_ITERATOR {
  std::vector<CURVE> curves;
  int otherCalls = 0;

  void Begin() override { ++otherCalls; }
  void MoveTo(const IPOINT&) override { ++otherCalls; }
  void QuadTo(const SHORTSPLINE&, int) override { ++otherCalls; }
  void CurveTo(const CURVE& c) override { curves.push_back(c); }
  void LineSegment(const VECTOR&) override { ++otherCalls; }
  void LineTo(const IPOINT&) override { ++otherCalls; }
  void ClosePath() override { ++otherCalls; }
  void End() override { ++otherCalls; }
};

std::vector<std::string> Trace(const std::vector<DPOINT>& points, double tolerance) {
  PathRecorder recorder;
  FitPointRun(points.data(), int32_t(points.size()), tolerance, &recorder);
  return recorder.calls;
}

// The largest distance of an input point from the polyline of the chain
// flattened finely: what the tolerance bounds.
double WorstDeviation(const std::vector<DPOINT>& points, const std::vector<CURVE>& chain) {
  // Each curve gives 65 samples with both ends included, so a joint occurs twice and forms a
  // segment of zero length. The len test below keeps it from dividing by zero.
  std::vector<DPOINT> samples;
  for (const CURVE& c : chain)
    for (int k = 0; k <= 64; ++k)
      samples.push_back(c.PointAt(k / 64.0));
  double worst = 0;
  for (const DPOINT& p : points) {
    // Remains infinite when the chain is empty, so a missing chain fails a finite bound instead of
    // counting as a deviation of 0.
    double nearest = INFINITY;
    for (size_t k = 0; k + 1 < samples.size(); ++k) {
      const DPOINT a = samples[k], b = samples[k + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
      double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
      // Without the clamp a point beyond a segment's end would be measured to the endless line and
      // seem too close.
      t = std::fmin(1, std::fmax(0, t));
      nearest = std::fmin(nearest, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    worst = std::fmax(worst, nearest);
  }
  return worst;
}

struct SHORT_RUN_CASE {
  const char* name;
  std::vector<DPOINT> points;
  double tolerance;
  std::vector<std::string> calls;
};

TEST(FitPointRun, ShortRunsGiveOneSegment) {
  // The fallback case lays a third of the chord, 33.3, along each end tangent: (50,20) scaled to
  // that length gives 31,12. The curve's middle is then 50,9, which is 11 from the point 50,20,
  // and 121 is within the squared tolerance 200.
  const SHORT_RUN_CASE cases[] = {
      {"two points put the handles at the thirds of the chord",
       {{0, 0}, {90, 30}},
       16.0,
       {"CurveTo 0,0 30,10 60,20 90,30"}},
      {"three collinear even points fit exactly",
       {{0, 0}, {30, 0}, {60, 0}},
       16.0,
       {"CurveTo 0,0 20,0 40,0 60,0"}},
      {"a long handle asked of three points falls back to the thirds",
       {{0, 0}, {50, 20}, {100, 0}},
       200.0,
       {"CurveTo 0,0 31,12 69,12 100,0"}},
      {"coincident points give one segment on the point",
       {{7, 7}, {7, 7}, {7, 7}, {7, 7}},
       16.0,
       {"CurveTo 7,7 7,7 7,7 7,7"}},
      {"halves round down", {{0.5, -0.5}, {3.5, 2.5}}, 16.0, {"CurveTo 0,-1 1,0 2,1 3,2"}},
  };
  for (const SHORT_RUN_CASE& c : cases)
    EXPECT_EQ(Trace(c.points, c.tolerance), c.calls) << c.name;
}

TEST(FitPointRun, CornerSplitSharesTheCornerPoint) {
  std::vector<DPOINT> points;
  for (int k = 0; k <= 5; ++k)
    points.push_back({k * 20.0, 0});
  // Starts at 1 because the first loop already added the corner 100,0; a second copy would put a
  // step of no length at the corner.
  for (int k = 1; k <= 5; ++k)
    points.push_back({100, k * 20.0});
  CURVE_LIST out;
  FitPointRun(points.data(), int32_t(points.size()), 16.0, &out);
  ASSERT_EQ(out.curves.size(), 2u);
  const CURVE& a = out.curves[0];
  const CURVE& b = out.curves[1];
  EXPECT_EQ(a.p0, (IPOINT{0, 0}));
  EXPECT_EQ(a.p3, (IPOINT{100, 0}));
  EXPECT_EQ(b.p0, (IPOINT{100, 0}));
  EXPECT_EQ(b.p3, (IPOINT{100, 100}));
  // The centre tangent at the corner is the bisector pointing back into the
  // run; the second half leaves along its reverse.
  EXPECT_LT(a.p2.x, 100);
  EXPECT_LT(a.p2.y, 0);
  EXPECT_GT(b.p1.x, 100);
  EXPECT_GT(b.p1.y, 0);
  EXPECT_EQ(out.otherCalls, 0);
}

struct LONG_RUN_CASE {
  const char* name;
  int n;
  DPOINT (*at)(int k, int n);
};

TEST(FitPointRun, LongRunsStayWithinTheTolerance) {
  const LONG_RUN_CASE cases[] = {
      {"2000 points of a wave", 2000,
       [](int k, int) {
         return DPOINT{k * 0.5, 200 * std::sin(k * 0.01)};
       }},
      {"2000 points of a circle", 2000,
       [](int k, int n) {
         const double t = 6.283185307179586 * k / n;
         return DPOINT{300 * std::cos(t), 300 * std::sin(t)};
       }},
      {"1500 points of a zigzag", 1500,
       [](int k, int) {
         // Even legs fall from 100 to 4 and odd legs rise from 0 to 96, so a sharp turn comes
         // every 25 points.
         return DPOINT{k * 2.0, (k / 25) % 2 ? double(k % 25) * 4 : 100 - double(k % 25) * 4};
       }},
      {"a track that stops and goes back", 1200,
       [](int k, int) {
         // x climbs to 299.5 on y 0, then runs back from 300 on y 40: a reversal across a jump ten
         // times the allowed distance.
         return DPOINT{k < 600 ? k * 0.5 : (1200 - k) * 0.5, k < 600 ? 0.0 : 40.0};
       }},
  };
  for (const LONG_RUN_CASE& c : cases) {
    std::vector<DPOINT> points;
    for (int k = 0; k < c.n; ++k)
      points.push_back(c.at(k, c.n));
    CURVE_LIST out;
    FitPointRun(points.data(), int32_t(points.size()), 16.0, &out);
    // Must abort here, since front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(out.curves.empty()) << c.name;
    EXPECT_EQ(out.curves.front().p0, RoundRealPoint(points.front())) << c.name;
    EXPECT_EQ(out.curves.back().p3, RoundRealPoint(points.back())) << c.name;
    for (size_t k = 1; k < out.curves.size(); ++k)
      EXPECT_EQ(out.curves[k].p0, out.curves[k - 1].p3) << c.name;
    // Distance 4 for the squared tolerance 16, and the rounding of the ends.
    EXPECT_LE(WorstDeviation(points, out.curves), 4.0 + 1.5) << c.name;
    EXPECT_EQ(out.otherCalls, 0) << c.name;
  }
}

}  // namespace
