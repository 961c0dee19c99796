// Whole OpenType fonts, one per URW Type 1 font (subroutinized CFF by
// Knotwork, every table module of the compiler), judged by outside readers:
// the sanitizer accepts each, FreeType opens it and loads every glyph, ttx
// dumps every table, fontTools finds no table checksum mismatch, and the
// file's 32-bit words sum to the value the head's adjustment promises.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "granary/kw_cff_oracles.h"
#include "support/knotwork_host.h"
#include "support/otc_cff_font.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

namespace fs = std::filesystem;
using kwtest::UrwCffClients;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMagic = 0xB1B0AFBA;
const char kPython[] = "/usr/bin/python3";

uint32_t Word(const Bytes& b, size_t at) {
  uint32_t word = 0;
  for (size_t k = 0; k < 4; ++k)
    word = word << 8 | (at + k < b.size() ? b[at + k] : 0);
  return word;
}

uint32_t WordSum(const Bytes& font) {
  uint32_t sum = 0;
  for (size_t at = 0; at < font.size(); at += 4)
    sum += Word(font, at);
  return sum;
}

// The tags of the font's directory.
std::vector<std::string> Tags(const Bytes& font) {
  std::vector<std::string> tags;
  const size_t count = font.size() >= 12 ? size_t(font[4] << 8 | font[5]) : 0;
  for (size_t i = 0; i < count && 12 + 16 * i + 4 <= font.size(); ++i)
    tags.emplace_back(reinterpret_cast<const char*>(font.data()) + 12 + 16 * i, 4);
  return tags;
}

// The element ttx writes a table under: the tag without trailing blanks,
// "/" as "_".
std::string TtxElement(std::string tag) {
  while (!tag.empty() && tag.back() == ' ')
    tag.pop_back();
  for (char& c : tag)
    if (c == '/') c = '_';
  return "<" + tag + ">";
}

bool HaveFontTools() {
  return std::system((std::string(kPython) + " -c 'import fontTools.ttLib' 2>/dev/null").c_str()) ==
         0;
}

// FreeType's verdict: empty when it opens the font with the expected glyph
// count and loads every glyph unscaled and at 16 pixels, else what failed.
std::string FreeTypeProblems(const Bytes& font, int32_t glyphs) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return "no FreeType";
  std::string problem;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, font.data(), FT_Long(font.size()), 0, &face) != 0) {
    problem = "FreeType does not open it";
  } else if (face->num_glyphs != glyphs) {
    problem = "FreeType sees " + std::to_string(face->num_glyphs) + " glyphs";
  } else if (FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
    problem = "no 16-pixel size";
  } else {
    for (FT_Long g = 0; g < face->num_glyphs && problem.empty(); ++g) {
      for (FT_Int32 flags : {FT_Int32(FT_LOAD_NO_SCALE), FT_Int32(FT_LOAD_DEFAULT)}) {
        if (FT_Load_Glyph(face, FT_UInt(g), flags) != 0)
          problem = "glyph " + std::to_string(g) + " does not load";
      }
    }
  }
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return problem;
}

const char kChecksumScript[] = R"(import sys
from fontTools.ttLib import TTFont
for path in sys.argv[1:]:
    try:
        font = TTFont(path, checkChecksums=2)
        for tag in font.reader.keys():
            font[tag]
        for id in (1, 2, 4, 6):
            if font['name'].getName(id, 3, 1, 0x409) is None:
                raise ValueError('no Windows name %d' % id)
        print('ok', path)
    except Exception as e:
        print('fail', path, repr(e).replace('\n', ' '))
)";

// The fonts are those the CFF tests read (kw_cff_oracles.h), built once for
// their suite.
TEST_F(UrwCffClients, EveryUrwFontIsAcceptedByOutsideReaders) {
  if (kwtest::UrwFonts().empty()) GTEST_SKIP() << "fonts-urw-base35 missing";
  if (!t1test::HaveTool("ots-sanitize") || !t1test::HaveTool("ttx") || !HaveFontTools())
    GTEST_SKIP() << "ots-sanitize, ttx or fontTools missing";

  struct Written {
    std::string name;
    fs::path path;
    std::vector<std::string> tags;
  };
  std::vector<Written> written;
  for (const kwtest::UrwOpenTypeFont& font : kwtest::UrwOpenTypeFonts()) {
    const std::string& name = font.name;
    SCOPED_TRACE(name);
    const otctest::CffFontResult& result = font.built;
    EXPECT_EQ(result.code, 0) << result.error;
    if (result.code != 0) continue;
    EXPECT_EQ(result.live_blocks, 0);
    for (const std::string& message : result.messages)
      EXPECT_TRUE(message[0] == '0' || message[0] == '1') << message;
    EXPECT_EQ(WordSum(result.font), kMagic);
    std::vector<std::string> expected_tags = {"CFF ", "OS/2", "cmap", "head", "hhea",
                                              "hmtx", "maxp", "name", "post"};
    if (!font.symbols) {
      for (const char* tag : {"BASE", "GPOS", "GSUB"})
        expected_tags.push_back(tag);
      std::sort(expected_tags.begin(), expected_tags.end());
    }
    EXPECT_EQ(Tags(result.font), expected_tags);

    const fs::path path = dir_ / (name.substr(0, name.size() - 3) + ".otf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(result.font.data()),
               std::streamsize(result.font.size()));
    EXPECT_EQ(FreeTypeProblems(result.font, result.glyph_count), "");
    written.push_back({name, path, Tags(result.font)});
  }
  ASSERT_FALSE(written.empty());

  // One shell runs the sanitizer over every font; it names each font it
  // refuses, with what it said.
  std::string fonts;
  for (const Written& w : written)
    fonts += " '" + w.path.string() + "'";
  const t1test::ToolRun ots = t1test::RunTool(
      "for f in" + fonts + "; do said=$(ots-sanitize \"$f\" '" + (dir_ / "clean.otf").string() +
      "' 2>&1) || echo \"fail $f: $said\"; done");
  EXPECT_EQ(ots.output, "");

  // One ttx over all fonts: every table of every font dumps.
  std::string command = "ttx -q -d '" + dir_.string() + "'";
  for (const Written& w : written)
    command += " '" + w.path.string() + "'";
  const t1test::ToolRun ttx = t1test::RunTool(command + " 2>&1");
  EXPECT_EQ(ttx.status, 0) << ttx.output;
  for (const Written& w : written) {
    SCOPED_TRACE(w.name);
    fs::path dump = w.path;
    dump.replace_extension(".ttx");
    const std::string xml = t1test::ReadFileBytes(dump.string());
    for (const std::string& tag : w.tags)
      EXPECT_NE(xml.find(TtxElement(tag)), std::string::npos) << "ttx has no table " << tag;
  }

  // One fontTools process over all fonts: every table loads, no checksum
  // differs from the directory's, and the Windows family, subfamily, full
  // and PostScript names are there.
  const fs::path script = dir_ / "checksums.py";
  std::ofstream(script) << kChecksumScript;
  command = std::string(kPython) + " '" + script.string() + "'";
  for (const Written& w : written)
    command += " '" + w.path.string() + "'";
  const t1test::ToolRun python = t1test::RunTool(command + " 2>&1");
  EXPECT_EQ(python.status, 0) << python.output;
  for (const Written& w : written)
    EXPECT_NE(python.output.find("ok " + w.path.string() + "\n"), std::string::npos)
        << w.name << "\n"
        << python.output;
}

TEST(OtcFontClientsReuse, SameFontOnTheReusedContextGivesTheSameBytes) {
  // Every module's reuse must leave nothing of the first font behind: the
  // second compile on the same context writes the same file.
  const std::string path = std::string(kwtest::kUrwFolder) + "NimbusRoman-Italic.t1";
  const std::string program = kwtest::ReadFile(path);
  if (program.empty()) GTEST_SKIP() << "fonts-urw-base35 missing";

  otctest::CffFontHost host;
  host.feature_text = kwtest::kLatinFeatures;
  ASSERT_EQ(host.Build(program), 0) << host.LastError();
  const Bytes first = host.file;
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(host.Build(program), 0) << host.LastError();
  EXPECT_EQ(host.file == first, true) << "the second font differs";
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

}  // namespace
