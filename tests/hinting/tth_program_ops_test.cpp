/*
 * Checks the program side of the interpreter: sorting, testing, running and removing commands, and
 * the look-ups used to build them. A program is a list of commands, each with a code and an array
 * of parameters that name points, zones or stems. Sorting reorders that list, testing appends
 * contradictions to the problem list, and running starts from the unhinted outline, optionally
 * sorts, executes the commands and interpolates the untouched points. Problems refer to commands
 * by index, so they are valid just for the order in which they were recorded. Tests compare
 * programs as text, which makes order and parameters visible together.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../support/outline_fixtures.h"
#include "hinting/tth_commands.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

using tth::ALIGNBOTTOM;
using tth::ALIGNH;
using tth::ALIGNTOP;
using tth::ALIGNV;
using tth::DOUBLELINKH;
using tth::DOUBLELINKV;
using tth::FINALDELTAH;
using tth::FINALDELTAV;
using tth::INTERPOLATEH;
using tth::INTERPOLATEV;
using tth::MIDDLEDELTAH;
using tth::MIDDLEDELTAV;
using tth::SINGLELINKH;
using tth::SINGLELINKV;

// Describes a command for a table. The parameters fill the array from the front, and those left
// out keep what CreateCommand put there.
struct Cmd {
  int32_t code;
  std::vector<int32_t> params;
};

// An interpreter with n outline points and no glyph: enough for sorting,
// testing and the look-ups, which read only the program and the lists.
void Points(TTH_INTERPRETER& in, int32_t n) {
  // Both outlines must have the same length, since a point number is used in either of them.
  in.base_outline.assign(size_t(n), TTH_POINT{});
  in.outline = in.base_outline;
}

// Replaces whatever program was there. The ASSERT needs a function returning void and, when it
// fails, leaves this helper but not the calling test.
void Program(TTH_INTERPRETER& in, const std::vector<Cmd>& cmds) {
  in.ResetProgram();
  for (const Cmd& c : cmds) {
    std::unique_ptr<TTH_COMMAND> made = in.CreateCommand(c.code);
    ASSERT_NE(made, nullptr) << c.code;
    for (size_t i = 0; i < c.params.size(); ++i)
      made->parameters[i] = c.params[i];
    in.commands.push_back(std::move(made));
  }
}

// The program as "NAME(p0,p1,...)" entries, parameters of the command only.
std::string Describe(const TTH_INTERPRETER& in) {
  std::string s;
  for (const auto& c : in.commands) {
    if (!s.empty()) s += " ";
    s += std::string(TthCodeInfo(c->code)->name) + "(";
    for (int32_t i = 0; i < c->parameterCount; ++i)
      s += (i ? "," : "") + std::to_string(c->parameters[i]);
    s += ")";
  }
  return s;
}

// Builds the expected text through the same CreateCommand and Describe, so default parameters
// match on both sides. The commands are left in the order given, without sorting.
std::string DescribeCmds(const std::vector<Cmd>& cmds) {
  TTH_INTERPRETER in;
  Program(in, cmds);
  return Describe(in);
}

// ---- sorting ----

TEST(TthSortProgram, RankOrderThenDependencyOrder) {
  struct Case {
    const char* name;
    int32_t points;
    std::vector<Cmd> program;
    std::vector<Cmd> expected;
  };
  // The rank puts the x commands first, then the y commands, then the final deltas. A second pass
  // follows the points inside a block. By rank a middle delta comes before a single link, but when
  // the link 0 -> 4 places the point that the delta shifts, the delta moves behind it.
  const Case cases[] = {
      {"y link, x align, final delta, x link",
       8,
       {{SINGLELINKV, {0, 1, -1, 0}},
        {ALIGNH, {2, 0}},
        {FINALDELTAH, {3, 1, 9, 9}},
        {SINGLELINKH, {2, 4, -1, 0}}},
       {{ALIGNH, {2, 0}},
        {SINGLELINKH, {2, 4, -1, 0}},
        {SINGLELINKV, {0, 1, -1, 0}},
        {FINALDELTAH, {3, 1, 9, 9}}}},
      {"every code by its rank",
       8,
       {{FINALDELTAV, {0, 1, 9, 9}},
        {FINALDELTAH, {0, 1, 9, 9}},
        {INTERPOLATEV, {2, 0, 1, -1}},
        {SINGLELINKV, {0, 1, -1, 0}},
        {MIDDLEDELTAV, {0, 1, 9, 9}},
        {DOUBLELINKV, {3, 4, -1}},
        {ALIGNBOTTOM, {5, 0}},
        {ALIGNTOP, {6, 0}},
        {ALIGNV, {7, 0}},
        {INTERPOLATEH, {2, 0, 1, -1}},
        {SINGLELINKH, {0, 1, -1, 0}},
        {MIDDLEDELTAH, {0, 1, 9, 9}},
        {DOUBLELINKH, {3, 4, -1}},
        {ALIGNH, {7, 0}}},
       {{ALIGNH, {7, 0}},
        {DOUBLELINKH, {3, 4, -1}},
        {MIDDLEDELTAH, {0, 1, 9, 9}},
        {SINGLELINKH, {0, 1, -1, 0}},
        {INTERPOLATEH, {2, 0, 1, -1}},
        {ALIGNV, {7, 0}},
        {ALIGNTOP, {6, 0}},
        {ALIGNBOTTOM, {5, 0}},
        {DOUBLELINKV, {3, 4, -1}},
        {MIDDLEDELTAV, {0, 1, 9, 9}},
        {SINGLELINKV, {0, 1, -1, 0}},
        {INTERPOLATEV, {2, 0, 1, -1}},
        {FINALDELTAH, {0, 1, 9, 9}},
        {FINALDELTAV, {0, 1, 9, 9}}}},
      {"equal ranks keep their order",
       8,
       {{ALIGNH, {5, 0}},
        {FINALDELTAV, {4, 3, 9, 9}},
        {ALIGNH, {2, 1}},
        {FINALDELTAV, {1, 1, 9, 9}}},
       {{ALIGNH, {5, 0}},
        {ALIGNH, {2, 1}},
        {FINALDELTAV, {4, 3, 9, 9}},
        {FINALDELTAV, {1, 1, 9, 9}}}},
      {"a link reading a point is moved after the link placing it",
       13,
       {{SINGLELINKH, {9, 12, -1, 0}}, {SINGLELINKH, {5, 9, -1, 0}}},
       {{SINGLELINKH, {5, 9, -1, 0}}, {SINGLELINKH, {9, 12, -1, 0}}}},
      {"a middle delta runs after the link placing its point",
       5,
       {{SINGLELINKV, {0, 4, -1, 0}}, {MIDDLEDELTAV, {4, 2, 9, 12}}, {ALIGNV, {0, 0}}},
       {{ALIGNV, {0, 0}}, {SINGLELINKV, {0, 4, -1, 0}}, {MIDDLEDELTAV, {4, 2, 9, 12}}}},
      {"an interpolation waits for both references",
       6,
       {{INTERPOLATEH, {1, 3, 5, -1}}, {SINGLELINKH, {0, 5, -1, 0}}, {SINGLELINKH, {0, 3, -1, 0}}},
       {{SINGLELINKH, {0, 3, -1, 0}}, {SINGLELINKH, {0, 5, -1, 0}}, {INTERPOLATEH, {1, 3, 5, -1}}}},
      // Middle deltas of one code go by point, then shift, and the dependency
      // pass keeps that order among the deltas of one point.
      {"middle deltas by point, then shift",
       4,
       {{MIDDLEDELTAH, {3, 2, 9, 9}},
        {MIDDLEDELTAH, {1, 5, 9, 9}},
        {MIDDLEDELTAH, {1, -1, 9, 9}},
        {MIDDLEDELTAH, {7, 5, 9, 9}},
        {MIDDLEDELTAH, {7, -1, 9, 9}}},
       {{MIDDLEDELTAH, {1, -1, 9, 9}},
        {MIDDLEDELTAH, {1, 5, 9, 9}},
        {MIDDLEDELTAH, {3, 2, 9, 9}},
        {MIDDLEDELTAH, {7, -1, 9, 9}},
        {MIDDLEDELTAH, {7, 5, 9, 9}}}},
  };
  // None of these programs contains a loop, so sorting must leave the problem list empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER in;
    Points(in, c.points);
    Program(in, c.program);
    in.SortProgram();
    EXPECT_EQ(Describe(in), DescribeCmds(c.expected));
    EXPECT_TRUE(in.problems.empty());
  }
}

// A comparison that leaves equal ranks to the sort's whim reorders a long
// program; the order must come from the program alone.
// A program in running order sorts to itself, also when two links move one
// point: otherwise every save of an unchanged program would swap them, and
// the later link is the one that wins.
TEST(TthSortProgram, SortingTwiceChangesNothing) {
  // The first program has two links onto point 0, which must not trade places. The second is not
  // yet in order, as its align comes last and its deltas are not sorted by shift, so the result of
  // the first sort serves as the reference for the second.
  const std::vector<std::vector<Cmd>> programs = {
      {{SINGLELINKV, {8, 0, 0, 0}}, {SINGLELINKV, {13, 0, 0, 0}}},
      {{SINGLELINKH, {2, 5, -1, 0}}, {SINGLELINKH, {3, 5, -1, 0}}, {SINGLELINKH, {4, 5, -1, 0}},
       {MIDDLEDELTAH, {5, 2, 9, 9}}, {MIDDLEDELTAH, {5, -1, 10, 10}}, {ALIGNH, {2, 0}}},
  };
  for (const auto& program : programs) {
    TTH_INTERPRETER in;
    // Twenty points put every number used here inside the outline, so the dependency pass takes
    // part and not just the rank sort.
    Points(in, 20);
    Program(in, program);
    in.SortProgram();
    const std::string once = Describe(in);
    in.SortProgram();
    EXPECT_EQ(Describe(in), once);
  }
}

// The two directions are interleaved, and the sort must part them into all x aligns, then all y
// aligns, each group as written. Since 37 and 53 share no factor with 100, the 60 point numbers in
// a group are distinct and no align meets another on its point.
TEST(TthSortProgram, LongProgramOfEqualRanksKeepsItsOrder) {
  TTH_INTERPRETER in;
  Points(in, 100);
  std::vector<Cmd> program;
  std::vector<Cmd> expectedV;
  std::vector<Cmd> expectedH;
  for (int32_t i = 0; i < 60; ++i) {
    Cmd v{ALIGNV, {(i * 37) % 100, i % 3}};
    Cmd h{ALIGNH, {(i * 53) % 100, 0}};
    program.push_back(v);
    program.push_back(h);
    expectedV.push_back(v);
    expectedH.push_back(h);
  }
  Program(in, program);
  in.SortProgram();
  std::vector<Cmd> expected = expectedH;
  expected.insert(expected.end(), expectedV.begin(), expectedV.end());
  EXPECT_EQ(Describe(in), DescribeCmds(expected));

  // Sorting a sorted program changes nothing.
  const std::string once = Describe(in);
  in.SortProgram();
  EXPECT_EQ(Describe(in), once);
}

// Two links that each read the point the other places have no valid order. Sorting keeps both and
// records a problem, whose command index must refer to the list after sorting, because that is the
// list the user sees.
TEST(TthSortProgram, LoopsBecomeProblemsAtTheReportedCommandsNewPosition) {
  struct Case {
    const char* name;
    int32_t link;
    int32_t horizontal;
  };
  const Case cases[] = {{"along y", SINGLELINKV, 0}, {"along x", SINGLELINKH, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER in;
    Points(in, 6);
    // The align goes first, so the links move up by one.
    Program(in, {{c.link, {3, 4, -1, 0}}, {c.link, {4, 3, -1, 0}}, {ALIGNH, {0, 0}}});
    in.SortProgram();
    EXPECT_EQ(Describe(in),
              DescribeCmds({{ALIGNH, {0, 0}}, {c.link, {3, 4, -1, 0}}, {c.link, {4, 3, -1, 0}}}));
    // The loop is met at point 3, whose link is 4 -> 3.
    EXPECT_EQ(in.problems,
              (std::vector<TTH_PROBLEM>{{TTH_INTERPRETER::kProblemLoop, 2, c.horizontal}}));
  }

  // More loops than the outline has points: every one is reported.
  TTH_INTERPRETER in;
  // The link 1 -> 0 closes a loop with each of the five links 0 -> 1. That makes five problems on
  // an outline of two points, so storage sized by the point count would be too small. The same
  // link is named five times, and no command is dropped.
  Points(in, 2);
  std::vector<Cmd> program{{SINGLELINKH, {1, 0, -1, 0}}};
  for (int i = 0; i < 5; ++i)
    program.push_back({SINGLELINKH, {0, 1, -1, 0}});
  Program(in, program);
  in.SortProgram();
  EXPECT_EQ(in.problems.size(), 5u);
  for (const TTH_PROBLEM& p : in.problems) {
    EXPECT_EQ(p.id, TTH_INTERPRETER::kProblemLoop);
    EXPECT_EQ(p.horizontal, 1);
    EXPECT_EQ(in.commands[size_t(p.command)]->parameters[1], 0);  // the link 1 -> 0
  }
  EXPECT_EQ(in.commands.size(), 6u);
}

// One number outside the outline is enough to set a command apart, be it a link's target, an
// interpolation's reference or a delta's point. The number 4 is the first one outside here, and
// the integer limits check that no index is computed from such a value.
TEST(TthSortProgram, CommandsNamingPointsPastTheOutlineFollowTheSortedOnes) {
  TTH_INTERPRETER in;
  Points(in, 4);
  Program(in, {{SINGLELINKH, {2, 3, -1, 0}},
               {SINGLELINKH, {0, 99, -1, 0}},
               {SINGLELINKH, {1, 2, -1, 0}},
               {INTERPOLATEH, {3, 0, -1, 0}},
               {MIDDLEDELTAH, {INT_MAX, 1, 9, 9}},
               {SINGLELINKV, {INT_MIN, 1, -1, 0}},
               {SINGLELINKV, {0, 4, -1, 0}},
               {SINGLELINKV, {2, 3, -1, 0}},
               {SINGLELINKV, {1, 2, -1, 0}}});
  in.SortProgram();
  // The links 1 -> 2 and 2 -> 3 come out in dependency order; the commands
  // naming points the outline lacks follow them in the block, in rank order.
  const std::string sorted = DescribeCmds({{SINGLELINKH, {1, 2, -1, 0}},
                                           {SINGLELINKH, {2, 3, -1, 0}},
                                           {MIDDLEDELTAH, {INT_MAX, 1, 9, 9}},
                                           {SINGLELINKH, {0, 99, -1, 0}},
                                           {INTERPOLATEH, {3, 0, -1, 0}},
                                           {SINGLELINKV, {1, 2, -1, 0}},
                                           {SINGLELINKV, {2, 3, -1, 0}},
                                           {SINGLELINKV, {INT_MIN, 1, -1, 0}},
                                           {SINGLELINKV, {0, 4, -1, 0}}});
  EXPECT_EQ(Describe(in), sorted);
  // And sorting again keeps them there.
  in.SortProgram();
  EXPECT_EQ(Describe(in), sorted);
  // Sorting does not report bad point numbers; RunProgram does that when it skips the commands.
  EXPECT_TRUE(in.problems.empty());

  // No outline at all: the rank sort alone.
  TTH_INTERPRETER bare;
  // With no points there is nothing to follow, so 2 -> 3 stays ahead of 1 -> 2 although it reads
  // the point that the other one places.
  Program(bare, {{SINGLELINKV, {2, 3, -1, 0}}, {SINGLELINKV, {1, 2, -1, 0}}, {ALIGNH, {1, 0}}});
  bare.SortProgram();
  EXPECT_EQ(
      Describe(bare),
      DescribeCmds({{ALIGNH, {1, 0}}, {SINGLELINKV, {2, 3, -1, 0}}, {SINGLELINKV, {1, 2, -1, 0}}}));

  TTH_INTERPRETER empty;
  empty.SortProgram();
  EXPECT_TRUE(empty.commands.empty());
}

// ---- checking ----

TEST(TthTestProgram, Contradictions) {
  using P = TTH_PROBLEM;
  // Short names keep the table readable. An expected entry is the problem, the index of the
  // command, and 1 for the x direction or 0 for y.
  constexpr int32_t kAligned = TTH_INTERPRETER::kProblemAlignedElsewhere;
  constexpr int32_t kBase = TTH_INTERPRETER::kProblemBaseNotPositioned;
  constexpr int32_t kDouble = TTH_INTERPRETER::kProblemDoubleLinkPositioned;
  constexpr int32_t kLinked = TTH_INTERPRETER::kProblemLinkedPositioned;
  struct Case {
    const char* name;
    std::vector<Cmd> program;
    std::vector<P> expected;
  };
  // A point is positioned when another command of the same direction moves it, wherever that
  // command stands in the program. Deltas do not count. In the case with two problems of one link,
  // nothing places base 1, and target 2 is also aligned; the align is reported as well, because
  // the link moves its point.
  const Case cases[] = {
      {"a link from a point nothing positions", {{SINGLELINKH, {1, 2, -1, 0}}}, {{kBase, 0, 1}}},
      {"an x align positions the base", {{SINGLELINKH, {1, 2, -1, 0}}, {ALIGNH, {1, 0}}}, {}},
      {"a y align does not", {{SINGLELINKH, {1, 2, -1, 0}}, {ALIGNV, {1, 0}}}, {{kBase, 0, 1}}},
      {"nor does a delta",
       {{MIDDLEDELTAV, {1, 2, 9, 9}}, {SINGLELINKV, {1, 2, -1, 0}}},
       {{kBase, 1, 0}}},
      {"a later link positions the base",
       {{SINGLELINKV, {1, 2, -1, 0}}, {SINGLELINKV, {0, 1, -1, 0}}, {ALIGNTOP, {0, 0}}},
       {}},
      {"both problems of one link",
       {{SINGLELINKV, {1, 2, -1, 0}}, {ALIGNBOTTOM, {2, 0}}},
       {{kBase, 0, 0}, {kLinked, 0, 0}, {kAligned, 1, 0}}},
      {"two y aligns on one point",
       {{ALIGNV, {3, 0}}, {ALIGNV, {3, 1}}},
       {{kAligned, 0, 0}, {kAligned, 1, 0}}},
      {"aligns of the two directions do not meet", {{ALIGNV, {3, 0}}, {ALIGNH, {3, 1}}}, {}},
      {"a double link on an aligned point",
       {{DOUBLELINKH, {4, 5, -1}}, {ALIGNH, {5, 0}}},
       {{kDouble, 0, 1}, {kAligned, 1, 1}}},
      {"interpolations are never reported",
       {{INTERPOLATEV, {3, 1, 2, 0}}, {INTERPOLATEV, {3, 1, 2, 0}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER in;
    Points(in, 8);
    Program(in, c.program);
    EXPECT_EQ(in.TestProgram(), c.expected.empty() ? 0 : 1);
    EXPECT_EQ(in.problems, c.expected);
  }

  // It appends: an earlier problem stays and counts.
  TTH_INTERPRETER in;
  Program(in, {{ALIGNH, {1, 0}}});
  in.problems.push_back({TTH_INTERPRETER::kProblemLoop, 0, 1});
  EXPECT_EQ(in.TestProgram(), 1);
  EXPECT_EQ(in.problems.size(), 1u);
}

// Checked against the definition through FindMover: a point counts as
// positioned when another command of the same direction moves it.
TEST(TthTestProgram, AgreesWithFindMoverOnMixedPrograms) {
  const int32_t codes[] = {ALIGNTOP,     ALIGNBOTTOM,  SINGLELINKH, SINGLELINKV,  DOUBLELINKH,
                           DOUBLELINKV,  ALIGNH,       ALIGNV,      INTERPOLATEH, INTERPOLATEV,
                           MIDDLEDELTAH, MIDDLEDELTAV, FINALDELTAH, FINALDELTAV};
  // A fixed seed gives the same 50 programs in each run, so a failure can be repeated. Unsigned
  // arithmetic wraps by definition, and the result is taken from the upper bits because the low
  // bits of such a generator repeat quickly.
  uint32_t seed = 12345;
  auto next = [&](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 16) % range);
  };
  for (int round = 0; round < 50; ++round) {
    std::vector<Cmd> program;
    const int count = 1 + next(25);
    // Parameters run from -1 to 4, so points collide often and some numbers are invalid. Values in
    // a braced list are evaluated from left to right, which keeps the sequence the same on every
    // compiler.
    for (int i = 0; i < count; ++i)
      program.push_back({codes[next(14)], {next(6) - 1, next(6) - 1, next(6) - 1, next(3) - 1}});
    TTH_INTERPRETER in;
    Program(in, program);
    std::vector<TTH_PROBLEM> expected;
    for (size_t i = 0; i < in.commands.size(); ++i) {
      const TTH_COMMAND& c = *in.commands[i];
      const int32_t h = c.IsHorizontal();
      // The command's own index is skipped; otherwise a link or an align would find itself as the
      // mover of its point.
      auto by = [&](int32_t p) { return in.FindMover(h, int32_t(i), p) >= 0; };
      const int32_t* p = c.parameters;
      const int32_t idx = int32_t(i);
      if (c.code == SINGLELINKH || c.code == SINGLELINKV) {
        // A single link can yield two entries, the base before the target. The order matters,
        // since the lists are compared element by element.
        if (!by(p[0])) expected.push_back({TTH_INTERPRETER::kProblemBaseNotPositioned, idx, h});
        if (by(p[1])) expected.push_back({TTH_INTERPRETER::kProblemLinkedPositioned, idx, h});
      } else if (c.code == DOUBLELINKH || c.code == DOUBLELINKV) {
        // A double link yields one entry even when both its points are positioned elsewhere.
        if (by(p[0]) || by(p[1]))
          expected.push_back({TTH_INTERPRETER::kProblemDoubleLinkPositioned, idx, h});
      } else if (c.code == ALIGNTOP || c.code == ALIGNBOTTOM || c.code == ALIGNH ||
                 c.code == ALIGNV) {
        if (by(p[0])) expected.push_back({TTH_INTERPRETER::kProblemAlignedElsewhere, idx, h});
      }
    }
    in.TestProgram();
    ASSERT_EQ(in.problems, expected) << Describe(in);
  }
}

// A program of tens of thousands of commands from a file is checked at once.
TEST(TthTestProgram, LongProgramIsCheckedInOnePass) {
  TTH_INTERPRETER in;
  for (int32_t i = 0; i < 60000; ++i)
    in.commands.push_back(in.CreateCommand(ALIGNV));
  for (int32_t i = 0; i < 60000; ++i)
    in.commands[size_t(i)]->parameters[0] = i < 59999 ? i : 0;
  EXPECT_EQ(in.TestProgram(), 1);
  EXPECT_EQ(in.problems,
            (std::vector<TTH_PROBLEM>{{TTH_INTERPRETER::kProblemAlignedElsewhere, 0, 0},
                                      {TTH_INTERPRETER::kProblemAlignedElsewhere, 59999, 0}}));
}

// ---- running ----

std::unique_ptr<GLYPH> Square() {
  auto g = std::make_unique<GLYPH>(1);
  fixtures::AddNode(*g, nMOVE, {{100, 0}});
  fixtures::AddNode(*g, nLINE, {{600, 0}});
  fixtures::AddNode(*g, nLINE, {{600, 510}});
  fixtures::AddNode(*g, nLINE, {{100, 510}});
  g->SetWidth(0, 700);
  return g;
}

// The interpreter keeps plain pointers to the font and the glyph. Members are destroyed in reverse
// order, so declaring it last makes it go before the objects it points to.
struct Bound {
  std::unique_ptr<FONT> font = std::make_unique<FONT>(0);
  std::unique_ptr<GLYPH> glyph = Square();
  TTH_INTERPRETER in;
  Bound() {
    // The em has to be in place before Init reads it, and SetPPM comes last because it scales what
    // Init has bound.
    font->info.upm = 1000;
    in.Init(glyph.get(), font.get());
    in.SetPPM(12);
  }
};

// Reduces points to position and touch state, so whole outlines can be compared. The mode is left
// out.
std::vector<std::tuple<int32_t, int32_t, int16_t>> Coordinates(const std::vector<TTH_POINT>& pts) {
  std::vector<std::tuple<int32_t, int32_t, int16_t>> v;
  for (const TTH_POINT& p : pts)
    v.emplace_back(p.x, p.y, p.state);
  return v;
}

// A run that began from the result of the previous one would apply the commands twice. Running the
// same program again must give the same points, and a size of -1 must keep 12 ppm.
TEST(TthRunProgram, RunsFromTheUnhintedOutlineEveryTime) {
  Bound b;
  Program(b.in, {{ALIGNV, {0, 0}}, {SINGLELINKV, {0, 3, -1, 0}}, {ALIGNH, {1, 0}}});
  b.in.RunProgram(-1, 0);
  const auto first = Coordinates(b.in.outline);
  b.in.RunProgram(-1, 0);
  EXPECT_EQ(Coordinates(b.in.outline), first);
  EXPECT_EQ(b.in.ppm, 12);
  EXPECT_TRUE(b.in.problems.empty());
  // 510 units at 12 ppm is 6.12 pixels; the link rounds it to 6.
  EXPECT_EQ(b.in.outline[3].y - b.in.outline[0].y, 6 * 64);

  // A positive size switches the interpreter for good: 510 units at 24 ppm are 12.24 pixels and
  // round to 12.
  b.in.RunProgram(24, 0);
  EXPECT_EQ(b.in.ppm, 24);
  EXPECT_EQ(b.in.outline[3].y - b.in.outline[0].y, 12 * 64);
}

// A middle delta runs before the untouched points are interpolated, so the
// contour follows its point; a final delta runs after, and moves its point
// alone.
TEST(TthRunProgram, FinalDeltasRunAfterTheInterpolation) {
  struct Case {
    int32_t code;
    int32_t expectedOtherDy;
  };
  for (const Case c : {Case{MIDDLEDELTAV, 64}, Case{FINALDELTAV, 0}}) {
    SCOPED_TRACE(c.code);
    Bound b;
    // An empty program gives the unhinted points at this size, against which the moves below are
    // measured.
    b.in.RunProgram(-1, 0);
    const std::vector<TTH_POINT> plain = b.in.outline;
    // Written first, the final delta would run before the align if the
    // program order alone decided.
    Program(b.in, {{c.code, {0, 8, 12, 12}}, {ALIGNV, {2, -1}}});
    // The shift of 8 is one pixel, or 64, and applies at 12 ppm alone. Point 1 has the same height
    // as point 0, so it follows a middle delta. With the final delta, point 2 is the one touched
    // point when the interpolation runs, and any shift of it would carry the contour along, so the
    // exact 64 and 0 require it to stay in place.
    b.in.RunProgram(-1, 0);
    EXPECT_EQ(b.in.outline[0].y - plain[0].y, 64);
    EXPECT_EQ(b.in.outline[1].y - plain[1].y, c.expectedOtherDy);
    EXPECT_TRUE(b.in.problems.empty());
  }
}

TEST(TthRunProgram, SortsWhenAskedAndKeepsTheLoopProblems) {
  Bound b;
  Program(b.in, {{SINGLELINKV, {1, 2, -1, 0}}, {SINGLELINKV, {2, 1, -1, 0}}, {ALIGNV, {0, 0}}});
  // A problem left over from earlier work must be gone after the run, so that the list describes
  // this run alone.
  b.in.problems.push_back({1, 2, 3});
  b.in.RunProgram(-1, 1);
  EXPECT_EQ(b.in.commands[0]->code, ALIGNV);
  EXPECT_EQ(b.in.problems, (std::vector<TTH_PROBLEM>{{TTH_INTERPRETER::kProblemLoop, 2, 0}}));

  // Without the sort nothing looks for loops, so running the same two links again leaves no
  // problem.
  b.in.RunProgram(-1, 0);
  EXPECT_TRUE(b.in.problems.empty());
}

// A stored program may not fit the glyph it is run on. Each such command must be passed over
// whole: points are unchanged, the outline does not grow, and one problem is recorded. The last
// command names a valid point but zone 99, which is treated the same way.
TEST(TthRunProgram, CommandsNamingPointsPastTheOutlineAreRecordedAndSkipped) {
  Bound b;
  b.in.RunProgram(-1, 0);
  const auto plain = Coordinates(b.in.outline);
  const auto base = Coordinates(b.in.base_outline);
  const size_t n = b.in.outline.size();  // 4 nodes and the two extra points
  ASSERT_EQ(n, 6u);

  Program(b.in, {{ALIGNV, {int32_t(n), 0}},
                 {SINGLELINKH, {0, 1000000, -1, 0}},
                 {INTERPOLATEV, {1, -1, 2, 0}},
                 {DOUBLELINKH, {INT_MAX, 0, -1}},
                 {MIDDLEDELTAH, {INT_MIN, 8, 12, 12}},
                 {FINALDELTAV, {int32_t(n) + 5, 8, 12, 12}},
                 {ALIGNTOP, {1, 99}}});
  b.in.RunProgram(-1, 1);
  EXPECT_EQ(Coordinates(b.in.outline), plain);
  EXPECT_EQ(Coordinates(b.in.base_outline), base);
  EXPECT_EQ(b.in.outline.size(), n);
  EXPECT_EQ(b.in.problems.size(), 7u);
  // Sorting changes the positions, so the test counts reports per command instead of expecting an
  // order. The asserts on the index stand before its use because a wrong one would read and write
  // outside the vector.
  std::vector<int> seen(7, 0);
  for (const TTH_PROBLEM& p : b.in.problems) {
    EXPECT_EQ(p.id, TTH_INTERPRETER::kProblemBadIndex);
    ASSERT_GE(p.command, 0);
    ASSERT_LT(p.command, 7);
    ++seen[size_t(p.command)];
    EXPECT_EQ(p.horizontal, b.in.commands[size_t(p.command)]->IsHorizontal());
  }
  EXPECT_EQ(seen, std::vector<int>(7, 1));
}

// The sort sees the outline of the size being run, even when the points
// held before the run were stale.
TEST(TthRunProgram, SortsAgainstTheOutlineOfTheRun) {
  Bound b;
  // Emptied by hand to stand for stale points. Sorting before the outline is rebuilt would fall
  // back to rank order alone and leave 2 -> 3 ahead of 1 -> 2, with the align still first.
  b.in.base_outline.clear();
  b.in.outline.clear();
  Program(b.in, {{SINGLELINKV, {2, 3, -1, 0}}, {SINGLELINKV, {1, 2, -1, 0}}, {ALIGNV, {1, 0}}});
  b.in.RunProgram(-1, 1);
  EXPECT_EQ(
      Describe(b.in),
      DescribeCmds({{ALIGNV, {1, 0}}, {SINGLELINKV, {1, 2, -1, 0}}, {SINGLELINKV, {2, 3, -1, 0}}}));
  EXPECT_EQ(b.in.outline.size(), 6u);
  EXPECT_TRUE(b.in.problems.empty());
}

// ---- removing ----

TEST(TthRemoveCommands, DeletesTheMatchingCommandsAndKeepsTheOthersInOrder) {
  const std::vector<Cmd> program{{ALIGNH, {1, 0}},
                                 {MIDDLEDELTAV, {1, 2, 9, 9}},
                                 {FINALDELTAH, {2, 1, 9, 9}},
                                 {SINGLELINKV, {1, 2, -1, 0}},
                                 {MIDDLEDELTAH, {3, 1, 9, 9}},
                                 {FINALDELTAV, {4, 1, 9, 9}},
                                 {ALIGNTOP, {5, 0}}};
  struct Case {
    const char* name;
    // A pointer to the member function lets one loop run three different removals on the same
    // program.
    void (TTH_INTERPRETER::*op)(int32_t);
    int32_t horizontal;
    std::vector<Cmd> expected;
  };
  const Case cases[] = {
      {"horizontal commands",
       &TTH_INTERPRETER::RemoveCommands,
       1,
       {{MIDDLEDELTAV, {1, 2, 9, 9}},
        {SINGLELINKV, {1, 2, -1, 0}},
        {FINALDELTAV, {4, 1, 9, 9}},
        {ALIGNTOP, {5, 0}}}},
      {"vertical commands",
       &TTH_INTERPRETER::RemoveCommands,
       0,
       {{ALIGNH, {1, 0}}, {FINALDELTAH, {2, 1, 9, 9}}, {MIDDLEDELTAH, {3, 1, 9, 9}}}},
      {"final deltas along y",
       &TTH_INTERPRETER::ResetFinalDeltas,
       0,
       {{ALIGNH, {1, 0}},
        {MIDDLEDELTAV, {1, 2, 9, 9}},
        {FINALDELTAH, {2, 1, 9, 9}},
        {SINGLELINKV, {1, 2, -1, 0}},
        {MIDDLEDELTAH, {3, 1, 9, 9}},
        {ALIGNTOP, {5, 0}}}},
      {"all deltas along x",
       &TTH_INTERPRETER::ResetAllDeltas,
       1,
       {{ALIGNH, {1, 0}},
        {MIDDLEDELTAV, {1, 2, 9, 9}},
        {SINGLELINKV, {1, 2, -1, 0}},
        {FINALDELTAV, {4, 1, 9, 9}},
        {ALIGNTOP, {5, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER in;
    Program(in, program);
    (in.*c.op)(c.horizontal);
    EXPECT_EQ(Describe(in), DescribeCmds(c.expected));
  }
}

// ---- look-ups ----

TEST(TthLookups, FindMoverAndFindAlign) {
  TTH_INTERPRETER in;
  Program(in, {{MIDDLEDELTAH, {4, 1, 9, 9}},
               {SINGLELINKH, {2, 4, -1, 0}},
               {ALIGNV, {4, 0}},
               {DOUBLELINKH, {3, 4, -1}},
               {ALIGNBOTTOM, {6, 0}},
               {ALIGNH, {6, 0}},
               {INTERPOLATEV, {7, 1, 2, 0}}});
  struct Case {
    int32_t horizontal, skip, point, expected;
  };
  const Case movers[] = {
      {1, -1, 4, 1},  // the delta on 4 does not position it
      {1, 1, 4, 3},  {0, -1, 4, 2}, {1, -1, 2, -1}, {0, -1, 6, 4},
      {1, -1, 6, 5}, {0, -1, 7, 6}, {0, 6, 7, -1},  {1, -1, 7, -1},
  };
  for (const Case& c : movers)
    EXPECT_EQ(in.FindMover(c.horizontal, c.skip, c.point), c.expected)
        << c.horizontal << " " << c.skip << " " << c.point;

  // FindAlign accepts aligns alone, top and bottom ones included for y. Point 4 is linked along x
  // but not aligned, and point 7 is interpolated, so both give -1.
  EXPECT_EQ(in.FindAlign(1, 6), 5);
  EXPECT_EQ(in.FindAlign(0, 6), 4);
  EXPECT_EQ(in.FindAlign(0, 4), 2);
  EXPECT_EQ(in.FindAlign(1, 4), -1);
  EXPECT_EQ(in.FindAlign(0, 7), -1);
}

// Zone numbers run through the bottom zones and then the top ones. A bottom zone reaches down from
// its position and a top zone up, with two units to spare at both ends: {0, 20} accepts -22 to 2,
// and {500, 30} accepts 498 to 532. The integer limits check that the bounds do not overflow.
TEST(TthLookups, ZoneAtTakesBottomZonesFirstWithinTwoUnits) {
  TTH_INTERPRETER in;
  in.base_bottom_zones = {{0, 20}, {-200, 10}};
  in.base_top_zones = {{500, 30}, {15, 10}};
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0},   {-20, 0}, {-22, 0},  {2, 0},    {-23, -1}, {-205, 1}, {-212, 1},     {-213, -1},
      {498, 2}, {532, 2}, {533, -1}, {497, -1}, {14, 3},   {27, 3},   {INT_MIN, -1}, {INT_MAX, -1},
  };
  for (auto [y, zone] : cases)
    EXPECT_EQ(in.ZoneAt(y), zone) << y;
}

// The first argument picks the list and the distance that goes with it: vertical stems use dx,
// horizontal ones dy, and the other distance is ignored. The sign does not matter. The nearest
// width must still be within half to double of the distance, so 241 fails against 120 and 29 fails
// against 60.
TEST(TthLookups, NearestStemAndStemForPoints) {
  TTH_INTERPRETER in;
  in.base_vstems = {80, 120};
  in.base_hstems = {60};
  struct Case {
    int32_t vertical;
    double dx, dy;
    int32_t expected;
  };
  const Case cases[] = {
      {1, 100, 0, 0},                                      // equal distances: the first
      {1, -118, 0, 1},  {1, 70, 999, 0}, {1, 241, 0, -1},  // more than twice 120
      {1, 0, 60, -1},                                      // zero length
      {0, 999, -55, 0}, {0, 0, 29, -1},  {1, 1e300, 0, -1}, {1, std::nan(""), 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(in.NearestStem(c.vertical, c.dx, c.dy), c.expected) << c.vertical << " " << c.dx;

  TTH_INTERPRETER none;
  EXPECT_EQ(none.NearestStem(1, 80, 80), -1);
  EXPECT_EQ(none.NearestStem(0, 80, 80), -1);

  // From the glyph's nodes in font units: 500 wide, 510 high.
  Bound b;
  b.in.base_vstems = {300, 490};
  b.in.base_hstems = {505, 700};
  // The nodes are 500 apart in x, nearer to 490 than to 300, and 510 apart in y, nearer to 505. A
  // point number the glyph lacks gives -1.
  EXPECT_EQ(b.in.StemForPoints(1, 1, 0), 1);
  EXPECT_EQ(b.in.StemForPoints(0, 3, 0), 0);
  EXPECT_EQ(b.in.StemForPoints(1, 0, 99), -1);

  // Without a glyph, from the scaled outline taken back to font units:
  // 1.5 pixels at 10 ppm and 1000 units are 150 units.
  TTH_INTERPRETER scaled;
  scaled.upm = 1000;
  scaled.ppm = 10;
  Points(scaled, 3);
  scaled.base_outline[2].x = 96;
  scaled.base_outline[2].y = -64;
  scaled.base_vstems = {100, 160};
  scaled.base_hstems = {90, 120};
  // The 64 along y is one pixel, or 100 units, which is nearer to 90 than to 120. Point numbers 3
  // and -1 lie outside this outline and give -1.
  EXPECT_EQ(scaled.StemForPoints(1, 2, 0), 1);
  EXPECT_EQ(scaled.StemForPoints(0, 0, 2), 0);
  EXPECT_EQ(scaled.StemForPoints(1, 2, 3), -1);
  EXPECT_EQ(scaled.StemForPoints(1, -1, 0), -1);
}

// MovesExtraPoints asks whether the program can change the origin or the advance. A link from the
// advance just reads it and does not count, nor does a y final delta on the origin, while a y
// align of the origin does. HasVerticalCommands counts y commands of any kind shown, final deltas
// included.
TEST(TthLookups, MovesExtraPointsAndHasVerticalCommands) {
  struct Case {
    const char* name;
    std::vector<Cmd> program;
    int moves;
    int vertical;
  };
  // Points 0 to 3 are nodes, 4 the origin, 5 the advance.
  const Case cases[] = {
      {"empty", {}, 0, 0},
      {"aligns on ordinary points", {{ALIGNV, {0, 0}}, {ALIGNV, {3, 0}}}, 0, 1},
      {"an x align on the origin", {{ALIGNV, {0, 0}}, {ALIGNH, {4, 0}}}, 1, 1},
      {"a link to the advance", {{SINGLELINKH, {1, 5, -1, 0}}}, 1, 0},
      {"a link from the advance", {{SINGLELINKH, {5, 1, -1, 0}}}, 0, 0},
      {"an x middle delta on the advance", {{MIDDLEDELTAH, {5, 1, 9, 9}}}, 1, 0},
      {"an x final delta on the origin", {{FINALDELTAH, {4, 1, 9, 9}}}, 1, 0},
      {"a y final delta on the origin", {{FINALDELTAV, {4, 1, 9, 9}}}, 0, 1},
      {"a y align of the origin", {{ALIGNV, {4, 0}}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER in;
    Points(in, 6);
    Program(in, c.program);
    EXPECT_EQ(in.MovesExtraPoints(), c.moves);
    EXPECT_EQ(in.HasVerticalCommands(), c.vertical);
  }

  // No extra points: nothing to move.
  TTH_INTERPRETER bare;
  // With a single point, counting two back from the end gives -1, the number the second align
  // names. That must not pass for an extra point.
  Points(bare, 1);
  Program(bare, {{ALIGNH, {0, 0}}, {ALIGNH, {-1, 0}}});
  EXPECT_EQ(bare.MovesExtraPoints(), 0);
}

// The texts are shown to the user, so some are compared word for word. Numbers on either side of
// the known range must give a null pointer, which callers have to check before printing.
TEST(TthProblemText, EachProblemHasItsMessage) {
  EXPECT_STREQ(TTH_INTERPRETER::ProblemText(TTH_INTERPRETER::kProblemLoop),
               "Several links make a loop. Please, remove one of these links");
  EXPECT_STREQ(TTH_INTERPRETER::ProblemText(TTH_INTERPRETER::kProblemLinkedPositioned),
               "Destination point of this link is aligned or positioned by another command");
  EXPECT_STREQ(TTH_INTERPRETER::ProblemText(TTH_INTERPRETER::kProblemBadIndex),
               TTH_INTERPRETER::kProblemBadIndexText);
  for (int32_t id = 57645; id <= 57650; ++id)
    EXPECT_NE(TTH_INTERPRETER::ProblemText(id), nullptr) << id;
  for (int32_t id : {0, 57644, 57651, -1})
    EXPECT_EQ(TTH_INTERPRETER::ProblemText(id), nullptr) << id;
}

}  // namespace
