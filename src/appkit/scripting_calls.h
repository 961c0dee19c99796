// What the program asks of the scripting module, which is loaded at run time
// only when the interpreter is installed. The module answers one versioned
// entry with this table of calls; the program never includes the
// interpreter's headers.
#pragma once

#include <cstddef>
#include <cstdint>

class FONT;

// The routines a run site puts into the module's three hook slots before it
// runs code: standard output, error output (zero-terminated UTF-8 texts) and
// the trace hook (nonzero: go on; 0: stop the script). A null routine leaves
// the slot's default: output to the process's standard output, tracing on.
struct SCRIPTING_RUN_HOOKS {
  void (*stdOut)(const char* text) = nullptr;
  void (*stdErr)(const char* text) = nullptr;
  int (*trace)(int event) = nullptr;
};

// The version of the table; a module of another version is not used.
inline constexpr uint32_t kScriptingCallsVersion = 4;
// The one symbol the module exports; it returns the module's table.
inline constexpr const char* kScriptingEntryName = "serivox_scripting_entry_1";

// What RunCaption answers.
enum SCRIPTING_CAPTION_ANSWER : int {
  kScriptingCaptionNotRunning = 0,  // no interpreter runs: nothing was called
  kScriptingCaptionText = 1,        // Caption gave a string: the caption
  kScriptingCaptionNotText = 2,     // it gave something else (or ended by SystemExit)
  kScriptingCaptionRaised = 3,      // it raised an error, printed through the error hook
  kScriptingCaptionStopped = 4,     // the trace hook stopped it
  kScriptingCaptionMissing = 5,     // the main module has no callable Caption
  kScriptingCaptionBusy = 6,        // another script runs now: nothing was called
};
// The longest caption RunCaption gives, in bytes; a buffer of one more holds
// the longest with its terminating zero.
inline constexpr size_t kScriptingCaptionMostBytes = 254;

// What ListLayoutPrograms and RunLayout answer.
enum SCRIPTING_LAYOUT_ANSWER : int {
  kScriptingLayoutNotRunning = 0,   // no interpreter runs: nothing was called
  kScriptingLayoutRead = 1,         // the list was read / the answer was a sequence
  kScriptingLayoutNotSequence = 2,  // "Programs" or the answer is no sequence (or SystemExit)
  kScriptingLayoutRaised = 3,       // an error, printed through the error hook
  kScriptingLayoutStopped = 4,      // the trace hook stopped it
  kScriptingLayoutMissing = 5,      // the main module has no "Programs" (the error printed)
  kScriptingLayoutBusy = 6,         // another script runs now: nothing was called
};
// One item of a layout function's answer: a tuple of 1 to 4 numbers gives
// count 1 to 4 and the numbers (each converted through int(), held to 32
// bits); anything else gives count 0.
struct SCRIPTING_LAYOUT_ITEM {
  int32_t count = 0;
  int32_t values[4] = {};
};
// Receives each (function, title) pair of "Programs" in order, as UTF-8.
using ScriptingProgramSink = void (*)(void* context, const char* function, const char* title);
// The most items of "Programs" that ListLayoutPrograms looks at, and the
// longest function name (longer ones are skipped) and title (cut) in bytes.
inline constexpr size_t kScriptingMostProgramItems = 1000;
inline constexpr size_t kScriptingProgramNameMostBytes = 255;

struct SCRIPTING_CALLS {
  uint32_t version = kScriptingCallsVersion;
  uint32_t size = sizeof(SCRIPTING_CALLS);
  // Starts the interpreter (the first time) or gives it fresh modules,
  // `sx`, `options` and an empty main module (after a stop); 1 when it runs.
  int (*Start)() = nullptr;
  // Ends the running state; the interpreter itself stays for a restart.
  void (*Stop)() = nullptr;
  // Stop, then Start.
  int (*Restart)() = nullptr;
  // Runs a text in the main module with the run site's hooks; 1 when it ran
  // to its end (a SystemExit counts as the end), 0 after an error, which
  // was printed through the error hook.
  int (*RunText)(const char* text, const SCRIPTING_RUN_HOOKS* hooks) = nullptr;
  // Runs system macro `index` of the registry's list; 0 for a missing one.
  int (*RunSystemMacro)(int index, const SCRIPTING_RUN_HOOKS* hooks) = nullptr;
  // Finalises the interpreter at the end of the process; nothing runs after.
  void (*Shutdown)() = nullptr;
  // Imports a module by name through the import system, with the run
  // site's hooks (a tool macro's module at start-up): 1 imported; 0 when the
  // import failed (the error printed through the error hook and cleared);
  // -1 when the name is not a Python identifier, which is never imported
  // (one line saying so goes through the error hook).
  int (*ImportModule)(const char* name, const SCRIPTING_RUN_HOOKS* hooks) = nullptr;
  // Calls Caption(font, glyph, index) of the main module with the run site's
  // hooks (the slots are given back afterwards) for glyph `glyphIndex` of
  // `font`; an index that names no glyph of the font (an empty cell: -1)
  // passes None for the glyph and -1 for the index. Never called while
  // another script runs (a paint inside a run): that answers Busy. A string
  // result is copied into `caption` as UTF-8, up to its first zero
  // character, at most kScriptingCaptionMostBytes bytes and at most
  // captionSize - 1, never cut inside a character, and terminated; for every
  // other answer `caption` holds "" (when captionSize > 0). An error is
  // printed through the error hook and cleared, and the output streams
  // flushed, as RunText does. Answers a SCRIPTING_CAPTION_ANSWER.
  int (*RunCaption)(FONT* font, int32_t glyphIndex, char* caption, size_t captionSize,
                    const SCRIPTING_RUN_HOOKS* hooks) = nullptr;
  // Reads the main module's "Programs" with the run site's hooks (the slots
  // are given back afterwards): of a sequence, every item that is exactly a
  // tuple of two strings goes to `sink` as (function, title), in order;
  // other items are skipped, and so is a function name that is empty, holds
  // a zero character or is longer than kScriptingProgramNameMostBytes. A
  // missing "Programs" prints the error through the error hook. Busy while
  // another script runs. Answers a SCRIPTING_LAYOUT_ANSWER.
  int (*ListLayoutPrograms)(ScriptingProgramSink sink, void* context,
                            const SCRIPTING_RUN_HOOKS* hooks) = nullptr;
  // Calls function(font, [glyph indexes]) of the main module with the run
  // site's hooks. When the answer is a sequence, its first items (at most
  // itemCapacity) are read into `items` and their number into *itemCount
  // (0 for every other answer). A missing function, an error raised by the
  // call or while its answer is read is printed through the error hook.
  // Busy while another script runs. Answers a SCRIPTING_LAYOUT_ANSWER.
  int (*RunLayout)(FONT* font, const char* function, const int32_t* glyphs, size_t glyphCount,
                   SCRIPTING_LAYOUT_ITEM* items, size_t itemCapacity, size_t* itemCount,
                   const SCRIPTING_RUN_HOOKS* hooks) = nullptr;
};

using ScriptingEntry = const SCRIPTING_CALLS* (*)();
