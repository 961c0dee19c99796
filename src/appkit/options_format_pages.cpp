/*
 * Builds the Type 1, TrueType and OpenType pages of the Options sheet: their dialog templates, the
 * rules that copy settings between the preferences record and a page's values, and the handlers
 * for the controls. Each page takes its values from the record in its constructor, exchanges them
 * with its controls in DoDataExchange, and writes them back to a record in Store. Combo boxes must
 * be filled before the base OnInitDialog runs, because the values select entries by position. The
 * TrueType page also translates code-page table indexes to list positions on the way in and back
 * on the way out. The pages share the templates, registered once, and one replaceable hook that
 * runs the autohinting options dialog.
 */
#include "appkit/options_format_pages.h"

#include <cstdint>
#include <span>
#include <utility>

#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
namespace t1p = type1_page;
namespace ttp = truetype_page;
namespace otp = opentype_page;

// Holds the one dialog hook for the whole program. It is empty until
// SetTrueTypeAutohintOptionsDialog fills it, and it is returned by reference so that the setter
// can exchange it in place.
TT_AUTOHINT_OPTIONS_DIALOG& AutohintOptionsDialog() {
  static TT_AUTOHINT_OPTIONS_DIALOG dialog;
  return dialog;
}

// The three pages share one size, so that the sheet does not grow for one
// of them.
constexpr ui::DialogUnits kFormatPageUnits = {0, 0, 310, 224};

// kNoPrefix makes an ampersand in a title show as itself instead of underlining the next letter.
// The title starts at 6 and is 298 wide, which leaves the same margin of 6 on the right of the
// 310-unit page.
ui::DialogItemTemplate FormatPageTitle(const std::string& text, int id, int32_t y) {
  return dlgitem::Label(text, id, {6, y, 298, 9}, ui::ss::kNoPrefix);
}

// A control bound to a field but kept out of sight.
ui::DialogItemTemplate HiddenFormatPageItem(ui::DialogItemTemplate item) {
  // Only the visible bit goes. The control is still created, so DoDataExchange can carry its field
  // through it and Store writes the value back. It may therefore share a rectangle with a visible
  // control.
  item.style &= ~ws::kVisible;
  return item;
}

// Gives the parts the three pages have in common. The child and control styles let the sheet host
// the template as a page instead of opening it as a window of its own.
DialogTemplate FormatPageTemplate(const std::string& caption) {
  DialogTemplate t;
  t.caption = caption;
  t.style = ws::kChild | ui::ds::kControl | ui::ds::kSetFont;
  t.units = kFormatPageUnits;
  return t;
}

// The encoding list is the only sorted one here, so its positions follow the alphabet and not the
// order in which entries are added. A combo box's height covers its opened list, which is why the
// 64 units from y = 92 may run over the checks that start at 108. The hidden autohint check lies
// on the terminal check's rectangle.
DialogTemplate Type1PageTemplate() {
  DialogTemplate t = FormatPageTemplate("Type 1");
  const uint32_t number = ui::es::kRight;
  t.items = {
      FormatPageTitle("Type 1 Import", options_page::kTitle1, 4),
      dlgitem::CheckBox("&Decompose all composite glyphs", t1p::kDecompose, {14, 16, 290, 10}),
      dlgitem::CheckBox("&Generate Unicode indexes for all glyphs", t1p::kUnicode,
                        {14, 28, 290, 10}),
      FormatPageTitle("Type 1 Export", options_page::kTitle2, 44),
      dlgitem::CheckBox("Make &PFM file", t1p::kPfm, {14, 56, 120, 10}),
      dlgitem::CheckBox("Make &AFM and INF files", t1p::kAfm, {140, 56, 164, 10}),
      dlgitem::CheckBox("Use WinAscent and WinDescent as font vertical size", t1p::kUseOs2,
                        {14, 68, 290, 10}),
      dlgitem::Label("Encoding options:", -1, {14, 82, 290, 8}),
      dlgitem::ComboBox(t1p::kEncoding, {26, 92, 278, 64},
                        ui::cbs::kDropDown | ui::cbs::kSort | ui::cbs::kAutoHScroll | ws::kVScroll),
      dlgitem::CheckBox("Open Type 1 E&xport Terminal", t1p::kTerminal, {14, 108, 290, 10}),
      HiddenFormatPageItem(
          dlgitem::CheckBox("Autohint exported font", t1p::kAutohint, {14, 108, 290, 10})),
      FormatPageTitle("Type 1 Autohinting Options", options_page::kTitle3, 124),
      dlgitem::Label("Min width", -1, {66, 136, 54, 8}),
      dlgitem::Label("Max width", -1, {126, 136, 54, 8}),
      dlgitem::Label("Min. length", -1, {186, 136, 54, 8}),
      dlgitem::Label("Aspect ratio", -1, {246, 136, 58, 8}),
      dlgitem::Label("Horizontal:", -1, {14, 148, 50, 8}),
      dlgitem::EditBox(t1p::kMinHWidth, {66, 146, 52, 12}, number),
      dlgitem::EditBox(t1p::kMaxHWidth, {126, 146, 52, 12}, number),
      dlgitem::EditBox(t1p::kMinHLength, {186, 146, 52, 12}, number),
      dlgitem::EditBox(t1p::kHRatio, {246, 146, 52, 12}, number),
      dlgitem::Label("Vertical:", -1, {14, 164, 50, 8}),
      dlgitem::EditBox(t1p::kMinVWidth, {66, 162, 52, 12}, number),
      dlgitem::EditBox(t1p::kMaxVWidth, {126, 162, 52, 12}, number),
      dlgitem::EditBox(t1p::kMinVLength, {186, 162, 52, 12}, number),
      dlgitem::EditBox(t1p::kVRatio, {246, 162, 52, 12}, number),
      dlgitem::Label("All values are relative to UPM = 1000 units", -1, {14, 180, 290, 8}),
      dlgitem::CheckBox("&Remove all existing hints before autohinting", t1p::kRemoveHints,
                        {14, 194, 290, 10}),
  };
  return t;
}

// The checks indented to 26 under the hinting box are the ones EnableHintChecks switches. The
// lists are 120 high for their opened state; closed, they take one row, so the controls below them
// stay clear. Neither list is sorted, because the code turns positions into code pages by
// arithmetic.
DialogTemplate TrueTypePageTemplate() {
  DialogTemplate t = FormatPageTemplate("TrueType");
  const uint32_t list = ui::cbs::kDropDownList | ws::kVScroll;
  // Short texts share a row; the code-page lists get rows of their own, wide
  // enough for the names.
  t.items = {
      FormatPageTitle("TrueType Import", options_page::kTitle1, 4),
      dlgitem::CheckBox("Convert TrueType outlines into Type &1 outlines", ttp::kConvert,
                        {14, 16, 290, 10}),
      dlgitem::CheckBox("&Save TrueType hinting information", ttp::kKeepHints, {14, 27, 152, 10}),
      dlgitem::CheckBox("Decompose composites", ttp::kDecompose, {170, 27, 134, 10}),
      dlgitem::CheckBox("&Autohint imported font", ttp::kImportAutohint, {14, 38, 152, 10}),
      dlgitem::CheckBox("Import embedded bitmaps", ttp::kReadBitmaps, {170, 38, 134, 10}),
      dlgitem::CheckBox("Scale the font to 1000 UPM", ttp::kScale1000, {14, 49, 152, 10}),
      dlgitem::CheckBox("Store custom TrueType tables", ttp::kStoreTables, {170, 49, 134, 10}),
      FormatPageTitle("TrueType Export", options_page::kTitle2, 66),
      dlgitem::CheckBox("Export &hinted TrueType fonts", ttp::kHint, {14, 78, 176, 10}),
      dlgitem::PushButton("Autohinting Options...", ttp::kAutohintOptions, {206, 76, 98, 14}),
      dlgitem::CheckBox("&Keep existing TrueType instructions", ttp::kKeep, {26, 90, 160, 10}),
      dlgitem::CheckBox("Export embedded bitmaps", ttp::kWriteBitmaps, {190, 90, 114, 10}),
      dlgitem::CheckBox("Export &visual TrueType hints", ttp::kVisual, {26, 101, 160, 10}),
      dlgitem::CheckBox("Do not reorder glyphs", ttp::kNoReorder, {190, 101, 114, 10}),
      dlgitem::CheckBox("Aut&ohint unhinted glyphs", ttp::kExportAutohint, {26, 112, 160, 10}),
      dlgitem::CheckBox("Copy HDMX data from base to composite glyph", ttp::kCopyHdmx,
                        {14, 123, 290, 10}),
      HiddenFormatPageItem(
          dlgitem::CheckBox("Map symbol fonts to 1252 codepage on import and export",
                            ttp::kSymbolTo1252, {14, 123, 290, 10})),
      dlgitem::CheckBox("&Use Unicode indexes as a base for TrueType encoding", ttp::kUseUnicode,
                        {14, 134, 290, 10}),
      dlgitem::Label("Use following code&page for first 256 glyphs:", -1, {26, 147, 278, 8}),
      dlgitem::ComboBox(ttp::kCodepage, {26, 157, 278, 120}, list),
      dlgitem::CheckBox("Export only first &256 glyphs of the selected codepage",
                        ttp::kFirst256Only, {26, 172, 278, 10}),
      dlgitem::CheckBox("Put MS Char Set value into fsSelection field", ttp::kCharSet,
                        {14, 183, 290, 10}),
      dlgitem::Label("Use following codepage to build cmap(1,0) table:", -1, {14, 196, 290, 8}),
      dlgitem::ComboBox(ttp::kCmap10, {14, 206, 290, 120}, list),
  };
  return t;
}

// The indented checks depend on the check above them, and EnableDependents switches them; the GDEF
// check stands at the outer margin and does not depend on any. The two name lists are unsorted, so
// a position is the place in the entry array.
DialogTemplate OpenTypePageTemplate() {
  DialogTemplate t = FormatPageTemplate("OpenType");
  const uint32_t list = ui::cbs::kDropDownList | ws::kVScroll;
  t.items = {
      FormatPageTitle("OpenType Import", options_page::kTitle1, 4),
      dlgitem::CheckBox("Import OpenType tables", otp::kReadTables, {14, 16, 290, 10}),
      dlgitem::CheckBox("Import kerning from the 'kern\" feature", otp::kReadKernFeature,
                        {26, 28, 278, 10}),
      dlgitem::ComboBox(otp::kImportNames, {14, 42, 290, 60}, list),
      FormatPageTitle("OpenType Export", options_page::kTitle2, 62),
      dlgitem::CheckBox("Export OpenType Tables", otp::kExportTables, {14, 74, 290, 10}),
      dlgitem::CheckBox("Export VOLT data", otp::kExportVolt, {26, 86, 278, 10}),
      dlgitem::CheckBox("Generate \"kern\" feature if it  is not defined", otp::kWriteKernFeature,
                        {26, 98, 278, 10}),
      dlgitem::CheckBox("Export GDEF table", otp::kWriteGdef, {14, 110, 290, 10}),
      dlgitem::ComboBox(otp::kExportNames, {14, 124, 290, 60}, list),
      FormatPageTitle("OpenType Editor", options_page::kTitle3, 144),
      dlgitem::CheckBox("Add all glyph classes to OpenType feature definition code",
                        otp::kAddClasses, {14, 156, 290, 10}),
  };
  return t;
}

// The encoding choices in the order the template gives them; the sorted list
// shows them, and the record counts them, in alphabetical order.
constexpr const char* kType1EncodingEntries[] = {
    "Always write custom encoding",
    "Always write Standard Encoding",
    "Select encoding automatically",
    "Export Unicode codepage if codepage mode is active",
};

// The position of an entry is the number kept in TTIFontNames: 0 for the first text, 2 for the
// last. Reordering the texts would change the meaning of records already stored.
constexpr const char* kImportNameEntries[] = {
    "Read only non-English name records",
    "Do not read OpenType name records",
    "Read all OpenType name records",
};

// Positions are stored as they stand in TTEFontNames, so new texts belong at the end.
constexpr const char* kExportNameEntries[] = {
    "Append OpenType name records to the names exported by default",
    "Do not export OpenType name records",
    "Export only OpenType name records - ignore default names",
};

// This single entry takes position 0, so listed code pages start at position 1. That is the source
// of the + 1 and - 1 applied to `codepage` in the rules below.
constexpr const char* kCodepageFixedTexts[] = {"Do not reencode first 256 characters"};
// The number of texts must equal ttp::kCmap10FixedEntries, which the rules use as the offset of
// the first listed code page.
constexpr const char* kCmap10FixedTexts[] = {"[Mac OS Roman (default)]",
                                             "[Current codepage in the Font Window]"};

// A code page's name is wider than its list: the opened list shows it whole.
constexpr int32_t kCodepageDroppedWidth = 260;

void WidenCodepageDroppedList(ui::Window* combo) {
  if (combo != nullptr) combo->Send(ui::cb::kSetDroppedWidth, kCodepageDroppedWidth);
}

// The edits work on unsigned numbers. A negative limit such as -5 would turn into a huge one if it
// were simply cast, so it shows as 0, and a later store writes that 0 to the record.
uint32_t ShownAutohintLimit(int32_t value) {
  return value < 0 ? 0u : uint32_t(value);
}

// Caps what was typed at the largest value the record's signed field can hold: 3000000000 becomes
// 2147483647. A plain cast would give a negative number, which ShownAutohintLimit would then show
// as 0.
int32_t StoredAutohintLimit(uint32_t value) {
  return value > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(value);
}

bool IsFormatPageClick(int code) {
  return code == ui::bn::kClicked;
}

}  // namespace

// Installs a new hook and hands back the previous one, so a caller can restore it later. An open
// page enabled its button from the hook present when it was initialized; RunAutohintOptions looks
// at the hook again on each click.
TT_AUTOHINT_OPTIONS_DIALOG SetTrueTypeAutohintOptionsDialog(TT_AUTOHINT_OPTIONS_DIALOG dialog) {
  return std::exchange(AutohintOptionsDialog(), std::move(dialog));
}

// The combo must have the sort style, as the page's template gives it, for its positions to agree
// with the alphabetical numbers in T1Encoding.
void AddType1EncodingEntries(ui::Window* combo) {
  AddComboEntries(combo, kType1EncodingEntries);
}

// Registration passes the addresses of the templates, so they are static and live as long as the
// program. Each page's constructor calls this, and the static initializers run on the first call
// only.
void RegisterFormatPages() {
  static const DialogTemplate type1 = Type1PageTemplate();
  static const DialogTemplate trueType = TrueTypePageTemplate();
  static const DialogTemplate openType = OpenTypePageTemplate();
  // The initializer of a static runs once, so this flag makes the three registrations happen a
  // single time. It must come after the templates whose addresses it takes.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOptionsType1, &type1);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOptionsTrueType, &trueType);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOptionsOpenType, &openType);
    return true;
  }();
  (void)done;
}

// ---------------------------------------------------------------------------
// The rules.

TYPE1_PAGE_VALUES Type1PageValues(const PROGRAM_OPTIONS& o) {
  TYPE1_PAGE_VALUES v;
  v.decompose = o.T1Decompose;
  v.unicode = o.T1Unicode;
  v.pfm = o.T1PFM;
  v.afm = o.T1AFM;
  v.useOs2 = o.T1UseOS2;
  v.encoding = o.T1Encoding;
  v.terminal = o.T1Terminal;
  v.autohint = o.T1Autohint;
  // The six limits pass through ShownAutohintLimit because the page holds them unsigned; the two
  // ratios are reals and are copied as they are.
  v.minHWidth = ShownAutohintLimit(o.AutohintingMinHWidth);
  v.minVWidth = ShownAutohintLimit(o.AutohintingMinVWidth);
  v.maxHWidth = ShownAutohintLimit(o.AutohintingMaxHWidth);
  v.maxVWidth = ShownAutohintLimit(o.AutohintingMaxVWidth);
  v.minHLength = ShownAutohintLimit(o.AutohintingMinHLen);
  v.minVLength = ShownAutohintLimit(o.AutohintingMinVLen);
  v.hRatio = o.AutohintingHRatio;
  v.vRatio = o.AutohintingVRatio;
  v.removeHints = o.AutohintingRemoveHints;
  return v;
}

void StoreType1PageValues(const TYPE1_PAGE_VALUES& v, PROGRAM_OPTIONS& o) {
  o.T1Decompose = v.decompose;
  o.T1Unicode = v.unicode;
  o.T1PFM = v.pfm;
  o.T1AFM = v.afm;
  o.T1UseOS2 = v.useOs2;
  // A negative index means that no entry is selected. The record then keeps its earlier encoding
  // instead of receiving a number that names no entry.
  if (v.encoding >= 0) o.T1Encoding = v.encoding;
  o.T1Terminal = v.terminal;
  o.T1Autohint = v.autohint;
  o.AutohintingMinHWidth = StoredAutohintLimit(v.minHWidth);
  o.AutohintingMinVWidth = StoredAutohintLimit(v.minVWidth);
  o.AutohintingMaxHWidth = StoredAutohintLimit(v.maxHWidth);
  o.AutohintingMaxVWidth = StoredAutohintLimit(v.maxVWidth);
  o.AutohintingMinHLen = StoredAutohintLimit(v.minHLength);
  o.AutohintingMinVLen = StoredAutohintLimit(v.minVLength);
  o.AutohintingHRatio = v.hRatio;
  o.AutohintingVRatio = v.vRatio;
  o.AutohintingRemoveHints = v.removeHints;
}

TRUETYPE_PAGE_VALUES TrueTypePageValues(const PROGRAM_OPTIONS& o) {
  namespace eu = export_unicode;
  // The result is not ready for the controls yet: `codepage` is not taken from the record here,
  // and `cmap10` still has the record's form, a table index plus the fixed entries.
  // PreselectTrueTypeCodepages turns both into list positions once the code pages are known.
  TRUETYPE_PAGE_VALUES v;
  v.convert = o.TTIConvert;
  v.scale1000 = o.TTIScale1000;
  v.keepHints = o.TTIKeepHints;
  v.decompose = o.TTIDecompose;
  v.readBitmaps = o.TTIReadBitmaps;
  v.storeTables = o.TTIStoreTables;
  v.importAutohint = o.TTIAutohint;
  v.hint = o.TTEHint;
  v.keep = o.TTEKeep;
  v.visual = o.TTEVisual;
  v.exportAutohint = o.TTEAutohint;
  v.writeBitmaps = o.TTEWriteBitmaps;
  v.noReorder = o.TTENoReorder;
  v.copyHdmx = o.CopyHDMXData;
  v.symbolTo1252 = o.TTSymbolTo1252;
  // TTEExportUnicode packs several settings in one number. The three flags are reduced to 0 or 1
  // for their check boxes; the code page it names needs the list and waits for the preselection.
  v.useUnicode = (o.TTEExportUnicode & eu::kUseUnicode) ? 1 : 0;
  v.first256Only = (o.TTEExportUnicode & eu::kFirst256Only) ? 1 : 0;
  v.charSet = (o.TTEExportUnicode & eu::kCharSet) ? 1 : 0;
  v.cmap10 = o.TTECmap10;
  v.hintingOptions = o.TTHHintingOptions;
  // The packed number and the count are kept as read, so that PreselectTrueTypeCodepages can find
  // the stored code page without going back to the record.
  v.storedExportUnicode = o.TTEExportUnicode;
  v.storedCodepagesCount = o.CodepagesCount;
  return v;
}

// Turns the stored table indexes into list positions. Run it once on values fresh from the record:
// afterwards `cmap10` is a position, and a second run would read that position as a table index.
void PreselectTrueTypeCodepages(TRUETYPE_PAGE_VALUES& v, const CODEPAGE_LIST& list) {
  v.codepage = 0;
  const int cmapEntries = ttp::kCmap10FixedEntries + list.count();
  // Table indexes are only trusted to mean the same pages while the number of code pages is
  // unchanged. With 30 stored and 31 listed now, both lists fall back to their first entry.
  if (list.count() != v.storedCodepagesCount) {
    v.cmap10 = 0;
    return;
  }
  // The index in the packed number counts only when the reencode flag is set. If its page is found
  // at position 3 of the list, `codepage` becomes 4, after the one fixed entry; if it is not
  // found, the first entry stays selected.
  if (v.storedExportUnicode & export_unicode::kReencode) {
    const int k = FindListedCodepage(list, v.storedCodepagesCount,
                                     ExportUnicodeTableIndex(v.storedExportUnicode));
    if (k >= 0) v.codepage = k + 1;
  }
  // TTECmap10 names a listed code page by its table index (plus the two
  // fixed entries), which is how the TrueType writer reads it: where a page
  // without a name is left out of the list, positions and table indexes part.
  if (v.cmap10 >= ttp::kCmap10FixedEntries) {
    // With two fixed entries, a stored 7 means table index 5. If that page is at position 3 of the
    // list, the selection becomes 2 + 3 = 5; if it is not listed, the default entry 0 is taken.
    const int k = FindListedCodepage(list, v.storedCodepagesCount,
                                     v.cmap10 - ttp::kCmap10FixedEntries);
    v.cmap10 = k >= 0 ? ttp::kCmap10FixedEntries + k : 0;
  }
  // The fixed choices 0 and 1 come through unchanged. This catches what the branch above does not
  // touch, such as a stored -1, which becomes 0.
  if (v.cmap10 < 0 || v.cmap10 >= cmapEntries) v.cmap10 = 0;
}

// Does the reverse of the preselection, so `list` must be the one the positions in `v` were made
// from. Another list would yield the table indexes of other code pages.
void StoreTrueTypePageValues(const TRUETYPE_PAGE_VALUES& v, const CODEPAGE_LIST& list,
                             PROGRAM_OPTIONS& o) {
  o.TTIConvert = v.convert;
  o.TTIScale1000 = v.scale1000;
  o.TTIKeepHints = v.keepHints;
  o.TTIDecompose = v.decompose;
  o.TTIReadBitmaps = v.readBitmaps;
  o.TTIStoreTables = v.storeTables;
  o.TTIAutohint = v.importAutohint;
  o.TTEHint = v.hint;
  o.TTEKeep = v.keep;
  o.TTEVisual = v.visual;
  o.TTEAutohint = v.exportAutohint;
  o.TTEWriteBitmaps = v.writeBitmaps;
  o.TTENoReorder = v.noReorder;
  o.CopyHDMXData = v.copyHdmx;
  o.TTSymbolTo1252 = v.symbolTo1252;
  // Position 5 gives 5 - 2 = 3, and if tableIndexes[3] is 5 the record receives 2 + 5 = 7. The
  // fixed entries are stored as 0 or 1. A position outside the list, such as -1 for no selection,
  // leaves TTECmap10 as it was.
  const int cmapListed = v.cmap10 - ttp::kCmap10FixedEntries;
  if (cmapListed >= 0 && cmapListed < list.count())
    o.TTECmap10 = ttp::kCmap10FixedEntries + list.tableIndexes[size_t(cmapListed)];
  else if (v.cmap10 >= 0 && v.cmap10 < ttp::kCmap10FixedEntries)
    o.TTECmap10 = v.cmap10;
  // Stored together with the table indexes, since the next preselection accepts them only if this
  // count still matches.
  o.CodepagesCount = list.count();
  o.TTHHintingOptions = v.hintingOptions;
  // The entry after the first names a listed code page; any other position
  // names none.
  const bool chosen = v.codepage >= 1 && v.codepage <= list.count();
  // Position 4 reads tableIndexes[3], because the fixed entry takes position 0. `chosen` keeps
  // both 0 and -1 from being used as an index.
  const int tableIndex = chosen ? list.tableIndexes[size_t(v.codepage - 1)] : -1;
  // The packed number is built anew from the page's values; the record's previous number plays no
  // part in it.
  o.TTEExportUnicode =
      PackExportUnicode(v.useUnicode != 0, chosen, tableIndex, v.first256Only != 0, v.charSet != 0);
}

// The two name choices are copied without a range check; they are positions in the lists that
// OnInitDialog fills.
OPENTYPE_PAGE_VALUES OpenTypePageValues(const PROGRAM_OPTIONS& o) {
  OPENTYPE_PAGE_VALUES v;
  v.readTables = o.TTIReadOT;
  v.readKernFeature = o.TTIReadKernFeature;
  v.importNames = o.TTIFontNames;
  v.exportTables = o.TTEExportOT;
  v.exportVolt = o.TTEExportVOLT;
  v.writeKernFeature = o.TTEWriteKernFeature;
  v.writeGdef = o.OTWriteGDEF;
  v.exportNames = o.TTEFontNames;
  v.addClasses = o.OTAddClasses;
  return v;
}

void StoreOpenTypePageValues(const OPENTYPE_PAGE_VALUES& v, PROGRAM_OPTIONS& o) {
  o.TTIReadOT = v.readTables;
  o.TTIReadKernFeature = v.readKernFeature;
  // As with the Type 1 encoding, no selection keeps the stored choice. The export names below
  // follow the same rule.
  if (v.importNames >= 0) o.TTIFontNames = v.importNames;
  o.TTEExportOT = v.exportTables;
  o.TTEExportVOLT = v.exportVolt;
  o.TTEWriteKernFeature = v.writeKernFeature;
  o.OTWriteGDEF = v.writeGdef;
  if (v.exportNames >= 0) o.TTEFontNames = v.exportNames;
  o.OTAddClasses = v.addClasses;
}

// ---------------------------------------------------------------------------
// Type 1.

COptHintsPage::COptHintsPage(const PROGRAM_OPTIONS& options)
    : COptionsPage(app_dialog::kOptionsType1), values(Type1PageValues(options)) {
  // By this point the base class and the values have been built; the base class received only the
  // template's number, and the template itself is registered here.
  RegisterFormatPages();
}
COptHintsPage::~COptHintsPage() = default;

void COptHintsPage::Store(PROGRAM_OPTIONS& options) {
  StoreType1PageValues(values, options);
}

bool COptHintsPage::OnInitDialog() {
  // Putting texts into the edits raises the same change notices as typing does. While `ready_` is
  // false OnCommand ignores them, so opening the page does not mark it changed.
  ready_ = false;
  // The entries must be in the list before the base class moves the values into the controls, or
  // there would be nothing for the encoding's position to select.
  AddType1EncodingEntries(GetDlgItem(t1p::kEncoding));
  COptionsPage::OnInitDialog();
  ready_ = true;
  return true;
}

// One routine serves both directions, and `dx` decides which. Each range check directly follows
// the exchange of its own ratio, so that it tests the number just read from that edit. The hidden
// autohint check is exchanged like the visible ones, which preserves its stored value.
void COptHintsPage::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, t1p::kDecompose, values.decompose);
  ui::ExchangeCheck(dx, t1p::kUnicode, values.unicode);
  ui::ExchangeCheck(dx, t1p::kPfm, values.pfm);
  ui::ExchangeCheck(dx, t1p::kAfm, values.afm);
  ui::ExchangeCheck(dx, t1p::kUseOs2, values.useOs2);
  ui::ExchangeComboIndex(dx, t1p::kEncoding, values.encoding);
  ui::ExchangeCheck(dx, t1p::kTerminal, values.terminal);
  ui::ExchangeCheck(dx, t1p::kAutohint, values.autohint);
  ui::ExchangeUnsigned(dx, t1p::kMinHWidth, values.minHWidth);
  ui::ExchangeUnsigned(dx, t1p::kMaxHWidth, values.maxHWidth);
  ui::ExchangeUnsigned(dx, t1p::kMinHLength, values.minHLength);
  ui::ExchangeReal(dx, t1p::kHRatio, values.hRatio);
  ui::ValidateRange(dx, values.hRatio, t1p::kMinRatio, t1p::kMaxRatio);
  ui::ExchangeUnsigned(dx, t1p::kMinVWidth, values.minVWidth);
  ui::ExchangeUnsigned(dx, t1p::kMaxVWidth, values.maxVWidth);
  ui::ExchangeUnsigned(dx, t1p::kMinVLength, values.minVLength);
  ui::ExchangeReal(dx, t1p::kVRatio, values.vRatio);
  ui::ValidateRange(dx, values.vRatio, t1p::kMinRatio, t1p::kMaxRatio);
  ui::ExchangeCheck(dx, t1p::kRemoveHints, values.removeHints);
}

// Decides only whether a notice counts as a change. It does not read the controls, so `values`
// keeps its old contents until the next exchange. Notice codes have a meaning only for their kind
// of control, so each group of cases tests its own code.
bool COptHintsPage::OnCommand(int commandId, int code, ui::Window*) {
  if (!ready_) return false;
  switch (commandId) {
    case t1p::kEncoding:
      if (code != ui::cbn::kSelChange) return false;
      break;
    // Every alteration of the text counts, so the page is marked while the user is still typing
    // and before the ratios are checked against their range.
    case t1p::kMinHWidth:
    case t1p::kMinVWidth:
    case t1p::kMaxHWidth:
    case t1p::kMaxVWidth:
    case t1p::kMinHLength:
    case t1p::kMinVLength:
    case t1p::kHRatio:
    case t1p::kVRatio:
      if (code != ui::en::kChange) return false;
      break;
    case t1p::kRemoveHints:
    case t1p::kAfm:
    case t1p::kAutohint:
    case t1p::kDecompose:
    case t1p::kUnicode:
    case t1p::kPfm:
    case t1p::kUseOs2:
      if (!IsFormatPageClick(code)) return false;
      break;
    default:
      // The Export Terminal check is taken on apply but does not count as
      // a change.
      return false;
  }
  SetModified(true);
  return true;
}

// ---------------------------------------------------------------------------
// TrueType.

COptTrueType::COptTrueType(const PROGRAM_OPTIONS& options)
    : COptionsPage(app_dialog::kOptionsTrueType), values(TrueTypePageValues(options)) {
  RegisterFormatPages();
}
COptTrueType::~COptTrueType() = default;

// Uses the list read in OnInitDialog and not a fresh one, because the positions in `values` refer
// to the entries that were put into the combo boxes then.
void COptTrueType::Store(PROGRAM_OPTIONS& options) {
  StoreTrueTypePageValues(values, codepages_, options);
}

bool COptTrueType::OnInitDialog() {
  // The code pages as the folder holds them now; the choice is made against
  // them before the values go into the controls.
  codepages_ = ListCodepages();
  ui::Window* codepage = GetDlgItem(ttp::kCodepage);
  ui::Window* cmap10 = GetDlgItem(ttp::kCmap10);
  // The fixed texts go in first and the code pages after them, in the order of `codepages_`. The
  // offsets of one and two entries in the rules depend on this order.
  AddComboEntries(codepage, kCodepageFixedTexts);
  AddComboEntries(cmap10, kCmap10FixedTexts);
  AddCodepageEntries(codepage, codepages_);
  AddCodepageEntries(cmap10, codepages_);
  WidenCodepageDroppedList(codepage);
  WidenCodepageDroppedList(cmap10);
  PreselectTrueTypeCodepages(values, codepages_);

  // The preselection has to be finished before this call, which shows the values. The enabling
  // below comes after it and works from `values`, so it needs no read from the controls.
  COptionsPage::OnInitDialog();
  EnableHintChecks();
  EnableFirst256Only();
  EnableDialogItem(this, ttp::kAutohintOptions, static_cast<bool>(AutohintOptionsDialog()));
  return true;
}

// The autohinting options have no control and are not exchanged; RunAutohintOptions changes them
// directly. Disabled checks are exchanged too, so a check that is greyed out keeps its state
// through a store.
void COptTrueType::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, ttp::kConvert, values.convert);
  ui::ExchangeCheck(dx, ttp::kScale1000, values.scale1000);
  ui::ExchangeCheck(dx, ttp::kKeepHints, values.keepHints);
  ui::ExchangeCheck(dx, ttp::kDecompose, values.decompose);
  ui::ExchangeCheck(dx, ttp::kReadBitmaps, values.readBitmaps);
  ui::ExchangeCheck(dx, ttp::kStoreTables, values.storeTables);
  ui::ExchangeCheck(dx, ttp::kImportAutohint, values.importAutohint);
  ui::ExchangeCheck(dx, ttp::kHint, values.hint);
  ui::ExchangeCheck(dx, ttp::kKeep, values.keep);
  ui::ExchangeCheck(dx, ttp::kVisual, values.visual);
  ui::ExchangeCheck(dx, ttp::kExportAutohint, values.exportAutohint);
  ui::ExchangeCheck(dx, ttp::kWriteBitmaps, values.writeBitmaps);
  ui::ExchangeCheck(dx, ttp::kNoReorder, values.noReorder);
  ui::ExchangeCheck(dx, ttp::kCopyHdmx, values.copyHdmx);
  ui::ExchangeCheck(dx, ttp::kSymbolTo1252, values.symbolTo1252);
  ui::ExchangeCheck(dx, ttp::kUseUnicode, values.useUnicode);
  ui::ExchangeComboIndex(dx, ttp::kCodepage, values.codepage);
  ui::ExchangeCheck(dx, ttp::kFirst256Only, values.first256Only);
  ui::ExchangeCheck(dx, ttp::kCharSet, values.charSet);
  ui::ExchangeComboIndex(dx, ttp::kCmap10, values.cmap10);
}

// Reads the hinting flag from `values` and not from the box, so after a click the caller must run
// UpdateData(true) first.
void COptTrueType::EnableHintChecks() {
  // Disabled, the checks keep their states, and those are stored.
  const bool hinted = values.hint != 0;
  for (int id : {ttp::kKeep, ttp::kVisual, ttp::kExportAutohint})
    EnableDialogItem(this, id, hinted);
}

// Exporting only the first 256 glyphs needs a code page to choose them by. Position 0 is the entry
// that does not reencode, so the check is enabled from position 1 on, and only while Unicode
// indexes are used.
void COptTrueType::EnableFirst256Only() {
  EnableDialogItem(this, ttp::kFirst256Only, values.useUnicode != 0 && values.codepage > 0);
}

void COptTrueType::RunAutohintOptions() {
  const TT_AUTOHINT_OPTIONS_DIALOG& dialog = AutohintOptionsDialog();
  if (!dialog) return;
  // The dialog edits a copy: the page takes it on OK and stores it when it
  // is applied, so that the sheet's Cancel forgets it as it forgets the
  // rest of the page.
  int32_t options = values.hintingOptions;
  // The dialog runs first, and the comparison is made only after OK. Confirming unchanged options
  // ends here too, so the page is not marked changed for nothing.
  if (dialog(this, &options) != ui::dlgid::kOk || options == values.hintingOptions) return;
  values.hintingOptions = options;
  SetModified(true);
}

bool COptTrueType::OnCommand(int commandId, int code, ui::Window*) {
  if (commandId == ttp::kCodepage || commandId == ttp::kCmap10) {
    // A new code page leaves 1343 as it is.
    if (code != ui::cbn::kSelChange) return false;
    // The new position is not read into `values` here. It arrives with the next exchange, for
    // example when a click on the Unicode box calls UpdateData(true).
    SetModified(true);
    return true;
  }
  // From here on only buttons and check boxes matter. The lists were handled above because their
  // notice codes belong to another kind of control.
  if (!IsFormatPageClick(code)) return false;
  switch (commandId) {
    case ttp::kHint:
      // Brings the clicked state into `values`, which EnableHintChecks reads. In the opposite
      // order it would act on the state from before the click.
      UpdateData(true);
      EnableHintChecks();
      return true;
    case ttp::kUseUnicode:
      // UpdateData reads the whole page, so both parts of the condition in EnableFirst256Only are
      // current: this box and the selected code page.
      UpdateData(true);
      EnableFirst256Only();
      return true;
    case ttp::kAutohintOptions:
      // Marks the page changed by itself, and only when the options really differ, so nothing is
      // marked here.
      RunAutohintOptions();
      return true;
    case ttp::kFirst256Only:
    case ttp::kExportAutohint:
    case ttp::kKeep:
    case ttp::kVisual:
    case ttp::kImportAutohint:
    case ttp::kDecompose:
    case ttp::kConvert:
    case ttp::kScale1000:
    case ttp::kKeepHints:
    case ttp::kWriteBitmaps:
    case ttp::kSymbolTo1252:
    case ttp::kNoReorder:
    case ttp::kStoreTables:
    case ttp::kReadBitmaps:
    case ttp::kCopyHdmx:
      SetModified(true);
      return true;
    default:
      // 1752 is taken on apply but does not count as a change.
      return false;
  }
}

// ---------------------------------------------------------------------------
// OpenType.

COptOpenType::COptOpenType(const PROGRAM_OPTIONS& options)
    : COptionsPage(app_dialog::kOptionsOpenType), values(OpenTypePageValues(options)) {
  RegisterFormatPages();
}
COptOpenType::~COptOpenType() = default;

void COptOpenType::Store(PROGRAM_OPTIONS& options) {
  StoreOpenTypePageValues(values, options);
}

bool COptOpenType::OnInitDialog() {
  AddComboEntries(GetDlgItem(otp::kImportNames), kImportNameEntries);
  AddComboEntries(GetDlgItem(otp::kExportNames), kExportNameEntries);
  COptionsPage::OnInitDialog();
  // Must follow the base class's call, because EnableDependents looks at the boxes themselves and
  // they have to show the stored values by then.
  EnableDependents();
  return true;
}

void COptOpenType::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, otp::kReadTables, values.readTables);
  ui::ExchangeCheck(dx, otp::kReadKernFeature, values.readKernFeature);
  ui::ExchangeComboIndex(dx, otp::kImportNames, values.importNames);
  ui::ExchangeCheck(dx, otp::kExportTables, values.exportTables);
  ui::ExchangeCheck(dx, otp::kExportVolt, values.exportVolt);
  ui::ExchangeCheck(dx, otp::kWriteKernFeature, values.writeKernFeature);
  ui::ExchangeCheck(dx, otp::kWriteGdef, values.writeGdef);
  ui::ExchangeComboIndex(dx, otp::kExportNames, values.exportNames);
  ui::ExchangeCheck(dx, otp::kAddClasses, values.addClasses);
}

// Asks the controls directly, so a click handler can call it without UpdateData, unlike the
// enabling on the TrueType page. It changes only whether the dependent checks can be used; their
// states stay and are still exchanged and stored.
void COptOpenType::EnableDependents() {
  const bool reading = IsDlgButtonChecked(otp::kReadTables) == ui::bst::kChecked;
  const bool writing = IsDlgButtonChecked(otp::kExportTables) == ui::bst::kChecked;
  EnableDialogItem(this, otp::kReadKernFeature, reading);
  EnableDialogItem(this, otp::kExportVolt, writing);
  EnableDialogItem(this, otp::kWriteKernFeature, writing);
}

bool COptOpenType::OnCommand(int commandId, int code, ui::Window*) {
  // The lists are tested before the click filter below, which would turn their selection notices
  // away.
  if (commandId == otp::kImportNames || commandId == otp::kExportNames) {
    if (code != ui::cbn::kSelChange) return false;
    SetModified(true);
    return true;
  }
  if (!IsFormatPageClick(code)) return false;
  switch (commandId) {
    // These two boxes control others, so the dependent checks are brought into line before the
    // page is marked changed.
    case otp::kReadTables:
    case otp::kExportTables:
      EnableDependents();
      SetModified(true);
      return true;
    case otp::kReadKernFeature:
    case otp::kExportVolt:
    case otp::kWriteKernFeature:
    case otp::kWriteGdef:
      SetModified(true);
      return true;
    default:
      // 1373 is taken on apply but does not count as a change.
      return false;
  }
}
