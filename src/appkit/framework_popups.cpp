#include "appkit/framework_popups.h"

#include "framework/kiv_framework.h"
#include "framework/kiv_popup_menu.h"
#include "platform/menu.h"
#include "platform/window.h"

FRAMEWORK_POPUPS::FRAMEWORK_POPUPS() = default;

FRAMEWORK_POPUPS::~FRAMEWORK_POPUPS() {
  Uninstall();
}

ui::Menu* FRAMEWORK_POPUPS::GetMenuById(int32_t menuId) {
  if (g_pContextMenuManager == nullptr || menuId < 0) return nullptr;
  return g_pContextMenuManager->GetMenuById(uint32_t(menuId));
}

ui::Window* FRAMEWORK_POPUPS::TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y,
                                             ui::Window* owner) {
  if (menu == nullptr || g_pContextMenuManager == nullptr) return nullptr;
  // Only one chain is open at a time: a new context menu closes the last.
  if (CKIVPopupMenu* open = CKIVPopupMenu::GetActiveMenu()) open->CloseMenu(false);
  // The popup window deletes itself when it goes; the manager keeps the
  // menu.
  return g_pContextMenuManager->TrackPopupMenu(menu, x, y, owner, true, true);
}

bool FRAMEWORK_POPUPS::ShowFramePopup(ui::Menu*, int32_t, int32_t, ui::Window*) {
  return false;
}

void FRAMEWORK_POPUPS::Install() {
  if (installed_) return;
  installed_ = true;
  before_ = SetContextMenuPopups(this);
  hook_ = ui::AddPreTranslateHook(KIVRoutePopupMenuInput);
}

void FRAMEWORK_POPUPS::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  if (hook_ >= 0) ui::RemovePreTranslateHook(hook_);
  hook_ = -1;
  SetContextMenuPopups(before_);
  before_ = nullptr;
}
