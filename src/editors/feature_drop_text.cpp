/*
 * Turns dragged glyphs or a class text into the text a drop writes, and finds whole words in
 * feature code. The two name collectors ask their callback for each item and pass the glyph on to
 * a shared helper that drops nameless ones; the resulting list is what the text builder for names
 * takes. Class text is split at its colon and follows its own path. Nothing is kept between calls.
 */
#include "editors/feature_drop_text.h"

#include <algorithm>

#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"

namespace feature_drop_text_detail {

bool IsWordDelimiter(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case ',':
    case '(':
    case '[':
    case ']':
    case ')':
      return true;
    default:
      return false;
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The name is copied into the list, so the list stays valid whatever later happens to the glyph.
void AddName(const GLYPH* glyph, std::vector<std::string>* names) {
  if (!glyph) return;
  const char* name = glyph->Name();
  if (name && *name) names->emplace_back(name);
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

}  // namespace feature_drop_text_detail

namespace feature_drop_text {

CodeSpan DraggedCodeSpan(int32_t first, int32_t last) {
  if (first > last) return {};
  const int64_t begin = std::max(first, 0);
  // The sum is 64-bit because begin is, so a first near the int32_t limit cannot overflow. For
  // -5..100000 the span is 0..65535; for -5..-2 it is 0..-2, which is empty.
  return {begin, std::min<int64_t>(last, begin + kMostItems - 1)};
}

std::vector<std::string> NamesAtDraggedCodes(const FONT* font, int32_t first, int32_t last,
                                             const std::function<bool(int32_t)>& isDragged) {
  using namespace feature_drop_text_detail;
  std::vector<std::string> names;
  if (!font || !isDragged) return names;
  const CodeSpan span = DraggedCodeSpan(first, last);
  for (int64_t code = span.begin; code <= span.end; ++code)
    if (isDragged(int32_t(code))) AddName(font->GetGlyphByCode(int32_t(code)), &names);
  return names;
}

std::vector<std::string> NamesAtIndexes(const FONT* font, int32_t count,
                                        const std::function<int32_t(int32_t)>& indexAt) {
  using namespace feature_drop_text_detail;
  std::vector<std::string> names;
  if (!font || !indexAt) return names;
  // A negative count passes through unchanged and the loop then runs zero times.
  count = std::min(count, kMostItems);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = indexAt(i);
    if (index >= 0 && index < font->GlyphCount()) AddName(font->GetGlyph(index), &names);
  }
  return names;
}

std::string GlyphNamesText(const std::vector<std::string>& names, char atCaret) {
  if (names.empty()) return {};
  if (names.size() == 1) return atCaret == ';' ? names.front() : names.front() + ' ';
  std::string text = "[";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ' ';
    text += names[i];
  }
  text += ']';
  return text;
}

std::string ClassText(std::string_view classText, bool listMembers) {
  using namespace feature_drop_text_detail;
  const size_t colon = classText.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view members = classText.substr(colon + 1);
  std::vector<std::string_view> names;
  class_text::ForEachClassToken(members, [&](std::string_view name) { names.push_back(name); });
  // Tested before the form is chosen, so a class without members gives no "@name" reference
  // either.
  if (names.empty()) return {};
  if (listMembers) {
    std::string text = "[";
    for (std::string_view name : names) {
      text += name;
      text += ' ';
    }
    text += ']';
    return text;
  }
  // Only the ends are trimmed: " caps : A B" gives "@caps ", or "[A B ]" as a list.
  const std::string_view name = Trimmed(classText.substr(0, colon));
  if (name.empty()) return {};
  std::string text = "@";
  text += name;
  text += ' ';
  return text;
}

int32_t FindWholeWord(std::string_view text, std::string_view word, int32_t from, int32_t end,
                      int32_t* wordEnd) {
  using namespace feature_drop_text_detail;
  if (wordEnd) *wordEnd = -1;
  if (word.empty()) return -1;
  if (end >= 0 && size_t(end) < text.size()) text = text.substr(0, size_t(end) + 1);
  const size_t begin = from > 0 ? size_t(from) : 0;
  // Scanning starts at 0 rather than at from, so that a from inside a word cannot pass off its
  // tail as a whole word. Searching "abc bc" for "bc" from 1 skips "abc", which starts at 0, and
  // answers 4 with *wordEnd 6.
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsWordDelimiter(text[i]))
      ++i;
    const size_t start = i;
    while (i < text.size() && !IsWordDelimiter(text[i]))
      ++i;
    // The token is empty when only delimiters were left at the end of the text.
    if (i > start && start >= begin && text.substr(start, i - start) == word) {
      if (wordEnd) *wordEnd = int32_t(i);
      return int32_t(start);
    }
  }
  return -1;
}

}  // namespace feature_drop_text
