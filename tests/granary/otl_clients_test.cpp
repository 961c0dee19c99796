// The layout lists judged by the programs that read them: a GSUB whose
// script, feature and lookup lists come from the builder (the ligature
// subtable written here) and a GPOS carrying only a 'size' feature's
// parameters, each put into a copy of DejaVu Sans through our sfnt model,
// then shaped by HarfBuzz, dumped by ttx and checked by OTS.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "formats/tt_streams.h"
#include "granary/otc_context.h"
#include "granary/otl_table.h"
#include "support/otc_host.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"
#include "support/tt_hinted_font.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint32_t Tag(const char* text) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
         uint32_t(uint8_t(text[2])) << 8 | uint8_t(text[3]);
}

// The glyph ids of DejaVu Sans's glyphs, as fontTools reads them.
std::vector<int> GlyphIds(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names)
    list += "'" + n + "',";
  const t1test::ToolRun run =
      t1test::RunTool("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; f = TTFont('" +
                      std::string(kDejaVu) + "'); print(' '.join(str(f.getGlyphID(n)) for n in [" +
                      list + "]))\" 2>/dev/null");
  std::vector<int> ids;
  size_t at = 0;
  while (run.status == 0 && at < run.output.size()) {
    size_t end = run.output.find_first_of(" \n", at);
    if (end == std::string::npos) end = run.output.size();
    if (end > at) ids.push_back(std::stoi(run.output.substr(at, end - at)));
    at = end + 1;
  }
  return ids;
}

// DejaVu Sans read through our sfnt model (its own layout tables are not
// kept), with `tag` added as the given bytes (none when empty), written back.
Bytes Splice(const char* tag, const Bytes& table_bytes) {
  return sfnttest::WithRawTable(kDejaVu, tag, std::string(tag) == "GSUB" ? kTableGSUB : kTableGPOS,
                                table_bytes);
}

bool HaveTools() {
  return hintedfont::HaveTools() && t1test::HaveTool("hb-shape") &&
         std::filesystem::exists(kDejaVu);
}

// The glyph names HarfBuzz shapes `text` into.
std::string Shape(const hintedfont::FontFile& file, const std::string& options,
                  const std::string& text) {
  const t1test::ToolRun run = t1test::RunTool("hb-shape --no-positions --no-clusters " + options +
                                              " '" + file.Path() + "' '" + text + "' 2>&1");
  return run.output;
}

TEST(OtlClients, LigatureListsShapeUnderTheDefaultAndTurkishLanguages) {
  if (!HaveTools())
    GTEST_SKIP() << "fonttools, opentype-sanitizer, libharfbuzz-bin or DejaVu missing";
  const std::vector<int> ids = GlyphIds({"f", "i", "fi"});
  ASSERT_EQ(ids.size(), 3u);

  otctest::Host host;
  OTC_CONTEXT* context = host.Open();
  host.CaptureOutput();
  OTL_TABLE* table = otlTableNew(context);
  const uint32_t latn = Tag("latn"), liga = Tag("liga");
  otlSubtableAdd(context, table, latn, kOtlDefaultLanguage, liga, 4, 0, 0, 0, 1, 0, false);
  otlSubtableAdd(context, table, latn, Tag("TRK "), liga, 4, 0, 0, 0, 1 | kOtlLabelReference, 0,
                 false);
  otlFill(context, table);
  host.output.clear();
  otlWrite(context, table);
  Bytes gsub = host.output;
  otlTableFree(context, table);
  ASSERT_EQ(gsub.size(), size_t(70 + 12)) << "header and lists";

  // A ligature substitution: f i -> fi, its coverage and ligature set inside.
  const uint16_t f = uint16_t(ids[0]), i = uint16_t(ids[1]), fi = uint16_t(ids[2]);
  const uint16_t subtable[] = {1,  14, 1, 20,  // format, coverage, one set at 20
                               0,  0,  0,      // padding up to the coverage
                               1,  1,  f,      // coverage format 1: f
                               1,  4,          // ligature set: one ligature at 4
                               fi, 2,  i};     // ligature: fi of f + i
  for (uint16_t v : subtable)
    sfnttest::Put16(gsub, v);

  const Bytes font = Splice("GSUB", gsub);
  ASSERT_FALSE(font.empty());
  hintedfont::FontFile file(font);
  ASSERT_TRUE(file.Written());
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");

  EXPECT_NE(Shape(file, "--script=latn --language=en", "fi").find("[fi]"), std::string::npos);
  EXPECT_NE(Shape(file, "--script=latn --language=tr", "fi").find("[fi]"), std::string::npos);
  // The same font without our table keeps f and i apart, so the ligature
  // above came from our lists.
  hintedfont::FontFile bare(Splice("GSUB", {}));
  ASSERT_TRUE(bare.Written());
  EXPECT_EQ(Shape(bare, "--script=latn --language=en", "fi").find("[fi]"), std::string::npos);

  const t1test::ToolRun ttx = t1test::RunTool("ttx -q -t GSUB -o - '" + file.Path() + "' 2>&1");
  ASSERT_EQ(ttx.status, 0) << ttx.output;
  EXPECT_NE(ttx.output.find("<FeatureRecord index=\"0\">"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<FeatureRecord index=\"1\">"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<LangSysTag value=\"TRK \"/>"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<LigatureSubst"), std::string::npos) << ttx.output;
}

TEST(OtlClients, SizeParametersAreFoundFromTheFeatureTable) {
  if (!HaveTools())
    GTEST_SKIP() << "fonttools, opentype-sanitizer, libharfbuzz-bin or DejaVu missing";
  otctest::Host host;
  OTC_CONTEXT* context = host.Open();
  host.CaptureOutput();
  OTL_TABLE* table = otlTableNew(context);
  // The parameters lie at offset 8 of the subtable area, after another
  // subtable, so an offset measured from the wrong base lands elsewhere.
  otlSubtableAdd(context, table, Tag("latn"), kOtlDefaultLanguage, Tag("kern"), 1, 0, 0, 0, 1, 0,
                 false);
  otlSubtableAdd(context, table, Tag("latn"), kOtlDefaultLanguage, Tag("size"), 1, 0, 0, 8, 2, 0,
                 true);
  otlFill(context, table);
  host.output.clear();
  otlWrite(context, table);
  Bytes gpos = host.output;
  otlTableFree(context, table);
  const size_t area = gpos.size();
  // A single adjustment of format 1 (a zero advance; its coverage after the
  // parameters), then the parameters: design size 10.0 pt, subfamily 0,
  // name id 0, no range.
  const uint16_t single[] = {1, 18, 4, 0};
  for (uint16_t v : single)
    sfnttest::Put16(gpos, v);
  const uint16_t params[] = {100, 0, 0, 0, 0};
  for (uint16_t v : params)
    sfnttest::Put16(gpos, v);
  const uint16_t coverage[] = {1, 1, 36};
  for (uint16_t v : coverage)
    sfnttest::Put16(gpos, v);

  // The FeatureParams offset of the 'size' record, from its Feature table.
  const uint32_t feature_list = sfnttest::Get16(gpos, 6);
  const uint32_t count = sfnttest::Get16(gpos, feature_list);
  size_t params_at = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const size_t record = feature_list + 2 + 6 * k;
    if (sfnttest::Get32(gpos, record) != Tag("size")) continue;
    const size_t feature = feature_list + sfnttest::Get16(gpos, record + 4);
    params_at = feature + sfnttest::Get16(gpos, feature);
  }
  EXPECT_EQ(params_at, area + 8);

  const Bytes font = Splice("GPOS", gpos);
  ASSERT_FALSE(font.empty());
  hintedfont::FontFile file(font);
  ASSERT_TRUE(file.Written());
  EXPECT_EQ(hintedfont::SanitizerProblems(file), "");
  const t1test::ToolRun ttx = t1test::RunTool("ttx -q -t GPOS -o - '" + file.Path() + "' 2>&1");
  ASSERT_EQ(ttx.status, 0) << ttx.output;
  EXPECT_NE(ttx.output.find("<DesignSize value=\"10.0\"/>"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<SubfamilyID value=\"0\"/>"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<SubfamilyNameID value=\"0\"/>"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<RangeStart value=\"0.0\"/>"), std::string::npos) << ttx.output;
  EXPECT_NE(ttx.output.find("<RangeEnd value=\"0.0\"/>"), std::string::npos) << ttx.output;
}

}  // namespace
