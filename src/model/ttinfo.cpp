#include "model/ttinfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <vector>

#include "model/points.h"

namespace {

constexpr uint16_t kBackslash = 92;

// The fresh font's size is the one the defaults are fractions of.
constexpr int32_t kDefaultUnitsPerEm = 2048;

constexpr uint8_t kDefaultSizes[] = {9,  10, 11, 12, 13, 15, 16, 17, 19, 21, 24, 27,
                                     29, 32, 33, 37, 42, 46, 50, 54, 58, 67, 75};

// A fraction of the em in font units, truncated toward zero.
int32_t EmFraction(double f) {
  return int32_t(f * kDefaultUnitsPerEm);
}

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char HexDigit(unsigned v) {
  return "0123456789ABCDEF"[v & 15];
}

// Decodes the escaped form of a name text. `Unit` gives a character's code
// unit; `Byte` the 8 bits an escape digit is read from. An escape takes its d
// characters whole; a character among them that is not a hexadecimal digit
// counts as the digit 0, so "\1G23" gives 0x1023 and the text after the
// escape is never shifted.
template <typename Char, typename Unit, typename Byte>
std::vector<uint16_t> DecodeEscapes(const Char* s, int digits, Unit unit, Byte byte) {
  std::vector<uint16_t> out;
  if (!s) return out;
  for (size_t i = 0; s[i] != 0 && out.size() < size_t(FONTNAMERECORD::kMaxLength);) {
    uint16_t u = unit(s[i]);
    if (u != kBackslash) {
      out.push_back(u);
      ++i;
      continue;
    }
    if (unit(s[i + 1]) == kBackslash) {
      out.push_back(kBackslash);
      i += 2;
      continue;
    }
    int available = 0;
    while (available < digits && s[i + 1 + size_t(available)] != 0)
      ++available;
    if (available < digits) break;  // a partial escape at the end is dropped
    unsigned v = 0;
    for (int k = 0; k < digits; ++k) {
      int h = HexValue(byte(s[i + 1 + size_t(k)]));
      v = v * 16 + unsigned(h < 0 ? 0 : h);
    }
    out.push_back(uint16_t(v));
    i += 1 + size_t(digits);
  }
  return out;
}

int16_t StemThreshold(int k, int32_t w, int32_t unitsPerEm) {
  if (w == 0) return 0;
  // |numerator| < 11 * 2^31 and |denominator| >= 2: the quotient fits int64.
  double v = std::ceil(double(2 * k - 1) * double(unitsPerEm) / (2.0 * double(w)));
  return ClampToInt16(int64_t(v));
}

}  // namespace

int FONTNAMERECORD::Matches(int32_t platform, int32_t encoding, int32_t language,
                            int32_t nameId) const {
  if (nameId != name_id) return 0;
  if (platform >= 0 && platform != platform_id) return 0;
  if (encoding >= 0 && encoding != encoding_id) return 0;
  if (language >= 0 && language != language_id) return 0;
  return 1;
}

void FONTNAMERECORD::SetText(const char* s) {
  text = DecodeEscapes(
      s, platform_id == kMacintosh ? 2 : 4, [](char c) { return uint16_t(uint8_t(c)); },
      [](char c) { return uint8_t(c); });
}

void FONTNAMERECORD::SetUnicodeText(const uint16_t* s) {
  // A backslash is the whole unit 92; an escape digit is the low byte of its unit.
  text = DecodeEscapes(
      s, platform_id == kMacintosh ? 2 : 4, [](uint16_t c) { return c; },
      [](uint16_t c) { return uint8_t(c & 0xFF); });
}

int FONTNAMERECORD::AppendEscapedChar(char* out, uint16_t unit, bool append) const {
  char form[6];
  int n;
  if (unit < 128 && unit != kBackslash) {
    form[0] = char(unit);
    n = 1;
  } else if (platform_id == kMacintosh) {
    form[0] = '\\';
    form[1] = HexDigit(unit >> 4);
    form[2] = HexDigit(unit);
    n = 3;
  } else {
    form[0] = '\\';
    for (int k = 0; k < 4; ++k)
      form[1 + k] = HexDigit(unit >> (12 - 4 * k));
    n = 5;
  }
  form[n] = 0;
  if (append && out) std::memcpy(out + std::strlen(out), form, size_t(n) + 1);
  return n;
}

void FONTNAMERECORD::GetText(char* out, int32_t size) const {
  if (!out || size <= 0) return;
  out[0] = 0;
  // Each form takes at most 5 characters, so stopping once size - 5 are
  // written always leaves room for the terminator.
  int32_t written = 0;
  for (size_t i = 0; i < text.size() && written < size - 5; ++i) {
    if (text[i] == 0) break;
    written += AppendEscapedChar(out + written, text[i], true);
  }
}

int32_t FONTNAMERECORD::GetUnicodeText(uint16_t* out, int32_t size) const {
  if (!out || size <= 0) return 0;
  int32_t n = int32_t(std::min<size_t>(text.size(), size_t(size) - 1));
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return n;
}

TTINFO_STEMRECORD::TTINFO_STEMRECORD(int32_t w, int32_t unitsPerEm) {
  width = ClampToInt16(w);
  for (int k = 2; k <= 6; ++k)
    ppm[k - 2] = StemThreshold(k, width, unitsPerEm);
}

void TTINFO_STEMRECORD::SetWidthKeepPPM(int32_t w, int32_t unitsPerEm) {
  width = ClampToInt16(w);
  for (int k = 2; k <= 6; ++k)
    if (ppm[k - 2] == 0) ppm[k - 2] = StemThreshold(k, width, unitsPerEm);
}

TTINFO::TTINFO() {
  ppm_records.fill = PPMRECORD();
  Reset();
}

TTINFO::~TTINFO() {
  Clear();
}

void TTINFO::Reset() {
  hstem_data.RemoveAll();
  vstem_data.RemoveAll();
  ppm_records.RemoveAll();
  prep.clear();
  fpgm.clear();
  cvt.clear();
  gasp.clear();
  vdmx.clear();

  max_zones = 0;
  max_twilight_points = 0;
  max_storage = 0;
  max_function_defs = 0;
  max_instruction_defs = 0;
  max_stack_elements = 0;
  head_flags = 0x60000;
  head_units_per_em = kDefaultUnitsPerEm;
  head_mac_style = 0;
  hinting_compiler_params[0] = 68;
  hinting_compiler_params[1] = 48;
  hinting_compiler_params[2] = 0;
  hhea_line_gap = int16_t(EmFraction(0.009));
  hhea_ascender = int16_t(EmFraction(0.75));
  hhea_descender = int16_t(EmFraction(-0.17));
  head_lowest_rec_ppem = 9;
  head_font_direction_hint = 2;
  head_creation[0] = head_creation[1] = 0;

  os2_us_weight_class = 400;
  os2_us_width_class = 5;
  os2_fs_type = 0;
  os2_y_subscript_x_size = EmFraction(0.7);
  os2_y_subscript_y_size = EmFraction(0.65);
  os2_y_subscript_x_offset = 0;
  os2_y_subscript_y_offset = EmFraction(0.14);
  os2_y_superscript_x_size = EmFraction(0.7);
  os2_y_superscript_y_size = EmFraction(0.65);
  os2_y_superscript_x_offset = 0;
  os2_y_superscript_y_offset = EmFraction(0.477);
  os2_y_strikeout_size = EmFraction(0.05);
  os2_y_strikeout_position = EmFraction(0.25);
  os2_s_family_class = 0;
  os2_ul_code_page_range1 = 0;
  os2_ul_code_page_range2 = 0;
  std::fill(std::begin(unicode_ranges), std::end(unicode_ranges), 0u);
  std::fill(std::begin(reserved), std::end(reserved), uint8_t(0));
  os2_s_typo_ascender = EmFraction(0.75);
  os2_s_typo_descender = EmFraction(-0.17);
  os2_s_typo_line_gap = EmFraction(0.03);
  os2_fs_selection = 0;
  os2_us_win_ascent = 0;
  os2_us_win_descent = 0;

  hdmx.assign(std::begin(kDefaultSizes), std::end(kDefaultSizes));
  hdmx_sizes2 = hdmx;
}

void TTINFO::Clear() {
  for (int32_t i = 0; i < name_records.count; ++i)
    delete name_records.data()[i];
  name_records.RemoveAll();
  // Swapping with empty vectors gives the memory back, not only the contents.
  std::vector<uint8_t>().swap(prep);
  std::vector<uint8_t>().swap(fpgm);
  std::vector<uint8_t>().swap(cvt);
  std::vector<uint8_t>().swap(hdmx);
  std::vector<uint8_t>().swap(hdmx_sizes2);
  std::vector<TTINFO_GASPRECORD>().swap(gasp);
  std::vector<TTINFO_VDMXRECORD>().swap(vdmx);
}

void TTINFO::CopyFrom(const TTINFO& other) {
  if (&other == this) return;  // clearing first would lose the data to copy
  Clear();
  Reset();
  for (int32_t i = 0; i < other.name_records.count; ++i) {
    const FONTNAMERECORD* r = other.name_records.data()[i];
    auto copy = std::make_unique<FONTNAMERECORD>(r ? *r : FONTNAMERECORD());
    FONTNAMERECORD* p = copy.get();
    name_records.Append(&p, 1);
    copy.release();
  }
  // The lists are copied exactly, an empty one included, so that the copy
  // writes the same blocks as its source.
  prep = other.prep;
  fpgm = other.fpgm;
  cvt = other.cvt;
  hdmx = other.hdmx;
  hdmx_sizes2 = other.hdmx_sizes2;
  gasp = other.gasp;
  vdmx = other.vdmx;
  hstem_data.Assign(other.hstem_data);
  vstem_data.Assign(other.vstem_data);
  ppm_records.Assign(other.ppm_records);

  max_zones = other.max_zones;
  max_twilight_points = other.max_twilight_points;
  max_storage = other.max_storage;
  max_function_defs = other.max_function_defs;
  max_instruction_defs = other.max_instruction_defs;
  max_stack_elements = other.max_stack_elements;
  head_flags = other.head_flags;
  head_units_per_em = other.head_units_per_em;
  head_mac_style = other.head_mac_style;
  std::copy(std::begin(other.hinting_compiler_params), std::end(other.hinting_compiler_params),
            hinting_compiler_params);
  hhea_line_gap = other.hhea_line_gap;
  hhea_ascender = other.hhea_ascender;
  hhea_descender = other.hhea_descender;
  head_lowest_rec_ppem = other.head_lowest_rec_ppem;
  head_font_direction_hint = other.head_font_direction_hint;
  head_creation[0] = other.head_creation[0];
  head_creation[1] = other.head_creation[1];
  os2_us_weight_class = other.os2_us_weight_class;
  os2_us_width_class = other.os2_us_width_class;
  os2_fs_type = other.os2_fs_type;
  os2_y_subscript_x_size = other.os2_y_subscript_x_size;
  os2_y_subscript_y_size = other.os2_y_subscript_y_size;
  os2_y_subscript_x_offset = other.os2_y_subscript_x_offset;
  os2_y_subscript_y_offset = other.os2_y_subscript_y_offset;
  os2_y_superscript_x_size = other.os2_y_superscript_x_size;
  os2_y_superscript_y_size = other.os2_y_superscript_y_size;
  os2_y_superscript_x_offset = other.os2_y_superscript_x_offset;
  os2_y_superscript_y_offset = other.os2_y_superscript_y_offset;
  os2_y_strikeout_size = other.os2_y_strikeout_size;
  os2_y_strikeout_position = other.os2_y_strikeout_position;
  os2_s_family_class = other.os2_s_family_class;
  os2_ul_code_page_range1 = other.os2_ul_code_page_range1;
  os2_ul_code_page_range2 = other.os2_ul_code_page_range2;
  std::copy(std::begin(other.unicode_ranges), std::end(other.unicode_ranges), unicode_ranges);
  std::copy(std::begin(other.reserved), std::end(other.reserved), reserved);
  os2_s_typo_ascender = other.os2_s_typo_ascender;
  os2_s_typo_descender = other.os2_s_typo_descender;
  os2_s_typo_line_gap = other.os2_s_typo_line_gap;
  os2_fs_selection = other.os2_fs_selection;
  os2_us_win_ascent = other.os2_us_win_ascent;
  os2_us_win_descent = other.os2_us_win_descent;
}

int32_t TTINFO::SetNameRecord(int32_t platform, int32_t encoding, int32_t language, int32_t nameId,
                              const char* text) {
  auto record = std::make_unique<FONTNAMERECORD>();
  record->platform_id = uint16_t(platform);
  record->encoding_id = uint16_t(encoding);
  record->language_id = uint16_t(language);
  record->name_id = uint16_t(nameId);
  record->SetText(text);  // after the platform: it fixes the escape width
  int32_t i = FindNameRecord(platform, encoding, language, nameId);
  if (i >= 0) {
    delete name_records.data()[i];
    name_records.data()[i] = record.release();
    return i;
  }
  if (name_records.count >= kMaxNameRecords) return -1;
  FONTNAMERECORD* p = record.get();
  name_records.Append(&p, 1);
  record.release();
  return name_records.count - 1;
}

int32_t TTINFO::FindNameRecord(int32_t platform, int32_t encoding, int32_t language,
                               int32_t nameId) const {
  for (int32_t i = 0; i < name_records.count; ++i) {
    const FONTNAMERECORD* r = name_records.data()[i];
    if (r && r->Matches(platform, encoding, language, nameId)) return i;
  }
  return -1;
}

int32_t TTINFO::FindPPMRecord(int16_t firstKey, int16_t secondKey) const {
  PPMRECORD key(firstKey, secondKey, 0);
  for (int32_t i = 0; i < ppm_records.count; ++i)
    if (ppm_records.data()[i].SameKey(key)) return i;
  return -1;
}

void TTINFO::SetPPMRecord(int16_t firstKey, int16_t secondKey, int16_t value) {
  int32_t i = FindPPMRecord(firstKey, secondKey);
  if (i >= 0) {
    if (value != 0)
      ppm_records.data()[i].value = value;
    else
      ppm_records.RemoveAt(i, 1, false);
  } else if (value != 0) {
    PPMRECORD r(firstKey, secondKey, value);
    ppm_records.Append(&r, 1);
  }
}

namespace {

int32_t FindStemOfWidth(const EXARRAY<TTINFO_STEMRECORD>& stems, int32_t width) {
  for (int32_t i = 0; i < stems.Count(); ++i)
    if (stems.data()[i].width == width) return i;
  return -1;
}

}  // namespace

int32_t TTINFO::FindHStem(int32_t width) const {
  return FindStemOfWidth(hstem_data, width);
}

int32_t TTINFO::FindVStem(int32_t width) const {
  return FindStemOfWidth(vstem_data, width);
}

void TTINFO::SortStemPPMs() {
  struct Entry {
    int32_t value;
    TTINFO_STEMRECORD* stem;
  };
  std::vector<Entry> entries;
  // ppm6 is left as it is: only ppm2..ppm5 are unified.
  for (int k = 0; k < 4; ++k) {
    entries.clear();
    for (EXARRAY<TTINFO_STEMRECORD>* table : {&hstem_data, &vstem_data})
      for (TTINFO_STEMRECORD& stem : *table)
        entries.push_back({stem.ppm[k], &stem});
    if (entries.empty()) return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.value < b.value; });
    // A group takes values within a share of its first value that shrinks as
    // the pixel width grows: thresholds of larger pixel widths lie further apart.
    size_t first = 0;
    while (first < entries.size()) {
      const int32_t g = entries[first].value;
      size_t end = first + 1;
      while (end < entries.size() && entries[end].value - g <= g / (k + 2))
        ++end;
      if (end - first > 1) {
        int64_t squares = 0;
        for (size_t i = first; i < end; ++i)
          squares += int64_t(entries[i].value) * entries[i].value;
        const int64_t n = int64_t(end - first);
        const int16_t common = ClampToInt16(RoundHalfDown(std::sqrt(double(squares / n))));
        for (size_t i = first; i < end; ++i)
          entries[i].stem->ppm[k] = common;
      }
      first = end;
    }
  }
}

int64_t MacTimeOffset() {
  // 'head' dates count seconds from 1904-01-01 00:00 UTC: the offset to the
  // program's time is fixed, whatever the local zone.
  return 2082844800;
}

void MacTimeNow(uint32_t macTime[2]) {
  TimeToMacTime(macTime, int64_t(std::time(nullptr)));
}

int64_t MacTimeToTime(const uint32_t macTime[2]) {
  if (!macTime || (macTime[0] == 0 && macTime[1] == 0)) return 0;
  // The two halves are one signed 64-bit count: dates after February 2040
  // need the upper one.
  const uint64_t seconds = uint64_t(macTime[1]) << 32 | macTime[0];
  return int64_t(seconds - uint64_t(MacTimeOffset()));
}

void TimeToMacTime(uint32_t macTime[2], int64_t t) {
  if (!macTime) return;
  // Unsigned arithmetic wraps where a signed sum could overflow; the two
  // halves carry the whole count.
  const uint64_t seconds = uint64_t(t) + uint64_t(MacTimeOffset());
  macTime[0] = uint32_t(seconds);
  macTime[1] = uint32_t(seconds >> 32);
}
