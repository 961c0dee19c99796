/*
 * Checks the actions that rework a glyph's outline: reversing contours, optimising, filling in a
 * master, decomposing, converting curves, rebuilding connections, adding extremes and removing
 * overlap. A typical test builds a glyph, creates an action by id and calls Apply with the glyph,
 * an optional font and a master number, where -1 stands for the whole glyph. Apply returns 1 for
 * done and 0 for refused or, when reversing, nothing to turn. Byte snapshots taken before the call
 * show whether an outline moved, while stored TrueType data, a program and a link show what else
 * was dropped or kept. The parameter tests use a fake host whose panels are plain maps of control
 * values, so a user's choice is made by writing into them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "geometry/actions_outline.h"
#include "geometry/glyph_overlap.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "support/action_host_fake.h"
#include "support/font_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/overlap_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::BuildOutline;
using fixtures::DescribeAll;

// The nodes exactly as stored: headers (kinds and flags) and every point of
// every master.
std::vector<uint8_t> NodeBytes(const CONTOUR& c) {
  // Returns a copy, so a snapshot taken before an action stays valid however the action edits or
  // reallocates the nodes. Comparing two snapshots also compares their lengths, so an added or
  // removed node shows up too.
  return std::vector<uint8_t>(c.Data(), c.Data() + c.UsedBytes());
}

// Counts the move nodes, as each contour starts with one; an outline without nodes gives 0.
int ContourCount(const CONTOUR& c) {
  int n = 0;
  for (int32_t i = 0; i < c.NodeCount(); i++)
    if (c.GetNode(i)->Kind() == nMOVE) n++;
  return n;
}

// A square of side 100 at the origin; clockwise (y up) or counterclockwise.
void AddSquareRunning(CONTOUR& c, bool clockwise) {
  // With y up, going to (0,100) before (100,100) runs clockwise. Both squares start at (0,0) and
  // have four nodes, with no line back to the start.
  if (clockwise)
    BuildOutline(c, "M 0,0; L 0,100; L 100,100; L 100,0");
  else
    BuildOutline(c, "M 0,0; L 100,0; L 100,100; L 0,100");
}

// The things a reversal must drop and a refusal must keep: stored TrueType
// data, a visual program, and a link (which becomes a hint either way).
void GiveHintingData(GLYPH& g) {
  // Call this after the outline is built: the link names nodes 0 and 2, so the glyph needs at
  // least three nodes. It goes into hlinks, so once converted it is counted in hhints.
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.ttData->advance_width = 500;
  g.hintingProgram = {7, 8, 9};
  g.hints = std::make_unique<HINTSET>(g.Masters());
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 2);
  g.hints->hlinks->Append(&link, 1);
}

// Takes ownership of the raw pointer from CreateAction. Without a host the action can still be
// applied, which is enough for the tests that open no panel.
std::unique_ptr<ACTION_BASE> Make(int32_t id, ACTION_HOST* host = nullptr) {
  return std::unique_ptr<ACTION_BASE>(CreateAction(id, host));
}

// ---- contour direction ----

TEST(OutlineActionReverse, TestsTheDirectionBeforeTellingTheGlyphItsOutlineChanges) {
  // Mode 0 turns the glyph regardless of direction, mode 1 only if it runs counterclockwise, mode
  // 2 only if it runs clockwise. The two rows with result 0 are the ones where the wanted
  // direction is already there.
  struct Case {
    const char* meaning;
    int32_t mode;
    bool clockwise;
    int result;
  };
  const Case cases[] = {
      {"reverse all, clockwise", 0, true, 1},
      {"reverse all, counterclockwise", 0, false, 1},
      {"TrueType direction on a clockwise glyph: nothing to do", 1, true, 0},
      {"TrueType direction on a counterclockwise glyph", 1, false, 1},
      {"Type 1 direction on a clockwise glyph", 2, true, 1},
      {"Type 1 direction on a counterclockwise glyph: nothing to do", 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    GLYPH g(1);
    AddSquareRunning(g, c.clockwise);
    GiveHintingData(g);
    const std::vector<uint8_t> before = NodeBytes(g);
    auto action = Make(action_id::kReverseAll);
    // The cast is unchecked; it relies on kReverseAll creating an ACTION_REVERSE_ALL.
    static_cast<ACTION_REVERSE_ALL*>(action.get())->directionMode = c.mode;

    EXPECT_EQ(action->Apply(&g, nullptr, -1), c.result);

    // The link has become a hint whether or not the glyph turned round.
    EXPECT_EQ(g.hints->hlinks, nullptr);
    EXPECT_EQ(g.hints->hhints.Count(), 1);
    if (c.result) {
      EXPECT_NE(NodeBytes(g), before);
      // IsWrongDirection gives 1 for a clockwise contour. A clockwise square has been turned
      // counterclockwise by now and gives 0, and a counterclockwise one gives 1.
      EXPECT_EQ(g.IsWrongDirection(0), c.clockwise ? 0 : 1);
      EXPECT_EQ(g.ttData, nullptr);
      EXPECT_TRUE(g.hintingProgram.empty());
    } else {
      EXPECT_EQ(NodeBytes(g), before);
      // Stops the test here if the data is gone, since the next line reads through the pointer.
      ASSERT_NE(g.ttData, nullptr);
      EXPECT_EQ(g.ttData->advance_width, 500);
      EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{7, 8, 9}));
    }
  }
}

// Reversing has to move kinds, join flags and handles from one node to another, so a slip in any
// of them leaves a difference after the second pass.
TEST(OutlineActionReverse, TwiceRestoresEveryNodeOfEveryMaster) {
  // Lines, cubics with smooth and fixed joins, a quadratic run, a contour
  // closed on its start point, and masters that differ.
  GLYPH g(2);
  // The callback gets the point index within the node and the master. Master 0 starts at (10,0)
  // and master 1 at (11,0).
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 + m, 0); });
  AddNode(g, nLINE | nSMOOTH, [](int, int m) { return SPOINT::Wrap(300, 5 * m); });
  AddNode(g, nCURVE | nFIXED,
          [](int k, int m) { return SPOINT::Wrap(400 - 20 * k, 300 + 7 * k + m); });
  AddNode(g, nCURVE | nSMOOTH, [](int k, int m) { return SPOINT::Wrap(200 + 30 * k, 650 - m); });
  // Ends on the start point in both masters, (10,0) and (11,0), which makes this the contour
  // closed on its start.
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(10 + m, 0); });
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(600, 100 + m); });
  AddNode(g, nOFF, [](int, int m) { return SPOINT::Wrap(700, 100 - m); });
  AddNode(g, nOFF, [](int, int m) { return SPOINT::Wrap(750 + m, 200); });
  AddNode(g, nLINE, [](int, int) { return SPOINT(700, 300); });
  // The second contour ends on an off-curve point, so its last quadratic run carries on into the
  // start point and the reversal has to handle a run that crosses the seam.
  AddNode(g, nOFF, [](int, int m) { return SPOINT::Wrap(620, 250 + m); });
  const std::vector<uint8_t> before = NodeBytes(g);
  const std::string text = DescribeAll(g);

  auto action = Make(action_id::kReverseAll);
  ASSERT_EQ(action->Apply(&g, nullptr, 0), 1);
  // Without this check an action that did nothing would pass, since two empty passes also restore
  // the outline.
  EXPECT_NE(DescribeAll(g), text);
  ASSERT_EQ(action->Apply(&g, nullptr, 0), 1);
  EXPECT_EQ(DescribeAll(g), text);
  EXPECT_EQ(NodeBytes(g), before);
}

TEST(OutlineActionReverse, ParametersDescriptionAndPanel) {
  // A new action starts in mode 0, written as four digits.
  ACTION_REVERSE_ALL a(nullptr);
  EXPECT_EQ(a.FormatParams(), "0000");
  EXPECT_EQ(a.GetDescription(), "Reverse all [N]");

  // Written in hexadecimal, read in decimal: the modes read back as written.
  for (int32_t mode : {1, 2, 0}) {
    ACTION_REVERSE_ALL writer(nullptr), reader(nullptr);
    writer.directionMode = mode;
    // The reader starts in a mode other than the one to be read, so a parse that did nothing would
    // be noticed.
    reader.directionMode = mode == 0 ? 1 : 0;
    // The temporary string lives until the end of this statement, so the pointer stays valid
    // throughout the parse.
    reader.ParseParams(writer.FormatParams().c_str());
    EXPECT_EQ(reader.directionMode, mode) << writer.FormatParams();
    EXPECT_EQ(reader.FormatParams(), writer.FormatParams());
  }

  // Texts that match no form leave the mode: modes beyond the table, signs,
  // numbers that are not integers, nothing at all.
  for (const char* text : {"3", "-1", "0010", "nan", "x", "", "  ", "99999999999999999999"}) {
    ACTION_REVERSE_ALL b(nullptr);
    // Starts from 2 rather than the default 0, so a rejected text that reset the mode would show.
    // "0010" is read as 10, which lies outside 0 to 2.
    b.directionMode = 2;
    b.ParseParams(text);
    EXPECT_EQ(b.directionMode, 2) << '"' << text << '"';
  }
  // A null text is accepted and leaves the mode at 0.
  a.ParseParams(nullptr);
  EXPECT_EQ(a.directionMode, 0);

  const struct {
    int32_t mode;
    const char* description;
  } descriptions[] = {{0, "Reverse all [N]"}, {1, "Reverse all [TT]"}, {2, "Reverse all [T1]"}};
  for (const auto& d : descriptions) {
    a.directionMode = d.mode;
    EXPECT_EQ(a.GetDescription(), d.description);
  }

  // The panel: the radio group shows the mode; what is checked there is what
  // the description reads; no button checked (-1) or a stray value keeps it.
  fixtures::FakeActionHost host;
  ACTION_REVERSE_ALL shown(&host);
  shown.directionMode = 1;
  shown.ShowOptions();
  ASSERT_NE(host.lastPanel, nullptr);
  // The dialog is created with id 561, and control 1546 in it holds the radio group's value, which
  // equals the mode.
  EXPECT_EQ(host.createdDialogs, std::vector<int32_t>{561});
  EXPECT_EQ(host.lastPanel->controlInts[1546], 1);
  host.lastPanel->controlInts[1546] = 2;
  // No OK step is needed: while the panel is open, GetDescription itself fetches the control's
  // value, so the mode goes from 1 to 2 here.
  EXPECT_EQ(shown.GetDescription(), "Reverse all [T1]");
  for (int32_t stray : {-1, 3}) {
    host.lastPanel->controlInts[1546] = stray;
    EXPECT_EQ(shown.GetDescription(), "Reverse all [T1]");
  }
  // Hiding the panel reads the controls one last time before closing it, so this 0 must reach
  // directionMode without a GetDescription in between.
  host.lastPanel->controlInts[1546] = 0;
  shown.HideOptions();
  EXPECT_EQ(shown.directionMode, 0);
  EXPECT_EQ(host.livePanels, 0);
}

// ---- optimise ----

TEST(OutlineActionOptimize, LevelsSetThreeOptionsOfTheOptimiser) {
  struct Case {
    int32_t simplify, align;
    double mergeTolerance;
    int32_t hitTolerance;
    double slopeLimit;
  };
  // The simplify level sets two options: mergeTolerance is 5 times the level, and hitTolerance is
  // the level plus one, except that level 0 gives 0. The align level sets slopeLimit to 0.02 times
  // the level plus one, so 3 gives 0.08. The last two rows use unequal levels, so an option driven
  // by the wrong level would fail.
  const Case cases[] = {
      {0, 0, 0.0, 0, 0.02}, {2, 2, 10.0, 3, 0.06}, {4, 4, 20.0, 5, 0.10},
      {1, 3, 5.0, 2, 0.08}, {3, 1, 15.0, 4, 0.04},
  };
  const OPTIMIZER_OPTIONS defaults;
  for (const Case& c : cases) {
    ACTION_OPTIMIZE a(nullptr);
    a.simplifyLevel = c.simplify;
    a.alignLevel = c.align;
    const OPTIMIZER_OPTIONS o = a.Options();
    SCOPED_TRACE(a.FormatParams());
    EXPECT_DOUBLE_EQ(o.mergeTolerance, c.mergeTolerance);
    EXPECT_EQ(o.hitTolerance, c.hitTolerance);
    // Compared with a margin because steps of 0.02 have no exact binary form, so the computed
    // limit may differ in its last bits.
    EXPECT_NEAR(o.slopeLimit, c.slopeLimit, 1e-12);
    // The others keep the optimiser's defaults.
    EXPECT_EQ(o.flags, defaults.flags);
    EXPECT_EQ(o.minimumLength, defaults.minimumLength);
    EXPECT_EQ(o.fitTolerance, defaults.fitTolerance);
    EXPECT_EQ(o.samples, defaults.samples);
  }
}

// Parameters are the simplify level, then the align level, both 2 by default.
TEST(OutlineActionOptimize, ParametersDescriptionAndPanel) {
  ACTION_OPTIMIZE a(nullptr);
  EXPECT_EQ(a.FormatParams(), "2 2");
  EXPECT_EQ(a.GetDescription(), "Optimize [2,2]");

  ACTION_OPTIMIZE reader(nullptr);
  // Leading and repeated blanks are skipped when reading, and writing gives the plain form "4 0"
  // again.
  reader.ParseParams(" 4  0");
  EXPECT_EQ(reader.simplifyLevel, 4);
  EXPECT_EQ(reader.alignLevel, 0);
  EXPECT_EQ(reader.FormatParams(), "4 0");
  EXPECT_EQ(reader.GetDescription(), "Optimize [4,0]");

  // Both levels are required, and each must be one of the five.
  for (const char* text :
       {"3", "5 1", "1 5", "-1 1", "1 -1", "nan 1", "1 inf", "2.5 1", "", "a b"}) {
    ACTION_OPTIMIZE b(nullptr);
    // The starting levels 1 and 3 expose a half-applied parse: storing the lone "3" would give "3
    // 3", and storing only the valid half of "5 1" would give "1 1".
    b.simplifyLevel = 1;
    b.alignLevel = 3;
    b.ParseParams(text);
    EXPECT_EQ(b.FormatParams(), "1 3") << '"' << text << '"';
  }

  // Combo boxes show the levels; no selection (-1) or a stray value keeps a
  // level, each on its own.
  fixtures::FakeActionHost host;
  ACTION_OPTIMIZE shown(&host);
  shown.simplifyLevel = 1;
  shown.alignLevel = 4;
  shown.ShowOptions();
  ASSERT_NE(host.lastPanel, nullptr);
  EXPECT_EQ(host.createdDialogs, std::vector<int32_t>{27284});
  // Control 1727 holds the simplify level and 1728 the align level, each as the index of the
  // selected entry, which equals the level.
  EXPECT_EQ(host.lastPanel->controlInts[1727], 1);
  EXPECT_EQ(host.lastPanel->controlInts[1728], 4);
  host.lastPanel->controlInts[1727] = 3;
  host.lastPanel->controlInts[1728] = 0;
  EXPECT_EQ(shown.GetDescription(), "Optimize [3,0]");
  host.lastPanel->controlInts[1727] = -1;
  host.lastPanel->controlInts[1728] = 5;
  EXPECT_EQ(shown.GetDescription(), "Optimize [3,0]");
  // Control 1727 still holds -1, so hiding keeps simplify level 3 and takes only the new align
  // level 2.
  host.lastPanel->controlInts[1728] = 2;
  shown.HideOptions();
  EXPECT_EQ(shown.FormatParams(), "3 2");
}

TEST(OutlineActionOptimize, OptimisesOneMasterAndLeavesTheIndexAsItFoundIt) {
  FONT font(0);
  // The action must restore the state it found: an index that was valid is valid again afterwards,
  // and one that was never built is not left behind.
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "with an index" : "without an index");
    GLYPH g(1);
    // A line one unit off horizontal over 400 units: straightened at level 2.
    BuildOutline(g, "M 0,0; L 400,1; L 400,300; L 0,300");
    if (indexed) g.BuildIndex();
    auto action = Make(action_id::kOptimize);
    EXPECT_EQ(action->Apply(&g, &font, -1), 1);
    EXPECT_EQ(g.IndexValid(), indexed);
    // The slope is 1/400 = 0.0025, well below the limit of 0.06 at the default align level 2. Only
    // equal heights are required, not which of the two values wins. The arguments of Point are the
    // point index, the master and the number of masters.
    EXPECT_EQ(g.GetNode(0)->Point(0, 0, 1).y, g.GetNode(1)->Point(0, 0, 1).y);
  }
}

// ---- make master ----

// A glyph of four masters whose points are given per master, in a font whose
// masters sit at the given corners of the first two axes.
struct FourMasters {
  FONT font{0};
  GLYPH* glyph = nullptr;

  FourMasters(const double (&corners)[4][2], const SPOINT (&points)[4],
              const int16_t (&widths)[4]) {
    // The font is created with 0, so the four-master design space is written into it by hand.
    MMSPACE& space = *font.mm_space;
    space.master_count = 4;
    for (int i = 0; i < 4; i++) {
      space.masters[i].position[0] = corners[i][0];
      space.masters[i].position[1] = corners[i][1];
    }
    auto g = std::make_unique<GLYPH>(4);
    AddNode(*g, nMOVE, [&](int, int m) { return points[m]; });
    // Shifts each of the curve's three points by its index, so mixing up points within the node
    // gives a wrong coordinate.
    AddNode(*g, nCURVE,
            [&](int k, int m) { return SPOINT::Wrap(points[m].x + k, points[m].y - k); });
    for (int m = 0; m < 4; m++) {
      g->SetWidth(m, widths[m]);
      // Heights are half the widths, so 500, 700 and 520 give 250, 350 and 260.
      g->SetHeight(m, int16_t(widths[m] / 2));
    }
    // After release the font's list holds the pointer, and the member is a plain alias for the
    // tests to use.
    glyph = g.release();
    font.glyphs.Append(&glyph, 1);
  }
};

// Master i sits opposite master 3 - i here: 0 faces 3, and 1 faces 2.
constexpr double kSquareCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

TEST(OutlineActionMakeMaster, FourMastersTakeTheOppositeCornerFromTheOtherTwo) {
  // Master 3 begins empty and is worked out as x = 110 + 15 - 10 = 115 and y = 25 + 220 - 20 =
  // 225. The width follows the same rule: 700 + 520 - 500 = 720.
  const SPOINT points[4] = {SPOINT(10, 20), SPOINT(110, 25), SPOINT(15, 220), SPOINT(0, 0)};
  const int16_t widths[4] = {500, 700, 520, 0};
  FourMasters f(kSquareCorners, points, widths);
  auto action = Make(action_id::kMakeLayer);

  ASSERT_EQ(action->Apply(f.glyph, &f.font, 3), 1);
  // Master 3 = P1 + P2 - P0, on every point of every node.
  EXPECT_EQ(f.glyph->GetNode(0)->Point(0, 3, 4), SPOINT(115, 225));
  for (int k = 0; k < 3; k++)
    EXPECT_EQ(f.glyph->GetNode(1)->Point(k, 3, 4), SPOINT(int16_t(115 + k), int16_t(225 - k)));
  EXPECT_EQ(f.glyph->Width(3), 720);
  EXPECT_EQ(f.glyph->Height(3), 350 + 260 - 250);
  // The other masters are sources only.
  EXPECT_EQ(f.glyph->GetNode(0)->Point(0, 0, 4), SPOINT(10, 20));

  // Master 0 from the others: a is master 3.
  ASSERT_EQ(action->Apply(f.glyph, &f.font, 0), 1);
  // This uses the master 3 written by the first Apply, so the order of the two calls matters. The
  // sums come to (10,20), the point master 0 started with.
  EXPECT_EQ(f.glyph->GetNode(0)->Point(0, 0, 4), SPOINT(110 + 15 - 115, 25 + 220 - 225));
}

TEST(OutlineActionMakeMaster, SumsBeyondSixteenBitsClampInsteadOfWrapping) {
  // Here x is 30000 + 20000 + 30000 = 80000, which clamps to 32767, where wrapping would give
  // 14464. y is -80000 and clamps to -32768. The width, 96000 before clamping, also ends at 32767.
  const SPOINT points[4] = {SPOINT(-30000, 30000), SPOINT(30000, -30000), SPOINT(20000, -20000),
                            SPOINT(0, 0)};
  const int16_t widths[4] = {-32000, 32000, 32000, 0};
  FourMasters f(kSquareCorners, points, widths);
  ASSERT_EQ(Make(action_id::kMakeLayer)->Apply(f.glyph, &f.font, 3), 1);
  EXPECT_EQ(f.glyph->GetNode(0)->Point(0, 3, 4), SPOINT(32767, -32768));
  EXPECT_EQ(f.glyph->GetNode(1)->Point(2, 3, 4), SPOINT(32767, -32768));
  EXPECT_EQ(f.glyph->Width(3), 32767);
}

TEST(OutlineActionMakeMaster, RefusalsChangeNothing) {
  const SPOINT points[4] = {SPOINT(10, 20), SPOINT(110, 25), SPOINT(15, 220), SPOINT(1, 2)};
  const int16_t widths[4] = {500, 700, 520, 9};
  // Puts master 3 at (0,0.5) instead of (1,1), so none of the others differs from it on both axes
  // in the way a diagonal needs.
  const double noDiagonal[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 0.5}};
  struct Case {
    const char* meaning;
    bool squareCorners;
    bool withFont;
    int master;
  };
  const Case cases[] = {
      {"every master of a four-master glyph", true, true, -1},
      {"a master the glyph does not have", true, true, 4},
      {"no font to give the design space", true, false, 3},
      {"no master diagonally opposite", false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Both arms have the same array type, so the result still binds to the constructor's array
    // reference.
    FourMasters f(c.squareCorners ? kSquareCorners : noDiagonal, points, widths);
    const std::vector<uint8_t> before = NodeBytes(*f.glyph);
    EXPECT_EQ(Make(action_id::kMakeLayer)->Apply(f.glyph, c.withFont ? &f.font : nullptr, c.master),
              0);
    EXPECT_EQ(NodeBytes(*f.glyph), before);
    // 9 is master 3's own width; a computed one would be 720.
    EXPECT_EQ(f.glyph->Width(3), 9);
  }
  FourMasters f(kSquareCorners, points, widths);
  // A font that has lost its design space is refused just like no font at all.
  f.font.mm_space.reset();
  EXPECT_EQ(Make(action_id::kMakeLayer)->Apply(f.glyph, &f.font, 3), 0);

  // With a single master there is nothing to derive an outline from.
  GLYPH single(1);
  AddSquareRunning(single, false);
  EXPECT_EQ(Make(action_id::kMakeLayer)->Apply(&single, nullptr, 0), 0);
}

// Two masters need no design space, so the font may be null. Master -1 means filling master 1 from
// master 0.
TEST(OutlineActionMakeMaster, TwoMastersCopyTheOtherOutline) {
  const struct {
    int master;
    int source;
  } cases[] = {{-1, 0}, {1, 0}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.master);
    GLYPH g(2);
    AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 + 100 * m, 20); });
    AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(300, 40 * m); });
    EXPECT_EQ(Make(action_id::kMakeLayer)->Apply(&g, nullptr, c.master), 1);
    // Both masters must now match the source: the target took its points and the source kept them.
    // For source 1 the first point is (110,20) in both.
    for (int m = 0; m < 2; m++) {
      EXPECT_EQ(g.GetNode(0)->Point(0, m, 2), SPOINT::Wrap(10 + 100 * c.source, 20));
      EXPECT_EQ(g.GetNode(1)->Point(0, m, 2), SPOINT::Wrap(300, 40 * c.source));
    }
  }
}

// A cut curve's handles may land a unit beyond the outline's box; at the edge
// of the coordinate range they are held there, not wrapped to the far side.
TEST(OutlineActions, ExtremesNearTheCoordinateLimitDoNotWrap) {
  for (int masters : {1, 2}) {
    SCOPED_TRACE(masters);
    GLYPH g(masters);
    BuildOutline(g, "M -32764,0; C -32768,0 -32768,100 -32768,100");
    ASSERT_EQ(Make(action_id::kExtremes)->Apply(&g, nullptr, 0), 1);
    // The curve's x values lie between -32768 and -32764. A handle pushed one unit past the lower
    // limit would wrap to 32767 and fail the comparison.
    for (int m = 0; m < masters; m++)
      for (int32_t i = 0; i < g.NodeCount(); i++)
        for (int k = 0; k < g.GetNode(i)->PointCount(); k++)
          EXPECT_LE(g.GetNode(i)->Point(k, m, masters).x, -32764) << fixtures::Describe(g, m);
  }
}

TEST(OutlineActionMakeMaster, TwoMastersRefuseAMasterTheyLack) {
  // -1 is the only negative number with a meaning; -2 must not be taken for it.
  for (int master : {2, 5, -2}) {
    SCOPED_TRACE(master);
    GLYPH g(2);
    // The masters differ, x being 10 and 110, so copying either over the other would change the
    // bytes.
    AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 + 100 * m, 20); });
    const std::vector<uint8_t> before = NodeBytes(g);
    EXPECT_EQ(Make(action_id::kMakeLayer)->Apply(&g, nullptr, master), 0);
    EXPECT_EQ(NodeBytes(g), before) << "master 1 keeps its own outline";
  }
}

// ---- the actions without parameters ----

TEST(OutlineActions, NullGlyphOrMissingFontIsRefused) {
  GLYPH g(1);
  AddSquareRunning(g, true);
  const std::vector<uint8_t> before = NodeBytes(g);
  FONT font(0);
  // Each row leaves out the glyph or the font. Only decomposing and optimising appear without a
  // font, since the other actions here can run without one.
  const struct {
    int32_t id;
    bool glyph;
    bool font;
  } cases[] = {
      {action_id::kDecompose, true, false},  {action_id::kDecompose, false, true},
      {action_id::kConvert3, false, true},   {action_id::kConvert2, false, true},
      {action_id::kReverseAll, false, true}, {action_id::kAlignment, false, true},
      {action_id::kExtremes, false, true},   {action_id::kOverlap, false, true},
      {action_id::kMakeLayer, false, true},  {action_id::kOptimize, true, false},
      {action_id::kOptimize, false, true},
  };
  for (const auto& c : cases) {
    auto action = Make(c.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Apply(c.glyph ? &g : nullptr, c.font ? &font : nullptr, -1), 0)
        << action->shortName << (c.glyph ? " without a font" : " without a glyph");
  }
  // Only the rows without a font were handed this glyph, and a refusal must come before any change
  // to it.
  EXPECT_EQ(NodeBytes(g), before);
}

TEST(OutlineActions, NoParametersNoPanel) {
  for (int32_t id :
       {action_id::kDecompose, action_id::kConvert3, action_id::kConvert2, action_id::kAlignment,
        action_id::kExtremes, action_id::kOverlap, action_id::kMakeLayer}) {
    // A working host is supplied, so an empty dialog list means the action chose not to open a
    // panel, not that it had no means to.
    fixtures::FakeActionHost host;
    auto action = Make(id, &host);
    action->ShowOptions();
    EXPECT_TRUE(host.createdDialogs.empty()) << action->shortName;
    EXPECT_EQ(action->FormatParams(), "");
    // With no parameters there is nothing to put in brackets after the name.
    EXPECT_EQ(action->GetDescription(), action->shortName);
  }
}

TEST(OutlineActions, DecomposeTakesTheComponentsFromTheFont) {
  FONT font(0);
  auto base = std::make_unique<GLYPH>(1);
  AddSquareRunning(*base, false);
  GLYPH* b = base.release();
  // The base must be added first: the component refers to glyph 0 of the font and shifts it by
  // (50,10).
  font.glyphs.Append(&b, 1);
  auto composite = std::make_unique<GLYPH>(1);
  fixtures::AddComponent(*composite, 0, 50, 10);
  GLYPH* c = composite.release();
  font.glyphs.Append(&c, 1);

  EXPECT_EQ(Make(action_id::kDecompose)->Apply(c, &font, -1), 1);
  // Either form counts as decomposed: no component list at all, or an empty one.
  EXPECT_TRUE(!c->components || c->components->Count() == 0);
  ASSERT_EQ(c->NodeCount(), 4);
  // The base square starts at (0,0), so its first node lands on the component's offset.
  EXPECT_EQ(c->GetNode(0)->Point(0, 0, 1), SPOINT(50, 10));
}

TEST(OutlineActions, CurveConversionsTurnLinksIntoHintsFirst) {
  GLYPH g(1);
  // In these outline texts a curve gives its end point first and then its two handles: this one
  // ends at (200,200) with handles (0,100) and (100,200).
  BuildOutline(g, "M 0,0; C 200,200 0,100 100,200; L 200,0");
  g.hints = std::make_unique<HINTSET>(1);
  g.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(0, 2);
  g.hints->vlinks->Append(&link, 1);

  // The link names nodes by number, and a conversion can replace one curve node with several, so
  // the link has to be resolved to a hint while those numbers still fit.
  ASSERT_EQ(Make(action_id::kConvert2)->Apply(&g, nullptr, -1), 1);
  EXPECT_EQ(g.hints->vlinks, nullptr);
  EXPECT_EQ(g.hints->vhints.Count(), 1);
  EXPECT_TRUE(g.HasQuadraticNodes());
  EXPECT_FALSE(g.HasCubicNodes());

  // Works on the quadratic outline left by the first conversion, so the two calls cannot be
  // swapped.
  ASSERT_EQ(Make(action_id::kConvert3)->Apply(&g, nullptr, -1), 1);
  EXPECT_TRUE(g.HasCubicNodes());
  EXPECT_FALSE(g.HasQuadraticNodes());
}

TEST(OutlineActions, ConnectionsAreRebuiltOnEveryMasterOfTheRange) {
  // The join at node 1 is smooth: both handles lie on one vertical line.
  GLYPH g(1);
  BuildOutline(g, "M 0,0; C 100,100 50,0 100,50; C 0,200 100,150 50,200");
  // The node starts with no connection bits, so the smooth flag found later must come from the
  // action. Node 1 is at (100,100), with handles (100,50) before it and (100,150) after it.
  ASSERT_EQ(g.GetNode(1)->header & nCONNECTION_MASK, 0);
  EXPECT_EQ(Make(action_id::kAlignment)->Apply(&g, nullptr, -1), 1);
  EXPECT_NE(g.GetNode(1)->header & nSMOOTH, 0);
}

TEST(OutlineActions, ExtremesDropWhatNamesTheOldNodes) {
  GLYPH g(1);
  // The curve bulges beyond its end points to the right: an extreme inside.
  BuildOutline(g, "M 0,0; C 0,300 300,0 300,300; L -100,150");
  GiveHintingData(g);
  EXPECT_EQ(Make(action_id::kExtremes)->Apply(&g, nullptr, -1), 1);
  // The curve runs from (0,0) to (0,300) with handles (300,0) and (300,300), so x peaks at 225
  // halfway along. Cutting it there adds a node to the original three, and data tied to the old
  // numbering must go.
  EXPECT_GT(g.NodeCount(), 3);
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_TRUE(g.hintingProgram.empty());
  EXPECT_EQ(g.hints->hlinks, nullptr);
}

// Master m is master 0 moved by m * 1000 in x: a curve that bulges to the
// right, then a line.
void MovedMastersOfACurve(GLYPH& g) {
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(m * 1000, 0); });
  AddNode(g, nCURVE, [](int k, int m) {
    // Point 0 is the curve's end and points 1 and 2 are its handles, the same order as in the
    // outline texts.
    const int x[3] = {0, 300, 300}, y[3] = {300, 0, 300};
    return SPOINT::Wrap(m * 1000 + x[k], y[k]);
  });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(m * 1000 - 100, 150); });
}

TEST(OutlineActions, ExtremesKeepEveryMastersOwnOutline) {
  // Nodes are shared by all masters, so even a call for one master adds its nodes to both, and the
  // result is the same for all three numbers.
  for (int master : {-1, 0, 1}) {
    SCOPED_TRACE(master);
    GLYPH g(2);
    MovedMastersOfACurve(g);
    // The reference is a single-master glyph cut by AddExtremes directly, which shows what master
    // 0 should become.
    GLYPH alone(1);
    BuildOutline(alone, "M 0,0; C 0,300 300,0 300,300; L -100,150");
    ASSERT_EQ(alone.AddExtremes(0), 1);

    ASSERT_EQ(Make(action_id::kExtremes)->Apply(&g, nullptr, master), 1);
    // Master 0 gains what it gains on its own, and master 1 stays master 0
    // moved by 1000.
    EXPECT_EQ(fixtures::Describe(g, 0), fixtures::Describe(alone, 0));
    // Must hold before the loop, which compares the masters node by node.
    ASSERT_EQ(g.NodeCount(), alone.NodeCount());
    for (int32_t i = 0; i < g.NodeCount(); i++)
      for (int k = 0; k < g.GetNode(i)->PointCount(); k++) {
        const SPOINT p0 = g.GetNode(i)->Point(k, 0, 2), p1 = g.GetNode(i)->Point(k, 1, 2);
        EXPECT_EQ(p1.x - p0.x, 1000) << i << ' ' << k;
        EXPECT_EQ(p1.y, p0.y) << i << ' ' << k;
      }
  }
}

TEST(OutlineActions, ExtremesThatAddNothingKeepTheHintingData) {
  // In the second outline x runs 0, 0, 45, 100 and y runs 0, 55, 100, 100 along the control
  // points. Neither turns back, so the curve has no extreme between its ends.
  const char* outlines[] = {
      "M 0,0; L 0,100; L 100,100; L 100,0",     // straight
      "M 0,0; C 100,100 0,55 45,100; L 100,0",  // extremes at the curve's ends only
  };
  for (int masters : {1, 2})
    for (const char* text : outlines) {
      SCOPED_TRACE(std::string(text) + ", masters " + std::to_string(masters));
      GLYPH g(masters);
      BuildOutline(g, text);
      GiveHintingData(g);
      const std::vector<uint8_t> before = NodeBytes(g);
      // Adding nothing still counts as done and returns 1, unlike a reversal that finds nothing to
      // turn, which returns 0.
      EXPECT_EQ(Make(action_id::kExtremes)->Apply(&g, nullptr, -1), 1);
      EXPECT_EQ(NodeBytes(g), before);
      ASSERT_NE(g.ttData, nullptr);
      EXPECT_EQ(g.ttData->advance_width, 500);
      EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{7, 8, 9}));
      // Links still become hints.
      EXPECT_EQ(g.hints->hlinks, nullptr);
      EXPECT_EQ(g.hints->hhints.Count(), 1);
    }
}

TEST(OutlineActions, AMasterTheGlyphLacksIsRefused) {
  FONT font(0);
  // Reversal appears in mode 0, which turns without a test, and in mode 1, which must look at the
  // direction first; both have to reject the master number.
  const struct {
    int32_t id;
    int32_t directionMode;
  } actions[] = {
      {action_id::kReverseAll, 0}, {action_id::kReverseAll, 1}, {action_id::kAlignment, 0},
      {action_id::kExtremes, 0},   {action_id::kOverlap, 0},    {action_id::kOptimize, 0},
  };
  // A one-master glyph has only master 0, so 1 is the first number past the end. INT32_MIN catches
  // range checks that do arithmetic on the number.
  for (const auto& a : actions)
    for (int master : {1, 5, -2, INT32_MIN}) {
      SCOPED_TRACE(std::to_string(a.id) + " on master " + std::to_string(master));
      // Counterclockwise, with an extreme inside the curve and a join that
      // the connections would make smooth: every action has work here.
      GLYPH g(1);
      BuildOutline(g, "M 0,0; C 0,300 300,0 300,300; C 0,600 -300,300 -300,600; L -100,150");
      GiveHintingData(g);
      const std::vector<uint8_t> before = NodeBytes(g);
      auto action = Make(a.id);
      if (a.id == action_id::kReverseAll)
        static_cast<ACTION_REVERSE_ALL*>(action.get())->directionMode = a.directionMode;

      EXPECT_EQ(action->Apply(&g, &font, master), 0);
      EXPECT_EQ(NodeBytes(g), before);
      ASSERT_NE(g.ttData, nullptr);
      EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{7, 8, 9}));
      // The link is still a link, so the master number is checked before links are turned into
      // hints.
      EXPECT_NE(g.hints->hlinks, nullptr);
    }
}

TEST(OutlineActionReverse, AGlyphWithoutNodesKeepsItsTrueTypeData) {
  // Returns 0 in every mode: with no nodes there is nothing to turn, and dropping the data would
  // lose it for no gain.
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    // A space and a composite: TrueType data and a program, but no nodes.
    GLYPH space(1);
    GLYPH composite(1);
    // No font is passed to Apply, so the component cannot be looked up and the glyph counts as
    // having no outline of its own.
    fixtures::AddComponent(composite, 0, 50, 10);
    for (GLYPH* g : {&space, &composite}) {
      g->ttData = std::make_unique<TTGLYPHDATA>();
      g->hintingProgram = {7, 8, 9};
      auto action = Make(action_id::kReverseAll);
      static_cast<ACTION_REVERSE_ALL*>(action.get())->directionMode = mode;
      EXPECT_EQ(action->Apply(g, nullptr, -1), 0);
      EXPECT_NE(g->ttData, nullptr);
      EXPECT_EQ(g->hintingProgram, (std::vector<uint8_t>{7, 8, 9}));
    }
  }
}

TEST(OutlineActions, RemoveOverlapOnEveryMasterWorksOnMasterZero) {
  // Master 0: two squares that overlap; master 1: the same squares apart.
  GLYPH g(2);
  // Adds a square of side 100 at x0 in master 0 and at x1 in master 1. The inner callbacks copy
  // both values.
  auto square = [&g](int x0, int x1) {
    AddNode(g, nMOVE, [=](int, int m) { return SPOINT::Wrap(m ? x1 : x0, 0); });
    AddNode(g, nLINE, [=](int, int m) { return SPOINT::Wrap((m ? x1 : x0) + 100, 0); });
    AddNode(g, nLINE, [=](int, int m) { return SPOINT::Wrap((m ? x1 : x0) + 100, 100); });
    AddNode(g, nLINE, [=](int, int m) { return SPOINT::Wrap(m ? x1 : x0, 100); });
  };
  square(0, 0);
  // Master 0 now covers x from 0 to 100 and from 50 to 150, which overlap; master 1 covers 0 to
  // 100 and 300 to 400, which do not.
  square(50, 300);
  // Merging a copy by master 1 first shows that it leaves two contours, so the single contour
  // below can only come from working on master 0.
  GLYPH onMaster1(g);
  ASSERT_EQ(MergeContours(onMaster1, 1, 0), 0);
  ASSERT_EQ(ContourCount(onMaster1), 2);

  EXPECT_EQ(Make(action_id::kOverlap)->Apply(&g, nullptr, -1), 1);
  EXPECT_EQ(ContourCount(g), 1);
}

// A glyph the overlap engine refuses is not done: it stays as it was, with
// everything that names its nodes, and the action says so.
TEST(OutlineActions, RemoveOverlapOfAGlyphTheEngineRefusesIsNotDone) {
  GLYPH g(1);
  fixtures::AddHatch(g);  // crosses itself too often for its size
  GiveHintingData(g);
  const std::vector<uint8_t> before = NodeBytes(g);
  EXPECT_EQ(Make(action_id::kOverlap)->Apply(&g, nullptr, -1), 0);
  EXPECT_EQ(NodeBytes(g), before);
  // The refusal is reported through the result alone; the glyph is not left with an error set.
  EXPECT_EQ(g.Error(), 0);
  ASSERT_NE(g.ttData, nullptr);
  EXPECT_EQ(g.hintingProgram, (std::vector<uint8_t>{7, 8, 9}));
  // Here the link survives as a link, whereas a reversal or an extremes pass that changes no node
  // still turns it into a hint.
  ASSERT_NE(g.hints->hlinks, nullptr);
  EXPECT_EQ(g.hints->hlinks->Count(), 1);
}

}  // namespace
