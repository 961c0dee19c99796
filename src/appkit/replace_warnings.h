// The two warnings the font window shows before glyphs land where glyphs of
// the same names already are: the list of the names met (CSymbolsInFontDlg,
// for drops, pastes and encoding resets) and the short yes/no question of a
// paste or drop (CNewCharWarning). Each offers to keep the replaced glyphs
// under new names; that choice is a value of the run, shared by every
// warning of its kind and never stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace gfx {
class Icon;
}

namespace app_dialog {
constexpr int32_t kSymbolsInFont = 523;
constexpr int32_t kNewCharWarning = 546;
// The warning picture both show at their top left.
constexpr int32_t kWarningIcon = 2001;
// The messages of CSymbolsInFontDlg: glyphs dropped or pasted, and new
// characters made by a reset of the encoding.
constexpr int32_t kDroppedOnNamesText = 61248;
constexpr int32_t kCreatedOnNamesText = 61249;
}  // namespace app_dialog

// "Warning!": the message, the names that already exist in a multi-column
// list, and "&Keep replaced symbols under new names". 1 for "Replace", 2 for
// "Cancel". Made without a parent: while it runs, the program's main window
// takes no input.
class CSymbolsInFontDlg : public ui::Dialog {
 public:
  // The message is the string `messageId`; `names` (may be null) is the
  // caller's and must outlive the dialog.
  CSymbolsInFontDlg(int32_t messageId, const std::vector<std::string>* names);

  // Check box 1067, 1 at the start of the run; the caller reads it after
  // "Replace".
  static int& KeepReplaced();

  const std::vector<std::string>* names = nullptr;
  std::string message;  // static 1115

  intptr_t DoModal() override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};

// "Attention!": "Do you want to replace existing glyphs by the new ones?".
// 1 for "&Yes" (replace), 2 for "&No" (keep).
class CNewCharWarning : public ui::Dialog {
 public:
  explicit CNewCharWarning(ui::Window* parent = nullptr);

  // Check box 1902 "&Keep existing glyphs with the new name", 1 at the start
  // of the run; the caller reads it after "&Yes".
  static int& KeepReplaced();

  // Carried by static 1480, which stays hidden; empty unless the caller
  // fills it.
  std::string text;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};

// The warning picture, loaded once for the run (null when the resource is
// missing).
const gfx::Icon* WarningIcon();
