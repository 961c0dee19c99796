// Every URW font generated as OpenType the way the program does it: read by
// our Type 1 reader with its kerning from the metrics file, written as PFB by
// our Type 1 writer, given a feature file with the kern feature of its
// kerning (and a ligature where it has f, i and fi), and built by the export
// driver. Outside readers judge the result: FreeType finds every glyph at
// its source advance, the sanitizer accepts each file, ttx dumps every table
// and HarfBuzz shapes the ligature and the kerned pair.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "formats/t1_writer.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "granary/feature_files.h"
#include "granary/kern_feature.h"
#include "granary/otf_exporter.h"
#include "granary/tt_layout_export.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "support/font_fixtures.h"
#include "support/knotwork_host.h"
#include "support/pfb_font.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPfbFolder[] = "/usr/share/fonts/X11/Type1/";

std::vector<std::string>* g_messages = nullptr;

int Collect(void*, int level, const char* text) {
  if (g_messages != nullptr && level >= 2) g_messages->push_back(text);
  return 0;
}

bool IsSymbolFont(const std::string& name) {
  return name.rfind("D050000L", 0) == 0 || name.rfind("StandardSymbols", 0) == 0;
}

// The advance of each glyph, by name, as FreeType reads it unscaled; empty
// when FreeType does not open the font. *glyphs: its glyph count.
std::map<std::string, long> FreeTypeAdvances(const fs::path& path, long* glyphs) {
  std::map<std::string, long> advances;
  *glyphs = -1;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return advances;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    *glyphs = face->num_glyphs;
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      char name[128] = {};
      if (FT_Get_Glyph_Name(face, FT_UInt(g), name, sizeof name) != 0) continue;
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE) != 0) continue;
      advances[name] = face->glyph->metrics.horiAdvance;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return advances;
}

// What each font's generation produced.
struct Generated {
  std::string name;
  fs::path otf;
  bool kerned = false;  // the font has kerning pairs, and so a kern feature
  bool ligature = false;
};

class OtfExportClients : public fixtures::ScratchFolderTest {};

TEST_F(OtfExportClients, EveryUrwFontGeneratedFromOurType1Program) {
  const std::vector<std::string> programs = kwtest::UrwFonts();
  if (programs.empty() || !fs::exists(kPfbFolder)) GTEST_SKIP() << "fonts-urw-base35 missing";
  for (const char* tool : {"ots-sanitize", "ttx", "hb-shape", "t1disasm"})
    if (!t1test::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
  fixtures::T1ProgramFolderScope folder;
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
  fixtures::NameTableScope scope(&names);

  const std::string include_folder = FeatureIncludeFolder();
  std::vector<Generated> generated;
  std::string pfbs;  // for one t1disasm run over all of them
  for (const std::string& program : programs) {
    const std::string name = program.substr(0, program.size() - 3);
    SCOPED_TRACE(name);
    const std::string source = std::string(kPfbFolder) + name + ".pfb";
    const std::string afm = std::string(kwtest::kUrwFolder) + name + ".afm";
    if (!fs::exists(source)) continue;

    std::unique_ptr<FONT> font = fixtures::ReadPfbWithAfmKerning(source, afm);
    ASSERT_NE(font, nullptr);

    const fs::path pfb = dir_ / (name + ".pfb");
    {
      T1ESTREAM out(pfb.c_str(), 0);
      ASSERT_EQ(out.WriteFont(*font, 0, nullptr, {}), 1);
    }
    pfbs += " '" + pfb.string() + "'";

    std::string features;
    std::vector<std::string> messages;
    g_messages = &messages;
    WriteKernFeature(font.get(), features, Collect, nullptr);
    const bool kerned = !features.empty();
    const bool ligature = font->GetGlyphByName("f") != nullptr &&
                          font->GetGlyphByName("i") != nullptr &&
                          font->GetGlyphByName("fi") != nullptr;
    if (ligature) features += "feature liga { sub f i by fi; } liga;\n";
    EXPECT_EQ(IsSymbolFont(name), features.empty());
    const fs::path fea = dir_ / (name + ".fea");
    if (!features.empty()) std::ofstream(fea) << features;

    const fs::path otf = dir_ / (name + ".otf");
    OTFEXPORTER* host = OTFExporterNew(include_folder.c_str());
    int thrown = 0;
    try {
      OTFExporterGenerate(host, 0, Collect, font.get(), pfb.c_str(), otf.c_str(),
                          features.empty() ? nullptr : fea.c_str());
    } catch (int code) {
      thrown = code;
    }
    OTFExporterFree(host);
    g_messages = nullptr;
    EXPECT_EQ(thrown, 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
    if (thrown != 0) continue;

    // Every glyph of the source at its advance.
    long glyphs = 0;
    const std::map<std::string, long> advances = FreeTypeAdvances(otf, &glyphs);
    EXPECT_EQ(glyphs, font->GlyphCount());
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* glyph = font->glyphs.data()[i];
      const auto it = advances.find(glyph->Name());
      if (it == advances.end()) {
        ADD_FAILURE() << "no glyph " << glyph->Name();
        continue;
      }
      EXPECT_EQ(it->second, glyph->Width(0)) << glyph->Name();
    }
    generated.push_back({name, otf, kerned, ligature});
  }
  ASSERT_FALSE(generated.empty());

  // Our PFB files decode.
  const t1test::ToolRun disasm = t1test::RunTool(
      "for f in" + pfbs + "; do t1disasm \"$f\" > /dev/null 2>&1 || echo \"fail $f\"; done");
  EXPECT_EQ(disasm.output, "");

  // One shell runs the sanitizer and HarfBuzz over every font.
  std::string fonts;
  for (const Generated& g : generated)
    fonts += " '" + g.otf.string() + "'";
  const t1test::ToolRun ots = t1test::RunTool(
      "for f in" + fonts +
      "; do ots-sanitize \"$f\" /dev/null > /dev/null 2>&1 || echo \"fail $f\"; done");
  EXPECT_EQ(ots.output, "");
  const t1test::ToolRun shaped = t1test::RunTool(
      "for f in" + fonts +
      "; do echo \"$f\"; hb-shape \"$f\" fi; hb-shape --no-glyph-names \"$f\" AV; done 2>&1");
  int ligatures = 0;
  for (const Generated& g : generated) {
    if (!g.ligature) continue;
    ++ligatures;
    const size_t at = shaped.output.find(g.otf.string() + "\n");
    ASSERT_NE(at, std::string::npos) << g.name;
    const std::string line = shaped.output.substr(at + g.otf.string().size() + 1, 64);
    EXPECT_EQ(line.rfind("[fi=0+", 0), 0u) << g.name << ": " << line;
  }
  // Under the sanitizers a spread of eleven fonts runs (kwtest::UrwFonts).
  EXPECT_GE(ligatures, kUnderSanitizers ? 7 : 20);
  // The kerning of A and V that the metrics files give.
  int kerned_pairs = 0;
  const std::map<std::string, int> kerning = {{"NimbusSans-Regular", -71},
                                              {"NimbusRoman-Regular", -128}};
  for (const Generated& g : generated) {
    const auto kern = kerning.find(g.name);
    if (kern == kerning.end()) continue;
    ++kerned_pairs;
    const size_t at = shaped.output.find(g.otf.string() + "\n");
    ASSERT_NE(at, std::string::npos);
    const size_t av =
        shaped.output.find("\n[", shaped.output.find('\n', at + g.otf.string().size() + 1));
    ASSERT_NE(av, std::string::npos);
    const std::string line =
        shaped.output.substr(av + 1, shaped.output.find('\n', av + 1) - av - 1);
    // [36=0+595|57=1+667]: the first glyph's advance carries the pair.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(^\[\d+=0\+(-?\d+)\|)"))) << line;
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, g.otf.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), FT_LOAD_NO_SCALE), 0);
    const long a = face->glyph->metrics.horiAdvance;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    EXPECT_EQ(std::stol(m[1]), a + kern->second) << g.name << ": " << line;
  }

  EXPECT_EQ(kerned_pairs, 2);

  // One ttx run dumps every table of every font.
  std::string command = "ttx -q -d '" + dir_.string() + "'";
  for (const Generated& g : generated)
    command += " '" + g.otf.string() + "'";
  const t1test::ToolRun ttx = t1test::RunTool(command + " 2>&1");
  EXPECT_EQ(ttx.status, 0) << ttx.output;
  for (const Generated& g : generated) {
    fs::path dump = g.otf;
    dump.replace_extension(".ttx");
    const std::string xml = t1test::ReadFileBytes(dump.string());
    // Every table of the directory, and the layout tables the feature file asked for.
    const std::string file = t1test::ReadFileBytes(g.otf.string());
    std::vector<std::string> tables;
    const size_t count = file.size() >= 12 ? size_t(uint8_t(file[4]) << 8 | uint8_t(file[5])) : 0;
    for (size_t i = 0; i < count && 12 + 16 * i + 4 <= file.size(); ++i) {
      std::string tag = file.substr(12 + 16 * i, 4);
      while (!tag.empty() && tag.back() == ' ')
        tag.pop_back();
      for (char& c : tag)
        if (c == '/') c = '_';
      tables.push_back("<" + tag + ">");
    }
    EXPECT_GE(tables.size(), 9u) << g.name;
    if (g.kerned) tables.push_back("<GPOS>");
    if (g.ligature) tables.push_back("<GSUB>");
    for (const std::string& table : tables)
      EXPECT_NE(xml.find(table), std::string::npos) << g.name << " has no " << table;
  }
}

// A font of 160 glyphs kerned each against 125 others: 20 000 pairs, more
// than the 16-bit offsets of one pair subtable reach. Generated as .otf the
// kern feature comes out in subtables of an extension lookup, and HarfBuzz
// applies the last pair of the list; the TrueType export keeps its GSUB
// (a ligature of the font's layout) and the GPOS of the kerning, which
// HarfBuzz applies there too.
TEST_F(OtfExportClients, TwentyThousandKerningPairsInBothExports) {
  for (const char* tool : {"ots-sanitize", "hb-shape"})
    if (!t1test::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
  fixtures::T1ProgramFolderScope folder;
  constexpr int kFirsts = 160, kSeconds = 125;
  auto font = std::make_unique<FONT>(0);
  fixtures::FillT1Info(*font, "SerivoxKern");
  font->ttinfo.head_units_per_em = 1000;
  font->ttinfo.head_flags = 0;
  fixtures::AddT1Glyph(*font, ".notdef", 500);
  fixtures::AddT1Glyph(*font, "space", 500, 1, 0x20);
  for (int i = 0; i < kFirsts; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "uni%04X", 0x100 + i);
    GLYPH* glyph = fixtures::AddT1Glyph(*font, name, 500, 1, uint16_t(0x100 + i));
    fixtures::AddT1Rectangle(*glyph, 50, 0, 450, 700);
  }
  // Pair (i, j) kerns glyph 2 + i against glyph 2 + j, by -1 .. -250.
  for (int i = 0; i < kFirsts; ++i)
    for (int j = 0; j < kSeconds; ++j)
      font->GetGlyph(2 + i)->SetKerningPair(2 + j, int16_t(-1 - (i * kSeconds + j) % 250), 0, 0, 0);
  ASSERT_EQ(font->CountKerningPairs(0), kFirsts * kSeconds);
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  font->ot_data = std::make_unique<OT_DATA>();
  auto* liga =
      new OT_FEATURE_INFO("liga", "feature liga {\n  sub uni0100 uni0101 by uni0102;\n} liga;\n");
  font->ot_data->featureInfos.Append(&liga, 1);
  font->export_params = std::make_unique<EXPORT_PARAMS>();
  font->export_flags |= 1;
  font->export_params->TTEExportOT = 1;
  font->export_params->OTWriteGDEF = 0;
  font->export_params->TTEExportVOLT = 0;
  font->export_params->TTEWriteKernFeature = 1;

  // The .otf the way generation makes it: the layout's features, then the
  // kerning as a kern feature.
  std::string features;
  font->ot_data->WriteFeatureText(features, "");
  WriteKernFeature(font.get(), features, Collect, nullptr);
  const fs::path pfb = dir_ / "SerivoxKern.pfb", fea = dir_ / "SerivoxKern.fea",
                 otf = dir_ / "SerivoxKern.otf", ttf = dir_ / "SerivoxKern.ttf";
  std::ofstream(fea) << features;
  {
    T1ESTREAM out(pfb.c_str(), 0);
    ASSERT_EQ(out.WriteFont(*font, 0, nullptr, {}), 1);
  }
  std::vector<std::string> messages;
  g_messages = &messages;
  OTFEXPORTER* host = OTFExporterNew(FeatureIncludeFolder().c_str());
  int thrown = 0;
  try {
    OTFExporterGenerate(host, 0, Collect, font.get(), pfb.c_str(), otf.c_str(), fea.c_str());
  } catch (int code) {
    thrown = code;
  }
  OTFExporterFree(host);
  g_messages = nullptr;
  ASSERT_EQ(thrown, 0) << (messages.empty() ? "" : messages.back());

  TTF_FILE_RAM ram(1 << 20);
  TT_WRITER writer(&ram);
  writer.layout_builder = ExportLayoutTables;
  writer.layout_message = Collect;
  ASSERT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode | TT_WRITER::kNoReorder, nullptr,
                             nullptr),
            TT_WRITER::kWritten)
      << writer.message;
  const std::vector<uint8_t> file(ram.Buffer(), ram.Buffer() + ram.Length());
  EXPECT_TRUE(sfnttest::FindTable(file, "GSUB").found);
  EXPECT_TRUE(sfnttest::FindTable(file, "GPOS").found);
  std::ofstream(ttf, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

  // The last pair of the list, (uni019F, uni017C), kerns by -250; the
  // pairs (uni017C, uni0100) and (uni0100, uni0100) by -1; uni0100 uni0101
  // is the ligature. Each font: its sanitizer verdict, then two lines.
  std::string command;
  for (const fs::path& path : {otf, ttf})
    command += "ots-sanitize '" + path.string() + "' /dev/null > /dev/null 2>&1 || echo fail; " +
               "hb-shape --no-glyph-names --no-clusters '" + path.string() +
               "' --unicodes=U+019F,U+017C,U+0100,U+0100; hb-shape --no-glyph-names "
               "--no-clusters --no-positions '" +
               path.string() + "' --unicodes=U+0100,U+0101; ";
  const std::string output = t1test::RunTool(command + "2>&1").output;
  const std::regex shaped(R"(\[\d+\+250\|\d+\+499\|\d+\+499\|\d+\+500\]\n\[\d+\]\n)");
  EXPECT_EQ(std::distance(std::sregex_iterator(output.begin(), output.end(), shaped),
                          std::sregex_iterator()),
            2)
      << output;
  EXPECT_EQ(output.find("fail"), std::string::npos) << output;
}

}  // namespace
