#include "tools/paint_shape_subtools.h"

// Placeholder bodies: the shape sub-tools are filled in separately.
LINECORESUBTOOL::LINECORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {}
void LINECORESUBTOOL::DrawShape(CANVAS*) {}
void LINECORESUBTOOL::FinishLine(uint32_t) {}
void LINECORESUBTOOL::StrokeLine(uint32_t, BASE_BRUSH*) {}
FLATLINESUBTOOL::FLATLINESUBTOOL(CEditWnd* v) : LINECORESUBTOOL(v) {}
ROUNDLINESUBTOOL::ROUNDLINESUBTOOL(CEditWnd* v) : LINECORESUBTOOL(v) {}

RECTCORESUBTOOL::RECTCORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {}
void RECTCORESUBTOOL::DrawShape(CANVAS*) {}
void RECTCORESUBTOOL::EmitOutline(uint32_t, CONTOUR_ITERATOR&) {}
int RECTCORESUBTOOL::MergeOutline(uint32_t) { return 0; }
RECTSUBTOOL::RECTSUBTOOL(CEditWnd* v) : RECTCORESUBTOOL(v) {}
CIRCLESUBTOOL::CIRCLESUBTOOL(CEditWnd* v) : RECTCORESUBTOOL(v) {}
