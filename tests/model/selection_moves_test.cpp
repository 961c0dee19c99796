/*
 * Builds small outlines from text, edits them through the selection, alignment and morphing
 * methods, and compares the outcome as text from Describe. A GEOMCONTEXT says which master an edit
 * applies to and can carry the weights of the blend; morphing takes the master as an argument
 * instead. Refused edits are checked as closely as successful ones, since they must leave the
 * points as they were. The remaining tests cover point interpolation on its own and the query for
 * selected segments.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::Describe;
using MORPHRECORD = CONTOUR::MORPHRECORD;

// In the outline text an asterisk marks a selected node. A curve lists its end point first and its
// two handles after it.
void Build(CONTOUR& c, const std::string& text) { fixtures::BuildOutline(c, text); }

// Leaves the weights to the tests that need the blend; master -1 stands for the blend itself.
GEOMCONTEXT Context(int master = 0) {
  GEOMCONTEXT context;
  context.master = master;
  return context;
}

// ---- moving the selection ----

TEST(SelectionMovesTest, MoveSelectionTakesTheControlPointsAlong) {
  struct Case {
    const char* name;
    const char* outline;
    // Value 1 holds back the handles beside a selected corner node. Smooth nodes and fixed line
    // nodes carry theirs anyway, and so does a segment with both ends selected.
    int flags;
    const char* expected;
  };
  // The two outlines differ only in the smooth mark on the selected node, so any difference in
  // their results under the same flag comes from it.
  const char* cornerCurve = "M 0,0; C* 100,0 0,50 50,0; C 200,0 150,0 200,50";
  const char* smoothCurve = "M 0,0; Cs* 100,0 0,50 50,0; C 200,0 150,0 200,50";
  const Case cases[] = {
      {"corner curve node: its handles follow", cornerCurve, 0,
       "move 0,0 | curve 110,5 (0,50 60,5) | curve 200,0 (160,5 200,50)"},
      {"corner curve node, flag 0: only its point", cornerCurve, 1,
       "move 0,0 | curve 110,5 (0,50 50,0) | curve 200,0 (150,0 200,50)"},
      {"smooth curve node, flag 0: its handles follow", smoothCurve, 1,
       "move 0,0 | curve 110,5 (0,50 60,5) | curve 200,0 (160,5 200,50)"},
      {"fixed line node, flag 0: the next handle follows", "M 0,0; Lf* 100,0; C 200,0 150,0 200,50",
       1, "move 0,0 | line 110,5 | curve 200,0 (160,5 200,50)"},
      {"both ends: the whole segment", "M* 0,0; C* 100,0 0,50 50,0; C 200,0 150,0 200,50", 1,
       "move 10,5 | curve 110,5 (10,55 60,5) | curve 200,0 (150,0 200,50)"},
      {"both ends, flag clear", "M* 0,0; C* 100,0 0,50 50,0; C 200,0 150,0 200,50", 0,
       "move 10,5 | curve 110,5 (10,55 60,5) | curve 200,0 (160,5 200,50)"},
      {"off-curve and move nodes", "M* 0,0; O 50,50; O* 100,0; L 200,0", 0,
       "move 10,5 | off 50,50 | off 110,5 | line 200,0"},
      {"nothing selected", "M 0,0; C 100,0 0,50 50,0", 0, "move 0,0 | curve 100,0 (0,50 50,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    Build(g, c.outline);
    GEOMCONTEXT context = Context();
    const SPOINT offset{10, 5};
    g.MoveSelection(&context, &offset, c.flags);
    EXPECT_EQ(Describe(g), c.expected);
  }
}

TEST(SelectionMovesTest, MoveSelectionEditsOnlyTheShownMaster) {
  auto glyph = [] {
    // Both masters start out equal, so a difference between them afterwards can only come from the
    // edit. The TrueType data and the program are filled in to show which of them survives it.
    auto g = std::make_unique<GLYPH>(2);
    Build(*g, "M* 0,0; L* 100,0");
    g->ttData = std::make_unique<TTGLYPHDATA>();
    g->hintingProgram = {7};
    return g;
  };
  const SPOINT offset{10, 5};
  WEIGHTVECTOR weights(2);
  weights.SetEqual();

  // The blend, or a master the glyph lacks: nothing at all.
  for (int master : {-1, 2, 50}) {
    auto g = glyph();
    GEOMCONTEXT context = Context(master);
    context.weights = &weights;
    g->MoveSelection(&context, &offset, 0);
    EXPECT_EQ(Describe(*g, 0), "move 0,0 | line 100,0");
    EXPECT_EQ(Describe(*g, 1), "move 0,0 | line 100,0");
    // An edit that moves nothing must not drop the stored outline either.
    EXPECT_TRUE(g->ttData);
  }

  auto g = glyph();
  GEOMCONTEXT context = Context(1);
  context.weights = &weights;
  g->MoveSelection(&context, &offset, 0);
  EXPECT_EQ(Describe(*g, 0), "move 0,0 | line 100,0");
  EXPECT_EQ(Describe(*g, 1), "move 10,5 | line 110,5");
  // Moving points drops the stored TrueType outline, not the program.
  EXPECT_FALSE(g->ttData);
  EXPECT_EQ(g->hintingProgram, std::vector<uint8_t>{7});
  // The redraw box covers old and new positions (the blended preview lies
  // between them).
  EXPECT_EQ(context.box, (SRECT{0, 0, 110, 5}));
  EXPECT_EQ(context.showBlend, 0);
}

TEST(SelectionMovesTest, MoveSelectionClampsAtTheEdges) {
  GLYPH g;
  // 32760 + 100 and -32760 - 100 do not fit in 16 bits. Each coordinate stops at its own limit;
  // wrapping would throw the first to -32676, on the far side of the outline.
  Build(g, "M* 32760,-32760; L 0,0");
  GEOMCONTEXT context = Context();
  const SPOINT offset{100, -100};
  g.MoveSelection(&context, &offset, 0);
  EXPECT_EQ(Describe(g), "move 32767,-32768 | line 0,0");
}

// ---- carrying nodes along a moved line ----

TEST(SelectionMovesTest, AlignNodesToLineFindsNodesOnTheLine) {
  struct Case {
    const char* name;
    const char* outline;
    // The first number is the line's position. The second acts as a slope in ten-thousandths in
    // the slanted cases, 5000 being 0.5 per unit. In the case of the other edge it is a width: 100
    // plus 30 and 130 minus 30 describe the same two edges.
    SHINT from, to;
    // Axis 1 compares the y of nodes with a horizontal line, axis 2 their x with a vertical one.
    // The tolerance limits how far the line itself moves, 20 passing and 21 not; nodes may be one
    // unit off the line regardless of it.
    int axis, tolerance;
    int expected;
  };
  const Case cases[] = {
      {"node on the line", "M 0,100; L 50,300", {100, 0}, {110, 0}, 1, 20, 1},
      {"one unit off counts", "M 0,101; L 50,300", {100, 0}, {110, 0}, 1, 20, 1},
      {"two units off does not", "M 0,102; L 50,300", {100, 0}, {110, 0}, 1, 20, 0},
      {"moved by the tolerance", "M 0,100; L 50,300", {100, 0}, {120, 0}, 1, 20, 1},
      {"moved beyond the tolerance", "M 0,100; L 50,300", {100, 0}, {121, 0}, 1, 20, 0},
      {"vertical line", "M 100,0; L 300,50", {100, 0}, {90, 0}, 2, 20, 1},
      {"vertical line misses y", "M 0,100; L 50,300", {100, 0}, {90, 0}, 2, 20, 0},
      // 0.5 per unit: the guide passes y = 100 + 100 at x = 200.
      {"slanted guide", "M 200,200; L 50,300", {100, 5000}, {105, 5000}, 1, 20, 1},
      {"control points are not nodes",
       "M 0,0; C 50,300 0,100 50,100",
       {100, 0},
       {110, 0},
       1,
       20,
       0},
      {"the same line", "M 0,100", {100, 0}, {100, 0}, 1, 20, 0},
      {"the same hint from its other edge", "M 0,100", {100, 30}, {130, -30}, 1, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    Build(g, c.outline);
    const std::string before = Describe(g);
    GEOMCONTEXT context = Context();
    // The final 0 asks only whether some node would be carried, so the outline must read the same
    // afterwards.
    EXPECT_EQ(g.AlignNodesToLine(&context, c.from, c.to, c.axis, c.tolerance, 0), c.expected);
    EXPECT_EQ(Describe(g), before);
  }
}

TEST(SelectionMovesTest, AlignNodesToLineCarriesNodesWithTheirHandles) {
  GLYPH g;
  Build(g, "M 0,100; L 200,101; C 300,300 200,150 300,250; L 300,100");
  GEOMCONTEXT context = Context();
  // Nodes land on the new line instead of keeping their offset: node 1 goes from 101 to 90, a move
  // of -11, and the handle gets the same -11, from 150 to 139. The result is a yes or no, as three
  // nodes move and 1 is returned.
  EXPECT_EQ(g.AlignNodesToLine(&context, SHINT(100, 0), SHINT(90, 0), 1, 15, 1), 1);
  // Nodes 0, 1 and 3 lay on y = 100; the line node before the curve takes the
  // curve's first handle along.
  EXPECT_EQ(Describe(g), "move 0,90 | line 200,90 | curve 300,300 (200,139 300,250) | line 300,90");
  EXPECT_FALSE(g.dragState);

  // A vertical line, slanted: x = 100 + round(y * 0.1).
  GLYPH v;
  // The line passes x = 110 at y = 100 and x = 120 at y = 200, so both nodes lie on it and move by
  // 50. At y = 0 it passes x = 100, so the node at the origin stays.
  Build(v, "M 110,100; L 120,200; L 0,0");
  EXPECT_EQ(v.AlignNodesToLine(&context, SHINT(100, 1000), SHINT(150, 1000), 2, 60, 1), 1);
  EXPECT_EQ(Describe(v), "move 160,100 | line 170,200 | line 0,0");
}

TEST(SelectionMovesTest, AlignNodesToLineOnTheBlend) {
  GLYPH g(2);
  // The masters hold y = 90 and y = 110, each 10 units off the line. Only their equal blend, 100,
  // can match it.
  fixtures::AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(0, 90 + 20 * m); });
  WEIGHTVECTOR weights(2);
  weights.SetEqual();
  GEOMCONTEXT context = Context(-1);
  context.weights = &weights;
  // The blended node lies at y = 100; the blend is looked at, never edited.
  EXPECT_EQ(g.AlignNodesToLine(&context, SHINT(100, 0), SHINT(110, 0), 1, 20, 0), 1);
  EXPECT_EQ(g.AlignNodesToLine(&context, SHINT(100, 0), SHINT(110, 0), 1, 20, 1), 0);
  EXPECT_EQ(Describe(g, 0), "move 0,90");
  EXPECT_EQ(Describe(g, 1), "move 0,110");
  // Without weights the blend is (0, 0).
  context.weights = nullptr;
  // This is why a line at 0 finds the node although neither master has a point there.
  EXPECT_EQ(g.AlignNodesToLine(&context, SHINT(0, 0), SHINT(10, 0), 1, 20, 0), 1);
}

// ---- morphing ----

// A ring of eight nodes around (350, 0), a second contour and a third.
const char* kRings =
    "M 300,-100; L 250,-100; L 200,0; L 300,100; L 400,100; L 500,0; L 400,-100; L 350,-100; "
    "M 1000,1000; L 1100,1000; "
    "M 2000,2000; L 2100,2000";

TEST(SelectionMovesTest, MorphNodesWithOneRecordMovesTheWholeOutline) {
  GLYPH g;
  Build(g, kRings);
  // A copy from before the edit, which keeps the original positions available while the outline is
  // being changed.
  GLYPH source(g);
  // Node 9 lies at (1100, 1000), so the record means a move by (10, -10). A lone record applies it
  // to all three contours, not just its own.
  MORPHRECORD record{9, 1110, 990};
  EXPECT_EQ(g.MorphNodes(&record, 1, 0, &source), 1);
  EXPECT_EQ(
      Describe(g),
      "move 310,-110 | line 260,-110 | line 210,-10 | line 310,90 | line 410,90 | line 510,-10 | "
      "line 410,-110 | line 360,-110 | move 1010,990 | line 1110,990 | move 2010,1990 | line "
      "2110,1990");
}

TEST(SelectionMovesTest, MorphNodesInterpolatesAroundTheContour) {
  GLYPH g;
  Build(g, kRings);
  GLYPH source(g);
  // Node 2 stays, node 5 moves right by 300; the third contour's one record
  // moves it whole; the second contour has none. Given out of order.
  std::vector<MORPHRECORD> records = {{5, 800, 0}, {11, 2150, 2000}, {2, 200, 0}};
  EXPECT_EQ(g.MorphNodes(records.data(), int32_t(records.size()), 0, &source), 1);
  // Nodes 3 and 4 between nodes 2 and 5; nodes 6, 7, 0 and 1 between node 5
  // and node 2 around the contour's start. y stays: above and below the
  // references' common y each takes the displacement of one (0 in y).
  EXPECT_EQ(
      Describe(g),
      "move 400,-100 | line 300,-100 | line 200,0 | line 400,100 | line 600,100 | line 800,0 | "
      "line 600,-100 | line 500,-100 | move 1000,1000 | line 1100,1000 | move 2050,2000 | line "
      "2150,2000");
  // The records are sorted by node in the caller's own array, so the order given is lost.
  EXPECT_EQ(records[0].node, 2);
  EXPECT_EQ(records[1].node, 5);
  EXPECT_EQ(records[2].node, 11);
}

TEST(SelectionMovesTest, MorphNodesInterpolatesControlPointsOnOneMaster) {
  GLYPH g(2);
  Build(g, "M 0,0; C 100,0 20,0 80,0; L 100,100; L 0,100");
  GLYPH source(g);
  // Node 0 stays and node 1 goes from x = 100 to 200, doubling x between them. Nodes 2 and 3 have
  // no record and follow the same rule in x, while their y is kept.
  std::vector<MORPHRECORD> records = {{0, 0, 0}, {1, 200, 0}};
  EXPECT_EQ(g.MorphNodes(records.data(), 2, 1, &source), 1);
  // The curve's handles lie between its ends: stretched with them.
  EXPECT_EQ(Describe(g, 1), "move 0,0 | curve 200,0 (40,0 160,0) | line 200,100 | line 0,100");
  EXPECT_EQ(Describe(g, 0), "move 0,0 | curve 100,0 (20,0 80,0) | line 100,100 | line 0,100");
}

TEST(SelectionMovesTest, MorphNodesRefusesWhatItCannotMorph) {
  GLYPH g(2);
  Build(g, "M 0,0; L 100,0; L 100,100");
  const std::string before = Describe(g, 0);
  GLYPH source(g);
  // Has the same number of nodes but a curve where the outline has a line, so comparing counts
  // alone would not refuse it.
  GLYPH other(2);
  Build(other, "M 0,0; C 100,0 0,0 100,0; L 100,100");
  GLYPH oneMaster(1);
  Build(oneMaster, "M 0,0; L 100,0; L 100,100");
  struct Case {
    const char* name;
    std::vector<MORPHRECORD> records;
    int32_t master;
    const CONTOUR* source;
  };
  // Validation has to finish before anything is sorted or moved: in the first two cases the first
  // record is good and only the second is bad.
  const Case cases[] = {
      {"node past the end", {{2, 5, 5}, {3, 5, 5}}, 0, &source},
      {"negative node", {{2, 5, 5}, {-1, 5, 5}}, 0, &source},
      {"single record past the end", {{99, 5, 5}}, 0, &source},
      {"master past the outline's", {{2, 5, 5}, {1, 5, 5}}, 2, &source},
      {"negative master", {{2, 5, 5}, {1, 5, 5}}, -1, &source},
      {"no source", {{2, 5, 5}, {1, 5, 5}}, 0, nullptr},
      {"source of other nodes", {{2, 5, 5}, {1, 5, 5}}, 0, &other},
      {"source of other masters", {{2, 5, 5}, {1, 5, 5}}, 0, &oneMaster},
      {"no records", {}, 0, &source},
  };
  // Takes each case by value because MorphNodes needs records it can write to.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MORPHRECORD> given = c.records;
    EXPECT_EQ(g.MorphNodes(c.records.data(), int32_t(c.records.size()), c.master, c.source), 0);
    EXPECT_EQ(Describe(g, 0), before);
    EXPECT_EQ(Describe(g, 1), before);
    for (size_t i = 0; i < given.size(); ++i)
      EXPECT_EQ(c.records[i].node, given[i].node);
  }
  MORPHRECORD record{1, 5, 5};
  EXPECT_EQ(g.MorphNodes(nullptr, 1, 0, &source), 0);
  EXPECT_EQ(g.MorphNodes(&record, 0, 0, &source), 0);
  EXPECT_EQ(Describe(g, 0), before);
}

TEST(SelectionMovesTest, InterpolatePoint) {
  struct Case {
    const char* name;
    // a and b are the reference points before the move, newA and newB the same points after it; p
    // is the point to be carried along.
    SPOINT a, b, newA, newB, p, expected;
  };
  // Each coordinate is handled on its own. Between the references it is interpolated, and outside
  // them it takes the displacement of the nearer one: 150 lies beyond b = 100, which moved by 30,
  // giving 180. Where the references share a coordinate, a point on it borrows t from the other
  // axis: x = 25 of 100 gives 0.25 * 50 = 12.5, rounded down to 12.
  const Case cases[] = {
      {"x between, y above the common y takes a's",
       {0, 0},
       {100, 0},
       {0, 0},
       {100, 50},
       {50, 10},
       {50, 10}},
      {"x between, y below takes b's", {0, 0}, {100, 0}, {0, 0}, {100, 50}, {50, -10}, {50, 40}},
      {"on the common y: t from x", {0, 0}, {100, 0}, {0, 0}, {100, 50}, {25, 0}, {25, 12}},
      {"beyond a", {0, 0}, {100, 100}, {10, 20}, {100, 100}, {-5, -5}, {5, 15}},
      {"beyond b", {0, 0}, {100, 100}, {10, 20}, {130, 70}, {150, 150}, {180, 120}},
      {"a right of b", {100, 100}, {0, 0}, {130, 70}, {0, 0}, {150, 150}, {180, 120}},
      {"rounding halves down", {0, 0}, {4, 4}, {0, 0}, {2, 2}, {1, 3}, {0, 1}},
      {"same x: t from y", {50, 0}, {50, 100}, {50, 0}, {70, 100}, {50, 25}, {55, 25}},
      {"same x: t clamped", {50, 0}, {50, 100}, {50, 0}, {70, 100}, {50, 300}, {70, 300}},
      {"same point: a's position", {50, 50}, {50, 50}, {60, 40}, {0, 0}, {50, 50}, {60, 40}},
      {"same point, greater takes a's", {50, 50}, {50, 50}, {60, 40}, {0, 0}, {70, 70}, {80, 60}},
      {"same point, smaller takes b's", {50, 50}, {50, 50}, {60, 40}, {0, 0}, {30, 30}, {-20, -20}},
      {"kept to 16 bits", {0, 0}, {10, 10}, {0, 0}, {30000, 30000}, {5000, 5000}, {32767, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPOINT p = c.p;
    // The point is changed in place, hence the copy.
    CONTOUR::InterpolatePoint(c.a, c.b, c.newA, c.newB, &p);
    EXPECT_EQ(p, c.expected);
  }
}

// ---- selected segments ----

TEST(SelectionMovesTest, IsSegmentSelected) {
  CONTOUR c;
  // Nodes 0 (selected move), 1, 2 (selected), 3 (selected, last of the contour).
  Build(c, "M* 0,0; L 100,0; L* 100,100; L* 0,100; M 500,500; L* 600,500");
  // With t = 1.0 the question is about the node itself, or about it and the node before it when
  // bothEnds is set. With a smaller t it is about the segment leading to the node, which needs
  // both ends selected. Node 0 shows the difference: at 0.5 it stands for the closing segment from
  // node 3, at 1.0 with bothEnds it has none.
  struct Case {
    const char* name;
    int32_t node;
    int bothEnds;
    double t;
    int expected;
  };
  const Case cases[] = {
      {"node selected", 2, 0, 1.0, 1},
      {"node unselected", 1, 0, 1.0, 0},
      {"both ends at the node", 3, 1, 1.0, 1},
      {"one end only", 2, 1, 1.0, 0},
      {"node 0 has no segment before it", 0, 1, 1.0, 0},
      {"segment with both ends", 3, 0, 0.5, 1},
      {"segment with one end", 2, 0, 0.5, 0},
      {"move: the closing segment from the contour's last node", 0, 0, 0.5, 1},
      {"move itself unselected", 4, 0, 0.5, 0},
      {"segment across contours", 5, 0, 0.5, 0},
      {"missing node", 6, 0, 1.0, 0},
      {"negative node", -1, 0, 0.5, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c.IsSegmentSelected(k.node, k.bothEnds, k.t), k.expected);
  }
}

}  // namespace
