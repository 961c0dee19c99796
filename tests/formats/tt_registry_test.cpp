/*
 * Checks lookup tables for TrueType fonts: table tags, platform and encoding pairs, platform
 * languages, OS/2 Unicode ranges and an ANSI code page. An accessor turns a row number into a row,
 * or null outside the table; where a search function exists, it turns a key back into the row
 * number, or -1 when there is none, and the tests run both ways against each other. Row numbers
 * are pinned as literals, so inserting or moving a row fails here even when its contents are
 * right. The tests share no state.
 */
#include "formats/tt_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "model/codepage.h"

namespace {

// A tag as the directory reader gets it: four raw bytes from the file.
uint32_t TagFromBytes(const char* bytes) {
  // Copying keeps the bytes in memory order, so the integer's value depends on the machine while
  // its bytes do not. Exactly four bytes are read, so a null among them is part of the tag.
  uint32_t tag = 0;
  std::memcpy(&tag, bytes, 4);
  return tag;
}

// Reverses TagFromBytes. The explicit length keeps null bytes, where a constructor that stops at
// the first null would shorten the text.
std::string TagText(uint32_t tag) {
  char bytes[4];
  std::memcpy(bytes, &tag, 4);
  return std::string(bytes, 4);
}

TEST(TtRegistryTest, RowsHoldTheThirtyTagsInAscendingByteOrder) {
  const std::pair<const char*, const char*> expected[] = {
      {"EBDT", "Embedded bitmap data"},
      {"EBLC", "Embedded bitmap location data"},
      {"EBSC", "Embedded bitmap scaling data"},
      {"GDEF", "OpenType GDEF table"},
      {"GPOS", "OpenType GPOS table"},
      {"GSUB", "OpenType GSUB table"},
      {"LTSH", "Linear threshold table"},
      {"OS/2", "OS/2 and Windows specific metrics"},
      {"PCLT", "PCL5"},
      {"VDMX", "Vertical Device Metrics table"},
      {"bdat", "Embedded bitmap data"},
      {"bloc", "Embedded bitmap location data"},
      {"cmap", "character to glyph mapping"},
      {"cvt ", "Control Value Table"},
      {"fpgm", "font program"},
      {"gasp", "grid-fit and scan conv. proc.(grayscale)"},
      {"glyf", "glyph data"},
      {"hdmx", "horizontal device metrics"},
      {"head", "font header"},
      {"hhea", "horizontal header"},
      {"hmtx", "horizontal metrics"},
      {"kern", "kerning"},
      {"loca", "index to location"},
      {"maxp", "maximum profile"},
      {"mort", "metarmophosis table"},
      {"name", "naming table"},
      {"post", "PostStript information"},
      {"prep", "CVT program"},
      {"vhea", "vertical header"},
      {"vmtx", "vertical metrics"},
  };
  // Must end the test on a mismatch, because the loop below indexes expected by row and would read
  // past its end.
  ASSERT_EQ(std::size(expected), size_t(kSfntTagCount));
  for (int row = 0; row < kSfntTagCount; ++row) {
    SCOPED_TRACE(row);
    const SFNT_TAG_INFO* info = GetTagInfo(row);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(TagText(info->tag), expected[row].first);
    // The integer must equal what copying the raw bytes gives, so a tag from a directory can be
    // compared without swapping.
    EXPECT_EQ(info->tag, TagFromBytes(expected[row].first));
    EXPECT_STREQ(info->description, expected[row].second);
    // Comparing the integers would fail on a little-endian machine, where the last byte weighs
    // most: "EBDT" would sort after "EBLC" because 'T' is above 'C'. In byte order capitals come
    // before small letters, so "VDMX" precedes "bdat".
    if (row > 0) {
      // Unsigned byte-by-byte comparison, as the directory is sorted.
      const std::string previous = TagText(GetTagInfo(row - 1)->tag);
      const std::string current = TagText(info->tag);
      EXPECT_LT(std::memcmp(previous.data(), current.data(), 4), 0) << previous << " " << current;
    }
  }
  // A row outside the table gives null instead of being clamped to the nearest row, whether it is
  // negative, one past the end or far beyond.
  EXPECT_EQ(GetTagInfo(-1), nullptr);
  EXPECT_EQ(GetTagInfo(kSfntTagCount), nullptr);
  EXPECT_EQ(GetTagInfo(1 << 30), nullptr);
}

TEST(TtRegistryTest, IndexNamesMatchTheirRows) {
  // These constants serve as row numbers, so they have to move together with the table. A row
  // inserted without renumbering them shows up here as a wrong tag.
  const std::pair<int, const char*> cases[] = {
      {kTableEBDT, "EBDT"}, {kTableOS2, "OS/2"},  {kTableBdat, "bdat"}, {kTableBloc, "bloc"},
      {kTableCvt, "cvt "},  {kTableGlyf, "glyf"}, {kTableHead, "head"}, {kTableLoca, "loca"},
      {kTableMaxp, "maxp"}, {kTableMort, "mort"}, {kTablePost, "post"}, {kTableVmtx, "vmtx"},
  };
  for (const auto& [index, tag] : cases) {
    EXPECT_EQ(TagText(GetTagInfo(index)->tag), tag) << index;
  }
  // Evaluated at compile time, so MakeSfntTag has to stay usable in constant expressions, and the
  // position of each letter has to count.
  static_assert(MakeSfntTag("head") != MakeSfntTag("daeh"));
}

TEST(TtRegistryTest, FindTagIndexComparesAllFourBytesExactly) {
  // The rows ascend strictly, so no tag occurs twice and a search for a row's own tag can only
  // give that row.
  for (int row = 0; row < kSfntTagCount; ++row) {
    const std::string text = TagText(GetTagInfo(row)->tag);
    EXPECT_EQ(FindTagIndex(TagFromBytes(text.c_str()), GetTagInfo), row) << text;
  }
  // The pairs hold pointers, so embedded nulls survive: "cvt\0" differs from "cvt " only in its
  // fourth byte, 0x00 instead of 0x20.
  const std::pair<const char*, int> cases[] = {
      {"cvt ", 13}, {"cvt\0", -1},  // without its trailing blank
      {"CVT ", -1}, {"HEAD", -1},     {"Head", -1},
      {"os/2", -1}, {"CMAP", -1},     {"ebdt", -1},
      {"BDAT", -1}, {"DSIG", -1},  // known to the writer's order, not to the registry
      {"TSI0", -1},                // private tables are not registry rows
      {"SXVF", -1}, {"\0\0\0\0", -1}, {"\xFF\xFF\xFF\xFF", -1},
  };
  for (const auto& [bytes, row] : cases) {
    EXPECT_EQ(FindTagIndex(TagFromBytes(bytes), GetTagInfo), row) << std::string(bytes, 4);
  }
  // Without an accessor the table counts as empty, and the result is -1 even for a tag that the
  // registry holds.
  EXPECT_EQ(FindTagIndex(MakeSfntTag("head"), nullptr), -1);
}

// A shorter table behind another accessor: the walk ends at its first null.
const SFNT_TAG_INFO* FirstThreeRows(int row) {
  return row >= 0 && row < 3 ? GetTagInfo(row) : nullptr;
}

TEST(TtRegistryTest, FindTagIndexStopsWhereTheAccessorEnds) {
  // EBSC is row 2, the last one this accessor yields. GDEF is row 3 of the full table, so finding
  // it would mean the search had ignored the accessor passed in.
  EXPECT_EQ(FindTagIndex(MakeSfntTag("EBSC"), FirstThreeRows), 2);
  EXPECT_EQ(FindTagIndex(MakeSfntTag("GDEF"), FirstThreeRows), -1);
  EXPECT_EQ(FindTagIndex(MakeSfntTag("vmtx"), FirstThreeRows), -1);
}

TEST(TtRegistryTest, PlatformEncodingLookups) {
  struct Case {
    int platform, encoding, row, format;
    const char* platform_name;
    const char* encoding_name;
  };
  // Rows are grouped by platform: Unicode 0 to 3, Macintosh 4 to 36, ISO 37 to 39, Microsoft 40 to
  // 47. A Macintosh row is 4 plus the encoding, so (1, 32) is row 36, but Microsoft encodings 3
  // and 4 are swapped and 10 sits at row 47, so rows there cannot be computed from the encoding.
  const Case cases[] = {
      {3, 1, 41, 4, "Microsoft", "Unicode"},
      {3, 10, 47, 12, "Microsoft", "UCS4"},
      {3, 3, 44, 4, "Microsoft", "Big5"},
      {3, 4, 43, 4, "Microsoft", "PRC"},  // PRC comes before Big5
      {3, 0, 40, 4, "Microsoft", "Symbol"},
      {3, 2, 42, 2, "Microsoft", "ShiftJIS"},
      {3, 5, 45, 2, "Microsoft", "Wansung"},
      {3, 6, 46, 4, "Microsoft", "Johab"},
      {1, 0, 4, 0, "Macintosh", "Roman"},
      {1, 32, 36, 0, "Macintosh", "Uninterp"},
      {0, 0, 0, 0, "Unicode", "Unicode 1.0"},
      {0, 3, 3, 0, "Unicode", "Unicode 2.0"},
      {2, 2, 39, 0, "ISO", "ISO 8859-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << "," << c.encoding);
    ASSERT_EQ(FindPlatformEncoding(c.platform, c.encoding), c.row);
    const PLATFORM_ENCODING* row = GetPlatformEncoding(c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->platform_id, c.platform);
    EXPECT_EQ(row->encoding_id, c.encoding);
    EXPECT_EQ(row->format, c.format);
    EXPECT_STREQ(row->platform_name, c.platform_name);
    EXPECT_STREQ(row->encoding_name, c.encoding_name);
  }
  // The two wide values have valid low halves: cut to 16 bits, both (0x10003, 1) and (3, 0x10001)
  // would become (3, 1) and wrongly match row 41.
  const std::pair<int, int> unknown[] = {{3, 7},  {1, 33}, {0, 4},       {2, 3},      {4, 0},
                                         {-1, 0}, {3, -1}, {0x10003, 1}, {3, 0x10001}};
  for (const auto& [platform, encoding] : unknown) {
    EXPECT_EQ(FindPlatformEncoding(platform, encoding), -1) << platform << "," << encoding;
  }
}

TEST(TtRegistryTest, PlatformEncodingRowsAreUniqueAndBounded) {
  std::set<std::pair<int, int>> pairs;
  int per_platform[4] = {};
  for (int row = 0; row < kPlatformEncodingCount; ++row) {
    const PLATFORM_ENCODING* pair = GetPlatformEncoding(row);
    ASSERT_NE(pair, nullptr) << row;
    // An id of 4 or more would count past the end of per_platform, so it ends the test before the
    // increment.
    ASSERT_LT(pair->platform_id, 4);
    ++per_platform[pair->platform_id];
    EXPECT_TRUE(pairs.insert({pair->platform_id, pair->encoding_id}).second) << row;
    // Holds for the whole table only while pairs are unique; with a duplicate, the search could
    // return just one of the two rows.
    EXPECT_EQ(FindPlatformEncoding(pair->platform_id, pair->encoding_id), row);
    if (pair->platform_id == 1) EXPECT_EQ(pair->encoding_id, row - 4);
  }
  // The four groups add up to 48 rows, which agrees with row 47 being the last one in the lookup
  // test.
  EXPECT_EQ(per_platform[0], 4);
  EXPECT_EQ(per_platform[1], 33);
  EXPECT_EQ(per_platform[2], 3);
  EXPECT_EQ(per_platform[3], 8);
  EXPECT_EQ(GetPlatformEncoding(-1), nullptr);
  EXPECT_EQ(GetPlatformEncoding(kPlatformEncodingCount), nullptr);
}

TEST(TtRegistryTest, PlatformLanguageRows) {
  struct Case {
    int row, platform, language;
    const char* language_name;
  };
  // Language ids depend on the platform: the sampled Macintosh ids equal their row number, while
  // Microsoft ids are values such as 0x0409 for American English.
  const Case cases[] = {
      {0, 1, 0, "English"},
      {18, 1, 18, "Yugosalvian"},
      {22, 1, 22, "Thai"},
      {23, 3, 0x041C, "Albanian"},
      {33, 3, 0x0409, "English (American)"},
      {59, 3, 0x0414, "Norwegian (Bokmal)"},
      {74, 3, 0x0411, "Japanese"},
      {78, 3, 0x1004, "Chinese Singapore"},
      {80, 3, 0x0412, "Korean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const PLATFORM_LANGUAGE* row = GetPlatformLanguage(c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->platform_id, c.platform);
    EXPECT_EQ(row->language_id, c.language);
    EXPECT_STREQ(row->language_name, c.language_name);
  }
  std::set<std::pair<int, int>> pairs;
  for (int row = 0; row < kPlatformLanguageCount; ++row) {
    const PLATFORM_LANGUAGE* language = GetPlatformLanguage(row);
    ASSERT_NE(language, nullptr) << row;
    // Rows 0 to 22 are Macintosh and the rest Microsoft, without mixing; the name stored in the
    // row has to agree with its id.
    EXPECT_EQ(language->platform_id, row < 23 ? 1 : 3) << row;
    EXPECT_STREQ(language->platform_name, row < 23 ? "Macintosh" : "Microsoft") << row;
    EXPECT_TRUE(pairs.insert({language->platform_id, language->language_id}).second) << row;
  }
  EXPECT_EQ(GetPlatformLanguage(-1), nullptr);
  EXPECT_EQ(GetPlatformLanguage(kPlatformLanguageCount), nullptr);
}

TEST(TtRegistryTest, UnicodeRangeRows) {
  struct Case {
    int row, bit, first, last;
    const char* name;
  };
  // Both ends of a range are inclusive. Row and bit drift apart, as row 8 already holds bit 9, so
  // one cannot stand in for the other.
  const Case cases[] = {
      {0, 0, 0x0000, 0x007F, "Basic Latin"},
      {8, 9, 0x0400, 0x04FF, "Cyrillic"},
      {47, 51, 0x3100, 0x312F, "Bopomofo"},
      {49, 51, 0x31A0, 0x31BF, "Bopomofo Extended"},  // shares its bit with row 47
      {52, 56, 0xAC00, 0xD7A3, "Hangul Syllables"},   // not the CJK Extension A block
      {53, 57, 0xFFFF, 0xFFFF, "Surrogates"},         // covers no code point
      {62, 67, 0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
      {69, 74, 0x1000, 0x109F, "Myanmar "},  // with its trailing blank
      {78, 83, 0xA000, 0xA4CF, "Yi Syllables"},
      {79, -1, 0xFFFE, 0xFFFF, "Reserved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const UNICODE_RANGE* range = GetOS2UnicodeRange(c.row);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->bit, c.bit);
    EXPECT_EQ(range->first, c.first);
    EXPECT_EQ(range->last, c.last);
    EXPECT_STREQ(range->name, c.name);
  }
  EXPECT_EQ(GetOS2UnicodeRange(80), nullptr);
  EXPECT_EQ(GetOS2UnicodeRange(-1), nullptr);

  // A walk that stops at the first negative bit sees every row but the last;
  // bits rise except where Bopomofo Extended reuses 51.
  int walked = 0;
  // Starting below zero lets bit 0 of the first row pass the strict comparison.
  int previous_bit = -1;
  for (const UNICODE_RANGE* range = GetOS2UnicodeRange(0); range && range->bit >= 0;
       range = GetOS2UnicodeRange(++walked)) {
    // Equality is allowed because row 53 begins and ends at 0xFFFF.
    EXPECT_LE(range->first, range->last) << walked;
    EXPECT_LT(range->bit, 128) << walked;  // four 32-bit fields
    if (walked != 49) EXPECT_GT(range->bit, previous_bit) << walked;
    previous_bit = range->bit;
  }
  // The walk stops on row 79, whose bit is -1, so walked ends at 79 for 80 rows.
  EXPECT_EQ(walked, kUnicodeRangeCount - 1);
}

TEST(TtRegistryTest, UnicodeToAnsiCodeLookups) {
  // Between 0x80 and 0x9F a code and its code point may differ: 0x92 stands for 0x2019, while 0x81
  // stands for itself. 0x0082 has no code because 0x82 is taken by 0x201A. Since 0 is a valid
  // result, only -1 means not found.
  const std::pair<int32_t, int> cases[] = {
      {0x0080, 0x80}, {0x2019, 0x92}, {0x0178, 0x9F}, {0x20AC, -1},  // no euro sign
      {0x008E, 0x8E}, {0x017D, -1},   {0x009E, 0x9E}, {0x017E, -1},  // nor Z/z with caron
      {0x0081, 0x81}, {0x008D, 0x8D}, {0x008F, 0x8F}, {0x0090, 0x90},
      {0x009D, 0x9D}, {0x0000, 0x00}, {0x0041, 0x41}, {0x00A0, 0xA0},
      {0x00FF, 0xFF}, {0x0082, -1},   {0x201A, 0x82}, {0x0152, 0x8C},
      {0x2122, 0x99}, {0x0100, -1},   {0xFFFF, -1},   {0x10041, -1},  // never cut to 16 bits ('A')
      {-1, -1},
  };
  for (const auto& [code_point, code] : cases) {
    EXPECT_EQ(UnicodeToAnsiCode(code_point), code) << std::hex << code_point;
  }
  EXPECT_EQ(AnsiCodeToUnicode(-1), -1);
  EXPECT_EQ(AnsiCodeToUnicode(kAnsiCodeCount), -1);
}

TEST(TtRegistryTest, AnsiTableIsOneToOneAndDiffersFromTheBuiltinPageOnlyAtTheEuro) {
  const uint16_t* builtin = CodeTableValues(GetBuiltinCodepageTable(0));
  ASSERT_NE(builtin, nullptr);
  for (int code = 0; code < kAnsiCodeCount; ++code) {
    SCOPED_TRACE(code);
    const int unicode = AnsiCodeToUnicode(code);
    ASSERT_GE(unicode, 0);
    // The round trip proves the mapping one to one: if two codes shared a code point, the reverse
    // search could return only one of them and the other would fail.
    EXPECT_EQ(UnicodeToAnsiCode(unicode), code);
    if (code == 0x80) {
      EXPECT_EQ(unicode, 0x0080);
      EXPECT_EQ(builtin[code], 0x20AC);
    } else {
      // This covers 0x8E and 0x9E too, so the builtin page must also map those two to themselves.
      EXPECT_EQ(unicode, builtin[code]);
    }
  }
}

}  // namespace
