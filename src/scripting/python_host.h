// The embedded interpreter's life. The interpreter is initialised once per
// process and finalised once, at its end: the scripting types are
// process-wide and cannot be made twice, so a restart gives the interpreter
// fresh modules ("SX", "sx_cmd", "sxsysc"), fresh `sx` and `options`
// objects and an empty main module in place instead of a new interpreter.
#pragma once

#include "appkit/scripting_calls.h"

namespace scripting {

// The interpreter starts: initialised the first time (isolated, program
// name and argument "Serivox", no signal handlers, the standard library and
// our python folder on the module path), then the modules made and put into
// sys.modules, sxsys imported with its trace function, the two system macro
// folders appended to the module path and the system macros scanned. 1 when
// it runs.
int StartInterpreter();
// The running state ends: no code runs until the next start.
void StopInterpreter();
int RestartInterpreter();
// At the end of the process.
void ShutdownInterpreter();
bool InterpreterRunning();

// Runs a text in the main module with the run site's hooks: 1 when it ran to
// its end (a SystemExit is that end, with no traceback), 0 after an error,
// printed through the error hook.
int RunText(const char* text, const SCRIPTING_RUN_HOOKS* hooks);
int RunSystemMacro(int index, const SCRIPTING_RUN_HOOKS* hooks);

// The folder of our own Python files (sxsys): beside the module, or the
// build tree's when the code is linked into a test program.
const char* PythonFilesFolder();

// The table the module's entry answers.
const SCRIPTING_CALLS* Calls();

}  // namespace scripting
