// The rules of the font window's encoding commands without a window: the id
// and names a new encoding file is proposed with and the folder it goes to,
// CID names, the Unicode values a CMap gives, and the glyph-name table a
// font extends.
#include "editors/encoding_files.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editors/editors_test_support.h"
#include "formats/cidcmap.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/textfiles.h"

namespace {

namespace fs = std::filesystem;

// A program folder and a user data folder of the test's own.
class EncodingFilesFolders : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = folders_.Make("serivox-encoding-files-", {"encoding"}); }
  void TearDown() override { folders_.Restore(); }
  std::string WriteEncoding(const std::string& file, int id, const std::string& name) {
    const fs::path path = dir_ / "program" / "encoding" / file;
    std::ofstream(path) << "%%SERIVOX ENCODING: " << id << "; " << name << "\nA 65\n";
    return path.string();
  }

  editorstest::TestProgramFolders folders_;
  fs::path dir_;
};

TEST_F(EncodingFilesFolders, NewIdFollowsTheLargestListedId) {
  ENCODINGLIST list;
  EXPECT_EQ(encoding_files::NextEncodingId(list), 1) << "an empty list";
  for (int id : {2, 7, 1})
    ASSERT_TRUE(list.AddFile(WriteEncoding("e" + std::to_string(id) + ".enc", id, "E").c_str()));
  const int id = encoding_files::NextEncodingId(list);
  EXPECT_EQ(id, 8);
  EXPECT_EQ(encoding_files::ProposedFileName(id), "user8");
  EXPECT_EQ(encoding_files::ProposedEncodingName("Sample-Regular", id), "Sample-Regular #8");
  EXPECT_EQ(encoding_files::ProposedEncodingName(nullptr, id), " #8");
}

TEST_F(EncodingFilesFolders, SaveFolderIsTheUsersCopyWhenTheProgramsCannotBeWritten) {
  EXPECT_EQ(encoding_files::EncodingSaveFolder(), (dir_ / "program" / "encoding").string() + "/");
  // A folder nobody can write into, whoever runs the test: one that is no
  // folder at all.
  fs::remove_all(dir_ / "program" / "encoding");
  std::ofstream(dir_ / "program" / "encoding") << "no folder";
  const std::string folder = encoding_files::EncodingSaveFolder();
  EXPECT_EQ(folder, (dir_ / "user" / "encoding").string() + "/");
  EXPECT_TRUE(fs::is_directory(folder)) << "made for the dialog to start in";
  // A file saved there is what the list finds, beside the program's own.
  ENCODING encoding;
  encoding.SetName(65, "A");
  ASSERT_TRUE(encoding.Save((folder + "user3.enc").c_str(), "Mine", 3));
  ENCODINGLIST list;
  list.Scan();
  bool found = false;
  for (int i = 0; i < list.Count(); ++i)
    found = found || list.Entry(i).id == 3;
  EXPECT_TRUE(found);
}

TEST(EncodingFiles, CIDNamesReadAsAFormattedScanReadsThem) {
  struct Case {
    const char* name;
    bool reads;
    long cid;
  };
  const Case cases[] = {
      {"CID_34", true, 34},     {"CID_0x22", true, 34}, {"CID_042", true, 34},
      {"CID_34.alt", true, 34}, {"CID_ 34", true, 34},  {"CID_+34", true, 34},
      {"CID_-1", true, -1},     {"CID_0", true, 0},     {"cid34", false, 0},
      {"CID34", false, 0},      {"cid_34", false, 0},   {"CID_", false, 0},
      {"CID_x", false, 0},      {nullptr, false, 0},
  };
  for (const Case& c : cases) {
    long cid = -99;
    EXPECT_EQ(encoding_files::ReadCIDName(c.name, &cid), c.reads) << (c.name ? c.name : "null");
    if (c.reads) EXPECT_EQ(cid, c.cid) << c.name;
  }
  long cid = 0;
  ASSERT_TRUE(encoding_files::ReadCIDName("CID_99999999999999999999999", &cid));
  EXPECT_GT(cid, 0xFFFF) << "past the range: beyond every CID";
}

GLYPH* AddNamed(FONT& font, const char* name, uint16_t unicode) {
  auto* glyph = new GLYPH(1);
  glyph->SetName(name);
  if (unicode != 0) glyph->AddUnicode(unicode);
  font.glyphs.Append(&glyph, 1);
  return glyph;
}

std::vector<uint16_t> Values(const GLYPH& glyph) {
  std::vector<uint16_t> values;
  for (int i = 0; i < glyph.UnicodeCount(); ++i)
    values.push_back(glyph.GetUnicode(i));
  return values;
}

TEST(EncodingFiles, CMapGivesTheHighestCodeOfEachCIDAndClearsEveryOtherValue) {
  CIDCMAP cmap;
  cmap.SetCID(0x00, 0x41, 34);
  cmap.SetCID(0x00, 0x61, 34);
  cmap.SetCID(0x00, 0x00, 5);  // CID 5 only through code 0
  cmap.SetCID(0x4E, 0x00, 36);
  cmap.SetCID(0xFF, 0xFF, 40);  // code 0xFFFF is not used: 36 stays the largest

  FONT font(0);
  const char* names[] = {"CID_34", "CID_0x22", "cid34",  "CID34", "CID_5",
                         "CID_36", "CID_40",   "CID_-1", "A"};
  for (const char* name : names)
    AddNamed(font, name, 0x2000);
  EXPECT_EQ(encoding_files::AssignUnicodesFromCMap(font, cmap), 3);

  const std::vector<std::vector<uint16_t>> expected = {{0x61},   {0x61}, {}, {}, {},
                                                       {0x4E00}, {},     {}, {}};
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    EXPECT_EQ(Values(*font.GetGlyph(i)), expected[size_t(i)]) << names[i];
}

TEST(EncodingFiles, AnEmptyCMapStillClearsTheValues) {
  CIDCMAP cmap;
  FONT font(0);
  AddNamed(font, "CID_1", 0x41);
  EXPECT_EQ(encoding_files::AssignUnicodesFromCMap(font, cmap), 0);
  EXPECT_EQ(font.GetGlyph(0)->UnicodeCount(), 0);
}

TEST(EncodingFiles, NamesTableTakesFirstUnicodeValuesNeverIndexes) {
  FONT font(0);
  AddNamed(font, "A", 0x0100);  // listed with 0x41
  AddNamed(font, "B", 0);       // listed, no value of its own
  AddNamed(font, "newone", 0x263A);
  AddNamed(font, "nothing", 0);  // not listed, no value
  font.GetGlyph(2)->AddUnicode(0x263B);
  for (bool replace : {false, true}) {
    NAMETABLE table;
    ASSERT_GE(table.AddEntry("A", 0x41), 0);
    ASSERT_GE(table.AddEntry("B", 0x42), 0);
    EXPECT_EQ(encoding_files::ExpandNameTable(font, table, replace), replace ? 2 : 1);
    EXPECT_EQ(table.Entry(table.FindName("A")).unicode, replace ? 0x0100 : 0x41) << replace;
    EXPECT_EQ(table.Entry(table.FindName("B")).unicode, 0x42) << "no bogus value with " << replace;
    ASSERT_GE(table.FindName("newone"), 0);
    EXPECT_EQ(table.Entry(table.FindName("newone")).unicode, 0x263A) << "the first value";
    EXPECT_LT(table.FindName("nothing"), 0);
    EXPECT_EQ(table.Count(), 3);
  }
}

}  // namespace
