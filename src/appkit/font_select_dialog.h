// The list of the other open fonts to choose one from: Font Info's "Copy
// Font Info" (template 27354, with the choice between the current page and
// all data) and the TrueType stems editor's "Select the font" (template
// 395). The fonts come from the main window's answers to WMX_QUERY (code 7,
// the number of open fonts) and WMX_GETFONTBYINDEX.
#pragma once

#include <cstdint>

#include "platform/controls_lists.h"
#include "platform/dialog.h"

class FONT;

namespace app_dialog {
constexpr int32_t kCopyFontInfo = 27354;
constexpr int32_t kSelectFont = 395;
}  // namespace app_dialog

class CFontSelectDlg : public ui::Dialog {
 public:
  CFontSelectDlg(int32_t templateId, ui::Window* parent);

  // Left out of the list (null: none).
  FONT* excluded = nullptr;
  // After OK: the registry index of the chosen font, -1 when none.
  int chosen = -1;
  // "Copy only the current page" (0) or "Copy all Font Info data" (1): one
  // value for the run, never stored (hidden in template 395).
  static int& CopyChoice();

  // The name a font is listed under: font name, else full name, else family
  // name, else "<problem with this font>".
  static std::string ListName(const FONT& font);

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

 private:
  ui::ListBox* list_ = nullptr;
};
