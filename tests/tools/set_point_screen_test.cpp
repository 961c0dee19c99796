// The Set Node dialog as the set-point tool opens it on a real display: the
// tools' fixture view (400 x 300 at scale 0.5, font origin at client
// (50, 250)) with a square outline, its nodes shown, a base point clicked
// inside the square and then its top right node. While the dialog is up the
// screen is photographed (set_node_dialog.png: the dialog over the glyph
// window, its two bold labels and six edits with icons and up-downs, the
// base and target markers in the view behind it); the dialog's client area
// must be 165 x 163 pixels at base units 6 x 13, and what the screen shows
// of it must be its own image. Cancel then leaves the view as a fresh paint
// of it. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit_tool_support.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/pixel_support.h"
#include "tools/set_dialog.h"
#include "tools/set_point_tool.h"

namespace set_point_screen_test {

// Steps run one per idle turn of the dialog's modal loop. Waiting for the
// display pumps that loop again from inside a step; the turns it gets meanwhile
// run nothing, so the next step cannot close the dialog mid-photograph. When
// the steps run out with a modal dialog still up, it ends with -99 so that no
// run hangs.
class ModalSteps {
 public:
  explicit ModalSteps(std::vector<std::function<void()>> steps)
      : steps_(steps.begin(), steps.end()) {
    ui::SetIdleHook([this](long) {
      if (running_) return false;
      if (steps_.empty()) {
        if (auto* d = dynamic_cast<ui::Dialog*>(ui::Window::GetActive()))
          if (d->IsModal() && !d->ended()) d->EndDialog(-99);
        return false;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      running_ = true;
      step();
      running_ = false;
      return true;
    });
  }
  ~ModalSteps() { ui::SetIdleHook(nullptr); }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;
  bool done() const { return steps_.empty(); }

 private:
  std::deque<std::function<void()>> steps_;
  bool running_ = false;
};

class SetPointScreen : public edittooltest::EditToolScreenTest {
 protected:
  void SetUp() override {
    EditToolScreenTest::SetUp();
    if (!started_) return;
    // The dialog's layout in the pixels its template's units give at the
    // base units the dialog tests measure in, whatever font the display has.
    ui::testing::SetDialogBaseUnits({6, 13});
    RegisterSetPointTool();
    g_Options->PaintAutoView = 1;
  }
  void TearDown() override {
    if (started_) ui::SetIdleHook(nullptr);
    EditToolScreenTest::TearDown();
  }

  // A click of the set-point tool with the real pointer there first: the
  // dialog is placed beside the pointer, and a motion the display reports
  // later must find the pointer where the click was.
  void ClickAt(SETTOOL* tool, ui::Point p) {
    const ui::Point screen = view_->ClientToScreen(p);
    ui::SetCursorPos(screen.x, screen.y);
    tool->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
  }

  // The pixels of a marker's cell round a client point that differ.
  static int MarkerPixels(const gfx::Bitmap& a, const gfx::Bitmap& b, ui::Point at) {
    return toolpixels::Differences(a, b, ui::Rect{at.x - 5, at.y - 5, at.x + 6, at.y + 6});
  }
};

TEST_F(SetPointScreen, TheSetNodeDialogShowsOverTheMarkedView) {
  UseGlyph("M 100,0; L 100,400; L 400,400; L 400,0");
  view_->context.snap = 0;
  auto* tool = static_cast<SETTOOL*>(PushTool(view_, tool_class::kSet));
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(view_->currentTool(), tool);
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = ViewShown();
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(gfx::SavePng(*before, "set_node_before.png"));

  // The base inside the square, the target its top right node: the
  // dialog opens right of and below the target, clear of the base.
  const ui::Point base = At(200, 100);
  const ui::Point target = At(400, 400);
  ClickAt(tool, base);
  ASSERT_EQ(tool->baseSet, 1);

  ui::Rect client, dialogRect;
  std::string dialogOnScreen = "not run";
  bool photographed = false;
  int baseMarker = -1, targetMarker = -1;
  std::unique_ptr<gfx::Bitmap> during;
  ModalSteps script({[&] {
                       auto* d = dynamic_cast<CSetDlg*>(ui::Window::GetActive());
                       ASSERT_NE(d, nullptr);
                       client = d->GetClientRect();
                       dialogRect = d->GetWindowRect();
                       dialogOnScreen =
                           screencap::CompareWindowWithScreen(d, "set_node_dialog_own");
                       during = ViewShown();
                       if (during != nullptr) {
                         baseMarker = MarkerPixels(*during, *before, base);
                         targetMarker = MarkerPixels(*during, *before, target);
                       }
                       const ui::Rect frame = frame_.GetWindowRect();
                       const ui::Rect shot{std::min(frame.left, dialogRect.left),
                                           std::min(frame.top, dialogRect.top),
                                           std::max(frame.right, dialogRect.right),
                                           std::max(frame.bottom, dialogRect.bottom)};
                       photographed = screencap::Screenshot(shot, "set_node_dialog.png");
                     },
                     [&] {
                       auto* d = dynamic_cast<CSetDlg*>(ui::Window::GetActive());
                       ASSERT_NE(d, nullptr);
                       ui::Window* cancel = d->GetDlgItem(ui::dlgid::kCancel);
                       ASSERT_NE(cancel, nullptr);
                       ui::testing::Click(cancel, {5, 5});
                     }});
  ClickAt(tool, target);
  EXPECT_TRUE(script.done());

  EXPECT_EQ(client.Width(), 165);
  EXPECT_EQ(client.Height(), 163);
  EXPECT_EQ(dialogOnScreen, "0");
  EXPECT_TRUE(photographed);
  // Both markers are on the view behind the dialog, which opened beside
  // the target and left the base uncovered.
  ASSERT_NE(during, nullptr);
  EXPECT_GT(baseMarker, 10);
  EXPECT_GT(targetMarker, 10);
  const ui::Point targetOnScreen = view_->ClientToScreen(target);
  EXPECT_EQ(dialogRect.left, targetOnScreen.x + CSetDlg::kCursorGap);
  EXPECT_EQ(dialogRect.top, targetOnScreen.y + CSetDlg::kCursorGap);

  // Cancel takes both markers away again: the view is a fresh paint of it.
  EXPECT_EQ(tool->baseSet, 0);
  EXPECT_EQ(tool->targetShown, 0);
  const std::unique_ptr<gfx::Bitmap> after = ViewShown();
  ASSERT_NE(after, nullptr);
  ASSERT_TRUE(gfx::SavePng(*after, "set_node_after.png"));
  EXPECT_EQ(toolpixels::Differences(*after, *before), 0);
}

}  // namespace set_point_screen_test
