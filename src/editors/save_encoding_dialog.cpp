/*
 * Adds an encoding name field to a file save dialog by registering a small child template and
 * giving its id to the base dialog. `encodingName` fills the field once the dialog is ready and is
 * read back when a file name is accepted.
 */
#include "editors/save_encoding_dialog.h"

#include "platform/controls_basic.h"
#include "platform/message_box.h"

namespace {

constexpr char kEmptyNameText[] = "Encoding name is empty";

ui::DialogTemplate SaveEncodingTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl | ui::ds::kSetFont;
  t.units = {0, 0, 280, 22};
  t.items = {
      ui::dlgitem::Label("&Enc. Name:", CSaveEncodingDialog::kNameLabel, {7, 6, 50, 8}),
      ui::dlgitem::EditBox(CSaveEncodingDialog::kNameEdit, {60, 4, 207, 12}, ui::es::kAutoHScroll),
  };
  return t;
}

void RegisterSaveEncodingTemplate() {
  static const ui::DialogTemplate area = SaveEncodingTemplate();
  // The initialiser of a local static runs once, so the template is registered a single time
  // however many dialogs are built.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CSaveEncodingDialog::kTemplateId, &area);
    return true;
  }();
  (void)done;
}

}  // namespace

CSaveEncodingDialog::CSaveEncodingDialog(const std::string& defaultExtension,
                                         const std::string& fileName, uint32_t flags,
                                         const std::string& filter, ui::Window* parent)
    : ui::FileDialog(false, defaultExtension, fileName, flags, filter, parent) {
  RegisterSaveEncodingTemplate();
  SetCustomTemplateId(kTemplateId);
}

void CSaveEncodingDialog::OnInitDone() {
  if (ui::Window* edit = GetCustomItem(kNameEdit)) edit->SetText(encodingName);
}

bool CSaveEncodingDialog::OnFileNameOK() {
  if (ui::Window* edit = GetCustomItem(kNameEdit)) encodingName = edit->GetText();
  // False lets the dialog close; true keeps it open, here after the error message for an empty
  // name.
  if (!encodingName.empty()) return false;
  ui::MessageBox(this, kEmptyNameText, std::string(), ui::mb::kOk | ui::mb::kIconError);
  return true;
}
