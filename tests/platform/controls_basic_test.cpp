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
#include "platform/window_testing.h"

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
    testing_::ResetPlatform();
    testing_::UseManualClock();
    static bool registered = [] {
      ui::WindowClass plain;
      plain.name = "SxBasicHost";
      plain.backgroundColor = ui::color::kButtonFace + 1;
      return ui::RegisterWindowClass(plain);
    }();
    (void)registered;
    ASSERT_TRUE(host.Create("SxBasicHost", "host", ws::kPopup | ws::kVisible, 0,
                            Rect{0, 0, 400, 300}, nullptr, 0));
    host.SetActive();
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
  e->SetSel(3, 1);
  EXPECT_EQ(Sel(e), "1\r");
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

}  // namespace
