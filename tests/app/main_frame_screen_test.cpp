// The program on a real display, run as it runs: started with a Type 1 font
// of fonts-urw-base35, the main frame with its menu, status bar and the
// font's window is photographed (frame_with_font.png in the working folder,
// for a person to look at) and must be on the screen as the frame painted
// it; then Exit ends the program with code 0, the frame's place and the
// preferences in the settings file. Needs a display and imagemagick;
// skipped otherwise.
//
// With two fonts open, the status bar is photographed after each switch of
// the active window (hub_status_1.png, hub_status_2.png, and
// hub_status_0.png once no window is left), in $SERIVOX_SCREENSHOT_DIR when
// that is set, else in the working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/fake_interpreter.h"
#include "app/main_frame.h"
#include "app/serivox_app.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_combo_box_button.h"
#include "model/encoding.h"
#include "model/ot_tags.h"
#include "platform/child_process_testing.h"
#include "platform/host_testing.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"
#include "support/control_host.h"

namespace {

using screencap::RunProgram;
using screencap::Screenshot;
using screencap::ShowFrame;

using ui::Rect;
using ui::Window;
namespace testing_ = ui::testing;

constexpr const char* kUrwSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr const char* kUrwSansBold = "/usr/share/fonts/X11/Type1/NimbusSans-Bold.pfb";

std::string MissingForScreenshots() {
  if (std::string why = screencap::MissingForScreenshots(); !why.empty()) return why;
  if (!std::filesystem::exists(kUrwSans) || !std::filesystem::exists(kUrwSansBold))
    return "needs fonts-urw-base35";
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

// The program started with two fonts; the windows are activated one after
// the other and the frame photographed after each switch, then the windows
// are closed and the frame photographed once more.
class SwitchingApp : public CSerivoxApp {
 public:
  struct Shot {
    bool taken = false;
    bool matches = false;  // the screen shows the frame's own image
    std::vector<uint32_t> panes;
    int32_t current = -1;
  };
  bool InitInstance() override {
    if (!CSerivoxApp::InitInstance()) return false;
    FMAIN* frame = mainFrame();
    testing_::RunUntilIdle();
    ShowFrame(frame);
    std::vector<ui::MDIChildWindow*> children = frame->client()->ChildrenInOrder();
    windows = children.size();
    // The second font's window stands on another glyph ("B", cell 66), so
    // that its panes differ from the first's.
    if (children.size() > 1) children[1]->Send(WMX_SELECTCELL, 66, 0);
    for (size_t i = 0; i < children.size() && i < 2; ++i) {
      frame->MDIActivate(children[i]);
      shots[i + 1] = Take(frame, "hub_status_" + std::to_string(i + 1));
    }
    // Closing the fonts closes their windows: one pane is left.
    for (int32_t n = g_FontRegistry.Count(); n > 0; --n)
      frame->Send(WMX_CLOSEFONT, 0, 1);
    testing_::RunUntilIdle();
    shots[0] = Take(frame, "hub_status_0");
    frame->Post(ui::msg::kCommand, ui::MakeWParam(32865, 0), 0);
    return true;
  }
  static std::string Folder() {
    const char* dir = std::getenv("SERIVOX_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? dir : "";
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
  }
  Shot Take(FMAIN* frame, const std::string& name) {
    testing_::RunUntilIdle();
    Shot shot;
    for (int i = 0; i < frame->statusBar().GetCount(); ++i)
      shot.panes.push_back(frame->statusBar().GetItemID(i));
    shot.current = g_FontRegistry.current;
    const std::string path = Folder() + name + ".png";
    const std::string own = Folder() + name + "_window.png";
    const std::unique_ptr<gfx::Bitmap> image = frame->ComposeImage();
    shot.taken = image && gfx::SavePng(*image, own) && Screenshot(frame->GetWindowRect(), path);
    std::string differing;
    RunProgram({"sh", "-c", "compare -metric AE " + path + " " + own + " null: 2>&1"}, &differing);
    shot.matches = differing == "0";
    return shot;
  }
  size_t windows = 0;
  Shot shots[3];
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

TEST_F(FrameOnScreen, TheStatusBarFollowsTheActiveWindow) {
  SwitchingApp app;
  app.SetCommandLine({kUrwSans, kUrwSansBold});
  EXPECT_EQ(app.Run(ui::sw::kShowNormal), 0);
  ASSERT_EQ(app.windows, 2u);
  const std::vector<uint32_t> fontWindowPanes = {0, 22023, 22022, 22024, 22025};
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    const SwitchingApp::Shot& shot = app.shots[i];
    EXPECT_TRUE(shot.taken);
    EXPECT_TRUE(shot.matches);
    EXPECT_EQ(shot.panes, fontWindowPanes);
    EXPECT_EQ(shot.current, i - 1);
  }
  EXPECT_TRUE(app.shots[0].taken);
  EXPECT_TRUE(app.shots[0].matches);
  EXPECT_EQ(app.shots[0].panes, std::vector<uint32_t>{0});
}

// The Macro toolbar with its lists filled (a fake interpreter, macros in a
// program folder of the test's own): macro_toolbar.png and macro_frame.png.
TEST_F(FrameOnScreen, TheMacroToolbarShowsItsLists) {
  const std::filesystem::path program = dir_ / "program";
  auto write = [&](const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((program / relative).parent_path());
    std::ofstream(program / relative) << text;
  };
  write("macros/Kerning/Pairs.py", "#SXM: Kern pairs\n");
  write("macros/Kerning/Classes.py", "#SXM: Kern classes\n");
  write("macros/Spacing/Even.py", "#SXM: Even spacing\n");
  write("macros/system/tool/stroke.py", "#SXM: Stroke tool\n");
  apptest::RecordingServices services;
  services.programFolder = program.string() + "/";
  services.interpreter = 1;
  MAIN_FRAME_SERVICES* servicesBefore = SetMainFrameServices(&services);
  const int python = g_PythonAvailable;
  {
    apptest::FakeInterpreter fake;
    apptest::FakeInterpreterScope scope(fake);
    ui::Application app;
    FMAIN frame;
    ASSERT_TRUE(frame.LoadFrame());
    g_SystemMacros.Scan();
    frame.FillMacroLists();
    frame.Show(ui::sw::kShowNormal);
    // The Macro toolbar starts hidden; View shows it as the user would.
    frame.Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(FMAIN::kMacroBarId), 0), 0);
    frame.RecalcLayout();
    EXPECT_TRUE(frame.macroBar().IsVisible());
    EXPECT_EQ(frame.macroFolders(), (std::vector<std::string>{"Top level", "Kerning", "Spacing"}));
    CKIVToolbarComboBoxButton* programs = CKIVToolbarComboBoxButton::GetByCmd(33359);
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(programs->GetCount(), 0);  // the top level holds no macros
    CKIVToolbarComboBoxButton* folders = CKIVToolbarComboBoxButton::GetByCmd(34189);
    ASSERT_NE(folders, nullptr);
    folders->SelectItem(1, true);
    frame.FillMacroPrograms("Kerning");
    EXPECT_EQ(programs->GetCount(), 2);
    ASSERT_TRUE(ShowFrame(&frame));
    EXPECT_TRUE(Screenshot(frame.macroBar().GetWindowRect(), "macro_toolbar.png"));
    EXPECT_TRUE(Screenshot(frame.GetWindowRect(), "macro_frame.png"));
    frame.Destroy();
  }
  g_SystemMacros.Clear();
  g_PythonAvailable = python;
  SetMainFrameServices(servicesBefore);
}

}  // namespace
