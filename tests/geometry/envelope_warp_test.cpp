// The envelope warp: its default envelope leaves outlines in place (within the
// refit), a moved envelope point bends them, degenerate rectangles and
// quadratic outlines come through whole.
#include "geometry/envelope_warp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/simple_iterator.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::PathRecorder;

struct Envelope {
  IPOINT points[24];
  CURVE curves[8];

  explicit Envelope(const IRECT& r) {
    InitEnvelopePoints(r.xmin, r.ymin, r.xmax, r.ymax, points);
    Update();
  }
  void Update() { EnvelopeFromPoints(curves, points); }
};

// A walk as a dense point sequence per contour, quadratic pieces included.
class Sampler : public CONTOUR_ITERATOR {
 public:
  std::vector<std::vector<DPOINT>> contours;

  void Begin() override {}
  void MoveTo(const IPOINT& p) override {
    contours.emplace_back();
    Add(RealPointFromPoint(p));
  }
  void QuadTo(const SHORTSPLINE& piece, int /*last*/) override {
    for (int k = 1; k <= kSteps; ++k) {
      const DPOINT q = piece.PointAt(double(k) / kSteps);
      Add({q.x / 2, q.y / 2});
    }
  }
  void CurveTo(const CURVE& c) override {
    for (int k = 1; k <= kSteps; ++k) Add(c.PointAt(double(k) / kSteps));
  }
  void LineSegment(const VECTOR& v) override { LineTo(v.p1); }
  void LineTo(const IPOINT& p) override { Add(RealPointFromPoint(p)); }
  void ClosePath() override {
    if (contours.empty() || contours.back().empty()) return;
    const DPOINT first = contours.back().front();
    Add(first);
  }
  void End() override {}

 private:
  static constexpr int kSteps = 64;
  // Lines are filled in so that distances to the sequence are distances to the path.
  void Add(DPOINT p) {
    auto& c = contours.back();
    if (!c.empty()) {
      const DPOINT a = c.back();
      const int n = std::max(1, int(std::hypot(p.x - a.x, p.y - a.y)));
      for (int k = 1; k < n; ++k) c.push_back({a.x + (p.x - a.x) * k / n, a.y + (p.y - a.y) * k / n});
    }
    c.push_back(p);
  }
};

std::vector<DPOINT> AllPoints(const std::vector<std::vector<DPOINT>>& contours) {
  std::vector<DPOINT> all;
  for (const auto& c : contours) all.insert(all.end(), c.begin(), c.end());
  return all;
}

// The largest distance from a point of one path to the other path, both ways.
double Deviation(const CONTOUR& a, const CONTOUR& b) {
  Sampler sa, sb;
  a.Iterate(sa, 0, 0);
  b.Iterate(sb, 0, 0);
  const std::vector<DPOINT> pa = AllPoints(sa.contours), pb = AllPoints(sb.contours);
  if (pa.empty() || pb.empty()) return pa.size() == pb.size() ? 0 : INFINITY;
  // Each point's nearest is searched outwards from its x among the other
  // path's points sorted by x: a point as far away in x alone as the nearest
  // found cannot be nearer, so the answer is the one a search of every pair
  // gives, at a small part of its cost.
  auto oneWay = [](const std::vector<DPOINT>& from, std::vector<DPOINT> to) {
    std::sort(to.begin(), to.end(), [](const DPOINT& l, const DPOINT& r) { return l.x < r.x; });
    double worst = 0;
    for (const DPOINT& p : from) {
      double best = INFINITY;
      const auto at = std::lower_bound(to.begin(), to.end(), p.x,
                                       [](const DPOINT& q, double x) { return q.x < x; });
      for (auto q = at; q != to.end() && q->x - p.x < best; ++q)
        best = std::min(best, std::hypot(p.x - q->x, p.y - q->y));
      for (auto q = at; q != to.begin() && p.x - (q - 1)->x < best;) {
        --q;
        best = std::min(best, std::hypot(p.x - q->x, p.y - q->y));
      }
      worst = std::max(worst, best);
    }
    return worst;
  };
  return std::max(oneWay(pa, pb), oneWay(pb, pa));
}

// Warps master 0 of the outline through the envelope into a fresh outline.
void WarpInto(const CONTOUR& source, const IRECT& rect, const Envelope& envelope, CONTOUR* result) {
  SIMPLE_ITERATOR sink(result);
  WARP_ENVELOPE warp(&sink, rect, envelope.curves);
  WarpOutline(source, 0, warp);
}

bool HasOnCurvePoint(const CONTOUR& c, int x, int y) {
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    if (n->PointCount() > 0 && n->Point(0, 0, c.Masters()).x == x && n->Point(0, 0, c.Masters()).y == y)
      return true;
  }
  return false;
}

TEST(EnvelopeWarpTest, DefaultEnvelopeFollowsTheRectangle) {
  Envelope e(IRECT{100, -200, 700, 700});
  const std::vector<std::pair<int, IPOINT>> expected = {
      {0, {100, 700}},  {1, {200, 700}},  {3, {400, 700}},  {5, {600, 700}},  {6, {700, 700}},
      {7, {700, 550}},  {9, {700, 250}},  {11, {700, -50}}, {12, {700, -200}}, {15, {400, -200}},
      {16, {300, -200}}, {18, {100, -200}}, {21, {100, 250}}, {22, {100, 400}}, {23, {100, 550}}};
  for (const auto& [index, p] : expected) {
    EXPECT_EQ(e.points[index], p) << "point " << index;
  }
  EXPECT_EQ(e.curves[7].p3, e.points[0]) << "the last curve closes on the first point";
  EXPECT_EQ(e.curves[2].p0, e.points[6]);
  EXPECT_EQ(e.curves[2].p2, e.points[8]);
}

TEST(EnvelopeWarpTest, MapsPointsThroughTheEnvelope) {
  const IRECT rect{0, 0, 600, 600};
  Envelope flat(rect), raised(rect);
  raised.points[3].y += 100;
  raised.Update();
  struct Case {
    const char* name;
    const Envelope* envelope;
    IPOINT p;
    DPOINT mapped;
  };
  const Case cases[] = {
      {"default: an inside point stays", &flat, {123, 457}, {123, 457}},
      {"default: a corner stays", &flat, {600, 0}, {600, 0}},
      {"default: the middle stays", &flat, {300, 300}, {300, 300}},
      {"raised: the middle of the top edge rises by 100", &raised, {300, 600}, {300, 700}},
      {"raised: the top-left corner stays", &raised, {0, 600}, {0, 600}},
      {"raised: the top-right corner stays", &raised, {600, 600}, {600, 600}},
      {"raised: the middle of the bottom edge stays", &raised, {300, 0}, {300, 0}},
      {"raised: the centre rises by half", &raised, {300, 300}, {300, 350}},
      {"raised: one unit above the edge is outside", &raised, {300, 601}, {300, 601}},
      {"raised: one unit left of the edge is outside", &raised, {-1, 300}, {-1, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathRecorder sink;
    WARP_ENVELOPE warp(&sink, rect, c.envelope->curves);
    const DPOINT m = warp.MapPoint(c.p);
    EXPECT_NEAR(m.x, c.mapped.x, 1e-9);
    EXPECT_NEAR(m.y, c.mapped.y, 1e-9);
  }
}

TEST(EnvelopeWarpTest, DegenerateRectanglesKeepTheirFlatAxis) {
  // A half extent of 0 would be divided by: the axis keeps its coordinate and
  // the other axis is still mapped, never to a non-finite value.
  struct Case {
    const char* name;
    IRECT rect;
    int moved;       // envelope point moved, -1 for none
    IPOINT by;
    IPOINT p;
    DPOINT mapped;
  };
  const Case cases[] = {
      {"one unit wide, default", {0, 0, 1, 500}, -1, {0, 0}, {1, 250}, {1, 250}},
      {"one unit wide, left edge", {0, 0, 1, 500}, -1, {0, 0}, {0, 100}, {0, 100}},
      {"zero wide, default", {40, 0, 40, 500}, -1, {0, 0}, {40, 320}, {40, 320}},
      {"flat, default", {0, 10, 600, 10}, -1, {0, 0}, {250, 10}, {250, 10}},
      {"one unit high, top raised", {0, 0, 600, 1}, 3, {0, 100}, {300, 1}, {300, 1}},
      {"a single point", {5, 5, 5, 5}, 3, {0, 100}, {5, 5}, {5, 5}},
      {"one unit wide, right side pushed out", {0, 0, 1, 600}, 9, {100, 0}, {1, 300}, {1, 300}},
      {"one unit wide, its middle on the left side raised", {0, 0, 1, 600}, 21, {0, 30}, {0, 300}, {0, 330}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Envelope e(c.rect);
    if (c.moved >= 0) {
      e.points[c.moved].x += c.by.x;
      e.points[c.moved].y += c.by.y;
      e.Update();
    }
    PathRecorder sink;
    WARP_ENVELOPE warp(&sink, c.rect, e.curves);
    const DPOINT m = warp.MapPoint(c.p);
    ASSERT_TRUE(std::isfinite(m.x) && std::isfinite(m.y));
    EXPECT_NEAR(m.x, c.mapped.x, 1e-9);
    EXPECT_NEAR(m.y, c.mapped.y, 1e-9);
  }
}

TEST(EnvelopeWarpTest, CallTraces) {
  struct Case {
    const char* name;
    const char* outline;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // Every sample of an 8-unit side lies within 10 units of its start, so
      // each side is the run of its two ends, fitted with handles at the thirds.
      {"short sides become one curve each", "M 0,0; L 8,0; L 8,8; L 0,8",
       {"Begin", "MoveTo 0,0", "CurveTo 0,0 3,0 5,0 8,0", "CurveTo 8,0 8,3 8,5 8,8", "CurveTo 8,8 5,8 3,8 0,8",
        "CurveTo 0,8 0,5 0,3 0,0", "ClosePath", "End"}},
      {"an empty outline still closes and ends", "", {"Begin", "ClosePath", "End"}},
      {"a contour without segments is dropped", "M 2,2; M 0,0; L 8,0; L 0,8",
       {"Begin", "MoveTo 0,0", "CurveTo 0,0 3,0 5,0 8,0", "CurveTo 8,0 5,3 3,5 0,8", "CurveTo 0,8 0,5 0,3 0,0",
        "ClosePath", "End"}},
  };
  const IRECT rect{0, 0, 8, 8};
  Envelope e(rect);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR source(1);
    BuildOutline(source, c.outline);
    PathRecorder sink;
    WARP_ENVELOPE warp(&sink, rect, e.curves);
    WarpOutline(source, 0, warp);
    EXPECT_EQ(sink.calls, c.calls);
  }
}

TEST(EnvelopeWarpTest, DefaultEnvelopeKeepsOutlinesWithinTheFit) {
  struct Case {
    const char* name;
    const char* outline;
    IRECT rect;
    std::vector<IPOINT> corners;  // on-curve points the result must keep
  };
  const Case cases[] = {
      {"a square", "M 0,0; L 600,0; L 600,600; L 0,600", {0, 0, 600, 600},
       {{0, 0}, {600, 0}, {600, 600}, {0, 600}}},
      {"a round-topped arch with a counter",
       "M 0,0; L 0,300; C 300,600 0,466 134,600; C 600,300 466,600 600,466; L 600,0;"
       " M 200,100; L 400,100; L 400,300; L 200,300",
       {0, 0, 600, 600}, {{0, 0}, {0, 300}, {300, 600}, {600, 300}, {600, 0}, {200, 100}, {400, 300}}},
      {"a long wavy cubic in a rectangle wider than high",
       "M -500,-100; C 1500,-100 0,900 1000,-900; L 1500,800; L -500,800", {-500, -300, 1500, 800},
       {{-500, -100}, {1500, -100}, {1500, 800}, {-500, 800}}},
      {"points outside the rectangle", "M -100,0; L 700,0; L 700,600; L -100,600", {0, 0, 600, 600},
       {{-100, 0}, {700, 0}, {700, 600}, {-100, 600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR source(1), result(1);
    BuildOutline(source, c.outline);
    Envelope e(c.rect);
    WarpInto(source, c.rect, e, &result);
    EXPECT_LE(Deviation(source, result), 1.5);
    for (const IPOINT& p : c.corners) EXPECT_TRUE(HasOnCurvePoint(result, p.x, p.y)) << p.x << "," << p.y;
  }
}

TEST(EnvelopeWarpTest, RaisedTopBendsTheSquare) {
  CONTOUR square(1), result(1);
  BuildOutline(square, "M 0,0; L 600,0; L 600,600; L 0,600");
  const IRECT rect{0, 0, 600, 600};
  Envelope e(rect);
  e.points[3].y += 100;
  e.Update();
  WarpInto(square, rect, e, &result);
  for (const IPOINT& corner : {IPOINT{0, 0}, IPOINT{600, 0}, IPOINT{600, 600}, IPOINT{0, 600}})
    EXPECT_TRUE(HasOnCurvePoint(result, corner.x, corner.y)) << corner.x << "," << corner.y;
  Sampler s;
  result.Iterate(s, 0, 0);
  double top = -INFINITY;
  for (const DPOINT& p : AllPoints(s.contours))
    if (std::abs(p.x - 300) <= 1) top = std::max(top, p.y);
  EXPECT_NEAR(top, 700, 1.5);
}

TEST(EnvelopeWarpTest, QuadraticOutlinesAreWarpedWhole) {
  // A quadratic bowl and a run of off-curve points with implied on-curve points.
  CONTOUR source(1), result(1);
  BuildOutline(source,
               "M 0,0; L 600,0; O 600,300; L 300,600; O 0,600;"
               " M 100,100; O 300,100; O 500,150; O 500,400; L 300,400");
  const IRECT rect{0, 0, 600, 600};
  Envelope e(rect);
  WarpInto(source, rect, e, &result);
  EXPECT_FALSE(result.HasQuadraticNodes());
  EXPECT_LE(Deviation(source, result), 1.5);
}

// Twice the signed area of a walk, summed over its contours.
double DoubleArea(const CONTOUR& c) {
  Sampler s;
  c.Iterate(s, 0, 0);
  double sum = 0;
  for (const auto& points : s.contours)
    for (size_t i = 0; i + 1 < points.size(); ++i)
      sum += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
  return sum;
}

// A caller that walks an outline straight into the warp, as the envelope tool
// and scripts may, gets its quadratic pieces warped too.
TEST(EnvelopeWarpTest, QuadraticPiecesWalkedStraightInAreKept) {
  struct Case {
    const char* name;
    const char* outline;
  };
  const Case cases[] = {
      {"a square of straight quadratic pieces",
       "M 0,0; O 300,0; L 600,0; O 600,300; L 600,600; O 300,600; L 0,600; O 0,300"},
      {"a rounded square with odd implied points",
       "M 1,300; O 1,1; O 301,0; O 599,1; L 600,300; O 599,599; O 300,600; O 1,599"},
  };
  const IRECT rect{0, 0, 600, 600};
  Envelope e(rect);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR source(1), result(1);
    BuildOutline(source, c.outline);
    SIMPLE_ITERATOR sink(&result);
    WARP_ENVELOPE warp(&sink, rect, e.curves);
    source.Iterate(warp, 0, 0);
    const double before = DoubleArea(source);
    ASSERT_GT(before, 0);
    EXPECT_NEAR(DoubleArea(result), before, 0.002 * before);
    EXPECT_LE(Deviation(source, result), 1.5);
  }
}

TEST(EnvelopeWarpTest, LongOutlinesGrowTheLists) {
  // Far more points, runs and contours than the lists start with room for.
  std::string text;
  for (int k = 0; k < 80; ++k) {
    const int x = (k % 10) * 3000 - 15000, y = (k / 10) * 3000 - 12000;
    auto at = [&](int dx, int dy) { return std::to_string(x + dx) + "," + std::to_string(y + dy); };
    text += (k ? "; M " : "M ") + at(0, 1000) + "; C " + at(1000, 2000) + " " + at(0, 1552) + " " +
            at(448, 2000) + "; C " + at(2000, 1000) + " " + at(1552, 2000) + " " + at(2000, 1552) +
            "; C " + at(1000, 0) + " " + at(2000, 448) + " " + at(1552, 0) + "; C " + at(0, 1000) +
            " " + at(448, 0) + " " + at(0, 448);
  }
  CONTOUR source(1), result(1);
  BuildOutline(source, text);
  const IRECT rect{-15000, -12000, 14000, 11000};
  Envelope e(rect);
  WarpInto(source, rect, e, &result);
  int starts = 0;
  for (int k = 0; k < 80; ++k) {
    const int x = (k % 10) * 3000 - 15000, y = (k / 10) * 3000 - 12000;
    starts += HasOnCurvePoint(result, x, y + 1000) && HasOnCurvePoint(result, x + 2000, y + 1000);
  }
  EXPECT_EQ(starts, 80);
}

}  // namespace
