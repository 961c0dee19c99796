// The Font Map panel on a real display, on a fixture font covering Basic
// Latin, Latin-1, Greek, Cyrillic, general punctuation, kana and a few
// ideographs: the whole map with its marker on U+3042 (font_map_screen_shot.png), the
// zoomed block around it (font_map_zoom_screen_shot.png) and the layout of
// the generated cp932 page (font_map_page_screen_shot.png), each compared
// with the window's own image. Needs a display and imagemagick; skipped
// otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/font_map_panel.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

namespace font_map_screen_test {

// Answers the cp932 slot (1) for the font's window.
class ScreenMainFrame : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_QUERY && wParam == 1003) return 1;
    if (message == WMX_GOTOGLYPH) return 0;
    return DefaultProc(message, wParam, lParam);
  }
};

std::unique_ptr<FONT> FixtureFont() {
  struct Span {
    uint16_t first, last, step;
  };
  const Span spans[] = {
      {0x0020, 0x007E, 1}, {0x00A0, 0x00FF, 1}, {0x0391, 0x03C9, 1}, {0x0410, 0x044F, 1},
      {0x2010, 0x2027, 1}, {0x3000, 0x3003, 1}, {0x3041, 0x3096, 1}, {0x30A1, 0x30FA, 1},
      {0x4E00, 0x4FFF, 7}, {0xFF01, 0xFF5E, 1},
  };
  auto font = std::make_unique<FONT>(0);
  for (const Span& s : spans)
    for (uint32_t u = s.first; u <= s.last; u += s.step) {
      auto* g = new GLYPH(1);
      g->AddUnicode(uint16_t(u));
      font->glyphs.Append(&g, 1);
    }
  font->chart_mode = FONT::kCodepageMode;
  return font;
}

class FontMapScreen : public apptest::DrawingScreenTest {
 protected:
  void SetUp() override {
    DrawingScreenTest::SetUp();
    if (IsSkipped()) return;
    saved_.swap(g_CodepageList);
    for (const char* file : {"cp1252.cpg", "cp932.cpg"}) {
      auto page = std::make_unique<CODEPAGE>();
      page->Load((std::string(SERIVOX_DATA_DIR) + "codepage/" + file).c_str());
      g_CodepageList.push_back(std::move(page));
    }
  }
  void TearDown() override {
    if (!IsSkipped()) saved_.swap(g_CodepageList);
    DrawingScreenTest::TearDown();
  }

 private:
  std::vector<std::unique_ptr<CODEPAGE>> saved_;
};

}  // namespace font_map_screen_test

using namespace font_map_screen_test;

TEST_F(FontMapScreen, TheMapOfAFixtureFontWholeZoomedAndByCodepage) {
  apptest::RegisterTestClass();
  ScreenMainFrame main;
  ASSERT_TRUE(main.Create("SxAppTestWindow", "Serivox",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{20, 20, 260, 140}, nullptr, 0));
  const auto font = FixtureFont();
  {
    FONT_MAP_PANEL panel;
    ASSERT_TRUE(panel.Create(&main, 320, 40));
    panel.SetFont(font.get());
    ui::Window* frame = panel.Frame();
    frame->Show(ui::sw::kShowNoActivate);
    CMapMapWnd& map = panel.panel()->mapWindow;
    // The marker on U+3042, left there by a press and a release.
    const ui::Point at{CMapMapWnd::kMapLeft + 0x42, CMapMapWnd::kMapTop + 0x30};
    ui::testing::MouseDown(&map, ui::testing::Button::kLeft, at);
    ui::testing::RunUntilIdle();
    ui::testing::MouseUp(&map, ui::testing::Button::kLeft, at);
    ui::testing::RunUntilIdle();
    panel.IdleUpdate();
    EXPECT_EQ(panel.panel()->shownStatus(), "Uni: 3042");
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame, "font_map_screen"), "0");

    panel.panel()->Send(ui::msg::kCommand, CMapDlg::kZoomIn, 0);
    panel.IdleUpdate();
    EXPECT_EQ(map.map().zoomOrigin(), (FONT_MAP_CELL{0x32, 0x20}));
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame, "font_map_zoom_screen"), "0");

    // Unzoomed, laid out by cp932, the marker on 81 40.
    panel.panel()->Send(ui::msg::kCommand, CMapDlg::kZoomIn, 0);
    panel.panel()->Send(ui::msg::kCommand, CMapDlg::kCodepageMode, 0);
    const ui::Point ideographicSpace{CMapMapWnd::kMapLeft + 0x40, CMapMapWnd::kMapTop + 0x81};
    ui::testing::MouseDown(&map, ui::testing::Button::kLeft, ideographicSpace);
    ui::testing::RunUntilIdle();
    ui::testing::MouseUp(&map, ui::testing::Button::kLeft, ideographicSpace);
    ui::testing::RunUntilIdle();
    panel.IdleUpdate();
    EXPECT_EQ(panel.panel()->shownStatus(), "Code: 8140 Uni: 3000");
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame, "font_map_page_screen"), "0");
  }
  main.Destroy();
}

}  // namespace
