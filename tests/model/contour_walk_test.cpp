/*
 * Checks SIMPLE_ITERATOR as a sink that turns drawing calls into nodes of a CONTOUR. The table
 * test feeds it from CONTOUR::Iterate, so an outline travels from source through sink to target
 * and is compared as the text Describe gives. The other tests call the sink by hand to reach
 * repeated points, lone moves and a missing target. Order matters in them, because what a call
 * adds depends on the current point and on the nodes before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/simple_iterator.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;

// Walks master m of the source into a fresh outline of `masters` masters.
std::string WalkBack(const CONTOUR& source, int masters = 1, int m = 0) {
  CONTOUR target(masters);
  SIMPLE_ITERATOR sink(&target);
  source.Iterate(sink, m, 0);
  std::string text = Describe(target, 0);
  // One walk has to fill every master of the target alike, so the others are held against master
  // 0. With a single master the loop does not run.
  for (int k = 1; k < masters; ++k) EXPECT_EQ(Describe(target, k), text) << "master " << k;
  return text;
}

TEST(SimpleIteratorTest, WalksComeBackAsTheSameOutline) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*build)(CONTOUR&);
    const char* expected;
  };
  const Case cases[] = {
      {"closing line dropped",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nLINE, {{10, 0}});
         AddNode(c, nLINE, {{10, 10}});
         AddNode(c, nLINE, {{0, 0}});
       },
       "move 0,0 | line 10,0 | line 10,10"},
      {"implied point absorbed",
       [](CONTOUR& c) {
         // The point implied between the two off points is their midpoint, (20,30). It shares
         // neither x nor y with them, so it gets no node of its own.
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{10, 20}});
         AddNode(c, nOFF, {{30, 40}});
         AddNode(c, nLINE, {{50, 0}});
       },
       "move 0,0 | off 10,20 | off 30,40 | line 50,0"},
      {"implied point at a horizontal tangent stays",
       [](CONTOUR& c) {
         // Here the midpoint is (20,20), level with both off points, so it comes back as an
         // explicit line node.
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{10, 20}});
         AddNode(c, nOFF, {{30, 20}});
         AddNode(c, nLINE, {{50, 0}});
       },
       "move 0,0 | off 10,20 | line 20,20 | off 30,20 | line 50,0"},
      {"run wrapping to the start",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{10, 20}});
       },
       "move 0,0 | off 10,20"},
      {"long run closing at the start",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{100, 10}});
         AddNode(c, nOFF, {{90, 100}});
         AddNode(c, nOFF, {{-100, 80}});
       },
       "move 0,0 | off 100,10 | off 90,100 | off -100,80"},
      {"implied points at vertical and horizontal tangents stay",
       [](CONTOUR& c) {
         // Midpoint (100,50) shares x with its neighbours and (0,100) shares y, so both stay.
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{100, 0}});
         AddNode(c, nOFF, {{100, 100}});
         AddNode(c, nOFF, {{-100, 100}});
       },
       "move 0,0 | off 100,0 | line 100,50 | off 100,100 | line 0,100 | off -100,100"},
      {"curves and two contours",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         // Nodes list the end point first and then the two handles, unlike CURVE, which takes its
         // points in path order.
         AddNode(c, nCURVE, {{100, 100}, {50, 0}, {100, 50}});
         AddNode(c, nLINE, {{0, 100}});
         AddNode(c, nMOVE, {{-5, -7}});
         AddNode(c, nLINE, {{5, -7}});
         AddNode(c, nLINE, {{0, 3}});
       },
       "move 0,0 | curve 100,100 (50,0 100,50) | line 0,100 | move -5,-7 | line 5,-7 | line 0,3"},
  };
  for (const Case& c : cases) {
    CONTOUR source(2);
    c.build(source);
    EXPECT_EQ(WalkBack(source), c.expected) << c.name;
    // Reads master 1 of the source, so the walk is also tried on a master other than the first.
    EXPECT_EQ(WalkBack(source, 4, 1), c.expected) << c.name << " into four masters";
  }
}

TEST(SimpleIteratorTest, DirectCalls) {
  CONTOUR target;
  SIMPLE_ITERATOR sink(&target);
  EXPECT_GE(target.CapacityBytes(), 4096);
  sink.Begin();
  sink.MoveTo({1, 1});
  sink.MoveTo({2, 2});  // a move with nothing after it takes the new point
  sink.LineTo({2, 2});  // to the current point: nothing
  sink.AddPoint({2, 2}, 1);
  sink.CurveTo(CURVE({2, 2}, {2, 2}, {2, 2}, {2, 2}));  // all at the current point: nothing
  sink.CurveTo(CURVE({2, 2}, {10, 2}, {20, 2}, {30, 2}));  // straight: a line
  sink.AddPoint({40, 10}, 0);
  sink.AddPoint({50, 2}, 1);
  // Only the end (60,60) leaves a node. The segment's start (0,0) differs from the current point
  // (50,2) and is not drawn to.
  sink.LineSegment(VECTOR{{0, 0}, {60, 60}});
  sink.CurveToEx(CURVE({60, 60}, {70, 60}, {80, 70}, {80, 80}), 1);
  sink.ClosePath();
  sink.End();
  EXPECT_EQ(Describe(target),
            "move 2,2 | line 30,2 | off 40,10 | line 50,2 | line 60,60 | curve 80,80 (70,60 80,70)");
  // After End() the spare room is at most one growth step.
  EXPECT_EQ(target.CapacityBytes() - target.UsedBytes() <= target.GrowStep(), true);

  // Halving doubled coordinates truncates toward zero.
  CONTOUR halves;
  SIMPLE_ITERATOR half(&halves);
  half.MoveTo({0, 0});
  // -3/2 gives -1 and -7/2 gives -3, where rounding down would give -2 and -4.
  half.QuadTo(SHORTSPLINE{{0, 0}, {-3, 5}, {-7, 7}}, 1);
  EXPECT_EQ(Describe(halves), "move 0,0 | off -1,2 | line -3,3");

  // Without a target every call does nothing.
  SIMPLE_ITERATOR idle;
  // Nothing can be compared here; the test passes if the calls return.
  idle.MoveTo({1, 1});
  idle.LineTo({2, 2});
  idle.ClosePath();
  idle.End();
}

TEST(SimpleIteratorTest, ClosePathRemovesOnlyTheClosingLine) {
  CONTOUR target;
  SIMPLE_ITERATOR sink(&target);
  sink.MoveTo({0, 0});
  sink.LineTo({10, 0});
  sink.LineTo({10, 10});
  sink.LineTo({0, 0});
  // The last line ends on the contour's start (0,0), so it is dropped and (10,10) becomes the last
  // node.
  sink.ClosePath();
  sink.ClosePath();  // once the closing line is gone, nothing more goes
  sink.MoveTo({50, 50});
  // This contour gets no ClosePath() before the next move, yet both its nodes stay.
  sink.LineTo({60, 50});
  // A last contour whose segments all collapse onto its start leaves no node.
  sink.MoveTo({70, 70});
  sink.LineTo({70, 70});
  sink.ClosePath();
  sink.End();
  EXPECT_EQ(Describe(target), "move 0,0 | line 10,0 | line 10,10 | move 50,50 | line 60,50");
}

TEST(SimpleIteratorTest, WritesIntoAnOutlineThatAlreadyHasNodes) {
  CONTOUR target;
  AddNode(target, nMOVE, {{0, 0}});
  AddNode(target, nLINE, {{5, 5}});
  SIMPLE_ITERATOR sink(&target);
  sink.MoveTo({9, 9});  // the existing last node is a line, not a lone move: it stays
  sink.LineTo({10, 9});
  EXPECT_EQ(Describe(target), "move 0,0 | line 5,5 | move 9,9 | line 10,9");
}

}  // namespace
