// What the registry's own source files share: the generation parameters,
// the preferences read from the profile, and the branches of SaveFontAs, one
// per output format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/progress.h"
#include "model/export_params.h"

class FONT;
class FONTREGISTRY;
struct T1EXPORTTEXTS;

namespace registry_detail {

// Format bits of the font's generation-parameter flags.
inline constexpr uint16_t kTrueTypeParams = 1;  // TrueType and OpenType
inline constexpr uint16_t kType1Params = 2;

// The font's own parameters when its flags carry the format's bit, else the
// preferences'.
EXPORT_PARAMS GenerationParams(const FONT& font, uint16_t formatBit);

// Profile values of section "Options" that are not fields of the
// preferences record: "GenerateSpace" (default 1), "UseTrademarkName" (0),
// "MapUnencodedGlyphs" (0).
bool ProfileFlag(const char* key, int32_t defaultValue);

// The extension after the last "." of the file name (not of a folder);
// empty for none.
std::string_view Extension(std::string_view path);
// The path with its extension replaced, or added when it has none.
std::string WithExtension(const std::string& path, const char* extension);

// True when `path` names an existing file that no one may write by its mode
// bits (the owner's, group's and others' write bits all clear), whoever runs
// the program.
bool IsReadOnlyFile(const std::string& path);

// One SaveFontAs call, after its common steps (the font got, its event
// callback installed, a read-only target refused).
struct SAVE_JOB {
  FONTREGISTRY& registry;
  int32_t index;
  FONT& font;
  std::string path;    // the target as given
  std::string folder;  // the target's folder with its trailing separator ("" for none)
  std::string base;    // the target's base name (no folder, no extension)
  int multipleMaster;
  bool interactive;  // registry.interactive at the start
};

// The branches; each returns SaveFontAs's result.
int SaveNative(SAVE_JOB& job);
int SaveType1(SAVE_JOB& job, int pfa);
int SaveTrueType(SAVE_JOB& job);
int SaveOpenType(SAVE_JOB& job);

// The feature compiler's messages, one line "[NOTE] ...", "[WARNING] ...",
// "[ERROR] ...", "[FATAL] ..." (an empty line for other kinds) sent whole,
// however long, to the output panel. Returns the frame's answer.
int OnFeatureCompilerMessage(void* context, int kind, const char* text);

// The wait cursor for a scope; nothing when not shown (the registry is not
// interactive).
class WAIT_CURSOR_SCOPE {
 public:
  explicit WAIT_CURSOR_SCOPE(bool shown);
  ~WAIT_CURSOR_SCOPE();
  WAIT_CURSOR_SCOPE(const WAIT_CURSOR_SCOPE&) = delete;
  WAIT_CURSOR_SCOPE& operator=(const WAIT_CURSOR_SCOPE&) = delete;

 private:
  bool shown_;
};

// One level of progress with its title and text for a scope; nothing when
// not shown.
class PROGRESS_SCOPE {
 public:
  PROGRESS_SCOPE(bool shown, const char* title, const char* text);
  ~PROGRESS_SCOPE();
  PROGRESS_SCOPE(const PROGRESS_SCOPE&) = delete;
  PROGRESS_SCOPE& operator=(const PROGRESS_SCOPE&) = delete;

  // The function readers and writers poll: the frame's progress callback
  // while shown, else none.
  PROGRESSFUNCTION Function() const;
  void SetText(const char* text);

 private:
  bool shown_;
  int32_t cancel_ = 0;
};

// A message for the user: the message dialog with one OK button while
// interactive, else both texts on the output panel.
void TellUser(bool interactive, const std::string& first, const std::string& second);

// The font's event callback while SaveFontAs runs: a glyph moved to another
// index (event 2, data the address of {old, new}) goes to the frame's
// GlyphMoved; other events are ignored. Gives 0.
int OnFontProgressMessage(int event, FONT* font, intptr_t data);

// The Type 1 writer's export terminal: the frame's terminal with each
// carriage return followed by a line feed; OK stores the edited texts with
// every line feed removed and gives 0, Cancel gives -1.
int OnT1ExportTerminal(T1EXPORTTEXTS& texts);

}  // namespace registry_detail
