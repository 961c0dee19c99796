// Stand-in until the chart is built.
#include "editors/cell_chart.h"

CCellChart::CCellChart() = default;
CCellChart::~CCellChart() = default;
void CCellChart::GoToChar(uint32_t) {}
void CCellChart::TypeAhead(const std::string&) {}
void CCellChart::OpenContextMenu() {}
void CCellChart::DrawCell(CANVAS&, const ui::Rect&, int32_t, bool, bool, CPaintData*) {}
CPaintData* CCellChart::CreatePaintData(CANVAS&) { return nullptr; }
void CCellChart::DeletePaintData(CANVAS&, CPaintData*) {}
void CCellChart::GetCellRect(int32_t, ui::Rect* rect) const { *rect = {}; }
void CCellChart::SelectRange(int32_t, int32_t) {}
void CCellChart::InvalidateCell(int32_t) {}
void CCellChart::InvalidateRange(int32_t, int32_t) {}
void CCellChart::UpdateScrollBar() {}
int CCellChart::SetCellCount(int32_t count, bool) {
  if (count == cellCount_) return 0;
  cellCount_ = count;
  return 1;
}
int32_t CCellChart::CellFromPoint(int32_t, int32_t) const { return 0; }
bool CCellChart::Create(const std::string&, const ui::Rect&, ui::Window*, uint32_t, int) {
  return false;
}
void CCellChart::RecalcLayout() {}
void CCellChart::ScrollToRow(int32_t) {}
void CCellChart::EnsureVisible(int32_t, int32_t) {}
bool CCellChart::IsSelected(int32_t) const { return false; }
void CCellChart::SetSelected(int32_t, bool) {}
bool CCellChart::HasSelection() const { return false; }
int32_t CCellChart::SelectedCount() const { return 0; }
int32_t CCellChart::FirstSelected() const { return -1; }
int32_t CCellChart::LastSelected() const { return -1; }
void CCellChart::ResetSelection() {}
void CCellChart::AddRange(int32_t, int32_t) {}
void CCellChart::RemoveRange(int32_t, int32_t) {}
void CCellChart::ClearSelection() {}
void CCellChart::SelectCell(int32_t) {}
void CCellChart::InvalidateSelectedVisible() {}
void CCellChart::PostMouseAtCurrent(uint32_t) {}
ui::LRESULT CCellChart::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CDragWnd::WindowProc(message, wParam, lParam);
}
void CCellChart::OnSize(uint32_t, int32_t, int32_t) {}
void CCellChart::OnPaint() {}
void CCellChart::OnVScroll(uint32_t, int32_t) {}
void CCellChart::NotifySelectionChanged() {}
