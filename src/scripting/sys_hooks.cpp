// The output and trace hooks. (The first version: the slots and the release
// of a call's result; the module sxsysc and the panel's routines are
// completed by their slice.)
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/sys_hooks.h"

namespace scripting {

void (*g_StdOutHook)(const char* text) = nullptr;
void (*g_StdErrHook)(const char* text) = nullptr;
int (*g_TraceHook)(int event) = nullptr;

void SetRunHooks(const SCRIPTING_RUN_HOOKS* hooks) {
  g_StdOutHook = hooks != nullptr ? hooks->stdOut : nullptr;
  g_StdErrHook = hooks != nullptr ? hooks->stdErr : nullptr;
  g_TraceHook = hooks != nullptr ? hooks->trace : nullptr;
}

bool InitSysHookModule() { return false; }
bool ImportSysSupport() { return false; }

void ReleaseCallResult(PyObject* result) {
  if (result == nullptr) {
    if (PyErr_ExceptionMatches(PyExc_SystemExit))
      PyErr_Clear();
    else
      PyErr_Print();
  } else {
    Py_DECREF(result);
  }
}

PyObject* StopException() { return nullptr; }

MACRO_RUN_STATE& MacroRunState() {
  static MACRO_RUN_STATE state;
  return state;
}

void BeginMacroRun(int* runningFlag) {
  MACRO_RUN_STATE& s = MacroRunState();
  s.runningFlag = runningFlag;
  s.traceCounter = 0;
  s.lineFill = 0;
  s.errorLine = -1;
}

int MacroTracePump(int /*event*/) { return 1; }
void MacroStdErrLine(const char* /*text*/) {}
int AlwaysTrue(int /*event*/) { return 1; }

void GetDialogTextExtent(const std::string& /*text*/, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
}

}  // namespace scripting
