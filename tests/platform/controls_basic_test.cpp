// Buttons, statics, edits, scroll bars and up-down controls: what they tell
// their parent for simulated input, their states afterwards, the edit's
// operations and the answers to bad indexes.
#include "platform/controls_basic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clipboard.h"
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
namespace es = ui::es;
namespace em = ui::em;
namespace en = ui::en;
namespace vk = ui::vk;
namespace testing_ = ui::testing;

// What a parent heard from its controls.
struct Heard {
  uint32_t message = 0;
  int id = 0;
  int32_t code = 0;  // command code, notify code or scroll code
  int32_t pos = 0;   // scroll position, up-down position
  int32_t delta = 0;
  bool operator==(const Heard&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "{msg " << h.message << " id " << h.id << " code " << h.code << " pos " << h.pos
             << " delta " << h.delta << "}";
}

class Host : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case msg::kCommand:
        heard.push_back({message, ui::LowWord(wParam), ui::HighWord(wParam), 0, 0});
        break;
      case msg::kNotify: {
        auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
        Heard h{message, int(header->idFrom), header->code, 0, 0};
        if (header->code == ui::udn::kDeltaPos) {
          auto* nm = reinterpret_cast<ui::UpDownNotify*>(lParam);
          h.pos = nm->pos;
          h.delta = nm->delta;
          heard.push_back(h);
          return cancelDelta ? 1 : 0;
        }
        heard.push_back(h);
        break;
      }
      case msg::kHScroll:
      case msg::kVScroll: {
        auto* from = reinterpret_cast<Window*>(lParam);
        heard.push_back({message, from ? from->id() : 0, ui::LowWord(wParam),
                         int16_t(ui::HighWord(wParam)), 0});
        break;
      }
      case msg::kDrawItem:
        drawn.push_back(*reinterpret_cast<ui::DrawItemInfo*>(lParam));
        return 1;
      default:
        break;
    }
    return DefaultProc(message, wParam, lParam);
  }
  // Commands of one code only.
  int Count(uint32_t message, int32_t code) const {
    int n = 0;
    for (const Heard& h : heard)
      if (h.message == message && h.code == code) ++n;
    return n;
  }
  std::vector<Heard> heard;
  std::vector<ui::DrawItemInfo> drawn;
  bool cancelDelta = false;
};

class BasicControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform("SxBasicHost");
    ASSERT_TRUE(control_host::OpenHost(host, "SxBasicHost"));
  }
  void TearDown() override {
    host.Destroy();
    testing_::ResetInput();
    testing_::ResetPlatform();
  }
  template <typename Control>
  Control* Make(const char* cls, const std::string& text, uint32_t style, Rect r, int id) {
    Window* w =
        ui::CreateWindowOfClass(cls, text, ws::kChild | ws::kVisible | style, 0, r, &host, id);
    return dynamic_cast<Control*>(w);
  }
  ui::Edit* MakeEdit(const std::string& text, uint32_t style, Rect r = Rect{10, 10, 210, 110},
                     int id = 7) {
    return Make<ui::Edit>(ui::control_class::kEdit, text, style, r, id);
  }
  void Type(const std::string& keys) {
    for (char c : keys) {
      if (c >= 'a' && c <= 'z')
        testing_::KeyPress(uint32_t(c - 'a' + 'A'));
      else
        testing_::KeyPress(uint32_t(c));
    }
    testing_::RunUntilIdle();
  }
  void Chord(uint32_t modifier, uint32_t key) {
    testing_::KeyDown(modifier);
    testing_::KeyPress(key);
    testing_::KeyUp(modifier);
    testing_::RunUntilIdle();
  }
  void Press(uint32_t key) {
    testing_::KeyPress(key);
    testing_::RunUntilIdle();
  }
  static std::string Sel(ui::Edit* e) {
    uint32_t s = 0, t = 0;
    e->GetSel(&s, &t);
    return e->GetText().substr(s, t - s);
  }
  Host host;
};

// ---------------------------------------------------------------------------
// The edit.

TEST_F(BasicControlsTest, EditLineOperationsAndBadIndexes) {
  ui::Edit* e = MakeEdit("alpha\r\nbe\r\n", es::kMultiLine);
  ASSERT_NE(e, nullptr);
  // The empty line after the final break counts.
  EXPECT_EQ(e->LineCount(), 3);
  struct Row {
    int line;
    int index;  // first position, -1 past the end
  } rows[] = {{0, 0}, {1, 7}, {2, 11}, {3, -1}, {100, -1}, {-5, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(e->LineIndex(r.line), r.index);
  }
  struct Length {
    int position;
    int length;
    int line;
  } lengths[] = {{0, 5, 0}, {5, 5, 0}, {7, 2, 1}, {9, 2, 1}, {11, 0, 2}, {12, 0, 2}};
  for (const Length& l : lengths) {
    SCOPED_TRACE(l.position);
    EXPECT_EQ(e->LineLength(l.position), l.length);
    EXPECT_EQ(e->LineFromChar(l.position), l.line);
  }
  // The line's text by its number; a line past the end copies nothing.
  char buffer[16] = {};
  buffer[0] = sizeof(buffer);
  EXPECT_EQ(e->Send(em::kGetLine, 1, LPARAM(buffer)), 2);
  EXPECT_EQ(std::string(buffer, 2), "be");
  buffer[0] = sizeof(buffer);
  EXPECT_EQ(e->Send(em::kGetLine, 9, LPARAM(buffer)), 0);
  // Positions outside the text have no point.
  EXPECT_EQ(e->Send(em::kPosFromChar, 12), -1);
  EXPECT_EQ(e->Send(em::kPosFromChar, WPARAM(-3)), -1);
}

TEST_F(BasicControlsTest, EditCharFromPosAndPosFromCharAreInverses) {
  ui::Edit* e =
      MakeEdit("Wide ij\r\n\xC3\xA9t\xC3\xA9 x\r\n\r\nlast", es::kMultiLine | es::kCenter);
  ASSERT_NE(e, nullptr);
  const std::string text = e->GetText();
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && (uint8_t(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (i > 0 && text[i - 1] == '\r') continue;                          // inside a line break
    SCOPED_TRACE(i);
    const Point p = e->PosFromChar(int(i));
    const LRESULT hit = e->CharFromPos(p);
    EXPECT_EQ(ui::LowWord(uintptr_t(hit)), i);
    EXPECT_EQ(ui::HighWord(uintptr_t(hit)), e->LineFromChar(int(i)));
    // Anywhere inside the character's cell gives the same character.
    size_t after = i + 1;
    while (after < text.size() && (uint8_t(text[after]) & 0xC0) == 0x80)
      ++after;
    const Point next = e->PosFromChar(int(after));
    if (next.y == p.y && next.x > p.x + 1) {
      EXPECT_EQ(ui::LowWord(uintptr_t(e->CharFromPos(Point{next.x - 1, p.y + 3}))), i);
    }
  }
}

// Past 64 KB of text the message's position is cut to 16 bits; the whole
// position is still found.
TEST_F(BasicControlsTest, EditCharPositionAtReachesPastSixtyFourKilobytes) {
  std::string text;
  for (int line = 0; line < 2400; ++line)
    text += "line " + std::to_string(line) + " of a long feature file\r\n";
  ui::Edit* e = MakeEdit(text, es::kMultiLine);
  ASSERT_NE(e, nullptr);
  ASSERT_GT(e->GetText().size(), 70000u);
  e->LineScroll(2080);
  for (const size_t position : {text.find("line 2081 ") + 3, text.find("line 2083 ") + 6}) {
    ASSERT_GT(position, 65535u);
    const Point p = e->PosFromChar(int(position));
    EXPECT_EQ(e->CharPositionAt(Point{p.x + 1, p.y + 2}), position);
  }
}

TEST_F(BasicControlsTest, EditReplaceSelectionStoresLineBreaksAsPairs) {
  ui::Edit* e = MakeEdit("ab", es::kMultiLine);
  e->SetSel(1, 1);
  e->ReplaceSel("1\n2\r3\r\n4");
  EXPECT_EQ(e->GetText(), "a1\r\n2\r\n3\r\n4b");
  EXPECT_EQ(e->LineCount(), 4);
  uint32_t s = 0, t = 0;
  e->GetSel(&s, &t);
  EXPECT_EQ(s, 11u);
  EXPECT_EQ(t, 11u);
  // A single-line edit keeps only the first line of what it is given.
  ui::Edit* single = MakeEdit("", es::kAutoHScroll, Rect{10, 150, 210, 175}, 8);
  single->ReplaceSel("first\r\nsecond");
  EXPECT_EQ(single->GetText(), "first");
  // Selecting from a later position to an earlier one, and to the end.
  // (3 falls between "\r" and "\n": it moves before the pair.)
  e->SetSel(3, 1);
  EXPECT_EQ(Sel(e), "1");
  e->SetSel(10, -1);
  EXPECT_EQ(Sel(e), "4b");
}

TEST_F(BasicControlsTest, EditLineScrollMovesTheFirstVisibleLine) {
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  ui::Edit* e = MakeEdit(text, es::kMultiLine | es::kAutoVScroll | ws::kVScroll);
  ASSERT_EQ(e->LineCount(), 31);
  EXPECT_EQ(e->GetFirstVisibleLine(), 0);
  EXPECT_TRUE(e->LineScroll(5));
  EXPECT_EQ(e->GetFirstVisibleLine(), 5);
  // The point of a character follows the scroll.
  const int32_t lineHeight = e->PosFromChar(e->LineIndex(6)).y - e->PosFromChar(e->LineIndex(5)).y;
  EXPECT_GT(lineHeight, 0);
  EXPECT_EQ(e->PosFromChar(e->LineIndex(5)).y, 1);
  EXPECT_EQ(ui::HighWord(uintptr_t(e->CharFromPos(Point{3, 2}))), 5);
  e->LineScroll(-10);
  EXPECT_EQ(e->GetFirstVisibleLine(), 0);
  e->LineScroll(1000);
  const int last = e->GetFirstVisibleLine();
  EXPECT_GT(last, 20);
  EXPECT_LE(last, 30);
  // The scroll bar shows the same line.
  EXPECT_EQ(e->GetScrollPos(ui::sb::kVert), last);
  // A single-line edit does not scroll by lines.
  ui::Edit* single = MakeEdit("x", 0, Rect{10, 150, 210, 175}, 8);
  EXPECT_FALSE(single->LineScroll(3));
}

// The way an output panel appends lines: with redraw off the view stays where
// the user left it, and the panel scrolls by the lines added only when the
// user was at the end; old lines are dropped from the top.
TEST_F(BasicControlsTest, EditAppendingLinesKeepsOrFollowsTheView) {
  ui::Edit* e = MakeEdit("", es::kMultiLine | es::kAutoVScroll | es::kReadOnly | ws::kVScroll,
                         Rect{10, 10, 210, 110});
  const Rect client = e->GetClientRect();
  auto lastVisibleLine = [&] {
    return int(ui::HighWord(uintptr_t(e->CharFromPos(Point{2, client.bottom - 2}))));
  };
  auto append = [&](const std::string& line) {
    const bool atEnd = lastVisibleLine() >= e->LineCount() - 2;
    const int before = e->LineCount();
    e->Send(msg::kSetRedraw, 0);
    if (before > 12) {
      e->SetSel(0, e->LineLength(0) + 2);
      e->ReplaceSel("");
    }
    e->SetSel(int(e->GetText().size()), -1);
    e->ReplaceSel(line + "\r\n");
    e->Send(msg::kSetRedraw, 1);
    if (atEnd) e->LineScroll(e->LineCount() - before);
  };
  for (int i = 0; i < 12; ++i)
    append("line " + std::to_string(i));
  EXPECT_EQ(e->LineCount(), 13);
  const int followed = e->GetFirstVisibleLine();
  EXPECT_GT(followed, 0);
  EXPECT_EQ(lastVisibleLine(), e->LineCount() - 1);
  // Scrolled up by the user (the wheel): new lines leave the view alone.
  e->SetFocus();
  host.heard.clear();
  testing_::MouseWheel(240, e->ClientToScreen(Point{20, 20}));
  testing_::RunUntilIdle();
  EXPECT_EQ(host.Count(msg::kCommand, en::kVScroll), 1);
  const int scrolledTo = e->GetFirstVisibleLine();
  EXPECT_LT(scrolledTo, followed);
  append("line 12");
  append("line 13");
  EXPECT_EQ(e->GetFirstVisibleLine(), scrolledTo);
  // The count stays the same once old lines are dropped.
  EXPECT_EQ(e->LineCount(), 13);
  EXPECT_EQ(e->GetText().substr(0, 7), "line 2\r");
}

TEST_F(BasicControlsTest, EditCopyCutPasteClearAndUndoThroughTheClipboard) {
  ui::Edit* e = MakeEdit("one two", es::kAutoHScroll);
  e->SetSel(0, 3);
  e->Copy();
  EXPECT_EQ(ui::ClipboardGetText().value_or(""), "one");
  e->SetSel(3, 7);
  e->Clear();
  EXPECT_EQ(e->GetText(), "one");
  e->Undo();
  EXPECT_EQ(e->GetText(), "one two");
  e->SetSel(-1, 0);  // caret at the end, nothing selected
  e->SetSel(7, 7);
  e->Paste();
  EXPECT_EQ(e->GetText(), "one twoone");
  e->SetSel(0, 4);
  e->Cut();
  EXPECT_EQ(e->GetText(), "twoone");
  EXPECT_EQ(ui::ClipboardGetText().value_or(""), "one ");
  // Keys do the same: Ctrl+A, Ctrl+C, End, Ctrl+V, Ctrl+Z.
  e->SetFocus();
  Chord(vk::kControl, 'A');
  Chord(vk::kControl, 'C');
  EXPECT_EQ(ui::ClipboardGetText().value_or(""), "twoone");
  Press(vk::kEnd);
  Chord(vk::kControl, 'V');
  EXPECT_EQ(e->GetText(), "twoonetwoone");
  Chord(vk::kControl, 'Z');
  EXPECT_EQ(e->GetText(), "twoone");
}

TEST_F(BasicControlsTest, ReadOnlyEditRefusesTypingButSelectsAndCopies) {
  ui::Edit* e = MakeEdit("fixed text", es::kReadOnly | es::kMultiLine);
  e->SetFocus();
  Type("ab");
  Press(vk::kBack);
  Press(vk::kDelete);
  EXPECT_EQ(e->GetText(), "fixed text");
  Chord(vk::kControl, 'V');
  Chord(vk::kControl, 'X');
  EXPECT_EQ(e->GetText(), "fixed text");
  EXPECT_EQ(host.Count(msg::kCommand, en::kChange), 0);
  // Shift+End selects the line, Ctrl+C copies it.
  Press(vk::kHome);
  Chord(vk::kShift, vk::kEnd);
  EXPECT_EQ(Sel(e), "fixed text");
  Chord(vk::kControl, 'C');
  EXPECT_EQ(ui::ClipboardGetText().value_or(""), "fixed text");
  // The program can still change it.
  e->SetReadOnly(false);
  Type("x");
  EXPECT_EQ(e->GetText(), "x");
}

TEST_F(BasicControlsTest, EditTypingAndCaretKeys) {
  ui::Edit* e = MakeEdit("", es::kMultiLine | es::kAutoVScroll | es::kWantReturn);
  e->SetFocus();
  Type("ab");
  Press(vk::kReturn);
  Type("cd");
  EXPECT_EQ(e->GetText(), "ab\r\ncd");
  // Backspace at a line's start takes the whole line break.
  Press(vk::kHome);
  Press(vk::kBack);
  EXPECT_EQ(e->GetText(), "abcd");
  Press(vk::kReturn);
  Press(vk::kUp);
  Press(vk::kEnd);
  Chord(vk::kShift, vk::kLeft);
  EXPECT_EQ(Sel(e), "b");
  Press(vk::kDelete);
  EXPECT_EQ(e->GetText(), "a\r\ncd");
  Chord(vk::kControl, vk::kEnd);
  Type("e");
  EXPECT_EQ(e->GetText(), "a\r\ncde");
  Chord(vk::kControl, vk::kHome);
  Chord(vk::kShift, vk::kDown);
  EXPECT_EQ(Sel(e), "a\r\n");
}

TEST_F(BasicControlsTest, EditStylesFilterWhatIsTyped) {
  struct Row {
    uint32_t style;
    std::string keys;
    std::string text;
  } rows[] = {
      {es::kUpperCase | es::kAutoHScroll, "ab1", "AB1"},
      {es::kNumber | es::kAutoHScroll, "a1b2", "12"},
      {es::kPassword | es::kAutoHScroll, "pw", "pw"},
  };
  int id = 20;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ui::Edit* e = MakeEdit("", r.style, Rect{10, 10, 210, 35}, id++);
    e->SetFocus();
    Type(r.keys);
    EXPECT_EQ(e->GetText(), r.text);
    e->Destroy();
  }
  // A password is never copied.
  ui::Edit* e = MakeEdit("secret", es::kPassword, Rect{10, 10, 210, 35}, id++);
  ui::ClipboardOpen(nullptr);
  ui::ClipboardEmpty();
  ui::ClipboardPutText("before");
  ui::ClipboardClose();
  e->SetSel(0, -1);
  e->Copy();
  EXPECT_EQ(ui::ClipboardGetText().value_or(""), "before");
}

TEST_F(BasicControlsTest, EditMouseSelection) {
  ui::Edit* e = MakeEdit("hello wide world", es::kAutoHScroll, Rect{10, 10, 310, 35});
  const Point start = e->PosFromChar(6);
  const Point end = e->PosFromChar(10);
  testing_::MouseDown(e, testing_::Button::kLeft, Point{start.x, start.y + 3});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), e);
  EXPECT_EQ(Window::GetCapture(), e);
  testing_::MouseMove(e, Point{end.x, end.y + 3});
  testing_::MouseUp(e, testing_::Button::kLeft, Point{end.x, end.y + 3});
  testing_::RunUntilIdle();
  EXPECT_EQ(Sel(e), "wide");
  EXPECT_EQ(Window::GetCapture(), nullptr);
  // A double click selects the word under it.
  testing_::AdvanceClock(2000);
  const Point inWorld = e->PosFromChar(13);
  testing_::Click(e, Point{inWorld.x + 1, inWorld.y + 3});
  testing_::Click(e, Point{inWorld.x + 1, inWorld.y + 3});
  testing_::RunUntilIdle();
  EXPECT_EQ(Sel(e), "world");
}

TEST_F(BasicControlsTest, EditSelectingBeyondTheTextScrollsThroughATimer) {
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "row " + std::to_string(i) + "\r\n";
  ui::Edit* e = MakeEdit(text, es::kMultiLine | es::kAutoVScroll, Rect{10, 10, 210, 80});
  testing_::MouseDown(e, testing_::Button::kLeft, Point{3, 3});
  testing_::RunUntilIdle();
  const Point below{3, e->GetClientRect().bottom + 20};
  testing_::MouseMove(e, below);
  testing_::RunUntilIdle();
  const int lineAtEdge = e->LineFromChar(-1);
  for (int i = 0; i < 3; ++i) {
    testing_::AdvanceClock(100);
    testing_::RunUntilIdle();
  }
  EXPECT_EQ(e->LineFromChar(-1), lineAtEdge + 3);
  EXPECT_GT(e->GetFirstVisibleLine(), 0);
  testing_::MouseUp(e, testing_::Button::kLeft, below);
  testing_::RunUntilIdle();
  testing_::AdvanceClock(500);
  testing_::RunUntilIdle();
  EXPECT_EQ(e->LineFromChar(-1), lineAtEdge + 3);
  uint32_t start = 0, end = 0;
  e->GetSel(&start, &end);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, uint32_t(e->LineIndex(lineAtEdge + 3)));
}

// An owner may hold the mouse capture on an edit (to learn of clicks outside
// it); clicking inside leaves that capture alone.
TEST_F(BasicControlsTest, EditKeepsACaptureItsOwnerGaveIt) {
  ui::Edit* e = MakeEdit("name", es::kAutoHScroll, Rect{10, 10, 110, 35});
  e->SetFocus();
  e->SetCapture();
  testing_::Click(e, Point{5, 5});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), e);
  // A selection the edit captured for itself ends with the release.
  Window::ReleaseCapture();
  testing_::AdvanceClock(1000);
  testing_::Click(e, Point{5, 5});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), nullptr);
}

TEST_F(BasicControlsTest, EditNotifications) {
  // Created with a text: no change notification.
  ui::Edit* e = MakeEdit("start", es::kAutoHScroll, Rect{10, 10, 210, 35}, 7);
  testing_::RunUntilIdle();
  EXPECT_EQ(host.Count(msg::kCommand, en::kChange), 0);
  struct Row {
    const char* what;
    std::function<void()> act;
    std::vector<uint16_t> codes;  // command codes from id 7, in order
  } rows[] = {
      {"focus", [&] { e->SetFocus(); }, {en::kSetFocus}},
      {"typing", [&] { Type("x"); }, {en::kUpdate, en::kChange}},
      {"set text", [&] { e->SetText("new"); }, {en::kUpdate, en::kChange}},
      {"replace", [&] { e->ReplaceSel("!"); }, {en::kUpdate, en::kChange}},
      {"caret keys", [&] { Press(vk::kLeft); }, {}},
      {"limit",
       [&] {
         e->LimitText(4);
         e->SetSel(4, 4);
         Type("yz");
       },
       {en::kMaxText, en::kMaxText}},
      {"focus away", [&] { host.SetFocus(); }, {en::kKillFocus}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    host.heard.clear();
    r.act();
    std::vector<uint16_t> codes;
    for (const Heard& h : host.heard)
      if (h.message == msg::kCommand && h.id == 7) codes.push_back(uint16_t(h.code));
    EXPECT_EQ(codes, r.codes);
  }
  // Set-text leaves the caret at the start.
  EXPECT_EQ(e->GetText(), "!new");
}

TEST_F(BasicControlsTest, EditCaretShowsWhenFocusedAndBlinks) {
  ui::Edit* e = MakeEdit("ab", es::kAutoHScroll, Rect{10, 10, 110, 35});
  e->SetSel(1, 1);
  const Point at = e->PosFromChar(1);
  const Point probe{at.x, at.y + 4};
  auto caretShown = [&] {
    testing_::RunUntilIdle();
    return e->image()->GetPixel(probe.x, probe.y) == ui::GetSysColor(ui::color::kWindowText);
  };
  EXPECT_FALSE(caretShown());
  e->SetFocus();
  EXPECT_TRUE(caretShown());
  testing_::AdvanceClock(530);
  EXPECT_FALSE(caretShown());
  testing_::AdvanceClock(530);
  EXPECT_TRUE(caretShown());
  testing_::AdvanceClock(530);
  // Moving the caret shows it at once.
  Press(vk::kRight);
  Press(vk::kLeft);
  EXPECT_TRUE(caretShown());
  host.SetFocus();
  EXPECT_FALSE(caretShown());
}

// Hides count: the caret comes back after as many shows, at once and
// whatever the blink phase; a show too many is refused.
TEST_F(BasicControlsTest, EditCaretHidesAndShowsAgain) {
  ui::Edit* e = MakeEdit("ab", es::kAutoHScroll, Rect{10, 10, 110, 35});
  e->SetSel(1, 1);
  const Point at = e->PosFromChar(1);
  auto caretShown = [&] {
    testing_::RunUntilIdle();
    return e->image()->GetPixel(at.x, at.y + 4) == ui::GetSysColor(ui::color::kWindowText);
  };
  struct Step {
    const char* name;
    std::function<bool()> act;  // its answer
    bool answer;
    bool shown;
  };
  auto blink = [] {
    testing_::AdvanceClock(530);
    return true;
  };
  const Step steps[] = {
      {"hidden before the focus", [&] { return e->Send(em::kHideCaret) != 0; }, true, false},
      {"focus keeps the count", [&] { return e->SetFocus(), true; }, true, false},
      {"no blink phase draws it", blink, true, false},
      {"nor the next", blink, true, false},
      {"shown once", [&] { return e->ShowCaret(); }, true, true},
      {"blinks again", blink, true, false},
      {"hidden twice", [&] { return e->HideCaret(), e->HideCaret(), true; }, true, false},
      {"a moved caret stays hidden", [&] { return e->SetSel(1, 1), true; }, true, false},
      {"one show is not enough", [&] { return e->ShowCaret(); }, true, false},
      {"the second shows it at once", [&] { return e->ShowCaret(); }, true, true},
      {"a show too many", [&] { return e->ShowCaret(); }, false, true},
      {"and it still blinks", blink, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.act(), step.answer);
    EXPECT_EQ(caretShown(), step.shown);
  }
}

// The first column of the last run of ink on one line of an edit: where the
// text after the line's last tab begins.
int32_t LastInkRunStart(ui::Edit* e, int line) {
  const Point start = e->PosFromChar(e->LineIndex(line));
  const int32_t height = e->PosFromChar(e->LineIndex(line + 1)).y - start.y;
  // The window's image holds its border too.
  const Point client = e->ClientToScreen(Point{0, 0});
  const Rect window = e->GetWindowRect();
  const int32_t dx = client.x - window.left, dy = client.y - window.top;
  const gfx::Color paper = ui::GetSysColor(ui::color::kWindow) & 0xFFFFFF;
  auto inked = [&](int32_t x) {
    for (int32_t y = start.y; y < start.y + height; ++y)
      if ((e->image()->GetPixel(x + dx, y + dy) & 0xFFFFFF) != paper) return true;
    return false;
  };
  int32_t x = e->GetClientRect().right - 3;
  while (x > 0 && !inked(x))
    --x;
  while (x > 0 && inked(x - 1))
    --x;
  return x;
}

// Stops of a multi-line edit are dialog units of the dialog it lies in: 6
// pixels to 4 units here, whatever the (large) font. Where the caret puts the
// text after a tab and where it is painted agree.
TEST_F(BasicControlsTest, EditTabStopsInDialogUnits) {
  testing_::SetDialogBaseUnits({6, 13});
  ui::DialogTemplate page;
  page.style = ws::kPopup | ws::kVisible;
  page.pointSize = 14;
  page.units = {0, 0, 200, 100};
  page.items.push_back(ui::dlgitem::EditBox(5, {4, 4, 190, 90}, es::kMultiLine));
  page.items.push_back(ui::dlgitem::EditBox(6, {4, 4, 190, 12}));
  ui::Dialog dialog(page, &host);
  ASSERT_TRUE(dialog.Create(&host));
  ASSERT_EQ(dialog.baseUnits().cx, 6);
  // Measuring the font again from here on: only the dialog still says 6.
  testing_::SetDialogBaseUnits({0, 0});
  auto* e = dynamic_cast<ui::Edit*>(dialog.GetDlgItem(5));
  ASSERT_NE(e, nullptr);
  e->SetText("W\r\ni\tW\r\ni\ti\tW\r\ni\ti\ti\tW\r\n");
  auto* single = dynamic_cast<ui::Edit*>(dialog.GetDlgItem(6));
  ASSERT_NE(single, nullptr);
  EXPECT_FALSE(single->SetTabStops(20));
  // The caret stays out of the way of the ink.
  single->SetFocus();
  struct Case {
    const char* name;
    std::vector<int32_t> stops;   // none: never set
    std::vector<int32_t> pixels;  // where the "W" after 1, 2 and 3 tabs begins
  };
  const Case cases[] = {
      {"EveryThirtyTwoUnitsUnlessSet", {}, {48, 96, 144}},
      {"EveryTwentyUnits", {20}, {30, 60, 90}},
      {"EachOfSeveralStops", {16, 32, 48}, {24, 48, 72}},
      {"NoneGivenMeansEveryThirtyTwoUnits", {-1}, {48, 96, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.stops.empty()) {
      const std::vector<int32_t> stops =
          c.stops == std::vector<int32_t>{-1} ? std::vector<int32_t>{} : c.stops;
      ASSERT_TRUE(e->SetTabStops(stops));
    }
    testing_::RunUntilIdle();
    const int32_t plain = LastInkRunStart(e, 0);
    for (int tabs = 1; tabs <= 3; ++tabs) {
      const int line = e->LineIndex(tabs);
      const int w = line + 2 * tabs;  // after "i\t" tabs times
      EXPECT_EQ(e->PosFromChar(w).x - e->PosFromChar(line).x, c.pixels[size_t(tabs - 1)])
          << tabs << " tabs";
      EXPECT_EQ(LastInkRunStart(e, tabs) - plain, c.pixels[size_t(tabs - 1)]) << tabs << " tabs";
    }
  }
}

TEST_F(BasicControlsTest, EditAsksItsParentForColours) {
  class Coloured : public Host {
   public:
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == msg::kCtlColorEdit || message == msg::kCtlColorStatic) {
        asked.push_back(message);
        return LRESULT(brush.get());
      }
      return Host::WindowProc(message, wParam, lParam);
    }
    std::vector<uint32_t> asked;
    std::unique_ptr<gfx::Brush> brush = gfx::Brush::Solid(gfx::Rgb(0, 200, 0));
  } parent;
  ASSERT_TRUE(parent.Create("SxBasicHost", "", ws::kPopup | ws::kVisible, 0, Rect{0, 0, 300, 200},
                            nullptr, 0));
  ui::Edit normal, readOnly;
  ASSERT_TRUE(normal.Create(ui::control_class::kEdit, "", ws::kChild | ws::kVisible, 0,
                            Rect{0, 0, 100, 30}, &parent, 1));
  ASSERT_TRUE(readOnly.Create(ui::control_class::kEdit, "",
                              ws::kChild | ws::kVisible | es::kReadOnly, 0, Rect{0, 50, 100, 80},
                              &parent, 2));
  testing_::RunUntilIdle();
  EXPECT_EQ(std::count(parent.asked.begin(), parent.asked.end(), msg::kCtlColorEdit), 1);
  EXPECT_EQ(std::count(parent.asked.begin(), parent.asked.end(), msg::kCtlColorStatic), 1);
  EXPECT_EQ(normal.image()->GetPixel(50, 25), gfx::Rgb(0, 200, 0));
  EXPECT_EQ(readOnly.image()->GetPixel(50, 25), gfx::Rgb(0, 200, 0));
}

// ---------------------------------------------------------------------------
// Buttons, statics and scroll bars: what the parent hears for input.

namespace bs = ui::bs;
namespace bn = ui::bn;
namespace bst = ui::bst;
namespace ss = ui::ss;
namespace sb = ui::sb;

Heard Command(int id, int32_t code) {
  return Heard{msg::kCommand, id, code, 0, 0};
}
Heard VScroll(int id, int32_t code, int32_t pos = 0) {
  return Heard{msg::kVScroll, id, code, pos, 0};
}

TEST_F(BasicControlsTest, NotificationsForSimulatedInput) {
  constexpr int kId = 31;
  const Rect box{20, 20, 120, 50};
  const Rect bar{200, 20, 216, 120};  // vertical: arrows 16 high, track 20..104 in the bar
  auto button = [&](uint32_t style) {
    return ui::CreateWindowOfClass(ui::control_class::kButton, "&Go",
                                   ws::kChild | ws::kVisible | style, 0, box, &host, kId);
  };
  auto scrollBar = [&](uint32_t style) {
    auto* w = dynamic_cast<ui::ScrollBar*>(ui::CreateWindowOfClass(
        ui::control_class::kScrollBar, "", ws::kChild | ws::kVisible | style, 0, bar, &host, kId));
    w->SetScrollRange(0, 10);
    w->SetScrollPos(5);
    return w;
  };
  auto click = [&](Window* w, Point p) {
    testing_::Click(w, p);
    testing_::RunUntilIdle();
  };
  auto doubleClick = [&](Window* w, Point p) {
    testing_::Click(w, p);
    testing_::Click(w, p);
    testing_::RunUntilIdle();
  };
  const Point middle{50, 15};
  struct Row {
    const char* name;
    std::function<Window*()> make;
    std::function<void(Window*)> act;
    std::vector<Heard> heard;
    LRESULT check = -1;  // the button's check afterwards, -1: not asked
  } rows[] = {
      {"push: click",
       [&] { return button(bs::kPushButton); },
       [&](Window* w) { click(w, middle); },
       {Command(kId, bn::kClicked)}},
      {"push: pressed, dragged off and released",
       [&] { return button(bs::kPushButton); },
       [&](Window* w) {
         testing_::MouseDown(w, testing_::Button::kLeft, middle);
         testing_::RunUntilIdle();
         testing_::MouseMove(w, Point{300, 200});
         testing_::MouseUp(w, testing_::Button::kLeft, Point{300, 200});
         testing_::RunUntilIdle();
       },
       {}},
      {"push: disabled while held",
       [&] { return button(bs::kPushButton); },
       [&](Window* w) {
         testing_::MouseDown(w, testing_::Button::kLeft, middle);
         testing_::RunUntilIdle();
         w->Enable(false);
         testing_::MouseUp(w, testing_::Button::kLeft, middle);
         testing_::RunUntilIdle();
       },
       {}},
      {"push: Space",
       [&] { return button(bs::kDefPushButton); },
       [&](Window* w) {
         w->SetFocus();
         testing_::KeyPress(vk::kSpace);
         testing_::RunUntilIdle();
       },
       {Command(kId, bn::kClicked)}},
      {"push: the click message",
       [&] { return button(bs::kPushButton); },
       [&](Window* w) { w->Send(ui::bm::kClick); },
       {Command(kId, bn::kClicked)}},
      {"push: double click is two clicks",
       [&] { return button(bs::kPushButton); },
       [&](Window* w) { doubleClick(w, middle); },
       {Command(kId, bn::kClicked), Command(kId, bn::kClicked)}},
      {"push with notify: focus and double click",
       [&] { return button(bs::kPushButton | bs::kNotify); },
       [&](Window* w) { doubleClick(w, middle); },
       {Command(kId, bn::kSetFocus), Command(kId, bn::kClicked), Command(kId, bn::kDoubleClicked)}},
      {"push: disabled",
       [&] { return button(bs::kPushButton | ws::kDisabled); },
       [&](Window* w) { click(w, middle); },
       {}},
      {"check box: stays as the program sets it",
       [&] { return button(bs::kCheckBox); },
       [&](Window* w) { click(w, middle); },
       {Command(kId, bn::kClicked)},
       bst::kUnchecked},
      {"auto check box: one click",
       [&] { return button(bs::kAutoCheckBox); },
       [&](Window* w) { click(w, middle); },
       {Command(kId, bn::kClicked)},
       bst::kChecked},
      {"auto check box: two clicks",
       [&] { return button(bs::kAutoCheckBox); },
       [&](Window* w) {
         click(w, middle);
         testing_::AdvanceClock(1000);
         click(w, middle);
       },
       {Command(kId, bn::kClicked), Command(kId, bn::kClicked)},
       bst::kUnchecked},
      {"auto check box: Space",
       [&] { return button(bs::kAutoCheckBox); },
       [&](Window* w) {
         w->SetFocus();
         testing_::KeyPress(vk::kSpace);
         testing_::RunUntilIdle();
       },
       {Command(kId, bn::kClicked)},
       bst::kChecked},
      {"auto 3-state: two clicks",
       [&] { return button(bs::kAuto3State); },
       [&](Window* w) {
         click(w, middle);
         testing_::AdvanceClock(1000);
         click(w, middle);
       },
       {Command(kId, bn::kClicked), Command(kId, bn::kClicked)},
       bst::kIndeterminate},
      {"auto 3-state: three clicks",
       [&] { return button(bs::kAuto3State); },
       [&](Window* w) {
         for (int i = 0; i < 3; ++i) {
           click(w, middle);
           testing_::AdvanceClock(1000);
         }
       },
       {Command(kId, bn::kClicked), Command(kId, bn::kClicked), Command(kId, bn::kClicked)},
       bst::kUnchecked},
      {"radio: double click",
       [&] { return button(bs::kAutoRadioButton); },
       [&](Window* w) { doubleClick(w, middle); },
       {Command(kId, bn::kClicked), Command(kId, bn::kDoubleClicked)},
       bst::kChecked},
      {"owner-draw: double click",
       [&] { return button(bs::kOwnerDraw); },
       [&](Window* w) { doubleClick(w, middle); },
       {Command(kId, bn::kClicked), Command(kId, bn::kDoubleClicked)}},
      {"group box: nothing",
       [&] { return button(bs::kGroupBox); },
       [&](Window* w) { click(w, middle); },
       {}},
      {"static with notify: click and double click",
       [&] {
         return ui::CreateWindowOfClass(ui::control_class::kStatic, "link",
                                        ws::kChild | ws::kVisible | ss::kNotify, 0, box, &host,
                                        kId);
       },
       [&](Window* w) { doubleClick(w, middle); },
       {Command(kId, ui::stn::kClicked), Command(kId, ui::stn::kDblClk)}},
      {"static without notify: the mouse goes through",
       [&] {
         return ui::CreateWindowOfClass(ui::control_class::kStatic, "label",
                                        ws::kChild | ws::kVisible, 0, box, &host, kId);
       },
       [&](Window* w) { doubleClick(w, middle); },
       {}},
      {"scroll bar: up arrow",
       [&] { return scrollBar(ui::sbs::kVert); },
       [&](Window* w) {
         click(w, Point{8, 5});
       },
       {VScroll(kId, sb::kLineUp), VScroll(kId, sb::kEndScroll)}},
      {"scroll bar: down arrow",
       [&] { return scrollBar(ui::sbs::kVert); },
       [&](Window* w) {
         click(w, Point{8, 95});
       },
       {VScroll(kId, sb::kLineDown), VScroll(kId, sb::kEndScroll)}},
      {"scroll bar: page areas",
       [&] { return scrollBar(ui::sbs::kVert); },
       [&](Window* w) {
         click(w, Point{8, 18});
         testing_::AdvanceClock(1000);
         click(w, Point{8, 82});
       },
       {VScroll(kId, sb::kPageUp), VScroll(kId, sb::kEndScroll), VScroll(kId, sb::kPageDown),
        VScroll(kId, sb::kEndScroll)}},
      {"scroll bar: arrow held repeats",
       [&] { return scrollBar(ui::sbs::kVert); },
       [&](Window* w) {
         testing_::MouseDown(w, testing_::Button::kLeft, Point{8, 95});
         testing_::RunUntilIdle();
         testing_::AdvanceClock(400);
         testing_::RunUntilIdle();
         testing_::AdvanceClock(100);
         testing_::RunUntilIdle();
         testing_::MouseUp(w, testing_::Button::kLeft, Point{8, 95});
         testing_::RunUntilIdle();
         // Nothing more once released.
         testing_::AdvanceClock(1000);
         testing_::RunUntilIdle();
       },
       {VScroll(kId, sb::kLineDown), VScroll(kId, sb::kLineDown), VScroll(kId, sb::kLineDown),
        VScroll(kId, sb::kEndScroll)}},
      {"scroll bar: disabled arrows",
       [&] {
         auto* w = scrollBar(ui::sbs::kVert);
         w->EnableArrows(ui::esb::kDisableBoth);
         return w;
       },
       [&](Window* w) {
         click(w, Point{8, 5});
         click(w, Point{8, 95});
       },
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Window* w = r.make();
    ASSERT_NE(w, nullptr);
    testing_::RunUntilIdle();
    host.heard.clear();
    r.act(w);
    std::vector<Heard> heard;
    for (const Heard& h : host.heard)
      if (h.message == msg::kCommand || h.message == msg::kVScroll) heard.push_back(h);
    EXPECT_EQ(heard, r.heard);
    if (r.check >= 0) EXPECT_EQ(w->Send(ui::bm::kGetCheck), r.check);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    w->Destroy();
    testing_::AdvanceClock(1000);
    testing_::RunUntilIdle();
  }
}

TEST_F(BasicControlsTest, ScrollBarThumbDragReportsTrackingThenThePosition) {
  auto* bar = dynamic_cast<ui::ScrollBar*>(ui::CreateWindowOfClass(
      ui::control_class::kScrollBar, "", ws::kChild | ws::kVisible | ui::sbs::kVert, 0,
      Rect{200, 20, 216, 120}, &host, 5));
  ASSERT_NE(bar, nullptr);
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfo::kRange | ui::ScrollInfo::kPage | ui::ScrollInfo::kPos;
  info.min = 0;
  info.max = 19;
  info.page = 10;
  info.pos = 25;  // beyond the last position (max - page + 1): clamped
  EXPECT_EQ(bar->SetScrollInfo(info), 10);
  // The thumb fills half the track and sits at its end.
  const Rect thumb = bar->PartRect(ui::ScrollBar::Part::kThumb);
  EXPECT_EQ(thumb.Height(), (100 - 2 * 16) / 2);
  EXPECT_EQ(thumb.bottom, 100 - 16);
  bar->SetScrollPos(0);
  const Rect top = bar->PartRect(ui::ScrollBar::Part::kThumb);
  EXPECT_EQ(top.top, 16);
  host.heard.clear();
  const Point grab{8, top.top + 3};
  testing_::MouseDown(bar, testing_::Button::kLeft, grab);
  testing_::RunUntilIdle();
  // Half the free track further down is half the range.
  const int32_t room = 100 - 2 * 16 - top.Height();
  testing_::MouseMove(bar, Point{8, grab.y + room / 2});
  testing_::RunUntilIdle();
  ui::ScrollInfo during;
  during.mask = ui::ScrollInfo::kTrackPos | ui::ScrollInfo::kPos;
  bar->GetScrollInfo(&during);
  EXPECT_EQ(during.trackPos, 5);
  EXPECT_EQ(during.pos, 0);                 // the parent moves it, not the bar
  testing_::MouseMove(bar, Point{8, 400});  // past the end: the last position
  testing_::MouseUp(bar, testing_::Button::kLeft, Point{8, 400});
  testing_::RunUntilIdle();
  const std::vector<Heard> expected = {
      VScroll(5, sb::kThumbTrack, 5), VScroll(5, sb::kThumbTrack, 10),
      VScroll(5, sb::kThumbPosition, 10), VScroll(5, sb::kEndScroll)};
  EXPECT_EQ(host.heard, expected);
  // Bad arguments change nothing and touch nothing.
  EXPECT_FALSE(bar->GetScrollInfo(nullptr));
  EXPECT_EQ(bar->Send(ui::sbm::kSetScrollInfo, 1, 0), 0);
  int32_t low = -1, high = -1;
  bar->Send(ui::sbm::kGetRange, WPARAM(&low), LPARAM(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 19);
}

TEST_F(BasicControlsTest, AutoRadioButtonsUncheckTheirGroupOnly) {
  // Two groups: a, b, c and then d, e.
  const char* names[] = {"a", "b", "c", "d", "e"};
  std::vector<ui::Button*> radios;
  for (int i = 0; i < 5; ++i) {
    const uint32_t group = (i == 0 || i == 3) ? ws::kGroup : 0;
    radios.push_back(Make<ui::Button>(ui::control_class::kButton, names[i],
                                      bs::kAutoRadioButton | group,
                                      Rect{10, 10 + 25 * i, 150, 30 + 25 * i}, 50 + i));
    ASSERT_NE(radios.back(), nullptr);
  }
  radios[0]->SetCheck(bst::kChecked);
  radios[3]->SetCheck(bst::kChecked);
  testing_::Click(radios[2], Point{20, 10});
  testing_::RunUntilIdle();
  const LRESULT expected[] = {0, 0, 1, 1, 0};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(radios[size_t(i)]->GetCheck(), expected[i]) << names[i];
  // The checked radio is where Tab enters its group.
  EXPECT_TRUE(radios[2]->style() & ws::kTabStop);
  EXPECT_FALSE(radios[0]->style() & ws::kTabStop);
  // Plain check boxes keep only two states; the message on a push button does nothing.
  auto* box =
      Make<ui::Button>(ui::control_class::kButton, "x", bs::kCheckBox, Rect{200, 10, 300, 30}, 60);
  box->SetCheck(bst::kIndeterminate);
  EXPECT_EQ(box->GetCheck(), bst::kChecked);
  auto* push = Make<ui::Button>(ui::control_class::kButton, "p", 0, Rect{200, 40, 300, 60}, 61);
  push->SetCheck(bst::kChecked);
  EXPECT_EQ(push->GetCheck(), bst::kUnchecked);
}

TEST_F(BasicControlsTest, OwnerDrawRequestsCarryTheControlAndItsState) {
  auto* button =
      Make<ui::Button>(ui::control_class::kButton, "", bs::kOwnerDraw, Rect{10, 10, 60, 40}, 70);
  auto* label =
      Make<Window>(ui::control_class::kStatic, "", ss::kOwnerDraw, Rect{10, 50, 60, 70}, 71);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(label, nullptr);
  testing_::RunUntilIdle();
  ASSERT_EQ(host.drawn.size(), 2u);
  for (const ui::DrawItemInfo& d : host.drawn) {
    const bool isButton = d.item == button;
    SCOPED_TRACE(isButton ? "button" : "static");
    EXPECT_EQ(d.controlType, isButton ? ui::odt::kButton : ui::odt::kStatic);
    EXPECT_EQ(d.controlId, isButton ? 70u : 71u);
    EXPECT_EQ(d.itemAction, ui::oda::kDrawEntire);
    EXPECT_EQ(d.itemState, 0u);
    EXPECT_NE(d.dc, nullptr);
    const Rect client = d.item->GetClientRect();
    EXPECT_EQ(d.rect.right, client.right);
    EXPECT_EQ(d.rect.bottom, client.bottom);
  }
  // Pressed and focused while the button is held; disabled and checked
  // otherwise.
  struct Row {
    const char* name;
    std::function<void()> act;
    uint32_t state;
  } rows[] = {
      {"held",
       [&] {
         testing_::MouseDown(button, testing_::Button::kLeft, Point{5, 5});
       },
       ui::ods::kSelected | ui::ods::kFocus},
      {"released",
       [&] {
         testing_::MouseUp(button, testing_::Button::kLeft, Point{5, 5});
       },
       ui::ods::kFocus},
      {"disabled",
       [&] {
         host.SetFocus();
         button->Enable(false);
       },
       ui::ods::kDisabled},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    host.drawn.clear();
    r.act();
    testing_::RunUntilIdle();
    ASSERT_FALSE(host.drawn.empty());
    EXPECT_EQ(host.drawn.back().itemState, r.state);
  }
}

TEST_F(BasicControlsTest, CheckBoxAndStaticPaintWithTheirParentsColours) {
  auto* box = Make<ui::Button>(ui::control_class::kButton, "Check", bs::kAutoCheckBox,
                               Rect{10, 10, 110, 30}, 80);
  testing_::RunUntilIdle();
  auto pixels = [&] {
    const gfx::Bitmap* image = box->image();
    std::vector<gfx::Color> out;
    for (int32_t y = 0; y < image->height(); ++y)
      for (int32_t x = 0; x < 14; ++x)
        out.push_back(image->GetPixel(x, y));
    return out;
  };
  const auto unchecked = pixels();
  box->SetCheck(bst::kChecked);
  testing_::RunUntilIdle();
  EXPECT_NE(pixels(), unchecked);
  box->SetCheck(bst::kUnchecked);
  testing_::RunUntilIdle();
  EXPECT_EQ(pixels(), unchecked);
  // The static's background is the parent's colour brush.
  auto* frame =
      Make<Window>(ui::control_class::kStatic, "", ss::kBlackFrame, Rect{150, 10, 190, 40}, 81);
  auto* text =
      Make<Window>(ui::control_class::kStatic, "&Name", ss::kLeft, Rect{150, 50, 250, 80}, 82);
  testing_::RunUntilIdle();
  EXPECT_EQ(frame->image()->GetPixel(0, 0), ui::GetSysColor(ui::color::kWindowFrame));
  EXPECT_EQ(frame->image()->GetPixel(20, 15), gfx::Color(0));  // a frame leaves its inside alone
  EXPECT_EQ(text->image()->GetPixel(99, 29), ui::GetSysColor(ui::color::kButtonFace));
}

TEST_F(BasicControlsTest, ImageButtonsAndStaticsShowTheirImage) {
  auto red = gfx::Bitmap::Create(8, 6, 32);
  auto blue = gfx::Bitmap::Create(8, 6, 32);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      red->SetPixel(x, y, gfx::Rgb(255, 0, 0));
      blue->SetPixel(x, y, gfx::Rgb(0, 0, 255));
    }
  }
  auto* button =
      Make<ui::Button>(ui::control_class::kButton, "", bs::kBitmap, Rect{10, 10, 50, 40}, 90);
  auto* picture = Make<ui::Static>(ui::control_class::kStatic, "", ss::kBitmap | ss::kCenterImage,
                                   Rect{60, 10, 100, 40}, 91);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(button->SetBitmap(red.get()), nullptr);
  EXPECT_EQ(button->SetBitmap(blue.get()), red.get());
  EXPECT_EQ(button->Send(ui::bm::kGetImage, ui::image_kind::kBitmap), LRESULT(blue.get()));
  EXPECT_EQ(button->Send(ui::bm::kGetImage, ui::image_kind::kIcon), 0);
  EXPECT_EQ(picture->SetBitmap(red.get()), nullptr);
  testing_::RunUntilIdle();
  // Both centre the image: the middle pixel is the image's.
  EXPECT_EQ(button->image()->GetPixel(20, 15), gfx::Rgb(0, 0, 255));
  EXPECT_EQ(picture->image()->GetPixel(20, 15), gfx::Rgb(255, 0, 0));
  EXPECT_NE(picture->image()->GetPixel(2, 2), gfx::Rgb(255, 0, 0));
  // Without centring, a picture static takes its image's size.
  auto* fitted =
      Make<ui::Static>(ui::control_class::kStatic, "", ss::kBitmap, Rect{60, 50, 100, 90}, 92);
  fitted->SetBitmap(red.get());
  EXPECT_EQ(fitted->GetRectInParent().Width(), 8);
  EXPECT_EQ(fitted->GetRectInParent().Height(), 6);
  // Pressed, the button's image moves a pixel right and down.
  button->SetState(true);
  testing_::RunUntilIdle();
  EXPECT_EQ(button->GetState() & bst::kPushed, bst::kPushed);
  const int32_t left = (40 - 8) / 2, top = (30 - 6) / 2;
  EXPECT_EQ(button->image()->GetPixel(left + 8, top + 6), gfx::Rgb(0, 0, 255));
  EXPECT_NE(button->image()->GetPixel(left, top), gfx::Rgb(0, 0, 255));
}

// Every style paints: something of its own shows over the face colour, and
// the disabled look differs from the enabled one where the control has text.
TEST_F(BasicControlsTest, EveryStylePaints) {
  auto makeIconImage = [](int32_t size) {
    gfx::IconImage image;
    image.color = gfx::Bitmap::Create(size, size, 32);
    image.mask = gfx::Bitmap::Create(size, size, 1);
    for (int32_t y = 0; y < size; ++y) {
      for (int32_t x = 0; x < size; ++x) {
        image.color->SetPixel(x, y, gfx::Rgb(0, 128, 0));
        image.mask->SetPixel(x, y, 0);
      }
    }
    return image;
  };
  auto icon = gfx::Icon::Create(makeIconImage(16), makeIconImage(32));
  ASSERT_NE(icon, nullptr);
  struct Row {
    const char* cls;
    uint32_t style;
    const char* text;
    bool hasText;
  } rows[] = {
      {ui::control_class::kButton, bs::kPushButton, "&Push", true},
      {ui::control_class::kButton, bs::kDefPushButton, "Default", true},
      {ui::control_class::kButton, bs::kPushButton | bs::kFlat, "Flat", true},
      {ui::control_class::kButton, bs::kPushButton | bs::kMultiLine, "Two words", true},
      {ui::control_class::kButton, bs::kAutoCheckBox, "Check", true},
      {ui::control_class::kButton, bs::kAutoCheckBox | bs::kLeftText, "Left", true},
      {ui::control_class::kButton, bs::kAuto3State, "Three", true},
      {ui::control_class::kButton, bs::kAutoCheckBox | bs::kPushLike, "Like", true},
      {ui::control_class::kButton, bs::kAutoRadioButton, "Radio", true},
      {ui::control_class::kButton, bs::kGroupBox, "Group", true},
      {ui::control_class::kButton, bs::kIcon, "", false},
      {ui::control_class::kStatic, ss::kLeft, "Left text", true},
      {ui::control_class::kStatic, ss::kCenter | ss::kSunken, "Centre", true},
      {ui::control_class::kStatic, ss::kRight | ss::kNoPrefix, "R&ight", true},
      {ui::control_class::kStatic, ss::kSimple, "Simple", true},
      {ui::control_class::kStatic, ss::kLeftNoWordWrap | ss::kCenterImage, "No wrap", true},
      {ui::control_class::kStatic, ss::kBlackRect, "", false},
      {ui::control_class::kStatic, ss::kGrayFrame, "", false},
      {ui::control_class::kStatic, ss::kWhiteRect, "", false},
      {ui::control_class::kStatic, ss::kEtchedHorz, "", false},
      {ui::control_class::kStatic, ss::kEtchedVert, "", false},
      {ui::control_class::kStatic, ss::kEtchedFrame, "", false},
      {ui::control_class::kStatic, ss::kIcon | ss::kCenterImage, "", false},
      {ui::control_class::kEdit, es::kLeft, "Edit", true},
      {ui::control_class::kEdit, es::kMultiLine | es::kRight | ws::kVScroll, "Many\r\nlines", true},
      {ui::control_class::kEdit, es::kPassword, "hidden", true},
      {ui::control_class::kScrollBar, ui::sbs::kHorz, "", false},
      {ui::control_class::kScrollBar, ui::sbs::kVert, "", false},
      {ui::control_class::kUpDown, 0, "", false},
      {ui::control_class::kUpDown, ui::uds::kHorz, "", false},
  };
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  int id = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.cls) + " " + std::to_string(r.style) + " " + r.text);
    Window* w = ui::CreateWindowOfClass(r.cls, r.text, ws::kChild | ws::kVisible | r.style, 0,
                                        Rect{10, 10, 110, 60}, &host, id++);
    ASSERT_NE(w, nullptr);
    w->Send(ui::bm::kSetImage, ui::image_kind::kIcon, LPARAM(icon.get()));
    if (r.cls == std::string(ui::control_class::kStatic))
      w->Send(ui::stm::kSetIcon, WPARAM(icon.get()));
    testing_::RunUntilIdle();
    auto snapshot = [&] {
      const gfx::Bitmap* image = w->image();
      return std::vector<uint8_t>(image->bits(), image->bits() + image->byteCount());
    };
    bool drawn = false;
    const gfx::Bitmap* image = w->image();
    for (int32_t y = 0; y < image->height() && !drawn; ++y)
      for (int32_t x = 0; x < image->width() && !drawn; ++x)
        drawn = image->GetPixel(x, y) != face;
    EXPECT_TRUE(drawn);
    if (r.hasText) {
      const auto enabled = snapshot();
      w->Enable(false);
      testing_::RunUntilIdle();
      EXPECT_NE(snapshot(), enabled);
    }
    w->Destroy();
  }
}

// A parent may destroy a control while handling what the control told it;
// the control then touches nothing of itself (the sanitizer watches).
TEST_F(BasicControlsTest, ParentMayDestroyTheControlInItsNotification) {
  class Destroying : public Window {
   public:
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      Window* from = nullptr;
      if (message == msg::kCommand || message == msg::kVScroll)
        from = reinterpret_cast<Window*>(lParam);
      if (message == msg::kNotify) from = reinterpret_cast<ui::NotifyHeader*>(lParam)->from;
      if (from && ui::IsWindow(from) && from->id() == 5 && message == trigger) {
        ++destroyed;
        from->Destroy();
        return 0;
      }
      return DefaultProc(message, wParam, lParam);
    }
    uint32_t trigger = 0;
    int destroyed = 0;
  } parent;
  ASSERT_TRUE(parent.Create("SxBasicHost", "", ws::kPopup | ws::kVisible, 0, Rect{0, 0, 300, 200},
                            nullptr, 0));
  parent.SetActive();
  struct Row {
    const char* name;
    const char* cls;
    uint32_t style;
    uint32_t trigger;
    std::function<void(Window*)> act;
  } rows[] = {
      {"button click", ui::control_class::kButton, bs::kAutoRadioButton, msg::kCommand,
       [](Window* w) {
         testing_::Click(w, Point{5, 5});
       }},
      {"button Space", ui::control_class::kButton, bs::kAutoCheckBox, msg::kCommand,
       [](Window* w) {
         w->SetFocus();
         testing_::KeyPress(vk::kSpace);
       }},
      {"edit typing", ui::control_class::kEdit, es::kAutoHScroll, msg::kCommand,
       [](Window* w) {
         w->SetFocus();
         testing_::KeyPress('A');
       }},
      {"edit mouse", ui::control_class::kEdit, es::kAutoHScroll, msg::kCommand,
       [](Window* w) {
         testing_::Click(w, Point{5, 5});
       }},
      {"scroll bar arrow", ui::control_class::kScrollBar, ui::sbs::kVert, msg::kVScroll,
       [](Window* w) {
         testing_::MouseDown(w, testing_::Button::kLeft, Point{5, 2});
       }},
      {"up-down asking", ui::control_class::kUpDown, 0, msg::kNotify,
       [](Window* w) {
         testing_::MouseDown(w, testing_::Button::kLeft, Point{5, 2});
       }},
      {"up-down moved", ui::control_class::kUpDown, 0, msg::kVScroll,
       [](Window* w) {
         testing_::MouseDown(w, testing_::Button::kLeft, Point{5, 2});
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    parent.trigger = r.trigger;
    parent.destroyed = 0;
    Window* w = ui::CreateWindowOfClass(r.cls, "x", ws::kChild | ws::kVisible | r.style, 0,
                                        Rect{10, 10, 30, 80}, &parent, 5);
    ASSERT_NE(w, nullptr);
    r.act(w);
    testing_::RunUntilIdle();
    testing_::AdvanceClock(1000);
    testing_::RunUntilIdle();
    testing_::MouseUp(testing_::Button::kLeft, Point{15, 15});
    testing_::RunUntilIdle();
    EXPECT_EQ(parent.destroyed, 1);
    EXPECT_EQ(parent.GetChild(5), nullptr);
    testing_::AdvanceClock(1000);
  }
  parent.Destroy();
}

// ---------------------------------------------------------------------------
// Up-down controls.

class UpDownTest : public BasicControlsTest {
 protected:
  void SetUp() override {
    BasicControlsTest::SetUp();
    buddy = MakeEdit("", es::kAutoHScroll, Rect{10, 10, 90, 34}, 40);
    spin = Make<ui::UpDown>(ui::control_class::kUpDown, "",
                            ui::uds::kAutoBuddy | ui::uds::kSetBuddyInt | ui::uds::kAlignRight,
                            Rect{0, 0, 16, 10}, 41);
    ASSERT_NE(spin, nullptr);
    spin->SetRange(0, 10);
    spin->SetPos(5);
    testing_::RunUntilIdle();
    host.heard.clear();
  }
  // The parent's view of one press of an arrow.
  std::vector<Heard> Press(bool up) {
    host.heard.clear();
    const Rect c = spin->GetClientRect();
    const Point at{c.Width() / 2, up ? 2 : c.Height() - 2};
    testing_::Click(spin, at);
    testing_::RunUntilIdle();
    testing_::AdvanceClock(1000);
    std::vector<Heard> heard;
    for (const Heard& h : host.heard)
      if (h.message != msg::kCommand) heard.push_back(h);
    return heard;
  }
  static Heard Delta(int32_t pos, int32_t delta) {
    return Heard{msg::kNotify, 41, ui::udn::kDeltaPos, pos, delta};
  }
  static Heard Moved(int32_t pos) { return VScroll(41, sb::kThumbPosition, pos); }
  static Heard Ended(int32_t pos) { return VScroll(41, sb::kEndScroll, pos); }
  ui::Edit* buddy = nullptr;
  ui::UpDown* spin = nullptr;
};

TEST_F(UpDownTest, TakesTheBuddyBeforeItAndSitsAtItsRight) {
  EXPECT_EQ(spin->GetBuddy(), buddy);
  EXPECT_EQ(buddy->GetText(), "5");
  const Rect mine = spin->GetRectInParent();
  const Rect theirs = buddy->GetRectInParent();
  EXPECT_EQ(mine.right, 90);
  EXPECT_EQ(mine.left, 74);
  EXPECT_EQ(mine.top, 10);
  EXPECT_EQ(mine.bottom, 34);
  EXPECT_EQ(theirs.right, 74);
}

TEST_F(UpDownTest, StepsClampAndFollowTheBuddysText) {
  struct Row {
    const char* name;
    std::string text;  // put into the buddy first ("" leaves it)
    bool up;
    std::vector<Heard> heard;
    std::string after;  // the buddy's text afterwards
    int32_t pos;
  } rows[] = {
      {"up", "", true, {Delta(5, 1), Moved(6), Ended(6)}, "6", 6},
      {"down", "", false, {Delta(6, -1), Moved(5), Ended(5)}, "5", 5},
      {"typed text is read first", "9", true, {Delta(9, 1), Moved(10), Ended(10)}, "10", 10},
      {"at the top the position stays", "", true, {Delta(10, 1), Ended(10)}, "10", 10},
      {"text above the range is clamped", "42", true, {Delta(10, 1), Ended(10)}, "10", 10},
      {"text below the range is clamped", "-7", false, {Delta(0, -1), Ended(0)}, "0", 0},
      {"not a number keeps the position", "abc", true, {Delta(0, 1), Moved(1), Ended(1)}, "1", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (!r.text.empty()) buddy->SetText(r.text);
    EXPECT_EQ(Press(r.up), r.heard);
    EXPECT_EQ(buddy->GetText(), r.after);
    EXPECT_EQ(spin->GetPos(), r.pos);
  }
  // Asked for its position, a bad buddy text gives the kept position and the
  // error flag.
  buddy->SetText("x1");
  bool error = false;
  EXPECT_EQ(spin->GetPos(&error), 1);
  EXPECT_TRUE(error);
  EXPECT_EQ(spin->Send(ui::udm::kGetPos), ui::MakeLParam(1, 1));
  buddy->SetText("99");
  EXPECT_EQ(spin->GetPos(&error), 10);
  EXPECT_TRUE(error);
  // Set positions are clamped too.
  EXPECT_EQ(spin->SetPos(-50), 10);
  EXPECT_EQ(spin->GetPos(&error), 0);
  EXPECT_FALSE(error);
  EXPECT_EQ(buddy->GetText(), "0");
}

TEST_F(UpDownTest, HorizontalAtTheBuddysLeft) {
  ui::Edit* other = MakeEdit("", es::kAutoHScroll, Rect{100, 100, 200, 120}, 43);
  auto* sideways = Make<ui::UpDown>(
      ui::control_class::kUpDown, "",
      ui::uds::kHorz | ui::uds::kAlignLeft | ui::uds::kSetBuddyInt | ui::uds::kNoThousands,
      Rect{0, 0, 30, 10}, 44);
  sideways->SetRange(-5000, 5000);
  sideways->SetBuddy(other);
  sideways->SetPos(4999);
  EXPECT_EQ(other->GetText(), "4999");
  EXPECT_EQ(sideways->GetRectInParent().left, 100);
  EXPECT_EQ(sideways->GetRectInParent().right, 130);
  EXPECT_EQ(other->GetRectInParent().left, 130);
  host.heard.clear();
  // The right half counts up, the left half down; the parent hears the
  // horizontal scroll message.
  testing_::Click(sideways, Point{25, 10});
  testing_::RunUntilIdle();
  EXPECT_EQ(other->GetText(), "5000");
  testing_::AdvanceClock(1000);
  testing_::Click(sideways, Point{3, 10});
  testing_::RunUntilIdle();
  EXPECT_EQ(other->GetText(), "4999");
  int horizontal = 0;
  for (const Heard& h : host.heard)
    if (h.message == msg::kHScroll && h.id == 44) ++horizontal;
  EXPECT_EQ(horizontal, 4);  // a position and an end for each press
  // Thousands are grouped unless the style says not to.
  spin->SetRange(-5000, 5000);
  spin->SetPos(-1234);
  EXPECT_EQ(buddy->GetText(), "-1,234");
  EXPECT_EQ(spin->GetPos(), -1234);
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyStepIt) {
  // Without the arrow-keys style the buddy keeps its keys.
  buddy->SetFocus();
  BasicControlsTest::Press(vk::kUp);
  EXPECT_EQ(spin->GetPos(), 5);
  spin->Destroy();
  auto* keyed =
      Make<ui::UpDown>(ui::control_class::kUpDown, "", ui::uds::kSetBuddyInt | ui::uds::kArrowKeys,
                       Rect{0, 0, 16, 10}, 42);
  keyed->SetRange(0, 10);
  keyed->SetBuddy(buddy);
  keyed->SetPos(5);
  buddy->SetFocus();
  BasicControlsTest::Press(vk::kUp);
  BasicControlsTest::Press(vk::kUp);
  BasicControlsTest::Press(vk::kDown);
  EXPECT_EQ(keyed->GetPos(), 6);
  EXPECT_EQ(buddy->GetText(), "6");
  // Gone, it takes no more keys.
  keyed->Destroy();
  BasicControlsTest::Press(vk::kUp);
  EXPECT_EQ(buddy->GetText(), "6");
}

TEST_F(UpDownTest, CancelReversedRangeWrapAndRepeat) {
  host.cancelDelta = true;
  EXPECT_EQ(Press(true), (std::vector<Heard>{Delta(5, 1), Ended(5)}));
  EXPECT_EQ(spin->GetPos(), 5);
  host.cancelDelta = false;
  // Minimum above maximum: the up arrow counts down.
  spin->SetRange(10, 0);
  EXPECT_EQ(Press(true), (std::vector<Heard>{Delta(5, -1), Moved(4), Ended(4)}));
  EXPECT_EQ(spin->Send(ui::udm::kGetRange), ui::MakeLParam(0, 10));
  // Wrapping goes round at the ends.
  spin->SetRange(0, 10);
  spin->ModifyStyle(0, ui::uds::kWrap);
  spin->SetPos(10);
  EXPECT_EQ(Press(true), (std::vector<Heard>{Delta(10, 1), Moved(0), Ended(0)}));
  // Held down it repeats through its timer, and stops when released.
  host.heard.clear();
  testing_::MouseDown(spin, testing_::Button::kLeft, Point{4, 2});
  testing_::RunUntilIdle();
  testing_::AdvanceClock(500);
  testing_::RunUntilIdle();
  testing_::AdvanceClock(100);
  testing_::RunUntilIdle();
  testing_::MouseUp(spin, testing_::Button::kLeft, Point{4, 2});
  testing_::AdvanceClock(1000);
  testing_::RunUntilIdle();
  EXPECT_EQ(spin->GetPos(), 3);
  EXPECT_EQ(buddy->GetText(), "3");
}

}  // namespace

// ---------------------------------------------------------------------------
// Edge cases of the edit's changes, capture, scrolling and dialog codes.

TEST_F(BasicControlsTest, EditIgnoresChangesThatChangeNothing) {
  struct Row {
    const char* what;
    const char* text;
    int limit;  // 0: none
    int selStart, selEnd;
    std::function<void(ui::Edit*)> act;
    const char* after;
    std::vector<uint16_t> codes;  // command codes from id 7, in order
  } rows[] = {
      {"empty replacement of nothing",
       "abc",
       0,
       1,
       1,
       [](ui::Edit* e) { e->ReplaceSel(""); },
       "abc",
       {}},
      {"lone surrogate typed",
       "abc",
       0,
       0,
       3,
       [](ui::Edit* e) { e->Send(msg::kChar, 0xD800); },
       "abc",
       {}},
      {"value past the last code point typed",
       "abc",
       0,
       0,
       3,
       [](ui::Edit* e) { e->Send(msg::kChar, 0x110000); },
       "abc",
       {}},
      // A text the program set past the limit can still be shortened.
      {"Backspace over the limit",
       "abcdef",
       3,
       6,
       6,
       [](ui::Edit*) { testing_::KeyPress(vk::kBack); },
       "abcde",
       {en::kUpdate, en::kChange}},
      {"Delete over the limit",
       "abcdef",
       3,
       0,
       0,
       [](ui::Edit*) { testing_::KeyPress(vk::kDelete); },
       "bcdef",
       {en::kUpdate, en::kChange}},
      {"clear over the limit",
       "abcdef",
       3,
       0,
       2,
       [](ui::Edit* e) { e->Clear(); },
       "cdef",
       {en::kUpdate, en::kChange}},
      {"typing over the limit",
       "abcdef",
       3,
       6,
       6,
       [](ui::Edit*) { testing_::KeyPress('X'); },
       "abcdef",
       {en::kMaxText}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ui::Edit* e = MakeEdit(r.text, es::kAutoHScroll, Rect{10, 10, 210, 35}, 7);
    ASSERT_NE(e, nullptr);
    if (r.limit) e->LimitText(r.limit);
    e->SetFocus();
    e->SetSel(r.selStart, r.selEnd);
    testing_::RunUntilIdle();
    host.heard.clear();
    r.act(e);
    testing_::RunUntilIdle();
    EXPECT_EQ(e->GetText(), r.after);
    std::vector<uint16_t> codes;
    for (const Heard& h : host.heard)
      if (h.message == msg::kCommand && h.id == 7 && h.code != en::kSetFocus &&
          h.code != en::kKillFocus)
        codes.push_back(uint16_t(h.code));
    EXPECT_EQ(codes, r.codes);
    // Nothing changed, nothing to save.
    if (r.codes.empty()) EXPECT_EQ(e->Send(em::kGetModify), 0);
    e->Destroy();
  }
}

TEST_F(BasicControlsTest, EditChangeThatCannotBeUndoneForgetsTheEarlierOne) {
  ui::Edit* e = MakeEdit("", es::kAutoHScroll);
  e->SetFocus();
  Type("a");
  EXPECT_EQ(e->Send(em::kCanUndo), 1);
  e->SetSel(1, 1);
  e->ReplaceSel("B", false);
  EXPECT_EQ(e->Send(em::kCanUndo), 0);
  e->Undo();
  EXPECT_EQ(e->GetText(), "aB");
  // An undoable one still is.
  e->ReplaceSel("c", true);
  e->Undo();
  EXPECT_EQ(e->GetText(), "aB");
}

TEST_F(BasicControlsTest, EditPasteDropsControlCharacters) {
  struct Row {
    uint32_t style;
    std::string clip;
    const char* after;
  } rows[] = {
      {es::kAutoHScroll,
       std::string("ab\0cd\x01"
                   "e\tf",
                   9),
       "abcde\tf"},
      {es::kMultiLine, std::string("a\0\nb\x1b", 5), "a\r\nb"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.after);
    ui::Edit* e = MakeEdit("", r.style);
    {
      ui::ClipboardSession session(&host);
      ASSERT_TRUE(session.ok());
      ui::ClipboardEmpty();
      ui::ClipboardPutText(r.clip);
    }
    e->Paste();
    EXPECT_EQ(e->GetText(), r.after);
    // The caret is at the end of what the window's text says.
    uint32_t s = 0, t = 0;
    e->GetSel(&s, &t);
    EXPECT_EQ(t, e->GetText().size());
    e->Destroy();
  }
}

TEST_F(BasicControlsTest, EditSelectionNeverSplitsALineBreak) {
  ui::Edit* e = MakeEdit("ab\r\ncd", es::kMultiLine);
  struct Row {
    int start, end;
    uint32_t wantStart, wantEnd;
  } rows[] = {{3, 3, 2, 2}, {0, 3, 0, 2}, {3, 6, 2, 6}, {4, 4, 4, 4}, {2, 2, 2, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
    e->SetSel(r.start, r.end);
    uint32_t s = 0, t = 0;
    e->GetSel(&s, &t);
    EXPECT_EQ(s, r.wantStart);
    EXPECT_EQ(t, r.wantEnd);
  }
  e->SetSel(3, 3);
  e->ReplaceSel("X");
  EXPECT_EQ(e->GetText(), "abX\r\ncd");
  EXPECT_EQ(e->LineCount(), 2);
}

TEST_F(BasicControlsTest, EditLineScrollTakesHugeCounts) {
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  ui::Edit* e = MakeEdit(text, es::kMultiLine | es::kAutoVScroll | ws::kVScroll);
  struct Row {
    WPARAM columns;
    LPARAM lines;
    bool atEnd;
  } rows[] = {
      {0, LPARAM(INTPTR_MAX), true},
      {0, LPARAM(INTPTR_MIN), false},
      {WPARAM(INTPTR_MAX), LPARAM(INTPTR_MAX), true},
      {WPARAM(INTPTR_MIN), LPARAM(INTPTR_MIN), false},
  };
  e->LineScroll(1000);
  const int last = e->GetFirstVisibleLine();
  ASSERT_GT(last, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.columns << " " << r.lines);
    EXPECT_EQ(e->Send(em::kLineScroll, r.columns, r.lines), 1);
    EXPECT_EQ(e->GetFirstVisibleLine(), r.atEnd ? last : 0);
  }
}

TEST_F(BasicControlsTest, EditGivesBackItsCaptureWhenTheFocusMovesAway) {
  ui::Edit* e = MakeEdit("some text", es::kAutoHScroll, Rect{10, 10, 110, 35});
  testing_::MouseDown(e, testing_::Button::kLeft, Point{5, 5});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), e);
  // Something else takes the focus while the button is still held.
  host.SetFocus();
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), nullptr);
  testing_::MouseUp(testing_::Button::kLeft, Point{15, 15});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), nullptr);
  // The next selection captures and releases as usual.
  testing_::AdvanceClock(1000);
  testing_::MouseDown(e, testing_::Button::kLeft, Point{5, 5});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), e);
  testing_::MouseUp(testing_::Button::kLeft, Point{15, 15});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), nullptr);
}

TEST_F(BasicControlsTest, EditDialogCodesFollowTheKeyAndTheStyle) {
  namespace dlgc = ui::dlgc;
  constexpr LRESULT kBase = dlgc::kWantChars | dlgc::kWantArrows | dlgc::kHasSetSel;
  struct Row {
    const char* what;
    uint32_t style;
    uint32_t message;  // 0: no message given
    WPARAM key;
    LRESULT want;
  } rows[] = {
      {"single line", es::kAutoHScroll, 0, 0, kBase},
      {"multi-line, no key", es::kMultiLine, 0, 0, kBase},
      {"multi-line, Return", es::kMultiLine, msg::kKeyDown, vk::kReturn, kBase},
      {"multi-line, Tab", es::kMultiLine, msg::kKeyDown, vk::kTab, kBase},
      {"want-return, Return", es::kMultiLine | es::kWantReturn, msg::kKeyDown, vk::kReturn,
       kBase | dlgc::kWantMessage},
      {"want-return, Tab", es::kMultiLine | es::kWantReturn, msg::kKeyDown, vk::kTab, kBase},
      {"want-return, Escape", es::kMultiLine | es::kWantReturn, msg::kKeyDown, vk::kEscape, kBase},
      {"single line with want-return", es::kWantReturn, msg::kKeyDown, vk::kReturn, kBase},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ui::Edit* e = MakeEdit("", r.style);
    ui::Message key;
    key.window = e;
    key.message = r.message;
    key.wParam = r.key;
    EXPECT_EQ(e->Send(msg::kGetDlgCode, r.key, r.message ? LPARAM(&key) : 0), r.want);
    e->Destroy();
  }
}

TEST_F(BasicControlsTest, EditPaintsTheVisiblePartOfAVeryLongLine) {
  // A long line scrolled to its end: the characters that show are drawn
  // where the caret and the character positions say.
  std::string text(20000, 'i');
  text += "MMMMMMMMMM";
  ui::Edit* e = MakeEdit(text, es::kAutoHScroll, Rect{10, 10, 210, 35});
  e->SetFocus();
  Press(vk::kEnd);
  testing_::RunUntilIdle();
  const int32_t mx = e->PosFromChar(20000).x;
  EXPECT_GT(mx, 0);
  EXPECT_LT(mx, 200);
  auto inkIn = [&](int32_t x0, int32_t x1) {
    const gfx::Bitmap* image = e->image();
    int n = 0;
    for (int32_t y = 2; y < 20; ++y)
      for (int32_t x = std::max(0, x0); x < std::min(x1, image->width()); ++x)
        if (image->GetPixel(x, y) == ui::GetSysColor(ui::color::kWindowText)) ++n;
    return n;
  };
  EXPECT_GT(inkIn(mx, mx + 20), 0);
  // Scrolled back to the start, the start shows again.
  Press(vk::kHome);
  testing_::RunUntilIdle();
  EXPECT_EQ(e->PosFromChar(0).x, 2);
  EXPECT_GT(inkIn(4, 40), 0);
}

TEST_F(BasicControlsTest, PasswordEditRefusesCutAndCopy) {
  ui::Edit* e = MakeEdit("secret", es::kPassword | es::kAutoHScroll);
  {
    ui::ClipboardSession session(&host);
    ui::ClipboardEmpty();
    ui::ClipboardPutText("before");
  }
  e->SetSel(0, 6);
  e->Cut();
  EXPECT_EQ(e->GetText(), "secret");
  e->Copy();
  EXPECT_EQ(ui::ClipboardGetText().value_or(""), "before");
}

TEST_F(BasicControlsTest, OwnerDrawnControlDestroyedWhileDrawn) {
  class Destroying : public Window {
   public:
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == msg::kDrawItem) {
        auto* item = reinterpret_cast<ui::DrawItemInfo*>(lParam);
        ++drawn;
        item->item->Destroy();
        return 1;
      }
      return DefaultProc(message, wParam, lParam);
    }
    int drawn = 0;
  } parent;
  ASSERT_TRUE(parent.Create("SxBasicHost", "", ws::kPopup | ws::kVisible, 0, Rect{0, 0, 200, 100},
                            nullptr, 0));
  const std::pair<const char*, uint32_t> kinds[] = {
      {ui::control_class::kButton, ui::bs::kOwnerDraw},
      {ui::control_class::kStatic, ui::ss::kOwnerDraw},
  };
  for (const auto& [cls, style] : kinds) {
    SCOPED_TRACE(cls);
    parent.drawn = 0;
    Window* w = ui::CreateWindowOfClass(cls, "x", ws::kChild | ws::kVisible | style, 0,
                                        Rect{10, 10, 60, 40}, &parent, 5);
    ASSERT_NE(w, nullptr);
    testing_::RunUntilIdle();
    EXPECT_EQ(parent.drawn, 1);
    EXPECT_EQ(parent.GetChild(5), nullptr);
  }
  parent.Destroy();
}

TEST_F(UpDownTest, ParentMayDestroyItWhenTheBuddyChanges) {
  class Destroying : public Window {
   public:
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == msg::kCommand && ui::HighWord(wParam) == en::kChange && armed) {
        armed = false;
        if (Window* spin = GetChild(5)) spin->Destroy();
        return 0;
      }
      return DefaultProc(message, wParam, lParam);
    }
    bool armed = false;
  } parent;
  ASSERT_TRUE(parent.Create("SxBasicHost", "", ws::kPopup | ws::kVisible, 0, Rect{0, 0, 200, 100},
                            nullptr, 0));
  auto* edit = dynamic_cast<ui::Edit*>(ui::CreateWindowOfClass(
      ui::control_class::kEdit, "", ws::kChild | ws::kVisible | es::kAutoHScroll, 0,
      Rect{10, 10, 90, 34}, &parent, 4));
  auto* other = dynamic_cast<ui::UpDown*>(ui::CreateWindowOfClass(
      ui::control_class::kUpDown, "",
      ws::kChild | ws::kVisible | ui::uds::kAutoBuddy | ui::uds::kSetBuddyInt, 0,
      Rect{0, 0, 16, 24}, &parent, 5));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(other, nullptr);
  other->SetRange(0, 10);
  parent.armed = true;
  other->SetPos(7);
  testing_::RunUntilIdle();
  EXPECT_EQ(parent.GetChild(5), nullptr);
  EXPECT_EQ(edit->GetText(), "7");
  parent.Destroy();
}

TEST_F(UpDownTest, ForgetsADestroyedBuddy) {
  buddy->Destroy();
  EXPECT_EQ(spin->GetBuddy(), nullptr);
  // Steps still work, with nothing to write into.
  EXPECT_EQ(Press(true), (std::vector<Heard>{Delta(5, 1), Moved(6), Ended(6)}));
  EXPECT_EQ(spin->GetPos(), 6);
}

// Every displayed line of a wrapped edit is painted, not only the last:
// a wrapped line ends where the next one starts, and its end is measured
// along its own line.
TEST_F(BasicControlsTest, WrappedEditPaintsEveryLine) {
  std::string words;
  for (int i = 0; i < 12; ++i)
    words += "word" + std::to_string(i) + " ";
  for (uint32_t readOnly : {0u, es::kReadOnly}) {
    SCOPED_TRACE(readOnly);
    ui::Edit* e = MakeEdit(words, es::kMultiLine | readOnly, Rect{10, 10, 160, 110}, 7);
    ASSERT_NE(e, nullptr);
    ASSERT_GE(e->LineCount(), 3);
    testing_::RunUntilIdle();
    const std::unique_ptr<gfx::Bitmap> image = testing_::PresentedImage(&host);
    ASSERT_NE(image, nullptr);
    const Rect frame = host.GetWindowRect();
    const int32_t lineHeight = e->PosFromChar(e->LineIndex(1)).y - e->PosFromChar(0).y;
    ASSERT_GT(lineHeight, 0);
    for (int line = 0; line < e->LineCount(); ++line) {
      SCOPED_TRACE(line);
      const gfx::Point at = e->ClientToScreen(e->PosFromChar(e->LineIndex(line)));
      if (at.y + lineHeight > e->ClientToScreen(e->GetClientRect()).bottom) break;
      int dark = 0;
      for (int32_t y = at.y; y < at.y + lineHeight; ++y)
        for (int32_t x = at.x; x < at.x + 140; ++x) {
          const gfx::Color c = image->GetPixel(x - frame.left, y - frame.top);
          if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 200) ++dark;
        }
      EXPECT_GT(dark, 10);
    }
    e->Destroy();
  }
}

TEST_F(BasicControlsTest, MultiLineEditWithoutSidewaysScrollingWrapsItsLines) {
  std::string words;
  for (int i = 0; i < 40; ++i)
    words += "word" + std::to_string(i) + " ";
  const std::string longWord(300, 'x');
  struct Row {
    const char* what;
    uint32_t style;
    std::string text;
    bool wraps;
  } rows[] = {
      {"words", es::kMultiLine, words, true},
      {"one word wider than the line", es::kMultiLine, longWord, true},
      {"words then a hard break", es::kMultiLine, words + "\r\nend", true},
      {"auto horizontal scroll", es::kMultiLine | es::kAutoHScroll, words, false},
      {"horizontal scroll bar", es::kMultiLine | ws::kHScroll, words, false},
      {"single line", es::kAutoHScroll, words, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ui::Edit* e = MakeEdit(r.text, r.style, Rect{10, 10, 210, 60}, 7);
    ASSERT_NE(e, nullptr);
    const std::string text = e->GetText();
    const int hard = int(std::count(text.begin(), text.end(), '\n'));
    if (!r.wraps) {
      EXPECT_EQ(e->LineCount(), hard + 1);
      e->Destroy();
      continue;
    }
    ASSERT_GT(e->LineCount(), hard + 1);
    const int32_t right = e->GetClientRect().right - 2;
    // The displayed lines cover the text in order; each ends inside the
    // format rectangle (blanks at a break may hang past it) and, between
    // words, starts a word.
    int expected = 0;
    for (int line = 0; line < e->LineCount(); ++line) {
      SCOPED_TRACE(line);
      const int start = e->LineIndex(line);
      const int length = e->LineLength(start);
      if (line > 0 && text.compare(size_t(expected), 2, "\r\n") == 0) expected += 2;
      EXPECT_EQ(start, expected);
      expected = start + length;
      EXPECT_EQ(e->LineFromChar(start), line);
      size_t end = size_t(start + length);
      while (end > size_t(start) && text[end - 1] == ' ')
        --end;
      EXPECT_LE(e->PosFromChar(int(end)).x, right);
      if (line > 0 && text[size_t(start) - 1] != '\n' && r.text != longWord)
        EXPECT_EQ(text[size_t(start) - 1], ' ');
      // The character at the start of a displayed line is found on it.
      const Point at = e->PosFromChar(start);
      if (at.y < e->GetClientRect().bottom - 16) {
        const LRESULT hit = e->CharFromPos(Point{at.x + 1, at.y + 2});
        EXPECT_EQ(ui::LowWord(uintptr_t(hit)), start);
        EXPECT_EQ(ui::HighWord(uintptr_t(hit)), line);
      }
    }
    EXPECT_EQ(size_t(expected), text.size());
    // Scrolling counts displayed lines.
    EXPECT_TRUE(e->LineScroll(1));
    EXPECT_EQ(e->GetFirstVisibleLine(), 1);
    // A wider window needs fewer lines.
    const int narrow = e->LineCount();
    e->MoveWindow(Rect{10, 10, 390, 60});
    EXPECT_LT(e->LineCount(), narrow);
    e->Destroy();
  }
}

TEST_F(BasicControlsTest, EditScrollsByTheWholeThumbPositionAndNoFurtherThanItsText) {
  // Thumb positions past 16 bits: the bar's own track position gives them.
  struct Row {
    const char* what;
    uint32_t message;
    int32_t pos;
  } rows[] = {
      {"vertical", msg::kVScroll, 40000},
      {"horizontal", msg::kHScroll, 70000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const bool vertical = r.message == msg::kVScroll;
    const std::string text = vertical ? [] {
      std::string t;
      for (int i = 0; i < 40100; ++i)
        t += "\r\n";
      return t;
    }()
                                      : std::string(12000, 'M');
    ui::Edit* e = MakeEdit(text, es::kMultiLine | es::kAutoHScroll | es::kAutoVScroll |
                                     (vertical ? ws::kVScroll : ws::kHScroll));
    ASSERT_NE(e, nullptr);
    const int bar = vertical ? ui::sb::kVert : ui::sb::kHorz;
    // The thumb is where the user left it.
    e->SetScrollPos(bar, r.pos, false);
    ASSERT_EQ(e->GetScrollPos(bar), r.pos);
    e->Send(r.message, ui::MakeWParam(ui::sb::kThumbPosition, uint16_t(r.pos)));
    // (The bar shows where the text went; a point from PosFromChar would
    // not hold an x this far.)
    EXPECT_EQ(e->GetScrollPos(bar), r.pos);
    if (vertical) EXPECT_EQ(e->GetFirstVisibleLine(), r.pos);
    e->Destroy();
  }
  // Sideways scrolling stops at the end of the widest line.
  ui::Edit* e = MakeEdit("short\r\nlines", es::kMultiLine | es::kAutoHScroll | ws::kHScroll);
  EXPECT_TRUE(e->LineScroll(0, 1000));
  EXPECT_EQ(e->PosFromChar(0).x, 2);
  for (int i = 0; i < 5; ++i)
    e->Send(msg::kHScroll, ui::sb::kPageDown);
  e->Send(msg::kHScroll, ui::sb::kBottom);
  EXPECT_EQ(e->PosFromChar(0).x, 2);
  // A line wider than the window scrolls until its end shows.
  ui::Edit* wide =
      MakeEdit(std::string(100, 'M') + "\r\nx", es::kMultiLine | es::kAutoHScroll | ws::kHScroll,
               Rect{10, 120, 210, 220}, 8);
  wide->Send(msg::kHScroll, ui::sb::kBottom);
  const int32_t end = wide->PosFromChar(100).x;
  const Rect client = wide->GetClientRect();
  EXPECT_LT(end, client.right);
  EXPECT_GT(end, client.right - 20);
}
