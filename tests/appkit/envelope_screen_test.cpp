// The "Select an Envelope" form on a real display, opened on the first shape
// with force 100: the screen shows exactly the dialog's own image, the eight
// shape tiles side by side in its list (envelope_dialog_window.png beside
// envelope_dialog_shot.png in the working folder). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include "appkit/envelope_panel.h"
#include "platform/window.h"
#include "screen_main_window.h"
#include "support/screen_capture.h"

namespace {

class EnvelopeScreen : public ScreenDialogTest {
 protected:
  EnvelopeScreen() : ScreenDialogTest("SxEnvelopeScreenMain") {}
};

TEST_F(EnvelopeScreen, TheEightShapesTheFirstSelected) {
  CTR_Warp chooser(&main_, CTR_Warp::kModalTemplate);
  chooser.SetInt(CTR_Warp::kForce, 100);
  ASSERT_TRUE(chooser.Create(&main_));
  CEffectList& list = chooser.shapeList();
  ASSERT_EQ(list.GetCount(), 8);
  EXPECT_EQ(list.GetCurSel(), 0);
  ui::Rect last;
  ASSERT_TRUE(list.GetItemRect(7, &last));
  EXPECT_LE(last.right, list.GetClientRect().right) << "every tile shows";
  chooser.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&chooser, "envelope_dialog"), "0");
}

}  // namespace
