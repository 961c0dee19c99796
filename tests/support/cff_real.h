// A CFF DICT real from its text ("0.001", "-2.5E-3"): byte 30 and the BCD
// nibbles, for fixtures of the CFF readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> CffRealBytes(const std::string& text) {
  std::vector<int> nibbles;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      nibbles.push_back(c - '0');
    } else if (c == '.') {
      nibbles.push_back(0xA);
    } else if (c == '-') {
      nibbles.push_back(0xE);
    } else if (c == 'E' || c == 'e') {
      if (i + 1 < text.size() && text[i + 1] == '-') {
        nibbles.push_back(0xC);
        ++i;
      } else {
        nibbles.push_back(0xB);
      }
    }
  }
  nibbles.push_back(0xF);
  if (nibbles.size() % 2) nibbles.push_back(0xF);
  std::vector<uint8_t> out = {30};
  for (size_t i = 0; i < nibbles.size(); i += 2)
    out.push_back(uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
  return out;
}

}  // namespace testsupport
