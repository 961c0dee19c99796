// The context menu of a button in customisation mode (menu 16102) and its
// commands: reset, copy image, delete, appearance, image and text, group.
#include "framework/kiv_toolbar.h"
#include "platform/menu.h"

void CKIVToolBar::OnCustomizeContextMenu(gfx::Point) {
  if (m_bLocked) ui::MessageBeep(0);
}

bool CKIVToolBar::PrepareButtonMenu(CKIVToolbarButton*, ui::Menu*) {
  return true;
}

bool CKIVToolBar::OnCustomizeCommand(uint32_t) {
  return false;
}
