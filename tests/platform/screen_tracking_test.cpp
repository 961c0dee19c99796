// A tracker dragged over a frame and its children on a real display: what
// the screen shows is the presented image, the tracker while it is drawn and
// no trail once it is erased. Needs a display and imagemagick; skipped
// off-screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/child_process_testing.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/screen_capture.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;

constexpr const char* kClass = "SxScreenTracking";

class Pane : public Window {
 public:
  explicit Pane(gfx::Color c) : color_(c) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      const auto brush = gfx::Brush::Solid(color_);
      dc->FillRect(GetClientRect(), brush.get());
      // Something that shows a misplaced pixel.
      for (int32_t x = 0; x < GetClientRect().right; x += 7)
        dc->SetPixel(x, x % 23, gfx::Rgb(uint8_t(x * 3), 0, uint8_t(255 - x)));
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }

 private:
  gfx::Color color_;
};

// The screen under the frame against the image the frame presented.
std::string PixelsDiffering(Window* frame, const std::string& name) {
  const std::unique_ptr<gfx::Bitmap> presented = ui::testing::PresentedImage(frame);
  if (!presented || !gfx::SavePng(*presented, name + "_presented.png")) return "no image";
  if (!screencap::Screenshot(frame->GetWindowRect(), name + "_screen.png")) return "no screenshot";
  std::string differing;
  screencap::RunProgram(
      {"sh", "-c",
       "compare -metric AE " + name + "_screen.png " + name + "_presented.png null: 2>&1"},
      &differing);
  return differing;
}

TEST(ScreenTracking, ADraggedTrackerLeavesNoTrail) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  control_host::StartPlatform(kClass);
  Pane frame(gfx::Rgb(0x30, 0x50, 0x70));
  Pane left(gfx::Rgb(0xE0, 0xC0, 0x20)), right(gfx::Rgb(0x20, 0xA0, 0xE0));
  ASSERT_TRUE(frame.Create(kClass, "Tracking", ws::kOverlappedWindow | ws::kVisible, 0,
                           Rect{140, 120, 140 + 320, 120 + 220}, nullptr, 0));
  ASSERT_TRUE(
      left.Create(kClass, "", ws::kChild | ws::kVisible, 0, Rect{10, 10, 150, 170}, &frame, 1));
  ASSERT_TRUE(
      right.Create(kClass, "", ws::kChild | ws::kVisible, 0, Rect{160, 10, 300, 170}, &frame, 2));
  frame.SetActive();
  ui::testing::RunUntilIdle();

  // A splitter bar drawn with the halftone brush, dragged across both
  // children in steps: each step erases the bar where it was and draws it
  // where it is now.
  auto halftoneBits = gfx::Bitmap::Create(8, 8, 1);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      halftoneBits->SetPixel(x, y, ((x + y) & 1) ? gfx::Rgb(255, 255, 255) : 0);
  const auto halftone = gfx::Brush::Pattern(*halftoneBits);
  auto bar = [&](int32_t x) {
    ui::OverlayContext tracker(&frame, ui::OverlayContext::Area::kWindow);
    tracker->SelectBrush(halftone.get());
    tracker->PatBlt(x, 20, 4, 180, gfx::rop::kPatInvert);
  };
  int32_t at = 40;
  bar(at);
  for (const int32_t next : {90, 150, 210, 260}) {
    bar(at);
    bar(next);
    at = next;
    ui::testing::RunUntilIdle();
  }
  ASSERT_TRUE(screencap::ShowFrame(&frame));
  EXPECT_EQ(PixelsDiffering(&frame, "tracker_shown"), "0");

  bar(at);
  ASSERT_TRUE(screencap::ShowFrame(&frame));
  EXPECT_EQ(PixelsDiffering(&frame, "tracker_erased"), "0");
  // Nothing of the bar is left in what is presented either.
  const auto presented = ui::testing::PresentedImage(&frame);
  const auto windows = frame.ComposeImage();
  ASSERT_TRUE(presented && windows);
  EXPECT_EQ(presented->byteCount(), windows->byteCount());
  EXPECT_TRUE(
      std::equal(presented->bits(), presented->bits() + presented->byteCount(), windows->bits()));
  ui::testing::ResetPlatform();
}

}  // namespace
