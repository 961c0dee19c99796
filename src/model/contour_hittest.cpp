/*
 * Answers selection and structure questions about one contour or off-curve run, evaluates points
 * on segments, and finds the node or segment under a screen point. Nodes vary in size, so the
 * loops locate a first node with GetNode and step on with NextNode, taking ContourStart and
 * ContourEnd as inclusive limits. GetSegment works in font units through a copy of the context
 * without its view; HitSegment keeps the caller's context, so its points share the space of the
 * screen point. One template builds quadratic pieces for GetQuadraticPiece and GetSegment, while
 * HitSegment tracks a pending run as it walks.
 */
#include <algorithm>
#include <cstdlib>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/segments.h"

namespace {

// Flattening steps of the curve hit tests.
constexpr int kHitSteps = 40;

// The same window reading font units: its master or blend, no mapping.
GEOMCONTEXT FontContext(const GEOMCONTEXT& context) {
  // The view is dropped on a copy, so the caller's context keeps its own.
  GEOMCONTEXT font = context;
  font.view = nullptr;
  return font;
}

IPOINT ContextPoint0(const GEOMCONTEXT& context, const NODE* node, int masters) {
  IPOINT points[kMaxNodePoints]{};
  context.GetNodeIPoints(node, points, masters, 0);
  return points[0];
}

// The sum is formed in double, so two large coordinates cannot overflow before they are halved.
IPOINT RoundedMidpoint(const IPOINT& a, const IPOINT& b) {
  return IPOINT{RoundHalfDown((double(a.x) + b.x) * 0.5), RoundHalfDown((double(a.y) + b.y) * 0.5)};
}

// The quadratic piece around off-curve node i with each node's on-curve point
// taken by pointOf; 0 when node i has none.
template <typename PointOf>
int QuadraticPieceOf(const CONTOUR& c, int32_t i, PointOf pointOf, IPOINT out[3]) {
  // Node 0 has no node before it to start a piece from.
  if (i <= 0 || i >= c.NodeCount()) return 0;
  const NODE* p = c.GetNode(i - 1);
  const NODE* q = NextNode(p, c.Masters());
  if (q->Kind() != nOFF) return 0;
  const NODE* r = i + 1 < c.NodeCount() ? NextNode(q, c.Masters()) : nullptr;
  if (r && r->Kind() == nCURVE) return 0;
  // The last piece of a contour runs back to its start.
  if (!r || r->Kind() == nMOVE) r = c.GetNode(c.ContourStart(i));
  const IPOINT control = pointOf(q);
  // Between two off-curve neighbours the on-curve point is implied: with p at (0, 0) and the
  // control at (10, 20) the piece starts at (5, 10). An on-curve neighbour gives its own point.
  out[0] = p->Kind() == nOFF ? RoundedMidpoint(pointOf(p), control) : pointOf(p);
  out[1] = control;
  out[2] = r->Kind() == nOFF ? RoundedMidpoint(control, pointOf(r)) : pointOf(r);
  return 1;
}

}  // namespace

int CONTOUR::IsContourSelected(int32_t i) const {
  if (i < 0 || i >= nodeCount_) return 0;
  const int32_t last = ContourEnd(i);
  int32_t k = ContourStart(i);
  // The step after the last node only computes an address; k <= last fails before that address is
  // read.
  for (const NODE* node = GetNode(k); k <= last; ++k, node = NextNode(node, masters_))
    if (!node->IsSelected()) return 0;
  return 1;
}

void CONTOUR::ToggleContourSelection(GEOMCONTEXT& context, int32_t i) {
  // Emptied before the index check, so a missing node leaves an empty redraw box rather than the
  // previous one.
  context.ResetBounds();
  if (i < 0 || i >= nodeCount_) return;
  const int32_t last = ContourEnd(i);
  int32_t k = ContourStart(i);
  for (NODE* node = GetNode(k); k <= last; ++k, node = NextNode(node, masters_)) {
    // Each node flips on its own, so a partly selected contour comes out inverted, not uniform.
    node->header ^= nSELECTED;
    context.IncludeNode(node, masters_, 0);
  }
}

void CONTOUR::UnselectContour(GEOMCONTEXT& context, int32_t i) {
  context.ResetBounds();
  if (i < 0 || i >= nodeCount_) return;
  const int32_t last = ContourEnd(i);
  int32_t k = ContourStart(i);
  for (NODE* node = GetNode(k); k <= last; ++k, node = NextNode(node, masters_)) {
    node->header &= uint16_t(~nSELECTED);
    context.IncludeNode(node, masters_, 0);
  }
}

// Contours lie one after another in the node data, so two nodes share a contour exactly when their
// contours end at the same node.
int CONTOUR::InDifferentContours(int32_t i, int32_t j) const {
  return ContourEnd(i) != ContourEnd(j) ? 1 : 0;
}

// Walks forward from node 0 because variable-size nodes cannot be stepped backwards, remembering
// the latest on-curve index. A result of 0 can therefore mean node 0 itself or that none was
// found.
int32_t CONTOUR::PrevOnCurveNode(int32_t i) const {
  if (i < 0 || i >= nodeCount_) return 0;
  int32_t found = 0;
  const NODE* node = GetNode(0);
  for (int32_t k = 0; k <= i; ++k, node = NextNode(node, masters_))
    if (node->Kind() != nOFF) found = k;
  return found;
}

int32_t CONTOUR::OffRunEnd(int32_t i) const {
  if (i < 0 || i >= nodeCount_) return i;
  const NODE* node = GetNode(i);
  if (node->Kind() != nOFF) return i;
  // For the kinds move, off, off, line and i = 1, the loop advances i to 2, meets the line and
  // stops, giving 2. A run reaching the end of the outline gives the last node.
  while (i + 1 < nodeCount_) {
    node = NextNode(node, masters_);
    if (node->Kind() != nOFF) break;
    ++i;
  }
  return i;
}

// Reads one stored master without a context, so the blend (m = -1) is refused here.
int CONTOUR::GetQuadraticPiece(IPOINT out[3], int32_t i, int32_t m) const {
  if (m < 0 || m >= masters_) return 0;
  auto pointOf = [&](const NODE* node) {
    return node->PointCount() > 0 ? ShortPointToPoint(node->Point(0, m, masters_)) : IPOINT{};
  };
  return QuadraticPieceOf(*this, i, pointOf, out);
}

IPOINT CONTOUR::GetSegment(const GEOMCONTEXT& context, int32_t i, int32_t j, double t,
                           DPOINT* normal) const {
  if (normal) *normal = DPOINT{};
  if (i < 0 || i >= nodeCount_) return IPOINT{};
  const GEOMCONTEXT font = FontContext(context);
  const NODE* node = GetNode(i);
  IPOINT points[kMaxNodePoints]{};
  font.GetNodeIPoints(node, points, masters_, 0);
  const int kind = node->Kind();

  auto straight = [&]() {
    // A contour's move closes it: its segment comes from the contour's last node.
    const int32_t before = kind == nMOVE ? ContourEnd(i) : i - 1;
    // With no node before it, the segment shrinks to the node's own point.
    const IPOINT from = before >= 0 ? ContextPoint0(font, GetNode(before), masters_) : points[0];
    const VECTOR line{from, points[0]};
    if (normal) *normal = line.UnitNormal();
    return RoundRealPoint(line.PointAt(t));
  };

  // Tested before t, so a leg of a control polygon, which HitSegment reports as part 3, can be
  // evaluated at any t, even 1.
  if (j == 3) return straight();
  // At exactly 1 the stored point is returned without evaluating a curve, and the normal stays (0,
  // 0).
  if (t != 1) {
    switch (kind) {
      case nMOVE:
      case nLINE:
        return straight();
      case nCURVE: {
        const IPOINT from = i > 0 ? ContextPoint0(font, GetNode(i - 1), masters_) : points[0];
        // A curve node stores its end point first, so points[0] goes last here.
        const CURVE curve(from, points[1], points[2], points[0]);
        if (normal) *normal = curve.UnitNormal(t);
        return RoundRealPoint(curve.PointAt(t));
      }
      case nOFF: {
        // The piece is made of the points the window shows, blended ones included.
        IPOINT piece[3];
        if (!QuadraticPieceOf(
                *this, i, [&](const NODE* n) { return ContextPoint0(font, n, masters_); }, piece))
          return points[0];
        const SHORTSPLINE spline(piece[0], piece[1], piece[2]);
        if (normal) *normal = spline.UnitNormal(t);
        return RoundRealPoint(spline.PointAt(t));
      }
      default:
        return points[0];
    }
  }
  return j >= 0 && j < node->PointCount() ? points[j] : points[0];
}

int32_t CONTOUR::HitSegment(const GEOMCONTEXT& context, int16_t d, SPOINT screen, int flags,
                            int32_t* part, double* t, int32_t skip) const {
  auto result = [&](int32_t node, int32_t p, double at) {
    if (part) *part = p;
    if (t) *t = at;
    return node;
  };
  if (part) *part = 0;
  if (t) *t = 1.0;

  // The current node of a glyph, with the handles around it, comes first.
  if (const auto* glyph = dynamic_cast<const GLYPH*>(this)) {
    // This test ignores the flags, so the current node can be hit even when only segments are
    // asked for.
    int32_t currentPart = 0;
    const int32_t hit = glyph->HitCurrentNode(context, d, screen, &currentPart);
    if (hit >= 0 && hit != skip) return result(hit, currentPart, 1.0);
  }
  // The walk and the final closeContour below both rely on at least one node.
  if (nodeCount_ == 0) return -1;

  const IPOINT at{screen.x, screen.y};
  const bool testNodes = (flags & kHitNodes) && (context.flags & GEOMCONTEXT::kShowNodes);
  const bool onlySelected = (flags & kHitSelectedOnly) != 0;
  // A negative distance is nothing near; the segment kernels would square it.
  bool testSegments = (flags & kHitSegments) && d >= 0;

  auto hitLine = [&](const IPOINT& a, const IPOINT& b, double* param) {
    HITTEST hit(at.x, at.y, d);
    if (!VECTOR{a, b}.ProjectPoint(&hit)) return false;
    *param = hit.t;
    return true;
  };
  auto hitCurve = [&](const CURVE& curve, double* param) {
    HITTEST hit(at.x, at.y, d);
    if (!curve.HitTest(&hit, kHitSteps)) return false;
    *param = hit.t;
    return true;
  };
  auto hitSpline = [&](const SHORTSPLINE& spline, double* param) {
    HITTEST hit(at.x, at.y, d);
    if (!spline.HitTest(&hit, kHitSteps)) return false;
    *param = hit.t;
    return true;
  };

  int32_t remembered = -1;
  int32_t rememberedPart = 0;

  IPOINT previous{};
  bool previousSelected = false;
  int32_t contourStart = 0;
  IPOINT start{};
  bool startSelected = false;
  // A pending quadratic run: the on-curve start of the next piece, its
  // control point (node pendingNode) and where the control leg before it starts.
  bool pending = false;
  // runStart and legStart agree only for the first piece of a run; later the piece starts at an
  // implied midpoint but its leg at the previous control point.
  IPOINT runStart{};
  IPOINT control{};
  IPOINT legStart{};
  int32_t pendingNode = -1;

  // The piece from runStart over the pending control to pieceEnd; with control
  // points shown, first the two control legs around it (the second one runs to
  // legEnd, the point of node endNode). -1 when nothing is hit.
  auto testPiece = [&](const IPOINT& legEnd, const IPOINT& pieceEnd, int32_t endNode) -> int32_t {
    double param = 0;
    if (context.flags & GEOMCONTEXT::kShowControlPoints) {
      if (hitLine(legStart, control, &param)) return result(pendingNode, 3, param);
      if (hitLine(control, legEnd, &param)) return result(endNode, 3, param);
    }
    // The hit is reported on the control's node, the index under which GetSegment evaluates this
    // piece at t.
    if (hitSpline(SHORTSPLINE(runStart, control, pieceEnd), &param))
      return result(pendingNode, 0, param);
    return -1;
  };
  // Closes the contour that ends at the previous node.
  auto closeContour = [&]() -> int32_t {
    // Cleared before the early return, so a run left open never leaks into the next contour.
    const bool wasPending = pending;
    pending = false;
    if (!testSegments || (onlySelected && !(previousSelected && startSelected))) return -1;
    if (wasPending) return testPiece(start, start, contourStart);
    double param = 0;
    // The closing line belongs to the contour's first node, matching how GetSegment treats a move.
    if (hitLine(previous, start, &param)) return result(contourStart, 0, param);
    return -1;
  };

  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount_; ++i, node = NextNode(node, masters_)) {
    IPOINT points[kMaxNodePoints]{};
    context.GetNodeIPoints(node, points, masters_, 0);
    const int kind = node->Kind();
    const bool hasPoint = node->PointCount() > 0;
    // A node without points repeats the previous position, so the next segment still starts from
    // the last real point.
    const IPOINT p = hasPoint ? points[0] : previous;
    const bool selected = node->IsSelected();
    if (i == 0) {
      start = p;
      startSelected = selected;
    }

    if (testNodes && hasPoint && i != skip && (!onlySelected || selected)) {
      int32_t hitPart = -1;
      // Handles are tried before the node's point, so a handle lying on its node is the one
      // reported.
      if (kind == nCURVE && (context.flags & GEOMCONTEXT::kShowControlPoints)) {
        if (points[1].IsNear(at, d))
          hitPart = 1;
        else if (points[2].IsNear(at, d))
          hitPart = 2;
      }
      if (hitPart < 0 && points[0].IsNear(at, d)) hitPart = 0;
      if (hitPart >= 0) {
        if (!(flags & kHitLastNode)) return result(i, hitPart, 1.0);
        // A later node under the point replaces this one; segments no longer count.
        remembered = i;
        rememberedPart = hitPart;
        testSegments = false;
      }
    }

    // A segment counts as selected only when the nodes at both its ends are.
    const bool segmentHere = testSegments && (!onlySelected || (previousSelected && selected));
    int32_t hit = -1;
    double param = 0;
    switch (kind) {
      case nMOVE:
        // The old contour must be closed before start, startSelected and contourStart are
        // overwritten, since closeContour reads all three.
        if (i > 0) hit = closeContour();
        contourStart = i;
        start = p;
        startSelected = selected;
        break;
      case nLINE:
        if (pending) {
          // After an off-curve node the line node only supplies the end of the last quadratic
          // piece; no straight segment is tested.
          if (segmentHere) hit = testPiece(p, p, i);
          pending = false;
        } else if (segmentHere && hitLine(previous, p, &param)) {
          hit = result(i, 0, param);
        }
        break;
      case nCURVE:
        if (pending) {
          // A cubic straight after an off-curve point: the run ends on that point.
          if (segmentHere) hit = testPiece(control, control, pendingNode);
          pending = false;
        }
        if (hit < 0 && segmentHere && hitCurve(CURVE(previous, points[1], points[2], p), &param))
          hit = result(i, 0, param);
        break;
      case nOFF:
        // The first off-curve node only opens the run: its piece cannot be tested until the next
        // node tells where it ends.
        if (!pending) {
          pending = true;
          runStart = legStart = previous;
        } else {
          // With the run starting at (0, 0) and controls (10, 20) and (30, 20), the first piece
          // ends at (20, 20). The next piece then has runStart (20, 20) and legStart (10, 20). The
          // 64-bit sum avoids overflow.
          const IPOINT mid{int32_t((int64_t(control.x) + p.x) / 2),
                           int32_t((int64_t(control.y) + p.y) / 2)};
          if (segmentHere) hit = testPiece(p, mid, i);
          runStart = mid;
          legStart = control;
        }
        control = p;
        pendingNode = i;
        break;
      default:
        break;
    }
    // The first segment hit ends the walk, so it wins over the point of a later node in the same
    // place.
    if (hit >= 0) return hit;
    previous = p;
    previousSelected = selected;
  }
  // No move follows the last contour, so it is closed here.
  const int32_t hit = closeContour();
  if (hit >= 0) return hit;

  // Reached with a remembered node only under kHitLastNode; segment tests were off from its first
  // hit on, so nothing after it could return early.
  if (remembered >= 0) return result(remembered, rememberedPart, 1.0);
  return -1;
}
