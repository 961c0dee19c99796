/*
 * Records a mouse drag as a path in font units and turns it into glyph outline when the button is
 * released. The base class runs the drag: the press captures the mouse and starts the recording,
 * moves append points and draw the newest segment, and the release calls FinishStroke between
 * BeforeGlyphChange and AfterGlyphChange. The two brushes build a shape from the recording and
 * merge it into the glyph. The pen edits the contours themselves: it looks for the outline under
 * both ends of the drag, has it split there and hands the path to ApplyPenStroke. The busy flag
 * ties the mouse handlers together, and points and widths must stay the same length.
 */
#include "tools/paint_contour_subtools.h"

#include <cmath>
#include <utility>

#include "appkit/tablet_binding.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "geometry/brushes.h"
#include "geometry/round_brush.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "tools/paint_splice.h"
#include "tools/tablet_probe.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

namespace {

constexpr int32_t kBrushCursor = 171;
constexpr int32_t kPenCursor = 170;
constexpr int32_t kPenOutlineCursor = 20003;

// The feedback's pens: the dark one, and the thin one of a subtraction.
constexpr int kFeedbackPen = 7;
constexpr int kSubtractPen = 1;

gfx::Point Offset(const IPOINT& p, int32_t dx, int32_t dy) {
  return gfx::Point{p.x + dx, p.y + dy};
}

// The sum is made in 64 bits, so it reaches Clamped whole instead of wrapping first.
SPOINT Moved(SPOINT p, SPOINT d) {
  return SPOINT::Clamped(int64_t(p.x) + d.x, int64_t(p.y) + d.y);
}

// The client point of the cursor over the view.
bool CursorInView(CEditWnd* view, SPOINT* out) {
  if (view == nullptr) return false;
  const ui::Point p = view->ScreenToClient(ui::GetCursorPos());
  *out = SPOINT::Clamped(p.x, p.y);
  return true;
}

}  // namespace

namespace paint {

int32_t PressureWidth(int32_t width, bool tabletPresent, bool penInContext, uint32_t pressure) {
  if (!tabletPresent || !penInContext) return width;
  // With width 40, pressure 512 gives 0.375 + 0.25 = 0.625 and so 25; pressure 0 gives 10.
  return int32_t(std::trunc((double(pressure) * 0.000732421875 + 0.25) * width));
}

std::vector<int32_t> FlatBrushSamples(const IPOINT* screen, int32_t count) {
  std::vector<int32_t> given;
  if (count <= 0) return given;
  given.push_back(0);
  IPOINT last = screen[0];
  for (int32_t i = 1; i < count; ++i) {
    const int64_t dx = int64_t(screen[i].x) - last.x;
    const int64_t dy = int64_t(screen[i].y) - last.y;
    // The distance runs from the last point given, not the last one recorded, so many tiny steps
    // still add up to a sample. A step of (2, 2) gives 8 and is skipped; (3, 0) gives 9 and is
    // kept. The last index bypasses the test so that the stroke ends where the mouse stopped.
    if (i != count - 1 && dx * dx + dy * dy <= 8) continue;
    given.push_back(i);
    last = screen[i];
  }
  return given;
}

int32_t BuildPenPiece(const CONTOUR& glyph, int32_t m, int32_t startNode, int32_t endNode,
                      const SPOINT* points, int32_t count, bool backwards, CONTOUR* work,
                      std::vector<SPOINT>* offsets) {
  const int32_t masters = glyph.Masters();
  // Both outputs are reset before the count is looked at, so an empty recording leaves an empty
  // outline and zero offsets rather than old data.
  work->Init(masters);
  offsets->assign(size_t(masters), SPOINT(0, 0));
  if (count <= 0) return 0;
  const NODE* start = startNode >= 0 ? glyph.GetNode(startNode) : nullptr;
  if (start != nullptr && m >= 0 && m < masters) {
    // The offset is zero on master m itself. With the start node at (100, 0) on m and (130, 0) on
    // another master, that master's offset is (30, 0), and a drawn point (150, 20) is stored there
    // as (180, 20).
    const SPOINT base = start->Point(0, m, masters);
    for (int32_t k = 0; k < masters; ++k) {
      const SPOINT p = start->Point(0, k, masters);
      (*offsets)[size_t(k)] = SPOINT::Clamped(int64_t(p.x) - base.x, int64_t(p.y) - base.y);
    }
  }
  auto at = [&](int32_t i) { return backwards ? points[count - 1 - i] : points[i]; };
  NODE_BUFFER buffer;
  auto append = [&](uint16_t kind, SPOINT p) {
    buffer.node.header = kind;
    for (int32_t k = 0; k < masters; ++k)
      buffer.node.SetPoint(0, Moved(p, (*offsets)[size_t(k)]), k, masters);
    work->AppendNode(buffer.get());
  };
  // With a start node the first point read is dropped, because that node already stands in its
  // place. Three points thus give two line nodes after a start node, but a move and two lines
  // without one.
  if (start == nullptr) append(nMOVE, at(0));
  for (int32_t i = 1; i < count; ++i)
    append(nLINE, at(i));
  const NODE* end = endNode >= 0 ? glyph.GetNode(endNode) : nullptr;
  // The offsets follow the start node only, so in the other masters the last node would miss the
  // end node. Copying the end node's points makes the piece meet the outline in each master. The
  // count is checked because a single point after a start node makes no node at all.
  if (end != nullptr && work->NodeCount() > 0) {
    NODE* last = work->GetNode(work->NodeCount() - 1);
    for (int32_t k = 0; k < masters; ++k)
      last->SetPoint(0, end->Point(0, k, masters), k, masters);
  }
  return work->NodeCount();
}

bool ApplyPenStroke(GLYPH& glyph, int32_t m, int32_t startNode, int32_t endNode,
                    const SPOINT* points, int32_t count, bool oneCurve) {
  if (count < 2) return false;
  if (startNode >= glyph.NodeCount()) startNode = -1;
  // An end node counts only together with a start node; without one the stroke becomes a contour
  // of its own.
  if (startNode < 0 || endNode >= glyph.NodeCount()) endNode = -1;
  // The piece always runs in the contour's own direction.
  bool backwards = false;
  // Start 9 and end 4 become start 4 and end 9, and the recording is then read from its last
  // point. Swapping the nodes without turning the reading round would lay the path between the
  // wrong ends.
  if (startNode >= 0 && endNode >= 0 && endNode < startNode) {
    std::swap(startNode, endNode);
    backwards = true;
  }
  CONTOUR work;
  std::vector<SPOINT> offsets;
  const int32_t n =
      BuildPenPiece(glyph, m, startNode, endNode, points, count, backwards, &work, &offsets);
  // This test comes before the first change to the glyph, so a failure here leaves the glyph as it
  // was.
  if (n == 0 || work.Error() != 0) return false;
  auto fit = [&](CONTOUR& outline, int32_t from, int32_t to) {
    if (oneCurve)
      outline.ReplaceRangeWithCurve(from, to, 0, 0);
    else
      outline.ReplaceRangeWithFit(m, offsets.data(), from, to, nullptr, nullptr);
  };
  if (startNode < 0) {
    // The fit runs on the work outline before it joins the glyph. It can change the number of
    // nodes, which is why the append below asks for NodeCount() again instead of using n.
    fit(work, 0, n - 1);
    glyph.UnselectAll();
    work.SelectAll();
    glyph.AppendNodes(work, 0, work.NodeCount());
    glyph.CheckConnections(nullptr);
    glyph.NodesRenumbered();
    return true;
  }
  glyph.BeginStructureChange();
  // The end node is removed along with the nodes between, since the piece's last node carries its
  // points. Start 4 and end 9 remove five nodes, 5 to 9. OnNodeRemoved is called while the nodes
  // are still in the outline. When both ends are the same node, nothing is removed.
  if (endNode > startNode) {
    glyph.OnNodeRemoved(nullptr, startNode + 1, endNode - startNode);
    glyph.DeleteNodes(startNode + 1, endNode - startNode);
  }
  glyph.InsertNodes(work, startNode + 1, 0, n);
  // References to nodes behind the insertion have to move up by the n nodes put in, and this must
  // happen before the fit changes the count again.
  glyph.ShiftNodeRefs(nullptr, startNode + 1, n);
  // The range includes the start node, from which the first new segment leaves. With start 4 and
  // six inserted nodes it runs from 4 to 10.
  fit(glyph, startNode, startNode + n);
  glyph.CheckConnections(nullptr);
  glyph.NodesRenumbered();
  glyph.EndStructureChange();
  return true;
}

}  // namespace paint

// ---------------------------------------------------------------------------
// CONTOURCORESUBTOOL

CONTOURCORESUBTOOL::CONTOURCORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {
  mode = paint::kAdd;
}

CONTOURCORESUBTOOL::~CONTOURCORESUBTOOL() = default;

void CONTOURCORESUBTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  // A second press during a drag is ignored, so it can't restart the recording or call
  // BeforeGlyphChange twice.
  if (busy != 0 || view == nullptr) return;
  busy = 1;
  view->SetCapture();
  BeforeGlyphChange();
  // The path is recorded as drawn: Ctrl turns the snapping off.
  const SPOINT p = ToFontPoint(flags | paint::kCtrlFlag, x, y);
  StartStroke(p);
  lastPoint = p;
}

void CONTOURCORESUBTOOL::OnLButtonUp(uint32_t flags, int32_t, int32_t) {
  if (busy == 0) return;
  ui::Window::ReleaseCapture();
  // The drag is over before the stroke is finished, so a mouse move arriving from here on records
  // nothing.
  busy = 0;
  FinishStroke(flags);
  AfterGlyphChange();
}

void CONTOURCORESUBTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (busy == 0) return;
  const SPOINT p = ToFontPoint(flags | paint::kCtrlFlag, x, y);
  // The comparison is made in font units: moves that land on the same font point as the one before
  // add nothing, which keeps zero-length segments out of the path.
  if (p != lastPoint) AddStrokePoint(p.x, p.y);
  lastPoint = p;
}

void CONTOURCORESUBTOOL::Draw(CANVAS* canvas) {
  // Redraws the whole recording, one segment per pair of neighbours. It begins at 1, so a lone
  // point draws nothing.
  for (int32_t i = 1; i < points.Count(); ++i)
    DrawSegment(i, i - 1, i, canvas);
}

int32_t CONTOURCORESUBTOOL::PointWidth() {
  return paint::PressureWidth(width, g_TabletPresent != 0, g_TabletProximity != 0,
                              g_TabletPressure);
}

void CONTOURCORESUBTOOL::StartStroke(SPOINT point) {
  points.RemoveAll();
  widths.RemoveAll();
  const int32_t w = PointWidth();
  points.Append(&point, 1);
  widths.Append(&w, 1);
}

// The point is stored before the feedback is tried, so a missing canvas costs the drawing but not
// the recording. Just the newest segment is drawn here; Draw repeats them all.
void CONTOURCORESUBTOOL::AddStrokePoint(int32_t x, int32_t y) {
  const SPOINT p = SPOINT::Clamped(x, y);
  const int32_t w = PointWidth();
  points.Append(&p, 1);
  widths.Append(&w, 1);
  const int32_t n = points.Count();
  if (n < 2) return;
  FEEDBACKCANVAS feedback(nullptr, view);
  if (feedback.get() == nullptr) return;
  feedback.get()->SetROP2(gfx::Mix::kCopy);
  DrawSegment(n - 1, n - 2, n - 1, feedback.get());
}

// Draws no shape itself: it selects the pen and fill for adding or subtracting, and the brushes
// call it before drawing their own segment.
void CONTOURCORESUBTOOL::DrawSegment(int32_t, int32_t, int32_t, CANVAS* canvas) {
  if (canvas == nullptr) return;
  const bool subtract = mode == paint::kSubtract;
  canvas->SelectPen(SharedPen(subtract ? kSubtractPen : kFeedbackPen));
  canvas->SelectBrush(paint::FeedbackFill(subtract));
}

void CONTOURCORESUBTOOL::FinishStroke(uint32_t) {}

// Screen positions decide which points are used, but the brush gets the font coordinates, so the
// same path can yield more points at a higher zoom. The first sample is index 0, which makes Start
// run once and before any AddPoint.
void CONTOURCORESUBTOOL::StrokeWithBrush(uint32_t flags, BASE_BRUSH* brush) {
  if (brush == nullptr || points.Count() == 0) return;
  std::vector<IPOINT> screen(size_t(points.Count()));
  for (int32_t i = 0; i < points.Count(); ++i)
    screen[size_t(i)] = ScreenPoint(i);
  const std::vector<int32_t> given = paint::FlatBrushSamples(screen.data(), points.Count());
  for (size_t k = 0; k < given.size(); ++k) {
    const int32_t i = given[k];
    const IPOINT p{points.data()[i].x, points.data()[i].y};
    const int32_t half = widths.data()[i] / 2;
    if (k == 0)
      brush->Start(p, half);
    else
      brush->AddPoint(p, half);
  }
  MergeShape(flags, brush);
}

IPOINT CONTOURCORESUBTOOL::ScreenPoint(int32_t i) const {
  const SPOINT p = points.data()[i];
  // Without a mapping the font coordinates are returned unchanged, with y not turned over.
  if (view == nullptr || view->mapping() == nullptr) return IPOINT{p.x, p.y};
  const VIEWTRANSFORM& m = *view->mapping();
  return IPOINT{m.ToScreenX(p.x), m.ToScreenY(p.y)};
}

// ---------------------------------------------------------------------------
// FLATBRUSHSUBTOOL

FLATBRUSHSUBTOOL::FLATBRUSHSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}

void FLATBRUSHSUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kBrushCursor);
}

// Draws the four-sided area a straight nib sweeps from one point to the next. It uses the width
// setting, not the width recorded at the point. Width 40 gives h = 10, and with the default nib dx
// and dy are both 7.
void FLATBRUSHSUBTOOL::DrawSegment(int32_t i, int32_t from, int32_t to, CANVAS* canvas) {
  CONTOURCORESUBTOOL::DrawSegment(i, from, to, canvas);
  if (canvas == nullptr || canvas->target() == nullptr) return;
  const int32_t h = (width / 2) / 2;
  const int32_t dx = paint::RoundHalfDown(h * nibSin);
  const int32_t dy = paint::RoundHalfDown(h * nibCos);
  // The nib's offset is in font units; the screen's y runs downwards.
  const IPOINT p = ScreenPoint(from);
  const IPOINT q = ScreenPoint(to);
  const VIEWTRANSFORM* m = view != nullptr ? view->mapping() : nullptr;
  // Subtracting the position of 0 takes the view's origin out and leaves the scaled length. The
  // mapping turns y over by itself; without one the sign is changed by hand.
  const int32_t sx = m != nullptr ? m->ToScreenX(dx) - m->ToScreenX(0) : dx;
  const int32_t sy = m != nullptr ? m->ToScreenY(dy) - m->ToScreenY(0) : -dy;
  // The corners go round the shape, two at p and then two at q in the opposite order; otherwise
  // the polygon would cross itself.
  const gfx::Point corners[4] = {Offset(p, sx, sy), Offset(p, -sx, -sy), Offset(q, -sx, -sy),
                                 Offset(q, sx, sy)};
  canvas->target()->Polygon(corners, 4);
}

void FLATBRUSHSUBTOOL::FinishStroke(uint32_t flags) {
  FLAT_BRUSH brush;
  brush.nib = DPOINT{nibSin, nibCos};
  StrokeWithBrush(flags, &brush);
}

// ---------------------------------------------------------------------------
// ROUNDBRUSHSUBTOOL

ROUNDBRUSHSUBTOOL::ROUNDBRUSHSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}

void ROUNDBRUSHSUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kBrushCursor);
}

// Draws a disc at the segment's end and a band joining the two points. The feedback is circular
// whatever the roundness and nib angle; those enter in FinishStroke.
void ROUNDBRUSHSUBTOOL::DrawSegment(int32_t i, int32_t from, int32_t to, CANVAS* canvas) {
  CONTOURCORESUBTOOL::DrawSegment(i, from, to, canvas);
  if (canvas == nullptr || canvas->target() == nullptr) return;
  const VIEWTRANSFORM* m = view != nullptr ? view->mapping() : nullptr;
  // The brush's radius on screen.
  const int32_t r0 = width / 2;
  const int32_t r = m != nullptr ? std::abs(m->ToScreenX(r0) - m->ToScreenX(0)) : r0;
  const IPOINT p = ScreenPoint(from);
  const IPOINT q = ScreenPoint(to);
  auto disc = [&](const IPOINT& c) {
    IRECT box;
    box.xmin = c.x - r;
    box.ymin = c.y - r;
    box.xmax = c.x + r;
    box.ymax = c.y + r;
    canvas->Ellipse(box);
  };
  // Only the first segment needs a disc at its start, since each later one starts where the
  // previous disc was drawn.
  if (i == 1) disc(p);
  disc(q);
  const double ux0 = double(q.x) - p.x;
  const double uy0 = double(q.y) - p.y;
  const double length = std::sqrt(ux0 * ux0 + uy0 * uy0);
  // Two points on the same pixel have length 0; the zero direction avoids the division and shrinks
  // the band to nothing, leaving the disc.
  const double ux = length > 0 ? ux0 / length : 0.0;
  const double uy = length > 0 ? uy0 / length : 0.0;
  // The offset is the direction turned by a right angle and scaled to the radius. For a move to
  // the right with r = 10, ox is 0 and oy is 10, so the band's edges lie 10 above and below the
  // path.
  const int32_t ox = paint::RoundHalfDown(r * uy);
  const int32_t oy = paint::RoundHalfDown(r * ux);
  const gfx::Point band[4] = {Offset(p, ox, -oy), Offset(p, -ox, oy), Offset(q, -ox, oy),
                              Offset(q, ox, -oy)};
  canvas->target()->Polygon(band, 4);
}

void ROUNDBRUSHSUBTOOL::FinishStroke(uint32_t flags) {
  if (view == nullptr || view->glyph == nullptr) return;
  // The nib's angle is measured from the y axis.
  const double angle = std::atan2(nibCos, nibSin) * 180.0 / M_PI;
  const int32_t w = width;
  CONTOUR outline(view->glyph->Masters());
  // A click without movement has no stroke: the merge only rewrites the
  // glyph's outline.
  if (points.Count() >= 2) {
    NIB_POLYGON nib;
    // One nib serves the whole stroke, so the widths recorded per point play no part here;
    // variation comes from bodyProfile. Dividing by 2.0 keeps the half of an odd width: 41 gives
    // 20.5.
    nib.Build(w / 2.0, roundness, angle);
    STROKEPATH path;
    path.LoadPoints(points);
    if (!bodyProfile.empty())
      path.ApplyWidthProfile(bodyProfile.data(), int32_t(bodyProfile.size()));
    // The cap bits work in reverse: a clear bit asks for a flat end. Cap 3 with join 1 adds no
    // flag, while cap 1 adds just kStrokeFlatEnd.
    int32_t outlineFlags = kStrokeFitCurves;
    if ((cap & 1) == 0) outlineFlags |= kStrokeFlatStart;
    if ((cap & 2) == 0) outlineFlags |= kStrokeFlatEnd;
    if (join != 1) outlineFlags |= kStrokeBevel;
    path.BuildOutline(outline, nib, outlineFlags);
  }
  MergeContour(flags, &outline);
}

// ---------------------------------------------------------------------------
// PENSUBTOOL

PENSUBTOOL::PENSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}

void PENSUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kPenCursor);
  outlineCursor = ui::LoadCursor(kPenOutlineCursor);
}

void PENSUBTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (busy != 0 || view == nullptr || view->font == nullptr || view->glyph == nullptr) return;
  busy = 1;
  view->SetCapture();
  BeforeGlyphChange();
  // The ends are cleared on each press so that a stroke begun off the outline can't inherit nodes
  // from the one before.
  startNode = -1;
  endNode = -1;
  startT = 1.0;
  endT = 1.0;
  // Ctrl always starts a new contour.
  if ((flags & paint::kCtrlFlag) == 0) {
    int32_t node = -1;
    double t = 1.0;
    if (paint::HitOutline(*view->glyph, view->context, SPOINT::Clamped(x, y), &node, &t)) {
      startNode = node;
      startT = t;
    }
  }
  const SPOINT p = ToFontPoint(flags | paint::kCtrlFlag, x, y);
  StartStroke(p);
  lastPoint = p;
}

// Repeats the base class's steps instead of calling it, because the split must come after the
// recording and before FinishStroke, inside the same glyph change. The end is looked for only when
// the start hit the outline.
void PENSUBTOOL::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (busy == 0) return;
  ui::Window::ReleaseCapture();
  busy = 0;
  // A click makes nothing, so it does not cut the segment it hit either.
  if (startNode >= 0 && view != nullptr && view->glyph != nullptr && points.Count() >= 2) {
    paint::SPLICE_ENDS ends;
    ends.startNode = startNode;
    ends.startT = startT;
    paint::FindSpliceEnd(*view->glyph, view->context, SPOINT::Clamped(x, y), &ends);
    paint::SplitAtSpliceEnds(*view->glyph, &view->context, &ends);
    // The start is read back as well as the end, since the split receives both through the same
    // record and works on the nodes they name.
    startNode = ends.startNode;
    startT = ends.startT;
    endNode = ends.endNode;
    endT = ends.endT;
  }
  FinishStroke(flags);
  AfterGlyphChange();
}

void PENSUBTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  // The cursor is set on each move, during a drag too, so it shows whether a release at this place
  // would meet the outline.
  OnSetCursor();
  CONTOURCORESUBTOOL::OnMouseMove(flags, x, y);
}

void PENSUBTOOL::Draw(CANVAS* canvas) {
  if (canvas == nullptr || canvas->target() == nullptr || points.Count() < 2) return;
  std::vector<gfx::Point> line(size_t(points.Count()));
  for (int32_t i = 0; i < points.Count(); ++i) {
    const IPOINT p = ScreenPoint(i);
    line[size_t(i)] = gfx::Point{p.x, p.y};
  }
  canvas->SelectPen(SharedPen(kFeedbackPen));
  canvas->target()->Polyline(line.data(), int(line.size()));
}

void PENSUBTOOL::OnSetCursor() {
  SPOINT at;
  int32_t node = -1;
  double t = 1.0;
  // The order of the tests matters: CursorInView fills the point that HitOutline then reads.
  const bool over = view != nullptr && view->glyph != nullptr && CursorInView(view, &at) &&
                    paint::HitOutline(*view->glyph, view->context, at, &node, &t);
  const ui::Cursor* shown = over && outlineCursor != nullptr ? outlineCursor : cursor;
  if (shown != nullptr) ui::SetCursor(shown);
}

int PENSUBTOOL::ShowCoordinates(int32_t* x, int32_t* y) {
  // Outside a drag nothing is reported and the caller's x and y stay untouched.
  if (busy == 0) return 0;
  METERRECORD meter;
  meter.x = lastPoint.x;
  meter.y = lastPoint.y;
  meter.shown = METERRECORD::kShowX | METERRECORD::kShowY;
  if (view != nullptr)
    SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  if (x != nullptr) *x = lastPoint.x;
  if (y != nullptr) *y = lastPoint.y;
  return 3;
}

void PENSUBTOOL::DrawSegment(int32_t, int32_t from, int32_t to, CANVAS* canvas) {
  if (canvas == nullptr) return;
  canvas->SelectPen(SharedPen(kFeedbackPen));
  const IPOINT p = ScreenPoint(from);
  const IPOINT q = ScreenPoint(to);
  canvas->MoveTo(p.x, p.y);
  canvas->LineTo(q.x, q.y);
}

// Shift held at the release, not at the press, turns the stroke into a single curve. A click with
// one point returns before the glyph is touched.
void PENSUBTOOL::FinishStroke(uint32_t flags) {
  if (view == nullptr || view->glyph == nullptr || points.Count() < 2) return;
  paint::ApplyPenStroke(*view->glyph, Master(), startNode, endNode, points.data(), points.Count(),
                        (flags & paint::kShiftFlag) != 0);
  view->Invalidate();
}
