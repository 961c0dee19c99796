#include "editors/glyph_window.h"

#include "platform/dialog_bar.h"

void FGEDIT::ShowPaintBar(bool, bool) {}
void FGEDIT::ShowEditBar(bool, bool) {}
void FGEDIT::SaveBarPlacement() {}
void FGEDIT::ShowMeterBar(int) {}
void FGEDIT::SaveMeterBar() {}
void FGEDIT::OnShowCoordinates(const METERRECORD*) {}
int32_t FGEDIT::ClampStoredX(int32_t x) {
  return x;
}
int32_t FGEDIT::ClampStoredY(int32_t y) {
  return y;
}
void FGEDIT::ShowToolBarDropDown(int, uint32_t, int32_t) {}
void FGEDIT::CreateToolBars() {}
