// Glyph classes of a font (their text form, key glyphs, kerning classes and
// feature-file output) and the turning of typed text into glyph indexes.
#include "model/font_classes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"

namespace {

// Work buffers for a class name, a key glyph or a glyph name.
constexpr int kNameBufferSize = 256;
// Class names written into feature text are cut to this many characters.
constexpr size_t kFeatureClassNameChars = 511;
// A name token of typed text is looked up from a buffer of this size, so only
// its first kNameTokenSize - 1 characters count.
constexpr int kNameTokenSize = 40;

bool IsKeyToken(std::string_view token) {
  return token.size() > 1 && token.back() == '\'';
}

// Copies text into out of size bytes (size > 0), cut to size - 1 characters,
// and terminates it.
void CopyCut(char* out, int size, std::string_view text) {
  const size_t n = std::min(text.size(), size_t(size - 1));
  if (n > 0) std::memcpy(out, text.data(), n);
  out[n] = 0;
}

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Glyph-name syntax of feature text: letters, digits, "." and "_", and after
// the first character the marks development names use ("-", "+", "*", ":",
// "^", "|", "~"), not starting with a digit or "."; or ".notdef". Whatever
// else a class holds would be read as syntax ("]", "{", "#", "@", "\"...).
bool IsFeatureGlyphName(std::string_view name) {
  if (name == ".notdef") return true;
  if (name.empty() || !IsNameStart(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' ||
           std::string_view("-+*:^|~").find(c) != std::string_view::npos;
  });
}

bool IsFeatureSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The members of a class as they go into feature text: apostrophes, "," and
// ";" become spaces, other separators stay as they stand, and tokens that
// are not glyph names are dropped. Empty when no member is left.
std::string FeatureMembers(std::string_view members) {
  std::string spaced(members);
  for (char& c : spaced)
    if (c == '\'' || c == ',' || c == ';') c = ' ';
  std::string out;
  bool any = false;
  size_t i = 0;
  while (i < spaced.size()) {
    if (IsFeatureSpace(spaced[i])) {
      out += spaced[i++];
      continue;
    }
    const size_t start = i;
    while (i < spaced.size() && !IsFeatureSpace(spaced[i]))
      ++i;
    const std::string_view token = std::string_view(spaced).substr(start, i - start);
    if (IsFeatureGlyphName(token)) {
      out += token;
      any = true;
    }
  }
  if (!any) out.clear();
  return out;
}

}  // namespace

void FONT::GetClassName(char* out, int length, const char* text) {
  if (!out || length <= 0) return;
  const char* colon = text ? std::strchr(text, ':') : nullptr;
  CopyCut(out, length, colon ? std::string_view(text, size_t(colon - text)) : std::string_view());
}

int GetClassKeyGlyph(char* out, int length, const char* text) {
  if (!out || length <= 0 || !text) return 0;
  const char* colon = std::strchr(text, ':');
  if (!colon) return 0;
  // The colon is part of the text split, so "_o:o'" gives the token ":o'".
  int found = 0;
  class_text::ForEachClassToken(colon, [&](std::string_view token) {
    if (found || !IsKeyToken(token)) return;
    token.remove_suffix(1);
    CopyCut(out, length, token);
    found = 1;
  });
  return found;
}

int FONT::GetClassGlyphs(EXARRAY<int32_t>& out, const char* text) {
  out.RemoveAll();
  const char* colon = text ? std::strchr(text, ':') : nullptr;
  if (!colon) return -1;
  if (!colon[1]) return 0;
  int result = -1;
  std::string name;
  class_text::ForEachClassToken(colon + 1, [&](std::string_view token) {
    if (IsKeyToken(token)) {
      token.remove_suffix(1);
      result = out.Count();
    }
    name.assign(token);
    int32_t index = -1;
    if (FindGlyphByName(name.c_str(), &index, 1))
      out.Append(&index, 1);
    else
      result = -1;
  });
  return result;
}

void FONT::GetKerningClassesOf(EXARRAY<int32_t>& out, int32_t glyph) {
  out.RemoveAll();
  if (glyph < 0) return;
  char name[kNameBufferSize];
  char key[kNameBufferSize];
  for (size_t i = 0; i < classes.size(); ++i) {
    const char* text = classes[i].Get();
    GetClassName(name, kNameBufferSize, text);
    if (name[0] != '_' || !GetClassKeyGlyph(key, kNameBufferSize, text)) continue;
    int32_t index = -1;
    if (FindGlyphByName(key, &index, 0) && index == glyph) {
      const int32_t position = int32_t(i);
      out.Append(&position, 1);
    }
  }
}

int FONT::WriteFeatureClasses(std::string& out) const {
  int written = 0;
  for (const OWNED_STRING& entry : classes) {
    const char* text = entry.Get();
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon) continue;
    std::string_view name(text, size_t(colon - text));
    name = name.substr(0, kFeatureClassNameChars);
    const char* members = colon + 1;
    while (*members && static_cast<unsigned char>(*members) < '!')
      ++members;
    if (!*members || !IsFeatureGlyphName(name)) continue;
    const std::string kept = FeatureMembers(members);
    if (kept.empty()) continue;
    out += '@';
    out += name;
    out += "=[";
    out += kept;
    out += "];\n";
    ++written;
  }
  return written;
}

int32_t FindGlyphByNamePrefix(const FONT& font, std::string_view prefix, NamePrefixPick pick,
                              size_t longest) {
  if (prefix.empty()) return -1;
  int32_t found = -1;
  size_t shortest = longest;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    const char* name = glyph ? glyph->Name() : nullptr;
    if (!name) continue;
    const std::string_view whole(name);
    if (!whole.starts_with(prefix)) continue;
    if (pick == NamePrefixPick::kShortest) {
      if (whole.size() >= shortest) continue;
      shortest = whole.size();
    }
    found = i;
    if (whole.size() == prefix.size()) break;  // the name itself
  }
  return found;
}

int32_t CodeToGlyphIndex(FONT* font, int32_t code) {
  if (!font || code < 0 || code > 0xFFFF) return -1;
  int32_t index = code;
  if (code > 255) {
    index = font->FindGlyphByUnicode(uint16_t(code));
  } else if (font->chart_mode == FONT::kNamesMode || font->chart_mode == FONT::kCodepageMode) {
    index = font->GlyphIndexAtCode(code);
  } else if (font->chart_mode == FONT::kUnicodeRangeMode || font->chart_mode == FONT::kIndexMode) {
    const uint16_t unicode = font->info.ms_charset == 2
                                 ? uint16_t(0xF000 + code)
                                 : CodeTableValues(GetBuiltinCodepageTable(0))[code];
    char name[kNameBufferSize];
    if (font->unicode_map) {
      index = font->unicode_map[unicode];
    } else if (g_NameTable && g_NameTable->UnicodeToName(name, sizeof name, unicode)) {
      // A name the font lacks leaves the code itself as the index.
      int32_t named = -1;
      if (font->FindGlyphByName(name, &named, 0)) index = named;
    }
  }
  // An index outside the glyph table (the code itself past the last glyph, a
  // stale map entry) or an empty slot names no glyph.
  return font->GetGlyph(index) ? index : -1;
}

namespace {

// One character of an 8-bit or 16-bit text, as a code 0..0xFFFF.
inline uint32_t CharCode(char c) {
  return static_cast<unsigned char>(c);
}
inline uint32_t CharCode(char16_t c) {
  return c;
}

bool IsTokenDelimiter(uint32_t c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\\' || c == '/';
}

// The glyph a name token names; start and end bound the token in the text.
// Only its first kNameTokenSize - 1 characters are used.
template <class Char>
int32_t LookUpToken(FONT* font, uint32_t lead, const Char* start, const Char* end) {
  char token[kNameTokenSize];
  int n = 0;
  for (const Char* p = start; p < end && n < kNameTokenSize - 1; ++p) {
    // No glyph name or number holds a character beyond a byte.
    if (CharCode(*p) > 0xFF) return -1;
    token[n++] = char(CharCode(*p));
  }
  token[n] = 0;
  if (n == 0) return -1;

  unsigned int value = 0;
  if (lead == '\\' || token[0] == '#') {
    const char* digits = lead == '\\' ? token : token + 1;
    if (std::sscanf(digits, "%4x", &value) != 1) return -1;
    return font->FindGlyphByUnicode(uint16_t(value));
  }
  if (token[0] >= '0' && token[0] <= '9') {
    // Leading digits as a decimal code; one beyond 16 bits names nothing
    // rather than wrapping round to another character.
    for (int i = 0; i < n && token[i] >= '0' && token[i] <= '9'; ++i) {
      value = value * 10 + unsigned(token[i] - '0');
      if (value > 0xFFFF) return -1;
    }
    return CodeToGlyphIndex(font, int32_t(value));
  }
  int32_t index = -1;
  font->FindGlyphByName(token, &index, 0);
  return index;
}

template <class Char>
int TextToGlyphsOf(int32_t* out, int capacity, const Char* text, FONT* font, int32_t* offsets,
                   int32_t placeholder) {
  if (!out || capacity < 0 || !text || !*text || !font) return 0;
  size_t length = 0;
  while (text[length])
    ++length;

  int written = 0;
  size_t pos = 0;
  while (written < capacity && pos < length) {
    const size_t start = pos;
    const uint32_t c = CharCode(text[pos]);
    const uint32_t next = pos + 1 < length ? CharCode(text[pos + 1]) : 0;
    int32_t index = -1;
    if (c == '@' && placeholder >= 0) {
      if (next == '@') {
        index = CodeToGlyphIndex(font, '@');
        pos += 2;
      } else {
        index = placeholder;
        ++pos;
      }
    } else if ((c == '\\' || c == '/') && next == c) {
      index = CodeToGlyphIndex(font, int32_t(c));
      pos += 2;
    } else if (c == '\\' || c == '/') {
      const size_t tokenStart = pos + 1;
      size_t tokenEnd = tokenStart;
      while (tokenEnd < length && !IsTokenDelimiter(CharCode(text[tokenEnd])))
        ++tokenEnd;
      index = LookUpToken(font, c, text + tokenStart, text + tokenEnd);
      pos = tokenEnd;
      // A blank after the token goes with it; a slash or backslash starts the next item.
      if (pos < length && CharCode(text[pos]) != '\\' && CharCode(text[pos]) != '/') ++pos;
    } else {
      index = CodeToGlyphIndex(font, int32_t(c));
      ++pos;
    }
    if (index < 0) continue;
    out[written] = index;
    if (offsets) offsets[written] = int32_t(start);
    ++written;
  }
  if (offsets) offsets[written] = int32_t(length);
  return written;
}

template <class To, class From>
void CopyChars(To* out, const From* text, int n) {
  if (!out || !text) return;
  int i = 0;
  for (; i < n && text[i]; ++i)
    out[i] = To(CharCode(text[i]) & 0xFF);
  out[i] = 0;
}

}  // namespace

int TextToGlyphs(int32_t* out, int capacity, const char* text, FONT* font, int32_t* offsets,
                 int32_t placeholder) {
  return TextToGlyphsOf(out, capacity, text, font, offsets, placeholder);
}

int TextToGlyphsW(int32_t* out, int capacity, const char16_t* text, FONT* font, int32_t* offsets,
                  int32_t placeholder) {
  return TextToGlyphsOf(out, capacity, text, font, offsets, placeholder);
}

void WideToNarrow(char* out, const char16_t* text, int n) {
  CopyChars(out, text, n);
}

void NarrowToWide(char16_t* out, const char* text, int n) {
  CopyChars(out, text, n);
}
