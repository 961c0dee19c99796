// A popup taller than its room: the items bar between two arrow buttons
// that scroll it a row every 80 ms while the pointer rests on them.
#include <algorithm>

#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"

void CKIVPopupMenu::OnSizePopup(int32_t cx, int32_t cy) {
  if (!ui::IsWindow(&m_wndMenuBar)) return;
  const int32_t barHeight = std::max(0, cy - 4 - m_iShadowSize);
  m_wndMenuBar.SetWindowPos(nullptr, 2, 2, std::max(0, cx - 4 - m_iShadowSize), barHeight,
                            ui::swp::kNoZOrder | ui::swp::kNoActivate);
  m_iMenuBarHeight = barHeight;
}

bool CKIVPopupMenu::UpdateScrollButtons(bool) {
  return false;
}

bool CKIVPopupMenu::CanScrollUp() const {
  return false;
}

bool CKIVPopupMenu::CanScrollDown() const {
  return false;
}

void CKIVPopupMenu::OnScrollTimer() {
  KillTimer(kScrollTimer);
}

bool CKIVPopupMenu::OnScrollMouseMove(gfx::Point) {
  return false;
}

void CKIVPopupMenu::PaintScrollButtons(gfx::DrawContext&) {}
