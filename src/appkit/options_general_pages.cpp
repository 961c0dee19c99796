/*
 * Builds the dialog templates of the General and Font Window option pages and carries their values
 * between the preferences record, the controls and back. Each page's constructor copies the record
 * into its own values_ and registers the templates. While the page is open, DoDataExchange moves
 * values_ to and from the controls, and OnCommand greys dependent controls and marks the page
 * modified. Store then writes values_ into a record through free functions that clamp numbers and
 * rebuild the bit fields. The conversion functions need no window, so a rule about a stored value
 * belongs there and not in the page classes.
 */
#include "appkit/options_general_pages.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "appkit/document_windows.h"
#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/font_dialog.h"

namespace {

using ui::DialogItemTemplate;
using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// ---------------------------------------------------------------------------
// Control ids.

namespace general_page_id {
// Ids need to be distinct within one page's template only, since each page looks up its own
// controls. The Type 1 page uses 1003 for a different control.
constexpr int kAscender = 1003;
constexpr int kDescender = 1004;
constexpr int kDuplicateX = 1005;
constexpr int kDuplicateY = 1006;
constexpr int kPasteX = 1008;
constexpr int kPasteY = 1009;
constexpr int kGridX = 1001;
constexpr int kGridY = 1002;
constexpr int kSnapDistance = 1010;
constexpr int kShowPosition = 1018;
constexpr int kBitmapIcons = 1017;
constexpr int kLeaveEcho = 1019;
constexpr int kHintsTracking = 1570;
constexpr int kGuidelinesTracking = 1571;
constexpr int kGlobalGuidelines = 1572;
constexpr int kTrackingOffset = 1007;
constexpr int kCorrectOrientation = 1118;
// First button of the radio pair and the id handed to ExchangeRadio. Position 0 is this button and
// position 1 is kNonZero, which is how overlapFill counts.
constexpr int kEvenOdd = 1120;
constexpr int kNonZero = 1121;
constexpr int kKeepEpsScale = 1742;
constexpr int kRemoveHints = 1569;
constexpr int kAutoSave = 1800;
constexpr int kAutoSaveMinutes = 1801;
constexpr int kBackup = 1573;
constexpr int kUnicodeStrings = 1574;
// The other plain labels of the page carry -1. This one has an id of its own so that the
// constructor can bind note_ to it and restyle it.
constexpr int kUnicodeNote = 2014;
}  // namespace general_page_id

namespace chart_page_id {
// A separate id set for the second page. The two combo boxes and the two font buttons are reached
// by these ids as well as the check boxes, so an id changed here follows through the template, the
// exchange and OnCommand together.
constexpr int kSampleSize = 1496;
constexpr int kCaptions = 1497;
constexpr int kCaptionFont = 1494;
constexpr int kTemplates = 1473;
constexpr int kTemplateFont = 1495;
constexpr int kUseTemplateFont = 1474;
constexpr int kApplyTemplate = 1818;
constexpr int kPreviewMarks = 1578;
constexpr int kHintingMarks = 1636;
constexpr int kMaskMarks = 1637;
constexpr int kAutoUnicode = 1594;
constexpr int kDoubleClickOpens = 1596;
constexpr int kDoubleClickNewWindow = 1600;
constexpr int kDragDrop = 1597;
constexpr int kSmoothIcons = 1598;
constexpr int kShowNotes = 1599;
constexpr int kSorting = 1852;
constexpr int kAutoHide = 1595;
}  // namespace chart_page_id

// The bits of ChartStyle that this page reads and writes. The reader and the writer must agree on
// them: a bit added to one belongs in the other too, because the writer builds the whole field
// anew.
constexpr int32_t kChartStyleCaptions = 0x1;
constexpr int32_t kChartStyleTemplates = 0x2;
constexpr int32_t kChartStyleHintingMarks = 0x10;
constexpr int32_t kChartStyleMaskMarks = 0x40;
constexpr int32_t kChartStyleSmoothIcons = 0x800;

// Bounds applied when the snap distance is stored, not when it is shown. A record holding 80 shows
// 80 and is stored back as 50; an entry of 0 is stored as 1.
constexpr int32_t kSnapDistanceMin = 1;
constexpr int32_t kSnapDistanceMax = 50;

// The note under the Unicode check box: a small face in the shadow colour.
constexpr const char* kGeneralNoteFace = "Small Fonts";
constexpr int32_t kGeneralNoteCharHeight = -9;

// The position in this list is what ChartSampleSize holds, so 0 is "16 x 16" and 3 is "48 x 48".
// Reordering or inserting entries changes the meaning of saved preferences; new sizes go at the
// end.
constexpr const char* kChartSampleSizes[] = {"16 x 16", "24 x 24", "32 x 32", "48 x 48", "64 x 64"};
// ChartSorting holds the position in this list, under the same rule: the order is part of the
// saved format. The combo box is created without a sorting style, so positions match the array.
constexpr const char* kChartSortings[] = {"Unnamed/unencoded first", "Unnamed/unencoded last",
                                          "By the glyph index", "By the glyph name"};

// ---------------------------------------------------------------------------
// Value rules.

int32_t GeneralPagesInt32(int64_t value) {
  // Saturates instead of wrapping. Callers widen to 64 bits before multiplying by ten, so an entry
  // of 2,000,000,000 becomes 20,000,000,000 there and 2,147,483,647 here.
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Same saturation for the offsets and grid steps, which are kept within 16 bits: 70000 becomes
// 32767 and -70000 becomes -32768. The unsigned grid steps widen to int64_t without turning
// negative, so a huge step ends at the top of the range and not below zero.
int16_t GeneralPagesInt16(int64_t value) {
  return int16_t(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

// Reduces a flag to exactly 0 or 1 in both directions. A record field holding some other nonzero
// number therefore shows as checked and is stored back as 1.
int GeneralPagesCheck(bool on) {
  return on ? 1 : 0;
}

// Reads at most `size` bytes, so a name that fills the array without a terminating zero is still
// read within its bounds. A zero before the end cuts the name there.
std::string ChartFaceOfArray(const char* array, size_t size) {
  return std::string(array, strnlen(array, size));
}

// The face into the record's array: at most kChartFaceMaxLength bytes, cut
// before a character that would not fit whole, the rest of the array zero.
template <size_t N>
void CopyChartFaceToArray(const std::string& face, char (&array)[N]) {
  // Leaves room for at least one zero after the longest name, so the array is always terminated
  // once the memset and memcpy below are done.
  static_assert(N > kChartFaceMaxLength);
  // A face within the limit makes length equal to face.size(), which keeps the loop below from
  // running and from reading past the end. For a longer face, the loop steps back until the first
  // byte left out starts a character: if the limit falls after two bytes of a three-byte
  // character, length drops by two.
  size_t length = std::min(face.size(), kChartFaceMaxLength);
  // A UTF-8 continuation byte right after the cut means the cut split a
  // character: that character goes whole.
  while (length > 0 && length < face.size() && (uint8_t(face[length]) & 0xC0) == 0x80)
    --length;
  // Clearing the whole array first means no bytes of a longer earlier name stay behind the new
  // one. An empty face leaves the array all zero.
  std::memset(array, 0, N);
  std::memcpy(array, face.data(), length);
}

// ---------------------------------------------------------------------------
// Templates.

DialogItemTemplate HiddenGeneralItem(DialogItemTemplate item) {
  // Only the visible bit goes; the control is still part of the template. DoDataExchange can
  // therefore carry its value through the page unchanged, which it could not do if the item were
  // left out.
  item.style &= ~ws::kVisible;
  return item;
}

// The part both pages share: a child window with no items, placed at the origin. Width and height
// are in the same dialog units as the item rectangles, so a page that gains rows needs a larger
// height as well.
DialogTemplate BlankGeneralPagesTemplate(const char* caption, int32_t width, int32_t height) {
  DialogTemplate t;
  t.caption = caption;
  t.style = ws::kChild | ui::ds::kControl | ui::ds::kSetFont;
  t.units = {0, 0, width, height};
  return t;
}

// Lays out the General page in three titled groups. The ids used here are the ones DoDataExchange
// and OnCommand expect, so an item removed from the list has to leave those as well.
DialogTemplate GeneralPageTemplate() {
  using namespace general_page_id;
  DialogTemplate t = BlankGeneralPagesTemplate("General", 290, 276);
  // The hidden overlap items share their rows with visible ones: the orientation check and the EPS
  // check both start at 14, 196. Showing them again means moving the rows below. The group style
  // on kEvenOdd opens the radio pair and the one on kKeepEpsScale closes it, so those flags and
  // the order of the items matter. The "&&" label shows a single ampersand.
  t.items = {
      dlgitem::GroupBox("Glyph Editor Options", options_page::kTitle1, {7, 4, 276, 116}),
      dlgitem::Label("Visual &ascender and descender:", -1, {14, 18, 124, 8}),
      dlgitem::EditBox(kAscender, {140, 16, 30, 12}),
      dlgitem::Label("&&", -1, {173, 18, 8, 8}),
      dlgitem::EditBox(kDescender, {182, 16, 30, 12}),
      dlgitem::Label("% of UPM", -1, {216, 18, 60, 8}),
      dlgitem::Label("Duplicate offset:", -1, {14, 33, 124, 8}),
      dlgitem::EditBox(kDuplicateX, {140, 31, 30, 12}),
      dlgitem::EditBox(kDuplicateY, {182, 31, 30, 12}),
      dlgitem::Label("Copy/Paste offset:", -1, {14, 48, 124, 8}),
      dlgitem::EditBox(kPasteX, {140, 46, 30, 12}),
      dlgitem::EditBox(kPasteY, {182, 46, 30, 12}),
      dlgitem::Label("&Grid step:", -1, {14, 63, 124, 8}),
      dlgitem::EditBox(kGridX, {140, 61, 30, 12}),
      dlgitem::EditBox(kGridY, {182, 61, 30, 12}),
      dlgitem::Label("Snap-to distance:", -1, {14, 78, 124, 8}),
      dlgitem::EditBox(kSnapDistance, {140, 76, 30, 12}),
      dlgitem::CheckBox("Show node's position", kShowPosition, {14, 94, 130, 10}, ws::kGroup),
      dlgitem::CheckBox("Black/white node icons", kBitmapIcons, {148, 94, 128, 10}),
      dlgitem::CheckBox("Leave echo while editing", kLeaveEcho, {14, 106, 130, 10}),

      dlgitem::GroupBox("Tracking Options", options_page::kTitle2, {7, 124, 276, 56}),
      dlgitem::CheckBox("Hints &tracking", kHintsTracking, {14, 137, 130, 10}, ws::kGroup),
      dlgitem::CheckBox("Guidelines t&racking", kGuidelinesTracking, {148, 137, 128, 10}),
      dlgitem::CheckBox("Track g&lobal guidelines", kGlobalGuidelines, {158, 149, 118, 10}),
      dlgitem::Label("Tracking &offset:", -1, {14, 164, 70, 8}),
      dlgitem::EditBox(kTrackingOffset, {86, 162, 30, 12}),
      dlgitem::Label("% of UPM", -1, {120, 164, 60, 8}),

      dlgitem::GroupBox("Other Options", options_page::kTitle3, {7, 184, 276, 86}),
      // The overlap choices are kept in the record but not offered.
      HiddenGeneralItem(dlgitem::CheckBox("&Correct contours' orientation while removing overlap",
                                          kCorrectOrientation, {14, 196, 262, 10}, ws::kGroup)),
      HiddenGeneralItem(dlgitem::RadioButton("&Even-odd", kEvenOdd, {14, 208, 120, 10},
                                             ws::kGroup | ws::kTabStop)),
      HiddenGeneralItem(dlgitem::RadioButton("&PostScript (not zero) overlap mode", kNonZero,
                                             {136, 208, 140, 10})),
      dlgitem::CheckBox("Do not rescale EPS files (on import and export)", kKeepEpsScale,
                        {14, 196, 262, 10}, ws::kGroup),
      dlgitem::CheckBox("&Remove hints and guides by moving out of the window", kRemoveHints,
                        {14, 208, 262, 10}),
      dlgitem::CheckBox("Autosave fonts every", kAutoSave, {14, 221, 98, 10}),
      dlgitem::EditBox(kAutoSaveMinutes, {114, 219, 24, 12}),
      dlgitem::Label("minutes", -1, {142, 221, 60, 8}),
      dlgitem::CheckBox("Create backup files", kBackup, {14, 234, 262, 10}, ws::kGroup),
      dlgitem::CheckBox("&Allow to enter Unicode strings in dialogs", kUnicodeStrings,
                        {14, 246, 262, 10}),
      dlgitem::Label("Requires a system whose dialogs take Unicode text", kUnicodeNote,
                     {26, 257, 250, 8}, ui::ss::kNoPrefix),
  };
  return t;
}

// Lays out the Font Window page. Items indented to x = 24 belong to the check above them, though
// not all of them are greyed by UpdateDependentControls.
DialogTemplate FontWindowPageTemplate() {
  using namespace chart_page_id;
  DialogTemplate t = BlankGeneralPagesTemplate("Font Window", 290, 260);
  // The height given to each combo box, 80, covers its dropped list and not just the closed field,
  // which is why the rectangles reach over the rows below.
  t.items = {
      dlgitem::GroupBox("View Options", options_page::kTitle1, {7, 4, 276, 152}),
      dlgitem::Label("Each cell should have &dimensions of", -1, {14, 19, 152, 8}),
      dlgitem::ComboBox(kSampleSize, {168, 17, 56, 80}, ui::cbs::kDropDownList | ws::kVScroll),
      dlgitem::Label("pixels", -1, {228, 19, 48, 8}),
      dlgitem::CheckBox("Give each cell a c&aption", kCaptions, {14, 34, 180, 10}, ws::kGroup),
      dlgitem::PushButton("&Caption font...", kCaptionFont, {204, 32, 72, 14}),
      dlgitem::CheckBox("Give &empty cells a template glyph image", kTemplates, {14, 50, 186, 10},
                        ws::kGroup),
      dlgitem::PushButton("&Template font...", kTemplateFont, {204, 48, 72, 14}),
      dlgitem::CheckBox("Use &Serivox template font to preview template images", kUseTemplateFont,
                        {24, 63, 252, 10}, ws::kGroup),
      dlgitem::CheckBox("Use template image as a bitmap layer when creating new glyphs",
                        kApplyTemplate, {14, 76, 262, 10}),
      dlgitem::CheckBox("Show additional &information in the glyphs cells", kPreviewMarks,
                        {14, 89, 262, 10}),
      dlgitem::CheckBox("Show &hinting information marks (TrueType and Type1)", kHintingMarks,
                        {24, 102, 252, 10}),
      dlgitem::CheckBox("Show &Mask to Master compatibility information marks", kMaskMarks,
                        {24, 115, 252, 10}),
      dlgitem::CheckBox("Show &Unicode indexes in captions in &Unicode mode", kAutoUnicode,
                        {14, 128, 262, 10}),
      dlgitem::CheckBox("Smooth glyph's icons", kSmoothIcons, {14, 141, 130, 10}),
      dlgitem::CheckBox("Show note icons", kShowNotes, {148, 141, 128, 10}),

      dlgitem::GroupBox("Tuning Options", options_page::kTitle2, {7, 160, 276, 94}),
      dlgitem::CheckBox("&Double-click opens Glyph Window ", kDoubleClickOpens, {14, 173, 262, 10},
                        ws::kGroup),
      dlgitem::CheckBox("&Create new window by dbl-click", kDoubleClickNewWindow,
                        {24, 186, 252, 10}),
      dlgitem::CheckBox("Dra&g-drop feature is turned on", kDragDrop, {14, 199, 262, 10}),
      // The label is too long to share its line with the list.
      dlgitem::Label("Sorting glyphs that are out of encoding:", -1, {14, 213, 262, 8}),
      dlgitem::ComboBox(kSorting, {24, 223, 120, 80}, ui::cbs::kDropDownList | ws::kVScroll),
      dlgitem::CheckBox("Hide all &windows with glyphs from inactive fonts", kAutoHide,
                        {14, 239, 262, 10}, ws::kGroup),
  };
  return t;
}

// Called from both page constructors, so the templates are registered before either page is shown,
// whichever is built first.
void RegisterGeneralPages() {
  // Registration is given the addresses of these objects, so they are static and outlive every
  // page. Both are declared before `done` because its initializer, which runs once, uses them.
  static const DialogTemplate general = GeneralPageTemplate();
  static const DialogTemplate fontWindow = FontWindowPageTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOptionsGeneral, &general);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOptionsFontWindow, &fontWindow);
    return true;
  }();
  (void)done;
}

// Asks the control and not values_, which may still hold the state from before the click that is
// being handled. Any state other than unchecked counts as checked.
bool GeneralPagesChecked(const ui::Dialog* page, int id) {
  return page->IsDlgButtonChecked(id) != ui::bst::kUnchecked;
}

}  // namespace

// ---------------------------------------------------------------------------
// The General page's rules.

GENERAL_OPTION_VALUES GeneralOptionValues(const PROGRAM_OPTIONS& o) {
  // The inverse of StoreGeneralOptionValues, apart from rounding and limits. A new preference
  // needs a line in both functions, a field in the values and a line in DoDataExchange.
  GENERAL_OPTION_VALUES v;
  // The record holds tenths of a percent and the page whole percents. Division truncates toward
  // zero: 755 shows as 75 and -205 as -20, and storing them gives 750 and -200.
  v.ascender = o.FitAscender / 10;
  v.descender = o.FitDescender / 10;
  v.duplicateX = o.DuplicateX;
  v.duplicateY = o.DuplicateY;
  v.pasteX = o.PasteX;
  v.pasteY = o.PasteY;
  // The grid steps are shown as unsigned numbers; a negative step (which
  // only a hand-edited settings file holds) shows as 0.
  v.gridX = uint32_t(std::max<int32_t>(o.EditGridX, 0));
  v.gridY = uint32_t(std::max<int32_t>(o.EditGridY, 0));
  v.snapDistance = o.EditHitDistance;
  v.showPosition = GeneralPagesCheck(o.EditShowPosition != 0);
  // Checked for the value 1 exactly, unlike the flags tested against zero. Any other style shows
  // as unchecked and is stored as 0.
  v.bitmapIcons = GeneralPagesCheck(o.EditBitmapStyle == 1);
  v.leaveEcho = GeneralPagesCheck(o.EditLeaveEcho != 0);
  // TrackingMode packs three independent checks: a value of 5 shows hints and global guidelines as
  // checked and guidelines as unchecked.
  v.hintsTracking = GeneralPagesCheck((o.TrackingMode & 0x1) != 0);
  v.guidelinesTracking = GeneralPagesCheck((o.TrackingMode & 0x2) != 0);
  v.globalGuidelinesTracking = GeneralPagesCheck((o.TrackingMode & 0x4) != 0);
  // Tenths of a percent again. The floor of 0 comes before the conversion to unsigned; without it,
  // a stored -50 would turn from -5 into a number above four billion.
  v.trackingOffset = uint32_t(std::max<int32_t>(o.TrackingDistance / 10, 0));
  v.correctOrientation = GeneralPagesCheck((o.OverlapMode & 0x2) != 0);
  // Turns bit 0 into a radio position: set gives 0, even-odd, and clear gives 1, the not-zero
  // mode.
  v.overlapFill = (o.OverlapMode & 0x1) != 0 ? 0 : 1;
  // The sense is reversed: the record says whether to scale, the check says not to. EditScaleEPS
  // of 0 shows as checked, and the store function reverses it again.
  v.keepEpsScale = GeneralPagesCheck(o.EditScaleEPS == 0);
  v.removeHintsByMoving = GeneralPagesCheck(o.AutoRemoveHints != 0);
  v.autoSave = GeneralPagesCheck(o.AutoSave != 0);
  // A missing or negative interval shows as 1 minute. The replacement happens on reading, so a 0
  // typed on the page is stored as 0 and comes back as 1 the next time.
  v.autoSaveMinutes = o.AutoSaveTick <= 0 ? 1u : uint32_t(o.AutoSaveTick);
  v.backup = GeneralPagesCheck(o.Backup != 0);
  v.unicodeStrings = GeneralPagesCheck(o.UnicodeStrings != 0);
  return v;
}

// Writes every field this page owns and leaves the rest of the record alone. Entries beyond a
// field's limits are brought to the nearest limit, with no message to the user.
void StoreGeneralOptionValues(const GENERAL_OPTION_VALUES& v, PROGRAM_OPTIONS& o) {
  o.FitAscender = GeneralPagesInt32(int64_t(v.ascender) * 10);
  o.FitDescender = GeneralPagesInt32(int64_t(v.descender) * 10);
  o.DuplicateX = GeneralPagesInt16(v.duplicateX);
  o.DuplicateY = GeneralPagesInt16(v.duplicateY);
  o.PasteX = GeneralPagesInt16(v.pasteX);
  o.PasteY = GeneralPagesInt16(v.pasteY);
  o.EditGridX = GeneralPagesInt16(v.gridX);
  o.EditGridY = GeneralPagesInt16(v.gridY);
  // The one number here held to a range narrower than its type; entries outside 1 to 50 move to
  // the nearer end.
  o.EditHitDistance = std::clamp(v.snapDistance, kSnapDistanceMin, kSnapDistanceMax);
  o.EditShowPosition = GeneralPagesCheck(v.showPosition != 0);
  o.EditBitmapStyle = GeneralPagesCheck(v.bitmapIcons != 0);
  o.EditLeaveEcho = GeneralPagesCheck(v.leaveEcho != 0);
  // Built from the three checks alone, so any other bit the field held is cleared. Hints and
  // guidelines checked with global off gives 0x3.
  o.TrackingMode =
      uint16_t((v.hintsTracking != 0 ? 0x1 : 0) | (v.guidelinesTracking != 0 ? 0x2 : 0) |
               (v.globalGuidelinesTracking != 0 ? 0x4 : 0));
  o.TrackingDistance = GeneralPagesInt32(int64_t(v.trackingOffset) * 10);
  // Position 0 of the radio pair sets bit 0. With orientation correction on, even-odd gives 0x3
  // and the not-zero mode 0x2. The controls are hidden, so normally the two bits go back as they
  // were read.
  o.OverlapMode = uint16_t((v.correctOrientation != 0 ? 0x2 : 0) | (v.overlapFill == 0 ? 0x1 : 0));
  o.EditScaleEPS = GeneralPagesCheck(v.keepEpsScale == 0);
  o.AutoRemoveHints = GeneralPagesCheck(v.removeHintsByMoving != 0);
  o.AutoSave = GeneralPagesCheck(v.autoSave != 0);
  o.AutoSaveTick = GeneralPagesInt32(v.autoSaveMinutes);
  o.Backup = GeneralPagesCheck(v.backup != 0);
  o.UnicodeStrings = GeneralPagesCheck(v.unicodeStrings != 0);
}

// ---------------------------------------------------------------------------
// The Font Window page's rules.

FONT_WINDOW_OPTION_VALUES FontWindowOptionValues(const PROGRAM_OPTIONS& o) {
  // Each value comes from a field of its own or from one bit of ChartStyle or ChartDoubleClick.
  // The two fonts have no control that holds them; they stay in the values for ChooseFace to edit.
  FONT_WINDOW_OPTION_VALUES v;
  // Taken as it stands, with no check against the list. An index the list does not hold ends up as
  // no choice, which the store function recognizes by its negative value.
  v.sampleSize = o.ChartSampleSize;
  v.captions = GeneralPagesCheck((o.ChartStyle & kChartStyleCaptions) != 0);
  v.templates = GeneralPagesCheck((o.ChartStyle & kChartStyleTemplates) != 0);
  v.useTemplateFont = GeneralPagesCheck(o.ChartUseTemplate != 0);
  v.applyTemplate = GeneralPagesCheck(o.ChartApplyTemplate != 0);
  v.previewMarks = GeneralPagesCheck(o.ChartPreviewMarks != 0);
  v.hintingMarks = GeneralPagesCheck((o.ChartStyle & kChartStyleHintingMarks) != 0);
  v.maskMarks = GeneralPagesCheck((o.ChartStyle & kChartStyleMaskMarks) != 0);
  v.autoUnicode = GeneralPagesCheck(o.ChartAutoUnicode != 0);
  // Any bit opens a glyph window on a double click; bit 1 a new one.
  v.doubleClickOpens = GeneralPagesCheck(o.ChartDoubleClick != 0);
  // Tested apart from the line above: a record holding just 0x2 shows both checks on and is then
  // stored as 0x3.
  v.doubleClickNewWindow = GeneralPagesCheck((o.ChartDoubleClick & 0x2) != 0);
  v.dragDrop = GeneralPagesCheck(o.ChartDragDrop != 0);
  v.smoothIcons = GeneralPagesCheck((o.ChartStyle & kChartStyleSmoothIcons) != 0);
  v.showNotes = GeneralPagesCheck(o.ChartShowNotes != 0);
  v.sorting = o.ChartSorting;
  v.autoHide = GeneralPagesCheck(o.ChartAutoHide != 0);
  // The face is read from a fixed array, so its size goes along. The font size is in tenths and
  // passes through unconverted.
  v.caption = {ChartFaceOfArray(o.ChartCaptionFontName, sizeof o.ChartCaptionFontName),
               o.ChartCaptionFontSize, o.ChartCaptionFontCharSet};
  v.templateFace = {ChartFaceOfArray(o.ChartTemplateFontName, sizeof o.ChartTemplateFontName),
                    o.ChartTemplateFontSize, o.ChartTemplateFontCharSet};
  return v;
}

// Writes back what FontWindowOptionValues read, including the two fonts, which ChooseFace may have
// changed without touching the record.
void StoreFontWindowOptionValues(const FONT_WINDOW_OPTION_VALUES& v, PROGRAM_OPTIONS& o) {
  // A list left without a choice (a stored index the list does not hold)
  // keeps the record's value.
  if (v.sampleSize >= 0) o.ChartSampleSize = v.sampleSize;
  if (v.sorting >= 0) o.ChartSorting = v.sorting;
  // Replaces the whole field with the five style bits. Captions and smooth icons alone give 0x801.
  o.ChartStyle = (v.captions != 0 ? kChartStyleCaptions : 0) |
                 (v.templates != 0 ? kChartStyleTemplates : 0) |
                 (v.hintingMarks != 0 ? kChartStyleHintingMarks : 0) |
                 (v.maskMarks != 0 ? kChartStyleMaskMarks : 0) |
                 (v.smoothIcons != 0 ? kChartStyleSmoothIcons : 0);
  // Both bits are written independently: opening checked gives 0x1, and with a new window as well
  // 0x3.
  o.ChartDoubleClick =
      (v.doubleClickOpens != 0 ? 0x1 : 0) | (v.doubleClickNewWindow != 0 ? 0x2 : 0);
  o.ChartUseTemplate = GeneralPagesCheck(v.useTemplateFont != 0);
  o.ChartApplyTemplate = GeneralPagesCheck(v.applyTemplate != 0);
  o.ChartPreviewMarks = GeneralPagesCheck(v.previewMarks != 0);
  o.ChartAutoUnicode = GeneralPagesCheck(v.autoUnicode != 0);
  o.ChartDragDrop = GeneralPagesCheck(v.dragDrop != 0);
  o.ChartShowNotes = GeneralPagesCheck(v.showNotes != 0);
  o.ChartAutoHide = GeneralPagesCheck(v.autoHide != 0);
  // The name may be shortened to fit its array, in which case the record holds less than values_
  // does.
  CopyChartFaceToArray(v.caption.face, o.ChartCaptionFontName);
  o.ChartCaptionFontSize = v.caption.sizeTenths;
  o.ChartCaptionFontCharSet = v.caption.charSet;
  CopyChartFaceToArray(v.templateFace.face, o.ChartTemplateFontName);
  o.ChartTemplateFontSize = v.templateFace.sizeTenths;
  o.ChartTemplateFontCharSet = v.templateFace.charSet;
}

// ---------------------------------------------------------------------------
// The General page.

COptEditPage::COptEditPage(const PROGRAM_OPTIONS& options)
    : COptionsPage(app_dialog::kOptionsGeneral), values_(GeneralOptionValues(options)) {
  // The base class has just been given the template's id; the template itself must be registered
  // before the page's window is made from it.
  RegisterGeneralPages();
  // Ties note_ to its label now, so that OnInitDialog can use it once the window exists.
  BindControl(general_page_id::kUnicodeNote, &note_);
}

COptEditPage::~COptEditPage() = default;

bool COptEditPage::OnInitDialog() {
  // The base call comes first: the note's font and colour need a live control, and
  // UpdateDependentControls reads checks that must already show the stored values.
  COptionsPage::OnInitDialog();
  const gfx::Font noteFont(kGeneralNoteFace, kGeneralNoteCharHeight, 400);
  note_.SetFont(&noteFont);
  note_.SetTextColor(ui::GetSysColor(ui::color::kButtonShadow));
  UpdateDependentControls();
  return true;
}

// One list serves both directions, with dx deciding whether values_ fills the controls or is
// filled from them. The hidden overlap controls are exchanged too, and that keeps their stored
// choices alive.
void COptEditPage::DoDataExchange(ui::DataExchange* dx) {
  using namespace general_page_id;
  GENERAL_OPTION_VALUES& v = values_;
  ui::ExchangeInt(dx, kAscender, v.ascender);
  ui::ExchangeInt(dx, kDescender, v.descender);
  ui::ExchangeInt(dx, kDuplicateX, v.duplicateX);
  ui::ExchangeInt(dx, kDuplicateY, v.duplicateY);
  ui::ExchangeInt(dx, kPasteX, v.pasteX);
  ui::ExchangeInt(dx, kPasteY, v.pasteY);
  ui::ExchangeUnsigned(dx, kGridX, v.gridX);
  ui::ExchangeUnsigned(dx, kGridY, v.gridY);
  ui::ExchangeInt(dx, kSnapDistance, v.snapDistance);
  ui::ExchangeCheck(dx, kShowPosition, v.showPosition);
  ui::ExchangeCheck(dx, kBitmapIcons, v.bitmapIcons);
  ui::ExchangeCheck(dx, kLeaveEcho, v.leaveEcho);
  ui::ExchangeCheck(dx, kHintsTracking, v.hintsTracking);
  ui::ExchangeCheck(dx, kGuidelinesTracking, v.guidelinesTracking);
  ui::ExchangeCheck(dx, kGlobalGuidelines, v.globalGuidelinesTracking);
  ui::ExchangeUnsigned(dx, kTrackingOffset, v.trackingOffset);
  ui::ExchangeCheck(dx, kCorrectOrientation, v.correctOrientation);
  // Given the first button of the pair; the value is the position within the group and not a
  // control id.
  ui::ExchangeRadio(dx, kEvenOdd, v.overlapFill);
  ui::ExchangeCheck(dx, kKeepEpsScale, v.keepEpsScale);
  ui::ExchangeCheck(dx, kRemoveHints, v.removeHintsByMoving);
  ui::ExchangeCheck(dx, kAutoSave, v.autoSave);
  ui::ExchangeUnsigned(dx, kAutoSaveMinutes, v.autoSaveMinutes);
  ui::ExchangeCheck(dx, kBackup, v.backup);
  ui::ExchangeCheck(dx, kUnicodeStrings, v.unicodeStrings);
}

// Derives the enabled state from the controls each time, so it can be called again after any
// click. It changes no check.
void COptEditPage::UpdateDependentControls() {
  // 1572 keeps its check while disabled: the state is stored all the same.
  EnableDialogItem(this, general_page_id::kGlobalGuidelines,
                         GeneralPagesChecked(this, general_page_id::kGuidelinesTracking));
  // Does not depend on any check: ntFamily_ alone decides whether Unicode strings are offered.
  EnableDialogItem(this, general_page_id::kUnicodeStrings, ntFamily_);
}

// Sorts notifications by code first, then by control. Nothing is copied into values_ here; a
// change is noted and the exchange picks up the values later. Returning false leaves the
// notification unhandled by this page.
bool COptEditPage::OnCommand(int commandId, int code, ui::Window*) {
  using namespace general_page_id;
  if (code == ui::bn::kClicked) {
    switch (commandId) {
      case kGuidelinesTracking:
        // The only check on this page that another control depends on, so it refreshes the enabled
        // states as well as marking the page.
        UpdateDependentControls();
        MarkModified();
        return true;
      case kEvenOdd:
      case kNonZero:
      case kCorrectOrientation:
      case kRemoveHints:
      case kGlobalGuidelines:
      case kHintsTracking:
      case kKeepEpsScale:
      case kShowPosition:
      case kBitmapIcons:
      case kLeaveEcho:
      case kAutoSave:
      case kBackup:
        MarkModified();
        return true;
      default:
        break;
    }
  }
  // Edit boxes report every change of their text, so the page counts as modified while the user is
  // still typing, before the number has been read or limited.
  if (code == ui::en::kChange) {
    switch (commandId) {
      case kAscender:
      case kDescender:
      case kDuplicateX:
      case kDuplicateY:
      case kGridX:
      case kGridY:
      case kSnapDistance:
      case kTrackingOffset:
        MarkModified();
        return true;
      default:
        break;
    }
  }
  return false;
}

// The record is written first, because the grid steps passed to the glyph window are read back
// from it already limited to 16 bits. The window may be absent or closed by now, so the pointer
// and IsWindow are checked before the cast, and a window without GLYPH_WINDOW_HOOKS is passed
// over.
void COptEditPage::Store(PROGRAM_OPTIONS& options) {
  StoreGeneralOptionValues(values_, options);
  // The glyph window shows the new grid at once, before every window hears
  // of the change.
  if (glyphWindow_ != nullptr && ui::IsWindow(glyphWindow_))
    if (auto* hooks = dynamic_cast<GLYPH_WINDOW_HOOKS*>(glyphWindow_))
      hooks->SetViewGridSteps(options.EditGridX, options.EditGridY);
}

// ---------------------------------------------------------------------------
// The Font Window page.

COptFontWindow::COptFontWindow(const PROGRAM_OPTIONS& options)
    : COptionsPage(app_dialog::kOptionsFontWindow), values_(FontWindowOptionValues(options)) {
  // Repeats the call made by the General page, since either page may be the first one built.
  RegisterGeneralPages();
}

COptFontWindow::~COptFontWindow() = default;

bool COptFontWindow::OnInitDialog() {
  // The lists are filled before the values go into the controls.
  AddComboEntries(GetDlgItem(chart_page_id::kSampleSize), kChartSampleSizes);
  AddComboEntries(GetDlgItem(chart_page_id::kSorting), kChartSortings);
  // Puts the values into the controls, so it stands between filling the lists, without which there
  // is nothing to select, and UpdateDependentControls, which reads the checks.
  COptionsPage::OnInitDialog();
  UpdateDependentControls();
  return true;
}

// Covers every value of the page except the two fonts, which go through ChooseFace. The two combo
// boxes exchange a list position, negative when nothing is chosen.
void COptFontWindow::DoDataExchange(ui::DataExchange* dx) {
  using namespace chart_page_id;
  FONT_WINDOW_OPTION_VALUES& v = values_;
  ui::ExchangeComboIndex(dx, kSampleSize, v.sampleSize);
  ui::ExchangeCheck(dx, kCaptions, v.captions);
  ui::ExchangeCheck(dx, kTemplates, v.templates);
  ui::ExchangeCheck(dx, kUseTemplateFont, v.useTemplateFont);
  ui::ExchangeCheck(dx, kApplyTemplate, v.applyTemplate);
  ui::ExchangeCheck(dx, kPreviewMarks, v.previewMarks);
  ui::ExchangeCheck(dx, kHintingMarks, v.hintingMarks);
  ui::ExchangeCheck(dx, kMaskMarks, v.maskMarks);
  ui::ExchangeCheck(dx, kAutoUnicode, v.autoUnicode);
  ui::ExchangeCheck(dx, kSmoothIcons, v.smoothIcons);
  ui::ExchangeCheck(dx, kShowNotes, v.showNotes);
  ui::ExchangeCheck(dx, kDoubleClickOpens, v.doubleClickOpens);
  ui::ExchangeCheck(dx, kDoubleClickNewWindow, v.doubleClickNewWindow);
  ui::ExchangeCheck(dx, kDragDrop, v.dragDrop);
  ui::ExchangeComboIndex(dx, kSorting, v.sorting);
  ui::ExchangeCheck(dx, kAutoHide, v.autoHide);
}

// Greys what has no effect at the moment: the font buttons follow their own checks and the two
// marks follow the additional information check. A greyed check keeps its state and is still
// exchanged and stored.
void COptFontWindow::UpdateDependentControls() {
  using namespace chart_page_id;
  const bool captions = GeneralPagesChecked(this, kCaptions);
  const bool templates = GeneralPagesChecked(this, kTemplates);
  const bool marks = GeneralPagesChecked(this, kPreviewMarks);
  EnableDialogItem(this, kCaptionFont, captions);
  EnableDialogItem(this, kTemplateFont, templates);
  EnableDialogItem(this, kUseTemplateFont, templates);
  EnableDialogItem(this, kHintingMarks, marks);
  EnableDialogItem(this, kMaskMarks, marks);
}

// `face` refers to one of the two fonts in values_, so an accepted choice is kept there at once,
// while the record stays as it is until Store.
void COptFontWindow::ChooseFace(CHART_FACE& face) {
  // The dialog starts from the font the cells would get. It offers no
  // choice of character set, so the one the face has stays.
  const gfx::Font font(face.face, ui::FontHeightOfTenths(face.sizeTenths), 400, false, 0,
                       face.charSet);
  // Copied from the font object and not from `face`, because the dialog wants a height where the
  // page keeps tenths of a size.
  ui::FontDescription description;
  description.height = font.height();
  description.weight = font.weight();
  description.italic = font.italic();
  description.face = font.face();
  ui::FontDialog dialog(
      &description, ui::cf::kScreenFonts | ui::cf::kEffects | ui::cf::kInitFromDescription, this);
  // Takes the name and the size alone; a weight or an italic chosen in the dialog has no field to
  // go to. Any other result leaves the face as it was.
  if (dialog.DoModal() == ui::dlgid::kOk) {
    face.face = dialog.GetFaceName();
    face.sizeTenths = dialog.GetSize();
  }
  MarkModified();
}

bool COptFontWindow::OnCommand(int commandId, int code, ui::Window*) {
  using namespace chart_page_id;
  // Checked before the button codes because a combo box reports a new selection under a code of
  // its own.
  if (code == ui::cbn::kSelChange && (commandId == kSampleSize || commandId == kSorting)) {
    MarkModified();
    return true;
  }
  if (code != ui::bn::kClicked) return false;
  switch (commandId) {
    // The two font buttons open a dialog of their own, and ChooseFace marks the page itself, so
    // these cases do not.
    case kCaptionFont:
      ChooseFace(values_.caption);
      return true;
    case kTemplateFont:
      ChooseFace(values_.templateFace);
      return true;
    // The three checks that UpdateDependentControls reads. A check that comes to control other
    // items belongs in this group and not in the one below.
    case kCaptions:
    case kTemplates:
    case kPreviewMarks:
      UpdateDependentControls();
      MarkModified();
      return true;
    case kAutoHide:
    case kDoubleClickOpens:
    case kDoubleClickNewWindow:
    case kUseTemplateFont:
    case kAutoUnicode:
    case kSmoothIcons:
      MarkModified();
      return true;
    default:
      return false;
  }
}

// Nothing is pushed to open windows from here, unlike the General page with its grid steps.
void COptFontWindow::Store(PROGRAM_OPTIONS& options) {
  StoreFontWindowOptionValues(values_, options);
}
