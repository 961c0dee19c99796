/*
 * Exercises the retargeting of a glyph's hinting program from a source font to a target font,
 * where zone and stem numbers must be rewritten because each font numbers its own lists. The tests
 * build small fonts from plain value lists, encode readable command lines into the stored program
 * form and hang it on a square glyph. An interpreter is bound to the target with SetFont first,
 * and AdaptProgram is then given the source font and the glyph; it changes both the glyph's
 * program and the target's values. Results are read back from the glyph and the font, often
 * through a second interpreter, so that what was written is tested and not just what the first one
 * holds in memory. The two comparison tests cover the zone and stem matching on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../support/hinting_fixtures.h"
#include "../support/outline_fixtures.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"

namespace {

using hintfix::Stem;

// Programs as lines "NAME p0 p1 ...", the code's name as the command table
// has it.
using Program = std::vector<std::string>;

// A name that is not in the table marks the test as failed but does not stop it: code 0 comes back
// and the caller carries on with that.
int32_t CodeOf(const std::string& name) {
  for (int32_t code = 0; code < tth::kCodeCount; ++code)
    if (name == TthCodeInfo(code)->name) return code;
  ADD_FAILURE() << "unknown code " << name;
  return 0;
}

// The stored form of the program, commands in the order given.
std::vector<uint8_t> Stored(const Program& program) {
  TTH_INTERPRETER in;
  for (const std::string& line : program) {
    // The first word picks the command, and the command's own parameterCount says how many numbers
    // are read after it. Numbers beyond that are ignored; with too few, the failed reads leave the
    // last parameters as CreateCommand set them.
    std::istringstream s(line);
    std::string name;
    s >> name;
    std::unique_ptr<TTH_COMMAND> c = in.CreateCommand(CodeOf(name));
    // A code that gives no command fails the test and is skipped, so the rest of the program is
    // still encoded.
    if (!c) {
      ADD_FAILURE() << line;
      continue;
    }
    for (int32_t i = 0; i < c->parameterCount; ++i)
      s >> c->parameters[i];
    in.commands.push_back(std::move(c));
  }
  return in.WriteProgram();
}

// The glyph's stored program, its lines sorted: saving sorts the program,
// and these tests are about the references, not the order.
Program StoredLines(const GLYPH& g) {
  // No font is bound here: decoding the program needs only the glyph, so the parameters come back
  // as the stored numbers.
  TTH_BASIC_INTERPRETER in;
  in.LoadProgram(&g);
  Program lines;
  for (const auto& c : in.commands) {
    std::string line = TthCodeInfo(c->code)->name;
    for (int32_t i = 0; i < c->parameterCount; ++i)
      line += " " + std::to_string(c->parameters[i]);
    lines.push_back(line);
  }
  // The order is that of text, so "ALIGNTOP 10 0" would come before "ALIGNTOP 2 0". That does no
  // harm as long as the expected lines go through Sorted, which uses the same order.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Takes a copy, so a case table can list its expected lines in the order of its program and stay
// unchanged.
Program Sorted(Program p) {
  std::sort(p.begin(), p.end());
  return p;
}

// What a font is built from. Alignment values are pairs of edges: the first BlueValues pair is
// bottom zone 0, later ones are top zones 0, 1 and so on, and OtherBlues pairs are further bottom
// zones. A top zone is held as its lower edge and width, a bottom zone as its upper edge and
// width: {-15, 0, 500, 515} with {-250, -240} gives bottom zones (0, 15) and (-240, 10) and top
// zone (500, 15). Lists left out of a braced initializer are empty.
struct FontValues {
  std::vector<int32_t> blues;
  std::vector<int32_t> others;
  std::vector<TTINFO_STEMRECORD> hstems;
  std::vector<TTINFO_STEMRECORD> vstems;
};

// Stems are appended in list order, so a record's position in hstems or vstems is the number a
// program uses for it.
std::unique_ptr<FONT> MakeFont(const FontValues& values) {
  std::unique_ptr<FONT> f = hintfix::MakeFont(1000);
  hintfix::SetBlues(*f, values.blues, values.others);
  for (const TTINFO_STEMRECORD& r : values.hstems)
    f->ttinfo.hstem_data.Append(&r, 1);
  for (const TTINFO_STEMRECORD& r : values.vstems)
    f->ttinfo.vstem_data.Append(&r, 1);
  return f;
}

// A square of four nodes (points 0 to 3; 4 and 5 are the extra points)
// carrying the program.
std::unique_ptr<GLYPH> GlyphWith(const Program& program) {
  auto g = std::make_unique<GLYPH>(1);
  fixtures::BuildOutline(*g, "M 0,0; L 100,0; L 100,500; L 0,500");
  g->hintingProgram = Stored(program);
  return g;
}

// The count belongs to the font and not to the master, so the same number of values is read for
// whichever master is asked for. The clamp holds the range to 14 values, seven pairs; a negative
// count gives an empty list.
std::vector<int32_t> Blues(const FONT& f, int master = 0) {
  const MASTERINFO& m = f.masters.masters[master];
  return std::vector<int32_t>(m.blue_values,
                              m.blue_values + std::clamp(f.info.blue_values_num, 0, 14));
}

// Works as Blues does, with at most ten values, which are five pairs of bottom zones.
std::vector<int32_t> Others(const FONT& f, int master = 0) {
  const MASTERINFO& m = f.masters.masters[master];
  return std::vector<int32_t>(m.other_blues,
                              m.other_blues + std::clamp(f.info.other_blues_num, 0, 10));
}

std::vector<int32_t> Widths(const EXARRAY<TTINFO_STEMRECORD>& records) {
  std::vector<int32_t> w;
  for (int32_t i = 0; i < records.Count(); ++i)
    w.push_back(records.data()[i].width);
  return w;
}

// Six top zones: BlueValues full.
const std::vector<int32_t> kSixTops = {-15, 0,   400, 410, 450, 460, 500,
                                       510, 550, 560, 600, 610, 650, 660};
// Six bottom zones: the baseline zone and five OtherBlues pairs.
const std::vector<int32_t> kFiveOthers = {-300, -290, -250, -240, -200,
                                          -190, -150, -140, -100, -90};

// The expected codes: 1 for equal zones, 2 for the same position with this zone wider, 3 for other
// overlaps, 0 for no match. Zones of different kinds match only when equal. For example, top zones
// (505, 20) and (500, 15) cover 505 to 525 and 500 to 515 and share 505 to 515, which gives 3;
// (500, 10) and (510, 10) meet only at 510, which gives 0.
TEST(TthAdapt, CompareZoneOfThisAgainstTheOther) {
  struct Case {
    const char* name;
    bool thisTop;
    TTH_ZONE mine;
    bool otherTop;
    TTH_ZONE theirs;
    int expected;
  };
  const Case cases[] = {
      {"equal top zones", true, {500, 15}, true, {500, 15}, 1},
      {"the same zone from its other edge", true, {515, -15}, true, {500, 15}, 1},
      {"equal zones of both kinds", false, {500, 15}, true, {500, 15}, 1},
      {"a bottom and a top zone", false, {0, 20}, true, {0, 15}, 0},
      {"same position, this one wider", false, {0, 20}, false, {0, 15}, 2},
      {"same position, this one narrower", false, {0, 10}, false, {0, 15}, 3},
      {"overlapping top zones", true, {505, 20}, true, {500, 15}, 3},
      {"top zones that only touch", true, {500, 10}, true, {510, 10}, 0},
      {"bottom zones overlapping below their positions", false, {0, 10}, false, {-5, 10}, 3},
      // Above their positions these would overlap, but bottom zones reach down:
      // [-10, 0] and [3, 8] are apart.
      {"bottom zones apart", false, {0, 10}, false, {8, 5}, 0},
      // A zero-width zone strictly inside the other overlaps it; at its end it
      // only touches.
      {"a zero-width zone inside a top zone", true, {505, 0}, true, {500, 20}, 3},
      {"a zone around a zero-width zone", true, {500, 20}, true, {505, 0}, 3},
      {"a zero-width zone at a top zone's end", true, {520, 0}, true, {500, 20}, 0},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER mine, theirs;
    // The lists are filled directly, without a font. One filler bottom zone here and two there
    // give the interpreters different offsets for their top zones: a top zone pushed as index 0 is
    // number 1 + 0 on this side and 2 + 0 on the other. Using one side's bottom count for both
    // would look up the wrong zone.
    mine.base_bottom_zones = {{-300, 10}};
    theirs.base_bottom_zones = {{-300, 10}, {-200, 10}};
    (c.thisTop ? mine.base_top_zones : mine.base_bottom_zones).push_back(c.mine);
    (c.otherTop ? theirs.base_top_zones : theirs.base_bottom_zones).push_back(c.theirs);
    // Combined numbers, bottom zones first: the zone under test is number 1
    // here and number 2 there, whichever its kind.
    EXPECT_EQ(mine.CompareZone(theirs, 1, 2), c.expected) << c.name;
  }
  // With a single zone on each side, 1 and -1 are the nearest numbers past either end. A number
  // out of range on either side must compare as no match, not read beyond a list.
  TTH_INTERPRETER mine, theirs;
  mine.base_bottom_zones = {{0, 10}};
  theirs.base_bottom_zones = {{0, 10}};
  EXPECT_EQ(mine.CompareZone(theirs, 0, 0), 1);
  for (auto [a, b] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
    EXPECT_EQ(mine.CompareZone(theirs, a, b), 0) << a << " " << b;
}

// Stems match when the width and the first four sizes agree. A fifth size of 50 against 55 still
// gives 1, while a fourth of 40 against 41 gives 0.
TEST(TthAdapt, CompareStemsByWidthAndFirstFourSizes) {
  struct Case {
    const char* name;
    TTINFO_STEMRECORD mine;
    TTINFO_STEMRECORD theirs;
    int expected;
  };
  const Case cases[] = {
      {"same width and sizes", Stem(80, {10, 20, 30, 40}), Stem(80, {10, 20, 30, 40}), 1},
      {"the fifth size differs", Stem(80, {10, 20, 30, 40, 50}), Stem(80, {10, 20, 30, 40, 55}), 1},
      {"another width", Stem(80, {10, 20, 30, 40}), Stem(81, {10, 20, 30, 40}), 0},
      {"the fourth size differs", Stem(80, {10, 20, 30, 40}), Stem(80, {10, 20, 30, 41}), 0},
      {"thresholds not set on one", Stem(80), Stem(80, {13}), 0},
  };
  for (const Case& c : cases) {
    // The record under test sits at index 1 behind a filler of width 10 on this side and at index
    // 0 on the other, so swapped indexes would not find it. It goes into both stem lists, which
    // lets one case check the horizontal and the vertical comparison.
    std::unique_ptr<FONT> a = MakeFont({{}, {}, {Stem(10), c.mine}, {Stem(10), c.mine}});
    std::unique_ptr<FONT> b = MakeFont({{}, {}, {c.theirs}, {c.theirs}});
    TTH_INTERPRETER mine, theirs;
    mine.SetFont(a.get());
    theirs.SetFont(b.get());
    EXPECT_EQ(mine.CompareHStem(theirs, 1, 0), c.expected) << c.name;
    EXPECT_EQ(mine.CompareVStem(theirs, 1, 0), c.expected) << c.name;
  }
  std::unique_ptr<FONT> a = MakeFont({{}, {}, {Stem(80)}, {Stem(80)}});
  TTH_INTERPRETER mine, theirs;
  mine.SetFont(a.get());
  theirs.SetFont(a.get());
  EXPECT_EQ(mine.CompareHStem(theirs, 0, 0), 1);
  // Negative numbers are ordinary content of a program, since a link without a matching stem holds
  // one; here they must match nothing, like numbers past the end.
  for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -2}}) {
    EXPECT_EQ(mine.CompareHStem(theirs, x, y), 0) << x << " " << y;
    EXPECT_EQ(mine.CompareVStem(theirs, x, y), 0) << x << " " << y;
  }
}

// One glyph moved from a source font to a target font: the program it ends
// with, the target's alignment values and stems, and the commands reported.
TEST(TthAdapt, ProgramRetargetedToTheTargetFont) {
  // A row may stop early: the members it leaves out are empty, and so it expects no OtherBlues, no
  // stems or no reported commands in the target.
  struct Case {
    const char* name;
    FontValues target;
    FontValues source;
    Program program;  // as stored, in this order
    Program expected;
    std::vector<int32_t> blues;
    std::vector<int32_t> others;
    std::vector<int32_t> hstems;  // the target's stem widths afterwards
    std::vector<int32_t> vstems;
    std::vector<int32_t> reported;  // commands with an index past the source's lists
  };
  const FontValues common = {{-15, 0, 500, 515, 700, 712},
                           {-250, -240},
                           {Stem(80, {13, 19, 25, 31})},
                           {Stem(90, {12, 17, 23, 28})}};
  // Names both bottom zones, both top zones and the one stem of each list. The V links refer to
  // the horizontal stem list and the H links to the vertical one. The link with stem -1 names no
  // stem and has to come through unchanged.
  const Program every = {"ALIGNBOTTOM 0 0",     "ALIGNBOTTOM 1 1",     "ALIGNTOP 2 0",
                         "ALIGNTOP 3 1",        "SINGLELINKV 0 3 0 0", "DOUBLELINKV 1 2 0",
                         "SINGLELINKH 0 1 0 0", "DOUBLELINKH 2 3 0",   "SINGLELINKH 0 1 -1 0",
                         "INTERPOLATEV 1 0 3 0"};
  // Two rows traced. Target top zone (505, 20) and source zone (500, 15) overlap, so the target's
  // becomes 500 to 525 and keeps number 0. With five top zones in the target, source zone (800,
  // 10) takes the sixth place and its command gets number 5; (900, 10) then finds no room, and its
  // ALIGNTOP turns into ALIGNV on the same point with 0 as its second parameter. A stem that finds
  // no room keeps its link command and gets -2 as its number.
  const Case cases[] = {
      {"between fonts with the same values nothing changes",
       common,
       common,
       every,
       every,
       common.blues,
       common.others,
       {80},
       {90},
       {}},
      {"an overlapping top zone grows to cover both",
       {{-15, 0, 505, 525}},
       {{-15, 0, 500, 515}},
       {"ALIGNTOP 2 0"},
       {"ALIGNTOP 2 0"},
       {-15, 0, 500, 525}},
      {"a narrower source bottom zone takes the target's",
       {{-20, 0}},
       {{-15, 0}},
       {"ALIGNBOTTOM 0 0"},
       {"ALIGNBOTTOM 0 0"},
       {-20, 0}},
      {"a wider source bottom zone widens the target's",
       {{-10, 0}},
       {{-15, 0}},
       {"ALIGNBOTTOM 0 0"},
       {"ALIGNBOTTOM 0 0"},
       {-15, 0}},
      {"a zero-width target zone inside the source zone grows to it",
       {{-15, 0, 505, 505}},
       {{-15, 0, 500, 520}},
       {"ALIGNTOP 1 0"},
       {"ALIGNTOP 1 0"},
       {-15, 0, 500, 520}},
      {"bottom zones apart are not merged",
       {{-10, 0}},
       {{-10, 0}, {3, 8}},
       {"ALIGNBOTTOM 1 1"},
       {"ALIGNBOTTOM 1 1"},
       {-10, 0},
       {3, 8}},
      {"an equal zone of the other kind is not taken",
       {{-15, 0}, {485, 500}},
       {{-15, 0, 500, 515}},
       {"ALIGNTOP 1 0"},
       {"ALIGNTOP 1 0"},
       {-15, 0, 500, 515},
       {485, 500}},
      // Appending the bottom zone renumbers the top zones across both lists;
      // the top zone is still found by its own list's index.
      {"a new top zone, a new bottom zone, the top zone again",
       {{-15, 0, 500, 510}},
       {{-15, 0, 600, 610}, {-300, -290}},
       {"ALIGNTOP 0 0", "ALIGNBOTTOM 1 1", "ALIGNTOP 2 0"},
       {"ALIGNTOP 0 1", "ALIGNBOTTOM 1 1", "ALIGNTOP 2 1"},
       {-15, 0, 500, 510, 600, 610},
       {-300, -290}},
      {"six top zones: a new one becomes ALIGNV",
       {kSixTops},
       {{-15, 0, 800, 810}},
       {"ALIGNTOP 3 0", "ALIGNTOP 2 0"},
       {"ALIGNV 3 0", "ALIGNV 2 0"},
       kSixTops},
      {"five top zones take one more",
       {std::vector<int32_t>(kSixTops.begin(), kSixTops.end() - 2)},
       {{-15, 0, 800, 810, 900, 910}},
       {"ALIGNTOP 3 0", "ALIGNTOP 2 1"},
       {"ALIGNTOP 3 5", "ALIGNV 2 0"},
       {-15, 0, 400, 410, 450, 460, 500, 510, 550, 560, 600, 610, 800, 810}},
      {"six bottom zones: a new one becomes ALIGNV",
       {{-15, 0}, kFiveOthers},
       {{-15, 0}, {-400, -390}},
       {"ALIGNBOTTOM 3 1", "ALIGNBOTTOM 2 0"},
       {"ALIGNV 3 0", "ALIGNBOTTOM 2 0"},
       {-15, 0},
       kFiveOthers},
      // A top zone written without a bottom zone would read back as the
      // baseline zone.
      {"no bottom zone in the target and none in the program: no top zone either",
       {},
       {{-15, 0, 500, 515}},
       {"ALIGNTOP 3 0", "ALIGNTOP 2 0"},
       {"ALIGNV 3 0", "ALIGNV 2 0"}},
      // Saving sorts ALIGNTOP before ALIGNBOTTOM; the bottom zone the
      // program brings still comes first, so the top zone has room.
      {"no bottom zone in the target: the program's bottom zone makes room for its top zone",
       {},
       {{-15, 0, 500, 515}},
       {"ALIGNTOP 2 0", "ALIGNBOTTOM 0 0"},
       {"ALIGNTOP 2 0", "ALIGNBOTTOM 0 0"},
       {-15, 0, 500, 515}},
      {"a missing stem is appended once",
       {{}, {}, {Stem(70)}, {Stem(60)}},
       {{}, {}, {Stem(80, {13})}, {Stem(90, {12})}},
       {"SINGLELINKV 0 3 0 0", "DOUBLELINKV 1 2 0", "SINGLELINKH 0 1 0 1", "DOUBLELINKH 2 3 0"},
       {"SINGLELINKV 0 3 1 0", "DOUBLELINKV 1 2 1", "SINGLELINKH 0 1 1 1", "DOUBLELINKH 2 3 1"},
       {},
       {},
       {70, 80},
       {60, 90}},
      {"twelve vertical stems: a missing one is -2",
       {{}, {}, {}, std::vector<TTINFO_STEMRECORD>(12, Stem(60))},
       {{}, {}, {}, {Stem(90)}},
       {"SINGLELINKH 0 1 0 0", "DOUBLELINKH 2 3 0"},
       {"SINGLELINKH 0 1 -2 0", "DOUBLELINKH 2 3 -2"},
       {},
       {},
       {},
       std::vector<int32_t>(12, 60)},
      {"indexes past the source's lists are kept and reported",
       {{-15, 0, 500, 515}, {}, {Stem(80)}, {Stem(90)}},
       {{-15, 0, 500, 515}, {}, {Stem(80)}, {Stem(90)}},
       {"ALIGNTOP 0 1", "ALIGNBOTTOM 1 1", "ALIGNBOTTOM 1 -1", "SINGLELINKH 0 1 1 0",
        "DOUBLELINKV 2 3 64", "ALIGNTOP 2 0", "SINGLELINKV 0 3 -2 0", "DOUBLELINKH 2 3 0"},
       {"ALIGNTOP 0 1", "ALIGNBOTTOM 1 1", "ALIGNBOTTOM 1 -1", "SINGLELINKH 0 1 1 0",
        "DOUBLELINKV 2 3 64", "ALIGNTOP 2 0", "SINGLELINKV 0 3 -2 0", "DOUBLELINKH 2 3 0"},
       {-15, 0, 500, 515},
       {},
       {80},
       {90},
       {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FONT> target = MakeFont(c.target);
    std::unique_ptr<FONT> source = MakeFont(c.source);
    std::unique_ptr<GLYPH> g = GlyphWith(c.program);
    TTH_INTERPRETER in;
    in.SetFont(target.get());
    in.AdaptProgram(source.get(), g.get());
    EXPECT_EQ(StoredLines(*g), Sorted(c.expected));
    EXPECT_EQ(Blues(*target), c.blues);
    EXPECT_EQ(Others(*target), c.others);
    EXPECT_EQ(Widths(target->ttinfo.hstem_data), c.hstems);
    EXPECT_EQ(Widths(target->ttinfo.vstem_data), c.vstems);
    std::vector<int32_t> reported;
    // Each report carries the command's position in the stored program. Zone number -1 is
    // reported, but stem number -2 is not, because a negative stem stands for no stem and is no
    // broken reference. Reported commands keep their numbers.
    for (const TTH_PROBLEM& p : in.problems) {
      EXPECT_EQ(p.id, TTH_INTERPRETER::kProblemBadIndex);
      reported.push_back(p.command);
    }
    EXPECT_EQ(reported, c.reported);
    // The values written back read as the lists the interpreter grew.
    TTH_INTERPRETER reread;
    // The glyph's new numbers have meaning only against what the font itself stores. If zones were
    // written in another order than the interpreter held them, the program would name the wrong
    // ones, and the comparisons below would show it.
    reread.SetFont(target.get());
    EXPECT_EQ(reread.base_bottom_zones, in.base_bottom_zones);
    EXPECT_EQ(reread.base_top_zones, in.base_top_zones);
    EXPECT_EQ(reread.base_hstems, in.base_hstems);
    EXPECT_EQ(reread.base_vstems, in.base_vstems);
  }
}

// The appended stem brings the source's record with all its sizes.
TEST(TthAdapt, AppendedStemCopiesTheSourceRecord) {
  TTINFO_STEMRECORD record = Stem(90, {12, 17, 23, 28, 34});
  // The name is filled in as well, so that the comparison of whole records covers more than the
  // width and the sizes.
  std::snprintf(record.name, sizeof record.name, "%s", "stem90");
  std::unique_ptr<FONT> target = MakeFont({{}, {}, {}, {Stem(60)}});
  // The wanted stem is number 1 in the source, behind a filler of width 10, and it also becomes
  // number 1 in the target, behind the stem of width 60. The program line therefore stays the same
  // although the stem was looked up and appended.
  std::unique_ptr<FONT> source = MakeFont({{}, {}, {}, {Stem(10), record}});
  std::unique_ptr<GLYPH> g = GlyphWith({"SINGLELINKH 0 1 1 0"});
  TTH_INTERPRETER in;
  in.SetFont(target.get());
  in.AdaptProgram(source.get(), g.get());
  // Stops the test here if nothing was appended, since the next line reads the second record.
  ASSERT_EQ(target->ttinfo.vstem_data.Count(), 2);
  EXPECT_EQ(target->ttinfo.vstem_data.data()[1], record);
  EXPECT_EQ(StoredLines(*g), Program{"SINGLELINKH 0 1 1 0"});
}

// The alignment counts are font-wide: a second master gets the values of
// the pairs added or widened and keeps its own for the others, read in the
// layout it had and written in the one the first master gets.
TEST(TthAdapt, TwoMasterTargetGetsTheNewPairsOnEveryMaster) {
  struct MasterValues {
    std::vector<int32_t> blues;
    std::vector<int32_t> others;
  };
  struct Case {
    const char* name;
    MasterValues first, second;  // the target's, before
    FontValues source;
    Program program;
    Program expected;
    MasterValues firstAfter, secondAfter;
  };
  // In the first row the second master's top pair 520, 540 gives way to the widened 500, 520,
  // while its own -20, 0 and -260, -250 stay. In the last row the target has no BlueValues, so its
  // OtherBlues pair is bottom zone 0; once a top zone follows, that pair moves to the front of
  // BlueValues and OtherBlues becomes empty, with -250, -240 on the first master and -260, -250 on
  // the second.
  const Case cases[] = {
      // The top zone (505, 15) overlaps (500, 10) and widens it to (500, 20);
      // (700, 10) and the bottom zone (-300, 10) are new.
      {"a zone widened, a top and a bottom zone appended",
       {{-15, 0, 500, 510}, {-250, -240}},
       {{-20, 0, 520, 540}, {-260, -250}},
       {{-15, 0, 505, 520, 700, 710}, {-250, -240, -310, -300}},
       {"ALIGNTOP 2 0", "ALIGNTOP 3 1", "ALIGNBOTTOM 0 0", "ALIGNBOTTOM 1 2"},
       {"ALIGNTOP 2 0", "ALIGNTOP 3 1", "ALIGNBOTTOM 0 0", "ALIGNBOTTOM 1 2"},
       {{-15, 0, 500, 520, 700, 710}, {-250, -240, -310, -300}},
       {{-20, 0, 500, 520, 700, 710}, {-260, -250, -310, -300}}},
      // Only OtherBlues: their first pair is the first bottom zone, which
      // would be written back as the BlueValues pair.
      {"no BlueValues and no zone named: nothing is rewritten",
       {{}, {-250, -240}},
       {{}, {-260, -250}},
       {{-15, 0, 500, 515}},
       {"ALIGNV 2 0"},
       {"ALIGNV 2 0"},
       {{}, {-250, -240}},
       {{}, {-260, -250}}},
      {"no BlueValues and a top zone appended: every master keeps its bottom zone",
       {{}, {-250, -240}},
       {{}, {-260, -250}},
       {{-15, 0, 500, 515}},
       {"ALIGNTOP 2 0"},
       {"ALIGNTOP 2 0"},
       {{-250, -240, 500, 515}, {}},
       {{-260, -250, 500, 515}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FONT> target = MakeFont({c.first.blues, c.first.others});
    target->mm_space = std::make_unique<MMSPACE>();
    target->mm_space->master_count = 2;
    // Only values are copied, not counts: the counts are shared and come from the first master's
    // lists. The second master's lists in a case must therefore be as long as the first's.
    MASTERINFO& second = target->masters.masters[1];
    std::copy(c.second.blues.begin(), c.second.blues.end(), second.blue_values);
    std::copy(c.second.others.begin(), c.second.others.end(), second.other_blues);

    std::unique_ptr<FONT> source = MakeFont(c.source);
    std::unique_ptr<GLYPH> g = GlyphWith(c.program);
    TTH_INTERPRETER in;
    in.SetFont(target.get());
    in.AdaptProgram(source.get(), g.get());

    EXPECT_EQ(StoredLines(*g), Sorted(c.expected));
    EXPECT_EQ(Blues(*target, 0), c.firstAfter.blues);
    EXPECT_EQ(Others(*target, 0), c.firstAfter.others);
    EXPECT_EQ(Blues(*target, 1), c.secondAfter.blues);
    EXPECT_EQ(Others(*target, 1), c.secondAfter.others);
  }
}

// The font keeps its per-size zone corrections by the number across both
// lists; appending a bottom zone keeps each with its zone.
TEST(TthAdapt, ZoneCorrectionsFollowTheirZonesWhenABottomZoneIsAdded) {
  std::unique_ptr<FONT> target = MakeFont({{-15, 0, 500, 515, 700, 712}});
  // The key counts bottom zones first. With one bottom zone, top zone 0 has number 1 and top zone
  // 1 has number 2.
  target->ttinfo.SetPPMRecord(0, 20, -8);  // the baseline zone
  target->ttinfo.SetPPMRecord(1, 20, 8);   // top zone 0
  target->ttinfo.SetPPMRecord(2, 21, 16);  // top zone 1
  TTH_INTERPRETER before;
  before.SetFont(target.get());
  // SetPPM works out the zones for one size with the font's corrections applied. These results
  // have to be taken before AdaptProgram, which changes the font. Size 21 is needed besides 20
  // because top zone 1 has its correction there.
  before.SetPPM(20);
  const std::vector<TTH_ZONE> tops20 = before.top_zones;
  const std::vector<TTH_ZONE> bottoms20 = before.bottom_zones;
  before.SetPPM(21);
  const std::vector<TTH_ZONE> tops21 = before.top_zones;

  std::unique_ptr<FONT> source = MakeFont({{-15, 0}, {-300, -290}});
  std::unique_ptr<GLYPH> g = GlyphWith({"ALIGNBOTTOM 0 1"});
  TTH_INTERPRETER in;
  in.SetFont(target.get());
  in.AdaptProgram(source.get(), g.get());
  // Makes sure a bottom zone really was added; without one no number would shift and the
  // comparisons below would prove nothing.
  ASSERT_EQ(Others(*target), (std::vector<int32_t>{-300, -290}));

  TTH_INTERPRETER after;
  after.SetFont(target.get());
  after.SetPPM(20);
  // The new bottom zone takes number 1, which moves top zone 0 from 1 to 2 and top zone 1 from 2
  // to 3. Had the corrections stayed on their old numbers, the new bottom zone would get the 8
  // meant for top zone 0, and the top zones would differ from the earlier ones.
  EXPECT_EQ(after.top_zones, tops20);
  ASSERT_EQ(after.bottom_zones.size(), 2u);
  EXPECT_EQ(after.bottom_zones[0], bottoms20[0]);
  after.SetPPM(21);
  EXPECT_EQ(after.top_zones, tops21);
}

// Corrections whose number names no zone are left over from zones that are
// gone; appending a zone must neither give them that zone nor let a shifted
// correction land on their number.
TEST(TthAdapt, StaleZoneCorrectionsAreDroppedWhenAZoneIsAppended) {
  using Record = std::tuple<int, int, int>;
  // A record is zone number, size and value. In the first row number 2 names no zone at the start;
  // the added bottom zone makes top zone 0 number 2, so (1, 20, 8) becomes (2, 20, 8) and the old
  // (2, 20, -16) has to go, or two values would claim one zone and size. In the second row the new
  // top zone gets number 2 and would inherit (2, 21, 16). Widening changes no numbers, so the last
  // row keeps everything.
  struct Case {
    const char* name;
    FontValues source;
    Program program;
    std::vector<Record> records;  // the target's, before and after
    std::vector<Record> expected;
  };
  // The target: the baseline zone (number 0) and one top zone (number 1).
  const Case cases[] = {
      {"a bottom zone appended: top zone 0's correction moves onto a stale number",
       {{-15, 0}, {-300, -290}},
       {"ALIGNBOTTOM 0 1"},
       {{1, 20, 8}, {2, 20, -16}},
       {{2, 20, 8}}},
      {"a top zone appended: a stale number would name it",
       {{-15, 0, 700, 710}},
       {"ALIGNTOP 2 0"},
       {{0, 20, -8}, {1, 20, 8}, {2, 21, 16}, {5, 20, 4}},
       {{0, 20, -8}, {1, 20, 8}}},
      {"a zone only widened: the stale ones stay",
       {{-15, 0, 505, 520}},
       {"ALIGNTOP 2 0"},
       {{1, 20, 8}, {2, 20, -16}},
       {{1, 20, 8}, {2, 20, -16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FONT> target = MakeFont({{-15, 0, 500, 515}});
    for (auto [key, ppm, value] : c.records)
      target->ttinfo.SetPPMRecord(int16_t(key), int16_t(ppm), int16_t(value));
    std::unique_ptr<FONT> source = MakeFont(c.source);
    std::unique_ptr<GLYPH> g = GlyphWith(c.program);
    TTH_INTERPRETER in;
    in.SetFont(target.get());
    in.AdaptProgram(source.get(), g.get());
    std::vector<Record> records;
    const EXARRAY<PPMRECORD>& stored = target->ttinfo.ppm_records;
    for (int32_t i = 0; i < stored.Count(); ++i) {
      const PPMRECORD& r = stored.data()[i];
      // Entries with a negative first key are not counted as corrections, so the check does not
      // depend on whether a dropped one is removed or stays in the array with such a key.
      if (r.first_key >= 0) records.emplace_back(r.first_key, r.second_key, r.value);
    }
    // The order in storage is not under test; the tuples sort by zone number, then size, then
    // value, as the expected lists are written.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, c.expected);
  }
}

// The values are picked so that a real run would show: the target has neither the source's zone
// (600, 15) nor its stem of width 90, so adapting would append both and renumber the commands.
// Unchanged data therefore means that nothing ran.
TEST(TthAdapt, NothingChangesWithoutSourceGlyphProgramOrTargetFont) {
  const FontValues values = {{-15, 0, 500, 515}, {}, {}, {Stem(60)}};
  const FontValues other = {{-15, 0, 600, 615}, {}, {}, {Stem(90)}};
  const Program program = {"ALIGNTOP 2 0", "SINGLELINKH 0 1 0 0"};
  // 0 no source font, 1 no glyph, 2 a glyph without a program, 3 an
  // interpreter bound to no target font.
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    std::unique_ptr<FONT> target = MakeFont(values);
    std::unique_ptr<FONT> source = MakeFont(other);
    std::unique_ptr<GLYPH> g = GlyphWith(variant == 2 ? Program{} : program);
    // A copy taken before the call, since AdaptProgram rewrites the glyph's program in place.
    const std::vector<uint8_t> stored = g->hintingProgram;
    TTH_INTERPRETER in;
    if (variant != 3) in.SetFont(target.get());
    in.AdaptProgram(variant == 0 ? nullptr : source.get(), variant == 1 ? nullptr : g.get());
    EXPECT_EQ(g->hintingProgram, stored);
    EXPECT_EQ(Blues(*target), values.blues);
    EXPECT_EQ(target->ttinfo.vstem_data.Count(), 1);
  }
}

// Programs and fonts from files and scripts are not trusted: random values,
// extreme ones among them, never make adapting read past a list, and every
// zone or stem the result names exists in the target unless its command was
// reported.
TEST(TthAdapt, RandomFontsAndProgramsStayInsideTheLists) {
  // A fixed seed makes a failing round come up again with the same standard library; the traced
  // round number then finds it.
  std::mt19937 random(46);
  auto pick = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(random);
  };
  // One value in ten is the smallest integer and one in ten the largest, which brings out overflow
  // in sums and differences of edges. One in ten lies between -2 and 70, where list numbers and
  // near misses fall, and the rest look like coordinates.
  auto value = [&]() -> int32_t {
    switch (pick(0, 9)) {
      case 0:
        return INT32_MIN;
      case 1:
        return INT32_MAX;
      case 2:
        return pick(-2, 70);
      default:
        return pick(-400, 900);
    }
  };
  auto font = [&]() {
    // The lists may be longer than a font holds, up to 16 and 12 values against 14 and 10, and are
    // neither sorted nor bound to whole pairs. Up to 14 stems go past the limit of twelve at which
    // no more are appended.
    FontValues values;
    for (int32_t i = pick(0, 16); i > 0; --i)
      values.blues.push_back(value());
    for (int32_t i = pick(0, 12); i > 0; --i)
      values.others.push_back(value());
    for (auto* stems : {&values.hstems, &values.vstems})
      for (int32_t i = pick(0, 14); i > 0; --i)
        stems->push_back(Stem(int16_t(pick(-5, 300)), {int16_t(pick(0, 3)), int16_t(pick(0, 3))}));
    std::unique_ptr<FONT> f = MakeFont(values);
    // Puts the count up to one off, which gives odd counts and, at the ends, -1 or 15.
    f->info.blue_values_num = std::min(f->info.blue_values_num, 14) + pick(-1, 1);
    return f;
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    std::unique_ptr<FONT> target = font();
    std::unique_ptr<FONT> source = font();
    if (pick(0, 1)) {
      target->mm_space = std::make_unique<MMSPACE>();
      target->mm_space->master_count = pick(1, 16);
    }
    TTH_INTERPRETER program;
    for (int32_t i = pick(0, 24); i > 0; --i) {
      std::unique_ptr<TTH_COMMAND> c = program.CreateCommand(pick(1, 23));
      // Some codes in the drawn range may give no command; they are passed over, so a program can
      // be shorter than the number drawn.
      if (!c) continue;
      for (int32_t k = 0; k < c->parameterCount; ++k)
        c->parameters[k] = value();
      program.commands.push_back(std::move(c));
    }
    auto g = std::make_unique<GLYPH>(1);
    fixtures::BuildOutline(*g, "M 0,0; L 100,0; L 100,500; L 0,500");
    g->hintingProgram = program.WriteProgram();

    TTH_INTERPRETER in;
    in.SetFont(target.get());
    // Taken before adapting, which can grow these lists.
    const size_t hstemsBefore = in.base_hstems.size(), vstemsBefore = in.base_vstems.size();
    in.AdaptProgram(source.get(), g.get());

    TTH_INTERPRETER reread;
    reread.SetFont(target.get());
    EXPECT_EQ(reread.base_hstems, in.base_hstems);
    EXPECT_EQ(reread.base_vstems, in.base_vstems);
    EXPECT_EQ(reread.base_bottom_zones, in.base_bottom_zones);
    EXPECT_EQ(reread.base_top_zones, in.base_top_zones);
    // A list may grow to twelve stems but no further. One that starts with 5 may end with up to
    // 12, while one that starts with 14 may keep them but gets no more.
    EXPECT_LE(in.base_hstems.size(), std::max<size_t>(hstemsBefore, 12));
    EXPECT_LE(in.base_vstems.size(), std::max<size_t>(vstemsBefore, 12));
    EXPECT_LE(reread.base_bottom_zones.size(), 6u);
    EXPECT_LE(reread.base_top_zones.size(), 6u);
    TTH_BASIC_INTERPRETER result;
    result.LoadProgram(g.get());
    size_t outside = 0;
    for (const auto& c : result.commands) {
      // The align commands hold their zone number in the second parameter, the link commands their
      // stem number in the third. For other codes the value goes unused.
      const int32_t p =
          c->parameters[c->code == tth::ALIGNTOP || c->code == tth::ALIGNBOTTOM ? 1 : 2];
      switch (c->code) {
        case tth::ALIGNTOP:
          outside += p < 0 || size_t(p) >= reread.base_top_zones.size();
          break;
        case tth::ALIGNBOTTOM:
          outside += p < 0 || size_t(p) >= reread.base_bottom_zones.size();
          break;
        case tth::SINGLELINKV:
        case tth::DOUBLELINKV:
          // Unlike a zone number, a negative stem number is valid and means no stem, so only
          // numbers at or past the end of the list count as outside.
          outside += p >= 0 && size_t(p) >= reread.base_hstems.size();
          break;
        case tth::SINGLELINKH:
        case tth::DOUBLELINKH:
          outside += p >= 0 && size_t(p) >= reread.base_vstems.size();
          break;
        default:
          break;
      }
    }
    // Compared with at most, not equal: a number past the source's list is reported and kept, yet
    // it may lie inside the target's longer list. Stem 3 with one stem in the source and five in
    // the target is a report without being outside.
    EXPECT_LE(outside, in.problems.size());
  }
}

}  // namespace
