// Stand-in: the erase tool.
#include "tools/erase_tool.h"

ERASETOOL::ERASETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  toolKind = tool_class::kErase;
}
ERASETOOL::~ERASETOOL() = default;
const ui::Cursor* ERASETOOL::LoadCursor() {
  return TOOL::LoadCursor();
}
void ERASETOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void ERASETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void ERASETOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void ERASETOOL::OnKeyDown(uint32_t, uint32_t, uint32_t) {}
void ERASETOOL::Draw(CANVAS*) {}
void ERASETOOL::OnSetCursor() {
  TOOL::OnSetCursor();
}
int32_t ERASETOOL::GetPromptId() {
  return kPrompt;
}
void ERASETOOL::EraseAt(CEditWnd*, int32_t, int32_t) {}
void ERASETOOL::EraseInRect(CEditWnd*, const SRECT&) {}
void ERASETOOL::SetRectangleMode(int32_t) {}
void ERASETOOL::DrawEraseRectangle(CANVAS*) {}
