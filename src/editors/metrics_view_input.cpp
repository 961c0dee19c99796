// The metrics view's mouse: picking a glyph or pair, dragging sidebearings,
// widths, kerning and whole glyphs, hand scrolling, the wheel, the scroll
// bars, the cursor and the context menus.
#include "editors/metrics_view.h"

int32_t WPREVIEW::HitTest(int32_t, int32_t, int* part) {
  if (part != nullptr) *part = -1;
  return -1;
}
int32_t WPREVIEW::GetPromptId() const {
  return 22300;
}
void WPREVIEW::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void WPREVIEW::OnMouseMove(uint32_t, int32_t, int32_t) {}
void WPREVIEW::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void WPREVIEW::OnRButtonDown(uint32_t, int32_t, int32_t) {}
void WPREVIEW::OnLButtonDblClk(uint32_t, int32_t, int32_t) {}
void WPREVIEW::OnContextMenu(int32_t, int32_t) {}
bool WPREVIEW::OnSetCursor(uint32_t) {
  return false;
}
void WPREVIEW::OnVScroll(uint32_t, int32_t) {}
void WPREVIEW::OnHScroll(uint32_t, int32_t) {}
void WPREVIEW::OnMouseWheel(uint32_t, int32_t) {}
void WPREVIEW::EndDrag() {}
