// The program's own message box: a message, an optional second line, up to
// three buttons whose captions the caller chooses (OK, Cancel and "Yes for
// all") and an optional check box. The caller sets the public members, runs
// it modally and reads the result (1 OK, 2 Cancel or Esc, 6 Yes for all)
// and, after OK, the check state.
#pragma once

#include <cstdint>
#include <string>

#include "appkit/app_dialogs.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"

class CMsgDlg : public ui::Dialog {
 public:
  // templateId: app_dialog::kMessage, or kMessageWithCheck for the form
  // with a check box.
  CMsgDlg(ui::Window* parent, int32_t templateId);

  int showYesForAll = 0;
  int showOK = 1;
  int showCancel = 1;
  std::string okCaption = "OK";
  std::string cancelCaption = "Cancel";
  std::string checkCaption;
  ui::Button* checkBox = nullptr;
  ui::Button* yesForAllButton = nullptr;
  ui::Window* secondLineStatic = nullptr;
  ui::Button* cancelButton = nullptr;
  ui::Button* okButton = nullptr;
  std::string messageText;
  std::string secondLine;
  int checkState = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // Enter does not reach a hidden OK button.
  void OnOK() override;
};
