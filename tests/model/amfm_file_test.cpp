/*
 * Checks FONT::WriteAMFM, which writes a main multiple-master metrics file and one AFM file beside
 * it for each master. TwoMasterFont builds the font in memory, the tests change what they need and
 * write it into the scratch folder. The main file is then compared line by line as text, while the
 * master files are read back through FONTMETRICS or checked by name. Two helpers load the text and
 * insist on its line ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/font_metrics.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/outline_fixtures.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::AddNode;

// Binary mode keeps "\r\n" as it is on each platform. A file that cannot be opened gives an empty
// string, and so no lines in CrlfLines.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a file whose every line ends in "\r\n"; a line end of any
// other kind makes the test fail.
std::vector<std::string> CrlfLines(const fs::path& path) {
  const std::string text = ReadBytes(path);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last line end: " << text.substr(at);
      break;
    }
    lines.push_back(text.substr(at, end - at));
    // The search above stops at full "\r\n" pairs, so a lone "\r" or "\n" would be left inside the
    // line; this catches it.
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << lines.back();
    at = end + 2;
  }
  return lines;
}

// Each master m has the width 400 + 200 m; the line of "A" is the same on
// both masters.
int32_t AddGlyph(FONT& font, const char* name, int x0, int y0, int x1, int y1) {
  // The glyph is made for the font's current number of masters, so the axes must be added first.
  auto* g = new GLYPH(font.mm_space->master_count);
  g->SetName(name);
  for (int m = 0; m < font.mm_space->master_count; ++m)
    g->SetWidth(m, int16_t(400 + 200 * m));
  AddNode(*g, nMOVE, {{x0, y0}});
  AddNode(*g, nLINE, {{x1, y1}});
  font.glyphs.Append(&g, 1);
  // The list has just changed, so an index of names built earlier would not know this glyph.
  font.InvalidateNameIndex();
  return font.GlyphCount() - 1;
}

// Two masters on one axis named "Weight", blended at 1/4 and 3/4.
std::unique_ptr<FONT> TwoMasterFont() {
  // The font starts without an axis; adding one gives it the two masters that the lines below fill
  // in.
  auto font = std::make_unique<FONT>(0);
  font->AddAxis("Weight");
  SetString(&font->info.font_name, "QuillMM");
  SetString(&font->info.full_name, "Quill MM");
  SetString(&font->info.family_name, "Quill");
  SetString(&font->info.notice, "Copyright 2026 Quill Type");
  SetString(&font->info.copyright, "Quill is a trademark");
  SetString(&font->info.version, "001.000");
  font->info.unique_id = 4001234;
  font->info.italic_angle = -12.5;
  const uint8_t panose[10] = {2, 0, 5, 3, 0, 0, 0, 0, 0, 0};
  std::copy(std::begin(panose), std::end(panose), font->info.panose);
  font->info.weight_vector = WEIGHTVECTOR(2);
  // The weights of the two masters add up to 1 and decide the blended values in the main file. The
  // ascenders 700 and 740 give 700 * 0.25 + 740 * 0.75 = 730.
  font->info.weight_vector.x[0] = font->info.weight_vector.y[0] = 0.25;
  font->info.weight_vector.x[1] = font->info.weight_vector.y[1] = 0.75;
  font->masters.masters[0].ascender = 700;
  font->masters.masters[1].ascender = 740;
  const int32_t a = AddGlyph(*font, "A", 10, 0, 500, 700);
  const int32_t g = AddGlyph(*font, "g", 50, -20, 400, 450);
  GLYPH* left = font->GetGlyph(a);
  // One pair with a value for each master: -20 for the first and -60 for the second. Each master's
  // AFM file must show its own value, not a blend.
  left->SetKerningPair(g, -20, 0, 0, 1);
  left->SetKerningPair(g, -60, 1, 0, 1);
  return font;
}

class AmfmFileTest : public fixtures::ScratchFolderTest {};

TEST_F(AmfmFileTest, TwoMastersOnOneAxis) {
  auto font = TwoMasterFont();
  const fs::path main = dir_ / "QuillMM.amm";
  ASSERT_EQ(font->WriteAMFM(main.c_str(), 2), 0);
  // "Weight All" appears because the font has an axis named Weight. The box encloses both glyphs:
  // left, right and top come from "A", and the bottom of -20 from "g". Each master's name carries
  // its place on the axis, 0 or 1000.
  const std::vector<std::string> expected = {
      "StartMasterFontMetrics 4.1",
      "Comment Copyright Copyright 2026 Quill Type",
      "Comment UniqueID 4001234",
      "Comment Panose 2 0 5 3 0 0 0 0 0 0",
      "FullName Quill MM",
      "FontName QuillMM",
      "FamilyName Quill",
      "Weight All",
      "Notice Quill is a trademark",
      "Version 001.000",
      "IsFixedPitch false",
      "ItalicAngle -12.50",
      "FontBBox 10 -20 500 700",
      "Ascender 730",
      "Descender -200",
      "XHeight 500",
      "CapHeight 700",
      "UnderlinePosition -100",
      "UnderlineThickness 50",
      "EncodingScheme AdobeStandardEncoding",
      "Masters 2",
      "Axes 1",
      "WeightVector [0.2500 0.7500 ]",
      "BlendDesignPositions [[0.0000 ][1.0000 ]]",
      "BlendDesignMap [[[0.00 0.00 ][1000.00 1.00 ]]]",
      "BlendAxisTypes [/Weight ]",
      "StartAxis",
      "AxisLabel Weight",
      "AxisType Weight",
      "EndAxis",
      "StartPrimaryFonts 0",
      "EndPrimaryFonts",
      "StartMaster",
      "WeightVector [1.0000 0.0000 ]",
      "FontName QuillMM_0_wt",
      "FullName Quill MM_0 wt",
      "FamilyName Quill",
      "EndMaster",
      "StartMaster",
      "WeightVector [0.0000 1.0000 ]",
      "FontName QuillMM_1000_wt",
      "FullName Quill MM_1000 wt",
      "FamilyName Quill",
      "EndMaster",
      "EndMasterFontMetrics",
  };
  EXPECT_EQ(CrlfLines(main), expected);

  // One AFM file per master, named after the output less its "MM".
  struct MasterCase {
    const char* file;
    const char* fontName;
    int16_t width;
    int32_t kerning;
  };
  const MasterCase masters[] = {{"Quill00.afm", "QuillMM_0_wt", 400, -20},
                                {"Quill01.afm", "QuillMM_1000_wt", 600, -60}};
  for (const MasterCase& c : masters) {
    SCOPED_TRACE(c.file);
    FONTMETRICS m;
    ASSERT_EQ(m.ReadAFM((dir_ / c.file).c_str()), 0);
    EXPECT_STREQ(m.info.font_name.Get(), c.fontName);
    int32_t a = -1;
    int32_t g = -1;
    ASSERT_TRUE(m.FindChar("A", &a));
    ASSERT_TRUE(m.FindChar("g", &g));
    EXPECT_EQ(m.glyphs.data()[a]->width, c.width);
    const METRICSGLYPH& left = *m.glyphs.data()[a];
    ASSERT_EQ(left.pairs.Count(), 1);
    // The key is an index into the record just read, so it is compared with what FindChar found
    // there and not with the font's own glyph index.
    EXPECT_EQ(left.pairs.data()[0].key, g);
    EXPECT_EQ(left.pairs.data()[0].value, c.kerning);
  }
  EXPECT_FALSE(fs::exists(dir_ / "Quill02.afm"));
}

TEST_F(AmfmFileTest, PrimaryFontsAndWeightLine) {
  auto font = TwoMasterFont();
  // Without an axis called Weight, the Weight line falls back on the font's weight name, and with
  // no such name on "Roman".
  std::strcpy(font->mm_space->axes[0]->name, "Boldness");
  SetString(&font->info.weight, "Bold");
  MM_INSTANCE light;
  light.position[0] = 100.0;
  MM_INSTANCE heavy;
  // Positions are written with one decimal, so 899.95 comes out as 900.0.
  heavy.position[0] = 899.95;
  font->instances.Append(&light, 1);
  font->instances.Append(&heavy, 1);
  const fs::path main = dir_ / "QuillMM.amm";
  ASSERT_EQ(font->WriteAMFM(main.c_str(), 2), 0);
  const std::vector<std::string> lines = CrlfLines(main);
  // Comparing i + 1 with the size keeps the last line from looking past the end; size() - 1 would
  // wrap round to a huge number for an empty list.
  auto lineAfter = [&](const std::string& line) {
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == line) return lines[i + 1];
    return std::string("(missing)");
  };
  EXPECT_EQ(lineAfter("FamilyName Quill"), "Weight Bold");
  // Both instances and the closing keyword share one line. With no instances, as in the test
  // above, the keyword has a line to itself.
  EXPECT_EQ(lineAfter("StartPrimaryFonts 2"), "PC 100.0 ; PC 900.0 ; EndPrimaryFonts");

  // Without a weight axis or a weight name.
  SetString(&font->info.weight, nullptr);
  ASSERT_EQ(font->WriteAMFM(main.c_str(), 2), 0);
  const std::vector<std::string> again = CrlfLines(main);
  EXPECT_NE(std::find(again.begin(), again.end(), "Weight Roman"), again.end());
}

TEST_F(AmfmFileTest, EncodingSchemeFollowsTheFlagsAndCharacterSet) {
  struct Case {
    const char* meaning;
    int32_t encodingId;
    uint16_t charset;
    int flags;
    const char* scheme;
  };
  // As in the AFM writer, 2 keeps the font's own id, 1 asks for standard, and 0 or 3 gives
  // FontSpecific. The character sets differ: 238 stays standard here but is FontSpecific there, so
  // the two rules cannot simply be merged.
  const Case cases[] = {
      {"standard id kept", 1, 0, 2, "AdobeStandardEncoding"},
      {"second id kept", 2, 0, 2, "AdobeStandardEncoding"},
      {"custom id kept", 0, 0, 2, "FontSpecific"},
      {"flag 1 makes it standard", 5, 0, 1, "AdobeStandardEncoding"},
      {"flag 0 makes it specific", 1, 0, 0, "FontSpecific"},
      {"flag 3 makes it specific", 1, 0, 3, "FontSpecific"},
      {"symbol set 2", 1, 2, 1, "FontSpecific"},
      {"symbol set 200", 1, 200, 1, "FontSpecific"},
      {"other character sets stay standard", 1, 238, 1, "AdobeStandardEncoding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = TwoMasterFont();
    font->encoding_id = c.encodingId;
    font->info.ms_charset = c.charset;
    const fs::path main = dir_ / "QuillMM.amm";
    ASSERT_EQ(font->WriteAMFM(main.c_str(), c.flags), 0);
    const std::vector<std::string> lines = CrlfLines(main);
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("EncodingScheme ") + c.scheme),
              lines.end());
  }
}

TEST_F(AmfmFileTest, MasterFileNamesAreNeverFormatTexts) {
  struct Case {
    const char* output;
    const char* first;
    const char* second;
  };
  // Percent signs must come through unchanged, as in "100%MM", which becomes "100%00.afm". "Ab"
  // has just two characters and loses both, leaving the number alone. In the accented name the
  // last two characters take three bytes.
  const Case cases[] = {
      {"Q%s%nMM.amm", "Q%s%n00.afm", "Q%s%n01.afm"},
      {"100%MM.amm", "100%00.afm", "100%01.afm"},
      // Too short to lose two characters: the name stays whole.
      {"Q.amm", "Q00.afm", "Q01.afm"},
      // Characters, not bytes: the e with acute accent goes whole.
      {"Caf\xC3\xA9X.amm", "Caf00.afm", "Caf01.afm"},
      {"\xC3\xA9.amm",
       "\xC3\xA9"
       "00.afm",
       "\xC3\xA9"
       "01.afm"},
      {"Ab", "00.afm", "01.afm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const fs::path folder = dir_ / "out";
    // Emptied for each case, because the check lists the whole folder and files of the case before
    // would count as extra.
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto font = TwoMasterFont();
    ASSERT_EQ(font->WriteAMFM((folder / c.output).c_str(), 2), 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The main file and the two master files must be all there is, so a stray or misnamed file
    // fails the test. Both lists are sorted, as directory order is not specified.
    std::vector<std::string> want = {c.first, c.second, c.output};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
  }
}

TEST_F(AmfmFileTest, WriteFailuresAreReported) {
  auto font = TwoMasterFont();
  // No folder to write into.
  EXPECT_NE(font->WriteAMFM((dir_ / "missing" / "QuillMM.amm").c_str(), 2), 0);
  EXPECT_NE(font->WriteAMFM(nullptr, 2), 0);

  // A master file that cannot be written: the others are still written, and
  // the failure is the result.
  fs::create_directories(dir_ / "Quill01.afm");
  // The folder made above has the name of the second master's file, so that one write fails while
  // the main file and the first master succeed.
  const fs::path main = dir_ / "QuillMM.amm";
  EXPECT_NE(font->WriteAMFM(main.c_str(), 2), 0);
  EXPECT_TRUE(fs::is_regular_file(main));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "Quill00.afm"));
  EXPECT_TRUE(fs::is_directory(dir_ / "Quill01.afm"));

  // A main file that cannot be replaced (a folder stands in its place).
  fs::create_directories(dir_ / "Blocked.amm");
  EXPECT_NE(font->WriteAMFM((dir_ / "Blocked.amm").c_str(), 2), 0);
  // "Blocked" less two characters is "Block". The master file is there although the main file
  // failed, so an error result does not mean that nothing was written.
  EXPECT_TRUE(fs::is_regular_file(dir_ / "Block00.afm"));
}

}  // namespace
