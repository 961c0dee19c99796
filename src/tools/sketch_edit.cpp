/*
 * Edits a sketch held as one flat array of points, where a stroke is the run from a point carrying
 * kStart up to the next such point. Selection is a flag on the point, so operations find their
 * targets by scanning. Inserting or erasing shifts later indices, so several functions return or
 * adjust the index the caller holds. Drags and transforms work from positions fixed at the press,
 * so repeated mouse moves do not pile up rounding. Moves measure the redraw box with the old
 * links, change the points, call Update and measure again.
 */
#include "tools/sketch_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace sketch;

namespace {

// Rounded half up and held within the sketch's coordinate range.
int32_t RoundHalfUp(double v) {
  return ClampCoordinate(v);
}

// a + b, held within the sketch's coordinate range.
int32_t Add(int32_t a, int64_t b) {
  // The sum is formed in 64 bits, so two large 32-bit values cannot overflow before the clamp sees
  // them.
  return ClampCoordinate(int64_t(a) + b);
}

IPOINT Pos(const SKETCHPOINT& p) {
  return {p.x, p.y};
}

// Screen boxes of the three segments arriving at i and its two predecessors
// and of the three arriving at its three successors.
void AccumulateSegments(const SKETCH& s, int32_t i, const VIEWTRANSFORM& mapping, IRECT* box) {
  IRECT r;
  int32_t k = i;
  for (int n = 0; n < 3; ++n) {
    s.SegmentBounds(&r, k, mapping);
    box->Include(r);
    k = s.points[size_t(k)].previous;
  }
  k = i;
  for (int n = 0; n < 3; ++n) {
    // Stepping before measuring skips the segment arriving at i, which the first loop has already
    // counted.
    k = s.points[size_t(k)].next;
    s.SegmentBounds(&r, k, mapping);
    box->Include(r);
  }
}

void AccumulateAll(const SKETCH& s, const std::vector<int32_t>& moved, const VIEWTRANSFORM& mapping,
                   IRECT* box) {
  for (int32_t i : moved) {
    IPOINT p;
    mapping.ToScreen(&p, s.points[size_t(i)].x, s.points[size_t(i)].y);
    box->Include(IRECT{p.x, p.y, p.x, p.y});
    AccumulateSegments(s, i, mapping, box);
  }
}

// Removes point i; a removed stroke start passes its bit to the next point
// of its stroke.
void RemovePoint(SKETCH& s, int32_t i) {
  const int32_t n = s.Count();
  // Without the handover the rest of the stroke would run on from the stroke before it. When the
  // next point is already a start, the removed point was a whole stroke and nothing is passed on.
  // Links are not refreshed here, so previous and next are stale afterwards.
  if (s.IsStrokeStart(i) && i + 1 < n && !s.IsStrokeStart(i + 1))
    s.points[size_t(i + 1)].kind |= kStart;
  s.points.erase(s.points.begin() + i);
}

bool Affected(const SKETCH& s, int32_t i, bool any) {
  return !any || s.points[size_t(i)].selected;
}

}  // namespace

// Positions are stored by array index, so inserting, removing or reordering points makes the
// snapshot stale. The anchor, grab offset and grabbed index are left for the caller to set.
void SKETCHDRAG::Take(const SKETCH& sketch) {
  snapshot.resize(sketch.points.size());
  for (size_t i = 0; i < sketch.points.size(); ++i)
    snapshot[i] = Pos(sketch.points[i]);
  pastDeadZone = false;
}

namespace sketchedit {

// Index 0 ends the walk even without kStart, so the first point of the array always counts as a
// stroke start.
int32_t StrokeStart(const SKETCH& s, int32_t i) {
  while (i > 0 && !s.IsStrokeStart(i))
    --i;
  return i;
}

int32_t StrokeEnd(const SKETCH& s, int32_t i) {
  return s.StrokeEnd(i);
}

void SelectStroke(SKETCH& s, int32_t i) {
  const int32_t e = StrokeEnd(s, i);
  for (int32_t k = StrokeStart(s, i); k <= e; ++k)
    s.points[size_t(k)].selected = 1;
}

void ClearSelection(SKETCH& s) {
  for (SKETCHPOINT& p : s.points)
    p.selected = 0;
}

bool DeselectAll(SKETCH& s) {
  bool any = false;
  for (SKETCHPOINT& p : s.points) {
    any = any || p.selected;
    p.selected = 0;
  }
  return any;
}

int32_t CountSelected(const SKETCH& s) {
  return int32_t(std::count_if(s.points.begin(), s.points.end(),
                               [](const SKETCHPOINT& p) { return p.selected != 0; }));
}

void CollectSelection(const SKETCH& s, std::vector<SKETCHPOINT>* out) {
  out->clear();
  bool previous = false;
  for (const SKETCHPOINT& p : s.points) {
    if (p.selected) {
      out->push_back(p);
      // The flag follows unselected points too, so a gap opens a new stroke: with 2, 3 and 7
      // selected, copies 0 and 2 become starts. A start point in the middle of a run keeps its own
      // kStart, so selected neighbours from two strokes stay separate.
      if (!previous) out->back().kind = kStart | kCorner;
    }
    previous = p.selected != 0;
  }
}

void DeleteSelection(SKETCH& s) {
  for (int32_t i = 0; i < s.Count();) {
    // After a removal the next point slides into slot i, so the index advances only when the point
    // stays.
    if (s.points[size_t(i)].selected)
      RemovePoint(s, i);
    else
      ++i;
  }
}

bool DuplicateSelection(SKETCH& s, int32_t dx, int32_t dy) {
  std::vector<SKETCHPOINT> copies;
  CollectSelection(s, &copies);
  if (copies.empty()) return false;
  for (SKETCHPOINT& p : copies) {
    p.selected = 1;
    p.x = Add(p.x, dx);
    p.y = Add(p.y, dy);
  }
  // The old selection must be cleared before the copies are appended, or their selected flags
  // would be wiped as well.
  DeselectAll(s);
  AppendPoints(s, copies);
  return true;
}

void AppendPoints(SKETCH& s, const std::vector<SKETCHPOINT>& added) {
  s.points.insert(s.points.end(), added.begin(), added.end());
  s.Update();
}

IRECT MoveSelection(SKETCH& s, int32_t dx, int32_t dy, const VIEWTRANSFORM& mapping) {
  IRECT box;
  box.SetEmpty();
  std::vector<int32_t> moved;
  for (int32_t i = 0; i < s.Count(); ++i)
    if (s.points[size_t(i)].selected) moved.push_back(i);
  // This first pass covers where the points were and the curves around them; the pass after Update
  // covers where they are now. Leaving out either would leave part of the change off the redraw
  // box.
  AccumulateAll(s, moved, mapping, &box);
  for (int32_t i : moved) {
    s.points[size_t(i)].x = Add(s.points[size_t(i)].x, dx);
    s.points[size_t(i)].y = Add(s.points[size_t(i)].y, dy);
  }
  s.Update();
  AccumulateAll(s, moved, mapping, &box);
  box.Inflate(kRedrawMargin);
  return box;
}

uint16_t AddKind(uint16_t baseKind, bool ctrl, bool alt) {
  // Alt counts only together with Ctrl. For a kCurve base, Ctrl gives a corner and Ctrl with Alt a
  // tangent.
  if (!ctrl) return baseKind;
  switch (baseKind) {
    case kCorner:
      return alt ? kTangent : kCurve;
    case kTangent:
      return alt ? kCurve : kCorner;
    default:
      return alt ? kTangent : kCorner;
  }
}

int32_t AddPoint(SKETCH& s, uint16_t kind, IPOINT pos) {
  // A stroke in progress whose points were all removed has ended.
  if (s.points.empty()) s.strokeInProgress = false;
  // A stroke cannot open with a curve point, so the first one becomes a corner.
  if ((kind & kCurve) && !s.strokeInProgress) kind = kCorner;
  const int32_t n = s.Count();
  if ((kind & kTangent) && n > 2) {
    SKETCHPOINT& last = s.points[size_t(n - 1)];
    const uint16_t before = s.points[size_t(n - 2)].kind;
    // When a tangent follows a tangent whose own predecessor is neither a curve nor a start, the
    // earlier one is turned into a corner, keeping its start bit. Adding a tangent to start,
    // corner, tangent thus gives start, corner, corner, tangent.
    if ((last.kind & kTangent) && !(before & (kCurve | kStart)))
      last.kind = uint16_t((last.kind & kStart) | kCorner);
  }
  if (!s.strokeInProgress) {
    s.strokeInProgress = true;
    kind |= kStart;
  }
  SKETCHPOINT p;
  p.x = ClampCoordinate(int64_t(pos.x));
  p.y = ClampCoordinate(int64_t(pos.y));
  p.kind = kind;
  s.points.push_back(p);
  return n;
}

int32_t InsertPoint(SKETCH& s, int32_t t, DPOINT hit) {
  SKETCHPOINT p;
  p.x = RoundHalfUp(hit.x);
  p.y = RoundHalfUp(hit.y);
  const int32_t before = s.points[size_t(t)].previous;
  // The new point is a curve when either end of the segment is one, so splitting a curved segment
  // keeps both halves curved.
  p.kind = ((s.points[size_t(t)].kind | s.points[size_t(before)].kind) & kCurve) ? kCurve : kCorner;
  if (s.IsStrokeStart(t)) {
    const int32_t e = StrokeEnd(s, t);
    auto d2 = [&](int32_t k) {
      const double dx = double(p.x) - s.points[size_t(k)].x,
                   dy = double(p.y) - s.points[size_t(k)].y;
      return dx * dx + dy * dy;
    };
    // With t a stroke start, the new point becomes an end of the stroke, on whichever side is
    // nearer. For a start at (0, 0), an end at (100, 0) and a hit at (30, 0), 900 is less than
    // 4900, so the point goes in front and takes over as start. A tie goes to the end.
    if (d2(t) < d2(e)) {
      p.kind = kStart | kCorner;
      SKETCHPOINT& first = s.points[size_t(t)];
      first.kind = uint16_t(first.kind & ~kStart);
      // A start that carried kStart alone would be left with no kind at all, so it falls back to a
      // corner.
      if (first.kind == 0) first.kind = kCorner;
      s.points.insert(s.points.begin() + t, p);
      return t;
    }
    s.points.insert(s.points.begin() + e + 1, p);
    return e + 1;
  }
  s.points.insert(s.points.begin() + t, p);
  return t;
}

void ContinueStroke(SKETCH& s, int32_t t) {
  const int32_t a = StrokeStart(s, t), e = StrokeEnd(s, t);
  // AddPoint appends at the end of the array, so the continued stroke has to come last. With
  // strokes A, B, C and t in A, the order becomes B, C, A; indices held from before no longer
  // apply.
  std::rotate(s.points.begin() + a, s.points.begin() + e + 1, s.points.end());
  s.strokeInProgress = true;
}

void DeletePoint(SKETCH& s, int32_t g) {
  const int32_t n = s.Count();
  // Removing the only point of the last stroke ends it. The flag must fall here, before the index
  // changes, or the next AddPoint would leave out kStart and extend the stroke before.
  if (s.strokeInProgress && g == n - 1 && s.IsStrokeStart(g)) s.strokeInProgress = false;
  RemovePoint(s, g);
}

bool DragPoint(SKETCH& s, SKETCHDRAG& drag, IPOINT target, const VIEWTRANSFORM& mapping, bool alt,
               bool shift, IRECT* redraw) {
  redraw->SetEmpty();
  int32_t g = drag.grabbed;
  // The snapshot must still describe these points.
  if (g < 0 || g >= s.Count() || drag.snapshot.size() != s.points.size()) return false;
  const int32_t first = StrokeStart(s, g), last = StrokeEnd(s, g);
  // Closing snap onto the stroke's other end.
  const int32_t other = g == last ? first : g == first ? last : -1;
  if (other >= 0 && other != g) {
    IPOINT a, b;
    mapping.ToScreen(&a, target.x, target.y);
    mapping.ToScreen(&b, s.points[size_t(other)].x, s.points[size_t(other)].y);
    // Nearness is judged on screen, so the snap distance stays the same in pixels at any zoom.
    if (a.IsNear(b, kHitPixels)) target = Pos(s.points[size_t(other)]);
  }
  SKETCHPOINT& gp = s.points[size_t(g)];
  if (!gp.selected && alt) {
    int32_t broken = g;
    if (BreakStroke(s, &broken)) {
      // The grabbed point is now an end of its stroke, so on the next move BreakStroke refuses and
      // the drag goes on normally. The function returns at once because an insertion may have
      // invalidated gp and changed the stroke bounds; the redraw box stays empty.
      drag.grabbed = broken;
      s.Update();
      // Breaking may add a point or move points in the array.
      drag.snapshot.resize(s.points.size());
      for (size_t i = 0; i < s.points.size(); ++i)
        drag.snapshot[i] = Pos(s.points[i]);
      return true;
    }
  }
  if (target == Pos(gp)) return false;
  // With the anchor at 100, a grab offset of 5 and a target of 145, delta is 40 and an unselected
  // point lands on 140.
  IPOINT delta{ClampCoordinate(int64_t(target.x) - drag.anchor.x - drag.grabOffset.x),
               ClampCoordinate(int64_t(target.y) - drag.anchor.y - drag.grabOffset.y)};
  if (!drag.pastDeadZone) {
    // The distance is taken in pixels and one axis is enough: at a scale of 0.5, a delta of 6
    // gives 3 and stays inside, 8 gives 4 and leaves. Once left, the zone is not applied again in
    // this drag, so points can return close to their origin.
    drag.pastDeadZone = std::abs(delta.x * mapping.xScale) > kDeadZonePixels ||
                        std::abs(delta.y * mapping.yScale) > kDeadZonePixels;
    if (!drag.pastDeadZone) delta = {};
  }
  if (drag.pastDeadZone && shift) {
    // Shift keeps the axis with the larger movement; on a tie the horizontal one stays.
    if (std::abs(delta.x) < std::abs(delta.y))
      delta.x = 0;
    else
      delta.y = 0;
  }
  std::vector<int32_t> moved;
  std::vector<IPOINT> to;
  if (gp.selected) {
    const IPOINT origin = drag.snapshot[size_t(g)];
    for (int32_t i = 0; i < s.Count(); ++i) {
      if (!s.points[size_t(i)].selected) continue;
      const IPOINT from = drag.snapshot[size_t(i)];
      double fade = 1.0;
      // The grabbed point takes the full delta and others less with their snapshot distance from
      // it: half at 100 units, a quarter at 300. A delta of 40 moves a point 100 units away by 20.
      if (alt)
        fade =
            1.0 / (1.0 + 0.01 * std::hypot(double(from.x) - origin.x, double(from.y) - origin.y));
      moved.push_back(i);
      to.push_back(
          {Add(from.x, RoundHalfUp(delta.x * fade)), Add(from.y, RoundHalfUp(delta.y * fade))});
    }
  } else {
    const IPOINT at{Add(drag.anchor.x, delta.x), Add(drag.anchor.y, delta.y)};
    moved.push_back(g);
    to.push_back(at);
    if (!alt && first != last) {
      const IPOINT here = Pos(gp);
      // The stroke's other end is carried along to the very same position when the two ends are
      // close before this move. Dragging the start uses the wider kFollowStartUnits, dragging the
      // end the tight kClosedUnits.
      if (g == first && here.IsNear(Pos(s.points[size_t(last)]), kFollowStartUnits)) {
        moved.push_back(last);
        to.push_back(at);
      } else if (g == last && here.IsNear(Pos(s.points[size_t(first)]), kClosedUnits)) {
        moved.push_back(first);
        to.push_back(at);
      }
    }
  }
  IRECT box;
  box.SetEmpty();
  AccumulateAll(s, moved, mapping, &box);
  for (size_t k = 0; k < moved.size(); ++k) {
    s.points[size_t(moved[k])].x = to[k].x;
    s.points[size_t(moved[k])].y = to[k].y;
  }
  s.Update();
  AccumulateAll(s, moved, mapping, &box);
  box.Inflate(kRedrawMargin);
  *redraw = box;
  return true;
}

namespace {
// The anchor arrives in font units while snapshot positions are in sketch units, so it is scaled
// up before the two are combined.
IPOINT Origin(IPOINT anchor) {
  return {RoundHalfUp(anchor.x * double(kUnitsPerFontUnit)),
          RoundHalfUp(anchor.y * double(kUnitsPerFontUnit))};
}
}  // namespace

void ScaleSelection(SKETCH& s, const SKETCHDRAG& drag, IPOINT anchor, IPOINT current) {
  // Each axis scales on its own: 250 font units right of the anchor doubles the width, 250 left
  // collapses it to zero, and further left mirrors it.
  const double sx = 1 + 0.004 * (double(current.x) - anchor.x);
  const double sy = 1 + 0.004 * (double(current.y) - anchor.y);
  const IPOINT o = Origin(anchor);
  const bool any = CountSelected(s) > 0;
  for (int32_t i = 0; i < s.Count() && size_t(i) < drag.snapshot.size(); ++i) {
    if (!Affected(s, i, any)) continue;
    const IPOINT p = drag.snapshot[size_t(i)];
    s.points[size_t(i)].x = Add(o.x, RoundHalfUp(sx * (double(p.x) - o.x)));
    s.points[size_t(i)].y = Add(o.y, RoundHalfUp(sy * (double(p.y) - o.y)));
  }
  s.Update();
}

void RotateSelection(SKETCH& s, const SKETCHDRAG& drag, IPOINT anchor, IPOINT current) {
  const double vx = double(current.x) - anchor.x, vy = double(current.y) - anchor.y;
  const double len = std::hypot(vx, vy);
  // The unit vector from anchor to cursor serves directly as cosine and sine. A cursor right of
  // the anchor means no turn; one at (0, 10) from it gives c = 0 and sn = 1, a quarter turn. With
  // no distance the angle is taken as zero, which avoids dividing by zero.
  const double c = len > 0 ? vx / len : 1.0, sn = len > 0 ? vy / len : 0.0;
  const IPOINT o = Origin(anchor);
  const bool any = CountSelected(s) > 0;
  for (int32_t i = 0; i < s.Count() && size_t(i) < drag.snapshot.size(); ++i) {
    if (!Affected(s, i, any)) continue;
    const double dx = double(drag.snapshot[size_t(i)].x) - o.x;
    const double dy = double(drag.snapshot[size_t(i)].y) - o.y;
    s.points[size_t(i)].x = Add(o.x, RoundHalfUp(c * dx - sn * dy));
    s.points[size_t(i)].y = Add(o.y, RoundHalfUp(c * dy + sn * dx));
  }
  s.Update();
}

void SlantSelection(SKETCH& s, const SKETCHDRAG& drag, IPOINT anchor, IPOINT current,
                    int32_t unitsPerEm) {
  // At least 1: a font of one or two units per em would divide by zero.
  const int32_t third = unitsPerEm > 0 ? std::max(1, unitsPerEm / 3) : 333;
  // Moving the cursor by a third of the em gives a slope of 1: at 1000 units per em, 333 units to
  // the right shift a point 100 sketch units above the origin by 100 to the right.
  const double mx = (double(current.x) - anchor.x) / third;
  const double my = (double(current.y) - anchor.y) / third;
  const IPOINT o = Origin(anchor);
  const bool any = CountSelected(s) > 0;
  for (int32_t i = 0; i < s.Count() && size_t(i) < drag.snapshot.size(); ++i) {
    if (!Affected(s, i, any)) continue;
    const IPOINT p = drag.snapshot[size_t(i)];
    // Truncated toward zero, then held within the range.
    s.points[size_t(i)].x = ClampCoordinate(std::trunc(p.x + mx * (double(p.y) - o.y)));
    // This uses the snapshot's x, not the one just stored, so the horizontal slant does not feed
    // into the vertical one.
    s.points[size_t(i)].y = ClampCoordinate(std::trunc(p.y + my * (double(p.x) - o.x)));
  }
  s.Update();
}

bool EraseInRect(SKETCH& s, const IRECT& rect, const VIEWTRANSFORM& mapping) {
  bool removed = false;
  for (int32_t i = 0; i < s.Count();) {
    IPOINT p;
    mapping.ToScreen(&p, s.points[size_t(i)].x, s.points[size_t(i)].y);
    // All four edges are inclusive. Links are left stale here; EraseAt calls Update itself, other
    // callers have to.
    if (p.x >= rect.xmin && p.x <= rect.xmax && p.y >= rect.ymin && p.y <= rect.ymax) {
      RemovePoint(s, i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

bool EraseAt(SKETCH& s, int32_t x, int32_t y, int32_t halfSize, const VIEWTRANSFORM& mapping) {
  // The bounds are formed in 64 bits so they cannot wrap before the range check; a square that
  // sticks out is refused whole, not clipped.
  const int64_t x0 = int64_t(x) - halfSize, x1 = int64_t(x) + halfSize;
  const int64_t y0 = int64_t(y) - halfSize, y1 = int64_t(y) + halfSize;
  if (x0 < INT16_MIN || y0 < INT16_MIN || x1 > INT16_MAX || y1 > INT16_MAX) return false;
  if (!EraseInRect(s, IRECT{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)}, mapping))
    return false;
  s.Update();
  return true;
}

void ReverseStroke(SKETCH& s, int32_t i) {
  const int32_t a = StrokeStart(s, i), e = StrokeEnd(s, i);
  if (a == e) return;
  std::reverse(s.points.begin() + a, s.points.begin() + e + 1);
  // After the reversal the old start bit sits on the last point, so it is cleared throughout the
  // stroke before the new head receives it. The head also loses kCurve.
  for (int32_t k = a; k <= e; ++k)
    s.points[size_t(k)].kind = uint16_t(s.points[size_t(k)].kind & ~kStart);
  SKETCHPOINT& head = s.points[size_t(a)];
  head.kind = uint16_t((head.kind & (kCorner | kTangent)) | kStart);
}

bool BreakStroke(SKETCH& s, int32_t* index) {
  const int32_t i = *index;
  if (i < 0 || i >= s.Count() || s.IsStrokeStart(i)) return false;
  const int32_t a = StrokeStart(s, i), e = StrokeEnd(s, i);
  if (i == e) return false;
  const uint16_t oldKind = s.points[size_t(i)].kind;
  const uint16_t newKind = uint16_t((oldKind & (kCorner | kTangent)) | kStart);
  // The ends count as one point here, so the ring can be turned in place. For points 0 to 4 broken
  // at 2, the new order is 2, 3, 4, 1, 2: point 0 drops out because 4 stands for it, and point 2
  // appears at both ends, so the count is unchanged.
  if (Pos(s.points[size_t(a)]).IsNear(Pos(s.points[size_t(e)]), kClosedUnits)) {
    std::vector<SKETCHPOINT> ring;
    ring.reserve(size_t(e - a + 1));
    ring.push_back(s.points[size_t(i)]);
    ring.back().kind = newKind;
    for (int32_t k = i + 1; k <= e; ++k)
      ring.push_back(s.points[size_t(k)]);
    for (int32_t k = a + 1; k <= i; ++k)
      ring.push_back(s.points[size_t(k)]);
    ring.back().kind = oldKind;
    std::copy(ring.begin(), ring.end(), s.points.begin() + a);
    *index = a;
  } else {
    // An open stroke gains a point: 0 to 4 broken at 2 becomes 0, 1, 2 and 2, 3, 4. The caller's
    // index stays on the copy that ends the first half.
    SKETCHPOINT copy = s.points[size_t(i)];
    copy.kind = newKind;
    s.points.insert(s.points.begin() + i + 1, copy);
  }
  return true;
}

JoinResult JoinStrokes(SKETCH& s, int32_t* gIndex, int32_t h) {
  const int32_t g = *gIndex;
  const int32_t ga = StrokeStart(s, g), ge = StrokeEnd(s, g);
  const int32_t ha = StrokeStart(s, h), he = StrokeEnd(s, h);
  const bool gEnd = g == ge, gStart = g == ga, hEnd = h == he, hStart = h == ha;
  // Joining needs an end of each of two different strokes; a one-point stroke counts as both start
  // and end.
  if ((gEnd || gStart) && (hEnd || hStart) && ga != ha) {
    std::vector<SKETCHPOINT> gs(s.points.begin() + ga, s.points.begin() + ge + 1);
    std::vector<SKETCHPOINT> hs(s.points.begin() + ha, s.points.begin() + he + 1);
    auto reverse = [](std::vector<SKETCHPOINT>& v) {
      SKETCH t;
      t.points = v;
      ReverseStroke(t, 0);
      v = t.points;
    };
    std::vector<SKETCHPOINT> joined;
    int32_t keep, at;  // first stroke's start in the array, index of the kept point in joined
    if (gEnd) {
      if (!hStart) reverse(hs);
      joined = gs;
      // Skipping the first point of the second stroke merges the two ends, keeping g's position,
      // and also drops that stroke's kStart so the result is one run. Strokes of 3 and 2 points
      // give 4, with the kept point at 2.
      joined.insert(joined.end(), hs.begin() + 1, hs.end());
      keep = ga;
      at = ge - ga;
    } else {
      if (!hEnd) reverse(hs);
      joined = hs;
      // Here the stroke of h comes first, so h's position is kept and g itself is dropped; the
      // returned index names h's point.
      joined.insert(joined.end(), gs.begin() + 1, gs.end());
      keep = ha;
      at = int32_t(hs.size()) - 1;
    }
    // Rebuild: the strokes leave their places, the joined stroke takes the
    // place of the stroke it starts with.
    std::vector<SKETCHPOINT> out;
    out.reserve(s.points.size());
    int32_t newIndex = -1;
    for (int32_t k = 0; k < s.Count();) {
      // keep is the start of one of the two strokes, so the joined points go out once, just before
      // that stroke is skipped. The other stroke is skipped wherever it lies.
      if (k == keep) {
        newIndex = int32_t(out.size()) + at;
        out.insert(out.end(), joined.begin(), joined.end());
      }
      if (k == ga) {
        k = ge + 1;
      } else if (k == ha) {
        k = he + 1;
      } else {
        out.push_back(s.points[size_t(k)]);
        ++k;
      }
    }
    s.points = std::move(out);
    *gIndex = newIndex;
    return JoinResult::kJoined;
  }
  if (std::abs(g - h) == 1 && s.points[size_t(g)].kind == s.points[size_t(h)].kind) {
    RemovePoint(s, h);
    // Removing a point in front of g shifts g down by one: with h at 4 and g at 5, g becomes 4.
    if (h < g) *gIndex = g - 1;
    return JoinResult::kMerged;
  }
  return JoinResult::kNone;
}

}  // namespace sketchedit
