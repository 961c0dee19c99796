#include "tools/navigation_tools.h"

#include <algorithm>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/points.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

// What each tool answers, besides the TOOL defaults:
//
//   HANDTOOL    press / move / release: pan the view in steps of 2 pixels
//   LINETOOL    press / move / release: rubber-band line, view command 201
//   HLINETOOL   move / release: a height that snaps to a node's, command 203
//   BOXTOOL     press / move / release: marquee; SELECTTOOL sends command 1,
//               ERASERECTTOOL 202, ZOOMTOOL 100 (and a temporary ZOOMTOOL
//               ends on the release of Space)
//
// Feedback is XOR drawn straight on the view while the mouse moves and again
// from Draw when the view repaints in the middle of a drag: the repaint puts
// back exactly what the window showed, so the next XOR drawing (the erase)
// still finds its own pixels, and the release leaves the view as it was.

namespace navigation_tools_detail {

// Grey behind the digits of the horizontal line's label.
constexpr gfx::Color kLabelBackground = gfx::Rgb(128, 128, 128);
constexpr gfx::Color kLabelText = gfx::Rgb(255, 255, 255);
// The label's place: one pixel right of the client area's left edge, its
// five-pixel digits ending two rows above the line.
constexpr int32_t kLabelDx = 1;
constexpr int32_t kLabelDy = -7;

// The font point of a client point in the view's mapping, held to 16 bits.
SPOINT FontPointOf(const CEditWnd* view, int32_t x, int32_t y) {
  const VIEWTRANSFORM& m = *view->mapping();
  return SPOINT::Clamped(m.ToFontX(x), m.ToFontY(y));
}

bool InClientArea(const CEditWnd* view, int32_t x, int32_t y) {
  return view != nullptr && view->GetClientRect().Contains(ui::Point{x, y});
}

// A press on an idle tool: true when it lands in the view and the tool's
// drag may start. A press outside the view pops the tool (false; the tool
// is gone), and a busy tool ignores presses (false).
bool PressStartsDrag(TOOL* tool, int32_t x, int32_t y) {
  if (tool->busy) return false;
  if (!InClientArea(tool->view, x, y)) {
    tool->Pop();
    return false;
  }
  return true;
}

// The drag holds the mouse and scrolls the view when it leaves it, until
// EndDrag.
void StartDrag(TOOL* tool) {
  tool->busy = 1;
  if (tool->view == nullptr) return;
  tool->view->SetCapture();
  tool->StartAutoScroll();
}

void EndDrag(TOOL* tool) {
  tool->busy = 0;
  ui::Window::ReleaseCapture();
  tool->StopAutoScroll();
}

// The meter during a drag from start to end: the moving end, its offset
// from the start, the distance and the angle.
int ShowDragMeter(CEditWnd* view, SPOINT start, SPOINT end, int32_t* x, int32_t* y) {
  if (x != nullptr) *x = end.x;
  if (y != nullptr) *y = end.y;
  METERRECORD meter(start, end);
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 3;
}

// The kind of the tool below a marquee that works for it (0 without one).
int32_t KindBelow(const TOOL* previous) {
  return previous != nullptr ? previous->toolKind : 0;
}

// The normalised font rectangle of two corners.
SRECT FontBoxOf(SPOINT a, SPOINT b) {
  return SRECT().SetFromPoints(a, b);
}

}  // namespace navigation_tools_detail

namespace nav_detail = navigation_tools_detail;

// ---------------------------------------------------------------------------
// HANDTOOL

HANDTOOL::HANDTOOL(CEditWnd* v, TOOL* p, int pressed) : TOOL(v, p) {
  busy = pressed ? 1 : 0;
  if (view != nullptr) {
    const ui::Point at = view->ScreenToClient(ui::GetCursorPos());
    lastX = at.x;
    lastY = at.y;
  }
  LoadCursor();
  RefreshCursor();
  if (busy && view != nullptr) view->SetCapture();
}

const ui::Cursor* HANDTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kCursor);
  return cursor;
}

int32_t HANDTOOL::GetPromptId() {
  return 0;
}

void HANDTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (!nav_detail::PressStartsDrag(this, x, y)) return;
  busy = 1;
  // The pan follows the mouse from where the button went down, not from
  // where the cursor was when the tool was made.
  lastX = x;
  lastY = y;
  view->SetCapture();
}

void HANDTOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  ClampPoint(&x, &y);
  if (x == lastX && y == lastY) return;
  // Whole steps of 2 pixels: an odd remainder waits for the next move.
  const int32_t dx = int32_t((int64_t(x) - lastX) / 2 * 2);
  const int32_t dy = int32_t((int64_t(y) - lastY) / 2 * 2);
  if (dx == 0 && dy == 0) return;
  lastX += dx;
  lastY += dy;
  view->ScrollContent(dx, dy);
  view->Update();
  SendToViewFrame(view, WMX_RULERUPDATE, RulerUpdateCode(dx, dy), 0);
}

void HANDTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  busy = 0;
  ui::Window::ReleaseCapture();
  Pop();
}

// ---------------------------------------------------------------------------
// LINETOOL

LINETOOL::LINETOOL(CEditWnd* v, TOOL* p, const ui::Cursor* c, const SPOINT* s, int pressed)
    : TOOL(v, p) {
  if (s != nullptr) start = *s;
  end = start;
  cursor = c;
  if (pressed) nav_detail::StartDrag(this);
}

void LINETOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (!nav_detail::PressStartsDrag(this, x, y)) return;
  ClampPoint(&x, &y);
  start = end = nav_detail::FontPointOf(view, x, y);
  DrawRubberBand(nullptr);
  nav_detail::StartDrag(this);
}

void LINETOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  ClampPoint(&x, &y);
  SPOINT p = nav_detail::FontPointOf(view, x, y);
  if (flags & ui::mk::kShift) {
    const double step = (flags & ui::mk::kControl) ? kStep90Degrees : kStep15Degrees;
    ConstrainAngle(&p, start, p, step);
  }
  if (p == end) return;
  DrawRubberBand(nullptr);
  end = p;
  DrawRubberBand(nullptr);
  if (autoScrollEnabled && AutoScroll(x, y, 0, 1)) view->Update();
}

void LINETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  DrawRubberBand(nullptr);
  nav_detail::EndDrag(this);
  Finish();
  Pop();
}

void LINETOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawRubberBand(canvas);
}

void LINETOOL::DrawRubberBand(CANVAS* canvas) {
  if (view == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  IPOINT a, b;
  view->context.ToScreen(&a, start.x, start.y);
  view->context.ToScreen(&b, end.x, end.y);
  c->SaveDC();
  if (g_DrawResources != nullptr) c->SelectPen(g_DrawResources->Pen(0));
  c->SetROP2(gfx::Mix::kNotXor);
  c->MoveTo(a.x, a.y);
  c->LineTo(b.x, b.y);
  c->RestoreDC();
}

void LINETOOL::Finish() {
  if (previous == nullptr) return;
  const int32_t line[4] = {start.x, start.y, end.x, end.y};
  previous->OnViewCommand(view_command::kLine, line);
}

int LINETOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  return nav_detail::ShowDragMeter(view, start, end, x, y);
}

// ---------------------------------------------------------------------------
// HLINETOOL

HLINETOOL::HLINETOOL(CEditWnd* v, TOOL* p, int32_t startValue, const gfx::Pen* linePen, int32_t id)
    : TOOL(v, p), value(startValue), pen(linePen), lineId(id) {
  cursor = ui::LoadCursor(kCursor);
  DrawLine(nullptr);
  nav_detail::StartDrag(this);
}

void HLINETOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  ClampPoint(&x, &y);
  const int32_t v = view->mapping()->ToFontY(y);
  if (v == value) return;
  DrawLine(nullptr);
  value = v;
  DrawLine(nullptr);
  if (autoScrollEnabled && AutoScroll(x, y, 0, 1)) view->Update();
}

void HLINETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  DrawLine(nullptr);
  nav_detail::EndDrag(this);
  SnapToNode();
  Finish();
  Pop();
}

// A height dropped on the pixel row of a node takes the node's exact y, so
// that a zone edge or a font line can be set to an outline's height without
// zooming in until one unit is one pixel.
void HLINETOOL::SnapToNode() {
  if (view == nullptr || view->glyph == nullptr) return;
  const GLYPH& g = *view->glyph;
  const int masters = int(g.Masters());
  if (masters <= 0) return;
  // The blend (-1) has no stored point of its own; its first master stands
  // in for it.
  const int master = std::clamp(int(view->context.master), 0, masters - 1);
  const int32_t row = view->context.ToScreenY(value);
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const NODE* node = g.GetNode(i);
    if (node == nullptr) break;
    if (node->Kind() == nOFF || node->PointCount() == 0) continue;
    const int32_t y = node->Point(0, master, masters).y;
    if (view->context.ToScreenY(y) == row) {
      value = y;
      return;
    }
  }
}

void HLINETOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawLine(canvas);
}

void HLINETOOL::DrawLine(CANVAS* canvas) {
  if (view == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  const int32_t y = view->context.ToScreenY(value);
  c->SaveDC();
  const gfx::Pen* linePen = pen;
  if (linePen == nullptr && g_DrawResources != nullptr) linePen = g_DrawResources->Pen(0);
  if (linePen != nullptr) c->SelectPen(linePen);
  c->SetROP2(gfx::Mix::kNotXor);
  c->MoveTo(client.left, y);
  c->LineTo(client.right, y);
  // The label goes through the same kind of raster operation, so that the
  // second drawing takes it away with the line.
  c->SetTextColor(nav_detail::kLabelText);
  c->SetBkColor(nav_detail::kLabelBackground);
  c->DrawSmallNumber(client.left + nav_detail::kLabelDx, y + nav_detail::kLabelDy, value, 0,
                     gfx::rop::kDSxn);
  c->RestoreDC();
}

void HLINETOOL::Finish() {
  if (previous == nullptr) return;
  const int32_t record[2] = {lineId, value};
  previous->OnViewCommand(view_command::kHLine, record);
}

int HLINETOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = value;
  METERRECORD meter;
  meter.y = value;
  meter.shown = METERRECORD::kShowY;
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 2;
}

// ---------------------------------------------------------------------------
// BOXTOOL

BOXTOOL::BOXTOOL(CEditWnd* v, TOOL* p, const SPOINT* corners, int pressed)
    : TOOL(v, p), box(SRECT().MakeEmpty()) {
  if (corners != nullptr && view != nullptr) {
    view->mapping()->ToFontPacked(&start, corners[0]);
    view->mapping()->ToFontPacked(&end, corners[1]);
  }
  if (pressed) nav_detail::StartDrag(this);
}

void BOXTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (!nav_detail::PressStartsDrag(this, x, y)) return;
  ClampPoint(&x, &y);
  const SPOINT f = nav_detail::FontPointOf(view, x, y);
  start = end = f;
  box = nav_detail::FontBoxOf(f, f);
  DrawBox(nullptr);
  nav_detail::StartDrag(this);
}

void BOXTOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  ClampPoint(&x, &y);
  const SPOINT f = nav_detail::FontPointOf(view, x, y);
  if (f == end) return;
  DrawBox(nullptr);
  end = f;
  box = nav_detail::FontBoxOf(start, end);
  DrawBox(nullptr);
  if (autoScrollEnabled && AutoScroll(x, y, 0, 1)) view->Update();
  OnBoxChanged();
}

void BOXTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  DrawBox(nullptr);
  nav_detail::EndDrag(this);
  // A tool made pressed that never moved still holds the empty box; the
  // rectangle of its corners is the one-point box the tool below expects.
  const SRECT font = nav_detail::FontBoxOf(start, end);
  // The window's y axis points down while the font's points up.
  const VIEWTRANSFORM& m = *view->mapping();
  box.xMin = ClampToInt16(m.ToScreenX(font.xMin));
  box.yMin = ClampToInt16(m.ToScreenY(font.yMax));
  box.xMax = ClampToInt16(m.ToScreenX(font.xMax));
  box.yMax = ClampToInt16(m.ToScreenY(font.yMin));
  Finish();
  Pop();
}

void BOXTOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawBox(canvas);
}

void BOXTOOL::DrawBox(CANVAS* canvas) {
  if (view == nullptr || box.IsEmpty()) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const GEOMCONTEXT& g = view->context;
  IRECT r;
  r.Set(g.ToScreenX(box.xMin), g.ToScreenY(box.yMin), g.ToScreenX(box.xMax), g.ToScreenY(box.yMax));
  c->DrawFocusRect(r, true);
}

void BOXTOOL::Finish() {
  if (previous != nullptr) previous->OnViewCommand(view_command::kSelectRect, &box);
}

void BOXTOOL::OnBoxChanged() {}

int BOXTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!busy) return TOOL::ShowCoordinates(x, y, xText, yText);
  return nav_detail::ShowDragMeter(view, start, end, x, y);
}

// ---------------------------------------------------------------------------
// ZOOMTOOL, ERASERECTTOOL, SELECTTOOL

// The zoom tool has a kind of its own (its button shows it ticked); the
// other two work for the tool below and keep its kind.
ZOOMTOOL::ZOOMTOOL(CEditWnd* v, TOOL* p) : MARQUEETOOL(v, p, nullptr, 0, 1) {
  autoScrollEnabled = 0;
  // Made while Ctrl+Space is held, the tool lasts as long as Space does.
  temporary = ui::GetKeyState(ui::vk::kSpace) < 0 && ui::GetKeyState(ui::vk::kControl) < 0 ? 1 : 0;
}

void ZOOMTOOL::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
  if (!temporary || key != ui::vk::kSpace) return;
  if (busy) {
    DrawBox(nullptr);
    nav_detail::EndDrag(this);
  }
  Pop();
}

ERASERECTTOOL::ERASERECTTOOL(CEditWnd* v, TOOL* p, const SPOINT* corners)
    : MARQUEETOOL(v, p, corners, 1, nav_detail::KindBelow(p)) {}

SELECTTOOL::SELECTTOOL(CEditWnd* v, TOOL* p, const SPOINT* corners, int pressed)
    : MARQUEETOOL(v, p, corners, pressed, nav_detail::KindBelow(p)) {}

// ---------------------------------------------------------------------------
// The makers

namespace navigation_tools_detail {

TOOL* MakeHand(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  return new HANDTOOL(view, previous, args.pressed);
}
TOOL* MakeLine(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  return new LINETOOL(view, previous, args.cursor, args.start, args.pressed);
}
TOOL* MakeHLine(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  return new HLINETOOL(view, previous, args.value, args.pen, args.lineId);
}
TOOL* MakeZoom(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new ZOOMTOOL(view, previous);
}
TOOL* MakeEraseRect(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  return new ERASERECTTOOL(view, previous, args.corners);
}
TOOL* MakeSelect(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  return new SELECTTOOL(view, previous, args.corners, args.pressed);
}

}  // namespace navigation_tools_detail

void PushPressedMarquee(TOOL* tool, int toolClass, int32_t x, int32_t y) {
  tool->ClampPoint(&x, &y);
  const SPOINT corners[2] = {SPOINT::Clamped(x, y), SPOINT::Clamped(x, y)};
  TOOL_ARGS args;
  args.corners = corners;
  args.pressed = 1;
  PushTool(tool->view, toolClass, args);
}

void RegisterNavigationTools() {
  RegisterToolMaker(tool_class::kHand, nav_detail::MakeHand);
  RegisterToolMaker(tool_class::kLine, nav_detail::MakeLine);
  RegisterToolMaker(tool_class::kHLine, nav_detail::MakeHLine);
  RegisterToolMaker(tool_class::kZoom, nav_detail::MakeZoom);
  RegisterToolMaker(tool_class::kEraseRect, nav_detail::MakeEraseRect);
  RegisterToolMaker(tool_class::kSelect, nav_detail::MakeSelect);
}
