// The node drag engine: one grabbed element of a glyph's outline (a node with
// its control points, one control point, or a point anywhere on a segment)
// follows the mouse while the outline keeps its connections. The start
// classifies the grab once into one of 33 modes; every step then places the
// outline for the whole displacement since the start. Also the glyph's node
// snapping, which drives the engine.
//
// Coordinates are 16-bit; a point the engine computes beyond that range is
// clamped to it.
#include "model/node_drag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/model_helpers.h"

namespace {

constexpr uint16_t kSmoothBit = 0x1000;
constexpr uint16_t kFixedBit = 0x2000;

// Share of the chord to a neighbour that a re-aimed handle of mode 30 takes.
constexpr double kCircleHandle = 0.39;
// Below this the circle through three points is taken as a straight line.
constexpr double kCollinear = 0.001;
// Below this |u1 x u2| a bend's two tangents count as parallel.
constexpr double kParallel = 0.08;

SPOINT ToShort(int64_t x, int64_t y) {
  return SPOINT(ClampToInt16(x), ClampToInt16(y));
}

DPOINT DeltaOf(SPOINT a, SPOINT b) {
  return DPOINT{double(a.x) - b.x, double(a.y) - b.y};
}
DPOINT Scaled(DPOINT v, double k) {
  return DPOINT{v.x * k, v.y * k};
}
double Length(DPOINT v) {
  return std::hypot(v.x, v.y);
}
// The zero vector stays zero.
DPOINT Norm(DPOINT v) {
  const double length = Length(v);
  return length > 0 ? DPOINT{v.x / length, v.y / length} : DPOINT{};
}

// p + round(v) and p - round(v), coordinate by coordinate.
SPOINT Plus(SPOINT p, DPOINT v) {
  return ToShort(int64_t(p.x) + RoundHalfDown(v.x), int64_t(p.y) + RoundHalfDown(v.y));
}
SPOINT Minus(SPOINT p, DPOINT v) {
  return ToShort(int64_t(p.x) - RoundHalfDown(v.x), int64_t(p.y) - RoundHalfDown(v.y));
}

bool Within3(SPOINT a, SPOINT b) {
  return std::abs(a.x - b.x) <= 3 && std::abs(a.y - b.y) <= 3;
}

void MoveBy(SPOINT* p, IPOINT d) {
  if (p) *p = ToShort(int64_t(p->x) + d.x, int64_t(p->y) + d.y);
}

// The point a line through `origin` along the unit vector u takes nearest to q.
SPOINT ProjectOnLine(SPOINT origin, DPOINT u, DPOINT q) {
  const double lambda = (q.x - origin.x) * u.x + (q.y - origin.y) * u.y;
  return Plus(origin, Scaled(u, lambda));
}

// Read access to one master of an outline by node index, for the start.
struct MasterView {
  const CONTOUR& c;
  int m;

  const NODE* Node(int32_t n) const { return n >= 0 && n < c.NodeCount() ? c.GetNode(n) : nullptr; }
  int Kind(int32_t n) const {
    const NODE* node = Node(n);
    return node ? node->Kind() : 0;
  }
  uint16_t Header(int32_t n) const {
    const NODE* node = Node(n);
    return node ? node->header : 0;
  }
  bool IsCurve(int32_t n) const { return Kind(n) == nCURVE; }
  bool Smooth(int32_t n) const { return (Header(n) & kSmoothBit) != 0; }
  bool Flagged(int32_t n) const { return (Header(n) & kNodeFlagBits) != 0; }
  bool Fixed(int32_t n) const { return (Header(n) & kFixedBit) != 0; }
  // Point k of node n; (0, 0) when there is none.
  SPOINT Pt(int32_t n, int k) const {
    const NODE* node = Node(n);
    return node && k < node->PointCount() ? node->Point(k, m, c.Masters()) : SPOINT();
  }
  bool IsLast(int32_t n) const { return n + 1 >= c.NodeCount() || Kind(n + 1) == nMOVE; }
  // Around the contour: a move node follows its contour's last node.
  int32_t Before(int32_t n) const { return Kind(n) == nMOVE || n == 0 ? c.ContourEnd(n) : n - 1; }
  int32_t After(int32_t n) const { return IsLast(n) ? c.ContourStart(n) : n + 1; }
};

// Bending a curve at 0.07 < t < 0.93: the weights that make the grabbed
// point follow the mouse, the tangents to keep and the mode.
void SetUpBend(NODEDRAG& s, const MasterView& v, double t, uint16_t options) {
  const int32_t i = s.node;
  const double u = 1 - t;
  const double p = t * u;
  s.k1 = 1 / (3 * t * t * u);
  s.k2 = 1 / (3 * t * u * u);
  s.k3 = u / t;
  s.k4 = t / u;
  const double q = 3 * p * (1 - 2 * p);
  s.k5 = u / q;
  s.k6 = t / q;

  const SPOINT C1 = v.Pt(i, 1);
  const SPOINT C2 = v.Pt(i, 2);
  const SPOINT E = v.Pt(i, 0);
  s.A = C1;
  s.B = C2;
  s.redrawFirst = i - 1;

  const int previousKind = v.Kind(i - 1);
  const bool last = v.IsLast(i);
  const int nextKind = last ? nMOVE : v.Kind(i + 1);
  SPOINT P = previousKind == nCURVE ? v.Pt(i - 1, 2) : v.Pt(v.Before(i - 1), 0);
  s.previousNode = previousKind == nMOVE ? v.c.ContourEnd(i) : i - 1;
  s.nextNode = last ? v.c.ContourStart(i) + 1 : i + 1;
  const SPOINT S = v.Pt(i - 1, 0);
  const SPOINT N = v.IsCurve(s.nextNode) ? v.Pt(s.nextNode, 1) : v.Pt(s.nextNode, 0);

  const bool keep = (options & NODEDRAG::kKeepDirection) != 0;
  s.u1 = !keep && !(P == S) && v.Smooth(i) ? Norm(DeltaOf(S, P)) : Norm(DeltaOf(C1, S));
  s.u2 = !keep && !(N == E) && v.Smooth(i) ? Norm(DeltaOf(E, N)) : Norm(DeltaOf(C2, E));

  int code = 0x22;
  if (!keep) {
    int end = 0;
    if (v.Flagged(i)) {
      end = nextKind == nCURVE && !v.Fixed(i) ? 1 : 2;
      if (end == 1) s.redrawLast = i + 1;
    }
    int start = 0;
    if (v.Flagged(i - 1)) {
      start = previousKind == nCURVE && !v.Fixed(i - 1) ? 0x10 : 0x20;
      if (start == 0x10) s.redrawFirst = i - 2;
    }
    code = start + end;
  }
  switch (code) {
    case 0x00:
      s.mode = 2;
      break;
    case 0x01:
      s.mode = 25;
      break;
    case 0x02:
      s.mode = 3;
      break;
    case 0x10:
      s.mode = 5;
      break;
    case 0x11:
      s.mode = 9;
      break;
    case 0x12:
      s.mode = 6;
      break;
    case 0x20:
      s.mode = 4;
      break;
    case 0x21:
      s.mode = 8;
      break;
    default: {
      // Both control points start on their tangent lines exactly.
      s.mode = 7;
      s.L1 = Dot(DeltaOf(C1, S), s.u1);
      s.A = Plus(S, Scaled(s.u1, s.L1));
      s.L2 = Dot(DeltaOf(C2, E), s.u2);
      s.B = Plus(E, Scaled(s.u2, s.L2));
      s.cross = s.u1.x * s.u2.y - s.u1.y * s.u2.x;
      break;
    }
  }
  s.L1 = Distance(P, S);
  s.L2 = Distance(E, N);
  s.P = S;
  s.Q = E;
  s.pointKind = 1;
}

// A line, move or off-curve node's point.
void SetUpOnLine(NODEDRAG& s, const MasterView& v, uint16_t options, const GEOMCONTEXT& context) {
  const int32_t i = s.node;
  const int32_t previous = s.previousNode;
  const int32_t next = s.nextNode;
  const SPOINT point = v.Pt(i, 0);
  s.redrawFirst = v.Kind(previous) == nOFF ? v.Before(previous) : previous;
  s.redrawLast = v.Kind(next) == nOFF ? v.After(next) : next;
  // The node carries no handles of its own: the step uses no options.
  s.options = 0;

  const bool alternate = (options & NODEDRAG::kAlternate) != 0;
  if (v.IsCurve(next) && v.IsCurve(previous) && v.Pt(previous, 0) == point && !alternate) {
    s.mode = 32;  // a node doubled on the end of a curve
    return;
  }
  if (v.IsCurve(next)) {
    if (v.Smooth(i)) {
      s.mode = 15;
      s.L1 = Distance(v.Pt(next, 1), point);
    } else if (!(alternate && !(s.P == point))) {
      s.mode = 12;
    }
  }
  if (v.IsCurve(previous) && v.Smooth(previous)) {
    s.redrawFirst = v.Before(s.redrawFirst);
    s.mode = s.mode == 15 ? 16 : s.mode == 12 ? 14 : s.mode == 1 ? 13 : s.mode;
    s.L2 = Distance(v.Pt(previous, 2), s.P);
  }
  if (!v.IsCurve(next) && v.Smooth(next) && !v.IsLast(i)) {
    const int32_t afterNext = v.After(next);
    if (v.IsCurve(afterNext)) {
      s.Q = v.Pt(next, 0);
      s.L1 = Distance(v.Pt(afterNext, 1), s.Q);
      if (s.redrawLast == next) s.redrawLast = afterNext;
      s.nextNode = afterNext;
      s.mode = s.mode == 1 ? 18 : s.mode == 13 ? 20 : s.mode;
    }
  }
  if (v.Kind(i) == nMOVE && (context.flags & 0x20)) s.extraRedraw1 = i - 1;
  if (s.redrawFirst == s.redrawLast) {
    s.redrawFirst = v.c.ContourStart(i);
    s.redrawLast = v.c.ContourEnd(i);
  }
}

// A curve node's arriving control point C2.
void SetUpArrivingHandle(NODEDRAG& s, const MasterView& v, uint16_t options) {
  const int32_t i = s.node;
  const SPOINT E = v.Pt(i, 0);
  const SPOINT C2 = v.Pt(i, 2);
  const int alternateMode = (options & NODEDRAG::kAlternate) ? 28 : 23;
  if (options & NODEDRAG::kKeepDirection) {
    s.u1 = Norm(DeltaOf(C2, E));
    s.P = E;
    s.mode = 22;
    return;
  }
  if (v.IsCurve(s.nextNode)) {
    s.L2 = Distance(E, v.Pt(s.nextNode, 1));
    s.nextNode = i + 1;
    if (v.Smooth(i)) s.mode = alternateMode;
    return;
  }
  if (v.IsLast(i)) {
    const int32_t move = v.c.ContourStart(i);
    const int32_t curve = move + 1;
    if (curve != i && v.IsCurve(curve) && v.Pt(move, 0) == E) {
      s.nextNode = curve;
      s.L2 = Distance(v.Pt(curve, 1), E);
      s.extraRedraw1 = move;
      s.extraRedraw2 = curve;
      s.mode = v.Smooth(move) ? alternateMode : 1;
      return;
    }
  }
  if (v.Smooth(i)) {
    const SPOINT N = v.Pt(s.nextNode, 0);
    s.u1 = Within3(N, E) ? Norm(DeltaOf(C2, E)) : Norm(DeltaOf(N, E));
    s.P = E;
    s.mode = 22;
  }
}

// A curve node's leaving control point C1.
void SetUpLeavingHandle(NODEDRAG& s, const MasterView& v, uint16_t options) {
  const int32_t i = s.node;
  const SPOINT C1 = v.Pt(i, 1);
  const int alternateMode = (options & NODEDRAG::kAlternate) ? 27 : 24;
  const int32_t previous = s.previousNode;
  if (options & NODEDRAG::kKeepDirection) {
    s.u1 = Norm(DeltaOf(C1, s.P));
    s.mode = 22;
    return;
  }
  if (v.IsCurve(previous)) {
    s.L1 = Distance(v.Pt(previous, 2), s.P);
    s.previousNode = i - 1;
    if (v.Smooth(previous)) s.mode = alternateMode;
    return;
  }
  if (v.Kind(previous) == nMOVE) {
    const int32_t last = v.c.ContourEnd(previous);
    if (last != i && v.IsCurve(last) && v.Pt(last, 0) == s.P) {
      s.L1 = Distance(v.Pt(last, 2), s.P);
      s.previousNode = last;
      s.extraRedraw1 = last;
      s.extraRedraw2 = last - 1;
      if (v.Smooth(last) || v.Smooth(previous)) s.mode = alternateMode;
      return;
    }
  }
  if (v.Smooth(previous)) {
    const SPOINT Y = v.Pt(v.Before(previous), 0);
    s.u1 = Within3(Y, s.P) ? Norm(DeltaOf(C1, s.P)) : Norm(DeltaOf(s.P, Y));
    s.mode = 22;
  }
}

// A curve node's end point E.
void SetUpCurveEnd(NODEDRAG& s, const MasterView& v, uint16_t options) {
  const int32_t i = s.node;
  const SPOINT E = v.Pt(i, 0);
  const SPOINT C1 = v.Pt(i, 1);
  const SPOINT C2 = v.Pt(i, 2);
  const int32_t next = s.nextNode;
  if (next != s.previousNode) s.redrawLast = next;

  if (v.IsCurve(next)) {
    if (!v.Flagged(i)) {
      s.P = E;
      s.mode = 31;
    } else if (options & NODEDRAG::kKeepDirection) {
      s.P = C2;
      s.u1 = Norm(DeltaOf(E, C2));
      s.L1 = Distance(C2, E);
      s.Q = v.Pt(next, 1);
      s.L2 = Distance(C2, s.Q);
      s.mode = 26;
    } else if (options & NODEDRAG::kAlternate) {
      s.Q = v.Pt(next, 0);
      s.u1 = Norm(DeltaOf(C1, s.P));
      s.u2 = Norm(DeltaOf(v.Pt(next, 2), s.Q));
      s.mode = 30;
    } else {
      s.P = E;
      s.mode = 10;
    }
    return;
  }

  if (v.IsLast(i) && !(options & NODEDRAG::kAlternate)) {
    const int32_t move = v.c.ContourStart(i);
    const int32_t curve = move + 1;
    if (curve != i && v.IsCurve(curve) && v.Pt(move, 0) == E) {
      // A closing curve that ends on the contour's start: the start and the
      // first curve's handle come along.
      s.nextNode = move;
      s.extraRedraw1 = move;
      s.extraRedraw2 = curve;
      s.mode = 33;
      return;
    }
  }
  const bool smooth = v.Smooth(i);
  if (smooth) {
    s.L2 = Distance(E, C2);
    s.mode = 17;
  }
  s.Q = v.Pt(next, 0);
  const int32_t afterNext = v.After(next);
  if (v.Flagged(next) && v.IsCurve(afterNext)) {
    s.L1 = Distance(v.Pt(afterNext, 1), s.Q);
    s.nextNode = afterNext;
    s.redrawLast = afterNext;
    s.mode = smooth ? 21 : 19;
  } else if (!smooth && !(options & NODEDRAG::kAlternate)) {
    s.mode = 11;
  }
}

}  // namespace

SPOINT* RoundToSPoint(SPOINT* out, const double* xy) {
  *out = ToShort(RoundHalfDown(xy[0]), RoundHalfDown(xy[1]));
  return out;
}

SPOINT* NODEDRAG::At(int32_t n, int k) const {
  if (!glyph || n < 0 || n >= glyph->NodeCount() || master < 0 || master >= glyph->Masters())
    return nullptr;
  NODE* node = glyph->GetNode(n);
  return k >= 0 && k < node->PointCount() ? &node->Point(k, master, glyph->Masters()) : nullptr;
}

bool NODEDRAG::IsCurve(int32_t n) const {
  return glyph && n >= 0 && n < glyph->NodeCount() && glyph->GetNode(n)->Kind() == nCURVE;
}

IPOINT NODEDRAG::MovePoint(SPOINT target) {
  SPOINT* point = At(node, pointKind);
  if (!point) return IPOINT{};
  SPOINT moved;
  if (scaled) {
    const double xy[2] = {(double(target.x) - grabStart.x) * factor,
                          (double(target.y) - grabStart.y) * factor};
    moved = ToShort(int64_t(A.x) + RoundHalfDown(xy[0]), int64_t(A.y) + RoundHalfDown(xy[1]));
  } else if (offset) {
    moved = ToShort(int64_t(target.x) + B.x, int64_t(target.y) + B.y);
  } else {
    moved = target;
  }
  const IPOINT d{int32_t(moved.x) - point->x, int32_t(moved.y) - point->y};
  *point = moved;
  return d;
}

void NODEDRAG::AimNextHandle() {
  const SPOINT* C2 = At(node, 2);
  SPOINT* next = IsCurve(nextNode) ? At(nextNode, 1) : nullptr;
  if (C2 && next) *next = Plus(Q, Scaled(Norm(DeltaOf(Q, *C2)), L2));
}

void NODEDRAG::AimPrevHandle() {
  const SPOINT* C1 = At(node, 1);
  SPOINT* previous = IsCurve(previousNode) ? At(previousNode, 2) : nullptr;
  if (C1 && previous) *previous = Plus(P, Scaled(Norm(DeltaOf(P, *C1)), L1));
}

void NODEDRAG::RunMode(SPOINT& x, GEOMCONTEXT* context) {
  SPOINT* end = At(node, 0);
  SPOINT* C1 = At(node, 1);
  SPOINT* C2 = At(node, 2);
  SPOINT* nextC1 = IsCurve(nextNode) ? At(nextNode, 1) : nullptr;
  SPOINT* previousC2 = IsCurve(previousNode) ? At(previousNode, 2) : nullptr;
  const bool alternate = (options & kAlternate) != 0;
  const DPOINT D = DeltaOf(x, grabStart);

  // The partner handle across the junction, mirrored: same length, opposite side.
  auto mirrorNext = [&] {
    if (C2 && nextC1 && !Within3(*C2, Q))
      *nextC1 = Plus(Q, Scaled(Norm(DeltaOf(Q, *C2)), Distance(*C2, Q)));
  };
  auto mirrorPrevious = [&] {
    if (C1 && previousC2 && !Within3(*C1, P))
      *previousC2 = Plus(P, Scaled(Norm(DeltaOf(P, *C1)), Distance(*C1, P)));
  };

  // The bends: C1 and C2 placed from their saved positions A and B.
  auto bendFree = [&] {
    if (!C1 || !C2) return;
    *C1 = Plus(A, Scaled(D, k5));
    *C2 = Plus(B, Scaled(D, k6));
  };
  auto bendEndKept = [&] {
    if (!C1 || !C2) return;
    const SPOINT free = Plus(B, Scaled(D, k6));
    *C2 = ProjectOnLine(Q, u2, DPOINT{double(free.x), double(free.y)});
    *C1 = Minus(Plus(A, Scaled(D, k2)), Scaled(DeltaOf(*C2, B), k4));
  };
  auto bendStartKept = [&] {
    if (!C1 || !C2) return;
    const SPOINT free = Plus(A, Scaled(D, k5));
    *C1 = ProjectOnLine(P, u1, DPOINT{double(free.x), double(free.y)});
    *C2 = Minus(Plus(B, Scaled(D, k1)), Scaled(DeltaOf(*C1, A), k3));
  };

  // The moves of a node's point and the handles that follow it; d is the
  // displacement of this step.
  IPOINT d{};
  auto move = [&] { d = MovePoint(x); };
  auto afterSmoothCurve = [&] {  // mode 13's step
    if (!end || !previousC2) return;
    if (Within3(*end, P))
      MoveBy(previousC2, d);
    else
      *previousC2 = Plus(P, Scaled(Norm(DeltaOf(P, *end)), L2));
  };
  auto beforeCurveSmooth = [&] {  // mode 15's step
    if (!end || !nextC1) return;
    if (Within3(*end, P))
      MoveBy(nextC1, d);
    else
      *nextC1 = Plus(*end, Scaled(Norm(DeltaOf(*end, P)), L1));
  };
  auto beforeLineSmooth = [&] {  // mode 17's step
    if (!end || !C2) return;
    if (Within3(*end, Q))
      MoveBy(C2, d);
    else
      *C2 = Plus(*end, Scaled(Norm(DeltaOf(*end, Q)), L2));
  };
  auto throughSmoothNode = [&] {  // mode 18's step
    if (end && nextC1 && !Within3(*end, Q)) *nextC1 = Plus(Q, Scaled(Norm(DeltaOf(Q, *end)), L1));
  };

  switch (mode) {
    case 1:
      move();
      if (alternate && pointKind == 2) mirrorNext();
      if (alternate && pointKind == 1) mirrorPrevious();
      break;
    case 2:
      bendFree();
      break;
    case 3:
      bendEndKept();
      break;
    case 4:
      bendStartKept();
      break;
    case 5:
      bendFree();
      AimPrevHandle();
      break;
    case 6:
      bendEndKept();
      AimPrevHandle();
      break;
    case 7: {
      if (!C1 || !C2) break;
      if (std::abs(cross) > kParallel) {
        const double lambda1 = (D.x * u2.y - D.y * u2.x) * k2 / cross;
        const double lambda2 = (D.x * u1.y - D.y * u1.x) * k1 / cross;
        *C1 = Plus(A, Scaled(u1, lambda1));
        *C2 = Minus(B, Scaled(u2, lambda2));
      } else {
        // Near-parallel tangents: each handle slides by its share of the
        // displacement along its own tangent.
        *C1 = Plus(A, Scaled(u1, Dot(D, u1) * k5));
        *C2 = Plus(B, Scaled(u2, Dot(D, u2) * k6));
      }
      break;
    }
    case 8:
      bendStartKept();
      AimNextHandle();
      break;
    case 9:
      bendFree();
      AimPrevHandle();
      AimNextHandle();
      break;
    case 10:
      move();
      MoveBy(C2, d);
      MoveBy(nextC1, d);
      break;
    case 11:
      move();
      MoveBy(C2, d);
      break;
    case 12:
      move();
      MoveBy(nextC1, d);
      break;
    case 13:
      move();
      afterSmoothCurve();
      break;
    case 14:
      move();
      MoveBy(nextC1, d);
      afterSmoothCurve();
      break;
    case 15:
      move();
      beforeCurveSmooth();
      break;
    case 16:
      move();
      beforeCurveSmooth();
      afterSmoothCurve();
      break;
    case 17:
      move();
      beforeLineSmooth();
      break;
    case 18:
      move();
      throughSmoothNode();
      break;
    case 19:
      move();
      MoveBy(C2, d);
      throughSmoothNode();
      break;
    case 20:
      move();
      throughSmoothNode();
      afterSmoothCurve();
      break;
    case 21:
      move();
      throughSmoothNode();
      beforeLineSmooth();
      break;
    case 22: {
      SPOINT* point = At(node, pointKind);
      if (!point) break;
      *point = Plus(P, Scaled(u1, Dot(DeltaOf(x, P), u1)));
      x = *point;
      break;
    }
    case 23:
    case 28:
      move();
      if (!alternate)
        AimNextHandle();
      else
        mirrorNext();
      break;
    case 24:
    case 27:
      move();
      if (!alternate)
        AimPrevHandle();
      else
        mirrorPrevious();
      break;
    case 25:
      bendFree();
      AimNextHandle();
      break;
    case 26: {
      if (!end) break;
      const double lambda = std::clamp(Dot(DeltaOf(x, P), u1), 0.0, std::max(L2, 0.0));
      *end = Plus(P, Scaled(u1, lambda));
      x = *end;
      break;
    }
    case 29: {
      // The segment moves whole through the selection; the user's selection
      // does not survive it.
      const SPOINT delta = ToShort(int64_t(x.x) - grabStart.x, int64_t(x.y) - grabStart.y);
      glyph->UnselectAll();
      if (NODE* n = glyph->GetNode(node)) n->header |= nSELECTED;
      if (previousNode >= 0 && previousNode < glyph->NodeCount())
        glyph->GetNode(previousNode)->header |= nSELECTED;
      glyph->MoveSelection(context, &delta, 0);
      grabStart = x;
      glyph->UnselectAll();
      break;
    }
    case 30: {
      move();
      if (!end) break;
      const SPOINT E = *end;
      const SPOINT N = Q;
      const DPOINT a = DeltaOf(P, E);
      const DPOINT b = DeltaOf(N, E);
      const DPOINT ep = DeltaOf(E, P);
      DPOINT tangent;
      if (2 * std::abs(ep.x * b.y - ep.y * b.x) < kCollinear) {
        tangent = Norm(Scaled(DeltaOf(P, N), Dot(ep, DeltaOf(E, N))));
      } else {
        // The tangent at E of the circle through P, E and N, running from
        // P's side to N's side whichever way round the circle goes.
        const double aa = Dot(a, a);
        const double bb = Dot(b, b);
        tangent = Norm(DPOINT{aa * b.x - bb * a.x, aa * b.y - bb * a.y});
      }
      const double toP = kCircleHandle * Distance(E, P);
      const double toN = kCircleHandle * Distance(E, N);
      if (C2) *C2 = Minus(E, Scaled(tangent, toP));
      if (nextC1) *nextC1 = Plus(E, Scaled(tangent, toN));
      if (options & kWholeSegment) {
        if (C1) *C1 = Plus(P, Scaled(u1, toP));
        if (SPOINT* nextC2 = IsCurve(nextNode) ? At(nextNode, 2) : nullptr)
          *nextC2 = Plus(N, Scaled(u2, toN));
      }
      break;
    }
    case 31:
      move();
      if (!alternate) {
        MoveBy(C2, d);
        MoveBy(nextC1, d);
      }
      break;
    case 32:
      move();
      MoveBy(nextC1, d);
      MoveBy(previousC2, d);
      MoveBy(At(previousNode, 0), d);
      break;
    case 33: {
      move();
      MoveBy(C2, d);
      MoveBy(At(nextNode, 0), d);
      const int32_t curve = nextNode + 1;
      if (IsCurve(curve)) MoveBy(At(curve, 1), d);
      break;
    }
    default:
      move();
      break;
  }
}

void NODEDRAG::IncludeRedraw(GEOMCONTEXT& context) const {
  const int32_t count = glyph->NodeCount();
  auto one = [&](int32_t n) {
    if (n >= 0 && n < count) context.IncludeNode(glyph->GetNode(n), glyph->Masters(), 0);
  };
  one(extraRedraw1);
  one(extraRedraw2);
  if (redrawFirst >= 0 && redrawLast >= 0 && redrawFirst < count && redrawLast < count)
    context.IncludeNodes(*glyph, redrawFirst, redrawLast);
  // The nodes whose handles the modes re-aim, so that they are repainted too.
  one(previousNode);
  one(nextNode);
  one(node);
}

SPOINT* NODEDRAG::Drag(SPOINT* out, GEOMCONTEXT* context, SPOINT target) {
  if (!out) return nullptr;
  *out = target;
  if (!context || !glyph || masters != glyph->Masters() || master < 0 || master >= masters ||
      node < 0 || node >= glyph->NodeCount())
    return nullptr;
  context->ResetBounds();
  // The redraw box also covers the blended preview while the outline moves.
  const int32_t showBlend = context->showBlend;
  context->showBlend = 1;
  IncludeRedraw(*context);
  SPOINT x = target;
  RunMode(x, context);
  IncludeRedraw(*context);
  context->showBlend = showBlend;
  *out = x;
  return out;
}

void CONTOUR::StartNodeDrag(GEOMCONTEXT* context, int32_t node, int32_t pointKind, double t,
                            int options) {
  auto* glyph = dynamic_cast<GLYPH*>(this);
  if (!glyph) return;
  const int32_t m = context ? context->master : -1;
  const NODE* grabbed = node >= 0 && node < nodeCount_ ? GetNode(node) : nullptr;
  const bool pointExists = pointKind == 0 || pointKind == 3 ||
                           (grabbed && pointKind > 0 && pointKind < grabbed->PointCount());
  if (!grabbed || !pointExists || m < 0 || m >= masters_ || !std::isfinite(t)) {
    // A later DragNodeTo must not replay an earlier drag.
    glyph->dragState.reset();
    return;
  }
  if (!glyph->dragState) glyph->dragState = std::make_unique<NODEDRAG>();
  NODEDRAG& s = *glyph->dragState;
  // Every start begins from a clean state, so no mode reads a value that an
  // earlier drag left behind.
  s = NODEDRAG{};
  const auto opt = uint16_t(options);
  s.options = opt;
  const IPOINT grab = GetSegment(*context, node, pointKind, t);
  s.grabStart = ToShort(grab.x, grab.y);
  s.glyph = glyph;
  s.masters = masters_;
  s.master = m;
  if (!indexValid_) BuildIndex();
  s.node = node;
  s.pointKind = pointKind;

  const MasterView v{*this, m};
  int32_t i = node;
  if ((pointKind == 0 || pointKind == 3) && t != 1.0) {
    const bool curve = v.IsCurve(i);
    if (opt & NODEDRAG::kWholeSegment) {
      s.mode = 29;
      s.scaled = 1;
      s.previousNode = v.Before(i);
      s.grabKind = curve ? 2 : 0;
      return;
    }
    if (!curve) {
      // A straight segment: the nearer end moves, scaled so that the grabbed
      // point stays under the mouse.
      if (t < 0.5) {
        i = v.Before(i);
        s.factor = 1 / (1 - t);
      } else {
        s.factor = 1 / t;
      }
      s.pointKind = 0;
      s.scaled = 1;
      s.grabKind = 0;
    } else if (t > 0.07 && t < 0.93) {
      s.bend = 1;
      s.grabKind = 1;
    } else {
      // Near a curve's end the end node moves, keeping its offset to the mouse.
      s.grabKind = 2;
      s.offset = 1;
      if (t <= 0.07) i = v.Before(i);
      const SPOINT e = v.Pt(i, 0);
      s.B = SPOINT::Wrap(int32_t(e.x) - s.grabStart.x, int32_t(e.y) - s.grabStart.y);
    }
    s.node = i;
    if (s.bend) {
      s.redrawLast = i;
      SetUpBend(s, v, t, opt);
      return;
    }
  }
  s.redrawFirst = s.redrawLast = i;

  // Grabbing a node (or the end a segment grab moves).
  if (s.scaled) s.A = v.Pt(i, 0);
  if (v.IsLast(i) && (context->flags & 0x20)) s.extraRedraw1 = i + 1;
  s.previousNode = v.Before(i);
  s.nextNode = v.After(i);
  s.P = v.Pt(s.previousNode, 0);
  s.Q = v.Pt(i, 0);
  if (!v.IsCurve(i)) {
    SetUpOnLine(s, v, opt, *context);
  } else if (s.pointKind == 2) {
    SetUpArrivingHandle(s, v, opt);
  } else if (s.pointKind == 1) {
    SetUpLeavingHandle(s, v, opt);
  } else if (s.pointKind == 0) {
    SetUpCurveEnd(s, v, opt);
  }
}

SPOINT* CONTOUR::DragNodeTo(SPOINT* out, GEOMCONTEXT* context, const SPOINT* target) {
  if (!out || !target) return nullptr;
  *out = *target;
  auto* glyph = dynamic_cast<GLYPH*>(this);
  if (!glyph || !glyph->dragState || !context) return nullptr;
  NODEDRAG& s = *glyph->dragState;
  // The state was measured on one master; another one, the blend or a master
  // the glyph has lost is not edited.
  if (s.glyph != glyph || context->master != s.master || s.master < 0 || s.master >= masters_ ||
      s.masters != masters_ || s.node < 0 || s.node >= nodeCount_)
    return nullptr;
  // Moving points leaves the visual hinting program valid (it names nodes).
  glyph->FreeTTGlyphData();
  return s.Drag(out, context, *target);
}

void GLYPH::SnapNodes(GEOMCONTEXT* context, int tolerance) {
  if (!context || NodeCount() == 0) return;
  const int32_t m = context->master;
  if (m < 0 || m >= Masters()) return;
  const int64_t t = tolerance;

  const bool grid =
      (context->snap & GEOMCONTEXT::kSnapGrid) && (context->flags & GEOMCONTEXT::kShowGrid);
  const bool toHints = hints && (context->snap & GEOMCONTEXT::kSnapHints) &&
                       (context->flags & GEOMCONTEXT::kShowHints);
  const bool toGuides = guides && (context->snap & GEOMCONTEXT::kSnapGuides) &&
                        (context->flags & GEOMCONTEXT::kShowGuides);

  // The nearest target within the tolerance; a later one as near wins.
  auto nearest = [t](int64_t value, int64_t target, int64_t* best, int64_t* bestDistance) {
    const int64_t distance = std::abs(target - value);
    if (distance <= t && distance <= *bestDistance) {
      *best = target;
      *bestDistance = distance;
    }
  };
  // The grid point of a coordinate; none beyond 16 bits or without a step.
  auto gridSnap = [t](int64_t value, int16_t step) {
    if (step == 0) return value;
    const int64_t g = int64_t(RoundHalfDown(double(value) / step)) * step;
    if (!FitsInt16(g))
      return value;
    return std::abs(g - value) <= t ? g : value;
  };

  for (int32_t i = 0; i < NodeCount(); ++i) {
    const SPOINT start = GetNode(i)->Point(0, m, Masters());
    int64_t x = start.x;
    int64_t y = start.y;
    if (grid) {
      x = gridSnap(x, context->gridX);
      y = gridSnap(y, context->gridY);
    }
    if (toHints) {
      int64_t bestX = x, bestY = y;
      int64_t dx = std::numeric_limits<int64_t>::max(), dy = dx;
      auto edges = [&](const EXARRAY<SHINT>& values, int64_t value, int64_t* best,
                       int64_t* distance) {
        if (m >= values.width) return;
        for (int32_t h = 0; h < values.count; ++h) {
          const SHINT& hint = values.data()[int64_t(h) * values.width + m];
          nearest(value, hint.position, best, distance);
          nearest(value, int64_t(hint.position) + hint.width, best, distance);
        }
      };
      edges(hints->hhints, y, &bestY, &dy);
      edges(hints->vhints, x, &bestX, &dx);
      x = bestX;
      y = bestY;
    }
    if (toGuides) {
      // Both guide directions are measured from the point the earlier steps left.
      int64_t bestX = x, bestY = y;
      int64_t dx = std::numeric_limits<int64_t>::max(), dy = dx;
      const EXARRAY<SHINT>& h = guides->hguides;
      const EXARRAY<SHINT>& v = guides->vguides;
      if (m < h.width)
        for (int32_t k = 0; k < h.count; ++k)
          nearest(y, h.data()[int64_t(k) * h.width + m].GuideOffsetAt(int32_t(x)), &bestY, &dy);
      if (m < v.width)
        for (int32_t k = 0; k < v.count; ++k)
          nearest(x, v.data()[int64_t(k) * v.width + m].GuideOffsetAt(int32_t(y)), &bestX, &dx);
      x = bestX;
      y = bestY;
    }
    const SPOINT target = ToShort(x, y);
    if (target == start) continue;
    StartNodeDrag(context, i, 0, 1.0, 0);
    SPOINT reached;
    DragNodeTo(&reached, context, &target);
  }
  EndNodeDrag();
}
