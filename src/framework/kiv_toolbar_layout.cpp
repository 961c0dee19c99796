// The toolbar's layout (rows, sizes for the docking layout, each button's
// place) and its painting.
#include "framework/kiv_toolbar.h"

int CKIVToolBar::GetButtonRowHeight() const {
  return s_sizeButton.cy;
}
int CKIVToolBar::GetButtonColumnWidth() const {
  return s_sizeButton.cx;
}
gfx::Size CKIVToolBar::CalcFixedLayout(bool stretch, bool horizontal) {
  return ControlBar::CalcFixedLayout(stretch, horizontal);
}
gfx::Size CKIVToolBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  return ControlBar::CalcDynamicLayout(length, mode);
}
gfx::Size CKIVToolBar::ComputeLayout(uint32_t, int32_t) {
  return {};
}
gfx::Size CKIVToolBar::MeasureButtons(bool) {
  return {};
}
int CKIVToolBar::WrapButtons(int32_t, int32_t) {
  return 1;
}
int CKIVToolBar::FitButtons(int32_t, bool) {
  return 1;
}
void CKIVToolBar::PlaceButtons() {}
int CKIVToolBar::MeasureLabelHeight() {
  return 0;
}
void CKIVToolBar::RecalcBarLayout() {}
void CKIVToolBar::RecalcDelayShow() {}
void CKIVToolBar::DoPaint(gfx::DrawContext* dc) {
  ControlBar::DoPaint(dc);
}
void CKIVToolBar::PaintButton(gfx::DrawContext&, CKIVToolbarButton*, CKIVImageList*, bool, bool) {}
void CKIVToolBar::PaintSeparator(gfx::DrawContext&, const gfx::Rect&, bool) {}
void CKIVToolBar::OnSizeParent(ui::BarLayout* layout) {
  ControlBar::OnSizeParent(layout);
}
gfx::Size CKIVToolBar::ButtonSizeInEffect() const {
  return s_sizeCurButton;
}
gfx::Size CKIVToolBar::ImageSizeInEffect() const {
  return s_sizeCurImage;
}
gfx::Size CKIVToolBar::ExtraSize() const {
  return {0, 0};
}
bool CKIVToolBar::IsHorizontalBar() const {
  return IsHorizontal();
}
void CKIVToolBar::OnSize() {}
void CKIVToolBar::OnWindowPosChanging() {}
void CKIVToolBar::OnSettingChange(uint32_t) {}
void CKIVToolBar::OnSysColorChange() {}
void CKIVToolBar::OnNcCalcSize(gfx::Rect*) {}
void CKIVToolBar::OnNcPaint(gfx::DrawContext*) {}
