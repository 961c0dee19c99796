/*
 * Builds the templates of three modal dialogs in code and moves their values between the public
 * members and the controls. Constructing a dialog registers the templates, opening it fills its
 * lists, and DoDataExchange then carries values both ways. In the two import dialogs OK reads the
 * controls back and has metrics_files turn the chosen list positions into import flags, so the
 * order of the strings here and the order of the flag tables there must change together. The Quick
 * Open question yields no flags, just its check box and the button pressed.
 */
#include "editors/metrics_file_dialogs.h"

#include <initializer_list>

#include "appkit/shared_dialogs.h"
#include "editors/metrics_files.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"

namespace metrics_file_dialogs_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr uint32_t kDialogStyle =
    ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
// A drop-down list takes no typed text, so the choice is always a position in the list. The group
// style is left out here and added at the one list that starts a group in each template.
constexpr uint32_t kList = ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop;

// The items of the lists, in the order of their flags (metrics_files.h).
const std::initializer_list<const char*> kAfmMetricsItems = {
    "Do nothing", "Replace all metrics in current font",
    "Replace only metrics that are close to current",
    "Replace only metrics that are thicker than in current font",
    "Replace only metrics that are wider than in source font"};
// Position is meaning: item 3, the autokern one, becomes kApplyKerningMark in AfmImportFlags. An
// item inserted in the middle would shift the flags of those after it.
const std::initializer_list<const char*> kAfmKerningItems = {
    "Do nothing", "Completely replace kerning data in current font",
    "Add imported kerning data to the current font", "Add new kerning pairs but autokern them"};
// Shared by both import dialogs, where position 1 becomes kApplyVerticalMetrics.
const std::initializer_list<const char*> kOtherItems = {"Do nothing",
                                                        "Replace this data in current font"};
// A shorter list than the AFM one, since MmmImportFlags knows a single metrics action, position 1.
const std::initializer_list<const char*> kMmmMetricsItems = {"Do nothing",
                                                             "Replace all metrics in current font"};
// The empty third item can be selected, but MmmImportFlags gives no flag for position 2, so
// choosing it has the same effect as "Do nothing".
const std::initializer_list<const char*> kMmmKerningItems = {
    "Do nothing", "Completely replace kerning data in current font", ""};

//   1228  read-only multi-line edit  the file's statistics
//   1235  drop-down list             metrics
//   1301  edit                       allowed difference, percent
//   1236  drop-down list             kerning
//   1237  drop-down list             other font data
ui::DialogTemplate ImportTemplate() {
  ui::DialogTemplate t;
  t.caption = "Import Metrics File";
  t.style = kDialogStyle;
  t.units = {0, 0, 300, 160};
  // The rows are 18 units apart while the combo boxes are 100 high, because that height is the
  // room for the dropped list and not for the closed box. Labels have the id -1 since no code
  // looks them up.
  t.items = {
      dlgitem::EditBox(
          DAFM::kResults, {7, 7, 286, 52},
          ui::es::kMultiLine | ui::es::kReadOnly | ui::es::kAutoVScroll | ws::kVScroll),
      dlgitem::Label("Metrics:", -1, {7, 68, 60, 8}),
      dlgitem::ComboBox(DAFM::kMetricsList, {72, 66, 221, 100}, kList | ws::kGroup),
      dlgitem::Label("Allowed difference (%):", -1, {72, 85, 90, 8}),
      dlgitem::EditBox(DAFM::kAllowedDifference, {165, 83, 30, 12},
                       ui::es::kAutoHScroll | ws::kTabStop),
      dlgitem::Label("Kerning:", -1, {7, 103, 60, 8}),
      dlgitem::ComboBox(DAFM::kKerningList, {72, 101, 221, 100}, kList),
      dlgitem::Label("Other data:", -1, {7, 121, 60, 8}),
      dlgitem::ComboBox(DAFM::kOtherList, {72, 119, 221, 100}, kList),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {187, 140, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {243, 140, 50, 14}),
  };
  return t;
}

// The same three rows as the AFM dialog without the statistics and the percentage. The control ids
// come from DMMM, and although their numbers equal DAFM's, each dialog looks up only its own
// controls.
ui::DialogTemplate MmmTemplate() {
  ui::DialogTemplate t;
  t.caption = "Import Multiple Master Metrics File";
  t.style = kDialogStyle;
  t.units = {0, 0, 300, 124};
  t.items = {
      dlgitem::Label("You are importing metrics from the Multiple Master Metrics (MMM) "
                     "file.\nPlease, select the metrics infromation you want to replace in the "
                     "current font.",
                     -1, {7, 7, 286, 26}),
      dlgitem::Label("Metrics:", -1, {7, 42, 60, 8}),
      dlgitem::ComboBox(DMMM::kMetricsList, {72, 40, 221, 100}, kList | ws::kGroup),
      dlgitem::Label("Kerning:", -1, {7, 60, 60, 8}),
      dlgitem::ComboBox(DMMM::kKerningList, {72, 58, 221, 100}, kList),
      dlgitem::Label("Other data:", -1, {7, 78, 60, 8}),
      dlgitem::ComboBox(DMMM::kOtherList, {72, 76, 221, 100}, kList),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {187, 103, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {243, 103, 50, 14}),
  };
  return t;
}

// The age label starts empty and has an id of its own, unlike the other labels, because
// DoDataExchange writes the age text into it. Yes and No carry the standard OK and Cancel ids, so
// the caller tests for kOk to learn that the user agreed.
ui::DialogTemplate WarnSaveTemplate() {
  ui::DialogTemplate t;
  t.caption = "Attention!";
  t.style = kDialogStyle;
  t.units = {0, 0, 300, 146};
  t.items = {
      dlgitem::Label("Pressing the Quick Open button means that the current metrics and kerning "
                     "information will be replaced by information stored by the latest Quick "
                     "Save.",
                     -1, {7, 7, 286, 18}),
      dlgitem::Label("", DWARNSAVE::kAgeLine, {7, 29, 286, 8}),
      dlgitem::Label("This information may not be valid now. To keep the present information "
                     "save it to the same file and you can restore it later in the same way from "
                     "the Quick Save file.",
                     -1, {7, 42, 286, 26}),
      dlgitem::CheckBox("Quick Save the current metrics", DWARNSAVE::kQuickSaveBox,
                        {7, 73, 286, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::Label("Do you want to proceed with the Quick Open operation?", -1, {7, 92, 286, 8}),
      dlgitem::DefPushButton("&Yes", ui::dlgid::kOk, {187, 124, 50, 14}, ws::kGroup),
      dlgitem::PushButton("&No", ui::dlgid::kCancel, {243, 124, 50, 14}),
  };
  return t;
}

// Every constructor calls this, but the initialiser of `done` runs once in the program, so later
// calls do nothing. The templates are static because their addresses are handed over, and these
// must outlive the call.
void RegisterTemplates() {
  static const bool done = [] {
    static const ui::DialogTemplate import = ImportTemplate();
    static const ui::DialogTemplate mmm = MmmTemplate();
    static const ui::DialogTemplate warnSave = WarnSaveTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, DAFM::kTemplateId, &import);
    ui::RegisterDialogTemplate(res::kProgramModule, DMMM::kTemplateId, &mmm);
    ui::RegisterDialogTemplate(res::kProgramModule, DWARNSAVE::kTemplateId, &warnSave);
    return true;
  }();
  (void)done;
}

// Replaces the content of one list. The old items are cleared first, so filling twice leaves no
// duplicates, and an id that names no combo box is skipped without a message.
void Fill(ui::Dialog* dialog, int id, std::initializer_list<const char*> items) {
  if (auto* list = dynamic_cast<ui::ComboBox*>(dialog->GetDlgItem(id))) {
    list->ResetContent();
    for (const char* item : items)
      list->AddString(item);
  }
}

}  // namespace metrics_file_dialogs_detail

namespace mfdd = metrics_file_dialogs_detail;

// ---------------------------------------------------------------------------
// Import Metrics File
//
//   1301 set focus   the metrics choice becomes "close to current"
//   OK               the choices' flags ORed into `flags`

DAFM::DAFM(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  mfdd::RegisterTemplates();
}

DAFM::~DAFM() {
  // Done here and not left to the base destructor, because virtual calls made while the window
  // goes down still reach this class's overrides at this point.
  if (created()) Destroy();
}

// Null when the id names no control or one that is not a combo box, so callers test the result.
ui::ComboBox* DAFM::List(int id) const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(id));
}

bool DAFM::OnInitDialog() {
  // The lists are filled before CenteredDialogInit, so that a stored choice has an item to select
  // by the time the members are loaded into the controls.
  mfdd::Fill(this, kMetricsList, mfdd::kAfmMetricsItems);
  mfdd::Fill(this, kKerningList, mfdd::kAfmKerningItems);
  mfdd::Fill(this, kOtherList, mfdd::kOtherItems);
  return CenteredDialogInit(this);
}

void DAFM::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeUnsigned(dx, kAllowedDifference, allowedDifference);
  ui::ExchangeComboIndex(dx, kMetricsList, metricsChoice);
  ui::ExchangeComboIndex(dx, kKerningList, kerningChoice);
  ui::ExchangeComboIndex(dx, kOtherList, otherChoice);
  // The statistics go one way, from the member to the read-only box. Saving skips them, so
  // `results` keeps the caller's text.
  if (!dx->saving()) ui::ExchangeText(dx, kResults, results);
}

// Reaching the percentage box is enough to change the metrics choice, even if nothing is typed.
// The user can still pick another item afterwards, and that one holds until the box gets the focus
// again.
bool DAFM::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kAllowedDifference && code == ui::en::kSetFocus) {
    // Typing a difference only means something for that choice. The box
    // itself is left alone: it may hold a half-typed number.
    metricsChoice = kCloseToCurrentChoice;
    // Only the list is set. A full UpdateData(false) would also write allowedDifference over what
    // is in the percentage box.
    if (ui::ComboBox* list = List(kMetricsList)) list->SetCurSel(metricsChoice);
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

void DAFM::OnOK() {
  // When a control's value cannot be read the dialog stays open and `flags` is untouched.
  if (!UpdateData(true)) return;
  // Bits the caller set beforehand survive, and a second run of the same object adds to the first,
  // so a caller that wants just these choices starts from 0. Choices 2, 3 and 1 add
  // kApplyWidthsWithin, kApplyKerningMark and kApplyVerticalMetrics.
  flags |= metrics_files::AfmImportFlags(metricsChoice, kerningChoice, otherChoice);
  EndDialog(ui::dlgid::kOk);
}

// ---------------------------------------------------------------------------
// Import Multiple Master Metrics File

DMMM::DMMM(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  mfdd::RegisterTemplates();
}

DMMM::~DMMM() {
  if (created()) Destroy();
}

bool DMMM::OnInitDialog() {
  // Filled before the common initialisation for the same reason as in DAFM: a position can be
  // selected only once its item exists.
  mfdd::Fill(this, kMetricsList, mfdd::kMmmMetricsItems);
  mfdd::Fill(this, kKerningList, mfdd::kMmmKerningItems);
  mfdd::Fill(this, kOtherList, mfdd::kOtherItems);
  return CenteredDialogInit(this);
}

void DMMM::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeComboIndex(dx, kMetricsList, metricsChoice);
  ui::ExchangeComboIndex(dx, kKerningList, kerningChoice);
  ui::ExchangeComboIndex(dx, kOtherList, otherChoice);
}

void DMMM::OnOK() {
  if (!UpdateData(true)) return;
  // ORed in as in DAFM::OnOK, after the choices have been read from the lists. Choices 1, 2 and 0
  // add kApplyWidths alone.
  flags |= metrics_files::MmmImportFlags(metricsChoice, kerningChoice, otherChoice);
  EndDialog(ui::dlgid::kOk);
}

// ---------------------------------------------------------------------------
// The question before a Quick Open

DWARNSAVE::DWARNSAVE(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  mfdd::RegisterTemplates();
}

DWARNSAVE::~DWARNSAVE() {
  if (created()) Destroy();
}

bool DWARNSAVE::OnInitDialog() {
  return CenteredDialogInit(this);
}

// The age line is only written, as a label holds nothing to read back. The check box goes both
// ways: the caller's value presets it, and the user's answer is in `quickSave` after OK.
void DWARNSAVE::DoDataExchange(ui::DataExchange* dx) {
  if (!dx->saving()) ui::ExchangeText(dx, kAgeLine, ageText);
  ui::ExchangeCheck(dx, kQuickSaveBox, quickSave);
}
