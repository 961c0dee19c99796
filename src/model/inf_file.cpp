// INF files: the small font information file that Windows font installers
// take beside the AFM file. The writer writes every line from the record; the
// reader takes back only the menu name, character set, pitch, serif and style.
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/afm_stream.h"
#include "model/font_metrics.h"
#include "model/model_helpers.h"
#include "model/short_names.h"
#include "model/textfiles.h"

namespace {

constexpr int kPanoseFamily = 0;
constexpr int kPanoseSerif = 1;
constexpr int kPanoseWeight = 2;
// The longest menu name written. One shortened text serves all three menu name lines.
constexpr int kMenuNameLength = 30;
constexpr size_t kMaxParenthesised = 255;

void AppendLine(std::string* out, const std::string& line) {
  *out += line;
  *out += "\r\n";
}

void AppendParenthesised(std::string* out, const char* key, const char* value) {
  AppendLine(out, std::string(key) + " (" + OneLine(value) + ")");
}

// Two significant digits, no trailing zeros, an exponent only at the extremes.
std::string FormatAngle(double angle) {
  // Negative zero compares equal to zero too, so it gives "0" and not the "-0" that to_chars would
  // write.
  if (angle == 0) return "0";
  // As "%.2g" writes it, with a decimal point whatever the locale.
  char text[40];
  // Two significant digits turn -9.46 into "-9.5", 12.4 into "12" and 100 into "1e+02". to_chars
  // adds no terminator, so the text is bounded by end.
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, angle, std::chars_format::general, 2);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// Null when neither name is set, so the caller tests the result before it writes a line.
const char* FirstSet(const OWNED_STRING& a, const OWNED_STRING& b) {
  return !a.IsNull() ? a.Get() : b.Get();
}

// The number at the start of a word as " %d" reads it: optional sign and
// decimal digits.
bool ParseDecimal(const std::string& word, int64_t* value) {
  // Whatever follows the digits is ignored, so "238)" gives 238. A word without a digit after the
  // optional sign fails and leaves *value untouched.
  size_t p = 0;
  bool negative = false;
  if (p < word.size() && (word[p] == '+' || word[p] == '-')) negative = word[p++] == '-';
  if (p >= word.size() || word[p] < '0' || word[p] > '9') return false;
  int64_t v = 0;
  // Once v reaches 2^40 further digits are skipped, so v stays below about 1.1e13 and cannot
  // overflow, however long the word is.
  for (; p < word.size() && word[p] >= '0' && word[p] <= '9'; ++p)
    if (v < (int64_t(1) << 40)) v = v * 10 + (word[p] - '0');
  *value = negative ? -v : v;
  return true;
}

}  // namespace

// Collects the whole text in memory and hands it to WriteFileReplacing in one call. Returns 0 on
// success and 1 for a null path or a failed write. A name that is not set gets no line, except the
// menu names, which have a fallback.
int FONTMETRICS::WriteINF(const char* path, int flags) const {
  if (!path) return 1;
  const FONTINFO& fi = info;
  std::string out;
  if (!fi.font_name.IsNull()) AppendParenthesised(&out, "FontName", fi.font_name.Get());
  if (!fi.full_name.IsNull()) AppendParenthesised(&out, "FullName", fi.full_name.Get());
  if (!fi.font_name.IsNull()) AppendParenthesised(&out, "AppleName", fi.font_name.Get());
  if (const char* family = FirstSet(fi.family_name, fi.pref_family_name))
    AppendParenthesised(&out, "FamilyName", family);
  if (!fi.version.IsNull()) AppendParenthesised(&out, "Version", fi.version.Get());
  AppendLine(&out, fi.is_fixed_pitch ? "isFixedPitch true" : "isFixedPitch false");

  // The low two bits of flags decide: 1 is standard for every font, 2 only when encoding_id is 1
  // or 2, and 0 and 3 never are. The result matters only for character set 0.
  const bool standard =
      (flags & 3) == 1 || ((flags & 3) == 2 && (encoding_id == 1 || encoding_id == 2));
  const char* charset = "CharacterSet (custom)";
  const char* encoding_line = "Encoding (SpecificEncoding)";
  const char* pi = "Pi true";
  // Character set 0 alone gives "Pi false", and it keeps the custom CharacterSet line. Sets other
  // than 0, 204 and 238 keep all three defaults.
  if (fi.ms_charset == 0) {
    if (standard) encoding_line = "Encoding (StandardEncoding)";
    pi = "Pi false";
  } else if (fi.ms_charset == 204) {
    charset = (fi.font_style & FONTINFO::kItalic) ? "CharacterSet (cyrillicit.cs)"
                                                  : "CharacterSet (cyrillicreg.cs)";
    encoding_line = "Encoding (cyrillic.enc)";
  } else if (fi.ms_charset == 238) {
    charset = "CharacterSet (ce.cs)";
    encoding_line = "Encoding (ce.enc)";
  }
  AppendLine(&out, charset);
  AppendLine(&out, encoding_line);
  AppendLine(&out, pi);

  AppendLine(&out, "ItalicAngle " + FormatAngle(fi.italic_angle));
  AppendLine(&out, "CapHeight " + std::to_string(master.cap_height));
  AppendLine(&out, "UnderlinePosition " + std::to_string(fi.underline_position));
  AppendLine(&out, "UnderlineThickness " + std::to_string(fi.underline_thickness));
  AppendLine(&out, "StemWidth " + std::to_string(master.stem_width));
  // The exact serif value is reduced to true or false here. ReadINF puts back 3 for true, which
  // lies in the range 2 to 10 and so is written as true again.
  const uint8_t serif = fi.panose[kPanoseSerif];
  AppendLine(&out, serif >= 2 && serif <= 10 ? "Serif true" : "Serif false");

  const char* menu = "Untitled";
  // The first name that is set wins, in this order; "Untitled" remains when all four are null.
  for (const OWNED_STRING* s :
       {&fi.menu_name, &fi.family_name, &fi.pref_family_name, &fi.font_name}) {
    if (!s->IsNull()) {
      menu = s->Get();
      break;
    }
  }
  // One byte more than the length limit, for the terminating zero.
  char short_menu[kMenuNameLength + 1];
  AbbreviateName(short_menu, menu, kMenuNameLength);
  AppendParenthesised(&out, "MSMenuName", short_menu);
  AppendParenthesised(&out, "VPMenuName", short_menu);
  AppendParenthesised(&out, "WORDMenuName", short_menu);

  // Both bits together have a letter of their own, T, which the reader turns back into bold and
  // italic.
  const bool bold = (fi.font_style & FONTINFO::kBold) != 0;
  const bool italic = (fi.font_style & FONTINFO::kItalic) != 0;
  AppendLine(&out, bold && italic ? "VPStyle (T)"
                   : bold         ? "VPStyle (B)"
                   : italic       ? "VPStyle (I)"
                                  : "VPStyle (N)");
  AppendLine(&out, "WindowsCharSet " + std::to_string(fi.ms_charset));
  AppendLine(&out, "WindowsFirstChar 32");
  AppendLine(&out, "WindowsLastChar 255");
  return WriteFileReplacing(path, out) ? 0 : 1;
}

int FONTMETRICS::ReadINF(const char* path) {
  // Set before the file is read, so it holds even when the read fails and 1 is returned.
  info.panose[kPanoseFamily] = 2;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxReadFileBytes, &bytes)) return 1;
  return ReadINFFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Only fields whose keys occur are changed, apart from the panose family, so values from an AFM
// file read earlier survive where the INF file says nothing.
int FONTMETRICS::ReadINFFromMemory(const char* data, size_t size) {
  FONTINFO& fi = info;
  fi.panose[kPanoseFamily] = 2;
  iafmstream in(data, size);
  std::string word;
  std::string value;
  // A word that matches no key is passed over, and the values of unhandled keys go by the same
  // way, one word at a time.
  while (in.ReadWord(&word)) {
    const char* key = word.c_str();
    if (strcasecmp(key, "MSMenuName") == 0) {
      if (in.ReadParenthesised(&value, kMaxParenthesised)) SetString(&fi.menu_name, value.c_str());
    } else if (strcasecmp(key, "WindowsCharSet") == 0) {
      int64_t charset = 0;
      // A missing or unreadable number leaves ms_charset as it was. Others are clamped before the
      // cast, which would otherwise wrap: 70000 becomes 65535 and not 4464.
      if (in.ReadWord(&value) && ParseDecimal(value, &charset))
        fi.ms_charset = static_cast<uint16_t>(std::clamp<int64_t>(charset, 0, UINT16_MAX));
    } else if (strcasecmp(key, "isFixedPitch") == 0) {
      in.ReadWord(&value);
      // Only TRUE has an effect; any other word leaves the pitch and the panose values as they
      // were.
      if (strcasecmp(value.c_str(), "TRUE") == 0) {
        fi.is_fixed_pitch = 1;
        fi.panose[kPanoseProportion] = 9;
      }
    } else if (strcasecmp(key, "Serif") == 0) {
      in.ReadWord(&value);
      if (strcasecmp(value.c_str(), "TRUE") == 0) fi.panose[kPanoseSerif] = 3;
    } else if (strcasecmp(key, "VPStyle") == 0) {
      in.ReadWord(&value);
      // Searching for the letter skips the parenthesis: in "(T)" it is found at index 1. The
      // search is case-sensitive, unlike the key comparisons.
      const size_t letter = value.find_first_of("BINT");
      switch (letter == std::string::npos ? 0 : value[letter]) {
        case 'B':
          fi.font_style = FONTINFO::kBold;
          fi.panose[kPanoseWeight] = 13;
          break;
        case 'I':
          fi.font_style = FONTINFO::kItalic;
          fi.panose[kPanoseWeight] = 5;
          break;
        case 'N':
          fi.font_style = FONTINFO::kRegular;
          fi.panose[kPanoseWeight] = 5;
          break;
        case 'T':
          fi.font_style = FONTINFO::kBold | FONTINFO::kItalic;
          fi.panose[kPanoseWeight] = 13;
          break;
        default:
          // With none of the four letters the style is cleared, but the panose weight keeps its
          // earlier value.
          fi.font_style = 0;
          break;
      }
    }
  }
  return 0;
}
