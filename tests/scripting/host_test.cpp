// The interpreter's start, run, restart and end; the shared test support.
#include "scripting_test_support.h"

#include "appkit/scripting_calls.h"

namespace {

TEST(ScriptingHost, RunsATextInTheMainModule) {
  EXPECT_EQ(scripttest::Run("x = 6 * 7\n"), 1);
  EXPECT_EQ(scripttest::Run("y = x + 1\n"), 1);
  EXPECT_EQ(scripttest::Run("import _json, math\n"), 1);
}

}  // namespace
