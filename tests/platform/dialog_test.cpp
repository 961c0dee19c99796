// Dialogs: the layout in dialog units, the keyboard, modal runs and their
// end codes, controls taken over by objects of ours, the focus at
// initialisation, data exchange with its refusals, and message boxes.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"

// Fontconfig keeps its caches until the process ends; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

using ui::DialogTemplate;
using ui::DialogUnits;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace wsx = ui::wsx;
namespace bs = ui::bs;
namespace ss = ui::ss;
namespace es = ui::es;
namespace vk = ui::vk;
namespace dlgitem = ui::dlgitem;
namespace testing_ = ui::testing;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
  void TearDown() override { testing_::ResetPlatform(); }
};

// A visible top-level window standing for the program's main window.
class Frame : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kLButtonDown || message == msg::kKeyDown) ++input;
    return DefaultProc(message, wParam, lParam);
  }
  bool Make() {
    if (!Create("FrameForDialogs", "Frame", ws::kOverlappedWindow | ws::kVisible, 0,
                Rect{100, 100, 700, 600}, nullptr, 0))
      return false;
    SetActive();
    return true;
  }
  int input = 0;
};

void RegisterFrameClass() {
  ui::WindowClass cls;
  cls.name = "FrameForDialogs";
  cls.backgroundColor = ui::color::kWindow + 1;
  ui::RegisterWindowClass(cls);
}

// Steps run one per idle turn of a modal loop; when they run out while the
// dialog is still up, the dialog is ended with -99 so that no test hangs.
class Script {
 public:
  explicit Script(std::vector<std::function<void()>> steps) : steps_(steps.begin(), steps.end()) {
    ui::SetIdleHook([this](long) {
      if (steps_.empty()) {
        if (ui::Dialog* d = dynamic_cast<ui::Dialog*>(Window::GetActive()))
          if (d->IsModal() && !d->ended()) d->EndDialog(-99);
        return false;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
      return true;
    });
  }
  ~Script() { ui::SetIdleHook(nullptr); }
  bool done() const { return steps_.empty(); }

 private:
  std::deque<std::function<void()>> steps_;
};

void Press(uint32_t key) {
  testing_::KeyPress(key);
}
void PressWith(uint32_t modifier, uint32_t key) {
  testing_::KeyDown(modifier);
  testing_::KeyPress(key);
  testing_::KeyUp(modifier);
}

// The progress dialog's template: a modeless tool window with a caption and
// a modal frame, no system menu.
DialogTemplate ProgressTemplate() {
  DialogTemplate t;
  t.caption = "Processing...";
  t.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame;
  t.exStyle = wsx::kToolWindow;
  t.units = {0, 0, 185, 52};
  t.items = {
      dlgitem::Label("Processing...", 1204, {6, 4, 154, 8}),
      dlgitem::Control(ui::control_class::kStatic, "", 1205, {6, 14, 155, 12},
                       ws::kVisible | ss::kBlackFrame),
      dlgitem::Label("100%", 1206, {163, 16, 20, 8}),
      dlgitem::PushButton("Cancel", 1207, {129, 33, 50, 14}),
  };
  return t;
}

Rect RectInParent(Window* w) {
  return w ? w->GetRectInParent() : Rect{};
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.Width()) + " x " + std::to_string(r.Height()) + ")";
}

// ---------------------------------------------------------------------------
// Dialog units.

TEST(DialogUnitsTest, MultiplyDivideRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  };
  const Case cases[] = {
      {129, 6, 4, 194},  // 193.5
      {33, 13, 8, 54},   // 53.625
      {185, 6, 4, 278},  // 277.5
      {52, 13, 8, 85},   // 84.5
      {3, 6, 4, 5},      // 4.5
      {2, 6, 4, 3},      // exact
      {1, 13, 8, 2},     // 1.625
      {4, 13, 8, 7},     // 6.5
      {-129, 6, 4, -194}, {129, -6, 4, -194}, {-3, 6, -4, 5}, {0, 6, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::MultiplyDivide(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST_F(DialogTest, ProgressTemplateLaysOutInPixelsOfFixedBaseUnits) {
  ui::Dialog dialog(ProgressTemplate());
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.baseUnits().cx, 6);
  EXPECT_EQ(dialog.baseUnits().cy, 13);
  const Rect client = dialog.GetClientRect();
  EXPECT_EQ(client.Width(), 278);
  EXPECT_EQ(client.Height(), 85);
  // The window is the client area plus the frame of its style: a dialog
  // frame on every side and a small caption for the tool window.
  const Rect window = dialog.GetWindowRect();
  EXPECT_EQ(window.Width(), 278 + 2 * ui::GetSystemMetric(ui::sm::kCxDlgFrame));
  EXPECT_EQ(window.Height(), 85 + 2 * ui::GetSystemMetric(ui::sm::kCyDlgFrame) +
                                 ui::GetSystemMetric(ui::sm::kCySmCaption));

  struct Expected {
    int id;
    Rect rect;  // left, top, right, bottom
  };
  const Expected items[] = {
      {1204, {9, 7, 9 + 231, 7 + 13}},       // (6, 4, 154, 8)
      {1205, {9, 23, 9 + 233, 23 + 20}},     // (6, 14, 155, 12): 22.75, 232.5, 19.5
      {1206, {245, 26, 245 + 30, 26 + 13}},  // (163, 16, 20, 8): 244.5
      {1207, {194, 54, 194 + 75, 54 + 23}},  // (129, 33, 50, 14)
  };
  for (const Expected& e : items) {
    const Rect got = RectInParent(dialog.GetDlgItem(e.id));
    EXPECT_TRUE(SameRect(got, e.rect))
        << e.id << ": " << Describe(got) << " instead of " << Describe(e.rect);
  }
  // The dialog's own mapping of a rectangle converts each edge on its own.
  Rect r{129, 33, 179, 47};
  dialog.MapDialogRect(&r);
  EXPECT_TRUE(SameRect(r, Rect{194, 54, 269, 76})) << Describe(r);
}

TEST_F(DialogTest, MeasuredBaseUnitsComeFromTheDialogFont) {
  testing_::SetDialogBaseUnits({0, 0});
  const gfx::Font font("MS Sans Serif", ui::FontHeightOfPoints(8));
  EXPECT_EQ(ui::FontHeightOfPoints(8), -11);
  const ui::Size base = ui::DialogBaseUnits(font);
  gfx::DrawContext dc;
  dc.SelectFont(&font);
  const int32_t letters =
      dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
  EXPECT_GE(base.cx * 52, letters - 26);
  EXPECT_LE(base.cx * 52, letters + 26);
  EXPECT_EQ(base.cy, dc.GetTextExtent("Xg").cy);

  ui::Dialog dialog(ProgressTemplate());
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.baseUnits().cx, base.cx);
  EXPECT_EQ(dialog.baseUnits().cy, base.cy);
  EXPECT_EQ(dialog.GetClientRect().Width(), ui::MultiplyDivide(185, base.cx, 4));
  EXPECT_EQ(dialog.GetClientRect().Height(), ui::MultiplyDivide(52, base.cy, 8));
}

TEST_F(DialogTest, TemplatesAreFoundByModuleAndNumber) {
  static const DialogTemplate kTemplate = ProgressTemplate();
  constexpr res::ModuleId kModule = 77;
  ui::RegisterDialogTemplate(kModule, 202, &kTemplate);
  EXPECT_EQ(ui::FindDialogTemplate(202, kModule), &kTemplate);
  EXPECT_EQ(ui::FindDialogTemplate(202), nullptr);  // not the program's
  {
    ui::Dialog dialog(202, nullptr, kModule);
    EXPECT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetText(), "Processing...");
  }
  ui::UnregisterDialogTemplates(kModule);
  EXPECT_EQ(ui::FindDialogTemplate(202, kModule), nullptr);
  ui::Dialog missing(202, nullptr, kModule);
  EXPECT_FALSE(missing.Create());
  EXPECT_EQ(missing.DoModal(), -1);
}

// ---------------------------------------------------------------------------
// The keyboard.

// Records the commands it gets instead of ending.
class RecordingDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  // Clicks only: the edits' focus and change notices are not of interest.
  bool OnCommand(int commandId, int code, Window*) override {
    if (code == ui::bn::kClicked) commands.emplace_back(commandId, code);
    return true;
  }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kHelp) {
      const auto* info = reinterpret_cast<const ui::HelpInfo*>(lParam);
      helpAbout.push_back(info ? info->controlId : -1);
      return 1;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int, int>> commands;
  std::vector<int> helpAbout;
};

DialogTemplate KeyboardTemplate() {
  DialogTemplate t;
  t.caption = "Keys";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ws::kVisible;
  t.units = {10, 10, 220, 160};
  t.items = {
      dlgitem::Label("&Name:", 100, {7, 7, 40, 8}),
      dlgitem::EditBox(101, {50, 5, 100, 12}),
      dlgitem::GroupBox("Colour", 102, {7, 22, 100, 50}),
      dlgitem::RadioButton("&Red", 103, {12, 32, 60, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("&Green", 104, {12, 44, 60, 10}),
      dlgitem::RadioButton("&Blue", 105, {12, 56, 60, 10}),
      dlgitem::CheckBox("&Wrap", 106, {120, 32, 60, 10}, ws::kGroup),
      dlgitem::CheckBox("&Locked", 107, {120, 44, 60, 10}, ws::kDisabled),
      dlgitem::PushButton("&Hidden", 108, {120, 56, 50, 14}, 0),
      dlgitem::EditBox(110, {7, 80, 100, 30},
                       es::kMultiLine | es::kWantReturn | es::kAutoVScroll | ws::kGroup),
      dlgitem::EditBox(111, {110, 80, 100, 30}, es::kMultiLine | es::kAutoVScroll),
      dlgitem::DefPushButton("OK", 1, {50, 130, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", 2, {105, 130, 50, 14}),
      dlgitem::PushButton("&Apply", 109, {160, 130, 50, 14}),
  };
  return t;
}

struct KeyCase {
  const char* name;
  int startFocus;
  std::function<void()> keys;
  int expectedFocus;
  std::vector<std::pair<int, int>> expectedCommands;  // (id, code)
  std::vector<int> expectedChecked;                   // among 103..107
};

TEST_F(DialogTest, KeyboardTable) {
  const std::vector<KeyCase> cases = {
      {"Tab from the edit enters the radio group at its checked button",
       101,
       [] { Press(vk::kTab); },
       104,
       {},
       {104}},
      {"Tab passes over disabled and hidden controls",
       106,
       [] { Press(vk::kTab); },
       110,
       {},
       {104}},
      {"Tab wraps from the last tab stop to the first",
       109,
       [] { Press(vk::kTab); },
       101,
       {},
       {104}},
      {"Shift+Tab goes back, wrapping",
       101,
       [] { PressWith(vk::kShift, vk::kTab); },
       109,
       {},
       {104}},
      {"Down moves within the group and takes the check along",
       104,
       [] { Press(vk::kDown); },
       105,
       {{105, ui::bn::kClicked}},
       {105}},
      {"Down at the group's end wraps to its start",
       105,
       [] {
         Press(vk::kDown);
         Press(vk::kDown);
       },
       104,
       {{103, ui::bn::kClicked}, {104, ui::bn::kClicked}},
       {104}},
      {"Up wraps backwards within the group",
       104,
       [] {
         Press(vk::kUp);
         Press(vk::kUp);
       },
       105,
       {{103, ui::bn::kClicked}, {105, ui::bn::kClicked}},
       {105}},
      {"An edit keeps the arrows", 101, [] { Press(vk::kDown); }, 101, {}, {104}},
      {"Alt and a label's mnemonic go to the control after the label",
       1,
       [] { PressWith(vk::kMenu, 'N'); },
       101,
       {},
       {104}},
      {"A letter alone is a mnemonic when the focus takes no characters",
       1,
       [] { Press('W'); },
       106,
       {{106, ui::bn::kClicked}},
       {104, 106}},
      {"A radio button's mnemonic checks it",
       1,
       [] { PressWith(vk::kMenu, 'B'); },
       105,
       {{105, ui::bn::kClicked}},
       {105}},
      {"A disabled button's mnemonic does nothing",
       1,
       [] { PressWith(vk::kMenu, 'L'); },
       1,
       {},
       {104}},
      {"A push button's mnemonic presses it",
       101,
       [] { PressWith(vk::kMenu, 'A'); },
       101,
       {{109, ui::bn::kClicked}},
       {104}},
      {"A letter typed in an edit stays there", 101, [] { Press('W'); }, 101, {}, {104}},
      {"Enter presses the default button",
       101,
       [] { Press(vk::kReturn); },
       101,
       {{1, ui::bn::kClicked}},
       {104}},
      {"Enter on a focused push button presses that button",
       109,
       [] { Press(vk::kReturn); },
       109,
       {{109, ui::bn::kClicked}},
       {104}},
      {"Esc gives Cancel with the Cancel button hidden",
       101,
       [] { Press(vk::kEscape); },
       101,
       {{2, ui::bn::kClicked}},
       {104}},
      {"A multi-line edit that wants Enter keeps it",
       110,
       [] { Press(vk::kReturn); },
       110,
       {},
       {104}},
      {"A multi-line edit that does not want Enter leaves it to the default button",
       111,
       [] { Press(vk::kReturn); },
       111,
       {{1, ui::bn::kClicked}},
       {104}},
      {"A multi-line edit leaves Esc to the dialog",
       110,
       [] { Press(vk::kEscape); },
       110,
       {{2, ui::bn::kClicked}},
       {104}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDialog dialog(KeyboardTemplate());
    ASSERT_TRUE(dialog.Create());
    dialog.GetDlgItem(2)->Show(ui::sw::kHide);
    dialog.GetDlgItem(108)->Show(ui::sw::kHide);
    dialog.CheckRadioButton(103, 105, 104);
    dialog.GotoDlgCtrl(dialog.GetDlgItem(c.startFocus));
    testing_::RunUntilIdle();
    dialog.commands.clear();
    c.keys();
    testing_::RunUntilIdle();
    Window* focus = Window::GetFocus();
    EXPECT_EQ(focus ? focus->id() : -1, c.expectedFocus);
    EXPECT_EQ(dialog.commands, c.expectedCommands);
    std::vector<int> checked;
    for (int id = 103; id <= 107; ++id)
      if (dialog.IsDlgButtonChecked(id)) checked.push_back(id);
    EXPECT_EQ(checked, c.expectedChecked);
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
}

TEST_F(DialogTest, EnterInAMultiLineEditThatWantsItTypesOneLineBreak) {
  RecordingDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  dialog.GotoDlgCtrl(dialog.GetDlgItem(110));
  Press('A');
  Press(vk::kReturn);
  Press('B');
  testing_::RunUntilIdle();
  EXPECT_EQ(dialog.GetDlgItemText(110), "a\r\nb");
  EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusAndSetDefId) {
  RecordingDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  auto type = [&](int id) { return dialog.GetDlgItem(id)->style() & bs::kTypeMask; };
  EXPECT_EQ(dialog.GetDefID(), 1);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(109));
  EXPECT_EQ(type(109), bs::kDefPushButton);
  EXPECT_EQ(type(1), bs::kPushButton);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  EXPECT_EQ(type(109), bs::kPushButton);
  EXPECT_EQ(type(1), bs::kDefPushButton);

  dialog.SetDefID(109);
  EXPECT_EQ(dialog.GetDefID(), 109);
  EXPECT_EQ(type(109), bs::kDefPushButton);
  EXPECT_EQ(type(1), bs::kPushButton);
  // Other style bits stay.
  EXPECT_TRUE(dialog.GetDlgItem(109)->style() & ws::kTabStop);
  Press(vk::kReturn);
  testing_::RunUntilIdle();
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].first, 109);
}

TEST_F(DialogTest, HelpRequestsComeFromF1AndTheHelpButton) {
  DialogTemplate t = KeyboardTemplate();
  t.items.push_back(dlgitem::PushButton("Help", ui::dlgid::kHelp, {7, 145, 40, 12}));
  // A plain dialog handles the help button's command itself.
  class HelpDialog : public ui::Dialog {
   public:
    using ui::Dialog::Dialog;
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == msg::kHelp) {
        const auto* info = reinterpret_cast<const ui::HelpInfo*>(lParam);
        about.push_back(info->controlId);
        context = info->contextId;
        return 1;
      }
      return ui::Dialog::WindowProc(message, wParam, lParam);
    }
    std::vector<int> about;
    uintptr_t context = 0;
  };
  HelpDialog dialog(t);
  dialog.SetHelpContext(4242);
  ASSERT_TRUE(dialog.Create());
  dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  Press(vk::kF1);
  testing_::RunUntilIdle();
  testing_::Click(dialog.GetDlgItem(ui::dlgid::kHelp), Point{3, 3});
  testing_::RunUntilIdle();
  EXPECT_EQ(dialog.about, (std::vector<int>{101, ui::dlgid::kHelp}));
  EXPECT_EQ(dialog.context, 4242u);
  EXPECT_TRUE(dialog.IsVisible());  // nothing else happens
}

// ---------------------------------------------------------------------------
// Modal runs.

class ModalDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  bool OnInitDialog() override {
    const bool r = ui::Dialog::OnInitDialog();
    if (endInInit) EndDialog(endInInit);
    return r;
  }
  bool OnCommand(int commandId, int code, Window*) override {
    if (commandId == 109 && code == ui::bn::kClicked) {
      EndDialog(109);
      return true;
    }
    return false;
  }
  int endInInit = 0;
};

TEST_F(DialogTest, ModalEndCodes) {
  RegisterFrameClass();
  struct Case {
    const char* name;
    std::function<void(ModalDialog&)> act;
    intptr_t expected;
  };
  const std::vector<Case> cases = {
      {"Enter is OK", [](ModalDialog&) { Press(vk::kReturn); }, 1},
      {"Esc is Cancel", [](ModalDialog&) { Press(vk::kEscape); }, 2},
      {"a click on Cancel",
       [](ModalDialog& d) {
         testing_::Click(d.GetDlgItem(2), Point{4, 4});
       },
       2},
      {"closing the window is Cancel", [](ModalDialog& d) { d.Post(msg::kClose); }, 2},
      {"a handler's own code",
       [](ModalDialog& d) {
         testing_::Click(d.GetDlgItem(109), Point{4, 4});
       },
       109},
      {"destroyed while running", [](ModalDialog& d) { d.Destroy(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame;
    ASSERT_TRUE(frame.Make());
    ModalDialog dialog(KeyboardTemplate(), &frame);
    bool ownerDisabled = false;
    bool dialogActive = false;
    Script script({[&] {
                     ownerDisabled = !frame.IsEnabled();
                     dialogActive = Window::GetActive() == &dialog;
                     // Input aimed at the owner does not reach it.
                     testing_::Click(&frame, Point{20, 20});
                   },
                   [&] { c.act(dialog); }});
    EXPECT_EQ(dialog.DoModal(), c.expected);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(dialogActive);
    EXPECT_EQ(frame.input, 0);
    EXPECT_TRUE(frame.IsEnabled());
    EXPECT_EQ(Window::GetActive(), &frame);
    EXPECT_FALSE(dialog.created());
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
}

TEST_F(DialogTest, EndDialogDuringInitialisationReturnsWithoutALoop) {
  ModalDialog dialog(KeyboardTemplate());
  dialog.endInInit = 5;
  int idleTurns = 0;
  ui::SetIdleHook([&](long) {
    ++idleTurns;
    return false;
  });
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_EQ(idleTurns, 0);
  EXPECT_FALSE(dialog.created());
}

TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialog) {
  DialogTemplate t = KeyboardTemplate();
  t.items.push_back(dlgitem::Control("NoSuchClass", "", 300, {1, 1, 10, 10}, ws::kVisible));
  ModalDialog dialog(t);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.created());
  EXPECT_TRUE(Window::TopLevelWindows().empty());
}

TEST_F(DialogTest, NestedModalDialogsEndInnerFirst) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  ModalDialog outer(KeyboardTemplate(), &frame);
  ModalDialog inner(ProgressTemplate(), &outer);
  intptr_t innerCode = 0;
  bool outerDisabled = false;
  // The outer run's first idle turn starts the inner run, whose loop takes
  // the next steps: the outer dialog is disabled, Esc ends the inner run;
  // then Enter ends the outer one.
  std::deque<std::function<void()>> steps = {
      [&] { innerCode = inner.DoModal(); },
      [&] {
        outerDisabled = !outer.IsEnabled();
        Press(vk::kEscape);
      },
      [&] { Press(vk::kReturn); },
  };
  ui::SetIdleHook([&](long) {
    if (steps.empty()) return false;
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
  });
  EXPECT_EQ(outer.DoModal(), 1);
  EXPECT_EQ(innerCode, 2);
  EXPECT_TRUE(outerDisabled);
  EXPECT_TRUE(frame.IsEnabled());
}

// ---------------------------------------------------------------------------
// Controls taken over by objects of ours.

class Bar : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      ++paints;
      ui::PaintInfo info;
      if (gfx::DrawContext* dc = BeginPaint(&info)) {
        auto blue = gfx::Brush::Solid(0xFF0000);
        dc->FillRect(GetClientRect(), blue.get());
      }
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  int paints = 0;
};

class CountingButton : public ui::Button {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kKeyDown && wParam == vk::kSpace) ++spaces;
    return ui::Button::WindowProc(message, wParam, lParam);
  }
  int spaces = 0;
};

TEST_F(DialogTest, BoundObjectsTakeOverTemplateItemsAndStayTheOwners) {
  Bar bar;
  CountingButton cancel;
  Window unused;
  DialogTemplate t = ProgressTemplate();
  t.style |= ws::kVisible;
  {
    RecordingDialog dialog(t);
    dialog.BindControl(1205, &bar);
    dialog.BindControl(1207, &cancel);
    dialog.BindControl(999, &unused);  // no such item: never created
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItem(1205), &bar);
    EXPECT_EQ(bar.className(), ui::control_class::kStatic);
    EXPECT_TRUE(SameRect(bar.GetRectInParent(), Rect{9, 23, 242, 43}));
    EXPECT_EQ(bar.GetFont(), dialog.dialogFont());
    EXPECT_EQ(dialog.GetDlgItem(1207), &cancel);
    EXPECT_EQ(cancel.GetText(), "Cancel");
    EXPECT_FALSE(unused.created());

    // The bar paints itself; the button works as a button and as ours.
    testing_::RunUntilIdle();
    EXPECT_GT(bar.paints, 0);
    EXPECT_EQ(Window::GetFocus(), &cancel);
    Press(vk::kSpace);
    testing_::RunUntilIdle();
    EXPECT_EQ(cancel.spaces, 1);
    EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{1207, ui::bn::kClicked}}));
  }
  // The dialog is gone; the objects are ours and were not deleted (the
  // sanitizer would see a double free when they leave the scope).
  EXPECT_FALSE(bar.created());
  EXPECT_FALSE(cancel.created());
}

// ---------------------------------------------------------------------------
// The focus at initialisation.

class InitDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kInitDialog) {
      initFocusArgument = reinterpret_cast<Window*>(wParam);
      focusAtInit = Window::GetFocus();
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }
  bool OnInitDialog() override {
    ui::Dialog::OnInitDialog();
    if (focusId) {
      GotoDlgCtrl(GetDlgItem(focusId));
      return false;
    }
    return true;
  }
  int focusId = 0;
  Window* initFocusArgument = nullptr;
  Window* focusAtInit = nullptr;
};

TEST_F(DialogTest, InitialisationPutsTheFocusOnTheFirstTabStop) {
  InitDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.initFocusArgument, dialog.GetDlgItem(101));
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(101));
}

TEST_F(DialogTest, InitialisationThatSetsTheFocusItselfKeepsIt) {
  InitDialog dialog(KeyboardTemplate());
  dialog.focusId = 106;
  ASSERT_TRUE(dialog.Create());
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(106));
}

TEST_F(DialogTest, AHiddenDialogTakesTheFocusOnlyWhenShownAndGetsItBackOnActivation) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  frame.SetFocus();
  InitDialog dialog(ProgressTemplate(), &frame);  // no ws::kVisible
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.focusAtInit, &frame);
  EXPECT_EQ(Window::GetFocus(), &frame);
  EXPECT_EQ(Window::GetActive(), &frame);
  EXPECT_FALSE(dialog.IsVisible());

  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(Window::GetActive(), &dialog);
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(1207));

  frame.SetActive();
  EXPECT_EQ(Window::GetFocus(), &frame);
  dialog.SetActive();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(1207));
}

TEST_F(DialogTest, ItemOperations) {
  InitDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  dialog.SetDlgItemInt(101, -17);
  EXPECT_EQ(dialog.GetDlgItemText(101), "-17");
  bool ok = false;
  EXPECT_EQ(dialog.GetDlgItemInt(101, &ok), -17);
  EXPECT_TRUE(ok);
  EXPECT_EQ(dialog.GetDlgItemInt(101, &ok, false), 0);
  EXPECT_FALSE(ok);
  dialog.SetDlgItemText(101, " 42 ");
  EXPECT_EQ(dialog.GetDlgItemInt(101, &ok, false), 42);
  EXPECT_TRUE(ok);
  dialog.SetDlgItemText(101, "4x");
  dialog.GetDlgItemInt(101, &ok);
  EXPECT_FALSE(ok);

  dialog.CheckRadioButton(103, 105, 105);
  EXPECT_EQ(dialog.GetCheckedRadioButton(103, 105), 105);
  dialog.CheckRadioButton(103, 105, 103);
  EXPECT_EQ(dialog.GetCheckedRadioButton(103, 105), 103);
  EXPECT_EQ(dialog.IsDlgButtonChecked(105), ui::bst::kUnchecked);
  dialog.CheckDlgButton(106, ui::bst::kChecked);
  EXPECT_EQ(dialog.IsDlgButtonChecked(106), ui::bst::kChecked);

  dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  dialog.NextDlgCtrl();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(103));  // the checked radio button
  dialog.PrevDlgCtrl();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(101));
  EXPECT_EQ(dialog.GetDlgItem(12345), nullptr);
  EXPECT_EQ(dialog.GetDlgItemText(12345), "");
}

}  // namespace
