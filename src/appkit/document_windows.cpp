/*
 * Keeps the main frame and font indexes in step as document windows open, switch and close, and
 * draws the edges of a maximized window. In WMX_CHILDACTIVATED, a first parameter of 0 comes with
 * the active window, and 1 means that no document is active.
 */
#include "appkit/document_windows.h"

#include "appkit/wmx_messages.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/mdi.h"
#include "views/draw_resources.h"

bool FollowClosedFont(int32_t closed, int32_t* index) {
  if (closed == *index || closed == -1) {
    *index = -1;
    return true;
  }
  // Fonts after the closed one move down a place: with font 1 closed, index 3 becomes 2.
  if (closed >= 0 && closed < *index) --*index;
  return false;
}

void TellFrameIfLastDocument(ui::MDIChildWindow* window) {
  ui::MDIFrameWindow* frame = window->GetMDIFrame();
  if (!frame || !ui::IsWindow(frame) || !ui::IsWindow(frame->client())) return;
  // The closing window may still be among the children, so it does not count as another document.
  for (ui::MDIChildWindow* child : frame->client()->MDIChildren())
    if (child != window) return;
  ui::SendMessage(frame, WMX_CHILDACTIVATED, 1, 0);
}

void TellFrameOfActivation(ui::MDIChildWindow* window, bool active, ui::MDIChildWindow* activated) {
  if (active)
    ui::SendToMainWindow(WMX_CHILDACTIVATED, 0, reinterpret_cast<ui::LPARAM>(window));
  else if (activated == nullptr)
    ui::SendToMainWindow(WMX_CHILDACTIVATED, 1, 0);
}

void PaintMaximizedEdges(gfx::DrawContext* dc, const gfx::Rect& r) {
  constexpr int kHighlightPen = 25;
  constexpr int kShadowPen = 24;
  if (dc == nullptr || g_DrawResources == nullptr) return;
  const gfx::Pen* highlight = g_DrawResources->Pen(kHighlightPen);
  const gfx::Pen* shadow = g_DrawResources->Pen(kShadowPen);
  if (highlight == nullptr || shadow == nullptr) return;
  const gfx::Pen* before = dc->SelectPen(highlight);
  dc->MoveTo(r.left, r.bottom - 1);
  dc->LineTo(r.right - 1, r.bottom - 1);
  dc->LineTo(r.right - 1, r.top - 1);
  dc->SelectPen(shadow);
  dc->MoveTo(r.left, r.bottom - 2);
  dc->LineTo(r.right - 2, r.bottom - 2);
  dc->LineTo(r.right - 2, r.top - 2);
  // The earlier pen goes back so that the context does not keep a shared one selected.
  dc->SelectPen(before);
}
