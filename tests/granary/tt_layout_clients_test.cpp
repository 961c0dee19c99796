// A real font's layout through the TrueType export, judged by independent
// readers: DejaVu Serif imported with its layout and generated as TrueType,
// its feature text compiled by our compiler without an error, the file
// accepted by OTS, shaped by HarfBuzz as the original shapes, and its GDEF
// dumped by ttx.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "formats/otf_reader.h"
#include "formats/tt_writer.h"
#include "granary/feature_files.h"
#include "granary/tt_layout_export.h"
#include "model/font.h"
#include "model/frame_link.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "support/output_panel.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

std::vector<std::string>& g_received = fixtures::ReceivedOutput();

// The font with its layout data, as the open command reads it when the
// layout is wanted.
std::unique_ptr<FONT> ImportWithLayout(const char* path) {
  const std::vector<uint8_t> bytes = sfnttest::ReadFile(path);
  if (bytes.empty()) return nullptr;
  auto font = std::make_unique<FONT>();
  auto layout = std::make_unique<OT_DATA>();
  const int32_t savedOT = g_Options->TTIReadOT;
  g_Options->TTIReadOT = 1;
  auto stream = sfnttest::RamOf(bytes);
  OTF_READER reader;
  reader.layout = layout.get();
  const int32_t result = reader.ImportFont(stream.get(), font.get(), {}, 0, 0);
  g_Options->TTIReadOT = savedOT;
  if (result != 0) return nullptr;
  font->ot_data = std::move(layout);
  return font;
}

// The glyph advances HarfBuzz gives the text, in order.
std::vector<int> Advances(const std::string& fontPath, const std::string& text) {
  const t1test::ToolRun run =
      t1test::RunTool("hb-shape --no-glyph-names '" + fontPath + "' '" + text + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  std::vector<int> advances;
  const std::regex advance(R"(\+(-?\d+)(?=[|\]]))");
  for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), advance);
       it != std::sregex_iterator(); ++it)
    advances.push_back(std::stoi((*it)[1]));
  return advances;
}

class TtLayoutClients : public fixtures::OutputPanelTest {};

TEST_F(TtLayoutClients, DejaVuSerifKeepsItsLayout) {
  if (!fs::exists(kDejaVuSerif)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  for (const char* tool : {"ots-sanitize", "hb-shape", "ttx"})
    if (!t1test::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";

  std::unique_ptr<FONT> font = ImportWithLayout(kDejaVuSerif);
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->ot_data->featureInfos.Count(), 1);
  font->export_params = std::make_unique<EXPORT_PARAMS>();
  font->export_params->FromOptions(*g_Options);
  font->export_flags |= 1;
  font->export_params->TTEExportOT = 1;
  font->export_params->OTWriteGDEF = 1;

  // The generate command keeps the glyph order of a font with features: the
  // lookups refer to glyph indexes.
  const fs::path out = dir_ / "DejaVuSerif-generated.ttf";
  {
    TT_WRITER writer(out.c_str());
    writer.layout_builder = ExportLayoutTables;
    ASSERT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode | TT_WRITER::kNoReorder, nullptr,
                               nullptr),
              TT_WRITER::kWritten)
        << writer.message;
  }
  for (const std::string& line : g_received)
    EXPECT_TRUE(line.rfind("[ERROR]", 0) != 0 && line.rfind("[FATAL]", 0) != 0) << line;

  const std::vector<uint8_t> file = sfnttest::ReadFile(out.c_str());
  for (const char* tag : {"GSUB", "GPOS", "GDEF"})
    EXPECT_TRUE(sfnttest::FindTable(file, tag).found) << tag;

  const t1test::ToolRun ots = t1test::RunTool("ots-sanitize '" + out.string() + "' 2>&1");
  EXPECT_EQ(ots.status, 0) << ots.output;

  // "fi AV To": the ligature, then space, A, V, space, T, o. Only the
  // ligature and the kerned A and T are compared: the mark lookups do not
  // come through the feature text.
  const std::vector<int> original = Advances(kDejaVuSerif, "fi AV To");
  const std::vector<int> generated = Advances(out.string(), "fi AV To");
  ASSERT_EQ(original.size(), 7u);
  ASSERT_EQ(generated.size(), 7u);
  EXPECT_EQ(original[0], 1366);
  EXPECT_EQ(original[2], 1377);
  EXPECT_EQ(original[5], 1207);
  EXPECT_EQ(generated[0], original[0]);
  EXPECT_EQ(generated[2], original[2]);
  EXPECT_EQ(generated[5], original[5]);

  const t1test::ToolRun ttx = t1test::RunTool("ttx -q -t GDEF -o - '" + out.string() + "' 2>&1");
  EXPECT_EQ(ttx.status, 0) << ttx.output;
  EXPECT_NE(ttx.output.find("<GlyphClassDef>"), std::string::npos) << ttx.output.substr(0, 2000);

  // The default feature files of both compiles are gone.
  EXPECT_FALSE(fs::exists(g_DefaultFeaturePath));
}

}  // namespace
