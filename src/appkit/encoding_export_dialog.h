// "Encoding export": asked while a Type 1 font with an unusual encoding is
// generated, which Windows character set the font should carry.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kEncodingExport = 27273;
}  // namespace app_dialog

class CEncodingExport : public ui::Dialog {
 public:
  explicit CEncodingExport(ui::Window* parent);
  ~CEncodingExport() override;

  // 0 Bitstream, 1 Symbol, 2 the character set of the list, 3 no change;
  // the caller sets it before the run (-1 at construction).
  int choice = -1;
  // The list's position: an index of the Windows character-set table.
  int listPosition = 0;
};
