// The popup items bar: import and export of menus, the column layout, the
// show and close delays of sub-menus, the menu keys and the chosen command.
#include "framework/kiv_popup_menu_bar.h"

#include "framework/kiv_popup_menu.h"
#include "platform/menu.h"

int32_t CKIVPopupMenuBar::s_nShowDelay = -1;

CKIVPopupMenuBar::CKIVPopupMenuBar() {
  m_bMenuMode = true;
}
CKIVPopupMenuBar::~CKIVPopupMenuBar() = default;
const ui::RuntimeClass* CKIVPopupMenuBar::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVPopupMenuBar", CKIVToolBar::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVPopupMenuBar); });
  return cls;
}
const ui::RuntimeClass* CKIVPopupMenuBar::GetRuntimeClass() const {
  return Class();
}
bool CKIVPopupMenuBar::ImportFromMenu(const ui::Menu*, bool) {
  DeleteAllButtons();
  return false;
}
std::unique_ptr<ui::Menu> CKIVPopupMenuBar::ExportToMenu() const {
  return nullptr;
}
void CKIVPopupMenuBar::ExecuteCommand(uint32_t) {}
void CKIVPopupMenuBar::SetInCommand(bool on) {
  m_bInCommand = on;
}
void CKIVPopupMenuBar::RestartShowDelay(CKIVToolbarMenuButton*) {}
void CKIVPopupMenuBar::CloseDelayedSubMenu() {}
void CKIVPopupMenuBar::CancelDelayedClose() {}
CKIVToolBar* CKIVPopupMenuBar::FindBarUnderCursor(gfx::Point) {
  return nullptr;
}
CKIVPopupMenu* CKIVPopupMenuBar::GetPopupMenu() const {
  return dynamic_cast<CKIVPopupMenu*>(GetParent());
}
uint32_t CKIVPopupMenuBar::HiddenMnemonicCommand(uint32_t) const {
  return 0;
}
int32_t CKIVPopupMenuBar::GetShowDelay() {
  return kDefaultShowDelay;
}
void CKIVPopupMenuBar::ResetShowDelay() {
  s_nShowDelay = -1;
}
int CKIVPopupMenuBar::OnToolHitTest(gfx::Point point, ui::ToolInfo* info) {
  return CKIVToolBar::OnToolHitTest(point, info);
}
void CKIVPopupMenuBar::SetButtonStyle(int index, uint32_t style) {
  CKIVToolBar::SetButtonStyle(index, style);
}
bool CKIVPopupMenuBar::LoadButtonTextFromResource(CKIVToolbarButton* button) {
  return CKIVToolBar::LoadButtonTextFromResource(button);
}
void CKIVPopupMenuBar::OnPaintBackground(gfx::DrawContext&) {}
gfx::Size CKIVPopupMenuBar::MeasureButtons(bool vertical) {
  return CKIVToolBar::MeasureButtons(vertical);
}
void CKIVPopupMenuBar::OnHotButtonChanged(int index) {
  CKIVToolBar::OnHotButtonChanged(index);
}
void CKIVPopupMenuBar::PaintInsertMarker(gfx::DrawContext&) {}
ui::Window* CKIVPopupMenuBar::GetCommandReceiver() const {
  return CKIVToolBar::GetCommandReceiver();
}
void CKIVPopupMenuBar::PlaceButtons() {
  CKIVToolBar::PlaceButtons();
}
bool CKIVPopupMenuBar::InterceptCommand(CKIVToolbarButton*) {
  return false;
}
void CKIVPopupMenuBar::PaintSeparator(gfx::DrawContext& dc, const gfx::Rect& rect, bool) {
  CKIVToolBar::PaintSeparator(dc, rect, false);
}
bool CKIVPopupMenuBar::OnMenuKey(uint32_t) {
  return false;
}
ui::LRESULT CKIVPopupMenuBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CKIVToolBar::WindowProc(message, wParam, lParam);
}
