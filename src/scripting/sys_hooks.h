// Output and trace hooks: the module "sxsysc" whose functions hand standard
// output, error output and trace events to the routines in three
// process-wide slots, which every run site fills before it runs code; and
// the routines the program's run sites share.
#pragma once

#include <cstdint>
#include <string>

#include "appkit/scripting_calls.h"

struct _object;

namespace scripting {

extern void (*g_StdOutHook)(const char* text);
extern void (*g_StdErrHook)(const char* text);
extern int (*g_TraceHook)(int event);

// Fills the three slots from a run site's routines (null: the default).
void SetRunHooks(const SCRIPTING_RUN_HOOKS* hooks);

// Makes "sxsysc" and puts it into sys.modules; true when made.
bool InitSysHookModule();
// Imports our support module sxsys (output routed to sxsysc, the trace
// function installed); true when done. After InitSysHookModule.
bool ImportSysSupport();

// Ends a call whose result the caller does not need: a null result prints
// the error (a SystemExit is cleared silently: it is the normal end of a
// run), else the reference is dropped; then both output streams are flushed
// and a failure of the flush cleared.
void ReleaseCallResult(_object* result);

// The exception a stopped script ends with: derived from BaseException, so
// that `except Exception:` in a macro cannot swallow Stop.
_object* StopException();

// The macro panel's run state and routines.
struct MACRO_RUN_STATE {
  static constexpr int kLineBufferSize = 1024;
  int* runningFlag = nullptr;  // the running panel's flag; what the trace answers
  int32_t traceCounter = 0;
  char lineBuffer[kLineBufferSize + 1] = {};
  int lineFill = 0;
  int32_t errorLine = -1;
  // Pumps the waiting messages without key translation (the platform's pump;
  // tests replace it).
  void (*pump)() = nullptr;
};
MACRO_RUN_STATE& MacroRunState();
// Resets the state for a new run of the panel.
void BeginMacroRun(int* runningFlag);
int MacroTracePump(int event);
void MacroStdErrLine(const char* text);
int AlwaysTrue(int event);

// The size of a one-line text in the script dialogs' font.
void GetDialogTextExtent(const std::string& text, int32_t* width, int32_t* height);

}  // namespace scripting
