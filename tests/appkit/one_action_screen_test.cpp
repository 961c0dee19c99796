// The Transformation dialog on a real display with the rotate action chosen
// (its item selected under "Contour", its long name under the tree and
// whatever panel the action panels library gives laid over the panel's
// place): the screen shows exactly the dialog's own image
// (one_action_dialog_window.png beside one_action_dialog_shot.png in the
// working folder). Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include "appkit/one_action_dialog.h"
#include "geometry/actions.h"
#include "platform/controls_tree.h"
#include "screen_main_window.h"
#include "support/screen_capture.h"

namespace {

class OneActionScreen : public ScreenDialogTest {
 protected:
  OneActionScreen() : ScreenDialogTest("SxOneActionScreenMain") {}
  void SetUp() override {
    ScreenDialogTest::SetUp();
    if (IsSkipped()) return;
    BuildActionRegistry();
    g_CurrentActionIndex = action_id::kRotate;
  }
  void TearDown() override {
    FreeActionRegistry();
    g_CurrentActionIndex = -1;
    ScreenDialogTest::TearDown();
  }
};

TEST_F(OneActionScreen, TheRotateActionChosen) {
  COneAction dialog(&main_);
  ASSERT_TRUE(dialog.Create(&main_));
  ui::TreeView* tree = dialog.tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetSelectedItem(), dialog.TreeItemOf(action_id::kRotate));
  EXPECT_EQ(dialog.GetDlgItemText(COneAction::kDescription), "Rotate glyph");
  EXPECT_TRUE(dialog.GetDlgItem(ui::dlgid::kOk)->IsEnabled());
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "one_action_dialog"), "0");
}

}  // namespace
