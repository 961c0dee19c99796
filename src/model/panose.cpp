// Guesses for what a font file may leave out: the ten PANOSE digits, from the
// weight name, style bits, widths and blended master values, and the year and
// company of the copyright notice. Both are heuristics with fixed word lists,
// tables and thresholds.
#include "model/panose.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/model_helpers.h"
#include "model/textfiles.h"

namespace {

// PANOSE digits, in the order of the published classification; named apart
// from FONT's own flags, which would hide them inside its members.
enum PanoseDigit {
  kDigitFamilyKind,
  kDigitSerifStyle,
  kDigitWeight,
  kDigitProportion,
  kDigitContrast,
  kDigitStrokeVariation,
  kDigitArmStyle,
  kDigitLetterform,
  kDigitMidline,
  kDigitXHeight,
};

constexpr uint8_t kLatinText = 2;
constexpr uint8_t kMonospaced = 9;
constexpr uint8_t kNormalLetterform = 2;
constexpr uint8_t kObliqueLetterform = 9;

// The PANOSE weight digit of each weight code; "all" has none.
constexpr uint8_t kWeightDigits[kWeightNameCount] = {2, 3, 4, 4, 5,  5,  5,  5,  5,  6,  7,  7,
                                                     8, 8, 9, 9, 10, 10, 11, 11, 11, 11, 11, 0};

// Searched in this order; the first one found ends the company name.
constexpr const char* kCompanySuffixes[] = {"intl.", "corp.", "plc.", "ltd.", "inc.", "int."};

// Weight codes that fit the style bit: without bold only book to medium, with
// it only demi and heavier; anything else takes the plain or bold code.
int PanoseWeightCode(const char* weightName, uint16_t fontStyle) {
  const int c = FindWeightCode(weightName);
  if (!(fontStyle & FONTINFO::kBold)) return c >= 4 && c <= 9 ? c : kNormalWeightCode;
  return c > 9 && c != kAllWeightsCode ? c : kBoldWeightCode;
}

// The glyph's advance blended at the font's current weights, scaled to a
// 1000-unit em; false when the font has no glyph of that name.
bool BlendedAdvancePerMille(FONT& font, const char* name, int32_t* advance) {
  int32_t index = -1;
  if (!font.FindGlyphByName(name, &index, 0)) return false;
  const GLYPH* g = font.GetGlyph(index);
  if (!g) return false;
  // Weights past the glyph's masters would blend widths it does not have.
  WEIGHTVECTOR limited = font.info.weight_vector;
  limited.count = std::min(limited.count, g->Masters());
  const int16_t width = int16_t(limited.BlendShortX(&g->Metrics()[0].width, sizeof(GLYPH::METRIC)));
  *advance = int32_t(width) * 1000 / font.info.upm;
  return true;
}

// Digit 3 from the widths of "M" and "N"; 0 (any) without them, or when the
// font gives no em to scale them by.
uint8_t ProportionDigit(FONT& font) {
  int32_t m = 0;
  int32_t n = 0;
  if (font.info.upm == 0) return 0;
  if (!BlendedAdvancePerMille(font, "M", &m) || !BlendedAdvancePerMille(font, "N", &n)) return 0;
  if (m < 50) return 7;
  if (m <= 450) return 8;
  if (m <= 800) return 6;
  if (m <= 1000) return std::abs(m - n) / double(m) < 0.1 ? 4 : 3;
  if (m <= 1200) return 5;
  return 7;
}

// Digit 4 from the ratio of the first horizontal to the first vertical stem.
uint8_t ContrastDigit(double r) {
  constexpr double kLimits[] = {0.2, 0.4, 0.5, 0.7, 0.8, 0.9, 1.0};
  uint8_t digit = 9;
  for (double limit : kLimits) {
    if (r < limit) return digit;
    --digit;
  }
  return digit;
}

uint8_t XHeightDigit(double r) {
  if (r <= 0.5) return 2;
  if (r < 0.7) return 3;
  return 4;
}

// The decimal number at text, which begins with a digit. Leading zeros are
// stepped over so that the C-notation reader never takes the number as octal
// or hexadecimal; values too large for 64 bits saturate.
uint64_t ReadDecimal(const char* text) {
  while (text[0] == '0' && IsDigit(text[1]))
    ++text;
  if (text[0] == '0') return 0;
  int64_t value = 0;
  ParseCInteger(text, &value);
  return uint64_t(value);
}

// Reads every number of t, each followed by any digits and commas, and blanks
// them out so that they do not end up in the company name; the last number
// read is the year, 0 when there is none.
uint16_t TakeYear(std::string* t) {
  uint16_t year = 0;
  size_t p = 0;
  while ((p = t->find_first_of("0123456789", p)) != std::string::npos) {
    year = uint16_t(ReadDecimal(t->c_str() + p));
    for (; p < t->size() && (IsDigit((*t)[p]) || (*t)[p] == ','); ++p)
      (*t)[p] = ' ';
  }
  return year;
}

// Keeps what follows the first occurrence of mark, up to a second one; false
// when t lacks the mark.
bool KeepAfterMark(std::string* t, const char* mark) {
  const size_t p = t->find(mark);
  if (p == std::string::npos) return false;
  t->erase(0, p + std::strlen(mark));
  const size_t q = t->find(mark);
  if (q != std::string::npos) t->resize(q);
  return true;
}

}  // namespace

int FONT::IsFixedPitch() const {
  int32_t w = 0;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.data()[i];
    if (!g) continue;
    if (w == 0)
      w = g->Width(0);
    else if (g->Width(0) != w)
      return 0;
  }
  return 1;
}

void FONT::GuessPanose() {
  uint8_t* digits = info.panose;
  std::fill(digits, digits + 10, uint8_t(0));
  digits[kDigitFamilyKind] = kLatinText;
  digits[kDigitWeight] = kWeightDigits[PanoseWeightCode(info.weight.Get(), info.font_style)];

  if (IsFixedPitch()) {
    digits[kDigitProportion] = kMonospaced;
    info.is_fixed_pitch = 1;
  } else {
    digits[kDigitProportion] = ProportionDigit(*this);
  }

  MASTERINFO blended;
  masters.Blend(&blended, info.weight_vector);
  // A vertical stem of 0 gives no ratio to classify; the digit stays "any".
  if (info.stem_snap_h_num > 0 && info.stem_snap_v_num > 0 && blended.stem_snap_v[0] != 0)
    digits[kDigitContrast] = ContrastDigit(double(blended.stem_snap_h[0]) / blended.stem_snap_v[0]);

  digits[kDigitLetterform] =
      (info.font_style & FONTINFO::kItalic) ? kObliqueLetterform : kNormalLetterform;

  if (blended.x_height != 0 && blended.cap_height != 0)
    digits[kDigitXHeight] = XHeightDigit(double(blended.x_height) / blended.cap_height);
}

void ParseCopyrightNotice(FONTINFO* info) {
  if (!info || info->copyright.IsNull()) return;
  std::string t = info->copyright.Get();

  const size_t reserved = AsciiLower(t).find("all rights reserved");
  if (reserved != std::string::npos) t.resize(reserved);

  info->year = TakeYear(&t);

  // Only the lower-case sign counts: "(C)" is left for the skip below.
  if (!KeepAfterMark(&t, "(c)")) KeepAfterMark(&t, "\xA9");
  const size_t word = t.find("Copyright");
  if (word != std::string::npos) t.erase(0, word + std::strlen("Copyright"));

  // Everything below 'A' as a signed byte goes, bytes from 0x80 up included.
  size_t start = 0;
  while (start < t.size() && static_cast<signed char>(t[start]) < 'A')
    ++start;
  t.erase(0, start);

  std::string source;
  for (char c : t)
    if (c != ' ' || source.empty() || source.back() != ' ') source += c;
  while (!source.empty() && (source.back() == ' ' || source.back() == '.'))
    source.pop_back();

  const std::string lower = AsciiLower(source);
  for (const char* suffix : kCompanySuffixes) {
    const size_t p = lower.find(suffix);
    if (p != std::string::npos) {
      source.resize(p + std::strlen(suffix) - 1);
      break;
    }
  }
  SetString(&info->source, source.c_str());
}
