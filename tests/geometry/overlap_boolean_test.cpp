/*
 * Runs the engine's two-operand calls on small outlines written as text and compares both result
 * glyphs with contours worked out by hand. Each outline is collected into its own engine, the call
 * is made on the first with the second as argument, and the first's union and intersection results
 * are read back. A table of cases covers the successful calls. A separate test fills the results
 * beforehand, makes the call fail, and checks that they survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/overlap.h"
#include "support/overlap_fixtures.h"

namespace {

using fixtures::Collect;
using fixtures::ExpectResults;
using fixtures::ResultContours;

// Both tests choose the call with a two-way conditional, so a third value here would silently run
// as Subtract until those are extended.
enum class Operation { kCombine, kSubtract };

// The answer is read from the first engine's two result glyphs: union and
// intersection for Combine; the difference and the other's remainder for
// Subtract.
TEST(OverlapBooleanTest, CombineAndSubtractSortTheAreasIntoTheResults) {
  // The rows below fill this struct by position, so the field order matters, and a field that rows
  // may leave out has to stay last with a default. An empty list means that the result must hold
  // no contour.
  struct Case {
    const char* name;
    Operation operation;
    const char* first;
    const char* second;
    int flags;
    std::vector<std::string> unionResult;
    // For Subtract this holds what only the second outline covers, counted negatively. With the
    // 10-unit square inside the 30-unit one, the outer contour runs clockwise (-900) and the inner
    // one counter-clockwise (+100), giving -800.
    std::vector<std::string> intersectionResult;
    // Needed where squares overlapping at a corner are subtracted: the second starts at 10,10,
    // strictly inside the first, so its remainder no longer has that corner. The expected string
    // starting at 10,20 is then just one choice among six corners.
    bool loose = false;  // the engine picks the start of a contour that has lost its own
  };
  const char* small = "M 0,0; L 10,0; L 10,10; L 0,10";
  const char* apart = "M 20,0; L 40,0; L 40,20; L 20,20";
  const char* big = "M 0,0; L 30,0; L 30,30; L 0,30";
  const char* middle = "M 10,10; L 20,10; L 20,20; L 10,20";
  // These two share exactly the square from 10,10 to 20,20, so middleSquare also serves as their
  // expected intersection. The areas agree: the union is 400 + 400 - 100 = 700, and each remainder
  // is 400 - 100 = 300.
  const char* lower = "M 0,0; L 20,0; L 20,20; L 0,20";
  const char* upper = "M 10,10; L 30,10; L 30,30; L 10,30";
  const std::string smallSquare = "move 0,0 | line 10,0 | line 10,10 | line 0,10";
  const std::string apartSquare = "move 20,0 | line 40,0 | line 40,20 | line 20,20";
  const std::string bigSquare = "move 0,0 | line 30,0 | line 30,30 | line 0,30";
  const std::string middleSquare = "move 10,10 | line 20,10 | line 20,20 | line 10,20";
  // The same corners and start as middleSquare, walked the other way: signed area -100 instead of
  // +100. Comparing the strings therefore checks a contour's direction as well as its shape.
  const std::string middleHole = "move 10,10 | line 10,20 | line 20,20 | line 20,10";
  const Case cases[] = {
      {"disjoint, combined: both in the union",
       Operation::kCombine,
       small,
       apart,
       OVERLAP::kNormalise,
       {apartSquare, smallSquare},
       {}},
      {"disjoint, subtracted: the first unchanged, the second clockwise apart",
       Operation::kSubtract,
       small,
       apart,
       OVERLAP::kNormalise,
       {smallSquare},
       {"move 20,0 | line 20,20 | line 40,20 | line 40,0"}},
      {"second inside the first, combined",
       Operation::kCombine,
       big,
       middle,
       OVERLAP::kNormalise,
       {bigSquare},
       {middleSquare}},
      {"second inside the first, subtracted: a clockwise hole",
       Operation::kSubtract,
       big,
       middle,
       OVERLAP::kNormalise,
       {bigSquare, middleHole},
       {}},
      {"first inside the second, combined",
       Operation::kCombine,
       middle,
       big,
       OVERLAP::kNormalise,
       {bigSquare},
       {middleSquare}},
      {"first inside the second, subtracted: nothing is left",
       Operation::kSubtract,
       middle,
       big,
       OVERLAP::kNormalise,
       {},
       {"move 0,0 | line 0,30 | line 30,30 | line 30,0", middleSquare}},
      {"squares overlapping at a corner, combined: eight sides and the overlap",
       Operation::kCombine,
       lower,
       upper,
       OVERLAP::kNormalise,
       {"move 0,0 | line 20,0 | line 20,10 | line 30,10 | line 30,30 | line 10,30 | line 10,20 | "
        "line 0,20"},
       {middleSquare}},
      {"squares overlapping at a corner, subtracted: six sides, the rest of the second clockwise",
       Operation::kSubtract,
       lower,
       upper,
       OVERLAP::kNormalise,
       {"move 0,0 | line 20,0 | line 20,10 | line 10,10 | line 10,20 | line 0,20"},
       {"move 10,20 | line 10,30 | line 30,30 | line 30,10 | line 20,10 | line 20,20"},
       true},
      {"an outline overlapping itself counts once in an intersection",
       Operation::kCombine,
       "M 0,0; L 20,0; L 20,20; L 0,20; M 10,0; L 30,0; L 30,20; L 10,20",
       "M 5,5; L 25,5; L 25,15; L 5,15",
       OVERLAP::kNormalise,
       {"move 0,0 | line 30,0 | line 30,20 | line 0,20"},
       {"move 5,5 | line 25,5 | line 25,15 | line 5,15"}},
      {"an outline overlapping itself counts once in a difference",
       Operation::kSubtract,
       "M 0,0; L 20,0; L 20,20; L 0,20; M 10,0; L 30,0; L 30,20; L 10,20",
       "M 5,5; L 25,5; L 25,15; L 5,15",
       OVERLAP::kNormalise,
       {"move 0,0 | line 30,0 | line 30,20 | line 0,20",
        "move 5,5 | line 5,15 | line 25,15 | line 25,5"},
       {}},
      {"each outline is normalised first, whatever the flags",
       Operation::kCombine,
       "M 0,0; L 0,10; L 10,10; L 10,0",
       apart,
       0,
       {apartSquare, smallSquare},
       {}},
      {"even-odd for each outline alone: an inner contour of the same direction is a hole",
       Operation::kCombine,
       "M 0,0; L 30,0; L 30,30; L 0,30; M 10,10; L 20,10; L 20,20; L 10,20",
       "M 40,0; L 48,0; L 48,8; L 40,8",
       OVERLAP::kEvenOdd | OVERLAP::kNormalise,
       {bigSquare, middleHole, "move 40,0 | line 48,0 | line 48,8 | line 40,8"},
       {}},
      {"non-zero for each outline alone: the same inner contour is filled",
       Operation::kCombine,
       "M 0,0; L 30,0; L 30,30; L 0,30; M 10,10; L 20,10; L 20,20; L 10,20",
       "M 40,0; L 48,0; L 48,8; L 40,8",
       OVERLAP::kNormalise,
       {bigSquare, "move 40,0 | line 48,0 | line 48,8 | line 40,8"},
       {}},
  };
  for (const Case& c : cases) {
    // Fresh engines for every row keep one case's input and results out of the next.
    OVERLAP first;
    OVERLAP second;
    Collect(first, c.first);
    Collect(second, c.second);
    // Results land in the engine the call is made on, and for Subtract the order of the operands
    // decides which area is the difference.
    const int code = c.operation == Operation::kCombine ? first.Combine(second, c.flags)
                                                        : first.Subtract(second, c.flags);
    // A non-zero code ends the whole test here, so the later rows do not run; the row's name in
    // the message tells which one stopped it.
    ASSERT_EQ(code, 0) << c.name;
    ExpectResults(first, c.unionResult, c.intersectionResult, c.loose, c.name);
    // The second engine's own results are not touched.
    EXPECT_EQ(second.unionResult.contours, nullptr) << c.name;
    EXPECT_EQ(second.intersectionResult.contours, nullptr) << c.name;
  }
}

TEST(OverlapBooleanTest, AFailureLeavesTheResultsAsTheyWere) {
  for (Operation operation : {Operation::kCombine, Operation::kSubtract}) {
    // The first engine holds the results of an earlier removal; its input is
    // used up, the second's lies out of range.
    OVERLAP first;
    // Squares 0 to 10 and 5 to 15 overlap in 5 to 10, so the removal leaves one contour in each
    // result. A failing call that cleared or replaced either would show.
    Collect(first, "M 0,0; L 10,0; L 10,10; L 0,10; M 5,5; L 15,5; L 15,15; L 5,15");
    ASSERT_EQ(first.Resolve(OVERLAP::kNormalise), 0);
    // Taken as strings before the call, so the later comparison does not depend on contours the
    // engine may change.
    const std::vector<std::string> unionBefore = ResultContours(first.unionResult);
    const std::vector<std::string> intersectionBefore = ResultContours(first.intersectionResult);
    // Without contours in both snapshots, the comparisons at the end could pass on empty results
    // and prove nothing.
    ASSERT_EQ(unionBefore.size(), 1u);
    ASSERT_EQ(intersectionBefore.size(), 1u);

    OVERLAP second;
    second.Begin();
    second.MoveTo({0, 0});
    // The only coordinate meant to be refused; the other points are small, so the failure can be
    // traced to this one.
    second.LineTo({1048576, 0});
    second.LineTo({0, 10});
    second.End();
    const int code = operation == Operation::kCombine ? first.Combine(second, OVERLAP::kNormalise)
                                                      : first.Subtract(second, OVERLAP::kNormalise);
    // Checking the exact code makes sure the call failed for the intended reason, not on some
    // other path that happens to keep the results.
    EXPECT_EQ(code, kCoordinateOutOfRange);
    EXPECT_EQ(ResultContours(first.unionResult), unionBefore);
    EXPECT_EQ(ResultContours(first.intersectionResult), intersectionBefore);
  }
}

}  // namespace
