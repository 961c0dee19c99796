// The Keyboard page: its template, the table copy it edits and the manager
// calls that make each change live.
#include "framework/kiv_keyboard_page.h"

#include <algorithm>
#include <optional>

#include "framework/kiv_customize_categories.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_customize.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/frame.h"
#include "platform/message_box.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace kiv_key_table {

// Compares the key and the masked flags but not the command, so an entry left with command 0 still
// occupies its combination. With duplicates the lowest index wins. Two entries that differ only in
// the no-invert flag count as the same combination.
int FindAssigned(std::span<const ui::ACCEL_ENTRY> entries, const ui::ACCEL_ENTRY& combination) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].key == combination.key &&
        (entries[i].flags & kComparedFlags) == (combination.flags & kComparedFlags))
      return int(i);
  return -1;
}

// Overwrites whatever command the combination carried and does no duplicate check; OnAssign calls
// FindAssigned first for that. Because the result is a separate vector, the caller can assign it
// back to the vector the span views.
std::vector<ui::ACCEL_ENTRY> WithAssigned(std::span<const ui::ACCEL_ENTRY> entries,
                                          const ui::ACCEL_ENTRY& combination, uint16_t command) {
  std::vector<ui::ACCEL_ENTRY> out(entries.begin(), entries.end());
  ui::ACCEL_ENTRY added = combination;
  added.command = command;
  out.push_back(added);
  return out;
}

// Entries after the removed one move down by one: removing index 1 of three makes old index 2 the
// new index 1. Indices held elsewhere, such as the item data of the Current Keys list, must then
// be refreshed.
std::vector<ui::ACCEL_ENTRY> WithoutEntry(std::span<const ui::ACCEL_ENTRY> entries, int index) {
  std::vector<ui::ACCEL_ENTRY> out;
  out.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    if (int(i) != index) out.push_back(entries[i]);
  return out;
}

// The result holds positions, not entries, so it is valid only until the table is next changed.
std::vector<int> EntriesOf(std::span<const ui::ACCEL_ENTRY> entries, uint32_t command) {
  std::vector<int> out;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].command == command) out.push_back(int(i));
  return out;
}

}  // namespace kiv_key_table

namespace {

namespace kkp = kiv_keyboard_page;

ui::DialogTemplate KeyboardPageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Keyboard";
  t.style = ws::kChild | ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 230, 156};
  const uint32_t kDropList = ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop;
  // Both lists sort their rows, so a row number says nothing about insertion or table order. The
  // handlers therefore find the button or entry through the row's item data.
  const uint32_t kSortedList =
      ui::lbs::kNotify | ui::lbs::kSort | ws::kVScroll | ws::kBorder | ws::kTabStop;
  t.items = {
      dlgitem::Label("&Category:", -1, {7, 5, 100, 8}),
      dlgitem::ComboBox(kkp::kCategory, {7, 15, 100, 100}, kDropList),
      dlgitem::Label("C&ommands:", -1, {7, 32, 100, 8}),
      dlgitem::ListBox(kkp::kCommands, {7, 42, 100, 76}, kSortedList),
      dlgitem::Label("Description:", -1, {7, 122, 100, 8}),
      dlgitem::Label("", kkp::kDescription, {7, 132, 216, 18}),
      // The table chooser: hidden, the frame's own table is the one edited.
      dlgitem::Label("Set Accelerator &for:", kkp::kTableForLabel, {115, 5, 90, 8}),
      dlgitem::ComboBox(kkp::kTableFor, {115, 15, 90, 60}, kDropList),
      dlgitem::Icon(kkp::kIcon, {209, 13, 16, 16}),
      dlgitem::Label("C&urrent Keys:", -1, {115, 32, 108, 8}),
      dlgitem::ListBox(kkp::kCurrentKeys, {115, 42, 108, 34}, kSortedList),
      dlgitem::Label("Press &New Shortcut Key:", -1, {115, 80, 108, 8}),
      dlgitem::EditBox(kkp::kNewKey, {115, 90, 108, 12}, ws::kDisabled),
      dlgitem::Label("Assigned to:", kkp::kAssignedLabel, {115, 105, 50, 8}),
      dlgitem::Label(".....", kkp::kAssignedTo, {166, 105, 57, 8}),
      dlgitem::PushButton("&Assign", kkp::kAssign, {115, 116, 35, 14}, ws::kDisabled),
      dlgitem::PushButton("&Remove", kkp::kRemove, {152, 116, 35, 14}, ws::kDisabled),
      dlgitem::PushButton("Re&set All", kkp::kResetAll, {189, 116, 35, 14}),
  };
  // The items made hidden: the chooser's label, the icon and "Assigned to:".
  for (ui::DialogItemTemplate& item : t.items)
    if (item.id == kkp::kTableForLabel || item.id == kkp::kIcon || item.id == kkp::kAssignedLabel ||
        item.id == kkp::kTableFor)
      item.style &= ~ws::kVisible;
  return t;
}

void RegisterKeyboardPageTemplate() {
  // Registration is given the address of this template, so it is a static that outlives every
  // page.
  static const ui::DialogTemplate pageTemplate = KeyboardPageTemplate();
  // The static initialiser runs the registration once, however many pages are constructed.
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVKeyboardPage::kTemplate, &pageTemplate);
    return true;
  }();
  (void)registered;
}


std::string KeyboardPageShortcutText(const ui::ACCEL_ENTRY& entry) {
  std::string text;
  CKIVAccelText(entry).Format(&text);
  return text;
}

}  // namespace

CKIVKeyboardPage::CKIVKeyboardPage(ui::Window* frame, bool autoFill)
    : ui::PropertyPage(kTemplate), frame_(frame), autoFill_(autoFill) {
  RegisterKeyboardPageTemplate();
  BindControl(kkp::kNewKey, &keyEdit_);
}
CKIVKeyboardPage::~CKIVKeyboardPage() = default;

const CKIVToolbarCustomize* CKIVKeyboardPage::Source() const {
  if (source_ != nullptr) return source_;
  return dynamic_cast<const CKIVToolbarCustomize*>(sheet());
}

void CKIVKeyboardPage::EnableItem(int id, bool on) {
  if (ui::Window* item = GetDlgItem(id)) item->Enable(on);
}
void CKIVKeyboardPage::ShowItem(int id, bool on) {
  if (ui::Window* item = GetDlgItem(id)) item->Show(on ? ui::sw::kShow : ui::sw::kHide);
}

void CKIVKeyboardPage::DoDataExchange(ui::DataExchange*) {}

bool CKIVKeyboardPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  // The layout's placeholder dots give way to the (empty) assigned-to text.
  SetDlgItemText(kkp::kAssignedTo, assignedTo_);
  auto* categories = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkp::kCategory));
  if (const CKIVToolbarCustomize* sheet = Source(); sheet != nullptr && categories != nullptr)
    sheet->FillCategoryCombo(categories, false);
  if (categories != nullptr && categories->GetCount() > 0) categories->SetCurSel(0);
  // No table is loaded yet, so this pass fills the command list but finds no shortcuts and leaves
  // the key field disabled. OnSelchangeTable below runs the command handler again once the entries
  // are there.
  OnSelchangeCategory();

  auto* tables = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkp::kTableFor));
  if (tables != nullptr) {
    if (autoFill_) {
      std::vector<int32_t> seen;
      for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
        if (docTemplate == nullptr || !docTemplate->AccelTable()) continue;
        // Templates that share a resource id get a single row, that of the first one with a table.
        if (std::find(seen.begin(), seen.end(), docTemplate->ResourceId()) != seen.end()) continue;
        seen.push_back(docTemplate->ResourceId());
        const int index = tables->AddString(docTemplate->DocString(KIVDocTemplate::kFileNewName));
        if (index >= 0) tables->SetItemData(index, reinterpret_cast<uintptr_t>(docTemplate));
      }
    }
    if (frame_ != nullptr && frame_->accelerators()) {
      const int index = tables->AddString(res::LoadTextOr(kkp::kDefaultText, "Default"));
      if (index >= 0) {
        // Item data 0 marks the frame's own table: OnSelchangeTable reads it back as a null owner,
        // and OwnerTable then asks the frame.
        tables->SetItemData(index, 0);
        tables->SetCurSel(index);
        OnSelchangeTable();
      }
    }
    // Reached without a selection when the frame has no table of its own; the first template then
    // becomes the one edited. If there are no rows at all, tableLoaded_ stays false and no key can
    // be assigned.
    if (tables->GetCurSel() < 0 && tables->GetCount() > 0) {
      tables->SetCurSel(0);
      OnSelchangeTable();
    }
  }
  return true;
}

// Asks the owner each time instead of keeping a handle, because installing a changed table
// destroys the old one.
ui::AccelTable CKIVKeyboardPage::OwnerTable() const {
  if (owner_ != nullptr) return owner_->AccelTable();
  return frame_ != nullptr ? frame_->accelerators() : ui::AccelTable{};
}

void CKIVKeyboardPage::ShowIcon(const gfx::Icon* icon) {
  if (auto* picture = dynamic_cast<ui::Static*>(GetDlgItem(kkp::kIcon))) picture->SetIcon(icon);
}

void CKIVKeyboardPage::OnSelchangeTable() {
  // The old copy is dropped before the selection is looked at, so with nothing selected the page
  // holds no entries and tableLoaded_ stays false.
  entries_.clear();
  tableLoaded_ = false;
  selectedEntry_ = -1;
  auto* tables = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkp::kTableFor));
  const int index = tables != nullptr ? tables->GetCurSel() : -1;
  if (index < 0) {
    ShowIcon(nullptr);
    return;
  }
  owner_ = reinterpret_cast<KIVDocTemplate*>(tables->GetItemData(index));
  const gfx::Icon* icon = nullptr;
  if (owner_ != nullptr) {
    icon = owner_->ResourceIcon();
  } else if (frame_ != nullptr) {
    if (const ui::WindowClass* cls = ui::FindWindowClass(frame_->className()))
      icon = cls->smallIcon != nullptr ? cls->smallIcon : cls->icon;
  }
  if (icon == nullptr) {
    // The program's own picture stands for a table owner without one.
    if (!ownIcon_) ownIcon_ = gfx::LoadResourceIcon(16931);
    // The page keeps ownership of this icon and loads it at most once while loading succeeds; the
    // picture control is handed only a raw pointer.
    icon = ownIcon_.get();
  }
  ShowIcon(icon);
  entries_ = ui::AccelTableEntries(OwnerTable());
  tableLoaded_ = true;
  // Must come after the entries and tableLoaded_ are set: it lists the command's shortcuts from
  // the first and enables the key field by the second.
  OnSelchangeCommand();
}

void CKIVKeyboardPage::OnSelchangeCategory() {
  auto* categories = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkp::kCategory));
  auto* commands = dynamic_cast<ui::ListBox*>(GetDlgItem(kkp::kCommands));
  auto* keys = dynamic_cast<ui::ListBox*>(GetDlgItem(kkp::kCurrentKeys));
  if (categories == nullptr || commands == nullptr || keys == nullptr) return;
  commands->ResetContent();
  keys->ResetContent();
  const int index = categories->GetCurSel();
  if (index >= 0) {
    const std::string name = categories->GetLBText(index);
    // The item data points at the button list of the category, which this page does not own; the
    // buttons' addresses are in turn stored in the command rows. Both must stay alive while the
    // lists show them.
    const auto* buttons =
        reinterpret_cast<const KIVCommandCategories::ButtonList*>(categories->GetItemData(index));
    if (buttons != nullptr) {
      const bool all = name == allCommands_;
      for (const auto& button : *buttons) {
        // Buttons with id 0 or 0xFFFFFFFF are left out of the list, so no shortcut can be assigned
        // to them here.
        if (button->m_nCommand == 0 || button->m_nCommand == 0xFFFFFFFFu) continue;
        std::string text = button->m_strText;
        if (!button->m_strAltText.empty()) {
          const auto same = std::count_if(buttons->begin(), buttons->end(), [&](const auto& b) {
            return b->m_strText == button->m_strText;
          });
          // The count includes the button itself, so more than one means a real clash. If two
          // buttons read "Open" and one has the alternative text "Open File", that one is listed
          // as "Open File" and the other stays "Open". In the all-commands category the
          // alternative text is used whenever there is one.
          if (all || same > 1) text = button->m_strAltText;
        }
        const int at = commands->AddString(text);
        if (at >= 0) commands->SetItemData(at, reinterpret_cast<uintptr_t>(button.get()));
      }
    }
  }
  keyEdit_.Enable(false);
  if (commands->GetCount() > 0) commands->SetCurSel(0);
  OnSelchangeCommand();
}

void CKIVKeyboardPage::OnSelchangeCommand() {
  description_.clear();
  auto* commands = dynamic_cast<ui::ListBox*>(GetDlgItem(kkp::kCommands));
  auto* keys = dynamic_cast<ui::ListBox*>(GetDlgItem(kkp::kCurrentKeys));
  if (keys != nullptr) keys->ResetContent();
  // With the key list just emptied there is no selection, so this resets selectedEntry_ to -1 and
  // disables Remove before the new command's keys are listed.
  OnSelchangeCurrentKey();
  const int index = commands != nullptr ? commands->GetCurSel() : -1;
  command_ = index >= 0 ? reinterpret_cast<const CKIVToolbarButton*>(commands->GetItemData(index))
                        : nullptr;
  if (command_ == nullptr) {
    keyEdit_.Enable(false);
    SetDlgItemText(kkp::kDescription, description_);
    return;
  }
  if (auto* frame = dynamic_cast<ui::FrameWindow*>(frame_))
    description_ = frame->GetMessageString(command_->m_nCommand);
  SetDlgItemText(kkp::kDescription, description_);
  if (keys != nullptr)
    for (int entry : kiv_key_table::EntriesOf(entries_, command_->m_nCommand)) {
      const int at = keys->AddString(KeyboardPageShortcutText(entries_[size_t(entry)]));
      // The row keeps the entry's index in entries_, which OnRemove later uses; any change to
      // entries_ that shifts positions calls for refilling this list.
      if (at >= 0) keys->SetItemData(at, uintptr_t(entry));
    }
  keyEdit_.Enable(tableLoaded_);
}

void CKIVKeyboardPage::OnSelchangeCurrentKey() {
  auto* keys = dynamic_cast<ui::ListBox*>(GetDlgItem(kkp::kCurrentKeys));
  const int index = keys != nullptr ? keys->GetCurSel() : -1;
  selectedEntry_ = index >= 0 ? int(keys->GetItemData(index)) : -1;
  EnableItem(kkp::kRemove, selectedEntry_ >= 0);
}

// Runs on each change of the key field and also directly after OnAssign clears it. An undefined
// key leaves the text empty, the label hidden and Assign disabled; a taken one names its command;
// only a free one can enable Assign.
void CKIVKeyboardPage::OnKeyChanged() {
  assignedTo_.clear();
  ShowItem(kkp::kAssignedLabel, false);
  EnableItem(kkp::kAssign, false);
  if (keyEdit_.IsKeyDefined()) {
    const int found = kiv_key_table::FindAssigned(entries_, keyEdit_.Key());
    if (found >= 0) {
      std::optional<std::string> text;
      if (const CKIVToolbarCustomize* sheet = Source())
        text = sheet->FindCommandText(entries_[size_t(found)].command);
      // The fallback covers both a missing sheet and a command for which the sheet finds no text.
      assignedTo_ = text.value_or("????");
    } else {
      assignedTo_ = res::LoadTextOr(kkp::kUnassignedText, "[Unassigned]");
      EnableItem(kkp::kAssign, command_ != nullptr && tableLoaded_);
    }
    ShowItem(kkp::kAssignedLabel, true);
  }
  SetDlgItemText(kkp::kAssignedTo, assignedTo_);
}

// Callers change entries_ first and then call this, so on failure the copy is read back from the
// live table. Indices and list rows made from the edited copy are then stale, and the caller has
// to refill the lists.
bool CKIVKeyboardPage::InstallCopy() {
  if (g_pKeyboardManager != nullptr && g_pKeyboardManager->ChangeTable(owner_, entries_, nullptr))
    return true;
  // The table in effect did not change: show it again rather than the edit
  // that never took.
  entries_ = ui::AccelTableEntries(OwnerTable());
  ui::MessageBeep(0xFFFFFFFFu);
  return false;
}

void CKIVKeyboardPage::OnAssign() {
  if (command_ == nullptr || !tableLoaded_ || !keyEdit_.IsKeyDefined()) return;
  // Checked again here so that one combination never gets a second entry through this page,
  // whatever state the button is in.
  if (kiv_key_table::FindAssigned(entries_, keyEdit_.Key()) >= 0) return;
  entries_ = kiv_key_table::WithAssigned(entries_, keyEdit_.Key(), uint16_t(command_->m_nCommand));
  if (InstallCopy()) {
    auto* keys = dynamic_cast<ui::ListBox*>(GetDlgItem(kkp::kCurrentKeys));
    if (keys != nullptr) {
      const int at = keys->AddString(KeyboardPageShortcutText(entries_.back()));
      // WithAssigned appends, so the new entry is the last: a table that grew from three entries
      // to four stores index 3. Existing rows keep their indices, and the list needs no refill.
      if (at >= 0) keys->SetItemData(at, uintptr_t(entries_.size() - 1));
    }
  } else {
    // The refused entry is gone from entries_ again, so the list is rebuilt from the restored
    // copy.
    OnSelchangeCommand();
  }
  keyEdit_.ClearKey();
  // Called with the field now empty, which clears the assigned-to text and disables Assign until
  // another key is typed.
  OnKeyChanged();
  GotoDlgCtrl(GetDlgItem(kkp::kCommands));
}

void CKIVKeyboardPage::OnRemove() {
  if (selectedEntry_ < 0 || size_t(selectedEntry_) >= entries_.size()) return;
  entries_ = kiv_key_table::WithoutEntry(entries_, selectedEntry_);
  InstallCopy();
  // Needed whether or not the install succeeded: after a removal the later indices have shifted,
  // and after a refusal the copy was reloaded. It also clears the selection, so a second click on
  // Remove cannot reuse the old index.
  OnSelchangeCommand();
  GotoDlgCtrl(GetDlgItem(kkp::kCommands));
}

void CKIVKeyboardPage::OnResetAll() {
  const std::string question = res::LoadTextOr(
      kkp::kResetQuestion,
      "All your changes will be lost! Do you really want to reset the keyboard assignments?");
  if (ui::MessageBox(this, question, std::string(), ui::mb::kYesNo | ui::mb::kIconQuestion) !=
      ui::dlgid::kYes)
    return;
  if (g_pKeyboardManager != nullptr) g_pKeyboardManager->RestoreResourceTables();
  if (frame_ != nullptr) frame_->Send(KIVToolbarMessageIds().resetKeyboard, 0, 0);
  // Reads the table only after the manager's restore and the frame's reset message, so the copy
  // shows what both left in effect.
  OnSelchangeTable();
  // OnSelchangeTable already does this when a table is selected; the extra call refreshes the
  // command's details when it returned early for want of a selection.
  OnSelchangeCommand();
}

// For the page's own controls only the one notification code listed is handled; other codes return
// false without going to the base class, which sees just the ids not named here.
bool CKIVKeyboardPage::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kkp::kCategory:
      if (code == ui::cbn::kSelChange) OnSelchangeCategory();
      return code == ui::cbn::kSelChange;
    case kkp::kTableFor:
      if (code == ui::cbn::kSelChange) OnSelchangeTable();
      return code == ui::cbn::kSelChange;
    case kkp::kCommands:
      if (code == ui::lbn::kSelChange) OnSelchangeCommand();
      return code == ui::lbn::kSelChange;
    case kkp::kCurrentKeys:
      if (code == ui::lbn::kSelChange) OnSelchangeCurrentKey();
      return code == ui::lbn::kSelChange;
    case kkp::kNewKey:
      if (code == ui::en::kChange) OnKeyChanged();
      return code == ui::en::kChange;
    case kkp::kAssign:
      if (code == ui::bn::kClicked) OnAssign();
      return code == ui::bn::kClicked;
    case kkp::kRemove:
      if (code == ui::bn::kClicked) OnRemove();
      return code == ui::bn::kClicked;
    case kkp::kResetAll:
      if (code == ui::bn::kClicked) OnResetAll();
      return code == ui::bn::kClicked;
    default:
      return ui::PropertyPage::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CKIVKeyboardPage::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::PropertyPage::WindowProc(message, wParam, lParam);
}
