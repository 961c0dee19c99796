// Reads arbitrary bytes as what a drop on the feature-code editor and its word
// search meet: a class text, the names of a font's glyphs with the codes and
// indexes a source reports, and the editor's text with search offsets. None
// may crash; the texts keep their forms, and a found word is the word.
//
// Layout: flags (bit 0 Ctrl), the character at the caret, from and end as
// signed 16-bit values, then the class text, the glyph names (one a line)
// and the editor's text, separated by zero bytes; the search word is the
// first glyph name.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editors/feature_drop_text.h"
#include "model/font.h"
#include "model/glyph.h"

namespace feature_drop_text_fuzz {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr size_t kHeader = 6;
constexpr size_t kMostGlyphs = 24;

std::string_view NextPart(std::string_view* rest) {
  const size_t zero = rest->find('\0');
  const std::string_view part = rest->substr(0, zero);
  *rest = zero == std::string_view::npos ? std::string_view() : rest->substr(zero + 1);
  return part;
}

int16_t Signed16(const uint8_t* p) {
  return int16_t(uint16_t(p[0] | p[1] << 8));
}

// One name stands alone (with a blank unless a ";" follows); several are
// listed in brackets, separated by single blanks.
void CheckGlyphText(const std::string& text, const std::vector<std::string>& names, char atCaret) {
  if (names.empty()) {
    Require(text.empty());
    return;
  }
  if (names.size() == 1) {
    Require(text == (atCaret == ';' ? names.front() : names.front() + ' '));
    return;
  }
  std::string listed = "[";
  for (size_t i = 0; i < names.size(); ++i)
    listed += (i ? " " : "") + names[i];
  Require(text == listed + "]");
}

}  // namespace feature_drop_text_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace feature_drop_text_fuzz;
  if (size < kHeader) return 0;
  const bool ctrl = (data[0] & 1) != 0;
  const char atCaret = char(data[1]);
  const int32_t from = Signed16(data + 2);
  const int32_t end = Signed16(data + 4);
  std::string_view rest(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  const std::string_view classText = NextPart(&rest);
  const std::string_view glyphNames = NextPart(&rest);
  const std::string_view editorText = rest;

  const std::string cls = feature_drop_text::ClassText(classText, ctrl);
  if (!cls.empty()) {
    Require(classText.find(':') != std::string_view::npos);
    if (ctrl)
      Require(cls.size() >= 3 && cls.front() == '[' && cls.back() == ']' &&
              cls[cls.size() - 2] == ' ');
    else
      Require(cls.size() >= 3 && cls.front() == '@' && cls.back() == ' ');
  }

  // A font of the named glyphs in the index mode, so that codes and indexes
  // both meet glyphs, unnamed glyphs and nothing.
  FONT font(0);
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= glyphNames.size() && names.size() < kMostGlyphs) {
    const size_t nl = glyphNames.find('\n', start);
    const size_t stop = nl == std::string_view::npos ? glyphNames.size() : nl;
    names.emplace_back(glyphNames.substr(start, stop - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (const std::string& name : names) {
    auto* g = new GLYPH(1);
    if (!name.empty()) g->SetName(name.c_str());
    font.glyphs.Append(&g, 1);
  }
  font.chart_mode = FONT::kIndexMode;
  font.RebuildCodeMap();

  const int32_t count = int32_t(names.size()) + 2;
  const auto byIndex = feature_drop_text::NamesAtIndexes(
      &font, count, [&](int32_t i) { return i % 3 == 0 ? from + i : end - i; });
  Require(byIndex.size() <= size_t(count));
  CheckGlyphText(feature_drop_text::GlyphNamesText(byIndex, atCaret), byIndex, atCaret);
  const auto byCode = feature_drop_text::NamesAtDraggedCodes(
      &font, from, end, [&](int32_t code) { return ((code ^ data[0]) & 1) == 0; });
  Require(byCode.size() <= size_t(feature_drop_text::kMostItems));
  CheckGlyphText(feature_drop_text::GlyphNamesText(byCode, atCaret), byCode, atCaret);
  Require(feature_drop_text::NamesAtIndexes(nullptr, count, [](int32_t) { return 0; }).empty());

  const std::string_view word =
      names.empty() ? std::string_view() : std::string_view(names.front());
  int32_t wordEnd = -1;
  const int32_t found = feature_drop_text::FindWholeWord(editorText, word, from, end, &wordEnd);
  if (found < 0) {
    Require(found == -1 && wordEnd == -1);
  } else {
    Require(found >= from && wordEnd >= found && size_t(wordEnd) <= editorText.size());
    Require(editorText.substr(size_t(found), size_t(wordEnd - found)) == word);
    if (end >= 0) Require(wordEnd <= end + 1);
  }
  return 0;
}
