// Filled in by its slice.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/sx_modules.h"

namespace scripting {

bool InitScriptingModules() { return false; }
void FreeScriptingModules() {}
std::span<const SX_TYPE_REGISTRATION> SxTypeRegistrations() { return {}; }
void AddSxFunction(const char* /*name*/, SxFunction /*function*/, const char* /*help*/) {}

}  // namespace scripting
