// The scripting tests' shared support (kept out of the batched test files,
// whose names are wrapped in a namespace of their own).
#include "scripting_test_support.h"

#include "appkit/scripting_calls.h"

extern "C" const char* __lsan_default_suppressions() { return SERIVOX_PYTHON_LSAN_SUPPRESSIONS; }

namespace scripttest {

std::string& StdOutText() {
  static std::string text;
  return text;
}
std::string& StdErrText() {
  static std::string text;
  return text;
}

namespace {
void GatherOut(const char* text) { StdOutText() += text; }
void GatherErr(const char* text) { StdErrText() += text; }
}  // namespace

void EnsureInterpreter() {
  if (!scripting::InterpreterRunning()) ASSERT_EQ(scripting::StartInterpreter(), 1);
}

int Run(const std::string& text) {
  EnsureInterpreter();
  StdOutText().clear();
  StdErrText().clear();
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &GatherOut;
  hooks.stdErr = &GatherErr;
  return scripting::RunText(text.c_str(), &hooks);
}

}  // namespace scripttest

