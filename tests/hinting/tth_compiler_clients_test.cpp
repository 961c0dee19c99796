// Our control values, font program, pre-program and glyph programs in a real
// font, judged by independent readers: FreeType's bytecode interpreter at
// every size under both its versions, ttx's disassembler and OTS.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/tt_hinted_font.h"

namespace {

using hintedfont::FONT_SPEC;
using hintedfont::GLYPH_SPEC;

// A square and a triangle with a hole-free outline: points 0..3 and 4..6.
GLYPH_SPEC Shape(std::vector<uint8_t> program) {
  GLYPH_SPEC g;
  g.contours = {{{100, 0}, {400, 0}, {400, 700}, {100, 700}}, {{150, 100}, {350, 100}, {250, 600}}};
  g.advance = 500;
  g.program = std::move(program);
  return g;
}

// The font assembled, loaded, disassembled and sanitized; every complaint as
// a test failure.
void ExpectReadersAccept(const FONT_SPEC& spec) {
  const std::vector<uint8_t> bytes = hintedfont::BuildFont(spec);
  ASSERT_FALSE(bytes.empty());
  hintedfont::MAXP_SPEC expected = spec.maxp;
  EXPECT_TRUE(hintedfont::SameMaxp(hintedfont::MaxpOf(bytes), expected))
      << "the assembler changed the 'maxp' values";
  hintedfont::FontFile file(bytes);
  ASSERT_TRUE(file.Written());
  const std::vector<std::string> failures = hintedfont::FreeTypeFailures(file.Path());
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures\n" << hintedfont::Joined(failures);
  EXPECT_EQ(hintedfont::DisassemblyProblems(file, !spec.fpgm.empty(), !spec.prep.empty()), "");
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");
}

// ---- the harness itself ----

FONT_SPEC HandWritten() {
  FONT_SPEC spec;
  spec.cvt = {100, 40};
  spec.fpgm = {0xB0, 0x00, 0x2C, 0x2D};  // PUSHB[0] 0, FDEF, ENDF
  spec.prep = {0xB0, 0x00, 0x2B};        // PUSHB[0] 0, CALL
  spec.maxp.max_function_defs = 1;
  spec.maxp.max_stack_elements = 16;
  spec.glyphs = {Shape({0x00,                                // SVTCA[0]
                        0xB9, 0x00, 0x02, 0x00, 0x00, 0x3F,  // PUSHW[1] 2 0, MIAP[1]
                        0xB8, 0x00, 0x06, 0x2F,              // PUSHW[0] 6, MDAP[1]
                        0x30, 0x31}),                        // IUP[0], IUP[1]
                 Shape({})};
  return spec;
}

TEST(TthCompilerClients, ValidHandWrittenInstructionsPass) {
  if (!hintedfont::HaveTools()) GTEST_SKIP() << "fontTools, ttx or ots-sanitize is missing";
  ExpectReadersAccept(HandWritten());
}

TEST(TthCompilerClients, BadBytecodeIsCaught) {
  if (!hintedfont::HaveTools()) GTEST_SKIP() << "fontTools, ttx or ots-sanitize is missing";
  struct Case {
    const char* name;
    std::vector<uint8_t> glyph;
    std::vector<uint8_t> prep;
    bool undecodable;  // by ttx too
  };
  const Case cases[] = {
      {"a glyph calls a function never defined", {0xB0, 0x05, 0x2B}, {}, false},
      {"the pre-program calls a function never defined", {}, {0xB0, 0x07, 0x2B}, false},
      {"a control value past the table", {0xB9, 0x00, 0x02, 0x00, 0x09, 0x3F}, {}, false},
      {"a point past the glyph", {0xB8, 0x00, 0x63, 0x2F}, {}, false},
      {"a glyph's push running past its end", {0xB8, 0x00}, {}, false},
      {"the pre-program's push running past its end", {}, {0xB8, 0x00}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT_SPEC spec = HandWritten();
    if (!c.glyph.empty()) spec.glyphs[1].program = c.glyph;
    if (!c.prep.empty()) spec.prep = c.prep;
    const std::vector<uint8_t> bytes = hintedfont::BuildFont(spec);
    ASSERT_FALSE(bytes.empty());
    hintedfont::FontFile file(bytes);
    const std::vector<std::string> failures = hintedfont::FreeTypeFailures(file.Path(), 8, 9);
    // Both versions at both sizes; a glyph's own program fails that glyph.
    EXPECT_GE(failures.size(), 4u) << hintedfont::Joined(failures);
    if (!c.glyph.empty())
      for (const std::string& f : failures)
        EXPECT_EQ(f.rfind("glyph 2 ", 0), 0u) << f;
    EXPECT_EQ(hintedfont::DisassemblyProblems(file, true, true).empty(), !c.undecodable);
  }
}

}  // namespace
