// VectorPaint in a whole glyph window on a real display, started by the
// window's own command: the Paint bar's commands and states through the
// frame (paint_tool_window.png, and the Paint Options over the window,
// paint_options.png), and on DejaVu Sans's "O" with the Paint bar docked a
// round-brush stroke in the middle of its drag (paint_brush_stroke.png:
// the grey discs and bands of the stroke over the letter), then a polygon
// of three placed nodes with its pending segment and the focus bands
// through the mouse point (paint_polygon.png). Needs a display, imagemagick and the DejaVu fonts;
// skipped otherwise.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <utility>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/editors_test_support.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_screen_host.h"
#include "editors/tool.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/command.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/edit_tool.h"
#include "tools/navigation_tools.h"
#include "tools/paint_options_dialog.h"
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
  FGEDIT* window = ShowDejaVuGlyphWindow(kHostPlace, "O", ui::Rect{0, 0, 640, 560});
  ASSERT_NE(window, nullptr);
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

// A whole glyph window: its VectorPaint command makes the tool, the Paint
// bar shows and its commands and states go through the frame to the tool,
// and a paint change over selected nodes puts the transform tool over it.

TEST_F(PaintWindowScreen, TheVectorPaintCommandMakesTheToolWithItsBar) {
  constexpr ui::Rect kHostPlace{20, 20, 820, 700};
  Store("Paint_BarFloat", 0);
  FGEDIT* window = ShowDejaVuGlyphWindow(kHostPlace, "O", ui::Rect{0, 0, 640, 560});
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);

  window->Send(ui::msg::kCommand, ui::MakeWParam(32903, 0), 0);
  auto* paint = dynamic_cast<PAINTTOOL*>(view->currentTool());
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->previous, nullptr);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(window->paintBar().IsVisible());

  // A bar command reaches the tool; its state comes back from the tool.
  window->Send(ui::msg::kCommand, ui::MakeWParam(40087, 0), 0);
  EXPECT_EQ(paint->kind, paint::kRectangle);
  for (const auto& [id, enabled, check] :
       {std::tuple{40087u, true, 1}, std::tuple{40089u, true, 0}, std::tuple{40050u, false, 0}}) {
    ui::CommandUI state;
    state.id = id;
    EXPECT_TRUE(window->OnUpdateCmdMsg(&state));
    EXPECT_EQ(state.enabled, std::optional<bool>(enabled)) << id;
    EXPECT_EQ(state.check.value_or(0), check) << id;
  }
  ui::CommandUI preset;
  preset.id = 40133;
  EXPECT_TRUE(window->OnUpdateCmdMsg(&preset));
  EXPECT_EQ(preset.enabled, std::optional<bool>(true));
  window->Send(ui::msg::kCommand, ui::MakeWParam(40133, 0), 0);
  EXPECT_EQ(paint->kind, paint::kRoundBrush);
  EXPECT_EQ(paint->cap, 0);

  view->Invalidate(nullptr, true);
  view->Update();
  if (screencap::ShowFrame(&host_)) screencap::Screenshot(kHostPlace, "paint_tool_window.png");

  // The Paint Options as the tool fills them, shown over the window.
  {
    CPaintOptions options(window);
    options.width = 80;
    options.angle = 56;
    options.roundness = 100;
    options.cap = 3;
    options.join = 0;
    options.trace = 0;
    options.body = 1;
    ASSERT_TRUE(options.Create(window));
    options.SetWindowPos(nullptr, kHostPlace.left + 40, kHostPlace.top + 60, 0, 0,
                         ui::swp::kNoSize | ui::swp::kNoZOrder);
    options.Show(ui::sw::kShow);
    if (screencap::ShowFrame(&options))
      screencap::Screenshot(options.GetWindowRect(), "paint_options.png");
    EXPECT_EQ(options.IsDlgButtonChecked(1147), 1);
    options.Destroy();
  }

  // A painted change over selected nodes: the transform tool goes over the
  // painting tool, which comes back when it ends.
  view->glyph->SelectAll();
  window->Send(WMX_PAINTCHANGED, 0, 0);
  ASSERT_NE(view->currentTool(), paint);
  EXPECT_EQ(view->currentTool()->previous, paint);

  // Another main tool ends it: the bar goes.
  window->Send(ui::msg::kCommand, ui::MakeWParam(32847, 0), 0);
  EXPECT_EQ(dynamic_cast<PAINTTOOL*>(view->currentTool()), nullptr);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(window->paintBar().IsVisible());
}

}  // namespace paint_screen_test
