// Moving the selected nodes of a master, carrying the nodes that lie on a
// guide or hint edge along when the line moves, morphing an outline from a
// few moved nodes, and whether a grabbed segment counts as selected.
//
// A selection move clamps each coordinate to 16 bits; a morph moves whole
// contours with the outline store's own (wrapping) shift and clamps the
// points it interpolates.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/model_helpers.h"
#include "model/weightvector.h"

namespace {

void MoveClamped(SPOINT& p, SPOINT offset) {
  p = SPOINT(ClampToInt16(int64_t(p.x) + offset.x), ClampToInt16(int64_t(p.y) + offset.y));
}

// One coordinate of InterpolatePoint: p between a and b (placed by the other
// coordinate when a and b share this one), or carried by the displacement of
// the reference on its side.
int16_t InterpolateCoordinate(int32_t a, int32_t b, int32_t newA, int32_t newB, int32_t p,
                              int32_t aOther, int32_t bOther, int32_t pOther) {
  if (p >= std::min(a, b) && p <= std::max(a, b)) {
    double t = 0;
    if (a != b)
      t = double(p - a) / double(b - a);
    else if (aOther != bOther)
      t = std::clamp(double(pOther - aOther) / double(bOther - aOther), 0.0, 1.0);
    return ClampToInt16(RoundHalfDown(newA + t * (double(newB) - newA)));
  }
  // Outside: a's side is the side beyond a; with a = b, greater values take
  // a's displacement and smaller ones b's.
  const bool beyondA = a < b ? p < a : p > a;
  return ClampToInt16(int64_t(p) + (beyondA ? int64_t(newA) - a : int64_t(newB) - b));
}

}  // namespace

void CONTOUR::MoveSelection(GEOMCONTEXT* context, const SPOINT* offset, int flags) {
  if (!context || !offset) return;
  const int32_t m = context->master;
  if (m < 0 || m >= masters_) return;  // the blend is not edited
  const int32_t savedShowBlend = context->showBlend;
  context->showBlend = 1;
  if (!indexValid_) BuildIndex();
  context->ResetBounds();

  const SPOINT d = *offset;
  const bool keepCornerHandles = (flags & 1) != 0;
  auto movesHandles = [&](const NODE* n) {
    return !keepCornerHandles || (n->header & kNodeFlagBits);
  };
  auto nodeAt = [&](int32_t n) { return n >= 0 && n < nodeCount_ ? GetNode(n) : nullptr; };
  auto isKind = [&](int32_t n, int kind) {
    const NODE* node = nodeAt(n);
    return node && node->Kind() == kind;
  };

  bool dropped = false;
  std::vector<int32_t> touched;
  int32_t contourStart = 0;
  for (int32_t i = 0; i < nodeCount_; ++i) {
    NODE* node = GetNode(i);
    const int kind = node->Kind();
    if (kind == nMOVE) contourStart = i;
    if (!node->IsSelected()) continue;
    if (!dropped) {
      // The stored TrueType outline no longer matches; the visual program
      // names nodes, not positions, and stays.
      if (auto* glyph = dynamic_cast<GLYPH*>(this)) glyph->FreeTTGlyphData();
      dropped = true;
    }
    NODE* next = nodeAt(i + 1);
    const bool contourEndsHere = !next || next->Kind() == nMOVE;

    // The neighbours whose drawing this move changes; their own points stay
    // (or another selected node includes them around its own change), so
    // once is enough. The moved nodes go in before and after.
    touched.clear();
    if (kind == nLINE || kind == nOFF || kind == nCURVE) {
      touched.push_back(i - 1);
      if (isKind(i - 1, nOFF)) touched.push_back(i - 2);
    }
    if (kind == nMOVE) {
      touched.push_back(ContourEnd(i));
      if (context->flags & 0x20) touched.push_back(i - 1);
    }
    if (contourEndsHere) touched.push_back(contourStart);
    if (kind == nOFF && next && next->Kind() == nOFF) {
      const bool nextEndsContour = i + 2 >= nodeCount_ || isKind(i + 2, nMOVE);
      touched.push_back(nextEndsContour ? contourStart : i + 2);
    }
    if (next) touched.push_back(i + 1);
    for (int32_t n : touched)
      if (const NODE* t = nodeAt(n)) context->IncludeNode(t, masters_, 0);
    context->IncludeNode(node, masters_, 0);

    MoveClamped(node->Point(0, m, masters_), d);
    if (kind == nCURVE) {
      const NODE* previous = nodeAt(i - 1);
      if (previous && previous->IsSelected()) {
        // Both ends selected: the whole segment moves.
        MoveClamped(node->Point(1, m, masters_), d);
        MoveClamped(node->Point(2, m, masters_), d);
      } else if (movesHandles(node)) {
        MoveClamped(node->Point(2, m, masters_), d);
      }
    }
    context->IncludeNode(node, masters_, 0);
    // The handle leaving this node belongs to it; it follows unless the
    // next node moves the whole segment itself. It goes by this node's
    // connection, since it is this node's tangent that it keeps.
    if (next && next->Kind() == nCURVE && !next->IsSelected() && movesHandles(node)) {
      MoveClamped(next->Point(1, m, masters_), d);
      context->IncludeNode(next, masters_, 0);
    }
  }
  context->showBlend = savedShowBlend;
}

int GLYPH::AlignNodesToLine(GEOMCONTEXT* context, SHINT L1, SHINT L2, int axis, int tolerance,
                            int move) {
  if (!context) return 0;
  if (L2 == L1) return 0;
  // The same hint given from its other edge.
  if (int32_t(L2.position) == int32_t(L1.position) + L1.width &&
      int32_t(L2.width) == -int32_t(L1.width))
    return 0;
  const int32_t m = context->master;
  if (move && (m < 0 || m >= Masters())) return 0;  // the blend is not edited

  WEIGHTVECTOR limited;
  if (m < 0 && context->weights) {
    limited = *context->weights;
    limited.count = std::min(limited.count, Masters());
  }
  auto endPoint = [&](const NODE* node) {
    if (node->PointCount() == 0) return SPOINT();
    if (m >= 0) return m < Masters() ? node->Point(0, m, Masters()) : SPOINT();
    return context->weights ? limited.BlendPoint(&node->Point(0, 0, Masters())) : SPOINT();
  };

  int result = 0;
  for (int32_t i = 0; i < NodeCount(); ++i) {
    const SPOINT p = endPoint(GetNode(i));
    const int32_t v = axis == 1 ? p.x : p.y;
    const int32_t w = axis == 1 ? p.y : p.x;
    const int64_t a = L1.GuideOffsetAt(v);
    const int64_t b = L2.GuideOffsetAt(v);
    if (std::abs(a - b) > tolerance || std::abs(a - w) > 1) continue;
    if (!move) return 1;
    const int16_t to = ClampToInt16(b);
    const SPOINT target = axis == 1 ? SPOINT(p.x, to) : SPOINT(to, p.y);
    StartNodeDrag(context, i, 0, 1.0, 0);
    SPOINT reached;
    DragNodeTo(&reached, context, &target);
    result = 1;
  }
  EndNodeDrag();
  return result;
}

void CONTOUR::InterpolatePoint(SPOINT a, SPOINT b, SPOINT newA, SPOINT newB, SPOINT* p) {
  if (!p) return;
  const SPOINT old = *p;
  p->x = InterpolateCoordinate(a.x, b.x, newA.x, newB.x, old.x, a.y, b.y, old.y);
  p->y = InterpolateCoordinate(a.y, b.y, newA.y, newB.y, old.y, a.x, b.x, old.x);
}

void CONTOUR::InterpolateRange(int32_t first, int32_t last, const MORPHRECORD* r1,
                               const MORPHRECORD* r2, int32_t master, const CONTOUR* source) {
  if (!r1 || !r2 || !source || master < 0 || master >= masters_ || master >= source->masters_)
    return;
  const int32_t count = std::min(nodeCount_, source->nodeCount_);
  if (r1->node < 0 || r1->node >= count || r2->node < 0 || r2->node >= count) return;
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  if (first > last) return;
  const NODE* n1 = source->GetNode(r1->node);
  const NODE* n2 = source->GetNode(r2->node);
  if (n1->PointCount() == 0 || n2->PointCount() == 0) return;
  const SPOINT a = n1->Point(0, master, source->masters_);
  const SPOINT b = n2->Point(0, master, source->masters_);
  const SPOINT newA(r1->x, r1->y);
  const SPOINT newB(r2->x, r2->y);

  NODE* node = GetNode(first);
  const NODE* from = source->GetNode(first);
  for (int32_t i = first; i <= last; ++i) {
    const int points = std::min(node->PointCount(), from->PointCount());
    for (int k = 0; k < points; ++k) {
      SPOINT p = from->Point(k, master, source->masters_);
      InterpolatePoint(a, b, newA, newB, &p);
      node->Point(k, master, masters_) = p;
    }
    node = NextNode(node, masters_);
    from = NextNode(from, source->masters_);
  }
}

int CONTOUR::MorphNodes(MORPHRECORD* records, int32_t count, int32_t master,
                        const CONTOUR* source) {
  if (!records || count <= 0 || !source) return 0;
  if (master < 0 || master >= masters_ || source->masters_ != masters_ ||
      source->nodeCount_ != nodeCount_)
    return 0;
  for (int32_t r = 0; r < count; ++r)
    if (records[r].node < 0 || records[r].node >= nodeCount_) return 0;
  // The source must hold the same nodes; interpolation reads its points node
  // for node.
  {
    const NODE* mine = GetNode(0);
    const NODE* theirs = source->GetNode(0);
    for (int32_t i = 0; i < nodeCount_; ++i) {
      if (mine->PointCount() != theirs->PointCount()) return 0;
      if ((mine->Kind() == nMOVE) != (theirs->Kind() == nMOVE)) return 0;
      mine = NextNode(mine, masters_);
      theirs = NextNode(theirs, masters_);
    }
  }
  // Records of the same node keep their given order.
  std::stable_sort(records, records + count, CompareNodeIndex);

  auto displacement = [&](const MORPHRECORD& r) {
    const NODE* node = source->GetNode(r.node);
    const SPOINT old = node->PointCount() ? node->Point(0, master, masters_) : SPOINT();
    return SPOINT::Wrap(int32_t(r.x) - old.x, int32_t(r.y) - old.y);
  };
  if (count == 1) {
    Shift(master, displacement(records[0]), 0, -1);
    return 1;
  }

  // Contour starts, in node order, to find each record's contour.
  std::vector<int32_t> starts{0};
  {
    const NODE* node = GetNode(0);
    for (int32_t i = 0; i < nodeCount_; ++i, node = NextNode(node, masters_))
      if (node->Kind() == nMOVE && i > 0) starts.push_back(i);
  }
  int32_t r = 0;
  while (r < count) {
    const auto at = std::upper_bound(starts.begin(), starts.end(), records[r].node) - 1;
    const int32_t first = *at;
    const int32_t last = at + 1 == starts.end() ? nodeCount_ - 1 : *(at + 1) - 1;
    int32_t end = r;
    while (end < count && records[end].node <= last)
      ++end;
    const MORPHRECORD* r1 = &records[r];
    const MORPHRECORD* rk = &records[end - 1];
    if (end - r == 1) {
      Shift(master, displacement(*r1), first, last);
    } else {
      // Around the contour's start, between the last record and the first.
      InterpolateRange(first, r1->node, rk, r1, master, source);
      InterpolateRange(rk->node + 1, last, rk, r1, master, source);
      for (int32_t j = r; j + 1 < end; ++j)
        InterpolateRange(records[j].node + 1, records[j + 1].node, &records[j], &records[j + 1],
                         master, source);
    }
    r = end;
  }
  return 1;
}

int CONTOUR::IsSegmentSelected(int32_t node, int bothEnds, double t) const {
  if (node < 0 || node >= nodeCount_) return 0;
  const NODE* n = GetNode(node);
  auto selected = [&](int32_t k) { return k >= 0 && k < nodeCount_ && GetNode(k)->IsSelected(); };
  if (t == 1.0) {
    if (!bothEnds) return n->IsSelected() ? 1 : 0;
    return node > 0 && n->IsSelected() && selected(node - 1) ? 1 : 0;
  }
  if (n->Kind() == nMOVE) return n->IsSelected() && selected(ContourEnd(node)) ? 1 : 0;
  return n->IsSelected() && selected(node - 1) ? 1 : 0;
}
