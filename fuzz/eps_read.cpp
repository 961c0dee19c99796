// Reads arbitrary bytes as an EPS drawing. Nothing may crash, hang or read
// outside the bytes; an outline that was read is written again, and that
// text must read back to the same nodes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "formats/eps.h"
#include "model/contour.h"
#include "model/points.h"
#include "model/program_options.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // The first byte picks the number of masters now and then.
  const int masters = size > 0 && data[0] >= '1' && data[0] <= '4' ? data[0] - '0' : 1;
  std::unique_ptr<CONTOUR> outline = ReadEPS(data, size, masters);
  if (!outline) return 0;
  Require(outline->Masters() == masters);
  if (outline->NodeCount() == 0) return 0;
  // Every contour the reader makes starts with a move.
  Require(outline->GetNode(0)->Kind() == nMOVE);

  // At a thousand units per em without the scale the writer gives every
  // stored value back as a number that reads as ten times itself.
  const int32_t saved = g_Options->EditScaleEPS;
  g_Options->EditScaleEPS = 0;
  std::string text;
  const int written = WriteEPS(&text, outline.get(), 0, 1000);
  g_Options->EditScaleEPS = saved;
  Require(written == 1);
  std::unique_ptr<CONTOUR> again =
      ReadEPS(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 1);
  Require(again != nullptr);

  // The same nodes, with a closing line where a contour did not return to
  // its start; curves keep their smooth flag.
  auto scaled = [](SPOINT p) { return SPOINT(ClampToInt16(p.x * 10), ClampToInt16(p.y * 10)); };
  auto same = [](SPOINT a, SPOINT b) { return a.x == b.x && a.y == b.y; };
  int32_t j = 0;
  SPOINT start;
  SPOINT last;
  auto expectClose = [&]() {
    if (same(last, start)) return;
    Require(j < again->NodeCount());
    const NODE* line = again->GetNode(j++);
    Require(line->Kind() == nLINE && same(line->Points()[0], scaled(start)));
  };
  const int32_t count = outline->NodeCount();
  for (int32_t i = 0; i < count; ++i) {
    const NODE* node = outline->GetNode(i);
    if (node->Kind() == nMOVE && i > 0) expectClose();
    Require(j < again->NodeCount());
    const NODE* back = again->GetNode(j++);
    Require(back->Kind() == node->Kind());
    if (node->Kind() == nCURVE) Require((back->header & nSMOOTH) == (node->header & nSMOOTH));
    for (int k = 0; k < node->PointCount(); ++k)
      Require(same(back->Points()[k], scaled(node->Point(k, 0, masters))));
    if (node->Kind() == nMOVE) start = node->Point(0, 0, masters);
    last = node->Point(0, 0, masters);
  }
  expectClose();
  Require(j == again->NodeCount());
  return 0;
}
