/*
 * Checks three outline operations: writing an outline as a text signature, copying a run of
 * selected nodes into a pattern contour, and replacing selected nodes by such a pattern. Outlines
 * are built from short texts in which a star marks a selected node and a curve's end point comes
 * before its control points. Results are compared as text again, with one line per master where
 * there are several. Each master is handled with its own points, which the tests with two masters
 * check.
 */
#include "geometry/outline_search.h"

#include <gtest/gtest.h>

#include <string>

#include "model/contour.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::BuildOutline;
using fixtures::Describe;
using fixtures::DescribeAll;

// A null result is turned into a marker so that it cannot be mistaken for the empty text that an
// empty outline gives.
std::string Signature(const CONTOUR& c, int step) {
  auto text = MakeOutlineSignature(&c, step);
  return text ? std::string(text.get()) : std::string("<null>");
}

// Indexes of the selected nodes, as text: "3 4 5 6".
std::string Selected(const CONTOUR& c) {
  std::string out;
  for (int i = 0; i < c.NodeCount(); ++i)
    if (c.GetNode(i)->IsSelected()) out += (out.empty() ? "" : " ") + std::to_string(i);
  return out;
}

// Each pair is the difference from the point before it, control points included. In the curve case
// the points run 10,1 then 20,3 then 35,6, which gives 10,1 then 10,2 then 15,3.
TEST(OutlineSignatureTest, OneMasterTexts) {
  const struct {
    const char* name;
    const char* outline;
    int step;
    const char* expected;
  } cases[] = {
      {"move then line, step 2", "M 100,0; L 100,41", 2, "m50,0!l0,21!"},
      {"curve: control points first, end point last", "M 0,0; C 35,6 10,1 20,3", 1,
       "m0,0!c10,1!10,2!15,3!"},
      {"off-curve letter", "M 0,0; O 4,4; L 8,0", 1, "m0,0!o4,4!l4,-4!"},
      // The previous point is the point itself, not its quantised value: 1 then
      // 2 move by 1 each, which step 2 rounds up both times.
      {"deltas from unquantised points", "M 1,0; L 2,0; L 3,0", 2, "m1,0!l1,0!l1,0!"},
      {"empty outline", "", 2, ""},
  };
  for (const auto& c : cases) {
    CONTOUR outline(1);
    BuildOutline(outline, c.outline);
    EXPECT_EQ(Signature(outline, c.step), c.expected) << c.name;
  }
}

// The expected values match adding half the step and then dividing with truncation: for step 2, 3
// gives (3+1)/2 = 2 and -3 gives (-3+1)/2 = -1. This is not symmetric, since 1 becomes 1 but -1
// becomes 0, so rounding by magnitude would change signatures.
TEST(OutlineSignatureTest, QuantisationRoundsTowardsZeroAfterHalfAStep) {
  const struct {
    int difference;
    int expected;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {-1, 0}, {-2, 0}, {-3, -1}, {-4, -1}};
  for (const auto& c : cases) {
    CONTOUR outline(1);
    BuildOutline(outline, "M " + std::to_string(c.difference) + ",0");
    EXPECT_EQ(Signature(outline, 2), "m" + std::to_string(c.expected) + ",0!") << c.difference;
  }
}

// The letter is written once per node, followed by one pair for each master. Master 1 goes from
// 110,0 to 120,5, hence 10,5; measured from master 0's point it would be 110,5.
TEST(OutlineSignatureTest, EveryMasterFollowsItsOwnPreviousPoint) {
  CONTOUR outline(2);
  AddNode(outline, nMOVE, [](int, int m) { return SPOINT::Wrap(10 + 100 * m, 0); });
  AddNode(outline, nLINE, [](int, int m) { return SPOINT::Wrap(20 + 100 * m, 5 * m); });
  EXPECT_EQ(Signature(outline, 1), "m10,0!110,0!l10,0!10,5!");
}

// Zero and negative steps are refused, and the caller gets null rather than an empty text.
TEST(OutlineSignatureTest, NullOutlineOrStepBelowOneGivesNull) {
  CONTOUR outline(1);
  BuildOutline(outline, "M 0,0");
  EXPECT_EQ(MakeOutlineSignature(nullptr, 2), nullptr);
  EXPECT_EQ(MakeOutlineSignature(&outline, 0), nullptr);
  EXPECT_EQ(MakeOutlineSignature(&outline, -2), nullptr);
}

// A run needs at least two neighbouring selected nodes, and a shorter one is passed over rather
// than ending the search. The first node of the run becomes a move to its end point, so a curve in
// that place loses its control points, as in the last case.
TEST(SelectionToContourTest, FirstRunOfTwoOrMoreNodes) {
  const struct {
    const char* name;
    const char* outline;
    const char* expected;  // "<null>" for no pattern
  } cases[] = {
      {"single selected node", "M 0,0; L* 10,0; L 20,0", "<null>"},
      {"nothing selected", "M 0,0; L 10,0", "<null>"},
      {"lone node, then a run", "M 0,0; L* 10,0; L 20,0; L* 30,0; C* 40,0 31,0 35,0; L 50,0",
       "move 30,0 | curve 40,0 (31,0 35,0)"},
      {"two runs, the first taken", "M* 0,0; L* 10,0; L 20,0; L* 30,0; L* 40,0",
       "move 0,0 | line 10,0"},
      {"run ends the outline", "M 0,0; L 5,0; C* 40,0 31,0 35,0; L* 50,0; L* 60,0",
       "move 40,0 | line 50,0 | line 60,0"},
  };
  for (const auto& c : cases) {
    GLYPH glyph(1);
    BuildOutline(glyph, c.outline);
    auto pattern = SelectionToContour(glyph);
    EXPECT_EQ(pattern ? Describe(*pattern) : "<null>", c.expected) << c.name;
    if (!pattern) continue;
    // The start is a plain move; the copies keep their flags.
    EXPECT_EQ(pattern->GetNode(0)->header, nMOVE) << c.name;
    for (int i = 1; i < pattern->NodeCount(); ++i)
      EXPECT_TRUE(pattern->GetNode(i)->IsSelected()) << c.name;
  }
}

// The run starts at node 1, not at the glyph's own move, so the pattern's move must take 10,0 in
// master 0 and 10,7 in master 1.
TEST(SelectionToContourTest, StartTakesEveryMastersPoint) {
  GLYPH glyph(2);
  AddNode(glyph, nMOVE, [](int, int m) { return SPOINT::Wrap(0, m); });
  AddNode(glyph, nLINE | nSELECTED | nSMOOTH, [](int, int m) { return SPOINT::Wrap(10, 7 * m); });
  AddNode(glyph, nLINE | nSELECTED, [](int, int m) { return SPOINT::Wrap(20, 9 * m); });
  auto pattern = SelectionToContour(glyph);
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(DescribeAll(*pattern), "2 masters\nmove 10,0 | line 20,0\nmove 10,7 | line 20,9");
  EXPECT_EQ(pattern->GetNode(1)->header, nLINE | nSELECTED);
}

TEST(ReplaceSelectedNodesTest, RunOfFourNodesReplacedByPatternOfFour) {
  CONTOUR outline(1);
  BuildOutline(outline, "M 0,0; L 10,0; L 20,0; L* 30,0; L* 40,0; L* 50,0; L* 60,0; L 70,0");
  CONTOUR pattern(1);
  BuildOutline(pattern, "M 1000,1000; L 1005,1010; C 1020,1000 1010,1010 1015,1005; L 1030,1000");
  ASSERT_EQ(ReplaceSelectedNodes(&outline, &pattern), 1);
  // Node 3 stays for the pattern's move; the rest comes shifted by (30, 0) - (1000, 1000).
  EXPECT_EQ(Describe(outline),
            "move 0,0 | line 10,0 | line 20,0 | line 30,0 | line 35,10 | curve 50,0 (40,10 45,5) | "
            "line 60,0 | line 70,0");
  // The pattern was built without selected nodes, so the selection seen here was set by the
  // replacement. It covers the kept node 3 and the three nodes put after it.
  EXPECT_EQ(Selected(outline), "3 4 5 6");
}

// The shift is the first selected point minus the pattern's move, worked out per master: 100,0 for
// master 0, but 100,200 - 5,0 = 95,200 for master 1, which takes 15,20 to 110,220. Two selected
// nodes give way to three, so the outline grows, and the old end at 300,300 is not kept.
TEST(ReplaceSelectedNodesTest, ShiftsEachMasterOntoItsOwnBase) {
  CONTOUR outline(2);
  AddNode(outline, nMOVE, [](int, int) { return SPOINT::Wrap(0, 0); });
  AddNode(outline, nLINE | nSELECTED, [](int, int m) { return SPOINT::Wrap(100, 200 * m); });
  AddNode(outline, nLINE | nSELECTED, [](int, int) { return SPOINT::Wrap(300, 300); });
  CONTOUR pattern(2);
  AddNode(pattern, nMOVE, [](int, int m) { return SPOINT::Wrap(5 * m, 0); });
  AddNode(pattern, nLINE, [](int, int m) { return SPOINT::Wrap(10 + 5 * m, 20); });
  AddNode(pattern, nLINE, [](int, int m) { return SPOINT::Wrap(30 + 5 * m, 20 + m); });
  ASSERT_EQ(ReplaceSelectedNodes(&outline, &pattern), 1);
  EXPECT_EQ(DescribeAll(outline),
            "2 masters\nmove 0,0 | line 100,0 | line 110,20 | line 130,20\n"
            "move 0,0 | line 100,200 | line 110,220 | line 130,221");
  EXPECT_EQ(Selected(outline), "1 2 3");
}

TEST(ReplaceSelectedNodesTest, RefusalsLeaveTheOutlineAlone) {
  // Two selected nodes make this a valid target, so in the cases that use it the pattern is the
  // reason for the refusal.
  const char* const kOutline = "M 0,0; L* 10,0; L* 20,0; L 30,0";
  const struct {
    const char* name;
    const char* outline;
    int patternMasters;
    const char* pattern;
  } cases[] = {
      {"pattern of one node", kOutline, 1, "M 0,0"},
      {"empty pattern", kOutline, 1, ""},
      {"nothing selected", "M 0,0; L 10,0; L 20,0", 1, "M 0,0; L 5,5"},
      {"empty outline", "", 1, "M 0,0; L 5,5"},
      {"pattern of another master count", kOutline, 2, "M 0,0; L 5,5; L 6,6"},
  };
  for (const auto& c : cases) {
    CONTOUR outline(1);
    BuildOutline(outline, c.outline);
    CONTOUR pattern(c.patternMasters);
    BuildOutline(pattern, c.pattern);
    const std::string before = DescribeAll(outline);
    EXPECT_EQ(ReplaceSelectedNodes(&outline, &pattern), 0) << c.name;
    EXPECT_EQ(DescribeAll(outline), before) << c.name;
    // A refusal is reported only by the return value of 0; the outline's error state must stay
    // clear.
    EXPECT_EQ(outline.Error(), 0) << c.name;
  }
  CONTOUR outline(1);
  BuildOutline(outline, kOutline);
  // The outline stands in as the pattern here. It has several nodes, so only the null target can
  // cause the refusal.
  EXPECT_EQ(ReplaceSelectedNodes(nullptr, &outline), 0);
  EXPECT_EQ(ReplaceSelectedNodes(&outline, nullptr), 0);
}

}  // namespace
