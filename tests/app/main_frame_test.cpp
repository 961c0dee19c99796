// The main frame: its services started and released in their order, the
// stored names of the data files it loads, what loading builds, its timers,
// its commands and messages, the windows of open fonts, and closing.
#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/fake_interpreter.h"
#include "editors/tool.h"
#include "app/main_frame_services.h"
#include "appkit/document_windows.h"
#include "appkit/last_folder.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "editors/glyph_window.h"
#include "editors/metrics_frame.h"
#include "framework/kiv_customize_button.h"
#include "framework/kiv_dock_bar.h"
#include "framework/kiv_mini_frame.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "model/frame_link.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/docking.h"
#include "platform/host_testing.h"
#include "platform/menu.h"
#include "platform/printing.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "settings/settings_store.h"
#include "support/control_host.h"

// Fontconfig keeps its caches until the process ends; they are not ours.
// One definition serves the whole program.
namespace {

using apptest::CountingFrame;
using apptest::RecordingServices;
namespace testing_ui = ui::testing;

// Services stood in for, for the life of a case.
class FrameCase : public apptest::AppCase {
 protected:
  void SetUp() override {
    AppCase::SetUp();
    before_ = SetMainFrameServices(&services_);
  }
  void TearDown() override {
    frame_.reset();
    SetMainFrameServices(before_);
    AppCase::TearDown();
  }
  // A frame loaded from its resource.
  CountingFrame& Loaded() {
    frame_ = std::make_unique<CountingFrame>();
    EXPECT_TRUE(frame_->LoadFrame());
    return *frame_;
  }
  static ui::LRESULT Command(ui::Window* window, uint32_t id) {
    return window->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), 0), 0);
  }

  // The placement is stored only for a program's frame.
  ui::Application app_;
  RecordingServices services_;
  MAIN_FRAME_SERVICES* before_ = nullptr;
  std::unique_ptr<CountingFrame> frame_;
};

// ---------------------------------------------------------------------------
// The services.

TEST_F(FrameCase, ServicesStartAndStopInTheirOrder) {
  struct Case {
    const char* name;
    // What the interpreter, the tablet, the type manager and the screen
    // fonts answer.
    int present;
    std::vector<std::string> releases;  // between DeleteSharedTables and DestroyProgress
  };
  const Case cases[] = {
      {"everything there: each is released, both screen fonts removed, the interpreter stopped",
       1,
       {"FreeCodepages", "RemoveFontFile SerivoxMono.fnt", "RemoveFontFile SerivoxNarrow.fnt"}},
      {"nothing there: nothing of theirs is started or released", 0, {"FreeCodepages"}},
  };
  const int python = g_PythonAvailable;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services_.Clear();
    services_.interpreter = services_.tablet = services_.typeManager = services_.fontsAdded =
        c.present;
    PROGRAM_OPTIONS* const builtIn = g_Options;
    {
      FMAIN frame;
      EXPECT_NE(g_Options, builtIn);
      EXPECT_EQ(g_Options->AtmPresent, c.present);
      EXPECT_EQ(g_TabletPresent, c.present);
      EXPECT_EQ(g_ProgramFolder, SERIVOX_DATA_DIR);
      // The program's own screen fonts, or what every desktop has.
      ASSERT_NE(g_MonoFont, nullptr);
      ASSERT_NE(g_NarrowFont, nullptr);
      EXPECT_EQ(g_MonoFont->face(), c.present ? "SerivoxMono" : "Courier");
      EXPECT_EQ(g_NarrowFont->face(), c.present ? "SerivoxNarrow" : "Impact");
    }
    EXPECT_EQ(g_Options, builtIn);
    EXPECT_EQ(g_MonoFont, nullptr);
    EXPECT_EQ(g_NarrowFont, nullptr);

    std::vector<std::string> expected = {
        "BindInterpreter",                              // 2
        "ClearFontInfoPageFlags",                       // 3
        "SeedRandomGenerator",                          // 4
        "CreateOptions",                                // 5
        "CreateStorageManager",                         // 6
        "BindAutotracer",                               // 7
        "StartTypeManager",                             // 8
        "ProbeTablet",                                  // 9
        "InitSmoothRasterizer",                         // 10
        "RegisterClipboardFormat SX Glyph Collection",  // 11
        "RegisterClipboardFormat SX Glyph Selection",
        "RegisterClipboardFormat SX Glyph",
        "RegisterClipboardFormat Encapsulated PostScript",
        "RegisterClipboardFormat Adobe AI3",
        "RegisterClipboardFormat SX Drawing",
        "ProgramFolder",  // 12
    };
    expected.insert(expected.end(),
                    {"AddFontFile SerivoxMono.fnt", "AddFontFile SerivoxNarrow.fnt"});  // 13
    for (const char* step : {
             "ScanEncodings", "LoadCodepages",  // 15
             "LoadUnicodeRanges",               // 16
             "LoadTemplateFile",                // 17
             "BuildActionRegistry",             // 18
             "LoadOptions",                     // 19
             "LoadPrimitivePlugins",            // 20
             "BuildPSKeywordIndex",             // 21
             "CreateNameTables",                // 22
             "LoadNameTable STANDARD.NAM",      // 23
             "LoadAliasTable alias.dat",        // 24
             "LoadOpenTypeTags tags.txt",       // 25
             "CreateDrawResources",             // 26
         })
      expected.push_back(step);
    // 27, then the destructor: 1 (the macro shortcuts are not a service).
    if (c.present) expected.push_back("StartInterpreter");
    if (c.present) expected.insert(expected.end(), {"ReleaseTypeManager", "UnloadTablet"});  // 2, 3
    expected.push_back("DeleteSharedTables");                                                // 4
    expected.insert(expected.end(), c.releases.begin(), c.releases.end());                   // 5, 6
    expected.push_back("DestroyProgress");                                                   // 7
    if (c.present) expected.push_back("StopInterpreter");                                    // 8
    for (const char* step : {"FreeTransformProgram", "DeleteStorageManager", "FreeActionRegistry",
                             "FreeSmoothRasterizer"})
      expected.push_back(step);  // 9 to 11
    EXPECT_EQ(services_.calls, expected);
  }
  g_PythonAvailable = python;
}

// The frame's tablet probe answers what the desktop lists.
TEST_F(FrameCase, TheTabletProbeFindsAPenTheDesktopLists) {
  MAIN_FRAME_SERVICES real;
  ui::testing::ListInputDevices({ui::testing::InputDeviceKind::kMouse});
  EXPECT_EQ(real.ProbeTablet(), 0);
  ui::testing::ListInputDevices(
      {ui::testing::InputDeviceKind::kMouse, ui::testing::InputDeviceKind::kStylus});
  EXPECT_EQ(real.ProbeTablet(), 1);
  ui::testing::ResetPlatform();
}

TEST_F(FrameCase, StoredDataFileNames) {
  struct Case {
    const char* name;
    const char* namesFile;  // stored "NamesFileName", null for none
    std::string rangesFile;
    std::string loadedNames;
    std::string storedNames;  // in the settings file afterwards ("" none)
    std::string rangesPath;
  };
  const std::string longName(300, 'r');
  const Case cases[] = {
      {"nothing stored: the standard files", nullptr, "", "STANDARD.NAM", "",
       std::string(SERIVOX_DATA_DIR) + "data/uranges.dat"},
      {"a names file that is missing gives way to the standard one, stored too", "missing.nam", "",
       "STANDARD.NAM", "STANDARD.NAM", std::string(SERIVOX_DATA_DIR) + "data/uranges.dat"},
      {"a names file that is there stays", "alias.dat", "my.dat", "alias.dat", "alias.dat",
       std::string(SERIVOX_DATA_DIR) + "data/my.dat"},
      {"a ranges name of 300 characters is cut to 255", nullptr, longName, "STANDARD.NAM", "",
       std::string(SERIVOX_DATA_DIR) + "data/" + std::string(255, 'r')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetSettings();
    if (c.namesFile) AppProfile().WriteString("Options", "NamesFileName", c.namesFile);
    if (!c.rangesFile.empty()) AppProfile().WriteString("Options", "RangesFileName", c.rangesFile);
    AppProfile().Flush();
    services_.Clear();
    { FMAIN frame; }
    EXPECT_EQ(services_.Count("LoadNameTable " + c.loadedNames), 1);
    EXPECT_EQ(services_.rangesPath, c.rangesPath);
    EXPECT_EQ(SettingsFile().GetString("Options", "NamesFileName", ""), c.storedNames);
  }
}

// ---------------------------------------------------------------------------
// Loading.

TEST_F(FrameCase, LoadingBuildsMenuStatusBarAndLinks) {
  EXPECT_FALSE(RegistryFrameInstalled());
  CountingFrame& frame = Loaded();
  EXPECT_EQ(ui::MainWindow(), &frame);
  EXPECT_EQ(frame.GetText(), "Serivox 4");
  // The menu of the frame resource, with every command of the frame,
  // shown by the menu bar docked at the top instead of the frame.
  EXPECT_EQ(ui::GetMenu(&frame), nullptr);
  ui::Menu* bar = frame.defaultMenu();
  ASSERT_NE(bar, nullptr);
  CKIVMenuBar& menuBar = frame.menuBar();
  EXPECT_EQ(menuBar.id(), FMAIN::kMenuBarId);
  EXPECT_EQ(menuBar.GetCurrentMenu(), bar);
  EXPECT_EQ(menuBar.GetDefaultMenu(), bar);
  EXPECT_EQ(menuBar.GetDefaultMenuId(), uint32_t(FMAIN::kResourceId));
  EXPECT_NE(menuBar.style() & ui::ws::kVisible, 0u);
  EXPECT_EQ(menuBar.dockBar(), ui::GetDockBar(&frame, ui::idw::kDockBarTop));
  ASSERT_EQ(menuBar.GetCount(), 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(menuBar.GetButtonText(i), bar->GetString(uint32_t(i), ui::mf::kByPosition));
  // The framework frame's parts the program turns on: ten user toolbars and
  // the Windows dialog in every Window menu.
  EXPECT_EQ(frame.core().FirstUserToolbarId(), 59432);
  EXPECT_EQ(frame.core().LastUserToolbarId(), 59441);
  EXPECT_EQ(frame.WindowsDialogCommand(), 33346u);
  EXPECT_TRUE(frame.m_bShowWindowsDlgAlways);
  EXPECT_EQ(frame.m_strWindowsDlgMenuText, "Windows...");
  ASSERT_EQ(bar->GetItemCount(), 8);
  EXPECT_EQ(bar->GetString(0, ui::mf::kByPosition), "&File");
  EXPECT_EQ(bar->GetString(1, ui::mf::kByPosition), "&Edit");
  EXPECT_EQ(bar->GetString(2, ui::mf::kByPosition), "&Glyph");
  EXPECT_EQ(bar->GetString(3, ui::mf::kByPosition), "F&ont");
  EXPECT_EQ(bar->GetString(4, ui::mf::kByPosition), "&View");
  EXPECT_EQ(bar->GetString(5, ui::mf::kByPosition), "&Tools");
  EXPECT_EQ(bar->GetString(6, ui::mf::kByPosition), "&Window");
  EXPECT_EQ(bar->GetString(7, ui::mf::kByPosition), "&Help");
  for (uint32_t id :
       {57600u, 57601u, 57602u, 57603u, 57604u, 33531u, 57616u, 32865u, 57650u, 33043u})
    EXPECT_NE(bar->GetState(id, ui::mf::kByCommand), 0xFFFFFFFFu) << id;
  // "Trace Background" is in the loaded menu: the program takes it out at
  // start when it has no autotracer, and every popup drops it then.
  EXPECT_NE(bar->GetState(33042, ui::mf::kByCommand), 0xFFFFFFFFu);
  // The status bar with the message pane alone.
  EXPECT_EQ(frame.statusBar().id(), 59393);
  ASSERT_EQ(frame.statusBar().GetCount(), 1);
  EXPECT_EQ(frame.statusBar().GetItemID(0), 0u);
  // What code below the windows reaches the frame through.
  EXPECT_TRUE(RegistryFrameInstalled());
  EXPECT_EQ(SendFrameMessage(WMX_GETCURRENTFONTINDEX, 0, 0), -1);
  // The start-up events' macros are not run without the interpreter.
  EXPECT_EQ(services_.Count("RunSystemMacro 0"), 0);
  EXPECT_EQ(services_.Count("CreateProgress"), 1);

  frame.Destroy();
  EXPECT_EQ(ui::MainWindow(), nullptr);
  EXPECT_FALSE(RegistryFrameInstalled());
  EXPECT_EQ(SendFrameMessage(WMX_GETCURRENTFONTINDEX, 0, 0), 0);
}

// The frame's bars dock in the framework's dock bars and float in its
// floating frames; a docking panel is made hidden, with the program's
// border, minimum and caption style, and docks on any side.
TEST_F(FrameCase, BarsDockInTheFrameworksDockBarsAndPanelsDockAnywhere) {
  CountingFrame& frame = Loaded();
  for (int id : {ui::idw::kDockBarTop, ui::idw::kDockBarBottom, ui::idw::kDockBarLeft,
                 ui::idw::kDockBarRight})
    EXPECT_NE(dynamic_cast<CKIVToolDockBar*>(ui::GetDockBar(&frame, id)), nullptr) << id;
  ASSERT_TRUE(ui::FloatControlBar(&frame, &frame.toolsBar(), {300, 300}, ui::cbrs::kAlignLeft));
  EXPECT_NE(dynamic_cast<CKIVMiniDockFrameWnd*>(ui::FloatingFrameOf(&frame.toolsBar())), nullptr);

  CKIVSizingControlBar::SetCaptionStyle(false, false, true);
  CKIVSizingControlBar panel;
  frame.CreateDockingBar(panel, "Output", 196);
  ASSERT_TRUE(ui::IsWindow(&panel));
  EXPECT_EQ(panel.id(), 196);
  EXPECT_EQ(panel.GetText(), "Output");
  EXPECT_EQ(panel.style() & ui::ws::kVisible, 0u);
  EXPECT_EQ(panel.m_nBorder, 2);
  EXPECT_EQ(panel.m_szMin.cx, 80);
  EXPECT_EQ(panel.m_szMin.cy, 100);
  EXPECT_EQ(panel.m_szHorz.cx, 300);
  EXPECT_EQ(panel.m_szHorz.cy, 200);
  EXPECT_EQ(panel.dockStyle(), ui::cbrs::kAlignAny);
  EXPECT_TRUE(CKIVSizingControlBar::CaptionDrawsText());
  EXPECT_FALSE(CKIVSizingControlBar::HidesExpandWhenAlone());
  ASSERT_TRUE(ui::DockControlBar(&frame, &panel, ui::idw::kDockBarLeft));
  frame.ShowControlBar(&panel, true, false);
  frame.RecalcLayout();
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(panel.IsVertDocked());
  EXPECT_EQ(panel.GetWindowRect().Width(), 300);
  panel.Destroy();
}

// The four toolbars from their resources: Standard and Panels share the top
// row, Tools stands on the left, Macro waits hidden at the top; every button
// of a bar has its picture, at the frame's button size.
// A maximised child lends the menu bar its icon and caption buttons, and
// takes them back when restored; Alt moves the focus to the bar and back,
// and Alt with a title's mnemonic opens that title's menu.
TEST_F(FrameCase, MenuBarTakesTheMaximisedChildsButtonsAndTheMenuKeys) {
  CountingFrame& frame = Loaded();
  frame.Show(ui::sw::kShow);
  CKIVMenuBar& bar = frame.menuBar();
  ui::MDIChildWindow child;
  ASSERT_TRUE(child.CreateChild(&frame, "Child", ui::ws::kOverlappedWindow));
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(bar.IsMaximizeMode());
  child.MDIMaximize();
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(bar.IsMaximizeMode());
  EXPECT_EQ(bar.GetCount(), 1 + 8 + 3);
  EXPECT_EQ(bar.GetCaptionButtonCount(), 3);
  child.MDIRestore();
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(bar.IsMaximizeMode());
  EXPECT_EQ(bar.GetCount(), 8);

  frame.SetFocus();
  auto alt = [] {
    ui::testing::KeyDown(ui::vk::kMenu);
    ui::testing::KeyUp(ui::vk::kMenu);
    ui::testing::RunUntilIdle();
  };
  alt();
  EXPECT_EQ(ui::Window::GetFocus(), &bar);
  alt();
  EXPECT_NE(ui::Window::GetFocus(), &bar);

  ui::testing::KeyDown(ui::vk::kMenu);
  ui::testing::KeyPress('W');
  ui::testing::KeyUp(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  CKIVPopupMenu* open = CKIVPopupMenu::GetActiveMenu();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetParentButton(), bar.GetButton(6));
  open->CloseMenu(false);
  ui::testing::RunUntilIdle();
  child.Destroy();
}

// The Window menu turns the window selection tabs on and off, and its
// popup ends with the Windows dialog's item.
TEST_F(FrameCase, WindowMenuTogglesTheTabsAndOffersTheWindowsDialog) {
  CountingFrame& frame = Loaded();
  frame.Show(ui::sw::kShow);
  ui::MDIChildWindow a, b;
  ASSERT_TRUE(a.CreateChild(&frame, "Alpha", ui::ws::kOverlappedWindow));
  ASSERT_TRUE(b.CreateChild(&frame, "Beta", ui::ws::kOverlappedWindow));
  ui::testing::RunUntilIdle();
  CKIVTabWnd& tabs = frame.clientArea().GetTabWnd();
  EXPECT_FALSE(frame.windowTabs());
  EXPECT_FALSE(tabs.IsVisible());
  frame.Send(ui::msg::kCommand, FMAIN::kWindowTabsCommand, 0);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(frame.windowTabs());
  EXPECT_TRUE(tabs.IsVisible());
  ASSERT_EQ(tabs.GetTabsNum(), 2);
  EXPECT_EQ(tabs.GetTabFromWindow(&b), tabs.GetActiveTab());
  frame.Send(ui::msg::kCommand, FMAIN::kWindowTabsCommand, 0);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(tabs.IsVisible());

  // The Window title of the menu bar opens its popup: the windows, then
  // "Windows...".
  CKIVMenuBar& bar = frame.menuBar();
  ASSERT_TRUE(bar.DropDownMenu(bar.GetButton(6)));
  ui::testing::RunUntilIdle();
  CKIVPopupMenu* open = CKIVPopupMenu::GetActiveMenu();
  ASSERT_NE(open, nullptr);
  CKIVPopupMenuBar* items = open->GetMenuBar();
  ASSERT_GT(items->GetCount(), 2);
  EXPECT_EQ(items->GetItemID(items->GetCount() - 1), FMAIN::kWindowsDialogCommand);
  EXPECT_NE(items->CommandToIndex(uint32_t(ui::kFirstMDIChildId)), -1);
  open->CloseMenu(false);
  ui::testing::RunUntilIdle();
  a.Destroy();
  b.Destroy();
}

TEST_F(FrameCase, LoadingDocksTheFourToolbars) {
  CountingFrame& frame = Loaded();
  struct Case {
    CKIVToolBar* bar;
    int id;
    int count;
    const char* title;
    int dockBar;
    bool visible;
  };
  const Case cases[] = {
      {&frame.standardBar(), 35009, 10, "Standard", ui::idw::kDockBarTop, true},
      {&frame.panelsBar(), 30008, 13, "Panels", ui::idw::kDockBarTop, true},
      {&frame.toolsBar(), 35010, 20, "Tools", ui::idw::kDockBarLeft, true},
      {&frame.macroBar(), 33220, 13, "Macro", ui::idw::kDockBarTop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.bar->id(), c.id);
    EXPECT_EQ(c.bar->GetText(), c.title);
    // The resource's buttons, then the customise button, without a command.
    ASSERT_EQ(c.bar->GetCount(), c.count + 1);
    const auto* customize = dynamic_cast<const CCustomizeButton*>(c.bar->m_pCustomizeButton);
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(c.bar->GetButton(c.count), customize);
    EXPECT_FALSE(customize->HasCustomizeCommand());
    EXPECT_TRUE(customize->m_strCustomizeText.empty());
    EXPECT_EQ(c.bar->m_nResourceId, uint32_t(c.id == 35009   ? 128
                                              : c.id == 30008 ? 429
                                              : c.id == 35010 ? 190
                                                              : 315));
    EXPECT_EQ(ui::LastDockBarId(c.bar), c.dockBar);
    EXPECT_EQ(ui::FloatingFrameOf(c.bar), nullptr);
    EXPECT_EQ((c.bar->style() & ui::ws::kVisible) != 0, c.visible);
    for (int i = 0; i < c.count; ++i) {
      const CKIVToolbarButton* button = c.bar->GetButton(i);
      if (button->IsSeparator()) continue;
      EXPECT_GE(button->GetImage(), 0) << button->m_nCommand;
      EXPECT_TRUE(button->m_bShowImage) << button->m_nCommand;
    }
  }
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cx, 20);
  EXPECT_EQ(CKIVToolBar::GetButtonSize().cy, 19);
  EXPECT_EQ(CKIVToolBar::GetImageSize().cx, 16);
  EXPECT_EQ(CKIVToolBar::GetImageSize().cy, 15);
  EXPECT_TRUE(CKIVToolBar::s_bAltCustomization) << "Alt+drag rearranges the bars' buttons";
  // Panels stands right of Standard in the same row.
  const ui::Rect standard = frame.standardBar().GetWindowRect();
  const ui::Rect panels = frame.panelsBar().GetWindowRect();
  EXPECT_EQ(panels.top, standard.top);
  EXPECT_GE(panels.left, standard.right);
  // A button sends its command to the frame.
  const int save = frame.standardBar().CommandToIndex(57603);
  ASSERT_GE(save, 0);
  EXPECT_EQ(frame.standardBar().GetItemID(save), 57603u);
  frame.Destroy();
}

// The frame asks for the start-up events' macros and the Open macro, and
// fills the macro lists; only a bound interpreter is reached.
TEST_F(FrameCase, MacroPathsRunOnlyWithTheInterpreter) {
  // A program folder with a macro of every event asked for, a tool macro
  // and a macro folder; the system macros read as a start reads them.
  const std::filesystem::path program = dir_ / "program";
  std::filesystem::create_directories(program / "macros/system/tool");
  std::filesystem::create_directories(program / "macros/mine");
  for (const char* file : {"Init.py", "Preview.py", "Open.py", "tool/shape.py"})
    std::ofstream(program / "macros/system" / file) << "pass\n";
  services_.programFolder = program.string() + "/";
  SetProgramFolder(services_.programFolder.c_str());
  g_SystemMacros.Scan();
  ASSERT_EQ(g_SystemMacros.Count(), 4);
  const int python = g_PythonAvailable;
  for (int interpreter : {0, 1}) {
    SCOPED_TRACE(interpreter);
    apptest::FakeInterpreter fake;
    apptest::FakeInterpreterScope scope(fake);
    services_.interpreter = interpreter;
    CountingFrame& frame = Loaded();
    frame.FillMacroLists();
    frame.RunFirstSystemMacro(kMacroEventOpen);
    EXPECT_EQ(frame.firstMacroEvents,
              (std::vector<int>{kMacroEventInit, kMacroEventPreview, kMacroEventOpen}));
    if (interpreter) {
      EXPECT_EQ(fake.Starting("Import"), std::vector<std::string>{"Import shape"});
      // Each event's first macro reached the interpreter, by its index.
      std::vector<std::string> runs;
      for (const int event : {kMacroEventInit, kMacroEventPreview, kMacroEventOpen})
        runs.push_back("RunSystemMacro " + std::to_string(g_SystemMacros.FindNth(event, 0)));
      EXPECT_EQ(fake.Starting("RunSystemMacro"), runs);
      EXPECT_EQ(frame.macroFolders(), (std::vector<std::string>{"Top level", "mine"}));
    } else {
      EXPECT_EQ(fake.calls, std::vector<std::string>{});
      EXPECT_TRUE(frame.macroFolders().empty());
    }
    frame_.reset();
  }
  g_SystemMacros.Clear();
  g_PythonAvailable = python;
}

TEST_F(FrameCase, PanelPlacesAreKeptOnTheScreen) {
  const ui::Size screen = ui::GetScreenSize();
  // No values: the defaults, every panel unwanted.
  {
    CountingFrame& frame = Loaded();
    const int32_t defaults[kPanelCount][2] = {
        {100, 200}, {100, 100}, {100, 100}, {400, 100}, {500, 200}};
    for (int p = 0; p < kPanelCount; ++p) {
      EXPECT_EQ(frame.panelPlace(p).x, defaults[p][0]) << p;
      EXPECT_EQ(frame.panelPlace(p).y, defaults[p][1]) << p;
      EXPECT_EQ(frame.panelPlace(p).wanted, 0) << p;
    }
    frame_.reset();
  }
  SettingsStore& store = AppProfile();
  store.WriteInt("General", "VectorsPosX", -5);
  store.WriteInt("General", "VectorsPosY", 30);
  store.WriteInt("General", "VectorsState", 1);
  store.WriteInt("General", "LayersPosX", 20);
  store.WriteInt("General", "LayersPosY", 100000);
  store.WriteInt("General", "MapFrameState", 1);
  CountingFrame& frame = Loaded();
  EXPECT_EQ(frame.panelPlace(kPanelAxis).x, screen.cx);
  EXPECT_EQ(frame.panelPlace(kPanelAxis).y, 30);
  EXPECT_EQ(frame.panelPlace(kPanelAxis).wanted, 1);
  EXPECT_EQ(frame.panelPlace(kPanelMasters).x, 20);
  EXPECT_EQ(frame.panelPlace(kPanelMasters).y, screen.cy);
  EXPECT_EQ(frame.panelPlace(kPanelFontMap).wanted, 1);
  EXPECT_EQ(frame.panelPlace(kPanelPrimitives).wanted, 0);
}

TEST_F(FrameCase, TheRegistryGetsTheFirstTickAndEveryFifth) {
  testing_ui::UseManualClock();
  CountingFrame& frame = Loaded();
  for (int tick = 1; tick <= 11; ++tick) {
    testing_ui::AdvanceClock(500);
    testing_ui::RunUntilIdle();
  }
  EXPECT_EQ(frame.timerTicks(), 11u);
  EXPECT_EQ(services_.periodic, 3);  // ticks 1, 6 and 11
  // The slow timer counts in the same counter.
  testing_ui::AdvanceClock(13541 - 11 * 500);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(frame.timerTicks(), 13u);
  // The timers stop with the window.
  frame.Destroy();
  testing_ui::AdvanceClock(20000);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(services_.periodic, 3);
}

// ---------------------------------------------------------------------------
// Commands and messages.

TEST_F(FrameCase, CommandsReachTheFontCommands) {
  CountingFrame& frame = Loaded();
  ui::Menu* file = frame.defaultMenu()->GetSubMenu(0);
  auto grey = [&] {
    frame.Send(ui::msg::kInitMenuPopup, reinterpret_cast<ui::WPARAM>(file), 0);
    std::vector<uint32_t> greyed;
    for (int i = 0; i < file->GetItemCount(); ++i) {
      const uint32_t id = file->GetItemId(i);
      if (id != 0 && id != 0xFFFFFFFF &&
          (file->GetState(uint32_t(i), ui::mf::kByPosition) &
           (ui::mf::kGrayed | ui::mf::kDisabled)))
        greyed.push_back(id);
    }
    return greyed;
  };
  // No font: only New, Open, Close All and Exit (the recent-file
  // placeholder waits for a recent file).
  EXPECT_EQ(grey(),
            (std::vector<uint32_t>{57602, 57603, 57604, 33003, 33233, 33531, 57616}));
  Command(&frame, 57601);
  Command(&frame, 57603);
  Command(&frame, 57602);
  EXPECT_EQ(frame.fileOpens, 1);
  EXPECT_TRUE(frame.saved.empty());
  EXPECT_TRUE(frame.closed.empty());

  apptest::AddEmptyFont("A");
  apptest::AddEmptyFont("B");
  g_FontRegistry.current = 1;
  // Revert waits for a font with a file.
  EXPECT_EQ(grey(), (std::vector<uint32_t>{33233, 57616}));
  Command(&frame, 57603);
  Command(&frame, 57604);
  Command(&frame, 33531);
  EXPECT_EQ(frame.saved, (std::vector<int32_t>{1}));
  EXPECT_EQ(frame.savedAs, (std::vector<int32_t>{1}));
  EXPECT_EQ(frame.generated, (std::vector<int32_t>{1}));
  Command(&frame, 57602);
  ASSERT_EQ(frame.closed.size(), 1u);
  EXPECT_EQ(frame.closed[0], std::make_pair(int32_t(1), true));
  // The messages that open and close fonts.
  EXPECT_EQ(frame.Send(WMX_CLOSEFONT, 0, 0), 1);
  EXPECT_EQ(frame.closed[1], std::make_pair(int32_t(0), false));
  frame.Send(WMX_OPENFONTFILE, 2, reinterpret_cast<ui::LPARAM>("/fonts/a \"b\".vfb"));
  ASSERT_EQ(frame.opened.size(), 1u);
  EXPECT_EQ(frame.opened[0].path, "/fonts/a \"b\".vfb");
  EXPECT_EQ(frame.opened[0].flags, 2);
}

TEST_F(FrameCase, ExitPostsClose) {
  CountingFrame& frame = Loaded();
  Command(&frame, 32865);
  EXPECT_TRUE(ui::IsWindow(&frame));  // posted, not sent
  ui::Message m;
  ASSERT_TRUE(ui::PeekMessage(&m, nullptr, false));
  EXPECT_EQ(m.window, &frame);
  EXPECT_EQ(m.message, ui::msg::kClose);
}

TEST_F(FrameCase, DroppedFilesOpenAsFileOpenDoes) {
  CountingFrame& frame = Loaded();
  frame.DragAcceptFiles(true);
  frame.Show(ui::sw::kShow);
  testing_ui::RunUntilIdle();
  const std::string list = "file:///fonts/one.vfb\r\nfile:///fonts/two%20%22x%22.pfb\r\n";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(list.data()), list.size());
  ASSERT_TRUE(testing_ui::DropUriListOnHost(&frame, {200, 200}, bytes));
  testing_ui::RunUntilIdle();
  ASSERT_EQ(frame.opened.size(), 2u);
  EXPECT_EQ(frame.opened[0].path, "/fonts/one.vfb");
  EXPECT_EQ(frame.opened[1].path, "/fonts/two \"x\".pfb");
  EXPECT_EQ(frame.opened[0].flags, 3);
  EXPECT_EQ(frame.opened[1].flags, 3);
}

TEST_F(FrameCase, FontQueriesAnswerFromTheRegistry) {
  CountingFrame& frame = Loaded();
  EXPECT_EQ(frame.Send(WMX_GETCURRENTFONTINDEX), -1);
  EXPECT_EQ(frame.Send(WMX_GETCURRENTFONT), 0);
  EXPECT_EQ(frame.Send(WMX_GETFONTBYINDEX, 0), 0);
  apptest::AddEmptyFont("A");
  apptest::AddEmptyFont("B");
  g_FontRegistry.current = 0;
  EXPECT_EQ(frame.Send(WMX_GETCURRENTFONTINDEX), 0);
  EXPECT_EQ(frame.Send(WMX_GETCURRENTFONT),
            reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(0)));
  EXPECT_EQ(frame.Send(WMX_GETFONTBYINDEX, 1),
            reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(1)));
  EXPECT_EQ(frame.Send(WMX_GETFONTBYINDEX, 2), 0);
  EXPECT_EQ(frame.Send(WMX_GETFONTBYINDEX, ui::WPARAM(-1)), 0);
  // Through the frame link too.
  EXPECT_EQ(SendFrameMessage(WMX_GETCURRENTFONTINDEX, 0, 0), 0);
}

// ---------------------------------------------------------------------------
// The windows of open fonts.

TEST_F(FrameCase, EachOpenFontHasAFontWindow) {
  CountingFrame& frame = Loaded();
  apptest::AddEmptyFont("First Font", 3);
  apptest::AddEmptyFont("Second Font", 7);
  frame.OpenFontWindow(0);
  frame.OpenFontWindow(1);
  testing_ui::RunUntilIdle();
  auto* first = dynamic_cast<FCHART*>(frame.FindFontWindow(0));
  auto* second = dynamic_cast<FCHART*>(frame.FindFontWindow(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetText(), "Font - First Font");
  EXPECT_EQ(second->GetText(), "Font - Second Font");
  EXPECT_EQ(second->Send(WMX_GETWINDOWKIND), 1973);
  EXPECT_EQ(second->Send(WMX_GETFONT, 1), reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(1)));
  EXPECT_EQ(second->view().font(), g_FontRegistry.GetFont(1));
  // A font of the Names mode keeps its encoding with the window's choice.
  EXPECT_EQ(frame.FontWindowEncodingSlot(1), g_FontRegistry.GetFont(1)->encoding_id);

  // Activating a window makes its font the current one.
  EXPECT_EQ(g_FontRegistry.current, 1);
  first->MDIActivate();
  EXPECT_EQ(g_FontRegistry.current, 0);
  EXPECT_EQ(frame.FindFontWindow(-1), first);
  frame.Send(WMX_SETFONT, 1);
  EXPECT_EQ(frame.MDIGetActive(), second);

  // The first font leaves: its window closes, the second's index moves down.
  g_FontRegistry.RemoveFont(0);
  frame.SendToDescendants(WMX_CLOSEFONT, 0, 0);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(frame.client()->MDIChildren().size(), 1u);
  EXPECT_EQ(second->fontIndex(), 0);
  EXPECT_EQ(frame.FindFontWindow(0), second);
  EXPECT_EQ(second->font(), g_FontRegistry.GetFont(0));

  // Its close box asks the frame to close its font; the window goes with
  // the font.
  second->Send(ui::msg::kClose);
  ASSERT_EQ(frame.closed.size(), 1u);
  EXPECT_EQ(frame.closed[0], std::make_pair(int32_t(0), false));
  EXPECT_TRUE(frame.client()->MDIChildren().empty());
}

// Window > New Metrics Window opens a metrics window on the current font
// with the text of the active window; the frame's commands reach it while
// it is the active window.
TEST_F(FrameCase, NewMetricsWindowOpensOnTheCurrentFontWithTheActiveWindowsText) {
  CountingFrame& frame = Loaded();
  apptest::AddEmptyFont("Zero");
  apptest::AddEmptyFont("Spaced", 2);
  frame.OpenFontWindow(1);
  testing_ui::RunUntilIdle();
  ASSERT_EQ(g_FontRegistry.current, 1);
  Command(&frame, 32991);
  testing_ui::RunUntilIdle();
  auto* first = dynamic_cast<FPREVIEW*>(frame.MDIGetActive());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Send(WMX_GETWINDOWKIND), kMetricsWindowKind);
  EXPECT_EQ(first->fontIndex(), 1);
  EXPECT_EQ(first->font(), g_FontRegistry.GetFont(1));
  EXPECT_EQ(first->GetText(), "Preview/Metrics - Spaced");
  EXPECT_EQ(ui::Window::GetFocus(), &first->view());

  // A second one starts with the first one's text.
  static_cast<METRICS_WINDOW_HOOKS*>(first)->SetText("AV/slash");
  Command(&frame, 32991);
  testing_ui::RunUntilIdle();
  auto* second = dynamic_cast<FPREVIEW*>(frame.MDIGetActive());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_EQ(std::u16string(second->view().text()), u"AV/slash");
  EXPECT_EQ(second->bar().GetDlgItemText(DPREVIEW::kTextBox), "AV/slash");

  // Its toolbar follows its state: in Preview mode Prev and Next are off,
  // and so are Quick Save and Quick Open; Open Metrics and Right to left
  // are on.
  frame.OnIdleUpdateCmdUI();
  ASSERT_NE(second->toolBar(), nullptr);
  ui::ToolBarCtrl* buttons = second->toolBar()->GetToolBarCtrl();
  EXPECT_FALSE(buttons->IsButtonEnabled(32863));
  EXPECT_FALSE(buttons->IsButtonEnabled(32864));
  EXPECT_TRUE(buttons->IsButtonEnabled(33100));
  EXPECT_FALSE(buttons->IsButtonEnabled(33103));
  EXPECT_FALSE(buttons->IsButtonEnabled(33104));
  EXPECT_TRUE(buttons->IsButtonEnabled(33363));

  // The frame's commands go to the active metrics window.
  ui::CommandUI ui;
  ui.id = 33363;
  ASSERT_TRUE(ui::RouteCommandUI(&frame, &ui));
  EXPECT_TRUE(ui.enabled.value_or(false));
  Command(&frame, 33363);
  EXPECT_EQ(second->view().rightToLeft(), 1);
  EXPECT_EQ(first->view().rightToLeft(), 0);
  Command(&frame, 32948);
  EXPECT_EQ(second->view().mode(), 1);

  // The font closes: both windows go.
  g_FontRegistry.RemoveFont(1);
  frame.SendToDescendants(WMX_CLOSEFONT, 1, 0);
  testing_ui::RunUntilIdle();
  for (ui::MDIChildWindow* child : frame.client()->MDIChildren())
    EXPECT_EQ(dynamic_cast<FPREVIEW*>(child), nullptr);
}

// A close the user cancels (the save prompt's Cancel) keeps the window and
// its font.
TEST_F(FrameCase, ACancelledCloseKeepsTheFontWindow) {
  CountingFrame& frame = Loaded();
  apptest::AddEmptyFont("Kept", 2);
  frame.OpenFontWindow(0);
  testing_ui::RunUntilIdle();
  auto* window = dynamic_cast<FCHART*>(frame.FindFontWindow(0));
  ASSERT_NE(window, nullptr);
  frame.cancelCloseAt = 1;
  window->Send(ui::msg::kClose);
  ASSERT_EQ(frame.closed.size(), 1u);
  EXPECT_EQ(frame.FindFontWindow(0), window);
  EXPECT_EQ(window->fontIndex(), 0);
  EXPECT_EQ(g_FontRegistry.Count(), 1);
}

// Window > New Edit Window opens the font's glyph in a glyph window whose
// strip, opened with its button, walks the font along the bottom; the
// strip's menu commands and Tab reach it through the window, and a drag over
// the view is the edit tool's selection marquee.
TEST_F(FrameCase, NewEditWindowShowsTheGlyphOverTheGlyphStrip) {
  CountingFrame& frame = Loaded();
  frame.Show(ui::sw::kShow);
  int32_t index = -1;
  ASSERT_EQ(g_FontRegistry.OpenFont("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb", &index),
            kOpenDone);
  index = g_FontRegistry.Count() - 1;
  g_FontRegistry.current = index;
  FONT* font = g_FontRegistry.GetFont(index);
  ASSERT_NE(font, nullptr);
  frame.OpenFontWindow(index);
  testing_ui::RunUntilIdle();
  Command(&frame, 32990);
  testing_ui::RunUntilIdle();

  FGEDIT* window = nullptr;
  for (ui::MDIChildWindow* child : frame.client()->MDIChildren())
    if (auto* w = dynamic_cast<FGEDIT*>(child)) window = w;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Send(WMX_GETWINDOWKIND), kGlyphWindowKind);
  EXPECT_EQ(window->Send(WMX_GETFONT), index);
  // Opened without a chosen cell, it stands at the code "DefaultGlyph"
  // names (which holds no glyph in this font's chart).
  EXPECT_EQ(window->Send(WMX_GETGLYPH), font->GlyphIndexAtCode(g_Options->DefaultGlyph));
  CGlyphsBar& strip = window->glyphsBar;
  EXPECT_EQ(strip.current(), g_Options->DefaultGlyph);
  ASSERT_TRUE(ui::IsWindow(&strip));
  EXPECT_EQ(strip.font(), font);
  EXPECT_EQ(strip.count(), font->last_code + 1);
  EXPECT_GT(strip.count(), 0);
  Command(window, CCompleteEditFrame::kStripCommand);
  testing_ui::RunUntilIdle();
  ASSERT_TRUE(strip.IsVisible());
  const ui::Rect client = window->GetClientRect();
  const ui::Rect stripRect = strip.GetRectInParent();
  EXPECT_EQ(stripRect.Height(), strip.cellHeight());
  EXPECT_EQ(stripRect.Width(), client.Width());
  EXPECT_EQ(stripRect.bottom, client.bottom - 1);

  // Going to a glyph names it in the caption and makes its code current.
  // The glyph after the first one, at whatever code the chart gives it.
  const int32_t a = 1;
  ASSERT_NE(font->GetGlyph(a), nullptr);
  const std::string name = font->GetGlyph(a)->Name();
  const int32_t code = font->FindCodeOfGlyph(a);
  ASSERT_GE(code, 0);
  window->Send(WMX_GOTOGLYPH, ui::WPARAM(a));
  EXPECT_EQ(window->Send(WMX_GETGLYPH), a);
  EXPECT_EQ(strip.current(), code);
  EXPECT_NE(window->GetText().find("] " + name + " from "), std::string::npos) << window->GetText();
  // The view in the middle shows that glyph, under the rulers and the marks.
  ASSERT_NE(window->view(), nullptr);
  EXPECT_EQ(window->view()->glyphIndex, a);
  EXPECT_EQ(window->view()->glyph, font->GetGlyph(a));
  EXPECT_TRUE(ui::IsWindow(&window->hRuler));
  EXPECT_TRUE(ui::IsWindow(&window->marks));
  EXPECT_EQ(window->view()->GetRectInParent().top, window->hRuler.GetRectInParent().bottom);

  // The strip's menu: Show Caption switches the captions, and the strip's
  // height follows.
  const bool captions = strip.captions();
  const int32_t before = strip.cellHeight();
  Command(window, CGlyphsBar::kShowCaption);
  testing_ui::RunUntilIdle();
  EXPECT_NE(strip.captions(), captions);
  EXPECT_NE(strip.cellHeight(), before);
  EXPECT_EQ(strip.GetWindowRect().Height(), strip.cellHeight());

  // Tab in the strip: the focus goes between the strip and the view.
  strip.SetFocus();
  Command(window, CGlyphsBar::kSwitchFocus);
  EXPECT_EQ(ui::Window::GetFocus(), window->view());
  Command(window, CGlyphsBar::kSwitchFocus);
  EXPECT_EQ(ui::Window::GetFocus(), &strip);

  // A drag from empty space over the whole view is a selection marquee of
  // the edit tool (the makers of both were registered when the frame was
  // made): every node of the glyph ends up selected, and the marquee has
  // popped itself.
  CEditWnd* view = window->view();
  TOOL* bottom = view->currentTool();
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->previous, nullptr);
  EXPECT_EQ(window->mainTool, main_tool::kEdit);
  const ui::Rect area = view->GetClientRect();
  testing_ui::MouseDown(view, testing_ui::Button::kLeft, {area.left + 1, area.top + 1});
  testing_ui::RunUntilIdle();
  EXPECT_NE(view->currentTool(), bottom);
  testing_ui::MouseMove(view, {area.right - 2, area.bottom - 2});
  testing_ui::MouseUp(view, testing_ui::Button::kLeft, {area.right - 2, area.bottom - 2});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(view->currentTool(), bottom);
  const GLYPH* shown = font->GetGlyph(a);
  ASSERT_GT(shown->NodeCount(), 0);
  for (int32_t i = 0; i < shown->NodeCount(); ++i)
    EXPECT_TRUE(shown->GetNode(i)->IsSelected()) << "node " << i;
}

// The Standard toolbar's printer prints the active font's chart, through
// the print dialog, into the file it names.
TEST_F(FrameCase, PrintPrintsTheActiveFontsChart) {
  CountingFrame& frame = Loaded();
  apptest::AddEmptyFont("Printed", 3);
  g_FontRegistry.GetFont(0)->BuildIndexCodeMap();  // codes 0 to 2
  frame.OpenFontWindow(0);
  testing_ui::RunUntilIdle();
  const std::filesystem::path pdf = dir_ / "chart.pdf";
  int dialogs = 0;
  ui::SetPrintDialogPresenter([&](ui::PrintDialogData& data) {
    ++dialogs;
    data.settings.outputFile = pdf.string();
    return true;
  });
  frame.Send(ui::msg::kCommand, ui::MakeWParam(57607, 0), 0);
  ui::SetPrintDialogPresenter(nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

// What macros print reaches the Output bar's panel, which shows itself at
// the first line; WMX_OUTPUTTEXT with wParam set empties it.
TEST_F(FrameCase, OutputLinesGoToTheOutputBar) {
  CountingFrame& frame = Loaded();
  ui::ControlBar* bar = frame.panels().Bar(kBarOutput);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->style() & ui::ws::kVisible, 0u);  // the frame is not shown
  ASSERT_FALSE(bar->Children().empty());
  auto* panel = dynamic_cast<ui::Dialog*>(bar->Children().front());
  ASSERT_NE(panel, nullptr);
  ui::Window* edit = panel->GetDlgItem(1734);
  ASSERT_NE(edit, nullptr);
  frame.Send(WMX_OUTPUTTEXT, 0, reinterpret_cast<ui::LPARAM>("hello\nwor"));
  EXPECT_NE(bar->style() & ui::ws::kVisible, 0u);
  EXPECT_EQ(edit->GetText(), "hello\r\n");
  frame.Send(WMX_OUTPUTTEXT, 0, reinterpret_cast<ui::LPARAM>("ld\n"));
  EXPECT_EQ(edit->GetText(), "hello\r\nworld\r\n");
  frame.Send(WMX_OUTPUTTEXT, 1, 0);
  EXPECT_EQ(edit->GetText(), "");
}

// ---------------------------------------------------------------------------
// Closing.

TEST_F(FrameCase, ClosingWithNoFontSavesAtOnce) {
  CountingFrame& frame = Loaded();
  frame.Post(ui::msg::kClose);
  testing_ui::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(&frame));
  EXPECT_TRUE(frame.closed.empty());
  const SettingsStore file = SettingsFile();
  EXPECT_TRUE(file.Has("Options", "Backup"));
  for (const char* value :
       {"MainWndX", "MainWndY", "MainWndWidth", "MainWndHeight", "MainWndState"})
    EXPECT_TRUE(file.Has("General", value)) << value;
}

TEST_F(FrameCase, CancelInASavePromptStopsTheClose) {
  CountingFrame& frame = Loaded();
  for (const char* name : {"A", "B", "C"})
    apptest::AddEmptyFont(name);
  frame.cancelCloseAt = 2;
  frame.Send(ui::msg::kClose);
  // The first closed, the second answered Cancel: the others stay open.
  ASSERT_EQ(frame.closed.size(), 2u);
  EXPECT_EQ(frame.closed[0], std::make_pair(int32_t(0), true));
  EXPECT_EQ(frame.closed[1], std::make_pair(int32_t(0), true));
  EXPECT_EQ(g_FontRegistry.Count(), 2);
  EXPECT_TRUE(ui::IsWindow(&frame));
  EXPECT_TRUE(frame.closingAllowed());
  // Neither the preferences nor any place was written.
  const SettingsStore file = SettingsFile();
  EXPECT_FALSE(file.HasSection("Options"));
  EXPECT_FALSE(file.HasSection("General"));

  // Answered the next time, the close goes through.
  frame.cancelCloseAt = 0;
  frame.Send(ui::msg::kClose);
  EXPECT_EQ(g_FontRegistry.Count(), 0);
  EXPECT_FALSE(ui::IsWindow(&frame));
  EXPECT_TRUE(SettingsFile().Has("General", "MainWndState"));
}

}  // namespace
