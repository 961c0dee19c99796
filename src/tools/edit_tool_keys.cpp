// Stand-in: the keys.
#include "tools/edit_tool.h"

void EDITTOOL::OnKeyDown(uint32_t, uint32_t, uint32_t) {}
void EDITTOOL::OnKeyUp(uint32_t, uint32_t, uint32_t) {}
void EDITTOOL::NudgeSelection(int32_t, int32_t, uint32_t) {}
