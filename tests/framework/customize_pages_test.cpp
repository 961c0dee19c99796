// The Commands and Toolbars pages on a live frame: the toolbar list and its
// checks, the buttons' states, Reset All, New, Rename and Delete, the
// command list's order and description, and a command dragged onto a bar.
#include "framework/kiv_customize_pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "customize_sheet_fixture.h"
#include "framework/kiv_command_images.h"
#include "framework/kiv_toolbar_customize.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/message_box.h"

namespace {

using customize_sheet_fixture::Beeps;
using customize_sheet_fixture::SheetTest;
namespace kc = kiv_customize;

// Selects an entry of a page's list as a click would: the selection, then
// the selection-change notification.
void PagesPick(ui::Dialog& page, ui::ListBox& list, int id, int index) {
  list.SetCurSel(index);
  page.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), ui::lbn::kSelChange),
            reinterpret_cast<ui::LPARAM>(&list));
  ui::testing::RunUntilIdle();
}

// A command the Commands page's tests put into a category.
struct PagesCommand {
  std::string category;
  uint32_t command;
  std::string text;
  std::string qualified;
};

class CustomizePagesTest : public SheetTest {
 protected:
  void TearDown() override {
    SheetTest::TearDown();
    KIVCommandImages::Instance().ResetAll();
    CKIVToolBar::s_DefaultImages.clear();
  }

  // The sheet open on the Toolbars page.
  CKIVToolbarsPage& OpenToolbars() {
    sheet_ = Open();
    EXPECT_NE(sheet_, nullptr);
    EXPECT_TRUE(sheet_->SetActivePage(sheet_->ToolbarsPage()));
    ui::testing::RunUntilIdle();
    return *sheet_->ToolbarsPage();
  }
  // The entries as "text" with "*" when checked and "!" when the check is
  // locked.
  static std::vector<std::string> Entries(CKIVCheckListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
      out.push_back(list.GetItemText(i) + (list.GetCheck(i) ? "*" : "") +
                    (list.IsCheckEnabled(i) ? "" : "!"));
    return out;
  }
  static void Select(CKIVToolbarsPage& page, const std::string& text) {
    CKIVCheckListBox& list = page.ToolbarsList();
    const int index = list.FindStringExact(-1, text);
    ASSERT_GE(index, 0) << text;
    PagesPick(page, list, kc::kToolbarsList, index);
  }
  // "E" or "-" for Reset, Rename, Delete and the text-labels box.
  static std::string ButtonStates(CKIVToolbarsPage& page) {
    std::string out;
    for (int id : {kc::kResetButton, kc::kRenameButton, kc::kDeleteButton, kc::kTextLabelsCheck})
      out += page.GetDlgItem(id)->IsEnabled() ? "E" : "-";
    return out;
  }
  // "&New..." with the name given, as the user would.
  CKIVToolBar* NewToolbar(CKIVToolbarsPage& page, const std::string& name) {
    page.askName = [name](const std::string&) { return std::optional<std::string>(name); };
    ClickItem(&page, kc::kNewButton);
    return page.SelectedToolbar();
  }

  CKIVToolbarCustomize* sheet_ = nullptr;
};

TEST_F(CustomizePagesTest, TheListShowsTheFramesBarsWithTheirChecks) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  ui::ShowControlBar(&frame, &frame.untitled, false, false);
  ui::testing::RunUntilIdle();
  CKIVToolbarsPage& page = OpenToolbars();
  // Sorted; the hidden bar unchecked; the menu bar's check locked.
  EXPECT_EQ(Entries(page.ToolbarsList()),
            (std::vector<std::string>{"<Untitled>", "Menu Bar*!", "Standard*"}));
  EXPECT_EQ(ButtonStates(page), "----");

  Select(page, "Menu Bar");
  EXPECT_EQ(ButtonStates(page), "E---") << "the menu bar may be reset, not renamed";
  const CKIVToolBar* user = NewToolbar(page, "Mine");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(ButtonStates(page), "-EEE");
  EXPECT_EQ(Entries(page.ToolbarsList()),
            (std::vector<std::string>{"<Untitled>", "Menu Bar*!", "Mine*", "Standard*"}));
}

TEST_F(CustomizePagesTest, ChecksShowAndHideBarsButTheMenuBarsSnapsBack) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  CKIVToolbarsPage& page = OpenToolbars();
  CKIVCheckListBox& list = page.ToolbarsList();

  // A click on the check box hides the bar at once, a second shows it.
  const int standard = list.FindStringExact(-1, "Standard");
  ui::Rect item;
  ASSERT_TRUE(list.GetItemRect(standard, &item));
  ui::testing::Click(&list, {item.left + 5, item.top + item.Height() / 2});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list.GetCheck(standard), 0);
  EXPECT_FALSE(frame.toolbar.IsVisible());
  ui::testing::AdvanceClock(1000);
  ui::testing::Click(&list, {item.left + 5, item.top + item.Height() / 2});
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(frame.toolbar.IsVisible());

  // The menu bar: its check cleared by any other way comes back with a
  // beep, and the bar stays.
  Select(page, "Menu Bar");
  const int menuBar = list.GetCurSel();
  list.SetCheck(menuBar, 0);
  page.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(kc::kToolbarsList), kc::kCheckChange),
            reinterpret_cast<ui::LPARAM>(&list));
  EXPECT_EQ(list.GetCheck(menuBar), 1);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(frame.menuBar.IsVisible());
  // A double click on its text beeps too and changes nothing.
  ASSERT_TRUE(list.GetItemRect(menuBar, &item));
  page.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(kc::kToolbarsList), ui::lbn::kDblClk),
            reinterpret_cast<ui::LPARAM>(&list));
  EXPECT_EQ(list.GetCheck(menuBar), 1);
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(CustomizePagesTest, NewRenameAndDeleteUserToolbars) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  CKIVToolbarsPage& page = OpenToolbars();
  CKIVToolBar* bar = NewToolbar(page, "Mine");
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(frame.SentOf(KIVToolbarMessageIds().create).size(), 1u);
  EXPECT_TRUE(bar->IsVisible());

  // Renamed while floating: the floating frame takes the name at once.
  ASSERT_TRUE(ui::FloatControlBar(&frame, bar, {1200, 100}));
  ui::testing::RunUntilIdle();
  ui::Window* floating = bar->GetTopLevel();
  ASSERT_NE(floating, &frame);
  page.askName = [](const std::string& preset) {
    EXPECT_EQ(preset, "Mine");
    return std::optional<std::string>("Ours");
  };
  ClickItem(&page, kc::kRenameButton);
  EXPECT_EQ(bar->GetText(), "Ours");
  EXPECT_EQ(floating->GetText(), "Ours");
  EXPECT_EQ(page.SelectedToolbar(), bar);
  EXPECT_EQ(Entries(page.ToolbarsList()),
            (std::vector<std::string>{"<Untitled>*", "Menu Bar*!", "Ours*", "Standard*"}));
  // Cancel in the name dialog changes nothing.
  page.askName = [](const std::string&) { return std::optional<std::string>(); };
  ClickItem(&page, kc::kRenameButton);
  EXPECT_EQ(bar->GetText(), "Ours");

  // Delete: No keeps it; a frame that refuses beeps; Yes deletes it.
  int asked = 0;
  int answer = ui::dlgid::kNo;
  ui::testing::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    ++asked;
    EXPECT_EQ(text, "Do you really want to delete the toolbar 'Ours'?");
    return answer;
  });
  ASSERT_TRUE(page.GetDlgItem(kc::kDeleteButton)->IsEnabled());
  ASSERT_TRUE(page.GetDlgItem(kc::kDeleteButton)->IsVisible());
  ClickItem(&page, kc::kDeleteButton);
  EXPECT_EQ(page.ToolbarsList().GetCount(), 4);
  answer = ui::dlgid::kYes;
  frame.refuseDelete = true;
  ClickItem(&page, kc::kDeleteButton);
  EXPECT_EQ(page.ToolbarsList().GetCount(), 4);
  EXPECT_EQ(Beeps(), 1);
  frame.refuseDelete = false;
  ClickItem(&page, kc::kDeleteButton);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(Entries(page.ToolbarsList()),
            (std::vector<std::string>{"<Untitled>*", "Menu Bar*!", "Standard*"}));
  EXPECT_EQ(page.ToolbarsList().GetCurSel(), 0);
  EXPECT_TRUE(frame.core().UserToolbars().empty());
}

TEST_F(CustomizePagesTest, NewWithAFrameThatRefusesBeepsAndKeepsTheList) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  frame.refuseCreate = true;
  CKIVToolbarsPage& page = OpenToolbars();
  const std::vector<std::string> before = Entries(page.ToolbarsList());
  EXPECT_EQ(NewToolbar(page, "Mine"), nullptr);
  EXPECT_EQ(Entries(page.ToolbarsList()), before);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(frame.SentOf(KIVToolbarMessageIds().create).size(), 1u);
}

TEST_F(CustomizePagesTest, ResetAllRestoresTheDefaultImagesAfterAYes) {
  constexpr uint32_t kCommand = 101;
  for (int answer : {ui::dlgid::kNo, ui::dlgid::kYes}) {
    SCOPED_TRACE(answer);
    CKIVToolBar::s_DefaultImages = {{kCommand, 3}};
    KIVCommandImages& images = KIVCommandImages::Instance();
    images.ResetAll();
    // The user drew an image of their own for the command.
    images.SetCmdImage(kCommand, 7, true);
    MakeFrame();
    CKIVToolbarsPage& page = OpenToolbars();
    ui::testing::SetMessageBoxAnswerer([answer](const std::string& text, const std::string&, uint32_t) {
      EXPECT_EQ(text,
                "All your changes will be lost! Do you really want to reset all toolbars and "
                "menus?");
      return answer;
    });
    ClickItem(&page, kc::kResetAllButton);
    const bool reset = answer == ui::dlgid::kYes;
    EXPECT_EQ(images.GetCmdImage(kCommand, false), reset ? 3 : -1);
    EXPECT_EQ(images.GetCmdImage(kCommand, true), reset ? -1 : 7);
    ClickItem(sheet_, ui::sheet_id::kCancel);
    frame_.reset();
  }
}

TEST_F(CustomizePagesTest, TextLabelsFollowTheSelectedBar) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  CKIVToolbarsPage& page = OpenToolbars();
  Select(page, "Standard");
  ASSERT_FALSE(frame.toolbar.m_bTextLabels);
  ClickItem(&page, kc::kTextLabelsCheck);
  EXPECT_TRUE(frame.toolbar.m_bTextLabels);
  ClickItem(&page, kc::kTextLabelsCheck);
  EXPECT_FALSE(frame.toolbar.m_bTextLabels);
}

class CustomizeCommandsPageTest : public SheetTest {
 protected:
  // The sheet open on the Commands page with the categories given.
  CKIVCustomizePage& OpenWith(const std::vector<PagesCommand>& adds) {
    MakeFrame();
    sheet_ = new CKIVToolbarCustomize(frame_.get(), false);
    for (const PagesCommand& add : adds) {
      CKIVToolbarButton button(add.command, -1, add.text.c_str());
      button.m_strAltText = add.qualified;
      sheet_->AddCommand(add.category, button);
    }
    EXPECT_TRUE(sheet_->Create());
    ui::testing::RunUntilIdle();
    return *sheet_->CommandsPage();
  }
  static void SelectCategory(CKIVCustomizePage& page, const std::string& name) {
    auto* list = dynamic_cast<ui::ListBox*>(page.GetDlgItem(kc::kCategoriesList));
    ASSERT_NE(list, nullptr);
    const int index = list->FindStringExact(-1, name);
    ASSERT_GE(index, 0) << name;
    PagesPick(page, *list, kc::kCategoriesList, index);
  }
  // The entries as "text=command".
  static std::vector<std::string> Commands(CKIVCustomizePage& page) {
    std::vector<std::string> out;
    CKIVButtonsListBox& list = page.CommandsList();
    for (int i = 0; i < list.GetCount(); ++i)
      out.push_back(list.GetItemText(i) + "=" + std::to_string(list.ButtonAt(i)->m_nCommand));
    return out;
  }
  CKIVToolbarCustomize* sheet_ = nullptr;
};

TEST_F(CustomizeCommandsPageTest, AllCommandsSortsByBytesAndKeepsEqualTextsInOrder) {
  CKIVCustomizePage& page = OpenWith({
      {"Edit", 1, "b", ""},
      {"Edit", 2, "Same", ""},
      {"Edit", 3, "a", ""},
      {"Edit", 4, "B", ""},
      {"View", 5, "Same", ""},
      {"View", 6, "Copy", "ViewCopy"},
      {"View", 7, "Copy", "ViewSpecialCopy"},
      {"View", 8, "Paste", "ViewPaste"},
  });
  // The first category is shown at once, in its own order.
  EXPECT_EQ(Commands(page), (std::vector<std::string>{"New Menu=0"}));
  SelectCategory(page, "Edit");
  EXPECT_EQ(Commands(page), (std::vector<std::string>{"b=1", "Same=2", "a=3", "B=4"}));
  // Qualified names only for texts that repeat in the category.
  SelectCategory(page, "View");
  EXPECT_EQ(Commands(page), (std::vector<std::string>{"Same=5", "ViewCopy=6",
                                                      "ViewSpecialCopy=7", "Paste=8"}));
  SelectCategory(page, "All Commands");
  EXPECT_EQ(Commands(page),
            (std::vector<std::string>{"B=4", "New Menu=0", "Same=2", "Same=5", "ViewCopy=6",
                                      "ViewPaste=8", "ViewSpecialCopy=7", "a=3", "b=1"}));
}

TEST_F(CustomizeCommandsPageTest, TheDescriptionIsTheCommandsPrompt) {
  CKIVCustomizePage& page = OpenWith({{"File", 57601, "Open", ""}});
  SelectCategory(page, "All Commands");
  CKIVButtonsListBox& list = page.CommandsList();
  struct Case {
    std::string entry;
    std::string description;
  };
  for (const Case& c : {Case{"Open", "Open an existing font file"}, Case{"New Menu", "New Menu"}}) {
    const int index = list.FindStringExact(-1, c.entry);
    ASSERT_GE(index, 0);
    PagesPick(page, list, kc::kCommandsList, index);
    EXPECT_EQ(page.GetDlgItemText(kc::kDescription), c.description);
    EXPECT_EQ(page.SelectedButton(), list.ButtonAt(index));
  }
  SelectCategory(page, "File");
  EXPECT_EQ(page.GetDlgItemText(kc::kDescription), "");
  EXPECT_EQ(page.SelectedButton(), nullptr);
}

TEST_F(CustomizeCommandsPageTest, ACommandDraggedOntoABarIsInsertedThere) {
  CKIVCustomizePage& page = OpenWith({{"File", 57601, "Open", ""}});
  SelectCategory(page, "File");
  customize_sheet_fixture::SheetFrame& frame = *frame_;
  ASSERT_TRUE(CKIVToolBar::IsCustomizeMode());
  ASSERT_EQ(frame.toolbar.GetCount(), 2);
  CKIVButtonsListBox& list = page.CommandsList();
  CKIVToolbarButton* listed = list.ButtonAt(0);
  ASSERT_NE(listed, nullptr);
  ASSERT_EQ(listed->m_nCommand, 57601u);

  // Pressed on the entry, moved over the bar's second button, released.
  ui::Rect item;
  ASSERT_TRUE(list.GetItemRect(0, &item));
  const gfx::Rect target = frame.toolbar.GetButton(1)->m_rect;
  const ui::Point over{target.left + 3, target.top + target.Height() / 2};
  ui::testing::MouseDown(&list, ui::testing::Button::kLeft, {item.left + 10, item.top + 5});
  ui::testing::MouseMove(&frame.toolbar, {over.x - 1, over.y});
  ui::testing::MouseMove(&frame.toolbar, over);
  ui::testing::MouseUp(&frame.toolbar, ui::testing::Button::kLeft, over);
  ui::testing::RunUntilIdle();

  ASSERT_EQ(frame.toolbar.GetCount(), 3);
  EXPECT_EQ(frame.toolbar.GetItemID(1), 57601u);
  // A copy: the sheet's button stays where it was, as it was.
  EXPECT_NE(frame.toolbar.GetButton(1), listed);
  EXPECT_EQ(list.ButtonAt(0), listed);
  EXPECT_FALSE(listed->m_bFromCommandList);
}

}  // namespace
