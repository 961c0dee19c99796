// The context menu manager: the program's named context menus, shown as
// framework popup menus, and their customised items in the settings tree.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/kiv_dialog.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "platform/menu.h"
#include "platform/window.h"

CKIVContextMenuManager* g_pContextMenuManager = nullptr;

namespace {

constexpr char kContextMenuSection[] = "KIVContextMenuManager";
// Context menus are stored as toolbar states of this bar id, told apart by
// their resource id.
constexpr int kContextMenuBarId = 0;

// The popup a registered menu shows: its first sub-menu.
ui::Menu* ContextMenuPopupOf(const ui::Menu* menu) {
  if (menu == nullptr || !ui::Menu::IsMenu(menu)) return nullptr;
  return menu->GetSubMenu(0);
}

}  // namespace

CKIVContextMenuManager::CKIVContextMenuManager() {
  g_pContextMenuManager = this;
}

CKIVContextMenuManager::~CKIVContextMenuManager() {
  if (g_pContextMenuManager == this) g_pContextMenuManager = nullptr;
}

bool CKIVContextMenuManager::AddMenu(const std::string& name, uint32_t resourceId) {
  // Menus come from the same module as the bars' resources.
  std::unique_ptr<ui::Menu> menu =
      ui::Menu::Load(int32_t(resourceId), CKIVToolBar::s_nResourceModule);
  if (!menu) return false;
  if (byId_.count(resourceId) != 0) return false;
  // Its tear-off menus get their ids now, once, so that the ids stay the
  // same every time the menu is shown.
  if (g_pTearOffManager != nullptr) g_pTearOffManager->SetupTearOffMenus(menu.get());
  ui::Menu* kept = menu.get();
  byId_.emplace(resourceId, std::move(menu));
  byName_[name] = kept;
  return true;
}

ui::Menu* CKIVContextMenuManager::GetMenuById(uint32_t resourceId) const {
  auto found = byId_.find(resourceId);
  return found != byId_.end() ? found->second.get() : nullptr;
}

ui::Menu* CKIVContextMenuManager::GetMenuByName(const std::string& name,
                                                uint32_t* resourceId) const {
  auto found = byName_.find(name);
  ui::Menu* menu = found != byName_.end() ? found->second : nullptr;
  if (resourceId != nullptr) {
    *resourceId = 0;
    if (menu != nullptr) {
      for (const auto& [id, held] : byId_) {
        if (held.get() != menu) continue;
        *resourceId = id;
        break;
      }
    }
  }
  return menu;
}

void CKIVContextMenuManager::GetMenuNames(std::vector<std::string>* names) const {
  names->clear();
  for (const auto& entry : byName_)
    names->push_back(entry.first);
}

bool CKIVContextMenuManager::LoadState(const std::string& path) {
  const std::string section = MakeKIVRegistryPath(kContextMenuSection, path);
  for (const auto& [id, menu] : byId_) {
    ui::Menu* popupMenu = ContextMenuPopupOf(menu.get());
    // The bar only carries the items between the settings tree and the
    // store: it never gets a window.
    CKIVPopupMenuBar bar;
    if (!bar.ImportFromMenu(popupMenu, false)) return false;
    if (bar.LoadState(section, kContextMenuBarId, int(id)))
      KIVMenuStore().SaveMenuBar(popupMenu, bar);
  }
  return true;
}

bool CKIVContextMenuManager::SaveState(const std::string& path) {
  const std::string section = MakeKIVRegistryPath(kContextMenuSection, path);
  for (const auto& [id, menu] : byId_) {
    ui::Menu* popupMenu = ContextMenuPopupOf(menu.get());
    CKIVPopupMenuBar bar;
    // A menu the user never customised has nothing in the store and leaves
    // the settings tree alone.
    if (popupMenu == nullptr || !KIVMenuStore().LoadMenuBar(popupMenu, bar)) continue;
    if (!bar.SaveState(section, kContextMenuBarId, int(id))) return false;
  }
  return true;
}

bool CKIVContextMenuManager::ShowPopupMenu(uint32_t menuId, int32_t x, int32_t y, ui::Window* owner,
                                           bool ownMessage) {
  ui::Menu* popupMenu = ContextMenuPopupOf(GetMenuById(menuId));
  if (popupMenu == nullptr) return false;
  if (x == -1 && y == -1 && owner != nullptr && ui::IsWindow(owner)) {
    const gfx::Point origin = owner->ClientToScreen(gfx::Point{0, 0});
    x = origin.x + 5;
    y = origin.y + 5;
  }
  return TrackPopupMenu(popupMenu, x, y, owner, ownMessage, true) != nullptr;
}

CKIVPopupMenu* CKIVContextMenuManager::TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y,
                                                      ui::Window* owner, bool ownMessage,
                                                      bool /*keepMenu*/) {
  // A framework dialog routes its keys and clicks to the popup only when
  // the popup's commands are its own.
  if (!ownMessage && dynamic_cast<CKIVDialog*>(owner) != nullptr) return nullptr;
  // A menu that was never registered gets ids for its tear-off menus here.
  if (g_pTearOffManager != nullptr) g_pTearOffManager->SetupTearOffMenus(menu);
  if (!ownMessage) {
    // The commands go to the window the owner lies in, not to a control.
    for (int guard = 0; owner != nullptr && (owner->style() & ui::ws::kChild) != 0 &&
                        owner->GetParent() != nullptr && guard < 64;
         ++guard)
      owner = owner->GetParent();
  }
  // Only one top-level chain is open at a time.
  if (CKIVPopupMenu* dialogPopup = CKIVPopupMenu::GetActiveDialogPopup();
      dialogPopup != nullptr && ui::IsWindow(dialogPopup))
    dialogPopup->Send(ui::msg::kClose);
  // The popup never takes the menu over: the manager (or whoever gave it)
  // keeps it and may destroy it while the popup is open.
  auto* popup = new CKIVPopupMenu;
  if (!popup->Create(owner, x, y, menu, false, ownMessage)) return nullptr;
  return popup;
}
