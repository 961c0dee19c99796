/*
 * Builds the offset outline one segment behind its input. Init fills `source` and sets default
 * widths and style, the caller may then change those settings, and Run walks the nodes. Two
 * segments are held, the current one and the prepared next one, because a corner can move the end
 * of the first and the start of the second; a segment is therefore emitted only once its end join
 * is known. In a segment, s and e stay on the prepared source outline, while S and E are the
 * offset ends that joins may move.
 */
#include "geometry/contour_stroker.h"

#include <cmath>

#include "model/curve_kinds.h"
#include "model/outline_scans.h"
#include "model/simple_iterator.h"

namespace {

// Offsets beyond this many units leave the 16-bit outline anyway; holding the
// widths and the intermediate points to it keeps every sum within 32 bits.
constexpr double kMaxWidth = 1 << 20;
constexpr int64_t kMaxCoordinate = int64_t(1) << 28;

int32_t HoldCoordinate(int64_t v) {
  return int32_t(v < -kMaxCoordinate ? -kMaxCoordinate : v > kMaxCoordinate ? kMaxCoordinate : v);
}

double Distance(const IPOINT& a, const IPOINT& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// NaN fails both comparisons and passes through, so Run rejects non-finite widths before calling
// this.
double HoldWidth(double w) { return w < -kMaxWidth ? -kMaxWidth : w > kMaxWidth ? kMaxWidth : w; }

IPOINT Clamped16(const IPOINT& p) { return IPOINT{ClampToInt16(p.x), ClampToInt16(p.y)}; }

}  // namespace

IPOINT MovedPoint(const IPOINT& p, int64_t dx, int64_t dy) {
  return IPOINT{HoldCoordinate(int64_t(p.x) + dx), HoldCoordinate(int64_t(p.y) + dy)};
}

IPOINT HeldDifference(const IPOINT& a, const IPOINT& b) {
  return IPOINT{HoldCoordinate(int64_t(a.x) - b.x), HoldCoordinate(int64_t(a.y) - b.y)};
}

int IntersectLines(const DPOINT& d1, const DPOINT& d2, const IPOINT& p1, const IPOINT& p2, IPOINT* out) {
  const double den = d1.x * d2.y - d1.y * d2.x;
  // For unit directions den is the sine of the angle between the lines, so 0.08 refuses angles
  // under about 4.6 degrees, where the meeting point runs far away. The negated test also refuses
  // NaN.
  if (!(std::fabs(den) >= 0.08)) return 0;
  // t is the signed distance from p2 along d2. With d1 = (0, 1) from (0, 0) and d2 = (1, 0) from
  // (100, 100), den is -1 and t is -100, giving (0, 100).
  const double t = (d1.x * (double(p1.y) - p2.y) - d1.y * (double(p1.x) - p2.x)) / den;
  *out = MovedPoint(p2, RoundHalfDown(d2.x * t), RoundHalfDown(d2.y * t));
  return 1;
}

void CONTOUR_STROKER::Init(const CONTOUR& input) {
  // Free leaves `result` alone and the pointer is replaced below, so the caller must have taken an
  // earlier result by now.
  Free();
  masters = input.Masters();
  source = new CONTOUR(masters);
  {
    // The chain is built from its far end, as each iterator needs the address of the one it feeds:
    // input goes to curves, then inflections, extremes and copy.
    SIMPLE_ITERATOR copy(source);
    MAKE_EXTREMES_ITERATOR extremes(&copy);
    NO_PEREGIB_ITERATOR inflections(&extremes);
    TO_CURVES_ITERATOR curves(&inflections);
    input.Iterate(curves, 0, 0);
  }
  master = 0;
  result = new CONTOUR(masters);
  sink = new SIMPLE_ITERATOR(result);
  sink->Begin();
  widthX = widthY = 20.0;
  style = kRound;
  closed = 1;
  pendingMove = 0;
  current_ = next_ = SEGMENT{};
  contourStart_ = IPOINT{};
  contourActive_ = 0;
}

void CONTOUR_STROKER::Free() {
  delete sink;
  sink = nullptr;
  delete source;
  source = nullptr;
}

IPOINT CONTOUR_STROKER::NodePoint(const NODE* node, int k) const {
  return ShortPointToPoint(node->Point(k, master, masters));
}

IPOINT CONTOUR_STROKER::OffsetPoint(const IPOINT& a, const IPOINT& b, const IPOINT& p, DPOINT* u) const {
  *u = NormalizeVector(HeldDifference(b, a));
  // With width 20, upward travel, u = (0, 1), moves p by (20, 0), and travel to the right, u = (1,
  // 0), moves it by (0, -20).
  return MovedPoint(p, RoundHalfDown(u->y * wx_), -int64_t(RoundHalfDown(u->x * wy_)));
}

void CONTOUR_STROKER::FinishPreparing(SEGMENT& g) const {
  g.S = OffsetPoint(g.s, g.c1, g.s, &g.startTangent);
  g.E = OffsetPoint(g.c2, g.e, g.e, &g.endTangent);
  g.r1 = g.r2 = 1.0;
  IPOINT x0;
  if (g.isCurve && IntersectLines(g.startTangent, g.endTangent, g.s, g.e, &x0)) {
    // The ratio is handle length over the distance to the tangents' meeting point: a handle of 55
    // towards a point 100 away gives 0.55. The equality test avoids dividing by zero.
    g.r1 = x0 == g.s ? 0.0 : Distance(g.s, g.c1) / Distance(g.s, x0);
    g.r2 = x0 == g.e ? 0.0 : Distance(g.e, g.c2) / Distance(g.e, x0);
  }
}

void CONTOUR_STROKER::PrepareLine(SEGMENT& g, const IPOINT& s, const IPOINT& e) const {
  g.s = s;
  // Each handle sits on the opposite end, so both tangents come out as the direction from s to e.
  g.e = g.c1 = e;
  g.c2 = s;
  g.isCurve = 0;
  FinishPreparing(g);
}

void CONTOUR_STROKER::PrepareNode(SEGMENT& g, const IPOINT& s, const NODE* node) const {
  if (node->Kind() != nCURVE) {
    PrepareLine(g, s, NodePoint(node, 0));
    return;
  }
  g.s = s;
  g.e = NodePoint(node, 0);
  g.c1 = NodePoint(node, 1);
  g.c2 = NodePoint(node, 2);
  g.isCurve = 1;
  // A handle lying on its end point gives no tangent: borrow the other one.
  if (g.c1 == g.s) g.c1 = g.c2;
  if (g.c2 == g.e) g.c2 = NodePoint(node, 1);
  // Still true when both handles lie on the start point; the chord then supplies the tangent.
  if (g.c1 == g.s) g.c1 = g.e;
  if (g.c2 == g.e) g.c2 = g.s;
  FinishPreparing(g);
}

void CONTOUR_STROKER::SendMoveTo(const IPOINT& p) { sink->MoveTo(Clamped16(p)); }

void CONTOUR_STROKER::SendLineTo(const IPOINT& p) { sink->LineTo(Clamped16(p)); }

void CONTOUR_STROKER::SendCurveTo(const IPOINT& p0, const IPOINT& p1, const IPOINT& p2, const IPOINT& p3) {
  curve_ = CURVE(Clamped16(p0), Clamped16(p1), Clamped16(p2), Clamped16(p3));
  sink->CurveTo(curve_);
}

void CONTOUR_STROKER::EmitSegment() {
  SEGMENT& g = current_;
  // The current segment is the closing side here: only its joined end is wanted, as the contour's
  // starting point.
  if (pendingMove) {
    SendMoveTo(g.E);
    pendingMove = 0;
    return;
  }
  if (!g.isCurve) {
    SendLineTo(g.E);
    return;
  }
  IPOINT p1, p2, x;
  if (IntersectLines(g.startTangent, g.endTangent, g.S, g.E, &x)) {
    // Each offset handle keeps the share of the way to the tangents' meeting
    // point that the original handle has.
    const IPOINT toS = HeldDifference(x, g.S), toE = HeldDifference(x, g.E);
    // Uses S as the join left it, so the handles adapt to moved ends: S = (20, 0), x = (20, 80)
    // and r1 = 0.55 put p1 at (20, 44).
    p1 = MovedPoint(g.S, RoundHalfDown(toS.x * g.r1), RoundHalfDown(toS.y * g.r1));
    p2 = MovedPoint(g.E, RoundHalfDown(toE.x * g.r2), RoundHalfDown(toE.y * g.r2));
  } else {
    // Nearly parallel tangents have no usable meeting point, so the handles keep their original
    // vectors.
    const IPOINT h1 = HeldDifference(g.c1, g.s), h2 = HeldDifference(g.c2, g.e);
    p1 = MovedPoint(g.S, h1.x, h1.y);
    p2 = MovedPoint(g.E, h2.x, h2.y);
  }
  SendCurveTo(g.S, p1, p2, g.E);
}

// Joins the current segment to the prepared next one, emits the current one,
// and makes the next one current.
void CONTOUR_STROKER::Join() {
  // cross and dot are the sine and cosine of the turn. A positive cross is a left turn, which is
  // an outer corner when the widths are positive.
  const DPOINT a = current_.endTangent, b = next_.startTangent;
  const double cross = a.x * b.y - a.y * b.x;
  const double dot = a.x * b.x + a.y * b.y;
  IPOINT& E = current_.E;
  IPOINT& N = next_.S;
  IPOINT x;
  if (cross < 0) {
    // Inner corner: the crossing offsets are left for overlap removal.
    EmitSegment();
    SendLineTo(N);
  } else if (dot >= 0 && cross <= 0.7) {
    if (IntersectLines(a, b, E, N, &x)) {
      // Both ends must move before EmitSegment, which reads current_.E.
      E = N = x;
    } else {
      E = N = IPOINT{RoundHalfDown((double(E.x) + N.x) * 0.5), RoundHalfDown((double(E.y) + N.y) * 0.5)};
    }
    EmitSegment();
  } else if (style == kRound) {
    EmitSegment();
    // A right-angle turn has dot = 0, so k is 0.55197, close to the usual handle length for a
    // quarter circle; sharper turns lengthen the handles.
    const double k = (1 - dot) * 0.55197, kx = k * wx_, ky = k * wy_;
    SendCurveTo(E, MovedPoint(E, RoundHalfDown(kx * a.x), RoundHalfDown(ky * a.y)),
                MovedPoint(N, -int64_t(RoundHalfDown(kx * b.x)), -int64_t(RoundHalfDown(ky * b.y))), N);
  } else if (dot > 0 || (style == kWideMitre && cross > 0.5)) {
    // Reached for turns below 90 degrees, and with kWideMitre for turns below 150, where the sine
    // is still above 0.5.
    if (IntersectLines(a, b, E, N, &x)) E = N = x;
    EmitSegment();
  } else {
    // Both ends run on by the sine of the turn times the width, and a line joins them; a full
    // reversal has sine 0 and gets no extension.
    const double sx = cross * wx_, sy = cross * wy_;
    E = MovedPoint(E, RoundHalfDown(sx * a.x), RoundHalfDown(sy * a.y));
    N = MovedPoint(N, -int64_t(RoundHalfDown(sx * b.x)), -int64_t(RoundHalfDown(sy * b.y)));
    EmitSegment();
    SendLineTo(N);
  }
  current_ = next_;
}

void CONTOUR_STROKER::StartContour(const NODE* move, const NODE* last) {
  contourActive_ = 0;
  if (last == move) return;  // a lone point contributes nothing
  contourActive_ = 1;
  contourStart_ = NodePoint(move, 0);
  const IPOINT lastPoint = NodePoint(last, 0);
  if (closed == 1 && lastPoint != contourStart_) {
    // The output starts where the join at the start point leaves the
    // closing side's offset end.
    PrepareLine(current_, lastPoint, contourStart_);
    // The closing side is now current, so Run must still pass the first node to ProcessNode, whose
    // join fixes the starting point.
    pendingMove = 1;
    return;
  }
  pendingMove = 0;
  PrepareNode(current_, contourStart_, NextNode(move, masters));
  SendMoveTo(current_.S);
}

void CONTOUR_STROKER::ProcessNode(const NODE* node) {
  // Starts from e, not E, since the join may have moved E off the true offset.
  PrepareNode(next_, current_.e, node);
  Join();
}

void CONTOUR_STROKER::CloseContour() {
  if (!contourActive_) return;
  contourActive_ = 0;
  if (closed == 1 && current_.e != contourStart_) {
    PrepareLine(next_, current_.e, contourStart_);
    // Emits the last drawn segment and its join; the closing side becomes current but is not
    // emitted, leaving that edge to the contour's implicit closure.
    Join();
  } else {
    EmitSegment();
  }
}

int CONTOUR_STROKER::Run() {
  if (!sink || !source) return 0;
  if (!std::isfinite(widthX) || !std::isfinite(widthY)) return 0;
  // Overwrites the caller's setting, which stays changed until it is set again or Init runs.
  if (widthX < 0 || widthY < 0) style = kWideMitre;
  wx_ = HoldWidth(widthX);
  wy_ = HoldWidth(widthY);
  sink->Begin();
  contourActive_ = 0;
  const int32_t count = source->NodeCount();
  const NODE* node = count > 0 ? source->GetNode(0) : nullptr;
  for (int32_t i = 0; i < count; ++i, node = NextNode(node, masters)) {
    if (node->Kind() == nMOVE) {
      CloseContour();
      const NODE* last = node;
      for (int32_t j = i + 1; j < count; ++j) {
        const NODE* after = NextNode(last, masters);
        if (after->Kind() == nMOVE) break;
        last = after;
      }
      StartContour(node, last);
      if (contourActive_ && !pendingMove) {
        // The first segment is the current one already.
        ++i;
        node = NextNode(node, masters);
      }
    } else if (contourActive_) {
      ProcessNode(node);
    }
  }
  CloseContour();
  sink->End();
  return 1;
}
