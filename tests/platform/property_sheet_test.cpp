// Property sheets: modal runs with OK, Cancel and Apply, the changed state,
// pages that refuse to be left, the layout around the largest page, a
// modeless sheet with its own Close button and a sheet inside a dialog whose
// pages join the dialog's Tab order.
#include "platform/property_sheet.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/dialog_host.h"

namespace {

using ui::DialogTemplate;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace vk = ui::vk;
namespace dlgitem = ui::dlgitem;
namespace sheet_id = ui::sheet_id;
namespace testing_ = ui::testing;
using dialog_host::PressWith;
using dialog_host::Script;

// NumberPage gives these ids to the controls of every page, so a lookup has to start from the page
// it means, as in Item(&first, kValueEdit).
constexpr int kValueEdit = 101;
constexpr int kCheck = 102;

class SheetTest : public ::testing::Test {
 protected:
  // The platform is started before the message box answer is installed, and TearDown resets it, so
  // one test's windows and answers do not reach the next.
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages);
  }
  void TearDown() override { testing_::ResetPlatform(); }
  // Collects the text of each message box that was answered with OK. A test that loops over cases
  // clears it at the start of a case, because the fixture lives for the whole test.
  std::vector<std::string> messages;
};

void Type(const std::string& text) {
  dialog_host::TypeSimple(text);
}

// Sizes are in dialog units, which the tests later check in pixels: 200 by 100 units become 300 by
// 163. The child style is what lets the page sit inside a sheet.
DialogTemplate PageTemplate(const std::string& caption, int32_t width, int32_t height) {
  DialogTemplate t;
  t.caption = caption;
  t.style = ws::kChild | ui::ds::kControl;
  t.units = {0, 0, width, height};
  t.items = {
      dlgitem::Label("&Value:", -1, {7, 7, 40, 9}),
      dlgitem::EditBox(kValueEdit, {50, 7, 60, 12}),
      dlgitem::CheckBox("C&heck", kCheck, {7, 25, 80, 10}),
  };
  return t;
}

// A page whose edit holds an integer; typing marks it changed.
class NumberPage : public ui::PropertyPage {
 public:
  NumberPage(const std::string& caption, int32_t width = 150, int32_t height = 80)
      : PropertyPage(PageTemplate(caption, width, height)) {}

  // The base call comes first because it fills the edit from value, and that also raises a change
  // notification. With ready still false, OnCommand ignores it and a new page does not start out
  // changed.
  bool OnInitDialog() override {
    PropertyPage::OnInitDialog();
    ready = true;
    return true;
  }
  // One call serves both directions: it writes value into the edit when the page is made and reads
  // it back when the page is left or applied. Text that is no integer, such as "x", makes the
  // reading fail with a message box.
  void DoDataExchange(ui::DataExchange* dx) override { ui::ExchangeInt(dx, kValueEdit, value); }
  // Typing reaches the sheet from here: SetModified marks the page, and the sheet enables Apply in
  // answer. The result true means the notification was handled; everything else is declined.
  bool OnCommand(int id, int code, Window*) override {
    if (id == kValueEdit && code == ui::en::kChange && ready) {
      SetModified(true);
      return true;
    }
    return false;
  }
  // Counts every activation, so a return to a page counts again, while a page that was never
  // selected stays at 0.
  bool OnSetActive() override {
    ++shown;
    return PropertyPage::OnSetActive();
  }
  // The attempt is counted even when it is refused. With refuseLeaving set, the base is not
  // called, so the field is not read and no message box appears; that is why the "page refuses"
  // case expects 0 messages.
  bool OnKillActive() override {
    ++asked;
    return !refuseLeaving && PropertyPage::OnKillActive();
  }
  // Runs for Apply as well as for OK. The field was already read into value by the leave check, so
  // copying value here shows what the page would have stored at that moment.
  void OnOK() override {
    ++applied;
    appliedValue = value;
  }
  void OnCancel() override { ++reset; }

  int32_t value = 0;
  // Starts at -1 so that a page that was never applied differs from one that applied its initial
  // value of 0.
  int32_t appliedValue = -1;
  bool ready = false;
  bool refuseLeaving = false;
  int shown = 0, asked = 0, applied = 0, reset = 0;
};

// Passes a null window through as null, so a caller can check the result once for both a missing
// window and a missing control.
Window* Item(Window* w, int id) {
  return w ? w->GetChild(id) : nullptr;
}

// The click lands in the middle of the tab's rectangle, in the tab control's own coordinates. A
// failed ASSERT leaves only this helper and not the test that called it, so callers check the
// active index afterwards.
void ClickTab(ui::PropertySheet& sheet, int index) {
  ui::TabCtrl* tab = sheet.GetTabControl();
  ASSERT_NE(tab, nullptr);
  Rect r;
  ASSERT_TRUE(tab->GetItemRect(index, &r));
  testing_::Click(tab, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void ClickButton(Window* button) {
  ASSERT_NE(button, nullptr);
  const Rect c = button->GetClientRect();
  testing_::Click(button, Point{c.Width() / 2, c.Height() / 2});
}

// ---------------------------------------------------------------------------
// Modal sheets.

TEST_F(SheetTest, OkAppliesEveryPageThatWasShownAndEndsWithOne) {
  // The third page is the largest, at 200 by 100 units against the default 150 by 80, and it is
  // never shown. The sheet must therefore measure pages from their templates, without creating
  // them.
  NumberPage first("First"), second("Second"), third("Third", 200, 100);
  ui::PropertySheet sheet("Options");
  for (NumberPage* p : {&first, &second, &third})
    sheet.AddPage(p);
  // Set by the last step. A failed ASSERT inside a step leaves only that lambda, so this flag
  // shows that the script got to its end.
  bool checked = false;
  // DoModal does not return until the sheet closes, so the steps are set up beforehand and all
  // checks on the open sheet are made inside them.
  Script script({
      [&] {
        // Sized to the largest page: every page gets the area of the third.
        ASSERT_TRUE(first.created());
        // A page's window is made when the page is first shown, not when it is added.
        EXPECT_FALSE(second.created());
        // 200 units at 6/4 give 300 pixels, and 100 units at 13/8 give 162.5, rounded up to 163.
        // The first page's own template would give only 225 by 130.
        EXPECT_EQ(first.GetClientRect().Width(), 300);
        EXPECT_EQ(first.GetClientRect().Height(), 163);
        const Rect tab = sheet.GetTabControl()->GetRectInParent();
        for (int id : {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply}) {
          Window* b = Item(&sheet, id);
          ASSERT_NE(b, nullptr) << id;
          EXPECT_TRUE(b->IsVisible()) << id;
          EXPECT_GE(b->GetRectInParent().top, tab.bottom) << id;
          EXPECT_LE(b->GetRectInParent().right, sheet.GetClientRect().right) << id;
        }
        // The Help button exists even without the help option; it is only hidden, so Item finds
        // it.
        EXPECT_FALSE(Item(&sheet, sheet_id::kHelp)->IsVisible());
        // The first control of the page has the focus.
        EXPECT_EQ(Window::GetFocus(), Item(&first, kValueEdit));
        Type("42");
      },
      [&] { PressWith(vk::kControl, vk::kTab); },
      [&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(second.created());
        EXPECT_FALSE(first.IsVisible());
        EXPECT_EQ(first.value, 42) << "read back when left";
        checked = true;
        testing_::KeyPress(vk::kReturn);
      },
  });
  // The result is 1 for OK; the tests that cancel expect 2.
  EXPECT_EQ(sheet.DoModal(), 1);
  EXPECT_TRUE(checked);
  EXPECT_EQ(first.applied, 1);
  EXPECT_EQ(first.appliedValue, 42);
  EXPECT_EQ(second.applied, 1) << "shown, so applied though unchanged";
  EXPECT_EQ(third.applied, 0) << "never shown, never applied";
  EXPECT_EQ(third.shown, 0);
  // Closing destroys the sheet's window but not the C++ objects, so the pages' counters can still
  // be read.
  EXPECT_FALSE(sheet.created());
  EXPECT_TRUE(messages.empty());
}

// A sheet that counts the help requests it gets.
class HelpSheet : public ui::PropertySheet {
 public:
  using PropertySheet::PropertySheet;
  // The request is counted and then passed on, so the base class handles it as it would without
  // this override.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kHelp) ++helps;
    return PropertySheet::WindowProc(message, wParam, lParam);
  }
  int helps = 0;
};

// Each case lists the visible buttons in their order from left to right; the two options are tried
// separately, one removing Apply and one adding Help.
TEST_F(SheetTest, OptionsChooseTheButtonsShownAtTheRight) {
  struct Case {
    uint32_t options;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {0, {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply}},
      {ui::psh::kNoApplyNow, {sheet_id::kOk, sheet_id::kCancel}},
      {ui::psh::kHasHelp, {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply, sheet_id::kHelp}},
  };
  for (const Case& c : cases) {
    NumberPage page("Page");
    HelpSheet sheet("Sheet");
    sheet.SetOptions(c.options);
    sheet.AddPage(&page);
    Script script({
        [&] {
          std::vector<int> shown;
          // Starting at 0 makes the first visible button begin inside the sheet. After that, each
          // button must begin to the right of the one before it, which rules out overlap and a
          // changed order.
          int32_t previousRight = 0;
          for (int id : {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply, sheet_id::kHelp}) {
            Window* b = Item(&sheet, id);
            ASSERT_NE(b, nullptr);
            if (!b->IsVisible()) continue;
            shown.push_back(id);
            EXPECT_GT(b->GetRectInParent().left, previousRight) << c.options << " " << id;
            previousRight = b->GetRectInParent().right;
          }
          EXPECT_EQ(shown, c.shown) << c.options;
          // The margin is the same whichever button comes last, so a hidden Help or Apply leaves
          // no gap at the right edge.
          EXPECT_EQ(sheet.GetClientRect().right - previousRight, 11) << c.options;
          // This is sent in all three cases, also where the Help button is hidden, and the sheet
          // still gets its request. Together with F1 that makes 2 each time.
          sheet.PressButton(ui::psbtn::kHelp);
          testing_::KeyPress(vk::kF1);
          testing_::KeyPress(vk::kEscape);
        },
    });
    EXPECT_EQ(sheet.DoModal(), 2);
    EXPECT_EQ(sheet.helps, 2) << "the button and F1 ask the sheet";
  }
}

// The same sheet and page objects go through two modal runs. Each run makes the windows anew, and
// the start page can be chosen in between.
TEST_F(SheetTest, ASheetRunsAgainFromThePageItIsGiven) {
  // As an options sheet that remembers the tab it was left on.
  NumberPage first("First"), second("Second"), third("Third");
  ui::PropertySheet sheet("Options");
  for (NumberPage* p : {&first, &second, &third})
    sheet.AddPage(p);
  int remembered = 0;
  {
    // Each script has its own block, so the first is gone before the second one is set up for the
    // next run.
    Script script({
        [&] { PressWith(vk::kControl, vk::kPrior); },  // backwards, wrapping to the last
        [&] {
          remembered = sheet.GetActiveIndex();
          testing_::KeyPress(vk::kReturn);
        },
    });
    EXPECT_EQ(sheet.DoModal(), 1);
  }
  EXPECT_EQ(remembered, 2);
  EXPECT_FALSE(third.created());
  // The sheet has no window at this point, so the call only records where the next run starts.
  ASSERT_TRUE(sheet.SetActivePage(remembered));
  {
    Script script({[&] {
      EXPECT_EQ(sheet.GetActivePage(), &third);
      EXPECT_TRUE(third.created());
      EXPECT_FALSE(first.created()) << "the second run shows only its start page";
      testing_::KeyPress(vk::kReturn);
    }});
    EXPECT_EQ(sheet.DoModal(), 1);
  }
  // The first page was shown in the first run alone, the third in both, which gives 1 and 2
  // applications. The second was skipped by the backwards wrap.
  EXPECT_EQ(first.applied, 1);
  EXPECT_EQ(third.applied, 2);
}

// The first step types a change so that there is something to drop. The three ways must agree:
// result 2, nothing applied, and one reset for the page that has a window.
TEST_F(SheetTest, CancelEndsWithTwoAndResetsOnlyCreatedPages) {
  // Esc, the Cancel button and the window's close request all cancel.
  struct Case {
    const char* how;
    // Takes the sheet as a parameter because each case makes a new one inside the loop, after this
    // table is built.
    std::function<void(ui::PropertySheet&)> cancel;
  };
  const Case cases[] = {
      {"Esc", [](ui::PropertySheet&) { testing_::KeyPress(vk::kEscape); }},
      {"button", [](ui::PropertySheet& s) { ClickButton(Item(&s, sheet_id::kCancel)); }},
      {"close", [](ui::PropertySheet& s) { s.Post(msg::kClose); }},
  };
  for (const Case& c : cases) {
    NumberPage first("First"), second("Second");
    ui::PropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    Script script({
        [&] { Type("7"); },
        [&] { c.cancel(sheet); },
    });
    EXPECT_EQ(sheet.DoModal(), 2) << c.how;
    EXPECT_EQ(first.applied, 0) << c.how;
    EXPECT_EQ(first.reset, 1) << c.how;
    // The second page was never shown, so it has no window and no edits to take back.
    EXPECT_EQ(second.reset, 0) << c.how;
  }
}

TEST_F(SheetTest, ApplyFollowsTheChangedStateAndKeepsTheSheetOpen) {
  NumberPage first("First"), second("Second");
  // The last argument is the index of the start page. Starting at 1 leaves the first page without
  // a window for the whole run, so Apply must pass it over.
  ui::PropertySheet sheet("Options", nullptr, 1);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  Script script({
      [&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the start page";
        EXPECT_FALSE(first.created());
        EXPECT_FALSE(Item(&sheet, sheet_id::kApply)->IsEnabled());
        Type("5");
      },
      [&] {
        EXPECT_TRUE(second.modified());
        EXPECT_TRUE(Item(&sheet, sheet_id::kApply)->IsEnabled());
        // Clearing the only mark has to disable Apply at once. The mark is then set again, because
        // a click on a disabled button would do nothing.
        second.SetModified(false);
        EXPECT_FALSE(Item(&sheet, sheet_id::kApply)->IsEnabled()) << "no page changed";
        second.SetModified(true);
        ClickButton(Item(&sheet, sheet_id::kApply));
      },
      [&] {
        EXPECT_EQ(second.applied, 1);
        EXPECT_EQ(second.appliedValue, 5);
        EXPECT_EQ(first.applied, 0);
        // A successful Apply clears the page's mark, and with no marked page left the button is
        // disabled again.
        EXPECT_FALSE(second.modified());
        EXPECT_FALSE(Item(&sheet, sheet_id::kApply)->IsEnabled());
        EXPECT_TRUE(sheet.IsVisible());
        // Pressing the button through the sheet's message does the same.
        sheet.Send(ui::psm::kPressButton, ui::psbtn::kApplyNow);
        // The count rises although Apply is disabled and no page is marked, so the message goes by
        // which pages were shown and not by their changed state.
        EXPECT_EQ(second.applied, 2);
        testing_::KeyPress(vk::kEscape);
      },
  });
  EXPECT_EQ(sheet.DoModal(), 2);
  EXPECT_EQ(second.applied, 2);
  // Esc after Apply still resets the page once, but the count of applications stays at 2.
  EXPECT_EQ(second.reset, 1) << "values already applied stay applied";
}

// Leaving is tried three ways in each case: a click on a tab, Ctrl+Tab and OK. All must fail until
// the page is put right, and then the same sheet must work normally.
TEST_F(SheetTest, APageThatRefusesToBeLeftKeepsTheSelection) {
  // A page says no itself, or its field does not read back.
  struct Case {
    const char* why;
    bool refuse;
    const char* text;
    // The number of message boxes for one attempt to leave, not for the whole case.
    size_t messages;
  };
  const Case cases[] = {
      {"page refuses", true, "3", 0},
      {"bad number", false, "x", 1},
  };
  for (const Case& c : cases) {
    messages.clear();
    NumberPage first("First"), second("Second");
    first.refuseLeaving = c.refuse;
    ui::PropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    Script script({
        [&] { Type(c.text); },
        [&] { ClickTab(sheet, 1); },
        [&] {
          EXPECT_EQ(sheet.GetActiveIndex(), 0) << c.why;
          // The click had asked the tab control for the second tab, so its selection has to agree
          // with the page that is still shown.
          EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0) << c.why;
          EXPECT_FALSE(second.created()) << c.why;
          EXPECT_TRUE(first.IsVisible()) << c.why;
          PressWith(vk::kControl, vk::kTab);
        },
        [&] {
          EXPECT_EQ(sheet.GetActiveIndex(), 0) << c.why;
          // A refused field has the focus; a page that refuses leaves it on
          // the tab control that was clicked.
          if (c.messages > 0)
            EXPECT_EQ(Window::GetFocus(), Item(&first, kValueEdit)) << c.why;
          else
            EXPECT_EQ(Window::GetFocus(), sheet.GetTabControl()) << c.why;
          testing_::KeyPress(vk::kReturn);  // OK reads the page back first
        },
        [&] {
          EXPECT_TRUE(sheet.IsVisible()) << c.why;
          EXPECT_EQ(first.applied, 0) << c.why;
          // Both obstacles are removed in both cases, so the remaining steps are the same: the
          // flag is cleared and the text becomes a valid number.
          first.refuseLeaving = false;
          first.SetDlgItemText(kValueEdit, "8");
          ClickTab(sheet, 1);
        },
        [&] {
          EXPECT_EQ(sheet.GetActiveIndex(), 1) << c.why;
          EXPECT_EQ(second.shown, 1) << c.why;
          PressWith(vk::kControl, vk::kTab);  // wraps around to the first
        },
        [&] {
          EXPECT_EQ(sheet.GetActiveIndex(), 0) << c.why;
          testing_::KeyPress(vk::kReturn);
        },
    });
    EXPECT_EQ(sheet.DoModal(), 1) << c.why;
    EXPECT_EQ(first.appliedValue, 8) << c.why;
    // Three refused attempts give 3 * 1 = 3 messages for the bad number and 3 * 0 = 0 for the page
    // that refuses by itself. The later, successful moves add none.
    EXPECT_EQ(messages.size(), 3 * c.messages) << c.why;  // tab, Ctrl+Tab, OK
    if (!messages.empty()) EXPECT_EQ(messages[0], ui::dx_message::kInteger);
  }
}

// ---------------------------------------------------------------------------
// A modeless sheet.

TEST_F(SheetTest, ModelessSheetShowsOnlyItsOwnCloseButton) {
  NumberPage first("Commands"), second("Toolbars");
  ui::PropertySheet sheet("Customize");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  ASSERT_TRUE(sheet.Create());
  // No modal loop runs here, so the test has to process pending messages itself before it looks at
  // the sheet.
  testing_::RunUntilIdle();
  ASSERT_TRUE(sheet.IsVisible());
  for (int id : {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply, sheet_id::kHelp})
    EXPECT_FALSE(Item(&sheet, id)->IsVisible()) << id;
  // Taken while no button is visible, to show below that the sheet grows to make room for Close.
  const int32_t before = sheet.GetClientRect().Height();
  // Enter reaches the hidden OK, which does nothing.
  testing_::KeyPress(vk::kReturn);
  testing_::RunUntilIdle();
  ASSERT_TRUE(sheet.IsVisible());
  EXPECT_EQ(first.applied, 0);

  // No new button is made: Cancel is shown under the given text and becomes the default, which
  // changes what Enter does from here on.
  sheet.ShowCloseButton("Close");
  Window* close = Item(&sheet, sheet_id::kCancel);
  EXPECT_TRUE(close->IsVisible());
  EXPECT_EQ(close->GetText(), "Close");
  EXPECT_FALSE(Item(&sheet, sheet_id::kOk)->IsVisible());
  const Rect client = sheet.GetClientRect();
  EXPECT_GT(client.Height(), before);
  const Rect at = close->GetRectInParent();
  EXPECT_LE(at.bottom, client.bottom);
  EXPECT_EQ(client.right - at.right, 11) << "the margin at the right";
  EXPECT_EQ(sheet.GetDefID(), sheet_id::kCancel);

  // The sheet lives beside the other windows: a page switch and Enter, which
  // presses Close.
  ClickTab(sheet, 1);
  testing_::RunUntilIdle();
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  // The tab click left the page without the focus. Enter is meant to start inside the page and
  // reach the sheet's default button from there.
  second.SetFocus();
  testing_::KeyPress(vk::kReturn);
  testing_::RunUntilIdle();
  EXPECT_FALSE(sheet.created());
  // Both pages have been shown by now, so closing resets each once, and Close applies nothing.
  EXPECT_EQ(first.reset, 1);
  EXPECT_EQ(second.reset, 1);
  EXPECT_EQ(first.applied + second.applied, 0);
}

// ---------------------------------------------------------------------------
// A sheet as a child control.

class HostDialog : public ui::Dialog {
 public:
  // Template is static because it runs while the base class is being constructed, before this
  // object's own members exist.
  HostDialog() : Dialog(Template()) {}
  static DialogTemplate Template() {
    DialogTemplate t;
    t.caption = "Host";
    t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kVisible | ui::ds::kModalFrame;
    t.units = {20, 20, 260, 160};
    t.items = {
        dlgitem::EditBox(200, {7, 7, 60, 12}),
        dlgitem::DefPushButton("OK", ui::dlgid::kOk, {150, 140, 50, 14}),
        dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {204, 140, 50, 14}),
    };
    return t;
  }
  // The pages are added first because the new sheet takes its size from them. The rectangle is
  // empty, so only its corner at 10, 30 counts. A failure to make the sheet is reported as a
  // failed start of the dialog.
  bool OnInitDialog() override {
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    if (!sheet.CreateAsChild(this, Rect{10, 30, 10, 30}, 300)) return false;
    return Dialog::OnInitDialog();
  }
  // Apply returns false when a page refuses to be left, and then the dialog stays open with the
  // user's input.
  void OnOK() override {
    if (sheet.Apply()) EndDialog(ui::dlgid::kOk);
  }
  ui::PropertySheet sheet;
  // Members are destroyed in reverse order, so the pages go before the sheet that still lists
  // them. The sheet has to cope with that, as the "Early" case further down checks.
  NumberPage first{"One"}, second{"Two"};
};

// The sheet acts as a part of the dialog: its tabs and controls join the Tab order, Ctrl+Tab stays
// with the sheet, and Enter belongs to the dialog.
TEST_F(SheetTest, ChildSheetJoinsItsDialogsKeyboard) {
  HostDialog host;
  ASSERT_TRUE(host.Create());
  host.SetActive();
  testing_::RunUntilIdle();
  ui::PropertySheet& sheet = host.sheet;
  ASSERT_TRUE(sheet.IsChildSheet());
  EXPECT_EQ(sheet.GetParent(), &host);
  EXPECT_EQ(sheet.id(), 300);
  for (int id : {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply})
    EXPECT_EQ(Item(&sheet, id), nullptr) << "no buttons of its own: " << id;
  // Sized to the page at the corner given.
  const Rect r = sheet.GetRectInParent();
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 30);
  // A page of 150 by 80 units is 225 by 130 pixels; the sheet may be larger because the tab
  // control surrounds the page.
  EXPECT_GE(r.Width(), 225);
  EXPECT_GE(r.Height(), 130);

  Window* hostEdit = Item(&host, 200);
  EXPECT_EQ(Window::GetFocus(), hostEdit);
  // The sheet was made after the template's controls, so it comes after
  // them; inside it, the tabs and then the page's controls.
  const std::vector<Window*> order = {
      Item(&host, ui::dlgid::kOk),   Item(&host, ui::dlgid::kCancel), sheet.GetTabControl(),
      Item(&host.first, kValueEdit), Item(&host.first, kCheck),       hostEdit,
  };
  // The focus starts on the host's edit, so the list begins with the control after it. Its last
  // entry is that edit again, which proves that Tab wraps around from the page to the dialog.
  for (size_t i = 0; i < order.size(); ++i) {
    testing_::KeyPress(vk::kTab);
    testing_::RunUntilIdle();
    EXPECT_EQ(Window::GetFocus(), order[i]) << "Tab " << i + 1;
  }
  // Shift+Tab goes back into the page.
  PressWith(vk::kShift, vk::kTab);
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), Item(&host.first, kCheck));

  // Ctrl+Tab inside the page moves to the next page, whose controls then
  // take the first page's place in the Tab order.
  Item(&host.first, kValueEdit)->SetFocus();
  Type("9");
  PressWith(vk::kControl, vk::kTab);
  testing_::RunUntilIdle();
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  // The focus was inside the page that got hidden, so it has to move to the first control of the
  // new one.
  EXPECT_EQ(Window::GetFocus(), Item(&host.second, kValueEdit));
  testing_::KeyPress(vk::kTab);
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), Item(&host.second, kCheck));

  // Enter is the host's OK, which applies the sheet's pages.
  testing_::KeyPress(vk::kReturn);
  testing_::RunUntilIdle();
  EXPECT_TRUE(host.ended());
  // The code comes from the host's OnOK, which ends the dialog only after the sheet's Apply
  // succeeded.
  EXPECT_EQ(host.endCode(), 1);
  EXPECT_EQ(host.first.appliedValue, 9);
  // The second page was only visited, but having been shown is enough for it to be applied.
  EXPECT_EQ(host.second.applied, 1);
}

// ---------------------------------------------------------------------------
// Pages added and removed while the sheet is open, and the sheet's messages.

TEST_F(SheetTest, PagesComeAndGoWhileTheSheetIsOpen) {
  NumberPage first("First"), second("Second"), third("Third");
  ui::PropertySheet sheet("Sheet");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  ASSERT_TRUE(sheet.Create());
  testing_::RunUntilIdle();
  ui::TabCtrl* tab = sheet.GetTabControl();
  // The sheet is already open, so adding a page must also add its tab, at the end and without a
  // switch to it.
  sheet.AddPage(&third);
  ASSERT_EQ(tab->GetItemCount(), 3);
  ui::TabItem item;
  // The mask names the fields that GetItem fills in. The same item is used again below, after the
  // tabs have moved up.
  item.mask = ui::tcif::kText;
  ASSERT_TRUE(tab->GetItem(2, &item));
  EXPECT_EQ(item.text, "Third");

  // By index and by page object, through the sheet's message.
  EXPECT_EQ(sheet.Send(ui::psm::kSetCurSel, 2), 1);
  EXPECT_EQ(sheet.GetActivePage(), &third);
  // When a page object is given, it wins over the index: index 0 names the first page, yet the
  // second becomes active.
  EXPECT_EQ(sheet.Send(ui::psm::kSetCurSel, 0, reinterpret_cast<LPARAM>(&second)), 1);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(sheet.Send(ui::psm::kGetCurrentPageWindow), reinterpret_cast<LRESULT>(&second));
  // With three pages, index 7 is out of range, and the result 0 reports that nothing was selected.
  EXPECT_EQ(sheet.Send(ui::psm::kSetCurSel, 7), 0);

  // Removing the active page shows its neighbour; the tabs follow.
  ASSERT_TRUE(sheet.RemovePage(1));
  // Removal destroys the page's window and clears its link to the sheet, while the page object
  // stays with its owner.
  EXPECT_FALSE(second.created());
  EXPECT_EQ(second.sheet(), nullptr);
  EXPECT_EQ(sheet.GetActivePage(), &first);
  EXPECT_EQ(tab->GetCurSel(), 0);
  ASSERT_EQ(tab->GetItemCount(), 2);
  ASSERT_TRUE(tab->GetItem(1, &item));
  EXPECT_EQ(item.text, "Third");
  // No page comes before index 0, so the following one takes over. It moves from index 1 to 0,
  // which is why the selection is still 0.
  ASSERT_TRUE(sheet.RemovePage(0));
  EXPECT_EQ(sheet.GetActivePage(), &third);
  EXPECT_EQ(tab->GetCurSel(), 0);
  // One page is left, at index 0, so index 1 names nothing and is refused.
  EXPECT_FALSE(sheet.RemovePage(1));
}

// ---------------------------------------------------------------------------
// Pages and sheets going in either order.

TEST_F(SheetTest, PagesAndSheetsMayGoInEitherOrder) {
  {
    auto page = std::make_unique<NumberPage>("Early");
    ui::PropertySheet sheet("Sheet");
    sheet.AddPage(page.get());
    ASSERT_TRUE(sheet.Create());
    page.reset();  // the page goes while the sheet shows it
    // The page took itself out of the sheet as it was destroyed. An open sheet may thus end up
    // with no pages and no tabs.
    EXPECT_EQ(sheet.GetPageCount(), 0);
    EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 0);
  }
  {
    NumberPage page("Late");
    auto sheet = std::make_unique<ui::PropertySheet>("Sheet");
    sheet->AddPage(&page);
    ASSERT_TRUE(sheet->Create());
    sheet.reset();
    // The page outlives its sheet here. The link must be cleared, or the page would later reach
    // for a sheet that is gone.
    EXPECT_EQ(page.sheet(), nullptr);
    EXPECT_FALSE(page.created());
  }
}

// ---------------------------------------------------------------------------
// Changes marked early, and pages that go or move while shown.

TEST_F(SheetTest, AChangeMarkedBeforeTheSheetIsMadeEnablesApply) {
  NumberPage first("First"), second("Second");
  // The page belongs to no sheet yet, so it keeps the mark itself, and the sheet has to take it
  // into account when it makes its buttons.
  first.SetModified(true);
  ui::PropertySheet sheet("Sheet");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  // Stored by the script because the button no longer exists once DoModal has returned.
  bool applyEnabled = false;
  Script script({[&] {
    applyEnabled = Item(&sheet, ui::sheet_id::kApply)->IsEnabled();
    testing_::KeyPress(vk::kReturn);
  }});
  EXPECT_EQ(sheet.DoModal(), 1);
  EXPECT_TRUE(applyEnabled);
  EXPECT_EQ(first.applied, 1);
  EXPECT_FALSE(first.modified());
}

TEST_F(SheetTest, DeletingTheShownPageShowsANeighbour) {
  struct Case {
    const char* name;
    int deleted;  // index of the page deleted while it shows
    int shown;    // index, among the pages left, of the one shown after
  };
  // The page before the deleted one is preferred. Deleting "Two" leaves "One" and "Three" and
  // shows index 0, "One"; deleting "Three" shows index 1, "Two". Only "One" has none before it, so
  // "Two" follows at index 0.
  const Case cases[] = {{"the first", 0, 0}, {"a middle one", 1, 0}, {"the last", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<NumberPage>> pages;
    for (const char* caption : {"One", "Two", "Three"})
      pages.push_back(std::make_unique<NumberPage>(caption));
    ui::PropertySheet sheet("Sheet");
    for (auto& page : pages)
      sheet.AddPage(page.get());
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.SetActivePage(c.deleted));
    // Erasing destroys the page while it shows and moves the later ones down, so the vector's
    // indices match the sheet's again.
    pages.erase(pages.begin() + c.deleted);
    ASSERT_EQ(sheet.GetPageCount(), 2);
    ui::PropertyPage* shown = sheet.GetActivePage();
    ASSERT_EQ(shown, pages[size_t(c.shown)].get());
    // In the first and last cases "Two" had never been shown, so the sheet must make its window at
    // this moment and not merely reveal it.
    EXPECT_TRUE(shown->created());
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), c.shown);
  }
}

TEST_F(SheetTest, APageMovedToAnotherSheetLeavesTheFirstWhole) {
  // The pages are declared before both sheets and so outlive them.
  NumberPage moving("Moving"), staying("Staying");
  ui::PropertySheet first("First");
  first.AddPage(&moving);
  first.AddPage(&staying);
  ASSERT_TRUE(first.Create());
  ASSERT_EQ(first.GetActivePage(), &moving);
  ASSERT_TRUE(moving.created());

  ui::PropertySheet second("Second");
  // A page belongs to one sheet at a time, so adding it here first takes it out of the other,
  // which is open and showing it.
  second.AddPage(&moving);
  EXPECT_EQ(moving.sheet(), &second);
  EXPECT_FALSE(moving.created()) << "its window stayed in the first sheet";
  EXPECT_EQ(first.GetPageCount(), 1);
  EXPECT_EQ(first.GetActivePage(), &staying);
  // The first sheet has to switch to the page it has left, which it had not shown before.
  EXPECT_TRUE(staying.IsVisible());

  // In the second sheet it is made again as that sheet's page.
  ASSERT_TRUE(second.Create());
  ASSERT_TRUE(moving.created());
  // The parent shows that the window is a new one, made inside the second sheet.
  EXPECT_EQ(moving.GetParent(), &second);
}

}  // namespace
