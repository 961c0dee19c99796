/*
 * Checks the font information object: its defaults, name texts, stem thresholds, deep copying,
 * stored blocks and the conversion of dates counted from 1904. FullInfo builds an object with
 * values away from the defaults, and kBlocks pairs a writer with its reader, so round trips,
 * truncation and short streams run through shared loops. WrittenBy encodes one block and ReadInto
 * decodes it into a given object. AllBlocks joins the encodings into a snapshot, which tests
 * compare to see whether an object changed.
 */
#include "model/ttinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "support/stream_bytes.h"

namespace {

using fixtures::Written;
using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

// Encodes numbers with WriteInt, whose length depends on the value. Raw single bytes, such as item
// codes and the lengths of stem names, are therefore joined in through Concat instead.
Bytes Ints(std::initializer_list<int32_t> values) {
  return Written([&](BINSTREAM& s) {
    for (int32_t v : values)
      s.WriteInt(v);
  });
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

using Writer = int (TTINFO::*)(BINSTREAM&) const;
using Reader = int (TTINFO::*)(BINSTREAM&);

Bytes WrittenBy(const TTINFO& t, Writer write) {
  return Written([&](BINSTREAM& s) { (t.*write)(s); });
}

// Reads the bytes into t; the result, and how many bytes were consumed.
int ReadInto(TTINFO& t, Reader read, const Bytes& bytes, int64_t* consumed = nullptr) {
  BINSTREAM s;
  s.Attach(bytes.data(), int32_t(bytes.size()));
  int result = (t.*read)(s);
  if (consumed) *consumed = s.GetSize();
  return result;
}

TTINFO_STEMRECORD Stem(int32_t width, int32_t upm, const std::string& name) {
  TTINFO_STEMRECORD r(width, upm);
  std::strncpy(r.name, name.c_str(), TTINFO_STEMRECORD::kNameChars);
  return r;
}

const std::string kName63(63, 'n');

// An info with every field away from its default, extremes included.
std::unique_ptr<TTINFO> FullInfo() {
  auto t = std::make_unique<TTINFO>();
  // Escapes are decoded by platform, four hex digits for platform 3 and two for platform 1, so
  // these texts hold the single units 0x2013 and 0xE9. The third record has an empty text, which
  // makes its length the last number of the names block.
  t->SetNameRecord(3, 1, 1033, 1, "Serif\\2013Book");
  t->SetNameRecord(1, 0, 0, 4, "Caf\\E9");
  t->SetNameRecord(3, 1, 1031, 2, "");
  TTINFO_STEMRECORD h[] = {Stem(120, 2048, "thin"), Stem(7, 1000, kName63)};
  h[1].ppm[2] = -5;
  TTINFO_STEMRECORD v[] = {Stem(-30, 2048, "")};
  t->hstem_data.Append(h, 2);
  t->vstem_data.Append(v, 1);
  t->SetPPMRecord(1, 12, 3);
  t->SetPPMRecord(-2, 40, -7);
  t->prep = {1, 2, 3};
  t->fpgm = {0xB0, 0};
  t->cvt = {0, 50, 0xFF};
  t->max_zones = 2;
  t->max_twilight_points = 16;
  t->max_storage = 64;
  t->max_function_defs = 100000;
  t->max_instruction_defs = -1;
  t->max_stack_elements = 2000;
  t->head_flags = 0xFFFF0001u;
  t->head_units_per_em = 65535;
  t->head_mac_style = 3;
  t->hinting_compiler_params[0] = 1;
  t->hinting_compiler_params[1] = 2;
  t->hinting_compiler_params[2] = 3;
  t->hhea_line_gap = 7;
  t->hhea_ascender = 800;
  t->hhea_descender = -200;
  t->head_lowest_rec_ppem = 7;
  t->head_font_direction_hint = -2;
  t->head_creation[0] = 0xF0000001u;
  t->head_creation[1] = 0x12;
  t->os2_us_weight_class = 700;
  t->os2_us_width_class = 3;
  t->os2_fs_type = 8;
  t->os2_y_subscript_x_size = 650;
  t->os2_y_subscript_y_size = 600;
  t->os2_y_subscript_x_offset = -1;
  t->os2_y_subscript_y_offset = 75;
  t->os2_y_superscript_x_size = 651;
  t->os2_y_superscript_y_size = 601;
  t->os2_y_superscript_x_offset = 1;
  t->os2_y_superscript_y_offset = 477;
  t->os2_y_strikeout_size = 50;
  t->os2_y_strikeout_position = 259;
  t->os2_s_family_class = 0x0801;
  t->os2_ul_code_page_range1 = 0x80000001u;
  t->os2_ul_code_page_range2 = 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k)
    t->unicode_ranges[k] = 0x11111111u * uint32_t(k + 1);
  for (int k = 0; k < 10; ++k)
    t->reserved[k] = uint8_t(k + 1);
  t->os2_s_typo_ascender = 750;
  t->os2_s_typo_descender = -250;
  t->os2_s_typo_line_gap = 90;
  t->os2_fs_selection = 0x40;
  t->os2_us_win_ascent = 900;
  t->os2_us_win_descent = 300;
  t->gasp = {{8, 2}, {65535, 15}};
  t->hdmx = {9, 255, 0};
  t->hdmx_sizes2 = {12};
  t->vdmx = {{10, 12, -3}, {65535, 32767, -32768}};
  return t;
}

struct BlockCase {
  const char* name;
  Writer write;
  Reader read;
};

// A new block needs a row here to be covered by the shared loops. ReadStemThresholds2 has no
// writer in this table, so its tests spell out the input by hand.
const BlockCase kBlocks[] = {
    {"names", &TTINFO::WriteNameRecords, &TTINFO::ReadNameRecords},
    {"tables", &TTINFO::WriteTables, &TTINFO::ReadTables},
    {"stem thresholds", &TTINFO::WriteStemThresholds, &TTINFO::ReadStemThresholds},
    {"stem widths", &TTINFO::WriteStemWidths, &TTINFO::ReadStemWidths},
    {"vdmx", &TTINFO::WriteVdmx, &TTINFO::ReadVdmx},
    {"ppm records", &TTINFO::WritePPMRecords, &TTINFO::ReadPPMRecords},
};

std::vector<Bytes> AllBlocks(const TTINFO& t) {
  std::vector<Bytes> blocks;
  for (const BlockCase& c : kBlocks)
    blocks.push_back(WrittenBy(t, c.write));
  return blocks;
}

// Equal in everything a copy must carry: every block, and the fields no
// block holds.
void ExpectSameInfo(const TTINFO& a, const TTINFO& b) {
  EXPECT_EQ(AllBlocks(a), AllBlocks(b));
  ASSERT_EQ(a.hstem_data.count, b.hstem_data.count);
  for (int32_t i = 0; i < a.hstem_data.count; ++i)
    EXPECT_EQ(a.hstem_data.data()[i], b.hstem_data.data()[i]);
  EXPECT_EQ(a.prep, b.prep);
  EXPECT_EQ(a.fpgm, b.fpgm);
  EXPECT_EQ(a.cvt, b.cvt);
  EXPECT_EQ(a.gasp, b.gasp);
  EXPECT_EQ(0, std::memcmp(a.hinting_compiler_params, b.hinting_compiler_params,
                           sizeof a.hinting_compiler_params));
  EXPECT_EQ(0, std::memcmp(a.unicode_ranges, b.unicode_ranges, sizeof a.unicode_ranges));
  EXPECT_EQ(a.hhea_line_gap, b.hhea_line_gap);
  EXPECT_EQ(a.hhea_ascender, b.hhea_ascender);
  EXPECT_EQ(a.hhea_descender, b.hhea_descender);
}

FONTNAMERECORD Record(uint16_t platform, const Units& text) {
  FONTNAMERECORD r;
  r.platform_id = platform;
  r.text = text;
  return r;
}

std::string TextOf(const FONTNAMERECORD& r, int32_t size = 256) {
  std::vector<char> out(size_t(size), 'x');
  r.GetText(out.data(), size);
  return std::string(out.data());
}

TEST(TtInfoTest, NewInfoHasTheDefaults) {
  TTINFO t;
  // With int64_t on both sides, signed, 16-bit and unsigned 32-bit fields share one table without
  // changing value. The sums of sizes need a cast because braces do not allow narrowing from
  // size_t.
  struct Field {
    const char* name;
    int64_t actual;
    int64_t expected;
  } fields[] = {
      {"head_flags", t.head_flags, 0x60000},
      {"head_units_per_em", t.head_units_per_em, 2048},
      {"hinting_compiler_params[0]", t.hinting_compiler_params[0], 68},
      {"hinting_compiler_params[1]", t.hinting_compiler_params[1], 48},
      {"hhea_line_gap", t.hhea_line_gap, 18},
      {"hhea_ascender", t.hhea_ascender, 1536},
      {"hhea_descender", t.hhea_descender, -348},
      {"head_lowest_rec_ppem", t.head_lowest_rec_ppem, 9},
      {"head_font_direction_hint", t.head_font_direction_hint, 2},
      {"os2_us_weight_class", t.os2_us_weight_class, 400},
      {"os2_us_width_class", t.os2_us_width_class, 5},
      {"os2_y_subscript_x_size", t.os2_y_subscript_x_size, 1433},
      {"os2_y_subscript_y_size", t.os2_y_subscript_y_size, 1331},
      {"os2_y_subscript_y_offset", t.os2_y_subscript_y_offset, 286},
      {"os2_y_superscript_y_offset", t.os2_y_superscript_y_offset, 976},
      {"os2_y_strikeout_size", t.os2_y_strikeout_size, 102},
      {"os2_y_strikeout_position", t.os2_y_strikeout_position, 512},
      {"os2_s_typo_ascender", t.os2_s_typo_ascender, 1536},
      {"os2_s_typo_descender", t.os2_s_typo_descender, -348},
      {"os2_s_typo_line_gap", t.os2_s_typo_line_gap, 61},
      {"os2_us_win_ascent", t.os2_us_win_ascent, 0},
      {"max_zones", t.max_zones, 0},
      {"head_creation[0]", t.head_creation[0], 0},
      {"name records", t.name_records.count, 0},
      {"stems", t.hstem_data.count + t.vstem_data.count, 0},
      {"ppm records", t.ppm_records.count, 0},
      {"programs", int64_t(t.prep.size() + t.fpgm.size() + t.cvt.size()), 0},
      {"vdmx", int64_t(t.vdmx.size() + t.gasp.size()), 0},
  };
  for (const Field& f : fields)
    EXPECT_EQ(f.actual, f.expected) << f.name;
  const Bytes sizes = {9,  10, 11, 12, 13, 15, 16, 17, 19, 21, 24, 27,
                       29, 32, 33, 37, 42, 46, 50, 54, 58, 67, 75};
  EXPECT_EQ(t.hdmx, sizes);
  EXPECT_EQ(t.hdmx_sizes2, sizes);
  // A slot that appears through the growing subscript is the "no record" value.
  EXPECT_EQ(t.ppm_records[0], PPMRECORD(-1, 0, 0));
}

TEST(TtInfoTest, ResetRestoresDefaultsButKeepsNameRecords) {
  auto t = FullInfo();
  t->Reset();
  TTINFO fresh;
  fresh.SetNameRecord(3, 1, 1033, 1, "Serif\\2013Book");
  fresh.SetNameRecord(1, 0, 0, 4, "Caf\\E9");
  fresh.SetNameRecord(3, 1, 1031, 2, "");
  ExpectSameInfo(*t, fresh);
  EXPECT_EQ(0, std::memcmp(t->reserved, fresh.reserved, sizeof fresh.reserved));
}

// Units above 0x7F and the backslash become a backslash with upper-case hex digits, four on
// platform 3 and two on platform 1. Two digits hold just the low byte, so 0x2013 comes out as \13.
// The backslash has to be escaped as well, or SetText would take it for the start of an escape.
TEST(FontNameRecordTest, EightBitFormEscapesNonAsciiAndBackslash) {
  struct Case {
    const char* name;
    uint16_t platform;
    Units text;
    std::string expected;
  } cases[] = {
      {"windows dash", 3, {'A', 0x2013}, "A\\2013"},
      {"mac accent", 1, {0xE9}, "\\E9"},
      {"mac keeps low byte only", 1, {0x2013}, "\\13"},
      {"windows accent four digits", 3, {0xE9}, "\\00E9"},
      {"windows backslash", 3, {'\\'}, "\\005C"},
      {"mac backslash", 1, {'\\'}, "\\5C"},
      {"ascii stays", 3, {'a', ' ', '~', 0x7F}, "a ~\x7F"},
      {"stops at zero unit", 3, {'a', 0, 'b'}, "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextOf(Record(c.platform, c.text)), c.expected) << c.name;
}

// An escape has a fixed length: in \1G23z the digits are 1, 0, 2, 3, with G counted as 0, and z
// follows as text. If the text ends inside an escape, the unfinished unit is dropped.
TEST(FontNameRecordTest, SetTextDecodesEscapes) {
  struct Case {
    const char* name;
    uint16_t platform;
    const char* input;
    Units expected;
  } cases[] = {
      {"windows escape", 3, "A\\2013", {'A', 0x2013}},
      {"mac escape", 1, "\\E9x", {0xE9, 'x'}},
      {"lower-case digits", 3, "\\00e9", {0xE9}},
      {"double backslash", 3, "\\\\", {'\\'}},
      {"double backslash mac", 1, "a\\\\b", {'a', '\\', 'b'}},
      {"partial escape dropped", 3, "AB\\201", {'A', 'B'}},
      {"partial escape dropped mac", 1, "A\\E", {'A'}},
      {"lone trailing backslash", 3, "A\\", {'A'}},
      {"high bytes are unsigned", 3, "\xE9\xFF", {0xE9, 0xFF}},
      {"non-hex digit counts as zero", 3, "\\1G23z", {0x1023, 'z'}},
      {"non-hex mac escape", 1, "\\ZZ!", {0, '!'}},
      {"empty", 3, "", {}},
      {"null", 3, nullptr, {}},
  };
  for (const Case& c : cases) {
    // The old text shows that SetText replaces rather than appends, also for null and the empty
    // string.
    FONTNAMERECORD r = Record(c.platform, {'o', 'l', 'd'});
    r.SetText(c.input);
    EXPECT_EQ(r.text, c.expected) << c.name;
  }
}

TEST(FontNameRecordTest, SetTextUndoesGetText) {
  // The final '0' follows the escape for 0x80 and gives \00800, so decoding must stop after four
  // digits. 0x7F is the last unit written as it is, 0x80 the first one escaped.
  const Units text = {'A', '\\', 0xE9, 0x2013, 0xFFFF, 0x7F, 0x80, '0'};
  FONTNAMERECORD r = Record(3, text);
  std::string form = TextOf(r);
  r.SetText(form.c_str());
  EXPECT_EQ(r.text, text);
}

TEST(FontNameRecordTest, SetTextCutsAtTheLengthLimit) {
  // A length kept in 16 bits would wrap without the cut: 70000 units would count as 70000 - 65536
  // = 4464.
  std::string longText(70000, 'a');
  FONTNAMERECORD r;
  r.SetText(longText.c_str());
  EXPECT_EQ(r.text.size(), size_t(FONTNAMERECORD::kMaxLength));
  EXPECT_EQ(r.Length(), 0xFFFF);
}

// A backslash is recognised by the whole unit, but digits by their low bytes. 0x0130, 0x0132,
// 0x0131, 0x0133 read as 0, 2, 1, 3 and give 0x0213, while 0x015C starts no escape although its
// low byte is 0x5C.
TEST(FontNameRecordTest, SetUnicodeTextReadsEscapeDigitsFromLowBytes) {
  struct Case {
    const char* name;
    uint16_t platform;
    Units input;  // zero-terminated
    Units expected;
  } cases[] = {
      {"plain units kept", 3, {'A', 0x2013, 0xFFFF, 0}, {'A', 0x2013, 0xFFFF}},
      {"digits from low bytes", 3, {'\\', 0x0130, 0x0132, 0x0131, 0x0133, 'x', 0}, {0x0213, 'x'}},
      {"mac escape", 1, {'\\', 'e', '9', 0}, {0xE9}},
      {"unit with backslash low byte is no escape", 3, {0x015C, 'A', 0}, {0x015C, 'A'}},
      {"double backslash", 3, {'\\', '\\', 0}, {'\\'}},
      {"partial escape dropped", 3, {'B', '\\', '2', '0', 0}, {'B'}},
  };
  for (const Case& c : cases) {
    FONTNAMERECORD r = Record(c.platform, {'o'});
    r.SetUnicodeText(c.input.data());
    EXPECT_EQ(r.text, c.expected) << c.name;
  }
  FONTNAMERECORD r = Record(3, {'o'});
  r.SetUnicodeText(nullptr);
  EXPECT_TRUE(r.text.empty());
}

TEST(FontNameRecordTest, GetTextStopsWithRoomForTheLongestForm) {
  FONTNAMERECORD letters = Record(3, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'});
  // A unit is written while 5 bytes for the longest escape and 1 for the terminator still fit,
  // even if it needs just one byte. With size 8 that holds after 0, 1 and 2 bytes but not after 3,
  // which gives ABC; size 5 has no room from the start.
  struct Case {
    int32_t size;
    std::string expected;
  } cases[] = {{8, "ABC"}, {6, "A"}, {5, ""}, {1, ""}, {16, "ABCDEFGHIJ"}};
  for (const Case& c : cases)
    EXPECT_EQ(TextOf(letters, c.size), c.expected) << c.size;

  // Escapes never run past the buffer, whatever its size.
  FONTNAMERECORD dashes = Record(3, Units(10, 0x2013));
  for (int32_t size = 1; size <= 24; ++size) {
    // The 8 bytes past the stated size are a guard area. Ten escapes of 5 bytes need 50, so each
    // size in this loop cuts the text.
    std::vector<char> out(size_t(size) + 8, '#');
    dashes.GetText(out.data(), size);
    EXPECT_LT(std::strlen(out.data()), size_t(size)) << size;
    for (size_t k = size_t(size); k < out.size(); ++k)
      ASSERT_EQ(out[k], '#') << size;
  }
}

TEST(FontNameRecordTest, GetUnicodeTextCopiesWhatFits) {
  FONTNAMERECORD r = Record(3, {1, 2, 3, 4, 5, 6});
  // size counts units and includes the terminator, so size 4 copies 3 units. With size 0 there is
  // no room even for a terminator, and the buffer must stay untouched.
  struct Case {
    int32_t size;
    int32_t copied;
  } cases[] = {{4, 3}, {7, 6}, {100, 6}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    Units out(110, 0xAAAA);
    EXPECT_EQ(r.GetUnicodeText(out.data(), c.size), c.copied) << c.size;
    for (int32_t k = 0; k < c.copied; ++k)
      EXPECT_EQ(out[size_t(k)], r.text[size_t(k)]);
    if (c.size > 0) {
      EXPECT_EQ(out[size_t(c.copied)], 0) << c.size;
      EXPECT_EQ(out[size_t(c.copied) + 1], 0xAAAA) << c.size;
    } else {
      EXPECT_EQ(out[0], 0xAAAA);
    }
  }
}

TEST(FontNameRecordTest, AppendEscapedCharMeasuresOrAppends) {
  FONTNAMERECORD windows = Record(3, {});
  FONTNAMERECORD mac = Record(1, {});
  char out[16] = "ab";
  // With false the call just returns the length. With true it also appends at the current end of
  // the string, so out must be terminated and have room for up to 5 more characters.
  EXPECT_EQ(windows.AppendEscapedChar(out, 'x', false), 1);
  EXPECT_EQ(windows.AppendEscapedChar(out, 0xE9, false), 5);
  EXPECT_EQ(mac.AppendEscapedChar(out, 0xE9, false), 3);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(windows.AppendEscapedChar(out, 0xE9, true), 5);
  EXPECT_EQ(mac.AppendEscapedChar(out, '\\', true), 3);
  EXPECT_EQ(mac.AppendEscapedChar(out, 'z', true), 1);
  EXPECT_STREQ(out, "ab\\00E9\\5Cz");
}

// The first match in list order wins, so asking for name 4 alone gives index 0. Language 0 is a
// real id, which is why the wildcard has to be a negative value and not zero.
TEST(TtInfoTest, FindNameRecordTreatsNegativeIdsAsAny) {
  TTINFO t;
  t.SetNameRecord(1, 0, 0, 4, "mac full");
  t.SetNameRecord(3, 1, 1033, 4, "win full");
  t.SetNameRecord(3, 1, 1031, 1, "family");
  struct Case {
    int32_t platform, encoding, language, nameId, expected;
  } cases[] = {
      {-1, -1, -1, 4, 0},  {3, -1, -1, 4, 1}, {3, 1, 1031, 1, 2}, {3, 1, 1033, 1, -1},
      {-1, -1, -1, 5, -1}, {3, 1, -1, 1, 2},  {1, -1, 0, 4, 0},   {-1, 2, -1, 4, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.FindNameRecord(c.platform, c.encoding, c.language, c.nameId), c.expected)
        << c.platform << " " << c.encoding << " " << c.language << " " << c.nameId;
}

// Platform, encoding, language and name id together identify a record. A match is updated in place
// and keeps its index; otherwise the new record goes to the end.
TEST(TtInfoTest, SetNameRecordReplacesOrAppends) {
  TTINFO t;
  EXPECT_EQ(t.SetNameRecord(3, 1, 1033, 1, "One"), 0);
  EXPECT_EQ(t.SetNameRecord(3, 1, 1033, 2, "Two"), 1);
  EXPECT_EQ(t.SetNameRecord(3, 1, 1033, 1, "Uno\\2013"), 0);
  ASSERT_EQ(t.name_records.count, 2);
  EXPECT_EQ(t.name_records.data()[0]->text, (Units{'U', 'n', 'o', 0x2013}));
  EXPECT_EQ(t.name_records.data()[1]->text, (Units{'T', 'w', 'o'}));
  // The escape width follows the new record's platform.
  EXPECT_EQ(t.SetNameRecord(1, 0, 0, 1, "\\E9"), 2);
  EXPECT_EQ(t.name_records.data()[2]->text, Units{0xE9});
}

TEST(TtInfoTest, SetPPMRecordSetsAppendsOrRemoves) {
  using Records = std::vector<PPMRECORD>;
  // The first two numbers are the key and the third is the value, where 0 stands for no record.
  // Removing closes the gap, and a new pair goes to the end without sorting: (2, 16) lands after
  // (3, 14).
  const Records start = {{1, 10, 5}, {2, 12, 7}, {3, 14, 9}};
  struct Case {
    const char* name;
    int16_t a, b, v;
    Records expected;
  } cases[] = {
      {"zero for a missing pair does nothing", 9, 9, 0, start},
      {"zero removes", 2, 12, 0, {{1, 10, 5}, {3, 14, 9}}},
      {"sets", 2, 12, -4, {{1, 10, 5}, {2, 12, -4}, {3, 14, 9}}},
      {"appends", 2, 16, 2, {{1, 10, 5}, {2, 12, 7}, {3, 14, 9}, {2, 16, 2}}},
  };
  for (const Case& c : cases) {
    TTINFO t;
    t.ppm_records.Append(start.data(), int32_t(start.size()));
    t.SetPPMRecord(c.a, c.b, c.v);
    EXPECT_EQ(Records(t.ppm_records.data(), t.ppm_records.data() + t.ppm_records.count), c.expected)
        << c.name;
  }
  TTINFO t;
  t.ppm_records.Append(start.data(), 3);
  EXPECT_EQ(t.FindPPMRecord(3, 14), 2);
  EXPECT_EQ(t.FindPPMRecord(3, 12), -1);
}

TEST(TtInfoStemRecordTest, ThresholdsFollowWidthAndEm) {
  struct Case {
    const char* name;
    int32_t width, upm;
    int16_t width16;
    // Slot k holds (k + 1.5) * upm / width, rounded up and clamped to 16 bits. For width 7 and em
    // 1000 the first is 1500 / 7 = 214.3, so 215. Width 0 gives zeros instead of a division. With
    // an em of INT32_MAX the product does not fit in 32 bits, so the clamp has to work on a wider
    // value.
    std::vector<int16_t> ppm;
  } cases[] = {
      {"round numbers", 100, 1000, 100, {15, 25, 35, 45, 55}},
      {"ceiling", 7, 1000, 7, {215, 358, 500, 643, 786}},
      {"zero width", 0, 2048, 0, {0, 0, 0, 0, 0}},
      {"negative width", -100, 1000, -100, {-15, -25, -35, -45, -55}},
      {"tiny width clamps", 1, 60000, 1, {32767, 32767, 32767, 32767, 32767}},
      {"tiny negative width clamps", -1, 60000, -1, {-32768, -32768, -32768, -32768, -32768}},
      {"wide width clamps to 16 bits", 70000, 2048, 32767, {1, 1, 1, 1, 1}},
      {"extreme em", 1, INT32_MAX, 1, {32767, 32767, 32767, 32767, 32767}},
  };
  for (const Case& c : cases) {
    TTINFO_STEMRECORD r(c.width, c.upm);
    EXPECT_EQ(r.width, c.width16) << c.name;
    EXPECT_EQ(std::vector<int16_t>(r.ppm, r.ppm + 5), c.ppm) << c.name;
  }
}

TEST(TtInfoStemRecordTest, SetWidthKeepPPMFillsOnlyUnsetThresholds) {
  TTINFO_STEMRECORD r;
  // 0 means unset. Width 100 in an em of 1000 gives 15, 25, 35, 45, 55, and the 30 and 99 already
  // set stay in place of 25 and 55.
  const int16_t set[5] = {0, 30, 0, 0, 99};
  std::memcpy(r.ppm, set, sizeof set);
  r.SetWidthKeepPPM(100, 1000);
  EXPECT_EQ(r.width, 100);
  EXPECT_EQ(std::vector<int16_t>(r.ppm, r.ppm + 5), (std::vector<int16_t>{15, 30, 35, 45, 99}));
  r.Clear();
  EXPECT_EQ(r, TTINFO_STEMRECORD());
}

TEST(TtInfoTest, CopyFromIsDeep) {
  auto source = FullInfo();
  TTINFO copy;
  // This record must be gone after the copy; the count of 3 below shows that CopyFrom replaces the
  // list instead of adding to it.
  copy.SetNameRecord(3, 1, 1033, 9, "replaced by the copy");
  copy.CopyFrom(*source);
  ExpectSameInfo(copy, *source);
  EXPECT_EQ(0, std::memcmp(copy.reserved, source->reserved, sizeof copy.reserved));
  ASSERT_EQ(copy.name_records.count, 3);
  // The list holds pointers, so copying the list alone would leave both objects sharing the same
  // records.
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NE(copy.name_records.data()[i], source->name_records.data()[i]);

  const std::vector<Bytes> before = AllBlocks(*source);
  copy.name_records.data()[0]->SetText("changed");
  copy.SetNameRecord(3, 1, 1033, 7, "more");
  copy.hstem_data[0].width = 1;
  // Index 1 is one past the end, so the subscript grows the copy's vertical list. The source must
  // keep its single stem.
  copy.vstem_data[1] = TTINFO_STEMRECORD(5, 5);
  copy.SetPPMRecord(1, 12, 0);
  copy.prep[0] = 99;
  copy.gasp[0].flags = 0;
  copy.hdmx[0] = 1;
  copy.vdmx[1].y_min = 0;
  copy.head_units_per_em = 1;
  EXPECT_EQ(AllBlocks(*source), before);
  EXPECT_EQ(source->prep, (Bytes{1, 2, 3}));
  EXPECT_EQ(source->gasp[0].flags, 2);

  // A copy that cleared its target first would lose the source here. The fourth record is the one
  // added above.
  copy.CopyFrom(copy);  // copying itself keeps everything
  EXPECT_EQ(copy.name_records.count, 4);
}

TEST(TtInfoTest, CopyFromCopiesEmptyListsExactly) {
  TTINFO source;
  // A new object starts with 23 sizes in hdmx, so an empty source list must clear the target's
  // list and not be skipped.
  source.hdmx.clear();
  TTINFO copy;
  copy.CopyFrom(source);
  EXPECT_TRUE(copy.hdmx.empty());
  EXPECT_EQ(copy.hdmx_sizes2.size(), 23u);
}

TEST(TtInfoBlocksTest, EveryBlockRoundTrips) {
  auto source = FullInfo();
  TTINFO plain;
  for (const BlockCase& c : kBlocks) {
    Bytes bytes = WrittenBy(*source, c.write);
    // If the fixture encoded like a new object, a reader that did nothing could pass the round
    // trip.
    ASSERT_NE(bytes, WrittenBy(plain, c.write)) << c.name << ": the fixture must differ";
    TTINFO t;
    int64_t consumed = 0;
    EXPECT_EQ(ReadInto(t, c.read, bytes, &consumed), 1) << c.name;
    EXPECT_EQ(consumed, int64_t(bytes.size())) << c.name;
    EXPECT_EQ(WrittenBy(t, c.write), bytes) << c.name;
  }
}

TEST(TtInfoBlocksTest, TablesBlockLeavesOtherFieldsAlone) {
  auto source = FullInfo();
  TTINFO t;
  ASSERT_EQ(ReadInto(t, &TTINFO::ReadTables, WrittenBy(*source, &TTINFO::WriteTables)), 1);
  EXPECT_EQ(t.head_creation[0], 0xF0000001u);
  EXPECT_EQ(t.os2_ul_code_page_range2, 0xFFFFFFFFu);
  EXPECT_EQ(0, std::memcmp(t.reserved, source->reserved, sizeof t.reserved));
  EXPECT_EQ(t.hdmx, (Bytes{9, 255, 0}));
  EXPECT_EQ(t.hdmx_sizes2, Bytes{12});
  // Not part of the block: still the defaults.
  EXPECT_EQ(t.unicode_ranges[0], 0u);
  EXPECT_EQ(t.hinting_compiler_params[0], 68);
  EXPECT_EQ(t.hhea_ascender, 1536);
  EXPECT_EQ(t.name_records.count, 0);
}

TEST(TtInfoBlocksTest, StemBlocksCompleteEachOther) {
  auto source = FullInfo();
  TTINFO t;
  // The thresholds block carries the first four ppm values of a stem; the widths block carries the
  // width, the name and the fifth. The second read must therefore fill the existing records by
  // index and keep the values already there.
  ASSERT_EQ(
      ReadInto(t, &TTINFO::ReadStemThresholds, WrittenBy(*source, &TTINFO::WriteStemThresholds)),
      1);
  ASSERT_EQ(ReadInto(t, &TTINFO::ReadStemWidths, WrittenBy(*source, &TTINFO::WriteStemWidths)), 1);
  ASSERT_EQ(t.hstem_data.count, 2);
  ASSERT_EQ(t.vstem_data.count, 1);
  EXPECT_EQ(t.hstem_data[0], source->hstem_data[0]);
  EXPECT_EQ(t.hstem_data[1], source->hstem_data[1]);  // its name is 63 bytes long
  EXPECT_EQ(t.vstem_data[0], source->vstem_data[0]);
  EXPECT_EQ(std::string(t.hstem_data[1].name), kName63);
}

TEST(TtInfoBlocksTest, StemWidthsWriteAtMost63NameBytes) {
  TTINFO source;
  TTINFO_STEMRECORD r(50, 1000);
  // Without a zero in the array, a plain strlen would run past its end. ppm[4] is stored after the
  // name, so checking it shows that the written length and the written bytes agree.
  std::memset(r.name, 'x', sizeof r.name);  // no terminator
  source.hstem_data.Append(&r, 1);
  Bytes bytes = WrittenBy(source, &TTINFO::WriteStemWidths);
  TTINFO t;
  ASSERT_EQ(ReadInto(t, &TTINFO::ReadStemWidths, bytes), 1);
  EXPECT_EQ(std::string(t.hstem_data[0].name), std::string(63, 'x'));
  EXPECT_EQ(t.hstem_data[0].ppm[4], r.ppm[4]);
}

TEST(TtInfoBlocksTest, StemWidthsSkipTheRestOfALongName) {
  Bytes name70(70, 0);
  for (size_t k = 0; k < name70.size(); ++k)
    name70[k] = uint8_t('A' + k % 26);
  // A stem is stored as width, one raw length byte, name and fifth threshold. Of the 70 name bytes
  // 63 are kept and 7 must be skipped, or those letters would be read as the threshold and the
  // next width. The 1 after the 9 is the count of vertical stems.
  Bytes bytes = Concat({Ints({2, 10}),
                        {70},
                        name70,
                        Ints({7, 20}),
                        {3, 'a', 'b', 'c'},
                        Ints({9, 1, -4}),
                        {0},
                        Ints({11})});
  TTINFO t;
  int64_t consumed = 0;
  ASSERT_EQ(ReadInto(t, &TTINFO::ReadStemWidths, bytes, &consumed), 1);
  EXPECT_EQ(consumed, int64_t(bytes.size()));
  ASSERT_EQ(t.hstem_data.count, 2);
  EXPECT_EQ(std::string(t.hstem_data[0].name), std::string(name70.begin(), name70.begin() + 63));
  EXPECT_EQ(t.hstem_data[0].width, 10);
  EXPECT_EQ(t.hstem_data[0].ppm[4], 7);
  EXPECT_EQ(std::string(t.hstem_data[1].name), "abc");
  EXPECT_EQ(t.hstem_data[1].width, 20);
  EXPECT_EQ(t.hstem_data[1].ppm[4], 9);
  ASSERT_EQ(t.vstem_data.count, 1);
  EXPECT_EQ(t.vstem_data[0].width, -4);
  EXPECT_EQ(t.vstem_data[0].ppm[4], 11);
}

TEST(TtInfoBlocksTest, OldestStemBlockSetsTwoThresholds) {
  TTINFO t;
  TTINFO_STEMRECORD kept[] = {Stem(100, 1000, "a"), Stem(200, 1000, "b"), Stem(300, 1000, "c")};
  t.hstem_data.Append(kept, 3);
  // The numbers are the horizontal count 2 with the pairs 5, 6 and 7, 8, then the vertical count 1
  // with 9, 10. The horizontal list shrinks from three stems to two, and slots 2 to 4 keep the 35,
  // 45, 55 derived from the width.
  ASSERT_EQ(ReadInto(t, &TTINFO::ReadStemThresholds2, Ints({2, 5, 6, 7, 8, 1, 9, 10})), 1);
  ASSERT_EQ(t.hstem_data.count, 2);
  EXPECT_EQ(std::vector<int16_t>(t.hstem_data[0].ppm, t.hstem_data[0].ppm + 5),
            (std::vector<int16_t>{5, 6, 35, 45, 55}));
  EXPECT_EQ(t.hstem_data[0].width, 100);  // the fields the block lacks stay
  EXPECT_STREQ(t.hstem_data[1].name, "b");
  EXPECT_EQ(t.hstem_data[1].ppm[1], 8);
  ASSERT_EQ(t.vstem_data.count, 1);
  EXPECT_EQ(t.vstem_data[0].ppm[0], 9);
  EXPECT_EQ(t.vstem_data[0].ppm[1], 10);
  EXPECT_EQ(t.vstem_data[0].width, 0);
}

TEST(TtInfoBlocksTest, TablesBlockWithOnlyUnitsPerEm) {
  TTINFO t;
  // A tables block is a run of items, each a code byte with its value: 58 is the units per em, and
  // 50 ends the block. Absent items leave their fields as they were.
  ASSERT_EQ(ReadInto(t, &TTINFO::ReadTables, Concat({{58}, Ints({1000}), {50}})), 1);
  TTINFO expected;
  expected.head_units_per_em = 1000;
  ExpectSameInfo(t, expected);
  EXPECT_EQ(0, std::memcmp(t.reserved, expected.reserved, sizeof t.reserved));
}

TEST(TtInfoBlocksTest, UnknownTableItemEndsReading) {
  for (uint8_t unknown : {uint8_t(85), uint8_t(90), uint8_t(49), uint8_t(0), uint8_t(255)}) {
    TTINFO t;
    // The length of an unknown item cannot be known, so reading stops there and still returns 1.
    // Item 59 behind it would set the mac style to 3; the 0 expected below shows that it is not
    // reached.
    Bytes bytes = Concat({{58}, Ints({1000}), {unknown, 59}, Ints({3}), {50}});
    EXPECT_EQ(ReadInto(t, &TTINFO::ReadTables, bytes), 1) << int(unknown);
    EXPECT_EQ(t.head_units_per_em, 1000) << int(unknown);
    EXPECT_EQ(t.head_mac_style, 0) << int(unknown);
  }
}

TEST(TtInfoBlocksTest, TruncatedBlocksFail) {
  auto source = FullInfo();
  for (const BlockCase& c : kBlocks) {
    Bytes bytes = WrittenBy(*source, c.write);
    for (size_t n = 0; n < bytes.size(); ++n) {
      TTINFO t;
      EXPECT_EQ(ReadInto(t, c.read, Bytes(bytes.begin(), bytes.begin() + long(n))), 0)
          << c.name << " cut at " << n;
    }
  }
  TTINFO t;
  EXPECT_EQ(ReadInto(t, &TTINFO::ReadStemThresholds2, Ints({1, 5})), 0);
  // A name record cut short is not kept; the whole ones before it are.
  Bytes names = WrittenBy(*source, &TTINFO::WriteNameRecords);
  // The last record has an empty text, so the removed byte belongs to its length, and the two
  // records before it are complete.
  names.pop_back();
  EXPECT_EQ(ReadInto(t, &TTINFO::ReadNameRecords, names), 0);
  EXPECT_EQ(t.name_records.count, 2);
}

TEST(TtInfoBlocksTest, WritersReportAStreamTooSmall) {
  auto source = FullInfo();
  for (const BlockCase& c : kBlocks) {
    Bytes bytes = WrittenBy(*source, c.write);
    // The stream does not grow beyond the size it was made with, so one byte less than the block
    // needs must make the writer return 0.
    BINSTREAM exact(int32_t(bytes.size()));
    EXPECT_EQ(((*source).*c.write)(exact), 1) << c.name;
    BINSTREAM small(int32_t(bytes.size()) - 1);
    EXPECT_EQ(((*source).*c.write)(small), 0) << c.name;
  }
}

// Counts and lengths the input cannot hold, or the field cannot take, stop
// the reader before anything is allocated and leave the field as it was.
TEST(TtInfoBlocksTest, ImplausibleCountsAreRefused) {
  // 65536 records of five numbers, with 139 as the one-byte form of 0. The bytes are all present,
  // so it is the capacity of the list, not the end of the input, that refuses the count.
  const Bytes manyZeros = Concat({Ints({65536}), Bytes(65536 * 5, 139)});
  // Some counts are refused for lack of bytes, others by the limit of the field. In the case of
  // widths beyond bytes, two stems need at least 2 * 3 bytes for width, name length and threshold,
  // but 3 are left. The hdmx list of 256 has its bytes and fails on the limit of 255.
  struct Case {
    const char* name;
    Reader read;
    Bytes bytes;
  } cases[] = {
      {"names huge", &TTINFO::ReadNameRecords, Ints({0x7FFFFFFF, 1, 3, 1, 1033})},
      {"names negative", &TTINFO::ReadNameRecords, Ints({-1})},
      {"names above capacity", &TTINFO::ReadNameRecords, manyZeros},
      {"name length huge", &TTINFO::ReadNameRecords, Ints({1, 1, 3, 1, 1033, 0x7FFFFFFF, 65})},
      {"name length above 16 bits", &TTINFO::ReadNameRecords,
       Concat({Ints({1, 1, 3, 1, 1033, 70000}), Bytes(70000, 139)})},
      {"name length negative", &TTINFO::ReadNameRecords, Ints({1, 1, 3, 1, 1033, -2, 65})},
      {"name length beyond bytes", &TTINFO::ReadNameRecords, Ints({1, 1, 3, 1, 1033, 10, 65, 66})},
      {"hdmx above 255", &TTINFO::ReadTables, Concat({{83}, Ints({256}), Bytes(256, 7), {50}})},
      {"hdmx beyond bytes", &TTINFO::ReadTables, Concat({{83}, Ints({10}), {1, 2, 50}})},
      {"hdmx negative", &TTINFO::ReadTables, Concat({{83}, Ints({-1}), {50}})},
      {"second sizes huge", &TTINFO::ReadTables, Concat({{88}, Ints({0x7FFFFFFF}), {50}})},
      {"oldest stems huge", &TTINFO::ReadStemThresholds2, Ints({0x7FFFFFFF, 1, 2})},
      {"thresholds huge", &TTINFO::ReadStemThresholds, Ints({0x7FFFFFFF, 1, 2, 3, 4})},
      {"thresholds negative", &TTINFO::ReadStemThresholds, Ints({-3, 1, 2, 3, 4})},
      {"widths huge", &TTINFO::ReadStemWidths, Ints({0x7FFFFFFF, 1, 2, 3})},
      {"widths beyond bytes", &TTINFO::ReadStemWidths, Ints({2, 1, 0, 3})},
      {"vdmx huge", &TTINFO::ReadVdmx, Ints({0x7FFFFFFF, 1, 2, 3})},
      {"vdmx negative", &TTINFO::ReadVdmx, Ints({-1})},
      {"ppm huge", &TTINFO::ReadPPMRecords, Ints({0x7FFFFFFF, 1, 2, 3})},
      {"ppm negative", &TTINFO::ReadPPMRecords, Ints({-1, 1, 2, 3})},
  };
  for (const Case& c : cases) {
    // Starting from a filled object makes it visible if a list is cleared before its count is
    // refused.
    auto t = FullInfo();
    const std::vector<Bytes> before = AllBlocks(*t);
    EXPECT_EQ(ReadInto(*t, c.read, c.bytes), 0) << c.name;
    EXPECT_EQ(AllBlocks(*t), before) << c.name;
  }
}

TEST(TtInfoBlocksTest, ARefusedCountKeepsWhatWasReadBefore) {
  TTINFO t;
  // One horizontal stem with 5, 6, 7, 8 is read before the vertical count is refused. A failure
  // does not roll back earlier parts, so after a 0 the object may be partly updated.
  EXPECT_EQ(ReadInto(t, &TTINFO::ReadStemThresholds, Ints({1, 5, 6, 7, 8, 0x7FFFFFFF})), 0);
  ASSERT_EQ(t.hstem_data.count, 1);
  EXPECT_EQ(t.hstem_data[0].ppm[3], 8);

  // A record starts with the name id, then come platform, encoding, language, length and text. The
  // second one claims 50 units with one byte left, so it is not added.
  Bytes names = Concat({Ints({2, 1, 3, 1, 1033, 2, 'O', 'K', 2, 3, 1, 1033, 50}), {65}});
  EXPECT_EQ(ReadInto(t, &TTINFO::ReadNameRecords, names), 0);
  ASSERT_EQ(t.name_records.count, 1);
  EXPECT_EQ(t.name_records.data()[0]->text, (Units{'O', 'K'}));
}

TEST(TtInfoBlocksTest, NameRecordsAppendToTheList) {
  auto source = FullInfo();
  Bytes bytes = WrittenBy(*source, &TTINFO::WriteNameRecords);
  TTINFO t;
  t.SetNameRecord(3, 1, 1033, 0, "first");
  ASSERT_EQ(ReadInto(t, &TTINFO::ReadNameRecords, bytes), 1);
  // One record from before plus three from the block: unlike CopyFrom, reading does not clear the
  // list. Index 2 is therefore the second stored record.
  ASSERT_EQ(t.name_records.count, 4);
  const FONTNAMERECORD& mac = *t.name_records.data()[2];
  EXPECT_EQ(mac.platform_id, 1);
  EXPECT_EQ(mac.name_id, 4);
  EXPECT_EQ(mac.text, (Units{'C', 'a', 'f', 0xE9}));
  EXPECT_TRUE(t.name_records.data()[3]->text.empty());
}

// Sets the time zone for one test and restores the caller's afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    // getenv returns a pointer into the environment, which setenv may invalidate, so the value is
    // copied first. hadOld_ keeps an unset TZ apart from an empty one.
    if (hadOld_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
  ~ScopedTimeZone() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool hadOld_ = false;
  std::string old_;
};

TEST(MacTimeTest, DatesDoNotDependOnTheTimeZone) {
  // A date written in one zone must read back the same in another: the
  // offset is the fixed distance from 1904 to 1970 in UTC.
  for (const char* zone : {"UTC0", "XST-2", "YST+5"}) {
    // POSIX counts offsets westwards: XST-2 is two hours east of UTC, YST+5 five hours west. The
    // object lives for one round of the loop, so the old zone is back before the next.
    ScopedTimeZone scope(zone);
    // From 1904 to 1970 are 66 years with 17 leap days, 24107 days of 86400 seconds.
    EXPECT_EQ(MacTimeOffset(), 2082844800) << zone;
    uint32_t date[2] = {7, 7};
    TimeToMacTime(date, 0);
    EXPECT_EQ(date[0], 2082844800u) << zone;
    EXPECT_EQ(date[1], 0u) << zone;
    const uint32_t written[2] = {3786912000u, 0};  // 2024-01-01 00:00 UTC
    EXPECT_EQ(MacTimeToTime(written), 1704067200) << zone;
  }
}

TEST(MacTimeTest, NowIsTheCurrentTime) {
  // Reading the clock before and after the call brackets the result, so a second that passes in
  // between does no harm. The upper half stays 0 until the count passes 2^32 in 2040.
  const int64_t before = int64_t(std::time(nullptr));
  uint32_t date[2] = {7, 7};
  MacTimeNow(date);
  const int64_t after = int64_t(std::time(nullptr));
  EXPECT_EQ(date[1], 0u);
  EXPECT_GE(MacTimeToTime(date), before);
  EXPECT_LE(MacTimeToTime(date), after);
}

TEST(MacTimeTest, ConversionsRoundTrip) {
  ScopedTimeZone zone("UTC0");
  for (int64_t t : {int64_t(1), int64_t(1000000000), int64_t(1700000000), int64_t(2100000000)}) {
    uint32_t date[2];
    TimeToMacTime(date, t);
    EXPECT_EQ(MacTimeToTime(date), t) << t;
  }
  // Both halves 0 mean that no date is set, so the result is 0 and not the start of 1904, which
  // would be -2082844800.
  const uint32_t unset[2] = {0, 0};
  EXPECT_EQ(MacTimeToTime(unset), 0);
}

TEST(MacTimeTest, DatesAfter2040UseTheUpperHalf) {
  // 2041-01-01 00:00:00 UTC lies past 2^32 seconds from 1904.
  const int64_t t = 2240611200;
  uint32_t date[2] = {7, 7};
  TimeToMacTime(date, t);
  // The sum is 4323456000 = 4294967296 + 28488704, so the upper half gets 1 and the lower half
  // 28488704.
  const uint64_t seconds = uint64_t(t) + 2082844800u;
  EXPECT_EQ(date[1], 1u);
  EXPECT_EQ(date[0], uint32_t(seconds));
  EXPECT_EQ(MacTimeToTime(date), t);
  // A low half of 0 is a date of its own once the upper half is set.
  const uint32_t exact[2] = {0, 1};
  EXPECT_EQ(MacTimeToTime(exact), int64_t(uint64_t(1) << 32) - 2082844800);
  // Before 1904 the count is negative: both halves carry the sign.
  TimeToMacTime(date, -2082844801);
  EXPECT_EQ(date[0], 0xFFFFFFFFu);
  EXPECT_EQ(date[1], 0xFFFFFFFFu);
  EXPECT_EQ(MacTimeToTime(date), -2082844801);
}

}  // namespace
