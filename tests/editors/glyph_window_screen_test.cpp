// The whole glyph window on a real display, made by its class name in a
// plain MDI frame as the main frame makes it: DejaVu Sans's "R" in the view
// under the rulers and the marks, the scroll bars and the glyph strip below,
// the window's toolbar with the master and zoom lists, the Paint bar docked
// on the left (as its tool shows it) and the Meter bar floating over the
// frame beside the window, both where the profile placed them, the Meter
// bar showing what a meter tool measured. The whole frame is photographed
// (glyph_window_screen.png in the working folder), and the view's client
// area on the screen (glyph_window_view.png) must be its own image
// (glyph_window_view_window.png) pixel for pixel. Needs a display,
// imagemagick and the DejaVu fonts; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_bar.h"
#include "editors/glyph_window_screen_host.h"
#include "editors/tool.h"
#include "model/font.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/runtime_class.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace glyph_window_screen_test {

// The host frame on the screen, the glyph window in its MDI client, and the
// Meter bar's floating place: right of the glyph window, over the client.
constexpr ui::Rect kHostPlace{20, 20, 1020, 800};
constexpr ui::Rect kWindowPlace{0, 0, 720, 620};
constexpr ui::Point kMeterOffset{740, 120};

class GlyphWindowScreen : public editorstest::GlyphWindowScreenTest {
 protected:
  void SetUp() override {
    GlyphWindowScreenTest::SetUp();
    if (!started_) return;
    g_Options->EditRulers = 1;
    g_Options->GlyphsBarOpen = 1;
  }

  // The host with DejaVu Sans open and the glyph window on its "R", the
  // Paint bar shown; null when something could not be made.
  FGEDIT* OpenWindow() {
    int32_t glyph = -1;
    const int32_t index = ShowHostWithDejaVu(kHostPlace, "R", &glyph);
    if (index < 0) return nullptr;
    // The strip walks Basic Latin, as the font window would show it.
    FONT* font = g_FontRegistry.GetFont(index);
    font->chart_page = -1;
    font->BuildUnicodeCodeMap(0x20, 0x7F, nullptr);

    // The Paint bar docked on the left at the client's top-left corner; the
    // Meter bar visible and floating at its place.
    Store("Paint_BarFloat", 0);
    Store("Paint_BarDock", FGEDIT::kLeftDockBar);
    Store("Paint_BarPosX", 0);
    Store("Paint_BarPosY", 0);
    Store("Meter_BarVisible", 1);
    Store("Meter_BarFloat", 1);
    Store("Meter_BarPosX", kHostPlace.left + kMeterOffset.x);
    Store("Meter_BarPosY", kHostPlace.top + kMeterOffset.y);

    FGEDIT* window = MakeGlyphWindow(index, glyph, kWindowPlace);
    if (window == nullptr) return nullptr;
    window->Send(WMX_SHOWPAINTBAR, 1, 0);
    ui::testing::RunUntilIdle();
    return window;
  }
};

TEST_F(GlyphWindowScreen, TheWholeWindowStandsAndTheViewShowsItsOwnImage) {
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasGlyph());

  // Everything the picture should show is there.
  for (ui::Window* shown : std::vector<ui::Window*>{
           &window->hRuler, &window->vRuler, &window->hScroll, &window->vScroll, &window->glyphsBar,
           &window->marks, window->toolBar.get(), window->glyphBar(), &window->paintBar()}) {
    ASSERT_TRUE(ui::IsWindow(shown));
    EXPECT_TRUE(shown->IsVisible()) << shown->id();
  }
  EXPECT_FALSE(window->paintBar().IsFloating());
  EXPECT_EQ(ui::LastDockBarId(&window->paintBar()), FGEDIT::kLeftDockBar);
  ui::DialogBar* meter = window->meterBar();
  ASSERT_NE(meter, nullptr);
  EXPECT_TRUE(meter->IsFloating());
  EXPECT_TRUE(meter->IsVisible());
  // The Meter bar floats beside the window, not over the view.
  const ui::Rect viewArea = view->ClientToScreen(view->GetClientRect());
  ui::MiniDockFrameWindow* meterFrame = ui::FloatingFrameOf(meter);
  ASSERT_NE(meterFrame, nullptr);
  EXPECT_TRUE(gfx::IntersectRect(meterFrame->GetWindowRect(), viewArea).IsEmpty());

  // What a meter tool reports from (100,0) to (400,400) shows in the bar.
  const METERRECORD measured(SPOINT::Wrap(100, 0), SPOINT::Wrap(400, 400));
  window->Send(WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&measured));
  ASSERT_NE(meter->GetDlgItem(FGEDIT::kMeterPointField), nullptr);
  EXPECT_EQ(meter->GetDlgItem(FGEDIT::kMeterPointField)->GetText(), "(400,400)");
  EXPECT_EQ(meter->GetDlgItem(FGEDIT::kMeterOffsetField)->GetText(), "(300,400)");
  EXPECT_EQ(meter->GetDlgItem(FGEDIT::kMeterDistanceField)->GetText(), "500.0");
  EXPECT_EQ(meter->GetDlgItem(FGEDIT::kMeterAngleField)->GetText(), "53.1");

  // The floating frame is a window of its own on the screen.
  ASSERT_TRUE(screencap::ShowFrame(meterFrame));
  ASSERT_TRUE(screencap::ShowFrame(&host_));
  EXPECT_TRUE(screencap::Screenshot(host_.GetWindowRect(), "glyph_window_screen.png"));

  // The view's pixels on the screen are the view's own image.
  const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(&host_);
  ASSERT_NE(image, nullptr);
  const ui::Rect frame = host_.GetWindowRect();
  std::unique_ptr<gfx::Bitmap> own = gfx::Bitmap::Create(viewArea.Width(), viewArea.Height(), 32);
  for (int32_t y = 0; y < viewArea.Height(); ++y)
    for (int32_t x = 0; x < viewArea.Width(); ++x)
      own->SetPixel(x, y,
                    image->GetPixel(viewArea.left - frame.left + x, viewArea.top - frame.top + y));
  EXPECT_EQ(screencap::CompareImageWithScreen(*own, viewArea, "glyph_window_view_window.png",
                                              "glyph_window_view.png"),
            "0");
}

}  // namespace glyph_window_screen_test
