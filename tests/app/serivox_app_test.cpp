// The application object: the command line, the order of start-up with the
// splash picture and the files named, a frame that cannot be loaded, the
// end of the program through Exit, files a second start hands over, and
// what the desktop is told about the program's files.
#include "app/serivox_app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_frame.h"
#include "app/shell_registration.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_user_tools.h"
#include "platform/menu.h"
#include "platform/runtime_class.h"
#include "platform/window_testing.h"

namespace {

using apptest::CountingFrame;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The command line.

TEST(CommandLine, SwitchesAreLeftAloneAndPathsPassWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> files;
  };
  // A leading slash alone does not make a switch: "/dde" is dropped while "/usr/x.pfb" stays a
  // file. Control characters are cut only from the end, so the blank inside "b c.vfb" survives,
  // and an argument made of nothing else is not passed on as an empty name.
  const Case cases[] = {
      {"a switch of either form", {"/p", "-x", "/dde", "a.vfb"}, {"a.vfb"}},
      {"absolute paths are files", {"/usr/x.pfb", "/fonts/b.vfb"}, {"/usr/x.pfb", "/fonts/b.vfb"}},
      {"trailing control characters go", {"b c.vfb\r\n", "d.vfb\t"}, {"b c.vfb", "d.vfb"}},
      {"nothing left: skipped", {"\x01\x02", ""}, {}},
      {"blanks and quotes are part of the name",
       {"a b\"c.vfb", "\"q.vfb\""},
       {"a b\"c.vfb", "\"q.vfb\""}},
      {"the order given", {"3.vfb", "1.vfb", "2.vfb"}, {"3.vfb", "1.vfb", "2.vfb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> files;
    CMyCommandLineInfo info(&files);
    info.ParseCommandLine(c.arguments);
    EXPECT_EQ(files, c.files);
    // The parser leaves the splash on even when files are named; that a file keeps it away is
    // decided later, during start-up, which the cases further down look at.
    EXPECT_TRUE(info.showSplash);
  }
}

// ---------------------------------------------------------------------------
// Start-up.

// An application whose frame counts what it is asked and whose splash and
// desktop registration are recorded.
class RecordingApp : public CSerivoxApp {
 public:
  std::vector<std::string> events;
  // Copied into the frame when it is made, so it has to be set before InitInstance.
  bool failCreate = false;
  // Points into the frame that the application owns, so it is of use only while that frame lives.
  CountingFrame* frame = nullptr;

 protected:
  std::unique_ptr<FMAIN> CreateMainFrame() override {
    events.push_back("frame");
    auto made = std::make_unique<CountingFrame>();
    made->failCreate = failCreate;
    // The pointer is kept before the frame is handed to the application, which is the only way for
    // a test to reach the counting frame's own members.
    frame = made.get();
    return made;
  }
  // This override and the next only write down that they were called, so no splash window opens
  // and no desktop files are written in these tests.
  void ShowSplashWindow() override { events.push_back("splash"); }
  void RegisterShellFileType() override { events.push_back("shell"); }
};

class StartUp : public apptest::AppCase {
 protected:
  void SetUp() override {
    AppCase::SetUp();
    // The earlier services are kept and put back before the base class tears down, so nothing is
    // left pointing at this fixture's member once it is gone.
    before_ = SetMainFrameServices(&services_);
  }
  void TearDown() override {
    SetMainFrameServices(before_);
    AppCase::TearDown();
  }
  apptest::RecordingServices services_;
  MAIN_FRAME_SERVICES* before_ = nullptr;
};

TEST_F(StartUp, SplashOnlyWithoutFilesWhichOpenInOrderOnceTheFrameShows) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"no argument: the splash", {}, {}},
      {"a switch alone: the splash still", {"/p"}, {}},
      {"a file: no splash", {"/fonts/a.vfb"}, {"/fonts/a.vfb"}},
      {"three files, in the order given",
       {"/f/3.vfb", "-x", "/f/1.pfb", "/f/2 b\"c.vfb"},
       {"/f/3.vfb", "/f/1.pfb", "/f/2 b\"c.vfb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingApp app;
    app.SetCommandLine(c.arguments);
    ASSERT_TRUE(app.InitInstance());
    std::vector<std::string> expected;
    // With no file the order is splash, frame, shell; with one it is frame, shell. A switch does
    // not count as a file, so "/p" alone still gets the splash.
    if (c.opened.empty()) expected.push_back("splash");
    expected.insert(expected.end(), {"frame", "shell"});
    EXPECT_EQ(app.events, expected);
    ASSERT_NE(app.frame, nullptr);
    // Asserted so that the loop below cannot read past the end of a shorter list.
    ASSERT_EQ(app.frame->opened.size(), c.opened.size());
    for (size_t i = 0; i < c.opened.size(); ++i) {
      EXPECT_EQ(app.frame->opened[i].path, c.opened[i]);
      EXPECT_EQ(app.frame->opened[i].flags, 0);  // not a recent file
      // The frame notes whether it was visible at the moment of each opening, which proves the
      // order: show the window first, then open the files.
      EXPECT_TRUE(app.frame->opened[i].frameVisible);
    }
    // The files named wait in a queue until the frame exists, and opening them has to empty it, or
    // they could be opened again.
    EXPECT_TRUE(app.queuedFiles().empty());
    EXPECT_EQ(ui::MainWindow(), app.mainFrame());
    // The frame accepts dropped files; the printer's defaults are kept.
    EXPECT_TRUE(app.mainFrame()->exStyle() & ui::wsx::kAcceptFiles);
    EXPECT_NE(app.printerBlock(), nullptr);
    app.ExitInstance();
    // The printer's defaults belong to the running application and are let go in ExitInstance.
    EXPECT_EQ(app.printerBlock(), nullptr);
    // The fixture's set-up runs once for the whole table, so the windows and platform state of
    // this case are cleared here before the next application starts.
    ui::testing::ResetPlatform();
  }
}

TEST_F(StartUp, TheWorkspaceAndTheFrameworksManagers) {
  RecordingApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(GetWorkspace(), &app);
  EXPECT_EQ(app.SectionName(), "Settings");
  EXPECT_EQ(KIVRegistryKeyName(), "Serivox");
  EXPECT_NE(g_pContextMenuManager, nullptr);
  EXPECT_NE(g_pKeyboardManager, nullptr);
  ASSERT_NE(g_pTearOffManager, nullptr);
  // Both ends belong to the range, which leaves ten command ids for torn-off menus, 32782 to
  // 32791.
  EXPECT_EQ(g_pTearOffManager->FirstId(), 32782u);
  EXPECT_EQ(g_pTearOffManager->LastId(), 32791u);
  EXPECT_NE(g_pUserToolsManager, nullptr);
  EXPECT_EQ(FrameResourceId(app.mainFrame()), 128);
  // A stored interface state may name any of the framework's bars, buttons,
  // pages and frames, also those the program never makes itself: the
  // workspace makes every one of them known by name before it loads.
  for (const char* name :
       {"CKIVToolbarButton", "CKIVToolbarMenuButton", "CKIVToolbarComboBoxButton",
        "CKIVDropDownToolbarButton", "CKIVOutlookButton", "CKIVOutlookBarPage", "CKIVToolBar",
        "CKIVMenuBar", "CKIVDropDownToolBar", "CKIVDropDownFrame", "CKIVOutlookBar",
        "CKIVDialogBar", "CKIVFrameWnd", "CKIVOleIPFrameWnd"})
    EXPECT_NE(ui::FindRuntimeClass(name), nullptr) << name;
  app.ExitInstance();
}

TEST_F(StartUp, AFrameThatCannotBeLoadedEndsStartUpWithNoWindow) {
  RecordingApp app;
  app.failCreate = true;
  app.SetCommandLine({"/fonts/a.vfb"});
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.mainFrame(), nullptr);
  EXPECT_EQ(ui::MainWindow(), nullptr);
  EXPECT_TRUE(ui::Window::TopLevelWindows().empty());
  // Start-up stops right at the frame: the desktop registration that would follow is not reached.
  // The splash is missing only because a file was named.
  EXPECT_EQ(app.events, (std::vector<std::string>{"frame"}));
  // Nothing of a frame that never was is remembered.
  EXPECT_FALSE(SettingsFile().HasSection("General"));
  app.ExitInstance();
}

// Exit, run as the program runs: the loop ends with the frame's window and
// the program's code is 0, with the places and preferences in the file.
TEST_F(StartUp, ExitEndsTheProgramWithCodeZeroAndEverythingSaved) {
  class ExitingApp : public RecordingApp {
   public:
    bool InitInstance() override {
      if (!RecordingApp::InitInstance()) return false;
      // Posted and not sent, so that the command waits for the message loop. Handled at once, it
      // would close the frame while start-up was still going on.
      mainFrame()->Post(ui::msg::kCommand, ui::MakeWParam(32865, 0), 0);
      return true;
    }
  };
  ExitingApp app;
  EXPECT_EQ(app.Run(ui::sw::kShowNormal), 0);
  EXPECT_EQ(app.mainFrame(), nullptr);
  EXPECT_TRUE(ui::Window::TopLevelWindows().empty());
  // Read after Run has returned, so it holds what the program left behind and not what it still
  // had in memory.
  const SettingsStore file = SettingsFile();
  for (const char* value :
       {"MainWndX", "MainWndY", "MainWndWidth", "MainWndHeight", "MainWndState"})
    EXPECT_TRUE(file.Has("General", value)) << value;
  EXPECT_TRUE(file.Has("Options", "Backup"));
  EXPECT_EQ(file.GetInt("General", "MainWndState", -1), 0);
  // The workspace saved the interface state and its own placement.
  EXPECT_TRUE(file.Has("Settings\\WindowPlacement", "MainWindowRect"));
}

TEST_F(StartUp, HandedOverFilesOpenAsRecentFilesOnceThereIsAFrame) {
  RecordingApp app;
  // Before the frame exists they wait with the command line's.
  app.SetCommandLine({"/first/z.vfb"});
  // The expected order shows that a file handed over early is queued at once, while the command
  // line is only kept for InitInstance to read. So this file opens first although the command line
  // was set before it.
  app.OnOpenRequest({"/early/a.vfb"});
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(app.frame->opened.size(), 2u);
  EXPECT_EQ(app.frame->opened[0].path, "/early/a.vfb");
  EXPECT_EQ(app.frame->opened[1].path, "/first/z.vfb");
  // One entry is left, so the two files handed over next become entries 1 and 2.
  app.frame->opened.erase(app.frame->opened.begin());
  app.OnOpenRequest({"/late/b \"c\".vfb", "/late/d.vfb"});
  ASSERT_EQ(app.frame->opened.size(), 3u);
  EXPECT_EQ(app.frame->opened[1].path, "/late/b \"c\".vfb");
  // The flag 1 marks a recent file, unlike the 0 that files from the command line get in the
  // start-up cases above.
  EXPECT_EQ(app.frame->opened[1].flags, 1);
  EXPECT_EQ(app.frame->opened[2].path, "/late/d.vfb");
  EXPECT_EQ(app.OpenDocumentFile("/recent/e.vfb"), 1);
  EXPECT_EQ(app.frame->opened[3].flags, 1);
  app.ExitInstance();
}

TEST_F(StartUp, RecentFilesAreListedInTheFileMenuAndOpenAsRecentFiles) {
  RecordingApp app;
  ASSERT_TRUE(app.InitInstance());
  app.recentFiles().Add("/fonts/gone.vfb");
  // The file added last heads the list, so this one becomes number 1 and the one before it number
  // 2.
  app.recentFiles().Add("/fonts/a&b.vfb");
  FMAIN* frame = app.mainFrame();
  ui::Menu* file = frame->defaultMenu()->GetSubMenu(0);
  // The list is put into the menu when the menu is about to open, so the message is sent by hand
  // before the items are read.
  frame->Send(ui::msg::kInitMenuPopup, reinterpret_cast<ui::WPARAM>(file), 0);
  // The first ampersand marks the digit as the key to press. The one in the file name is doubled
  // so that it shows as a plain ampersand: a&b.vfb becomes "a&&b.vfb".
  EXPECT_EQ(file->GetString(0xE110, ui::mf::kByCommand), "&1 a&&b.vfb");
  EXPECT_EQ(file->GetString(0xE111, ui::mf::kByCommand), "&2 gone.vfb");
  // The file does not exist, yet its item stays available: whether it opens is found out only when
  // it is chosen.
  EXPECT_EQ(file->GetState(0xE111, ui::mf::kByCommand) & ui::mf::kGrayed, 0u);
  frame->Send(ui::msg::kCommand, ui::MakeWParam(0xE110, 0), 0);
  ASSERT_EQ(app.frame->opened.size(), 1u);
  EXPECT_EQ(app.frame->opened[0].path, "/fonts/a&b.vfb");
  EXPECT_EQ(app.frame->opened[0].flags, 1);
  // A file that does not open any more leaves the list.
  app.frame->openAnswer = 0;
  // The id picks the entry by its position, 0xE111 being the second. Opening the first file has
  // not changed the order, so this is still gone.vfb.
  frame->Send(ui::msg::kCommand, ui::MakeWParam(0xE111, 0), 0);
  ASSERT_EQ(app.recentFiles().Count(), 1);
  EXPECT_EQ(app.recentFiles()[0], "/fonts/a&b.vfb");
  app.ExitInstance();
  EXPECT_EQ(SettingsFile().GetString("Recent File List", "File1", ""), "/fonts/a&b.vfb");
}

// ---------------------------------------------------------------------------
// The desktop.

std::string Read(const fs::path& path) {
  // A file that is not there reads as an empty string, so a missing result fails the comparison
  // and does not stop the test. Binary mode keeps the line ends as written, which the exact
  // comparisons need.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Opening for writing drops what the file held before, and the stream closes at the end of the
  // statement, so the text is complete on disk before the next line reads it.
  std::ofstream(path, std::ios::binary) << text;
}

class ShellRegistration : public apptest::AppCase {
 protected:
  // Only the program's path varies between the tests; the results are looked for in folders under
  // this case's own directory.
  int Register(const std::string& program = "/opt/serivox/serivox4") {
    return RegisterShellFileType(program, "serivox4", "Serivox 4", "Serivox Font File",
                                 UserShellFolders());
  }
  fs::path List() const { return dir_ / "config/mimeapps.list"; }
};

TEST_F(ShellRegistration, TheTypeTheEntryAndTheDefault) {
  EXPECT_EQ(Register(), shell_result::kDone);
  const std::string mime = Read(dir_ / "share/mime/packages/serivox4.xml");
  EXPECT_NE(mime.find("<mime-type type=\"application/x-serivox-font\">"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.vfb\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Serivox Font File</comment>"), std::string::npos);
  const std::string entry = Read(dir_ / "share/applications/serivox4.desktop");
  // The line breaks on both sides make this match a whole line, so nothing may stand before or
  // after it.
  EXPECT_NE(entry.find("\nExec=\"/opt/serivox/serivox4\" %F\n"), std::string::npos);
  EXPECT_NE(entry.find("\nMimeType=application/x-serivox-font;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nName=Serivox 4\n"), std::string::npos);
  EXPECT_EQ(Read(List()), "[Default Applications]\napplication/x-serivox-font=serivox4.desktop;\n");
}

TEST_F(ShellRegistration, TheDefaultIsTakenOnlyWhenUnsetEmptyOrOurs) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // the same as before when left alone
    int result;
  };
  // A section that has nothing to do with the program. It stands before or after the defaults in
  // the cases below and has to come through unchanged, blank line included.
  const std::string other = "[Added Associations]\ntext/plain=edit.desktop;\n\n";
  // A default that is already ours is recognised in another spelling, with blanks around the
  // equals sign and no semicolon, and the line is left as the user has it. An added line goes
  // before the blank line that ends its section, not after it.
  const Case cases[] = {
      {"another program's default stays",
       other + "[Default Applications]\napplication/x-serivox-font=other.desktop;\n",
       other + "[Default Applications]\napplication/x-serivox-font=other.desktop;\n",
       shell_result::kDefaultLeft},
      {"an empty one is replaced",
       "[Default Applications]\nimage/png=view.desktop;\napplication/x-serivox-font=\n" + other,
       "[Default Applications]\nimage/png=view.desktop;\n"
       "application/x-serivox-font=serivox4.desktop;\n" +
           other,
       shell_result::kDone},
      {"ours stays ours", "[Default Applications]\napplication/x-serivox-font = serivox4.desktop\n",
       "[Default Applications]\napplication/x-serivox-font = serivox4.desktop\n",
       shell_result::kDone},
      {"unset: added at the end of the section, the rest kept",
       "[Default Applications]\nimage/png=view.desktop;\n\n" + other,
       "[Default Applications]\nimage/png=view.desktop;\n"
       "application/x-serivox-font=serivox4.desktop;\n\n" +
           other,
       shell_result::kDone},
      {"no section: one is added", other,
       other + "[Default Applications]\napplication/x-serivox-font=serivox4.desktop;\n",
       shell_result::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(List(), c.before);
    EXPECT_EQ(Register(), c.result);
    EXPECT_EQ(Read(List()), c.after);
  }
}

TEST_F(ShellRegistration, ExecLinesQuoteEveryPathAndRefuseLineBreaks) {
  struct Case {
    std::string path;
    bool ok;
    std::string argument;
  };
  // Two rules apply one after the other: inside the quotes a special character gets a backslash,
  // and then every backslash is doubled because the entry's value is unescaped once more when
  // read. A double quote thus ends up with two backslashes before it, and a single backslash
  // becomes four. A percent sign is doubled, since one alone would start a field code such as %F.
  const Case cases[] = {
      {"/opt/a b/serivox4", true, "\"/opt/a b/serivox4\""},
      {"/opt/q\"x`$y/s", true, "\"/opt/q\\\\\"x\\\\`\\\\$y/s\""},
      {"/opt/back\\slash", true, "\"/opt/back\\\\\\\\slash\""},
      {"/opt/100%/s", true, "\"/opt/100%%/s\""},
      {"/opt/line\nbreak", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string argument;
    EXPECT_EQ(ExecLineArgument(c.path, &argument), c.ok);
    // For a refused path only the answer counts; the text column is not looked at.
    if (c.ok) {
      EXPECT_EQ(argument, c.argument);
    }
  }
  // A path no entry can hold writes nothing.
  EXPECT_EQ(Register("/opt/line\nbreak"), shell_result::kBadProgramPath);
  // Neither the type nor the entry has been started, so the path is checked before anything is
  // written.
  EXPECT_FALSE(fs::exists(dir_ / "share"));
}

}  // namespace
