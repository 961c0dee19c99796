// The compiler's tables judged by the programs that read fonts: a feature
// file compiled as the layout host compiles it, against the glyph list of
// DejaVu Serif as our sfnt model reads it, its GSUB and GPOS put into a copy
// of the font by our sfnt writer, then checked by OTS, dumped by ttx and
// shaped by HarfBuzz; and the cmap and OS/2 built from the font's own BMP
// mapping, put into a copy the same way, then read back by FreeType, OTS
// and ttx.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "formats/tt_streams.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/otc_host.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"
#include "support/tt_hinted_font.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char kSerif[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// What the tests take from DejaVu Serif through our sfnt model: the glyph
// names (post), advances and boxes (hmtx, glyf), units per em and the BMP
// part of its Unicode mapping (cmap 3,1).
struct SerifFont {
  bool read = false;
  std::vector<std::string> names;
  std::vector<int16_t> advances;
  std::vector<std::array<int16_t, 4>> boxes;
  uint16_t units_per_em = 0;
  std::vector<uint16_t> bmp;  // 65 536 glyph indices, 0xFFFF none

  int Index(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return int(i);
    return -1;
  }
};

const SerifFont& Serif() {
  static const SerifFont font = [] {
    SerifFont s;
    const Bytes file = sfnttest::ReadFile(kSerif);
    if (file.empty()) return s;
    auto in = sfnttest::RamOf(file);
    TTF model;
    model.ReadFrom(in.get());
    if (model.error != kTtErrorNone) return s;
    auto* glyf = dynamic_cast<glyfTABLE*>(model.GetTable(kTableGlyf));
    auto* head = dynamic_cast<headTABLE*>(model.GetTable(kTableHead));
    auto* cmap = dynamic_cast<cmapTABLE*>(model.GetTable(kTableCmap));
    if (!glyf || !head || !cmap) return s;
    TTcmapSubtable* unicode = cmap->FindSubtable(3, 1);
    if (!unicode) return s;
    s.units_per_em = head->unitsPerEm;
    for (int32_t g = 0; g < glyf->GlyphCount(); ++g) {
      TTGLYPH* glyph = glyf->Glyph(g);
      s.names.push_back(glyph->name ? glyph->name->GetText() : "");
      s.advances.push_back(int16_t(glyph->advance_width));
      s.boxes.push_back({glyph->xMin, glyph->yMin, glyph->xMax, glyph->yMax});
    }
    s.bmp.assign(65536, 0xFFFF);
    for (uint32_t code = 0; code < 65536; ++code) {
      const uint16_t glyph = *unicode->GetGlyph(uint16_t(code));
      if (glyph != 0) s.bmp[code] = glyph;
    }
    s.read = true;
    return s;
  }();
  return font;
}

// DejaVu Serif read through our sfnt model and written back with the given
// tables in place of its own (the model drops its GSUB, GPOS and GDEF on
// reading). Empty when the font cannot be read or written.
Bytes WithTables(const std::vector<sfnttest::RawTable>& tables) {
  return sfnttest::WithRawTables(kSerif, tables);
}

bool HaveTools() {
  return hintedfont::HaveTools() && t1test::HaveTool("hb-shape") && std::filesystem::exists(kSerif);
}

std::string Shape(const hintedfont::FontFile& file, const std::string& options,
                  const std::string& text) {
  return t1test::RunTool("hb-shape --script=latn --language=en " + options + " '" + file.Path() +
                         "' '" + text + "' 2>&1")
      .output;
}

// The advance HarfBuzz gives the glyph named `name` in its output
// "[name=cluster+advance|...]"; -1 when it is not there.
int AdvanceOf(const std::string& shaped, const std::string& name) {
  const size_t at = shaped.find(name + "=");
  if (at == std::string::npos) return -1;
  const size_t plus = shaped.find('+', at);
  if (plus == std::string::npos) return -1;
  return std::atoi(shaped.c_str() + plus + 1);
}

std::string Dump(const hintedfont::FontFile& file, const std::string& tables) {
  const t1test::ToolRun run =
      t1test::RunTool("ttx -q " + tables + " -o - '" + file.Path() + "' 2>&1");
  return run.status == 0 ? run.output : "ttx failed: " + run.output;
}

// The feature file of the layout check: ligatures, a kerning lookup with a
// glyph pair and a class pair, a contextual substitution, a single
// adjustment and the 'size' parameters. "DFLT" names the default language
// as well.
const char kFeatures[] =
    "languagesystem DFLT DFLT;\n"
    "languagesystem latn DFLT;\n"

    "@LEFT = [T F P];\n"
    "@RIGHT = [a o e];\n"
    "feature liga {\n"
    "  sub f i by fi;\n"
    "  sub f l by fl;\n"
    "} liga;\n"
    "feature kern {\n"
    "  pos A V -150;\n"
    "  pos @LEFT @RIGHT -60;\n"
    "} kern;\n"
    "feature calt {\n"
    "  sub g' g by g.alt;\n"
    "} calt;\n"
    "feature cpsp {\n"
    "  pos H <0 0 100 0>;\n"
    "} cpsp;\n"
    "feature size {\n"
    "  parameters 100 0;\n"
    "} size;\n";

TEST(OtcLayoutClients, FeatureFileCompiledAgainstDejaVuSerifShapesAndSanitizes) {
  if (!HaveTools())
    GTEST_SKIP() << "fonttools, opentype-sanitizer, libharfbuzz-bin or DejaVu Serif missing";
  const SerifFont& serif = Serif();
  ASSERT_TRUE(serif.read);
  for (const char* name : {"f", "i", "l", "fi", "fl", "A", "V", "T", "o", "g", "g.alt", "H"})
    ASSERT_GE(serif.Index(name), 0) << name;

  otctest::Host host;
  host.Open(serif.names);
  const otctest::Host::Layout layout = host.CompileLayout(kFeatures);
  ASSERT_EQ(layout.code, 0) << host.LastError();
  EXPECT_TRUE(host.errors.empty()) << host.LastError();
  ASSERT_FALSE(layout.gsub.empty());
  ASSERT_FALSE(layout.gpos.empty());
  // The next font on the same context gives the same tables and holds no
  // more blocks afterwards than the first did: nothing piles up per font.
  otcReuse(host.context);
  const long blocks_after_first = host.live_blocks;
  host.Open(serif.names);
  const otctest::Host::Layout again = host.CompileLayout(kFeatures);
  ASSERT_EQ(again.code, 0) << host.LastError();
  EXPECT_EQ(again.gsub, layout.gsub);
  EXPECT_EQ(again.gpos, layout.gpos);
  otcReuse(host.context);
  EXPECT_EQ(host.live_blocks, blocks_after_first) << "blocks left behind by a compile";
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);

  const Bytes font =
      WithTables({{"GSUB", kTableGSUB, layout.gsub}, {"GPOS", kTableGPOS, layout.gpos}});
  ASSERT_FALSE(font.empty());
  hintedfont::FontFile file(font);
  ASSERT_TRUE(file.Written());
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");

  // The lookups we built, as ttx reads them, and the size parameters.
  const std::string ttx = Dump(file, "-t GSUB -t GPOS");
  for (const char* expected : {"<LigatureSubst",
                               "<LigatureSet glyph=\"f\">",
                               "<Ligature components=\"i\" glyph=\"fi\"/>",
                               "<Ligature components=\"l\" glyph=\"fl\"/>",
                               "<ChainContextSubst",
                               "<SingleSubst",
                               "<Substitution in=\"g\" out=\"g.alt\"/>",
                               "<PairPos index=\"0\" Format=\"1\"",
                               "<PairPos index=\"1\" Format=\"2\"",
                               "<SinglePos",
                               "<FeatureTag value=\"liga\"/>",
                               "<FeatureTag value=\"kern\"/>",
                               "<FeatureTag value=\"calt\"/>",
                               "<FeatureTag value=\"cpsp\"/>",
                               "<FeatureTag value=\"size\"/>",
                               "<ScriptTag value=\"latn\"/>",
                               "<DefaultLangSys>",
                               "<DesignSize value=\"10.0\"/>",
                               "<SubfamilyID value=\"0\"/>",
                               "<SubfamilyNameID value=\"0\"/>",
                               "<RangeStart value=\"0.0\"/>",
                               "<RangeEnd value=\"0.0\"/>"})
    EXPECT_NE(ttx.find(expected), std::string::npos) << expected << "\n" << ttx.substr(0, 6000);

  // HarfBuzz applies them: the ligature, the glyph pair's and the class
  // pair's kerning, the contextual substitution and, asked for, the single
  // adjustment.
  EXPECT_NE(Shape(file, "--no-positions", "fi").find("[fi=0]"), std::string::npos)
      << Shape(file, "--no-positions", "fi");
  EXPECT_NE(Shape(file, "--no-positions", "fl").find("[fl=0]"), std::string::npos);
  const std::string av = Shape(file, "", "AV");
  EXPECT_EQ(AdvanceOf(av, "A"), serif.advances[size_t(serif.Index("A"))] - 150) << av;
  const std::string to = Shape(file, "", "To");
  EXPECT_EQ(AdvanceOf(to, "T"), serif.advances[size_t(serif.Index("T"))] - 60) << to;
  const std::string gg = Shape(file, "--no-positions", "gg");
  EXPECT_NE(gg.find("[g.alt=0|g=1]"), std::string::npos) << gg;
  const std::string h = Shape(file, "--features=cpsp", "H");
  EXPECT_EQ(AdvanceOf(h, "H"), serif.advances[size_t(serif.Index("H"))] + 100) << h;
  // Without the feature turned on H keeps its own advance: the 100 came
  // from our single adjustment.
  EXPECT_EQ(AdvanceOf(Shape(file, "", "H"), "H"), serif.advances[size_t(serif.Index("H"))]);
}

// Lookups marked "useExtension" reach their subtables through 32-bit
// offsets; shapers follow them to the same ligature and kerning, beside an
// ordinary lookup of the same table.
TEST(OtcLayoutClients, ExtensionLookupsShapeLikeOrdinaryOnes) {
  if (!HaveTools())
    GTEST_SKIP() << "fonttools, opentype-sanitizer, libharfbuzz-bin or DejaVu Serif missing";
  const SerifFont& serif = Serif();
  ASSERT_TRUE(serif.read);
  otctest::Host host;
  host.Open(serif.names);
  const otctest::Host::Layout layout = host.CompileLayout(
      "languagesystem DFLT DFLT;\n"
      "languagesystem latn DFLT;\n"
      "feature liga {\n"
      "  lookup LIGATURES useExtension {\n"
      "    sub f i by fi;\n"
      "  } LIGATURES;\n"
      "  sub f l by fl;\n"
      "} liga;\n"
      "feature kern {\n"
      "  lookup PAIRS useExtension {\n"
      "    pos A V -150;\n"
      "    pos [T F] [a o] -60;\n"
      "  } PAIRS;\n"
      "  pos L T -90;\n"
      "} kern;\n");
  ASSERT_EQ(layout.code, 0) << host.LastError();
  const Bytes font =
      WithTables({{"GSUB", kTableGSUB, layout.gsub}, {"GPOS", kTableGPOS, layout.gpos}});
  ASSERT_FALSE(font.empty());
  hintedfont::FontFile file(font);
  ASSERT_TRUE(file.Written());
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");

  const std::string ttx = Dump(file, "-t GSUB -t GPOS");
  for (const char* expected : {"<ExtensionSubst", "<ExtensionLookupType value=\"4\"/>",
                               "<ExtensionPos", "<ExtensionLookupType value=\"2\"/>"})
    EXPECT_NE(ttx.find(expected), std::string::npos) << expected << "\n" << ttx.substr(0, 6000);

  EXPECT_NE(Shape(file, "--no-positions", "fi").find("[fi=0]"), std::string::npos);
  EXPECT_NE(Shape(file, "--no-positions", "fl").find("[fl=0]"), std::string::npos);
  // Shapers fall back to the default script only under the tag 'DFLT'.
  EXPECT_EQ(ttx.find("<ScriptTag value=\"    \"/>"), std::string::npos);
  EXPECT_NE(ttx.find("<ScriptTag value=\"DFLT\"/>"), std::string::npos);
  const auto advance = [&](const char* name) { return serif.advances[size_t(serif.Index(name))]; };
  EXPECT_EQ(AdvanceOf(Shape(file, "", "AV"), "A"), advance("A") - 150);
  EXPECT_EQ(AdvanceOf(Shape(file, "", "Fa"), "F"), advance("F") - 60);
  EXPECT_EQ(AdvanceOf(Shape(file, "", "LT"), "L"), advance("L") - 90);
}

// 'aalt' gathers the single and alternate substitutions of its block: the
// one-alternate entry becomes a single substitution, the other an alternate
// set holding just its own alternates, in the order written.
TEST(OtcLayoutClients, AaltEntriesShapeWithTheirOwnAlternates) {
  if (!HaveTools())
    GTEST_SKIP() << "fonttools, opentype-sanitizer, libharfbuzz-bin or DejaVu Serif missing";
  const SerifFont& serif = Serif();
  ASSERT_TRUE(serif.read);
  otctest::Host host;
  host.Open(serif.names);
  const otctest::Host::Layout layout = host.CompileLayout(
      "languagesystem DFLT DFLT;\n"
      "languagesystem latn DFLT;\n"
      "feature aalt {\n"
      "  sub q by q.smcp;\n"
      "  sub Eng from [Eng.alt Eng.alt2];\n"
      "} aalt;\n");
  ASSERT_EQ(layout.code, 0) << host.LastError();
  ASSERT_FALSE(layout.gsub.empty());
  const Bytes font = WithTables({{"GSUB", kTableGSUB, layout.gsub}});
  ASSERT_FALSE(font.empty());
  hintedfont::FontFile file(font);
  ASSERT_TRUE(file.Written());
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");

  const std::string ttx = Dump(file, "-t GSUB");
  for (const char* expected :
       {"<SingleSubst", "<Substitution in=\"q\" out=\"q.smcp\"/>", "<AlternateSet glyph=\"Eng\">",
        "<Alternate glyph=\"Eng.alt\"/>\n            <Alternate glyph=\"Eng.alt2\"/>\n          "
        "</AlternateSet>"})
    EXPECT_NE(ttx.find(expected), std::string::npos) << expected << "\n" << ttx;
  EXPECT_EQ(ttx.find("<AlternateSet glyph=\"q\">"), std::string::npos) << ttx;

  EXPECT_NE(Shape(file, "--no-positions --features=aalt", "q").find("[q.smcp=0]"),
            std::string::npos);
  const std::string eng = Shape(file, "--no-positions --features=aalt=2", "\u014A");
  EXPECT_NE(eng.find("[Eng.alt2=0]"), std::string::npos) << eng;
}

// The codes FreeType maps in the font file through its charmap of
// `encoding` (Unicode: the BMP; Apple Roman: 256 codes), glyph index per
// code.
std::vector<uint32_t> FreeTypeCodes(const std::string& path, FT_Encoding encoding,
                                    std::string* problem) {
  std::vector<uint32_t> glyphs;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    *problem = "FreeType did not start";
    return glyphs;
  }
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    *problem = "FreeType did not open the font";
  } else if (FT_Select_Charmap(face, encoding) != 0) {
    *problem = "FreeType found no such charmap";
  } else {
    glyphs.resize(encoding == FT_ENCODING_UNICODE ? 65536 : 256);
    for (uint32_t code = 0; code < glyphs.size(); ++code)
      glyphs[code] = FT_Get_Char_Index(face, code);
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return glyphs;
}

// The Unicode values of the Mac OS Roman codes 0 to 255, from Python's codec.
std::vector<uint32_t> MacRomanValues() {
  const t1test::ToolRun run = t1test::RunTool(
      "/usr/bin/python3 -c \"print(' '.join(str(ord(c)) for c in "
      "bytes(range(256)).decode('mac_roman')))\"");
  std::vector<uint32_t> values;
  std::istringstream in(run.output);
  for (uint32_t v; in >> v;)
    values.push_back(v);
  return values;
}

// "00000000 00000000 00000000 10000111", as ttx writes a 32-bit bit field.
std::string Bits(uint32_t value) {
  std::string s;
  for (int bit = 31; bit >= 0; --bit) {
    s += (value >> bit & 1) ? '1' : '0';
    if (bit % 8 == 0 && bit > 0) s += ' ';
  }
  return s;
}

TEST(OtcLayoutClients, CmapAndOs2FromDejaVuSerifsOwnMappingReadBackTheSame) {
  if (!HaveTools()) GTEST_SKIP() << "fonttools, opentype-sanitizer or DejaVu Serif missing";
  const SerifFont& serif = Serif();
  ASSERT_TRUE(serif.read);

  otctest::Host host;
  OTC_CONTEXT* context = host.Open(serif.names);
  otcSetFontName(context, "DejaVuSerif");
  context->units_per_em = serif.units_per_em;
  for (size_t g = 0; g < serif.names.size(); ++g) {
    OTC_GLYPH* glyph = &otcArrayAt<OTC_GLYPH>(&context->glyphs, int32_t(g));
    glyph->width = serif.advances[g];
    std::memcpy(glyph->bbox, serif.boxes[g].data(), sizeof glyph->bbox);
  }
  // The host's Unicode map, handed over to the context, which frees it.
  context->unicode_map = static_cast<uint16_t*>(otcAllocate(context, 65536 * sizeof(uint16_t)));
  std::memcpy(context->unicode_map, serif.bmp.data(), 65536 * sizeof(uint16_t));

  host.CaptureOutput();
  Bytes cmap, os2;
  try {
    otcApplyEncodings(context, nullptr, nullptr);
    otcBuildCmaps(context);
    otcComputeHorizontalMetrics(context);
    otcComputeOs2Metrics(context);
    ASSERT_NE(cmapFill(context), 0);
    cmapWrite(context);
    cmap.swap(host.output);
    host.output.clear();
    ASSERT_NE(os2Fill(context), 0);
    os2Write(context);
    os2.swap(host.output);
  } catch (int) {
    FAIL() << "fatal: " << host.LastError();
  }
  EXPECT_TRUE(host.errors.empty()) << host.LastError();
  ASSERT_GE(os2.size(), 86u);
  cmapReuse(context);
  os2Reuse(context);
  otcReuse(context);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);

  const Bytes font = WithTables({{"cmap", kTableCmap, cmap}, {"OS/2", kTableOS2, os2}});
  ASSERT_FALSE(font.empty());
  hintedfont::FontFile file(font);
  ASSERT_TRUE(file.Written());
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");

  // Every BMP code maps as in the original (whose mapping beyond the BMP
  // the compiler does not write).
  std::string problem;
  const std::vector<uint32_t> ours = FreeTypeCodes(file.Path(), FT_ENCODING_UNICODE, &problem);
  ASSERT_EQ(problem, "");
  const std::vector<uint32_t> theirs = FreeTypeCodes(kSerif, FT_ENCODING_UNICODE, &problem);
  ASSERT_EQ(problem, "");
  std::vector<std::string> differences;
  for (uint32_t code = 0; code < 65536; ++code) {
    if (ours[code] == theirs[code]) continue;
    char line[64];
    std::snprintf(line, sizeof line, "U+%04X: ours %u, original %u", code, ours[code],
                  theirs[code]);
    differences.push_back(line);
  }
  EXPECT_TRUE(differences.empty()) << differences.size() << " codes differ\n"
                                   << hintedfont::Joined(differences);

  // The Macintosh subtable maps the Mac OS Roman codes to the glyphs of
  // their Unicode values, and the tab and the carriage return, which the
  // mapping leaves out, to the space.
  const std::vector<uint32_t> mac = FreeTypeCodes(file.Path(), FT_ENCODING_APPLE_ROMAN, &problem);
  ASSERT_EQ(problem, "");
  const std::vector<uint32_t> roman = MacRomanValues();
  ASSERT_EQ(roman.size(), 256u);
  std::vector<std::string> mac_differences;
  for (uint32_t code = 0; code < 256; ++code) {
    uint32_t expected = 0;
    if (code == 9 || code == 13)
      expected = theirs[0x20];
    else if (code >= 32 && code != 127)
      expected = theirs[roman[code]];
    if (mac[code] == expected) continue;
    char line[64];
    std::snprintf(line, sizeof line, "code %u: ours %u, expected %u", code, mac[code], expected);
    mac_differences.push_back(line);
  }
  EXPECT_TRUE(mac_differences.empty()) << hintedfont::Joined(mac_differences);

  // ttx reads our ranges and character indexes as we wrote them.
  const std::string ttx = Dump(file, "-t OS/2 -t cmap");
  const auto field = [&](size_t at) { return sfnttest::Get32(os2, at); };
  const std::vector<std::string> expected = {
      "<ulUnicodeRange1 value=\"" + Bits(field(42)) + "\"/>",
      "<ulUnicodeRange2 value=\"" + Bits(field(46)) + "\"/>",
      "<ulUnicodeRange3 value=\"" + Bits(field(50)) + "\"/>",
      "<ulUnicodeRange4 value=\"" + Bits(field(54)) + "\"/>",
      "<ulCodePageRange1 value=\"" + Bits(field(78)) + "\"/>",
      "<ulCodePageRange2 value=\"" + Bits(field(82)) + "\"/>",
      "<usFirstCharIndex value=\"" + std::to_string(sfnttest::Get16(os2, 64)) + "\"/>",
      "<usLastCharIndex value=\"" + std::to_string(sfnttest::Get16(os2, 66)) + "\"/>",
      "<cmap_format_4 platformID=\"3\" platEncID=\"1\"",
      "<cmap_format_4 platformID=\"0\" platEncID=\"3\"",
      "platformID=\"1\" platEncID=\"0\""};
  for (const std::string& line : expected)
    EXPECT_NE(ttx.find(line), std::string::npos) << line << "\n" << ttx.substr(0, 3000);

  // The ranges say what the font covers: Basic Latin, Latin-1, Greek,
  // Cyrillic among the Unicode ranges, Latin 1 and Cyrillic among the code
  // pages; the character indexes span the mapped BMP codes.
  const uint32_t range1 = field(42);
  for (int bit : {0, 1, 7, 9})
    EXPECT_TRUE(range1 >> bit & 1) << "Unicode range bit " << bit;
  const uint32_t pages = field(78);
  for (int bit : {0, 2})
    EXPECT_TRUE(pages >> bit & 1) << "code page bit " << bit;
  uint32_t first = 0xFFFF, last = 0;
  for (uint32_t code = 0; code < 65536; ++code) {
    if (serif.bmp[code] == 0xFFFF) continue;
    first = std::min(first, code);
    last = std::max(last, code);
  }
  EXPECT_EQ(sfnttest::Get16(os2, 64), first);
  EXPECT_EQ(sfnttest::Get16(os2, 66), last);
}

}  // namespace
