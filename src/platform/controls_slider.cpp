// The slider: a channel, a thumb and tick marks, moved by keys, clicks and
// drags, telling its parent with the horizontal scroll message. Here too the
// classes of the slider, the date and time pickers and the band bar are
// registered.
#include "platform/controls_slider.h"

#include <algorithm>

#include "platform/controls_bands.h"
#include "platform/controls_basic_internal.h"
#include "platform/controls_internal.h"
#include "platform/controls_pickers.h"

namespace ui {

namespace slider_parts {

// Turns input into positions and positions into pixels for a slider whose state is a range, a
// position and one current press. Keys, clicks beside the thumb and timer ticks work out a 64-bit
// target for MoveAndNotify, which clamps it, repaints and tells the parent; a drag takes its
// target from PosOfX. XOfPos goes the other way, and painting and hit testing share the thumb
// rectangle built on it. Telling the parent runs its code at once, so the slider may be gone when
// the call returns, and the bool results say whether members may still be used.
constexpr int32_t kThumbHalf = 5;  // the thumb is 11 pixels wide, centred on its position
constexpr int32_t kSideGap = 3;    // between the client's side and the thumb at an end
constexpr int32_t kThumbTop = 2;
constexpr int32_t kThumbTallest = 18;
constexpr int32_t kTickRoom = 6;  // below the thumb, for the tick marks
constexpr uintptr_t kPageTimer = 1;
constexpr uint32_t kPageFirstDelay = 400;
constexpr uint32_t kPageRepeatDelay = 100;

// Control needs a constructor without arguments, since the factory calls it for a new window. With
// the double click style the second of two quick presses arrives as kLButtonDblClk, which the
// slider treats as another press.
template <typename Control>
void RegisterOne(const char* name) {
  WindowClass cls;
  cls.name = name;
  cls.style = cs::kDoubleClicks;
  cls.cursor = LoadStandardCursor(cursor_id::kArrow);
  cls.factory = [] { return new Control(); };
  RegisterWindowClass(cls);
}

}  // namespace slider_parts

void RegisterValueControlClasses() {
  slider_parts::RegisterOne<Slider>(control_class::kSlider);
  slider_parts::RegisterOne<DateTimePicker>(control_class::kDateTimePicker);
  slider_parts::RegisterOne<BandBar>(control_class::kBandBar);
}

// ---------------------------------------------------------------------------
// Geometry.

int32_t Slider::TrackLeft() const {
  return slider_parts::kSideGap + slider_parts::kThumbHalf;
}

int32_t Slider::TrackRight() const {
  // The same margin is kept on both sides: a client 200 wide gives a track from 8 to 191. In a
  // very narrow client the max makes the track empty instead of reversed.
  return std::max(TrackLeft(), GetClientRect().Width() - 1 - TrackLeft());
}

Rect Slider::ThumbRect() const {
  const int32_t height = GetClientRect().Height();
  const int32_t room = (style() & sls::kNoTicks) ? 2 : slider_parts::kTickRoom;
  // The thumb gives way to the room below it: with ticks a client 30 high puts the bottom at 20,
  // one 16 high at 10. It keeps a height of at least 4 even in a lower client.
  const int32_t bottom =
      std::max(slider_parts::kThumbTop + 4,
               std::min(height - room, slider_parts::kThumbTop + slider_parts::kThumbTallest));
  const int32_t x = XOfPos(pos_);
  return Rect{x - slider_parts::kThumbHalf, slider_parts::kThumbTop,
              x + slider_parts::kThumbHalf + 1, bottom};
}

Rect Slider::ChannelRect() const {
  const Rect thumb = ThumbRect();
  const int32_t middle = (thumb.top + thumb.bottom) / 2;
  return Rect{slider_parts::kSideGap, middle - 2, GetClientRect().Width() - slider_parts::kSideGap,
              middle + 2};
}

// Adding half the span rounds to the nearest pixel. On a track from 8 to 191 with the range 0 to
// 100, position 50 gives 8 + (9150 + 50) / 100 = 100. An empty range has no scale to divide by and
// puts the thumb at the left end.
int32_t Slider::XOfPos(int32_t pos) const {
  const int64_t span = int64_t(max_) - min_;
  const int64_t width = TrackRight() - TrackLeft();
  if (span <= 0) return TrackLeft();
  return TrackLeft() + int32_t(((int64_t(pos) - min_) * width + span / 2) / span);
}

// The inverse of XOfPos, with the pointer first held to the track, so a drag beyond an end gives
// that end. An empty range or track would mean dividing by zero and gives min_ instead.
int32_t Slider::PosOfX(int32_t x) const {
  const int64_t span = int64_t(max_) - min_;
  const int64_t width = TrackRight() - TrackLeft();
  if (span <= 0 || width <= 0) return min_;
  const int64_t along = std::clamp<int64_t>(int64_t(x) - TrackLeft(), 0, width);
  return Clamp(min_ + (along * span + width / 2) / width);
}

int32_t Slider::Clamp(int64_t pos) const {
  return int32_t(std::clamp<int64_t>(pos, min_, max_));
}

// Expects min <= max, which the callers arrange, because clamping needs its bounds in order. The
// range is stored first, as the page and the position are worked out from it. The 64-bit
// difference lets a range span all of int32_t without overflow.
void Slider::TakeRange(int32_t min, int32_t max) {
  min_ = min;
  max_ = max;
  if (!pageSet_) page_ = int32_t(std::max<int64_t>(1, (int64_t(max_) - min_) / 5));
  pos_ = Clamp(pos_);
}

// ---------------------------------------------------------------------------
// Telling the parent.

bool Slider::Notify(uint16_t code) {
  Window* parent = GetParent() ? GetParent() : GetOwner();
  if (!parent) return true;
  const bool thumb = code == sb::kThumbTrack || code == sb::kThumbPosition;
  // Only the thumb codes carry the position, cut to 16 bits: 70000 arrives as 4464. The parent
  // handles the message before Send returns and may have destroyed the slider by then, which the
  // result reports.
  parent->Send(msg::kHScroll, MakeWParam(code, thumb ? uint16_t(pos_) : 0), LPARAM(this));
  return IsWindow(this);
}

bool Slider::MoveAndNotify(int64_t pos, uint16_t code) {
  const int32_t to = Clamp(pos);
  if (to != pos_) {
    pos_ = to;
    Invalidate();
  }
  return Notify(code);
}

// The direction is fixed for the whole press, so a thumb that jumps past the pointer does not page
// back. With the range 0 to 100, a page of 20 and a client 200 wide, a press at x = 50 pages once
// to 20; the thumb then covers 40 to 50 and paging stops.
bool Slider::PageTowardPointer() {
  const Rect thumb = ThumbRect();
  if (press_ == Press::kPageUp && pointer_.x < thumb.left)
    return MoveAndNotify(int64_t(pos_) - page_, sb::kPageUp);
  if (press_ == Press::kPageDown && pointer_.x >= thumb.right)
    return MoveAndNotify(int64_t(pos_) + page_, sb::kPageDown);
  return true;
}

void Slider::EndPress(Press was) {
  KillTimer(slider_parts::kPageTimer);
  Invalidate();
  // A window being destroyed is hidden first: it tells nobody.
  if (!(style() & ws::kVisible)) return;
  if (was == Press::kThumb && !Notify(sb::kThumbPosition)) return;
  Notify(sb::kEndScroll);
}

// ---------------------------------------------------------------------------
// Painting.

void Slider::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  dc->FillRect(client, basic::AskColours(this, *dc, msg::kCtlColorStatic, color::kButtonFace));
  const Rect channel = ChannelRect();
  dc->FillRect(channel, GetSysColorBrush(color::kWindow));
  basic::DrawEdge(*dc, channel, GetSysColor(color::kButtonShadow),
                  GetSysColor(color::kButtonHighlight));
  const Rect thumb = ThumbRect();
  if (!(style() & sls::kNoTicks)) {
    auto tick = [&](int32_t pos) {
      const int32_t x = XOfPos(pos);
      dc->FillRect(Rect{x, thumb.bottom + 2, x + 1, thumb.bottom + 5},
                   GetSysColorBrush(color::kButtonText));
    };
    tick(min_);
    tick(max_);
    if (style() & sls::kAutoTicks) {
      // At most one tick per two pixels of track.
      const int64_t span = int64_t(max_) - min_;
      // A track 183 pixels wide allows 91 steps. The range 0 to 1000 with a page of 5 would make
      // 200, so just the two end ticks are drawn. The 64-bit counter can pass max_ without
      // overflowing.
      const int64_t most = std::max<int64_t>(1, (TrackRight() - TrackLeft()) / 2);
      if (page_ > 0 && span / page_ <= most)
        for (int64_t p = int64_t(min_) + page_; p < max_; p += page_)
          tick(int32_t(p));
    }
  }
  const bool enabled = IsEnabled();
  dc->FillRect(thumb,
               GetSysColorBrush(press_ == Press::kThumb ? color::k3DLight : color::kButtonFace));
  basic::DrawEdge(*dc, thumb, GetSysColor(color::kButtonHighlight),
                  GetSysColor(color::k3DDarkShadow));
  basic::DrawEdge(*dc, basic::Inset(thumb, 1), GetSysColor(color::k3DLight),
                  GetSysColor(color::kButtonShadow));
  if (!enabled) {
    // A disabled thumb shows as a hollow outline.
    dc->FillRect(basic::Inset(thumb, 2), GetSysColorBrush(color::kButtonFace));
    dc->FrameRect(thumb, GetSysColorBrush(color::kGrayText));
  }
  if (GetFocus() == this) dc->DrawFocusRect(client);
  EndPaint(&info);
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT Slider::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;
    case msg::kSize:
    case msg::kEnable:
    case msg::kSetFocus:
    case msg::kKillFocus:
      Invalidate();
      return 0;
    case msg::kGetDlgCode:
      return dlgc::kWantArrows;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk: {
      if (!IsEnabled() || press_ != Press::kNone) return 0;
      if (GetFocus() != this) {
        SetFocus();
        if (!IsWindow(this)) return 0;
      }
      const Point p = LParamToPoint(lParam);
      const Rect thumb = ThumbRect();
      pointer_ = p;
      SetCapture();
      if (p.x >= thumb.left && p.x < thumb.right) {
        press_ = Press::kThumb;
        // The offset keeps the thumb from jumping to the pointer: a press at 103 on a thumb
        // centred at 100 stores 3, and a move to 120 then aims the centre at 117.
        grab_ = p.x - XOfPos(pos_);
        Invalidate();
        return 0;
      }
      press_ = p.x < thumb.left ? Press::kPageUp : Press::kPageDown;
      if (!PageTowardPointer()) return 0;
      // The parent may have taken the capture while it was told of the first page; the press is
      // over then and needs no timer.
      if (press_ != Press::kNone) SetTimer(slider_parts::kPageTimer, slider_parts::kPageFirstDelay);
      return 0;
    }
    case msg::kMouseMove: {
      if (press_ == Press::kNone) return 0;
      pointer_ = LParamToPoint(lParam);
      if (press_ == Press::kThumb) {
        const int32_t to = PosOfX(pointer_.x - grab_);
        if (to != pos_) MoveAndNotify(to, sb::kThumbTrack);
      }
      return 0;
    }
    case msg::kLButtonUp:
    case msg::kCaptureChanged: {
      if (press_ == Press::kNone) return 0;
      const Press was = press_;
      // Ended first, so that the capture change releasing causes finds it so.
      press_ = Press::kNone;
      if (message == msg::kLButtonUp && GetCapture() == this) {
        ReleaseCapture();
        if (!IsWindow(this)) return 0;
      }
      EndPress(was);
      return 0;
    }
    case msg::kTimer:
      if (wParam != slider_parts::kPageTimer) return DefaultProc(message, wParam, lParam);
      if (press_ != Press::kPageUp && press_ != Press::kPageDown) {
        KillTimer(slider_parts::kPageTimer);
        return 0;
      }
      // Set before paging, because the parent may destroy the slider during that call. From the
      // first tick on the shorter delay applies.
      SetTimer(slider_parts::kPageTimer, slider_parts::kPageRepeatDelay);
      PageTowardPointer();
      return 0;
    case msg::kKeyDown: {
      if (!IsEnabled()) return 0;
      // Held in 64 bits so that a step from near an end of int32_t cannot wrap before it is
      // clamped.
      int64_t to = pos_;
      uint16_t code;
      switch (wParam) {
        case vk::kLeft:
        case vk::kUp:
          code = sb::kLineUp;
          to -= line_;
          break;
        case vk::kRight:
        case vk::kDown:
          code = sb::kLineDown;
          to += line_;
          break;
        case vk::kPrior:
          code = sb::kPageUp;
          to -= page_;
          break;
        case vk::kNext:
          code = sb::kPageDown;
          to += page_;
          break;
        case vk::kHome:
          code = sb::kTop;
          to = min_;
          break;
        case vk::kEnd:
          code = sb::kBottom;
          to = max_;
          break;
        default:
          return DefaultProc(message, wParam, lParam);
      }
      if (MoveAndNotify(to, code)) Notify(sb::kEndScroll);
      return 0;
    }

    case slm::kGetPos:
      return pos_;
    case slm::kGetRangeMin:
      return min_;
    case slm::kGetRangeMax:
      return max_;
    case slm::kSetPos: {
      const int32_t to = Clamp(int64_t(int32_t(lParam)));
      if (to != pos_) {
        pos_ = to;
        if (wParam) Invalidate();
      }
      return 0;
    }
    case slm::kSetRange: {
      const int32_t a = int32_t(intptr_t(wParam)), b = int32_t(lParam);
      TakeRange(std::min(a, b), std::max(a, b));
      Invalidate();
      return 0;
    }
    case slm::kSetRangeMin:
    case slm::kSetRangeMax: {
      // Raising the minimum of the range 0 to 100 to 150 gives 150 to 150; the position moves to
      // 150, and a page that was not set becomes 1.
      const int32_t value = int32_t(lParam);
      if (message == slm::kSetRangeMin)
        TakeRange(value, std::max(value, max_));
      else
        TakeRange(std::min(value, min_), value);
      if (wParam) Invalidate();
      return 0;
    }
    case slm::kSetLineSize:
    case slm::kSetPageSize: {
      int32_t& size = message == slm::kSetLineSize ? line_ : page_;
      const int32_t old = size;
      // A size below 1 becomes 1, so that a key step moves and the tick loop in Paint advances.
      // The page also spaces the automatic ticks, hence the repaint.
      size = std::max<int32_t>(1, int32_t(lParam));
      if (message == slm::kSetPageSize) {
        pageSet_ = true;
        Invalidate();
      }
      return old;
    }
    case slm::kGetLineSize:
      return line_;
    case slm::kGetPageSize:
      return page_;
    case slm::kGetThumbRect:
    case slm::kGetChannelRect:
      if (Rect* out = reinterpret_cast<Rect*>(lParam))
        *out = message == slm::kGetThumbRect ? ThumbRect() : ChannelRect();
      return 0;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
