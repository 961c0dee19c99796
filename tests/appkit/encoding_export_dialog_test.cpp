// The character-set question of a Type 1 generation: its texts, the list of
// the 20 character sets in table order, the choice the caller sets shown at
// the start, and what a run answers: the radio chosen, or the list's row
// with the choice turned to the list as soon as the list has the focus.
#include "appkit/encoding_export_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "model/encoding.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "support/dialog_host.h"

namespace {

using dialog_host::Script;

class EncodingExportDialog : public apptest::AppTest {
 protected:
  void TearDown() override {
    ui::testing::ResetInput();
    apptest::AppTest::TearDown();
  }
  static ui::ComboBox* CharsetList(ui::Dialog& dialog) {
    return dynamic_cast<ui::ComboBox*>(dialog.GetDlgItem(1701));
  }
  // The radio buttons' checks, 1633 to 1636.
  static std::vector<int> Radios(ui::Dialog& dialog) {
    std::vector<int> checks;
    for (int id = 1633; id <= 1636; ++id)
      checks.push_back(int(dialog.IsDlgButtonChecked(id)));
    return checks;
  }
};

TEST_F(EncodingExportDialog, ShowsItsTextsAndEveryCharacterSetInTableOrder) {
  CEncodingExport dialog(&main_);
  EXPECT_EQ(dialog.choice, -1);
  EXPECT_EQ(dialog.listPosition, 0);
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetText(), "Encoding export");
  std::vector<std::string> texts;
  for (ui::Window* w : ui::DialogControls(&dialog))
    if ((dynamic_cast<ui::Static*>(w) || dynamic_cast<ui::Button*>(w)) && !w->GetText().empty())
      texts.push_back(w->GetText());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "You are exporting a Type 1 font with an unusual encoding vector. Some of "
                       "Windows programs may not understand this encoding properly.",
                       "We recommend to set Symbol or Bitstream as MS Character Set parameter to "
                       "be sure that this font will always work.",
                       "Please, select one of the options below:",
                       "Set &Bitstream character set",
                       "Set &Symbol character set",
                       "Set &other character set:",
                       "&Do not make changes, export font as it is",
                       "OK",
                       "Cancel",
                   }));
  ui::ComboBox* list = CharsetList(dialog);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(GetWindowsCharsetCount(), 20);
  ASSERT_EQ(list->GetCount(), 20);
  for (int row = 0; row < 20; ++row)
    EXPECT_EQ(list->GetLBText(row), GetWindowsCharsetName(row));
  EXPECT_EQ(list->GetLBText(0), "Western (Latin 1) CP1252 / ANSI");
  EXPECT_EQ(list->GetLBText(19), "OEM/DOS");
  dialog.Destroy();
}

TEST_F(EncodingExportDialog, ARunAnswersTheChoiceAndTheListTakesItWhenFocused) {
  struct Case {
    const char* name;
    int preset;              // the caller's choice
    std::vector<int> shown;  // the radios at the start
    int click;               // a radio clicked (0: none)
    int listRows;            // >= 0: the list focused by Tab and moved down this many rows
    int button;
    int result, choice, position;
  };
  const Case cases[] = {
      {"OK as offered", 0, {1, 0, 0, 0}, 0, -1, 1, 1, 0, 0},
      {"the caller's Symbol", 1, {0, 1, 0, 0}, 0, -1, 1, 1, 1, 0},
      {"Symbol clicked", 0, {1, 0, 0, 0}, 1634, -1, 1, 1, 1, 0},
      {"the font's own", 0, {1, 0, 0, 0}, 1636, -1, 1, 1, 3, 0},
      {"a row of the list", 0, {1, 0, 0, 0}, 0, 5, 1, 1, 2, 5},
      {"the list merely focused", 3, {0, 0, 0, 1}, 0, 0, 1, 1, 2, 0},
      {"Cancel", 0, {1, 0, 0, 0}, 1634, -1, 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEncodingExport dialog(&main_);
    dialog.choice = c.preset;
    std::vector<int> shown;
    std::vector<int> afterFocus;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] { shown = Radios(dialog); });
    if (c.click != 0)
      steps.push_back([&] { ui::testing::Click(dialog.GetDlgItem(c.click), {4, 4}); });
    if (c.listRows >= 0) {
      steps.push_back([&] {
        // From the radio group the next tab stop is the list.
        ui::GotoDlgCtrl(&dialog, dialog.GetDlgItem(1633 + std::max(c.preset, 0)));
        ui::testing::KeyPress(ui::vk::kTab);
      });
      steps.push_back([&] {
        afterFocus = Radios(dialog);
        for (int i = 0; i < c.listRows; ++i)
          ui::testing::KeyPress(ui::vk::kDown);
      });
    }
    steps.push_back([&] { ui::testing::Click(dialog.GetDlgItem(c.button), {4, 4}); });
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(shown, c.shown);
    if (c.listRows >= 0) {
      EXPECT_EQ(afterFocus, (std::vector<int>{0, 0, 1, 0}));
    }
    if (c.result == 1) {
      EXPECT_EQ(dialog.choice, c.choice);
      EXPECT_EQ(dialog.listPosition, c.position);
    }
  }
}

}  // namespace
