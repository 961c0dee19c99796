// Reads arbitrary bytes as the binary form of an outline and removes its
// overlaps, master by master; then combines and subtracts its two halves. The
// engine may refuse an outline, but only with one of its own codes, and a
// refusal must leave the outline exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/overlap.h"
#include "model/binstream.h"
#include "model/contour.h"
#include "model/simple_iterator.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsEngineCode(int code) {
  switch (code) {
    case 0:
    case 10001:
    case 10002:
    case kEventQueueEmpty:
    case kTooManyEntries:
    case kCoordinateOutOfRange:
    case kOutlineTooComplex:
    case kUnbalancedVertex:
      return true;
    default:
      return false;
  }
}

struct Snapshot {
  int32_t masters;
  int32_t nodes;
  std::vector<uint8_t> bytes;

  explicit Snapshot(const CONTOUR& c)
      : masters(c.Masters()), nodes(c.NodeCount()), bytes(c.Data(), c.Data() + c.UsedBytes()) {}

  bool Matches(const CONTOUR& c) const {
    return c.Masters() == masters && c.NodeCount() == nodes &&
           c.UsedBytes() == int32_t(bytes.size()) &&
           (bytes.empty() || std::memcmp(c.Data(), bytes.data(), bytes.size()) == 0);
  }
};

void CheckResolve(const CONTOUR& outline, int32_t master) {
  CONTOUR work(outline.Masters());
  work.Copy(outline);
  const Snapshot before(work);
  const int32_t code = RemoveOverlapOfMaster(work, master);
  Require(IsEngineCode(code));
  if (code != 0) {
    Require(before.Matches(work));
  } else {
    Require(work.Error() == 0 && work.Masters() == outline.Masters());
  }
}

// Sends a result glyph through the sink that rebuilds an outline, as every
// caller of the engine does.
void Rebuild(const OLGLYPH& result, int32_t masters) {
  CONTOUR rebuilt(masters);
  SIMPLE_ITERATOR sink(&rebuilt);
  result.Output(sink);
  Require(rebuilt.Error() == 0);
}

// A failed operation leaves the result glyphs of a new engine empty.
void CheckBoolean(const CONTOUR& a, const CONTOUR& b, int32_t master, bool subtract) {
  OVERLAP first;
  OVERLAP second;
  a.Iterate(first, master, 0);
  b.Iterate(second, master, 0);
  const int code = subtract ? first.Subtract(second, OVERLAP::kNormalise)
                            : first.Combine(second, OVERLAP::kNormalise);
  Require(IsEngineCode(code));
  if (code != 0) {
    Require(first.unionResult.contours == nullptr && first.intersectionResult.contours == nullptr);
    return;
  }
  Rebuild(first.unionResult, a.Masters());
  Rebuild(first.intersectionResult, a.Masters());
}

// The index of the first contour start at or after the middle node, or 0 when
// the outline has one contour.
int32_t SplitPoint(const CONTOUR& c) {
  for (int32_t i = c.NodeCount() / 2; i < c.NodeCount(); ++i)
    if (i > 0 && c.GetNode(i)->Kind() == nMOVE) return i;
  for (int32_t i = c.NodeCount() / 2; i > 0; --i)
    if (c.GetNode(i)->Kind() == nMOVE) return i;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Glyph outlines are far smaller than this; longer inputs would only measure
  // how long the engine's work bound lets it run.
  if (size > (1u << 16)) return 0;
  BINSTREAM in;
  in.Attach(data, int32_t(size));
  CONTOUR outline(1);
  if (!outline.Read(in)) return 0;

  // Every master: each is a geometry of its own over the same nodes, and the
  // work grows with the input's size either way.
  const int32_t masters = outline.Masters();
  for (int32_t m = 0; m < masters; ++m)
    CheckResolve(outline, m);

  // The two halves of the outline, split between contours; an outline of one
  // contour is combined with itself, coincident throughout.
  const int32_t split = SplitPoint(outline);
  CONTOUR a(masters);
  CONTOUR b(masters);
  if (split > 0) {
    a.AppendNodes(outline, 0, split);
    b.AppendNodes(outline, split, outline.NodeCount() - split);
  } else {
    a.Copy(outline);
    b.Copy(outline);
  }
  for (int32_t m = 0; m < masters; ++m) {
    CheckBoolean(a, b, m, false);
    CheckBoolean(a, b, m, true);
  }
  return 0;
}
