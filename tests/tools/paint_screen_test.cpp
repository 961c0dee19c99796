// VectorPaint in a whole glyph window on a real display, started by the
// window's own command: DejaVu Sans's "O" with the Paint bar docked, a
// round-brush stroke in the middle of its drag (paint_brush_stroke.png:
// the grey discs and bands of the stroke over the letter), then a polygon
// of three placed nodes with its pending segment and the focus bands
// running from the mouse to the view's top and right edges
// (paint_polygon.png). Needs a display, imagemagick and the DejaVu fonts;
// skipped otherwise.
#include <gtest/gtest.h>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/editors_test_support.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_screen_host.h"
#include "editors/tool.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/edit_tool.h"
#include "tools/navigation_tools.h"
#include "tools/paint_polygon_subtool.h"
#include "tools/paint_subtool.h"
#include "tools/paint_tool.h"

namespace paint_screen_test {

constexpr ui::Rect kHostPlace{20, 20, 820, 700};

class PaintWindowScreen : public editorstest::GlyphWindowScreenTest {
 protected:
  void SetUp() override {
    GlyphWindowScreenTest::SetUp();
    if (!started_) return;
    RegisterNavigationTools();
    RegisterEditingTools();
    savedViewFlags_ = g_PaintViewFlags;
  }
  void TearDown() override {
    if (started_) g_PaintViewFlags = savedViewFlags_;
    GlyphWindowScreenTest::TearDown();
  }
  // A font point of the view's glyph in the view's client pixels.
  static ui::Point At(const CEditWnd* view, int32_t x, int32_t y) {
    return ui::Point{view->mapping()->ToScreenX(x), view->mapping()->ToScreenY(y)};
  }
  uint32_t savedViewFlags_ = 0;
};

TEST_F(PaintWindowScreen, ABrushStrokeInProgressAndAPolygonWithItsBands) {
  Store("Paint_BarFloat", 0);
  int32_t glyph = -1;
  const int32_t index = ShowHostWithDejaVu(kHostPlace, "O", &glyph);
  ASSERT_GE(index, 0);
  FGEDIT* window = MakeGlyphWindow(index, glyph, ui::Rect{0, 0, 640, 560});
  ASSERT_NE(window, nullptr);
  ui::testing::RunUntilIdle();
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->mapping(), nullptr);
  g_Options->PaintWidth = 120;

  window->Send(ui::msg::kCommand, ui::MakeWParam(32903, 0), 0);
  auto* paint = dynamic_cast<PAINTTOOL*>(view->currentTool());
  ASSERT_NE(paint, nullptr);
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(window->paintBar().IsVisible());

  // The round brush, pressed left of the letter and dragged across it.
  window->Send(ui::msg::kCommand, ui::MakeWParam(40084, 0), 0);
  ASSERT_EQ(paint->kind, paint::kRoundBrush);
  const ui::Point from = At(view, -100, 700);
  paint->OnLButtonDown(ui::mk::kLButton, from.x, from.y);
  for (int step = 1; step <= 24; ++step) {
    const ui::Point p = At(view, -100 + step * 70, 700 + (step % 6) * 40);
    paint->OnMouseMove(ui::mk::kLButton, p.x, p.y);
  }
  EXPECT_EQ(paint->busy, 1);
  // A repaint in the middle of the drag draws the stroke again.
  view->Invalidate(nullptr, true);
  view->Update();
  if (screencap::ShowFrame(&host_)) screencap::Screenshot(kHostPlace, "paint_brush_stroke.png");
  const ui::Point last = At(view, -100 + 24 * 70, 700);
  paint->OnLButtonUp(0, last.x, last.y);
  EXPECT_EQ(paint->busy, 0);

  // The polygon: three nodes placed by clicks, the mouse moving to each
  // before its click as a hand does (a press places the pending segment
  // where the last move left it), then the pending segment following the
  // mouse with its bands.
  window->Send(ui::msg::kCommand, ui::MakeWParam(40086, 0), 0);
  ASSERT_EQ(paint->kind, paint::kPolygon);
  for (const auto& [x, y] : {std::pair{200, 200}, std::pair{1200, 300}, std::pair{1300, 1200}}) {
    const ui::Point p = At(view, x, y);
    paint->OnMouseMove(ui::mk::kControl, p.x, p.y);
    paint->OnLButtonDown(ui::mk::kLButton | ui::mk::kControl, p.x, p.y);
    paint->OnLButtonUp(ui::mk::kControl, p.x, p.y);
  }
  const ui::Point hover = At(view, 500, 1000);
  paint->OnMouseMove(ui::mk::kControl, hover.x, hover.y);
  EXPECT_EQ(paint->busy, 1);
  view->Invalidate(nullptr, true);
  view->Update();
  if (screencap::ShowFrame(&host_)) screencap::Screenshot(kHostPlace, "paint_polygon.png");
  paint->OnRButtonDown(ui::mk::kRButton, hover.x, hover.y);
  EXPECT_EQ(paint->busy, 0);
}

}  // namespace paint_screen_test
