// The Anchors page on a real display (anchors_panel_screen_*.png in the
// working folder): an "o" whose anchors are bottom and top, "top" chosen,
// the four marks that join it listed and the first three checked, drawn
// on the "o" in the preview; then the same page with the list's fourth
// mark checked as well. Each picture is compared with the window's own
// image. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/appkit_test_support.h"
#include "editors/anchors_panel.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "platform/controls_lists.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/drawn_glyphs.h"
#include "support/screen_capture.h"

namespace anchors_panel_screen_test {

void AddAnchor(GLYPH* g, const char* name, int16_t x, int16_t y) {
  if (!g->otData) g->otData = std::make_unique<OTGLYPHINFO>();
  OTANCHOR a;
  a.SetName(name);
  a.x.value = x;
  a.y.value = y;
  g->otData->anchors.Append(&a, 1);
}

// "o" with bottom and top; acute, grave, circumflex and a dot above with
// _top, _top1, _top2 and _top; a cedilla below with _bottom.
std::unique_ptr<FONT> MarksFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  GLYPH* o = fixtures::AddDrawnGlyph(*font, "o", fixtures::QuadraticOContours(), 500);
  AddAnchor(o, "top", 250, 512);
  AddAnchor(o, "bottom", 250, -12);
  GLYPH* acute = fixtures::AddDrawnGlyph(*font, "acutecomb",
                                         {{{0, 560}, {60, 560}, {160, 720}, {90, 720}}}, 0);
  AddAnchor(acute, "_top", 60, 530);
  GLYPH* grave = fixtures::AddDrawnGlyph(*font, "gravecomb",
                                         {{{100, 560}, {160, 560}, {70, 720}, {0, 720}}}, 0);
  AddAnchor(grave, "_top1", 90, 530);
  GLYPH* circumflex = fixtures::AddDrawnGlyph(
      *font, "circumflexcomb",
      {{{0, 560}, {60, 560}, {120, 650}, {180, 560}, {240, 560}, {150, 720}, {90, 720}}}, 0);
  AddAnchor(circumflex, "_top2", 120, 530);
  GLYPH* dot = fixtures::AddDrawnGlyph(*font, "dotaccentcomb",
                                       {{{0, 580}, {90, 580}, {90, 670}, {0, 670}}}, 0);
  AddAnchor(dot, "_top", 45, 540);
  GLYPH* cedilla = fixtures::AddDrawnGlyph(
      *font, "cedillacomb", {{{40, 0}, {90, 0}, {90, -120}, {0, -200}, {0, -160}, {40, -120}}}, 0);
  AddAnchor(cedilla, "_bottom", 60, 0);
  return font;
}

class AnchorsPanelScreen : public apptest::DrawingScreenTest {};

}  // namespace anchors_panel_screen_test

using namespace anchors_panel_screen_test;

TEST_F(AnchorsPanelScreen, AnOWithTheMarksThatJoinItsTopAnchor) {
  apptest::RegisterTestClass();
  ui::Window host;
  ASSERT_TRUE(host.Create("SxAppTestWindow", "Anchors",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{40, 40, 40 + 460, 40 + 300}, nullptr, 0));
  const auto font = MarksFont();
  {
    COTAnchorsDlg page;
    page.mainFrame = &host;
    ASSERT_TRUE(page.Create(&host));
    page.MoveWindow(host.GetClientRect());
    page.Show(ui::sw::kShow);
    page.SetGlyph(font.get(), 0, false);
    ui::ComboBox* box = page.AnchorBox();
    box->SetCurSel(box->FindStringExact(-1, "top"));
    page.Send(ui::msg::kCommand, ui::MakeWParam(COTAnchorsDlg::kAnchorBox, ui::cbn::kSelChange),
              reinterpret_cast<ui::LPARAM>(box));
    ui::CheckListBox* list = page.GlyphList();
    ASSERT_EQ(list->GetCount(), 4);
    list->SetCheck(3, 0);
    page.Send(ui::msg::kCommand, ui::MakeWParam(COTAnchorsDlg::kGlyphList, ui::clb::kCheckChange),
              reinterpret_cast<ui::LPARAM>(list));
    page.Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(page.preview.glyphCount, 3);
    EXPECT_EQ(screencap::CompareWindowWithScreen(&host, "anchors_panel_screen"), "0");

    list->SetCheck(3, 1);
    page.Send(ui::msg::kCommand, ui::MakeWParam(COTAnchorsDlg::kGlyphList, ui::clb::kCheckChange),
              reinterpret_cast<ui::LPARAM>(list));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(page.preview.glyphCount, 4);
    EXPECT_EQ(screencap::CompareWindowWithScreen(&host, "anchors_panel_all_screen"), "0");
  }
  host.Destroy();
}
