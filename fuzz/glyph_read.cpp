// Reads arbitrary bytes as the binary form of a whole glyph. A refused form
// must leave an empty glyph; an accepted one must write back to a form that
// reads again, to the last byte, and writes the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/binstream.h"
#include "model/glyph.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> Written(const GLYPH& g) {
  BINSTREAM out;
  out.growable = true;
  Require(g.Write(out) == 1);
  return {out.Buffer(), out.Buffer() + out.GetSize()};
}

bool IsEmpty(const GLYPH& g) {
  return g.Masters() == 1 && g.NodeCount() == 0 && g.Error() == 0 && !g.Name() && g.Width(0) == 0 &&
         g.Height(0) == 0 && !g.hints && !g.guides && !g.components && g.kerningKeys.count == 0 &&
         !g.kerningValues && !g.ttData && g.hintingProgram.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const uint8_t kSignature[4] = {1, 9, 7, 1};
  BINSTREAM in;
  in.Attach(data, int32_t(size));
  GLYPH glyph(1);
  if (!glyph.Read(in)) {
    // Past a good signature every refusal empties the glyph.
    if (size >= 4 && std::memcmp(data, kSignature, 4) == 0) Require(IsEmpty(glyph));
    return 0;
  }

  const std::vector<uint8_t> written = Written(glyph);
  BINSTREAM again;
  again.Attach(written.data(), int32_t(written.size()));
  GLYPH copy(3);
  Require(copy.Read(again) == 1);
  Require(again.GetSize() == int64_t(written.size()));
  Require(Written(copy) == written);
  return 0;
}
