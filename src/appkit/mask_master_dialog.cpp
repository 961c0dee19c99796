/*
 * Lets the user pick a master and one of two glyph modes, leaving both choices in public members.
 * The opener sets the font before running the dialog, because OnInitDialog fills the list from it.
 * DoDataExchange ties the members to the controls.
 */
#include "appkit/mask_master_dialog.h"

#include "model/font.h"
#include "model/mmspace.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

void RegisterMaskMasterDialog() {
  static const bool done = [] {
    // Static because its address is registered and must stay valid after this function returns.
    static const ui::DialogTemplate t = [] {
      ui::DialogTemplate d;
      d.caption = "Mask to Master";
      d.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
      d.units = {0, 0, 250, 100};
      d.items = {
          dlgitem::Label("Select a &master which you want to replace by the mask layer:", -1,
                         {7, 7, 236, 8}),
          dlgitem::ComboBox(CMaskMasterDlg::kMasterList, {7, 19, 236, 80},
                            ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop),
          dlgitem::RadioButton("Process only fully compatible (&green) glyphs",
                               CMaskMasterDlg::kGreenOnlyRadio, {7, 40, 236, 10},
                               ws::kGroup | ws::kTabStop),
          dlgitem::RadioButton("Process all compatible glyphs (&red and green)",
                               CMaskMasterDlg::kRedAndGreenRadio, {7, 53, 236, 10}),
          dlgitem::DefPushButton("OK", ui::dlgid::kOk, {139, 79, 50, 14}, ws::kGroup),
          dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {193, 79, 50, 14}),
      };
      return d;
    }();
    ui::RegisterDialogTemplate(res::kProgramModule, CMaskMasterDlg::kTemplateId, &t);
    return true;
  }();
  (void)done;
}

}  // namespace

CMaskMasterDlg::CMaskMasterDlg(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  RegisterMaskMasterDialog();
}

// The radio buttons are exchanged as one group through the first one's id: mode is 0 for the first
// button and 1 for the second.
void CMaskMasterDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeRadio(dx, kGreenOnlyRadio, mode);
  ui::ExchangeComboIndex(dx, kMasterList, master);
}

bool CMaskMasterDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // Both choices start afresh at each opening, so values set beforehand by the opener do not
  // survive.
  mode = 0;
  master = 0;
  auto* list = dynamic_cast<ui::ComboBox*>(GetDlgItem(kMasterList));
  if (list != nullptr) {
    list->ResetContent();
    const MMSPACE* space = font != nullptr ? font->mm_space.get() : nullptr;
    // A missing font, a missing space or a single master all lead to the one-entry list.
    const bool several = space != nullptr && space->master_count > 1;
    if (several) {
      // Masters are added in index order, so the list position is the master's index: picking the
      // third entry gives 2.
      for (int m = 0; m < space->master_count && m < MMSPACE::kMaxMasters; ++m)
        list->AddString(space->masters[m].name);
    } else {
      list->AddString(res::LoadTextOr(kSingleMasterText, "Single master"));
    }
    // With one entry there is nothing to choose; the list is disabled and master stays 0.
    list->Enable(several);
  }
  // Comes after the list is filled, since entry 0 must exist before it can be selected.
  UpdateData(false);
  return true;
}
