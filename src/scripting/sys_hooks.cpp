// The output and trace hooks: the module "sxsysc" that hands the
// interpreter's output and its trace events to the routines in three slots,
// the trace function that lets a run site stop a script, the end of a call
// into Python, and the routines the program's run sites share.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/sys_hooks.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"

namespace scripting {

void (*g_StdOutHook)(const char* text) = nullptr;
void (*g_StdErrHook)(const char* text) = nullptr;
int (*g_TraceHook)(int event) = nullptr;

namespace {

// sxsysc.Stop. Made once per process and kept, so that every start hands
// scripts the same class; forgotten (not released) once the interpreter is
// finalised.
PyObject* g_stopClass = nullptr;
// Set by the start once sxsysc exists: from then on the trace function
// belongs in place whenever a run begins.
bool g_traceWanted = false;
// The interpreter's backward jump instruction; -1 when it has none by that
// name (the loops it makes are then seen by their line events only).
int g_jumpBackwardOpcode = -1;

void ForgetFinalisedInterpreter() {
  g_stopClass = nullptr;
  g_traceWanted = false;
}

// Output when no run site set a hook: the process's standard output.
void WriteHooklessLine(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Our own text (it carries its line feed) to the output hook.
void PassTextToOutputHook(const char* text) {
  if (g_StdOutHook != nullptr) {
    g_StdOutHook(text);
  } else {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

// ---------------------------------------------------------------------------
// The module.

PyObject* SxDebugTrace(PyObject* /*self*/, PyObject* args) {
  int event = 0;
  if (!PyArg_ParseTuple(args, "i:SX_DebugTrace", &event)) return nullptr;
  return PyLong_FromLong(g_TraceHook != nullptr ? g_TraceHook(event) : 1);
}

PyObject* SxStdOutMessage(PyObject* /*self*/, PyObject* args) {
  PyObject* object = nullptr;  // borrowed from args, which the caller holds
  if (!PyArg_ParseTuple(args, "O:SX_StdOutMessage", &object)) return nullptr;
  if (PyUnicode_CheckExact(object)) {
    const char* text = PyUnicode_AsUTF8(object);
    if (text == nullptr)
      PyErr_Clear();  // a text that has no UTF-8 form is dropped like a non-text
    else if (g_StdOutHook != nullptr)
      g_StdOutHook(text);
    else
      WriteHooklessLine(text);
  }
  Py_RETURN_NONE;
}

PyObject* SxStdErrMessage(PyObject* /*self*/, PyObject* args) {
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, "s:SX_StdErrMessage", &text)) return nullptr;
  if (g_StdErrHook != nullptr)
    g_StdErrHook(text);
  else
    WriteHooklessLine(text);
  Py_RETURN_NONE;
}

PyMethodDef g_sysHookFunctions[] = {
    {"SX_DebugTrace", &SxDebugTrace, METH_VARARGS, nullptr},
    {"SX_StdOutMessage", &SxStdOutMessage, METH_VARARGS, nullptr},
    {"SX_StdErrMessage", &SxStdErrMessage, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// No help text, no per-module state.
PyModuleDef g_sysHookModuleDef = {PyModuleDef_HEAD_INIT, "sxsysc", nullptr, -1, g_sysHookFunctions};

bool EnsureStopClass() {
  if (g_stopClass != nullptr) return true;
  g_stopClass = PyErr_NewExceptionWithDoc(
      "sxsysc.Stop", "Ends a running script that was asked to stop.", PyExc_BaseException, nullptr);
  static bool forgetRegistered = false;
  if (g_stopClass != nullptr && !forgetRegistered)
    forgetRegistered = Py_AtExit(&ForgetFinalisedInterpreter) == 0;
  return g_stopClass != nullptr;
}

void LookUpJumpBackwardOpcode() {
  static bool lookedUp = false;
  if (lookedUp) return;
  lookedUp = true;
  PyObject* opcodes = PyImport_ImportModule("opcode");
  PyObject* names = opcodes != nullptr ? PyObject_GetAttrString(opcodes, "opmap") : nullptr;
  PyObject* number = names != nullptr ? PyMapping_GetItemString(names, "JUMP_BACKWARD") : nullptr;
  const long value = number != nullptr ? PyLong_AsLong(number) : -1;
  if (value >= 0 && value <= 255) g_jumpBackwardOpcode = int(value);
  Py_XDECREF(number);
  Py_XDECREF(names);
  Py_XDECREF(opcodes);
  PyErr_Clear();
}

// ---------------------------------------------------------------------------
// The trace.
//
// The trace function asks the hook at every line event. A loop whose body
// is one backward jump onto itself (`while True: pass`) gives no line events
// at all, so a frame whose code holds such a jump also reports its opcodes,
// and the hook is asked each time that jump is taken.

bool IsSelfJumpAt(const char* code, Py_ssize_t size, Py_ssize_t offset) {
  return offset >= 0 && offset + 1 < size && (unsigned char)code[offset] == g_jumpBackwardOpcode &&
         code[offset + 1] == 1;
}

// Calls `test` with the bytes of the frame's code; false when they cannot be
// had.
template <typename Test>
bool TestFrameCode(PyFrameObject* frame, Test test) {
  PyCodeObject* code = PyFrame_GetCode(frame);
  PyObject* bytes = PyCode_GetCode(code);
  Py_DECREF(code);
  if (bytes == nullptr) {
    PyErr_Clear();
    return false;
  }
  char* data = nullptr;
  Py_ssize_t size = 0;
  bool result = false;
  if (PyBytes_AsStringAndSize(bytes, &data, &size) == 0)
    result = test(data, size);
  else
    PyErr_Clear();
  Py_DECREF(bytes);
  return result;
}

bool FrameHoldsSelfJump(PyFrameObject* frame) {
  return TestFrameCode(frame, [](const char* data, Py_ssize_t size) {
    for (Py_ssize_t offset = 0; offset + 1 < size; offset += 2)
      if (IsSelfJumpAt(data, size, offset)) return true;
    return false;
  });
}

bool FrameAtSelfJump(PyFrameObject* frame) {
  const Py_ssize_t offset = PyFrame_GetLasti(frame);
  return TestFrameCode(frame, [offset](const char* data, Py_ssize_t size) {
    return IsSelfJumpAt(data, size, offset);
  });
}

void ReportOpcodesOf(PyFrameObject* frame) {
  PyObject* object = reinterpret_cast<PyObject*>(frame);
  if (PyObject_SetAttrString(object, "f_trace_opcodes", Py_True) < 0) PyErr_Clear();
}

int StoppableTrace(PyObject* /*object*/, PyFrameObject* frame, int what, PyObject* /*arg*/) {
  switch (what) {
    case PyTrace_CALL:
      if (g_jumpBackwardOpcode >= 0 && FrameHoldsSelfJump(frame)) ReportOpcodesOf(frame);
      return 0;
    case PyTrace_LINE:
      break;
    case PyTrace_OPCODE:
      if (!FrameAtSelfJump(frame)) return 0;
      break;
    default:
      return 0;
  }
  if (g_TraceHook == nullptr || g_TraceHook(PyFrame_GetLineNumber(frame)) != 0) return 0;
  PyErr_SetNone(g_stopClass);
  return -1;
}

void InstallStopTrace() {
  if (g_traceWanted && g_stopClass != nullptr && Py_IsInitialized())
    PyEval_SetTrace(&StoppableTrace, nullptr);
}

// ---------------------------------------------------------------------------
// The end of a call.

// Shows the pending error as an interactive session would, through
// sys.excepthook, but a hook that raises SystemExit (or is stopped) cannot
// end the process: its error is cleared and the original shown plainly.
void DisplayErrorWithoutExit() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (type == nullptr) return;
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value == nullptr) {
    value = Py_None;
    Py_INCREF(value);
  }
  if (traceback == nullptr) {
    traceback = Py_None;
    Py_INCREF(traceback);
  } else if (PyExceptionInstance_Check(value)) {
    PyException_SetTraceback(value, traceback);
  }
  // Kept for a look after the fact (pdb.pm()).
  if (PySys_SetObject("last_type", type) < 0 || PySys_SetObject("last_value", value) < 0 ||
      PySys_SetObject("last_traceback", traceback) < 0)
    PyErr_Clear();

  bool shown = false;
  PyObject* hook = PySys_GetObject("excepthook");  // borrowed: held while it runs
  Py_XINCREF(hook);
  if (hook != nullptr && hook != Py_None) {
    PyObject* result = PyObject_CallFunctionObjArgs(hook, type, value, traceback, nullptr);
    if (result != nullptr) {
      Py_DECREF(result);
      shown = true;
    } else if (PyErr_ExceptionMatches(PyExc_SystemExit) ||
               (g_stopClass != nullptr && PyErr_ExceptionMatches(g_stopClass))) {
      PyErr_Clear();
    } else {
      PyObject* hookType = nullptr;
      PyObject* hookValue = nullptr;
      PyObject* hookTraceback = nullptr;
      PyErr_Fetch(&hookType, &hookValue, &hookTraceback);
      PyErr_NormalizeException(&hookType, &hookValue, &hookTraceback);
      PySys_WriteStderr("Error in sys.excepthook:\n");
      PyErr_Display(hookType, hookValue != nullptr ? hookValue : Py_None, hookTraceback);
      PySys_WriteStderr("\nOriginal exception was:\n");
      Py_XDECREF(hookType);
      Py_XDECREF(hookValue);
      Py_XDECREF(hookTraceback);
    }
  }
  if (!shown) PyErr_Display(type, value, traceback);
  Py_XDECREF(hook);
  Py_DECREF(type);
  Py_DECREF(value);
  Py_DECREF(traceback);
  PyErr_Clear();
}

void FlushSysStream(const char* name) {
  PyObject* stream = PySys_GetObject(name);  // borrowed: held while it runs
  if (stream == nullptr || stream == Py_None) return;
  Py_INCREF(stream);
  PyObject* result = PyObject_CallMethod(stream, "flush", nullptr);
  if (result == nullptr)
    PyErr_Clear();
  else
    Py_DECREF(result);
  Py_DECREF(stream);
}

// ---------------------------------------------------------------------------
// The macro panel's error text.

// The line number of an error location: a traceback's frame line is
// `  File "name", line N, in function`. The number after the last ", line "
// is taken, since a file name may itself hold "line " and a function name
// cannot.
std::optional<int32_t> TracebackLineNumberOf(std::string_view line) {
  constexpr std::string_view kFrameLine = "  File ";
  constexpr std::string_view kLineWord = ", line ";
  if (!line.starts_with(kFrameLine)) return std::nullopt;
  const size_t at = line.rfind(kLineWord);
  if (at == std::string_view::npos) return std::nullopt;
  int64_t number = 0;
  size_t digits = 0;
  for (size_t i = at + kLineWord.size(); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    number = std::min<int64_t>(number * 10 + (line[i] - '0'), std::numeric_limits<int32_t>::max());
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return int32_t(number);
}

void FinishErrorLine(MACRO_RUN_STATE& s) {
  std::string line(s.lineBuffer, size_t(s.lineFill));
  line += s.lineOverflow;
  s.lineBuffer[s.lineFill] = '\0';
  s.lineFill = 0;
  s.lineOverflow.clear();
  if (const std::optional<int32_t> number = TracebackLineNumberOf(line)) s.errorLine = *number;
  PassTextToOutputHook(line.c_str());
}

void PumpWithoutTranslation() {
  ui::PumpPendingMessages();
}

}  // namespace

void SetRunHooks(const SCRIPTING_RUN_HOOKS* hooks) {
  g_StdOutHook = hooks != nullptr ? hooks->stdOut : nullptr;
  g_StdErrHook = hooks != nullptr ? hooks->stdErr : nullptr;
  g_TraceHook = hooks != nullptr ? hooks->trace : nullptr;
  InstallStopTrace();
}

bool InitSysHookModule() {
  if (!Py_IsInitialized()) return false;
  if (!EnsureStopClass()) {
    PyErr_Clear();
    return false;
  }
  LookUpJumpBackwardOpcode();
  PyObject* module = PyModule_Create(&g_sysHookModuleDef);
  bool made = module != nullptr && PyModule_AddObjectRef(module, "Stop", g_stopClass) == 0;
  if (made) made = PyDict_SetItemString(PyImport_GetModuleDict(), "sxsysc", module) == 0;
  Py_XDECREF(module);
  if (!made) PyErr_Clear();
  return made;
}

bool ImportSysSupport() {
  if (!Py_IsInitialized() || g_stopClass == nullptr) return false;
  // Imported afresh at every start, so that it binds the sxsysc just made.
  if (PyDict_DelItemString(PyImport_GetModuleDict(), "sxsys") < 0) PyErr_Clear();
  PyObject* support = PyImport_ImportModule("sxsys");
  const bool imported = support != nullptr;
  if (!imported) DisplayErrorWithoutExit();
  Py_XDECREF(support);
  g_traceWanted = true;
  InstallStopTrace();
  return imported;
}

void ReleaseCallResult(PyObject* result) {
  // What runs here (the error's display, a script's excepthook, the flush)
  // is not traced: once a script is stopped, every trace event would stop
  // these too, and the error text and the output would be lost.
  if (Py_IsInitialized()) PyEval_SetTrace(nullptr, nullptr);
  if (result != nullptr) {
    Py_DECREF(result);
  } else if (PyErr_Occurred() != nullptr) {
    if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
      PyErr_Clear();
    } else if (g_stopClass != nullptr && PyErr_ExceptionMatches(g_stopClass)) {
      PyErr_Clear();
      PassTextToOutputHook("Stopped.\n");
    } else {
      DisplayErrorWithoutExit();
    }
  }
  FlushSysStream("stdout");
  FlushSysStream("stderr");
  PyErr_Clear();
  InstallStopTrace();
}

PyObject* StopException() {
  return g_stopClass;
}

MACRO_RUN_STATE& MacroRunState() {
  static MACRO_RUN_STATE state;
  return state;
}

void BeginMacroRun(int* runningFlag) {
  MACRO_RUN_STATE& s = MacroRunState();
  s.runningFlag = runningFlag;
  s.traceCounter = 0;
  s.lineFill = 0;
  s.lineOverflow.clear();
  s.errorLine = -1;
}

int MacroTracePump(int /*event*/) {
  // The count starts again at a multiple of 200 long before it could
  // overflow, so the pumping calls keep their spacing in a run of any length.
  constexpr int32_t kPumpEvery = 200;
  constexpr int32_t kCountWrap = kPumpEvery * 10'000'000;
  MACRO_RUN_STATE& s = MacroRunState();
  const int32_t taken = s.traceCounter;
  s.traceCounter = taken >= 0 && taken < kCountWrap - 1 ? taken + 1 : 0;
  if (taken % kPumpEvery == 0) (s.pump != nullptr ? s.pump : &PumpWithoutTranslation)();
  return s.runningFlag != nullptr ? *s.runningFlag : 1;
}

void MacroStdErrLine(const char* text) {
  if (text == nullptr) return;
  MACRO_RUN_STATE& s = MacroRunState();
  for (const char* p = text; *p != '\0'; ++p) {
    // What fits is kept in the buffer, the rest of a long line beside it.
    if (s.lineFill < MACRO_RUN_STATE::kLineBufferSize)
      s.lineBuffer[s.lineFill++] = *p;
    else
      s.lineOverflow.push_back(*p);
    if (*p == '\n') FinishErrorLine(s);
  }
}

int AlwaysTrue(int /*event*/) {
  return 1;
}

void GetDialogTextExtent(const std::string& text, int32_t* width, int32_t* height) {
  const gfx::Font font = ui::DialogFontOf(ui::DialogTemplate{});
  gfx::DrawContext dc;
  dc.SelectFont(&font);
  const gfx::Size extent = dc.GetTextExtent(text);
  if (width != nullptr) *width = extent.cx;
  if (height != nullptr) *height = extent.cy;
}

}  // namespace scripting
