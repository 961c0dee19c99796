// What the text readers and writers of the formats share: ASCII case folding
// and hex digits (never the locale's), truncating a file's number to int32,
// and whether a string holds text.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/strings.h"

inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  }
  return *a == *b;
}

inline bool IsHexDigit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Toward zero, saturating; NaN gives 0.
inline int32_t TruncateToInt32(double v) {
  if (!(v > double(INT32_MIN))) return std::isnan(v) ? 0 : INT32_MIN;
  if (!(v < double(INT32_MAX))) return INT32_MAX;
  return int32_t(std::trunc(v));
}

// An empty text counts as missing, like a null one.
inline bool HasText(const OWNED_STRING& s) {
  return !s.IsNull() && s.Get()[0] != 0;
}
