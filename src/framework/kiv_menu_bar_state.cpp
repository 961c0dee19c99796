// The menu bar's menus in the settings tree and back to their resources.
//
// The bar shows one menu at a time, so every operation on all of them runs
// each menu's items through the bar: out of the menu store onto the bar,
// through the toolbar's own state code, and back into the store. The
// maximised child's buttons are taken off the bar first and put back last,
// so they are never stored and never lost.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_workspace.h"
#include "platform/mdi.h"
#include "platform/menu.h"

// File-local helpers under a name of their own: the library builds its files
// in unity batches, where a plain anonymous namespace is shared.
namespace {
namespace mbstate {

// The bar whose state is being loaded. A stored value that does not read
// back makes the toolbar fall back to its resource, which for a menu bar
// would reload every menu, the ones being loaded included; during a load
// that menu is rebuilt from its own handle instead.
const CKIVMenuBar* g_loadingBar = nullptr;

class LoadingGuard {
 public:
  explicit LoadingGuard(const CKIVMenuBar* bar) : before_(g_loadingBar) { g_loadingBar = bar; }
  ~LoadingGuard() { g_loadingBar = before_; }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

 private:
  const CKIVMenuBar* before_;
};

// A template's shared menu, when it has a live one.
ui::Menu* SharedMenuOf(const KIVDocTemplate* docTemplate) {
  ui::Menu* menu = docTemplate->SharedMenu();
  return ui::Menu::IsMenu(menu) ? menu : nullptr;
}

// The frame the bar's registered messages go to.
ui::Window* TopFrameOf(CKIVMenuBar& bar) {
  ui::Window* frame = bar.GetFrame();
  if (ui::IsWindow(frame)) return frame->GetTopLevel();
  return bar.created() ? bar.GetTopLevel() : nullptr;
}

// The template of the frame's active MDI child, or null.
KIVDocTemplate* ActiveChildTemplate(const CKIVMenuBar& bar) {
  auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(bar.GetFrame());
  if (!ui::IsWindow(mdi)) return nullptr;
  ui::Window* active = mdi->MDIGetActive();
  if (active == nullptr) return nullptr;
  for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
    const std::vector<ui::Window*> frames = docTemplate->DocumentFrames();
    if (std::find(frames.begin(), frames.end(), active) != frames.end()) return docTemplate;
  }
  return nullptr;
}

}  // namespace mbstate
}  // namespace

bool CKIVMenuBar::LoadState(const std::string& sectionPath, int barId, int /*extraId*/) {
  const std::string path = MakeKIVRegistryPath(kRegistrySection, sectionPath);
  if (barId == -1) barId = id();
  mbstate::LoadingGuard guard(this);

  // Whatever the bar shows now must survive the loads that pass through it.
  ui::Menu* shown = GetCurrentMenu();
  if (shown != nullptr) KIVMenuStore().SaveMenuBar(shown, *this);
  const bool childButtons = RemoveMaximizeButtons();
  ui::Window* top = mbstate::TopFrameOf(*this);

  // One menu: its stored state when it loads and its resource is unchanged
  // since the save; otherwise the menu as it is now, and the frame is told.
  auto loadMenu = [&](ui::Menu* menu, uint32_t resourceId, int extraId, bool isDefault) {
    LoadOriginalItems(resourceId);
    m_bResourceChanged = false;
    if (CKIVToolBar::LoadState(path, barId, extraId) && !m_bResourceChanged) {
      KIVMenuStore().SaveMenuBar(menu, *this);
      return;
    }
    if (top == nullptr) return;
    // Forgotten, so that what the failed load left on the bar is stored
    // under no menu.
    m_currentMenu = nullptr;
    m_currentMenuSerial = 0;
    CreateFromMenu(menu, isDefault);
    top->Send(KIVToolbarMessageIds().resetMenu, ui::WPARAM(resourceId), 0);
    KIVMenuStore().SaveMenuBar(menu, *this);
  };

  if (m_perTemplateMenus) {
    for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
      ui::Menu* menu = mbstate::SharedMenuOf(docTemplate);
      if (menu == nullptr) continue;
      const uint32_t resourceId = uint32_t(docTemplate->ResourceId());
      loadMenu(menu, resourceId, int(resourceId), false);
    }
  }
  if (ui::Menu* menu = GetDefaultMenu()) loadMenu(menu, m_defaultMenuId, 0, true);

  // The bar goes on showing the menu it showed (rebuilding a menu showed
  // that one), with what the load gave it. Its items go back on the bar
  // before the child's buttons, which loading a menu's items would take off
  // again.
  if (ui::Menu::IsMenu(shown) && KIVMenuStore().LoadMenuBar(shown, *this)) {
    m_currentMenu = shown;
    m_currentMenuSerial = shown->serial();
  } else if (ui::Menu* current = GetCurrentMenu()) {
    KIVMenuStore().LoadMenuBar(current, *this);
  }
  if (childButtons) RestoreMaximizeMode();
  RecalcBarLayout();
  RebuildMnemonicMap();
  return true;
}

bool CKIVMenuBar::SaveState(const std::string& sectionPath, int barId, int /*extraId*/) {
  const std::string path = MakeKIVRegistryPath(kRegistrySection, sectionPath);
  if (barId == -1) barId = id();

  ui::Menu* current = GetCurrentMenu();
  if (current != nullptr) KIVMenuStore().SaveMenuBar(current, *this);
  const bool childButtons = RemoveMaximizeButtons();

  // Only menus whose items the store holds: a menu never shown has nothing
  // of the user's to keep.
  auto saveMenu = [&](ui::Menu* menu, uint32_t resourceId, int extraId) {
    if (!KIVMenuStore().LoadMenuBar(menu, *this)) return;
    LoadOriginalItems(resourceId);
    CKIVToolBar::SaveState(path, barId, extraId);
  };
  if (m_perTemplateMenus) {
    for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
      ui::Menu* menu = mbstate::SharedMenuOf(docTemplate);
      if (menu == nullptr) continue;
      const uint32_t resourceId = uint32_t(docTemplate->ResourceId());
      saveMenu(menu, resourceId, int(resourceId));
    }
  }
  if (ui::Menu* menu = GetDefaultMenu()) saveMenu(menu, m_defaultMenuId, 0);

  if (current != nullptr) KIVMenuStore().LoadMenuBar(current, *this);
  RecalcBarLayout();
  if (childButtons) RestoreMaximizeMode();
  return true;
}

void CKIVMenuBar::ReloadDefaultImages() {
  ui::Menu* current = GetCurrentMenu();
  if (current != nullptr) KIVMenuStore().SaveMenuBar(current, *this);
  const bool childButtons = RemoveMaximizeButtons();

  std::vector<ui::Menu*> menus;
  for (KIVDocTemplate* docTemplate : KIVDocTemplates())
    if (ui::Menu* menu = mbstate::SharedMenuOf(docTemplate)) menus.push_back(menu);
  if (ui::Menu* menu = GetDefaultMenu()) menus.push_back(menu);
  if (current != nullptr) menus.push_back(current);
  for (ui::Menu* menu : menus) {
    if (!KIVMenuStore().LoadMenuBar(menu, *this)) continue;
    CKIVToolBar::ReloadDefaultImages();
    KIVMenuStore().SaveMenuBar(menu, *this);
  }

  if (current != nullptr) KIVMenuStore().LoadMenuBar(current, *this);
  RecalcBarLayout();
  if (childButtons) RestoreMaximizeMode();
}

bool CKIVMenuBar::ResetToResource() {
  // Falling back to the resource half-way through a load: the load rebuilds
  // that menu itself.
  if (mbstate::g_loadingBar == this) return false;

  if (ui::Menu* current = GetCurrentMenu()) KIVMenuStore().SaveMenuBar(current, *this);
  // The fresh menus give their tear-off menus ids again from the first.
  if (g_pTearOffManager != nullptr) g_pTearOffManager->ReleaseIds(nullptr);
  const bool childButtons = RemoveMaximizeButtons();
  KIVDocTemplate* activeTemplate = mbstate::ActiveChildTemplate(*this);

  // Each menu is shown once, so that its items are built from the fresh
  // menu, and stored. The bar forgets the menu it showed before each: that
  // menu may be the one a template has just replaced.
  auto showFresh = [this](ui::Menu* menu, bool isDefault) {
    m_currentMenu = nullptr;
    m_currentMenuSerial = 0;
    CreateFromMenu(menu, isDefault);
    KIVMenuStore().SaveMenuBar(menu, *this);
  };

  ui::Menu* toShow = nullptr;
  for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
    if (mbstate::SharedMenuOf(docTemplate) == nullptr) continue;
    std::unique_ptr<ui::Menu> fresh = ui::Menu::Load(docTemplate->ResourceId(), s_nResourceModule);
    if (!fresh) continue;
    ui::Menu* menu = fresh.get();
    docTemplate->SetSharedMenu(std::move(fresh));
    showFresh(menu, false);
    if (docTemplate == activeTemplate) toShow = menu;
  }

  // The reloaded default menu is the bar's own: the frame keeps the one it
  // made. (A frame that should take the new one as its own default menu
  // does so when it hears of it through OnDefaultMenuLoaded.)
  std::unique_ptr<ui::Menu> freshDefault;
  if (m_defaultMenuId != 0)
    freshDefault = ui::Menu::Load(int32_t(m_defaultMenuId), s_nResourceModule);
  if (freshDefault) {
    ui::Menu* menu = freshDefault.get();
    OnDefaultMenuLoaded(menu);
    showFresh(menu, true);
    if (toShow == nullptr) toShow = menu;
  }

  if (m_menuPage != nullptr) {
    // The open Menu page decides what the bar shows: each template's entry
    // is shown once from its fresh menu, the menus before them forgotten.
    for (KIVDocTemplate* docTemplate : KIVDocTemplates())
      if (mbstate::SharedMenuOf(docTemplate) != nullptr)
        m_menuPage->ShowMenuOfTemplate(docTemplate, false);
    toShow = nullptr;
  }
  if (toShow != nullptr && KIVMenuStore().LoadMenuBar(toShow, *this)) {
    m_currentMenu = toShow;
    m_currentMenuSerial = toShow->serial();
  }
  // Only now does the default menu made by the last reset go: nothing on
  // the bar refers to it any more.
  if (freshDefault) m_ownedDefaultMenu = std::move(freshDefault);
  RebuildMnemonicMap();
  if (childButtons)
    RestoreMaximizeMode();
  else
    RecalcBarLayout();
  return true;
}

bool CKIVMenuBar::LoadOriginalItems(uint32_t menuResource) {
  for (CKIVToolbarButton* button : m_OrigButtons) delete button;
  m_OrigButtons.clear();
  const CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr || !workspace->KeepsResourceButtons()) return false;
  const std::unique_ptr<ui::Menu> menu = ui::Menu::Load(int32_t(menuResource), s_nResourceModule);
  if (!menu) return false;

  // Texts stay empty: the merge with the stored items compares commands.
  for (int position = 0; position < menu->GetItemCount(); ++position) {
    const uint32_t state = menu->GetState(uint32_t(position), ui::mf::kByPosition);
    CKIVToolbarButton* button;
    if (state & ui::mf::kSeparator) {
      button = new CKIVToolbarButton(0, -1, nullptr, false, true);
      button->m_nStyle = tbbs::kSeparator;
    } else if (ui::Menu* sub = menu->GetSubMenu(position)) {
      button = new CKIVToolbarMenuButton(0, sub, -1);
    } else {
      button = new CKIVToolbarButton(menu->GetItemId(position), -1, nullptr, false, true);
    }
    m_OrigButtons.push_back(button);
  }
  return true;
}
