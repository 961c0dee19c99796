// AFM files: the text metrics files beside Type 1 fonts, read into and written
// from a metrics record. The reader knows a fixed subset of the keys and skips
// the rest a line at a time; the writer always writes the same keys in the
// same order.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/afm_stream.h"
#include "model/encoding.h"
#include "model/font_metrics.h"
#include "model/model_helpers.h"
#include "model/textfiles.h"

// ---- iafmstream ----

namespace {

// The same six characters whatever the locale, unlike isspace, and bytes above 127 can be passed
// as a plain char without harm.
bool IsStreamSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

void iafmstream::SkipSpace() {
  while (position_ < size_ && IsStreamSpace(data_[position_]))
    ++position_;
}

// Characters past kMaxWord are taken but not stored, so the position still ends up behind the
// whole word. The separator after the word is left unread: when a key has no value, the ReadLine
// that follows meets the line end at once and gives an empty string instead of the next line.
// False means the end of the bytes or an earlier failure; it does not set failed_.
bool iafmstream::ReadWord(std::string* word) {
  word->clear();
  if (failed_) return false;
  SkipSpace();
  while (position_ < size_ && !IsStreamSpace(data_[position_])) {
    if (word->size() < kMaxWord) word->push_back(data_[position_]);
    ++position_;
  }
  return !word->empty();
}

// True means that bytes were taken, not that the line holds text. A carriage return and a line
// feed each end a line, so a CRLF file gives an empty line after each real one, which
// ReadSectionLine skips. When n characters are stored the call stops there and the next call goes
// on from that point.
bool iafmstream::ReadLine(std::string* line, size_t n) {
  line->clear();
  if (failed_ || position_ >= size_) return false;
  while (position_ < size_ && line->size() < n) {
    const char c = data_[position_];
    if (c == '\r' || c == '\n') {
      ++position_;
      break;
    }
    ++position_;
    // Drops leading blanks and control characters, so the space between a key and its value does
    // not become part of the value. The cast keeps bytes above 127, which would be negative where
    // char is signed.
    if (line->empty() && static_cast<unsigned char>(c) < '!') continue;
    line->push_back(c);
  }
  return true;
}

// A missing number sets failed_, which makes every later read return false, and leaves *value
// untouched. The scan runs on a local p, so on failure only the white space before the number has
// been passed.
bool iafmstream::ReadInteger(int64_t* value, int64_t low, int64_t high) {
  if (failed_) return false;
  SkipSpace();
  size_t p = position_;
  bool negative = false;
  if (p < size_ && (data_[p] == '+' || data_[p] == '-')) negative = data_[p++] == '-';
  if (p >= size_ || !IsDigit(data_[p])) {
    failed_ = true;
    return false;
  }
  // Saturates far beyond any range a caller asks for.
  int64_t v = 0;
  while (p < size_ && IsDigit(data_[p])) {
    // Once v reaches 2^40 further digits are passed but not added. The last multiplication
    // therefore stays near 1.1e13, far from overflowing, and the clamp below brings the result
    // into the caller's range.
    if (v < (int64_t(1) << 40)) v = v * 10 + (data_[p] - '0');
    ++p;
  }
  // Numbers written with a fraction ("-168.0") keep their integer part.
  if (p < size_ && data_[p] == '.') {
    // The fraction has to be taken as well, or ".0" would be read as the next word. It is cut off,
    // not rounded: "-168.9" gives -168.
    ++p;
    while (p < size_ && IsDigit(data_[p]))
      ++p;
  }
  position_ = p;
  if (negative) v = -v;
  *value = std::clamp(v, low, high);
  return true;
}

// Copies at most 64 characters that can occur in a number and parses the copy. As with
// ReadInteger, no number sets failed_ and leaves *value unchanged; so does a number too large for
// a double.
bool iafmstream::ReadDouble(double* value) {
  if (failed_) return false;
  SkipSpace();
  char text[65];
  size_t n = 0;
  while (position_ + n < size_ && n < sizeof text - 1) {
    const char c = data_[position_ + n];
    if (!IsDigit(c) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') break;
    text[n++] = c;
  }
  // Makes text[0] readable when no character was copied; from_chars then gets an empty range and
  // reports an error. It does not accept a leading "+", which is why that sign is stepped over
  // below.
  text[n] = 0;
  // Read in the C form whatever the program's locale: a decimal comma
  // locale would stop at the point.
  const char* from = text[0] == '+' ? text + 1 : text;
  double v = 0;
  const auto [end, ec] = std::from_chars(from, text + n, v);
  if (ec != std::errc() || !std::isfinite(v)) {
    failed_ = true;
    return false;
  }
  // Measured from text and not from from, so a skipped "+" counts: "+12.5" moves the position by
  // 5.
  position_ += static_cast<size_t>(end - text);
  *value = v;
  return true;
}

// Takes text up to the matching ")", keeping inner parentheses: "(a(b)c)" gives "a(b)c".
// Characters past n are taken but not stored. A missing "(" returns false without setting failed_,
// so the caller can try something else; if the bytes end before the closing ")", what was
// collected is returned with true.
bool iafmstream::ReadParenthesised(std::string* value, size_t n) {
  value->clear();
  if (failed_) return false;
  SkipSpace();
  if (position_ >= size_ || data_[position_] != '(') return false;
  ++position_;
  int64_t depth = 1;
  while (position_ < size_) {
    char c = data_[position_++];
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) break;
    if (IsStreamSpace(c)) c = ' ';
    if (value->size() < n) value->push_back(c);
  }
  return true;
}

// Values outside 32 bits are clamped, not refused. On false *value keeps its old content, which
// callers rely on to leave a field as it was.
bool ParseTokenInteger(const char* token, int32_t* value) {
  int64_t v = 0;
  if (!ParseCInteger(token, &v)) return false;
  *value = static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  return true;
}

// ---- reading ----

namespace {

// The limit of a rest-of-line value and of a section line.
constexpr size_t kAfmLineLimit = 1024;

// These numbers are compared with what FindAFMKeyword returns, so they must stay equal to the
// values in its keyword table. A keyword without a case in ReadKey is skipped with its line.
enum AfmKey {
  kKeyTrue = 1,
  kKeyComment = 2,
  kKeyVersion = 3,
  kKeyNotice = 4,
  kKeyFontBBox = 5,
  kKeyFontName = 7,
  kKeyFullName = 8,
  kKeyFamilyName = 9,
  kKeyWeight = 10,
  kKeyItalicAngle = 11,
  kKeyIsFixedPitch = 12,
  kKeyUnderlinePosition = 13,
  kKeyUnderlineThickness = 14,
  kKeyCapHeight = 15,
  kKeyXHeight = 16,
  kKeyDescender = 17,
  kKeyAscender = 18,
  kKeyStartCharMetrics = 19,
  kKeyC = 20,
  kKeyWX = 21,
  kKeyN = 22,
  kKeyB = 23,
  kKeyEndCharMetrics = 24,
  kKeyStartKernPairs = 26,
  kKeyKPX = 27,
  kKeyEncodingScheme = 35,
  kKeyStandardEncoding = 40,
  kKeyAdobeStandardEncoding = 41,
  kKeyFontSpecific = 42,
  kKeyCopyright = 43,
  kKeyUniqueID = 44,
};

constexpr int kPanoseMonospaced = 9;

// The keys of a character line, looked up without going through the whole
// keyword table for every token of every line.
int CharLineKey(const char* token) {
  static constexpr std::pair<const char*, int> kKeys[] = {
      {"C", kKeyC}, {"WX", kKeyWX}, {"N", kKeyN}, {"B", kKeyB}};
  for (const auto& [text, key] : kKeys)
    if (strcasecmp(token, text) == 0) return key;
  return -1;
}

// Splits a section line in place into its tokens (separated by spaces, line
// feeds and semicolons).
std::vector<const char*> SplitTokens(std::string* line) {
  // The tokens point into *line and are valid only until it is changed or destroyed. "C 32 ; WX
  // 250 ;" gives "C", "32", "WX", "250". A tab is not a separator.
  std::vector<const char*> tokens;
  char* p = line->data();
  char* const end = p + line->size();
  while (p < end) {
    // Writing zeros over the separators is what ends the token before them. A token that reaches
    // the end of the line is ended by the string's own terminating zero.
    while (p < end && (*p == ' ' || *p == '\n' || *p == ';'))
      *p++ = 0;
    if (p >= end) break;
    tokens.push_back(p);
    while (p < end && *p != ' ' && *p != '\n' && *p != ';')
      ++p;
  }
  return tokens;
}

// Reads lines until one holds tokens. False when the bytes ended first.
bool ReadSectionLine(iafmstream& in, std::string* line, std::vector<const char*>* tokens) {
  // The tokens point into *line, so the caller must keep both together and use them before the
  // next call. After the last line the list is empty and the result false.
  while (in.ReadLine(line, kAfmLineLimit)) {
    if (line->empty()) continue;
    *tokens = SplitTokens(line);
    return true;
  }
  tokens->clear();
  return false;
}

// Fills a metrics record it does not own. Keys are read word by word, while the character and
// kerning sections are read by line. Nothing is reset first: glyphs are appended to those present,
// and fields without a key in the file keep their values.
class AfmReader {
 public:
  AfmReader(FONTMETRICS* m, const char* data, size_t size) : m_(m), in_(data, size) {}

  // The failure test belongs inside the loop: ReadWord also returns false on a failed stream, so
  // the loop condition alone could not tell a bad number (-1) from the end of the bytes (0).
  // Fields set before the failure keep their new values.
  int Read() {
    std::string word;
    while (in_.ReadWord(&word)) {
      ReadKey(word);
      if (in_.Failed()) return -1;
    }
    return 0;
  }

 private:
  std::string RestOfLine() {
    std::string rest;
    in_.ReadLine(&rest, kAfmLineLimit);
    return rest;
  }

  void SkipLine() { RestOfLine(); }

  // Gives 0 when there is no number; the stream is then marked failed and Read returns -1 after
  // the current key.
  int32_t ReadInt32() {
    int64_t v = 0;
    in_.ReadInteger(&v, INT32_MIN, INT32_MAX);
    return static_cast<int32_t>(v);
  }

  // Out-of-range numbers are clamped: 40000 becomes 32767.
  int16_t ReadInt16() {
    int64_t v = 0;
    in_.ReadInteger(&v, INT16_MIN, INT16_MAX);
    return static_cast<int16_t>(v);
  }

  // Each case takes its own value from the stream. Cases that read a number or one word leave the
  // rest of the line, and the line end is passed as white space before the next key.
  void ReadKey(const std::string& word) {
    FONTINFO& info = m_->info;
    MASTERINFO& master = m_->master;
    std::string next;
    switch (FindAFMKeyword(word.c_str())) {
      case kKeyComment:
        in_.ReadWord(&next);
        switch (FindAFMKeyword(next.c_str())) {
          case kKeyCopyright:
            SetString(&info.notice, RestOfLine().c_str());
            break;
          case kKeyUniqueID:
            info.unique_id = ReadInt32();
            break;
          default:
            SkipLine();
            break;
        }
        break;
      case kKeyVersion:
        SetString(&info.version, RestOfLine().c_str());
        break;
      case kKeyNotice:
        SetString(&info.copyright, RestOfLine().c_str());
        break;
      case kKeyFontBBox:
        // The corners come in file order: left, bottom, right, top. Once a number cannot be read,
        // the remaining corners are set to 0 and Read returns -1.
        master.font_bbox.xMin = ReadInt16();
        master.font_bbox.yMin = ReadInt16();
        master.font_bbox.xMax = ReadInt16();
        master.font_bbox.yMax = ReadInt16();
        break;
      case kKeyFontName:
        SetString(&info.font_name, RestOfLine().c_str());
        break;
      case kKeyFullName: {
        const std::string rest = RestOfLine();
        SetString(&info.full_name, rest.c_str());
        SetString(&info.mac_compatible, rest.c_str());
        break;
      }
      case kKeyFamilyName: {
        const std::string rest = RestOfLine();
        // One key fills three names. WriteAFM writes family_name and falls back to
        // pref_family_name when that is null.
        SetString(&info.family_name, rest.c_str());
        SetString(&info.pref_family_name, rest.c_str());
        SetString(&info.menu_name, rest.c_str());
        break;
      }
      case kKeyWeight:
        in_.ReadWord(&next);
        SetString(&info.weight, next.c_str());
        break;
      case kKeyItalicAngle:
        in_.ReadDouble(&info.italic_angle);
        break;
      case kKeyIsFixedPitch:
        in_.ReadWord(&next);
        if (FindAFMKeyword(next.c_str()) == kKeyTrue) {
          info.is_fixed_pitch = 1;
          info.panose[kPanoseProportion] = kPanoseMonospaced;
        } else {
          // Only "true" touches the PANOSE digits; any other word clears the flag and leaves them
          // as they were.
          info.is_fixed_pitch = 0;
        }
        break;
      case kKeyUnderlinePosition:
        info.underline_position = ReadInt16();
        break;
      case kKeyUnderlineThickness:
        info.underline_thickness = ReadInt16();
        break;
      case kKeyCapHeight:
        master.cap_height = ReadInt32();
        break;
      case kKeyXHeight:
        master.x_height = ReadInt32();
        break;
      case kKeyDescender:
        master.descender = ReadInt32();
        break;
      case kKeyAscender:
        master.ascender = ReadInt32();
        break;
      case kKeyStartCharMetrics:
        ReadCharMetrics();
        break;
      case kKeyStartKernPairs:
        ReadKernPairs();
        break;
      case kKeyEncodingScheme:
        in_.ReadWord(&next);
        switch (FindAFMKeyword(next.c_str())) {
          case kKeyStandardEncoding:
          case kKeyAdobeStandardEncoding:
            // The two fields are set together because WriteAFM looks at both: a nonzero ms_charset
            // there rules out the standard scheme and selects the record's own encoding. An
            // unknown scheme changes neither.
            m_->encoding_id = 1;
            info.ms_charset = 0;
            break;
          case kKeyFontSpecific:
            m_->encoding_id = 0;
            info.ms_charset = 200;
            break;
          default:
            break;
        }
        break;
      default:
        SkipLine();
        break;
    }
  }

  // Reads one glyph per line up to EndCharMetrics, a line without tokens or the end of the bytes.
  // Missing or unreadable values leave the glyph's field as constructed, and the glyph is kept all
  // the same.
  void ReadCharMetrics() {
    SkipLine();  // the count is not trusted
    // Appended in one go at the end: the record's array grows by a few slots
    // at a time.
    std::vector<std::unique_ptr<METRICSGLYPH>> read;
    std::string line;
    std::vector<const char*> tokens;
    while (ReadSectionLine(in_, &line, &tokens)) {
      if (tokens.empty() || FindAFMKeyword(tokens[0]) == kKeyEndCharMetrics) break;
      auto g = std::make_unique<METRICSGLYPH>();
      // Stays -1 when the line has no code or gives "C -1"; the glyph is then added without
      // entering the encoding.
      int32_t code = -1;
      // Each key takes its values by advancing i, so a value is not looked at again as a key. In
      // "N C ; B 0 0 500 700" the glyph name C is therefore not mistaken for a code key.
      for (size_t i = 0; i < tokens.size(); ++i) {
        int32_t v = 0;
        switch (CharLineKey(tokens[i])) {
          case kKeyC:
            if (i + 1 < tokens.size() && ParseTokenInteger(tokens[++i], &v)) code = v;
            break;
          case kKeyWX:
            if (i + 1 < tokens.size() && ParseTokenInteger(tokens[++i], &v))
              g->width = ClampToInt16(v);
            break;
          case kKeyN:
            if (i + 1 < tokens.size()) SetString(&g->name, tokens[++i]);
            break;
          case kKeyB: {
            int16_t* box[4] = {&g->bbox.xMin, &g->bbox.yMin, &g->bbox.xMax, &g->bbox.yMax};
            // Takes up to four tokens in the order of the corners. One that is not a number is
            // used up but leaves its corner unchanged, so the later numbers still reach their own
            // corners.
            for (int k = 0; k < 4 && i + 1 < tokens.size(); ++k)
              if (ParseTokenInteger(tokens[++i], &v)) *box[k] = ClampToInt16(v);
            break;
          }
          default:
            break;
        }
      }
      // The encoding holds code_limit codes: code_limit itself is outside.
      if (code >= 0 && code < m_->code_limit) m_->encoding.SetName(code, g->name.Get());
      read.push_back(std::move(g));
    }
    if (read.empty()) return;
    std::vector<METRICSGLYPH*> added;
    added.reserve(read.size());
    for (const auto& g : read)
      added.push_back(g.get());
    m_->glyphs.Append(added.data(), int32_t(std::min<size_t>(added.size(), INT32_MAX)));
    // The record's array now holds the pointers, so the unique_ptrs must let go of them without
    // deleting. Until this point they free the glyphs if reading is cut short by an exception.
    for (auto& g : read)
      g.release();
  }

  // Handles lines such as "KPX A V -80": left name, right name, value. Names are resolved against
  // the glyphs already in the record, so a pair naming a glyph that is not there yet is dropped.
  void ReadKernPairs() {
    SkipLine();  // the count is not trusted
    // The first record of each name, as FindChar finds it. Records are only
    // ever appended, so the index is extended rather than rebuilt for every
    // kerning section.
    std::unordered_map<std::string, int32_t>& index = name_index_;
    for (; indexed_ < m_->glyphs.Count(); ++indexed_) {
      const METRICSGLYPH* g = m_->glyphs.data()[indexed_];
      // emplace does not replace an entry, so of several records with the same name the lowest
      // index stays.
      if (!g->name.IsNull()) index.emplace(g->name.Get(), indexed_);
    }
    PairSetter pairs(m_);
    std::string line;
    std::vector<const char*> tokens;
    while (ReadSectionLine(in_, &line, &tokens)) {
      // Any line that is not a KPX line ends the section, and it has been taken from the stream by
      // then. A KPX line that is too short, or whose value is not a number, is only skipped.
      if (tokens.empty() || FindAFMKeyword(tokens[0]) != kKeyKPX) break;
      if (tokens.size() < 4) continue;
      const auto left = index.find(tokens[1]);
      const auto right = index.find(tokens[2]);
      int32_t value = 0;
      if (left == index.end() || right == index.end() || !ParseTokenInteger(tokens[3], &value))
        continue;
      pairs.Set(left->second, right->second, value);
    }
    // The pairs reach the record only here; PairSetter has no destructor that would store them.
    pairs.Finish();
  }

  // Sets pairs as METRICSGLYPH::SetKernPair does, with the same resulting
  // order, but on a working copy of each left glyph's pairs with an index of
  // them, stored back once at the end: pair arrays grow by a few slots at a
  // time, and a file of many pairs per glyph would otherwise cost a scan and a
  // copy of the pairs per line. Removed pairs are marked and dropped when
  // stored back.
  class PairSetter {
   public:
    explicit PairSetter(FONTMETRICS* m) : m_(m) {}

    // left and right are record indexes. A nonzero value changes the pair in place or appends it,
    // and 0 removes it. Setting a removed pair again appends it at the end, just as a real removal
    // followed by an addition would.
    void Set(int32_t left, int32_t right, int32_t value) {
      // The pairs are copied on the first use of a left glyph only. Until Finish the copy is the
      // current state, and changes made directly to the record's pairs would be overwritten.
      auto [it, fresh] = touched_.try_emplace(left);
      Touched& t = it->second;
      if (fresh) {
        const EXARRAY<METRICPAIR>& pairs = m_->glyphs.data()[left]->pairs;
        t.pairs.assign(pairs.begin(), pairs.end());
        // Runs backwards so that, where a key occurs twice, the first pair is the one the index
        // ends up with.
        for (size_t i = t.pairs.size(); i-- > 0;)
          t.position[t.pairs[i].key] = i;
      }
      const auto found = t.position.find(right);
      if (found != t.position.end()) {
        METRICPAIR& pair = t.pairs[found->second];
        if (value != 0) {
          pair.value = value;
        } else {
          // Marked rather than erased: erasing would shift the pairs behind it and make the
          // indexes held in position wrong.
          pair.key = kRemoved;
          t.position.erase(found);
        }
      } else if (value != 0) {
        t.pairs.push_back({right, value});
        t.position[right] = t.pairs.size() - 1;
      }
    }

    // Replaces the pair array of each touched glyph as a whole. The map's order does not matter,
    // since each entry concerns a different left glyph.
    void Finish() {
      for (auto& [left, t] : touched_) {
        std::erase_if(t.pairs, [](const METRICPAIR& pair) { return pair.key == kRemoved; });
        EXARRAY<METRICPAIR>& pairs = m_->glyphs.data()[left]->pairs;
        pairs.RemoveAt(0, pairs.Count(), true);
        if (!t.pairs.empty()) pairs.Append(t.pairs.data(), int32_t(t.pairs.size()));
      }
      touched_.clear();
    }

   private:
    // Cannot be mistaken for a pair being set, because right indexes come from the name index and
    // start at 0.
    static constexpr int32_t kRemoved = -1;
    struct Touched {
      std::vector<METRICPAIR> pairs;
      // Holds live pairs only; an entry is erased when its pair is marked as removed.
      std::unordered_map<int32_t, size_t> position;  // right glyph to pair
    };
    FONTMETRICS* m_;
    std::unordered_map<int32_t, Touched> touched_;
  };

  FONTMETRICS* m_;
  iafmstream in_;
  std::unordered_map<std::string, int32_t> name_index_;
  // Number of leading records already in name_index_. It lives as long as the reader, so a second
  // kerning section indexes only the glyphs added since the first.
  int32_t indexed_ = 0;
};

}  // namespace

// Returns 1 when the file cannot be read, -1 when a number in it is malformed and 0 on success.
int FONTMETRICS::ReadAFM(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxReadFileBytes, &bytes)) return 1;
  return ReadAFMFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int FONTMETRICS::ReadAFMFromMemory(const char* data, size_t size) {
  return AfmReader(this, data, size).Read();
}

// ---- writing ----

namespace {

constexpr const char* kCRLF = "\r\n";

void AppendFormat(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats twice: once without a buffer to learn the length, then into the string. The first pass
// uses up args, hence the copy for the second. When the length is 0 or an error, nothing is
// appended.
void AppendFormat(std::string* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    const size_t old = out->size();
    // vsnprintf also writes a terminating zero, so one more character is made room for and cut off
    // again afterwards.
    out->resize(old + size_t(n) + 1);
    std::vsnprintf(out->data() + old, size_t(n) + 1, format, again);
    out->resize(old + size_t(n));
  }
  va_end(again);
}

// The reader takes such a value up to the line end, so a line break inside text would turn its
// remainder into a new key; the text goes through OneLine for that reason.
void AppendKeyText(std::string* out, const char* key, const char* text) {
  *out += key;
  *out += ' ';
  *out += OneLine(text);
  *out += kCRLF;
}

bool IsNotdef(const METRICSGLYPH* g) {
  return !g->name.IsNull() && std::strcmp(g->name.Get(), ".notdef") == 0;
}

}  // namespace

// Builds the whole file in memory before touching the path, because the section counts stand ahead
// of their lines. Returns 0, or 1 for a null path or a failed write. Only the low two bits of
// flags are used; they steer the encoding scheme.
int FONTMETRICS::WriteAFM(const char* path, int flags) const {
  if (!path) return 1;
  const FONTINFO& fi = info;
  std::string out;
  out += "StartFontMetrics 2.0";
  out += kCRLF;
  if (!fi.notice.IsNull()) AppendKeyText(&out, "Comment Copyright", fi.notice.Get());
  if (fi.unique_id > 0) AppendFormat(&out, "Comment UniqueID %d\r\n", fi.unique_id);
  out += "Comment Panose";
  for (uint8_t b : fi.panose)
    AppendFormat(&out, " %d", b);
  out += kCRLF;
  if (!fi.full_name.IsNull()) AppendKeyText(&out, "FullName", fi.full_name.Get());
  if (!fi.font_name.IsNull()) AppendKeyText(&out, "FontName", fi.font_name.Get());
  const OWNED_STRING& family = fi.family_name.IsNull() ? fi.pref_family_name : fi.family_name;
  if (!family.IsNull()) AppendKeyText(&out, "FamilyName", family.Get());
  if (!fi.weight.IsNull()) AppendKeyText(&out, "Weight", fi.weight.Get());
  if (!fi.copyright.IsNull()) AppendKeyText(&out, "Notice", fi.copyright.Get());
  if (!fi.version.IsNull()) AppendKeyText(&out, "Version", fi.version.Get());
  out += fi.is_fixed_pitch ? "IsFixedPitch true\r\n" : "IsFixedPitch false\r\n";
  AppendFormat(&out, "ItalicAngle %.2f\r\n", fi.italic_angle);
  const SRECT& box = master.font_bbox;
  AppendFormat(&out, "FontBBox %d %d %d %d\r\n", box.xMin, box.yMin, box.xMax, box.yMax);
  AppendFormat(&out, "Ascender %d\r\n", master.ascender);
  AppendFormat(&out, "Descender %d\r\n", master.descender);
  AppendFormat(&out, "XHeight %d\r\n", master.x_height);
  AppendFormat(&out, "CapHeight %d\r\n", master.cap_height);
  AppendFormat(&out, "UnderlinePosition %d\r\n", fi.underline_position);
  AppendFormat(&out, "UnderlineThickness %d\r\n", fi.underline_thickness);
  // The count guards the array: entry 0 is written only when there is at least one stem value.
  // ReadKey has no case for these two keys.
  if (fi.stem_snap_h_num > 0) AppendFormat(&out, "StdHW %d\r\n", master.stem_snap_h[0]);
  if (fi.stem_snap_v_num > 0) AppendFormat(&out, "StdVW %d\r\n", master.stem_snap_v[0]);

  // The low bits of flags decide: 1 asks for the standard scheme, 2 follows encoding_id, 0 and 3
  // give a font-specific one. A nonzero ms_charset overrides them all, so flags 1 with charset 200
  // still writes "FontSpecific".
  bool standard = encoding_id == 1 || encoding_id == 2;
  switch (flags & 3) {
    case 1:
      standard = true;
      break;
    case 2:
      break;
    default:
      standard = false;
      break;
  }
  if (fi.ms_charset != 0) standard = false;
  const char* scheme = standard               ? "AdobeStandardEncoding"
                       : fi.ms_charset == 204 ? "AdobeStandardCyrillic"
                                              : "FontSpecific";
  AppendKeyText(&out, "EncodingScheme", scheme);

  // The encoding the codes of the character lines come from.
  ENCODING writing;
  // The record's own encoding wins whenever the ID is 0 or a charset is set. Otherwise the
  // standard scheme loads encoding 1 even when encoding_id is 2, to agree with the name written
  // above, and an ID that cannot be loaded falls back to 1 too.
  if (encoding_id == 0 || fi.ms_charset != 0) {
    writing.Assign(&encoding);
  } else if (standard) {
    g_EncodingList.LoadEncoding(&writing, 1, 1);
  } else if (!g_EncodingList.LoadEncoding(&writing, encoding_id, 0)) {
    g_EncodingList.LoadEncoding(&writing, 1, 1);
  }

  const int32_t count = glyphs.Count();
  std::unordered_map<std::string, int32_t> first_record;  // as FindChar finds it
  // Runs backwards and overwrites, so the lowest index of each name remains.
  for (int32_t i = count - 1; i >= 0; --i) {
    const METRICSGLYPH* g = glyphs.data()[i];
    if (!g->name.IsNull()) first_record[g->name.Get()] = i;
  }
  std::unordered_map<std::string, int> first_writing_code;
  // The record written for each code, or -1 for none.
  int32_t at_code[ENCODING::kStandardCodes];
  // Records that were given a code; the rest get a line with code -1 further down.
  std::vector<char> marked(static_cast<size_t>(count), 0);
  // Going down makes the lowest code of a repeated name the one kept. The same pass sets every
  // at_code entry to -1, also for codes without a name.
  for (int code = ENCODING::kStandardCodes - 1; code >= 0; --code) {
    at_code[code] = -1;
    const char* name = writing.GetName(code);
    if (!name) continue;
    first_writing_code[name] = code;
  }
  // A name found at several codes places the same record at each, so that glyph gets one line per
  // code.
  for (int code = 0; code < ENCODING::kStandardCodes; ++code) {
    const char* name = writing.GetName(code);
    if (!name) continue;
    const auto found = first_record.find(name);
    if (found == first_record.end()) continue;
    at_code[code] = found->second;
    marked[size_t(found->second)] = 1;
  }
  // A later record of a name already placed takes its first code.
  for (int32_t i = 0; i < count; ++i) {
    const METRICSGLYPH* g = glyphs.data()[i];
    if (marked[size_t(i)] || g->name.IsNull() || IsNotdef(g)) continue;
    const auto code = first_writing_code.find(g->name.Get());
    if (code == first_writing_code.end()) continue;
    // Replaces the record placed there before. With "A" as records 3 and 9 and 65 as its first
    // code, at_code[65] goes from 3 to 9.
    at_code[code->second] = i;
    marked[size_t(i)] = 1;
  }

  // CompareAfmOrder: codes of the record's own encoding first, in code order,
  // then the rest by name, ".notdef" last.
  std::unordered_map<std::string, int> own_code;
  // This is the record's own encoding, not the one chosen for writing, so the sort order does not
  // depend on flags. Going down again keeps the lowest code.
  for (int code = encoding.NameCount() - 1; code >= 0; --code) {
    const char* name = encoding.GetName(code);
    if (name) own_code[name] = code;
  }
  struct SortKey {
    int32_t record;
    int group;  // 0 encoded, 1 by name, 2 ".notdef"
    int code;
  };
  std::vector<SortKey> order;
  order.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const METRICSGLYPH* g = glyphs.data()[i];
    SortKey key{i, 1, 0};
    // Tested before the encoding lookup, so a ".notdef" that has a code still sorts last.
    if (IsNotdef(g)) {
      key.group = 2;
    } else if (!g->name.IsNull()) {
      const auto code = own_code.find(g->name.Get());
      if (code != own_code.end()) key = {i, 0, code->second};
    }
    order.push_back(key);
  }
  // Equal keys keep their record order because the sort is stable. For two ".notdef" records the
  // comparison must be false both ways, and a null name compares as an empty one.
  std::stable_sort(order.begin(), order.end(), [this](const SortKey& a, const SortKey& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.group == 0) return a.code < b.code;
    if (a.group == 2) return false;
    const char* na = glyphs.data()[a.record]->name.Get();
    const char* nb = glyphs.data()[b.record]->name.Get();
    return std::strcmp(na ? na : "", nb ? nb : "") < 0;
  });

  // Records without a name are left out: their line could not be read back.
  auto writable = [](const METRICSGLYPH* g) { return !g->name.IsNull() && !IsNotdef(g); };
  std::string lines;
  int32_t line_count = 0;
  auto append_char_line = [&lines, &line_count](int code, const METRICSGLYPH* g) {
    // The spaces around ";" and the key names are what SplitTokens and CharLineKey expect. A
    // typical line is "C 65 ; WX 722 ; N A ; B 15 0 706 674 ;".
    AppendFormat(&lines, "C %d ; WX %d ; N %s ; B %d %d %d %d ;\r\n", code, g->width,
                 OneLine(g->name.Get()).c_str(), g->bbox.xMin, g->bbox.yMin, g->bbox.xMax,
                 g->bbox.yMax);
    ++line_count;
  };
  // Coded glyphs come first, in rising code order; those without a code follow in the sorted
  // order.
  for (int code = 0; code < ENCODING::kStandardCodes; ++code) {
    if (at_code[code] < 0) continue;
    const METRICSGLYPH* g = glyphs.data()[at_code[code]];
    if (writable(g)) append_char_line(code, g);
  }
  for (const SortKey& key : order) {
    const METRICSGLYPH* g = glyphs.data()[key.record];
    if (!marked[size_t(key.record)] && writable(g)) append_char_line(-1, g);
  }
  AppendFormat(&out, "StartCharMetrics %d\r\n", line_count);
  out += lines;
  out += "EndCharMetrics";
  out += kCRLF;

  lines.clear();
  int32_t kern_count = 0;
  for (const SortKey& key : order) {
    const METRICSGLYPH* g = glyphs.data()[key.record];
    if (g->pairs.Count() == 0 || g->name.IsNull()) continue;
    for (const METRICPAIR& pair : g->pairs) {
      const METRICSGLYPH* right = GlyphAt(pair.key);
      // Only pairs that get a line are counted, so StartKernPairs matches the lines below it. A
      // key that leads to no glyph, or to one without a name, is left out.
      if (pair.value == 0 || !right || right->name.IsNull()) continue;
      AppendFormat(&lines, "KPX %s %s %d\r\n", OneLine(g->name.Get()).c_str(),
                   OneLine(right->name.Get()).c_str(), pair.value);
      ++kern_count;
    }
    // A blank line closes each left glyph's group; ReadSectionLine skips it when the file is read
    // back.
    lines += kCRLF;
  }
  // With no pair written the whole kerning block is left out, including blank lines collected for
  // glyphs whose pairs were all skipped.
  if (kern_count > 0) {
    out += "StartKernData\r\n";
    AppendFormat(&out, "StartKernPairs %d\r\n", kern_count);
    out += lines;
    out += "EndKernPairs\r\n";
    out += "EndKernData\r\n";
  }
  out += "EndFontMetrics";
  out += kCRLF;
  return WriteFileReplacing(path, out) ? 0 : 1;
}
