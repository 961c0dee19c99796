// The toolbar's part in the idle command update, the immediate update of a
// pressed button, the commands of hosted controls and the toolbar-control
// messages other code may send a bar.
#include "framework/kiv_toolbar.h"

void KIVToolCmdUI::Enable(bool) {}
void KIVToolCmdUI::SetCheck(int) {}
void KIVToolCmdUI::SetRadio(bool) {}
void KIVToolCmdUI::SetText(const std::string&) {}
void KIVToolCmdUI::Apply(const ui::CommandUI&) {}

void CKIVToolBar::OnUpdateCmdUI(ui::CommandTarget*, bool) {}
void CKIVToolBar::UpdateButton(int) {}
bool CKIVToolBar::OnCommand(ui::WPARAM, ui::LPARAM) {
  return false;
}
ui::LRESULT CKIVToolBar::OnCompatMessage(uint32_t, ui::WPARAM, ui::LPARAM) {
  return 0;
}
