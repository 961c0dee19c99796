/*
 * Asks for a name and its replacement, using a dialog template built in code instead of a
 * resource. The constructor registers the template, the caller fills the public members, and
 * DoDataExchange moves them to the controls and back. OnInitDialog then makes the headings bold,
 * prepares the replacement for a class reference and places the caret.
 */
#include "appkit/ot_rename_dialog.h"

#include "platform/controls_basic.h"
#include "platform/data_exchange.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kRenameSourceHeading = 1944;
constexpr int kRenameReplacementHeading = 1945;
constexpr int kRenameSourceEdit = 1523;
constexpr int kRenameReplacementEdit = 1532;
constexpr int kRenameInClassesBox = 1969;
constexpr int32_t kBoldWeight = 700;

DialogTemplate OtRenameTemplate() {
  DialogTemplate t;
  t.caption = "Replace Name";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 252, 82};
  t.items = {
      dlgitem::Label("Source string:", kRenameSourceHeading, {7, 7, 180, 8}),
      dlgitem::EditBox(kRenameSourceEdit, {7, 17, 180, 13}),
      dlgitem::Label("Replacement string:", kRenameReplacementHeading, {7, 36, 180, 8}),
      dlgitem::EditBox(kRenameReplacementEdit, {7, 46, 180, 13}),
      dlgitem::CheckBox("Replace name in Classes panel", kRenameInClassesBox, {7, 65, 180, 10}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {195, 7, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {195, 25, 50, 14}),
  };
  return t;
}

void RegisterOtRenameDialog() {
  // The static initialiser runs once however many dialogs are constructed. The template is static
  // too, because its address is what gets registered and it must outlive this call.
  static const bool done = [] {
    static const DialogTemplate rename = OtRenameTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOtRename, &rename);
    return true;
  }();
  (void)done;
}

}  // namespace

COTRename::COTRename(ui::Window* parent) : ui::Dialog(app_dialog::kOtRename, parent) {
  RegisterOtRenameDialog();
}

COTRename::~COTRename() {
  // The headings hold the bold font: the window goes before it.
  if (created()) Destroy();
}

void COTRename::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kRenameSourceEdit, source);
  ui::ExchangeText(dx, kRenameReplacementEdit, replacement);
  ui::ExchangeCheck(dx, kRenameInClassesBox, replaceInClasses);
}

bool COTRename::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  if (const gfx::Font* font = dialogFont()) {
    boldFont_ = std::make_unique<gfx::Font>(font->face(), font->height(), kBoldWeight,
                                            font->italic(), font->escapement(), font->charSet());
    for (int heading : {kRenameSourceHeading, kRenameReplacementHeading})
      if (ui::Window* w = GetDlgItem(heading)) w->SetFont(boldFont_.get());
  }
  // A class reference is most often renamed to another class: its "@" is
  // typed already.
  const bool classReference = !source.empty() && source[0] == '@';
  if (classReference) {
    replacement = "@";
    // The base initialisation has already filled the controls, so changing the member alone would
    // not show in the edit.
    SetDlgItemText(kRenameReplacementEdit, replacement);
  }
  if (auto* edit = dynamic_cast<ui::Edit*>(GetDlgItem(kRenameReplacementEdit))) {
    GotoDlgCtrl(edit);
    // For a source of "@caps" the edit holds "@" and the caret goes to 1, behind it; for "caps" it
    // goes to 0.
    const int caret = classReference ? 1 : 0;
    edit->SetSel(caret, caret);
  }
  // False keeps the focus on the replacement edit, where true would let the dialog move it to its
  // first control.
  return false;
}
