// The interpreter's start, runs, restarts and the tool modules' import.
#include <Python.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "appkit/system_macros.h"
#include "model/textfiles.h"
#include "scripting/python_host.h"
#include "scripting_test_support.h"


namespace {

namespace fs = std::filesystem;

// Puts a path into the main module under `name` as a str object: the texts
// of the tests read it without its characters ever being part of code.
void HostTestSetMainPath(const char* name, const std::string& path) {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  // The file system decoding keeps bytes that are not valid text as surrogates, so an unusual
  // folder name still reaches the script.
  PyObject* text = PyUnicode_DecodeFSDefaultAndSize(path.data(), Py_ssize_t(path.size()));
  ASSERT_NE(main, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(PyObject_SetAttrString(main, name, text), 0);
  // The module holds its own reference by now, so ours is given back.
  Py_DECREF(text);
}

// sys.path as file system paths.
std::vector<std::string> HostTestModulePath() {
  std::vector<std::string> folders;
  PyObject* path = PySys_GetObject("path");  // borrowed
  if (path == nullptr || !PyList_Check(path)) return folders;
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(path); ++i) {
    PyObject* bytes = PyUnicode_EncodeFSDefault(PyList_GET_ITEM(path, i));
    if (bytes == nullptr) {
      // Without this the failed conversion would stay pending and surface in some later, unrelated
      // call. The placeholder keeps the entry's position, so comparing two paths still sees it.
      PyErr_Clear();
      folders.emplace_back("<not a path>");
      continue;
    }
    // Copied out before the bytes object is released on the next line.
    folders.emplace_back(PyBytes_AS_STRING(bytes), size_t(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
  }
  return folders;
}

// Runs a text; what it showed anywhere: on the run's hooks or on the
// process's error stream.
int HostTestRunShowing(const std::string& text, std::string* shown) {
  ::testing::internal::CaptureStderr();
  // The process's stderr is captured around the run, so a message that bypasses the hooks is found
  // as well.
  const int ran = scripttest::Run(text);
  *shown = ::testing::internal::GetCapturedStderr() + scripttest::StdErrText() +
           scripttest::StdOutText();
  return ran;
}

TEST(ScriptingHost, StartsIsolatedOnTheStandardLibraryAndOurFolder) {
  scripttest::EnsureInterpreter();
  // The interpreter has to be up by now, since this writes into its main module.
  HostTestSetMainPath("host_python_files", scripting::PythonFilesFolder());
  // A failed assert raises, which makes Run answer something other than 1 and leaves the reason in
  // StdErrText. scanstring starts at index 1, behind the opening quote, and returns the index
  // after the closing one: 4 for the four characters "ab" with its quotes.
  EXPECT_EQ(scripttest::Run("import sys, _json, math\n"
                            "assert sys.argv == ['Serivox'], sys.argv\n"
                            "assert sys.flags.isolated == 1 and sys.flags.no_site == 1\n"
                            "assert host_python_files in sys.path, sys.path\n"
                            "assert math.isqrt(49) == 7\n"
                            "assert _json.scanstring('\"ab\"', 1) == ('ab', 4)\n"),
            1)
      << scripttest::StdErrText();
}

TEST(ScriptingHost, SystemExitEndsTheRunQuietlyAndTheProcessGoesOn) {
  // With a status, with a message, through a subclass, and out of a function past a finally block.
  const char* const kEndings[] = {
      "raise SystemExit\n",
      "import sys\nsys.exit(3)\n",
      "import sys\nsys.exit('a message nobody sees')\n",
      "class Done(SystemExit):\n    pass\nraise Done(1)\n",
      "def leave():\n    raise SystemExit(2)\ntry:\n    leave()\nfinally:\n    ended = 1\n",
  };
  for (const char* ending : kEndings) {
    SCOPED_TRACE(ending);
    std::string shown;
    EXPECT_EQ(
        HostTestRunShowing(std::string("before_exit = 1\n") + ending + "after_exit = 1\n", &shown),
        1);
    // Even the message given to sys.exit must not show, though the interpreter by itself would
    // print it to stderr.
    EXPECT_EQ(shown, "");
    // The run stopped where it exited, and the next one runs.
    EXPECT_EQ(scripttest::Run("assert before_exit == 1 and 'after_exit' not in globals()\n"
                              "del before_exit\n"),
              1)
        << scripttest::StdErrText();
  }
}

TEST(ScriptingHost, AnErrorIsShownAndTheNextRunWorks) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"1 / 0\n", "ZeroDivisionError"},
      {"def (:\n", "SyntaxError"},
      {"import host_test_no_such_module\n", "ModuleNotFoundError"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string shown;
    // A text is compiled as a whole before its first line runs, so with the SyntaxError
    // before_error is not set at all. That is why the run below pops it with a default.
    EXPECT_EQ(HostTestRunShowing(std::string("before_error = 1\n") + c.text, &shown), 0);
    EXPECT_NE(shown.find(c.error), std::string::npos) << shown;
    EXPECT_EQ(scripttest::Run("globals().pop('before_error', None)\n"), 1)
        << scripttest::StdErrText();
  }
}

TEST(ScriptingHost, RestartsEmptyTheMainModuleAndSetThePathBack) {
  scripttest::EnsureInterpreter();
  // Taken once before the first round, so both rounds are measured against the same path.
  const std::vector<std::string> path = HostTestModulePath();
  // The second round shows that an interpreter that was restarted can be restarted again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Leaves behind everything the restart has to undo: an imported name, a variable, a function,
    // an added path entry and a changed __name__.
    ASSERT_EQ(scripttest::Run("import sys\n"
                              "probe = 1\n"
                              "def probe_function():\n    pass\n"
                              "sys.path.append('/host-test/added')\n"
                              "__name__ = 'renamed'\n"),
              1);
    ASSERT_EQ(scripting::RestartInterpreter(), 1);
    // The set of leftover names must be empty. `__builtins__` may be either the module or its
    // dictionary, so both forms are accepted.
    EXPECT_EQ(scripttest::Run("assert not {'probe', 'probe_function', 'sys'} & set(globals())\n"
                              "assert __name__ == '__main__'\n"
                              "import builtins\n"
                              "assert __builtins__ in (builtins, builtins.__dict__)\n"),
              1)
        << scripttest::StdErrText();
    // Compares the order of the folders too, not just which ones are there.
    EXPECT_EQ(HostTestModulePath(), path);
  }
  // Stopped, nothing runs until the next start.
  scripting::StopInterpreter();
  EXPECT_FALSE(scripting::InterpreterRunning());
  // Called directly and without hooks: the text must be refused with 0 and not start the
  // interpreter by itself.
  EXPECT_EQ(scripting::RunText("stopped = 1\n", nullptr), 0);
  EXPECT_EQ(scripting::StartInterpreter(), 1);
  // The refused text was dropped, not kept for the next start.
  EXPECT_EQ(scripttest::Run("assert 'stopped' not in globals()\n"), 1);
}

TEST(ScriptingHost, RestartsMakeNewModulesOverTheSameTypes) {
  scripttest::EnsureInterpreter();
  const char* const kModules[] = {"SX", "sx_cmd", "sxsysc"};
  // Fetched once and read again after each restart, so the test relies on a restart filling the
  // same dictionary and not replacing it.
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  for (const char* name : kModules)
    if (PyDict_GetItemString(modules, name) == nullptr)
      GTEST_SKIP() << "the module " << name << " is not made by this build";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The old objects are held, so that a new one cannot take an old address.
    std::vector<PyObject*> before;
    for (const char* name : kModules) {
      PyObject* module = PyDict_GetItemString(modules, name);
      Py_XINCREF(module);
      before.push_back(module);
    }
    // before[0] is the module SX, the first name in kModules; changing the order of that list
    // breaks this line.
    PyObject* options = PyObject_GetAttrString(before[0], "options");
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(scripting::RestartInterpreter(), 1);
    for (size_t i = 0; i < before.size(); ++i) {
      PyObject* now = PyDict_GetItemString(modules, kModules[i]);
      EXPECT_NE(now, nullptr) << kModules[i];
      EXPECT_NE(now, before[i]) << kModules[i];
    }
    PyObject* sx = PyDict_GetItemString(modules, "SX");
    PyObject* newOptions = sx != nullptr ? PyObject_GetAttrString(sx, "options") : nullptr;
    ASSERT_NE(newOptions, nullptr);
    // A new object of the very same type: the module's contents are rebuilt, its types are kept.
    EXPECT_NE(newOptions, options);
    EXPECT_EQ(Py_TYPE(newOptions), Py_TYPE(options));
    // Released only now, as the comparisons need the old objects alive.
    Py_DECREF(newOptions);
    Py_DECREF(options);
    for (PyObject* module : before)
      Py_XDECREF(module);
  }
}

// A program folder of the test's own whose name holds quotes, a ';' and a
// line feed (characters that would break code the folder were formatted into),
// with the two system macro folders; the interpreter restarts on it, and on
// the program's folder again at the end.
class HostTestProgramFolder {
 public:
  HostTestProgramFolder() : saved_(g_ProgramFolder) {
    // The process number and a random number keep test runs at the same time out of each other's
    // folder.
    root_ = fs::temp_directory_path() / ("serivox-host-" + std::to_string(getpid()) + "-" +
                                         std::to_string(std::random_device{}()));
    folder_ = root_ / "prog \"x';y\n";
    // The folders are made before the restart below, so they exist when the interpreter starts on
    // them.
    fs::create_directories(folder_ / "macros/system/tool");
    fs::create_directories(folder_ / "macros/system/modules");
    SetProgramFolder(folder_.c_str());
    // EXPECT and not ASSERT, because ASSERT returns a value-less `return` and cannot be used in a
    // constructor or destructor.
    EXPECT_EQ(scripting::RestartInterpreter(), 1);
  }
  ~HostTestProgramFolder() {
    // The old folder is set and the interpreter restarted before the files go, so it does not run
    // on a deleted folder.
    g_ProgramFolder = saved_;
    EXPECT_EQ(scripting::RestartInterpreter(), 1);
    std::error_code ignored;
    // The overload with an error code does not throw, which a destructor must not do.
    fs::remove_all(root_, ignored);
  }
  // Gives the program's own form of the name, not folder_: the tests append "macros/..." to it
  // directly, so it has to end with a separator.
  std::string Folder() const { return g_ProgramFolder; }
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // this returns.
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(folder_ / relative) << text;
  }

 private:
  std::string saved_;
  fs::path root_;
  fs::path folder_;
};

TEST(ScriptingHost, ToolModulesAreImportedByNameOnlyAndReadAnewAfterARestart) {
  scripttest::EnsureInterpreter();
  HostTestProgramFolder program;
  // The folders end the module path exactly as named.
  const std::vector<std::string> path = HostTestModulePath();
  // Guards the index size() - 2 on the next line.
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path[path.size() - 2], program.Folder() + "macros/system/tool");
  EXPECT_EQ(path.back(), program.Folder() + "macros/system/modules");

  // Each module notes that it ran.
  const std::string note = "import builtins\nbuiltins.host_tool_runs.append(__name__)\n";
  // One module that works, one whose name is not an identifier, one that raises and one that
  // exits. The last two make their note first, so the list shows that they were really started.
  program.Write("macros/system/tool/good.py", note);
  program.Write("macros/system/tool/a;b.py", note);
  program.Write("macros/system/tool/broken.py", note + "raise RuntimeError('broken tool')\n");
  program.Write("macros/system/tool/quits.py", note + "import sys\nsys.exit(4)\n");
  program.Write("macros/system/modules/helper.py", note);
  // The list has to exist before the first import, or each note would fail with an AttributeError.
  ASSERT_EQ(scripttest::Run("import builtins\nbuiltins.host_tool_runs = []\n"), 1);

  ::testing::internal::CaptureStderr();
  // Only "good" counts. "a;b", the empty name and "a.b" are no identifiers, "broken" and "quits"
  // do not finish, and the last name has no file.
  const int imported = scripting::ImportToolModules(
      {"good", "a;b", "broken", "quits", "", "a.b", "host_test_no_such_tool"});
  const std::string shown = ::testing::internal::GetCapturedStderr() + scripttest::StdErrText();
  EXPECT_EQ(imported, 1);
  EXPECT_NE(shown.find("broken tool"), std::string::npos) << shown;
  // 'quits' in the list and this run working at all show that its sys.exit ended the import and
  // not the process. The double import of helper makes one note, as the second finds it in
  // sys.modules.
  EXPECT_EQ(scripttest::Run("import builtins, sys\n"
                            "assert builtins.host_tool_runs == ['good', 'broken', 'quits'], "
                            "builtins.host_tool_runs\n"
                            "assert 'good' in sys.modules and 'a;b' not in sys.modules\n"
                            "import helper\nimport helper\n"),
            1)
      << scripttest::StdErrText();

  // A start scans the system macros: the registry lists both tool files,
  // and only the one named by an identifier is imported; an Init macro runs
  // from the list.
  fs::create_directories(fs::path(program.Folder()) / "macros/system/Init");
  // Written before the restart, since it is the start that scans the folders.
  program.Write("macros/system/Init/hello.py", "import builtins\nbuiltins.host_hello = 7\n");
  ASSERT_EQ(scripting::RestartInterpreter(), 1);
  const std::vector<std::string> tools = scripting::SystemToolModules();
  EXPECT_NE(std::find(tools.begin(), tools.end(), "a;b"), tools.end());
  EXPECT_NE(std::find(tools.begin(), tools.end(), "good"), tools.end());
  EXPECT_EQ(scripting::RunSystemMacro(g_SystemMacros.FindNth(kMacroEventInit, 0), nullptr), 1);
  // Count() is one past the last index, so no macro is there and the answer is 0.
  EXPECT_EQ(scripting::RunSystemMacro(g_SystemMacros.Count(), nullptr), 0);
  EXPECT_EQ(scripting::ImportToolModules({"good"}), 1);
  // The list lives in builtins and has survived the restart, while the modules were forgotten. So
  // 'good' and 'helper' each appear a second time, and 'broken' and 'quits', not asked for again,
  // do not. The del matters because a restart would not remove these names for later tests.
  EXPECT_EQ(scripttest::Run("import builtins, helper\n"
                            "assert builtins.host_tool_runs == "
                            "['good', 'broken', 'quits', 'helper', 'good', 'helper'], "
                            "builtins.host_tool_runs\n"
                            "assert builtins.host_hello == 7\n"
                            "del builtins.host_tool_runs, builtins.host_hello\n"),
            1)
      << scripttest::StdErrText();
}

}  // namespace
