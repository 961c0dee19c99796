// The interpreter's life as the main frame runs it, the trace pump that keeps
// the windows alive while Python code runs, and the lists behind the Macro
// toolbar's combo boxes.
#include "app/main_frame.h"
#include "app/main_frame_services.h"

void FMAIN::StartPython() {
  if (!g_PythonAvailable) return;
  services_->StartInterpreter();
}

void FMAIN::StopPython() {
  if (!g_PythonAvailable) return;
  services_->StopInterpreter();
}

void FMAIN::RestartPython() {}
void FMAIN::FillMacroLists() {}
void FMAIN::FillMacroPrograms(const std::string&) {}
int FMAIN::AddMacroProgram(const std::string&) {
  return 0;
}
ui::LRESULT FMAIN::OnResetToolbar(ui::WPARAM) {
  return 0;
}
void FMAIN::RegisterMacroListCommands() {}
int FMAIN::PythonTracePump(int) {
  return 1;
}
void FMAIN::ResetTracePump() {}
