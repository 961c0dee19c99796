// The OS/2 table (version 2), the Unicode-range and code-page tables that the
// OS/2 ranges, the Macintosh cmap and the 'kern' registration consult, and
// the conversion of name strings for the name table.
//
// The rows of both tables are constant; what depends on the font (how many of
// its values fall in each Unicode range, whether it covers each code page) is
// kept in the OS/2 module record, so that two contexts never share state and
// reusing a context starts the next font from nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "granary/otc_array.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

namespace {

// Packs four characters big-endian, the first in the top byte, so 'l','a','t','n' gives
// 0x6C61746E. The casts through uint8_t stop a negative char from spreading sign bits over its
// neighbours.
constexpr uint32_t ScriptTag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
         uint32_t(uint8_t(d));
}

// One Unicode block and its ulUnicodeRange bit.
struct UNICODE_RANGE_ROW {
  // Both ends are inclusive. The bit counts across all four ulUnicodeRange words, so it can exceed
  // 31 and is split into a word and a shift when it is set.
  uint16_t first;
  uint16_t last;
  uint8_t bit;
  const char* name;
};

// In ascending order of their ranges (the binary search relies on it).
constexpr UNICODE_RANGE_ROW kUnicodeRanges[] = {
    {0x0020, 0x007E, 0, "Basic Latin"},
    {0x0080, 0x00FF, 1, "Latin-1 Supplement"},
    {0x0100, 0x017F, 2, "Latin Extended-A"},
    {0x0180, 0x024F, 3, "Latin Extended-B"},
    {0x0250, 0x02AF, 4, "IPA Extensions"},
    {0x02B0, 0x02FF, 5, "Spacing Modifier Letters"},
    {0x0300, 0x036F, 6, "Combining Diacritical Marks"},
    {0x0370, 0x03FF, 7, "Greek"},
    {0x0400, 0x04FF, 9, "Cyrillic"},
    {0x0530, 0x058F, 10, "Armenian"},
    {0x0590, 0x05FF, 11, "Hebrew"},
    {0x0600, 0x06FF, 13, "Arabic"},
    {0x0900, 0x097F, 15, "Devanagari"},
    {0x0980, 0x09FF, 16, "Bengali"},
    {0x0A00, 0x0A7F, 17, "Gurmukhi"},
    {0x0A80, 0x0AFF, 18, "Gujarati"},
    {0x0B00, 0x0B7F, 19, "Oriya"},
    {0x0B80, 0x0BFF, 20, "Tamil"},
    {0x0C00, 0x0C7F, 21, "Telugu"},
    {0x0C80, 0x0CFF, 22, "Kannada"},
    {0x0D00, 0x0D7F, 23, "Malayalam"},
    {0x0E00, 0x0E7F, 24, "Thai"},
    {0x0E80, 0x0EFF, 25, "Lao"},
    {0x10A0, 0x10FF, 26, "Georgian"},
    {0x1100, 0x11FF, 28, "Hangul Jamo"},
    {0x1E00, 0x1EFF, 29, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, 30, "Greek Extended"},
    {0x2000, 0x206F, 31, "General Punctuation"},
    {0x2070, 0x209F, 32, "Superscripts and Subscripts"},
    {0x20A0, 0x20CF, 33, "Currency Symbols"},
    {0x20D0, 0x20FF, 34, "Combining Marks for Symbols"},
    {0x2100, 0x214F, 35, "Letterlike Symbols"},
    {0x2150, 0x218F, 36, "Number Forms"},
    {0x2190, 0x21FF, 37, "Arrows"},
    {0x2200, 0x22FF, 38, "Mathematical Operators"},
    {0x2300, 0x23FF, 39, "Miscellaneous Technical"},
    {0x2400, 0x243F, 40, "Control Pictures"},
    {0x2440, 0x245F, 41, "Optical Character Recognition"},
    {0x2460, 0x24FF, 42, "Enclosed Alphanumerics"},
    {0x2500, 0x257F, 43, "Box Drawing"},
    {0x2580, 0x259F, 44, "Block Elements"},
    {0x25A0, 0x25FF, 45, "Geometric Shapes"},
    {0x2600, 0x26FF, 46, "Miscellaneous Symbols"},
    {0x2700, 0x27BF, 47, "Dingbats"},
    {0x3000, 0x303F, 48, "CJK Symbols and Punctuation"},
    {0x3040, 0x309F, 49, "Hiragana"},
    {0x30A0, 0x30FF, 50, "Katakana"},
    {0x3100, 0x312F, 51, "Bopomofo"},
    {0x3130, 0x318F, 52, "Hangul Compatibility Jamo"},
    {0x3200, 0x32FF, 54, "Enclosed CJK Letters and Months"},
    {0x3300, 0x33FF, 55, "CJK Compatibility"},
    {0x4E00, 0x9FFF, 59, "CJK Unified Ideographs"},
    {0xAC00, 0xD7A3, 56, "Hangul Syllables"},
    {0xE000, 0xF8FF, 60, "Private Use"},
    {0xF900, 0xFAFF, 61, "CJK Compatibility Ideographs"},
    {0xFB00, 0xFB4F, 62, "Alphabetic Presentation Forms"},
    {0xFB50, 0xFDFF, 63, "Arabic Presentation Forms-A"},
    {0xFE20, 0xFE2F, 64, "Combining Half Marks"},
    {0xFE30, 0xFE4F, 65, "CJK Compatibility Forms"},
    {0xFE50, 0xFE6F, 66, "Small Form Variants"},
    {0xFE70, 0xFEFF, 67, "Arabic Presentation Forms-B"},
    {0xFF00, 0xFFEF, 68, "Halfwidth and Fullwidth Forms"},
    {0xFFF0, 0xFFFF, 69, "Specials"},
};
constexpr int kRangeTableRows = int(sizeof kUnicodeRanges / sizeof kUnicodeRanges[0]);
// The row count sizes range_counts, and the row constants below are positions in this table.
// Inserting or removing a block shifts them, so this count and the bit checks below have to be
// brought up to date together.
static_assert(kRangeTableRows == 63);

// Rows of the blocks the CJK code pages depend on.
constexpr int kRowHiragana = 45;
constexpr int kRowKatakana = 46;
constexpr int kRowBopomofo = 47;
constexpr int kRowCjkIdeographs = 51;
constexpr int kRowHangulSyllables = 52;

// Requires each row to start strictly after the previous one ends, which rules out overlaps as
// well as disorder. Gaps between blocks are allowed. FindRange and the single walk in
// otcComputeRanges both give wrong rows without this.
constexpr bool RangesAscend() {
  for (int i = 1; i < kRangeTableRows; ++i)
    if (kUnicodeRanges[i].first <= kUnicodeRanges[i - 1].last) return false;
  return true;
}
static_assert(RangesAscend());
// Ties the row constants to the blocks they mean through the bits, so a row inserted above them
// stops the build instead of silently moving the CJK decisions to a neighbouring block.
static_assert(kUnicodeRanges[kRowHiragana].bit == 49 && kUnicodeRanges[kRowKatakana].bit == 50 &&
              kUnicodeRanges[kRowBopomofo].bit == 51 &&
              kUnicodeRanges[kRowCjkIdeographs].bit == 59 &&
              kUnicodeRanges[kRowHangulSyllables].bit == 56);

// Accented Latin letters of pinyin: a Chinese font made for the mainland
// usually has most of them, one made for Taiwan or Hong Kong few.
constexpr uint16_t kChineseTestCharacters[] = {
    0x00E0, 0x00E1, 0x00E8, 0x00E9, 0x00EA, 0x00EC, 0x00ED, 0x00F2, 0x00F3,
    0x00F9, 0x00FA, 0x00FC, 0x0101, 0x0113, 0x011B, 0x012B, 0x014D, 0x016B,
    0x01CE, 0x01D0, 0x01D2, 0x01D4, 0x01D6, 0x01D8, 0x01DA, 0x01DC,
};
static_assert(sizeof kChineseTestCharacters / sizeof kChineseTestCharacters[0] == 26);
// Half of the 26 test letters. A font with 13 of them counts as simplified Chinese, one with 12 as
// traditional.
constexpr int kSimplifiedChineseThreshold = 13;

// Which of the module's values were given (by the host, the feature file or
// the range computation) rather than left for fill to derive.
enum Os2Mark {
  // The marks index OS2_MODULE::set, and kOs2MarkCount sizes that array, so a new mark belongs
  // before it.
  kSetUnicodeRanges,
  kSetCodePageRanges,
  kSetCharIndexRange,
  kSetMaxContext,
  kSetPanose,
  kSetFsType,
  kSetWeightClass,
  kSetWidthClass,
  kOs2MarkCount
};

// One record per context, reached through context->os2. Setters and otcComputeRanges put values
// in, os2Fill derives the rest from the context, and os2Write emits the fields. It has to stay
// plain data, because Clear resets it with memset.
struct OS2_MODULE {
  // The version-2 fields in table order.
  uint16_t version;
  int16_t avg_char_width;
  uint16_t weight_class;
  uint16_t width_class;
  uint16_t fs_type;
  int16_t subscript_x_size, subscript_y_size, subscript_x_offset, subscript_y_offset;
  int16_t superscript_x_size, superscript_y_size, superscript_x_offset, superscript_y_offset;
  int16_t strikeout_size, strikeout_position;
  int16_t family_class;
  uint8_t panose[10];
  // Bit n of the range table lives in word n / 32 at position n % 32, so bit 59 is bit 27 of the
  // second word.
  uint32_t unicode_ranges[4];
  // Exactly four characters with no terminator, so it must not be passed to string functions.
  char vendor[4];
  uint16_t fs_selection;
  uint16_t first_char_index, last_char_index;
  int16_t typo_ascender, typo_descender, typo_line_gap;
  uint16_t win_ascent, win_descent;
  uint32_t code_page_ranges[2];
  int16_t x_height, cap_height;
  uint16_t default_char, break_char;
  // Stays 0 when nobody calls os2SetMaxContext; os2Fill does not ask for it.
  uint16_t max_context;

  // Indexed by Os2Mark, nonzero when the value was given. os2Fill derives values without setting
  // their marks, so a second fill derives them afresh, while given values survive it.
  uint8_t set[kOs2MarkCount];

  // Per font: the font's values in each Unicode range, and per code-page
  // row -1 (not yet computed), 0 or 1.
  int32_t range_counts[kRangeTableRows];
  int8_t code_page_present[kOtcCodePageRowCount];

  // The converted text of the name string being added. Kept here rather
  // than in the context's scratch buffer, which the name module may use
  // while it reads the text.
  OTC_ARRAY name_text;  // char

  OTC_CONTEXT* context;
};

OS2_MODULE* Os2Of(OTC_CONTEXT* context) {
  return static_cast<OS2_MODULE*>(context->os2);
}

// Brings a new or used record to the state of a font not yet begun. The memset also wipes the
// name_text header, so a caller holding a live buffer must free it first, as os2Reuse does, or the
// buffer is lost.
void Clear(OS2_MODULE* module, OTC_CONTEXT* context) {
  std::memset(static_cast<void*>(module), 0, sizeof *module);
  // Zero would read as "computed and absent", so the rows need -1 explicitly to make
  // otcComputeCodePageRows do its work.
  for (int8_t& present : module->code_page_present)
    present = -1;
  otcArrayInit(&module->name_text, 256, 256);
  module->context = context;
}

// Binary search for the row whose block holds the value, or -1 for a value in a gap. For 0xAC00
// the middles are 31, 47, 55, 51, 53 and 52, and row 52 is returned. For 0x0700, between Arabic
// and Devanagari, the bounds cross and the result is -1.
int FindRange(uint16_t value) {
  int low = 0;
  int high = kRangeTableRows - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (value < kUnicodeRanges[middle].first) {
      high = middle - 1;
    } else if (value > kUnicodeRanges[middle].last) {
      low = middle + 1;
    } else {
      return middle;
    }
  }
  return -1;
}

bool HasGlyphFor(OTC_CONTEXT* context, uint16_t value) {
  return otcGlyphByUnicode(context, value) != nullptr;
}

}  // namespace

// A row counts as present when the font has a glyph for its first character or, unless that is
// 0xFFFF, for its second. The leading number is the row's bit in the first code-page word, and -1
// marks a row that sets none there but can still be asked about through otcCodePageRowPresent. Row
// positions are what callers pass in, so the order matters.
const OTC_CODEPAGE_ROW kOtcCodePageRows[kOtcCodePageRowCount] = {
    {0, 0x00EA, "ecircumflex", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), 0, 0},
    {1, 0x0148, "ncaron", 0x010C, "Ccaron", ScriptTag('l', 'a', 't', 'n'), 29, 0},
    {2, 0x0451, "afii10071", 0x042F, "afii10049", ScriptTag('c', 'y', 'r', 'l'), 7, 0},
    {3, 0x03CB, "upsilondieresis", 0x03A9, "Omega", ScriptTag('g', 'r', 'e', 'k'), 0, 15},
    {4, 0x0130, "Idotaccent", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), 0, 18},
    {5, 0x05D0, "afii57664", 0xFFFF, nullptr, ScriptTag('h', 'e', 'b', 'r'), 5, 0},
    {6, 0x0622, "afii57410", 0xFFFF, nullptr, ScriptTag('a', 'r', 'a', 'b'), 4, 0},
    {7, 0x0173, "uogonek", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), -1, -1},
    {8, 0x20AB, "dong", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), -1, -1},
    {16, 0x0E01, nullptr, 0xFFFF, nullptr, ScriptTag('t', 'h', 'a', 'i'), 21, 0},
    {30, 0x2592, "shade", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), -1, -1},
    {-1, 0x0111, "dcroat", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), 0, 19},
    {-1, 0x00F0, "eth", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), 0, 16},
    {-1, 0x0103, "abreve", 0xFFFF, nullptr, ScriptTag('l', 'a', 't', 'n'), 0, 38},
    {-1, 0x06F4, nullptr, 0xFFFF, nullptr, ScriptTag('a', 'r', 'a', 'b'), 4, 32},
    {-1, 0x0915, nullptr, 0xFFFF, nullptr, ScriptTag('d', 'e', 'v', 'a'), 9, 0},
    {-1, 0x0A95, nullptr, 0xFFFF, nullptr, ScriptTag('g', 'u', 'j', 'r'), 11, 0},
    {-1, 0x0A15, nullptr, 0xFFFF, nullptr, ScriptTag('p', 'u', 'n', 'j'), 10, 0},
};

void os2New(OTC_CONTEXT* context) {
  // A second call keeps the existing record and the values already set in it.
  if (context->os2 != nullptr) return;
  auto* module = static_cast<OS2_MODULE*>(otcAllocate(context, sizeof(OS2_MODULE)));
  Clear(module, context);
  context->os2 = module;
}

// Everything of the last font goes, not only the marks: a family class or
// PANOSE left from it must not reach the next font's table.
void os2Reuse(OTC_CONTEXT* context) {
  OS2_MODULE* module = Os2Of(context);
  if (module == nullptr) return;
  // Must come before Clear, which overwrites the array header holding the only pointer to this
  // buffer.
  otcArrayFree(&module->name_text);
  Clear(module, context);
}

void os2Free(OTC_CONTEXT* context) {
  if (context->os2 == nullptr) return;
  // The text buffer is a separate allocation, and its header lies inside the record, so it goes
  // first, while the record can still be read.
  otcArrayFree(&Os2Of(context)->name_text);
  otcRelease(context, context->os2);
  // Lets a later os2Free return at once and a later os2New start over.
  context->os2 = nullptr;
}

// Fills the presence of all rows in one pass and keeps it until the record is cleared. Glyphs
// added after the first call are not noticed, so the first query has to wait until the font's
// characters are known.
void otcComputeCodePageRows(OTC_CONTEXT* context) {
  OS2_MODULE* module = Os2Of(context);
  // All rows are computed together, so the first one no longer being -1 means the whole array is
  // done.
  if (module == nullptr || module->code_page_present[0] != -1) return;
  for (int i = 0; i < kOtcCodePageRowCount; ++i) {
    const OTC_CODEPAGE_ROW& row = kOtcCodePageRows[i];
    const bool present = HasGlyphFor(context, row.first) ||
                         (row.second != 0xFFFF && HasGlyphFor(context, row.second));
    module->code_page_present[i] = present ? 1 : 0;
  }
}

// Out-of-range rows and a context without the module answer false. The first valid query triggers
// the computation.
bool otcCodePageRowPresent(OTC_CONTEXT* context, int row) {
  OS2_MODULE* module = Os2Of(context);
  if (module == nullptr || row < 0 || row >= kOtcCodePageRowCount) return false;
  otcComputeCodePageRows(context);
  return module->code_page_present[row] == 1;
}

// Counts a value that is not a glyph's primary one. The primary values are added by
// otcComputeRanges, so passing them here as well would count them twice. Values outside the listed
// blocks are ignored.
void otcCountRangeValue(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Os2Of(context);
  if (module == nullptr) return;
  const int row = FindRange(value);
  if (row >= 0) ++module->range_counts[row];
}

// --- Setters ---

void os2SetUnicodeRanges(OTC_CONTEXT* context, const uint32_t ranges[4]) {
  // The setters, unlike the counting function above, use the record without a null test, so os2New
  // must have run before them.
  OS2_MODULE* module = Os2Of(context);
  // The size comes from the module's field, because an array parameter is really a pointer and its
  // sizeof would be the pointer's.
  std::memcpy(module->unicode_ranges, ranges, sizeof module->unicode_ranges);
  module->set[kSetUnicodeRanges] = 1;
}

void os2SetCodePageRanges(OTC_CONTEXT* context, const uint32_t ranges[2]) {
  OS2_MODULE* module = Os2Of(context);
  std::memcpy(module->code_page_ranges, ranges, sizeof module->code_page_ranges);
  module->set[kSetCodePageRanges] = 1;
}

void os2SetCharIndexRange(OTC_CONTEXT* context, uint16_t first, uint16_t last) {
  OS2_MODULE* module = Os2Of(context);
  module->first_char_index = first;
  module->last_char_index = last;
  module->set[kSetCharIndexRange] = 1;
}

// Keeps the largest value offered, since several callers may each report their own context length:
// 2, then 3, then 1 leaves 3.
void os2SetMaxContext(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Os2Of(context);
  if (!module->set[kSetMaxContext] || value > module->max_context) module->max_context = value;
  module->set[kSetMaxContext] = 1;
}

void os2SetFamilyClass(OTC_CONTEXT* context, int16_t value) {
  // Leaves no mark: nothing derives a family class, so an unset one simply stays at the 0 from
  // Clear.
  Os2Of(context)->family_class = value;
}

void os2SetFsType(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Os2Of(context);
  module->fs_type = value;
  module->set[kSetFsType] = 1;
}

void os2SetPanose(OTC_CONTEXT* context, const uint8_t panose[10]) {
  OS2_MODULE* module = Os2Of(context);
  std::memcpy(module->panose, panose, sizeof module->panose);
  module->set[kSetPanose] = 1;
}

void os2SetWeightClass(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Os2Of(context);
  module->weight_class = value;
  module->set[kSetWeightClass] = 1;
}

void os2SetWidthClass(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Os2Of(context);
  module->width_class = value;
  module->set[kSetWidthClass] = 1;
}

// --- Ranges ---

void otcComputeRanges(OTC_CONTEXT* context) {
  OS2_MODULE* module = Os2Of(context);
  int32_t count = 0;
  const uint16_t* encoded = otcEncodedGlyphs(context, &count);
  const OTC_GLYPH* glyphs = otcArrayItems<OTC_GLYPH>(&context->glyphs);

  // A font with no encoded glyphs keeps 0xFFFF for both ends, and the further values are then not
  // consulted.
  uint16_t first = 0xFFFF;
  uint16_t last = 0xFFFF;
  if (count > 0) {
    // Starting values that change nothing in the comparisons below if no further value replaces
    // them.
    uint16_t further_smallest = 0xFFFF;
    uint16_t further_largest = 0;
    otcFurtherUnicodeRange(context, &further_smallest, &further_largest);
    // The encoded glyphs are in ascending order of their primary values, so the two ends of the
    // list give the extremes without a scan.
    first = glyphs[encoded[0]].unicode;
    last = glyphs[encoded[count - 1]].unicode;
    if (further_smallest < first) first = further_smallest;
    if (further_largest > last) last = further_largest;
  }

  // The primary values ascend, and so do the rows: one walk over both. The
  // further values were counted as they were recorded.
  int row = 0;
  // The row never moves back. For 0x007F it leaves Basic Latin for row 1, but the value lies below
  // 0x0080 and is not counted; 0x00E9 next is counted in row 1 without searching again. Values
  // past the last row would end the loop.
  for (int32_t i = 0; i < count && row < kRangeTableRows; ++i) {
    const uint16_t value = glyphs[encoded[i]].unicode;
    while (row < kRangeTableRows && value > kUnicodeRanges[row].last)
      ++row;
    if (row < kRangeTableRows && value >= kUnicodeRanges[row].first) ++module->range_counts[row];
  }
  uint32_t unicode_ranges[4] = {};
  bool present[kRangeTableRows] = {};
  for (int i = 0; i < kRangeTableRows; ++i) {
    // One value is enough to claim a block; no minimum coverage is asked for.
    if (module->range_counts[i] <= 0) continue;
    present[i] = true;
    const int bit = kUnicodeRanges[i].bit;
    // Bit 64, for instance, becomes bit 0 of the third word. The shifted one is unsigned so that
    // bit 31 is well defined.
    unicode_ranges[bit / 32] |= uint32_t(1) << (bit % 32);
  }

  // The loop below reads code_page_present directly, and a -1 left there would pass for absent.
  otcComputeCodePageRows(context);
  uint32_t code_pages[2] = {};
  for (int i = 0; i < kOtcCodePageRowCount; ++i) {
    const int32_t bit = kOtcCodePageRows[i].bit;
    if (bit >= 0 && module->code_page_present[i] == 1) code_pages[0] |= uint32_t(1) << bit;
  }
  if (context->windows_charset == 2) code_pages[0] |= uint32_t(1) << 31;

  // Ideographs alone do not make a font Chinese, since Japanese and Korean fonts have them too;
  // Bopomofo has to be there as well.
  if (present[kRowCjkIdeographs] && present[kRowBopomofo]) {
    // A script already chosen decides between simplified (bit 18) and traditional (bit 20). The
    // letters are counted just when it is neither 25 nor 2.
    if (context->mac_script == 25) {
      code_pages[0] |= uint32_t(1) << 18;
    } else if (context->mac_script == 2) {
      code_pages[0] |= uint32_t(1) << 20;
    } else {
      int found = 0;
      for (uint16_t value : kChineseTestCharacters)
        if (HasGlyphFor(context, value)) ++found;
      const bool simplified = found >= kSimplifiedChineseThreshold;
      code_pages[0] |= uint32_t(1) << (simplified ? 18 : 20);
      // Only an undecided script is filled in. The Chinese, Hangul and kana tests run in that
      // order and the first to match wins, so a font that passes the Chinese test and also has
      // kana gets the Japanese code-page bit but keeps its Chinese script.
      if (context->mac_script == -1) context->mac_script = simplified ? 25 : 2;
    }
  }
  if (present[kRowHangulSyllables]) {
    // Hangul claims two code pages, and this is independent of the Chinese and Japanese bits,
    // which may be set for the same font.
    code_pages[0] |= uint32_t(1) << 19 | uint32_t(1) << 21;
    if (context->mac_script == -1) context->mac_script = 3;
  }
  // Either kana block is enough. This comes last, so it sets the script just for fonts that
  // neither earlier test claimed.
  if (present[kRowHiragana] || present[kRowKatakana]) {
    code_pages[0] |= uint32_t(1) << 17;
    if (context->mac_script == -1) context->mac_script = 1;
  }

  // Written unconditionally, so a character range set earlier is replaced, unlike the two sets of
  // ranges below.
  os2SetCharIndexRange(context, first, last);
  // Ranges the host gave (the font's own) stand; the rows counted above
  // still serve the kern feature's scripts.
  if (!module->set[kSetUnicodeRanges]) os2SetUnicodeRanges(context, unicode_ranges);
  // The setter marks the values as given, so calling this function again for the same font would
  // not replace them; os2Reuse clears the marks.
  if (!module->set[kSetCodePageRanges]) os2SetCodePageRanges(context, code_pages);
}

// --- Weight and width classes from the font's Weight text ---

namespace {

// A lower-case word without blanks, as the squeezed text has neither capitals nor spaces, and the
// class it stands for.
struct CLASS_WORD {
  const char* word;
  uint16_t value;
};

// Searched in this order, the first word found anywhere in the text winning:
// the compound words come before their parts ("extrabold" before "bold",
// "semicondensed" before "condensed").
constexpr CLASS_WORD kWeightWords[] = {
    {"thin", 100},      {"extralight", 200}, {"ultralight", 200}, {"light", 300},
    {"medium", 500},    {"semibold", 600},   {"demibold", 600},   {"demi", 600},
    {"extrabold", 800}, {"ultrabold", 800},  {"ultra", 800},      {"super", 800},
    {"bold", 700},      {"black", 900},      {"poster", 900},     {"heavy", 900},
    {"nord", 900},
};
// The compressed and condensed compounds precede their bare words for the same reason as above:
// "Semi Condensed" must give 4 before "condensed" could give 3.
constexpr CLASS_WORD kWidthWords[] = {
    {"ultracondensed", 1}, {"extracompressed", 1}, {"ultracompressed", 1}, {"extracondensed", 2},
    {"compressed", 2},     {"semicondensed", 4},   {"compact", 4},         {"narrow", 4},
    {"condensed", 3},      {"semiexpanded", 6},    {"semiextended", 6},    {"extraexpanded", 8},
    {"extraextended", 8},  {"ultraexpanded", 9},   {"ultraextended", 9},   {"expanded", 7},
    {"extended", 7},
};

// The table's order decides, not the position in the text: "blackbold" gives 700, because "bold"
// is listed before "black". The value is left untouched when nothing matches, which is how the
// callers' defaults survive.
template <size_t N>
bool FindClassWord(const char* text, const CLASS_WORD (&words)[N], uint16_t* value) {
  for (const CLASS_WORD& word : words) {
    if (std::strstr(text, word.word) != nullptr) {
      *value = word.value;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace otc {

// Searches a Weight text (`length` bytes, not terminated) for the words of
// the weight and width tables, blanks left out and letters in lower case;
// a null class pointer skips its table, and a class whose words are all
// absent keeps its value.
void os2ClassesFromWeightText(const char* text, int32_t length, uint16_t* weight_class,
                              uint16_t* width_class) {
  // Holds 127 letters and a terminator. Text beyond that is cut off, and words there are not
  // found.
  char squeezed[128];
  size_t used = 0;
  for (int32_t i = 0; text != nullptr && i < length && used < sizeof squeezed - 1; ++i) {
    const char c = text[i];
    // Dropping blanks lets one entry match both spellings: "Semi Bold" and "SemiBold" both become
    // "semibold" and give 600. Hyphens stay, so "Semi-Bold" matches "bold" and gives 700.
    if (c == ' ' || c == '\t') continue;
    squeezed[used++] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  squeezed[used] = '\0';
  // The two searches are independent, so "Light Condensed" gives weight 300 and width 3 from the
  // same text.
  if (weight_class != nullptr) FindClassWord(squeezed, kWeightWords, weight_class);
  if (width_class != nullptr) FindClassWord(squeezed, kWidthWords, width_class);
}

}  // namespace otc

// --- Filling and writing ---

namespace {

// Both tests come before strcmp because an emptied array may still hold a buffer with old text.
// The name is compared exactly, case included.
bool FontNamed(OTC_CONTEXT* context, const char* name) {
  const char* font_name = static_cast<const char*>(context->font_name.data);
  return font_name != nullptr && context->font_name.count > 0 && std::strcmp(font_name, name) == 0;
}

// Builds a PANOSE from the style class, weight, pitch and width. Digits it has no source for stay
// 0. It reads the final weight and width classes, so os2Fill calls it after settling those.
void DerivePanose(OTC_CONTEXT* context, OS2_MODULE* module) {
  uint8_t* panose = module->panose;
  std::memset(panose, 0, sizeof module->panose);
  switch (context->style_class) {
    case 1:
      panose[0] = 2;
      panose[1] = 2;
      break;
    case 2:
      panose[0] = 2;
      panose[1] = 11;
      break;
    case 3:
      panose[0] = 1;
      break;
    case 4:
      panose[0] = 3;
      break;
    case 5:
      panose[0] = FontNamed(context, "Symbol") ? 5 : 4;
      break;
    default:
      break;
  }
  // Weight 400 gives 5 and 700 gives 8; the division drops the remainder, so 250 gives 3.
  panose[2] = uint8_t(module->weight_class / 100 + 1);
  // Fixed pitch takes precedence over the width class, since both compete for the same digit.
  if (context->style & kOtcFixedPitch) {
    panose[3] = 9;
  } else {
    switch (module->width_class) {
      case 1:
      case 2:
        panose[3] = 8;
        break;
      case 3:
      case 4:
        panose[3] = 6;
        break;
      case 6:
      case 7:
        panose[3] = 5;
        break;
      case 8:
      case 9:
        panose[3] = 7;
        break;
      // The normal width 5 has no case and leaves the digit at 0.
      default:
        break;
    }
  }
}

}  // namespace

// Completes the record for os2Write from the given values and the context. It returns 1 in all
// cases, which SfntFill takes to mean that the table is present.
int os2Fill(OTC_CONTEXT* context) {
  OS2_MODULE* module = Os2Of(context);
  // These three have no default that could be derived here; they come from otcComputeRanges or the
  // setters.
  if (!module->set[kSetUnicodeRanges])
    otcFatal(context, "[internal] OS/2.%s not set", "UnicodeRanges");
  if (!module->set[kSetCodePageRanges])
    otcFatal(context, "[internal] OS/2.%s not set", "CodePageRanges");
  if (!module->set[kSetCharIndexRange])
    otcFatal(context, "[internal] OS/2.%s not set", "CharIndexRange");

  module->version = 2;
  module->avg_char_width = context->avg_char_width;

  const bool weight_set = module->set[kSetWeightClass];
  const bool width_set = module->set[kSetWidthClass];
  // Defaults go in first, because the search below changes a class just when it finds a word.
  if (!weight_set) module->weight_class = 400;
  if (!width_set) module->width_class = 5;
  if (!weight_set || !width_set) {
    int32_t length = 0;
    // The string comes with a length and need not be terminated, which the search allows for. It
    // is looked up only if at least one class was not given.
    const char* weight = otcCffString(context, context->weight_sid, &length);
    otc::os2ClassesFromWeightText(weight, length, weight_set ? nullptr : &module->weight_class,
                                  width_set ? nullptr : &module->width_class);
  }

  // The embedding value used when neither the host nor the feature file gave one.
  if (!module->set[kSetFsType]) module->fs_type = 4;

  module->subscript_x_size = context->subscript_x_size;
  module->subscript_y_size = context->subscript_y_size;
  module->subscript_x_offset = context->subscript_x_offset;
  module->subscript_y_offset = context->subscript_y_offset;
  module->superscript_x_size = context->superscript_x_size;
  module->superscript_y_size = context->superscript_y_size;
  module->superscript_x_offset = context->superscript_x_offset;
  module->superscript_y_offset = context->superscript_y_offset;
  module->strikeout_size = context->strikeout_size;
  module->strikeout_position = context->strikeout_position;

  if (!module->set[kSetPanose]) DerivePanose(context, module);

  // A vendor identifier shorter than four characters is padded with blanks,
  // as the field's readers expect, rather than read past its end.
  const char* vendor = context->vendor != nullptr ? context->vendor : "UKWN";
  size_t vendor_length = 0;
  // Testing the length first keeps the loop within four characters, so a longer identifier is cut
  // to its first four, and "AB" is stored as "AB" and two blanks.
  while (vendor_length < sizeof module->vendor && vendor[vendor_length] != '\0')
    ++vendor_length;
  std::memset(module->vendor, ' ', sizeof module->vendor);
  std::memcpy(module->vendor, vendor, vendor_length);

  uint16_t selection = 0;
  if (context->style & kOtcBold) selection |= 0x20;
  if (context->style & kOtcItalic) selection |= 0x01;
  // The regular bit excludes bold and italic, and it also needs weight 400: an upright font of
  // weight 500 gets 0, a bold italic one 0x21.
  if (selection == 0 && module->weight_class == 400) selection = 0x40;
  module->fs_selection = selection;

  module->typo_ascender = context->typo_ascender;
  module->typo_descender = context->typo_descender;
  module->typo_line_gap = context->typo_line_gap;
  module->win_ascent = uint16_t(context->win_ascent);
  module->win_descent = uint16_t(context->win_descent);
  module->x_height = context->x_height;
  module->cap_height = context->cap_height;
  module->default_char = context->default_char;
  module->break_char = context->break_char;
  return 1;
}

// Writes the fields in the fixed order of the version 2 table, 96 bytes in all. The struct is not
// copied out whole, since its byte order and padding belong to the compiler. Adding, dropping or
// moving a line shifts each field after it.
void os2Write(OTC_CONTEXT* context) {
  const OS2_MODULE* module = Os2Of(context);
  // The mask turns a negative field into its 16-bit two's complement form: -120 is written as
  // 0xFF88.
  auto write16 = [context](int32_t value) { otcWrite16(context, uint32_t(value) & 0xFFFF); };
  // Sends bytes in pairs, the first as the high byte, so "UKWN" goes out as 0x554B and 0x574E and
  // keeps its order. The count must be even, as 10 and 4 are; the last byte of an odd count would
  // not be written.
  auto write_bytes = [context](const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i + 1 < count; i += 2)
      otcWrite16(context, uint32_t(bytes[i]) << 8 | bytes[i + 1]);
  };
  write16(module->version);
  write16(module->avg_char_width);
  write16(module->weight_class);
  write16(module->width_class);
  write16(module->fs_type);
  write16(module->subscript_x_size);
  write16(module->subscript_y_size);
  write16(module->subscript_x_offset);
  write16(module->subscript_y_offset);
  write16(module->superscript_x_size);
  write16(module->superscript_y_size);
  write16(module->superscript_x_offset);
  write16(module->superscript_y_offset);
  write16(module->strikeout_size);
  write16(module->strikeout_position);
  write16(module->family_class);
  write_bytes(module->panose, sizeof module->panose);
  for (uint32_t word : module->unicode_ranges)
    otcWrite32(context, word);
  write_bytes(reinterpret_cast<const uint8_t*>(module->vendor), sizeof module->vendor);
  write16(module->fs_selection);
  write16(module->first_char_index);
  write16(module->last_char_index);
  write16(module->typo_ascender);
  write16(module->typo_descender);
  write16(module->typo_line_gap);
  write16(module->win_ascent);
  write16(module->win_descent);
  for (uint32_t word : module->code_page_ranges)
    otcWrite32(context, word);
  write16(module->x_height);
  write16(module->cap_height);
  write16(module->default_char);
  write16(module->break_char);
  write16(module->max_context);
}

// --- Name strings ---

namespace {

// Accepts both cases and gives -1 for anything else, the terminator included, which is what keeps
// EscapeValue from reading past the end of the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of exactly `digits` hexadecimal digits after a backslash at
// `text`, or -1.
int32_t EscapeValue(const char* text, int digits) {
  if (text[0] != '\\') return -1;
  int32_t value = 0;
  for (int i = 1; i <= digits; ++i) {
    const int digit = HexDigit(text[i]);  // stops at the terminator
    if (digit < 0) return -1;
    // With at most four digits the value stays within 0xFFFF, so it cannot be mistaken for the -1
    // of a failure.
    value = value << 4 | digit;
  }
  return value;
}

// Appends one code point in the shortest UTF-8 form, one to four bytes. It does not check for
// surrogates or values above 0x10FFFF; ConvertNameText rejects or combines surrogates beforehand.
void AppendUtf8(OTC_ARRAY* out, uint32_t value) {
  uint8_t bytes[4];
  size_t count = 0;
  if (value < 0x80) {
    bytes[count++] = uint8_t(value);
  } else if (value < 0x800) {
    bytes[count++] = uint8_t(0xC0 | value >> 6);
    bytes[count++] = uint8_t(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    bytes[count++] = uint8_t(0xE0 | value >> 12);
    bytes[count++] = uint8_t(0x80 | (value >> 6 & 0x3F));
    bytes[count++] = uint8_t(0x80 | (value & 0x3F));
  } else {
    bytes[count++] = uint8_t(0xF0 | value >> 18);
    bytes[count++] = uint8_t(0x80 | (value >> 12 & 0x3F));
    bytes[count++] = uint8_t(0x80 | (value >> 6 & 0x3F));
    bytes[count++] = uint8_t(0x80 | (value & 0x3F));
  }
  otcArrayAppendBytes(out, bytes, count);
}

// Converts `text` into `out` (terminated); false when it is malformed.
bool ConvertNameText(OTC_ARRAY* out, bool unicode_platform, const char* text) {
  // Drops the previous string but keeps its storage for this one.
  out->count = 0;
  // No escape gives more bytes than it is written with, so one growth holds
  // the whole text; growing by the buffer's step would copy a long name over
  // and over.
  otcArrayGrow(out, 1, int64_t(std::strlen(text)));
  const char* at = text;
  while (*at != '\0') {
    // Other bytes are copied as they stand on both kinds of platform. A backslash begins an escape
    // in every case, so a literal one has to be written as \5C or \005C.
    if (*at != '\\') {
      otcArrayAppendBytes(out, at, 1);
      ++at;
      continue;
    }
    if (!unicode_platform) {
      const int32_t value = EscapeValue(at, 2);
      // Covers both a malformed escape (-1) and an escaped zero, which would end the converted
      // string early, as its reader gets no length.
      if (value <= 0) return false;
      const uint8_t byte = uint8_t(value);
      otcArrayAppendBytes(out, &byte, 1);
      // Skips the backslash and two digits. EscapeValue has checked that they are there, so this
      // cannot step over the terminator.
      at += 3;
      continue;
    }
    const int32_t value = EscapeValue(at, 4);
    if (value <= 0) return false;
    at += 5;
    // A character beyond the BMP is written as its two surrogate escapes;
    // the name module wants it as one four-byte UTF-8 sequence. A surrogate
    // on its own is no character at all.
    if (value >= 0xDC00 && value <= 0xDFFF) return false;
    if (value >= 0xD800 && value <= 0xDBFF) {
      // If the text ends or goes on with something other than an escape, this gives -1, which the
      // range test rejects along with any value that is not a low surrogate.
      const int32_t low = EscapeValue(at, 4);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      at += 5;
      // The escapes \D83D\DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, which is appended as F0 9F
      // 98 80.
      AppendUtf8(out, 0x10000 + (uint32_t(value - 0xD800) << 10) + uint32_t(low - 0xDC00));
      continue;
    }
    AppendUtf8(out, uint32_t(value));
  }
  const char terminator = '\0';
  otcArrayAppendBytes(out, &terminator, 1);
  return true;
}

}  // namespace

// Returns 0 when the name was handed on and 1 when the module or text is null or the text is
// malformed, in which case nothing is added. Platforms 0 and 3 take four-digit escapes and yield
// UTF-8; the others take two-digit escapes, one byte each.
int otcAddName(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
               uint16_t name_id, const char* text) {
  OS2_MODULE* module = Os2Of(context);
  if (module == nullptr || text == nullptr) return 1;
  OTC_ARRAY* converted = &module->name_text;
  if (!ConvertNameText(converted, platform == 0 || platform == 3, text)) return 1;
  // The pointer leads into the module's own buffer, which the next call overwrites or may move,
  // and which os2Reuse and os2Free release.
  nameAdd(context, platform, encoding, language, name_id,
          static_cast<const char*>(converted->data));
  return 0;
}
