// "Encoding export": asked while a Type 1 font with an unusual encoding is
// generated, which character set the font should carry: Bitstream, Symbol,
// one of the list of character sets, or the font's own.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kEncodingExport = 27273;
}  // namespace app_dialog

// Registers the template under the program's module; later calls do nothing.
void RegisterEncodingExportDialog();

class CEncodingExport : public ui::Dialog {
 public:
  // The first of the four choices (the radio group) and the list of
  // character sets.
  static constexpr int kChoiceGroup = 1633;
  static constexpr int kCharsetList = 1701;
  // The choices.
  static constexpr int kBitstream = 0;
  static constexpr int kSymbol = 1;
  static constexpr int kListed = 2;
  static constexpr int kUnchanged = 3;

  explicit CEncodingExport(ui::Window* parent);
  ~CEncodingExport() override;

  // 0 Bitstream, 1 Symbol, 2 the character set of the list, 3 no change;
  // the caller sets it before the run (-1 at construction).
  int choice = -1;
  // The list's position: a row of the character-set table
  // (model/encoding.h); -1 when nothing is chosen.
  int listPosition = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  // Focusing the list chooses it: "Set other character set".
  bool OnCommand(int commandId, int code, ui::Window* control) override;
};
