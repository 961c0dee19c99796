/*
 * Checks how outlines and glyphs behave when their contours are re-cut: start points moved,
 * contours reordered, reversed, split, joined, deleted, nodes duplicated, corners squared, and
 * shapes examined. An outline is written as a short text, built into a CONTOUR or GLYPH, edited,
 * and turned back into text by Describe for comparison. Parameterised suites carry an edit as a
 * callable plus the expected return text and the expected outline, so one test body serves many
 * edits. The glyph tests add links, hint data and selection state, and check which of these
 * survive the renumbering of nodes. The remaining tests put single outlines through queries and
 * compare plain numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;

// Master 1 of every outline lies this far right of master 0, so that an
// operation that mixes up masters shows.
const SPOINT kSecondMaster{1000, 0};

// BuildOutline puts the same points into both masters, and only then is master 1 moved away. In
// the outline text a curve names its end point first and its two control points after it, so "C
// 0,100 100,50 50,100" ends at 0,100.
void BuildTwoMasters(CONTOUR& c, const std::string& text) {
  BuildOutline(c, text);
  c.Shift(1, kSecondMaster, 0, -1);
}

// Master 1 brought back onto master 0.
std::string DescribeSecondMaster(CONTOUR& c) {
  // The outline is moved only for the time of describing it and moved back before returning, so a
  // caller can go on comparing or editing the same outline.
  c.Shift(1, SPOINT::Wrap(-kSecondMaster.x, -kSecondMaster.y), 0, -1);
  std::string text = Describe(c, 1);
  c.Shift(1, kSecondMaster, 0, -1);
  return text;
}

// Return values are turned into text so that edits with and without an output argument share one
// expected field.
std::string Result(int result) {
  return std::to_string(result);
}
// Packs the return value and an in/out argument into one string such as "1 p=2", so that a single
// comparison covers both.
std::string Result(int result, const char* what, int32_t value) {
  return std::to_string(result) + " " + what + "=" + std::to_string(value);
}

// Every table of cases below names its cases by their `name`.
template <typename Case>
requires requires(const Case& c) {
  // The constraint keeps the template below away from types without a `name`, which would
  // otherwise match it as well.
  c.name;
}
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Passed as the name generator of the suites. GoogleTest requires such names to be unique within
// an instantiation and to hold only letters, digits and underscores, which binds each `name` in
// those tables.
const auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// ---- structure edits of an outline ----

struct EditCase {
  const char* name;
  const char* outline;
  // Runs the edit and returns its outcome as text. It is called exactly once per case, on an
  // outline with two masters.
  std::function<std::string(CONTOUR&)> edit;
  const char* result;
  const char* after;  // empty: the outline is unchanged
};

class StructureEditTest : public testing::TestWithParam<EditCase> {};

// The edit has to run before the outline is described, as the later expectations look at what it
// left behind. Refused edits go through the same checks, so they must leave both masters and the
// error state alone too.
TEST_P(StructureEditTest, GivesTheOutlineOnEveryMaster) {
  const EditCase& c = GetParam();
  CONTOUR outline(2);
  BuildTwoMasters(outline, c.outline);
  // Built separately from the same text, since the edit changes `outline` in place and nothing
  // else would remember how it looked.
  CONTOUR before(2);
  BuildTwoMasters(before, c.outline);
  EXPECT_EQ(c.edit(outline), c.result);
  EXPECT_EQ(Describe(outline), *c.after ? std::string(c.after) : Describe(before));
  // An edit that took a point of master 1 from master 0 would leave it 1000 units off here,
  // although the comparison of master 0 above would still pass.
  EXPECT_EQ(DescribeSecondMaster(outline), Describe(outline));
  EXPECT_EQ(outline.Error(), 0);
}

// Four nodes, numbered 0 to 3, running counter-clockwise. The edge from 0,100 back to 0,0 is not
// written as a node; it is implied by the contour being closed.
const char* const kSquare = "M 0,0; L 100,0; L 100,100; L 0,100";
// Contour 0 holds nodes 0 and 1, contour 1 holds nodes 2 to 4, and contour 2 is the lone move node
// 5. Node numbers run on through the whole outline.
const char* const kThreeContours = "M 0,0; L 10,0; M 100,0; L 110,0; L 110,10; M 200,0";
// Two open strokes: the first ends where the second starts.
const char* const kStrokes = "M 0,0; L 100,0; L 200,0; M 200,0; L 200,100; L 300,100";
// The shared point 200,0 appears once, so the six nodes of the two strokes become five.
const char* const kJoined = "move 0,0 | line 100,0 | line 200,0 | line 200,100 | line 300,100";

// Here `i` is a node number in the whole outline, and `change` reports by how much the edit
// altered the number of nodes.
EditCase StartPoint(const char* name, const char* outline, int32_t i, const char* result,
                    const char* after) {
  return {name, outline,
          [i](CONTOUR& c) {
            // Starts at a value no case expects, so the "change=0" of the refused cases shows that
            // the edit writes its output even when it does nothing.
            int32_t change = 99;
            const int r = c.SetStartPoint(i, &change);
            return Result(r, "change", change);
          },
          result, after};
}

// Here `i` may be any node of the contour to move, while `j` is a contour number: the place the
// contour has after the move.
EditCase Move(const char* name, const char* outline, int32_t i, int32_t j, const char* result,
              const char* after) {
  return {name, outline, [i, j](CONTOUR& c) { return Result(c.MoveContour(i, j)); }, result, after};
}

// The expected result counts the nodes the reversal had to add: 1 when a closing line must be
// written out, otherwise 0.
EditCase Reverse(const char* name, const char* outline, int32_t i, const char* result,
                 const char* after) {
  return {name, outline, [i](CONTOUR& c) { return Result(c.ReverseContour(i)); }, result, after};
}

// A nonzero `test` only asks whether the split is possible and must leave the outline as it is.
EditCase Split(const char* name, const char* outline, int32_t i, int test, const char* result,
               const char* after) {
  return {name, outline,
          [i, test](CONTOUR& c) {
            // The call takes a pointer to the node number, and the captured `i` is const inside
            // the lambda, so a local copy is handed over.
            int32_t node = i;
            return Result(c.SplitContourAt(&node, test));
          },
          result, after};
}

// Node `p` is an end of one contour and `q` an end of another. The expected text holds `p` as the
// call leaves it: on success the number of the junction in the joined outline, on refusal the
// number passed in.
EditCase Join(const char* name, const char* outline, int32_t p, int32_t q, int test,
              const char* result, const char* after) {
  return {name, outline,
          [p, q, test](CONTOUR& c) {
            int32_t junction = p, other = q;
            const int r = c.JoinContours(&junction, &other, test);
            return Result(r, "p", junction);
          },
          result, after};
}

// The edit gives no result to compare, so a fixed "-" fills the result field and the outline alone
// decides the case.
EditCase Delete(const char* name, const char* outline, int32_t i, const char* after) {
  return {name, outline,
          [i](CONTOUR& c) {
            c.DeleteContour(i);
            return std::string("-");
          },
          "-", after};
}

// Passes no context, so these cases also cover duplicating a node for a caller that has none to
// offer.
EditCase Duplicate(const char* name, const char* outline, int32_t a, const char* after) {
  return {name, outline,
          [a](CONTOUR& c) {
            c.DuplicateNode(nullptr, a);
            return std::string("-");
          },
          "-", after};
}

// Starting the square at node 2 gives the order 2, 3, 0, 1. The old move becomes a line to 0,0,
// and the edge into the new start becomes the implied one, so the count stays 4. If the last node
// repeats the start, that copy is dropped: 4 nodes become 3, change -1. If the new start ends a
// curve, that curve cannot be implied, so its end is kept as a last node beside the new move: 3
// nodes become 4, change 1. Off-curve nodes, existing starts and missing nodes are refused.
INSTANTIATE_TEST_SUITE_P(
    SetStartPoint, StructureEditTest,
    testing::Values(StartPoint("RotatesAndMakesTheClosingLineExplicit", kSquare, 2, "1 change=0",
                               "move 100,100 | line 0,100 | line 0,0 | line 100,0"),
                    StartPoint("ExplicitlyClosedContourLosesTheRepeatedPoint",
                               "M 0,0; L 100,0; L 100,100; L 0,0", 1, "1 change=-1",
                               "move 100,0 | line 100,100 | line 0,0"),
                    StartPoint("CurveStaysTheLastSegment", "M 0,0; L 100,0; C 0,100 100,50 50,100",
                               2, "1 change=1",
                               "move 0,100 | line 0,0 | line 100,0 | curve 0,100 (100,50 50,100)"),
                    StartPoint("OnlyItsOwnContourTurns",
                               "M 0,0; L 10,0; M 100,0; L 110,0; L 110,10", 4, "1 change=0",
                               "move 0,0 | line 10,0 | move 110,10 | line 100,0 | line 110,0"),
                    StartPoint("QuadraticRunKeepsItsPoints", "M 0,0; L 100,0; O 100,100; L 0,100",
                               3, "1 change=0", "move 0,100 | line 0,0 | line 100,0 | off 100,100"),
                    StartPoint("OffCurveNodeRefused", "M 0,0; L 100,0; O 100,100; L 0,100", 2,
                               "0 change=0", ""),
                    StartPoint("StartNodeRefused", kSquare, 0, "0 change=0", ""),
                    StartPoint("MissingNodeRefused", kSquare, 4, "0 change=0", "")),
    CaseName);

// The target counts places after the move: contour 0 sent to place 1 gives the order 1, 0, 2. With
// -1 contour 1 goes behind contour 2. A move that would change nothing returns 0, and so does
// place 3, because three contours have only the places 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    MoveContour, StructureEditTest,
    testing::Values(
        Move("FirstToLast", kThreeContours, 1, 2, "1",
             "move 100,0 | line 110,0 | line 110,10 | move 200,0 | move 0,0 | line 10,0"),
        Move("LastToFirst", kThreeContours, 5, 0, "1",
             "move 200,0 | move 0,0 | line 10,0 | move 100,0 | line 110,0 | line 110,10"),
        Move("FirstToMiddle", kThreeContours, 0, 1, "1",
             "move 100,0 | line 110,0 | line 110,10 | move 0,0 | line 10,0 | move 200,0"),
        Move("NegativeMeansLast", kThreeContours, 3, -1, "1",
             "move 0,0 | line 10,0 | move 200,0 | move 100,0 | line 110,0 | line 110,10"),
        Move("AlreadyThereRefused", kThreeContours, 3, 1, "0", ""),
        Move("AlreadyLastRefused", kThreeContours, 5, -1, "0", ""),
        Move("MissingTargetRefused", kThreeContours, 0, 3, "0", "")),
    CaseName);

// A segment keeps its shape but is now stored at its other end: the curve to 200,100 with controls
// 120,10 and 180,40 becomes a curve to 100,0 with 180,40 and 120,10. When a quadratic run led back
// to the start, the reversed contour begins with that run and writes its last line to 0,0 as a
// node, so 4 nodes become 5 and the result is 1. With nothing but off-curve nodes after the move,
// the run still closes by itself and no node is added.
INSTANTIATE_TEST_SUITE_P(
    ReverseContour, StructureEditTest,
    testing::Values(Reverse("CurveControlsSwap", "M 0,0; L 100,0; C 200,100 120,10 180,40", 0, "0",
                            "move 200,100 | curve 100,0 (180,40 120,10) | line 0,0"),
                    Reverse("RunEndingOnALine", "M 0,0; O 100,0; O 100,100; L 0,100", 1, "0",
                            "move 0,100 | off 100,100 | off 100,0 | line 0,0"),
                    Reverse("RunClosingAtTheStart", "M 0,0; L 100,0; O 100,100; O 0,100", 0, "1",
                            "move 0,0 | off 0,100 | off 100,100 | line 100,0 | line 0,0"),
                    Reverse("AllOffCurveClosesWithoutAnExtraNode", "M 0,0; O 100,0; O 100,100", 0,
                            "0", "move 0,0 | off 100,100 | off 100,0"),
                    Reverse("OnlyItsOwnContourTurns", "M 0,0; L 10,0; M 100,0; L 110,0; L 110,10",
                            3, "0", "move 0,0 | line 10,0 | move 110,10 | line 110,0 | line 100,0"),
                    Reverse("LoneMoveStays", "M 5,5", 0, "0", "")),
    CaseName);

// The node stays as the end of the first part, and a move at the same place starts the second, so
// the square grows from 4 nodes to 5. Ends of a contour are refused, and they are judged per
// contour: node 1 of the three contours is the last of contour 0, though not of the outline.
INSTANTIATE_TEST_SUITE_P(
    SplitContourAt, StructureEditTest,
    testing::Values(Split("InTheMiddleAddsAMove", kSquare, 1, 0, "1",
                          "move 0,0 | line 100,0 | move 100,0 | line 100,100 | line 0,100"),
                    Split("TestOnlyAsks", kSquare, 2, 1, "1", ""),
                    Split("FirstNodeRefused", kSquare, 0, 0, "0", ""),
                    Split("LastNodeRefused", kSquare, 3, 0, "0", ""),
                    Split("LastNodeOfAnInnerContourRefused", kThreeContours, 1, 0, "0", "")),
    CaseName);

// Ends are brought together by ordering the two contours and reversing one where needed. With p=3
// and q=2 the contour of q comes first, so the junction ends up as node 2 and `p` is rewritten
// from 3 to 2. With two starts, the contour of `q` is reversed and put first. Ends that lie apart
// are not bridged: 150,50 vanishes and the line runs from 100,0 straight to 150,150. Inner nodes,
// two ends of one contour and off-curve ends are refused.
INSTANTIATE_TEST_SUITE_P(
    JoinContours, StructureEditTest,
    testing::Values(Join("EndToStartKeepsTheJunctionOnce", kStrokes, 2, 3, 0, "1 p=2", kJoined),
                    Join("EndToEndReversesTheSecond",
                         "M 0,0; L 100,0; L 200,0; M 300,100; L 200,100; L 200,0", 2, 5, 0, "1 p=2",
                         kJoined),
                    Join("StartToEndFollowsTheOther", kStrokes, 3, 2, 0, "1 p=2", kJoined),
                    Join("StartToStartReversesTheSecond",
                         "M 200,0; L 200,100; L 300,100; M 200,0; L 100,0; L 0,0", 3, 0, 0, "1 p=2",
                         "move 300,100 | line 200,100 | line 200,0 | line 100,0 | line 0,0"),
                    Join("LaterContourEndingFirst",
                         "M 200,0; L 200,100; L 300,100; M 0,0; L 100,0; L 200,0", 5, 0, 0, "1 p=2",
                         kJoined),
                    Join("ApartEndsDropTheSecondsPoint", "M 0,0; L 100,0; M 150,50; L 150,150", 1,
                         2, 0, "1 p=1", "move 0,0 | line 100,0 | line 150,150"),
                    Join("TestOnlyAsks", kStrokes, 2, 3, 1, "1 p=2", ""),
                    Join("InnerNodeRefused", kStrokes, 1, 3, 0, "0 p=1", ""),
                    Join("OneContourRefused", kStrokes, 0, 2, 0, "0 p=0", ""),
                    Join("OffCurveEndRefused", "M 0,0; L 100,0; O 150,0; M 200,0; L 300,0", 2, 3, 0,
                         "0 p=2", "")),
    CaseName);

// Deleting takes any node of the contour, and a node number past the end changes nothing. A
// duplicated curve end keeps its handles on the first node; the copy is a plain line to the same
// point, so it adds a segment of no length and the shape stays the same.
INSTANTIATE_TEST_SUITE_P(
    DeleteAndDuplicate, StructureEditTest,
    testing::Values(
        Delete("DeleteMiddleContour", kThreeContours, 3, "move 0,0 | line 10,0 | move 200,0"),
        Delete("DeleteLastContour", kThreeContours, 5,
               "move 0,0 | line 10,0 | move 100,0 | line 110,0 | line 110,10"),
        Delete("DeleteMissingNode", kThreeContours, 6, ""),
        Duplicate("DuplicateCurveEndAsALine", "M 0,0; C 100,0 30,40 60,40; L 100,100", 1,
                  "move 0,0 | curve 100,0 (30,40 60,40) | line 100,0 | line 100,100"),
        Duplicate("DuplicateLastNode", kSquare, 3,
                  "move 0,0 | line 100,0 | line 100,100 | line 0,100 | line 0,100"),
        Duplicate("DuplicateNegativeNode", kSquare, -1, "")),
    CaseName);

TEST(ContourIndexTest, CountsMoveNodes) {
  CONTOUR c;
  BuildOutline(c, kThreeContours);
  // One entry per node, and a last one for the number just past the end, which must give -1. That
  // is why the loop runs up to and including NodeCount().
  const std::vector<int32_t> contours = {0, 0, 1, 1, 1, 2, -1};
  for (int32_t i = 0; i <= c.NodeCount(); ++i)
    EXPECT_EQ(c.GetContourIndex(i), contours[size_t(i)]) << i;
  EXPECT_EQ(c.GetContourIndex(-1), -1);
  // Contours 0 to 2 begin at nodes 0, 2 and 5; the fourth entry asks for a contour that does not
  // exist.
  const std::vector<int32_t> firsts = {0, 2, 5, -1};
  for (int32_t k = 0; k < 4; ++k)
    EXPECT_EQ(c.GetContourFirstNode(k), firsts[size_t(k)]) << k;
  EXPECT_EQ(c.GetContourFirstNode(-1), -1);
  EXPECT_EQ(CONTOUR().GetContourFirstNode(0), -1);
}

TEST(ReverseContourTest, FlagsStayWithTheirPoints) {
  CONTOUR c;
  // The letters after a node kind set flags: s smooth, * selected, f fixed. Each point carries a
  // different one, so a flag that ends up at the wrong point shows.
  BuildOutline(c, "Ms 0,0; L* 100,0; Cf 200,100 120,10 180,40");
  c.ReverseContour(0);
  ASSERT_EQ(Describe(c), "move 200,100 | curve 100,0 (180,40 120,10) | line 0,0");
  // The kind belongs to the segment and changes with the direction, the flag belongs to the point.
  // So 200,100 turns from a curve end into the move but stays fixed.
  EXPECT_EQ(c.GetNode(0)->header, nMOVE | nFIXED);
  EXPECT_EQ(c.GetNode(1)->header, nCURVE | nSELECTED);
  EXPECT_EQ(c.GetNode(2)->header, nLINE | nSMOOTH);
}

// The smooth flag says how two segments meet at a node. After the split no segment leaves node 1,
// so that flag goes while the selection stays, and the new move node starts without flags.
TEST(SplitContourAtTest, SplitNodeLosesItsConnection) {
  CONTOUR c;
  BuildOutline(c, "M 0,0; Cs* 100,0 30,0 60,0; L 100,100");
  int32_t i = 1;
  ASSERT_EQ(c.SplitContourAt(&i, 0), 1);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(c.GetNode(1)->header, nCURVE | nSELECTED);
  EXPECT_EQ(c.GetNode(2)->header, nMOVE);
}

// ---- what hangs on a glyph ----

// Two open strokes meeting at (50, 150). Every point has its own y, so that
// a link restored from its hint lands on the very node it named.
const char* const kLinkedStrokes =
    "M 0,0; L 100,10; L 100,110; L 50,150; M 50,150; L 300,210; L 300,310";

struct GlyphEditCase {
  const char* name;
  // Returns nothing because GoogleTest's ASSERT macros may only be used in void functions. Such a
  // failure ends just the callable; the test body still runs its own checks afterwards.
  std::function<void(GLYPH&)> edit;
};

class GlyphStructureEditTest : public testing::TestWithParam<GlyphEditCase> {};

// An edit that renumbers nodes must carry links over, and must drop data that refers to nodes by
// their old numbers. Each such piece is set up before the edit, so that its removal can be seen.
TEST_P(GlyphStructureEditTest, KeepsLinksAndDropsWhatNamesOldNodes) {
  GLYPH g;
  BuildOutline(g, kLinkedStrokes);
  // The link joins nodes of different strokes, at heights 10 and 210, so it has to survive edits
  // that touch only one of them.
  fixtures::AddLink(g, 1, HLINK(1, 5));
  g.ttData = std::make_unique<TTGLYPHDATA>();
  // Only whether the program is empty is checked later; the bytes themselves play no part.
  g.hintingProgram = {1, 2, 3};
  REPLACERECORD record{REPLACERECORD::kPoint, 2};
  g.hints->replaceTable.Append(&record, 1);
  // The current node and the selected element get values other than their reset ones, otherwise an
  // edit that forgot to clear them would pass.
  g.currentNode = 2;
  g.selectedElement = 4;
  g.selectedKind = 1;
  g.selectedPart = 2;

  GetParam().edit(g);

  const std::vector<HLINK> links = fixtures::LinksOf(g, 1);
  ASSERT_EQ(links.size(), 1u);
  // These are ASSERTs because the node numbers index the glyph right below; a lost link must stop
  // the test before GetNode is called with it.
  ASSERT_GE(links[0].node1, 0);
  ASSERT_GE(links[0].node2, 0);
  ASSERT_LT(links[0].node1, g.NodeCount());
  ASSERT_LT(links[0].node2, g.NodeCount());
  // The link is checked by coordinates and not by node numbers, since each edit renumbers
  // differently and only the points stay the same.
  EXPECT_EQ(g.GetNode(links[0].node1)->Point(0, 0, 1), SPOINT(100, 10)) << Describe(g);
  EXPECT_EQ(g.GetNode(links[0].node2)->Point(0, 0, 1), SPOINT(300, 210)) << Describe(g);
  // A link that passed through a hint on the way must not leave that hint behind as well.
  EXPECT_EQ(g.hints->hhints.count, 0);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_TRUE(g.hintingProgram.empty());
  EXPECT_EQ(g.hints->replaceTable.count, 0);
  EXPECT_EQ(g.currentNode, -1);
  EXPECT_EQ(g.selectedElement, -1);
  EXPECT_EQ(g.selectedKind, 0);
  EXPECT_EQ(g.selectedPart, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, GlyphStructureEditTest,
    testing::Values(
        GlyphEditCase{"SetStartPoint", [](GLYPH& g) { ASSERT_EQ(g.SetStartPoint(2), 1); }},
        GlyphEditCase{"ReverseContour", [](GLYPH& g) { g.ReverseContour(0); }},
        GlyphEditCase{"MoveContour", [](GLYPH& g) { ASSERT_EQ(g.MoveContour(0, -1), 1); }},
        GlyphEditCase{"SplitContourAt",
                      [](GLYPH& g) {
                        int32_t i = 2;
                        ASSERT_EQ(g.SplitContourAt(&i, 0), 1);
                      }},
        GlyphEditCase{"JoinContours",
                      [](GLYPH& g) {
                        // Both nodes lie at 50,150, the end of the first stroke and the start of
                        // the second, so the junction keeps number 3.
                        int32_t p = 3, q = 4;
                        ASSERT_EQ(g.JoinContours(&p, &q, 0), 1);
                        EXPECT_EQ(p, 3);
                      }}),
    CaseName);

TEST(DeleteContourTest, LinksOnItBecomeHintsAndLaterOnesFollow) {
  GLYPH g;
  BuildOutline(g, kLinkedStrokes);
  fixtures::AddLink(g, 1, HLINK(1, 2));  // on the deleted contour
  fixtures::AddLink(g, 1, HLINK(5, 6));
  g.ttData = std::make_unique<TTGLYPHDATA>();
  // Node 5 outlives the deletion, yet the table is expected to be emptied and not renumbered.
  REPLACERECORD record{REPLACERECORD::kPoint, 5};
  g.hints->replaceTable.Append(&record, 1);
  g.currentNode = 6;

  // Any node of the contour names it: node 2 lies in the first stroke, so nodes 0 to 3 go and
  // later numbers drop by 4.
  g.DeleteContour(2);
  EXPECT_EQ(Describe(g), "move 50,150 | line 300,210 | line 300,310");
  // Nodes 5 and 6 of the remaining link have become 1 and 2; the current node likewise goes from 6
  // to 2.
  EXPECT_EQ(fixtures::LinksOf(g, 1), (std::vector<HLINK>{HLINK(1, 2)}));
  ASSERT_EQ(g.hints->hhints.count, 1);
  // The deleted link spanned the heights 10 and 110 of nodes 1 and 2, so what remains is a hint at
  // 10 with width 100.
  EXPECT_EQ(g.hints->hhints.data()[0], SHINT(10, 100));
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.hints->replaceTable.count, 0);
  EXPECT_EQ(g.currentNode, 2);
}

TEST(DuplicateNodeTest, ReferencesToTheNodeMoveToTheCopy) {
  GLYPH g;
  BuildOutline(g, kSquare);
  fixtures::AddLink(g, 1, HLINK(1, 2));
  fixtures::AddLink(g, 2, HLINK(0, 1));
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.currentNode = 1;
  GEOMCONTEXT context;
  // Starts far larger than the glyph, so the final check tells a box that was replaced from one
  // that was merely extended.
  context.box = SRECT{-500, -500, 500, 500};

  g.DuplicateNode(&context, 1);
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,0 | line 100,0 | line 100,100 | line 0,100");
  // The copy is inserted as node 2. The reference to node 1 moves on to the copy, and old node 2
  // has been pushed to 3, so the link 1-2 reads 2-3.
  EXPECT_EQ(fixtures::LinksOf(g, 1), (std::vector<HLINK>{HLINK(2, 3)}));
  EXPECT_EQ(fixtures::LinksOf(g, 2), (std::vector<HLINK>{HLINK(0, 2)}));
  EXPECT_EQ(g.currentNode, 2);
  EXPECT_EQ(g.ttData, nullptr);
  // The box has shrunk to the single point 100,0 of the duplicated node.
  EXPECT_EQ(context.box, (SRECT{100, 0, 100, 0}));
}

// ---- square corners ----

struct SquareCase {
  const char* name;
  const char* outline;
  int32_t node;
  // Expected both when only asking and when applying, so the question must predict what the edit
  // will do.
  int result;
  const char* after;  // with apply; empty: unchanged
};

class SquareCornerTest : public testing::TestWithParam<SquareCase> {};

// Works on master 1 while master 0 stays as built, so it serves as the picture of the unchanged
// outline for refused cases.
TEST_P(SquareCornerTest, TurnsTheLeavingHandle) {
  const SquareCase& c = GetParam();
  GLYPH g(2);
  BuildTwoMasters(g, c.outline);
  const std::string before = Describe(g, 1);
  GEOMCONTEXT context;
  context.master = 1;
  // Asking changes nothing.
  EXPECT_EQ(g.SquareCorner(&context, c.node, 0), c.result);
  EXPECT_EQ(Describe(g, 1), before);
  // The asking call has to come first: once the corner is square, the same question would be
  // answered with 0, as in the AlreadySquare case.
  EXPECT_EQ(g.SquareCorner(&context, c.node, 1), c.result);
  EXPECT_EQ(DescribeSecondMaster(g), *c.after ? std::string(c.after) : Describe(g, 0));
  // Applying must not leave a drag in progress on the glyph.
  EXPECT_EQ(g.dragState, nullptr);
  // Only the context's master moves.
  CONTOUR untouched;
  BuildOutline(untouched, c.outline);
  EXPECT_EQ(Describe(g, 0), Describe(untouched));
}

// The leaving handle is turned until it stands at a right angle to the arriving direction, keeping
// its length and its side. From 100,0 to 200,100 the handle is (100,100), about 141 long; the path
// arrives along x, so it becomes (0,141) and ends at 100,141. A handle to 150,50 is about 71 long
// and lands on 100,71. When a curve arrives, its second control point sets the direction: from
// 100,-50 the path comes straight up, so the line turns to 241,0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SquareCornerTest,
    testing::Values(SquareCase{"StraightThroughRefused", "M 0,0; L 100,0; L 200,0", 1, 0, ""},
                    SquareCase{"NearlyStraightRefused", "M 0,0; L 100,0; L 200,10", 1, 0, ""},
                    SquareCase{"StraightBackRefused", "M 0,0; L 100,0; L 50,0", 1, 0, ""},
                    SquareCase{"AlreadySquare", "M 0,0; L 100,0; L 100,100", 1, 0, ""},
                    SquareCase{"LineTurnsLeftKeepingItsLength", "M 0,0; L 100,0; L 200,100", 1, 1,
                               "move 0,0 | line 100,0 | line 100,141"},
                    SquareCase{"LineTurnsRightKeepingItsSide", "M 0,0; L 100,0; L 200,-100", 1, 1,
                               "move 0,0 | line 100,0 | line 100,-141"},
                    SquareCase{"CurveHandleTurns", "M 0,0; L 100,0; C 200,100 150,50 200,50", 1, 1,
                               "move 0,0 | line 100,0 | curve 200,100 (100,71 200,50)"},
                    SquareCase{"MoveArrivesFromTheLastNode", "M 100,0; L 200,100; L 0,0", 0, 1,
                               "move 100,0 | line 100,141 | line 0,0"},
                    SquareCase{"CurveArrivesAlongItsSecondHandle",
                               "M 0,0; C 100,0 0,50 100,-50; L 200,100", 1, 1,
                               "move 0,0 | curve 100,0 (0,50 100,-50) | line 241,0"}),
    CaseName);

// The outline could be squared at node 1, so the refusals come from the context alone: master -1
// for the blend, or none at all. Node 3 is one past the last node.
TEST(SquareCornerTest, BlendAndMissingNodeRefused) {
  GLYPH g;
  BuildOutline(g, "M 0,0; L 100,0; L 200,100");
  GEOMCONTEXT blend;
  blend.master = -1;
  EXPECT_EQ(g.SquareCorner(&blend, 1, 1), 0);
  GEOMCONTEXT context;
  EXPECT_EQ(g.SquareCorner(&context, 3, 1), 0);
  EXPECT_EQ(g.SquareCorner(nullptr, 1, 1), 0);
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,0 | line 200,100");
}

// Each handle at a node is laid along the straight way in or out, keeping
// its length; the node becomes a plain corner.
TEST(MakeCornerTest, LaysTheHandlesAlongTheWaysInAndOut) {
  // For BothHandles the arriving handle at 80,20 is (-20,20) from the node, about 28 long. Laid
  // along the straight way from 0,0 it ends at 72,0. The leaving handle at 120,20 is as long and
  // is laid along the way up to 100,100, ending at 100,28. A node without handles, or with ways in
  // and out nearly in line, is refused.
  const struct {
    const char* name;
    const char* outline;
    int32_t node;
    int master;  // -1 the blend
    int result;
    const char* after;  // with apply; empty: unchanged
  } cases[] = {
      {"BothHandles", "M 0,0; Cs 100,0 30,20 80,20; C 100,100 120,20 100,80", 1, 1, 1,
       "move 0,0 | curve 100,0 (30,20 72,0) | curve 100,100 (100,28 100,80)"},
      {"OnlyTheArrivingHandle", "M 0,0; C 100,0 30,20 80,20; L 100,100", 1, 1, 1,
       "move 0,0 | curve 100,0 (30,20 72,0) | line 100,100"},
      {"MoveReachedByTheClosingSegment", "M 100,0; C 100,100 120,20 100,80; L 0,0", 0, 1, 1,
       "move 100,0 | curve 100,100 (100,28 100,80) | line 0,0"},
      {"NearlyStraightRefused", "M 0,0; Cs 100,0 30,20 80,20; C 200,10 120,20 180,10", 1, 1, 0, ""},
      {"StraightBackRefused", "M 0,0; C 100,0 30,20 80,20; L 50,0", 1, 1, 0, ""},
      {"NoHandleRefused", "M 0,0; L 100,0; L 100,100", 1, 1, 0, ""},
      {"OffCurveRefused", "M 0,0; O 100,0; L 100,100", 1, 1, 0, ""},
      {"MissingNodeRefused", "M 0,0; C 100,0 30,20 80,20; L 100,100", 3, 1, 0, ""},
      {"BlendRefused", "M 0,0; C 100,0 30,20 80,20; L 100,100", 1, -1, 0, ""},
  };
  // One test runs the whole table, so the case name is added to each message; without it a failure
  // would not tell which outline it belongs to.
  for (const auto& c : cases) {
    GLYPH g(2);
    BuildTwoMasters(g, c.outline);
    const std::string before = Describe(g, 1);
    GEOMCONTEXT context;
    context.master = c.master;
    // Asking changes nothing.
    EXPECT_EQ(g.MakeCorner(&context, c.node, 0), c.result) << c.name;
    EXPECT_EQ(Describe(g, 1), before) << c.name;
    EXPECT_EQ(g.MakeCorner(&context, c.node, 1), c.result) << c.name;
    EXPECT_EQ(DescribeSecondMaster(g), *c.after ? std::string(c.after) : Describe(g, 0)) << c.name;
    // Only the context's master moves.
    CONTOUR untouched;
    BuildOutline(untouched, c.outline);
    EXPECT_EQ(Describe(g, 0), Describe(untouched)) << c.name;
    // The BothHandles node starts out smooth, so this shows that the connection bits are cleared
    // and not merely absent.
    if (c.result == 1) EXPECT_EQ(g.GetNode(c.node)->header & nCONNECTION_MASK, 0) << c.name;
  }
  // The table passes a context in every row, so the call without one is made separately, on an
  // outline that would otherwise be accepted.
  GLYPH g;
  BuildOutline(g, "M 0,0; C 100,0 30,20 80,20; L 100,100");
  EXPECT_EQ(g.MakeCorner(nullptr, 1, 1), 0);
}

// ---- selections ----

TEST(CopySelectedNodesTest, EachRunStartsAContour) {
  GLYPH g(2);
  // Nodes 2, 3 and 5 are selected, and the unselected 40,0 breaks them into two runs. The first
  // node of a run becomes a move whatever it was; the others keep their kind and handles.
  BuildTwoMasters(g, "M 0,0; L 10,0; L* 20,0; Cs* 30,0 22,5 28,5; L 40,0; L* 50,0; L 60,0");
  std::unique_ptr<CONTOUR> copy = g.CopySelectedNodes();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Masters(), 2);
  EXPECT_EQ(Describe(*copy), "move 20,0 | curve 30,0 (22,5 28,5) | move 50,0");
  EXPECT_EQ(DescribeSecondMaster(*copy), Describe(*copy));
  // The headers are compared whole: the copies are no longer selected, while the smooth flag of
  // the curve end is kept.
  EXPECT_EQ(copy->GetNode(0)->header, nMOVE);
  EXPECT_EQ(copy->GetNode(1)->header, nCURVE | nSMOOTH);

  // With nothing selected there is no copy, so callers must expect a null pointer rather than an
  // empty outline.
  GLYPH none;
  BuildOutline(none, kSquare);
  EXPECT_EQ(none.CopySelectedNodes(), nullptr);
  EXPECT_EQ(GLYPH().CopySelectedNodes(), nullptr);
}

TEST(DuplicateSelectionTest, AppendsAShiftedSelectedCopy) {
  PROGRAM_OPTIONS options;
  // Different values with opposite signs, so that swapped axes or a lost sign would show in the
  // copy.
  options.DuplicateX = 7;
  options.DuplicateY = -3;
  // The options live on this test's stack, so the global pointer must be put back before the test
  // ends. Results are only stored in between and checked after the restore.
  PROGRAM_OPTIONS* saved = g_Options;
  g_Options = &options;
  GLYPH g;
  BuildOutline(g, "M* 0,0; L* 100,0; L 100,100");
  g.ttData = std::make_unique<TTGLYPHDATA>();
  const int result = g.DuplicateSelection();
  GLYPH nothing;
  BuildOutline(nothing, kSquare);
  const int nothingResult = nothing.DuplicateSelection();
  g_Options = saved;

  EXPECT_EQ(result, 1);
  EXPECT_EQ(Describe(g), "move 0,0 | line 100,0 | line 100,100 | move 7,-3 | line 107,-3");
  // Nodes 0 to 2 are the originals and 3 and 4 the copies: the selection passes to the copy, ready
  // to be moved further.
  for (int32_t i = 0; i < g.NodeCount(); ++i)
    EXPECT_EQ(g.GetNode(i)->IsSelected(), i >= 3) << i;
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(nothingResult, 0);
  EXPECT_EQ(nothing.NodeCount(), 4);
}

// The two numbers that name something reset to -1, because 0 is a valid node or element; point,
// kind and part reset to 0.
TEST(ResetSelectionTest, EmptiesCurrentNodeAndSelectedElement) {
  GLYPH g;
  g.currentNode = 3;
  g.currentPoint = 2;
  g.selectedElement = 1;
  g.selectedKind = 17;
  g.selectedPart = 1;
  EXPECT_EQ(g.ResetSelection(), 0);
  EXPECT_EQ(g.currentNode, -1);
  EXPECT_EQ(g.currentPoint, 0);
  EXPECT_EQ(g.selectedElement, -1);
  EXPECT_EQ(g.selectedKind, 0);
  EXPECT_EQ(g.selectedPart, 0);
}

// ---- examining outlines ----

TEST(NearestContourTest, PicksTheContourPassingNearest) {
  struct Case {
    const char* name;
    const char* outline;
    SPOINT point;
    int32_t nearest;
  };
  // The second contour has only three nodes, so its edge from 400,100 to 300,0 exists only as the
  // closing segment. The point 350,55 lies about 3.5 units from it.
  const char* const twoSquares = "M 0,0; L 100,0; L 100,100; L 0,100; M 300,0; L 400,0; L 400,100";
  // The numbers beside the limit cases are squared distances: 178 units left of the edge is still
  // near enough, 179 is not. The limit also holds when there is just one contour, and a contour
  // made of a lone point still takes up a number.
  const Case cases[] = {
      {"InsideTheFirstNearItsEdge", twoSquares, SPOINT(90, 50), 0},
      {"NearTheSecondsClosingSegment", twoSquares, SPOINT(350, 55), 1},
      {"EqualDistanceGoesToTheEarlier", twoSquares, SPOINT(200, 0), 0},
      {"JustInsideTheLimit", twoSquares, SPOINT(-178, 50), 0},    // 31684
      {"JustOutsideTheLimit", twoSquares, SPOINT(-179, 50), -1},  // 32041
      {"OneContourFarAway", "M 0,0; L 100,0; L 100,100", SPOINT(2000, 2000), -1},
      {"OneContourNear", "M 0,0; L 100,0; L 100,100", SPOINT(50, 5), 0},
      {"LonePointContourKeepsItsNumber", "M 500,500; M 0,0; L 100,0; L 100,100", SPOINT(50, 5), 1},
      // The curve passes 5 below the point, its chord 70; the line lies 30 above.
      {"CurveCountsByItsShape", "M 0,0; C 100,0 0,100 100,100; M 40,100; L 60,100", SPOINT(50, 70),
       0},
  };
  for (const Case& c : cases) {
    GLYPH g;
    BuildOutline(g, c.outline);
    GEOMCONTEXT context;
    EXPECT_EQ(g.NearestContour(context, c.point), c.nearest) << c.name;
  }
  GLYPH empty;
  EXPECT_EQ(empty.NearestContour(GEOMCONTEXT(), SPOINT(0, 0)), -1);
}

TEST(ContourAtPointTest, FindsTheInnermostContourHoldingThePoint) {
  struct Case {
    const char* name;
    const char* outline;
    SPOINT point;
    // The number of the contour holding the point, or -1 when there is none.
    int32_t contour;
  };
  // A square with a square hole and, apart, a small square.
  const char* const nested =
      "M 0,0; L 400,0; L 400,400; L 0,400; M 100,100; L 100,300; L 300,300; L 300,100; "
      "M 600,0; L 700,0; L 700,100; L 600,100";
  // A five-pointed star drawn in one stroke: its middle is wound twice.
  const char* const star = "M 0,100; L -59,-81; L 95,31; L -95,31; L 59,-81";
  // Crossings are counted for each contour by itself, and an odd number means inside; the star's
  // middle has an even number and is not held. In QuadraticRun the two off-curve points imply a
  // point at 100,200 between them. At height 100 the chord to it lies at x=150 and the curve at
  // about x=191, so 180,100 is inside only if the curve itself is followed.
  const Case cases[] = {
      {"InTheHoleTheInnerWins", nested, SPOINT(200, 200), 1},
      {"BetweenTheEdgesTheOuter", nested, SPOINT(50, 200), 0},
      {"TheSeparateContour", nested, SPOINT(650, 50), 2},
      {"BetweenContours", nested, SPOINT(500, 50), -1},
      {"FarOutside", nested, SPOINT(-5000, 30000), -1},
      // The ray to the right passes the hole's corner: it counts once.
      {"LevelWithTheHolesCorner", nested, SPOINT(50, 100), 0},
      {"StarPoint", star, SPOINT(0, 80), 0},
      {"StarMiddleWoundTwice", star, SPOINT(0, 0), -1},
      // The curve rises to 75 between its ends; its chord would hold nothing.
      {"InsideTheCurvesBulge", "M 0,0; C 100,0 0,100 100,100", SPOINT(50, 60), 0},
      {"AboveTheCurvesBulge", "M 0,0; C 100,0 0,100 100,100", SPOINT(50, 80), -1},
      {"AnOpenContourCountsClosed", "M 0,0; L 100,0; L 100,100", SPOINT(80, 20), 0},
      {"LonePointContourKeepsItsNumber", "M 50,50; M 0,0; L 100,0; L 100,100; L 0,100",
       SPOINT(50, 50), 1},
      // Outside the chord from (200, 0) to (100, 200), inside the curve.
      {"QuadraticRun", "M 0,0; L 200,0; O 200,200; O 0,200", SPOINT(180, 100), 0},
  };
  for (const Case& c : cases) {
    GLYPH g;
    BuildOutline(g, c.outline);
    EXPECT_EQ(g.ContourAtPoint(GEOMCONTEXT(), c.point), c.contour) << c.name;
  }
  EXPECT_EQ(GLYPH().ContourAtPoint(GEOMCONTEXT(), SPOINT(0, 0)), -1);
}

TEST(ContourAtPointTest, TakesThePointOnTheScreenOfTheContext) {
  // Half size, y up, the origin at (50, 250): the hole shows from (100, 100)
  // to (200, 200) on the screen and the outer square from (50, 50) to
  // (250, 250).
  GLYPH g;
  BuildOutline(g, "M 0,0; L 400,0; L 400,400; L 0,400; M 100,100; L 100,300; L 300,300; L 300,100");
  // An outline point x,y shows at 0.5x+50, -0.5y+250. Read backwards, the screen point 150,150 is
  // 200,200 in the hole, 60,240 is 20,20 in the outer ring, and 300,150 is 500,200 outside.
  VIEWTRANSFORM view;
  view.xScale = 0.5;
  view.yScale = -0.5;
  view.xOffset = 50;
  view.yOffset = 250;
  GEOMCONTEXT context;
  context.view = &view;
  EXPECT_EQ(g.ContourAtPoint(context, SPOINT(150, 150)), 1);
  EXPECT_EQ(g.ContourAtPoint(context, SPOINT(60, 240)), 0);
  EXPECT_EQ(g.ContourAtPoint(context, SPOINT(300, 150)), -1);
  // The second master lies 1000 units right: only the context's master counts.
  CONTOUR two(2);
  BuildTwoMasters(two, "M 0,0; L 400,0; L 400,400; L 0,400");
  GEOMCONTEXT second;
  // In master 1 the square covers x from 1000 to 1400, so 1200,200 is inside and 200,200, which
  // master 0 would hold, is not.
  second.master = 1;
  EXPECT_EQ(two.ContourAtPoint(second, SPOINT(1200, 200)), 0);
  EXPECT_EQ(two.ContourAtPoint(second, SPOINT(200, 200)), -1);
}

// Points are compared relative to the first point of their outline, which is why a shifted copy
// counts as the same.
TEST(IsSameShapeTest, ComparesUpToAShift) {
  struct Case {
    const char* name;
    const char* other;
    int masters;
    int same;
  };
  const char* const shape = "M 0,0; L 100,0; C 100,100 100,50 50,100; O 10,10";
  // The second node lies at 100,0 from the start. At 101,0 it still matches, at 101,1 it does not:
  // one unit in one coordinate is forgiven, one in each is too much. Control points are compared
  // too, where a difference of 2 is refused. Node kinds and the numbers of nodes and masters must
  // agree, flags need not.
  const Case cases[] = {
      {"Shifted", "M 500,-20; L 600,-20; C 600,80 600,30 550,80; O 510,-10", 1, 1},
      {"OneCoordinateOffByOne", "M 500,-20; L 601,-20; C 600,80 600,30 550,80; O 510,-10", 1, 1},
      {"BothCoordinatesOffByOne", "M 500,-20; L 601,-19; C 600,80 600,30 550,80; O 510,-10", 1, 0},
      {"ControlPointDiffers", "M 0,0; L 100,0; C 100,100 100,52 50,100; O 10,10", 1, 0},
      {"KindDiffers", "M 0,0; L 100,0; C 100,100 100,50 50,100; L 10,10", 1, 0},
      {"FlagsDoNotCount", "M* 0,0; Ls 100,0; Cf 100,100 100,50 50,100; O 10,10", 1, 1},
      {"FewerNodes", "M 0,0; L 100,0; C 100,100 100,50 50,100", 1, 0},
      {"OtherMasters", shape, 2, 0},
  };
  CONTOUR mine;
  BuildOutline(mine, shape);
  for (const Case& c : cases) {
    CONTOUR other(c.masters);
    BuildOutline(other, c.other);
    EXPECT_EQ(mine.IsSameShape(other), c.same) << c.name;
  }
  // Two empty outlines do not count as the same shape.
  EXPECT_EQ(CONTOUR().IsSameShape(CONTOUR()), 0);

  // Each master is measured from its own first point.
  CONTOUR two(2), shifted(2);
  BuildTwoMasters(two, shape);
  // Here both masters lie in the same place, while master 1 of `two` is 1000 units to the right.
  // Measuring both masters from master 0 would report them as different.
  BuildOutline(shifted, shape);
  EXPECT_EQ(two.IsSameShape(shifted), 1);
}

TEST(NodeKindsTest, FindsQuadraticAndCubicNodes) {
  struct Case {
    const char* outline;
    int quadratic;
    int cubic;
  };
  // Off-curve nodes count as quadratic and curve nodes as cubic. The two answers are independent,
  // so a mixed outline gives 1 for both.
  const Case cases[] = {
      {kSquare, 0, 0},
      {"M 0,0; O 50,50; L 100,0", 1, 0},
      {"M 0,0; C 100,0 30,40 60,40", 0, 1},
      {"M 0,0; C 100,0 30,40 60,40; O 50,50", 1, 1},
  };
  for (const Case& c : cases) {
    CONTOUR outline;
    BuildOutline(outline, c.outline);
    EXPECT_EQ(outline.HasQuadraticNodes(), c.quadratic) << c.outline;
    EXPECT_EQ(outline.HasCubicNodes(), c.cubic) << c.outline;
  }
  EXPECT_EQ(CONTOUR().HasQuadraticNodes(), 0);
  EXPECT_EQ(CONTOUR().HasCubicNodes(), 0);
}

TEST(DirectionTest, ClockwiseContoursAndTheTopmostOne) {
  struct Case {
    const char* name;
    const char* outline;
    int32_t node;
    int clockwise;
    // Asked of the whole outline and not of `node`: 1 when the contour reaching highest runs
    // clockwise.
    int wrongDirection;
  };
  // In TopmostControlPoint the first contour has the higher nodes, 200 against 150, but the second
  // has control points at 500 and runs clockwise, so the outline is wrong although node 0's
  // contour is not. In CurveCountsByItsControlPolygon the nodes alone enclose no area; with the
  // control points the path goes 0,0, 100,0, 100,-100, 0,-100, which is clockwise.
  const Case cases[] = {
      {"CounterClockwiseSquare", kSquare, 2, 0, 0},
      {"ClockwiseSquare", "M 0,0; L 0,100; L 100,100; L 100,0", 2, 1, 1},
      // The hole runs clockwise, but the outer contour holds the top point.
      {"OuterWithHole",
       "M 0,0; L 300,0; L 300,300; L 0,300; M 100,100; L 100,200; L 200,200; L 200,100", 5, 1, 0},
      {"ClockwiseOuterIsWrong",
       "M 100,100; L 200,100; L 200,200; L 100,200; M 0,0; L 0,300; L 300,300; L 300,0", 0, 0, 1},
      // A control point above every node decides the topmost contour.
      {"TopmostControlPoint",
       "M 0,0; L 100,0; L 100,200; L 0,200; M 200,0; L 200,150; C 300,0 200,500 300,500", 0, 0, 1},
      // The chord back to the start encloses nothing; the control polygon does.
      {"CurveCountsByItsControlPolygon", "M 0,0; L 100,0; C 0,0 100,-100 0,-100", 0, 1, 1},
      {"LoneMove", "M 5,5", 0, 0, 0},
  };
  for (const Case& c : cases) {
    CONTOUR outline;
    BuildOutline(outline, c.outline);
    EXPECT_EQ(outline.IsContourClockwise(c.node, 0), c.clockwise) << c.name;
    EXPECT_EQ(outline.IsWrongDirection(0), c.wrongDirection) << c.name;
  }
  // With no contour there is no direction, and node 0 does not exist; both questions answer 0.
  CONTOUR empty;
  EXPECT_EQ(empty.IsWrongDirection(0), 0);
  EXPECT_EQ(empty.IsContourClockwise(0, 0), 0);
}

// A read outline may hold a node without points (kind 0). As the last node of
// a block allocated to fit, reading its point would run past the block.
TEST(PointlessNodeTest, IsNeverReadAsAPoint) {
  CONTOUR built;
  BuildOutline(built, "M 0,0; L 100,0; L 100,100");
  NODE_BUFFER empty;
  empty.node.header = 0x00;
  built.AppendNode(&empty.node);
  // Node 3 is the one without points. The edits reach it in different ways: as part of the
  // contour, as the node named, and as the neighbour after node 2.
  const std::vector<std::function<void(CONTOUR&)>> edits = {
      [](CONTOUR& c) { EXPECT_EQ(c.ReverseContour(0), 0); },
      [](CONTOUR& c) { EXPECT_EQ(c.SetStartPoint(1), 1); },
      [](CONTOUR& c) { c.DuplicateNode(nullptr, 3); },
      [](CONTOUR& c) { EXPECT_EQ(c.IsContourClockwise(0, 0), 0); },
      [](CONTOUR& c) {
        // The return values are not compared; what matters is that neither call reads a point from
        // node 3 or sets the error state.
        GEOMCONTEXT context;
        c.SquareCorner(&context, 3, 1);
        c.SquareCorner(&context, 2, 1);
      },
  };
  // Each edit gets a fresh copy, since an edit may change the outline or enlarge its block, and
  // the next one would then no longer meet the tight fit.
  for (const auto& edit : edits) {
    CONTOUR c;
    c.Copy(built);
    // The case depends on the last node ending exactly where the block ends. With spare room a
    // read past the node would stay inside the allocation and go unnoticed, even by a memory
    // checker.
    ASSERT_EQ(c.CapacityBytes(), c.UsedBytes());
    edit(c);
    EXPECT_EQ(c.Error(), 0);
  }
}

}  // namespace
