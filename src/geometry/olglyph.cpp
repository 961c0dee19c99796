#include <algorithm>
#include <cstdlib>
#include <new>

#include "geometry/doubled_units.h"
#include "geometry/overlap.h"

namespace {

// Font units to doubled units. Saturates, so that a point far outside the
// model still reaches the range test instead of wrapping into range.
int32_t Twice(int32_t v) {
  return int32_t(std::clamp<int64_t>(2 * int64_t(v), INT32_MIN, INT32_MAX));
}

IPOINT Twice(const IPOINT& p) { return IPOINT{Twice(p.x), Twice(p.y)}; }

int64_t Cross(const IPOINT& u, const IPOINT& v) { return int64_t(u.y) * v.x - int64_t(v.y) * u.x; }

IPOINT Minus(const IPOINT& a, const IPOINT& b) {
  return IPOINT{int32_t(int64_t(a.x) - b.x), int32_t(int64_t(a.y) - b.y)};
}

IPOINT Plus(const IPOINT& a, const IPOINT& b) {
  return IPOINT{int32_t(int64_t(a.x) + b.x), int32_t(int64_t(a.y) + b.y)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Links

void VECTORLINK::Output(CONTOUR_ITERATOR& target) const {
  // The closing line of a contour is drawn by the ClosePath that follows.
  if (next) target.LineSegment(VECTOR{Half(p0), Half(p1)});
}

void CURVELINK::Output(CONTOUR_ITERATOR& target) const {
  target.CurveTo(CURVE(Half(p0), Half(p1), Half(p2), Half(p3)));
}

void SPLINELINK::Output(CONTOUR_ITERATOR& target) const {
  target.QuadTo(SHORTSPLINE(p0, p1, p2), flag);
}

void VECTORLINK::OutputPiece(CONTOUR_ITERATOR& target, const OLEDGE& piece) const {
  target.LineSegment(VECTOR{Half(IPOINT{piece.x0, piece.y0}), Half(IPOINT{piece.x1, piece.y1})});
}

void CURVELINK::OutputPiece(CONTOUR_ITERATOR& target, const OLEDGE& piece) const {
  const IPOINT start{piece.x0, piece.y0};
  const IPOINT end{piece.x1, piece.y1};
  // An untouched curve goes out as it came in.
  if (piece.t0 == 0.0 && piece.t1 == 1.0 && start == p0 && end == p3) {
    Output(target);
    return;
  }
  // The crossings were rounded, so the trimmed curve's ends move onto the
  // piece's points and its handles move with them.
  const CURVE s = SubCurve(piece.t0, piece.t1);
  const IPOINT c1 = Plus(s.p1, Minus(start, s.p0));
  const IPOINT c2 = Plus(s.p2, Minus(end, s.p3));
  target.CurveTo(CURVE(Half(start), Half(c1), Half(c2), Half(end)));
}

void SPLINELINK::OutputPiece(CONTOUR_ITERATOR& target, const OLEDGE& piece) const {
  SHORTSPLINE s = SubSpline(piece.t0, piece.t1);
  s.p0 = IPOINT{piece.x0, piece.y0};
  s.p2 = IPOINT{piece.x1, piece.y1};
  target.QuadTo(s, flag);
}

// ---------------------------------------------------------------------------
// OLGLYPH

template <typename T>
T* OLGLYPH::Carve() {
  return new (arena->Alloc(sizeof(T))) T();
}

void OLGLYPH::PushLink(LINK* link) {
  link->next = contours->first;
  contours->first = link;
}

void OLGLYPH::MoveTo(const IPOINT& p) {
  start = Twice(p);
  if (contours && !contours->first) return;  // a move with nothing after it: reuse its record
  auto* record = static_cast<CONTOUR_RECORD*>(arena->Alloc(sizeof(CONTOUR_RECORD)));
  record->next = contours;
  record->first = nullptr;
  contours = record;
}

void OLGLYPH::AddLine(const IPOINT& doubled) {
  if (!contours) return;  // nothing drawn before the first move
  const IPOINT end = contours->first ? *contours->first->EndPoint() : start;
  if (doubled == end) return;
  auto* link = Carve<VECTORLINK>();
  link->p0 = end;
  link->p1 = doubled;
  PushLink(link);
}

void OLGLYPH::LineTo(const IPOINT& p) { AddLine(Twice(p)); }

void OLGLYPH::LineSegment(const VECTOR& segment) {
  LineTo(segment.p0);
  LineTo(segment.p1);
}

void OLGLYPH::CurveTo(const CURVE& c) {
  if (!contours) return;
  LineTo(c.p0);  // a gap before the curve becomes a straight link
  // Flat: the handles on the line through the ends. A curve that ends where
  // it starts is flat only when its handles lie on one line with that point;
  // otherwise it is a loop, which a chord of no length cannot stand for.
  const IPOINT chord = Minus(c.p3, c.p0);
  const bool flat = c.p3 == c.p0 ? Cross(Minus(c.p1, c.p0), Minus(c.p2, c.p0)) == 0
                                 : Cross(Minus(c.p1, c.p0), chord) == 0 && Cross(Minus(c.p2, c.p0), chord) == 0;
  if (flat) {
    LineTo(c.p3);
    return;
  }
  auto* link = Carve<CURVELINK>();
  link->p0 = Twice(c.p0);
  link->p1 = Twice(c.p1);
  link->p2 = Twice(c.p2);
  link->p3 = Twice(c.p3);
  PushLink(link);
}

void OLGLYPH::QuadTo(const SHORTSPLINE& s, int last) {
  if (!contours) return;
  AddLine(s.p0);
  if (Cross(Minus(s.p1, s.p0), Minus(s.p2, s.p0)) == 0) {
    AddLine(s.p2);
    return;
  }
  auto near = [](const IPOINT& a, const IPOINT& b, int64_t limit) {
    return std::abs(int64_t(a.x) - b.x) < limit && std::abs(int64_t(a.y) - b.y) < limit;
  };
  // Too small to keep as a curve: the ends within 1.5 units and the control
  // point hugging one of them.
  if (near(s.p2, s.p0, 4) && (near(s.p1, s.p0, 3) || near(s.p2, s.p1, 3))) {
    AddLine(s.p2);
    return;
  }
  auto* link = Carve<SPLINELINK>();
  link->p0 = s.p0;
  link->p1 = s.p1;
  link->p2 = s.p2;
  link->flag = last;
  PushLink(link);
}

void OLGLYPH::ClosePath() {
  if (!contours) return;
  AddLine(start);
  LINK* reversed = nullptr;
  for (LINK* link = contours->first; link;) {
    LINK* following = link->next;
    link->next = reversed;
    reversed = link;
    link = following;
  }
  contours->first = reversed;
}

void OLGLYPH::End() {
  if (contours && !contours->first) contours = contours->next;
  CONTOUR_RECORD* reversed = nullptr;
  for (CONTOUR_RECORD* record = contours; record;) {
    CONTOUR_RECORD* following = record->next;
    record->next = reversed;
    reversed = record;
    record = following;
  }
  contours = reversed;
}

void OLGLYPH::Output(CONTOUR_ITERATOR& target) const {
  target.Begin();
  for (const CONTOUR_RECORD* record = contours; record; record = record->next) {
    if (!record->first) continue;
    target.MoveTo(Half(*record->first->StartPoint()));
    for (const LINK* link = record->first; link; link = link->next) link->Output(target);
    target.ClosePath();
  }
  target.End();
}
