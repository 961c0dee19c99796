// Stand-in until the chart's input is built.
#include "editors/cell_chart.h"

bool CCellChart::PreTranslateMessage(ui::Message& message) {
  return CDragWnd::PreTranslateMessage(message);
}
void CCellChart::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void CCellChart::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void CCellChart::OnMouseMove(uint32_t, int32_t, int32_t) {}
void CCellChart::OnTimer(uintptr_t) {}
void CCellChart::OnKeyDown(uint32_t, uint32_t, uint32_t) {}
void CCellChart::OnKeyUp(uint32_t, uint32_t, uint32_t) {}
void CCellChart::OnRButtonDown(uint32_t, int32_t, int32_t) {}
bool CCellChart::OnSetCursor(ui::Window*, uint32_t, uint32_t) { return false; }
void CCellChart::OnTypedCharacter(uint32_t) {}
