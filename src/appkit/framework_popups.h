// The context menus' popups: the framework's context menu manager
// (g_pContextMenuManager) behind the CONTEXT_MENU_POPUPS seam
// (context_menu.h), installed by the program at start-up. The menus are the
// ones the program registered with the manager, which keeps them and their
// customised items; without a manager no menu is found and nothing pops up.
//
// While a popup menu is open, keys and clicks reach it before any window
// (a pre-translate hook of the platform): the program's frames do not route
// input to popups themselves yet.
#pragma once

#include <cstdint>

#include "appkit/context_menu.h"

namespace ui {
class Menu;
class Window;
struct Message;
}  // namespace ui

class FRAMEWORK_POPUPS : public CONTEXT_MENU_POPUPS {
 public:
  FRAMEWORK_POPUPS();
  ~FRAMEWORK_POPUPS() override;
  FRAMEWORK_POPUPS(const FRAMEWORK_POPUPS&) = delete;
  FRAMEWORK_POPUPS& operator=(const FRAMEWORK_POPUPS&) = delete;

  // The manager's menu of the resource id; null when it holds none.
  ui::Menu* GetMenuById(int32_t menuId) override;
  // A popup of the menu for the owner, whose commands go to the owner; the
  // menu stays where it was. An open popup chain closes first.
  ui::Window* TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) override;
  // Frame popups need the framework's frame, which the main window is not
  // yet: false.
  bool ShowFramePopup(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) override;

  // Installs these popups and the input hook (once); Uninstall undoes it.
  void Install();
  void Uninstall();

 private:
  CONTEXT_MENU_POPUPS* before_ = nullptr;
  int hook_ = -1;
  bool installed_ = false;
};

