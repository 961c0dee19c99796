// The program on a real display, run as it runs: started with a Type 1 font
// of fonts-urw-base35, the main frame with its menu, status bar and the
// font's window is photographed (frame_with_font.png in the working folder,
// for a person to look at) and must be on the screen as the frame painted
// it; then Exit ends the program with code 0, the frame's place and the
// preferences in the settings file. Needs a display and imagemagick;
// skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_frame.h"
#include "app/serivox_app.h"
#include "model/encoding.h"
#include "model/ot_tags.h"
#include "platform/child_process_testing.h"
#include "platform/host_testing.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"
#include "support/control_host.h"

SX_IGNORE_FONTCONFIG_LEAKS()

namespace {

using screencap::RunProgram;
using screencap::Screenshot;
using screencap::ShowFrame;

using ui::Rect;
using ui::Window;
namespace testing_ = ui::testing;

constexpr const char* kUrwSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

std::string MissingForScreenshots() {
  if (!ui::HasDisplay()) return "needs a display (runs under Xvfb)";
  for (const char* program : {"import", "convert", "compare"})
    if (!testing_::ProgramAvailable(program))
      return std::string("needs ") + program + " (imagemagick)";
  if (!std::filesystem::exists(kUrwSans)) return "needs fonts-urw-base35";
  return "";
}

// The program started with the font; once it runs, the frame is
// photographed and Exit is chosen, as a user would.
class PhotographedApp : public CSerivoxApp {
 public:
  bool InitInstance() override {
    if (!CSerivoxApp::InitInstance()) return false;
    FMAIN* frame = mainFrame();
    testing_::RunUntilIdle();
    shown = ShowFrame(frame);
    const std::unique_ptr<gfx::Bitmap> image = frame->ComposeImage();
    painted = image && gfx::SavePng(*image, "frame_with_font_window.png");
    photographed = Screenshot(frame->GetWindowRect(), "frame_with_font.png");
    children = frame->client()->MDIChildren().size();
    frame->Post(ui::msg::kCommand, ui::MakeWParam(32865, 0), 0);
    return true;
  }
  bool shown = false;
  bool painted = false;
  bool photographed = false;
  size_t children = 0;
};

class FrameOnScreen : public apptest::AppCase {
 protected:
  void SetUp() override {
    const std::string missing = MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    AppCase::SetUp();
  }
  void TearDown() override {
    if (!MissingForScreenshots().empty()) return;
    g_EncodingList.Clear();
    ClearTagList();
    AppCase::TearDown();
  }
};

TEST_F(FrameOnScreen, StartedWithAFontThenExit) {
  PhotographedApp app;
  app.SetCommandLine({kUrwSans});
  EXPECT_EQ(app.Run(ui::sw::kShowNormal), 0);
  EXPECT_TRUE(app.shown);
  EXPECT_TRUE(app.painted);
  ASSERT_TRUE(app.photographed);
  EXPECT_EQ(app.children, 1u);
  // The screen shows the frame's own image.
  std::string differing;
  RunProgram(
      {"sh", "-c", "compare -metric AE frame_with_font.png frame_with_font_window.png null: 2>&1"},
      &differing);
  EXPECT_EQ(differing, "0");

  EXPECT_TRUE(ui::Window::TopLevelWindows().empty());
  EXPECT_EQ(g_FontRegistry.Count(), 0);
  const SettingsStore file = SettingsFile();
  for (const char* value :
       {"MainWndX", "MainWndY", "MainWndWidth", "MainWndHeight", "MainWndState"})
    EXPECT_TRUE(file.Has("General", value)) << value;
  EXPECT_TRUE(file.Has("Options", "Backup"));
}

}  // namespace
