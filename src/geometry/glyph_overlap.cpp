#include "geometry/glyph_overlap.h"

#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/simple_iterator.h"

namespace {

// What a glyph operation writes back from the engine's two results.
enum class Kept {
  kUnion,
  kIntersection,
  // The union, then the intersection parts reversed behind it: they run
  // against the outer contours and so become holes.
  kUnionWithHoles,
};

bool HasMaster(const CONTOUR& outline, int32_t m) {
  return m >= 0 && m < outline.Masters();
}

// Writes one engine result into an empty outline, every point into all of its
// masters.
void WriteResult(const OLGLYPH& from, CONTOUR& to) {
  SIMPLE_ITERATOR sink(&to);
  from.Output(sink);
}

// The engine run over master m of the outline, the part kept written into
// `result` (empty, with the outline's masters). The outline is only read, so
// a failure anywhere leaves it as it was.
int ResolveInto(const CONTOUR& outline, int32_t m, int flags, Kept kept, CONTOUR& result) {
  OVERLAP engine;
  outline.Iterate(engine, m, 0);
  const int code = engine.Resolve(flags);
  if (code != 0) return code;
  WriteResult(kept == Kept::kIntersection ? engine.intersectionResult : engine.unionResult, result);
  if (kept == Kept::kUnionWithHoles) {
    CONTOUR holes(result.Masters());
    WriteResult(engine.intersectionResult, holes);
    if (holes.Error() != 0) return kNoMemory;
    holes.ReverseAll();
    if (holes.NodeCount() > 0) result.AppendNodes(holes, 0, holes.NodeCount());
  }
  return result.Error() != 0 ? kNoMemory : 0;
}

// The outline minus the other, both on master m, written into `result`.
int SubtractInto(const CONTOUR& outline, const CONTOUR& other, int32_t m, CONTOUR& result) {
  OVERLAP first;
  OVERLAP second;
  outline.Iterate(first, m, 0);
  other.Iterate(second, m, 0);
  const int code = first.Subtract(second, 0);
  if (code != 0) return code;
  WriteResult(first.unionResult, result);
  return result.Error() != 0 ? kNoMemory : 0;
}

// Puts a finished result in place of the outline. On a glyph this rebuilds
// the node structure: what names the old nodes goes, and the links are held
// as hints meanwhile and put back on the nodes found at their positions. With
// a master to spread (>= 0), the hints take that master's values on every
// master first, as the outline does. The glyph is found by its dynamic type so
// that a caller holding it as a plain outline still keeps it consistent.
void ReplaceOutline(CONTOUR& outline, CONTOUR& result, int32_t spreadMaster) {
  GLYPH* glyph = dynamic_cast<GLYPH*>(&outline);
  if (glyph) {
    glyph->BeginStructureChange();
    // While the mask is swapped in, the hints belong to the glyph's own outline.
    if (spreadMaster >= 0 && glyph->hints && !glyph->maskSwapped)
      glyph->hints->ExpandLayer(spreadMaster);
  }
  outline.Adopt(result);
  outline.CheckConnections(nullptr);
  if (glyph) glyph->EndStructureChange();
}

int RunOnGlyph(GLYPH& glyph, int32_t m, int flags, Kept kept) {
  if (!HasMaster(glyph, m)) return 0;
  CONTOUR result(glyph.Masters());
  const int code = ResolveInto(glyph, m, flags, kept, result);
  if (code != 0) return code;
  ReplaceOutline(glyph, result, m);
  return 0;
}

}  // namespace

int MergeContours(GLYPH& glyph, int32_t m, int flags) {
  return RunOnGlyph(glyph, m, flags, Kept::kUnion);
}

int GetIntersection(GLYPH& glyph, int32_t m) {
  return RunOnGlyph(glyph, m, 0, Kept::kIntersection);
}

int DeleteIntersection(GLYPH& glyph, int32_t m) {
  return RunOnGlyph(glyph, m, 0, Kept::kUnionWithHoles);
}

int SubtractOutline(CONTOUR& outline, const CONTOUR& other, int32_t m) {
  if (!HasMaster(outline, m)) return 0;
  CONTOUR result(outline.Masters());
  const int code = SubtractInto(outline, other, m, result);
  if (code != 0) return code;
  ReplaceOutline(outline, result, -1);
  return 0;
}

int SubtractContour(CONTOUR& outline, int32_t a, int32_t m) {
  if (!HasMaster(outline, m) || a < 0 || a >= outline.NodeCount()) return 0;
  // The contour is cut from copies: the outline stays whole until the
  // subtraction has succeeded.
  const int32_t first = outline.ContourStart(a);
  const int32_t count = outline.ContourEnd(a) - first + 1;
  CONTOUR removed(outline.Masters());
  removed.AppendNodes(outline, first, count);
  CONTOUR rest(outline.Masters());
  rest.Copy(outline);
  rest.DeleteNodes(first, count);
  if (removed.Error() != 0 || rest.Error() != 0) return kNoMemory;
  CONTOUR result(outline.Masters());
  const int code = SubtractInto(rest, removed, m, result);
  if (code != 0) return code;
  ReplaceOutline(outline, result, -1);
  return 0;
}
