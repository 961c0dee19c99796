#include "geometry/brushes.h"

#include <cmath>

#include "geometry/contour_stroker.h"
#include "model/contour.h"
#include "model/outline_scans.h"
#include "model/stroke_fitter.h"

namespace {

// Room for a freehand stroke, so that the list grows rarely.
constexpr int32_t kReservedPoints = 1000;

// The handle length of a quarter circle of radius 1 times 2.5: a cap is half
// a circle drawn as one cubic.
constexpr double kCapHandle = 1.379925;

IPOINT RoundedPoint(double x, double y) {
  return IPOINT{RoundHalfDown(x), RoundHalfDown(y)};
}

IPOINT HeldPlus(const IPOINT& p, const IPOINT& d) {
  return MovedPoint(p, d.x, d.y);
}
IPOINT HeldMinus(const IPOINT& p, const IPOINT& d) {
  return MovedPoint(p, -int64_t(d.x), -int64_t(d.y));
}

int32_t RoundedLength(const IPOINT& a, const IPOINT& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  return RoundHalfDown(std::sqrt(dx * dx + dy * dy));
}

int32_t AddLengths(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + b;
  return sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

void SendCurve(CONTOUR_ITERATOR& visitor, const IPOINT& p0, const IPOINT& p1, const IPOINT& p2, const IPOINT& p3) {
  visitor.CurveTo(CURVE(p0, p1, p2, p3));
}

// Fits a chain of cubics through the points and sends it to the sink's
// CurveTo; the chain starts at the first point and ends at the last.
void FitPointList(const IPOINT* list, int32_t n, double tolerance, CONTOUR_ITERATOR& sink) {
  if (n < 2) return;
  STROKE_FITTER fitter(&sink);
  fitter.tolerance = tolerance;
  fitter.Begin(list[0], nullptr, nullptr);
  for (int32_t i = 1; i < n; ++i)
    fitter.AddPoint(list[i], i == n - 1);
}

// The fitted chain through the points, flattened as the render sink flattens,
// after the first point.
void SmoothedPolyline(const EXARRAY<IPOINT>& list, EXARRAY<IPOINT>* out) {
  RENDER_ITERATOR render(out);
  render.MoveTo(list.data()[0]);
  FitPointList(list.data(), list.Count(), 10.0, render);
}

}  // namespace

// ---------------------------------------------------------------------------
// Collecting the stroke

BASE_BRUSH::BASE_BRUSH() {
  points.GrowBy(kReservedPoints);
  points.RemoveAt(0, kReservedPoints, false);
}

void BASE_BRUSH::Start(const IPOINT& point, int32_t value) {
  points.RemoveAt(0, points.Count(), false);
  samples.RemoveAt(0, samples.Count(), false);
  points.Append(&point, 1);
  const IPOINT sample{0, value};
  samples.Append(&sample, 1);
}

void BASE_BRUSH::AddPoint(const IPOINT& point, int32_t value) {
  if (points.IsEmpty()) {
    Start(point, value);
    return;
  }
  const IPOINT last = points.data()[points.Count() - 1];
  const IPOINT sample{AddLengths(samples.data()[samples.Count() - 1].x, RoundedLength(last, point)), value};
  points.Append(&point, 1);
  samples.Append(&sample, 1);
}

// ---------------------------------------------------------------------------
// Flat nib

void FLAT_BRUSH::NibEnds(const IPOINT& p, int32_t value, int flip, IPOINT* plus, IPOINT* minus) const {
  const double f = flip ? -double(value) : double(value);
  const IPOINT d = RoundedPoint(nib.x * f, nib.y * f);
  if (plus) *plus = HeldPlus(p, d);
  if (minus) *minus = HeldMinus(p, d);
}

void FLAT_BRUSH::OutlineRun(int32_t first, int32_t last, int side, CONTOUR_ITERATOR& visitor) {
  const IPOINT* p = points.data();
  IPOINT plus;
  NibEnds(p[first], samples.data()[first].y, side, &plus, nullptr);
  const IPOINT o = HeldDifference(plus, p[first]);

  // The run's points as an outline of one master, then fitted.
  CONTOUR run(1);
  for (int32_t i = first; i <= last; ++i) {
    NODE_BUFFER b;
    b.node.header = i == first ? nMOVE : nLINE;
    SetNodePoint(&b.node, 1, 0, SPOINT(ClampToInt16(p[i].x), ClampToInt16(p[i].y)));
    run.AppendNode(&b.node);
  }
  // Both sides are the same chain shifted at sending, so it is fitted unshifted.
  const SPOINT noShift[1] = {SPOINT(0, 0)};
  run.ReplaceRangeWithFit(0, noShift, 0, run.NodeCount() - 1, nullptr, nullptr);

  const int32_t count = run.NodeCount();
  auto at = [&](int32_t i, int k) { return ShortPointToPoint(run.GetNode(i)->Point(k, 0, 1)); };
  visitor.MoveTo(HeldPlus(at(0, 0), o));
  for (int32_t i = 1; i < count; ++i) {
    if (run.GetNode(i)->Kind() == nCURVE)
      SendCurve(visitor, HeldPlus(at(i - 1, 0), o), HeldPlus(at(i, 1), o), HeldPlus(at(i, 2), o),
                HeldPlus(at(i, 0), o));
    else
      visitor.LineTo(HeldPlus(at(i, 0), o));
  }
  // The chain ends at the run's last point (as held to 16 bits).
  visitor.LineTo(HeldMinus(at(count - 1, 0), o));
  for (int32_t i = count - 1; i >= 1; --i) {
    if (run.GetNode(i)->Kind() == nCURVE)
      SendCurve(visitor, HeldMinus(at(i, 0), o), HeldMinus(at(i, 2), o), HeldMinus(at(i, 1), o),
                HeldMinus(at(i - 1, 0), o));
    else
      visitor.LineTo(HeldMinus(at(i - 1, 0), o));
  }
  visitor.ClosePath();
}

int FLAT_BRUSH::BuildOutline(CONTOUR_ITERATOR& visitor) {
  const int32_t n = points.Count();
  if (n <= 1) return 0;
  // A nib that is not a number has no ends.
  if (!std::isfinite(nib.x) || !std::isfinite(nib.y)) return 0;
  const IPOINT* p = points.data();
  const IPOINT* s = samples.data();
  if (n == 2) {
    IPOINT plus0, minus0, plus1, minus1;
    NibEnds(p[0], s[0].y, 0, &plus0, &minus0);
    NibEnds(p[1], s[1].y, 0, &plus1, &minus1);
    visitor.MoveTo(minus0);
    visitor.LineTo(minus1);
    visitor.LineTo(plus1);
    visitor.LineTo(plus0);
    visitor.ClosePath();
    return 1;
  }
  // The stroke is cut where it crosses the nib's direction: each run is swept
  // with the nib flipped to its side, so every run turns the same way.
  const IPOINT m = RoundedPoint(nib.x * 100, nib.y * 100);
  auto sideOf = [&](const IPOINT& from, const IPOINT& to) {
    const int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
    return m.x * dy - m.y * dx < 0 ? 1 : 0;
  };
  int side = sideOf(p[0], p[1]);
  int32_t runStart = 0;
  IPOINT prev = p[1];
  for (int32_t i = 2; i < n; ++i) {
    if (p[i] == prev) continue;
    if (sideOf(prev, p[i]) != side) {
      OutlineRun(runStart, i - 1, side, visitor);
      runStart = i - 1;
      side = !side;
    }
    prev = p[i];
  }
  OutlineRun(runStart, n - 1, side, visitor);
  return 1;
}

// ---------------------------------------------------------------------------
// Round nib

ROUND_BRUSH::OFFSET_SEGMENT ROUND_BRUSH::OffsetSegment(const IPOINT& a, const IPOINT& b, int32_t wa, int32_t wb,
                                                       IPOINT* opposite) {
  const DPOINT u = NormalizeVector(HeldDifference(b, a));
  OFFSET_SEGMENT g;
  g.start = MovedPoint(a, RoundHalfDown(wa * u.y), -int64_t(RoundHalfDown(wa * u.x)));
  g.end = MovedPoint(b, RoundHalfDown(wb * u.y), -int64_t(RoundHalfDown(wb * u.x)));
  g.direction = NormalizeVector(HeldDifference(g.end, g.start));
  if (opposite) {
    const DPOINT& v = g.direction;
    *opposite = MovedPoint(b, -int64_t(RoundHalfDown(wb * v.y)), RoundHalfDown(wb * v.x));
  }
  return g;
}

int32_t ROUND_BRUSH::WidthAt(const EXARRAY<IPOINT>& table, int32_t s) {
  const IPOINT* t = table.data();
  const int32_t n = table.Count();
  if (n == 0) return 0;
  if (s <= t[0].x) return t[0].y;
  if (s >= t[n - 1].x) return t[n - 1].y;
  int32_t lo = 0, hi = n - 1;  // t[lo].x < s < t[hi].x
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (t[mid].x == s) return t[mid].y;
    if (t[mid].x < s) lo = mid;
    else hi = mid;
  }
  const int64_t span = int64_t(t[hi].x) - t[lo].x;
  if (span <= 0) return t[lo].y;
  return int32_t(t[lo].y + (int64_t(t[hi].y) - t[lo].y) * (int64_t(s) - t[lo].x) / span);
}

// Replaces the points by the flattened fitted chain through them, and their
// values by the fitted (length, value) profile read at the new lengths.
void ROUND_BRUSH::Smooth() {
  EXARRAY<IPOINT> spine, table;
  SmoothedPolyline(points, &spine);
  SmoothedPolyline(samples, &table);
  const int32_t firstValue = samples.data()[0].y;
  points.Assign(spine);
  samples.RemoveAt(0, samples.Count(), false);
  IPOINT sample{0, firstValue};
  samples.Append(&sample, 1);
  for (int32_t i = 1; i < points.Count(); ++i) {
    sample.x = AddLengths(sample.x, RoundedLength(points.data()[i - 1], points.data()[i]));
    sample.y = WidthAt(table, sample.x);
    samples.Append(&sample, 1);
  }
}

void ROUND_BRUSH::RestartOffsets(const IPOINT& p) {
  offsets.RemoveAt(0, offsets.Count(), false);
  AppendOffset(p);
}

void ROUND_BRUSH::FlushOffsets() {
  if (offsets.IsEmpty()) return;
  FitPointList(offsets.data(), offsets.Count(), 8.0, *visitor_);
}

void ROUND_BRUSH::StartSide(const IPOINT& a, const IPOINT& b, int32_t wa, int32_t wb) {
  segment_ = OffsetSegment(a, b, wa, wb);
  sidePoint_ = b;
  sideValue_ = wb;
  RestartOffsets(segment_.start);
}

void ROUND_BRUSH::AddOffsetPoint(const IPOINT& p, int32_t w, int last) {
  const IPOINT d = HeldDifference(p, sidePoint_);
  if (!last && double(d.x) * d.x + double(d.y) * d.y <= 8) return;  // closer than 3 units
  OFFSET_SEGMENT next = OffsetSegment(sidePoint_, p, sideValue_, w);
  const DPOINT& u = segment_.direction;
  const DPOINT& v = next.direction;
  const double dot = u.x * v.x + u.y * v.y;
  const double cross = u.x * v.y - u.y * v.x;
  IPOINT x;
  if (dot > 0 && std::fabs(cross) < 0.8) {
    // A gentle turn: the offset polyline goes on through the joint.
    if (!IntersectLines(u, v, segment_.end, next.end, &x)) x = segment_.end;
    AppendOffset(x);
    next.start = x;
  } else if (cross < 0) {
    // The inner side of a sharp turn.
    if (-cross >= 0.7 && IntersectLines(u, v, segment_.end, next.end, &x)) {
      AppendOffset(x);
      FlushOffsets();
      next.start = x;
      RestartOffsets(x);
    } else {
      AppendOffset(segment_.end);
      FlushOffsets();
      visitor_->LineTo(next.start);
      RestartOffsets(next.start);
    }
  } else {
    // The outer side: a rounded corner.
    AppendOffset(segment_.end);
    FlushOffsets();
    const double k = (1 - dot) * sideValue_ * 0.55197;
    SendCurve(*visitor_, segment_.end, HeldPlus(segment_.end, RoundedPoint(k * u.x, k * u.y)),
              HeldMinus(next.start, RoundedPoint(k * v.x, k * v.y)), next.start);
    RestartOffsets(next.start);
  }
  segment_ = next;
  sidePoint_ = p;
  sideValue_ = w;
}

void ROUND_BRUSH::EndSide() {
  AppendOffset(segment_.end);
  FlushOffsets();
}

int ROUND_BRUSH::BuildDot(CONTOUR_ITERATOR& visitor) {
  if (caps != (kStartCap | kEndCap)) return 0;
  const IPOINT p = points.data()[0];
  const int32_t w = samples.data()[0].y;
  const int32_t h = RoundHalfDown(kCapHandle * w);
  const IPOINT right = MovedPoint(p, w, 0), left = MovedPoint(p, -int64_t(w), 0);
  visitor.MoveTo(right);
  SendCurve(visitor, right, MovedPoint(right, 0, h), MovedPoint(left, 0, h), left);
  SendCurve(visitor, left, MovedPoint(left, 0, -int64_t(h)), MovedPoint(right, 0, -int64_t(h)), right);
  visitor.ClosePath();
  return 1;
}

int ROUND_BRUSH::BuildOutline(CONTOUR_ITERATOR& visitor) {
  int32_t n = points.Count();
  if (n == 0) return 0;
  if (n == 1) return BuildDot(visitor);
  visitor_ = &visitor;
  if (n == 2) {
    const IPOINT* p = points.data();
    const int32_t w = (samples.data()[0].y + samples.data()[1].y) / 2;
    IPOINT l1;
    const OFFSET_SEGMENT g = OffsetSegment(p[0], p[1], w, w, &l1);
    const IPOINT step = HeldDifference(p[1], p[0]);
    const IPOINT r1 = g.end, r0 = HeldMinus(r1, step), l0 = HeldMinus(l1, step);
    const double k = kCapHandle * w;
    const IPOINT handle = RoundedPoint(k * g.direction.x, k * g.direction.y);
    visitor.MoveTo(r0);
    visitor.LineTo(r1);
    if (caps & kEndCap)
      SendCurve(visitor, r1, HeldPlus(r1, handle), HeldPlus(l1, handle), l1);
    else
      visitor.LineTo(l1);
    visitor.LineTo(l0);
    if (caps & kStartCap) SendCurve(visitor, l0, HeldMinus(l0, handle), HeldMinus(r0, handle), r0);
    visitor.ClosePath();
    return 1;
  }

  Smooth();
  n = points.Count();
  if (n < 2) return BuildDot(visitor);
  const int32_t last = n - 1;
  const IPOINT* p = points.data();
  auto h = [&](int32_t i) { return samples.data()[i].y; };

  // Right side, forwards.
  StartSide(p[0], p[1], h(0), h(1));
  visitor.MoveTo(segment_.start);
  const IPOINT firstOffset = segment_.start;
  for (int32_t i = 2; i <= last; ++i)
    AddOffsetPoint(p[i], h(i), i == last);
  EndSide();

  // End cap, sized by the value before the last point.
  const IPOINT endRight = segment_.end;
  double k = kCapHandle * h(last - 1);
  IPOINT handle = RoundedPoint(k * segment_.direction.x, k * segment_.direction.y);
  StartSide(p[last], p[last - 1], h(last), h(last - 1));
  if (caps & kEndCap)
    SendCurve(visitor, endRight, HeldPlus(endRight, handle), HeldPlus(segment_.start, handle),
              segment_.start);
  else
    visitor.LineTo(segment_.start);

  // Left side, backwards.
  for (int32_t i = last - 2; i >= 0; --i)
    AddOffsetPoint(p[i], h(i), i == 0);
  EndSide();

  // Start cap; without it the closing line joins the sides.
  k = kCapHandle * h(0);
  handle = RoundedPoint(k * segment_.direction.x, k * segment_.direction.y);
  if (caps & kStartCap)
    SendCurve(visitor, segment_.end, HeldPlus(segment_.end, handle), HeldPlus(firstOffset, handle),
              firstOffset);
  visitor.ClosePath();
  visitor_ = nullptr;
  return 1;
}
