// Stand-in: adding, inserting and cutting nodes, the Erase mode's brush.
#include "tools/edit_tool.h"

void EDITTOOL::KnifePress(uint32_t, int32_t, int32_t, int32_t, int32_t, double) {}
void EDITTOOL::InsertNodeOnSegment(int32_t, int32_t, double) {}
void EDITTOOL::NodePress(uint32_t, int32_t, int32_t, int32_t, int32_t, double) {}
void EDITTOOL::EraseMove(uint32_t, int32_t, int32_t) {}
void EDITTOOL::EraseRelease() {}
void SelectContoursInside(GLYPH*, int32_t) {}
