/*
 * Checks how a TTH interpreter shortens, finds and saves delta commands, using small programs
 * written as text. A program travels from text into commands through Load, then through
 * NormalizeDeltas or SaveProgram, and comes back as text through Dump or as bytes through
 * WriteProgram for comparison. Table cases fix the rules one at a time, and shuffled programs from
 * fixed seeds then check that the order of the deltas does not change the result. The save tests
 * share a fixture that ties one interpreter to one small glyph, and they watch both the stored
 * bytes and the compiled data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/outline_fixtures.h"
#include "hinting/tth_interpreter.h"
#include "model/glyph.h"

namespace {

// Programs are written as lines "NAME p0 p1 ...", the code's name as the
// command table has it.
using Program = std::vector<std::string>;

// Scans the command table by name. An unknown name is recorded as a test failure, but the function
// still has to return a code, so it returns 0 and the caller goes on building a command from that.
int32_t CodeOf(const std::string& name) {
  for (int32_t code = 0; code < tth::kCodeCount; ++code)
    if (name == TthCodeInfo(code)->name) return code;
  ADD_FAILURE() << "unknown code " << name;
  return 0;
}

// Clears the interpreter first, so one interpreter can be loaded several times within a test. The
// function returns void because ASSERT_NE needs that; when the assertion fails only Load is left,
// and the caller goes on with the commands added so far.
void Load(TTH_INTERPRETER& in, const Program& program) {
  in.ResetProgram();
  for (const std::string& line : program) {
    std::istringstream s(line);
    std::string name;
    s >> name;
    std::unique_ptr<TTH_COMMAND> c = in.CreateCommand(CodeOf(name));
    ASSERT_NE(c, nullptr) << line;
    // The count comes from the created command, not from the text. A line therefore has to give
    // exactly that many numbers: extra words are not read, and a missing one is not reported.
    for (int32_t i = 0; i < c->parameterCount; ++i)
      s >> c->parameters[i];
    in.commands.push_back(std::move(c));
  }
}

// Writes a command as its name and its parameters with single spaces between them. Expected
// programs must use the same spacing, since the tests compare whole strings.
Program Dump(const TTH_INTERPRETER& in) {
  Program program;
  for (const auto& c : in.commands) {
    std::string line = TthCodeInfo(c->code)->name;
    for (int32_t i = 0; i < c->parameterCount; ++i)
      line += " " + std::to_string(c->parameters[i]);
    program.push_back(line);
  }
  return program;
}

// Uses a fresh interpreter that has no glyph attached, so the result depends on the commands
// alone.
Program Normalized(const Program& program) {
  TTH_INTERPRETER in;
  Load(in, program);
  in.NormalizeDeltas();
  return Dump(in);
}

bool IsDeltaLine(const std::string& line) {
  return line.find("DELTA") != std::string::npos;
}

TEST(TthNormalizeDeltas, RewritesDeltasIntoRunsOfOneShift) {
  struct Case {
    const char* name;
    Program input;
    Program expected;
  };
  // Delta parameters are point, shift, first size and last size. Where deltas of one code and
  // point meet at a size, the most negative shift wins, or else the largest. Take shift 2 on 10 to
  // 14 with -1 on 12: size 12 gets -1, which leaves 2 on 10 to 11 and on 13 to 14. Sorted by
  // shift, -1 comes first and takes the first of the two slots, 2 on 10 to 11 takes the second,
  // and the third run is inserted right after it, before ALIGNV.
  const Case cases[] = {
      {"a range of one shift stays whole", {"MIDDLEDELTAH 5 2 10 14"}, {"MIDDLEDELTAH 5 2 10 14"}},
      {"same size, shifts 2 and 3: the larger",
       {"MIDDLEDELTAH 5 2 12 12", "MIDDLEDELTAH 5 3 12 12"},
       {"MIDDLEDELTAH 5 3 12 12"}},
      {"same size, shifts 2 and -3: the negative",
       {"MIDDLEDELTAH 5 2 12 12", "MIDDLEDELTAH 5 -3 12 12"},
       {"MIDDLEDELTAH 5 -3 12 12"}},
      {"same size, shifts -1, 4 and -2: the most negative",
       {"FINALDELTAV 5 -1 12 12", "FINALDELTAV 5 4 12 12", "FINALDELTAV 5 -2 12 12"},
       {"FINALDELTAV 5 -2 12 12"}},
      {"shift 0 over a range disappears", {"MIDDLEDELTAV 5 0 10 12"}, {}},
      {"shift 0 at one size disappears, and joins nothing",
       {"MIDDLEDELTAV 5 1 10 10", "MIDDLEDELTAV 5 0 11 11", "MIDDLEDELTAV 5 1 12 12"},
       {"MIDDLEDELTAV 5 1 10 10", "MIDDLEDELTAV 5 1 12 12"}},
      {"overlapping ranges of one shift join",
       {"FINALDELTAH 5 2 10 12", "FINALDELTAH 5 2 11 15"},
       {"FINALDELTAH 5 2 10 15"}},
      {"neighbouring ranges of one shift join",
       {"FINALDELTAH 5 2 12 13", "FINALDELTAH 5 2 10 11"},
       {"FINALDELTAH 5 2 10 13"}},
      {"a gap keeps two commands",
       {"FINALDELTAH 5 2 13 14", "FINALDELTAH 5 2 10 11"},
       {"FINALDELTAH 5 2 10 11", "FINALDELTAH 5 2 13 14"}},
      {"neighbours of other shifts stay apart",
       {"FINALDELTAH 5 2 10 11", "FINALDELTAH 5 3 12 13"},
       {"FINALDELTAH 5 2 10 11", "FINALDELTAH 5 3 12 13"}},
      {"a negative shift cuts a positive range in three; the extra one follows the last slot",
       {"MIDDLEDELTAH 5 2 10 14", "ALIGNH 1 0", "MIDDLEDELTAH 5 -1 12 12", "ALIGNV 2 0"},
       {"MIDDLEDELTAH 5 -1 12 12", "ALIGNH 1 0", "MIDDLEDELTAH 5 2 10 11", "MIDDLEDELTAH 5 2 13 14",
        "ALIGNV 2 0"}},
      {"ordered by point, then shift, then first size",
       {"MIDDLEDELTAV 9 1 10 10", "MIDDLEDELTAV 3 2 10 10", "MIDDLEDELTAV 3 1 20 20",
        "MIDDLEDELTAV 3 1 11 11"},
       {"MIDDLEDELTAV 3 1 11 11", "MIDDLEDELTAV 3 1 20 20", "MIDDLEDELTAV 3 2 10 10",
        "MIDDLEDELTAV 9 1 10 10"}},
      {"codes never merge with each other",
       {"MIDDLEDELTAH 5 2 12 12", "FINALDELTAH 5 3 12 12", "MIDDLEDELTAV 5 -1 12 12",
        "FINALDELTAV 5 1 13 13"},
       {"MIDDLEDELTAH 5 2 12 12", "FINALDELTAH 5 3 12 12", "MIDDLEDELTAV 5 -1 12 12",
        "FINALDELTAV 5 1 13 13"}},
      {"a range 1..65535 is held to 1..255, one command",
       {"MIDDLEDELTAH 5 1 1 65535"},
       {"MIDDLEDELTAH 5 1 1 255"}},
      {"a range from below 1 starts at 1", {"MIDDLEDELTAH 5 1 -7 3"}, {"MIDDLEDELTAH 5 1 1 3"}},
      {"a backwards range disappears", {"MIDDLEDELTAH 5 1 14 10"}, {}},
      {"a range wholly past 255 disappears", {"FINALDELTAV 5 1 300 400"}, {}},
      {"a range wholly below 1 disappears", {"FINALDELTAV 5 1 -3 0"}, {}},
      {"extreme stored values",
       {"FINALDELTAV -2147483648 2147483647 -2147483648 2147483647"},
       {"FINALDELTAV -2147483648 2147483647 1 255"}},
      {"other commands keep their slots; the deltas of a code trade theirs",
       {"ALIGNH 1 0", "MIDDLEDELTAH 7 1 10 10", "SINGLELINKH 1 2 -1 0", "MIDDLEDELTAH 3 1 10 10",
        "ALIGNV 4 0"},
       {"ALIGNH 1 0", "MIDDLEDELTAH 3 1 10 10", "SINGLELINKH 1 2 -1 0", "MIDDLEDELTAH 7 1 10 10",
        "ALIGNV 4 0"}},
      {"slots of vanished deltas close up, from the last slot of the code",
       {"MIDDLEDELTAH 3 0 10 10", "ALIGNH 1 0", "MIDDLEDELTAH 3 1 12 13", "SINGLELINKH 1 2 -1 0",
        "MIDDLEDELTAH 3 1 10 11", "ALIGNV 4 0"},
       {"MIDDLEDELTAH 3 1 10 13", "ALIGNH 1 0", "SINGLELINKH 1 2 -1 0", "ALIGNV 4 0"}},
      {"a program without deltas is left alone",
       {"ALIGNV 4 0", "ALIGNH 1 0", "INTERPOLATEH 3 1 2 -1"},
       {"ALIGNV 4 0", "ALIGNH 1 0", "INTERPOLATEH 3 1 2 -1"}},
      {"an empty program stays empty", {}, {}},
  };
  for (const Case& c : cases) {
    // Adds the case name to failures reported inside this pass of the loop, as the expectations
    // themselves do not say which row they belong to.
    SCOPED_TRACE(c.name);
    const Program once = Normalized(c.input);
    EXPECT_EQ(once, c.expected);
    // The short form is its own short form.
    EXPECT_EQ(Normalized(once), once);
  }
}

// Many deltas of two codes over several points, overlapping and with mixed
// shifts, among other commands.
const Program kMixed = {
    "ALIGNH 1 0",
    "MIDDLEDELTAH 4 2 10 16",
    "FINALDELTAV 2 -1 9 9",
    "MIDDLEDELTAH 4 -1 12 13",
    "SINGLELINKH 1 2 -1 0",
    "MIDDLEDELTAH 1 3 20 65535",
    "FINALDELTAV 2 1 10 11",
    "MIDDLEDELTAH 4 3 15 18",
    "ALIGNV 3 0",
    "MIDDLEDELTAH 1 0 5 9",
    "FINALDELTAV 2 2 9 10",
    "MIDDLEDELTAH 4 2 17 17",
    "FINALDELTAV 0 1 30 20",
    "INTERPOLATEV 4 3 2 -1",
};

// Without a space, find gives npos and substr returns the whole line, so a bare name works as
// well.
std::string CodeName(const std::string& line) {
  return line.substr(0, line.find(' '));
}

TEST(TthNormalizeDeltas, GivesOneProgramWhateverTheOrderOfTheDeltas) {
  // The deltas of each code shuffled among the slots that code holds.
  const Program expected = Normalized(kMixed);
  std::mt19937 random(31);
  for (int round = 0; round < 40; ++round) {
    Program input = kMixed;
    // These are the two delta codes that occur in kMixed. A delta of a third code added there
    // would stay unshuffled here.
    for (const char* code : {"MIDDLEDELTAH", "FINALDELTAV"}) {
      std::vector<size_t> slots;
      Program deltas;
      for (size_t i = 0; i < input.size(); ++i) {
        if (CodeName(input[i]) == code) {
          slots.push_back(i);
          deltas.push_back(input[i]);
        }
      }
      std::shuffle(deltas.begin(), deltas.end(), random);
      // The slots were collected in ascending order and are written back unchanged; just the
      // deltas in them trade places, so the other commands do not move.
      for (size_t k = 0; k < slots.size(); ++k)
        input[slots[k]] = deltas[k];
    }
    ASSERT_EQ(Normalized(input), expected) << "round " << round;
  }
}

TEST(TthNormalizeDeltas, InterleavingMovesOnlyTheSlotsNotTheDeltasOrTheOtherCommands) {
  // However the commands are interleaved, the deltas of each code come out
  // the same, and the other commands keep their order and their slots.
  Program others;
  for (const std::string& line : kMixed)
    if (!IsDeltaLine(line)) others.push_back(line);

  // The deltas code by code, and the other commands.
  auto split = [](const Program& p, Program* deltas, Program* rest) {
    for (const std::string& line : p)
      if (!IsDeltaLine(line)) rest->push_back(line);
    // Groups the deltas by code, which hides how the two codes were interleaved but keeps the
    // order within each code. The results are appended, so both output programs must start empty.
    for (const char* code : {"MIDDLEDELTAH", "FINALDELTAV"})
      for (const std::string& line : p)
        if (CodeName(line) == code) deltas->push_back(line);
  };
  Program expectedDeltas, expectedOthers;
  split(Normalized(kMixed), &expectedDeltas, &expectedOthers);
  EXPECT_EQ(expectedOthers, others);
  // For point 4 the input has shift 2 on 10 to 16 and on 17, -1 on 12 to 13 and 3 on 15 to 18.
  // That gives 2 on 10 to 11, -1 on 12 to 13, 2 on 14 and 3 on 15 to 18, listed by shift. For
  // point 2, size 9 has -1 and 2 and keeps -1, size 10 has 1 and 2 and keeps 2, and size 11 keeps
  // 1. The zero shift on point 1 and the backwards range on point 0 leave nothing.
  EXPECT_EQ(expectedDeltas,
            (Program{"MIDDLEDELTAH 1 3 20 255", "MIDDLEDELTAH 4 -1 12 13", "MIDDLEDELTAH 4 2 10 11",
                     "MIDDLEDELTAH 4 2 14 14", "MIDDLEDELTAH 4 3 15 18", "FINALDELTAV 2 -1 9 9",
                     "FINALDELTAV 2 1 11 11", "FINALDELTAV 2 2 10 10"}));

  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    Program input = kMixed;
    std::shuffle(input.begin(), input.end(), random);
    // The non-delta commands back in their original order, in the slots the
    // shuffle gave them.
    size_t k = 0;
    for (std::string& line : input)
      if (!IsDeltaLine(line)) line = others[k++];
    const Program out = Normalized(input);
    Program deltas, rest;
    split(out, &deltas, &rest);
    ASSERT_EQ(deltas, expectedDeltas) << "round " << round;
    ASSERT_EQ(rest, expectedOthers) << "round " << round;
    // Each code's deltas fill its slots in order; here both codes shrink by
    // one, so the last slot of each closes up.
    Program expectedOut;
    // Positions in expectedDeltas: the five MIDDLEDELTAH lines sit at 0 to 4 and the three
    // FINALDELTAV lines at 5 to 7. Changing kMixed means adjusting these starts and the limits 5
    // and 8 below.
    size_t next[2] = {0, 5};
    for (const std::string& line : input) {
      if (!IsDeltaLine(line)) {
        expectedOut.push_back(line);
        continue;
      }
      const int c = CodeName(line) == "MIDDLEDELTAH" ? 0 : 1;
      // The input holds six and four deltas of these codes, so the last slot of each finds its
      // counter at the limit and adds no line.
      if (next[c] < (c == 0 ? 5u : 8u)) expectedOut.push_back(expectedDeltas[next[c]++]);
    }
    ASSERT_EQ(out, expectedOut) << "round " << round;
  }
}

// The result is an index into the commands, or -1. FindDelta wants the exact first and last size
// and takes no shift, so 10 to 12 on point 5 gives 1 although command 3 has the same range, and 10
// to 11 gives -1.
TEST(TthFindDelta, FindsTheFirstMatchingCommand) {
  TTH_INTERPRETER in;
  Load(in,
       {"ALIGNH 5 0", "MIDDLEDELTAH 5 2 10 12", "FINALDELTAH 5 2 10 12", "MIDDLEDELTAH 5 -1 10 12",
        "MIDDLEDELTAH 5 3 20 20", "FINALDELTAV 2147483647 1 2147483647 2147483647"});
  EXPECT_EQ(in.FindDelta(tth::MIDDLEDELTAH, 5, 10, 12), 1);
  EXPECT_EQ(in.FindDelta(tth::FINALDELTAH, 5, 10, 12), 2);
  EXPECT_EQ(in.FindDelta(tth::MIDDLEDELTAH, 5, 10, 11), -1);
  EXPECT_EQ(in.FindDelta(tth::MIDDLEDELTAH, 6, 10, 12), -1);
  EXPECT_EQ(in.FindDelta(tth::MIDDLEDELTAV, 5, 10, 12), -1);

  struct Case {
    const char* name;
    int32_t code, point, shift, first, last, slack;
    int32_t expected;
  };
  // A match needs the asked range to lie inside the command's range widened by slack at both ends:
  // with slack 1, 10 to 12 becomes 9 to 13, so 13 fits and 14 does not. The last two rows need
  // sums wider than 32 bits. In the final one, 20 - 2147483647 is -2147483627, still above
  // INT32_MIN, so the range is not covered.
  const Case cases[] = {
      {"shift 0 matches any shift", tth::MIDDLEDELTAH, 5, 0, 11, 11, 0, 1},
      {"a given shift picks its command", tth::MIDDLEDELTAH, 5, -1, 11, 11, 0, 3},
      {"inside the range", tth::MIDDLEDELTAH, 5, 2, 10, 12, 0, 1},
      {"past the range without slack", tth::MIDDLEDELTAH, 5, 2, 13, 13, 0, -1},
      {"next to the range with slack 1", tth::MIDDLEDELTAH, 5, 2, 13, 13, 1, 1},
      {"below the range with slack 1", tth::MIDDLEDELTAH, 5, 2, 9, 9, 1, 1},
      {"both ends must fit", tth::MIDDLEDELTAH, 5, 2, 9, 14, 1, -1},
      {"two past the range with slack 1", tth::MIDDLEDELTAH, 5, 2, 14, 14, 1, -1},
      {"another shift", tth::MIDDLEDELTAH, 5, 3, 11, 11, 0, -1},
      {"another point", tth::MIDDLEDELTAH, 4, 0, 11, 11, 0, -1},
      {"another code", tth::MIDDLEDELTAV, 5, 0, 11, 11, 0, -1},
      {"no overflow at the end of the range", tth::FINALDELTAV, INT32_MAX, 1, INT32_MAX, INT32_MAX,
       INT32_MAX, 5},
      {"no overflow with the largest slack", tth::MIDDLEDELTAH, 5, 3, INT32_MIN, INT32_MAX,
       INT32_MAX, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(in.FindDeltaCovering(c.code, c.point, c.shift, c.first, c.last, c.slack), c.expected);
  }
}

// ---- saving ----

struct SaveFixture {
  // Declared before the interpreter, which is given its address in Init, so the glyph is destroyed
  // after it.
  GLYPH glyph{1};
  TTH_INTERPRETER in;

  // Three nodes, to go with the point numbers 0 to 2 used by the programs in the save tests.
  SaveFixture() {
    fixtures::AddNode(glyph, nMOVE, {{0, 0}});
    fixtures::AddNode(glyph, nLINE, {{100, 0}});
    fixtures::AddNode(glyph, nLINE, {{100, 100}});
    in.Init(&glyph, nullptr);
  }
  // Encodes with a separate interpreter, so the one under test keeps its commands. As both sides
  // use the same encoder, the comparisons check which program was stored, not the byte format.
  std::vector<uint8_t> BytesOf(const Program& program) {
    TTH_INTERPRETER other;
    Load(other, program);
    return other.WriteProgram();
  }
};

// Programs in running order already, with their deltas in short form.
const Program kSorted = {"ALIGNH 0 0", "SINGLELINKH 0 1 -1 0", "ALIGNV 0 0", "SINGLELINKV 0 2 -1 0",
                         "FINALDELTAV 2 1 10 12"};

TEST(TthSaveProgram, AnUnchangedProgramLeavesTheGlyphAndItsCompiledData) {
  SaveFixture f;
  f.glyph.hintingProgram = f.BytesOf(kSorted);
  f.glyph.ttData = std::make_unique<TTGLYPHDATA>();
  // The address is kept so that replacing the compiled data would be noticed as well as dropping
  // it.
  TTGLYPHDATA* compiled = f.glyph.ttData.get();
  const std::vector<uint8_t> stored = f.glyph.hintingProgram;

  f.in.LoadProgram(&f.glyph);
  f.in.SaveProgram(&f.glyph);
  EXPECT_EQ(f.glyph.ttData.get(), compiled);
  EXPECT_EQ(f.glyph.hintingProgram, stored);
}

TEST(TthSaveProgram, AChangedProgramReplacesTheStoredOneAndDropsTheCompiledData) {
  SaveFixture f;
  f.glyph.hintingProgram = f.BytesOf({"ALIGNH 0 0"});
  f.glyph.ttData = std::make_unique<TTGLYPHDATA>();

  // Loads the interpreter only. The glyph still stores the single ALIGNH, so the save sees a
  // difference.
  Load(f.in, kSorted);
  f.in.SaveProgram(&f.glyph);
  EXPECT_EQ(f.glyph.ttData, nullptr);
  EXPECT_EQ(f.glyph.hintingProgram, f.BytesOf(kSorted));

  // Saving the same program again changes nothing, not even data compiled
  // in between.
  f.glyph.ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA* compiled = f.glyph.ttData.get();
  f.in.SaveProgram(&f.glyph);
  EXPECT_EQ(f.glyph.ttData.get(), compiled);
  EXPECT_EQ(f.glyph.hintingProgram, f.BytesOf(kSorted));
}

TEST(TthSaveProgram, StoresTheProgramInRunningOrder) {
  SaveFixture f;
  // This is kSorted backwards, so every command but the middle one has to move.
  Load(f.in, {"FINALDELTAV 2 1 10 12", "SINGLELINKV 0 2 -1 0", "ALIGNV 0 0", "SINGLELINKH 0 1 -1 0",
              "ALIGNH 0 0"});
  f.in.SaveProgram(&f.glyph);
  EXPECT_EQ(f.glyph.hintingProgram, f.BytesOf(kSorted));

  // A middle delta on a point runs after the link that positions it, and
  // saving that order again changes nothing.
  Load(f.in, {"ALIGNV 0 0", "MIDDLEDELTAV 2 1 10 10", "SINGLELINKV 0 2 -1 0"});
  f.in.SaveProgram(&f.glyph);
  const std::vector<uint8_t> stored =
      f.BytesOf({"ALIGNV 0 0", "SINGLELINKV 0 2 -1 0", "MIDDLEDELTAV 2 1 10 10"});
  EXPECT_EQ(f.glyph.hintingProgram, stored);
  // Set after the first save, so it survives only if the second save finds the reloaded program
  // equal to the stored one.
  f.glyph.ttData = std::make_unique<TTGLYPHDATA>();
  f.in.LoadProgram(&f.glyph);
  f.in.SaveProgram(&f.glyph);
  EXPECT_NE(f.glyph.ttData, nullptr);
  EXPECT_EQ(f.glyph.hintingProgram, stored);
}

TEST(TthSaveProgram, StoresTheDeltasInShortForm) {
  SaveFixture f;
  // The second range is cut to 11 to 255 and joins size 10. The zero shift at 12 does not cancel
  // the 1 there, and the range 14 to 10 is backwards and vanishes.
  Load(f.in, {"ALIGNV 0 0", "MIDDLEDELTAV 2 1 10 10", "MIDDLEDELTAV 2 1 11 300",
              "MIDDLEDELTAV 2 0 12 12", "FINALDELTAH 1 2 14 10"});
  f.in.SaveProgram(&f.glyph);
  EXPECT_EQ(f.glyph.hintingProgram, f.BytesOf({"ALIGNV 0 0", "MIDDLEDELTAV 2 1 10 255"}));
  // The interpreter holds what was stored.
  EXPECT_EQ(Dump(f.in), (Program{"ALIGNV 0 0", "MIDDLEDELTAV 2 1 10 255"}));
}

TEST(TthSaveProgram, AnEmptyProgramRemovesTheStoredOneAndTheCompiledData) {
  SaveFixture f;
  f.glyph.hintingProgram = f.BytesOf(kSorted);
  f.glyph.ttData = std::make_unique<TTGLYPHDATA>();
  // No commands have been loaded yet, so this saves an empty program over a stored one.
  f.in.SaveProgram(&f.glyph);
  EXPECT_TRUE(f.glyph.hintingProgram.empty());
  EXPECT_EQ(f.glyph.ttData, nullptr);

  // A program whose deltas all vanish is empty too.
  f.glyph.hintingProgram = f.BytesOf(kSorted);
  Load(f.in, {"FINALDELTAV 1 0 10 12", "FINALDELTAH 1 1 12 10"});
  f.in.SaveProgram(&f.glyph);
  EXPECT_TRUE(f.glyph.hintingProgram.empty());
  EXPECT_TRUE(f.in.commands.empty());

  // Nothing stored and nothing to store: the glyph is left alone.
  f.glyph.ttData = std::make_unique<TTGLYPHDATA>();
  // Stored and new program are now both empty. The compiled data stays because nothing changed,
  // whereas the first save above dropped it along with a stored program.
  f.in.ResetProgram();
  f.in.SaveProgram(&f.glyph);
  EXPECT_NE(f.glyph.ttData, nullptr);
  EXPECT_TRUE(f.glyph.hintingProgram.empty());

  // Without a glyph nothing happens, not even the normalising.
  Load(f.in, {"FINALDELTAV 1 0 10 12"});
  // The shift 0 delta would vanish if it were normalised, so finding it still there shows that the
  // call left the commands alone.
  f.in.SaveProgram(nullptr);
  EXPECT_EQ(Dump(f.in), (Program{"FINALDELTAV 1 0 10 12"}));
}

}  // namespace
