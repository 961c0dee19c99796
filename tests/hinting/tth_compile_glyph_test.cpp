#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/outline_fixtures.h"
#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Command {
  int32_t code;
  std::vector<int32_t> parameters;
};

std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// A font of 1000 units with a baseline zone (0, 15 below), a descender zone
// (-235), two top zones (500 and 700), one horizontal stem and two vertical
// ones, and a glyph of twelve points (two contours) plus the origin and
// advance points, bound to an interpreter at 48 ppm.
class CompileGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_delta_base_ = TTHDeltaBase();
    SetTTHDeltaBase(9);

    font_ = std::make_unique<FONT>(0);
    font_->info.upm = 1000;
    const int32_t blues[] = {-15, 0, 500, 515, 700, 720};
    const int32_t others[] = {-250, -235};
    for (int i = 0; i < 6; ++i)
      font_->masters.masters[0].blue_values[i] = blues[i];
    for (int i = 0; i < 2; ++i)
      font_->masters.masters[0].other_blues[i] = others[i];
    font_->info.blue_values_num = 6;
    font_->info.other_blues_num = 2;
    TTINFO_STEMRECORD h;
    h.width = 80;
    font_->ttinfo.hstem_data.Append(&h, 1);
    std::array<TTINFO_STEMRECORD, 2> v;
    v[0].width = 90;
    v[1].width = 60;
    font_->ttinfo.vstem_data.Append(v.data(), 2);

    auto glyph = std::make_unique<GLYPH>(1);
    const int xy[][2] = {{50, 0},  {140, 0}, {140, 700}, {50, 700},  {50, 500},  {20, 500},
                         {300, 0}, {390, 0}, {390, 515}, {300, 515}, {345, 250}, {300, 250}};
    for (int i = 0; i < 12; ++i)
      fixtures::AddNode(*glyph, i == 0 || i == 6 ? nMOVE : nLINE, {{xy[i][0], xy[i][1]}});
    glyph->SetWidth(0, 500);
    GLYPH* g = glyph.release();
    font_->glyphs.Append(&g, 1);

    interpreter_ = std::make_unique<TTH_INTERPRETER>(g, font_.get());
    interpreter_->SetPPM(48);
  }

  void TearDown() override { SetTTHDeltaBase(saved_delta_base_); }

  // A compiler made by hand, with control values laid out as the
  // pre-program lays them out: [switch], H0, V0, V1, bottom zones 0 and 1,
  // top zones 0 and 1 (position and width each). Without a switch entry the
  // positions are 3, 5, 7 and 9; with one, everything moves up by one.
  std::unique_ptr<TTH_COMPILER> MakeCompiler(bool withSwitch, uint16_t functionBase = 0) {
    auto c = std::make_unique<TTH_COMPILER>();
    c->cvt = std::make_unique<TTH_CVTLIST>();
    if (withSwitch) c->cvt->SetSwitch(20);
    c->cvt->AddHStem(0, 80);
    c->cvt->AddVStem(0, 90);
    c->cvt->AddVStem(1, 60);
    c->cvt->AddBottomZone(0, 0, 15);
    c->cvt->AddBottomZone(1, -235, 15);
    c->cvt->AddTopZone(0, 500, 15);
    c->cvt->AddTopZone(1, 700, 20);
    c->font_program = std::make_unique<TTH_FONTPROGRAM>(functionBase, 68);
    c->SetInterpreter(interpreter_.get());
    return c;
  }

  void SetProgram(const std::vector<Command>& commands) {
    interpreter_->ResetProgram();
    interpreter_->problems.clear();
    for (const Command& c : commands) {
      std::unique_ptr<TTH_COMMAND> command = interpreter_->CreateCommand(c.code);
      // Codes without a class still reach a program through scripts and
      // damaged files; the bare record stands for them.
      if (!command) command = std::make_unique<TTH_EMPTY_COMMAND>(c.code);
      for (size_t i = 0; i < c.parameters.size(); ++i)
        command->parameters[i] = c.parameters[i];
      interpreter_->commands.push_back(std::move(command));
    }
  }

  // The glyph stream of the program; "null" when there is none.
  std::string Compile(TTH_COMPILER& compiler, const std::vector<Command>& commands) {
    SetProgram(commands);
    EXPECT_EQ(compiler.CompileGlyph(), 0);
    return compiler.glyph_code ? Hex(compiler.glyph_code->Bytes()) : "null";
  }

  std::unique_ptr<FONT> font_;
  std::unique_ptr<TTH_INTERPRETER> interpreter_;
  int32_t saved_delta_base_ = 9;
};

struct Case {
  const char* name;
  bool withSwitch;
  std::vector<Command> program;
  Bytes expected;
};

TEST_F(CompileGlyphTest, EmptyProgramGetsNoInstructions) {
  auto c = MakeCompiler(false);
  EXPECT_EQ(Compile(*c, {{tth::ALIGNH, {5, 0}}}), "B8 00 05 2F 30 31");
  // The previous glyph's stream goes, also with kept tables.
  c->keep_tables = 1;
  EXPECT_EQ(Compile(*c, {}), "null");
  EXPECT_EQ(c->glyph_code, nullptr);
  // Nothing bound: nothing to compile.
  TTH_COMPILER bare;
  EXPECT_EQ(bare.CompileGlyph(), 0);
  EXPECT_EQ(bare.glyph_code, nullptr);
}

TEST_F(CompileGlyphTest, EachCommandByteExact) {
  const std::vector<Case> cases = {
      {"codes without a class emit nothing but the interpolation",
       false,
       {{tth::NOTHING, {}}, {tth::POINTTORINGH, {}}, {tth::RINGINTERPOLATEV, {}}},
       {0x30, 0x31}},  // IUP[0] IUP[1]
      {"ALIGNH kind 0: axis and round state already right",
       false,
       {{tth::ALIGNH, {5, 0}}},
       {0xB8, 0x00, 0x05, 0x2F, 0x30, 0x31}},  // PUSHW[0] 5, MDAP[1], IUP[0], IUP[1]
      {"ALIGNV kind 3",
       false,
       {{tth::ALIGNV, {5, 3}}},
       {0x00,                    // SVTCA[0]
        0x19,                    // RTHG
        0xB8, 0x00, 0x05, 0x2F,  // PUSHW[0] 5, MDAP[1]
        0x18,                    // RTG
        0x30, 0x31}},
      {"ALIGNTOP without a switch entry snaps to the rounded zone",
       false,
       {{tth::ALIGNTOP, {3, 1}}},
       {0x00,                                // SVTCA[0]
        0xB9, 0x00, 0x03, 0x00, 0x09, 0x3F,  // PUSHW[1] 3 9, MIAP[1]
        0x30, 0x31}},
      {"ALIGNBOTTOM without a switch entry",
       false,
       {{tth::ALIGNBOTTOM, {1, 1}}},
       {0x00, 0xB9, 0x00, 0x01, 0x00, 0x05, 0x3F, 0x30, 0x31}},
      {"ALIGNTOP with a switch entry rounds only above the switch size",
       true,
       {{tth::ALIGNTOP, {3, 0}}},
       {0x00,                                // SVTCA[0]
        0xB8, 0x00, 0x00, 0x45, 0x58,        // PUSHW[0] 0, RCVT, IF
        0xB8, 0x00, 0x03, 0x2F,              // PUSHW[0] 3, MDAP[1]
        0x1B,                                // ELSE
        0xB9, 0x00, 0x03, 0x00, 0x08, 0x3E,  // PUSHW[1] 3 8, MIAP[0]
        0x59,                                // EIF
        0x30, 0x31}},
      {"ALIGNBOTTOM with a switch entry",
       true,
       {{tth::ALIGNBOTTOM, {0, 0}}},
       {0x00, 0xB8, 0x00, 0x00, 0x45, 0x58, 0xB8, 0x00, 0x00, 0x2F,
        0x1B, 0xB9, 0x00, 0x00, 0x00, 0x04, 0x3E, 0x59, 0x30, 0x31}},
      {"SINGLELINKH with a stem entry",
       false,
       {{tth::SINGLELINKH, {2, 4, 1, 0}}},
       {0xB8, 0x00, 0x02, 0x10,              // PUSHW[0] 2, SRP0
        0xB9, 0x00, 0x04, 0x00, 0x02, 0xFC,  // PUSHW[1] 4 2, MIRP[11100]
        0x30, 0x31}},
      {"SINGLELINKV with a stem entry measures with the horizontal stem",
       true,
       {{tth::SINGLELINKV, {2, 4, 0, 0}}},
       {0x00, 0xB8, 0x00, 0x02, 0x10, 0xB9, 0x00, 0x04, 0x00, 0x01, 0xFC, 0x30, 0x31}},
      {"SINGLELINKH stem -2",
       false,
       {{tth::SINGLELINKH, {2, 4, -2, 3}}},
       {0xB8, 0x00, 0x02, 0x10,  // PUSHW[0] 2, SRP0
        0xB8, 0x00, 0x04, 0xDC,  // PUSHW[0] 4, MDRP[11100]
        0x30, 0x31}},
      {"SINGLELINKV stem past the stems runs and compiles as -2",
       false,
       {{tth::SINGLELINKV, {2, 4, 1, 3}}},
       {0x00, 0xB8, 0x00, 0x02, 0x10, 0xB8, 0x00, 0x04, 0xDC, 0x30, 0x31}},
      {"SINGLELINKH without a stem, rounding kind 0",
       false,
       {{tth::SINGLELINKH, {2, 4, -1, 0}}},
       {0xB8, 0x00, 0x02, 0x10,  // PUSHW[0] 2, SRP0
        0xB8, 0x00, 0x04, 0xD0,  // PUSHW[0] 4, MDRP[10000]
        0xB8, 0x00, 0x04, 0x2F,  // PUSHW[0] 4, MDAP[1]
        0x30, 0x31}},
      {"SINGLELINKH without a stem, rounding kind 1",
       false,
       {{tth::SINGLELINKH, {2, 4, -1, 1}}},
       {0xB8, 0x00, 0x02, 0x10, 0xB8, 0x00, 0x04, 0xD0,
        0x7D,  // RDTG
        0xB8, 0x00, 0x04, 0x2F,
        0x18,  // RTG
        0x30, 0x31}},
      {"SINGLELINKH without a stem or rounding",
       false,
       {{tth::SINGLELINKH, {2, 4, -1, -1}}},
       {0xB8, 0x00, 0x02, 0x10, 0xB8, 0x00, 0x04, 0xD0, 0x30, 0x31}},
      {"a link from point 0 at the start needs no SRP0",
       false,
       {{tth::SINGLELINKH, {0, 4, -1, -1}}},
       {0xB8, 0x00, 0x04, 0xD0, 0x30, 0x31}},
      {"one SVTCA per axis change, no SRP0 for a link from the point just moved",
       false,
       {{tth::ALIGNV, {2, 0}},
        {tth::SINGLELINKV, {2, 4, -1, -1}},
        {tth::SINGLELINKV, {4, 5, -1, -1}},
        {tth::ALIGNH, {6, 0}},
        {tth::ALIGNH, {7, 0}}},
       {0x00,                    // SVTCA[0]
        0xB8, 0x00, 0x02, 0x2F,  // PUSHW[0] 2, MDAP[1]
        0xB8, 0x00, 0x04, 0xD0,  // PUSHW[0] 4, MDRP[10000]
        0xB8, 0x00, 0x05, 0xD0,  // PUSHW[0] 5, MDRP[10000]
        0x01,                    // SVTCA[1]
        0xB8, 0x00, 0x06, 0x2F, 0xB8, 0x00, 0x07, 0x2F, 0x30, 0x31}},
      {"DOUBLELINKH with a stem entry",
       false,
       {{tth::DOUBLELINKH, {2, 4, 1}}},
       {0xBB, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x04,  // PUSHW[3] 4 2 2 F4
        0x2B,                                                  // CALL
        0xB8, 0x00, 0x04, 0x10,                                // PUSHW[0] 4, SRP0
        0x30, 0x31}},
      {"DOUBLELINKV with a stem entry",
       true,
       {{tth::DOUBLELINKV, {2, 4, 0}}},
       {0x00, 0xBB, 0x00, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x04, 0x2B, 0xB8, 0x00, 0x04, 0x10,
        0x30, 0x31}},
      {"DOUBLELINKH without a stem",
       false,
       {{tth::DOUBLELINKH, {2, 4, -1}}},
       {0xBA, 0x00, 0x04, 0x00, 0x02, 0x00, 0x03,  // PUSHW[2] 4 2 F3
        0x2B, 0xB8, 0x00, 0x04, 0x10, 0x30, 0x31}},
      {"DOUBLELINKV with a stem past the stems",
       false,
       {{tth::DOUBLELINKV, {2, 4, 3}}},
       {0x00, 0xBA, 0x00, 0x04, 0x00, 0x02, 0x00, 0x03, 0x2B, 0xB8, 0x00, 0x04, 0x10, 0x30, 0x31}},
      {"after a double link reference point 0 is set even when it was tracked",
       false,
       {{tth::SINGLELINKH, {1, 4, -1, -1}},
        {tth::DOUBLELINKH, {2, 4, -1}},
        {tth::SINGLELINKH, {4, 6, -1, -1}}},
       {0xB8, 0x00, 0x01, 0x10, 0xB8, 0x00, 0x04, 0xD0,  // link 1 -> 4
        0xBA, 0x00, 0x04, 0x00, 0x02, 0x00, 0x03, 0x2B,  // F3 on 4 and 2
        0xB8, 0x00, 0x04, 0x10,                          // PUSHW[0] 4, SRP0
        0xB8, 0x00, 0x06, 0xD0,                          // link 4 -> 6
        0x30, 0x31}},
      {"INTERPOLATEH without rounding",
       false,
       {{tth::INTERPOLATEH, {3, 1, 5, -1}}},
       {0xBA, 0x00, 0x03, 0x00, 0x01, 0x00, 0x05,  // PUSHW[2] 3 1 5
        0x11, 0x12, 0x39,                          // SRP1, SRP2, IP
        0x30, 0x31}},
      {"INTERPOLATEV rounding kind 2",
       false,
       {{tth::INTERPOLATEV, {3, 1, 5, 2}}},
       {0x00, 0xBA, 0x00, 0x03, 0x00, 0x01, 0x00, 0x05, 0x11, 0x12, 0x39,
        0x7C,  // RUTG
        0xB8, 0x00, 0x03, 0x2F, 0x18, 0x30, 0x31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto compiler = MakeCompiler(c.withSwitch);
    EXPECT_EQ(Compile(*compiler, c.program), Hex(c.expected));
    // Only the codes without a class are refused by the index check.
    if (c.program[0].code != tth::NOTHING) EXPECT_TRUE(interpreter_->problems.empty());
  }
}

TEST_F(CompileGlyphTest, RoundingKindsMapToRoundStates) {
  struct Kind {
    int32_t kind;
    Bytes expected;
  };
  const Kind kinds[] = {
      {0, {0xB8, 0x00, 0x05, 0x2F, 0x30, 0x31}},
      {1, {0x7D, 0xB8, 0x00, 0x05, 0x2F, 0x18, 0x30, 0x31}},  // RDTG ... RTG
      {2, {0x7C, 0xB8, 0x00, 0x05, 0x2F, 0x18, 0x30, 0x31}},  // RUTG
      {3, {0x19, 0xB8, 0x00, 0x05, 0x2F, 0x18, 0x30, 0x31}},  // RTHG
      {4, {0x3D, 0xB8, 0x00, 0x05, 0x2F, 0x18, 0x30, 0x31}},  // RTDG
      // Other kinds leave the round state, which is the grid between commands.
      {-1, {0xB8, 0x00, 0x05, 0x2F, 0x30, 0x31}},
      {5, {0xB8, 0x00, 0x05, 0x2F, 0x30, 0x31}},
  };
  auto c = MakeCompiler(false);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(Compile(*c, {{tth::ALIGNH, {5, k.kind}}}), Hex(k.expected));
  }
  // Two roundings of one kind in a row: each returns to the grid.
  EXPECT_EQ(Compile(*c, {{tth::ALIGNH, {5, 3}}, {tth::ALIGNH, {6, 3}}}),
            "19 B8 00 05 2F 18 19 B8 00 06 2F 18 30 31");
}

TEST_F(CompileGlyphTest, DeltasSplitIntoTheBandsOfTheDeltaBase) {
  // Delta base 9: bands 9..24 (DELTAP1), 25..40 (DELTAP2), 41..56 (DELTAP3).
  const std::vector<Case> cases = {
      {"middle delta from b+10 to b+20: six sizes in DELTAP1, five in DELTAP2",
       false,
       {{tth::MIDDLEDELTAH, {3, 2, 19, 29}}},
       {0x41, 0x0D,  // NPUSHW 13
        0x00, 0xA9, 0x00, 0x03, 0x00, 0xB9, 0x00, 0x03, 0x00, 0xC9, 0x00, 0x03, 0x00,
        0xD9, 0x00, 0x03, 0x00, 0xE9, 0x00, 0x03, 0x00, 0xF9, 0x00, 0x03, 0x00, 0x06,  // 6
        0x5D,                                                                          // DELTAP1
        0x41, 0x0B,                                                                    // NPUSHW 11
        0x00, 0x09, 0x00, 0x03, 0x00, 0x19, 0x00, 0x03, 0x00, 0x29, 0x00, 0x03, 0x00,
        0x39, 0x00, 0x03, 0x00, 0x49, 0x00, 0x03, 0x00, 0x05,  // 5
        0x71,                                                  // DELTAP2
        0x30, 0x31}},
      {"final delta: the interpolation comes first and not again at the end",
       false,
       {{tth::FINALDELTAV, {3, -1, 9, 9}}},
       {0x30, 0x31,                                // IUP[0], IUP[1]
        0x00,                                      // SVTCA[0]
        0x41, 0x03, 0x00, 0x07, 0x00, 0x03, 0x00,  // NPUSHW 3: 7 3 1
        0x01, 0x5D}},                              // DELTAP1
      {"third band, sizes past b+47 dropped",
       false,
       {{tth::MIDDLEDELTAH, {3, 8, 45, 60}}},
       {0x41, 0x19,  // NPUSHW 25
        0x00, 0x4F, 0x00, 0x03, 0x00, 0x5F, 0x00, 0x03, 0x00, 0x6F, 0x00, 0x03, 0x00,
        0x7F, 0x00, 0x03, 0x00, 0x8F, 0x00, 0x03, 0x00, 0x9F, 0x00, 0x03, 0x00, 0xAF,
        0x00, 0x03, 0x00, 0xBF, 0x00, 0x03, 0x00, 0xCF, 0x00, 0x03, 0x00, 0xDF, 0x00,
        0x03, 0x00, 0xEF, 0x00, 0x03, 0x00, 0xFF, 0x00, 0x03, 0x00, 0x0C,  // 12
        0x72,                                                              // DELTAP3
        0x30, 0x31}},
      {"sizes below the delta base dropped",
       false,
       {{tth::MIDDLEDELTAH, {3, -8, 3, 10}}},
       {0x41, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x10, 0x00, 0x03, 0x00, 0x02, 0x5D, 0x30, 0x31}},
      {"one size on the last of band 2 and the first of band 3",
       false,
       {{tth::MIDDLEDELTAH, {4, 1, 40, 41}}},
       {0x41, 0x03, 0x00, 0xF8, 0x00, 0x04, 0x00, 0x01, 0x71,  // 40: DELTAP2
        0x41, 0x03, 0x00, 0x08, 0x00, 0x04, 0x00, 0x01, 0x72,  // 41: DELTAP3
        0x30, 0x31}},
      {"all sizes outside the bands: not even an axis instruction",
       false,
       {{tth::MIDDLEDELTAV, {3, 1, 1, 8}}, {tth::MIDDLEDELTAV, {3, 1, 57, 200}}},
       {0x30, 0x31}},
      {"a backwards range: nothing", false, {{tth::MIDDLEDELTAV, {3, 1, 20, 12}}}, {0x30, 0x31}},
      {"shift 0 emits nothing at all, a final delta not even the interpolation",
       false,
       {{tth::MIDDLEDELTAH, {3, 0, 9, 20}},
        {tth::FINALDELTAV, {3, 0, 9, 20}},
        {tth::ALIGNV, {5, 0}}},
       {0x00, 0xB8, 0x00, 0x05, 0x2F, 0x30, 0x31}},
      {"shifts beyond 8 are held to 8",
       false,
       {{tth::MIDDLEDELTAH, {3, 12, 9, 9}}, {tth::MIDDLEDELTAH, {3, -12, 9, 9}}},
       {0x41, 0x03, 0x00, 0x0F, 0x00, 0x03, 0x00, 0x01, 0x5D,  // selector 15
        0x41, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x5D,  // selector 0
        0x30, 0x31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto compiler = MakeCompiler(false);
    EXPECT_EQ(Compile(*compiler, c.program), Hex(c.expected));
  }
}

TEST_F(CompileGlyphTest, ABandStartingAtSizeZeroKeepsItsRealSizes) {
  // With a delta base of 0 the first band reaches down to size 0, which no
  // font is rendered at; sizes 1 and 2 still get their delta.
  SetTTHDeltaBase(0);
  auto c = MakeCompiler(false);
  EXPECT_EQ(Compile(*c, {{tth::MIDDLEDELTAH, {3, 1, 0, 2}}}),
            "41 05 00 18 00 03 00 28 00 03 00 02 5D 30 31");
  EXPECT_EQ(Compile(*c, {{tth::MIDDLEDELTAH, {3, 1, -5, 0}}}), "30 31");
  // The stream takes the delta base of the moment it is made.
  SetTTHDeltaBase(20);
  EXPECT_EQ(Compile(*c, {{tth::MIDDLEDELTAH, {3, 1, 20, 20}}}), "41 03 00 08 00 03 00 01 5D 30 31");
}

TEST_F(CompileGlyphTest, KeptTablesSetTheGlyphStateAgainFirst) {
  auto c = MakeCompiler(false, 12);
  c->keep_tables = 1;
  // Dropout control, the cut-in and the delta shift and base as F0 sets them,
  // without F0's INSTCTRL, which only the pre-program may run.
  const std::string again = "B8 01 FF 85 B8 00 44 1D B9 00 09 00 03 5F 5E ";
  EXPECT_EQ(Compile(*c, {{tth::ALIGNH, {5, 0}}}), again + "B8 00 05 2F 30 31");
  // The functions follow the stored ones.
  EXPECT_EQ(Compile(*c, {{tth::DOUBLELINKH, {2, 4, -1}}}),
            again + "BA 00 04 00 02 00 0F 2B B8 00 04 10 30 31");
  // The stream's own delta base and the font program's cut-in (0 is 68).
  c->font_program->cut_in = 72;
  SetTTHDeltaBase(14);
  EXPECT_EQ(Compile(*c, {{tth::ALIGNH, {5, 0}}}),
            "B8 01 FF 85 B8 00 48 1D B9 00 0E 00 03 5F 5E B8 00 05 2F 30 31");
}

TEST_F(CompileGlyphTest, CommandsWithIndexesTheGlyphOrFontLacksCompileToNothing) {
  struct Bad {
    const char* name;
    Command command;
    int32_t horizontal;
  };
  const Bad bad[] = {
      {"ALIGNTOP on zone -1", {tth::ALIGNTOP, {3, -1}}, 0},
      {"ALIGNTOP past the top zones", {tth::ALIGNTOP, {3, 2}}, 0},
      {"ALIGNBOTTOM past the bottom zones", {tth::ALIGNBOTTOM, {3, 2}}, 0},
      {"ALIGNH on a point past the outline", {tth::ALIGNH, {14, 0}}, 1},
      {"SINGLELINKH from point -1", {tth::SINGLELINKH, {-1, 4, 0, 0}}, 1},
      {"DOUBLELINKV to a point past the outline", {tth::DOUBLELINKV, {2, 99, 0}}, 0},
      {"INTERPOLATEV between a point past the outline", {tth::INTERPOLATEV, {3, 1, 40, 0}}, 0},
      {"FINALDELTAH on a point past the outline", {tth::FINALDELTAH, {99, 1, 9, 9}}, 1},
  };
  for (bool withSwitch : {false, true}) {
    auto c = MakeCompiler(withSwitch);
    for (const Bad& b : bad) {
      SCOPED_TRACE(std::string(b.name) + (withSwitch ? " with a switch entry" : ""));
      // Between two good commands: only the bad one is left out.
      EXPECT_EQ(Compile(*c, {{tth::ALIGNH, {5, 0}}, b.command, {tth::ALIGNH, {6, 0}}}),
                "B8 00 05 2F B8 00 06 2F 30 31");
      EXPECT_EQ(interpreter_->problems,
                (std::vector<TTH_PROBLEM>{{TTH_INTERPRETER::kProblemBadIndex, 1, b.horizontal}}));
    }
  }
}

TEST_F(CompileGlyphTest, AZoneWithoutAControlValueEntryCompilesToNothing) {
  // The interpreter has the zone, but the control values were laid out for
  // fewer: no index of -1 is pushed.
  auto c = MakeCompiler(true);
  c->cvt->top_zone_entries.resize(1);
  c->cvt->bottom_zone_entries.clear();
  EXPECT_EQ(Compile(*c, {{tth::ALIGNTOP, {3, 1}}, {tth::ALIGNBOTTOM, {0, 0}}}), "30 31");
  EXPECT_TRUE(interpreter_->problems.empty());
  // A stem without an entry runs as a missing stem.
  c->cvt->vstem_entries.clear();
  EXPECT_EQ(Compile(*c, {{tth::SINGLELINKH, {2, 4, 0, 3}}}), "B8 00 02 10 B8 00 04 DC 30 31");
}

TEST_F(CompileGlyphTest, AProgramPastTheGlyphInstructionLengthIsRefused) {
  // A full-range delta on x is 207 bytes, one of a single size 9, an ALIGNH
  // on x 4, the final interpolation 2: 316 * 207 + 13 * 9 + 4 + 2 = 65535.
  std::vector<Command> program;
  for (int i = 0; i < 316; ++i)
    program.push_back({tth::MIDDLEDELTAH, {i % 12, 1 + i % 8, 9, 56}});
  for (int i = 0; i < 13; ++i)
    program.push_back({tth::MIDDLEDELTAH, {3, 1, 9 + i, 9 + i}});
  program.push_back({tth::ALIGNH, {5, 0}});

  auto c = MakeCompiler(false);
  SetProgram(program);
  ASSERT_EQ(c->CompileGlyph(), 0);
  ASSERT_NE(c->glyph_code, nullptr);
  EXPECT_EQ(c->glyph_code->GetLength(), TTH_COMPILER::kMaxGlyphProgram);

  // One byte more than fits (the next command adds four): refused, and the
  // previous glyph's stream is gone.
  program.push_back({tth::ALIGNH, {6, 0}});
  SetProgram(program);
  EXPECT_EQ(c->CompileGlyph(), TTH_COMPILER::kGlyphTooLong);
  EXPECT_EQ(c->glyph_code, nullptr);

  // Far longer programs are refused the same way.
  for (int i = 0; i < 2000; ++i)
    program.push_back({tth::MIDDLEDELTAV, {3, -1, 9, 56}});
  SetProgram(program);
  EXPECT_EQ(c->CompileGlyph(), TTH_COMPILER::kGlyphTooLong);
  EXPECT_EQ(c->glyph_code, nullptr);

  // The next glyph compiles again.
  EXPECT_EQ(Compile(*c, {{tth::ALIGNH, {5, 0}}}), "B8 00 05 2F 30 31");
}

}  // namespace
