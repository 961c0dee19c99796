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

// Fills the three slots from a run site's routines (null: the default), and
// puts the trace function back in place when a script took it away
// (sys.settrace), so that every run can be stopped.
void SetRunHooks(const SCRIPTING_RUN_HOOKS* hooks);

// Makes "sxsysc" and puts it into sys.modules; true when made.
bool InitSysHookModule();
// Imports our support module sxsys afresh (sys.stdout and sys.stderr routed
// to sxsysc) and installs the trace function, which asks g_TraceHook at every
// new line and every turn of a loop and ends the script with Stop when it
// answers 0; true when sxsys was imported. After InitSysHookModule.
bool ImportSysSupport();

// Ends a call whose result the caller does not need: a null result prints
// the error through sys.excepthook (a SystemExit is cleared silently: it is
// the normal end of a run; a Stop is cleared and "Stopped." sent to the
// output hook), else the reference is dropped; then both output streams are
// flushed and a failure of the flush cleared. Nothing here ends the process,
// and nothing here is stopped by the trace. No error is left set.
void ReleaseCallResult(_object* result);

// The exception a stopped script ends with (sxsysc.Stop, made once per
// process; borrowed, null before the first start): derived from
// BaseException, so that `except Exception:` in a macro cannot swallow Stop.
_object* StopException();

// The macro panel's run state and routines.
struct MACRO_RUN_STATE {
  static constexpr int kLineBufferSize = 1024;
  int* runningFlag = nullptr;  // the running panel's flag; what the trace answers
  int32_t traceCounter = 0;
  char lineBuffer[kLineBufferSize + 1] = {};
  int lineFill = 0;
  // The characters of the current line that the buffer cannot hold: a line
  // is passed on whole and searched whole, however long.
  std::string lineOverflow;
  int32_t errorLine = -1;
  // Pumps the waiting messages without key translation (the platform's pump;
  // tests replace it).
  void (*pump)() = nullptr;
};
MACRO_RUN_STATE& MacroRunState();
// Resets the state for a new run of the panel (the pump is kept).
void BeginMacroRun(int* runningFlag);
// Counts the call; the first of a run and every 200th after it pump the
// waiting messages. Answers the running flag (1 when no panel runs).
int MacroTracePump(int event);
// Gathers error text into lines; each complete line is searched for the
// location of an error ("  File ..., line N": N becomes errorLine) and
// handed whole, line feed included, to g_StdOutHook.
void MacroStdErrLine(const char* text);
int AlwaysTrue(int event);

// The size in pixels of a one-line UTF-8 text in the font of the program's
// dialogs, for laying out dialogs that scripts build.
void GetDialogTextExtent(const std::string& text, int32_t* width, int32_t* height);

}  // namespace scripting
