// Sliders, date and time pickers and the band bar: what they tell their
// parent for simulated input, the values they refuse, and where the band
// bar puts its children.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls_bands.h"
#include "platform/controls_pickers.h"
#include "platform/controls_slider.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace sb = ui::sb;
namespace vk = ui::vk;
namespace t = ui::testing;

// One horizontal scroll message: the code and the position in its high word.
struct Scroll {
  // The low word of wParam, one of the sb codes.
  uint16_t code = 0;
  // Zero for line, page and end codes; just the thumb codes are expected to carry a position here.
  int32_t pos = 0;
  // Lets EXPECT_EQ compare whole lists of messages, so a missing, extra or misplaced notice fails
  // the row just as a wrong code does.
  bool operator==(const Scroll&) const = default;
};

// GoogleTest finds this by the argument's type when it prints a failed comparison. The attribute
// keeps the compiler quiet if nothing in this file calls it directly.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Scroll& s) {
  return out << "{code " << s.code << " pos " << s.pos << "}";
}

// A value as text, so that a failure shows it readably.
std::string Text(const ui::DateTime& v) {
  // snprintf is given the buffer's size, so even a record with absurd fields is cut off rather
  // than written past the end. The casts match the %d conversions.
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(v.year), int(v.month),
                int(v.day), int(v.hour), int(v.minute), int(v.second));
  return text;
}
// Turns a list of notices into text, so that two lists can be compared and a mismatch prints as
// readable dates.
std::vector<std::string> Texts(const std::vector<ui::DateTime>& values) {
  std::vector<std::string> texts;
  for (const ui::DateTime& v : values)
    texts.push_back(Text(v));
  return texts;
}

// Writes the edges as left, top, right, bottom, the order the expected strings use: "120,0,400,28"
// is 280 wide and 28 high.
std::string RectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A parent that writes down what its controls tell it; it may destroy the
// control that speaks when told to.
class Host : public Window {
 public:
  // Records first and destroys second, so the notice that sets off the destruction is still in the
  // lists. Scroll messages bring the sender itself in lParam; notifications bring a record whose
  // header names the sender.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    Window* from = nullptr;
    if (message == msg::kHScroll) {
      from = reinterpret_cast<Window*>(lParam);
      scrolls.push_back({ui::LowWord(wParam), int32_t(ui::HighWord(wParam))});
      // Asked while the message is still being handled, which shows what the slider already holds
      // at that moment. Each message from a live sender adds one entry here and one to scrolls, so
      // the two lists match index by index.
      if (from && ui::IsWindow(from)) positions.push_back(int32_t(from->Send(ui::slm::kGetPos)));
    } else if (message == msg::kNotify) {
      // The header is read first because its code decides which larger record lParam points to;
      // the cast to DateTimeChange is made for that one code alone.
      auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
      from = header->from;
      if (header->code == ui::dtn::kDateTimeChange)
        dates.push_back(reinterpret_cast<ui::DateTimeChange*>(lParam)->value);
      if (header->code == ui::rbn::kHeightChange) ++heightChanges;
    }
    // Without a sender nothing happens, so the default destroyOn of 0 matches no message here.
    // IsWindow keeps a second notice from the same control from destroying it again.
    if (from && destroyOn == message && ui::IsWindow(from)) {
      ++destroyed;
      // After this call the sender is not touched any more, and the message is answered here
      // instead of going on to DefaultProc.
      from->Destroy();
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  // Empties the records but leaves destroyOn and destroyed as they are. Tests call it after
  // setting a control up, so that only the notices of the step itself are counted.
  void Clear() {
    scrolls.clear();
    positions.clear();
    dates.clear();
    heightChanges = 0;
  }
  std::vector<Scroll> scrolls;
  std::vector<int32_t> positions;  // the slider's position as each scroll message came
  std::vector<ui::DateTime> dates;
  int heightChanges = 0;
  // The message whose sender gets destroyed, msg::kHScroll or msg::kNotify in these tests; 0 turns
  // this off.
  uint32_t destroyOn = 0;
  // Counts the destructions, so that a test can demand exactly one.
  int destroyed = 0;
};

// Gives each test a fresh platform with simulated input and an open 600 by 400 host, to which the
// controls report.
class MoreControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform("SxMoreHost");
    ASSERT_TRUE(control_host::OpenHost(host, "SxMoreHost", Rect{0, 0, 600, 400}));
  }
  // The host goes first, while the platform it was opened on is still up; input and platform state
  // are reset after it, so nothing held or focused leaks into the next test.
  void TearDown() override {
    host.Destroy();
    t::ResetInput();
    t::ResetPlatform();
  }
  // Makes the control by its class name and casts it to the type expected. A failed creation and a
  // window of another type both give null, so callers check the pointer before using it.
  template <typename Control>
  Control* Make(const char* cls, uint32_t style, Rect r, int id = 9) {
    return dynamic_cast<Control*>(
        ui::CreateWindowOfClass(cls, "", ws::kChild | ws::kVisible | style, 0, r, &host, id));
  }
  Host host;
};

// ---------------------------------------------------------------------------
// The slider.

// 217 pixels wide: the thumb's centre runs from x 8 to 208, two pixels a
// step over the range 0 to 100.
constexpr Rect kSliderPlace{20, 20, 237, 50};
// The client x of the thumb's centre for a position: 0 gives 8, 50 gives 108 and 100 gives 208. It
// holds only for the range 0 to 100 in a control as wide as kSliderPlace.
int32_t XOf(int32_t pos) {
  return 8 + 2 * pos;
}
constexpr int32_t kY = 10;  // across the thumb

TEST_F(MoreControlsTest, SliderNoticesForEveryCode) {
  // The key is captured by value because the returned function runs later, in the loop, when this
  // parameter is gone.
  auto press = [](uint32_t key) { return [key](ui::Slider*) { t::KeyPress(key); }; };
  auto click = [](int32_t x) { return [x](ui::Slider* s) { t::Click(s, Point{x, kY}); }; };
  struct Row {
    const char* name;
    int32_t start;
    std::function<void(ui::Slider*)> act;
    // The complete list in order; an empty one means the parent must hear nothing.
    std::vector<Scroll> heard;
    int32_t end;
  } rows[] = {
      {"Right: a line on", 50, press(vk::kRight), {{sb::kLineDown, 0}, {sb::kEndScroll, 0}}, 53},
      {"Down: a line on", 50, press(vk::kDown), {{sb::kLineDown, 0}, {sb::kEndScroll, 0}}, 53},
      {"Left: a line back", 50, press(vk::kLeft), {{sb::kLineUp, 0}, {sb::kEndScroll, 0}}, 47},
      {"Up: a line back", 50, press(vk::kUp), {{sb::kLineUp, 0}, {sb::kEndScroll, 0}}, 47},
      {"Left at the start stays", 1, press(vk::kLeft), {{sb::kLineUp, 0}, {sb::kEndScroll, 0}}, 0},
      {"Page Down: a page on", 50, press(vk::kNext), {{sb::kPageDown, 0}, {sb::kEndScroll, 0}}, 60},
      {"Page Up: a page back", 50, press(vk::kPrior), {{sb::kPageUp, 0}, {sb::kEndScroll, 0}}, 40},
      {"Page Down near the end stops at the end",
       95,
       press(vk::kNext),
       {{sb::kPageDown, 0}, {sb::kEndScroll, 0}},
       100},
      {"Home: the start", 50, press(vk::kHome), {{sb::kTop, 0}, {sb::kEndScroll, 0}}, 0},
      {"End: the end", 50, press(vk::kEnd), {{sb::kBottom, 0}, {sb::kEndScroll, 0}}, 100},
      {"click right of the thumb",
       50,
       click(XOf(80)),
       {{sb::kPageDown, 0}, {sb::kEndScroll, 0}},
       60},
      {"click left of the thumb", 50, click(XOf(10)), {{sb::kPageUp, 0}, {sb::kEndScroll, 0}}, 40},
      {"click right of the thumb near the end stops at the end",
       95,
       click(XOf(100) + 5),
       {{sb::kPageDown, 0}, {sb::kEndScroll, 0}},
       100},
      {"held beside the thumb: pages until the thumb reaches the pointer",
       0,
       [](ui::Slider* s) {
         // Pressed at x 78 with the thumb at 0. Pages bring the centre to 28, 48, 68 and then 88;
         // the thumb reaches 5 pixels left of its centre, so at 88 it starts at 83, past the
         // pointer, and paging ends at 40 without turning back.
         t::MouseDown(s, t::Button::kLeft, Point{XOf(35), kY});
         t::RunUntilIdle();
         // More clock steps than the four pages need: the surplus shows that the repeat really
         // stops while the button is still held.
         for (int i = 0; i < 10; ++i) {
           t::AdvanceClock(400);
           t::RunUntilIdle();
         }
         t::MouseUp(s, t::Button::kLeft, Point{XOf(35), kY});
       },
       {{sb::kPageDown, 0},
        {sb::kPageDown, 0},
        {sb::kPageDown, 0},
        {sb::kPageDown, 0},
        {sb::kEndScroll, 0}},
       40},
      {"thumb dragged: tracking while it moves, then the position",
       50,
       [](ui::Slider* s) {
         // Taken 4 pixels left of its centre, which the drag keeps.
         t::MouseDown(s, t::Button::kLeft, Point{XOf(50) - 4, kY});
         // Each input is worked off before the next is sent, so every move gets its own notice.
         t::RunUntilIdle();
         // The pointer goes to x 124; with the 4 pixels kept from the press the centre is at 128,
         // and (128 - 8) / 2 gives 60.
         t::MouseMove(s, Point{XOf(60) - 4, kY});
         t::RunUntilIdle();
         t::MouseMove(s, Point{XOf(60) - 4, kY + 30});  // no change, no notice
         t::RunUntilIdle();
         t::MouseMove(s, Point{900, kY});  // past the end: the end
         t::RunUntilIdle();
         // The release reports the final position once more as kThumbPosition, then kEndScroll.
         t::MouseUp(s, t::Button::kLeft, Point{900, kY});
       },
       {{sb::kThumbTrack, 60},
        {sb::kThumbTrack, 100},
        {sb::kThumbPosition, 100},
        {sb::kEndScroll, 0}},
       100},
      {"thumb pressed and released in place",
       20,
       click(XOf(20)),
       {{sb::kThumbPosition, 20}, {sb::kEndScroll, 0}},
       20},
      {"disabled: nothing",
       50,
       [&](ui::Slider* s) {
         // The slider already has the focus from the loop below, so this checks that being
         // disabled is enough to silence both keys and mouse.
         s->Enable(false);
         t::KeyPress(vk::kRight);
         t::Click(s, Point{XOf(90), kY});
       },
       {},
       50},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* s = Make<ui::Slider>(ui::control_class::kSlider, ws::kTabStop, kSliderPlace);
    ASSERT_NE(s, nullptr);
    // The range is set before the position, since a position is kept inside the range that holds
    // when it is set.
    s->SetRange(0, 100);
    s->SetLineSize(3);
    s->SetPageSize(10);
    s->SetPos(r.start);
    // Simulated keys go to the window with the focus; without this the key rows would reach
    // nothing.
    s->SetFocus();
    t::RunUntilIdle();
    // Drops whatever the set-up may have caused, so the lists hold the action's notices alone.
    host.Clear();
    r.act(s);
    t::RunUntilIdle();
    EXPECT_EQ(host.scrolls, r.heard);
    EXPECT_EQ(s->GetPos(), r.end);
    // The slider has moved before its parent hears of it, and the thumb
    // codes carry the position it has then.
    ASSERT_EQ(host.positions.size(), host.scrolls.size());
    // The last message must find the slider at its end position; the disabled row has no messages
    // and is skipped.
    if (!host.positions.empty()) {
      EXPECT_EQ(host.positions.back(), r.end);
    }
    for (size_t i = 0; i < host.scrolls.size(); ++i) {
      // The other codes are left out, as they carry 0 whatever the position is.
      if (host.scrolls[i].code == sb::kThumbTrack || host.scrolls[i].code == sb::kThumbPosition) {
        EXPECT_EQ(host.scrolls[i].pos, host.positions[i]);
      }
    }
    // The thumb stands where the position says.
    const Rect thumb = s->GetThumbRect();
    // The centre lies 5 pixels right of the thumb's left edge: position 60 puts the centre at 128
    // and the edge at 123.
    EXPECT_EQ(thumb.left + 5, XOf(r.end));
    // The next row makes its slider in the same place with the same id, so this one has to go
    // first.
    s->Destroy();
  }
}

// The calls build on one another: each expectation depends on the range, page and position left by
// the lines before it.
TEST_F(MoreControlsTest, SliderRangeLineAndPageFromTheProgram) {
  auto* s = Make<ui::Slider>(ui::control_class::kSlider, 0, kSliderPlace);
  ASSERT_NE(s, nullptr);
  host.Clear();
  // Reversed ends are put right; the position is kept inside.
  s->SetRange(100, -20);
  // The ends were given as 100 and -20 and come back in ascending order.
  EXPECT_EQ(s->GetRangeMin(), -20);
  EXPECT_EQ(s->GetRangeMax(), 100);
  s->SetPos(500);
  EXPECT_EQ(s->GetPos(), 100);
  s->SetPos(-500);
  EXPECT_EQ(s->GetPos(), -20);
  // Until it is set, the page is a fifth of the range.
  EXPECT_EQ(s->GetPageSize(), 24);
  // The default page follows the range: 120 / 5 was 24, and 600 / 5 is 120 now. The position, last
  // at -20, is pulled up to the new minimum of 300.
  s->SetRange(300, 900);
  EXPECT_EQ(s->GetPageSize(), 120);
  EXPECT_EQ(s->GetPos(), 300);
  // The setter returns the size it replaces, here the default 120.
  EXPECT_EQ(s->SetPageSize(5), 120);
  // A fifth of this range would be 240, but a page once set by the program no longer follows the
  // range.
  s->SetRange(-100, 1100);
  EXPECT_EQ(s->GetPageSize(), 5);
  // Sizes below one are one.
  EXPECT_EQ(s->SetLineSize(0), 1);
  // The call above returned the old size, which was 1 as well; this reads back what was stored in
  // place of the 0.
  EXPECT_EQ(s->GetLineSize(), 1);
  // One end moved past the other takes it along.
  s->Send(ui::slm::kSetRangeMin, 1, 2000);
  // The maximum was 1100, so a minimum of 2000 drags it up and leaves 2000 as the only position.
  EXPECT_EQ(s->GetRangeMin(), 2000);
  EXPECT_EQ(s->GetRangeMax(), 2000);
  EXPECT_EQ(s->GetPos(), 2000);
  // A range of one value puts the thumb at the start.
  EXPECT_EQ(s->GetThumbRect().left + 5, XOf(0));
  // The same from the other side: a maximum of 1500 pulls the minimum and the position down from
  // 2000.
  s->Send(ui::slm::kSetRangeMax, 1, 1500);
  EXPECT_EQ(s->GetRangeMin(), 1500);
  EXPECT_EQ(s->GetPos(), 1500);
  // The channel spans the control less a small gap at each side.
  const Rect channel = s->GetChannelRect();
  EXPECT_EQ(channel.left, 3);
  // The control is 217 wide, so the channel ends at 214.
  EXPECT_EQ(channel.right, kSliderPlace.right - kSliderPlace.left - 3);
  // The program's changes are not told.
  EXPECT_TRUE(host.scrolls.empty());
}

// ---------------------------------------------------------------------------
// The date and time pickers.

ui::DateTime Date(int32_t y, int32_t m, int32_t d, int32_t hh = 10, int32_t mm = 20,
                  int32_t ss = 30) {
  // Checks nothing, so tests can build impossible dates with it. The default time of 10:20:30 is
  // distinct in each field, which shows up any change to a part that should have been kept.
  return ui::DateTime{y, m, d, hh, mm, ss};
}

// Covers the Gregorian leap rule (centuries only when divisible by 400), month lengths and the
// ends of each field's range, 1 to 9999 for the year. SetDateTime answers whether it took the
// value.
TEST_F(MoreControlsTest, PickerRefusesWhatItCannotHold) {
  auto* p = Make<ui::DateTimePicker>(ui::control_class::kDateTimePicker, 0, Rect{10, 10, 150, 34});
  ASSERT_NE(p, nullptr);
  const ui::DateTime start = Date(2001, 7, 14);
  ASSERT_TRUE(p->SetDateTime(start));
  struct Row {
    const char* name;
    ui::DateTime value;
    bool taken;
  } rows[] = {
      {"29 February 1900 (a century)", Date(1900, 2, 29), false},
      {"29 February 2000 (a fourth century)", Date(2000, 2, 29), true},
      {"29 February 2024", Date(2024, 2, 29), true},
      {"29 February 2023", Date(2023, 2, 29), false},
      {"29 February 2100", Date(2100, 2, 29), false},
      {"28 February 1900", Date(1900, 2, 28), true},
      {"30 February 2024", Date(2024, 2, 30), false},
      {"31 April", Date(2024, 4, 31), false},
      {"31 December", Date(2024, 12, 31), true},
      {"month 13", Date(2024, 13, 1), false},
      {"month 0", Date(2024, 0, 1), false},
      {"day 0", Date(2024, 1, 0), false},
      {"year 0", Date(0, 1, 1), false},
      {"year 10000", Date(10000, 1, 1), false},
      {"year 1 and 9999", Date(9999, 12, 31), true},
      {"hour 24", Date(2024, 1, 1, 24, 0, 0), false},
      {"minute 60", Date(2024, 1, 1, 23, 60, 0), false},
      {"second 60", Date(2024, 1, 1, 23, 59, 60), false},
      {"second -1", Date(2024, 1, 1, 23, 59, -1), false},
      {"the last second of a day", Date(2024, 1, 1, 23, 59, 59), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Goes back to a known value before each row, so that a refusal is measured against it and not
    // against what an earlier row left.
    ASSERT_TRUE(p->SetDateTime(start));
    EXPECT_EQ(p->SetDateTime(r.value), r.taken);
    // A refusal must leave the old value whole, with no field half taken over.
    EXPECT_EQ(Text(p->GetDateTime()), Text(r.taken ? r.value : start));
  }
  EXPECT_EQ(ui::IsValidDateTime(Date(1, 1, 1)), true);
  // The halves alone keep the other half, and are refused alike.
  ASSERT_TRUE(p->SetDateTime(Date(2023, 3, 1, 8, 9, 10)));
  // The value goes from 2023-03-01 08:09:10 to 2024-02-29 08:09:10 and then to 12:00:05; the two
  // refused calls between leave no trace in it.
  EXPECT_FALSE(p->SetDate(2023, 2, 29));
  EXPECT_TRUE(p->SetDate(2024, 2, 29));
  EXPECT_FALSE(p->SetTime(12, 61, 0));
  EXPECT_TRUE(p->SetTime(12, 0, 5));
  EXPECT_EQ(Text(p->GetDateTime()), Text(Date(2024, 2, 29, 12, 0, 5)));
  // A null record is refused with a result of 0.
  EXPECT_FALSE(p->Send(ui::dtm::kSetDateTime, 0, 0));
  // Nothing the program sets is told.
  EXPECT_TRUE(host.dates.empty());
}

// A new picker starts on its first field, the year or the hour, and Right moves to the next. Up
// and Down wrap months, days and times but not the year. When a new month or year is too short for
// the day, the day is cut to its last: 31 January 2024 becomes 29 February.
TEST_F(MoreControlsTest, PickerKeysChangeTheCurrentFieldAndTellTheParent) {
  // The list is copied into the returned function, which runs later, in the loop.
  auto keys = [](std::vector<uint32_t> list) {
    return [list](ui::DateTimePicker*) {
      for (uint32_t key : list)
        t::KeyPress(key);
    };
  };
  constexpr uint32_t kDate = ui::dts::kDateFormat, kTime = ui::dts::kTimeFormat;
  struct Row {
    const char* name;
    uint32_t style;
    ui::DateTime start;
    // Typed digits are told as soon as they make a valid field: after Right, '1' '2' gives month 1
    // and then 12, which fills the field and moves to the day. '0' alone is no day and tells
    // nothing; '4' then makes it 4. In February 2023 '2' '9' gives 2 and then 9, since 29 does not
    // exist there.
    std::function<void(ui::DateTimePicker*)> act;
    std::vector<ui::DateTime> heard;  // one notice per change
  } rows[] = {
      {"Up on the year", kDate, Date(2023, 5, 6), keys({vk::kUp}), {Date(2024, 5, 6)}},
      {"a month on from 31 January of a leap year",
       kDate,
       Date(2024, 1, 31),
       keys({vk::kRight, vk::kUp}),
       {Date(2024, 2, 29)}},
      {"a year back from 29 February",
       kDate,
       Date(2024, 2, 29),
       keys({vk::kDown}),
       {Date(2023, 2, 28)}},
      {"the day goes round",
       kDate,
       Date(2023, 12, 31),
       keys({vk::kRight, vk::kRight, vk::kUp}),
       {Date(2023, 12, 1)}},
      {"the month goes round",
       kDate,
       Date(2023, 1, 15),
       keys({vk::kRight, vk::kDown}),
       {Date(2023, 12, 15)}},
      {"the year stops at its end", kDate, Date(9999, 1, 1), keys({vk::kUp}), {}},
      {"Left before the first field stays on it",
       kDate,
       Date(2023, 1, 15),
       keys({vk::kLeft, vk::kUp}),
       {Date(2024, 1, 15)}},
      {"Home and End of the day of a leap February",
       kDate,
       Date(2024, 2, 10),
       keys({vk::kRight, vk::kRight, vk::kEnd, vk::kHome}),
       {Date(2024, 2, 29), Date(2024, 2, 1)}},
      {"a typed year is taken at its fourth digit, the day kept in its month",
       kDate,
       Date(2024, 2, 29),
       keys({'2', '0', '2', '3'}),
       {Date(2023, 2, 28)}},
      {"a typed month, then the day",
       kDate,
       Date(2023, 5, 6),
       keys({vk::kRight, '1', '2', '0', '4'}),
       {Date(2023, 1, 6), Date(2023, 12, 6), Date(2023, 12, 4)}},
      {"a digit that cannot go on moves on at once",
       kDate,
       Date(2023, 5, 6),
       keys({vk::kRight, '9', '3', '0'}),
       {Date(2023, 9, 6), Date(2023, 9, 3), Date(2023, 9, 30)}},
      {"a second digit that cannot go on starts afresh",
       kDate,
       Date(2023, 2, 6),
       keys({vk::kRight, vk::kRight, '2', '9', '1'}),
       {Date(2023, 2, 2), Date(2023, 2, 9), Date(2023, 2, 1)}},
      {"time: the hour goes round",
       kTime,
       Date(2023, 5, 6, 23, 59, 59),
       keys({vk::kUp}),
       {Date(2023, 5, 6, 0, 59, 59)}},
      {"time: typed hour and minutes",
       kTime,
       Date(2023, 5, 6, 10, 20, 30),
       keys({'7', '4', '5'}),
       {Date(2023, 5, 6, 7, 20, 30), Date(2023, 5, 6, 7, 4, 30), Date(2023, 5, 6, 7, 45, 30)}},
      {"time: seconds by Down and End",
       kTime,
       Date(2023, 5, 6, 10, 20, 0),
       keys({vk::kRight, vk::kRight, vk::kDown, vk::kHome, vk::kEnd}),
       {Date(2023, 5, 6, 10, 20, 59), Date(2023, 5, 6, 10, 20, 0), Date(2023, 5, 6, 10, 20, 59)}},
      {"a click on the upper arrow steps the current field",
       kDate,
       Date(2023, 5, 6),
       [](ui::DateTimePicker* p) {
         const Rect c = p->GetClientRect();
         // 6 pixels in from the right edge is on the arrows, near the top for the upper one; the
         // two clicks near the bottom hit the lower one. The year goes 2024, 2023, 2022.
         t::Click(p, Point{c.right - 6, c.top + 5});
         t::Click(p, Point{c.right - 6, c.bottom - 5});
         t::Click(p, Point{c.right - 6, c.bottom - 5});
       },
       {Date(2024, 5, 6), Date(2023, 5, 6), Date(2022, 5, 6)}},
      {"a click chooses the field under the pointer",
       kDate,
       Date(2023, 5, 6),
       [](ui::DateTimePicker* p) {
         // The day is the last field, left of the arrows.
         const Rect c = p->GetClientRect();
         t::Click(p, Point{c.right - 28, c.top + 10});
         // Without the click before it this key would step the year; the day going from 6 to 7
         // proves that the field was chosen.
         t::KeyPress(vk::kUp);
       },
       {Date(2023, 5, 7)}},
      {"disabled: nothing",
       kDate,
       Date(2023, 5, 6),
       [](ui::DateTimePicker* p) {
         p->Enable(false);
         t::KeyPress(vk::kUp);
         t::KeyPress('1');
       },
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* p = Make<ui::DateTimePicker>(ui::control_class::kDateTimePicker, r.style,
                                       Rect{10, 10, 150, 34});
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->SetDateTime(r.start));
    p->SetFocus();
    t::RunUntilIdle();
    // Setting the value and the focus comes before this, so only the action's notices are
    // compared.
    host.Clear();
    r.act(p);
    t::RunUntilIdle();
    EXPECT_EQ(Texts(host.dates), Texts(r.heard));
    // The picker must end at the last value it told, or at the start if it told none.
    EXPECT_EQ(Text(p->GetDateTime()), Text(r.heard.empty() ? r.start : r.heard.back()));
    p->Destroy();
  }
}

// ---------------------------------------------------------------------------
// The band bar.

class BandBarTest : public MoreControlsTest {
 protected:
  // The base set-up comes first because the bar and the children are made inside its host. The
  // children start hidden and belong to the host until a band takes them in.
  void SetUp() override {
    MoreControlsTest::SetUp();
    bar = Make<ui::BandBar>(ui::control_class::kBandBar, 0, Rect{0, 0, 400, 10}, 50);
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(
          children[i].Create("SxMoreHost", "", ws::kChild, 0, Rect{0, 0, 5, 5}, &host, 200 + i));
    }
  }
  // Band i holds child i: minimum sizes 50 x 20, 60 x 24 and 40 x 16,
  // widths 150, 120 and 100.
  ui::BandInfo Band(int i) {
    static constexpr int32_t kMin[3][2] = {{50, 20}, {60, 24}, {40, 16}};
    static constexpr int32_t kWidth[3] = {150, 120, 100};
    ui::BandInfo b;
    // The mask names the fields that count in the record; fields without their flag are not meant
    // to be used.
    b.mask = ui::rbbim::kChild | ui::rbbim::kChildSize | ui::rbbim::kSize | ui::rbbim::kId;
    b.child = &children[i];
    b.minChildWidth = kMin[i][0];
    b.minChildHeight = kMin[i][1];
    b.width = kWidth[i];
    // Ids are one more than the child's index, so that Order() can tell bands from their places
    // after moves.
    b.id = uint32_t(i + 1);
    return b;
  }
  // The ids of the bands from first to last, hidden ones included.
  std::vector<uint32_t> Order() {
    std::vector<uint32_t> ids;
    for (int i = 0; i < bar->GetBandCount(); ++i) {
      ui::BandInfo b;
      b.mask = ui::rbbim::kId;
      bar->GetBandInfo(i, &b);
      ids.push_back(b.id);
    }
    return ids;
  }
  // Takes the band's current place, not its id, and replaces the whole style: 0 takes a break away
  // again.
  void SetStyle(int index, uint32_t style) {
    ui::BandInfo b;
    b.mask = ui::rbbim::kStyle;
    b.style = style;
    ASSERT_TRUE(bar->SetBandInfo(index, b));
  }
  // Changes the width alone. The height passed is the present one; the bar then sets its own
  // height from its rows.
  void Resize(int32_t width) {
    bar->SetWindowPos(nullptr, 0, 0, width, bar->GetRectInParent().Height(),
                      ui::swp::kNoMove | ui::swp::kNoZOrder);
  }
  ui::BandBar* bar = nullptr;
  // Held by the fixture itself, so the objects the bands point to are still there when TearDown
  // destroys the host.
  Window children[3];
};

// The steps run on one bar and each starts from the layout the previous one left, so their order
// matters. In each row the last visible band takes the width that remains.
TEST_F(BandBarTest, MovesAndBreaksPlaceTheChildren) {
  // Index -1 appends, which gives the starting order 1, 2, 3.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(bar->InsertBand(-1, Band(i)));
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<uint32_t> order;
    // An empty rectangle marks a child that must be hidden. In the first step band 2 covers x 150
    // to 270, so its child runs from 150 + 10 to 270 - 2; child 0, 20 high in a row of 28, starts
    // at (28 - 20) / 2 = 4.
    Rect child[3];  // children 0, 1 and 2, in the bar's client coordinates
    int rows;
    // Rows plus 2 pixels between them: after the break, 24 + 2 + 28 = 54.
    int32_t height;
  } steps[] = {
      // One row 28 high (24 + 2 above and below); each child after its
      // 10-pixel gripper, 2 pixels short of its band's end, centred.
      {"three bands in a row, the last taking the rest",
       [] {},
       {1, 2, 3},
       {{10, 4, 148, 24}, {160, 2, 268, 26}, {280, 6, 398, 22}},
       1,
       28},
      {"the last band moved to the front",
       [&] { ASSERT_TRUE(bar->MoveBand(2, 0)); },
       {3, 1, 2},
       {{110, 4, 248, 24}, {260, 2, 398, 26}, {10, 6, 98, 22}},
       1,
       28},
      // Row 1: 24 high; row 2 starts 2 pixels below it.
      {"a break before the last band",
       [&] { SetStyle(2, ui::rbbs::kBreak); },
       {3, 1, 2},
       {{110, 2, 398, 22}, {10, 28, 398, 52}, {10, 4, 98, 20}},
       2,
       54},
      // Row 1, the first band alone, is 20 high; row 2 starts at 22.
      {"moved to the middle, its break going with it",
       [&] { ASSERT_TRUE(bar->MoveBand(2, 1)); },
       {3, 2, 1},
       {{130, 26, 398, 46}, {10, 24, 118, 48}, {10, 2, 398, 18}},
       2,
       50},
      {"the break taken away",
       [&] { SetStyle(1, 0); },
       {3, 2, 1},
       {{230, 4, 398, 24}, {110, 2, 218, 26}, {10, 6, 98, 22}},
       1,
       28},
      // 100 + 120 = 220 leaves 30 of 250: too little for the band of the
      // 50-wide child (10 + 50 + 2), which starts a row; the middle band,
      // now last in its row, shrinks to the bar's edge.
      {"a narrower bar wraps the band that no longer fits",
       [&] { Resize(250); },
       {3, 2, 1},
       {{10, 32, 248, 52}, {110, 2, 248, 26}, {10, 6, 98, 22}},
       2,
       54},
      {"a hidden band makes room",
       [&] { ASSERT_TRUE(bar->ShowBand(1, false)); },
       {3, 2, 1},
       {{110, 2, 248, 22}, {}, {10, 4, 98, 20}},
       1,
       24},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    t::RunUntilIdle();
    EXPECT_EQ(Order(), step.order);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // Read from the child's own style bit, since the bar shows and hides the children it holds.
      const bool shown = (children[i].style() & ws::kVisible) != 0;
      EXPECT_EQ(shown, !step.child[i].IsEmpty());
      if (shown) {
        EXPECT_EQ(RectText(children[i].GetRectInParent()), RectText(step.child[i]));
      }
      // A child passes from the host to the bar with its band and stays there even while the band
      // is hidden.
      EXPECT_EQ(children[i].GetParent(), bar);
    }
    EXPECT_EQ(bar->GetRowCount(), step.rows);
    EXPECT_EQ(bar->GetBarHeight(), step.height);
    // The bar is as high as its rows.
    EXPECT_EQ(bar->GetRectInParent().Height(), step.height);
  }
}

// The steps build on one another and only a change of total height counts: 24 for the first band,
// 28 with the taller one, still 28 with the third. The break makes 28 + 2 + 24 = 54. At width 150
// three rows give 28 + 20 + 24 and two gaps, 76, and deleting the first leaves 46.
TEST_F(BandBarTest, TheParentHearsWhenTheRowsHeightChanges) {
  struct Step {
    const char* name;
    std::function<void()> act;
    int notices;
  } steps[] = {
      {"the first band", [&] { bar->InsertBand(-1, Band(0)); }, 1},
      {"a taller band beside it", [&] { bar->InsertBand(-1, Band(1)); }, 1},
      {"a shorter band beside them", [&] { bar->InsertBand(-1, Band(2)); }, 0},
      {"a move within the row", [&] { bar->MoveBand(0, 2); }, 0},
      {"a wider band in the row",
       [&] {
         ui::BandInfo b;
         b.mask = ui::rbbim::kSize;
         // After the move the first band is the one with id 2, 120 wide until now. 170 + 100
         // leaves 130 of 400 for the last band, more than the 62 it needs, so nothing wraps.
         b.width = 170;
         bar->SetBandInfo(0, b);
       },
       0},
      {"a break: a second row", [&] { SetStyle(1, ui::rbbs::kBreak); }, 1},
      {"its band hidden", [&] { bar->ShowBand(1, false); }, 1},
      {"and shown", [&] { bar->ShowBand(1, true); }, 1},
      {"a narrower bar, rows unchanged", [&] { Resize(350); }, 0},
      {"a bar too narrow for two bands a row", [&] { Resize(150); }, 1},
      {"a band deleted", [&] { bar->DeleteBand(0); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Counts each step by itself; a step that changes the height must tell the parent once, not
    // several times.
    host.Clear();
    step.act();
    t::RunUntilIdle();
    EXPECT_EQ(host.heightChanges, step.notices);
  }
}

TEST_F(BandBarTest, BandsReadBackAndBadIndexesAreRefused) {
  ui::BandInfo first = Band(0);
  first.mask |= ui::rbbim::kStyle | ui::rbbim::kIdealSize | ui::rbbim::kParam;
  // Without a gripper the band gets the plain header width, which moves its child to the left.
  first.style = ui::rbbs::kNoGripper;
  first.idealWidth = 77;
  first.param = 1234;
  ASSERT_TRUE(bar->InsertBand(0, first));
  // Pushes the first band to index 1, which is why it is read back from there.
  ASSERT_TRUE(bar->InsertBand(0, Band(1)));  // in front
  ui::BandInfo read;
  // Sets the low sixteen bits, so every field whose flag lies within them is asked for at once.
  read.mask = 0xFFFF;
  ASSERT_TRUE(bar->GetBandInfo(1, &read));
  EXPECT_EQ(read.style, ui::rbbs::kNoGripper);
  EXPECT_EQ(read.child, &children[0]);
  EXPECT_EQ(read.minChildWidth, 50);
  EXPECT_EQ(read.minChildHeight, 20);
  EXPECT_EQ(read.width, 150);  // as set, though it is the last band and wider
  EXPECT_EQ(read.id, 1u);
  EXPECT_EQ(read.idealWidth, 77);
  EXPECT_EQ(read.param, 1234);
  EXPECT_EQ(read.headerWidth, ui::BandBar::kPlainHeaderWidth);
  // The child sits after the narrower header.
  EXPECT_EQ(children[0].GetRectInParent().left, 120 + ui::BandBar::kPlainHeaderWidth);
  // The band with id 2 was put in front. An id no band has gives -1.
  EXPECT_EQ(bar->IdToIndex(2), 0);
  EXPECT_EQ(bar->IdToIndex(9), -1);
  // A header width of the caller's.
  ui::BandInfo header;
  header.mask = ui::rbbim::kHeaderSize;
  header.headerWidth = 30;
  ASSERT_TRUE(bar->SetBandInfo(0, header));
  // The first band starts at 0, so its child now starts at the new header width.
  EXPECT_EQ(children[1].GetRectInParent().left, 30);
  Rect band;
  ASSERT_TRUE(bar->GetRect(1, &band));
  // The band's rectangle includes its header and, for the last band, the width it was stretched
  // to: from 120 to the bar's edge at 400, though 150 was set.
  EXPECT_EQ(RectText(band), "120,0,400,28");

  // Bad indexes and records change nothing.
  EXPECT_FALSE(bar->InsertBand(5, Band(2)));
  EXPECT_FALSE(bar->InsertBand(-2, Band(2)));
  EXPECT_FALSE(bar->Send(ui::rbm::kInsertBand, 0, 0));
  // Neither the bar nor a window holding it can be a band's child.
  for (Window* holder : {static_cast<Window*>(bar), static_cast<Window*>(&host)}) {
    ui::BandInfo loop;
    loop.mask = ui::rbbim::kChild;
    loop.child = holder;
    // Accepting either would make the bar its own ancestor. Both ways of giving a band a child
    // have to refuse it.
    EXPECT_FALSE(bar->InsertBand(-1, loop));
    EXPECT_FALSE(bar->SetBandInfo(0, loop));
  }
  // The refused records must not have moved the bar out of its host.
  EXPECT_EQ(bar->GetParent(), &host);
  // With two bands the valid indexes are 0 and 1, so 2 is the first one too high.
  EXPECT_FALSE(bar->DeleteBand(2));
  EXPECT_FALSE(bar->GetBandInfo(-1, &read));
  EXPECT_FALSE(bar->SetBandInfo(2, header));
  EXPECT_FALSE(bar->MoveBand(0, 2));
  EXPECT_FALSE(bar->MoveBand(-1, 0));
  EXPECT_FALSE(bar->ShowBand(7, true));
  EXPECT_FALSE(bar->GetRect(2, &band));
  // Both bands share row 0; a row that does not exist has height 0.
  EXPECT_EQ(bar->GetRowHeight(1), 0);
  EXPECT_EQ(bar->GetBandCount(), 2);

  // A deleted band's child stays, hidden; a destroyed child leaves its band
  // without one.
  ASSERT_TRUE(bar->DeleteBand(0));
  EXPECT_TRUE(ui::IsWindow(&children[1]));
  EXPECT_FALSE(children[1].style() & ws::kVisible);
  // The child is destroyed directly, not through the bar, which has to drop its pointer to it.
  children[0].Destroy();
  read.mask = ui::rbbim::kChild | ui::rbbim::kId;
  ASSERT_TRUE(bar->GetBandInfo(0, &read));
  EXPECT_EQ(read.child, nullptr);
  EXPECT_EQ(read.id, 1u);
  // The band keeps its own minimum height of 20 without a child, and the 2 pixels above and below
  // make 24.
  EXPECT_EQ(bar->GetBarHeight(), 24);
}

// ---------------------------------------------------------------------------
// What they share.

// A parent may destroy the control while handling what it was told; the
// control then touches nothing of itself (the sanitizer watches).
TEST_F(MoreControlsTest, ParentMayDestroyTheControlInItsNotice) {
  struct Row {
    const char* name;
    const char* cls;
    uint32_t style;
    // The message in whose handling the host destroys the control.
    uint32_t trigger;
    std::function<void(Window*)> act;
  } rows[] = {
      {"slider key", ui::control_class::kSlider, 0, msg::kHScroll,
       [](Window*) { t::KeyPress(vk::kRight); }},
      {"slider page click", ui::control_class::kSlider, 0, msg::kHScroll,
       [](Window* w) {
         // The button stays down, so the control dies in the middle of a held press, when paging
         // would go on with the clock.
         t::MouseDown(w, t::Button::kLeft, Point{150, 10});
       }},
      {"slider drag", ui::control_class::kSlider, 0, msg::kHScroll,
       [](Window* w) {
         t::MouseDown(w, t::Button::kLeft, Point{XOf(0), 10});
         // Pressing the thumb sends nothing yet; this move brings the first notice, and with it
         // the destruction during the drag.
         t::MouseMove(w, Point{XOf(30), 10});
       }},
      {"picker key", ui::control_class::kDateTimePicker, 0, msg::kNotify,
       [](Window*) { t::KeyPress(vk::kUp); }},
      // A fixed hour first: typed into the current hour of 5 o'clock, the
      // digit would change nothing and tell nobody.
      {"picker digit", ui::control_class::kDateTimePicker, ui::dts::kTimeFormat, msg::kNotify,
       [](Window* w) {
         // A value set by the program is not told, so the control is still alive for the key that
         // follows.
         static_cast<ui::DateTimePicker*>(w)->SetTime(10, 20, 30);
         t::KeyPress('5');
       }},
      {"band bar rows", ui::control_class::kBandBar, 0, msg::kNotify,
       [](Window* w) {
         ui::BandInfo b;
         b.mask = ui::rbbim::kChildSize;
         // A band without a child still has a height, so inserting it changes the rows and sends
         // the notice from inside InsertBand.
         b.minChildHeight = 20;
         static_cast<ui::BandBar*>(w)->InsertBand(0, b);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    host.destroyOn = r.trigger;
    host.destroyed = 0;
    Window* w = ui::CreateWindowOfClass(r.cls, "", ws::kChild | ws::kVisible | r.style, 0,
                                        kSliderPlace, &host, 5);
    ASSERT_NE(w, nullptr);
    w->SetFocus();
    t::RunUntilIdle();
    // From here on w may point to a destroyed control, so the lines below use only the host and
    // the input functions.
    r.act(w);
    t::RunUntilIdle();
    // Gives a timer left over from the destroyed control the chance to fire, as the paging of a
    // held slider would.
    t::AdvanceClock(1000);
    t::RunUntilIdle();
    // Names no window, since the one pressed is gone; it lets the button go so that the next row
    // starts with it up.
    t::MouseUp(t::Button::kLeft, Point{15, 15});
    t::RunUntilIdle();
    EXPECT_EQ(host.destroyed, 1);
    // The host no longer lists the control either, which frees id 5 for the next row.
    EXPECT_EQ(host.GetChild(5), nullptr);
  }
}

// A dialog's template holds them by class name; in the dialog each keeps the
// keys it works with, and Tab still moves on.
TEST_F(MoreControlsTest, ADialogTemplateHoldsThemAndTheyKeepTheirKeys) {
  namespace dlgitem = ui::dlgitem;
  ui::DialogTemplate form;
  form.caption = "Values";
  form.style = ws::kPopup | ws::kCaption | ws::kVisible;
  form.units = {10, 10, 200, 100};
  form.items = {
      dlgitem::Control(ui::control_class::kSlider, "", 20, {5, 5, 150, 15},
                       ws::kVisible | ws::kTabStop),
      dlgitem::Control(ui::control_class::kDateTimePicker, "", 21, {5, 25, 80, 14},
                       ws::kVisible | ws::kTabStop),
      dlgitem::Control(ui::control_class::kDateTimePicker, "", 22, {5, 45, 80, 14},
                       ws::kVisible | ws::kTabStop | ui::dts::kTimeFormat),
      dlgitem::DefPushButton("OK", 1, {140, 80, 50, 14}),
  };
  ui::Dialog dialog(form, &host);
  // Creates the dialog without waiting for it to close, so the test can send it keys itself.
  ASSERT_TRUE(dialog.Create(&host));
  auto* slider = dynamic_cast<ui::Slider*>(dialog.GetDlgItem(20));
  auto* date = dynamic_cast<ui::DateTimePicker*>(dialog.GetDlgItem(21));
  auto* time = dynamic_cast<ui::DateTimePicker*>(dialog.GetDlgItem(22));
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(date, nullptr);
  ASSERT_NE(time, nullptr);
  ASSERT_TRUE(date->SetDateTime(Date(2023, 2, 28, 9, 0, 0)));
  ASSERT_TRUE(time->SetDateTime(Date(2023, 2, 28, 9, 0, 0)));
  dialog.GotoDlgCtrl(slider);
  t::RunUntilIdle();
  // Two Rights move the slider from 0 to 2. After Tab, two Rights reach the day and Up takes it
  // from 28 to 1. After the next Tab, '1' and '7' make the hour 17. A dialog that took the arrows
  // for moving between controls would break all of this.
  for (uint32_t key : {vk::kRight, vk::kRight, vk::kTab, vk::kRight, vk::kRight, vk::kUp, vk::kTab,
                       uint32_t('1'), uint32_t('7')})
    t::KeyPress(key);
  t::RunUntilIdle();
  EXPECT_EQ(slider->GetPos(), 2);
  // The day goes round within its month.
  EXPECT_EQ(Text(date->GetDateTime()), Text(Date(2023, 2, 1, 9, 0, 0)));
  EXPECT_EQ(Text(time->GetDateTime()), Text(Date(2023, 2, 28, 17, 0, 0)));
  // Two Tabs lead from the slider to the time picker; typing the hour moves between its fields but
  // not out of the control.
  EXPECT_EQ(Window::GetFocus(), time);
  dialog.Destroy();
}

// Each class is made by name, as a dialog template makes it, paints
// something, and shows its value and its disabled state.
TEST_F(MoreControlsTest, MadeByNameTheyPaintTheirValue) {
  struct Row {
    const char* name;
    const char* cls;
    uint32_t style;
    std::function<void(Window*, int)> show;  // shows value 0 or 1
  } rows[] = {
      {"slider", ui::control_class::kSlider, ui::sls::kAutoTicks,
       [](Window* w, int v) { static_cast<ui::Slider*>(w)->SetPos(v ? 70 : 20); }},
      {"date picker", ui::control_class::kDateTimePicker, 0,
       [](Window* w, int v) {
         static_cast<ui::DateTimePicker*>(w)->SetDate(v ? 2024 : 1999, 2, 28);
       }},
      {"time picker", ui::control_class::kDateTimePicker, ui::dts::kTimeFormat,
       [](Window* w, int v) { static_cast<ui::DateTimePicker*>(w)->SetTime(v ? 17 : 8, 30, 0); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Window* w = ui::CreateWindowOfClass(r.cls, "", ws::kChild | ws::kVisible | r.style, 0,
                                        kSliderPlace, &host, 5);
    ASSERT_NE(w, nullptr);
    // Waits until painting is done, then copies the bytes; the copy keeps the earlier picture when
    // the control paints again.
    auto snapshot = [&] {
      t::RunUntilIdle();
      const gfx::Bitmap* image = w->image();
      return std::vector<uint8_t>(image->bits(), image->bits() + image->byteCount());
    };
    r.show(w, 0);
    const auto first = snapshot();
    r.show(w, 1);
    const auto second = snapshot();
    EXPECT_NE(first, second);
    w->Enable(false);
    // The value is the same as in the second picture, so a difference comes from the disabled
    // look.
    EXPECT_NE(snapshot(), second);
    w->Destroy();
  }
  // The band bar draws a gripper for each band that has one.
  auto* bar = Make<ui::BandBar>(ui::control_class::kBandBar, 0, Rect{0, 0, 300, 10});
  ASSERT_NE(bar, nullptr);
  ui::BandInfo b;
  b.mask = ui::rbbim::kChildSize | ui::rbbim::kSize;
  // Gives a row 24 high, so y 10 lies well inside the gripper.
  b.minChildHeight = 20;
  b.width = 100;
  ASSERT_TRUE(bar->InsertBand(-1, b));
  t::RunUntilIdle();
  // The gripper is a raised line within the 10-pixel header: light at x 3 and dark at x 5.
  EXPECT_EQ(bar->image()->GetPixel(3, 10), ui::GetSysColor(ui::color::kButtonHighlight));
  EXPECT_EQ(bar->image()->GetPixel(5, 10), ui::GetSysColor(ui::color::kButtonShadow));
}

}  // namespace
