#include "editors/drag_wnd.h"

#include <memory>
#include <utility>

#include "appkit/wmx_messages.h"
#include "platform/window.h"

namespace drag_wnd_detail {

ui::LPARAM WindowParam(ui::Window* window) {
  return reinterpret_cast<ui::LPARAM>(window);
}

// Messages go only to live windows of ours: the window under the cursor may
// be gone by the time it is addressed, and a window may destroy itself while
// it answers.
ui::Window* Live(ui::Window* window) {
  return ui::IsWindow(window) ? window : nullptr;
}

}  // namespace drag_wnd_detail

void FrameDragSource(gfx::DrawContext& dc, const ui::Rect& rect, const gfx::Brush* brush) {
  dc.FrameRect(rect, brush);
  const ui::Rect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (!inner.IsEmpty()) dc.FrameRect(inner, brush);
}

// ---------------------------------------------------------------------------
// Life

template <class Base>
DRAG_SOURCE<Base>::DRAG_SOURCE() {
  acceptCursor_ = ui::LoadCursor(kAcceptCursor);
  refuseCursor_ = ui::LoadCursor(kRefuseCursor);
}

template <class Base>
DRAG_SOURCE<Base>::~DRAG_SOURCE() {
  using namespace drag_wnd_detail;
  // A source that goes away in the middle of a drag still lets an accepting
  // target take its feedback down; it drops nothing, and the target is not
  // told a source that is about to vanish.
  if (dragging_) {
    dragging_ = false;
    ui::Window* target = Live(target_);
    if (targetAccepts_ && target && target != this) {
      ui::Point at = target->ScreenToClient(ui::GetCursorPos());
      target->Send(WMX_DRAGLEAVE, 0, reinterpret_cast<ui::LPARAM>(&at));
    }
    target_ = nullptr;
    targetAccepts_ = false;
    if (this->created()) this->KillTimer(kDragTimer);
    if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  }
  if (this->created()) this->Destroy();
}

// ---------------------------------------------------------------------------
// What a derived source changes

template <class Base>
int DRAG_SOURCE<Base>::AlwaysRefreshDrag() {
  return 0;
}

template <class Base>
void DRAG_SOURCE<Base>::SetDragCursor(bool accepted) {
  const ui::Cursor* cursor = accepted ? acceptCursor_ : refuseCursor_;
  // Without the program's pictures a drag still shows where it would land.
  if (!cursor)
    cursor = ui::LoadStandardCursor(accepted ? ui::cursor_id::kArrow : ui::cursor_id::kNo);
  ui::SetCursor(cursor);
}

template <class Base>
void DRAG_SOURCE<Base>::OnDragAcceptChanged(bool) {}

template <class Base>
void DRAG_SOURCE<Base>::GetFeedbackRect(ui::Rect* rect) {
  if (rect) *rect = this->GetClientRect();
}

template <class Base>
void DRAG_SOURCE<Base>::ShowSourceFeedback(int32_t x, int32_t y) {
  using namespace drag_wnd_detail;
  pressPoint_ = ui::Point{x, y};
  this->Update();
  ui::Rect r;
  GetFeedbackRect(&r);
  const std::unique_ptr<gfx::Brush> green = gfx::Brush::Solid(kDragSourceGreen);
  std::unique_ptr<gfx::DrawContext> dc = this->GetDC();
  FrameDragSource(*dc, r, green.get());
  this->ReleaseDC(std::move(dc));
}

template <class Base>
void DRAG_SOURCE<Base>::HideSourceFeedback(int32_t, int32_t) {
  using namespace drag_wnd_detail;
  this->Update();
  ui::Rect r;
  GetFeedbackRect(&r);
  // Only the 2-pixel frame was drawn over the window: repaint just that.
  this->Invalidate(&r, true);
  const ui::Rect inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  if (!inside.IsEmpty()) this->Validate(&inside);
}

template <class Base>
int DRAG_SOURCE<Base>::GetDragKind(int32_t, int32_t) {
  return drag_kind::kNone;
}

template <class Base>
ui::LPARAM DRAG_SOURCE<Base>::GetDropData() {
  return 0;
}

template <class Base>
int32_t DRAG_SOURCE<Base>::GetCurrentCell() const {
  return -1;
}

// ---------------------------------------------------------------------------
// The drag

template <class Base>
void DRAG_SOURCE<Base>::StartDrag(int32_t x, int32_t y) {
  using namespace drag_wnd_detail;
  if (dragging_) return;
  dragKind_ = dragDisabled_ ? drag_kind::kNone : GetDragKind(x, y);
  if (dragKind_ == drag_kind::kNone) return;
  dragging_ = true;
  ui::Window* self = this;
  target_ = self;
  // The source is the first window under the cursor: it is asked like any
  // other, so a source that takes its own drags hears the enter at once.
  targetAccepts_ = self->Send(WMX_DRAGQUERY, ui::WPARAM(dragKind_), WindowParam(self)) ==
                   kDragAccepted;
  if (targetAccepts_) self->Send(WMX_DRAGENTER, 0, WindowParam(self));
  if (!ui::IsWindow(self)) {
    dragging_ = false;
    target_ = nullptr;
    targetAccepts_ = false;
    return;
  }
  SetDragCursor(targetAccepts_);
  OnDragAcceptChanged(targetAccepts_);
  this->SetCapture();
  ShowSourceFeedback(x, y);
  this->SetTimer(kDragTimer, kDragTimerMs);
}

template <class Base>
int DRAG_SOURCE<Base>::DragTo(int32_t x, int32_t y) {
  using namespace drag_wnd_detail;
  if (!dragging_) return 0;
  ui::Window* self = this;
  const ui::Point screen = this->ClientToScreen(ui::Point{x, y});

  // Only a live window of ours can be a target; anything else under the
  // cursor counts as no window and refuses.
  ui::Window* window = Live(ui::Window::FromPoint(screen));
  bool accepted = false;
  if (window) {
    accepted = window->Send(WMX_DRAGQUERY, ui::WPARAM(dragKind_), WindowParam(self)) ==
               kDragAccepted;
    window = Live(window);
    accepted = accepted && window;
  }

  // The previous target heard the enter only when it accepted; it hears the
  // leave as soon as the cursor is no longer over it accepting, so it never
  // keeps feedback for a drag that has moved on.
  ui::Window* previous = targetAccepts_ ? Live(target_) : nullptr;
  const bool staysOver = previous && accepted && window == previous;
  if (previous && !staysOver) {
    ui::Point at = previous->ScreenToClient(screen);
    previous->Send(WMX_DRAGLEAVE, 0, reinterpret_cast<ui::LPARAM>(&at));
    if (window && !ui::IsWindow(window)) {
      window = nullptr;
      accepted = false;
    }
  }

  if (accepted) {
    if (staysOver) {
      ui::Point at = window->ScreenToClient(screen);
      window->Send(WMX_DRAGOVER, 0, reinterpret_cast<ui::LPARAM>(&at));
    } else {
      // The new target takes the focus, so that its keyboard feedback and
      // caret follow the drag; the source keeps the mouse.
      const bool held = ui::Window::GetCapture() == self;
      if (held) ui::Window::ReleaseCapture();
      window->SetFocus();
      if (held && ui::IsWindow(self)) this->SetCapture();
      if (ui::IsWindow(window)) window->Send(WMX_DRAGENTER, 0, WindowParam(self));
    }
    if (!ui::IsWindow(window)) {
      window = nullptr;
      accepted = false;
    }
  }
  if (!ui::IsWindow(self)) {
    dragging_ = false;
    target_ = nullptr;
    targetAccepts_ = false;
    return 0;
  }

  target_ = window;
  if (accepted != targetAccepts_ || AlwaysRefreshDrag() != 0) {
    SetDragCursor(accepted);
    OnDragAcceptChanged(accepted);
  }
  targetAccepts_ = accepted;
  return accepted ? 1 : 0;
}

template <class Base>
void DRAG_SOURCE<Base>::EndDrag(int32_t x, int32_t y, bool cancelled) {
  using namespace drag_wnd_detail;
  if (!dragging_) return;
  ui::Window* self = this;
  this->KillTimer(kDragTimer);
  const ui::Point end =
      cancelled ? this->ScreenToClient(ui::GetCursorPos()) : ui::Point{x, y};
  HideSourceFeedback(end.x, end.y);
  dragging_ = false;
  // Someone else may have taken the mouse meanwhile (a menu): that capture
  // is not ours to release.
  if (ui::Window::GetCapture() == self) ui::Window::ReleaseCapture();

  ui::Window* target = targetAccepts_ ? Live(target_) : nullptr;
  target_ = nullptr;
  targetAccepts_ = false;
  if (!target) return;
  ui::Point at = target->ScreenToClient(this->ClientToScreen(end));
  target->Send(WMX_DRAGLEAVE, 0, reinterpret_cast<ui::LPARAM>(&at));
  if (!ui::IsWindow(target)) return;
  target->Send(WMX_DROPSOURCE, 0, WindowParam(self));
  if (cancelled || !ui::IsWindow(target) || !ui::IsWindow(self)) return;
  target->Send(WMX_DROP, ui::WPARAM(dragKind_), GetDropData());
}

template <class Base>
void DRAG_SOURCE<Base>::CancelDrag() {
  EndDrag(0, 0, true);
}

template <class Base>
void DRAG_SOURCE<Base>::OnDragTimer() {
  if (!dragging_ || !targetAccepts_) return;
  if (ui::Window* target = drag_wnd_detail::Live(target_)) target->Send(WMX_DRAGHOVER, 0, 0);
}

template <class Base>
bool DRAG_SOURCE<Base>::RouteDragInput(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::Point p = ui::LParamToPoint(lParam);
  switch (message) {
    case ui::msg::kMouseMove:
      if (!dragging_) return false;
      DragTo(p.x, p.y);
      return true;
    case ui::msg::kLButtonUp:
      if (!dragging_) return false;
      EndDrag(p.x, p.y, false);
      return true;
    case ui::msg::kTimer:
      if (wParam != kDragTimer) return false;
      OnDragTimer();
      return true;
    default:
      return false;
  }
}

template class DRAG_SOURCE<ui::Window>;
template class DRAG_SOURCE<ui::Static>;
template class DRAG_SOURCE<ui::ListView>;
template class DRAG_SOURCE<ui::Edit>;

// ---------------------------------------------------------------------------
// The draggable picture
//
//   left button down     starts a drag of kind 4 (unless one runs)
//   mouse move           carries the drag on, else the static's own
//   left button up       drops, else the static's own
//   WMX_DRAGSOURCEINFO   1: the value the owner points to (-1 without); 0

void CDragStatic::ShowSourceFeedback(int32_t, int32_t) {}

void CDragStatic::HideSourceFeedback(int32_t, int32_t) {}

int CDragStatic::GetDragKind(int32_t, int32_t) {
  return drag_kind::kPicture;
}

ui::LRESULT CDragStatic::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (RouteDragInput(message, wParam, lParam)) return 0;
  switch (message) {
    case ui::msg::kLButtonDown:
      if (!dragging_) {
        const ui::Point p = ui::LParamToPoint(lParam);
        StartDrag(p.x, p.y);
      }
      return 0;
    case WMX_DRAGSOURCEINFO:
      if (wParam == 1) return infoValue_ ? ui::LRESULT(*infoValue_) : -1;
      return 0;
    default:
      break;
  }
  return CDragStaticCtrl::WindowProc(message, wParam, lParam);
}

int CDragClass::GetDragKind(int32_t, int32_t) {
  return drag_kind::kGlyphClass;
}
