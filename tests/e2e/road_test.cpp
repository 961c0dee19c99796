// The designer's first hour as one scripted road (road.h tells how it is
// driven). Needs a display, imagemagick, xdotool and fonts-urw-base35;
// skipped without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/app_test_support.h"
#include "app/main_frame.h"
#include "app/serivox_app.h"
#include "e2e/road.h"
#include "model/font.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"

namespace {

// The program as main() starts it; once it runs, the steps are taken in
// order, each on what the one before left.
class RoadApp : public CSerivoxApp {
 public:
  explicit RoadApp(road::Road& road) : road_(road) {}
  bool InitInstance() override {
    if (!CSerivoxApp::InitInstance()) return false;
    road_.app = this;
    road_.frame = mainFrame();
    ui::testing::RunUntilIdle();
    Steps();
    // The last step quits as a person would. After a failure anywhere the
    // fonts' changes are forgotten, so that no prompt waits for an answer
    // that never comes, and File > Exit is posted.
    if (!::testing::Test::HasFatalFailure()) road::QuitWithAnUnsavedChange(road_);
    if (::testing::Test::HasFatalFailure()) {
      for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
        if (FONT* font = g_FontRegistry.GetFont(i)) font->modified = 0;
      road_.frame->Post(ui::msg::kCommand, ui::MakeWParam(32865, 0), 0);
    }
    return true;
  }

 private:
  void Steps() {
    for (void (*step)(road::Road&) :
         {&road::OpenTheFont, &road::EditGlyphA, &road::DrawAndRemoveOverlap,
          &road::MetricsClipboardAndNames, &road::SaveCloseAndReopen, &road::GenerateFonts}) {
      step(road_);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  road::Road& road_;
};

class Road : public apptest::AppCase {
 protected:
  void SetUp() override {
    const std::string missing = road::MissingForRoad();
    if (!missing.empty()) GTEST_SKIP() << missing;
    AppCase::SetUp();
  }
};

TEST_F(Road, ADesignersFirstHour) {
  road::Road road;
  road.dir = dir_;
  const char* shots = std::getenv("SERIVOX_SCREENSHOT_DIR");
  road.shots = shots && *shots ? shots : std::filesystem::current_path();
  RoadApp app(road);
  app.SetCommandLine({road::kNimbusSans});
  const int exitCode = app.Run(ui::sw::kShowNormal);
  if (!HasFatalFailure()) road::CheckQuit(road, exitCode);
  EXPECT_TRUE(ui::Window::TopLevelWindows().empty());
}

}  // namespace
