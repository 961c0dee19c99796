// Helpers the basic controls share: their 3D edges, the colour request to
// the parent and the order of a dialog's controls.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls_basic.h"

namespace ui::basic {

// One-pixel lines along the top and left edges in one colour and along the
// bottom and right edges in another.
inline void DrawEdge(gfx::DrawContext& dc, const Rect& r, gfx::Color topLeft,
                     gfx::Color bottomRight) {
  if (r.IsEmpty()) return;
  auto a = gfx::Brush::Solid(topLeft);
  auto b = gfx::Brush::Solid(bottomRight);
  dc.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, a.get());
  dc.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, a.get());
  dc.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, b.get());
  dc.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, b.get());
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
