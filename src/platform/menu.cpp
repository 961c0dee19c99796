// Menu objects, the menus of windows and the drawing of a menu bar.
#include "platform/menu.h"

#include <algorithm>
#include <unordered_set>

#include "platform/window_internal.h"

namespace ui {

// Builds and edits trees of menu items, and keeps for each window the bar and the system menu
// attached to it. A menu holds its items by value and owns the sub-menus hanging from them, so a
// tree goes away with its root. Locate turns an item and a lookup mode into a list and an index,
// possibly inside a sub-menu, and the editing methods change the item it gives. The constructor
// and destructor keep a shared set of live menus, and each menu has a serial number, so that a
// pointer kept across callbacks can be tested before it is used.
struct Menu::Item {
  uint32_t flags = 0;  // mf:: bits; kPopup when sub is set
  uint32_t id = 0;
  std::string text;
  std::unique_ptr<Menu> sub;
};

namespace {

// Serves as the "no such item" result and, when passed in as an item, as "append" or "clear the
// default". No item's stored flags can equal it, since the mf:: bits leave gaps.
constexpr uint32_t kNone = 0xFFFFFFFF;
// The state bits an item keeps; kind and lookup bits are not state.
constexpr uint32_t kStateBits = mf::kGrayed | mf::kDisabled | mf::kChecked | mf::kMenuBarBreak |
                                mf::kMenuBreak | mf::kHilite | mf::kRadioCheck | mf::kDefault;

// The pop-up bit is left out on purpose: Fill sets it together with the sub-menu, so that kPopup
// and sub go together.
uint32_t FromResourceFlags(uint16_t f) {
  uint32_t flags = 0;
  if (f & res::menu_item::kGrayed) flags |= mf::kGrayed;
  if (f & res::menu_item::kDisabled) flags |= mf::kDisabled;
  if (f & res::menu_item::kChecked) flags |= mf::kChecked;
  if (f & res::menu_item::kMenuBarBreak) flags |= mf::kMenuBarBreak;
  if (f & res::menu_item::kMenuBreak) flags |= mf::kMenuBreak;
  if (f & res::menu_item::kRadio) flags |= mf::kRadioCheck;
  if (f & res::menu_item::kSeparator) flags |= mf::kSeparator;
  if (f & res::menu_item::kDefault) flags |= mf::kDefault;
  return flags;
}

}  // namespace

struct MenuAccess {
  // Appends the nodes in order and recurses into pop-up nodes. A pop-up item keeps id 0, because
  // Locate does not match sub-menu items by command.
  static void Fill(Menu* menu, const std::vector<res::MENU_NODE>& nodes) {
    for (const res::MENU_NODE& node : nodes) {
      Menu::Item item;
      item.flags = FromResourceFlags(node.flags);
      item.text = node.text;
      if (node.flags & res::menu_item::kPopup) {
        item.sub.reset(new Menu(true));
        item.flags |= mf::kPopup;
        Fill(item.sub.get(), node.items);
      } else {
        item.id = node.id;
      }
      // One default item: a later one takes the mark from an earlier one.
      if (item.flags & mf::kDefault)
        for (Menu::Item& before : menu->items_)
          before.flags &= ~mf::kDefault;
      // Added only after the earlier marks are cleared, so the new item keeps its own. With
      // default nodes at positions 1 and 3, adding the second strips the first and leaves position
      // 3 marked.
      menu->items_.push_back(std::move(item));
    }
  }
};

namespace {

// The menus alive now, so that a pointer kept by a caller can be checked.
std::unordered_set<const Menu*>& LiveMenus() {
  // Built on first use, so a menu created during static initialisation finds it ready.
  static std::unordered_set<const Menu*> live;
  return live;
}

// Starts at 1, which leaves 0 for "no menu yet", and only counts up, so a new menu at a reused
// address has another number.
uint64_t g_nextSerial = 1;

}  // namespace

Menu::Menu(bool popup) : popup_(popup), serial_(g_nextSerial++) {
  LiveMenus().insert(this);
}

Menu::~Menu() {
  // Sub-menus go first (with the items), then this one.
  items_.clear();
  LiveMenus().erase(this);
}

// Compares the address with the live set and does not read through it, so the pointer may be one
// whose menu is gone.
bool Menu::IsMenu(const Menu* menu) {
  return menu != nullptr && LiveMenus().count(menu) != 0;
}

bool Menu::IsMenu(const Menu* menu, uint64_t serial) {
  // The live test has to come first: serial() reads the object, which exists only when that test
  // passes.
  return IsMenu(menu) && menu->serial() == serial;
}

std::unique_ptr<Menu> Menu::CreateBar() {
  return std::unique_ptr<Menu>(new Menu(false));
}

std::unique_ptr<Menu> Menu::CreatePopup() {
  return std::unique_ptr<Menu>(new Menu(true));
}

std::unique_ptr<Menu> Menu::FromTree(const res::MENU_TREE& tree) {
  auto menu = CreateBar();
  MenuAccess::Fill(menu.get(), tree.items);
  return menu;
}

std::unique_ptr<Menu> Menu::Load(int32_t resourceId, res::ModuleId module) {
  res::MENU_TREE tree;
  if (!res::LoadMenuResource(resourceId, &tree, module)) return nullptr;
  return FromTree(tree);
}

// By position this looks at this menu alone. By command it goes depth first in item order, so with
// a sub-menu holding ids 5 and 7 at position 0 and another id 7 at position 1, asking for 7 gives
// the sub-menu and index 1. Separators and sub-menu items do not match a command. The index is
// written only on success.
Menu* Menu::Locate(uint32_t item, uint32_t by, int* index) const {
  if (by & mf::kByPosition) {
    if (item >= items_.size()) return nullptr;
    *index = int(item);
    return const_cast<Menu*>(this);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (it.sub) {
      if (Menu* found = it.sub->Locate(item, by, index)) return found;
    } else if (!(it.flags & mf::kSeparator) && it.id == item) {
      *index = int(i);
      return const_cast<Menu*>(this);
    }
  }
  return nullptr;
}

// InsertSubMenu relies on this to refuse a menu that already holds the target, at any depth.
bool Menu::Contains(const Menu* menu) const {
  if (menu == this) return true;
  for (const Item& it : items_)
    if (it.sub && it.sub->Contains(menu)) return true;
  return false;
}

int Menu::GetItemCount() const {
  return int(items_.size());
}

uint32_t Menu::GetItemId(int position) const {
  if (position < 0 || size_t(position) >= items_.size()) return kNone;
  const Item& it = items_[size_t(position)];
  return it.sub ? kNone : it.id;
}

Menu* Menu::GetSubMenu(int position) const {
  if (position < 0 || size_t(position) >= items_.size()) return nullptr;
  return items_[size_t(position)].sub.get();
}

uint32_t Menu::GetState(uint32_t item, uint32_t by) const {
  int index = 0;
  const Menu* m = Locate(item, by, &index);
  if (!m) return kNone;
  return m->items_[size_t(index)].flags;
}

std::string Menu::GetString(uint32_t item, uint32_t by) const {
  int index = 0;
  const Menu* m = Locate(item, by, &index);
  return m ? m->items_[size_t(index)].text : std::string();
}

bool Menu::GetItem(uint32_t item, uint32_t by, MenuItemInfo* out) const {
  int index = 0;
  const Menu* m = Locate(item, by, &index);
  if (!m) return false;
  const Item& it = m->items_[size_t(index)];
  out->flags = it.flags;
  // Sub-menu items report 0 here, whereas GetItemId gives 0xFFFFFFFF for them.
  out->id = it.sub ? 0 : it.id;
  out->text = it.text;
  out->subMenu = it.sub.get();
  return true;
}

bool Menu::Append(uint32_t flags, uint32_t id, const std::string& text) {
  return Insert(kNone, mf::kByPosition, flags, id, text);
}

bool Menu::AppendSubMenu(uint32_t flags, std::unique_ptr<Menu> subMenu, const std::string& text) {
  return InsertSubMenu(kNone, mf::kByPosition, flags, std::move(subMenu), text);
}

bool Menu::AppendSeparator() {
  return Append(mf::kSeparator, 0, std::string());
}

// Starts from "append to this menu" and changes target only when Locate finds the item, which by
// command may be in a sub-menu. An unknown position still appends, while an unknown command fails.
// With three items, position 1 inserts before the second and position 9 adds a fourth.
bool Menu::InsertItem(uint32_t item, uint32_t by, Item&& it) {
  Menu* target = this;
  int index = int(items_.size());
  if (item != kNone) {
    int found = 0;
    if (Menu* m = Locate(item, by, &found)) {
      target = m;
      index = found;
    } else if (!(by & mf::kByPosition)) {
      return false;  // no item with that command
    }
  }
  target->items_.insert(target->items_.begin() + index, std::move(it));
  return true;
}

bool Menu::Insert(uint32_t item, uint32_t by, uint32_t flags, uint32_t id,
                  const std::string& text) {
  // A sub-menu comes only with its object (InsertSubMenu).
  if (flags & mf::kPopup) return false;
  Item it;
  // Lookup bits such as kByPosition may arrive in the same word and must not be stored as state.
  it.flags = flags & (kStateBits | mf::kSeparator);
  // The default mark is given only through SetDefaultItem or a resource, where the other marks in
  // the list are cleared. Taking it from the caller here could leave two.
  it.flags &= ~mf::kDefault;
  if (!(flags & mf::kSeparator)) {
    it.id = id;
    it.text = text;
  }
  return InsertItem(item, by, std::move(it));
}

bool Menu::InsertSubMenu(uint32_t item, uint32_t by, uint32_t flags, std::unique_ptr<Menu> subMenu,
                         const std::string& text) {
  if (!subMenu) return false;
  // A menu holding this one (or this one) would make a cycle of owners; it is
  // refused and left alive, since destroying it would destroy this one too.
  if (subMenu->Contains(this)) {
    (void)subMenu.release();
    return false;
  }
  Item it;
  it.flags = (flags & kStateBits & ~mf::kDefault) | mf::kPopup;
  it.text = text;
  // The flag follows the role: a menu made as a bar becomes a pop-up once it hangs from an item.
  // SetMenu does the reverse.
  subMenu->popup_ = true;
  it.sub = std::move(subMenu);
  // When the command is not found, the local item still owns the sub-menu and destroys it on
  // return.
  return InsertItem(item, by, std::move(it));
}

bool Menu::Modify(uint32_t item, uint32_t by, uint32_t flags, uint32_t id,
                  const std::string& text) {
  if (flags & mf::kPopup) return false;
  int index = 0;
  Menu* m = Locate(item, by, &index);
  if (!m) return false;
  Item& it = m->items_[size_t(index)];
  // The item can no longer be a pop-up: its sub-menu goes here, and kPopup falls out of the flags
  // because it is not among the state bits.
  it.sub.reset();
  // The default item stays the default.
  it.flags = (flags & (kStateBits | mf::kSeparator) & ~mf::kDefault) | (it.flags & mf::kDefault);
  it.id = (flags & mf::kSeparator) ? 0 : id;
  it.text = (flags & mf::kSeparator) ? std::string() : text;
  return true;
}

bool Menu::SetString(uint32_t item, uint32_t by, const std::string& text) {
  int index = 0;
  Menu* m = Locate(item, by, &index);
  if (!m || (m->items_[size_t(index)].flags & mf::kSeparator)) return false;
  m->items_[size_t(index)].text = text;
  return true;
}

std::unique_ptr<Menu> Menu::Remove(uint32_t item, uint32_t by, bool* ok) {
  int index = 0;
  Menu* m = Locate(item, by, &index);
  if (ok) *ok = m != nullptr;
  if (!m) return nullptr;
  // Taken out before the erase, which would otherwise destroy the sub-menu along with its item.
  std::unique_ptr<Menu> sub = std::move(m->items_[size_t(index)].sub);
  m->items_.erase(m->items_.begin() + index);
  return sub;
}

bool Menu::Delete(uint32_t item, uint32_t by) {
  bool ok = false;
  Remove(item, by, &ok);  // the sub-menu dies here
  return ok;
}

// One word carries both the lookup mode and the new state. For a grayed item (1), passing
// kDisabled (2) returns 1 and leaves 2; passing kEnabled (0) clears both bits.
uint32_t Menu::EnableItem(uint32_t item, uint32_t flags) {
  int index = 0;
  Menu* m = Locate(item, flags & mf::kByPosition, &index);
  if (!m) return kNone;
  Item& it = m->items_[size_t(index)];
  const uint32_t before = it.flags & (mf::kGrayed | mf::kDisabled);
  it.flags = (it.flags & ~(mf::kGrayed | mf::kDisabled)) | (flags & (mf::kGrayed | mf::kDisabled));
  return before;
}

uint32_t Menu::CheckItem(uint32_t item, uint32_t flags) {
  int index = 0;
  Menu* m = Locate(item, flags & mf::kByPosition, &index);
  if (!m) return kNone;
  Item& it = m->items_[size_t(index)];
  const uint32_t before = it.flags & mf::kChecked;
  // The bullet bit goes as well, so an item once set by CheckRadioItem shows a plain tick when
  // checked here.
  it.flags &= ~(mf::kChecked | mf::kRadioCheck);
  it.flags |= flags & mf::kChecked;
  return before;
}

// The range is inclusive and check must lie inside it; otherwise nothing changes. By position the
// range is in this menu. By command, with 100 to 103 and check 102, the items with those ids lose
// their marks and 102 gets the bullet, whatever their order in the list.
bool Menu::CheckRadioItem(uint32_t first, uint32_t last, uint32_t check, uint32_t by) {
  if (by & mf::kByPosition) {
    if (first > last || last >= items_.size() || check < first || check > last) return false;
    for (uint32_t i = first; i <= last; ++i) {
      Item& it = items_[i];
      it.flags &= ~(mf::kChecked | mf::kRadioCheck);
      if (i == check) it.flags |= mf::kChecked | mf::kRadioCheck;
    }
    return true;
  }
  // By command: the menu that holds the checked id, over the items whose ids
  // lie in the range.
  int index = 0;
  // Only the list holding the checked id is touched; items of the range in other menus keep their
  // marks.
  Menu* m = Locate(check, by, &index);
  if (!m || check < first || check > last) return false;
  for (Item& it : m->items_) {
    if (it.sub || (it.flags & mf::kSeparator) || it.id < first || it.id > last) continue;
    it.flags &= ~(mf::kChecked | mf::kRadioCheck);
    if (it.id == check) it.flags |= mf::kChecked | mf::kRadioCheck;
  }
  return true;
}

// The mark is unique per list, not per tree: a command found in a sub-menu moves the mark within
// that sub-menu. With 0xFFFFFFFF the index stays -1, so this menu's mark is cleared and none is
// set.
bool Menu::SetDefaultItem(uint32_t item, bool byPosition) {
  int index = -1;
  Menu* m = this;
  if (item != kNone) {
    m = Locate(item, byPosition ? mf::kByPosition : mf::kByCommand, &index);
    if (!m) return false;
  }
  for (Item& it : m->items_)
    it.flags &= ~mf::kDefault;
  if (index >= 0) m->items_[size_t(index)].flags |= mf::kDefault;
  return true;
}

uint32_t Menu::GetDefaultItem(bool byPosition) const {
  // The mark is kept on one item at most.
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (!(it.flags & mf::kDefault)) continue;
    if (byPosition) return uint32_t(i);
    // A default item that opens a sub-menu has no command to report, so by command it looks the
    // same as no default.
    return it.sub ? kNone : it.id;
  }
  return kNone;
}

// "R&D" becomes "R&&D", which is then shown as "R&D" with no underlined letter.
std::string EscapeMnemonics(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// ---------------------------------------------------------------------------
// The menus of a window.

namespace {

struct WindowMenus {
  std::unique_ptr<Menu> bar;
  std::unique_ptr<Menu> system;
};

// Gives null for a dead window, and also when nothing was stored yet and make is false. The
// window's data holds the record without its type, hence the cast; the shared pointer still
// destroys it as a WindowMenus.
WindowMenus* MenusOf(const Window* window, bool make) {
  if (!IsWindow(window)) return nullptr;
  Window::Data& d = D(window);
  if (!d.menus && make) d.menus = std::make_shared<WindowMenus>();
  return static_cast<WindowMenus*>(d.menus.get());
}

std::unique_ptr<Menu> StandardSystemMenu() {
  auto menu = Menu::CreatePopup();
  menu->Append(mf::kString, sc::kRestore, "&Restore");
  menu->Append(mf::kString, sc::kMove, "&Move");
  menu->Append(mf::kString, sc::kSize, "&Size");
  menu->Append(mf::kString, sc::kMinimize, "Mi&nimize");
  menu->Append(mf::kString, sc::kMaximize, "Ma&ximize");
  menu->AppendSeparator();
  menu->Append(mf::kString, sc::kClose, "&Close\tAlt+F4");
  menu->SetDefaultItem(sc::kClose, false);
  return menu;
}

}  // namespace

std::unique_ptr<Menu> SetMenu(Window* window, std::unique_ptr<Menu> menu) {
  WindowMenus* menus = MenusOf(window, true);
  // Only top-level windows carry a bar; a child keeps the menu away.
  if (!menus || (window->style() & ws::kChild)) return menu;
  // The old bar is moved out first, so it goes to the caller instead of being destroyed by the
  // assignment.
  std::unique_ptr<Menu> old = std::move(menus->bar);
  menus->bar = std::move(menu);
  if (menus->bar) menus->bar->popup_ = false;
  return old;
}

Menu* GetMenu(const Window* window) {
  WindowMenus* menus = MenusOf(window, false);
  return menus ? menus->bar.get() : nullptr;
}

// Reverting only destroys the current menu, so pointers to it go stale; the next call without
// revert builds a fresh standard one.
Menu* GetSystemMenu(Window* window, bool revert) {
  WindowMenus* menus = MenusOf(window, true);
  if (!menus) return nullptr;
  if (revert) {
    menus->system.reset();
    return nullptr;
  }
  if (!menus->system) {
    menus->system = StandardSystemMenu();
    menus->system->systemMenu_ = true;
  }
  return menus->system.get();
}

}  // namespace ui
