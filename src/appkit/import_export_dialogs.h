// The import and export options dialogs the font file dialog's Options
// button opens: each edits fields of the preferences record in place on OK
// and changes nothing on Cancel.
#pragma once

#include <cstdint>
#include <memory>

#include "appkit/codepage_list.h"
#include "platform/dialog.h"

struct PROGRAM_OPTIONS;

namespace app_dialog {
constexpr int32_t kExportOptions = 27271;
constexpr int32_t kImportOptions = 342;
}  // namespace app_dialog

// The controls of "Export Options".
namespace export_options {
constexpr int kType1Heading = 1944;
constexpr int kTrueTypeHeading = 1945;
constexpr int kPfm = 1491;
constexpr int kAfm = 1473;
constexpr int kEncoding = 1492;
constexpr int kTerminal = 1642;
constexpr int kHint = 1341;
constexpr int kKeep = 1339;
constexpr int kVisual = 1340;
constexpr int kAutohint = 1344;
constexpr int kUseUnicode = 1342;
constexpr int kNoReencode = 1541;  // the radio group: 0 here, 1 on the next
constexpr int kReencode = 1542;
constexpr int kCodepage = 1543;
constexpr int kFirst256Only = 1343;
constexpr int kCharSet = 1752;
}  // namespace export_options

// The controls of "Import Options".
namespace import_options {
constexpr int kType1Heading = 1944;
constexpr int kTrueTypeHeading = 1945;
constexpr int kType1Decompose = 1489;
constexpr int kType1Unicode = 1490;
constexpr int kConvert = 1360;
constexpr int kKeepHints = 1361;
constexpr int kAutohint = 1362;
constexpr int kTrueTypeDecompose = 1364;
}  // namespace import_options

// What "Export Options" edits.
struct EXPORT_OPTIONS_VALUES {
  int pfm = 0;       // T1PFM
  int afm = 0;       // T1AFM
  int encoding = 0;  // T1Encoding: the position in the sorted list (-1: none chosen)
  int terminal = 0;  // T1Terminal
  int hint = 0, keep = 0, visual = 0, autohint = 0;  // TTEHint, TTEKeep, TTEVisual, TTEAutohint
  int useUnicode = 0;                                // TTEExportUnicode bit 0
  int reencode = 0;                                  // the radio group: bit 1
  int codepage = -1;     // the entry chosen in the code-page list, -1 none
  int first256Only = 0;  // bit 15
  int charSet = 0;       // bit 14
  // What the record held, for the choice of the code page.
  uint16_t storedExportUnicode = 0;
  int32_t storedCodepagesCount = 0;
};
// The fields of the record; the code-page entry waits for the list
// (PreselectExportCodepage).
EXPORT_OPTIONS_VALUES ExportOptionsValues(const PROGRAM_OPTIONS& options);
// The entry of the stored table index when the number listed equals the
// stored count and an entry carries it; otherwise the first entry (none when
// the list is empty). The stored index is never taken as a position.
void PreselectExportCodepage(EXPORT_OPTIONS_VALUES& values, const CODEPAGE_LIST& list);
// The fields back, TTEExportUnicode rebuilt (with the Unicode base off only
// bit 14 can be set) and CodepagesCount = the number listed.
void StoreExportOptionsValues(const EXPORT_OPTIONS_VALUES& values, const CODEPAGE_LIST& list,
                              PROGRAM_OPTIONS& options);

// What "Import Options" edits.
struct IMPORT_OPTIONS_VALUES {
  int type1Decompose = 0;     // T1Decompose
  int type1Unicode = 0;       // T1Unicode
  int convert = 0;            // TTIConvert
  int keepHints = 0;          // TTIKeepHints
  int autohint = 0;           // TTIAutohint
  int trueTypeDecompose = 0;  // TTIDecompose
};
IMPORT_OPTIONS_VALUES ImportOptionsValues(const PROGRAM_OPTIONS& options);
void StoreImportOptionsValues(const IMPORT_OPTIONS_VALUES& values, PROGRAM_OPTIONS& options);

// "Export Options" (template 27271): edits g_Options on OK.
class CExportOptions : public ui::Dialog {
 public:
  explicit CExportOptions(ui::Window* parent);
  ~CExportOptions() override;

  EXPORT_OPTIONS_VALUES values;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

 private:
  void EnableHintChecks();
  void EnableCodepageChoice();

  // The code pages the list shows, read when the dialog's window is made.
  CODEPAGE_LIST codepages_;
  std::unique_ptr<gfx::Font> headingFont_;
};

// "Import Options" (template 342): edits g_Options on OK.
class CImportOptions : public ui::Dialog {
 public:
  explicit CImportOptions(ui::Window* parent);
  ~CImportOptions() override;

  IMPORT_OPTIONS_VALUES values;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  void OnOK() override;

 private:
  std::unique_ptr<gfx::Font> headingFont_;
};

// Registers the two templates under the program's module; later calls do
// nothing.
void RegisterImportExportDialogs();
