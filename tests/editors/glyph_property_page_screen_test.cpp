// The Properties panel on the glyph page on a real display: glyph "A" of a
// small font with two Unicode values, a ligature class of three components,
// a note, and its figures (glyph_property_page_screen*.png in the working
// folder). Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_property_page.h"
#include "editors/property_panel.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "property_host_stub.h"
#include "support/drawn_glyphs.h"
#include "support/screen_capture.h"

namespace {

namespace glyph_property_page_screen_test {

// A main frame with a font and its current glyph but no glyph window: code
// 14 shows the glyph page.
class ScreenHost : public propertytest::ScreenPropertyHost {
 public:
  FONT* font = nullptr;
  GLYPH* CurrentGlyph() override { return font->GetGlyph(0); }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETCURRENTFONT:
        return reinterpret_cast<ui::LRESULT>(font);
      case WMX_GETCURRENTFONTINDEX:
      case WMX_GETCURRENTGLYPH:
      case WMX_QUERY:
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
};

class GlyphPropertyPageScreen : public apptest::DrawingScreenTest {};

}  // namespace glyph_property_page_screen_test

using namespace glyph_property_page_screen_test;

TEST_F(GlyphPropertyPageScreen, TheGlyphPageShowsInTheFrame) {
  apptest::RegisterTestClass();
  FONT font(0);
  font.info.font_name = OWNED_STRING("SerivoxSample-Regular");
  // An "A" with its counter: two contours, advance 620.
  GLYPH* a = fixtures::AddDrawnGlyph(
      font, "A",
      {{{10, 0}, {260, 700}, {360, 700}, {610, 0}, {500, 0}, {310, 580}, {120, 0}},
       {{200, 220}, {420, 220}, {390, 300}, {230, 300}}},
      620);
  a->AddUnicode(0x0041);
  a->AddUnicode(0x0391);
  a->SetNote("Check the apex overshoot.");
  a->otData = std::make_unique<OTGLYPHINFO>();
  a->otData->type = OTGLYPHINFO::kLigature;
  a->otData->SetCaretCount(3, 620);
  ScreenHost host;
  host.font = &font;
  ASSERT_TRUE(host.Create("SxAppTestWindow", "Serivox",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{20, 20, 300, 200}, nullptr, 0));
  ui::SetMainWindow(&host);
  const PROPERTY_PAGE_FACTORY before = SetPropertyPageFactory(nullptr);
  RegisterGlyphAndSelectionPages();
  {
    CPropertySwitcher switcher(&host);
    switcher.Update(14, 0);
    ASSERT_TRUE(switcher.FrameVisible());
    CPropertyFrame* frame = switcher.frame();
    auto* page = dynamic_cast<CGlyphProp*>(frame->panel()->currentPage());
    ASSERT_NE(page, nullptr);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame->GetText(), "Glyph Properties");
    EXPECT_EQ(page->GetDlgItemText(CGlyphProp::kNameEdit), "A");
    EXPECT_EQ(page->GetDlgItemText(CGlyphProp::kUnicodeEdit), "0041 0391");
    EXPECT_EQ(page->GetDlgItemText(CGlyphProp::kCountEdit), "3");
    EXPECT_FALSE(page->GetDlgItemText(CGlyphProp::kLineLeft).empty());
    EXPECT_EQ(frame->GetClientRect().Width(), page->GetWindowRect().Width());
    EXPECT_EQ(frame->GetClientRect().Height(), page->GetWindowRect().Height());
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame, "glyph_property_page_screen"), "0");
    EXPECT_TRUE(
        screencap::Screenshot(ui::Rect{0, 0, 500, 700}, "glyph_property_page_screen_both.png"));
  }
  for (int kind : {kGlyphPage, kSelectionPage, kMetricsPage, kBasePage})
    RegisterPropertyPage(kind, nullptr);
  SetPropertyPageFactory(before);
  ui::SetMainWindow(nullptr);
  host.Destroy();
}

}  // namespace
