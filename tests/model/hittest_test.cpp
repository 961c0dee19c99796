// Selection, hit tests, bounds and snapping of glyph outlines.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "model/components.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;

// Bits for GEOMCONTEXT::flags. With kShowNodes clear, node points cannot be hit. kShowHandles adds
// curve handles and the straight control legs of quadratic runs. kShowAnchors gates both anchors
// and carets.
constexpr uint32_t kShowNodes = 0x1;
constexpr uint32_t kShowHandles = 0x2;
constexpr uint32_t kShowAnchors = 0x800000;
// Each component of a unit normal at 45 degrees has this size; the quadratic cases use it, since
// their tangent at t = 0.5 runs diagonally.
constexpr double kHalfRoot2 = 0.70710678118654752;

// Takes int so that cases can use plain literals. The casts are needed because brace
// initialization rejects narrowing from int, so arguments have to lie within -32768..32767 to keep
// their value.
SRECT Box(int x0, int y0, int x1, int y1) {
  return SRECT{int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)};
}
// Used as an expected value with ==, so a result has to hold the same four fields that MakeEmpty
// writes, not merely be empty.
SRECT EmptyBox() {
  return SRECT().MakeEmpty();
}

// A closed polygon: a move to the first point, lines to the others.
void AddPolygon(CONTOUR& c, std::initializer_list<std::pair<int, int>> points) {
  // The first point has to become a move, because a move is what starts a new contour when several
  // polygons go into one outline.
  bool first = true;
  for (auto [x, y] : points) {
    // No node is added for the closing edge. The move stands for it, so a hit on the last edge
    // reports the index of the move.
    AddNode(c, first ? nMOVE : nLINE, {{x, y}});
    first = false;
  }
}

// Edges are named by the node they end at: 1 is the bottom (y = 0), 2 the right side (x = 100), 3
// the top, and 0 the left side, which closes the contour.
void AddSquare(CONTOUR& c) {
  AddPolygon(c, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
}

// Six nodes along the x axis, ten units apart, in one contour.
void AddRow(CONTOUR& c) {
  AddPolygon(c, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
}

// Adds to the current selection and clears nothing, so later calls accumulate. The indices must
// exist, since the node pointer is used unchecked.
void Select(CONTOUR& c, std::initializer_list<int> nodes) {
  for (int i : nodes)
    c.GetNode(i)->header |= nSELECTED;
}

// Indices come out in ascending order, so expected lists must be written that way, whatever order
// the nodes were selected in.
std::vector<int> SelectedNodes(const CONTOUR& c) {
  std::vector<int> out;
  for (int i = 0; i < c.NodeCount(); ++i)
    if (c.GetNode(i)->IsSelected()) out.push_back(i);
  return out;
}

// What HitSegment reports. Part 0 is the node's own point or the segment ending at it, 1 and 2 are
// the handles of a cubic, and 3 is a straight control leg. The tests expect t = 1 both for a hit
// on a point and for a miss.
struct Hit {
  int32_t node;
  int32_t part;
  double t;
};

// Runs HitSegment and gathers its return value and two output arguments. The argument d is the hit
// distance, and skip names a node whose points are ignored, with -1 for none.
Hit HitAt(const CONTOUR& c, const GEOMCONTEXT& g, int x, int y, int flags, int skip = -1,
          int16_t d = 2) {
  // The -7 values cannot pass for results, so a path through HitSegment that fails to write part
  // or t makes the comparison fail. Misses are checked this way too, expecting part 0 and t = 1.
  Hit h{0, -7, -7};
  h.node = c.HitSegment(g, d, SPOINT::Wrap(x, y), flags, &h.part, &h.t, skip);
  return h;
}

// Gives x and y the same weight for each of two masters. With 0.25 and 0.75, coordinates 10 and
// 110 blend to 2.5 + 82.5 = 85.
WEIGHTVECTOR Weights(double w0, double w1) {
  WEIGHTVECTOR w(2);
  w.x[0] = w.y[0] = w0;
  w.x[1] = w.y[1] = w1;
  return w;
}

// ---------------------------------------------------------------------------
// Contours and their selection

TEST(ContourSelectionTest, WholeContoursSelectedToggledAndCleared) {
  GLYPH g;
  AddSquare(g);                                    // nodes 0..3
  AddPolygon(g, {{200, 0}, {300, 0}, {250, 80}});  // nodes 4..6
  // The first contour is selected in full and the second only at node 4, so the checks below tell
  // a whole contour from a partial one. Index 7 is past the end and counts as not selected.
  Select(g, {0, 1, 2, 3, 4});
  EXPECT_EQ(g.IsContourSelected(2), 1);
  EXPECT_EQ(g.IsContourSelected(5), 0);
  EXPECT_EQ(g.IsContourSelected(7), 0);

  GEOMCONTEXT ctx;
  ctx.AddPoint(SPOINT(-500, -500));  // stale box content goes first
  // Any node index of the contour will do as the argument. Each node is inverted on its own: node
  // 4 loses its selection while 5 and 6 gain it. The box then covers the whole contour and nothing
  // of the stale point.
  g.ToggleContourSelection(ctx, 5);
  EXPECT_EQ(SelectedNodes(g), (std::vector<int>{0, 1, 2, 3, 5, 6}));
  EXPECT_EQ(ctx.box, Box(200, 0, 300, 80));

  // The box is started afresh by this call as well: it spans the first contour alone, not the
  // union with the second one from the call before.
  g.UnselectContour(ctx, 1);
  EXPECT_EQ(SelectedNodes(g), (std::vector<int>{5, 6}));
  EXPECT_EQ(ctx.box, Box(0, 0, 100, 100));

  g.ToggleContourSelection(ctx, 99);  // no such node: the box is emptied and nothing changes
  EXPECT_TRUE(ctx.box.IsEmpty());
  EXPECT_EQ(SelectedNodes(g), (std::vector<int>{5, 6}));

  // Nodes 3 and 4 are neighbours by index, yet 4 is a move and so begins another contour.
  EXPECT_EQ(g.InDifferentContours(1, 3), 0);
  EXPECT_EQ(g.InDifferentContours(3, 4), 1);
}

// move 0, off 1, off 2, line 3, off 4 | move 5, off 6, off 7, curve 8, off 9
void AddQuadraticRuns(CONTOUR& c) {
  AddNode(c, nMOVE, {{0, 0}});
  AddNode(c, nOFF, {{50, 100}});
  AddNode(c, nOFF, {{150, 100}});
  AddNode(c, nLINE, {{200, 0}});
  // An off point that is the last node of its contour: its piece has no node after it to end at
  // and goes back to the contour's move at (0, 0).
  AddNode(c, nOFF, {{201, 51}});
  AddNode(c, nMOVE, {{300, 0}});
  // This point and the next add up to (603, -1), which puts their midpoint at (301.5, -0.5). Both
  // coordinates are halves, one positive and one negative, so the rounding direction shows on
  // either side of zero.
  AddNode(c, nOFF, {{301, 1}});
  AddNode(c, nOFF, {{302, -2}});
  AddNode(c, nCURVE, {{350, 0}, {320, 10}, {340, 10}});
  AddNode(c, nOFF, {{400, 4}});
}

TEST(ContourSelectionTest, OffCurveRuns) {
  CONTOUR c;
  AddQuadraticRuns(c);
  struct Case {
    int i;
    int prevOnCurve;
    int runEnd;
  };
  // On-curve nodes answer with their own index to both questions. An off point looks back to the
  // nearest on-curve node and forward to the last off point of its run, so node 4 stops at itself
  // and does not cross into the move at 5. Outside 0..9, PrevOnCurveNode gives 0 and OffRunEnd
  // gives the index back unchanged.
  for (const Case& k :
       {Case{0, 0, 0}, Case{1, 0, 2}, Case{2, 0, 2}, Case{3, 3, 3}, Case{4, 3, 4}, Case{6, 5, 7},
        Case{7, 5, 7}, Case{9, 8, 9}, Case{-1, 0, -1}, Case{10, 0, 10}}) {
    EXPECT_EQ(c.PrevOnCurveNode(k.i), k.prevOnCurve) << "node " << k.i;
    EXPECT_EQ(c.OffRunEnd(k.i), k.runEnd) << "node " << k.i;
  }
}

TEST(ContourSegmentTest, QuadraticPieces) {
  CONTOUR c;
  AddQuadraticRuns(c);
  // Here i is the node asked about, m the master, and found the expected return value. The three
  // points matter just where a piece is found.
  struct Case {
    const char* name;
    int i;
    int m;
    int found;
    IPOINT start, control, end;
  };
  // A piece belongs to its off point, the control. Between two off points the missing on-curve
  // point is their midpoint: nodes 1 and 2 at (50, 100) and (150, 100) meet at (100, 100), which
  // ends the first piece and starts the second. For nodes 6 and 7 the midpoint (301.5, -0.5)
  // becomes (301, -1).
  const Case cases[] = {
      {"the first node has no piece", 0, 0, 0, {}, {}, {}},
      {"after a move, before an off point", 1, 0, 1, {0, 0}, {50, 100}, {100, 100}},
      {"after an off point, before a line", 2, 0, 1, {100, 100}, {150, 100}, {200, 0}},
      {"an on-curve node", 3, 0, 0, {}, {}, {}},
      {"last of its contour: ends at the contour's move", 4, 0, 1, {200, 0}, {201, 51}, {0, 0}},
      {"midpoints round halves down", 6, 0, 1, {300, 0}, {301, 1}, {301, -1}},
      {"a cubic after it", 7, 0, 0, {}, {}, {}},
      {"last of the outline: ends at the contour's move", 9, 0, 1, {350, 0}, {400, 4}, {300, 0}},
      {"a master the outline lacks", 1, 1, 0, {}, {}, {}},
      {"past the end", 10, 0, 0, {}, {}, {}},
  };
  for (const Case& k : cases) {
    // The values -9 match no expected point, so an output the call leaves unwritten is noticed
    // when a piece is found.
    IPOINT out[3] = {{-9, -9}, {-9, -9}, {-9, -9}};
    EXPECT_EQ(c.GetQuadraticPiece(out, k.i, k.m), k.found) << k.name;
    if (!k.found) continue;
    EXPECT_EQ(out[0], k.start) << k.name;
    EXPECT_EQ(out[1], k.control) << k.name;
    EXPECT_EQ(out[2], k.end) << k.name;
  }
}

// move 0 (0,0), curve 1 to (100,0) with handles (0,100) and (100,100),
// curve 2 to (200,0) with handles (100,-100) and (200,-100)
void AddWave(CONTOUR& c) {
  AddNode(c, nMOVE, {{0, 0}});
  // The list gives the end point first and then the handles: index 0 is (100, 0), index 1 the
  // handle beside the previous node, index 2 the handle beside this one. Hit parts and the
  // argument j of GetSegment use the same numbering.
  AddNode(c, nCURVE, {{100, 0}, {0, 100}, {100, 100}});
  AddNode(c, nCURVE, {{200, 0}, {100, -100}, {200, -100}});
}

TEST(ContourSegmentTest, PointsOnLinesCurvesAndPieces) {
  CONTOUR square, wave, quad;
  AddSquare(square);
  AddWave(wave);
  AddQuadraticRuns(quad);
  GEOMCONTEXT ctx;
  struct Case {
    const char* name;
    const CONTOUR* c;
    int i, j;
    double t;
    IPOINT point;
    DPOINT normal;
  };
  // The expected normal is the unit tangent (x, y) turned to (y, -x). The closing edge runs down
  // from (0, 100), tangent (0, -1), so its normal is (-1, 0). The cubic at t = 0.5 has y = (3 *
  // 100 + 3 * 100) / 8 = 75. Where a single point is returned and not a place on a segment, the
  // normal is zero.
  const Case cases[] = {
      {"line", &square, 1, 0, 0.25, {25, 0}, {0, -1}},
      {"line, halves round down", &square, 1, 0, 0.125, {12, 0}, {0, -1}},
      {"a move closes its contour", &square, 0, 0, 0.25, {0, 75}, {-1, 0}},
      {"cubic", &wave, 1, 0, 0.5, {50, 75}, {0, -1}},
      {"j = 3 is the straight line under a cubic", &wave, 1, 3, 0.5, {50, 0}, {0, -1}},
      {"t = 1 gives the node's point j", &wave, 1, 1, 1.0, {0, 100}, {0, 0}},
      {"t = 1 with j = 3 is still the line", &wave, 2, 3, 1.0, {200, 0}, {0, -1}},
      {"quadratic piece", &quad, 1, 0, 0.5, {50, 75}, {kHalfRoot2, -kHalfRoot2}},
      {"second quadratic piece", &quad, 2, 0, 0.5, {150, 75}, {-kHalfRoot2, -kHalfRoot2}},
      {"off point without a piece", &quad, 7, 0, 0.5, {302, -2}, {0, 0}},
      {"not a node", &square, 9, 0, 0.5, {0, 0}, {0, 0}},
  };
  for (const Case& k : cases) {
    // Preset to a value that is no unit normal, so the cases expecting a zero normal prove that
    // GetSegment writes one.
    DPOINT normal{-9, -9};
    EXPECT_EQ(k.c->GetSegment(ctx, k.i, k.j, k.t, &normal), k.point) << k.name;
    EXPECT_NEAR(normal.x, k.normal.x, 1e-12) << k.name;
    EXPECT_NEAR(normal.y, k.normal.y, 1e-12) << k.name;
  }
  EXPECT_EQ(square.GetSegment(ctx, 1, 0, 0.5), (IPOINT{50, 0}));  // the normal is optional

  // In font units for the window's blend, whatever its view.
  CONTOUR two(2);
  AddNode(two, nMOVE, {{0, 0}});
  // The callback gets the point index and the master, so the line ends at x = 100 in master 0 and
  // x = 200 in master 1.
  AddNode(two, nLINE, [](int, int m) { return SPOINT::Wrap(100 + 100 * m, 0); });
  const WEIGHTVECTOR half = Weights(0.5, 0.5);
  VIEWTRANSFORM view;
  // Were this scale applied, the x below would be 225. The blended end is 150, and half of that
  // gives the expected 75 in font units.
  view.xScale = 3;
  ctx.view = &view;
  // Master -1 selects the blend by ctx.weights in place of one stored master.
  ctx.master = -1;
  ctx.weights = &half;
  EXPECT_EQ(two.GetSegment(ctx, 1, 0, 0.5), (IPOINT{75, 0}));
  // A blend without weights has no position to give, so even the end point at t = 1 comes out as
  // (0, 0).
  ctx.weights = nullptr;
  EXPECT_EQ(two.GetSegment(ctx, 1, 0, 1.0), (IPOINT{0, 0}));
}

// ---------------------------------------------------------------------------
// HitSegment

TEST(HitSegmentTest, NodesSegmentsSkipAndTheLastNodeFlag) {
  // Nodes 1 and 3 both lie under (51, 1); the segment ending at node 2 does too.
  CONTOUR c;
  // From (51, 1), node 3 is at distance 0 and node 1 at (50, 0) is one unit off on each axis. The
  // segment ending at node 2 runs up x = 50 from y = 0 to y = 50, so y = 1 lies on it at t = 1 /
  // 50 = 0.02.
  AddPolygon(c, {{0, 0}, {50, 0}, {50, 50}, {51, 1}, {0, 50}});
  GEOMCONTEXT ctx;
  ctx.flags = kShowNodes;
  constexpr int kNodes = CONTOUR::kHitNodes, kBoth = CONTOUR::kHitNodes | CONTOUR::kHitSegments;
  constexpr int kLast = CONTOUR::kHitLastNode;
  struct Case {
    const char* name;
    int flags;
    int skip;
    int node;
    double t;
  };
  // Without kHitLastNode the search ends at the first match, not the nearest, which is why node 1
  // beats the exact node 3. With the flag, a node hit is kept while later nodes may still replace
  // it, but segments no longer compete. Skipping node 1 lets segment 2 match before a node has
  // been found, and that ends the search.
  const Case cases[] = {
      {"first node hit wins", kBoth, -1, 1, 1.0},
      {"segments only", CONTOUR::kHitSegments, -1, 2, 0.02},
      {"a skipped node lets the segment after it win", kBoth, 1, 2, 0.02},
      {"last node flag: a later node replaces it, segments stop", kBoth | kLast, -1, 3, 1.0},
      {"last node flag with the last one skipped", kBoth | kLast, 3, 1, 1.0},
      {"last node flag: a segment before the node hit wins", kBoth | kLast, 1, 2, 0.02},
      {"last node flag, nodes only", kNodes | kLast, 1, 3, 1.0},
      {"only selected nodes, none selected", kNodes | CONTOUR::kHitSelectedOnly, -1, -1, 1.0},
  };
  for (const Case& k : cases) {
    const Hit h = HitAt(c, ctx, 51, 1, k.flags, k.skip);
    EXPECT_EQ(h.node, k.node) << k.name;
    EXPECT_EQ(h.part, 0) << k.name;
    EXPECT_NEAR(h.t, k.t, 1e-9) << k.name;
  }
  ctx.flags = 0;  // nodes hidden: their points cannot be hit
  EXPECT_EQ(HitAt(c, ctx, 51, 1, kNodes).node, -1);
  EXPECT_EQ(HitAt(c, ctx, 51, 1, kBoth, -1, -1).node, -1);  // negative distance: nothing is near
}

TEST(HitSegmentTest, OnlySelectedSegments) {
  CONTOUR c;
  AddSquare(c);
  // A segment counts as selected when the nodes at both of its ends are. Nodes 0 and 1 therefore
  // make just the bottom edge eligible.
  Select(c, {0, 1});
  GEOMCONTEXT ctx;
  const int flags = CONTOUR::kHitSegments | CONTOUR::kHitSelectedOnly;
  EXPECT_EQ(HitAt(c, ctx, 50, 1, flags).node, 1);
  EXPECT_EQ(HitAt(c, ctx, 99, 50, flags).node, -1);  // node 2 is not selected
  EXPECT_EQ(HitAt(c, ctx, 1, 50, flags).node, -1);   // the closing segment needs node 3 too
  Select(c, {3});
  // The closing edge goes from node 3 at (0, 100) to node 0 at (0, 0), so y = 50 is halfway along
  // it.
  const Hit closing = HitAt(c, ctx, 1, 50, flags);
  EXPECT_EQ(closing.node, 0);
  EXPECT_NEAR(closing.t, 0.5, 1e-9);
}

TEST(HitSegmentTest, CubicsAndTheirHandles) {
  CONTOUR c;
  AddWave(c);
  GEOMCONTEXT ctx;
  const Hit on = HitAt(c, ctx, 50, 75, CONTOUR::kHitSegments);
  EXPECT_EQ(on.node, 1);
  EXPECT_EQ(on.part, 0);
  EXPECT_NEAR(on.t, 0.5, 0.03);
  // The reported t may be slightly off and must still lead back to the same point. On this curve y
  // = 300 * t * (1 - t), so even t = 0.53 gives 74.73, which rounds to 75.
  EXPECT_EQ(c.GetSegment(ctx, on.node, on.part, on.t).y, 75);

  ctx.flags = kShowNodes;
  EXPECT_EQ(HitAt(c, ctx, 0, 100, CONTOUR::kHitNodes).node, -1);  // handles hidden
  ctx.flags = kShowNodes | kShowHandles;
  Hit h = HitAt(c, ctx, 0, 100, CONTOUR::kHitNodes);
  EXPECT_EQ(h.node, 1);
  EXPECT_EQ(h.part, 1);
  // One unit off the handle at (200, -100) on each axis, within the default distance of 2. It is
  // stored as point 2 of node 2.
  h = HitAt(c, ctx, 199, -99, CONTOUR::kHitNodes);
  EXPECT_EQ(h.node, 2);
  EXPECT_EQ(h.part, 2);
  EXPECT_EQ(h.t, 1.0);
}

TEST(HitSegmentTest, QuadraticRunsLegsAndClosing) {
  CONTOUR c;  // move (0,0), off (50,100), off (150,100), line (200,0)
  AddNode(c, nMOVE, {{0, 0}});
  AddNode(c, nOFF, {{50, 100}});
  AddNode(c, nOFF, {{150, 100}});
  AddNode(c, nLINE, {{200, 0}});
  GEOMCONTEXT ctx;
  struct Case {
    const char* name;
    uint32_t contextFlags;
    int x, y;
    int node, part;
    double t;
  };
  // A curve piece is reported under its control node with part 0, a control leg under the node it
  // leads to with part 3. The point (100, 101) is also one unit from the join of the two pieces at
  // (100, 100), yet with handles shown the leg is reported. The last leg runs from (150, 100) to
  // (200, 0), with its middle at (175, 50).
  const Case cases[] = {
      {"first piece belongs to its control node", 0, 50, 75, 1, 0, 0.5},
      {"second piece", 0, 150, 75, 2, 0, 0.5},
      {"control leg between the off points", kShowHandles, 100, 101, 2, 3, 0.5},
      {"last control leg runs to the line's node", kShowHandles, 176, 50, 3, 3, 0.5},
      {"legs are not tested with handles hidden", 0, 176, 50, -1, 0, 1.0},
      {"closing line belongs to the move", 0, 100, 1, 0, 0, 0.5},
  };
  for (const Case& k : cases) {
    ctx.flags = k.contextFlags;
    const Hit h = HitAt(c, ctx, k.x, k.y, CONTOUR::kHitSegments);
    EXPECT_EQ(h.node, k.node) << k.name;
    EXPECT_EQ(h.part, k.part) << k.name;
    EXPECT_NEAR(h.t, k.t, 0.03) << k.name;
  }

  // A run still pending at the end closes on the contour's start.
  CONTOUR open;  // move (0,0), line (100,0), off (100,100)
  AddNode(open, nMOVE, {{0, 0}});
  AddNode(open, nLINE, {{100, 0}});
  AddNode(open, nOFF, {{100, 100}});
  ctx.flags = 0;
  // The piece starts at (100, 0), is pulled by (100, 100) and ends at the move. At t = 0.5 that
  // gives x = 25 + 50 + 0 = 75 and y = 0 + 50 + 0 = 50.
  Hit h = HitAt(open, ctx, 75, 50, CONTOUR::kHitSegments);
  EXPECT_EQ(h.node, 2);
  EXPECT_EQ(h.part, 0);
  // This point lies on the straight leg from (100, 100) to (0, 0) and away from the curve, so it
  // is missed until handles are shown.
  EXPECT_EQ(HitAt(open, ctx, 50, 50, CONTOUR::kHitSegments).node, -1);
  ctx.flags = kShowHandles;
  h = HitAt(open, ctx, 50, 50, CONTOUR::kHitSegments);
  // The leg leads to the contour's start, so it is reported under the move. Passing the same node,
  // part and t to GetSegment returns the point on the leg.
  EXPECT_EQ(h.node, 0);
  EXPECT_EQ(h.part, 3);
  EXPECT_EQ(open.GetSegment(ctx, h.node, h.part, h.t), (IPOINT{50, 50}));
}

TEST(HitSegmentTest, ScreenPointsGoThroughTheView) {
  CONTOUR c;
  AddSquare(c);
  VIEWTRANSFORM view;
  view.xOffset = 10;
  view.yOffset = 300;
  view.xScale = 2;
  // A negative scale turns y over. Screen x is 10 + 2 * font x and screen y is 300 - 2 * font y,
  // so font (50, 0.5) appears at (110, 299).
  view.yScale = -2;
  GEOMCONTEXT ctx;
  ctx.view = &view;
  const Hit h = HitAt(c, ctx, 110, 299, CONTOUR::kHitSegments);  // font (50, 0.5)
  EXPECT_EQ(h.node, 1);
  EXPECT_NEAR(h.t, 0.5, 1e-9);
  // In font units this point would be next to the bottom edge. Read as a screen point it is far
  // from the square, which appears at 10..210 by 100..300.
  EXPECT_EQ(HitAt(c, ctx, 50, 1, CONTOUR::kHitSegments).node, -1);
}

// ---------------------------------------------------------------------------
// Current node and selected element

TEST(GlyphSelectionTest, CurrentNodeAndItsRedrawBox) {
  GLYPH g;
  AddRow(g);
  GEOMCONTEXT ctx;
  EXPECT_EQ(g.SetCurrentNode(ctx, 2, 0, 0), 1);
  EXPECT_EQ(g.currentNode, 2);
  EXPECT_EQ(ctx.box, Box(10, 0, 30, 0));  // the node and its two neighbours
  // Setting the same node and point again changes nothing and returns 0. A last argument of 1
  // makes the call return 1 all the same.
  EXPECT_EQ(g.SetCurrentNode(ctx, 2, 0, 0), 0);
  EXPECT_EQ(g.SetCurrentNode(ctx, 2, 0, 1), 1);

  // Empties the box so that the bounds compared further down can come only from the calls after
  // this point.
  ctx.ResetBounds();
  EXPECT_EQ(g.SetCurrentNode(ctx, 2, 3, 0), 1);  // another point of the same node
  EXPECT_EQ(g.currentPoint, 3);

  ctx.ResetBounds();
  EXPECT_EQ(g.SetCurrentNode(ctx, 99, 1, 0), 1);  // beyond the end: the last node
  EXPECT_EQ(g.currentNode, 5);
  // The node index is clamped, while the point index is stored as given, although node 5 is a line
  // with a single point.
  EXPECT_EQ(g.currentPoint, 1);
  EXPECT_EQ(ctx.box, Box(0, 0, 50, 0));  // old 1..3, new 4, 5 and (wrapping) 0

  // An index of -1 is not clamped to a node: it leaves the glyph without a current node.
  g.SetCurrentNode(ctx, -1, 0, 0);
  EXPECT_EQ(g.currentNode, -1);
  ctx.ResetBounds();
  g.SetCurrentNode(ctx, 0, 0, 0);
  EXPECT_EQ(ctx.box, Box(0, 0, 50, 0));  // the node before the first is the last
  ctx.ResetBounds();
  g.SetCurrentNode(ctx, 1, 0, 0);
  EXPECT_EQ(ctx.box, Box(0, 0, 50, 0));  // old 5, 0, 1 and new 0, 1, 2
}

TEST(GlyphSelectionTest, SelectedElementsAndTheirRedrawBoxes) {
  GLYPH g;
  AddRow(g);
  g.hints = std::make_unique<HINTSET>(1);
  // A stem at 100 that is 20 wide, so its edges lie at y = 100 and y = 120.
  const SHINT stem(100, 20);
  g.hints->hhints.Append(&stem, 1);
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].x.value = 100;
  g.otData->anchors[0].y.value = 200;
  const IRECT window{0, 0, 400, 300};
  GEOMCONTEXT ctx;

  EXPECT_EQ(g.SelectElement(ctx, 0, -1, 0, window), 0);  // nothing before, nothing after
  EXPECT_EQ(g.IsNodeSelection(), 0);

  struct Step {
    const char* name;
    int kind, index, part;
    int storedPart;
    SRECT box;
    int isNode;
  };
  // Each box is the old element's box joined with the new one's, so the order of the steps
  // matters. Node 2 at (20, 0) gives 12..28 by -8..8. The middle of segment 1, (5, 0), gives
  // -1..11 by -6..6, and the union is (-1, -8, 28, 8). The hint then joins that segment box alone,
  // the node's being gone. The anchor's label box is (95, 195, 180, 215), seen by itself in the
  // last step.
  const Step steps[] = {
      {"a node's point, 8 round it", 1, 2, 0, 0, Box(12, -8, 28, 8), 1},
      {"a segment's middle, 6 round it", 18, 1, 0, 0, Box(-1, -8, 28, 8), 1},
      {"a hint across the window; the part is dropped", 4, 0, 7, 0, Box(-1, -6, 400, 120), 0},
      {"an anchor's label", 19, 0, 5, 0, Box(0, 100, 400, 215), 0},
      {"nothing: only the old element", 0, -1, 0, 0, Box(95, 195, 180, 215), 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(g.SelectElement(ctx, s.kind, s.index, s.part, window), 1) << s.name;
    EXPECT_EQ(ctx.box, s.box) << s.name;
    EXPECT_EQ(g.selectedKind, s.kind) << s.name;
    EXPECT_EQ(g.selectedElement, s.index) << s.name;
    EXPECT_EQ(g.selectedPart, s.storedPart) << s.name;
    EXPECT_EQ(g.IsNodeSelection(), s.isNode) << s.name;
  }
  // SelectElement leaves the window rectangle it was given in the context.
  EXPECT_EQ(ctx.window, window);

  // A node kind keeps its part: the handle it names is what is redrawn.
  GLYPH wave;
  AddWave(wave);
  // Part 2 of node 1 is the handle at (100, 100), so a margin of 8 gives 92..108 on both axes.
  EXPECT_EQ(wave.SelectElement(ctx, 17, 1, 2, window), 1);
  EXPECT_EQ(ctx.box, Box(92, 92, 108, 108));
  // The call still returns 1, because the selected element changes and the old handle has to be
  // redrawn. The missing node adds nothing to the box.
  EXPECT_EQ(wave.SelectElement(ctx, 1, 7, 0, window), 1);  // no such node: nothing new
  EXPECT_EQ(ctx.box, Box(92, 92, 108, 108));
}

TEST(GlyphSelectionTest, SelectionRectCountsHandlesOfSelectedSegments) {
  GLYPH g;
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nCURVE, {{100, 0}, {0, 100}, {100, 100}});
  AddNode(g, nLINE, {{100, -50}});
  GEOMCONTEXT ctx;
  SRECT box;
  Select(g, {1});
  // With node 0 unselected, the curve ending at node 1 is not selected as a whole, so its handles
  // stay out and the box shrinks to one point.
  EXPECT_EQ(*g.GetSelectionRect(ctx, &box), Box(100, 0, 100, 0));
  Select(g, {0});
  // Now both ends are selected and the handles at y = 100 count. The top is therefore 100 and not
  // 75, the height the curve itself reaches.
  EXPECT_EQ(*g.GetSelectionRect(ctx, &box), Box(0, 0, 100, 100));
  g.UnselectAll();
  Select(g, {2});
  EXPECT_EQ(*g.GetSelectionRect(ctx, &box), Box(100, -50, 100, -50));
  EXPECT_EQ(ctx.box, box);
  g.UnselectAll();
  EXPECT_TRUE(g.GetSelectionRect(ctx, &box)->IsEmpty());
}

TEST(GlyphSelectionTest, NodesInARubberBand) {
  GLYPH g;
  AddRow(g);
  GEOMCONTEXT ctx;
  const SRECT band = Box(15, -1, 30, 1);  // nodes 2 and 3, the right edge included
  Select(g, {2, 5});
  // With 0 as the last argument the band replaces the selection: node 5 is outside and is dropped,
  // node 2 stays and node 3 is added.
  EXPECT_EQ(g.SelectNodesInRect(ctx, band, 0), 1);
  EXPECT_EQ(SelectedNodes(g), (std::vector<int>{2, 3}));
  EXPECT_EQ(ctx.box, Box(20, 0, 30, 0));

  g.UnselectAll();
  Select(g, {2, 5});
  EXPECT_EQ(g.SelectNodesInRect(ctx, band, 1), 1);  // toggling inverts only the nodes inside
  EXPECT_EQ(SelectedNodes(g), (std::vector<int>{3, 5}));

  // A band without nodes returns 0 but still replaces the selection, leaving it empty.
  EXPECT_EQ(g.SelectNodesInRect(ctx, Box(500, 500, 600, 600), 0), 0);
  EXPECT_TRUE(SelectedNodes(g).empty());
}

TEST(GlyphSelectionTest, CurrentNodeHandles) {
  GLYPH g;
  AddWave(g);
  GEOMCONTEXT ctx;
  // Asks HitCurrentNode directly with a distance of 2. Part is preset to -7, so the expected 0 on
  // a miss shows that it was written.
  auto hit = [&](int x, int y) {
    Hit h{0, -7, 0};
    h.node = g.HitCurrentNode(ctx, 2, SPOINT::Wrap(x, y), &h.part);
    return std::pair{h.node, h.part};
  };
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(hit(100, 0), (P{-1, 0}));  // no current node
  g.currentNode = 1;
  EXPECT_EQ(hit(100, 0), (P{1, 0}));
  EXPECT_EQ(hit(101, 99), (P{1, 2}));    // its incoming handle
  EXPECT_EQ(hit(100, -100), (P{2, 1}));  // the next cubic's outgoing handle
  EXPECT_EQ(hit(0, 100), (P{-1, 0}));    // the segment's other handle is not around the node
  // Point 3 turns the test from the surroundings of the node to the segment that ends there: its
  // start, its two handles and its end. The next cubic's handle at (100, -100), found a moment
  // ago, is then no longer included.
  g.currentPoint = 3;                    // the whole segment ending at node 1
  EXPECT_EQ(hit(0, 0), (P{0, 0}));
  EXPECT_EQ(hit(0, 100), (P{1, 1}));
  EXPECT_EQ(hit(100, -100), (P{-1, 0}));
  // With nodes and handles both shown, the ordinary search covers these points, so HitCurrentNode
  // steps aside even for the node itself.
  ctx.flags = kShowNodes | kShowHandles;  // every handle shown: left to HitSegment
  EXPECT_EQ(hit(100, 0), (P{-1, 0}));

  // HitSegment asks the current node first, even for points it would not test.
  ctx.flags = kShowNodes;
  g.currentPoint = 0;
  const Hit h = HitAt(g, ctx, 100, 100, CONTOUR::kHitNodes);
  EXPECT_EQ(h.node, 1);
  EXPECT_EQ(h.part, 2);
  // The skip index holds for the current node's points too, so the handle hit just before is now
  // passed over.
  EXPECT_EQ(HitAt(g, ctx, 100, 100, CONTOUR::kHitNodes, 1).node, -1);
}

// ---------------------------------------------------------------------------
// Bounds

TEST(GlyphBoundsTest, SlantAndBand) {
  GLYPH line;
  AddNode(line, nMOVE, {{0, 0}});
  AddNode(line, nLINE, {{100, 100}});
  GLYPH arch;
  AddWave(arch);
  // Without the second curve the outline has no part below y = 0, so its box is set by the one
  // arch alone.
  arch.DeleteNode(2);  // move (0,0), cubic to (100,0) peaking at y = 75
  struct Case {
    const char* name;
    const GLYPH* g;
    int m;
    double slant;
    int ymin, ymax;
    SRECT box;
  };
  // Slant moves x by slant * y: (100, 100) goes to 100 + 0.5 * 100 = 150. For a line, only end
  // points inside the band count, so the place where it crosses y = 50 adds nothing. The cubic is
  // cut at the band instead, which gives the top of 50. The band 80..200 lies wholly above its
  // peak of 75.
  const Case cases[] = {
      {"plain", &line, 0, 0, -1000000, 1000000, Box(0, 0, 100, 100)},
      {"slanted", &line, 0, 0.5, -1000000, 1000000, Box(0, 0, 150, 100)},
      {"points outside the band are left out", &line, 0, 0.5, 50, 200, Box(150, 100, 150, 100)},
      {"the cubic's exact box", &arch, 0, 0, -1000000, 1000000, Box(0, 0, 100, 75)},
      {"the cubic clipped to the band", &arch, 0, 0, -10, 50, Box(0, 0, 100, 50)},
      {"nothing in the band", &arch, 0, 0, 80, 200, EmptyBox()},
      {"a master the glyph lacks", &line, 1, 0, -1000000, 1000000, EmptyBox()},
  };
  for (const Case& k : cases) {
    // Starts with a non-empty box that matches no case, so the method has to overwrite it even
    // when the answer is empty.
    SRECT box = Box(1, 2, 3, 4);
    EXPECT_EQ(*k.g->GetBoundsInBand(k.m, &box, nullptr, k.slant, k.ymin, k.ymax), k.box) << k.name;
  }
  SRECT box;
  EXPECT_EQ(*line.GetBoundingRect(0, &box, nullptr, 0.5), Box(0, 0, 150, 100));
  EXPECT_TRUE(GLYPH().GetBoundingRect(0, &box, nullptr, 0)->IsEmpty());
}

TEST(GlyphBoundsTest, BlendAndComponents) {
  GLYPH part;
  AddSquare(part);
  GLYPHTABLE table;
  GLYPH* entry = &part;
  table.Append(&entry, 1);

  GLYPH composite;
  AddNode(composite, nMOVE, {{0, 0}});
  AddNode(composite, nLINE, {{10, 10}});
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA missing;
  missing.index = 5;  // not in the table: left out
  SEACDATA placed;
  placed.index = 0;
  // The offset for master 0, which puts the square at 200..300 by 10..110.
  placed.delta[0] = SPOINT(200, 10);
  composite.components->Append(&missing, 1);
  composite.components->Append(&placed, 1);

  SRECT box;
  // The glyph's own line covers 0..10 on both axes, and the union with the placed square gives (0,
  // 0, 300, 110). Without a table the components cannot be looked up, so the next check expects
  // the line alone.
  EXPECT_EQ(*composite.GetBoundingRect(0, &box, &table, 0), Box(0, 0, 300, 110));
  EXPECT_EQ(*composite.GetBoundingRect(0, &box, nullptr, 0), Box(0, 0, 10, 10));

  // The screen box, components placed, through the window's view.
  VIEWTRANSFORM view;
  view.xOffset = 10;
  view.yOffset = 500;
  view.xScale = 2;
  view.yScale = -2;
  GEOMCONTEXT ctx;
  ctx.view = &view;
  // Screen x runs from 10 + 2 * 0 = 10 to 10 + 2 * 300 = 610. Because yScale is negative, the
  // highest font y gives the smallest screen y: 500 - 2 * 110 = 280.
  EXPECT_EQ(*composite.GetBoundsWithComponents(ctx, &box, &table, 0, 0), Box(10, 280, 610, 500));
  EXPECT_EQ(ctx.box, box);
  EXPECT_EQ(*composite.GetBoundsWithComponents(ctx, &box, nullptr, 0, 0), Box(10, 480, 30, 500));

  // The window's blend, slanted, in font units.
  GLYPH two(2);
  AddNode(two, nMOVE, {{0, 0}});
  AddNode(two, nLINE, [](int, int m) { return SPOINT::Wrap(100 + 200 * m, 100); });
  const WEIGHTVECTOR half = Weights(0.5, 0.5);
  GEOMCONTEXT blend;
  // The view is set to show that it has no effect here: these bounds stay in font units.
  blend.view = &view;
  blend.master = -1;
  blend.weights = &half;
  // The end point is at x = 100 and x = 300 in the two masters and blends to 200. The slant adds
  // 0.5 * 100, which gives 250.
  EXPECT_EQ(*two.GetSlantedBoundsInContext(blend, &box, nullptr, 0.5), Box(0, 0, 250, 100));
  blend.master = 1;
  EXPECT_EQ(*two.GetSlantedBoundsInContext(blend, &box, nullptr, 0), Box(0, 0, 300, 100));
  blend.master = -1;
  blend.weights = nullptr;
  // Without weights the result is an empty box, whereas GetSegment answers with the point (0, 0).
  EXPECT_TRUE(two.GetSlantedBoundsInContext(blend, &box, nullptr, 0)->IsEmpty());
}

// ---------------------------------------------------------------------------
// Other hit tests

TEST(GlyphHitTest, MetricsLines) {
  GLYPH g(2);
  g.SetWidth(0, 500);
  g.SetWidth(1, 600);
  GEOMCONTEXT ctx;
  struct Case {
    const char* name;
    int master;
    int height;
    int x, y;
    int b;
    int lines;
  };
  // The expected value is a set of bits: 1 for the origin line, 2 for the advance width, 4 for the
  // baseline and 8 for the height line. A point where two lines cross gets both. The distance is
  // inclusive: 503 is 3 away from the width of 500 and counts, 504 does not.
  const Case cases[] = {
      {"origin without a height", 0, 0, 0, 0, 0, 1 | 4},
      {"origin without a height, b set: the baseline is the height line", 0, 0, 0, 0, 1, 1 | 8},
      {"origin with a height", 0, 700, 0, 0, 1, 1 | 4},
      {"advance width, within the distance", 0, 0, 503, 250, 0, 2},
      {"just beyond the distance", 0, 0, 504, 250, 0, 0},
      {"height line", 0, 700, 250, 697, 0, 8},
      {"no height line at 0 height away from the baseline", 0, 0, 250, 700, 1, 0},
      {"the window's master", 1, 0, 600, 3, 0, 2 | 4},
  };
  for (const Case& k : cases) {
    ctx.master = k.master;
    // The glyph is shared by the cases, so the height is written each time, including 0, to keep
    // one case from leaking into the next.
    g.SetHeight(k.master, int16_t(k.height));
    EXPECT_EQ(g.HitMetricsLines(ctx, 3, SPOINT::Wrap(k.x, k.y), k.b), k.lines) << k.name;
  }
}

TEST(GlyphHitTest, ComponentsPastTheTableAreSkipped) {
  GLYPH part;
  AddSquare(part);
  GLYPHTABLE table;
  GLYPH* entry = &part;
  table.Append(&entry, 1);
  GLYPH composite;
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA missing;
  missing.index = 5;
  SEACDATA placed;
  placed.index = 0;
  placed.delta[0] = SPOINT(200, 0);
  composite.components->Append(&missing, 1);
  composite.components->Append(&placed, 1);
  GEOMCONTEXT ctx;
  // The result is the position in the component list, 1 for the second entry, and not the glyph's
  // table index, which is 0. Taking off the offset of 200 puts the point at (50, 1), beside the
  // bottom edge.
  EXPECT_EQ(composite.HitComponent(ctx, 2, SPOINT(250, 1), &table), 1);
  EXPECT_EQ(composite.HitComponent(ctx, 2, SPOINT(50, 1), &table),
            -1);  // where the unplaced glyph lies
  EXPECT_EQ(composite.HitComponent(ctx, 2, SPOINT(250, 1), nullptr), -1);
  // Removes the placed component. What remains points past the table and has nothing to hit.
  composite.components->RemoveAt(1, 1, false);
  EXPECT_EQ(composite.HitComponent(ctx, 2, SPOINT(250, 1), &table), -1);
}

TEST(GlyphHitTest, AnchorsAndCaretsOnlyWhenShown) {
  GLYPH g;
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].x.value = 100;
  g.otData->anchors[0].y.value = 100;
  g.otData->carets[0].value = 300;
  GEOMCONTEXT ctx;
  EXPECT_EQ(g.HitAnchor(ctx, 10, SPOINT(100, 100)), -1);
  EXPECT_EQ(g.HitCaret(ctx, 10, SPOINT(300, 0)), -1);
  ctx.flags = kShowAnchors;
  // A distance of 10 reaches 15 for anchors, measured on each axis separately: 15 off in both x
  // and y still counts, 16 off in x alone does not.
  EXPECT_EQ(g.HitAnchor(ctx, 10, SPOINT(115, 85)), 0);  // anchors reach 3/2 of the distance
  EXPECT_EQ(g.HitAnchor(ctx, 10, SPOINT(116, 100)), -1);
  EXPECT_EQ(g.HitCaret(ctx, 5, SPOINT(305, 999)), 0);  // carets are vertical lines
  EXPECT_EQ(g.HitCaret(ctx, 5, SPOINT(306, 0)), -1);
  // With the OpenType data gone there are no anchors, and the test reports a miss even though the
  // flag is still set.
  g.otData.reset();
  EXPECT_EQ(g.HitAnchor(ctx, 10, SPOINT(100, 100)), -1);
}

TEST(GlyphHitTest, OtherShownMasters) {
  GLYPH g(2);
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(100 + 1000 * m, 0); });
  GEOMCONTEXT ctx;
  EXPECT_EQ(g.HitMaster(ctx, 2, SPOINT(1050, 1)), -1);  // master 1 not shown
  // Bit m stands for master m, so 0x2 shows master 1. There the line ends at x = 1100 and passes
  // under (1050, 1), while in master 0 it ends at 100.
  ctx.shownMasters = 0x2;
  EXPECT_EQ(g.HitMaster(ctx, 2, SPOINT(1050, 1)), 1);
  ctx.master = 1;
  EXPECT_EQ(g.HitMaster(ctx, 2, SPOINT(1050, 1)), -1);  // the window's own master does not count
  ctx.shownMasters = 0x3;
  EXPECT_EQ(g.HitMaster(ctx, 2, SPOINT(50, 1)), 0);
  GLYPH single;
  AddSquare(single);
  ctx.master = 1;
  // Bit 0 is set and the window is on master 1, yet a glyph with a single master has no other
  // master to offer, so the result is -1.
  EXPECT_EQ(single.HitMaster(ctx, 2, SPOINT(50, 1)), -1);
}

// ---------------------------------------------------------------------------
// Snapping

TEST(GlyphSnapTest, GridAndMetricsWithinTheScreenDistance) {
  GLYPH g;
  g.SetWidth(0, 500);
  VIEWTRANSFORM zoom;
  zoom.xScale = 2;
  zoom.yScale = 2;
  struct Case {
    const char* name;
    uint32_t snap;
    uint32_t contextFlags;
    VIEWTRANSFORM* view;
    int16_t d;
    SPOINT in, out;
  };
  // With a grid of 50, x = 73 is 23 from 50 and 27 from 100, and y = 12 is 12 from 0. A distance
  // of 30 takes both axes, 20 just y. At a zoom of 2 the gaps become 46 and 24 on the screen, so
  // 30 again takes only y. Each axis is decided separately.
  const Case cases[] = {
      {"both axes to the grid", GLYPH::kSnapGrid, 0x80000, nullptr, 30, SPOINT(73, 12),
       SPOINT(50, 0)},
      {"only the near axis", GLYPH::kSnapGrid, 0x80000, nullptr, 20, SPOINT(73, 12), SPOINT(73, 0)},
      {"distances are on the screen", GLYPH::kSnapGrid, 0x80000, &zoom, 30, SPOINT(73, 12),
       SPOINT(73, 0)},
      {"grid hidden", GLYPH::kSnapGrid, 0, nullptr, 30, SPOINT(73, 12), SPOINT(73, 12)},
      {"grid not asked for", GLYPH::kSnapHints, 0x80000, nullptr, 30, SPOINT(73, 12),
       SPOINT(73, 12)},
      {"advance width and baseline", GLYPH::kSnapMetrics, 0, nullptr, 5, SPOINT(497, -4),
       SPOINT(500, 0)},
      {"metrics switched off in the window", GLYPH::kSnapMetrics, 0x800, nullptr, 5,
       SPOINT(497, -4), SPOINT(497, -4)},
  };
  for (const Case& k : cases) {
    GEOMCONTEXT ctx;
    ctx.gridX = ctx.gridY = 50;
    ctx.flags = k.contextFlags;
    ctx.view = k.view;
    SPOINT p = k.in;
    // These calls return 0 whether or not the point moved, so a snap is recognized by the point
    // itself, changed in place.
    EXPECT_EQ(g.SnapPoint(ctx, k.d, k.snap, &p, nullptr, nullptr, nullptr), 0) << k.name;
    EXPECT_EQ(p, k.out) << k.name;
  }
  GEOMCONTEXT noGrid;  // grid steps of 0 snap nothing
  noGrid.flags = 0x80000;
  SPOINT p(73, 12);
  g.SnapPoint(noGrid, 30, GLYPH::kSnapGrid, &p, nullptr, nullptr, nullptr);
  EXPECT_EQ(p, SPOINT(73, 12));
}

TEST(GlyphSnapTest, OutlinesMaskAndAnchorsLaterWins) {
  GLYPH g;
  AddSquare(g);
  CONTOUR other;
  AddPolygon(other, {{0, 200}, {400, 200}});
  g.mask = std::make_unique<CONTOUR>();
  AddPolygon(*g.mask, {{0, 300}, {400, 300}});
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].x.value = 54;
  g.otData->anchors[0].y.value = 4;
  struct Case {
    const char* name;
    uint32_t snap;
    uint32_t contextFlags;
    SPOINT in, out;
  };
  // Each target needs its snap bit and, except for the own outline, a context flag that shows it.
  // With nodes shown, (98, 3) goes to the corner (100, 0) and not straight down to the edge. The
  // point (52, 3) is within 5 of both the grid crossing (50, 0) and the anchor (54, 4), and the
  // anchor decides because it is applied later.
  const Case cases[] = {
      {"own outline", GLYPH::kSnapOutline, 0, SPOINT(50, 3), SPOINT(50, 0)},
      {"own outline's node", GLYPH::kSnapOutline, kShowNodes, SPOINT(98, 3), SPOINT(100, 0)},
      {"another outline", GLYPH::kSnapTemplate, 0x2000, SPOINT(100, 203), SPOINT(100, 200)},
      {"another outline, not shown", GLYPH::kSnapTemplate, 0, SPOINT(100, 203), SPOINT(100, 203)},
      {"the mask", GLYPH::kSnapMask, 0x100000, SPOINT(100, 296), SPOINT(100, 300)},
      {"the grid, then an anchor", GLYPH::kSnapGrid | GLYPH::kSnapAnchors, 0x80000 | kShowAnchors,
       SPOINT(52, 3), SPOINT(54, 4)},
      {"anchors not shown", GLYPH::kSnapGrid | GLYPH::kSnapAnchors, 0x80000, SPOINT(52, 3),
       SPOINT(50, 0)},
  };
  for (const Case& k : cases) {
    GEOMCONTEXT ctx;
    ctx.gridX = ctx.gridY = 50;
    ctx.flags = k.contextFlags;
    SPOINT p = k.in;
    g.SnapPoint(ctx, 5, k.snap, &p, nullptr, &other, nullptr);
    EXPECT_EQ(p, k.out) << k.name;
  }
}

TEST(GlyphSnapTest, HintsLinksAndGuides) {
  GLYPH g;
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nLINE, {{100, 100}});
  g.hints = std::make_unique<HINTSET>(1);
  // The stem's edges are at y = 200 and 200 + 50 = 250, so 248 snaps to the upper one.
  const SHINT stem(200, 50);
  g.hints->hhints.Append(&stem, 1);
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 1);  // edges at the nodes' y: 0 and 100
  g.hints->hlinks->Append(&link, 1);
  GEOMCONTEXT ctx;
  ctx.flags = 0x10000;
  // Takes the point by value, so each call starts from the position written in the check. The
  // context is captured by reference, so later changes to ctx.flags take effect.
  auto snap = [&](SPOINT p, uint32_t flags, const GUIDESET* fontGuides,
                  const EXARRAY<SPOINT>* nodes) {
    g.SnapPoint(ctx, 5, flags, &p, fontGuides, nullptr, nodes);
    return p;
  };
  EXPECT_EQ(snap(SPOINT(10, 248), GLYPH::kSnapHints, nullptr, nullptr), SPOINT(10, 250));
  EXPECT_EQ(snap(SPOINT(50, 97), GLYPH::kSnapHints, nullptr, nullptr), SPOINT(50, 100));

  // Links follow the node positions given (a drag's start), not the outline.
  EXARRAY<SPOINT> nodes;
  g.CollectNodePoints(ctx, &nodes);
  // The array has a fixed-size slot for each node, so the first point of node 1 is at 1 *
  // kNodePointSlot. Moving it to y = 300 in the copy leaves the outline at 100, which lets the two
  // checks below tell the sources apart.
  nodes.data()[1 * GLYPH::kNodePointSlot].y = 300;
  EXPECT_EQ(snap(SPOINT(50, 297), GLYPH::kSnapHints, nullptr, &nodes), SPOINT(50, 300));
  EXPECT_EQ(snap(SPOINT(50, 97), GLYPH::kSnapHints, nullptr, &nodes), SPOINT(50, 97));
  ctx.flags = 0;
  EXPECT_EQ(snap(SPOINT(10, 248), GLYPH::kSnapHints, nullptr, nullptr), SPOINT(10, 248));

  // The glyph's guides and the font's.
  g.guides = std::make_unique<GUIDESET>(1);
  // A guide of width 0 is a single line. One among hguides fixes y, here at 150, and one among
  // vguides fixes x, so with both sets the point snaps on both axes.
  const SHINT across(150, 0);
  g.guides->hguides.Append(&across, 1);
  GUIDESET fontGuides(1);
  const SHINT upright(75, 0);
  fontGuides.vguides.Append(&upright, 1);
  ctx.flags = 0x40000;
  EXPECT_EQ(snap(SPOINT(73, 152), GLYPH::kSnapGuides, &fontGuides, nullptr), SPOINT(75, 150));
  // Without the font's guides just the glyph's horizontal one is left, and x keeps its 73.
  EXPECT_EQ(snap(SPOINT(73, 152), GLYPH::kSnapGuides, nullptr, nullptr), SPOINT(73, 150));
  ctx.flags = 0;
  EXPECT_EQ(snap(SPOINT(73, 152), GLYPH::kSnapGuides, &fontGuides, nullptr), SPOINT(73, 152));
}

TEST(GlyphHitTest, ExtremeAndDegenerateOutlinesStayDefined) {
  GLYPH g;
  // The outline spans the full int16 range, so a difference of two coordinates reaches 65535 and
  // no longer fits in 16 bits. Most calls in this test have no expected value: they are run to
  // exercise the arithmetic at its limits.
  AddNode(g, nMOVE, {{-32768, -32768}});
  AddNode(g, nCURVE, {{32767, 32767}, {32767, -32768}, {-32768, 32767}});
  AddNode(g, nOFF, {{32767, -32768}});
  AddNode(g, nOFF, {{-32768, 32767}});
  AddNode(g, nLINE, {{32767, 32767}});
  AddPolygon(g, {{5, 5}, {5, 5}, {5, 5}});  // a contour collapsed to one point
  AddNode(g, nCURVE, {{5, 5}, {5, 5}, {5, 5}});
  g.SelectAll();
  g.currentNode = 1;
  g.SetWidth(0, -32768);
  g.SetHeight(0, 32767);
  g.otData = std::make_unique<OTGLYPHINFO>();
  g.otData->anchors[0].x.value = 32767;
  g.otData->carets[0].value = -32768;
  g.hints = std::make_unique<HINTSET>(1);
  // Position plus width is 65534 here, so the far edge of the stem lies outside the int16 range.
  const SHINT stem(32767, 32767);
  g.hints->hhints.Append(&stem, 1);
  g.hints->vhints.Append(&stem, 1);

  SRECT box;
  EXPECT_EQ(*g.GetBoundingRect(0, &box, nullptr, 0), Box(-32768, -32768, 32767, 32767));
  // These slants push x far beyond what SRECT can hold. The box must still come out non-empty, not
  // inverted by an overflow.
  for (double slant : {1e12, -1e12, 1e300}) {
    g.GetBoundingRect(0, &box, nullptr, slant);
    EXPECT_FALSE(box.IsEmpty());
  }

  VIEWTRANSFORM view;
  // The offsets sit at the int32 limits, and a scale of a million pushes screen coordinates well
  // past them.
  view.xOffset = INT32_MAX;
  view.yOffset = INT32_MIN;
  view.xScale = 1e6;
  view.yScale = -1e6;
  for (VIEWTRANSFORM* v :
       {static_cast<VIEWTRANSFORM*>(nullptr), static_cast<VIEWTRANSFORM*>(&view)}) {
    GEOMCONTEXT ctx;
    ctx.view = v;
    // Turns on all flag bits at once, so the hit and snap calls see the shown elements together;
    // the grid gets a negative step on x and the smallest step on y.
    ctx.flags = 0xFFFFFFFF;
    ctx.gridX = -32768;
    ctx.gridY = 1;
    for (SPOINT at : {SPOINT(5, 5), SPOINT(32767, 32767), SPOINT(-32768, -32768), SPOINT(0, 0)}) {
      for (int flags : {3, 7, 3 | CONTOUR::kHitLastNode})
        HitAt(g, ctx, at.x, at.y, flags, -1, 32767);
      g.HitMetricsLines(ctx, 32767, at, 1);
      g.HitAnchor(ctx, 32767, at);
      g.HitCaret(ctx, 32767, at);
      SPOINT p = at;
      // The glyph is also passed as the other outline, so the same extreme coordinates go through
      // that snapping path.
      g.SnapPoint(ctx, 32767, 0xFFFFFFFF, &p, nullptr, &g, nullptr);
    }
    // Asks for j = 0..3 on every node, including moves, lines and off points that have no handles.
    // The normal is left out.
    for (int i = 0; i < g.NodeCount(); ++i)
      for (int j = 0; j < 4; ++j)
        g.GetSegment(ctx, i, j, 0.5, nullptr);
    g.GetSelectionRect(ctx, &box);
    g.GetBoundsWithComponents(ctx, &box, nullptr, 0, 0);
    // This toggles the selection of a glyph shared by both views, so the second pass starts from
    // the state the first one leaves behind.
    g.SelectNodesInRect(ctx, Box(-32768, -32768, 32767, 32767), 1);
    g.SetCurrentNode(ctx, 7, 0, 1);
    // The width and height of this window do not fit in 32 bits.
    g.SelectElement(ctx, 18, 2, 3, IRECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  }
  // Nothing but zero-length segments under the point: no segment is hit.
  GEOMCONTEXT plain;
  // Every segment here has length zero, so there is no direction along which t could be measured.
  // Even a distance of 32767 must not turn one of them into a hit.
  CONTOUR dot;
  AddPolygon(dot, {{5, 5}, {5, 5}});
  AddNode(dot, nCURVE, {{5, 5}, {5, 5}, {5, 5}});
  AddNode(dot, nOFF, {{5, 5}});
  AddNode(dot, nOFF, {{5, 5}});
  EXPECT_EQ(HitAt(dot, plain, 5, 5, CONTOUR::kHitSegments, -1, 32767).node, -1);
}

// ---------------------------------------------------------------------------
// Copies for the editing tools

TEST(GlyphViewCopiesTest, NodePointsForTheWindow) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 + 100 * m, 40 * m); });
  AddNode(g, nCURVE,
          [](int k, int m) { return SPOINT::Wrap(10 + 10 * k + 100 * m, 20 * k + 40 * m); });
  EXARRAY<SPOINT> points;
  // Old content of another shape: CollectNodePoints has to replace it, not append to it, hence the
  // count of 2 below.
  const SPOINT stale[2] = {SPOINT(9, 9), SPOINT(9, 9)};
  points.Append(stale, 2);

  const WEIGHTVECTOR mix = Weights(0.25, 0.75);
  GEOMCONTEXT ctx;
  ctx.master = -1;
  ctx.weights = &mix;
  g.CollectNodePoints(ctx, &points);
  ASSERT_EQ(points.count, 2);
  ASSERT_EQ(points.width, GLYPH::kNodePointSlot);
  // The slots follow each other in one flat array, three points per node: 0..2 belong to the move
  // and 3..5 to the curve. Unused points are zeroed. The last one blends x as 0.25 * 30 + 0.75 *
  // 130 = 105 and y as 0.25 * 40 + 0.75 * 80 = 70.
  const SPOINT* slot = points.data();
  EXPECT_EQ(slot[0], SPOINT(85, 30));
  EXPECT_EQ(slot[1], SPOINT(0, 0));  // a move has one point
  EXPECT_EQ(slot[3], SPOINT(85, 30));
  EXPECT_EQ(slot[4], SPOINT(95, 50));
  EXPECT_EQ(slot[5], SPOINT(105, 70));
  // The array is sized exactly, with no spare room left by the earlier content.
  EXPECT_EQ(points.capacity, points.count);

  ctx.master = 1;
  g.CollectNodePoints(ctx, &points);
  // A stored master is copied without blending: x = 10 + 10 * 2 + 100 = 130 and y = 20 * 2 + 40 =
  // 80.
  EXPECT_EQ(points.data()[5], SPOINT(130, 80));
  ctx.master = -1;
  ctx.weights = nullptr;
  g.CollectNodePoints(ctx, &points);
  // Without weights the blend gives zero points, but the slots are still there to be read.
  EXPECT_EQ(points.data()[5], SPOINT(0, 0));
}

TEST(GlyphViewCopiesTest, ViewOutlineIsTheWindowsLayerUnselected) {
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(100 * m, 0); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(50 + 100 * m, 50); });
  g.SelectAll();
  GEOMCONTEXT ctx;
  ctx.master = 1;
  // Copies just the window's master, so the two-master glyph yields a one-master outline with the
  // points (100, 0) and (150, 50).
  g.MakeViewOutline(ctx);
  // Fatal on failure, because the checks that follow dereference the pointer.
  ASSERT_TRUE(g.viewOutline);
  EXPECT_EQ(g.viewOutline->Masters(), 1);
  EXPECT_EQ(fixtures::Describe(*g.viewOutline), "move 100,0 | line 150,50");
  EXPECT_EQ(g.viewOutline->SelectedCount(), 0);
  // The copy drops its selection without touching the glyph, where both nodes remain selected.
  EXPECT_EQ(g.SelectedCount(), 2);
  g.FreeViewOutline();
  EXPECT_FALSE(g.viewOutline);
}

}  // namespace
