/*
 * Reads numbers one after another from a parameter text and turns values back into text. A
 * PARAM_TEXT keeps a cursor into the caller's characters without copying them, so that text must
 * outlive it. Each reader scans ahead of the cursor and moves it past the number only on success;
 * a failed read leaves both the cursor and the output value as they were. The truncating readers
 * build on Real and IntEnum builds on Int, while the refusal flag, once set, stays set for the
 * life of the object.
 */
#include <locale.h>
#include <stdlib.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "geometry/actions.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// The -1 also covers the terminating zero, so the digit loops and prefix tests stop at the end of
// the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The C locale, for the one conversion that from_chars cannot settle.
locale_t CNumericLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

int64_t Clamp(int64_t v, int64_t low, int64_t high) {
  return v < low ? low : v > high ? high : v;
}

// Truncates a finite real toward zero and clamps it; no conversion of an
// out-of-range double to an integer ever happens.
int64_t TruncateClamped(double v, int64_t low, int64_t high) {
  if (v <= double(low)) return low;
  // double(INT64_MAX) rounds up to 2^63, so the test needs >= to keep that value from reaching the
  // cast.
  if (v >= double(high)) return high;
  return int64_t(std::trunc(v));
}

}  // namespace

PARAM_TEXT::PARAM_TEXT(const char* text) : p_(text ? text : "") {}

bool PARAM_TEXT::Real(double* value) {
  const char* p = p_;
  while (IsBlank(*p))
    p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // from_chars takes a minus of its own, so without this test "+-5" would read as -5.
  if (*p == '+' || *p == '-') return false;  // one sign only
  const char* end = p + std::strlen(p);
  float f = 0;
  std::from_chars_result r{};
  // from_chars takes no "0x" itself. Without a hex digit after it, "0x" reads as 0 and the cursor
  // stops at the x.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
      (HexDigit(p[2]) >= 0 || (p[2] == '.' && HexDigit(p[3]) >= 0))) {
    r = std::from_chars(p + 2, end, f, std::chars_format::hex);
  } else {
    r = std::from_chars(p, end, f, std::chars_format::general);
  }
  if (r.ec == std::errc::invalid_argument) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond single precision: an overflow reads as infinity and fails the
    // form; an underflow reads as zero. A conversion that is out of range
    // leaves its result untouched, so which of the two it was is asked of
    // the C library, in the C locale, which gives infinity for an overflow
    // even beyond double precision (1e400).
    const locale_t c = CNumericLocale();
    if (!c) return false;
    const double d = strtod_l(p, nullptr, c);
    // 1e39 fits a double but exceeds FLT_MAX and is refused; 1e-50 passes and becomes 0 in the
    // cast below.
    if (!(std::fabs(d) <= double(FLT_MAX))) {
      refused_ = true;
      return false;
    }
    f = float(d);
  } else if (r.ec != std::errc()) {
    return false;
  }
  // from_chars accepts the words "inf" and "nan" as successful reads.
  if (!std::isfinite(f)) {
    refused_ = true;
    return false;
  }
  p_ = r.ptr;
  *value = negative ? -double(f) : double(f);
  return true;
}

bool PARAM_TEXT::RealToInt(int64_t low, int64_t high, int64_t* value) {
  double v = 0;
  if (!Real(&v)) return false;
  *value = TruncateClamped(v, low, high);
  return true;
}

bool PARAM_TEXT::RealEnum(int64_t low, int64_t high, int64_t* value) {
  const char* start = p_;
  double v = 0;
  if (!Real(&v)) return false;
  // Truncation comes before the range test, so with 0..7 both -0.5 and 7.9 pass, as 0 and 7, while
  // 8 is refused.
  const double t = std::trunc(v);
  if (t < double(low) || t > double(high)) {
    p_ = start;
    refused_ = true;
    return false;
  }
  *value = int64_t(t);
  return true;
}

bool PARAM_TEXT::Int(int64_t low, int64_t high, int64_t* value) {
  const char* p = p_;
  while (IsBlank(*p))
    p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!IsDigit(*p)) return false;
  uint64_t magnitude = 0;
  bool saturated = false;
  for (; IsDigit(*p); p++) {
    // Tested before multiplying, so the product plus a 9 still fits in int64_t. After saturation
    // the loop goes on, to leave the cursor behind the whole number.
    if (magnitude > (uint64_t(INT64_MAX) - 9) / 10) saturated = true;
    if (!saturated) magnitude = magnitude * 10 + uint64_t(*p - '0');
  }
  int64_t v = saturated ? (negative ? INT64_MIN : INT64_MAX)
                        : (negative ? -int64_t(magnitude) : int64_t(magnitude));
  p_ = p;
  *value = Clamp(v, low, high);
  return true;
}

bool PARAM_TEXT::IntEnum(int64_t low, int64_t high, int64_t* value) {
  const char* start = p_;
  int64_t v = 0;
  // The full range keeps Int from clamping, so 40 against 0..7 is seen as 40 and refused, not
  // taken as 7.
  if (!Int(INT64_MIN, INT64_MAX, &v)) return false;
  if (v < low || v > high) {
    p_ = start;
    refused_ = true;
    return false;
  }
  *value = v;
  return true;
}

bool PARAM_TEXT::Hex(int64_t low, int64_t high, int64_t* value) {
  const char* p = p_;
  while (IsBlank(*p))
    p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
  if (HexDigit(*p) < 0) return false;
  uint64_t magnitude = 0;
  bool saturated = false;
  for (; HexDigit(*p) >= 0; p++) {
    // A magnitude within this bound has at least four free bits below the sign bit, room for one
    // more digit.
    if (magnitude > (uint64_t(INT64_MAX) >> 4)) saturated = true;
    if (!saturated) magnitude = (magnitude << 4) | uint64_t(HexDigit(*p));
  }
  int64_t v = saturated ? (negative ? INT64_MIN : INT64_MAX)
                        : (negative ? -int64_t(magnitude) : int64_t(magnitude));
  p_ = p;
  *value = Clamp(v, low, high);
  return true;
}

std::string FormatFixed(double value, int decimals) {
  char buffer[512];
  std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A result longer than the buffer gives an empty string, not a cut-off number.
  if (r.ec != std::errc()) return std::string();
  return std::string(buffer, r.ptr);
}

std::string FormatText(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return std::string();
  // The count leaves out the terminator: 511 characters fit, 512 need the second pass.
  if (size_t(n) < sizeof buffer) return std::string(buffer, size_t(n));
  std::string text(size_t(n) + 1, '\0');
  // The first vsnprintf used up the argument list, so it must be started again.
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(size_t(n));
  return text;
}
