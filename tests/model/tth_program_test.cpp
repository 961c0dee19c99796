/*
 * Checks how hint commands are created, stored as bytes, read back and edited when points or stems
 * change. Programs are given as lists of integers, a code followed by its parameters. Build turns
 * such a list into commands, Written encodes them, and Read decodes a block back into a list, so
 * results compare as plain values. The editing tests skip the interpreter and work on a single
 * command through Empty and Params.
 */
#include "model/tth_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "support/program_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::Command;
using fixtures::Commands;
using fixtures::Program;


// Returns void because the ASSERT macros leave by a plain return. A failed check ends Build alone;
// the caller goes on with the commands added so far.
void Build(TTH_BASIC_INTERPRETER& p, const Program& program) {
  for (const Command& d : program) {
    std::unique_ptr<TTH_COMMAND> c = p.CreateCommand(d[0]);
    ASSERT_TRUE(c) << "code " << d[0];
    ASSERT_EQ(size_t(c->parameterCount) + 1, d.size()) << "code " << d[0];
    for (size_t i = 1; i < d.size(); ++i)
      c->parameters[i - 1] = d[i];
    p.commands.push_back(std::move(c));
  }
}

Bytes Written(const Program& program) {
  TTH_BASIC_INTERPRETER p;
  Build(p, program);
  return p.WriteProgram();
}

// Reads from a heap block of exactly the given size, so that the sanitizer
// sees any read past its end.
Program Read(const Bytes& bytes, int32_t offset = 0) {
  TTH_BASIC_INTERPRETER p;
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  p.ReadProgram(exact.get(), bytes.size(), offset);
  return Commands(p);
}

TTH_EMPTY_COMMAND Empty(const Command& d) {
  TTH_EMPTY_COMMAND c(d[0]);
  for (size_t i = 1; i < d.size(); ++i)
    c.parameters[i - 1] = d[i];
  return c;
}

// Goes by parameterCount, so array slots beyond the count for this code do not show up in
// comparisons.
Command Params(const TTH_EMPTY_COMMAND& c) {
  Command d{c.code};
  for (int32_t i = 0; i < c.parameterCount; ++i)
    d.push_back(c.parameters[i]);
  return d;
}

// One command of every kind the light holder makes, with values of every
// coded length.
const Program kEveryKind = {
    {tth::ALIGNTOP, 0, 1},
    {tth::ALIGNBOTTOM, 107, 0},
    {tth::SINGLELINKH, 108, 1131, 2, 4},
    {tth::SINGLELINKV, 1132, -1, -2, -1},
    {tth::DOUBLELINKH, -107, -108, 3},
    {tth::DOUBLELINKV, -1131, -1132, 0},
    {tth::ALIGNH, 5, 0},
    {tth::ALIGNV, 2147483647, -2147483647 - 1},
    {tth::INTERPOLATEH, 1, 2, 3, -1},
    {tth::INTERPOLATEV, 4, 5, 6, 3},
    {tth::MIDDLEDELTAH, 7, -8, 9, 12},
    {tth::MIDDLEDELTAV, 7, 8, 9, 12},
    {tth::FINALDELTAH, 10, 1, 20, 20},
    {tth::FINALDELTAV, 11, -1, 20, 30},
};

TEST(TthProgram, FactoryFollowsTheCodeTable) {
  struct Case {
    int32_t code;
    // points is the number of leading parameters that are point indices, and stem is the index of
    // the stem parameter, -1 for a code without one. SINGLELINKH has 4 parameters: two points, the
    // stem at index 2 and one more.
    int32_t parameters, points, stem;
  };
  const Case cases[] = {
      {tth::ALIGNTOP, 2, 1, -1},     {tth::ALIGNBOTTOM, 2, 1, -1},  {tth::SINGLELINKH, 4, 2, 2},
      {tth::SINGLELINKV, 4, 2, 2},   {tth::DOUBLELINKH, 3, 2, 2},   {tth::DOUBLELINKV, 3, 2, 2},
      {tth::ALIGNH, 2, 1, -1},       {tth::ALIGNV, 2, 1, -1},       {tth::INTERPOLATEH, 4, 3, -1},
      {tth::INTERPOLATEV, 4, 3, -1}, {tth::MIDDLEDELTAH, 4, 1, -1}, {tth::MIDDLEDELTAV, 4, 1, -1},
      {tth::FINALDELTAH, 4, 1, -1},  {tth::FINALDELTAV, 4, 1, -1},
  };
  TTH_BASIC_INTERPRETER p;
  for (const Case& c : cases) {
    std::unique_ptr<TTH_COMMAND> made = p.CreateCommand(c.code);
    ASSERT_TRUE(made) << c.code;
    auto* generic = dynamic_cast<TTH_EMPTY_COMMAND*>(made.get());
    ASSERT_TRUE(generic) << c.code;
    EXPECT_EQ(generic->code, c.code);
    EXPECT_EQ(generic->parameterCount, c.parameters) << c.code;
    EXPECT_EQ(generic->pointParameters, c.points) << c.code;
    EXPECT_EQ(generic->stemPosition, c.stem) << c.code;
    for (int32_t v : generic->parameters)
      EXPECT_EQ(v, 0) << c.code;
    // Both direction queries give 0 on these commands, even for codes ending in H or V, so they
    // cannot be used to tell the direction.
    EXPECT_EQ(generic->IsHorizontal(), 0);
    EXPECT_EQ(generic->IsVertical(), 0);
  }
  // A code without a command gives a null pointer. ReadProgram can meet such codes in a stored
  // block and passes over them.
  for (int32_t code : {0, 9, 10, 11, 12, 15, 16, 17, 18, 19, 24, 255, -1})
    EXPECT_FALSE(p.CreateCommand(code)) << code;
  ASSERT_TRUE(TthCodeInfo(tth::RINGLINKV));
  EXPECT_STREQ(TthCodeInfo(tth::RINGLINKV)->name, "RINGLINKV");
  EXPECT_FALSE(TthCodeInfo(24));
}

TEST(TthProgram, WritesTheStoredForm) {
  // Numbers from -107 to 107 take one byte, the value plus 139: 0x8C is 1, 0x90 is 5, 0x8B is 0.
  // The command code 0x07 is stored as it is. The last three bytes are the end mark and the two
  // halves of the zero point.
  EXPECT_EQ(Written({{tth::ALIGNH, 5, 0}}), (Bytes{0x8C, 0x07, 0x90, 0x8B, 0x8B, 0x8B, 0x8B}));
  // An empty program is written as no bytes at all, not as a count of 0 with a trailer.
  EXPECT_TRUE(Written({}).empty());

  // 1000 takes two bytes: (0xFA - 247) * 256 + 0x7C + 108 = 768 + 124 + 108. Negative numbers
  // mirror this from 251 on: 0xFB 0x5C is -92 - 108 = -200.
  TTH_BASIC_INTERPRETER p;
  Build(p, {{tth::ALIGNV, 1000, -1}});
  p.zero_point = SPOINT(3, -200);
  // count 1 | code 8 | 1000 | -1 | end mark | 3 | -200
  EXPECT_EQ(p.WriteProgram(), (Bytes{0x8C, 0x08, 0xFA, 0x7C, 0x8A, 0x8B, 0x8E, 0xFB, 0x5C}));
}

// The program has values on both sides of the length steps, such as 107 and 108 or 1131 and 1132,
// so a limit that is off by one changes the result.
TEST(TthProgram, ReadsBackWhatItWrites) {
  Bytes bytes = Written(kEveryKind);
  EXPECT_EQ(Read(bytes), kEveryKind);
  EXPECT_EQ(Written(Read(bytes)), bytes);
}

TEST(TthProgram, StoredZeroPointIsReadButNotApplied) {
  TTH_BASIC_INTERPRETER writer;
  Build(writer, {{tth::ALIGNH, 5, 0}});
  writer.zero_point = SPOINT(40, -7);
  Bytes withOrigin = writer.WriteProgram();

  TTH_BASIC_INTERPRETER p;
  p.zero_point = SPOINT(9, 9);
  p.ReadProgram(withOrigin, 0);
  // Reading the trailer sets (0, 0), neither the stored (40, -7) nor the earlier (9, 9). The next
  // check shows that the command still has point 5, so the origin did not shift it.
  EXPECT_EQ(p.zero_point, SPOINT());
  EXPECT_EQ(p.WriteProgram(), Written({{tth::ALIGNH, 5, 0}}));

  // Without the trailer the zero point stays as it was.
  p.zero_point = SPOINT(9, 9);
  p.ReadProgram(Bytes{0x8C, 0x07, 0x90, 0x8B}.data(), 4, 0);
  EXPECT_EQ(p.zero_point, SPOINT(9, 9));
}

TEST(TthProgram, ReadingAppendsAndLoadingReplaces) {
  const Program program = {{tth::ALIGNH, 5, 0}, {tth::DOUBLELINKV, 1, 2, 0}};
  Bytes bytes = Written(program);
  TTH_BASIC_INTERPRETER p;
  p.ReadProgram(bytes, 0);
  p.ReadProgram(bytes, 0);
  Program twice = program;
  twice.insert(twice.end(), program.begin(), program.end());
  EXPECT_EQ(Commands(p), twice);

  GLYPH g;
  g.hintingProgram = Written({{tth::ALIGNTOP, 3, 1}});
  p.LoadProgram(&g);
  EXPECT_EQ(Commands(p), (Program{{tth::ALIGNTOP, 3, 1}}));
  // A null glyph leaves the commands as they are, and so does the null block below, although that
  // call states a size of 7.
  p.LoadProgram(nullptr);
  EXPECT_EQ(Commands(p).size(), 1u);

  p.ReadProgram(nullptr, 7, 0);
  EXPECT_EQ(Commands(p).size(), 1u);
  p.ResetProgram();
  EXPECT_TRUE(p.commands.empty());
  EXPECT_TRUE(p.WriteProgram().empty());
}

// The offset goes to the leading point parameters; stems, rounding, shifts and sizes keep their
// values. The sum wraps at 32 bits: 2147483647 + 10 becomes -2147483647 + 8 in the ALIGNV row.
// Negative indices move too, as -1 to 9 in the SINGLELINKV row.
TEST(TthProgram, PointOffsetMovesPointParametersOnly) {
  EXPECT_EQ(Read(Written(kEveryKind), 10), (Program{
                                               {tth::ALIGNTOP, 10, 1},
                                               {tth::ALIGNBOTTOM, 117, 0},
                                               {tth::SINGLELINKH, 118, 1141, 2, 4},
                                               {tth::SINGLELINKV, 1142, 9, -2, -1},
                                               {tth::DOUBLELINKH, -97, -98, 3},
                                               {tth::DOUBLELINKV, -1121, -1122, 0},
                                               {tth::ALIGNH, 15, 0},
                                               {tth::ALIGNV, -2147483647 + 8, -2147483647 - 1},
                                               {tth::INTERPOLATEH, 11, 12, 13, -1},
                                               {tth::INTERPOLATEV, 14, 15, 16, 3},
                                               {tth::MIDDLEDELTAH, 17, -8, 9, 12},
                                               {tth::MIDDLEDELTAV, 17, 8, 9, 12},
                                               {tth::FINALDELTAH, 20, 1, 20, 20},
                                               {tth::FINALDELTAV, 21, -1, 20, 30},
                                           }));
}

// A parameter is missing when a command code stands in its place or the block ends. An
// interpolation then gets -1 in the slot where reading stopped and 0 in later slots, so one point
// gives 1, -1, 0, 0. The align and link commands here keep 0. The code that stopped the reading is
// not used up: in the first case 0x07 still starts the ALIGNH.
TEST(TthProgram, OmittedParameters) {
  struct Case {
    std::string name;
    Bytes bytes;
    Program expected;
  };
  const Case cases[] = {
      {"interpolation without rounding, then a command",
       {0x8D, 0x0D, 0x8C, 0x8D, 0x8E, 0x07, 0x90, 0x8B, 0x8B, 0x8B, 0x8B},
       {{tth::INTERPOLATEH, 1, 2, 3, -1}, {tth::ALIGNH, 5, 0}}},
      {"interpolation without rounding at the end of the block",
       {0x8C, 0x0E, 0x8C, 0x8D, 0x8E},
       {{tth::INTERPOLATEV, 1, 2, 3, -1}}},
      {"interpolation with one point: the stopping parameter is -1",
       {0x8C, 0x0E, 0x8C},
       {{tth::INTERPOLATEV, 1, -1, 0, 0}}},
      {"align without rounding keeps 0",
       {0x8D, 0x01, 0x90, 0x07, 0x91, 0x8C},
       {{tth::ALIGNTOP, 5, 0}, {tth::ALIGNH, 6, 1}}},
      {"link cut inside a long number",
       {0x8C, 0x03, 0x90, 0xFF, 0x00, 0x00},
       {{tth::SINGLELINKH, 5, 0, 0, 0}}},
      {"interpolation cut inside a two-byte number",
       {0x8C, 0x0D, 0x90, 0xF7},
       {{tth::INTERPOLATEH, 5, -1, 0, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(c.bytes), c.expected) << c.name;
}

// The stored count limits how many codes are examined, and the end of the block can stop reading
// earlier. Unknown codes use the count up too: with a count of 3, the bytes 0x09 and 0x1F take two
// turns, 0x07 takes the third, and the last command stays unread.
TEST(TthProgram, HostileBlocksNeverReadPastTheEnd) {
  struct Case {
    std::string name;
    Bytes bytes;
    Program expected;
  };
  Bytes codesAlone = {0xFF, 0x7F, 0xFF, 0xFF, 0xFF};
  // Each of these 64 codes is followed by another code or by the end, so each yields a command
  // with both parameters 0.
  codesAlone.resize(codesAlone.size() + 64, tth::ALIGNH);
  const Case cases[] = {
      {"empty block", {}, {}},
      {"huge count, one command", {0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x07, 0x90, 0x8B}, {{7, 5, 0}}},
      {"huge count of code bytes alone", codesAlone, Program(64, Command{7, 0, 0})},
      {"count cut short", {0xFF, 0x00, 0x00}, {}},
      {"count and nothing else", {0x8F}, {}},
      {"negative count, trailer only", {0x8A, 0x8B, 0x8B, 0x8B}, {}},
      {"block starting with a code", {0x07, 0x90, 0x8B}, {}},
      {"unknown codes count against the commands",
       {0x8E, 0x09, 0x1F, 0x07, 0x90, 0x8B, 0x07, 0x91, 0x8B},
       {{7, 5, 0}}},
      {"surplus parameter read as a code",
       {0x8D, 0x07, 0x90, 0x8B, 0x8C, 0x07, 0x91, 0x8B},
       {{7, 5, 0}}},
      {"code byte without parameters at the end", {0x8C, 0x03}, {{3, 0, 0, 0, 0}}},
      {"trailer cut short", {0x8C, 0x07, 0x90, 0x8B, 0x8B, 0xFF, 0x00}, {{7, 5, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(c.bytes), c.expected) << c.name;

  // Every cut of a real program, and the program with every byte replaced by
  // every value, reads within its block and yields no more commands than bytes.
  Bytes full = Written(kEveryKind);
  for (size_t n = 0; n <= full.size(); ++n) {
    Program read = Read(Bytes(full.begin(), full.begin() + std::ptrdiff_t(n)));
    EXPECT_LE(read.size(), n);
  }
  for (size_t at = 0; at < full.size(); ++at) {
    Bytes changed = full;
    for (int b = 0; b < 256; ++b) {
      changed[at] = uint8_t(b);
      EXPECT_LE(Read(changed, 2147483647).size(), full.size());
    }
  }
}

TEST(TthProgram, InsertAndRemovePoints) {
  TTH_EMPTY_COMMAND link = Empty({tth::SINGLELINKH, 4, 9, 5, 7});
  // Indices from 5 up move by 3, so 9 becomes 12 and 4 stays. The stem 5 and the last value 7 are
  // large enough to move but are not points.
  link.InsertPoints(5, 3);
  EXPECT_EQ(Params(link), (Command{tth::SINGLELINKH, 4, 12, 5, 7}));

  struct Case {
    std::string name;
    Command command;
    int32_t first, count;
    // 1 means that a point of the command lies in the removed range, and the parameters then stay
    // untouched. With 0, points above the range move down by count: removing 12 to 16 turns 10, 20
    // into 10, 15.
    int result;
    Command after;
  };
  const Case cases[] = {
      {"range holds a point",
       {tth::INTERPOLATEH, 2, 6, 9, 1},
       5,
       2,
       1,
       {tth::INTERPOLATEH, 2, 6, 9, 1}},
      {"range holds the last point",
       {tth::INTERPOLATEH, 2, 6, 9, 1},
       9,
       1,
       1,
       {tth::INTERPOLATEH, 2, 6, 9, 1}},
      {"range below the points",
       {tth::DOUBLELINKV, 10, 20, 15},
       0,
       4,
       0,
       {tth::DOUBLELINKV, 6, 16, 15}},
      {"range between the points",
       {tth::DOUBLELINKV, 10, 20, 15},
       12,
       5,
       0,
       {tth::DOUBLELINKV, 10, 15, 15}},
      {"range above the points",
       {tth::DOUBLELINKV, 10, 20, 15},
       21,
       5,
       0,
       {tth::DOUBLELINKV, 10, 20, 15}},
      {"delta keeps shift and ppm",
       {tth::MIDDLEDELTAH, 8, 8, 8, 9},
       0,
       8,
       0,
       {tth::MIDDLEDELTAH, 0, 8, 8, 9}},
      {"rounding is no point", {tth::ALIGNH, 1, 5}, 4, 2, 0, {tth::ALIGNH, 1, 5}},
      {"empty range", {tth::ALIGNH, 1, 5}, 1, 0, 0, {tth::ALIGNH, 1, 5}},
      {"range reaching past the last index",
       {tth::ALIGNH, 2147483647, 0},
       2147483600,
       2000,
       1,
       {tth::ALIGNH, 2147483647, 0}},
  };
  for (const Case& c : cases) {
    TTH_EMPTY_COMMAND command = Empty(c.command);
    EXPECT_EQ(command.RemovePoints(c.first, c.count), c.result) << c.name;
    EXPECT_EQ(Params(command), c.after) << c.name;
  }
}

TEST(TthProgram, RemapStems) {
  // H links name a vertical stem and go through vmap; V links go through hmap. The maps differ at
  // both shared indices, so a swap would show: stem 1 gives 7 from vmap but -1 from hmap.
  const int32_t hmap[] = {3, -1};
  const int32_t vmap[] = {-1, 7, 0};
  struct Case {
    std::string name;
    Command command;
    Command after;
  };
  // -2 marks a stem that has gone, because the map holds -1 or the index lies beyond the map,
  // while -1 means that no stem was set. Both pass through unchanged, so a second remapping keeps
  // them apart.
  const Case cases[] = {
      {"vertical stem mapped", {tth::SINGLELINKH, 1, 2, 1, 0}, {tth::SINGLELINKH, 1, 2, 7, 0}},
      {"deleted vertical stem", {tth::DOUBLELINKH, 1, 2, 0}, {tth::DOUBLELINKH, 1, 2, -2}},
      {"horizontal stem mapped", {tth::SINGLELINKV, 1, 2, 0, 4}, {tth::SINGLELINKV, 1, 2, 3, 4}},
      {"deleted horizontal stem", {tth::DOUBLELINKV, 1, 2, 1}, {tth::DOUBLELINKV, 1, 2, -2}},
      {"stem beyond the map", {tth::DOUBLELINKV, 1, 2, 2}, {tth::DOUBLELINKV, 1, 2, -2}},
      {"no stem stays", {tth::SINGLELINKH, 1, 2, -1, 0}, {tth::SINGLELINKH, 1, 2, -1, 0}},
      {"missing stem stays", {tth::DOUBLELINKV, 1, 2, -2}, {tth::DOUBLELINKV, 1, 2, -2}},
      {"commands without a stem", {tth::INTERPOLATEH, 0, 1, 0, 1}, {tth::INTERPOLATEH, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    TTH_EMPTY_COMMAND command = Empty(c.command);
    command.RemapStems(hmap, 2, vmap, 3);
    EXPECT_EQ(Params(command), c.after) << c.name;
  }
  TTH_EMPTY_COMMAND untouched = Empty({tth::DOUBLELINKV, 1, 2, 1});
  // A null map means no remapping for that direction. Treated as an empty map it would turn stem 1
  // into -2.
  untouched.RemapStems(nullptr, 0, vmap, 3);
  EXPECT_EQ(Params(untouched), (Command{tth::DOUBLELINKV, 1, 2, 1}));
}

}  // namespace
