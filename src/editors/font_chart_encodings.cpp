// The font window's encoding file, CMap import and glyph-name table.
#include "editors/font_chart_frame.h"

void FCHART::RegisterEncodingCommands() {}
