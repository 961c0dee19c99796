// Stand-in bodies; the tool root is built in its own change.
#include "editors/tool.h"

#include "editors/edit_wnd.h"

METERRECORD::METERRECORD(SPOINT from, SPOINT to) {
  Set(from, to);
}
void METERRECORD::Set(SPOINT, SPOINT) {}

TOOL::TOOL(CEditWnd* v, TOOL* p) : view(v), previous(p) {}
TOOL::~TOOL() = default;
void TOOL::UpdatePrompt() {}
const ui::Cursor* TOOL::LoadCursor() {
  return cursor;
}
void TOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void TOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void TOOL::OnLButtonDblClk(uint32_t, int32_t, int32_t) {}
void TOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void TOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {}
void TOOL::OnRButtonUp(uint32_t, int32_t, int32_t) {}
void TOOL::OnRButtonDblClk(uint32_t, int32_t, int32_t) {}
void TOOL::OnKeyDown(uint32_t, uint32_t, uint32_t) {}
void TOOL::OnKeyUp(uint32_t, uint32_t, uint32_t) {}
int TOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 0;
}
void TOOL::BeforeGlyphReplace(int32_t) {}
void TOOL::AfterGlyphReplace() {}
int TOOL::OnMouseWheel(ui::WPARAM, uint32_t, int32_t, int32_t) {
  return busy;
}
void TOOL::OnMasterChanged() {}
void TOOL::OnBlendChanged() {}
void TOOL::OnGlyphChanged() {}
void TOOL::Nudge(int32_t, int32_t, uint32_t) {}
void TOOL::ShowContextMenuAtCursor() {}
void TOOL::Broadcast(int) {}
void TOOL::Draw(CANVAS*) {}
void TOOL::OnSetCursor() {}
void TOOL::RefreshCursor() {}
void TOOL::OnViewCommand(int32_t, const void*) {}
void TOOL::OnCommand(uint32_t, uint32_t) {}
void TOOL::Pop() {}
void TOOL::OnToolCommand(uint32_t, uint32_t) {}
void TOOL::Apply() {}
void TOOL::Cancel() {}
void TOOL::OnUpdatePopupCommand(uint32_t, int*, int*) {}
void TOOL::OnUpdateToolCommand(uint32_t, int*, int*) {}
int TOOL::OnFrameCommand(ui::WPARAM, uint32_t, ui::LPARAM) {
  return 0;
}
int TOOL::OnUpdateFrameCommand(uint32_t, int*, int*) {
  return 0;
}
void TOOL::ShowContextMenu(int32_t, int32_t) {}
void TOOL::OnExitMenuLoop() {}
int TOOL::ShowCoordinates(int32_t*, int32_t*, std::string*, std::string*) {
  return 0;
}
int32_t TOOL::GetPromptId() {
  return kDefaultPrompt;
}
void TOOL::ClampPoint(int32_t*, int32_t*) {}
int TOOL::AutoScroll(int32_t, int32_t, int, int) {
  return 0;
}
void TOOL::StartAutoScroll() {}
void TOOL::StopAutoScroll() {}
void TOOL::ConstrainAngle(SPOINT* result, SPOINT, SPOINT point, double) {
  *result = point;
}

ui::LRESULT SendToViewFrame(CEditWnd* view, uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::Window* frame = view != nullptr ? view->GetParent() : nullptr;
  return frame != nullptr ? frame->Send(message, wParam, lParam) : 0;
}

namespace {
TOOL_MAKER g_makers[tool_class::kCount] = {};
}  // namespace

TOOL_MAKER RegisterToolMaker(int toolClass, TOOL_MAKER maker) {
  if (toolClass <= 0 || toolClass >= tool_class::kCount) return nullptr;
  TOOL_MAKER before = g_makers[toolClass];
  g_makers[toolClass] = maker;
  return before;
}
TOOL_MAKER ToolMaker(int toolClass) {
  return toolClass > 0 && toolClass < tool_class::kCount ? g_makers[toolClass] : nullptr;
}
TOOL* CurrentToolOf(const CEditWnd* view) {
  return view != nullptr ? view->currentTool() : nullptr;
}
void FinishPush(CEditWnd* view, TOOL* made) {
  view->SetCurrentTool(made);
}
TOOL* PushTool(CEditWnd* view, int toolClass, const TOOL_ARGS& args) {
  TOOL_MAKER maker = ToolMaker(toolClass);
  if (maker == nullptr || view == nullptr) return nullptr;
  TOOL* made = maker(view, view->currentTool(), args);
  if (made != nullptr) FinishPush(view, made);
  return made;
}
