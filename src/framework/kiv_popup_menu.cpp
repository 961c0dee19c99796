// The popup menu window: creation and placement, its items, the menu keys,
// closing the chain, and the input a frame hands to an open popup.
#include "framework/kiv_popup_menu.h"

#include "platform/menu.h"

CKIVPopupMenu::CKIVPopupMenu() = default;
CKIVPopupMenu::CKIVPopupMenu(void* menuPage, const std::string& caption)
    : m_pMenuPage(menuPage), m_strCaption(caption) {}
CKIVPopupMenu::~CKIVPopupMenu() = default;
const ui::RuntimeClass* CKIVPopupMenu::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVPopupMenu", ui::RuntimeObject::RootClass(), 1, nullptr);
  return cls;
}
bool CKIVPopupMenu::IsInCommand() const {
  return m_wndMenuBar.IsInCommand();
}
bool CKIVPopupMenu::Create(ui::Window* owner, int32_t x, int32_t y, std::unique_ptr<ui::Menu> menu,
                           bool locked, bool ownMessage) {
  m_ownedMenu = std::move(menu);
  m_hMenu = m_ownedMenu.get();
  return CreateWindowAt(owner, x, y, locked, ownMessage);
}
bool CKIVPopupMenu::Create(ui::Window* owner, int32_t x, int32_t y, ui::Menu* menu, bool locked,
                           bool ownMessage) {
  m_hMenu = menu;
  m_menuSerial = menu != nullptr ? menu->serial() : 0;
  return CreateWindowAt(owner, x, y, locked, ownMessage);
}
bool CKIVPopupMenu::CreateWindowAt(ui::Window*, int32_t, int32_t, bool, bool) {
  return false;
}
void CKIVPopupMenu::CloseMenu(bool) {}
CKIVPopupMenu* CKIVPopupMenu::GetParentPopup() const {
  return nullptr;
}
CKIVToolBar* CKIVPopupMenu::GetParentToolBar() const {
  return nullptr;
}
CKIVToolbarMenuButton* CKIVPopupMenu::GetHighlightedMenuButton() {
  return nullptr;
}
int CKIVPopupMenu::HitTest(gfx::Point) const {
  return kHitOutside;
}
bool CKIVPopupMenu::ActivatePopupMenu(ui::Window*, CKIVPopupMenu*) {
  return true;
}
void CKIVPopupMenu::ShowAllCommands() {}
void CKIVPopupMenu::SaveEditedItems() {}
void CKIVPopupMenu::RecalcLayout() {}
bool CKIVPopupMenu::InitMenuBar() {
  return false;
}
ui::Menu* CKIVPopupMenu::GetMenu() const {
  return m_hMenu;
}
CKIVPopupMenu* CKIVPopupMenu::GetActiveMenu() {
  return nullptr;
}
CKIVPopupMenu* CKIVPopupMenu::GetActiveDialogPopup() {
  return nullptr;
}
ui::LRESULT CKIVPopupMenu::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Window::WindowProc(message, wParam, lParam);
}
void CKIVPopupMenu::PostNcDestroy() {}
int CKIVPopupMenu::OnCreatePopup() {
  return 0;
}
void CKIVPopupMenu::OnDestroyPopup() {}
void CKIVPopupMenu::OnKeyDown(uint32_t) {}
void CKIVPopupMenu::OnPaintPopup() {}

bool KIVPopupMenuProcessKey(uint32_t) {
  return false;
}
bool KIVPopupMenuProcessClick(uint32_t, gfx::Point, ui::Window*) {
  return false;
}
