// The menu bar: creation, the menus it shows, the maximised child's
// buttons, the keyboard and the mouse.
#include "framework/kiv_menu_bar.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_frame_core.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar_buttons.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "platform/command.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "resources/resources.h"

bool CKIVMenuBar::s_bShowAllCommands = false;

namespace {
namespace menubar_main {

// The mouse hook that ends a drag of the menu bar on the button release,
// and the bar it serves.
int g_dragHookId = 0;
CKIVMenuBar* g_dragHookBar = nullptr;

bool IsSystemMenuButton(const CKIVToolbarButton* button) {
  return dynamic_cast<const CKIVToolbarSystemMenuButton*>(button) != nullptr;
}

bool IsCaptionButton(const CKIVToolbarButton* button) {
  return dynamic_cast<const CKIVToolbarMenuButtonsButton*>(button) != nullptr;
}

// A close that the child's system menu does not offer (no item, or greyed
// or disabled) is one the bar must not offer either.
bool IsCloseUnavailable(ui::Menu* sysMenu) {
  if (!ui::Menu::IsMenu(sysMenu)) return true;
  const uint32_t state = sysMenu->GetState(ui::sc::kClose, ui::mf::kByCommand);
  return state == 0xFFFFFFFFu || (state & (ui::mf::kGrayed | ui::mf::kDisabled)) != 0;
}

// Items the keyboard walks through: the titles and the child's icon, not
// its caption buttons, nor separators or hidden buttons.
bool IsKeyboardItem(const CKIVToolbarButton* button) {
  return button != nullptr && !button->IsSeparator() && !button->IsHidden() &&
         !IsCaptionButton(button);
}

bool DragHookProc(const ui::MouseHookInfo& info) {
  if (info.message != ui::msg::kLButtonUp && info.message != ui::msg::kNcLButtonUp) return false;
  // The dock context ends the drag itself on this release; the hook has
  // only to stop watching. The release goes on to whoever holds the drag.
  CKIVMenuBar::InstallDragHook(false);
  return false;
}

void AppendSubMenuTitle(CKIVMenuBar* bar, const ui::MenuItemInfo& info) {
  std::string text = info.text;
  const uint32_t tearOffId = CKIVTearOffManager::ParseItemText(&text);
  auto* button = new CKIVToolbarMenuButton(0, info.subMenu, -1, text.c_str());
  button->SetTearOffId(tearOffId);
  button->m_bShowText = true;
  button->m_bShowImage = false;
  if (bar->InsertButton(button) < 0) delete button;
}

void AppendCommandTitle(CKIVMenuBar* bar, const ui::MenuItemInfo& info) {
  auto* button = new CKIVToolbarButton(info.id, -1, info.text.c_str());
  button->m_bShowText = true;
  button->m_bShowImage = false;
  if (bar->InsertButton(button) < 0) delete button;
}

bool FindItemText(const ui::Menu* menu, uint32_t command, std::string* text, int depth) {
  // Menus are trees the program builds; the depth guard only keeps a
  // damaged one from recursing without end.
  if (depth > 32) return false;
  const int count = menu->GetItemCount();
  for (int i = 0; i < count; ++i) {
    if (const ui::Menu* sub = menu->GetSubMenu(i)) {
      if (FindItemText(sub, command, text, depth + 1)) return true;
      continue;
    }
    if (menu->GetItemId(i) != command) continue;
    if (text != nullptr) *text = menu->GetString(uint32_t(i), ui::mf::kByPosition);
    return true;
  }
  return false;
}

}  // namespace menubar_main
}  // namespace

CKIVMenuBar::CKIVMenuBar() = default;

CKIVMenuBar::~CKIVMenuBar() {
  if (menubar_main::g_dragHookBar == this) InstallDragHook(false);
}

const ui::RuntimeClass* CKIVMenuBar::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVMenuBar", CKIVToolBar::Class(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CKIVMenuBar); });
  return cls;
}
const ui::RuntimeClass* CKIVMenuBar::GetRuntimeClass() const {
  return Class();
}

// ---------------------------------------------------------------------------
// The menus the bar shows.

void CKIVMenuBar::CreateFromMenu(ui::Menu* menu, bool isDefault, bool force) {
  if (created() && ui::Window::GetFocus() == this && m_frame != nullptr && ui::IsWindow(m_frame))
    m_frame->SetFocus();
  if (!ui::Menu::IsMenu(menu)) return;

  ui::Menu* current = GetCurrentMenu();
  if (menu == current && !IsCustomizeMode() && !force) {
    if (isDefault) {
      m_defaultMenu = menu;
      m_defaultMenuSerial = menu->serial();
    }
    if (m_maximizedChild) {
      // The child's buttons are made again for the child maximised now,
      // which need not be the one they were made for.
      SetMaximizeMode(false, nullptr, false);
      bool maximized = false;
      auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(m_frame);
      ui::MDIChildWindow* active =
          mdi != nullptr && ui::IsWindow(mdi) ? mdi->MDIGetActive(&maximized) : nullptr;
      SetMaximizeMode(active != nullptr && maximized, active, true);
      if (GetCount() > 0) InvalidateButton(0);
    }
    return;
  }

  // The tear-off ids of the menu that goes are free again; the buttons that
  // show the next menu take theirs.
  if (current != nullptr && g_pTearOffManager != nullptr) g_pTearOffManager->ReleaseIds(current);
  if (current != nullptr) KIVMenuStore().SaveMenuBar(current, *this);
  const bool childButtons = m_maximizedChild;
  // Loading or rebuilding replaces every button, the child's ones too.
  m_maximizedChild = false;
  m_captionButtonCount = 0;
  m_currentMenu = menu;
  m_currentMenuSerial = menu->serial();
  if (isDefault) {
    m_defaultMenu = menu;
    m_defaultMenuSerial = menu->serial();
  }

  if (!KIVMenuStore().LoadMenuBar(menu, *this)) {
    // A menu shown for the first time: its tear-off menus get their ids.
    if (g_pTearOffManager != nullptr) g_pTearOffManager->SetupTearOffMenus(menu);
    DeleteAllButtons();
    const int count = menu->GetItemCount();
    for (int i = 0; i < count; ++i) {
      ui::MenuItemInfo info;
      if (!menu->GetItem(uint32_t(i), ui::mf::kByPosition, &info)) continue;
      if (info.flags & ui::mf::kSeparator)
        InsertSeparator();
      else if (info.subMenu != nullptr)
        menubar_main::AppendSubMenuTitle(this, info);
      else
        menubar_main::AppendCommandTitle(this, info);
    }
  }

  if (childButtons) {
    bool maximized = false;
    auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(m_frame);
    ui::MDIChildWindow* active =
        mdi != nullptr && ui::IsWindow(mdi) ? mdi->MDIGetActive(&maximized) : nullptr;
    if (active != nullptr && maximized) SetMaximizeMode(true, active, false);
  }
  if (created()) RecalcBarLayout();
  RebuildMnemonicMap();
}

ui::Menu* CKIVMenuBar::GetCurrentMenu() const {
  return ui::Menu::IsMenu(m_currentMenu, m_currentMenuSerial) ? m_currentMenu : nullptr;
}
ui::Menu* CKIVMenuBar::GetDefaultMenu() const {
  return ui::Menu::IsMenu(m_defaultMenu, m_defaultMenuSerial) ? m_defaultMenu : nullptr;
}

// ---------------------------------------------------------------------------
// The maximised child's buttons.

void CKIVMenuBar::SetMaximizeMode(bool show, ui::Window* child, bool recalc) {
  if (show == m_maximizedChild) return;

  if (!show) {
    m_savedCaptionButtonCount = m_captionButtonCount;
    // The buttons are known by their classes: the child, and with it its
    // system menu, may be gone already.
    if (menubar_main::IsSystemMenuButton(GetButton(0))) RemoveButton(0);
    int last = GetCount() - 1;
    if (last >= 0 && GetButton(last) == m_pCustomizeButton) --last;
    for (int n = 0; n < m_captionButtonCount && last >= 0; ++n, --last) {
      if (!menubar_main::IsCaptionButton(GetButton(last))) break;
      RemoveButton(last);
    }
    m_captionButtonCount = 0;
  } else if (child == nullptr || !ui::IsWindow(child)) {
    show = false;
  } else {
    m_maximizedWindow = child;
    ui::Menu* sysMenu = ui::GetSystemMenu(child, false);
    m_childSysMenu = ui::Menu::IsMenu(sysMenu) ? sysMenu : nullptr;
    m_childSysMenuSerial = m_childSysMenu != nullptr ? m_childSysMenu->serial() : 0;
    m_captionButtonCount = 0;
    if (m_childSysMenu != nullptr) {
      m_childIcon =
          reinterpret_cast<const gfx::Icon*>(child->Send(ui::msg::kGetIcon, ui::icon::kSmall, 0));
      if (m_childIcon == nullptr && child->windowClass() != nullptr)
        m_childIcon = child->windowClass()->smallIcon;
      auto* icon = new CKIVToolbarSystemMenuButton(m_childSysMenu, m_childIcon);
      if (InsertButton(icon, 0) < 0) delete icon;

      std::vector<uint32_t> commands;
      if (child->style() & ui::ws::kMinimizeBox) commands.push_back(ui::sc::kMinimize);
      if (child->style() & ui::ws::kMaximizeBox) commands.push_back(ui::sc::kRestore);
      commands.push_back(ui::sc::kClose);
      for (const uint32_t command : commands) {
        auto* button = new CKIVToolbarMenuButtonsButton(command);
        if (command == ui::sc::kClose && menubar_main::IsCloseUnavailable(m_childSysMenu))
          button->m_nStyle |= tbbs::kDisabled;
        if (InsertButton(button) < 0) {
          delete button;
          continue;
        }
        ++m_captionButtonCount;
      }
    }
  }

  m_maximizedChild = show;
  if (recalc && created()) RecalcBarLayout();
}

void CKIVMenuBar::RestoreMaximizeMode() {
  if (m_maximizedChild) return;
  // The buttons come back as the child's style and system menu make them
  // now, so that the count matches the caption buttons at the bar's end.
  ui::Window* child = m_maximizedWindow;
  if (child == nullptr || !ui::IsWindow(child)) return;
  SetMaximizeMode(true, child, false);
  if (created()) RecalcBarLayout();
}

bool CKIVMenuBar::RemoveMaximizeButtons() {
  const bool shown = m_maximizedChild;
  if (shown) SetMaximizeMode(false, nullptr, false);
  return shown;
}

// ---------------------------------------------------------------------------
// Class-wide.

bool CKIVMenuBar::SetMenuFont(const gfx::Font& font, bool horizontal) {
  if (!KIVGlobal().SetMenuFont(font, horizontal)) return false;
  // A bar may go while another lays out: each is looked at alive.
  const std::vector<CKIVToolBar*> bars = GetAllToolbars();
  for (CKIVToolBar* bar : bars) {
    const std::vector<CKIVToolBar*>& live = GetAllToolbars();
    if (std::find(live.begin(), live.end(), bar) != live.end() && ui::IsWindow(bar))
      bar->RecalcBarLayout();
  }
  return true;
}

void CKIVMenuBar::InstallDragHook(bool on, CKIVMenuBar* bar) {
  if (on) {
    if (menubar_main::g_dragHookId == 0)
      menubar_main::g_dragHookId = ui::AddMouseHook(menubar_main::DragHookProc);
    menubar_main::g_dragHookBar = bar;
    return;
  }
  if (menubar_main::g_dragHookId != 0) ui::RemoveMouseHook(menubar_main::g_dragHookId);
  menubar_main::g_dragHookId = 0;
  menubar_main::g_dragHookBar = nullptr;
}

bool CKIVMenuBar::IsDragHookInstalled() {
  return menubar_main::g_dragHookId != 0;
}

bool CKIVMenuBar::GetMenuItemText(const ui::Menu* menu, uint32_t command, std::string* text) {
  if (!ui::Menu::IsMenu(menu) || command == 0 || command == uint32_t(-1)) return false;
  return menubar_main::FindItemText(menu, command, text, 0);
}

// ---------------------------------------------------------------------------
// Creation.

bool CKIVMenuBar::Create(ui::Window* parent, uint32_t style, int id) {
  m_frame = parent;
  return CKIVToolBar::Create(parent, style, id);
}

bool CKIVMenuBar::CreateEx(ui::Window* parent, uint32_t controlStyle, uint32_t style,
                           gfx::Rect borders, int id) {
  m_frame = parent;
  if (!CKIVToolBar::CreateEx(parent, controlStyle, style, borders, id)) return false;
  // A framework frame hands the bar its menu and takes its own away.
  if (KIVFrameworkFrame* frame = KIVFrameworkFrameOf(parent)) frame->core().AttachMenuBar(this);
  return true;
}

// ---------------------------------------------------------------------------
// The toolbar's slots.

int CKIVMenuBar::OnToolHitTest(gfx::Point point, ui::ToolInfo* info) {
  // A title says what it is; it needs no tip.
  if (dynamic_cast<CKIVToolbarMenuButton*>(GetButton(HitTest(point))) != nullptr) return -1;
  return CKIVToolBar::OnToolHitTest(point, info);
}

bool CKIVMenuBar::PreTranslateMessage(ui::Message& message) {
  if (message.message != ui::msg::kKeyDown) return CKIVToolBar::PreTranslateMessage(message);
  // An open menu takes the keys itself.
  if (GetDroppedDownMenu() != nullptr) return ControlBar::PreTranslateMessage(message);
  const int count = GetCount();
  CKIVToolbarButton* button =
      m_iHighlighted >= 0 && m_iHighlighted < count ? GetButton(m_iHighlighted) : nullptr;
  if (!menubar_main::IsKeyboardItem(button)) return CKIVToolBar::PreTranslateMessage(message);

  switch (message.wParam) {
    case ui::vk::kReturn:
      if (!DropDownMenu(button)) SendMenuCommand(button);
      return true;
    case ui::vk::kEscape:
      DropHotState();
      ReturnFocus();
      SetShowAllCommands(false);
      return CKIVToolBar::PreTranslateMessage(message);
    case ui::vk::kLeft:
    case ui::vk::kRight: {
      const int step = message.wParam == ui::vk::kLeft ? -1 : 1;
      const int old = m_iHighlighted;
      for (int n = 1; n < count; ++n) {
        const int i = ((old + step * n) % count + count) % count;
        if (!menubar_main::IsKeyboardItem(GetButton(i))) continue;
        m_iHighlighted = i;
        break;
      }
      if (m_iHighlighted != old) {
        InvalidateButton(old);
        InvalidateButton(m_iHighlighted);
      }
      return CKIVToolBar::PreTranslateMessage(message);
    }
    case ui::vk::kDown:
      DropDownMenu(button);
      return true;
    default:
      if (OnMnemonicKey(uint32_t(message.wParam))) return true;
      return CKIVToolBar::PreTranslateMessage(message);
  }
}

bool CKIVMenuBar::LoadButtonTextFromResource(CKIVToolbarButton* button) {
  std::string text;
  if (button != nullptr && GetMenuItemText(GetCurrentMenu(), button->m_nCommand, &text)) {
    button->m_strText = text;
    return true;
  }
  return CKIVToolBar::LoadButtonTextFromResource(button);
}

void CKIVMenuBar::OnHotButtonChanged(int index) {
  ++m_menuSwitches;
  CKIVToolBar::OnHotButtonChanged(index);
  --m_menuSwitches;
  if (!created()) return;
  KillTimer(kShowAllTimer);
  if (GetDroppedDownMenu() != nullptr)
    SetTimer(kShowAllTimer, kShowAllDelay);
  else
    SetShowAllCommands(false);
}

void CKIVMenuBar::DropHotState() {
  CKIVToolBar::DropHotState();
  // A command ran, a click went elsewhere, the frame lost the activation:
  // the next menu opened from the bar is shortened again.
  if (m_menuSwitches == 0) SetShowAllCommands(false);
}

bool CKIVMenuBar::InterceptCommand(CKIVToolbarButton* button) {
  auto* caption = dynamic_cast<CKIVToolbarMenuButtonsButton*>(button);
  if (caption == nullptr) return false;
  auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(m_frame);
  ui::MDIChildWindow* active = mdi != nullptr && ui::IsWindow(mdi) ? mdi->MDIGetActive() : nullptr;
  if (active != nullptr)
    active->Send(ui::msg::kSysCommand, caption->m_systemCommand, 0);
  else
    ui::MessageBeep(uint32_t(-1));
  return true;
}

bool CKIVMenuBar::IsMenuModeBar(CKIVToolbarButton* button) const {
  return m_bMenuMode || dynamic_cast<const CKIVToolbarMenuButton*>(button) != nullptr;
}

// ---------------------------------------------------------------------------
// The message table.

ui::LRESULT CKIVMenuBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const gfx::Point point = ui::LParamToPoint(lParam);
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT result = CKIVToolBar::WindowProc(message, wParam, lParam);
      if (result == -1) return result;
      const char* title = res::LoadText(int32_t(kTitleString), s_nResourceModule);
      if (title == nullptr) title = res::LoadText(int32_t(kTitleString));
      SetText(title != nullptr ? title : "");
      SetBarStyle(GetBarStyle() | ui::cbrs::kHideInPlace);
      UpdateCaptionButtonSize();
      return result;
    }
    case ui::msg::kDestroy:
      if (menubar_main::g_dragHookBar == this) InstallDragHook(false);
      KillTimer(kShowAllTimer);
      break;
    case ui::msg::kLButtonDown:
      OnMenuBarLButtonDown(point);
      return 0;
    case ui::msg::kLButtonDblClk:
      OnMenuBarLButtonDblClk(point);
      return 0;
    case ui::msg::kSetFocus:
      OnMenuBarSetFocus(reinterpret_cast<ui::Window*>(wParam));
      return 0;
    case ui::msg::kTimer:
      if (wParam == kShowAllTimer) {
        OnShowAllTimer();
        return 0;
      }
      break;
    case ui::msg::kWindowPosChanged: {
      const ui::LRESULT result = CKIVToolBar::WindowProc(message, wParam, lParam);
      if (menubar_main::g_dragHookBar == this) InstallDragHook(false);
      return result;
    }
    case ui::msg::kSettingChange:
      CKIVToolBar::WindowProc(message, wParam, lParam);
      UpdateCaptionButtonSize();
      Invalidate();
      return 0;
    default:
      break;
  }
  return CKIVToolBar::WindowProc(message, wParam, lParam);
}

void CKIVMenuBar::OnMenuBarLButtonDown(gfx::Point point) {
  const bool menuOpen = GetDroppedDownMenu() != nullptr;
  // A press beside the titles while a menu is open leaves the menu open.
  if (HitTest(point) < 0 && menuOpen) return;
  // A press on a title with every menu closed starts afresh, as the pointer
  // coming onto the title does: after a click closed a menu the pointer may
  // not have moved off its title.
  if (!menuOpen && HitTest(point) >= 0) SetShowAllCommands(false);
  OnLButtonDown(point);
}

void CKIVMenuBar::OnMenuBarLButtonDblClk(gfx::Point point) {
  const int hit = HitTest(point);
  auto* title = dynamic_cast<CKIVToolbarMenuButton*>(GetButton(hit));
  if (title == nullptr || menubar_main::IsSystemMenuButton(title) || IsShowAllCommands() ||
      !s_bRecentlyUsedMenus || IsCustomizeMode()) {
    OnLButtonDblClk(point);
    return;
  }
  // The menu opens again with every command in it.
  SetShowAllCommands(true);
  ++m_menuSwitches;
  title->OnCancel();
  --m_menuSwitches;
  if (!ui::IsWindow(this)) return;
  title->OnClick(this, false);
  if (!ui::IsWindow(this)) return;
  const int index = ButtonToIndex(title);
  if (index < 0) return;
  const int old = m_iHighlighted;
  m_iHighlighted = index;
  if (old >= 0 && old != index) InvalidateButton(old);
  InvalidateButton(index);
  Update();
}

void CKIVMenuBar::OnMenuBarSetFocus(ui::Window* previous) {
  OnSetFocus(previous);
  if (GetDroppedDownMenu() != nullptr) return;
  ShowCommandPrompt(-1);
  if (m_iHighlighted >= 0) return;
  const int first = m_maximizedChild ? 1 : 0;
  if (first >= GetCount()) return;
  m_iHighlighted = first;
  InvalidateButton(first);
}

void CKIVMenuBar::OnShowAllTimer() {
  KillTimer(kShowAllTimer);
  int index = -1;
  auto* open = dynamic_cast<CKIVToolbarMenuButton*>(GetDroppedDownMenu(&index));
  if (open == nullptr || open->m_popupMenu == nullptr || !ui::IsWindow(open->m_popupMenu)) return;
  if (HitTest(ScreenToClient(ui::GetCursorPos())) != index) return;
  CKIVPopupMenu* popup = open->m_popupMenu;
  if (popup->GetMenuBar()->AreAllCommandsShown()) return;
  // Every menu opened from the bar in this visit opens in full now.
  SetShowAllCommands(true);
  popup->ShowAllCommands();
}
