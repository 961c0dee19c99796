// The context menu manager: menus registered by name and id, shown as
// framework popups for an owner (framework dialogs only for their own
// commands), and the customised items of each menu kept in the settings
// tree beside the toolbars' states.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_dialog.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace context_manager_test {

using namespace res::menu_item;
using toolbar_test::OpenPopups;

// The cases feed three small menu resources to a context menu manager and check what it finds,
// where its popups open, which window gets their commands and what reaches the settings. The
// module of resources is registered once for the suite; before a test the fixture resets the
// platform, clears the settings, builds a frame with a view in it and then makes a new manager.
// The manager pointer, the menu store and the settings outlive a single test, so the tear-down
// empties them again.
constexpr const char* kSection = "ContextMenuManagerTest";
// The hex form matters: the state of this menu is stored under a section name ending in 012c,
// which the saving test spells out.
constexpr uint32_t kGlyphMenu = 300;  // 0x12c
constexpr uint32_t kPointMenu = 301;  // 0x12d
constexpr uint32_t kFlatMenu = 302;   // no sub-menu to show

// The first entry is the whole top level: kPopup opens a sub-menu and kEnd says no sibling
// follows. The entries after it belong to that sub-menu, up to the kEnd of 103. This is why the
// tests reach the shown items through GetSubMenu(0).
constexpr res::MENU_ITEM kGlyphItems[] = {
    {kPopup | kEnd, 0, "Glyph"}, {0, 101, "Cu&t"},       {0, 102, "&Copy"},
    {kSeparator, 0, nullptr},    {kEnd, 103, "&Delete"},
};
constexpr res::MENU_ITEM kPointItems[] = {
    {kPopup | kEnd, 0, "Point"},
    {0, 111, "&Corner"},
    {kEnd, 112, "&Smooth"},
};
// Without kPopup the item lies at the top level, so the menu can be registered and found but has
// no sub-menu to open as a popup.
constexpr res::MENU_ITEM kFlatItems[] = {
    {kEnd, 121, "&Plain"},
};
constexpr res::MENU_RESOURCE kMenus[] = {
    {int32_t(kGlyphMenu), kGlyphItems},
    {int32_t(kPointMenu), kPointItems},
    {int32_t(kFlatMenu), kFlatItems},
};
// Registered by address, so it has to outlive the suite; a local object would not do.
const res::MODULE_RESOURCES kModule = {
    "context menu manager tests", {}, {}, {}, {}, {}, {}, kMenus};

// Expected popups are written as command:caption with the ampersand kept, and a separator as a
// lone dash.
const std::vector<std::string> kGlyphPopup = {"101:Cu&t", "102:&Copy", "-", "103:&Delete"};
const std::vector<std::string> kPointPopup = {"111:&Corner", "112:&Smooth"};

// The screen of every case: 1024 x 768 with a panel along the bottom.
const ui::ScreenArea kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// A framework dialog that records the commands it gets.
class CommandDialog : public CKIVDialog {
 public:
  CommandDialog() : CKIVDialog(Template()) {}
  // A null control with code 0 marks a command that does not come from a control's notification,
  // as a menu's does. Returning true reports the command as handled, so that it need not travel on
  // to the frame.
  bool OnCommand(int commandId, int code, ui::Window* control) override {
    if (control == nullptr && code == 0) commands.push_back(commandId);
    return true;
  }
  std::vector<int> commands;

 private:
  static ui::DialogTemplate Template() {
    ui::DialogTemplate t;
    t.caption = "Rotate";
    // Or-ed in, so that the template's default style bits stay.
    t.style |= ui::ws::kVisible;
    t.units = {10, 10, 160, 80};
    return t;
  }
};

class ContextMenuManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&kModule); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  void SetUp() override {
    // Comes before the frame and the manager are made, since they are to live on the reset
    // platform.
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    // The bars know menu buttons by their class's name, which exists once
    // the class was first asked for.
    CKIVToolbarMenuButton::Class();
    ASSERT_NE(module_, res::kNoModule);
    // AddMenu looks its ids up in this module, so it has to be set before a test registers a menu.
    // TearDown puts the program's own module back.
    CKIVToolBar::s_nResourceModule = module_;
    ASSERT_FALSE(AppProfile().Path().empty()) << "set SERIVOX_CONFIG_DIR";
    ClearSettings();
    ASSERT_TRUE(frame_.Make({100, 100, 700, 400}));
    // The view is moved off the frame's corner so that the two client origins differ and a popup's
    // place tells which owner was used.
    frame_.view.MoveWindow({30, 40, 300, 200});
    manager_ = std::make_unique<CKIVContextMenuManager>();
  }
  void TearDown() override {
    // Popups go first, while the manager and its menus still exist. Destroying one may take
    // another in the list with it, hence the IsWindow check.
    for (CKIVPopupMenu* popup : OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
    manager_.reset();
    KIVMenuStore().CleanUp();
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    ui::testing::ResetPlatform();
    ClearSettings();
  }
  // Removes both sections the saving test writes to and flushes, because that test reads the
  // settings back from the file and not from memory.
  static void ClearSettings() {
    AppProfile().RemoveSectionTree(kSection);
    AppProfile().RemoveSectionTree("KIVContextMenuManager");
    ASSERT_TRUE(AppProfile().Flush());
  }
  void AddBoth(CKIVContextMenuManager& manager) {
    ASSERT_TRUE(manager.AddMenu("Glyph", kGlyphMenu));
    ASSERT_TRUE(manager.AddMenu("Point", kPointMenu));
  }

  static inline res::ModuleId module_ = res::kNoModule;
  toolbar_test::HookFrame frame_;
  std::unique_ptr<CKIVContextMenuManager> manager_;
};

TEST_F(ContextMenuManagerTest, MenusAreFoundByIdAndNameAndAnIdRegistersOnce) {
  EXPECT_EQ(g_pContextMenuManager, manager_.get());
  AddBoth(*manager_);
  // The name is new but the id is taken, so the call is refused and "Again" must stay unknown in
  // the table below.
  EXPECT_FALSE(manager_->AddMenu("Again", kGlyphMenu)) << "an id registers once";
  EXPECT_FALSE(manager_->AddMenu("Missing", 999)) << "no such resource";
  ASSERT_TRUE(manager_->AddMenu("Plain", kFlatMenu));

  struct Case {
    const char* name;
    uint32_t id;  // 0: not registered
  };
  // "glyph" in lower case is not found: names are matched with their case.
  const Case cases[] = {{"Glyph", kGlyphMenu}, {"Point", kPointMenu}, {"Plain", kFlatMenu},
                        {"Again", 0},          {"Missing", 0},        {"glyph", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither 0 nor a menu's id, so a failed lookup passes only if it really writes 0 here.
    uint32_t id = 77;
    ui::Menu* menu = manager_->GetMenuByName(c.name, &id);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(menu, c.id != 0 ? manager_->GetMenuById(c.id) : nullptr);
    if (c.id != 0) {
      EXPECT_NE(menu, nullptr);
    }
  }
  EXPECT_EQ(manager_->GetMenuById(999), nullptr);

  // The old entry must vanish, which shows that the list is replaced and not appended to. The
  // names come back sorted: Plain was added last but stands before Point.
  std::vector<std::string> names = {"stale"};
  manager_->GetMenuNames(&names);
  EXPECT_EQ(names, (std::vector<std::string>{"Glyph", "Plain", "Point"}));

  manager_.reset();
  EXPECT_EQ(g_pContextMenuManager, nullptr);
}

TEST_F(ContextMenuManagerTest, AnIdWithoutAMenuToShowShowsNothing) {
  AddBoth(*manager_);
  ASSERT_TRUE(manager_->AddMenu("Plain", kFlatMenu));
  // Two different reasons to refuse: 999 was never registered, while kFlatMenu is registered but
  // has no sub-menu.
  for (uint32_t id : {999u, kFlatMenu}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(manager_->ShowPopupMenu(id, 200, 200, &frame_));
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
  }
  ASSERT_TRUE(manager_->ShowPopupMenu(kGlyphMenu, 200, 200, &frame_));
  ASSERT_EQ(OpenPopups().size(), 1u);
  EXPECT_EQ(toolbar_test::PopupItemTexts(CKIVPopupMenu::GetActiveMenu()), kGlyphPopup);
}

// Where a context menu opens and who its commands are for: the point given,
// or beside the client origin of the owner asked for; without own message
// the window a control lies in stands for it.
TEST_F(ContextMenuManagerTest, OpensBesideTheOwnersClientOriginForMinusOne) {
  const gfx::Point frameOrigin = frame_.ClientToScreen(gfx::Point{0, 0});
  const gfx::Point viewOrigin = frame_.view.ClientToScreen(gfx::Point{0, 0});
  ASSERT_NE(frameOrigin.x, viewOrigin.x);
  AddBoth(*manager_);
  // TrackPopupMenu is handed the sub-menu itself; ShowPopupMenu gets the id and finds the same
  // sub-menu.
  ui::Menu* glyph = manager_->GetMenuById(kGlyphMenu)->GetSubMenu(0);
  struct Case {
    const char* name;
    bool track;  // TrackPopupMenu with the menu instead of ShowPopupMenu
    gfx::Point asked;
    bool fromView;
    bool ownMessage;
    gfx::Point expected;
  };
  // With -1, -1 the popup opens 5 pixels right of and below a client origin. The two calls differ
  // for a view without own message: ShowPopupMenu still measures from the view, TrackPopupMenu
  // from the frame the view lies in.
  const Case cases[] = {
      {"a point", false, {320, 210}, false, false, {320, 210}},
      {"frame", false, {-1, -1}, false, false, {frameOrigin.x + 5, frameOrigin.y + 5}},
      {"view", false, {-1, -1}, true, false, {viewOrigin.x + 5, viewOrigin.y + 5}},
      {"view, own message", false, {-1, -1}, true, true, {viewOrigin.x + 5, viewOrigin.y + 5}},
      {"tracked for the view", true, {-1, -1}, true, false, {frameOrigin.x + 5, frameOrigin.y + 5}},
      {"tracked, own message", true, {-1, -1}, true, true, {viewOrigin.x + 5, viewOrigin.y + 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Window* owner = c.fromView ? &frame_.view : static_cast<ui::Window*>(&frame_);
    CKIVPopupMenu* popup = nullptr;
    if (c.track) {
      popup = manager_->TrackPopupMenu(glyph, c.asked.x, c.asked.y, owner, c.ownMessage);
    } else {
      ASSERT_TRUE(manager_->ShowPopupMenu(kGlyphMenu, c.asked.x, c.asked.y, owner, c.ownMessage));
      popup = CKIVPopupMenu::GetActiveMenu();
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetWindowRect().left, c.expected.x);
    EXPECT_EQ(popup->GetWindowRect().top, c.expected.y);
    // The popup has a message window of its own only when own message was asked for; otherwise it
    // stays null.
    EXPECT_EQ(popup->GetMessageWnd(), c.ownMessage ? owner : nullptr);
    EXPECT_EQ(toolbar_test::PopupItemTexts(popup), kGlyphPopup);
    popup->CloseMenu();
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_TRUE(ui::Menu::IsMenu(glyph)) << "the manager keeps its menu";
  }
}

TEST_F(ContextMenuManagerTest, AFrameworkDialogGetsAPopupOnlyForItsOwnCommands) {
  AddBoth(*manager_);
  CommandDialog dialog;
  ASSERT_TRUE(dialog.Create(&frame_));

  // Without own message a dialog is refused on both routes, by id and by menu.
  EXPECT_FALSE(manager_->ShowPopupMenu(kGlyphMenu, 200, 200, &dialog));
  EXPECT_EQ(
      manager_->TrackPopupMenu(manager_->GetMenuById(kGlyphMenu)->GetSubMenu(0), 200, 200, &dialog),
      nullptr);
  EXPECT_TRUE(OpenPopups().empty());

  ASSERT_TRUE(manager_->ShowPopupMenu(kGlyphMenu, 200, 200, &dialog, true));
  CKIVPopupMenu* popup = CKIVPopupMenu::GetActiveMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(CKIVPopupMenu::GetActiveDialogPopup(), popup) << "the dialog routes input to it";
  popup->GetMenuBar()->ExecuteCommand(102);
  // Lets pending work finish before the checks, so that a command delivered late, or delivered
  // twice, would show in the lists.
  ui::testing::RunUntilIdle();
  EXPECT_EQ(dialog.commands, std::vector<int>{102});
  EXPECT_TRUE(frame_.commands.empty());
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_EQ(CKIVPopupMenu::GetActiveDialogPopup(), nullptr);

  // A context menu of another window closes the dialog's open popup first.
  ASSERT_TRUE(manager_->ShowPopupMenu(kPointMenu, 200, 200, &dialog, true));
  CKIVPopupMenu* dialogPopup = CKIVPopupMenu::GetActiveDialogPopup();
  ASSERT_NE(dialogPopup, nullptr);
  ASSERT_TRUE(manager_->ShowPopupMenu(kGlyphMenu, 300, 300, &frame_));
  const std::vector<CKIVPopupMenu*> open = OpenPopups();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(toolbar_test::PopupItemTexts(open.front()), kGlyphPopup);
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), open.front());
  EXPECT_EQ(CKIVPopupMenu::GetActiveDialogPopup(), nullptr);
  // The dialog is a local with the fixture's frame as parent, so its window is taken down before
  // it goes out of scope.
  dialog.Destroy();
}

// The user edits the Glyph menu (the customise page leaves the edited items
// in the menu store under the menu's popup); saving writes that menu's
// state alone, and the next start shows the edit.
TEST_F(ContextMenuManagerTest, OnlyTheEditedMenuIsSavedAndTheNextStartShowsIt) {
  struct Case {
    const char* name;
    std::string path;     // given to LoadState and SaveState
    std::string section;  // where the states lie in the settings tree
  };
  const Case cases[] = {
      {"the workspace's section", MakeKIVRegistryPath(kSection), kSection},
      {"the manager's own section", "", "KIVContextMenuManager"},
  };
  // The Glyph menu without Copy; the separator stays.
  const std::vector<std::string> edited = {"101:Cu&t", "-", "103:&Delete"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSettings();
    // The store is shared by the whole process, so the first case's edit would otherwise count as
    // a customisation in the second.
    KIVMenuStore().CleanUp();
    manager_ = std::make_unique<CKIVContextMenuManager>();
    AddBoth(*manager_);
    // Having nothing to write counts as success, and not even an empty section is left behind.
    EXPECT_TRUE(manager_->SaveState(c.path));
    EXPECT_FALSE(AppProfile().HasSection(c.section)) << "nothing customised, nothing written";

    ui::Menu* glyph = manager_->GetMenuById(kGlyphMenu)->GetSubMenu(0);
    {
      CKIVPopupMenuBar bar;
      ASSERT_TRUE(bar.ImportFromMenu(glyph, true));
      // Index 1 of Cut, Copy, separator, Delete, which leaves the three entries of the edited
      // list.
      ASSERT_TRUE(bar.RemoveButton(1));  // Copy
      // The entry is filed under the sub-menu, the same key the HasEntry checks use later.
      ASSERT_TRUE(KIVMenuStore().SaveMenuBar(glyph, bar));
    }
    ASSERT_TRUE(manager_->SaveState(c.path));
    // A second store opened on the same file sees what SaveState really put there, not what
    // AppProfile holds in memory.
    const SettingsStore stored(AppProfile().Path());
    // The menu id is written as four hex digits: 300 gives 012c. A 012d beside it would mean that
    // the untouched Point menu, 301, was saved too.
    EXPECT_EQ(stored.SubSectionNames(c.section), std::vector<std::string>{"KIVToolBar-012c"});
    std::vector<uint8_t> buttons;
    EXPECT_TRUE(stored.ReadBytes(c.section + "\\KIVToolBar-012c", "Buttons", &buttons));
    EXPECT_FALSE(buttons.empty());

    // The next start: new menus, an empty store.
    manager_.reset();
    // Emptied so that the edit can come back only through LoadState, which must file it under the
    // new manager's sub-menu.
    KIVMenuStore().CleanUp();
    manager_ = std::make_unique<CKIVContextMenuManager>();
    AddBoth(*manager_);
    ASSERT_TRUE(manager_->LoadState(c.path));
    EXPECT_TRUE(KIVMenuStore().HasEntry(manager_->GetMenuById(kGlyphMenu)->GetSubMenu(0)));
    EXPECT_FALSE(KIVMenuStore().HasEntry(manager_->GetMenuById(kPointMenu)->GetSubMenu(0)));
    // Glyph must show the edit, while Point must still show its resource items, as no state was
    // stored for it.
    for (const auto& [id, items] :
         {std::pair{kGlyphMenu, edited}, std::pair{kPointMenu, kPointPopup}}) {
      SCOPED_TRACE(id);
      ASSERT_TRUE(manager_->ShowPopupMenu(id, 200, 200, &frame_));
      CKIVPopupMenu* popup = CKIVPopupMenu::GetActiveMenu();
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(toolbar_test::PopupItemTexts(popup), items);
      popup->CloseMenu();
    }
  }
}

}  // namespace context_manager_test
