// The embedded interpreter's life. The interpreter is initialised once per
// process and finalised once, at its end: the scripting types are
// process-wide and cannot be made twice, so a restart gives the interpreter
// fresh modules ("SX", "sx_cmd", "sxsysc"), fresh `sx` and `options`
// objects and an empty main module in place instead of a new interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "appkit/scripting_calls.h"

namespace scripting {

// The interpreter starts: initialised the first time (isolated, program
// name and argument "Serivox", no signal handlers, the standard library and
// our python folder on the module path), then the modules made and put into
// sys.modules, sxsys imported with its trace function, the two system macro
// folders appended to the module path and the system macros scanned. 1 when
// it runs.
int StartInterpreter();
// The running state ends: the main module is emptied of the macros' names,
// the module path set back, the modules read from the program's own Python
// folders forgotten (so that the next start reads them anew against the new
// modules) and the modules dropped; no code runs until the next start.
void StopInterpreter();
// Stop, then start: the same interpreter and types, the rest anew.
int RestartInterpreter();
// At the end of the process: the interpreter is finalised, once; nothing
// starts or runs after it.
void ShutdownInterpreter();
bool InterpreterRunning();

// Runs a text (UTF-8 source) in the main module with the run site's hooks:
// 1 when it ran to its end (a SystemExit is that end, with no traceback), 0
// after an error, printed through the error hook. The process goes on in
// every case.
int RunText(const char* text, const SCRIPTING_RUN_HOOKS* hooks);
int RunSystemMacro(int index, const SCRIPTING_RUN_HOOKS* hooks);

// The folder of our own Python files (sxsys): beside the module, or the
// build tree's when the code is linked into a test program.
const char* PythonFilesFolder();
// Called by the module's entry with an address inside the module: our
// Python files are then those of the python folder beside the module's
// file. Takes effect when the interpreter is first initialised.
void UsePythonFilesBesideModule(const void* addressInModule);

// Imports each named module (the system macros' tool modules) through the
// import system: a name that is not a Python identifier is skipped, never
// imported; an error is printed through the error hook and cleared. Needs a
// running interpreter; the number imported.
int ImportToolModules(const std::vector<std::string>& moduleNames);

// ImportModule of the table: one module by name with the run site's hooks
// (1 imported, 0 failed and printed, -1 not an identifier and reported).
int ImportModule(const char* name, const SCRIPTING_RUN_HOOKS* hooks);

// RunCaption of the table: the main module's Caption(font, glyph, index)
// with the run site's hooks; a SCRIPTING_CAPTION_ANSWER (see
// appkit/scripting_calls.h). Refused (Busy) while any other run is in
// progress.
int RunCaption(FONT* font, int32_t glyphIndex, char* caption, size_t captionSize,
               const SCRIPTING_RUN_HOOKS* hooks);
// ListLayoutPrograms and RunLayout of the table: the main module's
// "Programs" and one layout function called with the font and the glyph
// indexes of a line, with the run site's hooks; SCRIPTING_LAYOUT_ANSWERs
// (see appkit/scripting_calls.h). Refused (Busy) while another run is in
// progress.
int ListLayoutPrograms(ScriptingProgramSink sink, void* context, const SCRIPTING_RUN_HOOKS* hooks);
int RunLayout(FONT* font, const char* function, const int32_t* glyphs, size_t glyphCount,
              SCRIPTING_LAYOUT_ITEM* items, size_t itemCapacity, size_t* itemCount,
              const SCRIPTING_RUN_HOOKS* hooks);
// Whether a text, an import a caption or a layout call is running now.
bool ScriptRunning();

// The system macros found anew at every start (the last step of a start).
void ScanSystemMacros();
// The module names of the system macros of the event Tool, in list order,
// for ImportToolModules (which leaves out those that are no identifiers).
std::vector<std::string> SystemToolModules();

// The table the module's entry answers.
const SCRIPTING_CALLS* Calls();

}  // namespace scripting
