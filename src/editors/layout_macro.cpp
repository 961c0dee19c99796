// The layout macros' run site: the module's two layout calls with hooks that
// send the output to the main window and stop a call once its time is up.
#include "editors/layout_macro.h"

#include <algorithm>

#include "appkit/python_binding.h"
#include "appkit/scripting_calls.h"
#include "editors/macro_run_site.h"

namespace layout_macro_detail {

struct Site {
  static constexpr uint32_t kLimitMs = kLayoutMacroLimitMs;
};
using RunSite = MACRO_RUN_SITE<Site>;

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
  if (calls == nullptr || detail::RunSite::Running()) return programs;
  const detail::RunSite::Scope running;
  const SCRIPTING_RUN_HOOKS hooks = detail::RunSite::Hooks();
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
  if (detail::RunSite::Running()) return LayoutMacroResult::kBusy;
  const detail::RunSite::Scope running;
  const SCRIPTING_RUN_HOOKS hooks = detail::RunSite::Hooks();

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
  return layout_macro_detail::RunSite::Running();
}

namespace layout_macro_testing {

void SetTraceObserver(void (*observer)()) {
  layout_macro_detail::RunSite::SetTraceObserver(observer);
}

}  // namespace layout_macro_testing
