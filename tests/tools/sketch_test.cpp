// The sketch's points and spline, driven headless: links, tangents, the cubic
// of a segment, importing an outline, hit tests and drawing into a bitmap.
#include "tools/sketch.h"
#include "sketch_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "support/draw_target.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using namespace sketch;

using sketchtest::Make;
using sketchtest::Placed;

constexpr uint16_t kFirst = kStart | kCorner;

// A direction equal to the unit vector of (x, y).
void ExpectDirection(const DPOINT& d, double x, double y, const char* what) {
  const double l = std::hypot(x, y);
  EXPECT_NEAR(d.x, x / l, 1e-9) << what;
  EXPECT_NEAR(d.y, y / l, 1e-9) << what;
}

TEST(SketchSpline, OnePointStrokeLinksToItselfWithNothingDerived) {
  SKETCH s =
      Make({{0, 0, kFirst}, {50, 0, kCorner}, {10, 10, kFirst}, {0, 90, kFirst}, {5, 5, kCurve}});
  struct Case {
    int32_t i, previous, next;
    double length;
  } cases[] = {{0, 1, 1, 800}, {1, 0, 0, 800}, {2, 2, 2, 0}, {3, 4, 4, std::hypot(80.0, 1360.0)}};
  for (const Case& c : cases) {
    const SKETCHPOINT& p = s.points[size_t(c.i)];
    EXPECT_EQ(p.previous, c.previous) << c.i;
    EXPECT_EQ(p.next, c.next) << c.i;
    EXPECT_NEAR(p.length, c.length, 1e-9) << c.i;
  }
  const SKETCHPOINT& lone = s.points[2];
  EXPECT_EQ(lone.direction, DPOINT{});
  EXPECT_EQ(lone.tangent, DPOINT{});
}

// Corner, curve, corner, curve, corner: two runs meeting at the middle corner.
// The natural end of a symmetric three-point run leaves its corners at
// atan(3/2) to the chord's axis and passes the curve point level.
TEST(SketchSpline, CurveRunBetweenCornersHasNaturalEndsAndStaysApart) {
  SKETCH s = Make({{0, 0, kFirst},
                   {100, 100, kCurve},
                   {200, 0, kCorner},
                   {300, 100, kCurve},
                   {400, 0, kCorner}});
  ExpectDirection(s.points[0].tangent, 2, 3, "start of the first run");
  ExpectDirection(s.points[1].tangent, 1, 0, "its curve point");
  ExpectDirection(s.points[2].arriving, 2, -3, "arriving at the middle corner");
  ExpectDirection(s.points[2].tangent, 2, 3, "leaving the middle corner");
  ExpectDirection(s.points[4].arriving, 2, -3, "end of the second run");

  SKETCH moved = s;
  moved.points[3].y += 40 * kUnitsPerFontUnit;
  moved.Update();
  for (int i : {0, 1}) {
    EXPECT_EQ(moved.points[size_t(i)].tangent, s.points[size_t(i)].tangent) << i;
  }
  EXPECT_EQ(moved.points[2].arriving, s.points[2].arriving);
  for (int i : {2, 3}) {
    EXPECT_NE(moved.points[size_t(i)].tangent, s.points[size_t(i)].tangent) << i;
  }
  EXPECT_NE(moved.points[4].arriving, s.points[4].arriving);
}

// A tangent point holds the run's tangent on the straight segment beside it:
// arriving along it at the run's start, leaving along it at the run's end.
TEST(SketchSpline, TangentPointsFixTheRunToTheirStraightSide) {
  SKETCH s = Make({{0, 0, kFirst},
                   {100, 0, kTangent},
                   {200, 100, kCurve},
                   {300, 100, kTangent},
                   {300, 300, kCorner}});
  ExpectDirection(s.points[1].tangent, 1, 0, "start: along the segment arriving");
  ExpectDirection(s.points[3].tangent, 0, 1, "end: along the segment leaving");
  EXPECT_EQ(s.points[3].arriving, s.points[3].tangent);
  IPOINT b[4];
  s.SegmentBezier(1, 2, b, nullptr);
  EXPECT_EQ(b[1].y, b[0].y);
  EXPECT_GT(b[1].x, b[0].x);
  s.SegmentBezier(2, 3, b, nullptr);
  EXPECT_EQ(b[2].x, b[3].x);
  EXPECT_LT(b[2].y, b[3].y);
}

// A stroke whose last curve point comes back onto its first closes smoothly:
// on this fixture, symmetric about the x axis, the shared tangent points up.
TEST(SketchSpline, ClosedStrokeGetsTheAveragedTangentAtBothEnds) {
  for (int32_t offset : {0, 3}) {
    SKETCH s = Make({{0, 0, kFirst},
                     {100, 100, kCurve},
                     {200, 0, kCurve},
                     {100, -100, kCurve},
                     {0, 0, kCurve}});
    s.points[4].y += offset;  // within 3 sketch units still closes
    s.Update();
    EXPECT_NEAR(s.points[0].tangent.x, s.points[4].tangent.x, 1e-12) << offset;
    EXPECT_NEAR(s.points[0].tangent.y, s.points[4].tangent.y, 1e-12) << offset;
    EXPECT_NEAR(s.points[0].tangent.x, 0.0, 0.01) << offset;
    EXPECT_NEAR(s.points[0].tangent.y, 1.0, 0.01) << offset;
  }
  SKETCH open = Make(
      {{0, 0, kFirst}, {100, 100, kCurve}, {200, 0, kCurve}, {100, -100, kCurve}, {0, 1, kCurve}});
  EXPECT_GT(open.points[0].tangent.x, 0.3);
}

// Coincident points give segments of length 0, weighed as 1.0 so that the
// solve stays finite.
TEST(SketchSpline, ZeroLengthSegmentsKeepTheTangentsFinite) {
  const std::vector<std::vector<Placed>> fixtures = {
      {{0, 0, kFirst}, {50, 50, kCurve}, {50, 50, kCurve}, {100, 0, kCorner}},
      {{0, 0, kFirst}, {0, 0, kCurve}, {60, 30, kCurve}, {60, 30, kTangent}, {90, 0, kCorner}},
      {{7, 7, kFirst}, {7, 7, kCurve}, {7, 7, kCurve}},
  };
  for (size_t f = 0; f < fixtures.size(); ++f) {
    SKETCH s;
    for (const Placed& p : fixtures[f]) {
      SKETCHPOINT q;
      q.x = p.x * 16;
      q.y = p.y * 16;
      q.kind = p.kind;
      s.points.push_back(q);
    }
    s.Update();
    for (const SKETCHPOINT& p : s.points) {
      EXPECT_TRUE(std::isfinite(p.tangent.x) && std::isfinite(p.tangent.y)) << f;
      const double l = std::hypot(p.tangent.x, p.tangent.y);
      EXPECT_TRUE(l == 0 || std::abs(l - 1) < 1e-9) << f << " length " << l;
    }
  }
}

double Distance(const IPOINT& a, const IPOINT& b) {
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// A quarter circle of radius 1600 sketch units (100 font units) with its end
// tangents, in sketch units and on a flipped screen at a quarter scale.
TEST(SketchSpline, SegmentHandlesOfAQuarterCircleAndOfAStraightRun) {
  SKETCH arc = Make({{100, 0, kFirst}, {0, 100, kCurve}});
  arc.points[0].tangent = {0, 1};
  arc.points[1].tangent = {-1, 0};
  VIEWTRANSFORM flipped;
  flipped.xOffset = 200;
  flipped.yOffset = 300;
  flipped.xScale = 4.0;
  flipped.yScale = -4.0;
  const VIEWTRANSFORM screen = SKETCH::SketchMapping(flipped);
  struct Case {
    const VIEWTRANSFORM* mapping;
    double radius;
  } cases[] = {{nullptr, 1600.0}, {&screen, 400.0}};
  for (const Case& c : cases) {
    IPOINT b[4];
    arc.SegmentBezier(0, 1, b, c.mapping);
    EXPECT_NEAR(Distance(b[0], b[1]) / c.radius, 0.552, 0.552 * 0.005);
    EXPECT_NEAR(Distance(b[3], b[2]) / c.radius, 0.552, 0.552 * 0.005);
    // The handles follow the tangents: up, then arriving leftwards.
    EXPECT_EQ(b[1].x, b[0].x);
    EXPECT_EQ(b[2].y, b[3].y);
    EXPECT_LT(c.mapping ? b[1].y - b[0].y : b[0].y - b[1].y, 0);
  }

  SKETCH straight = Make({{0, 0, kFirst}, {100, 0, kCurve}, {200, 0, kCorner}});
  IPOINT b[4];
  straight.SegmentBezier(0, 1, b, nullptr);
  EXPECT_EQ(b[1].x, 448);  // 0.28 of 1600
  EXPECT_EQ(b[2].x, 1600 - 448);
  EXPECT_EQ(b[1].y, 0);
  EXPECT_EQ(b[2].y, 0);
}

// ---------------------------------------------------------------------------
// Import

std::unique_ptr<GLYPH> GlyphOf(const std::string& text) {
  auto g = std::make_unique<GLYPH>();
  fixtures::BuildOutline(*g, text);
  return g;
}

uint16_t KindAt(const SKETCH& s, int32_t fx, int32_t fy) {
  for (const SKETCHPOINT& p : s.points)
    if (p.x == fx * 16 && p.y == fy * 16) return p.kind;
  return 0xFFFF;
}

TEST(SketchImport, LineBetweenSmoothNodesGivesTangentPointsAtBothEnds) {
  SKETCH s;
  s.PointsFromOutline(
      *GlyphOf("M 0,0; Cs 100,100 0,55 45,100; Ls 300,100; Cs 400,0 355,100 400,45; L 400,-100"));
  struct Case {
    int32_t x, y;
    uint16_t kind;
  } cases[] = {
      {0, 0, kStart | kCorner}, {100, 100, kTangent}, {300, 100, kTangent},
      {400, 0, kTangent},       {400, -100, kCorner},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KindAt(s, c.x, c.y), c.kind) << c.x << "," << c.y;
  // Each bent curve brought curve points of its own, and the line none.
  EXPECT_EQ(s.points[1].kind, kCurve);
  for (size_t i = 0; i + 1 < s.points.size(); ++i)
    if (s.points[i].x == 1600 && s.points[i].y == 1600) EXPECT_EQ(s.points[i + 1].x, 300 * 16);
}

// One curve of chord X along the x axis, bent (controls straight up from its
// ends) or flat (controls on the chord): the points it brings on either side
// of each chord threshold.
TEST(SketchImport, ChordThresholdsDecideTheExtraPoints) {
  struct Case {
    int32_t chord;  // font units
    bool bent;
    size_t extras;
  } cases[] = {
      {31, true, 1},  {32, true, 3},    // 256000 = (16 x 31.6)^2
      {299, true, 3}, {300, true, 5},   // 23040000 = (16 x 300)^2
      {99, false, 0}, {100, false, 1},  // 2560000 = (16 x 100)^2
  };
  for (const Case& c : cases) {
    const int32_t x = c.chord;
    const std::string text =
        c.bent ? "M 0,0; C " + std::to_string(x) + ",0 0,50 " + std::to_string(x) + ",50"
               : "M 0,0; C " + std::to_string(x) + ",0 " + std::to_string(x / 3) + ",0 " +
                     std::to_string(2 * x / 3) + ",0";
    SKETCH s;
    s.PointsFromOutline(*GlyphOf(text));
    ASSERT_EQ(s.points.size(), 2 + c.extras) << text;
    for (size_t i = 1; i + 1 < s.points.size(); ++i)
      EXPECT_EQ(s.points[i].kind, kCurve) << text;
    EXPECT_EQ(s.points.back().x, x * 16) << text;
    EXPECT_EQ(s.points.back().kind, kCorner) << text;
  }
}

// A contour closing on its first node gives a curve point there when the
// ends meet smoothly and a corner when they meet at an angle.
TEST(SketchImport, ClosingNodeIsACurvePointWhereTheEndsMeetSmoothly) {
  struct Case {
    const char* outline;
    uint16_t last;
  } cases[] = {
      {"M 0,0; C 200,0 0,-110 200,-110; C 0,0 200,110 0,110", kCurve},
      {"M 0,0; L 200,0; L 100,100; L 0,0", kCorner},
  };
  for (const Case& c : cases) {
    SKETCH s;
    s.PointsFromOutline(*GlyphOf(c.outline));
    EXPECT_EQ(s.points.back().kind, c.last) << c.outline;
    EXPECT_EQ(s.points.back().x, 0) << c.outline;
  }
}

TEST(SketchImport, QuadraticGlyphIsImportedThroughACubicCopy) {
  auto glyph = GlyphOf("M 0,0; O 100,200; L 200,0");
  const std::string before = fixtures::Describe(*glyph);
  SKETCH s;
  s.ImportOutline(*glyph, 0);
  EXPECT_EQ(fixtures::Describe(*glyph), before);
  EXPECT_TRUE(glyph->HasQuadraticNodes());
  ASSERT_GE(s.points.size(), 3u);
  EXPECT_EQ(s.points[0].kind, kStart | kCorner);
  EXPECT_EQ(KindAt(s, 200, 0), kCorner);
  // The arch brought curve points above the base line, none off-curve.
  int curves = 0;
  for (const SKETCHPOINT& p : s.points)
    if (p.kind == kCurve) {
      ++curves;
      EXPECT_GT(p.y, 0);
      EXPECT_LE(p.y, 100 * 16);
    }
  EXPECT_GE(curves, 1);
}

TEST(SketchImport, StoredRecordsRoundTripThroughTheGlyph) {
  SKETCH s =
      Make({{0, 0, kFirst}, {100, 100, kCurve}, {200, 0, kTangent}, {5, 5, kStart | kTangent}});
  GLYPH g;
  s.StoreInGlyph(g);
  SKETCH back;
  back.LoadFromGlyph(g);
  ASSERT_EQ(back.points.size(), s.points.size());
  for (size_t i = 0; i < s.points.size(); ++i) {
    EXPECT_EQ(back.points[i].x, s.points[i].x);
    EXPECT_EQ(back.points[i].kind, s.points[i].kind);
    EXPECT_EQ(back.points[i].tangent, s.points[i].tangent);
  }
}

// ---------------------------------------------------------------------------
// Hit tests: font (x, y) lies at pixel (x, -y) through this mapping.

VIEWTRANSFORM Unit() {
  VIEWTRANSFORM v;
  v.xScale = 1.0;
  v.yScale = -1.0;
  return SKETCH::SketchMapping(v);
}

TEST(SketchHits, FindPointPrefersASelectedPointWithinThreePixels) {
  SKETCH s = Make({{0, 0, kFirst}, {2, 0, kCorner}, {40, 0, kCorner}});
  struct Case {
    int32_t selected;  // -1 none
    int32_t x, y, excluded;
    int32_t found;
  } cases[] = {
      {-1, 1, 0, -1, 0}, {1, 1, 0, -1, 1},   {1, 0, 3, -1, 1},    {1, -2, 0, -1, 0},
      {1, 1, 0, 1, 0},   {-1, 4, 4, -1, -1}, {-1, 40, -3, -1, 2}, {2, 20, 0, -1, -1},
  };
  for (const Case& c : cases) {
    for (SKETCHPOINT& p : s.points)
      p.selected = 0;
    if (c.selected >= 0) s.points[size_t(c.selected)].selected = 1;
    EXPECT_EQ(s.FindPoint(c.x, c.y, c.excluded, Unit()), c.found)
        << "selected " << c.selected << " at " << c.x << "," << c.y;
  }
}

TEST(SketchHits, FindSegmentReturnsTheEndAndTheFoot) {
  // A triangle, then an open stroke with a curve run.
  SKETCH s = Make({{0, 0, kFirst},
                   {100, 0, kCorner},
                   {100, 100, kCorner},
                   {200, 0, kFirst},
                   {250, 50, kCurve},
                   {300, 0, kCorner}});
  struct Case {
    int32_t x, y;  // pixels
    int32_t end;
    bool inProgress;
  } cases[] = {
      {50, 1, 1, false},    {101, -50, 2, false},  {50, -50, 0, false},  // closing segment
      {250, -50, 4, false}, {150, -40, -1, false}, {250, 0, 3, false},  {250, 0, -1, true},
  };
  for (const Case& c : cases) {
    s.strokeInProgress = c.inProgress;
    IPOINT at{};
    EXPECT_EQ(s.FindSegment(c.x, c.y, &at, false, Unit()), c.end) << c.x << "," << c.y;
    if (c.end >= 0) {
      EXPECT_NEAR(at.x / 16.0, c.x, 3.5) << c.x << "," << c.y;
      EXPECT_NEAR(at.y / 16.0, -c.y, 3.5) << c.x << "," << c.y;
    }
  }
  s.strokeInProgress = false;
  IPOINT at{};
  EXPECT_EQ(s.FindSegment(50, 1, &at, true, Unit()), -1);
  s.points[0].selected = s.points[1].selected = 1;
  EXPECT_EQ(s.FindSegment(50, 1, &at, true, Unit()), 1);
}

// The box of the segment arriving at a point: its two ends when straight,
// the control box of its screen cubic when it touches a curve point.
TEST(SketchHits, SegmentBoundsCoverTheSegmentArrivingAtAPoint) {
  SKETCH s = Make({{0, 0, kFirst}, {100, 0, kCorner}, {200, 100, kCurve}, {300, 0, kCorner}});
  IRECT box;
  s.SegmentBounds(&box, 1, Unit());
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.xmax, 100);
  EXPECT_EQ(box.ymin, 0);
  EXPECT_EQ(box.ymax, 0);
  for (int32_t i : {2, 3}) {
    s.SegmentBounds(&box, i, Unit());
    IPOINT b[4];
    const VIEWTRANSFORM mapping = Unit();
    s.SegmentBezier(i - 1, i, b, &mapping);
    EXPECT_EQ(box.xmin, std::min({b[0].x, b[1].x, b[2].x, b[3].x})) << i;
    EXPECT_EQ(box.ymin, std::min({b[0].y, b[1].y, b[2].y, b[3].y})) << i;
    EXPECT_EQ(box.xmax, std::max({b[0].x, b[1].x, b[2].x, b[3].x})) << i;
    EXPECT_EQ(box.ymax, std::max({b[0].y, b[1].y, b[2].y, b[3].y})) << i;
  }
}

TEST(SketchHits, NearestStrokeFallsBackToTheFirstPoint) {
  SKETCH empty;
  EXPECT_EQ(empty.NearestStroke(0, 0, Unit()), -1);
  SKETCH s = Make({{0, 0, kFirst},
                   {100, 0, kCorner},
                   {100, 100, kCorner},
                   {300, 0, kFirst},
                   {350, 50, kCurve},
                   {400, 0, kCorner}});
  struct Case {
    int32_t x, y;
    int32_t lo, hi;  // the stroke's points
  } cases[] = {
      {5000, 5000, 0, 0}, {-900, 900, 0, 0}, {60, -10, 0, 2}, {350, -60, 3, 5}, {410, 5, 3, 5}};
  for (const Case& c : cases) {
    const int32_t found = s.NearestStroke(c.x, c.y, Unit());
    EXPECT_GE(found, c.lo) << c.x << "," << c.y;
    EXPECT_LE(found, c.hi) << c.x << "," << c.y;
  }
  EXPECT_NEAR(SKETCH::SegmentDistance({0, 0}, {10, 0}, {5, 3}), 9.0, 1e-12);
  EXPECT_NEAR(SKETCH::SegmentDistance({0, 0}, {10, 0}, {-3, 4}), 25.0, 1e-12);
  EXPECT_NEAR(SKETCH::SegmentDistance({0, 0}, {10, 0}, {13, 4}), 25.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Drawing

class SketchDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    canvas_.Init();
    canvas_.AttachWindowDC(&target_.dc);
  }
  void TearDown() override {
    canvas_.ReleaseWindowDC();
    canvas_.Free();
    g_DrawResources = previous_;
  }
  // Font (x, y) at pixel (20 + x, 80 - y).
  static VIEWTRANSFORM Mapping() {
    VIEWTRANSFORM v;
    v.xOffset = 20;
    v.yOffset = 80;
    v.xScale = 1.0;
    v.yScale = -1.0;
    return SKETCH::SketchMapping(v);
  }
  gfx::Color At(int32_t x, int32_t y) const { return target_.bitmap->GetPixel(x, y); }
  static gfx::Color PenColor(int n) { return g_DrawResources->Pen(n)->color(); }

  drawtest::Target target_{200, 100};
  CANVAS canvas_;

 private:
  DRAWRESOURCES* previous_ = nullptr;
  std::unique_ptr<DRAWRESOURCES> resources_;
};

TEST_F(SketchDrawing, StrokesMetricsMarksAndMarkersLandWhereExpected) {
  const gfx::Color paper = gfx::Rgb(255, 255, 255);
  ASSERT_NE(PenColor(0), paper);
  SKETCH s = Make({{10, 40, kFirst}, {110, 40, kCorner}, {110, 10, kCorner}});
  s.points[1].selected = s.points[2].selected = 1;
  s.DrawSketch(canvas_, Mapping(), 150, 0, false);
  struct Case {
    int32_t x, y;
    int pen;
    const char* what;
  } cases[] = {
      {80, 40, 0, "the first segment"},   {130, 55, 2, "the selected segment"},
      {80, 55, 6, "the closing segment"}, {100, 80, 6, "the base line"},
      {20, 66, 0, "the origin cross"},    {5, 80, 0, "the origin cross"},
      {170, 95, 0, "the advance cross"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(At(c.x, c.y), PenColor(c.pen)) << c.what;
  EXPECT_EQ(At(60, 20), paper);

  // Point markers come from the small point marks: the 5 x 5 selected mark
  // centred on a selected point, the 3 x 3 cell of its kind on the others.
  auto tinted = [&] {
    int n = 0;
    for (int32_t x = 22; x <= 40; ++x)
      for (int32_t y = 30; y <= 48; ++y) {
        const gfx::Color c = At(x, y);
        n += int(c & 0xFF) > int((c >> 8) & 0xFF) + 20;  // red over green
      }
    return n;
  };
  EXPECT_EQ(tinted(), 0);
  gfx::Bitmap* marks = g_DrawResources->Bitmap(1);
  EXPECT_NE(At(130, 70), marks->GetPixel(17, 2));
  target_.Fill(paper);
  s.DrawSketch(canvas_, Mapping(), 150, 0x1, false);
  struct Marker {
    int32_t x, y;    // on the screen
    int32_t sx, sy;  // in the marks
  } markers[] = {
      {130, 70, 17, 2}, {128, 68, 15, 0}, {132, 72, 19, 4}, {30, 40, 1, 1}, {29, 39, 0, 0}};
  for (const Marker& m : markers)
    EXPECT_EQ(At(m.x, m.y), marks->GetPixel(m.sx, m.sy)) << m.x << "," << m.y;
  EXPECT_EQ(tinted(), 0);

  // The direction marks at the stroke start: a tick across, an arrow along.
  target_.Fill(paper);
  s.DrawSketch(canvas_, Mapping(), 150, 0, true);
  EXPECT_GT(tinted(), 4);
  EXPECT_NE(At(30, 45), paper) << "the tick across the start";
  EXPECT_EQ(At(30, 50), paper) << "the tick ends 8 pixels out";
  EXPECT_NE(At(36, 40), PenColor(0)) << "the arrow along the first segment";
}

}  // namespace
