#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/hints.h"
#include "model/stroke_fitter.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::BuildOutline;
using fixtures::Describe;
using fixtures::PathRecorder;

// Points of a circle of radius r about (cx, cy) from angle a0 to a1 (degrees).
std::vector<IPOINT> Arc(int cx, int cy, double r, double a0, double a1, int steps) {
  std::vector<IPOINT> out;
  for (int k = 0; k <= steps; ++k) {
    const double a = (a0 + (a1 - a0) * k / steps) * M_PI / 180;
    out.push_back({cx + int32_t(std::lround(r * std::cos(a))), cy + int32_t(std::lround(r * std::sin(a)))});
  }
  return out;
}

// A visitor that keeps the curves it is sent.
class CurveCollector : public PathRecorder {
 public:
  std::vector<CURVE> curves;
  void CurveTo(const CURVE& c) override {
    curves.push_back(c);
    PathRecorder::CurveTo(c);
  }
};

// Feeds the points to a fitter of the given tolerance; *firstCommit gets the
// index of the point whose call sent the first curve.
std::vector<CURVE> Fit(const std::vector<IPOINT>& points, double tolerance, int* firstCommit = nullptr,
                       const SPOINT* start = nullptr, const SPOINT* end = nullptr) {
  CurveCollector sink;
  STROKE_FITTER fitter(&sink);
  fitter.tolerance = tolerance;
  fitter.Begin(points[0], start, end);
  for (size_t k = 1; k < points.size(); ++k) {
    fitter.AddPoint(points[k], k + 1 == points.size());
    if (firstCommit && *firstCommit < 0 && !sink.curves.empty()) *firstCommit = int(k);
  }
  EXPECT_EQ(fitter.committed, int32_t(sink.curves.size()));
  // Nothing but curves reaches the sink.
  EXPECT_EQ(sink.calls.size(), sink.curves.size());
  return sink.curves;
}

double DistanceToChain(const std::vector<CURVE>& chain, const IPOINT& p) {
  double best = std::numeric_limits<double>::infinity();
  for (const CURVE& c : chain)
    for (int k = 0; k <= 400; ++k) {
      const DPOINT q = c.PointAt(k / 400.0);
      best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
    }
  return best;
}

std::string Show(const IPOINT& p) { return PathRecorder::P(p); }

}  // namespace

TEST(ReplaceRangeWithCurveTest, RangesAndEndDirections) {
  const char* square = "M 0,0; L 100,0; L 100,100; L 0,100";
  const char* curveFirst = "M 0,0; C 100,0 30,-40 60,0; L 100,100; L 0,100";
  // A cubic cut in two at t = 1/2 (every coordinate exact).
  const char* halves = "M 0,0; C 320,240 0,160 160,240; C 640,0 480,240 640,160";
  struct Case {
    const char* name;
    const char* outline;
    int32_t i, j;
    int startFlag, endFlag;
    const char* after;  // null: unchanged
  } cases[] = {
      {"i equal to j changes nothing", square, 2, 2, 1, 1, nullptr},
      {"an inverted range changes nothing", square, 3, 1, 0, 0, nullptr},
      {"a missing first node changes nothing", square, 4, 9, 0, 0, nullptr},
      {"a negative first node changes nothing", square, -1, 2, 0, 0, nullptr},
      {"free ends", square, 1, 3, 0, 0, "move 0,0 | line 100,0 | curve 0,100 (120,87 87,120)"},
      {"a range past the last node ends there", square, 1, 40, 0, 0,
       "move 0,0 | line 100,0 | curve 0,100 (120,87 87,120)"},
      // The start direction is node 1's end point minus its second control point.
      {"start on a curve node keeps its arriving handle's direction", curveFirst, 1, 3, 1, 0,
       "move 0,0 | curve 100,0 (30,-40 60,0) | curve 0,100 (120,0 87,190)"},
      {"start on a line comes from the node before", square, 1, 3, 1, 0,
       "move 0,0 | line 100,0 | curve 0,100 (120,0 87,190)"},
      {"start on a move comes from the contour's last node", square, 0, 2, 1, 0,
       "move 0,0 | curve 100,100 (0,-20 190,13) | line 0,100"},
      // Node 3 ends the contour: the direction runs from it to the move.
      {"end at the contour's last node points to its move", square, 1, 3, 0, 1,
       "move 0,0 | line 100,0 | curve 0,100 (190,87 0,120)"},
      {"end before a curve takes the curve's first handle", "M 0,0; L 100,0; L 100,100; C 0,100 100,160 20,140",
       0, 2, 0, 1, "move 0,0 | curve 100,100 (103,-20 100,13) | curve 0,100 (100,160 20,140)"},
      {"two halves of a cubic join back into it", halves, 0, 2, 0, 0, "move 0,0 | curve 640,0 (0,320 640,320)"},
      // The second contour's move is never part of the range.
      {"a range running into the next contour stops at its end",
       "M 0,0; L 100,0; L 100,100; L 0,100; M 300,0; L 400,0", 1, 5, 0, 0,
       "move 0,0 | line 100,0 | curve 0,100 (120,87 87,120) | move 300,0 | line 400,0"},
      // Handles past the 16-bit range stay at its edge instead of wrapping.
      {"handles beyond 16 bits are clamped", "M 32067,0; L 32767,0; L 32767,700; L 32067,700", 1, 3, 0, 0,
       "move 32067,0 | line 32767,0 | curve 32067,700 (32767,608 32675,841)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR outline;
    BuildOutline(outline, c.outline);
    const std::string before = Describe(outline);
    EXPECT_EQ(outline.ReplaceRangeWithCurve(c.i, c.j, c.startFlag, c.endFlag), 1);
    EXPECT_EQ(Describe(outline), c.after ? c.after : before);
    EXPECT_EQ(outline.Error(), 0);
  }
}

TEST(ReplaceRangeWithCurveTest, FitsEveryMasterOnItsOwn) {
  // Master 1 is master 0 scaled by 3: its curve is master 0's scaled, to
  // within the rounding of each.
  CONTOUR outline(2);
  const int pts[][2] = {{0, 0}, {100, 0}, {150, 60}, {100, 100}, {0, 100}};
  AddNode(outline, nMOVE, [&](int, int m) { return SPOINT::Wrap(pts[0][0] * (1 + 2 * m), pts[0][1] * (1 + 2 * m)); });
  for (int k = 1; k < 5; ++k)
    AddNode(outline, nLINE, [&](int, int m) { return SPOINT::Wrap(pts[k][0] * (1 + 2 * m), pts[k][1] * (1 + 2 * m)); });
  outline.ReplaceRangeWithCurve(1, 4, 1, 1);
  ASSERT_EQ(outline.NodeCount(), 3);
  const NODE* curve = outline.GetNode(2);
  ASSERT_EQ(curve->Kind(), nCURVE);
  EXPECT_EQ(curve->Point(0, 0, 2), SPOINT(0, 100));
  EXPECT_EQ(curve->Point(0, 1, 2), SPOINT(0, 300));
  for (int k = 1; k <= 2; ++k) {
    const SPOINT a = curve->Point(k, 0, 2), b = curve->Point(k, 1, 2);
    EXPECT_NEAR(b.x, 3 * a.x, 2) << k;
    EXPECT_NEAR(b.y, 3 * a.y, 2) << k;
  }
  // Held to the directions: leaving along +x (from the move), arriving at
  // the contour's move straight down.
  EXPECT_EQ(curve->Point(1, 0, 2).y, 0);
  EXPECT_EQ(curve->Point(2, 0, 2).x, 0);
}

TEST(ReplaceRangeWithCurveTest, LinksFollowTheirNodes) {
  // Nodes 2 and 3 go, one curve comes: a link behind the range moves down by
  // one, and a link on a removed node is kept as a hint.
  GLYPH g;
  BuildOutline(g, "M 0,0; L 100,0; L 130,50; L 100,100; L 0,100; L 0,60");
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK behind(4, 5), onRemoved(0, 3);
  g.hints->hlinks->Append(&behind, 1);
  g.hints->hlinks->Append(&onRemoved, 1);

  g.ReplaceRangeWithCurve(1, 3, 0, 0);
  ASSERT_EQ(g.NodeCount(), 5);
  ASSERT_NE(g.hints->hlinks, nullptr);
  ASSERT_EQ(g.hints->hlinks->Count(), 1);
  EXPECT_EQ((*g.hints->hlinks)[0], HLINK(3, 4));
  ASSERT_EQ(g.hints->hhints.Count(), 1);
  EXPECT_EQ(g.hints->hhints[0].position, 0);
  EXPECT_EQ(g.hints->hhints[0].width, 100);
}

TEST(ApproxIteratorTest, WritesCurvesAndQuadraticPiecesShiftedPerMaster) {
  struct Case {
    const char* name;
    std::vector<SPOINT> offsets;  // empty: none given
    void (*send)(CONTOUR_ITERATOR& it);
    const char* master0;
    const char* master1;
  } cases[] = {
      {"a curve's p0 is not written", {SPOINT(0, 0), SPOINT(10, 0)},
       [](CONTOUR_ITERATOR& it) { it.CurveTo(CURVE(IPOINT{-7, -7}, IPOINT{10, 20}, IPOINT{30, 40}, IPOINT{50, 60})); },
       "curve 50,60 (10,20 30,40)", "curve 60,60 (20,20 40,40)"},
      {"without offsets every master gets the same points", {},
       [](CONTOUR_ITERATOR& it) { it.CurveTo(CURVE(IPOINT{}, IPOINT{1, 2}, IPOINT{3, 4}, IPOINT{5, 6})); },
       "curve 5,6 (1,2 3,4)", "curve 5,6 (1,2 3,4)"},
      // Pieces arrive in doubled coordinates; odd ones halve toward zero.
      {"a quadratic piece inside its run gives its control point", {SPOINT(0, 0), SPOINT(0, -5)},
       [](CONTOUR_ITERATOR& it) { it.QuadTo(SHORTSPLINE(IPOINT{0, 0}, IPOINT{-101, 201}, IPOINT{300, 400}), 0); },
       "off -50,100", "off -50,95"},
      {"the piece that ends its run adds a line at its end", {SPOINT(0, 0), SPOINT(1, 1)},
       [](CONTOUR_ITERATOR& it) { it.QuadTo(SHORTSPLINE(IPOINT{0, 0}, IPOINT{100, 200}, IPOINT{301, -401}), 1); },
       "off 50,100 | line 150,-200", "off 51,101 | line 151,-199"},
      {"coordinates past 16 bits stay at the edge", {SPOINT(0, 0), SPOINT(10, -10)},
       [](CONTOUR_ITERATOR& it) {
         it.CurveTo(CURVE(IPOINT{}, IPOINT{40000, -40000}, IPOINT{32760, -32760}, IPOINT{32767, -32768}));
       },
       "curve 32767,-32768 (32767,-32768 32760,-32760)", "curve 32767,-32768 (32767,-32768 32767,-32768)"},
      {"moves, lines and contour ends are ignored", {SPOINT(0, 0), SPOINT(10, 0)},
       [](CONTOUR_ITERATOR& it) {
         it.Begin();
         it.MoveTo(IPOINT{1, 1});
         it.LineTo(IPOINT{2, 2});
         it.LineSegment(VECTOR{IPOINT{2, 2}, IPOINT{3, 3}});
         it.ClosePath();
         it.End();
       },
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR output(2);
    APPROX_ITERATOR it(&output, c.offsets.empty() ? nullptr : c.offsets.data());
    c.send(it);
    EXPECT_EQ(Describe(output, 0), c.master0);
    EXPECT_EQ(Describe(output, 1), c.master1);
  }
}

TEST(StrokeFitterTest, CommitsWhenTheErrorOutgrowsTheBound) {
  // Collinear, evenly spaced: nothing is sent before the last point, which
  // sends one straight curve from the first point to it.
  std::vector<IPOINT> line;
  for (int k = 0; k <= 40; ++k) line.push_back({10 + 15 * k, -20 + 7 * k});
  int first = -1;
  std::vector<CURVE> chain = Fit(line, 10.0, &first);
  EXPECT_EQ(first, 40);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(Show(chain[0].p0), "10,-20");
  EXPECT_EQ(Show(chain[0].p3), "610,260");

  // On a bent run, a smaller tolerance sends its first curve sooner and
  // sends at least as many.
  const std::vector<IPOINT> arc = Arc(0, 0, 300, 0, 270, 60);
  int at10 = -1, at8 = -1;
  const size_t count10 = Fit(arc, 10.0, &at10).size();
  const size_t count8 = Fit(arc, 8.0, &at8).size();
  EXPECT_LT(at8, at10);
  EXPECT_GE(count8, count10);
  EXPECT_GE(count10, 2u);
}

TEST(StrokeFitterTest, TheChainFollowsThePointsAndEndsAtTheLast) {
  std::vector<IPOINT> wave;
  for (int k = 0; k <= 300; ++k) wave.push_back({3 * k, int32_t(std::lround(120 * std::sin(k / 25.0)))});
  std::vector<IPOINT> corner;
  for (int k = 0; k <= 20; ++k) corner.push_back({10 * k, 0});
  for (int k = 1; k <= 20; ++k) corner.push_back({200, 10 * k});
  struct Case {
    const char* name;
    std::vector<IPOINT> points;
    double tolerance;
    // Every point lies this close to the chain. The bound on the fit's
    // squared error grows with the stretch's length, so long gentle
    // stretches may stray further than short tight ones.
    double near;
  } cases[] = {
      {"three quarters of a circle", Arc(500, 500, 300, 0, 270, 60), 10.0, 5.0},
      {"a brush's tolerance", Arc(500, 500, 300, 0, 270, 60), 8.0, 4.0},
      {"a wave", wave, 10.0, 8.0},
      {"a right angle", corner, 10.0, 6.0},
      // A long stroke: the fit keeps sums, not points, so any length goes.
      {"a 2500-point circle", Arc(0, 0, 2000, 0, 359, 2500), 10.0, 15.0},
      {"two points", {{5, 5}, {5, 9}}, 10.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CURVE> chain = Fit(c.points, c.tolerance);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(Show(chain.front().p0), Show(c.points.front()));
    EXPECT_EQ(Show(chain.back().p3), Show(c.points.back()));
    for (size_t k = 1; k < chain.size(); ++k) EXPECT_EQ(Show(chain[k].p0), Show(chain[k - 1].p3)) << k;
    double worst = 0;
    for (const IPOINT& p : c.points) worst = std::max(worst, DistanceToChain(chain, p));
    EXPECT_LE(worst, c.near);
  }
}

TEST(StrokeFitterTest, DirectionsHoldTheChainsEndHandles) {
  // Given directions hold the first curve's first handle and the last
  // curve's last one; without them the handles lean with the points.
  const std::vector<IPOINT> arc = Arc(0, 0, 300, 20, 250, 50);
  const SPOINT up(0, 1), right(1, 0);
  const std::vector<CURVE> held = Fit(arc, 10.0, nullptr, &up, &right);
  ASSERT_GE(held.size(), 2u);
  EXPECT_EQ(held.front().p1.x, held.front().p0.x);
  EXPECT_EQ(held.back().p2.y, held.back().p3.y);
  const std::vector<CURVE> free = Fit(arc, 10.0);
  EXPECT_NE(free.front().p1.x, free.front().p0.x);
  EXPECT_NE(free.back().p2.y, free.back().p3.y);
}

TEST(ReplaceRangeWithFitTest, WritesOneMastersFitToEveryMaster) {
  // Two masters: master 1 holds master 0's points doubled.
  auto build = [](CONTOUR& c, const std::vector<IPOINT>& points) {
    AddNode(c, nMOVE, [&](int, int m) { return SPOINT::Wrap(points[0].x * (m + 1), points[0].y * (m + 1)); });
    for (size_t k = 1; k < points.size(); ++k)
      AddNode(c, nLINE, [&](int, int m) { return SPOINT::Wrap(points[k].x * (m + 1), points[k].y * (m + 1)); });
  };
  const std::vector<IPOINT> arc = Arc(0, 0, 300, 0, 180, 40);
  const SPOINT shifts[] = {SPOINT(0, 0), SPOINT(10, 0)};
  struct Case {
    const char* name;
    int32_t m;
    const SPOINT* offsets;
    SPOINT shift1;  // what master 1 holds relative to master 0
  } cases[] = {
      {"master 0 moved 10 units right in master 1", 0, shifts, SPOINT(10, 0)},
      {"master 1's own points, shifted back by nothing in master 0", 1, shifts, SPOINT(10, 0)},
      {"no offsets: the same points everywhere", 0, nullptr, SPOINT(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR outline(2);
    build(outline, arc);
    EXPECT_EQ(outline.ReplaceRangeWithFit(c.m, c.offsets, 0, 1000, nullptr, nullptr), 1);
    ASSERT_GE(outline.NodeCount(), 3);
    // Node 0 is kept on both masters.
    EXPECT_EQ(outline.GetNode(0)->Point(0, 0, 2), SPOINT(300, 0));
    EXPECT_EQ(outline.GetNode(0)->Point(0, 1, 2), SPOINT(600, 0));
    const int scale = c.m + 1;
    for (int32_t i = 1; i < outline.NodeCount(); ++i) {
      const NODE* node = outline.GetNode(i);
      ASSERT_EQ(node->Kind(), nCURVE);
      for (int k = 0; k < 3; ++k) {
        const SPOINT a = node->Point(k, 0, 2), b = node->Point(k, 1, 2);
        EXPECT_EQ(b.x, a.x + c.shift1.x) << i << ' ' << k;
        EXPECT_EQ(b.y, a.y + c.shift1.y) << i << ' ' << k;
      }
    }
    const SPOINT end = outline.GetNode(outline.NodeCount() - 1)->Point(0, 0, 2);
    EXPECT_EQ(end, SPOINT(int16_t(-300 * scale), 0));
  }
}

TEST(ReplaceRangeWithFitTest, RefusedAndClampedRanges) {
  const char* two = "M 0,0; L 100,0; L 150,60; L 100,100; L 0,100; M 300,0; L 400,0";
  const SPOINT far[] = {SPOINT(32700, 0)};
  struct Case {
    const char* name;
    const char* outline;
    int32_t m, i, j;
    const SPOINT* offsets;
    const char* after;  // null: unchanged
  } cases[] = {
      {"a master the outline lacks", two, 1, 0, 4, nullptr, nullptr},
      {"the blend", two, -1, 0, 4, nullptr, nullptr},
      {"i equal to j", two, 0, 2, 2, nullptr, nullptr},
      {"a missing first node", two, 0, 7, 9, nullptr, nullptr},
      {"a range running into the next contour stops at its end", two, 0, 1, 6, nullptr,
       "move 0,0 | line 100,0 | curve 150,60 (117,20 133,40) | curve 100,100 (150,60 100,100) | "
       "curve 0,100 (100,100 0,100) | move 300,0 | line 400,0"},
      // Shifted past the 16-bit range, points stay at its edge.
      {"offsets past 16 bits are clamped", two, 0, 1, 4, far,
       "move 0,0 | line 100,0 | curve 32767,60 (32767,20 32767,40) | curve 32767,100 (32767,60 32767,100) | "
       "curve 32700,100 (32767,100 32700,100) | move 300,0 | line 400,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR outline;
    BuildOutline(outline, c.outline);
    const std::string before = Describe(outline);
    EXPECT_EQ(outline.ReplaceRangeWithFit(c.m, c.offsets, c.i, c.j, nullptr, nullptr), 1);
    EXPECT_EQ(Describe(outline), c.after ? c.after : before);
  }
}
