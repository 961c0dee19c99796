// "Paste special" of the font window: which layers of the copied glyphs are
// pasted, chosen in a check list. The choice is a value of the run, shown
// again at the next use and never stored.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kPasteSpecial = 414;
}  // namespace app_dialog

// One row of the check list and the layer bit it stands for. The texts begin
// with a space, which sets them off from the check boxes.
struct PASTE_LAYER_ROW {
  const char* text;
  int bit;
};
// The rows in the order the list shows them ("Mask" carries 0x400 although it
// stands between 0x20 and 0x40).
inline constexpr std::array<PASTE_LAYER_ROW, 11> kPasteLayerRows = {{
    {" Outline", 0x1},
    {" Left sidebearing", 0x2},
    {" Right sidebearing", 0x4},
    {" Adv. width", 0x8},
    {" Left Kerning", 0x10},
    {" Right Kerning", 0x20},
    {" Mask", 0x400},
    {" Guidelines", 0x40},
    {" Drawing", 0x80},
    {" Bitmap background", 0x200},
    {" TrueType bitmaps", 0x100},
}};

// The mask of the checked rows (row i checked when checked[i]; rows past
// the table are ignored).
int PasteLayerMask(const std::vector<bool>& checked);
// Whether row i is checked for the mask.
bool PasteLayerChecked(int mask, int row);

class CPasteSpecialDlg : public ui::Dialog {
 public:
  explicit CPasteSpecialDlg(ui::Window* parent = nullptr);

  // The layers to paste, bits as in kPasteLayerRows; 0 at the start of the
  // run. Set by OK only.
  static int& LayerMask();

  bool OnInitDialog() override;
  void OnOK() override;
};
