// Torn-off menus: the ids the tear-off manager hands out and takes back,
// the menu texts that carry them, the menus and buttons that hold them, and
// the torn-off bars a frame keeps in the settings tree from one run to the
// next, whatever the settings file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/menu.h"
#include "platform/window_testing.h"
#include "resources/resources.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace tear_off_test {

// The program's range of tear-off ids.
constexpr uint32_t kFirst = 32782;
constexpr uint32_t kLast = 32791;

// A text with '|' standing for the character 1.
std::string Marked(std::string text) {
  std::replace(text.begin(), text.end(), '|', '\1');
  return text;
}
std::string Readable(std::string text) {
  std::replace(text.begin(), text.end(), '\1', '|');
  return text;
}

// A pop-up with one command.
std::unique_ptr<ui::Menu> Leaf(uint32_t command) {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, command, "Command");
  return menu;
}

// Appends a sub-menu item; tear-off menus carry the menu-bar break.
ui::Menu* AppendSub(ui::Menu* menu, const std::string& text, std::unique_ptr<ui::Menu> sub,
                    bool tearOff) {
  ui::Menu* kept = sub.get();
  EXPECT_TRUE(menu->AppendSubMenu(ui::mf::kPopup | (tearOff ? ui::mf::kMenuBarBreak : 0),
                                  std::move(sub), text));
  return kept;
}

// Every item text of the menu and its sub-menus, depth first, with "/" for
// each level down.
void CollectTexts(const ui::Menu* menu, const std::string& indent, std::vector<std::string>* out) {
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    out->push_back(indent + Readable(menu->GetString(uint32_t(i), ui::mf::kByPosition)));
    if (const ui::Menu* sub = menu->GetSubMenu(i)) CollectTexts(sub, indent + "/", out);
  }
}
std::vector<std::string> Texts(const ui::Menu* menu) {
  std::vector<std::string> out;
  CollectTexts(menu, "", &out);
  return out;
}

// The use counts of kFirst..kLast.
std::vector<uint32_t> Counts(const CKIVTearOffManager& manager) {
  std::vector<uint32_t> out;
  for (uint32_t id = kFirst; id <= kLast; ++id) out.push_back(manager.UseCount(id));
  return out;
}

// ---------------------------------------------------------------------------
// The texts.

TEST(TearOffTextTest, DecodeTakesTheIdBetweenTheMarksAndKeepsTheRest) {
  struct Case {
    const char* text;
    uint32_t id;
    const char* rest;
  };
  const Case cases[] = {
      {"|12|Format", 12, "Format"},
      // Without the mark that closes the number there is no id.
      {"|12", 0, "12"},
      {"|12Format", 0, "12Format"},
      {"Format", 0, "Format"},
      {"", 0, ""},
      {"|", 0, ""},
      {"|32782|&Tools|x", 32782, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = Marked(c.text);
    EXPECT_EQ(CKIVTearOffManager::DecodeText(&text), c.id);
    EXPECT_EQ(Readable(text), c.rest);
  }
  std::string text = "F&ormat";
  CKIVTearOffManager::EncodeText(32790, &text);
  EXPECT_EQ(Readable(text), "|32790|F&ormat");
  EXPECT_EQ(CKIVTearOffManager::DecodeText(&text), 32790u);
  EXPECT_EQ(text, "F&ormat");
}

// ---------------------------------------------------------------------------
// The manager's ids.

class TearOffIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ASSERT_TRUE(manager_.Setup("", kFirst, kLast));
  }
  void TearDown() override { ui::testing::ResetPlatform(); }

  CKIVTearOffManager manager_;
};

TEST_F(TearOffIdTest, SetupTakesABoundedRangeAndThePathItIsGiven) {
  struct Case {
    uint32_t first;
    uint32_t last;
    bool ok;
  };
  const Case cases[] = {
      {kFirst, kLast, true},
      {7, 7, true},
      {0, 5, false},
      {5, 0, false},
      {9, 3, false},
      // At most kMaxIds ids: a huge range takes no memory for its counts.
      {1, CKIVTearOffManager::kMaxIds, true},
      {1, CKIVTearOffManager::kMaxIds + 1, false},
      {1, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    CKIVTearOffManager manager;
    ASSERT_TRUE(manager.Setup("Before\\", 100, 101));
    manager.SetInUse(100, true);
    EXPECT_EQ(manager.Setup("After\\", c.first, c.last), c.ok);
    if (c.ok) {
      EXPECT_EQ(manager.FirstId(), c.first);
      EXPECT_EQ(manager.LastId(), c.last);
      EXPECT_EQ(manager.RegistryPath(), "After\\");
      EXPECT_EQ(manager.GetFreeId(), c.first) << "every id starts free";
    } else {
      // A refused range changes nothing.
      EXPECT_EQ(manager.FirstId(), 100u);
      EXPECT_EQ(manager.RegistryPath(), "Before\\");
      EXPECT_EQ(manager.UseCount(100), 1u);
    }
  }
}

TEST_F(TearOffIdTest, WithoutAPathTheWorkspacesSectionPathIsKept) {
  ASSERT_EQ(GetWorkspace(), nullptr);
  EXPECT_EQ(manager_.RegistryPath(), "");
  {
    CKIVWorkspace workspace;
    workspace.SetSectionName("TearOffTest");
    ASSERT_TRUE(manager_.Setup("", kFirst, kLast));
    EXPECT_EQ(manager_.RegistryPath(), workspace.GetRegSectionPath());
    EXPECT_NE(manager_.RegistryPath(), "");
  }
  // Set up again, the manager is the global one again.
  CKIVTearOffManager other;
  EXPECT_EQ(g_pTearOffManager, &other);
  ASSERT_TRUE(manager_.Setup("", kFirst, kLast));
  EXPECT_EQ(g_pTearOffManager, &manager_);
}

TEST_F(TearOffIdTest, FreeIdsAreHandedOutLowestFirstUntilNoneIsLeft) {
  for (uint32_t id = kFirst; id <= kLast; ++id) EXPECT_EQ(manager_.GetFreeId(), id);
  EXPECT_EQ(manager_.GetFreeId(), 0u) << "32782-32791 all in use";
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 1));
  manager_.SetInUse(32786, false);
  EXPECT_EQ(manager_.GetFreeId(), 32786u);
  EXPECT_EQ(manager_.GetFreeId(), 0u);

  CKIVTearOffManager notSetUp;
  EXPECT_EQ(notSetUp.GetFreeId(), 0u);
  EXPECT_FALSE(notSetUp.InRange(0));
}

TEST_F(TearOffIdTest, UseCountsNeverGoBelowZeroAndIgnoreIdsOutsideTheRange) {
  manager_.SetInUse(32783, true);
  manager_.SetInUse(32783, true);
  EXPECT_EQ(manager_.UseCount(32783), 2u);
  for (int i = 0; i < 3; ++i) manager_.SetInUse(32783, false);
  EXPECT_EQ(manager_.UseCount(32783), 0u);
  manager_.SetInUse(32782, false);
  EXPECT_EQ(manager_.UseCount(32782), 0u);

  for (uint32_t outside : {0u, kFirst - 1, kLast + 1, 0xFFFFFFFFu}) {
    manager_.SetInUse(outside, true);
    EXPECT_EQ(manager_.UseCount(outside), 0u);
  }
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));
  EXPECT_EQ(manager_.GetFreeId(), kFirst);
}

TEST_F(TearOffIdTest, ReleasingFreesEveryIdTheMenuCarriesAtAnyDepth) {
  for (uint32_t id = kFirst; id <= kLast; ++id) manager_.SetInUse(id, true);
  manager_.SetInUse(32783, true);

  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 1, Marked("|32782|Command with an id"));
  ui::Menu* format = AppendSub(menu.get(), Marked("|32783|Format"), Leaf(2), true);
  AppendSub(format, Marked("|32785|Deep"), Leaf(3), true);
  // Outside the range, or no id: nothing to free.
  AppendSub(menu.get(), Marked("|40000|Far"), Leaf(4), true);
  AppendSub(menu.get(), "Plain", Leaf(5), true);

  manager_.ReleaseIds(menu.get());
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{0, 0, 1, 0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(manager_.UseCount(40000), 0u);
  EXPECT_EQ(Texts(menu.get()).front(), "|32782|Command with an id") << "texts stay";

  manager_.ReleaseIds(nullptr);
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));
}

TEST_F(TearOffIdTest, TearOffMenusWithoutIdsGetThemDepthFirst) {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString | ui::mf::kMenuBarBreak, 1, "Not a sub-menu");
  ui::Menu* edit = AppendSub(menu.get(), "&Edit", Leaf(2), true);
  AppendSub(edit, "&Deep", Leaf(3), true);
  AppendSub(edit, "&Plain", Leaf(4), false);
  AppendSub(menu.get(), Marked("|32790|&Kept"), Leaf(5), true);
  AppendSub(menu.get(), "&View", Leaf(6), true);

  manager_.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Texts(menu.get()), (std::vector<std::string>{
                                   "Not a sub-menu", "|32782|&Edit", "/Command",
                                   "/|32783|&Deep", "//Command", "/&Plain", "//Command",
                                   "|32790|&Kept", "/Command", "|32784|&View", "/Command"}));
  // The items stay tear-off sub-menus; only the new ids are counted.
  EXPECT_EQ(menu->GetSubMenu(1), edit);
  EXPECT_NE(menu->GetState(1, ui::mf::kByPosition) & ui::mf::kMenuBarBreak, 0u);
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));

  // A second pass finds every tear-off menu with its id.
  manager_.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TearOffIdTest, SettingUpStopsWhenTheIdsRunOut) {
  CKIVTearOffManager small;
  ASSERT_TRUE(small.Setup("", 100, 101));
  auto menu = ui::Menu::CreatePopup();
  ui::Menu* first = AppendSub(menu.get(), "A", Leaf(1), true);
  AppendSub(first, "B", Leaf(2), true);
  ui::Menu* third = AppendSub(menu.get(), "C", Leaf(3), true);
  AppendSub(third, "D", Leaf(4), true);

  small.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Texts(menu.get()), (std::vector<std::string>{"|100|A", "/Command", "/|101|B",
                                                          "//Command", "C", "/Command", "/D",
                                                          "//Command"}));
  // An id given back goes to the next tear-off menu without one.
  small.SetInUse(100, false);
  small.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Texts(menu.get())[4], "|100|C");
  EXPECT_EQ(Texts(menu.get())[6], "/D");
}

// ---------------------------------------------------------------------------
// Who holds the ids.

TEST_F(TearOffIdTest, AMenuButtonHoldsItsIdUntilItChangesOrGoes) {
  CKIVToolbarMenuButton::Class();
  {
    CKIVToolbarMenuButton button;
    button.SetTearOffId(32784);
    EXPECT_EQ(manager_.UseCount(32784), 1u);
    button.SetTearOffId(32785);
    EXPECT_EQ(manager_.UseCount(32784), 0u);
    EXPECT_EQ(manager_.UseCount(32785), 1u);

    CKIVToolbarMenuButton copy;
    copy.CopyFrom(button);
    EXPECT_EQ(copy.m_tearOffId, 32785u);
    EXPECT_EQ(manager_.UseCount(32785), 2u);

    // Sub-menus read from a menu take the ids their texts carry.
    auto menu = ui::Menu::CreatePopup();
    AppendSub(menu.get(), Marked("|32788|Tools"), Leaf(1), true);
    CKIVToolbarMenuButton title(0, menu.get(), -1, "Title", false);
    EXPECT_EQ(manager_.UseCount(32788), 1u);
  }
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));
}

TEST_F(TearOffIdTest, TheMenuBarGivesIdsToANewMenuAndFreesThoseOfTheMenuItLeaves) {
  CKIVToolbarMenuButton::Class();
  CKIVMenuBar::Class();
  auto first = ui::Menu::CreateBar();
  AppendSub(first.get(), "&Format", Leaf(1), true);
  AppendSub(first.get(), "&Tools", Leaf(2), true);
  auto second = ui::Menu::CreateBar();
  AppendSub(second.get(), "&Window", Leaf(3), true);
  {
    CKIVMenuBar bar;
    bar.CreateFromMenu(first.get(), true);
    EXPECT_EQ(Texts(first.get())[0], "|32782|&Format");
    ASSERT_EQ(bar.GetCount(), 2);
    auto* format = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->m_tearOffId, 32782u);
    EXPECT_EQ(format->m_strText, "&Format");
    EXPECT_GE(manager_.UseCount(32782), 1u);
    EXPECT_GE(manager_.UseCount(32783), 1u);

    // The next menu shown: the first one's ids are free, whoever held them,
    // and the new menu's tear-off menu takes the lowest.
    bar.CreateFromMenu(second.get(), false);
    EXPECT_EQ(Texts(second.get())[0], "|32782|&Window");
    EXPECT_GE(manager_.UseCount(32782), 1u);
    EXPECT_EQ(manager_.UseCount(32783), 0u);
  }
  KIVMenuStore().CleanUp();
}

// A registered context menu's tear-off menus have their ids from the start.
TEST_F(TearOffIdTest, ARegisteredContextMenuGetsItsIdsOnce) {
  using namespace res::menu_item;
  static constexpr res::MENU_ITEM kItems[] = {
      {kPopup | kEnd, 0, "Glyph"},
      {kPopup | kMenuBarBreak, 0, "&Transform"},
      {kEnd, 101, "&Rotate"},
      {kPopup | kMenuBarBreak | kEnd, 0, "&Hints"},
      {kEnd, 102, "&Clear"},
  };
  static constexpr res::MENU_RESOURCE kMenus[] = {{300, kItems}};
  static const res::MODULE_RESOURCES kModule = {"tear-off tests", {}, {}, {}, {}, {}, {}, kMenus};
  const res::ModuleId module = res::RegisterModule(&kModule);
  ASSERT_NE(module, res::kNoModule);
  CKIVToolBar::s_nResourceModule = module;
  {
    CKIVContextMenuManager menus;
    ASSERT_TRUE(menus.AddMenu("Glyph", 300));
    EXPECT_EQ(Texts(menus.GetMenuById(300)),
              (std::vector<std::string>{"Glyph", "/|32782|&Transform", "//&Rotate",
                                        "/|32783|&Hints", "//&Clear"}));
    EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
}

}  // namespace tear_off_test
