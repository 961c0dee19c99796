// The close prompt on a real display, photographed for a person to look at
// (font_close_prompt_shot.png in the working folder, beside the dialog's
// own image font_close_prompt_window.png): what the screen shows of it must
// be its own image pixel for pixel. Needs a display and imagemagick; skipped
// otherwise.
#include <gtest/gtest.h>

#include <string>

#include "appkit/shared_dialogs.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

using ui::Rect;
using ui::Window;
namespace testing_ = ui::testing;

class SharedDialogsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_::ResetPlatform();
    ui::WindowClass cls;
    cls.name = "SxSharedDialogsScreenMain";
    cls.backgroundColor = ui::color::kAppWorkspace + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(main_.Create("SxSharedDialogsScreenMain", "Serivox", ui::ws::kPopup, 0,
                             Rect{0, 0, 900, 700}, nullptr, 0));
    ui::SetMainWindow(&main_);
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    testing_::ResetPlatform();
  }
  Window main_;
};

TEST_F(SharedDialogsScreen, FontClosePrompt) {
  CFontClose dialog(&main_);
  dialog.fontName = "SerivoxSans-BoldItalic";
  ASSERT_TRUE(dialog.Create(&main_));
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "font_close_prompt"), "0");
}

}  // namespace
