/*
 * Builds the dialog's template in code, registers it once, and moves two members, choice and
 * listPosition, between the caller and the controls. The caller sets choice before the run.
 * OnInitDialog fills the list from the character-set table, DoDataExchange carries both members in
 * either direction, and OnCommand switches the choice when the list gets the focus.
 */
#include "appkit/encoding_export_dialog.h"

#include "model/encoding.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

ui::DialogTemplate EncodingExportTemplate() {
  ui::DialogTemplate t;
  t.caption = "Encoding export";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 260, 150};
  // The radio buttons' ids run on from kChoiceGroup in the order of the choice values: kListed, 2,
  // is button 1633 + 2 = 1635. Reordering them changes what choice means.
  t.items = {
      dlgitem::Label("You are exporting a Type 1 font with an unusual encoding vector. Some of "
                     "Windows programs may not understand this encoding properly.",
                     -1, {7, 7, 246, 26}),
      dlgitem::Label("We recommend to set Symbol or Bitstream as MS Character Set parameter to be "
                     "sure that this font will always work.",
                     -1, {7, 35, 246, 18}),
      dlgitem::Label("Please, select one of the options below:", -1, {7, 57, 246, 8}),
      dlgitem::RadioButton("Set &Bitstream character set", CEncodingExport::kChoiceGroup,
                           {14, 70, 200, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("Set &Symbol character set", CEncodingExport::kChoiceGroup + 1,
                           {14, 83, 200, 10}),
      dlgitem::RadioButton("Set &other character set:", CEncodingExport::kChoiceGroup + 2,
                           {14, 96, 100, 10}),
      dlgitem::RadioButton("&Do not make changes, export font as it is",
                           CEncodingExport::kChoiceGroup + 3, {14, 109, 200, 10}),
      // After the whole group, so that the list does not end it.
      dlgitem::ComboBox(CEncodingExport::kCharsetList, {118, 94, 135, 120},
                        ui::cbs::kDropDownList | ws::kVScroll | ws::kGroup),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {147, 129, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {203, 129, 50, 14}),
  };
  return t;
}

}  // namespace

void RegisterEncodingExportDialog() {
  // Static, because the registration is handed its address and the template must outlive this
  // call.
  static const ui::DialogTemplate encodingExport = EncodingExportTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kEncodingExport, &encodingExport);
    return true;
  }();
  (void)done;
}

CEncodingExport::CEncodingExport(ui::Window* parent)
    : ui::Dialog(app_dialog::kEncodingExport, parent) {
  RegisterEncodingExportDialog();
}

CEncodingExport::~CEncodingExport() = default;

bool CEncodingExport::OnInitDialog() {
  // The list is filled before the position goes into it.
  if (auto* list = dynamic_cast<ui::ComboBox*>(GetDlgItem(kCharsetList))) {
    list->ResetContent();
    for (int row = 0; row < GetWindowsCharsetCount(); ++row) {
      const char* name = GetWindowsCharsetName(row);
      // A row without a name still gets an entry, and the list style does not sort, so a list
      // position stays equal to its row in the table.
      list->AddString(name ? name : "");
    }
  }
  return ui::Dialog::OnInitDialog();
}

void CEncodingExport::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeRadio(dx, kChoiceGroup, choice);
  ui::ExchangeComboIndex(dx, kCharsetList, listPosition);
}

bool CEncodingExport::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kCharsetList && code == ui::cbn::kSetFocus) {
    // Reads the controls first, so that writing back does not undo the list's row: with row 5
    // selected and listPosition still 0, the write alone would select row 0 again. Only the radio
    // choice is then replaced.
    UpdateData(true);
    choice = kListed;
    UpdateData(false);
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}
