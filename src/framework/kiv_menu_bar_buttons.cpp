// The maximised child's system-menu button and caption buttons.
#include "framework/kiv_menu_bar_buttons.h"

#include "platform/menu.h"

CKIVToolbarSystemMenuButton::CKIVToolbarSystemMenuButton() = default;
CKIVToolbarSystemMenuButton::CKIVToolbarSystemMenuButton(ui::Menu* sysMenu, const gfx::Icon* icon)
    : CKIVToolbarMenuButton(0, sysMenu, -1) {
  m_icon = icon;
  m_sysMenu = sysMenu;
  m_sysMenuSerial = sysMenu != nullptr ? sysMenu->serial() : 0;
}
CKIVToolbarSystemMenuButton::~CKIVToolbarSystemMenuButton() = default;

const ui::RuntimeClass* CKIVToolbarSystemMenuButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVToolbarSystemMenuButton", CKIVToolbarMenuButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVToolbarSystemMenuButton); });
  return cls;
}
const ui::RuntimeClass* CKIVToolbarSystemMenuButton::GetRuntimeClass() const {
  return Class();
}
void CKIVToolbarSystemMenuButton::Serialize(ui::Archive&) {}
void CKIVToolbarSystemMenuButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarMenuButton::CopyFrom(source);
}
void CKIVToolbarSystemMenuButton::Draw(gfx::DrawContext&, const gfx::Rect&, CKIVImageList*, bool,
                                       bool, bool, bool, bool) {}
gfx::Size CKIVToolbarSystemMenuButton::MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault,
                                                   bool) {
  return sizeDefault;
}
void CKIVToolbarSystemMenuButton::OnDoubleClick(ui::Window*) {}
void CKIVToolbarSystemMenuButton::OnCancel() {
  CKIVToolbarMenuButton::OnCancel();
}
void CKIVToolbarSystemMenuButton::CreateFromMenu(const ui::Menu* menu) {
  CKIVToolbarMenuButton::CreateFromMenu(menu);
}
std::unique_ptr<ui::Menu> CKIVToolbarSystemMenuButton::CreateMenu() const {
  return CKIVToolbarMenuButton::CreateMenu();
}

CKIVToolbarMenuButtonsButton::CKIVToolbarMenuButtonsButton() = default;
CKIVToolbarMenuButtonsButton::CKIVToolbarMenuButtonsButton(uint32_t systemCommand)
    : m_systemCommand(systemCommand) {}
CKIVToolbarMenuButtonsButton::~CKIVToolbarMenuButtonsButton() = default;

const ui::RuntimeClass* CKIVToolbarMenuButtonsButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVToolbarMenuButtonsButton", CKIVToolbarButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVToolbarMenuButtonsButton); });
  return cls;
}
const ui::RuntimeClass* CKIVToolbarMenuButtonsButton::GetRuntimeClass() const {
  return Class();
}
void CKIVToolbarMenuButtonsButton::Serialize(ui::Archive&) {}
void CKIVToolbarMenuButtonsButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarButton::CopyFrom(source);
}
void CKIVToolbarMenuButtonsButton::Draw(gfx::DrawContext&, const gfx::Rect&, CKIVImageList*, bool,
                                        bool, bool, bool, bool) {}
gfx::Size CKIVToolbarMenuButtonsButton::MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool) {
  return sizeDefault;
}
