// The date and time pickers: three fields in a sunken box with a pair of
// arrows, edited a field at a time from the keyboard or the arrows.
#include "platform/controls_pickers.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/controls_basic_internal.h"

namespace ui {

namespace picker_parts {

constexpr int32_t kEdge = 2;       // the sunken edge's width
constexpr int32_t kTextInset = 3;  // from the edge to the first field
constexpr int32_t kArrowsWidth = 15;
constexpr int32_t kFieldGap = 1;  // around each field's highlight
constexpr int32_t kLastYear = 9999;

DateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  DateTime value;
  if (!localtime_r(&now, &parts)) return value;
  value.year = parts.tm_year + 1900;
  value.month = parts.tm_mon + 1;
  value.day = parts.tm_mday;
  value.hour = parts.tm_hour;
  value.minute = parts.tm_min;
  // A leap second shows as the last ordinary one.
  value.second = std::min(parts.tm_sec, 59);
  return IsValidDateTime(value) ? value : DateTime{};
}

std::string TwoDigits(int32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", int(v));
  return text;
}

}  // namespace picker_parts

bool IsLeapYear(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDateTime(const DateTime& v) {
  return v.year >= 1 && v.year <= picker_parts::kLastYear && v.day >= 1 &&
         v.day <= DaysInMonth(v.year, v.month) && v.hour >= 0 && v.hour <= 23 && v.minute >= 0 &&
         v.minute <= 59 && v.second >= 0 && v.second <= 59;
}

bool DateTimePicker::SetDate(int32_t year, int32_t month, int32_t day) {
  DateTime value = GetDateTime();
  value.year = year;
  value.month = month;
  value.day = day;
  return SetDateTime(value);
}

bool DateTimePicker::SetTime(int32_t hour, int32_t minute, int32_t second) {
  DateTime value = GetDateTime();
  value.hour = hour;
  value.minute = minute;
  value.second = second;
  return SetDateTime(value);
}

// ---------------------------------------------------------------------------
// Fields.

DateTimePicker::Field DateTimePicker::FieldAt(int index) const {
  static constexpr Field kDate[3] = {kYear, kMonth, kDay};
  static constexpr Field kTime[3] = {kHour, kMinute, kSecond};
  index = std::clamp(index, 0, 2);
  return timeFormat() ? kTime[index] : kDate[index];
}

int32_t DateTimePicker::Lowest(Field field) const {
  return field == kYear || field == kMonth || field == kDay ? 1 : 0;
}

int32_t DateTimePicker::Highest(Field field) const {
  switch (field) {
    case kYear:
      return picker_parts::kLastYear;
    case kMonth:
      return 12;
    case kDay:
      return DaysInMonth(value_.year, value_.month);
    case kHour:
      return 23;
    default:
      return 59;
  }
}

int32_t DateTimePicker::ValueOf(Field field) const {
  const int32_t values[] = {value_.year, value_.month,  value_.day,
                            value_.hour, value_.minute, value_.second};
  return values[field];
}

DateTime DateTimePicker::With(Field field, int32_t v) const {
  DateTime value = value_;
  int32_t* fields[] = {&value.year, &value.month,  &value.day,
                       &value.hour, &value.minute, &value.second};
  *fields[field] = v;
  value.day = std::min(value.day, DaysInMonth(value.year, value.month));
  return value;
}

bool DateTimePicker::UserChange(const DateTime& value) {
  if (value == value_ || !IsValidDateTime(value)) return true;
  value_ = value;
  Invalidate();
  DateTimeChange note;
  note.header.code = dtn::kDateTimeChange;
  note.value = value_;
  NotifyParent(&note.header);
  return IsWindow(this);
}

bool DateTimePicker::Step(int direction) {
  ForgetDigits();
  const Field field = FieldAt(current_);
  const int32_t low = Lowest(field), high = Highest(field);
  int32_t v = ValueOf(field) + direction;
  if (field == kYear)
    v = std::clamp(v, low, high);
  else if (v < low)
    v = high;
  else if (v > high)
    v = low;
  return UserChange(With(field, v));
}

bool DateTimePicker::TypeDigit(int digit) {
  const Field field = FieldAt(current_);
  const int32_t high = Highest(field);
  const int width = field == kYear ? 4 : 2;
  int32_t typed = typedCount_ > 0 ? typed_ * 10 + digit : digit;
  int count = typedCount_ + 1;
  if (field != kYear && typed > high) {
    // The digit cannot extend what was typed: it starts the field afresh.
    typed = digit;
    count = 1;
  }
  typed_ = typed;
  typedCount_ = count;
  bool complete = count >= width;
  if (field == kYear) {
    Invalidate();  // the digits typed so far show in the field
  } else {
    complete = complete || int64_t(typed) * 10 > high;
  }
  const bool take = typed >= Lowest(field) && (field != kYear || complete);
  if (complete) {
    ForgetDigits();
    if (current_ < 2) ChooseField(current_ + 1);
  }
  return take ? UserChange(With(field, typed)) : true;
}

void DateTimePicker::ChooseField(int index) {
  index = std::clamp(index, 0, 2);
  if (index == current_) return;
  ForgetDigits();
  current_ = index;
  Invalidate();
}

void DateTimePicker::ForgetDigits() {
  if (typedCount_ > 0 && FieldAt(current_) == kYear) Invalidate();
  typed_ = 0;
  typedCount_ = 0;
}

// ---------------------------------------------------------------------------
// Geometry and painting.

std::string DateTimePicker::FieldText(int index) const {
  const Field field = FieldAt(index);
  if (field != kYear) return picker_parts::TwoDigits(ValueOf(field));
  if (typedCount_ > 0 && index == current_) return std::to_string(typed_);
  char text[16];
  std::snprintf(text, sizeof text, "%04d", int(value_.year));
  return text;
}

Rect DateTimePicker::ArrowsRect() const {
  const Rect c = GetClientRect();
  return Rect{std::max(c.left, c.right - picker_parts::kEdge - picker_parts::kArrowsWidth),
              c.top + picker_parts::kEdge, c.right - picker_parts::kEdge,
              c.bottom - picker_parts::kEdge};
}

void DateTimePicker::FieldRects(Rect rects[3]) const {
  measure_.SelectFont(&ControlFont(this));
  const Rect c = GetClientRect();
  const int32_t separator = measure_.GetTextExtent(timeFormat() ? ":" : "-").cx;
  // Every field is as wide as its widest text, so that the fields stay put.
  const int32_t digit = measure_.GetTextExtent("00").cx / 2;
  int32_t x = c.left + picker_parts::kEdge + picker_parts::kTextInset;
  for (int i = 0; i < 3; ++i) {
    const int32_t width = digit * (FieldAt(i) == kYear ? 4 : 2) + 2 * picker_parts::kFieldGap;
    rects[i] = Rect{x, c.top + picker_parts::kEdge, x + width, c.bottom - picker_parts::kEdge};
    x += width + separator;
  }
}

void DateTimePicker::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  const bool enabled = IsEnabled();
  dc->FillRect(client, GetSysColorBrush(enabled ? color::kWindow : color::kButtonFace));
  basic::DrawEdge(*dc, client, GetSysColor(color::kButtonShadow),
                  GetSysColor(color::kButtonHighlight));
  basic::DrawEdge(*dc, basic::Inset(client, 1), GetSysColor(color::k3DDarkShadow),
                  GetSysColor(color::k3DLight));
  dc->SelectFont(&ControlFont(this));
  dc->SetBkMode(gfx::BkMode::kTransparent);
  Rect rects[3];
  FieldRects(rects);
  const bool focused = GetFocus() == this;
  const uint32_t flags = gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kCenter;
  for (int i = 0; i < 3; ++i) {
    const bool current = focused && i == current_;
    if (current) dc->FillRect(rects[i], GetSysColorBrush(color::kHighlight));
    dc->SetTextColor(GetSysColor(!enabled  ? color::kGrayText
                                 : current ? color::kHighlightText
                                           : color::kWindowText));
    dc->DrawText(FieldText(i), rects[i], flags);
    if (i < 2) {
      dc->SetTextColor(GetSysColor(enabled ? color::kWindowText : color::kGrayText));
      dc->DrawText(timeFormat() ? ":" : "-",
                   Rect{rects[i].right, rects[i].top, rects[i + 1].left, rects[i].bottom}, flags);
    }
  }
  // The arrows: two raised buttons, one over the other.
  const Rect arrows = ArrowsRect();
  const int32_t middle = arrows.top + arrows.Height() / 2;
  const gfx::Color ink = GetSysColor(enabled ? color::kButtonText : color::kGrayText);
  for (int half = 0; half < 2; ++half) {
    const Rect r = half == 0 ? Rect{arrows.left, arrows.top, arrows.right, middle}
                             : Rect{arrows.left, middle, arrows.right, arrows.bottom};
    dc->FillRect(r, GetSysColorBrush(color::kButtonFace));
    basic::DrawEdge(*dc, r, GetSysColor(color::kButtonHighlight),
                    GetSysColor(color::k3DDarkShadow));
    const int32_t cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
    for (int32_t row = 0; row < 3; ++row) {
      const int32_t y = half == 0 ? cy - 1 + row : cy + 1 - row;
      for (int32_t x = cx - row; x <= cx + row; ++x)
        dc->SetPixel(x, y, ink);
    }
  }
  EndPaint(&info);
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT DateTimePicker::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kCreate:
      value_ = picker_parts::LocalNow();
      return Window::WindowProc(message, wParam, lParam);
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;
    case msg::kSize:
    case msg::kEnable:
    case msg::kSetFocus:
      Invalidate();
      return 0;
    case msg::kKillFocus:
      ForgetDigits();
      Invalidate();
      return 0;
    case msg::kSetFont:
      Window::WindowProc(message, wParam, lParam);
      Invalidate();
      return 0;
    case msg::kGetDlgCode:
      return dlgc::kWantArrows | dlgc::kWantChars;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk: {
      if (!IsEnabled()) return 0;
      if (GetFocus() != this) {
        SetFocus();
        if (!IsWindow(this)) return 0;
      }
      const Point p = LParamToPoint(lParam);
      const Rect arrows = ArrowsRect();
      if (basic::Inside(arrows, p)) {
        Step(p.y < arrows.top + arrows.Height() / 2 ? 1 : -1);
        return 0;
      }
      // The field under the pointer, or the nearest one beside it.
      Rect rects[3];
      FieldRects(rects);
      int chosen = 0;
      for (int i = 1; i < 3; ++i)
        if (p.x >= rects[i].left) chosen = i;
      ChooseField(chosen);
      return 0;
    }
    case msg::kKeyDown:
      if (!IsEnabled()) return 0;
      switch (wParam) {
        case vk::kLeft:
          ChooseField(current_ - 1);
          return 0;
        case vk::kRight:
          ChooseField(current_ + 1);
          return 0;
        case vk::kUp:
          Step(1);
          return 0;
        case vk::kDown:
          Step(-1);
          return 0;
        case vk::kHome:
        case vk::kEnd: {
          ForgetDigits();
          const Field field = FieldAt(current_);
          UserChange(With(field, wParam == vk::kHome ? Lowest(field) : Highest(field)));
          return 0;
        }
        default:
          return DefaultProc(message, wParam, lParam);
      }
    case msg::kChar:
      if (IsEnabled() && wParam >= '0' && wParam <= '9') TypeDigit(int(wParam - '0'));
      return 0;

    case dtm::kGetDateTime:
      if (DateTime* out = reinterpret_cast<DateTime*>(lParam)) {
        *out = value_;
        return 1;
      }
      return 0;
    case dtm::kSetDateTime: {
      const DateTime* in = reinterpret_cast<const DateTime*>(lParam);
      if (!in || !IsValidDateTime(*in)) return 0;
      ForgetDigits();
      if (!(*in == value_)) {
        value_ = *in;
        Invalidate();
      }
      return 1;
    }
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
