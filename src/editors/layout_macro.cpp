// The layout macros' run site: the module's two layout calls with hooks that
// send the output to the main window and stop a call once its time is up.
#include "editors/layout_macro.h"

#include <algorithm>

#include "appkit/python_binding.h"
#include "appkit/scripting_calls.h"
#include "model/frame_link.h"
#include "platform/application.h"
#include "platform/window.h"

namespace layout_macro_detail {

bool g_running = false;
// When the running call began, in ms of ui::GetTickCount.
uint32_t g_startTick = 0;
void (*g_traceObserver)() = nullptr;

// Standard output and errors alike: shown in the main window's output panel.
void SendOutputToMainWindow(const char* text) {
  if (text != nullptr) ui::SendToMainWindow(WMX_OUTPUTTEXT, 0, reinterpret_cast<ui::LPARAM>(text));
}

// Keeps the call going until its time is up; then every further event
// answers stop, so that a macro catching the first stop is stopped again.
int StopWhenTimeIsUp(int /*event*/) {
  if (g_traceObserver != nullptr) g_traceObserver();
  return ui::GetTickCount() - g_startTick < kLayoutMacroLimitMs ? 1 : 0;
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

SCRIPTING_RUN_HOOKS Hooks() {
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdOut = &SendOutputToMainWindow;
  hooks.stdErr = &SendOutputToMainWindow;
  hooks.trace = &StopWhenTimeIsUp;
  return hooks;
}

// The calls of the bound module, or null when there is no interpreter to
// ask or a call is running already (its output reached a window that laid
// its line out again).
const SCRIPTING_CALLS* UsableCalls() {
  const SCRIPTING_CALLS* calls = ScriptingCalls();
  if (!g_PythonAvailable || calls == nullptr || calls->ListLayoutPrograms == nullptr ||
      calls->RunLayout == nullptr)
    return nullptr;
  return calls;
}

void AddProgram(void* context, const char* function, const char* title) {
  auto* programs = static_cast<std::vector<LAYOUT_PROGRAM>*>(context);
  programs->push_back(
      LAYOUT_PROGRAM{function != nullptr ? function : "", title != nullptr ? title : ""});
}

}  // namespace layout_macro_detail

std::vector<LAYOUT_PROGRAM> ListLayoutPrograms() {
  namespace detail = layout_macro_detail;
  std::vector<LAYOUT_PROGRAM> programs;
  const SCRIPTING_CALLS* calls = detail::UsableCalls();
  if (calls == nullptr || detail::g_running) return programs;
  const detail::RunningScope running;
  const SCRIPTING_RUN_HOOKS hooks = detail::Hooks();
  // Whatever the answer, the pairs read before a failure stand: "Programs"
  // is data, and a stop part way leaves those already listed valid.
  calls->ListLayoutPrograms(&detail::AddProgram, &programs, &hooks);
  return programs;
}

LayoutMacroResult RunLayoutMacro(FONT* font, const std::string& function,
                                 const std::vector<int32_t>& glyphs,
                                 std::vector<metrics_layout::MACRO_ITEM>* items) {
  namespace detail = layout_macro_detail;
  if (items != nullptr) items->clear();
  const SCRIPTING_CALLS* calls = detail::UsableCalls();
  if (calls == nullptr) return LayoutMacroResult::kUnavailable;
  if (detail::g_running) return LayoutMacroResult::kBusy;
  const detail::RunningScope running;
  const SCRIPTING_RUN_HOOKS hooks = detail::Hooks();

  std::vector<SCRIPTING_LAYOUT_ITEM> answer(glyphs.size());
  size_t count = 0;
  const int code = calls->RunLayout(font, function.c_str(), glyphs.data(), glyphs.size(),
                                    answer.data(), answer.size(), &count, &hooks);
  switch (code) {
    case kScriptingLayoutRead:
      break;
    case kScriptingLayoutNotSequence:
      return LayoutMacroResult::kNotSequence;
    case kScriptingLayoutRaised:
    case kScriptingLayoutMissing:
      return LayoutMacroResult::kFailed;
    case kScriptingLayoutStopped:
      return LayoutMacroResult::kTimedOut;
    case kScriptingLayoutBusy:
      return LayoutMacroResult::kBusy;
    default:  // not running, or an answer this program does not know
      return LayoutMacroResult::kUnavailable;
  }
  if (items != nullptr) {
    count = std::min(count, answer.size());
    items->resize(count);
    for (size_t i = 0; i < count; ++i) {
      const SCRIPTING_LAYOUT_ITEM& from = answer[i];
      metrics_layout::MACRO_ITEM& to = (*items)[i];
      to.count = from.count >= 1 && from.count <= 4 ? int(from.count) : 0;
      // Far beyond any em, and small enough that pixel sums over a whole
      // line stay within 32 bits at every size the window offers.
      for (int k = 0; k < to.count; ++k)
        to.values[k] = std::clamp(from.values[k], -kLayoutMacroMostUnits, kLayoutMacroMostUnits);
    }
  }
  return LayoutMacroResult::kApplied;
}

bool LayoutMacroRunning() {
  return layout_macro_detail::g_running;
}

namespace layout_macro_testing {

void SetTraceObserver(void (*observer)()) {
  layout_macro_detail::g_traceObserver = observer;
}

}  // namespace layout_macro_testing
