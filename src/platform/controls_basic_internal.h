// Helpers the basic controls share: their 3D edges, the colour request to
// the parent, owner drawing, images and the order of a dialog's controls.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls_basic.h"

namespace ui::basic {

// One-pixel lines along the top and left edges with one brush and along the
// bottom and right edges with another.
inline void DrawEdge(gfx::DrawContext& dc, const Rect& r, const gfx::Brush* topLeft,
                     const gfx::Brush* bottomRight) {
  dc.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, topLeft);
  dc.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  dc.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  dc.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// The same in two colours; nothing for an empty rectangle.
inline void DrawEdge(gfx::DrawContext& dc, const Rect& r, gfx::Color topLeft,
                     gfx::Color bottomRight) {
  if (r.IsEmpty()) return;
  auto a = gfx::Brush::Solid(topLeft);
  auto b = gfx::Brush::Solid(bottomRight);
  DrawEdge(dc, r, a.get(), b.get());
}

inline Rect Inset(Rect r, int32_t by) {
  r.left += by;
  r.top += by;
  r.right -= by;
  r.bottom -= by;
  return r;
}

inline bool Inside(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Asks the parent for the control's colours (the context gets the text and
// background colours); the system's when the parent gives no brush.
inline const gfx::Brush* AskColours(Window* control, gfx::DrawContext& dc, uint32_t message,
                                    int fallbackColor) {
  const gfx::Brush* brush = nullptr;
  if (Window* parent = control->GetParent())
    brush =
        reinterpret_cast<const gfx::Brush*>(parent->Send(message, WPARAM(&dc), LPARAM(control)));
  if (!brush) brush = GetSysColorBrush(fallbackColor);
  return brush;
}

// Asks the parent to draw the whole of an owner-drawn control, then ends the
// paint the control began (unless the parent destroyed it while drawing).
inline void OwnerDrawWhole(Window* control, PaintInfo* paint, gfx::DrawContext* dc,
                           uint32_t controlType, uint32_t itemState) {
  DrawItemInfo item;
  item.controlType = controlType;
  item.controlId = uint32_t(control->id());
  item.itemAction = oda::kDrawEntire;
  item.itemState = itemState;
  item.item = control;
  item.dc = dc;
  item.rect = control->GetClientRect();
  if (Window* parent = control->GetParent())
    parent->Send(msg::kDrawItem, WPARAM(control->id()), LPARAM(&item));
  if (IsWindow(control)) control->EndPaint(paint);
}

// The image message both buttons and statics take: wParam says which kind
// (icon or bitmap), lParam is the new one. Sets `old` to the one it replaces;
// false for a kind neither has.
inline bool SwapImage(WPARAM kind, LPARAM image, const gfx::Icon** icon, const gfx::Bitmap** bitmap,
                      LRESULT* old) {
  if (kind == image_kind::kIcon) {
    *old = LRESULT(*icon);
    *icon = reinterpret_cast<const gfx::Icon*>(image);
  } else if (kind == image_kind::kBitmap) {
    *old = LRESULT(*bitmap);
    *bitmap = reinterpret_cast<const gfx::Bitmap*>(image);
  } else {
    return false;
  }
  return true;
}

// The siblings of a control (itself included) in the order they were
// created, which is the order of a dialog's controls: a new child goes on top
// of its siblings, so creation order is the Z order read from the bottom.
inline std::vector<Window*> DialogOrder(const Window* control) {
  std::vector<Window*> list;
  if (Window* parent = control->GetParent()) list = parent->Children();
  std::reverse(list.begin(), list.end());
  return list;
}

}  // namespace ui::basic
