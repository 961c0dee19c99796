// Menus: bars and pop-ups of items (text with "&" mnemonics and a "\t"
// shortcut text, separators, sub-menus), made empty or from a module's menu
// resource, attached to top-level windows as their bar and their system menu,
// and tracked as a pop-up window of our own in a modal loop of its own.
//
// A menu owns its sub-menus: destroying it destroys them, deleting an item
// destroys the item's sub-menu, removing an item hands it back.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"
#include "resources/resources.h"

namespace ui {

// Item flags and lookup modes (the platform's numbers).
namespace mf {
constexpr uint32_t kString = 0x0000;
constexpr uint32_t kEnabled = 0x0000;
constexpr uint32_t kUnchecked = 0x0000;
constexpr uint32_t kByCommand = 0x0000;
constexpr uint32_t kGrayed = 0x0001;
constexpr uint32_t kDisabled = 0x0002;
constexpr uint32_t kChecked = 0x0008;
constexpr uint32_t kPopup = 0x0010;
constexpr uint32_t kMenuBarBreak = 0x0020;
constexpr uint32_t kMenuBreak = 0x0040;
constexpr uint32_t kHilite = 0x0080;
constexpr uint32_t kRadioCheck = 0x0200;
constexpr uint32_t kByPosition = 0x0400;
constexpr uint32_t kSeparator = 0x0800;
constexpr uint32_t kDefault = 0x1000;
}  // namespace mf

// Flags of TrackPopupMenu.
namespace tpm {
constexpr uint32_t kLeftAlign = 0x0000;
constexpr uint32_t kLeftButton = 0x0000;
constexpr uint32_t kRightButton = 0x0002;
constexpr uint32_t kCenterAlign = 0x0004;
constexpr uint32_t kRightAlign = 0x0008;
constexpr uint32_t kTopAlign = 0x0000;
constexpr uint32_t kVCenterAlign = 0x0010;
constexpr uint32_t kBottomAlign = 0x0020;
constexpr uint32_t kNoNotify = 0x0080;
constexpr uint32_t kReturnCmd = 0x0100;
// Our own: the pop-up hangs from a menu bar's item, so Left on its first
// level and Right on an item without a sub-menu end the loop for the bar to
// open its neighbour (MenuLoopExitKey tells which).
constexpr uint32_t kFromMenuBar = 0x40000000;
}  // namespace tpm

// System commands (the system-command message's wParam).
namespace sc {
constexpr uint32_t kSize = 0xF000;
constexpr uint32_t kMove = 0xF010;
constexpr uint32_t kMinimize = 0xF020;
constexpr uint32_t kMaximize = 0xF030;
constexpr uint32_t kNextWindow = 0xF040;
constexpr uint32_t kPrevWindow = 0xF050;
constexpr uint32_t kClose = 0xF060;
constexpr uint32_t kRestore = 0xF120;
}  // namespace sc
// The ids of the system commands (0xF000 to 0xF1EF).
constexpr bool IsSystemCommand(uint32_t id) {
  return id >= 0xF000 && id <= 0xF1EF;
}

namespace msg {
// wParam: low word the item's id (or position for a sub-menu item), high word
// its mf:: flags (0xFFFF with lParam 0 when the menu closes); lParam: Menu*.
constexpr uint32_t kMenuSelect = 0x011F;
// wParam: 1 when the loop tracked a pop-up menu.
constexpr uint32_t kExitMenuLoop = 0x0212;
constexpr uint32_t kEnterMenuLoop = 0x0211;
// kInitMenuPopup (window.h): wParam the Menu* about to show; low word of
// lParam its position in the parent menu, high word 1 for a system menu.
}  // namespace msg

// One item as GetItem gives it.
struct MenuItemInfo {
  uint32_t flags = 0;  // mf:: state and kind bits
  uint32_t id = 0;     // 0 for separators and sub-menu items
  std::string text;
  class Menu* subMenu = nullptr;
};

class Menu {
 public:
  // An empty menu bar, or an empty pop-up.
  static std::unique_ptr<Menu> CreateBar();
  static std::unique_ptr<Menu> CreatePopup();
  // A menu resource of a module as a bar whose items are its top level; null
  // when the module has no such menu.
  static std::unique_ptr<Menu> Load(int32_t resourceId, res::ModuleId module = res::kProgramModule);
  // The same from a tree already read.
  static std::unique_ptr<Menu> FromTree(const res::MENU_TREE& tree);

  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  bool isPopup() const { return popup_; }
  // A number no other menu of the run has had, for stores that remember
  // menus after they may be gone.
  uint64_t serial() const { return serial_; }
  // Whether the pointer is a menu that still exists.
  static bool IsMenu(const Menu* menu);
  // The same, and still the menu of that serial (not a later one at the same
  // address).
  static bool IsMenu(const Menu* menu, uint64_t serial);
  // Whether this is a window's system menu (GetSystemMenu): the pop-up tells
  // its owner, whose command handlers have no say over its items.
  bool isSystemMenu() const { return systemMenu_; }

  int GetItemCount() const;
  // By position (mf::kByPosition) or by command (the first item with the id,
  // searching sub-menus too).
  uint32_t GetItemId(int position) const;  // 0xFFFFFFFF for a sub-menu item or out of range
  Menu* GetSubMenu(int position) const;
  // The item's state (mf:: bits, with kPopup and kSeparator for the kinds);
  // 0xFFFFFFFF when there is no such item.
  uint32_t GetState(uint32_t item, uint32_t by) const;
  // The text ("&" and "\t" kept); empty when there is no such item.
  std::string GetString(uint32_t item, uint32_t by) const;
  bool GetItem(uint32_t item, uint32_t by, MenuItemInfo* out) const;

  // Adding: flags say the kind (kString, kSeparator, kPopup with a sub-menu)
  // and the state bits. A sub-menu passed here becomes this menu's; this menu
  // itself or a menu holding it is refused and left alive for whoever owned it
  // before.
  bool Append(uint32_t flags, uint32_t id, const std::string& text);
  bool AppendSubMenu(uint32_t flags, std::unique_ptr<Menu> subMenu, const std::string& text);
  bool AppendSeparator();
  // Inserts before the item (position or command; position -1 or past the end
  // appends).
  bool Insert(uint32_t item, uint32_t by, uint32_t flags, uint32_t id, const std::string& text);
  bool InsertSubMenu(uint32_t item, uint32_t by, uint32_t flags, std::unique_ptr<Menu> subMenu,
                     const std::string& text);
  // Changes the item into a new one (a sub-menu it had is destroyed).
  bool Modify(uint32_t item, uint32_t by, uint32_t flags, uint32_t id, const std::string& text);
  bool SetString(uint32_t item, uint32_t by, const std::string& text);
  // Deletes the item, destroying its sub-menu.
  bool Delete(uint32_t item, uint32_t by);
  // Removes the item and gives back its sub-menu (null for other items;
  // false in ok when there is no such item).
  std::unique_ptr<Menu> Remove(uint32_t item, uint32_t by, bool* ok = nullptr);

  // The previous state: mf::kEnabled/kGrayed/kDisabled, or kChecked/kUnchecked;
  // 0xFFFFFFFF when there is no such item.
  uint32_t EnableItem(uint32_t item, uint32_t flags);  // flags: by | kEnabled/kGrayed/kDisabled
  uint32_t CheckItem(uint32_t item, uint32_t flags);   // flags: by | kChecked/kUnchecked
  // Checks one item of first..last with a bullet and clears the others.
  bool CheckRadioItem(uint32_t first, uint32_t last, uint32_t check, uint32_t by);
  // One default item (drawn bold); -1 clears. GetDefaultItem gives -1 (or
  // 0xFFFFFFFF by command) when there is none.
  bool SetDefaultItem(uint32_t item, bool byPosition);
  uint32_t GetDefaultItem(bool byPosition) const;

 private:
  struct Item;
  explicit Menu(bool popup);
  // The item's list and index; null when there is none. By command searches
  // sub-menus.
  Menu* Locate(uint32_t item, uint32_t by, int* index) const;
  bool InsertItem(uint32_t item, uint32_t by, Item&& it);
  friend std::unique_ptr<Menu> SetMenu(Window* window, std::unique_ptr<Menu> menu);

  friend Menu* GetSystemMenu(Window* window, bool revert);
  // Whether the menu is one of this one's sub-menus at any depth (or itself).
  bool Contains(const Menu* menu) const;

  bool popup_ = false;
  bool systemMenu_ = false;
  uint64_t serial_ = 0;
  std::vector<Item> items_;
  friend struct MenuAccess;
};

// The menu bar of a top-level window; the window owns it (destroyed with the
// window or replaced by SetMenu, which hands the old one back).
std::unique_ptr<Menu> SetMenu(Window* window, std::unique_ptr<Menu> menu);
Menu* GetMenu(const Window* window);
// The window's system menu (restore, move, size, minimise, maximise, a
// separator and close), made on first use. Revert puts back the standard one
// and gives null.
Menu* GetSystemMenu(Window* window, bool revert);

// ---------------------------------------------------------------------------
// Drawing, for the frames' menu bars and the pop-up.

// The font menus use (the menu font of the platform).
const gfx::Font& MenuFont();
// The extent of one line of text in the font, measured in dc; flags add
// gfx::text:: bits (kMnemonic: an "&" is not counted). An empty text is 0
// wide and one line high. A layout pass measures all its texts in one dc.
Size MeasureLine(gfx::DrawContext& dc, const gfx::Font& font, const std::string& text,
                 uint32_t flags = 0);
// A text for a menu item shown as it is: each "&" doubled, so none is taken
// for a mnemonic.
std::string EscapeMnemonics(const std::string& text);
// The rectangles of a menu bar's items laid out in lines of the given width
// from (0, 0); the bar's height is the bottom of the last rectangle.
std::vector<Rect> LayoutMenuBar(const Menu& bar, int32_t width);
// Paints the bar's items into their rectangles; hot is the highlighted
// position (-1 none).
void DrawMenuBar(gfx::DrawContext* dc, const Menu& bar, const std::vector<Rect>& rects, int hot);

// ---------------------------------------------------------------------------
// The tracking pop-up.

// Shows the pop-up at the screen point (its corner chosen by the alignment
// flags) for the owner, and tracks it until an item is chosen or the menu is
// dismissed. The owner gets the init-menu-popup message before each pop-up
// shows, the menu-select message as the selection moves and the exit-menu-loop
// message at the end. With tpm::kReturnCmd the chosen id is returned (0 when
// dismissed) and no command is sent; otherwise the command message with the
// id is posted to the owner and the result is non-zero when an item was
// chosen. The menu stays the caller's.
uint32_t TrackPopupMenu(Menu* menu, uint32_t flags, int32_t x, int32_t y, Window* owner);
// Ends the tracking loop that is open (dismissed).
void EndMenu();
// vk::kLeft or vk::kRight when the last loop of a pop-up from a menu bar
// ended for its neighbour; 0 otherwise.
uint32_t MenuLoopExitKey();

// The pop-up windows of the open tracking loop, the first level first
// (empty when none is open), and an item's rectangle in its window's client
// coordinates, for tests that point at items.
std::vector<Window*> TrackingMenuWindows();
Rect TrackingMenuItemRect(int level, int position);

}  // namespace ui
