// The Font Map panel driven headless in its floating frame, under a stand-in
// main frame that answers the code page of the font's window and records
// where it is told to go: the panel's layout, going to a glyph by pressing
// and releasing on the map, the drag's status line and the scrolling timer,
// and "Codepage mode" for single- and double-byte code pages.
#include "editors/font_map_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/frame.h"
#include "platform/window_testing.h"

namespace {

namespace font_map_panel_test {

namespace uitest = ui::testing;

// The main frame: the code page slot the font's window shows (WMX_QUERY
// 1003, asked with -1 for the current font), and the glyphs gone to.
class MapMainFrame : public ui::Window {
 public:
  int32_t slot = -1;
  std::vector<intptr_t> slotQueries;
  std::vector<int32_t> goneTo;
  std::vector<uint32_t> commands;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_QUERY && wParam == 1003) {
      slotQueries.push_back(intptr_t(lParam));
      return slot;
    }
    if (message == ui::msg::kCommand) {
      commands.push_back(uint32_t(wParam & 0xFFFF));
      return 0;
    }
    if (message == WMX_GOTOGLYPH) {
      goneTo.push_back(int32_t(wParam));
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

std::unique_ptr<FONT> FontOfUnicodes(const std::vector<uint16_t>& values) {
  auto font = std::make_unique<FONT>(0);
  for (uint16_t u : values) {
    auto* g = new GLYPH(1);
    g->AddUnicode(u);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

class FontMapPanel : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    saved_.swap(g_CodepageList);
    for (const char* file : {"cp1252.cpg", "cp932.cpg"}) {
      auto page = std::make_unique<CODEPAGE>();
      ASSERT_EQ(page->Load((std::string(SERIVOX_DATA_DIR) + "codepage/" + file).c_str()), 1);
      g_CodepageList.push_back(std::move(page));
    }
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{0, 0, 200, 100}, nullptr, 0));
    ASSERT_TRUE(panel_.Create(&main_, 300, 50));
    panel_.Frame()->Show(ui::sw::kShowNoActivate);
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    panel_.Destroy();
    if (ui::IsWindow(&main_)) main_.Destroy();
    saved_.swap(g_CodepageList);
    HeadlessWindowTest::TearDown();
  }

  CMapMapWnd& map() { return panel_.panel()->mapWindow; }
  // A point of the map window for a cell of the unzoomed map.
  static ui::Point AtCell(int32_t x, int32_t y) {
    return {CMapMapWnd::kMapLeft + x, CMapMapWnd::kMapTop + y};
  }
  // Input is queued as the host delivers it: each step runs to idle.
  void Press(ui::Point p) {
    uitest::MouseDown(&map(), uitest::Button::kLeft, p);
    uitest::RunUntilIdle();
  }
  void Move(ui::Point p) {
    uitest::MouseMove(&map(), p);
    uitest::RunUntilIdle();
  }
  void Release(ui::Point p) {
    uitest::MouseUp(&map(), uitest::Button::kLeft, p);
    uitest::RunUntilIdle();
  }
  void Idle() {
    uitest::RunUntilIdle();
    panel_.IdleUpdate();
  }

  MapMainFrame main_;
  FONT_MAP_PANEL panel_;

 private:
  std::vector<std::unique_ptr<CODEPAGE>> saved_;
};

}  // namespace font_map_panel_test

using namespace font_map_panel_test;

TEST_F(FontMapPanel, TheMapTakesThePlaceholderAndTheStatusLineStaysBelow) {
  CMapDlg* dlg = panel_.panel();
  ASSERT_TRUE(ui::IsWindow(&map()));
  EXPECT_EQ(map().GetClientRect(), (ui::Rect{0, 0, 280, 280}));
  EXPECT_EQ(dlg->GetClientRect().Width(), 280);
  EXPECT_FALSE(dlg->GetDlgItem(CMapDlg::kMapPlaceholder)->IsVisible());
  const ui::Rect mapRect = dlg->ScreenToClient(map().GetWindowRect());
  const ui::Rect status =
      dlg->ScreenToClient(dlg->GetDlgItem(CMapDlg::kStatusLine)->GetWindowRect());
  EXPECT_GE(status.top, mapRect.bottom);
  EXPECT_LE(status.bottom, dlg->GetClientRect().bottom);
  EXPECT_GE(mapRect.top, dlg->ScreenToClient(dlg->toolbar.GetWindowRect()).bottom);
  // The frame fits the panel and says what it is.
  EXPECT_EQ(panel_.Frame()->GetClientRect().Width(), dlg->GetWindowRect().Width());
  EXPECT_EQ(panel_.Frame()->GetText(), "Font Map");
  // Enter and Esc leave it open.
  dlg->Send(ui::msg::kCommand, 1, 0);
  dlg->Send(ui::msg::kCommand, 2, 0);
  EXPECT_TRUE(ui::IsWindow(dlg));
  EXPECT_TRUE(panel_.Frame()->IsVisible());
  // The close box asks the main frame to toggle the panel off, and hides it
  // when the main frame did not; the panel stays for the next time.
  panel_.Frame()->Send(ui::msg::kClose, 0, 0);
  EXPECT_EQ(main_.commands, (std::vector<uint32_t>{33376}));
  EXPECT_FALSE(panel_.Frame()->IsVisible());
  EXPECT_TRUE(ui::IsWindow(dlg));
}

TEST_F(FontMapPanel, ReleasingOverACodeGoesToItsLaterGlyph) {
  const auto font = FontOfUnicodes({0x0041, 0x00E9, 0x0041});
  panel_.SetFont(font.get());
  // Not in the code-page mode: the main frame is not asked.
  EXPECT_TRUE(main_.slotQueries.empty());

  Press(AtCell(0x41, 0));
  EXPECT_TRUE(map().dragging());
  EXPECT_EQ(ui::Window::GetCapture(), &map());
  Release(AtCell(0x41, 0));
  EXPECT_FALSE(map().dragging());
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_EQ(main_.goneTo, (std::vector<int32_t>{2}));

  // Pressed on é, dragged off the map and back onto a code without a glyph:
  // nothing to go to.
  main_.goneTo.clear();
  Press(AtCell(0xE9, 0));
  Move(ui::Point{400, -30});
  EXPECT_EQ(map().map().hover(), (FONT_MAP_CELL{255, 0}));
  Move(AtCell(0x42, 0));
  Release(AtCell(0x42, 0));
  EXPECT_TRUE(main_.goneTo.empty());

  // A press outside the map (on the rulers) starts nothing; nor does a
  // release without a press.
  Press(ui::Point{5, 5});
  EXPECT_FALSE(map().dragging());
  Release(AtCell(0x41, 0));
  EXPECT_TRUE(main_.goneTo.empty());

  // Without a font the map goes nowhere.
  panel_.SetFont(nullptr);
  Press(AtCell(0x41, 0));
  Release(AtCell(0x41, 0));
  EXPECT_TRUE(main_.goneTo.empty());
}

TEST_F(FontMapPanel, TheStatusLineFollowsTheDragAtIdleTime) {
  const auto font = FontOfUnicodes({0x0041});
  panel_.SetFont(font.get());
  Idle();
  CMapDlg* dlg = panel_.panel();
  EXPECT_EQ(dlg->GetDlgItem(CMapDlg::kStatusLine)->GetText(), "Uni: 0000");
  Press(AtCell(0x41, 0x30));
  Idle();
  EXPECT_EQ(dlg->shownStatus(), "Uni: 3041");
  EXPECT_EQ(dlg->GetDlgItem(CMapDlg::kStatusLine)->GetText(), "Uni: 3041");
  Move(AtCell(0x42, 0x30));
  Idle();
  EXPECT_EQ(dlg->GetDlgItem(CMapDlg::kStatusLine)->GetText(), "Uni: 3042");
  Release(AtCell(0x42, 0x30));
}

TEST_F(FontMapPanel, ZoomInAtTheHoverAndTheTimerScrollsWhileHeldBeyondTheEdge) {
  const auto font = FontOfUnicodes({0x0041});
  panel_.SetFont(font.get());
  CMapDlg* dlg = panel_.panel();
  Idle();
  EXPECT_TRUE(dlg->toolbar.IsButtonEnabled(CMapDlg::kZoomIn));
  EXPECT_FALSE(dlg->toolbar.IsButtonChecked(CMapDlg::kZoomIn));

  // Hover (250, 3), then zoom: the block starts at (224, 0).
  Press(AtCell(250, 3));
  Release(AtCell(250, 3));
  dlg->Send(ui::msg::kCommand, CMapDlg::kZoomIn, 0);
  Idle();
  EXPECT_TRUE(map().map().zoomed());
  EXPECT_EQ(map().map().zoomOrigin(), (FONT_MAP_CELL{224, 0}));
  EXPECT_TRUE(dlg->toolbar.IsButtonChecked(CMapDlg::kZoomIn));

  // Held one column left of the map: each tick of timer 1 (100 ms) scrolls
  // one more column; releasing stops it.
  Press(AtCell(8 * 5, 8));
  Move(ui::Point{CMapMapWnd::kMapLeft - 3, CMapMapWnd::kMapTop + 8});
  EXPECT_EQ(map().map().zoomOrigin().x, 223);
  uitest::AdvanceClock(99);
  uitest::RunUntilIdle();
  EXPECT_EQ(map().map().zoomOrigin().x, 223);
  uitest::AdvanceClock(1);
  uitest::RunUntilIdle();
  EXPECT_EQ(map().map().zoomOrigin().x, 222);
  uitest::AdvanceClock(200);
  uitest::RunUntilIdle();
  EXPECT_LE(map().map().zoomOrigin().x, 221);
  Release(ui::Point{CMapMapWnd::kMapLeft - 3, 24});
  const int32_t stopped = map().map().zoomOrigin().x;
  uitest::AdvanceClock(500);
  uitest::RunUntilIdle();
  EXPECT_EQ(map().map().zoomOrigin().x, stopped);

  // Without a font the zoom is disabled.
  panel_.SetFont(nullptr);
  Idle();
  EXPECT_FALSE(dlg->toolbar.IsButtonEnabled(CMapDlg::kZoomIn));
}

TEST_F(FontMapPanel, CodepageModeOnlyForADoubleBytePage) {
  struct Case {
    int32_t chartMode;
    int32_t slot;  // what the font's window answers
    bool enabled;
  };
  const Case cases[] = {
      {FONT::kCodepageMode, 0, false},  // 1252: single bytes
      {FONT::kCodepageMode, 1, true},   // 932
      {FONT::kCodepageMode, -1, false},
      {FONT::kUnicodeRangeMode, 1, false},
  };
  CMapDlg* dlg = panel_.panel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const auto font = FontOfUnicodes({0x0041});
    font->chart_mode = c.chartMode;
    main_.slot = c.slot;
    main_.slotQueries.clear();
    panel_.SetFont(font.get());
    Idle();
    EXPECT_EQ(dlg->toolbar.IsButtonEnabled(CMapDlg::kCodepageMode), c.enabled);
    if (c.chartMode == FONT::kCodepageMode)
      EXPECT_EQ(main_.slotQueries, (std::vector<intptr_t>{-1}));
    panel_.SetFont(nullptr);
  }
}

TEST_F(FontMapPanel, TheDoubleBytePageLayoutReadsCodesAndGoesToTheirGlyphs) {
  const auto font = FontOfUnicodes({0x0041, 0x3000});
  font->chart_mode = FONT::kCodepageMode;
  main_.slot = 1;
  panel_.SetFont(font.get());
  CMapDlg* dlg = panel_.panel();
  dlg->Send(ui::msg::kCommand, CMapDlg::kCodepageMode, 0);
  Idle();
  EXPECT_TRUE(dlg->codepageMode());
  EXPECT_TRUE(dlg->toolbar.IsButtonChecked(CMapDlg::kCodepageMode));
  EXPECT_TRUE(map().map().HasGlyphAt(0x40, 0x81));
  EXPECT_FALSE(map().map().HasGlyphAt(0x00, 0x30));  // U+3000 is not laid out by Unicode

  Press(AtCell(0x40, 0x81));
  Idle();
  EXPECT_EQ(dlg->shownStatus(), "Code: 8140 Uni: 3000");
  Release(AtCell(0x40, 0x81));
  EXPECT_EQ(main_.goneTo, (std::vector<int32_t>{1}));

  Press(AtCell(0x7F, 0x81));
  Idle();
  EXPECT_EQ(dlg->shownStatus(), "Code: 817F Uni: ***");
  Release(AtCell(0x7F, 0x81));
  EXPECT_EQ(main_.goneTo.size(), 1u);

  // Switched off again: the Unicode layout.
  dlg->Send(ui::msg::kCommand, CMapDlg::kCodepageMode, 0);
  EXPECT_FALSE(map().map().HasGlyphAt(0x40, 0x81));
  EXPECT_TRUE(map().map().HasGlyphAt(0x00, 0x30));
}

TEST_F(FontMapPanel, UpdateRebuildsAMapLeftStaleByAnEdit) {
  const auto font = FontOfUnicodes({0x0041});
  panel_.SetFont(font.get());
  font->GetGlyph(0)->AddUnicode(0x0042);
  EXPECT_FALSE(map().map().HasGlyphAt(0x42, 0));
  panel_.panel()->Send(ui::msg::kCommand, CMapDlg::kUpdate, 0);
  EXPECT_TRUE(map().map().HasGlyphAt(0x42, 0));
}

TEST_F(FontMapPanel, AHiddenPanelRefillsWhenShown) {
  const auto first = FontOfUnicodes({0x0041});
  const auto second = FontOfUnicodes({0x0042});
  second->chart_mode = FONT::kCodepageMode;
  main_.slot = 1;
  panel_.SetFont(first.get());
  panel_.Frame()->Show(ui::sw::kHide);
  // Handed over while hidden: noted only, the main frame is not asked.
  panel_.SetFont(second.get());
  EXPECT_TRUE(panel_.panel()->outOfDate());
  EXPECT_TRUE(map().map().HasGlyphAt(0x41, 0));
  EXPECT_TRUE(main_.slotQueries.empty());
  panel_.Frame()->Show(ui::sw::kShowNoActivate);
  uitest::RunUntilIdle();
  EXPECT_FALSE(panel_.panel()->outOfDate());
  EXPECT_EQ(map().font(), second.get());
  EXPECT_FALSE(map().map().HasGlyphAt(0x41, 0));
  EXPECT_TRUE(map().map().HasGlyphAt(0x42, 0));
  EXPECT_EQ(panel_.panel()->codepageSlot(), 1);
  // A font closed while hidden leaves nothing behind once shown.
  panel_.Frame()->Show(ui::sw::kHide);
  panel_.SetFont(nullptr);
  panel_.Frame()->Show(ui::sw::kShowNoActivate);
  EXPECT_EQ(map().font(), nullptr);
}

}  // namespace
