// The Editing Layers panel on a real display, in its frame beside a main
// window, showing the preferences' default masks: its own image and the
// screen's pixels of it (editing_layers_screen_window.png and
// editing_layers_screen_shot.png) and the frame with its surroundings
// (editing_layers_screen.png) in the working folder. Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include "appkit/appkit_test_support.h"
#include "editors/editing_layers.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

namespace editing_layers_screen_test {

class EditingLayersScreen : public apptest::DrawingScreenTest {};

}  // namespace editing_layers_screen_test

using namespace editing_layers_screen_test;

TEST_F(EditingLayersScreen, ThePanelShowsTheDefaultMasks) {
  if (!started_) return;
  apptest::Recorder host;
  ASSERT_TRUE(host.Make(ui::Rect{20, 20, 300, 200}));
  ui::SetMainWindow(&host);
  {
    const PROGRAM_OPTIONS defaults;
    CEditLayersFrame frame;
    ASSERT_TRUE(frame.CreateFrame(&host, 320, 20));
    frame.SetLayerStates(uint32_t(defaults.PaintStyleEx), uint32_t(defaults.SnapStyleEx),
                         uint32_t(defaults.LockStyleEx));
    frame.Show(ui::sw::kShow);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame.panel()->allState(edit_layers::kShow), edit_layers::kIndeterminate);
    EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "editing_layers_screen"), "0");
    const ui::Rect r = frame.GetWindowRect();
    EXPECT_TRUE(
        screencap::Screenshot(ui::Rect{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10},
                              "editing_layers_screen.png"));
  }
  ui::SetMainWindow(nullptr);
  host.Destroy();
}

}  // namespace
