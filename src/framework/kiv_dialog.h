// The framework's dialog base. The framework's popup menus are ordinary
// windows rather than the system's menus, so a dialog that opens one has to
// hand it the keys and clicks first: while a popup opened for one of these
// dialogs is showing (the process's active dialog popup, which the popup
// sets and clears through SetActivePopupMenu), arrows and Escape move
// through the popup, Alt alone and clicks outside close it, and the dialog's
// caption stays active while the popup has the focus. Accelerator commands
// are counted for the recently-used menus, close an open popup instead of
// running, and run user tools.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

class CKIVPopupMenu;
namespace gfx {
class Brush;
}

class CKIVDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  ~CKIVDialog() override;

  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The popup menu open for a dialog, or none. The popup sets itself when it
  // opens for a CKIVDialog and clears itself when it closes.
  static void SetActivePopupMenu(CKIVPopupMenu* popup);
  static CKIVPopupMenu* GetActivePopupMenu();

  // A click or a move at a screen point while the popup is open: true when
  // it is consumed (the frame classes use the move test too).
  bool ProcessMouseClick(gfx::Point screen);
  bool ProcessMouseMove(gfx::Point screen);

 protected:
  // Accelerator commands (code 1): counted, then they close an open popup or
  // run a user tool instead of reaching the dialog. A derived dialog calls
  // this first and handles the command only when it answers false.
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // The stay-active flag: set while the dialog or a window that answers the
  // floating-status query (kSyncActive) is the active one; a deactivation
  // that clears it draws the caption inactive.
  void OnActivate(uint32_t state, ui::Window* other);
  // Draws the caption active while the flag is set, inactive while the
  // dialog is disabled, else as asked.
  ui::LRESULT OnNcActivate(bool active);

  // Stays empty here; kept so that dialogs that paint their own background
  // have one place for the brush, deleted with the dialog.
  gfx::Brush* m_pBackgroundBrush = nullptr;
  // The caption stays active while a synchronised floating window (an open
  // popup, a floating bar of ours) is the active one.
  bool m_bStayActive = false;
};
