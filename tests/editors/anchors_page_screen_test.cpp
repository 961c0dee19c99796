// The Anchors page and the Component Properties dialog on a real display:
// the property frame titled "Anchors Properties" showing a glyph's three
// anchors with the second selected and its position below
// (anchors_page_screen_*.png), and the dialog on a composite whose
// component is "acute", with its shift and scales
// (component_dialog_screen_*.png), in the working folder. Needs a display
// and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/appkit_test_support.h"
#include "appkit/document_windows.h"
#include "appkit/glyph_window_hooks_stub.h"
#include "appkit/screen_main_window.h"
#include "editors/anchors_page.h"
#include "editors/component_dialog.h"
#include "editors/edit_wnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "property_host_stub.h"
#include "support/drawn_glyphs.h"
#include "support/screen_capture.h"

namespace anchors_page_screen_test {

// A main frame with a font and a glyph; the page is shown by the frame
// directly and loaded from the stand-in glyph window.
using ScreenHost = propertytest::ScreenPropertyHost;

class StandInGlyphWindow : public ui::MDIChildWindow, public apptest::NullGlyphWindowHooks {
 public:
  ui::Window* view = nullptr;
  ui::Window* GlyphView() override { return view; }
};

void AddAnchor(GLYPH* g, const char* name, int16_t x, int16_t y) {
  OTANCHOR a;
  a.SetName(name);
  a.x.value = x;
  a.y.value = y;
  g->otData->anchors.Append(&a, 1);
}

class AnchorsPageScreen : public apptest::DrawingScreenTest {};

class ComponentDialogScreen : public ScreenDialogTest {
 protected:
  ComponentDialogScreen() : ScreenDialogTest("SxComponentDialogScreenMain") {}
};

}  // namespace anchors_page_screen_test

using namespace anchors_page_screen_test;

TEST_F(AnchorsPageScreen, ThreeAnchorsWithTheSecondSelected) {
  apptest::RegisterTestClass();
  CEditWnd::RegisterClass();
  FONT font(0);
  GLYPH* glyph = fixtures::AddDrawnGlyph(font, "A", {{{0, 0}, {300, 700}, {600, 0}}}, 600);
  glyph->otData = std::make_unique<OTGLYPHINFO>();
  AddAnchor(glyph, "top", 300, 700);
  AddAnchor(glyph, "bottom", 300, 0);
  AddAnchor(glyph, "ogonek", 520, -10);
  glyph->selectedKind = CPropAnchors::kAnchorSelection;
  glyph->selectedElement = 1;

  ScreenHost host;
  host.glyph = glyph;
  ASSERT_TRUE(host.Create("SxAppTestWindow", "Serivox",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{20, 20, 300, 200}, nullptr, 0));
  ui::SetMainWindow(&host);
  WGEDIT* view = new WGEDIT;
  view->SetDeleteOnDestroy(false);
  ASSERT_TRUE(view->Create(ui::Rect{0, 0, 200, 150}, &host, 1));
  view->font = &font;
  view->glyphIndex = 0;
  view->glyph = glyph;
  view->painter.glyph = glyph;
  // The whole glyph in the view, for the picture of both windows.
  view->mapping()->xScale = 0.15;
  view->mapping()->yScale = -0.15;
  view->mapping()->xOffset = 50;
  view->mapping()->yOffset = 125;
  StandInGlyphWindow window;
  window.view = view;

  const PROPERTY_PAGE_FACTORY before = SetPropertyPageFactory(nullptr);
  RegisterAnchorsPage();
  {
    CPropertySwitcher switcher(&host);
    switcher.Update(14, 0);
    ASSERT_TRUE(switcher.FrameVisible());
    CPropertyFrame* frame = switcher.frame();
    const PROPERTY_REQUEST anchors = PropertyRequestOf(19, 0, 0);
    ASSERT_TRUE(frame->ShowPage(anchors));
    frame->panel()->SetCurrentPageCode(anchors.pageCode);
    auto* page = dynamic_cast<CPropAnchors*>(frame->panel()->currentPage());
    ASSERT_NE(page, nullptr);
    page->Load(&window, 1, 0);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame->GetText(), "Anchors Properties");
    EXPECT_EQ(page->list()->GetItemCount(), 3);
    EXPECT_EQ(page->GetDlgItemText(CPropAnchors::kXEdit), "300");
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame, "anchors_page_screen"), "0");
    EXPECT_TRUE(screencap::Screenshot(ui::Rect{0, 0, 500, 600}, "anchors_page_screen_both.png"));
  }
  RegisterPropertyPage(kAnchorsPage, nullptr);
  SetPropertyPageFactory(before);
  view->Destroy();
  delete view;
  ui::SetMainWindow(nullptr);
  host.Destroy();
}

TEST_F(ComponentDialogScreen, ACompositeWithItsAccentComponent) {
  FONT font(0);
  for (const char* name : {".notdef", "a", "acute", "grave", "uni00E1", "aacute"})
    fixtures::AddDrawnGlyph(font, name, {{{0, 0}, {0, 100}, {100, 0}}}, 200);
  GLYPH* composite = font.GetGlyph(5);
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA record;
  record.index = 2;
  composite->components->Append(&record, 1);

  CPropSeac dialog(&main_);
  dialog.font = &font;
  dialog.glyph = 5;
  dialog.component = 2;
  dialog.shiftX = 120;
  dialog.shiftY = 40;
  dialog.scaleX = 100;
  dialog.scaleY = 85.5;
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetText(), "Component Properties");
  EXPECT_EQ(dialog.GetDlgItemText(CPropSeac::kComponentCombo), "acute");
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "component_dialog_screen"), "0");
}
