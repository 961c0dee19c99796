// The caption macro's run site: the module's caption call with hooks that
// send the output to the main window and stop the call once its time is up.
#include "editors/caption_macro.h"

#include "appkit/python_binding.h"
#include "appkit/scripting_calls.h"
#include "model/frame_link.h"
#include "platform/application.h"
#include "platform/window.h"

static_assert(kCaptionMacroMostBytes == kScriptingCaptionMostBytes,
              "the caption buffer holds what the scripting module gives");

namespace caption_macro_detail {

bool g_running = false;
// When the running call began, in ms of ui::GetTickCount.
uint32_t g_startTick = 0;
void (*g_traceObserver)() = nullptr;

// Standard output and errors alike: shown in the main window's output panel.
void SendOutputToMainWindow(const char* text) {
  if (text != nullptr) ui::SendToMainWindow(WMX_OUTPUTTEXT, 0, reinterpret_cast<ui::LPARAM>(text));
}

// Keeps the call going until its time is up; then every further event
// answers stop, so that a script catching the first stop is stopped again.
int StopWhenTimeIsUp(int /*event*/) {
  if (g_traceObserver != nullptr) g_traceObserver();
  return ui::GetTickCount() - g_startTick < kCaptionMacroLimitMs ? 1 : 0;
}

class RunningScope {
 public:
  RunningScope() {
    g_running = true;
    g_startTick = ui::GetTickCount();
  }
  ~RunningScope() { g_running = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

}  // namespace caption_macro_detail

CaptionMacroResult RunCaptionMacro(FONT* font, int32_t glyph, std::string* text) {
  namespace detail = caption_macro_detail;
  const SCRIPTING_CALLS* calls = ScriptingCalls();
  if (!g_PythonAvailable || calls == nullptr || calls->RunCaption == nullptr)
    return CaptionMacroResult::kUnavailable;
  // A paint that the macro itself caused (its output reached a window that
  // repainted at once) comes back here: the running call is not entered again.
  if (detail::g_running) return CaptionMacroResult::kBusy;
  const detail::RunningScope running;

  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &detail::SendOutputToMainWindow;
  hooks.stdErr = &detail::SendOutputToMainWindow;
  hooks.trace = &detail::StopWhenTimeIsUp;
  char caption[kCaptionMacroMostBytes + 1] = {};
  switch (calls->RunCaption(font, glyph, caption, sizeof caption, &hooks)) {
    case kScriptingCaptionText:
      if (text != nullptr) *text = caption;
      return CaptionMacroResult::kText;
    case kScriptingCaptionNotText:
      return CaptionMacroResult::kNotText;
    case kScriptingCaptionRaised:
      return CaptionMacroResult::kFailed;
    case kScriptingCaptionStopped:
      return CaptionMacroResult::kTimedOut;
    case kScriptingCaptionBusy:
      return CaptionMacroResult::kBusy;
    default:  // not running, no Caption, or an answer this program does not know
      return CaptionMacroResult::kUnavailable;
  }
}

bool CaptionMacroRunning() {
  return caption_macro_detail::g_running;
}

namespace caption_macro_testing {

void SetTraceObserver(void (*observer)()) {
  caption_macro_detail::g_traceObserver = observer;
}

}  // namespace caption_macro_testing
