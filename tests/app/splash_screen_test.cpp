// The splash window on a real display: the screen must show, pixel for
// pixel, its picture with the label at its place. The screenshot is left as
// splash.png in the working folder for a person to look at. Needs a display
// and imagemagick (import, convert, compare); skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/splash.h"
#include "support/screen_capture.h"
#include "platform/child_process_testing.h"
#include "platform/graphics.h"
#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"


namespace {

using screencap::RunProgram;
using screencap::Screenshot;
using screencap::ShowFrame;

using ui::Rect;
namespace testing_ui = ui::testing;

// What the splash should show, made from its two resources without the
// window: the picture with the label 16 pixels from its right edge, 80 down.
std::unique_ptr<gfx::Bitmap> ExpectedPicture() {
  res::PICTURE picture, label;
  if (!res::LoadBitmapPicture(CSplashWnd::kPictureId, &picture) ||
      !res::LoadBitmapPicture(CSplashWnd::kLabelId, &label))
    return nullptr;
  auto bitmap = gfx::Bitmap::Create(picture.width, picture.height, 32);
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x)
      bitmap->SetPixel(x, y, picture.colors[size_t(y) * size_t(picture.width) + size_t(x)]);
  const int32_t left = picture.width - label.width - 16;
  for (int32_t y = 0; y < label.height; ++y)
    for (int32_t x = 0; x < label.width; ++x)
      bitmap->SetPixel(left + x, 80 + y, label.colors[size_t(y) * size_t(label.width) + size_t(x)]);
  return bitmap;
}

TEST(SplashScreen, TheScreenShowsThePictureWithItsLabel) {
  const std::string missing = screencap::MissingForScreenshots();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testing_ui::ResetPlatform();
  CSplashWnd::SetEnabled(true);
  CSplashWnd::ShowSplash(nullptr, false);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(ShowFrame(splash));
  const Rect shown = splash->GetWindowRect();
  const Rect client = splash->GetClientRect();
  ASSERT_EQ(client.Width(), shown.Width());
  ASSERT_EQ(client.Height(), shown.Height());

  const std::unique_ptr<gfx::Bitmap> expected = ExpectedPicture();
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->width(), shown.Width());
  ASSERT_EQ(expected->height(), shown.Height());
  ASSERT_TRUE(gfx::SavePng(*expected, "splash_expected.png"));
  ASSERT_TRUE(Screenshot(shown, "splash.png"));
  std::string differing;
  RunProgram({"sh", "-c", "compare -metric AE splash.png splash_expected.png null: 2>&1"},
             &differing);
  // The count of pixels that differ.
  EXPECT_EQ(differing, "0");
  std::remove("splash_expected.png");

  CSplashWnd::CloseSplash();
  CSplashWnd::SetEnabled(false);
  testing_ui::ResetPlatform();
}

}  // namespace
