// Stand-in: node and segment dragging.
#include "tools/edit_tool.h"

void EDITTOOL::StartDrag(uint32_t, int32_t, int32_t, int32_t, int32_t, double, bool) {}
void EDITTOOL::DragMove(uint32_t, int32_t, int32_t) {}
void EDITTOOL::DragRelease(uint32_t, int32_t, int32_t) {}
void EDITTOOL::DrawCross(CANVAS*) {}
void EDITTOOL::DrawDragMarker(CANVAS*) {}
