// The scroll bar control: a bar of its own (not a window's), with arrows at
// both ends, the page areas and a thumb sized by the page. It never moves
// itself: it tells its parent what the user asked for (the scroll message
// with the code, and the position for the thumb; lParam the control) and the
// parent sets the position. Holding an arrow or a page area repeats through
// a timer; every press ends with sb::kEndScroll.
#include "platform/controls_basic.h"
#include "platform/controls_basic_internal.h"

namespace ui {

namespace {

constexpr uintptr_t kRepeatTimer = 1;
constexpr uint32_t kFirstDelay = 400;
constexpr uint32_t kRepeatDelay = 100;
constexpr int32_t kMinThumb = 8;

void FillTriangle(gfx::DrawContext& dc, const Rect& r, int direction, bool vertical,
                  gfx::Color color) {
  // direction -1 points up (left), +1 down (right).
  auto brush = gfx::Brush::Solid(color);
  const int32_t size = std::max(1, std::min(r.Width(), r.Height()) / 4);
  const int32_t cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
  for (int32_t i = 0; i < size; ++i) {
    // Row i from the tip.
    const int32_t along = (direction < 0 ? -size / 2 + i : size / 2 - i);
    if (vertical)
      dc.FillRect(Rect{cx - i, cy + along, cx + i + 1, cy + along + 1}, brush.get());
    else
      dc.FillRect(Rect{cx + along, cy - i, cx + along + 1, cy + i + 1}, brush.get());
  }
}

}  // namespace

int32_t ScrollBar::Length() const {
  const Rect c = GetClientRect();
  return vertical() ? c.Height() : c.Width();
}

int32_t ScrollBar::Thickness() const {
  const Rect c = GetClientRect();
  return vertical() ? c.Width() : c.Height();
}

int32_t ScrollBar::ArrowLength() const {
  return std::max(0, std::min(Thickness(), Length() / 2));
}

int32_t ScrollBar::MaxPos() const {
  const int64_t span = int64_t(info_.max) - info_.min + 1;
  if (info_.page == 0 || span <= 0) return info_.max;
  return int32_t(std::max<int64_t>(info_.min, int64_t(info_.max) - int64_t(info_.page) + 1));
}

int32_t ScrollBar::ClampPos(int64_t pos) const {
  return int32_t(std::clamp<int64_t>(pos, info_.min, std::max(info_.min, MaxPos())));
}

int32_t ScrollBar::ThumbLength() const {
  const int32_t track = Length() - 2 * ArrowLength();
  const int64_t span = int64_t(info_.max) - info_.min + 1;
  if (track <= 0 || span <= 0) return 0;
  if (info_.page == 0) return std::min(Thickness(), track);
  if (int64_t(info_.page) >= span) return 0;  // everything shows: no thumb
  return int32_t(std::clamp<int64_t>(int64_t(track) * info_.page / span, kMinThumb, track));
}

int32_t ScrollBar::ThumbOffset(int32_t pos) const {
  const int32_t track = Length() - 2 * ArrowLength();
  const int64_t room = int64_t(MaxPos()) - info_.min;
  if (room <= 0) return 0;
  return int32_t(int64_t(track - ThumbLength()) * (int64_t(pos) - info_.min) / room);
}

Rect ScrollBar::PartRect(Part part) const {
  const int32_t length = Length(), thick = Thickness(), arrow = ArrowLength();
  const int32_t thumbLength = ThumbLength();
  const int32_t thumbAt = arrow + ThumbOffset(dragging_ ? info_.trackPos : info_.pos);
  int32_t from = 0, to = 0;
  switch (part) {
    case Part::kUpArrow:
      from = 0;
      to = arrow;
      break;
    case Part::kDownArrow:
      from = length - arrow;
      to = length;
      break;
    case Part::kThumb:
      if (thumbLength == 0) return Rect{};
      from = thumbAt;
      to = thumbAt + thumbLength;
      break;
    case Part::kPageUp:
      from = arrow;
      to = thumbLength ? thumbAt : arrow;
      break;
    case Part::kPageDown:
      from = thumbLength ? thumbAt + thumbLength : length - arrow;
      to = length - arrow;
      break;
    default:
      return Rect{};
  }
  return vertical() ? Rect{0, from, thick, to} : Rect{from, 0, to, thick};
}

ScrollBar::Part ScrollBar::PartAt(Point client) const {
  for (Part part : {Part::kUpArrow, Part::kDownArrow, Part::kThumb, Part::kPageUp, Part::kPageDown})
    if (basic::Inside(PartRect(part), client)) return part;
  return Part::kNone;
}

void ScrollBar::Notify(uint16_t code, int32_t pos) {
  Window* parent = GetParent() ? GetParent() : GetOwner();
  if (!parent) return;
  parent->Send(vertical() ? msg::kVScroll : msg::kHScroll, MakeWParam(code, uint16_t(pos)),
               LPARAM(this));
}

void ScrollBar::RepeatAction() {
  if (!inside_) return;
  switch (pressed_) {
    case Part::kUpArrow:
      Notify(sb::kLineUp);
      break;
    case Part::kDownArrow:
      Notify(sb::kLineDown);
      break;
    case Part::kPageUp:
    case Part::kPageDown:
      // Paging stops once the thumb reaches the cursor.
      if (PartAt(lastPoint_) == pressed_)
        Notify(pressed_ == Part::kPageUp ? sb::kPageUp : sb::kPageDown);
      break;
    default:
      break;
  }
}

void ScrollBar::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  const gfx::Brush* brush =
      basic::AskColours(this, *dc, msg::kCtlColorScrollBar, color::kScrollBar);
  dc->FillRect(client, brush);
  const bool enabled = IsEnabled();
  auto drawButton = [&](const Rect& r, bool down) {
    dc->FillRect(r, GetSysColorBrush(color::kButtonFace));
    if (down) {
      dc->FrameRect(r, GetSysColorBrush(color::kButtonShadow));
    } else {
      basic::DrawEdge(*dc, r, GetSysColor(color::k3DLight), GetSysColor(color::k3DDarkShadow));
      basic::DrawEdge(*dc, basic::Inset(r, 1), GetSysColor(color::kButtonHighlight),
                      GetSysColor(color::kButtonShadow));
    }
  };
  for (Part part : {Part::kPageUp, Part::kPageDown}) {
    if (pressed_ == part && inside_)
      dc->FillRect(PartRect(part), GetSysColorBrush(color::k3DDarkShadow));
  }
  const bool upOff = !enabled || (disabledArrows_ & esb::kDisableUpLeft);
  const bool downOff = !enabled || (disabledArrows_ & esb::kDisableDownRight);
  const Rect up = PartRect(Part::kUpArrow), down = PartRect(Part::kDownArrow);
  drawButton(up, pressed_ == Part::kUpArrow && inside_);
  drawButton(down, pressed_ == Part::kDownArrow && inside_);
  FillTriangle(*dc, up, -1, vertical(), GetSysColor(upOff ? color::kGrayText : color::kButtonText));
  FillTriangle(*dc, down, 1, vertical(),
               GetSysColor(downOff ? color::kGrayText : color::kButtonText));
  const Rect thumb = PartRect(Part::kThumb);
  if (enabled && !thumb.IsEmpty()) drawButton(thumb, false);
  EndPaint(&info);
}

LRESULT ScrollBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;
    case msg::kSize:
    case msg::kEnable:
      Invalidate();
      return 0;
    case msg::kGetDlgCode:
      return dlgc::kWantArrows;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk: {
      if (!IsEnabled()) return 0;
      const Point p = LParamToPoint(lParam);
      const Part part = PartAt(p);
      if (part == Part::kNone) return 0;
      if (part == Part::kUpArrow && (disabledArrows_ & esb::kDisableUpLeft)) return 0;
      if (part == Part::kDownArrow && (disabledArrows_ & esb::kDisableDownRight)) return 0;
      pressed_ = part;
      inside_ = true;
      lastPoint_ = p;
      SetCapture();
      if (part == Part::kThumb) {
        dragging_ = true;
        info_.trackPos = info_.pos;
        const Rect thumb = PartRect(Part::kThumb);
        dragGrab_ = vertical() ? p.y - thumb.top : p.x - thumb.left;
      } else {
        RepeatAction();
        if (!IsWindow(this)) return 0;
        if (pressed_ != Part::kNone) SetTimer(kRepeatTimer, kFirstDelay);
      }
      Invalidate();
      return 0;
    }
    case msg::kMouseMove: {
      if (pressed_ == Part::kNone) return 0;
      const Point p = LParamToPoint(lParam);
      lastPoint_ = p;
      if (dragging_) {
        const int32_t along = (vertical() ? p.y : p.x) - ArrowLength() - dragGrab_;
        const int32_t room = Length() - 2 * ArrowLength() - ThumbLength();
        const int64_t span = int64_t(MaxPos()) - info_.min;
        const int32_t pos =
            room > 0 ? ClampPos(info_.min +
                                (int64_t(std::clamp(along, 0, room)) * span + room / 2) / room)
                     : info_.min;
        if (pos != info_.trackPos) {
          info_.trackPos = pos;
          Invalidate();
          Notify(sb::kThumbTrack, pos);
        }
        return 0;
      }
      const bool inside = basic::Inside(PartRect(pressed_), p) ||
                          ((pressed_ == Part::kPageUp || pressed_ == Part::kPageDown) &&
                           basic::Inside(GetClientRect(), p));
      if (inside != inside_) {
        inside_ = inside;
        Invalidate();
      }
      return 0;
    }
    case msg::kLButtonUp:
    case msg::kCaptureChanged: {
      if (pressed_ == Part::kNone) return 0;
      const bool wasDragging = dragging_;
      pressed_ = Part::kNone;
      dragging_ = false;
      KillTimer(kRepeatTimer);
      if (message == msg::kLButtonUp && GetCapture() == this) ReleaseCapture();
      Invalidate();
      // A window being destroyed is hidden first: it tells nobody.
      if (!(style() & ws::kVisible)) return 0;
      if (wasDragging) Notify(sb::kThumbPosition, info_.trackPos);
      if (IsWindow(this)) Notify(sb::kEndScroll);
      return 0;
    }
    case msg::kTimer:
      if (wParam != kRepeatTimer) return DefaultProc(message, wParam, lParam);
      if (pressed_ == Part::kNone) {
        KillTimer(kRepeatTimer);
        return 0;
      }
      SetTimer(kRepeatTimer, kRepeatDelay);
      RepeatAction();
      return 0;
    case msg::kKeyDown: {
      uint16_t code;
      switch (wParam) {
        case vk::kUp:
        case vk::kLeft:
          code = sb::kLineUp;
          break;
        case vk::kDown:
        case vk::kRight:
          code = sb::kLineDown;
          break;
        case vk::kPrior:
          code = sb::kPageUp;
          break;
        case vk::kNext:
          code = sb::kPageDown;
          break;
        case vk::kHome:
          code = sb::kTop;
          break;
        case vk::kEnd:
          code = sb::kBottom;
          break;
        default:
          return DefaultProc(message, wParam, lParam);
      }
      Notify(code);
      if (IsWindow(this)) Notify(sb::kEndScroll);
      return 0;
    }

    case sbm::kSetPos: {
      const int32_t old = info_.pos;
      info_.pos = ClampPos(int32_t(intptr_t(wParam)));
      if (lParam && info_.pos != old) Invalidate();
      return old;
    }
    case sbm::kGetPos:
      return info_.pos;
    case sbm::kSetRange:
    case sbm::kSetRangeRedraw: {
      const int32_t old = info_.pos;
      info_.min = int32_t(intptr_t(wParam));
      info_.max = int32_t(lParam);
      if (info_.max < info_.min) std::swap(info_.min, info_.max);
      info_.pos = ClampPos(info_.pos);
      if (message == sbm::kSetRangeRedraw) Invalidate();
      return old;
    }
    case sbm::kGetRange:
      if (wParam) *reinterpret_cast<int32_t*>(wParam) = info_.min;
      if (lParam) *reinterpret_cast<int32_t*>(lParam) = info_.max;
      return 0;
    case sbm::kEnableArrows:
      disabledArrows_ = wParam & esb::kDisableBoth;
      Invalidate();
      return 1;
    case sbm::kSetScrollInfo: {
      const ScrollInfo* in = reinterpret_cast<const ScrollInfo*>(lParam);
      if (!in) return info_.pos;
      if (in->mask & ScrollInfo::kRange) {
        info_.min = in->min;
        info_.max = std::max(in->min, in->max);
      }
      if (in->mask & ScrollInfo::kPage) {
        const int64_t span = int64_t(info_.max) - info_.min + 1;
        info_.page = uint32_t(std::clamp<int64_t>(in->page, 0, std::max<int64_t>(span, 0)));
      }
      if (in->mask & ScrollInfo::kPos) info_.pos = in->pos;
      info_.pos = ClampPos(info_.pos);
      if (wParam) Invalidate();
      return info_.pos;
    }
    case sbm::kGetScrollInfo: {
      ScrollInfo* out = reinterpret_cast<ScrollInfo*>(lParam);
      if (!out) return 0;
      if (out->mask & ScrollInfo::kRange) {
        out->min = info_.min;
        out->max = info_.max;
      }
      if (out->mask & ScrollInfo::kPage) out->page = info_.page;
      if (out->mask & ScrollInfo::kPos) out->pos = info_.pos;
      if (out->mask & ScrollInfo::kTrackPos) out->trackPos = dragging_ ? info_.trackPos : info_.pos;
      return 1;
    }
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
