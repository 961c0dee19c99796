#include "editors/byte_list.h"

// Stand-ins until the strip's own behaviour is merged.
CByteList::CByteList() = default;
CByteList::~CByteList() = default;
bool CByteList::Create(const std::string&, const ui::Rect&, ui::Window*, uint32_t, int) {
  return false;
}
void CByteList::EndPaint(CANVAS&, CPaintData*) {}
CPaintData* CByteList::BeginPaint(CANVAS&) { return nullptr; }
void CByteList::DrawCell(CANVAS&, const ui::Rect&, int32_t, bool, CPaintData*) {}
void CByteList::GetCellRect(int32_t, ui::Rect*) const {}
void CByteList::GetCellXRange(int32_t, int32_t*, int32_t*) const {}
void CByteList::InvalidateCell(int32_t) {}
int CByteList::SetCount(int32_t) { return 0; }
int32_t CByteList::IndexAtX(int32_t, int32_t) const { return 0; }
void CByteList::UpdateScrollBar() {}
void CByteList::SelectByChar(uint32_t) {}
void CByteList::TypeAhead(const std::string&) {}
void CByteList::SetCurrent(int32_t) {}
void CByteList::SetFirstVisible(int32_t) {}
ui::LRESULT CByteList::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}
bool CByteList::PreTranslateMessage(ui::Message& message) {
  return ui::Window::PreTranslateMessage(message);
}
