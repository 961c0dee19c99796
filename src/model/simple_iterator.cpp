#include "model/simple_iterator.h"

#include "model/model_helpers.h"

void SIMPLE_ITERATOR::SetTarget(CONTOUR* t) {
  target = t;
  if (target) target->ReserveTotal(4096);
  lastKind = nMOVE;
  lastNode = nullptr;
  pending = 0;
}

NODE* SIMPLE_ITERATOR::Write(uint16_t kind, const IPOINT& p) {
  NODE_BUFFER buffer;
  buffer.node.header = kind;
  SetNodePoint(&buffer.node, target->Masters(), 0, SPOINT::Clamped(p.x, p.y));
  lastNode = target->AppendNode(&buffer.node);
  return lastNode;
}

NODE* SIMPLE_ITERATOR::LastNode() {
  if (lastNode) return lastNode;
  return target->GetNode(target->NodeCount() - 1);
}

void SIMPLE_ITERATOR::MoveTo(const IPOINT& p) {
  if (!target) return;
  NODE* last = target->NodeCount() > 0 && lastKind == nMOVE ? LastNode() : nullptr;
  if (last && last->Kind() == nMOVE) {
    // A move with nothing after it: the new contour starts there instead.
    SetNodePoint(last, target->Masters(), 0, SPOINT::Clamped(p.x, p.y));
  } else {
    Write(nMOVE, p);
  }
  current = start = p;
  lastKind = nMOVE;
  pending = 0;
}

void SIMPLE_ITERATOR::LineTo(const IPOINT& p) {
  if (!target || p == current) return;
  Write(nLINE, p);
  current = p;
  lastKind = nLINE;
  pending = 0;
}

void SIMPLE_ITERATOR::AddPoint(const IPOINT& p, int flag) {
  if (!target || p == current) return;
  uint16_t kind = flag ? nLINE : nOFF;
  Write(kind, p);
  current = p;
  lastKind = int16_t(kind);
  pending = 0;
}

void SIMPLE_ITERATOR::CurveTo(const CURVE& c) {
  if (!target) return;
  if (current == c.p1 && current == c.p2 && current == c.p3) return;
  double coefficients[3];
  c.InflectionCoefficients(coefficients);
  if (coefficients[0] == 0 && coefficients[1] == 0 && coefficients[2] == 0) {
    LineTo(c.p3);  // through the virtual table: a subclass may take it
    return;
  }
  NODE_BUFFER buffer;
  buffer.node.header = nCURVE;
  const int masters = target->Masters();
  SetNodePoint(&buffer.node, masters, 0, SPOINT::Clamped(c.p3.x, c.p3.y));
  SetNodePoint(&buffer.node, masters, 1, SPOINT::Clamped(c.p1.x, c.p1.y));
  SetNodePoint(&buffer.node, masters, 2, SPOINT::Clamped(c.p2.x, c.p2.y));
  lastNode = target->AppendNode(&buffer.node);
  current = c.p3;
  lastKind = nCURVE;
  pending = 0;
}

void SIMPLE_ITERATOR::QuadTo(const SHORTSPLINE& s, int last) {
  if (!target) return;
  current = Half(s.p2);
  lastKind = nLINE;
  // The on-curve node the previous piece ended with is the implied midpoint of
  // the two control points: the run continues through it, so it becomes this
  // piece's off-curve point. At a horizontal or vertical tangent (the controls
  // share an x or a y) the on-curve node stays.
  bool absorbed = false;
  if (pending == 1 && (lastPiece.p1.x + s.p1.x) / 2 == s.p0.x &&
      (lastPiece.p1.y + s.p1.y) / 2 == s.p0.y && lastPiece.p1.y != s.p1.y &&
      lastPiece.p1.x != s.p1.x) {
    NODE* node = LastNode();
    // Only a one-point node can change kind in place without moving its neighbours.
    if (node && node->PointCount() == 1) {
      node->header = nOFF;
      SetNodePoint(node, target->Masters(), 0, SPOINT::Clamped(s.p1.x / 2, s.p1.y / 2));
      absorbed = true;
    }
  }
  lastPiece = s;
  if (!absorbed) Write(nOFF, Half(s.p1));
  Write(nLINE, Half(s.p2));
  pending = last == 0 ? 1 : 0;
}

void SIMPLE_ITERATOR::ClosePath() {
  if (!target || target->NodeCount() == 0 || lastKind != nLINE || !(current == start)) return;
  // The implicit closing makes the line back to the start point redundant.
  target->DeleteNode(target->NodeCount() - 1);
  lastNode = nullptr;
  lastKind = 0;  // that node is gone: a second ClosePath or a MoveTo must not act on another
}

void SIMPLE_ITERATOR::End() {
  if (!target) return;
  // A last contour whose every segment collapsed onto its start leaves its
  // move node alone; it would stand as a contour of one point.
  if (lastKind == nMOVE && target->NodeCount() > 0 && target->GetNode(target->NodeCount() - 1)->Kind() == nMOVE)
    target->DeleteNode(target->NodeCount() - 1);
  target->FreeExtra(1);
  lastNode = nullptr;
}
