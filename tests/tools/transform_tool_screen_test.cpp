// The transform tool in a whole glyph window on a real display: the frame
// in an MDI main frame, the fixture font's "A" (a triangle (50, 0),
// (300, 700), (550, 0)) with its two left nodes selected, the tool started
// by the window's own starter. After a corner drag the window and its
// floating panel are photographed (transform_tool.png: the selection's box
// with its seven markers, the scaled outline and the OK / Cancel panel), and
// the view on the screen must be the view's own image. Cancel then undoes
// the drag: the view's image is the one before the tool started (before the
// selection too, which the glyph's history does not keep), pixel for pixel.
// Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editors/edit_frame_support.h"
#include "platform/docking.h"
#include "support/screen_capture.h"
#include "tools/edit_tool.h"
#include "tools/navigation_tools.h"
#include "tools/transform_tool.h"

namespace transform_tool_screen_test {

class TransformToolScreen : public editframe::EditFrameTest {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    EditFrameTest::SetUp();
    RegisterNavigationTools();
    RegisterEditingTools();
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    EditFrameTest::TearDown();
  }

  // The view's part of what the display was last handed of the main frame.
  std::unique_ptr<gfx::Bitmap> ViewAsPresented() {
    CEditWnd* view = frame_->view();
    const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(&main_);
    if (!image) return nullptr;
    const ui::Rect area = view->ClientToScreen(view->GetClientRect());
    const ui::Rect top = main_.GetWindowRect();
    std::unique_ptr<gfx::Bitmap> own = gfx::Bitmap::Create(area.Width(), area.Height(), 32);
    for (int32_t y = 0; y < area.Height(); ++y)
      for (int32_t x = 0; x < area.Width(); ++x)
        own->SetPixel(x, y, image->GetPixel(area.left - top.left + x, area.top - top.top + y));
    return own;
  }

  static int DifferingPixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int32_t y = 0; y < a.height(); ++y)
      for (int32_t x = 0; x < a.width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++n;
    return n;
  }

  bool started_ = false;
};

TEST_F(TransformToolScreen, TheBoxAndPanelShowAndCancelLeavesTheWindowAsItWas) {
  editframe::TestEditFrame* frame = OpenOn(editframe::fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  CEditWnd* view = frame->view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasGlyph());
  view->context.snap = 0;
  // The recording main frame keeps no history: with another font as its
  // current one, the view's font takes its undo points itself, as the
  // program's main frame would have it do.
  FONT elsewhere(0);
  main_.currentFont = &elsewhere;
  // The glyph's history keeps outlines, not selections: the undo brings the
  // outline back unselected. What Cancel must leave is that window.
  ASSERT_TRUE(screencap::ShowFrame(&main_));
  const std::unique_ptr<gfx::Bitmap> before = ViewAsPresented();
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(gfx::SavePng(*before, "transform_tool_before.png"));
  for (int32_t i : {0, 1}) view->glyph->GetNode(i)->header |= nSELECTED;
  view->Invalidate();
  ASSERT_TRUE(screencap::ShowFrame(&main_));
  const std::string outline = fixtures::Describe(*view->glyph);

  ASSERT_EQ(frame->StartTransformTool(), 1);
  auto* tool = dynamic_cast<TRANSFORMTOOL*>(view->currentTool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->wholeGlyph, 0);
  ASSERT_NE(frame->toolPanel, nullptr);
  ASSERT_NE(frame->toolPanel->GetDlgItem(40001), nullptr);
  EXPECT_EQ(frame->toolPanel->GetDlgItem(40001)->GetText(), "OK");
  ASSERT_NE(frame->toolPanel->GetDlgItem(40002), nullptr);
  EXPECT_EQ(frame->toolPanel->GetDlgItem(40002)->GetText(), "Cancel");

  // The top right corner (300, 700) pulled right and down: the selection's
  // box scales about (50, 0).
  const IPOINT grab = tool->screenHandles[1];
  tool->OnLButtonDown(ui::mk::kLButton, grab.x, grab.y);
  ASSERT_EQ(tool->mode, 1);
  tool->OnMouseMove(ui::mk::kLButton, grab.x + 60, grab.y + 40);
  tool->OnLButtonUp(0, grab.x + 60, grab.y + 40);
  EXPECT_NE(fixtures::Describe(*view->glyph), outline);

  // The view on the screen is the view's own image, the panel aside.
  ui::DialogBar* panel = frame->toolPanel.get();
  ui::Window* floating = ui::FloatingFrameOf(panel);
  ui::Window* panelWindow = floating != nullptr ? floating : static_cast<ui::Window*>(panel);
  const ui::Rect viewArea = view->ClientToScreen(view->GetClientRect());
  // Out of the view's way, so that the view's pixels can be compared.
  const ui::Rect panelRect = panelWindow->GetWindowRect();
  panelWindow->MoveWindow(ui::Rect{viewArea.right + 10, viewArea.top,
                                   viewArea.right + 10 + panelRect.Width(),
                                   viewArea.top + panelRect.Height()});
  ASSERT_TRUE(screencap::ShowFrame(panelWindow));
  ASSERT_TRUE(screencap::ShowFrame(&main_));
  const std::unique_ptr<gfx::Bitmap> during = ViewAsPresented();
  ASSERT_NE(during, nullptr);
  EXPECT_GT(DifferingPixels(*during, *before), 100);
  EXPECT_EQ(screencap::CompareImageWithScreen(*during, viewArea, "transform_tool_view_window.png",
                                              "transform_tool_view.png"),
            "0");
  const ui::Rect mainRect = main_.GetWindowRect();
  const ui::Rect panelNow = panelWindow->GetWindowRect();
  const ui::Rect shot{mainRect.left, mainRect.top, std::max(mainRect.right, panelNow.right),
                      std::max(mainRect.bottom, panelNow.bottom)};
  EXPECT_TRUE(screencap::Screenshot(shot, "transform_tool.png"));

  // Cancel asks the main frame to undo; its undo (the frame's, as the main
  // frame reaches it) replaces the glyph and so ends the tool.
  main_.Clear();
  tool->OnCommand(40002, 0);
  EXPECT_EQ(main_.Of(WMX_UNDO).size(), 1u);
  ASSERT_TRUE(frame->CanUndo());
  frame->OnUndo();
  EXPECT_EQ(dynamic_cast<TRANSFORMTOOL*>(view->currentTool()), nullptr);
  EXPECT_EQ(frame->toolPanel, nullptr);
  EXPECT_EQ(fixtures::Describe(*view->glyph), outline);
  ASSERT_TRUE(screencap::ShowFrame(&main_));
  const std::unique_ptr<gfx::Bitmap> after = ViewAsPresented();
  ASSERT_NE(after, nullptr);
  ASSERT_TRUE(gfx::SavePng(*after, "transform_tool_after.png"));
  EXPECT_EQ(DifferingPixels(*after, *before), 0);
  main_.currentFont = font_.get();
}

}  // namespace transform_tool_screen_test
