/*
 * Turns a mouse drag into a straight stroke, a rectangle or an ellipse that is merged into the
 * glyph when the button goes up. The two base classes run the gesture: the press records the fixed
 * point, moves update the other one, and the release merges. Derived classes supply the feedback
 * and the outline or brush. Feedback is drawn in an inverting mix straight on the window, so
 * drawing the same shape again removes it; the points may therefore change only between an erasing
 * and a drawing call.
 */
#include "tools/paint_shape_subtools.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "editors/edit_wnd.h"
#include "geometry/brushes.h"
#include "model/contour_iterator.h"
#include "model/segments.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

constexpr int32_t kLineCursor = 153;
constexpr int32_t kRectangleCursor = 150;
constexpr int32_t kEllipseCursor = 151;
// The shared light-grey pen of the drawing resources.
constexpr int kLightGreyPen = 1;

// Takes 64-bit coordinates because callers add offsets to points before converting. The clamp to
// half the 32-bit range keeps the narrowing cast from wrapping and leaves headroom for the
// transform.
gfx::Point ScreenPoint(const VIEWTRANSFORM& m, int64_t x, int64_t y) {
  IPOINT p;
  m.ToScreen(&p, int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)),
             int32_t(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2)));
  return gfx::Point{p.x, p.y};
}

// Draws a polygon of font points through the canvas's target.
void DrawFontPolygon(CANVAS* canvas, const VIEWTRANSFORM& m, const int64_t (&xy)[4][2]) {
  // The corners must come in order around the shape, since the polygon joins them as given;
  // swapping two would draw a bow tie.
  gfx::Point screen[4];
  for (int i = 0; i < 4; ++i)
    screen[i] = ScreenPoint(m, xy[i][0], xy[i][1]);
  if (canvas->target() != nullptr) canvas->target()->Polygon(screen, 4);
}

}  // namespace

// ---------------------------------------------------------------------------
// The emitters

namespace paint {

// Accepts opposite corners in either order and sorts them, so the contour runs the same way round
// whatever the drag direction. From (50, 80) to (10, 20) it visits (10, 20), (50, 20), (50, 80),
// (10, 80).
void EmitRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CONTOUR_ITERATOR& into) {
  const int32_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int32_t bottom = std::min(y1, y2), top = std::max(y1, y2);
  into.MoveTo(IPOINT{left, bottom});
  into.LineTo(IPOINT{right, bottom});
  into.LineTo(IPOINT{right, top});
  into.LineTo(IPOINT{left, top});
  into.ClosePath();
}

// Builds four cubic quarters from the left extreme through the lowest y, the right and the highest
// y, the same sense as EmitRectangle. Handles are horizontal or vertical at the extremes, which
// keeps the joins smooth.
void EmitEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CONTOUR_ITERATOR& into) {
  const int32_t x0 = std::min(x1, x2), xe = std::max(x1, x2);
  const int32_t y0 = std::min(y1, y2), ye = std::max(y1, y2);
  // Integer division rounds toward zero, also for negative sums.
  const int32_t cx = int32_t((int64_t(x0) + xe) / 2);
  const int32_t cy = int32_t((int64_t(y0) + ye) / 2);
  // Radii are measured from the rounded centre to the high side. A box from 0 to 5 has cx = 2 and
  // rx = 3; the extremes still lie exactly on the box because the curves end on x0 and xe
  // themselves.
  const int32_t rx = xe - cx, ry = ye - cy;
  const int32_t kx = paint::RoundHalfDown(rx * kArcFactor),
                ky = paint::RoundHalfDown(ry * kArcFactor);
  into.MoveTo(IPOINT{x0, cy});
  into.CurveTo(CURVE(IPOINT{x0, cy}, IPOINT{x0, cy - ky}, IPOINT{cx - kx, y0}, IPOINT{cx, y0}));
  into.CurveTo(CURVE(IPOINT{cx, y0}, IPOINT{cx + kx, y0}, IPOINT{xe, cy - ky}, IPOINT{xe, cy}));
  into.CurveTo(CURVE(IPOINT{xe, cy}, IPOINT{xe, cy + ky}, IPOINT{cx + kx, ye}, IPOINT{cx, ye}));
  into.CurveTo(CURVE(IPOINT{cx, ye}, IPOINT{cx - kx, ye}, IPOINT{x0, cy + ky}, IPOINT{x0, cy}));
  into.ClosePath();
}

}  // namespace paint

// ---------------------------------------------------------------------------
// Lines

LINECORESUBTOOL::LINECORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {}

// A press during a running gesture is ignored, so the start point stays put. The first feedback
// call puts up the band that the next move takes away.
void LINECORESUBTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (busy || view == nullptr || view->glyph == nullptr) return;
  busy = 1;
  view->SetCapture();
  BeforeGlyphChange();
  const SPOINT p = ToFontPoint(flags, x, y);
  startX = endX = p.x;
  startY = endY = p.y;
  DrawFeedbackOnWindow();
}

void LINECORESUBTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy) return;
  SPOINT p = ToFontPoint(flags, x, y);
  if (flags & paint::kShiftFlag) p = ConstrainAngle(SPOINT::Clamped(startX, startY), p);
  if (p.x == endX && p.y == endY) return;
  // Erases the old band, which works only while endX and endY still hold the values it was drawn
  // with.
  DrawFeedbackOnWindow();
  endX = p.x;
  endY = p.y;
  DrawFeedbackOnWindow();
}

// The release position is not used: the stroke ends at the last point a move stored, with any
// Shift constraint already applied.
void LINECORESUBTOOL::OnLButtonUp(uint32_t flags, int32_t, int32_t) {
  if (!busy) return;
  busy = 0;
  if (ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
  // A line of no length is still handed to the brush, whose outline decides.
  FinishLine(flags);
  // The merge repaints the view, but not when the masters question was
  // turned down; the feedback must not stay behind then either.
  if (view != nullptr) view->Invalidate();
  AfterGlyphChange();
}

void LINECORESUBTOOL::Draw(CANVAS* canvas) {
  DrawShape(canvas);
}

// The base draws nothing. An override must depend only on state that is unchanged between two
// feedback calls, or the second will not cancel the first.
void LINECORESUBTOOL::DrawShape(CANVAS*) {}

void LINECORESUBTOOL::FinishLine(uint32_t) {}

// The brush gets the same half width at both ends, hence a stroke of even thickness. The division
// is between integers: a width of 25 gives 12. The brush is borrowed, and its nib or caps must be
// set before the call.
void LINECORESUBTOOL::StrokeLine(uint32_t flags, BASE_BRUSH* brush) {
  if (brush == nullptr) return;
  brush->Start(IPOINT{startX, startY}, width / 2);
  brush->AddPoint(IPOINT{endX, endY}, width / 2);
  MergeShape(flags, brush);
}

// Changes the canvas's pen, brush and mix without restoring them, so callers bracket it with
// SaveDC and RestoreDC.
void LINECORESUBTOOL::SelectLineFeedback(CANVAS* canvas) const {
  // Subtracting shows the band without its outline, in a lighter grey.
  if (mode == paint::kSubtract) {
    canvas->SelectPen(gfx::DrawContext::StockNullPen());
    canvas->SelectBrush(paint::FeedbackFill(true));
  } else {
    const gfx::Pen* pen =
        g_DrawResources != nullptr ? g_DrawResources->Pen(kLightGreyPen) : nullptr;
    canvas->SelectPen(pen != nullptr ? pen : gfx::DrawContext::StockBlackPen());
    canvas->SelectBrush(paint::FeedbackFill(false));
  }
  canvas->SetROP2(gfx::Mix::kNotXor);
}

// Toggles the band outside the normal paint cycle: one call shows it, the next identical call
// removes it.
void LINECORESUBTOOL::DrawFeedbackOnWindow() {
  if (view == nullptr || view->mapping() == nullptr) return;
  CANVAS canvas;
  if (canvas.AttachWindowDC(view) == nullptr) return;
  DrawShape(&canvas);
  canvas.ReleaseWindowDC();
}

FLATLINESUBTOOL::FLATLINESUBTOOL(CEditWnd* v) : LINECORESUBTOOL(v) {}

void FLATLINESUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kLineCursor);
}

// The band is the parallelogram swept by a straight nib: the half-nib vector is added to and
// subtracted from both ends. With width 40, nibSin 0 and nibCos 1, a line from (0, 0) to (100, 0)
// has corners (0, 20), (0, -20), (100, -20), (100, 20).
void FLATLINESUBTOOL::DrawShape(CANVAS* canvas) {
  if (canvas == nullptr || view == nullptr || view->mapping() == nullptr) return;
  const double h = width / 2;
  const int64_t dx = paint::RoundHalfDown(h * nibSin), dy = paint::RoundHalfDown(h * nibCos);
  const int64_t corners[4][2] = {{int64_t(startX) + dx, int64_t(startY) + dy},
                                 {int64_t(startX) - dx, int64_t(startY) - dy},
                                 {int64_t(endX) - dx, int64_t(endY) - dy},
                                 {int64_t(endX) + dx, int64_t(endY) + dy}};
  canvas->SaveDC();
  SelectLineFeedback(canvas);
  DrawFontPolygon(canvas, *view->mapping(), corners);
  canvas->RestoreDC();
}

void FLATLINESUBTOOL::FinishLine(uint32_t flags) {
  FLAT_BRUSH brush;
  // Sine goes to x and cosine to y, as in DrawShape; the two must agree for the stroke to match
  // its band.
  brush.nib = DPOINT{nibSin, nibCos};
  StrokeLine(flags, &brush);
}

ROUNDLINESUBTOOL::ROUNDLINESUBTOOL(CEditWnd* v) : LINECORESUBTOOL(v) {}

void ROUNDLINESUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kLineCursor);
}

// Offsets both ends at right angles to the line; the caps are not shown. With width 20 from (0, 0)
// to (30, 40), the direction is (0.6, 0.8), so ox = 8 and oy = 6, and the corners are (8, -6),
// (38, 34), (22, 46), (-8, 6).
void ROUNDLINESUBTOOL::DrawShape(CANVAS* canvas) {
  if (canvas == nullptr || view == nullptr || view->mapping() == nullptr) return;
  const double ux0 = double(endX) - startX, uy0 = double(endY) - startY;
  const double length = std::sqrt(ux0 * ux0 + uy0 * uy0);
  // At the press the length is zero; a zero direction avoids dividing by it and collapses the band
  // to a point.
  const double ux = length > 0 ? ux0 / length : 0, uy = length > 0 ? uy0 / length : 0;
  const double h = std::max(width / 2, 1);
  const int64_t ox = paint::RoundHalfDown(h * uy), oy = paint::RoundHalfDown(h * ux);
  const int64_t corners[4][2] = {{int64_t(startX) + ox, int64_t(startY) - oy},
                                 {int64_t(endX) + ox, int64_t(endY) - oy},
                                 {int64_t(endX) - ox, int64_t(endY) + oy},
                                 {int64_t(startX) - ox, int64_t(startY) + oy}};
  canvas->SaveDC();
  SelectLineFeedback(canvas);
  DrawFontPolygon(canvas, *view->mapping(), corners);
  canvas->RestoreDC();
}

void ROUNDLINESUBTOOL::FinishLine(uint32_t flags) {
  ROUND_BRUSH brush;
  brush.caps = cap;
  StrokeLine(flags, &brush);
}

// ---------------------------------------------------------------------------
// Rectangle and ellipse

RECTCORESUBTOOL::RECTCORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {}

// The pressed corner x1, y1 stays fixed while x2, y2 follows the mouse. They are kept unsorted, as
// the drag may go any way.
void RECTCORESUBTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (busy || view == nullptr || view->glyph == nullptr) return;
  busy = 1;
  view->SetCapture();
  BeforeGlyphChange();
  const SPOINT p = ToFontPoint(flags, x, y);
  x1 = x2 = p.x;
  y1 = y2 = p.y;
  DrawFeedbackOnWindow();
}

void RECTCORESUBTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy) return;
  SPOINT p = ToFontPoint(flags, x, y);
  // Held to 45 degrees the drag spans a square (a circle).
  if (flags & paint::kShiftFlag) p = ConstrainAngle(SPOINT::Clamped(x1, y1), p);
  if (p.x == x2 && p.y == y2) return;
  DrawFeedbackOnWindow();
  x2 = p.x;
  y2 = p.y;
  DrawFeedbackOnWindow();
}

void RECTCORESUBTOOL::OnLButtonUp(uint32_t flags, int32_t, int32_t) {
  if (!busy) return;
  // Erases the box while its points are still those last drawn; a click without movement runs no
  // merge that could repaint it.
  DrawFeedbackOnWindow();
  busy = 0;
  if (ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
  // A click without movement makes nothing, but the gesture's undo point
  // was made, so it is told all the same.
  if (x2 != x1 || y2 != y1) MergeOutline(flags);
  AfterGlyphChange();
}

void RECTCORESUBTOOL::Draw(CANVAS* canvas) {
  DrawShape(canvas);
}

void RECTCORESUBTOOL::DrawShape(CANVAS* canvas) {
  DrawBoxFeedback(canvas, false);
}

void RECTCORESUBTOOL::EmitOutline(uint32_t, CONTOUR_ITERATOR& into) {
  paint::EmitRectangle(x1, y1, x2, y2, into);
}

// The mode is read once, so the callback merges the same way whenever RunMerge calls it.
// EmitOutline is virtual, which lets one merge path serve both rectangle and ellipse.
int RECTCORESUBTOOL::MergeOutline(uint32_t flags) {
  const int merge = mode;
  return RunMerge([this, flags, merge](GLYPH& glyph, int32_t m) {
    return paint::MergePaintedShape(
        glyph, m, merge, [this, flags](CONTOUR_ITERATOR& into) { EmitOutline(flags, into); });
  });
}

void RECTCORESUBTOOL::DrawBoxFeedback(CANVAS* canvas, bool ellipse) const {
  if (canvas == nullptr || canvas->target() == nullptr || view == nullptr ||
      view->mapping() == nullptr)
    return;
  const VIEWTRANSFORM& m = *view->mapping();
  canvas->SaveDC();
  canvas->SelectPen(gfx::DrawContext::StockBlackPen());
  canvas->SelectBrush(gfx::DrawContext::StockNullBrush());
  canvas->SetROP2(gfx::Mix::kNotXor);

  // The centre cross is placed in font units and sized in pixels, so it keeps its size at any
  // zoom. LineTo leaves out its end point, hence 4 for an arm reaching 3.
  const gfx::Point c = ScreenPoint(m, paint::RoundHalfDown((double(x1) + x2) * 0.5),
                                   paint::RoundHalfDown((double(y1) + y2) * 0.5));
  gfx::DrawContext* dc = canvas->target();
  dc->MoveTo(c.x - 3, c.y - 3);
  dc->LineTo(c.x + 4, c.y + 4);
  dc->MoveTo(c.x + 3, c.y - 3);
  dc->LineTo(c.x - 4, c.y + 4);

  const gfx::Point a = ScreenPoint(m, x1, y1), b = ScreenPoint(m, x2, y2);
  // Sorted again in pixels, because the transform may flip the y axis.
  const int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int32_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  // A box without width or height on screen becomes a plain line between the corners.
  if (left == right || top == bottom) {
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
  } else if (ellipse) {
    // Right and bottom are exclusive, so the added 1 puts the outline on the corner pixels: 10 to
    // 20 is passed as 10 to 21.
    dc->Ellipse(left, top, right + 1, bottom + 1);
  } else {
    dc->Rectangle(left, top, right + 1, bottom + 1);
  }
  canvas->RestoreDC();
}

void RECTCORESUBTOOL::DrawFeedbackOnWindow() {
  if (view == nullptr || view->mapping() == nullptr) return;
  CANVAS canvas;
  if (canvas.AttachWindowDC(view) == nullptr) return;
  DrawShape(&canvas);
  canvas.ReleaseWindowDC();
}

RECTSUBTOOL::RECTSUBTOOL(CEditWnd* v) : RECTCORESUBTOOL(v) {}

void RECTSUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kRectangleCursor);
}

void RECTSUBTOOL::DrawShape(CANVAS* canvas) {
  DrawBoxFeedback(canvas, false);
}

void RECTSUBTOOL::EmitOutline(uint32_t, CONTOUR_ITERATOR& into) {
  paint::EmitRectangle(x1, y1, x2, y2, into);
}

CIRCLESUBTOOL::CIRCLESUBTOOL(CEditWnd* v) : RECTCORESUBTOOL(v) {}

void CIRCLESUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kEllipseCursor);
}

// Overridden together with EmitOutline so that the feedback shows the kind of shape that will be
// merged.
void CIRCLESUBTOOL::DrawShape(CANVAS* canvas) {
  DrawBoxFeedback(canvas, true);
}

void CIRCLESUBTOOL::EmitOutline(uint32_t, CONTOUR_ITERATOR& into) {
  paint::EmitEllipse(x1, y1, x2, y2, into);
}
