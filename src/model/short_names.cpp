#include "model/short_names.h"

#include <cstring>

namespace {

// Capitals and digits start the words of a name run together.
bool IsMark(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

void AbbreviateName(char* dest, const char* source, int n) {
  if (n < 0) return;
  std::memset(dest, 0, static_cast<size_t>(n) + 1);
  char t[256] = {};
  int len = 0;
  if (source) {
    while (len < 255 && source[len]) {
      t[len] = source[len];
      ++len;
    }
  }
  if (len <= n) {
    std::memcpy(dest, t, static_cast<size_t>(len));
    return;
  }

  // Spaces, control characters and bytes above 127 carry nothing readable.
  int kept = 0;
  for (int i = 0; i < len; ++i) {
    if (static_cast<signed char>(t[i]) > 32) t[kept++] = t[i];
  }
  len = kept;
  t[len] = 0;
  if (len <= n) {
    std::memcpy(dest, t, static_cast<size_t>(len));
    return;
  }

  // A Multiple Master name keeps its trailing "M" or "MM": reserve them.
  int reserved = 0;
  while (reserved < 2 && len > 0 && n > 0 && t[len - 1] == 'M') {
    --len;
    --n;
    ++reserved;
  }

  int marks = 0;
  int first_mark = 0;
  for (int i = 1; i < len; ++i) {
    if (IsMark(t[i])) {
      if (marks == 0) first_mark = i;
      ++marks;
    }
  }
  if (marks > n - 1) marks = n > 0 ? n - 1 : 0;

  int head = n - marks;
  if (first_mark != 0 && head >= first_mark) head = first_mark;
  int out = 0;
  if (head >= 1) {
    std::memcpy(dest, t, static_cast<size_t>(head));
    out = head;
  }

  int spare = n - head - marks;
  int per_mark = 0;
  int first_share = 0;
  if (spare < 0) {
    spare = 0;
  } else if (spare > 0) {
    per_mark = spare / marks;
    if (per_mark < 1) per_mark = 1;
    first_share = spare - per_mark * marks;
    if (first_share < 1) first_share = 1;
  }

  int i = head > 0 ? head : 0;
  bool shared = false;
  while (i < len) {
    if (out >= n) break;
    if (!IsMark(t[i])) {
      ++i;
      continue;
    }
    dest[out++] = t[i++];
    if (spare > 0) {
      int share = shared ? per_mark : first_share;
      shared = true;
      while (share > 0 && spare > 0 && i < len && out < n) {
        dest[out++] = t[i++];
        --share;
        --spare;
      }
    }
  }
  while (out < n && i < len)
    dest[out++] = t[i++];

  // The reserved "M"s follow the text directly, even when the abbreviation
  // came out shorter than its room, so they are never cut off by a gap.
  for (int k = 0; k < reserved; ++k)
    dest[out++] = 'M';
  dest[out] = 0;
}

void TruncateName(char* dest, const char* source, int n) {
  if (n < 0) return;
  char work[256] = {};
  const int limit = n < 255 ? n : 255;
  int len = 0;
  if (source) {
    while (len < limit && source[len]) {
      work[len] = source[len];
      ++len;
    }
  }
  if (len == n) {
    // A name that fills its room is cut at a word boundary rather than
    // mid-word.
    int cut = -1;
    for (int i = 0; i < len; ++i) {
      if (work[i] == ' ' || work[i] == '.') cut = i;
    }
    if (cut >= 0) {
      work[cut] = 0;
      len = cut;
    }
  }
  std::memcpy(dest, work, static_cast<size_t>(len) + 1);
}
