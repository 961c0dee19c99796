// The sample glyph window on a real display: a bare top-level window holding
// only the sample, which shows a ring of four curves each way, filled and
// fitted inside its pressed frame. The window's composed image is the sample's own image, and
// the screen shows exactly that (sample_glyph_window.png and
// sample_glyph_shot.png in the working folder). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/sample_glyph_window.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace {

using ui::Rect;

// An oval ring: the outer contour one way, the counter the other.
constexpr const char* kSampleScreenRing =
    "M 50,350; C 350,710 50,549 184,710; C 650,350 516,710 650,549; C 350,-10 650,151 516,-10;"
    "C 50,350 184,-10 50,151;"
    "M 140,350; C 350,80 140,201 234,80; C 560,350 466,80 560,201; C 350,620 560,499 466,620;"
    "C 140,350 234,620 140,499";

class SampleGlyphScreen : public apptest::DrawingScreenTest {
 protected:
  void SetUp() override {
    DrawingScreenTest::SetUp();
    if (!started_) return;
    ui::WindowClass cls;
    cls.name = "SxSampleScreenHost";
    ui::RegisterWindowClass(cls);
  }
};

TEST_F(SampleGlyphScreen, ShowsItsOwnImage) {
  FONT font(0);
  font.info.upm = 1000;
  auto* letter = new GLYPH(1);
  font.glyphs.Append(&letter, 1);
  fixtures::BuildOutline(*letter, kSampleScreenRing);
  letter->SetWidth(0, 700);

  ui::Window host;
  ASSERT_TRUE(host.Create("SxSampleScreenHost", "Sample", ui::ws::kPopup | ui::ws::kVisible, 0,
                          Rect{80, 80, 320, 280}, nullptr, 0));
  CSampleWnd sample;
  ASSERT_TRUE(sample.Create(0, Rect{0, 0, 240, 200}, &host, CSampleWnd::kSampleId));
  sample.SetFont(&font);
  sample.SetGlyph(letter);
  ASSERT_EQ(sample.Refresh(), 1);
  ASSERT_TRUE(screencap::ShowFrame(&host));

  const std::unique_ptr<gfx::Bitmap> composed = host.ComposeImage();
  ASSERT_NE(composed, nullptr);
  const gfx::Bitmap* own = sample.image();
  ASSERT_EQ(composed->byteCount(), own->byteCount());
  EXPECT_EQ(std::vector<uint8_t>(composed->bits(), composed->bits() + composed->byteCount()),
            std::vector<uint8_t>(own->bits(), own->bits() + own->byteCount()));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&host, "sample_glyph"), "0");
  host.Destroy();
}

}  // namespace
