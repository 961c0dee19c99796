// The maximised child's system-menu button and caption buttons.
#include "framework/kiv_menu_bar_buttons.h"

#include <list>
#include <memory>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/menu.h"

namespace {
namespace menubar_buttons {

// The icon is drawn at this size when the desktop's small captions are
// lower than its small icons.
constexpr int32_t kFallbackIconSize = 16;

// The frame whose maximised child the buttons stand for: the menu bar's
// frame, else the frame above the bar (through a floating frame).
ui::Window* FrameOfBar(ui::Window* bar) {
  if (auto* menuBar = dynamic_cast<CKIVMenuBar*>(bar); menuBar != nullptr && menuBar->GetFrame())
    return menuBar->GetFrame();
  if (bar == nullptr) return nullptr;
  ui::Window* top = bar->GetTopLevel();
  if (dynamic_cast<ui::MiniDockFrameWindow*>(top) != nullptr && top->GetOwner() != nullptr)
    top = top->GetOwner()->GetTopLevel();
  return top;
}

}  // namespace menubar_buttons
}  // namespace

// ---------------------------------------------------------------------------
// The child's icon, which opens its system menu.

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

// The button belongs to a child that may be gone at the next start: it is
// never stored.
void CKIVToolbarSystemMenuButton::Serialize(ui::Archive&) {}

void CKIVToolbarSystemMenuButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarMenuButton::CopyFrom(source);
  const auto* other = dynamic_cast<const CKIVToolbarSystemMenuButton*>(&source);
  if (other == nullptr || other == this) return;
  m_icon = other->m_icon;
  m_sysMenu = other->m_sysMenu;
  m_sysMenuSerial = other->m_sysMenuSerial;
}

void CKIVToolbarSystemMenuButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*,
                                       bool, bool, bool, bool, bool) {
  if (m_icon == nullptr) return;
  int32_t cx = ui::GetSystemMetric(ui::sm::kCxSmIcon);
  int32_t cy = ui::GetSystemMetric(ui::sm::kCySmIcon);
  if (ui::GetSystemMetric(ui::sm::kCySmSize) < cy) cx = cy = menubar_buttons::kFallbackIconSize;
  const int32_t y = rect.top + (rect.Height() - cy) / 2;
  gfx::DrawIcon(dc, rect.left, y, *m_icon, cx, cy);
}

gfx::Size CKIVToolbarSystemMenuButton::MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool) {
  return {ui::GetSystemMetric(ui::sm::kCxSmIcon), sizeDefault.cy};
}

void CKIVToolbarSystemMenuButton::OnDoubleClick(ui::Window* bar) {
  if (CKIVToolBar::IsCustomizeMode()) return;
  OnCancel();
  auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(menubar_buttons::FrameOfBar(bar));
  if (mdi == nullptr || !ui::IsWindow(mdi)) return;
  ui::MDIChildWindow* active = mdi->MDIGetActive();
  if (active == nullptr) return;
  // The child's own menu says whether it may be closed now.
  ui::Menu* sysMenu = ui::GetSystemMenu(active, false);
  if (ui::Menu::IsMenu(sysMenu)) {
    const uint32_t state = sysMenu->GetState(ui::sc::kClose, ui::mf::kByCommand);
    if (state == 0xFFFFFFFFu || (state & (ui::mf::kGrayed | ui::mf::kDisabled)) != 0) return;
  }
  active->Send(ui::msg::kSysCommand, ui::sc::kClose, 0);
}

void CKIVToolbarSystemMenuButton::OnCancel() {
  CKIVPopupMenu* popup = m_popupMenu;
  if (popup == nullptr) {
    m_toBeClosed = false;
    return;
  }
  if (popup->IsInCommand()) return;
  // The icon is drawn the same whether its menu is open or not: the bar is
  // not repainted for it.
  const std::list<CKIVToolbarButton*>& items = popup->GetMenuBar()->GetAllButtons();
  const std::vector<CKIVToolbarButton*> copy(items.begin(), items.end());
  for (CKIVToolbarButton* item : copy)
    item->OnCancel();
  popup->m_bCloseParentToo = false;
  m_popupMenu = nullptr;
  popup->CloseMenu(false);
  m_toBeClosed = false;
}

void CKIVToolbarSystemMenuButton::CreateFromMenu(const ui::Menu* menu) {
  // The sub-items were taken when the button was made; later calls only
  // follow the child's live menu, whose states CreateMenu reads.
  m_sysMenu = const_cast<ui::Menu*>(menu);
  m_sysMenuSerial = ui::Menu::IsMenu(menu) ? menu->serial() : 0;
}

std::unique_ptr<ui::Menu> CKIVToolbarSystemMenuButton::CreateMenu() const {
  std::unique_ptr<ui::Menu> menu = CKIVToolbarMenuButton::CreateMenu();
  if (menu == nullptr) return nullptr;
  if (!ui::Menu::IsMenu(m_sysMenu, m_sysMenuSerial)) return menu;
  const int count = m_sysMenu->GetItemCount();
  for (int i = 0; i < count; ++i) {
    const uint32_t id = m_sysMenu->GetItemId(i);
    if (id == 0 || id == 0xFFFFFFFFu) continue;
    const uint32_t state = m_sysMenu->GetState(uint32_t(i), ui::mf::kByPosition);
    if (state == 0xFFFFFFFFu) continue;
    if (state & ui::mf::kChecked) menu->CheckItem(id, ui::mf::kByCommand | ui::mf::kChecked);
    if (state & (ui::mf::kGrayed | ui::mf::kDisabled))
      menu->EnableItem(id, ui::mf::kByCommand | (state & (ui::mf::kGrayed | ui::mf::kDisabled)));
  }
  return menu;
}

// ---------------------------------------------------------------------------
// A caption button: minimise, restore or close the child.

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
  if (const auto* other = dynamic_cast<const CKIVToolbarMenuButtonsButton*>(&source))
    m_systemCommand = other->m_systemCommand;
}

void CKIVToolbarMenuButtonsButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*,
                                        bool, bool, bool highlight, bool, bool) {
  CKIVVisualManager::GetInstance()->OnDrawMenuSystemButton(dc, rect, m_systemCommand, m_nStyle,
                                                           highlight);
}

gfx::Size CKIVToolbarMenuButtonsButton::MeasureSize(gfx::DrawContext&, gfx::Size, bool) {
  return {ui::GetSystemMetric(ui::sm::kCxMenuSize), ui::GetSystemMetric(ui::sm::kCyMenuSize)};
}
