/*
 * Evaluates, measures, cuts, flattens and hit-tests straight, quadratic and cubic segments. Work
 * on a curve's shape runs through one integer flattener, which turns a cubic into a few points,
 * each tagged with the step it came from. Hit tests and line intersections work on those points
 * and turn steps back into curve parameters. A quadratic takes the same path after conversion to a
 * cubic, but its own formula gives the final foot point. Cutting is done in doubles and rounded to
 * the integer grid at the end, so pieces cut at the same parameter share their end point.
 */
#include "model/segments.h"

#include <algorithm>
#include <cmath>

#include "model/curve_approx.h"

namespace {

// The weighted form returns p exactly at t = 0 and q exactly at t = 1, which p + (q - p) * t does
// not promise in floating point.
DPOINT Lerp(const DPOINT& p, const DPOINT& q, double t) {
  return {p.x * (1 - t) + q.x * t, p.y * (1 - t) + q.y * t};
}
DPOINT Lerp(const IPOINT& p, const IPOINT& q, double t) {
  return Lerp(RealPointFromPoint(p), RealPointFromPoint(q), t);
}

}  // namespace

DPOINT CURVE::PointAt(double t) const { return {XAt(t), YAt(t)}; }

double CURVE::XAt(double t) const {
  double s = 1 - t;
  return s * s * s * p0.x + 3 * t * s * s * p1.x + 3 * t * t * s * p2.x + t * t * t * p3.x;
}

double CURVE::YAt(double t) const {
  double s = 1 - t;
  return s * s * s * p0.y + 3 * t * s * s * p1.y + 3 * t * t * s * p2.y + t * t * t * p3.y;
}

void CURVE::InflectionCoefficients(double out[3]) const {
  double cx = double(p1.x) - p0.x, cy = double(p1.y) - p0.y;
  double bx = double(p2.x) - 2.0 * p1.x + p0.x, by = double(p2.y) - 2.0 * p1.y + p0.y;
  double ax = double(p3.x) - 3.0 * p2.x + 3.0 * p1.x - p0.x;
  double ay = double(p3.y) - 3.0 * p2.y + 3.0 * p1.y - p0.y;
  out[0] = bx * ay - by * ax;
  out[1] = ax * cy - ay * cx;
  out[2] = cx * by - cy * bx;
}

int CURVE::IsOutOfRange() const {
  return p0.IsOutOfRange() || p1.IsOutOfRange() || p2.IsOutOfRange() || p3.IsOutOfRange() ? 1 : 0;
}

// Simpson's rule needs an even number of intervals, so n is raised to at least 2 and then to the
// next even number: 5 becomes 6.
double CURVE::ArcLength(int n) const {
  if (n < 2) n = 2;
  if (n % 2) ++n;
  const double h = 1.0 / n;
  // The speed d(t) = c + 2 b t + a t^2 (the derivative over 3), by forward differences.
  const double cx = double(p1.x) - p0.x, cy = double(p1.y) - p0.y;
  const double bx = double(p2.x) - 2.0 * p1.x + p0.x, by = double(p2.y) - 2.0 * p1.y + p0.y;
  const double ax = double(p3.x) - 3.0 * p2.x + 3.0 * p1.x - p0.x;
  const double ay = double(p3.y) - 3.0 * p2.y + 3.0 * p1.y - p0.y;
  double dx = cx, dy = cy;
  // First and second differences of d(t) over one step h. The second difference is constant
  // because d is quadratic, so each new sample costs only additions.
  double d1x = 2 * bx * h + ax * h * h, d1y = 2 * by * h + ay * h * h;
  const double d2x = 2 * ax * h * h, d2y = 2 * ay * h * h;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    double speed = std::sqrt(dx * dx + dy * dy);
    // Simpson weights: 1 at both ends, 4 at odd samples, 2 at the even ones between.
    sum += (i == 0 || i == n) ? speed : (i % 2 ? 4 * speed : 2 * speed);
    dx += d1x;
    dy += d1y;
    d1x += d2x;
    d1y += d2y;
  }
  // Simpson's factor is h / 3, but the summed speeds are a third of the true derivative, so the
  // two factors of 3 cancel.
  return h * sum;
}

DPOINT SHORTSPLINE::PointAt(double t) const {
  double s = 1 - t;
  return {s * s * p0.x + 2 * t * s * p1.x + t * t * p2.x, s * s * p0.y + 2 * t * s * p1.y + t * t * p2.y};
}

int SHORTSPLINE::IsOutOfRange() const {
  return p0.IsOutOfRange() || p1.IsOutOfRange() || p2.IsOutOfRange() ? 1 : 0;
}

DPOINT VECTOR::PointAt(double t) const { return Lerp(p0, p1, t); }

// ---------------------------------------------------------------------------
// Shared helpers

namespace {

// Products of coordinate differences in doubles: exact for every input inside
// the model's range (below 2^53), and free of overflow beyond it.
double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

IPOINT RoundPoint(const DPOINT& p) { return RoundRealPoint(p); }
IPOINT Add(const IPOINT& a, const IPOINT& b) { return IPOINT{WrapAdd(a.x, b.x), WrapAdd(a.y, b.y)}; }
DPOINT Sub(const DPOINT& a, const DPOINT& b) { return {a.x - b.x, a.y - b.y}; }
bool InUnitRange(double t) { return t >= 0.0 && t <= 1.0; }

// Turns the direction (dx, dy) into (dy, -dx) at unit length, so (1, 0) gives (0, -1). A zero or
// non-finite length gives (0, 0) instead of a division that would spread NaN.
DPOINT UnitPerpendicular(double dx, double dy) {
  double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0 || !std::isfinite(length)) return {0, 0};
  return {dy / length, -dx / length};
}

IRECT BoxOf(std::initializer_list<IPOINT> points) {
  IRECT r;
  r.SetEmpty();
  for (const IPOINT& p : points) r.Include(IRECT{p.x, p.y, p.x, p.y});
  return r;
}

// Boxes that only share an edge or a corner count as meeting, so segments that touch at an end
// point are not rejected early.
bool BoxesMeet(const IRECT& a, const IRECT& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// C++ division truncates toward zero; this rounds down for either sign, so -7 / 2 gives -4 and not
// -3. The flattener needs it for accumulators that fall below zero.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The fixed-point flattener behind CURVE::Flatten and CURVE::FlattenToPolyline.
// Accumulators are 64-bit: for curves within 32767 units of p0 they hold
// exactly the values of unsigned 32-bit ones, and beyond that they stay exact
// instead of wrapping.
int FlattenCurve(const CURVE& c, int n, IPOINT* points, POLYLINE_POINT* polyline) {
  int written = 0;
  // Writes to whichever output the caller supplied. Points go out in increasing step order, at
  // most one per step, so the array needs no more room than the final step count.
  auto write = [&](const IPOINT& p, int step) {
    if (points) points[written] = p;
    if (polyline) polyline[written] = POLYLINE_POINT{p.x, p.y, step};
    ++written;
  };
  auto squared = [](const IPOINT& a, const IPOINT& b) {
    int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
  };
  // Out-of-range curves are refused before their legs can overflow.
  const int64_t legs = c.IsOutOfRange() ? 0 : squared(c.p1, c.p0) + squared(c.p2, c.p1) + squared(c.p3, c.p2);
  // The squared legs add up to 0 or 1, or the curve was refused: it becomes a single straight
  // piece to p3, or nothing when it ends where it starts.
  if (legs < 2) {
    if (c.p0 == c.p3) return 0;
    write(c.p3, 1);
    return 1;
  }
  // The requested n is an upper limit. Three legs of 100 units give legs = 30000 and a useful
  // count of 0.75 * sqrt(30000), about 130: a request for 200 drops to 130, while one for 50 stays
  // 50.
  if (n < 1) n = 1;
  // legs <= 16 n^2 / 9 (integer division), as ceil(9 legs / 16) <= n^2: n^2
  // fits 64 bits for any int, 16 n^2 does not, and legs stays below 2^47.
  if ((9 * legs + 15) / 16 <= int64_t(n) * n)
    n = legs < 12 ? 2 : RoundHalfDown(0.75 * std::sqrt(double(legs)));
  n = std::clamp(n, 1, kMaxFlattenSteps);

  // Offsets from p0 are kept multiplied by n^3, which makes every term of the cubic at i / n a
  // whole number. Stepping therefore adds up no rounding error.
  const int64_t m = int64_t(n) * n * n;
  struct Axis {
    int64_t acc, d1, d2, d3;
  } ax, ay;
  auto setup = [&](Axis& axis, int64_t q0, int64_t q1, int64_t q2, int64_t q3) {
    int64_t d1 = q1 - q0;
    int64_t b = (q2 - q1) - d1;
    int64_t a = (q3 - q2) - (q2 - q1) - b;
    axis.d1 = 3 * int64_t(n) * n * d1 + 3 * int64_t(n) * b + a;
    axis.d2 = 6 * int64_t(n) * b + 6 * a;
    axis.d3 = 6 * a;
    // m / 2 makes the later floor division round to nearest, and 32768 * m is a bias that pointOf
    // takes off again. For coordinates 0, 10, 20, 30 and n = 2, m is 8 and the first step adds
    // 120: (4 + 262144 + 120) / 8 floors to 32783, which gives 15.
    axis.acc = m / 2 + 32768 * m;
  };
  setup(ax, c.p0.x, c.p1.x, c.p2.x, c.p3.x);
  setup(ay, c.p0.y, c.p1.y, c.p2.y, c.p3.y);
  // The order matters: each value must take in the next difference before that difference itself
  // moves on.
  auto advance = [](Axis& axis) {
    axis.acc += axis.d1;
    axis.d1 += axis.d2;
    axis.d2 += axis.d3;
  };
  auto pointOf = [&](int64_t accX, int64_t accY) {
    return IPOINT{int32_t(c.p0.x + (FloorDiv(accX, m) - 32768)), int32_t(c.p0.y + (FloorDiv(accY, m) - 32768))};
  };

  // A step's rounded point together with its unrounded accumulators, so that a turn can be judged
  // both on the grid and at full precision.
  struct Mark {
    IPOINT p;
    int step;
    int64_t accX, accY;
  };
  const Mark start{c.p0, 0, ax.acc, ay.acc};
  // g is the last corner accepted but not yet written, and cand is the latest distinct grid point
  // after it. Holding g back allows it to be dropped if it turns out to lie on a straight stretch.
  Mark g = start;  // pending corner
  Mark cand{};     // candidate
  bool haveCandidate = false;
  auto parallel = [](const IPOINT& u, const IPOINT& v) {
    return Cross(u.x, u.y, v.x, v.y) == 0;
  };
  auto diff = [](const IPOINT& a, const IPOINT& b) { return IPOINT{a.x - b.x, a.y - b.y}; };
  // Tested by step and not by position, because a looped curve can come back to p0 at a later
  // step.
  auto isStart = [&](const Mark& mark) { return mark.step == 0; };

  for (int i = 1; i <= n; ++i) {
    advance(ax);
    advance(ay);
    const Mark next{pointOf(ax.acc, ay.acc), i, ax.acc, ay.acc};
    if (!haveCandidate) {
      if (next.p == c.p0) continue;  // leading steps still at the start
      cand = next;
      haveCandidate = true;
      continue;
    }
    // Steps that round to the same point are skipped, so the candidate keeps the earliest step
    // that reached it.
    if (next.p == cand.p) continue;
    const IPOINT u = diff(cand.p, g.p);
    const IPOINT w = diff(next.p, cand.p);
    const int64_t cr = int64_t(u.y) * w.x - int64_t(w.y) * u.x;
    const double e1 = double(cand.accY - g.accY), e4 = double(cand.accX - g.accX);
    const double e2 = double(next.accX - cand.accX), e3 = double(next.accY - cand.accY);
    const double exact = e1 * e2 - e3 * e4;
    const int s = exact > 0 ? 1 : exact < 0 ? -1 : 0;
    const int64_t dot = int64_t(u.x) * w.x + int64_t(u.y) * w.y;
    // The candidate becomes a corner when the turn on the grid is not contradicted by the
    // unrounded one, or when the path doubles back. If the two turns have opposite signs, the bend
    // comes from rounding and the candidate is passed over.
    if ((cr < 0 && s <= 0) || (cr > 0 && s >= 0) || dot < 0) {
      if (!isStart(g) && !parallel(diff(cand.p, g.p), diff(g.p, c.p0))) write(g.p, g.step);
      g = cand;
    }
    cand = next;
  }
  // Every step rounded to p0, so there is no piece to report.
  if (!haveCandidate) return 0;
  if (!isStart(g)) {
    const IPOINT toG = diff(g.p, c.p0), toC = diff(cand.p, g.p);
    const int64_t dot = int64_t(toG.x) * toC.x + int64_t(toG.y) * toC.y;
    // The pending corner is dropped only if the last stretch carries straight on from it; on a
    // reversal it stays, as the path would otherwise lose its turning point.
    if (!parallel(toC, toG) || dot < 0) write(g.p, g.step);
  }
  write(cand.p, cand.step);
  return written;
}

// Closest approach of the hit point to a flattened segment; `segment` gives
// the foot of the best hit through its PointAt.
template <typename Segment>
int HitPolylineOf(const Segment& segment, HITTEST* hit, const POLYLINE_POINT* pts, int n, bool count) {
  // The last point's step counts as t = 1. It can be lower than the flattener's step count when
  // the final steps all rounded to the same point.
  const int total = n > 0 ? pts[n].step : 0;
  hit->distanceSquared = 2147483647.0;
  hit->t = 0;
  int keep = 0;
  for (int i = 1; i <= n; ++i) {
    // Both vectors start at the piece's end point, so dot grows backwards along the piece. A hit
    // point beyond the piece's start matches neither branch and is left to the previous piece.
    const double bx = double(pts[i - 1].x) - pts[i].x, by = double(pts[i - 1].y) - pts[i].y;
    const double gx = double(hit->x) - pts[i].x, gy = double(hit->y) - pts[i].y;
    const double dot = gx * bx + gy * by;
    const double len2 = bx * bx + by * by;
    if (dot <= 0) {
      const double g2 = gx * gx + gy * gy;
      // Inner vertices are candidates, which covers the wedge outside a corner. The last vertex is
      // not, so a point past the end of the curve does not hit it.
      if (i < n && g2 < hit->distanceSquared) {
        hit->distanceSquared = g2;
        keep = pts[i].step;
        hit->t = 0;
        if (count) hit->counter = i - 1;
      }
    } else if (dot < len2) {
      const double e = bx * gy - gx * by;
      // The squared perpendicular distance is rounded to a whole number before it is compared, so
      // 25.3 still passes a squared tolerance of 25.
      const double d2 = RoundHalfDown(e * e / len2);
      if (d2 < hit->distanceSquared) {
        hit->distanceSquared = d2;
        keep = pts[i].step;
        if (count) hit->counter = i - 1;
        // Until the loop ends, hit->t holds the number of steps back from keep. With a piece from
        // step 4 to 8 and dot / len2 = 0.25 it is 1, and with total = 16 the final t is (8 - 1) /
        // 16 = 0.4375.
        hit->t = double(pts[i].step - pts[i - 1].step) * dot / len2;
      }
    }
  }
  if (hit->distanceSquared < 2147483647.0 && total > 0) {
    hit->t = (keep - hit->t) / total;
    // The foot is taken on the real curve at t, not on the polyline, so its distance to the hit
    // point can differ slightly from distanceSquared.
    hit->foot = segment.PointAt(hit->t);
  }
  return double(hit->toleranceSquared) >= hit->distanceSquared ? 1 : 0;
}

// Rejects by control box first, which leaves distance, t and foot as they were. The cubic supplies
// the polyline while the segment supplies box and foot, so a quadratic can pass its cubic form for
// the flattening alone.
template <typename Segment>
int HitTestOf(const Segment& segment, const CURVE& cubic, HITTEST* hit, int n, bool count) {
  // The control box grown by the tolerance; a negative tolerance can invert it,
  // and then it holds nothing.
  const IRECT box = segment.GetControlBounds();
  const int64_t tol = hit->tolerance;
  if (hit->x < box.xmin - tol || hit->x > box.xmax + tol || hit->y < box.ymin - tol || hit->y > box.ymax + tol)
    return 0;
  // One slot more than the flattener's limit, because it does not write the start point, which is
  // put in by hand as step 0.
  POLYLINE_POINT pts[kMaxFlattenSteps + 1];
  pts[0] = POLYLINE_POINT{cubic.p0.x, cubic.p0.y, 0};
  const int cnt = cubic.FlattenToPolyline(pts + 1, n);
  return HitPolylineOf(segment, hit, pts, cnt, count);
}

// Reports the parameter intervals between crossings with the line, in order and each starting
// where the last ended. Without a crossing the callback gets the single interval 0 to 1.
void IntersectPolyline(const CURVE& cubic, const IRECT& controlBox, SegmentCallback callback,
                       const VECTOR& line, int n) {
  if (!BoxesMeet(BoxOf({line.p0, line.p1}), controlBox)) {
    callback(0.0, 1.0);
    return;
  }
  POLYLINE_POINT pts[kMaxFlattenSteps + 1];
  pts[0] = POLYLINE_POINT{cubic.p0.x, cubic.p0.y, 0};
  const int cnt = cubic.FlattenToPolyline(pts + 1, n);
  const double total = cnt > 0 ? pts[cnt].step : 1;
  double prevT = 0;
  for (int i = 1; i <= cnt; ++i) {
    const VECTOR piece{IPOINT{pts[i - 1].x, pts[i - 1].y}, IPOINT{pts[i].x, pts[i].y}};
    DPOINT q;
    if (!piece.Intersect(line, &q)) continue;
    const double r = piece.RelativeDistance(q);
    // Maps the crossing from its place on the piece to the curve's parameter: halfway along a
    // piece from step 2 to 4, with total 8, gives 3 / 8.
    const double t = (r * (pts[i].step - pts[i - 1].step) + pts[i - 1].step) / total;
    callback(prevT, t);
    prevT = t;
  }
  // A crossing right at the end has already closed the last interval, so no empty one is added.
  if (cnt >= 1 && prevT >= 1.0) return;
  callback(prevT, 1.0);
}

}  // namespace

// ---------------------------------------------------------------------------
// HITTEST and the quadratic solvers

HITTEST::HITTEST(int32_t px, int32_t py, int32_t tol)
    : x(px), y(py), tolerance(tol), toleranceSquared(int32_t(std::min<int64_t>(int64_t(tol) * tol, INT32_MAX))) {}

int SolveQuadratic(double out[2], double a, double b, double c) {
  out[0] = out[1] = 0.0;
  if (a == 0) {
    if (b == 0) return 0;
    out[0] = -(c / b);
    return 1;
  }
  const double m = -(b / (2 * a));
  const double d = m * m - c / a;
  if (d > 0) {
    const double root = std::sqrt(d);
    out[0] = m - root;
    out[1] = m + root;
    return 2;
  }
  if (d == 0) {
    out[0] = m;
    return 1;
  }
  return 0;
}

// Keeps the roots within 0 to 1, ends included, packed at the front: -0.5 and 0.5 give one root,
// 0.5, in out[0]. Entries past the returned count carry no meaning.
int SolveQuadraticInUnitRange(double out[2], double a, double b, double c) {
  int n = SolveQuadratic(out, a, b, c);
  if (n == 2 && !InUnitRange(out[1])) n = 1;
  if (n >= 1 && !InUnitRange(out[0])) {
    if (n == 2) out[0] = out[1];
    --n;
  }
  return n;
}

// ---------------------------------------------------------------------------
// VECTOR

DPOINT VECTOR::UnitNormal() const { return UnitPerpendicular(double(p1.x) - p0.x, double(p1.y) - p0.y); }

// The distance from p0 as a fraction of the length. It has no sign, so it is a position along the
// segment only for a q on the segment, as Intersect delivers. A zero-length segment gives 0.
double VECTOR::RelativeDistance(const DPOINT& q) const {
  const double lx = double(p0.x) - p1.x, ly = double(p0.y) - p1.y;
  const double length2 = lx * lx + ly * ly;
  if (length2 == 0) return 0;
  const double dx = p0.x - q.x, dy = p0.y - q.y;
  return std::sqrt((dx * dx + dy * dy) / length2);
}

int VECTOR::Intersect(const VECTOR& other, DPOINT* out) const {
  if (!BoxesMeet(BoxOf({p0, p1}), BoxOf({other.p0, other.p1}))) return 0;
  const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
  const double ex = double(other.p1.x) - other.p0.x, ey = double(other.p1.y) - other.p0.y;
  const double wx = double(other.p0.x) - p0.x, wy = double(other.p0.y) - p0.y;
  const double den = Cross(dx, dy, ex, ey);
  // Parallel segments, including ones that overlap on the same line, report no intersection, and
  // out is left untouched.
  if (den == 0) return 0;
  // b is the position along this segment and a the position along the other; both must lie in 0 to
  // 1, so touching end points count.
  const double b = Cross(wx, wy, ex, ey) / den;
  const double a = Cross(wx, wy, dx, dy) / den;
  if (!InUnitRange(a) || !InUnitRange(b)) return 0;
  *out = DPOINT{p0.x + b * dx, p0.y + b * dy};
  return 1;
}

int VECTOR::XAtY(int32_t y, int32_t* out) const {
  if (y == p0.y) {
    *out = p0.x;
    return 1;
  }
  if (y == p1.y) {
    *out = p1.x;
    return 1;
  }
  if (p0.y == p1.y) return 0;
  // Ordering the ends by y makes the result independent of the segment's direction. The x is cut
  // toward zero: from (0, 0) to (10, 4), y = 1 gives 2.5 and returns 2.
  const IPOINT& lo = p0.y < p1.y ? p0 : p1;
  const IPOINT& hi = p0.y < p1.y ? p1 : p0;
  if (y < lo.y || y > hi.y) return 0;
  const double x = (double(hi.x) - lo.x) * (double(y) - lo.y) / (double(hi.y) - lo.y) + lo.x;
  *out = int32_t(std::trunc(x));
  return 1;
}

int VECTOR::ProjectPoint(HITTEST* hit) const {
  hit->counter += 1;
  const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
  const double gx = double(hit->x) - p0.x, gy = double(hit->y) - p0.y;
  const double dot = gx * dx + gy * dy;
  const double len2 = dx * dx + dy * dy;
  // A foot on or beyond either end is no hit, and neither is a zero-length segment; t, foot and
  // distance then keep their old values. Past this test they are written even if the tolerance
  // check fails.
  if (dot <= 0 || dot >= len2) return 0;
  hit->t = dot / len2;
  hit->foot = PointAt(hit->t);
  const double fx = hit->foot.x - hit->x, fy = hit->foot.y - hit->y;
  hit->distanceSquared = fx * fx + fy * fy;
  return hit->distanceSquared <= double(hit->toleranceSquared) ? 1 : 0;
}

int VECTOR::IsOutOfRange() const { return p0.IsOutOfRange() || p1.IsOutOfRange() ? 1 : 0; }

// ---------------------------------------------------------------------------
// CURVE

namespace {

// The left part of the cut has the points p0, a, d, f and the right part f, e, c, p3.
struct Stages {
  DPOINT a, b, c, d, e, f;  // de Casteljau at t
};

Stages Casteljau(const CURVE& k, double t) {
  Stages s;
  s.a = Lerp(k.p0, k.p1, t);
  s.b = Lerp(k.p1, k.p2, t);
  s.c = Lerp(k.p2, k.p3, t);
  s.d = Lerp(s.a, s.b, t);
  s.e = Lerp(s.b, s.c, t);
  s.f = Lerp(s.d, s.e, t);
  return s;
}

// The blossom f(u, v, w) of the cubic.
DPOINT Blossom(const DCURVE& k, double u, double v, double w) {
  // Each weight is symmetric in u, v and w, so their order does not matter, and three equal
  // arguments give the point on the curve.
  double w0 = (1 - u) * (1 - v) * (1 - w);
  double w1 = (1 - u) * (1 - v) * w + (1 - u) * v * (1 - w) + u * (1 - v) * (1 - w);
  double w2 = u * v * (1 - w) + u * (1 - v) * w + (1 - u) * v * w;
  double w3 = u * v * w;
  return {w0 * k.p0.x + w1 * k.p1.x + w2 * k.p2.x + w3 * k.p3.x,
          w0 * k.p0.y + w1 * k.p1.y + w2 * k.p2.y + w3 * k.p3.y};
}

}  // namespace

DCURVE::DCURVE(const CURVE& c)
    : p0(RealPointFromPoint(c.p0)),
      p1(RealPointFromPoint(c.p1)),
      p2(RealPointFromPoint(c.p2)),
      p3(RealPointFromPoint(c.p3)) {}

DPOINT DCURVE::PointAt(double t) const {
  const double s = 1 - t;
  const double w0 = s * s * s, w1 = 3 * t * s * s, w2 = 3 * t * t * s, w3 = t * t * t;
  return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

// The inner points mix the two parameters; for 0 and 1 they are p1 and p2 again. With t0 greater
// than t1 the piece runs backwards.
DCURVE DCURVE::SubCurve(double t0, double t1) const {
  DCURVE s;
  s.p0 = PointAt(t0);
  s.p1 = Blossom(*this, t0, t0, t1);
  s.p2 = Blossom(*this, t0, t1, t1);
  s.p3 = PointAt(t1);
  return s;
}

CURVE CURVE::SplitLeft(double t) const {
  const Stages s = Casteljau(*this, t);
  const IPOINT f = RoundPoint(s.f);
  // The handle beside the cut is rounded as an offset from the rounded cut point, which keeps its
  // direction and length closer than rounding it alone. With f = 10.4 and d = 8.8, f becomes 10,
  // the offset -1.6 becomes -2, and the handle lands on 8.
  return CURVE(p0, RoundPoint(s.a), Add(f, RoundPoint(Sub(s.d, s.f))), f);
}

CURVE CURVE::SplitRight(double t) const {
  const Stages s = Casteljau(*this, t);
  const IPOINT f = RoundPoint(s.f);
  return CURVE(f, Add(f, RoundPoint(Sub(s.e, s.f))), RoundPoint(s.c), p3);
}

CURVE CURVE::SubCurve(double t0, double t1) const {
  // The inner points are placed relative to the rounded ends, as in the splits.
  const DCURVE exact = DCURVE(*this).SubCurve(t0, t1);
  const IPOINT q0 = RoundPoint(exact.p0), q3 = RoundPoint(exact.p3);
  return CURVE(q0, Add(q0, RoundPoint(Sub(exact.p1, exact.p0))), Add(q3, RoundPoint(Sub(exact.p2, exact.p3))), q3);
}

IRECT CURVE::GetControlBounds() const { return BoxOf({p0, p1, p2, p3}); }

IRECT CURVE::GetBounds() const {
  IRECT box = BoxOf({p0, p3});
  auto extend = [&](int32_t q0, int32_t q1, int32_t q2, int32_t q3, int32_t& lo, int32_t& hi, bool isX) {
    // If both handles lie within the range of the ends on this axis, the curve cannot leave it,
    // and no root is needed.
    if (!(q1 < lo || q1 > hi || q2 < lo || q2 > hi)) return;
    const double a = double(q3) - 3.0 * q2 + 3.0 * q1 - q0;
    const double b = 2.0 * (double(q2) - 2.0 * q1 + q0);
    const double c = double(q1) - q0;
    double roots[2];
    const int n = SolveQuadraticInUnitRange(roots, a, b, c);
    for (int i = 0; i < n; ++i) {
      const double v = isX ? XAt(roots[i]) : YAt(roots[i]);
      // Rounded outwards so that the integer box still holds the curve. For 0, 100, 100, 0 the
      // root is 0.5 and the value 75, where the control box would reach 100.
      if (v < lo) lo = int32_t(std::floor(v));
      if (v > hi) hi = int32_t(std::ceil(v));
    }
  };
  extend(p0.x, p1.x, p2.x, p3.x, box.xmin, box.xmax, true);
  extend(p0.y, p1.y, p2.y, p3.y, box.ymin, box.ymax, false);
  return box;
}

// Bit 1 of flags asks for the extremes in x and bit 2 for those in y, each adding at most two
// roots. The callback receives adjoining intervals from 0 to 1.
void CURVE::SplitAtExtremes(SegmentCallback callback, int flags) const {
  double roots[4];
  int count = 0;
  auto collect = [&](int32_t q0, int32_t q1, int32_t q2, int32_t q3) {
    const double c = double(q1) - q0;
    const double b = double(q2) - 2.0 * q1 + q0;
    const double a = double(q3) - 3.0 * q2 + 3.0 * q1 - q0;
    double found[2];
    const int n = SolveQuadraticInUnitRange(found, a, 2 * b, c);
    for (int i = 0; i < n; ++i) roots[count++] = found[i];
  };
  if (flags & 1) collect(p0.x, p1.x, p2.x, p3.x);
  if (flags & 2) collect(p0.y, p1.y, p2.y, p3.y);
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && roots[j] < roots[j - 1]; --j) std::swap(roots[j], roots[j - 1]);
  while (count > 0 && RoundPoint(PointAt(roots[count - 1])) == p3) --count;
  IPOINT prev = p0;
  double prevT = 0;
  for (int i = 0; i < count; ++i) {
    const IPOINT q = RoundPoint(PointAt(roots[i]));
    // A cut that rounds to the same point as the previous one is skipped, and its stretch joins
    // the next interval, so no piece collapses on the grid.
    if (q == prev) continue;
    callback(prevT, roots[i]);
    prev = q;
    prevT = roots[i];
  }
  callback(prevT, 1.0);
}

// Uses the nearest control point that differs from p0, so a handle lying on its end still leaves a
// direction. The result is not normalised, and is zero only when all four points coincide.
IPOINT CURVE::StartTangent() const {
  for (const IPOINT* q : {&p1, &p2, &p3})
    if (!(*q == p0)) return PointDiff(*q, p0);
  return IPOINT{0, 0};
}

// Points back from p3 into the curve, against the direction of travel; RoundToArc relies on both
// tangents pointing inwards.
IPOINT CURVE::EndTangent() const {
  for (const IPOINT* q : {&p2, &p1, &p0})
    if (!(*q == p3)) return PointDiff(*q, p3);
  return IPOINT{0, 0};
}

DPOINT CURVE::UnitNormal(double t) const {
  // The derivative over 3 in the difference form, exactly zero where the
  // points coincide.
  const double s = 1 - t;
  const double w0 = s * s, w1 = 2 * t * s, w2 = t * t;
  return UnitPerpendicular(w0 * (double(p1.x) - p0.x) + w1 * (double(p2.x) - p1.x) + w2 * (double(p3.x) - p2.x),
                           w0 * (double(p1.y) - p0.y) + w1 * (double(p2.y) - p1.y) + w2 * (double(p3.y) - p2.y));
}

// Moves each handle to 0.55197 of the way from its end to the point where the end tangents meet.
// For (0, 0), (0, 30), (40, 100), (100, 100) they meet at (0, 100), and the handles become (0, 55)
// and (45, 100). Every refusal comes before p1 and p2 are written, so a return of 0 leaves the
// curve unchanged.
int CURVE::RoundToArc() {
  const IPOINT t0 = StartTangent(), t1 = EndTangent();
  const double den = Cross(t0.x, t0.y, t1.x, t1.y);
  if (den == 0) return 0;
  const double dx = double(p3.x) - p0.x, dy = double(p3.y) - p0.y;
  const double alpha = 0.55197 * Cross(dx, dy, t1.x, t1.y) / den;
  const double beta = 0.55197 * Cross(dx, dy, t0.x, t0.y) / den;
  // The tangents meet behind one of the ends, as on an S-shaped curve, so no such arc exists.
  if (alpha <= 0 || beta <= 0) return 0;
  const DPOINT n1{p0.x + alpha * t0.x, p0.y + alpha * t0.y};
  const DPOINT n2{p3.x + beta * t1.x, p3.y + beta * t1.y};
  const double mx = (double(p1.x) + p2.x) - (n1.x + n2.x), my = (double(p1.y) + p2.y) - (n1.y + n2.y);
  // Refuses a change that is too large: the point at t = 0.5 moves by 3/8 of (mx, my), so this
  // limit stops it from moving more than a quarter of the chord.
  if (dx * dx + dy * dy < 2.25 * (mx * mx + my * my)) return 0;
  p1 = RoundPoint(n1);
  p2 = RoundPoint(n2);
  return 1;
}

void CURVE::MergeWith(const CURVE& next, int keepStart, int keepEnd) {
  CURVEAPPROX fit;
  fit.Begin(RealPointFromPoint(p0));
  fit.AddCurveSegment(*this);
  fit.AddCurveSegment(next);
  const IPOINT free{0, 0};
  // A zero tangent leaves that end's direction to the fit. The tangents are computed before the
  // call, so they still describe the old curve although the result overwrites it.
  fit.GetCurve(this, keepStart ? StartTangent() : free, keepEnd ? next.EndTangent() : free);
}

int CURVE::Flatten(IPOINT* out, int n) const { return FlattenCurve(*this, n, out, nullptr); }

int CURVE::FlattenToPolyline(POLYLINE_POINT* out, int n) const { return FlattenCurve(*this, n, nullptr, out); }

// pts[0] must hold the start point with step 0, followed by n flattened points, so the array has n
// + 1 entries.
int CURVE::HitPolyline(HITTEST* hit, const POLYLINE_POINT* pts, int n) const {
  return HitPolylineOf(*this, hit, pts, n, true);
}

int CURVE::HitTest(HITTEST* hit, int n) const {
  hit->counter += 1;
  return HitTestOf(*this, *this, hit, n, true);
}

void CURVE::IntersectSegment(SegmentCallback callback, const VECTOR& line, int n) const {
  IntersectPolyline(*this, GetControlBounds(), callback, line, n);
}

// ---------------------------------------------------------------------------
// SHORTSPLINE

SHORTSPLINE SHORTSPLINE::SplitLeft(double t) const {
  const DPOINT a = Lerp(p0, p1, t), b = Lerp(p1, p2, t);
  return SHORTSPLINE(p0, RoundPoint(a), RoundPoint(Lerp(a, b, t)));
}

SHORTSPLINE SHORTSPLINE::SplitRight(double t) const {
  const DPOINT a = Lerp(p0, p1, t), b = Lerp(p1, p2, t);
  return SHORTSPLINE(RoundPoint(Lerp(a, b, t)), RoundPoint(b), p2);
}

SHORTSPLINE SHORTSPLINE::SubSpline(double ta, double tb) const {
  const double lo = std::min(ta, tb), hi = std::max(ta, tb);
  SHORTSPLINE s = SplitLeft(hi);
  // The second cut works on the left part, so lo is rescaled: for 0.2 to 0.8 it is cut at 0.25.
  // With hi at 0 there is nothing to rescale, and the division is skipped.
  if (hi != 0) s = s.SplitRight(lo / hi);
  if (ta > tb) std::swap(s.p0, s.p2);
  return s;
}

IRECT SHORTSPLINE::GetControlBounds() const { return BoxOf({p0, p1, p2}); }

DPOINT SHORTSPLINE::UnitNormal(double t) const {
  const DPOINT d = Sub(Lerp(p1, p2, t), Lerp(p0, p1, t));
  return UnitPerpendicular(d.x, d.y);
}

CURVE SHORTSPLINE::AsCubic() const {
  // The handle lies two thirds of the way from the end to the control point, cut toward zero: end
  // 0 and control 10 give 6. The sum is taken in 64 bits so that it cannot overflow.
  auto third = [](int32_t end, int32_t control) { return int32_t((int64_t(end) + 2 * int64_t(control)) / 3); };
  return CURVE(p0, IPOINT{third(p0.x, p1.x), third(p0.y, p1.y)}, IPOINT{third(p2.x, p1.x), third(p2.y, p1.y)},
               p2);
}

int SHORTSPLINE::Flatten(IPOINT* out, int n) const { return AsCubic().Flatten(out, n); }

int SHORTSPLINE::FlattenToPolyline(POLYLINE_POINT* out, int n) const { return AsCubic().FlattenToPolyline(out, n); }

int SHORTSPLINE::FlattenDoubled(const int32_t d[6], IPOINT* out, int n) {
  // The six coordinates come in at twice the scale and are halved toward zero, so 7 gives 3 and -7
  // gives -3.
  return SHORTSPLINE(IPOINT{d[0] / 2, d[1] / 2}, IPOINT{d[2] / 2, d[3] / 2}, IPOINT{d[4] / 2, d[5] / 2}).Flatten(out, n);
}

int SHORTSPLINE::HitPolyline(HITTEST* hit, const POLYLINE_POINT* pts, int n) const {
  return HitPolylineOf(*this, hit, pts, n, false);
}

int SHORTSPLINE::HitTest(HITTEST* hit, int n) const {
  hit->counter += 1;
  // Passing false keeps the piece index out of hit->counter, which here only counts the tests
  // made.
  return HitTestOf(*this, AsCubic(), hit, n, false);
}

void SHORTSPLINE::IntersectSegment(SegmentCallback callback, const VECTOR& line, int n) const {
  // The line is doubled before it meets the spline, so the caller gives it at half the scale of
  // the spline's points. CURVE::IntersectSegment takes its line unscaled.
  const VECTOR doubled{IPOINT{WrapMul(line.p0.x, 2), WrapMul(line.p0.y, 2)},
                       IPOINT{WrapMul(line.p1.x, 2), WrapMul(line.p1.y, 2)}};
  IntersectPolyline(AsCubic(), GetControlBounds(), callback, doubled, n);
}
