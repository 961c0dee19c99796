// Windows that move and size themselves: the loop a left press on a caption
// or a sizing border starts (the default handling of the press), the cursor
// each hit-test answer shows, the tracking sizes a window allows, and a move
// the desktop made on its own, corrected to what the window answers.
//
// Every message the loop sends or dispatches may destroy the window: the
// loop keeps its state on its own stack, looks the window up alive after
// each call out and, once it is gone, returns without touching it.
#include <algorithm>

#include "platform/window_internal.h"

namespace ui {

namespace {

// The edges a hit-test answer drags.
struct SizingEdges {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
};

bool IsSizingHit(LRESULT hit) {
  return hit >= ht::kLeft && hit <= ht::kBottomRight;
}

SizingEdges EdgesOfHit(LRESULT hit) {
  SizingEdges e;
  e.left = hit == ht::kLeft || hit == ht::kTopLeft || hit == ht::kBottomLeft;
  e.right = hit == ht::kRight || hit == ht::kTopRight || hit == ht::kBottomRight;
  e.top = hit == ht::kTop || hit == ht::kTopLeft || hit == ht::kTopRight;
  e.bottom = hit == ht::kBottom || hit == ht::kBottomLeft || hit == ht::kBottomRight;
  return e;
}

bool SameSizingRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Keeps the size within the tracking sizes by moving the dragged edges only,
// so that the opposite edges stay where they are.
Rect WithinTrackSizes(Rect r, const SizingEdges& edges, const MinMaxInfo& info) {
  const int32_t minX = std::max(0, info.minTrackSize.x);
  const int32_t minY = std::max(0, info.minTrackSize.y);
  const int32_t width = std::clamp(r.Width(), minX, std::max(minX, info.maxTrackSize.x));
  const int32_t height = std::clamp(r.Height(), minY, std::max(minY, info.maxTrackSize.y));
  if (edges.left)
    r.left = r.right - width;
  else
    r.right = r.left + width;
  if (edges.top)
    r.top = r.bottom - height;
  else
    r.bottom = r.top + height;
  return r;
}

// Puts a window at a rectangle in screen coordinates.
void PlaceAtScreenRect(Window* w, const Rect& screen) {
  Rect r = screen;
  if (Window* parent = w->GetParent()) r = parent->ScreenToClient(screen);
  w->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), swp::kNoZOrder | swp::kNoActivate);
}

bool IsLoopMouseMessage(uint32_t m) {
  return (m >= msg::kMouseMove && m <= msg::kMouseWheel) ||
         (m >= msg::kNcMouseMove && m <= msg::kNcMButtonUp);
}

// Waits until a message is pending. False when none can come: off-screen,
// all input is whatever was queued already.
bool WaitForMoveSizeInput() {
  HostProcessEvents(false, 0);
  if (PeekMessage(nullptr, nullptr, false)) return true;
  if (!HasDisplay()) return false;
  int timeout = -1;
  const Platform& p = P();
  if (!p.manualClock) {
    const uint32_t now = NowTick();
    for (const Timer& t : p.timers) {
      const int left = std::max(0, int(int32_t(t.due - now)));
      if (timeout < 0 || left < timeout) timeout = left;
    }
  }
  HostProcessEvents(true, timeout);
  return true;
}

enum class LoopEnd { kKeep, kRestore, kGone };

class MoveSizeLoop {
 public:
  MoveSizeLoop(Window* window, LRESULT hit, Point start)
      : window_(window), hit_(hit), start_(start), edges_(EdgesOfHit(hit)) {}

  // Runs until the release (the window stays where it is), Escape (it goes
  // back), the loss of the capture or the window's end.
  void Run() {
    original_ = window_->GetWindowRect();
    proposed_ = original_;
    if (IsSizingHit(hit_)) {
      limits_ = QueryMinMaxInfo(window_);
      if (!IsWindow(window_)) return;
    }
    window_->SetCapture();
    if (!IsWindow(window_) || Window::GetCapture() != window_) return;
    if (const Cursor* cursor = SizeCursorOfHit(hit_)) SetCursor(cursor);
    const LoopEnd end = Loop();
    if (end == LoopEnd::kGone) return;
    if (end == LoopEnd::kRestore && !SameSizingRect(window_->GetWindowRect(), original_)) {
      PlaceAtScreenRect(window_, original_);
      if (!IsWindow(window_)) return;
    }
    if (Window::GetCapture() == window_) Window::ReleaseCapture();
  }

 private:
  LoopEnd Loop() {
    for (;;) {
      Message m;
      if (!PeekMessage(&m, nullptr, true)) {
        if (!WaitForMoveSizeInput()) return LoopEnd::kRestore;
        continue;
      }
      if (m.message == msg::kQuit) {
        // The outer loop sees the quit too.
        PostQuitMessage(int(m.wParam));
        return LoopEnd::kRestore;
      }
      bool released = false;
      if (IsLoopMouseMessage(m.message)) {
        // The pointer's screen point came with the input; only left button
        // moves and the release count.
        if (m.message == msg::kMouseMove || m.message == msg::kNcMouseMove ||
            m.message == msg::kLButtonUp || m.message == msg::kNcLButtonUp) {
          Follow(m.point);
          released = m.message == msg::kLButtonUp || m.message == msg::kNcLButtonUp;
        }
      } else if (IsKeyMessage(m.message)) {
        const bool down = m.message == msg::kKeyDown || m.message == msg::kSysKeyDown;
        const uint32_t key = uint32_t(m.wParam & 0xFF);
        // Escape puts the window back, Enter keeps it; other keys wait.
        if (down && key == vk::kEscape) return LoopEnd::kRestore;
        if (down && key == vk::kReturn) return LoopEnd::kKeep;
      } else {
        DispatchMessage(m);
      }
      if (!IsWindow(window_)) return LoopEnd::kGone;
      if (released) return LoopEnd::kKeep;
      // Whoever takes the mouse away ends the loop where the window is.
      if (Window::GetCapture() != window_) return LoopEnd::kKeep;
    }
  }

  // The rectangle the pointer asks for, offered to the window (the moving or
  // sizing message), which may change it, then applied.
  void Follow(Point at) {
    const int32_t dx = at.x - start_.x, dy = at.y - start_.y;
    Rect wanted = original_;
    if (IsSizingHit(hit_)) {
      if (edges_.left) wanted.left += dx;
      if (edges_.right) wanted.right += dx;
      if (edges_.top) wanted.top += dy;
      if (edges_.bottom) wanted.bottom += dy;
      wanted = WithinTrackSizes(wanted, edges_, limits_);
    } else {
      wanted = Offset(original_, dx, dy);
    }
    if (SameSizingRect(wanted, proposed_)) return;
    proposed_ = wanted;
    Rect answer = wanted;
    if (IsSizingHit(hit_)) {
      SendMessage(window_, msg::kSizing, WPARAM(hit_), reinterpret_cast<LPARAM>(&answer));
      if (!IsWindow(window_)) return;
      answer = WithinTrackSizes(answer, edges_, limits_);
    } else {
      SendMessage(window_, msg::kMoving, 0, reinterpret_cast<LPARAM>(&answer));
      if (!IsWindow(window_)) return;
    }
    if (!SameSizingRect(answer, window_->GetWindowRect())) PlaceAtScreenRect(window_, answer);
  }

  Window* window_;
  const LRESULT hit_;
  const Point start_;
  const SizingEdges edges_;
  MinMaxInfo limits_;
  Rect original_;
  Rect proposed_;
};

}  // namespace

MinMaxInfo QueryMinMaxInfo(Window* w) {
  MinMaxInfo info;
  info.minTrackSize = Point{GetSystemMetric(sm::kCxMin), GetSystemMetric(sm::kCyMin)};
  info.maxTrackSize = Point{1 << 15, 1 << 15};
  info.maxSize = Point{GetWorkArea().Width(), GetWorkArea().Height()};
  SendMessage(w, msg::kGetMinMaxInfo, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

const Cursor* SizeCursorOfHit(LRESULT hit) {
  switch (hit) {
    case ht::kLeft:
    case ht::kRight:
      return LoadStandardCursor(cursor_id::kSizeWE);
    case ht::kTop:
    case ht::kBottom:
      return LoadStandardCursor(cursor_id::kSizeNS);
    case ht::kTopLeft:
    case ht::kBottomRight:
      return LoadStandardCursor(cursor_id::kSizeNWSE);
    case ht::kTopRight:
    case ht::kBottomLeft:
      return LoadStandardCursor(cursor_id::kSizeNESW);
    default:
      return nullptr;
  }
}

bool RunMoveSizeLoop(Window* w, LRESULT hit, Point screen) {
  if (!IsWindow(w) || w->IsMinimized() || w->IsMaximized()) return false;
  if (hit != ht::kCaption && !IsSizingHit(hit)) return false;
  // Another window's drag or loop has the mouse.
  if (Window::GetCapture() != nullptr && Window::GetCapture() != w) return false;
  MoveSizeLoop loop(w, hit, screen);
  loop.Run();
  return true;
}

uint32_t HostMovedMessage() {
  static const uint32_t message = RegisterWindowMessage("serivox.host-moved");
  return message;
}

void FollowHostMove(Window* w) {
  if (!IsWindow(w) || !IsTopLevel(w) || !D(w).host) return;
  Point at;
  if (!D(w).host->TakeOutsideMove(&at)) return;
  const Rect now = w->GetWindowRect();
  Rect answer = Offset(now, at.x - now.left, at.y - now.top);
  SendMessage(w, msg::kMoving, 0, reinterpret_cast<LPARAM>(&answer));
  if (!IsWindow(w)) return;
  // Also when the answer is where the window was: the window is presented
  // again, which puts the host back there.
  w->SetWindowPos(nullptr, answer.left, answer.top, answer.Width(), answer.Height(),
                  swp::kNoZOrder | swp::kNoActivate);
}

}  // namespace ui
