#include "editors/kerning_convert.h"

#include <utility>

namespace {

KERNING_CONVERT_DIALOG& Installed() {
  static KERNING_CONVERT_DIALOG dialog;
  return dialog;
}

}  // namespace

KERNING_CONVERT_DIALOG SetKerningConvertDialog(KERNING_CONVERT_DIALOG dialog) {
  return std::exchange(Installed(), std::move(dialog));
}

bool HasKerningConvertDialog() {
  return static_cast<bool>(Installed());
}

int RunKerningConvertDialog(ui::Window* parent, FONT* font) {
  // A copy: the dialog may install another one while it runs.
  const KERNING_CONVERT_DIALOG dialog = Installed();
  return dialog ? dialog(parent, font) : 0;
}
