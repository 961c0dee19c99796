// Our control values, font program, pre-program and glyph programs in a real
// font, judged by independent readers: FreeType's bytecode interpreter at
// every size under both its versions, ttx's disassembler and OTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "hinting/ttp_instructions.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"
#include "support/sfnt_bytes.h"
#include "support/tt_hinted_font.h"

namespace {

using hintedfont::FONT_SPEC;
using hintedfont::GLYPH_SPEC;

// A square with a triangle inside: points 0..3 and 4..6.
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

// Every stream decodes through the instruction model without an error and
// encodes back to the same bytes, and so does its assembly text.
void ExpectInstructionModelRoundTrip(const FONT_SPEC& spec) {
  std::vector<std::pair<std::string, const std::vector<uint8_t>*>> streams = {{"fpgm", &spec.fpgm},
                                                                              {"prep", &spec.prep}};
  for (size_t i = 0; i < spec.glyphs.size(); ++i)
    streams.emplace_back("glyph " + std::to_string(i), &spec.glyphs[i].program);
  for (const auto& [name, bytes] : streams) {
    SCOPED_TRACE(name);
    std::vector<TTP_Instr> decoded;
    const TTP_StreamResult result = TTPDecodeProgram(*bytes, decoded);
    EXPECT_EQ(result.code, 0) << "at byte " << result.offset;
    EXPECT_EQ(TTPEncodeProgram(decoded), *bytes);
    std::vector<TTP_Instr> read;
    EXPECT_EQ(TTPReadProgramText(TTPProgramText(decoded, true), read).code, 0);
    EXPECT_EQ(TTPEncodeProgram(read), *bytes);
  }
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

// ---- the compiler's output ----

struct Command {
  int32_t code;
  std::vector<int32_t> parameters;
};

struct TEST_GLYPH {
  std::vector<std::vector<hintedfont::POINT>> contours;
  int32_t advance;
  std::vector<Command> program;
  std::vector<int32_t> refused;  // commands the index check refuses
};

// Three shapes whose programs cover every command the compiler knows, each
// with rounding kinds, stems with and without entries, -2 and stems past the
// lists, deltas over all three bands and commands naming what is not there;
// and a glyph without a program.
std::vector<TEST_GLYPH> TestGlyphs() {
  using tth::ALIGNBOTTOM, tth::ALIGNTOP, tth::ALIGNH, tth::ALIGNV, tth::SINGLELINKH,
      tth::SINGLELINKV, tth::DOUBLELINKH, tth::DOUBLELINKV, tth::INTERPOLATEH, tth::INTERPOLATEV,
      tth::MIDDLEDELTAH, tth::MIDDLEDELTAV, tth::FINALDELTAH, tth::FINALDELTAV;
  std::vector<TEST_GLYPH> glyphs;
  // Two stems and a bar: points 0..11, origin 12, advance 13.
  glyphs.push_back({{{{60, 0}, {60, 700}, {145, 700}, {145, 0}},
                     {{355, 0}, {355, 700}, {440, 700}, {440, 0}},
                     {{145, 320}, {145, 390}, {355, 390}, {355, 320}}},
                    500,
                    {{ALIGNBOTTOM, {0, 0}},
                     {ALIGNTOP, {1, 1}},
                     {ALIGNTOP, {7, -1}},  // no such zone
                     {DOUBLELINKH, {0, 3, 0}},
                     {DOUBLELINKH, {4, 7, -1}},
                     {SINGLELINKH, {12, 0, -2, -1}},
                     {SINGLELINKH, {7, 13, 5, -1}},  // a stem past the lists
                     {SINGLELINKV, {0, 8, -1, 3}},
                     {SINGLELINKV, {8, 9, 0, -1}},
                     {ALIGNV, {4, 2}},
                     {ALIGNH, {6, 1}},
                     {INTERPOLATEH, {11, 3, 4, -1}},
                     {INTERPOLATEV, {10, 8, 2, 4}},
                     {SINGLELINKV, {5, 6, -1, -1}},
                     {MIDDLEDELTAH, {8, 3, 12, 40}},
                     {MIDDLEDELTAV, {11, -2, 30, 60}},
                     {FINALDELTAH, {2, 1, 8, 56}},
                     {FINALDELTAV, {6, -8, 20, 20}}},
                    {2}});
  // A round shape of quadratic arcs with a counter: points 0..15, origin
  // 16, advance 17.
  glyphs.push_back({{{{250, -12},
                      {450, -12, false},
                      {450, 250},
                      {450, 512, false},
                      {250, 512},
                      {50, 512, false},
                      {50, 250},
                      {50, -12, false}},
                     {{250, 60},
                      {130, 60, false},
                      {130, 250},
                      {130, 440, false},
                      {250, 440},
                      {370, 440, false},
                      {370, 250},
                      {370, 60, false}}},
                    500,
                    {{ALIGNBOTTOM, {0, 0}},
                     {ALIGNTOP, {4, 0}},
                     {DOUBLELINKV, {0, 8, 0}},
                     {DOUBLELINKH, {6, 10, 0}},
                     {SINGLELINKH, {6, 2, -1, 0}},
                     {SINGLELINKH, {2, 14, 1, -1}},
                     {SINGLELINKV, {4, 12, 0, -1}},
                     {INTERPOLATEV, {6, 0, 4, 3}},
                     {INTERPOLATEV, {14, 8, 12, -1}},
                     {INTERPOLATEH, {0, 6, 2, 0}},
                     {ALIGNH, {17, 0}},
                     {ALIGNH, {40, 0}},  // no such point
                     {MIDDLEDELTAV, {2, 8, 9, 56}},
                     {FINALDELTAH, {10, -4, 41, 56}}},
                    {11}});
  // A stem with a descender and a bowl: points 0..7, origin 8, advance 9.
  glyphs.push_back({{{{60, -200}, {60, 500}, {145, 500}, {145, -200}},
                     {{145, 30}, {145, 470}, {400, 470}, {400, 30}}},
                    460,
                    {{ALIGNBOTTOM, {0, 1}},
                     {ALIGNTOP, {1, 0}},
                     {ALIGNBOTTOM, {3, 5}},  // no such zone
                     {ALIGNV, {4, 1}},
                     {ALIGNV, {5, 4}},
                     {ALIGNV, {6, 0}},
                     {SINGLELINKV, {1, 2, -2, -1}},
                     {DOUBLELINKH, {0, 3, 1}},
                     {DOUBLELINKV, {4, 5, -1}},
                     {INTERPOLATEH, {6, 3, 9, 2}},
                     {ALIGNH, {9, 0}},
                     {MIDDLEDELTAH, {6, -12, 10, 30}},
                     {MIDDLEDELTAV, {7, 0, 10, 30}},
                     {FINALDELTAV, {7, 12, 50, 100}}},
                    {2}});
  // No program: no instructions.
  glyphs.push_back({{{{100, 0}, {100, 100}, {200, 100}, {200, 0}}}, 300, {}, {}});
  return glyphs;
}

// A font with a baseline zone and a descender zone, two top zones, stems
// with pixel-width rules, and zone corrections inside and outside the reach
// of the delta instructions.
std::unique_ptr<FONT> MakeFont(const std::vector<TEST_GLYPH>& glyphs) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  const int32_t blues[] = {-15, 0, 500, 515, 700, 715};
  const int32_t others[] = {-210, -195};
  std::copy(std::begin(blues), std::end(blues), font->masters.masters[0].blue_values);
  std::copy(std::begin(others), std::end(others), font->masters.masters[0].other_blues);
  font->info.blue_values_num = 6;
  font->info.other_blues_num = 2;
  auto stem = [](int16_t width, std::array<int16_t, 5> ppms) {
    TTINFO_STEMRECORD r;
    r.width = width;
    std::copy(ppms.begin(), ppms.end(), r.ppm);
    return r;
  };
  const std::array<TTINFO_STEMRECORD, 1> h = {stem(70, {10, 20, 30, 40, 50})};
  const std::array<TTINFO_STEMRECORD, 2> v = {stem(85, {9, 18, 27, 36, 45}),
                                              stem(60, {0, 0, 0, 0, 0})};
  font->ttinfo.hstem_data.Append(h.data(), int32_t(h.size()));
  font->ttinfo.vstem_data.Append(v.data(), int32_t(v.size()));
  // Zones by number: bottom 0 and 1, top 2 and 3.
  font->ttinfo.SetPPMRecord(2, 12, 4);
  font->ttinfo.SetPPMRecord(0, 30, -3);
  font->ttinfo.SetPPMRecord(3, 50, 2);
  font->ttinfo.SetPPMRecord(3, 70, 1);   // past the delta instructions' reach
  font->ttinfo.SetPPMRecord(1, 20, 12);  // held to a whole pixel

  for (const TEST_GLYPH& t : glyphs) {
    auto glyph = std::make_unique<GLYPH>(1);
    for (const auto& contour : t.contours)
      for (size_t i = 0; i < contour.size(); ++i) {
        const uint16_t kind = i == 0 ? nMOVE : contour[i].on ? nLINE : nOFF;
        fixtures::AddNode(*glyph, kind, {{contour[i].x, contour[i].y}});
      }
    glyph->SetWidth(0, int16_t(t.advance));
    GLYPH* g = glyph.release();
    font->glyphs.Append(&g, 1);
  }
  return font;
}

void AddCommands(TTH_INTERPRETER& in, const std::vector<Command>& program) {
  for (const Command& c : program) {
    std::unique_ptr<TTH_COMMAND> command = in.CreateCommand(c.code);
    std::copy(c.parameters.begin(), c.parameters.end(), command->parameters);
    in.commands.push_back(std::move(command));
  }
}

// The stored tables a font keeps: its font program, pre-program and
// control values (stored two bytes per value, least significant first) and
// its 'maxp' values.
struct KEPT_TABLES {
  std::vector<uint8_t> fpgm;
  std::vector<uint8_t> prep;
  std::vector<uint8_t> cvt;
  hintedfont::MAXP_SPEC maxp;
};

struct SETTINGS {
  uint16_t zone_switch_value = 0;
  uint16_t instruction_limit = 0;
  const KEPT_TABLES* kept = nullptr;
};

// What the export does: set up, bind the font, build the pre-program, then
// per glyph load its program at 48 ppm and compile it. The FONT_SPEC takes
// the compiler's tables and 'maxp' values the way the export writes them.
FONT_SPEC CompileFont(const SETTINGS& settings, const std::vector<TEST_GLYPH>& glyphs, FONT* font) {
  const KEPT_TABLES* kept = settings.kept;

  TTH_COMPILER compiler;
  if (kept)
    compiler.Setup(kept->fpgm.data(), uint32_t(kept->fpgm.size()), kept->prep.data(),
                   uint32_t(kept->prep.size()), kept->cvt.data(), uint32_t(kept->cvt.size()), 1,
                   kept->maxp.max_function_defs, 68, settings.zone_switch_value,
                   settings.instruction_limit);
  else
    compiler.Setup(nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, 68, settings.zone_switch_value,
                   settings.instruction_limit);
  TTH_INTERPRETER bound(nullptr, font);
  compiler.SetInterpreter(&bound);
  compiler.BuildPreProgram();

  FONT_SPEC spec;
  spec.upm = uint16_t(font->info.upm);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE("glyph " + std::to_string(i));
    TTH_INTERPRETER in(font->glyphs.data()[i], font);
    in.SetPPM(48);
    AddCommands(in, glyphs[i].program);
    compiler.SetInterpreter(&in);
    EXPECT_EQ(compiler.CompileGlyph(), 0);
    std::vector<int32_t> refused;
    for (const TTH_PROBLEM& p : in.problems) {
      EXPECT_EQ(p.id, TTH_INTERPRETER::kProblemBadIndex);
      refused.push_back(p.command);
    }
    EXPECT_EQ(refused, glyphs[i].refused);
    EXPECT_EQ(compiler.glyph_code == nullptr, glyphs[i].program.empty());
    hintedfont::GLYPH_SPEC g;
    g.contours = glyphs[i].contours;
    g.advance = glyphs[i].advance;
    if (compiler.glyph_code) g.program = compiler.glyph_code->CopyBytes();
    spec.glyphs.push_back(std::move(g));
  }

  spec.cvt = compiler.cvt->values;
  spec.fpgm = compiler.font_program->Bytes();
  spec.prep = compiler.pre_program->Bytes();
  spec.maxp.max_function_defs = compiler.max_function_defs;
  spec.maxp.max_zones = compiler.max_zones;
  spec.maxp.max_storage = compiler.max_storage;
  spec.maxp.max_stack_elements = compiler.max_stack_elements;
  if (kept) {
    spec.maxp.max_zones = std::max(spec.maxp.max_zones, kept->maxp.max_zones);
    spec.maxp.max_storage = std::max(spec.maxp.max_storage, kept->maxp.max_storage);
    spec.maxp.max_stack_elements =
        std::max(spec.maxp.max_stack_elements, kept->maxp.max_stack_elements);
    spec.maxp.max_twilight_points = kept->maxp.max_twilight_points;
    spec.maxp.max_instruction_defs = kept->maxp.max_instruction_defs;
  }
  return spec;
}

class TthCompilerPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hintedfont::HaveTools()) GTEST_SKIP() << "fontTools, ttx or ots-sanitize is missing";
    saved_delta_base_ = TTHDeltaBase();
    SetTTHDeltaBase(9);
  }
  void TearDown() override { SetTTHDeltaBase(saved_delta_base_); }

  int32_t saved_delta_base_ = 9;
};

TEST_F(TthCompilerPipeline, GeneratedInstructionsLoadDisassembleAndSanitize) {
  struct Case {
    const char* name;
    SETTINGS settings;
  };
  const Case cases[] = {
      {"zones snapped at every size", {0, 0}},
      {"zones stop snapping above 48 ppm", {1000 / 48, 0}},
      {"no instructions above 30 ppm", {0, 30}},
      {"both", {1000 / 48, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TEST_GLYPH> glyphs = TestGlyphs();
    std::unique_ptr<FONT> font = MakeFont(glyphs);
    const FONT_SPEC spec = CompileFont(c.settings, glyphs, font.get());
    ExpectInstructionModelRoundTrip(spec);
    ExpectReadersAccept(spec);
  }
}

TEST_F(TthCompilerPipeline, KeptTablesOfAnInstalledFont) {
  static constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
  const std::string file = t1test::ReadFileBytes(kFont);
  const std::vector<uint8_t> bytes(file.begin(), file.end());
  KEPT_TABLES kept;
  kept.fpgm = sfnttest::TableBytes(bytes, "fpgm");
  kept.prep = sfnttest::TableBytes(bytes, "prep");
  // The font stores its control values high byte first; the font record
  // keeps them low byte first.
  const std::vector<uint8_t> cvt = sfnttest::TableBytes(bytes, "cvt ");
  for (size_t i = 0; i + 1 < cvt.size(); i += 2) {
    kept.cvt.push_back(cvt[i + 1]);
    kept.cvt.push_back(cvt[i]);
  }
  kept.maxp = hintedfont::MaxpOf(bytes);
  ASSERT_FALSE(kept.fpgm.empty());
  ASSERT_FALSE(kept.prep.empty());
  ASSERT_GT(kept.maxp.max_function_defs, 0);

  // With an instruction limit the glyph programs also run below the delta
  // base, where a glyph program that ran the pre-program's INSTCTRL fails.
  for (uint16_t limit : {uint16_t(0), uint16_t(30)}) {
    SCOPED_TRACE("instruction limit " + std::to_string(limit));
    SETTINGS settings{1000 / 48, limit, &kept};
    const std::vector<TEST_GLYPH> glyphs = TestGlyphs();
    std::unique_ptr<FONT> font = MakeFont(glyphs);
    const FONT_SPEC spec = CompileFont(settings, glyphs, font.get());
    // Theirs first in the font program and the control values, last in the
    // pre-program; our functions numbered after theirs.
    ASSERT_GT(spec.fpgm.size(), kept.fpgm.size());
    EXPECT_TRUE(std::equal(kept.fpgm.begin(), kept.fpgm.end(), spec.fpgm.begin()));
    ASSERT_GT(spec.prep.size(), kept.prep.size());
    EXPECT_TRUE(std::equal(kept.prep.rbegin(), kept.prep.rend(), spec.prep.rbegin()));
    ASSERT_GE(spec.cvt.size(), cvt.size() / 2);
    for (size_t i = 0; i < cvt.size() / 2; ++i)
      EXPECT_EQ(spec.cvt[i], int16_t(cvt[2 * i] << 8 | cvt[2 * i + 1])) << i;
    EXPECT_EQ(spec.maxp.max_function_defs, kept.maxp.max_function_defs + 10);
    ExpectInstructionModelRoundTrip(spec);
    ExpectReadersAccept(spec);
  }
}

TEST_F(TthCompilerPipeline, CompiledProgramPlacesThePointsWhereThePreviewDoes) {
  // Two stems and a bar at 2048 units. No length the program measures is a
  // multiple of 16 units, so none scales to exactly half a pixel below 128
  // ppm, where the preview and FreeType would break the tie differently.
  // FreeType scales from font units and the preview rounds each scaled point,
  // hence 1/64 pixel of slack. The program is in stored (sorted) order: the
  // final deltas last.
  const std::vector<TEST_GLYPH> glyphs = {{{{{121, 1}, {121, 1401}, {295, 1401}, {295, 1}},
                                            {{729, 1}, {729, 1401}, {903, 1401}, {903, 1}},
                                            {{295, 651}, {295, 793}, {729, 793}, {729, 651}}},
                                           1023,
                                           {{tth::ALIGNBOTTOM, {0, 0}},
                                            {tth::ALIGNTOP, {1, 1}},
                                            {tth::DOUBLELINKH, {0, 3, 0}},
                                            {tth::DOUBLELINKH, {4, 7, -1}},
                                            {tth::SINGLELINKH, {3, 8, -1, -1}},
                                            {tth::SINGLELINKV, {1, 9, 0, -1}},
                                            {tth::INTERPOLATEV, {11, 0, 1, -1}},
                                            {tth::INTERPOLATEV, {10, 0, 1, 0}},
                                            {tth::ALIGNH, {13, 0}},
                                            {tth::MIDDLEDELTAH, {8, 4, 12, 40}},
                                            {tth::ALIGNV, {5, 2}},
                                            {tth::ALIGNV, {6, 1}},
                                            {tth::FINALDELTAV, {2, -3, 20, 50}}},
                                           {}}};
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 2048;
  const int32_t blues[] = {-31, 1, 1023, 1055, 1401, 1433};
  std::copy(std::begin(blues), std::end(blues), font->masters.masters[0].blue_values);
  font->info.blue_values_num = 6;
  TTINFO_STEMRECORD h, v;
  h.width = 141;
  v.width = 175;
  font->ttinfo.hstem_data.Append(&h, 1);
  font->ttinfo.vstem_data.Append(&v, 1);
  auto glyph = std::make_unique<GLYPH>(1);
  for (const auto& contour : glyphs[0].contours)
    for (size_t i = 0; i < contour.size(); ++i)
      fixtures::AddNode(*glyph, i == 0 ? nMOVE : nLINE, {{contour[i].x, contour[i].y}});
  glyph->SetWidth(0, int16_t(glyphs[0].advance));
  GLYPH* g = glyph.release();
  font->glyphs.Append(&g, 1);

  const FONT_SPEC spec = CompileFont(SETTINGS{}, glyphs, font.get());
  const std::vector<uint8_t> bytes = hintedfont::BuildFont(spec);
  ASSERT_FALSE(bytes.empty());
  hintedfont::FontFile file(bytes);
  // Version 35: the later one leaves out some moves along x by design.
  hintedfont::FreeTypeFace face(file.Path(), 35);
  ASSERT_EQ(face.Error(), 0);
  TTH_INTERPRETER preview(g, font.get());
  AddCommands(preview, glyphs[0].program);
  for (int ppm = 9; ppm <= 72; ++ppm) {
    SCOPED_TRACE("ppm " + std::to_string(ppm));
    ASSERT_EQ(face.SetSize(ppm), 0);
    ASSERT_EQ(face.Load(1), 0);
    const std::vector<FT_Vector> hinted = face.Points();
    preview.RunProgram(ppm, 0);
    ASSERT_EQ(hinted.size() + 2, preview.outline.size());
    for (size_t i = 0; i < hinted.size(); ++i) {
      EXPECT_NEAR(hinted[i].x, preview.outline[i].x, 1) << "point " << i;
      EXPECT_NEAR(hinted[i].y, preview.outline[i].y, 1) << "point " << i;
    }
  }
}

}  // namespace
