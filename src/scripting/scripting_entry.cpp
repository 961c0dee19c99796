// The scripting module's one export: the table of calls the program uses.
#include "appkit/scripting_calls.h"
#include "scripting/python_host.h"

extern "C" __attribute__((visibility("default"))) const SCRIPTING_CALLS*
serivox_scripting_entry_1() {
  return scripting::Calls();
}
