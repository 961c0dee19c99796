// The menu store: each customised menu's items while the menu is not shown.
#include "framework/kiv_menu_store.h"

#include "framework/kiv_toolbar.h"
#include "platform/menu.h"

bool CKIVMenuStore::SaveMenuBar(const ui::Menu*, CKIVToolBar&) {
  return false;
}
bool CKIVMenuStore::LoadMenuBar(const ui::Menu*, CKIVToolBar&) {
  return false;
}
bool CKIVMenuStore::HasEntry(const ui::Menu* menu) const {
  return menu != nullptr && entries_.count(menu->serial()) != 0;
}
void CKIVMenuStore::CleanUp() {
  entries_.clear();
}
CKIVMenuStore& KIVMenuStore() {
  static CKIVMenuStore store;
  return store;
}
