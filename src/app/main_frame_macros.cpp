// The interpreter's life as the main frame runs it, the trace pump that keeps
// the windows alive while Python code runs, and the lists behind the Macro
// toolbar's combo boxes: the folders below "macros", the macro programs of
// the chosen folder and the tool macros (the system macros of the Tool
// event), whose modules are imported when the lists are filled.
//
// Without the interpreter everything here returns at once: the lists stay
// empty and their combo boxes disabled.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/main_frame_services.h"
#include "appkit/document_windows.h"
#include "appkit/panel_toolbar.h"
#include "appkit/python_binding.h"
#include "appkit/system_macros.h"
#include "framework/kiv_combo_box_button.h"
#include "framework/kiv_toolbar.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_lists.h"
#include "platform/window.h"

namespace {

// The Macro toolbar's resource and the buttons its reset puts back.
constexpr ui::WPARAM kMacroToolbarResource = 315;
constexpr uint32_t kToolMacroCombo = 33357;
constexpr uint32_t kMacroFolderCombo = 34189;
constexpr uint32_t kMacroProgramCombo = 33359;
constexpr uint32_t kMacroFolderImage = 437;

// The glyph window's tool kind of the Python tool.
constexpr int kPythonToolKind = 7;
// Pending messages are dispatched once every this many traced events, so
// that tracing costs little for the others.
constexpr int kTracePumpEvery = 100;
// The longest macro title kept, in bytes.
constexpr size_t kMacroProgramTitleMax = 255;

const char* const kTopLevelFolder = "Top level";

// Traced events since the last interpreter or macro start.
int g_traceEventsSinceStart = 0;

// The sub-folders of `folder` (ending in '/') that hold macros: real folders
// only (not symbolic links to one, not hidden ones) and not the system
// macros' own folder, in any case. Sorted byte-wise: the order a directory
// listing gives differs between file systems and machines, and the list's
// order is what the combo shows.
std::vector<std::string> ListMacroSubfolders(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' || strcasecmp(name, "system") == 0) continue;
    struct stat info {};
    if (lstat((folder + name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// A folder name FillMacroPrograms may look into: one name below "macros",
// never a path that leaves it.
bool IsMacroSubfolderName(const std::string& folder) {
  return folder != "." && folder != ".." && folder.find('/') == std::string::npos;
}

std::string FileNameOfMacro(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ComboHoldsText(const CKIVToolbarComboBoxButton& combo, const std::string& text) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (const char* item = combo.GetItem(i); item != nullptr && text == item) return true;
  return false;
}

// Adds an item whose text no other item of the combo has. The combo merges
// items of equal text, and the merged item's data would then name only one
// of them (two copies of a macro keep the same title line): a repeat shows
// `hint` (its file or module name) beside the text.
void AddDistinctComboItem(CKIVToolbarComboBoxButton& combo, const std::string& text, uint32_t data,
                          const std::string& hint) {
  std::string shown = text;
  for (int n = 1; ComboHoldsText(combo, shown); ++n)
    shown = text + " (" + hint + (n > 1 ? " " + std::to_string(n) : std::string()) + ")";
  combo.AddItem(shown, data);
}

// The text a macro program shows: its title, else its file name.
std::string MacroProgramText(const FMAIN::MacroProgram& program) {
  return program.title.empty() ? FileNameOfMacro(program.path) : program.title;
}

CKIVToolbarComboBoxButton* MacroCombo(uint32_t command) {
  return CKIVToolbarComboBoxButton::GetByCmd(command);
}

}  // namespace

// ---------------------------------------------------------------------------
// The interpreter's life.

void FMAIN::StartPython() {
  if (!g_PythonAvailable) return;
  // The start runs Python code (the scripting modules, the trace hook's
  // module): the trace lets it run.
  macroRunning_ = 1;
  services_->StartInterpreter();
  ResetTracePump();
  macroRunning_ = 0;
  LoadMacroShortcuts();
}

void FMAIN::StopPython() {
  if (!g_PythonAvailable) return;
  services_->StopInterpreter();
}

void FMAIN::RestartPython() {
  if (!g_PythonAvailable) return;
  // Python code is running (a macro, a tool module's import) and this came
  // from the Macro toolbar through the trace pump: stopping the interpreter
  // now would pull the modules from under that code.
  if (macroRunning_) return;
  if (ui::GetKeyState(ui::vk::kControl) < 0) {
    services_->ScanEncodings();
    services_->LoadCodepages();
    services_->LoadUnicodeRanges(UnicodeRangesPath());
  }
  StopPython();
  StartPython();
  RunFirstSystemMacro(kMacroEventInit);
  RunFirstSystemMacro(kMacroEventPreview);
  FillMacroLists();
}

int FMAIN::PythonTracePump(int) {
  if (++g_traceEventsSinceStart >= kTracePumpEvery) {
    g_traceEventsSinceStart = 0;
    // Every window paints and its timers fire, but only the Macro toolbar
    // takes input (its Stop button stays reachable) and no window closes:
    // closing a font or the frame must not run in the middle of a macro.
    auto* frame = dynamic_cast<FMAIN*>(ui::MainWindow());
    ui::Window* macroBar =
        frame != nullptr && ui::IsWindow(&frame->macroBar_) ? &frame->macroBar_ : nullptr;
    ui::PumpPendingMessagesFor(macroBar);
  }
  // The Stop command clears the flag; the running code stops here.
  if (ui::MainWindow() == nullptr) return 1;
  auto* frame = dynamic_cast<FMAIN*>(ui::MainWindow());
  return frame != nullptr ? frame->macroRunning_ : 1;
}

void FMAIN::ResetTracePump() {
  g_traceEventsSinceStart = 0;
}

// ---------------------------------------------------------------------------
// The lists.

void FMAIN::FillMacroLists() {
  macroFolders_.clear();
  CKIVToolbarComboBoxButton* folders = MacroCombo(kMacroFolderCombo);
  if (folders != nullptr) folders->RemoveAllItems();
  if (!g_PythonAvailable) return;

  // The folders: the top level, then the sub-folders of "macros". Without a
  // program folder nothing is listed from wherever the process stands.
  macroFolders_.push_back(kTopLevelFolder);
  if (!g_ProgramFolder.empty())
    for (std::string& name : ListMacroSubfolders(g_ProgramFolder + "macros/"))
      macroFolders_.push_back(std::move(name));
  if (folders != nullptr)
    for (size_t i = 0; i < macroFolders_.size(); ++i)
      AddDistinctComboItem(*folders, macroFolders_[i], uint32_t(int32_t(i) - 1), "folder");

  // The current folder stays when it is still there.
  const auto current =
      std::find(macroFolders_.begin() + 1, macroFolders_.end(), currentMacroFolder_);
  if (folders == nullptr || current == macroFolders_.end() ||
      !folders->SelectItem(int(current - macroFolders_.begin())))
    currentMacroFolder_.clear();
  if (currentMacroFolder_.empty() && folders != nullptr) folders->SelectItem(0);
  FillMacroPrograms(currentMacroFolder_);

  // The tool macros: each module imported, each titled one offered.
  g_SystemMacros.ClearComboItems();
  if (CKIVToolbarComboBoxButton* tools = MacroCombo(kToolMacroCombo))
    tools->RemoveAllItems();
  else
    return;
  struct ToolMacro {
    int32_t index;
    std::string module;
    std::string title;
  };
  // Copied first: an imported module's code may scan the list anew.
  std::vector<ToolMacro> toolMacros;
  for (int32_t i = 0; i < g_SystemMacros.Count(); ++i)
    if (const SYSTEM_MACRO* macro = g_SystemMacros.At(i); macro->event == kMacroEventTool)
      toolMacros.push_back({i, macro->module, macro->title});
  if (!toolMacros.empty()) {
    macroRunning_ = 1;
    const SCRIPTING_CALLS* calls = ScriptingCalls();
    const SCRIPTING_RUN_HOOKS hooks = RunHooks();
    for (const ToolMacro& tool : toolMacros) {
      // The module's name comes from a file name and goes to the import
      // system as a name, never as code: one that is no identifier is
      // refused (with a line on the output) and not offered either.
      const int imported = calls != nullptr ? calls->ImportModule(tool.module.c_str(), &hooks) : 0;
      if (imported < 0 || tool.title.empty()) continue;
      g_SystemMacros.comboItems.push_back(
          std::make_unique<MACRO_COMBO_ITEM>(tool.index, tool.module));
      // Looked up again: the import ran Python code, and the trace pump let
      // the Macro toolbar take input meanwhile (a drag may have removed the
      // combo; a reset of the bar then brings the items back).
      if (CKIVToolbarComboBoxButton* tools = MacroCombo(kToolMacroCombo))
        AddDistinctComboItem(*tools, tool.title, uint32_t(tool.index), tool.module);
    }
    macroRunning_ = 0;
  }
  CKIVToolbarComboBoxButton* tools = MacroCombo(kToolMacroCombo);
  if (tools != nullptr && tools->GetCount() > 0) tools->SelectItem(0, false);
}

void FMAIN::FillMacroPrograms(const std::string& folder) {
  if (!g_PythonAvailable) return;
  macroPrograms_.clear();
  CKIVToolbarComboBoxButton* programs = MacroCombo(kMacroProgramCombo);
  if (programs != nullptr) programs->RemoveAllItems();
  if (!g_ProgramFolder.empty() && IsMacroSubfolderName(folder)) {
    const std::string dir = g_ProgramFolder + "macros/" + (folder.empty() ? "" : folder + "/");
    for (const std::string& name : ListFilesWithSuffix(dir, ".py"))
      if (name[0] != '.') AddMacroProgram(dir + name);
  }
  if (programs != nullptr && !macroPrograms_.empty()) programs->SelectItem(0);
}

int FMAIN::AddMacroProgram(const std::string& path) {
  if (!g_PythonAvailable || !services_->FileExists(path)) return 0;
  MacroProgram program;
  program.path = path;
  ReadMacroTitle(&program.title, kMacroProgramTitleMax, path);
  if (CKIVToolbarComboBoxButton* programs = MacroCombo(kMacroProgramCombo))
    AddDistinctComboItem(*programs, MacroProgramText(program), uint32_t(macroPrograms_.size()),
                         FileNameOfMacro(path));
  macroPrograms_.push_back(std::move(program));
  return 1;
}

// ---------------------------------------------------------------------------
// The Macro toolbar.

ui::LRESULT FMAIN::OnResetToolbar(ui::WPARAM resourceId) {
  if (resourceId != kMacroToolbarResource || !IsWindow(&macroBar_)) return 0;

  CKIVToolbarComboBoxButton tools(kToolMacroCombo, CKIVToolBar::GetDefaultImage(kToolMacroCombo),
                                  ui::cbs::kDropDownList, 80);
  tools.SetDropDownHeight(200);
  for (const auto& item : g_SystemMacros.comboItems)
    if (const SYSTEM_MACRO* macro = g_SystemMacros.At(item->macroIndex))
      AddDistinctComboItem(tools, macro->title, uint32_t(item->macroIndex), item->module);
  if (tools.GetCount() > 0) tools.SelectItem(0, false);
  macroBar_.ReplaceButton(kToolMacroCombo, tools);

  CKIVToolbarComboBoxButton folders(kMacroFolderCombo,
                                    CKIVToolBar::GetDefaultImage(kMacroFolderCombo),
                                    ui::cbs::kDropDownList, 120);
  folders.SetDropDownHeight(240);
  for (size_t i = 0; i < macroFolders_.size(); ++i)
    AddDistinctComboItem(folders, macroFolders_[i], uint32_t(int32_t(i) - 1), "folder");
  if (!macroFolders_.empty()) {
    const auto current =
        std::find(macroFolders_.begin() + 1, macroFolders_.end(), currentMacroFolder_);
    folders.SelectItem(!currentMacroFolder_.empty() && current != macroFolders_.end()
                           ? int(current - macroFolders_.begin())
                           : 0);
  }
  macroBar_.ReplaceButton(kMacroFolderCombo, folders);

  CKIVToolbarComboBoxButton programs(kMacroProgramCombo,
                                     CKIVToolBar::GetDefaultImage(kMacroProgramCombo),
                                     ui::cbs::kDropDownList, 140);
  programs.SetDropDownHeight(240);
  for (size_t i = 0; i < macroPrograms_.size(); ++i)
    AddDistinctComboItem(programs, MacroProgramText(macroPrograms_[i]), uint32_t(i),
                         FileNameOfMacro(macroPrograms_[i].path));
  macroBar_.ReplaceButton(kMacroProgramCombo, programs);

  macroBar_.ReplaceButton(kMacroFolderImage, CMyToolbarImage(kMacroFolderImage));

  FillMacroPrograms(currentMacroFolder_);
  return 0;
}

void FMAIN::RegisterMacroListCommands() {
  OnUpdateUI(kToolMacroCombo, [](ui::CommandUI& ui) { ui.Enable(g_PythonAvailable != 0); });
  for (const uint32_t id : {kMacroFolderCombo, kMacroProgramCombo}) {
    OnUpdateUI(id, [id](ui::CommandUI& ui) {
      const CKIVToolbarComboBoxButton* combo = MacroCombo(id);
      ui.Enable(g_PythonAvailable != 0 && combo != nullptr && combo->GetCount() > 0);
    });
  }
}

bool FMAIN::MacroListEvent(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                           ui::LRESULT* result) {
  const uint32_t resetToolbar = KIVToolbarMessageIds().resetToolbar;
  if (resetToolbar != 0 && message == resetToolbar) {
    *result = OnResetToolbar(wParam);
    return true;
  }
  // The toolbar hands a combo's notices on as commands with the notice's
  // code (and the control); they are not routed as commands are.
  if (message != ui::msg::kCommand || lParam == 0 || ui::HighWord(wParam) != ui::cbn::kSelEndOk)
    return false;
  switch (ui::LowWord(wParam)) {
    case kMacroFolderCombo:
      OnMacroFolderChosen();
      break;
    case kToolMacroCombo:
      OnToolMacroChosen();
      break;
    default:
      return false;
  }
  *result = 0;
  return true;
}

void FMAIN::OnMacroFolderChosen() {
  if (!g_PythonAvailable) return;
  const CKIVToolbarComboBoxButton* folders = MacroCombo(kMacroFolderCombo);
  // Item 0 is the top level, the macros folder itself.
  const int chosen = folders != nullptr ? folders->GetCurSel() : -1;
  currentMacroFolder_ =
      chosen > 0 && size_t(chosen) < macroFolders_.size() ? macroFolders_[size_t(chosen)] : "";
  FillMacroPrograms(currentMacroFolder_);
}

std::string FMAIN::ChosenToolMacroModule() const {
  const CKIVToolbarComboBoxButton* tools = MacroCombo(kToolMacroCombo);
  if (tools == nullptr || tools->GetCurSel() < 0) return {};
  const SYSTEM_MACRO* macro = g_SystemMacros.At(int32_t(tools->GetItemData(-1)));
  return macro != nullptr ? macro->module : std::string();
}

void FMAIN::OnToolMacroChosen() {
  if (!g_PythonAvailable) return;
  GLYPH_WINDOW_HOOKS* hooks = ActiveGlyphHooks();
  if (hooks == nullptr || hooks->ToolKind() != kPythonToolKind) return;
  const CKIVToolbarComboBoxButton* tools = MacroCombo(kToolMacroCombo);
  if (tools == nullptr || tools->GetCurSel() < 0) return;
  hooks->RestartPythonTool(int32_t(tools->GetItemData(-1)));
}
