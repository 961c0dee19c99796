/*
 * Paints a two-colour bar inside a sunken frame: WindowProc answers the paint message by passing
 * the client size and percent to PaintBar, which splits the interior at BlueEnd.
 */
#include "appkit/percent_bar.h"

#include <cstdint>
#include <memory>

#include "views/canvas.h"

namespace {
constexpr gfx::Color kBlue = 0xFF0000;  // 0x00BBGGRR
constexpr gfx::Color kGrey = 0x808080;
constexpr int32_t kFrame = 2;
}  // namespace

// Width 104 at 25 percent gives 2 + 100 * 25 / 100 = 27; the product is 64-bit so that it cannot
// overflow before the division.
int32_t CPercent::BlueEnd(int32_t width, int percent) {
  const int32_t inner = width - 2 * kFrame;
  return kFrame + int32_t(int64_t(inner) * percent / 100);
}

void CPercent::PaintBar(CANVAS& canvas, int32_t width, int32_t height, int percent) {
  IRECT r;
  r.Set(0, 0, width, height);
  canvas.DrawButtonFrameDown(r);
  IRECT inner;
  inner.Set(kFrame, kFrame, width - kFrame, height - kFrame);
  // Up to 4 pixels of width or height leave no interior, just the frame.
  if (inner.xmax <= inner.xmin || inner.ymax <= inner.ymin) return;
  const int32_t split = BlueEnd(width, percent);
  const std::unique_ptr<gfx::Brush> blue = gfx::Brush::Solid(kBlue);
  const std::unique_ptr<gfx::Brush> grey = gfx::Brush::Solid(kGrey);
  IRECT left = inner;
  left.xmax = split;
  IRECT right = inner;
  right.xmin = split;
  // At 0 percent the blue part is empty, at 100 the grey one.
  if (left.xmax > left.xmin) canvas.FillRect(left, blue.get());
  if (right.xmax > right.xmin) canvas.FillRect(right, grey.get());
}

ui::LRESULT CPercent::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message != ui::msg::kPaint) return Static::WindowProc(message, wParam, lParam);
  WINDOW_PAINT paint(this, WINDOW_PAINT::kDirect);
  if (paint) {
    const ui::Rect client = GetClientRect();
    PaintBar(paint.canvas(), client.Width(), client.Height(), percent);
  }
  return 0;
}
