// The layout step of the TrueType export: which tables a font's layout data
// gives (GSUB, GPOS, GDEF, mort), when none are made, the VOLT text kept as
// the font's TSIV table, the messages that reach the main frame's output
// panel, and the default feature file each compile makes for itself.
#include "granary/tt_layout_export.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "granary/feature_files.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/frame_link.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_object.h"
#include "model/ot_substitution.h"
#include "model/otglyphinfo.h"
#include "support/font_fixtures.h"
#include "support/ot_layout_fixtures.h"
#include "support/output_panel.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& g_received = fixtures::ReceivedOutput();
constexpr auto Receive = fixtures::ReceiveOutput;
constexpr auto AllReceived = fixtures::AllReceivedOutput;

struct GlyphSpec {
  const char* name;
  uint16_t unicode;
};

// Square glyphs at 1000 units per em, no reserved glyphs, no VDMX; by
// default A, V, f, i, the ligature f_i, a and b.
std::unique_ptr<FONT> MakeFont(std::initializer_list<GlyphSpec> specs = {{".notdef", 0},
                                                                         {"A", 'A'},
                                                                         {"V", 'V'},
                                                                         {"f", 'f'},
                                                                         {"i", 'i'},
                                                                         {"f_i", 0xFB01},
                                                                         {"a", 'a'},
                                                                         {"b", 'b'}}) {
  auto font = std::make_unique<FONT>();
  font->info.upm = 1000;
  font->ttinfo.head_units_per_em = 1000;
  font->ttinfo.head_flags = 0;
  for (const GlyphSpec& spec : specs) {
    auto* g = new GLYPH(1);
    g->SetName(spec.name);
    if (spec.unicode) g->AddUnicode(spec.unicode);
    fixtures::AddSquare(*g, 50, 0, 400);
    g->SetWidth(0, 500);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

constexpr int32_t kA = 1, kV = 2, kFI = 5;

void Kern(FONT& font, int32_t left, int32_t right, int16_t value) {
  font.GetGlyph(left)->SetKerningPair(right, value, 0, 0, 0);
}

void AddFeature(FONT& font, const char* tag, const std::string& text) {
  if (!font.ot_data) font.ot_data = std::make_unique<OT_DATA>();
  auto* info = new OT_FEATURE_INFO(tag, text.c_str());
  font.ot_data->featureInfos.Append(&info, 1);
}

const char* const kLiga = "feature liga {\n  sub f i by f_i;\n} liga;\n";
const char* const kMort = "feature MORT {\n  sub a by b;\n} MORT;\n";
const char* const kKern = "feature kern {\n  pos A V -50;\n} kern;\n";

// The font's own export switches, the layout ones as given and the rest
// as the options have them.
struct SWITCHES {
  int32_t exportOT = 1;
  int32_t gdef = 1;
  int32_t volt = 0;
  int32_t kernFeature = 1;
};

void SetSwitches(FONT& font, const SWITCHES& s) {
  font.export_params = std::make_unique<EXPORT_PARAMS>();
  font.export_flags |= 1;
  font.export_params->TTEExportOT = s.exportOT;
  font.export_params->OTWriteGDEF = s.gdef;
  font.export_params->TTEExportVOLT = s.volt;
  font.export_params->TTEWriteKernFeature = s.kernFeature;
}

// The substitutions of a mort table read back, as "from>to" names.
std::vector<std::string> MortRules(const std::vector<uint8_t>& mort, FONT* font) {
  OT_DATA data;
  data.cursor.Init(mort.data(), uint32_t(mort.size()));
  try {
    data.ReadMort(font);
  } catch (const OT_EXCEPTION&) {
    return {"unreadable"};
  }
  return ottest::MortRules(data);
}

struct EXPORTED {
  int32_t result = -1;
  std::vector<uint8_t> file;
  bool Has(const char* tag) const { return sfnttest::FindTable(file, tag).found; }
  std::vector<uint8_t> Table(const char* tag) const { return sfnttest::TableBytes(file, tag); }
  // Directory entries of the tag.
  int Count(const char* tag) const {
    int n = 0;
    const uint32_t entries = sfnttest::Get16(file, 4);
    for (uint32_t i = 0; i < entries; ++i)
      if (std::string(file.begin() + long(12 + 16 * i), file.begin() + long(16 + 16 * i)) == tag)
        ++n;
    return n;
  }
};

EXPORTED Export(FONT& font, uint32_t flags = TT_WRITER::kUnicode | TT_WRITER::kNoReorder,
                TT_WRITER::MESSAGE_FUNCTION message = nullptr,
                int32_t expected = TT_WRITER::kWritten) {
  TTF_FILE_RAM ram(1 << 16);
  TT_WRITER writer(&ram);
  writer.layout_builder = ExportLayoutTables;
  writer.layout_message = message;
  EXPORTED e;
  e.result = writer.WriteFont(&font, {}, flags, nullptr, nullptr);
  EXPECT_EQ(e.result, expected) << writer.message;
  e.file.assign(ram.Buffer(), ram.Buffer() + ram.Length());
  return e;
}

int TsivRecords(const FONT& font) {
  int n = 0;
  for (const TT_CUSTOM_TABLE& t : font.truetypetables)
    if (uint32_t(t.tag) == MakeSfntTag("TSIV")) ++n;
  return n;
}

// Every test works with its default feature file in a scratch folder and a
// stand-in main frame.
class TtLayoutExport : public fixtures::OutputPanelTest {
 protected:
  // The files left in the scratch folder.
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

// ---- the message function ----

TEST_F(TtLayoutExport, CompilerMessagesReachTheOutputPanelWithTheirPrefix) {
  struct Case {
    int level;
    const char* line;
  } cases[] = {{0, "[NOTE] text\n"},  {1, "[WARNING] text\n"}, {2, "[ERROR] text\n"},
               {3, "[FATAL] text\n"}, {4, "text\n"},           {-1, "text\n"}};
  for (const Case& c : cases) {
    g_received.clear();
    EXPECT_EQ(OnCompilerMessage(nullptr, c.level, "text"), 7) << c.level;
    ASSERT_EQ(g_received.size(), 1u) << c.level;
    EXPECT_EQ(g_received[0], c.line) << c.level;
  }
  // A text far longer than a line buffer arrives whole.
  g_received.clear();
  const std::string longText(1000, 'x');
  OnCompilerMessage(nullptr, 1, longText.c_str());
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0], "[WARNING] " + longText + "\n");
  // Without a main frame nothing is sent and the answer is 0.
  SetFrameReceiver(nullptr);
  EXPECT_EQ(OnCompilerMessage(nullptr, 0, "text"), 0);
  SetFrameReceiver(Receive);
}

// ---- when nothing is made ----

TEST_F(TtLayoutExport, ConditionsThatWriteNoLayout) {
  struct Case {
    const char* name;
    bool layout;          // the font has layout data
    bool description;     // with a feature description
    int32_t exportOT;     // "Export OpenType Tables"
    uint32_t extraFlags;  // of the export
  } cases[] = {
      {"the hinting preview", true, true, 1, TT_WRITER::kPreview},
      {"no layout data", false, false, 1, 0},
      {"export of the tables off", true, true, 0, 0},
      {"layout data without a feature description", true, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_received.clear();
    auto font = MakeFont();
    Kern(*font, kA, kV, -80);
    font->GetGlyph(kFI)->otData = std::make_unique<OTGLYPHINFO>();
    font->GetGlyph(kFI)->otData->type = OTGLYPHINFO::kLigature;
    if (c.layout) font->ot_data = std::make_unique<OT_DATA>();
    if (c.description) {
      AddFeature(*font, "liga", kLiga);
      AddFeature(*font, "MORT", kMort);
    }
    SetSwitches(*font, {c.exportOT, 1, 1, 1});
    const EXPORTED e = Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder | c.extraFlags);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "mort"})
      EXPECT_FALSE(e.Has(tag)) << tag;
    EXPECT_EQ(TsivRecords(*font), 0);
    EXPECT_TRUE(g_received.empty()) << AllReceived();
    EXPECT_TRUE(FolderFiles().empty());
  }
}

// ---- GDEF ----

TEST_F(TtLayoutExport, GdefFollowsItsSwitch) {
  for (const int32_t gdef : {1, 0}) {
    SCOPED_TRACE(gdef);
    auto font = MakeFont();
    font->GetGlyph(kFI)->otData = std::make_unique<OTGLYPHINFO>();
    font->GetGlyph(kFI)->otData->type = OTGLYPHINFO::kLigature;
    AddFeature(*font, "liga", kLiga);
    SetSwitches(*font, {1, gdef, 0, 1});
    const EXPORTED e = Export(*font);
    if (gdef)
      EXPECT_EQ(e.Table("GDEF"), BuildGDEF(font.get(), kGdefGlyphClasses | kGdefLigatureCarets));
    else
      EXPECT_FALSE(e.Has("GDEF"));
  }
}

// ---- what the compile gives ----

TEST_F(TtLayoutExport, TablesByFeatureDescriptionsAndKerning) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> features;  // tag, text
    bool kerning;                                               // A V -80
    int32_t kernFeature;                                        // "Generate kern feature"
    bool gsub, gpos, mort;
  } cases[] = {
      {"MORT alone, no kerning", {{"MORT", kMort}}, false, 1, false, false, true},
      {"MORT alone, kern generation off", {{"MORT", kMort}}, true, 0, false, false, true},
      {"MORT alone with kerning to turn into a feature",
       {{"MORT", kMort}},
       true,
       1,
       false,
       true,
       true},
      {"liga and MORT", {{"liga", kLiga}, {"MORT", kMort}}, false, 1, true, false, true},
      {"liga with generated kerning", {{"liga", kLiga}}, true, 1, true, true, false},
      {"a kern description", {{"kern", kKern}}, true, 1, false, true, false},
      {"generated kerning after a description ending in a comment",
       {{"liga", "feature liga {\n  sub f i by f_i;\n} liga; # ligatures"}},
       true,
       1,
       true,
       true,
       false},
      {"descriptions ending in comments",
       {{"liga", "feature liga {\n  sub f i by f_i;\n} liga; # ligatures"},
        {"kern", "feature kern {\n  pos A V -50;\n} kern; # kerning"}},
       false,
       1,
       true,
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_received.clear();
    auto font = MakeFont();
    if (c.kerning) Kern(*font, kA, kV, -80);
    for (const auto& [tag, text] : c.features)
      AddFeature(*font, tag, text);
    SetSwitches(*font, {1, 1, 0, c.kernFeature});
    const EXPORTED e = Export(*font);
    EXPECT_EQ(e.Has("GSUB"), c.gsub);
    EXPECT_EQ(e.Has("GPOS"), c.gpos);
    EXPECT_EQ(e.Has("mort"), c.mort);
    EXPECT_EQ(AllReceived(), "");
    EXPECT_TRUE(FolderFiles().empty());
    if (c.mort) {
      // The substitution of the MORT description, a -> b.
      EXPECT_EQ(MortRules(e.Table("mort"), font.get()), std::vector<std::string>{"a>b"});
    }
  }
}

// Kerning whose only pair names a glyph the feature file cannot hold gives
// no kern feature: beside a MORT description alone nothing is compiled, and
// only the pair's warning is said.
TEST_F(TtLayoutExport, KerningWithoutARuleBesideMortCompilesNothing) {
  auto font = MakeFont({{".notdef", 0}, {"A-B", 0}, {"V", 'V'}, {"a", 'a'}, {"b", 'b'}});
  Kern(*font, 1, 2, -80);
  AddFeature(*font, "MORT", kMort);
  SetSwitches(*font, {});
  const EXPORTED e = Export(*font);
  EXPECT_TRUE(e.Has("mort"));
  EXPECT_FALSE(e.Has("GSUB"));
  EXPECT_FALSE(e.Has("GPOS"));
  const std::string received = AllReceived();
  EXPECT_NE(received.find("[WARNING] "), std::string::npos) << received;
  EXPECT_NE(received.find("A-B"), std::string::npos) << received;
  EXPECT_EQ(received.find("[ERROR]"), std::string::npos) << received;
  EXPECT_EQ(received.find("[FATAL]"), std::string::npos) << received;
}

// The font's kerning does not become a second kern feature beside the one
// its layout describes: the GPOS holds the description's pair only.
TEST_F(TtLayoutExport, KernDescriptionKeepsTheKerningOut) {
  for (const bool description : {true, false}) {
    SCOPED_TRACE(description);
    auto font = MakeFont();
    Kern(*font, kA, kV, -80);
    Kern(*font, 6, 7, -30);  // a b
    AddFeature(*font, "liga", kLiga);
    if (description) AddFeature(*font, "kern", kKern);
    SetSwitches(*font, {1, 1, 0, 1});
    const EXPORTED e = Export(*font);
    const std::vector<uint8_t> gpos = e.Table("GPOS");
    ASSERT_FALSE(gpos.empty());
    OT_DATA read;
    read.ReadTable(gpos.data(), uint32_t(gpos.size()), 1, font.get());
    read.BuildFeatureInfos(true);
    std::string text;
    read.WriteFeatureText(text, "");
    EXPECT_EQ(text.find("-80") == std::string::npos, description) << text;
    EXPECT_EQ(text.find("-50") != std::string::npos, description) << text;
    EXPECT_EQ(text.find(" a ") == std::string::npos, description) << text;
  }
}

// ---- VOLT ----

TEST_F(TtLayoutExport, VoltTextKeepsOneTsivRecord) {
  auto font = MakeFont();
  AddFeature(*font, "liga", kLiga);
  SetSwitches(*font, {1, 1, 1, 1});
  // A TSIV of an earlier program run, beside a table of another tag.
  font->truetypetables.push_back({int32_t(MakeSfntTag("TSIV")), {'o', 'l', 'd'}});
  font->truetypetables.push_back({int32_t(MakeSfntTag("TSI1")), {1, 2}});
  for (int pass = 0; pass < 2; ++pass) {
    const EXPORTED e = Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder);
    EXPECT_TRUE(e.Has("GSUB"));
    EXPECT_FALSE(e.Has("GPOS"));
    EXPECT_FALSE(e.Has("TSIV"));  // custom tables are not written without the flag
  }
  ASSERT_EQ(TsivRecords(*font), 1);
  ASSERT_EQ(font->truetypetables.size(), 2u);
  const EXPORTED e =
      Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder | TT_WRITER::kCustomTables);
  EXPECT_EQ(e.Count("TSIV"), 1);
  EXPECT_EQ(TsivRecords(*font), 1);
  const TT_CUSTOM_TABLE& tsiv = font->truetypetables.back();
  const std::string text(tsiv.data.begin(), tsiv.data.end());
  EXPECT_EQ(e.Table("TSIV"), tsiv.data);
  // Only the substitution side came back: its lookup, and the glyphs.
  EXPECT_NE(text.find("DEF_GLYPH \"f_i\" ID 5 UNICODE 64257 END_GLYPH\r"), std::string::npos)
      << text;
  EXPECT_NE(text.find("DEF_FEATURE NAME"), std::string::npos) << text;
  EXPECT_NE(text.find("DEF_LOOKUP"), std::string::npos) << text;
  EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_EQ(text.back(), '\r');

  if (std::system("/usr/bin/python3 -c 'from fontTools.voltLib.parser import Parser' "
                  ">/dev/null 2>&1") != 0)
    GTEST_SKIP() << "fontTools' voltLib is missing";
  const fs::path vtp = dir_ / "font.vtp";
  std::ofstream(vtp, std::ios::binary).write(text.data(), std::streamsize(text.size()));
  const t1test::ToolRun run = t1test::RunTool(
      "/usr/bin/python3 -c 'import sys; from fontTools.voltLib.parser import Parser; "
      "d = Parser(sys.argv[1]).parse(); print(len(d.statements))' '" +
      vtp.string() + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.output << text;
}

// A compile that gives no table writes no TSIV and leaves the old one.
TEST_F(TtLayoutExport, NoTablesNoVoltText) {
  auto font = MakeFont();
  // A feature without rules the compiler keeps.
  AddFeature(*font, "liga", "feature liga {\n  ;\n} liga;\n");
  AddFeature(*font, "MORT", kMort);
  SetSwitches(*font, {1, 1, 1, 1});
  font->truetypetables.push_back({int32_t(MakeSfntTag("TSIV")), {'o', 'l', 'd'}});
  const EXPORTED e = Export(*font);
  EXPECT_EQ(AllReceived(), "");  // the compile itself went well
  EXPECT_FALSE(e.Has("GSUB"));
  EXPECT_FALSE(e.Has("GPOS"));
  ASSERT_EQ(font->truetypetables.size(), 1u);
  EXPECT_EQ(font->truetypetables[0].data, (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// ---- messages and failures ----

TEST_F(TtLayoutExport, CompilerWarningReachesTheOutputPanel) {
  auto font = MakeFont();
  AddFeature(
      *font, "liga",
      "feature liga {\n  lookupflag IgnoreMarks, IgnoreMarks;\n  sub f i by f_i;\n} liga;\n");
  SetSwitches(*font, {1, 1, 0, 1});
  const EXPORTED e = Export(*font);
  EXPECT_TRUE(e.Has("GSUB"));
  bool found = false;
  for (const std::string& r : g_received)
    found |= r.rfind("[WARNING] ", 0) == 0 &&
             r.find("\"IgnoreMarks\" repeated in this statement; ignoring") != std::string::npos &&
             r.back() == '\n';
  EXPECT_TRUE(found) << AllReceived();
}

// Messages given to the writer's own function go there, not to the frame.
std::vector<std::pair<int, std::string>> g_own;
int OwnMessage(void*, int level, const char* text) {
  g_own.emplace_back(level, text);
  return 0;
}

// A layout step that fails fails the export: the writer writes nothing and
// says why, so that the caller keeps the old file rather than taking a font
// without its layout for a whole one.
TEST_F(TtLayoutExport, FailedLayoutStepWritesNoFontAndSaysSo) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> features;
    const char* closing;  // the last line
  } cases[] = {
      {"a syntax error",
       {{"liga", "feature liga {\n  sub f i by;\n} liga;\n"}},
       "[ERROR] OpenType layout tables were not exported\n"},
      {"a syntax error beside MORT",
       {{"liga", "feature liga {\n  sub f i by;\n} liga;\n"}, {"MORT", kMort}},
       "[ERROR] OpenType layout tables were not exported\n"},
      {"an include that is not there",
       {{"liga", "include(missing.fea);\nfeature liga {\n  sub f i by f_i;\n} liga;\n"}},
       "[ERROR] OpenType layout tables were not exported\n"},
      {"a MORT description that does not compile",
       {{"MORT", "feature MORT {\n  sub a by nothing;\n} MORT;\n"}},
       "[ERROR] The mort table was not exported\n"},
      {"a MORT description that does not compile beside a good feature",
       {{"MORT", "feature MORT {\n  sub a by nothing;\n} MORT;\n"}, {"liga", kLiga}},
       "[ERROR] The mort table was not exported\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_received.clear();
    auto font = MakeFont();
    for (const auto& [tag, text] : c.features)
      AddFeature(*font, tag, text);
    SetSwitches(*font, {1, 1, 1, 1});
    const EXPORTED e = Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder, nullptr,
                              TT_WRITER::kLayoutFailed);
    EXPECT_TRUE(e.file.empty()) << e.file.size() << " bytes written";
    EXPECT_EQ(TsivRecords(*font), 0);
    ASSERT_GE(g_received.size(), 2u) << AllReceived();
    EXPECT_EQ(g_received.back(), c.closing) << AllReceived();
    // What the compiler said stands before.
    EXPECT_TRUE(g_received.front().rfind("[ERROR] ", 0) == 0 ||
                g_received.front().rfind("[FATAL] ", 0) == 0)
        << AllReceived();
    EXPECT_TRUE(FolderFiles().empty());
  }

  // The writer's own message function takes all of it.
  g_received.clear();
  g_own.clear();
  auto font = MakeFont();
  AddFeature(*font, "liga", "feature liga {\n  sub f i by;\n} liga;\n");
  Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder, OwnMessage, TT_WRITER::kLayoutFailed);
  EXPECT_TRUE(g_received.empty()) << AllReceived();
  ASSERT_FALSE(g_own.empty());
  EXPECT_EQ(g_own.back(),
            std::make_pair(2, std::string("OpenType layout tables were not exported")));
}

// The file under the name the export would pick first stays as it was, and
// the export compiles from a file of its own.
TEST_F(TtLayoutExport, ExistingDefaultFeatureFileIsLeftUntouched) {
  const fs::path existing = g_DefaultFeaturePath;
  const std::string mine = "# someone else's feature text\n";
  std::ofstream(existing, std::ios::binary) << mine;
  const auto stamp = fs::last_write_time(existing);

  auto font = MakeFont();
  AddFeature(*font, "liga", kLiga);
  SetSwitches(*font, {1, 1, 0, 1});
  const EXPORTED e = Export(*font);
  EXPECT_TRUE(e.Has("GSUB"));
  EXPECT_EQ(AllReceived(), "");

  std::ifstream in(existing, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), mine);
  EXPECT_EQ(fs::last_write_time(existing), stamp);
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"serivox.fea"});
}

// No default feature file can be made: said with the reason, no font.
TEST_F(TtLayoutExport, DefaultFeatureFileThatCannotBeMade) {
  // A regular file where both folders should be stops even a privileged user.
  const fs::path blocker = dir_ / "blocker";
  std::ofstream(blocker) << "x";
  g_DefaultFeaturePath = (blocker / "serivox.fea").string();
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  const std::string savedCacheText = savedCache ? savedCache : "";
  setenv("XDG_CACHE_HOME", (blocker / "cache").c_str(), 1);
  const char* savedHome = std::getenv("HOME");
  const std::string savedHomeText = savedHome ? savedHome : "";
  setenv("HOME", (blocker / "home").c_str(), 1);

  auto font = MakeFont();
  AddFeature(*font, "liga", kLiga);
  SetSwitches(*font, {1, 1, 0, 1});
  const EXPORTED e =
      Export(*font, TT_WRITER::kUnicode | TT_WRITER::kNoReorder, nullptr, TT_WRITER::kLayoutFailed);

  if (savedCache)
    setenv("XDG_CACHE_HOME", savedCacheText.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
  if (savedHome)
    setenv("HOME", savedHomeText.c_str(), 1);
  else
    unsetenv("HOME");

  EXPECT_FALSE(e.Has("GSUB"));
  ASSERT_EQ(g_received.size(), 2u) << AllReceived();
  EXPECT_EQ(g_received[0].rfind("[ERROR] The default feature file could not be made: ", 0), 0u)
      << g_received[0];
  // The reason follows.
  EXPECT_GT(g_received[0].size(),
            std::string("[ERROR] The default feature file could not be made: \n").size());
  EXPECT_EQ(g_received[1], "[ERROR] OpenType layout tables were not exported\n");
}

// The step on its own: tables go into their registry slots as built raw
// tables that the model writes.
TEST_F(TtLayoutExport, RawTablesTakeTheirSlots) {
  auto font = MakeFont();
  Kern(*font, kA, kV, -80);
  font->GetGlyph(kFI)->otData = std::make_unique<OTGLYPHINFO>();
  font->GetGlyph(kFI)->otData->type = OTGLYPHINFO::kLigature;
  AddFeature(*font, "liga", kLiga);
  AddFeature(*font, "MORT", kMort);
  EXPORT_PARAMS params;
  params.TTEExportOT = 1;
  params.OTWriteGDEF = 1;
  params.TTEExportVOLT = 0;
  params.TTEWriteKernFeature = 1;
  TTF ttf;
  ttf.SetDefaults();
  EXPECT_TRUE(ExportLayoutTables(font.get(), &ttf, params, nullptr));
  for (const int index : {kTableGDEF, kTableGPOS, kTableGSUB, kTableMort}) {
    SCOPED_TRACE(index);
    TTF_TABLE* table = ttf.GetTable(index);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tag, GetTagInfo(index)->tag);
    EXPECT_EQ(table->state, TTObject::kBuilt);
    EXPECT_GT(table->length, 0u);
    EXPECT_EQ(table->length, table->RawSize());
  }
  // A second run replaces them, one table per slot.
  const int32_t children = ttf.ChildCount();
  EXPECT_TRUE(ExportLayoutTables(font.get(), &ttf, params, nullptr));
  EXPECT_EQ(ttf.ChildCount(), children);
}

}  // namespace

TEST_F(TtLayoutExport, AFontWhoseLayoutIsWrittenKeepsItsGlyphOrder) {
  // The unencoded ligature comes before the letters it joins: the writer's
  // own order would move it behind them.
  auto font = MakeFont({{".notdef", 0}, {"f_i", 0}, {"f", 'f'}, {"i", 'i'}});
  SetSwitches(*font, {});
  const std::vector<int32_t> fontOrder = {0, 1, 2, 3};
  {
    // Without layout the writer puts the encoded glyphs first.
    TTF_FILE_RAM ram(1 << 16);
    TT_WRITER writer(&ram);
    writer.layout_builder = ExportLayoutTables;
    ASSERT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode, nullptr, nullptr),
              TT_WRITER::kWritten);
    EXPECT_NE(writer.order, fontOrder);
  }
  AddFeature(*font, "liga", kLiga);
  {
    // The lookups name the font's glyph indexes, so its order stands.
    TTF_FILE_RAM ram(1 << 16);
    TT_WRITER writer(&ram);
    writer.layout_builder = ExportLayoutTables;
    ASSERT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode, nullptr, nullptr),
              TT_WRITER::kWritten);
    EXPECT_EQ(writer.order, fontOrder);
    const std::vector<uint8_t> file(ram.Buffer(), ram.Buffer() + ram.Length());
    EXPECT_TRUE(sfnttest::FindTable(file, "GSUB").found);
  }
  {
    // A glyph list that moves glyphs leaves the layout out, and says so.
    const int32_t list[] = {4, 0, 2, 3, 1};
    TTF_FILE_RAM ram(1 << 16);
    TT_WRITER writer(&ram);
    writer.layout_builder = ExportLayoutTables;
    ASSERT_EQ(writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode | TT_WRITER::kExplicitList,
                               nullptr, list),
              TT_WRITER::kWritten);
    const std::vector<uint8_t> file(ram.Buffer(), ram.Buffer() + ram.Length());
    EXPECT_FALSE(sfnttest::FindTable(file, "GSUB").found);
    ASSERT_EQ(writer.warnings.size(), 1u);
    EXPECT_NE(writer.warnings[0].find("layout tables were not exported"), std::string::npos);
  }
}
