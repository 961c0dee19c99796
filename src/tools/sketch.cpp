/*
 * Turns the stored points of a sketch into strokes with a smooth spline, and serves import,
 * picking and drawing from them. Loading and import fill the points and end in Update, which links
 * each stroke into a ring and then solves the tangents. Everything later reads those derived
 * fields, so a change of position or kind needs Update first. SegmentBezier builds a cubic from
 * them for hit tests, bounds, flattening and drawing alike. Picking and drawing visit the strokes
 * through WalkPieces and treat the closing segment separately. FlattenRun refills one shared
 * polyline, so a run's polyline lasts until the next one is flattened.
 */
#include "tools/sketch.h"

#include <algorithm>
#include <cmath>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/segments.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

using namespace sketch;

namespace {

// Calls piece(i, j, curved) for each piece of the stroke from s to e, in
// order: a run of curve points from i to j (curved), or the straight segment
// from i to j. Stops, returning true, when piece returns true.
template <typename PIECE>
bool WalkPieces(const std::vector<SKETCHPOINT>& points, int32_t s, int32_t e, PIECE&& piece) {
  // With kinds corner, curve, curve, corner, corner at 0 to 4, the calls are (0, 3, curved) and
  // (3, 4, straight): a run takes in the non-curve point that ends it, and the next piece starts
  // there. A stroke of one point gives no call. The closing segment from e back to s is left to
  // the callers.
  for (int32_t i = s; i < e;) {
    int32_t j = i + 1;
    const bool curved = ((points[size_t(i)].kind | points[size_t(j)].kind) & kCurve) != 0;
    if (curved)
      while (j < e && (points[size_t(j)].kind & kCurve))
        ++j;
    if (piece(i, j, curved)) return true;
    i = j;
  }
  return false;
}

constexpr int kFlattenSteps = 20;
// About 179 pixels, since distances are compared squared.
constexpr double kStartDistance = 32000.0;  // squared pixels
constexpr int kBasePen = 0, kSelectedPen = 2, kClosingPen = 6;
constexpr int kPointMarks = 1;
constexpr int32_t kSelectedMarkX = 15;

double Cross(const DPOINT& a, const DPOINT& b) {
  return a.x * b.y - a.y * b.x;
}
// Ties go to the lower integer: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3. The value must already
// fit in 32 bits; ClampCoordinate is the variant that limits it.
int32_t RoundCoordinate(double v) {
  return int32_t(std::ceil(v - 0.5));
}
DPOINT Scaled(const DPOINT& p, double s) {
  return {p.x * s, p.y * s};
}
DPOINT Sum(const DPOINT& a, const DPOINT& b) {
  return {a.x + b.x, a.y + b.y};
}
DPOINT Difference(const DPOINT& a, const DPOINT& b) {
  return {a.x - b.x, a.y - b.y};
}
// A zero vector stays zero instead of being divided by its length; callers test for that zero to
// detect a missing direction.
DPOINT Unit(const DPOINT& v) {
  const double d = std::hypot(v.x, v.y);
  return d > 0 ? DPOINT{v.x / d, v.y / d} : DPOINT{};
}
DPOINT UnitOf(const IPOINT& a, const IPOINT& b) {
  return Unit({double(b.x) - a.x, double(b.y) - a.y});
}
// A screen direction from a sketch-space one: the mapping may flip an axis.
DPOINT OnScreen(const DPOINT& v, const VIEWTRANSFORM& mapping) {
  // Only the signs of the scales are applied, so a unit vector stays a unit vector and offsets
  // along it can be given in pixels.
  return {mapping.xScale < 0 ? -v.x : v.x, mapping.yScale < 0 ? -v.y : v.y};
}
IPOINT Offset(const IPOINT& p, const DPOINT& u, double d) {
  return {RoundCoordinate(p.x + u.x * d), RoundCoordinate(p.y + u.y * d)};
}

}  // namespace

VIEWTRANSFORM SKETCH::SketchMapping(const VIEWTRANSFORM& view) {
  VIEWTRANSFORM m = view;
  m.xScale *= 0.0625;
  m.yScale *= 0.0625;
  return m;
}

bool SKETCH::IsStrokeStart(int32_t i) const {
  return (points[size_t(i)].kind & kStart) != 0;
}

// Looks only at the points after i, so i may itself be a stroke start. A stroke of one point
// returns i.
int32_t SKETCH::StrokeEnd(int32_t i) const {
  const int32_t n = Count();
  while (i + 1 < n && !IsStrokeStart(i + 1))
    ++i;
  return i;
}

namespace sketch {
int32_t ClampCoordinate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
}
int32_t ClampCoordinate(double v) {
  // Must come before the clamp: a NaN compares false with both limits, would pass through, and has
  // no defined conversion to an integer.
  if (std::isnan(v)) return 0;
  return int32_t(
      std::clamp(std::ceil(v - 0.5), double(-kCoordinateLimit), double(kCoordinateLimit)));
}
}  // namespace sketch

void SKETCH::FromRecords(const std::vector<SKETCHRECORD>& records) {
  // Starts from fresh points, so selection and all derived values are reset along with the
  // positions.
  points.assign(records.size(), SKETCHPOINT{});
  for (size_t i = 0; i < records.size(); ++i) {
    points[i].x = ClampCoordinate(int64_t(records[i].first));
    points[i].y = ClampCoordinate(int64_t(records[i].second));
    points[i].kind = records[i].third;
  }
  Update();
}

void SKETCH::ToRecords(std::vector<SKETCHRECORD>* records) const {
  records->resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    (*records)[i] = SKETCHRECORD{points[i].x, points[i].y, points[i].kind};
}

void SKETCH::LoadFromGlyph(const GLYPH& glyph) {
  std::vector<SKETCHRECORD> records;
  glyph.GetSketchData(&records);
  FromRecords(records);
}

void SKETCH::StoreInGlyph(GLYPH& glyph) const {
  std::vector<SKETCHRECORD> records;
  ToRecords(&records);
  glyph.SetSketchData(records);
}

// ---------------------------------------------------------------------------
// The spline

void SKETCH::LinkStrokes() {
  // Each point writes its own next and its successor's previous; the last point of a stroke closes
  // the ring through first. For a stroke 0, 1, 2 this gives 2.next = 0 and 0.previous = 2, and
  // point 2 holds the length and direction of the closing chord even if that chord is not drawn. A
  // lone point links to itself, with length 0 and a zero direction. Points ahead of any start mark
  // form a stroke beginning at 0.
  const int32_t n = Count();
  int32_t first = 0;
  for (int32_t i = 0; i < n; ++i) {
    SKETCHPOINT& p = points[size_t(i)];
    if (p.kind & kStart) first = i;
    if (i + 1 < n && !IsStrokeStart(i + 1)) {
      p.next = i + 1;
      points[size_t(i + 1)].previous = i;
    } else if (first == i) {
      p.previous = p.next = i;
    } else {
      p.next = first;
      points[size_t(first)].previous = i;
    }
    const SKETCHPOINT& q = points[size_t(p.next)];
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    p.length = std::sqrt(dx * dx + dy * dy);
    p.direction = p.length > 0 ? DPOINT{dx / p.length, dy / p.length} : DPOINT{};
  }
}

void SKETCH::ComputeTangents() {
  const int32_t n = Count();
  // The default is the direction of the arriving chord, so the links and directions must be
  // current. The runs solved below overwrite it for their points.
  for (SKETCHPOINT& p : points)
    p.tangent = points[size_t(p.previous)].direction;
  // r is the point before the first curve point of the open run, or -1. For corner, curve, curve,
  // corner at 0 to 3, r becomes 0 at point 1 and the run 0 to 3 is solved at point 3. A start mark
  // is tested first, so a run cannot cross into the next stroke; it then ends on the curve point
  // before the mark.
  int32_t r = -1;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t kind = points[size_t(i)].kind;
    if (kind & kStart) {
      if (r >= 0) SolveRunTangents(r, i - 1);
      r = -1;
    } else if (kind & kCurve) {
      if (r < 0) r = i - 1;
    } else if (r >= 0) {
      SolveRunTangents(r, i);
      r = -1;
    }
  }
  if (r >= 0) SolveRunTangents(r, n - 1);
}

void SKETCH::SolveRunTangents(int32_t a, int32_t b) {
  // Solves the tridiagonal system of a cubic spline over the chord lengths: a forward sweep leaves
  // tangent[i] = t - factor[i] * tangent[i + 1], and a backward sweep puts the known values in.
  // Until then the tangent fields hold intermediate vectors, not unit ones.
  if (a < 0 || b >= Count() || b <= a) return;
  auto pt = [this](int32_t i) -> SKETCHPOINT& { return points[size_t(i)]; };
  // A segment too short to weigh by its length counts as one unit long.
  auto weight = [&](int32_t i) { return pt(i).length > 0.1 ? 1.0 / pt(i).length : 1.0; };
  auto rhs = [&](int32_t i) { return Scaled(pt(i).direction, 3.0 * weight(i)); };

  int32_t stop = a;
  // A tangent point fixes the start to the direction of the chord arriving at it. Factor 0 keeps
  // the next tangent from influencing it, and stop leaves it out of the backward sweep.
  if (pt(a).kind & kTangent) {
    pt(a).factor = 0;
    pt(a).tangent = pt(pt(a).previous).direction;
    stop = a + 1;
  } else {
    // A free end has no curvature: 2 * T0 + T1 = 3 * direction, hence T0 = 1.5 * direction - 0.5 *
    // T1.
    pt(a).factor = 0.5;
    pt(a).tangent = Scaled(pt(a).direction, 1.5);
  }
  // Each step eliminates the previous tangent from the equation of point i. With two equal chords
  // of 100 and a free start, wp = w = 0.01, so m = 1 / (0.04 - 0.005), about 28.57, and factor is
  // about 0.286. If both chords point along (1, 0), the finished solve gives (1, 0) at all three
  // points.
  for (int32_t i = a + 1; i <= b - 1; ++i) {
    const double wp = weight(i - 1), w = weight(i);
    const double m = 1.0 / (2.0 * (wp + w) - wp * pt(i - 1).factor);
    pt(i).factor = m * w;
    pt(i).tangent = Scaled(Difference(Sum(rhs(i - 1), rhs(i)), Scaled(pt(i - 1).tangent, wp)), m);
  }
  int32_t start = b;
  // A tangent point at the end is fixed to the chord leaving it, and its known value is taken out
  // of the point before. At the end of a stroke in progress that chord would be the closing one,
  // which is not there yet, so the end is solved as free.
  if ((pt(b).kind & kTangent) && (!strokeInProgress || b != Count() - 1)) {
    pt(b).tangent = pt(b).direction;
    pt(b - 1).tangent = Difference(pt(b - 1).tangent, Scaled(pt(b).tangent, pt(b - 1).factor));
    start = b - 1;
  } else {
    pt(b).tangent = Scaled(Difference(Scaled(pt(b - 1).direction, 3.0), pt(b - 1).tangent),
                           1.0 / (2.0 - pt(b - 1).factor));
  }
  // With one segment between two fixed ends, start is below stop and nothing is left to solve.
  if (start >= stop) {
    // raw carries the solved vector at full length from point to point, because the recurrence
    // needs it that way; only the stored copy is made a unit vector.
    DPOINT raw = pt(start).tangent;
    pt(start).tangent = Unit(raw);
    for (int32_t i = start - 1; i >= stop; --i) {
      raw = Difference(pt(i).tangent, Scaled(raw, pt(i).factor));
      pt(i).tangent = Unit(raw);
    }
  }

  // For a run that ends its stroke, n is the stroke's first point through the ring. Ends within 3
  // sketch units (3/16 of a font unit) on both axes count as closed: a curve end shares the
  // averaged direction with the first point, while a tangent end takes over the direction at the
  // run's start.
  const int32_t n = pt(b).next;
  const bool nearFirst = std::abs(pt(b).x - pt(n).x) <= 3 && std::abs(pt(b).y - pt(n).y) <= 3;
  const bool endsStroke = b == Count() - 1 || IsStrokeStart(b + 1);
  if ((pt(b).kind & kCurve) && nearFirst) {
    const DPOINT joint = Unit(Sum(pt(b).tangent, pt(n).tangent));
    pt(b).tangent = pt(n).tangent = joint;
  } else if ((pt(b).kind & kTangent) && endsStroke && std::abs(pt(b).x - pt(a).x) <= 3 &&
             std::abs(pt(b).y - pt(a).y) <= 3) {
    pt(b).tangent = pt(n).tangent;
  }
  // Kept apart because point b may also begin the next run, whose solve overwrites its tangent.
  // SegmentBezier reads arriving when the end of a segment is not a curve point.
  pt(b).arriving = pt(b).tangent;
}

void SKETCH::SegmentBezier(int32_t i, int32_t j, IPOINT out[4],
                           const VIEWTRANSFORM* mapping) const {
  // Without a mapping the chord length is a.length, which is why j must be the next point of i.
  // With one, ends, length and handles are worked out again in pixels.
  const SKETCHPOINT& a = points[size_t(i)];
  const SKETCHPOINT& b = points[size_t(j)];
  IPOINT p0{a.x, a.y}, p3{b.x, b.y};
  DPOINT t0 = a.tangent;
  DPOINT t3 = (b.kind & kCurve) ? b.tangent : b.arriving;
  double length = a.length;
  if (mapping) {
    mapping->ToScreen(&p0, a.x, a.y);
    mapping->ToScreen(&p3, b.x, b.y);
    length = std::hypot(double(p3.x) - p0.x, double(p3.y) - p0.y);
    t0 = OnScreen(t0, *mapping);
    t3 = OnScreen(t3, *mapping);
  }
  const DPOINT u = UnitOf(p0, p3);
  // These are sines of the angles between tangents and chord and between the two tangents. For a
  // quarter circle of radius 100 the chord is 141.4, s0 = s3 = 0.707 and s = 1, so each k is 0.110
  // and each handle 141.4 * 0.390 = 55.2, the usual circle approximation. Parallel tangents give s
  // = 0 and handles of 0.28 of the chord.
  const double s3 = std::abs(Cross(t3, u)), s0 = std::abs(Cross(t0, u)),
               s = std::abs(Cross(t0, t3));
  const double k3 = std::max(0.0, 0.55197 * s3 - 0.28), k0 = std::max(0.0, 0.55197 * s0 - 0.28);
  const double h0 = length * (s * k3 + 0.28), h3 = length * (s * k0 + 0.28);
  out[0] = p0;
  out[1] = {RoundCoordinate(p0.x + h0 * t0.x), RoundCoordinate(p0.y + h0 * t0.y)};
  out[2] = {RoundCoordinate(p3.x - h3 * t3.x), RoundCoordinate(p3.y - h3 * t3.y)};
  out[3] = p3;
}

void SKETCH::SegmentBounds(IRECT* out, int32_t i, const VIEWTRANSFORM& mapping) const {
  // For the first point of a stroke, previous is its last point, so the box is that of the closing
  // segment. A curve takes the box of its control points, which contains the curve but can be
  // larger.
  const int32_t p = points[size_t(i)].previous;
  if ((points[size_t(p)].kind | points[size_t(i)].kind) & kCurve) {
    IPOINT c[4];
    SegmentBezier(p, i, c, &mapping);
    *out = CURVE(c[0], c[1], c[2], c[3]).GetControlBounds();
  } else {
    *out = RectFromPoints(Screen(p, mapping), Screen(i, mapping));
  }
}

// ---------------------------------------------------------------------------
// Import

void SKETCH::ImportOutline(const GLYPH& glyph, int32_t master) {
  // PointsFromOutline reads control points of nCURVE nodes only, so quadratic runs must be
  // converted before the call.
  points.clear();
  GLYPH copy(&glyph, master, nullptr);
  if (copy.HasQuadraticNodes()) copy.ConvertToCubic();
  copy.CheckConnections(nullptr);
  PointsFromOutline(copy);
}

void SKETCH::PointsFromOutline(const CONTOUR& contour) {
  points.clear();
  const int32_t n = contour.NodeCount();
  const int masters = contour.Masters();
  auto add = [&](int32_t x, int32_t y, uint16_t kind) {
    SKETCHPOINT p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    points.push_back(p);
  };
  // Point 0 is the node's end and 1 and 2 are a cubic's handles, all in font units. The closing
  // test below works on these; the bend and chord tests use the values multiplied by 16.
  auto at = [&](const NODE* node, int k) {
    const SPOINT& s = node->Point(k, 0, masters);
    return IPOINT{int32_t(s.x), int32_t(s.y)};
  };
  auto sketch = [](const IPOINT& p) {
    return IPOINT{p.x * kUnitsPerFontUnit, p.y * kUnitsPerFontUnit};
  };
  IPOINT first{}, previous{};
  int32_t firstIndex = -1;
  for (int32_t i = 0; i < n; ++i) {
    const NODE* node = contour.GetNode(i);
    const int kind = node->Kind();
    const bool smooth = node->header >= nSMOOTH;
    const IPOINT end = at(node, 0);
    const IPOINT s = sketch(end);
    if (kind == nMOVE) {
      add(s.x, s.y, uint16_t(kStart | (smooth ? kTangent : kCorner)));
      first = previous = end;
      firstIndex = i;
      continue;
    }
    IPOINT arrivingFrom = previous;
    if (kind == nCURVE) {
      const CURVE c(sketch(previous), sketch(at(node, 1)), sketch(at(node, 2)), s);
      const DPOINT u = UnitOf(c.p0, c.p3), v0 = UnitOf(c.p0, c.p1), v3 = UnitOf(c.p3, c.p2);
      const double bend0 = Cross(v0, u), bend3 = Cross(v3, u);
      const double dx = double(c.p3.x) - c.p0.x, dy = double(c.p3.y) - c.p0.y;
      const double chord = dx * dx + dy * dy;
      auto addMiddle = [&] {
        const DPOINT m = c.PointAt(0.5);
        add(RoundCoordinate(m.x), RoundCoordinate(m.y), kCurve);
      };
      // The bends are sines of the handle angles to the chord, so 0.2 is about 11.5 degrees. The
      // chord limits correspond to about 32, 100 and 300 font units. A clearly bent curve gives
      // its middle if short, otherwise flattened points, finer from 300 units on. A flat one adds
      // its middle only if its handles lie on opposite sides of the chord or it is at least 100
      // units long.
      if (std::abs(bend0) >= 0.2 || std::abs(bend3) >= 0.2) {
        if (chord < kShortChord) {
          addMiddle();
        } else {
          IPOINT flat[kMaxFlattenSteps];
          const int count = c.Flatten(flat, chord >= kLongChord ? 6 : 4);
          // The last vertex is left out, since the node's own end is added after the branches.
          for (int k = 0; k + 1 < count; ++k)
            add(flat[k].x, flat[k].y, kCurve);
        }
      } else if (!(bend0 * bend3 >= 0 && chord < kPlainChord)) {
        addMiddle();
      }
      arrivingFrom = at(node, 2);
    }
    const bool last = i + 1 >= n || contour.GetNode(i + 1)->Kind() == nMOVE;
    uint16_t own = smooth ? kTangent : kCorner;
    if (last) {
      // A contour ending within 3 font units of its start is closed, and the kind of its last
      // point follows from the directions around the joint instead of the node's smooth mark.
      if (std::abs(end.x - first.x) <= 3 && std::abs(end.y - first.y) <= 3 && firstIndex + 1 < n) {
        const IPOINT arriving{end.x - arrivingFrom.x, end.y - arrivingFrom.y};
        const NODE* after = contour.GetNode(firstIndex + 1);
        const IPOINT towards = after->Kind() == nCURVE ? at(after, 1) : at(after, 0);
        const IPOINT leaving{towards.x - first.x, towards.y - first.y};
        auto squared = [](const IPOINT& v) { return double(v.x) * v.x + double(v.y) * v.y; };
        // A vector shorter than about 1.4 units gives no usable direction.
        if (squared(arriving) < 2 || squared(leaving) < 2) {
          own = kCorner;
        } else {
          const double cross =
              std::abs(double(arriving.x) * leaving.y - double(arriving.y) * leaving.x);
          const double sum = std::abs(double(arriving.x)) + std::abs(double(arriving.y)) +
                             std::abs(double(leaving.x)) + std::abs(double(leaving.y));
          // Accepts a misalignment that rounding each coordinate by half a unit could cause.
          // Arriving (100, 0) and leaving (200, 1) give 200 < 301, a curve point; leaving (50, 1)
          // gives 200 against 151, a corner.
          own = 2 * cross < sum ? kCurve : kCorner;
        }
      }
    } else if (kind == nCURVE && contour.GetNode(i + 1)->Kind() == nCURVE && smooth) {
      // Smooth between two curves: the spline passes through. A smooth node
      // at either end of a line stays a tangent point, so the line stays
      // straight and the curve beside it meets it tangentially.
      own = kCurve;
    }
    add(s.x, s.y, own);
    previous = end;
  }
  Update();
}

// ---------------------------------------------------------------------------
// Hit tests

IPOINT SKETCH::Screen(int32_t i, const VIEWTRANSFORM& mapping) const {
  IPOINT p;
  mapping.ToScreen(&p, points[size_t(i)].x, points[size_t(i)].y);
  return p;
}

bool SKETCH::BothSelected(int32_t a, int32_t b) const {
  return points[size_t(a)].selected && points[size_t(b)].selected;
}

int32_t SKETCH::FindPoint(int32_t x, int32_t y, int32_t excluded,
                          const VIEWTRANSFORM& mapping) const {
  // The first pass considers selected points only, so a selected point wins over an unselected one
  // lying at the same place with a lower index.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i < Count(); ++i) {
      if (i == excluded || (pass == 0 && !points[size_t(i)].selected)) continue;
      const IPOINT s = Screen(i, mapping);
      if (std::abs(int64_t(s.x) - x) <= kHitPixels && std::abs(int64_t(s.y) - y) <= kHitPixels)
        return i;
    }
  }
  return -1;
}

int32_t SKETCH::HitRun(int32_t x, int32_t y, int32_t first, int32_t last, IPOINT* out,
                       bool selectedOnly, const VIEWTRANSFORM& mapping) const {
  for (int32_t i = first; i < last; ++i) {
    if (selectedOnly && !BothSelected(i, i + 1)) continue;
    IPOINT c[4];
    SegmentBezier(i, i + 1, c, &mapping);
    HITTEST hit(x, y, kHitPixels);
    if (!CURVE(c[0], c[1], c[2], c[3]).HitTest(&hit, kFlattenSteps)) continue;
    // The hit is found on the pixel cubic, and its parameter is then applied to the cubic in
    // sketch units, so the result is not limited to whole pixels.
    SegmentBezier(i, i + 1, c, nullptr);
    const DPOINT p = CURVE(c[0], c[1], c[2], c[3]).PointAt(hit.t);
    if (out) *out = {RoundCoordinate(p.x), RoundCoordinate(p.y)};
    return i + 1;
  }
  return -1;
}

int32_t SKETCH::FindSegment(int32_t x, int32_t y, IPOINT* out, bool selectedOnly,
                            const VIEWTRANSFORM& mapping) const {
  IPOINT click;
  // Straight segments are tested in sketch units, so click and pick distance are converted: at
  // 0.125 pixels per unit, 3 pixels become 24 units. Curved runs keep the pixel position.
  mapping.ToFont(&click, x, y);
  const double scale = std::abs(mapping.xScale);
  const int32_t tolerance = scale > 0 ? RoundCoordinate(kHitPixels / scale) : kHitPixels;
  auto straight = [&](int32_t a, int32_t b) {
    if (selectedOnly && !BothSelected(a, b)) return false;
    const SKETCHPOINT &p = points[size_t(a)], &q = points[size_t(b)];
    // Coincident ends have no line to project on.
    if (p.x == q.x && p.y == q.y) return false;
    HITTEST hit(click.x, click.y, tolerance);
    if (!VECTOR{{p.x, p.y}, {q.x, q.y}}.ProjectPoint(&hit)) return false;
    if (out) *out = {RoundCoordinate(hit.foot.x), RoundCoordinate(hit.foot.y)};
    return true;
  };
  const int32_t n = Count();
  for (int32_t s = 0; s < n;) {
    const int32_t e = StrokeEnd(s);
    int32_t found = -1;
    const bool hit = WalkPieces(points, s, e, [&](int32_t i, int32_t j, bool curved) {
      found = curved ? HitRun(x, y, i, j, out, selectedOnly, mapping) : straight(i, j) ? j : -1;
      return found >= 0;
    });
    if (hit) return found;
    // The closing segment of the last stroke counts only once the stroke is no longer being
    // placed. It arrives at the first point, so s is returned.
    const bool finished = e + 1 < n || !strokeInProgress;
    if (finished && e > s && straight(e, s)) return s;
    s = e + 1;
  }
  return -1;
}

double SKETCH::SegmentDistance(const IPOINT& a, const IPOINT& b, const IPOINT& p) {
  const double bx = double(b.x) - a.x, by = double(b.y) - a.y;
  const double px = double(p.x) - a.x, py = double(p.y) - a.y;
  const double f = bx * px + by * py;
  const double ab = bx * bx + by * by;
  // Coincident ends give f = 0 and return here, before the division by ab. For a = (0, 0) and b =
  // (10, 0), the point (4, 3) has t = 0.4 and distance 9, while (13, 4) lies past b and gives 9 +
  // 16 = 25.
  if (f <= 0) return px * px + py * py;
  if (f >= ab) {
    const double qx = double(p.x) - b.x, qy = double(p.y) - b.y;
    return qx * qx + qy * qy;
  }
  const double t = f / ab;
  const double dx = px - t * bx, dy = py - t * by;
  return dx * dx + dy * dy;
}

void SKETCH::FlattenRun(int32_t first, int32_t last, const VIEWTRANSFORM& mapping) {
  polyline.clear();
  const IPOINT s = Screen(first, mapping);
  polyline.push_back({s.x, s.y, first});
  for (int32_t i = first; i < last; ++i) {
    IPOINT c[4];
    SegmentBezier(i, i + 1, c, &mapping);
    IPOINT flat[kMaxFlattenSteps];
    const int count = CURVE(c[0], c[1], c[2], c[3]).Flatten(flat, kFlattenSteps);
    for (int k = 0; k < count; ++k)
      polyline.push_back({flat[k].x, flat[k].y, i + 1});
    // Gives a segment that flattens to nothing its end vertex, so that every segment of the run is
    // represented in the polyline.
    if (count == 0) polyline.push_back({c[3].x, c[3].y, i + 1});
  }
}

double SKETCH::RunDistance(int32_t first, int32_t last, int32_t x, int32_t y,
                           const VIEWTRANSFORM& mapping) {
  FlattenRun(first, last, mapping);
  double best = 1e300;
  const IPOINT p{x, y};
  for (size_t k = 1; k < polyline.size(); ++k)
    best = std::min(best, SegmentDistance({polyline[k - 1].x, polyline[k - 1].y},
                                          {polyline[k].x, polyline[k].y}, p));
  // A run with first equal to last has a single vertex, measured as a segment of no length.
  if (polyline.size() == 1)
    best = SegmentDistance({polyline[0].x, polyline[0].y}, {polyline[0].x, polyline[0].y}, p);
  return best;
}

int32_t SKETCH::NearestStroke(int32_t x, int32_t y, const VIEWTRANSFORM& mapping) {
  const int32_t n = Count();
  if (n == 0) return -1;
  double best = kStartDistance;
  // Stays 0 if nothing is nearer than the start distance. The strict comparison in consider keeps
  // the earlier piece on a tie.
  int32_t result = 0;
  const IPOINT p{x, y};
  auto consider = [&](double d, int32_t index) {
    if (d < best) {
      best = d;
      result = index;
    }
  };
  for (int32_t s = 0; s < n;) {
    const int32_t e = StrokeEnd(s);
    // The result is the point where the nearest piece begins, for a curve the first point of the
    // whole run. A stroke of one point has no piece and is not considered.
    WalkPieces(points, s, e, [&](int32_t i, int32_t j, bool curved) {
      consider(curved ? RunDistance(i, j, x, y, mapping)
                      : SegmentDistance(Screen(i, mapping), Screen(j, mapping), p),
               i);
      return false;
    });
    const SKETCHPOINT &a = points[size_t(s)], &b = points[size_t(e)];
    if (e + 1 < n && e - s + 1 > 2 && (a.x != b.x || a.y != b.y))
      consider(SegmentDistance(Screen(e, mapping), Screen(s, mapping), p), e);
    s = e + 1;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Drawing

void SKETCH::DrawRun(CANVAS& canvas, int32_t first, int32_t last, const VIEWTRANSFORM& mapping) {
  FlattenRun(first, last, mapping);
  canvas.MoveTo(polyline[0].x, polyline[0].y);
  int pen = -1;
  for (size_t k = 1; k < polyline.size(); ++k) {
    // The vertex index names the segment's end point, so end - 1 is its start and the pen can
    // change inside a run. The initial pen of -1 matches neither pen, which forces a selection at
    // the first vertex.
    const int32_t end = polyline[k].index;
    const int want = BothSelected(end - 1, end) ? kSelectedPen : kBasePen;
    if (want != pen) {
      const IPOINT at = canvas.current();
      canvas.SelectPen(SharedPen(want));
      canvas.MoveTo(at.x, at.y);
      pen = want;
    }
    canvas.LineTo(polyline[k].x, polyline[k].y);
  }
}

void SKETCH::DrawSketch(CANVAS& canvas, const VIEWTRANSFORM& mapping, int32_t advanceWidth,
                        uint32_t contextFlags, bool showMarks) {
  IPOINT origin, advance;
  mapping.ToScreen(&origin, 0, 0);
  mapping.ToScreen(&advance, advanceWidth * kUnitsPerFontUnit, 0);
  const gfx::Pen* saved = canvas.SelectPen(SharedPen(kBasePen));
  canvas.MoveTo(origin.x - 16, origin.y);
  canvas.LineTo(origin.x + 17, origin.y);
  canvas.MoveTo(origin.x, origin.y - 16);
  canvas.LineTo(origin.x, origin.y + 17);
  canvas.SelectPen(SharedPen(kClosingPen));
  canvas.MoveTo(origin.x, origin.y);
  canvas.LineTo(advance.x, advance.y);
  canvas.SelectPen(SharedPen(kBasePen));
  canvas.MoveTo(advance.x - 16, advance.y);
  canvas.LineTo(advance.x + 17, advance.y);
  canvas.MoveTo(advance.x, advance.y - 16);
  canvas.LineTo(advance.x, advance.y + 17);

  const int32_t n = Count();
  auto lineTo = [&](int32_t a, int32_t b, int pen) {
    const IPOINT from = Screen(a, mapping), to = Screen(b, mapping);
    canvas.SelectPen(SharedPen(BothSelected(a, b) ? kSelectedPen : pen));
    canvas.MoveTo(from.x, from.y);
    canvas.LineTo(to.x, to.y);
  };
  for (int32_t s = 0; s < n;) {
    const int32_t e = StrokeEnd(s);
    WalkPieces(points, s, e, [&](int32_t i, int32_t j, bool curved) {
      if (curved)
        DrawRun(canvas, i, j, mapping);
      else
        lineTo(i, j, kBasePen);
      return false;
    });
    const SKETCHPOINT &a = points[size_t(s)], &b = points[size_t(e)];
    const bool differ = a.x != b.x || a.y != b.y;
    // An earlier stroke closes when it has more than two points and its ends differ; the last one
    // closes when its ends differ and it is not being placed.
    const bool closing = e + 1 < n ? e - s + 1 > 2 && differ : !strokeInProgress && differ;
    if (closing) lineTo(e, s, kClosingPen);
    s = e + 1;
  }
  // The caller's pen is put back before the marks, which take a colour instead of a pen. The point
  // markers come last and so lie on top.
  canvas.SelectPen(saved);

  if (showMarks) DrawMarks(canvas, mapping);
  if (contextFlags & 0x1) DrawMarkers(canvas, mapping);
}

void SKETCH::DrawMarks(CANVAS& canvas, const VIEWTRANSFORM& mapping) const {
  const gfx::Color color = gfx::Rgb(kMarkRed, kMarkGreen, kMarkBlue);
  const int32_t n = Count();
  auto tick = [&](const IPOINT& p, const DPOINT& along, double from, double to) {
    const DPOINT across{-along.y, along.x};
    const IPOINT a = Offset(p, across, from), b = Offset(p, across, to);
    canvas.SmoothLine(a.x, a.y, b.x, b.y, color);
  };
  for (int32_t i = 0; i < n; ++i) {
    const SKETCHPOINT& pt = points[size_t(i)];
    const IPOINT p = Screen(i, mapping);
    const SKETCHPOINT& before = points[size_t(pt.previous)];
    const bool curveBefore = (before.kind & kCurve) != 0,
               curveAfter = (points[size_t(pt.next)].kind & kCurve) != 0;
    // The mark follows the leaving tangent, except that a corner without curve neighbours takes
    // the mean of its two chords, and a tangent point between curve points the mean of arriving
    // and leaving tangents. If that comes out zero, the leaving chord is used.
    DPOINT along = pt.tangent;
    if ((pt.kind & kCorner) && !curveBefore && !curveAfter) {
      along = Unit(Sum(before.direction, pt.direction));
    } else if ((pt.kind & kTangent) && curveBefore && curveAfter) {
      along = Unit(Sum(pt.arriving, pt.tangent));
    }
    if (along.x == 0 && along.y == 0) along = pt.direction;
    along = OnScreen(along, mapping);
    if (pt.kind & kStart) {
      const DPOINT leaving = OnScreen(pt.direction, mapping);
      tick(p, leaving, 2, 8);
      // A lone or coincident point has no direction, so no arrow is drawn.
      if (leaving.x != 0 || leaving.y != 0) {
        canvas.MoveTo(p.x, p.y);
        const IPOINT tip = Offset(p, leaving, 8);
        canvas.SmoothArrowTo(tip.x, tip.y, 5, color);
      }
    } else if (pt.kind & kTangent) {
      const DPOINT back = Scaled(along, -1.0);
      // Cosine and sine of about 16.7 degrees: the two 8 pixel strokes spread by that angle to
      // either side of the reversed direction, forming an arrowhead at the point.
      constexpr double kCos = 0.95782628522115143, kSin = 0.2873478855663454;
      for (double sign : {1.0, -1.0}) {
        const DPOINT turned{back.x * kCos - sign * back.y * kSin,
                            sign * back.x * kSin + back.y * kCos};
        const IPOINT q = Offset(p, turned, 8);
        canvas.SmoothLine(p.x, p.y, q.x, q.y, color);
      }
    } else {
      tick(p, along, 2, (pt.kind & kCurve) ? 5 : 8);
    }
    // The last point of the whole sketch, not of each stroke, gets an extra tick on the other
    // side.
    if (i == n - 1) tick(p, along, -5, 0);
  }
}

void SKETCH::DrawMarkers(CANVAS& canvas, const VIEWTRANSFORM& mapping) const {
  gfx::Bitmap* marks = SharedBitmap(kPointMarks);
  if (!marks) return;
  canvas.OpenBlitDC();
  for (int32_t i = 0; i < Count(); ++i) {
    const SKETCHPOINT& pt = points[size_t(i)];
    const IPOINT p = Screen(i, mapping);
    if (pt.selected) {
      // The 5 by 5 mark is shifted by 2 pixels to centre it on the point. Selection takes
      // precedence over the kind, which is then not shown.
      canvas.BlitBitmap(marks, p.x - 2, p.y - 2, 5, 5, kSelectedMarkX, 0, gfx::rop::kSrcCopy);
    } else {
      const uint32_t cell = (pt.kind & kTangent) ? 1 : (pt.kind & kCurve) ? 2 : 0;
      canvas.BlitImageCell(marks, p.x, p.y, 3, 3, cell, gfx::rop::kSrcCopy, 0x22);
    }
  }
  canvas.CloseBlitDC();
}
