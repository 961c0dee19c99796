// The Commands and Toolbars pages: their templates, the category and
// command lists, and the toolbar list with its buttons.
#include "framework/kiv_customize_pages.h"

#include <cstring>

#include "framework/kiv_command_images.h"
#include "framework/kiv_drop_down_button.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_customize.h"
#include "platform/control_bar.h"
#include "platform/controls_basic.h"
#include "platform/docking.h"
#include "platform/frame.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace {

namespace kc = kiv_customize;

// The command list is owner-drawn, so CKIVButtonsListBox supplies heights and drawing, yet it
// keeps strings because OnSelectCategory compares them and DrawOwnerItem shows them. It has no
// sort style: OnSelectCategory chooses each position.
ui::DialogTemplate CommandsPageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Commands";
  t.style = ws::kChild | ws::kCaption | ws::kDisabled | ui::ds::kSetFont;
  t.units = {0, 0, 230, 160};
  t.items = {
      dlgitem::Label("Categor&ies:", -1, {7, 7, 80, 8}),
      dlgitem::ListBox(kc::kCategoriesList, {7, 18, 80, 90},
                       ui::lbs::kNotify | ui::lbs::kNoIntegralHeight | ws::kVScroll |
                           ws::kBorder | ws::kTabStop),
      dlgitem::Label("Comman&ds:", -1, {93, 7, 130, 8}),
      dlgitem::Control(ui::control_class::kListBox, std::string(), kc::kCommandsList,
                       {93, 18, 130, 90},
                       ui::lbs::kNotify | ui::lbs::kOwnerDrawVariable | ui::lbs::kHasStrings |
                           ui::lbs::kNoIntegralHeight | ws::kVScroll | ws::kBorder |
                           ws::kTabStop | ws::kVisible),
      dlgitem::GroupBox("Description", -1, {7, 113, 216, 40}),
      dlgitem::Label("<descr>", kc::kDescription, {13, 124, 204, 24}),
  };
  return t;
}

// The buttons that depend on a selected toolbar, and the text labels box, start disabled;
// OnSelectToolbar enables them. The list is sorted, so an entry's index is known only from what
// AddString returns.
ui::DialogTemplate ToolbarsPageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Toolbars";
  t.style = ws::kChild | ws::kCaption | ws::kDisabled | ui::ds::kSetFont;
  t.units = {0, 0, 230, 160};
  t.items = {
      dlgitem::Label("Toolb&ars:", -1, {7, 7, 140, 8}),
      dlgitem::Control(ui::control_class::kCheckListBox, std::string(), kc::kToolbarsList,
                       {7, 18, 140, 135},
                       ui::lbs::kNotify | ui::lbs::kSort | ui::lbs::kHasStrings |
                           ui::lbs::kNoIntegralHeight | ws::kVScroll | ws::kBorder |
                           ws::kTabStop | ws::kVisible),
      dlgitem::PushButton("&Reset", kc::kResetButton, {155, 18, 68, 14},
                          ws::kDisabled | ws::kTabStop),
      dlgitem::PushButton("Reset &All", kc::kResetAllButton, {155, 36, 68, 14}, ws::kTabStop),
      dlgitem::PushButton("&New...", kc::kNewButton, {155, 60, 68, 14}, ws::kTabStop),
      dlgitem::PushButton("Rena&me...", kc::kRenameButton, {155, 78, 68, 14},
                          ws::kDisabled | ws::kTabStop),
      dlgitem::PushButton("&Delete", kc::kDeleteButton, {155, 96, 68, 14},
                          ws::kDisabled | ws::kTabStop),
      dlgitem::CheckBox("&Show text labels", kc::kTextLabelsCheck, {155, 139, 70, 10},
                        ws::kDisabled | ws::kTabStop),
  };
  return t;
}


// The question's text with the name in place of its "%s" (the name is
// never read as a format).
std::string PageQuestion(int32_t id, const char* fallback, const std::string& name) {
  // Only the first "%s" is replaced: "delete the toolbar '%s'?" with the name Main becomes "delete
  // the toolbar 'Main'?". A loaded text without the mark is returned unchanged.
  std::string text = res::LoadTextOr(id, fallback);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// Any answer other than Yes, including a closed box, counts as a refusal.
bool PageAsksYes(ui::Window* owner, const std::string& text) {
  return ui::MessageBox(owner, text, std::string(), ui::mb::kYesNo | ui::mb::kIconQuestion) ==
         ui::dlgid::kYes;
}

void PageEnable(ui::Dialog* page, int id, bool on) {
  if (ui::Window* item = page->GetDlgItem(id)) item->Enable(on);
}

void PageShow(ui::Dialog* page, int id, bool on) {
  if (ui::Window* item = page->GetDlgItem(id)) item->Show(on ? ui::sw::kShow : ui::sw::kHide);
}

}  // namespace

void KIVRegisterCustomizePageTemplates() {
  // Both templates are registered by address and so must live as long as the program. They are
  // declared before the registration flag, whose initialiser uses them.
  static const ui::DialogTemplate commands = CommandsPageTemplate();
  static const ui::DialogTemplate toolbars = ToolbarsPageTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVCustomizePage::kTemplate, &commands);
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVToolbarsPage::kTemplate, &toolbars);
    return true;
  }();
  (void)registered;
}

// ---------------------------------------------------------------------------
// The Commands page.

CKIVCustomizePage::CKIVCustomizePage() : ui::PropertyPage(kTemplate) {
  KIVRegisterCustomizePageTemplates();
  // Ties the member to the template's control id, so the list in the dialog is this
  // CKIVButtonsListBox and not a plain list box.
  BindControl(kc::kCommandsList, &commandsList_);
}

CKIVCustomizePage::~CKIVCustomizePage() {
  if (created()) Destroy();
}

// The categories must be filled before the first one is selected, and OnSelectCategory is called
// directly to fill the command list. Without a CKIVToolbarCustomize sheet both lists stay empty.
bool CKIVCustomizePage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  auto* categories = dynamic_cast<ui::ListBox*>(GetDlgItem(kc::kCategoriesList));
  if (auto* sheet = dynamic_cast<CKIVToolbarCustomize*>(this->sheet()))
    sheet->FillCategoryList(categories, true);
  if (categories != nullptr && categories->GetCount() > 0) categories->SetCurSel(0);
  OnSelectCategory();
  return true;
}

// Rebuilds the command list from the selected category. The category entry's item data is the
// address of its ButtonList, so the record must keep that list while the entry stands. With no
// category selected the command list ends up empty.
void CKIVCustomizePage::OnSelectCategory() {
  auto* categories = dynamic_cast<ui::ListBox*>(GetDlgItem(kc::kCategoriesList));
  if (!commandsList_.created()) return;
  const ui::Cursor* before = ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kWait));
  // Painting is held off until the last insertion, then the whole list is invalidated once.
  commandsList_.SetRedraw(false);
  commandsList_.ResetContent();
  // The old entries are gone, so the remembered button and its description go with them.
  selected_ = nullptr;
  SetDlgItemText(kc::kDescription, std::string());

  const int index = categories != nullptr ? categories->GetCurSel() : -1;
  const auto* buttons =
      index >= 0 ? reinterpret_cast<const KIVCommandCategories::ButtonList*>(
                       categories->GetItemData(index))
                 : nullptr;
  if (buttons != nullptr) {
    const bool allCommands = categories->GetItemText(index) == allCommands_;
    for (const auto& button : *buttons) {
      // The image comes from the standard set when the command has one there.
      if (button->m_nCommand != 0xFFFFFFFFu)
        button->m_bUseUserImage =
            KIVCommandImages::Instance().GetCmdImage(button->m_nCommand, false) < 0;
      else
        button->m_bUseUserImage = false;

      std::string text = button->m_strText;
      if (!button->m_strAltText.empty()) {
        // The count includes the button itself, so more than 1 means another entry shares its
        // text. Two buttons "Options" with the alternative texts "ViewOptions" and "ToolsOptions"
        // are then listed under those; in the all-commands category the alternative text is used
        // even without a clash.
        int same = 0;
        for (const auto& other : *buttons) same += other->m_strText == button->m_strText;
        if (allCommands || same > 1) text = button->m_strAltText;
      }

      // -1 appends, so an ordinary category keeps the record's order, which is the order its
      // buttons were collected in.
      int at = -1;
      if (allCommands) {
        // Before the first entry that sorts after it: equal texts keep the
        // order they came in.
        const int count = commandsList_.GetCount();
        // The comparison is by byte value, so capitals sort before small letters. With "Copy" and
        // "Paste" listed, "Open" stops at "Paste" and goes in at 1; if nothing sorts after the
        // text, at stays -1 and it is appended.
        for (int i = 0; i < count && at < 0; ++i)
          if (std::strcmp(commandsList_.GetItemText(i).c_str(), text.c_str()) > 0) at = i;
      }
      const int added = commandsList_.InsertString(at, text);
      // The entry borrows the button from the category. DrawOwnerItem, DragSelected and
      // OnSelectCommand get it back through ButtonAt.
      if (added >= 0) commandsList_.SetItemData(added, reinterpret_cast<uintptr_t>(button.get()));
    }
  }
  commandsList_.SetRedraw(true);
  commandsList_.Invalidate(nullptr, true);
  ui::SetCursor(before);
}

// A button with command 0 has no command to look a message up for, so its own text serves as the
// description. For the others the frame supplies the message; without a sheet or frame the
// description is blank.
void CKIVCustomizePage::OnSelectCommand() {
  const int index = commandsList_.created() ? commandsList_.GetCurSel() : -1;
  selected_ = index >= 0 ? commandsList_.ButtonAt(index) : nullptr;
  std::string description;
  if (selected_ != nullptr) {
    if (selected_->m_nCommand == 0) {
      description = selected_->m_strText;
    } else if (auto* sheet = dynamic_cast<CKIVToolbarCustomize*>(this->sheet())) {
      if (const auto* frame = dynamic_cast<const ui::FrameWindow*>(sheet->Frame()))
        description = frame->GetMessageString(selected_->m_nCommand);
    }
  }
  // Only the part before the first line feed is shown: "Opens a file\nOpen" becomes "Opens a
  // file".
  if (const size_t lineFeed = description.find('\n'); lineFeed != std::string::npos)
    description.resize(lineFeed);
  SetDlgItemText(kc::kDescription, description);
}

bool CKIVCustomizePage::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kc::kCategoriesList && code == ui::lbn::kSelChange) {
    OnSelectCategory();
    return true;
  }
  if (commandId == kc::kCommandsList && code == ui::lbn::kSelChange) {
    OnSelectCommand();
    return true;
  }
  return ui::PropertyPage::OnCommand(commandId, code, control);
}

// The brush is returned for the command list alone, recognised by the window pointer in lParam.
// The categories list, and the command list while no brush exists, get the base's colours.
ui::LRESULT CKIVCustomizePage::WindowProc(uint32_t message, ui::WPARAM wParam,
                                          ui::LPARAM lParam) {
  // The command list lies on the bars' face, as the buttons do.
  if (message == ui::msg::kCtlColorListBox &&
      reinterpret_cast<ui::Window*>(lParam) == &commandsList_ && KIVGlobal().brBtnFace != nullptr)
    return reinterpret_cast<ui::LRESULT>(KIVGlobal().brBtnFace);
  return ui::PropertyPage::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The Toolbars page.

CKIVToolbarsPage::CKIVToolbarsPage(ui::Window* frame) : ui::PropertyPage(kTemplate), frame_(frame) {
  KIVRegisterCustomizePageTemplates();
  BindControl(kc::kToolbarsList, &toolbarsList_);
}

CKIVToolbarsPage::~CKIVToolbarsPage() {
  if (created()) Destroy();
}

// Null when the page sits in no sheet or in one of another class, so callers have to check it.
CKIVToolbarCustomize* CKIVToolbarsPage::Sheet() const {
  return dynamic_cast<CKIVToolbarCustomize*>(sheet());
}

// Compares by address against the frame's own list of user toolbars. A null bar, or a frame that
// is not a KIVFrameworkFrame, gives false, which keeps Rename and Delete disabled.
bool CKIVToolbarsPage::IsUserToolbar(CKIVToolBar* bar) const {
  if (bar == nullptr) return false;
  if (auto* framework = dynamic_cast<KIVFrameworkFrame*>(frame_))
    for (const CKIVToolBar* user : framework->core().UserToolbars())
      if (user == bar) return true;
  return false;
}

// The check shows whether the bar is visible now, and it is locked when the bar may not be closed.
// The data and both flags are set through the index AddString returned, as sorting may put the
// entry anywhere. A negative result means no entry was made.
int CKIVToolbarsPage::AddToolbarEntry(CKIVToolBar* bar) {
  std::string title = bar->GetText();
  if (title.empty()) title = res::LoadTextOr(kc::kUntitledText, "<Untitled>");
  const int index = toolbarsList_.AddString(title);
  if (index < 0) return index;
  toolbarsList_.SetItemData(index, reinterpret_cast<uintptr_t>(bar));
  toolbarsList_.SetCheck(index, bar->IsVisible() ? 1 : 0);
  toolbarsList_.SetCheckEnabled(index, bar->IsClosable());
  return index;
}

// Searches by the stored pointer, because titles need not be unique: several bars may be listed as
// "<Untitled>".
int CKIVToolbarsPage::FindEntry(const CKIVToolBar* bar) {
  if (!toolbarsList_.created()) return -1;
  const int count = toolbarsList_.GetCount();
  for (int i = 0; i < count; ++i)
    if (toolbarsList_.GetItemData(i) == reinterpret_cast<uintptr_t>(bar)) return i;
  return -1;
}

// Updates the buttons by calling OnSelectToolbar itself. An index of -1 clears the selection, and
// the buttons that need a toolbar go grey.
void CKIVToolbarsPage::SelectEntry(int index) {
  toolbarsList_.SetCurSel(index);
  if (index >= 0) toolbarsList_.SetCaretIndex(index);
  OnSelectToolbar();
}

bool CKIVToolbarsPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  if (!allowUserToolbars_) {
    PageEnable(this, kc::kNewButton, false);
    PageShow(this, kc::kNewButton, false);
    PageShow(this, kc::kRenameButton, false);
    PageShow(this, kc::kDeleteButton, false);
  }
  // GetAllToolbars can hold bars of other frames, so a bar is listed only if it is served by the
  // same frame as this page. Drop-down toolbars and bars that ask not to be listed are left out as
  // well.
  ui::Window* servedFrame = KIVServedFrame(frame_);
  for (CKIVToolBar* bar : CKIVToolBar::GetAllToolbars()) {
    if (bar == nullptr || !ui::IsWindow(bar)) continue;
    if (dynamic_cast<CKIVDropDownToolBar*>(bar) != nullptr) continue;
    if (KIVServedFrame(bar) != servedFrame || !bar->IsListedInCustomize()) continue;
    AddToolbarEntry(bar);
  }
  const CKIVToolbarCustomize* sheet = Sheet();
  if (sheet == nullptr || (sheet->Flags() & kc::kTextLabels) == 0)
    PageShow(this, kc::kTextLabelsCheck, false);
  OnSelectToolbar();
  return true;
}

// Brings selected_ and the buttons in line with the list. A bar whose window is gone counts as no
// selection, which disables Reset, Delete, Rename and the labels box and clears its check. Reset
// needs a bar with a resource to go back to; Rename and Delete need a user toolbar.
void CKIVToolbarsPage::OnSelectToolbar() {
  const int index = toolbarsList_.created() ? toolbarsList_.GetCurSel() : -1;
  selected_ = index >= 0 ? reinterpret_cast<CKIVToolBar*>(toolbarsList_.GetItemData(index))
                         : nullptr;
  if (selected_ != nullptr && !ui::IsWindow(selected_)) selected_ = nullptr;
  const bool user = IsUserToolbar(selected_);
  PageEnable(this, kc::kResetButton, selected_ != nullptr && selected_->HasResource());
  PageEnable(this, kc::kDeleteButton, user);
  PageEnable(this, kc::kRenameButton, user);
  PageEnable(this, kc::kTextLabelsCheck,
             selected_ != nullptr && selected_->SupportsTextLabels());
  CheckDlgButton(kc::kTextLabelsCheck, selected_ != nullptr && selected_->m_bTextLabels
                                           ? ui::bst::kChecked
                                           : ui::bst::kUnchecked);
}

// Reached by a double click on an entry's text; on an unlocked check box CKIVCheckListBox turns
// the second click into a plain press. The check is flipped first because OnCheckChange reads the
// new state from the list.
void CKIVToolbarsPage::OnDoubleClickToolbar() {
  const int index = toolbarsList_.GetCurSel();
  if (index >= 0) {
    auto* bar = reinterpret_cast<CKIVToolBar*>(toolbarsList_.GetItemData(index));
    if (bar != nullptr && bar->IsClosable()) {
      toolbarsList_.SetCheck(index, toolbarsList_.GetCheck(index) ? 0 : 1);
      OnCheckChange();
    } else {
      ui::MessageBeep(0xFFFFFFFFu);
    }
  }
  OnSelectToolbar();
}

// The check has already changed when this runs, so its state is the visibility wanted. A bar with
// a dock site is shown or hidden through it, any other through its parent.
void CKIVToolbarsPage::OnCheckChange() {
  const int index = toolbarsList_.GetCurSel();
  if (index < 0) return;
  auto* bar = reinterpret_cast<CKIVToolBar*>(toolbarsList_.GetItemData(index));
  if (bar == nullptr || !ui::IsWindow(bar)) return;
  const bool checked = toolbarsList_.GetCheck(index) != 0;
  if (bar->IsClosable()) {
    if (ui::ControlBarSite* site = bar->GetDockSite())
      site->ShowControlBar(bar, checked, false);
    else
      ui::ShowControlBar(bar->GetParent(), bar, checked, false);
    return;
  }
  if (!checked) {
    // A bar the user may not close keeps its check.
    toolbarsList_.SetCheck(index, 1);
    ui::MessageBeep(0xFFFFFFFFu);
  }
}

void CKIVToolbarsPage::OnTextLabels() {
  if (selected_ == nullptr || !ui::IsWindow(selected_)) return;
  selected_->EnableTextLabels(IsDlgButtonChecked(kc::kTextLabelsCheck) == ui::bst::kChecked);
}

void CKIVToolbarsPage::ResetToolbar(CKIVToolBar* bar) {
  if (bar == nullptr || !ui::IsWindow(bar)) return;
  if (!PageAsksYes(this, PageQuestion(kc::kResetToolbarText,
                                      "All your changes will be lost! Do you really want to "
                                      "reset the toolbar '%s'?",
                                      bar->GetText())))
    return;
  bar->ResetToResource();
}

void CKIVToolbarsPage::OnResetAll() {
  if (!PageAsksYes(this, res::LoadTextOr(kc::kResetAllText,
                                  "All your changes will be lost! Do you really want to reset "
                                  "all toolbars and menus?")))
    return;
  // The order matters: the command images are reset and the default ones set again before the
  // toolbars are rebuilt, so the rebuilt bars find the restored images. Listed bars without a
  // resource are passed over.
  KIVCommandImages& images = KIVCommandImages::Instance();
  images.ResetAll();
  for (const auto& [command, image] : CKIVToolBar::s_DefaultImages)
    images.SetCmdImage(command, image, false);
  const int count = toolbarsList_.GetCount();
  for (int i = 0; i < count; ++i) {
    auto* bar = reinterpret_cast<CKIVToolBar*>(toolbarsList_.GetItemData(i));
    if (bar != nullptr && ui::IsWindow(bar) && bar->HasResource()) bar->ResetToResource();
  }
}

// A set askName function takes the place of the dialog. An empty optional means the user
// cancelled, which is not the same as an empty name.
std::optional<std::string> CKIVToolbarsPage::AskName(const std::string& preset) {
  if (askName) return askName(preset);
  CKIVToolbarNameDlg dialog(this);
  dialog.m_strToolbarName = preset;
  if (dialog.DoModal() != ui::dlgid::kOk) return std::nullopt;
  return dialog.m_strToolbarName;
}

void CKIVToolbarsPage::OnNew() {
  const std::optional<std::string> name = AskName(std::string());
  if (!name) return;
  if (frame_ == nullptr || !ui::IsWindow(frame_)) {
    ui::MessageBeep(ui::mb::kIconInformation);
    return;
  }
  // The name is passed as a pointer into this function's local string, valid just for the duration
  // of the send; a frame that wants to keep it must copy it. The answer is read as a ui::Window
  // pointer, and 0 or a window of another class counts as failure.
  const ui::LRESULT made = ui::SendMessage(frame_, KIVToolbarMessageIds().create, 0,
                                           reinterpret_cast<ui::LPARAM>(name->c_str()));
  auto* bar = dynamic_cast<CKIVToolBar*>(reinterpret_cast<ui::Window*>(made));
  if (bar == nullptr) {
    // The frame made none (it may have said why): the list stays.
    ui::MessageBeep(ui::mb::kIconInformation);
    return;
  }
  const int index = AddToolbarEntry(bar);
  if (index < 0) return;
  // Sets the check whatever visibility AddToolbarEntry found, so a new bar is listed as shown.
  toolbarsList_.SetCheck(index, 1);
  SelectEntry(index);
}

void CKIVToolbarsPage::OnRename() {
  CKIVToolBar* bar = selected_;
  if (bar == nullptr || !ui::IsWindow(bar)) return;
  const std::optional<std::string> name = AskName(bar->GetText());
  // The name dialog runs its own message loop, during which the bar may be destroyed, so the
  // window is checked again before it is used.
  if (!name || !ui::IsWindow(bar)) return;
  bar->SetText(*name);
  if (bar->IsFloating()) {
    // The floating frame and its dock bar carry the bar's name as their
    // caption.
    if (ui::Window* dock = bar->dockBar()) {
      dock->SetText(*name);
      if (ui::Window* floating = dock->GetParent()) floating->SetText(*name);
    } else if (ui::Window* floating = bar->GetTopLevel(); floating != nullptr && floating != bar) {
      floating->SetText(*name);
    }
  }
  // The entry is removed and added anew because a sorted list does not move an entry whose title
  // changes: "Alpha" renamed to "Zulu" has to go from the top to the bottom. AddToolbarEntry also
  // sets its data, check and lock again.
  const int old = FindEntry(bar);
  if (old >= 0) toolbarsList_.DeleteString(old);
  const int index = AddToolbarEntry(bar);
  if (index < 0) return;
  SelectEntry(index);
}

void CKIVToolbarsPage::OnDelete() {
  CKIVToolBar* bar = selected_;
  if (bar == nullptr) return;
  if (frame_ == nullptr || !ui::IsWindow(frame_)) {
    ui::MessageBeep(ui::mb::kIconInformation);
    return;
  }
  if (!PageAsksYes(this, PageQuestion(kc::kDeleteToolbarText,
                                      "Do you really want to delete the toolbar '%s'?",
                                      bar->GetText())))
    return;
  // The index is looked up before the frame is asked to delete the bar; afterwards the pointer
  // must no longer be used.
  const int index = FindEntry(bar);
  // The bar is converted to ui::Window* before it becomes a number, so a receiver casting the
  // number back to that type gets the right address even if the base lies at an offset.
  const ui::LRESULT deleted = ui::SendMessage(frame_, KIVToolbarMessageIds().deleteBar, 0,
                                              reinterpret_cast<ui::LPARAM>(
                                                  static_cast<ui::Window*>(bar)));
  if (deleted == 0) {
    ui::MessageBeep(ui::mb::kIconInformation);
    return;
  }
  // Cleared first, as the bar is gone. The first remaining entry is then selected, or none if the
  // list is empty, and SelectEntry updates the buttons.
  selected_ = nullptr;
  if (index >= 0) toolbarsList_.DeleteString(index);
  SelectEntry(toolbarsList_.GetCount() > 0 ? 0 : -1);
}

// Changes the mark alone and does not show or hide the bar. Nothing happens when the bar is not
// listed or the list has not been created yet, since FindEntry then gives -1.
void CKIVToolbarsPage::SetToolbarCheck(CKIVToolBar* bar, bool checked) {
  const int index = FindEntry(bar);
  if (index >= 0) toolbarsList_.SetCheck(index, checked ? 1 : 0);
}

bool CKIVToolbarsPage::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kc::kToolbarsList:
      // A double click and a check change each have their own handler, which reads the list's
      // current selection. Other notifications of this list are taken as handled too.
      if (code == ui::lbn::kSelChange) OnSelectToolbar();
      if (code == ui::lbn::kDblClk) OnDoubleClickToolbar();
      if (code == kc::kCheckChange) OnCheckChange();
      return true;
    case kc::kTextLabelsCheck:
      OnTextLabels();
      return true;
    case kc::kResetButton:
      ResetToolbar(selected_);
      return true;
    case kc::kResetAllButton:
      OnResetAll();
      return true;
    case kc::kNewButton:
      OnNew();
      return true;
    case kc::kRenameButton:
      OnRename();
      return true;
    case kc::kDeleteButton:
      OnDelete();
      return true;
    default:
      return ui::PropertyPage::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CKIVToolbarsPage::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::PropertyPage::WindowProc(message, wParam, lParam);
}
