// The Windows dialog.
#include "framework/kiv_windows_dialog.h"

#include "platform/controls_lists.h"
#include "platform/mdi.h"

void KIVRegisterWindowsDialog() {}
uint32_t KIVWindowHelpMessage() {
  static const uint32_t id = ui::RegisterWindowMessage("WINDOW_HELP");
  return id;
}

CKIVWindowsDialog::CKIVWindowsDialog(ui::MDIFrameWindow* frame, bool helpButton)
    : ui::Dialog(kiv_windows_dialog::kTemplateId, frame),
      m_pMDIFrame(frame),
      m_bShowHelpButton(helpButton) {}
CKIVWindowsDialog::~CKIVWindowsDialog() = default;

void CKIVWindowsDialog::FillWindowList() {}
void CKIVWindowsDialog::SelectActiveWindow() {}
void CKIVWindowsDialog::UpdateButtons() {}
std::vector<ui::Window*> CKIVWindowsDialog::SelectedWindows() const {
  return {};
}
void CKIVWindowsDialog::OnActivate() {}
void CKIVWindowsDialog::OnSave() {}
void CKIVWindowsDialog::OnCloseWindows() {}
void CKIVWindowsDialog::OnMinimize() {}
void CKIVWindowsDialog::Arrange(uint32_t, ui::WPARAM) {}
ui::LRESULT CKIVWindowsDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
