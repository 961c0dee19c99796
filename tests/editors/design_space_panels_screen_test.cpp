// The "Axis" and "Masters" panels on a real display, attached to the
// two-axis, four-master fixture font as the main frame attaches them when
// a glyph window becomes active: the Axis panel at the font's own design
// position and then with Weight beyond its axis (its box yellow), the
// Masters panel with master 1 edited and masters 0 and 2 shown
// (design_vector_screen_*.png, masters_screen_*.png and
// design_panels_screen_both.png in the working folder). Needs a display
// and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/edit_ex.h"
#include "appkit/screen_main_window.h"
#include "editors/design_space_panels.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "support/screen_capture.h"
#include "support/vfb_fixtures.h"

namespace {

namespace design_space_panels_screen_test {

class DesignPanelsScreen : public ScreenDialogTest {
 protected:
  DesignPanelsScreen() : ScreenDialogTest("SxDesignPanelsScreenMain") {}
};

TEST_F(DesignPanelsScreen, BothPanelsOnAFourMasterFont) {
  const std::unique_ptr<FONT> font = fixtures::MakeVfbFullFont(2);
  const MMSPACE* space = font->mm_space.get();
  ASSERT_EQ(space->master_count, 4);

  CDesignVector axis;
  ASSERT_TRUE(axis.Create(&main_, 40, 40));
  axis.SetDesignSpace(nullptr);
  axis.SetDesignSpace(space);
  axis.SetFromWeights(&font->info.weight_vector);
  EXPECT_EQ(axis.value(0), 650);
  EXPECT_EQ(axis.value(1), 500);
  EXPECT_NE(axis.valueBox(0)->backgroundColor(), gfx::Rgb(255, 255, 0));

  CLayersList masters;
  ASSERT_TRUE(masters.Create(&main_, 320, 40));
  masters.SetDesignSpace(space, 0);
  masters.SetCurrentMaster(1);
  masters.SetVisibleMask(0x5);
  masters.EnableVisibilityChecks(true);
  masters.EnableMasterRadios(true);
  EXPECT_EQ(masters.GetDlgItemText(CLayersList::kRadioIds[1]), space->masters[1].name);

  axis.frame()->Show(ui::sw::kShowNoActivate);
  masters.frame()->Show(ui::sw::kShowNoActivate);
  EXPECT_EQ(screencap::CompareWindowWithScreen(axis.frame(), "design_vector_screen"), "0");
  EXPECT_EQ(screencap::CompareWindowWithScreen(masters.frame(), "masters_screen"), "0");
  EXPECT_TRUE(screencap::Screenshot(ui::Rect{0, 0, 600, 320}, "design_panels_screen_both.png"));

  const double beyond[4] = {950, 500, 0, 0};
  axis.SetPosition(beyond);
  EXPECT_EQ(axis.valueBox(0)->backgroundColor(), gfx::Rgb(255, 255, 0));
  EXPECT_EQ(screencap::CompareWindowWithScreen(axis.frame(), "design_vector_screen_outside"), "0");
}

}  // namespace design_space_panels_screen_test

}  // namespace
