/*
 * Builds the templates of three dialogs in code and carries their values both ways: constructors
 * load starting values, OnInitDialog fills the lists and drops scopes that cannot be chosen,
 * DoDataExchange moves values between controls and members, and OnOK of the two generation dialogs
 * makes a parameter record of them. Focus on a dependent box makes OnCommand pick the choice that
 * box belongs to, so that what is typed there takes effect. List rows serve as plain numbers, so
 * their order must agree with the tables and scope arithmetic of auto_metrics_run.cpp.
 */
#include "editors/auto_metrics_dialogs.h"

#include <algorithm>

#include "appkit/shared_dialogs.h"
#include "model/program_options.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"

namespace auto_metrics_dialogs_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr uint32_t kDialogStyle =
    ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
// The user can pick a row but not type one, which lets the code work by row number.
constexpr uint32_t kDropList = ui::cbs::kDropDownList | ws::kVScroll;

// The lists' items.
const char* const kSpaceScopes[] = {"Current character only", "All characters in current string",
                                    "Whole font"};
// Rows 0 to 4 pick a divisor in kSpaceDivisors. "Custom" is row 5, one past the presets, and sends
// AutoSpaceParamsOf to the typed sidebearings. A new preset has to go before it, with its divisor
// at the same place in the table.
const char* const kSpacePresets[] = {"Very little", "Little",   "Medium",
                                     "Many",        "A lot of", "Custom"};
// Only row 1 makes the percentage count; with row 0 the tolerance becomes 0.
const char* const kSpaceKeepRules[] = {"Never", "If new metrics will differ not more than"};
// Row for row the factors of kInflations, from 0.1 up to 1.0.
const char* const kInflationPresets[] = {"Very little", "Little", "Medium", "Greatly",
                                         "Very greatly"};
// The row plus 1 is the scope, as long as no earlier row was deleted. The list scope stands last,
// so deleting it shifts no other row.
const char* const kKernScopes[] = {"Current pair only", "All pairs in the current string",
                                   "All pairs in the following list"};
// Goes by kKernDivisors, not by the sidebearing table: "Medium" is a tenth of the average width
// here and a fifteenth there.
const char* const kKernPresets[] = {"Very little", "Little", "Medium", "Many", "A lot", "Custom"};
const char* const kKernKeepRules[] = {"Never", "If new value will differ not more than"};

// The two sidebearing boxes go without the digits-only style, since their values are signed and a
// minus sign must be typeable. The percentage is read as unsigned and has the style. Labels carry
// the id -1 because no code looks them up.
ui::DialogTemplate SpacingTemplate() {
  ui::DialogTemplate t;
  t.caption = "Automatic Metrics Generation";
  t.style = kDialogStyle;
  t.units = {0, 0, 262, 150};
  t.items = {
      dlgitem::Label("&Generate metrics for:", -1, {7, 9, 90, 8}),
      dlgitem::ComboBox(DAMG::kScopeList, {100, 7, 155, 60}, kDropList),
      dlgitem::Label("&Sidebearings:", -1, {7, 28, 90, 8}),
      dlgitem::ComboBox(DAMG::kSpaceList, {100, 26, 155, 90}, kDropList),
      dlgitem::Label("&Left:", -1, {100, 46, 22, 8}),
      dlgitem::EditBox(DAMG::kLeftBox, {124, 44, 40, 13}),
      dlgitem::Label("&Right:", -1, {176, 46, 26, 8}),
      dlgitem::EditBox(DAMG::kRightBox, {205, 44, 50, 13}),
      dlgitem::Label("&Keep current metrics:", -1, {7, 66, 90, 8}),
      dlgitem::ComboBox(DAMG::kKeepList, {100, 64, 155, 50}, kDropList),
      dlgitem::EditBox(DAMG::kKeepBox, {100, 82, 40, 13}, ui::es::kNumber),
      dlgitem::Label("% of the advance width", -1, {144, 84, 110, 8}),
      dlgitem::Label("Shape &inflation:", -1, {7, 104, 90, 8}),
      dlgitem::ComboBox(DAMG::kInflationList, {100, 102, 155, 80}, kDropList),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {151, 129, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {205, 129, 50, 14}),
  };
  return t;
}

ui::DialogTemplate KerningTemplate() {
  ui::DialogTemplate t;
  t.caption = "Automatic Kerning Generation";
  t.style = kDialogStyle;
  t.units = {0, 0, 262, 228};
  // The list box needs its notify style: OnCommand waits for its focus message to switch the scope
  // to the lists. The space box takes a signed number and so has no digits-only style, unlike the
  // other boxes.
  t.items = {
      dlgitem::Label("&Generate kerning for:", -1, {7, 9, 90, 8}),
      dlgitem::ComboBox(DAKG::kScopeList, {100, 7, 155, 60}, kDropList),
      dlgitem::Label("Pairs &list:", -1, {7, 26, 90, 8}),
      dlgitem::ListBox(DAKG::kListBox, {7, 36, 248, 44},
                       ui::lbs::kNotify | ui::lbs::kNoIntegralHeight | ws::kVScroll),
      dlgitem::Label("&Space between glyphs:", -1, {7, 90, 90, 8}),
      dlgitem::ComboBox(DAKG::kSpaceList, {100, 88, 100, 90}, kDropList),
      dlgitem::EditBox(DAKG::kSpaceBox, {205, 88, 50, 13}),
      dlgitem::Label("&Keep current values:", -1, {7, 109, 90, 8}),
      dlgitem::ComboBox(DAKG::kKeepList, {100, 107, 155, 50}, kDropList),
      dlgitem::EditBox(DAKG::kKeepBox, {100, 125, 40, 13}, ui::es::kNumber),
      dlgitem::Label("% of the left glyph's width", -1, {144, 127, 110, 8}),
      dlgitem::CheckBox("Allow for &positive kerning", DAKG::kPositiveCheck, {7, 146, 200, 10}),
      dlgitem::Label("Ma&ximum number of pairs to generate:", -1, {7, 165, 180, 8}),
      dlgitem::EditBox(DAKG::kMaximumBox, {205, 163, 50, 13}, ui::es::kNumber),
      dlgitem::Label("Maximum absolute &value for generated kerning:", -1, {7, 184, 190, 8}),
      dlgitem::EditBox(DAKG::kMinimumBox, {205, 182, 50, 13}, ui::es::kNumber),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {151, 207, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {205, 207, 50, 14}),
  };
  return t;
}

ui::DialogTemplate ResetTemplate() {
  ui::DialogTemplate t;
  t.caption = "Reset Kerning";
  t.style = kDialogStyle;
  t.units = {0, 0, 250, 150};
  // The six radio buttons take consecutive ids in the order of the operations, since the exchange
  // and OnCommand compute a button as kFirstOperation plus the operation. The check box has the
  // notify style so that its focus reaches OnCommand.
  t.items = {
      dlgitem::Label("What exactly do you want to do?", -1, {7, 7, 236, 8}),
      dlgitem::RadioButton("Reset kerning for the current &pair", DRESET::kFirstOperation,
                           {14, 21, 220, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("Reset kerning for all pairs in the &string",
                           DRESET::kFirstOperation + 1, {14, 35, 220, 10}),
      dlgitem::RadioButton("Reset kerning for all glyphs in the s&tring",
                           DRESET::kFirstOperation + 2, {14, 49, 220, 10}),
      dlgitem::RadioButton("&Limit the number of kerning pairs to", DRESET::kFirstOperation + 3,
                           {14, 63, 150, 10}),
      dlgitem::RadioButton("Delete all pairs that are les&s than", DRESET::kFirstOperation + 4,
                           {14, 77, 150, 10}),
      dlgitem::RadioButton("Completely &reset kerning in the current font",
                           DRESET::kFirstOperation + 5, {14, 105, 220, 10}),
      // After the whole group, so that the boxes do not end it.
      dlgitem::EditBox(DRESET::kLimitBox, {170, 61, 50, 13}, ui::es::kNumber | ws::kGroup),
      dlgitem::EditBox(DRESET::kThresholdBox, {170, 75, 50, 13}, ui::es::kNumber),
      dlgitem::CheckBox("Check all masters of the MM font", DRESET::kAllMastersCheck,
                        {26, 91, 200, 10}, ui::bs::kNotify),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {139, 129, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {193, 129, 50, 14}),
  };
  return t;
}

void RegisterTemplates() {
  // The initializer of a local static runs once, so the constructors may each call this and the
  // three templates are registered by whichever dialog is made first. The templates are static
  // too, because the registry is handed their addresses.
  static const bool done = [] {
    static const ui::DialogTemplate spacing = SpacingTemplate();
    static const ui::DialogTemplate kerning = KerningTemplate();
    static const ui::DialogTemplate reset = ResetTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, DAMG::kTemplateId, &spacing);
    ui::RegisterDialogTemplate(res::kProgramModule, DAKG::kTemplateId, &kerning);
    ui::RegisterDialogTemplate(res::kProgramModule, DRESET::kTemplateId, &reset);
    return true;
  }();
  (void)done;
}

// N is taken from the array, so a list can gain a row without a count to update. A missing
// control, or one that is no combo box, leaves the call without effect.
template <size_t N>
void Fill(ui::Dialog* dialog, int id, const char* const (&items)[N]) {
  auto* list = dynamic_cast<ui::ComboBox*>(dialog->GetDlgItem(id));
  if (!list) return;
  // Emptied first, so that filling a list again does not double its rows.
  list->ResetContent();
  for (const char* item : items)
    list->AddString(item);
}

// The item of a drop list the user's focus on a box stands for.
void Choose(ui::Dialog* dialog, int id, int item) {
  if (auto* list = dynamic_cast<ui::ComboBox*>(dialog->GetDlgItem(id))) list->SetCurSel(item);
}

}  // namespace auto_metrics_dialogs_detail

namespace amd = auto_metrics_dialogs_detail;

// ---------------------------------------------------------------------------
// DAMG
//
//   1405, 1406 focused   "Custom" sidebearings
//   1409 focused         the second keep rule

DAMG::DAMG(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  amd::RegisterTemplates();
  values.customLeft = g_Options->AutoMetricsLeft;
  values.customRight = g_Options->AutoMetricsRight;
  // The percentage is unsigned: without the lower bound a stored -1 would turn into 4294967295
  // percent.
  values.keepPercent = uint32_t(std::max(g_Options->AutoMetricsClose, 0));
}

// The lists get their rows before the common initialization, since a row can be selected by number
// only once it exists.
bool DAMG::OnInitDialog() {
  amd::Fill(this, kScopeList, amd::kSpaceScopes);
  amd::Fill(this, kSpaceList, amd::kSpacePresets);
  amd::Fill(this, kKeepList, amd::kSpaceKeepRules);
  amd::Fill(this, kInflationList, amd::kInflationPresets);
  // Set afresh at each opening, together with the deletion it records. AutoSpaceParamsOf adds it
  // back to the row; if the two disagreed, the scope would be off by one.
  values.firstScopeRemoved = 0;
  if (!hasCurrent) {
    if (auto* scopes = dynamic_cast<ui::ComboBox*>(GetDlgItem(kScopeList))) scopes->DeleteString(0);
    values.firstScopeRemoved = 1;
  }
  return CenteredDialogInit(this);
}

void DAMG::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeComboIndex(dx, kScopeList, values.scopeItem);
  ui::ExchangeComboIndex(dx, kSpaceList, values.spacePreset);
  // The sidebearings are exchanged whichever preset is chosen; AutoSpaceParamsOf decides later
  // whether they count.
  ui::ExchangeInt(dx, kLeftBox, values.customLeft);
  ui::ExchangeInt(dx, kRightBox, values.customRight);
  ui::ExchangeComboIndex(dx, kKeepList, values.keepRule);
  ui::ExchangeUnsigned(dx, kKeepBox, values.keepPercent);
  ui::ExchangeComboIndex(dx, kInflationList, values.inflationPreset);
}

bool DAMG::OnCommand(int commandId, int code, ui::Window* control) {
  if (code == ui::en::kSetFocus) {
    if (commandId == kLeftBox || commandId == kRightBox) {
      // Row kSpacePresets is "Custom". The global constant is meant, not the array of captions
      // with the same name in the detail namespace. Were a preset left chosen, the numbers typed
      // into the box would be ignored on OK.
      amd::Choose(this, kSpaceList, ::kSpacePresets);
      return true;
    }
    if (commandId == kKeepBox) {
      amd::Choose(this, kKeepList, 1);
      return true;
    }
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

void DAMG::OnOK() {
  // When the controls' contents cannot be taken over, the dialog stays open and the result keeps
  // its former value.
  if (!UpdateData(true)) return;
  result = AutoSpaceParamsOf(values, average);
  EndDialog(ui::dlgid::kOk);
}

// ---------------------------------------------------------------------------
// DAKG
//
//   1606 focused   "Custom" space
//   1609 focused   the second keep rule
//   1708 focused   "All pairs in the following list"

DAKG::DAKG(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  amd::RegisterTemplates();
  // The whole record is copied and the choices are then put back to fixed starting values, so that
  // only the numbers in the boxes carry over from the last confirmed dialog. Preset 2 is "Medium"
  // and keep rule 0 is "Never".
  values = Remembered();
  values.scopeItem = 0;
  values.listItem = -1;
  values.spacePreset = 2;
  values.keepRule = 0;
  values.allowPositive = 0;
}

// One record shared by all dialogs of this class, made at the first call. It is returned by
// reference because OnOK writes into it.
AUTOKERN_CHOICES& DAKG::Remembered() {
  static AUTOKERN_CHOICES remembered;
  return remembered;
}

// Meant for after OK. The scope is tested first because the list index is 0 whenever lists exist,
// even if the current pair was chosen. The index is checked against the lists found at opening, so
// the caller should leave that vector as it is until the path is read.
std::string DAKG::ChosenListPath() const {
  if (result.scope != 3 || result.listIndex < 0 || size_t(result.listIndex) >= lists.size())
    return std::string();
  return lists[size_t(result.listIndex)].path;
}

// The reverse of the scope arithmetic in AutoKernParamsOf. With a current glyph, scope 3 is row 3
// - 1 - 0 = 2; without one, the first row is gone and it is row 1, while scope 1 gives -1.
int DAKG::ScopeItemOf(int scope) const {
  if (scope == 1 && !hasCurrent) return -1;
  if (scope == 3 && listScopeRemoved_) return -1;
  return scope - 1 - (hasCurrent ? 0 : 1);
}

bool DAKG::OnInitDialog() {
  amd::Fill(this, kScopeList, amd::kKernScopes);
  amd::Fill(this, kSpaceList, amd::kKernPresets);
  amd::Fill(this, kKeepList, amd::kKernKeepRules);
  auto* scopes = dynamic_cast<ui::ComboBox*>(GetDlgItem(kScopeList));
  values.firstScopeRemoved = 0;
  if (!hasCurrent) {
    if (scopes) scopes->DeleteString(0);
    values.firstScopeRemoved = 1;
  }
  // The rows are added in the order of this vector, so that a list box row is also an index into
  // it. ChosenListPath relies on that.
  lists = kerning_lists::FindLists();
  auto* listBox = dynamic_cast<ui::ListBox*>(GetDlgItem(kListBox));
  if (listBox) {
    listBox->ResetContent();
    for (const kerning_lists::KERNING_LIST& list : lists)
      listBox->AddString(list.title);
  }
  // Asked for before the flag is set, because ScopeItemOf(3) answers -1 once the list scope counts
  // as removed. The first row may already be deleted here, which ScopeItemOf allows for through
  // hasCurrent.
  const int listScopeItem = ScopeItemOf(3);
  listScopeRemoved_ = lists.empty();
  if (lists.empty()) {
    values.listItem = -1;
    if (listBox) listBox->Enable(false);
    if (scopes) scopes->DeleteString(listScopeItem);
  } else {
    // The first list is preselected, so that moving to the list scope already names a file. The
    // scope itself stays on its first row.
    values.listItem = 0;
    if (listBox) listBox->Enable(true);
  }
  return CenteredDialogInit(this);
}

void DAKG::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeComboIndex(dx, kScopeList, values.scopeItem);
  ui::ExchangeListIndex(dx, kListBox, values.listItem);
  ui::ExchangeComboIndex(dx, kSpaceList, values.spacePreset);
  // Signed, so that a custom space may be negative; the percentage, pair limit and value below are
  // unsigned and get capped to the signed range in AutoKernParamsOf.
  ui::ExchangeInt(dx, kSpaceBox, values.customSpace);
  ui::ExchangeComboIndex(dx, kKeepList, values.keepRule);
  ui::ExchangeUnsigned(dx, kKeepBox, values.keepPercent);
  ui::ExchangeCheck(dx, kPositiveCheck, values.allowPositive);
  ui::ExchangeUnsigned(dx, kMaximumBox, values.maximumPairs);
  ui::ExchangeUnsigned(dx, kMinimumBox, values.minimumValue);
}

// Each handled focus message ends here with true and does not reach the base class; everything
// else does, the buttons included.
bool DAKG::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kSpaceBox && code == ui::en::kSetFocus) {
    amd::Choose(this, kSpaceList, ::kSpacePresets);
    return true;
  }
  if (commandId == kKeepBox && code == ui::en::kSetFocus) {
    amd::Choose(this, kKeepList, 1);
    return true;
  }
  if (commandId == kListBox && code == ui::lbn::kSetFocus) {
    // The row depends on whether the first scope was deleted, so it is computed and not fixed. At
    // -1 the scope list is left alone.
    if (const int item = ScopeItemOf(3); item >= 0) amd::Choose(this, kScopeList, item);
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

void DAKG::OnOK() {
  if (!UpdateData(true)) return;
  result = AutoKernParamsOf(values, average);
  // Written only after the values were accepted, so Cancel or a refused entry leaves the next
  // dialog's starting numbers unchanged. Scope, preset, keep rule and the positive check are left
  // out on purpose of the constructor, which resets them.
  AUTOKERN_CHOICES& kept = Remembered();
  kept.customSpace = values.customSpace;
  kept.keepPercent = values.keepPercent;
  kept.maximumPairs = values.maximumPairs;
  kept.minimumValue = values.minimumValue;
  EndDialog(ui::dlgid::kOk);
}

// ---------------------------------------------------------------------------
// DRESET
//
//   1806 focused         operation 3
//   1809, 1868 focused   operation 4

DRESET::DRESET(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  amd::RegisterTemplates();
}

bool DRESET::OnInitDialog() {
  // A negative operation means the caller made no choice. The next line also corrects an explicit
  // 0 when no pair is current, because the button it stands for is disabled below and must not be
  // the checked one.
  if (operation < 0) operation = hasCurrent ? 0 : 1;
  if (!hasCurrent && operation == 0) operation = 1;
  CenteredDialogInit(this);
  if (ui::Window* first = GetDlgItem(kFirstOperation)) first->Enable(hasCurrent);
  // The focus on the chosen operation: the first tab stop after a disabled
  // first button would be the limit box, whose focus picks operation 3.
  if (ui::Window* chosen = GetDlgItem(kFirstOperation + operation)) {
    GotoDlgCtrl(chosen);
    // By the usual dialog convention, false says that the focus has been set here and must not be
    // moved to the first tab stop.
    return false;
  }
  return true;
}

void DRESET::DoDataExchange(ui::DataExchange* dx) {
  // The operation is the checked button's place in the group, counted from 0, and not its control
  // id. The dialog has no OnOK of its own, so these members themselves carry the answer to the
  // caller.
  ui::ExchangeRadio(dx, kFirstOperation, operation);
  ui::ExchangeUnsigned(dx, kLimitBox, limit);
  ui::ExchangeUnsigned(dx, kThresholdBox, threshold);
  ui::ExchangeCheck(dx, kAllMastersCheck, allMasters);
}

bool DRESET::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kLimitBox && code == ui::en::kSetFocus) {
    // Clears the other buttons from 1799 to 1804 and checks 1799 + 3 = 1802, so that a limit typed
    // here belongs to the chosen operation.
    CheckRadioButton(kFirstOperation, kLastOperation, kFirstOperation + kerning_reset::kLimit);
    return true;
  }
  // The check box counts along with the threshold box, because the choice of all masters matters
  // only to the deletion of small pairs.
  if ((commandId == kThresholdBox && code == ui::en::kSetFocus) ||
      (commandId == kAllMastersCheck && code == ui::bn::kSetFocus)) {
    CheckRadioButton(kFirstOperation, kLastOperation, kFirstOperation + kerning_reset::kSmall);
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}
