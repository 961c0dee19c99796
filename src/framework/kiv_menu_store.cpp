// The menu store: each customised menu's items while the menu is not shown.
//
// An entry is the bar's archive form, kept in memory under the menu's
// serial. Nothing goes to disk: files under names we choose in the shared
// temporary folder could be planted as links by another user, and an entry
// lives no longer than the process anyway.
#include "framework/kiv_menu_store.h"

#include "framework/kiv_toolbar.h"
#include "platform/archive.h"
#include "platform/menu.h"

namespace {
namespace menustore {

// Whether the bytes read back whole as a bar's archive form. The toolbar's
// reader replaces the bar's buttons even when it gives up half-way, so a
// value is tried on a bar of its own before it reaches the caller's.
bool ReadsBackWhole(const std::vector<uint8_t>& bytes) {
  ui::Archive archive(bytes);
  CKIVToolBar probe;
  probe.Serialize(archive);
  return !archive.Failed() && archive.BytesLeft() == 0;
}

}  // namespace menustore
}  // namespace

bool CKIVMenuStore::SaveMenuBar(const ui::Menu* menu, CKIVToolBar& bar) {
  if (!ui::Menu::IsMenu(menu)) return false;
  // An empty bar says nothing worth keeping; what was saved before stays.
  if (bar.GetCount() == 0) return false;
  const uint64_t key = menu->serial();
  ui::Archive archive;
  bar.Serialize(archive);
  if (archive.Failed()) {
    // The earlier entry is out of date now: the menu has none.
    entries_.erase(key);
    return false;
  }
  entries_[key] = archive.Bytes();
  return true;
}

bool CKIVMenuStore::LoadMenuBar(const ui::Menu* menu, CKIVToolBar& bar) {
  if (!ui::Menu::IsMenu(menu)) return false;
  const auto found = entries_.find(menu->serial());
  if (found == entries_.end()) return false;
  const std::vector<uint8_t>& bytes = found->second;
  if (!menustore::ReadsBackWhole(bytes)) return false;
  ui::Archive archive(bytes);
  bar.Serialize(archive);
  return !archive.Failed();
}

bool CKIVMenuStore::HasEntry(const ui::Menu* menu) const {
  return ui::Menu::IsMenu(menu) && entries_.count(menu->serial()) != 0;
}

void CKIVMenuStore::CleanUp() {
  entries_.clear();
}

CKIVMenuStore& KIVMenuStore() {
  static CKIVMenuStore store;
  return store;
}
