// The interpreter's start, run, restart and end; the shared test support.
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

namespace {

TEST(ScriptingHost, RunsATextInTheMainModule) {
  EXPECT_EQ(scripttest::Run("x = 6 * 7\n"), 1);
  EXPECT_EQ(scripttest::Run("y = x + 1\n"), 1);
  EXPECT_EQ(scripttest::Run("import _json, math\n"), 1);
}

}  // namespace
