// Resources by number: the texts, icons, cursors, bitmaps, toolbar button
// lists and accelerator tables that the program and each plug-in carry as
// data in their own code. Every module (the program, or a plug-in) registers
// its own tables, and a lookup names the module it asks, the program's by
// default; a lookup never falls through from one module to another, so a
// plug-in's number can neither hide nor borrow one of the program's.
//
// Plain C++: the window layer turns the decoded records into its own cursors,
// images and tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace res {

using ModuleId = int32_t;
constexpr ModuleId kProgramModule = 0;
constexpr ModuleId kNoModule = -1;

// ---- The tables a module registers (static data of the module's code) ----

struct TEXT_ENTRY {
  int32_t id;
  const char* text;  // UTF-8
};

// Pixel art: `height` strings of `width` characters, top row first, each
// character looked up in the palette. Colours are in the drawing layer's
// layout (red in the low byte, then green, then blue); kClearInk marks a
// transparent pixel of an icon.
constexpr uint32_t kClearInk = 0xFF000000u;
struct INK {
  char key;
  uint32_t color;
};
struct PIXEL_ART {
  int32_t width = 0;
  int32_t height = 0;
  const char* const* rows = nullptr;
  std::span<const INK> palette;
};

struct BITMAP_RESOURCE {
  int32_t id;
  PIXEL_ART art;
};

// An icon holds a small (16 x 16) and a large (32 x 32) picture; either may be
// missing (width 0), and then the other stands in for it.
struct ICON_RESOURCE {
  int32_t id;
  PIXEL_ART small;
  PIXEL_ART large;
};

// A 32 x 32 monochrome cursor drawn as 32 strings of 32 characters:
// '.' leaves the screen as it is, '#' is black, 'W' is white and 'i' inverts
// the screen.
struct CURSOR_RESOURCE {
  int32_t id;
  const char* const* rows;
  int16_t hotX;
  int16_t hotY;
};

// A toolbar button list in its resource layout, 16-bit words: version, image
// width, image height, item count, then one command id per item (0 is a
// separator).
struct TOOLBAR_RESOURCE {
  int32_t id;
  std::span<const uint16_t> words;
};

// An accelerator table as its 6-byte entries (see resources/accelerators.h).
struct ACCELERATOR_RESOURCE {
  int32_t id;
  std::span<const uint8_t> bytes;
};

// A menu as its items in reading order: a sub-menu item (kPopup) is followed
// by the items of its sub-menu, and the last item of every level, the top
// one included, carries kEnd. Texts mark mnemonics with "&" and put a
// shortcut's text after a "\t"; separators have no text (null).
namespace menu_item {
constexpr uint16_t kGrayed = 0x0001;
constexpr uint16_t kDisabled = 0x0002;
constexpr uint16_t kChecked = 0x0008;
constexpr uint16_t kPopup = 0x0010;
constexpr uint16_t kMenuBarBreak = 0x0020;
constexpr uint16_t kMenuBreak = 0x0040;
constexpr uint16_t kEnd = 0x0080;
constexpr uint16_t kRadio = 0x0200;
constexpr uint16_t kSeparator = 0x0800;
constexpr uint16_t kDefault = 0x1000;
constexpr uint16_t kKnown = kGrayed | kDisabled | kChecked | kPopup | kMenuBarBreak | kMenuBreak |
                            kEnd | kRadio | kSeparator | kDefault;
}  // namespace menu_item
struct MENU_ITEM {
  uint16_t flags;
  uint16_t id;  // 0 for separators and sub-menu items
  const char* text;
};
struct MENU_RESOURCE {
  int32_t id;
  std::span<const MENU_ITEM> items;
};

// Everything a module carries; each list sorted by id without repeats.
struct MODULE_RESOURCES {
  const char* name = "";
  std::span<const TEXT_ENTRY> texts;
  std::span<const ICON_RESOURCE> icons;
  std::span<const CURSOR_RESOURCE> cursors;
  std::span<const BITMAP_RESOURCE> bitmaps;
  std::span<const TOOLBAR_RESOURCE> toolbars;
  std::span<const ACCELERATOR_RESOURCE> accelerators;
  std::span<const MENU_RESOURCE> menus;
};

// ---- Modules ----

// Registers a plug-in's tables, which must outlive the registration, and
// returns the module's number (never the program's, never one given before).
// A list out of order or with a repeated id is refused with kNoModule.
ModuleId RegisterModule(const MODULE_RESOURCES* resources);
// Forgets a plug-in's tables; the program's cannot be unregistered.
bool UnregisterModule(ModuleId module);
// The tables of a module, or null for a number that names none.
const MODULE_RESOURCES* ModuleResources(ModuleId module);
// Whether every list is sorted by id without repeats and every record is whole
// (pixel art rows of their width, cursors of 32 rows of 32, hot spots inside).
bool ModuleIsWellFormed(const MODULE_RESOURCES& resources);

// ---- Lookups ----

// The text of an id: an empty text for an id the module does not hold (and
// for a module that does not exist).
const char* LoadText(int32_t id, ModuleId module = kProgramModule);
bool HasText(int32_t id, ModuleId module = kProgramModule);
// The text of an id, or the fallback when the module holds none or an empty
// one.
std::string LoadTextOr(int32_t id, const char* fallback, ModuleId module = kProgramModule);

// A decoded picture: colours in the drawing layer's layout, row by row from
// the top, and a flag per pixel that is 1 where the picture is opaque.
struct PICTURE {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> colors;
  std::vector<uint8_t> opaque;
};
bool LoadBitmapPicture(int32_t id, PICTURE* out, ModuleId module = kProgramModule);
enum class IconSize { kSmall, kLarge };
bool LoadIconPicture(int32_t id, IconSize size, PICTURE* out, ModuleId module = kProgramModule);

// A cursor as the screen shows it: every pixel becomes
// (screen AND andMask) XOR xorMask. Rows from the top, 4 bytes a row, the
// leftmost pixel in the most significant bit of a row's first byte.
struct CURSOR_IMAGE {
  static constexpr int32_t kSize = 32;
  static constexpr int32_t kRowBytes = 4;
  uint8_t andMask[kSize * kRowBytes] = {};
  uint8_t xorMask[kSize * kRowBytes] = {};
  int32_t hotX = 0;
  int32_t hotY = 0;
};
bool LoadCursorImage(int32_t id, CURSOR_IMAGE* out, ModuleId module = kProgramModule);
// Builds a cursor from its drawing; false for rows that are not 32 of 32
// known characters or a hot spot outside the square.
bool MakeCursorImage(const char* const* rows, int32_t hotX, int32_t hotY, CURSOR_IMAGE* out);

struct TOOLBAR_LAYOUT {
  uint16_t version = 0;
  uint16_t imageWidth = 0;
  uint16_t imageHeight = 0;
  std::vector<uint16_t> commands;  // 0 is a separator
};
bool LoadToolbarLayout(int32_t id, TOOLBAR_LAYOUT* out, ModuleId module = kProgramModule);
// Reads the layout from its words; false when the count runs past them.
bool ReadToolbarLayout(std::span<const uint16_t> words, TOOLBAR_LAYOUT* out);

// The 6-byte entries of an accelerator resource; empty when there is none.
std::span<const uint8_t> FindAcceleratorResource(int32_t id, ModuleId module = kProgramModule);

// A menu resource read into a tree (the end flags dropped).
struct MENU_NODE {
  uint16_t flags = 0;  // menu_item:: bits without kEnd
  uint16_t id = 0;
  std::string text;
  std::vector<MENU_NODE> items;  // a sub-menu's items
};
struct MENU_TREE {
  std::vector<MENU_NODE> items;  // the top level
};
// Sub-menus nest at most this deep; deeper resources are refused.
constexpr int kMaxMenuDepth = 16;
// Reads the items; false (out emptied) when a level runs past the list
// without its end item, items follow the top level's end, a flag is unknown,
// a sub-menu item has no items, a separator is also a sub-menu, a text is
// missing on an item that is not a separator, or the nesting is too deep.
bool ReadMenuResource(std::span<const MENU_ITEM> items, MENU_TREE* out);
// The menu of a module read into a tree; false when there is none (or it is
// malformed).
bool LoadMenuResource(int32_t id, MENU_TREE* out, ModuleId module = kProgramModule);
// The module's menu record of the id, or null.
const MENU_RESOURCE* FindMenuResource(int32_t id, ModuleId module = kProgramModule);

// The program's own tables (defined with its data).
const MODULE_RESOURCES& ProgramResources();

}  // namespace res
