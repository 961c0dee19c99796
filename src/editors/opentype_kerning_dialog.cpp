/*
 * Asks how converted OpenType kerning joins the plain pairs and remembers the answer for the run
 * of the program. The constructor registers the dialog's template, OnInitDialog fills the message
 * line and the list, and DoDataExchange ties the list's index to KerningConversionMode(). The
 * stored value is that index itself, so the list's order decides what the caller reads.
 */
#include "editors/opentype_kerning_dialog.h"

#include "appkit/shared_dialogs.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"

namespace opentype_kerning_dialog_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// Position is meaning here: entry 0 must stay kReplace and entry 1 kAppend.
constexpr const char* kModes[] = {
    "Completely replace \"plain\" pair kerning data",
    "Append converted kerning to the existing kerning table",
};

ui::DialogTemplate MakeTemplate() {
  ui::DialogTemplate t;
  t.caption = "Convert OpenType Kerning";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 230, 74};
  t.items = {
      dlgitem::Label("", COTKerning::kMessageLine, {7, 7, 216, 18}),
      dlgitem::ComboBox(COTKerning::kModeList, {7, 30, 216, 60},
                        ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop | ws::kGroup),
      dlgitem::DefPushButton("Convert", ui::dlgid::kOk, {119, 53, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {173, 53, 50, 14}),
  };
  return t;
}

void RegisterTemplate() {
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, COTKerning::kTemplateId,
                               &OpenTypeKerningTemplate());
    return true;
  }();
  (void)done;
}

}  // namespace opentype_kerning_dialog_detail

namespace okd = opentype_kerning_dialog_detail;

int& KerningConversionMode() {
  static int mode = COTKerning::kReplace;
  return mode;
}

const ui::DialogTemplate& OpenTypeKerningTemplate() {
  static const ui::DialogTemplate dialog = okd::MakeTemplate();
  return dialog;
}

COTKerning::COTKerning(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  okd::RegisterTemplate();
}

COTKerning::~COTKerning() {
  // Destroyed here, while the object is still a COTKerning, so virtual calls made on the way reach
  // its own overrides.
  if (created()) Destroy();
}

bool COTKerning::OnInitDialog() {
  // The caller has to set message before running the dialog; a later change is not shown.
  SetDlgItemText(kMessageLine, message);
  if (auto* list = dynamic_cast<ui::ComboBox*>(GetDlgItem(kModeList))) {
    list->ResetContent();
    for (const char* mode : okd::kModes)
      list->AddString(mode);
  }
  return CenteredDialogInit(this);
}

void COTKerning::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeComboIndex(dx, kModeList, KerningConversionMode());
}
