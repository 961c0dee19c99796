// A framework frame with the framework's docking, and panels made as the
// program makes its own: the fixture the docking, sizing-bar and floating
// frame tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_dock_bar.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_mini_frame.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace docking_fixture {

// The program's main frame resource (menu and title).
constexpr int32_t kFrameResource = 128;
// The frame's place on a 1600 x 1200 screen whose work area starts at 40.
const ui::ScreenArea kDockScreen{{0, 0, 1600, 1200}, {0, 40, 1600, 1200}, true};
const gfx::Rect kFrameRect{100, 100, 900, 700};

// A frame whose bars dock in the framework's dock bars and float in its
// floating frames.
class DockFrame : public CKIVMDIFrameWnd {
 public:
  int OnCreate() override { return EnableDocking(ui::cbrs::kAlignAny) ? 0 : -1; }
};

// A panel as the program makes one: 300 x 200, a caption, border 2,
// minimum 80 x 100, docking on every side.
inline std::unique_ptr<CKIVSizingControlBar> MakePanel(ui::Window* frame, int id,
                                                       const std::string& title) {
  auto bar = std::make_unique<CKIVSizingControlBar>();
  constexpr uint32_t kStyle =
      ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kAlignBottom | ui::cbrs::kBorderTop;
  EXPECT_TRUE(bar->Create(title, frame, {300, 200}, true, id, kStyle));
  bar->m_nBorder = 2;
  bar->SetMinSize(80, 100);
  bar->EnableDocking(ui::cbrs::kAlignAny);
  return bar;
}

class DockingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kDockScreen});
    CKIVToolbarMenuButton::Class();
    CKIVMenuBar::Class();
    frame_ = std::make_unique<DockFrame>();
    frame_->m_rectDefault = kFrameRect;
    ASSERT_TRUE(frame_->LoadFrame(kFrameResource, ui::ws::kOverlappedWindow | ui::ws::kVisible));
    frame_->SetWindowPos(nullptr, kFrameRect.left, kFrameRect.top, kFrameRect.Width(),
                         kFrameRect.Height(), ui::swp::kNoZOrder | ui::swp::kNoActivate);
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    bars_.clear();
    frame_.reset();
    ui::testing::ResetPlatform();
  }

  // A panel docked on the side (a dock bar id), shown, laid out.
  CKIVSizingControlBar* Panel(int id, int dockBarId, const std::string& title = "Panel") {
    bars_.push_back(MakePanel(frame_.get(), id, title));
    CKIVSizingControlBar* bar = bars_.back().get();
    EXPECT_TRUE(ui::DockControlBar(frame_.get(), bar, dockBarId));
    frame_->ShowControlBar(bar, true, false);
    Layout();
    return bar;
  }
  // Docks `bar` in the row of `neighbour`, just after it.
  void DockAfter(CKIVSizingControlBar* bar, CKIVSizingControlBar* neighbour) {
    auto* dock = dynamic_cast<ui::DockBar*>(neighbour->GetParent());
    ASSERT_NE(dock, nullptr);
    int row = 0, offset = 0;
    ASSERT_TRUE(dock->Find(neighbour, &row, &offset));
    dock->InsertAt(bar, row, offset + 1);
    bar->SetDockSite(frame_.get());
    frame_->ShowControlBar(bar, true, false);
    Layout();
  }
  void Layout() {
    frame_->RecalcLayout();
    ui::testing::RunUntilIdle();
  }
  CKIVToolDockBar* DockBarOf(int id) {
    return dynamic_cast<CKIVToolDockBar*>(ui::GetDockBar(frame_.get(), id));
  }

  std::unique_ptr<DockFrame> frame_;
  std::vector<std::unique_ptr<CKIVSizingControlBar>> bars_;
};

}  // namespace docking_fixture
