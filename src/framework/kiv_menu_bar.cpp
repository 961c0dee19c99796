// The menu bar: creation, the menus it shows, the maximised child's
// buttons, the keyboard and the mouse.
#include "framework/kiv_menu_bar.h"

#include "framework/kiv_menu_bar_buttons.h"
#include "platform/menu.h"

bool CKIVMenuBar::s_bShowAllCommands = false;

CKIVMenuBar::CKIVMenuBar() = default;
CKIVMenuBar::~CKIVMenuBar() = default;

const ui::RuntimeClass* CKIVMenuBar::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVMenuBar", CKIVToolBar::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVMenuBar); });
  return cls;
}
const ui::RuntimeClass* CKIVMenuBar::GetRuntimeClass() const {
  return Class();
}

void CKIVMenuBar::CreateFromMenu(ui::Menu*, bool, bool) {}
ui::Menu* CKIVMenuBar::GetCurrentMenu() const {
  return ui::Menu::IsMenu(m_currentMenu, m_currentMenuSerial) ? m_currentMenu : nullptr;
}
ui::Menu* CKIVMenuBar::GetDefaultMenu() const {
  return ui::Menu::IsMenu(m_defaultMenu, m_defaultMenuSerial) ? m_defaultMenu : nullptr;
}
void CKIVMenuBar::SetMaximizeMode(bool, ui::Window*, bool) {}
void CKIVMenuBar::RestoreMaximizeMode() {}
bool CKIVMenuBar::RemoveMaximizeButtons() {
  return false;
}
bool CKIVMenuBar::SetMenuFont(const gfx::Font&, bool) {
  return false;
}
void CKIVMenuBar::InstallDragHook(bool, CKIVMenuBar*) {}
bool CKIVMenuBar::IsDragHookInstalled() {
  return false;
}
bool CKIVMenuBar::GetMenuItemText(const ui::Menu*, uint32_t, std::string*) {
  return false;
}
bool CKIVMenuBar::Create(ui::Window* parent, uint32_t style, int id) {
  m_frame = parent;
  return CKIVToolBar::Create(parent, style, id);
}
bool CKIVMenuBar::CreateEx(ui::Window* parent, uint32_t controlStyle, uint32_t style,
                           gfx::Rect borders, int id) {
  m_frame = parent;
  return CKIVToolBar::CreateEx(parent, controlStyle, style, borders, id);
}
int CKIVMenuBar::OnToolHitTest(gfx::Point point, ui::ToolInfo* info) {
  return CKIVToolBar::OnToolHitTest(point, info);
}
bool CKIVMenuBar::PreTranslateMessage(ui::Message& message) {
  return CKIVToolBar::PreTranslateMessage(message);
}
bool CKIVMenuBar::LoadButtonTextFromResource(CKIVToolbarButton* button) {
  return CKIVToolBar::LoadButtonTextFromResource(button);
}
void CKIVMenuBar::OnHotButtonChanged(int index) {
  CKIVToolBar::OnHotButtonChanged(index);
}
bool CKIVMenuBar::InterceptCommand(CKIVToolbarButton*) {
  return false;
}
bool CKIVMenuBar::IsMenuModeBar(CKIVToolbarButton* button) const {
  return CKIVToolBar::IsMenuModeBar(button);
}
ui::LRESULT CKIVMenuBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CKIVToolBar::WindowProc(message, wParam, lParam);
}
void CKIVMenuBar::OnMenuBarLButtonDown(gfx::Point) {}
void CKIVMenuBar::OnMenuBarLButtonDblClk(gfx::Point) {}
void CKIVMenuBar::OnMenuBarSetFocus(ui::Window*) {}
void CKIVMenuBar::OnShowAllTimer() {}
