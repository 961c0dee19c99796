// Editing bars by mouse while customising, or with Alt: the class-wide mode
// switch, selecting and dragging buttons (to another place, another bar or
// off every bar), stretching a button's width, and what a bar answers its
// hosted controls and the customise dialog meanwhile. Drags are driven by
// queued input through the platform's drag loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/kiv_customize_button.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_drop.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/dragdrop.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

namespace toolbar_edit_test {

using ui::testing::Button;

// The commands the tests put on their bars. Expected lists compare these numbers, so within a list
// an order such as {kNew, kSave, kStop} shows both which buttons are left and where they stand.
constexpr uint32_t kNew = 40101;
constexpr uint32_t kSave = 40102;
constexpr uint32_t kStop = 40103;
constexpr uint32_t kClose = 40104;
// A system command: never customisable.
constexpr uint32_t kSystemCommand = 0xF010;

// A button of the test's: a width of its own, stretchable when asked, a
// hosted window when given one, and a record of what the bar asked of it.
class EditButton : public CKIVToolbarButton {
 public:
  // The default width of 23 is also what PlaceButtons gives a button of any other class, so rows
  // of mixed buttons stay evenly spaced.
  explicit EditButton(uint32_t command, int32_t width = 23, bool resizable = false)
      : width(width), resizable(resizable) {
    m_nCommand = command;
  }
  bool IsResizable() const override { return resizable; }
  // Keeps the history as well as the latest width. A test can therefore tell a stretch that was
  // refused (an empty list) from one that was applied, and see that it was applied once.
  void SetWidth(int32_t w) override {
    widths.push_back(w);
    width = w;
  }
  ui::Window* GetControlWindow() override { return control; }
  void OnCancel() override { ++cancels; }
  // Hands out the test's brush by address and notes the message that asked, so a test can check
  // both the answer and that the bar passed the message number on unchanged.
  const gfx::Brush* GetControlBrush(gfx::DrawContext&, uint32_t message) override {
    brushRequests.push_back(message);
    return brush;
  }

  int32_t width;
  bool resizable;
  // The test owns this window and the brush below. The button only points at them, and null means
  // it hosts nothing or has no brush.
  ui::Window* control = nullptr;
  const gfx::Brush* brush = nullptr;
  std::vector<int32_t> widths;
  std::vector<uint32_t> brushRequests;
  int cancels = 0;
};

// A bar whose buttons sit side by side from x = 4 (separators 8 wide), and
// which counts its layouts and the mode changes it hears.
class EditBar : public CKIVToolBar {
 public:
  // Gives each visible button a fixed place, so tests can aim the mouse by arithmetic. Three plain
  // buttons stand at x 4 to 27, 27 to 50 and 50 to 73; with a separator after the first, the
  // second stands at 35 to 58. A hidden button takes no room and its rectangle is not touched.
  void PlaceButtons() override {
    int32_t x = 4;
    for (CKIVToolbarButton* b : m_Buttons) {
      if (b->IsHidden()) continue;
      int32_t w = b->IsSeparator() ? 8 : 23;
      // Only an EditButton carries a width of its own. A customise button or another class falls
      // back to 23.
      if (auto* own = dynamic_cast<EditButton*>(b)) w = own->width;
      b->m_rect = {x, 2, x + w, 24};
      x += w;
    }
  }
  // The size does not depend on the buttons, so a drag that adds or removes one asks for no other
  // bar size and the remaining coordinates stay predictable.
  gfx::Size CalcFixedLayout(bool, bool horizontal) override {
    return horizontal ? gfx::Size{400, 28} : gfx::Size{28, 400};
  }
  // Either horizontal flag is enough for the wide shape; a mode with neither gives the 28 by 400
  // one.
  gfx::Size CalcDynamicLayout(int32_t, uint32_t mode) override {
    return CalcFixedLayout(false, (mode & (ui::lm::kHorz | ui::lm::kHorzDock)) != 0);
  }
  // Counts the call and then lets the real layout run, so counting does not alter what the bar
  // does.
  void RecalcBarLayout() override {
    ++relayouts;
    CKIVToolBar::RecalcBarLayout();
  }
  // The order matters: the change is recorded first, then the test's callback runs, which may
  // create or destroy bars, and only then does the base class act on the change.
  void OnCustomizeModeChanged(bool on) override {
    modeChanges.push_back(on);
    if (onModeChange) onModeChange();
    CKIVToolBar::OnCustomizeModeChanged(on);
  }
  int relayouts = 0;
  std::vector<bool> modeChanges;
  // Empty by default. It is called on every mode change this bar hears, so a test that sets it
  // must expect it for switching off as well as on.
  std::function<void()> onModeChange;
};

// A hidden window whose posted message runs the test's code inside the drag
// loop, between the moves queued around it.
class Probe : public ui::Window {
 public:
  // The message goes on to the default handling whether or not the callback ran, so the probe
  // behaves as an ordinary window otherwise.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kApp && onApp) onApp();
    return DefaultProc(message, wParam, lParam);
  }
  // Holds lambdas that capture a test's locals by reference, while the probe belongs to the
  // fixture. Messages for it must therefore be handled before those locals go out of scope.
  std::function<void()> onApp;
};

gfx::Rect ItemRect(const CKIVToolBar& bar, int index) {
  gfx::Rect r;
  bar.GetItemRect(index, &r);
  return r;
}

// Whole-number division rounds down: the second plain button, 27 to 50 by 2 to 24, gives (38, 13).
// The distances in the drag tests below are counted from this point.
gfx::Point Centre(const CKIVToolBar& bar, int index) {
  const gfx::Rect r = ItemRect(bar, index);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Flattens a bar into a list that can be compared in one go. A separator becomes 0, the same sign
// Plain takes for one, so what a test builds and what it expects are written alike.
std::vector<uint32_t> Commands(const CKIVToolBar& bar) {
  std::vector<uint32_t> ids;
  // The customise button's command is the one its popup offers.
  for (const CKIVToolbarButton* b : bar.GetAllButtons()) {
    if (const auto* end = dynamic_cast<const CCustomizeButton*>(b))
      ids.push_back(uint32_t(end->m_nCustomizeCommand));
    else
      ids.push_back(b->IsSeparator() ? 0 : b->m_nCommand);
  }
  return ids;
}

// The drag's cursors: delete, move and copy.
constexpr int32_t kDeleteCursor = 16133;
// These cursors are compared by the pointer LoadCursor returns, so the checks rely on the same id
// giving the same cursor object each time.
constexpr int32_t kMoveCursor = 16146;
constexpr int32_t kCopyCursor = 16004;
// A customise button's command.
constexpr uint32_t kCustomize = 40199;

// A screen point over no window of ours. Until the drag holds the mouse
// nothing is heard there: a drag leaves its button over a window first.
constexpr ui::Point kDesktop{1000, 700};

// The tests with a table of cases call SetUp and TearDown themselves for each case, on top of the
// calls googletest makes. Both must therefore bear being run twice in a row. Each case keeps its
// bars in an inner block, so that they are gone before TearDown resets the platform.
class ToolbarEdit : public ::testing::Test {
 protected:
  // The platform is reset first, because the colours, fonts, clock and windows set up after it all
  // rest on it.
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ASSERT_TRUE(frame_.Make({100, 100, 700, 400}));
    ASSERT_TRUE(probe_.Create(dock_test::kFrameClass, "probe", ui::ws::kPopup, 0, {0, 0, 10, 10},
                              nullptr, 0));
  }
  // The mode, the permission for quick customisation, its active flag and the dialog's list are
  // shared by all bars and outlive a test. Each is put back here, or the next test or case would
  // start in the state this one left.
  void TearDown() override {
    CKIVToolBar::SetCustomizeMode(false);
    CKIVToolBar::EnableQuickCustomization(false);
    CKIVToolBar::s_bQuickCustomize = false;
    SetKIVCustomizeToolbarList(nullptr);
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  // Makes the bar in the frame with the buttons given (the bar takes them).
  void MakeBar(EditBar& bar, std::vector<CKIVToolbarButton*> buttons, int id = ui::idw::kToolBar) {
    // The bar must have its window before buttons go in, and the frame is laid out only once they
    // are all there.
    ASSERT_TRUE(bar.CreateEx(&frame_, kiv_tbstyle::kFlat,
                             ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, {1, 1, 1, 1}, id));
    for (CKIVToolbarButton* b : buttons)
      ASSERT_GE(bar.InsertButton(b), 0);
    frame_.RecalcLayout(true);
    ui::testing::RunUntilIdle();
    // Places the buttons directly once the queue is empty, so the rectangles that tests aim at are
    // those of this class's own placement when MakeBar returns.
    bar.PlaceButtons();
  }
  // Builds the buttons for MakeBar, which passes them to the bar that then owns them. A 0 makes a
  // separator, which is a plain CKIVToolbarButton; any other number makes an EditButton 23 wide
  // that cannot be stretched.
  static std::vector<CKIVToolbarButton*> Plain(std::initializer_list<uint32_t> commands) {
    std::vector<CKIVToolbarButton*> list;
    for (uint32_t c : commands) {
      if (c == 0) {
        auto* separator = new CKIVToolbarButton;
        separator->m_nStyle = tbbs::kSeparator;
        list.push_back(separator);
      } else {
        list.push_back(new EditButton(c));
      }
    }
    return list;
  }

  toolbar_test::HookFrame frame_;
  Probe probe_;
};

// ---------------------------------------------------------------------------
// The mode switch.

TEST_F(ToolbarEdit, TheModeSwitchResetsEveryBarAndDisablesHostedControls) {
  // Two bars are needed because the switch is class-wide: one without a customise button and one
  // with it, which differ in whether they are laid out again.
  EditBar first, second;
  auto* hosting = new EditButton(kNew);
  auto* disabled = new EditButton(kSave);
  disabled->m_nStyle = tbbs::kDisabled;
  auto* plain = new EditButton(kStop);
  MakeBar(first, {hosting, disabled, plain});
  MakeBar(second, Plain({kClose}), 0xE801);
  second.EnableCustomizeButton(true, kClose, "Customize");
  ui::Window hostedA, hostedB;
  ASSERT_TRUE(hostedA.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0, {},
                             &first, 1));
  ASSERT_TRUE(hostedB.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0, {},
                             &first, 2));
  hosting->control = &hostedA;
  disabled->control = &hostedB;
  // The pressed, highlighted and selected indexes each start at a valid button, so finding -1 in
  // all three afterwards proves that the switch reset them.
  first.m_iPressed = 2;
  first.m_iHighlighted = 1;
  first.m_iSelected = 0;
  // Taken after all the setting up, since making the bars and adding the customise button may lay
  // them out too. Only layouts caused by the switch count from here.
  const int firstLayouts = first.relayouts;
  const int secondLayouts = second.relayouts;

  EXPECT_TRUE(CKIVToolBar::SetCustomizeMode(true));
  EXPECT_TRUE(CKIVToolBar::IsCustomizeMode());
  EXPECT_TRUE(KIVBars().IsCustomizeMode()) << "the framework's services answer the mode";
  EXPECT_EQ(first.modeChanges, std::vector<bool>{true});
  EXPECT_EQ(second.modeChanges, std::vector<bool>{true});
  EXPECT_EQ((std::vector<int>{first.m_iPressed, first.m_iHighlighted, first.m_iSelected}),
            (std::vector<int>{-1, -1, -1}));
  // Every button is cancelled (the layout that follows may cancel again).
  EXPECT_GE(std::min({hosting->cancels, disabled->cancels, plain->cancels}), 1);
  // Remembered so that the second, repeated call can be shown to cancel nothing more, however many
  // cancels the first one caused.
  const int cancelsAfter = hosting->cancels;
  EXPECT_FALSE(hostedA.IsEnabled()) << "a hosted control is not used while customising";
  EXPECT_TRUE(hostedB.IsEnabled()) << "a disabled button's control is left as it is";
  // Only the bar with a customise button is laid out again.
  EXPECT_EQ(first.relayouts, firstLayouts);
  EXPECT_GT(second.relayouts, secondLayouts);

  // The same mode again changes nothing.
  EXPECT_FALSE(CKIVToolBar::SetCustomizeMode(true));
  EXPECT_EQ(first.modeChanges.size(), 1u);
  EXPECT_EQ(hosting->cancels, cancelsAfter);

  EXPECT_TRUE(CKIVToolBar::SetCustomizeMode(false));
  EXPECT_FALSE(KIVBars().IsCustomizeMode());
  EXPECT_EQ(first.modeChanges, (std::vector<bool>{true, false}));
  // Only the control that the mode had disabled is checked here; it must be usable again once the
  // mode is off.
  EXPECT_TRUE(hostedA.IsEnabled());
}

// A bar that makes or destroys bars when told restarts the walk; every live
// bar hears once, a destroyed one not at all.
TEST_F(ToolbarEdit, TheModeWalkStartsAgainWhenTheBarsChange) {
  // The callback of the first bar destroys the third and makes a fourth while the bars are being
  // told. The expected counts are then 1 for a, 1 for b, 0 for c and 1 for the new one. A walk
  // that went back to the start without remembering who had heard would give a two changes and run
  // the callback twice.
  EditBar a, b, c;
  // Constructed up front but given no window until the callback runs, so it is not yet a live bar
  // when the switch begins.
  auto made = std::make_unique<EditBar>();
  MakeBar(a, Plain({kNew}));
  MakeBar(b, Plain({kSave}), 0xE801);
  MakeBar(c, Plain({kStop}), 0xE802);
  a.onModeChange = [&] {
    c.Destroy();
    MakeBar(*made, Plain({kClose}), 0xE803);
  };
  EXPECT_TRUE(CKIVToolBar::SetCustomizeMode(true));
  EXPECT_EQ(a.modeChanges.size(), 1u);
  EXPECT_EQ(b.modeChanges.size(), 1u);
  EXPECT_TRUE(c.modeChanges.empty());
  EXPECT_EQ(made->modeChanges.size(), 1u);
  // The callback would destroy c and create the new bar again on another mode change, so it is
  // removed before the bars go.
  a.onModeChange = nullptr;
}

// ---------------------------------------------------------------------------
// The press.

TEST_F(ToolbarEdit, APressWhileCustomisingSelects) {
  // Each case starts with button 0 selected, which makes the three outcomes distinct: 2 is a new
  // selection, -1 a cleared one and 0 one that was left alone.
  struct Case {
    const char* name;
    bool customizing;
    bool locked;
    int pressOn;  // button index, -1 off the buttons
    int selected;
    bool taken;
  };
  const Case cases[] = {
      {"a button is selected", true, false, 2, 2, true},
      {"off the buttons the selection goes", true, false, -1, -1, true},
      {"a system command button is not selected", true, false, 3, -1, true},
      {"a locked bar is not edited", true, true, 2, 0, false},
      {"outside the mode the press is ordinary", false, false, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      MakeBar(bar, Plain({kNew, kSave, kStop, kSystemCommand}));
      bar.m_bLocked = c.locked;
      CKIVToolBar::SetCustomizeMode(c.customizing);
      // Set after the mode switch, because switching the mode on resets the selection to -1.
      bar.m_iSelected = 0;
      // The four buttons end at x = 4 + 4 * 23 = 96, so x = 300 lies well beyond the last of them.
      const gfx::Point at = c.pressOn >= 0 ? Centre(bar, c.pressOn) : gfx::Point{300, 10};
      // Calls the handler directly with no input queued behind it, so no move can turn the press
      // into a drag. The result says whether the bar took the press as an edit.
      EXPECT_EQ(bar.OnCustomizeLButtonDown(at), c.taken);
      EXPECT_EQ(bar.m_iSelected, c.selected);
      EXPECT_EQ(bar.GetCount(), 4) << "a press that does not drag keeps every button";
      EXPECT_EQ(bar.m_pDragButton, nullptr);
      // An x of -1 means that no press is waiting to become a drag. It must be back to that by the
      // time the handler returns.
      EXPECT_EQ(bar.m_ptDragStart.x, -1);
    }
    TearDown();
  }
}

// Released on the button it pressed (the drag never began) the button
// stays, selected and highlighted, and its prompt showed.
TEST_F(ToolbarEdit, AClickWithoutADragKeepsTheButtonSelected) {
  // The pointer goes from x = 38 to 41, still within the button's 27 to 50, so the release comes
  // before any drag has begun.
  EditBar bar;
  MakeBar(bar, Plain({kNew, kSave, kStop}));
  CKIVToolBar::SetCustomizeMode(true);
  ui::testing::MouseDown(&bar, Button::kLeft, Centre(bar, 1));
  ui::testing::MouseMove(&bar, {Centre(bar, 1).x + 3, Centre(bar, 1).y});
  ui::testing::MouseUp(&bar, Button::kLeft, {Centre(bar, 1).x + 3, Centre(bar, 1).y});
  // The press, move and release are queued first and handled here together. The drag loop takes
  // its input from the same queue, so whatever should happen during a drag has to be waiting there
  // beforehand.
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Commands(bar), (std::vector<uint32_t>{kNew, kSave, kStop}));
  EXPECT_EQ(bar.m_iSelected, 1);
  EXPECT_EQ(bar.GetHighlightedButton(), 1);
  // The drop source is shared by all bars, and its flag tells whether the latest press really
  // became a drag. The drag tests below expect it to be true.
  EXPECT_FALSE(CKIVToolBar::GetDropSource().m_bDragStarted);
  ASSERT_FALSE(frame_.prompts.empty());
  EXPECT_NE(std::find(frame_.prompts.begin(), frame_.prompts.end(), kSave), frame_.prompts.end());
  EXPECT_TRUE(frame_.commands.empty()) << "a press while customising runs no command";
}

// ---------------------------------------------------------------------------
// Dragging a button off every bar, and Escape.

TEST_F(ToolbarEdit, ADragOffTheBarsDeletesUnlessEscapedOrBackOnTheButton) {
  // All three cases make the same start and reach the desktop; they differ only in how the drag
  // ends. The flags of the drop source tell a cancelled drag from a completed one.
  struct Case {
    const char* name;
    bool escape;
    bool backOnTheButton;
    std::vector<uint32_t> left;
    bool escapeFlag;
  };
  const Case cases[] = {
      {"released over the desktop it is deleted", false, false, {kNew, kStop}, false},
      {"escape keeps it", true, false, {kNew, kSave, kStop}, true},
      {"back on its own button it stays", false, true, {kNew, kSave, kStop}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      MakeBar(bar, Plain({kNew, kSave, kStop}));
      CKIVToolBar::SetCustomizeMode(true);
      std::vector<const ui::Cursor*> shown;
      probe_.onApp = [&] { shown.push_back(ui::GetCursor()); };
      const gfx::Point from = Centre(bar, 1);
      ui::testing::MouseDown(&bar, Button::kLeft, from);
      // The first move takes the pointer from y = 13 to 53, below the button's bottom edge at 24
      // but still sent to the bar. The drag begins there, and only then can the move to the
      // desktop be heard.
      ui::testing::MouseMove(&bar, {from.x, from.y + 40});
      ui::testing::MouseMove(kDesktop);
      // Queued right after the move to the desktop, so the cursor is read while the pointer is
      // there and before Escape or the release can end the drag.
      probe_.Post(ui::msg::kApp);
      if (c.escape) ui::testing::KeyPress(ui::vk::kEscape);
      if (c.backOnTheButton) {
        // One pixel from the start is inside the button and below the 6 pixels that would add or
        // remove a separator, so the row of buttons must come back unchanged.
        ui::testing::MouseMove(&bar, {from.x + 1, from.y});
        ui::testing::MouseUp(&bar, Button::kLeft, {from.x + 1, from.y});
      } else {
        ui::testing::MouseUp(Button::kLeft, kDesktop);
      }
      ui::testing::RunUntilIdle();
      // Off every bar the delete cursor says what a release would do.
      ASSERT_NE(ui::LoadCursor(kDeleteCursor), nullptr);
      // Compares the whole list, which also shows that the probe ran exactly once.
      EXPECT_EQ(shown, std::vector<const ui::Cursor*>{ui::LoadCursor(kDeleteCursor)});
      EXPECT_TRUE(CKIVToolBar::GetDropSource().m_bDragStarted);
      EXPECT_EQ(CKIVToolBar::GetDropSource().m_bEscapePressed, c.escapeFlag);
      EXPECT_EQ(Commands(bar), c.left);
      EXPECT_EQ(bar.m_pDragButton, nullptr);
      EXPECT_EQ(bar.m_ptDragStart.x, -1);
      EXPECT_TRUE(CKIVToolBar::IsCustomizeMode());
      EXPECT_NE(ui::Window::GetCapture(), &bar);
    }
    TearDown();
  }
}

// Dropped back on its own place, a button moves the boundary of its group:
// 6 pixels or more forward a separator goes in before it, 6 or more back the
// one before it goes; less changes nothing, and so does the first button.
TEST_F(ToolbarEdit, DroppedOnItsOwnPlaceAButtonStartsOrEndsAGroup) {
  struct Case {
    const char* name;
    // An initializer_list does not own its numbers. They stay alive as long as the table because
    // each row is brace-initialised as an aggregate; a constructor on this struct would leave the
    // lists pointing at numbers already gone.
    std::initializer_list<uint32_t> buttons;
    int dragged;
    // Every release must land on the dragged button itself, or it would be a drop elsewhere. The
    // second of three plain buttons spans 27 to 50 with its centre at 38, so 6 right is 44 and 6
    // left is 32. After a separator it spans 35 to 58 with its centre at 46, so 8 right is 54 and
    // 6 left is 40.
    int32_t dx;
    std::vector<uint32_t> after;
  };
  const Case cases[] = {
      {"6 right starts a group", {kNew, kSave, kStop}, 1, 6, {kNew, 0, kSave, kStop}},
      {"5 right changes nothing", {kNew, kSave, kStop}, 1, 5, {kNew, kSave, kStop}},
      {"a group already started stays one", {kNew, 0, kSave, kStop}, 2, 8, {kNew, 0, kSave, kStop}},
      {"6 left ends the group", {kNew, 0, kSave, kStop}, 2, -6, {kNew, kSave, kStop}},
      {"5 left changes nothing", {kNew, 0, kSave, kStop}, 2, -5, {kNew, 0, kSave, kStop}},
      {"6 left without a separator changes nothing",
       {kNew, kSave, kStop},
       1,
       -6,
       {kNew, kSave, kStop}},
      {"the first button starts no group", {kNew, kSave}, 0, 8, {kNew, kSave}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      MakeBar(bar, Plain(c.buttons));
      CKIVToolBar::SetCustomizeMode(true);
      const gfx::Point from = Centre(bar, c.dragged);
      const gfx::Point to{from.x + c.dx, from.y};
      ui::testing::MouseDown(&bar, Button::kLeft, from);
      // The pointer leaves the bar for the view and the desktop and then returns. That starts a
      // real drag even though the release is only a few pixels from the press.
      ui::testing::MouseMove(&frame_.view, {50, 100});
      ui::testing::MouseMove(kDesktop);
      ui::testing::MouseMove(&bar, to);
      ui::testing::MouseUp(&bar, Button::kLeft, to);
      ui::testing::RunUntilIdle();
      EXPECT_TRUE(CKIVToolBar::GetDropSource().m_bDragStarted);
      EXPECT_EQ(Commands(bar), c.after);
      EXPECT_EQ(bar.m_pDragButton, nullptr);
    }
    TearDown();
  }
}

// To another bar a plain drag moves the button and Ctrl copies it, with the
// cursor saying which; off every bar on the way the delete cursor shows. A
// drop after the last button of a bar with a customise button goes before
// that button. An Alt drag with the mode off does the same.
TEST_F(ToolbarEdit, ADragToAnotherBarMovesOrWithCtrlCopies) {
  // The cursor is sampled twice on the way, once over the desktop and once over the target bar, so
  // each case checks what the user is told as well as where the button ends.
  struct Case {
    const char* name;
    bool alt;  // quick customisation instead of the mode
    bool ctrl;
    bool customizeButton;
    std::vector<uint32_t> source;
    std::vector<uint32_t> target;
    int32_t cursorOverTarget;
  };
  const Case cases[] = {
      {"a plain drag moves", false, false, false, {kNew, kStop}, {kClose, kSave}, kMoveCursor},
      {"ctrl copies", false, true, false, {kNew, kSave, kStop}, {kClose, kSave}, kCopyCursor},
      {"before the customise button",
       false,
       false,
       true,
       {kNew, kStop},
       {kClose, kSave, kCustomize},
       kMoveCursor},
      {"alt moves with the mode off",
       true,
       false,
       false,
       {kNew, kStop},
       {kClose, kSave},
       kMoveCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar from, to;
      MakeBar(from, Plain({kNew, kSave, kStop}));
      MakeBar(to, Plain({kClose}), 0xE801);
      if (c.customizeButton) {
        to.EnableCustomizeButton(true, kCustomize, "Customize");
        // Gives the new customise button its place at once: kClose stands at 4 to 27 and the
        // customise button follows at 27 to 50.
        to.PlaceButtons();
      }
      CKIVToolBar::EnableQuickCustomization(c.alt);
      // Just one of the two ways of editing is on in each case, so an Alt drag cannot succeed
      // merely because the mode was on.
      CKIVToolBar::SetCustomizeMode(!c.alt);
      std::vector<const ui::Cursor*> shown;
      probe_.onApp = [&] { shown.push_back(ui::GetCursor()); };
      const gfx::Rect close = ItemRect(to, 0);
      // For kClose at 4 to 27 this is (24, 13), in the right half of the button, so the drop
      // counts as after it. That makes the target {kClose, kSave}, with the customise button, if
      // there is one, kept last.
      const gfx::Point onto{close.right - 3, (close.top + close.bottom) / 2};

      // The keys go down before the press and come up after the release, so they are held for the
      // whole drag.
      if (c.alt) ui::testing::KeyDown(ui::vk::kMenu);
      if (c.ctrl) ui::testing::KeyDown(ui::vk::kControl);
      ui::testing::MouseDown(&from, Button::kLeft, Centre(from, 1));
      ui::testing::MouseMove(&frame_.view, {50, 100});
      ui::testing::MouseMove(kDesktop);
      probe_.Post(ui::msg::kApp);
      ui::testing::MouseMove(&to, onto);
      probe_.Post(ui::msg::kApp);
      ui::testing::MouseUp(&to, Button::kLeft, onto);
      if (c.ctrl) ui::testing::KeyUp(ui::vk::kControl);
      if (c.alt) ui::testing::KeyUp(ui::vk::kMenu);
      ui::testing::RunUntilIdle();

      // With Alt this must be false although the mode was on during the drag; in the other cases
      // the mode the test switched on must survive the drop.
      EXPECT_EQ(CKIVToolBar::IsCustomizeMode(), !c.alt);
      EXPECT_EQ(Commands(from), c.source);
      EXPECT_EQ(Commands(to), c.target);
      EXPECT_EQ(shown, (std::vector<const ui::Cursor*>{ui::LoadCursor(kDeleteCursor),
                                                       ui::LoadCursor(c.cursorOverTarget)}));
      EXPECT_EQ(from.m_pDragButton, nullptr);
      EXPECT_EQ(to.m_iDropIndex, -1) << "the marker is gone with the drop";
    }
    TearDown();
  }
}

// ---------------------------------------------------------------------------
// Quick customisation: Alt + drag with the mode off.

TEST_F(ToolbarEdit, AltDragEditsTheBarOnlyWhenAllowed) {
  // The same gesture is made in every case: press the second button, move off it and release over
  // the desktop. Only the permission, the lock and the Alt key decide whether that removes it.
  struct Case {
    const char* name;
    bool allowed;
    bool locked;
    bool alt;
    std::vector<uint32_t> left;
    bool commandRan;
    bool modeDuringDrag;
  };
  const Case cases[] = {
      {"alt drag off the bar deletes", true, false, true, {kNew, kStop}, false, true},
      {"without permission alt is an ordinary press",
       false,
       false,
       true,
       {kNew, kSave, kStop},
       false,
       false},
      {"a locked bar is never edited", true, true, true, {kNew, kSave, kStop}, false, false},
      {"without alt the press is ordinary", true, false, false, {kNew, kSave, kStop}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      MakeBar(bar, Plain({kNew, kSave, kStop}));
      bar.m_bLocked = c.locked;
      CKIVToolBar::EnableQuickCustomization(c.allowed);
      bool modeDuring = false;
      bool quickDuring = false;
      // Runs after the first move has left the button, so it sees the state in the middle of the
      // gesture. Both flags start as false and stay so when the press is an ordinary one.
      probe_.onApp = [&] {
        modeDuring = CKIVToolBar::IsCustomizeMode();
        quickDuring = CKIVToolBar::IsQuickCustomizeActive();
      };
      const gfx::Point from = Centre(bar, 1);
      if (c.alt) ui::testing::KeyDown(ui::vk::kMenu);
      ui::testing::MouseDown(&bar, Button::kLeft, from);
      ui::testing::MouseMove(&bar, {from.x, from.y + 40});
      probe_.Post(ui::msg::kApp);
      ui::testing::MouseMove(kDesktop);
      ui::testing::MouseUp(Button::kLeft, kDesktop);
      if (c.alt) ui::testing::KeyUp(ui::vk::kMenu);
      ui::testing::RunUntilIdle();
      EXPECT_EQ(Commands(bar), c.left);
      EXPECT_EQ(modeDuring, c.modeDuringDrag);
      // A quick customisation switches on the ordinary mode for as long as it lasts, so both
      // answers must agree during the drag and both must be false after it.
      EXPECT_EQ(quickDuring, c.modeDuringDrag);
      EXPECT_FALSE(CKIVToolBar::IsCustomizeMode()) << "quick customisation ends with the drag";
      EXPECT_FALSE(CKIVToolBar::IsQuickCustomizeActive());
      // The ordinary press, released away from the button, sends nothing.
      EXPECT_TRUE(frame_.commands.empty());
    }
    TearDown();
  }
}

// An Alt click on a button, outside any drag, runs no command: the button
// is only selected.
TEST_F(ToolbarEdit, AnAltClickRunsNoCommandButAPlainClickDoes) {
  // Both clicks land on the same button under the same permission, so the Alt key is the only
  // difference between them.
  EditBar bar;
  MakeBar(bar, Plain({kNew, kSave}));
  CKIVToolBar::EnableQuickCustomization(true);
  ui::testing::KeyDown(ui::vk::kMenu);
  ui::testing::Click(&bar, Centre(bar, 1));
  ui::testing::KeyUp(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(frame_.commands.empty());
  EXPECT_FALSE(CKIVToolBar::IsQuickCustomizeActive());
  ui::testing::Click(&bar, Centre(bar, 1));
  ui::testing::RunUntilIdle();
  // The list must hold exactly one command. That shows the plain click ran it and, again, that the
  // earlier Alt click had added none.
  EXPECT_EQ(frame_.commands, std::vector<int>{int(kSave)});
}

// The bar goes while its button is dragged: the press ends without
// touching it, and a quick customisation is over.
TEST_F(ToolbarEdit, ABarDestroyedDuringTheDragIsLeftAlone) {
  // Run once for each way of editing, because they end differently: a quick customisation must be
  // switched off even though its bar has gone, while the mode that was switched on explicitly must
  // stay on.
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick customisation" : "customisation mode");
    SetUp();
    {
      auto bar = std::make_unique<EditBar>();
      MakeBar(*bar, Plain({kNew, kSave, kStop}));
      CKIVToolBar::EnableQuickCustomization(true);
      if (!quick) CKIVToolBar::SetCustomizeMode(true);
      // Destroys the window from within the drag loop. The C++ object lives on in the unique_ptr,
      // which is why its buttons can still be counted afterwards.
      probe_.onApp = [&] { bar->Destroy(); };
      const gfx::Point from = Centre(*bar, 1);
      if (quick) ui::testing::KeyDown(ui::vk::kMenu);
      ui::testing::MouseDown(bar.get(), Button::kLeft, from);
      ui::testing::MouseMove(bar.get(), {from.x, from.y + 40});
      probe_.Post(ui::msg::kApp);
      // The rest of the gesture is still queued when the bar goes. Over the desktop the release
      // would normally delete the button, so the count of 3 below shows that this no longer
      // happens.
      ui::testing::MouseMove(kDesktop);
      ui::testing::MouseUp(Button::kLeft, kDesktop);
      if (quick) ui::testing::KeyUp(ui::vk::kMenu);
      ui::testing::RunUntilIdle();
      EXPECT_FALSE(ui::IsWindow(bar.get()));
      EXPECT_EQ(bar->GetCount(), 3) << "nothing was removed from a bar that went";
      EXPECT_EQ(CKIVToolBar::IsCustomizeMode(), !quick);
      EXPECT_FALSE(CKIVToolBar::IsQuickCustomizeActive());
    }
    TearDown();
  }
}

// ---------------------------------------------------------------------------
// Stretching a resizable button.

TEST_F(ToolbarEdit, AResizableButtonStretchesFromItsRightEdgeOnly) {
  // The stretchable button is the second: x 27 to 87 (60 wide).
  constexpr int32_t kLeft = 27, kRight = 87;
  // Two limits are at work. The grab must be within 6 pixels of the right edge, so 81 takes hold
  // and 80 does not. The release must then be more than 6 pixels from the old edge, so 93 and 81
  // change nothing while 94 and 80 do.
  struct Case {
    const char* name;
    int32_t grabX;
    int32_t releaseX;
    bool alt;  // quick customisation instead of the mode
    bool stretches;
    // The new width is the release point less the button's left edge, wherever in the margin it
    // was grabbed. Grabbed at 81 and released at 94 it is 94 - 27 = 67, not 60 plus the 13 pixels
    // moved. Released at 32 it is 5, the smallest width accepted here.
    std::vector<int32_t> widths;
  };
  const Case cases[] = {
      {"grabbed at the edge, made wider", kRight - 1, kRight + 20, false, true, {80}},
      {"grabbed 6 pixels in", kRight - 6, kRight + 7, false, true, {67}},
      {"7 pixels in is no grab", kRight - 7, kRight - 7, false, false, {}},
      {"6 pixels from the edge changes nothing", kRight - 1, kRight + 6, false, true, {}},
      {"6 pixels narrower changes nothing", kRight - 1, kRight - 6, false, true, {}},
      {"7 pixels narrower", kRight - 1, kRight - 7, false, true, {53}},
      {"a width of 4 is refused", kRight - 1, kLeft + 4, false, true, {}},
      {"a width of 5 is taken", kRight - 1, kLeft + 5, false, true, {5}},
      {"left of the button is refused", kRight - 1, kLeft - 10, false, true, {}},
      {"quick customisation never stretches", kRight - 1, kRight - 3, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      auto* combo = new EditButton(kSave, 60, true);
      MakeBar(bar, {new EditButton(kNew), combo, new EditButton(kStop)});
      // Checks that the constants match the real placement, since every coordinate in the table is
      // derived from them.
      ASSERT_EQ(ItemRect(bar, 1).left, kLeft);
      ASSERT_EQ(ItemRect(bar, 1).right, kRight);
      if (c.alt) {
        CKIVToolBar::EnableQuickCustomization(true);
        ui::testing::KeyDown(ui::vk::kMenu);
      } else {
        CKIVToolBar::SetCustomizeMode(true);
      }
      ui::testing::MouseDown(&bar, Button::kLeft, {c.grabX, 12});
      // The queue is emptied between the press and the move, so the state in the middle can be
      // checked directly. A stretch goes on across separate messages, with the bar holding the
      // mouse.
      ui::testing::RunUntilIdle();
      EXPECT_EQ(bar.m_bStretching, c.stretches);
      if (c.stretches) {
        EXPECT_EQ(ui::Window::GetCapture(), &bar);
        EXPECT_EQ(ui::GetCursor(), KIVGlobal().StretchCursor());
      }
      ui::testing::MouseMove(&bar, {c.releaseX, 12});
      ui::testing::MouseUp(&bar, Button::kLeft, {c.releaseX, 12});
      if (c.alt) ui::testing::KeyUp(ui::vk::kMenu);
      ui::testing::RunUntilIdle();
      EXPECT_FALSE(bar.m_bStretching);
      // The whole history is compared: one entry for an accepted stretch, none for a refused one.
      // The moves on the way must not have set a width.
      EXPECT_EQ(combo->widths, c.widths);
      if (!c.widths.empty()) {
        // The button's rectangle must follow the width it was given, which shows that the buttons
        // were placed again after the release.
        EXPECT_EQ(ItemRect(bar, 1).right, kLeft + c.widths.back());
      }
      // The release must never count as dropping the button somewhere. In the quick case it is at
      // x = 84, still on the button, so that press removes nothing either.
      EXPECT_EQ(bar.GetCount(), 3);
      EXPECT_NE(ui::Window::GetCapture(), &bar);
    }
    TearDown();
  }
}

// Escape, the cancel-mode message and a resize of the bar end a stretch
// without a change, and the rubber band drawn over the frame goes with it.
TEST_F(ToolbarEdit, AStretchEndsWithoutAChangeWhenCancelled) {
  // Each case reaches the same stretch in progress and ends it in its own way, followed by the
  // release that would otherwise have set a width of 120 - 27 = 93.
  struct Case {
    const char* name;
    std::function<void(EditBar&)> cancel;
  };
  const Case cases[] = {
      {"escape", [](EditBar&) { ui::testing::KeyPress(ui::vk::kEscape); }},
      {"cancel mode", [](EditBar& bar) { bar.Send(ui::msg::kCancelMode); }},
      {"the bar resized",
       [](EditBar& bar) {
         const gfx::Rect r = bar.GetWindowRect();
         // Only the width changes, by 10 pixels; the flag for not moving makes the two zeros for
         // the position irrelevant.
         bar.SetWindowPos(nullptr, 0, 0, r.Width() - 10, r.Height(),
                          ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      auto* combo = new EditButton(kSave, 60, true);
      ui::Window hosted;
      MakeBar(bar, {new EditButton(kNew), combo});
      ASSERT_TRUE(hosted.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                                {28, 3, 80, 23}, &bar, 1));
      combo->control = &hosted;
      CKIVToolBar::SetCustomizeMode(true);
      // Selected and redrawn before the first picture is taken. The press selects the button
      // anyway, and that must not show up as a difference between the pictures.
      bar.m_iSelected = 1;
      bar.Invalidate();
      ui::testing::RunUntilIdle();
      const std::unique_ptr<gfx::Bitmap> before = ui::testing::PresentedImage(&frame_);
      ASSERT_NE(before, nullptr);

      // x = 85 is 2 pixels inside the right edge at 87, so it takes hold of the edge.
      ui::testing::MouseDown(&bar, Button::kLeft, {85, 12});
      ui::testing::MouseMove(&bar, {120, 12});
      ui::testing::RunUntilIdle();
      ASSERT_TRUE(bar.m_bStretching);
      // A button hosting a window is stretched by a rectangle 2 pixels
      // larger all round.
      EXPECT_EQ((std::vector<int32_t>{bar.m_rectStretch.left, bar.m_rectStretch.top,
                                      bar.m_rectStretch.right, bar.m_rectStretch.bottom}),
                (std::vector<int32_t>{25, 0, 120, 26}));
      const std::unique_ptr<gfx::Bitmap> during = ui::testing::PresentedImage(&frame_);
      ASSERT_NE(during, nullptr);
      // The band's corner beyond the button: over the frame, not the button.
      const gfx::Point corner = bar.ClientToScreen(gfx::Point{119, 0});
      const gfx::Rect frameRect = frame_.GetWindowRect();
      // The pictures are of the whole frame, so the screen point is turned into an offset from the
      // frame's top left corner.
      const int32_t cx = corner.x - frameRect.left, cy = corner.y - frameRect.top;
      int changed = 0;
      // Looks at a square of 2 by 2 pixels at that corner and counts those that changed. One is
      // enough, so the test does not depend on how the band is drawn.
      for (int32_t y = cy; y < cy + 2; ++y)
        for (int32_t x = cx - 1; x <= cx; ++x)
          changed += during->GetPixel(x, y) != before->GetPixel(x, y);
      EXPECT_GT(changed, 0) << "the rubber band shows";

      c.cancel(bar);
      // The release comes after the stretch has been cancelled, and it must find nothing left to
      // apply.
      ui::testing::MouseUp(&bar, Button::kLeft, {120, 12});
      ui::testing::RunUntilIdle();
      EXPECT_FALSE(bar.m_bStretching);
      EXPECT_TRUE(combo->widths.empty());
      EXPECT_NE(ui::Window::GetCapture(), &bar);
      // The pictures are compared whole only after Escape. In the resize case the bar itself has
      // become narrower, so the frame could not be expected to look as before.
      if (c.name == std::string("escape")) {
        const std::unique_ptr<gfx::Bitmap> after = ui::testing::PresentedImage(&frame_);
        ASSERT_NE(after, nullptr);
        int differ = 0;
        for (int32_t y = 0; y < after->height(); ++y)
          for (int32_t x = 0; x < after->width(); ++x)
            differ += after->GetPixel(x, y) != before->GetPixel(x, y);
        EXPECT_EQ(differ, 0) << "the band is gone";
      }
    }
    TearDown();
  }
}

// All the conditions are needed together: the mode on, the bar unlocked, the button under the
// pointer both selected and resizable, and the pointer within 6 pixels inside its right edge. Each
// failing case breaks one of them.
TEST_F(ToolbarEdit, TheStretchCursorShowsOverTheSelectedResizableButtonsEdge) {
  // The resizable button is the second: x 27 to 87.
  struct Case {
    const char* name;
    bool customizing;
    bool locked;
    int selected;
    // The margin is x 81 to 86, since 87 is already outside the button. The plain button ends at
    // 27, so x = 22 would be in its margin if it could be stretched.
    int32_t x;
    bool stretchCursor;
  };
  const Case cases[] = {
      {"at the edge", true, false, 1, 86, true},
      {"6 pixels in", true, false, 1, 81, true},
      {"7 pixels in", true, false, 1, 80, false},
      {"past the edge", true, false, 1, 88, false},
      {"not selected", true, false, 0, 86, false},
      {"a plain button", true, false, 0, 22, false},
      {"outside the mode", false, false, 1, 86, false},
      {"a locked bar", true, true, 1, 86, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      MakeBar(bar, {new EditButton(kNew), new EditButton(kSave, 60, true)});
      CKIVToolBar::SetCustomizeMode(c.customizing);
      bar.m_bLocked = c.locked;
      // Comes after the mode switch, which would otherwise reset the selection to -1.
      bar.m_iSelected = c.selected;
      // The cursor message carries no position, so the pointer has to be at the right place before
      // it is sent.
      ui::testing::MouseMove(&bar, {c.x, 12});
      ui::testing::RunUntilIdle();
      const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
      // The move above may already have set the stretch cursor. Starting again from the arrow
      // makes sure that the cursor found below was set in answer to this message.
      ui::SetCursor(arrow);
      const ui::LRESULT answer = bar.Send(ui::msg::kSetCursor, ui::WPARAM(&bar), ui::ht::kClient);
      // Both halves are needed: the bar must say that it dealt with the message, and the cursor
      // must really be the stretch one.
      EXPECT_EQ(answer != 0 && ui::GetCursor() == KIVGlobal().StretchCursor(), c.stretchCursor);
    }
    TearDown();
  }
}

// ---------------------------------------------------------------------------
// Hosted controls and the customise dialog.

TEST_F(ToolbarEdit, AHostedControlTakesItsButtonsBrushWhileCustomising) {
  // A control asks its parent for a brush before it paints. The bar should pass that question to
  // the button hosting the control, and only while the bar can be edited.
  struct Case {
    const char* name;
    bool customizing;
    bool locked;
    bool ownControl;
    bool ours;
  };
  const Case cases[] = {
      {"customising", true, false, true, true},
      {"outside the mode", false, false, true, false},
      {"a locked bar", true, true, true, false},
      {"a control no button hosts", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      EditBar bar;
      auto* combo = new EditButton(kSave, 60, true);
      MakeBar(bar, {new EditButton(kNew), combo});
      ui::Window hosted, stranger;
      ASSERT_TRUE(hosted.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                                {28, 3, 86, 23}, &bar, 1));
      // A child of the same bar that no button points to. It shows that the bar looks for the
      // button hosting the window and does not answer for just any child.
      ASSERT_TRUE(stranger.Create(dock_test::kFrameClass, "", ui::ws::kChild, 0, {}, &bar, 2));
      combo->control = &hosted;
      const auto brush = gfx::Brush::Solid(gfx::Rgb(1, 2, 3));
      combo->brush = brush.get();
      CKIVToolBar::SetCustomizeMode(c.customizing);
      bar.m_bLocked = c.locked;
      gfx::DrawContext dc;
      ui::Window* asking = c.ownControl ? &hosted : &stranger;
      // The message carries the drawing context in the first parameter and the asking window in
      // the second, and the brush comes back as the result. It can therefore be recognised by its
      // address.
      const ui::LRESULT answer =
          bar.Send(ui::msg::kCtlColorEdit, ui::WPARAM(&dc), reinterpret_cast<ui::LPARAM>(asking));
      EXPECT_EQ(answer == reinterpret_cast<ui::LRESULT>(brush.get()), c.ours);
      if (c.ours) {
        EXPECT_EQ(combo->brushRequests, std::vector<uint32_t>{ui::msg::kCtlColorEdit});
      }
    }
    TearDown();
  }
}

// The customise dialog's toolbar list hears of a bar shown or hidden while
// customising (its check boxes follow), and of nothing else.
TEST_F(ToolbarEdit, TheCustomiseDialogHearsOfBarsShownAndHidden) {
  class List : public KIVCustomizeToolbarList {
   public:
    void OnToolbarShown(CKIVToolBar* bar, bool shown) override { heard.push_back({bar, shown}); }
    std::vector<std::pair<CKIVToolBar*, bool>> heard;
  };
  // Declared before the bars, so it outlives them and is still there should a bar report to it
  // while being destroyed.
  List list;
  SetKIVCustomizeToolbarList(&list);
  EditBar bar, locked;
  MakeBar(bar, Plain({kNew}));
  MakeBar(locked, Plain({kSave}), 0xE801);
  locked.m_bLocked = true;

  ui::ShowControlBar(&frame_, &bar, false, false);
  EXPECT_TRUE(list.heard.empty()) << "outside the mode nobody is told";
  // Shown again so that the hide made in the mode below is a real change of state.
  ui::ShowControlBar(&frame_, &bar, true, false);

  CKIVToolBar::SetCustomizeMode(true);
  ui::ShowControlBar(&frame_, &bar, false, false);
  ui::ShowControlBar(&frame_, &bar, true, false);
  // Hiding the locked bar must add nothing, so the list below still holds only the two reports
  // about the other bar.
  ui::ShowControlBar(&frame_, &locked, false, false);
  ASSERT_EQ(list.heard.size(), 2u);
  // The cast is needed because the pair's first type has to be CKIVToolBar*, as in the list, and
  // not EditBar*.
  EXPECT_EQ(list.heard[0], std::make_pair(static_cast<CKIVToolBar*>(&bar), false));
  EXPECT_EQ(list.heard[1], std::make_pair(static_cast<CKIVToolBar*>(&bar), true));
}

// ---------------------------------------------------------------------------
// On a real display: a bar being customised, its dragged button framed as
// selected, and the insertion marker on the bar the button is dragged over.
// Needs a display and imagemagick; off-screen it is skipped. The pictures
// are left in the working folder: toolbar_screen_customize_drag_*.png.

// Four 16 x 15 images: a page, a disk, a red circle and a green cross.
std::vector<std::string> ScreenIconRows() {
  // Draws one strip as text, 15 rows of 64 letters. For each row the four inner loops append 16
  // letters each, so their order is the order of the images from left to right. Each letter is a
  // key in kScreenInks, with g as the background of all four.
  std::vector<std::string> rows(15);
  for (int y = 0; y < 15; ++y) {
    std::string& row = rows[size_t(y)];
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 3 && x <= 12 && y >= 1 && y <= 13;
      // The outermost ring of the page is its black outline. Within it, rows 3, 6, 9 and 12 carry
      // a line of text from x 5 to 10.
      const bool edge = inside && (x == 3 || x == 12 || y == 1 || y == 13);
      row += edge ? 'k' : inside ? ((y % 3 == 0 && x > 4 && x < 11) ? 'b' : 'w') : 'g';
    }
    for (int x = 0; x < 16; ++x) {
      const bool body = x >= 1 && x <= 14 && y >= 1 && y <= 13;
      const bool label = x >= 4 && x <= 11 && y >= 2 && y <= 6;
      const bool shutter = x >= 5 && x <= 10 && y >= 9 && y <= 13;
      row += !body ? 'g' : label ? 'w' : shutter ? 's' : 'b';
    }
    for (int x = 0; x < 16; ++x) {
      // Doubling the coordinates puts the centre between two pixels, at x = 7.5 and y = 7, without
      // fractions. The radius of 13 halves is 6.5: at y = 7, x = 1 gives 13 * 13 and is red, while
      // x = 0 gives 15 * 15 and is background.
      const int dx = 2 * x - 15, dy = 2 * y - 14;
      row += dx * dx + dy * dy <= 13 * 13 ? 'r' : 'g';
    }
    for (int x = 0; x < 16; ++x)
      row += (std::abs(x - y) <= 1 || std::abs(x + y - 14) <= 1) ? 'n' : 'g';
  }
  return rows;
}
// The resource wants an array of C strings. The pointers lead into the static rows, so those must
// be built first and never change afterwards; being static, both stay valid for as long as the
// module is registered.
const char* const* ScreenIconPointers() {
  static const std::vector<std::string> rows = ScreenIconRows();
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> p;
    for (const std::string& row : rows)
      p.push_back(row.c_str());
    return p;
  }();
  return pointers.data();
}
// The colours have red in the lowest byte, so 0x0000E0 is the red of the circle and 0x800000 a
// dark blue.
constexpr res::INK kScreenInks[] = {{'g', 0xC0C0C0}, {'k', 0x000000}, {'w', 0xFFFFFF},
                                    {'b', 0x800000}, {'s', 0x808080}, {'r', 0x0000E0},
                                    {'n', 0x00A000}};
constexpr int32_t kScreenIconsId = 710;
// After the first word come the image size, 16 by 15, and the number of entries, 5. The entries
// follow, with 0 for the separator, which uses no image, so the 64 pixel strip of four images is
// enough. The words are 16 bits wide, so a command above 65535 would not fit.
constexpr uint16_t kScreenIconWords[] = {1, 16, 15, 5, kNew, kSave, 0, kStop, kClose};
const res::TOOLBAR_RESOURCE kScreenToolbars[] = {{kScreenIconsId, kScreenIconWords}};
const res::TEXT_ENTRY kScreenTexts[] = {
    {kNew, "Makes a new font\nNew"},
    {kSave, "Saves the font\nSave"},
    {kStop, "Stops the run\nStop"},
    {kClose, "Closes the window\nClose"},
};
// Static, because registration takes its address and the toolbars load from it later. The bitmap
// and the toolbar share one id, by which LoadFromResource is called.
const res::MODULE_RESOURCES& ScreenModule() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kScreenIconsId, res::PIXEL_ART{64, 15, ScreenIconPointers(), kScreenInks}}};
  static const res::MODULE_RESOURCES module = {
      "toolbar customise screen test", kScreenTexts, {}, {}, bitmaps, kScreenToolbars, {}, {}};
  return module;
}

// Does not use the fixture, so it prepares the platform itself and undoes every class-wide setting
// at the end. The bars are plain CKIVToolBar objects, so what is seen on the screen is the real
// layout.
TEST(ToolbarScreen, CustomizeModeDrag) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  const res::ModuleId module = res::RegisterModule(&ScreenModule());
  ASSERT_NE(module, res::kNoModule);
  // The bars look up their toolbar in this module, so it must be set before LoadFromResource is
  // called.
  CKIVToolBar::s_nResourceModule = module;
  {
    toolbar_test::HookFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 360, 40 + 200}, "Customising toolbars"));
    CKIVToolBar first, second;
    ASSERT_TRUE(first.Create(&frame));
    first.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(first.LoadFromResource(kScreenIconsId));
    ASSERT_TRUE(ui::DockControlBar(&frame, &first, ui::idw::kDockBarTop));
    ASSERT_TRUE(
        second.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kBottom, 0xE801));
    second.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(second.LoadFromResource(kScreenIconsId));
    ASSERT_TRUE(ui::DockControlBar(&frame, &second, ui::idw::kDockBarBottom));
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    CKIVToolBar::SetCustomizeMode(true);

    // The shot is taken from inside the drag, once the pointer is over the
    // second bar between its first two buttons; the release follows it.
    Probe probe;
    ASSERT_TRUE(probe.Create(dock_test::kFrameClass, "probe", ui::ws::kPopup, 0, {0, 0, 10, 10},
                             nullptr, 0));
    const gfx::Rect gap = ItemRect(second, 1);
    // Two pixels inside the left edge of the second button, so the drop counts as before it and
    // the marker's index is 1.
    const gfx::Point onto{gap.left + 2, (gap.top + gap.bottom) / 2};
    // This text and the two values of -1 cannot match what is expected below, so the test fails if
    // the probe never runs.
    std::string compared = "not taken";
    int selectedThen = -1;
    int dropIndexThen = -1;
    // Reads the state and takes the picture while the button is still held, then queues the
    // release itself. Had the release been queued outside with the other input, nothing would tie
    // it to the picture having been taken.
    probe.onApp = [&] {
      selectedThen = first.m_iSelected;
      dropIndexThen = second.m_iDropIndex;
      compared = screencap::CompareWindowWithScreen(&frame, "toolbar_screen_customize_drag");
      ui::testing::MouseUp(&second, Button::kLeft, onto);
    };
    // Index 3 is kStop, because the separator counts as an item at index 2.
    ui::testing::MouseDown(&first, Button::kLeft, Centre(first, 3));
    ui::testing::MouseMove(&frame.view, {40, 40});
    ui::testing::MouseMove(&second, onto);
    probe.Post(ui::msg::kApp);
    ui::testing::RunUntilIdle();

    EXPECT_EQ(compared, "0");
    EXPECT_EQ(selectedThen, 3) << "the dragged button shows selected";
    EXPECT_EQ(dropIndexThen, 1) << "the marker stands before the second button";
    // The button moved to the second bar where the marker stood.
    EXPECT_EQ(Commands(first), (std::vector<uint32_t>{kNew, kSave, 0, kClose}));
    // kStop appears twice because the second bar was loaded from the same resource and had one of
    // its own before the drop.
    EXPECT_EQ(Commands(second), (std::vector<uint32_t>{kNew, kStop, kSave, 0, kStop, kClose}));
    CKIVToolBar::SetCustomizeMode(false);
    second.Destroy();
    first.Destroy();
  }
  // The frame and bars are gone by now, so nothing is using the shared images any more. The module
  // is taken out of the class before it is unregistered, so the class never names a module that no
  // longer exists.
  CKIVToolBar::CleanUpImages();
  CKIVToolBar::SetSizes({23, 22}, {16, 15});
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
  ui::testing::ResetPlatform();
}

}  // namespace toolbar_edit_test
