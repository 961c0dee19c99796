// Stand-in bodies; the navigation tools are built in their own change.
#include "tools/navigation_tools.h"

HANDTOOL::HANDTOOL(CEditWnd* v, TOOL* p, int) : TOOL(v, p) {}
const ui::Cursor* HANDTOOL::LoadCursor() {
  return cursor;
}
void HANDTOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void HANDTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void HANDTOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
int32_t HANDTOOL::GetPromptId() {
  return 0;
}

LINETOOL::LINETOOL(CEditWnd* v, TOOL* p, const ui::Cursor*, const SPOINT*, int) : TOOL(v, p) {}
void LINETOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void LINETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void LINETOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void LINETOOL::Draw(CANVAS*) {}
int LINETOOL::ShowCoordinates(int32_t*, int32_t*, std::string*, std::string*) {
  return 0;
}
void LINETOOL::DrawRubberBand(CANVAS*) {}
void LINETOOL::Finish() {}

HLINETOOL::HLINETOOL(CEditWnd* v, TOOL* p, int32_t, const gfx::Pen*, int32_t) : TOOL(v, p) {}
void HLINETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void HLINETOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void HLINETOOL::Draw(CANVAS*) {}
int HLINETOOL::ShowCoordinates(int32_t*, int32_t*, std::string*, std::string*) {
  return 0;
}
void HLINETOOL::DrawLine(CANVAS*) {}
void HLINETOOL::Finish() {}

BOXTOOL::BOXTOOL(CEditWnd* v, TOOL* p, const SPOINT*, int) : TOOL(v, p) {}
void BOXTOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void BOXTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void BOXTOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void BOXTOOL::Draw(CANVAS*) {}
int BOXTOOL::ShowCoordinates(int32_t*, int32_t*, std::string*, std::string*) {
  return 0;
}
void BOXTOOL::Finish() {}
void BOXTOOL::OnBoxChanged() {}
void BOXTOOL::DrawBox(CANVAS*) {}

ZOOMTOOL::ZOOMTOOL(CEditWnd* v, TOOL* p) : BOXTOOL(v, p, nullptr, 0) {}
const ui::Cursor* ZOOMTOOL::LoadCursor() {
  return cursor;
}
void ZOOMTOOL::OnKeyUp(uint32_t, uint32_t, uint32_t) {}
int32_t ZOOMTOOL::GetPromptId() {
  return kPrompt;
}
void ZOOMTOOL::Finish() {}

ERASERECTTOOL::ERASERECTTOOL(CEditWnd* v, TOOL* p, const SPOINT* c) : BOXTOOL(v, p, c, 1) {}
const ui::Cursor* ERASERECTTOOL::LoadCursor() {
  return cursor;
}
int32_t ERASERECTTOOL::GetPromptId() {
  return kPrompt;
}
void ERASERECTTOOL::Finish() {}

SELECTTOOL::SELECTTOOL(CEditWnd* v, TOOL* p, const SPOINT* c, int pressed)
    : BOXTOOL(v, p, c, pressed) {}
const ui::Cursor* SELECTTOOL::LoadCursor() {
  return cursor;
}
int32_t SELECTTOOL::GetPromptId() {
  return kPrompt;
}
void SELECTTOOL::Finish() {}

void RegisterNavigationTools() {}
