// What the Customize sheet's tests share: a framework frame with a menu bar,
// a toolbar, a panel and user toolbars that records what the sheet and its
// pages send it, and a fixture that opens the sheet over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_customize_pages.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_customize.h"
#include "framework/kiv_tools_page.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/docking.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace customize_sheet_fixture {

// The program's main frame resource (title, menu File, Window, Help).
constexpr int32_t kFrameResource = 128;
constexpr int kToolbarId = ui::idw::kToolBar + 1;
constexpr int kUntitledId = ui::idw::kToolBar + 2;
constexpr int kPanelId = 0xE900;
// The ids of the user-defined toolbars.
constexpr int kFirstUserToolbar = 0xE850;
constexpr int kLastUserToolbar = 0xE852;
const ui::ScreenArea kScreen{{0, 0, 1600, 1200}, {0, 40, 1600, 1200}, true};
const ui::Rect kFrameRect{0, 40, 1100, 900};

struct SentToFrame {
  uint32_t message;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
};

// The frame: docking, a menu bar, the toolbar "Standard" (commands 101,
// 102), a toolbar without a title, a panel holding an edit field, and room
// for user toolbars.
class SheetFrame : public CKIVMDIFrameWnd {
 public:
  int OnCreate() override {
    if (!EnableDocking(ui::cbrs::kAlignAny)) return -1;
    if (withMenuBar) {
      if (!menuBar.Create(this)) return -1;
      menuBar.EnableDocking(ui::cbrs::kAlignAny);
      ui::DockControlBar(this, &menuBar, ui::idw::kDockBarTop);
    }
    constexpr uint32_t kBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop;
    if (!toolbar.Create(this, kBarStyle, kToolbarId)) return -1;
    toolbar.SetText("Standard");
    toolbar.EnableDocking(ui::cbrs::kAlignAny);
    for (uint32_t command : {101u, 102u}) toolbar.InsertButton(CKIVToolbarButton(command, -1, "B"));
    ui::DockControlBar(this, &toolbar, ui::idw::kDockBarTop);
    if (!untitled.Create(this, kBarStyle, kUntitledId)) return -1;
    untitled.EnableDocking(ui::cbrs::kAlignAny);
    ui::DockControlBar(this, &untitled, ui::idw::kDockBarTop);

    constexpr uint32_t kPanelStyle =
        ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kAlignBottom | ui::cbrs::kBorderTop;
    if (!panel.Create("Panel", this, {300, 200}, true, kPanelId, kPanelStyle)) return -1;
    panel.EnableDocking(ui::cbrs::kAlignAny);
    ui::DockControlBar(this, &panel, ui::idw::kDockBarBottom);
    panelField = std::make_unique<ui::Edit>();
    if (!panelField->Create(ui::control_class::kEdit, "",
                            ui::ws::kChild | ui::ws::kVisible | ui::ws::kBorder, 0,
                            {4, 4, 100, 24}, &panel, 100))
      return -1;
    core().InitUserToolbars(nullptr, kFirstUserToolbar, kLastUserToolbar);
    return 0;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    const KIVToolbarMessages& ids = KIVToolbarMessageIds();
    if (message == ids.customize || message == ids.customizeHelp || message == ids.create ||
        message == ids.deleteBar)
      sent.push_back({message, wParam, lParam});
    if (message == ui::msg::kSetFocus) ++focusMessages;
    if (message == ids.create && refuseCreate) return 0;
    if (message == ids.deleteBar && refuseDelete) return 0;
    return CKIVMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
  // What the frame got of one message.
  std::vector<SentToFrame> SentOf(uint32_t message) const {
    std::vector<SentToFrame> out;
    for (const SentToFrame& s : sent)
      if (s.message == message) out.push_back(s);
    return out;
  }

  bool withMenuBar = true;
  bool refuseCreate = false;
  bool refuseDelete = false;
  CKIVMenuBar menuBar;
  CKIVToolBar toolbar;
  CKIVToolBar untitled;
  CKIVSizingControlBar panel;
  std::unique_ptr<ui::Edit> panelField;
  std::vector<SentToFrame> sent;
  int focusMessages = 0;
};

inline int Beeps() {
  int n = 0;
  for (const std::string& s : ui::testing::EventSoundRequests()) n += s == "beep";
  return n;
}

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    CKIVToolbarMenuButton::Class();
    CKIVMenuBar::Class();
    ui::testing::ClearEventSoundRequests();
  }
  void TearDown() override {
    ui::SetIdleHook(nullptr);
    if (CKIVToolbarCustomize* open = CKIVToolbarCustomize::GetOpenSheet()) open->Destroy();
    ui::testing::RunUntilIdle();
    CKIVToolBar::s_bCustomizeMode = false;
    frame_.reset();
    ui::testing::ResetPlatform();
  }

  SheetFrame& MakeFrame(bool withMenuBar = true) {
    frame_ = std::make_unique<SheetFrame>();
    frame_->withMenuBar = withMenuBar;
    frame_->m_rectDefault = kFrameRect;
    EXPECT_TRUE(frame_->LoadFrame(kFrameResource, ui::ws::kOverlappedWindow | ui::ws::kVisible));
    frame_->SetWindowPos(nullptr, kFrameRect.left, kFrameRect.top, kFrameRect.Width(),
                         kFrameRect.Height(), ui::swp::kNoZOrder | ui::swp::kNoActivate);
    frame_->RecalcLayout(true);
    ui::testing::RunUntilIdle();
    return *frame_;
  }

  // The sheet made and opened over the frame as the program opens it; it
  // deletes itself when its window goes.
  CKIVToolbarCustomize* Open(uint32_t flags = kiv_customize::kProgramOptions,
                             bool autoFill = true) {
    auto* sheet = new CKIVToolbarCustomize(frame_.get(), autoFill, flags);
    sheet->AllowUserToolbars(true);
    if (!sheet->Create()) {
      ADD_FAILURE() << "the sheet's window was not made";
      delete sheet;
      return nullptr;
    }
    ui::testing::RunUntilIdle();
    return sheet;
  }

  // Clicks a button of a window by its id.
  static void ClickItem(ui::Dialog* dialog, int id) {
    ui::Window* item = dialog->GetDlgItem(id);
    ASSERT_NE(item, nullptr) << id;
    ui::testing::Click(item, {4, 4});
    ui::testing::RunUntilIdle();
  }

  std::unique_ptr<SheetFrame> frame_;
};

}  // namespace customize_sheet_fixture
