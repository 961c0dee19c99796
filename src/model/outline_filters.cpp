/*
 * Turns cubic and quadratic segments into LineTo calls on the next visitor, finishing each run on
 * the segment's own end point.
 */
#include "model/outline_filters.h"

namespace {

constexpr int kFilterFlattenSteps = 10;

void SendPolyline(CONTOUR_ITERATOR* next, const IPOINT* points, int n, const IPOINT& end) {
  // The flattening ends on the segment's end, which goes last in every case.
  for (int i = 0; i + 1 < n; ++i) next->LineTo(points[i]);
  // With n at 0 or 1 this is the only line sent.
  next->LineTo(end);
}

}  // namespace

void RENDER_CONTOUR_ITERATOR::CurveTo(const CURVE& c) {
  IPOINT points[kMaxFlattenSteps];
  const int n = c.Flatten(points, kFilterFlattenSteps);
  SendPolyline(next, points, n, c.p3);
}

void RENDER_CONTOUR_ITERATOR::QuadTo(const SHORTSPLINE& s, int /*last*/) {
  IPOINT points[kMaxFlattenSteps];
  const int32_t doubled[6] = {s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.p2.x, s.p2.y};
  const int n = SHORTSPLINE::FlattenDoubled(doubled, points, kFilterFlattenSteps);
  // Spline points carry doubled coordinates, so the end is halved, truncating toward zero: 7 gives
  // 3, -7 gives -3.
  SendPolyline(next, points, n, IPOINT{s.p2.x / 2, s.p2.y / 2});
}
