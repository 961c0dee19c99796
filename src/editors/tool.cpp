#include "editors/tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"

namespace tool_detail {

constexpr double kDegreesPerRadian = 57.29577951308232;
// The auto-scroll's smallest step: a cursor just past the edge still moves
// the view at a useful pace.
constexpr int64_t kMinScrollStep = 8;
// The view commands the base answers.
constexpr int32_t kSelectInRect = 1;
constexpr int32_t kZoomToRect = 100;
constexpr int32_t kFirstRulerRepaint = 101;
constexpr int32_t kLastRulerRepaint = 103;
// WMX_CONTEXTMENU kind of the tools' menus.
constexpr ui::WPARAM kToolMenuKind = 2;
// The tool panel's buttons.
constexpr uint32_t kOkCommand = 40001;
constexpr uint32_t kCancelCommand = 40002;

// The auto-scroll step of one axis: half the distance past the edge, at
// least the smallest step, made even towards 0; 0 between the edges.
// Computed wide so that no position from outside overflows.
int32_t ScrollStep(int32_t v, int32_t low, int32_t high) {
  int64_t step = 0;
  if (v > high)
    step = std::min<int64_t>((int64_t(high) - v) / 2, -kMinScrollStep);
  else if (v < low)
    step = std::max<int64_t>((int64_t(low) - v) / 2, kMinScrollStep);
  return int32_t(step / 2 * 2);
}

// The cursor in the view's client coordinates.
ui::Point CursorInView(const CEditWnd* view) {
  return view->ScreenToClient(ui::GetCursorPos());
}

bool MouseIsOverView(const CEditWnd* view) {
  return view != nullptr && ui::Window::FromPoint(ui::GetCursorPos()) == view;
}

}  // namespace tool_detail

// ---------------------------------------------------------------------------
// METERRECORD

METERRECORD::METERRECORD(SPOINT from, SPOINT to) {
  Set(from, to);
}

void METERRECORD::Set(SPOINT from, SPOINT to) {
  x = to.x;
  y = to.y;
  // The offset is a 16-bit difference, as the packed points it comes from.
  dx = int16_t(to.x - from.x);
  dy = int16_t(to.y - from.y);
  if (dx != 0)
    angle = std::atan2(double(dy), double(dx)) * tool_detail::kDegreesPerRadian;
  else
    angle = dy > 0 ? 90.0 : dy < 0 ? -90.0 : 0.0;
  shown = 255;
  distance = std::sqrt(double(dx) * dx + double(dy) * dy);
}

// ---------------------------------------------------------------------------
// Construction and the stack

TOOL::TOOL(CEditWnd* v, TOOL* p) : view(v), previous(p) {
  // A subclass that has its own cursor sets it in its constructor; until
  // then the tool shows the arrow rather than no cursor at all.
  TOOL::LoadCursor();
  if (view == nullptr) return;
  SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
  view->SetFocus();
}

TOOL::~TOOL() {
  TOOL::StopAutoScroll();
  // A tool deleted in the middle of a drag (another main tool chosen, the
  // window closing) must not leave the view holding the mouse.
  if (busy && view != nullptr && ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
}

// Reads everything it needs before the delete: the tool is gone on return.
void TOOL::Pop() {
  TOOL* below = previous;
  CEditWnd* v = view;
  if (v != nullptr && v->currentTool() == this) {
    if (below != nullptr) {
      cursor = below->cursor;
      RefreshCursor();
    }
    v->SetCurrentTool(below);
    if (below != nullptr) ui::SendToMainWindow(WMX_SETPROMPT, ui::WPARAM(below->GetPromptId()), 0);
  } else if (v != nullptr) {
    // Not the top (a tool below that ends while another is pushed on it):
    // unlink it so that the tool above never points at a deleted tool. The
    // current tool, its cursor and its prompt stay.
    for (TOOL* t = v->currentTool(); t != nullptr; t = t->previous) {
      if (t->previous == this) {
        t->previous = below;
        break;
      }
    }
  }
  delete this;
}

// ---------------------------------------------------------------------------
// The slots' base behaviour

void TOOL::UpdatePrompt() {
  ui::SendToMainWindow(WMX_SETPROMPT, ui::WPARAM(GetPromptId()), 0);
}

const ui::Cursor* TOOL::LoadCursor() {
  cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  return cursor;
}

void TOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void TOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void TOOL::OnLButtonDblClk(uint32_t, int32_t, int32_t) {}
void TOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void TOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {}
void TOOL::OnRButtonUp(uint32_t, int32_t, int32_t) {}

void TOOL::OnRButtonDblClk(uint32_t, int32_t, int32_t) {
  Apply();
}

void TOOL::OnKeyDown(uint32_t, uint32_t, uint32_t) {}
void TOOL::OnKeyUp(uint32_t, uint32_t, uint32_t) {}

int TOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 0;
}

// Pending work is committed so that nothing keeps references into the glyph
// being replaced. Apply may pop (delete) the tool: nothing follows it.
void TOOL::BeforeGlyphReplace(int32_t) {
  Apply();
}

void TOOL::AfterGlyphReplace() {}

int TOOL::OnMouseWheel(ui::WPARAM, uint32_t, int32_t, int32_t) {
  return busy;
}

void TOOL::OnMasterChanged() {}
void TOOL::OnBlendChanged() {}
void TOOL::OnGlyphChanged() {}
void TOOL::Nudge(int32_t, int32_t, uint32_t) {}

void TOOL::ShowContextMenuAtCursor() {
  if (view == nullptr) return;
  const ui::Point p = tool_detail::CursorInView(view);
  ShowContextMenu(p.x, p.y);
}

// Each tool tells the frame in turn, then hands on down: every tool on the
// stack is reached, however many there are.
void TOOL::Broadcast(int code) {
  SendToViewFrame(view, WMX_SETTOOLPANELVISIBLE, ui::WPARAM(code), 0);
  if (previous != nullptr) previous->Broadcast(code);
}

void TOOL::Draw(CANVAS*) {}

void TOOL::OnSetCursor() {
  ui::SetCursor(cursor);
}

void TOOL::RefreshCursor() {
  if (tool_detail::MouseIsOverView(view)) ui::SetCursor(cursor);
  UpdatePrompt();
}

void TOOL::OnViewCommand(int32_t code, const void* data) {
  if (view == nullptr) return;
  if (code == tool_detail::kSelectInRect) {
    if (data == nullptr || view->glyph == nullptr) return;
    const SRECT& rect = *static_cast<const SRECT*>(data);
    view->context.box.MakeEmpty();
    const int toggle = ui::GetKeyState(ui::vk::kShift) < 0 ? 1 : 0;
    view->glyph->SelectNodesInRect(view->context, rect, toggle);
    view->glyph->ResetSelection();
    view->Invalidate(nullptr, true);
    return;
  }
  if (code == tool_detail::kZoomToRect) {
    if (data == nullptr) return;
    const SRECT& rect = *static_cast<const SRECT*>(data);
    const ui::Rect client = view->GetClientRect();
    const int64_t w = int64_t(rect.xMax) - rect.xMin;
    const int64_t h = int64_t(rect.yMax) - rect.yMin;
    if (w * w + h * h < 4) {
      // A click rather than a marquee: zoom in about the middle.
      const ui::Point centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
      view->ZoomInAt(ui::PointToLParam(centre));
      return;
    }
    const VIEWTRANSFORM& m = *view->mapping();
    IRECT font;
    font.Set(m.ToFontX(rect.xMin), m.ToFontY(rect.yMin), m.ToFontX(rect.xMax),
             m.ToFontY(rect.yMax));
    IRECT screen;
    screen.Set(client.left, client.top, client.right, client.bottom);
    constexpr uint32_t kCentred = 0x22;
    view->mapping()->Fit(screen, font, 1, kCentred, 1, 0, 1.0);
    view->Invalidate(nullptr, true);
    SendToViewFrame(view, WMX_VIEWCHANGED, 0, 0);
    if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
    return;
  }
  if (code >= tool_detail::kFirstRulerRepaint && code <= tool_detail::kLastRulerRepaint)
    SendToViewFrame(view, WMX_RULERUPDATE, ui::WPARAM(code - tool_detail::kFirstRulerRepaint + 1),
                    0);
}

// Apply and Cancel may pop the tool: nothing follows them.
void TOOL::OnCommand(uint32_t id, uint32_t argument) {
  if (id == tool_detail::kOkCommand)
    Apply();
  else if (id == tool_detail::kCancelCommand)
    Cancel();
  else
    OnToolCommand(id, argument);
}

void TOOL::OnToolCommand(uint32_t, uint32_t) {}
void TOOL::Apply() {}
void TOOL::Cancel() {}

void TOOL::OnUpdatePopupCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 0;
  if (check != nullptr) *check = 0;
}

void TOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 0;
  if (check != nullptr) *check = 0;
}

int TOOL::OnFrameCommand(ui::WPARAM, uint32_t, ui::LPARAM) {
  return 0;
}

int TOOL::OnUpdateFrameCommand(uint32_t, int*, int*) {
  return 0;
}

void TOOL::ShowContextMenu(int32_t x, int32_t y) {
  // x, y and then -1, -1, 0: the view's ordinary menu at that point.
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  SendToViewFrame(view, WMX_CONTEXTMENU, tool_detail::kToolMenuKind,
                  reinterpret_cast<ui::LPARAM>(&record));
}

void TOOL::OnExitMenuLoop() {}

int TOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string*, std::string*) {
  if (!tool_detail::MouseIsOverView(view)) return 0;
  const ui::Point c = tool_detail::CursorInView(view);
  SPOINT font;
  view->mapping()->ToFontPacked(&font, SPOINT::Wrap(c.x, c.y));
  if (x != nullptr) *x = font.x;
  if (y != nullptr) *y = font.y;
  METERRECORD record;
  record.x = font.x;
  record.y = font.y;
  record.shown = int16_t(METERRECORD::kShowX | METERRECORD::kShowY);
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&record));
  return 3;
}

int32_t TOOL::GetPromptId() {
  return kDefaultPrompt;
}

// Only a coordinate that was out of range moves, so a point inside keeps
// its exact pixel.
int16_t TOOL::HitDistance() {
  if (g_Options == nullptr) return 3;
  return int16_t(std::clamp<int32_t>(g_Options->EditHitDistance, 0, INT16_MAX));
}

void TOOL::ClampPoint(int32_t* x, int32_t* y) {
  if (view == nullptr || x == nullptr || y == nullptr) return;
  const VIEWTRANSFORM& m = *view->mapping();
  const int32_t fx = m.ToFontX(*x);
  const int32_t fy = m.ToFontY(*y);
  const int32_t cx = std::clamp(fx, -kClampLimit, kClampLimit);
  const int32_t cy = std::clamp(fy, -kClampLimit, kClampLimit);
  if (cx != fx) *x = m.ToScreenX(cx);
  if (cy != fy) *y = m.ToScreenY(cy);
}

int TOOL::AutoScroll(int32_t x, int32_t y, int useCursor, int repaintNow) {
  if (view == nullptr) return 0;
  if (useCursor) {
    const ui::Point c = tool_detail::CursorInView(view);
    x = c.x;
    y = c.y;
  }
  const ui::Rect client = view->GetClientRect();
  if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return 0;
  const int32_t dx = tool_detail::ScrollStep(x, client.left, client.right);
  const int32_t dy = tool_detail::ScrollStep(y, client.top, client.bottom);
  if (dx == 0 && dy == 0) return 0;
  // The content moves away from the edge crossed, bringing what lies beyond
  // it into view.
  view->ScrollContent(dx, dy);
  if (repaintNow) view->Update();
  SendToViewFrame(view, WMX_RULERUPDATE, RulerUpdateCode(dx, dy), 0);
  return 1;
}

void TOOL::StartAutoScroll() {
  if (timerRunning || view == nullptr) return;
  timerRunning = 1;
  view->SetTimer(kAutoScrollTimer, kAutoScrollMs);
}

void TOOL::StopAutoScroll() {
  if (!timerRunning) return;
  timerRunning = 0;
  if (view != nullptr) view->KillTimer(kAutoScrollTimer);
}

void TOOL::ConstrainAngle(SPOINT* result, SPOINT origin, SPOINT point, double step) {
  if (result == nullptr) return;
  // Three screen pixels in font units, but never less than one unit.
  const double scale = view != nullptr ? view->mapping()->xScale : 1.0;
  double t = 3.0 / scale;
  if (!(t >= 1.0)) t = 1.0;
  const double dx = double(point.x) - origin.x;
  const double dy = double(point.y) - origin.y;
  const double d2 = dx * dx + dy * dy;
  if (d2 <= t * t) {
    *result = origin;
    return;
  }
  if (d2 <= 25.0 * t * t) {
    *result = std::abs(dx) > std::abs(dy) ? SPOINT(point.x, origin.y) : SPOINT(origin.x, point.y);
    return;
  }
  // Measured from the y axis towards the x axis.
  double a = std::atan2(dx, dy);
  if (step > 0 && std::isfinite(step)) a = std::ceil(a / step - 0.5) * step;
  const double r = std::sqrt(d2);
  *result = SPOINT::Clamped(int64_t(origin.x) + RoundHalfDown(r * std::sin(a)),
                            int64_t(origin.y) + RoundHalfDown(r * std::cos(a)));
}

// ---------------------------------------------------------------------------
// Messages and the maker table

ui::WPARAM RulerUpdateCode(int32_t dx, int32_t dy) {
  if (dx != 0 && dy != 0) return 4;
  if (dx != 0) return 5;
  if (dy != 0) return 6;
  return 0;
}

ui::LRESULT SendToViewFrame(CEditWnd* view, uint32_t message, ui::WPARAM wParam,
                            ui::LPARAM lParam) {
  ui::Window* frame = view != nullptr ? view->GetParent() : nullptr;
  return frame != nullptr ? frame->Send(message, wParam, lParam) : 0;
}

namespace {
TOOL_MAKER g_makers[tool_class::kCount] = {};
TOOL_START_STEP g_startSteps[tool_class::kCount] = {};
}  // namespace

int32_t g_LastHGuideSlant = 0;
int32_t g_LastVGuideSlant = 0;

TOOL_START_STEP RegisterToolStartStep(int toolClass, TOOL_START_STEP step) {
  if (toolClass <= 0 || toolClass >= tool_class::kCount) return nullptr;
  TOOL_START_STEP before = g_startSteps[toolClass];
  g_startSteps[toolClass] = step;
  return before;
}
void RunToolStartStep(int toolClass, TOOL* tool) {
  if (tool == nullptr || toolClass <= 0 || toolClass >= tool_class::kCount) return;
  if (TOOL_START_STEP step = g_startSteps[toolClass]) step(tool);
}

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
bool IsToolOnStack(const CEditWnd* view, const TOOL* tool) {
  for (const TOOL* t = CurrentToolOf(view); t != nullptr; t = t->previous)
    if (t == tool) return true;
  return false;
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
