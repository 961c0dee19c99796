/*
 * Exercises the repairs and marks of audit findings on small glyphs built from outline strings. A
 * table row pairs an outline with a factory for one finding class; the test sets the finding to a
 * node and parameter, names a master in the context, calls Fix and compares the glyph's textual
 * description. One suite expects a return of 1 and an exact repaired outline, the other a return
 * of 0 and an untouched glyph. The remaining tests check string ids and defaults, and where
 * ComputePosition puts the mark for a master, a blend or a missing node.
 */
#include "geometry/audit_findings_fix.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/string_table.h"
#include "support/outline_fixtures.h"

namespace {

using MakeFinding = std::function<std::unique_ptr<FA_BASE>()>;

// Returns a factory rather than a finding: the tables are const and their rows are copied into the
// test parameters, which a unique_ptr member would not allow. Calling it again gives a fresh
// object, so no state of a finding passes from one run to the next.
template <typename T>
MakeFinding Make() {
  return [] { return std::make_unique<T>(); };
}

// Because both masters start with equal points, any difference between them after a repair shows
// that only one was changed.
std::unique_ptr<GLYPH> TwoMasterGlyph(const std::string& outline) {
  auto g = std::make_unique<GLYPH>(2);
  fixtures::BuildOutline(*g, outline);
  return g;
}

// One repair and its expected result. Nodes are counted from 0 at the first move. In the outline
// text a curve gives its end point first and then its two handles, so "C 200,100 150,2 180,60"
// ends at 200,100 and leaves its start towards 150,2.
struct FixCase {
  const char* name;
  const char* outline;  // the same points on both masters
  MakeFinding make;
  int32_t node;
  double t;
  const char* fixed;  // the repaired master (every master for structural repairs)
  bool movesPoints;   // only the context's master changes
};

// Two rows worked through. In NotSmoothCurveThenLineTurnsArrivingHandle the handle 60,1 lies about
// 40 units before the node 100,0; turned onto the line's direction (100,2) at the same length it
// lands at 60,-0.8, which rounds to 60,-1. In ExtremumGetsANode the curve is split at t 0.5: the
// midpoints of the control polygon are 0,50, 100,100 and 200,50, those give 50,75 and 150,75, and
// their midpoint 100,75 is the new node.
const FixCase kFixCases[] = {
    {"SemiHorizontalEndTakesPreviousY", "M 0,0; L 400,7", Make<FA_VECTOR_DIRECTION_H>(), 1, 0.5,
     "move 0,0 | line 400,0", true},
    {"SemiVerticalEndTakesPreviousX", "M 0,0; L 7,300", Make<FA_VECTOR_DIRECTION_V>(), 1, 0.5,
     "move 0,0 | line 0,300", true},
    {"NotSmoothLineThenCurveTurnsLeavingHandle", "M 0,0; L 100,0; C 200,100 150,2 180,60",
     Make<FA_NOT_SMOOTH>(), 1, 1.0, "move 0,0 | line 100,0 | curve 200,100 (150,0 180,60)", true},
    {"NotSmoothLineThenLineTurnsNextLine", "M 0,0; L 100,0; L 200,3", Make<FA_NOT_SMOOTH>(), 1, 1.0,
     "move 0,0 | line 100,0 | line 200,0", true},
    {"NotSmoothHorizontalArrivalLevelsLeavingHandle",
     "M 0,0; C 100,0 20,0 60,0; C 200,50 140,2 180,40", Make<FA_NOT_SMOOTH>(), 1, 1.0,
     "move 0,0 | curve 100,0 (20,0 60,0) | curve 200,50 (140,0 180,40)", true},
    {"NotSmoothVerticalArrivalAlignsLeavingHandle",
     "M 0,0; C 0,100 0,20 0,60; C 50,200 2,140 40,180", Make<FA_NOT_SMOOTH>(), 1, 1.0,
     "move 0,0 | curve 0,100 (0,20 0,60) | curve 50,200 (0,140 40,180)", true},
    {"NotSmoothHorizontalLeavingLevelsArrivingHandle",
     "M 0,0; C 100,0 20,3 60,3; C 200,50 140,0 180,40", Make<FA_NOT_SMOOTH>(), 1, 1.0,
     "move 0,0 | curve 100,0 (20,3 60,0) | curve 200,50 (140,0 180,40)", true},
    {"NotSmoothCurveThenLineTurnsArrivingHandle", "M 0,0; C 100,0 20,1 60,1; L 200,2",
     Make<FA_NOT_SMOOTH>(), 1, 1.0, "move 0,0 | curve 100,0 (20,1 60,-1) | line 200,2", true},
    // Neither handle on an axis: the node moves onto the line between them.
    {"NotSmoothSlantedHandlesMoveTheNode", "M 0,0; C 100,5 60,-20 60,-20; C 200,0 140,21 180,40",
     Make<FA_NOT_SMOOTH>(), 1, 1.0,
     "move 0,0 | curve 102,2 (60,-20 60,-20) | curve 200,0 (140,21 180,40)", true},
    // The finding lies at the move after the empty one; the empty one goes.
    {"EmptyMoveDeletesTheEmptyMove", "M 0,0; M 100,100; L 200,100; L 100,200", Make<FA_M_DUMMY>(),
     1, 0, "move 100,100 | line 200,100 | line 100,200", false},
    {"EmptyLineIsDeleted", "M 0,0; L 100,0; L 100,0; L 100,100", Make<FA_L_DUMMY>(), 2, 0,
     "move 0,0 | line 100,0 | line 100,100", false},
    // Deleting a curve node keeps the next segment's shape as a curve.
    {"EmptyCurveIsDeleted", "M 0,0; L 100,0; C 100,0 100,0 100,0; L 0,100", Make<FA_C_DUMMY>(), 2,
     0, "move 0,0 | line 100,0 | curve 0,100 (100,0 100,0)", false},
    {"ClosingLineIsDeleted", "M 0,0; L 100,0; L 100,100; L 0,0", Make<FA_CLOSEPATH>(), 3, 0.7,
     "move 0,0 | line 100,0 | line 100,100", false},
    {"CollinearLinesLoseTheMiddleNode", "M 0,0; L 100,0; L 200,1; L 0,100", Make<FA_TWO_VECTORS>(),
     1, 0.5, "move 0,0 | line 200,1 | line 0,100", false},
    {"FlatCurveBecomesLine", "M 0,0; C 300,0 100,0 200,0", Make<FA_STRAIGHTCURVE>(), 1, 0.5,
     "move 0,0 | line 300,0", false},
    {"ExtremumGetsANode", "M 0,0; C 200,0 0,100 200,100", Make<FA_EXTREMA>(), 1, 0.5,
     "move 0,0 | curve 100,75 (0,50 50,75) | curve 200,0 (150,75 200,50)", false},
    {"InflectionGetsANode", "M 0,0; C 200,0 0,100 200,100", Make<FA_2INFLECTIONS>(), 1, 0.5,
     "move 0,0 | curve 100,75 (0,50 50,75) | curve 200,0 (150,75 200,50)", false},
};

// Holds no state of its own; the row arrives through GetParam.
class AuditFixTest : public ::testing::TestWithParam<FixCase> {};

// Each repair on either master of a two-master glyph: point moves change that
// master alone, structural repairs change both alike.
TEST_P(AuditFixTest, RepairsTheMasterOfTheContext) {
  const FixCase& c = GetParam();
  // The glyph and the finding are rebuilt for each master, since the first pass has already
  // repaired its own copy.
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    auto g = TwoMasterGlyph(c.outline);
    // Master 0 can stand for both here, because the masters are still alike before the repair.
    const std::string before = fixtures::Describe(*g, 0);
    auto finding = c.make();
    finding->Set(c.node, c.t);
    GEOMCONTEXT context;
    context.master = m;
    EXPECT_EQ(finding->Fix(&context, g.get()), 1);
    EXPECT_EQ(fixtures::Describe(*g, m), c.fixed);
    // 1 - m is the other master. It must still read as before when only points moved, but must
    // match the repaired text when nodes were removed, added or changed in kind, because masters
    // share one node structure.
    EXPECT_EQ(fixtures::Describe(*g, 1 - m), c.movesPoints ? before : c.fixed);
    // Scripts read where the finding was, after the repair too.
    EXPECT_EQ(finding->node, c.node);
    // Compared exactly on purpose: t has to come back as it was set, 0.7 for example, and not as a
    // recomputed value.
    EXPECT_EQ(finding->t, c.t);
  }
}

// The row name becomes part of the test name, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AuditFixTest, ::testing::ValuesIn(kFixCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A finding that no longer fits the outline or the view. There is no t here, as the rows differ
// only in outline, class, node and master.
struct StaleCase {
  const char* name;
  const char* outline;
  MakeFinding make;
  int32_t node;
  // 0 is a real master of the two-master glyph; -1 stands for a blend and 2 lies one past the last
  // master, so neither names points that could be moved.
  int32_t master;  // of the context
};

// Findings repaired after the outline changed, or on a view that has no
// single master to move: nothing happens and the repair says so.
const StaleCase kStaleCases[] = {
    {"SemiHorizontalOnFirstNode", "M 0,0; L 400,7", Make<FA_VECTOR_DIRECTION_H>(), 0, 0},
    {"SemiVerticalOnFirstNode", "M 0,0; L 7,300", Make<FA_VECTOR_DIRECTION_V>(), 0, 0},
    {"SemiHorizontalPastTheEnd", "M 0,0; L 400,7", Make<FA_VECTOR_DIRECTION_H>(), 2, 0},
    {"SemiHorizontalOnACurve", "M 0,0; C 400,7 100,0 300,7", Make<FA_VECTOR_DIRECTION_H>(), 1, 0},
    {"SemiHorizontalOnBlend", "M 0,0; L 400,7", Make<FA_VECTOR_DIRECTION_H>(), 1, -1},
    {"SemiVerticalOnMissingMaster", "M 0,0; L 7,300", Make<FA_VECTOR_DIRECTION_V>(), 1, 2},
    {"NotSmoothAtContourEnd", "M 0,0; L 100,0; L 200,3", Make<FA_NOT_SMOOTH>(), 2, 0},
    {"NotSmoothBeforeAnotherContour", "M 0,0; L 100,0; M 200,3; L 300,3", Make<FA_NOT_SMOOTH>(), 1,
     0},
    {"NotSmoothOnBlend", "M 0,0; L 100,0; L 200,3", Make<FA_NOT_SMOOTH>(), 1, -1},
    {"NotSmoothOnAMove", "M 0,0; L 100,0; L 200,3", Make<FA_NOT_SMOOTH>(), 0, 0},
    {"EmptyMoveWhoseMoveIsGone", "M 0,0; L 100,100; M 100,100; L 200,100", Make<FA_M_DUMMY>(), 2,
     0},
    {"EmptyMoveOnFirstNode", "M 0,0; L 100,100", Make<FA_M_DUMMY>(), 0, 0},
    {"EmptyLineNowACurve", "M 0,0; C 100,0 30,0 60,0", Make<FA_L_DUMMY>(), 1, 0},
    {"EmptyCurvePastTheEnd", "M 0,0; L 100,0", Make<FA_C_DUMMY>(), 5, 0},
    {"ClosePathOnAMove", "M 0,0; L 100,0", Make<FA_CLOSEPATH>(), 0, 0},
    {"CollinearUnset", "M 0,0; L 100,0", Make<FA_TWO_VECTORS>(), -1, 0},
    {"FlatCurveNowALine", "M 0,0; L 300,0", Make<FA_STRAIGHTCURVE>(), 1, 0},
    {"FlatCurveOnAMove", "M 0,0; C 300,0 100,0 200,0", Make<FA_STRAIGHTCURVE>(), 0, 0},
    {"ExtremumNowALine", "M 0,0; L 300,0", Make<FA_EXTREMA>(), 1, 0},
    {"LoopPastTheEnd", "M 0,0; C 300,0 100,0 200,0", Make<FA_LOOP>(), 2, 0},
};

class AuditStaleFixTest : public ::testing::TestWithParam<StaleCase> {};

// Refusal is checked in two ways, by the return value and by the description, since a repair could
// return 0 after having already altered something.
TEST_P(AuditStaleFixTest, ChangesNothing) {
  const StaleCase& c = GetParam();
  auto g = TwoMasterGlyph(c.outline);
  // Describes the glyph without choosing a master, so a change on the master that is not being
  // viewed counts as well.
  const std::string before = fixtures::DescribeAll(*g);
  auto finding = c.make();
  finding->Set(c.node, 0.5);
  GEOMCONTEXT context;
  context.master = c.master;
  EXPECT_EQ(finding->Fix(&context, g.get()), 0);
  EXPECT_EQ(fixtures::DescribeAll(*g), before);
  // A missing glyph is refused in the same way, even with a finding and a context that are set up.
  EXPECT_EQ(finding->Fix(&context, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuditStaleFixTest, ::testing::ValuesIn(kStaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuditFindingTest, TextsAndDefaultsOfEveryClass) {
  struct Texts {
    MakeFinding make;
    int32_t name;
    int32_t description;
  };
  // The ids are written out in pairs because their order differs. For FA_2INFLECTIONS,
  // FA_WEAK_INFLECTION, FA_CUSP, FA_LOOP and FA_NOT_SMOOTH the description id is one below the
  // name id; for the others it is one above.
  const Texts cases[] = {
      {Make<FA_STRAIGHTCURVE>(), 45000, 45001},
      {Make<FA_C_DUMMY>(), 45002, 45003},
      {Make<FA_M_DUMMY>(), 45004, 45005},
      {Make<FA_L_DUMMY>(), 45006, 45007},
      {Make<FA_CLOSEPATH>(), 45008, 45009},
      {Make<FA_TWO_VECTORS>(), 45010, 45011},
      {Make<FA_VECTOR_DIRECTION_V>(), 45012, 45013},
      {Make<FA_VECTOR_DIRECTION_H>(), 45014, 45015},
      {Make<FA_2INFLECTIONS>(), 45017, 45016},
      {Make<FA_WEAK_INFLECTION>(), 45019, 45018},
      {Make<FA_CUSP>(), 45021, 45020},
      {Make<FA_LOOP>(), 45023, 45022},
      {Make<FA_EXTREMA>(), 45024, 45025},
      {Make<FA_WEAKEXTREMA>(), 45026, 45027},
      {Make<FA_NOT_SMOOTH>(), 45031, 45030},
  };
  for (const Texts& c : cases) {
    auto f = c.make();
    EXPECT_EQ(f->name, c.name);
    EXPECT_EQ(f->description, c.description);
    // Both name texts of the string table.
    EXPECT_STRNE(StringFromTable(f->name), "") << f->name;
    EXPECT_STRNE(StringFromTable(f->description), "") << f->description;
    // -1 marks a finding that has not been set to a node; the CollinearUnset row above shows that
    // Fix refuses it.
    EXPECT_EQ(f->node, -1);
    EXPECT_EQ(f->t, 0);
    EXPECT_EQ(f->CanBeFixed(), 1);
  }
  EXPECT_STREQ(StringFromTable(45000), "Flat curve");
  EXPECT_STREQ(StringFromTable(45019), "Unnecessary inflection. ");
  EXPECT_STREQ(StringFromTable(45028), "");
  FA_BASE base;
  GLYPH g;
  // CanBeFixed says 1 even for the base class, whose Fix does nothing and returns 0, so only the
  // result of Fix tells whether a repair took place.
  EXPECT_EQ(base.CanBeFixed(), 1);
  EXPECT_EQ(base.Fix(nullptr, &g), 0);
}

// Positions are in font units on the context's master or blend.
TEST(AuditFindingTest, PositionFollowsTheViewedMaster) {
  GLYPH g(2);
  fixtures::AddNode(g, nMOVE, [](int, int) { return SPOINT(0, 0); });
  // The line ends at x 100 on master 0 and at x 200 on master 1, so the halfway point differs by
  // master.
  fixtures::AddNode(g, nLINE, [](int, int m) { return SPOINT(int16_t(100 + 100 * m), 0); });
  FA_VECTOR_DIRECTION_H f;
  f.Set(1, 0.5);
  GEOMCONTEXT context;
  f.ComputePosition(context, &g);
  EXPECT_EQ(f.GetPosition().x, 50);
  context.master = 1;
  f.ComputePosition(context, &g);
  EXPECT_EQ(f.GetPosition().x, 100);
  // Equal weights put the line's end at (100 + 200) / 2 = 150, and t 0.5 then gives 75.
  WEIGHTVECTOR half(2);
  half.SetEqual();
  // The weights count only when no single master is chosen, hence the -1. The context keeps a
  // pointer to them, so they must outlive its use.
  context.master = -1;
  context.weights = &half;
  f.ComputePosition(context, &g);
  EXPECT_EQ(f.GetPosition().x, 75);
  // A finding whose node is gone keeps its last position.
  f.Set(7, 0.5);
  f.ComputePosition(context, &g);
  EXPECT_EQ(f.GetPosition().x, 75);
}

// The mark of an empty move sits on the empty move's point.
TEST(AuditFindingTest, EmptyMoveIsMarkedAtTheEmptyMove) {
  auto g = TwoMasterGlyph("M 10,20; M 100,100; L 200,100; L 100,200");
  FA_M_DUMMY f;
  f.Set(1, 0);
  f.ComputePosition(GEOMCONTEXT{}, g.get());
  // The finding is set to node 1, the move to 100,100, yet the expected mark is the point of node
  // 0, the move that draws nothing.
  EXPECT_EQ(f.GetPosition().x, 10);
  EXPECT_EQ(f.GetPosition().y, 20);
}

}  // namespace
