// The Fonts bar on a real display, docked at the left of a framework frame
// as the main frame docks it: the tree of two families (Sans with Sans Bold
// and Sans Regular from files, Serif with Serif Book) and a font without a
// family, Sans Regular selected, under the panel's toolbar
// (fonts_panel_screen_window.png), compared with the window's own image.
// Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/fonts_panel.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "model/font.h"
#include "model/strings.h"
#include "platform/docking.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

namespace fonts_panel_screen_test {

class DockFrame : public CKIVMDIFrameWnd {
 public:
  int OnCreate() override { return EnableDocking(ui::cbrs::kAlignAny) ? 0 : -1; }
};

// Answers the panel's questions from its list of fonts; the second is the
// current one.
class ScreenMainFrame : public ui::Window {
 public:
  std::vector<std::unique_ptr<FONT>> fonts;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_QUERY:
        return wParam == 7 ? ui::LRESULT(fonts.size()) : 0;
      case WMX_GETFONTBYINDEX:
        return size_t(wParam) < fonts.size()
                   ? reinterpret_cast<ui::LRESULT>(fonts[size_t(wParam)].get())
                   : 0;
      case WMX_GETCURRENTFONTINDEX:
        return 1;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
};

std::unique_ptr<FONT> NamedFont(const char* family, const char* full, const char* name,
                                const char* file) {
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.family_name, family);
  SetString(&font->info.full_name, full);
  SetString(&font->info.font_name, name);
  SetString(&font->file_name, file);
  return font;
}

class FontsPanelScreen : public apptest::DrawingScreenTest {};

}  // namespace fonts_panel_screen_test

using namespace fonts_panel_screen_test;

TEST_F(FontsPanelScreen, TwoFamiliesAndAFontWithoutOneDockedAtTheLeft) {
  if (!started_) return;
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  CKIVToolbarMenuButton::Class();
  CKIVMenuBar::Class();
  apptest::RegisterTestClass();
  ScreenMainFrame main;
  ASSERT_TRUE(main.Create("SxAppTestWindow", "Main", 0, 0, ui::Rect{0, 0, 10, 10}, nullptr, 0));
  main.fonts.push_back(NamedFont("Serif", "Serif Book", "Serif-Book", "/fonts/serif.vfb"));
  main.fonts.push_back(NamedFont("Sans", "Sans Regular", "Sans", "/fonts/sr.vfb"));
  main.fonts.push_back(NamedFont(nullptr, nullptr, "Ornaments", nullptr));
  main.fonts.push_back(NamedFont("Sans", "Sans Bold", "Sans-Bold", "/fonts/sb.vfb"));

  auto frame = std::make_unique<DockFrame>();
  frame->m_rectDefault = {40, 40, 560, 440};
  ASSERT_TRUE(frame->LoadFrame(128, ui::ws::kOverlappedWindow | ui::ws::kVisible));
  frame->SetWindowPos(nullptr, 40, 40, 520, 400, ui::swp::kNoZOrder | ui::swp::kNoActivate);
  {
    CFontsFrame bar;
    bar.mainFrame = &main;
    constexpr uint32_t kStyle = ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kBottom;
    ASSERT_TRUE(bar.Create(res::LoadText(CFontsFrame::kCaptionId), frame.get(), {240, 200}, true,
                           CFontsFrame::kBarId, kStyle));
    bar.m_nBorder = 2;
    bar.SetMinSize(80, 100);
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(frame.get(), &bar, ui::idw::kDockBarLeft));
    frame->ShowControlBar(&bar, true, false);
    frame->RecalcLayout();
    ui::testing::RunUntilIdle();

    CFontsDlg* panel = bar.panel();
    ASSERT_NE(panel, nullptr);
    panel->OnFontsChanged(1);
    panel->Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
    EXPECT_EQ(panel->GetSelectedFont(), 1);
    EXPECT_EQ(panel->fontTree.GetCount(), 7);
    EXPECT_EQ(screencap::CompareWindowWithScreen(frame.get(), "fonts_panel_screen"), "0");
    frame->Destroy();
  }
  frame.reset();
  main.Destroy();
}

}  // namespace
