// The Choose Glyph dialog on a real display over NimbusSans-Regular (the
// fonts-urw-base35 Type 1 font), searching names that begin with "a", the
// row "a" selected and previewed: the screen shows exactly the dialog's own
// image (glyph_picker_dialog_window.png beside glyph_picker_dialog_shot.png
// in the working folder). Needs a display, imagemagick and the font;
// skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "appkit/glyph_picker_dialog.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "platform/application.h"
#include "platform/controls_listview.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "screen_main_window.h"
#include "support/font_fixtures.h"
#include "support/screen_capture.h"

namespace {


constexpr const char* kPickerScreenFont = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

class GlyphPickerScreen : public ScreenDialogTest {
 protected:
  GlyphPickerScreen() : ScreenDialogTest("SxGlyphPickerScreenMain") {}
  void SetUp() override {
    if (!std::filesystem::exists(kPickerScreenFont)) GTEST_SKIP() << "needs fonts-urw-base35";
    ScreenDialogTest::SetUp();
    if (IsSkipped()) return;
    CGetGlyphDlg::searchType = 0;
    CGetGlyphDlg::condition = 0;
  }
};

TEST_F(GlyphPickerScreen, NamesBeginningWithATheRowASelected) {
  // The program's glyph-name table, so that the font's glyphs get their
  // Unicode values from their names as in the program.
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
  fixtures::NameTableScope namesScope(&names);
  int opened = -1;
  std::unique_ptr<FONT> font(g_FontRegistry.OpenFontFile(kPickerScreenFont, &opened));
  ASSERT_NE(font, nullptr) << opened;
  ui::SetCursorPos(400, 300);
  CGetGlyphDlg dialog(&main_);
  dialog.font = font.get();
  dialog.fromFontWindow = 1;
  dialog.text = "a";
  ASSERT_TRUE(dialog.Create(&main_));
  ui::ListView* list = dialog.glyphList();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0, 0), "a");
  EXPECT_EQ(dialog.selectedRow, 0);
  EXPECT_STREQ(font->GetGlyph(dialog.ChosenGlyph())->Name(), "a");
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "glyph_picker_dialog"), "0");
}

}  // namespace
