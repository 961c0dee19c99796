// The system macros: Python files under the program's "macros/system/"
// folder that the program runs on events (start-up, opening and saving a
// font) or offers in the menus of its windows, and whose modules become the
// glyph window's Python tools. The registry holds one record per file, read
// once whenever the interpreter starts (and on "Reset macro system"); the
// windows query it by event code. A macro's index in the list is how the rest
// of the program names it, valid until the next scan.
//
// The event of a macro comes from the name of its folder (macros/system/Init/
// hello.py runs at start-up) or, for a file directly in macros/system, from
// its own name (Open.py runs after a font is opened). Names match an event
// when they are a prefix of its name, compared without regard to case up to
// the first "." ("Sel" is Selection, "Open.backup.py" is Open).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Event codes; the menu command of the n-th macro (from 0) of an event in a
// window's "Macros" sub-menu is kMacroCommandBase + event + n.
constexpr int32_t kMacroEventInit = 0;
constexpr int32_t kMacroEventDone = 1;
constexpr int32_t kMacroEventOpen = 2;
constexpr int32_t kMacroEventSave = 3;
constexpr int32_t kMacroEventGlyph = 100;
constexpr int32_t kMacroEventFont = 150;
constexpr int32_t kMacroEventMetrics = 200;
constexpr int32_t kMacroEventGuide = 250;
constexpr int32_t kMacroEventBitmap = 300;
constexpr int32_t kMacroEventComponent = 350;
constexpr int32_t kMacroEventNode = 400;
constexpr int32_t kMacroEventHint = 450;
constexpr int32_t kMacroEventSelection = 500;
constexpr int32_t kMacroEventTTH = 550;
constexpr int32_t kMacroEventFontsList = 600;
constexpr int32_t kMacroEventTool = 2000;
constexpr int32_t kMacroEventPreview = 2100;
constexpr int32_t kMacroCommandBase = 11000;

// The longest title and module name kept, in bytes; longer ones are cut
// (never inside a UTF-8 sequence).
constexpr size_t kMacroNameMax = 254;
// Macro files larger than this are left out, so a stray huge file under the
// macro folder cannot exhaust memory.
constexpr size_t kMacroFileMax = size_t(16) << 20;

// One macro file.
struct SYSTEM_MACRO {
  // Reads the file at path as a macro of the event. False, with the record
  // unchanged, when the file cannot be opened or read or is larger than
  // kMacroFileMax.
  bool Load(const std::string& path, int32_t event);

  int32_t event = 0;
  // Shown in menus and lists: the rest of a first line "#SXM: <title>", else
  // the file name without its extension.
  std::string title;
  // The file name without its extension: the name the module is imported as.
  std::string module;
  // The whole text prepared for running: without carriage returns and
  // trailing blanks and control characters, ending in one line feed. Empty
  // only in a record that was never loaded.
  std::string text;
};

// One entry of the main frame's list of Python tools.
struct MACRO_COMBO_ITEM {
  MACRO_COMBO_ITEM(int32_t macroIndex, std::string module)
      : macroIndex(macroIndex), module(std::move(module)) {}

  int32_t macroIndex;  // into SYSTEM_MACRO_LIST::macros
  std::string module;
};

class SYSTEM_MACRO_LIST {
 public:
  // Rebuilds the list from g_ProgramFolder + "macros/system/": first the
  // files directly in it, then each subfolder whose name is an event name,
  // both in byte-wise sorted order so the first macro of an event is the same
  // on every machine. Only real folders count (not symbolic links to one, and
  // not hidden ones, whose names begin with "."); files whose names begin
  // with "." are skipped as well. Files that cannot be read are left out. The
  // list stays empty when the program folder is not set, so a scan never
  // runs files from wherever the process happens to stand.
  void Scan();
  // Deletes every record, then the combo items.
  void Clear();
  void ClearComboItems();

  // The event code of a folder or file name (compared up to its first "."),
  // the first event whose name begins with it, without regard to case; -1
  // when none does or name is null. An empty name is Init.
  static int32_t EventFromName(const char* name);

  // The number of macros of the event; resets the FindNext cursor.
  int32_t CountForEvent(int32_t event);
  // The index of the next macro of the event after the cursor (from the
  // start when restart is set), moving the cursor past it; -1 when there is
  // none left.
  int32_t FindNext(int32_t event, bool restart);
  // How many macros of the event come before the one at index (its place
  // among them from 0 when it is one of them): the count of macros of the
  // event among 0..index, less one. An index past the end counts them all.
  int32_t OrdinalOf(int32_t event, int32_t index) const;
  // The index of the n-th macro (from 0) of the event; -1 when n is negative
  // or there are fewer.
  int32_t FindNth(int32_t event, int32_t n) const;

  int32_t Count() const { return static_cast<int32_t>(macros.size()); }
  // The macro at index, null when there is none.
  const SYSTEM_MACRO* At(int32_t index) const;

  std::vector<std::unique_ptr<SYSTEM_MACRO>> macros;
  // Filled by the main frame when it builds its tools list.
  std::vector<std::unique_ptr<MACRO_COMBO_ITEM>> comboItems;

 private:
  // Adds the macros of one folder (a path ending in '/'): all of the event,
  // or each of the event its own name gives when event is kEventOfEachFile.
  static constexpr int32_t kEventOfEachFile = -1;
  void ScanFolder(const std::string& folder, int32_t event);

  int32_t cursor_ = 0;
};

extern SYSTEM_MACRO_LIST g_SystemMacros;

// Puts the title of the macro file at path into *title (at most limit bytes):
// the rest of its first line when that begins with "#SXM: ", and true; else
// the file name without its extension, and false (also when the file cannot
// be read).
bool ReadMacroTitle(std::string* title, size_t limit, const std::string& path);

// Whether name is a plain module name that is safe to import: ASCII letters,
// digits and underscores, not empty, not beginning with a digit. Macros whose
// module names fail it stay in the list but are never imported.
bool IsPythonIdentifier(std::string_view name);
