// The two small dialogs of the main frame's glyph and encoding commands: the
// glyph-name table choice that Generate Unicode and Generate Names ask
// (CGenerateDlg, template 27283) and the names Generate Glyphs builds
// (CAddGlyph, template 361). Both are plain modal dialogs with public
// members: the caller sets them, runs the dialog and reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kGenerateTable = 27283;
constexpr int32_t kAddGlyph = 361;
}  // namespace app_dialog

// Registers both templates under the program's module; later calls do
// nothing.
void RegisterGenerateDialogs();

class CGenerateDlg : public ui::Dialog {
 public:
  // The list holds "Standard Table" and at most 127 tables of "mapping"
  // (".nam" in any case; a file that cannot be read is left out, and the
  // standard table's own file is entry 0 only).
  static constexpr int kMaxEntries = 128;
  // The standard table's file, entry 0 of the list.
  static constexpr const char* kStandardFile = "STANDARD.NAM";

  // Takes the current table's file from "NamesFileName" of "Options".
  explicit CGenerateDlg(ui::Window* parent);

  // Entry i of the list is the table in file fileNames[i] (filled at
  // initialisation).
  std::vector<std::string> fileNames;
  std::string caption;
  ui::ListBox* list = nullptr;
  int chosen = 0;
  std::string explanation;
  int useAsDefault = 0;
  // The table in use; its entry is chosen first (exact file name).
  std::string currentFile;

  // The file of the chosen entry; currentFile when no entry is chosen.
  std::string ChosenFile() const;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // Cancel reads the controls too, so the caller sees the last choice.
  void OnCancel() override;

  // The title a table file's first line gives ("%%SERIVOX NAMETABLE", two
  // characters, then the title without its leading blanks); empty when the
  // line is not a table's header or names no title.
  static std::string TitleOfHeaderLine(const std::string& line);
  // The same from the first bytes of a table file: its first line, of which
  // at most the first 511 characters count, ends at a line end or with the
  // bytes. Table files are the user's: any bytes may come.
  static std::string TitleOfTableStart(const char* data, size_t size);

 private:
  void FillList();
  void ShowCancelCaption();
};

class CAddGlyph : public ui::Dialog {
 public:
  explicit CAddGlyph(ui::Window* parent);

  // The glyph names as typed (edit 1532).
  std::string names;
  // "Decompose ligatures" (check 1970): one value for the whole run of the
  // program, never stored; OK keeps the box's state in it.
  static int decomposeLigatures;

  void DoDataExchange(ui::DataExchange* dx) override;
};
