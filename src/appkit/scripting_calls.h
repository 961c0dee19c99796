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
inline constexpr uint32_t kScriptingCallsVersion = 3;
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
};

using ScriptingEntry = const SCRIPTING_CALLS* (*)();
