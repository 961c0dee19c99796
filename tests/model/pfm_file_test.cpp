/*
 * Writes font metrics records to PFM files, reads such files back and checks both directions down
 * to single bytes. A typical test fills a FONTMETRICS through AddRecord and SetKernPair, sends it
 * through the fixture's Write, then inspects the bytes with the little-endian helpers or patches
 * them and passes them to ReadPFMFromMemory. The older layout is assembled by hand in OldTypeFile.
 * The tests share g_EncodingList, which must be loaded before a write. A result of 0 means
 * success, -2 an empty or inverted character range, another negative value damaged bytes, and a
 * positive one an unreadable file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "model/encoding.h"
#include "model/font_metrics.h"
#include "model/fontinfo.h"
#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as everywhere in the format. The at() calls throw on an offset past the end, so
// a wrong offset fails the test instead of reading stray memory.
uint32_t U16(const Bytes& b, size_t at) {
  return b.at(at) | uint32_t(b.at(at + 1)) << 8;
}
// The cast to int16_t restores the sign: bytes B0 FF give 0xFFB0, which becomes -80.
int32_t S16(const Bytes& b, size_t at) {
  return int16_t(U16(b, at));
}
uint32_t U32(const Bytes& b, size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}
void Put16(Bytes& b, size_t at, uint32_t v) {
  b.at(at) = uint8_t(v);
  b.at(at + 1) = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
// Stops at a zero byte or at the end of the file, so an unterminated name is still returned and an
// offset past the end gives an empty string.
std::string TextAt(const Bytes& b, size_t at) {
  std::string s;
  while (at < b.size() && b[at] != 0)
    s += char(b[at++]);
  return s;
}

// The returned pointer is the one held in the glyph list, so kerning pairs added through it later
// belong to the record in m.
METRICSGLYPH* AddRecord(FONTMETRICS& m, const char* name, int16_t width) {
  auto* r = new METRICSGLYPH;
  SetString(&r->name, name);
  r->width = width;
  m.glyphs.Append(&r, 1);
  return r;
}

// Stays -1 when FindChar stores nothing. Kerning pairs refer to glyphs by this index, so the
// right-hand glyph has to be added before a pair can name it.
int32_t IndexOf(const FONTMETRICS& m, const char* name) {
  int32_t i = -1;
  m.FindChar(name, &i);
  return i;
}

// Makes a null string distinguishable from an empty one in comparisons and failure messages.
std::string Name(const OWNED_STRING& s) {
  return s.IsNull() ? "(null)" : s.Get();
}

// Works in a scratch folder with the repository's encoding list, which the
// writer takes its encodings from; the list is restored afterwards.
class PfmFileTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The copy has to be taken before Clear. A failed assertion in the loop skips the test body
    // but still runs TearDown, which then puts this copy back.
    saved_ = g_EncodingList;
    g_EncodingList.Clear();
    for (const char* file : {"standard.enc", "standard_composites.enc", "isolatin1.enc"})
      ASSERT_EQ(
          g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/" + file).c_str()), 1);
  }
  void TearDown() override {
    g_EncodingList = saved_;
    ScratchFolderTest::TearDown();
  }

  std::string PathOf(const char* name) const { return (dir_ / name).string(); }

  // Writes the record and returns the file's bytes (empty when none).
  Bytes Write(const FONTMETRICS& m, int flags = 0, int* result = nullptr) {
    const std::string path = PathOf("out.pfm");
    // Without this, a refused write would leave the bytes of an earlier call in place and they
    // would be returned as the new result.
    std::filesystem::remove(path);
    const int r = m.WritePFM(path.c_str(), flags);
    if (result) *result = r;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Arbor Sans Bold: space, A, V with the pair A V, and two records the
  // standard encoding leaves out.
  static void FillSample(FONTMETRICS& m) {
    SetString(&m.info.copyright,
              "Copyright (c) 2021 Arbor Type Foundry. All rights reserved by the makers.");
    SetString(&m.info.font_name, "ArborSans-Bold");
    SetString(&m.info.family_name, "Arbor Sans");
    SetString(&m.info.weight, "Bold");
    m.info.font_style = FONTINFO::kBold;
    m.info.ms_id = 2;
    m.info.is_fixed_pitch = 0;
    // The slant is given without the italic style bit. The writer therefore leaves the italic byte
    // at 0, and the angle appears only in the extended metrics, as 115 tenths of a degree.
    m.info.italic_angle = -11.5;
    m.info.underline_position = -120;
    m.info.underline_thickness = 61;
    // Left, bottom, right, top. The height of 1150 is 900 + 250, and the part above the 1000-unit
    // em, 150, becomes the internal leading.
    m.master.font_bbox = {-50, -250, 1000, 900};
    m.master.avg_width = 500;
    m.master.max_width = 1000;
    m.master.cap_height = 700;
    m.master.x_height = 480;
    AddRecord(m, ".notdef", 500);
    AddRecord(m, "space", 250);
    METRICSGLYPH* a = AddRecord(m, "A", 600);
    AddRecord(m, "V", 650);
    AddRecord(m, "arbor.ornament", 900);
    // V is glyph 3 in this list but code 86 in the file, so the writer has to translate the key
    // from an index to a code.
    a->SetKernPair(IndexOf(m, "V"), -80);
  }

 private:
  ENCODINGLIST saved_;
};

// ---- writing ----

TEST_F(PfmFileTest, WriterLaysOutHeaderExtensionMetricsNamesWidthsAndPairs) {
  FONTMETRICS m;
  FillSample(m);
  int result = -1;
  const Bytes b = Write(m, 0, &result);
  ASSERT_EQ(result, 0);

  // Header.
  EXPECT_EQ(U16(b, 0), 0x0100u);
  // The size field counts the whole file, here 352 bytes.
  EXPECT_EQ(U32(b, 2), b.size());
  // Cut at the last space within 60 characters.
  EXPECT_EQ(TextAt(b, 6), "Copyright (c) 2021 Arbor Type Foundry. All rights reserved");
  EXPECT_EQ(U16(b, 66), 0x81u);
  EXPECT_EQ(U16(b, 68), 10u);
  EXPECT_EQ(U16(b, 70), 300u);
  EXPECT_EQ(U16(b, 72), 300u);
  EXPECT_EQ(U16(b, 74), 900u);
  EXPECT_EQ(U16(b, 76), 150u);  // 900 + 250 - 1000
  EXPECT_EQ(U16(b, 78), 0u);
  EXPECT_EQ(b[80], 0);
  EXPECT_EQ(U16(b, 83), 700u);
  EXPECT_EQ(b[85], 0);
  EXPECT_EQ(U16(b, 88), 1150u);
  EXPECT_EQ(b[90], 0x21);  // swiss, proportional
  EXPECT_EQ(U16(b, 91), 500u);
  EXPECT_EQ(U16(b, 93), 1000u);
  EXPECT_EQ(b[95], 32);
  // The last character is V. The two unencoded records do not widen the range 32 to 86.
  EXPECT_EQ(b[96], 86);
  EXPECT_EQ(b[97], 0);  // space is the first character
  // The fixed parts take 117 + 30 + 52 = 199 bytes, so the first string starts here. "PostScript"
  // and its zero byte take 11 more, which puts the face name at 210.
  EXPECT_EQ(U32(b, 101), 199u);
  EXPECT_EQ(U32(b, 105), 210u);

  // Extension.
  const uint32_t driverInfo = 210 + uint32_t(std::strlen("Arbor Sans")) + 1;
  // The parts follow each other without padding: driver name at 210 + 11 = 221, widths at 221 + 15
  // = 236, pairs at 236 + 2 * 55 = 346.
  const uint32_t widths = driverInfo + uint32_t(std::strlen("ArborSans-Bold")) + 1;
  const uint32_t pairs = widths + 2 * (86 - 32 + 1);
  EXPECT_EQ(U16(b, 117), 30u);
  EXPECT_EQ(U32(b, 119), 147u);
  EXPECT_EQ(U32(b, 123), widths);
  EXPECT_EQ(U32(b, 131), pairs);
  EXPECT_EQ(U32(b, 139), driverInfo);

  // Extended text metrics.
  const std::vector<int32_t> etm = {52,  240, 0,   1000, 3,    1000, 1000, 700, 480,
                                    700, 0,   115, 700,  -100, 100,  100,  120, 61,
                                    50,  100, 25,  25,   209,  61,   1,    0};
  // The first value, 52, is the byte size of these 26 values. The underline position -120 is
  // stored as 120, and the value at index 24, byte 195 of the file, is the pair count.
  for (size_t k = 0; k < etm.size(); ++k)
    EXPECT_EQ(S16(b, 147 + 2 * k), etm[k]) << "extended metric " << k;

  // Names, widths and the pair.
  EXPECT_EQ(TextAt(b, 199), "PostScript");
  EXPECT_EQ(TextAt(b, 210), "Arbor Sans");
  EXPECT_EQ(TextAt(b, driverInfo), "ArborSans-Bold");
  EXPECT_EQ(U16(b, widths), 250u);
  EXPECT_EQ(U16(b, widths + 2), 500u);  // a code without a record: the average
  // Widths are indexed by code minus the first code, so A is entry 65 - 32 = 33.
  EXPECT_EQ(U16(b, widths + 2 * (65 - 32)), 600u);
  EXPECT_EQ(U16(b, widths + 2 * (86 - 32)), 650u);
  // The table starts with a 16-bit count. Each pair then takes four bytes: left code, right code
  // and a signed value.
  ASSERT_EQ(U16(b, pairs), 1u);
  EXPECT_EQ(b[pairs + 2], 65);
  EXPECT_EQ(b[pairs + 3], 86);
  EXPECT_EQ(S16(b, pairs + 4), -80);
  // One pair needs 2 + 4 bytes, and nothing follows it.
  EXPECT_EQ(pairs + 6, b.size());
}

TEST_F(PfmFileTest, WeightClassFollowsTheWeightNameAndTheBoldBit) {
  // The bold bit decides which named weights are accepted. A bold font keeps 600 and 900 and
  // otherwise gets 700; a regular font keeps 500 and otherwise gets 400, even for a lighter name.
  const struct {
    const char* meaning;
    const char* weight;
    bool bold;
    uint32_t expected;
  } cases[] = {
      {"an unknown name in a bold font", "Fettig", true, 700},
      {"an unknown name in a regular font", "Fettig", false, 400},
      {"no name in a bold font", nullptr, true, 700},
      {"book, medium stay in a regular font", "Medium", false, 500},
      {"light is not a regular weight", "Light", false, 400},
      {"semibold in a regular font", "Semibold", false, 400},
      {"semibold stays in a bold font", "Semibold", true, 600},
      {"black stays in a bold font", "Black", true, 900},
      {"regular in a bold font", "Regular", true, 700},
      {"all in a bold font", "All", true, 700},
  };
  for (const auto& c : cases) {
    FONTMETRICS m;
    // At least one encoded glyph is needed, or the write would give -2 and no header to look at.
    AddRecord(m, "A", 600);
    SetString(&m.info.weight, c.weight);
    m.info.font_style = c.bold ? FONTINFO::kBold : FONTINFO::kRegular;
    const Bytes b = Write(m);
    ASSERT_GE(b.size(), 117u) << c.meaning;
    EXPECT_EQ(U16(b, 83), c.expected) << c.meaning;
  }
}

TEST_F(PfmFileTest, AGlyphAtTwoCodesIsWrittenAtBothAndPairsNameItsHighest) {
  FONTMETRICS m;
  // Id 0 selects the record's own encoding, so the extra code set on the next line takes effect.
  // Space then has both 32 and 160.
  m.encoding_id = 0;
  m.encoding.SetName(160, "space");
  METRICSGLYPH* space = AddRecord(m, "space", 250);
  METRICSGLYPH* a = AddRecord(m, "A", 600);
  a->SetKernPair(IndexOf(m, "space"), -30);
  space->SetKernPair(IndexOf(m, "A"), 20);
  const Bytes b = Write(m);
  ASSERT_GE(b.size(), 117u);
  ASSERT_EQ(b[95], 32);
  ASSERT_EQ(b[96], 160);
  EXPECT_EQ(b[97], 160 - 32);  // the default character takes the highest code
  const uint32_t widths = U32(b, 123);
  EXPECT_EQ(U16(b, widths), 250u);
  EXPECT_EQ(U16(b, widths + 2 * (160 - 32)), 250u);
  const uint32_t at = U32(b, 131);
  // Two pairs become three. A left glyph is written once for each of its codes, so space before A
  // appears at 32 and 160, while a right glyph is named only by its highest code, so A before
  // space appears once, with 160.
  ASSERT_EQ(U16(b, at), 3u);
  std::vector<std::tuple<int, int, int>> pairs;
  for (uint32_t i = 0; i < 3; ++i)
    pairs.emplace_back(b[at + 2 + 4 * i], b[at + 3 + 4 * i], S16(b, at + 4 + 4 * i));
  // Sorted by the second code, then the first.
  const std::vector<std::tuple<int, int, int>> expected = {
      {32, 65, 20}, {160, 65, 20}, {65, 160, -30}};
  EXPECT_EQ(pairs, expected);
}

TEST_F(PfmFileTest, NothingEncodedGivesMinusTwoAndLeavesAnExistingFile) {
  const std::string path = PathOf("kept.pfm");
  {
    // The inner scope closes the stream, so the text is on disk before the writer is given the
    // same path.
    std::ofstream out(path, std::ios::binary);
    out << "an older file";
  }
  FONTMETRICS empty;
  EXPECT_EQ(empty.WritePFM(path.c_str(), 0), -2);

  // This record has glyphs, but neither name is in the encoding, which counts the same as having
  // no glyphs at all.
  FONTMETRICS m;
  AddRecord(m, ".notdef", 500);
  AddRecord(m, "arbor.ornament", 900);
  EXPECT_EQ(m.WritePFM(path.c_str(), 0), -2);

  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "an older file");
}

TEST_F(PfmFileTest, AFileThatCannotBeCreatedIsReported) {
  FONTMETRICS m;
  AddRecord(m, "A", 600);
  // The folder "missing" is never created, and the writer must not create it either.
  const std::string path = (dir_ / "missing" / "out.pfm").string();
  EXPECT_NE(m.WritePFM(path.c_str(), 0), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PfmFileTest, FlagsAndCharacterSetChooseTheWritingEncoding) {
  // Adieresis is 196 in ISO Latin 1 (id 3) and 132 in the composites (id 2),
  // not in the standard encoding; "A" is 65 everywhere.
  const struct {
    const char* meaning;
    int32_t encoding_id;
    uint16_t ms_charset;
    int flags;
    int first;  // -1: nothing placed
    int last;
    int charset;
  } cases[] = {
      {"the record's own id", 3, 0, 0, 65, 196, 0},
      {"scheme 1 makes it standard", 3, 0, 1, 65, 65, 0},
      {"scheme 2 keeps an id other than 1 and 2", 3, 0, 2, 65, 196, 0},
      {"scheme 2 turns id 2 into 1", 2, 0, 2, 65, 65, 0},
      {"an id that is not listed falls back to 1", 42, 0, 0, 65, 65, 0},
      {"a character set makes it font-specific", 1, 238, 1, -1, -1, 238},
      {"a preview file uses id 2 and no character set", 1, 238, FONTMETRICS::kPfmPreview, 65, 132,
       0},
  };
  // The last code shows which encoding was used: 196 means id 3, 132 means id 2, and 65 means the
  // standard one, where only A is found.
  for (const auto& c : cases) {
    FONTMETRICS m;
    m.encoding_id = c.encoding_id;
    m.info.ms_charset = c.ms_charset;
    // The record's own encoding names nothing that the glyphs are called.
    m.encoding.Clear();
    AddRecord(m, "A", 600);
    AddRecord(m, "Adieresis", 600);
    int result = 0;
    const Bytes b = Write(m, c.flags, &result);
    // A character set other than 0 switches to the record's own encoding. That one was cleared
    // above, so nothing is placed and there is no file to inspect.
    if (c.first < 0) {
      EXPECT_EQ(result, -2) << c.meaning;
      continue;
    }
    ASSERT_EQ(result, 0) << c.meaning;
    EXPECT_EQ(b[95], c.first) << c.meaning;
    EXPECT_EQ(b[96], c.last) << c.meaning;
    EXPECT_EQ(b[85], c.charset) << c.meaning;
  }
}

TEST_F(PfmFileTest, PairsAreCappedAtWhatTheCountsHoldAndValuesAtSixteenBits) {
  FONTMETRICS m;
  m.encoding_id = 0;
  m.encoding.Clear();
  char name[16];
  // Glyph index and code are the same number here, so the pair (left, right) below can be read
  // either way.
  for (int code = 0; code < 200; ++code) {
    std::snprintf(name, sizeof name, "g%d", code);
    m.encoding.SetName(code, name);
    AddRecord(m, name, 500);
  }
  // This asks for 200 * 200 = 40000 pairs, more than the count may hold. The value 40000 is also
  // too large for 16 bits and would turn into -25536 if it were only cut down.
  for (int32_t left = 0; left < 200; ++left)
    for (int32_t right = 0; right < 200; ++right)
      m.glyphs.data()[left]->SetKernPair(right, left == 0 && right == 0 ? 40000 : -5);
  const Bytes b = Write(m);
  ASSERT_GE(b.size(), 199u);
  const uint32_t at = U32(b, 131);
  EXPECT_EQ(U16(b, at), 32767u);
  // The second copy of the count, in the extended metrics, is a signed 16-bit field. That is why
  // the limit is 32767 and not 65535.
  EXPECT_EQ(S16(b, 195), 32767);
  EXPECT_EQ(U32(b, 2), b.size());
  // The size shows that the surplus pairs are really left out and not just missing from the count.
  EXPECT_EQ(b.size(), at + 2 + 4 * 32767u);
  EXPECT_EQ(S16(b, at + 4), 32767);  // pair (0, 0) sorts first

  FONTMETRICS back;
  back.encoding.Assign(&m.encoding);
  ASSERT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), 0);
  size_t pairs = 0;
  // Pairs are spread over their left glyphs, so the total has to be summed over the list.
  for (const METRICSGLYPH* g : back.glyphs)
    pairs += size_t(g->pairs.Count());
  EXPECT_EQ(pairs, 32767u);
}

// ---- reading ----

TEST_F(PfmFileTest, OurFileReadsBack) {
  FONTMETRICS m;
  FillSample(m);
  const Bytes b = Write(m);
  const std::string path = PathOf("out.pfm");

  FONTMETRICS back;
  // Set beforehand so that the check for 0 below would catch a reader that marks this proportional
  // font as fixed pitch.
  back.info.is_fixed_pitch = 0;
  ASSERT_EQ(back.ReadPFM(path.c_str()), 0);
  // The reader creates one glyph for each code from first to last, including codes the writer had
  // no record for. Index and code differ by 32.
  ASSERT_EQ(back.glyphs.Count(), 86 - 32 + 1);
  const METRICSGLYPH* space = back.glyphs.data()[0];
  const METRICSGLYPH* a = back.glyphs.data()[65 - 32];
  EXPECT_EQ(Name(space->name), "space");
  EXPECT_EQ(space->width, 250);
  EXPECT_EQ(Name(a->name), "A");
  EXPECT_EQ(a->width, 600);
  EXPECT_EQ(back.glyphs.data()[1]->width, 500);
  EXPECT_EQ(Name(back.glyphs.data()[1]->name), "exclam");
  // The format has no boxes for single glyphs, so the box keeps the minimum of one that nothing
  // was added to.
  EXPECT_EQ(a->bbox.xMin, 32767);
  ASSERT_EQ(a->pairs.Count(), 1);
  // The reader turns codes back into glyph indexes: V is 86 - 32 = 54.
  EXPECT_EQ(a->pairs.data()[0].key, 86 - 32);
  EXPECT_EQ(a->pairs.data()[0].value, -80);
  EXPECT_EQ(Name(back.default_glyph), "space");

  const FONTINFO& i = back.info;
  // The face name fills the three family fields, and the driver name fills the three fields in the
  // next loop.
  for (const OWNED_STRING* face : {&i.menu_name, &i.family_name, &i.pref_family_name})
    EXPECT_EQ(Name(*face), "Arbor Sans");
  for (const OWNED_STRING* driver : {&i.font_name, &i.full_name, &i.mac_compatible})
    EXPECT_EQ(Name(*driver), "ArborSans-Bold");
  EXPECT_EQ(Name(i.copyright), "Copyright (c) 2021 Arbor Type Foundry. All rights reserved");
  EXPECT_EQ(i.year, 2021);
  EXPECT_EQ(i.weight_code, 13);
  // The lower-case name comes from weight class 700 in the header. The text "Bold" of the original
  // record is not stored.
  EXPECT_EQ(Name(i.weight), "bold");
  EXPECT_EQ(Name(i.style_name), "bold");
  EXPECT_EQ(i.font_style, FONTINFO::kBold);
  // The -11.5 degrees of the sample are lost, because the angle follows the italic byte, which is
  // 0.
  EXPECT_EQ(i.italic_angle, 0.0);
  EXPECT_EQ(i.ms_charset, 0);
  EXPECT_EQ(i.ms_id, 2);
  EXPECT_EQ(i.is_fixed_pitch, 0);
  EXPECT_EQ(i.upm, 1000);
  EXPECT_EQ(i.underline_position, -120);
  EXPECT_EQ(i.underline_thickness, 61);
  // The sample sets no ascender; 900 is the top of its font box.
  EXPECT_EQ(back.master.ascender, 900);
  EXPECT_EQ(back.master.cap_height, 700);
  EXPECT_EQ(back.master.x_height, 480);
}

TEST_F(PfmFileTest, WeightAndItalicByteGiveTheStyle) {
  // The style name is "Italic" followed directly by the weight name, without a space. Class 400
  // adds no name, so a plain regular font has a null style. Class 600 already sets the bold bit.
  const struct {
    uint32_t weight;
    uint8_t italic;
    const char* style;
    int32_t code;
    uint16_t font_style;
    double angle;
  } cases[] = {
      {400, 0, "(null)", 7, FONTINFO::kRegular, 0.0},
      {400, 1, "Italic", 7, FONTINFO::kItalic, -12.0},
      {700, 0, "bold", 13, FONTINFO::kBold, 0.0},
      {700, 1, "Italicbold", 13, FONTINFO::kBold | FONTINFO::kItalic, -12.0},
      // Class 600 names code 11, demibold: no class reads back as semibold.
      {600, 1, "Italicdemibold", 11, FONTINFO::kBold | FONTINFO::kItalic, -12.0},
      {300, 0, "light", 3, FONTINFO::kRegular, 0.0},
  };
  FONTMETRICS m;
  AddRecord(m, "A", 600);
  Bytes b = Write(m);
  ASSERT_GE(b.size(), 117u);
  for (const auto& c : cases) {
    // Both bytes are overwritten for each case, so the shared buffer carries nothing over from the
    // one before.
    Put16(b, 83, c.weight);
    b[80] = c.italic;
    FONTMETRICS back;
    ASSERT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), 0);
    EXPECT_EQ(Name(back.info.style_name), c.style) << c.weight;
    EXPECT_EQ(Name(back.info.pref_style_name), c.style) << c.weight;
    EXPECT_EQ(back.info.weight_code, c.code) << c.weight;
    EXPECT_EQ(back.info.font_style, c.font_style) << c.weight;
    EXPECT_EQ(back.info.italic_angle, c.angle) << c.weight;
  }
}

TEST_F(PfmFileTest, PitchAndFamilyByte) {
  const struct {
    uint8_t byte;
    int32_t ms_id;
    int32_t fixed;
  } cases[] = {{0x11, 1, 0}, {0x50, 5, 1}, {0x61, 0, 0}, {0x00, 0, 1}};
  FONTMETRICS m;
  AddRecord(m, "A", 600);
  Bytes b = Write(m);
  ASSERT_GE(b.size(), 117u);
  for (const auto& c : cases) {
    b[90] = c.byte;
    FONTMETRICS back;
    back.info.is_fixed_pitch = 0;
    ASSERT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), 0);
    EXPECT_EQ(back.info.ms_id, c.ms_id) << int(c.byte);
    EXPECT_EQ(back.info.is_fixed_pitch, c.fixed) << int(c.byte);
  }
}

// A file of the older type: widths right after the header, the extension two
// bytes after them, and pairs without a count of their own.
Bytes OldTypeFile(int16_t etmPairCount) {
  const uint32_t first = 65;
  const uint32_t last = 67;
  const uint32_t n = last - first + 1;
  // With three characters the extension starts at 125, its metrics at 155, the name at 207 and the
  // pairs at 213. The whole file is 225 bytes long.
  const uint32_t extension = 117 + 2 * n + 2;
  const uint32_t etm = extension + 30;
  const uint32_t face = etm + 52;
  const uint32_t pairs = face + 6;
  Bytes b(pairs + 4 * 3, 0);
  Put16(b, 0, 0x0100);
  Put16(b, 66, 0x80);
  b[95] = uint8_t(first);
  b[96] = uint8_t(last);
  Put16(b, 83, 400);
  Put32(b, 105, face);
  for (uint32_t i = 0; i < n; ++i)
    Put16(b, 117 + 2 * i, 500 + 10 * i);
  Put16(b, extension, 30);
  Put32(b, extension + 2, etm);
  Put32(b, extension + 14, pairs);
  // Face name and driver name share one string, so both fields read back as "Quill".
  Put32(b, extension + 22, face);
  // The only pair count in this layout, at offset 48 of the extended metrics.
  Put16(b, etm + 48, uint32_t(uint16_t(etmPairCount)));
  // Six bytes, so the terminating zero is included.
  std::memcpy(&b[face], "Quill", 6);
  const uint8_t table[] = {65, 66, 0xF6, 0xFF,   // A B -10
                           66, 67, 0xEC, 0xFF,   // B C -20
                           67, 65, 0xE2, 0xFF};  // C A -30
  std::memcpy(&b[pairs], table, sizeof table);
  return b;
}

TEST_F(PfmFileTest, OlderTypeTakesAQuarterOfTheExtendedPairCount) {
  // A stored 8 stands for 8 / 4 = 2 pairs, so the third entry, C A, must stay unread although its
  // bytes are there.
  const Bytes b = OldTypeFile(8);
  FONTMETRICS m;
  ASSERT_EQ(m.ReadPFMFromMemory(b.data(), b.size()), 0);
  ASSERT_EQ(m.glyphs.Count(), 3);
  EXPECT_EQ(m.glyphs.data()[0]->width, 500);
  EXPECT_EQ(m.glyphs.data()[2]->width, 520);
  EXPECT_EQ(Name(m.glyphs.data()[1]->name), "B");
  EXPECT_EQ(Name(m.info.family_name), "Quill");
  EXPECT_EQ(Name(m.info.font_name), "Quill");
  ASSERT_EQ(m.glyphs.data()[0]->pairs.Count(), 1);
  EXPECT_EQ(m.glyphs.data()[0]->pairs.data()[0].key, 1);
  EXPECT_EQ(m.glyphs.data()[0]->pairs.data()[0].value, -10);
  ASSERT_EQ(m.glyphs.data()[1]->pairs.Count(), 1);
  EXPECT_EQ(m.glyphs.data()[1]->pairs.data()[0].value, -20);
  EXPECT_EQ(m.glyphs.data()[2]->pairs.Count(), 0);

  // A count beyond the table's bytes is a damaged file.
  const Bytes overlong = OldTypeFile(4 * 4);
  FONTMETRICS damaged;
  EXPECT_LT(damaged.ReadPFMFromMemory(overlong.data(), overlong.size()), 0);
  EXPECT_EQ(damaged.glyphs.Count(), 0);
}

TEST_F(PfmFileTest, DefaultCharacterCountsFromTheFirstCharacter) {
  const struct {
    uint8_t byte;
    const char* glyph;
  } cases[] = {{0, "A"}, {2, "C"}, {3, "(null)"}, {255, "(null)"}};
  for (const auto& c : cases) {
    Bytes b = OldTypeFile(8);
    b[97] = c.byte;
    FONTMETRICS m;
    ASSERT_EQ(m.ReadPFMFromMemory(b.data(), b.size()), 0);
    EXPECT_EQ(Name(m.default_glyph), c.glyph) << int(c.byte);
  }
}

TEST_F(PfmFileTest, PairsOutsideTheCharacterRangeAreDropped) {
  // A stored 12 makes all three pairs count, so the good one after the two bad ones is read as
  // well.
  Bytes b = OldTypeFile(12);
  // The extension begins at 117 + 6 + 2, and its pair offset is 14 bytes in.
  const uint32_t pairs = U32(b, 117 + 6 + 2 + 14);
  b[pairs] = 64;      // A B becomes @ B
  b[pairs + 5] = 68;  // B C becomes B D
  FONTMETRICS m;
  ASSERT_EQ(m.ReadPFMFromMemory(b.data(), b.size()), 0);
  EXPECT_EQ(m.glyphs.data()[0]->pairs.Count(), 0);
  EXPECT_EQ(m.glyphs.data()[1]->pairs.Count(), 0);
  ASSERT_EQ(m.glyphs.data()[2]->pairs.Count(), 1);
  EXPECT_EQ(m.glyphs.data()[2]->pairs.data()[0].key, 0);
}

TEST_F(PfmFileTest, OtherTypesReadNoWidthsNoExtensionAndNoPairs) {
  FONTMETRICS m;
  FillSample(m);
  Bytes b = Write(m);
  ASSERT_GE(b.size(), 117u);
  // With this type only the header is used. The character range still gives the glyphs and the
  // face name is still found, but the driver name and the x-height live in the extension and keep
  // their initial state.
  Put16(b, 66, 0x82);
  FONTMETRICS back;
  ASSERT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), 0);
  ASSERT_EQ(back.glyphs.Count(), 86 - 32 + 1);
  for (const METRICSGLYPH* g : back.glyphs) {
    EXPECT_EQ(g->width, 0);
    EXPECT_EQ(g->pairs.Count(), 0);
  }
  EXPECT_EQ(Name(back.info.family_name), "Arbor Sans");
  EXPECT_EQ(back.info.font_name.Get(), nullptr);
  EXPECT_EQ(back.master.x_height, MASTERINFO().x_height);
}

TEST_F(PfmFileTest, NewerTypeReadsOneWidthPerCharacter) {
  // A file that ends right after its widths: reading one more would run past.
  FONTMETRICS m;
  AddRecord(m, "A", 600);
  AddRecord(m, "B", 610);
  Bytes b = Write(m);
  ASSERT_GE(b.size(), 117u);
  const uint32_t widths = U32(b, 123);
  // Two characters need exactly four bytes of widths. The names lie before the widths and survive
  // the cut.
  b.resize(widths + 4);
  // A pair offset of 0 means that there is no pair table.
  Put32(b, 131, 0);
  FONTMETRICS back;
  ASSERT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), 0);
  ASSERT_EQ(back.glyphs.Count(), 2);
  EXPECT_EQ(back.glyphs.data()[1]->width, 610);
}

TEST_F(PfmFileTest, LongNamesAreCutAt255Characters) {
  FONTMETRICS m;
  AddRecord(m, "A", 600);
  const std::string longName(300, 'Q');
  SetString(&m.info.font_name, longName.c_str());
  Bytes b = Write(m);
  ASSERT_GE(b.size(), 117u);
  FONTMETRICS back;
  ASSERT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), 0);
  EXPECT_EQ(Name(back.info.font_name), std::string(255, 'Q'));

  // A name that the file ends inside runs to the end.
  const uint32_t driverInfo = U32(b, 139);
  Put32(b, 131, 0);
  // The file now ends after five letters of the name, without a terminating zero. Pairs and widths
  // used to lie behind it, so both offsets have to be changed too.
  b.resize(driverInfo + 5);
  Put32(b, 123, 117);  // the widths are read from the extension's bytes
  FONTMETRICS cut;
  ASSERT_EQ(cut.ReadPFMFromMemory(b.data(), b.size()), 0);
  EXPECT_EQ(Name(cut.info.font_name), "QQQQQ");
}

TEST_F(PfmFileTest, InvertedRangeGivesMinusTwoAndLeavesTheRecord) {
  FONTMETRICS m;
  AddRecord(m, "A", 600);
  Bytes b = Write(m);
  ASSERT_GE(b.size(), 117u);
  b[95] = 70;
  b[96] = 69;
  FONTMETRICS back;
  SetString(&back.info.family_name, "Kept");
  back.info.ms_charset = 7;
  // The values set above show that nothing is stored before the range has been checked.
  EXPECT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), -2);
  EXPECT_EQ(back.glyphs.Count(), 0);
  EXPECT_EQ(Name(back.info.family_name), "Kept");
  EXPECT_EQ(back.info.ms_charset, 7);
}

TEST_F(PfmFileTest, DamagedFilesAreRefusedAndLeaveTheRecord) {
  FONTMETRICS m;
  FillSample(m);
  const Bytes good = Write(m);
  ASSERT_GE(good.size(), 199u);
  const uint32_t widths = U32(good, 123);
  const uint32_t pairs = U32(good, 131);
  // Several cases miss by a single byte: a header of 116 instead of 117 bytes, 51 bytes left for
  // metrics of 52, and one byte left for a 16-bit pair count. The offset 0xFFFFFFFF would pass a
  // check that adds the length in 32 bits, because the sum wraps to a small number.
  const struct {
    const char* meaning;
    size_t keep;  // bytes kept, 0 for all
    size_t at;    // a 32-bit field to change, 0 for none
    uint32_t value;
  } cases[] = {
      {"no bytes", 0, 0, 0},
      {"a header cut short", 116, 0, 0},
      {"an extension cut short", 140, 0, 0},
      {"widths beyond the end", 0, 123, uint32_t(good.size()) - 4},
      {"widths offset near the top of the range", 0, 123, 0xFFFFFFFF},
      {"extended metrics beyond the end", 0, 119, uint32_t(good.size()) - 51},
      {"face name beyond the end", 0, 105, uint32_t(good.size())},
      {"driver information beyond the end", 0, 139, 0x7FFFFFFF},
      {"pair count beyond the end", 0, 131, uint32_t(good.size()) - 1},
      {"pairs cut short", pairs + 5, 0, 0},
      {"widths cut short", widths + 3, 131, 0},
  };
  for (const auto& c : cases) {
    Bytes b = good;
    // The field is changed while the file still has its full length; the cut comes afterwards.
    if (c.at) Put32(b, c.at, c.value);
    // Since a keep of 0 means the whole file, the empty file has to be recognised by its
    // description.
    if (c.keep || std::strcmp(c.meaning, "no bytes") == 0) b.resize(c.keep);
    FONTMETRICS back;
    SetString(&back.info.family_name, "Kept");
    const int result = back.ReadPFMFromMemory(b.data(), b.size());
    EXPECT_LT(result, 0) << c.meaning;
    // -2 is reserved for a bad character range, so damage has to give a different negative number.
    EXPECT_NE(result, -2) << c.meaning;
    EXPECT_EQ(back.glyphs.Count(), 0) << c.meaning;
    EXPECT_EQ(Name(back.info.family_name), "Kept") << c.meaning;
    EXPECT_TRUE(back.default_glyph.IsNull()) << c.meaning;
  }
}

TEST_F(PfmFileTest, ReadingAddsToTheRecordsAlreadyThere) {
  FONTMETRICS m;
  FillSample(m);
  const Bytes b = Write(m);
  FONTMETRICS back;
  AddRecord(back, "earlier", 100);
  ASSERT_EQ(back.ReadPFMFromMemory(b.data(), b.size()), 0);
  ASSERT_EQ(back.glyphs.Count(), 1 + 86 - 32 + 1);
  const METRICSGLYPH* a = back.glyphs.data()[1 + 65 - 32];
  ASSERT_EQ(a->pairs.Count(), 1);
  // The keys must be shifted by the one glyph already in the list. V is at 1 + 86 - 32 = 55, and
  // an unshifted 54 would name U.
  EXPECT_EQ(Name(back.glyphs.data()[a->pairs.data()[0].key]->name), "V");
  EXPECT_EQ(Name(back.default_glyph), "space");
}

TEST_F(PfmFileTest, FilesThatCannotBeReadGiveAPositiveResult) {
  FONTMETRICS m;
  EXPECT_GT(m.ReadPFM(PathOf("missing.pfm").c_str()), 0);
  EXPECT_GT(m.ReadPFM(nullptr), 0);
  // Larger than any metrics file: refused without reading it.
  const std::string huge = PathOf("huge.pfm");
  { std::ofstream out(huge, std::ios::binary); }
  // Extends the file to 65 MiB without the test having to produce the content.
  std::filesystem::resize_file(huge, 65u * 1024 * 1024);
  EXPECT_GT(m.ReadPFM(huge.c_str()), 0);
  EXPECT_EQ(m.glyphs.Count(), 0);
}

}  // namespace
