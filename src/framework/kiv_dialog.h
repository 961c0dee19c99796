// The framework's dialog base. A framework popup menu opened for one of
// these dialogs is the process's active dialog popup
// (CKIVPopupMenu::GetActiveDialogPopup), and the context menu manager only
// shows a popup for such a dialog when its commands go to the dialog itself.
// How the dialog routes its keys and clicks to that popup comes with the
// dialogs built on it.
#pragma once

#include "platform/dialog.h"

class CKIVDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  ~CKIVDialog() override = default;
};
