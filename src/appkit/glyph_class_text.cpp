/*
 * Edits glyph class texts as strings and writes the outcome into a font's class list. Finding and
 * removing go through the same token walk, and adding asks the finder first, so the three agree on
 * what a member is. RewriteClasses applies the add and remove edits by class index and replaces an
 * entry when its text came out different.
 */
#include "appkit/glyph_class_text.h"

#include "model/font.h"

namespace glyph_class {

namespace {

constexpr size_t kClassRowNameSize = 128;

bool IsClassSeparator(char c) {
  return kMemberSeparators.find(c) != std::string_view::npos;
}

// Calls visit(start, length) for each member token of text, in order; stops
// when it returns false. Nothing for a text without a colon.
template <typename Visit>
void ForEachMemberToken(std::string_view text, Visit visit) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return;
  size_t i = colon + 1;
  while (i < text.size()) {
    if (IsClassSeparator(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !IsClassSeparator(text[i]))
      ++i;
    if (!visit(start, i - start)) return;
  }
}

}  // namespace

size_t FindMember(std::string_view text, std::string_view name) {
  size_t found = std::string_view::npos;
  if (name.empty()) return found;
  ForEachMemberToken(text, [&](size_t start, size_t length) {
    if (text.substr(start, length) != name) return true;
    found = start;
    return false;
  });
  return found;
}

std::string AddMember(std::string_view text, std::string_view name) {
  std::string out(text);
  if (name.empty() || name.find_first_of(kMemberSeparators) != std::string_view::npos ||
      text.find(':') == std::string_view::npos || IsMember(text, name))
    return out;
  // The space is added even where one stands already: "x: a " plus "b" becomes "x: a  b".
  out += ' ';
  out += name;
  return out;
}

std::string RemoveMember(std::string_view text, std::string_view name) {
  std::string out;
  size_t copied = 0;  // text before this is in out or dropped
  ForEachMemberToken(text, [&](size_t start, size_t length) {
    if (text.substr(start, length) != name) return true;
    // Keeps what lies between the last removal and this token. "x: a' b" without "a" copies "x: ",
    // skips to offset 5 past the apostrophe, and the tail " b" gives "x:  b".
    out.append(text.substr(copied, start - copied));
    copied = start + length;
    if (copied < text.size() && text[copied] == '\'') ++copied;
    return true;
  });
  out.append(text.substr(copied));
  return out;
}

std::string RowName(const char* text) {
  char name[kClassRowNameSize] = {};
  FONT::GetClassName(name, int(sizeof name), text);
  return name;
}

int RewriteClasses(FONT& font, std::string_view name, std::span<const int> member,
                   std::span<const int> notMember) {
  int replaced = 0;
  const auto rewrite = [&](int index, bool add) {
    if (index < 0 || size_t(index) >= font.classes.size()) return;
    OWNED_STRING& entry = font.classes[size_t(index)];
    // A null entry reads as an empty text; it has no colon, so neither edit changes it.
    const std::string_view old = entry.Get() ? std::string_view(entry.Get()) : std::string_view();
    const std::string changed = add ? AddMember(old, name) : RemoveMember(old, name);
    if (changed == old) return;
    // The old text goes with the assignment; an emptied text stays a text.
    entry = OWNED_STRING::CopyKeepingEmpty(changed.c_str());
    ++replaced;
  };
  for (int index : member)
    rewrite(index, true);
  // Removals run last: an index in both lists ends without the member, and counts twice if the add
  // had changed it.
  for (int index : notMember)
    rewrite(index, false);
  return replaced;
}

}  // namespace glyph_class
