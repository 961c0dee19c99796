// The mask layer of a glyph: a second outline kept behind the glyph as a
// template, which can be swapped with the outline, copied into one master,
// and compared with the outline.
#include "model/glyph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/model_helpers.h"

namespace {

// from + (to - from) x t, each coordinate rounded.
SPOINT Toward(SPOINT from, SPOINT to, double t) {
  return SPOINT::Wrap(RoundHalfDown(from.x + (double(to.x) - from.x) * t),
                      RoundHalfDown(from.y + (double(to.y) - from.y) * t));
}

// to - (to - from) x t, each coordinate rounded.
SPOINT BackFrom(SPOINT from, SPOINT to, double t) {
  return SPOINT::Wrap(RoundHalfDown(to.x - (double(to.x) - from.x) * t),
                      RoundHalfDown(to.y - (double(to.y) - from.y) * t));
}

// Position of v within lo..hi in whole percent; a box without extent on the
// axis (a hairline) puts every point at 0 %.
int32_t Percent(int32_t v, int32_t lo, int32_t hi) {
  return hi > lo ? (v - lo) * 100 / (hi - lo) : 0;
}

}  // namespace

void GLYPH::SwapMask() {
  // Node blocks change hands; nothing is copied, so nothing can fail halfway.
  CONTOUR outline;
  outline.Adopt(*this);  // the glyph keeps its master count and no nodes
  if (!mask)
    mask = std::make_unique<CONTOUR>(outline.Masters());
  else
    Adopt(*mask);
  mask->Adopt(outline);
  maskSwapped = maskSwapped ? 0 : 1;
}

void GLYPH::MaskToMaster(int32_t a) {
  if (!mask) return;
  const int masters = Masters();
  const int maskMasters = mask->Masters();
  if (masters == 1) {
    OutlineChanged();
    if (maskMasters == 1) {
      Copy(*mask);
    } else {
      // A one-master glyph stays one-master: it takes the mask's first master.
      CONTOUR first(*mask, 0, nullptr);
      Adopt(first);
    }
    SetWidth(0, ClampToInt16(maskWidth));
    return;
  }
  if (a < 0 || a >= masters || !IsCompatible(mask.get())) return;

  // The mask's points are those of its first master.
  CONTOUR result(masters);
  NODE_BUFFER buffer;
  NODE* out = buffer.get();
  const NODE* g = GetNode(0);
  const NODE* k = mask->GetNode(0);
  const NODE* before = nullptr;  // the glyph's previous node, as it was
  SPOINT p(0, 0);                // the mask's previous point
  for (int32_t i = 0; i < NodeCount(); ++i) {
    const SPOINT k0 = k->Point(0, 0, maskMasters);
    if (g->Kind() == nLINE && k->Kind() == nCURVE) {
      const SPOINT k1 = k->Point(1, 0, maskMasters);
      const SPOINT k2 = k->Point(2, 0, maskMasters);
      const double l1 = Distance(p, k1);
      const double l3 = Distance(k2, k0);
      const double total = l1 + Distance(k1, k2) + l3;
      // A mask curve collapsed to a point has no proportions: thirds then.
      const double t1 = total > 0 ? l1 / total : 1.0 / 3;
      const double t3 = total > 0 ? l3 / total : 1.0 / 3;
      out->header = k->header;
      for (int m = 0; m < masters; ++m) {
        if (m == a) {
          for (int j = 0; j < 3; ++j)
            out->Point(j, m, masters) = k->Point(j, 0, maskMasters);
          continue;
        }
        const SPOINT e = g->Point(0, m, masters);
        const SPOINT q = before ? before->Point(0, m, masters) : SPOINT(0, 0);
        out->Point(0, m, masters) = e;
        out->Point(1, m, masters) = Toward(q, e, t1);
        out->Point(2, m, masters) = BackFrom(q, e, t3);
      }
    } else {
      std::memcpy(out, g, size_t(g->Size(masters)));
      if (g->Kind() == nCURVE && k->Kind() == nLINE) {
        out->Point(0, a, masters) = k0;
        out->Point(1, a, masters) = Toward(p, k0, 0.3333);
        out->Point(2, a, masters) = Toward(p, k0, 0.6666);
      } else if (g->Kind() == k->Kind()) {
        for (int j = 0; j < g->PointCount(); ++j)
          out->Point(j, a, masters) = k->Point(j, 0, maskMasters);
      }
    }
    result.AppendNode(out);
    p = k0;
    before = g;
    g = NextNode(g, masters);
    k = NextNode(k, maskMasters);
  }
  if (result.Error()) return;  // out of memory: the outline stays as it was
  Adopt(result);
  SetWidth(a, ClampToInt16(maskWidth));
}

void GLYPH::CompareWithMask() {
  flags &= ~(kMaskSameStructure | kMaskSameStarts);
  if (!mask || !IsCompatible(mask.get())) return;
  flags |= kMaskSameStructure;
  SRECT mine, theirs;
  GetBoundingBox(&mine, 0);
  mask->GetBoundingBox(&theirs, 0);
  const int masters = Masters();
  const int maskMasters = mask->Masters();
  const NODE* g = GetNode(0);
  const NODE* k = mask->GetNode(0);
  for (int32_t i = 0; i < NodeCount(); ++i) {
    if (g->Kind() == nMOVE && k->Kind() == nMOVE) {
      const SPOINT a = g->Point(0, 0, masters);
      const SPOINT b = k->Point(0, 0, maskMasters);
      const int32_t dx =
          Percent(a.x, mine.xMin, mine.xMax) - Percent(b.x, theirs.xMin, theirs.xMax);
      const int32_t dy =
          Percent(a.y, mine.yMin, mine.yMax) - Percent(b.y, theirs.yMin, theirs.yMax);
      if (std::abs(dx) > 25 || std::abs(dy) > 25) return;
    }
    g = NextNode(g, masters);
    k = NextNode(k, maskMasters);
  }
  flags |= kMaskSameStarts;
}
