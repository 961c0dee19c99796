// The main frame's macro commands: running, stopping, resetting and editing
// macros, the ten Shift+Alt shortcuts and the output writer.
//
//   command                 what it does                          enabled when
//   33190 Run               the combo's macro file                interpreter, a selection, idle
//   33191 Stop              StopMacro                             interpreter, a macro runs
//   33192 Edit macro        the macro panel opens the file        interpreter, a selection
//   33193 Reset macro       WMX_REQUEST 2012 to the frame         interpreter, idle, no Python
//                                                                 tool active
//   33342 Ctrl+R            the editor's text when the Edit       (always)
//                           Macro panel shows, else Run
//   34206 Assign to         the menu of the ten keys              interpreter, the macro has a
//         keyboard                                                file
//   10140 to 10149          the macro of Shift+Alt+0 to 9         (always)
//
// Everything that runs Python does nothing while the interpreter is not
// bound. A run is never nested: while one runs (the trace pump dispatches
// messages, so commands arrive inside it) every other run request is
// ignored; Stop clears the flag the pump answers, which ends the run at its
// next trace event.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/path_text.h"
#include "appkit/progress.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/macro_output_bar.h"
#include "framework/kiv_combo_box_button.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/digest.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "settings/settings_store.h"

namespace {

constexpr uint32_t kMacroCmdRun = 33190;
constexpr uint32_t kMacroCmdStop = 33191;
constexpr uint32_t kMacroCmdEdit = 33192;
constexpr uint32_t kMacroCmdReset = 33193;
constexpr uint32_t kMacroCmdCtrlR = 33342;
constexpr uint32_t kMacroCmdProgramsCombo = 33359;
constexpr uint32_t kMacroCmdAssign = 34206;
constexpr uint32_t kMacroCmdFirstKey = 10140;
constexpr uint32_t kMacroCmdLastKey = kMacroCmdFirstKey + FMAIN::kMacroShortcuts - 1;
// WMX_REQUEST's "restart the interpreter" and WMX_QUERY's "the macro
// editor shows".
constexpr int kMacroCmdRestartRequest = 2012;
constexpr int kMacroCmdEditorQuery = 11;
// A glyph window whose tool is in this mode runs Python code of its own.
constexpr int kMacroCmdPythonToolMode = 7;
// The keys' menu: the first sub-menu of this menu resource, the keys'
// items after its own; it hangs from this button of the Macro toolbar.
constexpr int32_t kMacroCmdKeysMenu = 419;
constexpr uint32_t kMacroCmdFirstKeyItem = 1000;
constexpr int kMacroCmdKeysMenuButton = 7;

// The interpreter's standard output and error writer during the frame's
// runs: the main frame's output panel, or the process's error stream while
// no frame window exists (a macro run before the window was made).
void MacroCmdWriteOutput(const char* text) {
  if (auto* frame = dynamic_cast<FMAIN*>(ui::MainWindow()); frame && ui::IsWindow(frame)) {
    frame->AppendOutput(text);
    return;
  }
  if (text) std::fputs(text, stderr);
}

// A run starts: the flag set, the trace pump counting from 0, and the Macro
// toolbar's states brought up to date at once, so that Stop can be pressed
// while the macro runs (no idle pass comes before the run ends).
void MacroCmdPrepareRun(int& running, CKIVToolBar& macroBar, ui::CommandTarget* commands) {
  running = 1;
  FMAIN::ResetTracePump();
  if (ui::IsWindow(&macroBar))
    macroBar.Send(ui::msg::kIdleUpdateCmdUI, 1, reinterpret_cast<ui::LPARAM>(commands));
}

// Bytes that end no macro text: ASCII blanks and control characters. A
// byte of 128 or above belongs to a UTF-8 character and stays.
bool MacroCmdIsTrailingBlank(unsigned char c) {
  return c <= ' ' || c == 0x7F;
}

enum class MacroCmdFileRead { kRead, kUnreadable, kTooLarge };

// A macro file's bytes, whole. Only a regular file is read (not a folder or
// a pipe), and none larger than kMacroFileMax.
MacroCmdFileRead MacroCmdReadFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  std::error_code error;
  const std::filesystem::path file(path);
  if (!std::filesystem::is_regular_file(file, error)) return MacroCmdFileRead::kUnreadable;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return MacroCmdFileRead::kUnreadable;
  if (size > kMacroFileMax) return MacroCmdFileRead::kTooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return MacroCmdFileRead::kUnreadable;
  bytes->resize(size_t(size));
  in.read(bytes->data(), std::streamsize(size));
  // A file that shrank meanwhile gives what it still holds.
  bytes->resize(size_t(in.gcount()));
  return MacroCmdFileRead::kRead;
}

// The Macro programs combo (on whatever toolbar it stands), looked up each
// time: bars and their buttons are rebuilt while the program runs.
CKIVToolbarComboBoxButton* MacroCmdCombo() {
  return CKIVToolbarComboBoxButton::GetByCmd(kMacroCmdProgramsCombo);
}

bool MacroCmdHasSelection(const CKIVToolbarComboBoxButton* combo) {
  return combo != nullptr && combo->GetItem(-1) != nullptr;
}

// The program record the combo's selection names by its item data; the
// empty record without a selection, for a negative item data or one past
// the list.
FMAIN::MacroProgram MacroCmdSelectedProgram(const std::vector<FMAIN::MacroProgram>& programs,
                                            const CKIVToolbarComboBoxButton* combo) {
  if (!MacroCmdHasSelection(combo)) return {};
  const int32_t index = int32_t(combo->GetItemData(-1));
  if (index < 0 || size_t(index) >= programs.size()) return {};
  return programs[size_t(index)];
}

// Whether the active glyph window's current tool is the Python tool, which
// a reset of the interpreter would pull from under it.
bool MacroCmdPythonToolRunning(GLYPH_WINDOW_HOOKS* hooks) {
  return hooks != nullptr && hooks->ToolKind() != -1 &&
         hooks->ToolMode() == kMacroCmdPythonToolMode;
}

// Invalidates a window and everything in it, then paints them now.
void MacroCmdRepaintWhole(ui::Window* window) {
  window->Invalidate(nullptr, true);
  for (ui::Window* child : window->Children())
    MacroCmdRepaintWhole(child);
  window->Update();
}

// The keys' menu for a macro whose combo text is `text`: the resource's
// items, then one item per key with its macro's title. The key the macro
// sits on now is ticked and given back in *current (-1 none).
std::unique_ptr<ui::Menu> MacroCmdBuildKeysMenu(const FMAIN::MacroShortcut* slots,
                                                const std::string& text, int* current) {
  *current = -1;
  const std::unique_ptr<ui::Menu> resource = ui::Menu::Load(kMacroCmdKeysMenu);
  std::unique_ptr<ui::Menu> menu = resource ? resource->Remove(0, ui::mf::kByPosition) : nullptr;
  if (!menu) return nullptr;
  for (int slot = 0; slot < FMAIN::kMacroShortcuts; ++slot) {
    const FMAIN::MacroShortcut& shortcut = slots[slot];
    const std::string title =
        shortcut.path.empty() ? "-- empty --" : ui::EscapeMnemonics(shortcut.title);
    uint32_t flags = ui::mf::kString;
    if (*current < 0 && !shortcut.path.empty() && shortcut.title == text) {
      *current = slot;
      flags |= ui::mf::kChecked;
    }
    menu->Append(flags, kMacroCmdFirstKeyItem + uint32_t(slot),
                 title + "\tSh+Alt+" + std::to_string(slot));
  }
  return menu;
}

}  // namespace

// ---------------------------------------------------------------------------
// The commands.

void FMAIN::RegisterMacroCommands() {
  // A new frame starts with no half line waiting.
  PendingOutput().clear();

  const auto runChosen = [this] {
    if (!g_PythonAvailable || macroRunning_) return;
    CKIVToolbarComboBoxButton* combo = MacroCmdCombo();
    if (!MacroCmdHasSelection(combo)) return;
    RunMacroFile(MacroCmdSelectedProgram(macroPrograms_, combo).path);
  };
  OnCommand(kMacroCmdRun, runChosen);
  OnUpdateUI(kMacroCmdRun, [this](ui::CommandUI& ui) {
    ui.Enable(g_PythonAvailable && MacroCmdHasSelection(MacroCmdCombo()) && !macroRunning_);
  });

  OnCommand(kMacroCmdStop, [this] { StopMacro(); });
  OnUpdateUI(kMacroCmdStop,
             [this](ui::CommandUI& ui) { ui.Enable(g_PythonAvailable && macroRunning_); });

  OnCommand(kMacroCmdEdit, [this] {
    CKIVToolbarComboBoxButton* combo = MacroCmdCombo();
    if (!g_PythonAvailable || !MacroCmdHasSelection(combo)) return;
    const std::string path = MacroCmdSelectedProgram(macroPrograms_, combo).path;
    ui::ControlBar* editor = panels().Bar(kBarMacro);
    if (!ui::IsWindow(editor)) return;
    ui::ShowControlBar(this, editor, true, false);
    panels().MacroPanelOpenFile(path);
  });
  OnUpdateUI(kMacroCmdEdit, [](ui::CommandUI& ui) {
    ui.Enable(g_PythonAvailable && MacroCmdHasSelection(MacroCmdCombo()));
  });

  OnCommand(kMacroCmdReset, [this] {
    if (g_PythonAvailable && !macroRunning_) Send(WMX_REQUEST, kMacroCmdRestartRequest, 0);
  });
  OnUpdateUI(kMacroCmdReset, [this](ui::CommandUI& ui) {
    ui.Enable(g_PythonAvailable && !macroRunning_ &&
              !MacroCmdPythonToolRunning(ActiveGlyphHooks()));
  });

  // Ctrl+R belongs to the macro editor while it shows.
  OnCommand(kMacroCmdCtrlR, [this, runChosen] {
    if (Query(kMacroCmdEditorQuery, 0) != 0)
      panels().MacroPanelRun();
    else
      runChosen();
  });

  OnCommand(kMacroCmdAssign, [this] {
    CKIVToolbarComboBoxButton* combo = MacroCmdCombo();
    if (!g_PythonAvailable || !MacroCmdHasSelection(combo) || !ui::IsWindow(&macroBar_)) return;
    const std::string text = combo->GetItem(-1);
    if (text.empty()) return;
    // What the combo names now: the menu's loop may change the combo.
    const MacroProgram program = MacroCmdSelectedProgram(macroPrograms_, combo);
    int current = -1;
    std::unique_ptr<ui::Menu> menu = MacroCmdBuildKeysMenu(macroShortcuts_, text, &current);
    if (!menu) return;
    gfx::Rect button{};
    macroBar_.GetItemRect(kMacroCmdKeysMenuButton, &button);
    const ui::Point at = macroBar_.ClientToScreen(ui::Point{button.left, button.bottom});
    // The toolbar owns the menu: a frame would disable the keys' items,
    // which have no command handlers.
    const uint32_t chosen = ui::TrackPopupMenu(
        menu.get(),
        ui::tpm::kLeftAlign | ui::tpm::kTopAlign | ui::tpm::kReturnCmd | ui::tpm::kNoNotify, at.x,
        at.y, &macroBar_);
    if (chosen < kMacroCmdFirstKeyItem || chosen >= kMacroCmdFirstKeyItem + kMacroShortcuts) return;
    const int slot = int(chosen - kMacroCmdFirstKeyItem);
    // A macro sits on one key: the key it leaves is emptied.
    if (current >= 0 && current != slot) macroShortcuts_[current] = {};
    macroShortcuts_[slot] = {program.path, program.title};
  });
  OnUpdateUI(kMacroCmdAssign, [this](ui::CommandUI& ui) {
    ui.Enable(g_PythonAvailable &&
              !MacroCmdSelectedProgram(macroPrograms_, MacroCmdCombo()).path.empty());
  });

  OnCommandRange(kMacroCmdFirstKey, kMacroCmdLastKey,
                 [this](uint32_t command) { RunMacroShortcut(int(command - kMacroCmdFirstKey)); });
}

// ---------------------------------------------------------------------------
// Runs.

void FMAIN::RunMacroFile(const std::string& path, const std::string& expectedDigest) {
  if (!g_PythonAvailable || macroRunning_) return;
  // The path may live in a list the macro changes: it is kept here.
  const std::string file = path;
  PendingOutput().clear();
  MacroCmdPrepareRun(macroRunning_, macroBar_, CommandEntry());
  std::string bytes;
  switch (MacroCmdReadFile(file, &bytes)) {
    case MacroCmdFileRead::kRead: {
      // The bytes checked are the bytes that run.
      if (!expectedDigest.empty() && ui::Sha256Hex(bytes) != expectedDigest) {
        AppendOutput(("The macro file " + file + " changed after it was trusted and was not run.\n")
                         .c_str());
        break;
      }
      const std::string text = PrepareMacroText(bytes);
      const SCRIPTING_CALLS* calls = ScriptingCalls();
      if (!text.empty() && calls != nullptr && calls->RunText != nullptr) {
        const SCRIPTING_RUN_HOOKS hooks = RunHooks();
        calls->RunText(text.c_str(), &hooks);
      }
      break;
    }
    case MacroCmdFileRead::kTooLarge:
      AppendOutput(("The macro file " + file + " is larger than " +
                    std::to_string(kMacroFileMax >> 20) + " MB and was not run.\n")
                       .c_str());
      break;
    case MacroCmdFileRead::kUnreadable:
      break;
  }
  StopMacro();
}

void FMAIN::RunSystemMacro(int index) {
  if (!g_PythonAvailable || macroRunning_) return;
  const SYSTEM_MACRO* macro = g_SystemMacros.At(index);
  if (macro == nullptr || macro->text.empty()) return;
  MacroCmdPrepareRun(macroRunning_, macroBar_, CommandEntry());
  const SCRIPTING_CALLS* calls = ScriptingCalls();
  if (calls != nullptr && calls->RunSystemMacro != nullptr) {
    const SCRIPTING_RUN_HOOKS hooks = RunHooks();
    calls->RunSystemMacro(index, &hooks);
  }
  StopMacro();
}

void FMAIN::StopMacro() {
  if (ProgressDepth() > 0) ProgressEnd();
  macroRunning_ = 0;
}

void FMAIN::RunMacroShortcut(int slot) {
  if (!g_PythonAvailable || slot < 0 || slot >= kMacroShortcuts) return;
  if (macroShortcuts_[slot].path.empty()) return;
  RunMacroFile(macroShortcuts_[slot].path);
}

SCRIPTING_RUN_HOOKS FMAIN::RunHooks() {
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &MacroCmdWriteOutput;
  hooks.stdErr = &MacroCmdWriteOutput;
  hooks.trace = &FMAIN::PythonTracePump;
  return hooks;
}

std::string FMAIN::PrepareMacroText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + 1);
  for (const char c : bytes)
    if (c != '\r') text.push_back(c);
  while (!text.empty() && MacroCmdIsTrailingBlank(static_cast<unsigned char>(text.back())))
    text.pop_back();
  if (!text.empty()) text.push_back('\n');
  return text;
}

// ---------------------------------------------------------------------------
// The keys' macros in the settings: "General" "Macro0".."Macro9", each the
// path, ";" and the title.

void FMAIN::LoadMacroShortcuts() {
  if (!g_PythonAvailable) return;
  SettingsStore& store = AppProfile();
  for (int slot = 0; slot < kMacroShortcuts; ++slot) {
    const std::string value = store.GetString("General", "Macro" + std::to_string(slot), "");
    if (value.empty()) continue;
    MacroShortcut& shortcut = macroShortcuts_[slot];
    shortcut = {};
    // The path ends at the first ";" that leaves an existing file before
    // it: a path may hold ";" itself, and so may a title.
    for (size_t split = value.find(';'); split != std::string::npos;
         split = value.find(';', split + 1)) {
      const std::string path = value.substr(0, split);
      if (!path.empty() && FileExists(path)) {
        shortcut = {path, value.substr(split + 1)};
        break;
      }
    }
  }
}

void FMAIN::SaveMacroShortcuts() {
  if (!g_PythonAvailable) return;
  SettingsStore& store = AppProfile();
  // Every key is written, an empty one as empty: a macro moved to another
  // key must not come back on the one it left.
  for (int slot = 0; slot < kMacroShortcuts; ++slot) {
    const MacroShortcut& shortcut = macroShortcuts_[slot];
    const std::string value =
        shortcut.path.empty() ? std::string() : shortcut.path + ";" + shortcut.title;
    store.WriteString("General", "Macro" + std::to_string(slot), value);
  }
}

// ---------------------------------------------------------------------------
// The output.

void FMAIN::AppendOutput(const char* text) {
  // A hidden output bar shows, laid out at once: a running macro leaves no
  // idle pass for a delayed layout until it ends.
  ui::ControlBar* bar = panels().Bar(kBarOutput);
  bool shownHere = false;
  if (ui::IsWindow(bar) && (bar->style() & ui::ws::kVisible) == 0) {
    ui::ShowControlBar(this, bar, true, false);
    shownHere = true;
  }
  // Whole lines go; the rest waits for its line break.
  AppendPendingOutput(PendingOutput(), text,
                      [this](const std::string& line) { panels().OutputAddLine(line); });
  if (shownHere && ui::IsWindow(bar)) MacroCmdRepaintWhole(bar);
}
