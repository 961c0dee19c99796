/*
 * Builds a polygon from mouse clicks and keys, then puts it into the glyph. A one-master contour
 * holds the placed nodes and a single pending node holds the segment that follows the mouse: a
 * press appends the pending node, a drag edits the node just appended, and the release derives the
 * next pending segment. A right click ends the gesture by stroking the polygon into a band,
 * splicing it into the outline it started on, or merging it as a shape. Handlers erase the
 * feedback, change the state, then show it again, with a stored snapshot telling the eraser what
 * to draw a second time. The functions in the paint namespace hold the control point arithmetic
 * and keep no state.
 */
#include "tools/paint_polygon_subtool.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "geometry/contour_stroker.h"
#include "model/curve_approx.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/segments.h"
#include "model/simple_iterator.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "tools/paint_tool.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"
#include "views/shared_drawing.h"

namespace paint {
namespace {

// The rounding of every control point: halves go down.
int32_t R(double v) {
  return RoundHalfDown(v);
}

// Takes 64-bit sums so that mirrored or projected points, which may leave the coordinate range,
// are clamped instead of wrapping.
SPOINT P(int64_t x, int64_t y) {
  return SPOINT::Clamped(x, y);
}

const NODE* LastOf(const CONTOUR& polygon) {
  return polygon.NodeCount() > 0 ? polygon.GetNode(polygon.NodeCount() - 1) : nullptr;
}

// Point 0 of a node is its end. A curve keeps its first control in point 1 and its second, the
// handle arriving at the end, in point 2.
SPOINT EndPoint(const CONTOUR& polygon, int32_t i) {
  return polygon.GetNode(i)->Points()[0];
}

// The unit vector from a to b; (0, 0) when they coincide.
DPOINT Unit(SPOINT a, SPOINT b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return DPOINT{};
  return DPOINT{dx / length, dy / length};
}

// Callers compare the square with 16, that is a distance of 4 units, which spares them a square
// root.
int64_t DistanceSquared(SPOINT a, SPOINT b) {
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  return dx * dx + dy * dy;
}

// E moved along u by the projection of (n - E) on u, never backwards.
SPOINT Projected(SPOINT e, DPOINT u, SPOINT n) {
  // With e (0, 0), u (1, 0) and n (30, 40), w is 30 and the result (30, 0). For n at (-30, 40) w
  // is clamped to 0 and the result is e itself.
  const double w = std::max(0.0, u.x * (double(n.x) - e.x) + u.y * (double(n.y) - e.y));
  return P(int64_t(e.x) + R(w * u.x), int64_t(e.y) + R(w * u.y));
}

}  // namespace

// Continues the last segment's direction into a new curve ending at end. Only c1 is worked out; c2
// stays on end, and so does c1 when there is no usable direction.
CONTROLS SmoothCurveControls(const CONTOUR& polygon, SPOINT end) {
  CONTROLS out{end, end};
  const NODE* last = LastOf(polygon);
  if (last == nullptr) return out;
  const SPOINT e = last->Points()[0];
  // A handle lying on its own node has no direction, so such a curve is treated like a line and
  // takes its direction from the node before.
  if (last->Kind() == nCURVE && !(last->Points()[2] == e)) {
    const SPOINT handle = last->Points()[2];
    // A handle shorter than 4 units is mirrored as it is: handle (98, 100) and e (100, 100) give
    // c1 (102, 100). A longer one only lends its direction: handle (90, 100), e (100, 100) and end
    // (150, 130) give w 50 and c1 (150, 100).
    if (DistanceSquared(handle, e) < 16)
      out.c1 = P(2 * int64_t(e.x) - handle.x, 2 * int64_t(e.y) - handle.y);
    else
      out.c1 = Projected(e, Unit(handle, e), end);
    return out;
  }
  // A single node has nothing before it, and a previous node closer than 4 units is not used as a
  // direction; c1 then stays on end.
  if (polygon.NodeCount() >= 2) {
    const SPOINT before = EndPoint(polygon, polygon.NodeCount() - 2);
    if (DistanceSquared(before, e) >= 16) out.c1 = Projected(e, Unit(before, e), end);
  }
  return out;
}

// Recomputes c2 for a curve whose end follows the mouse. The given c1 is kept unless alt is set,
// when it is also placed anew from the direction it had and the new end.
CONTROLS AutomaticControls(const CONTOUR& polygon, SPOINT c1, SPOINT end, bool alt) {
  CONTROLS out{c1, end};
  const NODE* last = LastOf(polygon);
  if (last == nullptr) return out;
  const double k = kArcFactor;
  const SPOINT e = last->Points()[0];
  const int64_t d1x = int64_t(c1.x) - e.x, d1y = int64_t(c1.y) - e.y;
  const int64_t nx = int64_t(end.x) - e.x, ny = int64_t(end.y) - e.y;
  // Almost level counts as level: less than 3 units of rise with more than 10 of run. From e (0,
  // 0) with c1 (50, 1) and end (100, 80), c2 becomes (100, 80 - 80k), directly above or below the
  // end.
  if (std::llabs(d1y) < 3 && std::llabs(d1x) > 10) {
    // Leaving horizontally: a quarter of an ellipse arriving vertically.
    out.c2 = P(end.x, int64_t(end.y) - R(k * double(ny)));
    if (alt) out.c1 = P(int64_t(e.x) + R(k * double(nx)), e.y);
  } else if (std::llabs(d1x) < 3 && std::llabs(d1y) > 10) {
    // The same with the axes exchanged: the curve leaves vertically and c2 shares the end's y, so
    // it arrives horizontally.
    out.c2 = P(int64_t(end.x) - R(k * double(nx)), end.y);
    if (alt) out.c1 = P(e.x, int64_t(e.y) + R(k * double(ny)));
  } else if (d1x * d1x + d1y * d1y > 16 && nx * nx + ny * ny > 16) {
    // Both vectors must be longer than 4 units here, which also keeps the two divisions below away
    // from zero.
    const double dl = std::sqrt(double(d1x * d1x + d1y * d1y));
    const double l = std::sqrt(double(nx * nx + ny * ny));
    const DPOINT u{double(d1x) / dl, double(d1y) / dl};
    const DPOINT v{double(nx) / l, double(ny) / l};
    // cross * l is the signed distance of the end from the line through e along u. c2 is the end
    // moved back toward that line by k of this distance; for u (1, 0) and end (100, 80) from e (0,
    // 0) that is again (100, 80 - 80k).
    const double cross = u.x * v.y - u.y * v.x;
    const double dot = u.x * v.x + u.y * v.y;
    out.c2 = P(int64_t(end.x) + R(k * cross * l * u.y), int64_t(end.y) + R(-k * cross * l * u.x));
    // dot * l is how far the end lies along the starting direction. It is not clamped, so an end
    // behind e puts c1 behind e as well.
    if (alt) out.c1 = P(int64_t(e.x) + R(k * dot * l * u.x), int64_t(e.y) + R(k * dot * l * u.y));
  } else {
    // Integer division toward zero, as the thirds of a straight curve.
    out.c2 = P((int64_t(e.x) + 2 * int64_t(end.x)) / 3, (int64_t(e.y) + 2 * int64_t(end.y)) / 3);
    // For e (0, 0) and end (100, 50), c2 above is (66, 33) and the plain c1 below is (33, 16), so
    // the curve stays straight but for rounding.
    if (alt) {
      if (polygon.NodeCount() > 1 && last->Kind() == nCURVE) {
        // After a curve c1 follows the arriving handle's direction instead of the chord, which
        // keeps the join smooth. A handle on its node gives a zero vector and leaves c1 on e.
        const DPOINT t = Unit(last->Points()[2], e);
        const double l = std::sqrt(double(nx * nx + ny * ny));
        const double tv = l > 0 ? (t.x * nx + t.y * ny) / l : 0.0;
        out.c1 = P(int64_t(e.x) + R(k * tv * l * t.x), int64_t(e.y) + R(k * tv * l * t.y));
      } else {
        out.c1 =
            P((2 * int64_t(e.x) + int64_t(end.x)) / 3, (2 * int64_t(e.y) + int64_t(end.y)) / 3);
      }
    }
  }
  return out;
}

// Halves a long freehand path by keeping every second point from the first on, so repeated refits
// work on a bounded list. Shorter lists are left alone.
void ThinFreehandPoints(EXARRAY<SPOINT>* points) {
  const int32_t n = points->Count();
  if (n < kFreehandThinAt) return;
  // An odd count's last point is point 2j of the last j kept.
  const int32_t kept = (n % 2 == 1) ? n / 2 + 1 : n / 2;
  SPOINT* p = points->data();
  // Copying upward in place reads each point before it is overwritten, since 2j is never below j.
  // Of 5 points 0, 2 and 4 stay; of 6 the same three stay and the newest is dropped.
  for (int32_t j = 0; j < kept; ++j)
    p[j] = p[2 * j];
  points->RemoveAt(kept, n - kept, false);
}

// The result is a plain difference, not a unit vector, and is zero when no direction is known.
// Unlike SmoothCurveControls, a curve with its handle on the node does not fall back to the node
// before.
IPOINT PolygonOutgoingTangent(const CONTOUR& polygon) {
  const NODE* last = LastOf(polygon);
  if (last == nullptr) return IPOINT{};
  const SPOINT e = last->Points()[0];
  if (last->Kind() == nCURVE) {
    const SPOINT h = last->Points()[2];
    return IPOINT{int32_t(e.x) - h.x, int32_t(e.y) - h.y};
  }
  if (polygon.NodeCount() < 2) return IPOINT{};
  const SPOINT before = EndPoint(polygon, polygon.NodeCount() - 2);
  return IPOINT{int32_t(e.x) - before.x, int32_t(e.y) - before.y};
}

// Fills out with first control, second control and end, which is not the order of a node's points.
// With no points at all out is left untouched, so the caller must pass at least one.
void FitFreehandCurve(const SPOINT* points, int32_t count, IPOINT startTangent, SPOINT out[3]) {
  if (count <= 0) return;
  const SPOINT first = points[0], last = points[count - 1];
  // These values form the straight fallback and must be set before the early return below.
  out[0] = first;
  out[1] = last;
  out[2] = last;
  CURVEAPPROX fit;
  fit.Begin(DPOINT{double(first.x), double(first.y)});
  for (int32_t i = 1; i < count; ++i)
    fit.AddPoint(DPOINT{double(points[i].x), double(points[i].y)});
  // A path without length has no curve to fit: a straight one to its end.
  if (!(fit.length > 0)) return;
  CURVE c;
  // The polygon's direction is passed as the start tangent; the zero vector at the other end names
  // no direction there.
  fit.GetCurve(&c, startTangent, IPOINT{});
  out[0] = P(c.p1.x, c.p1.y);
  out[1] = P(c.p2.x, c.p2.y);
  out[2] = P(c.p3.x, c.p3.y);
}

}  // namespace paint

// ---------------------------------------------------------------------------
// POLYGONSUBTOOL

namespace {

// Cells of the painting marks (bitmap 9 of the drawing set): 7 x 7, image
// row 0, mask row 7.
constexpr int kPaintMarksBitmap = 9;
constexpr int32_t kLineCell = 0;
constexpr int32_t kFirstCell = 7;
constexpr int32_t kCurveCell = 14;
constexpr int32_t kControlCell = 21;
constexpr int32_t kOutlineStartCell = 28;
constexpr int32_t kCrossCell = 35;
constexpr int32_t kCell = 7;
constexpr int32_t kMaskRow = 7;

constexpr int kBlackPen = 0;
constexpr int kPolygonGreyPen = 1;
constexpr int kGreyPen = 7;

// Ends an outline of one contour with a line onto its start unless it ends
// there already.
void CloseExplicitly(CONTOUR* outline) {
  // The start is read from node 0, so the outline must hold a single contour. An outline of fewer
  // than two nodes has no segment to close.
  if (outline == nullptr || outline->NodeCount() < 2) return;
  const SPOINT start = outline->GetNode(0)->Points()[0];
  if (outline->GetNode(outline->NodeCount() - 1)->Points()[0] == start) return;
  NODE_BUFFER line;
  line.node.header = nLINE;
  line.node.Points()[0] = start;
  outline->AppendNode(&line.node);
}

// Replaces the low byte, where the kind sits, and keeps the flags of the high byte: 0x1203 with
// kind 0x01 becomes 0x1201.
uint16_t WithKind(uint16_t header, uint16_t kind) {
  return uint16_t((header & 0xFF00) | kind);
}

}  // namespace

// The polygon has one master however many the glyph has; the splice spreads it over the others
// later. Room is reserved at the size of curves, the larger of the nodes used here.
POLYGONSUBTOOL::POLYGONSUBTOOL(CEditWnd* v)
    : CONTOURCORESUBTOOL(v), polygon(std::make_unique<CONTOUR>(1)) {
  pending.node.header = nLINE;
  polygon->ReserveTotal(kReservedNodes * NODE::Size(nCURVE, 1));
}

POLYGONSUBTOOL::~POLYGONSUBTOOL() = default;

void POLYGONSUBTOOL::LoadCursor() {
  normalCursor = ui::LoadCursor(kNormalCursor);
  outlineCursor = ui::LoadCursor(kOutlineCursor);
  cursor = normalCursor;
}

NODE* POLYGONSUBTOOL::LastNode() {
  return polygon->NodeCount() > 0 ? polygon->GetNode(polygon->NodeCount() - 1) : nullptr;
}

SPOINT POLYGONSUBTOOL::EndOf(int32_t i) const {
  return polygon->GetNode(i)->Points()[0];
}

// With no node placed the last recorded node point stands in, so the refresh and the freehand
// start have a point to use.
SPOINT POLYGONSUBTOOL::LastEnd() const {
  return polygon->NodeCount() > 0 ? EndOf(polygon->NodeCount() - 1) : lastNodePoint;
}

// Returns the paint tool only while it is the view's current tool and this is its active subtool.
// Otherwise it is null and the callers skip the auto scroll.
PAINTTOOL* POLYGONSUBTOOL::Owner() const {
  if (view == nullptr) return nullptr;
  auto* paint = dynamic_cast<PAINTTOOL*>(view->currentTool());
  return paint != nullptr && paint->subTool == this ? paint : nullptr;
}

SPOINT POLYGONSUBTOOL::Screen(SPOINT font) const {
  SPOINT s = font;
  if (view != nullptr) view->context.ToScreenPacked(&s, font);
  return s;
}

// Compares screen pixels, not font units, so the snapping distance looks the same at any zoom. The
// area is a square around the point, not a circle.
bool POLYGONSUBTOOL::Near(SPOINT a, SPOINT b) const {
  const SPOINT sa = Screen(a), sb = Screen(b);
  return std::abs(int32_t(sa.x) - sb.x) <= kNearPixels &&
         std::abs(int32_t(sa.y) - sb.y) <= kNearPixels;
}

bool POLYGONSUBTOOL::OverOutline(int32_t x, int32_t y) const {
  if (view == nullptr || view->glyph == nullptr) return false;
  int32_t node = -1;
  double t = 1.0;
  return paint::HitOutline(*view->glyph, view->context, SPOINT::Clamped(x, y), &node, &t);
}

// ---- the shared steps ----

void POLYGONSUBTOOL::PendingFrom(SPOINT p) {
  // Prepares the segment from the last node to p; the last node's kind and handle choose its
  // shape. An empty polygon gets a move, which becomes its first node.
  PendingPoint(0) = p;
  const NODE* last = LastNode();
  if (last == nullptr) {
    pending.node.header = nMOVE;
    return;
  }
  const SPOINT e = last->Points()[0];
  if (last->Kind() == nCURVE && freehand) {
    // The controls on the two ends describe a straight curve until RefitFreehand replaces them.
    pending.node.header = nCURVE;
    PendingPoint(1) = e;
    PendingPoint(2) = p;
  } else if (last->Kind() == nCURVE && !(last->Points()[2] == e)) {
    // The mirror of the handle arriving at the node: a smooth join.
    const SPOINT h = last->Points()[2];
    // With handle (80, 100) arriving at e (100, 100) the new first control is (120, 100). A handle
    // lying on the node falls through to the line below.
    pending.node.header = nCURVE;
    PendingPoint(1) = SPOINT::Clamped(2 * int64_t(e.x) - h.x, 2 * int64_t(e.y) - h.y);
    PendingPoint(2) = p;
  } else {
    pending.node.header = nLINE;
  }
}

void POLYGONSUBTOOL::AppendPending() {
  // The pending node keeps its kind and points after the append, and the drag code in OnMouseMove
  // depends on that to tell what is being dragged.
  pending.node.header &= ~nSELECTED;
  polygon->AppendNode(&pending.node);
  lastNodePoint = lastMousePoint = PendingPoint(0);
}

// A curve lies inside the hull of its ends and controls, so adding those points covers it. Callers
// that want a tight box reset the bounds before their first point.
void POLYGONSUBTOOL::FeedbackRefresh() {
  if (view == nullptr) return;
  GEOMCONTEXT& c = view->context;
  c.AddPoint(Screen(LastEnd()));
  c.AddPoint(Screen(PendingPoint(0)));
  if (PendingKind() == nCURVE) {
    c.AddPoint(Screen(PendingPoint(1)));
    c.AddPoint(Screen(PendingPoint(2)));
  }
  c.AddPoint(Screen(lastMousePoint));
  view->InvalidateTrackedBox();
}

// Must run before and after the last node changes, so that the box covers both its old and its new
// segment.
void POLYGONSUBTOOL::AddDraggedSegment() {
  const int32_t n = polygon->NodeCount();
  if (view == nullptr || n == 0) return;
  GEOMCONTEXT& c = view->context;
  if (n >= 2) c.AddPoint(Screen(EndOf(n - 2)));
  const NODE* last = polygon->GetNode(n - 1);
  c.AddPoint(Screen(last->Points()[0]));
  if (last->Kind() == nCURVE) {
    c.AddPoint(Screen(last->Points()[1]));
    c.AddPoint(Screen(last->Points()[2]));
  }
}

// busy is set before OnSetCursor because the cursor choice reads it. BeforeGlyphChange runs here,
// at the first press, and its counterpart AfterGlyphChange at the end of OnRButtonDown.
void POLYGONSUBTOOL::BeginGesture() {
  view->SetCapture();
  busy = 1;
  OnSetCursor();
  BeforeGlyphChange();
  if (PAINTTOOL* owner = Owner()) owner->StartAutoScroll();
}

void POLYGONSUBTOOL::EndGesture() {
  busy = 0;
  OnSetCursor();
  dragging = 0;
  if (PAINTTOOL* owner = Owner()) owner->StopAutoScroll();
  ui::Window::ReleaseCapture();
  handleMoved = 0;
}

// ---- the mouse ----

void POLYGONSUBTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (view == nullptr || view->glyph == nullptr) return;
  // A second press while the button is held would append the dragged node twice.
  if (busy && dragging) return;
  handleMoved = 0;
  // This point is used for a first node only. Later presses append the pending node as OnMouseMove
  // left it, so snapping and the Shift constraint carry over into the placed node.
  const SPOINT p = ToFontPoint(flags, x, y);
  points.RemoveAll();
  view->context.ResetBounds();
  if (!busy) {
    splice = paint::SPLICE_ENDS{};
    polygon->Clear();
    markedNode = -1;
    freehand = 0;
    shown_ = SHOWN{};
    int32_t node = -1;
    double t = 1.0;
    // Holding Ctrl starts a free polygon even on top of an outline.
    if ((flags & paint::kCtrlFlag) == 0 &&
        paint::HitOutline(*view->glyph, view->context, SPOINT::Clamped(x, y), &node, &t)) {
      splice.startNode = node;
      splice.startT = t;
      BeginGesture();
      // The first call makes the move node at p, the second the line leaving it. No drag begins,
      // so the start stays on the outline and the rubber band follows the mouse at once.
      PendingFrom(p);
      AppendPending();
      dragging = 0;
      PendingFrom(lastMousePoint);
      ShowFeedback();
      FeedbackRefresh();
      return;
    }
    BeginGesture();
    PendingFrom(p);
  } else {
    EraseFeedback();
  }
  dragging = 1;
  AppendPending();
  FeedbackRefresh();
}

void POLYGONSUBTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  OnSetCursor();
  if (!busy || view == nullptr) return;
  view->context.ResetBounds();
  SPOINT p = ToFontPoint(flags, x, y);
  SPOINT e = LastEnd();
  // Shift measures the angle from the last node for a rubber band, from the node itself for a
  // handle, and from the node before for a dragged line end. The first node is still a move and is
  // not constrained.
  if ((flags & paint::kShiftFlag) != 0 && PendingKind() != nMOVE) {
    SPOINT reference = e;
    if (dragging) {
      if (PendingKind() == nCURVE)
        reference = PendingPoint(0);
      else if (polygon->NodeCount() >= 2)
        reference = EndOf(polygon->NodeCount() - 2);
    }
    p = ConstrainAngle(reference, p);
  }
  if (p == lastMousePoint) return;
  // The unsnapped position is what is remembered and compared with the next one; p alone may jump
  // onto the first node to close the polygon.
  const SPOINT mouse = p;
  if (polygon->NodeCount() > 1 && Near(p, EndOf(0))) p = EndOf(0);
  // A drag starts only once the mouse has left the node's neighbourhood, so a click with a slight
  // tremble does not move the node. Nothing has been erased yet, so returning here keeps the
  // screen intact.
  if (dragging && !handleMoved && Near(p, e)) return;
  EraseFeedback();
  // The sign bit of the key state is set while the key is down.
  alt = ui::GetKeyState(ui::vk::kMenu) < 0 ? 1 : 0;
  lastMousePoint = mouse;
  NODE* last = LastNode();
  if (dragging && last != nullptr) {
    // The segment into the dragged node is drawn as it is, not as a rubber
    // band: the refresh must take in where it was as well as where it goes.
    AddDraggedSegment();
    switch (PendingKind()) {
      case nLINE:
        // A move that stays within the same screen pixel is ignored.
        if (!(Screen(p) == Screen(e))) {
          PendingPoint(0) = p;
          last->Points()[0] = p;
          handleMoved = 1;
        }
        break;
      case nMOVE:
        PendingPoint(0) = p;
        last->Points()[0] = p;
        handleMoved = 1;
        break;
      case nCURVE: {
        // Pulling the handle back onto the node retracts it, and PendingFrom then starts the next
        // segment as a line. Otherwise, for e (100, 100) and the mouse at (130, 110), the arriving
        // handle is (70, 90).
        if (Near(p, e)) p = e;
        // The handle arriving at the node mirrors the one being dragged out.
        const SPOINT mirrored = SPOINT::Clamped(2 * int64_t(e.x) - p.x, 2 * int64_t(e.y) - p.y);
        if (last->Kind() == nCURVE) last->Points()[2] = mirrored;
        PendingPoint(2) = mirrored;
        handleMoved = 1;
        break;
      }
      default:
        break;
    }
    AddDraggedSegment();
    // While dragging the new segment is drawn as it is, not as a rubber band.
    FEEDBACKCANVAS target(nullptr, view);
    DrawDraggedBand(target.get());
  } else if (!dragging) {
    PendingPoint(0) = p;
    if (PendingKind() == nCURVE) {
      if (freehand) {
        points.Append(&p, 1);
        RefitFreehand();
      } else {
        const paint::CONTROLS c = paint::AutomaticControls(*polygon, PendingPoint(1), p, alt != 0);
        // A first control moved with Alt is stored, so it stays in place after the key is released
        // and serves as the input of the next move.
        PendingPoint(1) = c.c1;
        PendingPoint(2) = c.c2;
      }
    }
  }
  ShowFeedback();
  FeedbackRefresh();
}

void POLYGONSUBTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (!busy || !dragging || view == nullptr) return;
  EraseFeedback();
  view->context.ResetBounds();
  dragging = 0;
  // Reads the handle as the drag left it, so a handle pulled out makes the next segment a smooth
  // curve and a plain click after a line makes another line.
  PendingFrom(lastMousePoint);
  ShowFeedback();
  FeedbackRefresh();
  handleMoved = 0;
}

// Only placed nodes count: the pending segment is dropped, and a polygon of a single node changes
// nothing in the glyph.
void POLYGONSUBTOOL::OnRButtonDown(uint32_t flags, int32_t, int32_t) {
  if (!busy || view == nullptr) return;
  EraseFeedback();
  EndGesture();
  if (polygon->NodeCount() > 1 && view->glyph != nullptr) {
    if (trace) {
      TraceAndMerge(flags);
    } else {
      // The outline commands (undo, delete) stay live while a polygon is
      // under way: a start node the glyph no longer has is none, and the
      // polygon is merged as a new shape.
      if (splice.startNode >= view->glyph->NodeCount()) splice = paint::SPLICE_ENDS{};
      if (splice.startNode >= 0) {
        // The end is looked up and both ends are split before FinishStroke, because the splice
        // works with whole nodes.
        paint::FindSpliceEnd(*view->glyph, view->context, Screen(LastEnd()), &splice);
        paint::SplitAtSpliceEnds(*view->glyph, &view->context, &splice);
      }
      FinishStroke(flags);
    }
  }
  polygon->Clear();
  markedNode = -1;
  freehand = 0;
  pending.node.header = nLINE;
  shown_ = SHOWN{};
  view->Invalidate();
  splice = paint::SPLICE_ENDS{};
  AfterGlyphChange();
}

// ---- the keys ----

void POLYGONSUBTOOL::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
  // Keys act on the rubber band, so they are ignored while a button drag is going on or before
  // there is a band.
  if (dragging || !busy || PendingKind() == nMOVE || view == nullptr) return;
  const ui::Point at = view->ScreenToClient(ui::GetCursorPos());
  const SPOINT p = ToFontPoint(0, at.x, at.y);
  if (key == kBackspaceKey) {
    if (polygon->NodeCount() == 0) return;
    EraseFeedback();
    const int32_t last = polygon->NodeCount() - 1;
    view->context.AddPoint(Screen(EndOf(last)));
    if (last > 0) view->context.AddPoint(Screen(EndOf(last - 1)));
    // The mark is an index and would otherwise point past the end after the delete.
    if (last == markedNode) markedNode = -1;
    polygon->DeleteNode(last);
    if (polygon->NodeCount() > 0) {
      // The shape of the new band follows from the node that is now last, so the kind chosen for
      // the removed one is forgotten.
      PendingFrom(p);
      ShowFeedback();
      FeedbackRefresh();
    } else {
      // The polygon is abandoned; its undo point stays.
      busy = 0;
      if (PAINTTOOL* owner = Owner()) owner->StopAutoScroll();
      ui::Window::ReleaseCapture();
      splice = paint::SPLICE_ENDS{};
      freehand = 0;
      FeedbackRefresh();
      view->Invalidate();
    }
    return;
  }
  // Filters out other keys first, so they neither end freehand drawing nor disturb the feedback.
  switch (key) {
    case kTabKey:
    case kSmoothKey:
    case kFlatCurveKey:
    case kLineKey:
    case kFreehandKey:
    case kFitKey:
      break;
    default:
      return;
  }
  view->context.ResetBounds();
  // Each of these keys ends freehand drawing; the freehand key turns it on again below with a
  // fresh list of points.
  freehand = 0;
  EraseFeedback();
  switch (key) {
    case kTabKey:
      if (PendingKind() == nCURVE)
        pending.node.header = nLINE;
      else
        SmoothCurve(1);
      break;
    case kSmoothKey:
      SmoothCurve(1);
      break;
    case kFlatCurveKey:
      SmoothCurve(2);
      break;
    case kLineKey:
      if (PendingKind() == nCURVE) pending.node.header = nLINE;
      break;
    case kFreehandKey:
      // A traced polygon takes no curves from the keys: freehand is refused here and SmoothCurve
      // returns early.
      if (!trace) {
        pending.node.header = nCURVE;
        points.RemoveAll();
        const SPOINT e = LastEnd();
        points.Append(&e, 1);
        points.Append(&p, 1);
        freehand = 1;
        RefitFreehand();
      }
      break;
    case kFitKey: {
      const int32_t last = polygon->NodeCount() - 1;
      // The first press marks the last node, the second replaces the stretch from the mark to the
      // last node with a single curve.
      if (markedNode < 0) {
        markedNode = last;
      } else {
        // A move has no arriving direction while the polygon is open.
        const int startTangent = polygon->GetNode(markedNode)->Kind() == nMOVE ? 0 : 1;
        polygon->ReplaceRangeWithCurve(markedNode, last, startTangent, 0);
        markedNode = -1;
        pending.node.header = nLINE;
        lastNodePoint = LastEnd();
        view->Invalidate();
      }
      break;
    }
    default:
      break;
  }
  ShowFeedback();
  FeedbackRefresh();
}

// Variant 1 leaves the last node in its arriving direction. Any other variant puts both controls
// on the end, which draws as a straight line until a mouse move places them.
void POLYGONSUBTOOL::SmoothCurve(int variant) {
  if (trace || dragging) return;
  const SPOINT n = PendingPoint(0);
  pending.node.header = nCURVE;
  PendingPoint(2) = n;
  PendingPoint(1) = variant == 1 ? paint::SmoothCurveControls(*polygon, n).c1 : n;
}

void POLYGONSUBTOOL::RefitFreehand() {
  paint::ThinFreehandPoints(&points);
  SPOINT fitted[3];
  paint::FitFreehandCurve(points.data(), points.Count(), paint::PolygonOutgoingTangent(*polygon),
                          fitted);
  // The fit returns control, control, end, while a node stores its end first.
  PendingPoint(1) = fitted[0];
  PendingPoint(2) = fitted[1];
  PendingPoint(0) = fitted[2];
}

// ---- finishing ----

void POLYGONSUBTOOL::TraceAndMerge(uint32_t flags) {
  // Strokes one side of the polygon, then the other by running the same stroker over a reversed
  // copy. Each side lies half the width away: a width of 5 gives 2.5, hence the division in
  // floating point.
  const double half = width / 2.0;
  CONTOUR_STROKER along;
  along.Init(*polygon);
  along.widthX = along.widthY = half;
  along.style = join;
  along.Run();
  std::unique_ptr<CONTOUR> first(along.result);
  // The result now belongs to the unique_ptr; clearing the field leaves it one owner.
  along.result = nullptr;

  CONTOUR reversed(1);
  reversed.Copy(*polygon);
  reversed.ReverseAll();
  CONTOUR_STROKER back;
  back.Init(reversed);
  back.widthX = back.widthY = half;
  back.style = join;
  back.Run();
  std::unique_ptr<CONTOUR> second(back.result);
  back.result = nullptr;

  // The two sides become one contour: each side ends explicitly where it
  // started (the path sink drops that closing line), and the line from the
  // first side's start to the second's and back is a slit of no width.
  CloseExplicitly(first.get());
  CloseExplicitly(second.get());
  // Left as a move, this node would begin a second contour instead of continuing the band.
  if (second && second->NodeCount() > 0 && second->GetNode(0)->Kind() == nMOVE)
    second->GetNode(0)->header = WithKind(second->GetNode(0)->header, nLINE);
  CONTOUR band(1);
  if (first && first->NodeCount() > 0) band.AppendNodes(*first, 0, first->NodeCount());
  if (second && second->NodeCount() > 0) band.AppendNodes(*second, 0, second->NodeCount());
  if (mode == paint::kSeparate) {
    const int merge = mode;
    RunMerge([&band, merge](GLYPH& glyph, int32_t m) {
      return paint::MergePaintedShape(
          glyph, m, merge, [&band](CONTOUR_ITERATOR& into) { band.Iterate(into, 0, 0); });
    });
  } else {
    MergeContour(flags, &band);
  }
}

// Replaces the outline between the two splice nodes with the polygon, or inserts it after the
// start node when no end was found. Returns 1 when the glyph changed, 0 when the start node is
// gone.
int POLYGONSUBTOOL::SpliceIntoOutline() {
  GLYPH& glyph = *view->glyph;
  int32_t start = splice.startNode;
  int32_t end = splice.endNode < glyph.NodeCount() ? splice.endNode : -1;
  const bool swapped = end >= 0 && end < start;
  // The glyph's nodes are replaced in rising order, so a polygon drawn against the outline's
  // direction has its ends exchanged here and its nodes reversed below.
  if (swapped) std::swap(start, end);
  const int32_t masters = glyph.Masters();
  const int32_t shown = std::clamp<int32_t>(Master(), 0, masters - 1);
  // A node gone meanwhile leaves nothing to splice into.
  if (start < 0 || glyph.GetNode(start) == nullptr) return 0;
  // Holds how far each master's start node lies from that of the shown master, in whose
  // coordinates the polygon was drawn. With the shown start at (100, 0) and another at (120, 0)
  // the offset is (20, 0).
  std::vector<SPOINT> offsets(size_t(masters), SPOINT{});
  {
    const NODE* node = glyph.GetNode(start);
    const SPOINT base = node->Point(0, shown, masters);
    for (int32_t m = 0; m < masters; ++m) {
      const SPOINT q = node->Point(0, m, masters);
      offsets[size_t(m)] = SPOINT::Clamped(int32_t(q.x) - base.x, int32_t(q.y) - base.y);
    }
  }
  CONTOUR work(masters);
  {
    SIMPLE_ITERATOR sink(&work);
    polygon->Iterate(sink, 0, 0);
  }
  glyph.UnselectAll();
  // The reversal must come before the delete: node 0 is then the one lying on the start node,
  // which the glyph already has. Deleting first would lose the opposite end.
  if (swapped) work.ReverseAll();
  if (work.NodeCount() > 0) work.DeleteNode(0);
  for (int32_t m = 1; m < masters; ++m)
    work.Shift(m, offsets[size_t(m)], 0, work.NodeCount() - 1);
  work.SelectAll();
  // Links are held as hints while the nodes between are replaced.
  glyph.BeginStructureChange();
  glyph.GetNode(start)->header |= nSELECTED;
  // With start 3 and end 6, nodes 4, 5 and 6 go, and the polygon's last node takes the place of
  // node 6. An end of -1 deletes nothing.
  if (end > start) glyph.DeleteNodes(start + 1, end - start);
  if (work.NodeCount() > 0) glyph.InsertNodes(work, start + 1, 0, work.NodeCount());
  glyph.NodesRenumbered();
  glyph.EndStructureChange();
  return 1;
}

// A polygon begun on an outline is spliced in whatever the mode; the mode decides only between the
// two ways of merging a free one.
void POLYGONSUBTOOL::FinishStroke(uint32_t flags) {
  if (view == nullptr || view->glyph == nullptr) return;
  int changed = 0;
  if (splice.startNode >= 0) {
    changed = SpliceIntoOutline();
    view->Invalidate();
  } else if (mode == paint::kSeparate) {
    // Through the path sink, which drops a closing line onto the start.
    const int merge = mode;
    changed = RunMerge([this, merge](GLYPH& glyph, int32_t m) {
      return paint::MergePaintedShape(
          glyph, m, merge, [this](CONTOUR_ITERATOR& into) { polygon->Iterate(into, 0, 0); });
    });
  } else {
    changed = MergeContour(flags, polygon.get());
  }
  // A merge declined or failed leaves the glyph as it was, flags and all.
  if (changed) view->glyph->CheckConnections(&view->context);
}

// ---- drawing ----

const gfx::Pen* POLYGONSUBTOOL::OutlinePen() const {
  const bool filled = view != nullptr && (view->context.flags & viewflags::kPreview) != 0;
  return SharedPen(filled ? kGreyPen : kBlackPen);
}

void POLYGONSUBTOOL::DrawMarker(CANVAS* canvas, SPOINT s, int32_t cell) const {
  gfx::Bitmap* strip = SharedBitmap(kPaintMarksBitmap);
  if (strip == nullptr) return;
  // The mask is ANDed first to clear the marker's shape, then the image is ORed into it; in the
  // other order the mask would cut into the image. Subtracting 3 centres the 7-pixel cell on s.
  canvas->BlitBitmap(strip, s.x - 3, s.y - 3, kCell, kCell, cell, kMaskRow, gfx::rop::kSrcAnd);
  canvas->BlitBitmap(strip, s.x - 3, s.y - 3, kCell, kCell, cell, 0, gfx::rop::kSrcPaint);
}

void POLYGONSUBTOOL::DrawCrossMarker(CANVAS* canvas, SPOINT s) const {
  gfx::Bitmap* strip = SharedBitmap(kPaintMarksBitmap);
  if (strip == nullptr) return;
  // This raster operation undoes itself when repeated at the same place, so EraseFeedback can
  // remove the cross by drawing it again.
  canvas->BlitBitmap(strip, s.x - 3, s.y - 3, kCell, kCell, kCrossCell, 0, gfx::rop::kDSxn);
}

// Draws with the pen and mode the caller selected. previous carries the screen position of the
// last end, since a node does not store where its segment starts.
void POLYGONSUBTOOL::DrawNodes(CANVAS* canvas) const {
  SPOINT previous{};
  for (int32_t i = 0; i < polygon->NodeCount(); ++i) {
    const NODE* node = polygon->GetNode(i);
    const SPOINT end = Screen(node->Points()[0]);
    switch (node->Kind()) {
      case nMOVE:
        DrawMarker(canvas, end, i == 0 && splice.startNode >= 0 ? kOutlineStartCell : kFirstCell);
        break;
      case nCURVE: {
        const SPOINT c1 = Screen(node->Points()[1]), c2 = Screen(node->Points()[2]);
        canvas->MoveTo(previous.x, previous.y);
        canvas->CurveTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        DrawMarker(canvas, end, kCurveCell);
        const gfx::Pen* before = canvas->SelectPen(SharedPen(kPolygonGreyPen));
        // Each handle stroke reaches a third of the way to its node.
        canvas->MoveTo(c1.x, c1.y);
        // With the node at x 0 and the control at x 30 the stroke runs from 30 to 10, leaving the
        // part next to the node open.
        canvas->LineTo(previous.x + (c1.x - previous.x) / 3, previous.y + (c1.y - previous.y) / 3);
        canvas->MoveTo(c2.x, c2.y);
        canvas->LineTo(end.x + (c2.x - end.x) / 3, end.y + (c2.y - end.y) / 3);
        canvas->SelectPen(before);
        DrawMarker(canvas, c1, kControlCell);
        DrawMarker(canvas, c2, kControlCell);
        break;
      }
      default:
        canvas->MoveTo(previous.x, previous.y);
        canvas->LineTo(end.x, end.y);
        DrawMarker(canvas, end, kLineCell);
        break;
    }
    previous = end;
  }
}

// Works out in screen coordinates what should be visible now, without drawing. With no node
// placed, or while the first one is dragged, the snapshot is empty.
POLYGONSUBTOOL::SHOWN POLYGONSUBTOOL::CurrentFeedback() const {
  SHOWN s;
  if (polygon->NodeCount() == 0 || pending.node.Kind() == nMOVE) return s;
  const SPOINT* pts = pending.node.Points();
  if (!dragging) {
    s.band = true;
    s.curve = pending.node.Kind() == nCURVE;
    s.from = Screen(LastEnd());
    s.to = Screen(pts[0]);
    if (s.curve) {
      s.c1 = Screen(pts[1]);
      s.c2 = Screen(pts[2]);
    }
  }
  // The guide line runs from the node to the mouse, on the side opposite the arriving handle
  // stored in the curve.
  if (dragging && handleMoved && polygon->GetNode(polygon->NodeCount() - 1)->Kind() == nCURVE) {
    s.guide = 2;
    s.handleFrom = Screen(pts[0]);
    s.handleTo = Screen(lastMousePoint);
  } else {
    s.guide = 1;
    s.bandAt = Screen(pts[0]);
  }
  return s;
}

// Serves showing, erasing and repainting alike. The band and the handle line use an inverting
// mode, so a second pass with the same snapshot removes them; changing what is drawn here changes
// the erasing with it.
void POLYGONSUBTOOL::DrawShown(CANVAS* canvas, const SHOWN& s) const {
  if (canvas == nullptr || view == nullptr) return;
  if (s.band) {
    const gfx::Pen* pen = canvas->SelectPen(SharedPen(kPolygonGreyPen));
    const gfx::Mix mix = canvas->SetROP2(gfx::Mix::kNotXor);
    canvas->MoveTo(s.from.x, s.from.y);
    if (s.curve)
      canvas->CurveTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y);
    else
      canvas->LineTo(s.to.x, s.to.y);
    canvas->SetROP2(mix);
    canvas->SelectPen(pen);
  }
  if (s.guide == 2) {
    const gfx::Pen* pen = canvas->SelectPen(SharedPen(kGreyPen));
    const gfx::Mix mix = canvas->SetROP2(gfx::Mix::kNotXor);
    canvas->MoveTo(s.handleFrom.x, s.handleFrom.y);
    canvas->LineTo(s.handleTo.x, s.handleTo.y);
    canvas->SetROP2(mix);
    canvas->SelectPen(pen);
    DrawCrossMarker(canvas, s.handleTo);
  } else if (s.guide == 1) {
    canvas->DrawFocusBands(IRectOf(view->GetClientRect()), s.bandAt.Pack());
  }
}

// Does not erase what was shown before, so EraseFeedback has to come first or the old marks stay
// on screen.
void POLYGONSUBTOOL::ShowFeedback() {
  if (view == nullptr) return;
  const SHOWN now = CurrentFeedback();
  FEEDBACKCANVAS target(nullptr, view);
  DrawShown(target.get(), now);
  shown_ = now;
}

// Clearing the snapshot makes a second call do nothing; drawing once more would bring the marks
// back.
void POLYGONSUBTOOL::EraseFeedback() {
  if (view == nullptr || (!shown_.band && shown_.guide == 0)) return;
  FEEDBACKCANVAS target(nullptr, view);
  DrawShown(target.get(), shown_);
  shown_ = SHOWN{};
}

// Drawn in copy mode, so it cannot be undone by repeating it; the box that OnMouseMove invalidates
// afterwards takes care of the old position.
void POLYGONSUBTOOL::DrawDraggedBand(CANVAS* canvas) {
  if (canvas == nullptr || polygon->NodeCount() < 2) return;
  const NODE* last = LastNode();
  const SPOINT from = Screen(EndOf(polygon->NodeCount() - 2));
  const SPOINT to = Screen(last->Points()[0]);
  const gfx::Pen* pen = canvas->SelectPen(OutlinePen());
  const gfx::Mix mix = canvas->SetROP2(gfx::Mix::kCopy);
  canvas->MoveTo(from.x, from.y);
  if (last->Kind() == nCURVE) {
    const SPOINT c1 = Screen(last->Points()[1]), c2 = Screen(last->Points()[2]);
    canvas->CurveTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
  } else {
    canvas->LineTo(to.x, to.y);
  }
  canvas->SetROP2(mix);
  canvas->SelectPen(pen);
}

void POLYGONSUBTOOL::Draw(CANVAS* canvas) {
  if (canvas == nullptr || view == nullptr) return;
  const gfx::Mix mix = canvas->SetROP2(gfx::Mix::kCopy);
  const gfx::Pen* pen = canvas->SelectPen(OutlinePen());
  DrawNodes(canvas);
  canvas->SelectPen(pen);
  canvas->SetROP2(mix);
  // The rubber band and guides as last shown, so that the next erase takes
  // them away again.
  DrawShown(canvas, shown_);
  // Drawn straight from the index and not part of the snapshot, so EraseFeedback does not remove
  // it.
  if (markedNode >= 0 && markedNode < polygon->NodeCount())
    DrawCrossMarker(canvas, Screen(EndOf(markedNode)));
}

void POLYGONSUBTOOL::OnSetCursor() {
  const ui::Cursor* chosen = normalCursor;
  // The outline cursor is offered where a press could start on the outline, or where a polygon
  // that began there could end on it. A polygon begun in free space is not spliced, so it keeps
  // the normal cursor.
  if (!trace && view != nullptr && (!busy || splice.startNode >= 0)) {
    const ui::Point at = view->ScreenToClient(ui::GetCursorPos());
    if (OverOutline(at.x, at.y)) chosen = outlineCursor;
  }
  cursor = chosen;
  if (cursor != nullptr) ui::SetCursor(cursor);
}
