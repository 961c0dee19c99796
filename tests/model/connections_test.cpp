/*
 * Checks the outline operations that depend on a GEOMCONTEXT: finding and editing smooth joins,
 * measuring bounds, fitting a glyph to a window and flattening it to polygons. The context names
 * the master to work on, with -1 for the blend of masters through its weights, and can carry a
 * view and a box that collects changed areas. Join flags are kept in the node headers, which the
 * masters share, so CheckConnections for one master replaces what another left, and SmoothNode
 * relies on those flags. FitToView writes its result into the context's view, through which
 * Flatten then maps points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;

// The whole header, so a comparison with it also covers the node type and the selection bit.
uint16_t Header(const CONTOUR& c, int i) {
  return c.GetNode(i)->header;
}

std::vector<uint16_t> Flags(const CONTOUR& c) {
  std::vector<uint16_t> flags;
  // Masks out everything but the top four bits, where the connection flags are kept.
  for (int i = 0; i < c.NodeCount(); ++i)
    flags.push_back(Header(c, i) & 0xF000);
  return flags;
}

// A closed square 0..100, its last line back on the move point when asked.
void AddSquare(CONTOUR& c, int x = 0, int y = 0, bool closeOnMove = false) {
  // Without closeOnMove the fourth side is only implied, leaving four nodes. With it a fifth node
  // repeats the start, and the closing segment has zero length.
  AddNode(c, nMOVE, {{x, y}});
  AddNode(c, nLINE, {{x + 100, y}});
  AddNode(c, nLINE, {{x + 100, y + 100}});
  AddNode(c, nLINE, {{x, y + 100}});
  if (closeOnMove) AddNode(c, nLINE, {{x, y}});
}

// Equal weights on both axes, so a blended coordinate is the average of the two masters: 100 and
// 300 give 200.
WEIGHTVECTOR Half() {
  WEIGHTVECTOR w(2);
  w.x[0] = w.x[1] = w.y[0] = w.y[1] = 0.5;
  return w;
}

// ---- connection flags ----

// Two curves meeting at (100, 0): the first arrives along u, the second leaves along v.
TEST(CheckConnectionsTest, CurveToCurveJoins) {
  struct Case {
    const char* name;
    IPOINT u, v;
    uint16_t expected;
  };
  // Two horizontal or two vertical handles give nFIXED, whatever their directions. Other handles
  // must both have some length and be nearly parallel, which gives nSMOOTH.
  const Case cases[] = {
      {"horizontal tangent is fixed", {10, 0}, {12, 0}, nFIXED},
      {"vertical tangent is fixed", {0, 7}, {0, 30}, nFIXED},
      {"slanted collinear tangent is smooth", {10, 1}, {20, 2}, nSMOOTH},
      {"nearly collinear within the tolerance", {100, 1}, {100, 0}, nSMOOTH},
      {"a corner gets nothing", {10, 0}, {0, 10}, 0},
      {"a cusp back along itself still passes", {10, 0}, {-10, 0}, nFIXED},
      {"horizontal needs no length", {1, 0}, {0, 0}, nFIXED},
      {"slanted needs both lengths", {10, 1}, {1, 0}, 0},
      {"a zero arriving handle gets nothing", {0, 0}, {10, 0}, 0},
  };
  for (const Case& c : cases) {
    CONTOUR outline;
    AddNode(outline, nMOVE, {{0, 0}});
    // The last point is the second control point. Placing it at the node minus u makes the
    // arriving direction exactly u.
    AddNode(outline, nCURVE, {{100, 0}, {20, 50}, {100 - c.u.x, 0 - c.u.y}});
    // The first control point is the node plus v, so the curve leaves along v.
    AddNode(outline, nCURVE, {{200, 80}, {100 + c.v.x, 0 + c.v.y}, {200, 40}});
    GEOMCONTEXT context;
    EXPECT_EQ(outline.CheckConnections(&context), 1) << c.name;
    EXPECT_EQ(Header(outline, 1), nCURVE | c.expected) << c.name;
  }
}

// Where a line takes part in the join, the flag is nSMOOTH even if the direction is exactly
// horizontal; these cases never give nFIXED.
TEST(CheckConnectionsTest, LinesMovesAndClosingJunctions) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, std::vector<std::pair<int, int>>>> nodes;
    std::vector<uint16_t> expected;
  };
  // A contour closes with an unwritten segment from its last node to its move point. In the fourth
  // case the curve arrives along (-50, -50) and that segment runs along (-100, -100), so the last
  // node is flagged. In the fifth it runs along (100, 0) into a handle of (50, 0), and the move
  // point gets the flag.
  const Case cases[] = {
      {"line into a curve along it",
       {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nCURVE, {{200, 100}, {150, 0}, {200, 50}}}},
       {0, nSMOOTH, 0}},
      {"line into a curve whose handle sits on the node",
       {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nCURVE, {{200, 100}, {100, 0}, {200, 50}}}},
       {0, 0, 0}},
      {"curve into a line along it",
       {{nMOVE, {{0, 0}}}, {nCURVE, {{100, 100}, {0, 50}, {50, 100}}}, {nLINE, {{300, 100}}}},
       {0, nSMOOTH, 0}},
      {"curve into the closing segment",
       {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nCURVE, {{100, 100}, {100, 50}, {150, 150}}}},
       {0, 0, nSMOOTH}},
      {"closing segment into the first curve flags the move",
       {{nMOVE, {{0, 0}}}, {nCURVE, {{100, 100}, {50, 0}, {100, 50}}}, {nLINE, {{-100, 0}}}},
       {nSMOOTH, 0, 0}},
      {"a closing segment of zero length flags nothing",
       {{nMOVE, {{0, 0}}},
        {nCURVE, {{100, 100}, {50, 0}, {100, 50}}},
        {nCURVE, {{0, 0}, {0, 100}, {-50, 0}}}},
       {0, 0, 0}},
      {"the previous contour's junction is tested at the next move",
       {{nMOVE, {{0, 0}}},
        {nCURVE, {{100, 100}, {50, 0}, {100, 50}}},
        {nLINE, {{-100, 0}}},
        {nMOVE, {{500, 500}}},
        {nLINE, {{600, 500}}},
        {nLINE, {{600, 600}}}},
       {nSMOOTH, 0, 0, 0, 0, 0}},
      {"quadratic runs and lines between lines get nothing",
       {{nMOVE, {{0, 0}}},
        {nLINE, {{100, 0}}},
        {nLINE, {{200, 0}}},
        {nOFF, {{300, 0}}},
        {nLINE, {{400, 0}}}},
       {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CONTOUR outline;
    for (const auto& [header, points] : c.nodes) {
      NODE_BUFFER b;
      b.node.header = header;
      // Point 0 is the end point and points 1 and 2 are a curve's control points. The 1 is the
      // master count of the node being filled.
      for (size_t k = 0; k < points.size(); ++k)
        SetNodePoint(&b.node, 1, int(k), SPOINT::Wrap(points[k].first, points[k].second));
      outline.AppendNode(&b.node);
    }
    // A null context works on master 0.
    outline.CheckConnections(nullptr);
    EXPECT_EQ(Flags(outline), c.expected) << c.name;
  }
}

TEST(CheckConnectionsTest, ClearsEveryFlagButKeepsTheSelection) {
  CONTOUR c;
  AddSquare(c);
  // The corners of the square join lines to lines, so the check has no reason to set any flag
  // again, and whatever remains was never cleared.
  c.GetNode(0)->header |= 0xF000 | nSELECTED;
  c.GetNode(2)->header |= 0x8000;
  c.GetNode(3)->header |= 0x4000;
  EXPECT_EQ(c.CheckConnections(nullptr), 1);
  EXPECT_EQ(Header(c, 0), nMOVE | nSELECTED);
  EXPECT_EQ(Header(c, 2), nLINE);
  EXPECT_EQ(Header(c, 3), nLINE);
}

TEST(CheckConnectionsTest, WorksOnTheContextsMasterOnly) {
  // Master 0 joins two curves along a line, master 1 at a corner.
  CONTOUR c(2);
  AddNode(c, nMOVE, [](int, int) { return SPOINT(0, 0); });
  AddNode(c, nCURVE, [](int k, int m) {
    const SPOINT p[] = {{100, 0}, {20, 50}, {90, 0}};
    // Only the second control point differs. In master 1 the curve arrives along (0, 10) and
    // leaves along (10, 0), a corner; in master 0 both directions are (10, 0).
    return m == 1 && k == 2 ? SPOINT(100, -10) : p[k];
  });
  AddNode(c, nCURVE, [](int k, int) {
    const SPOINT p[] = {{200, 80}, {110, 0}, {200, 40}};
    return p[k];
  });
  GEOMCONTEXT context;
  // Master 1 goes first, so the flag that appears afterwards can only come from master 0.
  context.master = 1;
  c.CheckConnections(&context);
  EXPECT_EQ(Header(c, 1), nCURVE);
  context.master = 0;
  c.CheckConnections(&context);
  EXPECT_EQ(Header(c, 1), nCURVE | nFIXED);

  // The blend and a master the outline lacks change nothing.
  const WEIGHTVECTOR half = Half();
  // With valid weights set, a refusal of master -1 cannot be blamed on missing weights.
  context.weights = &half;
  for (int master : {-1, 2, 99}) {
    context.master = master;
    // The result 0 means that nothing was tested; the flags found for master 0 stay in place.
    EXPECT_EQ(c.CheckConnections(&context), 0) << master;
    EXPECT_EQ(Header(c, 1), nCURVE | nFIXED) << master;
  }
}

// ---- toggling the smooth bit by hand ----

TEST(ToggleSmoothTest, TogglesWhereCurvesAndQuadraticRunsMeet) {
  CONTOUR c;
  AddNode(c, nMOVE, {{0, 0}});                            // 0: next is off-curve
  AddNode(c, nOFF, {{50, 50}});                           // 1
  AddNode(c, nLINE, {{100, 0}});                          // 2: previous is off-curve
  AddNode(c, nLINE, {{200, 0}});                          // 3: a curve comes next
  AddNode(c, nCURVE, {{300, 100}, {250, 0}, {300, 50}});  // 4
  AddNode(c, nLINE, {{0, 100}});                          // 5: between lines and the move
  struct Case {
    const char* name;
    int node;
    int fixedBit;
    uint16_t toggled;
  };
  // A curve node or a node before a curve toggles the smooth bit, or 0x2000 alone when the fixed
  // bit is asked for. Next to an off-curve point only the smooth bit can be toggled, so the fixed
  // request does nothing there.
  const Case cases[] = {
      {"curve node, smooth bit", 4, 0, nSMOOTH},
      {"curve node, fixed bit only", 4, 1, 0x2000},
      {"line before a curve", 3, 0, nSMOOTH},
      {"line before a curve, fixed bit", 3, 1, 0x2000},
      {"line after an off-curve point", 2, 0, nSMOOTH},
      {"line after an off-curve point ignores the fixed bit", 2, 1, 0},
      {"move before an off-curve point", 0, 0, nSMOOTH},
      {"line among lines", 5, 0, 0},
      {"off-curve node", 1, 0, 0},
  };
  for (const Case& k : cases) {
    const uint16_t before = Header(c, k.node);
    GEOMCONTEXT context;
    EXPECT_EQ(c.ToggleSmooth(&context, k.node, k.fixedBit), 1) << k.name;
    EXPECT_EQ(Header(c, k.node), before ^ k.toggled) << k.name;
    // The box covers all points of the node, control points included, even where no bit changes.
    // For node 4 that is 250..300 by 0..100.
    SRECT expected;
    expected.MakeEmpty();
    for (int j = 0; j < c.GetNode(k.node)->PointCount(); ++j)
      expected.IncludePoint(c.GetNode(k.node)->Point(j, 0, 1));
    EXPECT_EQ(context.box, expected) << k.name;
    // The change is an exclusive or, so a second call has to restore the header.
    c.ToggleSmooth(&context, k.node, k.fixedBit);
    EXPECT_EQ(Header(c, k.node), before) << k.name << ": pressed twice";
  }
}

TEST(ToggleSmoothTest, MissingNodesAndTheBlendChangeNothing) {
  CONTOUR c;
  AddNode(c, nMOVE, {{0, 0}});
  AddNode(c, nCURVE, {{300, 100}, {250, 0}, {300, 50}});
  const WEIGHTVECTOR half = Half();
  GEOMCONTEXT context;
  context.weights = &half;
  // Node 2 is one past the end and 1 << 30 is far past it. Master 1 does not exist in this
  // one-master outline, and -1 is the blend.
  for (auto [master, node] : {std::pair{0, -1}, {0, 2}, {0, 1 << 30}, {-1, 1}, {1, 1}}) {
    context.master = master;
    // An arbitrary box, set again for each case, so that any write to it shows.
    context.box = SRECT{1, 2, 3, 4};
    // The result is 1 even when the call changes nothing, so a caller cannot use it to detect a
    // change.
    EXPECT_EQ(c.ToggleSmooth(&context, node, 0), 1);
    EXPECT_EQ(Header(c, 1), nCURVE);
    EXPECT_EQ(context.box, (SRECT{1, 2, 3, 4}));
  }
  CONTOUR empty;
  EXPECT_EQ(empty.ToggleSmooth(nullptr, 0, 1), 1);
}

// ---- smoothing a node ----

struct SmoothCase {
  const char* name;
  std::vector<std::pair<uint16_t, std::vector<std::pair<int, int>>>> nodes;
  int node;
  // The value SmoothNode should return, which does not say whether a handle moved.
  int result;
  const char* expected;  // the outline afterwards
};

std::unique_ptr<GLYPH> Build(const SmoothCase& c) {
  auto g = std::make_unique<GLYPH>(1);
  for (const auto& [header, points] : c.nodes) {
    NODE_BUFFER b;
    b.node.header = header;
    for (size_t k = 0; k < points.size(); ++k)
      SetNodePoint(&b.node, 1, int(k), SPOINT::Wrap(points[k].first, points[k].second));
    g->AppendNode(&b.node);
  }
  return g;
}

// A turned handle keeps its length and only changes direction. Most cases use offsets of 30 and
// 40, which make a length of 50, so the expected positions are easy to follow.
TEST(SmoothNodeTest, TurnsHandlesOntoOneLine) {
  constexpr uint16_t kSmoothCurve = nCURVE | nSMOOTH;
  // In the first case the outgoing handle (40, 30) is about 37 degrees off horizontal and is laid
  // flat at (150, 100). In the second, (30, 40) is about 53 degrees off, so both handles turn to
  // the bisector near 26.6 degrees: 50 units along it are (44.7, 22.4), giving (145, 122), and 10
  // units back from the node give (91, 96).
  const SmoothCase cases[] = {
      {"horizontal incoming, outgoing near it: only the outgoing turns",
       {{nMOVE, {{0, 0}}},
        {kSmoothCurve, {{100, 100}, {0, 50}, {90, 100}}},
        {nCURVE, {{300, 0}, {140, 130}, {300, 50}}}},
       1,
       1,
       "move 0,0 | curve 100,100 (0,50 90,100) | curve 300,0 (150,100 300,50)"},
      {"horizontal incoming, outgoing steep: both turn to the bisector",
       {{nMOVE, {{0, 0}}},
        {kSmoothCurve, {{100, 100}, {0, 50}, {90, 100}}},
        {nCURVE, {{300, 0}, {130, 140}, {300, 50}}}},
       1,
       1,
       "move 0,0 | curve 100,100 (0,50 91,96) | curve 300,0 (145,122 300,50)"},
      {"vertical outgoing, incoming off its axis: only the incoming turns",
       {{nMOVE, {{0, 0}}},
        {kSmoothCurve, {{100, 100}, {0, 50}, {70, 60}}},
        {nCURVE, {{300, 0}, {100, 150}, {300, 50}}}},
       1,
       1,
       "move 0,0 | curve 100,100 (0,50 100,50) | curve 300,0 (100,150 300,50)"},
      {"an incoming handle of length 3 changes nothing",
       {{nMOVE, {{0, 0}}},
        {kSmoothCurve, {{100, 100}, {0, 50}, {97, 100}}},
        {nCURVE, {{300, 0}, {140, 130}, {300, 50}}}},
       1,
       1,
       "move 0,0 | curve 100,100 (0,50 97,100) | curve 300,0 (140,130 300,50)"},
      {"a line before: the outgoing handle follows it",
       {{nMOVE, {{0, 100}}},
        {nLINE | nSMOOTH, {{100, 100}}},
        {nCURVE, {{300, 0}, {130, 140}, {300, 50}}}},
       1,
       1,
       "move 0,100 | line 100,100 | curve 300,0 (150,100 300,50)"},
      {"a line after: the incoming handle follows it",
       {{nMOVE, {{0, 0}}}, {kSmoothCurve, {{100, 100}, {0, 50}, {70, 60}}}, {nLINE, {{100, 300}}}},
       1,
       1,
       "move 0,0 | curve 100,100 (0,50 100,50) | line 100,300"},
      {"a move: the last curve's handle and the first curve's",
       {{nMOVE | nSMOOTH, {{0, 0}}},
        {nCURVE, {{100, 100}, {40, -30}, {100, 50}}},
        {nCURVE, {{0, 0}, {0, 100}, {-10, 0}}}},
       0,
       1,
       "move 0,0 | curve 100,100 (50,0 100,50) | curve 0,0 (0,100 -10,0)"},
      {"a curve ending on the move point: the first curve's handle",
       {{nMOVE, {{0, 0}}},
        {nCURVE, {{100, 100}, {40, -30}, {100, 50}}},
        {kSmoothCurve, {{0, 0}, {0, 100}, {-10, 0}}}},
       2,
       1,
       "move 0,0 | curve 100,100 (50,0 100,50) | curve 0,0 (0,100 -10,0)"},
      {"the last curve off the move point: along the closing segment",
       {{nMOVE, {{0, 0}}}, {nLINE, {{0, 100}}}, {kSmoothCurve, {{100, 0}, {100, 100}, {130, 40}}}},
       2,
       1,
       "move 0,0 | line 0,100 | curve 100,0 (100,100 150,0)"},
      {"handles pointing against each other stay",
       {{nMOVE, {{0, 0}}},
        {kSmoothCurve, {{100, 100}, {0, 50}, {110, 110}}},
        {nCURVE, {{300, 0}, {120, 120}, {300, 50}}}},
       1,
       1,
       "move 0,0 | curve 100,100 (0,50 110,110) | curve 300,0 (120,120 300,50)"},
      {"handles are held to 16 bits",
       {{nMOVE, {{32700, 0}}},
        {kSmoothCurve, {{32740, 100}, {32700, 50}, {32730, 100}}},
        {nCURVE, {{32000, 0}, {32767, 125}, {32000, 50}}}},
       1,
       1,
       "move 32700,0 | curve 32740,100 (32700,50 32730,100) | curve 32000,0 (32767,100 32000,50)"},
      {"not smooth: nothing",
       {{nMOVE, {{0, 0}}},
        {nCURVE, {{100, 100}, {0, 50}, {90, 100}}},
        {nCURVE, {{300, 0}, {140, 130}, {300, 50}}}},
       1,
       0,
       "move 0,0 | curve 100,100 (0,50 90,100) | curve 300,0 (140,130 300,50)"},
      {"not smooth, but a curve ending its contour",
       {{nMOVE, {{0, 0}}}, {nLINE, {{0, 100}}}, {nCURVE, {{100, 0}, {100, 100}, {130, 40}}}},
       2,
       1,
       "move 0,0 | line 0,100 | curve 100,0 (100,100 130,40)"},
      {"lines on both sides: no control point",
       {{nMOVE, {{0, 0}}}, {nLINE | nSMOOTH, {{100, 0}}}, {nLINE, {{200, 10}}}},
       1,
       0,
       "move 0,0 | line 100,0 | line 200,10"},
  };
  // A neighbouring line never turns, so the curve's handle takes its direction whatever the angle.
  // When the last curve stops short of the move point, the closing segment counts as that line:
  // the direction is (-1, 0), and a handle of length 50 ends at 100 + 50 = 150.
  for (const SmoothCase& c : cases) {
    auto g = Build(c);
    // A new context per case, with its default master 0.
    GEOMCONTEXT context;
    EXPECT_EQ(g->SmoothNode(&context, c.node), c.result) << c.name;
    // In the 16-bit case the handle (27, 25) is about 36.8 long, so laid flat it would reach 32776
    // and is held at 32767.
    EXPECT_EQ(Describe(*g), c.expected) << c.name;
  }
}

// The move point and a last curve ending on it are the same place on the outline, so their flags
// are kept equal. The node passed in is the source and the other one is overwritten.
TEST(SmoothNodeTest, ClosedContourNodesShareTheirFlags) {
  // Only the nodes matter here, because Build reads nothing else; the remaining fields are
  // fillers.
  const SmoothCase closed{"",
                          {{nMOVE, {{0, 0}}},
                           {nCURVE, {{100, 100}, {40, -30}, {100, 50}}},
                           {nCURVE, {{0, 0}, {0, 100}, {-10, 0}}}},
                          0,
                          0,
                          ""};
  // From the move to the last curve, whether or not the move is smooth.
  auto g = Build(closed);
  g->GetNode(0)->header |= 0x4000;
  // This flag must disappear: the flags are copied from the move point, not combined with it.
  g->GetNode(2)->header |= nFIXED;
  // The result is 0 because the move point is not smooth, yet the flags have been copied.
  EXPECT_EQ(g->SmoothNode(nullptr, 0), 0);
  EXPECT_EQ(Header(*g, 2), nCURVE | 0x4000);
  // From the last curve to the move.
  g = Build(closed);
  g->GetNode(2)->header |= nFIXED;
  EXPECT_EQ(g->SmoothNode(nullptr, 2), 1);
  EXPECT_EQ(Header(*g, 0), nMOVE | nFIXED);
}

TEST(SmoothNodeTest, MovingDropsOnlyTheTrueTypeGlyphDataAndGrowsTheBox) {
  const SmoothCase c{"",
                     {{nMOVE, {{0, 0}}},
                      {nCURVE | nSMOOTH, {{100, 100}, {0, 50}, {90, 100}}},
                      {nCURVE, {{300, 0}, {140, 130}, {300, 50}}}},
                     1,
                     1,
                     ""};
  auto g = Build(c);
  g->ttData = std::make_unique<TTGLYPHDATA>();
  g->hintingProgram = {1, 2, 3};
  GEOMCONTEXT context;
  // The box has to start out empty, or the area grown by the call could not be compared exactly.
  context.ResetBounds();
  EXPECT_EQ(g->SmoothNode(&context, 1), 1);
  EXPECT_EQ(g->ttData, nullptr);
  // Turning a handle does not change node numbers, and the stored program is kept.
  EXPECT_EQ(g->hintingProgram, (std::vector<uint8_t>{1, 2, 3}));
  // The box covers the three points of node 2 after the move: (300, 0), (150, 100) and (300, 50).
  // Node 1 itself did not change and adds nothing.
  EXPECT_EQ(context.box, (SRECT{150, 0, 300, 100}));  // the node whose handle moved
}

TEST(SmoothNodeTest, BadNodesAndMastersDoNothing) {
  // Two masters: only master 1 has a handle to turn.
  GLYPH g(2);
  AddNode(g, nMOVE, [](int, int) { return SPOINT(0, 0); });
  AddNode(g, nCURVE | nSMOOTH, [](int k, int) {
    const SPOINT p[] = {{100, 100}, {0, 50}, {90, 100}};
    return p[k];
  });
  AddNode(g, nCURVE, [](int k, int m) {
    const SPOINT p[] = {{300, 0}, {140, 130}, {300, 50}};
    // In master 0 the outgoing handle is already level with the node, so smoothing there has
    // nothing to move.
    return k == 1 && m == 0 ? SPOINT(150, 100) : p[k];
  });
  g.ttData = std::make_unique<TTGLYPHDATA>();
  const std::string before = Describe(g, 0) + " / " + Describe(g, 1);
  const WEIGHTVECTOR half = Half();
  GEOMCONTEXT context;
  context.weights = &half;
  // The last pair is valid and reaches the smoothing itself. The others name the blend, a missing
  // master, a node below 0 and one past the end.
  for (auto [master, node] : {std::pair{-1, 1}, {2, 1}, {0, -1}, {0, 3}, {0, 1}}) {
    context.master = master;
    g.SmoothNode(&context, node);
    EXPECT_EQ(Describe(g, 0) + " / " + Describe(g, 1), before) << master << " " << node;
  }
  EXPECT_EQ(context.master, 0);
  EXPECT_NE(g.ttData, nullptr) << "nothing moved";
  context.master = 1;
  // Master 1 does have a handle to turn, and after the call both masters describe the same
  // outline.
  EXPECT_EQ(g.SmoothNode(&context, 1), 1);
  EXPECT_EQ(Describe(g, 1),
            "move 0,0 | curve 100,100 (0,50 90,100) | curve 300,0 (150,100 300,50)");
  EXPECT_EQ(Describe(g, 0),
            "move 0,0 | curve 100,100 (0,50 90,100) | curve 300,0 (150,100 300,50)");
}

// ---- bounds ----

// Master 0 a square 0..100, master 1 the same three times as large.
std::unique_ptr<GLYPH> TwoMasterSquare() {
  // Corners and advance widths both grow by 1 + 2 * m, so the half-and-half blend is a square of
  // 200 with an advance of 200.
  auto g = std::make_unique<GLYPH>(2);
  const SPOINT corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (int i = 0; i < 4; ++i)
    AddNode(*g, i ? nLINE : nMOVE, [&](int, int m) {
      return SPOINT::Wrap(corners[i].x * (1 + 2 * m), corners[i].y * (1 + 2 * m));
    });
  g->SetWidth(0, 100);
  g->SetWidth(1, 300);
  return g;
}

TEST(GlyphBoundsTest, ShownMastersOrTheBlend) {
  auto g = TwoMasterSquare();
  const WEIGHTVECTOR half = Half();
  // If the view were applied, the first case would give 500 instead of 100.
  VIEWTRANSFORM zoomed;
  zoomed.xScale = zoomed.yScale = 5;
  struct Case {
    const char* name;
    int master;
    uint16_t shown;
    const WEIGHTVECTOR* weights;
    SRECT expected;
  };
  SRECT empty;
  empty.MakeEmpty();
  // Bit m of the shown set stands for master m, so 0x2 adds master 1 to the context's own. The
  // blend ignores these bits: it gives 200, not 300. Bits for masters the glyph lacks add nothing.
  const Case cases[] = {
      {"the context's master", 0, 0, nullptr, {0, 0, 100, 100}},
      {"and the masters shown beside it", 0, 0x2, nullptr, {0, 0, 300, 300}},
      {"the other master", 1, 0, nullptr, {0, 0, 300, 300}},
      {"the blend", -1, 0x2, &half, {0, 0, 200, 200}},
      {"the blend without weights", -1, 0, nullptr, empty},
      {"a master the glyph lacks", 5, 0, nullptr, empty},
      {"shown bits past the glyph's masters", 5, 0xFFFC, nullptr, empty},
  };
  for (const Case& c : cases) {
    GEOMCONTEXT context;
    context.view = &zoomed;  // bounds stay in font units
    context.master = c.master;
    context.shownMasters = c.shown;
    context.weights = c.weights;
    // The box starts with unrelated values, to show that the result replaces them and is not
    // joined to them.
    SRECT box{1, 2, 3, 4};
    EXPECT_EQ(g->GetBounds(&context, &box, nullptr, 0, 0), &box) << c.name;
    EXPECT_EQ(box, c.expected) << c.name;
    EXPECT_EQ(context.box, SRECT().MakeEmpty()) << c.name << ": the caller's redraw box";
  }
  SRECT box;
  // Without a context only master 0 counts, although the glyph has two.
  g->GetBounds(nullptr, &box, nullptr, 0, 0);
  EXPECT_EQ(box, (SRECT{0, 0, 100, 100}));
}

// ---- view fitting ----

struct OptionsGuard {
  // The options are global, so a test that edits them holds a guard declared before the first
  // change. The destructor puts the copy back, even when a failed assertion leaves the test early.
  PROGRAM_OPTIONS saved = *g_Options;
  ~OptionsGuard() { *g_Options = saved; }
};

TEST(FitToViewTest, ZoomZeroFitsTheGlyphInsideTheMargin) {
  GLYPH g;
  g.SetWidth(0, 500);
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  context.view = &view;
  IRECT window{0, 0, 1030, 630};
  g.FitToView(&context, 0, &window, nullptr, 0, 1000);
  // The window is changed in place: 15 pixels come off each side, leaving 1000 by 600.
  EXPECT_EQ(window, (IRECT{15, 15, 1015, 615}));
  // The box is 0..500 by 0..0: the width decides the scale.
  EXPECT_DOUBLE_EQ(view.xScale, 2.0);
  // The y scale is negative because screen coordinates grow downwards while font units grow
  // upwards.
  EXPECT_DOUBLE_EQ(view.yScale, -2.0);
  EXPECT_EQ(view.ToScreenX(0), 15);
  EXPECT_EQ(view.ToScreenX(500), 1015);
  // The box has no height, so it is centred: (15 + 615) / 2 = 315.
  EXPECT_EQ(view.ToScreenY(0), 315);

  // A window too small for the margin turns empty.
  IRECT tiny{0, 0, 20, 20};
  // Two margins of 15 need 30 pixels, more than the 20 there are.
  g.FitToView(&context, 0, &tiny, nullptr, 0, 1000);
  EXPECT_TRUE(tiny.IsEmpty());
}

TEST(FitToViewTest, ZoomZeroTakesTheBlendsAdvanceAndTheImage) {
  auto g = TwoMasterSquare();
  const WEIGHTVECTOR half = Half();
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  context.view = &view;
  context.master = -1;
  context.weights = &half;
  IRECT window{0, 0, 430, 430};
  g->FitToView(&context, 0, &window, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(view.xScale, 2.0);  // box and advance 0..200 in 400 pixels
  EXPECT_EQ(view.ToScreenX(200), 415);

  // The image counts through imageBox, which is in font units, so its size in pixels does not
  // affect the fit.
  g->image.Create(8, 8);
  g->imageBox = SRECT{-200, -200, 0, 0};
  // The earlier call took the margin off the window, so it needs its full size again.
  window = IRECT{0, 0, 430, 430};
  g->FitToView(&context, 0, &window, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(view.xScale, 1.0);  // -200..200 now
  EXPECT_EQ(view.ToScreenX(-200), 15);
  EXPECT_EQ(view.ToScreenY(-200), 415);
}

// For a positive zoom, 100 means that the em band fills the window's height. For 1000 units the
// band is -400..1000 unless the options give another ascender and descender.
TEST(FitToViewTest, PercentZoomFillsTheHeightWithTheEmBand) {
  OptionsGuard guard;
  auto g = TwoMasterSquare();
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  context.view = &view;
  IRECT window{0, 0, 1000, 700};
  g->FitToView(&context, 100, &window, nullptr, 0, 1000);
  EXPECT_EQ(window, (IRECT{0, 0, 1000, 700})) << "no margin";
  // -400..1000 in 700 pixels, the same scale across.
  EXPECT_DOUBLE_EQ(view.yScale, -0.5);
  EXPECT_DOUBLE_EQ(view.xScale, 0.5);
  EXPECT_EQ(view.ToScreenY(1000), 0);
  EXPECT_EQ(view.ToScreenY(-400), 700);
  EXPECT_EQ(view.ToScreenX(50), 500);  // centred on the glyph's width

  g->FitToView(&context, 200, &window, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(view.xScale, 1.0);

  // The options replace the default band: 600 down to -100 is 700 units in 700 pixels, a scale of
  // 1.
  g_Options->FitAscender = 600;
  g_Options->FitDescender = -100;
  g->FitToView(&context, 100, &window, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(view.yScale, -1.0);
  EXPECT_EQ(view.ToScreenY(600), 0);
}

TEST(FitToViewTest, PercentZoomWithTheLimitFitsAGlyphTooLarge) {
  GLYPH g;
  AddSquare(g);
  g.SetWidth(0, 2000);
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  context.view = &view;
  IRECT window{0, 0, 500, 700};
  // 200 percent gives 2 * 700 / 1400 = 1.0, and at that scale the advance of 2000 is four times
  // the window's width.
  g.FitToView(&context, 200, &window, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(view.xScale, 1.0);
  // The fifth argument turns on the limit, which may lower the scale until the glyph fits but
  // never raises it, as the narrower glyph below shows.
  g.FitToView(&context, 200, &window, nullptr, 1, 1000);
  EXPECT_DOUBLE_EQ(view.xScale, 0.25);  // 0..2000 into 500 pixels, no margin
  EXPECT_EQ(view.ToScreenX(0), 0);
  EXPECT_EQ(view.ToScreenX(2000), 500);
  // One that fits keeps the zoom.
  g.SetWidth(0, 100);
  g.FitToView(&context, 200, &window, nullptr, 1, 1000);
  EXPECT_DOUBLE_EQ(view.xScale, 1.0);
}

TEST(FitToViewTest, PerMilleZoomCentresTheEmBand) {
  GLYPH g;
  AddSquare(g);
  g.SetWidth(0, 100);
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  context.view = &view;
  IRECT window{0, 0, 200, 1000};
  // A negative zoom is a scale in thousandths, so -1000 is one pixel per unit whatever the
  // window's size.
  g.FitToView(&context, -1000, &window, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(view.xScale, 1.0);
  EXPECT_DOUBLE_EQ(view.yScale, -1.0);
  // The advance of 100 is centred in 200 pixels: (200 - 100) / 2.
  EXPECT_EQ(view.xOffset, 50);
  EXPECT_EQ(view.yOffset, 800);  // band -400..1000 centred: its middle 300 at 500
  EXPECT_EQ(view.ToScreenY(300), 500);

  // 2048 units: the band is -819..2048 (truncated), the scale not limited.
  g.FitToView(&context, -20000, &window, nullptr, 0, 2048);
  EXPECT_DOUBLE_EQ(view.xScale, 20.0);
  // At scale 20 the glyph is 2000 pixels wide, so centring gives a negative offset of -900.
  EXPECT_EQ(view.xOffset, (200 - 2000) / 2);
  // The band's middle, (2048 - 819) / 2 = 614.5, lies 12290 pixels above the baseline, and with
  // the window's middle at 500 the offset becomes 12790.
  EXPECT_EQ(view.yOffset, (1000 + 20 * (2048 - 819)) / 2);

  // Extreme zooms and windows stay inside 32 bits.
  IRECT huge{-2000000000, -2000000000, 2000000000, 2000000000};
  g.FitToView(&context, INT32_MIN, &huge, nullptr, 0, INT32_MAX);
  EXPECT_GT(view.xScale, 0);
}

TEST(FitToViewTest, NothingWithoutAViewOrAWindow) {
  GLYPH g;
  AddSquare(g);
  GEOMCONTEXT context;
  IRECT window{0, 0, 100, 100};
  // Without a view the window must keep even its margin, since there is nowhere to put the result.
  g.FitToView(&context, 0, &window, nullptr, 0, 1000);
  EXPECT_EQ(window, (IRECT{0, 0, 100, 100}));
  VIEWTRANSFORM view;
  context.view = &view;
  g.FitToView(&context, 0, nullptr, nullptr, 0, 1000);
  g.FitToView(nullptr, 0, &window, nullptr, 0, 1000);
  EXPECT_EQ(view.xScale, 1.0);
  EXPECT_EQ(window, (IRECT{0, 0, 100, 100}));
}

// ---- flattening ----

std::vector<IPOINT> Pts(std::initializer_list<std::pair<int, int>> list) {
  std::vector<IPOINT> out;
  for (auto [x, y] : list)
    out.push_back(IPOINT{x, y});
  return out;
}

TEST(FlattenTest, PolygonsOfLines) {
  struct Case {
    const char* name;
    // The builders capture nothing, so they convert to plain function pointers.
    void (*build)(GLYPH&);
    int32_t result;
    std::vector<IPOINT> points;
    std::vector<int32_t> counts;
  };
  // The result has two meanings. With one contour left it is the number of points and counts stays
  // empty; with several it is the number of contours, and counts holds the points of each. In the
  // last case two contours shrink to single points and vanish, so the first meaning applies.
  const Case cases[] = {
      {"a square repeats its start",
       [](GLYPH& g) { AddSquare(g); },
       5,
       Pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}),
       {}},
      {"a square closed on its move point",
       [](GLYPH& g) { AddSquare(g, 0, 0, true); },
       5,
       Pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}),
       {}},
      {"two squares",
       [](GLYPH& g) {
         AddSquare(g);
         AddSquare(g, 200, 0);
       },
       2,
       Pts({{0, 0},
            {100, 0},
            {100, 100},
            {0, 100},
            {0, 0},
            {200, 0},
            {300, 0},
            {300, 100},
            {200, 100},
            {200, 0}}),
       {5, 5}},
      {"lone points and repeated points are dropped",
       [](GLYPH& g) {
         AddNode(g, nMOVE, {{7, 7}});
         AddNode(g, nMOVE, {{0, 0}});
         AddNode(g, nLINE, {{0, 0}});
         AddNode(g, nLINE, {{50, 0}});
         AddNode(g, nLINE, {{50, 0}});
         AddNode(g, nMOVE, {{9, 9}});
         AddNode(g, nLINE, {{9, 9}});
       },
       3,
       Pts({{0, 0}, {50, 0}, {0, 0}}),
       {}},
  };
  for (const Case& c : cases) {
    GLYPH g;
    c.build(g);
    std::vector<IPOINT> points;
    // Old content that has to be cleared even when a single contour leaves nothing to store.
    std::vector<int32_t> counts{42};
    int32_t total = -1;
    EXPECT_EQ(g.Flatten(nullptr, &points, &counts, nullptr, &total, 0), c.result) << c.name;
    EXPECT_EQ(points, c.points) << c.name;
    EXPECT_EQ(counts, c.counts) << c.name;
    EXPECT_EQ(total, int32_t(c.points.size())) << c.name;
  }
}

TEST(FlattenTest, NothingToDrawIsMinusOne) {
  GLYPH empty;
  GLYPH lone;
  AddNode(lone, nMOVE, {{5, 5}});
  GLYPH square;
  AddSquare(square);
  GEOMCONTEXT missingMaster;
  // A contour whose points all coincide shrinks to one point, which is not drawn.
  missingMaster.master = 1;  // all points read as (0, 0)
  GEOMCONTEXT blendWithoutWeights;
  blendWithoutWeights.master = -1;
  struct Case {
    const char* name;
    const GLYPH* glyph;
    const GEOMCONTEXT* context;
  };
  for (const Case& c : {Case{"no nodes", &empty, nullptr}, Case{"one point", &lone, nullptr},
                        Case{"a master the glyph lacks", &square, &missingMaster},
                        Case{"the blend without weights", &square, &blendWithoutWeights}}) {
    // The outputs start out filled, because a failed call must clear them instead of leaving an
    // earlier result.
    std::vector<IPOINT> points = Pts({{1, 1}});
    std::vector<int32_t> counts{1};
    int32_t total = 9;
    EXPECT_EQ(c.glyph->Flatten(c.context, &points, &counts, nullptr, &total, 0), -1) << c.name;
    EXPECT_TRUE(points.empty()) << c.name;
    EXPECT_TRUE(counts.empty()) << c.name;
    EXPECT_EQ(total, 0) << c.name;
  }
  // The square could be drawn, but the point list is required. The other outputs may be null, as
  // the tests below show.
  EXPECT_EQ(square.Flatten(nullptr, nullptr, nullptr, nullptr, nullptr, 0), -1);
}

TEST(FlattenTest, TheWindowsViewSlantAndBlend) {
  auto g = TwoMasterSquare();
  const WEIGHTVECTOR half = Half();
  VIEWTRANSFORM view;
  view.xOffset = 10;
  view.yOffset = 500;
  view.xScale = 2;
  view.yScale = -2;
  GEOMCONTEXT context;
  context.view = &view;
  context.master = -1;
  context.weights = &half;
  std::vector<IPOINT> points;
  // The slant comes before the view: the corner (200, 200) moves to x = 200 + 0.5 * 200 = 300,
  // then lands on 10 + 2 * 300 = 610 and 500 - 2 * 200 = 100.
  EXPECT_EQ(g->Flatten(&context, &points, nullptr, nullptr, nullptr, 0.5), 5);
  // Blend 0..200, slanted by half of y, then doubled and flipped.
  EXPECT_EQ(points, Pts({{10, 500}, {410, 500}, {610, 100}, {210, 100}, {10, 500}}));
}

TEST(FlattenTest, CurvesAndQuadraticRuns) {
  GLYPH g;
  AddNode(g, nMOVE, {{0, 0}});
  AddNode(g, nCURVE, {{300, 0}, {0, 300}, {300, 300}});
  std::vector<IPOINT> points;
  const int32_t n = g.Flatten(nullptr, &points, nullptr, nullptr, nullptr, 0);
  ASSERT_GT(n, 10);
  // The start point, at most 30 pieces for the curve, and the start repeated to close the contour.
  ASSERT_LE(n, 1 + 30 + 1);
  EXPECT_EQ(points.front(), (IPOINT{0, 0}));
  // The curve's end comes just before the closing point and has to be exact.
  EXPECT_EQ(points[size_t(n - 2)], (IPOINT{300, 0}));
  EXPECT_EQ(points.back(), (IPOINT{0, 0}));
  for (const IPOINT& p : points)
    EXPECT_TRUE(p.x >= 0 && p.x <= 300 && p.y >= 0 && p.y <= 225) << p.x << "," << p.y;

  // A clip rectangle away from the curve leaves its chord; touching its
  // control box is meeting it.
  const IRECT away{301, 0, 400, 100};
  EXPECT_EQ(g.Flatten(nullptr, &points, nullptr, &away, nullptr, 0), 3);
  EXPECT_EQ(points, Pts({{0, 0}, {300, 0}, {0, 0}}));
  // Only the corner (300, 300) is shared, a point the curve itself never reaches, yet the full set
  // of points must come back.
  const IRECT touching{300, 300, 400, 400};
  EXPECT_EQ(g.Flatten(nullptr, &points, nullptr, &touching, nullptr, 0), n);

  // Two off-curve points: the implied point halfway between them (150.5
  // rounds down), a piece either side, the line's end.
  GLYPH q;
  AddNode(q, nMOVE, {{0, 0}});
  AddNode(q, nOFF, {{101, 200}});
  AddNode(q, nOFF, {{200, 200}});
  AddNode(q, nLINE, {{300, 0}});
  EXPECT_GT(q.Flatten(nullptr, &points, nullptr, nullptr, nullptr, 0), 5);
  const auto mid = std::find(points.begin(), points.end(), IPOINT{150, 200});
  const auto end = std::find(points.begin(), points.end(), IPOINT{300, 0});
  // Finding both points is not enough: the implied point has to come before the line's end.
  ASSERT_TRUE(mid != points.end() && end != points.end() && mid < end);
  // The second piece runs from the implied point, inside its control triangle.
  for (auto p = mid; p <= end; ++p)
    EXPECT_TRUE(p->x >= 150 && p->x <= 300 && p->y >= 0 && p->y <= 200);
  EXPECT_EQ(points.back(), (IPOINT{0, 0}));
  for (size_t k = 1; k < points.size(); ++k)
    EXPECT_NE(points[k], points[k - 1]) << k;

  // A run left open at the contour's end closes back to the start along the curve.
  GLYPH open;
  AddNode(open, nMOVE, {{0, 0}});
  AddNode(open, nLINE, {{200, 0}});
  AddNode(open, nOFF, {{200, 200}});
  const int32_t m = open.Flatten(nullptr, &points, nullptr, nullptr, nullptr, 0);
  // The final piece runs from (200, 0) to (0, 0) with its control at (200, 200), so its middle is
  // (150, 100); a straight closing line would stay at y = 0.
  EXPECT_GT(m, 4);
  EXPECT_EQ(points.back(), (IPOINT{0, 0}));
  EXPECT_GT(points[size_t(m) / 2].x, 100);  // bulging towards (200, 200)
  EXPECT_GT(points[size_t(m) / 2].y, 50);

  // A quadratic run ending in a cubic reaches the implied on-curve point halfway
  // between its control point and the cubic's first control point.
  GLYPH mixed;
  AddNode(mixed, nMOVE, {{0, 0}});
  AddNode(mixed, nOFF, {{0, 200}});
  AddNode(mixed, nCURVE, {{300, 0}, {200, 200}, {300, 100}});  // end, then its controls
  EXPECT_GT(mixed.Flatten(nullptr, &points, nullptr, nullptr, nullptr, 0), 5);
  // Halfway between (0, 200) and (200, 200). Up to here the points belong to the quadratic piece,
  // so they must stay within its control box.
  const auto implied = std::find(points.begin(), points.end(), IPOINT{100, 200});
  ASSERT_TRUE(implied != points.end());
  for (auto p = points.begin(); p < implied; ++p)
    EXPECT_TRUE(p->x >= 0 && p->x <= 100 && p->y >= 0 && p->y <= 200) << p->x << "," << p->y;
}

TEST(FlattenTest, OutlinesBeyondTheReservedPoints) {
  // 4000 full arcs of about 30 points each: far past the 100000 reserved.
  GLYPH g;
  AddNode(g, nMOVE, {{0, 0}});
  constexpr int kCurves = 4000;
  for (int i = 0; i < kCurves; ++i) {
    // The ends alternate between 2000 and 0, so each arc starts where the one before it stopped
    // and the whole chain forms one contour.
    const int x = (i % 2 ? 0 : 2000);
    AddNode(g, nCURVE, {{x, 0}, {2000 - x, 2000}, {x, 2000}});
  }
  std::vector<IPOINT> points;
  int32_t total = 0;
  const int32_t n = g.Flatten(nullptr, &points, nullptr, nullptr, &total, 0);
  EXPECT_GT(n, GLYPH::kFlattenReserveLimit);
  EXPECT_EQ(total, n);
  EXPECT_EQ(int32_t(points.size()), n);
  EXPECT_EQ(points.back(), (IPOINT{0, 0}));
  // Each curve with an even index ends at (2000, 0) and the next starts there, so finding it once
  // per pair shows that joints are not doubled. The last curve ends on the start, which then needs
  // no extra closing point.
  EXPECT_EQ(std::count(points.begin(), points.end(), IPOINT{2000, 0}), kCurves / 2);
}

TEST(FlattenTest, AtMost2047Contours) {
  GLYPH g;
  // Each contour is a two-point line that closes with a third point, so the totals can be worked
  // out from the number of contours kept.
  for (int i = 0; i < 3000; ++i) {
    AddNode(g, nMOVE, {{i, 0}});
    AddNode(g, nLINE, {{i, 10}});
  }
  std::vector<IPOINT> points;
  std::vector<int32_t> counts;
  int32_t total = 0;
  EXPECT_EQ(g.Flatten(nullptr, &points, &counts, nullptr, &total, 0), GLYPH::kFlattenMaxContours);
  ASSERT_EQ(int32_t(counts.size()), GLYPH::kFlattenMaxContours);
  // The total counts only the points actually returned, not those of the contours left out.
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), total);
  EXPECT_EQ(total, 3 * GLYPH::kFlattenMaxContours);
  // The first contours are the ones kept, so the last point is the start of the contour with index
  // kFlattenMaxContours - 1.
  EXPECT_EQ(points.back(), (IPOINT{GLYPH::kFlattenMaxContours - 1, 0}));
}

}  // namespace
