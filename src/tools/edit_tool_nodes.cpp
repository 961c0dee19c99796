// The edit tool's presses that change the outline's structure rather than
// move it: the Knife mode, a node inserted on a segment or added at an empty
// place in the node-adding modes, the modifier presses on nodes and segments
// (break, insert, convert), the Erase mode's brush after its press, and the
// selection of the contours that lie inside a contour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/viewtransform.h"
#include "platform/window.h"
#include "tools/edit_tool.h"
#include "tools/erase_tool.h"

namespace edit_tool_nodes_detail {

// The connection bits of a node header (smooth, fixed and the two above).
constexpr uint16_t kConnectionBits = 0xF000;
// A segment hit in the insertion presses; a node's own point or handle is
// hit at exactly t = 1.
constexpr double kOnNode = 1.0;

// ceil(v - 0.5): halves round up, as the tools round.
int32_t RoundHalfUp(double v) {
  return int32_t(std::ceil(v - 0.5));
}

struct VEC {
  double x = 0;
  double y = 0;
};

VEC Diff(SPOINT a, SPOINT b) {
  return VEC{double(a.x) - b.x, double(a.y) - b.y};
}

double Length(VEC v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// v divided by its length; (0, 0) for a zero vector.
VEC Unit(VEC v) {
  const double d = Length(v);
  if (!(d > 0)) return VEC{};
  return VEC{v.x / d, v.y / d};
}

double CrossAbs(VEC a, VEC b) {
  return std::fabs(a.x * b.y - a.y * b.x);
}

// p + round(k x v), kept in 16 bits.
SPOINT Offset(SPOINT p, double k, VEC v) {
  return SPOINT::Clamped(int64_t(p.x) + RoundHalfUp(k * v.x), int64_t(p.y) + RoundHalfUp(k * v.y));
}

// The direction in which the contour arrives at node q (master m), which a
// new curve after it continues.
VEC ArrivalTangent(const GLYPH& glyph, int32_t q, SPOINT n, int m) {
  const int masters = glyph.Masters();
  const NODE* node = glyph.GetNode(q);
  const SPOINT own = node->Point(0, m, masters);
  auto before = [&]() -> VEC {
    if (q <= 0) return VEC{};
    return Unit(Diff(own, glyph.GetNode(q - 1)->Point(0, m, masters)));
  };
  switch (node->Kind()) {
    case nLINE:
    case nOFF:
      return before();
    case nCURVE:
      return Unit(Diff(own, node->Point(2, m, masters)));
    case nMOVE:
      return Unit(Diff(n, own));
    default:
      return VEC{};
  }
}

// The two control points of a new curve from node q's point Q to N on
// master m: the first continues the contour's arrival at Q, and both are
// about a third of the chord long, longer where the turn is sharp.
void NewCurveHandles(const GLYPH& glyph, int32_t q, SPOINT n, int m, SPOINT* c1, SPOINT* c2) {
  const SPOINT qp = glyph.GetNode(q)->Point(0, m, glyph.Masters());
  const VEC u = ArrivalTangent(glyph, q, n, m);
  const VEC chord = Diff(n, qp);
  const double d = Length(chord);
  const VEC w = Unit(chord);
  const SPOINT a = Offset(qp, d / 2, u);
  const VEC v = Unit(Diff(a, n));
  const double s1 = CrossAbs(w, v);
  const double s2 = CrossAbs(u, v);
  const double s3 = CrossAbs(u, w);
  const double k1 = d * (0.33 + s2 * std::max(0.0, 0.55197 * s1 - 0.33));
  const double k2 = d * (0.33 + s2 * std::max(0.0, 0.55197 * s3 - 0.33));
  *c1 = Offset(qp, k1, u);
  *c2 = Offset(n, k2, v);
}

// The kind of a node continuing a contour in a node-adding mode: Add Curve
// adds curves, the other two lines, and Alt gives the other kind.
uint16_t ContinuationKind(int mode, bool alt) {
  const bool curve = mode == edit_mode::kAddCurve;
  return curve != alt ? nCURVE : nLINE;
}

void MakeSmooth(NODE* node) {
  node->header = uint16_t((node->header & 0x0FFF) | nSMOOTH);
}

// Even-odd test of a point against a closed polygon (the last point joins
// the first), in wide integers so that no coordinate overflows.
bool InsidePolygon(const IPOINT* points, size_t count, IPOINT p) {
  bool inside = false;
  for (size_t i = 0, j = count - 1; i < count; j = i++) {
    const int64_t xi = points[i].x, yi = points[i].y;
    const int64_t xj = points[j].x, yj = points[j].y;
    if ((yi > p.y) == (yj > p.y)) continue;
    // The edge crosses the point's row: is the crossing right of the point?
    // x_cross - p.x = (xj - xi) * (p.y - yi) / (yj - yi) + xi - p.x, sign
    // taken without dividing.
    const int64_t lhs = (xj - xi) * (int64_t(p.y) - yi) + (xi - p.x) * (yj - yi);
    if ((yj > yi) ? lhs > 0 : lhs < 0) inside = !inside;
  }
  return inside;
}

}  // namespace edit_tool_nodes_detail

// ---------------------------------------------------------------------------
// Knife

void EDITTOOL::KnifePress(uint32_t, int32_t x, int32_t y, int32_t h, int32_t part, double t) {
  if (view == nullptr || !view->HasGlyph() || Locked(lock_bit::kOutline)) return;
  GLYPH* glyph = view->glyph;
  if (h < 0) {
    // The user drags the cut line; it comes back as view command 201.
    ClampPoint(&x, &y);
    const SPOINT start = ClampedFontPoint(x, y);
    TOOL_ARGS args;
    args.cursor = cursors[kKnifeCursor];
    args.start = &start;
    args.pressed = 1;
    PushTool(view, tool_class::kLine, args);
    return;
  }
  if (h >= glyph->NodeCount()) return;
  if (t != edit_tool_nodes_detail::kOnNode) {
    Before(edit_change::kStructure);
    view->context.ResetBounds();
    const int32_t n = glyph->InsertNodeAt(&view->context, h, t, part);
    DropAuditFindings();
    glyph->SetCurrentNode(view->context, n, point_kind::kOwn, 0);
    view->InvalidateTrackedBox();
    Changed();
    return;
  }
  Before(edit_change::kStructure);
  if (AltHeld()) {
    // Node h starts its contour from now on.
    const int32_t first = glyph->ContourStart(h);
    if (!glyph->SetStartPoint(h)) return;
    const int32_t last = glyph->ContourEnd(first);
    const int masters = glyph->Masters();
    const NODE* start = glyph->GetNode(first);
    if (start->Point(0, 0, masters) != glyph->GetNode(last)->Point(0, 0, masters)) {
      // The contour is made to end where it starts.
      NODE_BUFFER line;
      line.node.header = nLINE;
      for (int m = 0; m < masters; ++m)
        line.node.SetPoint(0, start->Point(0, m, masters), m, masters);
      // Everything that names the later nodes moves with them.
      glyph->ShiftNodeRefs(&view->context, last + 1, 1);
      glyph->InsertNode(&line.node, last + 1);
    }
  } else {
    int32_t at = h;
    // The first or last node of a contour cannot split it.
    if (!glyph->SplitContourAt(&at, 0)) return;
  }
  DropAuditFindings();
  view->Invalidate();
  Props0();
  Changed();
}

// ---------------------------------------------------------------------------
// Node-adding modes: a node inserted on a segment

void EDITTOOL::InsertNodeOnSegment(int32_t h, int32_t part, double t) {
  if (view == nullptr || !view->HasGlyph() || Locked(lock_bit::kOutline)) return;
  GLYPH* glyph = view->glyph;
  if (h < 0 || h >= glyph->NodeCount()) return;
  // Some hits take no node (a quadratic piece without the neighbours to
  // split it, or near its ends): the insertion then answers the node that
  // was hit, which must be neither converted nor given an undo point.
  // Trying on a copy first keeps the glyph and its history as they were.
  {
    GLYPH trial(*glyph);
    GEOMCONTEXT scratch = view->context;
    const int32_t count = trial.NodeCount();
    trial.InsertNodeAt(&scratch, h, t, part);
    if (trial.NodeCount() == count) return;
  }
  Before(edit_change::kStructure);
  view->context.ResetBounds();
  const int32_t n = glyph->InsertNodeAt(&view->context, h, t, part);
  if (n >= 0 && n < glyph->NodeCount()) {
    if (g_EditMode == edit_mode::kAddCorner) {
      glyph->NodeToLine(&view->context, n);
      glyph->GetNode(n)->header &= 0x0FFF;
    } else if (g_EditMode == edit_mode::kAddTangent) {
      glyph->GetNode(n)->header &= 0x0FFF;
    }
  }
  DropAuditFindings();
  glyph->SetCurrentNode(view->context, n, point_kind::kOwn, 0);
  view->InvalidateTrackedBox();
  Changed();
}

// ---------------------------------------------------------------------------
// The node press: a new node at an empty place, or the modifier presses on
// a hit, and then the drag

void EDITTOOL::NodePress(uint32_t flags, int32_t x, int32_t y, int32_t h, int32_t part, double t) {
  if (view == nullptr || !view->HasGlyph() || Locked(lock_bit::kOutline)) return;
  GLYPH* glyph = view->glyph;
  GEOMCONTEXT& context = view->context;

  if (h < 0) {
    if (g_EditMode < edit_mode::kAddCorner || g_EditMode > edit_mode::kAddTangent) return;
    ClampPoint(&x, &y);
    const SPOINT p = ClampedFontPoint(x, y);
    const int masters = glyph->Masters();
    const int32_t count = glyph->NodeCount();
    const int32_t q = glyph->currentNode;
    // A current end node of a contour is continued; anything else starts
    // a new contour after the last one.
    const bool continues = count > 0 && q >= 0 && q < count &&
                           glyph->currentPoint != point_kind::kSegment && glyph->ContourEnd(q) == q;
    const int32_t place = continues ? q + 1 : count;
    NODE_BUFFER made;
    made.node.header = continues ? edit_tool_nodes_detail::ContinuationKind(g_EditMode, AltHeld()) : nMOVE;
    for (int m = 0; m < masters; ++m)
      made.node.SetPoint(0, p, m, masters);

    // Room first, so that the references are never renumbered for a node
    // that could not be inserted.
    glyph->Reserve(NODE::Size(made.node.header, masters));
    if (glyph->Error()) return;
    Before(edit_change::kStructure);
    glyph->UnselectAll();
    glyph->ShiftNodeRefs(&context, place, 1);
    if (continues) {
      NODE* before = glyph->GetNode(q);
      if (made.node.header == nCURVE) {
        for (int m = 0; m < masters; ++m) {
          SPOINT c1, c2;
          edit_tool_nodes_detail::NewCurveHandles(*glyph, q, p, m, &c1, &c2);
          made.node.SetPoint(1, c1, m, masters);
          made.node.SetPoint(2, c2, m, masters);
        }
        if (before->Kind() == nLINE || before->Kind() == nCURVE) edit_tool_nodes_detail::MakeSmooth(before);
      } else if (g_EditMode == edit_mode::kAddTangent) {
        edit_tool_nodes_detail::MakeSmooth(before);
      }
    }
    glyph->InsertNode(&made.node, place);
    // The findings name nodes by index, and those after the new one moved.
    DropAuditFindings();
    view->Invalidate();
    selectionDrag = glyph->IsSegmentSelected(place, point_kind::kOwn, edit_tool_nodes_detail::kOnNode);
    // The user places the new node by dragging it; the modifiers of the
    // press chose its kind and mean nothing to the drag.
    const uint32_t released = flags & ~uint32_t(ui::mk::kControl | ui::mk::kShift);
    StartDrag(released, x, y, place, point_kind::kOwn, edit_tool_nodes_detail::kOnNode, true);
    return;
  }

  if (h >= glyph->NodeCount()) return;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool alt = AltHeld();
  const bool onNode = t == edit_tool_nodes_detail::kOnNode;
  const int s = glyph->IsSegmentSelected(h, part, t);
  selectionDrag = s;

  if (ctrl && !shift && !alt && onNode && part == point_kind::kOwn) {
    Props(element_kind::kNode, h);
    return;
  }
  if (ctrl && alt && onNode && part == point_kind::kOwn && !glyph->GetNode(h)->IsSelected()) {
    Before(edit_change::kStructure);
    int32_t at = h;
    if (!glyph->SplitContourAt(&at, 0)) {
      // The undo point stays: the press was meant as a change.
      ui::MessageBeep(0);
      return;
    }
    // The new move renumbers the nodes after it: the findings are stale.
    DropAuditFindings();
    glyph->UnselectAll();
    view->Invalidate();
    Props0();
    Changed();
    return;
  }
  if ((flags & ui::mk::kRButton) != 0 && !onNode) {
    Before(edit_change::kStructure);
    context.ResetBounds();
    const int32_t n = glyph->InsertNodeAt(&context, h, t, part);
    DropAuditFindings();
    glyph->SetCurrentNode(context, n, point_kind::kOwn, 0);
    view->InvalidateTrackedBox();
    Changed();
    return;
  }
  if (alt && s == 0 && !onNode) {
    if (glyph->GetNode(h)->Kind() == nCURVE) {
      Before(edit_change::kCurveKind);
      glyph->FreeTrueTypeData();
      context.ResetBounds();
      if (shift)
        glyph->CurveToQuadratic(&context, h);
      else
        glyph->BalanceCurve(&context, h);
      DropAuditFindings();
      glyph->SetCurrentNode(context, h, point_kind::kSegment, 0);
      view->InvalidateTrackedBox();
      Changed();
      return;
    }
    Before(edit_change::kSegmentToCurve);
    context.ResetBounds();
    if (glyph->GetNode(h)->Kind() == nOFF)
      glyph->OffRunToCurve(&context, h);
    else
      glyph->LineToCurve(&context, h);
    DropAuditFindings();
    glyph->SetCurrentNode(context, h, point_kind::kSegment, 0);
    view->InvalidateTrackedBox();
    Changed();
    // The new curve under the pointer is dragged by the same press.
    int32_t hitPart = 0;
    double hitT = edit_tool_nodes_detail::kOnNode;
    const int32_t hit = glyph->HitSegment(context, HitDistance(), SPOINT::Clamped(x, y),
                                          CONTOUR::kHitSegments, &hitPart, &hitT, -1);
    if (hit < 0 || hit >= glyph->NodeCount()) return;
    selectionDrag = glyph->IsSegmentSelected(hit, hitPart, hitT);
    StartDrag(flags, x, y, hit, hitPart, hitT, false);
    return;
  }
  StartDrag(flags, x, y, h, part, t, false);
}

// ---------------------------------------------------------------------------
// The Erase mode's brush after its press

void EDITTOOL::EraseMove(uint32_t, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || Locked(lock_bit::kOutline)) return;
  // Every move erases: the brush has no dead zone.
  ClampPoint(&x, &y);
  ERASETOOL::EraseAt(view, x, y);
  AutoScroll(x, y, 0, 1);
}

void EDITTOOL::EraseRelease() {
  if (view == nullptr) return;
  bool echoRemoved = false;
  if (view->glyph != nullptr && view->glyph->viewOutline) {
    view->glyph->FreeViewOutline();
    echoRemoved = true;
  }
  StopAutoScroll();
  ui::Window::ReleaseCapture();
  busy = 0;
  if (echoRemoved) view->Invalidate();
  Changed();
}

// ---------------------------------------------------------------------------
// Contours inside a contour

void SelectContoursInside(GLYPH* glyph, int32_t n) {
  if (glyph == nullptr || n < 0 || n >= glyph->NodeCount()) return;
  const int32_t first = glyph->ContourStart(n);
  const int32_t last = glyph->ContourEnd(n);

  // Node n's contour alone, flattened on master 0 in font units: its polygon is
  // the region the other contours' starts are tested against.
  GLYPH alone(glyph->Masters());
  alone.AppendNodes(*glyph, first, last - first + 1);
  GEOMCONTEXT fontUnits;
  fontUnits.master = 0;
  std::vector<IPOINT> polygon;
  std::vector<int32_t> counts;
  int32_t points = 0;
  if (alone.Flatten(&fontUnits, &polygon, &counts, nullptr, &points, 0) < 0 || polygon.size() < 3)
    return;

  const int masters = glyph->Masters();
  for (int32_t start = 0; start < glyph->NodeCount(); start = glyph->ContourEnd(start) + 1) {
    if (start == first) continue;
    // A lone point has no polygon, so no first point to test.
    if (glyph->ContourEnd(start) == start) continue;
    const SPOINT p = glyph->GetNode(start)->Point(0, 0, masters);
    if (!edit_tool_nodes_detail::InsidePolygon(polygon.data(), polygon.size(), IPOINT{p.x, p.y}))
      continue;
    GEOMCONTEXT box;
    glyph->ToggleContourSelection(box, start);
  }
}
