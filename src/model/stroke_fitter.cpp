/*
 * Replaces a run of outline nodes by smooth cubics in two ways that share a range check and a
 * splice. One solves a single curve per master over the whole range; the other feeds one master's
 * points to the fitter, whose finished curves the sink appends as nodes to a temporary contour.
 * The outline changes in the final splice, so the nodes being read stay put during the fit.
 */
#include "model/stroke_fitter.h"

#include <algorithm>

#include "model/model_helpers.h"

namespace {

IPOINT NodePoint(const NODE* node, int k, int m, int masters) {
  return ShortPointToPoint(node->Point(k, m, masters));
}

}  // namespace

APPROX_ITERATOR::APPROX_ITERATOR(CONTOUR* out, const SPOINT* shifts)
    : output(out), offsets(shifts), masters(out->Masters()) {}

void APPROX_ITERATOR::Append(uint16_t kind, const IPOINT* points) {
  NODE_BUFFER buffer;
  // The low four bits of the kind give the number of points, so they also set how many entries the
  // caller must supply.
  buffer.node.header = kind;
  for (int k = 0; k < (kind & 0x0F); ++k) {
    for (int m = 0; m < masters; ++m) {
      const SPOINT offset = offsets ? offsets[m] : SPOINT{};
      // The sum is taken in 64 bits before it is limited, so it cannot wrap: 32760 with an offset
      // of 20 gives 32767.
      buffer.node.SetPoint(k,
                           SPOINT(ClampToInt16(int64_t(points[k].x) + offset.x),
                                  ClampToInt16(int64_t(points[k].y) + offset.y)),
                           m, masters);
    }
  }
  output->AppendNode(&buffer.node);
}

void APPROX_ITERATOR::QuadTo(const SHORTSPLINE& piece, int last) {
  // Pieces travel in doubled coordinates; halving truncates toward zero.
  const IPOINT control{piece.p1.x / 2, piece.p1.y / 2};
  Append(nOFF, &control);
  if (last) {
    const IPOINT end{piece.p2.x / 2, piece.p2.y / 2};
    Append(nLINE, &end);
  }
}

void APPROX_ITERATOR::CurveTo(const CURVE& curve) {
  // A curve node holds its end point first, then its two controls.
  const IPOINT points[3] = {curve.p3, curve.p1, curve.p2};
  Append(nCURVE, points);
}

STROKE_FITTER::STROKE_FITTER(CONTOUR_ITERATOR* target) : sink(target) {}

void STROKE_FITTER::Begin(const IPOINT& first, const SPOINT* startDirection,
                          const SPOINT* endDirection) {
  if (startDirection) startTangent = ShortPointToPoint(*startDirection);
  if (endDirection) endTangent = ShortPointToPoint(*endDirection);
  accumulator.Begin(Real(first));
  pending = CURVE(first, first, first, first);
}

// The new fit starts where the sent curve ends and takes the point at once, so the chain has no
// gap. Counting the curve makes later trials start with a free direction.
void STROKE_FITTER::Commit(const IPOINT& point) {
  sink->CurveTo(pending);
  accumulator.Begin(Real(pending.p3));
  accumulator.AddPoint(Real(point));
  ++committed;
}

void STROKE_FITTER::AddPoint(const IPOINT& point, int last) {
  accumulator.AddPoint(Real(point));
  CURVE trial;
  accumulator.GetCurve(&trial, committed == 0 ? startTangent : freeTangent,
                       last ? endTangent : freeTangent);
  // The error is a weighted squared distance; the bound grows almost linearly
  // with the fitted length and is half the tolerance for a stretch of none.
  const double length = accumulator.savedLength;
  // At tolerance 10, length 0 allows an error of 5 and length 10 about 100.8.
  if (accumulator.error > tolerance * (length + 1 / (length + 2))) {
    const IPOINT end = pending.p3;
    Commit(point);
    // The point that broke the bound gets a straight piece with its handles on its ends. If it is
    // also the last point, this piece is sent below, without the end direction.
    pending = CURVE(end, end, point, point);
  } else {
    pending = trial;
  }
  if (last) Commit(point);
}

// Shortens j in place: i = 2, j = 9 in a contour ending at 6 gives j = 6, while i = 6 leaves
// nothing to fit and is refused.
bool CONTOUR::ClampFitRange(int32_t i, int32_t* j) const {
  if (Error() || i < 0 || i >= NodeCount() || *j <= i) return false;
  // Past the contour's end the range would swallow the next contour's move.
  *j = std::min(*j, ContourEnd(i));
  return *j > i;
}

// Node i stays as the start point. With i = 2, j = 5 and two new nodes, these enter at 6 and 7,
// nodes 3 to 5 go, and the new ones end up at 3 and 4.
void CONTOUR::SpliceFitNodes(int32_t i, int32_t j, const CONTOUR& replacement) {
  const int32_t added = replacement.NodeCount();
  if (replacement.Error() || added == 0) return;
  // The new nodes go in behind the range before the old ones go, so that an
  // outline that cannot grow keeps every node it had.
  InsertNodes(replacement, j + 1, 0, added);
  if (Error()) return;
  FreeTrueTypeData();
  ShiftNodeRefs(nullptr, j + 1, added);
  OnNodeRemoved(nullptr, i + 1, j - i);
  DeleteNodes(i + 1, j - i);
  NodesRenumbered();
}

int CONTOUR::ReplaceRangeWithCurve(int32_t i, int32_t j, int startTangent, int endTangent) {
  if (!ClampFitRange(i, &j)) return 1;
  const int masters = Masters();
  const NODE* first = GetNode(i);
  const NODE* last = GetNode(j);

  // The node whose point gives the direction arriving at node i.
  const NODE* startRef = nullptr;
  int startPoint = 0;
  if (startTangent) {
    switch (first->Kind()) {
      case nCURVE:
        startRef = first;
        startPoint = 2;
        break;
      case nMOVE:
        startRef = GetNode(ContourEnd(i));
        break;
      case nLINE:
      case nOFF:
        if (i > 0) startRef = GetNode(i - 1);
        break;
      default:
        break;
    }
  }
  // The node whose point gives the direction leaving node j: the next one,
  // or the contour's move when node j closes it.
  const NODE* endRef = nullptr;
  int endPoint = 0;
  if (endTangent) {
    int32_t after = j + 1;
    if (after >= NodeCount() || GetNode(after)->Kind() == nMOVE) after = ContourStart(j);
    endRef = GetNode(after);
    // A following curve leaves along its first control, point 1; its point 0 is its far end.
    endPoint = endRef->Kind() == nCURVE ? 1 : 0;
  }

  NODE_BUFFER buffer;
  buffer.node.header = nCURVE;
  CURVEAPPROX fit;
  for (int m = 0; m < masters; ++m) {
    IPOINT previous = NodePoint(first, 0, m, masters);
    fit.Begin(Real(previous));
    const NODE* node = first;
    for (int32_t k = i + 1; k <= j; ++k) {
      node = NextNode(node, masters);
      const IPOINT end = NodePoint(node, 0, m, masters);
      // Curve nodes count with their whole shape; other kinds, off-curve nodes included, add just
      // their point 0.
      if (node->Kind() == nCURVE)
        fit.AddCurveSegment(
            CURVE(previous, NodePoint(node, 1, m, masters), NodePoint(node, 2, m, masters), end));
      else
        fit.AddPoint(Real(end));
      previous = end;
    }
    const IPOINT from = NodePoint(first, 0, m, masters), to = NodePoint(last, 0, m, masters);
    const IPOINT t0 =
        startRef ? PointDiff(from, NodePoint(startRef, startPoint, m, masters)) : IPOINT{};
    const IPOINT t1 = endRef ? PointDiff(NodePoint(endRef, endPoint, m, masters), to) : IPOINT{};
    CURVE c;
    fit.GetCurve(&c, t0, t1);
    // The end is copied from the old last node, not taken from the fit, so the next node still
    // joins exactly.
    buffer.node.SetPoint(0, last->Point(0, m, masters), m, masters);
    buffer.node.SetPoint(1, SPOINT(ClampToInt16(c.p1.x), ClampToInt16(c.p1.y)), m, masters);
    buffer.node.SetPoint(2, SPOINT(ClampToInt16(c.p2.x), ClampToInt16(c.p2.y)), m, masters);
  }

  CONTOUR replacement(masters);
  replacement.AppendNode(&buffer.node);
  SpliceFitNodes(i, j, replacement);
  return 1;
}

int CONTOUR::ReplaceRangeWithFit(int32_t m, const SPOINT* offsets, int32_t i, int32_t j,
                                 const SPOINT* startTangent, const SPOINT* endTangent) {
  if (m < 0 || m >= Masters() || !ClampFitRange(i, &j)) return 1;
  const int masters = Masters();
  CONTOUR replacement(masters);
  APPROX_ITERATOR sink(&replacement, offsets);
  STROKE_FITTER fitter(&sink);
  const NODE* node = GetNode(i);
  fitter.Begin(NodePoint(node, 0, m, masters), startTangent, endTangent);
  for (int32_t k = i + 1; k <= j; ++k) {
    node = NextNode(node, masters);
    // Reads point 0 of each node, so controls of curve nodes play no part. The flag at the clamped
    // j flushes the last curve before the splice.
    fitter.AddPoint(NodePoint(node, 0, m, masters), k == j);
  }
  SpliceFitNodes(i, j, replacement);
  return 1;
}
