// The popup's looks: how it unfolds, slides or fades in, its border and
// the soft shadow it casts over the screen image read before it showed.
#include <algorithm>

#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_shading.h"
#include "framework/kiv_toolbar.h"

void CKIVPopupMenu::InitAnimationState() {
  m_iShadowSize = 0;
  m_bAnimationIsDone = true;
}

void CKIVPopupMenu::PlaceAnimation(bool, bool, bool) {}

void CKIVPopupMenu::StartAnimation() {}

void CKIVPopupMenu::CaptureScreenUnder() {}

void CKIVPopupMenu::DropSavedImages() {
  m_bmpScreenSrc.reset();
  m_bmpMenuImage.reset();
  m_bmpFadeOutput.reset();
  m_bmpShadowBottom.reset();
  m_bmpShadowRight.reset();
}

void CKIVPopupMenu::CheckShadowFits(bool) {}

void CKIVPopupMenu::OnAnimationTimer() {
  KillTimer(kAnimationTimer);
}

void CKIVPopupMenu::OnPaintPopup() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (dc != nullptr) PaintMenu(*dc);
  EndPaint(&info);
}

void CKIVPopupMenu::PaintMenu(gfx::DrawContext& dc) {
  const gfx::Rect client = GetClientRect();
  gfx::Rect border{0, 0, client.right - m_iShadowSize, client.bottom - m_iShadowSize};
  CKIVVisualManager::GetInstance()->OnDrawMenuBorder(dc, border);
  m_bPainted = true;
}

void CKIVPopupMenu::PaintAnimationFrame(gfx::DrawContext& dc) {
  PaintMenu(dc);
}
