// The metrics window on a real display: DejaVu Sans, read by the program's
// own TrueType reader, set as "AVATAR Typo" in a metrics window of a plain
// MDI frame, photographed in each mode: Preview with the underline shown
// (metrics_preview.png), Metrics with the "V" current (metrics_metrics.png)
// and Kerning with the pair "AV" current (metrics_kerning.png), each beside
// the window's own image of its view (the same name with "_window"), which
// the screen must show pixel for pixel; the whole window goes to
// <name>_full.png. Needs a display, imagemagick and the
// DejaVu fonts; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_frame.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace metrics_screen_test {

using editorstest::kDejaVuSans;

class MetricsWindowScreen : public editorstest::ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    if (!started_) return;
    savedPointSize_ = g_PreviewPointSize;
  }
  void TearDown() override {
    if (!started_) return;
    editorstest::CloseHostAndFonts(host_);
    g_PreviewPointSize = savedPointSize_;
    ChartScreenTest::TearDown();
  }

  // The frame with a metrics window on DejaVu Sans.
  FPREVIEW* OpenWindow() {
    if (!host_.CreateFrame("Metrics", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                           ui::Rect{20, 20, 1000, 620}))
      return nullptr;
    ui::SetMainWindow(&host_);
    int32_t index = -1;
    if (g_FontRegistry.OpenFont(kDejaVuSans, &index) != kOpenDone) return nullptr;
    index = g_FontRegistry.Count() - 1;
    g_FontRegistry.current = index;
    FONT* font = g_FontRegistry.GetFont(index);
    if (!font) return nullptr;
    // Characters find their glyphs by their Unicode values.
    font->chart_page = -1;
    font->BuildUnicodeCodeMap(0x20, 0x7F, nullptr);
    g_PreviewPointSize = 72;
    FPREVIEW* window = FPREVIEW::Create(&host_, false);
    if (!window) return nullptr;
    window->Send(WMX_SETFONT, ui::WPARAM(index));
    static_cast<METRICS_WINDOW_HOOKS*>(window)->SetText("AVATAR Typo");
    window->MoveWindow(ui::Rect{0, 0, 940, 520});
    window->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack));
    return window;
  }

  // The screen's pixels of the view (<name>.png) and the same area of the
  // frame's own image (<name>_window.png); the count of pixels that differ
  // as compare prints it ("0" when equal), or what went wrong.
  std::string CompareView(FPREVIEW* window, const std::string& name) {
    if (!screencap::ShowFrame(&host_)) return "not shown";
    const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(&host_);
    if (!image) return "no image";
    // The whole window, bars included (<name>_full.png), to look at.
    screencap::Screenshot(window->ClientToScreen(window->GetClientRect()), name + "_full.png");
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

  int32_t savedPointSize_ = 96;
  editorstest::RegistryFontsFrame host_;
};

TEST_F(MetricsWindowScreen, EachModeShowsTheLineAsTheWindowsOwnImage) {
  FPREVIEW* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->view().positionCount(), 11);

  // Preview, the underline shown.
  DPREVIEW& bar = window->bar();
  bar.CheckDlgButton(DPREVIEW::kUnderlineCheck, 1);
  bar.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(DPREVIEW::kUnderlineCheck), ui::bn::kClicked),
           reinterpret_cast<ui::LPARAM>(bar.GetDlgItem(DPREVIEW::kUnderlineCheck)));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CompareView(window, "metrics_preview"), "0");

  // Metrics, the "V" current.
  window->SetMode(metrics_mode::kMetrics, true, false);
  window->view().SetCurrent(1);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CompareView(window, "metrics_metrics"), "0");

  // Kerning, the pair "AV" current.
  window->SetMode(metrics_mode::kKerning, true, false);
  window->view().SetCurrent(0);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CompareView(window, "metrics_kerning"), "0");
}

}  // namespace metrics_screen_test
