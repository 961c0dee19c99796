// The autohinter on real glyphs and through the TrueType export: every glyph
// of NimbusSans-Regular (read from its PFB by our Type 1 reader, with its own
// hints) gets a program whose indexes all lie inside the glyph and its font
// and that runs at every size; the same font exported with autohinting loads
// in FreeType's bytecode interpreter and passes OTS; and on a small font the
// exported instructions put zone-aligned edges on the pixels our interpreter
// gives the zones.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "hinting/tth_commands.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/nametable.h"
#include "model/tth_program.h"
#include "support/drawn_glyphs.h"
#include "support/font_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/pfb_font.h"
#include "support/sfnt_bytes.h"
#include "support/t1_fixtures.h"
#include "support/tt_hinted_font.h"

#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace {

using sfnttest::Get16;
using sfnttest::Get32;
using sfnttest::TableBytes;

constexpr char kPfb[] = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr char kAfm[] = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";
constexpr uint32_t kOptions = 0xFF07;  // the preferences' default word
constexpr uint32_t kAutohinted = TT_WRITER::kHinted | TT_WRITER::kAutohint;

// NimbusSans-Regular as font generation starts from it; the program folder
// and name table stay set while the fixture lives.
class NimbusSans {
 public:
  NimbusSans() : names_scope_(&names_) {
    if (!std::filesystem::exists(kPfb) || !std::filesystem::exists(kAfm)) return;
    if (names_.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM") != 1) return;
    font = fixtures::ReadPfbWithAfmKerning(kPfb, kAfm);
  }
  std::unique_ptr<FONT> font;

 private:
  fixtures::T1ProgramFolderScope folder_;
  NAMETABLE names_;
  fixtures::NameTableScope names_scope_;
};

// The glyph program of glyph g of an sfnt file; empty for none.
std::vector<uint8_t> InstructionsOf(const std::vector<uint8_t>& file, uint32_t g) {
  const std::vector<uint8_t> head = TableBytes(file, "head");
  const std::vector<uint8_t> loca = TableBytes(file, "loca");
  const std::vector<uint8_t> glyf = TableBytes(file, "glyf");
  if (head.size() < 54) return {};
  const bool longOffsets = Get16(head, 50) == 1;
  const size_t entry = longOffsets ? 4 * size_t(g) : 2 * size_t(g);
  if (entry + (longOffsets ? 8 : 4) > loca.size()) return {};
  const size_t start = longOffsets ? Get32(loca, entry) : 2 * Get16(loca, entry);
  const size_t end = longOffsets ? Get32(loca, entry + 4) : 2 * Get16(loca, entry + 2);
  if (end <= start || end > glyf.size()) return {};
  const int contours = int16_t(Get16(glyf, start));
  if (contours <= 0) return {};
  const size_t at = start + 10 + 2 * size_t(contours);
  if (at + 2 > glyf.size()) return {};
  const size_t length = Get16(glyf, at);
  if (at + 2 + length > glyf.size()) return {};
  return std::vector<uint8_t>(glyf.begin() + long(at) + 2, glyf.begin() + long(at + 2 + length));
}

uint32_t GlyphCountOf(const std::vector<uint8_t>& file) {
  const std::vector<uint8_t> maxp = TableBytes(file, "maxp");
  return maxp.size() >= 6 ? Get16(maxp, 4) : 0;
}

std::vector<uint8_t> Export(FONT& font, uint32_t flags, std::vector<std::string>* warnings) {
  TTF_FILE_RAM ram(4096);
  TT_WRITER writer(&ram);
  testing::internal::CaptureStdout();
  const int32_t result = writer.WriteFont(&font, {}, flags, nullptr, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, TT_WRITER::kWritten) << writer.message;
  if (warnings) *warnings = writer.warnings;
  return sfnttest::Contents(ram);
}

// The glyphs the autohinter works on: outlines of their own with hints.
bool Autohintable(const GLYPH* g) {
  return g && g->NodeCount() > 0 && g->hints && !(g->components && g->components->count > 0);
}

// The whole font is read once for the cases that use it.
class TtAutohintNimbusSans : public testing::Test {
 protected:
  static void SetUpTestSuite() { nimbus_ = new NimbusSans; }
  static void TearDownTestSuite() {
    delete nimbus_;
    nimbus_ = nullptr;
  }
  static FONT* Font() { return nimbus_ ? nimbus_->font.get() : nullptr; }

 private:
  static inline NimbusSans* nimbus_ = nullptr;
};

TEST_F(TtAutohintNimbusSans, EveryGlyphGetsAProgramInsideItsGlyphThatRunsAtEverySize) {
  if (!Font()) GTEST_SKIP() << "NimbusSans-Regular (fonts-urw-base35) is missing";
  FONT& font = *Font();

  int32_t hinted = 0, programs = 0;
  for (int32_t l = 0; l < font.glyphs.count; ++l) {
    GLYPH* g = font.glyphs.data()[l];
    if (!Autohintable(g)) continue;
    ++hinted;
    SCOPED_TRACE(g->Name());
    TTH_INTERPRETER in;
    in.Init(g, &font);
    in.SetPPM(48);
    in.BuildFromLinks(g, kOptions);
    EXPECT_EQ(in.ppm, 48) << "the caller's size";
    if (!in.commands.empty()) ++programs;

    // The same glyph always gets the same program.
    const std::vector<uint8_t> built = in.WriteProgram();
    in.BuildFromLinks(g, kOptions);
    EXPECT_EQ(in.WriteProgram(), built);

    for (size_t i = 0; i < in.commands.size(); ++i)
      EXPECT_EQ(in.CheckCommand(*in.commands[i]), 1)
          << "command " << i << " code " << in.commands[i]->code;

    // What the export does before compiling, then every size.
    in.NormalizeDeltas();
    in.SortProgram();
    for (int32_t ppm = 8; ppm <= 72; ++ppm) {
      in.RunProgram(ppm, 0);
      for (const TTH_PROBLEM& p : in.problems)
        EXPECT_NE(p.id, TTH_INTERPRETER::kProblemBadIndex) << "at " << ppm << " ppm";
      ASSERT_EQ(in.outline.size(), in.base_outline.size());
      in.TestProgram();
    }
  }
  // The font's glyphs are hinted: nearly all of them must get a program.
  EXPECT_GT(hinted, 200);
  EXPECT_GT(programs, hinted * 9 / 10) << programs << " programs for " << hinted << " glyphs";
}

TEST_F(TtAutohintNimbusSans, TheAutohintedExportLoadsInFreeTypeAndPassesTheSanitizer) {
  if (!t1test::HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is missing";
  if (!Font()) GTEST_SKIP() << "NimbusSans-Regular (fonts-urw-base35) is missing";
  FONT& font = *Font();

  std::vector<std::string> warnings;
  const std::vector<uint8_t> bytes = Export(font, kAutohinted, &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_FALSE(TableBytes(bytes, "fpgm").empty());
  ASSERT_FALSE(TableBytes(bytes, "prep").empty());

  // The glyphs are really autohinted, not merely given the font programs.
  const uint32_t count = GlyphCountOf(bytes);
  uint32_t withInstructions = 0;
  for (uint32_t g = 0; g < count; ++g)
    withInstructions += !InstructionsOf(bytes, g).empty();
  EXPECT_GT(count, 200u);
  EXPECT_GT(withInstructions, count * 9 / 10) << withInstructions << " of " << count;

  hintedfont::FontFile file(bytes);
  ASSERT_TRUE(file.Written());
  const std::vector<std::string> failures = hintedfont::FreeTypeFailures(file.Path(), 8, 72);
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures\n" << hintedfont::Joined(failures);
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");
}

// ---- the hinting itself, judged by FreeType's bytecode interpreter ----

using POINT = fixtures::DRAWN_POINT;

void AddLinks(GLYPH& g, std::vector<HLINK> horizontal, std::vector<HLINK> vertical) {
  if (!g.hints) g.hints = std::make_unique<HINTSET>(1);
  if (!horizontal.empty()) {
    g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
    g.hints->hlinks->Append(horizontal.data(), int32_t(horizontal.size()));
  }
  if (!vertical.empty()) {
    g.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
    g.hints->vlinks->Append(vertical.data(), int32_t(vertical.size()));
  }
}

// 1000 units, a baseline zone [-12 0] and an x-height zone [500 512], a
// horizontal and a vertical stem; zones snap at every size.
std::unique_ptr<FONT> ZoneFont() {
  auto font = fixtures::HintedTestFont("Zoned", {-12, 0, 500, 512}, 72, 80);
  font->ttinfo.hinting_compiler_params[1] = 0;  // "Stop zones alignment above this PPM:"
  fixtures::AddDrawnGlyph(*font, ".notdef", {{{50, 0}, {50, 700}, {450, 700}, {450, 0}}}, 500);

  // An "o" of quadratic arcs overshooting both zones, with its two
  // horizontal stems and two vertical stems linked: outer 0..7, inner 8..15.
  GLYPH* o = fixtures::AddDrawnGlyph(*font, "o", fixtures::QuadraticOContours(), 500);
  AddLinks(*o, {{0, 8}, {12, 4}}, {{6, 10}, {14, 2}});

  // An "x" standing on the baseline and reaching the flat x-height, held by
  // a bottom and a top ghost link.
  GLYPH* x = fixtures::AddDrawnGlyph(*font, "x",
                                     {{{20, 0},
                                       {110, 0},
                                       {250, 190},
                                       {390, 0},
                                       {480, 0},
                                       {300, 250},
                                       {480, 500},
                                       {390, 500},
                                       {250, 310},
                                       {110, 500},
                                       {20, 500},
                                       {200, 250}}},
                                     500);
  AddLinks(*x, {{0, HLINK::kBottomGhost}, {10, HLINK::kTopGhost}}, {});

  // The "o" drawn with cubic arcs (the last side of each contour closes
  // straight): the export turns it into quadratic arcs, which renumbers the
  // nodes its links name. Outer nodes 0..3, inner 4..7.
  auto cubic = std::make_unique<GLYPH>(1);
  cubic->SetName("o.cubic");
  for (int inner : {0, 1}) {
    const int bottom = inner ? 60 : -12, top = inner ? 440 : 512;
    const int left = inner ? 130 : 50, right = inner ? 370 : 450;
    fixtures::AddNode(*cubic, nMOVE, {{250, bottom}});
    fixtures::AddNode(*cubic, nCURVE, {{right, 250}, {360, bottom}, {right, 100}});
    fixtures::AddNode(*cubic, nCURVE, {{250, top}, {right, 400}, {360, top}});
    fixtures::AddNode(*cubic, nCURVE, {{left, 250}, {140, top}, {left, 400}});
  }
  cubic->SetWidth(0, 500);
  AddLinks(*cubic, {{0, 4}, {6, 2}}, {});
  GLYPH* c = cubic.release();
  font->glyphs.Append(&c, 1);
  return font;
}

// The y extremes (26.6) of a glyph loaded by FreeType's bytecode interpreter
// at a size; ok false when it failed.
struct EXTREMES {
  bool ok = false;
  FT_Pos low = 0;
  FT_Pos high = 0;
};

class BytecodeFace {
 public:
  BytecodeFace(const std::string& path, unsigned version) {
    if (FT_Init_FreeType(&library_)) return;
    FT_UInt v = version;
    if (FT_Property_Set(library_, "truetype", "interpreter-version", &v)) return;
    if (FT_New_Face(library_, path.c_str(), 0, &face_)) face_ = nullptr;
  }
  ~BytecodeFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  BytecodeFace(const BytecodeFace&) = delete;
  BytecodeFace& operator=(const BytecodeFace&) = delete;

  bool Ok() const { return face_ != nullptr; }

  EXTREMES Load(FT_UInt index, int ppm, bool hinted) {
    EXTREMES e;
    if (!face_ || FT_Set_Pixel_Sizes(face_, 0, FT_UInt(ppm))) return e;
    const FT_Int32 flags =
        FT_LOAD_NO_BITMAP | FT_LOAD_PEDANTIC | (hinted ? FT_LOAD_NO_AUTOHINT : FT_LOAD_NO_HINTING);
    if (index == 0 || FT_Load_Glyph(face_, index, flags)) return e;
    const FT_Outline& o = face_->glyph->outline;
    if (o.n_points <= 0) return e;
    e.ok = true;
    e.low = std::numeric_limits<FT_Pos>::max();
    e.high = std::numeric_limits<FT_Pos>::min();
    for (int i = 0; i < o.n_points; ++i) {
      e.low = std::min(e.low, o.points[i].y);
      e.high = std::max(e.high, o.points[i].y);
    }
    return e;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST(TtAutohintExport, ZoneEdgesLandOnTheZonesPixels) {
  auto font = ZoneFont();
  const std::vector<uint8_t> bytes = Export(*font, kAutohinted, nullptr);
  // The export keeps the font's order: .notdef, o, x, o.cubic.
  constexpr FT_UInt kO = 1, kX = 2, kCubicO = 3;
  for (uint32_t g : {kO, kX, kCubicO})
    EXPECT_FALSE(InstructionsOf(bytes, g).empty()) << "glyph " << g << " has no instructions";
  hintedfont::FontFile file(bytes);
  ASSERT_TRUE(file.Written());

  GLYPH* o = font->glyphs.data()[1];
  for (unsigned version : {35u, 40u}) {
    SCOPED_TRACE("interpreter version " + std::to_string(version));
    BytecodeFace face(file.Path(), version);
    ASSERT_TRUE(face.Ok());
    // Unhinted, the tops fall between pixels: 4.5 and 4.6 at 9 ppm.
    const EXTREMES plainX = face.Load(kX, 9, false), plainO = face.Load(kO, 9, false);
    ASSERT_TRUE(plainX.ok && plainO.ok);
    EXPECT_NE(plainX.high % 64, 0);
    EXPECT_NE(plainO.high % 64, 0);
    EXPECT_LT(plainO.low, 0);

    for (int ppm = 9; ppm <= 24; ++ppm) {
      SCOPED_TRACE(std::to_string(ppm) + " ppm");
      TTH_INTERPRETER in;
      in.Init(o, font.get());
      in.SetPPM(ppm);
      ASSERT_EQ(in.top_zones.size(), 1u);
      const int32_t zoneTop = in.top_zones[0].position;
      EXPECT_EQ(zoneTop % 64, 0) << zoneTop;

      const EXTREMES x = face.Load(kX, ppm, true), round = face.Load(kO, ppm, true);
      const EXTREMES cubicO = face.Load(kCubicO, ppm, true);
      ASSERT_TRUE(x.ok && round.ok && cubicO.ok);
      EXPECT_EQ(cubicO.low, 0) << "the bottom of the cubic o";
      EXPECT_EQ(cubicO.high, zoneTop) << "the top of the cubic o";
      EXPECT_EQ(round.low, 0) << "the bottom of o";
      EXPECT_EQ(x.low, 0) << "the bottom of x";
      EXPECT_EQ(round.high, zoneTop) << "the top of o";
      EXPECT_EQ(x.high, zoneTop) << "the top of x";
    }
  }
}

// NimbusSans marks its cap height and x-height with 20-unit hints ("709 20",
// "504 20") whose lower edge lies on no node: the top of each letter is on
// the upper edge, and it must be aligned to its zone like any ghost.
TEST_F(TtAutohintNimbusSans, TopsMarkedByTwentyUnitHintsLandOnWholePixels) {
  if (!Font()) GTEST_SKIP() << "NimbusSans-Regular (fonts-urw-base35) is missing";
  FONT& font = *Font();
  const char* const names[] = {"I", "l", "x", "H"};

  // .notdef first, then the four letters at glyph indexes 1 to 4.
  std::vector<int32_t> list = {1, 0};
  ASSERT_EQ(font.FindGlyphByName(".notdef", &list[1], 0), 1);
  ASSERT_GE(list[1], 0);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    int32_t index = -1;
    font.FindGlyphByName(name, &index, 0);
    ASSERT_GE(index, 0);
    list.push_back(index);
    GLYPH* g = font.glyphs.data()[index];
    SRECT box;
    g->GetBoundingBox(&box, 0);

    // A top alignment stands on a node at the letter's top.
    TTH_INTERPRETER in;
    in.Init(g, &font);
    in.SetPPM(48);
    in.BuildFromLinks(g, kOptions);
    bool topAligned = false;
    for (const auto& c : in.commands) {
      const int32_t p = c->parameters[0];
      topAligned = topAligned || (c->code == tth::ALIGNTOP && p >= 0 && p < g->NodeCount() &&
                                  g->GetNode(p)->Point(0, 0, g->Masters()).y == box.yMax);
    }
    EXPECT_TRUE(topAligned) << "no top alignment at " << box.yMax;
  }
  list[0] = int32_t(list.size()) - 1;

  TTF_FILE_RAM ram(4096);
  TT_WRITER writer(&ram);
  testing::internal::CaptureStdout();
  ASSERT_EQ(writer.WriteFont(&font, {}, kAutohinted, nullptr, list.data()), TT_WRITER::kWritten)
      << writer.message;
  testing::internal::GetCapturedStdout();
  hintedfont::FontFile file(sfnttest::Contents(ram));
  ASSERT_TRUE(file.Written());

  for (unsigned version : {35u, 40u}) {
    SCOPED_TRACE("interpreter version " + std::to_string(version));
    BytecodeFace face(file.Path(), version);
    ASSERT_TRUE(face.Ok());
    // Unhinted, the cap height of 729 units is 8.75 pixels at 12 ppm.
    const EXTREMES plain = face.Load(1, 12, false);
    ASSERT_TRUE(plain.ok);
    EXPECT_NE(plain.high % 64, 0);
    for (FT_UInt g = 1; g <= 4; ++g) {
      for (int ppm = 9; ppm <= 24; ++ppm) {
        const EXTREMES e = face.Load(g, ppm, true);
        ASSERT_TRUE(e.ok) << names[g - 1] << " at " << ppm << " ppm";
        EXPECT_EQ(e.high % 64, 0) << names[g - 1] << " at " << ppm << " ppm: top " << e.high;
      }
    }
  }
}

}  // namespace
