// The tokenizer of the Type 1 reader and the value readers built on it. The
// reader does not interpret PostScript: it walks tokens and picks out the
// keys it knows.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "formats/t1_reader.h"
#include "formats/text_helpers.h"

namespace {

bool IsBracket(int c) {
  return c != 0 && std::strchr("{}[]()<>", c) != nullptr;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

int32_t HeldToInt32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

// Digits of the given base from text on, up to the first that does not fit;
// stops growing once past every 32-bit value.
uint64_t ParseDigits(const char* text, int base, const char** end) {
  uint64_t value = 0;
  for (; DigitValue(*text) < base; ++text) {
    if (value <= UINT32_MAX) value = value * unsigned(base) + unsigned(DigitValue(*text));
  }
  if (end) *end = text;
  return value;
}

// An optional sign and decimal digits; 0 when there are none.
int32_t ParseDecimal(const char* text, const char** end) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  const uint64_t value = ParseDigits(text, 10, end);
  return HeldToInt32(negative ? -int64_t(value) : int64_t(value));
}

// The integer of a token: the leading decimal integer, or base#digits with a
// base from 2 to 36 (the radix numbers of PostScript, whose digits are an
// unsigned 32-bit pattern: 16#FFFFFFFF is -1).
int32_t TokenToInt(const char* text) {
  const char* hash = std::strchr(text, '#');
  if (!hash) return ParseDecimal(text, nullptr);
  const char* end = nullptr;
  const int32_t base = ParseDecimal(text, &end);
  if (end != hash || base < 2 || base > 36) return 0;
  const uint64_t value = ParseDigits(hash + 1, base, nullptr);
  if (value > UINT32_MAX) return INT32_MAX;
  return int32_t(uint32_t(value));
}

// An integer as the C format "%i" reads it: a sign, then 0x for hexadecimal,
// a leading 0 for octal, else decimal.
int32_t TokenToPrefixedInt(const char* text) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && DigitValue(text[2]) < 16) {
    base = 16;
    text += 2;
  } else if (text[0] == '0') {
    base = 8;
  }
  const uint64_t value = ParseDigits(text, base, nullptr);
  return HeldToInt32(negative ? -int64_t(value) : int64_t(value));
}

// A sign, digits with an optional point and an optional exponent; the
// longest prefix of that form is converted, 0.0 when there is none or it
// lies outside the doubles. No locale takes part.
double TokenToReal(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
    ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  const char* digits = text;
  size_t mantissa = 0;
  while (*text >= '0' && *text <= '9')
    ++text, ++mantissa;
  if (*text == '.') {
    ++text;
    while (*text >= '0' && *text <= '9')
      ++text, ++mantissa;
  }
  if (mantissa == 0) return 0.0;
  const char* end = text;
  if (*text == 'e' || *text == 'E') {
    const char* exponent = text + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (*exponent >= '0' && *exponent <= '9') {
      while (*exponent >= '0' && *exponent <= '9')
        ++exponent;
      end = exponent;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(digits, end, value, std::chars_format::general);
  if (result.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

}  // namespace

int T1ISTREAM::NextToken(char* buffer) {
  int length = 0;
  int c;
  if (pushback) {
    pushback = 0;
    if (pushbackText[0] != '/') {
      buffer[0] = pushbackText[0];
      buffer[1] = 0;
      return 1;
    }
    buffer[length++] = '/';
  }
  for (;;) {
    c = ReadByte();
    if (!good()) {
      buffer[0] = 0;
      return 0;
    }
    if (c > 0x20 && c < 0x80) break;
  }
  buffer[length++] = char(c);
  if (IsBracket(c)) {
    buffer[length] = 0;
    return 1;
  }
  const bool comment = buffer[0] == '%';
  while (length < kTokenSize - 1) {
    c = ReadByte();
    if (!good() || c == '\r' || c == '\n') break;
    if (!comment) {
      if (c == ' ' || c == '\t') break;
      if (c == 0 || c == '/' || IsBracket(c)) {
        pushback = 1;
        pushbackText[0] = char(c);
        break;
      }
    }
    buffer[length++] = char(c);
  }
  buffer[length] = 0;
  return 1;
}

int32_t T1ISTREAM::ReadInt() {
  char text[kTokenSize];
  if (!NextToken(text)) return 0;
  return TokenToInt(text);
}

double T1ISTREAM::ReadReal() {
  char text[kTokenSize];
  if (!NextToken(text)) return 0.0;
  return TokenToReal(text);
}

int T1ISTREAM::ReadBool() {
  char text[kTokenSize];
  if (NextToken(text)) {
    if (EqualIgnoringCase(text, "true")) return 1;
    if (EqualIgnoringCase(text, "false")) return 0;
  }
  error = kNotBoolean;
  Fail();
  return 0;
}

int T1ISTREAM::ReadString(char* buffer) {
  buffer[0] = 0;
  do {
    if (!NextToken(buffer)) {
      buffer[0] = 0;
      return 0;
    }
  } while (buffer[0] != '(');

  // Characters beyond the buffer's capacity are read and dropped, so that
  // the rest of a long string is never taken for program text.
  int length = 0;
  auto store = [&](int ch) {
    if (length < kTokenSize - 1) buffer[length++] = char(ch < 0x20 ? ' ' : ch);
  };
  int depth = 1;
  int held = -1;  // a byte read ahead while decoding an escape
  auto next = [&]() -> int {
    if (held >= 0) {
      const int ch = held;
      held = -1;
      return ch;
    }
    const int ch = ReadByte();
    return good() ? ch : -1;
  };
  for (;;) {
    int c = next();
    if (c < 0) break;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '\\') {
      c = next();
      if (c < 0) break;
      switch (c) {
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case '\r':
          // A line continues after a backslash at its end (CR, LF or CR LF).
          c = next();
          if (c != '\n') held = c;
          continue;
        case '\n':
          continue;
        default:
          if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int i = 0; i < 2; ++i) {
              const int d = next();
              if (d < '0' || d > '7') {
                held = d;
                break;
              }
              value = value * 8 + (d - '0');
            }
            c = value & 0xFF;
          }
          break;
      }
    }
    store(c);
  }
  buffer[length] = 0;
  return 1;
}

// The array reader of ReadIntArray and ReadRealArray: one of ints and reals
// receives the values.
int T1ISTREAM::ReadArray(std::vector<int32_t>* ints, std::vector<double>* reals, uint16_t* dims) {
  char text[kTokenSize];
  if (!NextToken(text) || (text[0] != '[' && text[0] != '{')) return 0;
  uint16_t ownDims[kArrayDimensions];
  if (!dims) dims = ownDims;
  std::fill(dims, dims + kArrayDimensions, uint16_t{0});
  if (ints) ints->clear();
  if (reals) reals->clear();
  // Levels below the last counter are balanced but not counted.
  int64_t level = 0;
  uint32_t running = 0;
  size_t kept = 0;
  for (;;) {
    if (!NextToken(text)) return 0;
    if (text[0] == '[' || text[0] == '{') {
      if (level < kArrayDimensions && dims[level] < UINT16_MAX) ++dims[level];
      running = 0;
      ++level;
    } else if (text[0] == ']' || text[0] == '}') {
      if (level < kArrayDimensions && running > dims[level])
        dims[level] = uint16_t(std::min<uint32_t>(running, UINT16_MAX));
      running = 0;
      if (--level < 0) return 1;
    } else {
      if (kept < size_t(kArrayValues)) {
        if (ints) ints->push_back(TokenToPrefixedInt(text));
        if (reals) reals->push_back(TokenToReal(text));
        ++kept;
      }
      ++running;
    }
  }
}

int T1ISTREAM::ReadIntArray(std::vector<int32_t>& list, uint16_t* dims) {
  return ReadArray(&list, nullptr, dims);
}

int T1ISTREAM::ReadRealArray(std::vector<double>& list, uint16_t* dims) {
  return ReadArray(nullptr, &list, dims);
}

int T1ISTREAM::SkipTo(const char* text) {
  char buffer[kTokenSize];
  int depth = 0;
  for (;;) {
    if (!NextToken(buffer)) return 0;
    if (depth == 0 && std::strcmp(buffer, text) == 0) return 1;
    if (buffer[0] == '{') ++depth;
    if (buffer[0] == '}') --depth;
  }
}

int T1ISTREAM::SkipToDef() {
  int depth = 0;
  for (;;) {
    if (!NextToken(token)) return 0;
    if (depth == 0 && EqualIgnoringCase(token, "def")) return 1;
    if (EqualIgnoringCase(token, ndName)) return 1;
    if (token[0] == '{') ++depth;
    if (token[0] == '}') --depth;
  }
}

int T1ISTREAM::SkipBracketed() {
  if (!NextToken(token) || token[0] != '[') return 0;
  int brackets = 1;
  int braces = 0;
  while (brackets != 0 || braces != 0) {
    if (!NextToken(token)) return 0;
    if (token[0] == '[') ++brackets;
    if (token[0] == ']') --brackets;
    if (token[0] == '{') ++braces;
    if (token[0] == '}') --braces;
  }
  return NextToken(token);
}
