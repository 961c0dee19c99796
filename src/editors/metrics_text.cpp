/*
 * Converts text between UTF-8, 16-bit units and 8-bit characters. UTF-8 input goes through one
 * decoder, which takes at least one byte at each step, so malformed text cannot stall a loop and
 * character counts agree between functions. UTF-8 output goes through one encoder. The functions
 * share no state and can be called in any order.
 */
#include "editors/metrics_text.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace metrics_text {

namespace {

// The character at text[i] and the bytes it takes (at least 1).
size_t DecodeAt(const std::string& text, size_t i, char32_t* out) {
  const size_t n = text.size();
  // Checks the bound before reading, so a sequence cut off by the end of the text falls back to a
  // single byte.
  auto continuation = [&](size_t at) { return at < n && (uint8_t(text[at]) & 0xC0) == 0x80; };
  const uint8_t b = uint8_t(text[i]);
  char32_t c = b;
  size_t length = 1;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms. The bytes
  // C3 A9 give 0x03 << 6 | 0x29 = 0xE9.
  if (b >= 0xC2 && b <= 0xDF && continuation(i + 1)) {
    c = char32_t(b & 0x1F) << 6 | (uint8_t(text[i + 1]) & 0x3F);
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
    c = char32_t(b & 0x0F) << 12 | char32_t(uint8_t(text[i + 1]) & 0x3F) << 6 |
        (uint8_t(text[i + 2]) & 0x3F);
    length = 3;
    // Overlong forms and surrogate halves are no characters.
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = b, length = 1;
  } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) &&
             continuation(i + 3)) {
    c = char32_t(b & 0x07) << 18 | char32_t(uint8_t(text[i + 1]) & 0x3F) << 12 |
        char32_t(uint8_t(text[i + 2]) & 0x3F) << 6 | (uint8_t(text[i + 3]) & 0x3F);
    length = 4;
    // F4 90 80 80 would give 0x110000, past the last character, so only F4 is taken, as a
    // character of its own value.
    if (c < 0x10000 || c > 0x10FFFF) c = b, length = 1;
  }
  *out = c;
  return length;
}

std::u32string Characters(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    i += DecodeAt(text, i, &c);
    out += c;
  }
  return out;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += char(c);
  } else if (c < 0x800) {
    *out += char(0xC0 | (c >> 6));
    *out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += char(0xE0 | (c >> 12));
    *out += char(0x80 | ((c >> 6) & 0x3F));
    *out += char(0x80 | (c & 0x3F));
  } else {
    *out += char(0xF0 | (c >> 18));
    *out += char(0x80 | ((c >> 12) & 0x3F));
    *out += char(0x80 | ((c >> 6) & 0x3F));
    *out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string Utf8Characters(const std::string& text) {
  return Characters(text);
}

size_t Utf8PrefixBytes(const std::string& text, size_t characters) {
  size_t i = 0;
  char32_t c = 0;
  // Stops at the end of the text too, so asking for more characters than there are returns the
  // full size.
  for (size_t n = 0; n < characters && i < text.size(); ++n)
    i += DecodeAt(text, i, &c);
  return i;
}

std::string LatinToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The cast to uint8_t keeps a byte such as 0xE9 from turning negative where char is signed, and
  // so into a huge character value.
  for (const char b : bytes)
    AppendUtf8(uint8_t(b), &out);
  return out;
}

std::u16string Utf8ToUtf16(const std::string& text, size_t limit) {
  std::u16string out;
  for (char32_t c : Characters(text)) {
    if (c >= 0x10000) {
      // Both halves must fit or neither is added: with a limit of 3, two letters followed by
      // U+1F600 give only the letters.
      if (out.size() + 2 > limit) break;
      // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
      c -= 0x10000;
      out += char16_t(0xD800 | (c >> 10));
      out += char16_t(0xDC00 | (c & 0x3FF));
    } else {
      if (out.size() + 1 > limit) break;
      out += char16_t(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* text, size_t limit) {
  std::string out;
  if (text == nullptr) return out;
  for (size_t i = 0; i < limit && text[i] != 0; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // The limit is tested before the next unit is read, so a high half in the last allowed place
      // is dropped.
      if (i + 1 < limit && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        ++i;
      } else {
        continue;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      continue;
    }
    AppendUtf8(c, &out);
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  return Utf16ToUtf8(text.c_str(), text.size());
}

std::string EscapeWide(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) {
    // Works on units, not characters: U+1F600 becomes \d83d\de00.
    if (c > 0xFF) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%.4x", unsigned(c));
      out += escape;
    } else {
      out += char(uint8_t(c));
    }
  }
  return out;
}

std::string Utf8ToLatin(const std::string& text, size_t limit) {
  std::string out;
  for (const char32_t c : Characters(text)) {
    if (out.size() >= limit) break;
    out += c > 0xFF ? '?' : char(uint8_t(c));
  }
  return out;
}

}  // namespace metrics_text
