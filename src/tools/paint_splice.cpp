#include "tools/paint_splice.h"

#include "editors/tool.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"

namespace paint {

bool HitOutline(const GLYPH& glyph, const GEOMCONTEXT& context, SPOINT screen, int32_t* node,
                double* t) {
  int32_t part = 0;
  double at = 1.0;
  const int32_t hit = glyph.HitSegment(context, TOOL::HitDistance(), screen,
                                       CONTOUR::kHitNodes | CONTOUR::kHitSegments, &part, &at, -1);
  // A cubic's handle is not on the outline.
  if (hit < 0 || part == 1 || part == 2) return false;
  *node = hit;
  *t = at;
  return true;
}

void FindSpliceEnd(const GLYPH& glyph, const GEOMCONTEXT& context, SPOINT screen, SPLICE_ENDS* s) {
  s->endNode = -1;
  s->endT = 1.0;
  if (s->startNode < 0) return;
  int32_t node = -1;
  double t = 1.0;
  if (!HitOutline(glyph, context, screen, &node, &t)) return;
  if (glyph.InDifferentContours(s->startNode, node)) return;
  s->endNode = node;
  s->endT = t;
}

void AdjustAfterStartInsert(SPLICE_ENDS* s, int32_t inserted) {
  // An inserted node pushes every node from its index on up by one. It
  // usually takes the hit node's index; on a contour's closing segment cut
  // near its far end it goes in after the contour's last node instead.
  const int32_t hit = s->startNode;
  s->startNode = inserted;
  if (s->endNode < 0) return;
  if (s->endNode != hit) {
    if (s->endNode >= inserted) ++s->endNode;
    return;
  }
  // Both hits lay on one segment, now cut in two at the start: the part
  // after the cut ends where the segment ended (moved up when the new node
  // went in before it), the part before it at the new node.
  if (s->endT >= s->startT) {
    if (hit >= inserted) ++s->endNode;
    if (s->endT != 1.0) s->endT = (s->endT - s->startT) / (1.0 - s->startT);
  } else {
    s->endNode = inserted;
    s->endT = s->endT / s->startT;
  }
}

void AdjustAfterEndInsert(SPLICE_ENDS* s, int32_t inserted) {
  // The same push: the end cut lands on the start's index when the end lies
  // on the segment into the start node, that is before it. (Comparing the
  // parameters cannot tell: the start cut has already rescaled the end's.)
  if (inserted <= s->startNode) ++s->startNode;
  s->endNode = inserted;
}

void SplitAtSpliceEnds(GLYPH& glyph, GEOMCONTEXT* context, SPLICE_ENDS* s) {
  if (s->startNode < 0) return;
  // The parameters stay as they were hit until both cuts are made: the
  // second cut compares them.
  if (s->startT != 1.0) {
    const int32_t before = glyph.NodeCount();
    const int32_t inserted = glyph.InsertNodeAt(context, s->startNode, s->startT, 0);
    // A quadratic run may take no new node: then nothing moved.
    if (inserted >= 0 && glyph.NodeCount() > before) AdjustAfterStartInsert(s, inserted);
  }
  if (s->endNode >= 0 && s->endT != 1.0) {
    const int32_t before = glyph.NodeCount();
    const int32_t inserted = glyph.InsertNodeAt(context, s->endNode, s->endT, 0);
    if (inserted >= 0 && glyph.NodeCount() > before) AdjustAfterEndInsert(s, inserted);
  }
  s->startT = 1.0;
  if (s->endNode >= 0) s->endT = 1.0;
}

}  // namespace paint
