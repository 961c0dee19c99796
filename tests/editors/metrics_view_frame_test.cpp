// The metrics view's mouse inside the real metrics window: what the window
// makes of what the view tells it. A right click that abandons a kerning
// drag leaves the pair at 0; Ctrl with the wheel steps the current glyph.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_frame.h"
#include "editors/metrics_view.h"
#include "editors/metrics_view_support.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "views/draw_resources.h"

namespace metrics_view_frame_test {

using metricsinput::KerningOf;
using metricsinput::kLineA;
using metricsinput::kLineO;
using metricsinput::kLineV;
using ui::testing::Button;

// The main frame: the registry's fonts, and the undo point of the current
// font as the program's frame keeps it.
class Host : public editorstest::RegistryFontsFrame {
 public:
  // Notes the glyph of each undo request before looking up the current font, so a request counts
  // even when no font is found. The glyph index travels in wParam and a 16-bit value in lParam,
  // both handed on to the font. Other messages keep the base frame's handling.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_BEFOREGLYPHCHANGE) {
      undoPoints.push_back(int32_t(wParam));
      if (FONT* f = g_FontRegistry.GetFont(g_FontRegistry.current))
        f->BeforeGlyphChange(int32_t(wParam), int16_t(lParam));
      return 0;
    }
    return RegistryFontsFrame::WindowProc(message, wParam, lParam);
  }
  std::vector<int32_t> undoPoints;
};

class MetricsViewInWindow : public ::testing::Test {
 protected:
  // The order matters: the screen resolution, point size and drawing resources are in place before
  // the windows that use them are created, and the font is in the registry before WMX_SETFONT
  // passes its index. Options and point size are program-wide, so they are saved first and put
  // back in TearDown.
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    gfx::DisplayCaps caps;
    caps.pixelsPerInchX = caps.pixelsPerInchY = 96;
    ui::testing::SetScreenCaps(caps);
    saved_ = *g_Options;
    savedPointSize_ = g_PreviewPointSize;
    g_PreviewPointSize = 128;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    ASSERT_TRUE(host_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&host_);
    index_ = g_FontRegistry.AddFont(metricsinput::LineFont(), nullptr);
    g_FontRegistry.current = index_;
    window_ = FPREVIEW::Create(&host_, true);
    ASSERT_NE(window_, nullptr);
    window_->Send(WMX_SETFONT, ui::WPARAM(index_));
    window_->SetText("AVo o");
    ui::testing::RunUntilIdle();
  }
  // The windows are closed while the drawing resources are still set; only then is the global
  // pointer cleared, since the object it points to goes away with the fixture.
  void TearDown() override {
    ui::testing::ResetInput();
    editorstest::CloseHostAndFonts(host_);
    g_DrawResources = nullptr;
    g_PreviewPointSize = savedPointSize_;
    *g_Options = saved_;
  }

  WPREVIEW& View() { return window_->view(); }
  FONT* Font() { return g_FontRegistry.GetFont(index_); }
  // The index is not checked, and the position is read from the view at each call, so tests see
  // the line as last laid out.
  const LINEPOS& P(int32_t i) { return View().positions()[i]; }
  // Thirty pixels above the baseline, high enough that a press takes a glyph or handle and not the
  // zone at the baseline that starts a vertical move.
  int32_t GlyphY() { return View().mapping().yOffset - 30; }
  void Press(Button button, int32_t x, int32_t y) {
    ui::testing::MouseDown(&View(), button, ui::Point{x, y});
    ui::testing::RunUntilIdle();
  }
  void Release(Button button, int32_t x, int32_t y) {
    ui::testing::MouseUp(&View(), button, ui::Point{x, y});
    ui::testing::RunUntilIdle();
  }

  PROGRAM_OPTIONS saved_;
  int32_t savedPointSize_ = 96;
  // Declared before the host, so it is destroyed after it.
  std::unique_ptr<DRAWRESOURCES> resources_;
  Host host_;
  int32_t index_ = -1;
  FPREVIEW* window_ = nullptr;
};

TEST_F(MetricsViewInWindow, ARightClickDuringAKerningDragLeavesThePairAtZero) {
  GLYPH* a = Font()->GetGlyph(kLineA);
  a->SetKerningPair(kLineV, -60, 0, 0, 0);
  a->SetKerningPair(kLineV, -30, 1, 0, 0);
  window_->SetMode(metrics_mode::kKerning, true, true);
  ui::testing::RunUntilIdle();
  View().SetCurrent(0);
  ui::testing::RunUntilIdle();
  ASSERT_EQ(P(0).xAdjustment, -60);

  // The middle of the V: a kerning drag takes hold of the pair's right glyph, while the value
  // belongs to the left one, A.
  const int32_t grab = (P(1).x + P(1).xEnd) / 2;
  Press(Button::kLeft, grab, GlyphY());
  ASSERT_EQ(View().dragState(), metrics_drag::kKerning);
  ui::testing::MouseMove(&View(), ui::Point{grab + 25, GlyphY()});
  ui::testing::RunUntilIdle();
  Press(Button::kRight, grab + 25, GlyphY());
  Release(Button::kRight, grab + 25, GlyphY());
  // The left button is still down after the drag was abandoned. Its release must write nothing
  // more, which the single undo point below confirms.
  Release(Button::kLeft, grab + 25, GlyphY());

  EXPECT_EQ(View().dragState(), metrics_drag::kNone);
  // The shown master's pair is cleared, the other keeps its value.
  EXPECT_EQ(KerningOf(*a, kLineV, 0), 0);
  EXPECT_EQ(KerningOf(*a, kLineV, 1), -30);
  EXPECT_EQ(host_.undoPoints, (std::vector<int32_t>{kLineA}));
}

TEST_F(MetricsViewInWindow, CtrlWithTheWheelStepsTheCurrentGlyph) {
  window_->SetMode(metrics_mode::kMetrics, true, true);
  ui::testing::RunUntilIdle();
  View().SetCurrent(1);
  ui::testing::RunUntilIdle();
  View().SetFocus();
  const ui::Point screen = View().ClientToScreen(ui::Point{100, GlyphY()});
  {
    // The key stays held until the pending messages have run, and is let go at the end of the
    // block.
    const editorstest::HeldKeys ctrl({ui::vk::kControl});
    ui::testing::MouseWheel(-120, screen);
    ui::testing::RunUntilIdle();
  }
  EXPECT_EQ(View().current(), 2);
  EXPECT_EQ(View().positions()[View().current()].glyph, kLineO);
  {
    const editorstest::HeldKeys ctrl({ui::vk::kControl});
    ui::testing::MouseWheel(120, screen);
    ui::testing::MouseWheel(120, screen);
    ui::testing::RunUntilIdle();
  }
  // One notch down went from 1 to 2; two notches up go back from 2 to 0.
  EXPECT_EQ(View().current(), 0);
}

// A kerning drag abandoned where the drag shows 0: the pair as it was (not as
// the drag left it) is what the window compares with, so it is cleared.
TEST_F(MetricsViewInWindow, AKerningDragAbandonedAtZeroStillClearsThePair) {
  GLYPH* a = Font()->GetGlyph(kLineA);
  a->SetKerningPair(kLineV, -60, 0, 0, 0);
  window_->SetMode(metrics_mode::kKerning, true, true);
  ui::testing::RunUntilIdle();
  View().SetCurrent(0);
  ui::testing::RunUntilIdle();
  const int32_t grab = (P(1).x + P(1).xEnd) / 2;
  Press(Button::kLeft, grab, GlyphY());
  ASSERT_EQ(View().dragState(), metrics_drag::kKerning);
  int32_t x = grab;
  // Moves one pixel at a time until the drag shows exactly 0. The bound of 60 ends the loop if
  // that never happens, and the assertion after it then fails. `x` keeps the last place, so the
  // right click adds no further movement.
  for (int32_t step = 1; step < 60 && P(0).xAdjustment != 0; ++step) {
    x = grab + step;
    ui::testing::MouseMove(&View(), ui::Point{x, GlyphY()});
    ui::testing::RunUntilIdle();
  }
  ASSERT_EQ(P(0).xAdjustment, 0);
  Press(Button::kRight, x, GlyphY());
  Release(Button::kRight, x, GlyphY());
  Release(Button::kLeft, x, GlyphY());
  EXPECT_EQ(KerningOf(*a, kLineV, 0), 0);
  EXPECT_EQ(host_.undoPoints, (std::vector<int32_t>{kLineA}));
}

// While a handle is dragged, neither the wheel nor Prev, Next and Undo move
// the current glyph or the line: the release writes the glyph the press took,
// by the amount the drag shows.
TEST_F(MetricsViewInWindow, ADragKeepsItsGlyphWhateverTheWheelAndCommandsAsk) {
  window_->SetMode(metrics_mode::kMetrics, true, true);
  ui::testing::RunUntilIdle();
  View().SetCurrent(1);
  ui::testing::RunUntilIdle();
  GLYPH* v = Font()->GetGlyph(kLineV);
  GLYPH* o = Font()->GetGlyph(kLineO);
  // Copies of the widths before the drag, as the glyph pointers will show the changed values after
  // the release.
  const int16_t vWidth = v->Width(0);
  const int16_t oWidth = o->Width(0);
  const int32_t x = P(1).xEnd;
  Press(Button::kLeft, x, GlyphY());
  ASSERT_EQ(View().dragState(), metrics_drag::kRightSidebearing);
  ui::testing::MouseMove(&View(), ui::Point{x + 20, GlyphY()});
  ui::testing::RunUntilIdle();
  // Taken before the wheel and the commands, so the width written at the release is compared with
  // what the drag itself showed.
  const int32_t shown = P(1).advance;
  const ui::Point screen = View().ClientToScreen(ui::Point{x + 20, GlyphY()});
  {
    // Ctrl is let go again before the release, because Ctrl held at that moment would apply the
    // change to every master.
    const editorstest::HeldKeys ctrl({ui::vk::kControl});
    ui::testing::MouseWheel(-120, screen);
    ui::testing::RunUntilIdle();
  }
  ui::testing::MouseWheel(-120, screen);
  ui::RouteCommand(window_, 32864);
  ui::RouteCommand(window_, 32853);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(View().current(), 1);
  Release(Button::kLeft, x + 20, GlyphY());
  EXPECT_EQ(v->Width(0), shown);
  EXPECT_GT(v->Width(0), vWidth);
  // The o is the glyph one wheel step further on; its unchanged width shows that the release did
  // not write to a stepped position.
  EXPECT_EQ(o->Width(0), oWidth);
}

}  // namespace metrics_view_frame_test
