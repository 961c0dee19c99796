// The metrics window's layout macros: the main module's "Programs", a
// sequence of (function name, display name) pairs, and a call of one such
// function as function(font, [glyph indexes]) whose answer places the
// glyphs of the line (metrics_layout::ApplyMacroItems). Output goes to the
// main frame's output panel. A call is given a time limit: a macro that
// loops forever is stopped and counts as a failed call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/metrics_layout.h"

class FONT;

struct LAYOUT_PROGRAM {
  std::string function;  // called by name in the main module
  std::string title;     // shown in the macro bar's list
};

enum class LayoutMacroResult {
  kApplied,      // the answer was a sequence: `items` holds one entry per item
  kNotSequence,  // it answered something else: nothing changes
  kFailed,       // it raised an error (printed to the output panel) or is missing
  kTimedOut,     // it ran past the time limit and was stopped
  kBusy,         // another script runs now
  kUnavailable,  // no interpreter bound
};

// How long one layout call (or one reading of "Programs") may run, in
// milliseconds of the platform clock.
inline constexpr uint32_t kLayoutMacroLimitMs = 2000;
// The largest placement or advance (either sign, font units) an answer
// gives; larger numbers are held to it.
inline constexpr int32_t kLayoutMacroMostUnits = 1 << 20;

// The pairs of "Programs" whose members are both strings, in order; other
// members are skipped. Empty without an interpreter or without "Programs"
// (whose error is printed to the output panel).
std::vector<LAYOUT_PROGRAM> ListLayoutPrograms();

// Calls `function`(font, glyphs). For kApplied, `items` gets one MACRO_ITEM
// per item of the answer, at most `glyphs.size()` of them (the rest have no
// glyph to move).
LayoutMacroResult RunLayoutMacro(FONT* font, const std::string& function,
                                 const std::vector<int32_t>& glyphs,
                                 std::vector<metrics_layout::MACRO_ITEM>* items);

// Whether a layout call (or a reading of "Programs") is running now.
bool LayoutMacroRunning();

namespace layout_macro_testing {

// Called by a run's trace hook at each trace event, before it reads the
// clock, so that a test on the manual clock can let time pass inside a
// macro that does nothing but loop (null: nothing is called).
void SetTraceObserver(void (*observer)());

}  // namespace layout_macro_testing
