/*
 * Straightens, smooths and thins the contours of a glyph, changing its nodes in place. SetGlyph
 * has to come first: it stores the pointer and the hint rows that straightening consults. Optimize
 * then runs smoothing, extremes, node removal and smoothing again, in that order, holding a purely
 * quadratic outline as cubic meanwhile. Smoothing touches one master, while node removal needs
 * every master to agree because a node carries the points of all of them. A refitted or merged
 * curve is accepted only after IsCloseFit has measured it against a polyline of the old shape.
 */
#include "geometry/contour_optimiser.h"

#include <algorithm>
#include <cstdlib>

#include "model/curve_approx.h"
#include "model/geomcontext.h"
#include "model/glyph.h"

namespace {

IPOINT Diff(const IPOINT& a, const IPOINT& b) {
  return IPOINT{a.x - b.x, a.y - b.y};
}

bool IsZero(const IPOINT& p) {
  return p.x == 0 && p.y == 0;
}

int64_t LengthSquared(const IPOINT& p) {
  return int64_t(p.x) * p.x + int64_t(p.y) * p.y;
}

// A join close to smooth but not already exactly smooth, between two legs
// both longer than the minimum; `band` is 3 beside a line, 4 between curves.
bool IsNearlySmooth(const IPOINT& u, const IPOINT& v, int64_t band, int32_t minimumSquaredLength) {
  // The cross product is weighed against the summed components, so the test scales with the legs.
  // With band 3 and u = (100, 0), v = (100, 4) gives cross 400 and sum 204, and 400 / 3 = 133 <
  // 204 passes. v = (100, 1) fails as smooth already (200 < 201), and v = (100, 7) fails as a real
  // corner (233 >= 207).
  const int64_t cross = std::llabs(int64_t(u.x) * v.y - int64_t(u.y) * v.x);
  const int64_t sum = std::llabs(u.x) + std::llabs(u.y) + std::llabs(v.x) + std::llabs(v.y);
  return 2 * cross >= sum && cross / band < sum && LengthSquared(u) > minimumSquaredLength &&
         LengthSquared(v) > minimumSquaredLength;
}

bool IsStraight(int kind) {
  return kind == nLINE || kind == nMOVE;
}

// Point k of node i on master m, and its write-back kept to 16 bits.
IPOINT PointOf(const GLYPH& g, int32_t i, int k, int32_t m) {
  const SPOINT p = g.GetNode(i)->Point(k, m, g.Masters());
  return IPOINT{p.x, p.y};
}

void WritePoint(GLYPH& g, int32_t i, int k, int32_t m, const IPOINT& p) {
  g.GetNode(i)->SetPoint(k, SPOINT(ClampToInt16(p.x), ClampToInt16(p.y)), m, g.Masters());
}

int KindOf(const GLYPH& g, int32_t i) {
  return g.GetNode(i)->Kind();
}

// The segment that arrives at the start of node i's segment: its kind (0 when
// there is none), the node it ends at and the node whose point starts it.
// Contours are closed: before the first segment comes the closing segment,
// or, where the last node returns onto the move point, the last node's own.
struct PREVIOUS_SEGMENT {
  int kind = 0;
  int32_t node = -1;
  int32_t start = -1;
};

PREVIOUS_SEGMENT PreviousSegment(const GLYPH& g, int32_t i, int32_t m) {
  const int32_t s = g.ContourStart(i), e = g.ContourEnd(i);
  // Node s only holds the starting point, so a segment node lies before i only from s + 2 on. For
  // i = s + 1 the contour has to be followed backwards through its closure, which depends on
  // whether the end points coincide on this master.
  if (i - 1 > s) return {KindOf(g, i - 1), i - 1, i - 2};
  if (PointOf(g, e, 0, m) != PointOf(g, s, 0, m)) return {nLINE, s, e};
  // With e == i the contour has a single segment, which must not be reported as its own
  // predecessor; kind 0 is returned instead.
  if (e > i) return {KindOf(g, e), e, e - 1};
  return {};
}

// The kind of the segment that leaves node i's point, and the point it goes to.
int NextSegment(const GLYPH& g, int32_t i, int32_t m, IPOINT* to) {
  const int32_t s = g.ContourStart(i), e = g.ContourEnd(i);
  if (i < e) {
    *to = PointOf(g, i + 1, 0, m);
    return KindOf(g, i + 1);
  }
  const IPOINT start = PointOf(g, s, 0, m);
  if (PointOf(g, e, 0, m) != start) {
    *to = start;
    // The closing line has no node of its own, so its kind is supplied here.
    return nLINE;
  }
  *to = PointOf(g, s + 1, 0, m);
  return KindOf(g, s + 1);
}

// Moves the on-curve point of node i; a move point and a last node that sit
// on each other (an explicitly closed contour) move together.
void MoveNodePoint(GLYPH& g, int32_t i, int32_t m, const IPOINT& p) {
  const IPOINT old = PointOf(g, i, 0, m);
  if (old == p) return;
  const int32_t s = g.ContourStart(i), e = g.ContourEnd(i);
  const int32_t partner = i == s ? e : i == e ? s : -1;
  // The partner is compared with the old position, so this has to happen before node i is written.
  // Moving just one of the two would open the contour and make PreviousSegment and NextSegment see
  // an extra closing line.
  if (partner >= 0 && partner != i && PointOf(g, partner, 0, m) == old)
    WritePoint(g, partner, 0, m, p);
  WritePoint(g, i, 0, m, p);
}

}  // namespace

void OPTIMIZER_OPTIONS::SetLevels(int32_t tolerance, int32_t straightening) {
  // Only these three limits follow the levels; the other options keep their values. Straightening
  // 1 gives a slope limit of 0.04, and 5 gives 0.12.
  mergeTolerance = 5.0 * tolerance;
  hitTolerance = tolerance == 0 ? 0 : tolerance + 1;
  slopeLimit = 0.01 * (2.0 * straightening - 1) + 0.03;
}

// The glyph is not owned and must outlive its use here. The hint rows are a snapshot, so hints
// changed later are not seen until SetGlyph is called again.
int CONTOUR_OPTIMIZER::SetGlyph(GLYPH* glyph) {
  glyph_ = glyph;
  horizontalHints_.clear();
  verticalHints_.clear();
  if (!glyph) return 0;
  if (glyph->hints) {
    int32_t hn = 0, vn = 0;
    glyph->hints->CountHints(&hn, &vn);
    // At least one row is allocated, so that data() points at real storage even when a direction
    // has no hints. The later resize cuts the rows to the counts GatherHints leaves in hn and vn,
    // clamped so that it can never add rows that were not filled.
    horizontalHints_.resize(size_t(std::max(hn, 1)));
    verticalHints_.resize(size_t(std::max(vn, 1)));
    glyph->hints->GatherHints(glyph, horizontalHints_.data(), verticalHints_.data(), &hn, &vn,
                              nullptr, 0);
    horizontalHints_.resize(size_t(std::clamp<int32_t>(hn, 0, int32_t(horizontalHints_.size()))));
    verticalHints_.resize(size_t(std::clamp<int32_t>(vn, 0, int32_t(verticalHints_.size()))));
  }
  return 1;
}

int CONTOUR_OPTIMIZER::IsOnHint(const std::vector<HINTROW>& rows, int32_t m, int32_t v) const {
  if (m < 0 || m >= kMaxMasters) return 0;
  for (const HINTROW& row : rows) {
    const SHINT& h = row[size_t(m)];
    // Both edges of the hint count, not the space between them: position 700 with width 20 matches
    // 700 and 720 but not 710.
    if (h.position == v || int32_t(h.position) + h.width == v) return 1;
  }
  return 0;
}

int CONTOUR_OPTIMIZER::IsOnHorizontalHint(int32_t m, int32_t y) const {
  return IsOnHint(horizontalHints_, m, y);
}

int CONTOUR_OPTIMIZER::IsOnVerticalHint(int32_t m, int32_t x) const {
  return IsOnHint(verticalHints_, m, x);
}

// The member pointers let one routine serve both axes. At the default limits a line from (0, 0) to
// (100, 10) qualifies for horizontal alignment, with extent 100 >= 50 and slope 0.1 <= 0.2.
// Returning 0 leaves both points untouched, which is also the answer for a line that is already
// exact.
int CONTOUR_OPTIMIZER::AlignAcross(int32_t m, IPOINT* p, IPOINT* q, int32_t IPOINT::*along,
                                   int32_t IPOINT::*across, const std::vector<HINTROW>& hints,
                                   bool keepBaseline) const {
  const int64_t d = std::llabs(int64_t(p->*across) - q->*across);
  if (d == 0) return 0;
  const int64_t e = std::llabs(int64_t(p->*along) - q->*along);
  if (e == 0 || e < options.minimumLength || double(d) / double(e) > options.slopeLimit) return 0;
  if (options.flags & OPTIMIZER_OPTIONS::kKeepHintEdges) {
    const int onP = IsOnHint(hints, m, p->*across), onQ = IsOnHint(hints, m, q->*across);
    // Two ends on different hint edges are both wanted where they are, so the slope stays. With a
    // single end on an edge, the other end moves to it, and this takes precedence over the
    // baseline rule below.
    if (onP && onQ) return 0;
    if (onP || onQ) {
      (onP ? q : p)->*across = (onP ? p : q)->*across;
      return 1;
    }
  }
  // An end on the baseline stays there.
  if (keepBaseline && q->*across == 0)
    p->*across = 0;
  else
    q->*across = p->*across;
  return 1;
}

int CONTOUR_OPTIMIZER::AlignHorizontal(int32_t m, IPOINT* p, IPOINT* q) const {
  return AlignAcross(m, p, q, &IPOINT::x, &IPOINT::y, horizontalHints_, true);
}

int CONTOUR_OPTIMIZER::AlignVertical(int32_t m, IPOINT* p, IPOINT* q) const {
  return AlignAcross(m, p, q, &IPOINT::y, &IPOINT::x, verticalHints_, false);
}

int CONTOUR_OPTIMIZER::IsCloseFit(const CURVE& fitted, const POLYLINE_POINT* polyline,
                                  int n) const {
  // A handle the nodes cannot hold would be clamped into another shape.
  for (const IPOINT& q : {fitted.p0, fitted.p1, fitted.p2, fitted.p3})
    if (!FitsInt16(q.x) || !FitsInt16(q.y)) return 0;
  // The new curve is sampled and each sample is looked up on the old polyline. One sample beyond
  // hitTolerance rejects the fit at once; otherwise the mean squared distance decides. The last
  // sample is not looked up, though it still counts in the divisor k.
  IPOINT points[kMaxFlattenSteps];
  const int k = fitted.Flatten(points, std::clamp(options.samples, 1, kMaxFlattenSteps));
  if (k == 0 || n == 0) return 0;
  double sum = 0;
  for (int j = 0; j + 1 < k; ++j) {
    HITTEST hit(points[j].x, points[j].y, options.hitTolerance);
    if (!fitted.HitPolyline(&hit, polyline, n)) return 0;
    sum += hit.distanceSquared;
  }
  return sum / k < options.fitTolerance ? 1 : 0;
}

int CONTOUR_OPTIMIZER::MergeCurves(const CURVE& a, const CURVE& b, CURVE* out) const {
  // Curves whose chords run in opposite directions on either axis are not merged, which protects a
  // node at a turning point. Going up by 80 and then down by 60 is refused; a zero extent opposes
  // nothing.
  auto opposed = [](int64_t u, int64_t v) { return u != 0 && v != 0 && (u > 0) != (v > 0); };
  if (opposed(int64_t(a.p3.x) - a.p0.x, int64_t(b.p3.x) - b.p0.x) ||
      opposed(int64_t(a.p3.y) - a.p0.y, int64_t(b.p3.y) - b.p0.y))
    return 0;
  const int samples = std::clamp(options.samples, 1, kMaxFlattenSteps);
  CURVEAPPROX fit;
  fit.BeginRecording(DPOINT{double(a.p0.x), double(a.p0.y)});
  fit.AddCurve(a);
  fit.AddCurve(b);
  CURVE merged;
  // The outer handles give the end directions, so the merged curve leaves and arrives as the pair
  // did and the joins with its neighbours are not disturbed.
  fit.RefitRecorded(&merged, Diff(a.p1, a.p0), Diff(b.p2, b.p3), samples);

  // Both curves as one polyline, b's steps counted on from a's.
  POLYLINE_POINT polyline[1 + 2 * kMaxFlattenSteps];
  polyline[0] = POLYLINE_POINT{a.p0.x, a.p0.y, 0};
  const int ca = a.FlattenToPolyline(polyline + 1, samples);
  const int cb = b.FlattenToPolyline(polyline + 1 + ca, samples);
  // Taken from a's last entry before the loop changes anything: if that step is 20, b's step 1
  // becomes 21 and the numbering keeps rising across the join.
  const int32_t offset = polyline[ca].step;
  for (int j = 1 + ca; j <= ca + cb; ++j)
    polyline[j].step += offset;
  if (!IsCloseFit(merged, polyline, ca + cb)) return 0;
  *out = merged;
  return 1;
}

// The curve is overwritten only on success, so a caller may go on using it whatever the result.
int CONTOUR_OPTIMIZER::RefitCurve(CURVE* curve, IPOINT startDirection, IPOINT endDirection) const {
  const int samples = std::clamp(options.samples, 1, kMaxFlattenSteps);
  CURVEAPPROX fit;
  fit.BeginRecording(DPOINT{double(curve->p0.x), double(curve->p0.y)});
  fit.AddCurve(*curve);
  CURVE refitted;
  fit.RefitRecorded(&refitted, startDirection, endDirection, samples);
  POLYLINE_POINT polyline[1 + kMaxFlattenSteps];
  polyline[0] = POLYLINE_POINT{curve->p0.x, curve->p0.y, 0};
  const int n = curve->FlattenToPolyline(polyline + 1, samples);
  if (!IsCloseFit(refitted, polyline, n)) return 0;
  *curve = refitted;
  return 1;
}

int CONTOUR_OPTIMIZER::RefitPreviousCurve(int32_t m, IPOINT start, int32_t node,
                                          IPOINT startDirection, IPOINT endDirection) {
  CURVE c(start, PointOf(*glyph_, node, 1, m), PointOf(*glyph_, node, 2, m),
          PointOf(*glyph_, node, 0, m));
  // A zero direction is replaced by the curve's present handle, which holds the far end's tangent
  // while the other end is turned. It stays free only if that handle has no length.
  if (IsZero(startDirection)) startDirection = Diff(c.p1, c.p0);
  if (IsZero(endDirection)) endDirection = Diff(c.p2, c.p3);
  if (!RefitCurve(&c, startDirection, endDirection)) return 0;
  // Only the handles are stored; the on-curve points are shared with neighbouring segments and
  // stay put.
  WritePoint(*glyph_, node, 1, m, c.p1);
  WritePoint(*glyph_, node, 2, m, c.p2);
  return 1;
}

int CONTOUR_OPTIMIZER::StraightenLine(int32_t m, int32_t from, int32_t to) {
  IPOINT p = PointOf(*glyph_, from, 0, m), q = PointOf(*glyph_, to, 0, m);
  // Vertical alignment is tried only when horizontal alignment changed nothing, so a line is never
  // moved on both axes.
  if (!AlignHorizontal(m, &p, &q) && !AlignVertical(m, &p, &q)) return 0;
  MoveNodePoint(*glyph_, from, m, p);
  MoveNodePoint(*glyph_, to, m, q);
  return 1;
}

// Nodes are changed as the loop advances, so each segment is judged against neighbours that may
// already have been adjusted.
void CONTOUR_OPTIMIZER::SmoothPass(int32_t m) {
  if (!glyph_ || m < 0 || m >= glyph_->Masters()) return;
  GLYPH& g = *glyph_;
  const uint32_t flags = options.flags;
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const int kind = KindOf(g, i);
    if (kind != nLINE && kind != nCURVE) continue;
    const PREVIOUS_SEGMENT before = PreviousSegment(g, i, m);
    IPOINT next;
    const int after = NextSegment(g, i, m, &next);
    if (kind == nLINE) {
      // Only between straight neighbours: moving an end never bends a curve.
      if ((flags & OPTIMIZER_OPTIONS::kStraightenLines) &&
          (before.kind == 0 || IsStraight(before.kind)) && IsStraight(after))
        StraightenLine(m, i - 1, i);
      continue;
    }
    if (!(flags & OPTIMIZER_OPTIONS::kSmoothJoins)) continue;
    const IPOINT p = PointOf(g, i - 1, 0, m);
    CURVE t(p, PointOf(g, i, 1, m), PointOf(g, i, 2, m), PointOf(g, i, 0, m));
    const IPOINT zero{};
    // Beside a line only the curve gives way: its starting handle is turned to the line's
    // direction and the line keeps its place.
    if (before.kind == nLINE) {
      const IPOINT u = Diff(p, PointOf(g, before.start, 0, m)), v = Diff(t.p1, t.p0);
      if (IsNearlySmooth(u, v, 3, options.minimumSquaredLength)) RefitCurve(&t, u, zero);
    } else if (before.kind == nCURVE) {
      // a is the handle arriving at the join and b the one leaving it. For a = (60, 20) and b =
      // (60, 30) both curves are refitted towards (60, 25); for a = (60, 0) and b = (60, 5) the
      // horizontal a wins.
      const IPOINT a = Diff(p, PointOf(g, before.node, 2, m)), b = Diff(t.p1, t.p0);
      if (IsNearlySmooth(a, b, 4, options.minimumSquaredLength)) {
        // A horizontal or vertical handle is kept; otherwise the two meet halfway.
        IPOINT d = b;
        if (a.x == 0 || a.y == 0)
          d = a;
        else if (b.x != 0 && b.y != 0)
          d = IPOINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
        RefitCurve(&t, d, zero);
        RefitPreviousCurve(m, PointOf(g, before.start, 0, m), before.node, zero, d);
      }
    }
    // A following curve is left out because that join is handled in the other curve's own turn,
    // where this one is its previous segment.
    if (after == nLINE || after == nMOVE) {
      const IPOINT w = Diff(next, t.p3), v = Diff(t.p3, t.p2);
      if (IsNearlySmooth(w, v, 3, options.minimumSquaredLength)) RefitCurve(&t, zero, w);
    }
    WritePoint(g, i, 1, m, t.p1);
    WritePoint(g, i, 2, m, t.p2);
  }
  // Each contour's closing segment, from its last point back to its start.
  if (!(flags & OPTIMIZER_OPTIONS::kStraightenLines)) return;
  for (int32_t s = 0; s < g.NodeCount(); s = g.ContourEnd(s) + 1) {
    const int32_t e = g.ContourEnd(s);
    if (e <= s || KindOf(g, s) != nMOVE) continue;
    // When the points coincide there is no implicit closing line, and the last node's own segment
    // was already treated in the loop above.
    if (PointOf(g, e, 0, m) == PointOf(g, s, 0, m)) continue;
    if (KindOf(g, e) == nLINE && IsStraight(KindOf(g, s + 1))) StraightenLine(m, e, s);
  }
}

void CONTOUR_OPTIMIZER::RemoveNodes() {
  GLYPH& g = *glyph_;
  const int32_t masters = g.Masters();
  for (int32_t i = 1; i < g.NodeCount();) {
    const int kind = KindOf(g, i);
    // The last node of a contour is kept, as are move nodes: the tests below need a successor i +
    // 1 in the same contour.
    if (kind == nMOVE || i + 1 >= g.NodeCount() || i == g.ContourEnd(i)) {
      ++i;
      continue;
    }
    const int nextKind = KindOf(g, i + 1);
    if (kind == nLINE && nextKind == nLINE) {
      bool removable = true;
      for (int32_t m = 0; m < masters && removable; ++m) {
        const IPOINT q = PointOf(g, i, 0, m);
        HITTEST hit(q.x, q.y, options.hitTolerance);
        const VECTOR chord{PointOf(g, i - 1, 0, m), PointOf(g, i + 1, 0, m)};
        // The default mergeTolerance of 12 allows a squared distance of 6, about 2.4 units from
        // the chord. One master that disagrees keeps the node.
        removable = chord.ProjectPoint(&hit) && 2 * hit.distanceSquared <= options.mergeTolerance;
      }
      if (removable) g.CONTOUR::DeleteNode(i);
      // After a deletion the successor sits at index i and is stepped over, so two neighbouring
      // line nodes are not both dropped in one pass.
      ++i;
      continue;
    }
    if (kind == nCURVE && nextKind == nCURVE) {
      // Results are collected for all masters before any is written, so a refusal by a later
      // master leaves the glyph unchanged.
      CURVE merged[kMaxMasters];
      bool mergeable = true;
      for (int32_t m = 0; m < masters && mergeable; ++m) {
        const CURVE a(PointOf(g, i - 1, 0, m), PointOf(g, i, 1, m), PointOf(g, i, 2, m),
                      PointOf(g, i, 0, m));
        const CURVE b(a.p3, PointOf(g, i + 1, 1, m), PointOf(g, i + 1, 2, m),
                      PointOf(g, i + 1, 0, m));
        mergeable = MergeCurves(a, b, &merged[m]) != 0;
      }
      if (mergeable) {
        for (int32_t m = 0; m < masters; ++m) {
          // Node i + 1 takes over the whole merged curve, and must receive it before node i is
          // deleted and the indices shift.
          WritePoint(g, i + 1, 1, m, merged[m].p1);
          WritePoint(g, i + 1, 2, m, merged[m].p2);
          WritePoint(g, i + 1, 0, m, merged[m].p3);
        }
        // The merged curve now ends at node i: it is tried again with its new successor.
        g.CONTOUR::DeleteNode(i);
        continue;
      }
    }
    ++i;
  }
}

int CONTOUR_OPTIMIZER::Optimize(int32_t m) {
  if (!glyph_ || m < 0 || m >= glyph_->Masters() || glyph_->Error()) return 0;
  GLYPH& g = *glyph_;
  // Stored TrueType data and the selection name points that are about to
  // move or go; links are held as hints while nodes are renumbered.
  g.OutlineChanged();
  HINTSET* linkHolder = g.hints ? g.hints.get() : nullptr;
  if (linkHolder) linkHolder->ExpandLinks(&g);
  // SmoothPass and RemoveNodes work on lines and nCURVE nodes, so a purely quadratic outline is
  // converted first and converted back afterwards. A glyph that mixes both kinds is left as it is.
  const bool quadratic = !g.HasCubicNodes() && g.HasQuadraticNodes();
  if (quadratic) g.ConvertToCubic();
  SmoothPass(m);
  int result = 0;
  if (g.Masters() == 1 && (options.flags & OPTIMIZER_OPTIONS::kAddExtremes)) {
    g.AddExtremes(m);
    result = 1;
  }
  if (options.flags & OPTIMIZER_OPTIONS::kRemoveNodes) RemoveNodes();
  // Added and removed nodes create new joins and new neighbours, which the first pass could not
  // have seen.
  SmoothPass(m);
  if (quadratic) g.ConvertToQuadratic();
  if (result) {
    GEOMCONTEXT context;
    context.master = m;
    g.CheckConnections(&context);
  }
  // Links are restored last, once no further step adds, deletes or converts nodes, so that they
  // refer to the final numbering.
  if (linkHolder) linkHolder->RestoreLinks(&g);
  return result;
}
