// The scripting module bound at run time. At start-up the main frame binds
// it once: the module is loaded from the program's trusted module folder
// ("scripting"), and its entry and table version are checked. Without the
// module (or with one that fails a check) the program runs with every
// scripting feature off; nothing is reported. The module is never unloaded.
#pragma once

#include <string>

#include "appkit/scripting_calls.h"

// 1 once BindPythonRuntime succeeded; written by the main frame only.
extern int g_PythonAvailable;

// Loads and checks the module (once; later calls answer as the first did).
// 1 when its table can be used.
int BindPythonRuntime();

// The module's table; null until BindPythonRuntime succeeded. It stays
// valid after ShutdownPythonRuntime, whose calls then do nothing.
const SCRIPTING_CALLS* ScriptingCalls();

// Finalises the interpreter at the program's exit (once, when a module is
// bound); no script runs after it.
void ShutdownPythonRuntime();

// The environment variable that names another module file (a file name of
// the scripting folder), so that tests can take the "not installed" path
// and the refused-module paths.
inline constexpr const char* kScriptingModuleVariable = "SERIVOX_SCRIPTING_MODULE";
// The module's file name in its folder.
inline constexpr const char* kScriptingModuleFile = "sxpython.so";

namespace python_binding_testing {

// The module file the program binds: kScriptingModuleFile, or the name the
// environment variable gives when it is of the trusted form
// ([A-Za-z0-9_]+.so); empty (nothing to load) for any other name.
std::string ScriptingModuleFileName();

// Binds the module `file` of `folder` as BindPythonRuntime binds from the
// program's folder. Until a module is bound every call tries again; once
// one is, the answer is 1 and nothing is loaded again. BindPythonRuntime
// then answers as this did.
int BindFrom(const std::string& folder, const std::string& file);

// Puts a table of the test's own (a fake interpreter) in place of the
// bound one, or none for null, and answers the one before; BindPythonRuntime
// then answers as if it had bound that table.
const SCRIPTING_CALLS* InstallCalls(const SCRIPTING_CALLS* calls);

}  // namespace python_binding_testing
