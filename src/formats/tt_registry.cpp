/*
 * Holds the lookup tables as constexpr arrays and answers queries on them by row number or by
 * linear search. Most of the checking happens during compilation: static assertions walk the tag
 * and Unicode range tables and stop the build if their order or end marker is broken, and the ANSI
 * table is computed from a short list of exceptions. At run time the row getters share one
 * bounds-checked helper, whose null result also ends the accessor-driven tag search. The searches
 * report a miss as -1. Nothing here is written after compilation, so calls may come in any order.
 */
#include "formats/tt_registry.h"

#include <array>
#include <cstddef>

namespace {

// A row's position is its SfntTableIndex value, so adding a tag means inserting it in byte order,
// raising kSfntTagCount and renumbering the enumerators after it. If the count is raised without a
// row, the array ends in a zero tag, which sorts below "vmtx" and fails the order check.
// MakeSfntTag accepts only four-character literals, which is why "cvt " is written with its blank.
constexpr std::array<SFNT_TAG_INFO, kSfntTagCount> kTagInfos = {{
    {MakeSfntTag("EBDT"), "Embedded bitmap data"},
    {MakeSfntTag("EBLC"), "Embedded bitmap location data"},
    {MakeSfntTag("EBSC"), "Embedded bitmap scaling data"},
    {MakeSfntTag("GDEF"), "OpenType GDEF table"},
    {MakeSfntTag("GPOS"), "OpenType GPOS table"},
    {MakeSfntTag("GSUB"), "OpenType GSUB table"},
    {MakeSfntTag("LTSH"), "Linear threshold table"},
    {MakeSfntTag("OS/2"), "OS/2 and Windows specific metrics"},
    {MakeSfntTag("PCLT"), "PCL5"},
    {MakeSfntTag("VDMX"), "Vertical Device Metrics table"},
    {MakeSfntTag("bdat"), "Embedded bitmap data"},
    {MakeSfntTag("bloc"), "Embedded bitmap location data"},
    {MakeSfntTag("cmap"), "character to glyph mapping"},
    {MakeSfntTag("cvt "), "Control Value Table"},
    {MakeSfntTag("fpgm"), "font program"},
    {MakeSfntTag("gasp"), "grid-fit and scan conv. proc.(grayscale)"},
    {MakeSfntTag("glyf"), "glyph data"},
    {MakeSfntTag("hdmx"), "horizontal device metrics"},
    {MakeSfntTag("head"), "font header"},
    {MakeSfntTag("hhea"), "horizontal header"},
    {MakeSfntTag("hmtx"), "horizontal metrics"},
    {MakeSfntTag("kern"), "kerning"},
    {MakeSfntTag("loca"), "index to location"},
    {MakeSfntTag("maxp"), "maximum profile"},
    {MakeSfntTag("mort"), "metarmophosis table"},
    {MakeSfntTag("name"), "naming table"},
    {MakeSfntTag("post"), "PostStript information"},
    {MakeSfntTag("prep"), "CVT program"},
    {MakeSfntTag("vhea"), "vertical header"},
    {MakeSfntTag("vmtx"), "vertical metrics"},
}};

// The tag's bytes in file order, whatever the host's byte order.
constexpr uint8_t TagByte(uint32_t tag, int i) {
  if constexpr (std::endian::native == std::endian::little) {
    // On a little-endian host the first file byte is the lowest: for "head", i = 0 shifts by 0 and
    // gives 'h' (0x68), and i = 3 shifts by 24 and gives 'd'. The cast drops the higher bytes.
    return uint8_t(tag >> (8 * i));
  } else {
    // On a big-endian host the first file byte is the highest, so i = 0 shifts by 24 and i = 3 by
    // 0.
    return uint8_t(tag >> (8 * (3 - i)));
  }
}

// Strict order by file bytes. Comparing the integers directly would let the last character decide
// on a little-endian host: "EBDT" would come after "EBLC" because 'T' is above 'C', although 'D'
// comes before 'L' at the third byte.
constexpr bool TagLess(uint32_t a, uint32_t b) {
  for (int i = 0; i < 4; ++i) {
    // The first differing byte settles the result; later bytes no longer matter.
    if (TagByte(a, i) != TagByte(b, i)) return TagByte(a, i) < TagByte(b, i);
  }
  // Equal tags are not less than each other, which is what lets TagsAscend reject duplicates.
  return false;
}

// Comparing neighbours is enough, since the order is transitive. Because TagLess is strict,
// success also proves that no tag occurs twice, so a tag has at most one registry index.
constexpr bool TagsAscend() {
  for (size_t i = 1; i < kTagInfos.size(); ++i) {
    if (!TagLess(kTagInfos[i - 1].tag, kTagInfos[i].tag)) return false;
  }
  return true;
}
// The directory writer and the slot numbers both rely on this order.
static_assert(TagsAscend());
// Ascending order alone does not tie the rows to the enumerators, so three of them are pinned:
// head at 18, maxp at 23 and vmtx at 29, the last row. A row inserted without renumbering moves
// vmtx and stops the build. The other enumerators are not compared here and must be kept in step
// by hand.
static_assert(kTagInfos[kTableHead].tag == MakeSfntTag("head"));
static_assert(kTagInfos[kTableMaxp].tag == MakeSfntTag("maxp"));
static_assert(kTagInfos[kTableVmtx].tag == MakeSfntTag("vmtx"));

// Row numbers are stored by cmap encoding records, so reordering rows changes what those records
// mean. The row cannot be computed from the identifiers: 3/4 (PRC) is row 43 and 3/3 (Big5) is row
// 44, and 3/10 directly follows 3/6. Keep kPlatformEncodingCount equal to the rows written, since
// a larger count would add zeroed rows with null names.
constexpr std::array<PLATFORM_ENCODING, kPlatformEncodingCount> kPlatformEncodings = {{
    {0, 0, 0, "Unicode", "Unicode 1.0"},    {0, 1, 0, "Unicode", "Unicode 1.1"},
    {0, 2, 0, "Unicode", "ISO 10646:1993"}, {0, 3, 0, "Unicode", "Unicode 2.0"},
    {1, 0, 0, "Macintosh", "Roman"},        {1, 1, 0, "Macintosh", "Japanese"},
    {1, 2, 0, "Macintosh", "Chinese"},      {1, 3, 0, "Macintosh", "Korean"},
    {1, 4, 0, "Macintosh", "Arabic"},       {1, 5, 0, "Macintosh", "Hebrew"},
    {1, 6, 0, "Macintosh", "Greek"},        {1, 7, 0, "Macintosh", "Russian"},
    {1, 8, 0, "Macintosh", "RSymbol"},      {1, 9, 0, "Macintosh", "Devanagari"},
    {1, 10, 0, "Macintosh", "Gurmukhi"},    {1, 11, 0, "Macintosh", "Gujarati"},
    {1, 12, 0, "Macintosh", "Oriya"},       {1, 13, 0, "Macintosh", "Bengali"},
    {1, 14, 0, "Macintosh", "Tamil"},       {1, 15, 0, "Macintosh", "Telugu"},
    {1, 16, 0, "Macintosh", "Kannada"},     {1, 17, 0, "Macintosh", "Malayalam"},
    {1, 18, 0, "Macintosh", "Sinhalese"},   {1, 19, 0, "Macintosh", "Burmese"},
    {1, 20, 0, "Macintosh", "Khmer"},       {1, 21, 0, "Macintosh", "Thai"},
    {1, 22, 0, "Macintosh", "Laotian"},     {1, 23, 0, "Macintosh", "Georgian"},
    {1, 24, 0, "Macintosh", "Armenian"},    {1, 25, 0, "Macintosh", "Maldivian"},
    {1, 26, 0, "Macintosh", "Tibetan"},     {1, 27, 0, "Macintosh", "Mongolian"},
    {1, 28, 0, "Macintosh", "Geez"},        {1, 29, 0, "Macintosh", "Slavic"},
    {1, 30, 0, "Macintosh", "Vietnamese"},  {1, 31, 0, "Macintosh", "Sindhi"},
    {1, 32, 0, "Macintosh", "Uninterp"},    {2, 0, 0, "ISO", "7-bit ASCII"},
    {2, 1, 0, "ISO", "ISO 10646"},          {2, 2, 0, "ISO", "ISO 8859-1"},
    {3, 0, 4, "Microsoft", "Symbol"},       {3, 1, 4, "Microsoft", "Unicode"},
    {3, 2, 2, "Microsoft", "ShiftJIS"},     {3, 4, 4, "Microsoft", "PRC"},
    {3, 3, 4, "Microsoft", "Big5"},         {3, 5, 2, "Microsoft", "Wansung"},
    {3, 6, 4, "Microsoft", "Johab"},        {3, 10, 12, "Microsoft", "UCS4"},
}};

// Rows are grouped by platform, Macintosh in 0 to 22 and Microsoft in 23 to 80, but the Microsoft
// rows are not sorted by identifier, so a lookup has to scan. Microsoft identifiers carry the
// primary language in the low ten bits and the variant above them: 0x0809 is variant 2 of language
// 9, English (British).
constexpr std::array<PLATFORM_LANGUAGE, kPlatformLanguageCount> kPlatformLanguages = {{
    {1, 0, "Macintosh", "English"},
    {1, 1, "Macintosh", "French"},
    {1, 2, "Macintosh", "German"},
    {1, 3, "Macintosh", "Italian"},
    {1, 4, "Macintosh", "Dutch"},
    {1, 5, "Macintosh", "Swedish"},
    {1, 6, "Macintosh", "Spanish"},
    {1, 7, "Macintosh", "Danish"},
    {1, 8, "Macintosh", "Portuguese"},
    {1, 9, "Macintosh", "Norwegian"},
    {1, 10, "Macintosh", "Hebrew"},
    {1, 11, "Macintosh", "Japanese"},
    {1, 12, "Macintosh", "Arabic"},
    {1, 13, "Macintosh", "Finnish"},
    {1, 14, "Macintosh", "Greek"},
    {1, 15, "Macintosh", "Icelandic"},
    {1, 16, "Macintosh", "Maltese"},
    {1, 17, "Macintosh", "Turkish"},
    {1, 18, "Macintosh", "Yugosalvian"},
    {1, 19, "Macintosh", "Chinese"},
    {1, 20, "Macintosh", "Urdu"},
    {1, 21, "Macintosh", "Hindi"},
    {1, 22, "Macintosh", "Thai"},
    {3, 0x041C, "Microsoft", "Albanian"},
    {3, 0x042D, "Microsoft", "Basque"},
    {3, 0x0423, "Microsoft", "Byelorussian"},
    {3, 0x0402, "Microsoft", "Bulgarian"},
    {3, 0x0403, "Microsoft", "Catalan"},
    {3, 0x041A, "Microsoft", "Croatian"},
    {3, 0x0405, "Microsoft", "Czech"},
    {3, 0x0406, "Microsoft", "Danish"},
    {3, 0x0413, "Microsoft", "Dutch (Standard)"},
    {3, 0x0813, "Microsoft", "Dutch (Flemish)"},
    {3, 0x0409, "Microsoft", "English (American)"},
    {3, 0x0809, "Microsoft", "English (British)"},
    {3, 0x0C09, "Microsoft", "English (Australian)"},
    {3, 0x1009, "Microsoft", "English (Canadian)"},
    {3, 0x1409, "Microsoft", "English (New Zealand)"},
    {3, 0x1809, "Microsoft", "English (Ireland)"},
    {3, 0x0425, "Microsoft", "Estonian"},
    {3, 0x040B, "Microsoft", "Finnish"},
    {3, 0x040C, "Microsoft", "French (Standard)"},
    {3, 0x080C, "Microsoft", "French (Belgian)"},
    {3, 0x0C0C, "Microsoft", "French (Canadian)"},
    {3, 0x100C, "Microsoft", "French (Swiss)"},
    {3, 0x140C, "Microsoft", "French (Luxembourg)"},
    {3, 0x0407, "Microsoft", "German (Standard)"},
    {3, 0x0807, "Microsoft", "German (Swiss)"},
    {3, 0x0C07, "Microsoft", "German (Austrian)"},
    {3, 0x1007, "Microsoft", "German (Luxembourg)"},
    {3, 0x1407, "Microsoft", "German (Liechtenstein)"},
    {3, 0x0408, "Microsoft", "Greek"},
    {3, 0x040E, "Microsoft", "Hungarian"},
    {3, 0x040F, "Microsoft", "Icelandic"},
    {3, 0x0410, "Microsoft", "Italian (Standard)"},
    {3, 0x0810, "Microsoft", "Italian (Swiss)"},
    {3, 0x0426, "Microsoft", "Latvian"},
    {3, 0x0427, "Microsoft", "Lithuanian"},
    {3, 0x042F, "Microsoft", "Macedonian"},
    {3, 0x0414, "Microsoft", "Norwegian (Bokmal)"},
    {3, 0x0814, "Microsoft", "Norwegian (Nynorsk)"},
    {3, 0x0415, "Microsoft", "Polish"},
    {3, 0x0416, "Microsoft", "Portuguese (Brazilian)"},
    {3, 0x0816, "Microsoft", "Portuguese (Standard)"},
    {3, 0x0418, "Microsoft", "Romanian"},
    {3, 0x0419, "Microsoft", "Russian"},
    {3, 0x041B, "Microsoft", "Slovak"},
    {3, 0x0424, "Microsoft", "Slovenian"},
    {3, 0x040A, "Microsoft", "Spanish (Traditional Sort)"},
    {3, 0x080A, "Microsoft", "Spanish (Mexican)"},
    {3, 0x0C0A, "Microsoft", "Spanish (Modern Sort)"},
    {3, 0x041D, "Microsoft", "Swedish"},
    {3, 0x041F, "Microsoft", "Turkish"},
    {3, 0x0422, "Microsoft", "Ukrainian"},
    {3, 0x0411, "Microsoft", "Japanese"},
    {3, 0x0404, "Microsoft", "Chinese Taiwan"},
    {3, 0x0804, "Microsoft", "Chinese PRC"},
    {3, 0x0C04, "Microsoft", "Chinese Hong-Kong"},
    {3, 0x1004, "Microsoft", "Chinese Singapore"},
    {3, 0x1404, "Microsoft", "Chinese Macau"},
    {3, 0x0412, "Microsoft", "Korean"},
}};

// Both ends of a range are inclusive. The row number is not the bit number, because some bits have
// no row: bit 9 (Cyrillic) is at row 8. Rows mostly follow the bits and not the code points, so
// 0x4E00 comes after 0xAC00 and a search by code point cannot stop early or bisect.
constexpr std::array<UNICODE_RANGE, kUnicodeRangeCount> kUnicodeRanges = {{
    {0, 0x0000, 0x007F, "Basic Latin"},
    {1, 0x0080, 0x00FF, "Latin-1 Supplement"},
    {2, 0x0100, 0x017F, "Latin Extended-A"},
    {3, 0x0180, 0x024F, "Latin Extended-B"},
    {4, 0x0250, 0x02AF, "IPA Extensions"},
    {5, 0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {6, 0x0300, 0x036F, "Combining Diacritical Marks"},
    {7, 0x0370, 0x03FF, "Greek"},
    {9, 0x0400, 0x04FF, "Cyrillic"},
    {10, 0x0530, 0x058F, "Armenian"},
    {11, 0x0590, 0x05FF, "Hebrew"},
    {13, 0x0600, 0x06FF, "Arabic"},
    {15, 0x0900, 0x097F, "Devanagari"},
    {16, 0x0980, 0x09FF, "Bengali"},
    {17, 0x0A00, 0x0A7F, "Gurmukhi"},
    {18, 0x0A80, 0x0AFF, "Gujarati"},
    {19, 0x0B00, 0x0B7F, "Oriya"},
    {20, 0x0B80, 0x0BFF, "Tamil"},
    {21, 0x0C00, 0x0C7F, "Telugu"},
    {22, 0x0C80, 0x0CFF, "Kannada"},
    {23, 0x0D00, 0x0D7F, "Malayalam"},
    {24, 0x0E00, 0x0E7F, "Thai"},
    {25, 0x0E80, 0x0EFF, "Lao"},
    {26, 0x10A0, 0x10FF, "Georgian"},
    {28, 0x1100, 0x11FF, "Hangul Jamo"},
    {29, 0x1E00, 0x1EFF, "Latin Extended Additional"},
    {30, 0x1F00, 0x1FFF, "Greek Extended"},
    {31, 0x2000, 0x206F, "General Punctuation"},
    {32, 0x2070, 0x209F, "Superscripts and Subscripts"},
    {33, 0x20A0, 0x20CF, "Currency Symbols"},
    {34, 0x20D0, 0x20FF, "Combining Marks for Symbols"},
    {35, 0x2100, 0x214F, "Letterlike Symbols"},
    {36, 0x2150, 0x218F, "Number Forms"},
    {37, 0x2190, 0x21FF, "Arrows"},
    {38, 0x2200, 0x22FF, "Mathematical Operators"},
    {39, 0x2300, 0x23FF, "Miscellaneous Technical"},
    {40, 0x2400, 0x243F, "Control Pictures"},
    {41, 0x2440, 0x245F, "Optical Character Recognition"},
    {42, 0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {43, 0x2500, 0x257F, "Box Drawing"},
    {44, 0x2580, 0x259F, "Block Elements"},
    {45, 0x25A0, 0x25FF, "Geometric Shapes"},
    {46, 0x2600, 0x26FF, "Miscellaneous Symbols"},
    {47, 0x2700, 0x27BF, "Dingbats"},
    {48, 0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {49, 0x3040, 0x309F, "Hiragana"},
    {50, 0x30A0, 0x30FF, "Katakana"},
    {51, 0x3100, 0x312F, "Bopomofo"},
    {52, 0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {51, 0x31A0, 0x31BF, "Bopomofo Extended"},
    {54, 0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
    {55, 0x3300, 0x33FF, "CJK Compatibility"},
    {56, 0xAC00, 0xD7A3, "Hangul Syllables"},
    {57, 0xFFFF, 0xFFFF, "Surrogates"},
    {59, 0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {60, 0xE000, 0xF8FF, "Private Use"},
    {61, 0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {62, 0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {63, 0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {64, 0xFE20, 0xFE2F, "Combining Half Marks"},
    {65, 0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {66, 0xFE50, 0xFE6F, "Small Form Variants"},
    {67, 0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
    {68, 0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
    {69, 0xFEFF, 0xFEFF, "Specials"},
    {70, 0x0F00, 0x0FFF, "Tibetan"},
    {71, 0x0700, 0x074F, "Syriac"},
    {72, 0x0780, 0x07BF, "Thaana"},
    {73, 0x0D80, 0x0DFF, "Sinhala"},
    {74, 0x1000, 0x109F, "Myanmar "},
    {75, 0x1200, 0x137F, "Ethiopic"},
    {76, 0x13A0, 0x13FF, "Cherokee"},
    {77, 0x1400, 0x167F, "Unified Canadian Aboriginal Syllabics"},
    {78, 0x1680, 0x169F, "Ogham"},
    {79, 0x16A0, 0x16FF, "Runic"},
    {80, 0x1780, 0x17FF, "Khmer"},
    {81, 0x1800, 0x18AF, "Mongolian"},
    {82, 0x2800, 0x28FF, "Braille Patterns"},
    {83, 0xA000, 0xA4CF, "Yi Syllables"},
    {-1, 0xFFFE, 0xFFFF, "Reserved"},
}};

// Walks over the ranges stop at the first negative bit, so only the last row
// may carry one.
constexpr bool OnlyLastRangeEndsTheTable() {
  // Writing the bound as i + 1 leaves out the last row, which is tested separately below.
  for (size_t i = 0; i + 1 < kUnicodeRanges.size(); ++i) {
    if (kUnicodeRanges[i].bit < 0) return false;
  }
  return kUnicodeRanges.back().bit < 0;
}
// This also catches a count raised without a new row: the missing last row would be zero-filled,
// and its bit 0 is not negative.
static_assert(OnlyLastRangeEndsTheTable());

// Codes 0x80 to 0x9F; every other code maps to itself. 0x80, 0x8E and 0x9E stay
// on themselves like the undefined codes of the page.
constexpr uint16_t kAnsiHighControls[32] = {
    0x0080, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,  // 0x98
};

// Starts from the identity mapping and replaces only the 32 codes from 0x80 to 0x9F. For example,
// code 0x85 takes entry 5, 0x2026, while 0x41 and 0xE9 stay as they are.
constexpr std::array<uint16_t, kAnsiCodeCount> MakeAnsiTable() {
  std::array<uint16_t, kAnsiCodeCount> table{};
  for (int code = 0; code < kAnsiCodeCount; ++code) {
    table[size_t(code)] =
        (code >= 0x80 && code < 0xA0) ? kAnsiHighControls[code - 0x80] : uint16_t(code);
  }
  return table;
}

// Being constexpr, the table is built by the compiler, so an index outside kAnsiHighControls would
// be a compile error and no start-up order is involved.
constexpr std::array<uint16_t, kAnsiCodeCount> kAnsiTable = MakeAnsiTable();

// Shared bounds check of the row getters; N comes from the array type, so the limit follows the
// table's size. The pointer refers to the static table itself: it stays valid for the whole run
// and the caller must not free it.
template <typename Row, size_t N>
const Row* RowAt(const std::array<Row, N>& table, int row) {
  if (row < 0 || size_t(row) >= N) return nullptr;
  return &table[size_t(row)];
}

}  // namespace

// The null given for row 30 is what ends a FindTagIndex walk that meets no match.
const SFNT_TAG_INFO* GetTagInfo(int row) {
  return RowAt(kTagInfos, row);
}

int FindTagIndex(uint32_t tag, SfntTagRowAccessor rows) {
  if (!rows) return -1;
  // The loop has no limit of its own, so the accessor must return null at some row. With
  // GetTagInfo, "head" is found at row 18 on the 19th call, and an unknown tag ends at the 31st
  // call.
  for (int row = 0;; ++row) {
    const SFNT_TAG_INFO* info = rows(row);
    if (!info) return -1;
    // Plain integer equality is enough here, as both sides hold the bytes in file order; byte-wise
    // comparison matters only for sorting.
    if (info->tag == tag) return row;
  }
}

const PLATFORM_ENCODING* GetPlatformEncoding(int row) {
  return RowAt(kPlatformEncodings, row);
}

int FindPlatformEncoding(int platform, int encoding) {
  for (size_t row = 0; row < kPlatformEncodings.size(); ++row) {
    const PLATFORM_ENCODING& pair = kPlatformEncodings[row];
    // The 16-bit fields widen to int before comparing, so an argument such as 65539 is not
    // mistaken for 3. The pair 3/3 gives row 44, and 3/7 gives -1.
    if (pair.platform_id == platform && pair.encoding_id == encoding) return int(row);
  }
  return -1;
}

const PLATFORM_LANGUAGE* GetPlatformLanguage(int row) {
  return RowAt(kPlatformLanguages, row);
}

// Takes a row, not an OS/2 bit number; read the bit from the returned row.
const UNICODE_RANGE* GetOS2UnicodeRange(int row) {
  return RowAt(kUnicodeRanges, row);
}

int AnsiCodeToUnicode(int code) {
  if (code < 0 || code >= kAnsiCodeCount) return -1;
  // Table values are unsigned 16-bit and widen to int, so a valid result cannot be confused with
  // -1. Code 0x99 gives 0x2122.
  return kAnsiTable[size_t(code)];
}

// Inverse of AnsiCodeToUnicode. No value occurs twice in the table, so all 256 codes survive the
// round trip. A replaced control value has no code: 0x2022 gives 0x95, but 0x0095 gives -1, as
// does the euro sign 0x20AC.
int UnicodeToAnsiCode(int32_t code_point) {
  for (int code = 0; code < kAnsiCodeCount; ++code) {
    // The comparison is made at 32 bits, so 0x10041 does not match the entry 0x0041.
    if (kAnsiTable[size_t(code)] == code_point) return code;
  }
  return -1;
}
