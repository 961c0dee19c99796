// Stand-in: printing the glyph.
#include "editors/edit_frame.h"

void CEditFrame::PrintGlyph() {}
