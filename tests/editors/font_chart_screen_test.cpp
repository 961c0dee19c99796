// The font window on a real display: DejaVu Sans, read by the program's own
// TrueType reader, shown by Basic Latin in a font window of a plain MDI
// frame, with a selection, a current cell, a glyph with a mark colour and
// one with a note; photographed with the smallest and the largest pictures
// (font_chart_size0.png, font_chart_size4.png) and with the selection being
// dragged (font_chart_drag.png), each beside the window's own image of the
// chart (the same name with "_window"), which the screen must show pixel for
// pixel. Needs a display, imagemagick and the DejaVu fonts; skipped
// otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/font_chart_frame.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace font_chart_screen_test {

using editorstest::kDejaVuSans;

// The cells of Basic Latin from U+0020: cell c shows U+0020 + c.
constexpr int32_t CellOf(char c) {
  return int32_t(uint8_t(c)) - 0x20;
}

class FontChartScreen : public editorstest::ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    if (!started_) return;
    g_Options->ChartAutoUnicode = 1;
    g_Options->ChartDragDrop = 1;
  }
  void TearDown() override {
    if (!started_) return;
    editorstest::CloseHostAndFonts(host_);
    ChartScreenTest::TearDown();
  }

  // The frame with the font window on DejaVu Sans's Basic Latin.
  FCHART* OpenWindow() {
    if (!host_.CreateFrame("Font chart", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                           ui::Rect{20, 20, 1000, 820}))
      return nullptr;
    ui::SetMainWindow(&host_);
    int32_t index = -1;
    if (g_FontRegistry.OpenFont(kDejaVuSans, &index) != kOpenDone) return nullptr;
    index = g_FontRegistry.Count() - 1;
    g_FontRegistry.current = index;
    FONT* font = g_FontRegistry.GetFont(index);
    if (!font) return nullptr;
    font->chart_page = -1;
    font->BuildUnicodeCodeMap(0x20, 0x7F, nullptr);
    GLYPH* marked = font->GetGlyphByCode(CellOf('Q'));
    GLYPH* noted = font->GetGlyphByCode(CellOf('R'));
    if (!marked || !noted) return nullptr;
    marked->mark = 60;
    noted->SetNote("The tail is too short");
    FCHART* window = FCHART::Open(&host_, index, false, CellOf('A'));
    if (!window) return nullptr;
    window->MoveWindow(ui::Rect{0, 0, 940, 720});
    return window;
  }

  // The chart shown with the pictures of a size index: the selection H to
  // K, the current cell M.
  static void ShowAtSize(FCHART* window, int sizeIndex) {
    g_Options->ChartSampleSize = sizeIndex;
    CFontChart& view = window->view();
    view.Send(WMX_OPTIONSCHANGED);
    window->FitInitialWidth();
    view.SelectRange(CellOf('H'), CellOf('K'));
    view.setCurrentCell(CellOf('M'));
    view.Invalidate();
  }

  // The screen's pixels of the chart's client area (<name>.png) and the
  // same area of the frame's own image (<name>_window.png); the count of
  // pixels that differ as compare prints it ("0" when equal), or what went
  // wrong.
  std::string CompareChart(FCHART* window, const std::string& name) {
    if (!screencap::ShowFrame(&host_)) return "not shown";
    const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(&host_);
    if (!image) return "no image";
    const ui::Rect area = window->view().ClientToScreen(window->view().GetClientRect());
    const ui::Rect frame = host_.GetWindowRect();
    std::unique_ptr<gfx::Bitmap> own = gfx::Bitmap::Create(area.Width(), area.Height(), 32);
    for (int32_t y = 0; y < area.Height(); ++y)
      for (int32_t x = 0; x < area.Width(); ++x)
        own->SetPixel(x, y, image->GetPixel(area.left - frame.left + x, area.top - frame.top + y));
    const std::string shot = name + ".png";
    const std::string mine = name + "_window.png";
    if (!gfx::SavePng(*own, mine)) return "not saved";
    if (!screencap::Screenshot(area, shot)) return "no screenshot";
    std::string differing;
    screencap::RunProgram({"sh", "-c", "compare -metric AE " + shot + " " + mine + " null: 2>&1"},
                          &differing);
    return differing;
  }

  editorstest::RegistryFontsFrame host_;
};

TEST_F(FontChartScreen, TheChartShowsItsOwnImageAtTheSmallestAndLargestSizes) {
  FCHART* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  for (int size : {0, 4}) {
    SCOPED_TRACE(size);
    ShowAtSize(window, size);
    EXPECT_EQ(CompareChart(window, "font_chart_size" + std::to_string(size)), "0");
  }
}

TEST_F(FontChartScreen, TheDraggedSelectionIsFramedInGreen) {
  FCHART* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  ShowAtSize(window, 2);
  CFontChart& view = window->view();
  ASSERT_TRUE(screencap::ShowFrame(&host_));
  ui::Rect cell;
  view.GetCellRect(CellOf('I'), &cell);
  ASSERT_FALSE(cell.IsEmpty());
  view.StartDrag(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
  ASSERT_TRUE(view.dragging());
  EXPECT_EQ(CompareChart(window, "font_chart_drag"), "0");
  view.CancelDrag();
}

}  // namespace font_chart_screen_test
