#include "tools/paint_contour_subtools.h"

// Placeholder bodies: the freehand sub-tools are filled in separately.
CONTOURCORESUBTOOL::CONTOURCORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {}
CONTOURCORESUBTOOL::~CONTOURCORESUBTOOL() = default;
void CONTOURCORESUBTOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void CONTOURCORESUBTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void CONTOURCORESUBTOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void CONTOURCORESUBTOOL::Draw(CANVAS*) {}
int32_t CONTOURCORESUBTOOL::PointWidth() { return width; }
void CONTOURCORESUBTOOL::StartStroke(SPOINT) {}
void CONTOURCORESUBTOOL::AddStrokePoint(int32_t, int32_t) {}
void CONTOURCORESUBTOOL::DrawSegment(int32_t, int32_t, int32_t, CANVAS*) {}
void CONTOURCORESUBTOOL::FinishStroke(uint32_t) {}
void CONTOURCORESUBTOOL::StrokeWithBrush(uint32_t, BASE_BRUSH*) {}

FLATBRUSHSUBTOOL::FLATBRUSHSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}
void FLATBRUSHSUBTOOL::LoadCursor() {}
void FLATBRUSHSUBTOOL::DrawSegment(int32_t, int32_t, int32_t, CANVAS*) {}
void FLATBRUSHSUBTOOL::FinishStroke(uint32_t) {}

ROUNDBRUSHSUBTOOL::ROUNDBRUSHSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}
void ROUNDBRUSHSUBTOOL::LoadCursor() {}
void ROUNDBRUSHSUBTOOL::DrawSegment(int32_t, int32_t, int32_t, CANVAS*) {}
void ROUNDBRUSHSUBTOOL::FinishStroke(uint32_t) {}

PENSUBTOOL::PENSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}
void PENSUBTOOL::LoadCursor() {}
void PENSUBTOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void PENSUBTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void PENSUBTOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void PENSUBTOOL::Draw(CANVAS*) {}
void PENSUBTOOL::OnSetCursor() {}
int PENSUBTOOL::ShowCoordinates(int32_t*, int32_t*) { return 0; }
void PENSUBTOOL::DrawSegment(int32_t, int32_t, int32_t, CANVAS*) {}
void PENSUBTOOL::FinishStroke(uint32_t) {}
