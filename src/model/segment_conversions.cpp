// Edits of one segment of an outline that the edit tool offers on the node
// under the mouse: a segment made straight, a straight segment made a cubic, a
// quadratic run made cubics, and a cubic whose handles are recomputed from its
// end tangents.
//
// They are outline operations, but on a glyph they also keep what hangs on
// the outline in step, through hooks that a plain outline leaves empty. A node
// that changes kind makes the stored TrueType glyph data and the visual
// hinting program stale; balancing handles only moves points, so only the
// stored glyph data go. Links and the current node follow inserted and removed
// nodes. The hint replacement table names nodes by index and is never
// renumbered: it stays while the nodes keep their numbers and goes when nodes
// are inserted or removed. Nothing else of the glyph's editing state changes.
#include <algorithm>
#include <cstdint>

#include "model/curve_fitter.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/points.h"
#include "model/segments.h"
#include "model/simple_iterator.h"

namespace {

// These edits work in a window that shows one master of the glyph; a window
// on the blend edits nothing. The edits of every master may also run without
// a window (then nothing is reported for redrawing).
bool EditsOneMaster(const GEOMCONTEXT* context, int32_t masters) {
  return context != nullptr && context->master >= 0 && context->master < masters;
}

bool MayEditAllMasters(const GEOMCONTEXT* context, int32_t masters) {
  return context == nullptr || EditsOneMaster(context, masters);
}

// s + round((p - s) * f) on one axis. The result lies between s and p, so it
// always fits 16 bits.
int16_t TowardCoordinate(int16_t s, int16_t p, double f) {
  return int16_t(s + RoundHalfDown((int32_t(p) - s) * f));
}

}  // namespace

int CONTOUR::NodeToLine(GEOMCONTEXT* context, int32_t i) {
  const int masters = Masters();
  if (!MayEditAllMasters(context, masters) || i < 0 || i >= NodeCount() || Error()) return 0;
  const int kind = GetNode(i)->Kind();
  if (kind == nMOVE || GetNode(i)->PointCount() < 1) return 0;

  // The line is built before the old node goes, so room is made first: an
  // edit that fails for memory then changes nothing.
  NODE_BUFFER line;
  line.node.header = nLINE;
  if (kind != nLINE) {
    Reserve(NODE::Size(nLINE, masters));
    if (Error()) return 0;
  }
  const NODE* node = GetNode(i);
  for (int m = 0; m < masters; ++m)
    line.node.SetPoint(0, node->Point(0, m, masters), m, masters);
  if (context) context->IncludeNodes(*this, std::max(i - 1, 0), i);

  if (kind == nLINE) {
    // Already straight: only the selection and connection flags go, no point
    // moves and the node structure stays.
    GetNode(i)->header = nLINE;
    return 1;
  }
  FreeTrueTypeData();
  InsertNode(&line.node, i);
  DeleteNode(i + 1);
  return 1;
}

int CONTOUR::LineToCurve(GEOMCONTEXT* context, int32_t i) {
  const int masters = Masters();
  if (!MayEditAllMasters(context, masters) || i < 0 || i >= NodeCount() || Error()) return 0;
  const int kind = GetNode(i)->Kind();
  // Only straight segments: a segment that ends at or starts from an
  // off-curve point is part of a quadratic piece.
  if (kind != nLINE && kind != nMOVE) return 0;
  // A move node stands for its contour's closing segment, from the last node.
  const int32_t from = kind == nMOVE ? ContourEnd(i) : i - 1;
  if (from < 0) return 0;
  const NODE* start = GetNode(from);
  if (start->Kind() == nOFF || start->PointCount() < 1) return 0;

  const NODE* node = GetNode(i);
  bool hasLength = false;
  for (int m = 0; m < masters && !hasLength; ++m)
    hasLength = !(start->Point(0, m, masters) == node->Point(0, m, masters));
  if (!hasLength) return 0;

  NODE_BUFFER curve;
  curve.node.header = uint16_t(nCURVE | (node->header & nSELECTED));
  for (int m = 0; m < masters; ++m) {
    const SPOINT s = start->Point(0, m, masters);
    const SPOINT p = node->Point(0, m, masters);
    // Fixed factors, not exact thirds: on long lines the handles fall a unit
    // short of the thirds, and outlines converted before must come out the same.
    curve.node.SetPoint(0, p, m, masters);
    curve.node.SetPoint(
        1, SPOINT(TowardCoordinate(s.x, p.x, 0.3333), TowardCoordinate(s.y, p.y, 0.3333)), m,
        masters);
    curve.node.SetPoint(
        2, SPOINT(TowardCoordinate(s.x, p.x, 0.6666), TowardCoordinate(s.y, p.y, 0.6666)), m,
        masters);
  }

  Reserve(NODE::Size(curve.node.header, masters));
  if (Error()) return 0;
  if (context) {
    context->IncludeNode(GetNode(from), masters, 0);
    context->IncludeNode(GetNode(i), masters, 0);
  }
  FreeTrueTypeData();
  if (kind == nMOVE) {
    // The closing segment becomes an explicit curve that ends at the move
    // point; the move node itself stays as it is.
    ShiftNodeRefs(context, from + 1, 1);
    InsertNode(&curve.node, from + 1);
    NodesRenumbered();
  } else {
    InsertNode(&curve.node, i);
    DeleteNode(i + 1);
  }
  return 1;
}

int CONTOUR::BalanceCurve(GEOMCONTEXT* context, int32_t i) {
  const int masters = Masters();
  if (!EditsOneMaster(context, masters) || i < 1 || i >= NodeCount()) return 0;
  NODE* node = GetNode(i);
  if (node->Kind() != nCURVE) return 0;
  const NODE* prev = GetNode(i - 1);
  if (prev->PointCount() < 1) return 0;

  const int m = context->master;
  context->ResetBounds();
  context->IncludeNodes(*this, i - 1, i);

  CURVE c(
      ShortPointToPoint(prev->Point(0, m, masters)), ShortPointToPoint(node->Point(1, m, masters)),
      ShortPointToPoint(node->Point(2, m, masters)), ShortPointToPoint(node->Point(0, m, masters)));
  if (!c.RoundToArc()) return 0;

  // Handles aimed at a meeting point far outside the glyph are held at the
  // edge of the coordinate range.
  const SPOINT c1(ClampToInt16(c.p1.x), ClampToInt16(c.p1.y));
  const SPOINT c2(ClampToInt16(c.p2.x), ClampToInt16(c.p2.y));
  // Balanced already: the rounded handles land where they were.
  if (c1 == node->Point(1, m, masters) && c2 == node->Point(2, m, masters)) return 0;
  FreeTTGlyphData();
  node->SetPoint(1, c1, m, masters);
  node->SetPoint(2, c2, m, masters);
  context->IncludeNode(node, masters, 0);
  return 1;
}

int CONTOUR::OffRunToCurve(GEOMCONTEXT* context, int32_t i) {
  const int masters = Masters();
  if (!EditsOneMaster(context, masters) || i < 0 || i >= NodeCount() || Error()) return 0;
  if (GetNode(i)->Kind() != nOFF) return 0;
  const int m = context->master;
  const int32_t b = PrevOnCurveNode(i);
  const int32_t c = OffRunEnd(i);
  // The run ends at the next node, or closes on its contour's move node.
  const bool closes = c == NodeCount() - 1 || GetNode(c + 1)->Kind() == nMOVE;
  const int32_t e = closes ? ContourStart(i) : c + 1;
  if (b >= c) return 0;  // no on-curve node before the run

  // The fitted run, written once for every master of a scratch outline.
  CONTOUR scratch(masters);
  try {
    SIMPLE_ITERATOR sink(&scratch);
    CURVE_FITTER fitter(&sink);
    auto point = [&](int32_t k) { return ShortPointToPoint(GetNode(k)->Point(0, m, masters)); };
    fitter.Start(point(b));
    for (int32_t k = b + 1; k <= c; ++k) fitter.AddPoint(point(k), 0);
    fitter.AddPoint(point(e), 1);
  } catch (int) {
    return 0;  // the fitter ran out of memory: nothing has changed yet
  }
  if (scratch.Error()) return 0;

  FreeTrueTypeData();
  context->ResetBounds();
  context->IncludeNodes(*this, b, closes ? c : e);

  const int32_t removed = closes ? c - b : e - b;
  OnNodeRemoved(context, b + 1, removed);
  DeleteNodes(b + 1, removed);
  const int32_t added = scratch.NodeCount() - 1;
  if (added > 0) {
    ShiftNodeRefs(context, b + 1, added);
    InsertNodes(scratch, b + 1, 1, added);
  }
  NodesRenumbered();
  context->IncludeNodes(*this, b, b + std::max(added, 0));
  return 1;
}

void GLYPH::NodesRenumbered() {
  // While the mask is swapped in, the table belongs to the glyph's own outline.
  if (!hints || maskSwapped) return;
  hints->ClearReplaceTable();
  UpdateHintFlags();
}
