// Decodes CFF DICT bytes in tests: operands (integers and BCD reals) and
// operators, each operator with the operands before it.
#pragma once

#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cfftest {

// Keys a two-byte operator apart from the one-byte ones: 12 7 becomes 0x0C07, while one-byte
// operators stay at 21 or below.
constexpr int Escaped(int op) {
  return 0x0C00 | op;
}

// A repeated operator overwrites its value in entries, but in_order keeps every occurrence.
struct DecodedDict {
  bool ok = true;
  std::map<int, std::vector<double>> entries;  // by operator
  std::vector<std::pair<int, std::vector<double>>> in_order;
};

// Operands pile up until an operator takes them all. On failure the result keeps the entries
// decoded so far, with ok false.
inline DecodedDict DecodeDict(const std::vector<uint8_t>& b) {
  DecodedDict d;
  std::vector<double> operands;
  size_t i = 0;
  auto fail = [&] {
    d.ok = false;
    return d;
  };
  while (i < b.size()) {
    const int v = b[i];
    if (v <= 21) {
      int op = v;
      ++i;
      if (v == 12) {
        if (i >= b.size()) return fail();
        op = Escaped(b[i++]);
      }
      d.entries[op] = operands;
      d.in_order.emplace_back(op, operands);
      operands.clear();
    } else if (v == 28) {
      if (i + 3 > b.size()) return fail();
      // The narrowing restores the sign: bytes FF FE give 0xFFFE, which is -2.
      operands.push_back(int16_t(uint16_t(b[i + 1] << 8 | b[i + 2])));
      i += 3;
    } else if (v == 29) {
      if (i + 5 > b.size()) return fail();
      operands.push_back(int32_t(uint32_t(b[i + 1]) << 24 | uint32_t(b[i + 2]) << 16 |
                                 uint32_t(b[i + 3]) << 8 | b[i + 4]));
      i += 5;
    } else if (v == 30) {
      std::string text;
      ++i;
      bool end = false;
      while (!end && i < b.size()) {
        // High nibble first; once the end nibble is met, the other half of its byte is ignored.
        for (int nibble : {b[i] >> 4, b[i] & 15}) {
          if (end) break;
          switch (nibble) {
            case 0xA:
              text += '.';
              break;
            case 0xB:
              text += 'E';
              break;
            case 0xC:
              text += "E-";
              break;
            case 0xE:
              text += '-';
              break;
            case 0xF:
              end = true;
              break;
            case 0xD:
              return fail();
            default:
              text += char('0' + nibble);
          }
        }
        ++i;
      }
      if (!end) return fail();
      // Read in the C locale whatever the process locale.
      double value = 0;
      const auto [end_at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The whole text must be one number, so "1.2.3" or an empty text fails.
      if (error != std::errc() || end_at != text.data() + text.size()) return fail();
      operands.push_back(value);
    } else if (v >= 32 && v <= 246) {
      // Covers -107 (byte 32) to 107 (byte 246).
      operands.push_back(v - 139);
      ++i;
    } else if (v >= 247 && v <= 250) {
      if (i + 2 > b.size()) return fail();
      // 247 0 gives 108, and 250 255 gives 768 + 255 + 108 = 1131.
      operands.push_back((v - 247) * 256 + b[i + 1] + 108);
      i += 2;
    } else if (v >= 251 && v <= 254) {
      if (i + 2 > b.size()) return fail();
      // The mirror image: 251 0 gives -108, and 254 255 gives -1131.
      operands.push_back(-(v - 251) * 256 - b[i + 1] - 108);
      i += 2;
    } else {
      // Reached by bytes 22 to 27, 31 and 255.
      return fail();
    }
  }
  // Operands left without an operator make the dictionary invalid.
  if (!operands.empty()) d.ok = false;
  return d;
}

}  // namespace cfftest
