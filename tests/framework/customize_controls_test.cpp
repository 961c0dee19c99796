// The Customize pages' controls: the check list whose checks can be locked,
// the command list's drawing, and the "Toolbar Name" dialog.
#include "framework/kiv_customize_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/controls.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "toolbar_fixture.h"

namespace {

// Drives the controls as real child windows of a host window on the simulated platform. Each test
// creates its control, sends input or calls it directly, and reads the result from the host's
// notification codes, the requested sounds or the control's own state. Codes and sounds pile up
// across steps, so they are cleared just before the action being measured. The drawing test calls
// the draw method itself, and the modal dialog is operated from an idle hook.
constexpr int kControlId = 50;

// The controls' parent: records the notifications it is sent.
class ControlsHost : public ui::Window {
 public:
  // The high word of wParam carries the notification code. The sending control's id is not looked
  // at, so codes from every child land in one list.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kCommand) codes.push_back(ui::HighWord(wParam));
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<int> codes;
};

// A button that writes down how the list asks it to draw itself.
class ListedButton : public CKIVToolbarButton {
 public:
  ListedButton() : CKIVToolbarButton(77u, -1, "Plain") {}
  // Stores the text as it is at the moment of the call, which shows what the list lent the button.
  // It paints nothing, so ink on the test's canvas comes from the list itself.
  int32_t DrawInCommandList(gfx::DrawContext&, const gfx::Rect&, bool selected) override {
    drawn.push_back(m_strText + (selected ? "*" : ""));
    return 0;
  }
  std::vector<std::string> drawn;
};

// Lets a test call DrawOwnerItem with a state of its choice, without waiting for a paint.
class ButtonsListProbe : public CKIVButtonsListBox {
 public:
  using CKIVButtonsListBox::DrawOwnerItem;
};

// Counts the requests since the last ClearEventSoundRequests; other sounds add 0.
int ControlBeeps() {
  int n = 0;
  for (const std::string& s : ui::testing::EventSoundRequests()) n += s == "beep";
  return n;
}

class CustomizeControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    // A static initializer runs once per process, while SetUp runs for every test, so the class is
    // registered only once. This relies on ResetPlatform leaving window classes registered.
    static const bool registered = [] {
      ui::WindowClass cls;
      cls.name = "SxCustomizeControlsHost";
      // The + 1 follows the Win32 convention for giving a system colour as a class background,
      // where 0 means no background.
      cls.backgroundColor = ui::color::kButtonFace + 1;
      return ui::RegisterWindowClass(cls);
    }();
    ASSERT_TRUE(registered);
    ASSERT_TRUE(host_.Create("SxCustomizeControlsHost", "Host",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0, {50, 50, 450, 350},
                             nullptr, 0));
    host_.SetActive();
    ui::testing::ClearEventSoundRequests();
  }
  void TearDown() override {
    // A hook left behind could still refer to locals of the finished test.
    ui::SetIdleHook(nullptr);
    host_.Destroy();
    ui::testing::ResetPlatform();
  }

  ControlsHost host_;
};

TEST_F(CustomizeControlsTest, ALockedCheckBeepsOnClickSpaceAndDoubleClick) {
  enum class Action { kClick, kSpace, kDoubleClick };
  for (Action action : {Action::kClick, Action::kSpace, Action::kDoubleClick}) {
    for (bool locked : {true, false}) {
      SCOPED_TRACE(::testing::Message() << int(action) << (locked ? " locked" : " free"));
      CKIVCheckListBox list;
      ASSERT_TRUE(list.Create(ui::control_class::kCheckListBox, "",
                              ui::ws::kChild | ui::ws::kVisible | ui::lbs::kHasStrings |
                                  ui::lbs::kNotify,
                              0, {10, 10, 200, 150}, &host_, kControlId));
      list.AddString("first");
      list.AddString("second");
      // Starts checked, so a successful toggle reads 0 and a refused one still reads 1.
      list.SetCheck(1, 1);
      list.SetCheckEnabled(1, !locked);
      list.SetCurSel(1);
      list.SetCaretIndex(1);
      list.SetFocus();
      ui::testing::RunUntilIdle();
      // Cleared only after the queue has run dry, so notifications from the setup above are not
      // counted with the action's.
      host_.codes.clear();
      ui::testing::ClearEventSoundRequests();

      ui::Rect item;
      ASSERT_TRUE(list.GetItemRect(1, &item));
      // Five pixels in from the left edge at mid-height hits the check box, not the text.
      const ui::LPARAM onCheck =
          ui::PointToLParam({item.left + 5, item.top + item.Height() / 2});
      switch (action) {
        case Action::kClick:
          list.Send(ui::msg::kLButtonDown, ui::mk::kLButton, onCheck);
          list.Send(ui::msg::kLButtonUp, 0, onCheck);
          break;
        case Action::kSpace:
          list.Send(ui::msg::kKeyDown, ui::vk::kSpace, 0);
          break;
        case Action::kDoubleClick:
          // Sent without a first click before it, so a free check toggles exactly once, from 1 to
          // 0.
          list.Send(ui::msg::kLButtonDblClk, ui::mk::kLButton, onCheck);
          list.Send(ui::msg::kLButtonUp, 0, onCheck);
          break;
      }
      ui::testing::RunUntilIdle();
      const int checkChanges =
          int(std::count(host_.codes.begin(), host_.codes.end(), int(ui::clb::kCheckChange)));
      const int doubleClicks =
          int(std::count(host_.codes.begin(), host_.codes.end(), int(ui::lbn::kDblClk)));
      EXPECT_EQ(ControlBeeps(), locked ? 1 : 0);
      EXPECT_EQ(list.GetCheck(1), locked ? 1 : 0);
      EXPECT_EQ(checkChanges, locked ? 0 : 1);
      EXPECT_EQ(doubleClicks, 0) << "a check box's double click is no entry's";
      list.Destroy();
    }
  }
}

TEST_F(CustomizeControlsTest, LocksStayWithTheirItemsAsTheListChanges) {
  CKIVCheckListBox list;
  ASSERT_TRUE(list.Create(ui::control_class::kCheckListBox, "",
                          ui::ws::kChild | ui::ws::kVisible | ui::lbs::kHasStrings |
                              ui::lbs::kSort,
                          0, {10, 10, 200, 150}, &host_, kControlId));
  list.AddString("m");
  // "m" is alone at index 0 here; the later insertions and the deletion move it, and the lock has
  // to move along.
  list.SetCheckEnabled(0, false);
  // Sorted in before and after it, a deletion before it.
  list.AddString("a");
  list.AddString("z");
  // Index -1 appends without sorting, which is why "q" ends up after "z".
  list.InsertString(-1, "q");
  const auto locks = [&list] {
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i)
      out += list.GetItemText(i) + (list.IsCheckEnabled(i) ? "" : "!") + " ";
    return out;
  };
  EXPECT_EQ(locks(), "a m! z q ");
  // Removing "a" moves "m" from index 1 to 0. A lock kept by index would now show on "z".
  list.DeleteString(0);
  EXPECT_EQ(locks(), "m! z q ");
  list.ResetContent();
  // "b" takes index 0, where the locked "m" stood before the reset, and must start unlocked.
  list.AddString("b");
  EXPECT_EQ(locks(), "b ");
}

TEST_F(CustomizeControlsTest, CommandEntriesDrawTheButtonUnderTheEntrysText) {
  ButtonsListProbe list;
  ASSERT_TRUE(list.Create(ui::control_class::kListBox, "",
                          ui::ws::kChild | ui::ws::kVisible | ui::lbs::kOwnerDrawVariable |
                              ui::lbs::kHasStrings,
                          0, {10, 10, 200, 150}, &host_, kControlId));
  EXPECT_EQ(list.ItemHeight(), CKIVToolBar::GetImageSize().cy + 6);
  ListedButton button;
  const int index = list.AddString("FileQualified");
  // The item data is a plain pointer to the local button, which must outlive its use by the list.
  list.SetItemData(index, reinterpret_cast<uintptr_t>(&button));
  EXPECT_EQ(list.ButtonAt(index), &button);
  EXPECT_EQ(list.ButtonAt(index + 1), nullptr);

  const gfx::Rect rect{0, 0, 120, 22};
  for (uint32_t state : {0u, ui::ods::kSelected | ui::ods::kFocus}) {
    toolbar_test::Canvas canvas(140, 30, KIVGlobal().clrBtnFace);
    list.DrawOwnerItem(canvas.dc, index, rect, ui::oda::kDrawEntire, state);
    // The focus frame lies one pixel inside the entry, top and bottom.
    const bool focus = (state & ui::ods::kFocus) != 0;
    // Each strip is one pixel row. The entry covers rows 0 to 21, so a frame one pixel inside
    // touches rows 1 and 20 and leaves row 0 blank.
    EXPECT_EQ(canvas.Ink({0, 0, 120, 1}), 0);
    EXPECT_EQ(canvas.Ink({0, 1, 120, 2}) > 0, focus);
    EXPECT_EQ(canvas.Ink({0, 20, 120, 21}) > 0, focus);
  }
  EXPECT_EQ(button.drawn, (std::vector<std::string>{"FileQualified", "FileQualified*"}));
  EXPECT_EQ(button.m_strText, "Plain") << "the button's own text is put back";
}

TEST_F(CustomizeControlsTest, TheToolbarNameNeedsAnyTextEvenABlank) {
  CKIVToolbarNameDlg dialog(&host_);
  ASSERT_TRUE(dialog.Create(&host_));
  ui::Window* ok = dialog.GetDlgItem(ui::dlgid::kOk);
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->IsEnabled());
  struct Case {
    const char* name;
    bool ok;
  };
  // The order makes the expected state flip at each step (on, off, on), so a button that never
  // updates cannot pass.
  for (const Case& c : {Case{" ", true}, Case{"", false}, Case{"Mine", true}}) {
    dialog.SetDlgItemText(kiv_customize::kToolbarNameEdit, c.name);
    EXPECT_EQ(ok->IsEnabled(), c.ok) << "'" << c.name << "'";
  }
  dialog.Destroy();

  // Run as the pages run it: preset, changed, OK.
  CKIVToolbarNameDlg modal(&host_);
  modal.m_strToolbarName = "Old";
  // DoModal does not return until the dialog ends, so the hook must be set beforehand to play the
  // user. It does nothing until the dialog exists and again once it has ended.
  ui::SetIdleHook([&modal](long) {
    if (!modal.created() || modal.ended()) return false;
    EXPECT_EQ(modal.GetDlgItemText(kiv_customize::kToolbarNameEdit), "Old");
    EXPECT_TRUE(modal.GetDlgItem(ui::dlgid::kOk)->IsEnabled());
    modal.SetDlgItemText(kiv_customize::kToolbarNameEdit, "New one");
    ui::testing::Click(modal.GetDlgItem(ui::dlgid::kOk), {4, 4});
    return true;
  });
  EXPECT_EQ(modal.DoModal(), ui::dlgid::kOk);
  // The hook holds a reference to the local dialog, so it is removed before that goes out of
  // scope.
  ui::SetIdleHook(nullptr);
  EXPECT_EQ(modal.m_strToolbarName, "New one");
}

}  // namespace
