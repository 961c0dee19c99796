// The Output panel docked at the bottom of a frame on a real display, after
// 300 lines, at the end of its text with part of a line selected: what the
// screen shows of the frame's client area equals the frame's own image
// there, pixel for pixel (output_panel.png in the working folder). Needs a
// display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/last_folder.h"
#include "appkit/output_panel.h"
#include "platform/control_bar.h"
#include "platform/frame.h"
#include "support/screen_capture.h"

namespace {

using ui::Rect;
namespace ws = ui::ws;
namespace testing_ = ui::testing;

class Q2OutputPanelScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
      GTEST_SKIP() << why;
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
    savedFont_ = g_MonoFont;
    g_MonoFont = &font_;
  }
  void TearDown() override {
    testing_::ResetPlatform();
    g_MonoFont = savedFont_;
  }
  gfx::Font font_{"Courier", 13};
  gfx::Font* savedFont_ = nullptr;
};

TEST_F(Q2OutputPanelScreen, TheEndOfTheTextWithASelectionAsTheWindowDrawsIt) {
  ui::FrameWindow frame;
  ASSERT_TRUE(frame.CreateFrame("Output", ws::kOverlappedWindow | ws::kVisible,
                                Rect{60, 40, 60 + 480, 40 + 320}));
  ui::ControlHostBar bar;
  ASSERT_TRUE(bar.CreateBar(&frame, ws::kVisible, ui::cbrs::kBottom, ui::idw::kToolBar + 1));
  COutputPanelDlg panel(&bar);
  ASSERT_TRUE(panel.Create(&bar));
  bar.SetControl(&panel);
  frame.RecalcLayout();
  frame.SetActive();

  for (int i = 1; i <= 300; ++i)
    panel.edit.AppendLine("line " + std::to_string(i) + ": what the macro printed");
  // "298: what" selected, with the text's focus so that the selection shows.
  panel.edit.SetFocus();
  const int line = panel.edit.LineCount() - 4;  // "line 298: ..."
  const int start = panel.edit.LineIndex(line) + 5;
  panel.edit.SetSel(start, start + 9);
  testing_::RunUntilIdle();
  ASSERT_GT(panel.edit.GetFirstVisibleLine(), 0) << "the view is at the end";

  ASSERT_TRUE(screencap::ShowFrame(&frame));
  const std::unique_ptr<gfx::Bitmap> image = frame.ComposeImage();
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(gfx::SavePng(*image, "output_panel_window.png"));

  // The client area, in the window's image and on the screen.
  const Rect window = frame.GetWindowRect();
  const Rect client = frame.ClientToScreen(frame.GetClientRect());
  const std::string geometry =
      std::to_string(client.Width()) + "x" + std::to_string(client.Height()) + "+" +
      std::to_string(client.left - window.left) + "+" + std::to_string(client.top - window.top);
  ASSERT_EQ(screencap::RunProgram({"convert", "output_panel_window.png", "-crop", geometry,
                                   "+repage", "output_panel_client.png"}),
            0);
  ASSERT_TRUE(screencap::Screenshot(client, "output_panel.png"));
  std::string differing;
  screencap::RunProgram(
      {"sh", "-c", "compare -metric AE output_panel.png output_panel_client.png null: 2>&1"},
      &differing);
  EXPECT_EQ(differing, "0");
}

}  // namespace
