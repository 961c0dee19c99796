// The command list, the lockable check list and the "Toolbar Name" dialog.
#include "framework/kiv_customize_controls.h"

CKIVButtonsListBox::CKIVButtonsListBox() = default;
CKIVButtonsListBox::~CKIVButtonsListBox() = default;
ui::LRESULT CKIVButtonsListBox::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::ListBox::WindowProc(message, wParam, lParam);
}
CKIVToolbarButton* CKIVButtonsListBox::ButtonAt(int) { return nullptr; }

CKIVCheckListBox::CKIVCheckListBox() = default;
CKIVCheckListBox::~CKIVCheckListBox() = default;
ui::LRESULT CKIVCheckListBox::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::CheckListBox::WindowProc(message, wParam, lParam);
}
void CKIVCheckListBox::SetCheckEnabled(int, bool) {}
bool CKIVCheckListBox::IsCheckEnabled(int) const { return true; }

void KIVRegisterToolbarNameDialog() {}
CKIVToolbarNameDlg::CKIVToolbarNameDlg(ui::Window* parent)
    : ui::Dialog(kiv_customize::kToolbarNameDialog, parent) {
  KIVRegisterToolbarNameDialog();
}
CKIVToolbarNameDlg::~CKIVToolbarNameDlg() = default;
bool CKIVToolbarNameDlg::OnInitDialog() { return ui::Dialog::OnInitDialog(); }
void CKIVToolbarNameDlg::DoDataExchange(ui::DataExchange*) {}
bool CKIVToolbarNameDlg::OnCommand(int commandId, int code, ui::Window* control) {
  return ui::Dialog::OnCommand(commandId, code, control);
}
