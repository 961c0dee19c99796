#include "editors/glyph_window.h"

#include "editors/glyph_window_bar.h"
#include "platform/dialog_bar.h"

FGEDIT::FGEDIT() {
  contextMenuId = kContextMenu;
}
FGEDIT::~FGEDIT() = default;

const ui::RuntimeClass* FGEDIT::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "FGEDIT", CCompleteEditFrame::Class(), 1, [] { return new FGEDIT; });
  return cls;
}
const ui::RuntimeClass* FGEDIT::GetRuntimeClass() const {
  return Class();
}

void FGEDIT::OnGlyphDataChanged(FONT*, int32_t) {}
void FGEDIT::RedrawMarks() {}
int FGEDIT::CreateDialogBar() {
  return 1;
}
int FGEDIT::CreateToolBar() {
  return 1;
}
void FGEDIT::OnPopupMenu(int kind, ui::LPARAM data) {
  CCompleteEditFrame::OnPopupMenu(kind, data);
}
void FGEDIT::FillMasterCombo() {}
void FGEDIT::ChooseMaster(int32_t) {}
void FGEDIT::OnDrop(int, ui::LPARAM) {}
DGEDIT* FGEDIT::glyphBar() const {
  return dynamic_cast<DGEDIT*>(dialogBar.get());
}
void FGEDIT::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                           ui::MDIChildWindow* deactivated) {
  CCompleteEditFrame::OnMDIActivate(active, activated, deactivated);
}
ui::LRESULT FGEDIT::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CCompleteEditFrame::WindowProc(message, wParam, lParam);
}
int FGEDIT::OnCreate() {
  return 0;
}
void FGEDIT::OnClose() {}
void FGEDIT::OnSize() {}
void FGEDIT::OnSetFont(int32_t) {}
void FGEDIT::OnGotoGlyph(int32_t) {}
ui::LRESULT FGEDIT::OnCloseFont(int32_t) {
  return 0;
}
void FGEDIT::OnUpdateFont(int32_t) {}
void FGEDIT::OnResetBlend(int32_t) {}
ui::LRESULT FGEDIT::OnRequest(ui::WPARAM, ui::LPARAM) {
  return 0;
}
