// The Customize sheet on a real display, opened by the program's own
// command over its main frame: every page that can be shown is photographed
// (customize_page_1.png, customize_page_2.png, ... in the working folder, or
// in $SERIVOX_SCREENSHOT_DIR when that is set, with the sheet's own image
// beside each as customize_page_N_window.png) and must be on the screen as
// the sheet painted it; customize_over_frame.png shows the whole frame with
// the sheet over it, for a person to look at. Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_frame.h"
#include "app/serivox_app.h"
#include "framework/kiv_customize_pages.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_customize.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace customize_screen_test {

using screencap::RunProgram;
using screencap::Screenshot;
using screencap::ShowFrame;

constexpr uint32_t kCustomizeCommand = 33344;
constexpr uint32_t kExitCommand = 32865;

std::string ShotFolder() {
  const char* dir = std::getenv("SERIVOX_SCREENSHOT_DIR");
  std::string folder = dir && *dir ? dir : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The program, started without a file: Customize is chosen, each page is
// shown and photographed, the sheet is closed and Exit chosen.
class CustomizingApp : public CSerivoxApp {
 public:
  struct Shot {
    int page = -1;
    bool taken = false;
    std::string differing;  // imagemagick's count of differing pixels
  };
  bool InitInstance() override {
    if (!CSerivoxApp::InitInstance()) return false;
    FMAIN* frame = mainFrame();
    ui::testing::RunUntilIdle();
    ShowFrame(frame);
    frame->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(kCustomizeCommand), 0), 0);
    ui::testing::RunUntilIdle();
    CKIVToolbarCustomize* sheet = CKIVToolbarCustomize::GetOpenSheet();
    opened = sheet != nullptr;
    customizing = CKIVToolBar::IsCustomizeMode();
    if (sheet != nullptr) {
      pages = sheet->GetPageCount();
      for (int i = 0; i < pages; ++i) {
        // A page without a layout yet cannot be shown: it is left out.
        if (!sheet->SetActivePage(i) || sheet->GetActiveIndex() != i) continue;
        ui::testing::RunUntilIdle();
        shots.push_back(Take(sheet, i));
      }
      ShowFrame(sheet);
      overFrame = Screenshot(frame->GetWindowRect(), ShotFolder() + "customize_over_frame.png");
      sheet->PressButton(ui::psbtn::kCancel);
      ui::testing::RunUntilIdle();
    }
    closed = CKIVToolbarCustomize::GetOpenSheet() == nullptr && !CKIVToolBar::IsCustomizeMode();
    frame->Post(ui::msg::kCommand, ui::MakeWParam(uint16_t(kExitCommand), 0), 0);
    return true;
  }
  Shot Take(ui::Window* sheet, int index) {
    Shot shot;
    shot.page = index;
    if (!ShowFrame(sheet)) return shot;
    const std::string name = ShotFolder() + "customize_page_" + std::to_string(index + 1);
    const std::unique_ptr<gfx::Bitmap> image = sheet->ComposeImage();
    shot.taken = image && gfx::SavePng(*image, name + "_window.png") &&
                 Screenshot(sheet->GetWindowRect(), name + ".png");
    // The count of differing pixels on the standard output (no shell: the
    // folder may come from the environment).
    RunProgram({"convert", name + ".png", name + "_window.png", "-metric", "AE", "-compare",
                "-format", "%[distortion]", "info:"},
               &shot.differing);
    return shot;
  }

  bool opened = false;
  bool customizing = false;
  bool overFrame = false;
  bool closed = false;
  int pages = 0;
  std::vector<Shot> shots;
};

class CustomizeOnScreen : public apptest::AppCase {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    AppCase::SetUp();
  }
  void TearDown() override {
    if (!screencap::MissingForScreenshots().empty()) return;
    AppCase::TearDown();
  }
};

TEST_F(CustomizeOnScreen, EveryPageOverTheMainFrame) {
  CustomizingApp app;
  EXPECT_EQ(app.Run(ui::sw::kShowNormal), 0);
  ASSERT_TRUE(app.opened);
  EXPECT_TRUE(app.customizing);
  EXPECT_TRUE(app.overFrame);
  EXPECT_TRUE(app.closed);
  // Commands and Toolbars at least; the others as their layouts exist.
  ASSERT_GE(app.shots.size(), 2u);
  EXPECT_EQ(app.shots[0].page, 0);
  EXPECT_EQ(app.shots[1].page, 1);
  for (const CustomizingApp::Shot& shot : app.shots) {
    SCOPED_TRACE(shot.page + 1);
    EXPECT_TRUE(shot.taken);
    EXPECT_EQ(shot.differing, "0");
  }
}

}  // namespace customize_screen_test
