// The Kerning Information dialog on a real display: a two-master font in
// whole-font mode with the pair A V selected (kerning_dialog_window.png and
// kerning_dialog_shot.png), and a one-master font in current-glyph mode
// with a right glyph chosen by name and no pair, drawn grey
// (kerning_dialog_current_*.png), and one without an outline, shown by its
// bracket (kerning_dialog_space_*.png), in the working folder. The screen
// shows exactly the dialog's own image. Needs a display and imagemagick;
// skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/screen_main_window.h"
#include "editors/kerning_dialog.h"
#include "editors/metrics_frame_host.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace kerning_dialog_screen_test {

using namespace metricsframetest::glyphs;

class KerningDialogScreen : public ScreenDialogTest {
 protected:
  KerningDialogScreen() : ScreenDialogTest("SxKerningDialogScreenMain") {}
  void SetUp() override {
    ScreenDialogTest::SetUp();
    if (IsSkipped()) return;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    savedCurrentOnly_ = g_KernCurrentOnly;
  }
  void TearDown() override {
    g_KernCurrentOnly = savedCurrentOnly_;
    g_DrawResources = nullptr;
    ScreenDialogTest::TearDown();
  }
  std::unique_ptr<DRAWRESOURCES> resources_;
  int savedCurrentOnly_ = 1;
};

TEST_F(KerningDialogScreen, TwoMastersWholeFontWithAPairSelected) {
  std::unique_ptr<FONT> font = metricsframetest::SpacingFont("Spacing", 2);
  font->GetGlyph(kV)->SetKerningPair(kA, -40, 0, 0, 1);
  font->GetGlyph(kZed)->SetKerningPair(kSlash, 25, 1, 0, 1);
  g_KernCurrentOnly = 0;
  CKerningDialog dialog(&main_);
  dialog.font = font.get();
  dialog.currentGlyph = kA;
  dialog.master = 0;
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetText(), "Kerning Information");
  EXPECT_EQ(dialog.pairList()->GetItemCount(), 3);
  EXPECT_EQ(dialog.selectedPair(), 0);
  EXPECT_EQ(dialog.leftGlyph(), kA);
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "kerning_dialog"), "0");
}

TEST_F(KerningDialogScreen, CurrentGlyphOnlyWithARightGlyphChosenByName) {
  std::unique_ptr<FONT> font = metricsframetest::SpacingFont("Spacing", 1);
  g_KernCurrentOnly = 1;
  struct Case {
    const char* prefix;
    const char* right;
  };
  for (const Case& c :
       {Case{"kerning_dialog_current", "Zed"}, Case{"kerning_dialog_space", "space"}}) {
    SCOPED_TRACE(c.prefix);
    CKerningDialog dialog(&main_);
    dialog.font = font.get();
    dialog.currentGlyph = kA;
    ASSERT_TRUE(dialog.Create(&main_));
    // Typed into the right glyph's box, as the user would.
    dialog.combo(CKerningDialog::kRightCombo)->edit()->SetText(c.right);
    EXPECT_EQ(dialog.selectedPair(), -1);
    dialog.Show(ui::sw::kShow);
    EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, c.prefix), "0");
    dialog.Destroy();
  }
}

}  // namespace kerning_dialog_screen_test
