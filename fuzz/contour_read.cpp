// Reads arbitrary bytes as the binary form of an outline. Whatever is
// accepted must survive every walk and edit, and write back to a form that
// reads again into exactly the same nodes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/simple_iterator.h"
#include "model/binstream.h"
#include "model/contour.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  BINSTREAM in;
  in.Attach(data, int32_t(size));
  CONTOUR outline(2);
  if (!outline.Read(in)) {
    Require(outline.NodeCount() == 0 && outline.Error() != 0);
    return 0;
  }

  BINSTREAM out;
  out.growable = true;
  outline.Write(out);
  BINSTREAM again;
  again.Attach(out.Buffer(), int32_t(out.GetSize()));
  CONTOUR copy;
  Require(copy.Read(again) == 1);
  Require(copy.Masters() == outline.Masters() && copy.NodeCount() == outline.NodeCount());
  Require(copy.UsedBytes() == outline.UsedBytes());
  Require(outline.UsedBytes() == 0 ||
          std::memcmp(copy.Data(), outline.Data(), size_t(outline.UsedBytes())) == 0);

  const int masters = outline.Masters();
  for (int m = 0; m < masters; m += masters > 1 ? masters - 1 : 1) {
    CONTOUR walked(1);
    SIMPLE_ITERATOR sink(&walked);
    outline.Iterate(sink, m, 0);
    if (outline.NodeCount() > 1) outline.Iterate(sink, m, outline.NodeCount() / 2);
    SRECT box;
    outline.GetBoundingBox(&box, m);
  }
  outline.BuildIndex();
  for (int i = 0; i < outline.NodeCount(); ++i) {
    Require(outline.GetNode(i) != nullptr);
    outline.ContourEnd(i);
  }
  outline.ReverseAll();
  outline.ReverseAll();
  outline.DeleteNodes(0, 2);
  outline.InsertNodes(copy, 1, 0, 3);
  outline.Shift(-1, SPOINT(3, -3), 0, -1);
  return 0;
}
