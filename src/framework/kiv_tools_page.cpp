// The Tools page: its template, the list of tools and what its changes do
// to the user-tools manager, the fields of the selected tool, the browse
// button, the pick-list menus and the check before the page is left.
#include "framework/kiv_tools_page.h"

#include <string>
#include <vector>

#include "framework/kiv_toolbar_customize.h"
#include "framework/kiv_user_tools.h"
#include "platform/controls_basic.h"
#include "platform/file_dialog.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace {

namespace ktp = kiv_tools_page;

ui::DialogTemplate ToolsPageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Tools";
  t.style = ws::kChild | ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 230, 154};
  // The pick-list buttons stand hidden until the manager names their menus.
  const uint32_t menuButton = ui::bs::kPushButton | ws::kTabStop;
  // The order of the items matters: a label's mnemonic moves the focus to the next control that
  // can take it, so each label stands directly before its own field.
  t.items = {
      dlgitem::Control(ui::control_class::kStatic, "&Menu contents:", ktp::kToolsList,
                       {7, 7, 216, 86}, ui::ss::kLeft | ws::kVisible),
      dlgitem::Label("&Command:", -1, {7, 101, 58, 8}),
      dlgitem::EditBox(ktp::kCommand, {68, 99, 137, 12}, ws::kTabStop),
      dlgitem::PushButton("&...", ktp::kBrowse, {208, 99, 15, 12}, ws::kTabStop),
      dlgitem::Label("&Arguments:", -1, {7, 118, 58, 8}),
      dlgitem::EditBox(ktp::kArguments, {68, 116, 137, 12}, ws::kTabStop),
      dlgitem::Control(ui::control_class::kButton, ">", ktp::kArgumentsMenu, {208, 116, 15, 12},
                       menuButton),
      dlgitem::Label("&Initial directory:", -1, {7, 135, 58, 8}),
      dlgitem::EditBox(ktp::kInitialFolder, {68, 133, 137, 12}, ws::kTabStop),
      dlgitem::Control(ui::control_class::kButton, ">", ktp::kFolderMenu, {208, 133, 15, 12},
                       menuButton),
  };
  return t;
}

void RegisterToolsPageTemplate() {
  // The registration is handed the address of this template, so it is static. Each page
  // constructor calls here, but the second static runs its initialiser once, so the template is
  // registered a single time.
  static const ui::DialogTemplate page = ToolsPageTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVToolsPage::kTemplate, &page);
    return true;
  }();
  (void)registered;
}

// The code points of a UTF-8 text; a broken sequence gives U+FFFD.
std::vector<uint32_t> ToolsPageCodePoints(const std::string& text) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = uint8_t(text[i]);
    const int extra = lead < 0x80   ? 0
                      : lead < 0xC0 ? -1
                      : lead < 0xE0 ? 1
                      : lead < 0xF0 ? 2
                      : lead < 0xF8 ? 3
                                    : -1;
    uint32_t cp = extra == 0 ? lead : uint32_t(lead) & (0x3Fu >> extra);
    // A sequence cut off by the end of the text is bad before any byte beyond it is read. Worked
    // through for C3 A9: the lead gives one extra byte and cp 3, then 3 << 6 | 0x29 makes U+00E9.
    bool good = extra >= 0 && i + size_t(extra) < text.size();
    for (int k = 1; good && k <= extra; ++k) {
      const auto next = uint8_t(text[i + size_t(k)]);
      good = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    out.push_back(good ? cp : 0xFFFDu);
    // A bad sequence moves on by one byte only, so what follows is still decoded: C3 41 gives
    // U+FFFD and then "A".
    i += good ? size_t(extra) + 1 : 1;
  }
  return out;
}

// "%d" of a message replaced by the number (the text is no format string of
// ours to hand to a formatter).
std::string ToolsPageLimitMessage(size_t limit) {
  // The built-in English text stands in when the resource has none. A text without "%d" is shown
  // as it is.
  const char* loaded = res::LoadText(ktp::kLimitText);
  std::string text = loaded != nullptr ? loaded : "You may define up to %d tools.";
  if (const size_t at = text.find("%d"); at != std::string::npos)
    text.replace(at, 2, std::to_string(limit));
  return text;
}

}  // namespace

// ---- the list ----

CKIVUserTool* CKIVToolsList::ToolAt(int index) const {
  // A negative index means no entry. The entry data is the tool's address, or 0 for an entry
  // without a tool, which comes out as null; the manager keeps ownership.
  if (index < 0) return nullptr;
  return reinterpret_cast<CKIVUserTool*>(EntryData(index));
}

void CKIVToolsList::SelectionChanged() {
  m_pPage->OnSelectionChanged();
}

// More than a question: the page deletes the tool from the manager before it answers yes.
bool CKIVToolsList::CanDeleteEntry(int index) {
  return m_pPage->OnDeletingEntry(index);
}

void CKIVToolsList::EntryAdded(int index) {
  m_pPage->OnEntryAdded(index);
}

void CKIVToolsList::EntryRenamed(int index) {
  m_pPage->OnEntryRenamed(index);
}

void CKIVToolsList::EntryMovedUp(int newIndex) {
  m_pPage->OnEntryMoved(newIndex, true);
}

void CKIVToolsList::EntryMovedDown(int newIndex) {
  m_pPage->OnEntryMoved(newIndex, false);
}

// ---- the page ----

CKIVToolsPage::CKIVToolsPage() : ui::PropertyPage(kTemplate), m_wndToolsList(this) {
  RegisterToolsPageTemplate();
  BindControl(ktp::kToolsList, &m_wndToolsList);
  BindControl(ktp::kArgumentsMenu, &m_wndArgumentsMenu);
  BindControl(ktp::kFolderMenu, &m_wndFolderMenu);
}

CKIVToolsPage::~CKIVToolsPage() {
  // The bound controls go with the window, before the members they are.
  if (created()) Destroy();
}

CKIVToolbarCustomize* CKIVToolsPage::CustomizeSheet() const {
  // Null when the page sits in some other kind of sheet; the page then works without the sheet's
  // notifications and its validation.
  return dynamic_cast<CKIVToolbarCustomize*>(sheet());
}

bool CKIVToolsPage::OnInitDialog() {
  const bool result = ui::PropertyPage::OnInitDialog();
  m_pSheet = CustomizeSheet();
  m_pSelTool = nullptr;

  m_wndToolsList.AddStandardButtons(kiv_edit_list::kAllButtons);
  if (m_pSheet != nullptr) m_pSheet->BeforeToolListChange();
  if (g_pUserToolsManager != nullptr) {
    for (const auto& tool : g_pUserToolsManager->Tools())
      m_wndToolsList.InsertEntry(tool->label, reinterpret_cast<uintptr_t>(tool.get()));
  }

  // The pick-list menus: each button drops the first sub-menu of its menu.
  auto setUpMenu = [](CKIVMenuButton& button, uint32_t menuId, std::unique_ptr<ui::Menu>* menu) {
    // The button points at a sub-menu, so the loaded menu is kept in the page's member to outlive
    // this call. With no menu id, a failed load or no sub-menu, the button stays hidden.
    button.m_bOpenRight = true;
    if (menuId == 0) return;
    *menu = ui::Menu::Load(int32_t(menuId));
    ui::Menu* dropped = *menu ? (*menu)->GetSubMenu(0) : nullptr;
    if (dropped == nullptr) return;
    button.m_pMenu = dropped;
    button.Show(ui::sw::kShow);
  };
  const uint32_t folderMenu = g_pUserToolsManager ? g_pUserToolsManager->FolderMenuId() : 0;
  const uint32_t argumentsMenu = g_pUserToolsManager ? g_pUserToolsManager->InitialMenuId() : 0;
  setUpMenu(m_wndFolderMenu, folderMenu, &m_pFolderMenu);
  setUpMenu(m_wndArgumentsMenu, argumentsMenu, &m_pArgumentsMenu);
  EnableFields();
  return result;
}

bool CKIVToolsPage::OnKillActive() {
  if (!ui::PropertyPage::OnKillActive()) return false;
  CKIVToolbarCustomize* sheet = CustomizeSheet();
  if (sheet == nullptr || g_pUserToolsManager == nullptr) return true;
  // All the manager's tools are checked, not just the selected one. Edits are already in them,
  // because each change of a field is stored as it happens.
  std::vector<CKIVUserTool*> tools;
  for (const auto& tool : g_pUserToolsManager->Tools())
    tools.push_back(tool.get());
  return sheet->ValidateTools(tools);
}

void CKIVToolsPage::OnOK() {
  ReadFields();
}

bool CKIVToolsPage::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case ktp::kCommand:
    case ktp::kArguments:
    case ktp::kInitialFolder:
      if (code == ui::en::kChange) {
        // Setting a field's text also reports a change. Without the flag, filling the command
        // field for a newly selected tool would read back the arguments and folder still showing
        // from the previous tool and store them in the new one.
        if (!m_bFilling) ReadFields();
        return true;
      }
      break;
    case ktp::kBrowse:
      if (code == ui::bn::kClicked) {
        OnBrowse();
        return true;
      }
      break;
    case ktp::kArgumentsMenu:
      if (code == ui::bn::kClicked) {
        TypeMenuChoice(m_wndArgumentsMenu, ktp::kArguments);
        return true;
      }
      break;
    case ktp::kFolderMenu:
      if (code == ui::bn::kClicked) {
        TypeMenuChoice(m_wndFolderMenu, ktp::kInitialFolder);
        return true;
      }
      break;
    default:
      break;
  }
  return ui::PropertyPage::OnCommand(commandId, code, control);
}

void CKIVToolsPage::OnSelectionChanged() {
  if (!created()) return;
  CKIVUserTool* tool = m_wndToolsList.ToolAt(m_wndToolsList.SelectedEntry());
  // The sheet hears of the outgoing tool first, while m_pSelTool still names it; after a deletion
  // that is null. The new tool is set before the fields are filled, and the sheet is told of it
  // last.
  if (m_pSheet != nullptr) m_pSheet->BeforeToolChange(m_pSelTool);
  m_pSelTool = tool;
  ShowTool(tool);
  EnableFields();
  if (m_pSheet != nullptr) m_pSheet->AfterToolChange(tool);
}

bool CKIVToolsPage::OnDeletingEntry(int index) {
  CKIVUserTool* tool = m_wndToolsList.ToolAt(index);
  if (tool != nullptr && g_pUserToolsManager != nullptr) g_pUserToolsManager->DeleteTool(tool);
  // The next selection change passes this pointer to the sheet and ReadFields writes through it,
  // so it must not outlive the tool.
  m_pSelTool = nullptr;
  // The tool is gone: the entry must not name it while the list moves on.
  m_wndToolsList.SetEntryData(index, 0);
  return true;
}

void CKIVToolsPage::OnEntryAdded(int index) {
  CKIVUserToolsManager* manager = g_pUserToolsManager;
  CKIVUserTool* tool = nullptr;
  if (manager != nullptr) {
    // The limit is the size of the manager's command range, both ends included: 100 to 109 allows
    // 10 tools, an equal pair allows 1, and a reversed range allows none. Testing the order first
    // keeps the unsigned subtraction from wrapping.
    const size_t limit = manager->FirstCommand() <= manager->LastCommand()
                             ? size_t(manager->LastCommand() - manager->FirstCommand()) + 1
                             : 0;
    if (manager->Tools().size() >= limit) {
      ui::MessageBox(this, ToolsPageLimitMessage(limit), std::string(),
                     ui::mb::kOk | ui::mb::kIconWarning);
      // The list has already made the entry by the time this is called, so refusing the tool means
      // taking the entry out again.
      m_wndToolsList.DeleteEntry(index);
      return;
    }
    tool = manager->AddTool();
  }
  // Reached without a manager, or when the manager gave no tool: no entry may stay that has no
  // tool behind it.
  if (tool == nullptr) {
    m_wndToolsList.DeleteEntry(index);
    return;
  }
  tool->label = m_wndToolsList.EntryText(index);
  m_wndToolsList.SetEntryData(index, reinterpret_cast<uintptr_t>(tool));
  // The selection is handled again now that the entry carries its tool; before the data was set,
  // ToolAt gave null for it and the fields had nothing to show.
  OnSelectionChanged();
}

void CKIVToolsPage::OnEntryRenamed(int index) {
  if (CKIVUserTool* tool = m_wndToolsList.ToolAt(index))
    tool->label = m_wndToolsList.EntryText(index);
}

void CKIVToolsPage::OnEntryMoved(int newIndex, bool up) {
  // The list has already moved the entry, so the tool is looked up at its new place; the manager
  // then makes the same single step, which keeps both orders alike.
  CKIVUserTool* tool = m_wndToolsList.ToolAt(newIndex);
  if (tool == nullptr || g_pUserToolsManager == nullptr) return;
  if (up)
    g_pUserToolsManager->MoveToolEarlier(tool);
  else
    g_pUserToolsManager->MoveToolLater(tool);
}

void CKIVToolsPage::ShowTool(CKIVUserTool* tool) {
  // Holds off ReadFields in OnCommand until all three fields belong to the same tool. A null tool
  // blanks them.
  m_bFilling = true;
  SetDlgItemText(ktp::kCommand, tool != nullptr ? tool->Command() : std::string());
  SetDlgItemText(ktp::kArguments, tool != nullptr ? tool->arguments : std::string());
  SetDlgItemText(ktp::kInitialFolder, tool != nullptr ? tool->initialFolder : std::string());
  m_bFilling = false;
}

void CKIVToolsPage::ReadFields() {
  if (!created()) return;
  // Without a selected tool there is nowhere to store the text, so whatever the fields hold is
  // cleared.
  if (m_pSelTool == nullptr) {
    ShowTool(nullptr);
  } else {
    m_pSelTool->ChangeCommand(GetDlgItemText(ktp::kCommand));
    m_pSelTool->arguments = GetDlgItemText(ktp::kArguments);
    m_pSelTool->initialFolder = GetDlgItemText(ktp::kInitialFolder);
  }
  EnableFields();
}

void CKIVToolsPage::EnableFields() {
  // Follows the list's selection rather than m_pSelTool, so an entry without a tool still enables
  // the fields.
  const bool selected = m_wndToolsList.SelectedEntry() >= 0;
  for (int id : {ktp::kCommand, ktp::kArguments, ktp::kInitialFolder, ktp::kBrowse,
                 ktp::kArgumentsMenu, ktp::kFolderMenu}) {
    if (ui::Window* control = GetDlgItem(id)) control->Enable(selected);
  }
}

void CKIVToolsPage::OnBrowse() {
  if (g_pUserToolsManager == nullptr) return;
  // The manager's pattern ("*.exe") gives the extension a typed name takes.
  std::string extension = g_pUserToolsManager->DefaultPattern();
  // "*.exe" has its last dot at 1, so the first two characters go and "exe" is left. A pattern
  // without a dot is used whole.
  if (const size_t dot = extension.rfind('.'); dot != std::string::npos)
    extension.erase(0, dot + 1);
  ui::FileDialog dialog(true, extension, std::string(), 0, g_pUserToolsManager->FileFilter(), this);
  // Messages keep running while the dialog is open, so the page's window may be gone by the time
  // it returns.
  if (dialog.DoModal() != ui::dlgid::kOk || !ui::IsWindow(this)) return;
  SetDlgItemText(ktp::kCommand, dialog.GetPathName());
  ReadFields();
}

void CKIVToolsPage::TypeMenuChoice(CKIVMenuButton& button, int editId) {
  // The chosen command id is also the id of the text to type; 0 means that nothing was chosen.
  const uint32_t chosen = button.GetChosenCommand();
  if (chosen == 0) return;
  ui::Window* edit = GetDlgItem(editId);
  const char* text = res::LoadText(int32_t(chosen));
  if (edit == nullptr || text == nullptr) return;
  edit->SetFocus();
  // The text is sent as typed characters rather than set, so it goes in at the caret and leaves
  // the rest of the field alone. The edit's change notifications then store it through OnCommand.
  for (uint32_t cp : ToolsPageCodePoints(text)) {
    // Each character can run handlers through those notifications, so the edit is checked again
    // before the next one.
    if (!ui::IsWindow(edit)) return;
    edit->Send(ui::msg::kChar, ui::WPARAM(cp), 1);
  }
}
