// The glyph strip on a real display: a window of a glyph window's size holds
// the strip along its bottom over letters of DejaVu Sans, with captions, the
// current cell, the cell of the glyph the window shows, a glyph with a note,
// one with a mark colour, one with TrueType instructions, the font's default
// glyph and empty codes that show their characters in the template font. The
// screen shows exactly the window's own image (glyphs_bar_window.png and
// glyphs_bar_shot.png in the working folder). Needs a display, imagemagick
// and the DejaVu fonts; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/glyphs_bar.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/font_outlines.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace {

using ui::Rect;

using editorstest::kDejaVuSans;

class GlyphsBarScreen : public editorstest::ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    if (!started_) return;
    g_Options->ChartSampleSize = 2;
    g_Options->ChartTemplateFontSize = 180;
    ui::WindowClass cls;
    cls.name = "SxGlyphsBarScreenFrame";
    cls.backgroundColor = ui::color::kAppWorkspace + 1;
    ui::RegisterWindowClass(cls);
  }
  // The letters of DejaVu Sans in a font of the names mode, each at its
  // character's code.
  void LoadLetters() {
    const fixtures::FontFace face(kDejaVuSans);
    ASSERT_NE(face.get(), nullptr);
    font_.info.upm = uint16_t(face.get()->units_per_EM);
    font_.encoding = std::make_unique<ENCODING>();
    for (const char* range : {"AZ", "az"}) {
      for (char c = range[0]; c <= range[1]; ++c) {
        std::unique_ptr<GLYPH> glyph = fixtures::LoadFontGlyph(face.get(), c);
        ASSERT_TRUE(glyph) << c;
        const char name[2] = {c, 0};
        glyph->SetName(name);
        glyph->AddUnicode(uint16_t(c));
        font_.encoding->SetName(c, name);
        GLYPH* owned = glyph.release();
        font_.glyphs.Append(&owned, 1);
      }
    }
    font_.encoding->FillEmptySlots();
    font_.chart_mode = FONT::kNamesMode;
    font_.BuildNamesCodeMap();
  }
  GLYPH& Letter(char c) { return *font_.GetGlyphByCode(uint8_t(c)); }

  FONT font_{0};
};

TEST_F(GlyphsBarScreen, TheStripAlongAGlyphWindowShowsItsOwnImage) {
  LoadLetters();
  Letter('K').SetNote("The leg meets the arm too low");
  Letter('M').mark = 60;
  Letter('I').ttData = std::make_unique<TTGLYPHDATA>();
  Letter('I').ttData->instructions = {0xB0, 0x01, 0x2F};
  font_.default_glyph = OWNED_STRING("Q");

  editorstest::GlyphFrameStub frame;
  frame.shown = font_.GlyphIndexAtCode('G');
  ASSERT_TRUE(frame.Create("SxGlyphsBarScreenFrame", "Glyph strip",
                           ui::ws::kOverlappedWindow | ui::ws::kVisible, 0, Rect{40, 40, 840, 640},
                           nullptr, 0));
  CGlyphsBar bar;
  ASSERT_TRUE(bar.captions());
  ASSERT_GT(bar.captionHeight(), 0);
  const Rect client = frame.GetClientRect();
  ASSERT_TRUE(bar.Create("", Rect{0, client.bottom - bar.cellHeight(), client.right, client.bottom},
                         &frame, ui::ws::kChild | ui::ws::kVisible, 1));
  bar.SetFrame(&frame);
  bar.SetFont(&font_);
  bar.SetFirstVisible('<');
  bar.SetCurrent('E');
  frame.SetActive();
  bar.SetFocus();
  ASSERT_EQ(bar.first(), '<');
  ASSERT_GE(bar.visible(), 20);

  ASSERT_TRUE(screencap::ShowFrame(&frame));
  // The current cell's picture has the current cell's black background.
  const gfx::Bitmap* own = bar.image();
  ASSERT_NE(own, nullptr);
  const int32_t x = ('E' - bar.first()) * bar.cellWidth();
  EXPECT_EQ(own->GetPixel(x + 2, bar.captionHeight() + 4), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "glyphs_bar"), "0");
  frame.Destroy();
}

}  // namespace
