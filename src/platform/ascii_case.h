// Case folding of ASCII letters only, for names and keys the platform
// compares as the system does (font families, proxy host names, file
// extensions): other bytes, UTF-8 included, compare as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

inline char LowerAsciiLetter(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string LowerAsciiLetters(std::string text) {
  for (char& c : text)
    c = LowerAsciiLetter(c);
  return text;
}

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAsciiLetter(a[i]) != LowerAsciiLetter(b[i])) return false;
  return true;
}

}  // namespace ui
