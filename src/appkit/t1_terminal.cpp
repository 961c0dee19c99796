#include "appkit/t1_terminal.h"

#include "appkit/app_dialogs.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "registry/registry_frame.h"

namespace {
constexpr int kSectionList = 1644;
constexpr int kTextEdit = 1640;
constexpr int kResetButton = 1641;

// Notes what the field made of the section's text when the section is
// unedited: the field holding that again means it was not changed.
void NoteUnedited(CT1ETerminal& dialog, int section) {
  if (dialog.texts[section] == dialog.unedited[section])
    dialog.uneditedInField[section] = dialog.GetDlgItemText(kTextEdit);
}
}  // namespace

std::string WithCrLfLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

CT1ETerminal::CT1ETerminal(ui::Window* parent) : ui::Dialog(app_dialog::kExportTerminal, parent) {
  RegisterAppDialogs();
}

CT1ETerminal::~CT1ETerminal() = default;

void CT1ETerminal::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeControl(dx, kTextEdit, edit);
  ui::ExchangeText(dx, kTextEdit, shown);
  ui::ExchangeComboIndex(dx, kSectionList, section);
}

void CT1ETerminal::ShowSection() {
  if (section < 0 || section > 1) return;
  shown = texts[section];
  UpdateData(false);
  NoteUnedited(*this, section);
}

void CT1ETerminal::StoreSection() {
  if (section < 0 || section > 1) return;
  // Comparing with the field's own rendering of the unedited text, not the
  // text itself: the field changes a text merely by holding it. A section
  // is shown, and so noted, before it is ever stored.
  if (shown == uneditedInField[section])
    texts[section] = unedited[section];
  else
    texts[section] = WithCrLfLineBreaks(shown);
}

bool CT1ETerminal::OnInitDialog() {
  if (ui::Window* list = GetDlgItem(kSectionList)) {
    list->Send(ui::cb::kResetContent);
    for (const char* name : {"Open Dictionaries", "Private Dictionary"})
      list->Send(ui::cb::kAddString, 0, reinterpret_cast<ui::LPARAM>(name));
  }
  // A font program's text may be longer than an edit takes by default.
  if (auto* field = dynamic_cast<ui::Edit*>(GetDlgItem(kTextEdit))) field->LimitText(0);
  unedited[0] = texts[0];
  unedited[1] = texts[1];
  section = 0;
  shown = texts[0];
  ui::Dialog::OnInitDialog();
  NoteUnedited(*this, 0);
  initialised = true;
  return true;
}

void CT1ETerminal::OnSelectSection() {
  const int before = section;
  if (!UpdateData(true)) return;
  const int chosen = section;
  section = before;
  StoreSection();
  section = (chosen < 0 || chosen > 1) ? before : chosen;
  ShowSection();
}

void CT1ETerminal::OnResetChanges() {
  if (section < 0 || section > 1) return;
  texts[section] = unedited[section];
  ShowSection();
}

void CT1ETerminal::OnOK() {
  if (!UpdateData(true)) return;
  StoreSection();
  EndDialog(ui::dlgid::kOk);
}

bool CT1ETerminal::OnCommand(int commandId, int code, ui::Window*) {
  if (commandId == kSectionList && code == ui::cbn::kSelChange) {
    OnSelectSection();
    return true;
  }
  if (commandId == kResetButton && code == ui::bn::kClicked) {
    OnResetChanges();
    return true;
  }
  return false;
}

int ShowT1ExportTerminal(ui::Window* parent, FRAME_TERMINAL_TEXTS* texts) {
  if (!texts) return 0;
  CT1ETerminal dialog(parent);
  dialog.texts[0] = texts->public_text;
  dialog.texts[1] = texts->private_text;
  if (dialog.DoModal() != ui::dlgid::kOk) return 0;
  texts->edited_public = dialog.texts[0];
  texts->edited_private = dialog.texts[1];
  return 1;
}
