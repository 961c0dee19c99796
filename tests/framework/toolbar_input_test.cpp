// The toolbar's mouse, keyboard, tooltips and context-help hook, its idle
// command update and the commands of controls hosted on it, driven through
// the platform's simulated input and manual clock.
#include "framework/kiv_toolbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_user_tools.h"
#include "platform/command.h"
#include "platform/context_help.h"
#include "platform/control_bar.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/frame.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "toolbar_fixture.h"

namespace {

using ui::testing::Button;

// Commands with texts in the program's string table.
constexpr uint32_t kSave = 57603;  // "...\nSave"
constexpr uint32_t kOpen = 57601;  // "...\nOpen Font"
// Has no text in the string table, as the "no text at all" tooltip case needs; it also serves as
// the command that each test sets up freely.
constexpr uint32_t kOther = 40100;
// 41000 to 41009 are the ids handed to CKIVUserToolsManager. A test that wants a button in this
// range treated as a user tool first builds a manager and keeps it alive.
constexpr uint32_t kToolFirst = 41000;
constexpr uint32_t kToolLast = 41009;

// A frame that keeps each command's whole wParam, code included.
class CommandFrame : public toolbar_test::HookFrame {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Recorded before the base class handles the message, so the list shows the order of arrival.
    // The low word is the command id and the high word the notice code.
    if (message == ui::msg::kCommand) fullCommands.push_back(wParam);
    return HookFrame::WindowProc(message, wParam, lParam);
  }
  std::vector<ui::WPARAM> fullCommands;
};

// A bar whose buttons sit side by side from x = 4, 24 pixels apart, and
// which counts its layouts.
class InputBar : public CKIVToolBar {
 public:
  // Button i spans x = 4 + 24i to 27 + 24i, so index 1 lies at 28 to 51 with one pixel free on
  // either side. Tests use these numbers directly, and a button inserted later has no place until
  // this runs again.
  void PlaceButtons() override {
    int32_t x = 4;
    for (CKIVToolbarButton* b : m_Buttons) {
      b->m_rect = {x, 2, x + 23, 24};
      x += 24;
    }
  }
  // A fixed size keeps the docking layout independent of the buttons. The 400 pixels leave room
  // around x = 300, which tests use as a spot on the bar but off its buttons.
  gfx::Size CalcFixedLayout(bool, bool horizontal) override {
    return horizontal ? gfx::Size{400, 28} : gfx::Size{28, 400};
  }
  // The length offered is ignored; only the mode's horizontal bits choose between the two fixed
  // sizes.
  gfx::Size CalcDynamicLayout(int32_t, uint32_t mode) override {
    return CalcFixedLayout(false, (mode & (ui::lm::kHorz | ui::lm::kHorzDock)) != 0);
  }
  void RecalcBarLayout() override {
    ++relayouts;
    CKIVToolBar::RecalcBarLayout();
  }
  int relayouts = 0;
};

// In the bar's client coordinates: button 0 gives (4 + 27) / 2 = 15 and (2 + 24) / 2 = 13. A test
// that moves the pointer by screen position has to convert the result first.
gfx::Point CentreOf(const CKIVToolBar& bar, int index) {
  gfx::Rect r;
  bar.GetItemRect(index, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A button that hosts a window of the test's and accepts one notice code.
class HostingButton : public CKIVToolbarButton {
 public:
  HostingButton(uint32_t command, uint16_t accepted) : accepted_(accepted) {
    m_nCommand = command;
  }
  ui::Window* GetControlWindow() override { return control; }
  bool OnControlNotify(uint32_t code) override { return code == accepted_; }
  // Set by the test once the window exists, since that window needs the bar as its parent. The
  // button does not own it, and while it is null the button counts as having no control.
  ui::Window* control = nullptr;

 private:
  uint16_t accepted_;
};

// A button that counts the cancels its bar sends it.
class CountingButton : public CKIVToolbarButton {
 public:
  explicit CountingButton(uint32_t command) { m_nCommand = command; }
  void OnCancel() override { ++cancels; }
  int cancels = 0;
};

// A window that records the presses it is given.
class PressRecorder : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kLButtonDown) ++presses;
    return DefaultProc(message, wParam, lParam);
  }
  int presses = 0;
};

// Gives each test a fresh platform, a manual clock and a frame to host bars. Most tests make a bar
// with MakeBar, drive it with simulated input, let RunUntilIdle deliver what is pending, and then
// compare the bar's state with what frame_ recorded.
class ToolbarInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    // The shared drawing data keeps brushes of the platform's colours, which
    // the reset replaced.
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    // Time now moves only through AdvanceClock, so a tooltip delay passes exactly when a test says
    // so.
    ui::testing::UseManualClock();
    // An empty player keeps menu sounds from being played; TearDown stops the sounds before it
    // takes the player out.
    menu_sound_testing::SetPlayer([](const std::string&) {});
    ASSERT_TRUE(frame_.Make({100, 100, 700, 400}));
  }
  void TearDown() override {
    // The hook, the two display switches and the usage counts are shared by all toolbars and would
    // carry over into the next test. They are restored here rather than in the tests because a
    // failing ASSERT leaves a test body early.
    CKIVToolBar::InstallMouseHook(false);
    CKIVToolBar::SetShowTooltips(true);
    CKIVToolBar::SetShowShortcutKeys(true);
    StopMenuSounds();
    menu_sound_testing::SetPlayer(nullptr);
    KIVCommandsUsage().ClearCounts();
    ui::testing::ResetPlatform();
  }

  // Makes the bar in the frame with plain buttons of the commands.
  static void MakeBar(InputBar& bar, ui::Window& parent, std::initializer_list<uint32_t> commands,
                      int id = ui::idw::kToolBar) {
    ASSERT_TRUE(bar.CreateEx(&parent, kiv_tbstyle::kFlat,
                             ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, {1, 1, 1, 1},
                             id));
    for (uint32_t c : commands) {
      auto* b = new CKIVToolbarButton;
      b->m_nCommand = c;
      ASSERT_GE(bar.InsertButton(b), 0);
    }
    Place(bar);
  }
  // The layout and the messages it causes run first and the buttons are placed last, so their
  // rectangles are the ones the test expects. The cast lets the same helper serve any parent: one
  // that is no control bar site simply gets no layout call.
  static void Place(InputBar& bar) {
    if (auto* site = dynamic_cast<ui::ControlBarSite*>(bar.GetParent())) site->RecalcLayout();
    ui::testing::RunUntilIdle();
    bar.PlaceButtons();
  }

  CommandFrame frame_;
};

// ---------------------------------------------------------------------------
// The idle update.

TEST_F(ToolbarInput, IdleUpdateFollowsTheHandlers) {
  // Not used by name: while it lives, the ids 41000 to 41009 belong to user tools, which the case
  // with kToolFirst + 2 depends on.
  CKIVUserToolsManager tools(kToolFirst - 1, kToolFirst, kToolLast, CKIVUserTool::Class());
  struct Case {
    const char* name;
    uint32_t command;
    uint32_t style;
    const char* caption;
    // What the handler sets; no handler at all when none is set.
    std::optional<bool> enable;
    std::optional<int> check;
    std::optional<bool> radio;
    std::optional<std::string> text;
    bool disableIfNoHandler;
    uint32_t expectedStyle;
    const char* expectedCaption;
    int expectedRelayouts;
  };
  using tbbs::kCheckBox, tbbs::kChecked, tbbs::kDisabled, tbbs::kIndeterminate, tbbs::kGroup;
  // The edges matter here. From 0xF000 to 0xF1EF and at 0xFF00 the expected style stays 0 although
  // a handler disables the command, so the update must skip them. Their neighbours 0xF1F0 and
  // 0xFEFF are updated and end up disabled.
  const Case cases[] = {
      {"first system command untouched", 0xF000, 0, "", false, {}, {}, {}, true, 0, "", 0},
      {"system command untouched", 0xF010, 0, "", false, 1, {}, {}, true, 0, "", 0},
      {"last system command untouched", 0xF1EF, 0, "", false, {}, {}, {}, true, 0, "", 0},
      {"past the system commands", 0xF1F0, 0, "", {}, {}, {}, {}, true, kDisabled, "", 0},
      {"window-list command untouched", 0xFF00, 0, "", false, 1, {}, {}, true, 0, "", 0},
      {"last updated command", 0xFEFF, 0, "", false, {}, {}, {}, true, kDisabled, "", 0},
      {"disabled by its handler", kOther, 0, "", false, {}, {}, {}, false, kDisabled, "", 0},
      {"enabled by its handler", kOther, kDisabled, "", true, {}, {}, {}, true, 0, "", 0},
      {"no handler, disabling on", kOther, 0, "", {}, {}, {}, {}, true, kDisabled, "", 0},
      {"no handler, disabling off", kOther, 0, "", {}, {}, {}, {}, false, 0, "", 0},
      {"user tool without a handler stays enabled", kToolFirst + 2, 0, "", {}, {}, {}, {}, true,
       0, "", 0},
      {"check 1", kOther, 0, "", {}, 1, {}, {}, true, kCheckBox | kChecked, "", 0},
      {"check 2 is indeterminate", kOther, kChecked, "", {}, 2, {}, {}, true,
       kCheckBox | kIndeterminate, "", 0},
      {"check 3 counts as 1", kOther, kIndeterminate, "", {}, 3, {}, {}, true,
       kCheckBox | kChecked, "", 0},
      {"check 0 keeps the other bits", kOther, kGroup | kChecked | kDisabled, "", {}, 0, {}, {},
       true, kGroup | kCheckBox | kDisabled, "", 0},
      {"radio", kOther, 0, "", {}, {}, true, {}, true, kCheckBox | kChecked, "", 0},
      {"same caption with a key suffix", kOther, 0, "Save", {}, {}, {}, std::string("Save\tCtrl+S"),
       true, 0, "Save", 0},
      {"new caption", kOther, 0, "Save", {}, {}, {}, std::string("Save As"), true, 0, "Save As",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputBar bar;
    MakeBar(bar, frame_, {});
    auto* b = new CKIVToolbarButton;
    b->m_nCommand = c.command;
    b->m_nStyle = c.style;
    b->m_strText = c.caption;
    ASSERT_EQ(bar.InsertButton(b), 0);
    // Creating the bar and inserting the button may lay it out too; only layouts caused by the
    // update are to be counted.
    bar.relayouts = 0;

    ui::CommandTarget target;
    // Tests whether a value is present, not what it is: enable = false still means there is a
    // handler, one that disables the command.
    const bool handled = c.enable || c.check || c.radio || c.text;
    if (handled) {
      target.OnUpdateUI(c.command, [&c](ui::CommandUI& ui) {
        if (c.enable) ui.Enable(*c.enable);
        if (c.check) ui.SetCheck(*c.check);
        if (c.radio) ui.SetRadio(*c.radio);
        if (c.text) ui.SetText(*c.text);
      });
    }
    bar.OnUpdateCmdUI(&target, c.disableIfNoHandler);
    // For "check 0 keeps the other bits" the button starts as group, checked and disabled.
    // SetCheck(0) drops the checked bit and adds the check box bit, while group stays. Disabled
    // stays too, because a handler exists but does not call Enable.
    EXPECT_EQ(bar.GetButtonStyle(0), c.expectedStyle);
    EXPECT_EQ(bar.GetButtonText(0), c.expectedCaption);
    // Only a caption that really changes may cost a layout. "Save\tCtrl+S" is compared without the
    // part from the tab on, so it equals "Save" and gives 0; "Save As" gives 1.
    EXPECT_EQ(bar.relayouts, c.expectedRelayouts);
    bar.Destroy();
  }
}

TEST_F(ToolbarInput, PressingUpdatesTheButtonAgainstItsFrameFirst) {
  // A frame of the platform's: its update handlers and command handlers
  // decide at the press.
  ui::FrameWindow frame;
  ASSERT_TRUE(frame.CreateFrame("Frame", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                {50, 50, 650, 400}));
  CKIVUserToolsManager tools(kToolFirst - 1, kToolFirst, kToolLast, CKIVUserTool::Class());
  int handled = 0;
  frame.OnUpdateUI(kOpen, [](ui::CommandUI& ui) { ui.Enable(false); });
  frame.OnCommand(kOther, [&handled] { ++handled; });
  InputBar bar;
  MakeBar(bar, frame, {kOpen, kOther, kSave, kToolFirst});
  // The receiver is the window whose handlers are asked at the press. If it were another one, the
  // cases below would say nothing about the handlers registered above.
  ASSERT_EQ(bar.GetCommandReceiver(), &frame);

  struct Case {
    int index;
    bool pressable;
  };
  const Case cases[] = {
      {0, false},  // its handler disables it
      {1, true},   // it has a command handler
      {2, false},  // no handler at all
      {3, true},   // a user tool needs none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ui::testing::MouseDown(&bar, Button::kLeft, CentreOf(bar, c.index));
    ui::testing::RunUntilIdle();
    // m_iPressed holds the button's index for as long as the press lasts and is -1 otherwise, so a
    // refused press must leave both it and the pressed style untouched.
    EXPECT_EQ(bar.m_iPressed, c.pressable ? c.index : -1);
    EXPECT_EQ((bar.GetButtonStyle(c.index) & tbbs::kPressed) != 0, c.pressable);
    // Ends the press, so that the next case starts with no button held. For index 1 this release
    // is also what sends kOther.
    ui::testing::MouseUp(&bar, Button::kLeft, CentreOf(bar, c.index));
    ui::testing::RunUntilIdle();
  }
  // Of the four presses only the one on kOther reaches this handler: the buttons of kOpen and
  // kSave refused theirs, and the user tool has a different command.
  EXPECT_EQ(handled, 1);
}

// ---------------------------------------------------------------------------
// Controls hosted on buttons.

TEST_F(ToolbarInput, HostedControlTurnsEnterAndNoticesIntoCommandsAndEscReturnsTheFocus) {
  struct Case {
    const char* name;
    bool escByKey;  // the key itself, or the cancel command the control sends
  };
  // Both ways of cancelling must end alike, so each runs on a bar and control of its own.
  for (const Case c : {Case{"Esc key", true}, Case{"cancel command", false}}) {
    SCOPED_TRACE(c.name);
    InputBar bar;
    MakeBar(bar, frame_, {kSave});
    auto* host = new HostingButton(kOther, ui::en::kChange);
    ASSERT_EQ(bar.InsertButton(host), 1);
    // The new button has no rectangle until now, and the edit control below is created from that
    // rectangle.
    bar.PlaceButtons();
    ui::Window* edit = ui::CreateWindowOfClass(ui::control_class::kEdit, "",
                                               ui::ws::kChild | ui::ws::kVisible, 0,
                                               host->m_rect, &bar, int(kOther));
    ASSERT_NE(edit, nullptr);
    host->control = edit;

    // Gives the view the focus before the control takes it, as the view is where cancelling must
    // return it.
    frame_.view.SetFocus();
    ui::testing::Click(edit, {3, 3});
    ui::testing::RunUntilIdle();
    ASSERT_EQ(ui::Window::GetFocus(), edit);
    // Drops whatever the set-up and the click sent, so that the comparison below can cover the
    // whole list.
    frame_.fullCommands.clear();

    // Enter stands for the focused control, with code 0.
    bar.Send(ui::msg::kCommand, 1, 0);
    ui::testing::RunUntilIdle();
    // A notice the button accepts carries its code; one it refuses nothing.
    edit->NotifyParentCommand(ui::en::kChange);
    edit->NotifyParentCommand(ui::en::kUpdate);
    ui::testing::RunUntilIdle();
    // Exactly two commands in this order: Enter as id 40100 with code 0, then the accepted change
    // notice with its code in the high word. The refused update notice would show up as a third
    // entry.
    EXPECT_EQ(frame_.fullCommands,
              (std::vector<ui::WPARAM>{ui::MakeWParam(uint16_t(kOther), 0),
                                       ui::MakeWParam(uint16_t(kOther), ui::en::kChange)}));

    if (c.escByKey) {
      ui::testing::KeyPress(ui::vk::kEscape);
      ui::testing::RunUntilIdle();
    } else {
      // Command 2 is the counterpart of the 1 sent for Enter above: the standard cancel id,
      // arriving as a command instead of a key.
      bar.Send(ui::msg::kCommand, 2, 0);
    }
    EXPECT_EQ(ui::Window::GetFocus(), &frame_.view);
    bar.Destroy();
  }
}

TEST_F(ToolbarInput, CompatibilityMessagesDescribeTheButtons) {
  InputBar bar;
  MakeBar(bar, frame_, {kSave, kOpen});
  bar.GetButton(1)->m_nStyle = tbbs::kCheckBox | tbbs::kChecked | tbbs::kDisabled;
  bar.GetButton(1)->m_strText = "Open";

  EXPECT_EQ(bar.Send(ui::tb::kButtonCount), 2);
  gfx::Rect rect;
  // The item rectangle and button queries take an index in wParam, whereas the text query further
  // down takes a command id. The first two answer 1 or 0; the text query answers the length, or -1
  // for an unknown command.
  EXPECT_EQ(bar.Send(ui::tb::kGetItemRect, 1, reinterpret_cast<ui::LPARAM>(&rect)), 1);
  EXPECT_EQ(rect.left, 28);
  EXPECT_EQ(rect.right, 51);
  // With two buttons the valid indexes are 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(bar.Send(ui::tb::kGetItemRect, 2, reinterpret_cast<ui::LPARAM>(&rect)), 0);

  ui::ToolBarButton out;
  // Filled with values the bar must overwrite; fields left empty here would pass the checks below
  // even if the bar did not write them.
  out.image = 7;
  out.data = 9;
  out.text = "x";
  ASSERT_EQ(bar.Send(ui::tb::kGetButton, 1, reinterpret_cast<ui::LPARAM>(&out)), 1);
  EXPECT_EQ(out.command, int32_t(kOpen));
  EXPECT_EQ(out.style, ui::btns::kCheck);
  EXPECT_EQ(out.state, ui::tbstate::kChecked);  // disabled: no enabled bit
  EXPECT_EQ(out.image, 0);
  EXPECT_EQ(out.data, 0u);
  EXPECT_EQ(out.text, "");
  ASSERT_EQ(bar.Send(ui::tb::kGetButton, 0, reinterpret_cast<ui::LPARAM>(&out)), 1);
  EXPECT_EQ(out.state, ui::tbstate::kEnabled);

  std::string text;
  EXPECT_EQ(bar.Send(ui::tb::kGetButtonText, kOpen, reinterpret_cast<ui::LPARAM>(&text)), 4);
  EXPECT_EQ(text, "Open");
  EXPECT_EQ(bar.Send(ui::tb::kGetButtonText, kOther, reinterpret_cast<ui::LPARAM>(&text)), -1);
}

// ---------------------------------------------------------------------------
// The mouse.

TEST_F(ToolbarInput, PressedLookFollowsThePointerAndAReleaseOffTheButtonSendsNothing) {
  InputBar bar;
  MakeBar(bar, frame_, {kSave, kOpen});
  const gfx::Point on = CentreOf(bar, 0);
  // Button 1 ends at x = 51, so this point is over no button.
  const gfx::Point off = {300, 10};
  auto pressed = [&bar] { return (bar.GetButtonStyle(0) & tbbs::kPressed) != 0; };

  ui::testing::MouseMove(&bar, on);
  ui::testing::MouseDown(&bar, Button::kLeft, on);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(pressed());
  ui::testing::MouseMove(&bar, off);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(pressed());
  ui::testing::MouseMove(&bar, on);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(pressed());
  // The move and the release come without an idle run in between, so the release has to be judged
  // by where the pointer is.
  ui::testing::MouseMove(&bar, off);
  ui::testing::MouseUp(&bar, Button::kLeft, off);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(pressed());
  EXPECT_EQ(bar.m_iPressed, -1);
  // The press takes the capture so that moves off the button still reach the bar; a release must
  // give it back even when no command is sent.
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_TRUE(frame_.fullCommands.empty());

  // The same press released over the button sends its command once, and
  // the button under the pointer lights up again.
  ui::testing::MouseDown(&bar, Button::kLeft, on);
  ui::testing::MouseUp(&bar, Button::kLeft, on);
  ui::testing::RunUntilIdle();
  // 57603 fits into the low word, so equality with the bare id also shows that the notice code is
  // 0. The single entry proves that the abandoned press sent nothing later.
  EXPECT_EQ(frame_.fullCommands, std::vector<ui::WPARAM>{kSave});
  EXPECT_EQ(bar.GetHighlightedButton(), 0);
  // The count is 1 after two presses: a press released off the button is no use of the command.
  EXPECT_EQ(KIVCommandsUsage().GetUseCount(kSave), 1);
}

TEST_F(ToolbarInput, CheckBoxTogglesOnRelease) {
  struct Case {
    uint32_t before;
    uint32_t after;
  };
  using tbbs::kCheckBox, tbbs::kChecked, tbbs::kIndeterminate;
  // A check box that is checked, indeterminate or both is cleared by a click; only one with
  // neither bit becomes checked. An indeterminate box thus goes to empty, not to checked.
  const Case cases[] = {
      {kCheckBox, kCheckBox | kChecked},
      {kCheckBox | kChecked, kCheckBox},
      {kCheckBox | kIndeterminate, kCheckBox},
      {kCheckBox | kIndeterminate | kChecked, kCheckBox},
      {0, 0},  // a plain button keeps no check
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    InputBar bar;
    MakeBar(bar, frame_, {kSave});
    bar.GetButton(0)->m_nStyle = c.before;
    ui::testing::Click(&bar, CentreOf(bar, 0));
    ui::testing::RunUntilIdle();
    // Compares the whole style, so a pressed bit left behind by the click would fail here as well.
    EXPECT_EQ(bar.GetButtonStyle(0), c.after);
    bar.Destroy();
  }
}

TEST_F(ToolbarInput, MovesHighlightAndPromptTheButtonUnderThePointer) {
  InputBar bar;
  MakeBar(bar, frame_, {kSave, kOpen});
  bar.GetButton(1)->m_nStyle = tbbs::kDisabled;
  frame_.prompts.clear();

  ui::testing::MouseMove(&bar, CentreOf(bar, 0));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar.GetHighlightedButton(), 0);
  // A disabled button is not lit; leaving the bar clears the light.
  ui::testing::MouseMove(&bar, CentreOf(bar, 1));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar.GetHighlightedButton(), -1);
  ui::testing::MouseMove(&bar, CentreOf(bar, 0));
  // A screen point outside the frame, whose corner is at (100, 100), so the pointer leaves the bar
  // altogether.
  ui::testing::MouseMove({5, 5});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar.GetHighlightedButton(), -1);
  const uint32_t idle = uint32_t(ui::kIdleMessageId);
  // Lighting a button prompts its command, and losing the light brings back the idle message. The
  // disabled button adds no prompt of its own: moving onto it only yields the first idle entry.
  EXPECT_EQ(frame_.prompts, (std::vector<uint32_t>{kSave, idle, kSave, idle}));
}

TEST_F(ToolbarInput, CommandPromptMapsReservedCommands) {
  InputBar bar;
  MakeBar(bar, frame_, {});
  struct Case {
    int32_t command;
    uint32_t shown;
  };
  // The system commands fold sixteen ids into one string: 0xF010 is 0x10 past 0xF000, which makes
  // 1 and so 0xEF01, and 0xF1EF gives 0x1EF / 16 = 0x1E. Both 0xFF00 and 0xFFFF share 0xEF1F,
  // while 0xFEFF, just below them, is still shown under its own id.
  const Case cases[] = {
      {-1, 57345},     {0xF000, 0xEF00}, {0xF010, 0xEF01}, {0xF1EF, 0xEF1E},
      {0xFEFF, 0xFEFF}, {0xFF00, 0xEF1F}, {0xFFFF, 0xEF1F}, {int32_t(kSave), kSave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    frame_.prompts.clear();
    bar.ShowCommandPrompt(c.command);
    EXPECT_EQ(frame_.prompts, std::vector<uint32_t>{c.shown});
  }
}

TEST_F(ToolbarInput, ContextMenuAndHelpHitTest) {
  InputBar bar;
  MakeBar(bar, frame_, {kSave});
  const uint32_t popup = KIVToolbarMessageIds().popupMenu;
  // A registered id of 0 would mean that registration failed, and the frame records only messages
  // from 0xC000 to 0xFFFF.
  ASSERT_NE(popup, 0u);
  bar.Send(ui::msg::kContextMenu, reinterpret_cast<ui::WPARAM>(&bar), ui::MakeLParam(300, 200));
  ASSERT_EQ(frame_.registered.size(), 1u);
  EXPECT_EQ(frame_.registered[0].message, popup);
  EXPECT_EQ(frame_.registered[0].wParam, reinterpret_cast<ui::WPARAM>(&bar));
  EXPECT_EQ(frame_.registered[0].lParam, ui::MakeLParam(300, 200));

  // A help click on a button answers its command and ends the hook; off the
  // buttons there is nothing.
  CKIVToolBar::InstallMouseHook(true);
  // A miss leaves the hook in, so the user can go on to click a button; only the hit below takes
  // it out.
  EXPECT_EQ(bar.Send(ui::msg::kHelpHitTest, 0, ui::PointToLParam({300, 10})), -1);
  EXPECT_TRUE(CKIVToolBar::IsMouseHookInstalled());
  EXPECT_EQ(bar.Send(ui::msg::kHelpHitTest, 0, ui::PointToLParam(CentreOf(bar, 0))),
            ui::LRESULT(kSave));
  EXPECT_FALSE(CKIVToolBar::IsMouseHookInstalled());
}

// ---------------------------------------------------------------------------
// Tooltips.

TEST_F(ToolbarInput, TooltipTextAndShortcut) {
  const ui::ACCEL_ENTRY keys[] = {{ui::kAccelVirtualKey | ui::kAccelControl, 'S', kSave}};
  const ui::AccelTable table = ui::CreateAccelTable(keys);
  frame_.SetAccelerators(table);

  struct Case {
    const char* name;
    uint32_t command;
    uint32_t style;
    const char* caption;
    bool hostedVisible;
    bool tooltips;
    bool shortcuts;
    const char* text;  // null: no tooltip
  };
  // The text comes from the string table after its line break, as in "...\nSave"; the caption,
  // without its ampersand, serves the button that has no command. The switches are set for each
  // case because they apply to all toolbars.
  const Case cases[] = {
      {"bound to Ctrl+S", kSave, 0, "", false, true, true, "Save (Ctrl+S)"},
      {"no key", kOpen, 0, "", false, true, true, "Open Font"},
      {"disabled still shows", kSave, tbbs::kDisabled, "", false, true, true, "Save (Ctrl+S)"},
      {"shortcuts off", kSave, 0, "", false, true, false, "Save"},
      {"tooltips off", kSave, 0, "", false, false, true, nullptr},
      {"visible hosted control", kSave, 0, "", true, true, true, nullptr},
      {"no command: the caption", 0, 0, "&Bold", false, true, true, "Bold"},
      {"no text at all", kOther, 0, "", false, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar::SetShowTooltips(c.tooltips);
    CKIVToolBar::SetShowShortcutKeys(c.shortcuts);
    InputBar bar;
    MakeBar(bar, frame_, {});
    auto* b = new HostingButton(c.command, 0);
    b->m_nStyle = c.style;
    b->m_strText = c.caption;
    ASSERT_EQ(bar.InsertButton(b), 0);
    bar.PlaceButtons();
    // The control is shown elsewhere on the bar, so only the button's own
    // rule keeps the tip away.
    if (c.hostedVisible)
      b->control = ui::CreateWindowOfClass(ui::control_class::kEdit, "",
                                           ui::ws::kChild | ui::ws::kVisible, 0,
                                           {300, 2, 380, 24}, &bar, 1);
    ui::ToolInfo info;
    const int result = bar.OnToolHitTest(CentreOf(bar, 0), &info);
    if (c.text == nullptr) {
      EXPECT_EQ(result, -1);
    } else {
      // For the button without a command the result is 0, which is still a hit; a missing tooltip
      // is -1.
      EXPECT_EQ(result, int(c.command));
      EXPECT_EQ(info.text, c.text);
      EXPECT_EQ(info.id, c.command);
      EXPECT_EQ(info.window, &bar);
      EXPECT_EQ(info.rect.left, 4);
    }
    bar.Destroy();
  }
}

TEST_F(ToolbarInput, TooltipShowsForTheButtonUnderThePointerAfterTheDelay) {
  const ui::ACCEL_ENTRY keys[] = {{ui::kAccelVirtualKey | ui::kAccelControl, 'S', kSave}};
  frame_.SetAccelerators(ui::CreateAccelTable(keys));
  InputBar bar;
  MakeBar(bar, frame_, {kOpen, kSave});
  bar.GetButton(1)->m_nStyle = tbbs::kDisabled;

  // Gives an empty string both when no tooltip window exists yet and when one exists but shows no
  // tool, so the test need not know when the window is made.
  auto shown = [&bar]() -> std::string {
    ui::ToolInfo tool;
    if (!bar.m_pToolTip || !bar.m_pToolTip->GetCurrentTool(&tool)) return "";
    return tool.text;
  };
  ui::testing::MouseMove(&bar, CentreOf(bar, 0));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(shown(), "");
  ui::testing::AdvanceClock(600);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(shown(), "Open Font");
  ASSERT_TRUE(bar.m_pToolTip);
  // Without this check two null fonts would compare equal on the next line.
  ASSERT_NE(KIVGlobal().fontRegular, nullptr);
  EXPECT_EQ(bar.m_pToolTip->GetFont(), KIVGlobal().fontRegular.get());

  // The disabled neighbour has its tip too, with its key.
  ui::testing::MouseMove(&bar, CentreOf(bar, 1));
  ui::testing::RunUntilIdle();
  ui::testing::AdvanceClock(600);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(shown(), "Save (Ctrl+S)");
}

// ---------------------------------------------------------------------------
// Keyboard and focus.

TEST_F(ToolbarInput, EscOnAFocusedBarDropsTheLightAndReturnsTheFocus) {
  InputBar bar;
  MakeBar(bar, frame_, {kSave, kOpen});
  frame_.view.SetFocus();
  bar.SetFocus();
  // The simulated key goes to the focused window, so Esc tests the bar only if the bar really has
  // the focus.
  ASSERT_EQ(ui::Window::GetFocus(), &bar);
  ui::testing::MouseMove(&bar, CentreOf(bar, 1));
  ui::testing::RunUntilIdle();
  ASSERT_EQ(bar.GetHighlightedButton(), 1);
  frame_.prompts.clear();

  ui::testing::KeyPress(ui::vk::kEscape);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar.GetHighlightedButton(), -1);
  EXPECT_EQ(ui::Window::GetFocus(), &frame_.view);
  EXPECT_EQ(frame_.prompts, std::vector<uint32_t>{uint32_t(ui::kIdleMessageId)});
}

TEST_F(ToolbarInput, MnemonicSendsTheCommandOfAButtonShowingItsText) {
  InputBar bar;
  MakeBar(bar, frame_, {kSave, kOpen, kOther});
  bar.GetButton(0)->m_strText = "&Save";
  bar.GetButton(0)->m_bShowText = true;
  bar.GetButton(1)->m_strText = "&Open";  // its text is not shown
  bar.GetButton(2)->m_strText = "Tr&im";
  bar.GetButton(2)->m_bShowText = true;
  // The texts and flags were set directly on the buttons, so the bar has to gather its keys anew.
  bar.RebuildMnemonicMap();

  EXPECT_TRUE(bar.OnMnemonicKey('s'));
  EXPECT_TRUE(bar.OnMnemonicKey('I'));
  // Button 1 has the ampersand before its O but does not show its text. The T below fails for
  // another reason: the key of "Tr&im" is its marked letter I, not its first.
  EXPECT_FALSE(bar.OnMnemonicKey('o'));
  EXPECT_FALSE(bar.OnMnemonicKey('t'));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame_.fullCommands, (std::vector<ui::WPARAM>{kSave, kOther}));
  EXPECT_EQ(KIVCommandsUsage().GetUseCount(kOther), 1);
}

// ---------------------------------------------------------------------------
// The context-help mouse hook.

TEST_F(ToolbarInput, HookSeesMovesBoundForOtherWindowsAndSilencesPrompts) {
  for (const bool hook : {false, true}) {
    SCOPED_TRACE(hook);
    InputBar bar;
    MakeBar(bar, frame_, {kSave, kOpen});
    PressRecorder other;
    // Lies below the frame, which ends at y = 400, so neither window covers the other.
    ASSERT_TRUE(other.Create(dock_test::kFrameClass, "Other",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0, {600, 500, 800, 650},
                             nullptr, 0));
    CKIVToolBar::InstallMouseHook(hook);
    frame_.prompts.clear();

    // Another window holds the capture: the move is its, yet the hook
    // lights the bar's button under the pointer.
    other.SetCapture();
    // Given in screen coordinates and without a target window, so the capture decides who gets the
    // move.
    ui::testing::MouseMove(bar.ClientToScreen(CentreOf(bar, 1)));
    ui::testing::RunUntilIdle();
    // Must come before the next move, which would otherwise go to the other window instead of the
    // bar.
    ui::Window::ReleaseCapture();
    EXPECT_EQ(bar.GetHighlightedButton(), hook ? 1 : -1);
    // Holds in both passes, for different reasons: without the hook no button lights up, and with
    // it the light comes without a prompt.
    EXPECT_TRUE(frame_.prompts.empty());

    // Over the bar itself, its prompts stay away while the hook is in.
    ui::testing::MouseMove(&bar, CentreOf(bar, 0));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(bar.GetHighlightedButton(), 0);
    EXPECT_EQ(frame_.prompts, hook ? std::vector<uint32_t>{} : std::vector<uint32_t>{kSave});

    // Clicks still reach their windows.
    ui::testing::Click(&other, {20, 20});
    ui::testing::RunUntilIdle();
    EXPECT_EQ(other.presses, 1);

    CKIVToolBar::InstallMouseHook(false);
    bar.Destroy();
  }
}

TEST_F(ToolbarInput, RemovingTheHookCancelsEveryLiveToolbar) {
  InputBar first;
  InputBar second;
  MakeBar(first, frame_, {}, ui::idw::kToolBar);
  // Both bars live in the same frame at once, so each needs an id of its own.
  MakeBar(second, frame_, {}, ui::idw::kToolBar + 1);
  auto* a = new CountingButton(kSave);
  auto* b = new CountingButton(kOpen);
  ASSERT_EQ(first.InsertButton(a), 0);
  ASSERT_EQ(second.InsertButton(b), 0);
  Place(first);
  Place(second);

  CKIVToolBar::InstallMouseHook(true);
  // Puts state into both bars before the hook goes: the pointer visits the second, then the first
  // holds a press and the capture. Removing the hook has to clear all of it, not just the bar in
  // use.
  ui::testing::MouseMove(&second, CentreOf(second, 0));
  ui::testing::MouseDown(&first, Button::kLeft, CentreOf(first, 0));
  ui::testing::RunUntilIdle();
  ASSERT_EQ(first.m_iPressed, 0);
  ASSERT_EQ(ui::Window::GetCapture(), &first);

  CKIVToolBar::InstallMouseHook(false);
  EXPECT_FALSE(CKIVToolBar::IsMouseHookInstalled());
  EXPECT_EQ(first.m_iPressed, -1);
  EXPECT_EQ(first.GetButtonStyle(0) & tbbs::kPressed, 0u);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_EQ(first.GetHighlightedButton(), -1);
  EXPECT_EQ(second.GetHighlightedButton(), -1);
  // The counters run from the start of the test, so 1 also shows that neither installing the hook
  // nor the press sent a cancel.
  EXPECT_EQ(a->cancels, 1);
  EXPECT_EQ(b->cancels, 1);
}

}  // namespace
