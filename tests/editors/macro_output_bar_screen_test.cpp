// The Output bar docked at the bottom of a frame on a real display
// (macro_output_bar_screen_*.png in the working folder): the lines a macro
// printed in pieces, its caption "Output" and the panel inset in the bar,
// compared with the frame's own image. Needs a display and imagemagick;
// skipped otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/last_folder.h"
#include "appkit/output_panel.h"
#include "editors/macro_output_bar.h"
#include "framework/docking_fixture.h"
#include "platform/docking.h"
#include "support/screen_capture.h"

namespace macro_output_bar_screen_test {

class MacroOutputBarScreen : public docking_fixture::DockingTest {
 protected:
  void SetUp() override {
    if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
      GTEST_SKIP() << why;
    DockingTest::SetUp();
    savedFont_ = g_MonoFont;
    g_MonoFont = &font_;
    started_ = true;
  }
  void TearDown() override {
    if (started_) g_MonoFont = savedFont_;
    DockingTest::TearDown();
  }
  gfx::Font font_{"Courier", 13};
  gfx::Font* savedFont_ = nullptr;
  bool started_ = false;
};

}  // namespace macro_output_bar_screen_test

using namespace macro_output_bar_screen_test;

TEST_F(MacroOutputBarScreen, LinesAMacroPrintedInPieces) {
  CMacroOutputBar bar;
  ASSERT_TRUE(bar.Create(
      "Output", frame_.get(), {300, 200}, true, CMacroOutputBar::kBarId,
      ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kAlignBottom | ui::cbrs::kBorderTop));
  bar.m_nBorder = 2;
  bar.SetMinSize(80, 100);
  bar.EnableDocking(ui::cbrs::kAlignAny);
  ASSERT_TRUE(ui::DockControlBar(frame_.get(), &bar, ui::idw::kDockBarBottom));
  frame_->ShowControlBar(&bar, true, false);
  Layout();

  std::string pending;
  const std::vector<const char*> pieces = {"Compiling features of Sans Regular",
                                           "...\n",
                                           "feature kern: 214 pairs\r\n",
                                           "feature liga: f_i f_l\n",
                                           "Done.\n",
                                           "waiting for the rest"};
  for (const char* piece : pieces)
    AppendPendingOutput(pending, piece, [&](const std::string& line) { bar.AddLine(line); });
  EXPECT_EQ(pending, "waiting for the rest");
  EXPECT_EQ(bar.outputEdit->GetText(),
            "Compiling features of Sans Regular...\r\nfeature kern: 214 pairs\r\n\r\n"
            "feature liga: f_i f_l\r\nDone.\r\n");
  EXPECT_EQ(screencap::CompareWindowWithScreen(frame_.get(), "macro_output_bar_screen"), "0");
  bar.Destroy();
}
