// Stand-in bodies; the marks window is built in its own change.
#include "editors/glyph_marks_wnd.h"

void CMarksWnd::RegisterClass() {}
int32_t CMarksWnd::IconRow(const GLYPH*, int) {
  return 0;
}
CMarksWnd::CMarksWnd() = default;
CMarksWnd::~CMarksWnd() = default;
ui::LRESULT CMarksWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}
void CMarksWnd::OnPaint() {}
