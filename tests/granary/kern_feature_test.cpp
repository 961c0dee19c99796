// The font's kerning as kern feature text, and that text compiled by the
// layout host.
#include "granary/kern_feature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "granary/ot_compiler_host.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/scratch_folder.h"

namespace {

// A font of glyphs with the given names on `masters` masters.
std::unique_ptr<FONT> FontOf(std::vector<const char*> names, int masters = 1) {
  // Glyph indices follow the order of the names, so the left and right numbers given to Kern are
  // positions in that list.
  auto font = std::make_unique<FONT>(masters);
  for (const char* name : names) {
    auto* g = new GLYPH(masters);
    g->SetName(name);
    font->glyphs.Append(&g, 1);
  }
  font->InvalidateNameIndex();
  return font;
}

// Sets one pair, with per_master[m] as its value in master m: {0, -30} gives 0 in the first master
// and -30 in the second.
void Kern(FONT& font, int32_t left, int32_t right, std::vector<int16_t> per_master) {
  GLYPH* g = font.glyphs.data()[left];
  for (size_t m = 0; m < per_master.size(); ++m)
    g->SetKerningPair(right, per_master[m], int32_t(m), 0, 0);
}

std::vector<std::string> g_warnings;
// Checks that the user pointer comes back unchanged, then stores the message behind its level, as
// in "1: text", so that a test can check both in one string.
int Collect(void* user, int level, const char* text) {
  EXPECT_EQ(user, &g_warnings);
  g_warnings.push_back(std::to_string(level) + ": " + text);
  return 0;
}

std::vector<std::string> g_compiler;
int CollectCompiler(void*, int level, const char* text) {
  g_compiler.push_back(std::to_string(level) + ": " + text);
  return 0;
}

TEST(WriteKernFeatureTest, OnePairGivesExactlyThreeLines) {
  auto font = FontOf({"A", "V"});
  Kern(*font, 0, 1, {-80});
  // Text already in the string shows that the feature is appended and does not replace it.
  std::string out = "# before\n";
  WriteKernFeature(font.get(), out);
  EXPECT_EQ(out, "# before\nfeature kern {\n   pos A V -80;\n   } kern;\n");
}

// Text before that ends inside a comment must not swallow the first line.
TEST(WriteKernFeatureTest, TextBeforeWithoutALineEndIsEnded) {
  auto font = FontOf({"A", "V"});
  Kern(*font, 0, 1, {-80});
  const std::pair<const char*, const char*> cases[] = {
      {"} liga; # ligatures", "} liga; # ligatures\nfeature kern {\n"},
      {"} liga;\r", "} liga;\rfeature kern {\n"},
  };
  // The first text ends inside a comment, so a line feed has to be added before "feature". The
  // second ends in a carriage return, which already counts as a line end, so nothing is added.
  for (const auto& [before, start] : cases) {
    std::string out = before;
    WriteKernFeature(font.get(), out);
    EXPECT_EQ(out.substr(0, std::strlen(start)), start);
  }
}

TEST(WriteKernFeatureTest, FontsWithoutKerningWriteNothing) {
  auto none = FontOf({"A", "V"});
  auto zeros = FontOf({"A", "V", "W"});
  // These pairs exist but are all zero. The whole block is then left out, not written with no
  // rules in it.
  Kern(*zeros, 0, 1, {0});
  Kern(*zeros, 2, 0, {0});
  // Non-zero only in the second master: master 0 has no kerning.
  auto second_only = FontOf({"A", "V"}, 2);
  Kern(*second_only, 0, 1, {0, -30});
  // The cast gives the list one element type; a bare nullptr beside FONT pointers would not let it
  // be deduced. The null font must write nothing, like the others.
  for (FONT* font : {static_cast<FONT*>(nullptr), none.get(), zeros.get(), second_only.get()}) {
    std::string out;
    WriteKernFeature(font, out);
    EXPECT_EQ(out, "");
  }
}

TEST(WriteKernFeatureTest, PairsInGlyphOrderZeroValuesLeftOut) {
  auto font = FontOf({"A", "T", "V", "o"});
  // The pair of glyph 2 is set first but must come out last, since the output follows glyph order
  // and not the order of the calls.
  Kern(*font, 2, 0, {-70});
  Kern(*font, 0, 2, {-80});
  Kern(*font, 0, 1, {0});
  Kern(*font, 1, 3, {-120});
  std::string out;
  WriteKernFeature(font.get(), out);
  EXPECT_EQ(out,
            "feature kern {\n   pos A V -80;\n   pos T o -120;\n   pos V A -70;\n   } kern;\n");
}

TEST(WriteKernFeatureTest, SeveralMastersAreBlendedAtTheFontsWeights) {
  auto font = FontOf({"A", "V"}, 2);
  Kern(*font, 0, 1, {-80, -40});
  font->info.weight_vector.count = 2;
  // The blend is -80 * 0.25 + -40 * 0.75 = -20 - 30 = -50.
  font->info.weight_vector.x[0] = 0.25;
  font->info.weight_vector.x[1] = 0.75;
  std::string out;
  WriteKernFeature(font.get(), out);
  EXPECT_EQ(out, "feature kern {\n   pos A V -50;\n   } kern;\n");
}

TEST(WriteKernFeatureTest, NamesTheScannerCannotReadAreLeftOutWithAWarning) {
  // "a-b" and "1st" make their pairs drop out, whether they stand on the left or the right. "by"
  // and "NULL" are words of the feature language, so they are kept but written with a backslash.
  auto font = FontOf({"A", "V", "a-b", "1st", "by", "NULL"});
  Kern(*font, 0, 1, {-80});
  Kern(*font, 2, 1, {-10});
  Kern(*font, 0, 3, {-20});
  Kern(*font, 4, 5, {-30});
  std::string out;
  WriteKernFeature(font.get(), out, Collect, &g_warnings);
  EXPECT_EQ(out, "feature kern {\n   pos A V -80;\n   pos \\by \\NULL -30;\n   } kern;\n");
  // Four pairs went in and two came out, with one warning for each pair dropped.
  ASSERT_EQ(g_warnings.size(), 2u);
  EXPECT_EQ(g_warnings[0].rfind("1: ", 0), 0u);
  // In glyph order: A's pair with "1st", then the pair of "a-b".
  EXPECT_NE(g_warnings[0].find("<1st>"), std::string::npos) << g_warnings[0];
  EXPECT_NE(g_warnings[1].find("<a-b>"), std::string::npos) << g_warnings[1];
}

class KernFeatureCompileTest : public fixtures::ScratchFolderTest {};

TEST_F(KernFeatureCompileTest, GlyphsNamedLikeKeywordsCompile) {
  // The kerned names start at index 1, after .notdef. "by", "pos" and "table" are all keywords,
  // and they appear on both sides of the pairs.
  auto font = FontOf({".notdef", "by", "pos", "table", "A"});
  Kern(*font, 1, 2, {-60});
  Kern(*font, 3, 4, {25});
  std::string text;
  WriteKernFeature(font.get(), text);
  const std::filesystem::path path = dir_ / "kern.fea";
  // The stream is a temporary, so the file is closed before the compiler opens it by path.
  std::ofstream(path, std::ios::binary) << text;

  OTCOMPILER* host = OTCompilerNew("", CollectCompiler, nullptr);
  ASSERT_NE(host, nullptr);
  OTC_COMPILE_RESULT result;
  // Drops messages from creating the host, so that the failure text below can only quote the
  // compile itself.
  g_compiler.clear();
  int code = 0;
  // Catching a thrown int lets the test go on to OTCompilerFree.
  try {
    code = OTCompilerCompile(host, nullptr, font.get(), path.string().c_str(), &result);
  } catch (int thrown) {
    code = -thrown;
  }
  // Freed before the checks, because a failed ASSERT returns from the test at once.
  OTCompilerFree(host);
  ASSERT_EQ(code, 1) << text << (g_compiler.empty() ? "" : g_compiler.back());
  // Kerning only moves glyphs and substitutes none, so there should be no GSUB table.
  EXPECT_TRUE(result.gsub.empty());
  // A version 1.0 GPOS header takes 10 bytes: two version numbers and three offsets of 2 bytes
  // each.
  ASSERT_GE(result.gpos.size(), 10u);
  // The major version is stored high byte first, so 1 reads as 0 and then 1.
  EXPECT_EQ(result.gpos[0], 0);
  EXPECT_EQ(result.gpos[1], 1);
}

}  // namespace
