#include "framework/kiv_dialog.h"

#include "framework/kiv_popup_menu.h"

namespace {

CKIVPopupMenu* g_dialogPopup = nullptr;

}  // namespace

CKIVDialog::~CKIVDialog() = default;

void CKIVDialog::SetActivePopupMenu(CKIVPopupMenu* popup) {
  g_dialogPopup = popup;
}

CKIVPopupMenu* CKIVDialog::GetActivePopupMenu() {
  return g_dialogPopup;
}

bool CKIVDialog::PreTranslateMessage(ui::Message& message) {
  return ui::Dialog::PreTranslateMessage(message);
}

ui::LRESULT CKIVDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

bool CKIVDialog::ProcessMouseClick(gfx::Point) {
  return false;
}

bool CKIVDialog::ProcessMouseMove(gfx::Point) {
  return false;
}

bool CKIVDialog::OnCommand(int commandId, int code, ui::Window* control) {
  return ui::Dialog::OnCommand(commandId, code, control);
}

void CKIVDialog::OnActivate(uint32_t, ui::Window*) {}

ui::LRESULT CKIVDialog::OnNcActivate(bool) {
  return 1;
}
