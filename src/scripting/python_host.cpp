// The interpreter's life and the running of texts.
//
// The interpreter is initialised once per process: the scripting types made
// on it cannot be made twice, so a stop and start (the macro system's reset)
// keeps the interpreter and resets in place what the macros could reach:
// the main module's names, the module path, the modules read from the
// program's own Python folders and our own modules.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "appkit/system_macros.h"
#include "model/textfiles.h"
#include "scripting/caption_arguments.h"
#include "scripting/options_object.h"
#include "scripting/python_host.h"
#include "scripting/sx_modules.h"
#include "scripting/sys_hooks.h"

namespace scripting {
namespace {

bool g_interpreterInitialised = false;
bool g_interpreterFinalised = false;
bool g_interpreterRunning = false;

// Runs of code in progress (a text, an import, a caption). A caption is
// asked for from inside a window's paint, and a run may paint: a run's
// trace pump dispatches messages, during which no code of the run is traced,
// so a caption called there could not be stopped, and it would take the
// run's hook slots.
int g_hostRunDepth = 0;

class HostRunScope {
 public:
  HostRunScope() { ++g_hostRunDepth; }
  ~HostRunScope() { --g_hostRunDepth; }
  HostRunScope(const HostRunScope&) = delete;
  HostRunScope& operator=(const HostRunScope&) = delete;
};

// Taken right after the initialisation: the module path (the standard
// library and our Python folder) and the main module's own names
// (__name__, __builtins__ ...). Every start begins from them.
PyObject* g_baseModulePath = nullptr;
PyObject* g_baseMainNames = nullptr;

std::string& PythonFilesFolderText() {
  static std::string folder =
#ifdef SERIVOX_SCRIPTING_PYTHON_DIR
      SERIVOX_SCRIPTING_PYTHON_DIR;
#else
      "";
#endif
  return folder;
}

// A path as a str object (file system encoding): never read as code.
PyObject* PathObject(const std::string& path) {
  return PyUnicode_DecodeFSDefaultAndSize(path.data(), Py_ssize_t(path.size()));
}

void AppendModulePath(const std::string& folder) {
  if (folder.empty()) return;
  PyObject* path = PySys_GetObject("path");  // borrowed
  PyObject* text = PathObject(folder);
  if (path != nullptr && PyList_Check(path) && text != nullptr) PyList_Append(path, text);
  Py_XDECREF(text);
  PyErr_Clear();
}

// The main module's namespace (a new reference), or null.
PyObject* MainNamespace() {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  if (main == nullptr) return nullptr;
  PyObject* names = PyModule_GetDict(main);  // borrowed
  Py_XINCREF(names);
  return names;
}

bool InitialiseInterpreterOnce() {
  if (g_interpreterFinalised) return false;
  if (g_interpreterInitialised) return true;
  PyConfig config;
  // Isolated: no environment variables, no user site folder, no current
  // folder on the module path. No site import either: the module path is
  // the standard library and our own folders only.
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.parse_argv = 0;
  config.site_import = 0;
  wchar_t programName[] = L"Serivox";
  wchar_t* argv[] = {programName};
  bool ok = !PyStatus_Exception(PyConfig_SetString(&config, &config.program_name, programName)) &&
            !PyStatus_Exception(PyConfig_SetArgv(&config, 1, argv));
  if (ok) ok = !PyStatus_Exception(Py_InitializeFromConfig(&config));
  PyConfig_Clear(&config);
  if (!ok) return false;
  g_interpreterInitialised = true;

  AppendModulePath(PythonFilesFolderText());
  PyObject* path = PySys_GetObject("path");  // borrowed
  if (path != nullptr && PyList_Check(path))
    g_baseModulePath = PyList_GetSlice(path, 0, PY_SSIZE_T_MAX);
  if (PyObject* names = MainNamespace()) {
    g_baseMainNames = PyDict_Copy(names);
    Py_DECREF(names);
  }
  PyErr_Clear();
  return true;
}

// The main module keeps only its own names, with their first values.
void EmptyMainModule() {
  PyObject* names = MainNamespace();
  if (names != nullptr) {
    PyDict_Clear(names);
    if (g_baseMainNames != nullptr) PyDict_Update(names, g_baseMainNames);
    Py_DECREF(names);
  }
  PyErr_Clear();
}

void ResetModulePath() {
  PyObject* path = PySys_GetObject("path");  // borrowed
  if (path != nullptr && PyList_Check(path) && g_baseModulePath != nullptr)
    PyList_SetSlice(path, 0, PY_SSIZE_T_MAX, g_baseModulePath);
  PyErr_Clear();
}

// Whether a module was read from below one of `folders` (str objects, each
// ending in '/').
bool ModuleFileBelow(PyObject* module, PyObject* folders) {
  PyObject* file = PyObject_GetAttrString(module, "__file__");
  bool below = false;
  if (file != nullptr && PyUnicode_Check(file)) {
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(folders) && !below; ++i)
      below = PyUnicode_Tailmatch(file, PyTuple_GET_ITEM(folders, i), 0, PY_SSIZE_T_MAX, -1) == 1;
  }
  Py_XDECREF(file);
  PyErr_Clear();
  return below;
}

// Drops from sys.modules what was read from our Python folder and the
// program's macro folders: those modules hold the previous run's objects
// (`from SX import *`), so the next start imports them anew.
void ForgetProgramModules() {
  std::vector<std::string> prefixes;
  if (!PythonFilesFolderText().empty()) prefixes.push_back(PythonFilesFolderText() + "/");
  if (!g_ProgramFolder.empty()) prefixes.push_back(g_ProgramFolder + "macros/");
  PyObject* folders = PyTuple_New(Py_ssize_t(prefixes.size()));
  for (size_t i = 0; folders != nullptr && i < prefixes.size(); ++i) {
    PyObject* folder = PathObject(prefixes[i]);
    if (folder == nullptr)
      Py_CLEAR(folders);
    else
      PyTuple_SET_ITEM(folders, Py_ssize_t(i), folder);  // takes the reference
  }
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* names = folders != nullptr && modules != nullptr && PyDict_Check(modules)
                        ? PyDict_Keys(modules)
                        : nullptr;
  for (Py_ssize_t i = 0; names != nullptr && i < PyList_GET_SIZE(names); ++i) {
    PyObject* name = PyList_GET_ITEM(names, i);                 // the list holds it
    PyObject* module = PyDict_GetItemWithError(modules, name);  // borrowed
    if (module == nullptr) continue;
    Py_INCREF(module);
    if (ModuleFileBelow(module, folders)) PyDict_DelItem(modules, name);
    Py_DECREF(module);
  }
  Py_XDECREF(names);
  Py_XDECREF(folders);
  PyErr_Clear();
}

}  // namespace

const char* PythonFilesFolder() {
  return PythonFilesFolderText().c_str();
}

void UsePythonFilesBesideModule(const void* addressInModule) {
  Dl_info info{};
  if (dladdr(addressInModule, &info) == 0 || info.dli_fname == nullptr) return;
  // The loader knows the module by the descriptor it was loaded through;
  // the real path is the file's own.
  char* real = realpath(info.dli_fname, nullptr);
  if (real == nullptr) return;
  const std::string file = real;
  std::free(real);
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return;
  PythonFilesFolderText() = file.substr(0, slash) + "/python";
}

void ScanSystemMacros() {
  // The list is read anew at every start; the main frame refills its menus
  // and its tools list from it.
  g_SystemMacros.Scan();
}

std::vector<std::string> SystemToolModules() {
  std::vector<std::string> names;
  for (const auto& macro : g_SystemMacros.macros)
    if (macro != nullptr && macro->event == kMacroEventTool) names.push_back(macro->module);
  return names;
}

int StartInterpreter() {
  if (g_interpreterRunning) return 1;
  if (!InitialiseInterpreterOnce()) return 0;
  InitScriptingModules();
  InitSysHookModule();
  ImportSysSupport();
  if (!g_ProgramFolder.empty()) {
    AppendModulePath(g_ProgramFolder + "macros/system/tool");
    AppendModulePath(g_ProgramFolder + "macros/system/modules");
  }
  g_interpreterRunning = true;
  ScanSystemMacros();
  return 1;
}

void StopInterpreter() {
  if (!g_interpreterRunning) return;
  g_interpreterRunning = false;
  EmptyMainModule();
  ForgetProgramModules();
  ResetModulePath();
  FreeScriptingModules();
}

int RestartInterpreter() {
  StopInterpreter();
  return StartInterpreter();
}

void ShutdownInterpreter() {
  if (g_interpreterFinalised) return;
  StopInterpreter();
  g_interpreterFinalised = true;
  if (!g_interpreterInitialised) return;
  Py_CLEAR(g_baseModulePath);
  Py_CLEAR(g_baseMainNames);
  SetRunHooks(nullptr);
  Py_FinalizeEx();
  g_interpreterInitialised = false;
}

bool InterpreterRunning() {
  return g_interpreterRunning;
}

int RunText(const char* text, const SCRIPTING_RUN_HOOKS* hooks) {
  if (!g_interpreterRunning || text == nullptr) return 0;
  const HostRunScope running;
  SetRunHooks(hooks);
  // Held for the run: the text may drop the main module from sys.modules.
  PyObject* globals = MainNamespace();
  if (globals == nullptr) {
    ReleaseCallResult(nullptr);
    return 0;
  }
  PyObject* result = PyRun_StringFlags(text, Py_file_input, globals, globals, nullptr);
  Py_DECREF(globals);
  // A SystemExit (sys.exit(3) among them) is how a macro ends early: the
  // run ended, and the release clears it without a word.
  const bool ran = result != nullptr || PyErr_ExceptionMatches(PyExc_SystemExit);
  ReleaseCallResult(result);
  return ran ? 1 : 0;
}

int RunSystemMacro(int index, const SCRIPTING_RUN_HOOKS* hooks) {
  const SYSTEM_MACRO* macro = g_SystemMacros.At(index);
  if (macro == nullptr || macro->text.empty()) return 0;
  // A copy: the macro may rescan the list and free the record it runs from.
  const std::string text = macro->text;
  return RunText(text.c_str(), hooks);
}

int ImportToolModules(const std::vector<std::string>& moduleNames) {
  if (!g_interpreterRunning) return 0;
  const HostRunScope running;
  int imported = 0;
  for (const std::string& name : moduleNames) {
    PyObject* text = PyUnicode_DecodeLatin1(name.data(), Py_ssize_t(name.size()), nullptr);
    // Only an identifier names a module: a file name holding ';', '.', a
    // blank or the like is left alone.
    if (text == nullptr || PyUnicode_IsIdentifier(text) != 1) {
      Py_XDECREF(text);
      PyErr_Clear();
      continue;
    }
    PyObject* module = PyImport_Import(text);
    Py_DECREF(text);
    if (module != nullptr) ++imported;
    ReleaseCallResult(module);
  }
  return imported;
}

int ImportModule(const char* name, const SCRIPTING_RUN_HOOKS* hooks) {
  if (!g_interpreterRunning || name == nullptr) return 0;
  const HostRunScope running;
  SetRunHooks(hooks);
  // A module name comes from a file name: anything but an identifier
  // (";", ".", a blank, a quote) is reported and never reaches the import.
  if (!IsPythonIdentifier(name)) {
    const std::string report =
        std::string("The tool macro \"") + name +
        "\" is not imported: its file name is not a Python identifier.\n";
    if (g_StdErrHook != nullptr)
      g_StdErrHook(report.c_str());
    else
      std::fputs(report.c_str(), stderr);
    return -1;
  }
  PyObject* text = PyUnicode_FromString(name);
  if (text == nullptr) {
    ReleaseCallResult(nullptr);
    return 0;
  }
  PyObject* module = PyImport_Import(text);
  Py_DECREF(text);
  const int imported = module != nullptr ? 1 : 0;
  ReleaseCallResult(module);
  return imported;
}

namespace {

// A caption's text as RunCaption hands it on: UTF-8 (a lone surrogate, which
// has none, shows as '?'), up to the first zero character (the caption is a
// terminated text), cut to what the buffer and the limit hold at the start of
// a character. False when `value` is not a str.
bool CopyCaptionText(PyObject* value, char* caption, size_t captionSize) {
  if (!PyUnicode_Check(value)) return false;
  PyObject* bytes = PyUnicode_AsEncodedString(value, "utf-8", "replace");
  if (bytes == nullptr) {
    PyErr_Clear();
    return false;
  }
  const char* data = PyBytes_AS_STRING(bytes);
  size_t length = strnlen(data, size_t(PyBytes_GET_SIZE(bytes)));
  const size_t room = std::min(kScriptingCaptionMostBytes, captionSize > 0 ? captionSize - 1 : 0);
  if (length > room) {
    length = room;
    // Back to the lead byte of the character that does not fit whole.
    while (length > 0 && (static_cast<unsigned char>(data[length]) & 0xC0) == 0x80)
      --length;
  }
  if (captionSize > 0) {
    std::memcpy(caption, data, length);
    caption[length] = '\0';
  }
  Py_DECREF(bytes);
  return true;
}

int CallCaption(FONT* font, int32_t glyphIndex, char* caption, size_t captionSize) {
  PyObject* names = MainNamespace();
  PyObject* function = names != nullptr ? PyDict_GetItemString(names, "Caption") : nullptr;
  // Held for the call: Caption may delete its own name.
  Py_XINCREF(function);
  Py_XDECREF(names);
  if (function == nullptr || PyCallable_Check(function) == 0) {
    Py_XDECREF(function);
    PyErr_Clear();
    return kScriptingCaptionMissing;
  }
  const int32_t index = CaptionGlyphIndex(font, glyphIndex);
  PyObject* fontObject = MakeCaptionFontObject(font);
  PyObject* glyphObject =
      fontObject != nullptr ? MakeCaptionGlyphObject(font, index, fontObject) : nullptr;
  PyObject* result = glyphObject != nullptr ? PyObject_CallFunction(function, "OOi", fontObject,
                                                                    glyphObject, int(index))
                                            : nullptr;
  Py_XDECREF(glyphObject);
  Py_XDECREF(fontObject);
  Py_DECREF(function);

  int answer = kScriptingCaptionRaised;
  if (result != nullptr)
    answer = CopyCaptionText(result, caption, captionSize) ? kScriptingCaptionText
                                                           : kScriptingCaptionNotText;
  else if (StopException() != nullptr && PyErr_ExceptionMatches(StopException()))
    answer = kScriptingCaptionStopped;
  else if (PyErr_ExceptionMatches(PyExc_SystemExit))
    answer = kScriptingCaptionNotText;  // ended early and quietly, with no caption
  // The error printed and cleared, the streams flushed, as after a text.
  ReleaseCallResult(result);
  return answer;
}

}  // namespace

int RunCaption(FONT* font, int32_t glyphIndex, char* caption, size_t captionSize,
               const SCRIPTING_RUN_HOOKS* hooks) {
  if (caption == nullptr) captionSize = 0;
  if (captionSize > 0) caption[0] = '\0';
  if (!g_interpreterRunning) return kScriptingCaptionNotRunning;
  if (g_hostRunDepth > 0) return kScriptingCaptionBusy;
  const HostRunScope running;
  // The slots are the caller's for this call only.
  SCRIPTING_RUN_HOOKS before;
  before.stdOut = g_StdOutHook;
  before.stdErr = g_StdErrHook;
  before.trace = g_TraceHook;
  SetRunHooks(hooks);
  const int answer = CallCaption(font, glyphIndex, caption, captionSize);
  SetRunHooks(&before);
  return answer;
}

namespace {

// The run site's hooks for one call; the slots before come back at its end.
class CallHooksScope {
 public:
  explicit CallHooksScope(const SCRIPTING_RUN_HOOKS* hooks) {
    before_.stdOut = g_StdOutHook;
    before_.stdErr = g_StdErrHook;
    before_.trace = g_TraceHook;
    SetRunHooks(hooks);
  }
  ~CallHooksScope() { SetRunHooks(&before_); }
  CallHooksScope(const CallHooksScope&) = delete;
  CallHooksScope& operator=(const CallHooksScope&) = delete;

 private:
  SCRIPTING_RUN_HOOKS before_;
};

bool StoppedByTrace() {
  return StopException() != nullptr && PyErr_ExceptionMatches(StopException());
}

// A str's UTF-8 bytes (a lone surrogate shows as '?'), up to its first zero
// character; false for anything but a str.
bool Utf8Of(PyObject* value, std::string* out, bool* hadZero) {
  if (!PyUnicode_Check(value)) return false;
  PyObject* bytes = PyUnicode_AsEncodedString(value, "utf-8", "replace");
  if (bytes == nullptr) {
    PyErr_Clear();
    return false;
  }
  const char* data = PyBytes_AS_STRING(bytes);
  const size_t size = size_t(PyBytes_GET_SIZE(bytes));
  const size_t length = strnlen(data, size);
  out->assign(data, length);
  if (hadZero != nullptr) *hadZero = length < size;
  Py_DECREF(bytes);
  return true;
}

// A text cut to at most `most` bytes at the start of a character.
void CutUtf8(std::string* text, size_t most) {
  if (text->size() <= most) return;
  size_t length = most;
  while (length > 0 && (static_cast<unsigned char>((*text)[length]) & 0xC0) == 0x80)
    --length;
  text->resize(length);
}

int ReadPrograms(ScriptingProgramSink sink, void* context) {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  if (main == nullptr) {
    ReleaseCallResult(nullptr);
    return kScriptingLayoutRaised;
  }
  Py_INCREF(main);
  PyObject* programs = PyObject_GetAttrString(main, "Programs");
  Py_DECREF(main);
  if (programs == nullptr) {
    const int answer = StoppedByTrace() ? kScriptingLayoutStopped : kScriptingLayoutMissing;
    ReleaseCallResult(nullptr);
    return answer;
  }
  if (PySequence_Check(programs) == 0) {
    ReleaseCallResult(programs);
    return kScriptingLayoutNotSequence;
  }
  // A sequence may be enormous (a range) and read without a trace event:
  // only its first items are looked at.
  const Py_ssize_t length = PySequence_Size(programs);
  if (length < 0) {
    const int answer = StoppedByTrace() ? kScriptingLayoutStopped : kScriptingLayoutRaised;
    Py_DECREF(programs);
    ReleaseCallResult(nullptr);
    return answer;
  }
  const Py_ssize_t most = std::min<Py_ssize_t>(length, Py_ssize_t(kScriptingMostProgramItems));
  for (Py_ssize_t i = 0; i < most; ++i) {
    PyObject* item = PySequence_GetItem(programs, i);
    if (item == nullptr) {
      const int answer = StoppedByTrace() ? kScriptingLayoutStopped : kScriptingLayoutRaised;
      Py_DECREF(programs);
      ReleaseCallResult(nullptr);
      return answer;
    }
    std::string function, title;
    bool zero = false;
    const bool pair = PyTuple_CheckExact(item) && PyTuple_GET_SIZE(item) == 2 &&
                      Utf8Of(PyTuple_GET_ITEM(item, 0), &function, &zero) && !zero &&
                      !function.empty() && function.size() <= kScriptingProgramNameMostBytes &&
                      Utf8Of(PyTuple_GET_ITEM(item, 1), &title, nullptr);
    Py_DECREF(item);
    if (!pair) continue;
    CutUtf8(&title, kScriptingProgramNameMostBytes);
    if (sink != nullptr) sink(context, function.c_str(), title.c_str());
  }
  ReleaseCallResult(programs);
  return kScriptingLayoutRead;
}

// One number of an answer's tuple through int(): false when it is none.
// The error of a member that is no number is cleared (the item counts as
// no tuple), but a stop is left set for the caller.
bool LayoutNumber(PyObject* member, int32_t* value) {
  PyObject* number = PyNumber_Long(member);
  if (number == nullptr) {
    if (!StoppedByTrace()) PyErr_Clear();
    return false;
  }
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(number, &overflow);
  Py_DECREF(number);
  if (overflow != 0) v = overflow > 0 ? INT32_MAX : INT32_MIN;
  if (v == -1 && PyErr_Occurred() != nullptr) {
    PyErr_Clear();
    return false;
  }
  *value = int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  return true;
}

SCRIPTING_LAYOUT_ITEM LayoutItem(PyObject* item) {
  SCRIPTING_LAYOUT_ITEM out;
  if (!PyTuple_CheckExact(item)) return out;
  const Py_ssize_t n = PyTuple_GET_SIZE(item);
  if (n < 1 || n > 4) return out;
  for (Py_ssize_t k = 0; k < n; ++k)
    if (!LayoutNumber(PyTuple_GET_ITEM(item, k), &out.values[k])) return SCRIPTING_LAYOUT_ITEM{};
  out.count = int32_t(n);
  return out;
}

int CallLayout(FONT* font, const char* function, const int32_t* glyphs, size_t glyphCount,
               SCRIPTING_LAYOUT_ITEM* items, size_t itemCapacity, size_t* itemCount) {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyObject* callable = main != nullptr ? PyObject_GetAttrString(main, function) : nullptr;
  if (callable == nullptr) {
    const int answer = StoppedByTrace() ? kScriptingLayoutStopped : kScriptingLayoutRaised;
    ReleaseCallResult(nullptr);
    return answer;
  }
  PyObject* list = PyList_New(Py_ssize_t(glyphCount));
  for (size_t i = 0; list != nullptr && i < glyphCount; ++i) {
    PyObject* index = PyLong_FromLong(long(glyphs[i]));
    if (index == nullptr)
      Py_CLEAR(list);
    else
      PyList_SET_ITEM(list, Py_ssize_t(i), index);  // takes the reference
  }
  PyObject* fontObject = list != nullptr ? MakeCaptionFontObject(font) : nullptr;
  PyObject* result = fontObject != nullptr
                         ? PyObject_CallFunctionObjArgs(callable, fontObject, list, nullptr)
                         : nullptr;
  Py_XDECREF(fontObject);
  Py_XDECREF(list);
  Py_DECREF(callable);
  if (result == nullptr) {
    int answer = kScriptingLayoutRaised;
    if (StoppedByTrace())
      answer = kScriptingLayoutStopped;
    else if (PyErr_ExceptionMatches(PyExc_SystemExit))
      answer = kScriptingLayoutNotSequence;  // ended early and quietly, with no answer
    ReleaseCallResult(nullptr);
    return answer;
  }
  if (PySequence_Check(result) == 0) {
    ReleaseCallResult(result);
    return kScriptingLayoutNotSequence;
  }
  // Items past the last glyph move nothing: they are not read.
  const Py_ssize_t length = PySequence_Size(result);
  int answer = kScriptingLayoutRead;
  size_t read = 0;
  if (length < 0) answer = kScriptingLayoutRaised;
  const size_t most = length < 0 ? 0 : std::min(size_t(length), itemCapacity);
  for (; answer == kScriptingLayoutRead && read < most; ++read) {
    PyObject* item = PySequence_GetItem(result, Py_ssize_t(read));
    if (item == nullptr) {
      answer = kScriptingLayoutRaised;
      break;
    }
    items[read] = LayoutItem(item);
    Py_DECREF(item);
    if (PyErr_Occurred() != nullptr) answer = kScriptingLayoutRaised;  // a stop inside int()
  }
  if (answer != kScriptingLayoutRead) {
    if (StoppedByTrace()) answer = kScriptingLayoutStopped;
    Py_DECREF(result);
    ReleaseCallResult(nullptr);
    return answer;
  }
  *itemCount = read;
  ReleaseCallResult(result);
  return answer;
}

}  // namespace

int ListLayoutPrograms(ScriptingProgramSink sink, void* context, const SCRIPTING_RUN_HOOKS* hooks) {
  if (!g_interpreterRunning) return kScriptingLayoutNotRunning;
  if (g_hostRunDepth > 0) return kScriptingLayoutBusy;
  const HostRunScope running;
  const CallHooksScope callHooks(hooks);
  return ReadPrograms(sink, context);
}

int RunLayout(FONT* font, const char* function, const int32_t* glyphs, size_t glyphCount,
              SCRIPTING_LAYOUT_ITEM* items, size_t itemCapacity, size_t* itemCount,
              const SCRIPTING_RUN_HOOKS* hooks) {
  if (itemCount != nullptr) *itemCount = 0;
  if (items == nullptr) itemCapacity = 0;
  if (glyphs == nullptr) glyphCount = 0;
  if (!g_interpreterRunning) return kScriptingLayoutNotRunning;
  if (g_hostRunDepth > 0) return kScriptingLayoutBusy;
  const HostRunScope running;
  const CallHooksScope callHooks(hooks);
  size_t read = 0;
  const int answer = CallLayout(font, function != nullptr ? function : "", glyphs, glyphCount,
                                items, itemCapacity, &read);
  if (itemCount != nullptr) *itemCount = answer == kScriptingLayoutRead ? read : 0;
  return answer;
}

bool ScriptRunning() {
  return g_hostRunDepth > 0;
}

const SCRIPTING_CALLS* Calls() {
  static const SCRIPTING_CALLS calls = [] {
    SCRIPTING_CALLS c;
    c.Start = &StartInterpreter;
    c.Stop = &StopInterpreter;
    c.Restart = &RestartInterpreter;
    c.RunText = &RunText;
    c.RunSystemMacro = &RunSystemMacro;
    c.Shutdown = &ShutdownInterpreter;
    c.ImportModule = &ImportModule;
    c.RunCaption = &RunCaption;
    c.ListLayoutPrograms = &ListLayoutPrograms;
    c.RunLayout = &RunLayout;
    return c;
  }();
  return &calls;
}

}  // namespace scripting
