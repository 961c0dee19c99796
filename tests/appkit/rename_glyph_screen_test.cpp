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

namespace testing_ = ui::testing;

class RenameGlyphScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_::ResetPlatform();
    testing_::SetDialogBaseUnits({6, 13});
    CRenameGlyph::Options() = {};
    ASSERT_TRUE(MakeScreenMainWindow(main_, "SxRenameGlyphScreenMain"));
  }
  void TearDown() override {
    CRenameGlyph::Options() = {};
    ui::SetMainWindow(nullptr);
    testing_::ResetPlatform();
  }
  ui::Window main_;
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
