// Up-down controls: two arrows that step a position within a range, usually
// beside a buddy edit that shows it. Each step asks the parent first
// (udn::kDeltaPos with the position and the change; a non-zero answer
// cancels), then moves the position, writes it into the buddy (set-buddy-int
// style) and tells the parent with the scroll message (sb::kThumbPosition and
// the position); releasing the arrow sends sb::kEndScroll. Holding an arrow
// repeats through a timer. The position never leaves the range.
#include <cstdlib>
#include <string>

#include "platform/controls_basic.h"
#include "platform/controls_basic_internal.h"

namespace ui {

namespace {

constexpr uintptr_t kSpinTimer = 1;
constexpr uint32_t kSpinFirstDelay = 500;
constexpr uint32_t kSpinRepeatDelay = 100;

// The position as text, with thousands separators unless asked not to.
std::string PositionText(int32_t pos, bool separators) {
  const std::string digits = std::to_string(int64_t(pos) < 0 ? -int64_t(pos) : int64_t(pos));
  std::string text = pos < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator before each group of three counted from the right.
    if (separators && i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// A whole number from text: blanks around it, a sign and thousands
// separators allowed; false for anything else or a number beyond 32 bits.
bool ParseNumber(const std::string& text, int64_t* out) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ')
    ++i;
  while (n > i && text[n - 1] == ' ')
    --n;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  bool digits = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == ',') continue;
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    digits = true;
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (!digits) return false;
  *out = negative ? -value : value;
  return *out >= INT32_MIN && *out <= INT32_MAX;
}

}  // namespace

bool UpDown::ReadBuddy() {
  if (!(style() & uds::kSetBuddyInt) || !buddy_ || !IsWindow(buddy_)) return true;
  int64_t value = 0;
  if (!ParseNumber(buddy_->GetText(), &value)) return false;
  const int32_t low = std::min(min_, max_), high = std::max(min_, max_);
  pos_ = int32_t(std::clamp<int64_t>(value, low, high));
  return value >= low && value <= high;
}

void UpDown::WriteBuddy() {
  if (!(style() & uds::kSetBuddyInt) || !buddy_ || !IsWindow(buddy_)) return;
  const std::string text = PositionText(pos_, !(style() & uds::kNoThousands));
  if (buddy_->GetText() != text) buddy_->SetText(text);
}

void UpDown::AttachBuddy(Window* buddy) {
  if (Edit* old = dynamic_cast<Edit*>(buddy_ && IsWindow(buddy_) ? buddy_ : nullptr))
    if (old->buddyOf_ == this) old->buddyOf_ = old->arrowKeysTo_ = nullptr;
  buddy_ = buddy;
  if (Edit* edit = dynamic_cast<Edit*>(buddy_ && IsWindow(buddy_) ? buddy_ : nullptr)) {
    // The edit tells this control when it goes.
    edit->buddyOf_ = this;
    edit->arrowKeysTo_ = (style() & uds::kArrowKeys) ? this : nullptr;
  }
  if (!buddy_ || !IsWindow(buddy_)) return;
  if ((style() & (uds::kAlignLeft | uds::kAlignRight)) && buddy_->GetParent() == GetParent()) {
    // Take the buddy's height and a strip of its width on the chosen side.
    const Rect b = buddy_->GetRectInParent();
    const int32_t width = std::min(GetRectInParent().Width(), b.Width());
    Rect mine, rest = b;
    if (style() & uds::kAlignRight) {
      mine = Rect{b.right - width, b.top, b.right, b.bottom};
      rest.right -= width;
    } else {
      mine = Rect{b.left, b.top, b.left + width, b.bottom};
      rest.left += width;
    }
    buddy_->MoveWindow(rest);
    MoveWindow(mine);
  }
  WriteBuddy();
}

void UpDown::Step(int direction) {
  ReadBuddy();
  const int32_t delta = max_ >= min_ ? direction : -direction;
  UpDownNotify note;
  note.header.code = udn::kDeltaPos;
  note.pos = pos_;
  note.delta = delta;
  if (NotifyParent(&note.header) != 0 || !IsWindow(this)) return;
  const int32_t low = std::min(min_, max_), high = std::max(min_, max_);
  int64_t target = int64_t(pos_) + note.delta;
  if (target < low || target > high) {
    if (style() & uds::kWrap)
      target = target < low ? high : low;
    else
      target = std::clamp<int64_t>(target, low, high);
  }
  if (int32_t(target) == pos_) {
    WriteBuddy();  // a bad or outside text is put right
    return;
  }
  pos_ = int32_t(target);
  WriteBuddy();
  if (!IsWindow(this)) return;
  Invalidate();
  if (Window* parent = GetParent())
    parent->Send(horizontal() ? msg::kHScroll : msg::kVScroll,
                 MakeWParam(sb::kThumbPosition, uint16_t(pos_)), LPARAM(this));
}

void UpDown::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect c = GetClientRect();
  const bool horz = horizontal();
  // Up is the top half (the right one when horizontal).
  const Rect upper = horz ? Rect{c.left + c.Width() / 2, c.top, c.right, c.bottom}
                          : Rect{c.left, c.top, c.right, c.top + c.Height() / 2};
  const Rect lower = horz ? Rect{c.left, c.top, c.left + c.Width() / 2, c.bottom}
                          : Rect{c.left, c.top + c.Height() / 2, c.right, c.bottom};
  const gfx::Color ink = GetSysColor(IsEnabled() ? color::kButtonText : color::kGrayText);
  auto inkBrush = gfx::Brush::Solid(ink);
  for (int half = 0; half < 2; ++half) {
    const Rect r = half == 0 ? upper : lower;
    const bool down = inside_ && pressed_ == (half == 0 ? 1 : -1);
    dc->FillRect(r, GetSysColorBrush(color::kButtonFace));
    if (down)
      basic::DrawEdge(*dc, r, GetSysColor(color::kButtonShadow),
                      GetSysColor(color::kButtonHighlight));
    else
      basic::DrawEdge(*dc, r, GetSysColor(color::kButtonHighlight),
                      GetSysColor(color::k3DDarkShadow));
    // A small triangle pointing away from the middle.
    const int32_t size = std::max(1, std::min(r.Width(), r.Height()) / 4);
    const int32_t cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
    for (int32_t i = 0; i < size; ++i) {
      const int32_t along = half == 0 ? -size / 2 + i : size / 2 - i;
      if (horz)
        dc->FillRect(Rect{cx - along, cy - i, cx - along + 1, cy + i + 1}, inkBrush.get());
      else
        dc->FillRect(Rect{cx - i, cy + along, cx + i + 1, cy + along + 1}, inkBrush.get());
    }
  }
  EndPaint(&info);
}

LRESULT UpDown::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kCreate: {
      const LRESULT r = Window::WindowProc(message, wParam, lParam);
      if (r == -1) return r;
      if (style() & uds::kAutoBuddy) {
        // The control created just before this one.
        const std::vector<Window*> order = basic::DialogOrder(this);
        auto self = std::find(order.begin(), order.end(), this);
        if (self != order.end() && self != order.begin()) AttachBuddy(*(self - 1));
      }
      return r;
    }
    case msg::kDestroy:
      if (Edit* edit = dynamic_cast<Edit*>(buddy_ && IsWindow(buddy_) ? buddy_ : nullptr))
        if (edit->buddyOf_ == this) edit->buddyOf_ = edit->arrowKeysTo_ = nullptr;
      buddy_ = nullptr;
      return Window::WindowProc(message, wParam, lParam);
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;
    case msg::kEnable:
      Invalidate();
      return 0;
    case msg::kGetDlgCode:
      return (style() & uds::kArrowKeys) ? dlgc::kWantArrows : 0;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk: {
      if (!IsEnabled()) return 0;
      const Point p = LParamToPoint(lParam);
      const Rect c = GetClientRect();
      if (!basic::Inside(c, p)) return 0;
      pressed_ = horizontal() ? (p.x >= c.left + c.Width() / 2 ? 1 : -1)
                              : (p.y < c.top + c.Height() / 2 ? 1 : -1);
      inside_ = true;
      SetCapture();
      Invalidate();
      Step(pressed_);
      if (IsWindow(this) && pressed_) SetTimer(kSpinTimer, kSpinFirstDelay);
      return 0;
    }
    case msg::kMouseMove: {
      if (!pressed_) return 0;
      const Point p = LParamToPoint(lParam);
      const Rect c = GetClientRect();
      const bool upper =
          horizontal() ? p.x >= c.left + c.Width() / 2 : p.y < c.top + c.Height() / 2;
      const bool inside = basic::Inside(c, p) && (upper == (pressed_ > 0));
      if (inside != inside_) {
        inside_ = inside;
        Invalidate();
      }
      return 0;
    }
    case msg::kLButtonUp:
    case msg::kCaptureChanged: {
      if (!pressed_) return 0;
      pressed_ = 0;
      inside_ = false;
      KillTimer(kSpinTimer);
      if (message == msg::kLButtonUp && GetCapture() == this) ReleaseCapture();
      Invalidate();
      // A window being destroyed is hidden first: it tells nobody.
      if (!(style() & ws::kVisible)) return 0;
      if (Window* parent = GetParent())
        parent->Send(horizontal() ? msg::kHScroll : msg::kVScroll,
                     MakeWParam(sb::kEndScroll, uint16_t(pos_)), LPARAM(this));
      return 0;
    }
    case msg::kTimer:
      if (wParam != kSpinTimer) return DefaultProc(message, wParam, lParam);
      if (!pressed_) {
        KillTimer(kSpinTimer);
        return 0;
      }
      SetTimer(kSpinTimer, kSpinRepeatDelay);
      if (inside_) Step(pressed_);
      return 0;
    case msg::kKeyDown:
      if (style() & uds::kArrowKeys) {
        if (wParam == vk::kUp || wParam == vk::kRight) {
          Step(1);
          return 0;
        }
        if (wParam == vk::kDown || wParam == vk::kLeft) {
          Step(-1);
          return 0;
        }
      }
      return DefaultProc(message, wParam, lParam);

    case udm::kSetRange:
      return Send(udm::kSetRange32, WPARAM(intptr_t(int16_t(HighWord(uintptr_t(lParam))))),
                  LPARAM(int16_t(LowWord(uintptr_t(lParam)))));
    case udm::kSetRange32: {
      min_ = int32_t(intptr_t(wParam));
      max_ = int32_t(lParam);
      const int32_t low = std::min(min_, max_), high = std::max(min_, max_);
      const int32_t clamped = std::clamp(pos_, low, high);
      if (clamped != pos_) {
        pos_ = clamped;
        WriteBuddy();
      }
      return 0;
    }
    case udm::kGetRange:
      return MakeLParam(uint16_t(int16_t(max_)), uint16_t(int16_t(min_)));
    case udm::kGetRange32:
      if (wParam) *reinterpret_cast<int32_t*>(wParam) = min_;
      if (lParam) *reinterpret_cast<int32_t*>(lParam) = max_;
      return 0;
    case udm::kSetPos:
      return Send(udm::kSetPos32, 0, LPARAM(int16_t(LowWord(uintptr_t(lParam)))));
    case udm::kSetPos32: {
      const int32_t old = pos_;
      const int32_t low = std::min(min_, max_), high = std::max(min_, max_);
      pos_ = int32_t(std::clamp<int64_t>(int64_t(int32_t(lParam)), low, high));
      // Writing the buddy tells its parent of the change, which may destroy
      // this control: nothing of it is touched after.
      Invalidate();
      WriteBuddy();
      return old;
    }
    case udm::kGetPos: {
      const bool ok = ReadBuddy();
      return MakeLParam(uint16_t(int16_t(pos_)), ok ? 0 : 1);
    }
    case udm::kGetPos32: {
      const bool ok = ReadBuddy();
      if (lParam) *reinterpret_cast<bool*>(lParam) = !ok;
      return pos_;
    }
    case udm::kSetBuddy: {
      Window* old = buddy_ && IsWindow(buddy_) ? buddy_ : nullptr;
      AttachBuddy(reinterpret_cast<Window*>(wParam));
      return LRESULT(old);
    }
    case udm::kGetBuddy:
      return buddy_ && IsWindow(buddy_) ? LRESULT(buddy_) : 0;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
