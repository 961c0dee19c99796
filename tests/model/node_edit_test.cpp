/*
 * Exercises the editing of glyph outlines: inserting a node into a segment, deleting nodes singly,
 * by rectangle or by selection, and placing another glyph as a component. The tests build an
 * outline from short specs, make one edit and compare the outline's text form with a literal. A
 * second group plants links, a hinting program and a current node beforehand, since these refer to
 * nodes by index and must be renumbered or dropped when the outline changes. Tests that call
 * BuildIndex before the edit also check that the offset index is still valid after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/tth_program.h"
#include "model/viewtransform.h"
#include "support/outline_fixtures.h"
#include "support/program_fixtures.h"

namespace {

using fixtures::Commands;

using fixtures::AddNode;
using fixtures::Describe;

// One node of a test outline in master 0 units. The end point comes first and a curve's two
// control points follow, so {100,0}, {30,30}, {70,30} reads back as "curve 100,0 (30,30 70,30)".
struct NodeSpec {
  uint16_t header;
  std::vector<std::pair<int, int>> points;
};

// An outline whose master m holds every point scaled by m + 1, so that a
// second master checks that each master is computed from its own points.
void Build(CONTOUR& c, const std::vector<NodeSpec>& nodes) {
  // Nodes are appended to whatever the contour already holds, so repeated calls with one node each
  // build the same outline as a single call with all of them.
  for (const NodeSpec& n : nodes)
    AddNode(c, n.header, [&](int k, int m) {
      // Here k picks the point and m the master. Nothing bounds k, so a spec has to list as many
      // points as its kind has: three for a curve, one for the others.
      return SPOINT::Wrap(n.points[k].first * (m + 1), n.points[k].second * (m + 1));
    });
}

// Adds a link, making the hint set and the link array when missing.
void AddLink(GLYPH& g, int direction, HLINK link) {
  if (!g.hints) g.hints = std::make_unique<HINTSET>(g.Masters());
  // Direction 1 selects the horizontal links and every other value the vertical ones. The slot is
  // taken by reference so that an array made on the next line is stored in the hint set itself.
  auto& slot = direction == 1 ? g.hints->hlinks : g.hints->vlinks;
  if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
  slot->Append(&link, 1);
}

// Copies the links out so that they can be compared by value. A missing hint set and a missing
// array both give an empty vector, so a test that cares about the array being freed has to look at
// the pointer itself.
std::vector<HLINK> Links(const GLYPH& g, int direction) {
  std::vector<HLINK> out;
  if (const EXARRAY<HLINK>* links = g.hints ? g.hints->Links(direction) : nullptr)
    out.assign(links->data(), links->data() + links->count);
  return out;
}

// A stored program of commands given as {code, parameters...}.
std::vector<uint8_t> Program(const std::vector<std::vector<int32_t>>& commands) {
  TTH_BASIC_INTERPRETER p;
  for (const auto& c : commands) {
    // The first number chooses the command and the rest fill its parameters in order: {ALIGNH, 2,
    // 0} sets parameters[0] to 2 and parameters[1] to 0. The list must not be empty, nor longer
    // than the command's parameters, as neither is checked.
    std::unique_ptr<TTH_COMMAND> command = p.CreateCommand(c[0]);
    for (size_t k = 1; k < c.size(); ++k)
      command->parameters[k - 1] = c[k];
    p.commands.push_back(std::move(command));
  }
  return p.WriteProgram();
}

// The parameters of every command of a stored program.

// ---- insertion ----

struct InsertCase {
  const char* name;
  std::vector<NodeSpec> outline;
  // The segment to split is named by the node that ends it. For a move this is the closing
  // segment, which runs from the contour's last node back to the move.
  int32_t node;
  // Position along the segment counted from its start: 0.25 on a line from x 0 to x 100 gives x
  // 25.
  double t;
  // With 0 the segment itself is split. With 3, as the cases use it, the straight leg between two
  // neighbouring points is split and the new node is an off-curve point.
  int mode;
  // Index of the new node, or -1 when no segment ends at the given node. It doesn't prove an
  // insertion: a quadratic hit close to an on-curve end leaves the outline alone and still returns
  // the node's index.
  int32_t result;
  const char* after;  // master 0
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of a dump of its bytes.
void PrintTo(const InsertCase& c, std::ostream* os) {
  *os << c.name;
}

class InsertNodeAtTest : public testing::TestWithParam<InsertCase> {};

// Master 0 is compared with a literal, master 1 with the same edit made on a one-master glyph of
// doubled points. Doubling the expected text would be wrong because of rounding: the middle of
// (0,0) and (-5,5) comes out as (-3,2), while the middle of (0,0) and (-10,10) is exactly (-5,5),
// not (-6,4).
TEST_P(InsertNodeAtTest, SplitsTheSegmentOnEveryMaster) {
  const InsertCase& c = GetParam();
  GLYPH g(2);
  Build(g, c.outline);
  // Node lookups below go through the offset index, which must stay exact.
  g.BuildIndex();
  GEOMCONTEXT context;
  EXPECT_EQ(g.InsertNodeAt(&context, c.node, c.t, c.mode), c.result);
  EXPECT_EQ(Describe(g, 0), c.after);

  // Master 1 comes out as the same edit of a glyph built from its points alone.
  GLYPH single(1);
  for (const NodeSpec& n : c.outline) {
    // The parameter is shared and const, so the doubling works on a copy.
    NodeSpec doubled = n;
    for (auto& [x, y] : doubled.points)
      x *= 2, y *= 2;
    Build(single, {doubled});
  }
  // A null context is accepted as well; the call on the two-master glyph passes a real one.
  single.InsertNodeAt(nullptr, c.node, c.t, c.mode);
  EXPECT_EQ(Describe(g, 1), Describe(single, 0));
  EXPECT_TRUE(g.IndexValid());
}

// Three nodes make the contour, and the edge from (100,100) back to (0,0) has no node of its own:
// it belongs to node 0.
const std::vector<NodeSpec> kSquareOfLines = {
    {nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 100}}}};
// At its middle this cubic passes through (50,45). Halving the legs gives (0,30), (50,60),
// (100,30), halving again gives (25,45) and (75,45), and these are the control points expected of
// the two halves.
const std::vector<NodeSpec> kArch = {{nMOVE, {{0, 0}}}, {nCURVE, {{100, 0}, {0, 60}, {100, 60}}}};
// Two off-curve points between the move and a line: the piece around node 2
// starts at the implied midpoint (100, 50).
const std::vector<NodeSpec> kTwoOff = {
    {nMOVE, {{0, 0}}}, {nOFF, {{100, 0}}}, {nOFF, {{100, 100}}}, {nLINE, {{0, 100}}}};
// One quadratic from (0,0) to (100,100) with its control point at (100,0). Its middle is (75,25),
// and the halves get the control points (50,0) and (100,50).
const std::vector<NodeSpec> kOneOff = {
    {nMOVE, {{0, 0}}}, {nOFF, {{100, 0}}}, {nLINE, {{100, 100}}}};

// The closing segment has two outcomes. At 0.75 the new point (25,25) is nearer the start, so it
// becomes the move and the old start follows as a line; at 0.25 the point (75,75) is appended as
// node 3. For quadratics, 0.02 and 0.98 fall on an end of the piece: an implied midpoint there,
// such as (100,50), is turned into a real on-curve node, while an end that is already a node needs
// nothing new. The case names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertNodeAtTest,
    testing::Values(InsertCase{"LineAtAQuarter",
                               {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}},
                               1,
                               0.25,
                               0,
                               1,
                               "move 0,0 | line 25,0 | line 100,0"},
                    InsertCase{"LineRoundsHalvesDown",
                               {{nMOVE, {{0, 0}}}, {nLINE, {{-5, 5}}}},
                               1,
                               0.5,
                               0,
                               1,
                               "move 0,0 | line -3,2 | line -5,5"},
                    InsertCase{"ClosingSegmentLateMakesANewStart", kSquareOfLines, 0, 0.75, 0, 0,
                               "move 25,25 | line 0,0 | line 100,0 | line 100,100"},
                    InsertCase{"ClosingSegmentEarlyAppendsALine", kSquareOfLines, 0, 0.25, 0, 3,
                               "move 0,0 | line 100,0 | line 100,100 | line 75,75"},
                    InsertCase{"MoveThatEndsTheOutline",
                               {{nMOVE, {{0, 0}}}, {nLINE, {{9, 9}}}, {nMOVE, {{5, 5}}}},
                               2,
                               0.5,
                               0,
                               -1,
                               "move 0,0 | line 9,9 | move 5,5"},
                    InsertCase{"CurveAtTheMiddle", kArch, 1, 0.5, 0, 1,
                               "move 0,0 | curve 50,45 (0,30 25,45) | curve 100,0 (75,45 100,30)"},
                    InsertCase{"QuadraticMiddleSplitsThePiece", kOneOff, 1, 0.5, 0, 2,
                               "move 0,0 | off 50,0 | line 75,25 | off 100,50 | line 100,100"},
                    InsertCase{"QuadraticStartAfterAnOffPoint", kTwoOff, 2, 0.02, 0, 2,
                               "move 0,0 | off 100,0 | line 100,50 | off 100,100 | line 0,100"},
                    InsertCase{"QuadraticStartAfterAnOnPoint", kOneOff, 1, 0.02, 0, 1,
                               "move 0,0 | off 100,0 | line 100,100"},
                    InsertCase{"QuadraticEndBeforeAnOffPoint", kTwoOff, 1, 0.98, 0, 2,
                               "move 0,0 | off 100,0 | line 100,50 | off 100,100 | line 0,100"},
                    InsertCase{"QuadraticEndBeforeAnOnPoint", kOneOff, 1, 0.98, 0, 1,
                               "move 0,0 | off 100,0 | line 100,100"},
                    InsertCase{"QuadraticRunClosingOnTheMove",
                               {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nOFF, {{100, 100}}}},
                               2,
                               0.5,
                               0,
                               3,
                               "move 0,0 | line 100,0 | off 100,50 | line 75,50 | off 50,50"},
                    InsertCase{"ControlLegBeforeAnOffPoint", kOneOff, 1, 0.5, 3, 1,
                               "move 0,0 | off 50,0 | off 100,0 | line 100,100"},
                    InsertCase{"ControlLegClosingTheContour",
                               {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nOFF, {{100, 100}}}},
                               0,
                               0.25,
                               3,
                               3,
                               "move 0,0 | line 100,0 | off 100,100 | off 75,75"},
                    InsertCase{"NegativeIndex", kSquareOfLines, -1, 0.5, 0, -1,
                               "move 0,0 | line 100,0 | line 100,100"},
                    InsertCase{"IndexPastTheEnd", kSquareOfLines, 3, 0.5, 0, -1,
                               "move 0,0 | line 100,0 | line 100,100"},
                    InsertCase{"NoSegmentEndsAtAFirstNodeThatIsNoMove",
                               {{nLINE, {{1, 1}}}, {nLINE, {{9, 9}}}},
                               0,
                               0.5,
                               0,
                               -1,
                               "line 1,1 | line 9,9"}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST(InsertNodeAtEffectsTest, NewNodesCarryOnlyTheirKind) {
  GLYPH g;
  Build(g, kArch);
  // The flags are set on the curve before the split to show which half inherits them.
  g.GetNode(1)->header |= nSELECTED | nFIXED;
  ASSERT_EQ(g.InsertNodeAt(nullptr, 1, 0.5, 0), 1);
  // The new first half gets the smooth flag because a curve cut in its interior runs straight on
  // through the cut. The old node, now at index 2, keeps its own flags and gains none.
  EXPECT_EQ(g.GetNode(1)->header, nCURVE | nSMOOTH);
  EXPECT_EQ(g.GetNode(2)->header, nCURVE | nSELECTED | nFIXED);

  // A late click on the closing segment leaves the old start a bare line.
  GLYPH closing;
  Build(closing, kSquareOfLines);
  closing.GetNode(0)->header |= nSELECTED;
  ASSERT_EQ(closing.InsertNodeAt(nullptr, 0, 0.75, 0), 0);
  // The new start takes index 0 without the selection, and the old start, moved to index 1, loses
  // its selection when it turns from a move into a line.
  EXPECT_EQ(closing.GetNode(0)->header, nMOVE);
  EXPECT_EQ(closing.GetNode(1)->header, nLINE);
}

TEST(InsertNodeAtEffectsTest, DropsTheTrueTypeDataAndGrowsTheRedrawBox) {
  GLYPH g;
  Build(g, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 100}}}});
  // The TrueType data and the replacement record are planted only so that their removal can be
  // seen after the insertion.
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.hints = std::make_unique<HINTSET>(1);
  REPLACERECORD record{REPLACERECORD::kPoint, 1};
  g.hints->replaceTable.Append(&record, 1);
  GEOMCONTEXT context;
  ASSERT_EQ(g.InsertNodeAt(&context, 2, 0.5, 0), 2);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.hints->replaceTable.count, 0);
  EXPECT_TRUE(g.IndexValid());
  // The new node (100, 50) and its neighbours (100, 0) and (100, 100).
  EXPECT_EQ(context.box, (SRECT{100, 0, 100, 100}));
}

// ---- renumbering ----

TEST(NodeRefsTest, InsertionShiftsLinksProgramAndCurrentNode) {
  GLYPH g;
  Build(g, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 100}}}, {nLINE, {{0, 100}}}});
  AddLink(g, 1, HLINK(1, 2));
  // The second end of this link is a ghost marker and not a node index, so renumbering may change
  // only the first end.
  AddLink(g, 1, HLINK(3, HLINK::kTopGhost));
  AddLink(g, 2, HLINK(0, 1));
  g.hintingProgram = Program({{tth::ALIGNH, 2, 0}, {tth::SINGLELINKV, 1, 3, 0, 0}});
  g.currentNode = 2;

  // Indexes from 2 upwards go up by one and lower ones stay. Link 1-2 becomes 1-3, the ghost link
  // moves from node 3 to node 4, and link 0-1 is untouched.
  ASSERT_EQ(g.InsertNodeAt(nullptr, 2, 0.5, 0), 2);
  EXPECT_EQ(Links(g, 1), (std::vector<HLINK>{HLINK(1, 3), HLINK(4, HLINK::kTopGhost)}));
  EXPECT_EQ(Links(g, 2), (std::vector<HLINK>{HLINK(0, 1)}));
  // Only point parameters move; the stem (third of a link) stays.
  EXPECT_EQ(Commands(g.hintingProgram), (std::vector<std::vector<int32_t>>{
                                            {tth::ALIGNH, 3, 0}, {tth::SINGLELINKV, 1, 4, 0, 0}}));
  // The current node goes from 2 to 3, so it still denotes the same node and not the inserted one.
  EXPECT_EQ(g.currentNode, 3);
}

TEST(NodeRefsTest, WithoutAHintSetTheProgramStillFollowsItsNodes) {
  GLYPH g;
  Build(g, kSquareOfLines);
  g.hintingProgram = Program({{tth::ALIGNH, 2, 0}});
  // The reference updates are called directly here and the outline itself doesn't change. The
  // program's point goes from 2 to 3 with the shift, back to 2 when node 0 is reported removed,
  // and is then hit by the removal of node 2.
  g.ShiftNodeRefs(nullptr, 1, 1);
  EXPECT_EQ(Commands(g.hintingProgram), (std::vector<std::vector<int32_t>>{{tth::ALIGNH, 3, 0}}));
  g.OnNodeRemoved(nullptr, 0, 1);
  EXPECT_EQ(Commands(g.hintingProgram), (std::vector<std::vector<int32_t>>{{tth::ALIGNH, 2, 0}}));
  g.OnNodeRemoved(nullptr, 2, 1);  // the program's point goes: the program goes
  EXPECT_TRUE(g.hintingProgram.empty());
}

TEST(NodeRefsTest, MaskEditsLeaveTheGlyphsReferencesAlone) {
  GLYPH g;
  Build(g, kSquareOfLines);
  AddLink(g, 1, HLINK(1, 2));
  const std::vector<uint8_t> program = Program({{tth::ALIGNH, 2, 0}});
  g.hintingProgram = program;
  // After the swap the edits act on the other outline. Links and program belong to the glyph's
  // main outline, so the deletion and insertion at index 1, which would otherwise touch link 1-2
  // and point 2, must pass them by.
  g.SwapMask();
  Build(g, kSquareOfLines);
  g.DeleteNode(nullptr, 1, 0);
  g.InsertNodeAt(nullptr, 1, 0.5, 0);
  g.SwapMask();
  EXPECT_EQ(Links(g, 1), (std::vector<HLINK>{HLINK(1, 2)}));
  EXPECT_EQ(g.hintingProgram, program);
}

TEST(NodeRefsTest, RemovalRenumbersOrDiscardsTheProgram) {
  struct Case {
    const char* name;
    int32_t first, count;
    std::vector<std::vector<int32_t>> after;  // empty: discarded
  };
  // The program uses points 5, 4, 6 and 8; the closing -1 is not a point and is never shifted.
  // Removing two nodes from 0 lowers each point by 2, while removing three nodes from 2 covers 2
  // to 4 and so hits point 4. One lost point discards the whole program, not just the command that
  // names it.
  const Case cases[] = {
      {"BelowEveryPoint", 0, 2, {{tth::ALIGNH, 3, 0}, {tth::INTERPOLATEV, 2, 4, 6, -1}}},
      {"AboveEveryPoint", 9, 1, {{tth::ALIGNH, 5, 0}, {tth::INTERPOLATEV, 4, 6, 8, -1}}},
      {"OnAReferencedPoint", 6, 1, {}},
      {"RangeCoveringAPoint", 2, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    g.hints = std::make_unique<HINTSET>(1);
    g.hintingProgram = Program({{tth::ALIGNH, 5, 0}, {tth::INTERPOLATEV, 4, 6, 8, -1}});
    // The glyph has no nodes at all: with no links to convert, the program is renumbered from the
    // index range alone.
    g.OnNodeRemoved(nullptr, c.first, c.count);
    EXPECT_EQ(Commands(g.hintingProgram), c.after);
  }
}

TEST(NodeRefsTest, RemovalTurnsLinksOnRemovedNodesIntoHints) {
  GLYPH g;
  Build(g, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 10}}}, {nLINE, {{100, 90}}}, {nLINE, {{0, 130}}}});
  AddLink(g, 1, HLINK(1, 2));
  AddLink(g, 1, HLINK(0, 3));
  AddLink(g, 2, HLINK(2, HLINK::kBottomGhost));
  g.ttData = std::make_unique<TTGLYPHDATA>();
  GEOMCONTEXT context;

  // The outline still holds node 2 at this point, so the coordinates of the links that lose an end
  // can be read and kept as hints.
  g.OnNodeRemoved(&context, 2, 1);
  // Link 0-3 loses neither end, so it survives with its far end renumbered from 3 to 2.
  EXPECT_EQ(Links(g, 1), (std::vector<HLINK>{HLINK(0, 2)}));
  // The vertical array lost its only link and is gone.
  EXPECT_EQ(g.hints->vlinks, nullptr);
  ASSERT_EQ(g.hints->hhints.count, 1);
  // The link ran from y 10 to y 90, which gives a hint at 10 with width 80.
  EXPECT_EQ(g.hints->hhints.data()[0], SHINT(10, 80));
  ASSERT_EQ(g.hints->vhints.count, 1);
  // A ghost link has only one real edge. The hint takes its position from node 2's x, 100, and
  // carries the ghost marker in place of a width.
  EXPECT_EQ(g.hints->vhints.data()[0], SHINT(100, SHINT::kBottomGhost));
  EXPECT_EQ(g.ttData, nullptr);
  // The dropped links' edges are repainted: y 10 and 90, x 100.
  EXPECT_LE(context.box.yMin, 10);
  EXPECT_GE(context.box.yMax, 90);
  EXPECT_GE(context.box.xMax, 100);
}

TEST(NodeRefsTest, CurrentNodeFollowsRemovals) {
  struct Case {
    int32_t current, first, count, after;
  };
  // An index behind the range drops by the count, as 8 - 3 = 5. One inside the range falls to the
  // range's first index, and one before it, or -1, stays.
  const Case cases[] = {
      {5, 2, 1, 4},    // behind the removed node
      {2, 2, 1, 2},    // on it: the next node takes its place
      {1, 2, 1, 1},    // before it
      {8, 2, 3, 5},    // behind a removed range
      {3, 2, 3, 2},    // inside a removed range
      {-1, 0, 1, -1},  // none
  };
  for (const Case& c : cases) {
    GLYPH g;
    g.currentNode = c.current;
    g.OnNodeRemoved(nullptr, c.first, c.count);
    EXPECT_EQ(g.currentNode, c.after) << c.current << " " << c.first << " " << c.count;
  }
}

// ---- deletion ----

struct DeleteCase {
  const char* name;
  std::vector<NodeSpec> outline;
  int32_t node;
  // With 0 a curve is removed or merged with what follows. With 1 it stays as a node and only
  // loses its control points, becoming a line to the same end.
  int flag;
  const char* after;
  std::vector<uint16_t> headers;  // of the outline after the deletion; empty: not checked
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.name;
}

class DeleteNodeTest : public testing::TestWithParam<DeleteCase> {};

// The outline gets two masters, but the text is compared for master 0 only. Headers are compared
// just for the cases that list them, where leftover smooth or selection flags matter.
TEST_P(DeleteNodeTest, KeepsTheOutlineWellFormed) {
  const DeleteCase& c = GetParam();
  GLYPH g(2);
  Build(g, c.outline);
  g.BuildIndex();
  GEOMCONTEXT context;
  g.DeleteNode(&context, c.node, c.flag);
  EXPECT_EQ(Describe(g, 0), c.after);
  if (!c.headers.empty()) {
    std::vector<uint16_t> headers;
    for (int32_t i = 0; i < g.NodeCount(); ++i)
      headers.push_back(g.GetNode(i)->header);
    EXPECT_EQ(headers, c.headers);
  }
  EXPECT_TRUE(g.IndexValid());
}

constexpr uint16_t kSelectedMove = nMOVE | nSELECTED;
constexpr uint16_t kSmoothCurve = nCURVE | nSMOOTH;

// Deleting a move hands the start to the next node, which loses its control points and its smooth
// flag. A curve before a line keeps its control points and takes over the line's end: (100,0)
// becomes (100,100). Two deletions are refused and leave the outline as it was: a line between an
// off-curve point and a curve, and a curve followed by an off-curve point. Removing the last curve
// clears the smooth flag of the one before it but keeps its selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteNodeTest,
    testing::Values(
        DeleteCase{"MoveBeforeACurveTakesItsEnd",
                   {{kSelectedMove, {{0, 0}}},
                    {kSmoothCurve, {{100, 0}, {30, 30}, {70, 30}}},
                    {nLINE, {{100, 100}}}},
                   0,
                   0,
                   "move 100,0 | line 100,100",
                   {nMOVE, nLINE}},
        DeleteCase{"MoveBeforeALineHandsOverTheStart",
                   {{nMOVE, {{0, 0}}}, {nLINE | nSELECTED, {{100, 0}}}, {nLINE, {{100, 100}}}},
                   0,
                   0,
                   "move 100,0 | line 100,100",
                   {nMOVE, nLINE}},
        DeleteCase{"OneNodeContour",
                   {{nMOVE, {{0, 0}}}, {nMOVE, {{5, 5}}}, {nLINE, {{9, 9}}}},
                   0,
                   0,
                   "move 5,5 | line 9,9",
                   {}},
        DeleteCase{"MoveThatEndsTheOutline",
                   {{nMOVE, {{0, 0}}}, {nLINE, {{9, 9}}}, {nMOVE, {{5, 5}}}},
                   2,
                   0,
                   "move 0,0 | line 9,9",
                   {}},
        DeleteCase{"Line",
                   {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 100}}}},
                   1,
                   0,
                   "move 0,0 | line 100,100",
                   {}},
        DeleteCase{"LineBetweenAnOffPointAndACurveStays",
                   {{nMOVE, {{0, 0}}},
                    {nOFF, {{50, 0}}},
                    {nLINE, {{100, 0}}},
                    {nCURVE, {{200, 0}, {130, 30}, {170, 30}}}},
                   2,
                   0,
                   "move 0,0 | off 50,0 | line 100,0 | curve 200,0 (130,30 170,30)",
                   {}},
        DeleteCase{"OffPoint",
                   {{nMOVE, {{0, 0}}}, {nOFF, {{50, 0}}}, {nLINE, {{100, 0}}}},
                   1,
                   0,
                   "move 0,0 | line 100,0",
                   {}},
        DeleteCase{"CurveBeforeALineTakesItsEnd",
                   {{nMOVE, {{0, 0}}},
                    {kSmoothCurve | nSELECTED, {{100, 0}, {30, 30}, {70, 30}}},
                    {nLINE, {{100, 100}}}},
                   1,
                   0,
                   "move 0,0 | curve 100,100 (30,30 70,30)",
                   {nMOVE, nCURVE}},
        DeleteCase{"CurveClosingTheContourDropsTheSmoothnessBefore",
                   {{nMOVE, {{0, 0}}},
                    {kSmoothCurve | nSELECTED, {{100, 0}, {30, 30}, {70, 30}}},
                    {nCURVE, {{100, 100}, {130, 30}, {130, 70}}}},
                   2,
                   0,
                   "move 0,0 | curve 100,0 (30,30 70,30)",
                   {nMOVE, nCURVE | nSELECTED}},
        DeleteCase{"CurveWithTheFlagBecomesALine",
                   {{nMOVE, {{0, 0}}},
                    {kSmoothCurve | nSELECTED, {{100, 0}, {30, 30}, {70, 30}}},
                    {nLINE, {{100, 100}}}},
                   1,
                   1,
                   "move 0,0 | line 100,0 | line 100,100",
                   {nMOVE, nLINE, nLINE}},
        DeleteCase{
            "CurveBeforeAnOffPointStays",
            {{nMOVE, {{0, 0}}}, {nCURVE, {{100, 0}, {30, 30}, {70, 30}}}, {nOFF, {{100, 100}}}},
            1,
            0,
            "move 0,0 | curve 100,0 (30,30 70,30) | off 100,100",
            {}},
        DeleteCase{"NegativeIndex",
                   {{nMOVE, {{0, 0}}}, {nLINE, {{9, 9}}}},
                   -1,
                   0,
                   "move 0,0 | line 9,9",
                   {}},
        DeleteCase{"IndexPastTheEnd",
                   {{nMOVE, {{0, 0}}}, {nLINE, {{9, 9}}}},
                   2,
                   0,
                   "move 0,0 | line 9,9",
                   {}}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST(DeleteNodeEffectsTest, TwoHalvesOfACurveJoinBackIntoIt) {
  // The arch split at its middle; deleting the joint refits one cubic whose
  // control points lie close to the original ones.
  GLYPH g;
  // These are the halves of the cubic with control points (0,600) and (1000,600), cut at its
  // middle (500,450).
  Build(g, {{nMOVE, {{0, 0}}},
            {kSmoothCurve, {{500, 450}, {0, 300}, {250, 450}}},
            {nCURVE, {{1000, 0}, {750, 450}, {1000, 300}}}});
  g.DeleteNode(nullptr, 1, 0);
  // An assertion that stops the test, because the lines below read node 1.
  ASSERT_EQ(g.NodeCount(), 2);
  const NODE* curve = g.GetNode(1);
  ASSERT_EQ(curve->Kind(), nCURVE);
  // The end point has to come back exactly, while the control points come from a fit to rounded
  // coordinates and may be off by up to 2 units.
  EXPECT_EQ(curve->Point(0, 0, 1), SPOINT(1000, 0));
  EXPECT_NEAR(curve->Point(1, 0, 1).x, 0, 2);
  EXPECT_NEAR(curve->Point(1, 0, 1).y, 600, 2);
  EXPECT_NEAR(curve->Point(2, 0, 1).x, 1000, 2);
  EXPECT_NEAR(curve->Point(2, 0, 1).y, 600, 2);
}

TEST(DeleteNodeEffectsTest, LinksAndProgramFollowTheDeletion) {
  GLYPH g;
  Build(g, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 10}}}, {nLINE, {{100, 90}}}, {nLINE, {{0, 130}}}});
  AddLink(g, 1, HLINK(1, 2));
  AddLink(g, 1, HLINK(0, 3));
  g.hintingProgram = Program({{tth::ALIGNH, 3, 0}});
  g.currentNode = 3;

  // Deleting a node goes through the same reference updates as a direct OnNodeRemoved call. Link
  // 1-2 loses an end and becomes the hint from 10 to 90, link 0-3 becomes 0-2, and both the
  // program's point and the current node go from 3 to 2.
  g.DeleteNode(nullptr, 1, 0);
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,90 | line 0,130");
  EXPECT_EQ(Links(g, 1), (std::vector<HLINK>{HLINK(0, 2)}));
  ASSERT_EQ(g.hints->hhints.count, 1);
  EXPECT_EQ(g.hints->hhints.data()[0], SHINT(10, 80));
  EXPECT_EQ(Commands(g.hintingProgram), (std::vector<std::vector<int32_t>>{{tth::ALIGNH, 2, 0}}));
  EXPECT_EQ(g.currentNode, 2);

  // The program names the node deleted next: it goes as a whole.
  g.DeleteNode(nullptr, 2, 0);
  EXPECT_TRUE(g.hintingProgram.empty());
}

TEST(DeleteNodeEffectsTest, LastMoveClearsTheCurrentNode) {
  GLYPH g;
  Build(g, {{nMOVE, {{0, 0}}}, {nLINE, {{9, 9}}}, {nMOVE, {{5, 5}}}});
  g.currentNode = 2;
  g.DeleteNode(nullptr, 2, 0);
  EXPECT_EQ(g.NodeCount(), 2);
  // Nothing follows the deleted move, so keeping index 2 would point past the two nodes that are
  // left.
  EXPECT_EQ(g.currentNode, -1);
}

// ---- rectangle deletion ----

TEST(DeleteNodesInRectTest, DeletesCaughtNodesAndKeepsLinks) {
  GLYPH g;
  Build(g, {{nMOVE, {{0, 0}}},
            {nLINE, {{100, 10}}},
            {nLINE, {{200, 20}}},
            {nLINE, {{300, 30}}},
            {nLINE, {{400, 40}}},
            {nLINE, {{500, 50}}}});
  AddLink(g, 1, HLINK(1, 5));
  GEOMCONTEXT context;
  // Catches nodes 2 and 3 (edges included), which come to the same index in turn.
  g.DeleteNodesInRect(&context, SRECT{200, 0, 300, 30});
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,10 | line 400,40 | line 500,50");
  // Two nodes between the link's ends are gone, so 5 becomes 3. Neither end was caught, which is
  // why no hint may appear.
  EXPECT_EQ(Links(g, 1), (std::vector<HLINK>{HLINK(1, 3)}));
  EXPECT_EQ(g.hints->hhints.count, 0);
  EXPECT_FALSE(context.box.IsEmpty());
}

TEST(DeleteNodesInRectTest, ControlPointsFlattenOnlyShownCurves) {
  struct Case {
    const char* name;
    // In these cases 0x2 makes the control points of all curves count as shown, whatever the
    // current node is.
    uint32_t flags;
    int32_t current;
    // Together with the current node this decides which control points are shown. On curve 1 the
    // value 3 includes the first control point, while 0 shows only the second one, (70,30), which
    // lies outside the rectangle.
    int32_t currentPoint;
    const char* after;
  };
  // The rectangle holds the first control point (30, 30) of the curve only.
  const Case cases[] = {
      {"AllControlPointsShown", 0x2, -1, 0, "move 0,0 | line 100,0 | line 100,100"},
      {"CurveAfterTheCurrentNode", 0, 0, 0, "move 0,0 | line 100,0 | line 100,100"},
      {"CurrentSegment", 0, 1, 3, "move 0,0 | line 100,0 | line 100,100"},
      {"NotShown", 0, -1, 0, "move 0,0 | curve 100,0 (30,30 70,30) | line 100,100"},
      {"CurrentNodeShowsOnlyItsSecondPoint", 0, 1, 0,
       "move 0,0 | curve 100,0 (30,30 70,30) | line 100,100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g;
    Build(g, {{nMOVE, {{0, 0}}}, {nCURVE, {{100, 0}, {30, 30}, {70, 30}}}, {nLINE, {{100, 100}}}});
    g.currentNode = c.current;
    g.currentPoint = c.currentPoint;
    GEOMCONTEXT context;
    context.flags = c.flags;
    // A control point that is caught and shown turns its curve into a line and leaves the end
    // (100,0) in place. A hidden one must not react, since the user could not see what the
    // rectangle caught.
    g.DeleteNodesInRect(&context, SRECT{20, 20, 40, 40});
    EXPECT_EQ(Describe(g), c.after);
  }
}

// ---- removing the selection ----

TEST(RemoveSelectedNodesTest, Cases) {
  struct Case {
    const char* name;
    std::vector<NodeSpec> outline;
    // Tells whether anything was removed and is not a count: the case that loses a whole contour
    // of two nodes also expects 1.
    int result;
    const char* after;
    std::vector<uint16_t> headers;
  };
  // When the selected start and its successor both go, the removal runs in steps. The node at
  // (100,0) first becomes the move, is found still selected and is removed in turn, so (100,100)
  // is left as the move.
  const Case cases[] = {
      {"NothingSelected",
       {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}},
       0,
       "move 0,0 | line 100,0",
       {nMOVE, nLINE}},
      {"SelectedMoveHandsOverTheStart",
       {{kSelectedMove, {{0, 0}}},
        {kSmoothCurve, {{100, 0}, {30, 30}, {70, 30}}},
        {nLINE, {{100, 100}}}},
       1,
       "move 100,0 | line 100,100",
       {nMOVE, nLINE}},
      // The start handed on keeps the successor's selection, so it goes too.
      {"SelectedMoveAndItsSuccessor",
       {{kSelectedMove, {{0, 0}}}, {nLINE | nSELECTED, {{100, 0}}}, {nLINE, {{100, 100}}}},
       1,
       "move 100,100",
       {nMOVE}},
      {"WholeContour",
       {{kSelectedMove, {{0, 0}}},
        {nLINE | nSELECTED, {{100, 0}}},
        {nMOVE, {{5, 5}}},
        {nLINE, {{9, 9}}}},
       1,
       "move 5,5 | line 9,9",
       {nMOVE, nLINE}},
      {"LastNode",
       {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE | nSELECTED, {{100, 100}}}},
       1,
       "move 0,0 | line 100,0",
       {nMOVE, nLINE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This works on a bare contour, which is enough here because only the outline, its flags and
    // its offset index are checked.
    CONTOUR outline(2);
    Build(outline, c.outline);
    outline.BuildIndex();
    EXPECT_EQ(outline.RemoveSelectedNodes(), c.result);
    EXPECT_EQ(Describe(outline), c.after);
    std::vector<uint16_t> headers;
    for (int32_t i = 0; i < outline.NodeCount(); ++i)
      headers.push_back(outline.GetNode(i)->header);
    EXPECT_EQ(headers, c.headers);
    EXPECT_TRUE(outline.IndexValid());
  }
}

TEST(RemoveSelectedNodesTest, CurveBetweenCurvesIsJoined) {
  CONTOUR outline;
  Build(outline, {{nMOVE, {{0, 0}}},
                  {kSmoothCurve | nSELECTED, {{500, 450}, {0, 300}, {250, 450}}},
                  {nCURVE, {{1000, 0}, {750, 450}, {1000, 300}}}});
  // Removing a selected joint refits the two halves into one cubic just as deleting it singly
  // does, so the control points return to a height of about 600.
  ASSERT_EQ(outline.RemoveSelectedNodes(), 1);
  ASSERT_EQ(outline.NodeCount(), 2);
  const NODE* curve = outline.GetNode(1);
  EXPECT_EQ(curve->Point(0, 0, 1), SPOINT(1000, 0));
  EXPECT_NEAR(curve->Point(1, 0, 1).y, 600, 2);
  EXPECT_NEAR(curve->Point(2, 0, 1).y, 600, 2);
}

// ---- components ----

TEST(AddComponentAtPointTest, CentresTheGlyphOnThePoint) {
  GLYPH base(2);
  Build(base, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 201}}}});
  GLYPHTABLE table;
  GLYPH* entry = &base;
  table.Append(&entry, 1);

  GLYPH g(2);
  // The result is 0 for success and not the position of the new component: the second call below
  // also returns 0 although its component lands at index 1.
  ASSERT_EQ(g.AddComponentAtPoint(0, &table, nullptr, SPOINT(300, 400)), 0);
  ASSERT_NE(g.components, nullptr);
  ASSERT_EQ(g.components->count, 1);
  const SEACDATA& c = g.components->data()[0];
  EXPECT_EQ(c.index, 0);
  // The offset is the target minus the centre of the base glyph's box, 300 - 50 and 400 - 100.
  // Each master uses its own box, so master 1 gives 300 - 100 and 400 - 201.
  EXPECT_EQ(c.delta[0], SPOINT(250, 300));  // box centre (50, 100): 201 / 2 truncates
  EXPECT_EQ(c.delta[1], SPOINT(200, 199));  // master 1 is twice as big: centre (100, 201)

  // Through a view: screen (100, 100) is font (300, 400).
  VIEWTRANSFORM view;
  // Screen is font times scale plus offset, so the way back is (100 + 200) / 1 = 300 and (100 -
  // 500) / -1 = 400. The negative y scale reflects that screen y grows downwards.
  view.xOffset = -200;
  view.xScale = 1.0;
  view.yOffset = 500;
  view.yScale = -1.0;
  GEOMCONTEXT context;
  context.view = &view;
  ASSERT_EQ(g.AddComponentAtPoint(0, &table, &context, SPOINT(100, 100)), 0);
  ASSERT_EQ(g.components->count, 2);
  EXPECT_EQ(g.components->data()[1].delta[0], SPOINT(250, 300));
}

TEST(AddComponentAtPointTest, Refusals) {
  GLYPH composite;
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA part;
  part.index = 0;
  composite.components->Append(&part, 1);
  GLYPH g;
  // The slots hold, in order, no glyph, a glyph that is itself built from components, and the very
  // glyph being edited, which would contain itself. The indexes -1 and 3 lie on either side of the
  // table.
  GLYPH* entries[] = {nullptr, &composite, &g};
  GLYPHTABLE table;
  table.Append(entries, 3);
  for (int32_t index : {-1, 0, 1, 2, 3})
    EXPECT_EQ(g.AddComponentAtPoint(index, &table, nullptr, SPOINT()), -1) << index;
  EXPECT_EQ(g.AddComponentAtPoint(0, nullptr, nullptr, SPOINT()), -1);
  // A refused call must not leave an empty component array behind.
  EXPECT_EQ(g.components, nullptr);
}

}  // namespace
