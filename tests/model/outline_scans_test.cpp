#include "model/outline_scans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/hints.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;

constexpr const char* kSquare = "M 0,0; L 100,0; L 100,100; L 0,100";
// The square with a clockwise hole: a ring.
constexpr const char* kRing = "M 0,0; L 100,0; L 100,100; L 0,100; M 25,25; L 25,75; L 75,75; L 75,25";

// A rounded square of quadratic runs, the last one closing onto the start.
constexpr const char* kRoundedSquare =
    "M 0,-100; O 100,-100; L 100,0; O 100,100; L 0,100; O -100,100; L -100,0; O -100,-100";

VECTOR Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return VECTOR{IPOINT{x1, y1}, IPOINT{x2, y2}}; }

// Twice the signed area of each contour (y up: counter-clockwise is positive).
class ContourAreas : public CONTOUR_ITERATOR {
 public:
  std::vector<double> areas;

  void Begin() override {}
  void MoveTo(const IPOINT& p) override {
    start = current = RealPointFromPoint(p);
    areas.push_back(0);
  }
  // Curves are sampled finely, so that how a curve is cut hardly changes its measure.
  void QuadTo(const SHORTSPLINE& s, int) override {
    for (int k = 1; k <= kSamples; ++k) {
      const DPOINT doubled = s.PointAt(double(k) / kSamples);
      To(DPOINT{doubled.x / 2, doubled.y / 2});
    }
  }
  void CurveTo(const CURVE& c) override {
    for (int k = 1; k <= kSamples; ++k) To(c.PointAt(double(k) / kSamples));
  }
  void LineSegment(const VECTOR& v) override { LineTo(v.p1); }
  void LineTo(const IPOINT& p) override { To(RealPointFromPoint(p)); }
  void ClosePath() override { To(start); }
  void End() override {}

  static std::vector<double> Of(const CONTOUR& c) {
    ContourAreas sink;
    c.Iterate(sink, 0, 0);
    return sink.areas;
  }

 private:
  static constexpr int kSamples = 64;
  void To(const DPOINT& p) {
    if (!areas.empty()) areas.back() += current.x * p.y - p.x * current.y;
    current = p;
  }

  DPOINT start;
  DPOINT current;
};

double Total(const std::vector<double>& areas) {
  double sum = 0;
  for (double a : areas) sum += a;
  return sum;
}

int ContourCount(const CONTOUR& c) {
  int n = 0;
  for (int32_t i = 0; i < c.NodeCount(); ++i) n += c.GetNode(i)->Kind() == nMOVE;
  return n;
}

// ---------------------------------------------------------------------------
// Crossing ranges

TEST(CrossingRange, OfOutlinesAtLevels) {
  struct Case {
    const char* name;
    const char* outline;
    int32_t y;
    int found;
    int32_t minX, maxX;
  };
  const Case cases[] = {
      {"square middle", kSquare, 50, 1, 0, 100},
      {"square top edge", kSquare, 100, 1, 0, 100},
      {"square bottom edge", kSquare, 0, 1, 0, 100},
      {"above the square", kSquare, 150, 0, 0, 0},
      {"triangle apex only", "M 0,0; L 100,0; L 50,100", 100, 1, 50, 50},
      {"triangle halfway", "M 0,0; L 100,0; L 50,100", 50, 1, 25, 75},
      {"ring outer and hole", kRing, 50, 1, 0, 100},
      // The bulge of a cubic reaches x = 175 at its middle.
      {"curve flattened", "M 0,0; L 100,0; C 100,100 200,0 200,100; L 0,100", 50, 1, 0, 175},
      {"quadratic flattened", "M 0,0; L 100,0; O 200,50; L 100,100; L 0,100", 50, 1, 0, 150},
      // A walk of an empty outline still closes a path at (0, 0).
      {"no nodes at y = 0", "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CONTOUR outline;
    if (*c.outline) BuildOutline(outline, c.outline);
    int32_t minX = -7, maxX = -7;
    EXPECT_EQ(outline.GetCrossingRange(0, c.y, &minX, &maxX), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(minX, c.minX) << c.name;
      EXPECT_EQ(maxX, c.maxX) << c.name;
    } else {
      EXPECT_EQ(minX, -7) << c.name;  // untouched
      EXPECT_EQ(maxX, -7) << c.name;
    }
  }
}

TEST(CrossingRange, SegmentsOnAndOffTheScanLine) {
  struct Case {
    const char* name;
    VECTOR segment;
    int32_t level;
    int found;
    int32_t x;
  };
  const Case cases[] = {
      {"horizontal starting on the line", Line(30, 10, 80, 10), 10, 1, 30},
      {"horizontal off the line", Line(30, 10, 80, 10), 11, 0, 0},
      {"ending on the line", Line(0, 0, 40, 20), 20, 1, 40},
      {"starting on the line", Line(40, 20, 0, 0), 20, 1, 40},
      {"crossing, truncated toward zero", Line(0, 0, 10, 30), 10, 1, 3},
      {"beyond the end", Line(0, 0, 10, 30), 31, 0, 0},
  };
  for (const Case& c : cases) {
    BAR_ITERATOR bar(c.level);
    bar.LineSegment(c.segment);
    EXPECT_EQ(bar.Found(), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(bar.minX, c.x) << c.name;
      EXPECT_EQ(bar.maxX, c.x) << c.name;
    }
  }
}

// ---------------------------------------------------------------------------
// The polyline sink

TEST(RenderIterator, CollectsPointsWithCurvesFlattened) {
  CONTOUR outline;
  BuildOutline(outline, "M 0,0; L 100,0; C 100,100 150,0 150,100; O 50,150; L 0,100");
  EXARRAY<IPOINT> points;
  RENDER_ITERATOR sink(&points);
  outline.Iterate(sink, 0, 0);

  ASSERT_GT(points.Count(), 6);  // the curve and the quadratic piece gave more than their ends
  EXPECT_EQ(points.data()[0], (IPOINT{0, 0}));
  EXPECT_EQ(points.data()[1], (IPOINT{100, 0}));
  EXPECT_EQ(points.data()[points.Count() - 1], (IPOINT{0, 100}));  // no closing point
  int curveEnd = -1;
  for (int32_t k = 0; k < points.Count(); ++k)
    if (points.data()[k] == IPOINT{100, 100}) curveEnd = k;
  ASSERT_GT(curveEnd, 2);
  EXPECT_LE(curveEnd - 1, 10);  // at most ten steps
  // Flattened points lie between the curve's ends, left of its hull's right edge.
  for (int k = 2; k < curveEnd; ++k) {
    EXPECT_GE(points.data()[k].x, 100) << k;
    EXPECT_LE(points.data()[k].x, 150) << k;
  }
}

// ---------------------------------------------------------------------------
// Extremes

TEST(AddExtremes, InsertsNodesAtInnerExtremesOnly) {
  struct Case {
    const char* name;
    const char* outline;
    int result;
    const char* after;
  };
  const Case cases[] = {
      {"quarter circle, extremes at its ends", "M 0,0; C 100,100 0,55 45,100", 0,
       "move 0,0 | curve 100,100 (0,55 45,100)"},
      {"half circle bulging above its ends", "M 0,0; C 100,0 0,55 100,55", 1,
       "move 0,0 | curve 50,41 (0,27 25,41) | curve 100,0 (75,41 100,27)"},
      {"straight lines", kSquare, 0, "move 0,0 | line 100,0 | line 100,100 | line 0,100"},
      {"quadratic runs are left to themselves", "M 0,0; O 50,100; L 100,0", 0, "move 0,0 | off 50,100 | line 100,0"},
  };
  for (const Case& c : cases) {
    CONTOUR outline;
    BuildOutline(outline, c.outline);
    EXPECT_EQ(outline.AddExtremes(0), c.result) << c.name;
    EXPECT_EQ(Describe(outline), c.after) << c.name;
  }
  CONTOUR empty;
  EXPECT_EQ(empty.AddExtremes(0), 0);
  EXPECT_EQ(empty.NodeCount(), 0);
}

TEST(AddExtremes, FlagsTheInsertedExtremeAndRecomputesConnections) {
  // The half circle's top is inserted as a break, the curve's end is not.
  CONTOUR work;
  BREAK_ITERATOR sink(&work);
  MAKE_EXTREMES_ITERATOR extremes(&sink);
  CONTOUR outline;
  BuildOutline(outline, "M 0,0; C 100,0 0,55 100,55");
  outline.Iterate(extremes, 0, 0);
  ASSERT_EQ(sink.breaks.Count(), 1);
  EXPECT_EQ(sink.breaks.data()[0], 1);

  // The inserted node joins two curves along one tangent: smooth (horizontal).
  EXPECT_EQ(outline.AddExtremes(0), 1);
  EXPECT_EQ(outline.GetNode(1)->header & nCONNECTION_MASK, nFIXED);
  // Connection flags of a straight outline are recomputed too (a corner is sharp).
  CONTOUR square;
  BuildOutline(square, "M 0,0; Ls 100,0; L 100,100; L 0,100");
  EXPECT_EQ(square.AddExtremes(0), 0);
  EXPECT_EQ(square.GetNode(1)->header & nCONNECTION_MASK, 0);
}

TEST(AddExtremes, KeepsAGlyphsLinksOnTheirNodes) {
  GLYPH g;
  BuildOutline(g, "M 0,0; C 100,0 0,55 100,55; L 80,-50; L 20,-50");
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  // Links come back on the nodes at their coordinates, here unique ones.
  const HLINK link(2, 3);  // from (80,-50) to (20,-50)
  g.hints->vlinks->Append(&link, 1);
  g.ttData = std::make_unique<TTGLYPHDATA>();

  EXPECT_EQ(g.AddExtremes(0), 1);
  EXPECT_EQ(Describe(g),
            "move 0,0 | curve 50,41 (0,27 25,41) | curve 100,0 (75,41 100,27) | line 80,-50 | line 20,-50");
  ASSERT_TRUE(g.hints->vlinks);
  ASSERT_EQ(g.hints->vlinks->Count(), 1);
  EXPECT_EQ(g.hints->vlinks->data()[0], HLINK(3, 4));
  EXPECT_FALSE(g.ttData);
}

// Two masters of one curve that bulges to the right: master 1 is master 0
// moved by (1000, 0) with its second handle pulled in, so that its extreme
// lies at another parameter than master 0's (0.39 against 0.5).
void TwoMasterBulge(CONTOUR& c) {
  using fixtures::AddNode;
  AddNode(c, nMOVE, [](int, int m) { return SPOINT::Wrap(1000 * m, 0); });
  AddNode(c, nCURVE, [](int k, int m) {
    const int x[3] = {0, 300, 300}, y[3] = {300, 0, 300}, pull[3] = {0, 0, -200};
    return SPOINT::Wrap(1000 * m + x[k] + m * pull[k], y[k]);
  });
  AddNode(c, nLINE, [](int, int m) { return SPOINT::Wrap(1000 * m - 100, 150); });
}

TEST(AddExtremes, SeveralMastersAreCutWhereTheChosenMasterHasItsExtremes) {
  const struct {
    int32_t m;
    SPOINT otherCut;  // the other master's point at the chosen master's extreme
  } cases[] = {
      {0, SPOINT(1150, 150)},  // master 1 at t = 0.5
      {1, SPOINT(215, 102)},   // master 0 at t = 0.392
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    CONTOUR outline(2);
    TwoMasterBulge(outline);
    // The chosen master on its own, through the one-master rebuild.
    CONTOUR alone(outline, c.m, nullptr);
    ASSERT_EQ(alone.AddExtremes(0), 1);

    ASSERT_EQ(outline.AddExtremes(c.m), 1);
    EXPECT_EQ(Describe(outline, c.m), Describe(alone, 0));
    // The other master keeps its own curve, cut at the same parameter; the
    // nodes around the curve stay where they were.
    const int other = 1 - c.m;
    ASSERT_EQ(outline.NodeCount(), 4);
    EXPECT_EQ(outline.GetNode(1)->Point(0, other, 2), c.otherCut);
    EXPECT_EQ(outline.GetNode(0)->Point(0, other, 2), SPOINT::Wrap(1000 * other, 0));
    EXPECT_EQ(outline.GetNode(2)->Point(0, other, 2), SPOINT::Wrap(1000 * other, 300));
    EXPECT_EQ(outline.GetNode(3)->Point(0, other, 2), SPOINT::Wrap(1000 * other - 100, 150));
  }
}

TEST(AddExtremes, AGlyphThatGainsNothingKeepsWhatNamesItsNodes) {
  const char* outlines[] = {kSquare, "M 0,0; C 100,100 0,55 45,100", "M 0,0; O 50,100; L 100,0"};
  for (int masters : {1, 2}) {
    for (const char* text : outlines) {
      SCOPED_TRACE(std::string(text) + ", masters " + std::to_string(masters));
      GLYPH g(masters);
      BuildOutline(g, text);
      g.ttData = std::make_unique<TTGLYPHDATA>();
      g.hintingProgram = {1, 2};
      g.hints = std::make_unique<HINTSET>(masters);
      g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
      const HLINK link(0, 1);
      g.hints->hlinks->Append(&link, 1);
      const std::string before = fixtures::DescribeAll(g);

      EXPECT_EQ(g.AddExtremes(0), 0);
      EXPECT_EQ(fixtures::DescribeAll(g), before);
      EXPECT_TRUE(g.ttData);
      EXPECT_EQ(g.hintingProgram.size(), 2u);
      ASSERT_TRUE(g.hints->hlinks);
      EXPECT_EQ(g.hints->hlinks->data()[0], link);
    }
  }
}

// ---------------------------------------------------------------------------
// Cutting with a line

struct CutResult {
  std::string outline;
  std::vector<int32_t> breaks;
};

CutResult CutThrough(const char* text, const VECTOR& line) {
  CONTOUR source;
  BuildOutline(source, text);
  CONTOUR work;
  BREAK_ITERATOR sink(&work);
  INTERSECT_ITERATOR cut(line, &sink);
  source.Iterate(cut, 0, 0);
  CutResult result{Describe(work), {}};
  for (int32_t k = 0; k < sink.breaks.Count(); ++k) {
    EXPECT_TRUE(sink.IsBreakIntact(k)) << k;
    result.breaks.push_back(sink.breaks.data()[k]);
  }
  return result;
}

TEST(IntersectIterator, RecordsEachCrossingOnceAtItsNode) {
  struct Case {
    const char* name;
    const char* outline;
    VECTOR line;
    const char* after;
    std::vector<int32_t> breaks;
  };
  const Case cases[] = {
      {"square across the middle", kSquare, Line(-10, 50, 110, 50),
       "move 0,0 | line 100,0 | line 100,50 | line 100,100 | line 0,100 | line 0,50", {2, 5}},
      // Both segments at a corner report it; the second finds the point already there.
      {"through one corner", kSquare, Line(50, 150, 150, 50), "move 0,0 | line 100,0 | line 100,100 | line 0,100",
       {2}},
      // The first segment reports the start point, and so does the closing
      // segment, whose line back to the start the sink then drops.
      {"through the start point", kSquare, Line(-50, 50, 50, -50),
       "move 0,0 | line 100,0 | line 100,100 | line 0,100", {0}},
      {"through opposite corners", kSquare, Line(-10, -10, 110, 110),
       "move 0,0 | line 100,0 | line 100,100 | line 0,100", {0, 2}},
      {"ending inside", kSquare, Line(50, 50, 150, 50),
       "move 0,0 | line 100,0 | line 100,50 | line 100,100 | line 0,100", {2}},
      {"missing", kSquare, Line(200, 0, 200, 100), "move 0,0 | line 100,0 | line 100,100 | line 0,100", {}},
      {"along an edge", kSquare, Line(-10, 0, 110, 0), "move 0,0 | line 100,0 | line 100,100 | line 0,100", {1, 0}},
      {"cubic twice", "M 0,0; C 100,0 0,55 100,55", Line(-10, 20, 110, 20),
       "move 0,0 | curve 5,20 (0,8 2,14) | curve 95,20 (22,48 78,48) | curve 100,0 (98,14 100,8)", {1, 2}},
      // Crossings at the pieces' starts mark the nodes already there; a part
      // of no length would stand as nodes on one point.
      {"quadratic runs through their on-curve points", kRoundedSquare, Line(0, -150, 0, 150),
       "move 0,-100 | off 100,-100 | line 100,0 | off 100,100 | line 0,100 | off -100,100 | line -100,0 | "
       "off -100,-100",
       {0, 4}},
      {"quadratic piece twice", "M 0,0; O 50,100; L 100,0", Line(-10, 25, 110, 25),
       "move 0,0 | off 7,14 | line 14,25 | off 50,75 | line 85,25 | off 92,14 | line 100,0", {2, 4}},
  };
  for (const Case& c : cases) {
    const CutResult r = CutThrough(c.outline, c.line);
    EXPECT_EQ(r.outline, c.after) << c.name;
    EXPECT_EQ(r.breaks, c.breaks) << c.name;
  }
}

TEST(CutWithLine, AddsNodesOnlyWithTheFlagClear) {
  GLYPH g;
  BuildOutline(g, kSquare);
  EXPECT_EQ(g.CutWithLine(-10, 50, 110, 50, 0, 0), 1);
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,0 | line 100,50 | line 100,100 | line 0,100 | line 0,50");

  // A cut that meets the outline once adds one node and does not split.
  GLYPH once;
  BuildOutline(once, kSquare);
  EXPECT_EQ(once.CutWithLine(50, 50, 150, 50, 0, 1), 1);
  EXPECT_EQ(Describe(once), "move 0,0 | line 100,0 | line 100,50 | line 100,100 | line 0,100");

  GLYPH empty;
  EXPECT_EQ(empty.CutWithLine(-10, 0, 10, 0, 0, 1), 0);
  EXPECT_EQ(empty.NodeCount(), 0);
}

TEST(CutWithLine, SplitsAContourCrossedTwice) {
  struct Case {
    const char* name;
    VECTOR line;
    const char* after;
  };
  const Case cases[] = {
      {"two rectangles", Line(-10, 50, 110, 50),
       "move 100,50 | line 100,100 | line 0,100 | line 0,50 | move 0,50 | line 0,0 | line 100,0 | line 100,50"},
      // The cut passes through nodes, each reported by two segments.
      {"two triangles through the start", Line(-10, -10, 110, 110),
       "move 0,0 | line 100,0 | line 100,100 | move 100,100 | line 0,100 | line 0,0"},
      {"two triangles through the other corners", Line(110, -10, -10, 110),
       "move 100,0 | line 100,100 | line 0,100 | move 0,100 | line 0,0 | line 100,0"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    BuildOutline(g, kSquare);
    // Through the corners no node is added, but the split still changes the outline.
    EXPECT_EQ(g.CutWithLine(c.line.p0.x, c.line.p0.y, c.line.p1.x, c.line.p1.y, 0, 1), 1) << c.name;
    EXPECT_EQ(Describe(g), c.after) << c.name;
    EXPECT_EQ(Total(ContourAreas::Of(g)), 20000) << c.name;  // nothing lost, nothing doubled
  }
}

TEST(CutWithLine, SplitsCurvedContoursIntoTheirSides) {
  struct Case {
    const char* name;
    const char* outline;
    int32_t y;
  };
  const Case cases[] = {
      {"cubic cap", "M 0,0; C 100,0 0,55 100,55", 20},
      {"quadratic cap", "M 0,0; O 50,100; L 100,0", 25},
      {"circle of cubics",
       "M 0,-100; C 100,0 55,-100 100,-55; C 0,100 100,55 55,100; C -100,0 -55,100 -100,55; "
       "C 0,-100 -100,-55 -55,-100",
       30},
  };
  for (const Case& c : cases) {
    GLYPH g;
    BuildOutline(g, c.outline);
    EXPECT_EQ(g.CutWithLine(-200, c.y, 200, c.y, 0, 1), 1) << c.name;
    ASSERT_EQ(ContourCount(g), 2) << c.name << ": " << Describe(g);
    // Every on-curve node of a side lies on its side of the line (crossings
    // within a unit of it).
    for (int32_t first = 0; first < g.NodeCount(); first = g.ContourEnd(first) + 1) {
      int above = 0, below = 0;
      for (int32_t k = first; k <= g.ContourEnd(first); ++k) {
        const NODE* node = g.GetNode(k);
        if (node->Kind() == nOFF) continue;
        const int y = node->Point(0, 0, 1).y;
        above += y > c.y + 1;
        below += y < c.y - 1;
      }
      EXPECT_TRUE(above == 0 || below == 0) << c.name << ": " << Describe(g);
    }
  }
}

TEST(CutWithLine, LeavesACutAlongAnEdgeUnsplit) {
  // Both breaks end one straight segment that lies on the line: a split would
  // only peel off a two-node contour without area.
  for (const VECTOR& line : {Line(-10, 0, 110, 0), Line(0, -10, 0, 110)}) {
    GLYPH g;
    BuildOutline(g, kSquare);
    EXPECT_EQ(g.CutWithLine(line.p0.x, line.p0.y, line.p1.x, line.p1.y, 0, 1), 0);
    EXPECT_EQ(Describe(g), "move 0,0 | line 100,0 | line 100,100 | line 0,100");
  }
  // Along a curve's chord, the curve and the chord still make a side.
  GLYPH cap;
  BuildOutline(cap, "M 0,0; C 100,0 0,55 100,55; L 100,-50; L 0,-50");
  EXPECT_EQ(cap.CutWithLine(-10, 0, 110, 0, 0, 1), 1);
  EXPECT_EQ(ContourCount(cap), 2) << Describe(cap);
}

TEST(CutWithLine, JoinsARingIntoOneContour) {
  GLYPH g;
  BuildOutline(g, kRing);
  const double area = Total(ContourAreas::Of(g));
  EXPECT_EQ(g.CutWithLine(50, 50, 150, 50, 0, 1), 1);
  EXPECT_EQ(ContourCount(g), 1) << Describe(g);
  EXPECT_EQ(Describe(g),
            "move 75,50 | line 75,25 | line 25,25 | line 25,75 | line 75,75 | line 75,50 | line 100,50 | "
            "line 100,100 | line 0,100 | line 0,0 | line 100,0 | line 100,50");
  EXPECT_EQ(Total(ContourAreas::Of(g)), area);  // the slit adds no area

  // Through a corner of each contour: no node is added at the cuts, but the
  // join still changes the outline.
  GLYPH corners;
  BuildOutline(corners, kRing);
  EXPECT_EQ(corners.CutWithLine(50, 50, 150, 150, 0, 1), 1);
  EXPECT_EQ(ContourCount(corners), 1) << Describe(corners);
  EXPECT_EQ(Total(ContourAreas::Of(corners)), area);
}

TEST(CutWithLine, CountsACutThroughANodeOnce) {
  // Through one corner: one break, so nothing is split or joined.
  for (const VECTOR& line : {Line(50, 150, 150, 50), Line(-50, 50, 50, -50)}) {
    GLYPH g;
    BuildOutline(g, kSquare);
    EXPECT_EQ(g.CutWithLine(line.p0.x, line.p0.y, line.p1.x, line.p1.y, 0, 1), 0);
    EXPECT_EQ(Describe(g), "move 0,0 | line 100,0 | line 100,100 | line 0,100");
  }
}

TEST(CutWithLine, KeepsAGlyphsLinksAndDropsWhatNamesOldNodes) {
  GLYPH g;
  BuildOutline(g, "M 0,0; L 100,0; L 100,100; L 0,90");
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(2, 3);  // from (100,100) to (0,90)
  g.hints->hlinks->Append(&link, 1);
  g.ttData = std::make_unique<TTGLYPHDATA>();

  g.CutWithLine(-10, 50, 110, 50, 0, 0);
  ASSERT_TRUE(g.hints->hlinks);
  ASSERT_EQ(g.hints->hlinks->Count(), 1);
  EXPECT_EQ(g.hints->hlinks->data()[0], HLINK(3, 4));
  EXPECT_FALSE(g.ttData);
}

// A circle of radius r around the origin in four cubics; clockwise when asked.
std::string Circle(int r, bool clockwise) {
  const int k = r * 55 / 100;
  auto p = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  if (!clockwise)
    return "M " + p(0, -r) + "; C " + p(r, 0) + " " + p(k, -r) + " " + p(r, -k) + "; C " + p(0, r) + " " + p(r, k) +
           " " + p(k, r) + "; C " + p(-r, 0) + " " + p(-k, r) + " " + p(-r, k) + "; C " + p(0, -r) + " " +
           p(-r, -k) + " " + p(-k, -r);
  return "M " + p(0, -r) + "; C " + p(-r, 0) + " " + p(-k, -r) + " " + p(-r, -k) + "; C " + p(0, r) + " " +
         p(-r, k) + " " + p(-k, r) + "; C " + p(r, 0) + " " + p(k, r) + " " + p(r, k) + "; C " + p(0, -r) + " " +
         p(r, -k) + " " + p(k, -r);
}

// Cuts across convex shapes at many angles and offsets: every cut that passes
// through the inside splits the shape into two sides that keep its area, and
// no side comes out without area.
TEST(CutWithLine, SweepOfCutsKeepsTheArea) {
  const std::string shapes[] = {
      Circle(100, false),
      kRoundedSquare,
      "M -100,-100; L 100,-100; L 100,100; L -100,100",
  };
  for (const std::string& shape : shapes) {
    for (int degrees = 0; degrees < 180; degrees += 7) {
      for (int offset : {-90, -45, -3, 0, 17, 60}) {
        const double a = degrees * 3.14159265358979 / 180;
        const double dx = std::cos(a), dy = std::sin(a);
        const double cx = -dy * offset, cy = dx * offset;
        GLYPH g;
        BuildOutline(g, shape);
        const double before = Total(ContourAreas::Of(g));
        const int result =
            g.CutWithLine(RoundHalfDown(cx - 400 * dx), RoundHalfDown(cy - 400 * dy),
                          RoundHalfDown(cx + 400 * dx), RoundHalfDown(cy + 400 * dy), 0, 1);
        const std::vector<double> areas = ContourAreas::Of(g);
        const std::string where = shape.substr(0, 12) + " at " + std::to_string(degrees) + " degrees, offset " +
                                  std::to_string(offset) + ": " + Describe(g);
        ASSERT_EQ(areas.size(), 2u) << where;
        EXPECT_EQ(result, 1) << where;
        // Crossings are rounded to whole units and sub-curves to integer controls.
        EXPECT_NEAR(Total(areas), before, 0.004 * before) << where;
        for (double side : areas) EXPECT_GT(side, 0) << where;
      }
    }
  }
}

// Segments from the middle of a ring outwards cross the hole and the outer
// contour once each: they join them into one contour of the ring's area.
TEST(CutWithLine, SweepOfCutsJoinsARing) {
  const std::string ring = Circle(100, false) + "; " + Circle(50, true);
  for (int degrees = 0; degrees < 360; degrees += 11) {
    const double a = degrees * 3.14159265358979 / 180;
    GLYPH g;
    BuildOutline(g, ring);
    const double before = Total(ContourAreas::Of(g));
    const int result = g.CutWithLine(0, 0, RoundHalfDown(300 * std::cos(a)),
                                     RoundHalfDown(300 * std::sin(a)), 0, 1);
    const std::vector<double> areas = ContourAreas::Of(g);
    ASSERT_EQ(areas.size(), 1u) << degrees << " degrees: " << Describe(g);
    EXPECT_EQ(result, 1) << degrees << " degrees";
    EXPECT_NEAR(areas[0], before, 0.004 * before) << degrees << " degrees: " << Describe(g);
  }
}

}  // namespace
