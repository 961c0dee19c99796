// The two forms of the font window's "Reencode Glyphs": the destination code
// page for a font whose window shows code pages (CReencodeDlg) and the
// destination encoding for one that shows encodings (CReencodeNames). Both
// list the choices in the order of the font window's own list, show the
// current one in bold-captioned lines above, start with the first row
// selected, and ask how glyphs are treated; that radio choice is a value of
// the run, shared by every dialog of its kind and never stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace gfx {
class Font;
}

namespace app_dialog {
constexpr int32_t kReencodeCodepage = 331;
constexpr int32_t kReencodeEncoding = 27274;
// The first row of the list of encodings: the font's own.
constexpr int32_t kImportedEncodingText = 59573;
}  // namespace app_dialog

// The rows of the code-page list: every loaded code page that has a name, in
// index order, with the index of each row's page beside its text (tabs
// expanded as the lists of code pages show them). As many rows as there are
// named pages.
struct REENCODE_ROWS {
  std::vector<int> codepageIndexes;
  std::vector<std::string> texts;
  int count() const { return int(codepageIndexes.size()); }
};
REENCODE_ROWS BuildReencodeRows();

// The rows of the list of encodings: "Imported", then the name of every
// entry of the program's encoding list in list order (a nameless entry
// shows an empty row).
std::vector<std::string> BuildEncodingRows();
// The encoding-list entry a row of that list stands for; -1 for row 0, the
// font's own imported encoding.
inline int EncodingEntryOfRow(int row) {
  return row - 1;
}

// The bold captions 1944 and 1945 both dialogs show.
class ReencodeDialogBase : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  ~ReencodeDialogBase() override;

  int currentRow = 0;  // in: the row of what the font uses now
  int chosenRow = 0;   // out: the list's selection (1589)
  std::string currentName;  // static 1588: the current row's text

 protected:
  // Gives the captions the bold form of the dialog's font.
  void MakeCaptionsBold();
  // The list, emptied and filled with the rows; the current name becomes the
  // current row's text (empty when the row is not listed); the data goes to
  // the controls.
  void ShowRows(const std::vector<std::string>& rows);
  // The exchanges both have: the list's selection and the current name.
  void ExchangeRows(ui::DataExchange* dx);

 private:
  std::unique_ptr<gfx::Font> boldFont_;
};

// "Reencode Font" to a code page. After 1 the caller maps the chosen row
// through rowTable to a code-page index and reads GlyphMode().
class CReencodeDlg : public ReencodeDialogBase {
 public:
  explicit CReencodeDlg(ui::Window* parent = nullptr);

  // Radio group 1590/1591: 0 "Move glyphs to the new codepage", 1 "Copy
  // glyphs"; 0 at the start of the run.
  static int& GlyphMode();

  // The code-page index of each row, filled at initialisation.
  std::vector<int> rowTable;
  int rowCount() const { return int(rowTable.size()); }

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};

// "Reencode Font" to an encoding. Chosen row 0 is the font's own imported
// encoding, row n the entry n - 1 of the encoding list (EncodingEntryOfRow).
class CReencodeNames : public ReencodeDialogBase {
 public:
  explicit CReencodeNames(ui::Window* parent = nullptr);

  // Radio group 1635/1636: 0 "Automatically generate names for conflicting
  // glyphs", 1 "Exchange names of the conflicting glyphs"; 0 at the start of
  // the run.
  static int& RenameMode();

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};
