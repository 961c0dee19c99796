// The framework's MDI main frame.
//
// What the frame answers, before the platform's frame does:
//   command message          OnCommand: accelerators counted, Escape to an open
//                            popup, user tools; nothing while customising
//   menu-char message        a bar's mnemonic: "close the menu, handled" (core)
//   position changed         the menu bar shows the maximised child's buttons
//   activate                 an open popup's bar drops its hot state on leaving
//                            (core)
//   close                    OnClose: the core saves, then the window goes
//   destroy                  the frame's accelerator table goes with it (core)
//   KIVTOOLBAR_CREATE        lParam the name (const char*): the new user toolbar
//                            (core)
//   KIVTOOLBAR_DELETE        lParam the bar's window: deletes that user toolbar
//                            (core)
//   tab change               the chosen tab's child comes forward
//   command 57669            context help with the toolbars' help hook (core)
#include "framework/kiv_frame_core.h"

#include <string>

#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_windows_dialog.h"
#include "platform/context_help.h"
#include "platform/menu.h"
#include "platform/runtime_class.h"

namespace {

// Ids above this in a window menu are the platform's list of children and
// its entry for more windows.
constexpr uint32_t kMDIFrameLastNormalId = 65279;

bool MDIFrameIsWindowCommand(uint32_t id) {
  return id >= ui::kWindowCommandFirst && id <= ui::kWindowCommandLast;
}

// Whether a menu is a Window pop-up: it holds one of the Window commands.
bool MDIFrameMenuHasWindowCommand(const ui::Menu* menu) {
  if (!ui::Menu::IsMenu(menu)) return false;
  for (int i = 0; i < menu->GetItemCount(); ++i)
    if (MDIFrameIsWindowCommand(menu->GetItemId(i))) return true;
  return false;
}

// Takes the platform's list of windows out of a popup's items (it comes
// with the menu the popup was filled from), with the separator before it,
// so that the list is copied once, as the frame decides.
void MDIFrameStripWindowList(CKIVPopupMenuBar* items) {
  // A removal may take a separator beside the item with it.
  for (int index = items->GetCount() - 1; index >= 0; --index) {
    const CKIVToolbarButton* button = items->GetButton(index);
    if (button != nullptr && !button->IsSeparator() &&
        button->m_nCommand > kMDIFrameLastNormalId)
      items->RemoveButton(index);
  }
  const CKIVToolbarButton* last = items->GetButton(items->GetCount() - 1);
  if (last != nullptr && last->IsSeparator()) items->RemoveButton(items->GetCount() - 1);
}

// Whether a popup shows a Window menu: its menu, or the items it was
// filled with when it has no menu of its own.
bool MDIFramePopupIsWindowMenu(CKIVPopupMenu* popup) {
  if (ui::Menu* menu = popup->GetMenu()) return MDIFrameMenuHasWindowCommand(menu);
  for (const CKIVToolbarButton* button : popup->GetMenuBar()->GetAllButtons())
    if (MDIFrameIsWindowCommand(button->m_nCommand)) return true;
  return false;
}

}  // namespace

CKIVMDIFrameWnd::CKIVMDIFrameWnd() : m_wndClientArea(this), m_Impl(this) {
  ui::CommandTarget::OnCommand(ui::kContextHelpCommand, [this] { OnContextHelp(); });
}

CKIVMDIFrameWnd::~CKIVMDIFrameWnd() {
  // The window goes while the frame is whole: its destroy handling is this
  // frame's, and the client area still watches the client as it goes.
  if (created()) Destroy();
}

const ui::RuntimeClass* CKIVMDIFrameWnd::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVMDIFrameWnd", nullptr, 1, nullptr);
  return cls;
}

// ---------------------------------------------------------------------------
// Making the frame.

bool CKIVMDIFrameWnd::LoadFrame(int32_t resourceId, uint32_t style) {
  KIVFrameLoad how;
  how.create = [this, resourceId](const std::string& title, uint32_t createStyle,
                                  const gfx::Rect& place) {
    if (!CreateFrame(title, createStyle, place, nullptr, resourceId)) return false;
    if (m_bDoSubclass) m_wndClientArea.Attach(client());
    return true;
  };
  how.onCreate = [this] { return OnCreate(); };
  return m_Impl.LoadFrame(resourceId, style, m_rectDefault, &m_nCmdShow, how);
}

// ---------------------------------------------------------------------------
// The menu bar.

bool CKIVMDIFrameWnd::OnSetMenu(ui::Menu* menu) {
  CKIVMenuBar* bar = GetMenuBar();
  if (bar == nullptr || !ui::IsWindow(bar)) return false;
  // A menu put back on the frame is taken off again: the bar shows menus.
  if (ui::GetMenu(this) != nullptr) {
    m_Impl.m_hDefaultMenu = ui::SetMenu(this, nullptr);
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate |
                     ui::swp::kFrameChanged);
  }
  bar->CreateFromMenu(menu != nullptr ? menu : m_Impl.GetDefaultMenu(), false, false);
  return true;
}

ui::Menu* CKIVMDIFrameWnd::BarMenu() const {
  if (ui::IsWindow(GetMenuBar())) return nullptr;
  return ui::MDIFrameWindow::BarMenu();
}

ui::Window* CKIVMDIFrameWnd::MenuBarButtonsTarget() const {
  if (ui::IsWindow(GetMenuBar())) return nullptr;
  return ui::MDIFrameWindow::MenuBarButtonsTarget();
}

ui::Menu* CKIVMDIFrameWnd::GetWindowMenuPopup(ui::Menu* menu) {
  ui::Menu* found = nullptr;
  if (ui::Menu::IsMenu(menu)) {
    for (int i = 0; i < menu->GetItemCount() && found == nullptr; ++i) {
      ui::Menu* sub = menu->GetSubMenu(i);
      if (MDIFrameMenuHasWindowCommand(sub)) found = sub;
    }
  }
  m_hmenuWindow = found;
  m_hmenuWindowSerial = found != nullptr ? found->serial() : 0;
  return found;
}

// ---------------------------------------------------------------------------
// Popup menus.

bool CKIVMDIFrameWnd::ShowPopupMenu(CKIVPopupMenu* popup) {
  m_Impl.SetActivePopupMenu(popup);
  if (popup == nullptr) return OnShowPopupMenu(nullptr);
  // A popup shown once was completed then: a sub-menu closing makes its
  // parent the active popup again, which must not add the windows twice.
  if (popup->m_bShown) return true;
  if (CKIVToolBar::IsCustomizeMode() || !MDIFramePopupIsWindowMenu(popup))
    return OnShowPopupMenu(popup);

  CKIVMenuBar* menuBar = GetMenuBar();
  ui::Menu* source = ui::IsWindow(menuBar) ? menuBar->GetCurrentMenu() : ActiveMenu();
  if (source == nullptr) source = m_Impl.GetDefaultMenu();
  ui::Menu* windowMenu = GetWindowMenuPopup(source);
  if (windowMenu == nullptr || !ui::IsWindow(client())) return OnShowPopupMenu(popup);

  // The platform lists the open windows at the end of the window menu; the
  // popup shows the same entries.
  client()->RefreshWindowMenu(windowMenu);
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  MDIFrameStripWindowList(items);
  const bool windowsDialog = m_uiWindowsDlgMenuId != 0;
  bool moreWindowsNoted = false;
  bool copiedAny = false;
  for (int i = 0; i < windowMenu->GetItemCount(); ++i) {
    const uint32_t id = windowMenu->GetItemId(i);
    if (id == 0xFFFFFFFFu || id <= kMDIFrameLastNormalId) continue;
    // The Windows dialog takes the place of the platform's list of the rest.
    if (windowsDialog && id == ui::kMoreWindowsId) {
      moreWindowsNoted = true;
      continue;
    }
    if (!copiedAny) {
      copiedAny = true;
      if (items->GetCount() > 0) items->InsertSeparator();
      client()->Send(ui::msg::kMDIRefreshMenu);
      if (!ui::Menu::IsMenu(windowMenu, m_hmenuWindowSerial)) break;
    }
    const std::string text = windowMenu->GetString(uint32_t(i), ui::mf::kByPosition);
    auto* button = new CKIVToolbarMenuButton(id, nullptr, -1, text.c_str());
    if (windowMenu->GetState(uint32_t(i), ui::mf::kByPosition) & ui::mf::kChecked)
      button->m_nStyle |= tbbs::kChecked;
    if (items->InsertButton(button) < 0) delete button;
  }
  if (windowsDialog && (moreWindowsNoted || m_bShowWindowsDlgAlways)) {
    if (!CKIVToolBar::s_BasicCommands.empty()) CKIVToolBar::AddBasicCommand(m_uiWindowsDlgMenuId);
    auto* button = new CKIVToolbarMenuButton(m_uiWindowsDlgMenuId, nullptr, -1,
                                             m_strWindowsDlgMenuText.c_str());
    if (items->InsertButton(button) < 0) delete button;
  }
  return OnShowPopupMenu(popup);
}

// ---------------------------------------------------------------------------
// Docking, the Windows dialog and the tabs.

bool CKIVMDIFrameWnd::EnableDocking(uint32_t dockStyle) {
  return m_Impl.EnableDocking(dockStyle);
}

ui::MiniDockFrameWindow* CKIVMDIFrameWnd::NewFloatingFrame() {
  return m_Impl.NewFloatingFrame();
}

void CKIVMDIFrameWnd::DockControlBarLeftOf(ui::ControlBar* bar, ui::ControlBar* leftOf) {
  m_Impl.DockControlBarLeftOf(bar, leftOf);
}

void CKIVMDIFrameWnd::EnableWindowsDialog(uint32_t command, const std::string& itemText,
                                          bool showAlways, bool showHelpButton) {
  // The item's command opens the dialog, unless the program's frame
  // answers it first.
  if (command != 0 && command != m_uiWindowsDlgMenuId)
    ui::CommandTarget::OnCommand(command, [this] { ShowWindowsDialog(); });
  m_uiWindowsDlgMenuId = command;
  m_strWindowsDlgMenuText = itemText;
  m_bShowWindowsDlgAlways = showAlways;
  m_bShowWindowsDlgHelpButton = showHelpButton;
}

void CKIVMDIFrameWnd::ShowWindowsDialog() {
  CKIVWindowsDialog dialog(this, m_bShowWindowsDlgHelpButton);
  dialog.DoModal();
}

void CKIVMDIFrameWnd::EnableMDITabs(bool enable, bool icons, int location) {
  m_wndClientArea.EnableMDITabs(enable, icons, location);
}

void CKIVMDIFrameWnd::RecalcLayout(bool notify) {
  ui::MDIFrameWindow::RecalcLayout(notify);
  m_wndClientArea.PlaceClient();
}

// ---------------------------------------------------------------------------
// Input and messages.

bool CKIVMDIFrameWnd::PreTranslateMessage(ui::Message& message) {
  if (m_Impl.PreTranslateMessage(message)) return true;
  return ui::MDIFrameWindow::PreTranslateMessage(message);
}

bool CKIVMDIFrameWnd::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (m_Impl.BeforeCommand(wParam)) {
    case KIVCommandStep::kTaken:
      return true;
    case KIVCommandStep::kDropped:
      return false;
    case KIVCommandStep::kPlatform:
      break;
  }
  ui::MDIFrameWindow::WindowProc(ui::msg::kCommand, wParam, lParam);
  return true;
}

void CKIVMDIFrameWnd::OnContextHelp() {
  m_Impl.RunContextHelp(&m_bContextHelp);
}

void CKIVMDIFrameWnd::OnClose() {
  m_Impl.OnCloseFrame();
  ui::MDIFrameWindow::WindowProc(ui::msg::kClose, 0, 0);
}

ui::LRESULT CKIVMDIFrameWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::LRESULT result = 0;
  if (m_Impl.OnFrameMessage(
          message, wParam, lParam,
          [&] { return ui::MDIFrameWindow::WindowProc(message, wParam, lParam); }, &result))
    return result;
  if (message == KIVTabChangeMessage()) {
    // A tab chosen (or the one left after a removal): its child comes forward.
    ui::Window* tabbed = m_wndClientArea.GetTabWnd().GetTabWnd(int(wParam));
    auto* child = ui::IsWindow(tabbed) ? dynamic_cast<ui::MDIChildWindow*>(tabbed) : nullptr;
    if (child != nullptr && child->GetParent() == client() && MDIGetActive() != child)
      MDIActivate(child);
    return 0;
  }

  switch (message) {
    case ui::msg::kCommand:
      OnCommand(wParam, lParam);
      return 0;

    case ui::msg::kWindowPosChanged: {
      result = ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
      CKIVMenuBar* bar = GetMenuBar();
      if (ui::IsWindow(this) && ui::IsWindow(bar)) {
        bool maximized = false;
        ui::MDIChildWindow* active = MDIGetActive(&maximized);
        bar->SetMaximizeMode(active != nullptr && maximized, active, true);
      }
      return result;
    }

    case ui::msg::kClose:
      OnClose();
      return 0;

    default:
      break;
  }
  return ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
}
