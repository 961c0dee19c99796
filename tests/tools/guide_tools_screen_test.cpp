// A glyph guide slanted from its left end on a real display: the view of the
// tools' fixture (400 x 300 at scale 0.5, font origin at client (50, 250))
// with a square outline and a level glyph guide at 200, pressed through the
// edit tool within the left end zone and dragged up. Mid-drag the screen is
// photographed (guide_slant_drag.png: the XOR guide leaning about the right
// edge, its position label at the left end and its angle label at the right
// end) and must be the view's own image; after the release the view must be
// what a fresh paint of it gives (guide_slant_after.png), with no trace of
// the feedback. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "edit_tool_support.h"
#include "tools/pixel_support.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/guide_tools.h"

namespace guide_tools_screen_test {

class GuideToolsScreen : public edittooltest::EditToolScreenTest {
 protected:
  void SetUp() override {
    EditToolScreenTest::SetUp();
    if (started_) RegisterGuideTools();
  }
  void TearDown() override {
    if (started_) {
      RegisterToolMaker(tool_class::kHGuideLine, nullptr);
      RegisterToolMaker(tool_class::kVGuideLine, nullptr);
      RegisterToolMaker(tool_class::kTwoGuide, nullptr);
    }
    EditToolScreenTest::TearDown();
  }

  // A press of the edit tool as the view hands it on; the guide tool reads
  // where it was grabbed from the cursor, so the cursor goes there first.
  void PressAt(ui::Point p) {
    const ui::Point screen = view_->ClientToScreen(p);
    ui::SetCursorPos(screen.x, screen.y);
    Press(p);
  }
  TOOL* Top() const { return view_->currentTool(); }

  static int Differences(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    return toolpixels::Differences(a, b);
  }
  static int Differences(const gfx::Bitmap& a, const gfx::Bitmap& b, const ui::Rect& r) {
    return toolpixels::Differences(a, b, r);
  }
};

TEST_F(GuideToolsScreen, ASlantedGuideShowsItsLabelsAndLeavesNothingAfterTheRelease) {
  UseGlyph("M 100,100; L 100,400; L 400,400; L 400,100");
  view_->context.flags |= GEOMCONTEXT::kShowGuides;
  view_->context.snap = 0;
  AddGlyphGuide(1, 200);
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = ViewShown();
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(gfx::SavePng(*before, "guide_slant_before.png"));

  // Font y 200 is client row 150; client x 5 lies in the left end zone.
  PressAt({5, 150});
  ASSERT_NE(dynamic_cast<HGUIDELINETOOL*>(Top()), nullptr);
  ASSERT_EQ(Top()->GetPromptId(), HGUIDELINETOOL::kSlantPrompt);
  // The pointer really goes where the drag ends: a motion the display
  // reports later must not take the guide back to where it was grabbed.
  const ui::Point end = view_->ClientToScreen(ui::Point{5, 100});
  ui::SetCursorPos(end.x, end.y);
  Top()->OnMouseMove(ui::mk::kLButton, 5, 130);
  Top()->OnMouseMove(ui::mk::kLButton, 5, 100);
  // Left end at font (-100, 300), pivot at (700, 200).
  const SHINT slanted = view_->glyph->guides->hguides.data()[0];
  EXPECT_EQ(slanted, SHINT(287, -1250));

  const std::unique_ptr<gfx::Bitmap> during = ViewShown();
  ASSERT_NE(during, nullptr);
  const ui::Rect area = view_->ClientToScreen(view_->GetClientRect());
  EXPECT_EQ(screencap::CompareImageWithScreen(*during, area, "guide_slant_drag_view.png",
                                              "guide_slant_drag.png"),
            "0");
  // The line across the view, from row 100 at the left edge to row 150 at
  // the right: its pen is dotted, so each probe spans two columns.
  int onLine = 0;
  for (int32_t x = 20; x < 380; x += 10) {
    const int32_t y = 100 + (50 * x + 200) / 400;
    if (Differences(*during, *before, ui::Rect{x, y - 1, x + 2, y + 2}) > 0) ++onLine;
  }
  EXPECT_GE(onLine, 30);
  // The position label 7 pixels above the left end (row 100), 2 right of
  // the edge; the angle (-7 degrees) 2 pixels below the right end (row 150),
  // right-aligned at the right edge.
  EXPECT_GT(Differences(*during, *before, ui::Rect{2, 90, 30, 100}), 10);
  EXPECT_GT(Differences(*during, *before, ui::Rect{370, 151, 400, 162}), 10);

  Top()->OnLButtonUp(0, 5, 100);
  EXPECT_EQ(Top(), tool_);
  const std::unique_ptr<gfx::Bitmap> released = ViewShown();
  ASSERT_NE(released, nullptr);
  ASSERT_TRUE(gfx::SavePng(*released, "guide_slant_after.png"));
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> repainted = ViewShown();
  ASSERT_NE(repainted, nullptr);
  EXPECT_EQ(Differences(*released, *repainted), 0);
  EXPECT_GT(Differences(*released, *before), 0) << "the guide now leans";
}

}  // namespace guide_tools_screen_test
