// The font window's caption macro: the function "Caption" of the macro
// module, called as Caption(font, glyph, index) for a cell (glyph None for
// an empty one); a string result is the cell's caption. Its output goes to
// the main frame's output panel. A run is given a time limit, since it is
// called while the window paints: a macro that loops forever is stopped
// there, and a paint that starts while a macro runs (the macro made the
// window repaint) does not call it again.
#pragma once

#include <cstdint>
#include <string>

class FONT;

enum class CaptionMacroResult {
  kText,         // the macro returned a string: the caption
  kNotText,      // it returned something else
  kFailed,       // it raised an error (printed to the output panel)
  kTimedOut,     // it ran past the time limit and was stopped
  kBusy,         // a caption macro is running already (a paint inside it)
  kUnavailable,  // no interpreter, or no function "Caption"
};

// How long one call may run, in milliseconds of the platform clock.
inline constexpr uint32_t kCaptionMacroLimitMs = 500;
// The longest caption a macro gives, in bytes.
inline constexpr size_t kCaptionMacroMostBytes = 254;

// Calls Caption(font, glyph, index) for glyph index `glyph` of the font (-1
// for an empty cell). The caption is stored in *text only for kText.
CaptionMacroResult RunCaptionMacro(FONT* font, int32_t glyph, std::string* text);

// Whether a caption macro call is running now.
bool CaptionMacroRunning();

namespace caption_macro_testing {

// Called by a run's trace hook at each trace event, before it reads the
// clock, so that a test on the manual clock can let time pass inside a
// script that does nothing but loop (null: nothing is called).
void SetTraceObserver(void (*observer)());

}  // namespace caption_macro_testing
