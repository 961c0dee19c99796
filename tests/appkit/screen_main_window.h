// The stand-in main window behind a dialog that a screen test photographs:
// a hidden top-level window of a class of its own over the workspace colour,
// made the application's main window.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

inline bool MakeScreenMainWindow(ui::Window& window, const char* className) {
  ui::WindowClass cls;
  cls.name = className;
  cls.backgroundColor = ui::color::kAppWorkspace + 1;
  ui::RegisterWindowClass(cls);
  if (!window.Create(className, "Serivox", ui::ws::kPopup, 0, ui::Rect{0, 0, 900, 700}, nullptr, 0))
    return false;
  ui::SetMainWindow(&window);
  return true;
}

// A screen test of a dialog over that main window: skipped without the
// display tools, the platform reset with the dialog base units screenshots
// are taken at. A fixture that does more first calls this SetUp and returns
// when the test was skipped.
class ScreenDialogTest : public ::testing::Test {
 protected:
  explicit ScreenDialogTest(const char* mainClass) : mainClass_(mainClass) {}
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ui::testing::ResetPlatform();
    ui::testing::SetDialogBaseUnits({6, 13});
    ASSERT_TRUE(MakeScreenMainWindow(main_, mainClass_));
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    ui::testing::ResetPlatform();
  }
  ui::Window main_;

 private:
  const char* mainClass_;
};
