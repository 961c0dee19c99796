// The font window's clipboard: whole glyphs copied, cut, pasted, appended
// and pasted layer by layer.
#include "editors/font_chart_frame.h"

void FCHART::RegisterClipboardCommands() {}
