// The interpreter's life as the main frame runs it (start, restart), the
// trace pump, and the Macro toolbar's lists: the macro folders, the programs
// of the chosen folder and the tool macros; on a fake interpreter and a
// program folder of the case's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/fake_interpreter.h"
#include "app/hub_fakes.h"
#include "appkit/panel_toolbar.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_combo_box_button.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/docking.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;
namespace testing_ui = ui::testing;

constexpr uint32_t kToolCombo = 33357;
constexpr uint32_t kFolderCombo = 34189;
constexpr uint32_t kProgramCombo = 33359;

// Recording services whose interpreter start and stop reach the installed
// table as the program's do; the start reads the system macros as the
// scripting module's start does, and notes the frame's macro flag.
class MacroListsServices : public apptest::RecordingServices {
 public:
  const FMAIN* frame = nullptr;
  std::vector<int> flagsAtStart;

  int StartInterpreter() override {
    RecordingServices::StartInterpreter();
    if (frame) flagsAtStart.push_back(frame->macroRunning());
    const int started = MAIN_FRAME_SERVICES::StartInterpreter();
    g_SystemMacros.Scan();
    return started;
  }
  void StopInterpreter() override {
    RecordingServices::StopInterpreter();
    MAIN_FRAME_SERVICES::StopInterpreter();
  }
};

// A window beside the frame that counts one posted message and the presses
// that reach it.
class MacroListsPostBox : public ui::Window {
 public:
  static constexpr uint32_t kCounted = ui::msg::kUser + 77;
  int counted = 0;
  int presses = 0;

  void Make() {
    ui::WindowClass cls;
    cls.name = "SxMacroListsPostBox";
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(
        Create(cls.name, "box", ui::ws::kPopup | ui::ws::kVisible, 0, {0, 0, 60, 60}, nullptr, 0));
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == kCounted) ++counted;
    if (message == ui::msg::kLButtonDown) ++presses;
    return DefaultProc(message, wParam, lParam);
  }
};

class MacroListsCase : public apptest::AppCase {
 protected:
  void SetUp() override {
    AppCase::SetUp();
    python_ = g_PythonAvailable;
    program_ = dir_ / "program";
    fs::create_directories(program_ / "macros");
    services_.programFolder = program_.string() + "/";
    services_.interpreter = 1;
    servicesBefore_ = SetMainFrameServices(&services_);
    scope_.emplace(fake_);
  }
  void TearDown() override {
    frame_.reset();
    scope_.reset();
    SetMainFrameServices(servicesBefore_);
    g_SystemMacros.Clear();
    g_PythonAvailable = python_;
    AppCase::TearDown();
  }

  FMAIN& Load() {
    frame_ = std::make_unique<FMAIN>();
    EXPECT_TRUE(frame_->LoadFrame());
    services_.frame = frame_.get();
    return *frame_;
  }
  void Write(const std::string& relative, const std::string& text) const {
    fs::create_directories((program_ / relative).parent_path());
    std::ofstream(program_ / relative) << text;
  }

  static CKIVToolbarComboBoxButton* Combo(uint32_t id) {
    return CKIVToolbarComboBoxButton::GetByCmd(id);
  }
  static std::vector<std::string> Items(uint32_t id) {
    std::vector<std::string> items;
    const CKIVToolbarComboBoxButton* combo = Combo(id);
    if (combo == nullptr) {
      ADD_FAILURE() << "no combo " << id;
      return items;
    }
    for (int i = 0; i < combo->GetCount(); ++i)
      items.emplace_back(combo->GetItem(i));
    return items;
  }
  static int Selected(uint32_t id) { return Combo(id) ? Combo(id)->GetCurSel() : -2; }
  bool Enabled(uint32_t id) {
    ui::CommandUI ui;
    ui.id = id;
    ui::RouteCommandUI(frame_.get(), &ui);
    return ui.enabled.value_or(false);
  }
  // The selection-ended notice the toolbar hands on from a combo.
  void SelectionEnded(uint32_t id) {
    CKIVToolbarComboBoxButton* combo = Combo(id);
    ui::Window* from = combo && combo->GetComboBox()
                           ? static_cast<ui::Window*>(combo->GetComboBox())
                           : &frame_->macroBar();
    frame_->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), ui::cbn::kSelEndOk),
                 ui::LPARAM(from));
  }
  // The programs listed, as "path below the program folder: title".
  std::vector<std::string> Programs() const {
    std::vector<std::string> shown;
    for (const FMAIN::MacroProgram& p : frame_->macroPrograms())
      shown.push_back(fs::path(p.path).lexically_relative(program_).string() + ": " + p.title);
    return shown;
  }
  // What reached the interpreter of its life and the tool imports (the
  // macro runs left out).
  std::vector<std::string> InterpreterLife() const {
    std::vector<std::string> life;
    for (const std::string& call : fake_.calls)
      if (call == "Start" || call == "Stop" || call.rfind("Import ", 0) == 0) life.push_back(call);
    return life;
  }
  static int32_t SystemMacroOfModule(const std::string& module) {
    for (int32_t i = 0; i < g_SystemMacros.Count(); ++i)
      if (g_SystemMacros.At(i)->module == module) return i;
    return -1;
  }

  ui::Application app_;
  MacroListsServices services_;
  apptest::FakeInterpreter fake_;
  std::unique_ptr<FMAIN> frame_;
  fs::path program_;

 private:
  std::optional<apptest::FakeInterpreterScope> scope_;
  MAIN_FRAME_SERVICES* servicesBefore_ = nullptr;
  int python_ = 0;
};

// ---------------------------------------------------------------------------
// The interpreter's life and the trace pump.

TEST_F(MacroListsCase, ARestartStartsAfreshAndOnlyCtrlReadsTheEncodingsAgain) {
  AppProfile().WriteString("Options", "RangesFileName", "mine.dat");
  Write("macros/system/tool/shape.py", "#SXM: Shape\n");
  FMAIN& frame = Load();
  EXPECT_EQ(InterpreterLife(), std::vector<std::string>{"Start"});
  const std::string rangesAtStart = services_.rangesPath;
  EXPECT_EQ(fs::path(rangesAtStart).filename(), "mine.dat");
  frame.FillMacroLists();
  MacroListsPostBox box;
  box.Make();

  struct Case {
    const char* name;
    bool ctrl;
    std::vector<std::string> services;
  };
  const Case cases[] = {
      {"Ctrl up: the interpreter alone", false, {"StopInterpreter", "StartInterpreter"}},
      {"Ctrl down: the encodings, code pages and ranges first",
       true,
       {"ScanEncodings", "LoadCodepages", "LoadUnicodeRanges", "StopInterpreter",
        "StartInterpreter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ctrl) testing_ui::KeyDown(ui::vk::kControl);
    testing_ui::RunUntilIdle();
    // Halfway to a pump: the start counts from nothing again.
    for (int i = 0; i < 50; ++i)
      FMAIN::PythonTracePump(0);
    services_.Clear();
    services_.rangesPath.clear();
    services_.flagsAtStart.clear();
    fake_.calls.clear();
    frame.Send(WMX_REQUEST, 2012, 0);
    if (c.ctrl) testing_ui::KeyUp(ui::vk::kControl);
    testing_ui::RunUntilIdle();

    EXPECT_EQ(services_.calls, c.services);
    EXPECT_EQ(services_.rangesPath, c.ctrl ? rangesAtStart : "");
    // Python code runs while the interpreter starts: the flag lets it.
    EXPECT_EQ(services_.flagsAtStart, std::vector<int>{1});
    EXPECT_EQ(frame.macroRunning(), 0);
    EXPECT_EQ(InterpreterLife(), (std::vector<std::string>{"Stop", "Start", "Import shape"}));
    EXPECT_EQ(Items(kToolCombo), std::vector<std::string>{"Shape"});

    box.counted = 0;
    box.Post(MacroListsPostBox::kCounted, 0, 0);
    for (int i = 0; i < 99; ++i)
      FMAIN::PythonTracePump(0);
    EXPECT_EQ(box.counted, 0);
    FMAIN::PythonTracePump(0);
    EXPECT_EQ(box.counted, 1);
  }
}

TEST_F(MacroListsCase,
       ThePumpRunsEveryHundredthEventKeepsInputForTheMacroToolbarAndAnswersTheFlag) {
  Write("macros/system/tool/shape.py", "#SXM: Shape\n");
  FMAIN& frame = Load();
  MacroListsPostBox box;
  box.Make();
  testing_ui::RunUntilIdle();

  FMAIN::ResetTracePump();
  box.Post(MacroListsPostBox::kCounted, 0, 0);
  for (int event = 1; event < 100; ++event)
    EXPECT_EQ(FMAIN::PythonTracePump(0), 0);  // no macro runs
  EXPECT_EQ(box.counted, 0);
  FMAIN::PythonTracePump(0);
  EXPECT_EQ(box.counted, 1);

  // A press on another window is dropped and a close request refused; the
  // rest is dispatched.
  testing_ui::Click(&box, {5, 5});
  frame.Post(ui::msg::kClose, 0, 0);
  box.Post(MacroListsPostBox::kCounted, 0, 0);
  for (int event = 0; event < 100; ++event)
    FMAIN::PythonTracePump(0);
  EXPECT_EQ(box.counted, 2);
  EXPECT_EQ(box.presses, 0);
  EXPECT_TRUE(ui::IsWindow(&frame));

  // While the frame runs Python code (a tool module's import) the code goes
  // on, and a restart asked for meanwhile is refused: it would pull the
  // modules from under that code. Once it ended the answer is 0.
  int answerInside = -1;
  fake_.onImport = [&](const std::string&, const SCRIPTING_RUN_HOOKS*) {
    answerInside = FMAIN::PythonTracePump(0);
    frame.Send(WMX_REQUEST, 2012, 0);
    return 1;
  };
  services_.Clear();
  frame.FillMacroLists();
  EXPECT_EQ(answerInside, 1);
  EXPECT_EQ(services_.Count("StopInterpreter"), 0);
  EXPECT_EQ(FMAIN::PythonTracePump(0), 0);

  // Without a main window nothing can stop the code.
  frame_.reset();
  EXPECT_EQ(FMAIN::PythonTracePump(0), 1);
}

// ---------------------------------------------------------------------------
// The lists.

TEST_F(MacroListsCase, TheFoldersAreRealFoldersButTheSystemOneAndAChosenFolderListsItsPrograms) {
  Write("macros/a.py", "#SXM: Alpha\nprint(1)\n");
  Write("macros/b.py", "print(2)\n");
  Write("macros/.hidden.py", "#SXM: Hidden\n");
  Write("macros/notes.txt", "#SXM: Notes\n");
  Write("macros/Gamma", "a file, not a folder\n");
  // Two copies of one macro keep its title line.
  Write("macros/Beta/x.py", "#SXM: Same\n");
  Write("macros/Beta/y.py", "#SXM: Same\n");
  fs::create_directories(program_ / "macros/alpha");
  for (const char* skipped : {"System", "system", ".git"})
    fs::create_directories(program_ / "macros" / skipped);
  fs::create_directory_symlink(program_ / "macros/Beta", program_ / "macros/linked");
  FMAIN& frame = Load();
  frame.FillMacroLists();

  const std::vector<std::string> folders{"Top level", "Beta", "alpha"};
  EXPECT_EQ(frame.macroFolders(), folders);
  EXPECT_EQ(Items(kFolderCombo), folders);
  EXPECT_EQ(Selected(kFolderCombo), 0);
  EXPECT_EQ(frame.currentMacroFolder(), "");
  EXPECT_EQ(Programs(), (std::vector<std::string>{"macros/a.py: Alpha", "macros/b.py: b"}));
  EXPECT_EQ(Items(kProgramCombo), (std::vector<std::string>{"Alpha", "b"}));
  EXPECT_EQ(Selected(kProgramCombo), 0);
  EXPECT_TRUE(Enabled(kToolCombo));
  EXPECT_TRUE(Enabled(kFolderCombo));
  EXPECT_TRUE(Enabled(kProgramCombo));

  // Chosen with the keyboard as the user does: the folder's programs, a
  // repeated title told apart by its file name, each item naming its own.
  ui::ShowControlBar(&frame, &frame.macroBar(), true, false);
  frame.Show(ui::sw::kShow);
  testing_ui::RunUntilIdle();
  ui::ComboBox* control = Combo(kFolderCombo)->GetComboBox();
  ASSERT_NE(control, nullptr);
  control->SetFocus();
  testing_ui::KeyPress(ui::vk::kDown);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(frame.currentMacroFolder(), "Beta");
  EXPECT_EQ(Programs(),
            (std::vector<std::string>{"macros/Beta/x.py: Same", "macros/Beta/y.py: Same"}));
  EXPECT_EQ(Items(kProgramCombo), (std::vector<std::string>{"Same", "Same (y.py)"}));
  EXPECT_EQ(Combo(kProgramCombo)->GetItemData(1), 1u);

  // An empty folder: no program, none selected, the list disabled.
  testing_ui::KeyPress(ui::vk::kDown);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(frame.currentMacroFolder(), "alpha");
  EXPECT_TRUE(Items(kProgramCombo).empty());
  EXPECT_EQ(Selected(kProgramCombo), -1);
  EXPECT_FALSE(Enabled(kProgramCombo));

  // Filled again, the current folder stays while it is there and gives way
  // to the top level when it is gone.
  frame.FillMacroLists();
  EXPECT_EQ(frame.currentMacroFolder(), "alpha");
  EXPECT_EQ(Selected(kFolderCombo), 2);
  fs::remove(program_ / "macros/alpha");
  frame.FillMacroLists();
  EXPECT_EQ(frame.currentMacroFolder(), "");
  EXPECT_EQ(Selected(kFolderCombo), 0);
  EXPECT_EQ(Items(kProgramCombo), (std::vector<std::string>{"Alpha", "b"}));

  // One file added by path: only one that is there.
  EXPECT_EQ(frame.AddMacroProgram((program_ / "macros/gone.py").string()), 0);
  EXPECT_EQ(frame.AddMacroProgram((program_ / "macros/Beta/x.py").string()), 1);
  EXPECT_EQ(Items(kProgramCombo), (std::vector<std::string>{"Alpha", "b", "Same"}));
  EXPECT_EQ(Combo(kProgramCombo)->GetItemData(2), 2u);
}

TEST_F(MacroListsCase, ToolMacrosAreImportedByNameAndOnlyTitledImportableOnesAreOffered) {
  // The first is a legal file name whose name would be code if it were
  // formatted into an import statement.
  Write("macros/system/tool/x;import os.py", "#SXM: Bad\n");
  Write("macros/system/tool/xray.py", "#SXM: X-ray\n");
  Write("macros/system/tool/zulu.py", "#SXM: \nimport sys\n");
  Write("macros/system/Init.py", "pass\n");
  FMAIN& frame = Load();
  frame.FillMacroLists();

  EXPECT_EQ(fake_.Starting("Import"),
            (std::vector<std::string>{"Import x;import os", "Import xray", "Import zulu"}));
  // The refused one's report goes where the frame's output goes.
  const SCRIPTING_RUN_HOOKS hooks = FMAIN::RunHooks();
  EXPECT_EQ(fake_.lastHooks.stdOut, hooks.stdOut);
  EXPECT_EQ(fake_.lastHooks.stdErr, hooks.stdErr);
  EXPECT_EQ(fake_.lastHooks.trace, hooks.trace);
  const int32_t xray = SystemMacroOfModule("xray");
  ASSERT_GE(xray, 0);
  EXPECT_EQ(Items(kToolCombo), std::vector<std::string>{"X-ray"});
  EXPECT_EQ(Selected(kToolCombo), 0);
  EXPECT_EQ(Combo(kToolCombo)->GetItemData(0), uint32_t(xray));
  ASSERT_EQ(g_SystemMacros.comboItems.size(), 1u);
  EXPECT_EQ(g_SystemMacros.comboItems[0]->macroIndex, xray);
  EXPECT_EQ(g_SystemMacros.comboItems[0]->module, "xray");
  // The glyph window asks which tool macro its Python tool runs.
  const auto module = reinterpret_cast<const char*>(frame.Send(WMX_QUERY, 13, 0));
  ASSERT_NE(module, nullptr);
  EXPECT_STREQ(module, "xray");

  // Chosen in the list: the active glyph window restarts its Python tool,
  // and no other tool.
  const int32_t font = apptest::AddEmptyFont("Font", 2);
  hubtest::FakeDocument* glyphWindow =
      hubtest::FakeDocument::Open(&frame, kGlyphWindowKind, font, 0);
  ASSERT_NE(glyphWindow, nullptr);
  for (const int kind : {3, 7}) {
    SCOPED_TRACE(kind);
    glyphWindow->toolKind = kind;
    glyphWindow->Forget();
    SelectionEnded(kToolCombo);
    EXPECT_EQ(glyphWindow->CountCalls("RestartPythonTool " + std::to_string(xray)),
              kind == 7 ? 1 : 0);
  }

  // Without tool macros: none imported, none offered, nothing selected.
  fs::remove_all(program_ / "macros/system/tool");
  g_SystemMacros.Scan();
  fake_.calls.clear();
  frame.FillMacroLists();
  EXPECT_TRUE(fake_.Starting("Import").empty());
  EXPECT_TRUE(Items(kToolCombo).empty());
  EXPECT_EQ(Selected(kToolCombo), -1);
  EXPECT_TRUE(g_SystemMacros.comboItems.empty());
}

TEST_F(MacroListsCase, WithoutTheInterpreterNothingIsListedOrRestarted) {
  services_.interpreter = 0;
  Write("macros/a.py", "#SXM: Alpha\n");
  Write("macros/Beta/x.py", "#SXM: Ex\n");
  Write("macros/system/tool/shape.py", "#SXM: Shape\n");
  FMAIN& frame = Load();
  g_SystemMacros.Scan();
  frame.FillMacroLists();
  EXPECT_EQ(frame.AddMacroProgram((program_ / "macros/a.py").string()), 0);
  frame.Send(WMX_REQUEST, 2012, 0);

  EXPECT_EQ(fake_.calls, std::vector<std::string>{});
  EXPECT_TRUE(frame.macroFolders().empty());
  EXPECT_TRUE(frame.macroPrograms().empty());
  EXPECT_EQ(services_.Count("StopInterpreter"), 0);
  for (const uint32_t id : {kToolCombo, kFolderCombo, kProgramCombo}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Items(id).empty());
    EXPECT_FALSE(Enabled(id));
  }
}

TEST_F(MacroListsCase, AResetMacroToolbarGetsItsListsAndImageBack) {
  Write("macros/system/tool/xray.py", "#SXM: X-ray\n");
  Write("macros/a.py", "#SXM: Alpha\n");
  Write("macros/Beta/x.py", "#SXM: Ex\n");
  FMAIN& frame = Load();
  frame.FillMacroLists();
  ASSERT_TRUE(Combo(kFolderCombo)->SelectItem(1));
  SelectionEnded(kFolderCombo);
  ASSERT_EQ(frame.currentMacroFolder(), "Beta");

  CKIVToolBar& bar = frame.macroBar();
  ASSERT_TRUE(bar.ResetToResource());
  struct Case {
    uint32_t id;
    int32_t width;
    int32_t listHeight;
    std::vector<std::string> items;
    int selected;
  };
  const Case cases[] = {
      {kToolCombo, 80, 200, {"X-ray"}, 0},
      {kFolderCombo, 120, 240, {"Top level", "Beta"}, 1},
      {kProgramCombo, 140, 240, {"Ex"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* combo = dynamic_cast<CKIVToolbarComboBoxButton*>(bar.GetButton(bar.CommandToIndex(c.id)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Combo(c.id), combo);
    EXPECT_EQ(combo->GetWidth(), c.width);
    EXPECT_EQ(combo->GetDropDownHeight(), c.listHeight);
    EXPECT_EQ(Items(c.id), c.items);
    EXPECT_EQ(combo->GetCurSel(), c.selected);
  }
  EXPECT_NE(dynamic_cast<CMyToolbarImage*>(bar.GetButton(bar.CommandToIndex(437))), nullptr);
}

}  // namespace
