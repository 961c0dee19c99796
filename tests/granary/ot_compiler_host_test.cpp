// The layout-only compiler host: feature files read from disk (the main file,
// includes through the feature folder and the include folder), the glyph list
// made from a FONT, the GSUB and GPOS bytes handed back, and the fatal path.
#include "granary/ot_compiler_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "granary/otc_context.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/scratch_folder.h"

namespace {

struct GlyphSpec {
  const char* name;  // null: a glyph without a name
  std::initializer_list<uint16_t> unicodes;
};

std::unique_ptr<FONT> MakeFont(std::initializer_list<GlyphSpec> specs, const char* font_name) {
  auto font = std::make_unique<FONT>(1);
  for (const GlyphSpec& spec : specs) {
    auto* g = new GLYPH(1);
    if (spec.name != nullptr) g->SetName(spec.name);
    for (uint16_t value : spec.unicodes)
      g->AddUnicode(value);
    g->SetWidth(0, 500);
    font->glyphs.Append(&g, 1);
  }
  if (font_name != nullptr) font->info.font_name = OWNED_STRING(font_name);
  font->InvalidateNameIndex();
  return font;
}

std::unique_ptr<FONT> LatinFont(const char* font_name = "HostTest-Regular") {
  return MakeFont({{".notdef", {}},
                   {"A", {0x41}},
                   {"V", {0x56}},
                   {"f", {0x66}},
                   {"i", {0x69}},
                   {"f_i", {0xFB01}}},
                  font_name);
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Messages a host sends to its caller.
std::vector<std::string> g_messages;
int Collect(void*, int level, const char* text) {
  g_messages.push_back(std::to_string(level) + ": " + text);
  return 0;
}
bool Said(const std::string& part) {
  for (const std::string& m : g_messages)
    if (m.find(part) != std::string::npos) return true;
  return false;
}

class OTCompilerHostTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    g_messages.clear();
    include_ = (dir_ / "include").string() + "/";
    std::filesystem::create_directories(include_);
  }
  void TearDown() override {
    OTCompilerFree(host_);
    ScratchFolderTest::TearDown();
  }

  std::string Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Compiles `path` for `font` with a new host; the thrown code or 0.
  int Compile(FONT* font, const std::string& path, OTC_MESSAGE_FUNCTION message = Collect,
              int* returned = nullptr) {
    OTCompilerFree(host_);
    host_ = OTCompilerNew(include_.c_str(), message, nullptr);
    EXPECT_NE(host_, nullptr);
    try {
      const int r = OTCompilerCompile(host_, nullptr, font, path.c_str(), &result_);
      if (returned != nullptr) *returned = r;
    } catch (int code) {
      return code;
    }
    return 0;
  }

  std::string include_;
  OTCOMPILER* host_ = nullptr;
  OTC_COMPILE_RESULT result_;
};

TEST_F(OTCompilerHostTest, TablesComeBackWithTheirHeaderAtOffsetZero) {
  struct Case {
    const char* meaning;
    const char* text;
    bool gsub, gpos;
  } cases[] = {
      {"GPOS only", "feature kern { pos A V -80; } kern;\n", false, true},
      {"GSUB only", "feature liga { sub f i by f_i; } liga;\n", true, false},
      {"both", "feature liga { sub f i by f_i; } liga;\nfeature kern { pos A V -80; } kern;\n",
       true, true},
      {"neither", "languagesystem DFLT dflt;\n", false, false},
  };
  auto font = LatinFont();
  std::vector<OTC_COMPILE_RESULT> results;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    result_.gsub = {1};
    result_.gpos = {1};
    int returned = -1;
    ASSERT_EQ(Compile(font.get(), Write("main.fea", c.text), Collect, &returned), 0);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(!result_.gsub.empty(), c.gsub);
    EXPECT_EQ(!result_.gpos.empty(), c.gpos);
    for (const std::vector<uint8_t>* table : {&result_.gsub, &result_.gpos}) {
      if (table->empty()) continue;
      ASSERT_GE(table->size(), 10u);
      EXPECT_EQ(U32(*table, 0), 0x00010000u);  // version 1.0
      // The three list offsets point inside the table, past the header.
      for (size_t at = 4; at < 10; at += 2) {
        const size_t offset = size_t((*table)[at]) << 8 | (*table)[at + 1];
        EXPECT_GE(offset, 10u);
        EXPECT_LT(offset, table->size());
      }
    }
    results.push_back(result_);
  }
  // Each table comes back alone: the GPOS copy holds none of the GSUB bytes
  // written before it, nor the GSUB copy anything of GPOS.
  EXPECT_EQ(results[2].gpos, results[0].gpos);
  EXPECT_EQ(results[2].gsub, results[1].gsub);
}

TEST_F(OTCompilerHostTest, ANullResultGivesZeroAndANullHostIsFreed) {
  host_ = OTCompilerNew(include_.c_str(), nullptr, nullptr);
  ASSERT_NE(host_, nullptr);
  auto font = LatinFont();
  EXPECT_EQ(OTCompilerCompile(host_, nullptr, font.get(), "x.fea", nullptr), 0);
  OTCompilerFree(nullptr);
}

TEST_F(OTCompilerHostTest, DefaultPrinterWritesLevelPrefixesOnStandardOutput) {
  // Two glyphs of one value: the host's own warning, with the font name of
  // a font that has none.
  auto font = MakeFont({{"A", {0x41}}, {"A.alt", {0x41}}, {"V", {0x56}}}, nullptr);
  const std::string path = Write("main.fea", "feature kern { pos A V -80; } kern;\n");
  testing::internal::CaptureStdout();
  const int code = Compile(font.get(), path, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("[WARNING] <Untitled> "), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
  EXPECT_FALSE(result_.gpos.empty());
}

TEST_F(OTCompilerHostTest, RepeatedUnicodeValuesAndNamelessGlyphsKeepTheLayout) {
  // "A" has U+0041 first and U+0061 second: only its first value enters, so
  // "a" keeps U+0061 and only "A.alt" loses its value, with a warning naming
  // both glyphs and the value.
  auto font = MakeFont({{".notdef", {}},
                        {"A", {0x41, 0x61}},
                        {"a", {0x61}},
                        {"A.alt", {0x41}},
                        {nullptr, {0x42}},
                        {"V", {0x56}}},
                       "Repeats");
  font->glyphs.Append(std::vector<GLYPH*>{nullptr}.data(), 1);  // an empty slot
  const std::string path = Write("main.fea",
                                 "feature kern { pos A V -80; pos a V -20; } kern;\n"
                                 "feature salt { sub A by A.alt; } salt;\n");
  ASSERT_EQ(Compile(font.get(), path), 0) << (g_messages.empty() ? "" : g_messages.back());
  EXPECT_FALSE(result_.gpos.empty());
  EXPECT_FALSE(result_.gsub.empty());
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].rfind("1: <Repeats> ", 0), 0u) << g_messages[0];
  EXPECT_NE(g_messages[0].find("<A>"), std::string::npos);
  EXPECT_NE(g_messages[0].find("<A.alt>"), std::string::npos);
  EXPECT_NE(g_messages[0].find("0041"), std::string::npos);
}

TEST_F(OTCompilerHostTest, IncludesAreSearchedInTheFeatureFolderThenTheIncludeFolder) {
  auto font = LatinFont();
  // outer.fea lives in the include folder only, and includes inner.fea
  // (also there) before its own rule: after the nested include the reader
  // reopens outer.fea by the path the host found it under.
  Write("include/outer.fea", "include(inner.fea);\nfeature kern { pos A V -80; } kern;\n");
  Write("include/inner.fea", "feature liga { sub f i by f_i; } liga;\n");
  // local.fea exists in both folders: the feature folder's copy wins.
  Write("src/local.fea", "feature salt { sub A by V; } salt;\n");
  Write("include/local.fea", "this is not a feature file\n");
  const std::string absolute = Write("elsewhere/abs.fea", "feature ss01 { sub V by A; } ss01;\n");
  Write("src/main.fea", "include(outer.fea);\ninclude(local.fea);\ninclude(" + absolute +
                            ");\nfeature ss02 { sub i by f; } ss02;\n");
  // Relative folders, so that the path found for outer.fea ("include/
  // outer.fea") is not found again by joining it behind either folder.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  include_ = "include/";
  const int code = Compile(font.get(), "src/main.fea");
  std::filesystem::current_path(saved);
  ASSERT_EQ(code, 0) << (g_messages.empty() ? "" : g_messages.back());
  EXPECT_FALSE(result_.gpos.empty());
  ASSERT_FALSE(result_.gsub.empty());
  // Four features made it into GSUB: liga, salt, ss01 and ss02.
  const size_t features = size_t(result_.gsub[6]) << 8 | result_.gsub[7];
  EXPECT_EQ(size_t(result_.gsub[features]) << 8 | result_.gsub[features + 1], 4u);
}

TEST_F(OTCompilerHostTest, ABackslashPathSearchesTheCurrentFolderThenTheIncludeFolder) {
  auto font = LatinFont();
  Write("here.fea", "feature liga { sub f i by f_i; } liga;\n");
  Write("sub/here.fea", "not a feature file\n");  // '\\' separates no folder
  Write("include/there.fea", "feature kern { pos A V -80; } kern;\n");
  Write("sub\\main.fea", "include(here.fea);\ninclude(there.fea);\n");
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const int code = Compile(font.get(), "sub\\main.fea");
  std::filesystem::current_path(saved);
  ASSERT_EQ(code, 0) << (g_messages.empty() ? "" : g_messages.back());
  EXPECT_FALSE(result_.gsub.empty());
  EXPECT_FALSE(result_.gpos.empty());
}

TEST_F(OTCompilerHostTest, AMissingIncludeNamesItAndTheIncludingFile) {
  auto font = LatinFont();
  const std::string path = Write("main.fea", "\ninclude(nowhere.fea);\n");
  EXPECT_EQ(Compile(font.get(), path), 1);
  EXPECT_TRUE(Said("nowhere.fea")) << (g_messages.empty() ? "" : g_messages.back());
  EXPECT_EQ(g_OTCLastFatalFile, path);
  EXPECT_EQ(g_OTCLastFatalLine, 2);
}

TEST_F(OTCompilerHostTest, AFatalErrorKeepsTheLastFileAndLine) {
  auto font = LatinFont();
  const std::string included = Write("bad.fea", "feature kern {\n  pos A V -80;\n  pos A ;\n");
  const std::string path = Write("main.fea", "include(bad.fea);\n");
  EXPECT_EQ(Compile(font.get(), path), 1);
  EXPECT_EQ(g_OTCLastFatalFile, included);
  EXPECT_EQ(g_OTCLastFatalLine, 3);
  EXPECT_TRUE(result_.gsub.empty());
  EXPECT_TRUE(result_.gpos.empty());
  // The host stays usable for freeing (TearDown), and for another compile.
  const std::string good = Write("good.fea", "feature kern { pos A V -80; } kern;\n");
  ASSERT_EQ(OTCompilerCompile(host_, nullptr, font.get(), good.c_str(), &result_), 1);
  EXPECT_FALSE(result_.gpos.empty());
}

// A fatal error before any file of the compile was read (too many glyphs)
// is not placed at an earlier compile's file and line.
TEST_F(OTCompilerHostTest, AFatalErrorBeforeReadingPointsAtTheMainFile) {
  auto font = LatinFont();
  Write("bad.fea", "feature kern {\n  pos A V -80;\n  pos A ;\n");
  EXPECT_EQ(Compile(font.get(), (dir_ / "bad.fea").string()), 1);
  ASSERT_EQ(g_OTCLastFatalLine, 3);
  // Appended in one call: one by one the table grows a few slots at a time,
  // copying itself at every step.
  std::vector<GLYPH*> more(65536);
  for (size_t i = 0; i < more.size(); ++i) {
    more[i] = new GLYPH(1);
    more[i]->SetName(("g" + std::to_string(i)).c_str());
  }
  font->glyphs.Append(more.data(), int32_t(more.size()));
  font->InvalidateNameIndex();
  const std::string path = Write("main.fea", "feature kern { pos A V -80; } kern;\n");
  EXPECT_EQ(Compile(font.get(), path), 1);
  EXPECT_TRUE(Said("too many glyphs"));
  EXPECT_EQ(g_OTCLastFatalLine, 0);
  EXPECT_EQ(g_OTCLastFatalFile, path);
}

// The host builds no character map, so fonts it could not map compile all
// the same: one without Unicode values says nothing, and one whose 9 000
// values run against its glyph order (a format 4 subtable past 64K) keeps
// its layout.
TEST_F(OTCompilerHostTest, NoCharacterMapIsBuilt) {
  const std::string path = Write("liga.fea", "feature liga { sub f i by f_i; } liga;\n");
  auto bare = MakeFont({{".notdef", {}}, {"f", {}}, {"i", {}}, {"f_i", {}}}, "Bare");
  EXPECT_EQ(Compile(bare.get(), path), 0);
  EXPECT_FALSE(result_.gsub.empty());
  EXPECT_TRUE(g_messages.empty()) << g_messages.front();

  auto large = LatinFont();
  std::vector<GLYPH*> more(9000);
  for (int i = 0; i < 9000; ++i) {
    more[size_t(i)] = new GLYPH(1);
    more[size_t(i)]->SetName(("g" + std::to_string(i)).c_str());
    more[size_t(i)]->AddUnicode(uint16_t(0x4E00 + 2 * (8999 - i)));
  }
  large->glyphs.Append(more.data(), int32_t(more.size()));
  large->InvalidateNameIndex();
  EXPECT_EQ(Compile(large.get(), path), 0);
  EXPECT_FALSE(result_.gsub.empty());
}

// A syntax error reaches the caller with its token, file and line, not only
// the standard error stream.
TEST_F(OTCompilerHostTest, ASyntaxErrorReachesTheMessageFunction) {
  auto font = LatinFont();
  const std::string path = Write("syntax.fea", "feature liga {\n sub f i by f_i;\n pos ;\n");
  EXPECT_EQ(Compile(font.get(), path), 1);
  ASSERT_GE(g_messages.size(), 2u);
  const std::string& said = g_messages[g_messages.size() - 2];
  EXPECT_EQ(said.rfind("2: <HostTest-Regular> syntax error at \";\"", 0), 0u) << said;
  EXPECT_NE(said.find(" [" + path + " 3]"), std::string::npos) << said;
  EXPECT_EQ(g_messages.back(), "3: <HostTest-Regular> aborting because of errors");
}

TEST_F(OTCompilerHostTest, AMissingMainFileIsFatalAndNamesTheFile) {
  auto font = LatinFont();
  const std::string path = (dir_ / "absent.fea").string();
  EXPECT_EQ(Compile(font.get(), path), 1);
  ASSERT_FALSE(g_messages.empty());
  EXPECT_EQ(g_messages.back().rfind("3: <HostTest-Regular> ", 0), 0u) << g_messages.back();
  EXPECT_NE(g_messages.back().find(path), std::string::npos);
  EXPECT_EQ(g_OTCLastFatalFile, path);
}

// A resolver that, while the main file is open, asks the host to open
// another: the one-file-at-a-time rule ends the compile.
OTCOMPILER* g_resolving_host = nullptr;
uint16_t OpenWhileOpen(void*, const char*) {
  OTC_CONTEXT* context = OTCompilerContext(g_resolving_host);
  context->cb.open_feature(context->cb.user, nullptr, 0);
  return 0xFFFF;
}

TEST_F(OTCompilerHostTest, OpeningASecondFileWhileOneIsOpenIsAHostError) {
  auto font = LatinFont();
  const std::string path = Write("main.fea", "feature kern { pos A unknown -80; } kern;\n");
  host_ = OTCompilerNew(include_.c_str(), Collect, OpenWhileOpen);
  ASSERT_NE(host_, nullptr);
  g_resolving_host = host_;
  EXPECT_THROW(OTCompilerCompile(host_, nullptr, font.get(), path.c_str(), &result_), int);
  ASSERT_FALSE(g_messages.empty());
  EXPECT_EQ(g_messages.back(), "3: <HostTest-Regular> previous feature file not closed");
}

}  // namespace
