// The framework's look on a real display: a window painted with the shading
// routines, both gripper styles, the caption buttons and every image of the
// menu strip must reach the screen exactly as the window's own image holds
// it. Needs a display and imagemagick (import, convert, compare); off-screen
// it is skipped. It runs under Xvfb as a CTest entry of its own and leaves
// look_screen_window.png and look_screen_shot.png in the working folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/kiv_global_data.h"
#include "framework/kiv_shading.h"
#include "platform/child_process_testing.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/screen_capture.h"

namespace {

constexpr const char* kLookClass = "SxLookScreenTest";

// Left to right: a white rectangle with its drop shadow, a horizontal and a
// vertical gradient, the classic and the Look2000 grippers of a horizontal
// and a vertical bar; below them the sizing bar's caption buttons in every
// state of both styles, the menu's system buttons and the 28 strip images.
void PaintLook(gfx::DrawContext& dc, const ui::Rect& client) {
  const KIVGlobalData& g = KIVGlobal();
  dc.FillRect(client, g.brBtnFace);
  CKIVShading shading(dc);

  const auto white = gfx::Brush::Solid(0xFFFFFF);
  const ui::Rect paper{8, 8, 48, 48};
  dc.FillRect(paper, white.get());
  std::unique_ptr<gfx::Bitmap> bottom, right;
  shading.DrawShadow(paper, 6, 100, 65, bottom, right);

  shading.FillGradient(64, 8, 128, 48, gfx::Rgb(0, 0, 128), gfx::Rgb(166, 202, 240), false);
  shading.FillGradient(136, 8, 168, 72, gfx::Rgb(128, 0, 0), gfx::Rgb(240, 200, 160), true);

  CKIVVisualManager classic;
  CKIVVisualManager flat;
  flat.m_bLook2000 = true;
  classic.OnDrawBarGripper(dc, {176, 8, 186, 60}, true);
  flat.OnDrawBarGripper(dc, {192, 8, 202, 60}, true);
  classic.OnDrawBarGripper(dc, {210, 8, 262, 18}, false);
  flat.OnDrawBarGripper(dc, {210, 26, 262, 36}, false);

  int x = 8;
  for (CKIVVisualManager* vm : {&classic, &flat}) {
    for (int kind = 0; kind < 4; ++kind) {
      for (int state = 0; state < 3; ++state) {
        KIVCaptionButtonState button;
        button.hitTest = kind == 0 ? KIVCaptionButtonState::kHide : KIVCaptionButtonState::kExpand;
        button.hot = state >= 1;
        button.pushed = state == 2;
        button.position = {x, 84};
        vm->OnDrawCaptionButton(dc, button, kind != 3, kind == 1, kind == 2);
        x += 16;
      }
    }
  }

  x = 8;
  for (uint32_t command : {ui::sc::kMinimize, ui::sc::kRestore, ui::sc::kClose})
    for (uint32_t style : {0u, kiv_button_style::kPressed, kiv_button_style::kDisabled}) {
      classic.OnDrawMenuSystemButton(dc, {x, 104, x + 18, 120}, command, style, false);
      x += 20;
    }

  for (int i = 0; i < CKIVMenuImages::kImageCount; ++i)
    CKIVMenuImages::Draw(dc, i, {8 + i * 12, 128});
}

class LookWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kEraseBackground) return 1;
    if (message == ui::msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      PaintLook(*dc, GetClientRect());
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

TEST(LookScreen, ShadowGradientsGrippersAndCaptionImagesReachTheScreenPixelForPixel) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  control_host::RegisterPlainClass(kLookClass);
  KIVGlobal().UpdateSysColors();

  const ui::Rect place{93, 61, 93 + 401, 61 + 147};
  LookWindow window;
  ASSERT_TRUE(
      window.Create(kLookClass, "look", ui::ws::kPopup | ui::ws::kVisible, 0, place, nullptr, 0));
  ASSERT_TRUE(screencap::ShowFrame(&window));
  const ui::Rect shown = window.GetWindowRect();
  ASSERT_EQ(shown.left, place.left);
  ASSERT_EQ(shown.top, place.top);

  const std::unique_ptr<gfx::Bitmap> image = window.ComposeImage();
  ASSERT_TRUE(image);
  // The window's image holds what was painted: the shadow next to the paper
  // is darker than the face, the strip's images are there.
  EXPECT_NE(image->GetPixel(48, 20), KIVGlobal().clrBtnFace);
  ASSERT_TRUE(gfx::SavePng(*image, "look_screen_window.png"));
  ASSERT_TRUE(screencap::Screenshot(shown, "look_screen_shot.png"));
  std::string differing;
  screencap::RunProgram(
      {"sh", "-c", "compare -metric AE look_screen_shot.png look_screen_window.png null: 2>&1"},
      &differing);
  EXPECT_EQ(differing, "0");  // the count of pixels that differ
  window.Destroy();
  ui::testing::ResetPlatform();
}

}  // namespace
