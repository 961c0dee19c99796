// The Customize sheet's Options page (the framework's toolbar and menu
// settings, switched at once) and Mouse page (the double-click command of
// each view, edited in a mouse manager the test makes: the program has
// none).
#include "framework/kiv_options_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_customize.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "toolbar_fixture.h"

namespace options_pages_test {

namespace kop = kiv_options_page;
namespace kmsp = kiv_mouse_page;

// The sheet with its window made as a plain modeless sheet, kept by the
// test rather than deleting itself.
class OptionsPagesSheet : public CKIVToolbarCustomize {
 public:
  OptionsPagesSheet(ui::Window* frame, uint32_t flags) : CKIVToolbarCustomize(frame, true, flags) {}

 protected:
  // The unique_ptr in the fixture owns the sheet, so the object must outlive its window: tests
  // call Destroy() first and reset the pointer afterwards.
  void PostNcDestroy() override {}
};

// The toolbar settings, the look and the usage counts are shared by the whole process, not held by
// a sheet. SetUp therefore puts the settings the tests start from at known values, and TearDown
// puts back whatever a test switched. Helpers that reach controls go through page_, so Open, or a
// test that sets page_ itself, has to come first.
class OptionsPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ASSERT_TRUE(frame_.Make({50, 50, 850, 650}));
    CKIVToolBar::SetShowTooltips(true);
    CKIVToolBar::SetShowShortcutKeys(true);
    CKIVToolBar::s_bRecentlyUsedMenus = true;
    CKIVToolBar::s_bShowAllMenusAfterDelay = true;
    CKIVVisualManager::GetInstance()->SetLook2000(false);
  }
  void TearDown() override {
    // The window goes first, then the sheet object, and only then the mouse manager its Mouse page
    // edits. The IsWindow check covers tests that have already destroyed the window, while one
    // stopped by a failed ASSERT may still have it open.
    if (sheet_ && ui::IsWindow(sheet_.get())) sheet_->Destroy();
    sheet_.reset();
    mouse_.reset();
    CKIVToolBar::SetCustomizeMode(false);
    CKIVToolBar::SetShowTooltips(true);
    CKIVToolBar::SetShowShortcutKeys(true);
    CKIVToolBar::SetLargeIcons(false);
    CKIVToolBar::s_bRecentlyUsedMenus = true;
    CKIVToolBar::s_bShowAllMenusAfterDelay = true;
    CKIVToolBar::s_BasicCommands.clear();
    CKIVVisualManager::GetInstance()->SetLook2000(false);
    KIVCommandsUsage().ClearCounts();
    ui::testing::ResetPlatform();
  }

  // Shows the page in a sheet of its own frame.
  void Open(ui::PropertyPage* (*page)(CKIVToolbarCustomize&),
            uint32_t flags = kiv_customize::kProgramOptions,
            const std::function<void(CKIVToolbarCustomize&)>& fill = {}) {
    // The order matters: the sheet must exist before fill can add commands to it, and the commands
    // must be there before the page's window is made. The page is made active before Create so
    // that its window comes up with the sheet, which the last check confirms.
    sheet_ = std::make_unique<OptionsPagesSheet>(&frame_, flags);
    if (fill) fill(*sheet_);
    page_ = page(*sheet_);
    ASSERT_TRUE(sheet_->SetActivePage(page_));
    // Naming the base class calls the plain sheet's Create directly, whatever CKIVToolbarCustomize
    // defines under that name.
    ASSERT_TRUE(sheet_->ui::PropertySheet::Create(&frame_));
    ASSERT_TRUE(ui::IsWindow(page_));
  }
  void OpenOptions(uint32_t flags = kiv_customize::kProgramOptions) {
    Open([](CKIVToolbarCustomize& s) -> ui::PropertyPage* { return s.OptionsPage(); }, flags);
  }
  // Valid only while the page's window exists. page_ is not cleared when a test resets sheet_, so
  // it must not be used again until the next Open.
  ui::Window* Item(int id) const { return page_->GetDlgItem(id); }
  bool Checked(int id) const { return page_->IsDlgButtonChecked(id) != 0; }
  // Goes through the button itself, so its check mark and the page's handler both take part. A
  // missing control fails here, but the ASSERT leaves only this helper.
  void Click(int id) {
    auto* button = dynamic_cast<ui::Button*>(Item(id));
    ASSERT_NE(button, nullptr) << id;
    button->Click();
  }
  // Replaces the previous answerer, so a test can answer No and then Yes. The texts gather in
  // questions_ across calls, which lets a test check both the wording and how often it was asked.
  void Answer(int answer) {
    ui::testing::SetMessageBoxAnswerer(
        [this, answer](const std::string& text, const std::string&, uint32_t) {
          questions_.push_back(text);
          return answer;
        });
  }
  // Other sounds may be in the list as well; only requests named "beep" add one.
  int Beeps() const {
    int n = 0;
    for (const std::string& request : ui::testing::EventSoundRequests())
      n += request == "beep";
    return n;
  }

  // Declared first and so destroyed last: the sheet is made with a pointer to this frame.
  toolbar_test::HookFrame frame_;
  std::unique_ptr<OptionsPagesSheet> sheet_;
  // Stays empty outside the Mouse page tests. Creating the manager sets g_pMouseManager and
  // destroying it clears that pointer again.
  std::unique_ptr<CKIVMouseManager> mouse_;
  // Not owned; it points at a page of sheet_ or at a page local to a test.
  ui::PropertyPage* page_ = nullptr;
  std::vector<std::string> questions_;
};

// ---------------------------------------------------------------------------
// Options.

TEST_F(OptionsPagesTest, ScreenTipsOffDisablesShortcutKeysAndOnRestoresThem) {
  // Both values are tried because turning screen tips off must only disable the shortcut key box.
  // If it cleared the stored setting too, the "keys on" round would fail.
  for (const bool keys : {false, true}) {
    SCOPED_TRACE(keys ? "keys on" : "keys off");
    // Set before the sheet is opened, so that the page starts out from this value.
    CKIVToolBar::SetShowShortcutKeys(keys);
    OpenOptions();
    EXPECT_TRUE(Checked(kop::kTooltips));
    EXPECT_TRUE(Item(kop::kShortcutKeys)->IsEnabled());

    Click(kop::kTooltips);
    EXPECT_FALSE(CKIVToolBar::GetShowTooltips());
    EXPECT_FALSE(Item(kop::kShortcutKeys)->IsEnabled());
    // Disabled does not mean off: the setting keeps its value while the box cannot be used.
    EXPECT_EQ(CKIVToolBar::GetShowShortcutKeys(), keys);

    Click(kop::kTooltips);
    EXPECT_TRUE(CKIVToolBar::GetShowTooltips());
    EXPECT_TRUE(Item(kop::kShortcutKeys)->IsEnabled());
    EXPECT_EQ(Checked(kop::kShortcutKeys), keys);
    EXPECT_EQ(CKIVToolBar::GetShowShortcutKeys(), keys);
    // Closed within the loop so that the next round builds a new page from the other value.
    sheet_->Destroy();
    sheet_.reset();
  }
}

TEST_F(OptionsPagesTest, EachCheckBoxSwitchesItsSettingAtOnce) {
  // A frame with a menu bar and basic commands shows the personalised
  // menus too; the page is shown here in a sheet of its own.
  CKIVToolBar::AddBasicCommand(33001);
  // Declared before the sheet, so the sheet is destroyed first and never holds a pointer to a dead
  // page.
  CKIVOptionsPage options(true);
  ui::PropertySheet plain("Customize");
  plain.AddPage(&options);
  ASSERT_TRUE(plain.Create(&frame_));
  // Lets Item, Checked and Click work on this local page. The pointer dangles once the test body
  // ends, which is harmless only because TearDown does not use page_.
  page_ = &options;
  struct Case {
    int id;
    std::function<bool()> setting;
  };
  const Case cases[] = {
      {kop::kShortcutKeys, [] { return CKIVToolBar::GetShowShortcutKeys(); }},
      {kop::kLargeIcons, [] { return CKIVToolBar::IsLargeIcons(); }},
      // Before the box that disables it.
      {kop::kShowAllAfterDelay, [] { return CKIVToolBar::s_bShowAllMenusAfterDelay; }},
      {kop::kRecentlyUsed, [] { return CKIVToolBar::s_bRecentlyUsedMenus; }},
  };
  // Measured before the loop, which turns large icons on; the check after the loop expects twice
  // this width.
  const gfx::Size smallButtons = CKIVToolBar::GetButtonSize();
  for (int id : {kop::kRecentlyUsed, kop::kResetUsage, kop::kPersonalizedLabel})
    EXPECT_TRUE(Item(id)->IsVisible()) << id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each box is compared with the setting's own earlier value, so the same steps fit settings
    // that start on and those that start off.
    const bool before = c.setting();
    EXPECT_EQ(Checked(c.id), before);
    Click(c.id);
    EXPECT_EQ(c.setting(), !before);
  }
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cx, 2 * smallButtons.cx) << "large icons in use";
  EXPECT_FALSE(Item(kop::kShowAllAfterDelay)->IsEnabled()) << "recently used menus are off";
  EXPECT_FALSE(Item(kop::kLook2000)->IsVisible()) << "only the Customize sheet offers it";
  // TearDown looks after sheet_ only, so this local sheet has to close its own window while the
  // page still exists.
  plain.Destroy();
}

TEST_F(OptionsPagesTest, ResettingUsageDataAsksFirst) {
  // One use is counted first, so that the answer No, which keeps 1, can be told from Yes, which
  // brings it to 0.
  KIVCommandsUsage().CountCommand(33001);
  ASSERT_EQ(KIVCommandsUsage().GetUseCount(33001), 1);
  OpenOptions();
  // The expected text comes from the resources, so rewording the question does not break the test.
  // The check for empty keeps a missing text from matching an empty question.
  const std::string question = res::LoadText(kop::kResetUsageQuestion);
  ASSERT_FALSE(question.empty());

  Answer(ui::dlgid::kNo);
  // Sent straight to the page instead of through Click, because in this frame without a menu bar
  // the reset button is hidden and disabled.
  page_->Send(ui::msg::kCommand, ui::WPARAM(kop::kResetUsage), 0);
  EXPECT_EQ(KIVCommandsUsage().GetUseCount(33001), 1);
  Answer(ui::dlgid::kYes);
  page_->Send(ui::msg::kCommand, ui::WPARAM(kop::kResetUsage), 0);
  EXPECT_EQ(KIVCommandsUsage().GetUseCount(33001), 0);
  // Two entries for two presses: the page asks exactly once each time, whatever the answer.
  EXPECT_EQ(questions_, (std::vector<std::string>{question, question}));
}

TEST_F(OptionsPagesTest, WhatTheSheetAndTheFrameLeaveOut) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool basicCommands;
    bool look2000;
  };
  // The test frame has no menu bar: the personalised menus stay hidden
  // either way.
  const Case cases[] = {
      {"program's options", kiv_customize::kProgramOptions, true, true},
      {"no Look 2000", kiv_customize::kProgramOptions & ~kiv_customize::kLook2000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The basic command alone must not bring up the personalised menu controls; the list is
    // emptied at the end of the round so that the second case really runs without one.
    if (c.basicCommands) CKIVToolBar::AddBasicCommand(33001);
    OpenOptions(c.flags);
    EXPECT_EQ(Item(kop::kLook2000)->IsVisible(), c.look2000);
    // Visibility and the enabled state are separate, so both are checked: a control left out must
    // be hidden and disabled.
    EXPECT_EQ(Item(kop::kLook2000)->IsEnabled(), c.look2000);
    for (int id : {kop::kVisualizations, kop::kRecentlyUsed, kop::kResetUsage,
                   kop::kShowAllAfterDelay, kop::kPersonalizedLabel, kop::kPersonalizedLine}) {
      EXPECT_FALSE(Item(id)->IsVisible()) << id;
      EXPECT_FALSE(Item(id)->IsEnabled()) << id;
    }
    EXPECT_TRUE(Item(kop::kLargeIcons)->IsVisible());
    if (c.look2000) {
      // The look belongs to the shared visual manager, so it stays on during the next case;
      // TearDown switches it back.
      Click(kop::kLook2000);
      EXPECT_TRUE(CKIVVisualManager::GetInstance()->m_bLook2000);
    }
    sheet_->Destroy();
    sheet_.reset();
    CKIVToolBar::s_BasicCommands.clear();
  }
}

// ---------------------------------------------------------------------------
// Mouse.

constexpr uint32_t kMouseGlyphs = 33001;
// Like kMouseGlyphs this must not be 0, which means "no command" both in the mouse manager and in
// SelectedCommand().
constexpr uint32_t kMouseKerning = 33002;

// Adds a mouse manager with three views and a sheet with two known commands. Tests call OpenMouse
// first, then act through the list of views and the list of commands and read the result from
// mouse_, since the page edits the manager directly.
class MousePageTest : public OptionsPagesTest {
 protected:
  void OpenMouse() {
    // Beeps of an earlier test do not count here.
    ui::testing::ClearEventSoundRequests();
    // Must come before Open. The page is handed no manager; constructing this one sets
    // g_pMouseManager.
    mouse_ = std::make_unique<CKIVMouseManager>();
    // Icons of the program's resources for two of the views.
    ASSERT_TRUE(mouse_->AddView(3, "Outline", 16931));
    // The views are added as 3, 1, 2, which is neither id order nor alphabetical, so the page has
    // to sort them itself. Icon 0 means the view has none.
    ASSERT_TRUE(mouse_->AddView(1, "Metrics", 0));
    ASSERT_TRUE(mouse_->AddView(2, "Font", 385));
    // Only Outline starts with a command, which gives the tests one view of each kind.
    mouse_->SetViewCommand(3, kMouseKerning);
    Open([](CKIVToolbarCustomize& s) -> ui::PropertyPage* { return s.MousePage(); },
         kiv_customize::kProgramOptions,
         [](CKIVToolbarCustomize& s) {
           // Runs between making the sheet and making its window, so the command list finds both
           // commands when it is filled.
           s.AddCommand("Glyph", CKIVToolbarButton(kMouseGlyphs, -1, "Glyphs"));
           s.AddCommand("Glyph", CKIVToolbarButton(kMouseKerning, -1, "Kerning"));
         });
    views_ = dynamic_cast<ui::ListView*>(Item(kmsp::kViews));
    commands_ = dynamic_cast<ui::ListBox*>(Item(kmsp::kCommands));
    ASSERT_NE(views_, nullptr);
    ASSERT_NE(commands_, nullptr);
  }
  // The cast is unchecked: it is right only after OpenMouse, because page_ can hold an Options
  // page in the base fixture.
  CKIVMousePage* Page() const { return static_cast<CKIVMousePage*>(page_); }
  // Takes a row, not a view id. Each row is set or cleared in turn, so exactly one ends up
  // selected, and -1 matches no row and clears them all. The mask leaves the other state bits
  // alone.
  void SelectView(int index) {
    for (int i = 0; i < views_->GetItemCount(); ++i)
      views_->SetItemState(i, i == index ? ui::lvis::kSelected : 0, ui::lvis::kSelected);
  }
  // Setting the selection from code sends no notification, so the message a user's choice would
  // cause is sent by hand: the control id in the low word and kSelChange in the high word. If no
  // item carries the command, the message still goes out with the old selection.
  void ChooseCommand(uint32_t command) {
    for (int i = 0; i < commands_->GetCount(); ++i)
      if (commands_->GetItemData(i) == command) commands_->SetCurSel(i);
    page_->Send(ui::msg::kCommand,
                ui::WPARAM(kmsp::kCommands) | (ui::WPARAM(ui::lbn::kSelChange) << 16), 0);
  }
  // GetCurSel is negative when nothing is selected; that is reported as 0, the same value as "no
  // command".
  uint32_t SelectedCommand() {
    const int sel = commands_->GetCurSel();
    return sel >= 0 ? uint32_t(commands_->GetItemData(sel)) : 0;
  }

  // Both belong to the page, so they are good only until the sheet is closed.
  ui::ListView* views_ = nullptr;
  ui::ListBox* commands_ = nullptr;
};

TEST_F(MousePageTest, ViewsAreListedAlphabeticallyWithTheirIcons) {
  OpenMouse();
  struct Row {
    std::string text;
    int view;
    bool image;
  };
  // Row order and view ids differ on purpose: Font is row 0 but view 2, so a row that stored its
  // index in place of the id would fail the lParam check.
  const Row rows[] = {{"Font", 2, true}, {"Metrics", 1, false}, {"Outline", 3, true}};
  ASSERT_EQ(views_->GetItemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].text);
    ui::ListViewItem item;
    item.mask = ui::lvif::kText | ui::lvif::kImage | ui::lvif::kParam;
    item.item = i;
    ASSERT_TRUE(views_->GetItem(&item));
    EXPECT_EQ(item.text, rows[i].text);
    EXPECT_EQ(item.lParam, ui::LPARAM(rows[i].view));
    EXPECT_EQ(item.image >= 0, rows[i].image);
  }
  // Three views but two images: Metrics has icon 0, adds nothing to the image list and shows a
  // negative image index.
  EXPECT_EQ(views_->GetImageList(ui::lvsil::kSmall)->Count(), 2);
  EXPECT_GT(views_->GetColumnWidth(0),
            10 + views_->GetImageList(ui::lvsil::kSmall)->imageSize().cx);
  // The first view is selected; it has no command.
  EXPECT_EQ(Page()->SelectedView(), 2);
  EXPECT_TRUE(Checked(kmsp::kNoCommand));
  EXPECT_FALSE(commands_->IsEnabled());
  // The sheet's commands fill the list.
  std::vector<uint32_t> listed;
  for (int i = 0; i < commands_->GetCount(); ++i)
    listed.push_back(uint32_t(commands_->GetItemData(i)));
  // Only presence is checked, so the list may hold other commands and its order does not matter
  // here.
  EXPECT_NE(std::find(listed.begin(), listed.end(), kMouseGlyphs), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), kMouseKerning), listed.end());
}

TEST_F(MousePageTest, TheRadioButtonsAndTheCommandListEditTheSelectedView) {
  OpenMouse();
  // Row 2 is view 3; the row picks the item and the manager is then asked by id.
  SelectView(2);  // Outline, with Kerning
  EXPECT_EQ(Page()->SelectedView(), 3);
  EXPECT_TRUE(Checked(kmsp::kWithCommand));
  EXPECT_TRUE(commands_->IsEnabled());
  EXPECT_EQ(SelectedCommand(), kMouseKerning);

  ChooseCommand(kMouseGlyphs);
  // The manager changes at once, without an OK or Apply.
  EXPECT_EQ(mouse_->GetViewCommand(3), kMouseGlyphs);

  Click(kmsp::kNoCommand);
  // Choosing "no command" stores 0, which removes Kerning's successor from the view and disables
  // the list again.
  EXPECT_EQ(mouse_->GetViewCommand(3), 0u);
  EXPECT_FALSE(commands_->IsEnabled());

  SelectView(1);  // Metrics, with nothing
  // This button enables the list for a view that had no command; the assignment checked below
  // follows the choice of a command.
  Click(kmsp::kWithCommand);
  EXPECT_TRUE(commands_->IsEnabled());
  ChooseCommand(kMouseKerning);
  EXPECT_EQ(mouse_->GetViewCommand(1), kMouseKerning);
  // With a view selected, none of these edits may beep; the next test covers the refusal.
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(MousePageTest, WithNoViewSelectedAChoiceBeepsAndChangesNothing) {
  OpenMouse();
  SelectView(-1);
  EXPECT_EQ(Page()->SelectedView(), -1);
  // Drops whatever was recorded up to now, so that the counts below belong to the two actions
  // alone.
  ui::testing::ClearEventSoundRequests();
  Click(kmsp::kWithCommand);
  EXPECT_EQ(Beeps(), 1);
  ChooseCommand(kMouseGlyphs);
  // The count runs on: one beep for the radio button and one more for the command, so neither is
  // ignored silently.
  EXPECT_EQ(Beeps(), 2);
  for (int view : {1, 2})
    EXPECT_EQ(mouse_->GetViewCommand(view), 0u) << view;
  // Outline keeps the Kerning it started with, so a refused choice neither sets nor clears an
  // assignment.
  EXPECT_EQ(mouse_->GetViewCommand(3), kMouseKerning);
}

}  // namespace options_pages_test
