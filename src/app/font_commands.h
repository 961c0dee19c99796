// Opening, saving, generating and closing the fonts of the open-font
// registry: the work behind File Open, Save, Save As, Generate Font, the
// close prompt and every path handed to the program (command line, second
// start, desktop drop, recent-file entry, macros). The main frame owns one
// FONT_COMMANDS and answers what the commands ask of it through
// FONT_COMMAND_HOST; tests give a fake host.
//
// Every write goes through the registry's save routine, which writes beside
// the target and renames: a save that fails leaves the target as it was and
// the font changed, under its old path.
#pragma once

#include <cstdint>
#include <string>

class FONTREGISTRY;

namespace ui {
class Window;
}

// What the font commands ask of the main frame (FMAIN implements it; tests
// fake it).
class FONT_COMMAND_HOST {
 public:
  virtual ~FONT_COMMAND_HOST() = default;
  virtual ui::Window* FrameWindow() = 0;                  // dialogs' parent, WMX_ receiver
  virtual ui::Window* FindFontWindow(int32_t index) = 0;  // null when none
  virtual void OpenFontWindow(int32_t index) = 0;         // command 32992's work
  virtual void AddToFontsPanel(int32_t index) = 0;
  virtual void SyncFontsPanel() = 0;  // after a font left
  virtual void RemoveFromFontsPanel(int32_t index) = 0;
  virtual void RunFirstSystemMacro(int event) = 0;            // 2 "Open", 3 "Save"
  virtual int32_t FontWindowEncodingSlot(int32_t index) = 0;  // WMX_QUERY 1003
};

class FONT_COMMANDS {
 public:
  // Flags of OpenFontFile.
  static constexpr int kAddToRecentFiles = 1;
  static constexpr int kRunOpenMacro = 2;
  // Fonts of this many glyphs or more are neither saved nor generated.
  static constexpr int32_t kGlyphLimit = 5000;

  FONT_COMMANDS(FONT_COMMAND_HOST& host, FONTREGISTRY& registry);

  // Opens one path as the hand-over carries it: a pair of double quotes
  // around the whole path goes, a quote anywhere else stays. 1 when the
  // font is open afterwards (read now, or open already: its window comes to
  // the front), 0 after a message (or a read the user cancelled).
  int OpenFontFile(std::string path, int flags);
  // Command 57601: the open dialog, then each chosen file in turn with the
  // recent-file entry and the "Open" macro.
  void FileOpen();
  // Writes the font as a native file beside its own file, under its name
  // (a font without a file goes to SaveFontAs). True only when written.
  bool SaveFont(int32_t index);
  // A native file name asked for (negative index: the current font). True
  // only when written.
  bool SaveFontAs(int32_t index);
  // A file name and type asked for, the registry writes that format. True
  // only when written.
  bool GenerateFont(int32_t index);
  // Closes the font, asking first when it changed. 1 closed or nothing to
  // do, 0 when the user chose Cancel or a save they asked for did not
  // happen (refused, failed or cancelled): the font stays open and changed.
  int CloseFont(int32_t index, bool destroyWindow);

  bool closingAllowed = true;  // FMAIN clears it in OnClose

  // The message a failed open shows: the registry's reason inside "ERROR!
  // Import failed for the following reason:"; empty for the results that
  // show nothing (success, a font open already, a read the user cancelled).
  static std::string OpenFailureMessage(int result);

 private:
  // The registry's save of the font to the path, with the font window's
  // encoding slot; the registry's result, and whether the target was
  // replaced by a new file (a refusal or a cancel leaves it).
  int WriteThroughRegistry(int32_t index, const std::string& path, int multipleMaster,
                           bool* written);
  // The "Save" macro run with the font made current for its time.
  void RunSaveMacroFor(int32_t index);
  // The message dialog with one OK button.
  void ShowMessage(const std::string& first, const std::string& second);
  // Whether the font is too large to be written; tells the user so.
  bool RefusedForSize(int32_t glyphCount);
  void TellWriteFailed(const std::string& path);
  void AddRecentFile(const std::string& path);
  void SendToFrame(uint32_t message, intptr_t wParam, intptr_t lParam);

  FONT_COMMAND_HOST& host_;
  FONTREGISTRY& registry_;
};
