// The framework's dialog base: the keys, clicks and moves a dialog hands to
// the popup menu open for it, accelerator commands, and the caption that
// stays active while a window keeping it active (the popup, a floating bar)
// is the active one.
#include "framework/kiv_dialog.h"

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/graphics.h"

namespace {

CKIVPopupMenu* g_dialogPopup = nullptr;

// The popup open for a dialog: the process's pointer while its window is
// there.
CKIVPopupMenu* DialogOpenPopup() {
  return g_dialogPopup != nullptr && ui::IsWindow(g_dialogPopup) ? g_dialogPopup : nullptr;
}

}  // namespace

CKIVDialog::~CKIVDialog() {
  delete m_pBackgroundBrush;
}

ui::LRESULT CKIVDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kActivate:
      OnActivate(ui::LowWord(wParam), reinterpret_cast<ui::Window*>(lParam));
      // The dialog's own part only keeps the focused control across
      // activations (and gives a dialog shown after its creation its first
      // control); nothing there touches the caption.
      return ui::Dialog::WindowProc(message, wParam, lParam);
    case ui::msg::kNcActivate:
      return OnNcActivate(wParam != 0);
    default:
      return ui::Dialog::WindowProc(message, wParam, lParam);
  }
}

void CKIVDialog::SetActivePopupMenu(CKIVPopupMenu* popup) {
  g_dialogPopup = popup;
}

CKIVPopupMenu* CKIVDialog::GetActivePopupMenu() {
  return g_dialogPopup;
}

bool CKIVDialog::PreTranslateMessage(ui::Message& message) {
  CKIVPopupMenu* popup = DialogOpenPopup();
  switch (message.message) {
    case ui::msg::kSysKeyDown:
      // Alt alone closes the menu, as it leaves a menu of the system.
      if (message.wParam == ui::vk::kMenu && popup != nullptr) {
        popup->Send(ui::msg::kClose);
        return true;
      }
      break;

    case ui::msg::kNcLButtonDown:
    case ui::msg::kNcLButtonUp:
    case ui::msg::kNcRButtonDown:
    case ui::msg::kNcRButtonUp:
    case ui::msg::kNcMButtonDown:
    case ui::msg::kNcMButtonUp:
      if (ProcessMouseClick(ui::LParamToPoint(message.lParam))) return true;
      break;

    case ui::msg::kKeyDown:
      // The menu's keys (arrows, Enter, Escape, mnemonics) are the popup's,
      // not the controls'.
      if (popup != nullptr) {
        popup->Send(ui::msg::kKeyDown, message.wParam, 0);
        return true;
      }
      break;

    case ui::msg::kSysKeyUp:
      if (popup != nullptr) return true;
      break;

    case ui::msg::kMouseMove:
      if (message.window != nullptr &&
          ProcessMouseMove(message.window->ClientToScreen(ui::LParamToPoint(message.lParam))))
        return true;
      break;

    case ui::msg::kLButtonDown:
    case ui::msg::kRButtonDown:
    case ui::msg::kRButtonUp:
    case ui::msg::kMButtonDown:
    case ui::msg::kMButtonUp: {
      if (message.window == nullptr) break;
      const gfx::Point screen = message.window->ClientToScreen(ui::LParamToPoint(message.lParam));
      if (ProcessMouseClick(screen)) return true;
      // A right click on one of the dialog's bars asks for the bars' menu;
      // the click itself still goes on. (The popup's items bar, whose input
      // comes here too, is no bar of the dialog.)
      ui::Window* under = nullptr;
      if (message.message == ui::msg::kRButtonUp && !CKIVToolBar::IsCustomizeMode())
        under = ui::Window::FromPoint(screen);
      if (dynamic_cast<ui::ControlBar*>(under) != nullptr && under->IsChildOf(this)) {
        Send(KIVToolbarMessageIds().popupMenu,
             reinterpret_cast<ui::WPARAM>(static_cast<ui::Window*>(this)),
             ui::PointToLParam(screen));
      }
      break;
    }

    default:
      break;
  }
  return ui::Dialog::PreTranslateMessage(message);
}

bool CKIVDialog::ProcessMouseClick(gfx::Point screen) {
  CKIVPopupMenu* popup = DialogOpenPopup();
  if (popup == nullptr) return false;
  return KIVPopupMenuClickFor(popup, screen, this);
}

bool CKIVDialog::ProcessMouseMove(gfx::Point screen) {
  CKIVPopupMenu* popup = DialogOpenPopup();
  if (popup == nullptr) return false;
  return KIVPopupMenuTakesMove(popup, screen);
}

bool CKIVDialog::OnCommand(int commandId, int code, ui::Window* control) {
  if (code == ui::cmdcode::kAccelerator) {
    const auto command = uint32_t(uint16_t(commandId));
    KIVCommandsUsage().CountCommand(command);
    // The key was meant for the open menu: it closes it, and the command
    // does not run behind it.
    if (CKIVPopupMenu* popup = DialogOpenPopup()) {
      popup->Send(ui::msg::kKeyDown, ui::vk::kEscape, 0);
      return true;
    }
    if (g_pUserToolsManager != nullptr && g_pUserToolsManager->FindTool(command) != nullptr) {
      g_pUserToolsManager->InvokeTool(command);
      return true;
    }
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

void CKIVDialog::OnActivate(uint32_t state, ui::Window* other) {
  m_bStayActive = false;
  if (state != 0) other = this;
  if (other != nullptr && !ui::IsWindow(other)) other = nullptr;
  if (other == this || (other != nullptr && other->Send(ui::msg::kQueryFloatStatus,
                                                        ui::floatstatus::kSyncActive, 0) != 0)) {
    m_bStayActive = true;
    return;
  }
  // The caption was drawn when the activation left, before the flag was
  // cleared here, and so still looks active: draw it as it now stands.
  OnNcActivate(false);
}

ui::LRESULT CKIVDialog::OnNcActivate(bool active) {
  if (m_bStayActive) active = true;
  if (!IsEnabled()) active = false;
  return DefaultProc(ui::msg::kNcActivate, active ? 1 : 0, 0);
}
