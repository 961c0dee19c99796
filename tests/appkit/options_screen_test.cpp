// The Options sheet on a real display, run modally as the user meets it with
// the autotracer present: every one of its seven tabs photographed
// (options_tab_1.png ... options_tab_7.png in the working folder, for a
// person to look at), each equal on the screen to the sheet's own image
// pixel for pixel. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/options_sheet.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

using ui::Rect;
namespace testing_ = ui::testing;

class OptionsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
      GTEST_SKIP() << why;
    testing_::ResetPlatform();
    // No timer runs between a window's image and its photograph: the caret
    // of the focused edit stays as it was drawn.
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
    ui::WindowClass cls;
    cls.name = "SxOptionsScreenMain";
    cls.backgroundColor = ui::color::kAppWorkspace + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(main_.Create("SxOptionsScreenMain", "Serivox", ui::ws::kPopup, 0,
                             Rect{0, 0, 900, 700}, nullptr, 0));
    ui::SetMainWindow(&main_);
    // The pages register their templates when first made; a page whose
    // template this build lacks shows blank.
    { COptionsSheet pages(nullptr, 0, record_); }
    for (Stand& stand : stands_) {
      if (ui::FindDialogTemplate(stand.id) != nullptr) continue;
      stand.blank.caption = stand.caption;
      stand.blank.style = ui::ws::kChild | ui::ds::kControl;
      stand.blank.units = {0, 0, 100, 60};
      ui::RegisterDialogTemplate(res::kProgramModule, stand.id, &stand.blank);
      standIns_.push_back(stand.id);
    }
  }
  void TearDown() override {
    for (int32_t id : standIns_)
      ui::RegisterDialogTemplate(res::kProgramModule, id, nullptr);
    ui::SetIdleHook(nullptr);
    ui::SetMainWindow(nullptr);
    testing_::ResetPlatform();
  }

  struct Stand {
    int32_t id;
    const char* caption;
    ui::DialogTemplate blank;
  };
  Stand stands_[5] = {{548, "FontAudit", {}},
                      {117, "Type 1", {}},
                      {549, "TrueType", {}},
                      {27302, "OpenType", {}},
                      {130, "Trace", {}}};
  std::vector<int32_t> standIns_;
  PROGRAM_OPTIONS record_;
  ui::Window main_;
};

TEST_F(OptionsScreen, EveryTabOnTheScreenAsTheSheetDrawsIt) {
  record_.AutotracePresent = 1;
  COptionsSheet sheet(&main_, 0, record_, true);
  std::vector<int> shownTabs;
  std::vector<std::string> differing, saved;
  bool done = false;
  // Once the sheet's loop first runs idle: every tab in turn, then Cancel.
  // Waiting for the display pumps the loop again, which finds the work done.
  ui::SetIdleHook([&](long) {
    if (done) return false;
    done = true;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      shownTabs.push_back(sheet.GetActiveIndex());
      const std::string name = "options_tab_" + std::to_string(i + 1);
      differing.push_back(screencap::CompareWindowWithScreen(&sheet, name));
      if (screencap::Screenshot(sheet.GetWindowRect(), name + ".png")) saved.push_back(name);
    }
    sheet.PressButton(ui::psbtn::kCancel);
    return false;
  });
  EXPECT_EQ(sheet.DoModal(), ui::dlgid::kCancel);
  EXPECT_EQ(shownTabs, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(differing, std::vector<std::string>(7, "0"));
  EXPECT_EQ(saved.size(), 7u);
}

}  // namespace
