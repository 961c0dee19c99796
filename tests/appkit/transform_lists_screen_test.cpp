// The transformation's two lists on a real display: the fonts list with two
// font files listed, a suffix for the names, the TrueType format and an
// existing destination (OK enabled), and the glyph list with a short list of
// three lines. The screen shows exactly each dialog's own image
// (transform_fonts_list_window.png beside transform_fonts_list_shot.png, and
// transform_glyph_list_*.png, in the working folder). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/transform_lists.h"
#include "appkit/transform_run.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "screen_main_window.h"
#include "support/screen_capture.h"

namespace {

class TransformListsScreen : public ScreenDialogTest {
 protected:
  TransformListsScreen() : ScreenDialogTest("SxTransformListsScreenMain") {}
  void TearDown() override {
    g_TransformFontList.clear();
    g_TransformDestination.clear();
    g_TransformAppendNameSuffix = 0;
    g_TransformNameSuffix.clear();
    g_TransformFormat = kTransformFormatSource;
    ScreenDialogTest::TearDown();
  }
};

TEST_F(TransformListsScreen, FontsListWithTwoFontsAndADestination) {
  g_TransformFontList = {"/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb",
                         "/usr/share/fonts/X11/Type1/NimbusRoman-Bold.pfb"};
  g_TransformDestination = "/tmp";
  g_TransformAppendNameSuffix = 1;
  g_TransformNameSuffix = "Cond";
  g_TransformFormat = kTransformFormatTtf;
  CTransformFonts dialog(&main_);
  ASSERT_TRUE(dialog.Create(&main_));
  ASSERT_EQ(dialog.fontList()->GetCount(), 2);
  // Sorted: the Roman face first.
  EXPECT_EQ(dialog.fontList()->GetItemText(0), g_TransformFontList[1]);
  EXPECT_TRUE(dialog.GetDlgItem(ui::dlgid::kOk)->IsEnabled());
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "transform_fonts_list"), "0");
}

TEST_F(TransformListsScreen, GlyphListWithThreeLines) {
  CTransformList dialog(&main_);
  dialog.text = "ABC abc\r\n/space/Euro\r\n//";
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetDlgItemText(CTransformList::kListEdit), dialog.text);
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "transform_glyph_list"), "0");
}

}  // namespace
