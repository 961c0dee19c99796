// The Windows dialog (template 16927 "Windows"): the MDI frame's children in
// a list sorted by title, from which the user activates one, or saves,
// closes, minimises, cascades or tiles those selected.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog.h"

namespace ui {
class ListBox;
class MDIFrameWindow;
class Window;
}  // namespace ui

namespace kiv_windows_dialog {
constexpr int32_t kTemplateId = 16927;
constexpr int kList = 16923;
constexpr int kActivate = 16920;
constexpr int kSave = 16921;
constexpr int kClose = 16922;
constexpr int kTileHorz = 16924;
constexpr int kMinimize = 16925;
constexpr int kCascade = 16926;
constexpr int kTileVert = 16928;
constexpr int kHelp = 57670;
}  // namespace kiv_windows_dialog

// Registers the template under the program's module (once).
void KIVRegisterWindowsDialog();
// The number of "WINDOW_HELP", sent to the main window by the Help button.
uint32_t KIVWindowHelpMessage();

class CKIVWindowsDialog : public ui::Dialog {
 public:
  CKIVWindowsDialog(ui::MDIFrameWindow* frame, bool helpButton);
  ~CKIVWindowsDialog() override;

  // ---- the dialog's steps (tests call them) ----
  void FillWindowList();
  void SelectActiveWindow();
  void UpdateButtons();
  // The windows of the selected items, in list order.
  std::vector<ui::Window*> SelectedWindows() const;
  void OnActivate();
  void OnSave();
  void OnCloseWindows();
  void OnMinimize();
  // Restores the selected windows, minimises the others, then arranges.
  void Arrange(uint32_t message, ui::WPARAM flags);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  ui::ListBox* m_wndList = nullptr;
  ui::MDIFrameWindow* m_pMDIFrame = nullptr;
  bool m_bShowHelpButton = false;
};
