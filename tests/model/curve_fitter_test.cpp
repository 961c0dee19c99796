/*
 * Feeds contours of on-curve and off-curve points to CURVE_FITTER and checks the cubics and lines
 * it writes to a CONTOUR_ITERATOR. Small contours are compared call by call as recorded text.
 * Longer runs go through CubicCollector, whose curves Deviation samples and measures against the
 * original quadratics. In each case Start comes first, AddPoint follows with a flag of 1 for
 * on-curve or 0 for off-curve, and an on-curve point or Close ends the pending run.
 */
#include "model/curve_fitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/outline_fixtures.h"

namespace {

using fixtures::PathRecorder;

// Collects the output as cubics (a line becomes a straight cubic).
class CubicCollector : public CONTOUR_ITERATOR {
 public:
  std::vector<CURVE> curves;
  IPOINT current{0, 0};
  int closes = 0;
  void Begin() override {}
  void MoveTo(const IPOINT& p) override { current = p; }
  void QuadTo(const SHORTSPLINE&, int) override { ADD_FAILURE() << "the fitter writes no quadratics"; }
  void CurveTo(const CURVE& c) override {
    // Consecutive segments must join exactly, so a gap between two fitted spans fails here even
    // when it is too small to exceed the deviation limits below.
    EXPECT_EQ(c.p0, current);
    curves.push_back(c);
    current = c.p3;
  }
  void LineSegment(const VECTOR& v) override { LineTo(v.p1); }
  void LineTo(const IPOINT& p) override {
    // Handles placed on the end points keep the cubic straight, which lets Deviation sample lines
    // and curves alike through PointAt.
    curves.push_back(CURVE(current, current, p, p));
    current = p;
  }
  void ClosePath() override { ++closes; }
  void End() override {}
};

// The contour needs at least one point, because the first goes to Start without its flag being
// looked at.
std::vector<std::string> FitContour(const std::vector<std::pair<IPOINT, int>>& contour) {
  PathRecorder out;
  CURVE_FITTER fitter(&out);
  fitter.Start(contour[0].first);
  for (size_t i = 1; i < contour.size(); ++i) fitter.AddPoint(contour[i].first, contour[i].second);
  fitter.Close();
  return out.calls;
}

TEST(CurveFitterTest, ExactAndTwoPointRuns) {
  struct Case {
    const char* name;
    std::vector<std::pair<IPOINT, int>> contour;
    std::vector<std::string> calls;
  };
  // One off-curve point puts each handle two thirds of the way from an end to it: (30,30) between
  // (0,0) and (60,0) gives (20,20) and (40,20). With two off-curve points each handle lies 4/3 of
  // the way from its end to the nearer one, so (10,20) becomes (13,27) after rounding.
  const Case cases[] = {
      {"repeated on-curve point dropped; closing is implicit",
       {{{0, 0}, 1}, {{0, 0}, 1}, {{50, 0}, 1}},
       {"MoveTo 0,0", "LineTo 50,0", "ClosePath"}},
      {"one off-curve point converts exactly",
       {{{0, 0}, 1}, {{30, 30}, 0}, {{60, 0}, 1}},
       {"MoveTo 0,0", "CurveTo 0,0 20,20 40,20 60,0", "ClosePath"}},
      {"two off-curve points in one cubic",
       {{{0, 0}, 1}, {{10, 20}, 0}, {{30, 20}, 0}, {{40, 0}, 1}},
       {"MoveTo 0,0", "CurveTo 0,0 13,27 27,27 40,0", "ClosePath"}},
      {"pending run closes back to the first point",
       {{{0, 0}, 1}, {{50, 0}, 1}, {{50, 50}, 0}},
       {"MoveTo 0,0", "LineTo 50,0", "CurveTo 50,0 50,33 33,33 0,0", "ClosePath"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitContour(c.contour), c.calls) << c.name;
}

// Largest distance from sampled points of the quadratic run to the output.
double Deviation(const std::vector<IPOINT>& run, int firstOff, const std::vector<CURVE>& output) {
  std::vector<DPOINT> polyline;
  for (const CURVE& c : output)
    for (int i = 0; i <= 64; ++i) polyline.push_back(c.PointAt(i / 64.0));
  // Measures to the chords between samples and not to the samples alone, otherwise the spacing of
  // 64 steps on a long curve would count as error. Squares are compared and the root is taken once
  // at the end.
  auto distance = [&](const DPOINT& p) {
    double best = 1e300;
    for (size_t i = 1; i < polyline.size(); ++i) {
      const DPOINT a = polyline[i - 1], b = polyline[i];
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      // Equal neighbouring samples, such as the end of one curve and the start of the next, give a
      // zero length; t = 0 then avoids the division.
      double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
      best = std::min(best, ex * ex + ey * ey);
    }
    return std::sqrt(best);
  };
  double worst = 0;
  // run[0] on-curve start, run[firstOff..n-2] off-curve, run[n-1] on-curve end.
  DPOINT a = RealPointFromPoint(run[0]);
  const int last = int(run.size()) - 1;
  for (int i = firstOff; i < last; ++i) {
    const IPOINT& q = run[size_t(i)];
    // Two neighbouring off-curve points imply an on-curve point halfway between them: (10,40) and
    // (30,-40) meet at (20,0). The last off-curve point ends at the run's real end point instead.
    const DPOINT b = i + 1 < last ? DPOINT{(q.x + run[size_t(i) + 1].x) * 0.5, (q.y + run[size_t(i) + 1].y) * 0.5}
                                  : RealPointFromPoint(run[size_t(last)]);
    for (int k = 0; k <= 16; ++k) {
      const double t = k / 16.0, s = 1 - t;
      const DPOINT p{s * s * a.x + 2 * s * t * q.x + t * t * b.x, s * s * a.y + 2 * s * t * q.y + t * t * b.y};
      worst = std::max(worst, distance(p));
    }
    a = b;
  }
  return worst;
}

TEST(CurveFitterTest, SBendIsRefittedOrSplitAndStaysClose) {
  const std::vector<IPOINT> run = {{0, 0}, {10, 40}, {30, -40}, {40, 0}};
  CubicCollector out;
  CURVE_FITTER fitter(&out);
  fitter.Start(run[0]);
  fitter.AddPoint(run[1], 0);
  fitter.AddPoint(run[2], 0);
  fitter.AddPoint(run[3], 1);
  ASSERT_GE(out.curves.size(), 1u);
  EXPECT_EQ(out.curves.back().p3, run[3]);
  EXPECT_LT(Deviation(run, 1, out.curves), 2.5);
}

TEST(CurveFitterTest, RandomRunsAreFollowedClosely) {
  // The fixed seed makes the 300 runs the same each time, so a reported trial number can be
  // reproduced.
  std::mt19937 random(3);
  for (int trial = 0; trial < 300; ++trial) {
    // A smooth run of off-curve points around a wobbly path.
    const int offs = 2 + int(random() % 14);
    std::vector<IPOINT> run;
    run.push_back({0, 0});
    double angle = 0;
    IPOINT at{0, 0};
    const double step = 20 + random() % 300;
    for (int i = 0; i <= offs; ++i) {
      // Half the runs bend gently (one cubic fits), half wobble (they split).
      const int bend = trial % 2 ? 60 : 12;
      // The remainder is made signed before bend is subtracted, since unsigned arithmetic would
      // wrap. With bend 12 the turn is a remainder of 0..24 minus 12, so -12..12 degrees.
      angle += (int(random() % uint32_t(2 * bend + 1)) - bend) * 3.14159265 / 180;
      at = IPOINT{at.x + int32_t(step * std::cos(angle)), at.y + int32_t(step * std::sin(angle))};
      run.push_back(at);
    }
    CubicCollector out;
    CURVE_FITTER fitter(&out);
    fitter.Start(run[0]);
    for (size_t i = 1; i + 1 < run.size(); ++i) fitter.AddPoint(run[i], 0);
    fitter.AddPoint(run.back(), 1);
    ASSERT_FALSE(out.curves.empty());
    EXPECT_EQ(out.curves.back().p3, run.back()) << trial;
    // Spans are accepted at a squared error of 3 in the control polygon; with
    // rounded handles the curve itself stays within a few units.
    EXPECT_LT(Deviation(run, 1, out.curves), 3.0) << "trial " << trial << " with " << offs << " points";
  }
}

TEST(CurveFitterTest, BufferGrowsAndShrinksBack) {
  CubicCollector out;
  CURVE_FITTER fitter(&out);
  EXPECT_EQ(fitter.Capacity(), 256);
  fitter.Start({0, 0});
  // No on-curve point ends this run, so it outgrows the initial 256 and the capacity doubles once.
  for (int i = 0; i < 400; ++i) fitter.AddPoint({i * 10, (i % 2) * 40}, 0);
  EXPECT_EQ(fitter.Capacity(), 512);
  fitter.Close();
  EXPECT_EQ(fitter.Capacity(), 256);
  EXPECT_EQ(out.closes, 1);
  EXPECT_EQ(out.curves.back().p3, (IPOINT{0, 0}));
}

}  // namespace
