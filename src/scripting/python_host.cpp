// The interpreter's life and the running of texts. (The first version: the
// start, the run of a text and the end; restart and system macros are
// completed by their slice.)
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/python_host.h"

#include "scripting/options_object.h"
#include "scripting/sx_modules.h"
#include "scripting/sys_hooks.h"

namespace scripting {
namespace {

bool g_interpreterInitialised = false;
bool g_interpreterRunning = false;

bool InitialiseInterpreterOnce() {
  if (g_interpreterInitialised) return true;
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.parse_argv = 0;
  wchar_t programName[] = L"Serivox";
  wchar_t* argv[] = {programName};
  bool ok = !PyStatus_Exception(PyConfig_SetString(&config, &config.program_name, programName)) &&
            !PyStatus_Exception(PyConfig_SetArgv(&config, 1, argv));
  if (ok) ok = !PyStatus_Exception(Py_InitializeFromConfig(&config));
  PyConfig_Clear(&config);
  g_interpreterInitialised = ok;
  return ok;
}

// Appends a folder to sys.path as an object: no character of it is read
// as code.
void AppendModulePath(const char* folder) {
  PyObject* path = PySys_GetObject("path");  // borrowed
  PyObject* text = PyUnicode_DecodeFSDefault(folder);
  if (path != nullptr && text != nullptr) PyList_Append(path, text);
  Py_XDECREF(text);
  PyErr_Clear();
}

}  // namespace

const char* PythonFilesFolder() {
#ifdef SERIVOX_SCRIPTING_PYTHON_DIR
  return SERIVOX_SCRIPTING_PYTHON_DIR;
#else
  return "";
#endif
}

int StartInterpreter() {
  if (g_interpreterRunning) return 1;
  if (!InitialiseInterpreterOnce()) return 0;
  AppendModulePath(PythonFilesFolder());
  InitScriptingModules();
  InitSysHookModule();
  ImportSysSupport();
  g_interpreterRunning = true;
  return 1;
}

void StopInterpreter() {
  if (!g_interpreterRunning) return;
  FreeScriptingModules();
  g_interpreterRunning = false;
}

int RestartInterpreter() {
  StopInterpreter();
  return StartInterpreter();
}

void ShutdownInterpreter() {
  StopInterpreter();
  if (g_interpreterInitialised && Py_IsInitialized()) Py_FinalizeEx();
  g_interpreterInitialised = false;
}

bool InterpreterRunning() { return g_interpreterRunning; }

int RunText(const char* text, const SCRIPTING_RUN_HOOKS* hooks) {
  if (!g_interpreterRunning || text == nullptr) return 0;
  SetRunHooks(hooks);
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  if (main == nullptr) {
    PyErr_Clear();
    return 0;
  }
  PyObject* globals = PyModule_GetDict(main);  // borrowed
  PyObject* result = PyRun_StringFlags(text, Py_file_input, globals, globals, nullptr);
  const bool ran = result != nullptr || PyErr_ExceptionMatches(PyExc_SystemExit);
  ReleaseCallResult(result);
  return ran ? 1 : 0;
}

int RunSystemMacro(int /*index*/, const SCRIPTING_RUN_HOOKS* /*hooks*/) { return 0; }

const SCRIPTING_CALLS* Calls() {
  static const SCRIPTING_CALLS calls = [] {
    SCRIPTING_CALLS c;
    c.Start = &StartInterpreter;
    c.Stop = &StopInterpreter;
    c.Restart = &RestartInterpreter;
    c.RunText = &RunText;
    c.RunSystemMacro = &RunSystemMacro;
    c.Shutdown = &ShutdownInterpreter;
    return c;
  }();
  return &calls;
}

}  // namespace scripting
