// A fixture with a focused window for injected keys to go to, so that the
// key state the code under test reads follows the keys the test presses.
#pragma once

#include <gtest/gtest.h>

#include "platform/window.h"
#include "platform/window_testing.h"

class FocusedKeyTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::WindowClass plain;
    plain.name = "SxFocusedKeyTarget";
    ui::RegisterWindowClass(plain);  // false when an earlier case registered it
    ASSERT_TRUE(target_.Create(plain.name, "keys", ui::ws::kPopup | ui::ws::kVisible, 0,
                               {0, 0, 50, 50}, nullptr, 0));
    target_.SetFocus();
  }
  void TearDown() override {
    ui::testing::ResetInput();
    target_.Destroy();
    ui::testing::ResetPlatform();
  }

  ui::Window target_;
};
