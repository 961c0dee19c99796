// Drag and drop between our own windows: the data object, the registry of
// drop targets (kept in each window's record, so that it goes with the
// window), the feedback cursors, and the drag's own modal loop over our
// message queue.
#include "platform/dragdrop.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/window_internal.h"

namespace ui {

// ---------------------------------------------------------------------------
// The data object.

bool DataObject::Set(ClipboardFormat format, std::span<const uint8_t> bytes) {
  if (format == 0) return false;
  for (auto& block : blocks_)
    if (block.first == format) {
      block.second.assign(bytes.begin(), bytes.end());
      return true;
    }
  blocks_.emplace_back(format, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return true;
}

bool DataObject::Has(ClipboardFormat format) const {
  return std::any_of(blocks_.begin(), blocks_.end(),
                     [format](const auto& block) { return block.first == format; });
}

std::optional<std::vector<uint8_t>> DataObject::Get(ClipboardFormat format) const {
  for (const auto& block : blocks_)
    if (block.first == format) return block.second;
  return std::nullopt;
}

std::vector<ClipboardFormat> DataObject::Formats() const {
  std::vector<ClipboardFormat> formats;
  formats.reserve(blocks_.size());
  for (const auto& block : blocks_)
    formats.push_back(block.first);
  return formats;
}

void DataObject::Clear() {
  blocks_.clear();
}

// ---------------------------------------------------------------------------
// Keys, effects and cursors.

uint32_t DragKeyState() {
  struct Flag {
    uint32_t key;
    uint32_t flag;
  };
  static constexpr Flag kFlags[] = {
      {vk::kLButton, mk::kLButton}, {vk::kRButton, mk::kRButton}, {vk::kMButton, mk::kMButton},
      {vk::kShift, mk::kShift},     {vk::kControl, mk::kControl}, {vk::kMenu, mk::kAlt},
  };
  uint32_t state = 0;
  for (const Flag& f : kFlags)
    if (GetKeyState(f.key) < 0) state |= f.flag;
  return state;
}

uint32_t DefaultDropEffect(uint32_t keyState, uint32_t offered) {
  offered &= dropeffect::kAll;
  const bool control = keyState & mk::kControl;
  const bool shift = keyState & mk::kShift;
  uint32_t wanted;
  if (control && shift)
    wanted = dropeffect::kLink;
  else if (control)
    wanted = dropeffect::kCopy;
  else if (shift)
    wanted = dropeffect::kMove;
  else if (offered & dropeffect::kMove)
    wanted = dropeffect::kMove;
  else if (offered & dropeffect::kCopy)
    wanted = dropeffect::kCopy;
  else
    wanted = dropeffect::kLink;
  return offered & wanted;
}

namespace {

// Every drag cursor is the arrow with a badge below and to the right of it
// saying what the drop would do, so the hot spot stays at the arrow's tip.
Cursor MakeDragCursor(uint32_t effect) {
  CursorCanvas k;
  // The arrow: a right triangle from the tip at (0, 0) down to row 15.
  for (int y = 0; y < 16; ++y) {
    const int width = std::min(y, 15 - y / 2);
    for (int x = 0; x <= width; ++x)
      k.Set(x, y, !(x == 0 || x == width || y == 15));
  }
  // The badge: a box from (12, 16) to (26, 30).
  constexpr int kLeft = 12;
  constexpr int kTop = 16;
  constexpr int kSize = 15;
  const bool none = effect == dropeffect::kNone;
  if (none) {
    // A ring with a bar across it.
    const int cx = kLeft + kSize / 2;
    const int cy = kTop + kSize / 2;
    for (int y = kTop; y < kTop + kSize; ++y)
      for (int x = kLeft; x < kLeft + kSize; ++x) {
        const int dx = x - cx;
        const int dy = y - cy;
        const int d2 = dx * dx + dy * dy;
        if (d2 > 49) continue;
        const bool ring = d2 >= 25;
        const bool bar = std::abs(dx + dy) <= 1;
        k.Set(x, y, !(ring || bar));
      }
  } else {
    for (int y = kTop; y < kTop + kSize; ++y)
      for (int x = kLeft; x < kLeft + kSize; ++x) {
        const bool edge =
            x == kLeft || y == kTop || x == kLeft + kSize - 1 || y == kTop + kSize - 1;
        k.Set(x, y, !edge);
      }
    const int cx = kLeft + kSize / 2;
    const int cy = kTop + kSize / 2;
    if (effect & dropeffect::kCopy) {
      // A plus.
      for (int i = -4; i <= 4; ++i) {
        k.Set(cx + i, cy, false);
        k.Set(cx, cy + i, false);
      }
    } else if (effect & dropeffect::kMove) {
      // An arrow pointing right.
      for (int i = -4; i <= 4; ++i)
        k.Set(cx + i, cy, false);
      for (int i = 1; i <= 3; ++i) {
        k.Set(cx + 4 - i, cy - i, false);
        k.Set(cx + 4 - i, cy + i, false);
      }
    } else {
      // A bent arrow: up, then right.
      for (int i = 0; i <= 4; ++i)
        k.Set(cx - 3, cy + 4 - i, false);
      for (int i = 0; i <= 6; ++i)
        k.Set(cx - 3 + i, cy, false);
      for (int i = 1; i <= 2; ++i) {
        k.Set(cx + 3 - i, cy - i, false);
        k.Set(cx + 3 - i, cy + i, false);
      }
    }
  }
  k.c.image.hotX = 0;
  k.c.image.hotY = 0;
  return k.c;
}

}  // namespace

const Cursor* DragFeedbackCursor(uint32_t effect) {
  static const Cursor none = MakeDragCursor(dropeffect::kNone);
  static const Cursor copy = MakeDragCursor(dropeffect::kCopy);
  static const Cursor move = MakeDragCursor(dropeffect::kMove);
  static const Cursor link = MakeDragCursor(dropeffect::kLink);
  if (effect & dropeffect::kCopy) return &copy;
  if (effect & dropeffect::kMove) return &move;
  if (effect & dropeffect::kLink) return &link;
  return &none;
}

// ---------------------------------------------------------------------------
// Sources and targets.

DragAction DropSource::QueryContinueDrag(bool escapePressed, uint32_t keyState) {
  if (escapePressed) return DragAction::kCancel;
  if (!(keyState & (mk::kLButton | mk::kRButton | mk::kMButton))) return DragAction::kDrop;
  return DragAction::kContinue;
}

bool DropSource::GiveFeedback(uint32_t) {
  return true;
}

DropTarget::~DropTarget() {
  for (const Window* w : P().live)
    if (D(w).dropTarget == this) D(w).dropTarget = nullptr;
}

bool RegisterDragDrop(Window* window, DropTarget* target) {
  if (!IsWindow(window) || target == nullptr || D(window).dropTarget != nullptr) return false;
  D(window).dropTarget = target;
  return true;
}

bool RevokeDragDrop(Window* window) {
  if (!IsWindow(window) || D(window).dropTarget == nullptr) return false;
  D(window).dropTarget = nullptr;
  return true;
}

DropTarget* GetDropTarget(const Window* window) {
  return IsWindow(window) ? D(window).dropTarget : nullptr;
}

// ---------------------------------------------------------------------------
// The loops.

namespace {

bool g_dragRunning = false;

constexpr const char* kTrackerClass = "SX Drag Tracker";

bool IsMouseMessageOrLeave(uint32_t m) {
  return (m >= msg::kMouseMove && m <= msg::kMouseWheel) ||
         (m >= msg::kNcMouseMove && m <= msg::kNcMButtonUp) || m == msg::kMouseLeave;
}

bool IsButtonUp(uint32_t m) {
  return m == msg::kLButtonUp || m == msg::kRButtonUp || m == msg::kMButtonUp ||
         m == msg::kNcLButtonUp || m == msg::kNcRButtonUp || m == msg::kNcMButtonUp;
}

bool IsEscapeDown(const Message& m) {
  return (m.message == msg::kKeyDown || m.message == msg::kSysKeyDown) &&
         (m.wParam & 0xFF) == vk::kEscape;
}

// Waits until a message is pending. False when none can come: off-screen,
// all input is whatever was queued already.
bool WaitForMessage() {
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

enum class StartOutcome { kLeft, kReleased, kCancelled };

// Holds on until the pointer leaves the start area (kLeft), a button is
// released (left in the queue for the window that was pressed) or Escape
// is pressed. Other messages are handled as they come. *left gets the point
// where the pointer left.
StartOutcome WaitForDragStart(const std::function<bool(Point)>& outside, Point* left) {
  for (;;) {
    Message m;
    if (!PeekMessage(&m, nullptr, true)) {
      if (!WaitForMessage()) return StartOutcome::kCancelled;
      continue;
    }
    // The release is judged as it is taken, routed with the capture held now
    // (the caller may release it next), and goes back to the front of the
    // queue for the window it was routed to.
    if (IsButtonUp(m.message)) {
      PutBackMessage(m);
      return StartOutcome::kReleased;
    }
    if (m.message == msg::kMouseLeave) {
      // Owed to a window the pointer left before; it is not drag input.
      DispatchMessage(m);
      continue;
    }
    if (m.message == msg::kQuit) {
      PostQuitMessage(int(m.wParam));
      return StartOutcome::kCancelled;
    }
    if (IsMouseMessageOrLeave(m.message)) {
      if (outside(m.point)) {
        *left = m.point;
        return StartOutcome::kLeft;
      }
      continue;
    }
    if (IsKeyMessage(m.message)) {
      if (IsEscapeDown(m)) return StartOutcome::kCancelled;
      continue;
    }
    DispatchMessage(m);
  }
}

// Keeps only the effects the source allows; several left, the keys choose.
uint32_t Restrict(uint32_t answer, uint32_t allowed, uint32_t keyState) {
  answer &= allowed;
  if ((answer & (answer - 1)) == 0) return answer;
  return DefaultDropEffect(keyState, answer);
}

// How the drag's loop ended: cancelled, or to drop on a target with the
// effect it answered last, the keys and the point of the release.
struct DragEnd {
  DragResult result = DragResult::kCancelled;
  Window* window = nullptr;
  DropTarget* target = nullptr;
  uint32_t effect = dropeffect::kNone;
  uint32_t keys = 0;
  Point point;
};

class DragLoop {
 public:
  DragLoop(const DataObject& data, DropSource* source, uint32_t allowed, Window* tracker)
      : data_(data), source_(source), allowed_(allowed), tracker_(tracker) {}

  DragEnd Run(Point start) {
    point_ = start;
    keys_ = DragKeyState();
    Track(true);
    bool escape = false;
    for (;;) {
      const DragAction action = source_->QueryContinueDrag(escape, keys_);
      escape = false;
      if (action == DragAction::kCancel) return Cancel();
      if (action == DragAction::kDrop) return Chosen();
      Message m;
      if (!PeekMessage(&m, nullptr, true)) {
        if (!WaitForMessage()) return Cancel();
        continue;
      }
      if (m.message == msg::kQuit) {
        PostQuitMessage(int(m.wParam));
        return Cancel();
      }
      bool changed = false;
      if (m.message == msg::kMouseLeave) {
        // The tracker's capture takes the pointer from a window that asked
        // to hear when it leaves; it hears it, so a hot look goes away.
        DispatchMessage(m);
      } else if (IsMouseMessageOrLeave(m.message)) {
        changed = m.point.x != point_.x || m.point.y != point_.y;
        point_ = m.point;
      } else if (IsKeyMessage(m.message)) {
        escape = IsEscapeDown(m);
      } else if (m.message != msg::kContextMenu) {
        DispatchMessage(m);
      }
      // Whoever takes the mouse away ends the drag.
      if (Window::GetCapture() != tracker_) return Cancel();
      const uint32_t keys = DragKeyState();
      changed = changed || keys != keys_;
      keys_ = keys;
      Track(changed);
    }
  }

 private:
  struct Current {
    Window* window = nullptr;
    DropTarget* target = nullptr;
  };

  // Whether the current target still serves its window; a target whose
  // window or registration is gone hears nothing more.
  bool CurrentValid() const {
    return current_.target && IsWindow(current_.window) &&
           D(current_.window).dropTarget == current_.target;
  }

  static Current TargetAt(Point screen) {
    for (Window* w = Window::FromPoint(screen); w; w = w->GetParent())
      if (D(w).dropTarget) return Current{w, D(w).dropTarget};
    return Current{};
  }

  void Leave() {
    const Current gone = current_;
    current_ = Current{};
    if (gone.target && IsWindow(gone.window) && D(gone.window).dropTarget == gone.target)
      gone.target->DragLeave(gone.window);
  }

  // Follows the pointer: leave and enter when the target under it changed,
  // over when the pointer or the keys moved; then the feedback.
  void Track(bool moved) {
    if (!CurrentValid()) current_ = Current{};
    const Current under = TargetAt(point_);
    uint32_t answer = dropeffect::kNone;
    if (under.window != current_.window || under.target != current_.target) {
      Leave();
      if (under.target) {
        current_ = under;
        answer = under.target->DragEnter(under.window, data_, keys_, point_, allowed_);
      }
    } else if (!moved) {
      return;
    } else if (current_.target) {
      answer = current_.target->DragOver(current_.window, data_, keys_, point_, allowed_);
    }
    effect_ = CurrentValid() ? Restrict(answer, allowed_, keys_) : dropeffect::kNone;
    if (source_->GiveFeedback(effect_)) SetCursor(DragFeedbackCursor(effect_));
  }

  DragEnd Cancel() {
    Leave();
    return DragEnd{};
  }

  // The target the drop goes to. The drop itself is left to the caller, once
  // the mouse and the cursor are free again.
  DragEnd Chosen() {
    if (!CurrentValid() || effect_ == dropeffect::kNone) return Cancel();
    DragEnd end;
    end.result = DragResult::kDropped;
    end.window = current_.window;
    end.target = current_.target;
    end.effect = effect_;
    end.keys = keys_;
    end.point = point_;
    current_ = Current{};
    return end;
  }

  const DataObject& data_;
  DropSource* source_;
  uint32_t allowed_;
  Window* tracker_;
  Point point_;
  uint32_t keys_ = 0;
  Current current_;
  uint32_t effect_ = dropeffect::kNone;
};

bool EnsureTrackerClass() {
  if (FindWindowClass(kTrackerClass)) return true;
  WindowClass cls;
  cls.name = kTrackerClass;
  return RegisterWindowClass(cls);
}

}  // namespace

DragResult DoDragDrop(const DataObject& data, DropSource* source, uint32_t allowedEffects,
                      uint32_t* effect, const Rect* startRect) {
  if (effect) *effect = dropeffect::kNone;
  allowedEffects &= dropeffect::kAll;
  if (source == nullptr || allowedEffects == dropeffect::kNone || g_dragRunning)
    return DragResult::kFailed;
  if (!EnsureTrackerClass()) return DragResult::kFailed;
  g_dragRunning = true;
  struct Running {
    ~Running() { g_dragRunning = false; }
  } running;

  // Input may be queued ahead of the drag (tests queue it all at once), so
  // the drag starts where the pointer left the start rectangle, when there
  // is one, rather than where the cursor is by now.
  Point start = GetCursorPos();
  if (startRect) {
    const Rect area = *startRect;
    const StartOutcome outcome =
        WaitForDragStart([&area](Point p) { return !Contains(area, p); }, &start);
    if (outcome != StartOutcome::kLeft) return DragResult::kCancelled;
  }

  // A hidden window holds the mouse while the drag runs, so that every move
  // and the release come to the loop, wherever the pointer is.
  Window tracker;
  if (!tracker.Create(kTrackerClass, "", ws::kPopup, 0, Rect{}, nullptr, 0))
    return DragResult::kFailed;
  tracker.SetCapture();
  const Cursor* cursorBefore = GetCursor();
  source->OnBeginDrag();
  DragLoop loop(data, source, allowedEffects, &tracker);
  const DragEnd end = loop.Run(start);
  if (Window::GetCapture() == &tracker) Window::ReleaseCapture();
  tracker.Destroy();
  // The cursor before the drag comes back (the arrow when none was set yet:
  // none would hide it) until the window under the pointer sets its own.
  SetCursor(cursorBefore ? cursorBefore : LoadStandardCursor(cursor_id::kArrow));
  // The drag is over: what the target does with the drop may start another.
  g_dragRunning = false;
  if (end.result != DragResult::kDropped) return end.result;
  // The drag is over before the target takes the drop, so that a target
  // asking the user something there (a modal box) gets the mouse. Its window
  // or registration may have gone while the drag wound down.
  if (!IsWindow(end.window) || D(end.window).dropTarget != end.target)
    return DragResult::kCancelled;
  const uint32_t done =
      end.target->Drop(end.window, data, end.keys, end.point, end.effect, allowedEffects);
  if (effect) *effect = Restrict(done, allowedEffects, end.keys);
  return DragResult::kDropped;
}

bool DragDetect(Window* window, Point clientPoint) {
  if (!IsWindow(window)) return false;
  const Point origin = window->ClientToScreen(clientPoint);
  const int halfX = GetSystemMetric(sm::kCxDrag) / 2;
  const int halfY = GetSystemMetric(sm::kCyDrag) / 2;
  const bool tookCapture = Window::GetCapture() == nullptr;
  if (tookCapture) window->SetCapture();
  Point left;
  const StartOutcome outcome = WaitForDragStart(
      [&](Point p) { return std::abs(p.x - origin.x) > halfX || std::abs(p.y - origin.y) > halfY; },
      &left);
  if (tookCapture && Window::GetCapture() == window) Window::ReleaseCapture();
  return outcome == StartOutcome::kLeft;
}

}  // namespace ui
