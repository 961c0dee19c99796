// The Classes panel on a real display, in a window of its own standing for
// its pane of the Collection/Classes bar: a fixture font of six outlined
// glyphs and three classes, the kerning class "_A" on show with its key
// glyph, its text and its status (classes_panel_screen_shot.png), compared
// with the window's own image. Needs a display and imagemagick; skipped
// otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/classes_panel.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/control_bar.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace {

namespace classes_panel_screen_test {

// A main window that answers the query for the current font's index with 0 and leaves every other
// message to the default handling.
class ScreenMainFrame : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETCURRENTFONTINDEX) return 0;
    return DefaultProc(message, wParam, lParam);
  }
};

// The pane the panel fills.
class PaneWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Size messages can come before the panel is attached or after its window is destroyed, hence
    // both checks.
    if (message == ui::msg::kSize && panel != nullptr && ui::IsWindow(panel))
      panel->MoveWindow(GetClientRect());
    return DefaultProc(message, wParam, lParam);
  }
  // Not owned; the test sets it once the panel has its window.
  ui::Window* panel = nullptr;
};

// Builds the font in memory. The table's order fixes the glyph indices (A 0, Agrave 1, Aacute 2, B
// 3), so a glyph inserted before B would shift the mark set below to another glyph.
std::unique_ptr<FONT> FixtureFont() {
  struct Glyph {
    const char* name;
    uint16_t unicode;
    const char* outline;
    int16_t width;
  };
  const Glyph glyphs[] = {
      {"A", 'A', "M 20,0; L 140,0; L 300,560; L 460,0; L 580,0; L 360,700; L 240,700", 600},
      {"Agrave", 0xC0,
       "M 20,0; L 140,0; L 300,560; L 460,0; L 580,0; L 360,700; L 240,700; "
       "M 180,900; L 280,760; L 340,760; L 260,900",
       600},
      {"Aacute", 0xC1,
       "M 20,0; L 140,0; L 300,560; L 460,0; L 580,0; L 360,700; L 240,700; "
       "M 420,900; L 340,760; L 280,760; L 320,900",
       600},
      {"B", 'B', "M 80,0; L 420,0; L 500,160; L 420,340; L 480,520; L 400,700; L 80,700", 540},
      {"T", 'T', "M 240,0; L 360,0; L 360,600; L 580,600; L 580,700; L 20,700; L 20,600; L 240,600",
       600},
      {"V", 'V', "M 240,0; L 360,0; L 580,700; L 460,700; L 300,140; L 140,700; L 20,700", 600},
  };
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->encoding = std::make_unique<ENCODING>();
  for (const Glyph& g : glyphs) {
    font->encoding->SetName(g.unicode, g.name);
    auto* glyph = new GLYPH(1);
    glyph->SetName(g.name);
    fixtures::BuildOutline(*glyph, g.outline);
    glyph->SetWidth(0, g.width);
    glyph->AddUnicode(g.unicode);
    font->glyphs.Append(&glyph, 1);
  }
  font->glyphs[3]->mark = 170;  // B shows its blue mark
  font->chart_mode = FONT::kNamesMode;
  // Runs after all glyphs have their names and code points, since the map is built from what the
  // font holds at this moment.
  font->RebuildCodeMap();
  // Each entry is the class name, a colon and the member glyphs. In "_A" the apostrophe marks the
  // key glyph.
  font->classes.emplace_back("diagonals: A V T");
  font->classes.emplace_back("_A: A' Agrave Aacute");
  font->classes.emplace_back("stems: B T");
  return font;
}

class ClassesPanelScreen : public apptest::DrawingScreenTest {};

TEST_F(ClassesPanelScreen, TheKerningClassOfAFixtureFont) {
  // Both windows below are created with this class name, so it has to be registered first.
  apptest::RegisterTestClass();
  {
    ScreenMainFrame main;
    ASSERT_TRUE(main.Create("SxAppTestWindow", "Serivox", ui::ws::kPopup, 0, ui::Rect{0, 0, 40, 40},
                            nullptr, 0));
    ui::SetMainWindow(&main);
    PaneWindow pane;
    ASSERT_TRUE(pane.Create("SxAppTestWindow", "Classes",
                            ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                            ui::Rect{40, 40, 440, 560}, nullptr, 0));
    // Declared before the panel, which is handed a plain pointer to it, so the font is destroyed
    // after the panel.
    const auto font = FixtureFont();
    CClassDlg panel(&pane);
    ASSERT_TRUE(panel.Create(&pane));
    pane.panel = &panel;
    // The pane got its size before it knew the panel, so the first fit is done by hand.
    panel.MoveWindow(pane.GetClientRect());
    panel.Show(ui::sw::kShow);
    ui::testing::RunUntilIdle();
    panel.SetFont(font.get(), true);
    // Class indices start at 0, so 1 is "_A".
    panel.SelectClass(font.get(), 1);
    // Sent by hand to bring the state of the controls up to date before the window is compared.
    panel.Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(panel.currentName(), "_A");
    // The members are A, Agrave and Aacute; the key glyph counts once, as an ordinary member.
    EXPECT_EQ(panel.statusText(), "This kerning class contains 3 glyphs");
    EXPECT_EQ(screencap::CompareWindowWithScreen(&pane, "classes_panel_screen"), "0");
    // The child goes before its pane, and the main window is unregistered before it is destroyed,
    // so nothing is left pointing at a dead window.
    panel.Destroy();
    pane.Destroy();
    ui::SetMainWindow(nullptr);
    main.Destroy();
  }
}

}  // namespace classes_panel_screen_test

}  // namespace
