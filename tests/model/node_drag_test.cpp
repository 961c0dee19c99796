/*
 * Drives the node-drag code through short text outlines and compares the resulting outlines as
 * text. A drag has two calls: StartNodeDrag records in the glyph's dragState what was grabbed and
 * which mode applies, then DragNodeTo moves points towards a target and reports the position
 * reached. The table tests feed rows to RunCases, which performs one such drag per row on a fresh
 * glyph. Later tests check what surrounds a drag: repeated steps, several masters, refused input,
 * the redraw box, and the lifetime of the drag state. The last tests cover SnapNodes, which pulls
 * points to the grid, hints and guides without leaving a drag state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/node_drag.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::Describe;

void Build(CONTOUR& c, const std::string& text) { fixtures::BuildOutline(c, text); }

GEOMCONTEXT Context(int master = 0) {
  GEOMCONTEXT context;
  context.master = master;
  return context;
}

// One row of the tables: an outline, the grab made on it, and what one drag must give. The node
// index starts at 0 with the move node, so in "M; L; L" the last line is node 2.
struct DragCase {
  const char* name;
  // M, L and C are move, line and curve nodes. A curve gives its end point first and then its two
  // handles, C1 and C2, the same order the expected text uses: "C 300,0 0,100 300,100" prints as
  // "curve 300,0 (0,100 300,100)". A letter s marks the node smooth, f fixed, and * selected.
  const char* outline;
  int32_t node;
  // 0 grabs the node or its segment, 1 a curve's C1, 2 its C2, and 3 the closing segment, which
  // belongs to the contour's move node.
  int32_t pointKind;
  // Position of the grab along the segment. The rows that take hold of a node or a handle itself
  // pass 1.0; smaller values take hold of the segment between two nodes.
  double t;
  int options;
  // Depends on the neighbouring nodes as well as on the grab, so the same grab can get another
  // number when a neighbour or an option changes. Mode 1 is shared by straight segments, lone
  // nodes and corner handles.
  int mode;  // the classification
  SPOINT target;
  // Differs from target where the drag is constrained: a handle that may only slide along a
  // horizontal tangent and is pulled to (30,40) reaches (30,0).
  SPOINT reached;
  const char* expected;
};

// Starts the drag of each case, checks the mode it chose, drags once and
// compares the outline and the position the grabbed point reached.
void RunCases(const std::vector<DragCase>& cases) {
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    Build(g, c.outline);
    GEOMCONTEXT context = Context();
    g.StartNodeDrag(&context, c.node, c.pointKind, c.t, c.options);
    // ASSERT returns from RunCases on failure, so the rows after it are not run; without it the
    // next line would dereference an empty state.
    ASSERT_TRUE(g.dragState);
    EXPECT_EQ(g.dragState->mode, c.mode);
    SPOINT reached;
    // A drag that was carried out returns the pointer it was given, while a refused one returns
    // null, so this also proves that the drag was accepted.
    EXPECT_EQ(g.DragNodeTo(&reached, &context, &c.target), &reached);
    EXPECT_EQ(reached, c.reached);
    EXPECT_EQ(Describe(g), c.expected);
  }
}

constexpr uint16_t kAlt = NODEDRAG::kAlternate;
constexpr uint16_t kKeep = NODEDRAG::kKeepDirection;
// Has two uses here: on a segment grab it shifts both ends and the handles together (mode 29), and
// with kAlt on a smooth node it also lets the neighbours' outer handles change (mode 30).
constexpr uint16_t kWhole = NODEDRAG::kWholeSegment;

TEST(NodeDragTest, SegmentGrabs) {
  // The grab at t = 0.25 is the point (75,0). Pulling it to (75,30) is a move of 30, and 30 * 4/3
  // = 40 lifts the start to (0,40) while the far end stays. The closing segment runs from
  // (300,300) back to (0,0); its middle moves by 10, so at t = 0.5 the move node travels 10 * 2 =
  // 20.
  const char* square = "M 0,0; L 300,0; L 300,300";
  // At t = 0.05 the curve passes close to (2,14), so the target (12,24) is an offset of (10,10).
  // The start node goes to (10,10), not to the mouse, and the curve's first handle follows it from
  // (0,100) to (10,110).
  const char* arc = "M 0,0; C 300,0 0,100 300,100";
  // clang-format off
  RunCases({
      // The nearer end moves by 1/(1 - t) or 1/t of the mouse: 4/3 here.
      {"straight at 0.25 moves the start by four thirds", square, 1, 0, 0.25, 0, 1, {75, 30}, {75, 30},
       "move 0,40 | line 300,0 | line 300,300"},
      {"straight at 0.75 moves the end by four thirds", square, 1, 0, 0.75, 0, 1, {225, 30}, {225, 30},
       "move 0,0 | line 300,40 | line 300,300"},
      {"closing segment of a move node", square, 0, 3, 0.5, 0, 1, {160, 150}, {160, 150},
       "move 20,0 | line 300,0 | line 300,300"},
      // Near a curve's end the end node keeps its offset to the mouse; its
      // handles follow by the node's own mode (12 and 11 here).
      {"curve at 0.05 moves its start node", arc, 1, 0, 0.05, 0, 12, {12, 24}, {12, 24},
       "move 10,10 | curve 300,0 (10,110 300,100)"},
      {"curve at 0.95 moves its end node", arc, 1, 0, 0.95, 0, 11, {308, 24}, {308, 24},
       "move 0,0 | curve 310,10 (0,100 310,110)"},
      {"whole straight segment", square, 1, 0, 0.5, kWhole, 29, {160, 5}, {160, 5},
       "move 10,5 | line 310,5 | line 300,300"},
      {"whole curve segment", arc, 1, 0, 0.5, kWhole, 29, {160, 80}, {160, 80},
       "move 10,5 | curve 310,5 (10,105 310,105)"},
  });
  // clang-format on
}

// Nodes 1 and 2 start out selected, yet node 2 stays at (300,300): the drag moves the two ends of
// the grabbed segment, whatever was selected before. The old selection does not come back
// afterwards.
TEST(NodeDragTest, WholeSegmentLeavesNothingSelected) {
  GLYPH g;
  Build(g, "M 0,0; L* 300,0; L* 300,300; M 500,500; L* 600,500");
  GEOMCONTEXT context = Context();
  g.StartNodeDrag(&context, 1, 0, 0.5, kWhole);
  EXPECT_EQ(g.dragState->grabKind, 0);
  EXPECT_EQ(g.dragState->scaled, 1);
  SPOINT reached;
  const SPOINT first{160, 5};
  g.DragNodeTo(&reached, &context, &first);
  // Each step moves by the change since the previous one.
  const SPOINT second{170, 5};
  // The two steps add up to the total and no more: (10,5) and then (10,0) give (20,5). Applying
  // the full distance from the grab point on each step would count the first move twice.
  g.DragNodeTo(&reached, &context, &second);
  EXPECT_EQ(Describe(g), "move 20,5 | line 320,5 | line 300,300 | move 500,500 | line 600,500");
  EXPECT_EQ(g.SelectedCount(), 0);
}

TEST(NodeDragTest, CurveBends) {
  // The middle of this curve is (150,75), so the target (180,105) is a move of (30,30). At t = 0.5
  // each handle has weight 3/8; moving both by d moves the curve by 3/4 of d, so d must be 40. At
  // t = 0.25 the weights are 27/64 and 9/64: handle moves of 64 and about 21 give 27 + 3 = 30.
  const char* arc = "M 0,0; C 300,0 0,100 300,100";
  // A smooth junction at (300,0) with the curve after it.
  const char* twoCurves = "M 0,0; Cs 300,0 0,100 300,100; C 600,0 300,-100 600,100";
  // Here C2 can only slide on its vertical tangent, so it gains 40 in y and nothing in x. C1 must
  // then supply the whole sideways move alone: 30 / (3/8) = 80, which puts it at (80,140).
  const char* twoCurvesFixed = "M 0,0; Cf 300,0 0,100 300,100; C 600,0 300,-100 600,100";
  // Smooth junctions at (300,0) and (600,0) around the bent curve (node 2).
  const char* threeCurves =
      "M 0,0; Cs 300,0 100,-100 200,0; Cs 600,0 400,0 600,100; C 900,0 600,-100 900,100";
  // Smooth ends turn the handle on the far side of the junction while keeping its length. C1 goes
  // to (440,40), an offset of (140,40) from (300,0); the opposite handle of length 100 lands at
  // 100/145.6 of that, turned round: (204,-27). In threeCurves the other end does the same and
  // gives (573,-96).
  const char* threeCurvesStartOnly =
      "M 0,0; Cs 300,0 100,-100 200,0; C 600,0 400,0 600,100; C 900,0 600,-100 900,100";
  // clang-format off
  RunCases({
      // Corner ends: each control point moves by its Bernstein share, 4/3 of
      // the mouse at t = 0.5, so the curve's midpoint stays under the mouse.
      {"both corners (2)", arc, 1, 0, 0.5, 0, 2, {180, 105}, {180, 105},
       "move 0,0 | curve 300,0 (40,140 340,140)"},
      // At t = 0.25 the first control point takes the larger share (k5 = 32/15).
      {"both corners off centre (2)", arc, 1, 0, 0.25, 0, 2, {47, 86}, {47, 86},
       "move 0,0 | curve 300,0 (0,164 300,121)"},
      // Both tangents kept (option bit 1); parallel tangents: each handle
      // slides along its own tangent by its share.
      {"keep directions, parallel tangents (7)", arc, 1, 0, 0.5, kKeep, 7, {180, 105}, {180, 105},
       "move 0,0 | curve 300,0 (0,140 300,140)"},
      {"keep directions, crossing tangents (7)", "M 0,0; C 300,0 100,100 200,100",
       1, 0, 0.5, kKeep, 7, {150, 105}, {150, 105},
       "move 0,0 | curve 300,0 (140,140 160,140)"},
      // The smooth end re-aims the next curve's handle at its own length.
      {"end smooth before a curve (25)", twoCurves, 1, 0, 0.5, 0, 25, {180, 105}, {180, 105},
       "move 0,0 | curve 300,0 (40,140 340,140) | curve 600,0 (273,-96 600,100)"},
      // A fixed end cannot be re-aimed: C2 stays on its tangent, C1 makes up.
      {"end fixed (3)", twoCurvesFixed, 1, 0, 0.5, 0, 3, {180, 105}, {180, 105},
       "move 0,0 | curve 300,0 (80,140 300,140) | curve 600,0 (300,-100 600,100)"},
      {"end fixed, off centre (3)", twoCurvesFixed, 1, 0, 0.25, 0, 3, {77, 86}, {77, 86},
       "move 0,0 | curve 300,0 (71,164 300,121) | curve 600,0 (300,-100 600,100)"},
      {"start smooth after a move (4)", "Ms 0,0; C 300,0 0,100 300,100",
       1, 0, 0.5, 0, 4, {180, 105}, {180, 105},
       "move 0,0 | curve 300,0 (0,140 380,140)"},
      {"start smooth after a curve (5)", threeCurvesStartOnly, 2, 0, 0.5, 0, 5, {517, 67}, {517, 67},
       "move 0,0 | curve 300,0 (100,-100 204,-27) | curve 600,0 (440,40 640,140) | "
       "curve 900,0 (600,-100 900,100)"},
      {"both smooth between curves (9)", threeCurves, 2, 0, 0.5, 0, 9, {517, 67}, {517, 67},
       "move 0,0 | curve 300,0 (100,-100 204,-27) | curve 600,0 (440,40 640,140) | "
       "curve 900,0 (573,-96 900,100)"},
  });
  // clang-format on
}

// Checks the result by evaluating the moved curve again instead of comparing handle positions, so
// it holds for targets whose expected handles nobody has worked out by hand.
TEST(NodeDragTest, CurveMidpointFollowsTheMouse) {
  struct Case {
    const char* name;
    const char* outline;
    int options;
  };
  // (Parallel tangents kept by option bit 1 allow only the shares along them.)
  const Case cases[] = {
      {"corners", "M 0,0; C 300,0 0,100 300,100", 0},
      {"crossing tangents", "M 0,0; C 300,0 100,100 200,100", 0},
      {"crossing tangents kept", "M 0,0; C 300,0 100,100 200,100", kKeep},
  };
  // Sent one after another within the same drag. The first is the grab point itself for these
  // curves, a move of zero; the last lies far outside the outline.
  const SPOINT targets[] = {{150, 75}, {150, 105}, {180, 105}, {90, -60}, {-300, 900}};
  for (const Case& c : cases) {
    GLYPH g;
    Build(g, c.outline);
    GEOMCONTEXT context = Context();
    g.StartNodeDrag(&context, 1, 0, 0.5, c.options);
    for (const SPOINT& target : targets) {
      SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(target.x) + "," +
                   std::to_string(target.y));
      SPOINT reached;
      g.DragNodeTo(&reached, &context, &target);
      // Control points are whole units: the midpoint lands within one.
      const IPOINT mid = g.GetSegment(context, 1, 0, 0.5);
      // An error of up to half a unit in each handle, weighted by 3/8, shifts the midpoint by at
      // most 0.375, and the midpoint itself comes back in whole units.
      EXPECT_LE(std::abs(mid.x - target.x), 1);
      EXPECT_LE(std::abs(mid.y - target.y), 1);
    }
  }
}

// Moving one end of a line turns the line, so a smooth junction at its other end must turn the
// curve handle beyond it. The handle keeps its length and stays on the line's extension, whichever
// side of the dragged node it is on.
TEST(NodeDragTest, LineAndMoveNodes) {
  // Smooth curve into node 2, a curve after it: the doubled and smooth cases.
  const char* between = "M 0,0; Cs 100,0 0,50 50,0; L 200,0; C 300,100 250,0 300,50";
  // With node 2 at (200,100) the line from (100,0) runs at 45 degrees. The handle of length 50
  // before it goes to (65,-35), since 50 / 1.414 is about 35. The dragged node is smooth too, so
  // the next curve's C1 is aimed onward to (235,135); at the corner in between it merely shifts
  // with the node to (250,100).
  const char* smoothBetween = "M 0,0; Cs 100,0 0,50 50,0; Ls 200,0; C 300,100 250,0 300,50";
  // clang-format off
  RunCases({
      {"plain line node (1)", "M 0,0; L 100,0; L 100,100", 1, 0, 1.0, 0, 1, {110, 10}, {110, 10},
       "move 0,0 | line 110,10 | line 100,100"},
      {"move node (1)", "M 0,0; L 100,0; L 100,100", 0, 0, 1.0, 0, 1, {-10, 5}, {-10, 5},
       "move -10,5 | line 100,0 | line 100,100"},
      {"corner before a curve (12)", "M 0,0; L 100,0; C 200,100 100,50 150,100",
       1, 0, 1.0, 0, 12, {110, 10}, {110, 10},
       "move 0,0 | line 110,10 | curve 200,100 (110,60 150,100)"},
      {"corner before a curve with Alt (1)", "M 0,0; L 100,0; C 200,100 100,50 150,100",
       1, 0, 1.0, kAlt, 1, {110, 10}, {110, 10},
       "move 0,0 | line 110,10 | curve 200,100 (100,50 150,100)"},
      // The next curve's handle stays on the line's extension.
      {"smooth before a curve (15)", "M 0,0; Ls 100,0; C 200,100 150,0 200,50",
       1, 0, 1.0, 0, 15, {100, 30}, {100, 30},
       "move 0,0 | line 100,30 | curve 200,100 (148,44 200,50)"},
      {"after a smooth curve (13)", "M 0,0; Cs 100,0 0,50 50,0; L 200,0",
       2, 0, 1.0, 0, 13, {200, 100}, {200, 100},
       "move 0,0 | curve 100,0 (0,50 65,-35) | line 200,100"},
      {"after a smooth curve, close to it (13)", "M 0,0; Cs 100,0 0,50 50,0; L 200,0",
       2, 0, 1.0, 0, 13, {102, 3}, {102, 3},
       "move 0,0 | curve 100,0 (0,50 -48,3) | line 102,3"},
      {"corner between a smooth curve and a curve (14)", between,
       2, 0, 1.0, 0, 14, {200, 100}, {200, 100},
       "move 0,0 | curve 100,0 (0,50 65,-35) | line 200,100 | curve 300,100 (250,100 300,50)"},
      {"smooth between a smooth curve and a curve (16)", smoothBetween,
       2, 0, 1.0, 0, 16, {200, 100}, {200, 100},
       "move 0,0 | curve 100,0 (0,50 65,-35) | line 200,100 | curve 300,100 (235,135 300,50)"},
      {"before a smooth line into a curve (18)", "M 0,0; L 100,0; Ls 200,0; C 300,100 250,0 300,50",
       1, 0, 1.0, 0, 18, {100, 100}, {100, 100},
       "move 0,0 | line 100,100 | line 200,0 | curve 300,100 (235,-35 300,50)"},
      {"18 after a smooth curve (20)", "M 0,0; Cs 100,0 0,50 50,0; L 200,0; Ls 300,0; C 400,100 350,0 400,50",
       2, 0, 1.0, 0, 20, {200, 100}, {200, 100},
       "move 0,0 | curve 100,0 (0,50 65,-35) | line 200,100 | line 300,0 | curve 400,100 (335,-35 400,50)"},
      {"doubled on a curve's end (32)", "M 0,0; C 100,0 0,50 50,0; L 100,0; C 200,100 150,0 200,50",
       2, 0, 1.0, 0, 32, {110, 10}, {110, 10},
       "move 0,0 | curve 110,10 (0,50 60,10) | line 110,10 | curve 200,100 (160,10 200,50)"},
  });
  // clang-format on
}

TEST(NodeDragTest, CurveEndPoints) {
  // At a plain drag both handles beside the node shift by the node's own move, here (10,10), so
  // the curve keeps its shape near the node. With kAlt they stay behind although the mode number
  // is the same, so the option must still be looked at while dragging.
  const char* corner = "M 0,0; C 100,0 0,50 50,0; C 200,0 150,0 200,50";
  // With kKeep the target is projected onto the line between the handles (50,0) and (150,0) and
  // stopped at its ends: (170,5) gives (150,0). With kAlt the neighbours (0,0) and (200,0) and the
  // node at (100,100) define a circle of radius 100. Each side is a quarter of it, whose handles
  // are about 0.5523 * 100 = 55 long, hence (45,100) and (155,100).
  const char* smooth = "M 0,0; Cs 100,0 0,50 50,0; C 200,0 150,0 200,50";
  // A smooth line after node 1 with a curve after it.
  const char* cornerThenLine = "M 0,0; C 100,0 0,50 50,0; Ls 200,0; C 300,100 250,0 300,50";
  // Both junctions of the line react when node 1 goes to (100,100): the handle before it is set on
  // the line's extension at (65,135), and the one after the line at (235,-35). With the corner
  // version the first handle just moves along to (50,100).
  const char* smoothThenLine = "M 0,0; Cs 100,0 0,50 50,0; Ls 200,0; C 300,100 250,0 300,50";
  // clang-format off
  RunCases({
      {"corner between curves (31)", corner, 1, 0, 1.0, 0, 31, {110, 10}, {110, 10},
       "move 0,0 | curve 110,10 (0,50 60,10) | curve 200,0 (160,10 200,50)"},
      {"corner between curves with Alt: the handles stay (31)", corner,
       1, 0, 1.0, kAlt, 31, {110, 10}, {110, 10},
       "move 0,0 | curve 110,10 (0,50 50,0) | curve 200,0 (150,0 200,50)"},
      {"smooth between curves (10)", smooth, 1, 0, 1.0, 0, 10, {110, 10}, {110, 10},
       "move 0,0 | curve 110,10 (0,50 60,10) | curve 200,0 (160,10 200,50)"},
      // Option bit 1: the node slides between its two handles.
      {"smooth, keep directions (26)", smooth, 1, 0, 1.0, kKeep, 26, {120, 30}, {120, 0},
       "move 0,0 | curve 120,0 (0,50 50,0) | curve 200,0 (150,0 200,50)"},
      {"smooth, keep directions, stops at the handle (26)", smooth,
       1, 0, 1.0, kKeep, 26, {170, 5}, {150, 0},
       "move 0,0 | curve 150,0 (0,50 50,0) | curve 200,0 (150,0 200,50)"},
      // Option bit 0: the handles follow the circle through the neighbours.
      {"smooth with Alt on a circle (30)", smooth, 1, 0, 1.0, kAlt, 30, {100, 100}, {100, 100},
       "move 0,0 | curve 100,100 (0,50 45,100) | curve 200,0 (155,100 200,50)"},
      {"smooth with Alt on a line (30)", smooth, 1, 0, 1.0, kAlt, 30, {100, 0}, {100, 0},
       "move 0,0 | curve 100,0 (0,50 61,0) | curve 200,0 (139,0 200,50)"},
      {"smooth with Alt and Ctrl: outer handles too (30)", smooth,
       1, 0, 1.0, kAlt | kWhole, 30, {100, 100}, {100, 100},
       "move 0,0 | curve 100,100 (0,55 45,100) | curve 200,0 (155,100 200,55)"},
      {"corner before a line (11)", "M 0,0; C 100,0 0,50 50,0; L 200,0",
       1, 0, 1.0, 0, 11, {110, 10}, {110, 10},
       "move 0,0 | curve 110,10 (0,50 60,10) | line 200,0"},
      {"corner before a line with Alt (1)", "M 0,0; C 100,0 0,50 50,0; L 200,0",
       1, 0, 1.0, kAlt, 1, {110, 10}, {110, 10},
       "move 0,0 | curve 110,10 (0,50 50,0) | line 200,0"},
      {"smooth before a line (17)", "M 0,0; Cs 100,0 0,50 50,0; L 200,0",
       1, 0, 1.0, 0, 17, {100, 100}, {100, 100},
       "move 0,0 | curve 100,100 (0,50 65,135) | line 200,0"},
      {"corner before a smooth line into a curve (19)", cornerThenLine, 1, 0, 1.0, 0, 19, {100, 100}, {100, 100},
       "move 0,0 | curve 100,100 (0,50 50,100) | line 200,0 | curve 300,100 (235,-35 300,50)"},
      {"smooth before a smooth line into a curve (21)", smoothThenLine, 1, 0, 1.0, 0, 21, {100, 100}, {100, 100},
       "move 0,0 | curve 100,100 (0,50 65,135) | line 200,0 | curve 300,100 (235,-35 300,50)"},
      {"closing curve on the move point (33)", "M 0,0; C 100,100 0,50 50,100; C 0,0 100,50 0,50",
       2, 0, 1.0, 0, 33, {10, 10}, {10, 10},
       "move 10,10 | curve 100,100 (10,60 50,100) | curve 10,10 (100,50 10,60)"},
  });
  // clang-format on
}

TEST(NodeDragTest, ControlPoints) {
  // A corner does not tie its two handles together, so the other one stays put unless kAlt asks
  // for the mirror image.
  const char* corner = "M 0,0; C 100,0 0,50 50,0; C 200,0 150,0 200,50";
  // Pulling C2 to (40,-80) puts it at (-60,-80) from the node at (100,0), a distance of 100. The
  // handle opposite has length 50 and so lands at (130,40); mirrored by kAlt it takes the full
  // (60,80) and lands at (160,80). Beside a line the tangent is given by the line, so the handle
  // can only slide on it.
  const char* smooth = "M 0,0; Cs 100,0 0,50 50,0; C 200,0 150,0 200,50";
  // clang-format off
  RunCases({
      // Without Alt the other handle keeps its own length (50); with Alt it
      // is mirrored: the same distance (100), opposite.
      {"smooth C2 re-aims the next handle (23)", smooth, 1, 2, 1.0, 0, 23, {40, -80}, {40, -80},
       "move 0,0 | curve 100,0 (0,50 40,-80) | curve 200,0 (130,40 200,50)"},
      {"smooth C2 with Alt mirrors it (28)", smooth, 1, 2, 1.0, kAlt, 28, {40, -80}, {40, -80},
       "move 0,0 | curve 100,0 (0,50 40,-80) | curve 200,0 (160,80 200,50)"},
      {"smooth C1 re-aims the previous handle (24)", smooth, 2, 1, 1.0, 0, 24, {160, 80}, {160, 80},
       "move 0,0 | curve 100,0 (0,50 70,-40) | curve 200,0 (160,80 200,50)"},
      {"smooth C1 with Alt mirrors it (27)", smooth, 2, 1, 1.0, kAlt, 27, {160, 80}, {160, 80},
       "move 0,0 | curve 100,0 (0,50 40,-80) | curve 200,0 (160,80 200,50)"},
      {"corner C2 moves alone (1)", corner, 1, 2, 1.0, 0, 1, {40, -80}, {40, -80},
       "move 0,0 | curve 100,0 (0,50 40,-80) | curve 200,0 (150,0 200,50)"},
      {"corner C2 with Alt mirrors the next handle (1)", corner,
       1, 2, 1.0, kAlt, 1, {40, -80}, {40, -80},
       "move 0,0 | curve 100,0 (0,50 40,-80) | curve 200,0 (160,80 200,50)"},
      {"corner C1 with Alt mirrors the previous handle (1)", corner,
       2, 1, 1.0, kAlt, 1, {160, 80}, {160, 80},
       "move 0,0 | curve 100,0 (0,50 40,-80) | curve 200,0 (160,80 200,50)"},
      // Option bit 1: a handle only changes its distance, never its direction.
      {"C2 keeping its direction (22)", smooth, 1, 2, 1.0, kKeep, 22, {30, 40}, {30, 0},
       "move 0,0 | curve 100,0 (0,50 30,0) | curve 200,0 (150,0 200,50)"},
      {"C1 keeping its direction (22)", corner, 2, 1, 1.0, kKeep, 22, {180, -20}, {180, 0},
       "move 0,0 | curve 100,0 (0,50 50,0) | curve 200,0 (180,0 200,50)"},
      {"smooth C2 before a line slides on it (22)", "M 0,0; Cs 100,0 0,50 50,0; L 200,0",
       1, 2, 1.0, 0, 22, {30, 40}, {30, 0},
       "move 0,0 | curve 100,0 (0,50 30,0) | line 200,0"},
      {"smooth C1 after a line slides on it (22)", "M 0,0; Ls 100,0; C 200,100 150,0 200,50",
       2, 1, 1.0, 0, 22, {180, 30}, {180, 0},
       "move 0,0 | line 100,0 | curve 200,100 (180,0 200,50)"},
      // Across the contour's start: the closing curve's C2 and the first curve's C1.
      {"closing C2 through a smooth start (23)", "Ms 0,0; C 100,100 50,0 100,50; C 0,0 0,100 -50,0",
       2, 2, 1.0, 0, 23, {-30, -40}, {-30, -40},
       "move 0,0 | curve 100,100 (30,40 100,50) | curve 0,0 (0,100 -30,-40)"},
      {"first C1 through a smooth start (24)", "Ms 0,0; C 100,100 50,0 100,50; C 0,0 0,100 -50,0",
       1, 1, 1.0, 0, 24, {30, 40}, {30, 40},
       "move 0,0 | curve 100,100 (30,40 100,50) | curve 0,0 (0,100 -30,-40)"},
  });
  // clang-format on
}

TEST(NodeDragTest, EachStepPlacesTheTotalDisplacement) {
  // A, B and the grab start stay as they were at the start, so a step back
  // to the grab start restores the outline exactly.
  struct Case {
    const char* name;
    const char* outline;
    int32_t node, pointKind;
    double t;
  };
  const Case cases[] = {
      {"bend", "M 0,0; Cs 300,0 0,100 300,100; C 600,0 300,-100 600,100", 1, 0, 0.5},
      {"scaled segment", "M 0,0; L 300,0; L 300,300", 1, 0, 0.25},
      {"near a curve's end", "M 0,0; C 300,0 0,100 300,100", 1, 0, 0.95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    Build(g, c.outline);
    const std::string before = Describe(g);
    GEOMCONTEXT context = Context();
    g.StartNodeDrag(&context, c.node, c.pointKind, c.t, 0);
    // Taken from the state, since this is the position the displacement is measured from; for a
    // curve grab it is a rounded point that the test would otherwise have to recompute.
    const SPOINT start = g.dragState->grabStart;
    SPOINT reached;
    const SPOINT far{SPOINT::Wrap(start.x + 37, start.y - 51)};
    const SPOINT near{SPOINT::Wrap(start.x + 5, start.y + 9)};
    g.DragNodeTo(&reached, &context, &far);
    g.DragNodeTo(&reached, &context, &near);
    const std::string atNear = Describe(g);
    // Repeating a target must change nothing. A drag that added its displacement to the current
    // outline would move the points a second time here.
    g.DragNodeTo(&reached, &context, &near);
    EXPECT_EQ(Describe(g), atNear);
    g.DragNodeTo(&reached, &context, &start);
    EXPECT_EQ(Describe(g), before);
  }
}

// The two masters hold the same shape 1000 units apart, so a write to the wrong one shows up in
// the text. The lambdas receive the point number k, 0 for the end and 1 and 2 for the handles, and
// the master m.
TEST(NodeDragTest, MovesOnlyTheContextMaster) {
  GLYPH g(2);
  fixtures::AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(0, 1000 * m); });
  fixtures::AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(100, 1000 * m); });
  fixtures::AddNode(g, nCURVE,
                    [](int k, int m) { return SPOINT::Wrap(200 + 10 * k, 100 + 1000 * m); });
  GEOMCONTEXT context = Context(1);
  g.StartNodeDrag(&context, 1, 0, 1.0, 0);
  EXPECT_EQ(g.dragState->mode, 12);
  const SPOINT target{110, 1010};
  SPOINT reached;
  g.DragNodeTo(&reached, &context, &target);
  EXPECT_EQ(Describe(g, 0), "move 0,0 | line 100,0 | curve 200,100 (210,100 220,100)");
  EXPECT_EQ(Describe(g, 1), "move 0,1000 | line 110,1010 | curve 200,1100 (220,1110 220,1100)");
}

// Covers two kinds of refusal. In one the start itself fails and leaves no state; in the other the
// start succeeds and the drag is then asked for a master that it was not started on.
TEST(NodeDragTest, RefusesMastersAndNodesItCannotEdit) {
  const char* outline = "M 0,0; L 100,0; C 200,100 100,50 150,100";
  auto glyph = [&] {
    auto g = std::make_unique<GLYPH>(2);
    Build(*g, outline);
    return g;
  };
  // Serves for both masters below, as the outline is built alike in each.
  const std::string untouched = [&] { return Describe(*glyph()); }();
  const SPOINT target{110, 10};

  struct Case {
    const char* name;
    int startMaster;
    int32_t startNode;
    int32_t pointKind;
    double t;
    int dragMaster;
    bool startKept;  // the start leaves a drag state
  };
  const Case cases[] = {
      {"master past the glyph's", 2, 1, 0, 1.0, 2, false},
      {"far master", 99, 1, 0, 1.0, 99, false},
      {"the blend", -1, 1, 0, 1.0, -1, false},
      {"negative master", -7, 1, 0, 1.0, -7, false},
      {"node past the end", 0, 3, 0, 1.0, 0, false},
      {"negative node", 0, -1, 0, 1.0, 0, false},
      {"handle of a line node", 0, 1, 2, 1.0, 0, false},
      {"unknown point kind", 0, 2, 4, 1.0, 0, false},
      {"t not a number", 0, 2, 0, std::nan(""), 0, false},
      {"drag on a master the glyph lacks", 0, 1, 0, 1.0, 5, true},
      {"drag on the blend", 0, 1, 0, 1.0, -1, true},
      {"drag on another master than the start's", 0, 1, 0, 1.0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = glyph();
    // Attached so that the final check can tell a refusal from a drag: a drag that is carried out
    // drops this data.
    g->ttData = std::make_unique<TTGLYPHDATA>();
    GEOMCONTEXT start = Context(c.startMaster);
    // A drag state left by an earlier drag must not be replayed.
    GEOMCONTEXT earlier = Context(0);
    g->StartNodeDrag(&earlier, 2, 0, 1.0, 0);
    g->StartNodeDrag(&start, c.startNode, c.pointKind, c.t, 0);
    EXPECT_EQ(bool(g->dragState), c.startKept);
    GEOMCONTEXT drag = Context(c.dragMaster);
    // Starts at a value unlike the target, so the later comparison proves that a refused drag
    // still writes its output, setting it to the requested target.
    SPOINT reached{-1, -1};
    EXPECT_EQ(g->DragNodeTo(&reached, &drag, &target), nullptr);
    EXPECT_EQ(reached, target);
    EXPECT_EQ(Describe(*g, 0), untouched);
    EXPECT_EQ(Describe(*g, 1), untouched);
    EXPECT_TRUE(g->ttData);
  }
}

TEST(NodeDragTest, RefusesAStateTheOutlineNoLongerFits) {
  GLYPH g;
  Build(g, "M 0,0; L 100,0; L 100,100");
  GEOMCONTEXT context = Context();
  g.StartNodeDrag(&context, 2, 0, 1.0, 0);
  // Removes nodes 1 and 2, so the recorded node index now lies past the end of the outline. The
  // state has to be checked against the current node count on each drag, not just at the start.
  g.DeleteNodes(1, 2);
  const SPOINT target{5, 5};
  SPOINT reached;
  EXPECT_EQ(g.DragNodeTo(&reached, &context, &target), nullptr);
  EXPECT_EQ(Describe(g), "move 0,0");

  // An outline that is not a glyph has nowhere to keep a drag.
  CONTOUR plain;
  Build(plain, "M 0,0; L 100,0");
  plain.StartNodeDrag(&context, 1, 0, 1.0, 0);
  EXPECT_EQ(plain.DragNodeTo(&reached, &context, &target), nullptr);
  EXPECT_EQ(Describe(plain), "move 0,0 | line 100,0");
}

// The two kinds of data are treated differently: ttData goes with the first step that moves a
// point, while hintingProgram survives the edit unchanged.
TEST(NodeDragTest, DropsTheGlyphDataButKeepsTheProgram) {
  GLYPH g;
  Build(g, "M 0,0; L 100,0");
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.hintingProgram = {1, 2, 3};
  GEOMCONTEXT context = Context();
  g.StartNodeDrag(&context, 1, 0, 1.0, 0);
  EXPECT_TRUE(g.ttData);  // the start moves nothing
  const SPOINT target{120, 0};
  SPOINT reached;
  g.DragNodeTo(&reached, &context, &target);
  EXPECT_FALSE(g.ttData);
  EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(NodeDragTest, RedrawBoxCoversOldAndNewPositions) {
  GLYPH g;
  Build(g, "M 0,0; L 100,0; C 200,100 100,50 150,100; M 1000,1000; L 1100,1000");
  GEOMCONTEXT context = Context();
  context.showBlend = 0;
  g.StartNodeDrag(&context, 1, 0, 1.0, 0);
  // The node drops from (100,0) to (100,-40), which sets the box's lower edge. The move node at
  // (0,0) gives the left edge, and the next curve's end at (200,100) gives the right and upper
  // ones.
  const SPOINT target{100, -40};
  SPOINT reached;
  g.DragNodeTo(&reached, &context, &target);
  // From the contour's move to the next curve's handles, before and after;
  // nothing of the other contour.
  EXPECT_EQ(context.box, (SRECT{0, -40, 200, 100}));
  EXPECT_EQ(context.showBlend, 0);
}

// The state describes one particular outline, so whatever replaces that outline must drop it, and
// a copy of the glyph must begin without one.
TEST(NodeDragTest, GlyphDropsItsDragState) {
  GEOMCONTEXT context = Context();
  auto dragging = [&] {
    auto g = std::make_unique<GLYPH>();
    Build(*g, "M 0,0; L 100,0");
    g->StartNodeDrag(&context, 1, 0, 1.0, 0);
    // Without this check the later expectations would also pass if no drag had ever started.
    EXPECT_TRUE(g->dragState);
    return g;
  };
  auto a = dragging();
  a->Clear();
  EXPECT_FALSE(a->dragState);
  auto b = dragging();
  b->Init(1);
  EXPECT_FALSE(b->dragState);
  auto c = dragging();
  GLYPH other;
  Build(other, "M 5,5");
  c->Assign(other);
  EXPECT_FALSE(c->dragState);
  GLYPH copy(*dragging());
  EXPECT_FALSE(copy.dragState);
}

// Degenerate outlines (coincident points, zero-length segments, 16-bit
// extremes) through every grab the engine offers: nothing may overflow or
// divide by zero.
TEST(NodeDragTest, DegenerateOutlinesAndExtremeTargets) {
  const char* outlines[] = {
      "M 0,0; Cs 0,0 0,0 0,0; Cs 0,0 0,0 0,0; Ls 0,0; Cf 0,0 0,0 0,0",
      ("Ms 32767,32767; Cs -32768,-32768 32767,-32768 -32768,32767; Lf 32767,-32768; "
       "Cs 32767,32767 -32768,-32768 -32768,-32768; Os 0,0; Os 1,1"),
      "Cs 5,5 5,5 5,5; L 5,5",
  };
  // Going from one corner of the range to the opposite one is a difference of 65535, which does
  // not fit in 16 bits, so the displacement needs wider arithmetic than the coordinates.
  const SPOINT targets[] = {{32767, 32767}, {-32768, -32768}, {0, 0}, {-32768, 32767}};
  // Values at and near the ends matter because straight segments scale by 1/t or 1/(1 - t): t = 0
  // and t = 1 would divide by zero, and 1/(1 - 0.999999) is a million.
  const double ts[] = {1.0, 0.0, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999999};
  for (const char* outline : outlines) {
    GLYPH probe;
    Build(probe, outline);
    // Combines each node, point kind, t and set of the three option bits, including pairs that
    // make no sense, such as a handle of a line; there the start refuses and the drags must do
    // nothing. The first outline alone gives 5 * 4 * 8 * 8 = 1280 grabs.
    for (int32_t node = 0; node < probe.NodeCount(); ++node)
      for (int32_t kind = 0; kind <= 3; ++kind)
        for (double t : ts)
          for (int options = 0; options < 8; ++options) {
            // Built anew for each combination, since the drags before it would have changed the
            // degenerate points.
            GLYPH g;
            Build(g, outline);
            GEOMCONTEXT context = Context();
            context.flags = 0x20;
            g.StartNodeDrag(&context, node, kind, t, options);
            for (const SPOINT& target : targets) {
              SPOINT reached;
              g.DragNodeTo(&reached, &context, &target);
            }
          }
  }
}

// ---- snapping ----

struct SnapCase {
  const char* name;
  SPOINT point;
  SPOINT expected;
};

TEST(NodeDragTest, SnapNodesToTheGrid) {
  const SnapCase cases[] = {
      {"both axes within the tolerance", {21, 38}, {20, 40}},
      {"both axes too far", {25, 35}, {25, 35}},
      {"one axis", {22, 35}, {20, 35}},
      {"negative, halves go down", {-15, -12}, {-15, -10}},
      {"no grid point past 16 bits", {32766, -32767}, {32766, -32767}},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    fixtures::AddNode(g, nMOVE, {{c.point.x, c.point.y}});
    GEOMCONTEXT context = Context();
    // Snapping to a target needs two settings: its bit in snap and the matching show bit in flags.
    context.snap = GEOMCONTEXT::kSnapGrid;
    context.flags = GEOMCONTEXT::kShowGrid;
    context.gridX = context.gridY = 10;
    // The second argument is the largest distance that still snaps, itself included: with 2, 38
    // goes to 40, but 25 is 5 away from both 20 and 30 and stays. Each axis is decided separately.
    g.SnapNodes(&context, 2);
    EXPECT_EQ(g.GetNode(0)->Point(0, 0, 1), c.expected);
    EXPECT_FALSE(g.dragState);
  }
}

TEST(NodeDragTest, SnapNodesToHintsAndGuides) {
  GLYPH g;
  Build(g, "M 21,38; L 203,97; C 300,202 250,97 300,150");
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->hhints[0] = SHINT(100, 100);  // edges 100 and 200
  g.guides = std::make_unique<GUIDESET>(1);
  g.guides->vguides[0] = SHINT(301, 0);

  GEOMCONTEXT context = Context();
  context.snap = GEOMCONTEXT::kSnapGrid | GEOMCONTEXT::kSnapHints | GEOMCONTEXT::kSnapGuides;
  context.flags = GEOMCONTEXT::kShowGrid | GEOMCONTEXT::kShowHints | GEOMCONTEXT::kShowGuides;
  context.gridX = context.gridY = 10;
  // Handles are not snapped on their own; they shift with their node. The corner moves by (-3,3),
  // which takes the handle from (250,97) to (247,100), and the curve's end moves by (1,-2), which
  // takes (300,150) to (301,148).
  g.SnapNodes(&context, 3);
  // (203,97): grid x 200, then the hint edge 100 replaces the grid's y; the
  // curve's handle after it follows the corner. (300,202): the guide at 301.
  EXPECT_EQ(Describe(g), "move 20,40 | line 200,100 | curve 301,200 (247,100 301,148)");

  // Switched off or not shown: nothing moves.
  GLYPH again;
  Build(again, "M 21,38; L 203,97");
  again.hints = std::make_unique<HINTSET>(1);
  again.hints->hhints[0] = SHINT(100, 100);
  // Crosses the two settings: hints are shown but not chosen for snapping, and the grid is chosen
  // but not shown, so neither applies.
  context.flags = GEOMCONTEXT::kShowHints;
  context.snap = GEOMCONTEXT::kSnapGrid;
  again.SnapNodes(&context, 3);
  EXPECT_EQ(Describe(again), "move 21,38 | line 203,97");

  // The blend is not edited.
  context.snap = GEOMCONTEXT::kSnapGrid;
  context.flags = GEOMCONTEXT::kShowGrid;
  // Grid snapping is now fully switched on and would take (21,38) to (20,40), so the master alone
  // is what stops it.
  context.master = -1;
  again.SnapNodes(&context, 3);
  EXPECT_EQ(Describe(again), "move 21,38 | line 203,97");
}

}  // namespace
