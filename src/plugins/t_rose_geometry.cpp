/*
 * Computes the points of stars and polygons from their parameters and a centre, keeping no state
 * of its own. Handles and outlines both go through PointOnCircle with the same clamped counts and
 * twist, so a handle lies exactly on the outline point it stands for. Angles are in radians,
 * counter-clockwise with y up.
 */
#include "plugins/t_rose_geometry.h"

#include <algorithm>
#include <cmath>

#include "plugins/prim_module.h"

namespace t_rose {

namespace {

constexpr double kRosePi = 3.141592653589793;
constexpr double kRoseTwoPi = 6.283185307179586;

}  // namespace

int32_t UsableCount(int32_t count) {
  // Keeps the divisor of the step angles at 1 or more: 0 becomes 1, and 5000 becomes 1000.
  return std::clamp(count, kMinCount, kMaxCount);
}

double StarHalfStep(const StarParams& star) {
  return kRosePi / UsableCount(star.rays);
}

double ClampedTwist(double twist, double halfStep) {
  // Tested first because NaN fails both comparisons below and would otherwise be returned
  // unchanged.
  if (std::isnan(twist)) return 0.0;
  if (twist < -halfStep) return -halfStep;
  if (twist > halfStep) return halfStep;
  return twist;
}

IPOINT PointOnCircle(IPOINT centre, double radius, double phi) {
  // The centre is added before rounding, so the sum is rounded once and held to 32 bits, which
  // makes the cast lossless. A half goes down: 10.5 gives 10.
  return IPOINT{int32_t(PrimRound(radius * std::cos(phi) + centre.x)),
                int32_t(PrimRound(radius * std::sin(phi) + centre.y))};
}

IPOINT MovedBy(IPOINT h, IPOINT from, IPOINT to) {
  return IPOINT{PrimClamp32(int64_t(h.x) + (int64_t(to.x) - from.x)),
                PrimClamp32(int64_t(h.y) + (int64_t(to.y) - from.y))};
}

double DirectionFrom(IPOINT c, IPOINT p) {
  // The differences are formed in 64 bits, as two 32-bit points can lie further apart than 32 bits
  // hold. When p equals c the result is 0.
  return std::atan2(double(int64_t(p.y) - c.y), double(int64_t(p.x) - c.x));
}

void StarHandles(const StarParams& star, IPOINT centre, IPOINT out[3]) {
  const double s = StarHalfStep(star);
  const double twist = ClampedTwist(star.twist, s);
  out[0] = centre;
  out[1] = PointOnCircle(centre, star.outerRadius, star.rayAngle);
  out[2] = PointOnCircle(centre, star.innerRadius, s + star.rayAngle + twist);
}

std::vector<IPOINT> StarOutline(const StarParams& star, IPOINT centre) {
  const int32_t n = UsableCount(star.rays);
  const double s = StarHalfStep(star);
  const double twist = ClampedTwist(star.twist, s);
  std::vector<IPOINT> points;
  points.reserve(size_t(2 * n + 1));
  // The angle accumulates step by step, so the last tip lies at the first
  // one's angle plus a whole turn and normally rounds onto it.
  double phi = star.rayAngle;
  points.push_back(PointOnCircle(centre, star.outerRadius, phi));
  for (int32_t i = 0; i < n; ++i) {
    // The twist added here is taken off again in the second half step, so it shifts only the inner
    // points. With 5 rays, rayAngle 0 and twist 0.1, the inner point lies at 0.728 and the next
    // tip at 1.257, a fifth of a turn.
    phi = phi + s + twist;
    points.push_back(PointOnCircle(centre, star.innerRadius, phi));
    phi = phi + s - twist;
    points.push_back(PointOnCircle(centre, star.outerRadius, phi));
  }
  return points;
}

void PolygonHandles(const PolygonParams& polygon, IPOINT centre, IPOINT out[2]) {
  out[0] = centre;
  out[1] = PointOnCircle(centre, polygon.radius, polygon.angle);
}

std::vector<IPOINT> PolygonOutline(const PolygonParams& polygon, IPOINT centre) {
  const int32_t n = UsableCount(polygon.sides);
  const double u = kRoseTwoPi / n;
  std::vector<IPOINT> points;
  points.reserve(size_t(n + 1));
  double phi = polygon.angle;
  points.push_back(PointOnCircle(centre, polygon.radius, phi));
  // n steps give n + 1 points, the last one back at the first vertex, which closes the preview
  // line. Four sides of radius 200 about (0, 0) give (200, 0), (0, 200), (-200, 0), (0, -200),
  // (200, 0).
  for (int32_t i = 0; i < n; ++i) {
    phi = u + phi;
    points.push_back(PointOnCircle(centre, polygon.radius, phi));
  }
  return points;
}

IRECT SquareAbout(IPOINT centre, int32_t r) {
  IRECT rect;
  rect.xmin = PrimClamp32(int64_t(centre.x) - r);
  rect.xmax = PrimClamp32(int64_t(centre.x) + r);
  rect.ymin = PrimClamp32(int64_t(centre.y) - r);
  rect.ymax = PrimClamp32(int64_t(centre.y) + r);
  return rect;
}

}  // namespace t_rose
