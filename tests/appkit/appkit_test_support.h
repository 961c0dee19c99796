// What the shell's tests share: a visible top-level window standing for the
// program's main window (it records the progress-state messages), a window
// that records what reaches it, the platform set up the way the dialog
// tests fix it (manual clock, base units of 6 x 13 pixels), and the
// fixture of a screen case that paints with the shared drawing resources.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "platform/application.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace apptest {

inline void RegisterTestClass() {
  static const bool done = [] {
    ui::WindowClass cls;
    cls.name = "SxAppTestWindow";
    cls.backgroundColor = ui::color::kWindow + 1;
    return ui::RegisterWindowClass(cls);
  }();
  (void)done;
}

// A top-level window that counts what reaches its handler.
class Recorder : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case ui::msg::kLButtonDown:
      case ui::msg::kLButtonUp:
      case ui::msg::kRButtonDown:
        ++clicks;
        break;
      case ui::msg::kKeyDown:
      case ui::msg::kChar:
        ++keys;
        break;
      case ui::msg::kClose:
        ++closes;
        break;
      case ui::msg::kCommand:
        commands.push_back(ui::LowWord(wParam));
        break;
      case ui::msg::kTimer:
        ++timers;
        return 0;
      case ui::msg::kPaint:
        ++paints;
        break;
      case WMX_PROGRESSSTATE:
        states.emplace_back(wParam, lParam);
        return 0;
      default:
        break;
    }
    return DefaultProc(message, wParam, lParam);
  }
  bool Make(const ui::Rect& rect) {
    RegisterTestClass();
    return Create("SxAppTestWindow", "Recorder", ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                  rect, nullptr, 0);
  }
  int clicks = 0, keys = 0, closes = 0, timers = 0, paints = 0;
  std::vector<uint32_t> commands;
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> states;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    ui::testing::SetDialogBaseUnits({6, 13});
    ASSERT_TRUE(main_.Make(ui::Rect{50, 50, 850, 650}));
    main_.SetActive();
    ui::SetMainWindow(&main_);
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    ui::testing::ResetPlatform();
  }
  Recorder main_;
};

// A screen case that paints with the shared drawing resources: skipped
// where screenshots cannot be taken; otherwise the platform is reset and
// the resources built before it, and both are put back after it. A fixture
// that does more calls this SetUp first and returns unless started_; only
// what SetUp changed is put back, so a skipped case leaves all as it was.
class DrawingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ui::testing::ResetPlatform();
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    ui::testing::ResetPlatform();
    g_DrawResources = nullptr;
  }

  std::unique_ptr<DRAWRESOURCES> resources_;
  bool started_ = false;
};

inline ui::Point Center(const ui::Window* w) {
  const ui::Rect r = w->GetClientRect();
  return {r.Width() / 2, r.Height() / 2};
}

// A dialog's picture button: a 16 x 15 image, the border given (any with
// -1) and the tooltip tip.
inline void ExpectPictureButton(ui::Window* dialog, CKIVButton* b, const char* tip,
                                int border = CKIVButton::kBorderSemiFlat) {
  SCOPED_TRACE(tip);
  ASSERT_NE(b, nullptr);
  if (border >= 0) EXPECT_EQ(b->m_nBorderStyle, border);
  ASSERT_NE(b->GetBitmap(), nullptr);
  EXPECT_EQ(b->GetImageSize().cx, 16);
  EXPECT_EQ(b->GetImageSize().cy, 15);
  ASSERT_NE(b->GetToolTip(), nullptr);
  EXPECT_EQ(b->GetToolTip()->GetText(dialog,
                                     reinterpret_cast<uintptr_t>(static_cast<ui::Window*>(b))),
            tip);
}

}  // namespace apptest
