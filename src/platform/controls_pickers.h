// The date and time pickers (class control_class::kDateTimePicker): a box
// showing a calendar date as "YYYY-MM-DD" or, with dts::kTimeFormat, a time
// of day as "HH:MM:SS", with small up and down arrows at its right. Both
// hold a whole DateTime; each shows and edits its own half. One field is
// current (the year, or the hour, at first). The user changes it with the
// keys: Left and Right choose the field, Up and Down step it (the year
// stops at its ends, the other fields go round), Home and End take its
// lowest and highest value, and digits type a new value (a field takes the
// digits as they come while they make a value it can hold, and the next
// field becomes current once no further digit could; the year is taken when
// four digits are typed). A click chooses the field under the pointer, and
// the arrows step the current field. A change of the day's month or year
// keeps the day within the month (31 January a month on is 29 February in
// a leap year). Every change the user makes reaches the parent as the notice
// dtn::kDateTimeChange with the new value; setting it from the program
// sends nothing.
#pragma once

#include <cstdint>

#include "platform/controls.h"

namespace ui {

namespace control_class {
constexpr const char* kDateTimePicker = "DateTimePicker";
}  // namespace control_class

// A calendar date (Gregorian, years 1 to 9999) and a time of day.
struct DateTime {
  int32_t year = 1970;
  int32_t month = 1;  // 1 to 12
  int32_t day = 1;    // 1 to the month's length
  int32_t hour = 0;   // 0 to 23
  int32_t minute = 0;
  int32_t second = 0;
  bool operator==(const DateTime&) const = default;
};

bool IsLeapYear(int32_t year);
// The number of days of a month (1 to 12) of a year; 0 for another month.
int32_t DaysInMonth(int32_t year, int32_t month);
// Whether every field lies in its range (29 February only in leap years).
bool IsValidDateTime(const DateTime& value);

// Styles.
namespace dts {
constexpr uint32_t kDateFormat = 0x0000;
constexpr uint32_t kTimeFormat = 0x0009;
}  // namespace dts

namespace dtm {
constexpr uint32_t kGetDateTime = 0x1001;  // lParam: DateTime*; returns 1 (0 for null)
// lParam: const DateTime*; returns 1 when taken, 0 (nothing changed) when
// the value is not a valid date and time.
constexpr uint32_t kSetDateTime = 0x1002;
}  // namespace dtm

namespace dtn {
constexpr int32_t kDateTimeChange = -759;
}  // namespace dtn

// The record of dtn::kDateTimeChange.
struct DateTimeChange {
  NotifyHeader header;
  DateTime value;
};

class DateTimePicker : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  DateTime GetDateTime() {
    DateTime value;
    Send(dtm::kGetDateTime, 0, LPARAM(&value));
    return value;
  }
  // False, and nothing changed, for a value the picker cannot hold.
  bool SetDateTime(const DateTime& value) {
    return Send(dtm::kSetDateTime, 0, LPARAM(&value)) != 0;
  }
  // One half, keeping the other.
  bool SetDate(int32_t year, int32_t month, int32_t day);
  bool SetTime(int32_t hour, int32_t minute, int32_t second);

 private:
  enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond };
  bool timeFormat() const { return (style() & dts::kTimeFormat) == dts::kTimeFormat; }
  Field FieldAt(int index) const;
  int32_t Lowest(Field field) const;
  int32_t Highest(Field field) const;
  int32_t ValueOf(Field field) const;
  // The value with one field changed and the day kept within its month.
  DateTime With(Field field, int32_t v) const;
  // Takes a value the user made; tells the parent when it differs. False
  // when the parent destroyed the picker.
  bool UserChange(const DateTime& value);
  bool Step(int direction);
  bool TypeDigit(int digit);
  void ChooseField(int index);
  void ForgetDigits();
  // The fields' rectangles and the arrows' (client coordinates).
  void FieldRects(Rect rects[3]) const;
  Rect ArrowsRect() const;
  std::string FieldText(int index) const;
  void Paint();

  DateTime value_;
  int current_ = 0;    // the current field, 0 to 2 in display order
  int32_t typed_ = 0;  // the digits typed into the current field so far
  int typedCount_ = 0;
  mutable gfx::DrawContext measure_;
};

}  // namespace ui
