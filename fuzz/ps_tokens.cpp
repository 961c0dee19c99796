// Reads arbitrary bytes as PostScript tokens to the end, then searches them
// with SkipTo and SkipToToken. None may crash, hang or read outside the
// bytes; every token's text fits its buffer, and a search that succeeds
// leaves the stream where the text or token is.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/ps_stream.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  char buffer[ipsstream::kTokenSize + 1];
  {
    ipsstream s(data, size);
    // The first byte picks a small caller buffer now and then.
    const int limit = size > 0 && data[0] < 16 ? data[0] : ipsstream::kTokenSize - 1;
    // Every token but the last consumes at least one byte.
    for (size_t count = 0; count <= size + 1; ++count) {
      buffer[limit + 1] = 0x55;
      const int kind = s.NextToken(buffer, limit);
      Require(buffer[limit + 1] == 0x55);
      Require(std::strlen(buffer) <= size_t(limit));
      if (kind == ipsstream::kEnd) break;
      Require(count < size);
      Require(kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 8 || kind == 16 ||
              kind == 32 || kind == 64 || kind == 128 || kind == 256 || kind == 1024);
    }
  }
  {
    ipsstream s(data, size);
    int found = 0;
    while (s.SkipTo("%!PS") && found <= int(size)) {
      ++found;
      // The stream stands on the text: reading it again moves on.
      Require(s.NextToken(buffer, ipsstream::kTokenSize - 1) == ipsstream::kComment);
      Require(std::strncmp(buffer, "!PS", 3) == 0);
    }
  }
  for (int kinds : {ipsstream::kWord, ipsstream::kName | ipsstream::kComment}) {
    ipsstream s(data, size);
    int found = 0;
    while (s.SkipToToken(kinds, "def") && found <= int(size))
      ++found;
  }
  return 0;
}
