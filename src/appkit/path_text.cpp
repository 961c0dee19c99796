#include "appkit/path_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

namespace {

// The bytes after a UTF-8 lead byte belong to the same character.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// "*" matches any run of characters (none too), "?" exactly one; every other
// character, "[" and "\" included, matches only itself.
bool MatchesWildcards(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t starAt = std::string_view::npos;  // the pattern just after the last "*"
  size_t starName = 0;                     // where that "*" resumes in the name
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = ++p;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      ++n;
      while (n < name.size() && IsContinuation(name[n]))
        ++n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      // Let the last "*" take one more character and try again from there.
      p = starAt;
      n = ++starName;
      while (n < name.size() && IsContinuation(name[n]))
        n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace

int FileExists(const std::string& path) {
  if (path.empty()) return 0;
  // An entry of this very name counts, whatever characters the name holds
  // (a link counts even when what it points to is gone).
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return 1;

  const size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  const std::string_view pattern = std::string_view(path).substr(slash + 1);
  if (pattern.find_first_of("*?") == std::string_view::npos) return 0;

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int found = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The folder's links to itself and its parent are not entries of it.
    if (name == "." || name == "..") continue;
    if (MatchesWildcards(pattern, name)) {
      found = 1;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool HasUnescapedSlash(const std::string& text) {
  if (text.empty() || text.back() == ' ') return false;
  // The search stops before the first character: a text whose only slash
  // opens it is not inside an escape.
  size_t at = text.size() - 1;
  while (at > 0 && text[at] != '/' && text[at] != '\\')
    --at;
  if (at == 0) return false;
  const char escape = text[at];
  size_t run = 0;
  for (size_t i = at + 1; i-- > 0 && text[i] == escape;)
    ++run;
  // A doubled character stands for itself: an odd run leaves one open.
  return run % 2 == 1;
}

void StripSpaces(std::string* text) {
  if (text == nullptr) return;
  std::erase_if(*text, [](char c) { return static_cast<signed char>(c) <= 32; });
}
