// The Preview docking bar on a real display, on a small fixture font of
// outlined letters: the Preview page with a typed text
// (ot_preview_text_screen_*.png) and with the waterfall of the current glyph
// (ot_preview_waterfall_screen_*.png), each compared with the window's own
// image. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/ot_preview_bar.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace ot_preview_screen_test {

// The active document window: a glyph window.
class GlyphWindowStub : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Only the kind query gets its own answer; all other messages go to the default handling, so
    // the stub stands for a glyph window while holding no font or glyph.
    if (message == WMX_GETWINDOWKIND) return kGlyphWindowKind;
    return DefaultProc(message, wParam, lParam);
  }
};

// Main frame that tells whoever asks which window is active. It doesn't own that window, and it
// answers null until a test sets the pointer.
class ScreenMainFrame : public ui::Window {
 public:
  ui::Window* active = nullptr;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // The pointer travels as the message result, so the asker has to cast it back. Other query
    // numbers fall through to the default handling.
    if (message == WMX_QUERY && wParam == 12) return reinterpret_cast<ui::LRESULT>(active);
    return DefaultProc(message, wParam, lParam);
  }
};

// "A", "V", "O" (a square ring), "n" and the space, at their codes.
std::unique_ptr<FONT> LetterFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  SetString(&font->info.font_name, "Screen Sans");
  font->encoding = std::make_unique<ENCODING>();
  struct Letter {
    int32_t code;
    const char* name;
    const char* outline;
    int16_t width;
  };
  // Outlines are in units of the 1000 unit em. The inner contours of "A" and "O" run the opposite
  // way round from their outer ones, which keeps them open as holes when the fill goes by
  // direction.
  const Letter letters[] = {
      {'A', "A",
       "M 30,0; L 130,0; L 170,150; L 430,150; L 470,0; L 570,0; L 350,700; L 250,700; "
       "M 210,250; L 300,520; L 390,250",
       600},
      {'V', "V", "M 30,700; L 130,700; L 300,180; L 470,700; L 570,700; L 350,0; L 250,0", 600},
      {'O', "O", "M 60,0; L 560,0; L 560,700; L 60,700; M 160,100; L 160,600; L 460,600; L 460,100",
       620},
      {' ', "space", "", 250},
      {'n', "n", "M 60,0; L 160,0; L 160,400; L 360,400; L 360,0; L 460,0; L 460,500; L 60,500",
       520},
  };
  for (const Letter& l : letters) {
    // The encoding slot and the glyph get the same name; that name is what ties a code to its
    // glyph.
    font->encoding->SetName(l.code, l.name);
    auto* g = new GLYPH(1);
    g->SetName(l.name);
    // The space has an empty outline, so it gets no contours, just its width of 250.
    if (*l.outline != 0) fixtures::BuildOutline(*g, l.outline);
    g->SetWidth(0, l.width);
    font->glyphs.Append(&g, 1);
  }
  font->chart_mode = FONT::kNamesMode;
  // Comes last, once the names, glyphs and mode that the map depends on are in place.
  font->RebuildCodeMap();
  return font;
}

class OTPreviewBarScreen : public apptest::DrawingScreenTest {};

TEST_F(OTPreviewBarScreen, ThePreviewPageWithTextAndWithTheWaterfall) {
  // The options are global to the program, so a full copy is kept and put back at the end.
  const PROGRAM_OPTIONS saved = *g_Options;
  std::snprintf(g_Options->PreviewPointSize, sizeof g_Options->PreviewPointSize,
                "8-12, 16, 24, 36");
  apptest::RegisterTestClass();
  ScreenMainFrame main;
  ASSERT_TRUE(main.Create("SxAppTestWindow", "Serivox",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{20, 20, 480, 300}, nullptr, 0));
  ui::SetMainWindow(&main);
  GlyphWindowStub glyphWindow;
  ASSERT_TRUE(glyphWindow.Create("SxAppTestWindow", "glyph", ui::ws::kPopup, 0,
                                 ui::Rect{0, 0, 10, 10}, nullptr, 0));
  // Set before the bar exists, so a query for the active window already finds the glyph window.
  main.active = &glyphWindow;
  // Declared outside the block below because the bar gets only a bare pointer: the font has to
  // outlive the bar.
  const auto font = LetterFont();
  {
    COTPreviewFrame bar;
    ASSERT_TRUE(
        bar.Create("Preview", &main, {440, 240}, true, COTPreviewFrame::kBarId,
                   ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipChildren | ui::cbrs::kBottom));
    // The bar fills the client area, so the image of the main window shows the whole preview.
    bar.MoveWindow(main.GetClientRect());
    bar.PreviewSetFont(font.get(), 0, true);
    bar.preview().SetComboText("AVOn nOVA");
    ui::testing::RunUntilIdle();
    // Sent by hand once the queue is empty, so that the idle update has run before the state and
    // the picture are checked.
    bar.preview().Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
    // Four letters, the space and four letters make 9: the space counts as a glyph too.
    EXPECT_EQ(bar.preview().preview.glyphCount, 9);
    EXPECT_EQ(screencap::CompareWindowWithScreen(&main, "ot_preview_text_screen"), "0");

    // Goes in as a command, the way a toolbar button reports a click, so the mode and the button's
    // checked state are both put to the test.
    bar.preview().Send(ui::msg::kCommand, COTPreviewDlg::kWaterfallCommand, 0);
    ui::testing::RunUntilIdle();
    bar.preview().Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
    EXPECT_EQ(bar.preview().preview.waterfallMode, 1);
    EXPECT_TRUE(bar.preview().toolbar.IsButtonChecked(COTPreviewDlg::kWaterfallCommand));
    EXPECT_EQ(screencap::CompareWindowWithScreen(&main, "ot_preview_waterfall_screen"), "0");
    bar.Destroy();
  }
  glyphWindow.Destroy();
  // The global pointer is cleared before the frame goes away, so nothing can reach a destroyed
  // window through it.
  ui::SetMainWindow(nullptr);
  main.Destroy();
  *g_Options = saved;
}

}  // namespace ot_preview_screen_test
