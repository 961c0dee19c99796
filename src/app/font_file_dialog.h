// The file dialogs of the font commands. Both show, below the standard
// controls, the font name stored in the file the user points at, read from
// the file without opening the font. CFontFileDialog (File Open, Generate
// Font) adds two summary lines of the options the open or the generation
// will use, with an "Options" button; CVFBFileDialog (Save As) has the name
// field alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/file_dialog.h"

class FONT;
struct PROGRAM_OPTIONS;

// The templates of the dialogs' own areas, and their controls.
namespace font_file_dialog {
constexpr int32_t kFontFileTemplate = 27270;  // name field, summary, Options
constexpr int32_t kVfbFileTemplate = 27357;   // name field only
constexpr int kGroup = 1119;
constexpr int kFontNameLabel = 1598;
constexpr int kFontNameEdit = 1153;
constexpr int kType1Line = 1624;
constexpr int kOptionsButton = 1625;
constexpr int kTrueTypeLine = 1626;
// The most characters of a font name shown.
constexpr int kFontNameLimit = 512;
}  // namespace font_file_dialog

// Registers the two templates under the program's module; later calls do
// nothing.
void RegisterFontFileDialogs();

// The two summary lines: what opening a Type 1 and a TrueType or OpenType
// file will do (open mode, from the preferences), or what generating them
// will write (save mode, from the font's own generation parameters where it
// carries them for the format, else from the preferences).
struct FONT_FILE_SUMMARY {
  std::string type1;         // "Type 1 options: ..." (control 1624)
  std::string trueType;      // "TT/OTF options: ..." (control 1626)
  bool type1Own = false;     // line 1 shows the font's own parameters
  bool trueTypeOwn = false;  // line 2 shows the font's own parameters
};
FONT_FILE_SUMMARY FontFileSummary(bool saveMode, const FONT* font, const PROGRAM_OPTIONS& options);

// Save As for native files: the platform's file dialog with the font-name
// field.
class CVFBFileDialog : public ui::FileDialog {
 public:
  // As the platform's dialog; open is false for a save dialog.
  CVFBFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                 uint32_t flags, const std::string& filter, ui::Window* parent);
  ~CVFBFileDialog() override;

  std::string lastPath;  // the path whose font name is shown
  int saveMode = 0;      // 1 for a save dialog

  // Shows the font name stored in the file (an empty text when none can be
  // read), unless the path is the one shown already (letter case aside).
  void ShowFontNameOf(const std::string& path);

 protected:
  CVFBFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                 uint32_t flags, const std::string& filter, ui::Window* parent, int32_t templateId);

  void OnInitDone() override;
  void OnFileNameChange() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // The colour of a static of the area (kCtlColorStatic); nothing here.
  virtual void ColourStatic(ui::Window* control, gfx::DrawContext& dc);

 private:
  // The file-name field's text, taken in the folder shown.
  void TakeTypedName();

  class Area;
  std::unique_ptr<Area> area_;
};

// File Open and Generate Font: the font-name field and the summary lines.
class CFontFileDialog : public CVFBFileDialog {
 public:
  CFontFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                  uint32_t flags, const std::string& filter, ui::Window* parent);

  FONT* font = nullptr;  // the font being generated (save mode), or null
  FONT_FILE_SUMMARY summary;

  // Computes the lines again and shows them.
  void RefreshSummary();
  // The Options button: the export options (save mode) or the import
  // options (open mode) over this dialog; after OK the summary is computed
  // again. The options dialog's result.
  int RunOptions();

 protected:
  void OnInitDone() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // The lines that show the font's own parameters are drawn in blue.
  void ColourStatic(ui::Window* control, gfx::DrawContext& dc) override;
};
