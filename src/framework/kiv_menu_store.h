// The items of every menu the user customised while it is not on display
// (the menu bar shows one menu at a time; context menus wait for their
// popups): one entry per menu, keyed by the menu's serial, holding the bar's
// archive form. Entries live in memory only, so the store leaves nothing on
// disk for another user to plant or read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace ui {
class Menu;
}  // namespace ui
class CKIVToolBar;

class CKIVMenuStore {
 public:
  // Stores the bar's buttons for the menu, replacing an earlier entry. An
  // empty bar is not stored (false) and an earlier entry stays.
  bool SaveMenuBar(const ui::Menu* menu, CKIVToolBar& bar);
  // Reads the menu's entry back into the bar; false without an entry or
  // when it does not read back (the bar then keeps what it had).
  bool LoadMenuBar(const ui::Menu* menu, CKIVToolBar& bar);
  bool HasEntry(const ui::Menu* menu) const;
  size_t EntryCount() const { return entries_.size(); }
  // Drops every entry (the framework's clean-up).
  void CleanUp();

 private:
  std::map<uint64_t, std::vector<uint8_t>> entries_;
};

// The process's store.
CKIVMenuStore& KIVMenuStore();
