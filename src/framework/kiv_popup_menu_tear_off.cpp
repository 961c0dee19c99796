// Tearing a menu off: the strip at the top of a tear-off menu, the drag
// that leaves it, and the toolbar the menu becomes.
#include "framework/kiv_frame_core.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "platform/controls_bars.h"

void CKIVPopupMenu::PlaceTearOffStrip() {
  m_rectTearOffCaption = {};
}

bool CKIVPopupMenu::OnTearOffMouseMove(gfx::Point) {
  return false;
}

bool CKIVPopupMenu::OnTearOffButtonDown(gfx::Point) {
  return false;
}

bool CKIVPopupMenu::OnTearOffButtonUp(gfx::Point) {
  return false;
}

void CKIVPopupMenu::OnTearOffNotify(const ui::NotifyHeader*) {}

bool CKIVPopupMenu::PreTranslateMessage(ui::Message& message) {
  return ui::Window::PreTranslateMessage(message);
}

bool CKIVPopupMenu::TearOff(gfx::Point) {
  return false;
}

CKIVToolBar* CKIVPopupMenu::CreateTearOffBar(ui::Window*, uint32_t, const std::string&) {
  return nullptr;
}
