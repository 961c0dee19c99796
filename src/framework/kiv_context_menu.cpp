// The context menu manager: the program's named context menus, shown as
// framework popup menus, and their customised items in the settings tree.
#include "framework/kiv_framework.h"
#include "framework/kiv_popup_menu.h"
#include "platform/menu.h"

CKIVContextMenuManager* g_pContextMenuManager = nullptr;

CKIVContextMenuManager::CKIVContextMenuManager() {
  g_pContextMenuManager = this;
}

CKIVContextMenuManager::~CKIVContextMenuManager() {
  if (g_pContextMenuManager == this) g_pContextMenuManager = nullptr;
}

bool CKIVContextMenuManager::AddMenu(const std::string&, uint32_t) {
  return false;
}
ui::Menu* CKIVContextMenuManager::GetMenuById(uint32_t) const {
  return nullptr;
}
ui::Menu* CKIVContextMenuManager::GetMenuByName(const std::string&, uint32_t*) const {
  return nullptr;
}
void CKIVContextMenuManager::GetMenuNames(std::vector<std::string>* names) const {
  names->clear();
}
bool CKIVContextMenuManager::LoadState(const std::string&) {
  return true;
}
bool CKIVContextMenuManager::SaveState(const std::string&) {
  return true;
}
bool CKIVContextMenuManager::ShowPopupMenu(uint32_t, int32_t, int32_t, ui::Window*, bool) {
  return false;
}
CKIVPopupMenu* CKIVContextMenuManager::TrackPopupMenu(ui::Menu*, int32_t, int32_t, ui::Window*,
                                                      bool, bool) {
  return nullptr;
}
