#include "model/curve_approx.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "model/model_helpers.h"

static_assert(std::is_trivially_destructible_v<ACCURATE_ITEM>, "arena items are never destroyed");
static_assert(alignof(ACCURATE_ITEM) <= MEMPOOL::kItemAlignment, "arena items are 8-aligned");

namespace {

// a + b for integer coordinates, held to the 32-bit range.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

// c0 .. c3 of C(u) = c3 u^3 + c2 u^2 + c1 u + c0.
void PowerForm(const CURVE& c, DPOINT out[4]) {
  DPOINT p0 = Real(c.p0), p1 = Real(c.p1), p2 = Real(c.p2), p3 = Real(c.p3);
  out[0] = p0;
  out[1] = ScaleRealPointByInt(SubRealPoints(p1, p0), 3);
  out[2] = ScaleRealPointByInt(AddRealPoints(SubRealPoints(p2, ScaleRealPointByInt(p1, 2)), p0), 3);
  out[3] = SubRealPoints(AddRealPoints(ScaleRealPointByInt(p1, 3), p3),
                         AddRealPoints(ScaleRealPointByInt(p2, 3), p0));
}

bool IsFinite(const DPOINT& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void ACCURATE_ITEM::AddTo(CURVEAPPROX* fit) const {
  fit->IntegrateCurve(position, curve);
}

DPOINT ACCURATE_ITEM::EndPoint() const {
  return Real(curve.p3);
}

void REFIT_CONTEXT::SetCurve(const CURVE& c) {
  DPOINT form[4];
  PowerForm(c, form);
  c0 = form[0];
  c1 = form[1];
  c2 = form[2];
  c3 = form[3];
}

void CURVEAPPROX::Begin(const DPOINT& p) {
  start = last = p;
  length = 0;
  for (DPOINT& m : moments)
    m = {0, 0};
}

void CURVEAPPROX::AddPoint(const DPOINT& p) {
  const double a = length;
  // The piece's own length rather than b - a: it stays exact when a is large.
  const double span = std::hypot(p.x - last.x, p.y - last.y);
  const double b = a + span;
  // f and g at step k are (k + 1)(k + 2) times the integrals over [a, b] of
  // s^k (s - a) / span and s^k (b - s) / span: every term a product of
  // differences, so nothing cancels.
  double d = span * a;
  double e = span * b + d;
  double g = e + d;
  double f = e + span * b;
  moments[0] =
      AddRealPoints(moments[0], AddRealPoints(ScaleRealPoint(p, f), ScaleRealPoint(last, g)));
  for (int k = 1; k < 5; ++k) {
    d *= a;
    e = e * b + d;
    g = g * a + e;
    f = f * b + e;
    moments[k] =
        AddRealPoints(moments[k], AddRealPoints(ScaleRealPoint(p, f), ScaleRealPoint(last, g)));
  }
  length = b;
  last = p;
}

void CURVEAPPROX::AddCurveSegment(const CURVE& c) {
  IntegrateCurve(length + c.ArcLength(20), c);
}

void CURVEAPPROX::IntegrateCurve(double s1, const CURVE& c) {
  // With s = s0 + span u: integral of s^k C(u) ds = span * sum over m of
  // binom(k, m) s0^(k - m) span^m * integral of u^m C(u) du, and for the
  // Bernstein polynomial Bj the integral of u^m Bj(u) is
  // 6 (m + j)! / (j! (m + 4)!). All weights are positive for s0, span >= 0.
  static const double kFactorial[] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880};
  static const double kBinomial[6][6] = {{1},          {1, 1},          {1, 2, 1},
                                         {1, 3, 3, 1}, {1, 4, 6, 4, 1}, {1, 5, 10, 10, 5, 1}};
  const double s0 = length;
  const double span = s1 - s0;
  const DPOINT p[4] = {Real(c.p0), Real(c.p1), Real(c.p2), Real(c.p3)};
  double s0Power[6], spanPower[6];
  s0Power[0] = spanPower[0] = 1;
  for (int i = 1; i < 6; ++i) {
    s0Power[i] = s0Power[i - 1] * s0;
    spanPower[i] = spanPower[i - 1] * span;
  }
  for (int k = 1; k <= 5; ++k) {
    DPOINT sum{0, 0};
    for (int j = 0; j < 4; ++j) {
      double weight = 0;
      for (int m = 0; m <= k; ++m)
        weight += kBinomial[k][m] * s0Power[k - m] * spanPower[m] * 6 * kFactorial[m + j] /
                  (kFactorial[j] * kFactorial[m + 4]);
      sum = AddRealPoints(sum, ScaleRealPoint(p[j], weight));
    }
    moments[k - 1] =
        AddRealPoints(moments[k - 1], ScaleRealPoint(sum, double((k + 1) * (k + 2)) * span));
  }
  length = s1;
  last = p[3];
}

void CURVEAPPROX::GetCurve(CURVE* result, const IPOINT& t0, const IPOINT& t1) {
  Solve(t0, t1);
  IPOINT p0 = RoundRealPoint(start), p3 = RoundRealPoint(last);
  IPOINT a = RoundRealPoint(startHandle), b = RoundRealPoint(endHandle);
  *result = CURVE(p0, {SaturatingAdd(p0.x, a.x), SaturatingAdd(p0.y, a.y)},
                  {SaturatingAdd(p3.x, b.x), SaturatingAdd(p3.y, b.y)}, p3);
}

void CURVEAPPROX::Solve(const IPOINT& t0, const IPOINT& t1) {
  startHandle = endHandle = {0, 0};
  solved = 1;
  if (length != 0) SolveHandles(t0, t1);
}

void CURVEAPPROX::NormalizedMoments(DPOINT n[6]) const {
  n[0] = {0, 0};
  for (int k = 1; k <= 5; ++k) {
    // Divided step by step: length^(k + 1) itself may leave the double range.
    DPOINT v = moments[k - 1];
    for (int i = 0; i <= k; ++i)
      v = ScaleRealPoint(v, 1 / length);
    n[k] = v;
  }
}

void CURVEAPPROX::SolveHandles(const IPOINT& t0, const IPOINT& t1) {
  // Normal equations of the fit for A = P1 - P0 and B = P2 - P3:
  // 15 A + 12 B = R1 and 12 A + 15 B = R2.
  DPOINT n[6];
  NormalizedMoments(n);
  const DPOINT p0 = start, p3 = last;
  DPOINT r1, r2;
  r1.x = 210 * n[2].x - 378 * n[3].x + 252 * n[4].x - 60 * n[5].x - 25 * p0.x - 17 * p3.x;
  r1.y = 210 * n[2].y - 378 * n[3].y + 252 * n[4].y - 60 * n[5].y - 25 * p0.y - 17 * p3.y;
  r2.x = 126 * n[3].x - 168 * n[4].x + 60 * n[5].x - 17 * p0.x - 25 * p3.x;
  r2.y = 126 * n[3].y - 168 * n[4].y + 60 * n[5].y - 17 * p0.y - 25 * p3.y;

  // Directions in doubles: their squares leave 32 (and nearly 64) bits.
  const DPOINT d0 = Real(t0), d1 = Real(t1);
  const double q0 = RealPointLengthSquared(d0), q1 = RealPointLengthSquared(d1);
  const double k = Dot(d0, d1);
  // det >= 81 q0 q1 by Cauchy-Schwarz, so it is positive whenever both
  // directions are given, parallel ones included; the test only guards
  // against a product that left the double range.
  const double det = 225 * q0 * q1 - 144 * k * k;
  DPOINT a, b;
  if (q0 != 0 && q1 != 0 && det > 0 && std::isfinite(det)) {
    double alpha = (15 * q1 * Dot(r1, d0) - 12 * k * Dot(r2, d1)) / det;
    double beta = (15 * q0 * Dot(r2, d1) - 12 * k * Dot(r1, d0)) / det;
    a = ScaleRealPoint(d0, alpha);
    b = ScaleRealPoint(d1, beta);
  } else if (q0 != 0 && q1 == 0) {
    double alpha = (15 * Dot(r1, d0) - 12 * Dot(r2, d0)) / (81 * q0);
    a = ScaleRealPoint(d0, alpha);
    b = ScaleRealPoint(SubRealPoints(r2, ScaleRealPoint(a, 12)), 1.0 / 15);
  } else if (q1 != 0 && q0 == 0) {
    double beta = (15 * Dot(r2, d1) - 12 * Dot(r1, d1)) / (81 * q1);
    b = ScaleRealPoint(d1, beta);
    a = ScaleRealPoint(SubRealPoints(r1, ScaleRealPoint(b, 12)), 1.0 / 15);
  } else {
    a = SubRealPoints(ScaleRealPoint(r1, 5.0 / 27), ScaleRealPoint(r2, 4.0 / 27));
    b = SubRealPoints(ScaleRealPoint(r2, 5.0 / 27), ScaleRealPoint(r1, 4.0 / 27));
  }
  // A path too short or too long for doubles gives no usable handles: the
  // result is then the straight segment.
  if (!IsFinite(a) || !IsFinite(b)) a = b = {0, 0};
  startHandle = a;
  endHandle = b;
}

void CURVEAPPROX::BeginRecording(const DPOINT& p) {
  Begin(p);
  arena.FreeAll();
  firstItem = nullptr;
  tail = &firstItem;
}

void CURVEAPPROX::AddCurve(const CURVE& c) {
  AddCurveSegment(c);
  if (!tail) return;
  try {
    ACCURATE_ITEM* item =
        new (arena.Alloc(sizeof(ACCURATE_ITEM))) ACCURATE_ITEM{nullptr, length, c};
    *tail = item;
    tail = &item->next;
  } catch (int) {
    // The refit is a refinement: without room for the items the plain fit stands.
    arena.FreeAll();
    firstItem = nullptr;
    tail = nullptr;
  }
}

void CURVEAPPROX::RefitRecorded(CURVE* result, const IPOINT& t0, const IPOINT& t1, int n) {
  CURVE c;
  GetCurve(&c, t0, t1);
  if (!IsRecording()) {
    *result = c;
    return;
  }
  int items = 0;
  for (const ACCURATE_ITEM* item = firstItem; item; item = item->next)
    ++items;
  if (length > 0 && n > 0 && items >= 2) {
    for (ACCURATE_ITEM* item = firstItem; item; item = item->next)
      item->position /= length;
    REFIT_CONTEXT context;
    const IPOINT origin = RoundRealPoint(start);
    context.polyline[0] = {origin.x, origin.y, 0};
    for (int round = 0; round < n; ++round) {
      context.count = c.FlattenToPolyline(context.polyline + 1, kMaxFlattenSteps);
      if (context.count == 0) break;
      context.scale = context.polyline[context.count].step;
      context.SetCurve(c);
      Begin(start);
      for (ACCURATE_ITEM* item = firstItem; item; item = item->next) {
        if (item->next) {
          // An end that projects behind the previous one (a loop or a cusp
          // of the path) would integrate its segment backwards, taking
          // weight away from the fit; it gets an empty interval instead.
          double t = FindParameter(context, item->EndPoint(), item->position);
          item->position = std::max(t, length);
        } else {
          item->position = 1.0;
        }
        item->AddTo(this);
      }
      CURVE next;
      GetCurve(&next, t0, t1);
      if (next.p1 == c.p1 && next.p2 == c.p2) break;
      c.p1 = next.p1;
      c.p2 = next.p2;
    }
    solved = 1;
  }
  arena.FreeAll();
  firstItem = nullptr;
  tail = nullptr;
  *result = c;
}

double CURVEAPPROX::FindParameter(const REFIT_CONTEXT& context, const DPOINT& p, double seed) {
  const POLYLINE_POINT* q = context.polyline;
  auto at = [](const POLYLINE_POINT& v) { return DPOINT{double(v.x), double(v.y)}; };
  double best = RealPointLengthSquared(SubRealPoints(p, at(q[0])));
  double t = 0;
  for (int i = 1; i <= context.count; ++i) {
    const DPOINT s = SubRealPoints(at(q[i]), at(q[i - 1]));
    const DPOINT d = SubRealPoints(p, at(q[i - 1]));
    const double proj = Dot(s, d);
    if (proj <= 0) continue;
    const double len2 = RealPointLengthSquared(s);
    double distance, parameter;
    if (proj >= len2) {
      distance = RealPointLengthSquared(SubRealPoints(p, at(q[i])));
      parameter = q[i].step / context.scale;
    } else {
      const double cross = s.x * d.y - s.y * d.x;
      distance = cross * cross / len2;
      parameter = (q[i - 1].step + double(q[i].step - q[i - 1].step) * proj / len2) / context.scale;
    }
    if (distance < best ||
        (distance == best && std::fabs(parameter - seed) < std::fabs(t - seed))) {
      best = distance;
      t = parameter;
    }
  }
  return NewtonStep(context, p, t);
}

double CURVEAPPROX::NewtonStep(const REFIT_CONTEXT& context, const DPOINT& p, double t) {
  auto point = [&](double u) {
    DPOINT v = AddRealPoints(ScaleRealPoint(context.c3, u), context.c2);
    v = AddRealPoints(ScaleRealPoint(v, u), context.c1);
    return AddRealPoints(ScaleRealPoint(v, u), context.c0);
  };
  const DPOINT offset = SubRealPoints(point(t), p);
  const DPOINT speed = AddRealPoints(
      ScaleRealPoint(
          AddRealPoints(ScaleRealPoint(context.c3, 3 * t), ScaleRealPoint(context.c2, 2)), t),
      context.c1);
  const DPOINT bend =
      AddRealPoints(ScaleRealPoint(context.c3, 6 * t), ScaleRealPoint(context.c2, 2));
  const double f = Dot(offset, speed);
  const double slope = RealPointLengthSquared(speed) + Dot(offset, bend);
  if (slope == 0) return t;
  const double next = t - f / slope;
  if (!(next >= 0 && next <= 1)) return t;
  if (RealPointLengthSquared(SubRealPoints(point(next), p)) > RealPointLengthSquared(offset))
    return t;
  return next;
}

void MEASURED_APPROX::Begin(const DPOINT& p) {
  CURVEAPPROX::Begin(p);
  U1 = U2 = 0;
  pointCount = 0;
}

void MEASURED_APPROX::AddPoint(const DPOINT& p) {
  // Over the piece X = last (1 - v) + p v and s = a (1 - v) + b v, v in [0, 1]:
  // |X|^2 and s^2 are quadratics in Bernstein form, and the integrals of
  // their products follow from the integral of Bi Bj.
  const double a = length;
  const double span = std::hypot(p.x - last.x, p.y - last.y);
  const double b = a + span;
  // Measured from the start point: the error does not depend on the origin,
  // and far from it the squares would swamp the differences that make it up.
  const DPOINT from = SubRealPoints(last, start), to = SubRealPoints(p, start);
  const double c0 = RealPointLengthSquared(from), c1 = Dot(from, to),
               c2 = RealPointLengthSquared(to);
  U1 += 420 * span * (a * (3 * c0 + 2 * c1 + c2) + b * (c0 + 2 * c1 + 3 * c2));
  U2 +=
      span * (a * a * (1008 * c0 + 504 * c1 + 168 * c2) + a * b * (504 * c0 + 672 * c1 + 504 * c2) +
              b * b * (168 * c0 + 504 * c1 + 1008 * c2));
  CURVEAPPROX::AddPoint(p);
  ++pointCount;
}

void MEASURED_APPROX::GetCurve(CURVE* result, const IPOINT& t0, const IPOINT& t1) {
  savedLength = length;
  CURVEAPPROX::GetCurve(result, t0, t1);
  if (length == 0) {
    error = 0;
    return;
  }
  // 5040 * integral of t(1 - t) |C - X|^2 dt, t = s / length, split into the
  // path's own part, the cross part and the curve's own part. With C in power
  // form, the integral of t(1 - t) t^j X dt is N(j+1) / ((j + 2)(j + 3)) -
  // N(j+2) / ((j + 3)(j + 4)), and that of t(1 - t) t^m is 1 / ((m + 2)(m + 3)).
  // Everything is taken about the start point, as U1 and U2 are: a constant
  // path P has normalised moments Nk = (k + 2) P.
  DPOINT n[6];
  NormalizedMoments(n);
  for (int k = 1; k <= 5; ++k)
    n[k] = SubRealPoints(n[k], ScaleRealPointByInt(start, k + 2));
  DPOINT c[4];
  PowerForm(*result, c);
  c[0] = SubRealPoints(c[0], start);
  const double path = (U1 - U2 / length) / (length * length);
  double cross = 0;
  for (int j = 0; j < 4; ++j) {
    DPOINT weight = SubRealPoints(ScaleRealPoint(n[j + 1], 1.0 / ((j + 2) * (j + 3))),
                                  ScaleRealPoint(n[j + 2], 1.0 / ((j + 3) * (j + 4))));
    cross += Dot(c[j], weight);
  }
  double own = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      own += Dot(c[i], c[j]) / ((i + j + 2) * (i + j + 3));
  error = path - 2 * 5040 * cross + 5040 * own;
}
