// The menu bar's layout: the whole side it is docked on, the row height of
// its titles and the places of the maximised child's caption buttons.
#include "framework/kiv_menu_bar.h"

gfx::Size CKIVMenuBar::CalcFixedLayout(bool stretch, bool horizontal) {
  return CKIVToolBar::CalcFixedLayout(stretch, horizontal);
}
gfx::Size CKIVMenuBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  return CKIVToolBar::CalcDynamicLayout(length, mode);
}
int CKIVMenuBar::GetButtonRowHeight() const {
  return CKIVToolBar::GetButtonRowHeight();
}
int CKIVMenuBar::GetButtonColumnWidth() const {
  return CKIVToolBar::GetButtonColumnWidth();
}
gfx::Size CKIVMenuBar::ComputeLayout(uint32_t mode, int32_t length) {
  return CKIVToolBar::ComputeLayout(mode, length);
}
void CKIVMenuBar::PlaceButtons() {
  CKIVToolBar::PlaceButtons();
}
int CKIVMenuBar::MeasureLabelHeight() {
  return GetButtonRowHeight();
}
void CKIVMenuBar::UpdateCaptionButtonSize() {}
