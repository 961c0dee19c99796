// Docked and floating panels on a real display: what the screen shows of the
// frame and of a floating frame must be, pixel for pixel, what the windows
// handed the display, also in the middle of an edge drag when the tracker is
// drawn over the frame. Needs a display and imagemagick (import, convert,
// compare); off-screen it is skipped. The shots are kept in
// $SERIVOX_SCREENSHOT_DIR when that is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The fixture names the menu bar's buttons.
#include "framework/kiv_menu_button.h"
#include "docking_fixture.h"
#include "framework/kiv_sizing_bar.h"
#include "platform/docking.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace docking_screen_test {

using docking_fixture::DockingTest;

// Where the shots go: the folder asked for, else a scratch folder whose
// files are removed again.
class ShotFolder {
 public:
  ShotFolder() {
    const char* dir = std::getenv("SERIVOX_SCREENSHOT_DIR");
    keep_ = dir != nullptr && *dir != '\0';
    dir_ = keep_ ? std::string(dir) : ::testing::TempDir();
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
  }
  ~ShotFolder() {
    if (keep_) return;
    for (const std::string& f : made_) std::remove(f.c_str());
  }
  std::string Path(const std::string& name) {
    made_.push_back(dir_ + name);
    return made_.back();
  }

 private:
  bool keep_ = false;
  std::string dir_;
  std::vector<std::string> made_;
};

// Shows the top-level window and compares what the display shows of it with
// what the window handed the host (overlay drawing included). Gives the
// count of differing pixels as imagemagick prints it ("0" when equal), or
// what went wrong. The window's image and the shot stay as <name>_window.png
// and <name>_shot.png.
std::string CompareShownWithScreen(ui::Window* top, ShotFolder& folder, const std::string& name) {
  if (!screencap::ShowFrame(top)) return "not shown";
  const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(top);
  if (!image) return "no image";
  const std::string window = folder.Path(name + "_window.png");
  const std::string shot = folder.Path(name + "_shot.png");
  if (!gfx::SavePng(*image, window)) return "not saved";
  if (!screencap::Screenshot(top->GetWindowRect(), shot)) return "no screenshot";
  std::string differing;
  screencap::RunProgram({"sh", "-c", "compare -metric AE " + shot + " " + window + " null: 2>&1"},
                        &differing);
  return differing;
}

// The pixels in which two images of one size differ.
int DifferingPixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int count = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x) count += a.GetPixel(x, y) != b.GetPixel(x, y);
  return count;
}

class DockingScreen : public DockingTest {
 protected:
  void SetUp() override {
    if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
      GTEST_SKIP() << why;
    DockingTest::SetUp();
  }
  void TearDown() override {
    if (ui::Window::GetCapture() != nullptr) ui::Window::ReleaseCapture();
    ui::testing::ResetInput();
    DockingTest::TearDown();
  }
};

TEST_F(DockingScreen, PanelsDockedInRowsAndFloatingThenAnEdgeDragWithItsTracker) {
  ShotFolder folder;
  // The frame and the floating panel side by side on the virtual screen.
  frame_->SetWindowPos(nullptr, 20, 60, 820, 640, ui::swp::kNoZOrder | ui::swp::kNoActivate);
  Layout();
  CKIVSizingControlBar* glyphs = Panel(301, ui::idw::kDockBarLeft, "Glyphs");
  bars_.push_back(docking_fixture::MakePanel(frame_.get(), 302, "Fonts"));
  CKIVSizingControlBar* fonts = bars_.back().get();
  DockAfter(fonts, glyphs);
  CKIVSizingControlBar* output = Panel(303, ui::idw::kDockBarBottom, "Macro output");
  CKIVSizingControlBar* checks = Panel(304, ui::idw::kDockBarLeft, "Validation");
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), checks, {880, 140}));
  Layout();

  ASSERT_EQ(glyphs->GetParent(), fonts->GetParent());
  ASSERT_TRUE(glyphs->IsVertDocked());
  ASSERT_TRUE(output->IsHorzDocked());
  ui::MiniDockFrameWindow* floating = ui::FloatingFrameOf(checks);
  ASSERT_NE(floating, nullptr);
  ASSERT_TRUE(floating->IsVisible());
  // Every docked caption carries both buttons.
  for (CKIVSizingControlBar* bar : {glyphs, fonts, output})
    for (const CKIVSCBButton& button : bar->m_Buttons) EXPECT_FALSE(button.hidden);
  const gfx::Rect frameRect = frame_->GetWindowRect();
  const gfx::Rect floatRect = floating->GetWindowRect();
  ASSERT_TRUE(floatRect.left >= frameRect.right || floatRect.top >= frameRect.bottom)
      << "the shots must not overlap";

  EXPECT_EQ(CompareShownWithScreen(frame_.get(), folder, "docking_frame"), "0");
  EXPECT_EQ(CompareShownWithScreen(floating, folder, "docking_floating"), "0");
  // Both windows in one picture, to look at.
  const gfx::Rect both{std::min(frameRect.left, floatRect.left),
                       std::min(frameRect.top, floatRect.top),
                       std::max(frameRect.right, floatRect.right),
                       std::max(frameRect.bottom, floatRect.bottom)};
  EXPECT_TRUE(screencap::Screenshot(both, folder.Path("docking_screen.png")));

  // The edge between the two left panels, dragged 40 pixels up and held.
  const gfx::Rect upper = glyphs->GetWindowRect();
  const int32_t heightBefore = upper.Height();
  const gfx::Point edge{(upper.left + upper.right) / 2, upper.bottom - 3};
  ASSERT_EQ(glyphs->Send(ui::msg::kNcHitTest, 0, ui::PointToLParam(edge)), ui::ht::kBottom);
  ui::testing::MouseMove(edge);
  ui::testing::MouseDown(ui::testing::Button::kLeft, edge);
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(glyphs->m_bTracking);
  ui::testing::MouseMove({edge.x, edge.y - 40});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CompareShownWithScreen(frame_.get(), folder, "docking_drag"), "0");
  // The tracker is on the screen, not in the windows' own images.
  const std::unique_ptr<gfx::Bitmap> shown = ui::testing::PresentedImage(frame_.get());
  const std::unique_ptr<gfx::Bitmap> own = frame_->ComposeImage();
  ASSERT_TRUE(shown && own);
  EXPECT_GT(DifferingPixels(*shown, *own), upper.Width());
  EXPECT_TRUE(screencap::Screenshot(frameRect, folder.Path("docking_drag_screen.png")));

  ui::testing::MouseUp(ui::testing::Button::kLeft, {edge.x, edge.y - 40});
  ui::testing::RunUntilIdle();
  Layout();
  EXPECT_FALSE(glyphs->m_bTracking);
  EXPECT_EQ(glyphs->GetWindowRect().Height(), heightBefore - 40);
  // Released, the tracker is gone from the screen as well.
  const std::unique_ptr<gfx::Bitmap> after = ui::testing::PresentedImage(frame_.get());
  const std::unique_ptr<gfx::Bitmap> ownAfter = frame_->ComposeImage();
  ASSERT_TRUE(after && ownAfter);
  EXPECT_EQ(DifferingPixels(*after, *ownAfter), 0);
}

}  // namespace docking_screen_test
