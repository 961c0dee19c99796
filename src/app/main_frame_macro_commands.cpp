// The main frame's macro commands: running, stopping, resetting and editing
// macros, the ten Shift+Alt shortcuts and the output writer.
#include "app/main_frame.h"

void FMAIN::RegisterMacroCommands() {}
void FMAIN::RunMacroFile(const std::string&) {}
void FMAIN::RunSystemMacro(int) {}
void FMAIN::StopMacro() {}
void FMAIN::RunMacroShortcut(int) {}
void FMAIN::LoadMacroShortcuts() {}
void FMAIN::SaveMacroShortcuts() {}
void FMAIN::AppendOutput(const char*) {}
SCRIPTING_RUN_HOOKS FMAIN::RunHooks() {
  return {};
}
std::string FMAIN::PrepareMacroText(const std::string&) {
  return {};
}
