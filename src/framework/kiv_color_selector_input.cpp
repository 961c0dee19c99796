// Input of the colour picker: picks by mouse and keys, and its messages.
// Every pick reaches the parent as the button's click; the parent reads the
// colour and its components back.
#include <algorithm>

#include "framework/kiv_color_selector.h"
#include "platform/window.h"
#include "views/color_model.h"

namespace {

// How far one arrow key moves a component.
constexpr double kSelectorKeyStep = 0.05;

}  // namespace

ui::LRESULT CKIVColorSelectorCtrl::WindowProc(uint32_t message, ui::WPARAM wParam,
                                              ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kNcCreate:
      // Whether made by name or bound to a dialog's item: the control draws
      // itself and is never the dialog's default button.
      ModifyStyle(ui::bs::kTypeMask, ui::bs::kOwnerDraw);
      break;
    case ui::msg::kLButtonDown:
      SetCapture();
      SetFocus();
      if (ui::IsWindow(this)) PickAt(ui::LParamToPoint(lParam), wParam);
      return 0;
    case ui::msg::kLButtonDblClk:
      if (m_nType == kPlane || m_nType == kHexagons || m_nType == kGreys) {
        Notify(ui::bn::kDoubleClicked);
        return 0;
      }
      // The swatch and the bar take the second press of a double-click as a
      // press of its own.
      SetCapture();
      SetFocus();
      if (ui::IsWindow(this)) PickAt(ui::LParamToPoint(lParam), wParam);
      return 0;
    case ui::msg::kMouseMove:
      if (ui::Window::GetCapture() == this) PickAt(ui::LParamToPoint(lParam), wParam);
      return 0;
    case ui::msg::kLButtonUp:
      if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
      return 0;
    case ui::msg::kCancelMode: {
      // A press under way ends without a pick.
      const ui::LRESULT result = ui::Button::WindowProc(message, wParam, lParam);
      if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
      return result;
    }
    case ui::msg::kSize: {
      const ui::LRESULT result = ui::Button::WindowProc(message, wParam, lParam);
      // The plane is painted again at the new size.
      m_pPlaneBitmap.reset();
      Invalidate(nullptr, true);
      Update();
      return result;
    }
    case ui::msg::kGetDlgCode:
      return ui::dlgc::kWantArrows;
    case ui::msg::kKeyDown:
      OnKeyDown(uint32_t(wParam));
      if (!ui::IsWindow(this)) return 0;
      break;
    case ui::msg::kSetFocus:
    case ui::msg::kKillFocus: {
      // The marker shows whether the control has the focus.
      const ui::LRESULT result = ui::Button::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(this)) Invalidate(nullptr, true);
      return result;
    }
    case ui::msg::kQueryNewPalette:
      Invalidate(nullptr, true);
      break;
    case ui::msg::kPaletteChanged: {
      const ui::LRESULT result = ui::Button::WindowProc(message, wParam, lParam);
      if (reinterpret_cast<ui::Window*>(wParam) != this) Invalidate(nullptr, true);
      return result;
    }
    case ui::msg::kEraseBackground:
      // Painting covers every pixel.
      return 1;
    default:
      break;
  }
  return ui::Button::WindowProc(message, wParam, lParam);
}

bool CKIVColorSelectorCtrl::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                          ui::LRESULT* result) {
  if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    if (item != nullptr && item->item == this) {
      DrawItem(*item);
      if (result) *result = 1;
      return true;
    }
  }
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

bool CKIVColorSelectorCtrl::SelectCellAt(ui::Point point) {
  for (const auto& cell : m_Cells) {
    const gfx::Region region =
        gfx::Region::FromPolygon(cell->m_Corners, 6, gfx::FillRule::kAlternate);
    if (!region.Contains(point.x, point.y)) continue;
    m_Color = cell->m_Color;
    RGBtoHLS(m_Color, &m_dHue, &m_dLuminance, &m_dSaturation);
    return true;
  }
  return false;
}

bool CKIVColorSelectorCtrl::LuminanceFromY(int y, double* luminance) const {
  const ui::Rect client = ui::IsWindow(this) ? GetClientRect() : ui::Rect{};
  const int top = client.top + 5;
  const int bottom = client.bottom - 5;
  // A bar of 10 pixels or fewer has no rows to map a luminance to.
  if (bottom - top <= 0) return false;
  const int row = std::clamp(y, top, bottom);
  if (luminance) *luminance = double(bottom - row) / double(bottom - top);
  return true;
}

int CKIVColorSelectorCtrl::YFromLuminance(double luminance) const {
  const ui::Rect client = ui::IsWindow(this) ? GetClientRect() : ui::Rect{};
  const int top = client.top + 5;
  const int bottom = client.bottom - 5;
  return top + int((bottom - top) * (1 - ClampUnit(luminance)));
}

void CKIVColorSelectorCtrl::PickAt(ui::Point point, ui::WPARAM keys) {
  const ui::Rect client = GetClientRect();
  point.x = std::clamp(point.x, client.left, std::max(client.left, client.right));
  point.y = std::clamp(point.y, client.top, std::max(client.top, client.bottom));
  switch (m_nType) {
    case kLuminanceBar: {
      double luminance = 0;
      if (!LuminanceFromY(point.y, &luminance)) return;
      const ui::Rect oldMarker = GetMarkerRect();
      m_dLuminance = luminance;
      m_Color = HLStoRGB(m_dHue, m_dLuminance, m_dSaturation);
      InvalidateMarkers(oldMarker);
      break;
    }
    case kPlane: {
      if (!PlaneUsable()) return;
      const ui::Rect oldMarker = GetMarkerRect();
      // Ctrl keeps the hue and Shift the saturation exactly, not as the
      // marker's whole pixel would give them back.
      if (!(keys & ui::mk::kControl)) m_dHue = double(point.x) / client.Width();
      if (!(keys & ui::mk::kShift)) m_dSaturation = 1 - double(point.y) / client.Height();
      m_Color = HLStoRGB(m_dHue, m_dLuminance, m_dSaturation);
      InvalidateMarkers(oldMarker);
      break;
    }
    case kHexagons:
    case kGreys:
      if (!SelectCellAt(point)) return;
      Invalidate(nullptr, true);
      break;
    default:
      break;
  }
  Notify(ui::bn::kClicked);
  if (ui::IsWindow(this)) Update();
}

void CKIVColorSelectorCtrl::OnKeyDown(uint32_t key) {
  double* component = nullptr;
  double step = 0;
  if (m_nType == kLuminanceBar) {
    if (!LuminanceFromY(0, nullptr)) return;
    component = &m_dLuminance;
    if (key == ui::vk::kUp)
      step = kSelectorKeyStep;
    else if (key == ui::vk::kDown)
      step = -kSelectorKeyStep;
  } else if (m_nType == kPlane) {
    if (!PlaneUsable()) return;
    if (key == ui::vk::kLeft || key == ui::vk::kRight) {
      component = &m_dHue;
      step = key == ui::vk::kRight ? kSelectorKeyStep : -kSelectorKeyStep;
    } else if (key == ui::vk::kUp || key == ui::vk::kDown) {
      component = &m_dSaturation;
      step = key == ui::vk::kUp ? kSelectorKeyStep : -kSelectorKeyStep;
    }
  }
  if (component == nullptr || step == 0) return;
  const double moved = ClampUnit(*component + step);
  if (moved == *component) return;
  const ui::Rect oldMarker = GetMarkerRect();
  *component = moved;
  m_Color = HLStoRGB(m_dHue, m_dLuminance, m_dSaturation);
  InvalidateMarkers(oldMarker);
  Notify(ui::bn::kClicked);
}

void CKIVColorSelectorCtrl::InvalidateMarkers(const ui::Rect& oldMarker) {
  const ui::Rect old{oldMarker.left - 1, oldMarker.top - 1, oldMarker.right + 1,
                     oldMarker.bottom + 1};
  Invalidate(&old, true);
  const ui::Rect now = GetMarkerRect();
  Invalidate(&now, true);
}

void CKIVColorSelectorCtrl::Notify(uint16_t code) {
  NotifyParentCommand(code);
}
