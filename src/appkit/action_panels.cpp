/*
 * Makes the option panels of the program's actions: small child dialogs described by a template
 * and a table of fields. CreateActionPanel picks the panel class by dialog id, its constructor
 * registers the templates and sets the starting values, and Create then puts a window under the
 * host. From there DoDataExchange walks the table to move values between the controls and the
 * members, which outlive the window. A combo box needs its items before values are loaded, and
 * rules that enable one control by another's value read the members, so the controls must be read
 * back first.
 */
#include "appkit/action_panels.h"

#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include "appkit/envelope_panel.h"
#include "appkit/wmx_messages.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"
#include "platform/resource_images.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using ui::DialogItemTemplate;
using ui::DialogTemplate;
using ui::DialogUnits;
using PanelKind = PANEL_FIELD_KIND;

// ---------------------------------------------------------------------------
// Templates. Every panel is a disabled child without a frame, 240 x 42
// dialog units (the sidebearing and autospacing panels 239): three rows of
// controls, the icon at the top right.

// The template numbers, which are the actions' dialog ids.
namespace action_panel_id {
constexpr int32_t kRotate = 296;
constexpr int32_t kScale = 529;
constexpr int32_t kSlant = 530;
constexpr int32_t kShift = 532;
constexpr int32_t kRemove = 533;
constexpr int32_t kWidth = 534;
constexpr int32_t kBearings = 535;
constexpr int32_t kBold = 536;
constexpr int32_t k3DRotate = 540;
constexpr int32_t kShadow = 541;
constexpr int32_t kMirror = 542;
constexpr int32_t kCollege = 543;
constexpr int32_t kGradient = 545;
constexpr int32_t kAutospacing = 547;
// The envelope panel has no template in this file's table; CreateActionPanel passes this id on to
// CreateEnvelopePanel.
constexpr int32_t kEnvelope = 551;
constexpr int32_t kReverse = 561;
constexpr int32_t kRandom = 564;
constexpr int32_t kOptimize = 27284;
constexpr int32_t kAdjust = 27310;
}  // namespace action_panel_id

// The check list of the adjust panel, its item texts in list order.
constexpr int32_t kAdjustList = 1874;
// An item's place here is its bit in the mask of CTR_Adjust: left sidebearing 1, right sidebearing
// 2, width 4, kerning 8. The fallback texts run in the same order, so a change to one array must
// be made in the other, and a new order changes what a mask means.
constexpr int32_t kAdjustItemTexts[] = {4017, 4018, 4016, 4019};
constexpr const char* kAdjustItemFallbacks[] = {"Left sidebearing", "Right sidebearing", "Width",
                                                "Kerning"};

// Controls every panel row lines up on: edits 12 units high, labels two
// units lower, check boxes and radio buttons one unit lower.
DialogItemTemplate PanelLabel(const std::string& text, int id, int32_t x, int32_t y, int32_t cx,
                              uint32_t style = 0) {
  // Two units down, the 8 unit text is centred on a 12 unit edit of the same row: 2 + 8 + 2.
  return dlgitem::Label(text, id, {x, y + 2, cx, 8}, style);
}
DialogItemTemplate PanelEdit(int id, int32_t x, int32_t y, int32_t cx, uint32_t style = 0) {
  return dlgitem::EditBox(id, {x, y, cx, 12}, ws::kGroup | style);
}
DialogItemTemplate PanelCheck(const std::string& text, int id, int32_t x, int32_t y, int32_t cx) {
  return dlgitem::CheckBox(text, id, {x, y + 1, cx, 10}, ws::kGroup);
}
// The first button of a group starts it; a group ends at the next control
// that starts one (every other control of the panels does).
DialogItemTemplate PanelRadio(const std::string& text, int id, int32_t x, int32_t y, int32_t cx,
                              bool first) {
  return dlgitem::RadioButton(text, id, {x, y + 1, cx, 10},
                              first ? ws::kGroup | ws::kTabStop : 0u);
}
DialogItemTemplate PanelCombo(int id, int32_t x, int32_t y, int32_t cx) {
  // The height of 80 is more than the panel's own 42, as a combo box's template height takes in
  // the list it drops down.
  return dlgitem::ComboBox(id, {x, y, cx, 80},
                           ui::cbs::kDropDownList | ws::kVScroll | ws::kGroup);
}
// Near the right edge of the first row, or of the last for a panel whose
// first row is full (only the panels that pin the icon move it when sized).
DialogItemTemplate PanelIconItem(int32_t y = 2) {
  // The icon ends at x 233 (222 + 11), inside the 239 unit panels as well as the 240 unit ones.
  return dlgitem::Icon(kPanelIconControl, {222, y, 11, 10});
}

// The rows are 13 units apart, which leaves one unit between two edits 12 units high; an edit in
// the last row ends at 41 (29 + 12), within the panel's 42.
constexpr int32_t kPanelRow0 = 3;
constexpr int32_t kPanelRow1 = 16;
constexpr int32_t kPanelRow2 = 29;

// A panel's controls join the host's keyboard (ds::kControl): Tab from the
// host's controls goes on into the panel, as the fields are the action's
// options and a person types them.
DialogTemplate PanelTemplate(int32_t width, std::vector<DialogItemTemplate> items) {
  DialogTemplate t;
  // The style holds kDisabled and leaves out kVisible, so a new panel takes no input until
  // ActionPanelOn::Show enables and shows it.
  t.style = ws::kChild | ws::kDisabled | ui::ds::kControl | ui::ds::kSetFont;
  t.units = {0, 0, width, 42};
  t.items = std::move(items);
  return t;
}

// Labels that a rule has to reach carry an id of their own, such as 1423 in the scale panel; the
// labels numbered -1 are not looked up by any code here.
DialogTemplate ShiftPanelTemplate() {
  return PanelTemplate(240, {
      PanelLabel("Horizontal shift:", -1, 4, kPanelRow0, 72),
      PanelEdit(1434, 78, kPanelRow0, 44),
      PanelLabel("Vertical shift:", -1, 4, kPanelRow1, 72),
      PanelEdit(1435, 78, kPanelRow1, 44),
      PanelCheck("Shift the Mask layer", 1836, 4, kPanelRow2, 110),
      PanelIconItem(),
  });
}

DialogTemplate MirrorPanelTemplate() {
  return PanelTemplate(240, {
      PanelCheck("Vertical mirror", 1465, 4, kPanelRow0, 110),
      PanelCheck("Horizontal mirror", 1466, 4, kPanelRow1, 110),
      PanelIconItem(),
  });
}

DialogTemplate ScalePanelTemplate() {
  DialogItemTemplate centred = dlgitem::CheckBox("Centered scale", 1414, {192, 30, 28, 10},
                                                 ws::kGroup | ws::kDisabled);
  centred.style &= ~ws::kVisible;
  return PanelTemplate(240, {
      PanelLabel("Scale center:", -1, 4, kPanelRow0, 52),
      PanelCombo(1415, 58, kPanelRow0, 92),
      PanelCheck("Scale hints", 1422, 158, kPanelRow0, 60),
      PanelLabel("Horizontal scale:", -1, 4, kPanelRow1, 66),
      PanelEdit(1419, 72, kPanelRow1, 40),
      PanelCheck("Proportional scale", 1421, 120, kPanelRow1, 96),
      PanelLabel("Vertical scale:", 1423, 4, kPanelRow2, 66),
      PanelEdit(1420, 72, kPanelRow2, 40),
      PanelCheck("Scale metrics", 1424, 120, kPanelRow2, 70),
      centred,
      PanelIconItem(),
  });
}

// The centre fields of the last row start disabled, which agrees with a combo that is not on
// "Exact position"; CTR_Rotate::ApplyRules enables them. The two radio buttons must stay next to
// each other, since the second belongs to the group that the first one starts.
DialogTemplate RotatePanelTemplate() {
  return PanelTemplate(240, {
      PanelLabel("Rotate around:", -1, 4, kPanelRow0, 60),
      PanelCombo(1414, 66, kPanelRow0, 92),
      PanelLabel("Rotation angle:", -1, 4, kPanelRow1, 60),
      PanelEdit(1411, 66, kPanelRow1, 34),
      PanelRadio("Clockwise", 1412, 103, kPanelRow1, 50, true),
      PanelRadio("Counterclockwise", 1413, 155, kPanelRow1, 82, false),
      PanelLabel("Rotation center:", 1417, 4, kPanelRow2, 60, ws::kDisabled),
      PanelEdit(1415, 66, kPanelRow2, 36, ws::kDisabled),
      PanelLabel(":", 1418, 104, kPanelRow2, 4, ws::kDisabled),
      PanelEdit(1416, 110, kPanelRow2, 36, ws::kDisabled),
      PanelIconItem(),
  });
}

DialogTemplate SlantPanelTemplate() {
  return PanelTemplate(240, {
      PanelLabel("Slant center:", -1, 4, kPanelRow0, 52),
      PanelCombo(1415, 58, kPanelRow0, 92),
      PanelLabel("Slant angle:", -1, 4, kPanelRow1, 52),
      PanelEdit(1424, 58, kPanelRow1, 40),
      PanelRadio("Slant to the right", 1426, 4, kPanelRow2, 90, true),
      PanelRadio("Slant to the left", 1427, 100, kPanelRow2, 90, false),
      PanelIconItem(),
  });
}

// The check box at the right of the first row reaches x 236 (128 + 108) and so covers the icon's
// usual place at 222; the icon goes to y 28 instead. CTR_Remove leaves out the kPinIcon trait for
// the same reason, as pinning would move the icon back to the top when the panel is sized.
DialogTemplate RemovePanelTemplate() {
  return PanelTemplate(240, {
      PanelCheck("Remove horizontal guidelines", 1438, 4, kPanelRow0, 122),
      PanelCheck("Remove horizontal hints", 1436, 128, kPanelRow0, 108),
      PanelCheck("Remove vertical guidelines", 1439, 4, kPanelRow1, 122),
      PanelCheck("Remove vertical hints", 1437, 128, kPanelRow1, 108),
      PanelCheck("Also remove links", 1440, 4, kPanelRow2, 122),
      PanelIconItem(28),
  });
}

// CTR_Reverse lists only the first button, 1546, in its field table. The value is the place of the
// chosen button within the group (0 all contours, 1 clockwise, 2 counterclockwise), so the order
// of these three items matters.
DialogTemplate ReversePanelTemplate() {
  return PanelTemplate(240, {
      PanelRadio("Reverse all contours", 1546, 4, kPanelRow0, 180, true),
      PanelRadio("Set clockwise (TrueType) direction", 1547, 4, kPanelRow1, 180, false),
      PanelRadio("Set counterclockwise (Type 1) direction", 1548, 4, kPanelRow2, 180, false),
      PanelIconItem(),
  });
}

DialogTemplate WidthPanelTemplate() {
  return PanelTemplate(240, {
      PanelCombo(1871, 4, kPanelRow0, 104),
      PanelLabel("Set width to:", -1, 4, kPanelRow1, 54),
      PanelEdit(1442, 60, kPanelRow1, 44),
      PanelCheck("Shift the Mask layer", 1872, 4, kPanelRow2, 110),
      PanelIconItem(),
  });
}

// Edit 1447 is the bottom of the band and 1446 its top, with the labels 1724 and 1725;
// CTR_Bearings enables the four together by check box 1723. The second row just fits: "Shift Mask"
// ends at 238 (186 + 52) of 239.
DialogTemplate BearingsPanelTemplate() {
  return PanelTemplate(239, {
      PanelLabel("Left sidebearing:", -1, 4, kPanelRow0, 74),
      PanelCombo(1469, 78, kPanelRow0, 62),
      PanelEdit(1444, 142, kPanelRow0, 40),
      PanelLabel("Right sidebearing:", -1, 4, kPanelRow1, 74),
      PanelCombo(1470, 78, kPanelRow1, 62),
      PanelEdit(1445, 142, kPanelRow1, 40),
      PanelCheck("Shift Mask", 1873, 186, kPanelRow1, 52),
      PanelCheck("Limit bounding box", 1723, 4, kPanelRow2, 84),
      PanelLabel("Bottom:", 1724, 92, kPanelRow2, 30),
      PanelEdit(1447, 124, kPanelRow2, 36),
      PanelLabel("Top:", 1725, 166, kPanelRow2, 20),
      PanelEdit(1446, 188, kPanelRow2, 36),
      PanelIconItem(),
  });
}

// The labels and the combo of a row read as one sentence, as in "Shape of glyph should [Medium]
// inflate on metrics", so a new wording has to fit around the choices filled in by
// CTR_Autospacing.
DialogTemplate AutospacingPanelTemplate() {
  return PanelTemplate(239, {
      PanelLabel("Shape of glyph should", -1, 4, kPanelRow0, 86),
      PanelCombo(1485, 92, kPanelRow0, 56),
      PanelLabel("inflate on metrics", -1, 151, kPanelRow0, 72),
      PanelLabel("Leave", -1, 4, kPanelRow1, 24),
      PanelCombo(1484, 30, kPanelRow1, 60),
      PanelLabel("white space around glyph", -1, 94, kPanelRow1, 104),
      PanelIconItem(),
  });
}

// The items run by column and not by row: the two radio buttons have to follow each other to form
// one group, which ends at check box 1450.
DialogTemplate BoldPanelTemplate() {
  return PanelTemplate(240, {
      PanelRadio("Change weight of the glyph", 1446, 4, kPanelRow0, 124, true),
      PanelRadio("Make outline version of glyph", 1447, 4, kPanelRow1, 124, false),
      PanelCheck("Keep glyph's dimensions", 1450, 4, kPanelRow2, 124),
      PanelLabel("Hor. weight:", -1, 131, kPanelRow0, 51),
      PanelEdit(1448, 183, kPanelRow0, 34),
      PanelLabel("Vert. weight:", -1, 131, kPanelRow1, 51),
      PanelEdit(1449, 183, kPanelRow1, 34),
      PanelCheck("Make round corners", 1451, 134, kPanelRow2, 96),
      PanelIconItem(),
  });
}

DialogTemplate CollegePanelTemplate() {
  return PanelTemplate(240, {
      PanelLabel("Distance to outline:", -1, 4, kPanelRow0, 80),
      PanelEdit(1467, 86, kPanelRow0, 44),
      PanelLabel("Weight of outlline:", -1, 4, kPanelRow1, 80),
      PanelEdit(1468, 86, kPanelRow1, 44),
      PanelIconItem(),
  });
}

// Control ids are unique within one panel only: 1436 is an edit here and a check box in the remove
// panel. A field table must therefore be read beside its own template.
DialogTemplate ShadowPanelTemplate() {
  return PanelTemplate(240, {
      PanelLabel("Horizontal shift:", -1, 4, kPanelRow0, 80),
      PanelEdit(1434, 86, kPanelRow0, 44),
      PanelLabel("Vertical shift:", -1, 4, kPanelRow1, 80),
      PanelEdit(1435, 86, kPanelRow1, 44),
      PanelLabel("Weight of outlline:", -1, 4, kPanelRow2, 80),
      PanelEdit(1436, 86, kPanelRow2, 44),
      PanelIconItem(),
  });
}

DialogTemplate Rotate3DPanelTemplate() {
  return PanelTemplate(240, {
      PanelLabel("Y Rotation:", -1, 4, kPanelRow0, 50),
      PanelEdit(1462, 56, kPanelRow0, 50),
      PanelLabel("Z Rotation:", 1423, 4, kPanelRow1, 50),
      PanelEdit(1463, 56, kPanelRow1, 50),
      PanelIconItem(),
  });
}

DialogTemplate GradientPanelTemplate() {
  return PanelTemplate(240, {
      PanelRadio("Top to bottom", 1477, 4, kPanelRow0, 74, true),
      PanelRadio("Bottom to top", 1478, 4, kPanelRow1, 74, false),
      PanelLabel("Begin from position:", -1, 84, kPanelRow0, 82),
      PanelEdit(1475, 168, kPanelRow0, 44),
      PanelLabel("Proceed to position:", -1, 84, kPanelRow1, 82),
      PanelEdit(1476, 168, kPanelRow1, 44),
      PanelLabel("Number of stripes:", -1, 84, kPanelRow2, 82),
      PanelEdit(1479, 168, kPanelRow2, 44),
      PanelIconItem(),
  });
}

// The ids 1419, 1420, 1421 and 1423 are the ones the scale panel uses, which lets
// ProportionalActionPanel serve both panels.
DialogTemplate RandomPanelTemplate() {
  return PanelTemplate(240, {
      PanelCheck("Proportional offset", 1421, 4, kPanelRow0, 96),
      PanelLabel("Horizontal offset:", -1, 4, kPanelRow1, 70),
      PanelEdit(1419, 76, kPanelRow1, 44),
      PanelLabel("Vertical offset", 1423, 4, kPanelRow2, 70),
      PanelEdit(1420, 76, kPanelRow2, 44),
      PanelIconItem(),
  });
}

DialogTemplate OptimizePanelTemplate() {
  return PanelTemplate(240, {
      PanelLabel("Outline simplification level:", -1, 4, kPanelRow0, 112),
      PanelCombo(1727, 118, kPanelRow0, 100),
      PanelLabel("Auto-alignment level:", -1, 4, kPanelRow1, 112),
      PanelCombo(1728, 118, kPanelRow1, 100),
      PanelIconItem(),
  });
}

// The check list spans all three rows, from y 2 to 40. It is owner drawn so that the check marks
// can be painted, and kHasStrings keeps the item texts in the list itself.
DialogTemplate AdjustPanelTemplate() {
  return PanelTemplate(240, {
      dlgitem::Control(ui::control_class::kCheckListBox, "", kAdjustList, {4, 2, 92, 38},
                       ws::kVisible | ws::kTabStop | ws::kGroup | ws::kBorder | ws::kVScroll |
                           ui::lbs::kOwnerDrawFixed | ui::lbs::kHasStrings),
      PanelCheck("Shift the Mask layer", 1872, 102, kPanelRow0, 110),
      PanelCheck("Use the measurement line", 1974, 102, kPanelRow1, 116),
      PanelLabel("Adjust by:", -1, 102, kPanelRow2, 40),
      PanelEdit(1876, 144, kPanelRow2, 36),
      PanelCombo(1875, 184, kPanelRow2, 50),
      PanelIconItem(),
  });
}

// Each panel's constructor calls this, but the lambda runs only for the first call, as it
// initialises a function-local static.
void RegisterActionPanelTemplates() {
  static const bool done = [] {
    struct Entry {
      int32_t id;
      DialogTemplate (*make)();
    };
    // Pairs a dialog id with the function that builds its template. A new panel needs an entry
    // here, and a case in CreateActionPanel as well.
    static const Entry entries[] = {
        {action_panel_id::kShift, ShiftPanelTemplate},
        {action_panel_id::kMirror, MirrorPanelTemplate},
        {action_panel_id::kScale, ScalePanelTemplate},
        {action_panel_id::kRotate, RotatePanelTemplate},
        {action_panel_id::kSlant, SlantPanelTemplate},
        {action_panel_id::kRemove, RemovePanelTemplate},
        {action_panel_id::kReverse, ReversePanelTemplate},
        {action_panel_id::kWidth, WidthPanelTemplate},
        {action_panel_id::kBearings, BearingsPanelTemplate},
        {action_panel_id::kAutospacing, AutospacingPanelTemplate},
        {action_panel_id::kBold, BoldPanelTemplate},
        {action_panel_id::kCollege, CollegePanelTemplate},
        {action_panel_id::kShadow, ShadowPanelTemplate},
        {action_panel_id::k3DRotate, Rotate3DPanelTemplate},
        {action_panel_id::kGradient, GradientPanelTemplate},
        {action_panel_id::kRandom, RandomPanelTemplate},
        {action_panel_id::kOptimize, OptimizePanelTemplate},
        {action_panel_id::kAdjust, AdjustPanelTemplate},
    };
    // The templates live as long as the program: the registry keeps pointers.
    static std::vector<DialogTemplate> templates;
    // The registry is given the addresses of the vector's elements, so the vector must not
    // reallocate after that. The space is reserved at once, and the registering waits in a second
    // loop until the last template is in place.
    templates.reserve(std::size(entries));
    for (const Entry& e : entries)
      templates.push_back(e.make());
    for (size_t i = 0; i < std::size(entries); ++i)
      ui::RegisterDialogTemplate(res::kProgramModule, entries[i].id, &templates[i]);
    return true;
  }();
  (void)done;
}

// The items of the combo boxes, in list order.
const std::vector<std::string>& PanelCentreItems() {
  // A centre is exchanged as its index in this list: 0 the origin, 1 the centre of the character,
  // 2 the anchor. CTR_Rotate appends its own item as index 3, so an item added here would also
  // move kExactPosition.
  static const std::vector<std::string> items = {"Origin point (0,0)", "Center of character",
                                                 "\"Zero\" anchor"};
  return items;
}

// Has to run before values are loaded into the combo, because ExchangePanelCombo tests an index
// against the number of items. The old content is cleared first, so a second call does not double
// the list; a control that is missing or no combo box is passed over.
void FillPanelCombo(ui::Dialog* dialog, int32_t control, const std::vector<std::string>& items) {
  auto* combo = dynamic_cast<ui::ComboBox*>(dialog->GetDlgItem(control));
  if (!combo) return;
  combo->ResetContent();
  for (const std::string& item : items)
    combo->AddString(item);
}

// " %e": a single-precision number at the start of the text after blanks, 0
// when there is none; read the same under any locale.
double LeadingPanelNumber(const std::string& text) {
  // An empty text or one of blanks alone gives 0 here, before the text is indexed.
  size_t i = text.find_first_not_of(" \t\r\n\v\f");
  if (i == std::string::npos) return 0;
  // std::from_chars does not accept a leading plus sign, so it is stepped over by hand; a minus
  // sign is left for it to read.
  if (text[i] == '+') ++i;
  float value = 0;
  const char* first = text.data() + i;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  (void)end;
  // What follows the number is ignored, so "12.5x" gives 12.5. A text without a number, such as
  // "-", gives 0, and so does one outside the range of float. The value is widened from single
  // precision: "0.1" comes back as about 0.1000000015.
  return error == std::errc() ? double(value) : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The combo exchange.

void ExchangePanelCombo(ui::DataExchange* dx, int controlId, int32_t& index) {
  // After a field has been refused, the combos that come later in the same exchange are left
  // alone, both their controls and their members.
  if (dx->failed()) return;
  ui::Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  const auto count = int32_t(w->Send(ui::cb::kGetCount));
  // Take a list of three items. Index 7 is outside it, so loading shows no choice, and saving with
  // nothing chosen keeps the 7. Index 1 is inside it, so saving with nothing chosen stores -1.
  const bool inList = index >= 0 && index < count;
  if (dx->saving()) {
    const auto selected = int32_t(w->Send(ui::cb::kGetCurSel));
    // Nothing chosen over a value outside the list: the value stays.
    if (selected >= 0 || inList) index = selected;
    return;
  }
  // The index -1 clears the selection; the step through intptr_t carries its sign into the wider,
  // unsigned WPARAM.
  w->Send(ui::cb::kSetCurSel, ui::WPARAM(intptr_t(inList ? index : -1)));
}

// ---------------------------------------------------------------------------
// The panel base.

template <class DialogBase>
ActionPanelOn<DialogBase>::ActionPanelOn(int32_t templateId, std::vector<PANEL_FIELD> fields,
                                         uint32_t traits)
    : DialogBase(templateId), fields_(std::move(fields)), traits_(traits) {
  // The templates have to be registered before Create looks one up by its id, so the constructor
  // sees to it. It then gives each field its starting value, which lets the members be read and
  // set without a window. Real fields are kept through SetReal and the other kinds through SetInt.
  RegisterActionPanelTemplates();
  for (const PANEL_FIELD& f : fields_) {
    if (f.kind == PanelKind::kReal)
      SetReal(f.control, f.initial);
    else
      SetInt(f.control, int32_t(f.initial));
  }
}

// A panel deleted while its window exists takes the window with it. The derived part of the object
// is already gone by then, so messages sent during the destruction reach this class's handlers and
// not the overrides of the concrete panel.
template <class DialogBase>
ActionPanelOn<DialogBase>::~ActionPanelOn() {
  if (this->created()) ui::Window::Destroy();
}

// The host must also be a window, and one that has been created, since it becomes the panel's
// parent; otherwise nothing is made and the answer is false. It is false too when this panel
// already has a window.
template <class DialogBase>
bool ActionPanelOn<DialogBase>::Create(int32_t dialogId, ACTION_HOST* host) {
  auto* parent = dynamic_cast<ui::Window*>(host);
  if (!parent || !parent->created() || this->created()) return false;
  // The id passed in takes the place of the one given to the constructor. The fields stay the
  // same, so it has to name a template with the same control ids.
  this->SetTemplateId(dialogId);
  this->SetParentWindow(parent);
  return ui::Dialog::Create(parent);
}

template <class DialogBase>
void ActionPanelOn<DialogBase>::MoveTo(const IRECT& rect) {
  if (!this->created()) return;
  this->MoveWindow(ui::Rect{rect.xmin, rect.ymin, rect.xmax, rect.ymax}, true);
}

template <class DialogBase>
bool ActionPanelOn<DialogBase>::UpdateData(bool fromControls) {
  // Without a window the members are all there is: nothing to refuse.
  if (!this->created()) return true;
  // Loading can change the values that the rules depend on, so the dependent controls are set
  // again afterwards. Reading back does not do this: a handler that reads the controls calls
  // ApplyRules itself.
  const bool ok = ui::Dialog::UpdateData(fromControls);
  if (!fromControls) ApplyRules();
  return ok;
}

template <class DialogBase>
void ActionPanelOn<DialogBase>::Show() {
  if (!this->created()) return;
  // Undoes the kDisabled style from the template before the panel appears.
  this->Enable(true);
  ui::Window::Show(ui::sw::kShow);
}

// Takes down the window but not the object; the members keep the values they last had and
// UpdateData then answers true without doing anything.
template <class DialogBase>
void ActionPanelOn<DialogBase>::Destroy() {
  if (this->created()) ui::Window::Destroy();
}

// Runs the fields in table order, in the direction dx says. A value goes through a local copy that
// starts from the member, so an exchange that leaves the copy alone leaves the member as it was.
template <class DialogBase>
void ActionPanelOn<DialogBase>::DoDataExchange(ui::DataExchange* dx) {
  for (const PANEL_FIELD& f : fields_) {
    const int c = f.control;
    // The kind must agree with the control in the template and with the store the constructor
    // filled: kReal reads through Real, the other kinds through Int.
    switch (f.kind) {
      case PanelKind::kInteger: {
        int32_t v = Int(c);
        ui::ExchangeInt(dx, c, v);
        SetInt(c, v);
        break;
      }
      case PanelKind::kUnsigned: {
        // Members are held as signed 32-bit integers, so a large unsigned value is kept by its
        // bits: 3000000000 is stored as -1294967296 and turns back into 3000000000 at the next
        // exchange.
        auto v = uint32_t(Int(c));
        ui::ExchangeUnsigned(dx, c, v);
        SetInt(c, int32_t(v));
        break;
      }
      case PanelKind::kReal: {
        double v = Real(c);
        ui::ExchangeReal(dx, c, v);
        SetReal(c, v);
        break;
      }
      case PanelKind::kCheck: {
        int v = Int(c);
        ui::ExchangeCheck(dx, c, v);
        SetInt(c, v);
        break;
      }
      case PanelKind::kRadio: {
        // The control id is that of the group's first button, and the value is the place of the
        // chosen one, with -1 for none.
        int v = Int(c);
        ui::ExchangeRadio(dx, c, v);
        SetInt(c, v);
        break;
      }
      case PanelKind::kCombo: {
        int32_t v = Int(c);
        ExchangePanelCombo(dx, c, v);
        SetInt(c, v);
        break;
      }
    }
  }
}

template <class DialogBase>
bool ActionPanelOn<DialogBase>::OnInitDialog() {
  // The icon is kept in a member because the picture control is given a plain pointer to it.
  // Without the icon or the control the panel opens all the same.
  if ((icon_ = gfx::LoadResourceIcon(kPanelIcon)))
    if (auto* picture = dynamic_cast<ui::Static*>(this->GetDlgItem(kPanelIconControl)))
      picture->SetIcon(icon_.get());
  const bool focusFirst = DialogBase::OnInitDialog();
  // The rules come after the base has set up the dialog, so the dependent controls open in the
  // state their members call for.
  ApplyRules();
  return focusFirst;
}

template <class DialogBase>
bool ActionPanelOn<DialogBase>::PreTranslateMessage(ui::Message& message) {
  // The host moves the focus in and out of the panel, but Enter and Esc
  // typed in it stay the panel's: they take or put back its values instead
  // of pressing the host's buttons. The panel's own base goes first, as it
  // hands keys to a popup menu that is open.
  if (DialogBase::PreTranslateMessage(message)) return true;
  // IsDialogMessage turns the two keys into this panel's OnOK and OnCancel. Other keys get false
  // here, which leaves them, Tab among them, to the host.
  if (message.message == ui::msg::kKeyDown &&
      (message.wParam == ui::vk::kReturn || message.wParam == ui::vk::kEscape))
    return ui::IsDialogMessage(this, message);
  return false;
}

template <class DialogBase>
void ActionPanelOn<DialogBase>::OnOK() {
  // The parent is told of Enter by a request with 1, and of Esc by one with 0 in OnCancel. The
  // controls are not read back on this path; a host that wants the typed values has to call
  // UpdateData.
  if (traits_ & panel_trait::kForwardKeys) {
    if (ui::Window* parent = this->GetParent()) parent->Send(WMX_REQUEST, 1, 0);
    return;
  }
  // The other panels read their controls back (a bad number says so) and
  // stay where they are: a panel is never ended like a dialog.
  ui::Dialog::UpdateData(true);
}

// Without kForwardKeys Esc does nothing. The base's OnCancel is not called in either case, so the
// panel's window stays.
template <class DialogBase>
void ActionPanelOn<DialogBase>::OnCancel() {
  if (traits_ & panel_trait::kForwardKeys)
    if (ui::Window* parent = this->GetParent()) parent->Send(WMX_REQUEST, 0, 0);
}

template <class DialogBase>
ui::LRESULT ActionPanelOn<DialogBase>::WindowProc(uint32_t message, ui::WPARAM wParam,
                                                  ui::LPARAM lParam) {
  // The base goes first, so that the client width read below is already the new one.
  const ui::LRESULT result = DialogBase::WindowProc(message, wParam, lParam);
  if (message == ui::msg::kSize && (traits_ & panel_trait::kPinIcon)) {
    // The left edge is put 20 pixels from the right, so a client width of 400 gives x 380. The two
    // zeros are no size: kNoSize makes the call ignore them. The lookup may find nothing while the
    // controls are not yet made or already gone.
    if (ui::Window* icon = this->GetDlgItem(kPanelIconControl); icon && ui::IsWindow(icon))
      icon->SetWindowPos(nullptr, this->GetClientRect().Width() - 20, 4, 0, 0,
                         ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
  return result;
}

// Ids the panel does not have are skipped, so a rule may be applied before the controls exist.
template <class DialogBase>
void ActionPanelOn<DialogBase>::EnableControls(std::initializer_list<int32_t> controls,
                                               bool enable) {
  for (int32_t id : controls)
    if (ui::Window* w = this->GetDlgItem(id)) w->Enable(enable);
}

// The member functions are defined in this source file, so the two bases in use are instantiated
// here. A panel on a third base needs its own line, or its program will not link.
template class ActionPanelOn<ui::Dialog>;
template class ActionPanelOn<CKIVDialog>;

// ---------------------------------------------------------------------------
// The panels.

namespace {
constexpr uint32_t kPanelKeys = panel_trait::kForwardKeys;
constexpr uint32_t kPanelPin = panel_trait::kPinIcon;
}  // namespace

// The panels' own bases: named outside the file's private namespace, as the
// panel classes that derive from them are.

// A panel whose only work is the exchange.
class PlainActionPanel : public CActionPanel {
 public:
  using CActionPanel::CActionPanel;
};

// The panels whose controls answer clicks and typing: a command of a control
// reaches OnPanelCommand once the panel is initialised and while no exchange
// is running (an exchange's own writes to the edits change nothing).
class ReactiveActionPanel : public CActionPanel {
 public:
  using CActionPanel::CActionPanel;

  void DoDataExchange(ui::DataExchange* dx) override {
    // A count and not a flag: if one exchange runs inside another, the guard stays up until the
    // outer one has ended.
    ++exchanging_;
    CActionPanel::DoDataExchange(dx);
    --exchanging_;
  }
  bool OnInitDialog() override {
    const bool r = CActionPanel::OnInitDialog();
    // Set after the base has finished, so that notifications from filling the lists and loading
    // the first values do not reach OnPanelCommand.
    initialised_ = true;
    return r;
  }
  bool OnCommand(int commandId, int code, ui::Window* control) override {
    // The base gets the command first and can end it by answering true. A command held back by the
    // guards below answers false, as one nobody handled.
    if (CActionPanel::OnCommand(commandId, code, control)) return true;
    if (!initialised_ || exchanging_ > 0) return false;
    return OnPanelCommand(commandId, code);
  }

 protected:
  // Handles one notification of a control and answers true when it took it. The members still hold
  // the values from before the change, so an implementation reads the controls back before it
  // relies on them.
  virtual bool OnPanelCommand(int commandId, int code) = 0;
  // Reads every control back into the members; false when one was refused.
  bool ReadBack() { return ui::Dialog::UpdateData(true); }

 private:
  int exchanging_ = 0;
  bool initialised_ = false;
};

// Shift: two offsets and the mask flag.
class CTR_Shift : public PlainActionPanel {
 public:
  CTR_Shift()
      : PlainActionPanel(action_panel_id::kShift,
                         {{1434, PanelKind::kInteger}, {1435, PanelKind::kInteger}, {1836, PanelKind::kCheck}},
                         kPanelKeys | kPanelPin) {}
};

class CTR_Mirror : public PlainActionPanel {
 public:
  CTR_Mirror()
      : PlainActionPanel(action_panel_id::kMirror, {{1465, PanelKind::kCheck}, {1466, PanelKind::kCheck}}, kPanelKeys | kPanelPin) {}
};

// Scale and random offset: with the proportional box checked the vertical
// value follows the horizontal one and its edit is disabled.
class ProportionalActionPanel : public ReactiveActionPanel {
 public:
  // These ids appear in the templates of both the scale and the random panel, so a change here has
  // to be made in the two of them.
  static constexpr int32_t kProportional = 1421;
  static constexpr int32_t kHorizontal = 1419;
  static constexpr int32_t kVertical = 1420;
  static constexpr int32_t kVerticalLabel = 1423;

  using ReactiveActionPanel::ReactiveActionPanel;

 protected:
  void ApplyRules() override {
    // The rule looks at the member and not at the check box, which is why the click handler reads
    // the controls back before it applies the rules.
    EnableControls({kVertical, kVerticalLabel}, Int(kProportional) == 0);
  }
  bool OnPanelCommand(int commandId, int code) override {
    if (commandId == kProportional && code == ui::bn::kClicked) {
      // The result may be ignored: the proportional box is the first field in both tables, so its
      // member is taken even if an edit after it is refused, and the rule follows the box.
      ReadBack();
      ApplyRules();
      return true;
    }
    // Typing in the vertical edit is not handled, so writing to that edit from FollowHorizontal
    // does not call it again.
    if (commandId == kHorizontal && code == ui::en::kChange && Int(kProportional) != 0) {
      FollowHorizontal();
      return true;
    }
    return false;
  }
  // Called on a change of the horizontal edit while the proportional member is set. The
  // implementation has to bring both the vertical member and the vertical edit up to date.
  virtual void FollowHorizontal() = 0;
};

// The scales are real numbers here, while CTR_Random has integers, so the two classes copy the
// horizontal value in different ways. "Scale metrics" (1424) starts checked.
class CTR_Scale : public ProportionalActionPanel {
 public:
  CTR_Scale()
      : ProportionalActionPanel(action_panel_id::kScale,
                                {{kProportional, PanelKind::kCheck},
                                 {kHorizontal, PanelKind::kReal},
                                 {kVertical, PanelKind::kReal},
                                 {1422, PanelKind::kCheck},
                                 {1424, PanelKind::kCheck, 1},
                                 {1415, PanelKind::kCombo}},
                                kPanelKeys | kPanelPin) {}

  bool OnInitDialog() override {
    // Filled before the base runs: in an empty list even index 0 counts as outside and would be
    // loaded as no choice.
    FillPanelCombo(this, 1415, PanelCentreItems());
    return ProportionalActionPanel::OnInitDialog();
  }

 protected:
  // The vertical edit shows the very characters of the horizontal one; both
  // values take the number they begin with.
  void FollowHorizontal() override {
    // The text is parsed directly instead of through an exchange, so a half-typed number brings up
    // no message. With "12." both values are 12 and the vertical edit shows "12."; with an empty
    // edit both are 0.
    const std::string text = GetDlgItemText(kHorizontal);
    const double value = LeadingPanelNumber(text);
    SetReal(kHorizontal, value);
    SetReal(kVertical, value);
    SetDlgItemText(kVertical, text);
  }
};

class CTR_Random : public ProportionalActionPanel {
 public:
  CTR_Random()
      : ProportionalActionPanel(action_panel_id::kRandom,
                                {{kProportional, PanelKind::kCheck},
                                 {kHorizontal, PanelKind::kInteger},
                                 {kVertical, PanelKind::kInteger}},
                                kPanelKeys | kPanelPin) {}

 protected:
  // Every complete integer typed is copied; the horizontal edit keeps its
  // caret while the controls are written again.
  void FollowHorizontal() override {
    // A refused edit ends the copying here, with the controls not rewritten and the vertical value
    // not copied.
    if (!ReadBack()) return;
    SetInt(kVertical, Int(kHorizontal));
    auto* edit = dynamic_cast<ui::Edit*>(GetDlgItem(kHorizontal));
    // Loading the controls rewrites the horizontal edit too, which can move its caret, so the
    // selection and the text are noted first.
    uint32_t start = 0, end = 0;
    if (edit) edit->GetSel(&start, &end);
    const std::string before = edit ? ui::ControlText(edit) : std::string();
    // This writes to the horizontal edit while it is being handled. The change notice that follows
    // is held back by the exchange count in ReactiveActionPanel, so the copying does not start
    // over.
    ui::Dialog::UpdateData(false);
    // The old offsets fit only the old text. If the number was written back in another form, the
    // selection is left where the edit put it.
    if (edit && ui::ControlText(edit) == before) edit->SetSel(int(start), int(end));
  }
};

// Rotation: the centre fields count only for "Exact position".
class CTR_Rotate : public ReactiveActionPanel {
 public:
  static constexpr int32_t kCentreMode = 1414;
  // The index of the item that OnInitDialog appends after the three shared centres; the two have
  // to stay in step.
  static constexpr int32_t kExactPosition = 3;

  CTR_Rotate()
      : ReactiveActionPanel(action_panel_id::kRotate,
                            {{1411, PanelKind::kReal},
                             {1412, PanelKind::kRadio},
                             {kCentreMode, PanelKind::kCombo},
                             {1415, PanelKind::kInteger},
                             {1416, PanelKind::kInteger}},
                            kPanelKeys | kPanelPin) {}

  bool OnInitDialog() override {
    // A copy, since the shared list is a static that the scale and slant panels use too, and they
    // have no exact position.
    std::vector<std::string> items = PanelCentreItems();
    items.push_back("Exact position");
    FillPanelCombo(this, kCentreMode, items);
    return ReactiveActionPanel::OnInitDialog();
  }

 protected:
  void ApplyRules() override {
    // Beside the two edits 1415 and 1416 this covers their labels, 1417 and the colon 1418, so the
    // row changes as a whole.
    EnableControls({1415, 1416, 1417, 1418}, Int(kCentreMode) == kExactPosition);
  }
  bool OnPanelCommand(int commandId, int code) override {
    if (commandId != kCentreMode || code != ui::cbn::kSelChange) return false;
    // Read back first, because ApplyRules takes the centre mode from the member.
    ReadBack();
    ApplyRules();
    return true;
  }
};

class CTR_Slant : public PlainActionPanel {
 public:
  CTR_Slant()
      : PlainActionPanel(action_panel_id::kSlant,
                         {{1424, PanelKind::kReal}, {1426, PanelKind::kRadio, -1}, {1415, PanelKind::kCombo}},
                         kPanelKeys | kPanelPin) {}
  bool OnInitDialog() override {
    FillPanelCombo(this, 1415, PanelCentreItems());
    return PlainActionPanel::OnInitDialog();
  }
};

class CTR_Remove : public PlainActionPanel {
 public:
  CTR_Remove()
      : PlainActionPanel(action_panel_id::kRemove,
                         {{1438, PanelKind::kCheck},
                          {1436, PanelKind::kCheck},
                          {1439, PanelKind::kCheck},
                          {1437, PanelKind::kCheck},
                          {1440, PanelKind::kCheck}},
                         kPanelKeys) {}
};

// With no traits, Enter reads the controls back instead of telling the host, and the icon stays
// where the template puts it. The radio group starts at -1, with no direction chosen.
class CTR_Reverse : public PlainActionPanel {
 public:
  CTR_Reverse() : PlainActionPanel(action_panel_id::kReverse, {{1546, PanelKind::kRadio, -1}}, 0) {}
};

class CTR_Width : public PlainActionPanel {
 public:
  CTR_Width()
      : PlainActionPanel(action_panel_id::kWidth,
                         {{1871, PanelKind::kCombo}, {1442, PanelKind::kInteger}, {1872, PanelKind::kCheck}},
                         kPanelKeys | kPanelPin) {}
  bool OnInitDialog() override {
    FillPanelCombo(this, 1871,
                   {"Center character", "Align to left margin", "Align to right margin"});
    return PlainActionPanel::OnInitDialog();
  }
};

// Sidebearings: the top and bottom of the band count only when the band
// limits the measuring.
class CTR_Bearings : public ReactiveActionPanel {
 public:
  static constexpr int32_t kLimit = 1723;

  CTR_Bearings()
      : ReactiveActionPanel(action_panel_id::kBearings,
                            {{1444, PanelKind::kInteger},
                             {1445, PanelKind::kInteger},
                             {1469, PanelKind::kCombo},
                             {1470, PanelKind::kCombo},
                             {1447, PanelKind::kInteger},
                             {1446, PanelKind::kInteger},
                             {kLimit, PanelKind::kCheck},
                             {1873, PanelKind::kCheck}},
                            kPanelKeys | kPanelPin) {}

  bool OnInitDialog() override {
    // Both sides share the list, so an index means the same for left and right; 3 is "Do nothing".
    const std::vector<std::string> modes = {"Set equal to", "Increase by", "Decrease by",
                                            "Do nothing"};
    FillPanelCombo(this, 1469, modes);
    FillPanelCombo(this, 1470, modes);
    return ReactiveActionPanel::OnInitDialog();
  }

 protected:
  void ApplyRules() override { EnableControls({1446, 1447, 1725, 1724}, Int(kLimit) != 0); }
  bool OnPanelCommand(int commandId, int code) override {
    // Only a click on the limit box changes which controls are enabled; other commands are
    // answered as not handled.
    if (commandId != kLimit || code != ui::bn::kClicked) return false;
    ReadBack();
    ApplyRules();
    return true;
  }
};

// Without kForwardKeys, Enter in this panel reads the combos back and Esc does nothing. Both
// levels start at -1, with no choice shown.
class CTR_Autospacing : public PlainActionPanel {
 public:
  CTR_Autospacing()
      : PlainActionPanel(action_panel_id::kAutospacing, {{1485, PanelKind::kCombo, -1}, {1484, PanelKind::kCombo, -1}},
                         kPanelPin) {}
  bool OnInitDialog() override {
    // One list serves both combos, and the level exchanged is the index: 0 for "Very little" up to
    // 4 for "Very much".
    const std::vector<std::string> levels = {"Very little", "Little", "Medium", "Much",
                                             "Very much"};
    FillPanelCombo(this, 1485, levels);
    FillPanelCombo(this, 1484, levels);
    return PlainActionPanel::OnInitDialog();
  }
};

class CTR_Bold : public PlainActionPanel {
 public:
  CTR_Bold()
      : PlainActionPanel(action_panel_id::kBold,
                         {{1446, PanelKind::kRadio, -1},
                          {1450, PanelKind::kCheck},
                          {1451, PanelKind::kCheck},
                          {1448, PanelKind::kInteger},
                          {1449, PanelKind::kInteger}},
                         kPanelKeys) {}
};

class CTR_College : public PlainActionPanel {
 public:
  CTR_College()
      : PlainActionPanel(action_panel_id::kCollege, {{1467, PanelKind::kUnsigned}, {1468, PanelKind::kUnsigned}},
                         kPanelKeys) {}
};

// The two shifts are signed and may be negative, while the weight of the outline is exchanged as
// unsigned.
class CTR_Shadow : public PlainActionPanel {
 public:
  CTR_Shadow()
      : PlainActionPanel(action_panel_id::kShadow,
                         {{1434, PanelKind::kInteger}, {1435, PanelKind::kInteger}, {1436, PanelKind::kUnsigned}},
                         kPanelKeys) {}
};

// The 3D rotation panel sits on the framework's dialog base, which routes
// keys and clicks to a framework popup menu open over it.
class CTR_3DRotate : public ActionPanelOn<CKIVDialog> {
 public:
  CTR_3DRotate()
      : ActionPanelOn<CKIVDialog>(action_panel_id::k3DRotate, {{1462, PanelKind::kReal}, {1463, PanelKind::kReal}},
                                  kPanelKeys | kPanelPin) {}
};

class CTR_Gradient : public PlainActionPanel {
 public:
  CTR_Gradient()
      : PlainActionPanel(action_panel_id::kGradient,
                         {{1477, PanelKind::kRadio},
                          {1475, PanelKind::kInteger},
                          {1476, PanelKind::kInteger},
                          {1479, PanelKind::kUnsigned}},
                         kPanelKeys) {}
};

class CTR_Optimize : public PlainActionPanel {
 public:
  CTR_Optimize()
      : PlainActionPanel(action_panel_id::kOptimize, {{1727, PanelKind::kCombo}, {1728, PanelKind::kCombo}}, kPanelKeys) {}
  bool OnInitDialog() override {
    // In both lists the index is the value and 0 turns the step off, so the items must keep their
    // order.
    FillPanelCombo(this, 1727,
                   {"Do not simplify outline", "Be very precise", "Process normally", "Tolerant",
                    "Extreme"});
    FillPanelCombo(this, 1728,
                   {"Do not align", "Be very precise", "Process normally", "Align when possible",
                    "Extreme"});
    return PlainActionPanel::OnInitDialog();
  }
};

// Adjust: member 1874 is the mask of the checked items of the check list
// (bit i for item i); it is shown when the controls are loaded and taken
// from the list by GetItemMask.
class CTR_Adjust : public PlainActionPanel {
 public:
  CTR_Adjust()
      : PlainActionPanel(action_panel_id::kAdjust,
                         {{1872, PanelKind::kCheck}, {1974, PanelKind::kCheck}, {1875, PanelKind::kCombo, -1},
                          {1876, PanelKind::kInteger}},
                         0) {
    // The mask is no entry of the field table, as no field kind fits a check list. It is set here
    // so that the member has a value before the first load.
    SetInt(kAdjustList, 0);
  }

  bool OnInitDialog() override {
    if (ui::CheckListBox* list = checkList()) {
      list->ResetContent();
      // The items go in by array order, which ties item i to bit i. The fallback text is there for
      // a text that cannot be loaded from the resources.
      for (size_t i = 0; i < std::size(kAdjustItemTexts); ++i)
        list->AddString(" " + res::LoadTextOr(kAdjustItemTexts[i], kAdjustItemFallbacks[i]));
    }
    FillPanelCombo(this, 1875, {"Units", "Percent"});
    return PlainActionPanel::OnInitDialog();
  }
  void DoDataExchange(ui::DataExchange* dx) override {
    PlainActionPanel::DoDataExchange(dx);
    // Reading back stops here: the mask is not touched by UpdateData(true), so a caller who wants
    // the checked items must call GetItemMask as well.
    if (dx->saving() || dx->failed()) return;
    // A mask of 5, for instance, checks items 0 and 2, the left sidebearing and the width, and
    // clears the others.
    if (ui::CheckListBox* list = checkList())
      for (int i = 0; i < list->GetCount(); ++i)
        list->SetCheck(i, (Int(kAdjustList) >> i) & 1);
  }
  void GetItemMask() override {
    // Without a window or a list the mask keeps its last value instead of falling to 0.
    ui::CheckListBox* list = created() ? checkList() : nullptr;
    if (!list) return;
    int32_t mask = 0;
    // The mask has four bits, one for each item text. Only the state 1 counts as checked; any
    // other state of an item leaves its bit clear.
    for (int i = 0; i < list->GetCount() && i < 4; ++i)
      if (list->GetCheck(i) == 1) mask |= 1 << i;
    SetInt(kAdjustList, mask);
  }

 private:
  ui::CheckListBox* checkList() const {
    return dynamic_cast<ui::CheckListBox*>(GetDlgItem(kAdjustList));
  }
};

// The panel comes back as an object without a window, which Create makes later. The classes of
// this file are made with new and no pointer is kept here, so the caller has to delete the panel.
// An id with no case gives null, which the caller must test for.
ACTION_PANEL* CreateActionPanel(int32_t dialogId) {
  switch (dialogId) {
    case action_panel_id::kShift:
      return new CTR_Shift;
    case action_panel_id::kMirror:
      return new CTR_Mirror;
    case action_panel_id::kScale:
      return new CTR_Scale;
    case action_panel_id::kRotate:
      return new CTR_Rotate;
    case action_panel_id::kSlant:
      return new CTR_Slant;
    case action_panel_id::kRemove:
      return new CTR_Remove;
    case action_panel_id::kReverse:
      return new CTR_Reverse;
    case action_panel_id::kWidth:
      return new CTR_Width;
    case action_panel_id::kBearings:
      return new CTR_Bearings;
    case action_panel_id::kAutospacing:
      return new CTR_Autospacing;
    case action_panel_id::kBold:
      return new CTR_Bold;
    case action_panel_id::kCollege:
      return new CTR_College;
    case action_panel_id::kShadow:
      return new CTR_Shadow;
    case action_panel_id::k3DRotate:
      return new CTR_3DRotate;
    case action_panel_id::kGradient:
      return new CTR_Gradient;
    case action_panel_id::kRandom:
      return new CTR_Random;
    case action_panel_id::kOptimize:
      return new CTR_Optimize;
    case action_panel_id::kAdjust:
      return new CTR_Adjust;
    case action_panel_id::kEnvelope:
      return CreateEnvelopePanel();
    default:
      return nullptr;
  }
}

// The rectangle is in the coordinates of the control's parent. If the control is not there or rect
// is null the answer is false and nothing is written.
bool DialogControlRect(const ui::Dialog& dialog, int32_t control, IRECT* rect) {
  const ui::Window* item = dialog.GetDlgItem(control);
  if (!item || !rect) return false;
  const ui::Rect r = item->GetRectInParent();
  *rect = IRECT{r.left, r.top, r.right, r.bottom};
  return true;
}

// Adds the four groups at the root and puts the actions under them. The result runs parallel to
// the actions: entry i is the tree item of action i, or 0 where the pointer is null.
std::vector<ui::TreeItem> FillActionTree(ui::TreeView& tree,
                                         const std::vector<std::unique_ptr<ACTION_BASE>>& actions,
                                         bool descriptions) {
  std::vector<ui::TreeItem> items(actions.size(), 0);
  ui::TreeItem groups[4] = {};
  // The groups are added even when no action falls into them. Their names are cut to 63 bytes, and
  // they carry kActionGroupDatum where an action's item carries its index.
  for (size_t g = 0; g < 4; ++g)
    groups[g] = tree.InsertItem(res::LoadTextOr(kActionGroupTexts[g], "").substr(0, 63),
                                ui::tvi::kRoot, kActionGroupDatum, true);
  for (size_t i = 0; i < actions.size(); ++i) {
    ACTION_BASE* action = actions[i].get();
    // Skipped without closing the gap, so the later actions keep their index in both the result
    // and the item data.
    if (!action) continue;
    // A group number outside 0 to 3, such as -1 or 4, puts the action under the first group, which
    // also keeps the array access in range.
    const int32_t group = action->group >= 0 && action->group < 4 ? action->group : 0;
    items[i] = tree.InsertItem(descriptions ? action->GetDescription() : action->shortName,
                               groups[group], ui::LPARAM(i));
  }
  return items;
}
