// The automatic kerning dialog on a real display with the kerning lists
// the program ships offered, and the automatic metrics and Reset Kerning
// dialogs beside it: the screen shows exactly each dialog's own image
// (auto_kerning_dialog_window.png beside auto_kerning_dialog_shot.png and
// so on, in the working folder). Needs a display and imagemagick; skipped
// otherwise.
#include <gtest/gtest.h>

#include <string>

#include "appkit/screen_main_window.h"
#include "editors/auto_metrics_dialogs.h"
#include "model/textfiles.h"
#include "platform/controls_lists.h"

namespace {

class AutoMetricsScreen : public ScreenDialogTest {
 protected:
  AutoMetricsScreen() : ScreenDialogTest("SxAutoMetricsScreenMain") {}
  void SetUp() override {
    savedFolder_ = g_ProgramFolder;
    ScreenDialogTest::SetUp();
    SetProgramFolder(SERIVOX_DATA_DIR);
  }
  void TearDown() override {
    g_ProgramFolder = savedFolder_;
    ScreenDialogTest::TearDown();
  }
  std::string savedFolder_;
};

TEST_F(AutoMetricsScreen, TheKerningDialogOffersTheShippedLists) {
  DAKG dialog(&main_);
  dialog.average = 600;
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetText(), "Automatic Kerning Generation");
  auto* lists = dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(DAKG::kListBox));
  ASSERT_NE(lists, nullptr);
  EXPECT_GE(lists->GetCount(), 3);
  EXPECT_EQ(lists->GetCurSel(), 0);
  EXPECT_TRUE(lists->IsEnabled());
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "auto_kerning_dialog"), "0");
}

TEST_F(AutoMetricsScreen, TheMetricsAndResetDialogs) {
  DAMG metrics(&main_);
  metrics.average = 600;
  ASSERT_TRUE(metrics.Create(&main_));
  EXPECT_EQ(metrics.GetText(), "Automatic Metrics Generation");
  metrics.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&metrics, "auto_metrics_dialog"), "0");
  metrics.Destroy();

  DRESET reset(&main_);
  reset.hasCurrent = false;
  ASSERT_TRUE(reset.Create(&main_));
  EXPECT_EQ(reset.GetText(), "Reset Kerning");
  reset.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&reset, "reset_kerning_dialog"), "0");
}

}  // namespace
