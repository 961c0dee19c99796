// The metrics view driven headless: a stand-in frame that records what the
// view tells it, a main window that records the notices and the output
// panel's texts, and the view on the fixture font at 96 dots per inch.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_fixture_font.h"
#include "editors/metrics_view.h"
#include "model/frame_link.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace metricstest {

// The metrics window's frame as the view sees it: the preview updates it
// is sent, in order.
class PreviewFrameStub : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_PREVIEWUPDATE) {
      updates.push_back(wParam);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  bool Make() {
    apptest::RegisterTestClass();
    return Create("SxAppTestWindow", "Metrics", ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                  ui::Rect{100, 100, 800, 500}, nullptr, 0);
  }
  std::vector<ui::WPARAM> updates;
};

// The main window: property refreshes and the output panel's text.
class MetricsMainStub : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_REFRESHPROPERTIES:
        refreshes.push_back(wParam);
        return 0;
      case WMX_OUTPUTTEXT:
        if (lParam != 0) shown += reinterpret_cast<const char*>(lParam);
        if (onOutput) onOutput();
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  bool Make() {
    apptest::RegisterTestClass();
    return Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 100, 100}, nullptr,
                  0);
  }
  std::vector<ui::WPARAM> refreshes;
  std::string shown;
  std::function<void()> onOutput;
};

// The view, 600 x 300, on the fixture font, laid out at 96 pt and 96 dots
// per inch unless a case changes them.
class MetricsViewTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    gfx::DisplayCaps screen;
    screen.pixelsPerInchX = 96;
    screen.pixelsPerInchY = 96;
    ui::testing::SetScreenCaps(screen);
    sizeBefore_ = g_PreviewPointSize;
    g_PreviewPointSize = 96;
    ASSERT_TRUE(main_.Make());
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.Make());
    view_ = std::make_unique<WPREVIEW>();
    ASSERT_TRUE(view_->Create(&frame_, ui::Rect{0, 0, 600, 300}, WPREVIEW::kViewId));
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    if (view_ != nullptr) view_->Destroy();
    view_.reset();
    frame_.Destroy();
    ui::SetMainWindow(nullptr);
    main_.Destroy();
    g_PreviewPointSize = sizeBefore_;
    HeadlessWindowTest::TearDown();
  }

  // The view on `font` in `mode` with `text`, scaled, laid out, measured and
  // its scroll bars set as the frame does it.
  void Show(FONT* font, int mode, const char16_t* text) {
    view_->setFont(font);
    view_->setMode(mode);
    view_->setText(text);
    view_->SetScale(true);
    view_->Layout();
    view_->Relayout();
    view_->UpdateScrollBars(true, true);
    view_->Relayout();
  }

  std::vector<int32_t> LeftEdges() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < view_->positionCount(); ++i)
      out.push_back(view_->positions()[i].x);
    return out;
  }

  MetricsMainStub main_;
  PreviewFrameStub frame_;
  std::unique_ptr<WPREVIEW> view_;
  int32_t sizeBefore_ = 96;
};

}  // namespace metricstest
