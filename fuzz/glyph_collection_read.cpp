// Decodes arbitrary bytes as a glyph collection from the clipboard and reads
// their header. The two must agree; the glyphs and their source cells stay
// parallel; and what was decoded must encode to a form that decodes to the
// very same bytes again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/clipboard_glyphs.h"
#include "model/glyph.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const int32_t n = int32_t(size);

  int32_t count = -1, masters = -1, instance = -1, font = -1, upm = -1;
  const int header = CLIPBOARDGLYPHS::ReadHeader(data, n, &count, &masters, &instance, &font, &upm);

  CLIPBOARDGLYPHS in;
  int32_t decodedInstance = -1, decodedFont = -1, decodedUpm = -1;
  const int all = in.Decode(n, data, &decodedInstance, &decodedFont, &decodedUpm);
  Require(in.glyphs.Count() == in.indexes.Count());
  Require(decodedInstance == instance && decodedFont == font && decodedUpm == upm);
  if (!header) {
    Require(all == 0 && in.glyphs.Count() == 0);
    return 0;
  }
  Require(in.glyphs.Count() <= count);
  Require(!all || in.glyphs.Count() == count);
  for (const GLYPH* g : in.glyphs)
    Require(g && g->Masters() == masters && !g->maskSwapped);

  const std::vector<uint8_t> once = in.Encode(instance, nullptr, upm);
  Require(!once.empty());
  CLIPBOARDGLYPHS again;
  Require(again.Decode(int32_t(once.size()), once.data(), nullptr, nullptr, nullptr) == 1);
  Require(again.glyphs.Count() == in.glyphs.Count());
  Require(again.Encode(instance, nullptr, upm) == once);
  return 0;
}
