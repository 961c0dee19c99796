// Where a tool draws its feedback: inverted drawings (a rubber band, a
// marquee, a cross-hair) that a second drawing removes. During a repaint
// they go on the paint canvas; between paints on a canvas of the tool's own
// over the view's window, clipped inside the view's shadow edges as the
// paint clips them, so a repaint in the middle of a drag puts back exactly
// what the window showed and the next inversion still finds its own pixels
// (drawn over an edge, a repainted edge would keep a dot of it).
#pragma once

#include "editors/edit_wnd.h"
#include "platform/window.h"
#include "views/canvas.h"

class FEEDBACKCANVAS {
 public:
  FEEDBACKCANVAS(CANVAS* paint, CEditWnd* view) : canvas_(paint) {
    if (canvas_ != nullptr || view == nullptr) return;
    if (own_.AttachWindowDC(view) == nullptr) return;
    canvas_ = &own_;
    const ui::Rect client = view->GetClientRect();
    own_.target()->IntersectClipRect(
        ui::Rect{client.left + 1, client.top + 1, client.right, client.bottom});
  }
  ~FEEDBACKCANVAS() {
    if (canvas_ == &own_) own_.ReleaseWindowDC();
  }
  FEEDBACKCANVAS(const FEEDBACKCANVAS&) = delete;
  FEEDBACKCANVAS& operator=(const FEEDBACKCANVAS&) = delete;

  // Null when there is nothing to draw on.
  CANVAS* get() const { return canvas_; }

 private:
  CANVAS own_;
  CANVAS* canvas_ = nullptr;
};
