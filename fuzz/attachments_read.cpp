// Reads arbitrary bytes as the stream form of one of a glyph's attachments:
// hints, links, guides, OpenType data (with its anchor marks), an image or a
// per-size bitmap set. The first byte picks the form, the second the number
// of masters. Whatever is accepted must write back to a form that reads again
// and writes the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "model/binstream.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/image.h"
#include "model/otglyphinfo.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> Bytes(const BINSTREAM& s) { return {s.Buffer(), s.Buffer() + s.GetSize()}; }

// Reads `in` into a fresh object, writes it, reads that back into another
// fresh object and requires the second writing to match the first.
template <typename Make, typename ReadFn, typename WriteFn>
void RoundTrip(BINSTREAM& in, Make make, ReadFn read, WriteFn write) {
  auto first = make();
  if (!read(*first, in)) return;
  BINSTREAM out;
  out.growable = true;
  write(*first, out);
  const std::vector<uint8_t> written = Bytes(out);
  BINSTREAM again;
  again.Attach(written.data(), int32_t(written.size()));
  auto second = make();
  Require(read(*second, again) == 1);
  BINSTREAM rewritten;
  rewritten.growable = true;
  write(*second, rewritten);
  Require(Bytes(rewritten) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const int form = data[0] % 6;
  const int masters = 1 + data[1] % 16;
  BINSTREAM in;
  in.Attach(data + 2, int32_t(size - 2));
  switch (form) {
    case 0:
      RoundTrip(
          in, [&] { return std::make_unique<HINTSET>(masters); },
          [](HINTSET& h, BINSTREAM& s) { return h.Read(s); }, [](const HINTSET& h, BINSTREAM& s) { h.Write(s); });
      break;
    case 1:
      RoundTrip(
          in, [&] { return std::make_unique<HINTSET>(masters); },
          [](HINTSET& h, BINSTREAM& s) { return h.ReadLinks(s); },
          [](const HINTSET& h, BINSTREAM& s) { h.WriteLinks(s); });
      break;
    case 2:
      RoundTrip(
          in, [&] { return std::make_unique<GUIDESET>(masters); },
          [](GUIDESET& g, BINSTREAM& s) { return g.Read(s); }, [](const GUIDESET& g, BINSTREAM& s) { g.Write(s); });
      break;
    case 3:
      RoundTrip(
          in, [] { return std::make_unique<OTGLYPHINFO>(); },
          [](OTGLYPHINFO& o, BINSTREAM& s) { return o.Read(s) && o.ReadAnchorMarks(s) ? 1 : 0; },
          [](const OTGLYPHINFO& o, BINSTREAM& s) {
            o.Write(s);
            o.WriteAnchorMarks(s);
          });
      break;
    case 4:
      RoundTrip(
          in, [] { return std::make_unique<IMAGE>(); },
          [](IMAGE& image, BINSTREAM& s) { return ReadImageFromStream(image, s); },
          [](const IMAGE& image, BINSTREAM& s) { Require(WriteImageToStream(image, s) == 1); });
      break;
    case 5:
      RoundTrip(
          in, [] { return std::make_unique<BITMAPSET>(); },
          [](BITMAPSET& b, BINSTREAM& s) { return b.Read(s); },
          [](const BITMAPSET& b, BINSTREAM& s) { Require(b.Write(s) == 1); });
      break;
  }
  return 0;
}
