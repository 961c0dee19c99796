/*
 * Keeps C strings in owned heap copies and scans texts for node letters and line ends. CopyBytes
 * makes the stored copies, and a null text_ stays distinct from an allocated empty one. Plain
 * construction and trimming turn empty input into null, while CopyKeepingEmpty and copying
 * preserve it.
 */
#include "model/strings.h"

#include <cstring>
#include <string>

namespace {

std::unique_ptr<char[]> CopyBytes(const char* s, size_t n) {
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), s, n);
  copy[n] = 0;
  return copy;
}

// Bytes above 127 turn negative here, so only 97 to 127 count.
bool IsNodeLetter(char c) { return static_cast<signed char>(c) >= 97; }

}  // namespace

OWNED_STRING::OWNED_STRING(const char* s) {
  if (s && *s) text_ = CopyBytes(s, std::strlen(s));
}

OWNED_STRING OWNED_STRING::CopyKeepingEmpty(const char* s) {
  OWNED_STRING result;
  if (s) result.text_ = CopyBytes(s, std::strlen(s));
  return result;
}

OWNED_STRING::OWNED_STRING(const OWNED_STRING& other) {
  if (other.text_) text_ = CopyBytes(other.text_.get(), std::strlen(other.text_.get()));
}

OWNED_STRING& OWNED_STRING::operator=(const OWNED_STRING& other) {
  if (this != &other) *this = OWNED_STRING(other);
  return *this;
}

OWNED_STRING StrDupTrimmed(const char* s) {
  OWNED_STRING result;
  if (!s) return result;
  size_t n = std::strlen(s);
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) < 32) --n;
  // Spaces survive the trim: "ab \r\n" keeps "ab ", while a text of control bytes alone stays
  // null.
  if (n > 0) result.text_ = CopyBytes(s, n);
  return result;
}

// s may point into the field's own text, since it is copied before the assignment.
const char* SetString(OWNED_STRING* field, const char* s) {
  *field = StrDupTrimmed(s);
  return field->Get();
}

void FreeString(OWNED_STRING* field) { field->Reset(); }

int NodeIndexAtPos(const char* text, int pos) {
  if (!text || pos < 0 || size_t(pos) >= std::strlen(text)) return -1;
  int nodes = 0;
  for (int i = 0; i < pos; ++i)
    if (IsNodeLetter(text[i])) ++nodes;
  return nodes;
}

// In "aBc", 1 node gives position 1 and 2 give 3, the terminator; 0 gives 0.
int PosAfterNodes(const char* text, int nodes) {
  if (!text || nodes < 0) return -1;
  int seen = 0;
  for (int j = 0;; ++j) {
    if (seen == nodes) return j;
    if (!text[j]) return -1;
    if (IsNodeLetter(text[j])) ++seen;
  }
}

OWNED_STRING NormalizeLineEnds(const char* text, const char* separator) {
  if (!text || !separator) return OWNED_STRING();
  // The first line end decides the kind; a text mixing kinds keeps the others
  // as they are, so a lone "\n" is never taken from a "\r\n" pair.
  const char* first = std::strpbrk(text, "\r\n");
  if (!first) return OWNED_STRING();
  const bool pair = first[0] == '\r' && first[1] == '\n';
  const char mark = first[0];
  std::string out;
  out.reserve(std::strlen(text) + 16);
  for (const char* p = text; *p; ++p) {
    const bool isPair = p[0] == '\r' && p[1] == '\n';
    if (pair && isPair) {
      out += separator;
      ++p;
    } else if (!pair && *p == mark && !isPair && !(mark == '\n' && p > text && p[-1] == '\r')) {
      out += separator;
    } else {
      out += *p;
    }
  }
  // An empty separator can leave nothing, which still differs from the null result for a text
  // without line ends.
  return OWNED_STRING::CopyKeepingEmpty(out.c_str());
}
