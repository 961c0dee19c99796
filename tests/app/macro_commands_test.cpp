// The main frame's macro commands on a fake interpreter: running macro files
// and system macros, Stop, the commands' states, Ctrl+R, the ten Shift+Alt
// keys and their settings, and the output writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/fake_interpreter.h"
#include "app/hub_fakes.h"
#include "appkit/progress.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_combo_box_button.h"
#include "framework/kiv_toolbar.h"
#include "platform/digest.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"

namespace macro_commands_test {

namespace t = ui::testing;
using hubtest::FakeDocument;

// Drives a main frame with window messages, commands and key presses, and checks what arrives at
// three recorders: the fake interpreter's call list, the panels and the frame's own request list.
// The fixture installs the recorders, loads the frame, then empties the lists so that a case
// counts from nothing. A run calls the fake's onRun while it lasts, which lets a case press Stop,
// start a second run or read a button in the middle of it. The interpreter flag, the system macros
// and the installed services and panels are shared by the whole process, so TearDown must put them
// back.
constexpr uint32_t kRun = 33190;
constexpr uint32_t kStop = 33191;
constexpr uint32_t kEdit = 33192;
constexpr uint32_t kReset = 33193;
constexpr uint32_t kAssign = 34206;
constexpr uint32_t kMacroPrograms = 33359;

// The panels of the hub's tests, also recording what the frame hands the
// macro editor and the output panel.
class MacroPanels : public hubtest::RecordingPanels {
 public:
  std::vector<std::string> lines;
  std::vector<std::string> opened;
  int editorRuns = 0;
  int clears = 0;

  void MacroPanelRun() override { ++editorRuns; }
  void MacroPanelOpenFile(const std::string& path) override { opened.push_back(path); }
  void OutputAddLine(const std::string& line) override { lines.push_back(line); }
  void OutputClear() override { ++clears; }
};

// A main frame that records the requests it sends itself.
class RequestFrame : public FMAIN {
 public:
  std::vector<int> requests;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Noted before the base class handles it, so the list shows what was asked for, whatever the
    // frame then does with the request.
    if (message == WMX_REQUEST) requests.push_back(int(wParam));
    return FMAIN::WindowProc(message, wParam, lParam);
  }
};

// The progress object for the life of a case's block.
struct MacroProgressScope {
  // Tied to a scope because a failed ASSERT returns from the case at once; the destructor still
  // removes the progress object.
  explicit MacroProgressScope(ui::Window* owner) { ProgressCreate(owner); }
  ~MacroProgressScope() { ProgressDestroy(); }
};

// A command's state as the update handlers leave it.
bool MacroCommandEnabled(FMAIN& frame, uint32_t id) {
  ui::CommandUI ui;
  ui.id = id;
  ui::CommandTarget* entry = &frame;
  const bool answered = ui::RouteCommandUI(entry, &ui);
  // An explicit answer from an update handler wins. Without one the command counts as enabled if
  // some target answered the update or has a handler for the id, so a command nobody knows comes
  // out disabled.
  return ui.enabled.value_or(answered || ui::RouteHasCommandHandler(entry, id));
}

// A frame with the interpreter bound to the fake, shown, its Macro
// programs combo emptied.
class MacroCommandsCase : public apptest::AppCase {
 protected:
  void SetUp() override {
    AppCase::SetUp();
    pythonBefore_ = g_PythonAvailable;
    // The interpreter setting, the fake, the services and the panels must be in place before
    // LoadFrame, so that what the frame does while loading reaches them and nothing real.
    services_.interpreter = 1;
    scope_ = std::make_unique<apptest::FakeInterpreterScope>(fake_);
    servicesBefore_ = SetMainFrameServices(&services_);
    panelsBefore_ = SetMainFramePanels(&panels_);
    frame_ = std::make_unique<RequestFrame>();
    ASSERT_TRUE(frame_->LoadFrame());
    frame_->Show(ui::sw::kShow);
    frame_->SetActive();
    t::RunUntilIdle();
    ASSERT_EQ(g_PythonAvailable, 1);
    combo_ = Combo();
    ASSERT_NE(combo_, nullptr);
    // Loading may have filled the combo, the program list, the system macros and the recorders.
    // They are emptied here so that item indexes start at 0 and call counts belong to the case
    // alone.
    combo_->RemoveAllItems();
    Programs().clear();
    g_SystemMacros.Clear();
    fake_.calls.clear();
    panels_.lines.clear();
  }
  void TearDown() override {
    // A hook left behind would hold references to a helper's dead locals. After it the frame goes
    // first, while its panels, services and interpreter are still installed; the earlier ones then
    // return in the reverse order of SetUp.
    ui::SetIdleHook(nullptr);
    frame_.reset();
    g_SystemMacros.Clear();
    SetMainFramePanels(panelsBefore_);
    SetMainFrameServices(servicesBefore_);
    scope_.reset();
    g_PythonAvailable = pythonBefore_;
    AppCase::TearDown();
  }

  FMAIN& frame() { return *frame_; }
  ui::LRESULT Command(uint32_t id) {
    return frame_->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), 0), 0);
  }
  ui::LRESULT Send(uint32_t message, ui::WPARAM wParam, const std::string& text) {
    // The pointer is good only during the call. Send returns after the frame has handled the
    // message, so a temporary string will do; a posted message would read freed memory.
    return frame_->Send(message, wParam, reinterpret_cast<ui::LPARAM>(text.c_str()));
  }

  // A file of the case holding `bytes`; its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    // Binary mode keeps CR LF and control bytes exactly as given. The unnamed stream closes at the
    // end of this statement, so the bytes are in the file before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // The texts the interpreter was given to run.
  std::vector<std::string> RunTexts() const {
    std::vector<std::string> texts;
    for (const std::string& call : fake_.Starting("RunText "))
      texts.push_back(call.substr(8));
    return texts;
  }

  // The Macro programs combo, put on the Macro toolbar when it is not on a
  // bar yet.
  CKIVToolbarComboBoxButton* Combo() {
    if (auto* combo = CKIVToolbarComboBoxButton::GetByCmd(kMacroPrograms)) return combo;
    // The button passed in is a temporary, so the one to keep has to be looked up again by its
    // command id.
    frame_->macroBar().ReplaceButton(kMacroPrograms, CKIVToolbarComboBoxButton(kMacroPrograms, -1));
    return CKIVToolbarComboBoxButton::GetByCmd(kMacroPrograms);
  }
  // The frame's program list as its lists fill it.
  std::vector<FMAIN::MacroProgram>& Programs() {
    // The accessor is const, but a case must fill the list by hand. Whoever changes it has to keep
    // the combo in step, as an item's data is an index into this list.
    return const_cast<std::vector<FMAIN::MacroProgram>&>(frame_->macroPrograms());
  }
  // A program record and its combo item (item data: its index, or `data`
  // when given), chosen in the combo.
  void AddProgram(const std::string& path, const std::string& title, int32_t data = -2) {
    // Taken before the record is added: with two programs already listed the new one gets data 2,
    // its own index. Passing -1 makes an item that is selected but names no program.
    if (data == -2) data = int32_t(Programs().size());
    Programs().push_back({path, title});
    combo_->AddItem(title, uint32_t(data));
    ASSERT_TRUE(combo_->SelectItem(title));
  }
  void Deselect() {
    // The button and its drop-down control each hold a selection, and the control may not exist
    // yet. Clearing just one would leave the two disagreeing.
    combo_->m_iSelIndex = -1;
    if (ui::ComboBox* box = combo_->GetComboBox()) box->SetCurSel(-1);
  }

  // Assign to keyboard, its menu answered by clicking the item at
  // `position` (0 Cancel, 2 + n the key Shift+Alt+n).
  void ChooseInAssignMenu(int position) {
    // The command does not return while its menu is open, so the click has to come from the idle
    // hook. The first idle that finds a menu clicks the middle of the item, position 5 for key 3.
    // If a menu is still open at a later idle it is ended, so a missed click fails the case and
    // does not hang it.
    bool clicked = false;
    ui::SetIdleHook([&](long) {
      const std::vector<ui::Window*> windows = ui::TrackingMenuWindows();
      if (windows.empty()) return false;
      if (!clicked) {
        clicked = true;
        const ui::Rect item = ui::TrackingMenuItemRect(0, position);
        t::Click(windows[0], ui::Point{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        return true;
      }
      ui::EndMenu();
      return false;
    });
    Command(kAssign);
    // The hook refers to the local `clicked`, so it must be gone before this function returns.
    ui::SetIdleHook(nullptr);
    EXPECT_TRUE(clicked);
  }
  void PressKeys(std::vector<uint32_t> modifiers, uint32_t key) {
    for (uint32_t m : modifiers)
      t::KeyDown(m);
    t::KeyPress(key);
    // Released in the reverse order of pressing: Shift, Alt, digit, then Alt up and Shift up.
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
      t::KeyUp(*m);
    t::RunUntilIdle();
  }

  // Members are destroyed last to first, so the application outlives the frame, and so do the
  // services, panels and fake interpreter declared between them.
  ui::Application app_;
  apptest::RecordingServices services_;
  MacroPanels panels_;
  apptest::FakeInterpreter fake_;
  std::unique_ptr<RequestFrame> frame_;
  // Not owned: the button belongs to the toolbar, so the pointer is dead once the frame is reset.
  CKIVToolbarComboBoxButton* combo_ = nullptr;

 private:
  int pythonBefore_ = 0;
  std::unique_ptr<apptest::FakeInterpreterScope> scope_;
  MAIN_FRAME_SERVICES* servicesBefore_ = nullptr;
  MAIN_FRAME_PANELS* panelsBefore_ = nullptr;
};

// ---------------------------------------------------------------------------
// Running files and system macros.

TEST_F(MacroCommandsCase, AMacroFileRunsPreparedAndTheFrameIsIdleAfter) {
  std::filesystem::create_directory(dir_ / "folder");
  // One byte over kMacroFileMax, which puts this case right at the edge of the limit.
  const std::string tooLarge = WriteFile("large.py", "");
  std::filesystem::resize_file(tooLarge, kMacroFileMax + 1);  // sparse: nothing written
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> ran;
  };
  // The expected texts show the preparation: CR LF becomes LF, blanks and control characters are
  // cut from the end, and one line break is added. "x = 2" followed by the bytes 01, 7F and 1A
  // thus runs as "x = 2" and a line break. A file with nothing left after the cut never reaches
  // the interpreter.
  const Case cases[] = {
      {"zero bytes", WriteFile("empty.py", ""), {}},
      {"only blanks", WriteFile("blank.py", " \r\n\t\n"), {}},
      {"blank lines at the end",
       WriteFile("tail.py", "a = 1\nprint(a)\n\n\n  \n"),
       {"a = 1\nprint(a)\n"}},
      {"CR LF", WriteFile("crlf.py", "a = 1\r\nprint(a)\r\n"), {"a = 1\nprint(a)\n"}},
      {"control characters at the end", WriteFile("ctl.py", "x = 2\x01\x7f\x1a"), {"x = 2\n"}},
      // UTF-8 "é" (C3 A9) ends a word, not the text.
      {"a letter of 128 and above at the end",
       WriteFile("utf8.py", "# caf\xC3\xA9"),
       {"# caf\xC3\xA9\n"}},
      {"missing", (dir_ / "missing.py").string(), {}},
      {"a folder", (dir_ / "folder").string(), {}},
      {"larger than the limit", tooLarge, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.calls.clear();
    panels_.lines.clear();
    // A wParam of 0 gives no digest, so the contents are not compared with anything.
    Send(WMX_RUNMACROFILE, 0, c.path);
    EXPECT_EQ(RunTexts(), c.ran);
    EXPECT_EQ(frame().macroRunning(), 0);
    // Only the file that is too large is reported, by its path. An empty file, a missing one and a
    // folder are passed over without a line.
    if (c.path == tooLarge) {
      ASSERT_EQ(panels_.lines.size(), 1u);
      EXPECT_NE(panels_.lines[0].find(tooLarge), std::string::npos) << panels_.lines[0];
    } else {
      EXPECT_TRUE(panels_.lines.empty());
    }
  }

  // The run's hooks: both writers and the frame's trace pump.
  Send(WMX_RUNMACROFILE, 0, WriteFile("hooks.py", "pass"));
  EXPECT_NE(fake_.lastHooks.stdOut, nullptr);
  EXPECT_NE(fake_.lastHooks.stdErr, nullptr);
  EXPECT_EQ(fake_.lastHooks.trace, &FMAIN::PythonTracePump);
}

TEST_F(MacroCommandsCase, AFileRunsOnlyWithTheBytesItWasTrustedWith) {
  const std::string path = WriteFile("project.sxw", "print(1)");
  // The digest covers the file's bytes as they are, before the final line break is added: it is
  // taken of "print(1)", while the interpreter gets "print(1)" and a line break. Both digests are
  // named strings because the message carries only a pointer to their text.
  const std::string right = ui::Sha256Hex("print(1)");
  const std::string wrong = ui::Sha256Hex("print(2)");
  panels_.lines.clear();
  Send(WMX_RUNMACROFILE, reinterpret_cast<ui::WPARAM>(wrong.c_str()), path);
  EXPECT_TRUE(RunTexts().empty());
  ASSERT_EQ(panels_.lines.size(), 1u);
  EXPECT_NE(panels_.lines[0].find("changed after it was trusted"), std::string::npos);
  EXPECT_EQ(frame().macroRunning(), 0);
  Send(WMX_RUNMACROFILE, reinterpret_cast<ui::WPARAM>(right.c_str()), path);
  EXPECT_EQ(RunTexts(), std::vector<std::string>{"print(1)\n"});
}

TEST_F(MacroCommandsCase, StopClosesTheMacrosProgressEvenWhenNothingRan) {
  const MacroProgressScope progress(&frame());
  // Stands for a progress that was left open. The empty file gives the interpreter nothing to run,
  // yet the depth must still go from 1 to 0, so the closing may not depend on a run having taken
  // place.
  ProgressBegin(nullptr);
  ASSERT_EQ(ProgressDepth(), 1);
  Send(WMX_RUNMACROFILE, 0, WriteFile("empty.py", ""));
  EXPECT_TRUE(RunTexts().empty());
  EXPECT_EQ(ProgressDepth(), 0);
  EXPECT_EQ(frame().macroRunning(), 0);
  // Without a progress open Stop closes nothing.
  Command(kStop);
  EXPECT_EQ(ProgressDepth(), 0);
}

TEST_F(MacroCommandsCase, StopPressedInsideARunEndsItAtTheNextTraceEvent) {
  const MacroProgressScope progress(&frame());
  // Starts at -1, a value the trace hook is not expected to give, so a callback that never ran
  // cannot pass for an answer of 0.
  int traceAnswer = -1;
  bool stopEnabled = false;
  fake_.onRun = [&](const std::string&, const SCRIPTING_RUN_HOOKS* hooks) {
    ProgressBegin(nullptr);  // the macro's own progress
    EXPECT_EQ(frame().macroRunning(), 1);
    stopEnabled = MacroCommandEnabled(frame(), kStop);
    // The user's Stop, dispatched by the trace pump inside the run.
    Command(kStop);
    EXPECT_EQ(frame().macroRunning(), 0);
    EXPECT_EQ(ProgressDepth(), 0);
    // One event is enough: the cleared flag is answered at once, without waiting for the hundredth
    // event at which the pump dispatches messages.
    traceAnswer = hooks->trace(0);
  };
  Send(WMX_RUNMACROFILE, 0, WriteFile("loop.py", "while True: pass"));
  EXPECT_TRUE(stopEnabled);
  EXPECT_EQ(traceAnswer, 0) << "the trace pump answers the cleared flag";
  EXPECT_EQ(ProgressDepth(), 0);
}

TEST_F(MacroCommandsCase, ASecondRunWhileOneRunsIsIgnored) {
  const std::string other = WriteFile("other.py", "print(2)");
  // Every way to start a run gets a target that would work: this program for the Run command, key
  // 0 for the shortcut and system macro 0 for WMX_RUNMACRO. Without them an attempt would be
  // ignored for lack of a macro and prove nothing about the run in progress.
  AddProgram(other, "Other");
  AppProfile().WriteString("General", "Macro0", other + ";Other");
  frame().LoadMacroShortcuts();
  auto macro = std::make_unique<SYSTEM_MACRO>();
  macro->text = "print(3)\n";
  g_SystemMacros.macros.push_back(std::move(macro));
  int runs = 0;
  fake_.onRun = [&](const std::string&, const SCRIPTING_RUN_HOOKS*) {
    if (++runs > 1) return;  // a nested run: the test fails without recursing
    Send(WMX_RUNMACROFILE, 0, other);
    frame().Send(WMX_RUNMACRO, 0, 0);
    Command(kRun);
    frame().RunMacroShortcut(0);
    EXPECT_EQ(frame().macroRunning(), 1);
    // What a panel asks before it hands over a macro file.
    EXPECT_EQ(frame().Send(WMX_QUERY, 19, 0), 1);
  };
  EXPECT_EQ(frame().Send(WMX_QUERY, 19, 0), 0);
  Send(WMX_RUNMACROFILE, 0, WriteFile("first.py", "print(1)"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(frame().Send(WMX_QUERY, 19, 0), 0);
  EXPECT_EQ(RunTexts(), std::vector<std::string>{"print(1)\n"});
  // System macros are recorded under their own call name, so RunTexts alone would not show one
  // that slipped through.
  EXPECT_TRUE(fake_.Starting("RunSystemMacro").empty());
  // Once it ended the next one runs.
  fake_.onRun = nullptr;
  Command(kRun);
  EXPECT_EQ(RunTexts().back(), "print(2)\n");
}

TEST_F(MacroCommandsCase, ASystemMacroRunsByItsIndexOnlyWhenItHasCode) {
  for (const char* text : {"print('init')\n", ""}) {
    auto macro = std::make_unique<SYSTEM_MACRO>();
    macro->text = text;
    g_SystemMacros.macros.push_back(std::move(macro));
  }
  struct Case {
    const char* name;
    // The list holds two macros, so 0 and 1 are valid and 2 is the first index past the end. The
    // index -1 travels as a huge unsigned number and has to be turned down as well.
    ui::WPARAM index;
    int python;
    bool runs;
  };
  const Case cases[] = {
      {"a macro with code", 0, 1, true}, {"a macro without code", 1, 1, false},
      {"past the list", 2, 1, false},    {"a negative index", ui::WPARAM(-1), 1, false},
      {"no interpreter", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.calls.clear();
    g_PythonAvailable = c.python;
    EXPECT_EQ(frame().Send(WMX_RUNMACRO, c.index, 0), 0);
    // The cast to int turns the huge unsigned index back into -1, so the name looked for is
    // "RunSystemMacro -1". The size check after it catches a call made under any other name or
    // index.
    EXPECT_EQ(fake_.Count("RunSystemMacro " + std::to_string(int(c.index))), c.runs ? 1 : 0);
    EXPECT_EQ(fake_.calls.size(), c.runs ? 1u : 0u);
    EXPECT_EQ(frame().macroRunning(), 0);
  }
  g_PythonAvailable = 1;
}

// ---------------------------------------------------------------------------
// The commands.

TEST_F(MacroCommandsCase, TheCommandsFollowTheInterpreterTheChoiceAndTheRun) {
  const std::string file = WriteFile("m.py", "pass");
  const int32_t font = apptest::AddEmptyFont("Font", 1);
  struct Case {
    const char* name;
    int python;
    enum { kChosen, kNone, kNoFile } choice;
    bool pythonTool;
    bool running;
    bool run, stop, edit, reset, assign;
  };
  // After the choice come the Python tool and running flags, then the states expected of Run,
  // Stop, Edit, Reset and Assign. An item that names no program still enables Run and Edit, which
  // only need a selection, but not Assign, which needs a program to put on a key.
  const Case cases[] = {
      {"no interpreter", 0, Case::kChosen, false, false, false, false, false, false, false},
      {"idle, a macro chosen", 1, Case::kChosen, false, false, true, false, true, true, true},
      {"idle, nothing chosen", 1, Case::kNone, false, false, false, false, false, true, false},
      {"the item names no program", 1, Case::kNoFile, false, false, true, false, true, true, false},
      {"the Python tool works", 1, Case::kChosen, true, false, true, false, true, false, true},
      {"a macro runs", 1, Case::kChosen, false, true, false, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo_->RemoveAllItems();
    Programs().clear();
    AddProgram(file, "M", c.choice == Case::kNoFile ? -1 : -2);
    if (c.choice == Case::kNone) Deselect();
    FakeDocument* glyphWindow = nullptr;
    if (c.pythonTool) {
      glyphWindow = FakeDocument::Open(&frame(), kGlyphWindowKind, font);
      ASSERT_NE(glyphWindow, nullptr);
      // With these two values the frame takes the glyph window's Python tool to be at work. Reset
      // is then disabled, while Run and Assign stay as they were.
      glyphWindow->toolKind = 0;
      glyphWindow->toolMode = 7;
    }
    g_PythonAvailable = c.python;
    std::vector<bool> states;
    auto check = [&] {
      for (uint32_t id : {kRun, kStop, kEdit, kReset, kAssign})
        states.push_back(MacroCommandEnabled(frame(), id));
    };
    if (c.running) {
      // The states are read inside the run, because the running flag is cleared again by the time
      // RunMacroFile returns.
      fake_.onRun = [&](const std::string&, const SCRIPTING_RUN_HOOKS*) { check(); };
      frame().RunMacroFile(file);
      fake_.onRun = nullptr;
    } else {
      check();
    }
    EXPECT_EQ(states, (std::vector<bool>{c.run, c.stop, c.edit, c.reset, c.assign}));
    // Closed before the next row, which would otherwise still find a working Python tool. The
    // check skips a window that is already gone.
    if (glyphWindow && ui::IsWindow(glyphWindow)) glyphWindow->Destroy();
    g_PythonAvailable = 1;
  }
}

TEST_F(MacroCommandsCase, TheMacroToolbarShowsStopEnabledAsSoonAsARunStarts) {
  CKIVToolBar& bar = frame().macroBar();
  const int stop = bar.CommandToIndex(kStop);
  const int run = bar.CommandToIndex(kRun);
  ASSERT_GE(stop, 0);
  ASSERT_GE(run, 0);
  AddProgram(WriteFile("m.py", "pass"), "M");
  uint32_t stopStyle = 0, runStyle = 0;
  fake_.onRun = [&](const std::string&, const SCRIPTING_RUN_HOOKS*) {
    // No idle is run between the command and this point, so the frame must have refreshed the bar
    // itself when the run started.
    stopStyle = bar.GetButtonStyle(stop);
    runStyle = bar.GetButtonStyle(run);
  };
  Command(kRun);
  // Without a run both styles would keep their initial 0 and the Stop check below would pass for
  // nothing.
  ASSERT_EQ(RunTexts().size(), 1u);
  EXPECT_EQ(stopStyle & tbbs::kDisabled, 0u);
  EXPECT_NE(runStyle & tbbs::kDisabled, 0u);
}

TEST_F(MacroCommandsCase, CtrlRRunsTheEditorsTextOnlyWhileTheEditorShows) {
  AddProgram(WriteFile("chosen.py", "print('chosen')"), "Chosen");
  CKIVSizingControlBar* editor = panels_.SizingBar(kBarMacro);
  ASSERT_NE(editor, nullptr);
  auto ctrlR = [&] { PressKeys({ui::vk::kControl}, 'R'); };

  // The Macro toolbar showing is not the editor showing.
  ui::ShowControlBar(&frame(), &frame().macroBar(), true, false);
  // Query 11 tells whether Ctrl+R belongs to the editor. It is 1 only with the editor showing and
  // the interpreter present; at 0 the key falls to the program chosen in the combo.
  EXPECT_EQ(frame().Send(WMX_QUERY, 11, 0), 0);
  ctrlR();
  EXPECT_EQ(RunTexts(), std::vector<std::string>{"print('chosen')\n"});
  EXPECT_EQ(panels_.editorRuns, 0);

  ui::ShowControlBar(&frame(), editor, true, false);
  EXPECT_EQ(frame().Send(WMX_QUERY, 11, 0), 1);
  ctrlR();
  EXPECT_EQ(panels_.editorRuns, 1);
  // Still one text: the editor's run takes the place of the chosen program's and is not added to
  // it.
  EXPECT_EQ(RunTexts().size(), 1u);

  // Without the interpreter neither runs.
  g_PythonAvailable = 0;
  EXPECT_EQ(frame().Send(WMX_QUERY, 11, 0), 0);
  ctrlR();
  EXPECT_EQ(panels_.editorRuns, 1);
  EXPECT_EQ(RunTexts().size(), 1u);
  g_PythonAvailable = 1;
}

TEST_F(MacroCommandsCase, EditOpensTheChosenFileInTheShownEditorAndResetAsksForARestart) {
  const std::string file = WriteFile("edit.py", "pass");
  AddProgram(file, "Edit me");
  CKIVSizingControlBar* editor = panels_.SizingBar(kBarMacro);
  ASSERT_NE(editor, nullptr);
  // Hidden beforehand, so that finding it visible later proves the Edit command showed it.
  ASSERT_FALSE(editor->IsVisible());
  Command(kEdit);
  EXPECT_TRUE(editor->IsVisible());
  EXPECT_EQ(panels_.opened, std::vector<std::string>{file});
  EXPECT_TRUE(RunTexts().empty());

  Command(kReset);
  // Reset does its work through request 2012, which the frame sends to itself. The count stays at
  // 1 below because the command sends nothing during a run.
  EXPECT_EQ(frame_->requests, std::vector<int>{2012});
  // Not while a macro runs.
  fake_.onRun = [&](const std::string&, const SCRIPTING_RUN_HOOKS*) { Command(kReset); };
  frame().RunMacroFile(file);
  EXPECT_EQ(frame_->requests.size(), 1u);
}

// ---------------------------------------------------------------------------
// The keys.

TEST_F(MacroCommandsCase, AssigningMovesAMacroBetweenKeysAndEveryKeyIsSaved) {
  // A key the last session saved, which this one empties.
  AppProfile().WriteString("General", "Macro3", "/gone.py;Gone");
  const std::string alpha = WriteFile("alpha.py", "print('a')");
  const std::string beta = WriteFile("beta.py", "print('b')");
  AddProgram(beta, "Beta");
  AddProgram(alpha, "Alpha");
  auto slots = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < FMAIN::kMacroShortcuts; ++i) {
      const FMAIN::MacroShortcut& s = frame().macroShortcut(i);
      // An empty path is what marks a free key, so a title alone does not count.
      out.push_back(s.path.empty() ? "" : s.title);
    }
    return out;
  };
  using Slots = std::vector<std::string>;

  // AddProgram selects what it adds, so Alpha, added last, is the macro being assigned. Position 5
  // is the key 3.
  ChooseInAssignMenu(2 + 3);
  EXPECT_EQ(slots(), (Slots{"", "", "", "Alpha", "", "", "", "", "", ""}));
  EXPECT_EQ(frame().macroShortcut(3).path, alpha);
  ChooseInAssignMenu(2 + 5);
  // A macro sits on one key at a time: giving Alpha the key 5 empties the key 3.
  EXPECT_EQ(slots(), (Slots{"", "", "", "", "", "Alpha", "", "", "", ""}));
  // Another macro on a taken key replaces it; Cancel changes nothing.
  ASSERT_TRUE(combo_->SelectItem("Beta"));
  ChooseInAssignMenu(2 + 5);
  ChooseInAssignMenu(0);
  EXPECT_EQ(slots(), (Slots{"", "", "", "", "", "Beta", "", "", "", ""}));

  frame().SaveMacroShortcuts();
  SettingsStore& store = AppProfile();
  for (int i = 0; i < FMAIN::kMacroShortcuts; ++i) {
    const std::string name = "Macro" + std::to_string(i);
    EXPECT_TRUE(store.Has("General", name)) << name;
    // The default "?" tells a missing value from an empty one. Free keys must be written as empty,
    // or the old "/gone.py;Gone" would stay in the settings under Macro3.
    EXPECT_EQ(store.GetString("General", name, "?"), i == 5 ? beta + ";Beta" : "") << name;
  }
}

TEST_F(MacroCommandsCase, LoadingKeepsOnlyKeysWhoseFilesExist) {
  const std::string alpha = WriteFile("alpha.py", "print('a')");
  const std::string beta = WriteFile("beta.py", "print('b')");
  const std::string semicolon = WriteFile("one;two.py", "print('c')");
  SettingsStore& store = AppProfile();
  store.WriteString("General", "Macro0", alpha + ";Alpha");
  store.WriteString("General", "Macro1", alpha);  // no title
  store.WriteString("General", "Macro2", beta + ";Beta");
  store.WriteString("General", "Macro3", (dir_ / "missing.py").string() + ";Missing");
  // A semicolon may be part of the path or of the title, so neither the first nor the last one can
  // be taken blindly. "one;two.py;Semi" gives the path "one;two.py", and "alpha.py;A;B" gives the
  // title "A;B": the split is the one whose path is a real file.
  store.WriteString("General", "Macro4", semicolon + ";Semi");
  store.WriteString("General", "Macro5", alpha + ";A;B");
  store.WriteString("General", "Macro6", alpha + ";Six");
  frame().LoadMacroShortcuts();
  struct Expected {
    std::string path, title;
  };
  // Each expected list needs an entry for every key, since the index is not checked.
  auto check = [&](const std::vector<Expected>& expected) {
    for (int i = 0; i < FMAIN::kMacroShortcuts; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(frame().macroShortcut(i).path, expected[size_t(i)].path);
      EXPECT_EQ(frame().macroShortcut(i).title, expected[size_t(i)].title);
    }
  };
  check({{alpha, "Alpha"},
         {},
         {beta, "Beta"},
         {},
         {semicolon, "Semi"},
         {alpha, "A;B"},
         {alpha, "Six"},
         {},
         {},
         {}});

  // Next start: beta.py is gone, and an empty value leaves its key as it is.
  std::filesystem::remove(beta);
  store.WriteString("General", "Macro6", "");
  frame().LoadMacroShortcuts();
  check({{alpha, "Alpha"},
         {},
         {},
         {},
         {semicolon, "Semi"},
         {alpha, "A;B"},
         {alpha, "Six"},
         {},
         {},
         {}});
}

TEST_F(MacroCommandsCase, ShiftAltAndADigitRunsThatKeysMacro) {
  const std::string alpha = WriteFile("alpha.py", "print('a')");
  AppProfile().WriteString("General", "Macro7", alpha + ";Alpha");
  frame().LoadMacroShortcuts();
  PressKeys({ui::vk::kShift, ui::vk::kMenu}, '7');
  EXPECT_EQ(RunTexts(), std::vector<std::string>{"print('a')\n"});
  // An empty key, and Alt alone with the digit, run nothing.
  PressKeys({ui::vk::kShift, ui::vk::kMenu}, '6');
  PressKeys({ui::vk::kMenu}, '7');
  EXPECT_EQ(RunTexts().size(), 1u);
  g_PythonAvailable = 0;
  // The same keys ran the macro above, so only the missing interpreter can hold it back here.
  PressKeys({ui::vk::kShift, ui::vk::kMenu}, '7');
  EXPECT_EQ(RunTexts().size(), 1u);
  g_PythonAvailable = 1;
}

// ---------------------------------------------------------------------------
// The output.

TEST_F(MacroCommandsCase, OutputGoesToThePanelLineByLine) {
  const std::string empty = WriteFile("empty.py", "");
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    std::vector<std::string> lines;
  };
  // Unlike in a macro file, CR and LF each end a line here, so "a", CR LF, "b" shows an empty line
  // between the two. In the fourth row "tw" and "o" join to "two", which stays waiting and is
  // dropped by the empty file's run before the next row.
  const Case cases[] = {
      {"a line in two texts", {"abc", "def\n"}, {"abcdef"}},
      {"CR LF ends a line and an empty one", {"a\r\nb\n"}, {"a", "", "b"}},
      {"a bare CR ends a line", {"x\ry\n"}, {"x", "y"}},
      {"the rest waits for its line break", {"one\ntw", "o"}, {"one"}},
      {"no text", {""}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A macro file's run starts with no half line.
    Send(WMX_RUNMACROFILE, 0, empty);
    panels_.lines.clear();
    for (const std::string& text : c.texts)
      EXPECT_EQ(Send(WMX_OUTPUTTEXT, 0, text), 0);
    EXPECT_EQ(panels_.lines, c.lines);
  }
  EXPECT_EQ(frame().Send(WMX_OUTPUTTEXT, 1, 0), 0);
  // The count is never reset in this case, so 1 also shows that the macro file runs above did not
  // empty the panel.
  EXPECT_EQ(panels_.clears, 1);
}

// Emptying the panel (wParam 1) leaves a half line waiting: the next piece
// completes it.
TEST_F(MacroCommandsCase, EmptyingThePanelKeepsTheHalfLine) {
  panels_.lines.clear();
  Send(WMX_OUTPUTTEXT, 0, "hal");
  EXPECT_EQ(frame().Send(WMX_OUTPUTTEXT, 1, 0), 0);
  EXPECT_EQ(panels_.clears, 1);
  EXPECT_TRUE(panels_.lines.empty());
  Send(WMX_OUTPUTTEXT, 0, "f\n");
  EXPECT_EQ(panels_.lines, std::vector<std::string>{"half"});
}

TEST_F(MacroCommandsCase, TheOutputBarShowsForOutputAndAMacrosPrintsReachIt) {
  CKIVSizingControlBar* output = panels_.SizingBar(kBarOutput);
  ASSERT_NE(output, nullptr);
  ASSERT_FALSE(output->IsVisible());
  // Text without a line break is enough to bring up the bar, although no line goes to the panel
  // yet.
  Send(WMX_OUTPUTTEXT, 0, "half ");
  EXPECT_TRUE(output->style() & ui::ws::kVisible);

  // What a macro prints and its errors, and nothing of the half line
  // before it.
  fake_.onRun = [&](const std::string&, const SCRIPTING_RUN_HOOKS* hooks) {
    // Both writers feed one pending line: "err-" is left over from the first and "line" from the
    // second completes it to "err-line". The "half " sent earlier is dropped when the file's run
    // starts, or the first line would read "half out".
    hooks->stdOut("out\nerr-");
    hooks->stdErr("line\n");
  };
  panels_.lines.clear();
  Send(WMX_RUNMACROFILE, 0, WriteFile("print.py", "print('out')"));
  EXPECT_EQ(panels_.lines, (std::vector<std::string>{"out", "err-line"}));
}

}  // namespace macro_commands_test
