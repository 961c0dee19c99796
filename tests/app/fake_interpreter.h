// A fake interpreter for the shell's tests: a scripting table whose calls
// record what the frame asked ("Start", "Stop", "Restart", "RunText <text>",
// "RunSystemMacro <index>", "Import <name>", "ListLayoutPrograms",
// "RunLayout <function>") and whose runs can call the
// run site's hooks as a real script would (print, trace). Installed for the
// life of a FakeInterpreterScope, which also makes g_PythonAvailable's
// source answer 1 (the frame reads it through its services' BindInterpreter:
// RecordingServices.interpreter = 1).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/python_binding.h"
#include "appkit/scripting_calls.h"
#include "appkit/system_macros.h"

namespace apptest {

struct FakeInterpreter {
  std::vector<std::string> calls;
  // What Start and RunText answer.
  int startAnswer = 1;
  int runAnswer = 1;
  // What ImportModule answers for a name (default: 1, or -1 for a name that
  // is no identifier, reported through the error hook as the real one does).
  std::function<int(const std::string& name, const SCRIPTING_RUN_HOOKS* hooks)> onImport;
  // Called inside RunText and RunSystemMacro with the run's text (for a
  // system macro, "#<index>") and hooks, as a running script.
  std::function<void(const std::string& text, const SCRIPTING_RUN_HOOKS* hooks)> onRun;
  // What ListLayoutPrograms lists: (function, title) pairs.
  std::vector<std::pair<std::string, std::string>> layoutPrograms;
  // The hooks of the last run or import.
  SCRIPTING_RUN_HOOKS lastHooks;

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls)
      n += c == call;
    return n;
  }
  // The calls that begin with prefix.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

inline FakeInterpreter*& CurrentFakeInterpreter() {
  static FakeInterpreter* current = nullptr;
  return current;
}

inline const SCRIPTING_CALLS* FakeInterpreterTable() {
  static const SCRIPTING_CALLS table = [] {
    SCRIPTING_CALLS t;
    t.Start = [] {
      FakeInterpreter* f = CurrentFakeInterpreter();
      if (!f) return 0;
      f->calls.push_back("Start");
      return f->startAnswer;
    };
    t.Stop = [] {
      if (FakeInterpreter* f = CurrentFakeInterpreter()) f->calls.push_back("Stop");
    };
    t.Restart = [] {
      FakeInterpreter* f = CurrentFakeInterpreter();
      if (!f) return 0;
      f->calls.push_back("Restart");
      return f->startAnswer;
    };
    t.RunText = [](const char* text, const SCRIPTING_RUN_HOOKS* hooks) {
      FakeInterpreter* f = CurrentFakeInterpreter();
      if (!f) return 0;
      const std::string body = text ? text : "";
      f->calls.push_back("RunText " + body);
      if (hooks) f->lastHooks = *hooks;
      if (f->onRun) f->onRun(body, hooks);
      return f->runAnswer;
    };
    t.RunSystemMacro = [](int index, const SCRIPTING_RUN_HOOKS* hooks) {
      FakeInterpreter* f = CurrentFakeInterpreter();
      if (!f) return 0;
      f->calls.push_back("RunSystemMacro " + std::to_string(index));
      if (hooks) f->lastHooks = *hooks;
      if (f->onRun) f->onRun("#" + std::to_string(index), hooks);
      return f->runAnswer;
    };
    t.Shutdown = [] {
      if (FakeInterpreter* f = CurrentFakeInterpreter()) f->calls.push_back("Shutdown");
    };
    t.ImportModule = [](const char* name, const SCRIPTING_RUN_HOOKS* hooks) {
      FakeInterpreter* f = CurrentFakeInterpreter();
      if (!f || !name) return 0;
      f->calls.push_back(std::string("Import ") + name);
      if (hooks) f->lastHooks = *hooks;
      if (f->onImport) return f->onImport(name, hooks);
      if (!IsPythonIdentifier(name)) {
        if (hooks && hooks->stdErr) hooks->stdErr("not an identifier\n");
        return -1;
      }
      return 1;
    };
    t.ListLayoutPrograms = [](ScriptingProgramSink sink, void* context,
                              const SCRIPTING_RUN_HOOKS* hooks) {
      FakeInterpreter* f = CurrentFakeInterpreter();
      if (!f) return int(kScriptingLayoutNotRunning);
      f->calls.push_back("ListLayoutPrograms");
      if (hooks) f->lastHooks = *hooks;
      for (const auto& [function, title] : f->layoutPrograms)
        if (sink) sink(context, function.c_str(), title.c_str());
      return int(kScriptingLayoutRead);
    };
    t.RunLayout = [](FONT*, const char* function, const int32_t*, size_t, SCRIPTING_LAYOUT_ITEM*,
                     size_t, size_t* itemCount, const SCRIPTING_RUN_HOOKS* hooks) {
      if (itemCount) *itemCount = 0;
      FakeInterpreter* f = CurrentFakeInterpreter();
      if (!f) return int(kScriptingLayoutNotRunning);
      f->calls.push_back(std::string("RunLayout ") + (function ? function : ""));
      if (hooks) f->lastHooks = *hooks;
      return int(kScriptingLayoutNotSequence);
    };
    return t;
  }();
  return &table;
}

// Installs the fake for its life; the table before comes back after.
class FakeInterpreterScope {
 public:
  explicit FakeInterpreterScope(FakeInterpreter& fake) {
    before_ = CurrentFakeInterpreter();
    CurrentFakeInterpreter() = &fake;
    tableBefore_ = python_binding_testing::InstallCalls(FakeInterpreterTable());
  }
  ~FakeInterpreterScope() {
    python_binding_testing::InstallCalls(tableBefore_);
    CurrentFakeInterpreter() = before_;
  }
  FakeInterpreterScope(const FakeInterpreterScope&) = delete;
  FakeInterpreterScope& operator=(const FakeInterpreterScope&) = delete;

 private:
  FakeInterpreter* before_ = nullptr;
  const SCRIPTING_CALLS* tableBefore_ = nullptr;
};

}  // namespace apptest
