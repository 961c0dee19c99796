// The rules of a glyph class text as the glyph class dialog edits it. A class
// text is a name, a colon and the members, separated by any of apostrophe,
// comma, space, semicolon, tab, line feed and carriage return; a member
// directly followed by an apostrophe is the class's key glyph. A text without
// a colon is no class: nothing is a member of it and no edit changes it.
// Names are compared whole, however long, and case matters.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class FONT;

namespace glyph_class {

// The characters that separate the members of a class text.
inline constexpr std::string_view kMemberSeparators = "', ;\t\n\r";

// Where the first member token equal to name starts in text (an offset into
// text); npos when there is none, the text has no colon or name is empty.
size_t FindMember(std::string_view text, std::string_view name);
inline bool IsMember(std::string_view text, std::string_view name) {
  return FindMember(text, name) != std::string_view::npos;
}

// The text with " name" appended. Unchanged when name is already a member,
// the text has no colon, or name is empty or holds a separator (it could
// never be found as a member afterwards).
std::string AddMember(std::string_view text, std::string_view name);
// The text without every member token equal to name, each taking an
// apostrophe that directly follows it along (a removed key glyph leaves no
// lone apostrophe behind). The separators around a removed member stay:
// "x: a b c" without "b" is "x: a  c". Unchanged when name is no member.
std::string RemoveMember(std::string_view text, std::string_view name);

// The class name of a row of the dialog's lists: the text before the first
// colon, at most 127 characters; empty for a text without a colon.
std::string RowName(const char* text);

// The dialog's OK: name becomes a member of every class of the font listed in
// `member` and is removed from every class listed in `notMember` (indexes into
// the font's classes; others are skipped). Texts that do not change stay the
// same strings. Returns the number of texts replaced.
int RewriteClasses(FONT& font, std::string_view name, std::span<const int> member,
                   std::span<const int> notMember);

}  // namespace glyph_class
