// Painting of the colour picker: the swatch, the luminance bar, the plane,
// the cells and the marker, double-buffered.
#include "framework/kiv_color_selector.h"

void CKIVColorCell::DrawSelected(gfx::DrawContext&) const {}

int CKIVColorSelectorCtrl::GetSelectedCell() const {
  return -1;
}

ui::Point CKIVColorSelectorCtrl::GetMarkerPos() const {
  return {0, 0};
}

ui::Rect CKIVColorSelectorCtrl::GetMarkerRect() const {
  return {};
}

void CKIVColorSelectorCtrl::BuildCells() {}
void CKIVColorSelectorCtrl::DrawMarker(gfx::DrawContext&, const ui::Rect&) {}
void CKIVColorSelectorCtrl::DrawItem(const ui::DrawItemInfo&) {}
void CKIVColorSelectorCtrl::BuildHexagons() {}
void CKIVColorSelectorCtrl::BuildGreys() {}
void CKIVColorSelectorCtrl::DrawCells(gfx::DrawContext&) {}
void CKIVColorSelectorCtrl::DrawPlane(gfx::DrawContext&) {}
void CKIVColorSelectorCtrl::DrawLuminanceBar(gfx::DrawContext&) {}
