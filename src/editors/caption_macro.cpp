// The caption macro's run site: the module's caption call with hooks that
// send the output to the main window and stop the call once its time is up.
#include "editors/caption_macro.h"

#include "appkit/python_binding.h"
#include "appkit/scripting_calls.h"
#include "editors/macro_run_site.h"

static_assert(kCaptionMacroMostBytes == kScriptingCaptionMostBytes,
              "the caption buffer holds what the scripting module gives");

namespace caption_macro_detail {

struct Site {
  static constexpr uint32_t kLimitMs = kCaptionMacroLimitMs;
};
using RunSite = MACRO_RUN_SITE<Site>;

}  // namespace caption_macro_detail

CaptionMacroResult RunCaptionMacro(FONT* font, int32_t glyph, std::string* text) {
  namespace detail = caption_macro_detail;
  const SCRIPTING_CALLS* calls = ScriptingCalls();
  if (!g_PythonAvailable || calls == nullptr || calls->RunCaption == nullptr)
    return CaptionMacroResult::kUnavailable;
  // A paint that the macro itself caused (its output reached a window that
  // repainted at once) comes back here: the running call is not entered again.
  if (detail::RunSite::Running()) return CaptionMacroResult::kBusy;
  const detail::RunSite::Scope running;
  const SCRIPTING_RUN_HOOKS hooks = detail::RunSite::Hooks();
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
  return caption_macro_detail::RunSite::Running();
}

namespace caption_macro_testing {

void SetTraceObserver(void (*observer)()) {
  caption_macro_detail::RunSite::SetTraceObserver(observer);
}

}  // namespace caption_macro_testing
