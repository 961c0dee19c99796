// The main frame's "&Customize..." command: the Customize sheet over the
// real frame with the program's managers, customise mode while it is open,
// and the frame as it was once it is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hub_fakes.h"
#include "framework/kiv_customize_pages.h"
#include "framework/kiv_keyboard_page.h"
#include "framework/kiv_menu_page.h"
#include "framework/kiv_options_pages.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_customize.h"
#include "framework/kiv_tools_page.h"
#include "framework/kiv_user_tools.h"
#include "framework/kiv_workspace.h"

namespace customize_command_test {

constexpr uint32_t kCustomizeCommand = 33344;

class CustomizeCommand : public hubtest::HubCase {
 protected:
  void SetUp() override {
    HubCase::SetUp();
    // The managers the application object makes (no mouse manager), then
    // the frame again so that it starts with them.
    ASSERT_TRUE(workspace_.CreateContextMenuManager());
    ASSERT_TRUE(workspace_.CreateKeyboardManager());
    ASSERT_TRUE(workspace_.CreateUserToolsManager(33345, 5000, 5007, CKIVUserTool::Class()));
    Reload();
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    if (CKIVToolbarCustomize* open = CKIVToolbarCustomize::GetOpenSheet()) open->Destroy();
    CKIVToolBar::s_bCustomizeMode = false;
    HubCase::TearDown();
  }

  CKIVWorkspace workspace_;
};

TEST_F(CustomizeCommand, OpensTheSheetOverTheFrameAndClosingGivesTheFrameBack) {
  ASSERT_EQ(CKIVToolbarCustomize::GetOpenSheet(), nullptr);
  ui::Window* client = frame().client();
  ASSERT_TRUE(client->IsEnabled());
  Command(kCustomizeCommand);
  ui::testing::RunUntilIdle();

  CKIVToolbarCustomize* sheet = CKIVToolbarCustomize::GetOpenSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Frame(), &frame());
  EXPECT_EQ(sheet->Flags(), kiv_customize::kProgramOptions);
  // The program's pages, in order; no mouse manager, no Mouse page.
  std::vector<ui::PropertyPage*> pages;
  for (int i = 0; i < sheet->GetPageCount(); ++i) pages.push_back(sheet->GetPage(i));
  const std::vector<ui::PropertyPage*> expected = {
      static_cast<ui::PropertyPage*>(sheet->CommandsPage()),
      static_cast<ui::PropertyPage*>(sheet->ToolbarsPage()),
      static_cast<ui::PropertyPage*>(sheet->ToolsPage()),
      static_cast<ui::PropertyPage*>(sheet->KeyboardPage()),
      static_cast<ui::PropertyPage*>(sheet->MenuPage()),
      static_cast<ui::PropertyPage*>(sheet->OptionsPage())};
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(sheet->GetTabControl()->GetItemCount(), 6);
  EXPECT_TRUE(CKIVToolBar::IsCustomizeMode());
  EXPECT_FALSE(client->IsEnabled());
  // The categories came from the frame's menus.
  EXPECT_EQ(sheet->FindCommandText(33348), "Keyboard shortcuts...");
  EXPECT_EQ(sheet->Categories().Order().front(), "File");

  // The command again only brings the open sheet forward.
  Command(kCustomizeCommand);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CKIVToolbarCustomize::GetOpenSheet(), sheet);

  ui::Window* close = sheet->GetDlgItem(ui::sheet_id::kCancel);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetText(), "Close");
  ui::testing::Click(close, {4, 4});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CKIVToolbarCustomize::GetOpenSheet(), nullptr);
  EXPECT_FALSE(CKIVToolBar::IsCustomizeMode());
  EXPECT_TRUE(client->IsEnabled());
}

}  // namespace customize_command_test
