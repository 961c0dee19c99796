// Input of the colour picker: picks by mouse and keys, and its messages.
#include "framework/kiv_color_selector.h"

ui::LRESULT CKIVColorSelectorCtrl::WindowProc(uint32_t message, ui::WPARAM wParam,
                                              ui::LPARAM lParam) {
  return ui::Button::WindowProc(message, wParam, lParam);
}

bool CKIVColorSelectorCtrl::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                          ui::LRESULT* result) {
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

bool CKIVColorSelectorCtrl::SelectCellAt(ui::Point) {
  return false;
}

bool CKIVColorSelectorCtrl::LuminanceFromY(int, double*) const {
  return false;
}

int CKIVColorSelectorCtrl::YFromLuminance(double) const {
  return 0;
}

void CKIVColorSelectorCtrl::PickAt(ui::Point, ui::WPARAM) {}
void CKIVColorSelectorCtrl::OnKeyDown(uint32_t) {}
void CKIVColorSelectorCtrl::InvalidateMarkers(const ui::Rect&) {}
void CKIVColorSelectorCtrl::Notify(uint16_t) {}
