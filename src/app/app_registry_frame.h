// The shell's answers to the font registry's calls; the main frame installs
// them (SetRegistryFrame). Messages and questions come up in the program's
// message dialog, the Type 1 writer's texts in the Export Terminal, long
// reads and writes show the progress dialog and the wait cursor. Every
// dialog is owned by the application's main window.
//
// Not answered here yet, so the headless answers stand: the output panel
// (the text goes to standard error), and what only the font windows and the
// Font Info dialog can tell or do (window placement, encoding slot, moved
// glyphs).
#pragma once

#include <string>

#include "registry/registry_frame.h"

namespace ui {
struct Cursor;
}

class APP_REGISTRY_FRAME : public REGISTRY_FRAME {
 public:
  int MessageBox(const FRAME_MESSAGE& message, bool* checked) override;
  int ShowExportTerminal(FRAME_TERMINAL_TEXTS* texts) override;
  // The encoding export dialog, Bitstream chosen first: OK answers the
  // choice and the list's row (1), Cancel abandons the generation (0).
  int AskEncodingExport(FRAME_ENCODING_CHOICE* answer) override;
  // The "UPM Warning" dialog. Its "Do not show" box is the registry's own
  // flag of the run, so a tick holds for the next generation at once.
  void ShowUpmWarning(FRAME_UPM_ANSWER* answer) override;

  void ProgressBegin(int32_t* cancel) override;
  void ProgressEnd() override;
  void ProgressSetTitle(const std::string& text) override;
  void ProgressSetText(const std::string& text) override;
  int ProgressCallback(int what, intptr_t data) override;

  void WaitCursorBegin() override;
  void WaitCursorEnd() override;

  void SaveLastFolder(const std::string& path, const char* key) override;

 private:
  int waitDepth_ = 0;
  const ui::Cursor* cursorBeforeWait_ = nullptr;
};
