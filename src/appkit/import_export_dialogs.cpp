/*
 * Builds the Export Options and Import Options dialogs and carries the program's options through
 * them. Each dialog copies g_Options into a plain values record when it opens, exchanges that
 * record with its controls, and writes it back only on OK, so Cancel leaves the options as they
 * were. On the export side four flags and the chosen code page share one packed option,
 * TTEExportUnicode, which can be read back only against the list of code pages that filled the
 * combo box. The copying rules are free functions that need no window.
 */
#include "appkit/import_export_dialogs.h"

#include "appkit/options_format_pages.h"
#include "appkit/options_page.h"
#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/graphics.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
namespace xo = export_options;
namespace io = import_options;

// The group style on the first radio button opens the reencoding pair, and the one on the code
// page list closes it. The code page list must not get the sort style the encoding list has: its
// row number is used as an index into the table indexes of CODEPAGE_LIST, so both have to stay in
// the same order.
DialogTemplate ExportOptionsTemplate() {
  DialogTemplate t;
  t.caption = "Export Options";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 260, 242};
  // The encoding list has a row of its own, wide enough for its longest
  // entry; the 256 limit's text takes two lines under the code page.
  t.items = {
      dlgitem::Label("Type 1 Export Options", xo::kType1Heading, {7, 6, 246, 9}, ui::ss::kNoPrefix),
      dlgitem::CheckBox("Make &PFM file", xo::kPfm, {14, 19, 110, 10}),
      dlgitem::CheckBox("Make &AFM and INF files", xo::kAfm, {130, 19, 123, 10}),
      dlgitem::Label("Encoding options:", -1, {14, 33, 239, 8}),
      dlgitem::ComboBox(xo::kEncoding, {26, 43, 227, 64},
                        ui::cbs::kDropDownList | ui::cbs::kSort | ws::kVScroll),
      dlgitem::CheckBox("Open Type 1 E&xport Terminal", xo::kTerminal, {14, 59, 239, 10}),
      dlgitem::Label("TrueType Export Options", xo::kTrueTypeHeading, {7, 76, 246, 9},
                     ui::ss::kNoPrefix),
      dlgitem::CheckBox("Export &hinted TrueType fonts", xo::kHint, {14, 89, 239, 10}),
      dlgitem::CheckBox("&Keep existing TrueType instructions", xo::kKeep, {26, 100, 227, 10}),
      dlgitem::CheckBox("Export &visual TrueType hints", xo::kVisual, {26, 111, 227, 10}),
      dlgitem::CheckBox("Aut&ohint unhinted glyphs", xo::kAutohint, {26, 122, 227, 10}),
      dlgitem::CheckBox("&Use Unicode indexes as a base for TrueType encoding", xo::kUseUnicode,
                        {14, 135, 239, 10}),
      dlgitem::RadioButton("&Do not reencode first 256 characters", xo::kNoReencode,
                           {26, 147, 227, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("Use following code&page for first 256 characters", xo::kReencode,
                           {26, 158, 227, 10}),
      dlgitem::ComboBox(xo::kCodepage, {38, 170, 215, 120},
                        ui::cbs::kDropDownList | ws::kVScroll | ws::kGroup),
      dlgitem::CheckBox("&Export only first &256 characters of the selected codepage",
                        xo::kFirst256Only, {38, 185, 215, 18}, ui::bs::kMultiLine),
      dlgitem::CheckBox("Put MS Char Set value into fsSelection field", xo::kCharSet,
                        {14, 205, 239, 10}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {147, 222, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {203, 222, 50, 14}),
  };
  return t;
}

// Six independent checks: none of them enables or disables another, so the controls need no upkeep
// between opening and OK.
DialogTemplate ImportOptionsTemplate() {
  DialogTemplate t;
  t.caption = "Import Options";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 240, 140};
  t.items = {
      dlgitem::Label("Type 1 Import Options", io::kType1Heading, {7, 6, 226, 9}, ui::ss::kNoPrefix),
      dlgitem::CheckBox("&Decompose all composite glyphs", io::kType1Decompose, {14, 19, 219, 10}),
      dlgitem::CheckBox("&Generate Unicode indexes for all glyphs", io::kType1Unicode,
                        {14, 31, 219, 10}),
      dlgitem::Label("TrueType Import Options", io::kTrueTypeHeading, {7, 48, 226, 9},
                     ui::ss::kNoPrefix),
      dlgitem::CheckBox("Convert TrueType outlines into Type &1 outlines", io::kConvert,
                        {14, 61, 219, 10}),
      dlgitem::CheckBox("&Save TrueType hinting information", io::kKeepHints, {14, 73, 219, 10}),
      dlgitem::CheckBox("&Autohint imported font", io::kAutohint, {14, 85, 219, 10}),
      dlgitem::CheckBox("Decompose all co&mposite glyphs", io::kTrueTypeDecompose,
                        {14, 97, 219, 10}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {127, 119, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {183, 119, 50, 14}),
  };
  return t;
}

}  // namespace

// Both dialog constructors call this, so it has to bear being called again. The templates are
// registered by address, and as static locals they keep that address until the program ends.
void RegisterImportExportDialogs() {
  static const DialogTemplate exportOptions = ExportOptionsTemplate();
  static const DialogTemplate importOptions = ImportOptionsTemplate();
  // The initialiser of a static local runs once, which limits the registration to the first call.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kExportOptions, &exportOptions);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kImportOptions, &importOptions);
    return true;
  }();
  (void)done;
}

// ---------------------------------------------------------------------------
// The rules.

EXPORT_OPTIONS_VALUES ExportOptionsValues(const PROGRAM_OPTIONS& o) {
  namespace eu = export_unicode;
  // The codepage field is not settled here, because a row number means nothing without the list.
  // The packed option and the stored count go along unchanged for PreselectExportCodepage to work
  // it out.
  EXPORT_OPTIONS_VALUES v;
  v.pfm = o.T1PFM;
  v.afm = o.T1AFM;
  v.encoding = o.T1Encoding;
  v.terminal = o.T1Terminal;
  v.hint = o.TTEHint;
  v.keep = o.TTEKeep;
  v.visual = o.TTEVisual;
  v.autohint = o.TTEAutohint;
  v.useUnicode = (o.TTEExportUnicode & eu::kUseUnicode) ? 1 : 0;
  // This one doubles as the radio index: 0 selects kNoReencode and 1 selects kReencode, so the
  // masked bit itself would not do.
  v.reencode = (o.TTEExportUnicode & eu::kReencode) ? 1 : 0;
  v.first256Only = (o.TTEExportUnicode & eu::kFirst256Only) ? 1 : 0;
  v.charSet = (o.TTEExportUnicode & eu::kCharSet) ? 1 : 0;
  v.storedExportUnicode = o.TTEExportUnicode;
  v.storedCodepagesCount = o.CodepagesCount;
  return v;
}

// Call it after ExportOptionsValues, whose two stored fields it reads, and with the same list that
// fills the combo box.
void PreselectExportCodepage(EXPORT_OPTIONS_VALUES& v, const CODEPAGE_LIST& list) {
  // As on the TrueType page: a choice that cannot be found again falls back
  // to the list's first entry.
  const int k = FindListedCodepage(list, v.storedCodepagesCount,
                                   ExportUnicodeTableIndex(v.storedExportUnicode));
  // A failed search in a list of five gives row 0; in an empty list it gives -1, which
  // StoreExportOptionsValues takes as no choice.
  v.codepage = k >= 0 ? k : (list.count() > 0 ? 0 : -1);
}

// The list must be the one the combo box was filled from, since v.codepage is a row of it and not
// a table index.
void StoreExportOptionsValues(const EXPORT_OPTIONS_VALUES& v, const CODEPAGE_LIST& list,
                              PROGRAM_OPTIONS& o) {
  o.T1PFM = v.pfm;
  o.T1AFM = v.afm;
  // A negative index means that no row is selected; the stored encoding then stays instead of
  // being replaced by -1.
  if (v.encoding >= 0) o.T1Encoding = v.encoding;
  o.T1Terminal = v.terminal;
  o.TTEHint = v.hint;
  o.TTEKeep = v.keep;
  o.TTEVisual = v.visual;
  o.TTEAutohint = v.autohint;
  // Guards the lookup below: with three entries, row 2 packs tableIndexes[2], while row -1 or 3
  // packs -1.
  const bool chosen = v.codepage >= 0 && v.codepage < list.count();
  o.TTEExportUnicode = PackExportUnicode(v.useUnicode != 0, v.reencode == 1,
                                         chosen ? list.tableIndexes[size_t(v.codepage)] : -1,
                                         v.first256Only != 0, v.charSet != 0);
  // Stored together with the packed table index, because the next opening hands both to
  // FindListedCodepage; the two must come from the same list.
  o.CodepagesCount = list.count();
}

IMPORT_OPTIONS_VALUES ImportOptionsValues(const PROGRAM_OPTIONS& o) {
  IMPORT_OPTIONS_VALUES v;
  v.type1Decompose = o.T1Decompose;
  v.type1Unicode = o.T1Unicode;
  v.convert = o.TTIConvert;
  v.keepHints = o.TTIKeepHints;
  v.autohint = o.TTIAutohint;
  v.trueTypeDecompose = o.TTIDecompose;
  return v;
}

// Writes back the same six options that ImportOptionsValues reads. A new option has to be added to
// both functions and to the dialog's DoDataExchange, or its setting is lost on the way.
void StoreImportOptionsValues(const IMPORT_OPTIONS_VALUES& v, PROGRAM_OPTIONS& o) {
  o.T1Decompose = v.type1Decompose;
  o.T1Unicode = v.type1Unicode;
  o.TTIConvert = v.convert;
  o.TTIKeepHints = v.keepHints;
  o.TTIAutohint = v.autohint;
  o.TTIDecompose = v.trueTypeDecompose;
}

// ---------------------------------------------------------------------------
// Export Options.

CExportOptions::CExportOptions(ui::Window* parent)
    : ui::Dialog(app_dialog::kExportOptions, parent) {
  // Registering here spares the callers a setup step before they run the dialog.
  RegisterImportExportDialogs();
}
CExportOptions::~CExportOptions() = default;

// The order matters. The stored values come first, because the preselection reads them, and both
// combo boxes get their rows before the base class call, since an index can only be selected among
// rows that exist. The enabling comes last and follows the loaded values.
bool CExportOptions::OnInitDialog() {
  values = ExportOptionsValues(*g_Options);
  AddType1EncodingEntries(GetDlgItem(xo::kEncoding));
  codepages_ = ListCodepages();
  AddCodepageEntries(GetDlgItem(xo::kCodepage), codepages_);
  PreselectExportCodepage(values, codepages_);
  ui::Dialog::OnInitDialog();
  // Kept in a member because the headings go on using the bold font after this function returns.
  headingFont_ = SetBoldTitles(this, {xo::kType1Heading, xo::kTrueTypeHeading});
  EnableHintChecks();
  EnableCodepageChoice();
  return true;
}

// Serves both directions, loading the controls and reading them back. Disabled controls are
// exchanged like the others, so a code page stays stored even while reencoding is off. The radio
// pair is named by its first button alone, and values.reencode is the position within the pair.
void CExportOptions::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, xo::kPfm, values.pfm);
  ui::ExchangeCheck(dx, xo::kAfm, values.afm);
  ui::ExchangeComboIndex(dx, xo::kEncoding, values.encoding);
  ui::ExchangeCheck(dx, xo::kTerminal, values.terminal);
  ui::ExchangeCheck(dx, xo::kHint, values.hint);
  ui::ExchangeCheck(dx, xo::kKeep, values.keep);
  ui::ExchangeCheck(dx, xo::kVisual, values.visual);
  ui::ExchangeCheck(dx, xo::kAutohint, values.autohint);
  ui::ExchangeCheck(dx, xo::kUseUnicode, values.useUnicode);
  ui::ExchangeRadio(dx, xo::kNoReencode, values.reencode);
  ui::ExchangeComboIndex(dx, xo::kCodepage, values.codepage);
  ui::ExchangeCheck(dx, xo::kFirst256Only, values.first256Only);
  ui::ExchangeCheck(dx, xo::kCharSet, values.charSet);
}

// Goes by the values record and not by the check box, so the record has to be current before the
// call.
void CExportOptions::EnableHintChecks() {
  // Disabled, the checks keep their states, and those are stored.
  for (int id : {xo::kVisual, xo::kKeep, xo::kAutohint})
    EnableDialogItem(this, id, values.hint != 0);
}

// With useUnicode 1 and reencode 0 the radio buttons are enabled but the code page controls are
// not; with useUnicode 0 all four are disabled, even if reencode is still 1.
void CExportOptions::EnableCodepageChoice() {
  const bool unicode = values.useUnicode != 0;
  EnableDialogItem(this, xo::kNoReencode, unicode);
  EnableDialogItem(this, xo::kReencode, unicode);
  // The code page and its 256 limit count only when the first 256
  // characters are reencoded.
  const bool reencoding = unicode && values.reencode == 1;
  EnableDialogItem(this, xo::kCodepage, reencoding);
  EnableDialogItem(this, xo::kFirst256Only, reencoding);
}

// Only the controls that others depend on are handled here; the remaining checks are read when OK
// is pressed.
bool CExportOptions::OnCommand(int commandId, int code, ui::Window*) {
  if (code != ui::bn::kClicked) return false;
  switch (commandId) {
    case xo::kHint:
      // Brings the new check state into values first; without it the enabling would follow the
      // state before the click.
      UpdateData(true);
      EnableHintChecks();
      return true;
    case xo::kUseUnicode:
    case xo::kNoReencode:
    case xo::kReencode:
      UpdateData(true);
      EnableCodepageChoice();
      return true;
    default:
      return false;
  }
}

// When the exchange fails, the dialog stays open and the options are untouched. Otherwise they are
// stored before the dialog ends, so the caller finds them up to date.
void CExportOptions::OnOK() {
  if (!UpdateData(true)) return;
  StoreExportOptionsValues(values, codepages_, *g_Options);
  EndDialog(ui::dlgid::kOk);
}

// ---------------------------------------------------------------------------
// Import Options.

CImportOptions::CImportOptions(ui::Window* parent)
    : ui::Dialog(app_dialog::kImportOptions, parent) {
  RegisterImportExportDialogs();
}
CImportOptions::~CImportOptions() = default;

// The values are loaded before the base class call so that the controls start from the current
// options and not from the record's defaults.
bool CImportOptions::OnInitDialog() {
  values = ImportOptionsValues(*g_Options);
  ui::Dialog::OnInitDialog();
  headingFont_ = SetBoldTitles(this, {io::kType1Heading, io::kTrueTypeHeading});
  return true;
}

void CImportOptions::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, io::kType1Decompose, values.type1Decompose);
  ui::ExchangeCheck(dx, io::kType1Unicode, values.type1Unicode);
  ui::ExchangeCheck(dx, io::kConvert, values.convert);
  ui::ExchangeCheck(dx, io::kKeepHints, values.keepHints);
  ui::ExchangeCheck(dx, io::kAutohint, values.autohint);
  ui::ExchangeCheck(dx, io::kTrueTypeDecompose, values.trueTypeDecompose);
}

// Follows the same rule as the export dialog: a failed exchange neither stores anything nor closes
// the dialog.
void CImportOptions::OnOK() {
  if (!UpdateData(true)) return;
  StoreImportOptionsValues(values, *g_Options);
  EndDialog(ui::dlgid::kOk);
}
