// The font window's caption macro run against the interpreter linked into
// this program: the caption and its limit, the results that give none, the
// output and the errors on the main window's output panel, the time limit
// and the call that is never entered twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appkit/python_binding.h"
#include "appkit/recording_main_window.h"
#include "appkit/scripting_calls.h"
#include "editors/caption_macro.h"
#include "model/frame_link.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "scripting/python_host.h"
#include "scripting/scripting_test_support.h"

// The interpreter's own allocations, left at the end of the process, are not
// ours.
extern "C" const char* __lsan_default_suppressions() {
  return SERIVOX_PYTHON_LSAN_SUPPRESSIONS;
}

namespace {

// The main window, which also keeps what reaches its output panel.
class CaptionMacroMainWindow : public apptest::RecordingMainWindow {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message != WMX_OUTPUTTEXT) return RecordingMainWindow::WindowProc(message, wParam, lParam);
    outputKinds.push_back(wParam);
    if (lParam != 0) shown += reinterpret_cast<const char*>(lParam);
    if (onOutput) onOutput();
    return 0;
  }
  std::vector<ui::WPARAM> outputKinds;
  std::string shown;
  std::function<void()> onOutput;
};

// What calls made from inside a running script answered.
std::vector<CaptionMacroResult>& CaptionMacroInnerResults() {
  static std::vector<CaptionMacroResult> results;
  return results;
}
void CaptionMacroAskAgain() {
  std::string text = "untouched";
  CaptionMacroInnerResults().push_back(RunCaptionMacro(nullptr, 0, &text));
  if (text != "untouched") ADD_FAILURE() << "an inner call gave the caption " << text;
}
void CaptionMacroAskAgainWithText(const char*) {
  CaptionMacroAskAgain();
}

constexpr uint32_t kCaptionMacroTraceStepMs = 20;
void CaptionMacroTimePasses() {
  ui::testing::AdvanceClock(kCaptionMacroTraceStepMs);
}

class CaptionMacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    ASSERT_TRUE(main_.Make());
    ui::SetMainWindow(&main_);
    if (!scripting::InterpreterRunning() && scripting::StartInterpreter() != 1)
      GTEST_SKIP() << "the interpreter does not start here";
    tableBefore_ = python_binding_testing::InstallCalls(scripting::Calls());
    availableBefore_ = g_PythonAvailable;
    g_PythonAvailable = 1;
    bound_ = true;
  }
  void TearDown() override {
    caption_macro_testing::SetTraceObserver(nullptr);
    CaptionMacroInnerResults().clear();
    if (bound_) {
      scripting::RunText("globals().pop('Caption', None)\n", nullptr);
      python_binding_testing::InstallCalls(tableBefore_);
      g_PythonAvailable = availableBefore_;
    }
    ui::SetMainWindow(nullptr);
    ui::testing::ResetPlatform();
  }

  // The macro module's Caption(font, glyph, index) with this body.
  static void DefineCaption(const std::string& body) {
    ASSERT_EQ(scripting::RunText(("def Caption(font, glyph, index):\n" + body).c_str(), nullptr),
              1);
  }

  CaptionMacroMainWindow main_;
  const SCRIPTING_CALLS* tableBefore_ = nullptr;
  int availableBefore_ = 0;
  bool bound_ = false;
};

TEST_F(CaptionMacroTest, AStringIsTheCaptionCutToTheLimitAndAnythingElseIsNone) {
  std::string euros;
  for (int i = 0; i < 84; ++i)
    euros += "\xE2\x82\xAC";
  const struct {
    const char* body;
    CaptionMacroResult result;
    std::string caption;
  } kCases[] = {
      {"    return 'A' + str(index)\n", CaptionMacroResult::kText, "A-1"},
      {"    return ''\n", CaptionMacroResult::kText, ""},
      {"    return 'x' * 300\n", CaptionMacroResult::kText, std::string(254, 'x')},
      // 301 bytes: the 85th three-byte character would end past byte 254.
      {"    return 'a' + '\\u20ac' * 100\n", CaptionMacroResult::kText, "a" + euros},
      {"    return 'ab\\0cd'\n", CaptionMacroResult::kText, "ab"},
      {"    return 5\n", CaptionMacroResult::kNotText, "untouched"},
      {"    return None\n", CaptionMacroResult::kNotText, "untouched"},
      {"    return b'bytes'\n", CaptionMacroResult::kNotText, "untouched"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    DefineCaption(c.body);
    std::string text = "untouched";
    EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), c.result);
    EXPECT_EQ(text, c.caption);
  }
  EXPECT_EQ(main_.shown, "");
  EXPECT_FALSE(CaptionMacroRunning());
}

TEST_F(CaptionMacroTest, OutputAndErrorsAreShownOnTheOutputPanel) {
  DefineCaption("    print('painting', index)\n    return 'p'\n");
  std::string text;
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kText);
  EXPECT_EQ(text, "p");
  EXPECT_EQ(main_.shown, "painting -1\n");

  main_.shown.clear();
  DefineCaption("    raise ValueError('no caption here')\n");
  text = "untouched";
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kFailed);
  EXPECT_EQ(text, "untouched");
  EXPECT_NE(main_.shown.find("Traceback"), std::string::npos) << main_.shown;
  EXPECT_NE(main_.shown.find("ValueError: no caption here"), std::string::npos) << main_.shown;
  // Always "show the panel and append".
  ASSERT_FALSE(main_.outputKinds.empty());
  for (const ui::WPARAM kind : main_.outputKinds)
    EXPECT_EQ(kind, 0u);

  // The error was cleared: the next call is a fresh one.
  DefineCaption("    return 'again'\n");
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kText);
  EXPECT_EQ(text, "again");
}

TEST_F(CaptionMacroTest, WithoutACaptionFunctionThereIsNoMacro) {
  std::string text = "untouched";
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kUnavailable);
  ASSERT_EQ(scripting::RunText("Caption = 'not a function'\n", nullptr), 1);
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kUnavailable);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(main_.shown, "");
}

TEST_F(CaptionMacroTest, AnEndlessMacroIsStoppedOnceItsTimeIsUp) {
  // Each trace event lets some time pass, as a busy loop would.
  caption_macro_testing::SetTraceObserver(&CaptionMacroTimePasses);
  const char* kEndless[] = {
      // A loop that is one jump onto itself gives no line events.
      "    while True: pass\n",
      "    n = 0\n    while True:\n        n += 1\n",
      // Caught once, it is stopped again at the next event.
      ("    try:\n        while True: pass\n    except BaseException:\n        pass\n"
       "    while True: pass\n"),
  };
  for (const char* body : kEndless) {
    SCOPED_TRACE(body);
    DefineCaption(body);
    main_.shown.clear();
    const uint32_t start = ui::GetTickCount();
    std::string text = "untouched";
    EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kTimedOut);
    const uint32_t spent = ui::GetTickCount() - start;
    EXPECT_GE(spent, kCaptionMacroLimitMs);
    EXPECT_LE(spent, kCaptionMacroLimitMs + 3 * kCaptionMacroTraceStepMs);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(main_.shown, "Stopped.\n");
    EXPECT_FALSE(CaptionMacroRunning());
  }
  // Every call has its own time.
  DefineCaption("    return 'in time'\n");
  std::string text;
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kText);
  EXPECT_EQ(text, "in time");
}

TEST_F(CaptionMacroTest, ACallIsNeverEnteredWhileAScriptRuns) {
  // The macro's output makes the main window paint at once, and the paint
  // asks for a caption again.
  bool runningInside = false;
  main_.onOutput = [&runningInside] {
    runningInside = CaptionMacroRunning();
    CaptionMacroAskAgain();
  };
  DefineCaption("    print('x')\n    return 'outer'\n");
  std::string text;
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kText);
  EXPECT_EQ(text, "outer");
  EXPECT_TRUE(runningInside);
  EXPECT_FALSE(CaptionMacroRunning());
  ASSERT_FALSE(CaptionMacroInnerResults().empty());
  for (const CaptionMacroResult inner : CaptionMacroInnerResults())
    EXPECT_EQ(inner, CaptionMacroResult::kBusy);

  // A window painted while another script runs (a macro's run dispatches
  // messages as it goes) does not call the caption macro inside it.
  main_.onOutput = nullptr;
  CaptionMacroInnerResults().clear();
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &CaptionMacroAskAgainWithText;
  ASSERT_EQ(scripting::RunText("print('a macro runs')\n", &hooks), 1);
  ASSERT_FALSE(CaptionMacroInnerResults().empty());
  for (const CaptionMacroResult inner : CaptionMacroInnerResults())
    EXPECT_EQ(inner, CaptionMacroResult::kBusy);
  // Once it ended, captions come again.
  EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kText);
}

// A table standing for the module, answering what the case sets.
int g_captionMacroFakeAnswer = kScriptingCaptionText;
int g_captionMacroFakeCalls = 0;
int CaptionMacroFakeCaption(FONT*, int32_t, char* caption, size_t size,
                            const SCRIPTING_RUN_HOOKS*) {
  ++g_captionMacroFakeCalls;
  if (size > 1) {
    caption[0] = 'F';
    caption[1] = '\0';
  }
  return g_captionMacroFakeAnswer;
}

TEST(CaptionMacroUnavailable, WithoutTheInterpreterOrItsCallThereIsNoMacro) {
  SCRIPTING_CALLS withCaption;
  withCaption.RunCaption = &CaptionMacroFakeCaption;
  const SCRIPTING_CALLS withoutCaption;
  const struct {
    const char* meaning;
    int available;
    const SCRIPTING_CALLS* table;
    int answer;
    int calls;
  } kCases[] = {
      {"the runtime is not bound", 0, &withCaption, kScriptingCaptionText, 0},
      {"no table", 1, nullptr, kScriptingCaptionText, 0},
      {"a table without the call", 1, &withoutCaption, kScriptingCaptionText, 0},
      {"the interpreter does not run", 1, &withCaption, kScriptingCaptionNotRunning, 1},
      {"an answer of a later module", 1, &withCaption, 99, 1},
  };
  const int availableBefore = g_PythonAvailable;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    g_PythonAvailable = c.available;
    const SCRIPTING_CALLS* before = python_binding_testing::InstallCalls(c.table);
    g_captionMacroFakeAnswer = c.answer;
    g_captionMacroFakeCalls = 0;
    std::string text = "untouched";
    EXPECT_EQ(RunCaptionMacro(nullptr, 0, &text), CaptionMacroResult::kUnavailable);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(g_captionMacroFakeCalls, c.calls);
    python_binding_testing::InstallCalls(before);
  }
  g_PythonAvailable = availableBefore;
}

}  // namespace
