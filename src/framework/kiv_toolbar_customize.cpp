// The Customize sheet: construction, the page set, customise mode, the
// window's buttons, Close and Help.
#include "framework/kiv_toolbar_customize.h"

#include "framework/kiv_customize_pages.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "framework/kiv_workspace.h"
#include "platform/controls_bands.h"
#include "platform/controls_basic.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/controls_lists.h"
#include "platform/menu.h"
#include "resources/resources.h"
#include "framework/kiv_keyboard_page.h"
#include "framework/kiv_menu_page.h"
#include "framework/kiv_options_pages.h"
#include "framework/kiv_tools_page.h"

namespace {

// The sheet whose window is up, if any.
CKIVToolbarCustomize* g_openSheet = nullptr;

// The window that takes the focus back when customising ends: the active
// document window, or the frame itself.
ui::Window* ActiveFrameOf(ui::Window* frame) {
  // The cast yields null for a frame that is not an MDI frame, and MDIGetActive may give no child.
  // Both cases fall through to the frame, so the result is null only when the frame passed in is.
  if (auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(frame))
    if (ui::Window* child = mdi->MDIGetActive()) return child;
  return frame;
}


}  // namespace

// Builds the sheet's contents without a window, so the categories can be used even if Create is
// not called. The pages belong to the unique_ptr members; AddPage gets bare pointers to them.
CKIVToolbarCustomize::CKIVToolbarCustomize(ui::Window* frame, bool autoFill, uint32_t flags,
                                           const std::vector<PageFactory>* extraPages)
    : ui::PropertySheet(std::string(), frame, 0), frame_(frame), autoFill_(autoFill),
      flags_(flags) {
  // An empty std::function would throw when called, so empty factories are skipped, as are
  // factories that return null. The pages are made here but added further down, just before
  // Options.
  if (extraPages != nullptr)
    for (const PageFactory& make : *extraPages)
      if (make)
        if (std::unique_ptr<ui::PropertyPage> page = make()) extraPages_.push_back(std::move(page));

  // The flag is cleared in the stored copy, so Flags() reports what the visual manager allows
  // rather than what the caller asked for.
  if (!CKIVVisualManager::GetInstance()->IsLook2000Allowed()) flags_ &= ~kiv_customize::kLook2000;

  // All seven standard pages are made, even those not added below, because other methods use them
  // without a null test: AllowUserToolbars and SyncToolbarCheck go through toolbars_, and this
  // constructor goes through keyboard_.
  commands_ = std::make_unique<CKIVCustomizePage>();
  toolbars_ = std::make_unique<CKIVToolbarsPage>(frame_);
  tools_ = std::make_unique<CKIVToolsPage>();
  keyboard_ = std::make_unique<CKIVKeyboardPage>(frame_, autoFill_);
  menu_ = std::make_unique<CKIVMenuPage>(frame_, autoFill_);
  mouse_ = std::make_unique<CKIVMousePage>();
  options_ = std::make_unique<CKIVOptionsPage>(FrameHasMenuBar());

  AddPage(commands_.get());
  AddPage(toolbars_.get());
  // Pages left out shift the later ones forward, so the active index that SendHelpRequest passes
  // does not identify a page by itself. Without a user tools manager, for instance, Keyboard takes
  // the place Tools would have had.
  if (g_pUserToolsManager != nullptr) AddPage(tools_.get());
  if (g_pKeyboardManager != nullptr && frame_ != nullptr && frame_->accelerators())
    AddPage(keyboard_.get());
  if (g_pContextMenuManager != nullptr || FrameHasMenuBar()) AddPage(menu_.get());
  if (g_pMouseManager != nullptr) AddPage(mouse_.get());
  for (const auto& page : extraPages_) AddPage(page.get());
  AddPage(options_.get());

  SetTitle(res::LoadTextOr(kiv_customize::kTitleText, "Customize"));
  // The name, the auto-fill setting and the frame go into the categories before FillFromMenus
  // collects anything. Both pages then take the name back from categories_, so all three use the
  // same text, which FillCommandList also looks up.
  categories_.SetAllCommandsName(res::LoadTextOr(kiv_customize::kAllCommandsText, "All Commands"));
  categories_.SetAutoFill(autoFill_);
  categories_.SetFrame(frame_);
  commands_->SetAllCommandsName(categories_.AllCommandsName());
  keyboard_->SetAllCommandsName(categories_.AllCommandsName());
  if (autoFill_) FillFromMenus();

  // The item the user drags onto a bar or menu to start a new menu.
  const std::string newMenu = res::LoadTextOr(kiv_customize::kNewMenuText, "New Menu");
  CKIVToolbarMenuButton newMenuButton(0, nullptr, -1, newMenu.c_str());
  categories_.AddCommand(newMenu, newMenuButton);
}

void CKIVToolbarCustomize::FillFromMenus() {
  for (KIVDocTemplate* docTemplate : KIVDocTemplates())
    if (docTemplate != nullptr && docTemplate->SharedMenu() != nullptr)
      categories_.CollectMenuCommands(docTemplate->SharedMenu(), false, nullptr, nullptr);
  ui::Menu* menu = nullptr;
  if (auto* framework = dynamic_cast<KIVFrameworkFrame*>(frame_)) {
    menu = framework->core().GetDefaultMenu();
    // The menu bar is asked only when the core has no default menu of its own. A frame that is not
    // a KIVFrameworkFrame leaves the menu null, and just the templates' menus are collected.
    if (menu == nullptr && framework->core().GetMenuBar() != nullptr)
      menu = framework->core().GetMenuBar()->GetDefaultMenu();
  }
  if (menu != nullptr) categories_.CollectMenuCommands(menu, false, nullptr, nullptr);
}
CKIVToolbarCustomize::~CKIVToolbarCustomize() {
  // A sheet deleted while its window is up (a caller's, never the self-
  // deletion, which comes after the window went) leaves no mode behind.
  if (created()) {
    // Must precede Destroy: the window's end reaches PostNcDestroy, which would otherwise delete
    // an object already being destroyed. Virtual calls made from here stop at this class, since
    // the derived part is already gone.
    selfDelete_ = false;
    Destroy();
  }
  // A derived sheet whose window's end does not come here (one that keeps
  // its own object) still leaves no listener or mode behind.
  EndSession();
}

CKIVToolbarCustomize* CKIVToolbarCustomize::GetOpenSheet() { return g_openSheet; }

bool CKIVToolbarCustomize::Create() {
  // A second call while the window is up returns false and leaves the running session as it is.
  if (created()) return false;
  if (!ui::PropertySheet::Create(frame_)) return false;
  // From here the window's end ends the mode and deletes the sheet.
  selfDelete_ = true;
  // Records that this sheet switched the mode on, so EndSession switches it off once. A direct
  // call to SetCustomizeState does not touch this flag, and EndSession will not undo such a call
  // by itself.
  modeOn_ = true;
  SetCustomizeState(true);
  return true;
}

void CKIVToolbarCustomize::AllowUserToolbars(bool allow) { toolbars_->AllowUserToolbars(allow); }

bool CKIVToolbarCustomize::AddCommand(const std::string& category,
                                      const CKIVToolbarButton& button, int insertAfter) {
  return categories_.AddCommand(category, button, insertAfter);
}
void CKIVToolbarCustomize::CollectMenuCommands(const ui::Menu* menu, bool inPopup,
                                               const std::string* category,
                                               const std::string* prefix) {
  categories_.CollectMenuCommands(menu, inPopup, category, prefix);
}
void CKIVToolbarCustomize::AddToolCommands(const std::string& category) {
  categories_.AddToolCommands(category);
}
// Appends without clearing the box, unlike FillCommandList, so a caller that refills it must empty
// it first.
void CKIVToolbarCustomize::FillCategoryCombo(ui::ComboBox* combo, bool addAll) const {
  if (combo == nullptr) return;
  for (const KIVCommandCategories::Listed& category : categories_.List(addAll)) {
    const int index = combo->AddString(category.name);
    // The index returned by AddString is used because a sorted box may place the string elsewhere
    // than last. The item data is a bare pointer, which keeps nothing alive; a negative index
    // means the string was not added.
    if (index >= 0) combo->SetItemData(index, reinterpret_cast<uintptr_t>(category.buttons));
  }
}
void CKIVToolbarCustomize::FillCategoryList(ui::ListBox* list, bool addAll) const {
  if (list == nullptr) return;
  for (const KIVCommandCategories::Listed& category : categories_.List(addAll)) {
    const int index = list->AddString(category.name);
    if (index >= 0) list->SetItemData(index, reinterpret_cast<uintptr_t>(category.buttons));
  }
}
void CKIVToolbarCustomize::FillCommandList(ui::ListBox* list) const {
  if (list == nullptr) return;
  // Cleared before the lookup, so a missing all-commands category leaves an empty list rather than
  // the old entries.
  list->ResetContent();
  const KIVCommandCategories::ButtonList* all = categories_.Find(categories_.AllCommandsName());
  if (all == nullptr) return;
  for (const auto& button : *all) {
    // The alternative text wins when there is one; otherwise the button's ordinary caption is
    // listed.
    const std::string& text = button->m_strAltText.empty() ? button->m_strText : button->m_strAltText;
    const int index = list->AddString(text);
    if (index >= 0) list->SetItemData(index, button->m_nCommand);
  }
}
std::optional<std::string> CKIVToolbarCustomize::FindCommandText(uint32_t command) const {
  return categories_.FindCommandText(command);
}
// Works in a fixed order: the frame's children, then the toolbars' shared mode, then the message
// to the frame, and last, when switching off, the focus.
void CKIVToolbarCustomize::SetCustomizeState(bool on) {
  if (frame_ != nullptr && ui::IsWindow(frame_)) {
    for (ui::Window* child : frame_->Children()) {
      if (auto* dock = dynamic_cast<ui::DockBar*>(child)) {
        // A docked panel greys its own contents; the dock bar stays usable.
        for (ui::Window* inDock : dock->Children())
          if (auto* sizing = dynamic_cast<CKIVSizingControlBar*>(inDock))
            sizing->DisableChildren(on);
        continue;
      }
      // Band bars and toolbars stay enabled because the user drags buttons on them. A new kind of
      // child window that must stay usable while customising needs an exception here too, or the
      // Enable call below disables it.
      if (dynamic_cast<ui::BandBar*>(child) != nullptr) continue;
      if (dynamic_cast<CKIVToolBar*>(child) != nullptr) continue;
      child->Enable(!on);
    }
  }
  // Set on the class, not on one bar, and even when there is no frame. The bars' drop targets test
  // this mode and refuse drags while it is off.
  CKIVToolBar::SetCustomizeMode(on);
  if (frame_ != nullptr && ui::IsWindow(frame_)) {
    ui::SendMessage(frame_, KIVToolbarMessageIds().customize, on ? 1 : 0, 0);
    // Posted rather than sent, so the focus moves once the message loop runs again, after the
    // sheet's teardown has returned.
    if (!on) ui::PostMessage(ActiveFrameOf(frame_), ui::msg::kSetFocus, 0, 0);
  }
}

void CKIVToolbarCustomize::SyncToolbarCheck(CKIVToolBar* bar, bool shown) {
  if (bar != nullptr) toolbars_->SetToolbarCheck(bar, shown);
}
bool CKIVToolbarCustomize::ValidateTools(const std::vector<CKIVUserTool*>& tools) {
  return !toolsValidator || toolsValidator(tools);
}
bool CKIVToolbarCustomize::FrameHasMenuBar() const {
  const auto* framework = dynamic_cast<const KIVFrameworkFrame*>(frame_);
  return framework != nullptr && framework->core().GetMenuBar() != nullptr;
}
ui::LRESULT CKIVToolbarCustomize::WindowProc(uint32_t message, ui::WPARAM wParam,
                                             ui::LPARAM lParam) {
  if (message == ui::msg::kHelp) {
    const auto* info = reinterpret_cast<const ui::HelpInfo*>(lParam);
    if ((flags_ & kiv_customize::kContextHelp) != 0 && info != nullptr) {
      // One control and its topic, ended by a zero pair. Control 16601 gives topic 16601 + 266240
      // = 282841.
      const uint32_t topic[] = {uint32_t(info->controlId),
                                uint32_t(info->controlId) + kiv_customize::kHelpIdBase, 0, 0};
      if (CKIVWorkspace* workspace = GetWorkspace())
        workspace->ShowContextHelp(GetDlgItem(info->controlId), topic);
    } else {
      SendHelpRequest();
    }
    return 1;
  }
  if (message == ui::msg::kContextMenu && (flags_ & kiv_customize::kContextHelp) != 0) {
    // The window that was right-clicked arrives in wParam, and the whole table goes along with it.
    // Without a workspace the message still counts as handled.
    if (CKIVWorkspace* workspace = GetWorkspace())
      workspace->ShowContextHelp(reinterpret_cast<ui::Window*>(wParam), ContextHelpPairs());
    return 0;
  }
  return ui::PropertySheet::WindowProc(message, wParam, lParam);
}

const uint32_t* CKIVToolbarCustomize::ContextHelpPairs() {
  // Every control of the standard pages that has a topic, with its topic.
  static const std::vector<uint32_t> pairs = [] {
    std::vector<uint32_t> out;
    const auto add = [&out](uint32_t first, uint32_t last) {
      // Both ends are included: 16601 to 16603 gives three pairs, six numbers.
      for (uint32_t id = first; id <= last; ++id) {
        out.push_back(id);
        out.push_back(id + kiv_customize::kHelpIdBase);
      }
    };
    add(16601, 16603);
    add(16611, 16617);
    add(16621, 16626);
    add(16631, 16634);
    add(16601, 16601);
    add(16641, 16647);
    add(16651, 16657);
    // The caller gets a pointer without a length, so this zero pair is what marks the end.
    out.push_back(0);
    out.push_back(0);
    return out;
  }();
  return pairs.data();
}

void CKIVToolbarCustomize::SendHelpRequest() {
  if (frame_ != nullptr && ui::IsWindow(frame_))
    ui::SendMessage(frame_, KIVToolbarMessageIds().customizeHelp, ui::WPARAM(GetActiveIndex()),
                    reinterpret_cast<ui::LPARAM>(this));
}

bool CKIVToolbarCustomize::OnInitDialog() {
  // The base runs first, so that the sheet's buttons exist when PlaceButtons looks them up.
  const bool result = ui::PropertySheet::OnInitDialog();
  g_openSheet = this;
  toolbarList_.sheet = this;
  previousToolbarList_ = SetKIVCustomizeToolbarList(&toolbarList_);
  // A separate flag is needed because the previous list may be null, which EndSession must still
  // restore.
  toolbarListInstalled_ = true;
  PlaceButtons();
  return result;
}

void CKIVToolbarCustomize::PlaceButtons() {
  ui::Window* close = GetDlgItem(ui::sheet_id::kCancel);
  if (close == nullptr) return;
  // OK and Apply stay hidden; OK is no longer the default.
  for (int id : {ui::sheet_id::kOk, ui::sheet_id::kApply}) {
    if (ui::Window* button = GetDlgItem(id)) {
      button->Send(ui::bm::kSetStyle, ui::bs::kPushButton, 1);
      button->Show(ui::sw::kHide);
    }
  }
  close->Send(ui::bm::kSetStyle, ui::bs::kDefPushButton, 1);
  SetDefID(ui::sheet_id::kCancel);
  close->SetText(res::LoadTextOr(kiv_customize::kCloseText, "Close"));
  close->Enable(true);

  // Measured before the sheet grows. With Close 75 by 23 at top 300 and a client width of 400, the
  // window gains 39 in height and Close moves to 317..392 across and 304..327 down.
  const ui::Rect at = close->GetRectInParent();
  const ui::Rect client = GetClientRect();
  const ui::Rect outer = GetWindowRect();
  SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height() + at.Height() + 16,
               ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  close->MoveWindow(ui::Rect{client.right - 8 - at.Width(), at.top + 4, client.right - 8,
                             at.top + 4 + at.Height()});
  close->Show(ui::sw::kShow);

  ui::Window* help = GetDlgItem(ui::sheet_id::kHelp);
  if (help == nullptr) return;
  if ((flags_ & kiv_customize::kNoHelp) != 0) {
    help->Show(ui::sw::kHide);
    help->Enable(false);
    return;
  }
  // Held in a member because the button does not take ownership of the image it shows. If loading
  // fails, the button keeps its text style and becomes a square as high as Close.
  helpBitmap_ = KIVLoadSysColorBitmap(kiv_customize::kHelpBitmap);
  ui::Size size{at.Height(), at.Height()};
  if (helpBitmap_ != nullptr) {
    help->Send(ui::bm::kSetStyle, ui::bs::kPushButton | ui::bs::kBitmap, 1);
    help->Send(ui::bm::kSetImage, ui::image_kind::kBitmap,
               reinterpret_cast<ui::LPARAM>(helpBitmap_.get()));
    // Leaves four pixels around the picture: a 16 by 15 bitmap gives a 24 by 23 button.
    size = {helpBitmap_->width() + 8, helpBitmap_->height() + 8};
  }
  help->MoveWindow(ui::Rect{8, at.top, 8 + size.cx, at.top + size.cy});
  help->Enable(true);
  help->Show(ui::sw::kShow);
}

void CKIVToolbarCustomize::OnCancel() {
  std::vector<CKIVUserTool*> tools;
  if (g_pUserToolsManager != nullptr)
    for (const auto& tool : g_pUserToolsManager->Tools()) tools.push_back(tool.get());
  // Without a tools manager there is nothing to validate, and the window closes. A refusal
  // therefore implies a manager, the same condition under which the constructor adds the Tools
  // page shown below.
  if (g_pUserToolsManager == nullptr || ValidateTools(tools)) {
    ui::PropertySheet::OnCancel();
    return;
  }
  if (GetActivePage() != tools_.get()) SetActivePage(tools_.get());
}

bool CKIVToolbarCustomize::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == ui::sheet_id::kHelp) {
    SendHelpRequest();
    return true;
  }
  return ui::PropertySheet::OnCommand(commandId, code, control);
}

// Each tie has its own guard, which makes the second run from the destructor harmless. The toolbar
// list goes back first, so the bars no longer report to this sheet while the mode is being
// switched off.
void CKIVToolbarCustomize::EndSession() {
  if (toolbarListInstalled_) {
    SetKIVCustomizeToolbarList(previousToolbarList_);
    toolbarListInstalled_ = false;
  }
  // Compared first, so that a sheet opened later keeps its place in the slot.
  if (g_openSheet == this) g_openSheet = nullptr;
  if (modeOn_) {
    // Cleared before the call, because SetCustomizeState sends the frame a message and a nested
    // EndSession must not switch the mode off again.
    modeOn_ = false;
    SetCustomizeState(false);
  }
}

void CKIVToolbarCustomize::PostNcDestroy() {
  EndSession();
  ui::PropertySheet::PostNcDestroy();
  // Must stay the last statement, since no member may be touched afterwards. The session has to
  // end earlier, while frame_ and the pages still exist.
  if (selfDelete_) delete this;
}
