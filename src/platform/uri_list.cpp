// Decoding dropped uri-lists into local paths (see uri_list.h for the rules).
#include "platform/uri_list.h"

#include <cstddef>
#include <string_view>

namespace ui {

namespace {

uint8_t LowerByte(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 'a') : c;
}

// Whether the bytes from `at` on begin with `word`, letter case aside.
bool WordAtNoCase(std::span<const uint8_t> bytes, size_t at, std::string_view word) {
  if (at > bytes.size() || bytes.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (LowerByte(bytes[at + i]) != uint8_t(word[i])) return false;
  return true;
}

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool LocalPathFromFileUri(std::span<const uint8_t> uri, std::string* path) {
  path->clear();
  if (!WordAtNoCase(uri, 0, "file:")) return false;
  size_t at = 5;
  if (WordAtNoCase(uri, at, "//")) {
    // An authority: the host runs to the next slash and must name this
    // machine.
    at += 2;
    size_t end = at;
    while (end < uri.size() && uri[end] != '/')
      ++end;
    const std::span<const uint8_t> host = uri.subspan(at, end - at);
    if (!host.empty() && !(host.size() == 9 && WordAtNoCase(host, 0, "localhost"))) return false;
    at = end;
  }
  if (at >= uri.size() || uri[at] != '/') return false;
  // "file:////server/share" names a share of another machine.
  if (uri.size() - at > 1 && uri[at + 1] == '/') return false;
  std::string out;
  out.reserve(uri.size() - at);
  while (at < uri.size()) {
    uint8_t c = uri[at];
    // A raw "?" starts a query and a raw "#" a fragment: neither is part of
    // a path (a file name holding one arrives escaped).
    if (c == '?' || c == '#') return false;
    if (c == '%') {
      if (uri.size() - at < 3) return false;
      const int high = HexValue(uri[at + 1]);
      const int low = HexValue(uri[at + 2]);
      if (high < 0 || low < 0) return false;
      c = uint8_t(high * 16 + low);
      if (c == '/') return false;
      at += 3;
    } else {
      ++at;
    }
    if (c == 0) return false;
    out.push_back(char(c));
  }
  *path = std::move(out);
  return true;
}

std::vector<std::string> LocalPathsFromUriList(std::span<const uint8_t> bytes) {
  std::vector<std::string> paths;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
      ++end;
    const std::span<const uint8_t> line = bytes.subspan(at, end - at);
    // CR LF counts as one line end.
    at = end;
    if (at < bytes.size() && bytes[at] == '\r') {
      ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    } else if (at < bytes.size()) {
      ++at;
    }
    if (line.empty() || line[0] == '#') continue;
    std::string path;
    if (LocalPathFromFileUri(line, &path)) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace ui
