// Stand-in: the right button, the double click, the menus and the cursor.
#include "tools/edit_tool.h"

int EDITTOOL::WantsRightButton(uint32_t flags, int32_t x, int32_t y) {
  return TOOL::WantsRightButton(flags, x, y);
}
void EDITTOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {}
void EDITTOOL::OnLButtonDblClk(uint32_t, int32_t, int32_t) {}
void EDITTOOL::OnSetCursor() {
  TOOL::OnSetCursor();
}
void EDITTOOL::OnExitMenuLoop() {}
void EDITTOOL::ShowContextMenuAtCursor() {
  TOOL::ShowContextMenuAtCursor();
}
void EDITTOOL::OpenElementMenu() {}
