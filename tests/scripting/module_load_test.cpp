// The program's binding of the scripting module through the trusted loader:
// refused modules leave scripting off without a word, the real module binds
// once, runs the standard library's extension modules and is never loaded
// again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "appkit/python_binding.h"
#include "appkit/scripting_calls.h"
#include "platform/module_trust_testing.h"

// Python's own allocations, left at its end, are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpython3.11.so\n"
         "leak:_PyObject_\n";
}

namespace {

// Sets or clears an environment variable for the life of the object.
class ModuleLoadEnvironment {
 public:
  ModuleLoadEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ModuleLoadEnvironment() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(ScriptingModuleLoad, TheEnvironmentNamesOnlyAFileOfTheScriptingFolder) {
  const struct {
    const char* value;
    const char* file;
  } kCases[] = {
      {nullptr, "sxpython.so"},
      {"other_Module2.so", "other_Module2.so"},
      {"", ""},
      {".so", ""},
      {"../scripting/sxpython.so", ""},
      {"/tmp/sxpython.so", ""},
      {"sx python.so", ""},
      {"sxpython.so.1", ""},
      {"sxpython", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    ModuleLoadEnvironment chosen(kScriptingModuleVariable, c.value);
    EXPECT_EQ(python_binding_testing::ScriptingModuleFileName(), c.file);
  }
}

TEST(ScriptingModuleLoad, RefusedModulesLeaveScriptingOffAndTheRealOneBindsOnce) {
  const std::string moduleFolder = SERIVOX_SCRIPTING_MODULE_DIR;
  const std::string fixtureFolder = SERIVOX_SCRIPTING_FIXTURE_DIR;
  for (const std::string& folder : {moduleFolder, fixtureFolder})
    if (!ui::testing::ModuleFolderTrusted(folder))
      GTEST_SKIP() << folder << " lies in a folder other users may change";
  ModuleLoadEnvironment quiet("SERIVOX_PLUGIN_LOG", nullptr);

  // This program's own module folder does not exist: nothing binds, and
  // asking again answers the same without a second look.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BindPythonRuntime(), 0);
  EXPECT_EQ(BindPythonRuntime(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  const struct {
    const std::string& folder;
    const char* file;
  } kRefused[] = {
      {moduleFolder, "missing.so"},                // no such file
      {moduleFolder, "../scripting/sxpython.so"},  // not a file of the folder
      {fixtureFolder, "stale_version.so"},         // another version of the table
      {fixtureFolder, "short_table.so"},           // a table shorter than ours
      {fixtureFolder, "other_entry.so"},           // no entry of our name
  };
  for (const auto& refused : kRefused) {
    SCOPED_TRACE(refused.file);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int bound = python_binding_testing::BindFrom(refused.folder, refused.file);
    const std::string shown =
        ::testing::internal::GetCapturedStderr() + ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(ScriptingCalls(), nullptr);
    // Nothing reported, and no call of a refused table ran (they would say so).
    EXPECT_EQ(shown, "");
  }

  const size_t loadsBefore = ui::testing::LoadedModuleFileCount();
  ASSERT_EQ(python_binding_testing::BindFrom(moduleFolder, kScriptingModuleFile), 1);
  EXPECT_EQ(ui::testing::LoadedModuleFileCount(), loadsBefore + 1);
  const SCRIPTING_CALLS* calls = ScriptingCalls();
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(BindPythonRuntime(), 1);

  ASSERT_EQ(calls->Start(), 1);
  // _json is an extension module of the standard library: it finds the
  // interpreter's symbols only when the module was loaded global.
  EXPECT_EQ(calls->RunText("import _json, math\n"
                           "assert _json.scanstring('\"ab\"', 1) == ('ab', 4)\n"
                           "assert math.isqrt(49) == 7\n"
                           "bound_probe = 1\n",
                           nullptr),
            1);
  // The module's error text reaches the run site's error hook.
  static std::string errorText;
  errorText.clear();
  SCRIPTING_RUN_HOOKS gather;
  gather.stdErr = [](const char* text) { errorText += text; };
  EXPECT_EQ(calls->RunText("raise ValueError('shown')\n", &gather), 0);
  EXPECT_NE(errorText.find("ValueError: shown"), std::string::npos);

  // The caption call of the bound module reaches the main module's Caption.
  ASSERT_NE(calls->RunCaption, nullptr);
  ASSERT_EQ(
      calls->RunText("def Caption(font, glyph, index):\n    return 'cell %d' % index\n", nullptr),
      1);
  char caption[kScriptingCaptionMostBytes + 1] = {};
  EXPECT_EQ(calls->RunCaption(nullptr, 7, caption, sizeof caption, nullptr), kScriptingCaptionText);
  EXPECT_STREQ(caption, "cell -1");

  // So do the layout calls of the metrics window.
  ASSERT_NE(calls->ListLayoutPrograms, nullptr);
  ASSERT_NE(calls->RunLayout, nullptr);
  ASSERT_EQ(calls->RunText("Programs = (('lay', 'Lay out'),)\n"
                           "def lay(font, glyphs):\n    return [(g * 10,) for g in glyphs]\n",
                           nullptr),
            1);
  static std::string listed;
  listed.clear();
  EXPECT_EQ(calls->ListLayoutPrograms(
                [](void*, const char* function, const char* title) {
                  listed += std::string(function) + "=" + title + ";";
                },
                nullptr, nullptr),
            kScriptingLayoutRead);
  EXPECT_EQ(listed, "lay=Lay out;");
  const int32_t glyphs[] = {1, 2};
  SCRIPTING_LAYOUT_ITEM items[2];
  size_t itemCount = 0;
  EXPECT_EQ(calls->RunLayout(nullptr, "lay", glyphs, 2, items, 2, &itemCount, nullptr),
            kScriptingLayoutRead);
  ASSERT_EQ(itemCount, 2u);
  EXPECT_EQ(items[1].count, 1);
  EXPECT_EQ(items[1].values[0], 20);

  // Restarts, and binding again, load nothing more.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(calls->Restart(), 1);
    EXPECT_EQ(calls->RunText("assert 'bound_probe' not in globals()\nimport _json\n", nullptr), 1);
  }
  EXPECT_EQ(python_binding_testing::BindFrom(moduleFolder, kScriptingModuleFile), 1);
  EXPECT_EQ(BindPythonRuntime(), 1);
  EXPECT_EQ(ScriptingCalls(), calls);
  EXPECT_EQ(ui::testing::LoadedModuleFileCount(), loadsBefore + 1);

  // The end of the program: the interpreter is finalised once, and nothing
  // starts or runs after it.
  ShutdownPythonRuntime();
  ShutdownPythonRuntime();
  EXPECT_EQ(calls->Start(), 0);
  EXPECT_EQ(calls->RunText("x = 1\n", nullptr), 0);
}

}  // namespace
