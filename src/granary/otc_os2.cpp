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

constexpr uint32_t Tag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
         uint32_t(uint8_t(d));
}

// One Unicode block and its ulUnicodeRange bit.
struct UNICODE_RANGE_ROW {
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
constexpr int kUnicodeRangeCount = int(sizeof kUnicodeRanges / sizeof kUnicodeRanges[0]);
static_assert(kUnicodeRangeCount == 63);

// Rows of the blocks the CJK code pages depend on.
constexpr int kRowHiragana = 45;
constexpr int kRowKatakana = 46;
constexpr int kRowBopomofo = 47;
constexpr int kRowCjkIdeographs = 51;
constexpr int kRowHangulSyllables = 52;

constexpr bool RangesAscend() {
  for (int i = 1; i < kUnicodeRangeCount; ++i)
    if (kUnicodeRanges[i].first <= kUnicodeRanges[i - 1].last) return false;
  return true;
}
static_assert(RangesAscend());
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
constexpr int kSimplifiedChineseThreshold = 13;

// Which of the module's values were given (by the host, the feature file or
// the range computation) rather than left for fill to derive.
enum Os2Mark {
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
  uint32_t unicode_ranges[4];
  char vendor[4];
  uint16_t fs_selection;
  uint16_t first_char_index, last_char_index;
  int16_t typo_ascender, typo_descender, typo_line_gap;
  uint16_t win_ascent, win_descent;
  uint32_t code_page_ranges[2];
  int16_t x_height, cap_height;
  uint16_t default_char, break_char;
  uint16_t max_context;

  uint8_t set[kOs2MarkCount];

  // Per font: the font's values in each Unicode range, and per code-page
  // row -1 (not yet computed), 0 or 1.
  int32_t range_counts[kUnicodeRangeCount];
  int8_t code_page_present[kOtcCodePageRowCount];

  OTC_CONTEXT* context;
};

OS2_MODULE* Module(OTC_CONTEXT* context) {
  return static_cast<OS2_MODULE*>(context->os2);
}

void Clear(OS2_MODULE* module, OTC_CONTEXT* context) {
  std::memset(module, 0, sizeof *module);
  for (int8_t& present : module->code_page_present)
    present = -1;
  module->context = context;
}

int FindRange(uint16_t value) {
  int low = 0;
  int high = kUnicodeRangeCount - 1;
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

const OTC_CODEPAGE_ROW kOtcCodePageRows[kOtcCodePageRowCount] = {
    {0, 0x00EA, "ecircumflex", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), 0, 0},
    {1, 0x0148, "ncaron", 0x010C, "Ccaron", Tag('l', 'a', 't', 'n'), 29, 0},
    {2, 0x0451, "afii10071", 0x042F, "afii10049", Tag('c', 'y', 'r', 'l'), 7, 0},
    {3, 0x03CB, "upsilondieresis", 0x03A9, "Omega", Tag('g', 'r', 'e', 'k'), 0, 15},
    {4, 0x0130, "Idotaccent", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), 0, 18},
    {5, 0x05D0, "afii57664", 0xFFFF, nullptr, Tag('h', 'e', 'b', 'r'), 5, 0},
    {6, 0x0622, "afii57410", 0xFFFF, nullptr, Tag('a', 'r', 'a', 'b'), 4, 0},
    {7, 0x0173, "uogonek", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), -1, -1},
    {8, 0x20AB, "dong", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), -1, -1},
    {16, 0x0E01, nullptr, 0xFFFF, nullptr, Tag('t', 'h', 'a', 'i'), 21, 0},
    {30, 0x2592, "shade", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), -1, -1},
    {-1, 0x0111, "dcroat", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), 0, 19},
    {-1, 0x00F0, "eth", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), 0, 16},
    {-1, 0x0103, "abreve", 0xFFFF, nullptr, Tag('l', 'a', 't', 'n'), 0, 38},
    {-1, 0x06F4, nullptr, 0xFFFF, nullptr, Tag('a', 'r', 'a', 'b'), 4, 32},
    {-1, 0x0915, nullptr, 0xFFFF, nullptr, Tag('d', 'e', 'v', 'a'), 9, 0},
    {-1, 0x0A95, nullptr, 0xFFFF, nullptr, Tag('g', 'u', 'j', 'r'), 11, 0},
    {-1, 0x0A15, nullptr, 0xFFFF, nullptr, Tag('p', 'u', 'n', 'j'), 10, 0},
};

void os2New(OTC_CONTEXT* context) {
  if (context->os2 != nullptr) return;
  auto* module = static_cast<OS2_MODULE*>(otcAllocate(context, sizeof(OS2_MODULE)));
  Clear(module, context);
  context->os2 = module;
}

// Everything of the last font goes, not only the marks: a family class or
// PANOSE left from it must not reach the next font's table.
void os2Reuse(OTC_CONTEXT* context) {
  OS2_MODULE* module = Module(context);
  if (module != nullptr) Clear(module, context);
}

void os2Free(OTC_CONTEXT* context) {
  if (context->os2 == nullptr) return;
  otcRelease(context, context->os2);
  context->os2 = nullptr;
}

void otcComputeCodePageRows(OTC_CONTEXT* context) {
  OS2_MODULE* module = Module(context);
  if (module == nullptr || module->code_page_present[0] != -1) return;
  for (int i = 0; i < kOtcCodePageRowCount; ++i) {
    const OTC_CODEPAGE_ROW& row = kOtcCodePageRows[i];
    const bool present = HasGlyphFor(context, row.first) ||
                         (row.second != 0xFFFF && HasGlyphFor(context, row.second));
    module->code_page_present[i] = present ? 1 : 0;
  }
}

bool otcCodePageRowPresent(OTC_CONTEXT* context, int row) {
  OS2_MODULE* module = Module(context);
  if (module == nullptr || row < 0 || row >= kOtcCodePageRowCount) return false;
  otcComputeCodePageRows(context);
  return module->code_page_present[row] == 1;
}

void otcCountRangeValue(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Module(context);
  if (module == nullptr) return;
  const int row = FindRange(value);
  if (row >= 0) ++module->range_counts[row];
}

// --- Setters ---

void os2SetUnicodeRanges(OTC_CONTEXT* context, const uint32_t ranges[4]) {
  OS2_MODULE* module = Module(context);
  std::memcpy(module->unicode_ranges, ranges, sizeof module->unicode_ranges);
  module->set[kSetUnicodeRanges] = 1;
}

void os2SetCodePageRanges(OTC_CONTEXT* context, const uint32_t ranges[2]) {
  OS2_MODULE* module = Module(context);
  std::memcpy(module->code_page_ranges, ranges, sizeof module->code_page_ranges);
  module->set[kSetCodePageRanges] = 1;
}

void os2SetCharIndexRange(OTC_CONTEXT* context, uint16_t first, uint16_t last) {
  OS2_MODULE* module = Module(context);
  module->first_char_index = first;
  module->last_char_index = last;
  module->set[kSetCharIndexRange] = 1;
}

void os2SetMaxContext(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Module(context);
  if (!module->set[kSetMaxContext] || value > module->max_context) module->max_context = value;
  module->set[kSetMaxContext] = 1;
}

void os2SetFamilyClass(OTC_CONTEXT* context, int16_t value) {
  Module(context)->family_class = value;
}

void os2SetFsType(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Module(context);
  module->fs_type = value;
  module->set[kSetFsType] = 1;
}

void os2SetPanose(OTC_CONTEXT* context, const uint8_t panose[10]) {
  OS2_MODULE* module = Module(context);
  std::memcpy(module->panose, panose, sizeof module->panose);
  module->set[kSetPanose] = 1;
}

void os2SetWeightClass(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Module(context);
  module->weight_class = value;
  module->set[kSetWeightClass] = 1;
}

void os2SetWidthClass(OTC_CONTEXT* context, uint16_t value) {
  OS2_MODULE* module = Module(context);
  module->width_class = value;
  module->set[kSetWidthClass] = 1;
}

// --- Ranges ---

void otcComputeRanges(OTC_CONTEXT* context) {
  OS2_MODULE* module = Module(context);
  int32_t count = 0;
  const uint16_t* encoded = otcEncodedGlyphs(context, &count);
  const OTC_GLYPH* glyphs = otcArrayItems<OTC_GLYPH>(&context->glyphs);

  uint16_t first = 0xFFFF;
  uint16_t last = 0xFFFF;
  if (count > 0) {
    uint16_t further_smallest = 0xFFFF;
    uint16_t further_largest = 0;
    otcFurtherUnicodeRange(context, &further_smallest, &further_largest);
    first = glyphs[encoded[0]].unicode;
    last = glyphs[encoded[count - 1]].unicode;
    if (further_smallest < first) first = further_smallest;
    if (further_largest > last) last = further_largest;
  }

  // The primary values ascend, and so do the rows: one walk over both. The
  // further values were counted as they were recorded.
  int row = 0;
  for (int32_t i = 0; i < count && row < kUnicodeRangeCount; ++i) {
    const uint16_t value = glyphs[encoded[i]].unicode;
    while (row < kUnicodeRangeCount && value > kUnicodeRanges[row].last)
      ++row;
    if (row < kUnicodeRangeCount && value >= kUnicodeRanges[row].first) ++module->range_counts[row];
  }
  uint32_t unicode_ranges[4] = {};
  bool present[kUnicodeRangeCount] = {};
  for (int i = 0; i < kUnicodeRangeCount; ++i) {
    if (module->range_counts[i] <= 0) continue;
    present[i] = true;
    const int bit = kUnicodeRanges[i].bit;
    unicode_ranges[bit / 32] |= uint32_t(1) << (bit % 32);
  }

  otcComputeCodePageRows(context);
  uint32_t code_pages[2] = {};
  for (int i = 0; i < kOtcCodePageRowCount; ++i) {
    const int32_t bit = kOtcCodePageRows[i].bit;
    if (bit >= 0 && module->code_page_present[i] == 1) code_pages[0] |= uint32_t(1) << bit;
  }
  if (context->windows_charset == 2) code_pages[0] |= uint32_t(1) << 31;

  if (present[kRowCjkIdeographs] && present[kRowBopomofo]) {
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
      if (context->mac_script == -1) context->mac_script = simplified ? 25 : 2;
    }
  }
  if (present[kRowHangulSyllables]) {
    code_pages[0] |= uint32_t(1) << 19 | uint32_t(1) << 21;
    if (context->mac_script == -1) context->mac_script = 3;
  }
  if (present[kRowHiragana] || present[kRowKatakana]) {
    code_pages[0] |= uint32_t(1) << 17;
    if (context->mac_script == -1) context->mac_script = 1;
  }

  os2SetCharIndexRange(context, first, last);
  os2SetUnicodeRanges(context, unicode_ranges);
  os2SetCodePageRanges(context, code_pages);
}

int os2Fill(OTC_CONTEXT*) {
  return 0;
}
void os2Write(OTC_CONTEXT*) {}
int otcAddName(OTC_CONTEXT*, uint16_t, uint16_t, uint16_t, uint16_t, const char*) {
  return 0;
}
