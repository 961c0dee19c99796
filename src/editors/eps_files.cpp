// The glyph window's EPS file commands: the import asks for a file and adds
// its outline to a glyph through the EPS importer, the export asks for a
// name and writes one master of the glyph's outline there. Each remembers
// its own folder.
#include "editors/eps_files.h"

#include <algorithm>
#include <memory>
#include <string>

#include "appkit/last_folder.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "formats/eps.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace eps_files_detail {

constexpr const char* kOpenFolderKey = "EPSOpen";
constexpr const char* kSaveFolderKey = "EPSSave";
constexpr int32_t kOpenTitleText = 59278;
constexpr int32_t kOpenFilterText = 59279;
constexpr int32_t kSaveTitleText = 59280;
constexpr int32_t kCannotImportText = 59560;
constexpr const char* kSaveFilter = "EPS files (*.eps)|*.eps||";
constexpr const char* kExtension = "eps";
constexpr const char* kCannotWrite = "The EPS file could not be written.";
// The units per em of an export without a font.
constexpr int kDefaultUnitsPerEm = 1000;


// The name the save dialog proposes: the glyph's, kept to one file name
// (a slash in a name from a font must not choose the folder).
std::string ProposedName(const GLYPH& glyph) {
  std::string name = glyph.Name() != nullptr ? glyph.Name() : "";
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace eps_files_detail

namespace efd_eps = eps_files_detail;

int ImportEPSFile(FONT* font, int32_t glyphIndex, GLYPH* glyph, ui::Window* parent) {
  if (font == nullptr) return 0;
  if (glyph == nullptr && (glyphIndex < 0 || font->GetGlyph(glyphIndex) == nullptr)) return 0;

  // The program goes on while the dialog is up: the asking window may close
  // with its font, or the slot's glyph be replaced. Only pointers taken now
  // are compared afterwards, before anything is read through them.
  const bool slotGlyph = glyph != nullptr && font->GetGlyph(glyphIndex) == glyph;

  ui::FileDialog dialog(true, efd_eps::kExtension, std::string(),
                        ui::ofn::kHideReadOnly | ui::ofn::kFileMustExist,
                        res::LoadText(efd_eps::kOpenFilterText), parent);
  dialog.SetTitle(res::LoadText(efd_eps::kOpenTitleText));
  if (const char* folder = LoadLastFolder(efd_eps::kOpenFolderKey)) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return 0;
  if (parent != nullptr && !ui::IsWindow(parent)) return 0;
  if (slotGlyph && font->GetGlyph(glyphIndex) != glyph) return 0;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return 0;
  SaveLastFolder(path, efd_eps::kOpenFolderKey);

  EPS_NOTICES notices;
  notices.beforeGlyphChange = [font](int32_t g, int kind) { BeforeFontGlyphChange(font, g, int16_t(kind)); };
  notices.glyphChanged = [](int32_t g, FONT* changed) {
    ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(g),
                         reinterpret_cast<ui::LPARAM>(changed));
  };
  int imported = 0;
  {
    const ui::WaitCursorScope wait;
    imported = ImportEPSIntoGlyph(font, glyphIndex, glyph, path.c_str(), &notices);
  }
  if (imported == 0) {
    ui::MessageBox(parent, res::LoadText(efd_eps::kCannotImportText), std::string(),
                   ui::mb::kOk | ui::mb::kIconWarning);
    return 0;
  }
  return 1;
}

int ExportEPSFile(FONT* font, GLYPH* glyph, ui::Window* parent, int32_t master) {
  if (glyph == nullptr) return 0;

  ui::FileDialog dialog(false, efd_eps::kExtension, efd_eps::ProposedName(*glyph),
                        ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt, efd_eps::kSaveFilter,
                        parent);
  dialog.SetTitle(res::LoadText(efd_eps::kSaveTitleText));
  if (const char* folder = LoadLastFolder(efd_eps::kSaveFolderKey)) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return 0;
  // As for the import: the asking window may have closed with its font.
  if (parent != nullptr && !ui::IsWindow(parent)) return 0;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return 0;
  SaveLastFolder(path, efd_eps::kSaveFolderKey);

  // The file shows the glyph as drawn: its components' outlines with its
  // own. A master the glyph lacks (the blend among them) writes the nearest
  // one it has.
  GLYPH drawn(*glyph);
  if (font != nullptr) drawn.Decompose(&font->glyphs);
  const int32_t written = std::clamp(master, 0, drawn.Masters() - 1);
  const int unitsPerEm = font != nullptr ? font->info.upm : efd_eps::kDefaultUnitsPerEm;
  int ok = 0;
  {
    const ui::WaitCursorScope wait;
    ok = WriteEPSFile(path.c_str(), &drawn, written, unitsPerEm);
  }
  if (ok == 0) {
    ui::MessageBox(parent, efd_eps::kCannotWrite, std::string(), ui::mb::kOk | ui::mb::kIconError);
    return 0;
  }
  return 1;
}
