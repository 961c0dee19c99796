// The output and trace hooks: sxsysc and the streams that reach it, the
// macro panel's error line and trace pump, stopping a script, the end of a
// run (SystemExit, errors, failing streams) and the dialog text measure.
#include <Python.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "appkit/scripting_calls.h"
#include "platform/dialog.h"
#include "scripting/python_host.h"
#include "scripting/sys_hooks.h"

namespace {

// The recorders below are plain function pointers with no context argument, so the text they
// receive is kept in function-local statics. H94Run empties both lists before it runs a text, so a
// test sees just the output of its latest run.
std::vector<std::string>& H94OutPieces() {
  static std::vector<std::string> pieces;
  return pieces;
}
std::vector<std::string>& H94ErrPieces() {
  static std::vector<std::string> pieces;
  return pieces;
}
// One entry per call and no joining, so a test can check how the output was cut into pieces. The
// text is copied, so the pointer need not outlive the call.
void H94RecordOut(const char* text) {
  H94OutPieces().emplace_back(text);
}
void H94RecordErr(const char* text) {
  H94ErrPieces().emplace_back(text);
}

// The interpreter lives for the process; whichever suite comes first starts it.
void H94EnsureInterpreter() {
  if (!scripting::InterpreterRunning()) {
    // A failed ASSERT leaves only this helper; the test that called it still goes on.
    ASSERT_EQ(scripting::StartInterpreter(), 1);
  }
}

// Loses the borders between the pieces, for tests where the number of writes is not part of what
// is checked.
std::string H94Joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& piece : pieces)
    all += piece;
  return all;
}

// Runs a text with hooks that record each piece of output; 1 when it ran to
// its end.
int H94Run(const std::string& text, int (*trace)(int) = nullptr,
           void (*stdErr)(const char*) = &H94RecordErr) {
  H94EnsureInterpreter();
  // Cleared before the run and not after it, so the output stays readable until the next H94Run. A
  // test has to check one run's output before it starts another.
  H94OutPieces().clear();
  H94ErrPieces().clear();
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &H94RecordOut;
  hooks.stdErr = stdErr;
  hooks.trace = trace;
  return scripting::RunText(text.c_str(), &hooks);
}

// The answer depends on the argument, so a printed 42 for event 7 shows both that the number
// reached the hook and that its result came back.
int H94TimesSix(int event) {
  return event * 6;
}

TEST(H94HooksOutput, WritesArriveInOrderUnsplitAsUtf8) {
  // The doubled backslashes leave the escapes for Python to decode. Writing bytes to stdout must
  // not raise: the run still has to reach its end and answer 1.
  ASSERT_EQ(H94Run("import sys\n"
                   "sys.stdout.write('a')\n"
                   "sys.stdout.write('b\\n')\n"
                   "sys.stdout.write('\\u00e9')\n"
                   "sys.stdout.write(b'bytes are not text')\n"
                   "sys.stderr.write('\\u00e9!\\n')\n"),
            1);
  // Four writes to stdout give three pieces, since the bytes object leaves none. U+00E9 arrives as
  // its two UTF-8 bytes, C3 A9.
  EXPECT_EQ(H94OutPieces(), (std::vector<std::string>{"a", "b\n", "\xC3\xA9"}));
  EXPECT_EQ(H94ErrPieces(), (std::vector<std::string>{"\xC3\xA9!\n"}));

  // print may write its text and its line end separately, so only the joined text is compared.
  ASSERT_EQ(H94Run("print('a', end='')\nprint('b')\n"), 1);
  EXPECT_EQ(H94Joined(H94OutPieces()), "ab\n");
}

TEST(H94HooksOutput, ModuleFunctionsAnswerAsDocumented) {
  // The script prints the value of the expression, so `printed` is its text without the line feed
  // that print adds. A null `trace` runs the row without a trace hook, and SX_DebugTrace then
  // answers 1.
  struct Case {
    const char* expression;
    int (*trace)(int);
    const char* printed;
    const char* errors;
  };
  // SX_StdOutMessage takes a number, or a lone surrogate that has no UTF-8 form, without an error
  // and without output. Stop derives from BaseException but not from Exception, so a script's
  // `except Exception` does not swallow a stop.
  const Case cases[] = {
      {"sxsysc.SX_DebugTrace(7)", nullptr, "1", ""},
      {"sxsysc.SX_DebugTrace(7)", &H94TimesSix, "42", ""},
      {"sxsysc.SX_StdOutMessage(5)", nullptr, "None", ""},
      {"sxsysc.SX_StdOutMessage('\\ud800')", nullptr, "None", ""},
      {"sxsysc.SX_StdErrMessage('e')", nullptr, "None", "e"},
      {"(issubclass(sxsysc.Stop, BaseException), issubclass(sxsysc.Stop, Exception))", nullptr,
       "(True, False)", ""},
      {"sxsys.Stop is sxsysc.Stop", nullptr, "True", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ASSERT_EQ(H94Run(std::string("import sxsys, sxsysc\nprint(") + c.expression + ")\n", c.trace),
              1);
    // An exact match: had SX_StdOutMessage passed something on, it would stand in front of the
    // printed None.
    EXPECT_EQ(H94Joined(H94OutPieces()), std::string(c.printed) + "\n");
    EXPECT_EQ(H94Joined(H94ErrPieces()), c.errors);
  }

  // Wrong arguments are the interpreter's own errors for each function's
  // argument format.
  const std::pair<const char*, const char*> wrong[] = {
      {"sxsysc.SX_DebugTrace()", "TypeError"},
      {"sxsysc.SX_DebugTrace('7')", "TypeError"},
      {"sxsysc.SX_DebugTrace(2 ** 40)", "OverflowError"},
      {"sxsysc.SX_StdOutMessage()", "TypeError"},
      {"sxsysc.SX_StdErrMessage(5)", "TypeError"},
      {"sxsysc.SX_StdErrMessage('a\\0b')", "ValueError"},
      {"sxsysc.SX_StdErrMessage('a', 'b')", "TypeError"},
  };
  for (const auto& [call, error] : wrong) {
    SCOPED_TRACE(call);
    // The script catches the error itself, so the run ends with 1 and prints the type's name. A
    // call that raised nothing would print nothing and fail the comparison. 2 ** 40 is an int that
    // does not fit a 32-bit C int, hence OverflowError and not TypeError.
    ASSERT_EQ(H94Run(std::string("import sxsysc\ntry:\n    ") + call +
                     "\nexcept Exception as e:\n    print(type(e).__name__)\n"),
              1);
    EXPECT_EQ(H94Joined(H94OutPieces()), std::string(error) + "\n");
  }
  ASSERT_EQ(H94Run("import sxsysc\ntry:\n    sxsysc.SX_StdErrMessage(5)\n"
                   "except TypeError as e:\n    print(e)\n"),
            1);
  EXPECT_NE(H94Joined(H94OutPieces()).find("SX_StdErrMessage()"), std::string::npos)
      << H94Joined(H94OutPieces());
}

TEST(H94HooksOutput, WithoutHooksOutputGoesToTheProcessWithALineBreak) {
  // Started before the capture begins, so that anything a start might print stays out of the
  // compared text.
  H94EnsureInterpreter();
  testing::internal::CaptureStdout();
  const int ran = scripting::RunText(
      "import sxsysc\nsxsysc.SX_StdOutMessage('q')\nsxsysc.SX_StdErrMessage('r')\n"
      "print(sxsysc.SX_DebugTrace(0))\n",
      nullptr);
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ran, 1);
  // Each piece gets a line break of its own, and the error text lands on standard output too.
  // print sends "1" and then "\n", which become "1\n" and "\n\n"; together with "q\n" and "r\n"
  // that makes the three line feeds at the end.
  EXPECT_EQ(shown, "q\nr\n1\n\n\n");
}

// The macro panel's run state with a fake pump, restored afterwards for the
// other suites.
class H94HooksPanel : public testing::Test {
 protected:
  // Stands in for the panel's message pump and can play the user's stop by clearing the running
  // flag. The count is raised before the comparison, so a stopAtPump_ of 0 matches no call and the
  // run is left alone.
  static void CountPump() {
    ++pumps_;
    if (pumps_ == stopAtPump_) running_ = 0;
  }
  void BeginRun(int stopAtPump = 0) {
    running_ = 1;
    pumps_ = 0;
    stopAtPump_ = stopAtPump;
    // The address of the flag is handed over, not its value, so a later change of running_ is seen
    // by the trace pump during the run.
    scripting::BeginMacroRun(&running_);
    scripting::MacroRunState().pump = &CountPump;
  }
  // Call BeginRun first. Error text goes through MacroStdErrLine, which passes it on to the output
  // hook, so tests look for tracebacks in H94OutPieces and expect H94ErrPieces to stay empty.
  int RunInPanel(const std::string& text) {
    return H94Run(text, &scripting::MacroTracePump, &scripting::MacroStdErrLine);
  }
  // The run state is shared by the whole process; left as it was, later suites would go on using
  // this fixture's flag and pump.
  void TearDown() override {
    scripting::BeginMacroRun(nullptr);
    scripting::MacroRunState().pump = nullptr;
  }
  static inline int running_ = 1;
  static inline int pumps_ = 0;
  static inline int stopAtPump_ = 0;
};

TEST_F(H94HooksPanel, ErrorLineIsTheInnermostFramesAndTextComesLineByLine) {
  struct Case {
    const char* text;
    int32_t errorLine;
    const char* errorName;
  };
  const Case cases[] = {
      {"a = 1\nb = 2\nc = undefined_name\n", 3, "NameError"},
      {"def f():\n    return 1 / 0\n\nf()\n", 2, "ZeroDivisionError"},
      {"x = 1\ny = (\n", 2, "SyntaxError"},
      // A frame line far longer than the line buffer, its number at the end.
      {"x = 0\nexec(compile('\\n\\n1 / 0', 'q' * 4950, 'exec'))\n", 3, "ZeroDivisionError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BeginRun();
    EXPECT_EQ(RunInPanel(c.text), 0);
    EXPECT_EQ(scripting::MacroRunState().errorLine, c.errorLine);
    const std::string all = H94Joined(H94OutPieces());
    EXPECT_NE(all.find(c.errorName), std::string::npos) << all;
    // The first line feed is also the last character, so a piece holds neither two lines nor the
    // start of another.
    for (const std::string& piece : H94OutPieces())
      EXPECT_EQ(piece.find('\n'), piece.size() - 1) << "not one line: " << piece;
    EXPECT_TRUE(H94ErrPieces().empty());
  }
  // The pieces are still those of the last row. The whole 4950-character name followed by its line
  // number shows that the long line was passed on uncut.
  EXPECT_NE(H94Joined(H94OutPieces()).find(std::string(4950, 'q') + "\", line 3"),
            std::string::npos);
}

TEST_F(H94HooksPanel, ErrorInsideAnImportedModuleGivesThatModulesLine) {
  std::string pattern = (std::filesystem::temp_directory_path() / "h94_hooks_XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable string, and `pattern` is the
  // folder's real name afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  struct Case {
    const char* module;
    const char* moduleText;
    const char* macro;
    int32_t errorLine;
  };
  const Case cases[] = {
      {"h94_fault_at_import", "value = 1\n\n\nraise ValueError('at import')\n",
       "import h94_fault_at_import\n", 4},
      {"h94_fault_in_call", "def divide(a):\n    b = a\n    return b / 0\n",
       "import h94_fault_in_call\n\nh94_fault_in_call.divide(1)\n", 3},
  };
  for (const Case& c : cases)
    std::ofstream(folder / (std::string(c.module) + ".py")) << c.moduleText;

  H94EnsureInterpreter();
  PyObject* path = PySys_GetObject("path");  // borrowed; nothing runs while it is used
  PyObject* folderText = PyUnicode_DecodeFSDefault(folder.c_str());
  ASSERT_TRUE(path != nullptr && folderText != nullptr);
  // The list takes its own reference; ours is kept to find the entry again at the end. At index 0
  // the folder is searched before the others.
  ASSERT_EQ(PyList_Insert(path, 0, folderText), 0);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    BeginRun();
    EXPECT_EQ(RunInPanel(c.macro), 0);
    EXPECT_EQ(scripting::MacroRunState().errorLine, c.errorLine);
    EXPECT_NE(H94Joined(H94OutPieces()).find(std::string(c.module) + ".py\", line"),
              std::string::npos);
  }

  // Fetched again, because the first pointer was borrowed and scripts have run since.
  path = PySys_GetObject("path");
  const Py_ssize_t at = PySequence_Index(path, folderText);
  if (at >= 0) PySequence_DelItem(path, at);
  Py_DECREF(folderText);
  // A module that failed during its import is already gone from sys.modules, so deleting it sets a
  // KeyError. The PyErr_Clear after the loop drops that, and also the error PySequence_Index sets
  // when the folder is not found.
  for (const Case& c : cases)
    PyDict_DelItemString(PyImport_GetModuleDict(), c.module);
  PyErr_Clear();
  std::filesystem::remove_all(folder);
}

TEST_F(H94HooksPanel, ErrorTextIsGatheredIntoWholeLinesOfAnyLength) {
  // 9 characters before the p's, 4969 of them and 22 after make 5000.
  const std::string longLine = "  File \"/" + std::string(4969, 'p') + ".py\", line 4321, in f\n";
  ASSERT_EQ(longLine.size(), 5000u);
  struct Case {
    std::vector<std::string> pieces;
    std::vector<std::string> passed;
    int32_t errorLine;
    int leftOver;  // characters after the last line feed, waiting for the rest of their line
  };
  const Case cases[] = {
      {{longLine.substr(0, 1000), longLine.substr(1000, 1500), longLine.substr(2500)},
       {longLine},
       4321,
       0},
      {{longLine + "  File \"x\", line 3, in g\n"},
       {longLine, "  File \"x\", line 3, in g\n"},
       3,
       0},
      {{"  File \"/tmp/line 9/m.py\", line 12, in g\n"},
       {"  File \"/tmp/line 9/m.py\", line 12, in g\n"},
       12,
       0},
      {{"  File \"<str", "ing>\", line 7", "\nnext"}, {"  File \"<string>\", line 7\n"}, 7, 4},
      {{"ValueError: bad line 5\n", " File \"x\", line 6\n", "  File \"x\", line\n"},
       {"ValueError: bad line 5\n", " File \"x\", line 6\n", "  File \"x\", line\n"},
       -1,
       0},
  };
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &H94RecordOut;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces.front().substr(0, 40));
    // Set directly, without a script, so that MacroStdErrLine can be fed exact pieces from here.
    scripting::SetRunHooks(&hooks);
    H94OutPieces().clear();
    // Each row needs a fresh state: the fourth leaves the 4 characters of "next" waiting, and
    // these must not run into the first line of the fifth.
    BeginRun();
    for (const std::string& piece : c.pieces)
      scripting::MacroStdErrLine(piece.c_str());
    EXPECT_EQ(H94OutPieces(), c.passed);
    EXPECT_EQ(scripting::MacroRunState().errorLine, c.errorLine);
    EXPECT_EQ(scripting::MacroRunState().lineFill, c.leftOver);
  }
  // `hooks` is a local, so it has to be detached before the test returns.
  scripting::SetRunHooks(nullptr);
}

TEST_F(H94HooksPanel, PumpsOnTheFirstAndEvery200thCallAndAnswersTheRunningFlag) {
  BeginRun();
  int answers = 0;
  for (int i = 0; i < 401; ++i)
    answers += scripting::MacroTracePump(i);
  // Of the calls counted from 0 to 400, numbers 0, 200 and 400 pump.
  EXPECT_EQ(pumps_, 3);
  EXPECT_EQ(answers, 401);
  // The answer follows the flag at the next call, without waiting for the next pump.
  running_ = 0;
  EXPECT_EQ(scripting::MacroTracePump(0), 0);
  scripting::BeginMacroRun(nullptr);
  // With no flag to ask, the answer is 1, which lets the script go on.
  EXPECT_EQ(scripting::MacroTracePump(0), 1);
  EXPECT_EQ(scripting::AlwaysTrue(0), 1);
}

TEST_F(H94HooksPanel, StopEndsTheScriptAtTheNextPumpingEventAndKeepsItsNames) {
  // A script that takes the trace away does not make the next one unstoppable.
  ASSERT_EQ(H94Run("import sys\nsys.settrace(None)\n"), 1);
  // Loops on one line, behind an `except Exception`, inside a function, over several lines and
  // inside a handler for everything. Each sets h94_before to its own number, so a value left by
  // the loop before would be noticed.
  const char* const loops[] = {
      "h94_before = 1\nwhile True: pass\n",
      "h94_before = 2\ntry:\n    while True: pass\nexcept Exception:\n    pass\n",
      "h94_before = 3\ndef spin():\n    while True:\n        pass\nspin()\n",
      "h94_before = 4\ni = 0\nwhile True:\n    i += 1\n",
      // Even a handler that catches the stop is stopped again.
      ("h94_before = 5\nwhile True:\n    try:\n        while 1: pass\n"
       "    except BaseException:\n        pass\n"),
  };
  int expected = 0;
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    ++expected;
    // The first pump comes with the first event, before the script has done anything. Stopping at
    // the second gives it time to set h94_before.
    BeginRun(/*stopAtPump=*/2);
    EXPECT_EQ(RunInPanel(loop), 0);
    // Stopped at the 200th event; a handler the stop passes through may
    // see an event or two more, never another pump.
    EXPECT_EQ(pumps_, 2);
    EXPECT_GE(scripting::MacroRunState().traceCounter, 201);
    EXPECT_LE(scripting::MacroRunState().traceCounter, 203);
    // An exact match, so a stop shows this one line and no traceback.
    EXPECT_EQ(H94Joined(H94OutPieces()), "Stopped.\n");
    EXPECT_TRUE(H94ErrPieces().empty());
    ASSERT_EQ(H94Run("print(h94_before)\n"), 1);
    EXPECT_EQ(H94Joined(H94OutPieces()), std::to_string(expected) + "\n");
  }
}

TEST(H94HooksRestart, ARestartMakesAFreshModuleAndKeepsOutputAndStop) {
  H94EnsureInterpreter();
  PyObject* before = PyDict_GetItemString(PyImport_GetModuleDict(), "sxsysc");
  ASSERT_NE(before, nullptr);
  // The dictionary's reference is borrowed. Our own keeps the old module alive through the
  // restart, so the new one cannot get its address and make the comparison below meaningless.
  Py_INCREF(before);
  PyObject* stop = scripting::StopException();
  ASSERT_EQ(scripting::RestartInterpreter(), 1);
  PyObject* after = PyDict_GetItemString(PyImport_GetModuleDict(), "sxsysc");
  EXPECT_NE(after, before);
  Py_DECREF(before);
  // The Stop class has to stay the same object, while the module that offers it is replaced.
  EXPECT_EQ(scripting::StopException(), stop);
  ASSERT_EQ(
      H94Run("import sys, sxsys, sxsysc\n"
             "print(sys.stdout.write is sxsysc.SX_StdOutMessage, sxsys.Stop is sxsysc.Stop)\n"),
      1);
  EXPECT_EQ(H94Joined(H94OutPieces()), "True True\n");
}

TEST(H94HooksRunEnd, SystemExitEndsTheRunQuietly) {
  // Neither the exit status nor the message 'bye' may show. In the last text `except Exception`
  // does not catch SystemExit, so 'caught' is not printed.
  const char* const exits[] = {
      "import sys\nsys.exit(3)\n",
      "raise SystemExit\n",
      "raise SystemExit('bye')\n",
      "import sys\ntry:\n    sys.exit(0)\nexcept Exception:\n    print('caught')\n",
  };
  for (const char* text : exits) {
    SCOPED_TRACE(text);
    EXPECT_EQ(H94Run(text), 1);
    EXPECT_TRUE(H94OutPieces().empty());
    EXPECT_TRUE(H94ErrPieces().empty());
    ASSERT_EQ(H94Run("print('next')\n"), 1);
    EXPECT_EQ(H94Joined(H94OutPieces()), "next\n");
  }
}

// Scripts here replace the process's streams and its excepthook; the
// fixture puts ours back.
class H94HooksErrorDisplay : public testing::Test {
 protected:
  void TearDown() override {
    // The result is not checked, as the streams may still be the broken ones here.
    // ImportSysSupport then sets ours again, and the last run proves that output arrives.
    H94Run("import sys\nsys.excepthook = sys.__excepthook__\n");
    scripting::ImportSysSupport();
    H94Run("print('back')\n");
    EXPECT_EQ(H94Joined(H94OutPieces()), "back\n");
  }
};

TEST_F(H94HooksErrorDisplay, NoHookOrStreamCanEndTheProcessOrLoop) {
  struct Case {
    const char* text;
    std::vector<const char*> outHas;
    std::vector<const char*> errHas;
  };
  // Every row sets sys.excepthook itself, because the loop does not put it back between rows. The
  // row that also replaces the streams comes last for the same reason.
  const Case cases[] = {
      {"import sys\ndef hook(*args):\n    raise SystemExit(4)\nsys.excepthook = hook\n"
       "raise ValueError('shown anyway')\n",
       {},
       {"Traceback", "ValueError: shown anyway"}},
      {"import sys\ndef hook(kind, value, tb):\n    print('hooked', kind.__name__)\n"
       "sys.excepthook = hook\nraise KeyError(1)\n",
       {"hooked KeyError\n"},
       {}},
      {"import sys\ndef hook(*args):\n    raise RuntimeError('hook fails')\n"
       "sys.excepthook = hook\nraise ValueError('original')\n",
       {},
       {"Error in sys.excepthook", "RuntimeError: hook fails", "ValueError: original"}},
      // The interpreter's last resort, a dump to the process's own error
      // output, is all that shows.
      {"import sys\nclass Broken:\n    def write(self, text):\n        raise OSError('no')\n"
       "    def flush(self):\n        raise SystemExit(5)\n"
       "sys.excepthook = sys.__excepthook__\n"
       "sys.stdout = sys.stderr = Broken()\nraise ValueError('lost')\n",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(H94Run(c.text), 0);
    const std::string out = H94Joined(H94OutPieces());
    const std::string err = H94Joined(H94ErrPieces());
    for (const char* part : c.outHas)
      EXPECT_NE(out.find(part), std::string::npos) << out;
    for (const char* part : c.errHas)
      EXPECT_NE(err.find(part), std::string::npos) << err;
    // An empty list means that the stream must stay empty, not that it goes unchecked.
    if (c.outHas.empty()) {
      EXPECT_EQ(out, "");
    }
    if (c.errHas.empty()) {
      EXPECT_EQ(err, "");
    }
    // An exception left pending would disturb the next use of the interpreter.
    EXPECT_FALSE(PyErr_Occurred());
  }
}

TEST(H94HooksDialogExtent, MeasuresInTheDialogsFont) {
  int32_t width[3] = {};
  int32_t height[3] = {};
  const char* const texts[] = {"", "W", "WWWW"};
  for (int i = 0; i < 3; ++i)
    scripting::GetDialogTextExtent(texts[i], &width[i], &height[i]);
  EXPECT_EQ(width[0], 0);
  EXPECT_GT(width[1], 0);
  // The 3 units leave room for a rounded single width: a W of 9.2 rounded up to 10 makes WWWW
  // 36.8, so 37, which is just what is asked for.
  EXPECT_GE(width[2], 4 * width[1] - 3);
  EXPECT_GT(height[1], 0);
  // The height comes from the font and not from the text, and has to agree with the base units of
  // a default template's font.
  EXPECT_EQ(height[1], height[2]);
  EXPECT_EQ(height[1], ui::DialogBaseUnits(ui::DialogFontOf(ui::DialogTemplate{})).cy);
}

}  // namespace
