// Opening, saving, generating and closing fonts of the open-font registry.
#pragma once

#include <cstdint>
#include <string>

class FONTREGISTRY;

namespace ui {
class Window;
}

// What the font commands ask of the main frame (FMAIN implements it; tests fake it).
class FONT_COMMAND_HOST {
 public:
  virtual ~FONT_COMMAND_HOST() = default;
  virtual ui::Window* FrameWindow() = 0;                  // dialogs' parent, WMX_ receiver
  virtual ui::Window* FindFontWindow(int32_t index) = 0;  // null when none
  virtual void OpenFontWindow(int32_t index) = 0;         // command 32992's work
  virtual void AddToFontsPanel(int32_t index) = 0;
  virtual void SyncFontsPanel() = 0;  // after a font left
  virtual void RemoveFromFontsPanel(int32_t index) = 0;
  virtual void RunSystemMacro(int event) = 0;                 // 2 "Open", 3 "Save"
  virtual int32_t FontWindowEncodingSlot(int32_t index) = 0;  // WMX_QUERY 1003
};

class FONT_COMMANDS {
 public:
  FONT_COMMANDS(FONT_COMMAND_HOST& host, FONTREGISTRY& registry);
  int OpenFontFile(std::string path, int flags);     // 1 open afterwards, 0 after a message
  void FileOpen();                                   // command 57601
  bool SaveFont(int32_t index);                      // true only when written
  bool SaveFontAs(int32_t index);                    // true only when written
  bool GenerateFont(int32_t index);                  // true only when written
  int CloseFont(int32_t index, bool destroyWindow);  // 1 closed/nothing to do, 0 Cancel
  bool closingAllowed = true;                        // FMAIN clears it in OnClose

 private:
  FONT_COMMAND_HOST& host_;
  FONTREGISTRY& registry_;
};
