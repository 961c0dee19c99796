// The glyph template store: reading the flat file of 74-byte records (whole
// records only, the last record of a value winning), where it is looked for,
// and writing it from a font into the user's data folder through a file that
// replaces the old one only when whole.
#include "appkit/template_glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/textfiles.h"
#include "settings/settings_store.h"
#include "support/outline_fixtures.h"
#include "support/registry_files.h"
#include "support/scratch_folder.h"
#include "views/glyph_painter.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::array<uint8_t, 72>;

// A picture whose every byte is `fill` but for its first, which holds `mark`,
// so that two pictures are told apart.
Picture Filled(uint8_t fill, uint8_t mark) {
  Picture p;
  p.fill(fill);
  p[0] = mark;
  return p;
}

std::string Record(uint16_t code, const Picture& picture) {
  std::string bytes;
  bytes += char(code & 0xFF);
  bytes += char(code >> 8);
  bytes.append(reinterpret_cast<const char*>(picture.data()), picture.size());
  return bytes;
}

Picture PictureAt(const TEMPLATE_GLYPHS& store, uint32_t code) {
  Picture p{};
  if (const uint8_t* bits = store.PictureOf(code)) std::memcpy(p.data(), bits, p.size());
  return p;
}

// The file as the loader reads it from memory.
std::unique_ptr<TEMPLATE_GLYPHS> FromBytes(const std::string& bytes) {
  auto store = std::make_unique<TEMPLATE_GLYPHS>();
  LoadTemplateBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store.get());
  return store;
}

TEST(TemplateBytes, WholeRecordsAreReadAndTheLastRecordOfAValueWins) {
  const Picture a = Filled(0x11, 1), b = Filled(0x22, 2), c = Filled(0x33, 3);
  const std::string two = Record(0x41, a) + Record(0x20AC, b);
  const struct {
    const char* meaning;
    std::string bytes;
    size_t pictures;
    Picture at41;
    Picture at20AC;
  } cases[] = {
      {"two whole records", two, 2, a, b},
      {"a tail of 30 bytes is dropped", two + std::string(30, '\x41'), 2, a, b},
      {"a tail of 73 bytes is dropped", two + Record(0x41, c).substr(0, 73), 2, a, b},
      {"the later record of a value wins", two + Record(0x41, c), 2, c, b},
      {"nothing at all", "", 0, Picture{}, Picture{}},
      {"a record cut short alone", Record(0x41, a).substr(0, 40), 0, Picture{}, Picture{}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.meaning);
    const auto store = FromBytes(t.bytes);
    EXPECT_EQ(store->pictures.size(), t.pictures);
    EXPECT_EQ(PictureAt(*store, 0x41), t.at41);
    EXPECT_EQ(PictureAt(*store, 0x20AC), t.at20AC);
    EXPECT_EQ(store->PictureOf(0x42), nullptr);
    EXPECT_EQ(store->PictureOf(0x10000), nullptr);
  }
  // A new read forgets what the store held.
  auto store = FromBytes(two);
  LoadTemplateBytes(nullptr, 0, store.get());
  EXPECT_EQ(store->PictureOf(0x41), nullptr);
  EXPECT_TRUE(store->pictures.empty());
}

TEST(TemplateBytes, EveryValueOfTheCodeSpaceHasARecordButOne) {
  // The index has 16 bits with 0xFFFF for none: 65 535 pictures at most.
  std::string bytes;
  bytes.reserve(65536 * 74);
  for (uint32_t code = 0; code <= 0xFFFF; ++code)
    bytes += Record(uint16_t(code), Filled(uint8_t(code), uint8_t(code >> 8)));
  const auto store = FromBytes(bytes);
  EXPECT_EQ(store->pictures.size(), kMaxTemplatePictures);
  EXPECT_EQ(PictureAt(*store, 0xFFFE), Filled(0xFE, 0xFF));
  EXPECT_EQ(store->PictureOf(0xFFFF), nullptr);
}

// Works with the user's data folder and the program folder in a scratch
// folder of its own; restores both, the store and the preference after.
class TemplateFile : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    if (const char* data = std::getenv("SERIVOX_DATA_DIR")) savedData_ = data;
    savedProgram_ = g_ProgramFolder;
    userData_ = dir_ / "user";
    program_ = dir_ / "program";
    fs::create_directories(program_ / "data");
    setenv("SERIVOX_DATA_DIR", userData_.c_str(), 1);
    SetProgramFolder(program_.c_str());
  }
  void TearDown() override {
    if (savedData_.empty())
      unsetenv("SERIVOX_DATA_DIR");
    else
      setenv("SERIVOX_DATA_DIR", savedData_.c_str(), 1);
    g_ProgramFolder = savedProgram_;
    AppProfile().Remove("Options", "TemplateFileName");
    LoadTemplateBytes(nullptr, 0, &g_TemplateGlyphs);
    ScratchFolderTest::TearDown();
  }
  fs::path UserFile() const { return userData_ / "data" / "template.dat"; }

  std::string savedData_;
  std::string savedProgram_;
  fs::path userData_;
  fs::path program_;
};

TEST_F(TemplateFile, ReadsInChunksAsFromMemory) {
  // More records than one read takes, with a tail: records cross the reads.
  std::string bytes;
  for (uint32_t i = 0; i < 2500; ++i)
    bytes += Record(uint16_t(0x100 + i % 2000), Filled(uint8_t(i), uint8_t(i >> 8)));
  bytes += std::string(50, '\x07');
  fixtures::WriteBytes(program_ / "data" / "template.dat", bytes);
  ASSERT_TRUE(LoadTemplateFile());
  const auto expected = FromBytes(bytes);
  ASSERT_EQ(g_TemplateGlyphs.pictures.size(), 2000u);
  EXPECT_EQ(g_TemplateGlyphs.pictures, expected->pictures);
  EXPECT_EQ(std::memcmp(g_TemplateGlyphs.index, expected->index, sizeof expected->index), 0);
  // Record 2100 came last for its value.
  EXPECT_EQ(PictureAt(g_TemplateGlyphs, 0x100 + 100), Filled(uint8_t(2100), uint8_t(2100 >> 8)));
}

TEST_F(TemplateFile, WhereTheFileIsLookedFor) {
  const Picture own = Filled(0x01, 1), shipped = Filled(0x02, 2), named = Filled(0x03, 3);
  fixtures::WriteBytes(program_ / "data" / "template.dat", Record(0x41, shipped));
  fixtures::WriteBytes(program_ / "data" / "mine.dat", Record(0x41, named));
  // Only the first 255 characters of the name count.
  const std::string longName = std::string(255, 'n');
  fixtures::WriteBytes(program_ / "data" / longName, Record(0x41, named));

  struct Case {
    const char* meaning;
    const char* preference;  // null: none stored
    bool userFile;
    Picture expected;
  };
  const std::string cut = longName + std::string(45, 'x');
  const Case cases[] = {
      {"the program folder's file by default", nullptr, false, shipped},
      {"the file the preference names", "mine.dat", false, named},
      {"a name cut to 255 characters", cut.c_str(), false, named},
      {"the user's own file first", "mine.dat", true, own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    if (c.preference)
      AppProfile().WriteString("Options", "TemplateFileName", c.preference);
    else
      AppProfile().Remove("Options", "TemplateFileName");
    if (c.userFile) {
      fs::create_directories(UserFile().parent_path());
      fixtures::WriteBytes(UserFile(), Record(0x41, own));
    }
    ASSERT_TRUE(LoadTemplateFile());
    EXPECT_EQ(PictureAt(g_TemplateGlyphs, 0x41), c.expected);
  }
}

TEST_F(TemplateFile, AMissingFileLeavesTheStoreEmpty) {
  fixtures::WriteBytes(program_ / "data" / "template.dat", Record(0x41, Filled(1, 1)));
  ASSERT_TRUE(LoadTemplateFile());
  ASSERT_NE(g_TemplateGlyphs.PictureOf(0x41), nullptr);
  AppProfile().WriteString("Options", "TemplateFileName", "missing.dat");
  EXPECT_FALSE(LoadTemplateFile());
  EXPECT_EQ(g_TemplateGlyphs.PictureOf(0x41), nullptr);
  EXPECT_TRUE(g_TemplateGlyphs.pictures.empty());
  // A folder of that name is no file either.
  fs::create_directories(program_ / "data" / "missing.dat");
  EXPECT_FALSE(LoadTemplateFile());
}

// A font of four glyphs: a bar with three Unicode values, a glyph with none,
// a square with one, and a glyph with one value but nothing to draw.
std::unique_ptr<FONT> TemplateFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  auto add = [&](const char* outline, std::initializer_list<uint16_t> codes) {
    auto* g = new GLYPH(1);
    if (*outline) fixtures::BuildOutline(*g, outline);
    g->SetWidth(0, 600);
    for (uint16_t code : codes)
      g->AddUnicode(code);
    font->glyphs.Append(&g, 1);
  };
  add("M 100,0; L 250,0; L 250,700; L 100,700", {0x49, 0x6C, 0x399});
  add("M 0,0; L 500,0; L 500,500; L 0,500", {});
  add("M 50,0; L 550,0; L 550,500; L 50,500", {0x25A0});
  add("", {0x20});
  return font;
}

// What the renderer gives the glyph, three bytes of each of its 24 rows.
Picture Rendered(const FONT& font, int32_t index) {
  GLYPHRENDERER renderer;
  renderer.glyph = font.GetGlyph(index);
  const std::vector<uint8_t> bits = renderer.RenderBitmap(24, 24, &font.glyphs, font.info.upm);
  EXPECT_EQ(bits.size(), 24u * 4u);
  Picture p{};
  for (size_t y = 0; y < 24 && bits.size() == 96; ++y)
    std::memcpy(p.data() + y * 3, bits.data() + y * 4, 3);
  return p;
}

TEST_F(TemplateFile, WritesOneRecordPerUnicodeValueInGlyphOrder) {
  const auto font = TemplateFont();
  const Picture bar = Rendered(*font, 0), square = Rendered(*font, 2), blank = Rendered(*font, 3);
  ASSERT_NE(bar, square);
  ASSERT_NE(bar, blank);
  EXPECT_EQ(blank, Filled(0xFF, 0xFF));

  // The program folder's file, which the writer used to overwrite, stays.
  fixtures::WriteBytes(program_ / "data" / "template.dat", "shipped");
  ASSERT_EQ(WriteTemplateFile(*font), 0);
  EXPECT_EQ(fixtures::ReadBytes(program_ / "data" / "template.dat"), "shipped");
  EXPECT_EQ(fixtures::ReadBytes(UserFile()), Record(0x49, bar) + Record(0x6C, bar) +
                                                 Record(0x399, bar) + Record(0x25A0, square) +
                                                 Record(0x20, blank));
  // The store is not reloaded; the next start reads the new file first.
  EXPECT_EQ(g_TemplateGlyphs.PictureOf(0x49), nullptr);
  ASSERT_TRUE(LoadTemplateFile());
  EXPECT_EQ(PictureAt(g_TemplateGlyphs, 0x6C), bar);
  EXPECT_EQ(PictureAt(g_TemplateGlyphs, 0x25A0), square);
}

TEST_F(TemplateFile, AFailedWriteKeepsTheOldFileAndSaysSo) {
  const auto font = TemplateFont();
  fs::create_directories(UserFile().parent_path());
  const std::string old = Record(0x41, Filled(0x5A, 9));
  fixtures::WriteBytes(UserFile(), old);
  int result = 0;
  {
    // The new file (five records) cannot be written past 100 bytes.
    fixtures::FileSizeLimit limit(100);
    result = WriteTemplateFile(*font);
  }
  EXPECT_EQ(result, kTemplateWriteFailed);
  EXPECT_EQ(fixtures::ReadBytes(UserFile()), old);
  EXPECT_EQ(fixtures::FolderNames(UserFile().parent_path()), std::set<std::string>{"template.dat"});

  // A data folder that cannot be made: a file stands where it would go.
  fs::remove_all(userData_);
  fixtures::WriteBytes(userData_, "a file");
  EXPECT_EQ(WriteTemplateFile(*font), kTemplateNoFolder);
  EXPECT_EQ(fixtures::ReadBytes(userData_), "a file");
}

}  // namespace
