/*
 * Shapes a message box at opening from members the caller has set: captions, visibility flags and
 * texts. OnInitDialog hides what is not wanted and closes the gap of an absent second line.
 * OnCommand and OnOK decide how the box ends.
 */
#include "appkit/message_dialog.h"

#include "platform/data_exchange.h"

CMsgDlg::CMsgDlg(ui::Window* parent, int32_t templateId) : ui::Dialog(templateId, parent) {
  RegisterAppDialogs();
}

void CMsgDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeControl(dx, 1759, checkBox);
  ui::ExchangeControl(dx, 6, yesForAllButton);
  // This id is exchanged twice, here for the control that may be hidden and below for its text.
  ui::ExchangeControl(dx, 1526, secondLineStatic);
  ui::ExchangeControl(dx, 2, cancelButton);
  ui::ExchangeControl(dx, 1, okButton);
  ui::ExchangeText(dx, 1482, messageText);
  ui::ExchangeText(dx, 1526, secondLine);
  ui::ExchangeCheck(dx, 1759, checkState);
}

bool CMsgDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  if (yesForAllButton) {
    yesForAllButton->Show(showYesForAll ? ui::sw::kShow : ui::sw::kHide);
    yesForAllButton->Enable(showYesForAll != 0);
  }
  // An empty caption overrides the caller's flag. The cleared showOK also makes OnOK ignore Enter.
  if (okCaption.empty()) showOK = 0;
  if (cancelCaption.empty()) showCancel = 0;
  if (okButton) okButton->Show(showOK ? ui::sw::kShow : ui::sw::kHide);
  if (cancelButton) cancelButton->Show(showCancel ? ui::sw::kShow : ui::sw::kHide);
  if (okButton) okButton->SetText(okCaption);
  if (cancelButton) cancelButton->SetText(cancelCaption);
  if (checkBox) checkBox->SetText(checkCaption);

  // Without a second line its row goes: the buttons move up by its height
  // and the dialog gets as much shorter; the check box stays.
  if (secondLine.empty() && secondLineStatic) {
    // With a row 20 high, a button at top 100 moves to 80 and a dialog 150 high becomes 130.
    const int32_t h = secondLineStatic->GetWindowRect().Height();
    secondLineStatic->Show(ui::sw::kHide);
    for (int id : {1, 2, 6}) {
      ui::Window* button = GetDlgItem(id);
      if (!button) continue;
      const ui::Rect r = button->GetRectInParent();
      button->SetWindowPos(nullptr, r.left, r.top - h, 0, 0,
                           ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    }
    const ui::Rect w = GetWindowRect();
    SetWindowPos(nullptr, 0, 0, w.Width(), w.Height() - h,
                 ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
  return true;
}

bool CMsgDlg::OnCommand(int commandId, int code, ui::Window*) {
  if (commandId != 6 || code != ui::bn::kClicked) return false;
  // Ends the dialog directly, bypassing OnOK, so showOK has no effect on this button.
  EndDialog(6);
  return true;
}

void CMsgDlg::OnOK() {
  if (!showOK) return;
  ui::Dialog::OnOK();
}
