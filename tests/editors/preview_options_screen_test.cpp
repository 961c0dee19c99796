// The Preview Options dialog on a real display, filled as the metrics
// window's bar fills it (the starter sample texts, a face, a second line
// with a character above 255 in its stored form): the screen shows exactly
// the dialog's own image (preview_options_window.png beside
// preview_options_shot.png in the working folder). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "appkit/screen_main_window.h"
#include "editors/preview_options.h"
#include "support/screen_capture.h"

namespace {

class PreviewOptionsScreen : public ScreenDialogTest {
 protected:
  PreviewOptionsScreen() : ScreenDialogTest("SxPreviewOptionsScreenMain") {}
  void TearDown() override {
    g_PreviewSecondLineText.clear();
    ScreenDialogTest::TearDown();
  }
};

TEST_F(PreviewOptionsScreen, FilledAsTheBarFillsIt) {
  g_PreviewSecondLineText = "Caf\xE9 \\0416";
  CPreviewOptions dialog(&main_);
  dialog.fontName = "DejaVu Sans";
  ASSERT_TRUE(dialog.ReadTextFile(std::string(SERIVOX_DATA_DIR) + "data/preview.txt"));
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetText(), "Preview Options");
  EXPECT_EQ(dialog.GetDlgItemText(CPreviewOptions::kSecondLine), "Caf\xC3\xA9 \\0416");
  EXPECT_EQ(dialog.GetDlgItemText(CPreviewOptions::kOpenButton), "Open...");
  EXPECT_EQ(dialog.GetDlgItemText(CPreviewOptions::kSelectFontButton), "Select...");
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "preview_options"), "0");
}

}  // namespace
