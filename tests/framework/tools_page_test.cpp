// The Tools page on a sheet: new tools and the limit of the range, deleted
// tools and their toolbar buttons, moves, the fields of the selected tool and
// their enabling, the browse button, and the page that may not be left while
// the Customize sheet refuses the tools.
#include "framework/kiv_tools_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_customize.h"
#include "framework/kiv_user_tools.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/property_sheet.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "toolbar_fixture.h"
#include "customize_input.h"

namespace tools_page_test {

namespace ktp = kiv_tools_page;
namespace vk = ui::vk;

// Handed to the manager as its first argument, ahead of the id range. It lies well outside 5000 to
// 5007, so it cannot be mistaken for the id of a tool.
constexpr uint32_t kPlaceholder = 33345;
constexpr uint32_t kFirst = 5000;
// The last id is itself usable, so the range holds 5007 - 5000 + 1 = 8 tools. The counts and the
// message text in the first test rest on this.
constexpr uint32_t kLast = 5007;

// The fields, the browse button and the pick-list buttons.
constexpr int kToolFields[] = {ktp::kCommand, ktp::kArguments,     ktp::kInitialFolder,
                               ktp::kBrowse,  ktp::kArgumentsMenu, ktp::kFolderMenu};

// A second page to leave the Tools page for.
ui::DialogTemplate ToolsPageOtherTemplate() {
  ui::DialogTemplate t;
  t.caption = "Other";
  t.style = ui::ws::kChild | ui::ws::kCaption | ui::ds::kControl;
  t.units = {0, 0, 230, 154};
  t.items = {ui::dlgitem::Label("Nothing here", -1, {7, 7, 80, 8})};
  return t;
}

// The fixture owns the manager, the sheet and both pages. The sheet only gets raw pointers to its
// pages, so they have to live until its window is gone, which Close sees to.
class ToolsPageTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The reset comes first so that the clock, screen, dialog units and message box answers set
    // below it hold for the whole test.
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true}});
    ui::testing::SetDialogBaseUnits({4, 8});
    // Every message box is answered with OK at once and its text kept, so a refusal can be checked
    // without anyone to click it away.
    ui::testing::SetMessageBoxAnswerer(
        [this](const std::string& text, const std::string&, uint32_t) {
          messages.push_back(text);
          return ui::dlgid::kOk;
        });
    // The manager must exist before Open or a test adds tools to it and before a page is created
    // to show them.
    manager =
        std::make_unique<CKIVUserToolsManager>(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  }
  void TearDown() override {
    // The sheet and pages go while the platform still works and the manager still holds the tools
    // they show. The manager itself lives on until the fixture is destroyed.
    Close();
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
    CKIVToolBar::CleanUpImages();
  }

  // Tools named by the labels, then the page on a modeless sheet.
  void Open(const std::vector<std::string>& labels) {
    // Tools are added before the sheet is created, so the page finds them when it first fills its
    // list. A failed ASSERT in here ends Open only, not the test that called it.
    sheet = std::make_unique<ui::PropertySheet>("Customize");
    page = std::make_unique<CKIVToolsPage>();
    other = std::make_unique<ui::PropertyPage>(ToolsPageOtherTemplate());
    for (const std::string& label : labels) {
      CKIVUserTool* tool = manager->AddTool();
      ASSERT_NE(tool, nullptr);
      tool->label = label;
      // The command goes through a method because setting it also renews the icon, while the other
      // fields are plain members. For "alpha" the tool holds /usr/bin/alpha, -alpha and
      // /tmp/alpha, and the tests compare the fields of the page with exactly these.
      tool->ChangeCommand("/usr/bin/" + label);
      tool->arguments = "-" + label;
      tool->initialFolder = "/tmp/" + label;
    }
    sheet->AddPage(page.get());
    sheet->AddPage(other.get());
    ASSERT_TRUE(sheet->Create(nullptr));
    ui::testing::RunUntilIdle();
    ASSERT_TRUE(page->created());
  }
  // The sheet's window goes before its pages.
  void Close() {
    // Both checks are needed: a test may never have called Open, and a sheet may exist whose
    // window was not created. That also lets Close run several times in a row, as the first test
    // does.
    if (sheet && sheet->created()) sheet->Destroy();
    sheet.reset();
    page.reset();
    other.reset();
  }
  CKIVToolsList& List() { return page->ToolsList(); }
  void FocusList() {
    // The pending messages are run so that the focus has settled before a test presses keys, which
    // go to the focused window.
    List().ListWindow()->SetFocus();
    ui::testing::RunUntilIdle();
  }
  void Press(uint32_t key, std::vector<uint32_t> modifiers = {}) { CustomizePressKey(key, modifiers); }
  void Type(const std::string& text) { CustomizeTypeText(text); }
  // Reads the manager and not the list window, so a test that compares these labels checks the
  // stored order and not just what is drawn.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (const auto& tool : manager->Tools())
      labels.push_back(tool->label);
    return labels;
  }
  // The result has six entries in the order of kToolFields, whatever happens: a control that is
  // missing fails the test and counts as disabled, so comparisons with a vector of six still line
  // up.
  std::vector<bool> FieldsEnabled() {
    std::vector<bool> enabled;
    for (int id : kToolFields) {
      ui::Window* control = page->GetDlgItem(id);
      EXPECT_NE(control, nullptr) << id;
      enabled.push_back(control != nullptr && control->IsEnabled());
    }
    return enabled;
  }

  // Declared first and so destroyed last, after any sheet or page that still points at its tools.
  std::unique_ptr<CKIVUserToolsManager> manager;
  std::vector<std::string> messages;
  std::unique_ptr<ui::PropertySheet> sheet;
  std::unique_ptr<CKIVToolsPage> page;
  std::unique_ptr<ui::PropertyPage> other;
};

TEST_F(ToolsPageTest, ANamedEntryMakesAToolUntilTheRangeIsFull) {
  struct Case {
    const char* name;
    int existing;
    std::string typed;
    size_t tools;
    std::vector<std::string> messages;
  };
  // With 7 tools the new one fills the range. With 8 the name is typed all the same, then the box
  // appears and the count stays 8. A bare return, with no name typed, adds nothing and raises no
  // box.
  const std::vector<Case> cases = {
      {"FirstTool", 0, "viewer\r", 1, {}},
      {"EighthTool", 7, "viewer\r", 8, {}},
      {"NinthTool", 8, "viewer\r", 8, {"You may define up to 8 tools."}},
      {"NameCleared", 3, "\r", 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sheet of the previous case goes before its manager, since the page and its list hold
    // pointers to the manager's tools.
    Close();
    messages.clear();
    // The old manager is destroyed before the next one is built. Assigning over it would run its
    // destructor after the new constructor, and the global pointer g_pUserToolsManager depends on
    // both.
    manager.reset();
    manager =
        std::make_unique<CKIVUserToolsManager>(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
    std::vector<std::string> labels;
    for (int i = 0; i < c.existing; ++i)
      labels.push_back("t" + std::to_string(i));
    Open(labels);
    ASSERT_EQ(List().EntryCount(), c.existing);
    FocusList();
    Press(vk::kInsert);
    // Naming starts even when eight tools exist, so the limit shows up only in what follows the
    // typed name.
    ASSERT_TRUE(List().IsNamingNewEntry());
    Type(c.typed);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(manager->Tools().size(), c.tools);
    // The list shows exactly the manager's tools.
    ASSERT_EQ(List().EntryCount(), int(manager->Tools().size()));
    for (int i = 0; i < List().EntryCount(); ++i) {
      EXPECT_EQ(List().ToolAt(i), manager->Tools()[size_t(i)].get());
      EXPECT_EQ(List().EntryText(i), manager->Tools()[size_t(i)]->label);
    }
    if (c.tools > size_t(c.existing)) {
      // The new tool takes the lowest free id, the name, and the fields.
      CKIVUserTool* made = manager->Tools().back().get();
      EXPECT_EQ(made->label, "viewer");
      // The existing tools took the ids from 5000 upwards without a gap, so their count is the
      // offset of the next free one: with 7 tools, 5000 to 5006 are taken and the new tool gets
      // 5007.
      EXPECT_EQ(made->commandId, kFirst + uint32_t(c.existing));
      EXPECT_EQ(page->SelectedTool(), made);
      EXPECT_EQ(FieldsEnabled(), std::vector<bool>(6, true));
      // A new tool has a name but no command yet, so the field is empty although it is enabled.
      EXPECT_EQ(page->GetDlgItemText(ktp::kCommand), "");
    }
  }
}

TEST_F(ToolsPageTest, TheFieldsFollowTheSelectionAndWriteIntoTheTool) {
  Open({"alpha", "beta"});
  // The first entry is selected and shown.
  EXPECT_EQ(page->SelectedTool(), manager->Tools()[0].get());
  EXPECT_EQ(page->GetDlgItemText(ktp::kCommand), "/usr/bin/alpha");
  EXPECT_EQ(page->GetDlgItemText(ktp::kArguments), "-alpha");
  EXPECT_EQ(page->GetDlgItemText(ktp::kInitialFolder), "/tmp/alpha");
  EXPECT_EQ(FieldsEnabled(), std::vector<bool>(6, true));

  // Selecting in the list is all the test does here; the page has to follow by itself and load the
  // fields from the other tool.
  List().SelectEntry(1);
  EXPECT_EQ(page->SelectedTool(), manager->Tools()[1].get());
  EXPECT_EQ(page->GetDlgItemText(ktp::kArguments), "-beta");

  // Edits go straight into the tool.
  page->SetDlgItemText(ktp::kCommand, "/opt/bin/gamma");
  page->SetDlgItemText(ktp::kArguments, "--all");
  page->SetDlgItemText(ktp::kInitialFolder, "/srv");
  // Any messages caused by the new texts are handled before the tool is read.
  ui::testing::RunUntilIdle();
  CKIVUserTool* beta = manager->Tools()[1].get();
  EXPECT_EQ(beta->Command(), "/opt/bin/gamma");
  EXPECT_EQ(beta->arguments, "--all");
  EXPECT_EQ(beta->initialFolder, "/srv");

  // Nothing selected: the fields empty and everything of a tool disabled.
  List().ListWindow()->SetItemState(-1, 0, ui::lvis::kSelected);
  // An index of -1 addresses every item, as in a Win32 list view, so the call above clears the
  // selected state of the whole list and leaves no current tool.
  ui::testing::RunUntilIdle();
  EXPECT_EQ(page->SelectedTool(), nullptr);
  EXPECT_EQ(FieldsEnabled(), std::vector<bool>(6, false));
  for (int id : {ktp::kCommand, ktp::kArguments, ktp::kInitialFolder})
    EXPECT_EQ(page->GetDlgItemText(id), "") << id;
  // The pick-list buttons stay hidden: this program names no menus.
  EXPECT_FALSE(page->GetDlgItem(ktp::kArgumentsMenu)->IsVisible());
  EXPECT_FALSE(page->GetDlgItem(ktp::kFolderMenu)->IsVisible());
}

TEST_F(ToolsPageTest, WithoutToolsNothingOfAToolIsEnabled) {
  // With no first entry to select, the page must reach the same disabled state as after a cleared
  // selection, this time from the start.
  Open({});
  EXPECT_EQ(List().EntryCount(), 0);
  EXPECT_EQ(FieldsEnabled(), std::vector<bool>(6, false));
}

TEST_F(ToolsPageTest, DeletingAToolTakesItsButtonsOffTheToolbars) {
  toolbar_test::HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar bar;
  // This is a real toolbar on a real frame, so the whole way is covered: the key in the list, the
  // manager's removal, and the button that disappears.
  ASSERT_TRUE(bar.Create(&frame));
  Open({"alpha", "beta", "gamma"});
  // "beta" (5001) was dragged onto the bar, next to another command.
  ASSERT_GE(bar.InsertButton(CKIVToolbarButton(kFirst + 1, -1, "beta")), 0);
  // The second button belongs to no tool. It has to survive, which shows that removal goes by
  // command and does not clear the bar.
  ASSERT_GE(bar.InsertButton(CKIVToolbarButton(40001, -1, "Open")), 0);

  List().SelectEntry(1);
  FocusList();
  Press(vk::kDelete);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"alpha", "gamma"}));
  EXPECT_EQ(bar.CommandToIndex(kFirst + 1), -1);
  EXPECT_GE(bar.CommandToIndex(40001), 0);
  // The entry after it is selected and shown.
  EXPECT_EQ(List().SelectedEntry(), 1);
  // "gamma" moved up from place 2 to place 1 when "beta" went, so the selected index stays 1 while
  // the tool behind it changes, and the fields must be loaded anew.
  EXPECT_EQ(page->SelectedTool(), manager->Tools()[1].get());
  EXPECT_EQ(page->GetDlgItemText(ktp::kCommand), "/usr/bin/gamma");
  // The window of the bar goes while its parent frame still exists.
  bar.Destroy();
}

TEST_F(ToolsPageTest, MovesReorderTheManagersTools) {
  Open({"alpha", "beta", "gamma"});
  struct Case {
    const char* name;
    int selected;
    uint32_t key;
    std::vector<std::string> labels;
  };
  // The cases share one sheet, so each starts from the order the one before it left. "beta" moves
  // up in the first, cannot go higher in the second, and moves back down in the third, which
  // restores alpha, beta, gamma. The last finds "gamma" already at the end.
  const std::vector<Case> cases = {
      {"SecondUp", 1, vk::kUp, {"beta", "alpha", "gamma"}},
      {"FirstUpStays", 0, vk::kUp, {"beta", "alpha", "gamma"}},
      {"FirstDown", 0, vk::kDown, {"alpha", "beta", "gamma"}},
      {"LastDownStays", 2, vk::kDown, {"alpha", "beta", "gamma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List().SelectEntry(c.selected);
    FocusList();
    // Alt with an arrow moves the selected entry itself.
    Press(c.key, {vk::kMenu});
    EXPECT_EQ(Labels(), c.labels);
    for (int i = 0; i < List().EntryCount(); ++i)
      EXPECT_EQ(List().ToolAt(i), manager->Tools()[size_t(i)].get());
  }
}

TEST_F(ToolsPageTest, RenamingAnEntryRenamesItsTool) {
  Open({"alpha", "beta"});
  List().SelectEntry(1);
  FocusList();
  // The codes of the function keys follow one another, so this is F2, which starts the renaming of
  // the selected entry. The result is "delta" and not "betadelta", so the typed text replaces the
  // old label.
  Press(vk::kF1 + 1);
  Type("delta\r");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"alpha", "delta"}));
  // Renaming shares the edit box with naming a new entry, so the count makes sure no third tool
  // was made.
  EXPECT_EQ(manager->Tools().size(), 2u);
}

TEST_F(ToolsPageTest, BrowseAsksForAProgramAndTakesItAsTheCommand) {
  Open({"alpha"});
  std::vector<ui::testing::FileDialogRequest> requests;
  // The answerer captures this by reference, so the test turns the second click from cancel to OK
  // just by changing the variable.
  int answer = ui::dlgid::kCancel;
  ui::testing::SetFileDialogAnswerer([&](const ui::testing::FileDialogRequest& request) {
    requests.push_back(request);
    ui::testing::FileDialogAnswer a;
    a.code = answer;
    // A path is given even with the cancel code. The check after the first click therefore proves
    // that the code decides, not an empty path.
    a.paths = {"/opt/tools/hinter"};
    return a;
  });
  // This is the message a click on the button sends: the control id and the click code packed into
  // one parameter, the control itself in the other.
  page->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(ktp::kBrowse), ui::bn::kClicked),
             reinterpret_cast<ui::LPARAM>(page->GetDlgItem(ktp::kBrowse)));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].open);
  EXPECT_EQ(requests[0].defaultExtension, "exe");
  // The manager's filter: programs first, every file last.
  ASSERT_EQ(requests[0].filters.size(), ui::ParseFileFilters(manager->FileFilter()).size());
  EXPECT_EQ(requests[0].filters.front().text, "Executable (*.exe)");
  EXPECT_EQ(requests[0].filters.back().text, "All Files (*.*)");
  EXPECT_EQ(manager->Tools()[0]->Command(), "/usr/bin/alpha");  // cancelled

  // The same path comes back, now with OK, and has to reach both the field and the tool.
  answer = ui::dlgid::kOk;
  page->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(ktp::kBrowse), ui::bn::kClicked),
             reinterpret_cast<ui::LPARAM>(page->GetDlgItem(ktp::kBrowse)));
  EXPECT_EQ(page->GetDlgItemText(ktp::kCommand), "/opt/tools/hinter");
  EXPECT_EQ(manager->Tools()[0]->Command(), "/opt/tools/hinter");
}

// The Customize sheet with only the Tools page and a plain one, its tool
// hooks recorded. Its window is the test's to destroy.
class ToolsPageSheet : public CKIVToolbarCustomize {
 public:
  ToolsPageSheet() : CKIVToolbarCustomize(nullptr, false, 0) {}
  void BeforeToolListChange() override { heard.push_back("list"); }
  void BeforeToolChange(CKIVUserTool* tool) override { heard.push_back("before " + Name(tool)); }
  void AfterToolChange(CKIVUserTool* tool) override { heard.push_back("after " + Name(tool)); }
  // One log for all three hooks, so that the tests can check their order relative to each other.
  std::vector<std::string> heard;

 protected:
  // Does nothing, so the end of the window leaves the object alone and the unique_ptr in the test
  // stays its only owner.
  void PostNcDestroy() override {}

 private:
  // The hooks get a null tool when nothing is selected before or after a change.
  static std::string Name(const CKIVUserTool* tool) { return tool ? tool->label : "none"; }
};

TEST_F(ToolsPageTest, TheCustomizeSheetMayRefuseToLetThePageBeLeft) {
  for (const char* label : {"alpha", "beta"})
    manager->AddTool()->label = label;
  other = std::make_unique<ui::PropertyPage>(ToolsPageOtherTemplate());
  // This test does not call Open. The sheet is a local that goes before the fixture's second page
  // does, and TearDown finds no sheet of its own to destroy.
  auto customize = std::make_unique<ToolsPageSheet>();
  // Removing page 0 until none is left avoids counting indexes that shift with each removal. The
  // Tools page is then put back in front, as page 0.
  while (customize->GetPageCount() > 0)
    customize->RemovePage(0);
  customize->AddPage(customize->ToolsPage());
  customize->AddPage(other.get());
  // The cast names the Create of ui::PropertySheet, which takes just a parent.
  ASSERT_TRUE(static_cast<ui::PropertySheet*>(customize.get())->Create(nullptr));
  ui::testing::RunUntilIdle();
  CKIVToolsPage* tools = customize->ToolsPage();
  ASSERT_EQ(customize->GetActivePage(), tools);
  // The list is announced, then the first tool is selected.
  EXPECT_EQ(customize->heard, (std::vector<std::string>{"list", "before none", "after alpha"}));

  customize->heard.clear();
  tools->ToolsList().SelectEntry(1);
  // Each change of a selected state is heard: the old entry's loss, then
  // the new one's gain.
  EXPECT_EQ(customize->heard,
            (std::vector<std::string>{"before alpha", "after none", "before none", "after beta"}));

  std::vector<std::vector<CKIVUserTool*>> asked;
  bool accept = false;
  // The validator hears the tools as the page hands them over and answers with the current value
  // of accept, so one validator serves both the refusal and the consent.
  customize->toolsValidator = [&](const std::vector<CKIVUserTool*>& list) {
    asked.push_back(list);
    return accept;
  };
  // A refusal must show twice: in the return value and in the page that stays active. The
  // validator is asked once and gets the tools in the manager's order.
  EXPECT_FALSE(customize->SetActivePage(1));
  EXPECT_EQ(customize->GetActivePage(), tools);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            (std::vector<CKIVUserTool*>{manager->Tools()[0].get(), manager->Tools()[1].get()}));
  accept = true;
  EXPECT_TRUE(customize->SetActivePage(1));
  EXPECT_EQ(customize->GetActivePage(), other.get());
  // The window goes here, while both pages still exist.
  customize->Destroy();
}

// The sheet is a plain ui::PropertySheet with no validator to ask, so the page must not depend on
// sitting in a CKIVToolbarCustomize.
TEST_F(ToolsPageTest, OnAnotherSheetThePageIsLeftFreely) {
  Open({"alpha"});
  EXPECT_TRUE(sheet->SetActivePage(1));
  EXPECT_EQ(sheet->GetActivePage(), other.get());
}

}  // namespace tools_page_test
