/*
 * Builds small fonts in memory, writes them as MMM files into a scratch folder and checks both the
 * stored bytes and what a second font takes from them. The helpers read and patch little-endian
 * fields at byte offsets, so a test can write a font, change one field and read the result back.
 * The fixture swaps the global encoding list for two known encodings, because the codes glyphs get
 * from it decide where widths and pairs land in the file. The last tests feed cut and damaged
 * bytes to the reader and check that the target font keeps its old state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/short_names.h"
#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the low byte first, so 07 01 gives 263. The at() calls throw past the end, so a file that
// is too short fails the test instead of giving a made-up value.
uint32_t U16(const Bytes& b, size_t at) {
  return uint32_t(b.at(at) | (b.at(at + 1) << 8));
}
// The cast through a signed 16-bit type brings the sign back: 0xFF33 is 65331 unsigned and comes
// out as -205.
int32_t I16(const Bytes& b, size_t at) {
  return int16_t(uint16_t(U16(b, at)));
}
uint32_t U32(const Bytes& b, size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}
// Keeps the low 16 bits and overwrites bytes that are already there; the vector never grows, and
// an offset past the end throws.
void PutU16(Bytes& b, size_t at, uint32_t v) {
  b.at(at) = uint8_t(v);
  b.at(at + 1) = uint8_t(v >> 8);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}
// Gives the field up to its first zero, or all size bytes if it has none. Nothing here checks the
// range, so the caller must know that the whole field lies inside the bytes.
std::string Text(const Bytes& b, size_t at, size_t size) {
  std::string s(reinterpret_cast<const char*>(b.data() + at), size);
  return s.substr(0, s.find('\0'));
}

// A file that can't be opened gives an empty vector, the same result as an empty file.
Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
// Opening the stream this way drops any earlier content, so the file holds exactly these bytes
// afterwards.
void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A glyph with a width per master, appended to the font; returns its index.
int32_t AddGlyph(FONT& font, const char* name, std::vector<int16_t> widths) {
  // The glyph is created for the font's master count at this moment, so axes have to be added to
  // the font before its glyphs. Masters without an entry in widths are not set here.
  auto* g = new GLYPH(FontMasters(font));
  g->SetName(name);
  for (size_t m = 0; m < widths.size(); ++m)
    g->SetWidth(int(m), widths[m]);
  font.glyphs.Append(&g, 1);
  // The glyph went straight into the list, so the name index has to be dropped before the next
  // lookup by name.
  font.InvalidateNameIndex();
  return font.GlyphCount() - 1;
}

// Stores one pair with one value per master. Both sides are glyph indexes, as returned by
// AddGlyph, not character codes.
void Kern(FONT& font, int32_t left, int32_t right, std::vector<int16_t> values) {
  for (size_t m = 0; m < values.size(); ++m)
    font.GetGlyph(left)->SetKerningPair(right, values[m], int(m), 0, 0);
}

// Gives the values of a pair, one per master. An empty result means there is no such pair, which
// is different from a pair whose values are zero; the tests rely on that to show that a pair is
// gone.
std::vector<int> KernOf(FONT& font, const char* left, const char* right) {
  int32_t l = -1;
  int32_t r = -1;
  font.FindGlyphByName(left, &l, 0);
  font.FindGlyphByName(right, &r, 0);
  const GLYPH* g = font.GetGlyph(l);
  const int32_t i = g ? g->FindKerningPair(r) : -1;
  if (i < 0) return {};
  std::vector<int> values;
  // The values lie in one flat array with a row of width entries per pair, so with a width of 2
  // the values of pair 3 start at entry 6.
  for (int m = 0; m < FontMasters(font); ++m)
    values.push_back(g->kerningValues->data()[i * g->kerningValues->width + m]);
  return values;
}

// An empty result means that the font has no glyph of this name; a glyph without set widths gives
// a list of zeros instead.
std::vector<int> WidthsOf(FONT& font, const char* name) {
  int32_t i = -1;
  font.FindGlyphByName(name, &i, 0);
  const GLYPH* g = font.GetGlyph(i);
  if (!g) return {};
  std::vector<int> widths;
  for (int m = 0; m < FontMasters(font); ++m)
    widths.push_back(g->Width(m));
  return widths;
}

int TotalPairs(const FONT& font) {
  int n = 0;
  for (const GLYPH* g : font.glyphs)
    if (g) n += g->KerningCount();
  return n;
}

// A two-master font with one axis, "Weight", from 200 to 900 in design units.
std::unique_ptr<FONT> TwoMasterFont() {
  // The font is created with one master, and adding the axis gives it the second. The weight
  // vector below has to match that count.
  auto font = std::make_unique<FONT>(1);
  font->mm_space->AddAxis("Weight");
  font->mm_space->design_map[0][0] = {200.0, 0.0};
  font->mm_space->design_map[0][1] = {900.0, 1.0};
  font->info.weight_vector = WEIGHTVECTOR(2);
  // All the weight lies on the first master, so the font's current position is 200 on the axis.
  // The writer stores that position as an instance too.
  font->info.weight_vector.x[0] = font->info.weight_vector.y[0] = 1.0;
  font->info.weight_vector.x[1] = font->info.weight_vector.y[1] = 0.0;
  return font;
}

// The glyphs the round trip needs, without widths or kerning.
void AddRoundTripGlyphs(FONT& font) {
  // The order matches RoundTripSource, and tests use the indexes directly: A is 1 and T is 3, so
  // Kern(font, 1, 3, ...) sets the pair A-T.
  for (const char* name : {"space", "A", "V", "T", "alpha", "uni0410", ".notdef"})
    AddGlyph(font, name, {0, 0});
}

// Mixes the ways a glyph can be stored: space, A, V and T have codes, alpha and uni0410 are
// written by name, and .notdef is left out. The kerning covers pairs between two codes, between
// two names, and across the two groups.
std::unique_ptr<FONT> RoundTripSource() {
  auto font = TwoMasterFont();
  const int32_t space = AddGlyph(*font, "space", {250, 300});
  const int32_t a = AddGlyph(*font, "A", {600, 720});
  const int32_t v = AddGlyph(*font, "V", {580, 700});
  const int32_t t = AddGlyph(*font, "T", {560, 650});
  const int32_t alpha = AddGlyph(*font, "alpha", {510, 590});
  const int32_t cyr = AddGlyph(*font, "uni0410", {605, 725});
  AddGlyph(*font, ".notdef", {500, 500});
  Kern(*font, a, v, {-80, -95});
  // Zero in one master only, here and in space-A below, must not make the pair disappear, since
  // the other master still has a value.
  Kern(*font, t, a, {-40, 0});
  Kern(*font, alpha, cyr, {-15, -25});
  Kern(*font, a, alpha, {-33, -44});  // encoded to named: no place in the file
  Kern(*font, space, a, {0, 12});
  SetString(&font->info.menu_name, "Quill Serif Text PS MT");
  SetString(&font->info.font_name, "QuillSerifMM");
  SetString(&font->info.copyright, "Copyright 2026 The Quill Type Foundry. All rights reserved.");
  font->info.version_major = 2;
  font->info.version_minor = 5;
  font->info.ms_id = 1;
  font->info.ms_charset = 238;
  font->masters.masters[0].ascender = 710;
  font->masters.masters[1].ascender = 730;
  font->masters.masters[0].descender = -205;
  font->masters.masters[1].descender = -215;
  font->masters.masters[0].x_height = 480;
  font->masters.masters[1].x_height = 500;
  font->masters.masters[0].cap_height = 690;
  font->masters.masters[1].cap_height = 700;
  // The instances are appended with 700 before 200, while the file lists 200 first, so the tests
  // also see the order change.
  MM_INSTANCE bold;
  bold.position[0] = 700;
  MM_INSTANCE light;
  light.position[0] = 200;  // the current position, taken once
  font->instances.Append(&bold, 1);
  font->instances.Append(&light, 1);
  return font;
}

class MmmFileTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The list is global, so it is copied before it is cleared and put back in TearDown, which
    // googletest runs even when an assertion in SetUp fails. Without that, later tests would see
    // these two encodings.
    saved_ = g_EncodingList;
    g_EncodingList.Clear();
    for (const char* file : {"standard.enc", "mm_metrics.enc"})
      ASSERT_EQ(
          g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/" + file).c_str()), 1);
  }
  void TearDown() override {
    g_EncodingList = saved_;
    ScratchFolderTest::TearDown();
  }
  std::string Path(const char* name = "QuillSerif.mmm") const { return (dir_ / name).string(); }

  // Uses EXPECT because ASSERT macros need a function that returns void. After a failed write the
  // caller goes on with whatever is in the file, and reads through at() then throw if it is too
  // short.
  Bytes Written(FONT& font, const char* name = "QuillSerif.mmm") {
    EXPECT_EQ(font.WriteMMM(Path(name).c_str(), 0), 0);
    return ReadAll(Path(name));
  }

 private:
  ENCODINGLIST saved_;
};

// ---- round trip ----

TEST_F(MmmFileTest, RoundTripGivesBackKerningWidthsDesignSpaceAndNames) {
  auto source = RoundTripSource();
  ASSERT_EQ(source->WriteMMM(Path().c_str(), 0), 0);

  auto target = TwoMasterFont();
  // The target starts with a range of 0 to 1000, so the 200 and 900 expected below can only come
  // from the file.
  target->mm_space->design_map[0][0] = {0.0, 0.0};
  target->mm_space->design_map[0][1] = {1000.0, 1.0};
  AddRoundTripGlyphs(*target);
  Kern(*target, 1, 3, {7, 7});  // replaced by the file's kerning
  ASSERT_EQ(target->ReadMMM(Path().c_str(), 15), 0);

  for (const char* name : {"space", "A", "V", "T", "alpha", "uni0410"})
    EXPECT_EQ(WidthsOf(*target, name), WidthsOf(*source, name)) << name;
  EXPECT_EQ(WidthsOf(*target, ".notdef"), (std::vector<int>{0, 0})) << "not written";

  EXPECT_EQ(KernOf(*target, "A", "V"), (std::vector<int>{-80, -95}));
  EXPECT_EQ(KernOf(*target, "T", "A"), (std::vector<int>{-40, 0}));
  EXPECT_EQ(KernOf(*target, "space", "A"), (std::vector<int>{0, 12}));
  EXPECT_EQ(KernOf(*target, "alpha", "uni0410"), (std::vector<int>{-15, -25}));
  EXPECT_EQ(KernOf(*target, "A", "alpha"), std::vector<int>{})
      << "encoded-named pairs are not stored";
  EXPECT_EQ(KernOf(*target, "A", "T"), std::vector<int>{}) << "old kerning is replaced";
  // The source has five pairs; A-alpha is not stored, and the target's own A-T is removed, which
  // leaves four.
  EXPECT_EQ(TotalPairs(*target), 4);

  const MMSPACE& space = *target->mm_space;
  ASSERT_EQ(space.axis_count, 1);
  EXPECT_STREQ(space.axes[0]->name, "Weight");
  EXPECT_STREQ(space.axes[0]->type, "Weight");
  EXPECT_STREQ(space.axes[0]->short_name, " wt ");
  ASSERT_EQ(space.design_map_count[0], 2);
  EXPECT_EQ(space.design_map[0][0].design, 200.0);
  EXPECT_EQ(space.design_map[0][0].normalized, 0.0);
  EXPECT_EQ(space.design_map[0][1].design, 900.0);
  EXPECT_EQ(space.design_map[0][1].normalized, 1.0);
  ASSERT_EQ(space.master_count, 2);
  EXPECT_EQ(space.masters[0].position[0], 0.0);
  EXPECT_EQ(space.masters[1].position[0], 1.0);

  // The long menu name does not survive the trip: a font with several masters gets a short name of
  // 7 characters, here Q, S, T, PS and MT, and that is what is read back.
  EXPECT_STREQ(target->info.menu_name.Get(), "QSTPSMT");
  EXPECT_EQ(target->info.ms_id, 1);
  EXPECT_EQ(target->info.ms_charset, 238);
  EXPECT_EQ(target->masters.masters[1].ascender, 730);
  EXPECT_EQ(target->masters.masters[1].descender, -215);
  EXPECT_EQ(target->masters.masters[0].x_height, 480);
  EXPECT_EQ(target->masters.masters[0].cap_height, 690);

  ASSERT_EQ(target->instances.Count(), 2);
  EXPECT_EQ(target->instances.data()[0].position[0], 200.0);
  EXPECT_EQ(target->instances.data()[1].position[0], 700.0);

  // Written again, the short name read with its spaces is stored as before.
  const Bytes again = Written(*target, "again.mmm");
  // Offset 340 holds the position of the axis table, and the entries in that table count from the
  // table's own start, so the two are added to reach the axis record.
  const uint32_t axis = U32(again, 340) + U32(again, U32(again, 340));
  EXPECT_EQ(Text(again, axis + 66, 6), " wt ");
}

TEST_F(MmmFileTest, WrittenBytesFollowTheLayout) {
  auto font = RoundTripSource();
  const Bytes b = Written(*font);
  ASSERT_GE(b.size(), 376u);
  EXPECT_EQ(U16(b, 0), 263u);
  EXPECT_EQ(U16(b, 2), 3u);
  EXPECT_EQ(Text(b, 4, 72), "Copyright 2026 The Quill Type Foundry. All rights reserved.");
  // Major 2 and minor 5 are each padded to three digits, which with the point makes 7 characters
  // and leaves the eighth byte for the zero.
  EXPECT_EQ(Text(b, 76, 8), "002.005");
  EXPECT_EQ(Text(b, 84, 80), "QuillSerifMM");
  EXPECT_EQ(b[165], 2) << "a weight axis";
  EXPECT_EQ(b[166], 0x10);
  EXPECT_EQ(U16(b, 168), 238u);
  EXPECT_EQ(U16(b, 170), 32u) << "space is the first code";
  EXPECT_EQ(U16(b, 172), 86u) << "V is the last";
  EXPECT_EQ(U16(b, 174), 0u) << "the default character is space, the first code";
  EXPECT_EQ(U16(b, 178), 3u) << "A-V, T-A, space-A";
  EXPECT_EQ(U16(b, 182), 2u);
  // The names are stored one after another, each with its zero: 6 + 8 = 14 bytes. Starting at 376,
  // the block ends at 390, where the code pairs begin. Three pairs of 2 bytes end at 396, which is
  // already a multiple of 4, so no padding is added here.
  EXPECT_EQ(U16(b, 184), std::string("alpha").size() + 1 + std::string("uni0410").size() + 1);
  EXPECT_EQ(U16(b, 186), 1u);
  EXPECT_EQ(U16(b, 188), 1000u);
  EXPECT_EQ(U32(b, 192), 644u);
  EXPECT_EQ(U16(b, 196), 1u);
  EXPECT_EQ(U16(b, 198), 2u);
  EXPECT_EQ(U16(b, 200), 2u);
  EXPECT_EQ(Text(b, 202, 6), "Quill");
  EXPECT_EQ(Text(b, 208, 32), "QSTPSMT");
  EXPECT_EQ(U32(b, 320), 376u);
  EXPECT_EQ(Text(b, 376, 6), "alpha");
  EXPECT_EQ(Text(b, 382, 8), "uni0410");
  EXPECT_EQ(U32(b, 324), 390u) << "the names block ends at an even position";
  EXPECT_EQ(U32(b, 328), 396u) << "three code pairs, then padding to 4";

  const uint32_t axisTable = U32(b, 340);
  const uint32_t axis = axisTable + U32(b, axisTable);
  // The record is 108 bytes followed by its map points of 8 bytes each, 124 in all. In a point the
  // design value is at 0 and the normalised value at 4, so the second point starts at 116 and its
  // normalised value at 120.
  EXPECT_EQ(U16(b, axis), 108u + 2 * 8);
  EXPECT_EQ(Text(b, axis + 66, 6), " wt ");
  EXPECT_EQ(I16(b, axis + 72), 200);
  EXPECT_EQ(I16(b, axis + 74), 900);
  EXPECT_EQ(U16(b, axis + 76), 2u);
  EXPECT_EQ(U32(b, axis + 100), 108u);
  EXPECT_EQ(I16(b, axis + 108 + 8), 900);
  EXPECT_EQ(U32(b, axis + 108 + 8 + 4), 0x10000u) << "normalised 1 in 16.16";

  const uint32_t masterTable = U32(b, 344);
  // As with the axes, the entries count from the start of the table. Offsets inside a master
  // block, such as those at 124, 132 and 136, count from the start of that block.
  const uint32_t master = masterTable + U32(b, masterTable + 4);  // the second master
  EXPECT_EQ(U32(b, master + 8), 66u) << "0.001 in 16.16, rounded";
  EXPECT_EQ(I16(b, master + 32), 730);
  // The descender is stored without its sign: -215 becomes 215.
  EXPECT_EQ(I16(b, master + 48), 215);
  EXPECT_EQ(I16(b, master + 80), (500 - 50) / 2);
  EXPECT_EQ(U32(b, master + 124), 152u);
  EXPECT_EQ(U32(b, master + 152), 0x10000u) << "design position 1";
  EXPECT_EQ(I16(b, master + 156), 900) << "design coordinate";
  // Widths take 2 bytes per code and start at the first code, 32, so A is at 2 * 33 = 66 bytes.
  // Codes in the range that have no glyph still take a slot and hold the master's average width.
  const uint32_t widths = master + U32(b, master + 132);
  EXPECT_EQ(I16(b, widths), 300) << "space";
  EXPECT_EQ(I16(b, widths + 2 * (65 - 32)), 720) << "A";
  EXPECT_EQ(I16(b, widths + 2), font->masters.masters[1].avg_width) << "a code without glyph";
  EXPECT_EQ(I16(b, master + U32(b, master + 136)), 590) << "alpha";

  const uint32_t instances = U32(b, 348);
  // The instance names are the last block, two fields of 32 bytes, so the file ends exactly behind
  // them.
  EXPECT_EQ(instances + 2 * 32, b.size());
  EXPECT_EQ(Text(b, instances, 32), "200 WT");
  EXPECT_EQ(Text(b, instances + 32, 32), "700 WT");
}

// ---- writer edge cases ----

TEST_F(MmmFileTest, HeaderFlagsFollowTheFont) {
  // Each change is a plain function pointer, which a lambda without captures converts to. The
  // expected flags build on the plain value 3: fixed pitch adds 8 to give 11, and a second PANOSE
  // digit of 4 adds 4 to give 7.
  struct Case {
    const char* meaning;
    void (*change)(FONT& font);
    uint32_t flags;  // offset 2
    int style;       // offset 164
    int axes;        // offset 165
    int family;      // offset 166
  };
  const Case cases[] = {
      {"plain", [](FONT&) {}, 3, 0, 2, 0x50},
      {"fixed pitch", [](FONT& f) { f.info.is_fixed_pitch = 1; }, 11, 0, 2, 0x50},
      {"second PANOSE digit 4", [](FONT& f) { f.info.panose[1] = 4; }, 7, 0, 2, 0x50},
      {"second PANOSE digit 6", [](FONT& f) { f.info.panose[1] = 6; }, 3, 0, 2, 0x50},
      {"italic style bit", [](FONT& f) { f.info.font_style = FONTINFO::kItalic; }, 3, 1, 2, 0x50},
      {"third PANOSE digit 10", [](FONT& f) { f.info.panose[2] = 10; }, 3, 4, 2, 0x50},
      {"third PANOSE digit 11", [](FONT& f) { f.info.panose[2] = 11; }, 3, 0, 2, 0x50},
      {"serif and italic axes",
       [](FONT& f) {
         // One name is in capitals, so the expected value of 7 in place of 2 also needs the axis
         // names to be matched without regard to case.
         f.mm_space->AddAxis("SERIF");
         f.mm_space->AddAxis("Italic");
       },
       3, 0, 7, 0x50},
      {"family outside 0..5", [](FONT& f) { f.info.ms_id = 6; }, 3, 0, 2, 0},
  };
  for (const Case& c : cases) {
    auto font = TwoMasterFont();
    AddGlyph(*font, "A", {600, 700});
    c.change(*font);
    const Bytes b = Written(*font);
    EXPECT_EQ(U16(b, 2), c.flags) << c.meaning;
    EXPECT_EQ(b[164], c.style) << c.meaning;
    EXPECT_EQ(b[165], c.axes) << c.meaning;
    EXPECT_EQ(b[166], c.family) << c.meaning;
  }
}

// Checks what happens when a text is longer than its field, and which name is used when others are
// not set. The file's own name counts too: its stem fills the 6-byte field at 202, so ab.mmm gives
// "ab", while QuillSerif is cut to "Quill" in the layout test.
TEST_F(MmmFileTest, NamesAreCutToTheirFields) {
  auto font = TwoMasterFont();
  AddGlyph(*font, "A", {600, 700});
  const std::string longCopyright =
      "Copyright 2026 The Quill Type Foundry, a very long notice that runs well past the field. "
      "All rights reserved.";
  SetString(&font->info.copyright, longCopyright.c_str());
  SetString(&font->info.family_name, "Arbor Sans Condensed");  // no menu name: the family
  font->info.version_major = 12345;
  const Bytes b = Written(*font, "ab.mmm");
  const std::string copyright = Text(b, 4, 72);
  EXPECT_LE(copyright.size(), 72u);
  // The stored text has to be an unchanged start of the original, and the next character of the
  // original has to be a space, so no word is split.
  EXPECT_EQ(longCopyright.compare(0, copyright.size(), copyright), 0);
  EXPECT_EQ(longCopyright[copyright.size()], ' ') << "cut at a word boundary";
  EXPECT_EQ(Text(b, 76, 8).size(), 7u) << "the version field keeps its zero";
  EXPECT_EQ(Text(b, 84, 80), "Arbor Sans Condensed");
  EXPECT_EQ(Text(b, 202, 6), "ab");
  EXPECT_EQ(Text(b, 208, 32), "ArborSC") << "7 characters for a font of several masters";

  FONT single(1);
  AddGlyph(single, "A", {600});
  SetString(&single.info.family_name, "Arbor Sans Semibold Condensed Italic");
  const Bytes one = Written(single);
  // Room for 30 characters and the zero. The expected name comes from AbbreviateName itself, so
  // this checks the limit the writer passes, not the way words are shortened.
  char expected[31] = {};
  AbbreviateName(expected, "Arbor Sans Semibold Condensed Italic", 30);
  EXPECT_EQ(Text(one, 208, 32), expected) << "up to 30 characters for a single master";
  EXPECT_GT(std::strlen(expected), 7u);
  EXPECT_EQ(U16(one, 196), 0u);
  EXPECT_EQ(U16(one, 198), 1u);
}

TEST_F(MmmFileTest, AllGlyphsEncodedWriteNoNamesBlock) {
  auto font = TwoMasterFont();
  // C++ does not fix which AddGlyph runs first, so either glyph may come first in the font. The
  // pair is A-V in both cases, because each returned index goes to its own parameter.
  Kern(*font, AddGlyph(*font, "A", {600, 700}), AddGlyph(*font, "V", {600, 700}), {-5, -6});
  const Bytes b = Written(*font);
  EXPECT_EQ(U16(b, 182), 0u);
  EXPECT_EQ(U16(b, 184), 0u);
  EXPECT_EQ(U32(b, 320), 0u);
  // With no names to store, the code pairs start right at 376, where the names block would
  // otherwise be.
  EXPECT_EQ(U32(b, 324), 376u);
}

TEST_F(MmmFileTest, WithoutKerningThePairOffsetsAreZero) {
  auto font = TwoMasterFont();
  AddGlyph(*font, "A", {600, 700});
  AddGlyph(*font, "alpha", {600, 700});
  const Bytes b = Written(*font);
  EXPECT_EQ(U16(b, 178), 0u);
  EXPECT_EQ(U16(b, 186), 0u);
  EXPECT_EQ(U32(b, 324), 0u);
  EXPECT_EQ(U32(b, 328), 0u);
  const uint32_t masterTable = U32(b, 344);
  for (uint32_t m = 0; m < 2; ++m) {
    const uint32_t master = masterTable + U32(b, masterTable + 4 * m);
    // The widths of named glyphs are still stored, because alpha has no code; only the two kerning
    // offsets after it are zero.
    EXPECT_NE(U32(b, master + 136), 0u);
    EXPECT_EQ(U32(b, master + 140), 0u);
    EXPECT_EQ(U32(b, master + 144), 0u);
  }
}

// Code 0 does not count as a code for the writer: the glyph goes into the names block, and the
// first code in the header is 65 instead of 0.
TEST_F(MmmFileTest, AGlyphNamedOnlyAtCodeZeroIsWrittenByName) {
  auto font = TwoMasterFont();
  font->custom_encoding = std::make_unique<ENCODING>();
  font->custom_encoding->SetName(0, "zeroglyph");
  font->custom_encoding->SetName(65, "A");
  font->encoding_id = 0;
  AddGlyph(*font, "zeroglyph", {300, 310});
  AddGlyph(*font, "A", {600, 700});
  const Bytes b = Written(*font);
  EXPECT_EQ(U16(b, 170), 65u);
  EXPECT_EQ(U16(b, 182), 1u);
  EXPECT_EQ(Text(b, 376, 16), "zeroglyph");
}

// The field at 174 is a 16-bit difference from the first code, so V gives 86 - 65 = 21. A glyph
// that is not written acts like code 0, and 0 - 65 wraps to 65471.
TEST_F(MmmFileTest, DefaultCharacterByHowTheGlyphIsWritten) {
  struct Case {
    const char* meaning;
    const char* defaultGlyph;  // null: none set
    const char* extraGlyph;    // a fourth glyph, or null
    uint32_t expected;
  };
  // The font's codes run from 65 (A) to 86 (V).
  const Case cases[] = {
      {"an encoded glyph gives its code less the first", "V", nullptr, 86 - 65},
      {"a named glyph gives the first code", "alpha", nullptr, 65},
      {"a glyph that is not written gives 65536 less the first", ".notdef", ".notdef", 65536 - 65},
      {"a default glyph the font lacks falls back to bullet", "missing", "bullet", 183 - 65},
      {"periodcentered is the last candidate", nullptr, "periodcentered", 180 - 65},
      {"no candidate gives 0", "missing", nullptr, 0},
  };
  for (const Case& c : cases) {
    auto font = TwoMasterFont();
    AddGlyph(*font, "A", {600, 700});
    AddGlyph(*font, "V", {600, 700});
    AddGlyph(*font, "alpha", {600, 700});
    if (c.extraGlyph) AddGlyph(*font, c.extraGlyph, {600, 700});
    if (c.defaultGlyph) SetString(&font->default_glyph, c.defaultGlyph);
    const Bytes b = Written(*font);
    EXPECT_EQ(U16(b, 174), c.expected) << c.meaning;
  }
}

TEST_F(MmmFileTest, WriterRefusesWhatItCannotStore) {
  auto font = TwoMasterFont();
  font->encoding.reset();
  EXPECT_EQ(font->WriteMMM(Path().c_str(), 0), -2);
  // The refusal has to come before the file is opened for writing, or an empty file would be left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(Path()));

  // Unencoded names beyond the 16-bit size of the names block: refused, and
  // the file already there stays as it was.
  auto big = TwoMasterFont();
  // Each name has 60 characters and a zero, so 1100 of them need 67100 bytes, more than the 65535
  // that the 16-bit size field can hold.
  for (int i = 0; i < 1100; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "a_rather_long_unencoded_glyph_name_that_fills_the_block%05d",
                  i);
    AddGlyph(*big, name, {500, 500});
  }
  const Bytes old = {1, 2, 3};
  WriteAll(Path(), old);
  EXPECT_NE(big->WriteMMM(Path().c_str(), 0), 0);
  EXPECT_EQ(ReadAll(Path()), old);

  auto plain = TwoMasterFont();
  EXPECT_NE(plain->WriteMMM((dir_ / "no-such-folder" / "x.mmm").c_str(), 0), 0);
}

// ---- reading ----

TEST_F(MmmFileTest, KerningFlagAloneReplacesOnlyKerning) {
  auto source = RoundTripSource();
  ASSERT_EQ(source->WriteMMM(Path().c_str(), 0), 0);
  auto target = TwoMasterFont();
  AddRoundTripGlyphs(*target);
  Kern(*target, 1, 3, {7, 7});
  MM_INSTANCE kept;
  kept.position[0] = 555;
  target->instances.Append(&kept, 1);
  SetString(&target->info.menu_name, "Mine");
  ASSERT_EQ(target->ReadMMM(Path().c_str(), FONT::kMmmKerning), 0);

  EXPECT_EQ(KernOf(*target, "A", "V"), (std::vector<int>{-80, -95}));
  EXPECT_EQ(KernOf(*target, "A", "T"), std::vector<int>{});
  EXPECT_EQ(WidthsOf(*target, "A"), (std::vector<int>{0, 0}));
  EXPECT_EQ(target->mm_space->design_map[0][0].design, 200.0) << "the target's own map";
  EXPECT_STREQ(target->mm_space->axes[0]->short_name, "Wt");
  EXPECT_STREQ(target->info.menu_name.Get(), "Mine");
  ASSERT_EQ(target->instances.Count(), 1);
  EXPECT_EQ(target->instances.data()[0].position[0], 555.0);
}

TEST_F(MmmFileTest, AnAxisStoredWithoutMapPointsReadsBackWithTwo) {
  auto source = RoundTripSource();
  Bytes b = Written(*source);
  const uint32_t axisTable = U32(b, 340);
  const uint32_t axis = axisTable + U32(b, axisTable);
  // Only the count is set to zero. The two points expected below match the ends of the axis range,
  // 200 and 900, which the record also holds at 72 and 74.
  PutU16(b, axis + 76, 0);
  WriteAll(Path(), b);

  auto target = TwoMasterFont();
  ASSERT_EQ(target->ReadMMM(Path().c_str(), FONT::kMmmDesignSpace), 0);
  ASSERT_EQ(target->mm_space->design_map_count[0], 2);
  EXPECT_EQ(target->mm_space->design_map[0][0].design, 200.0);
  EXPECT_EQ(target->mm_space->design_map[0][0].normalized, 0.0);
  EXPECT_EQ(target->mm_space->design_map[0][1].design, 900.0);
  EXPECT_EQ(target->mm_space->design_map[0][1].normalized, 1.0);
}

TEST_F(MmmFileTest, ARepeatedPairUpdatesThePairInsteadOfAddingOne) {
  auto source = TwoMasterFont();
  const int32_t a = AddGlyph(*source, "A", {600, 700});
  const int32_t v = AddGlyph(*source, "V", {600, 700});
  const int32_t t = AddGlyph(*source, "T", {600, 700});
  Kern(*source, a, v, {-10, -20});
  Kern(*source, a, t, {-30, -40});
  Bytes b = Written(*source);
  ASSERT_EQ(U16(b, 178), 2u);
  const uint32_t pairs = U32(b, 324);
  // A code pair is a left byte and a right byte, so offset 3 is the right side of the second pair,
  // which was T. Both entries now say A-V, and the values of the later one, -30 and -40, remain.
  b.at(pairs + 3) = 86;  // the second pair becomes A-V too
  WriteAll(Path(), b);

  auto target = TwoMasterFont();
  AddGlyph(*target, "A", {0, 0});
  AddGlyph(*target, "V", {0, 0});
  ASSERT_EQ(target->ReadMMM(Path().c_str(), FONT::kMmmKerning), 0);
  EXPECT_EQ(target->GetGlyph(0)->KerningCount(), 1);
  EXPECT_EQ(KernOf(*target, "A", "V"), (std::vector<int>{-30, -40}));
}

TEST_F(MmmFileTest, NamePairsStopAtTheFirstIndexOutsideTheNames) {
  auto source = TwoMasterFont();
  const int32_t alpha = AddGlyph(*source, "alpha", {500, 500});
  const int32_t beta = AddGlyph(*source, "beta", {500, 500});
  Kern(*source, alpha, beta, {-1, -2});
  Kern(*source, beta, alpha, {-3, -4});
  Bytes b = Written(*source);
  ASSERT_EQ(U16(b, 186), 2u);
  // A name pair is two 16-bit indexes into the names. With alpha and beta the valid ones are 0 and
  // 1, so 2 is the first outside. The read still succeeds, but it stops there, and the intact
  // second pair is not taken either.
  PutU16(b, U32(b, 328) + 2, 2);  // the first pair's right index is past the list
  WriteAll(Path(), b);

  auto target = TwoMasterFont();
  AddGlyph(*target, "alpha", {0, 0});
  AddGlyph(*target, "beta", {0, 0});
  ASSERT_EQ(target->ReadMMM(Path().c_str(), FONT::kMmmKerning), 0);
  EXPECT_EQ(TotalPairs(*target), 0);
}

// A refused file is refused whole: not even the names, the character set
// or the family are taken from it.
TEST_F(MmmFileTest, AnotherMasterCountChangesNothing) {
  auto source = RoundTripSource();
  ASSERT_EQ(source->WriteMMM(Path().c_str(), 0), 0);
  FONT single(1);
  AddGlyph(single, "A", {5});
  // The defaults are remembered, so the checks hold whatever values a new font starts with.
  const int charset = single.info.ms_charset;
  const int family = single.info.ms_id;
  EXPECT_EQ(single.ReadMMM(Path().c_str(), 15), -1);
  EXPECT_EQ(single.info.menu_name.Get(), nullptr);
  EXPECT_EQ(single.info.ms_charset, charset);
  EXPECT_EQ(single.info.ms_id, family);
  EXPECT_EQ(WidthsOf(single, "A"), std::vector<int>{5});
  EXPECT_EQ(single.mm_space->axis_count, 0);
}

TEST_F(MmmFileTest, InstanceNamesOfAFullFieldAreReadWithinIt) {
  auto source = RoundTripSource();
  Bytes b = Written(*source);
  const uint32_t instances = U32(b, 348);
  const std::string full = "300 WT 400 XX 500 YY 600 ZZ 7777";  // 32 bytes, no zero
  ASSERT_EQ(full.size(), 32u);
  // Fills the second instance field to its last byte. As this is also the end of the file, a
  // reader looking for a zero would run past the data. The four numbers before WT, XX, YY and ZZ
  // become the four positions, and 7777 is left over.
  std::memcpy(b.data() + instances + 32, full.data(), 32);
  WriteAll(Path(), b);
  auto target = TwoMasterFont();
  ASSERT_EQ(target->ReadMMM(Path().c_str(), FONT::kMmmDesignSpace), 0);
  ASSERT_EQ(target->instances.Count(), 2);
  const MM_INSTANCE& i = target->instances.data()[1];
  EXPECT_EQ(i.position[0], 300.0);
  EXPECT_EQ(i.position[1], 400.0);
  EXPECT_EQ(i.position[2], 500.0);
  EXPECT_EQ(i.position[3], 600.0);
}

// ---- hostile input ----

TEST_F(MmmFileTest, EveryTruncationIsRefusedWithoutChangingTheFont) {
  auto source = RoundTripSource();
  const Bytes b = Written(*source);
  auto target = TwoMasterFont();
  AddRoundTripGlyphs(*target);
  Kern(*target, 1, 3, {7, 7});
  // Tries each length from 0 up to one byte less than the whole file. The same target is used
  // throughout, so a change made by any one of the refused reads would still show in the checks
  // after the loop.
  for (size_t n = 0; n < b.size(); ++n) {
    ASSERT_EQ(target->ReadMMMFromMemory(b.data(), n, 15), -1) << n;
  }
  EXPECT_EQ(KernOf(*target, "A", "T"), (std::vector<int>{7, 7}));
  EXPECT_EQ(target->info.menu_name.Get(), nullptr);
  EXPECT_EQ(target->mm_space->design_map[0][0].design, 200.0);
  EXPECT_EQ(target->ReadMMM(Path("missing.mmm").c_str(), 15), -1);
  WriteAll(Path("empty.mmm"), {});
  EXPECT_EQ(target->ReadMMM(Path("empty.mmm").c_str(), 15), -1);
}

TEST_F(MmmFileTest, MalformedFieldsAreRefused) {
  auto source = RoundTripSource();
  const Bytes good = Written(*source);
  // The positions are worked out once from the good file and passed in, because the change
  // functions cannot capture them.
  const uint32_t axisTable = U32(good, 340);
  const uint32_t axis = axisTable + U32(good, axisTable);
  const uint32_t masterTable = U32(good, 344);
  const uint32_t master = masterTable + U32(good, masterTable);
  struct Case {
    const char* meaning;
    void (*change)(Bytes& b, uint32_t axis, uint32_t master);
  };
  // Each entry breaks one rule. For example, 3 instances need 96 bytes where 64 remain, a names
  // size of 13 instead of 14 cuts off the last zero, and a second map point at 100 lies below the
  // first at 200. Offsets near the 32-bit limit are there because adding to them in 32 bits could
  // wrap to a small position that looks valid.
  const Case cases[] = {
      {"no masters", [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 198, 0); }},
      {"17 masters", [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 198, 17); }},
      {"5 axes", [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 196, 5); }},
      {"11 map points", [](Bytes& b, uint32_t a, uint32_t) { PutU16(b, a + 76, 11); }},
      {"map points beyond the file",
       [](Bytes& b, uint32_t a, uint32_t) { PutU32(b, a + 100, 0xFFFFFFF0u); }},
      {"axis record beyond the file",
       [](Bytes& b, uint32_t, uint32_t) { PutU32(b, U32(b, 340), 0x7FFFFFFFu); }},
      {"master table beyond the file",
       [](Bytes& b, uint32_t, uint32_t) { PutU32(b, 344, 0xFFFFFFFFu); }},
      {"master block inside the header", [](Bytes& b, uint32_t, uint32_t) { PutU32(b, 344, 12); }},
      {"widths beyond the file",
       [](Bytes& b, uint32_t, uint32_t m) { PutU32(b, m + 132, uint32_t(b.size())); }},
      {"more codes than widths", [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 172, 0xFFFF); }},
      {"more named glyphs than the block holds",
       [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 182, 3); }},
      {"a name without its zero",
       [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 184, U16(b, 184) - 1); }},
      {"code pairs beyond the file", [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 178, 0xFFFF); }},
      {"name pairs beyond the file",
       [](Bytes& b, uint32_t, uint32_t) { PutU32(b, 328, uint32_t(b.size()) - 2); }},
      {"more instances than bytes", [](Bytes& b, uint32_t, uint32_t) { PutU16(b, 200, 3); }},
      {"a design map that turns back",
       [](Bytes& b, uint32_t a, uint32_t) { PutU16(b, a + 108 + 8, uint16_t(100)); }},
  };
  for (const Case& c : cases) {
    // Each case gets a new copy of the good bytes and a new target, so a refusal can only come
    // from its own change.
    Bytes b = good;
    c.change(b, axis, master);
    auto target = TwoMasterFont();
    AddRoundTripGlyphs(*target);
    EXPECT_EQ(target->ReadMMMFromMemory(b.data(), b.size(), 15), -1) << c.meaning;
    EXPECT_EQ(TotalPairs(*target), 0) << c.meaning;
    EXPECT_EQ(target->mm_space->design_map[0][1].design, 900.0) << c.meaning;
    EXPECT_EQ(target->info.menu_name.Get(), nullptr) << c.meaning;
  }
}

}  // namespace
