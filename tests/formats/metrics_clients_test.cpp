// Our metrics files judged by FreeType: a PFM written from one of Debian's URW
// AFM files and attached to the matching font program must give the AFM's
// kerning pairs for every encoded glyph pair, and nothing else; and it must
// read back in our own reader with the AFM's widths and pairs.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/font_metrics.h"
#include "support/scratch_folder.h"
#include "support/t1_fixtures.h"

namespace {

const std::filesystem::path kUrwFolder = "/usr/share/fonts/type1/urw-base35";
// The same fonts as PFB files, where the package links them for X.
const std::filesystem::path kUrwPfbFolder = "/usr/share/fonts/X11/Type1";

// What the AFM text says, read here without our reader: the encoded glyphs
// with their codes and widths, and the kerning pairs by name (a later line
// for the same pair replaces an earlier one).
struct AfmFacts {
  std::map<std::string, std::pair<int, int>> encoded;  // name: code, width
  std::map<std::pair<std::string, std::string>, int> pairs;
};

AfmFacts ReadFacts(const std::filesystem::path& afm) {
  AfmFacts facts;
  std::ifstream in(afm);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "C") {
      int code = -1;
      int width = 0;
      std::string name;
      words >> code;
      for (std::string w; words >> w;) {
        if (w == "WX") words >> width;
        if (w == "N") words >> name;
      }
      if (code >= 0 && code <= 255 && !name.empty()) facts.encoded[name] = {code, width};
    } else if (key == "KPX") {
      std::string left;
      std::string right;
      int value = 0;
      words >> left >> right >> value;
      facts.pairs[{left, right}] = value;
    }
  }
  return facts;
}

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { ok_ = FT_Init_FreeType(&library_) == 0; }
  ~FreeTypeLibrary() {
    if (ok_) FT_Done_FreeType(library_);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  bool ok() const { return ok_; }
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
  bool ok_ = false;
};

using PfmClientsTest = fixtures::ScratchFolderTest;

// Checks one URW font; the failures name it.
void CheckFont(FT_Library library, const std::filesystem::path& afm,
               const std::filesystem::path& scratch) {
  const std::string font = afm.stem().string();
  SCOPED_TRACE(font);
  // The PFB is the program a PFM goes with; the plain program where it is missing.
  std::filesystem::path program = kUrwPfbFolder / (font + ".pfb");
  if (!std::filesystem::exists(program)) program = kUrwFolder / (font + ".t1");
  ASSERT_TRUE(std::filesystem::exists(program));
  const AfmFacts facts = ReadFacts(afm);

  FONTMETRICS m;
  ASSERT_EQ(m.ReadAFM(afm.string().c_str()), 0);
  const std::string pfm = (scratch / (font + ".pfm")).string();
  ASSERT_EQ(m.WritePFM(pfm.c_str(), 0), 0);

  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, program.string().c_str(), 0, &face), 0);
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owner(face, FT_Done_Face);
  ASSERT_EQ(FT_Attach_File(face, pfm.c_str()), 0);

  // Every pair of encoded glyphs, kerned or not.
  int kerned = 0;
  int expectedKerned = 0;
  for (const auto& [left, l] : facts.encoded) {
    const FT_UInt leftIndex = FT_Get_Name_Index(face, left.c_str());
    ASSERT_NE(leftIndex, 0u) << left;
    for (const auto& [right, r] : facts.encoded) {
      const auto it = facts.pairs.find({left, right});
      const int expected = it == facts.pairs.end() ? 0 : it->second;
      FT_Vector kerning = {0, 0};
      ASSERT_EQ(FT_Get_Kerning(face, leftIndex, FT_Get_Name_Index(face, right.c_str()),
                               FT_KERNING_UNSCALED, &kerning),
                0);
      EXPECT_EQ(kerning.x, expected) << left << " " << right;
      kerned += kerning.x != 0;
      expectedKerned += expected != 0;
    }
  }
  EXPECT_EQ(kerned, expectedKerned);

  // Our reader, naming the characters through the same encoding.
  FONTMETRICS back;
  back.encoding.Assign(&m.encoding);
  ASSERT_EQ(back.ReadPFM(pfm.c_str()), 0);
  int readPairs = 0;
  for (const METRICSGLYPH* g : back.glyphs) {
    ASSERT_FALSE(g->name.IsNull());
    const auto it = facts.encoded.find(g->name.Get());
    if (it == facts.encoded.end()) continue;
    EXPECT_EQ(g->width, it->second.second) << g->name.Get();
    for (const METRICPAIR& pair : g->pairs) {
      const char* right = back.glyphs.data()[pair.key]->name.Get();
      const auto p = facts.pairs.find({g->name.Get(), right});
      ASSERT_NE(p, facts.pairs.end()) << g->name.Get() << " " << right;
      EXPECT_EQ(pair.value, p->second);
      ++readPairs;
    }
  }
  EXPECT_EQ(readPairs, expectedKerned);
}

TEST_F(PfmClientsTest, FreeTypeFindsTheAfmPairsInOurPfmForEveryUrwFont) {
  if (!std::filesystem::is_directory(kUrwFolder)) GTEST_SKIP() << "no URW fonts installed";
  fixtures::T1ProgramFolderScope program;
  ASSERT_TRUE(program.Loaded());
  FreeTypeLibrary library;
  ASSERT_TRUE(library.ok());

  std::vector<std::filesystem::path> afms;
  for (const auto& entry : std::filesystem::directory_iterator(kUrwFolder))
    if (entry.path().extension() == ".afm") afms.push_back(entry.path());
  std::sort(afms.begin(), afms.end());
  // The two named in the check must be among them.
  for (const char* name : {"NimbusRoman-Regular.afm", "NimbusSans-Bold.afm"})
    EXPECT_TRUE(std::find(afms.begin(), afms.end(), kUrwFolder / name) != afms.end()) << name;
  for (const std::filesystem::path& afm : afms)
    CheckFont(library.get(), afm, dir_);
}

}  // namespace
