// The Transformation program dialog on a real display with a program of three
// steps (a shift, a rotation and an overlap removal), the rotation's line
// selected and its panel from the action panels library laid over the
// panel's place: the screen shows exactly the dialog's own image
// (transform_dialog_window.png beside transform_dialog_shot.png in the
// working folder). Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include "appkit/transform_dialog.h"
#include "geometry/actions.h"
#include "geometry/transform_program.h"
#include "platform/controls_lists.h"
#include "screen_main_window.h"
#include "support/screen_capture.h"

namespace {

class TransformDialogScreen : public ScreenDialogTest {
 protected:
  TransformDialogScreen() : ScreenDialogTest("SxTransformDialogScreenMain") {}
  void TearDown() override {
    FreeTransformProgram();
    ScreenDialogTest::TearDown();
  }
};

TEST_F(TransformDialogScreen, AThreeStepProgramWithTheRotationsPanelOpen) {
  for (int32_t id : {action_id::kShift, action_id::kRotate, action_id::kOverlap})
    g_TransformProgram.emplace_back(CreateAction(id, nullptr));
  CTransform dialog(&main_);
  ASSERT_TRUE(dialog.Create(&main_));
  ASSERT_EQ(dialog.programList()->GetCount(), 3);
  dialog.programList()->SetCurSel(1);
  dialog.Send(ui::msg::kCommand, ui::MakeWParam(CTransform::kProgramList, ui::lbn::kSelChange),
              reinterpret_cast<ui::LPARAM>(dialog.programList()));
  ASSERT_NE(g_TransformProgram[1]->panel, nullptr);
  EXPECT_EQ(dialog.GetDlgItemText(CTransform::kDescription), "Rotate glyph");
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "transform_dialog"), "0");
}

}  // namespace
