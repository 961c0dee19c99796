// The Menu page.
#include "framework/kiv_menu_page.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_customize.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace {

namespace kmenu_page = kiv_menu_page;

// Where the next context menu opened for editing stands.
gfx::Point g_menuPageEditPosition{100, 100};

// Builds the page's layout in memory. Positions are {x, y, width, height} in dialog units within
// the 230 by 170 page, so the menu list at {75, 18, 140, 80} ends at x 215, inside the first group
// box, which ends at 223.
ui::DialogTemplate MenuPageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Menu";
  t.style = ws::kChild | ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 230, 170};
  // The style both menu lists share. Only the context list adds sorting to it, because
  // OnInitDialog keeps indexes into the frame menu list while it is still adding entries.
  const uint32_t dropList = ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop;
  t.items = {
      dlgitem::GroupBox("Application Frame Menus: ", -1, {7, 7, 216, 68}),
      dlgitem::Label("&Show Menus for:", -1, {13, 20, 60, 8}),
      dlgitem::ComboBox(kmenu_page::kMenuList, {75, 18, 140, 80}, dropList),
      // Hidden: nothing shows the template's icon on this page.
      dlgitem::Control(ui::control_class::kStatic, std::string(), kmenu_page::kMenuIcon,
                       {13, 36, 20, 20}, ui::ss::kIcon),
      dlgitem::Label("<.....>", kmenu_page::kDescription, {13, 36, 146, 34}),
      dlgitem::PushButton("&Reset", kmenu_page::kResetMenu, {165, 36, 50, 14}, ws::kTabStop),
      dlgitem::GroupBox("Context Menus: ", kmenu_page::kContextGroup, {7, 80, 216, 70}),
      dlgitem::Label("Select &context menu:", kmenu_page::kContextLabel, {13, 93, 75, 8}),
      dlgitem::ComboBox(kmenu_page::kContextList, {90, 91, 125, 80}, dropList | ui::cbs::kSort),
      dlgitem::PushButton("R&eset", kmenu_page::kResetContext, {165, 110, 50, 14},
                          ws::kTabStop | ws::kDisabled),
      dlgitem::Label("Select the context menu, then change to the Commands page and drag "
                     "toolbar buttons into the menu window.",
                     kmenu_page::kContextHint, {13, 110, 146, 34}),
      // Hidden by the layout; their values are still written back on close.
      dlgitem::Control(ui::control_class::kStatic, "&Menu animations:", kmenu_page::kAnimationLabel,
                       {7, 155, 60, 8}, ui::ss::kLeft),
      dlgitem::Control(ui::control_class::kComboBox, std::string(), kmenu_page::kAnimationList,
                       {70, 153, 70, 60}, dropList),
      dlgitem::Control(ui::control_class::kButton, "Menu s&hadows", kmenu_page::kShadows,
                       {150, 154, 70, 10}, ui::bs::kAutoCheckBox | ws::kTabStop),
  };
  return t;
}

// Registers the template on the first call only; later pages find both statics already set. The
// template is static because its address is handed over, and it is declared first because the
// registering lambda uses it.
void RegisterMenuPageTemplate() {
  static const ui::DialogTemplate pageTemplate = MenuPageTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVMenuPage::kTemplate, &pageTemplate);
    return true;
  }();
  (void)registered;
}


// The question before a reset, the menu's name in place of %s.
std::string MenuPageResetQuestion(const std::string& name) {
  // Only the first %s is replaced. With the text "Reset %s?" and the name "File" the result is
  // "Reset File?"; a text without %s comes back unchanged.
  std::string text = res::LoadText(kmenu_page::kResetQuestion);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// True only for a Yes answer; with every other result the callers return before changing anything.
bool MenuPageAsk(ui::Window* owner, const std::string& name) {
  return ui::MessageBox(owner, MenuPageResetQuestion(name), std::string(),
                        ui::mb::kYesNo | ui::mb::kIconQuestion) == ui::dlgid::kYes;
}

// Whether the bar is still one of the framework's.
bool MenuPageBarAlive(const CKIVMenuBar* bar) {
  if (bar == nullptr) return false;
  // The pointer is only compared with the framework's list and is not followed before it is found
  // there, so a pointer to a bar that is already gone can be passed in. A listed bar must also
  // still have its window.
  for (const CKIVToolBar* each : CKIVToolBar::GetAllToolbars())
    if (each == bar) return ui::IsWindow(bar);
  return false;
}

// Clears the bar's selected item, closing a sub-menu it dropped down.
void MenuPageClearSelection(CKIVMenuBar* bar) {
  // The index is copied and set to -1 before the button is invalidated, so that when it is painted
  // again the bar no longer counts it as selected.
  if (bar->m_iSelected >= 0) {
    const int selected = bar->m_iSelected;
    bar->m_iSelected = -1;
    bar->InvalidateButton(selected);
  }
  // Sub-menus are looked for on every button, not just the selected one, since an open popup is
  // tracked by its button and not by the bar's selection.
  for (CKIVToolbarButton* b : bar->GetAllButtons()) {
    auto* item = dynamic_cast<CKIVToolbarMenuButton*>(b);
    if (item != nullptr && item->m_popupMenu != nullptr && ui::IsWindow(item->m_popupMenu))
      item->m_popupMenu->Send(ui::msg::kClose);
  }
}

}  // namespace

CKIVMenuPage::CKIVMenuPage(ui::Window* frame, bool autoFill)
    : ui::PropertyPage(kTemplate), frame_(frame), autoFill_(autoFill) {
  RegisterMenuPageTemplate();
  // The page works on copies of the two shared settings. They start from the current values so
  // that a control that is missing or has no selection leaves its setting as it was when
  // OnPageDestroy writes them back.
  animation_ = CKIVToolBar::s_nMenuAnimation;
  shadows_ = CKIVToolBar::s_bMenuShadows;
}

CKIVMenuPage::~CKIVMenuPage() {
  // A page that goes without its window going first leaves nobody
  // pointing at it.
  if (popup_ != nullptr && ui::IsWindow(popup_) && popup_->m_pMenuPage == this)
    popup_->m_pMenuPage = nullptr;
  // The link is cleared only if it still names this page; a page opened later on the same bar may
  // have put itself there.
  if (MenuPageBarAlive(menuBar_) && menuBar_->m_menuPage == this) menuBar_->m_menuPage = nullptr;
}

// The position is kept for the whole program rather than per page, so a context menu opened from a
// later page appears where the last one was left.
gfx::Point CKIVMenuPage::EditPosition() {
  return g_menuPageEditPosition;
}
void CKIVMenuPage::SetEditPosition(gfx::Point point) {
  g_menuPageEditPosition = point;
}

// The serial is checked together with the pointer because a new menu can be allocated at the
// address of a deleted one. Such a menu has the same pointer but not the remembered serial, and
// null is returned instead.
ui::Menu* CKIVMenuPage::MenuShownAtOpening() const {
  return ui::Menu::IsMenu(openingMenu_, openingSerial_) ? openingMenu_ : nullptr;
}
ui::Menu* CKIVMenuPage::MenuShownNow() const {
  return ui::Menu::IsMenu(shownMenu_, shownSerial_) ? shownMenu_ : nullptr;
}
// A null or dead menu is remembered as null with serial 0. The serial is read only after the menu
// has been found alive.
void CKIVMenuPage::SetShownMenu(ui::Menu* menu) {
  shownMenu_ = ui::Menu::IsMenu(menu) ? menu : nullptr;
  shownSerial_ = shownMenu_ != nullptr ? shownMenu_->serial() : 0;
}
void CKIVMenuPage::SetOpeningMenu(ui::Menu* menu) {
  openingMenu_ = ui::Menu::IsMenu(menu) ? menu : nullptr;
  openingSerial_ = openingMenu_ != nullptr ? openingMenu_->serial() : 0;
}
// With no shown menu, StoreShownMenu does nothing, so whatever the bar holds at that moment is not
// written into any menu.
void CKIVMenuPage::ForgetShownMenu() {
  SetShownMenu(nullptr);
}

// Null when the control does not exist or is not a combo box; callers test for this instead of
// assuming the full template.
ui::ComboBox* CKIVMenuPage::Combo(int id) const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(id));
}

// The frame given to the constructor comes first, then the page's own top-level window. The result
// is null when neither has a window, so callers must test it.
ui::Window* CKIVMenuPage::TopFrame() const {
  if (frame_ != nullptr && ui::IsWindow(frame_)) return frame_->GetTopLevel();
  return ui::IsWindow(this) ? GetTopLevel() : nullptr;
}

// Copies the control values into the members. Without a selection the two names become empty, but
// the animation keeps its last value, because -1 is no valid setting.
void CKIVMenuPage::ReadControls() {
  if (ui::ComboBox* menus = Combo(kmenu_page::kMenuList)) {
    const int sel = menus->GetCurSel();
    menuName_ = sel >= 0 ? menus->GetLBText(sel) : std::string();
  }
  if (ui::ComboBox* contexts = Combo(kmenu_page::kContextList)) {
    const int sel = contexts->GetCurSel();
    contextName_ = sel >= 0 ? contexts->GetLBText(sel) : std::string();
  }
  if (ui::ComboBox* animations = Combo(kmenu_page::kAnimationList)) {
    const int sel = animations->GetCurSel();
    if (sel >= 0) animation_ = sel;
  }
  if (GetDlgItem(kmenu_page::kShadows) != nullptr)
    shadows_ = IsDlgButtonChecked(kmenu_page::kShadows) != 0;
}

// Writes the bar's buttons back into the menu they came from. It has to run before the bar is
// filled from another menu, or the user's changes to the first one are lost. Open sub-menus are
// closed first so that none is showing while the buttons are stored.
void CKIVMenuPage::StoreShownMenu() {
  ui::Menu* shown = MenuShownNow();
  if (shown == nullptr || !MenuPageBarAlive(menuBar_)) return;
  MenuPageClearSelection(menuBar_);
  KIVMenuStore().SaveMenuBar(shown, *menuBar_);
}

bool CKIVMenuPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  if (ui::ComboBox* animations = Combo(kmenu_page::kAnimationList)) {
    // The order is part of the setting: the list index is stored as the animation value, so
    // choosing "Slide" gives 2. Inserting or moving a name would change the meaning of existing
    // values.
    for (const char* name : {"None", "Unfold", "Slide", "Fade"})
      animations->AddString(name);
    animations->SetCurSel(animation_);
  }
  CheckDlgButton(kmenu_page::kShadows, shadows_ ? 1 : 0);

  menuBar_ = nullptr;
  // The page edits one menu bar, the first in the framework's list that has a window.
  for (CKIVToolBar* bar : CKIVToolBar::GetAllToolbars()) {
    auto* menuBar = dynamic_cast<CKIVMenuBar*>(bar);
    if (menuBar != nullptr && ui::IsWindow(menuBar)) {
      menuBar_ = menuBar;
      break;
    }
  }

  ui::ComboBox* menus = Combo(kmenu_page::kMenuList);
  if (menuBar_ != nullptr && menus != nullptr) {
    menuBar_->m_menuPage = this;
    // The menu on the bar is remembered before anything here can replace it, since OnPageDestroy
    // puts it back when the page goes.
    SetOpeningMenu(menuBar_->GetCurrentMenu());
    MenuPageClearSelection(menuBar_);
    // The bar may hold buttons that differ from its menu. They are saved now because OnSelectMenu
    // below rebuilds the bar from a menu and would otherwise drop those differences.
    if (ui::Menu* opening = MenuShownAtOpening()) KIVMenuStore().SaveMenuBar(opening, *menuBar_);

    int openingEntry = -1;
    if (autoFill_) {
      // Templates with the same resource id get one entry. If two templates both use id 130, the
      // first is listed and the second is skipped.
      std::vector<int32_t> listed;
      for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
        if (docTemplate == nullptr || docTemplate->SharedMenu() == nullptr) continue;
        const int32_t id = docTemplate->ResourceId();
        if (std::find(listed.begin(), listed.end(), id) != listed.end()) continue;
        listed.push_back(id);
        const int index = menus->AddString(docTemplate->DocString(KIVDocTemplate::kFileNewName));
        if (index < 0) continue;
        // The item data tells the entries apart: a template's address here, 0 for the default
        // menu. OnSelectMenu, OnResetMenu and ShowMenuOfTemplate depend on it.
        menus->SetItemData(index, reinterpret_cast<uintptr_t>(docTemplate));
        if (openingMenu_ != nullptr && docTemplate->SharedMenu() == MenuShownAtOpening())
          openingEntry = index;
      }
    }
    // The default entry is added after the templates. The list is unsorted, so an index already
    // held in openingEntry stays valid.
    const int defaultEntry = menus->AddString(res::LoadText(kmenu_page::kDefaultMenuText));
    if (defaultEntry >= 0) menus->SetItemData(defaultEntry, 0);
    // No listed template owns the menu on the bar, which is also the case when autoFill_ is off,
    // so the default entry stands for it. The flag lets OnResetMenu treat a reset of the default
    // menu as a reset of the opening menu.
    if (openingEntry < 0) {
      defaultAtOpening_ = true;
      openingEntry = defaultEntry;
    }
    menus->SetCurSel(openingEntry);
    // Called directly to bring the description, icon and bar in line with the entry just selected.
    OnSelectMenu();
  } else {
    if (ui::Window* list = GetDlgItem(kmenu_page::kMenuList)) list->Enable(false);
    if (ui::Window* reset = GetDlgItem(kmenu_page::kResetMenu)) reset->Enable(false);
    description_ = res::LoadText(kmenu_page::kNoMenuBarText);
    SetDlgItemText(kmenu_page::kDescription, description_);
  }

  if (ui::ComboBox* contexts = Combo(kmenu_page::kContextList)) {
    // Entry 0 means that no context menu is chosen; OnSelectContextMenu opens nothing for it.
    contexts->AddString(res::LoadText(kmenu_page::kNoContextText));
    contexts->SetCurSel(0);
    if (g_pContextMenuManager != nullptr) {
      std::vector<std::string> names;
      g_pContextMenuManager->GetMenuNames(&names);
      for (const std::string& name : names)
        contexts->AddString(name);
      // The dash line sorts before every name; keep it selected.
      contexts->SetCurSel(0);
      // The entry for no menu is always counted, so one entry means there is nothing to choose and
      // the list is disabled.
      const bool any = contexts->GetCount() > 1;
      contexts->Enable(any);
      if (ui::Window* label = GetDlgItem(kmenu_page::kContextLabel)) label->Enable(any);
    } else {
      for (int id : {kmenu_page::kContextLabel, kmenu_page::kContextList, kmenu_page::kContextHint,
                     kmenu_page::kContextGroup, kmenu_page::kResetContext})
        if (ui::Window* control = GetDlgItem(id)) control->Show(ui::sw::kHide);
    }
  }

  // In any sheet other than CKIVToolbarCustomize the flags count as 0, and both the shadow and the
  // animation controls are hidden.
  const auto* sheet = dynamic_cast<CKIVToolbarCustomize*>(this->sheet());
  const uint32_t flags = sheet != nullptr ? sheet->Flags() : 0;
  if ((flags & kiv_customize::kMenuShadows) == 0)
    if (ui::Window* shadows = GetDlgItem(kmenu_page::kShadows)) shadows->Show(ui::sw::kHide);
  if ((flags & kiv_customize::kMenuAnimations) == 0)
    for (int id : {kmenu_page::kAnimationLabel, kmenu_page::kAnimationList})
      if (ui::Window* control = GetDlgItem(id)) control->Show(ui::sw::kHide);
  return true;
}

void CKIVMenuPage::OnSelectMenu() {
  ReadControls();
  if (!MenuPageBarAlive(menuBar_)) return;
  // The outgoing menu receives its edits here, while the bar still holds its buttons;
  // CreateFromMenu below replaces them.
  StoreShownMenu();

  ui::ComboBox* menus = Combo(kmenu_page::kMenuList);
  const int sel = menus != nullptr ? menus->GetCurSel() : -1;
  auto* iconStatic = dynamic_cast<ui::Static*>(GetDlgItem(kmenu_page::kMenuIcon));
  // Without a selection the description and icon are emptied, but the bar keeps its buttons.
  // Forgetting the menu stops later edits from being stored in it.
  if (sel < 0) {
    description_.clear();
    icon_ = nullptr;
    if (iconStatic != nullptr) iconStatic->SetIcon(nullptr);
    SetDlgItemText(kmenu_page::kDescription, description_);
    ForgetShownMenu();
    return;
  }

  ui::Menu* menu = nullptr;
  const gfx::Icon* icon = nullptr;
  const ui::WindowClass* frameClass = nullptr;
  if (ui::Window* top = TopFrame()) frameClass = top->windowClass();
  if (auto* docTemplate = reinterpret_cast<KIVDocTemplate*>(menus->GetItemData(sel))) {
    description_ = docTemplate->DocString(KIVDocTemplate::kRegFileTypeName);
    icon = docTemplate->ResourceIcon();
    // A template without an icon of its own borrows the one of the top frame's window class, if
    // there is a frame.
    if (icon == nullptr && frameClass != nullptr) icon = frameClass->icon;
    menu = docTemplate->SharedMenu();
  } else {
    description_ = res::LoadText(kmenu_page::kDefaultMenuDescr);
    if (frameClass != nullptr) icon = frameClass->icon;
    menu = menuBar_->GetDefaultMenu();
  }

  menuBar_->CreateFromMenu(menu, false);
  icon_ = icon;
  if (iconStatic != nullptr) iconStatic->SetIcon(icon);
  SetDlgItemText(kmenu_page::kDescription, description_);
  // Set only after the bar has been filled. Were it set earlier, a store in between would write
  // the previous menu's buttons into this one.
  SetShownMenu(menu);
}

// Selects the entry of a template as if the user had picked it. It returns false for a template
// that is not listed, including one left out because its resource id was already taken.
bool CKIVMenuPage::ShowMenuOfTemplate(KIVDocTemplate* docTemplate, bool keepCurrent) {
  ui::ComboBox* menus = Combo(kmenu_page::kMenuList);
  if (menus == nullptr || docTemplate == nullptr) return false;
  const int count = menus->GetCount();
  for (int i = 0; i < count; ++i) {
    if (menus->GetItemData(i) != reinterpret_cast<uintptr_t>(docTemplate)) continue;
    // Without keepCurrent the bar's present buttons are discarded: OnSelectMenu would store them
    // in the shown menu, and forgetting that menu first prevents it.
    if (!keepCurrent) ForgetShownMenu();
    menus->SetCurSel(i);
    OnSelectMenu();
    return true;
  }
  return false;
}

void CKIVMenuPage::OnResetMenu() {
  if (!MenuPageBarAlive(menuBar_)) return;
  ui::ComboBox* menus = Combo(kmenu_page::kMenuList);
  const int sel = menus != nullptr ? menus->GetCurSel() : -1;
  if (sel < 0) return;
  // Refreshes menuName_, which the question below shows.
  ReadControls();
  if (!MenuPageAsk(this, menuName_)) return;

  const KIVToolbarMessages& messages = KIVToolbarMessageIds();
  ui::Window* target = frame_ != nullptr && ui::IsWindow(frame_) ? frame_ : TopFrame();
  // The last steps of both kinds of reset. The frame is told after the bar has been refilled, so
  // it can still change the buttons, and a nonzero answer asks for a new layout. Saving comes
  // after the message so that the frame's changes reach the menu too.
  auto rebuilt = [&](ui::Menu* menu, int32_t resourceId) {
    if (target != nullptr && target->Send(messages.resetMenu, ui::WPARAM(resourceId), 0) != 0)
      menuBar_->RecalcBarLayout();
    KIVMenuStore().SaveMenuBar(menu, *menuBar_);
    SetShownMenu(menu);
  };

  if (auto* docTemplate = reinterpret_cast<KIVDocTemplate*>(menus->GetItemData(sel))) {
    // A fresh copy is loaded from the resources. If that fails, the template keeps its menu and
    // the bar its buttons.
    std::unique_ptr<ui::Menu> fresh =
        ui::Menu::Load(docTemplate->ResourceId(), CKIVToolBar::s_nResourceModule);
    if (fresh) {
      // Decided before SetSharedMenu, because afterwards SharedMenu returns the fresh menu and the
      // comparison would fail.
      const bool wasOpening =
          MenuShownAtOpening() != nullptr && docTemplate->SharedMenu() == MenuShownAtOpening();
      // The plain pointer is taken first, since the move on the next line leaves fresh empty.
      ui::Menu* menu = fresh.get();
      docTemplate->SetSharedMenu(std::move(fresh));
      menuBar_->CreateFromMenu(menu, false, true);
      rebuilt(menu, docTemplate->ResourceId());
      // The opening menu has been replaced, so the fresh one takes its role; OnPageDestroy then
      // restores the reset menu.
      if (wasOpening) SetOpeningMenu(menu);
    }
  } else if (menuBar_->GetDefaultMenuId() != 0) {
    std::unique_ptr<ui::Menu> fresh =
        ui::Menu::Load(int32_t(menuBar_->GetDefaultMenuId()), CKIVToolBar::s_nResourceModule);
    if (fresh) {
      // Either the default entry stood for the bar's menu at opening, or the default menu is that
      // menu itself. As above, this is settled before the bar takes the new default.
      const bool wasOpening =
          defaultAtOpening_ ||
          (MenuShownAtOpening() != nullptr && menuBar_->GetDefaultMenu() == MenuShownAtOpening());
      ui::Menu* menu = fresh.get();
      menuBar_->OnDefaultMenuLoaded(menu);
      menuBar_->CreateFromMenu(menu, true, true);
      // The bar keeps the fresh default menu; the one it made before goes
      // only now that nothing shows it.
      menuBar_->m_ownedDefaultMenu = std::move(fresh);
      rebuilt(menu, int32_t(menuBar_->GetDefaultMenuId()));
      if (wasOpening) SetOpeningMenu(menu);
    }
  }
  menuBar_->Invalidate();
  menuBar_->Update();
}

// Notes where the popup stands, so the next one opens there, and writes its items back into the
// menu it shows. It needs the popup's window, so it must run before the popup is closed.
void CKIVMenuPage::StoreEditedPopup() {
  if (popup_ == nullptr || !ui::IsWindow(popup_)) return;
  const gfx::Rect rect = popup_->GetWindowRect();
  g_menuPageEditPosition = {rect.left, rect.top};
  if (ui::Menu* menu = popup_->GetMenu()) KIVMenuStore().SaveMenuBar(menu, *popup_->GetMenuBar());
}

// The path for a popup that closes while still linked to the page. Its items are stored first,
// then the list goes back to entry 0 and the reset button is disabled, as there is nothing left to
// reset.
void CKIVMenuPage::OnEditedPopupClosed() {
  StoreEditedPopup();
  popup_ = nullptr;
  popupMenuId_ = 0;
  if (ui::ComboBox* contexts = Combo(kmenu_page::kContextList)) contexts->SetCurSel(0);
  if (ui::Window* reset = GetDlgItem(kmenu_page::kResetContext)) reset->Enable(false);
}

void CKIVMenuPage::OnSelectContextMenu() {
  // Disabled first and enabled again only at the end, so every early return leaves it off.
  if (ui::Window* reset = GetDlgItem(kmenu_page::kResetContext)) reset->Enable(false);
  if (g_pContextMenuManager == nullptr) return;
  if (popup_ != nullptr) {
    // Stored while popup_ still points at the old popup, because StoreEditedPopup works on that
    // member.
    StoreEditedPopup();
    CKIVPopupMenu* popup = popup_;
    popup_ = nullptr;
    // Closed by the page: it does not report back.
    popup->m_pMenuPage = nullptr;
    if (ui::IsWindow(popup)) popup->Send(ui::msg::kClose);
  }
  popupMenuId_ = 0;

  ReadControls();
  ui::ComboBox* contexts = Combo(kmenu_page::kContextList);
  // Entry 0 or no selection ends here: choosing it just closes the popup that was open.
  if (contexts == nullptr || contexts->GetCurSel() <= 0) return;

  uint32_t resourceId = 0;
  ui::Menu* menu = g_pContextMenuManager->GetMenuByName(contextName_, &resourceId);
  if (menu == nullptr) {
    ui::MessageBeep(0);
    return;
  }
  // The items to edit are in the first sub-menu; the menu returned by name only holds it.
  ui::Menu* shown = menu->GetSubMenu(0);
  if (shown == nullptr) return;

  // The popup deletes itself with its window, and never the menu it shows:
  // the manager keeps that.
  auto* popup = new CKIVPopupMenu(this, contextName_);
  const gfx::Point at = g_menuPageEditPosition;
  if (!popup->Create(TopFrame(), at.x, at.y, shown)) {
    ui::MessageBox(this, "Can't create context menu!");
    return;
  }
  // Recorded only once the window exists, so after a failed creation the page has no popup and the
  // reset button stays disabled.
  popup_ = popup;
  popupMenuId_ = resourceId;
  if (ui::Window* reset = GetDlgItem(kmenu_page::kResetContext)) reset->Enable(true);
}

void CKIVMenuPage::OnResetContextMenu() {
  if (g_pContextMenuManager == nullptr) return;
  ReadControls();
  if (!MenuPageAsk(this, contextName_)) return;
  uint32_t resourceId = 0;
  ui::Menu* menu = g_pContextMenuManager->GetMenuByName(contextName_, &resourceId);
  if (menu == nullptr) {
    ui::MessageBeep(0);
    return;
  }
  if (popup_ != nullptr && ui::IsWindow(popup_))
    if (ui::Menu* shown = menu->GetSubMenu(0)) popup_->GetMenuBar()->ImportFromMenu(shown, true);
  ui::Window* target = frame_ != nullptr && ui::IsWindow(frame_) ? frame_ : TopFrame();
  // The frame gets the resource id and the popup, null if none is open. It is told before the menu
  // is opened again, so changes it makes to the popup's items are stored with the rest.
  if (target != nullptr)
    target->Send(KIVToolbarMessageIds().resetContextMenu, ui::WPARAM(resourceId),
                 reinterpret_cast<ui::LPARAM>(popup_));
  // Opening the menu again stores the reset items and shows them where the
  // popup stood.
  OnSelectContextMenu();
  // Tested afresh because OnSelectContextMenu closed the old popup; popup_ is now the new one, or
  // null if it could not be opened.
  if (popup_ != nullptr && ui::IsWindow(popup_)) {
    popup_->RecalcLayout();
    popup_->Invalidate();
    popup_->Update();
  }
}

// Ends the editing while the page's controls still exist: reads them, stores the shown menu and
// gives the bar its opening menu again. The store must come before CreateFromMenu, which replaces
// the edited buttons.
void CKIVMenuPage::OnPageDestroy() {
  ReadControls();
  CKIVToolBar::s_nMenuAnimation = animation_;
  if (MenuPageBarAlive(menuBar_)) {
    if (menuBar_->m_menuPage == this) menuBar_->m_menuPage = nullptr;
    StoreShownMenu();
    menuBar_->CreateFromMenu(MenuShownAtOpening(), false, true);
  }
  // Cleared so that the destructor, which runs later, leaves the bar alone.
  menuBar_ = nullptr;
  if (popup_ != nullptr) {
    StoreEditedPopup();
    CKIVPopupMenu* popup = popup_;
    // Both links are cut before the close message is sent, so the closing popup does not call back
    // into a page that is going away. Its items were stored just above.
    popup_ = nullptr;
    popup->m_pMenuPage = nullptr;
    if (ui::IsWindow(popup)) popup->Send(ui::msg::kClose);
  }
  CKIVToolBar::s_bMenuShadows = shadows_;
}

// Commands of the page's own controls count as handled whatever their notification code; other ids
// go to the base class.
bool CKIVMenuPage::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kmenu_page::kMenuList:
      if (code == ui::cbn::kSelChange) OnSelectMenu();
      return true;
    case kmenu_page::kContextList:
      if (code == ui::cbn::kSelChange) OnSelectContextMenu();
      return true;
    case kmenu_page::kAnimationList:
      // Kept as it changes: by the time the page's window goes, the list's
      // drop-down part may be gone already.
      if (code == ui::cbn::kSelChange) ReadControls();
      return true;
    case kmenu_page::kResetMenu:
      if (code == ui::bn::kClicked) OnResetMenu();
      return true;
    case kmenu_page::kResetContext:
      if (code == ui::bn::kClicked) OnResetContextMenu();
      return true;
    default:
      return ui::PropertyPage::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CKIVMenuPage::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Handled before the base class sees the message, because a window's children still exist when
  // it is told of its destruction and OnPageDestroy has to read them.
  if (message == ui::msg::kDestroy) OnPageDestroy();
  return ui::PropertyPage::WindowProc(message, wParam, lParam);
}
