// Mask to Master's dialog for a font of three masters on a real display,
// photographed for a person to look at (mask_master_shot.png in the working
// folder, beside the dialog's own image mask_master_window.png): what the
// screen shows must be its own image pixel for pixel. Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "appkit/mask_master_dialog.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "platform/window_testing.h"
#include "screen_main_window.h"
#include "support/screen_capture.h"

namespace {

class MaskMasterScreen : public ScreenDialogTest {
 protected:
  MaskMasterScreen() : ScreenDialogTest("SxMaskMasterScreenMain") {}
};

TEST_F(MaskMasterScreen, ThreeMastersFirstModeChecked) {
  auto font = std::make_unique<FONT>(0);
  font->mm_space->master_count = 3;
  const char* names[] = {"Light Condensed", "Bold Condensed", "Light Wide"};
  for (int m = 0; m < 3; ++m)
    std::snprintf(font->mm_space->masters[m].name, sizeof font->mm_space->masters[m].name, "%s",
                  names[m]);
  CMaskMasterDlg dialog(&main_);
  dialog.font = font.get();
  ASSERT_TRUE(dialog.Create(&main_));
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "mask_master"), "0");
}

}  // namespace
