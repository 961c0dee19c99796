// The Type 1 reader's parse loop and its dictionary keys: which names are
// keys, what each key does when met, and how the values of the font and
// Private dictionaries become Top DICT and Private DICT bytes. The structures
// (Encoding, Subrs, CharStrings, CID data) live in kw_t1_structures.cpp.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>

#include "granary/kw_internal.h"

#include "granary/kw_t1_parser.h"

namespace {

// How a key's value becomes DICT bytes.
enum class KeyKind {
  kStructural,  // acted on while parsing, never converted
  // WeightVector is refused twice over: TakeKey raises the error as soon as the name is met, and
  // KeyHandler raises the same one for this kind.
  kRefuse,      // WeightVector
  kRos,         // Registry, with Ordering and Supplement
  kString,      // a string or name, written as its SID
  kBoolean,
  kNumber,
  kNumberArray,  // FontBBox, XUID
  kMatrix,       // FontMatrix
  kNameArray,    // BlendAxisTypes
  kDeltaArray,   // the blue zones and stem widths
  kRndStemUp,    // writes LanguageGroup 1
  kLanguageGroup,
  // The value token is saved and marked seen like that of a plain key, but KeyHandler returns
  // without writing. BaseFontBlend and initialRandomSeed are handled this way, and their ids, 25
  // and 42, also lie outside both ranges ConvertKeys walks.
  kNotWritten,
};

// One row of the key table. The row's position is the key's id, so moving a row changes which DICT
// the key goes to, the order in which operators are written, and the kKey constants that have to
// match it.
struct KeyInfo {
  const char* name;
  KeyKind kind;
  int op;               // DICT operator, KwEscape(x) for escaped ones; -1 none
  // Numbers are compared with this text by numeric value, so 50.0 matches "50". A kBoolean row
  // must have a default, because KeyHandler hands the pointer to strcmp without a null test.
  const char* initial;  // the default: a value equal to it is not written; null none
};

constexpr int E(int op) {
  return KwEscape(op);
}

// By id. Ids 0-24 go to the Top DICT, 26-41 to the Private DICT, 43 and up are
// structural, 68 is every name that is known and ignored.
constexpr KeyInfo kKeys[kT1KeyCount] = {
    {"WeightVector", KeyKind::kRefuse, E(24), nullptr},
    {"Registry", KeyKind::kRos, E(30), nullptr},
    {"Chameleon", KeyKind::kStructural, E(39), nullptr},
    {"version", KeyKind::kString, 0, nullptr},
    {"Notice", KeyKind::kString, 1, nullptr},
    {"FullName", KeyKind::kString, 2, nullptr},
    {"FamilyName", KeyKind::kString, 3, nullptr},
    {"Weight", KeyKind::kString, 4, nullptr},
    {"isFixedPitch", KeyKind::kBoolean, E(1), "false"},
    {"ItalicAngle", KeyKind::kNumber, E(2), "0"},
    {"UnderlinePosition", KeyKind::kNumber, E(3), "-100"},
    {"UnderlineThickness", KeyKind::kNumber, E(4), "50"},
    {"FontName", KeyKind::kString, E(38), nullptr},
    {"FontBBox", KeyKind::kNumberArray, 5, nullptr},
    {"PaintType", KeyKind::kNumber, E(5), "0"},
    {"FontMatrix", KeyKind::kMatrix, E(7), nullptr},
    {"UniqueID", KeyKind::kNumber, 13, nullptr},
    {"StrokeWidth", KeyKind::kNumber, E(8), "0"},
    {"XUID", KeyKind::kNumberArray, 14, nullptr},
    {"BlendAxisTypes", KeyKind::kNameArray, E(26), nullptr},
    {"CIDFontVersion", KeyKind::kNumber, E(31), "0"},
    {"CIDFontRevision", KeyKind::kNumber, E(32), "0"},
    {"CIDCount", KeyKind::kNumber, E(34), "8720"},
    {"UIDBase", KeyKind::kNumber, E(35), nullptr},
    {"BaseFontName", KeyKind::kString, E(22), nullptr},
    {"BaseFontBlend", KeyKind::kNotWritten, E(23), nullptr},
    {"BlueValues", KeyKind::kDeltaArray, 6, nullptr},
    {"OtherBlues", KeyKind::kDeltaArray, 7, nullptr},
    {"FamilyBlues", KeyKind::kDeltaArray, 8, nullptr},
    {"FamilyOtherBlues", KeyKind::kDeltaArray, 9, nullptr},
    {"BlueScale", KeyKind::kNumber, E(9), "0.039625"},
    {"BlueShift", KeyKind::kNumber, E(10), "7"},
    {"BlueFuzz", KeyKind::kNumber, E(11), "1"},
    {"StdHW", KeyKind::kDeltaArray, 10, nullptr},
    {"StdVW", KeyKind::kDeltaArray, 11, nullptr},
    {"StemSnapH", KeyKind::kDeltaArray, E(12), nullptr},
    {"StemSnapV", KeyKind::kDeltaArray, E(13), nullptr},
    {"ForceBold", KeyKind::kBoolean, E(14), "false"},
    {"ForceBoldThreshold", KeyKind::kNumber, E(15), "0"},
    {"RndStemUp", KeyKind::kRndStemUp, E(17), nullptr},
    {"LanguageGroup", KeyKind::kLanguageGroup, E(17), "0"},
    {"ExpansionFactor", KeyKind::kNumber, E(18), "0.06"},
    {"initialRandomSeed", KeyKind::kNotWritten, E(19), "0"},
    {"Encoding", KeyKind::kStructural, -1, nullptr},
    {"FontType", KeyKind::kStructural, -1, nullptr},
    {"Private", KeyKind::kStructural, -1, nullptr},
    {"CharStrings", KeyKind::kStructural, -1, nullptr},
    {"lenIV", KeyKind::kStructural, -1, nullptr},
    {"Erode", KeyKind::kStructural, -1, nullptr},
    {"Subrs", KeyKind::kStructural, -1, nullptr},
    {"BlendDesignPositions", KeyKind::kStructural, -1, nullptr},
    {"BlendDesignMap", KeyKind::kStructural, -1, nullptr},
    {"NDV", KeyKind::kStructural, -1, nullptr},
    {"CDV", KeyKind::kStructural, -1, nullptr},
    {"lenBuildCharArray", KeyKind::kStructural, -1, nullptr},
    {"CIDInit", KeyKind::kStructural, -1, nullptr},
    {"CIDFontName", KeyKind::kStructural, -1, nullptr},
    {"CIDFontType", KeyKind::kStructural, -1, nullptr},
    {"Ordering", KeyKind::kStructural, -1, nullptr},
    {"Supplement", KeyKind::kStructural, -1, nullptr},
    {"CIDMapOffset", KeyKind::kStructural, -1, nullptr},
    {"FDBytes", KeyKind::kStructural, -1, nullptr},
    {"GDBytes", KeyKind::kStructural, -1, nullptr},
    {"FDArray", KeyKind::kStructural, -1, nullptr},
    {"RunInt", KeyKind::kStructural, -1, nullptr},
    {"SubrMapOffset", KeyKind::kStructural, -1, nullptr},
    {"SDBytes", KeyKind::kStructural, -1, nullptr},
    {"SubrCount", KeyKind::kStructural, -1, nullptr},
    {"(ignored)", KeyKind::kStructural, -1, nullptr},
};

// Ids the parse loop acts on by itself.
constexpr int kKeyWeightVector = 0;
// These constants are row positions in kKeys: Chameleon is the third row, hence 2. Inserting a row
// shifts each id below it, and the constants and the ranges in ConvertKeys have to move along.
constexpr int kKeyChameleon = 2;
constexpr int kKeyFontName = 12;
constexpr int kKeyFontBBox = 13;
constexpr int kKeyFontMatrix = 15;
constexpr int kKeyFamilyBlues = 28;
constexpr int kKeyRndStemUp = 39;
constexpr int kKeyEncoding = 43;
constexpr int kKeyFontType = 44;
constexpr int kKeyPrivate = 45;
constexpr int kKeyCharStrings = 46;
constexpr int kKeyLenIV = 47;
constexpr int kKeyErode = 48;
constexpr int kKeySubrs = 49;
constexpr int kKeyCIDInit = 55;
constexpr int kKeyCIDFontName = 56;
constexpr int kKeyCIDFontType = 57;
constexpr int kKeyOrdering = 58;
constexpr int kKeySupplement = 59;
constexpr int kKeyFDArray = 63;
constexpr int kKeyRunInt = 64;

// An entry of the lookup table that FindT1Key searches. Several spellings may lead to one id, as
// the ignored names do.
struct KeyName {
  std::string_view name;
  int id;
};

// Built at compile time. The size is exact: 68 named rows plus 28 ignored names make 96. Adding a
// name without raising the size would write past the array, which constant evaluation refuses to
// compile.
constexpr std::array<KeyName, 96> SortedKeyNames() {
  std::array<KeyName, 96> names{};
  int n = 0;
  // Stops before the "(ignored)" row, so that its placeholder text cannot be looked up as a key.
  for (int id = 0; id < kT1KeyIgnored; ++id)
    names[n++] = {kKeys[id].name, id};
  // Names that may turn up in a font program and need no action. Listing them keeps TakeKey from
  // reporting them as unknown after /Private. Case matters here: LenIV is ignored, while lenIV
  // sets the parser's len_iv.
  constexpr const char* kIgnored[] = {"$mmff_origfindfont",
                                      "-|",
                                      "|-",
                                      "|",
                                      "Blend",
                                      "BuildCharArray",
                                      "ConvertDesignVector",
                                      "ICSdict",
                                      "ICSsetup",
                                      "LenIV",
                                      "MinFeature",
                                      "ND",
                                      "NP",
                                      "NormalizeDesignVector",
                                      "OtherSubrs",
                                      "Post-N&C",
                                      "Pre-N&C",
                                      "RD",
                                      "SharedFontDirectory",
                                      "Source",
                                      "findfont",
                                      "globaldict",
                                      "internaldict",
                                      "interpcharstring",
                                      "makeblendedfont",
                                      "password",
                                      "setshared",
                                      "shareddict"};
  for (const char* name : kIgnored)
    names[n++] = {name, kT1KeyIgnored};
  // FindT1Key does a binary search with the same byte-wise comparison, so the order made here and
  // the one assumed there must stay the same.
  std::sort(names.begin(), names.end(),
            [](const KeyName& a, const KeyName& b) { return a.name < b.name; });
  return names;
}

constexpr std::array<KeyName, 96> kKeyNames = SortedKeyNames();

// Requiring each name to be strictly less than the next proves two things at once: the table is
// sorted and no name occurs twice. With a duplicate, lower_bound would return one of the two ids
// and the other would be unreachable.
constexpr bool AllDistinct() {
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (!(kKeyNames[i - 1].name < kKeyNames[i].name)) return false;
  return true;
}
static_assert(AllDistinct(), "every key name is listed once");

// Maps 1000 glyph units to one unit of text space. It is both the starting value of font_matrix
// and the value PutMatrix leaves out of the DICT.
constexpr double kDefaultMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};

T1_PARSER* Parser(KW_CONTEXT* kw) {
  return kw->parser;
}

// The view owns nothing: it is good as long as the storage behind TokenText stays in place.
std::string_view Text(KW_CONTEXT* kw, const PS_TOKEN& token) {
  return {TokenText(kw, token), size_t(token.length)};
}

// Gives the int precision that "%.*s" takes. The minimum is taken before the cast, so a huge
// length cannot overflow the int, and a message shows at most 200 characters of a name.
int ClampLength(size_t length) {
  return int(std::min<size_t>(length, 200));
}

// A number word of an array value: decimal integers and reals, a leading "+"
// allowed. False for anything else.
bool ReadNumberWord(std::string_view word, double* value) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  // After one "+" is dropped, a second one or an empty remainder is refused, so "+" and "++5" are
  // not numbers.
  if (word.empty() || word.front() == '+') return false;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, *value);
  // The whole word has to be consumed, so "12abc" fails. The finite test is needed because
  // from_chars also accepts "inf" and "nan".
  return ec == std::errc() && ptr == end && std::isfinite(*value);
}

// Brackets and braces count as blanks, so "[0 10]" and "{0 10}" give the same words, and a nested
// array is read as one flat list.
bool IsArraySeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '[' || c == ']' ||
         c == '{' || c == '}';
}

// Splits an array value into words at blanks, brackets, braces and line ends,
// calling `take` on each; stops early when `take` returns false.
template <class Take>
void ForEachWord(std::string_view text, Take take) {
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsArraySeparator(text[at]))
      ++at;
    const size_t start = at;
    while (at < text.size() && !IsArraySeparator(text[at]))
      ++at;
    // The text may end in separators, which leaves an empty word here; `take` is not called for
    // it.
    if (at > start && !take(text.substr(start, at - start))) return;
  }
}

// Reads up to `limit` numbers. Returns the count, or -1 when a word is not a
// number; *more is set when the array holds more than `limit`.
int ReadNumbers(std::string_view text, double* values, int limit, bool* more) {
  int count = 0;
  bool bad = false;
  *more = false;
  // The word after the last one that fits is still parsed: if it is a number it sets *more, if not
  // the result is -1. Words beyond that one are not looked at.
  ForEachWord(text, [&](std::string_view word) {
    double v = 0;
    if (!ReadNumberWord(word, &v)) {
      bad = true;
      return false;
    }
    if (count == limit) {
      *more = true;
      return false;
    }
    values[count++] = v;
    return true;
  });
  return bad ? -1 : count;
}

// Integral values in the 32-bit range as integers, the rest as reals.
void PutNumber(OTC_ARRAY* dict, double value) {
  // The range is tested before the cast, since converting a double outside int32_t is undefined.
  // So 700 is put as an integer, 0.5 as a real, and 3000000000 as a real although it is integral.
  if (value == std::floor(value) && value >= -2147483648.0 && value <= 2147483647.0) {
    DictPutInteger(dict, int32_t(value));
  } else {
    DictPutReal(dict, value);
  }
}

double DefaultValue(const char* text) {
  double value = 0;
  std::from_chars(text, text + std::strlen(text), value);
  return value;
}

// Callers rely on this not returning: ReadBoolean has no return after it, and IntegerValue goes on
// to read the token as an integer.
[[noreturn]] void BadValue(KW_CONTEXT* kw, int id) {
  kwError(kw, "/%s bad value", kKeys[id].name);
}

// PostScript string escapes undone: the text the string stands for. `out`
// holds `room` bytes; a longer text is cut there.
size_t UnescapeString(const char* in, size_t length, char* out, size_t room) {
  size_t n = 0;
  auto put = [&](char c) {
    // Once `out` is full, further characters are dropped while the scan runs on, so the returned
    // length is at most `room`.
    if (n < room) out[n++] = c;
  };
  for (size_t i = 0; i < length; ++i) {
    char c = in[i];
    if (c == '\r') {  // every end of line stands for one newline
      if (i + 1 < length && in[i + 1] == '\n') ++i;
      put('\n');
      continue;
    }
    // A backslash that is the last byte has nothing to escape and stands for itself; the test also
    // keeps the read of the next byte inside the text.
    if (c != '\\' || i + 1 == length) {
      put(c);
      continue;
    }
    c = in[++i];
    switch (c) {
      case 'n':
        put('\n');
        break;
      case 'r':
        put('\r');
        break;
      case 't':
        put('\t');
        break;
      case 'b':
        put('\b');
        break;
      case 'f':
        put('\f');
        break;
      case '\r':  // a line continued: nothing
        // CR LF after a backslash is one line end. Without this step the LF would be left over and
        // come out as a newline in the text.
        if (i + 1 < length && in[i + 1] == '\n') ++i;
        break;
      case '\n':
        break;
      default:
        if (c >= '0' && c <= '7') {
          // One to three octal digits, kept to the low eight bits. "\101" gives 1, then 8, then
          // 65, which is 'A'; "\777" gives 511, cut to 255. A digit after the third is ordinary
          // text.
          int value = c - '0';
          for (int k = 0; k < 2 && i + 1 < length && in[i + 1] >= '0' && in[i + 1] <= '7'; ++k)
            value = value * 8 + (in[++i] - '0');
          put(char(value & 0xFF));
        } else {
          put(c);  // \\, \(, \) and an unknown escape: the character itself
        }
    }
  }
  return n;
}

// The text of a string or name value (escapes undone), as a SID.
uint16_t ValueSID(KW_CONTEXT* kw, int id, const PS_TOKEN& value) {
  size_t length = 0;
  // Backslash escapes belong to strings, so the body of a name is used byte for byte.
  if (value.type == kTokLiteral) {
    const char* body = TokenNameBody(kw, value, &length);
    return StringGetSID(kw, body, length);
  }
  if (value.type != kTokString) BadValue(kw, id);
  const char* body = TokenStringBody(kw, value, &length);
  // Strings with neither a backslash nor a CR stand for themselves and are passed on without the
  // copy below.
  if (!std::memchr(body, '\\', length) && !std::memchr(body, '\r', length))
    return StringGetSID(kw, body, length);
  static constexpr size_t kRoom = 65535;  // as much as a CFF string needs
  // Unescaping yields at most as many bytes as it reads, so a cut can happen only when the body
  // itself is longer than 65535 bytes.
  char text[kRoom];
  const size_t n = UnescapeString(body, length, text, kRoom);
  return StringGetSID(kw, text, n);
}

// Compares the body as it is spelled in the font, escapes still in place. A key without a default,
// or a value that is neither a name nor a string, counts as different and goes on to be converted.
bool ValueEqualsDefault(KW_CONTEXT* kw, int id, const PS_TOKEN& value) {
  const char* initial = kKeys[id].initial;
  if (!initial || (value.type != kTokLiteral && value.type != kTokString)) return false;
  size_t length = 0;
  const char* body = value.type == kTokLiteral ? TokenNameBody(kw, value, &length)
                                               : TokenStringBody(kw, value, &length);
  return kwCompareCounted(body, length, initial) == 0;
}

// Number arrays (FontBBox, XUID): up to 64 numbers.
void PutNumberArray(KW_CONTEXT* kw, int id, const PS_TOKEN& value, OTC_ARRAY* dict) {
  double values[64];
  bool more = false;
  const int count = ReadNumbers(Text(kw, value), values, 64, &more);
  if (count < 0) BadValue(kw, id);
  if (more) kwWarning(kw, "/%s array too big (truncated)", kKeys[id].name);
  // An operator must not be written without operands. An empty XUID can simply be left out, but an
  // empty FontBBox is an error.
  if (count == 0) {
    if (id == kKeyFontBBox) BadValue(kw, id);
    kwWarning(kw, "empty /%s array (ignored)", kKeys[id].name);
    return;
  }
  for (int i = 0; i < count; ++i)
    PutNumber(dict, values[i]);
  DictPutOp(dict, kKeys[id].op);
}

// The blue zones and stem widths: each value after the first as its
// difference from the one before. A DICT holds at most 14 of them; more are
// cut rather than written past what a reader takes.
void PutDeltaArray(KW_CONTEXT* kw, int id, const PS_TOKEN& value, OTC_ARRAY* dict) {
  double values[14];
  bool more = false;
  // For [-15 0 700 715] the operands become -15, 15, 700, 15. Differences are taken between the
  // values as read, not between the differences, so rounding does not build up.
  const int count = ReadNumbers(Text(kw, value), values, 14, &more);
  if (count < 0) BadValue(kw, id);
  if (more) kwWarning(kw, "/%s array too big (truncated)", kKeys[id].name);
  if (count == 0) {
    // Operator 6 is BlueValues. An empty array there is dropped silently, while for the other
    // delta arrays the same case gives a warning.
    if (kKeys[id].op != 6) kwWarning(kw, "empty /%s array (ignored)", kKeys[id].name);
    return;
  }
  for (int i = 0; i < count; ++i)
    PutNumber(dict, i == 0 ? values[0] : values[i] - values[i - 1]);
  DictPutOp(dict, kKeys[id].op);
}

// FontMatrix: exactly six numbers, kept in the parser; written only when
// they differ from the default.
void PutMatrix(KW_CONTEXT* kw, const PS_TOKEN& value, OTC_ARRAY* dict) {
  T1_PARSER* parser = Parser(kw);
  double values[6];
  bool more = false;
  // Five numbers give a count of 5, and a seventh sets `more` with the count still at 6; both
  // tests are needed to hold the array to exactly six.
  if (ReadNumbers(Text(kw, value), values, 6, &more) != 6 || more) BadValue(kw, kKeyFontMatrix);
  // Stored before the comparison with the default, so the parser knows the matrix even when
  // nothing is written for it.
  std::copy(values, values + 6, parser->font_matrix);
  if (std::equal(values, values + 6, kDefaultMatrix)) return;
  for (double v : values)
    DictPutReal(dict, v);
  DictPutOp(dict, kKeys[kKeyFontMatrix].op);
}

// Turns an array such as [/Weight /Width] into one SID for each name followed by the operator. The
// SIDs are collected first, so a bad word raises the error before anything has been put into the
// DICT.
void PutNameArray(KW_CONTEXT* kw, int id, const PS_TOKEN& value, OTC_ARRAY* dict) {
  uint16_t sids[64];
  int count = 0;
  bool bad = false;
  bool more = false;
  const std::string_view text = Text(kw, value);
  ForEachWord(text, [&](std::string_view word) {
    // A word needs the slash and at least one character after it; a lone "/" or a number makes the
    // whole value bad.
    if (word.size() < 2 || word.front() != '/') {
      bad = true;
      return false;
    }
    if (count == 64) {
      more = true;
      return false;
    }
    sids[count++] = StringGetSID(kw, word.data() + 1, word.size() - 1);
    return true;
  });
  if (bad) BadValue(kw, id);
  if (more) kwWarning(kw, "/%s array too big (truncated)", kKeys[id].name);
  if (count == 0) {
    kwWarning(kw, "empty /%s array (ignored)", kKeys[id].name);
    return;
  }
  for (int i = 0; i < count; ++i)
    DictPutInteger(dict, sids[i]);
  DictPutOp(dict, kKeys[id].op);
}

// "true" or "false"; anything else is a bad value.
bool ReadBoolean(KW_CONTEXT* kw, int id, const PS_TOKEN& value) {
  if (TokenEquals(kw, value, kTokExecutable, "true")) return true;
  if (TokenEquals(kw, value, kTokExecutable, "false")) return false;
  BadValue(kw, id);
}

// Writes one number and its operator, or nothing when the value equals the default. The comparison
// comes before the first put, so a skipped key leaves no stray operand. Token types other than
// integer and real are refused, and a key without a default is written whatever its value.
void PutNumberKey(KW_CONTEXT* kw, int id, const PS_TOKEN& value, OTC_ARRAY* dict) {
  const KeyInfo& key = kKeys[id];
  // An integer value is compared with the default's numeric value, so that
  // BlueScale 0 is not taken for the default 0.039625.
  if (value.type == kTokInteger) {
    const int32_t v = TokenInteger(kw, value);
    if (key.initial && double(v) == DefaultValue(key.initial)) return;
    DictPutInteger(dict, v);
  } else if (value.type == kTokReal) {
    const double v = TokenReal(kw, value);
    if (!std::isfinite(v)) BadValue(kw, id);
    if (key.initial && v == DefaultValue(key.initial)) return;
    DictPutReal(dict, v);
  } else {
    BadValue(kw, id);
  }
  DictPutOp(dict, key.op);
}

// StdVW from an Erode procedure: its sixteenth blank-separated word after the
// opening brace, read as a decimal integer. A closing brace first, or a word
// that is no number, gives nothing.
bool ErodeStdVW(KW_CONTEXT* kw, int32_t* value) {
  // The caller must have checked that Erode was seen; the saved token is read here without a test.
  const std::string_view text = Text(kw, Parser(kw)->keys[kKeyErode].value);
  const size_t brace = text.find('{');
  if (brace == std::string_view::npos) return false;
  // Counting starts right behind the brace, so in "{3 0 ..." the 3 is word 1 whether or not a
  // blank follows the brace.
  size_t at = brace + 1;
  for (int word = 1;; ++word) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
                                text[at] == '\n' || text[at] == '\f'))
      ++at;
    if (at == text.size()) return false;
    const size_t start = at;
    while (at < text.size() && !(text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
                                 text[at] == '\n' || text[at] == '\f'))
      ++at;
    const std::string_view w = text.substr(start, at - start);
    if (word == 16) {
      if (w.find('}') != std::string_view::npos) return false;
      const auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), *value);
      // At least one digit must have been read, but characters after the number are tolerated. A
      // number beyond 32 bits sets `ec` and gives nothing.
      return ec == std::errc() && ptr != w.data();
    }
    if (w.find('}') != std::string_view::npos) return false;
  }
}

// The value token of a key: the token after it.
void SaveValue(KW_CONTEXT* kw, int id) {
  T1_PARSER* parser = Parser(kw);
  const PS_TOKEN value = NextToken(kw);
  if (value.type == kTokEnd) kwError(kw, "premature EOF");
  // A second definition of a key overwrites the first, so the last one counts. FamilyBlues is kept
  // out of this by TakeKey, and inside the FDArray a repeated key closes the font dict first.
  parser->keys[id].value = value;
  parser->keys[id].seen = true;
}

// Takes the next token as the value of a key whose integer is needed at once. A real is refused,
// even an integral one such as 1.0.
int32_t IntegerValue(KW_CONTEXT* kw, int id) {
  SaveValue(kw, id);
  const PS_TOKEN& value = Parser(kw)->keys[id].value;
  if (value.type != kTokInteger) BadValue(kw, id);
  return TokenInteger(kw, value);
}

// True as soon as either the parser has switched to CID or the font was flagged so beforehand;
// names that are unknown or repeated are then tolerated.
bool ParsesCID(KW_CONTEXT* kw, const KW_FONT* font) {
  return Parser(kw)->cid || (font->flags & kKwFontCID);
}

// FontName and CIDFontName: the first names the font; another is the font
// dict's FontName in a CID-keyed font and an error in a name-keyed one.
void TakeFontName(KW_CONTEXT* kw, KW_FONT* font, int id) {
  T1_PARSER* parser = Parser(kw);
  const PS_TOKEN value = NextToken(kw);
  if (value.type == kTokEnd) kwError(kw, "premature EOF");
  size_t length = 0;
  const char* body = nullptr;
  if (value.type == kTokLiteral) {
    body = TokenNameBody(kw, value, &length);
  } else if (value.type == kTokString) {
    body = TokenStringBody(kw, value, &length);
  } else if (id == kKeyCIDFontName && parser->font_name_seen && ParsesCID(kw, font)) {
    // "/CIDFontName currentdict /CIDFont defineresource pop" closes a CIDFont
    // program: the name is an operand there, not a definition.
    return;
  } else {
    BadValue(kw, id);
  }
  // A font dict is open while current_fd is 0 or more.
  const bool in_fd = parser->current_fd >= 0;
  if (!parser->font_name_seen) {
    parser->font_name_seen = true;
    kwRelease(kw, font->font_name);
    // The pointer is cleared before the copy is made, so the font does not hold released memory if
    // the copy ends in an error.
    font->font_name = nullptr;
    font->font_name = kwCopyCounted(kw, body, length);
    // Outside a font dict the first name is kept in the font alone. The FontName key stays unseen,
    // and so ConvertKeys writes no FontName operator for a name-keyed font. Inside a font dict the
    // same name serves both purposes.
    if (!in_fd) return;
  } else if (!ParsesCID(kw, font)) {
    kwError(kw, "duplicate FontName");
  }
  // A font dict's own name goes into its FD DICT.
  parser->keys[kKeyFontName].value = value;
  parser->keys[kKeyFontName].seen = true;
}

// Called when FontDirectory turns up after /Private: the program is built on another font, whose
// name must be the next token. From then on TakeKey acts on Chameleon, Encoding, CharStrings and
// Subrs and passes over the other keys, so the values gathered so far stand.
void BecomeSynthetic(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* parser = Parser(kw);
  const PS_TOKEN base = NextToken(kw);
  if (base.type != kTokLiteral) kwError(kw, "expecting synthetic base name\n");
  size_t length = 0;
  const char* body = TokenNameBody(kw, base, &length);
  parser->synthetic = true;
  font->flags |= kKwFontSynthetic;
  kwRelease(kw, font->synthetic_base);
  font->synthetic_base = nullptr;
  font->synthetic_base = kwCopyCounted(kw, body, length);
  // The base font's subroutines are not this font's.
  parser->subrs.count = 0;
  // -1 is the state ParseFont starts with and differs from a count of 0, so Subrs met after this
  // point start afresh.
  parser->subr_count = -1;
}

// kEndOfFont comes from /CharStrings alone; it tells ParseFont to convert the collected keys and
// finish.
enum class KeyResult { kGoOn, kEndOfFont };

// Handles one literal name from the main loop. Names skipped before the switch leave the next
// token to the loop; other keys take their value here, so a number or string after such a key does
// not become last_integer or last_string. The test for a repeated key leaves out the ignored names
// because they share one id, and two different ones would look like a repeat.
KeyResult TakeKey(KW_CONTEXT* kw, KW_FONT* font, const PS_TOKEN& token) {
  T1_PARSER* parser = Parser(kw);
  size_t length = 0;
  const char* name = TokenNameBody(kw, token, &length);
  const int id = FindT1Key(name, length);
  if (id < 0) {
    // In a CID-keyed font the PostScript around the font dicts (the resource
    // that defines the font) carries names that are not keys.
    if (parser->private_seen && !parser->synthetic && !ParsesCID(kw, font))
      kwError(kw, "unknown Private dict key /%.*s", ClampLength(length), name);
    return KeyResult::kGoOn;
  }
  if (parser->synthetic && id != kKeyChameleon && id != kKeyEncoding && id != kKeyCharStrings &&
      id != kKeySubrs)
    return KeyResult::kGoOn;
  // In the FDArray a key met again starts the next font dict.
  if (parser->current_fd >= 0 && id != kT1KeyIgnored && parser->keys[id].seen)
    CloseFontDict(kw, font, true);

  switch (id) {
    case kKeyWeightVector:
      kwError(kw, "multiple master Type 1 not supported");
    case kKeyFontName:
    case kKeyCIDFontName:
      TakeFontName(kw, font, id);
      return KeyResult::kGoOn;
    case kKeyFamilyBlues:
      // Here the first definition wins. The value of the repeat is still read, or the loop would
      // meet it as a token of its own.
      if (parser->keys[id].seen) {
        kwWarning(kw, "duplicate /FamilyBlues (ignored)");
        const PS_TOKEN ignored = NextToken(kw);
        if (ignored.type == kTokEnd) kwError(kw, "premature EOF");
        return KeyResult::kGoOn;
      }
      SaveValue(kw, id);
      parser->family_blues_seen = true;
      return KeyResult::kGoOn;
    case kKeyFontType: {
      // Checked as soon as it is met, so an unsupported font stops before its glyphs are read.
      const int32_t type = IntegerValue(kw, id);
      if (type != 1) kwError(kw, "FontType %d unsupported", int(type));
      return KeyResult::kGoOn;
    }
    case kKeyCIDFontType: {
      const int32_t type = IntegerValue(kw, id);
      if (type != 0) kwError(kw, "CIDFontType %d unsupported", int(type));
      return KeyResult::kGoOn;
    }
    case kKeyLenIV: {
      const int32_t len_iv = IntegerValue(kw, id);
      // -1 is the lowest value accepted; len_iv is set only after this test.
      if (len_iv < -1) BadValue(kw, id);
      parser->len_iv = len_iv;
      return KeyResult::kGoOn;
    }
    case kKeyPrivate:
      // From here on an unknown name in a name-keyed font is an error, and FontDirectory marks a
      // synthetic font.
      parser->private_seen = true;
      SaveValue(kw, id);
      return KeyResult::kGoOn;
    case kKeyEncoding:
      parser->keys[id].seen = true;
      ParseEncoding(kw);
      return KeyResult::kGoOn;
    case kKeySubrs:
      // Marked seen by hand, because no value token is saved for a key whose structure has a
      // parser of its own. The mark is what shows a repeat inside the FDArray.
      parser->keys[id].seen = true;
      ParseSubrs(kw, font);
      return KeyResult::kGoOn;
    case kKeyCharStrings:
      parser->keys[id].seen = true;
      ParseCharStrings(kw, font);
      // A name-keyed font ends with its glyphs, so keys that follow CharStrings have no effect.
      return KeyResult::kEndOfFont;
    case kKeyChameleon:
      ParseChameleon(kw);
    case kKeyCIDInit:
      parser->keys[id].seen = true;
      BeginCID(kw, font);
      return KeyResult::kGoOn;
    case kKeyFDArray:
      parser->keys[id].seen = true;
      ParseFDArray(kw, font);
      return KeyResult::kGoOn;
    case kKeyRunInt:
      SaveValue(kw, id);
      if (kwNotCCRun(kw, parser->keys[id].value)) BadValue(kw, id);
      return KeyResult::kGoOn;
    case kKeyRndStemUp:
      SaveValue(kw, id);
      parser->rnd_stem_up_seen = true;
      return KeyResult::kGoOn;
    default:
      // Ordinary keys are merely recorded here; checking and conversion wait for KeyHandler.
      // Ignored names come this way too: the token after them is stored under the shared id, which
      // keeps the main loop from acting on it.
      SaveValue(kw, id);
      return KeyResult::kGoOn;
  }
}

}  // namespace

// Creates the parser state for a context. ParseFont resets the same state for each font, so a
// starting value changed here must be changed there too; the buffer and glyph growth steps are set
// in both places.
void T1ParserNew(KW_CONTEXT* kw) {
  void* memory = kwAllocate(kw, sizeof(T1_PARSER));
  T1_PARSER* parser = new (memory) T1_PARSER{};
  otcArrayInit(&parser->buffer, 35000, 50000);
  otcArrayInit(&parser->glyphs, 250, 50);
  otcArrayInit(&parser->subrs, 500, 200);
  otcArrayInit(&parser->encoding_names, 1500, 500);
  otcArrayInit(&parser->fdselect, 9000, 1000);
  parser->len_iv = 4;
  parser->subr_count = -1;
  parser->current_fd = -1;
  std::copy(kDefaultMatrix, kDefaultMatrix + 6, parser->font_matrix);
  // A start of -1 marks a code with no name; 0 would not do, being a possible position.
  for (KW_TEXT_RANGE& entry : parser->encoding)
    entry = {-1, 0};
  std::fill(std::begin(parser->seac_glyph), std::end(parser->seac_glyph), -1);
  kw->parser = parser;
}

// Does nothing when there is no parser, and clears the pointer at the end, so calling it twice is
// harmless. The arrays go first, since their records live inside the parser block.
void T1ParserFree(KW_CONTEXT* kw) {
  T1_PARSER* parser = kw->parser;
  if (!parser) return;
  otcArrayFree(&parser->buffer);
  otcArrayFree(&parser->glyphs);
  otcArrayFree(&parser->subrs);
  otcArrayFree(&parser->encoding_names);
  otcArrayFree(&parser->fdselect);
  kwRelease(kw, parser);
  kw->parser = nullptr;
}

// Exact, case-sensitive lookup of a name given by pointer and length, with no terminating zero
// needed. lower_bound stops at the first entry not less than the name, so equality still has to be
// tested. Returns -1 for an unknown name.
int FindT1Key(const char* name, size_t length) {
  const std::string_view wanted(name, length);
  const auto it = std::lower_bound(
      kKeyNames.begin(), kKeyNames.end(), wanted,
      [](const KeyName& entry, std::string_view text) { return entry.name < text; });
  return it != kKeyNames.end() && it->name == wanted ? it->id : -1;
}

// Meant for messages: an id out of range gives "?" rather than a read outside the table.
const char* T1KeyName(int id) {
  return id >= 0 && id < kT1KeyCount ? kKeys[id].name : "?";
}

// Forgets all saved values and what was derived from them, with len_iv back at the Type 1 default
// of 4. State of the font as a whole, such as private_seen or font_matrix, is left for ParseFont
// to reset.
void ClearKeys(KW_CONTEXT* kw) {
  T1_PARSER* parser = Parser(kw);
  for (T1_KEY_STATE& key : parser->keys)
    key = T1_KEY_STATE{};
  parser->len_iv = 4;
  parser->family_blues_seen = false;
  parser->rnd_stem_up_seen = false;
}

// `report` decides just the missing case: an error, or 0, which the caller cannot tell from a real
// zero. A value that is there but is not an integer is an error either way.
int32_t KeyNeeded(KW_CONTEXT* kw, int id, bool report) {
  const T1_KEY_STATE& key = Parser(kw)->keys[id];
  if (!key.seen) {
    if (report) kwError(kw, "/%s missing", T1KeyName(id));
    return 0;
  }
  if (key.value.type != kTokInteger) kwError(kw, "/%s bad value", T1KeyName(id));
  return TokenInteger(kw, key.value);
}

// Writes one saved key to a DICT, chosen by its kind. A key that was not seen writes nothing. In
// the branches that write, operands go first and the operator last, as DICT data requires.
void KeyHandler(KW_CONTEXT* kw, int id, OTC_ARRAY* dict) {
  T1_PARSER* parser = Parser(kw);
  const T1_KEY_STATE& key = parser->keys[id];
  if (!key.seen) return;
  const PS_TOKEN& value = key.value;
  const KeyInfo& info = kKeys[id];
  switch (info.kind) {
    case KeyKind::kStructural:
    case KeyKind::kNotWritten:
      return;
    case KeyKind::kRefuse:
      kwError(kw, "multiple master Type 1 not supported");
    case KeyKind::kRos: {
      const uint16_t registry = ValueSID(kw, id, value);
      // Registry alone triggers this entry; Ordering and Supplement are structural and would write
      // nothing themselves. All three values are fetched before the first put, so a missing one
      // raises its error with the DICT still untouched.
      if (!parser->keys[kKeyOrdering].seen) kwError(kw, "/%s missing", T1KeyName(kKeyOrdering));
      const uint16_t ordering = ValueSID(kw, kKeyOrdering, parser->keys[kKeyOrdering].value);
      const int32_t supplement = KeyNeeded(kw, kKeySupplement, true);
      DictPutInteger(dict, registry);
      DictPutInteger(dict, ordering);
      DictPutInteger(dict, supplement);
      DictPutOp(dict, info.op);
      return;
    }
    case KeyKind::kString:
      if (ValueEqualsDefault(kw, id, value)) return;
      DictPutInteger(dict, ValueSID(kw, id, value));
      DictPutOp(dict, info.op);
      return;
    case KeyKind::kBoolean: {
      const bool on = ReadBoolean(kw, id, value);
      // A value equal to the default is skipped. Both boolean rows default to "false", so in
      // practice true is written as 1 and false is left out.
      if (on == (std::strcmp(info.initial, "true") == 0)) return;
      DictPutInteger(dict, on ? 1 : 0);
      DictPutOp(dict, info.op);
      return;
    }
    case KeyKind::kNumber:
      PutNumberKey(kw, id, value, dict);
      return;
    case KeyKind::kNumberArray:
      PutNumberArray(kw, id, value, dict);
      return;
    case KeyKind::kMatrix:
      PutMatrix(kw, value, dict);
      return;
    case KeyKind::kNameArray:
      PutNameArray(kw, id, value, dict);
      return;
    case KeyKind::kDeltaArray:
      PutDeltaArray(kw, id, value, dict);
      return;
    case KeyKind::kRndStemUp:
      // RndStemUp true is the old spelling of LanguageGroup 1; false says
      // nothing, and LanguageGroup is taken as it stands.
      if (!ReadBoolean(kw, id, value)) return;
      DictPutInteger(dict, 1);
      DictPutOp(dict, info.op);
      return;
    case KeyKind::kLanguageGroup:
      // Both keys use the same operator. If RndStemUp was true it has already written
      // LanguageGroup 1, having the lower id, and a second entry must not follow.
      if (parser->keys[kKeyRndStemUp].seen &&
          ReadBoolean(kw, kKeyRndStemUp, parser->keys[kKeyRndStemUp].value))
        return;
      PutNumberKey(kw, id, value, dict);
      return;
  }
}

// Turns the saved keys into DICT bytes. Either array may be null, in which case that half is
// skipped.
void ConvertKeys(KW_CONTEXT* kw, OTC_ARRAY* top, OTC_ARRAY* priv) {
  T1_PARSER* parser = Parser(kw);
  if (top) {
    // Ids are walked in ascending order, so the table fixes the order of the operators. This puts
    // Registry, id 1, ahead of the other keys, as CFF wants ROS first in a CID-keyed font.
    for (int id = 0; id <= 24; ++id)
      KeyHandler(kw, id, top);
    // Only the font's own Top DICT needs a box; a font dict has none.
    if (!parser->keys[kKeyFontBBox].seen && parser->current_fd < 0) {
      kwWarning(kw, "missing /FontBBox (default inserted)");
      for (int i = 0; i < 4; ++i)
        DictPutInteger(top, 0);
      DictPutOp(top, kKeys[kKeyFontBBox].op);
    }
  }
  if (priv) {
    for (int id = 26; id <= 41; ++id)
      KeyHandler(kw, id, priv);
    int32_t std_vw = 0;
    // Erode is a fallback: a StdVW given in the font wins, even an empty one. The order of the
    // tests matters, since ErodeStdVW may be called only once Erode has been seen.
    if (!parser->keys[kKeyStdVW].seen && parser->keys[kKeyErode].seen && ErodeStdVW(kw, &std_vw)) {
      DictPutInteger(priv, std_vw);
      DictPutOp(priv, kKeys[kKeyStdVW].op);
    }
  }
}

// Reads one font from its first token to the end of its glyph data. The parser is reused from font
// to font, so every field that could carry something over is reset before the first token. Literal
// names go to TakeKey; /CharStrings ends a name-keyed font and StartData a CID-keyed one, and
// running out of tokens before either is an error.
void ParseFont(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* parser = Parser(kw);
  ClearKeys(kw);
  parser->subrs.count = 0;
  parser->subr_count = -1;
  parser->glyphs.count = 0;
  // A CID-keyed compile raised the growth steps; each font starts from the
  // name-keyed ones.
  parser->buffer.initial = 35000;
  parser->buffer.increment = 50000;
  parser->glyphs.initial = 250;
  parser->glyphs.increment = 50;
  // Slot 0 is reserved up front, so .notdef is glyph 0 wherever it stands in the font.
  KW_GLYPH& notdef = otcArrayAppend<KW_GLYPH>(&parser->glyphs);
  notdef = KW_GLYPH{0, 0, 0, -1, -1, 0, false};  // filled when /.notdef is met
  std::copy(kDefaultMatrix, kDefaultMatrix + 6, parser->font_matrix);
  for (KW_TEXT_RANGE& entry : parser->encoding)
    entry = {-1, 0};
  parser->encoding_names.count = 0;
  parser->standard_encoding = false;
  std::fill(std::begin(parser->seac_glyph), std::end(parser->seac_glyph), -1);
  parser->notdef_seen = false;
  parser->private_seen = false;
  parser->synthetic = false;
  parser->font_name_seen = false;
  // The type kTokEnd stands for "none yet", since the loop stores only integer and string tokens
  // in these two fields.
  parser->last_integer = PS_TOKEN{kTokEnd, 0, 0};
  parser->last_string = PS_TOKEN{kTokEnd, 0, 0};
  parser->cid = false;
  parser->current_fd = -1;
  parser->fd_declared = 0;
  parser->fd_closed = 0;
  parser->cid_map_offset = 0;
  parser->fd_bytes = 0;
  parser->gd_bytes = 0;
  parser->cid_count = 0;
  parser->data_start = 0;
  parser->data_length = 0;
  parser->fdselect.count = 0;
  kw->master_count = 1;
  GlyphNamesReset(kw);
  TokensBegin(kw);

  bool after_currentfile = false;
  for (;;) {
    const PS_TOKEN token = NextToken(kw);
    // The flag lives for exactly one token: it is copied, cleared, and set again only by another
    // currentfile. In "currentfile eexec" the second word finds it true; with any token in
    // between, eexec is not acted on.
    const bool follows_currentfile = after_currentfile;
    after_currentfile = false;
    switch (token.type) {
      case kTokEnd:
        kwError(kw, "premature EOF");
      case kTokInteger:
        // Kept because PostScript puts operands before the operator: in "(Binary) 1200 StartData"
        // both are already past when StartData is met.
        parser->last_integer = token;
        break;
      case kTokString:
        parser->last_string = token;
        break;
      case kTokLiteral:
        if (TakeKey(kw, font, token) == KeyResult::kEndOfFont) {
          // The keys are converted before FinishNameKeyedFont runs; in the StartData branch the
          // finishing is left to FinishCIDFont instead.
          ConvertKeys(kw, &font->top_dict, &font->private_dict);
          FinishNameKeyedFont(kw, font);
          return;
        }
        break;
      case kTokExecutable:
        if (TokenEquals(kw, token, kTokExecutable, "currentfile")) {
          after_currentfile = true;
        } else if (follows_currentfile && TokenEquals(kw, token, kTokExecutable, "eexec")) {
          BeginEexec(kw);
        } else if (follows_currentfile && TokenEquals(kw, token, kTokExecutable, "closefile")) {
          EndEexec(kw);
        } else if (parser->private_seen && !parser->synthetic &&
                   TokenEquals(kw, token, kTokExecutable, "FontDirectory")) {
          // Reached only after /Private and only once per font, because the synthetic flag it sets
          // closes this branch.
          BecomeSynthetic(kw, font);
        } else if (TokenEquals(kw, token, kTokExecutable, "StartData")) {
          // Copies are passed on, so the operands stay as they were even if the parser's own
          // fields change during the call.
          const PS_TOKEN last_string = parser->last_string;
          const PS_TOKEN last_integer = parser->last_integer;
          ParseStartData(kw, font, last_string, last_integer);
          FinishCIDFont(kw, font);
          return;
        }
        break;
      default:
        break;
    }
  }
}
