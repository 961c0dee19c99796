// The command categories built from the menus: which commands are listed,
// under which texts and qualified names, in which categories, and which are
// never listed.
#include "framework/kiv_customize_categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_user_tools.h"
#include "platform/menu.h"
#include "platform/window_testing.h"

namespace {

constexpr uint32_t kOpen = 100;
constexpr uint32_t kPrintPreview = 101;
constexpr uint32_t kShared = 200;
constexpr uint32_t kClearList = 300;
constexpr uint32_t kRecentFile = 57616;
// A command of the program's string table whose prompt ends in "\nOpen Font".
constexpr uint32_t kTipped = 57601;
// A command without any string.
constexpr uint32_t kStringless = 40999;

// File: Open..., Print Preview, a recent file, the shared command.
// Tools: Recent Files > Clear List, the shared command, two items without
// text (one whose string gives a tip, one without a string).
std::unique_ptr<ui::Menu> CategoriesFixtureMenu() {
  auto file = ui::Menu::CreatePopup();
  file->Append(ui::mf::kString, kOpen, "&Open...\tCtrl+O");
  file->Append(ui::mf::kString, kPrintPreview, "Print Pre&view");
  file->AppendSeparator();
  file->Append(ui::mf::kString, kRecentFile, "1 recent.pfb");
  file->Append(ui::mf::kString, kShared, "&Shared");

  auto recent = ui::Menu::CreatePopup();
  recent->Append(ui::mf::kString, kClearList, "Clear List\tAlt+C");
  auto tools = ui::Menu::CreatePopup();
  tools->AppendSubMenu(ui::mf::kPopup, std::move(recent), "&Recent Files");
  tools->Append(ui::mf::kString, kShared, "&Shared");
  tools->Append(ui::mf::kString, kTipped, "");
  tools->Append(ui::mf::kString, kStringless, "");

  auto bar = ui::Menu::CreateBar();
  bar->AppendSubMenu(ui::mf::kPopup, std::move(file), "&File");
  bar->AppendSubMenu(ui::mf::kPopup, std::move(tools), "&Tools");
  return bar;
}

// A category as "command:text:qualified name" words.
std::vector<std::string> CategoryWords(const KIVCommandCategories& categories,
                                       const std::string& name) {
  std::vector<std::string> out;
  const KIVCommandCategories::ButtonList* list = categories.Find(name);
  if (list == nullptr) return out;
  for (const auto& button : *list)
    out.push_back(std::to_string(int32_t(button->m_nCommand)) + ":" + button->m_strText + ":" +
                  button->m_strAltText);
  return out;
}

class CustomizeCategoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    CKIVToolbarMenuButton::Class();
    categories_.SetAllCommandsName("All Commands");
  }
  void TearDown() override {
    g_pUserToolsManager = toolsBefore_;
    CKIVToolBar::s_ForbiddenCommands.clear();
    ui::testing::ResetPlatform();
  }

  KIVCommandCategories categories_;
  CKIVUserToolsManager* toolsBefore_ = g_pUserToolsManager;
};

TEST_F(CustomizeCategoriesTest, TheMenusGiveCategoriesQualifiedNamesAndOneAllCommandsList) {
  const auto menu = CategoriesFixtureMenu();
  categories_.CollectMenuCommands(menu.get(), false, nullptr, nullptr);

  EXPECT_EQ(categories_.Order(), (std::vector<std::string>{"File", "Tools"}));
  // The recent file is in no category; the accelerator text and the marks
  // are gone from the texts, not from the qualified names' dots.
  EXPECT_EQ(CategoryWords(categories_, "File"),
            (std::vector<std::string>{"100:Open...:FileOpen...",
                                      "101:Print Preview:FilePrintPreview",
                                      "200:Shared:FileShared"}));
  // The sub-menu is a button of its own; the item without text takes the
  // tip of its string; the one without a string is not listed.
  EXPECT_EQ(CategoryWords(categories_, "Tools"),
            (std::vector<std::string>{"-1:Recent Files:", "300:Clear List:ToolsRecentFilesClearList",
                                      "200:Shared:ToolsShared", "57601:Open Font:"}));
  // Every command once, in the order first met.
  EXPECT_EQ(CategoryWords(categories_, "All Commands"),
            (std::vector<std::string>{"100:Open...:FileOpen...",
                                      "101:Print Preview:FilePrintPreview",
                                      "200:Shared:FileShared", "-1:Recent Files:",
                                      "300:Clear List:ToolsRecentFilesClearList",
                                      "57601:Open Font:"}));
  EXPECT_EQ(categories_.FindCommandText(kClearList), "Clear List");
  EXPECT_FALSE(categories_.FindCommandText(kRecentFile).has_value());
  EXPECT_FALSE(categories_.FindCommandText(kStringless).has_value());
}

TEST_F(CustomizeCategoriesTest, WithoutAutoFillSubMenusGoToAllCommandsOnly) {
  categories_.SetAutoFill(false);
  const auto menu = CategoriesFixtureMenu();
  categories_.CollectMenuCommands(menu.get(), false, nullptr, nullptr);
  EXPECT_TRUE(categories_.Order().empty());
  EXPECT_EQ(CategoryWords(categories_, "All Commands"),
            (std::vector<std::string>{"100:Open...:", "101:Print Preview:", "200:Shared:",
                                      "300:Clear List:", "57601:Open Font:"}));
}

TEST_F(CustomizeCategoriesTest, OneTableDecidesWhichCommandsAreNeverListed) {
  CKIVUserToolsManager tools(33345, 5000, 5007, CKIVUserTool::Class());
  CKIVToolBar::s_ForbiddenCommands = {1234};
  struct Case {
    uint32_t command;
    bool withTools;
    bool excluded;
  };
  const Case cases[] = {
      {57615, false, false}, {57616, false, true},  {57631, false, true},  {57632, false, false},
      {61439, false, false}, {61440, false, true},  {61935, false, true},  {61936, false, false},
      {57871, false, false}, {57872, false, true},  {57887, false, true},  {57888, false, false},
      {65279, false, false}, {65280, false, true},  {0x7FFFFFFF, false, true},
      // Signed: a menu button's -1 and the upper half stay listable.
      {0xFFFFFFFFu, false, false}, {0x80000000u, false, false},
      // The tools' placeholder only while there is a tools manager.
      {33345, false, false}, {33345, true, true},
      {1234, false, true},  {1235, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    g_pUserToolsManager = c.withTools ? &tools : nullptr;
    EXPECT_EQ(KIVCommandCategories::IsExcluded(c.command), c.excluded);
    CKIVToolbarButton button(c.command, -1, "Item");
    EXPECT_EQ(categories_.AddCommand("Table", button), !c.excluded);
  }
}

TEST_F(CustomizeCategoriesTest, AddingKeepsOneButtonPerCommandAndPlacesItAfterTheIndex) {
  CKIVToolbarButton first(10, -1, "  F&irst\tCtrl+1 ");
  CKIVToolbarButton second(11, -1, "Second");
  CKIVToolbarButton third(12, -1, "Third");
  ASSERT_TRUE(categories_.AddCommand("Edit", first));
  ASSERT_TRUE(categories_.AddCommand("Edit", second));
  // After index 0: between the two.
  ASSERT_TRUE(categories_.AddCommand("Edit", third, 0));
  // Again: nothing new, neither there nor in all commands.
  EXPECT_FALSE(categories_.AddCommand("Edit", second));
  // An index past the end appends.
  CKIVToolbarButton fourth(13, -1, "Fourth");
  ASSERT_TRUE(categories_.AddCommand("Edit", fourth, 9));
  EXPECT_EQ(CategoryWords(categories_, "Edit"),
            (std::vector<std::string>{"10:First:", "12:Third:", "11:Second:", "13:Fourth:"}));
  EXPECT_EQ(CategoryWords(categories_, "All Commands").size(), 4u);

  // A button whose text is blank takes nothing from its string: not listed.
  CKIVToolbarButton blank(kStringless, -1, "   ");
  EXPECT_FALSE(categories_.AddCommand("Edit", blank));
}

TEST_F(CustomizeCategoriesTest, ToolsReplaceThePlaceholderAndTakeTheirMenuTexts) {
  CKIVUserToolsManager tools(33345, 5000, 5007, CKIVUserTool::Class());
  g_pUserToolsManager = &tools;
  CKIVUserTool* notepad = tools.AddTool();
  CKIVUserTool* shell = tools.AddTool();
  ASSERT_NE(notepad, nullptr);
  ASSERT_NE(shell, nullptr);
  notepad->label = "&Notepad";
  shell->label = "Shell";

  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 33345, "Tools placeholder");
  const std::string category = "Tools";
  categories_.CollectMenuCommands(menu.get(), true, &category, nullptr);
  EXPECT_EQ(CategoryWords(categories_, "Tools"),
            (std::vector<std::string>{std::to_string(notepad->commandId) + ":Notepad:",
                                      std::to_string(shell->commandId) + ":Shell:"}));
  // A tool command with no tool behind it is not listed.
  const uint32_t unused = 5007;
  ASSERT_EQ(tools.FindTool(unused), nullptr);
  CKIVToolbarButton orphan(unused, -1, "Orphan");
  EXPECT_FALSE(categories_.AddCommand("Tools", orphan));
}

TEST_F(CustomizeCategoriesTest, NewMenuAloneIsListedOnlyWhenEveryCategoryIsAsked) {
  CKIVToolbarButton open(kOpen, -1, "Open");
  categories_.AddCommand("File", open);
  CKIVToolbarMenuButton newMenu(0, nullptr, -1, "New Menu");
  categories_.AddCommand("New Menu", newMenu);
  const auto names = [](const std::vector<KIVCommandCategories::Listed>& listed) {
    std::vector<std::string> out;
    for (const auto& category : listed) out.push_back(category.name);
    return out;
  };
  EXPECT_EQ(names(categories_.List(true)),
            (std::vector<std::string>{"File", "New Menu", "All Commands"}));
  EXPECT_EQ(names(categories_.List(false)), (std::vector<std::string>{"File", "All Commands"}));
  // The all-commands category comes last even before anything was added.
  KIVCommandCategories empty;
  empty.SetAllCommandsName("Everything");
  ASSERT_EQ(empty.List(false).size(), 1u);
  EXPECT_EQ(empty.List(false)[0].name, "Everything");
  EXPECT_TRUE(empty.List(false)[0].buttons->empty());
}

}  // namespace
