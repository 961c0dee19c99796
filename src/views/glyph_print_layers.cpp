// Stand-in: the layers of a printed glyph.
#include "views/glyph_painter.h"

void GLYPHPAINTER::DrawPrintMetrics(GEOMCONTEXT&, CANVAS&, int32_t, int32_t, int32_t, int32_t) {}
void GLYPHPAINTER::DrawPrintNodes(GEOMCONTEXT&, CANVAS&, int32_t, const GLYPHTABLE*) {}
