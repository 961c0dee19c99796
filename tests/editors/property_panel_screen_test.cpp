// The property frame on a real display: a stand-in node page in its frame,
// titled "Node Properties", sized to the page (property_frame_screen_*.png in
// the working folder). Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/appkit_test_support.h"
#include "appkit/document_windows.h"
#include "editors/property_panel.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

namespace property_panel_screen_test {

// A main frame with a font and a glyph but no glyph window: code 14 shows the
// glyph page, and a node request needs the window, so the node page is
// shown by the frame directly.
class ScreenHost : public ui::Window, public PROPERTY_HOST {
 public:
  GLYPH glyph{1};
  ui::Window* HostWindow() override { return this; }
  bool HasCurrentFont() override { return true; }
  GLYPH* CurrentGlyph() override { return &glyph; }
  ui::MDIChildWindow* ActiveGlyphFrame() override { return nullptr; }
  GLYPH_WINDOW_HOOKS* ActiveGlyphHooks() override { return nullptr; }
  int32_t ReadGeneralInt(const char*, int32_t defaultValue) override { return defaultValue; }
  void WriteGeneralInt(const char*, int32_t) override {}
};

class PropertyFrameScreen : public apptest::DrawingScreenTest {};

}  // namespace property_panel_screen_test

using namespace property_panel_screen_test;

TEST_F(PropertyFrameScreen, AStandInPageShowsInItsFrame) {
  apptest::RegisterTestClass();
  ScreenHost host;
  ASSERT_TRUE(host.Create("SxAppTestWindow", "Serivox",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{20, 20, 300, 200}, nullptr, 0));
  ui::SetMainWindow(&host);
  const PROPERTY_PAGE_FACTORY before = SetPropertyPageFactory(nullptr);
  {
    CPropertySwitcher switcher(&host);
    switcher.Update(14, 0);
    ASSERT_TRUE(switcher.FrameVisible());
    CPropertyFrame* frame = switcher.frame();
    PROPERTY_REQUEST node = PropertyRequestOf(1, 0, 0);
    ASSERT_TRUE(frame->ShowPage(node));
    frame->panel()->SetCurrentPageCode(node.pageCode);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame->GetText(), "Node Properties");
    CParentProperty* page = frame->panel()->currentPage();
    ASSERT_NE(dynamic_cast<CStandInPropertyPage*>(page), nullptr);
    EXPECT_EQ(frame->GetClientRect().Width(), page->GetWindowRect().Width());
    EXPECT_EQ(frame->GetClientRect().Height(), page->GetWindowRect().Height());
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame, "property_frame_screen"), "0");
    // The frame beside its main window, to look at.
    EXPECT_TRUE(screencap::Screenshot(ui::Rect{0, 0, 500, 600}, "property_frame_screen_both.png"));
  }
  SetPropertyPageFactory(before);
  ui::SetMainWindow(nullptr);
  host.Destroy();
}

}  // namespace
