#include "editors/edit_frame.h"

#include "platform/resource_images.h"

CCompleteEditFrame::CCompleteEditFrame() = default;
CCompleteEditFrame::~CCompleteEditFrame() = default;

const ui::RuntimeClass* CCompleteEditFrame::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CCompleteEditFrame", CEditFrame::Class(), 1, [] { return new CCompleteEditFrame; });
  return cls;
}
const ui::RuntimeClass* CCompleteEditFrame::GetRuntimeClass() const {
  return Class();
}

void CCompleteEditFrame::OnViewScrolled(int32_t, int32_t) {}
void CCompleteEditFrame::ShowGlyphCode(int32_t) {}
void CCompleteEditFrame::RefreshGlyphBarGlyph(int32_t) {}
void CCompleteEditFrame::StartZoomTool() {}
void CCompleteEditFrame::ApplyZoom() {}
int CCompleteEditFrame::CreateBars() {
  return 1;
}
int CCompleteEditFrame::CreateDialogBar() {
  return 0;
}
int CCompleteEditFrame::CreateToolBar() {
  return 0;
}
int CCompleteEditFrame::IsToolBarButtonChecked(uint32_t) {
  return 0;
}
void CCompleteEditFrame::LayoutChildren(int, int32_t, int32_t) {}
void CCompleteEditFrame::SelectElement(int, int32_t) {}
void CCompleteEditFrame::SetZoomMode(int) {}
void CCompleteEditFrame::ToggleRulers() {}
void CCompleteEditFrame::ToggleGlyphsBar() {}
void CCompleteEditFrame::FocusGlyphsBar() {}
void CCompleteEditFrame::RecalcLayout(bool notify) {
  CEditFrame::RecalcLayout(notify);
}
int CCompleteEditFrame::OnCreate() {
  return 0;
}
void CCompleteEditFrame::OnPaint() {}
void CCompleteEditFrame::OnDestroyFrame() {}
void CCompleteEditFrame::RegisterFrameCommands() {}
