// The Customize sheet: its page set by the managers in use, customise mode
// while it is open, its Close and Help buttons, Close with a refusing tools
// check, the toolbars' checks kept in step, its categories filled from the
// menus and the lists filled from them.
#include "framework/kiv_toolbar_customize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "customize_sheet_fixture.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_keyboard_page.h"
#include "framework/kiv_menu_page.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_options_pages.h"
#include "framework/kiv_user_tools.h"
#include "platform/controls_lists.h"
#include "platform/menu.h"
#include "resources/accelerators.h"

namespace {

using customize_sheet_fixture::Beeps;
using customize_sheet_fixture::SheetTest;
namespace kc = kiv_customize;

// The sheet's pages by name, in order.
std::vector<std::string> PageNames(const CKIVToolbarCustomize& sheet) {
  // Pages are recognised by address against the sheet's own accessors, so the result doesn't
  // depend on tab captions. A page that matches no accessor becomes "?", which makes a comparison
  // with the expected names fail instead of letting an unexpected page pass unnoticed.
  std::vector<std::string> out;
  for (int i = 0; i < sheet.GetPageCount(); ++i) {
    const ui::PropertyPage* page = sheet.GetPage(i);
    if (page == sheet.CommandsPage()) out.push_back("Commands");
    else if (page == sheet.ToolbarsPage()) out.push_back("Toolbars");
    else if (page == sheet.ToolsPage()) out.push_back("Tools");
    else if (page == sheet.KeyboardPage()) out.push_back("Keyboard");
    else if (page == sheet.MenuPage()) out.push_back("Menu");
    else if (page == sheet.MousePage()) out.push_back("Mouse");
    else if (page == sheet.OptionsPage()) out.push_back("Options");
    else out.push_back("?");
  }
  return out;
}

// A template of documents whose frames share a menu of their own.
class SheetDocTemplate : public KIVDocTemplate {
 public:
  // The template owns the menu and SharedMenu() lends it out. With an empty accelerator table and
  // no document frames, the menu is all that it contributes to a sheet.
  explicit SheetDocTemplate(std::unique_ptr<ui::Menu> menu) : menu_(std::move(menu)) {}
  int32_t ResourceId() const override { return 900; }
  ui::AccelTable AccelTable() const override { return {}; }
  void SetAccelTable(ui::AccelTable) override {}
  std::vector<ui::Window*> DocumentFrames() override { return {}; }
  ui::Menu* SharedMenu() const override { return menu_.get(); }

 private:
  std::unique_ptr<ui::Menu> menu_;
};

// Puts back the global state that the tests change. GoogleTest builds a new fixture object for
// each test and runs TearDown even when an ASSERT has ended the body early.
class CustomizeSheetTest : public SheetTest {
 protected:
  void TearDown() override {
    SheetTest::TearDown();
    g_pUserToolsManager = toolsBefore_;
    // The list holds plain addresses of templates that live on a test's stack. Clearing it here
    // covers a body that returned before its own clear.
    KIVDocTemplates().clear();
  }
  // Read while the fixture is being constructed, before a test body can put its own manager in the
  // global.
  CKIVUserToolsManager* toolsBefore_ = g_pUserToolsManager;
};

TEST_F(CustomizeSheetTest, TheManagersInUseDecideThePages) {
  struct Case {
    bool keyboard, accelerators, contextMenus, menuBar, tools, mouse;
    std::vector<std::string> pages;
  };
  // Commands, Toolbars and Options stand in every row. Keyboard needs both a keyboard manager and
  // accelerators on the frame: the third row lacks the one, the fourth the other, and both lose
  // the page. Tools and Mouse each follow their own manager.
  const Case cases[] = {
      // The program's managers.
      {true, true, true, true, true, false,
       {"Commands", "Toolbars", "Tools", "Keyboard", "Menu", "Options"}},
      {true, true, true, true, true, true,
       {"Commands", "Toolbars", "Tools", "Keyboard", "Menu", "Mouse", "Options"}},
      {false, true, true, true, true, false, {"Commands", "Toolbars", "Tools", "Menu", "Options"}},
      {true, false, true, true, true, false, {"Commands", "Toolbars", "Tools", "Menu", "Options"}},
      // Either a context-menu manager or a menu bar is enough for Menu.
      {true, true, false, true, false, false, {"Commands", "Toolbars", "Keyboard", "Menu", "Options"}},
      {true, true, true, false, false, false, {"Commands", "Toolbars", "Keyboard", "Menu", "Options"}},
      {true, true, false, false, false, false, {"Commands", "Toolbars", "Keyboard", "Options"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pages));
    // A frame is made again only when the menu bar changes.
    if (frame_ == nullptr || frame_->withMenuBar != c.menuBar) MakeFrame(c.menuBar);
    // Bound anew in each pass, because the line above may have put another frame into frame_.
    customize_sheet_fixture::SheetFrame& frame = *frame_;
    const ui::ACCEL_ENTRY entry{uint8_t(ui::kAccelVirtualKey | ui::kAccelControl), 'O', 57601};
    // Only the presence of accelerators matters to the page set, so a single Ctrl+O entry is
    // enough for the true cases and an empty table stands for none.
    frame.SetAccelerators(c.accelerators ? ui::CreateAccelTable(std::span(&entry, 1))
                                         : ui::AccelTable{});
    std::unique_ptr<CKIVKeyboardManager> keyboard;
    if (c.keyboard) keyboard = std::make_unique<CKIVKeyboardManager>();
    CKIVKeyboardManager* keyboardBefore = g_pKeyboardManager;
    // get() on an empty unique_ptr gives null, so a case without the manager really runs with none
    // instead of with whatever was set before.
    g_pKeyboardManager = keyboard.get();
    std::unique_ptr<CKIVContextMenuManager> contextMenus;
    if (c.contextMenus) contextMenus = std::make_unique<CKIVContextMenuManager>();
    CKIVContextMenuManager* contextBefore = g_pContextMenuManager;
    g_pContextMenuManager = contextMenus.get();
    CKIVUserToolsManager tools(33345, 5000, 5007, CKIVUserTool::Class());
    // The tools manager is constructed in every pass; the global pointer alone decides whether the
    // sheet finds it.
    g_pUserToolsManager = c.tools ? &tools : nullptr;
    std::unique_ptr<CKIVMouseManager> mouse;
    // No global is set for the mouse manager here: its existence is the whole difference between
    // the first two rows.
    if (c.mouse) mouse = std::make_unique<CKIVMouseManager>();

    {
      // The sheet is never opened, since its pages are settled by the constructor. The inner block
      // destroys it while the managers it was built with still exist.
      CKIVToolbarCustomize sheet(&frame);
      EXPECT_EQ(PageNames(sheet), c.pages);
      EXPECT_EQ(sheet.FrameHasMenuBar(), c.menuBar);
      EXPECT_EQ(sheet.GetPageCount(), int(c.pages.size()));
    }
    mouse.reset();
    // Each global gets its old value back before the manager it pointed to is destroyed, so it
    // never holds the address of a dead object.
    g_pContextMenuManager = contextBefore;
    contextMenus.reset();
    g_pKeyboardManager = keyboardBefore;
    keyboard.reset();
    g_pUserToolsManager = toolsBefore_;
    if (frame.accelerators()) ui::DestroyAccelTable(frame.accelerators());
    // The same frame may serve the next case, so it must not keep the handle of the table just
    // destroyed.
    frame.SetAccelerators({});
  }
}

TEST_F(CustomizeSheetTest, OpenCustomisesTheFrameAndCloseGivesItBack) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  ui::Window* client = frame.client();
  ASSERT_TRUE(client->IsEnabled());
  const uint32_t customize = KIVToolbarMessageIds().customize;

  CKIVToolbarCustomize* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(CKIVToolbarCustomize::GetOpenSheet(), sheet);
  EXPECT_TRUE(CKIVToolBar::IsCustomizeMode());
  // The frame's own children are disabled; the bars and their dock bars
  // stay usable, and a docked panel greys its contents.
  EXPECT_FALSE(client->IsEnabled());
  EXPECT_TRUE(frame.toolbar.IsEnabled());
  EXPECT_TRUE(frame.menuBar.IsEnabled());
  EXPECT_TRUE(frame.panel.IsEnabled());
  EXPECT_FALSE(frame.panelField->IsEnabled());
  // The frame is told once for each change of mode: wParam 1 when customising starts and 0 when it
  // ends. The count of 2 after closing also shows that nothing was sent in between.
  ASSERT_EQ(frame.SentOf(customize).size(), 1u);
  EXPECT_EQ(frame.SentOf(customize)[0].wParam, 1u);
  // Opening may already have caused focus messages, so closing is judged by a rise over this count
  // and not by a fixed number.
  const int focusBefore = frame.focusMessages;

  // The Close button carries the Cancel id. From here on the test looks only at the frame and the
  // global state, not through the sheet pointer.
  ClickItem(sheet, ui::sheet_id::kCancel);
  EXPECT_EQ(CKIVToolbarCustomize::GetOpenSheet(), nullptr);
  EXPECT_FALSE(CKIVToolBar::IsCustomizeMode());
  EXPECT_TRUE(client->IsEnabled());
  EXPECT_TRUE(frame.panelField->IsEnabled());
  ASSERT_EQ(frame.SentOf(customize).size(), 2u);
  EXPECT_EQ(frame.SentOf(customize)[1].wParam, 0u);
  EXPECT_GT(frame.focusMessages, focusBefore) << "the focus message is posted to the frame";
}

TEST_F(CustomizeSheetTest, CloseAndHelpStandUnderThePages) {
  struct Case {
    uint32_t flags;
    bool help;
  };
  for (const Case& c : {Case{kc::kProgramOptions, true}, Case{kc::kProgramOptions | kc::kNoHelp, false}}) {
    SCOPED_TRACE(c.flags);
    customize_sheet_fixture::SheetFrame& frame = MakeFrame();
    CKIVToolbarCustomize* sheet = Open(c.flags);
    ASSERT_NE(sheet, nullptr);
    ui::Window* close = sheet->GetDlgItem(ui::sheet_id::kCancel);
    ui::Window* help = sheet->GetDlgItem(ui::sheet_id::kHelp);
    ASSERT_NE(close, nullptr);
    // The Help button exists even with kNoHelp; the flag leaves it hidden and disabled, which is
    // checked further down.
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(close->GetText(), "Close");
    EXPECT_TRUE(close->IsVisible());
    EXPECT_EQ(sheet->GetDefID(), ui::sheet_id::kCancel);
    for (int hidden : {ui::sheet_id::kOk, ui::sheet_id::kApply})
      EXPECT_FALSE(sheet->GetDlgItem(hidden)->IsVisible()) << hidden;
    // Close: 8 pixels from the right; the sheet grew by its height and 16,
    // Close 4 pixels below where it was.
    const ui::Rect client = sheet->GetClientRect();
    const ui::Rect at = close->GetRectInParent();
    EXPECT_EQ(at.right, client.right - 8);
    // Worked through for a Close button 23 high whose old top was at the old client bottom B: the
    // sheet grows by 23 + 16 to B + 39, Close now runs from B + 4 to B + 27, and 12 pixels remain
    // under it.
    EXPECT_EQ(client.bottom - at.bottom, 12);
    EXPECT_EQ(help->IsVisible(), c.help);
    EXPECT_EQ(help->IsEnabled(), c.help);
    if (c.help) {
      // The picture's size and 8; level with Close's old top.
      const ui::Rect place = help->GetRectInParent();
      // A 16 by 15 picture with 8 added each way gives a button 24 by 23: from x 8 to 32, and from
      // 4 above Close's top to 19 below it.
      EXPECT_EQ(place, (ui::Rect{8, at.top - 4, 8 + 16 + 8, at.top - 4 + 15 + 8}));
      ui::testing::Click(help, {4, 4});
      ui::testing::RunUntilIdle();
      // The click reaches the frame as a message: wParam is the index of the active page and
      // lParam the address of the sheet, so the receiver can tell which page help was asked for.
      const auto asked = frame.SentOf(KIVToolbarMessageIds().customizeHelp);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].wParam, ui::WPARAM(sheet->GetActiveIndex()));
      EXPECT_EQ(asked[0].lParam, reinterpret_cast<ui::LPARAM>(sheet));
    }
    ClickItem(sheet, ui::sheet_id::kCancel);
    // The frame goes only after its sheet has closed, and the next pass starts with a new frame
    // and an empty record of messages.
    frame_.reset();
  }
}

TEST_F(CustomizeSheetTest, RefusedToolsKeepTheSheetOpenOnTheToolsPage) {
  CKIVUserToolsManager tools(33345, 5000, 5007, CKIVUserTool::Class());
  // Must be set before Open(), because the sheet chooses its pages when it is constructed and
  // would otherwise have no Tools page to turn to.
  g_pUserToolsManager = &tools;
  MakeFrame();
  CKIVToolbarCustomize* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  int asked = 0;
  bool accept = false;
  // The check captures asked and accept by reference. Changing accept later therefore changes the
  // answer of the check already installed, and both locals must live until the sheet has closed.
  sheet->toolsValidator = [&](const std::vector<CKIVUserTool*>&) {
    ++asked;
    return accept;
  };
  ClickItem(sheet, ui::sheet_id::kCancel);
  // One click asks exactly once. The refusal leaves the sheet open and customise mode on, and
  // brings the Tools page to the front.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(CKIVToolbarCustomize::GetOpenSheet(), sheet);
  EXPECT_TRUE(CKIVToolBar::IsCustomizeMode());
  EXPECT_EQ(sheet->GetActivePage(), sheet->ToolsPage());
  accept = true;
  ClickItem(sheet, ui::sheet_id::kCancel);
  EXPECT_EQ(CKIVToolbarCustomize::GetOpenSheet(), nullptr);
  EXPECT_FALSE(CKIVToolBar::IsCustomizeMode());
}

TEST_F(CustomizeSheetTest, AToolbarShownOrHiddenMeanwhileMovesItsCheck) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  CKIVToolbarCustomize* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(sheet->ToolbarsPage()));
  CKIVCheckListBox& list = sheet->ToolbarsPage()->ToolbarsList();
  const int index = list.FindStringExact(-1, "Standard");
  ASSERT_GE(index, 0);
  // The bar starts out shown, so its check must be set at first; otherwise the later change to 0
  // would prove nothing.
  ASSERT_EQ(list.GetCheck(index), 1);
  // The bar is hidden directly and not through the list, so the check can change only if the sheet
  // hears of it. The idle run lets that notice arrive before the check is read.
  ui::ShowControlBar(&frame, &frame.toolbar, false, false);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list.GetCheck(index), 0);
  ui::ShowControlBar(&frame, &frame.toolbar, true, false);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list.GetCheck(index), 1);
  ClickItem(sheet, ui::sheet_id::kCancel);
  // The sheet is gone: the bars tell nobody.
  ui::ShowControlBar(&frame, &frame.toolbar, false, false);
  // The list belonged to the closed sheet and must not be read any more; what remains to check is
  // that the bar itself still hides with no sheet to notify.
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(frame.toolbar.IsVisible());
}

TEST_F(CustomizeSheetTest, ACallerDeletingTheOpenSheetEndsCustomising) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  CKIVToolbarCustomize* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  // No Close click comes first, so destruction alone has to clear the open-sheet pointer, end
  // customise mode and enable the frame's children again.
  delete sheet;
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CKIVToolbarCustomize::GetOpenSheet(), nullptr);
  EXPECT_FALSE(CKIVToolBar::IsCustomizeMode());
  EXPECT_TRUE(frame.client()->IsEnabled());
}

TEST_F(CustomizeSheetTest, TheMenusFillTheCategoriesTemplatesFirstAndNewMenuLast) {
  auto shared = ui::Menu::CreateBar();
  auto glyph = ui::Menu::CreatePopup();
  glyph->Append(ui::mf::kString, 4001, "&Rename Glyph...");
  shared->AppendSubMenu(ui::mf::kPopup, std::move(glyph), "&Glyph");
  SheetDocTemplate docTemplate(std::move(shared));
  // Registered before the sheet is constructed, because the constructor reads the menus. Only the
  // address is stored, so the template has to outlive its place in the list.
  KIVDocTemplates().push_back(&docTemplate);
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  // The expectation of "File" below rests on the frame having a default menu, so its absence is
  // reported here first.
  ASSERT_NE(frame.core().GetDefaultMenu(), nullptr);

  CKIVToolbarCustomize sheet(&frame);
  const std::vector<std::string>& order = sheet.Categories().Order();
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order.front(), "Glyph");
  EXPECT_EQ(order[1], "File") << "then the frame's own menu";
  EXPECT_EQ(order.back(), "New Menu");
  EXPECT_EQ(sheet.AllCommandsName(), "All Commands");
  // The menu item was "&Rename Glyph...": the access-key mark is dropped while the dots stay. The
  // category name loses its mark in the same way.
  EXPECT_EQ(sheet.FindCommandText(4001), "Rename Glyph...");
  const auto* newMenu = sheet.Categories().Find("New Menu");
  ASSERT_NE(newMenu, nullptr);
  ASSERT_EQ(newMenu->size(), 1u);
  EXPECT_EQ((*newMenu)[0]->m_nCommand, 0u);
  EXPECT_EQ((*newMenu)[0]->m_strText, "New Menu");
  // The stored entry must still be a menu button by its dynamic type; the command and text checks
  // alone would also accept a plain button.
  EXPECT_NE(dynamic_cast<CKIVToolbarMenuButton*>((*newMenu)[0].get()), nullptr);
  // Emptied while docTemplate still exists, so the list never holds the address of a destroyed
  // template.
  KIVDocTemplates().clear();
}

TEST_F(CustomizeSheetTest, TheListsTakeTheCategoriesAndTheCommands) {
  customize_sheet_fixture::SheetFrame& frame = MakeFrame();
  // With false the frame's menus are not read, so "New Menu" is the only category until the test
  // adds its own. That makes the complete lists below predictable.
  CKIVToolbarCustomize sheet(&frame, false);
  CKIVToolbarButton copy(20, -1, "Copy");
  // Gives this button a second name: the command list shows "EditCopy", while FindCommandText
  // still answers with the caption "Copy".
  copy.m_strAltText = "EditCopy";
  sheet.AddCommand("Edit", copy);
  sheet.AddCommand("View", CKIVToolbarButton(21, -1, "Zoom"));

  // Controls to fill: a combo box and two list boxes on the frame.
  ui::ComboBox combo;
  ui::ListBox categories;
  ui::ListBox commands;
  ASSERT_TRUE(combo.Create(ui::control_class::kComboBox, "",
                           ui::ws::kChild | ui::cbs::kDropDownList | ui::cbs::kHasStrings, 0,
                           {0, 0, 100, 100}, &frame, 1));
  ASSERT_TRUE(categories.Create(ui::control_class::kListBox, "",
                                ui::ws::kChild | ui::lbs::kHasStrings, 0, {0, 0, 100, 100},
                                &frame, 2));
  ASSERT_TRUE(commands.Create(ui::control_class::kListBox, "",
                              ui::ws::kChild | ui::lbs::kHasStrings, 0, {0, 0, 100, 100}, &frame,
                              3));
  const auto comboNames = [&combo] {
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) out.push_back(combo.GetLBText(i));
    return out;
  };
  const auto listTexts = [](ui::ListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetItemText(i));
    return out;
  };

  // The keyboard page's list leaves out categories of menus only.
  sheet.FillCategoryCombo(&combo, false);
  // "New Menu" is missing because its single entry is a menu button. Passing true below brings it
  // back, in first place here because the other categories were added after it.
  EXPECT_EQ(comboNames(), (std::vector<std::string>{"Edit", "View", "All Commands"}));
  sheet.FillCategoryList(&categories, true);
  EXPECT_EQ(listTexts(categories),
            (std::vector<std::string>{"New Menu", "Edit", "View", "All Commands"}));
  // Item data is the address of the category's own command list, so a selected row leads to its
  // commands without a search by name.
  EXPECT_EQ(categories.GetItemData(1),
            reinterpret_cast<uintptr_t>(sheet.Categories().Find("Edit")));

  // The qualified name where there is one; item data the command.
  commands.AddString("left over");
  sheet.FillCommandList(&commands);
  // "New Menu" was made with the sheet, before the others.
  EXPECT_EQ(listTexts(commands), (std::vector<std::string>{"New Menu", "EditCopy", "Zoom"}));
  // Zero is a genuine value here: it is the command of the "New Menu" button, not a sign of
  // missing item data.
  EXPECT_EQ(commands.GetItemData(0), 0u);
  EXPECT_EQ(commands.GetItemData(1), 20u);
  EXPECT_EQ(commands.GetItemData(2), 21u);
  EXPECT_EQ(sheet.FindCommandText(20), "Copy");
  // An unknown command gives an empty optional, which a caller can tell apart from a command whose
  // text is empty.
  EXPECT_FALSE(sheet.FindCommandText(22).has_value());
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
