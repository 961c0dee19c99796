/*
 * Checks the order in which the sorter hands back instructions filed under outline points. Each
 * test files command numbers under points, directly or with the points they read, then calls Emit,
 * which reports through two virtual hooks. A recording subclass turns those calls into lists that
 * are compared with the expected order, so a command number serves as an item's identity here and
 * is never run.
 */
#include "hinting/tth_sorter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Records what the emission hands out: "c<point>" for a cycle, the item's
// command number for an emitted item.
class Recorder : public CTTInstructionSorter {
 public:
  using CTTInstructionSorter::CTTInstructionSorter;
  // Cycle reports and commands share this list, so a comparison also fixes when a cycle is
  // reported relative to the items around it.
  std::vector<std::string> events;
  // Commands alone, for tests where numeric order is enough.
  std::vector<int32_t> emitted;

 protected:
  void OnCycle(int32_t point) override { events.push_back("c" + std::to_string(point)); }
  void OnEmit(const INSTRUCTION& item) override {
    events.push_back(std::to_string(item.command));
    emitted.push_back(item.command);
  }
};

std::vector<std::string> Events(std::initializer_list<const char*> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// State 2 is what an item must hold once Emit has handed it out. This looks at the sorter's own
// bookkeeping, apart from what the hooks recorded.
void ExpectAllEmitted(const Recorder& s) {
  for (const INSTRUCTION& item : s.Items())
    EXPECT_EQ(item.state, 2) << "command " << item.command;
}

TEST(TthSorter, EqualKeysKeepTheirOrderOfAdding) {
  // A sort of a program in running order must give it back unchanged.
  Recorder three(1);
  // Dependency -1 names no point, so nothing but the order of adding can decide the result.
  for (int32_t c : {1, 2, 3})
    three.AddWithDependency(c, 0, -1);
  three.Emit();
  EXPECT_EQ(three.emitted, (std::vector<int32_t>{1, 2, 3}));

  Recorder four(1);
  for (int32_t c : {1, 2, 3, 4})
    four.AddWithDependency(c, 0, -1);
  four.Emit();
  EXPECT_EQ(four.emitted, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(TthSorter, KeyZeroItemsOfAPointComeBeforeItsAttachedItems) {
  struct Case {
    const char* name;
    std::vector<int> adds;  // 0: a link with key 0, 1: attached (key 1); command = position + 1
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"attached first", {1, 0, 0}, {2, 3, 1}},
      {"attached between", {0, 1, 0}, {1, 3, 2}},
      {"attached last", {0, 0, 1}, {1, 2, 3}},
      {"two attached", {1, 0, 1, 0}, {2, 4, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything is filed under point 2, so the visiting order of points plays no part and the key
    // alone decides. In "attached between", commands 1 and 3 have key 0 and command 2 has key 1,
    // giving 1, 3, 2.
    Recorder s(3);
    for (size_t i = 0; i < c.adds.size(); ++i) {
      if (c.adds[i])
        s.AddAttached(int32_t(i + 1), 2);
      else
        s.AddWithDependency(int32_t(i + 1), 2, 0);  // point 0 has no items
    }
    s.Emit();
    EXPECT_EQ(s.emitted, c.expected);
    ExpectAllEmitted(s);
  }
}

TEST(TthSorter, ItemsFollowTheItemsOfThePointsTheyRead) {
  struct Add {
    // Selects the Add method below; d1 is unused for kind 1 and d2 for kinds 1 and 2, where the
    // tables fill in 0.
    int kind;  // 1 attached, 2 one dependency, 3 two dependencies
    int32_t command, point, d1, d2;
  };
  struct Case {
    const char* name;
    int32_t points;
    std::vector<Add> adds;
    std::vector<std::string> expected;
  };
  // In the three-point loop, the walk starts at point 0, which reads 2, which reads 1, which reads
  // 0 again. Point 0 is still in progress, so "c0" comes first, then the commands unwind from the
  // deepest point: 2, 3, 1.
  const Case cases[] = {
      {"points taken in index order, empty points skipped",
       4,
       {{1, 10, 3, 0, 0}, {1, 11, 1, 0, 0}},
       Events({"11", "10"})},
      {"a dependency without items does not wait",
       3,
       {{2, 10, 0, 2, 0}, {1, 11, 1, 0, 0}},
       Events({"10", "11"})},
      {"A on 1 reading 0, B on 0", 2, {{2, 1, 1, 0, 0}, {1, 2, 0, 0, 0}}, Events({"2", "1"})},
      {"A on 0 reading 1, B on 1", 2, {{2, 1, 0, 1, 0}, {1, 2, 1, 0, 0}}, Events({"2", "1"})},
      {"a cycle is reported once and both still come out",
       2,
       {{2, 1, 0, 1, 0}, {2, 2, 1, 0, 0}},
       Events({"c0", "2", "1"})},
      {"both dependencies of an interpolation come first",
       4,
       {{3, 1, 0, 3, 2}, {1, 2, 2, 0, 0}, {2, 3, 3, 1, 0}, {1, 4, 1, 0, 0}},
       Events({"4", "3", "2", "1"})},
      {"a dependency on its own point is none",
       1,
       {{2, 1, 0, 0, 0}, {2, 2, 0, 0, 0}},
       Events({"1", "2"})},
      {"a three-point loop",
       3,
       {{2, 1, 0, 2, 0}, {2, 2, 1, 0, 0}, {2, 3, 2, 1, 0}},
       Events({"c0", "2", "3", "1"})},
      {"points and dependencies outside the lists are ignored",
       2,
       {{1, 1, 5, 0, 0}, {1, 2, -1, 0, 0}, {2, 3, 0, 9, 0}, {3, 4, 1, -7, 1000}},
       Events({"3", "4"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder s(c.points);
    for (const Add& a : c.adds) {
      if (a.kind == 1)
        s.AddAttached(a.command, a.point);
      else if (a.kind == 2)
        s.AddWithDependency(a.command, a.point, a.d1);
      else
        s.AddWithDependencies(a.command, a.point, a.d1, a.d2);
    }
    s.Emit();
    EXPECT_EQ(s.events, c.expected);
    ExpectAllEmitted(s);
  }
}

TEST(TthSorter, NoPointsTakesNothing) {
  // A negative count must behave like zero, with PointCount reporting 0 and added items not being
  // stored.
  for (int32_t count : {0, -5}) {
    Recorder s(count);
    s.AddAttached(1, 0);
    s.AddWithDependency(2, 0, 0);
    s.Emit();
    EXPECT_EQ(s.PointCount(), 0);
    EXPECT_TRUE(s.Items().empty());
    EXPECT_TRUE(s.events.empty());
  }
}

// A chain as long as a large outline: each point reads the next, so the
// emission descends through every point before the first item comes out.
TEST(TthSorter, LongChainComesOutInReverseWithoutExhaustingTheStack) {
  constexpr int32_t kPoints = 300000;
  Recorder s(kPoints);
  for (int32_t p = 0; p < kPoints - 1; ++p)
    s.AddWithDependency(p, p, p + 1);
  // Filed before the link on the same point, yet expected after it, because attached items have
  // the higher key.
  s.AddAttached(kPoints - 1, kPoints - 1);
  s.AddWithDependency(kPoints, kPoints - 1, 0);  // closes the chain into a loop
  s.Emit();
  // One more item than points, since the last point holds two. The assertion stops the test before
  // the indexing below could run past a short list.
  ASSERT_EQ(s.emitted.size(), size_t(kPoints) + 1);
  EXPECT_EQ(s.events.front(), "c0");
  EXPECT_EQ(s.emitted[0], kPoints);  // key 0 before the attached item
  EXPECT_EQ(s.emitted[1], kPoints - 1);
  EXPECT_EQ(s.emitted[2], kPoints - 2);
  EXPECT_EQ(s.emitted.back(), 0);
  ExpectAllEmitted(s);
}

}  // namespace
