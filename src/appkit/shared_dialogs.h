// Small modal prompts that commands of many windows open: the unsaved-changes
// prompt when a font is closed (CFontClose), the warning before an operation
// that may lose metrics or kerning (DWARNING) and the TrueType units-per-em
// warning (CUPMWarning). Each shows the attention icon at its left like the
// message dialog. The caller sets the public members, runs the dialog
// modally and reads the members and the result.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kFontClose = 528;
constexpr int32_t kMetricsWarning = 208;
constexpr int32_t kUpmWarning = 27355;
}  // namespace app_dialog

// The button that ends a prompt with the "Yes for all" code 6 (CFontClose's
// "&Yes, save the font") or with its own id 1900 (DWARNING's "Quick Save &&
// Continue").
namespace app_dialog {
constexpr int kYesButton = 1900;
}  // namespace app_dialog

// The platform's initialisation, then the dialog centred on the desktop;
// true. DWARNING and the metrics window's import dialog use it.
bool CenteredDialogInit(ui::Dialog* dialog);

// "Attention!": 6 for "&Yes, save the font", 1 for "&No", 2 for "Cancel".
class CFontClose : public ui::Dialog {
 public:
  explicit CFontClose(ui::Window* parent);

  // Shown under the first line (static 1481).
  std::string fontName;

  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
};

// "Attention!" before an operation that may lose metrics and kerning: 1900
// for "Quick Save && Continue", 1 for "Continue", 2 for "Cancel". Centred on
// the desktop.
class DWARNING : public ui::Dialog {
 public:
  explicit DWARNING(ui::Window* parent);

  // The snapshot file the quick save writes, named in the second line;
  // empty keeps the line's general wording.
  std::string quickSavePath;

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
};

// "UPM Warning" of TrueType generation: the original instructions cannot be
// exported for a changed units per em. 1 for OK.
class CUPMWarning : public ui::Dialog {
 public:
  explicit CUPMWarning(ui::Window* parent);

  // "Do not export original instructions" (check 1759).
  int dropInstructions = 0;
  // "Do not show this warning anymore." (check 1760): the one flag of the
  // run that the font registry tests before it warns; never stored.
  static bool& DoNotShow();

  void DoDataExchange(ui::DataExchange* dx) override;
};
