#include "formats/ps_stream.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/text_helpers.h"

namespace {

// Characters of one token's text the work buffer holds (one more for the zero).
constexpr int kTextLimit = ipsstream::kTokenSize - 1;

bool IsDelimiter(int c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
      return true;
    default:
      return c < 33;
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A file's numbers may be of any size: the double is kept finite and the
// integer is its value truncated towards zero, held to the int32 range.
double KeptFinite(double v) {
  if (std::isnan(v)) return 0.0;
  if (v > DBL_MAX) return DBL_MAX;
  if (v < -DBL_MAX) return -DBL_MAX;
  return v;
}

bool IsInteger(const char* w, int n) {
  int i = (n > 0 && w[0] == '-') ? 1 : 0;
  if (i == n) return false;
  for (; i < n; ++i) {
    if (!IsDigit(w[i])) return false;
  }
  return true;
}

bool LooksReal(const char* w, int n) {
  bool exponent = false, point = false, digit = false;
  int minus_before = 0, minus_after = 0;
  for (int i = 0; i < n; ++i) {
    const char c = w[i];
    if (IsDigit(c)) {
      digit = true;
    } else if (c == '-') {
      if (++(exponent ? minus_after : minus_before) > 1) return false;
    } else if (c == '.') {
      if (point || exponent) return false;
      point = true;
    } else if (c == 'e' || c == 'E') {
      if (exponent || !digit) return false;
      exponent = true;
    } else {
      return false;
    }
  }
  return true;
}

// Decimal magnitude of a number word that did not fit a double: positive for
// an overflow, otherwise an underflow.
long DecimalMagnitude(const char* w, int n) {
  int i = 0;
  if (i < n && w[i] == '-') ++i;
  long magnitude = 0;
  bool leading = true;
  for (; i < n && IsDigit(w[i]); ++i) {
    if (leading && w[i] == '0') continue;
    leading = false;
    ++magnitude;
  }
  if (i < n && w[i] == '.') {
    for (++i; i < n && IsDigit(w[i]); ++i) {
      if (!leading) continue;
      if (w[i] != '0') {
        leading = false;
        break;
      }
      --magnitude;
    }
    while (i < n && IsDigit(w[i]))
      ++i;
  }
  if (i < n && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && w[i] == '-') {
      negative = true;
      ++i;
    }
    long exponent = 0;
    for (; i < n && IsDigit(w[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (w[i] - '0');
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

// Converts the whole word as a decimal number; false when part of it is left.
bool ConvertDecimal(const char* w, int n, double* value) {
  double v = 0.0;
  const auto [end, error] = std::from_chars(w, w + n, v, std::chars_format::general);
  if (end != w + n) return false;
  if (error == std::errc::result_out_of_range) {
    const bool negative = n > 0 && w[0] == '-';
    v = DecimalMagnitude(w, n) > 0 ? DBL_MAX : 0.0;
    if (negative) v = -v;
  } else if (error != std::errc()) {
    return false;
  }
  *value = KeptFinite(v);
  return true;
}

bool LooksRadix(const char* w, int n) {
  for (int i = 0; i < n; ++i) {
    if (!IsDigit(w[i]) && w[i] != '#') return false;
  }
  return true;
}

// base#digits, the digits weighted by powers of the base from the right.
bool ConvertRadix(const char* w, int n, double* value) {
  int i = 0;
  int base = 0;
  for (; i < n && w[i] != '#'; ++i) {
    if (base <= 26) base = base * 10 + (w[i] - '0');
  }
  if (i == n || base < 2 || base > 26) return false;
  double v = 0.0;
  for (++i; i < n; ++i) {
    // A second "#" is no digit.
    if (w[i] == '#') return false;
    v = KeptFinite(v * base + (w[i] - '0'));
  }
  *value = v;
  return true;
}

}  // namespace

ipsstream::ipsstream(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

ipsstream::ipsstream(const char* path) {
  if (!ReadWholeFile(path, kMaxFileSize, &owned_)) {
    failed_ = true;
    return;
  }
  data_ = owned_.data();
  size_ = owned_.size();
}

ipsstream::~ipsstream() = default;

int ipsstream::Get() {
  if (failed_ || position_ >= size_) return -1;
  return data_[position_++];
}

void ipsstream::PutBack() {
  if (!failed_ && position_ > 0) --position_;
}

int ipsstream::KeywordIndex(const char*) const {
  return -1;
}

int ipsstream::NextToken(char* buffer, int size) {
  if (!buffer) size = 0;
  if (size < 0) size = 0;
  char text[kTokenSize];
  int length = 0;
  int kind = kEnd;

  // Reads a word after blanks up to a delimiter (put back), a blank
  // (consumed) or a full buffer; false when the stream ended before any
  // character of it.
  auto read_word = [&]() {
    int c = Get();
    while (c >= 0 && c < 33)
      c = Get();
    if (c < 0) return false;
    PutBack();
    while (length < kTextLimit) {
      c = Get();
      if (c < 0) break;
      if (IsDelimiter(c)) {
        if (c >= 33) PutBack();
        break;
      }
      text[length++] = char(c);
    }
    return true;
  };

  int c = Get();
  while (c >= 0 && c < 33)
    c = Get();
  reached_end_ = c < 0;
  switch (c) {
    case -1:
      break;
    case '%': {
      c = Get();
      while (c >= 0 && c <= 32)
        c = Get();
      while (c >= 32) {
        if (length < kTextLimit) text[length++] = char(c);
        c = Get();
      }
      kind = kComment;
      break;
    }
    case '(': {
      int depth = 1;
      for (;;) {
        c = Get();
        if (c < 0) break;
        if (c == '(') {
          ++depth;
        } else if (c == ')' && --depth == 0) {
          kind = kString;
          break;
        }
        const char* stored = c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (stored) {
          for (; *stored; ++stored) {
            if (length < kTextLimit) text[length++] = *stored;
          }
        } else if (length < kTextLimit) {
          text[length++] = char(c);
        }
      }
      if (kind != kString) length = 0;
      break;
    }
    case '/':
      // A slash directly before a delimiter is the empty name; one at the
      // end of the stream names nothing.
      kind = read_word() ? kName : kEnd;
      break;
    case '<': {
      const int limit = size < kTextLimit ? size : kTextLimit;
      for (;;) {
        c = Get();
        if (c < 0 || c == '>') break;
        if (IsHexDigit(c) && length < limit) text[length++] = char(c);
      }
      kind = kHexString;
      break;
    }
    case '>':
    case ']':
      kind = kClose;
      break;
    case '[':
      kind = kOpenArray;
      break;
    case '{':
      kind = kOpenProc;
      break;
    case '}':
      kind = kCloseProc;
      break;
    case ')':
      // An unmatched ")" is an empty word that does not convert. It is
      // consumed, so a reader that goes on does not meet it again.
      kind = kEnd;
      break;
    default: {
      PutBack();
      read_word();
      double value = 0.0;
      if (IsInteger(text, length)) {
        ConvertDecimal(text, length, &value);
        kind = kInteger;
      } else if (LooksReal(text, length)) {
        kind = ConvertDecimal(text, length, &value) ? kReal : kEnd;
      } else if (LooksRadix(text, length)) {
        kind = ConvertRadix(text, length, &value) ? kInteger : kEnd;
      } else {
        kind = kWord;
      }
      if (kind == kInteger || kind == kReal) {
        number = value;
        integer = TruncateToInt32(value);
      } else if (kind == kEnd) {
        length = 0;
      }
      break;
    }
  }

  if (buffer) {
    const int copied = length < size ? length : size;
    std::memcpy(buffer, text, size_t(copied));
    buffer[copied] = 0;
  }
  return kind;
}

int ipsstream::SkipTo(const char* text) {
  if (!text) return 1;
  const size_t length = std::strlen(text);
  if (failed_) return 0;
  size_t start = position_;
  size_t matched = 0;
  while (matched < length) {
    const int c = Get();
    if (c < 0) return 0;
    if (char(c) == text[matched]) {
      ++matched;
    } else {
      // The mismatching character is not tried as a new start.
      matched = 0;
      start = position_;
    }
  }
  position_ = start;
  return 1;
}

int ipsstream::SkipToToken(int kinds, const char* text) {
  if (!text) text = "";
  char token[kTokenSize];
  for (;;) {
    const int kind = NextToken(token, kTextLimit);
    if (kind == kEnd || failed_) return 0;
    // Plain words are kind 0, which no bit selects: kinds 0 asks for them.
    const bool wanted = kinds == kWord ? kind == kWord : (kind & kinds) != 0;
    if (wanted && EqualIgnoringCase(token, text)) return 1;
  }
}
