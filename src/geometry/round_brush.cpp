/*
 * Turns a pen track into the outline left by a polygonal nib moved along it. The track becomes a
 * spine that can be smoothed and given widths, and is then traced out along one side, round the
 * end and back along the other. The result goes into the target contour as lines or as fitted
 * curves. Spine and outline are both STROKEPATHs, but w differs: a width factor times 1024 in the
 * spine, a corner mark of 1 in the outline. Smooth resets the widths, so a width profile has to be
 * applied after it.
 */
#include "geometry/round_brush.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/point_fit.h"
#include "model/glyph.h"
#include "model/outline_scans.h"
#include "model/simple_iterator.h"

namespace {

// Squared distances, as FitPointRun expects: 14 allows about 3.7 units and 16 allows 4.
constexpr double kSmoothTolerance = 14.0;
constexpr double kOutlineTolerance = 16.0;
// The smoothed track is flattened into this many points per fitted curve.
constexpr int kSpineFlattenSteps = 8;
// Squared distance a smoothed spine point keeps from the one before it.
constexpr int64_t kSpineSpacingSquared = 25;
// A join on the inside of a turn sharper than this (sine of the turn) is a corner.
constexpr double kCornerSine = 0.3;
// Loop removal looks back this many edges.
constexpr int32_t kLoopWindow = 7;

int32_t Saturate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The sum is taken in 64 bits and then saturated, so a centre near the 32-bit limit cannot
// overflow.
IPOINT Offset(const STROKEPOINT& centre, const IPOINT& v) {
  return {Saturate(int64_t(centre.x) + v.x), Saturate(int64_t(centre.y) + v.y)};
}

IPOINT At(const STROKEPOINT& p) {
  return {p.x, p.y};
}

DPOINT UnitStep(const STROKEPOINT& from, const STROKEPOINT& to) {
  return NormalizeRealPoint({double(to.x) - from.x, double(to.y) - from.y});
}

// The spine's smoothing keeps the fitted curves as polylines of 8 steps.
class SPINE_COLLECTOR : public RENDER_ITERATOR {
 public:
  using RENDER_ITERATOR::RENDER_ITERATOR;
  // The last flattened point is replaced by the curve's own p3, so each curve ends exactly where
  // the next one begins.
  void CurveTo(const CURVE& c) override {
    IPOINT flat[kMaxFlattenSteps];
    const int n = c.Flatten(flat, kSpineFlattenSteps);
    for (int i = 0; i + 1 < n; ++i)
      points->Append(&flat[i], 1);
    points->Append(&c.p3, 1);
  }
};

// Outline coordinates are 16-bit: the points written are clamped, never wrapped.
class CLAMPING_SINK : public SIMPLE_ITERATOR {
 public:
  using SIMPLE_ITERATOR::SIMPLE_ITERATOR;
  void MoveTo(const IPOINT& p) override { SIMPLE_ITERATOR::MoveTo(Clamp(p)); }
  void LineTo(const IPOINT& p) override { SIMPLE_ITERATOR::LineTo(Clamp(p)); }
  void CurveTo(const CURVE& c) override {
    SIMPLE_ITERATOR::CurveTo(CURVE(Clamp(c.p0), Clamp(c.p1), Clamp(c.p2), Clamp(c.p3)));
  }

 private:
  static IPOINT Clamp(const IPOINT& p) { return {ClampToInt16(p.x), ClampToInt16(p.y)}; }
};

}  // namespace

// ---------------------------------------------------------------------------
// NIB_POLYGON

void NIB_POLYGON::Build(double radius, double ratio, double angle) {
  // Clearing first means that non-finite input leaves an empty nib, for which TraceEnvelope
  // produces nothing.
  RemoveAll();
  if (!std::isfinite(radius) || !std::isfinite(ratio) || !std::isfinite(angle)) return;
  const double a = angle * 0.017453292519943295;
  const double cosA = std::cos(a), sinA = std::sin(a);
  // Vertices are 18 degrees apart on an ellipse whose second axis is scaled by ratio, then rotated
  // by angle in degrees. With radius 10, ratio 1 and angle 0, vertex 0 is (0, 10) and vertex 5 is
  // (-10, 0).
  for (int i = 0; i < kVertices; ++i) {
    const double t = i * 0.3141592653589793;
    const double x = radius * std::cos(t);
    const double y = radius * std::sin(t) * ratio;
    const IPOINT v{RoundHalfDown(x * sinA - y * cosA), RoundHalfDown(x * cosA + y * sinA)};
    Append(&v, 1);
  }
}

IPOINT NIB_POLYGON::ScaledVertex(int32_t i, double s) const {
  const IPOINT& v = data()[i];
  return {RoundHalfDown(s * v.x), RoundHalfDown(s * v.y)};
}

// How far the scaled vertex i reaches along (dy, -dx), the normal on one side of the direction a
// to b. For a step along +x, the vertex (0, -10) gives 10. A step of zero length gives 0 for each
// vertex, so FindExtreme then keeps its start.
double NIB_POLYGON::Support(double s, const IPOINT& a, const IPOINT& b, int32_t i) const {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  if (dx == 0 && dy == 0) return 0;
  const IPOINT v = ScaledVertex(i, s);
  return (v.x * dy - v.y * dx) / std::sqrt(dx * dx + dy * dy);
}

// Finds the vertex that reaches furthest beside the step from a to b, climbing from start towards
// a higher neighbour. Only strictly greater values replace the current one, so a start that ties
// with the extreme is kept and a straight spine does not hop between equal vertices. start must be
// a valid index unless the nib is empty.
int32_t NIB_POLYGON::FindExtreme(double s, const IPOINT& a, const IPOINT& b, int32_t start,
                                 double* best) const {
  if (Count() == 0) return start;
  const double here = Support(s, a, b, start);
  int32_t found = start;
  double h = here;
  for (const bool forward : {true, false}) {
    int32_t i = forward ? Next(start) : Prev(start);
    h = Support(s, a, b, i);
    if (!(h > here)) continue;
    for (int32_t steps = 0; steps < Count(); ++steps) {
      const int32_t j = forward ? Next(i) : Prev(i);
      const double hj = Support(s, a, b, j);
      if (!(hj > h)) break;
      i = j;
      h = hj;
    }
    found = i;
    break;
  }
  if (found == start) h = here;
  // Rounded vertices leave flat runs (three vertices of one height on a small
  // nib), and a climb that starts on the run opposite the extreme cannot
  // leave it: when a vertex beats the climb's result, the best one serves,
  // ties kept in walking order from there.
  for (int32_t k = 0, i = found; k < Count(); ++k, i = Next(i)) {
    const double hi = Support(s, a, b, i);
    if (hi > h) {
      h = hi;
      found = i;
    }
  }
  // best is left untouched when the answer is start itself, so a caller has to set it beforehand.
  if (found != start && best) *best = h;
  return found;
}

// Walks the nib forwards from one vertex to the other, both included; from equal to to gives a
// single point. A bevel writes the two ends alone and marks them as corners if they differ.
void NIB_POLYGON::AppendArc(double s, const IPOINT& centre, int32_t from, int32_t to,
                            STROKEPATH& out, int32_t flags) const {
  const bool bevel = (flags & kStrokeBevel) != 0;
  const uint16_t corner = bevel && from != to ? 1 : 0;
  const STROKEPOINT c{centre.x, centre.y, 0};
  out.Add(Offset(c, ScaledVertex(from, s)), corner);
  if (bevel) {
    if (Count() > 1) out.Add(Offset(c, ScaledVertex(to, s)), corner);
    return;
  }
  for (int32_t i = from, steps = 0; i != to && steps < Count(); ++steps) {
    i = Next(i);
    out.Add(Offset(c, ScaledVertex(i, s)), corner);
  }
}

// ---------------------------------------------------------------------------
// STROKEPATH: the spine

void STROKEPATH::LoadPoints(const EXARRAY<SPOINT>& track) {
  RemoveAll();
  for (const SPOINT& p : track)
    Add(IPOINT{p.x, p.y}, kUnitWidth);
}

double STROKEPATH::StepLength(int32_t k) const {
  const double dx = double(data()[k].x) - data()[k - 1].x,
               dy = double(data()[k].y) - data()[k - 1].y;
  return std::sqrt(dx * dx + dy * dy);
}

double STROKEPATH::Length() const {
  double length = 0;
  for (int32_t k = 1; k < Count(); ++k)
    length += StepLength(k);
  return length;
}

// Fits curves to the spine, flattens them and replaces the points, with each width set back to
// kUnitWidth.
void STROKEPATH::Smooth() {
  if (IsEmpty()) return;
  std::vector<DPOINT> spine;
  spine.reserve(size_t(Count()));
  for (const STROKEPOINT& p : *this)
    spine.push_back(DPOINT{double(p.x), double(p.y)});
  EXARRAY<IPOINT> smoothed;
  const IPOINT first = At(data()[0]);
  smoothed.Append(&first, 1);
  if (Count() > 1) {
    SPINE_COLLECTOR collector(&smoothed);
    // FitPointRun leaves starting the contour to its caller, so the collector is put on the first
    // point here.
    collector.LineTo(first);
    FitPointRun(spine.data(), int32_t(spine.size()), kSmoothTolerance, &collector);
  }
  RemoveAll();
  Add(smoothed.data()[0], kUnitWidth);
  for (int32_t k = 1; k < smoothed.Count(); ++k) {
    const IPOINT& p = smoothed.data()[k];
    const STROKEPOINT& last = data()[Count() - 1];
    const int64_t dx = int64_t(p.x) - last.x, dy = int64_t(p.y) - last.y;
    // A point must lie more than 5 units from the last one kept: an offset of (3, 4) is dropped,
    // (4, 4) stays. The final point is kept at any distance so that the stroke does not get
    // shorter.
    if (k == smoothed.Count() - 1 || dx * dx + dy * dy > kSpineSpacingSquared) Add(p, kUnitWidth);
  }
}

double InterpolateProfile(const double* profile, int32_t n, double x) {
  // Written as a negated test so that a NaN position also takes the first value.
  if (!(x > 0)) return profile[0];
  // One value has no second to blend with; and a product that rounds up to
  // n - 1 must still leave a pair to blend.
  if (x >= 1 || n == 1) return profile[n - 1];
  // For the profile 1, 0.5, 1 and x = 0.25, a is 0.5 and k is 0, which gives 0.75.
  const double a = x * (n - 1);
  const int32_t k = std::min(int32_t(a), n - 2);
  return profile[k] + (profile[k + 1] - profile[k]) * (a - k);
}

// Spreads the profile over the spine by distance travelled, not by point index. The values are
// checked before anything is written, so a return of 0 leaves the widths as they were.
int STROKEPATH::ApplyWidthProfile(const double* profile, int32_t n) {
  if (!profile || n < 1) return 0;
  for (int32_t k = 0; k < n; ++k)
    if (!std::isfinite(profile[k]) || profile[k] < 0) return 0;
  const double length = Length();
  // Also covers an empty or one-point spine, which makes the access to data()[0] below valid; the
  // widths stay unchanged.
  if (length == 0) return 1;
  // The factor is held x 1024 in 16 bits: larger ones are clamped.
  auto widthOf = [](double factor) {
    // A factor of 0.5 is stored as 512; from 64 upwards the clamp applies.
    return uint16_t(std::min(std::trunc(factor * 1024), 65535.0));
  };
  data()[0].w = widthOf(profile[0]);
  double s = 0;
  for (int32_t k = 1; k < Count(); ++k) {
    s += StepLength(k);
    data()[k].w = widthOf(InterpolateProfile(profile, n, s / length));
  }
  return 1;
}

// ---------------------------------------------------------------------------
// STROKEPATH: the envelope

namespace {

// The join at spine point c between the walk's previous point a and next
// point b: an arc on the outside of the turn, the meeting of the offset edges
// (or their two ends) on the inside.
void AppendJoin(const STROKEPATH& spine, const NIB_POLYGON& nib, int32_t ia, int32_t ic, int32_t ib,
                int32_t F, int32_t H, STROKEPATH& out, int32_t flags) {
  const STROKEPOINT& a = spine.data()[ia];
  const STROKEPOINT& c = spine.data()[ic];
  const STROKEPOINT& b = spine.data()[ib];
  const double s = spine.ScaleAt(ic);
  const DPOINT u1 = UnitStep(a, c), u2 = UnitStep(c, b);
  const double cross = u1.x * u2.y - u1.y * u2.x;
  const double dot = u1.x * u2.x + u1.y * u2.y;
  // The traced side is on the outside of this turn, so the nib sweeps from F to H. Straight on and
  // full reversal both have a cross product of 0 and come here too.
  if (cross >= 0) {
    nib.AppendArc(s, At(c), F, H, out, flags);
    return;
  }
  // cross and dot are the sine and cosine of the turn. A 30 degree inside turn (sine 0.5) is
  // marked, a 10 degree one (0.17) is not, and neither is one of 90 degrees or more.
  const uint16_t corner = -cross > kCornerSine && dot > 0 ? 1 : 0;
  // Needs a point already in out; TraceEnvelope adds one before its first join.
  const STROKEPOINT& last = out.data()[out.Count() - 1];
  const VECTOR edge1{At(last), Offset(c, nib.ScaledVertex(F, s))};
  const double sb = spine.ScaleAt(ib);
  // The second offset edge ends at the next spine point, so its vertex is looked up with that
  // point's own scale, which can differ when the width varies.
  const int32_t farVertex = nib.FindExtreme(sb, At(c), At(b), F, nullptr);
  const VECTOR edge2{Offset(c, nib.ScaledVertex(H, s)), Offset(b, nib.ScaledVertex(farVertex, sb))};
  DPOINT meet;
  if (edge1.Intersect(edge2, &meet)) {
    const IPOINT p = RoundRealPoint(meet);
    const STROKEPOINT q{p.x, p.y, corner};
    out.Append(&q, 1);
  } else {
    const STROKEPOINT q1{edge1.p1.x, edge1.p1.y, corner}, q2{edge2.p0.x, edge2.p0.y, corner};
    out.Append(&q1, 1);
    out.Append(&q2, 1);
  }
}

// The turning sense of the traced outline, which is the nib's own: the loops
// an inner join leaves behind turn the same way (the value LoopOrientation
// gives them), on either side of the spine.
int OutlineTurning(const NIB_POLYGON& nib) {
  double area = 0;
  for (int32_t i = 0; i < nib.Count(); ++i) {
    const IPOINT& a = nib.data()[i];
    const IPOINT& b = nib.data()[nib.Next(i)];
    area += double(a.x) * b.y - double(a.y) * b.x;
  }
  return area < 0 ? 1 : 0;
}

// Marks both ends of a cap as corners, so that BuildOutline fits the cap apart from the sides.
void FlagEnds(STROKEPATH& out, int32_t first) {
  out.data()[first].w = 1;
  out.data()[out.Count() - 1].w = 1;
}

}  // namespace

// out must be a different path from this one, because S points into this path's array while out
// grows. F and H are the extreme vertices for the incoming and outgoing step at a spine point, and
// each search starts from the previous result. With two spine points neither side loop runs, and
// the caps alone make the outline.
void STROKEPATH::TraceEnvelope(const NIB_POLYGON& nib, STROKEPATH& out, int32_t flags) const {
  const int32_t n = Count();
  if (n == 0 || nib.IsEmpty()) return;
  const STROKEPOINT* S = data();
  // A single point becomes one print of the nib, with vertex 0 repeated to close it. It has no
  // direction to cut along, so two flat ends leave nothing.
  if (n == 1) {
    const double s = ScaleAt(0);
    if (s == 0 ||
        (flags & (kStrokeFlatStart | kStrokeFlatEnd)) == (kStrokeFlatStart | kStrokeFlatEnd))
      return;
    for (int32_t j = 0; j < nib.Count(); ++j)
      out.Add(Offset(S[0], nib.ScaledVertex(j, s)), 0);
    out.Add(Offset(S[0], nib.ScaledVertex(0, s)), 0);
    return;
  }
  int32_t F = nib.FindExtreme(ScaleAt(0), At(S[0]), At(S[1]), 0, nullptr);
  const int32_t firstStart = out.Count();
  out.Add(Offset(S[0], nib.ScaledVertex(F, ScaleAt(0))), 0);
  int32_t H = F;
  for (int32_t i = 1; i <= n - 2; ++i) {
    const double s = ScaleAt(i);
    F = nib.FindExtreme(s, At(S[i - 1]), At(S[i]), F, nullptr);
    H = nib.FindExtreme(s, At(S[i]), At(S[i + 1]), F, nullptr);
    if (H == F)
      out.Add(Offset(S[i], nib.ScaledVertex(F, s)), 0);
    else
      AppendJoin(*this, nib, i - 1, i, i + 1, F, H, out, flags);
    F = H;
  }
  const int turning = OutlineTurning(nib);
  // Loops are removed before the cap is added, so this pass cannot cut into the cap.
  out.RemoveLoops(firstStart, out.Count() - 1, turning);

  const double se = ScaleAt(n - 1);
  F = nib.FindExtreme(se, At(S[n - 2]), At(S[n - 1]), F, nullptr);
  // The reversed step gives the extreme on the opposite side, where the way back begins.
  H = nib.FindExtreme(se, At(S[n - 1]), At(S[n - 2]), F, nullptr);
  if (flags & kStrokeFlatEnd) {
    out.Add(Offset(S[n - 1], nib.ScaledVertex(F, se)), 1);
    out.Add(Offset(S[n - 1], nib.ScaledVertex(H, se)), 1);
  } else {
    const int32_t arc = out.Count();
    // Passing 0 for the flags keeps the cap round even when the joins are bevelled.
    nib.AppendArc(se, At(S[n - 1]), F, H, out, 0);
    FlagEnds(out, arc);
  }
  // The way back starts at the last cap point, which the loop removal below leaves in place.
  const int32_t secondStart = out.Count() - 1;
  for (int32_t W = n - 2; W >= 1; --W) {
    const double s = ScaleAt(W);
    F = nib.FindExtreme(s, At(S[W + 1]), At(S[W]), H, nullptr);
    H = nib.FindExtreme(s, At(S[W]), At(S[W - 1]), F, nullptr);
    if (H == F)
      out.Add(Offset(S[W], nib.ScaledVertex(F, s)), 0);
    else
      AppendJoin(*this, nib, W + 1, W, W - 1, F, H, out, flags);
  }
  out.RemoveLoops(secondStart, out.Count() - 1, turning);

  const double ss = ScaleAt(0);
  F = nib.FindExtreme(ss, At(S[1]), At(S[0]), H, nullptr);
  const int32_t G = nib.FindExtreme(ss, At(S[0]), At(S[1]), F, nullptr);
  // One point is enough for a flat start: the other end of its edge is the point that opened the
  // outline.
  if (flags & kStrokeFlatStart) {
    out.Add(Offset(S[0], nib.ScaledVertex(F, ss)), 1);
  } else {
    const int32_t arc = out.Count();
    nib.AppendArc(ss, At(S[0]), F, G, out, 0);
    FlagEnds(out, arc);
  }
}

// Edge i runs from point i - 1 to point i, so index 0 has no edge. crossing is written only when
// the result is 1.
int STROKEPATH::SegmentsCross(int32_t i, int32_t j, IPOINT* crossing) const {
  if (i <= 0 || j <= 0 || i >= Count() || j >= Count()) return 0;
  const VECTOR a{At(data()[i - 1]), At(data()[i])}, b{At(data()[j - 1]), At(data()[j])};
  DPOINT meet;
  if (!a.Intersect(b, &meet)) return 0;
  *crossing = RoundRealPoint(meet);
  return 1;
}

int STROKEPATH::LoopOrientation(int32_t i, int32_t j, const IPOINT& crossing) const {
  // The sign of the loop's own area (crossing, points i .. j - 1), so that a
  // stroke loses the same loops wherever it lies.
  double area = 0;
  IPOINT prev = crossing;
  for (int32_t k = i; k <= j; ++k) {
    const IPOINT p = k == j ? crossing : At(data()[k]);
    // Shoelace sum relative to the crossing. Terms that touch the crossing are zero, so the
    // closing step at k == j adds nothing.
    area += (double(prev.x) - crossing.x) * (double(p.y) - crossing.y) -
            (double(prev.y) - crossing.y) * (double(p.x) - crossing.x);
    prev = p;
  }
  return area < 0 ? 1 : 0;
}

// With i = 4 and j = 7, points 5 and 6 go, point 4 becomes the crossing marked as a corner, and
// the old point 7 moves to index 5. The return value lets the caller shorten its range.
int32_t STROKEPATH::CutLoop(int32_t i, int32_t j, const IPOINT& crossing) {
  const int32_t removed = j - i - 1;
  RemoveAt(i + 1, removed, false);
  data()[i] = STROKEPOINT{crossing.x, crossing.y, 1};
  return removed;
}

void STROKEPATH::RemoveLoops(int32_t from, int32_t last, int side) {
  last = std::min(last, Count() - 1);
  // Adjacent edges share a point and would count as crossing, so i stays at least two below j;
  // with i starting at from + 1, the first usable j is from + 3.
  int32_t j = from + 3;
  while (j <= last) {
    int32_t found = -1;
    IPOINT crossing;
    // The lowest i is tried first, so the longest loop within the window goes first. For from = 0
    // and j = 10, i runs from 3 to 8.
    for (int32_t i = std::max(j - kLoopWindow, from + 1); i <= j - 2; ++i) {
      if (SegmentsCross(i, j, &crossing) && LoopOrientation(i, j, crossing) == side) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      ++j;
      continue;
    }
    last -= CutLoop(found, j, crossing);
    // A cut moves the ends of two edges and can create new crossings with earlier ones, so the
    // scan starts again. Each cut removes at least one point, which guarantees an end.
    j = from + 3;
  }
}

// An outline of fewer than two points adds nothing to target.
void STROKEPATH::BuildOutline(CONTOUR& target, const NIB_POLYGON& nib, int32_t flags) const {
  STROKEPATH outline;
  TraceEnvelope(nib, outline, flags);
  if (outline.Count() <= 1) return;
  const STROKEPOINT* O = outline.data();
  const int masters = target.Masters();
  if (flags & kStrokeFitCurves) {
    GLYPH work(masters);
    CLAMPING_SINK sink(&work);
    sink.MoveTo(At(O[0]));
    std::vector<DPOINT> points;
    points.reserve(size_t(outline.Count()));
    for (const STROKEPOINT& p : outline)
      points.push_back(DPOINT{double(p.x), double(p.y)});
    int32_t from = 0;
    for (int32_t k = 1; k < outline.Count(); ++k) {
      // Each run ends on a corner, and the next one begins on the same point. In 12 points with
      // marks at 4 and 9, the runs are 0 to 4, 4 to 9 and 9 to 11. Fitting uses the unclamped
      // points; the sink clamps the resulting curves.
      if (O[k].w == 1 || k == outline.Count() - 1) {
        FitPointRun(points.data() + from, k - from + 1, kOutlineTolerance, &sink);
        from = k;
      }
    }
    sink.End();
    work.CheckConnections(nullptr);
    target.AppendNodes(work, 0, work.NodeCount());
    return;
  }
  // Without curve fitting, the corner marks play no part and each outline point becomes one node.
  NODE_BUFFER buffer;
  for (int32_t k = 0; k < outline.Count(); ++k) {
    buffer.node.header = k == 0 ? nMOVE : nLINE;
    SetNodePoint(&buffer.node, masters, 0, SPOINT(ClampToInt16(O[k].x), ClampToInt16(O[k].y)));
    target.AppendNode(&buffer.node);
  }
}
