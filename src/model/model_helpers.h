// Small helpers that several model files share: point arithmetic, scaling,
// the master counts, node header flags, ASCII text and the constants of the
// metrics files. Private to the model's own sources.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/contour.h"
#include "model/exarray.h"
#include "model/points.h"

// ---- points ----

// Quadratic pieces come in doubled units: back to font units, truncating
// toward zero, and from font units to doubled ones.
inline IPOINT Half(const IPOINT& doubled) {
  return IPOINT{doubled.x / 2, doubled.y / 2};
}
inline IPOINT Twice(const IPOINT& p) {
  return IPOINT{2 * p.x, 2 * p.y};
}

inline IPOINT ToIPoint(SPOINT p) {
  return IPOINT{p.x, p.y};
}
inline DPOINT Real(const IPOINT& p) {
  return RealPointFromPoint(p);
}

inline double Dot(const DPOINT& a, const DPOINT& b) {
  return a.x * b.x + a.y * b.y;
}
inline double Distance(SPOINT a, SPOINT b) {
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

inline bool FitsSigned16(int32_t v) {
  return v >= -0x8000 && v <= 0x7FFF;
}

// v x s rounded with halves down; ScaleShort holds it to a 16-bit field.
inline int32_t ScaleInt(int32_t v, double s) {
  return RoundHalfDown(double(v) * s);
}
inline int16_t ScaleShort(int32_t v, double s) {
  return ClampToInt16(ScaleInt(v, s));
}

// ---- masters, nodes and arrays ----

inline int ClampMasters(int n) {
  return std::clamp(n, 1, kMaxMasters);
}
// Masters a hint's per-master values are kept for.
inline constexpr int kMaxHintMasters = 16;

// The connection flags of a node header (smooth, fixed and the bits above).
inline constexpr uint16_t kNodeFlagBits = 0xF000;

// Sizes the array to n slots in one allocation (growing one slot at a time
// would copy the array over and over for long lists).
template <typename T>
void SizeTo(EXARRAY<T>& array, int32_t n) {
  if (n > 0) array.ElementAtGrow(n - 1);
}

// ---- text ----

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

inline bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Names are compared in ASCII only, so the order never depends on the locale.
inline std::string AsciiLower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

// A text value on one line (a null text gives an empty one): a line break
// inside it would end the line early and make the rest read as a key.
inline std::string OneLine(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// ---- metrics files ----

// The Panose digit of the proportion.
inline constexpr int kPanoseProportion = 3;
// Result of a metrics file writer whose file could not be written.
inline constexpr int kWriteFailed = 1;
