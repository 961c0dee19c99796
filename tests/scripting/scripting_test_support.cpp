// The scripting tests' shared support (scripting_test_support.h), compiled
// on its own: the test files are compiled in batches, each inside a
// namespace of its own, where these definitions would not be the ones the
// header declares.
#include "scripting_test_support.h"

#include "appkit/scripting_calls.h"

extern "C" const char* __lsan_default_suppressions() {
  return SERIVOX_PYTHON_LSAN_SUPPRESSIONS;
}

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
void GatherStdOut(const char* text) {
  StdOutText() += text;
}
void GatherStdErr(const char* text) {
  StdErrText() += text;
}
}  // namespace

void EnsureInterpreter() {
  if (!scripting::InterpreterRunning()) {
    ASSERT_EQ(scripting::StartInterpreter(), 1);
  }
}

int Run(const std::string& text) {
  EnsureInterpreter();
  StdOutText().clear();
  StdErrText().clear();
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &GatherStdOut;
  hooks.stdErr = &GatherStdErr;
  return scripting::RunText(text.c_str(), &hooks);
}

}  // namespace scripttest
