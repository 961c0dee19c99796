// A panel docked at the left of a frame, on a real display: its toolbar
// (the program's standard toolbar images) after the panel's idle update, the
// frame compared with its own image, then the tip of a toolbar button shown
// under the pointer and photographed with the frame (panel_screen_tip.png in
// the working folder). Needs a display, imagemagick and xdotool; skipped
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "appkit/panel_dialog.h"
#include "platform/control_bar.h"
#include "platform/frame.h"
#include "support/screen_capture.h"

namespace {

using ui::Rect;
using ui::Window;
namespace ws = ui::ws;
namespace testing_ = ui::testing;

// The buttons of the program's toolbar 128: 57600, 57601, 57603, 33003, a
// separator, 57635, 57634, 57637, a separator, 57607. Their tips come from
// the panel's own module.
constexpr res::TEXT_ENTRY kPanelScreenTexts[] = {
    {57600, "Makes a new font\nNew font"},
    {57601, "Opens a font\nOpen a font"},
    {57603, "Saves the font\nSave"},
};

res::ModuleId PanelScreenModule() {
  static const res::MODULE_RESOURCES tables = [] {
    res::MODULE_RESOURCES r;
    r.name = "panel-screen-test";
    r.texts = kPanelScreenTexts;
    return r;
  }();
  static const res::ModuleId id = res::RegisterModule(&tables);
  return id;
}

class PanelScreenPanel : public CPanelDlg {
 public:
  explicit PanelScreenPanel(Window* parent) : CPanelDlg(0, parent, PanelScreenModule()) {
    ui::DialogTemplate d;
    d.style = ws::kChild | ws::kVisible;
    d.units = {0, 0, 140, 90};
    d.items.push_back(ui::dlgitem::Label("&Pair:", -1, {4, 20, 30, 8}));
    d.items.push_back(ui::dlgitem::EditBox(5001, {36, 18, 98, 12}));
    d.items.push_back(ui::dlgitem::CheckBox("Show &classes", 5002, {4, 36, 100, 10}));
    d.items.push_back(ui::dlgitem::PushButton("&Apply", 5003, {84, 70, 50, 14}));
    SetTemplate(d);
  }
  bool OnInitDialog() override {
    CPanelDlg::OnInitDialog();
    toolbar.Create(ws::kChild | ws::kVisible | ui::tbstyle::kFlat | ui::tbstyle::kToolTips |
                       ui::ccs::kNoDivider | ui::ccs::kNoResize,
                   Rect{2, 2, 208, 24}, this, 59389);
    toolbar.LoadToolBar(128);
    SetDlgItemText(5001, "T o");
    return true;
  }
};

class PanelScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
      GTEST_SKIP() << why;
    if (!testing_::ProgramAvailable("xdotool")) GTEST_SKIP() << "needs xdotool";
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
  void TearDown() override { testing_::ResetPlatform(); }
};

TEST_F(PanelScreen, ToolbarAfterTheIdleUpdateAndAButtonsTip) {
  ui::FrameWindow frame;
  ASSERT_TRUE(frame.CreateFrame("Panel", ws::kOverlappedWindow | ws::kVisible,
                                Rect{60, 40, 60 + 420, 40 + 220}));
  ui::ControlHostBar bar;
  ASSERT_TRUE(bar.CreateBar(&frame, ws::kVisible, ui::cbrs::kLeft, ui::idw::kToolBar + 1));
  PanelScreenPanel panel(&bar);
  ASSERT_TRUE(panel.Create(&bar));
  bar.SetControl(&panel);
  frame.RecalcLayout();
  frame.SetActive();

  // Paste (57637) has no handler in the panel and is disabled; 33003 is
  // checked by its update handler; the others have handlers.
  for (uint32_t command : {57600, 57601, 57603, 33003, 57635, 57634, 57607})
    panel.OnCommand(command, [] {});
  panel.OnUpdateUI(33003, [](ui::CommandUI& ui) { ui.SetCheck(1); });
  ui::IdleUpdateFrames();
  ASSERT_FALSE(panel.toolbar.IsButtonEnabled(57637));
  ASSERT_TRUE(panel.toolbar.IsButtonEnabled(57634));
  ASSERT_TRUE(panel.toolbar.IsButtonChecked(33003));
  ASSERT_TRUE(screencap::ShowFrame(&frame));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "panel_screen"), "0");

  Rect r;
  ASSERT_TRUE(panel.toolbar.GetRect(57601, &r));
  const ui::Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The display's own pointer goes there too, or its next move would take
  // the tip away.
  const ui::Point onScreen = panel.toolbar.ClientToScreen(centre);
  screencap::RunProgram(
      {"xdotool", "mousemove", std::to_string(onScreen.x), std::to_string(onScreen.y)});
  testing_::SyncWithDisplay();
  testing_::RunUntilIdle();
  testing_::MouseMove(&panel.toolbar, centre);
  testing_::RunUntilIdle();
  ui::ToolTip* tooltip = panel.toolbar.GetToolTips();
  ASSERT_NE(tooltip, nullptr);
  testing_::AdvanceClock(uint32_t(tooltip->GetDelayTime(ui::ttdt::kInitial)) + 1);
  testing_::RunUntilIdle();
  ASSERT_TRUE(tooltip->GetCurrentTool(nullptr)) << "the tip shows";
  EXPECT_EQ(Window::TopLevelWindows().front(), tooltip);
  ASSERT_TRUE(screencap::ShowFrame(tooltip));
  const Rect tip = tooltip->GetWindowRect();
  const Rect top = frame.GetWindowRect();
  EXPECT_TRUE(screencap::Screenshot(
      {top.left, top.top, std::max(top.right, tip.right), std::max(top.bottom, tip.bottom)},
      "panel_screen_tip.png"));
  EXPECT_EQ(screencap::CompareWindowWithScreen(tooltip, "panel_screen_tooltip"), "0");
}

}  // namespace
