// The free helpers of glyph classes and of turning typed text into glyph
// indexes of a font (the FONT members of the same group are in font.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class FONT;

namespace class_text {

// What separates the glyph names of a class text's member list: comma,
// space, semicolon, tab, line feed and carriage return.
inline bool IsClassSeparator(char c) {
  return c == ',' || c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '\r';
}

// Calls visit(token) for each non-empty run of non-separators in text.
template <class Visit>
void ForEachClassToken(std::string_view text, Visit visit) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsClassSeparator(text[i]))
      ++i;
    const size_t start = i;
    while (i < text.size() && !IsClassSeparator(text[i]))
      ++i;
    if (i > start) visit(text.substr(start, i - start));
  }
}

}  // namespace class_text

// Copies the key glyph of a class text into out (at most length - 1
// characters, always terminated): the first token from the colon on that is
// longer than one character and ends with an apostrophe, the apostrophe
// removed. The colon belongs to the token that follows it when no separator
// comes in between. 1 when found; 0 when not, for a null out, a length that is
// not positive or a text without a colon.
int GetClassKeyGlyph(char* out, int length, const char* text);

// The glyph index that character code (0..0xFFFF) stands for in the font's
// current font-window mode; -1 when there is none, and for anything that is
// not a glyph of the font.
int32_t CodeToGlyphIndex(FONT* font, int32_t code);

// Which glyph a typed name prefix finds when several names begin with it.
enum class NamePrefixPick {
  kShortest,  // the shortest such name (the first of equals), below a length limit
  kLast,      // the last such glyph in index order
};
// The glyph, in index order, whose name begins with the prefix (a non-empty
// text); a name equal to the prefix ends the search at once. With kShortest
// only names shorter than longest count. -1 when no name begins so.
int32_t FindGlyphByNamePrefix(const FONT& font, std::string_view prefix, NamePrefixPick pick,
                              size_t longest = SIZE_MAX);

// Turns text into at most capacity glyph indexes of the font. Plain characters
// are character codes (CodeToGlyphIndex); "/name", "/#hhhh", "/ddd" and
// "\hhhh" name a glyph, a Unicode value, a code and a Unicode value; "//" and
// "\\" stand for the slash and backslash themselves; a space, tab or line end
// right after such a token belongs to it. With placeholder >= 0, "@" writes
// placeholder itself and "@@" the glyph of "@". Items that name no glyph write
// nothing. offsets, when given, receives each written index's start in the
// text, and one entry more after them: the length of the text (it must hold
// capacity + 1 entries). Returns the number of indexes written; 0 for an
// absent out, text or font.
int TextToGlyphs(int32_t* out, int capacity, const char* text, FONT* font, int32_t* offsets,
                 int32_t placeholder);
int TextToGlyphsW(int32_t* out, int capacity, const char16_t* text, FONT* font, int32_t* offsets,
                  int32_t placeholder);

// Copy at most n characters of text, up to its terminator, then a 0 (out
// holds n + 1 entries). WideToNarrow keeps the low byte of each character;
// NarrowToWide gives each byte as the character of the same value. Nothing
// happens when either pointer is null.
void WideToNarrow(char* out, const char16_t* text, int n);
void NarrowToWide(char16_t* out, const char* text, int n);
