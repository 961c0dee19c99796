// The docked sizing bar's non-client area: border, sizing edges, caption
// strip and caption buttons; and its mouse input.
#include "framework/kiv_sizing_bar.h"

void CKIVSizingControlBar::SetCaptionStyle(bool drawText, bool, bool hideExpandWhenAlone) {
  s_bDrawText = drawText;
  s_bHideExpandWhenAlone = hideExpandWhenAlone;
}
bool CKIVSizingControlBar::IsEdgeVisible(ui::LRESULT) const {
  return false;
}
bool CKIVSizingControlBar::GetEdgeRect(const gfx::Rect&, ui::LRESULT, gfx::Rect*) const {
  return false;
}
void CKIVSizingControlBar::DrawCaption(gfx::DrawContext&, const gfx::Rect&) {}
void CKIVSizingControlBar::OnNcCalcSize(gfx::Rect*) {}
ui::LRESULT CKIVSizingControlBar::OnNcHitTest(gfx::Point) {
  return ui::ht::kClient;
}
void CKIVSizingControlBar::OnNcPaint(gfx::DrawContext*, const gfx::Rect*) {}
void CKIVSizingControlBar::NcPaintButtons() {}
void CKIVSizingControlBar::RedrawButton(CKIVSCBButton&) {}
gfx::Rect CKIVSizingControlBar::CaptionRect() const {
  return {};
}
bool CKIVSizingControlBar::OnNcLButtonDown(ui::LRESULT, gfx::Point) {
  return false;
}
void CKIVSizingControlBar::OnLButtonDown(gfx::Point) {}
void CKIVSizingControlBar::OnLButtonUp(gfx::Point) {}
void CKIVSizingControlBar::OnMouseMove(gfx::Point) {}
void CKIVSizingControlBar::OnNcMouseMove(ui::LRESULT, gfx::Point) {}
void CKIVSizingControlBar::OnLButtonDblClk(gfx::Point) {}
void CKIVSizingControlBar::OnNcLButtonDblClk(ui::LRESULT, gfx::Point) {}
void CKIVSizingControlBar::OnRButtonDown(gfx::Point) {}
bool CKIVSizingControlBar::OnSetCursor(ui::LRESULT) {
  return false;
}
void CKIVSizingControlBar::UpdateButtonsHot(gfx::Point) {}
void CKIVSizingControlBar::SendPopupMenuRequest(gfx::Point) {}
void CKIVSizingControlBar::DoPaint(gfx::DrawContext*) {}
