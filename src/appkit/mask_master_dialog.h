// "Mask to Master": which master of the selected glyphs the mask layer
// replaces, and whether only glyphs whose contours start near the mask's
// (shown green) or every glyph of the mask's structure (green and red) take
// part. The opener sets the font; after OK it reads the master and mode.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

class FONT;

class CMaskMasterDlg : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 27272;
  static constexpr int kMasterList = 1630;
  static constexpr int kGreenOnlyRadio = 1631;
  static constexpr int kRedAndGreenRadio = 1632;
  // "Single master": the one entry of a font without a design space.
  static constexpr int32_t kSingleMasterText = 59281;

  explicit CMaskMasterDlg(ui::Window* parent = nullptr);

  FONT* font = nullptr;
  // 0 only fully compatible glyphs, 1 all compatible glyphs.
  int mode = 0;
  // The list's selection; -1 until the dialog has run.
  int master = -1;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};
