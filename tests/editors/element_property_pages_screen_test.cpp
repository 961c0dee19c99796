// The property frame on a real display showing the node page of a curve
// node: its caption, position, radios, control-vector box, type and buttons
// (node_page_screen_*.png in the working folder). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/appkit_test_support.h"
#include "editors/edit_wnd.h"
#include "editors/element_property_pages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "property_host_stub.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace {

namespace element_property_pages_screen_test {

// A main frame with a font and a glyph; the node page is shown by the frame
// directly and loaded from a view that is never put on screen.
using ScreenHost = propertytest::ScreenPropertyHost;

class ScreenGlyphWindow : public ui::MDIChildWindow, public VIEW_OWNER {
 public:
  CEditWnd* view = nullptr;
  CEditWnd* OwnedView() override { return view; }
};

class NodePageScreen : public apptest::DrawingScreenTest {};

}  // namespace element_property_pages_screen_test

using namespace element_property_pages_screen_test;

TEST_F(NodePageScreen, ACurveNodeShowsInTheFrame) {
  apptest::RegisterTestClass();
  FONT font(0);
  auto owned = std::make_unique<GLYPH>(1);
  owned->SetName("nodes");
  fixtures::AddNode(*owned, nMOVE, {{0, 0}});
  fixtures::AddNode(*owned, nLINE, {{0, 100}});
  fixtures::AddNode(*owned, uint16_t(nCURVE | 0x3000), {{120, 100}, {0, 150}, {50, 150}});
  fixtures::AddNode(*owned, nLINE, {{120, 0}});
  GLYPH* g = owned.release();
  font.glyphs.Append(&g, 1);
  WGEDIT view;
  view.font = &font;
  view.glyph = g;
  view.glyphIndex = 0;
  ScreenGlyphWindow glyphWindow;
  glyphWindow.view = &view;

  ScreenHost host;
  host.glyph = g;
  ASSERT_TRUE(host.Create("SxAppTestWindow", "Serivox",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{20, 20, 300, 200}, nullptr, 0));
  ui::SetMainWindow(&host);
  RegisterNodeAndElementPages();
  const PROPERTY_PAGE_FACTORY before = SetPropertyPageFactory(nullptr);
  {
    CPropertySwitcher switcher(&host);
    switcher.Update(14, 0);
    ASSERT_TRUE(switcher.FrameVisible());
    CPropertyFrame* frame = switcher.frame();
    const PROPERTY_REQUEST node = PropertyRequestOf(1, 0, 2);
    ASSERT_TRUE(frame->ShowPage(node));
    frame->panel()->SetCurrentPageCode(node.pageCode);
    auto* page = dynamic_cast<CNodeProp*>(frame->panel()->currentPage());
    ASSERT_NE(page, nullptr);
    g->selectedKind = 1;
    g->selectedElement = 2;
    page->SetSelectionKind(1);
    page->Load(&glyphWindow, 2, 0);
    page->ChangeOrigin(CNodeProp::kIncoming);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame->GetText(), "Node Properties");
    EXPECT_EQ(page->GetDlgItemText(CNodeProp::kCaption), "Bezier curve #2");
    EXPECT_EQ(page->GetDlgItemText(CNodeProp::kXEdit), "120");
    EXPECT_EQ(page->GetDlgItemText(CNodeProp::kYEdit), "0");
    EXPECT_EQ(frame->GetClientRect().Width(), page->GetWindowRect().Width());
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame, "node_page_screen"), "0");
    EXPECT_TRUE(screencap::Screenshot(ui::Rect{0, 0, 500, 600}, "node_page_screen_both.png"));
  }
  SetPropertyPageFactory(before);
  for (int kind : {kNodePage, kHintPage, kGuidePage, kGlobalGuidePage, kLinkPage})
    RegisterPropertyPage(kind, nullptr);
  ui::SetMainWindow(nullptr);
  host.Destroy();
}

}  // namespace
