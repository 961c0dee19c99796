// The text that the feature-code editor writes at its caret when glyphs, a
// class or the test text are dropped on it, and its whole-word search; plain
// functions, so that the rules hold without any window.
//
// Glyph names: one name stands bare before a ";" at the caret and is followed
// by a blank elsewhere; several become a bracketed list "[a b c]". Glyphs that
// cannot be named (an index past the font's glyphs, a code without a glyph,
// an unnamed glyph, no font at all) contribute nothing, and a drop that
// yields no name writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FONT;

namespace feature_drop_text {

// What a dropped picture (the test text) writes.
inline constexpr std::string_view kTestingText = "<testing text>";

// No source is asked about more items than this: a source that reports an
// absurd count or code range still gives a bounded text.
inline constexpr int32_t kMostItems = 65536;

// The codes a drag of first..last asks about, both ends included: from first
// (at least 0) on, at most kMostItems of them; none (begin past end) when
// first is past last. 64-bit, so that a span ending at the largest code ends.
struct CodeSpan {
  int64_t begin = 0;
  int64_t end = -1;
};
CodeSpan DraggedCodeSpan(int32_t first, int32_t last);

// The names of the glyphs at the font-window codes of DraggedCodeSpan(first,
// last) that isDragged reports, in code order.
std::vector<std::string> NamesAtDraggedCodes(const FONT* font, int32_t first, int32_t last,
                                             const std::function<bool(int32_t)>& isDragged);

// The names of the glyphs whose indexes indexAt gives for the positions
// 0..count-1, in that order.
std::vector<std::string> NamesAtIndexes(const FONT* font, int32_t count,
                                        const std::function<int32_t(int32_t)>& indexAt);

// The text for a run of glyph names; atCaret is the character at the caret
// (0 at the end of the text). Empty for no names.
std::string GlyphNamesText(const std::vector<std::string>& names, char atCaret);

// The text for a class text "name: members". With listMembers (Ctrl held)
// "[" and each member followed by a blank, then "]"; otherwise "@", the name
// and a blank. Empty when the text has no ":" or no member after it, and,
// for the reference form, when the name is empty.
std::string ClassText(std::string_view classText, bool listMembers);

// The first whole word equal to word (exact comparison) among the tokens of
// text that start at or after from; tokens are split at blank, tab, line
// feed, carriage return and , ( [ ] ). With end not negative the text is cut
// after the character at end. Answers the word's start and sets *wordEnd
// (when given) to the offset just past it; -1 when there is none.
int32_t FindWholeWord(std::string_view text, std::string_view word, int32_t from, int32_t end,
                      int32_t* wordEnd);

}  // namespace feature_drop_text
