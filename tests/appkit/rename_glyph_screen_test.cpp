// The rename dialog on a real display over the fixture font, photographed
// for a person to look at (rename_glyph_dialog_shot.png in the working
// folder, beside its own image rename_glyph_dialog_window.png): the screen
// must show its own image pixel for pixel. Needs a display and imagemagick;
// skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "appkit/rename_glyph_dialogs.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/font_fixtures.h"
#include "support/screen_capture.h"
#include "screen_main_window.h"

namespace {


class RenameGlyphScreen : public ScreenDialogTest {
 protected:
  RenameGlyphScreen() : ScreenDialogTest("SxRenameGlyphScreenMain") {}
  void SetUp() override {
    ScreenDialogTest::SetUp();
    if (IsSkipped()) return;
    CRenameGlyph::Options() = {};
  }
  void TearDown() override {
    CRenameGlyph::Options() = {};
    ScreenDialogTest::TearDown();
  }
};

TEST_F(RenameGlyphScreen, OverTheFixtureFontWithANewNameTyped) {
  fixtures::FixtureFont f(FONT::kNamesMode);
  CRenameGlyph dialog(&main_);
  dialog.font = &f.font;
  dialog.glyphIndex = fixtures::kC;
  ASSERT_TRUE(dialog.Create(&main_));
  dialog.SetDlgItemText(CRenameGlyph::kNewName, "C.alt");
  dialog.SetDlgItemText(CRenameGlyph::kNewUnicode, "E000");
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "rename_glyph_dialog"), "0");
  dialog.Destroy();
}

}  // namespace
