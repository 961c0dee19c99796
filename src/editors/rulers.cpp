// Stand-in bodies; the rulers are built in their own change.
#include "editors/rulers.h"

void RULER_BASE::RegisterClasses() {}
ui::LRESULT RULER_BASE::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}
RULER_OWNER* RULER_BASE::Owner() const {
  return dynamic_cast<RULER_OWNER*>(GetParent());
}
RULER_SPACING HRULER::Spacing(const GEOMCONTEXT&, const VIEWTRANSFORM&) {
  return {};
}
void HRULER::OnPaint() {}
void HRULER::NotifyOwner(RULER_OWNER*, uint32_t) {}
RULER_SPACING VRULER::Spacing(const GEOMCONTEXT&, const VIEWTRANSFORM&) {
  return {};
}
void VRULER::OnPaint() {}
void VRULER::NotifyOwner(RULER_OWNER*, uint32_t) {}
void LEFTTOP::OnPaint() {}
void LEFTTOP::NotifyOwner(RULER_OWNER*, uint32_t) {}
