// The metrics view's state, scale, scrolling, layout and current position.
#include "editors/metrics_view.h"

#include <algorithm>

#include "appkit/wmx_messages.h"
#include "platform/window.h"

int32_t g_PreviewPointSize = 96;

WPREVIEW::WPREVIEW() : mapping_(std::make_unique<VIEWTRANSFORM>()) {
  mapping_->yOffset = 200;
  context_.weights = &blend_;
  context_.view = mapping_.get();
}

WPREVIEW::~WPREVIEW() {
  FreeDragImage();
  FreeMacroNames();
}

void WPREVIEW::setText(const char16_t* text) {
  size_t n = 0;
  if (text != nullptr)
    for (; n < kMaxTextChars && text[n] != 0; ++n) text_[n] = text[n];
  text_[n] = 0;
}

void WPREVIEW::setSecondLine(const char16_t* text) {
  size_t n = 0;
  if (text != nullptr)
    for (; n < kMaxTextChars && text[n] != 0; ++n) secondLine_[n] = text[n];
  secondLine_[n] = 0;
}

bool WPREVIEW::Create(ui::Window*, const ui::Rect&, int) {
  return false;
}

void WPREVIEW::SetScale(bool) {}
void WPREVIEW::UpdateScrollBars(bool, bool) {}
void WPREVIEW::Layout() {}
void WPREVIEW::Relayout() {}
void WPREVIEW::FillMacroList(ui::ComboBox*) {}
void WPREVIEW::FreeMacroNames() {
  macroNames_.clear();
}
void WPREVIEW::SetCurrent(int32_t i) {
  current_ = i;
}
void WPREVIEW::CheckCurrent() {}
void WPREVIEW::EnsureVisible(int32_t) {}
void WPREVIEW::ScrollToX(int32_t, int32_t) {}
int32_t WPREVIEW::LayoutSecondLine(const char16_t*, LINEGLYPH*, int32_t) {
  return 0;
}
void WPREVIEW::OnSize() {}
GEOMCONTEXT& WPREVIEW::ContextForMode() {
  return context_;
}

// ---------------------------------------------------------------------------
// Messages
//
//   size                    scroll bars follow the client area
//   paint                   the band, the lines, the handles (paint file)
//   mouse, wheel, cursor,   the drags and scrolling (input file)
//   scroll bars, menu
//   drag-and-drop messages  passed on to the frame, whose answer counts

ui::LRESULT WPREVIEW::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSize: {
      const ui::LRESULT result = DefaultProc(message, wParam, lParam);
      OnSize();
      return result;
    }
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kLButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kMouseMove: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnMouseMove(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kLButtonUp: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonUp(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kRButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnRButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kLButtonDblClk: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDblClk(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kContextMenu: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnContextMenu(p.x, p.y);
      return 0;
    }
    case ui::msg::kSetCursor:
      if (OnSetCursor(uint32_t(int16_t(ui::LowWord(uintptr_t(lParam)))))) return 1;
      break;
    case ui::msg::kVScroll:
      OnVScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case ui::msg::kHScroll:
      OnHScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case ui::msg::kMouseWheel:
      OnMouseWheel(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case WMX_DRAGQUERY:
    case WMX_DRAGENTER:
    case WMX_DRAGLEAVE:
    case WMX_DROP:
    case WMX_DROPSOURCE:
      if (ui::Window* parent = GetParent()) return parent->Send(message, wParam, lParam);
      return 0;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}
