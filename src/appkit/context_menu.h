// Context menus of the program's windows: a menu registered with the
// framework's context menu manager, popped up with a "Macro" sub-menu that
// lists the system macros registered for an event, so that a macro can be
// run from the context menu of a window. Commands 11000 + event + k (k the
// macro's ordinal among that event's macros) go to the owner window.
//
// The macro registry and the framework's manager and popups are reached
// through two interfaces, installed by the program (and faked by tests).
#pragma once

#include <cstdint>
#include <string>

namespace ui {
class Menu;
class Window;
}  // namespace ui

// The system-macro registry as the menus see it.
class SYSTEM_MACRO_SOURCE {
 public:
  virtual ~SYSTEM_MACRO_SOURCE() = default;
  // Whether the scripting runtime is there to run macros at all.
  virtual bool RuntimeAvailable() = 0;
  // The number of macros of an event; resets the search cursor.
  virtual int CountForEvent(int event) = 0;
  // The next macro of the event from the cursor (its index), -1 when none.
  virtual int FindNext(int event) = 0;
  // The macro's 0-based ordinal among the macros of its event.
  virtual int OrdinalOf(int macro) = 0;
  virtual std::string Title(int macro) = 0;
};

// The framework's context menu manager and popup menus.
class CONTEXT_MENU_POPUPS {
 public:
  virtual ~CONTEXT_MENU_POPUPS() = default;
  // The menu the manager holds for a menu resource id; null when none.
  virtual ui::Menu* GetMenuById(int32_t menuId) = 0;
  // Pops the menu up at a screen point for the owner: commands go straight
  // to the owner, and the menu stays the manager's. The popup window, or
  // null when none was shown.
  virtual ui::Window* TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) = 0;
  // A framework popup that takes the menu over, handed to the main frame to
  // prepare; false when the main window is not the program's frame.
  virtual bool ShowFramePopup(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) = 0;
};

inline constexpr uint32_t kFirstMacroCommand = 11000;

// Install (null: none); each returns the one before.
SYSTEM_MACRO_SOURCE* SetSystemMacroSource(SYSTEM_MACRO_SOURCE* source);
CONTEXT_MENU_POPUPS* SetContextMenuPopups(CONTEXT_MENU_POPUPS* popups);

// Removes a trailing "Macro" sub-menu and a trailing separator, then, when
// the runtime is there and the event has macros, appends a separator and a
// fresh "Macro" sub-menu of them. event < 0 leaves the menu alone.
void RebuildMacroSubMenu(ui::Menu* menu, int event);
// Rebuilds the Macro sub-menu and pops the menu up.
ui::Window* TrackContextMenu(ui::Menu* menu, int32_t x, int32_t y, int event, ui::Window* owner);
// The manager's menu of the id, its sub-menu at the index, popped up with
// TrackContextMenu; null when either is missing.
ui::Window* ShowAppContextMenu(int32_t menuId, int subIndex, int32_t x, int32_t y, int event,
                               ui::Window* owner);
// A framework popup of the menu, without a Macro sub-menu.
void ShowFramePopupMenu(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner);
