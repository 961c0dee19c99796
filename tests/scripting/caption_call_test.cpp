// The module's caption call: the arguments Caption is given, the caption's
// bytes in the caller's buffer, the answers without a caption, and the runs
// inside which it is never called.
#include <Python.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/scripting_calls.h"
#include "model/font.h"
#include "model/glyph.h"
#include "scripting/python_host.h"
#include "scripting/sys_hooks.h"
#include "scripting_test_support.h"

namespace {

// The output hooks are plain function pointers without a context argument, so what they receive
// has to be gathered in a static place that SetUp clears.
std::string& CaptionCallShown() {
  static std::string shown;
  return shown;
}
// Appends, because one print can reach the hook in several pieces, such as the text and then its
// line end.
void CaptionCallKeep(const char* text) {
  CaptionCallShown() += text;
}

std::vector<int>& CaptionCallInnerAnswers() {
  static std::vector<int> answers;
  return answers;
}
// Asks for a caption from inside whatever runs (as a paint would).
void CaptionCallAskInside(const char*) {
  char caption[8];
  CaptionCallInnerAnswers().push_back(
      scripting::RunCaption(nullptr, 0, caption, sizeof caption, nullptr));
}

int CaptionCallTraceEvents = 0;
// Answers 1 for the first nine events and 0 from the tenth on, which asks for the run to be
// stopped. Without it the endless loop in one of the cases would never return. The counter has to
// be reset before each use.
int CaptionCallStopAfterTen(int) {
  return ++CaptionCallTraceEvents < 10 ? 1 : 0;
}

// The interpreter is shared between the tests, so anything a script defines outlives its test.
// That is why TearDown removes Caption again, and why SetUp clears the static records.
class CaptionCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripttest::EnsureInterpreter();
    CaptionCallShown().clear();
    CaptionCallInnerAnswers().clear();
    CaptionCallTraceEvents = 0;
  }
  void TearDown() override { scripting::RunText("globals().pop('Caption', None)\n", nullptr); }

  // The body is placed under the def line as it stands, so its lines must bring their own
  // indentation.
  static void DefineCaption(const std::string& body) {
    ASSERT_EQ(scripttest::Run("def Caption(font, glyph, index):\n" + body), 1);
  }
  // Calls Caption with hooks that keep what it shows; the caption in *text.
  static int Call(FONT* font, int32_t glyph, std::string* text, size_t size = 255,
                  int (*trace)(int) = nullptr) {
    // One byte more than the size passed on, filled with '#'. The last one lies just past the
    // caller's room and must still be there after the call.
    std::vector<char> buffer(size + 1, '#');
    SCRIPTING_RUN_HOOKS hooks;
    hooks.stdOut = &CaptionCallKeep;
    hooks.stdErr = &CaptionCallKeep;
    hooks.trace = trace;
    const int answer =
        scripting::RunCaption(font, glyph, size > 0 ? buffer.data() : nullptr, size, &hooks);
    // Nothing is written past the size given.
    EXPECT_EQ(buffer[size], '#');
    // With size 0 a null buffer was passed, so there is no caption to copy and the caller's string
    // stays as it was.
    if (size > 0) *text = buffer.data();
    return answer;
  }
};

TEST_F(CaptionCallTest, CaptionIsGivenTheIndexOfAGlyphOfTheFontOrMinusOne) {
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < 2; ++i) {
    auto* glyph = new GLYPH(1);
    font->glyphs.Append(&glyph, 1);
  }
  DefineCaption("    return repr((font, glyph, index))\n");
  // The font has two glyphs, so 0 and 1 are passed through, while 2, any negative index and a
  // missing font turn into -1. Caption is still called in those cases, with None for its first two
  // arguments.
  const struct {
    FONT* font;
    int32_t glyph;
    const char* caption;
  } kCases[] = {
      {font.get(), 1, "(None, None, 1)"},          {font.get(), 0, "(None, None, 0)"},
      {font.get(), 2, "(None, None, -1)"},         {font.get(), -1, "(None, None, -1)"},
      {font.get(), INT32_MIN, "(None, None, -1)"}, {nullptr, 0, "(None, None, -1)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.glyph);
    std::string text;
    EXPECT_EQ(Call(c.font, c.glyph, &text), kScriptingCaptionText);
    EXPECT_EQ(text, c.caption);
  }
}

TEST_F(CaptionCallTest, TheCaptionFillsWhatTheBufferHoldsInWholeCharacters) {
  // The size includes the closing zero byte. The first text takes 2 + 3 bytes, so it needs a size
  // of 6; at 5 the euro sign is dropped whole rather than cut. Size 2 leaves one byte of room, too
  // little for a character of two, and size 1 leaves none.
  const struct {
    const char* result;
    size_t size;
    const char* caption;
  } kCases[] = {
      {"'\\u00e9\\u20ac'", 255, "\xC3\xA9\xE2\x82\xAC"},
      {"'\\u00e9\\u20ac'", 5, "\xC3\xA9"},  // four bytes of room: the euro needs three more
      {"'\\u00e9\\u20ac'", 6, "\xC3\xA9\xE2\x82\xAC"},
      {"'\\u00e9'", 2, ""},
      {"'ab'", 1, ""},
      {"'a\\ud800b'", 255, "a?b"},  // a lone surrogate has no UTF-8 form
      {"type('Text', (str,), {})('sub')", 255, "sub"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.result) + " in " + std::to_string(c.size));
    DefineCaption(std::string("    return ") + c.result + "\n");
    std::string text;
    EXPECT_EQ(Call(nullptr, -1, &text, c.size), kScriptingCaptionText);
    EXPECT_EQ(text, c.caption);
  }
  // With no buffer the answer is still given.
  std::string unused;
  EXPECT_EQ(Call(nullptr, -1, &unused, 0), kScriptingCaptionText);
}

TEST_F(CaptionCallTest, AnswersWithoutACaption) {
  const struct {
    const char* text;  // run before the call
    int answer;
    const char* shownPart;
  } kCases[] = {
      {"", kScriptingCaptionMissing, ""},
      {"Caption = 3\n", kScriptingCaptionMissing, ""},
      {"def Caption(f, g, i):\n    return 3\n", kScriptingCaptionNotText, ""},
      {"def Caption(f):\n    return 'too few parameters'\n", kScriptingCaptionRaised, "TypeError"},
      {"def Caption(f, g, i):\n    print('out')\n    raise KeyError('k')\n",
       kScriptingCaptionRaised, "out\nTraceback"},
      {"def Caption(f, g, i):\n    import sys\n    sys.exit(2)\n", kScriptingCaptionNotText, ""},
      {"def Caption(f, g, i):\n    while True: pass\n", kScriptingCaptionStopped, "Stopped.\n"},
  };
  // Each round removes its Caption at the end, so one case cannot answer for the next. A call to
  // sys.exit counts as no text and shows nothing, whereas another exception is reported with its
  // traceback.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(scripttest::Run(c.text), 1);
    CaptionCallShown().clear();
    CaptionCallTraceEvents = 0;
    std::string text = "untouched";
    EXPECT_EQ(Call(nullptr, 0, &text, 255, &CaptionCallStopAfterTen), c.answer);
    // Call fills its buffer with '#' beforehand, so an empty string means the closing zero was
    // written even though there was no caption.
    EXPECT_EQ(text, "");
    if (*c.shownPart == '\0')
      EXPECT_EQ(CaptionCallShown(), "");
    else
      EXPECT_NE(CaptionCallShown().find(c.shownPart), std::string::npos) << CaptionCallShown();
    // An exception left pending in the interpreter would surface in some later, unrelated call.
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    ASSERT_EQ(scripting::RunText("globals().pop('Caption', None)\n", nullptr), 1);
  }
}

TEST_F(CaptionCallTest, NeverCalledInsideARunAndTheRunsHooksStay) {
  DefineCaption("    print('inside')\n    return 'c'\n");
  // A caption asked for while a text runs, and while a caption runs.
  SCRIPTING_RUN_HOOKS run;
  // Printing triggers the hook, and the hook asks for a caption while the text is still running.
  run.stdOut = &CaptionCallAskInside;
  ASSERT_EQ(scripting::RunText("print('a run')\n", &run), 1);
  std::string text;
  SCRIPTING_RUN_HOOKS caption;
  caption.stdOut = &CaptionCallAskInside;
  EXPECT_EQ(scripting::RunCaption(nullptr, 0, text.data(), 0, &caption), kScriptingCaptionText);
  // The loop below would pass without checking anything if the hook had never been reached.
  ASSERT_FALSE(CaptionCallInnerAnswers().empty());
  for (const int answer : CaptionCallInnerAnswers())
    EXPECT_EQ(answer, kScriptingCaptionBusy);
  EXPECT_FALSE(scripting::ScriptRunning());

  // The slots hold the last run's hooks again after a caption.
  EXPECT_EQ(scripting::g_StdOutHook, &CaptionCallAskInside);
  // Call sets other hooks for its own run, so finding the earlier one afterwards shows that the
  // slots were put back and not just left alone. The error slot returns to null, as the text run
  // had given no hook for it.
  EXPECT_EQ(Call(nullptr, 0, &text), kScriptingCaptionText);
  EXPECT_EQ(scripting::g_StdOutHook, &CaptionCallAskInside);
  EXPECT_EQ(scripting::g_StdErrHook, nullptr);
}

TEST_F(CaptionCallTest, NothingIsCalledWhileTheInterpreterIsStopped) {
  DefineCaption("    return 'c'\n");
  scripting::StopInterpreter();
  // The buffer starts with old text to show that it is emptied even when no script can run.
  char caption[4] = "old";
  EXPECT_EQ(scripting::RunCaption(nullptr, 0, caption, sizeof caption, nullptr),
            kScriptingCaptionNotRunning);
  EXPECT_STREQ(caption, "");
  // Later tests and this fixture's TearDown need a running interpreter. The checks before this
  // line are not fatal, so a failure there does not keep it from being started again.
  ASSERT_EQ(scripting::StartInterpreter(), 1);
}

TEST(CaptionCallTable, TheModuleAnswersTheCall) {
  // Compares the function's address only, so this test needs neither the fixture nor a running
  // interpreter.
  EXPECT_EQ(scripting::Calls()->RunCaption, &scripting::RunCaption);
  EXPECT_EQ(scripting::Calls()->version, kScriptingCallsVersion);
}

}  // namespace
