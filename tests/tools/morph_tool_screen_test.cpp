// The morph tool's preview on a real display: the tools' fixture view
// (400 x 300 at scale 0.5, font origin at client (50, 250)) with a square
// (100, 0) - (500, 400), two links made by dragging, the bottom left corner
// to (20, -40) and the top right corner to (580, 480). The view is
// photographed (morph_preview.png: the square, the stretched preview
// outline over it, the two link lines with their arrow heads and the marks
// at both ends of each) and must be the view's own image; a repaint draws
// the same picture again. Needs a display and imagemagick; skipped
// otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit_tool_support.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/morph_tool.h"
#include "tools/pixel_support.h"

namespace morph_tool_screen_test {

class MorphToolScreen : public edittooltest::EditToolScreenTest {
 protected:
  void SetUp() override {
    EditToolScreenTest::SetUp();
    if (started_) RegisterMorphTool();
  }
};

TEST_F(MorphToolScreen, ThePreviewAndTwoLinksWithTheirArrowsShow) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  view_->context.snap = 0;
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = ViewShown();
  ASSERT_NE(before, nullptr);

  auto* morph = static_cast<MORPHTOOL*>(PushTool(view_, tool_class::kMorph));
  ASSERT_NE(morph, nullptr);
  const std::pair<ui::Point, ui::Point> drags[] = {{At(100, 0), At(20, -40)},
                                                   {At(500, 400), At(580, 480)}};
  for (const auto& [from, to] : drags) {
    morph->OnMouseMove(0, from.x, from.y);
    morph->OnLButtonDown(ui::mk::kLButton, from.x, from.y);
    morph->OnMouseMove(ui::mk::kLButton, to.x, to.y);
    morph->OnLButtonUp(0, to.x, to.y);
  }
  // The pointer rests away from every node, so no hover mark comes up.
  const ui::Point rest = view_->ClientToScreen(ui::Point{380, 20});
  ui::SetCursorPos(rest.x, rest.y);
  ASSERT_EQ(morph->links.size(), 2u);
  EXPECT_EQ(fixtures::Describe(*morph->preview),
            "move 20,-40 | line 20,480 | line 580,480 | line 580,-40");
  view_->Invalidate(nullptr, true);
  view_->Update();

  const std::unique_ptr<gfx::Bitmap> shown = ViewShown();
  ASSERT_NE(shown, nullptr);
  const ui::Rect area = view_->ClientToScreen(view_->GetClientRect());
  EXPECT_EQ(screencap::CompareImageWithScreen(*shown, area, "morph_preview_view.png",
                                              "morph_preview.png"),
            "0");
  // The preview's left side at client x 60 (font x 20) from row 10 to 270,
  // and each link's line halfway between its ends.
  EXPECT_GT(toolpixels::Differences(*shown, *before, ui::Rect{58, 100, 63, 240}), 20);
  EXPECT_GT(toolpixels::Differences(*shown, *before, ui::Rect{77, 257, 84, 264}), 0);
  EXPECT_GT(toolpixels::Differences(*shown, *before, ui::Rect{317, 27, 324, 34}), 0);

  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> again = ViewShown();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(toolpixels::Differences(*shown, *again), 0);
  morph->Cancel();
}

}  // namespace morph_tool_screen_test
