#include "model/outline_scans.h"

#include <algorithm>
#include <cstring>

#include "model/glyph.h"
#include "model/model_helpers.h"

namespace {

// Curves are cut at most at the crossings of a flattening in this many steps.
constexpr int kCutSteps = 40;

int PartFlags(double t1) { return t1 != 1.0 ? CONTOUR_ITERATOR::kBreakPoint : 0; }

SPOINT PointOfNode(const CONTOUR& c, int32_t i, int32_t m) { return c.GetNode(i)->Point(0, m, c.Masters()); }

// Whether two outlines hold the same nodes: kinds and points of every master
// (other header bits aside).
bool SameNodes(const CONTOUR& a, const CONTOUR& b) {
  if (a.NodeCount() != b.NodeCount() || a.Masters() != b.Masters()) return false;
  const NODE* p = a.NodeCount() > 0 ? a.GetNode(0) : nullptr;
  const NODE* q = b.NodeCount() > 0 ? b.GetNode(0) : nullptr;
  for (int32_t i = 0; i < a.NodeCount(); ++i) {
    if (p->Kind() != q->Kind()) return false;
    const size_t bytes = size_t(p->PointCount()) * size_t(a.Masters()) * sizeof(SPOINT);
    if (std::memcmp(p->Points(), q->Points(), bytes) != 0) return false;
    p = NextNode(p, a.Masters());
    q = NextNode(q, b.Masters());
  }
  return true;
}

// Inserts after node `after` a line node to node `to`'s point, each master its own.
void InsertLineTo(CONTOUR& c, int32_t after, int32_t to) {
  NODE_BUFFER line;
  line.node.header = nLINE;
  for (int m = 0; m < c.Masters(); ++m) line.node.SetPoint(0, PointOfNode(c, to, m), m, c.Masters());
  c.InsertNode(&line.node, after + 1);
}

// Makes the contour holding node `first` end on its start point (master 0) with
// an explicit line, so that the cut's sides close along the line.
void CloseExplicitly(CONTOUR& c, int32_t first) {
  const int32_t last = c.ContourEnd(first);
  if (!(PointOfNode(c, last, 0) == PointOfNode(c, first, 0))) InsertLineTo(c, last, first);
}

// Whether breaks b1 < b2 of one contour are the two ends of one straight
// segment (the closing one included): that segment then lies on the cut, and
// splitting there would only peel off a contour without area.
bool AlongOneEdge(const CONTOUR& c, int32_t b1, int32_t b2) {
  if (b2 == b1 + 1 && c.GetNode(b2)->Kind() == nLINE) return true;
  return b1 == c.ContourStart(b1) && b2 == c.ContourEnd(b1) && c.GetNode(b2)->Kind() != nOFF;
}

}  // namespace

// ---------------------------------------------------------------------------
// RENDER_ITERATOR

// The flattening filter sends the pieces' points back here as lines.
void RENDER_ITERATOR::CurveTo(const CURVE& c) { RENDER_CONTOUR_ITERATOR(this).CurveTo(c); }

void RENDER_ITERATOR::QuadTo(const SHORTSPLINE& s, int last) { RENDER_CONTOUR_ITERATOR(this).QuadTo(s, last); }

// ---------------------------------------------------------------------------
// BAR_ITERATOR and the crossing range

void BAR_ITERATOR::MoveTo(const IPOINT& p) {
  prev = start = p;
  open = true;
}

void BAR_ITERATOR::LineTo(const IPOINT& p) {
  current = p;
  Test();
  prev = p;
}

void BAR_ITERATOR::LineSegment(const VECTOR& v) {
  prev = v.p0;
  current = v.p1;
  Test();
  prev = current;
}

void BAR_ITERATOR::ClosePath() {
  if (!open) return;
  current = start;
  Test();
  open = false;
}

void BAR_ITERATOR::Test() {
  int32_t x;
  if (!VECTOR{prev, current}.XAtY(level, &x)) return;
  if (x < minX) minX = x;
  if (x > maxX) maxX = x;
}

int CONTOUR::GetCrossingRange(int32_t m, int32_t y, int32_t* minX, int32_t* maxX) const {
  BAR_ITERATOR bar(y);
  RENDER_CONTOUR_ITERATOR flatten(&bar);
  Iterate(flatten, m, 0);
  if (!bar.Found()) return 0;
  *minX = bar.minX;
  *maxX = bar.maxX;
  return 1;
}

// ---------------------------------------------------------------------------
// Extremes

void MAKE_EXTREMES_ITERATOR::CurveTo(const CURVE& c) {
  c.SplitAtExtremes(
      [&](double t0, double t1) {
        // A curve without inner extremes passes exactly as it came.
        next->CurveToEx(t0 == 0.0 && t1 == 1.0 ? c : c.SubCurve(t0, t1), PartFlags(t1));
      },
      3);
}

int CONTOUR::AddExtremes(int32_t m) {
  if (nodeCount_ == 0) return 0;
  CONTOUR work(masters_);
  if (masters_ == 1) {
    SIMPLE_ITERATOR sink(&work);
    MAKE_EXTREMES_ITERATOR extremes(&sink);
    Iterate(extremes, m, 0);
  } else {
    // The sink writes one geometry into every master, which would overwrite
    // the others with master m's; so each cubic is cut where master m has its
    // extremes, every master at the same parameters, which keeps them
    // compatible.
    SplitAtExtremesOf(m, &work);
  }
  if (work.Error()) return 0;  // keep the outline rather than part of it
  if (SameNodes(*this, work)) {
    // Nothing was inserted or tidied: the node numbers, and so the TrueType
    // data, the programs and the links that name them, stay valid.
    CheckConnections(nullptr);
    return 0;
  }
  BeginStructureChange();
  Adopt(work);
  CheckConnections(nullptr);
  EndStructureChange();
  return 1;
}

void CONTOUR::SplitAtExtremesOf(int32_t m, CONTOUR* work) const {
  // A master the outline lacks reads as master 0, as in every walk.
  if (m < 0 || m >= masters_) m = 0;
  const NODE* before = nullptr;
  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount_; ++i, before = node, node = NextNode(node, masters_)) {
    // A curve first in the outline has no start point: no segment ends there.
    if (!before || node->Kind() != nCURVE || before->PointCount() == 0) {
      work->AppendNode(node);
      continue;
    }
    auto curveOf = [&](int32_t k) {
      return CURVE(ToIPoint(before->Point(0, k, masters_)), ToIPoint(node->Point(1, k, masters_)),
                   ToIPoint(node->Point(2, k, masters_)), ToIPoint(node->Point(0, k, masters_)));
    };
    // At most two extremes in x and two in y: five parts.
    double ends[5];
    int parts = 0;
    curveOf(m).SplitAtExtremes(
        [&](double, double t1) {
          if (parts < 5) ends[parts++] = t1;
        },
        3);
    if (parts <= 1) {
      work->AppendNode(node);
      continue;
    }
    double t0 = 0.0;
    for (int p = 0; p < parts; ++p) {
      const bool last = p + 1 == parts;
      NODE_BUFFER piece;
      // The last part ends at the old node, which keeps its header and point.
      piece.node.header = last ? node->header : nCURVE;
      for (int32_t k = 0; k < masters_; ++k) {
        const CURVE part = curveOf(k).SubCurve(t0, last ? 1.0 : ends[p]);
        piece.node.SetPoint(0, last ? node->Point(0, k, masters_) : SPOINT::Clamped(part.p3.x, part.p3.y), k,
                            masters_);
        piece.node.SetPoint(1, SPOINT::Clamped(part.p1.x, part.p1.y), k, masters_);
        piece.node.SetPoint(2, SPOINT::Clamped(part.p2.x, part.p2.y), k, masters_);
      }
      work->AppendNode(&piece.node);
      t0 = ends[p];
    }
  }
}

// ---------------------------------------------------------------------------
// Cutting with a line

void INTERSECT_ITERATOR::MoveTo(const IPOINT& p) {
  start = current = p;
  next->MoveTo(p);
}

void INTERSECT_ITERATOR::CutStraight(const IPOINT& p) {
  DPOINT q;
  if (VECTOR{current, p}.Intersect(line, &q))
    next->LineToEx(IPOINT{RoundHalfDown(q.x), RoundHalfDown(q.y)}, kBreakPoint);
}

void INTERSECT_ITERATOR::LineTo(const IPOINT& p) {
  CutStraight(p);
  next->LineTo(p);
  current = p;
}

void INTERSECT_ITERATOR::ClosePath() {
  if (!(current == start)) CutStraight(start);
  next->ClosePath();
}

// A crossing within rounding of a part's start (the line passes through the
// segment's start, or two crossings fall on one point) leaves a part that
// rounds to a point; the sink would write it as a node of its own. Such a
// part is not sent: a break is marked at the point already written, and a
// last part after a crossing that reached the segment's end is dropped.
bool INTERSECT_ITERATOR::SendCollapsedPart(const IPOINT& from, const IPOINT& to, double t0, double t1) {
  if (!(from == to) || (t0 == 0.0 && t1 == 1.0)) return false;
  if (t1 != 1.0) next->LineToEx(to, kBreakPoint);
  return true;
}

void INTERSECT_ITERATOR::CurveTo(const CURVE& c) {
  c.IntersectSegment(
      [&](double t0, double t1) {
        const CURVE part = t0 == 0.0 && t1 == 1.0 ? c : c.SubCurve(t0, t1);
        if (!SendCollapsedPart(part.p0, part.p3, t0, t1)) next->CurveToEx(part, PartFlags(t1));
      },
      line, kCutSteps);
  current = c.p3;
}

void INTERSECT_ITERATOR::QuadTo(const SHORTSPLINE& s, int last) {
  s.IntersectSegment(
      [&](double t0, double t1) {
        const SHORTSPLINE part = t0 == 0.0 && t1 == 1.0 ? s : s.SubSpline(t0, t1);
        if (SendCollapsedPart(Half(part.p0), Half(part.p2), t0, t1)) return;
        // An inner part ends at a new on-curve point.
        if (t1 != 1.0)
          next->QuadToEx(part, 1, kBreakPoint);
        else
          next->QuadToEx(part, last, 0);
      },
      line, kCutSteps);
  current = Half(s.p2);
}

void BREAK_ITERATOR::LineToEx(const IPOINT& p, int flags) {
  LineTo(p);
  if (flags & kBreakPoint) AddBreak(p);
}

void BREAK_ITERATOR::CurveToEx(const CURVE& c, int flags) {
  CurveTo(c);
  if (flags & kBreakPoint) AddBreak(c.p3);
}

void BREAK_ITERATOR::QuadToEx(const SHORTSPLINE& s, int last, int flags) {
  QuadTo(s, last);
  if (flags & kBreakPoint) AddBreak(Half(s.p2));
}

void BREAK_ITERATOR::AddBreak(const IPOINT& p) {
  if (!target || target->NodeCount() == 0) return;
  // The node that holds the point is the last one written, or, when the sink
  // dropped the point as a repeat, the one written before that ends there.
  const int32_t i = target->NodeCount() - 1;
  const NODE* node = target->GetNode(i);
  if (node->Kind() == nOFF || !(node->Point(0, 0, target->Masters()) == SPOINT::Wrap(p.x, p.y))) return;
  for (int32_t k = 0; k < breaks.Count(); ++k)
    if (breaks.data()[k] == i || breakPoints.data()[k] == p) return;
  breaks.Append(&i, 1);
  breakPoints.Append(&p, 1);
}

void BREAK_ITERATOR::ClosePath() {
  const int32_t before = target ? target->NodeCount() : 0;
  SIMPLE_ITERATOR::ClosePath();
  if (!target || target->NodeCount() == before) return;
  // The line back to the start went; a break on it lies on the move node
  // (whose point no other break holds, as breaks differ in their points).
  const int32_t gone = before - 1;
  for (int32_t& b : breaks)
    if (b == gone) b = target->ContourStart(gone - 1);
}

int BREAK_ITERATOR::IsBreakIntact(int32_t k) const {
  if (!target || k < 0 || k >= breaks.Count()) return 0;
  const int32_t i = breaks.data()[k];
  if (i < 0 || i >= target->NodeCount()) return 0;
  const NODE* node = target->GetNode(i);
  const IPOINT& p = breakPoints.data()[k];
  return node->Kind() != nOFF && node->Point(0, 0, target->Masters()) == SPOINT::Wrap(p.x, p.y);
}

int GLYPH::CutWithLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t m, int flag) {
  CONTOUR work(Masters());
  int32_t b1 = -1, b2 = -1;
  {
    BREAK_ITERATOR sink(&work);
    INTERSECT_ITERATOR cut(VECTOR{IPOINT{x1, y1}, IPOINT{x2, y2}}, &sink);
    Iterate(cut, m, 0);
    // Split or join only at two distinct nodes that still lie where the line cut.
    if (sink.breaks.Count() == 2 && sink.IsBreakIntact(0) && sink.IsBreakIntact(1)) {
      b1 = std::min(sink.breaks.data()[0], sink.breaks.data()[1]);
      b2 = std::max(sink.breaks.data()[0], sink.breaks.data()[1]);
    }
  }
  if (work.Error()) return 0;  // keep the outline rather than part of it
  if (b1 >= 0 && work.ContourStart(b1) == work.ContourStart(b2) && AlongOneEdge(work, b1, b2)) b1 = -1;
  int changed = work.NodeCount() != NodeCount();
  BeginStructureChange();
  Adopt(work);
  if (!IndexValid()) BuildIndex();
  if (flag && b1 >= 0) {
    // A cut through existing nodes adds none, yet splitting or joining there
    // still changes the outline.
    changed = 1;
    if (ContourStart(b1) == ContourStart(b2)) {
      // The line crosses one contour twice: two sides, each closed along it.
      const int32_t first = ContourStart(b1);
      SetStartPoint(b1, nullptr);
      b2 = first + b2 - b1;
      CloseExplicitly(*this, first);
      SplitContourAt(&b2, 0);
    } else {
      // The line joins two contours: around one, along the line to the other,
      // around it and back along the line.
      int32_t countChange = 0;
      SetStartPoint(b1, &countChange);
      b1 = ContourStart(b1);
      b2 += countChange;
      const int32_t endBefore = ContourEnd(b1);
      CloseExplicitly(*this, b1);
      b2 += ContourEnd(b1) - endBefore;
      SetStartPoint(b2, nullptr);
      b2 = ContourStart(b2);
      CloseExplicitly(*this, b2);
      int32_t last = ContourEnd(b2);
      InsertLineTo(*this, last, b1);
      ++last;
      JoinContours(&b1, &last, 0);
    }
  }
  CheckConnections(nullptr);
  EndStructureChange();
  return changed;
}
