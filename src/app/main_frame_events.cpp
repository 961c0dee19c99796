// The main frame's panels, bars and toolbars from the View menu and the
// toolbar context menu, the popup menus' hooks, and the frame's own events.
#include "app/main_frame.h"
#include "app/main_frame_services.h"
#include "app/splash.h"

void FMAIN::RegisterPanelCommands() {
  // About: the splash picture, until a click or a key.
  OnCommand(33043, [this] { CSplashWnd::ShowSplash(this, false); });
  // The window selection tabs below the document windows, with their icons.
  OnCommand(kWindowTabsCommand, [this] {
    windowTabs_ = windowTabs_ ? 0 : 1;
    EnableMDITabs(windowTabs_ != 0, true, CKIVTabWnd::kLocationBottom);
  });
  OnUpdateUI(kWindowTabsCommand, [this](ui::CommandUI& ui) { ui.SetCheck(windowTabs_ != 0); });
}

bool FMAIN::FrameEvent(uint32_t message, ui::WPARAM wParam, ui::LPARAM, ui::LRESULT* result) {
  if (message == ui::msg::kTimer && (wParam == kTimerSlow || wParam == kTimerFast)) {
    // Both timers count in one counter; the first tick and every fifth
    // after it give the open-font registry its turn.
    ++ticks_;
    if (ticks_ % 5 == 1) services_->RegistryPeriodic();
    *result = 0;
    return true;
  }
  return false;
}

bool FMAIN::OnShowPopupMenu(CKIVPopupMenu*) {
  return true;
}

void FMAIN::OnClosePopupMenu(CKIVPopupMenu* popup) {
  CKIVMDIFrameWnd::OnClosePopupMenu(popup);
}

void FMAIN::TogglePanel(int) {}
