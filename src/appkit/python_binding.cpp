// Filled in by its slice.
#include "appkit/python_binding.h"

int g_PythonAvailable = 0;

int BindPythonRuntime() { return 0; }

const SCRIPTING_CALLS* ScriptingCalls() { return nullptr; }
