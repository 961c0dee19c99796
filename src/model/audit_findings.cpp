/*
 * Places audit findings on a glyph's outline, owns them in a list and finds the one whose mark
 * lies under a screen point. The search recomputes a finding's position just before testing it, so
 * a hit follows the outline as it is now.
 */
#include "model/audit_findings.h"

#include "model/geomcontext.h"
#include "model/glyph.h"

// With no glyph or a node out of range the earlier position stays, and FindAuditMark then tests
// that one.
void FA_BASE::ComputePosition(const GEOMCONTEXT& context, const GLYPH* glyph) {
  if (!glyph || node < 0 || node >= glyph->NodeCount()) return;
  position = glyph->GetSegment(context, node, 0, t);
}

int FA_BASE::Fix(GEOMCONTEXT*, GLYPH*) { return 0; }

OWNEDARRAY::~OWNEDARRAY() {
  DeleteAll();
  items_.RemoveAll();
}

int32_t OWNEDARRAY::Append(FA_BASE* item) {
  items_.Append(&item, 1);
  return items_.Count();
}

void OWNEDARRAY::DeleteAll() {
  for (FA_BASE* item : items_) delete item;
  items_.count = 0;
}

int32_t FindAuditMark(OWNEDARRAY& list, const GEOMCONTEXT& context, const GLYPH* glyph, SPOINT point) {
  if (!(context.flags & GEOMCONTEXT::kShowAuditMarks)) return -1;
  // The mark is drawn up and to the left of the finding's position.
  point.x = int16_t(point.x - 7);
  point.y = int16_t(point.y - 7);
  for (int32_t i = 0; i < list.Count(); ++i) {
    FA_BASE* finding = list.At(i);
    finding->ComputePosition(context, glyph);
    const IPOINT p = finding->GetPosition();
    if (context.IsNearPoint(SPOINT{int16_t(p.x), int16_t(p.y)}, point, 5)) return i;
  }
  return -1;
}
