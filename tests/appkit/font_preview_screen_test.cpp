// The font preview on a real display over DejaVu Sans (fonts-dejavu-core)
// read through the TrueType import: a bare top-level window holding only the
// preview, once showing a line of text with a caption and once the waterfall
// of one glyph. The window's composed image is the preview's own image, and
// the screen shows exactly that (font_preview_line_*.png and
// font_preview_waterfall_*.png in the working folder). Needs a display,
// imagemagick and the font; skipped otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appkit/font_preview.h"
#include "model/font.h"
#include "model/program_options.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace {

using ui::Rect;

constexpr const char* kPreviewScreenFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class PreviewScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kPreviewScreenFont)) GTEST_SKIP() << "needs fonts-dejavu-core";
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ui::testing::ResetPlatform();
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    savedAscender_ = g_Options->FitAscender;
    savedDescender_ = g_Options->FitDescender;
    saved_ = true;
    g_Options->FitAscender = 1000;
    g_Options->FitDescender = -400;
    ui::WindowClass cls;
    cls.name = "SxPreviewScreenHost";
    ui::RegisterWindowClass(cls);
    // Read once for the suite: the import of a font this size is slow.
    if (!font_) {
      int opened = 0;
      font_.reset(g_FontRegistry.OpenFontFile(kPreviewScreenFont, &opened));
      ASSERT_NE(font_, nullptr) << opened;
    }
  }
  static void TearDownTestSuite() { font_.reset(); }
  void TearDown() override {
    ui::testing::ResetPlatform();
    g_DrawResources = nullptr;
    if (saved_) {
      g_Options->FitAscender = savedAscender_;
      g_Options->FitDescender = savedDescender_;
    }
  }

  // Shows the preview alone in a top-level window and checks that the
  // screen, the window and the preview agree pixel for pixel.
  void ExpectShownAsDrawn(CFontPreview& preview, ui::Window& host, const char* prefix) {
    ASSERT_TRUE(screencap::ShowFrame(&host));
    const std::unique_ptr<gfx::Bitmap> composed = host.ComposeImage();
    ASSERT_NE(composed, nullptr);
    const gfx::Bitmap* own = preview.image();
    ASSERT_EQ(composed->byteCount(), own->byteCount());
    EXPECT_EQ(std::vector<uint8_t>(composed->bits(), composed->bits() + composed->byteCount()),
              std::vector<uint8_t>(own->bits(), own->bits() + own->byteCount()));
    EXPECT_EQ(screencap::CompareWindowWithScreen(&host, prefix), "0");
  }
  // How many pixels of the preview are not white.
  static int32_t Ink(CFontPreview& preview) {
    const gfx::Bitmap* image = preview.image();
    int32_t ink = 0;
    for (int32_t y = 2; y < image->height() - 2; ++y)
      for (int32_t x = 2; x < image->width() - 2; ++x)
        ink += image->GetPixel(x, y) != gfx::Rgb(255, 255, 255);
    return ink;
  }

  std::unique_ptr<DRAWRESOURCES> resources_;
  static inline std::unique_ptr<FONT> font_;
  int32_t savedAscender_ = 0, savedDescender_ = 0;
  bool saved_ = false;
};

TEST_F(PreviewScreen, ALineOfTextWithACaption) {
  ui::Window host;
  ASSERT_TRUE(host.Create("SxPreviewScreenHost", "Preview", ui::ws::kPopup | ui::ws::kVisible, 0,
                          Rect{80, 80, 520, 160}, nullptr, 0));
  CFontPreview preview;
  ASSERT_TRUE(preview.Create(ui::ws::kVisible, Rect{0, 0, 440, 80}, &host, 1));
  std::strcpy(preview.caption, "DejaVu Sans");
  preview.SetFont(font_.get());
  // Glyph names, so that the text does not hang on the font window's codes.
  preview.SetText("/H/a/m/b/u/r/g/e/f/o/n/t/s");
  ASSERT_EQ(preview.glyphCount, 13);
  preview.Update();
  EXPECT_GT(Ink(preview), 500);
  ExpectShownAsDrawn(preview, host, "font_preview_line");
  host.Destroy();
}

TEST_F(PreviewScreen, AWaterfallOfOneGlyph) {
  ui::Window host;
  ASSERT_TRUE(host.Create("SxPreviewScreenHost", "Preview", ui::ws::kPopup | ui::ws::kVisible, 0,
                          Rect{80, 200, 600, 290}, nullptr, 0));
  CFontPreview preview;
  ASSERT_TRUE(preview.Create(ui::ws::kVisible, Rect{0, 0, 520, 90}, &host, 1));
  preview.sunkenFrame = 1;
  preview.waterfallMode = 1;
  int32_t g = -1;
  ASSERT_TRUE(font_->FindGlyphByName("g", &g, 0));
  preview.currentGlyph = g;
  preview.SetFont(font_.get());
  ASSERT_EQ(preview.sizeCount, 36);
  preview.Update();
  EXPECT_GT(Ink(preview), 500);
  ExpectShownAsDrawn(preview, host, "font_preview_waterfall");
  host.Destroy();
}

}  // namespace
