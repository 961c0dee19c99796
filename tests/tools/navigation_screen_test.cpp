// The selection marquee on a real display, over the glyph view of 400 x 300
// holding the square (screen corners (100, 50) to (300, 250)) with a plain
// tool at the bottom of the stack. Photographed in the middle of a drag
// over empty space (navigation_marquee_drag.png: the dotted focus rectangle
// from (320, 60) to (380, 200)) and after a second marquee round the
// square's two top corners (navigation_marquee_selected.png), each beside
// the window's own image of the view (the same name with "_window"), which
// the screen must show pixel for pixel. Needs a display and imagemagick;
// skipped otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/edit_view_support.h"
#include "editors/tool.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/navigation_tools.h"

namespace navigation_screen_test {

class NavigationMarqueeScreen : public editview::EditViewTest {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    EditViewTest::SetUp();
    RegisterNavigationTools();
    // The plain tool selects the nodes of a marquee handed to it.
    PushTool<TOOL>(view_);
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    ui::testing::ResetInput();
    EditViewTest::TearDown();
  }

  // What the display was last handed of the view: its part of the frame's
  // presented image.
  std::unique_ptr<gfx::Bitmap> ViewAsPresented() {
    const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(&frame_);
    if (!image) return nullptr;
    const ui::Rect area = view_->ClientToScreen(view_->GetClientRect());
    const ui::Rect frame = frame_.GetWindowRect();
    std::unique_ptr<gfx::Bitmap> own = gfx::Bitmap::Create(area.Width(), area.Height(), 32);
    for (int32_t y = 0; y < area.Height(); ++y)
      for (int32_t x = 0; x < area.Width(); ++x)
        own->SetPixel(x, y, image->GetPixel(area.left - frame.left + x, area.top - frame.top + y));
    return own;
  }

  // The screen's pixels of the view (<name>.png) and the view's part of the
  // presented image (<name>_window.png); the count of pixels that differ as
  // compare prints it ("0" when equal), or what went wrong.
  std::string CompareView(const std::string& name) {
    if (!screencap::ShowFrame(&frame_)) return "not shown";
    const std::unique_ptr<gfx::Bitmap> own = ViewAsPresented();
    if (!own) return "no image";
    return screencap::CompareImageWithScreen(*own, view_->ClientToScreen(view_->GetClientRect()),
                                             name + "_window.png", name + ".png");
  }

  std::vector<int32_t> SelectedNodes() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < view_->glyph->NodeCount(); ++i)
      if (view_->glyph->GetNode(i)->IsSelected()) out.push_back(i);
    return out;
  }

  bool started_ = false;
};

TEST_F(NavigationMarqueeScreen, TheMarqueeShowsWhileDraggedAndLeavesNothingBehind) {
  ASSERT_TRUE(screencap::ShowFrame(&frame_));
  const std::unique_ptr<gfx::Bitmap> before = ViewAsPresented();
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(gfx::SavePng(*before, "navigation_marquee_before.png"));

  // Over empty space right of the square: no node inside.
  TOOL* marquee = PushTool(view_, tool_class::kSelect);
  ASSERT_NE(marquee, nullptr);
  marquee->OnLButtonDown(ui::mk::kLButton, 320, 60);
  marquee->OnMouseMove(ui::mk::kLButton, 350, 120);
  marquee->OnMouseMove(ui::mk::kLButton, 380, 200);
  EXPECT_EQ(CompareView("navigation_marquee_drag"), "0");
  // What changed is the dotted frame of the marquee, edges included, and
  // nothing else.
  const std::unique_ptr<gfx::Bitmap> during = ViewAsPresented();
  ASSERT_NE(during, nullptr);
  int changed = 0;
  for (int32_t y = 0; y < during->height(); ++y)
    for (int32_t x = 0; x < during->width(); ++x) {
      if (during->GetPixel(x, y) == before->GetPixel(x, y)) continue;
      ++changed;
      const bool onFrame = ((x == 320 || x == 380) && y >= 60 && y <= 200) ||
                           ((y == 60 || y == 200) && x >= 320 && x <= 380);
      EXPECT_TRUE(onFrame) << x << "," << y;
    }
  EXPECT_GT(changed, 100);

  marquee->OnLButtonUp(0, 380, 200);
  EXPECT_TRUE(SelectedNodes().empty());
  ASSERT_TRUE(screencap::ShowFrame(&frame_));
  const std::unique_ptr<gfx::Bitmap> after = ViewAsPresented();
  ASSERT_NE(after, nullptr);
  ASSERT_TRUE(gfx::SavePng(*after, "navigation_marquee_after.png"));
  int left = 0;
  for (int32_t y = 0; y < after->height(); ++y)
    for (int32_t x = 0; x < after->width(); ++x)
      if (after->GetPixel(x, y) != before->GetPixel(x, y)) ++left;
  EXPECT_EQ(left, 0);
}

TEST_F(NavigationMarqueeScreen, AMarqueeRoundTwoNodesSelectsThem) {
  ASSERT_TRUE(screencap::ShowFrame(&frame_));
  TOOL* marquee = PushTool(view_, tool_class::kSelect);
  ASSERT_NE(marquee, nullptr);
  // From below right of the top right corner to above left of the top left.
  marquee->OnLButtonDown(ui::mk::kLButton, 310, 60);
  marquee->OnMouseMove(ui::mk::kLButton, 200, 45);
  marquee->OnMouseMove(ui::mk::kLButton, 90, 40);
  marquee->OnLButtonUp(0, 90, 40);
  EXPECT_EQ(SelectedNodes(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(CompareView("navigation_marquee_selected"), "0");
}

}  // namespace navigation_screen_test
