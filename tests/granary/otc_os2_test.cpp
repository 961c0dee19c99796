// The OS/2 module: the code-page rows, the ranges, the table's fields and
// bytes, and the name strings handed to the name module.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/otc_host.h"
#include "support/otc_name_table.h"

namespace {

// Glyph names with the Unicode values they are given (glyph i + 1; glyph 0
// is .notdef without a value).
using Encoded = std::vector<std::pair<std::string, uint16_t>>;

// Glyphs are found by name when they get their values, so the names in one list must differ. The
// context stays with host, which has to outlive it.
OTC_CONTEXT* OpenEncoded(otctest::Host& host, const Encoded& glyphs) {
  std::vector<std::string> names{".notdef"};
  for (const auto& glyph : glyphs)
    names.push_back(glyph.first);
  OTC_CONTEXT* context = host.Open(names);
  for (const auto& glyph : glyphs)
    otcAddUnicode(context, otcGlyphIndexByName(context, glyph.first.c_str()), glyph.second);
  return context;
}

// The first question computes the rows for the font, so the Unicode values have to be in place
// before this is called.
std::vector<int> PresentRows(OTC_CONTEXT* context) {
  std::vector<int> rows;
  for (int row = 0; row < kOtcCodePageRowCount; ++row)
    if (otcCodePageRowPresent(context, row)) rows.push_back(row);
  return rows;
}

TEST(Os2CodePageRows, FirstOrSecondCharacterMakesARowPresent) {
  struct Case {
    const char* meaning;
    Encoded glyphs;
    std::vector<int> rows;
  };
  // A row is present when either of its two test characters has a glyph: 0x0451 is enough for row
  // 2 although Ya is missing. The glyph named x carries 0x0A15 and still brings in row 17.
  const std::vector<Case> cases = {
      {"no glyphs", {}, {}},
      {"first character only", {{"ecircumflex", 0x00EA}}, {0}},
      {"second character alone", {{"Ccaron", 0x010C}}, {1}},
      {"Cyrillic io without Ya", {{"afii10071", 0x0451}}, {2}},
      // Presence follows the Unicode value, not the glyph's name.
      {"value under another name", {{"thai_ko", 0x0E01}, {"x", 0x0A15}}, {9, 17}},
      {"Greek Omega, eth and dcroat",
       {{"Omega", 0x03A9}, {"eth", 0x00F0}, {"dcroat", 0x0111}},
       {3, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = OpenEncoded(host, c.glyphs);
    EXPECT_EQ(PresentRows(context), c.rows);
  }
}

TEST(Os2CodePageRows, ComputedOncePerFontAndAgainAfterReuse) {
  otctest::Host host;
  OTC_CONTEXT* context = OpenEncoded(host, {{"a", 0x0061}});
  // This question fixes the answers. The value 0x00EA, which would make row 0 present, therefore
  // goes unnoticed until os2Reuse drops them; the glyph values themselves outlive the reuse.
  EXPECT_FALSE(otcCodePageRowPresent(context, 0));
  // Values given after the rows were computed do not change them until the
  // next font.
  otcAddUnicode(context, otcGlyphIndexByName(context, "a"), 0x00EA);
  EXPECT_FALSE(otcCodePageRowPresent(context, 0));
  os2Reuse(context);
  EXPECT_TRUE(otcCodePageRowPresent(context, 0));
  // Row numbers just outside the table are answered with false.
  EXPECT_FALSE(otcCodePageRowPresent(context, -1));
  EXPECT_FALSE(otcCodePageRowPresent(context, kOtcCodePageRowCount));
}

TEST(Os2CodePageRows, RowsCarryTheirScriptsAndMacintoshValues) {
  // The Macintosh cmap picks one of fifteen mappings by a row's position
  // among the rows with a Macintosh script; the count must stay fifteen.
  int mac_rows = 0;
  // A negative mac_script marks a row without a Macintosh script. Adding or removing a row that
  // has one shifts the position of those after it, and with it the mapping they get.
  for (const OTC_CODEPAGE_ROW& row : kOtcCodePageRows)
    if (row.mac_script >= 0) ++mac_rows;
  EXPECT_EQ(mac_rows, 15);
  EXPECT_EQ(kOtcCodePageRows[2].script, 0x6379726Cu);  // 'cyrl'
  EXPECT_EQ(kOtcCodePageRows[3].mac_language, 15);
  EXPECT_EQ(kOtcCodePageRows[17].script, 0x70756E6Au);  // 'punj'
  // Row 9 has no glyph name for its first character, so code that uses first_name must allow for
  // null. Presence still works there, since it goes by the value 0x0E01.
  EXPECT_EQ(kOtcCodePageRows[9].first_name, nullptr);
}

// --- The written table ---

// The 96 bytes of the table after the ranges were computed and the module
// filled; empty when fill ended in a fatal message.
std::vector<uint8_t> FillAndWrite(otctest::Host& host) {
  // The table is written only after a fill that succeeded. A fatal message arrives as a thrown int
  // and becomes an empty vector, so callers check for 96 bytes before they read a field.
  host.CaptureOutput();
  try {
    if (os2Fill(host.context)) os2Write(host.context);
  } catch (int) {
    return {};
  }
  return host.output;
}

// Fields are stored high byte first. There is no range check here; the caller has to know that the
// table is complete.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] << 8 | b[at + 1]);
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(U16(b, at)) << 16 | U16(b, at + 2);
}

// Field offsets of the version-2 table.
constexpr size_t kWeightClass = 4, kWidthClass = 6, kFsType = 8, kPanose = 32, kUnicodeRange1 = 42,
                 kVendor = 58, kFsSelection = 62, kFirstChar = 64, kLastChar = 66, kCodePage1 = 78,
                 kMaxContext = 94;

struct Ranges {
  uint32_t unicode[4];
  uint32_t code_page[2];
  uint16_t first, last;
};

Ranges ReadRanges(const std::vector<uint8_t>& b) {
  Ranges r{};
  // The four Unicode words start at bytes 42, 46, 50 and 54, with range bits 0 to 31 in the first,
  // 32 to 63 in the second and so on.
  for (int i = 0; i < 4; ++i)
    r.unicode[i] = U32(b, kUnicodeRange1 + 4 * i);
  r.code_page[0] = U32(b, kCodePage1);
  r.code_page[1] = U32(b, kCodePage1 + 4);
  r.first = U16(b, kFirstChar);
  r.last = U16(b, kLastChar);
  return r;
}

// n is the bit inside one 32-bit word, 0 to 31. For later words the cases subtract the word's
// first bit, so Bit(56 - 32) is range bit 56 in the second word.
constexpr uint32_t Bit(int n) {
  return uint32_t(1) << n;
}

// The first `count` of the pinyin letters the CJK rule counts.
void AddChineseTestGlyphs(int count, Encoded* glyphs) {
  // Fourteen values, so count may be 14 at most. The first twelve lie in Latin-1 Supplement and
  // the last two in Latin Extended-A, which is why thirteen glyphs set Unicode bit 2 and twelve do
  // not. 0x00EA is among them and makes row 0 present, hence code-page bit 0 in those cases.
  static const uint16_t kValues[] = {0x00E0, 0x00E1, 0x00E8, 0x00E9, 0x00EA, 0x00EC, 0x00ED,
                                     0x00F2, 0x00F3, 0x00F9, 0x00FA, 0x00FC, 0x0101, 0x0113};
  for (int i = 0; i < count; ++i)
    glyphs->push_back({"pinyin" + std::to_string(i), kValues[i]});
}

TEST(Os2Ranges, UnicodeAndCodePageBitsFromTheEncodedGlyphs) {
  struct Case {
    const char* meaning;
    Encoded glyphs;
    int32_t mac_script;  // preset before the ranges are computed
    uint8_t charset;
    uint32_t unicode[4];
    uint32_t code_page;
    uint16_t first, last;
    // -1 stands for unset. Computing the ranges fills an unset script from the East Asian glyphs
    // found: 1 Japanese, 2 Traditional Chinese, 3 Korean, 25 Simplified Chinese.
    int32_t mac_script_after;
  };
  Encoded chinese13{{"uni4E00", 0x4E00}, {"uni3105", 0x3105}};
  AddChineseTestGlyphs(13, &chinese13);
  Encoded chinese12{{"uni4E00", 0x4E00}, {"uni3105", 0x3105}};
  AddChineseTestGlyphs(12, &chinese12);
  // Ideographs and Bopomofo together call for a Chinese code page. A preset script 25 gives bit
  // 18, a preset 2 gives bit 20; otherwise the pinyin letters decide, thirteen for bit 18, twelve
  // or none for bit 20. A preset Roman script 0 does not decide, yet is not overwritten. Hangul
  // sets bits 19 and 21 and kana bit 17; a font with both gets all three bits, but there is room
  // for one script and Korean's 3 is kept. With nothing encoded, first and last character are both
  // 0xFFFF.
  const std::vector<Case> cases = {
      {"nothing encoded", {}, -1, 0, {0, 0, 0, 0}, 0, 0xFFFF, 0xFFFF, -1},
      {"ecircumflex and io without Ya: Latin 1 and Cyrillic",
       {{"ecircumflex", 0x00EA}, {"afii10071", 0x0451}},
       -1,
       0,
       {Bit(1) | Bit(9), 0, 0, 0},
       Bit(0) | Bit(2),
       0x00EA,
       0x0451,
       -1},
      {"symbol character set", {{"A", 0x0041}}, -1, 2, {Bit(0), 0, 0, 0}, Bit(31), 0x41, 0x41, -1},
      {"values between the blocks set nothing",
       {{"nul", 0x0001}, {"del", 0x007F}, {"syriac", 0x0710}, {"last", 0xD7A4}},
       -1,
       0,
       {0, 0, 0, 0},
       0,
       0x0001,
       0xD7A4,
       -1},
      {"block ends",
       {{"tilde", 0x007E}, {"hangullast", 0xD7A3}, {"specials", 0xFFF0}},
       -1,
       0,
       {Bit(0), Bit(56 - 32), Bit(69 - 64), 0},
       Bit(19) | Bit(21),
       0x7E,
       0xFFF0,
       3},
      {"ideographs and Bopomofo without Chinese test characters",
       {{"uni4E00", 0x4E00}, {"uni3105", 0x3105}},
       -1,
       0,
       {0, Bit(59 - 32) | Bit(51 - 32), 0, 0},
       Bit(20),
       0x3105,
       0x4E00,
       2},
      {"thirteen Chinese test characters",
       chinese13,
       -1,
       0,
       {Bit(1) | Bit(2), Bit(59 - 32) | Bit(51 - 32), 0, 0},
       Bit(0) | Bit(18),
       0xE0,
       0x4E00,
       25},
      {"twelve Chinese test characters",
       chinese12,
       -1,
       0,
       {Bit(1), Bit(59 - 32) | Bit(51 - 32), 0, 0},
       Bit(0) | Bit(20),
       0xE0,
       0x4E00,
       2},
      {"Macintosh script 25 decides without counting",
       {{"uni4E00", 0x4E00}, {"uni3105", 0x3105}},
       25,
       0,
       {0, Bit(59 - 32) | Bit(51 - 32), 0, 0},
       Bit(18),
       0x3105,
       0x4E00,
       25},
      {"Macintosh script 2 decides without counting",
       chinese13,
       2,
       0,
       {Bit(1) | Bit(2), Bit(59 - 32) | Bit(51 - 32), 0, 0},
       Bit(0) | Bit(20),
       0xE0,
       0x4E00,
       2},
      {"a set Roman script counts but stays",
       {{"uni4E00", 0x4E00}, {"uni3105", 0x3105}},
       0,
       0,
       {0, Bit(59 - 32) | Bit(51 - 32), 0, 0},
       Bit(20),
       0x3105,
       0x4E00,
       0},
      {"ideographs without Bopomofo set no Chinese code page",
       {{"uni4E00", 0x4E00}},
       -1,
       0,
       {0, Bit(59 - 32), 0, 0},
       0,
       0x4E00,
       0x4E00,
       -1},
      {"Hangul syllables",
       {{"uniAC00", 0xAC00}},
       -1,
       0,
       {0, Bit(56 - 32), 0, 0},
       Bit(19) | Bit(21),
       0xAC00,
       0xAC00,
       3},
      {"Hiragana",
       {{"uni3042", 0x3042}},
       -1,
       0,
       {0, Bit(49 - 32), 0, 0},
       Bit(17),
       0x3042,
       0x3042,
       1},
      {"Katakana",
       {{"uni30A2", 0x30A2}},
       -1,
       0,
       {0, Bit(50 - 32), 0, 0},
       Bit(17),
       0x30A2,
       0x30A2,
       1},
      {"Hangul and kana: the Korean script comes first",
       {{"uni3042", 0x3042}, {"uniAC00", 0xAC00}},
       -1,
       0,
       {0, Bit(49 - 32) | Bit(56 - 32), 0, 0},
       Bit(17) | Bit(19) | Bit(21),
       0x3042,
       0xAC00,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = OpenEncoded(host, c.glyphs);
    // Set before the ranges are computed, because that step reads the script for the Chinese
    // decision and also updates it.
    context->mac_script = c.mac_script;
    context->windows_charset = c.charset;
    otcComputeRanges(context);
    const std::vector<uint8_t> bytes = FillAndWrite(host);
    ASSERT_EQ(bytes.size(), 96u);
    const Ranges r = ReadRanges(bytes);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(r.unicode[i], c.unicode[i]) << "Unicode range word " << i;
    EXPECT_EQ(r.code_page[0], c.code_page);
    EXPECT_EQ(r.code_page[1], 0u);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
    EXPECT_EQ(context->mac_script, c.mac_script_after);
  }
}

TEST(Os2Ranges, FurtherValuesCountAndWidenTheCharacterRange) {
  otctest::Host host;
  OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}, {"Omega", 0x03A9}});
  const uint16_t omega = otcGlyphIndexByName(context, "Omega");
  // A glyph can hold several values. This second one adds range bit 35 beside Greek's bit 7 and
  // raises the last character from 0x03A9 to 0x2126; the blank given to A lowers the first from
  // 0x0041 to 0x0020.
  otcAddUnicode(context, omega, 0x2126);  // Ohm sign: Letterlike Symbols
  otcAddUnicode(context, otcGlyphIndexByName(context, "A"), 0x0020);
  otcComputeRanges(context);
  const Ranges r = ReadRanges(FillAndWrite(host));
  EXPECT_EQ(r.unicode[0], Bit(0) | Bit(7));
  EXPECT_EQ(r.unicode[1], Bit(35 - 32));
  EXPECT_EQ(r.first, 0x0020);
  EXPECT_EQ(r.last, 0x2126);
}

TEST(Os2Ranges, CountRangeValueFindsTheBlockAtItsEnds) {
  // Values counted directly, as the glyph list does for further values; the
  // font itself has nothing encoded.
  struct Case {
    uint16_t value;
    int bit;  // -1: no block
  };
  // Values at block ends and just past them: 0x04FF still belongs to bit 9, 0x0500 to no block.
  // The surrogate value 0xD800 has no block either, while 0xFFFF, the largest 16-bit value, falls
  // under bit 69.
  const Case cases[] = {{0x0000, -1}, {0x0020, 0},  {0x007E, 0},  {0x007F, -1}, {0x0080, 1},
                        {0x04FF, 9},  {0x0500, -1}, {0x4E00, 59}, {0x9FFF, 59}, {0xA000, -1},
                        {0xD7A3, 56}, {0xD800, -1}, {0xE000, 60}, {0xFFEF, 68}, {0xFFFF, 69}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    otctest::Host host;
    OTC_CONTEXT* context = host.Open({".notdef"});
    // Counted before otcComputeRanges, which takes the value into the Unicode words. With no glyph
    // encoded, the bit can come from nowhere else.
    otcCountRangeValue(context, c.value);
    otcComputeRanges(context);
    const Ranges r = ReadRanges(FillAndWrite(host));
    uint32_t expected[4] = {};
    // Bit 59 lands in word 59 / 32 = 1 at bit 59 % 32 = 27.
    if (c.bit >= 0) expected[c.bit / 32] = Bit(c.bit % 32);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(r.unicode[i], expected[i]) << "Unicode range word " << i;
  }
}

TEST(Os2Fill, UnsetRangesAreAnInternalFatal) {
  const uint32_t unicode[4] = {1, 0, 0, 0};
  const uint32_t code_pages[2] = {1, 0};
  struct Case {
    bool unicode, code_pages;
    const char* text;
  };
  // The fill checks the Unicode ranges, then the code pages, then the character range, and stops
  // at the first one lacking. The third case calls both setters and still fails, because neither
  // gives the first and last character; otcComputeRanges supplies all three.
  const Case cases[] = {{false, true, "[internal] OS/2.UnicodeRanges not set"},
                        {true, false, "[internal] OS/2.CodePageRanges not set"},
                        {true, true, "[internal] OS/2.CharIndexRange not set"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    otctest::Host host;
    OTC_CONTEXT* context = host.Open({".notdef"});
    if (c.unicode) os2SetUnicodeRanges(context, unicode);
    if (c.code_pages) os2SetCodePageRanges(context, code_pages);
    EXPECT_TRUE(FillAndWrite(host).empty());
    EXPECT_TRUE(host.HasMessage(c.text));
  }
}

TEST(Os2Write, WholeTableInFieldOrder) {
  otctest::Host host;
  // 0x00E9 lies in Latin-1 Supplement but is no row's test character, so Unicode bits 0 and 1 are
  // set while the code-page words stay zero.
  OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}, {"eacute", 0x00E9}});
  context->avg_char_width = 512;
  context->subscript_x_size = 650;
  context->subscript_y_size = 600;
  context->subscript_x_offset = -10;
  context->subscript_y_offset = 75;
  context->superscript_x_size = 651;
  context->superscript_y_size = 601;
  context->superscript_x_offset = 11;
  context->superscript_y_offset = 350;
  context->strikeout_size = 50;
  context->strikeout_position = 260;
  context->typo_ascender = 750;
  context->typo_descender = -250;
  context->typo_line_gap = 200;
  context->win_ascent = 900;
  context->win_descent = 300;
  context->x_height = 480;
  context->cap_height = 700;
  context->default_char = 0;
  context->break_char = 32;
  context->style = kOtcItalic;
  context->vendor = "SRVX";
  os2SetFamilyClass(context, 0x0805);
  os2SetFsType(context, 8);
  const uint8_t panose[10] = {2, 11, 5, 3, 0, 0, 0, 0, 0, 255};
  // A PANOSE given by the caller is written as it is, and nothing is derived from the style class
  // or weight. Its ten bytes appear below as five words: 2 and 11 as 0x020B, 0 and 255 as 0x00FF.
  os2SetPanose(context, panose);
  // Weight 700 meets an italic style here. The selection expected below is 0x0001 without the bold
  // bit 0x20, because bold is read from the style and not from the weight.
  os2SetWeightClass(context, 700);
  os2SetWidthClass(context, 3);
  os2SetMaxContext(context, 2);
  otcComputeRanges(context);

  // Each field is a whole number of 16-bit words, so the table can be listed as 48 of them, 96
  // bytes. Near but different values, such as 650 and 651 for the two x sizes, make swapped fields
  // show.
  const std::vector<uint16_t> expected = {
      0x0002,                  // version
      512,                     // xAvgCharWidth
      700,                     // usWeightClass
      3,                       // usWidthClass
      0x0008,                  // fsType
      650,    600,             // ySubscriptXSize, YSize
      0xFFF6, 75,              // ySubscriptXOffset (-10), YOffset
      651,    601,             // ySuperscriptXSize, YSize
      11,     350,             // ySuperscriptXOffset, YOffset
      50,     260,             // yStrikeoutSize, Position
      0x0805,                  // sFamilyClass
      0x020B, 0x0503, 0x0000,  // panose
      0x0000, 0x00FF,          //
      0x0000, 0x0003,          // ulUnicodeRange1: Basic Latin, Latin-1 Supplement
      0x0000, 0x0000,          // ulUnicodeRange2
      0x0000, 0x0000,          // ulUnicodeRange3
      0x0000, 0x0000,          // ulUnicodeRange4
      0x5352, 0x5658,          // achVendID "SRVX"
      0x0001,                  // fsSelection: italic
      0x0041, 0x00E9,          // usFirstCharIndex, usLastCharIndex
      750,    0xFF06, 200,     // sTypoAscender, Descender (-250), LineGap
      900,    300,             // usWinAscent, usWinDescent
      0x0000, 0x0000,          // ulCodePageRange1: no row covered
      0x0000, 0x0000,          // ulCodePageRange2
      480,    700,             // sxHeight, sCapHeight
      0,      32,              // usDefaultChar, usBreakChar
      2,                       // usMaxContext
  };
  std::vector<uint8_t> bytes;
  for (uint16_t word : expected) {
    bytes.push_back(uint8_t(word >> 8));
    bytes.push_back(uint8_t(word));
  }
  ASSERT_EQ(bytes.size(), 96u);
  EXPECT_EQ(FillAndWrite(host), bytes);
}

TEST(Os2Fill, DefaultsForUnsetValues) {
  otctest::Host host;
  OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}});
  context->style_class = 0;
  otcComputeRanges(context);
  const std::vector<uint8_t> b = FillAndWrite(host);
  ASSERT_EQ(b.size(), 96u);
  EXPECT_EQ(U16(b, kWeightClass), 400);
  EXPECT_EQ(U16(b, kWidthClass), 5);
  // The default is 4 and not 0, although 0 is a value a caller may set, so the module has to tell
  // a set 0 from an unset field.
  EXPECT_EQ(U16(b, kFsType), 4);
  EXPECT_EQ(std::string(b.begin() + kVendor, b.begin() + kVendor + 4), "UKWN");
  EXPECT_EQ(U16(b, kFsSelection), 0x40);
  EXPECT_EQ(U16(b, kMaxContext), 0);
  // PANOSE of an unknown style class: only the weight byte.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + kPanose, b.begin() + kPanose + 10),
            (std::vector<uint8_t>{0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Os2Fill, ShortVendorIsPaddedWithBlanks) {
  otctest::Host host;
  OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}});
  // The field is four bytes wide and has no terminator, so a zero byte after AB would fail the
  // comparison.
  context->vendor = "AB";
  otcComputeRanges(context);
  const std::vector<uint8_t> b = FillAndWrite(host);
  ASSERT_EQ(b.size(), 96u);
  EXPECT_EQ(std::string(b.begin() + kVendor, b.begin() + kVendor + 4), "AB  ");
}

TEST(Os2Fill, SelectionFromStyleAndWeight) {
  struct Case {
    const char* meaning;
    uint16_t style;
    int weight;  // -1: unset
    uint16_t selection;
  };
  // Italic is bit 0x01, bold 0x20 and regular 0x40. The regular bit needs both a plain style and
  // weight 400: weight 500 alone gives 0, and italic at 400 gives just 0x01. An unset weight
  // counts as 400.
  const Case cases[] = {{"bold italic", kOtcBold | kOtcItalic, -1, 0x21},
                        {"bold", kOtcBold, -1, 0x20},
                        {"italic", kOtcItalic, -1, 0x01},
                        {"regular", 0, -1, 0x40},
                        {"neither style, weight 500", 0, 500, 0},
                        {"italic of weight 400 is not regular", kOtcItalic, 400, 0x01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}});
    context->style = c.style;
    if (c.weight >= 0) os2SetWeightClass(context, uint16_t(c.weight));
    otcComputeRanges(context);
    const std::vector<uint8_t> b = FillAndWrite(host);
    ASSERT_EQ(b.size(), 96u);
    EXPECT_EQ(U16(b, kFsSelection), c.selection);
  }
}

TEST(Os2Fill, PanoseDerivedFromStyleClassWeightAndWidth) {
  struct Case {
    const char* meaning;
    uint8_t style_class;
    const char* font_name;
    uint16_t style;
    uint16_t weight, width;
    uint8_t family, serif, weight_byte, proportion;
  };
  // Classes 1 and 2 give family 2 with serif byte 2 or 11; classes 3 to 5 give families 1, 3 and 4
  // with serif byte 0, and the font name Symbol turns class 5 into family 5. The weight byte is
  // the weight class / 100 + 1, so 700 gives 8. Width 5 gives proportion 0, and fixed pitch gives
  // 9 even where width 3 would give 6.
  const Case cases[] = {
      {"serif", 1, "Serifa", 0, 400, 5, 2, 2, 5, 0},
      {"sans serif, bold", 2, "Sans", 0, 700, 5, 2, 11, 8, 0},
      {"class 3", 3, "Script", 0, 400, 5, 1, 0, 5, 0},
      {"decorative", 4, "Deco", 0, 900, 5, 3, 0, 10, 0},
      {"pictorial", 5, "Pictures", 0, 400, 5, 4, 0, 5, 0},
      {"the font named Symbol", 5, "Symbol", 0, 400, 5, 5, 0, 5, 0},
      {"fixed pitch wins over width", 1, "Mono", kOtcFixedPitch, 400, 3, 2, 2, 5, 9},
      {"width 1", 1, "W", 0, 100, 1, 2, 2, 2, 8},
      {"width 2", 1, "W", 0, 100, 2, 2, 2, 2, 8},
      {"width 3", 1, "W", 0, 300, 3, 2, 2, 4, 6},
      {"width 4", 1, "W", 0, 300, 4, 2, 2, 4, 6},
      {"width 6", 1, "W", 0, 300, 6, 2, 2, 4, 5},
      {"width 7", 1, "W", 0, 300, 7, 2, 2, 4, 5},
      {"width 8", 1, "W", 0, 300, 8, 2, 2, 4, 7},
      {"width 9", 1, "W", 0, 300, 9, 2, 2, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}});
    otcSetFontName(context, c.font_name);
    context->style_class = c.style_class;
    context->style = c.style;
    os2SetWeightClass(context, c.weight);
    os2SetWidthClass(context, c.width);
    otcComputeRanges(context);
    const std::vector<uint8_t> b = FillAndWrite(host);
    ASSERT_EQ(b.size(), 96u);
    EXPECT_EQ(
        std::vector<uint8_t>(b.begin() + kPanose, b.begin() + kPanose + 10),
        (std::vector<uint8_t>{c.family, c.serif, c.weight_byte, c.proportion, 0, 0, 0, 0, 0, 0}));
  }
}

TEST(Os2Fill, ClassesFromTheWeightText) {
  struct Case {
    const char* text;
    uint16_t weight, width;
  };
  // Case, blanks and tabs are ignored, and weight and width are looked for separately. A longer
  // word has to win over the one inside it: Extra Light gives 200 where Light gives 300. Semi
  // alone is no weight, so Semi Condensed stays at 400, but ultra is one, which makes
  // UltraCondensed weight 800 as well as width 1.
  const Case cases[] = {
      {"Semi Bold", 600, 5},
      {"Extra Bold Condensed", 800, 3},
      {"BOLD", 700, 5},
      {"Regular", 400, 5},
      {"Demi", 600, 5},
      {"UltraCondensed", 800, 1},  // "ultra" is a weight word too
      {"Semi Condensed", 400, 4},
      {"Light Extended", 300, 7},
      {"Black Narrow", 900, 4},
      {"Extra Light Semi Expanded", 200, 6},
      {"Heavy\tExtra Expanded", 900, 8},
      {"Thin Bold", 100, 5},  // table order, not text order
      {"", 400, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint16_t weight = 400, width = 5;
    otc::os2ClassesFromWeightText(c.text, int32_t(std::strlen(c.text)), &weight, &width);
    EXPECT_EQ(weight, c.weight);
    EXPECT_EQ(width, c.width);
  }
  // The text is searched only in its first 127 characters after the blanks
  // are left out.
  std::string cut(127, 'x');
  uint16_t weight = 400;
  // Here bold starts at index 127, just past the last character searched. The null width pointer
  // asks for the weight alone.
  otc::os2ClassesFromWeightText((cut + "bold").c_str(), int32_t(cut.size() + 4), &weight, nullptr);
  EXPECT_EQ(weight, 400);
  // The 200 blanks are dropped before the limit applies, which leaves 120 + 4 = 124 characters, so
  // bold is found.
  std::string blanks = std::string(200, ' ') + std::string(120, 'x') + "bold";
  otc::os2ClassesFromWeightText(blanks.c_str(), int32_t(blanks.size()), &weight, nullptr);
  EXPECT_EQ(weight, 700);
}

TEST(Os2Fill, WeightStringOnlyForUnsetClasses) {
  constexpr uint16_t kSidBold = 384;
  constexpr uint16_t kSidSemibold = 390;
  struct Case {
    const char* meaning;
    uint16_t sid;
    int weight, width;  // -1: unset
    uint16_t weight_class, width_class;
  };
  // The Weight string fills only classes that were not set. With Bold and a set 300 the weight
  // stays 300, and the width, for which Bold has no word, is the default 5.
  const Case cases[] = {
      {"standard string Bold", kSidBold, -1, -1, 700, 5},
      {"standard string Semibold", kSidSemibold, -1, -1, 600, 5},
      {"no Weight string", 0xFFFF, -1, -1, 400, 5},
      {"a set weight stays", kSidBold, 300, -1, 300, 5},
      {"both set", kSidBold, 250, 2, 250, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}});
    int32_t length = 0;
    if (c.sid == kSidBold) ASSERT_EQ(std::string(otcCffString(context, c.sid, &length)), "Bold");
    context->weight_sid = c.sid;
    if (c.weight >= 0) os2SetWeightClass(context, uint16_t(c.weight));
    if (c.width >= 0) os2SetWidthClass(context, uint16_t(c.width));
    otcComputeRanges(context);
    const std::vector<uint8_t> b = FillAndWrite(host);
    ASSERT_EQ(b.size(), 96u);
    EXPECT_EQ(U16(b, kWeightClass), c.weight_class);
    EXPECT_EQ(U16(b, kWidthClass), c.width_class);
  }
}

TEST(Os2Setters, MaxContextKeepsTheLarger) {
  otctest::Host host;
  OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}});
  os2SetMaxContext(context, 3);
  os2SetMaxContext(context, 7);
  // After 7 the smaller 2 and 0 change nothing, so callers can report their values in any order.
  os2SetMaxContext(context, 2);
  os2SetMaxContext(context, 0);
  otcComputeRanges(context);
  const std::vector<uint8_t> b = FillAndWrite(host);
  ASSERT_EQ(b.size(), 96u);
  EXPECT_EQ(U16(b, kMaxContext), 7);
}

TEST(Os2Reuse, NextFontStartsFromNothing) {
  otctest::Host host;
  OTC_CONTEXT* context = OpenEncoded(host, {{"A", 0x0041}, {"uniAC00", 0xAC00}});
  const int64_t blocks = host.live_blocks;
  os2SetMaxContext(context, 9);
  os2SetFamilyClass(context, 0x0102);
  // A set 0 differs from the default 4, so finding 4 later shows that the reuse also forgot that
  // the field had been set.
  os2SetFsType(context, 0);
  const uint8_t panose[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  os2SetPanose(context, panose);
  os2SetWeightClass(context, 900);
  // No glyph has this value. If the reuse kept it, range bit 35 would remain in the second Unicode
  // word beside the Hangul bit.
  otcCountRangeValue(context, 0x2126);
  std::string long_name;
  // Each escape is five characters and becomes two UTF-8 bytes: 5000 characters go in and 2000
  // bytes are kept, so the conversion has to cope with a long text.
  for (int i = 0; i < 1000; ++i)
    long_name += "\\00E9";
  std::string stored;
  for (int i = 0; i < 1000; ++i)
    stored += "\xC3\xA9";
  ASSERT_EQ(otcAddName(context, 3, 1, 1033, 300, long_name.c_str()), 0);
  const otctest::NameTable names = otctest::FillAndReadNames(host);
  ASSERT_TRUE(names.ok);
  EXPECT_EQ(names.Text(3, 1, 1033, 300), stored);
  // Only the OS/2 module's own memory is counted below: the name module's
  // goes with it.
  nameFree(context);
  nameNew(context);
  otcComputeRanges(context);
  ASSERT_EQ(FillAndWrite(host).size(), 96u);

  // Twice, as the layout host and then the context reuse it.
  os2Reuse(context);
  os2Reuse(context);
  EXPECT_TRUE(FillAndWrite(host).empty());
  EXPECT_TRUE(host.HasMessage("[internal] OS/2.UnicodeRanges not set"));

  // The same glyphs again: only their own values count now.
  otcComputeRanges(context);
  const std::vector<uint8_t> b = FillAndWrite(host);
  ASSERT_EQ(b.size(), 96u);
  EXPECT_EQ(U32(b, kUnicodeRange1), Bit(0));
  EXPECT_EQ(U32(b, kUnicodeRange1 + 4), Bit(56 - 32));
  EXPECT_EQ(U16(b, kMaxContext), 0);
  EXPECT_EQ(U16(b, 30), 0);  // sFamilyClass
  EXPECT_EQ(U16(b, kFsType), 4);
  EXPECT_EQ(U16(b, kWeightClass), 400);
  // Derived from the default weight 400; the PANOSE set earlier had 3 in this byte, and the
  // earlier weight 900 would give 10.
  EXPECT_EQ(b[kPanose + 2], 5);
  EXPECT_EQ(host.live_blocks, blocks);
}

TEST(Os2Module, FreeReleasesAndIsHarmlessTwice) {
  otctest::Host host;
  OTC_CONTEXT* context = host.Open({".notdef"});
  ASSERT_NE(context->os2, nullptr);
  const int64_t blocks = host.live_blocks;
  os2Free(context);
  EXPECT_EQ(context->os2, nullptr);
  // With nothing counted yet, the module is a single block.
  EXPECT_EQ(host.live_blocks, blocks - 1);
  os2Free(context);
  os2Reuse(context);
  // Nothing to count into and no rows to consult without the module.
  otcCountRangeValue(context, 0x41);
  EXPECT_FALSE(otcCodePageRowPresent(context, 0));
  os2New(context);
  EXPECT_EQ(host.live_blocks, blocks);
}

// --- Name strings ---

TEST(Os2Names, EscapesConvertedForTheNameModule) {
  struct Case {
    const char* meaning;
    uint16_t platform;
    const char* text;
    const char* stored;  // null: refused
  };
  // On platform 1 a backslash takes two hex digits and gives one byte; on 0 and 3 it takes four
  // and gives a UTF-16 unit, kept as UTF-8. A pair is joined first: 0x10000 + 0x3D * 0x400 + 0x200
  // = 0x1F600, bytes F0 9F 98 80. A half pair, too few digits or the value 0 refuses the text. So
  // 00E9 on platform 1 fails at its first two digits, and 4142 gives A followed by the text 42.
  const Case cases[] = {
      {"plain text", 3, "Serivox Sans", "Serivox Sans"},
      {"e acute as two UTF-8 bytes", 3, "Caf\\00E9", "Caf\xC3\xA9"},
      {"lower-case digits", 3, "\\00e9", "\xC3\xA9"},
      {"one byte below 0x80", 3, "\\0041B", "AB"},
      {"two bytes up to 0x7FF", 3, "\\07FF", "\xDF\xBF"},
      {"three bytes from 0x800", 3, "\\0800\\FFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
      {"exactly four digits, the fifth is text", 0, "\\00411", "A1"},
      {"surrogate pair as one four-byte sequence", 3, "\\D83D\\DE00!", "\xF0\x9F\x98\x80!"},
      {"highest pair", 3, "\\DBFF\\DFFF", "\xF4\x8F\xBF\xBF"},
      {"lowest pair", 0, "\\d800\\dc00", "\xF0\x90\x80\x80"},
      {"high surrogate alone", 3, "\\D83D", nullptr},
      {"high surrogate before text", 3, "\\D83Dx", nullptr},
      {"high surrogate before a BMP escape", 3, "\\D83D\\0041", nullptr},
      {"two high surrogates", 3, "\\D83D\\D83D", nullptr},
      {"low surrogate alone", 3, "\\DE00", nullptr},
      {"low before high", 3, "\\DE00\\D83D", nullptr},
      {"fewer than four digits", 3, "\\00E", nullptr},
      {"fewer than four digits before text", 3, "\\0Eg", nullptr},
      {"backslash at the end", 3, "text\\", nullptr},
      {"escape of value 0", 3, "a\\0000", nullptr},
      {"backslash and a letter", 3, "\\n", nullptr},
      {"Macintosh byte", 1, "Caf\\8E", "Caf\x8E"},
      {"Macintosh upper-case byte and text", 1, "\\aB1",
       "\xAB"
       "1"},
      {"four digits on platform 1 begin with byte 0", 1, "\\00E9", nullptr},
      {"two-digit byte then digits", 1, "\\4142", "A42"},
      {"Macintosh escape of value 0", 1, "\\00", nullptr},
      {"Macintosh one digit", 1, "\\8", nullptr},
      {"Macintosh backslash at the end", 1, "x\\", nullptr},
      {"two-digit escapes are short on platform 3", 3, "\\41", nullptr},
      {"empty text", 3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = host.Open({".notdef"});
    const uint16_t encoding = c.platform == 1 ? 0 : 1;
    const uint16_t language = c.platform == 1 ? 0 : 1033;
    const int result = otcAddName(context, c.platform, encoding, language, 256, c.text);
    // Filled after a refusal too, since a refused name must leave the module able to make a table.
    const otctest::NameTable names = otctest::FillAndReadNames(host);
    ASSERT_TRUE(names.ok);
    if (c.stored == nullptr) {
      EXPECT_EQ(result, 1);
      // Refused means no record at all, not one that holds the part before the bad escape.
      EXPECT_EQ(names.CountOf(256), 0u);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(names.CountOf(256), 1u);
      // Windows text has been through UTF-16 by now and is read back as UTF-8, so a character lost
      // on the way would show here.
      EXPECT_EQ(names.Text(c.platform, encoding, language, 256), c.stored);
    }
  }
}

}  // namespace
