// The colour picker's state: its type, colour and components, and the small
// arithmetic its cells are laid out with. Painting and input are in
// kiv_color_selector_paint.cpp and kiv_color_selector_input.cpp.
#include "framework/kiv_color_selector.h"

#include <algorithm>
#include <cmath>

#include "views/color_model.h"

CKIVColorCell::~CKIVColorCell() = default;

void CKIVColorCell::CalcHexagon(int x, int y, int size, ui::Point corners[6]) {
  // The factor is held in single precision, as the cell layout was made.
  const int d = int(float(size) * 0.57735026f) / 2;
  // Both halvings drop the remainder: size 21 gives h = 10 and d = 12 / 2 = 6.
  const int h = size / 2;
  corners[0] = {x - h, y - d};
  corners[1] = {x, y - h};
  corners[2] = {x + h, y - d};
  corners[3] = {x + h, y + d};
  corners[4] = {x, y + h};
  corners[5] = {x - h, y + d};
}

CKIVColorSelectorCtrl::CKIVColorSelectorCtrl() {
  RGBtoHLS(m_Color, &m_dHue, &m_dLuminance, &m_dSaturation);
  // The initial black has luminance 0, at which every hue and saturation yields black; 0.5 lets a
  // first pick on the plane give a colour.
  m_dLuminance = 0.5;
}

CKIVColorSelectorCtrl::~CKIVColorSelectorCtrl() = default;

void CKIVColorSelectorCtrl::SetType(int type) {
  m_nType = type;
}

void CKIVColorSelectorCtrl::SetPalette(const gfx::Palette* palette) {
  m_pPalette = palette;
  m_pPlaneBitmap.reset();
  if (ui::IsWindow(this)) {
    Invalidate(nullptr, true);
    Update();
  }
}

void CKIVColorSelectorCtrl::SetColor(gfx::Color color) {
  RGBtoHLS(color, &m_dHue, &m_dLuminance, &m_dSaturation);
  // Stored as given, not converted back from the components, because GetSelectedCell looks for an
  // exact match.
  m_Color = color;
  if (ui::IsWindow(this)) Invalidate(nullptr, true);
}

void CKIVColorSelectorCtrl::SetRGB(int red, int green, int blue) {
  // The next SetHLS rebuilds m_Color from the components left unchanged here, and so replaces this
  // colour.
  m_Color = gfx::Rgb(uint8_t(red), uint8_t(green), uint8_t(blue));
}

void CKIVColorSelectorCtrl::SetHLS(double hue, double luminance, double saturation, bool redraw) {
  if (hue != -1) m_dHue = ClampUnit(hue);
  if (luminance != -1) m_dLuminance = ClampUnit(luminance);
  if (saturation != -1) m_dSaturation = ClampUnit(saturation);
  m_Color = HLStoRGB(m_dHue, m_dLuminance, m_dSaturation);
  if (redraw && ui::IsWindow(this)) {
    Invalidate(nullptr, true);
    Update();
  }
}

void CKIVColorSelectorCtrl::GetHLS(double* hue, double* luminance, double* saturation) const {
  if (hue) *hue = m_dHue;
  if (luminance) *luminance = m_dLuminance;
  if (saturation) *saturation = m_dSaturation;
}

void CKIVColorSelectorCtrl::SetLuminanceBarWidth(int width) {
  // Without a window the width counts as 0, so a positive bar width is stored as 0; with a client
  // 40 wide the limit is 30.
  const int clientWidth = ui::IsWindow(this) ? GetClientRect().Width() : 0;
  m_nBarWidth = std::min(width, clientWidth * 3 / 4);
  if (ui::IsWindow(this)) Invalidate(nullptr, true);
}

double CKIVColorSelectorCtrl::ClampUnit(double v) {
  // Negated so that a NaN, which fails every comparison, ends here; the next line would turn it
  // into 1.
  if (!(v > 0)) return 0;
  return v < 1 ? v : 1;
}

int CKIVColorSelectorCtrl::SnapComponent(int value, int tolerance) {
  if (tolerance == 0) return value;
  // The bounds are strict: with tolerance 16, 15 gives 0 but 16 stays, 240 gives 255, 113 to 143
  // give 128, and 177 to 207 give 192.
  if (value < tolerance) return 0;
  if (value > 255 - tolerance) return 255;
  if (std::abs(value - 128) < tolerance) return 128;
  if (std::abs(value - 192) < tolerance) return 192;
  return value;
}

int CKIVColorSelectorCtrl::AngleOf(int dx, int dy) {
  // The result lies in -180 to 180; with y growing downwards, positive angles point below the
  // centre. (2, -1) gives -26.
  return int(std::atan2(double(dy), double(dx)) * 180.0 / 3.14159265358979323846);
}
