#include "appkit/rename_glyph_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/ot_source.h"

namespace rename_glyph {

namespace {

bool IsRenameSeparator(char c) {
  return c == ' ' || c == ',' || c == ';';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value a token starts with, -1 when it is not a number or does not fit
// 16 bits. A sign is refused: the font's values are unsigned, and "-41"
// would otherwise become another character.
int32_t ReadRenameToken(std::string_view token) {
  size_t i = 0;
  while (i < token.size() && (token[i] == '\t' || token[i] == '\n' || token[i] == '\r' ||
                              token[i] == '\v' || token[i] == '\f'))
    ++i;
  if (i + 2 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X') &&
      HexDigitValue(token[i + 2]) >= 0)
    i += 2;
  if (i >= token.size() || HexDigitValue(token[i]) < 0) return -1;
  uint32_t value = 0;
  for (; i < token.size() && HexDigitValue(token[i]) >= 0; ++i) {
    value = value * 16 + uint32_t(HexDigitValue(token[i]));
    if (value > 0xFFFF) return -1;
  }
  return int32_t(value);
}

const char* GlyphNameOrEmpty(const GLYPH* glyph) {
  const char* name = glyph ? glyph->Name() : nullptr;
  return name ? name : "";
}

}  // namespace

std::vector<uint16_t> ParseUnicodeText(std::string_view text) {
  std::vector<uint16_t> values;
  size_t at = 0;
  while (at < text.size() && values.size() < kMaxValues) {
    while (at < text.size() && IsRenameSeparator(text[at]))
      ++at;
    size_t end = at;
    while (end < text.size() && !IsRenameSeparator(text[end]))
      ++end;
    if (end > at) {
      const int32_t value = ReadRenameToken(text.substr(at, end - at));
      if (value >= 0 && std::find(values.begin(), values.end(), uint16_t(value)) == values.end())
        values.push_back(uint16_t(value));
    }
    at = end;
  }
  return values;
}

std::string FormatUnicodes(const GLYPH& glyph) {
  std::string text;
  for (int i = 0; i < glyph.UnicodeCount(); ++i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%.4X", unsigned(glyph.GetUnicode(i)));
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

bool NewValuesAcceptable(const FONT* font, int32_t index, const std::string& newName,
                         const std::vector<uint16_t>& values, bool replaceExisting) {
  if (font == nullptr || font->GetGlyph(index) == nullptr) return false;
  // A glyph without a name is what applying an empty one would leave.
  if (newName.empty()) return false;
  if (replaceExisting) return true;
  // Every other glyph is looked at, whole names compared, so that neither a
  // long name nor a second glyph of the same name slips through.
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    if (i == index) continue;
    const GLYPH* other = font->GetGlyph(i);
    if (other == nullptr) continue;
    if (newName == GlyphNameOrEmpty(other)) return false;
    for (uint16_t v : values)
      if (other->FindUnicode(v) >= 0) return false;
  }
  return true;
}

std::string NameFromUnicodes(const NAMETABLE* table, const std::vector<uint16_t>& values) {
  if (table == nullptr) return {};
  for (uint16_t v : values) {
    bool known = false;
    for (int e = 0; e < table->Count() && !known; ++e)
      known = table->Entry(e).unicode == v;
    if (!known) continue;
    // The table writes a name only when it fits: the buffer grows until it
    // does, so that a long name comes back whole.
    for (size_t size = 256; size <= (size_t(1) << 20); size *= 4) {
      std::vector<char> name(size);
      if (table->UnicodeToName(name.data(), name.size(), v)) return std::string(name.data());
    }
  }
  return {};
}

std::string UnicodesFromName(const NAMETABLE* table, const std::string& name) {
  std::string text;
  if (table == nullptr) return text;
  for (int e = 0; e < table->Count(); ++e) {
    const NAMETABLEENTRY& entry = table->Entry(e);
    const char* entryName = entry.name.Get();
    if (entryName == nullptr || name != entryName) continue;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%.4X", unsigned(entry.unicode));
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

int32_t ApplyRename(FONT& font, int32_t index, const RENAME_REQUEST& request) {
  GLYPH* glyph = font.GetGlyph(index);
  if (glyph == nullptr || request.newName.empty()) return -1;
  const std::string oldName = GlyphNameOrEmpty(glyph);
  const uint16_t flags =
      request.replaceExisting && !request.keepReplaced ? FONT::kReplace : uint16_t(0);
  if (!font.SetGlyphNameAndUnicodes(index, request.newName.c_str(), int(request.values.size()),
                                    request.values.data(), flags))
    return -1;
  font.RebuildCodeMap();
  if (request.renameInClasses && !oldName.empty() && oldName != request.newName) {
    for (OWNED_STRING& text : font.classes) {
      if (text.IsNull()) continue;
      OWNED_STRING renamed = ReplaceWord(text.Get(), oldName.c_str(), request.newName.c_str());
      if (!renamed.IsNull() && std::strcmp(renamed.Get(), text.Get()) != 0)
        text = std::move(renamed);
    }
  }
  // A glyph deleted before this one moved it down: its index is found again
  // from the glyph itself.
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    if (font.GetGlyph(i) == glyph) return i;
  return -1;
}

}  // namespace rename_glyph
