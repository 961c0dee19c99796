// The scripting module's one export: the table of calls the program uses.
#include "appkit/scripting_calls.h"
#include "scripting/python_host.h"

namespace {
// An address inside the module, by which the host finds the module's file.
const char kScriptingModuleMark = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) const SCRIPTING_CALLS*
serivox_scripting_entry_1() {
  // Our Python files lie beside the module wherever it is installed.
  scripting::UsePythonFilesBesideModule(&kScriptingModuleMark);
  return scripting::Calls();
}
