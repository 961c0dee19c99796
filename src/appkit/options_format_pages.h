// The Type 1, TrueType and OpenType pages of the Options sheet, and the
// rules by which they move values between the preferences record and what
// they show. Each page keeps a small value record: filled from the
// preferences when the sheet is built, exchanged with the controls, and
// stored back into the preferences when the page is applied.
#pragma once

#include <cstdint>
#include <functional>

#include "appkit/codepage_list.h"
#include "appkit/options_page.h"

struct PROGRAM_OPTIONS;

namespace app_dialog {
constexpr int32_t kOptionsType1 = 117;
constexpr int32_t kOptionsTrueType = 549;
constexpr int32_t kOptionsOpenType = 27302;
}  // namespace app_dialog

// The controls of the Type 1 page.
namespace type1_page {
constexpr int kDecompose = 1489;
constexpr int kUnicode = 1490;
constexpr int kPfm = 1491;
constexpr int kAfm = 1473;
constexpr int kUseOs2 = 1991;
constexpr int kEncoding = 1492;
constexpr int kTerminal = 1642;
constexpr int kAutohint = 1488;  // bound, never shown
constexpr int kMinHWidth = 1002;
constexpr int kMinVWidth = 1003;
constexpr int kMaxHWidth = 1004;
constexpr int kMaxVWidth = 1005;
constexpr int kMinHLength = 1006;
constexpr int kMinVLength = 1007;
constexpr int kHRatio = 1008;
constexpr int kVRatio = 1009;
constexpr int kRemoveHints = 1111;
// The ratios accepted.
constexpr double kMinRatio = 0.0;
constexpr double kMaxRatio = 1000.0;
}  // namespace type1_page

// The controls of the TrueType page.
namespace truetype_page {
constexpr int kConvert = 1360;
constexpr int kScale1000 = 1368;
constexpr int kKeepHints = 1361;
constexpr int kDecompose = 1364;
constexpr int kReadBitmaps = 1366;
constexpr int kStoreTables = 1367;
constexpr int kImportAutohint = 1362;
constexpr int kHint = 1341;
constexpr int kKeep = 1339;
constexpr int kVisual = 1340;
constexpr int kExportAutohint = 1344;
constexpr int kWriteBitmaps = 1345;
constexpr int kNoReorder = 1777;
constexpr int kCopyHdmx = 1346;
constexpr int kSymbolTo1252 = 1365;  // bound, never shown
constexpr int kUseUnicode = 1342;
constexpr int kCodepage = 1543;
constexpr int kFirst256Only = 1343;
constexpr int kCharSet = 1752;
constexpr int kCmap10 = 1544;
constexpr int kAutohintOptions = 1731;
// The entries 1544 shows before the code pages.
constexpr int kCmap10FixedEntries = 2;
}  // namespace truetype_page

// The controls of the OpenType page.
namespace opentype_page {
constexpr int kReadTables = 1369;
constexpr int kReadKernFeature = 1368;
constexpr int kImportNames = 1910;
constexpr int kExportTables = 1370;
constexpr int kExportVolt = 1371;
constexpr int kWriteKernFeature = 1372;
constexpr int kWriteGdef = 1374;
constexpr int kExportNames = 1909;
constexpr int kAddClasses = 1373;
}  // namespace opentype_page

// The TrueType Autohinting options dialog (27285) over `parent`, editing
// the autohinter's option word; its result (1 OK). The hinting dialogs
// install it; while none is installed the page's button is disabled.
using TT_AUTOHINT_OPTIONS_DIALOG = std::function<int(ui::Window* parent, int32_t* hintingOptions)>;
// Installs the dialog (empty: none); returns the one before.
TT_AUTOHINT_OPTIONS_DIALOG SetTrueTypeAutohintOptionsDialog(TT_AUTOHINT_OPTIONS_DIALOG dialog);

// ---------------------------------------------------------------------------
// The value records and their rules.

struct TYPE1_PAGE_VALUES {
  int decompose = 0;  // T1Decompose
  int unicode = 0;    // T1Unicode
  int pfm = 0;        // T1PFM
  int afm = 0;        // T1AFM
  int useOs2 = 0;     // T1UseOS2
  int encoding = 0;   // T1Encoding: the position in the sorted list (-1: none chosen)
  int terminal = 0;   // T1Terminal
  int autohint = 0;   // T1Autohint
  uint32_t minHWidth = 0, minVWidth = 0;    // AutohintingMin?Width
  uint32_t maxHWidth = 0, maxVWidth = 0;    // AutohintingMax?Width
  uint32_t minHLength = 0, minVLength = 0;  // AutohintingMin?Len
  double hRatio = 0, vRatio = 0;            // Autohinting?Ratio
  int removeHints = 0;                      // AutohintingRemoveHints
};
// The fields one to one; a negative width or length shows as 0.
TYPE1_PAGE_VALUES Type1PageValues(const PROGRAM_OPTIONS& options);
// Back one to one; no encoding chosen keeps T1Encoding, and a width or
// length past the field's range is kept at its largest value.
void StoreType1PageValues(const TYPE1_PAGE_VALUES& values, PROGRAM_OPTIONS& options);

struct TRUETYPE_PAGE_VALUES {
  // Import.
  int convert = 0, scale1000 = 0, keepHints = 0, decompose = 0, readBitmaps = 0, storeTables = 0,
      importAutohint = 0;
  // Export.
  int hint = 0, keep = 0, visual = 0, exportAutohint = 0, writeBitmaps = 0, noReorder = 0,
      copyHdmx = 0, symbolTo1252 = 0;
  int useUnicode = 0;          // 1342: TTEExportUnicode bit 0
  int first256Only = 0;        // 1343: bit 15
  int charSet = 0;             // 1752: bit 14
  int codepage = 0;            // 1543: 0 none, k + 1 the k-th listed code page
  int cmap10 = 0;              // 1544: TTECmap10
  int32_t hintingOptions = 0;  // TTHHintingOptions, edited by the autohinting options
  // What the record held, for the choice of the code pages.
  uint16_t storedExportUnicode = 0;
  int32_t storedCodepagesCount = 0;
};
// The checks, the option word and what the code-page choice is made from;
// the two list positions wait for the list (PreselectTrueTypeCodepages).
TRUETYPE_PAGE_VALUES TrueTypePageValues(const PROGRAM_OPTIONS& options);
// The first entry of both lists when the number listed differs from the
// stored count; else in 1543 the entry of the stored table index (the first
// when bit 1 is clear or no entry carries it) and in 1544 the entry
// of TTECmap10: one of the two fixed entries, or the listed code page whose
// table index is TTECmap10 - 2 (the first entry when none is listed).
void PreselectTrueTypeCodepages(TRUETYPE_PAGE_VALUES& values, const CODEPAGE_LIST& list);
// The checks one to one, TTECmap10 (a fixed entry's position, or 2 + the
// chosen code page's table index), CodepagesCount = the number listed and
// TTEExportUnicode rebuilt from 1342, 1543, 1343 and 1752.
void StoreTrueTypePageValues(const TRUETYPE_PAGE_VALUES& values, const CODEPAGE_LIST& list,
                             PROGRAM_OPTIONS& options);

struct OPENTYPE_PAGE_VALUES {
  int readTables = 0, readKernFeature = 0, importNames = 0;
  int exportTables = 0, exportVolt = 0, writeKernFeature = 0, writeGdef = 0, exportNames = 0;
  int addClasses = 0;
};
OPENTYPE_PAGE_VALUES OpenTypePageValues(const PROGRAM_OPTIONS& options);
// Back one to one; a list with nothing chosen keeps its field.
void StoreOpenTypePageValues(const OPENTYPE_PAGE_VALUES& values, PROGRAM_OPTIONS& options);

// ---------------------------------------------------------------------------
// The pages.

// The Type 1 page (template 117).
class COptHintsPage : public COptionsPage {
 public:
  explicit COptHintsPage(const PROGRAM_OPTIONS& options);
  ~COptHintsPage() override;

  void Store(PROGRAM_OPTIONS& options) override;

  TYPE1_PAGE_VALUES values;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  bool ready_ = false;  // the controls hold the values: changes are the user's
};

// The TrueType page (template 549).
class COptTrueType : public COptionsPage {
 public:
  explicit COptTrueType(const PROGRAM_OPTIONS& options);
  ~COptTrueType() override;

  void Store(PROGRAM_OPTIONS& options) override;

  TRUETYPE_PAGE_VALUES values;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void EnableHintChecks();
  void EnableFirst256Only();
  void RunAutohintOptions();

  // The code pages the two lists show, read when the page's window is made.
  CODEPAGE_LIST codepages_;
};

// The OpenType page (template 27302).
class COptOpenType : public COptionsPage {
 public:
  explicit COptOpenType(const PROGRAM_OPTIONS& options);
  ~COptOpenType() override;

  void Store(PROGRAM_OPTIONS& options) override;

  OPENTYPE_PAGE_VALUES values;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void EnableDependents();
};

// Adds the four Type 1 encoding choices to a combo box, which sorts them
// (alphabetically, letter case aside) into the positions T1Encoding counts:
// 0 "Always write custom encoding", 1 "Always write Standard Encoding",
// 2 "Export Unicode codepage if codepage mode is active", 3 "Select encoding
// automatically".
void AddType1EncodingEntries(ui::Window* combo);

// Registers the three templates under the program's module; later calls do
// nothing.
void RegisterFormatPages();
