// The token stream of the Type 1 reader. Bytes come from the host's input
// callback piece by piece; every byte read is appended to the parser's buffer
// (its plaintext under eexec), and a token is its type with a position and a
// length in that buffer, so the structures can read a value again later.
//
// The end of input inside a name, a number or a comment simply ends that
// token (the next one is type 0); inside a string, a hexadecimal or ASCII85
// string, a dictionary, an array or a procedure it is "premature end of
// input", since the program is cut short there.
//
// Nesting (parentheses, brackets, braces, double angle brackets) is counted
// in loops, never by recursion, so hostile nesting depth costs nothing but
// the bytes themselves.

#include <cfloat>
#include <charconv>
#include <cstring>
#include <system_error>

#include "granary/kw_t1_parser.h"

namespace {

constexpr uint16_t kEexecKey = 55665;
constexpr uint16_t kCharstringKey = 4330;
constexpr uint16_t kCipherC1 = 52845;
constexpr uint16_t kCipherC2 = 22719;
constexpr int kEndOfData = -1;

// Character classes.
constexpr uint8_t kClassEol = 0x01;
constexpr uint8_t kClassWhite = 0x02;
constexpr uint8_t kClassDelimiter = 0x04;
constexpr uint8_t kClassNumberStart = 0x08;
constexpr uint8_t kClassExponent = 0x10;

struct CharTables {
  uint8_t klass[256];
  uint8_t digit[256];  // 0..35 for 0-9, A-Z, a-z; 99 otherwise
};

constexpr CharTables MakeTables() {
  CharTables t{};
  for (int c = 0; c < 256; ++c) {
    t.klass[c] = 0;
    t.digit[c] = 99;
  }
  for (int c : {'\r', '\n', '\f'})
    t.klass[c] |= kClassEol;
  // NUL counts as white space in PostScript.
  for (int c : {'\0', '\t', '\n', '\f', '\r', ' '})
    t.klass[c] |= kClassWhite;
  for (int c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
    t.klass[c] |= kClassDelimiter;
  for (int c = '0'; c <= '9'; ++c)
    t.klass[c] |= kClassNumberStart;
  for (int c : {'+', '-', '.'})
    t.klass[c] |= kClassNumberStart;
  t.klass[int('e')] |= kClassExponent;
  t.klass[int('E')] |= kClassExponent;
  for (int c = '0'; c <= '9'; ++c)
    t.digit[c] = uint8_t(c - '0');
  for (int c = 'A'; c <= 'Z'; ++c)
    t.digit[c] = uint8_t(c - 'A' + 10);
  for (int c = 'a'; c <= 'z'; ++c)
    t.digit[c] = uint8_t(c - 'a' + 10);
  return t;
}

constexpr CharTables kTables = MakeTables();

inline bool IsWhite(int c) {
  return c >= 0 && (kTables.klass[c] & kClassWhite) != 0;
}
inline bool IsEol(int c) {
  return c >= 0 && (kTables.klass[c] & kClassEol) != 0;
}
inline bool IsDelimiter(int c) {
  return c >= 0 && (kTables.klass[c] & kClassDelimiter) != 0;
}
inline bool IsNumberStart(int c) {
  return c >= 0 && (kTables.klass[c] & kClassNumberStart) != 0;
}
inline bool IsPsDigit(int c) {
  return c >= '0' && c <= '9';
}
inline int DigitValue(int c) {
  return kTables.digit[uint8_t(c)];
}
inline bool IsHexDigit(int c) {
  return c >= 0 && DigitValue(c) < 16;
}
// The white space that may sit between the hexadecimal digits of an eexec
// section (and that tells it from a binary one).
inline bool IsEexecWhite(int c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

inline PS_TOKENS& Stream(KW_CONTEXT* kw) {
  return kw->parser->tokens;
}
inline OTC_ARRAY& Buffer(KW_CONTEXT* kw) {
  return kw->parser->buffer;
}
inline uint8_t* BufferBytes(KW_CONTEXT* kw) {
  return static_cast<uint8_t*>(Buffer(kw).data);
}

[[noreturn]] void PrematureEnd(KW_CONTEXT* kw) {
  kwFatalAt(kw, "premature end of input");
}

void Append(KW_CONTEXT* kw, uint8_t value) {
  OTC_ARRAY& buffer = Buffer(kw);
  if (buffer.count >= buffer.capacity) otcArrayGrow(&buffer, 1, buffer.count);
  static_cast<uint8_t*>(buffer.data)[buffer.count++] = value;
}

// Makes the host's current piece non-empty; false at the end of input.
bool FillBlock(KW_CONTEXT* kw) {
  PS_TOKENS& s = Stream(kw);
  while (s.left == 0) {
    if (s.input_ended || !kw->cb.input) {
      s.input_ended = true;
      return false;
    }
    size_t length = 0;
    const uint8_t* block = kw->cb.input(kw->cb.user, &length);
    if (length == 0 || !block) {
      s.input_ended = true;
      s.block = nullptr;
      return false;
    }
    s.block = block;
    s.left = length;
  }
  return true;
}

// One byte of the input as it stands, not kept.
int RawByte(KW_CONTEXT* kw) {
  if (!FillBlock(kw)) return kEndOfData;
  PS_TOKENS& s = Stream(kw);
  --s.left;
  return *s.block++;
}

// Gives back the byte RawByte just returned (it is still in the current piece).
void UnreadRawByte(KW_CONTEXT* kw) {
  PS_TOKENS& s = Stream(kw);
  --s.block;
  ++s.left;
}

inline uint8_t DecryptByte(uint16_t* key, uint8_t cipher) {
  const uint8_t plain = uint8_t(cipher ^ (*key >> 8));
  *key = uint16_t((uint32_t(cipher) + *key) * kCipherC1 + kCipherC2);
  return plain;
}

// One cipher byte of a hexadecimal eexec section: two digits, white space
// skipped around them. Any other byte ends the section as the end of input
// does; it is left unread, so the section stays ended until eexec is closed.
int HexCipherByte(KW_CONTEXT* kw) {
  int value = 0;
  for (int digits = 0; digits < 2;) {
    const int c = RawByte(kw);
    if (c == kEndOfData) return kEndOfData;
    if (IsEexecWhite(c)) continue;
    if (!IsHexDigit(c)) {
      UnreadRawByte(kw);
      return kEndOfData;
    }
    value = value * 16 + DigitValue(c);
    ++digits;
  }
  return value;
}

// The next byte through the current reader, appended to the buffer.
int ReadByte(KW_CONTEXT* kw) {
  PS_TOKENS& s = Stream(kw);
  int c;
  switch (s.reader) {
    case kReadEexecBinary:
      c = RawByte(kw);
      if (c != kEndOfData) c = DecryptByte(&s.key, uint8_t(c));
      break;
    case kReadEexecHex:
      c = HexCipherByte(kw);
      if (c != kEndOfData) c = DecryptByte(&s.key, uint8_t(c));
      break;
    default:
      c = RawByte(kw);
      break;
  }
  if (c != kEndOfData) Append(kw, uint8_t(c));
  return c;
}

// The next byte of the program: the pending look-ahead, or a new one. Either
// way it is the last byte of the buffer, at buffer.count - 1.
int GetByte(KW_CONTEXT* kw) {
  PS_TOKENS& s = Stream(kw);
  if (s.lookahead_pending) {
    s.lookahead_pending = false;
    return s.lookahead;
  }
  return ReadByte(kw);
}

// Keeps `c` (the last byte read) for the next read.
void PutBack(KW_CONTEXT* kw, int c) {
  if (c == kEndOfData) return;
  PS_TOKENS& s = Stream(kw);
  s.lookahead = c;
  s.lookahead_pending = true;
}

int64_t LastPosition(KW_CONTEXT* kw) {
  return int64_t(Buffer(kw).count) - 1;
}

// Reads on to the end of the line (the line end consumed); the end of input
// ends a comment too.
void SkipComment(KW_CONTEXT* kw) {
  int c;
  do {
    c = GetByte(kw);
  } while (c != kEndOfData && !IsEol(c));
}

// After "(": up to the matching ")", counting nested parentheses and
// skipping the byte after a backslash.
void SkipString(KW_CONTEXT* kw) {
  int depth = 1;
  for (;;) {
    const int c = GetByte(kw);
    if (c == kEndOfData) PrematureEnd(kw);
    if (c == '\\') {
      if (GetByte(kw) == kEndOfData) PrematureEnd(kw);
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return;
    }
  }
}

// After "<" inside a dictionary: a hexadecimal string skipped up to its ">".
void SkipAngleString(KW_CONTEXT* kw) {
  for (;;) {
    const int c = GetByte(kw);
    if (c == kEndOfData) PrematureEnd(kw);
    if (c == '>') return;
  }
}

// After "<~": ASCII85 characters up to "~>".
void ReadAscii85(KW_CONTEXT* kw) {
  for (;;) {
    const int c = GetByte(kw);
    if (c == kEndOfData) PrematureEnd(kw);
    if (c == '~') {
      const int next = GetByte(kw);
      if (next == kEndOfData) PrematureEnd(kw);
      if (next != '>') kwFatalAt(kw, "bad ASCII85 termination");
      return;
    }
    if ((c < '!' || c > 'u') && c != 'z') kwFatalAt(kw, "bad ASCII85 character");
  }
}

// After "<" and its first byte `c`: hexadecimal digits and white space up to ">".
void ReadHexString(KW_CONTEXT* kw, int c) {
  for (;; c = GetByte(kw)) {
    if (c == kEndOfData) PrematureEnd(kw);
    if (c == '>') return;
    if (!IsHexDigit(c) && !IsWhite(c)) kwFatalAt(kw, "bad hex string");
  }
}

// After "<<": up to the matching ">>"; strings, comments and hexadecimal
// strings inside are skipped whole, so their brackets do not count.
void ReadDictionary(KW_CONTEXT* kw) {
  int depth = 1;
  for (;;) {
    const int c = GetByte(kw);
    if (c == kEndOfData) PrematureEnd(kw);
    if (c == '(') {
      SkipString(kw);
    } else if (c == '%') {
      SkipComment(kw);
    } else if (c == '<') {
      const int next = GetByte(kw);
      if (next == '<') {
        ++depth;
      } else if (next == '~') {
        ReadAscii85(kw);  // ">" is one of its characters: it ends at "~>"
      } else {
        PutBack(kw, next);
        SkipAngleString(kw);
      }
    } else if (c == '>') {
      const int next = GetByte(kw);
      if (next == '>') {
        if (--depth == 0) return;
      } else {
        PutBack(kw, next);
      }
    }
  }
}

// After "[" or "{": up to the matching close, strings and comments skipped.
void ReadNested(KW_CONTEXT* kw, int open, int close) {
  int depth = 1;
  for (;;) {
    const int c = GetByte(kw);
    if (c == kEndOfData) PrematureEnd(kw);
    if (c == '(') {
      SkipString(kw);
    } else if (c == '%') {
      SkipComment(kw);
    } else if (c == open) {
      ++depth;
    } else if (c == close) {
      if (--depth == 0) return;
    }
  }
}

// Reads the rest of a name or number up to white space or a delimiter, which
// stays pending; the end of input ends it.
void ReadRegular(KW_CONTEXT* kw) {
  for (;;) {
    const int c = GetByte(kw);
    if (c == kEndOfData) return;
    if (IsWhite(c) || IsDelimiter(c)) {
      PutBack(kw, c);
      return;
    }
  }
}

// A radix number "base#digits": valid when the base is 2..36, there is at
// least one digit, and every digit is below the base.
bool ValidRadix(const uint8_t* text, size_t hash, size_t length) {
  int base = 0;
  for (size_t i = 0; i < hash; ++i) {
    base = base * 10 + (text[i] - '0');
    if (base > 36) return false;
  }
  if (base < 2 || hash + 1 >= length) return false;
  for (size_t i = hash + 1; i < length; ++i) {
    if (DigitValue(text[i]) >= base) return false;
  }
  return true;
}

// Classifies a token that begins like a number: integer (optionally signed
// digits, or an unsigned radix number), real (a point with digits on at least
// one side, then an optional exponent), or, when it breaks these patterns
// (1e5, 1.5.3, a bad radix), an executable name.
int ClassifyNumber(const uint8_t* text, size_t length) {
  size_t i = 0;
  const bool sign = length > 0 && (text[0] == '+' || text[0] == '-');
  if (sign) ++i;
  const size_t int_start = i;
  while (i < length && IsPsDigit(text[i]))
    ++i;
  const size_t int_digits = i - int_start;
  if (i == length) return int_digits > 0 ? kTokInteger : kTokExecutable;
  if (text[i] == '#') {
    if (sign || int_digits == 0) return kTokExecutable;
    return ValidRadix(text, i, length) ? kTokInteger : kTokExecutable;
  }
  if (text[i] != '.') return kTokExecutable;
  ++i;
  const size_t frac_start = i;
  while (i < length && IsPsDigit(text[i]))
    ++i;
  if (int_digits + (i - frac_start) == 0) return kTokExecutable;
  if (i == length) return kTokReal;
  if (text[i] != 'e' && text[i] != 'E') return kTokExecutable;
  ++i;
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t exp_start = i;
  while (i < length && IsPsDigit(text[i]))
    ++i;
  return (i > exp_start && i == length) ? kTokReal : kTokExecutable;
}

// Adds a digit to a magnitude that stops growing past 2^31, so that any
// longer number still saturates and nothing overflows.
inline int64_t Accumulate(int64_t value, int base, int digit) {
  constexpr int64_t kCap = int64_t(1) << 31;
  value = value * base + digit;
  return value > kCap ? kCap : value;
}

// A number text that does not fit a double: its decimal exponent (the
// written exponent plus where the first significant digit sits) tells
// overflow, given as the largest double of its sign, from underflow, 0.
double OutOfRange(const char* text, const char* end) {
  const bool negative = text < end && *text == '-';
  if (text < end && (*text == '-' || *text == '+')) ++text;
  int64_t position = 0;  // decimal exponent of the first significant digit
  bool significant = false;
  bool point = false;
  for (; text < end && *text != 'e' && *text != 'E'; ++text) {
    if (*text == '.') {
      point = true;
    } else if (!significant && *text == '0') {
      if (point) --position;
    } else {
      if (!significant && point) --position;
      significant = true;
      if (!point) ++position;
    }
  }
  int64_t exponent = 0;
  if (text < end) {
    ++text;
    const bool exp_negative = text < end && *text == '-';
    if (text < end && (*text == '-' || *text == '+')) ++text;
    for (; text < end && IsPsDigit(*text); ++text) {
      exponent = exponent * 10 + (*text - '0');
      if (exponent > 100000) exponent = 100000;
    }
    if (exp_negative) exponent = -exponent;
  }
  if (position + exponent <= 0) return 0;
  return negative ? -DBL_MAX : DBL_MAX;
}

}  // namespace

void TokensBegin(KW_CONTEXT* kw) {
  Buffer(kw).count = 0;
  PS_TOKENS& s = Stream(kw);
  s = PS_TOKENS{};
  s.block = nullptr;
  s.left = 0;
  s.input_ended = false;
  s.reader = kReadPlain;
  s.key = kEexecKey;
  s.last = PS_TOKEN{kTokEnd, 0, 0};
  s.lookahead = 0;
  s.lookahead_pending = false;
  s.first_comment_pending = true;
  s.reading_raw = false;
}

PS_TOKEN NextToken(KW_CONTEXT* kw) {
  PS_TOKENS& s = Stream(kw);
  PS_TOKEN token{kTokEnd, 0, 0};
  int c;
  for (;;) {
    c = GetByte(kw);
    const bool first = s.first_comment_pending;
    s.first_comment_pending = false;
    if (c == kEndOfData) {
      token.start = Buffer(kw).count;
      s.last = token;
      return token;
    }
    if (IsWhite(c)) continue;
    if (c != '%') break;
    if (first) {
      const int64_t start = LastPosition(kw);
      const int next = GetByte(kw);
      if (next == '!') {
        // The header comment runs to the end of its line; the line end is
        // left pending, it is white space.
        int d;
        do {
          d = GetByte(kw);
        } while (d != kEndOfData && !IsEol(d));
        PutBack(kw, d);
        token.type = kTokHeader;
        token.start = start;
        token.length = Buffer(kw).count - start - (d == kEndOfData ? 0 : 1);
        s.last = token;
        return token;
      }
      if (next == kEndOfData || IsEol(next)) continue;
    }
    SkipComment(kw);
  }

  token.start = LastPosition(kw);
  switch (c) {
    case '(':
      SkipString(kw);
      token.type = kTokString;
      break;
    case '/': {
      const int next = GetByte(kw);
      if (next == '/') {
        token.type = kTokImmediate;
        ReadRegular(kw);
      } else {
        token.type = kTokLiteral;
        if (next != kEndOfData && !IsWhite(next) && !IsDelimiter(next))
          ReadRegular(kw);
        else
          PutBack(kw, next);
      }
      break;
    }
    case '<': {
      const int next = GetByte(kw);
      if (next == '<') {
        ReadDictionary(kw);
        token.type = kTokDict;
      } else if (next == '~') {
        ReadAscii85(kw);
        token.type = kTokAscii85;
      } else {
        ReadHexString(kw, next);
        token.type = kTokHex;
      }
      break;
    }
    case '[':
      ReadNested(kw, '[', ']');
      token.type = kTokArray;
      break;
    case '{':
      ReadNested(kw, '{', '}');
      token.type = kTokProcedure;
      break;
    default:
      if (IsDelimiter(c)) {
        // An unmatched closing delimiter is an operator of its own.
        token.type = kTokExecutable;
        break;
      }
      ReadRegular(kw);
      token.type = kTokExecutable;
      break;
  }
  // The token ends at the last byte read, or before the pending look-ahead.
  token.length = Buffer(kw).count - token.start - (s.lookahead_pending ? 1 : 0);
  if (IsNumberStart(c)) {
    token.type = ClassifyNumber(BufferBytes(kw) + token.start, size_t(token.length));
  }
  s.last = token;
  return token;
}

PS_TOKEN SkipToToken(KW_CONTEXT* kw, int type, const char* text) {
  for (;;) {
    const PS_TOKEN token = NextToken(kw);
    if (token.type == kTokEnd) kwFatalAt(kw, "premature EOF");
    if (TokenEquals(kw, token, type, text)) return token;
  }
}

// The whole token text, delimiters included: a literal name compares with
// its slash ("/CCRun"), a string with its parentheses.
bool TokenEquals(KW_CONTEXT* kw, const PS_TOKEN& token, int type, const char* text) {
  if (token.type != type) return false;
  const size_t length = std::strlen(text);
  if (size_t(token.length) != length) return false;
  return length == 0 || std::memcmp(TokenText(kw, token), text, length) == 0;
}

const char* TokenText(KW_CONTEXT* kw, const PS_TOKEN& token) {
  if (token.length <= 0 || !Buffer(kw).data) return "";
  return reinterpret_cast<const char*>(BufferBytes(kw) + token.start);
}

// Decimal (optionally signed) or radix. Other tokens give the value of their
// leading decimal digits (a real "2.5" gives 2). NextToken has already made
// a radix number with a bad base or digit an executable name, so a radix
// form here is read only when it is valid, and 0 otherwise.
int32_t TokenInteger(KW_CONTEXT* kw, const PS_TOKEN& token) {
  const auto* text = reinterpret_cast<const uint8_t*>(TokenText(kw, token));
  const size_t length = size_t(token.length > 0 ? token.length : 0);
  size_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits_start = i;
  int64_t value = 0;
  for (; i < length && IsPsDigit(text[i]); ++i)
    value = Accumulate(value, 10, text[i] - '0');
  if (i < length && text[i] == '#' && !negative && i > digits_start) {
    if (!ValidRadix(text + digits_start, i - digits_start, length - digits_start)) return 0;
    const int base = int(value);
    value = 0;
    for (++i; i < length; ++i)
      value = Accumulate(value, base, DigitValue(text[i]));
  }
  if (negative) return value >= (int64_t(1) << 31) ? INT32_MIN : int32_t(-value);
  return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

// std::from_chars reads the C locale's form whatever the process locale, so
// BlueScale 0.039625 is not read as 0 under a decimal comma. A value beyond
// the double range is taken as the largest double of its sign, one below it
// as 0; text that is no number gives 0.
double TokenReal(KW_CONTEXT* kw, const PS_TOKEN& token) {
  const char* text = TokenText(kw, token);
  const char* end = text + (token.length > 0 ? token.length : 0);
  if (token.type == kTokInteger && std::memchr(text, '#', size_t(end - text)))
    return TokenInteger(kw, token);
  if (text < end && *text == '+') ++text;  // from_chars refuses a plus sign
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return OutOfRange(text, end);
  if (ec != std::errc()) return 0;
  return value;
}

const char* TokenStringBody(KW_CONTEXT* kw, const PS_TOKEN& token, size_t* length) {
  const char* text = TokenText(kw, token);
  if (token.type == kTokString && token.length >= 2) {
    *length = size_t(token.length - 2);
    return text + 1;
  }
  *length = size_t(token.length > 0 ? token.length : 0);
  return text;
}

const char* TokenNameBody(KW_CONTEXT* kw, const PS_TOKEN& token, size_t* length) {
  const char* text = TokenText(kw, token);
  size_t skip = 0;
  if (token.type == kTokLiteral) skip = 1;
  if (token.type == kTokImmediate) skip = 2;
  const size_t whole = size_t(token.length > 0 ? token.length : 0);
  if (skip > whole) skip = whole;
  *length = whole - skip;
  return text + skip;
}

int64_t ReadRaw(KW_CONTEXT* kw, int64_t count) {
  PS_TOKENS& s = Stream(kw);
  OTC_ARRAY& buffer = Buffer(kw);
  if (count < 0) count = 0;  // the caller refuses a negative length first
  // The token before the bytes (RD, -|) ended on a byte that is still
  // pending: a blank separates and is dropped; anything else is already the
  // first byte of data.
  int64_t start = buffer.count;
  if (s.lookahead_pending) {
    if (IsWhite(s.lookahead)) {
      s.lookahead_pending = false;
    } else if (count > 0) {
      s.lookahead_pending = false;
      start = LastPosition(kw);
      --count;
    }
  }
  s.reading_raw = true;
  while (count > 0) {
    if (s.reader == kReadEexecHex) {
      if (ReadByte(kw) == kEndOfData) PrematureEnd(kw);
      --count;
      continue;
    }
    // Plain and binary eexec bytes are taken a piece at a time, the buffer
    // growing only as far as the bytes that have actually arrived.
    if (!FillBlock(kw)) PrematureEnd(kw);
    const size_t n = uint64_t(count) < s.left ? size_t(count) : s.left;
    const int64_t at = buffer.count;
    if (at + int64_t(n) > buffer.capacity) otcArrayGrow(&buffer, 1, at + int64_t(n) - 1);
    uint8_t* out = static_cast<uint8_t*>(buffer.data) + at;
    if (s.reader == kReadEexecBinary) {
      for (size_t i = 0; i < n; ++i)
        out[i] = DecryptByte(&s.key, s.block[i]);
    } else {
      std::memcpy(out, s.block, n);
    }
    buffer.count = int32_t(at + int64_t(n));
    s.block += n;
    s.left -= n;
    count -= int64_t(n);
  }
  s.reading_raw = false;
  return start;
}

void BeginEexec(KW_CONTEXT* kw) {
  PS_TOKENS& s = Stream(kw);
  int lead[4];
  int have = 0;
  // The blank that ended "eexec" and any white space after it go; a byte
  // other than white space left pending is the first cipher byte, and leaves
  // the buffer, which holds only the program.
  if (s.lookahead_pending) {
    s.lookahead_pending = false;
    if (!IsWhite(s.lookahead)) {
      lead[have++] = s.lookahead;
      --Buffer(kw).count;
    }
  }
  if (have == 0) {
    int c;
    // Only the four eexec blanks: NUL and form feed are cipher bytes here.
    do {
      c = RawByte(kw);
    } while (IsEexecWhite(c));
    if (c == kEndOfData) PrematureEnd(kw);
    lead[have++] = c;
  }
  while (have < 4) {
    const int c = RawByte(kw);
    if (c == kEndOfData) PrematureEnd(kw);
    lead[have++] = c;
  }
  bool hex = true;
  for (int c : lead) {
    if (!IsHexDigit(c) && !IsEexecWhite(c)) hex = false;
  }
  s.key = kEexecKey;
  if (!hex) {
    for (int c : lead)
      DecryptByte(&s.key, uint8_t(c));
    s.reader = kReadEexecBinary;
    return;
  }
  // Hexadecimal: the four bytes read are the first digits; four whole cipher
  // bytes (eight digits) start the section, and their plaintext is dropped as
  // in the binary form.
  int digits[8];
  int n = 0;
  for (int c : lead) {
    if (IsHexDigit(c)) digits[n++] = DigitValue(c);
  }
  while (n < 8) {
    const int c = RawByte(kw);
    if (c == kEndOfData) PrematureEnd(kw);
    if (IsEexecWhite(c)) continue;
    if (!IsHexDigit(c)) kwFatalAt(kw, "bad hex string");
    digits[n++] = DigitValue(c);
  }
  for (int i = 0; i < 8; i += 2)
    DecryptByte(&s.key, uint8_t(digits[i] * 16 + digits[i + 1]));
  s.reader = kReadEexecHex;
}

void EndEexec(KW_CONTEXT* kw) {
  Stream(kw).reader = kReadPlain;
}

void DecryptCharstring(uint8_t* bytes, size_t length) {
  uint16_t key = kCharstringKey;
  for (size_t i = 0; i < length; ++i)
    bytes[i] = DecryptByte(&key, bytes[i]);
}

bool kwNotCCRun(KW_CONTEXT* kw, const PS_TOKEN& token) {
  return !TokenEquals(kw, token, kTokLiteral, "/CCRun");
}
