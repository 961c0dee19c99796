// Reads arbitrary bytes as a glyph class text (class texts come from font
// files) and a glyph name, split at the first zero byte (the name ends at the
// next one), through the class dialog's edits. After removing, the name is no
// member and the text is the old one without exactly the member tokens equal
// to the name (each with an apostrophe directly after it); after adding to a
// text with a colon, a name that can be a member is one, and the old text
// stays in front unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "appkit/glyph_class_text.h"

namespace {

void RequireClassEdit(bool condition) {
  if (!condition) std::abort();
}

bool IsEditSeparator(char c) {
  return c == '\'' || c == ',' || c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '\r';
}

// The removal worked out byte by byte: everything up to the first colon is
// kept; after it, a token equal to the name and one apostrophe right after it
// are dropped, every other byte kept.
std::string ExpectedRemoval(std::string_view text, std::string_view name) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, colon + 1));
  size_t i = colon + 1;
  while (i < text.size()) {
    if (IsEditSeparator(text[i])) {
      out += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsEditSeparator(text[end]))
      ++end;
    const std::string_view token = text.substr(i, end - i);
    if (token == name) {
      if (end < text.size() && text[end] == '\'') ++end;
    } else {
      out += token;
    }
    i = end;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const std::string_view text = bytes.substr(0, split);
  std::string_view name;
  if (split != std::string_view::npos) {
    name = bytes.substr(split + 1);
    name = name.substr(0, name.find('\0'));
  }

  const size_t at = glyph_class::FindMember(text, name);
  if (at != std::string_view::npos) {
    RequireClassEdit(at + name.size() <= text.size() && text.substr(at, name.size()) == name);
    RequireClassEdit(at > text.find(':'));
  }

  const std::string removed = glyph_class::RemoveMember(text, name);
  RequireClassEdit(!glyph_class::IsMember(removed, name));
  RequireClassEdit(removed == ExpectedRemoval(text, name));
  if (at == std::string_view::npos) RequireClassEdit(removed == text);

  const std::string added = glyph_class::AddMember(text, name);
  RequireClassEdit(added.compare(0, text.size(), text) == 0);
  const bool canBeMember = !name.empty() && name.find_first_of(glyph_class::kMemberSeparators) ==
                                                std::string_view::npos;
  if (text.find(':') == std::string_view::npos || !canBeMember) {
    RequireClassEdit(added == text);
  } else {
    RequireClassEdit(glyph_class::IsMember(added, name));
    RequireClassEdit(added == text || added == std::string(text) + " " + std::string(name));
    // Removing what was added leaves no member either.
    RequireClassEdit(!glyph_class::IsMember(glyph_class::RemoveMember(added, name), name));
  }
  return 0;
}
