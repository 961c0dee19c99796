// Reads arbitrary bytes as a uri-list another program dropped on us. Nothing
// may crash; every path that comes out is absolute (one slash first, never
// two) and free of NUL bytes, at most one comes per line, and the paths
// written back as file URIs (every byte but letters, digits, "-._~" and "/"
// escaped) decode to the same list.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/uri_list.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Plain(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::vector<std::string> paths = ui::LocalPathsFromUriList(bytes);

  size_t lines = 1;
  for (uint8_t c : bytes)
    lines += (c == '\n' || c == '\r') ? 1 : 0;
  Require(paths.size() <= lines);

  std::string again;
  static const char kHex[] = "0123456789ABCDEF";
  for (const std::string& path : paths) {
    Require(!path.empty() && path[0] == '/');
    Require(path.size() < 2 || path[1] != '/');
    Require(path.find('\0') == std::string::npos);
    again += "file://";
    for (char ch : path) {
      const uint8_t c = uint8_t(ch);
      if (Plain(c)) {
        again.push_back(ch);
      } else {
        again.push_back('%');
        again.push_back(kHex[c >> 4]);
        again.push_back(kHex[c & 15]);
      }
    }
    again += "\r\n";
  }
  const std::vector<std::string> decoded = ui::LocalPathsFromUriList(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(again.data()), again.size()));
  Require(decoded == paths);
  return 0;
}
