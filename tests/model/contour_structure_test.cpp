#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;

// Master 1 of every outline lies this far right of master 0, so that an
// operation that mixes up masters shows.
const SPOINT kSecondMaster{1000, 0};

void BuildTwoMasters(CONTOUR& c, const std::string& text) {
  BuildOutline(c, text);
  c.Shift(1, kSecondMaster, 0, -1);
}

// Master 1 brought back onto master 0.
std::string DescribeSecondMaster(CONTOUR& c) {
  c.Shift(1, SPOINT::Wrap(-kSecondMaster.x, -kSecondMaster.y), 0, -1);
  std::string text = Describe(c, 1);
  c.Shift(1, kSecondMaster, 0, -1);
  return text;
}

std::string Result(int result) {
  return std::to_string(result);
}
std::string Result(int result, const char* what, int32_t value) {
  return std::to_string(result) + " " + what + "=" + std::to_string(value);
}

// ---- structure edits of an outline ----

struct EditCase {
  const char* name;
  const char* outline;
  std::function<std::string(CONTOUR&)> edit;
  const char* result;
  const char* after;  // empty: the outline is unchanged
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class StructureEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(StructureEditTest, GivesTheOutlineOnEveryMaster) {
  const EditCase& c = GetParam();
  CONTOUR outline(2);
  BuildTwoMasters(outline, c.outline);
  CONTOUR before(2);
  BuildTwoMasters(before, c.outline);
  EXPECT_EQ(c.edit(outline), c.result);
  EXPECT_EQ(Describe(outline), *c.after ? std::string(c.after) : Describe(before));
  EXPECT_EQ(DescribeSecondMaster(outline), Describe(outline));
  EXPECT_EQ(outline.Error(), 0);
}

const char* const kSquare = "M 0,0; L 100,0; L 100,100; L 0,100";
const char* const kThreeContours = "M 0,0; L 10,0; M 100,0; L 110,0; L 110,10; M 200,0";
// Two open strokes: the first ends where the second starts.
const char* const kStrokes = "M 0,0; L 100,0; L 200,0; M 200,0; L 200,100; L 300,100";
const char* const kJoined = "move 0,0 | line 100,0 | line 200,0 | line 200,100 | line 300,100";

EditCase StartPoint(const char* name, const char* outline, int32_t i, const char* result,
                    const char* after) {
  return {name, outline,
          [i](CONTOUR& c) {
            int32_t change = 99;
            const int r = c.SetStartPoint(i, &change);
            return Result(r, "change", change);
          },
          result, after};
}

EditCase Move(const char* name, const char* outline, int32_t i, int32_t j, const char* result,
              const char* after) {
  return {name, outline, [i, j](CONTOUR& c) { return Result(c.MoveContour(i, j)); }, result, after};
}

EditCase Reverse(const char* name, const char* outline, int32_t i, const char* result,
                 const char* after) {
  return {name, outline, [i](CONTOUR& c) { return Result(c.ReverseContour(i)); }, result, after};
}

EditCase Split(const char* name, const char* outline, int32_t i, int test, const char* result,
               const char* after) {
  return {name, outline,
          [i, test](CONTOUR& c) {
            int32_t node = i;
            return Result(c.SplitContourAt(&node, test));
          },
          result, after};
}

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
    [](const auto& info) { return std::string(info.param.name); });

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
    [](const auto& info) { return std::string(info.param.name); });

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
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SplitContourAt, StructureEditTest,
    testing::Values(Split("InTheMiddleAddsAMove", kSquare, 1, 0, "1",
                          "move 0,0 | line 100,0 | move 100,0 | line 100,100 | line 0,100"),
                    Split("TestOnlyAsks", kSquare, 2, 1, "1", ""),
                    Split("FirstNodeRefused", kSquare, 0, 0, "0", ""),
                    Split("LastNodeRefused", kSquare, 3, 0, "0", ""),
                    Split("LastNodeOfAnInnerContourRefused", kThreeContours, 1, 0, "0", "")),
    [](const auto& info) { return std::string(info.param.name); });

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
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContourIndexTest, CountsMoveNodes) {
  CONTOUR c;
  BuildOutline(c, kThreeContours);
  const std::vector<int32_t> contours = {0, 0, 1, 1, 1, 2, -1};
  for (int32_t i = 0; i <= c.NodeCount(); ++i)
    EXPECT_EQ(c.GetContourIndex(i), contours[size_t(i)]) << i;
  EXPECT_EQ(c.GetContourIndex(-1), -1);
  const std::vector<int32_t> firsts = {0, 2, 5, -1};
  for (int32_t k = 0; k < 4; ++k)
    EXPECT_EQ(c.GetContourFirstNode(k), firsts[size_t(k)]) << k;
  EXPECT_EQ(c.GetContourFirstNode(-1), -1);
  EXPECT_EQ(CONTOUR().GetContourFirstNode(0), -1);
}

TEST(ReverseContourTest, FlagsStayWithTheirPoints) {
  CONTOUR c;
  BuildOutline(c, "Ms 0,0; L* 100,0; Cf 200,100 120,10 180,40");
  c.ReverseContour(0);
  ASSERT_EQ(Describe(c), "move 200,100 | curve 100,0 (180,40 120,10) | line 0,0");
  EXPECT_EQ(c.GetNode(0)->header, nMOVE | nFIXED);
  EXPECT_EQ(c.GetNode(1)->header, nCURVE | nSELECTED);
  EXPECT_EQ(c.GetNode(2)->header, nLINE | nSMOOTH);
}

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
  std::function<void(GLYPH&)> edit;
};

void PrintTo(const GlyphEditCase& c, std::ostream* os) {
  *os << c.name;
}

class GlyphStructureEditTest : public testing::TestWithParam<GlyphEditCase> {};

TEST_P(GlyphStructureEditTest, KeepsLinksAndDropsWhatNamesOldNodes) {
  GLYPH g;
  BuildOutline(g, kLinkedStrokes);
  fixtures::AddLink(g, 1, HLINK(1, 5));
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.hintingProgram = {1, 2, 3};
  REPLACERECORD record{REPLACERECORD::kPoint, 2};
  g.hints->replaceTable.Append(&record, 1);
  g.currentNode = 2;
  g.selectedElement = 4;
  g.selectedKind = 1;
  g.selectedPart = 2;

  GetParam().edit(g);

  const std::vector<HLINK> links = fixtures::LinksOf(g, 1);
  ASSERT_EQ(links.size(), 1u);
  ASSERT_GE(links[0].node1, 0);
  ASSERT_GE(links[0].node2, 0);
  ASSERT_LT(links[0].node1, g.NodeCount());
  ASSERT_LT(links[0].node2, g.NodeCount());
  EXPECT_EQ(g.GetNode(links[0].node1)->Point(0, 0, 1), SPOINT(100, 10)) << Describe(g);
  EXPECT_EQ(g.GetNode(links[0].node2)->Point(0, 0, 1), SPOINT(300, 210)) << Describe(g);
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
                        int32_t p = 3, q = 4;
                        ASSERT_EQ(g.JoinContours(&p, &q, 0), 1);
                        EXPECT_EQ(p, 3);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
