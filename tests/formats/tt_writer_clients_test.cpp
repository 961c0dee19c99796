// A real Type 1 font exported as TrueType and judged by independent readers:
// FreeType renders every glyph, OTS accepts the file, ttx finds both character
// maps, and HarfBuzz shapes a kerned pair with the kerning the metrics file
// gave the font.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "formats/tt_reader.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "support/font_fixtures.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"
#include "support/tt_hinted_font.h"

namespace {

constexpr const char* kPfb = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr const char* kAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

// The font exported into memory; empty when the writer failed.
std::vector<uint8_t> Export(FONT* font, uint32_t flags, int32_t* result) {
  TTF_FILE_RAM ram(1 << 16);
  TT_WRITER writer(&ram);
  *result = writer.WriteFont(font, {}, flags, nullptr, nullptr);
  if (*result != TT_WRITER::kWritten) return {};
  return std::vector<uint8_t>(ram.Buffer(), ram.Buffer() + ram.Length());
}

// The sum of the advances HarfBuzz gives the glyphs of the text. It may
// split a kerning value between the two glyphs of the pair, so only the sum
// tells the pair's kerning.
int TotalAdvance(const std::string& fontPath, const std::string& text) {
  const t1test::ToolRun run =
      t1test::RunTool("hb-shape --no-glyph-names '" + fontPath + "' '" + text + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  // [36=0+631|57=1@-35,0+632]: glyph=cluster[@offsets]+advance.
  int total = 0, glyphs = 0;
  const std::regex advance(R"(\+(-?\d+)(?=[|\]]))");
  for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), advance);
       it != std::sregex_iterator(); ++it, ++glyphs)
    total += std::stoi((*it)[1]);
  EXPECT_EQ(glyphs, int(text.size())) << run.output;
  return total;
}

TEST(TtWriterClients, NimbusSansWithItsKerning) {
  if (!std::filesystem::exists(kPfb) || !std::filesystem::exists(kAfm))
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  if (!hintedfont::HaveTools()) GTEST_SKIP() << "fontTools, ttx or ots-sanitize is missing";
  fixtures::T1ProgramFolderScope folder;
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
  fixtures::NameTableScope scope(&names);

  T1ISTREAM in(kPfb);
  FONT* read = nullptr;
  ASSERT_EQ(in.ReadFont(&read, {}, 0), 1);
  std::unique_ptr<FONT> font(read);
  ASSERT_GT(font->GlyphCount(), 200);
  font->GenerateUnicodes();

  // A Type 1 file carries no kerning: it comes from the metrics file.
  FONTMETRICS metrics;
  ASSERT_EQ(metrics.ReadAFM(kAfm), 0);
  ASSERT_EQ(font->ApplyMetrics(&metrics, FONT::kApplyKerningReplace, 0, 0), 1);
  ASSERT_TRUE(font->HasKerning());

  // As the generate command readies a font for TrueType: ".notdef", ".null",
  // carriage return and "space" first, which the export keeps in place.
  font->PrepareForGeneration((font->ttinfo.head_flags & 0x40000) ? 0x68 : 0x20);

  int32_t result = -1;
  const std::vector<uint8_t> bytes = Export(font.get(), TT_WRITER::kUnicode, &result);
  ASSERT_EQ(result, TT_WRITER::kWritten);
  hintedfont::FontFile file(bytes);
  ASSERT_TRUE(file.Written());

  // FreeType renders every glyph.
  FT_Library rawLibrary = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&rawLibrary), 0);
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> library(rawLibrary,
                                                                       &FT_Done_FreeType);
  FT_Face rawFace = nullptr;
  ASSERT_EQ(FT_New_Face(library.get(), file.Path().c_str(), 0, &rawFace), 0);
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(rawFace, &FT_Done_Face);
  FT_Face face = rawFace;
  EXPECT_EQ(face->num_glyphs, font->GlyphCount());
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
  int rendered = 0;
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    const FT_Error error = FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER);
    EXPECT_EQ(error, 0) << "glyph " << g;
    rendered += error == 0;
  }
  EXPECT_EQ(rendered, face->num_glyphs);
  // Characters reach their glyphs through the Unicode map.
  EXPECT_NE(FT_Get_Char_Index(face, 'A'), 0u);
  EXPECT_NE(FT_Get_Char_Index(face, 0x20AC), 0u);  // the euro sign

  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");

  // Both character maps: Windows Unicode and Macintosh Roman.
  const t1test::ToolRun cmap = t1test::RunTool("ttx -q -t cmap -o - '" + file.Path() + "' 2>&1");
  ASSERT_EQ(cmap.status, 0) << cmap.output;
  EXPECT_NE(cmap.output.find(R"(platformID="3" platEncID="1")"), std::string::npos);
  EXPECT_NE(cmap.output.find(R"(platformID="1" platEncID="0")"), std::string::npos);

  // The kern table's pair A V takes the metrics file's 71 units off the pair.
  const int apart = TotalAdvance(file.Path(), "A") + TotalAdvance(file.Path(), "V");
  EXPECT_EQ(apart, 2 * 667);
  EXPECT_EQ(apart - TotalAdvance(file.Path(), "AV"), 71);
}

}  // namespace

namespace {

// A hinted TrueType font imported with its TrueType data and generated again
// keeping it: the programs, control values and every glyph's instructions
// come out as they went in, and FreeType runs them without a bytecode error.
TEST(TtWriterClients, DejaVuSerifKeepsItsInstructions) {
  static constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  if (!hintedfont::HaveTools()) GTEST_SKIP() << "fontTools, ttx or ots-sanitize is missing";
  auto import = [](TTF_FILE* stream) {
    TT_READER reader(stream);
    FONT* font = nullptr;
    EXPECT_EQ(reader.ImportFont(&font, {}, TT_READER::kKeepHints), TT_READER::kImported);
    return std::unique_ptr<FONT>(font);
  };
  TTF_FILE_PC file(kFont, kTtfOpenRead);
  std::unique_ptr<FONT> font = import(&file);
  ASSERT_TRUE(font);

  TTF_FILE_RAM ram(1 << 20);
  TT_WRITER writer(&ram);
  ASSERT_EQ(
      writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode | TT_WRITER::kHinted | TT_WRITER::kKeep,
                       nullptr, nullptr),
      TT_WRITER::kWritten)
      << writer.message;
  const std::vector<uint8_t> bytes(ram.Buffer(), ram.Buffer() + ram.Length());

  TTF_FILE_RAM again(int32_t(bytes.size()));
  again.Write(bytes.data(), int32_t(bytes.size()));
  again.Seek(0, kTtfSeekSet);
  std::unique_ptr<FONT> back = import(&again);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ttinfo.fpgm, font->ttinfo.fpgm);
  EXPECT_EQ(back->ttinfo.prep, font->ttinfo.prep);
  EXPECT_EQ(back->ttinfo.cvt, font->ttinfo.cvt);
  ASSERT_EQ(back->GlyphCount(), font->GlyphCount());
  int compared = 0;
  // The export orders the glyphs by their codes: compare them by name.
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* a = font->GetGlyph(i);
    ASSERT_TRUE(a);
    int32_t at = -1;
    ASSERT_TRUE(back->FindGlyphByName(a->Name(), &at, 0)) << a->Name();
    const GLYPH* b = back->GetGlyph(at);
    ASSERT_TRUE(b);
    if (!a->ttData) continue;
    ASSERT_TRUE(b->ttData) << a->Name();
    EXPECT_EQ(b->ttData->instructions, a->ttData->instructions) << a->Name();
    compared += !a->ttData->instructions.empty();
  }
  EXPECT_EQ(compared, 328);  // as fontTools counts them in the file

  hintedfont::FontFile out(bytes);
  ASSERT_TRUE(out.Written());
  const std::vector<std::string> failures = hintedfont::FreeTypeFailures(out.Path(), 11, 13);
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures\n" << hintedfont::Joined(failures);
  EXPECT_EQ(hintedfont::SanitizerProblems(out), "");
}

}  // namespace
