// What the metrics view paints, read back from the view's own image: the band
// of advances with its kerning bars (a bar's value written only when it is
// wide enough, advance widths always), and the handles, which a drag erases
// by drawing them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editors/metrics_layout.h"
#include "editors/metrics_view.h"
#include "editors/metrics_view_support.h"
#include "platform/graphics.h"
#include "platform/window_testing.h"
#include "views/canvas.h"

namespace metrics_view_paint_test {

using namespace metricsinput;

class MetricsViewPaintTest : public MetricsViewFixture {
 public:
  // A pixel of the client area, from the view's own image.
  gfx::Color Pixel(int32_t x, int32_t y) {
    const ui::Rect window = view_->GetWindowRect();
    const ui::Point origin = view_->ClientToScreen(ui::Point{0, 0});
    return view_->image()->GetPixel(x + origin.x - window.left, y + origin.y - window.top);
  }
  // Dark pixels in the middle rows of the band between two columns: the
  // numbers' strokes, and the brackets' upright bars (not their ends).
  int DarkPixels(int32_t x1, int32_t x2) {
    int n = 0;
    for (int32_t y = 4; y < 10; ++y)
      for (int32_t x = x1; x < x2; ++x)
        if (gfx::Green(Pixel(x, y)) < 128) ++n;
    return n;
  }
};

// The kerning of A with V opens a cyan bar where the pair's glyphs overlap,
// after A's light yellow advance; a bar of 15 pixels is too narrow for its
// value, one of 16 pixels carries it. The advance width is always written.
TEST_F(MetricsViewPaintTest, KerningBarsAndAdvancesInTheBand) {
  const struct {
    int16_t kerning;
    int32_t bar;
    bool valueWritten;
  } cases[] = {{-85, 15, false}, {-95, 16, true}};
  const gfx::Color cyan = gfx::Rgb(0, 255, 255);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kerning);
    font_ = LineFont();
    font_->GetGlyph(kLineA)->SetKerningPair(kLineV, c.kerning, 0, 0, 0);
    view_->setFont(font_.get());
    Show(metrics_mode::kKerning);
    const int32_t end = P(0).xEnd;
    ASSERT_EQ(P(0).xAdjustment, c.kerning);
    ASSERT_EQ(-metrics_layout::Round(c.kerning * view_->mapping().xScale), c.bar);

    // The right glyph's bracket takes two columns at the bar's start, the
    // left glyph's one at its end (the advance's last pixel); the rest is
    // cyan where no value is written.
    const int32_t row = 7;
    int cyanPixels = 0;
    for (int32_t x = end - c.bar; x < end; ++x)
      if (Pixel(x, row) == cyan) ++cyanPixels;
    if (!c.valueWritten) EXPECT_EQ(cyanPixels, c.bar - 3);
    EXPECT_GT(cyanPixels, 0);
    EXPECT_EQ(Pixel(end - c.bar - 3, row), gfx::Rgb(255, 255, 224));
    EXPECT_EQ(Pixel(end + 1, row), gfx::Rgb(255, 255, 255));
    EXPECT_EQ(DarkPixels(end - c.bar + 4, end - 4) > 0, c.valueWritten);
    // V's advance ("600") in the middle of its advance.
    const int32_t middle = (P(1).x + P(1).xEnd) / 2;
    EXPECT_GT(DarkPixels(middle - 10, middle + 10), 0);
  }
}

// The handles of the current glyph, and the kerning handle of the current
// pair, drawn a second time leave the view as it was painted without them.
TEST_F(MetricsViewPaintTest, HandlesDrawnTwiceRestoreThePixels) {
  font_->GetGlyph(kLineA)->SetKerningPair(kLineV, -100, 0, 0, 0);
  for (const int mode : {metrics_mode::kMetrics, metrics_mode::kKerning}) {
    SCOPED_TRACE(mode);
    Show(mode);
    MakeCurrent(1);
    gfx::Bitmap* image = view_->image();
    const std::vector<uint8_t> painted(image->bits(), image->bits() + image->byteCount());
    for (int pass = 0; pass < 2; ++pass) {
      CANVAS canvas;
      ASSERT_NE(canvas.AttachWindowDC(view_.get()), nullptr);
      if (mode == metrics_mode::kMetrics)
        view_->DrawSidebearingHandles(canvas, 3);
      else
        view_->DrawKerningHandle(canvas, 16);
      canvas.ReleaseWindowDC();
      const std::vector<uint8_t> now(image->bits(), image->bits() + image->byteCount());
      if (pass == 0)
        EXPECT_NE(now, painted);
      else
        EXPECT_EQ(now, painted);
    }
  }
}

}  // namespace metrics_view_paint_test
