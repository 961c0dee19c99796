// Stand-in: the press dispatch.
#include "tools/edit_tool.h"

namespace edit_tool_press_detail {
int AskNothing(CEditWnd*, FA_BASE*, GLYPH*, const GEOMCONTEXT&) {
  return 2;
}
EDIT_AUDIT_ASK g_Ask = AskNothing;
}  // namespace edit_tool_press_detail

EDIT_AUDIT_ASK SetEditAuditAsk(EDIT_AUDIT_ASK ask) {
  EDIT_AUDIT_ASK before = edit_tool_press_detail::g_Ask;
  edit_tool_press_detail::g_Ask = ask;
  return before;
}

void EDITTOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void EDITTOOL::PressOtherElements(uint32_t, int32_t, int32_t, int32_t) {}
void EDITTOOL::SelectContourOfNode(uint32_t, int32_t) {}
bool EDITTOOL::PressAuditMark(int32_t, int32_t) {
  return false;
}
