/*
 * Fills a check list with glyph layers and turns the ticks into a bit mask that outlives the
 * dialog. OnInitDialog adds the rows of kPasteLayerRows and ticks those whose bits are in
 * LayerMask(); OnOK reads the ticks back by row position and replaces that mask. The list must
 * therefore keep the order of the table.
 */
#include "appkit/paste_special_dialog.h"

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kPasteLayerList = 1851;

DialogTemplate PasteSpecialTemplate() {
  DialogTemplate t;
  t.caption = "Paste special";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 240, 140};
  t.items = {
      // As wide as the list: the dialog font here is wider than the layout's.
      dlgitem::Label("Select one or more glyph layers you want to paste:", -1, {12, 10, 221, 8}),
      dlgitem::Control(ui::control_class::kCheckListBox, "", kPasteLayerList, {12, 20, 221, 87},
                       ws::kVisible | ws::kTabStop | ws::kBorder | ws::kVScroll |
                           ui::lbs::kOwnerDrawFixed | ui::lbs::kHasStrings | ui::lbs::kNotify),
      dlgitem::Label("", -1, {12, 112, 240, 1}, ui::ss::kEtchedHorz),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {127, 119, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {183, 119, 50, 14}),
  };
  return t;
}

void RegisterPasteSpecialDialog() {
  static const bool done = [] {
    // Registration takes the template's address, so static storage keeps it valid for the rest of
    // the run.
    static const DialogTemplate paste = PasteSpecialTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kPasteSpecial, &paste);
    return true;
  }();
  (void)done;
}

}  // namespace

// Checks at rows 0 and 6 give 0x1 | 0x400 = 0x401; an empty vector gives 0.
int PasteLayerMask(const std::vector<bool>& checked) {
  int mask = 0;
  for (size_t i = 0; i < checked.size() && i < kPasteLayerRows.size(); ++i)
    if (checked[i]) mask |= kPasteLayerRows[i].bit;
  return mask;
}

bool PasteLayerChecked(int mask, int row) {
  // The range tests come first, so a negative or too large row answers false without indexing the
  // table.
  return row >= 0 && row < int(kPasteLayerRows.size()) &&
         (mask & kPasteLayerRows[size_t(row)].bit) != 0;
}

CPasteSpecialDlg::CPasteSpecialDlg(ui::Window* parent)
    : ui::Dialog(app_dialog::kPasteSpecial, parent) {
  RegisterPasteSpecialDialog();
}

int& CPasteSpecialDlg::LayerMask() {
  static int mask = 0;
  return mask;
}

bool CPasteSpecialDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  auto* list = dynamic_cast<ui::CheckListBox*>(GetDlgItem(kPasteLayerList));
  if (list == nullptr) return true;
  list->SetCheckStyle(ui::clbs::kAutoCheckBox);
  for (size_t row = 0; row < kPasteLayerRows.size(); ++row) {
    const int index = list->AddString(kPasteLayerRows[row].text);
    if (PasteLayerChecked(LayerMask(), int(row))) list->SetCheck(index, 1);
  }
  return true;
}

// Replaces the whole mask, so unticked layers lose their bits; if the list is not found, the
// earlier mask stays and the dialog still closes with OK.
void CPasteSpecialDlg::OnOK() {
  if (auto* list = dynamic_cast<ui::CheckListBox*>(GetDlgItem(kPasteLayerList))) {
    std::vector<bool> checked;
    for (int row = 0; row < list->GetCount(); ++row)
      checked.push_back(list->GetCheck(row) != 0);
    LayerMask() = PasteLayerMask(checked);
  }
  EndDialog(ui::dlgid::kOk);
}
