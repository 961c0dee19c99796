// "Help Keyboard": every command of a chosen category with the shortcuts an
// accelerator table gives it and its description; the selected rows copied
// to the clipboard as text or printed. Its place is kept in the settings.
#pragma once

#include <cstdint>

#include "framework/kiv_dialog.h"

class CKIVKeyMapDlg : public CKIVDialog {
 public:
  static constexpr int32_t kTemplate = 16982;
  CKIVKeyMapDlg(ui::Window* frame, bool enablePrint);
  ~CKIVKeyMapDlg() override;

 protected:
  ui::Window* frame_ = nullptr;
  bool enablePrint_ = true;
};
