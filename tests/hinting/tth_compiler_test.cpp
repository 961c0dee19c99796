#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "support/hinting_fixtures.h"

namespace {

using hintfix::MakeFont;
using hintfix::SetBlues;
using hintfix::Stem;

using Bytes = std::vector<uint8_t>;

std::string Hex(const Bytes& bytes) {
  std::string s;
  char buffer[4];
  for (uint8_t b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    s += buffer;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The shared delta base is program-wide; every test leaves it at 9.
class TthCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTTHDeltaBase(9); }
  void TearDown() override { SetTTHDeltaBase(9); }
};

void AddStems(EXARRAY<TTINFO_STEMRECORD>& table, std::initializer_list<TTINFO_STEMRECORD> stems) {
  for (const TTINFO_STEMRECORD& s : stems)
    table.Append(&s, 1);
}

void AddCorrection(FONT& f, int16_t zone, int16_t ppm, int16_t shift) {
  const PPMRECORD r(zone, ppm, shift);
  f.ttinfo.ppm_records.Append(&r, 1);
}

// Setup without kept tables.
void SetupFresh(TTH_COMPILER& c, uint16_t cutIn = 68, uint16_t zoneSwitch = 0, uint16_t limit = 0) {
  c.Setup(nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, cutIn, zoneSwitch, limit);
}

// Setup, bind and build in one go.
void Build(TTH_COMPILER& c, TTH_INTERPRETER* in, uint16_t zoneSwitch = 0, uint16_t limit = 0) {
  SetupFresh(c, 68, zoneSwitch, limit);
  c.SetInterpreter(in);
  c.BuildPreProgram();
}

// The pre-program's opening call of F0 when the functions start at 0.
const Bytes kCallF0 = {0xB8, 0x00, 0x00, 0x2B};  // PUSHW[0] 0, CALL

// F0..F9 numbered 0..9, delta base 9, cut-in 68.
const std::array<Bytes, 10> kFunctions = {
    // F0
    Bytes{0xB8, 0x00, 0x00, 0x2C,        // PUSHW[0] 0, FDEF
          0x4B,                          // MPPEM
          0xB8, 0x00, 0x09,              // PUSHW[0] 9 (delta base)
          0x50, 0x58,                    // LT, IF
          0xB1, 0x01, 0x01,              // PUSHB[1] 1 1
          0x8E, 0x59,                    // INSTCTRL, EIF
          0xB8, 0x01, 0xFF, 0x85,        // PUSHW[0] 511, SCANCTRL
          0xB8, 0x00, 0x44, 0x1D,        // PUSHW[0] 68, SCVTCI
          0xB9, 0x00, 0x09, 0x00, 0x03,  // PUSHW[1] 9 3
          0x5F, 0x5E,                    // SDS, SDB
          0x2D},                         // ENDF
    // F1
    Bytes{0xB8, 0x00, 0x01, 0x2C,        // PUSHW[0] 1, FDEF
          0x20, 0x20, 0x45, 0x69, 0x44,  // DUP, DUP, RCVT, ROUND[01], WCVTP
          0xB0, 0x01, 0x60,              // PUSHB[0] 1, ADD
          0x2D},                         // ENDF
    // F2
    Bytes{0xB8, 0x00, 0x02, 0x2C,  // PUSHW[0] 2, FDEF
          0xB8, 0x00, 0x01,        // PUSHW[0] 1 (F1)
          0x2A, 0x21,              // LOOPCALL, POP
          0x2D},                   // ENDF
    // F3
    Bytes{0xB8, 0x00, 0x03, 0x2C,                    // PUSHW[0] 3, FDEF
          0x20, 0x46, 0xB0, 0x03, 0x25, 0x46,        // DUP, GC[0], PUSHB[0] 3, CINDEX, GC[0]
          0x52, 0x58, 0x23, 0x59,                    // GT, IF, SWAP, EIF
          0x20, 0x8A, 0x20, 0x8A, 0x49, 0x64, 0x8A,  // DUP, ROLL, DUP, ROLL, MD[0], ABS, ROLL
          0x20, 0x46, 0x20, 0x68, 0x61, 0x64,        // DUP, GC[0], DUP, ROUND[00], SUB, ABS
          0xB0, 0x04, 0x25, 0x46,                    // PUSHB[0] 4, CINDEX, GC[0]
          0x20, 0x68, 0x61, 0x64,                    // DUP, ROUND[00], SUB, ABS
          0x52, 0x58, 0x23, 0x65, 0x8A, 0x59,        // GT, IF, SWAP, NEG, ROLL, EIF
          0x2F,                                      // MDAP[1]
          0x20, 0xB0, 0x00, 0x53, 0x58,              // DUP, PUSHB[0] 0, GTEQ, IF
          0x69, 0x20, 0xB0, 0x00, 0x54, 0x58,        // ROUND[01], DUP, PUSHB[0] 0, EQ, IF
          0x21, 0xB0, 0x40, 0x59,                    // POP, PUSHB[0] 64, EIF
          0x1B,                                      // ELSE
          0x69, 0x20, 0xB0, 0x00, 0x54, 0x58,        // ROUND[01], DUP, PUSHB[0] 0, EQ, IF
          0x21, 0xB0, 0x40, 0x65, 0x59,              // POP, PUSHB[0] 64, NEG, EIF
          0x59, 0x3A,                                // EIF, MSIRP[0]
          0x2D},                                     // ENDF
    // F4
    Bytes{0xB8, 0x00, 0x04, 0x2C,              // PUSHW[0] 4, FDEF
          0x20, 0x46, 0xB0, 0x04, 0x25, 0x46,  // DUP, GC[0], PUSHB[0] 4, CINDEX, GC[0]
          0x52, 0x58, 0x23, 0x8A, 0x59,        // GT, IF, SWAP, ROLL, EIF
          0x20, 0x46, 0x20, 0x6A, 0x61, 0x64,  // DUP, GC[0], DUP, ROUND[10], SUB, ABS
          0xB0, 0x04, 0x25, 0x46,              // PUSHB[0] 4, CINDEX, GC[0]
          0x20, 0x6A, 0x61, 0x64,              // DUP, ROUND[10], SUB, ABS
          0x52, 0x58, 0x23, 0x8A, 0x59,        // GT, IF, SWAP, ROLL, EIF
          0x2F, 0xFD,                          // MDAP[1], MIRP[11101]
          0x2D},                               // ENDF
    // F5
    Bytes{0xB8, 0x00, 0x05, 0x2C,              // PUSHW[0] 5, FDEF
          0x4B, 0x20, 0xB0, 0x03, 0x26,        // MPPEM, DUP, PUSHB[0] 3, MINDEX
          0x50, 0x58, 0x51, 0x58,              // LT, IF, LTEQ, IF
          0xB0, 0x80, 0x44, 0x1B,              // PUSHB[0] 128, WCVTP, ELSE
          0xB0, 0x40, 0x44, 0x59,              // PUSHB[0] 64, WCVTP, EIF
          0x1B, 0x21, 0x21, 0x20, 0x45,        // ELSE, POP, POP, DUP, RCVT
          0xB0, 0xC0, 0x50, 0x58,              // PUSHB[0] 192, LT, IF
          0xB0, 0xC0, 0x44, 0x1B, 0x21, 0x59,  // PUSHB[0] 192, WCVTP, ELSE, POP, EIF
          0x59,                                // EIF
          0x2D},                               // ENDF
    // F6
    Bytes{0xB8, 0x00, 0x06, 0x2C,                    // PUSHW[0] 6, FDEF
          0x20, 0x20, 0x45, 0x69, 0x44,              // DUP, DUP, RCVT, ROUND[01], WCVTP
          0xB0, 0x01, 0x60,                          // PUSHB[0] 1, ADD
          0x20, 0x20, 0x45, 0x7D, 0x69, 0x18, 0x44,  // DUP, DUP, RCVT, RDTG, ROUND[01], RTG, WCVTP
          0xB0, 0x01, 0x60,                          // PUSHB[0] 1, ADD
          0x2D},                                     // ENDF
    // F7
    Bytes{0xB8, 0x00, 0x07, 0x2C,  // PUSHW[0] 7, FDEF
          0xB8, 0x00, 0x06, 0x2A,  // PUSHW[0] 6 (F6), LOOPCALL
          0x2D},                   // ENDF
    // F8
    Bytes{0xB8, 0x00, 0x08, 0x2C,                    // PUSHW[0] 8, FDEF
          0x4B, 0x20, 0xB0, 0x03, 0x26, 0x53, 0x58,  // MPPEM, DUP, PUSHB[0] 3, MINDEX, GTEQ, IF
          0xB0, 0x80, 0x1B, 0xB0, 0x40, 0x59,        // PUSHB[0] 128, ELSE, PUSHB[0] 64, EIF
          0x8A, 0x8A,                                // ROLL, ROLL
          // ppm3: 3 pixels
          0x20, 0xB0, 0x03, 0x26, 0x53, 0x58,  // DUP, PUSHB[0] 3, MINDEX, GTEQ, IF
          0x23, 0x21, 0xB0, 0xC0, 0x8A, 0x8A,  // SWAP, POP, PUSHB[0] 192, ROLL, ROLL
          0x1B, 0x8A, 0x23, 0x59,              // ELSE, ROLL, SWAP, EIF
          // ppm4: 4 pixels
          0x20, 0xB0, 0x03, 0x26, 0x53, 0x58,        // DUP, PUSHB[0] 3, MINDEX, GTEQ, IF
          0x23, 0x21, 0xB8, 0x01, 0x00, 0x8A, 0x8A,  // SWAP, POP, PUSHW[0] 256, ROLL, ROLL
          0x1B, 0x8A, 0x23, 0x59,                    // ELSE, ROLL, SWAP, EIF
          // ppm5: 5 pixels
          0x20, 0xB0, 0x03, 0x26, 0x53, 0x58,        // DUP, PUSHB[0] 3, MINDEX, GTEQ, IF
          0x23, 0x21, 0xB8, 0x01, 0x40, 0x8A, 0x8A,  // SWAP, POP, PUSHW[0] 320, ROLL, ROLL
          0x1B, 0x8A, 0x23, 0x59,                    // ELSE, ROLL, SWAP, EIF
          // ppm6: at least 6 pixels
          0x20, 0xB8, 0x00, 0x03, 0x26, 0x53, 0x58,  // DUP, PUSHW[0] 3, MINDEX, GTEQ, IF
          0xB0, 0x03, 0x25, 0x45,                    // PUSHB[0] 3, CINDEX, RCVT
          0xB8, 0x01, 0x80, 0x50, 0x58,              // PUSHW[0] 384, LT, IF
          0x23, 0x21, 0xB8, 0x01, 0x80, 0x23, 0x21,  // SWAP, POP, PUSHW[0] 384, SWAP, POP
          0x1B,                                      // ELSE
          0xB0, 0x03, 0x25, 0x45,                    // PUSHB[0] 3, CINDEX, RCVT
          0x23, 0x21, 0x23, 0x21, 0x59,              // SWAP, POP, SWAP, POP, EIF
          0x1B, 0x21, 0x59,                          // ELSE, POP, EIF
          0x44,                                      // WCVTP
          0x2D},                                     // ENDF
    // F9
    Bytes{0xB8, 0x00, 0x09, 0x2C,        // PUSHW[0] 9, FDEF
          0x4B, 0x53, 0x58, 0x45, 0x44,  // MPPEM, GTEQ, IF, RCVT, WCVTP
          0x1B, 0x21, 0x21, 0x59,        // ELSE, POP, POP, EIF
          0x2D},                         // ENDF
};

Bytes AllFunctions() {
  Bytes all;
  for (const Bytes& f : kFunctions)
    all.insert(all.end(), f.begin(), f.end());
  return all;
}

}  // namespace

// ---- the emitters ----

TEST_F(TthCompilerTest, EmittersWriteTheirBytes) {
  struct Case {
    const char* name;
    std::function<void(TTH_CODEBUFFER&)> emit;
    Bytes expected;
  };
  const Case cases[] = {
      {"byte keeps the low 8 bits", [](auto& b) { b.Byte(0x1AB); }, {0xAB}},
      {"word high byte first", [](auto& b) { b.Word(0x1234); }, {0x12, 0x34}},
      {"word of a negative value", [](auto& b) { b.Word(-2); }, {0xFF, 0xFE}},
      {"word keeps the low 16 bits", [](auto& b) { b.Word(70000); }, {0x11, 0x70}},
      {"PushB", [](auto& b) { b.PushB(200); }, {0xB0, 0xC8}},
      {"PushB2", [](auto& b) { b.PushB2(1, 2); }, {0xB1, 0x01, 0x02}},
      {"PushW", [](auto& b) { b.PushW(-1); }, {0xB8, 0xFF, 0xFF}},
      {"PushW2", [](auto& b) { b.PushW2(1, 2); }, {0xB9, 0x00, 0x01, 0x00, 0x02}},
      {"PushW3", [](auto& b) { b.PushW3(1, 2, 3); }, {0xBA, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03}},
      {"PushW4",
       [](auto& b) { b.PushW4(1, 2, 3, 256); },
       {0xBB, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x01, 0x00}},
      {"PushW7",
       [](auto& b) { b.PushW7(1, 2, 3, 4, 5, 6, 7); },
       {0xBE, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00, 0x07}},
      // Round states: each instruction once; grid is the starting state.
      {"SetRound to grid at the start writes nothing", [](auto& b) { b.SetRound(1); }, {}},
      {"SetRound to each state",
       [](auto& b) {
         for (int32_t s : {0, 2, 3, 4, 5, 1})
           b.SetRound(s);
       },
       {0x19, 0x3D, 0x7D, 0x7C, 0x7A, 0x18}},  // RTHG RTDG RDTG RUTG ROFF RTG
      {"SetRound twice writes once",
       [](auto& b) {
         b.SetRound(3);
         b.SetRound(3);
       },
       {0x7D}},
      {"SetRound of an unknown state writes nothing",
       [](auto& b) {
         b.SetRound(6);
         b.SetRound(-1);
       },
       {}},
      // Axes: both start at x.
      {"SetAxis to x at the start writes nothing", [](auto& b) { b.SetAxis(1); }, {}},
      {"SetAxis to y then y then x",
       [](auto& b) {
         b.SetAxis(0);
         b.SetAxis(0);
         b.SetAxis(1);
       },
       {0x00, 0x01}},  // SVTCA[0], SVTCA[1]
      // Reference point 0 starts at point 0.
      {"SetRP0 to point 0 at the start writes nothing", [](auto& b) { b.SetRP0(0); }, {}},
      {"SetRP0 twice writes once",
       [](auto& b) {
         b.SetRP0(5);
         b.SetRP0(5);
       },
       {0xB8, 0x00, 0x05, 0x10}},  // PUSHW[0] 5, SRP0
      {"MoveIndirectRelative sets rp0",
       [](auto& b) {
         b.MoveIndirectRelative(3, 7);
         b.SetRP0(7);
       },
       {0xB9, 0x00, 0x07, 0x00, 0x03, 0xFC}},  // PUSHW[1] 7 3, MIRP[11100]
      {"MoveDirectRelative rounded",
       [](auto& b) {
         b.MoveDirectRelative(3, 7, true);
         b.SetRP0(7);
       },
       {0xB8, 0x00, 0x03, 0x10, 0xB8, 0x00, 0x07, 0xDC}},  // SRP0 3; MDRP[11100] 7
      {"MoveDirectRelative unrounded from rp0 itself",
       [](auto& b) { b.MoveDirectRelative(0, 7, false); },
       {0xB8, 0x00, 0x07, 0xD0}},  // PUSHW[0] 7, MDRP[10000]
      {"MoveDirectAbsolute sets rp0",
       [](auto& b) {
         b.MoveDirectAbsolute(4);
         b.SetRP0(4);
       },
       {0xB8, 0x00, 0x04, 0x2F}},  // PUSHW[0] 4, MDAP[1]
      {"MoveIndirectAbsolute rounded",
       [](auto& b) {
         b.MoveIndirectAbsolute(2, 9, true);
         b.SetRP0(9);
       },
       {0xB9, 0x00, 0x09, 0x00, 0x02, 0x3F}},  // PUSHW[1] 9 2, MIAP[1]
      {"MoveIndirectAbsolute unrounded",
       [](auto& b) { b.MoveIndirectAbsolute(2, 9, false); },
       {0xB9, 0x00, 0x09, 0x00, 0x02, 0x3E}},  // MIAP[0]
      {"InterpolateUntouchedOnce twice",
       [](auto& b) {
         b.InterpolateUntouchedOnce();
         b.InterpolateUntouchedOnce();
       },
       {0x30, 0x31}},  // IUP[0], IUP[1]
  };
  for (const Case& c : cases) {
    TTH_CODEBUFFER b;
    c.emit(b);
    EXPECT_EQ(Hex(b.Bytes()), Hex(c.expected)) << c.name;
    EXPECT_EQ(b.GetLength(), uint32_t(c.expected.size())) << c.name;
  }
}

TEST_F(TthCompilerTest, StreamContentSetAsideAndAppended) {
  TTH_CODEBUFFER b;
  const uint8_t stored[] = {1, 2, 3};
  b.SetBytes(stored, 3);
  b.SetBytes(nullptr, 5);  // nothing for a null block
  b.SetBytes(stored, 0);   // nor for an empty one
  EXPECT_EQ(b.CopyBytes(), (Bytes{1, 2, 3}));

  b.SetAside();
  EXPECT_EQ(b.GetLength(), 0u);
  b.SetAside();  // an empty stream keeps the block set aside
  b.PushB(9);
  b.AppendSetAside();
  EXPECT_EQ(b.CopyBytes(), (Bytes{0xB0, 0x09, 1, 2, 3}));

  TTH_CODEBUFFER fresh;
  fresh.AppendSetAside();  // none set aside
  EXPECT_TRUE(fresh.CopyBytes().empty());
}

TEST_F(TthCompilerTest, StreamsTakeTheDeltaBaseWhenMade) {
  SetTTHDeltaBase(12);
  TTH_CODEBUFFER early;
  SetTTHDeltaBase(20);
  TTH_CODEBUFFER late;
  EXPECT_EQ(early.delta_base, 12);
  EXPECT_EQ(late.delta_base, 20);
  EXPECT_EQ(TTHDeltaBase(), 20);
}

// ---- the font program ----

TEST_F(TthCompilerTest, FunctionsByteForByte) {
  const size_t lengths[] = {31, 13, 10, 72, 37, 38, 23, 9, 107, 14};
  for (size_t k = 0; k < kFunctions.size(); ++k)
    ASSERT_EQ(kFunctions[k].size(), lengths[k]) << "F" << k << " as written in the test";

  TTH_FONTPROGRAM fp(0, 68);
  fp.EmitFunctions();
  ASSERT_EQ(fp.GetLength(), 354u);
  size_t at = 0;
  for (size_t k = 0; k < kFunctions.size(); ++k) {
    const Bytes f(fp.Bytes().begin() + long(at), fp.Bytes().begin() + long(at + lengths[k]));
    EXPECT_EQ(Hex(f), Hex(kFunctions[k])) << "F" << k;
    at += lengths[k];
  }
}

TEST_F(TthCompilerTest, FunctionNumbersCutInAndDeltaBase) {
  SetTTHDeltaBase(12);
  TTH_FONTPROGRAM fp(12, 0);
  fp.EmitFunctions();
  const Bytes& b = fp.Bytes();
  ASSERT_EQ(b.size(), 354u);
  EXPECT_EQ(fp.FunctionCount(), 22);
  // Each function opens with its number, and F2 and F7 loop over F1 and F6.
  const size_t starts[] = {0, 31, 44, 54, 126, 163, 201, 224, 233, 340};
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(fp.FunctionNumber(k), 12 + k);
    EXPECT_EQ(Hex(Bytes(b.begin() + long(starts[k]), b.begin() + long(starts[k]) + 4)),
              Hex(Bytes{0xB8, 0x00, uint8_t(12 + k), 0x2C}))
        << "F" << k;
  }
  EXPECT_EQ(Hex(Bytes(b.begin() + 48, b.begin() + 51)), "B8 00 0D");    // F2: PUSHW[0] 13
  EXPECT_EQ(Hex(Bytes(b.begin() + 228, b.begin() + 231)), "B8 00 12");  // F7: PUSHW[0] 18
  // F0: the delta base in the size test and in SDB, and a cut-in of 0 taken as 68.
  EXPECT_EQ(Hex(Bytes(b.begin() + 5, b.begin() + 8)), "B8 00 0C");
  EXPECT_EQ(Hex(Bytes(b.begin() + 19, b.begin() + 23)), "B8 00 44 1D");
  EXPECT_EQ(Hex(Bytes(b.begin() + 23, b.begin() + 28)), "B9 00 0C 00 03");

  TTH_FONTPROGRAM other(0, 100);
  other.EmitFunctions();
  EXPECT_EQ(Hex(Bytes(other.Bytes().begin() + 19, other.Bytes().begin() + 23)), "B8 00 64 1D");
}

// ---- set-up and the pre-program ----

TEST_F(TthCompilerTest, FreshCompilerAndTheFontWithoutStemsOrZones) {
  TTH_COMPILER c;
  EXPECT_EQ(c.max_zones, 1);
  EXPECT_EQ(c.max_storage, 0);
  EXPECT_EQ(c.max_stack_elements, 512);
  EXPECT_FALSE(c.pre_program || c.font_program || c.cvt || c.glyph_code);

  auto font = MakeFont();
  TTH_INTERPRETER in(nullptr, font.get());
  struct Case {
    const char* name;
    uint16_t zoneSwitch;
    std::vector<int16_t> cvt;
  };
  const Case cases[] = {{"no switch entry", 0, {}}, {"switch entry only", 20, {20}}};
  for (const Case& k : cases) {
    TTH_COMPILER compiler;
    Build(compiler, &in, k.zoneSwitch);
    EXPECT_EQ(Hex(compiler.font_program->Bytes()), Hex(AllFunctions())) << k.name;
    // Without zones the switch entry is not rounded.
    EXPECT_EQ(Hex(compiler.pre_program->Bytes()), Hex(kCallF0)) << k.name;
    EXPECT_EQ(compiler.cvt->values, k.cvt) << k.name;
    EXPECT_EQ(compiler.max_function_defs, 10) << k.name;
    EXPECT_EQ(compiler.keep_tables, 0) << k.name;
  }
}

TEST_F(TthCompilerTest, WithoutInterpreterOrFontOnlyF0IsCalled) {
  TTH_COMPILER none;
  Build(none, nullptr, 20);
  EXPECT_EQ(Hex(none.pre_program->Bytes()), Hex(kCallF0));

  // Stems and zones set on an interpreter without a font: entries, but no
  // stem size rules and no zone corrections.
  TTH_INTERPRETER in;
  in.base_hstems = {80};
  in.base_bottom_zones = {TTH_ZONE{0, -15}};
  TTH_COMPILER bare;
  Build(bare, &in);
  EXPECT_EQ(bare.cvt->values, (std::vector<int16_t>{80, 0, 15}));  // the width made positive
  EXPECT_EQ(Hex(bare.pre_program->Bytes()),
            Hex(Concat({kCallF0,
                        {0x00, 0xBA, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x2B},  // F2 on 0, 1
                        {0xBA, 0x00, 0x01, 0x00, 0x01, 0x00, 0x07, 0x2B}})));    // F7 on 1, 1
}

TEST_F(TthCompilerTest, StemEntriesAndTheirRounding) {
  struct Case {
    const char* name;
    std::vector<int32_t> h, v;
    uint16_t zoneSwitch;
    std::vector<int16_t> cvt;
    Bytes afterF0;
  };
  const Case cases[] = {
      {"two horizontal, three vertical, with a switch entry",
       {80, 82},
       {90, 91, 92},
       20,
       {20, 80, 82, 90, 91, 92},
       {0x00, 0xBA, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x2B,    // SVTCA[0], PUSHW[2] 1 2 F2, CALL
        0x01, 0xBA, 0x00, 0x03, 0x00, 0x03, 0x00, 0x02, 0x2B}},  // SVTCA[1], PUSHW[2] 3 3 F2, CALL
      {"vertical only: the axis is already x",
       {},
       {90, 91},
       0,
       {90, 91},
       {0xBA, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x2B}},  // PUSHW[2] 0 2 F2, CALL
      {"horizontal only",
       {80},
       {},
       0,
       {80},
       {0x00, 0xBA, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x2B}},
  };
  for (const Case& k : cases) {
    TTH_INTERPRETER in;
    in.base_hstems = k.h;
    in.base_vstems = k.v;
    TTH_COMPILER c;
    Build(c, &in, k.zoneSwitch);
    EXPECT_EQ(c.cvt->values, k.cvt) << k.name;
    EXPECT_EQ(Hex(c.pre_program->Bytes()), Hex(Concat({kCallF0, k.afterF0}))) << k.name;
    EXPECT_EQ(c.pre_program->first_stem, k.zoneSwitch ? 1 : 0) << k.name;
    EXPECT_EQ(c.pre_program->stem_count, int32_t(k.h.size() + k.v.size())) << k.name;
    for (size_t i = 0; i < k.h.size(); ++i)
      EXPECT_EQ(c.cvt->HStemEntry(int32_t(i)), int32_t(i) + (k.zoneSwitch ? 1 : 0)) << k.name;
    for (size_t i = 0; i < k.v.size(); ++i)
      EXPECT_EQ(c.cvt->VStemEntry(int32_t(i)), int32_t(k.h.size() + i) + (k.zoneSwitch ? 1 : 0))
          << k.name;
  }
}

TEST_F(TthCompilerTest, OneStemEachWayAndOneZoneEachSideByteForByte) {
  auto font = MakeFont(1000);
  SetBlues(*font, {-15, 0, 700, 712});
  AddStems(font->ttinfo.hstem_data, {Stem(80, {10, 20, 30, 40, 50})});
  AddStems(font->ttinfo.vstem_data, {Stem(90, {11, 21, 31, 41, 51})});
  TTH_INTERPRETER in(nullptr, font.get());
  TTH_COMPILER c;
  Build(c, &in, uint16_t(1000 / 48));

  EXPECT_EQ(c.cvt->values, (std::vector<int16_t>{20, 80, 90, 0, 15, 700, 12}));
  EXPECT_EQ(c.cvt->switch_entry, 0);
  EXPECT_EQ(c.cvt->BottomZoneEntry(0), 3);
  EXPECT_EQ(c.cvt->TopZoneEntry(0), 5);
  EXPECT_EQ(c.pre_program->first_zone, 3);
  EXPECT_EQ(c.pre_program->zone_count, 2);
  const Bytes expected = {
      0xB8, 0x00, 0x00, 0x2B,                                      // PUSHW[0] F0, CALL
      0x00, 0xBA, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x2B,        // SVTCA[0], F2 on 1, 1
      0x01, 0xBA, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x2B,        // SVTCA[1], F2 on 2, 1
      0xBE, 0x00, 0x02, 0x00, 0x33, 0x00, 0x29, 0x00, 0x1F, 0x00,  // PUSHW[6] 2 51 41 31
      0x15, 0x00, 0x0B, 0x00, 0x08, 0x2B,                          //   21 11 F8, CALL
      0xBE, 0x00, 0x01, 0x00, 0x32, 0x00, 0x28, 0x00, 0x1E, 0x00,  // PUSHW[6] 1 50 40 30
      0x14, 0x00, 0x0A, 0x00, 0x08, 0x2B,                          //   20 10 F8, CALL
      0x00, 0xBA, 0x00, 0x03, 0x00, 0x02, 0x00, 0x07, 0x2B,        // SVTCA[0], F7 on 3, 2
      0xB8, 0x00, 0x00, 0x20, 0x45,                                // PUSHW[0] 0, DUP, RCVT
      0x7D, 0x69, 0x18, 0x44,                                      // RDTG, ROUND[01], RTG, WCVTP
  };
  EXPECT_EQ(Hex(c.pre_program->Bytes()), Hex(expected));
  ASSERT_EQ(c.pre_program->zone_records.size(), 2u);
  EXPECT_EQ(c.pre_program->zone_records[1].position, 700);
  EXPECT_EQ(c.pre_program->zone_records[1].width, 12);
  EXPECT_EQ(c.pre_program->zone_records[1].entry, 5);
}

TEST_F(TthCompilerTest, StemSizeRulesNeedAnEntryAndTwoThresholds) {
  auto font = MakeFont();
  AddStems(font->ttinfo.hstem_data,
           {Stem(80, {10, 0, 30, 40, 50}),     // no ppm3: skipped
            Stem(81, {0, 20, 30, 40, 50}),     // no ppm2: skipped
            Stem(82, {12, 22, 0, 0, 0}),       // the larger thresholds may be 0
            Stem(83, {13, 23, 33, 43, 53})});  // past the interpreter's stems
  TTH_INTERPRETER in(nullptr, font.get());
  in.base_hstems.resize(3);
  TTH_COMPILER c;
  Build(c, &in);
  ASSERT_EQ(c.pre_program->stem_records.size(), 1u);
  EXPECT_EQ(c.pre_program->stem_records[0].entry, 2);
  const Bytes expected =
      Concat({kCallF0,
              {0x00, 0xBA, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x2B},  // SVTCA[0], F2 on 0, 3
              {0xBE, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16, 0x00, 0x0C, 0x00,
               0x08, 0x2B}});  // PUSHW[6] 2 0 0 0 22 12 F8, CALL
  EXPECT_EQ(Hex(c.pre_program->Bytes()), Hex(expected));
}

TEST_F(TthCompilerTest, KeptTablesComeFirstInTheFontProgramAndLastInThePreProgram) {
  const uint8_t fpgm[] = {0xB0, 0x00, 0x2C, 0x2D};       // PUSHB[0] 0, FDEF, ENDF
  const uint8_t prep[] = {0xB0, 0x00, 0x21};             // PUSHB[0] 0, POP
  const uint8_t cvt[] = {0x34, 0x12, 0xFF, 0xFF, 0x07};  // 0x1234, -1 and a stray byte
  TTH_INTERPRETER in;
  in.base_hstems = {80};

  TTH_COMPILER c;
  c.Setup(fpgm, sizeof fpgm, prep, sizeof prep, cvt, sizeof cvt, 1, 12, 68, 20, 0);
  c.SetInterpreter(&in);
  c.BuildPreProgram();
  EXPECT_EQ(c.keep_tables, 1);
  EXPECT_EQ(c.max_function_defs, 22);
  EXPECT_EQ(c.font_program->FunctionNumber(0), 12);
  EXPECT_EQ(c.font_program->FunctionNumber(9), 21);
  EXPECT_EQ(c.cvt->values, (std::vector<int16_t>{0x1234, -1, 20, 80}));
  EXPECT_EQ(c.cvt->switch_entry, 2);
  const Bytes& f = c.font_program->Bytes();
  ASSERT_EQ(f.size(), sizeof fpgm + 354);
  EXPECT_EQ(Hex(Bytes(f.begin(), f.begin() + 8)), "B0 00 2C 2D B8 00 0C 2C");
  EXPECT_EQ(Hex(c.pre_program->Bytes()),
            Hex(Concat({{0xB8, 0x00, 0x0C, 0x2B},                                // F0 is 12
                        {0x00, 0xBA, 0x00, 0x03, 0x00, 0x01, 0x00, 0x0E, 0x2B},  // F2 is 14
                        {0xB0, 0x00, 0x21}})));

  // Kept but absent tables: lengths without bytes read nothing.
  TTH_COMPILER absent;
  absent.Setup(nullptr, 100, nullptr, 100, nullptr, 100, 1, 3, 68, 0, 0);
  absent.SetInterpreter(nullptr);
  absent.BuildPreProgram();
  EXPECT_EQ(absent.max_function_defs, 13);
  EXPECT_EQ(absent.font_program->GetLength(), 354u);
  EXPECT_EQ(Hex(absent.pre_program->Bytes()), "B8 00 03 2B");
  EXPECT_TRUE(absent.cvt->values.empty());

  // The stored tables are ignored unless kept.
  TTH_COMPILER fresh;
  fresh.Setup(fpgm, sizeof fpgm, prep, sizeof prep, cvt, sizeof cvt, 0, 12, 68, 0, 0);
  fresh.SetInterpreter(nullptr);
  fresh.BuildPreProgram();
  EXPECT_EQ(fresh.max_function_defs, 10);
  EXPECT_EQ(fresh.font_program->GetLength(), 354u);
  EXPECT_EQ(Hex(fresh.pre_program->Bytes()), Hex(kCallF0));
  EXPECT_TRUE(fresh.cvt->values.empty());
}

TEST_F(TthCompilerTest, KeptTablesLongerThanSixteenBitsAreKeptWhole) {
  Bytes fpgm(70000), prep(70000);
  for (size_t i = 0; i < fpgm.size(); ++i) {
    fpgm[i] = uint8_t(i * 7);
    prep[i] = uint8_t(i * 13);
  }
  Bytes cvt(2 * 40000, 0x01);
  TTH_COMPILER c;
  c.Setup(fpgm.data(), uint32_t(fpgm.size()), prep.data(), uint32_t(prep.size()), cvt.data(),
          uint32_t(cvt.size()), 1, 0, 68, 0, 0);
  c.SetInterpreter(nullptr);
  c.BuildPreProgram();
  const Bytes& f = c.font_program->Bytes();
  ASSERT_EQ(f.size(), 70000u + 354u);
  EXPECT_TRUE(std::equal(fpgm.begin(), fpgm.end(), f.begin()));
  EXPECT_EQ(Hex(Bytes(f.begin() + 70000, f.end())), Hex(AllFunctions()));
  EXPECT_EQ(c.pre_program->Bytes(), Concat({kCallF0, prep}));
  EXPECT_EQ(c.cvt->values.size(), 40000u);
}

TEST_F(TthCompilerTest, ZoneCorrections) {
  // Bottom zones 0 (entry 0) and 1 (entry 2), top zone 2 (entry 4).
  struct Case {
    const char* name;
    int16_t zone, ppmFromBase, shift;
    Bytes expected;  // after the zone rounding; empty when dropped
  };
  const Case cases[] = {
      {"size base + 20, shift -3", 0, 20, -3, {0xBA, 0x00, 0x45, 0x00, 0x00, 0x00, 0x01, 0x74}},
      {"first size of the first band", 0, 0, 1, {0xBA, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x73}},
      {"last size of the first band", 0, 15, -1, {0xBA, 0x00, 0xF7, 0x00, 0x00, 0x00, 0x01, 0x73}},
      {"first size of the second band", 0, 16, 8, {0xBA, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x74}},
      {"last size of the second band", 0, 31, -8, {0xBA, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x01, 0x74}},
      {"first size of the third band", 0, 32, 2, {0xBA, 0x00, 0x09, 0x00, 0x00, 0x00, 0x01, 0x75}},
      {"last size of the third band", 0, 47, 4, {0xBA, 0x00, 0xFB, 0x00, 0x00, 0x00, 0x01, 0x75}},
      {"second bottom zone", 1, 3, 5, {0xBA, 0x00, 0x3C, 0x00, 0x02, 0x00, 0x01, 0x73}},
      {"top zones follow the bottom ones",
       2,
       3,
       5,
       {0xBA, 0x00, 0x3C, 0x00, 0x04, 0x00, 0x01, 0x73}},
      {"shift 12 held to +8", 0, 0, 12, {0xBA, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x73}},
      {"shift -12 held to -8", 0, 0, -12, {0xBA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x73}},
      {"shift 0 dropped", 0, 5, 0, {}},
      {"size past the third band dropped", 0, 48, 1, {}},
      {"size base + 50 dropped", 0, 50, 1, {}},
      {"size below the base dropped", 0, -1, 1, {}},
      {"not a zone", 3, 5, 1, {}},
      {"negative zone", -1, 5, 1, {}},
  };
  const Bytes zoneRounding = {0x00, 0xBA, 0x00, 0x00, 0x00, 0x03, 0x00, 0x07, 0x2B};
  // The shared base, not 9, decides the bands.
  SetTTHDeltaBase(12);
  for (const Case& k : cases) {
    auto font = MakeFont();
    SetBlues(*font, {-15, 0, 700, 712}, {-200, -190});
    AddCorrection(*font, k.zone, int16_t(12 + k.ppmFromBase), k.shift);
    TTH_INTERPRETER in(nullptr, font.get());
    TTH_COMPILER c;
    Build(c, &in);
    EXPECT_EQ(Hex(c.pre_program->Bytes()), Hex(Concat({kCallF0, zoneRounding, k.expected})))
        << k.name;
  }
}

TEST_F(TthCompilerTest, ZoneCorrectionsGoZoneByZoneInRecordOrder) {
  auto font = MakeFont();
  SetBlues(*font, {-15, 0, 700, 712});
  AddCorrection(*font, 1, 12, 1);   // top zone
  AddCorrection(*font, 0, 14, 2);   // bottom zone
  AddCorrection(*font, 1, 10, -1);  // top zone again, a smaller size: record order kept
  TTH_INTERPRETER in(nullptr, font.get());
  TTH_COMPILER c;
  Build(c, &in);
  const Bytes expected = Concat({
      kCallF0,
      {0x00, 0xBA, 0x00, 0x00, 0x00, 0x02, 0x00, 0x07, 0x2B},  // SVTCA[0], F7 on 0, 2
      {0xBA, 0x00, 0x59, 0x00, 0x00, 0x00, 0x01, 0x73},        // zone 0, size 14, +2
      {0xBA, 0x00, 0x38, 0x00, 0x02, 0x00, 0x01, 0x73},        // zone 1, size 12, +1
      {0xBA, 0x00, 0x17, 0x00, 0x02, 0x00, 0x01, 0x73},        // zone 1, size 10, -1
  });
  EXPECT_EQ(Hex(c.pre_program->Bytes()), Hex(expected));
  ASSERT_EQ(c.pre_program->zone_records.size(), 2u);
  EXPECT_EQ(c.pre_program->zone_records[1].deltas.size(), 2u);
}

TEST_F(TthCompilerTest, InstructionLimitEndsTheGeneratedPart) {
  const Bytes limit = {0x4B, 0xB8, 0x00, 0x14,  // MPPEM, PUSHW[0] 20
                       0x52, 0x58, 0xB0, 0x01,  // GT, IF, PUSHB[0] 1
                       0x1B, 0xB0, 0x00, 0x59,  // ELSE, PUSHB[0] 0, EIF
                       0xB0, 0x01, 0x8E};       // PUSHB[0] 1, INSTCTRL
  auto font = MakeFont();
  SetBlues(*font, {-15, 0});
  AddCorrection(*font, 0, 10, 1);
  TTH_INTERPRETER in(nullptr, font.get());

  TTH_COMPILER fresh;
  Build(fresh, &in, 0, 20);
  EXPECT_EQ(Hex(fresh.pre_program->Bytes()),
            Hex(Concat({kCallF0,
                        {0x00, 0xBA, 0x00, 0x00, 0x00, 0x01, 0x00, 0x07, 0x2B},
                        {0xBA, 0x00, 0x18, 0x00, 0x00, 0x00, 0x01, 0x73},  // after the corrections
                        limit})));

  const uint8_t prep[] = {0x21};
  TTH_COMPILER kept;
  kept.Setup(nullptr, 0, prep, 1, nullptr, 0, 1, 0, 68, 0, 20);
  kept.SetInterpreter(nullptr);
  kept.BuildPreProgram();
  EXPECT_EQ(Hex(kept.pre_program->Bytes()), Hex(Concat({kCallF0, limit, {0x21}})));
}

TEST_F(TthCompilerTest, InstructionLimitPastAWordPushIsHeldToItsLargestValue) {
  struct Case {
    const char* name;
    uint16_t limit;
    Bytes push;
  };
  const Case cases[] = {
      {"largest word", 32767, {0xB8, 0x7F, 0xFF}},
      {"past it", 32768, {0xB8, 0x7F, 0xFF}},
      {"largest setting", 65535, {0xB8, 0x7F, 0xFF}},
  };
  for (const Case& k : cases) {
    TTH_COMPILER c;
    Build(c, nullptr, 0, k.limit);
    const Bytes& b = c.pre_program->Bytes();
    ASSERT_EQ(b.size(), kCallF0.size() + 15) << k.name;
    EXPECT_EQ(Hex(Bytes(b.begin() + 5, b.begin() + 8)), Hex(k.push)) << k.name;
  }
}

TEST_F(TthCompilerTest, StoredFunctionCountsLeavingNoRoomBelowAWordPush) {
  struct Case {
    const char* name;
    uint16_t stored;
    int32_t firstNumber;
    uint16_t maxFunctionDefs;
  };
  const Case cases[] = {
      {"last base that fits", 32758, 32758, 32768},
      {"one past it", 32759, 32758, 32768},
      {"largest stored count", 65535, 32758, 65535},
  };
  for (const Case& k : cases) {
    TTH_COMPILER c;
    c.Setup(nullptr, 0, nullptr, 0, nullptr, 0, 1, k.stored, 68, 0, 0);
    EXPECT_EQ(c.font_program->FunctionNumber(0), k.firstNumber) << k.name;
    EXPECT_EQ(c.font_program->FunctionNumber(9), k.firstNumber + 9) << k.name;
    EXPECT_EQ(c.max_function_defs, k.maxFunctionDefs) << k.name;
    // F9 opens with its own number, pushed as a positive word.
    const Bytes& b = c.font_program->Bytes();
    EXPECT_EQ(Hex(Bytes(b.begin() + 340, b.begin() + 344)), "B8 7F FF 2C") << k.name;
  }
}
