// Expanding a font's class kerning into plain pairs. The dialog that does it
// lives elsewhere and installs itself here; the metrics window only runs
// whatever is installed and offers the command while something is.
#pragma once

#include <functional>

class FONT;
namespace ui {
class Window;
}  // namespace ui

// Runs the expansion dialog modally for the font, owned by parent; answers
// the dialog's end code (1 for OK).
using KERNING_CONVERT_DIALOG = std::function<int(ui::Window* parent, FONT* font)>;

// Installs the dialog (an empty function removes it); returns the one
// installed before.
KERNING_CONVERT_DIALOG SetKerningConvertDialog(KERNING_CONVERT_DIALOG dialog);
bool HasKerningConvertDialog();
// The installed dialog's answer; 0 (nothing done) while none is installed.
int RunKerningConvertDialog(ui::Window* parent, FONT* font);
