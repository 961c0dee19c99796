// The toolbar's mouse, keyboard, focus, tooltips and the context-help mouse
// hook.
#include "framework/kiv_toolbar.h"

int CKIVToolBar::HitTest(gfx::Point) {
  return -1;
}
void CKIVToolBar::ShowCommandPrompt(int32_t) {}
void CKIVToolBar::DropHotState() {}
void CKIVToolBar::ReturnFocus() {}
void CKIVToolBar::OnHotButtonChanged(int) {}
CKIVToolbarButton* CKIVToolBar::GetDroppedDownMenu(int* index) const {
  if (index) *index = -1;
  return nullptr;
}
bool CKIVToolBar::DropDownMenu(CKIVToolbarButton*) {
  return false;
}
void CKIVToolBar::SetHotMenuButton(CKIVToolbarButton*) {}
bool CKIVToolBar::SendMenuCommand(CKIVToolbarButton*) {
  return false;
}
bool CKIVToolBar::OnMnemonicKey(uint32_t) {
  return false;
}
bool CKIVToolBar::MoveToPrevMenu() {
  return false;
}
bool CKIVToolBar::MoveToNextMenu() {
  return false;
}
void CKIVToolBar::RebuildMnemonicMap() {}
void CKIVToolBar::InstallMouseHook(bool) {}
bool CKIVToolBar::IsMouseHookInstalled() {
  return false;
}
void CKIVToolBar::OnMouseMove(gfx::Point) {}
void CKIVToolBar::OnLButtonDown(gfx::Point) {}
void CKIVToolBar::OnLButtonUp(gfx::Point) {}
void CKIVToolBar::OnLButtonDblClk(gfx::Point) {}
void CKIVToolBar::OnCancelMode() {}
void CKIVToolBar::OnMouseLeave() {}
void CKIVToolBar::OnSetFocus(ui::Window*) {}
void CKIVToolBar::OnKillFocus(ui::Window*) {}
void CKIVToolBar::OnContextMenu(gfx::Point) {}
ui::LRESULT CKIVToolBar::OnHelpHitTest(gfx::Point) {
  return -1;
}
bool CKIVToolBar::PreTranslateMessage(ui::Message& message) {
  return ControlBar::PreTranslateMessage(message);
}
int CKIVToolBar::OnToolHitTest(gfx::Point, ui::ToolInfo*) {
  return -1;
}
void CKIVToolBar::UpdateToolTip(gfx::Point) {}
bool CKIVToolBar::GetFrameTooltipText(CKIVToolbarButton*, std::string*) {
  return false;
}
