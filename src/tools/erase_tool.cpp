#include "tools/erase_tool.h"

#include <algorithm>
#include <cstdint>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"

// What the tool answers, besides the TOOL defaults:
//
//   press      the undo point (kind 9) for the whole drag; the brush erases
//              at once, or with Ctrl a rubber band starts
//   move       idle: Ctrl arms the rectangle cursor; busy: the brush erases,
//              or with Ctrl the band follows (Ctrl pressed or released in
//              the middle of a drag switches between the two)
//   release    a band still shown is erased; WMX_GLYPHCHANGED
//
// The auto-scroll timer runs for the tool's whole life: its ticks come back
// as mouse moves where the pointer rests, so the brush keeps erasing and the
// cursor follows Ctrl without the mouse moving.

namespace erase_tool_detail {

// The undo point's change kind.
constexpr int16_t kEraseChange = 9;
// The default brush size in pixels, without preferences.
constexpr int32_t kDefaultEraseSize = 5;

int32_t EraseSize() {
  return g_Options != nullptr ? g_Options->EraseSize : kDefaultEraseSize;
}

// The font point of a client point, kept within the tools' +-10000 units.
IPOINT FontPointOf(const CEditWnd* view, int32_t x, int32_t y) {
  const VIEWTRANSFORM& m = *view->mapping();
  return IPOINT{std::clamp(m.ToFontX(x), -TOOL::kClampLimit, TOOL::kClampLimit),
                std::clamp(m.ToFontY(y), -TOOL::kClampLimit, TOOL::kClampLimit)};
}

// The step of the brush and of the rectangle after their rectangle is known
// (the view has a glyph): the nodes in the screen rectangle go, the stale
// findings and the current node with them, and the changed box is redrawn.
void EraseScreenRect(CEditWnd* view, const SRECT& screen) {
  GLYPH* glyph = view->glyph;
  GEOMCONTEXT& context = view->context;
  const ui::Rect client = view->GetClientRect();
  context.window.Set(client.left, client.top, client.right, client.bottom);
  glyph->DeleteNodesInRect(&context, screen);
  if (glyph->auditFindings) glyph->auditFindings->DeleteAll();
  glyph->SetCurrentNode(context, -1, 0, 0);
  view->InvalidateTrackedBox();
}

}  // namespace erase_tool_detail

ERASETOOL::ERASETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  // A main tool, as the edit tool: the frame's outline commands stay on
  // under it and an operation tool is pushed over it, not in its place.
  toolKind = 0;
  eraseRect.SetEmpty();
  LoadCursor();
  RefreshCursor();
  rectangleMode = kRectangleOff;
  StartAutoScroll();
}

// The TOOL destructor stops the auto-scroll timer.
ERASETOOL::~ERASETOOL() = default;

const ui::Cursor* ERASETOOL::LoadCursor() {
  cursor = ui::LoadCursor(kBrushCursor);
  rectangleCursor = ui::LoadCursor(kRectangleCursor);
  return cursor;
}

void ERASETOOL::OnSetCursor() {
  ui::SetCursor(rectangleMode != kRectangleOff ? rectangleCursor : cursor);
}

int32_t ERASETOOL::GetPromptId() {
  return kPrompt;
}

void ERASETOOL::OnKeyDown(uint32_t, uint32_t, uint32_t) {}

// ---------------------------------------------------------------------------
// The drag

void ERASETOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->glyphIndex < 0) return;
  busy = 1;
  view->SetCapture();
  // One undo point for everything the drag erases.
  view->BeforeGlyphChange(view->glyphIndex, erase_tool_detail::kEraseChange);
  if ((flags & ui::mk::kControl) == 0) {
    EraseAt(view, x, y);
    OnSetCursor();
    return;
  }
  ClampPoint(&x, &y);
  const IPOINT p = erase_tool_detail::FontPointOf(view, x, y);
  anchorX = currentX = p.x;
  anchorY = currentY = p.y;
  eraseRect.Set(p.x, p.y, p.x, p.y);
  SetRectangleMode(kRectangleShown);
  OnSetCursor();
}

void ERASETOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  if (!busy) {
    SetRectangleMode(ctrl ? kRectangleArmed : kRectangleOff);
    OnSetCursor();
    return;
  }
  if (view == nullptr || !view->HasGlyph()) return;
  ClampPoint(&x, &y);
  const IPOINT p = erase_tool_detail::FontPointOf(view, x, y);
  if (!ctrl) {
    // Ctrl let go: the rectangle is abandoned, not erased, and the brush
    // goes on.
    if (rectangleMode != kRectangleOff) SetRectangleMode(kRectangleOff);
    EraseAt(view, x, y);
  } else if (rectangleMode == kRectangleShown) {
    if (p.x != currentX || p.y != currentY) {
      DrawEraseRectangle(nullptr);
      currentX = p.x;
      currentY = p.y;
      eraseRect.Set(anchorX, anchorY, currentX, currentY);
      DrawEraseRectangle(nullptr);
    }
  } else {
    // Ctrl pressed in the middle of a brush drag: a rectangle starts here.
    anchorX = currentX = p.x;
    anchorY = currentY = p.y;
    eraseRect.Set(p.x, p.y, p.x, p.y);
    SetRectangleMode(kRectangleShown);
  }
  AutoScroll(x, y, 0, 1);
}

void ERASETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  ui::Window::ReleaseCapture();
  busy = 0;
  if (view == nullptr) return;
  if (rectangleMode == kRectangleShown && view->HasGlyph()) {
    DrawEraseRectangle(nullptr);
    // Zoomed in and scrolled, a corner may lie beyond the 16-bit range of
    // the screen rectangle: it is held at the edge, since a wrapped corner
    // would turn the band into the region beside it.
    IPOINT a, b;
    const VIEWTRANSFORM& m = *view->mapping();
    m.ToScreen(&a, eraseRect.xmin, eraseRect.ymin);
    m.ToScreen(&b, eraseRect.xmax, eraseRect.ymax);
    SRECT screen;
    screen.SetFromPoints(SPOINT::Clamped(a.x, a.y), SPOINT::Clamped(b.x, b.y));
    EraseInRect(view, screen);
  }
  rectangleMode = kRectangleOff;
  OnSetCursor();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void ERASETOOL::Draw(CANVAS* canvas) {
  if (busy && rectangleMode == kRectangleShown && canvas != nullptr) DrawEraseRectangle(canvas);
}

// ---------------------------------------------------------------------------
// The erase steps

void ERASETOOL::EraseAt(CEditWnd* view, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  const int32_t r = erase_tool_detail::EraseSize();
  // The square is made in 16 bits: a size that wraps turns it inside out,
  // and then it is empty and erases nothing.
  SRECT square;
  square.xMin = int16_t(WrapSub(x, r));
  square.yMin = int16_t(WrapSub(y, r));
  square.xMax = int16_t(WrapAdd(x, r));
  square.yMax = int16_t(WrapAdd(y, r));
  if (square.xMin > square.xMax || square.yMin > square.yMax) square.MakeEmpty();
  erase_tool_detail::EraseScreenRect(view, square);
  // Every step is told, whether or not it erased anything.
  ui::SendToMainWindow(WMX_GLYPHEDITED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void ERASETOOL::EraseInRect(CEditWnd* view, const SRECT& screen) {
  if (view == nullptr || !view->HasGlyph()) return;
  erase_tool_detail::EraseScreenRect(view, screen);
}

// ---------------------------------------------------------------------------
// The rubber band

void ERASETOOL::SetRectangleMode(int32_t mode) {
  if (mode == rectangleMode) return;
  const bool wasShown = rectangleMode == kRectangleShown;
  rectangleMode = mode;
  // The band is drawn by XOR: one drawing shows it, the next removes it.
  if (wasShown || mode == kRectangleShown) DrawEraseRectangle(nullptr);
  OnSetCursor();
}

void ERASETOOL::DrawEraseRectangle(CANVAS* canvas) {
  if (view == nullptr || eraseRect.IsEmpty()) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  IPOINT a, b;
  const VIEWTRANSFORM& m = *view->mapping();
  m.ToScreen(&a, eraseRect.xmin, eraseRect.ymin);
  m.ToScreen(&b, eraseRect.xmax, eraseRect.ymax);
  IRECT r;
  r.Set(a.x, a.y, b.x, b.y);
  c->DrawFocusRect(r, true);
}
