#include "geometry/envelope_warp.h"

#include <cstdint>

#include "model/contour.h"
#include "model/curve_kinds.h"

namespace {

// Initial room of the lists; they grow past it as any outline needs.
constexpr int32_t kPointRoom = 2048;
constexpr int32_t kRunRoom = 1024;
constexpr int32_t kContourRoom = 64;

// Samples of a segment are kept only when more than 10 units from the last kept one.
constexpr int64_t kMinSampleDistanceSquared = 100;
constexpr int kSampleSteps = 64;

// The fitter's error is 5040 times the t(1 - t)-weighted integral of the
// squared distance, and that weight integrates to 1/6: a cubic is accepted
// while its weighted mean squared distance from the points is at most one
// square unit, the size of the rounding it is written with anyway.
constexpr double kAcceptedError = 5040.0 / 6.0;

IPOINT Rounded(const DPOINT& p) { return {RoundHalfDown(p.x), RoundHalfDown(p.y)}; }

// How far p moves under one of the envelope's blends: the point a fraction f
// of the way between two envelope points, each rounded to integers.
DPOINT BlendShift(const DPOINT& fromCurve, const DPOINT& toCurve, double f, const IPOINT& p) {
  const IPOINT a = Rounded(fromCurve), b = Rounded(toCurve);
  return {a.x + (double(b.x) - a.x) * f - p.x, a.y + (double(b.y) - a.y) * f - p.y};
}

// A third of a step, as the line-to-cubic rule rounds it (0.33333, not 1/3).
int32_t ThirdOf(int64_t d) { return RoundHalfDown(0.33333 * double(d)); }

}  // namespace

void WARP_BASE::Begin() {
  points.RemoveAt(0, points.Count(), false);
  runStarts.RemoveAt(0, runStarts.Count(), false);
  contourStarts.RemoveAt(0, contourStarts.Count(), false);
  points.GrowBy(kPointRoom);
  runStarts.GrowBy(kRunRoom);
  contourStarts.GrowBy(kContourRoom);
}

void WARP_BASE::MoveTo(const IPOINT& p) {
  current = contourStart = p;
  const int32_t runs = runStarts.Count();
  contourStarts.Append(&runs, 1);
}

void WARP_BASE::LineSegment(const IPOINT& p0, const IPOINT& p1) {
  const int32_t tx = ThirdOf(int64_t(p1.x) - p0.x), ty = ThirdOf(int64_t(p1.y) - p0.y);
  CURVE c;
  c.p0 = p0;
  c.p1 = {RoundHalfDown(double(p0.x) + tx), RoundHalfDown(double(p0.y) + ty)};
  c.p2 = {RoundHalfDown(double(p1.x) - tx), RoundHalfDown(double(p1.y) - ty)};
  c.p3 = p1;
  CurveTo(c);
}

void WARP_BASE::CurveTo(const CURVE& curve) {
  IPOINT run[kSampleSteps + 1];
  int32_t n = 0;
  run[n++] = curve.p0;
  for (int k = 1; k <= kSampleSteps - 2; ++k) {
    const IPOINT q = Rounded(curve.PointAt(double(k) / kSampleSteps));
    const int64_t dx = int64_t(q.x) - run[n - 1].x, dy = int64_t(q.y) - run[n - 1].y;
    if (dx * dx + dy * dy > kMinSampleDistanceSquared) run[n++] = q;
  }
  run[n++] = curve.p3;
  AddRun(run, n);
  current = curve.p3;
}

void WARP_BASE::QuadTo(const SHORTSPLINE& piece, int /*last*/) {
  // The cubic's handles lie two thirds of the way from each end to the
  // control point; halved back from doubled coordinates.
  auto handle = [](int32_t end, int32_t control) {
    return RoundHalfDown((double(end) + 2.0 * control) / 6.0);
  };
  CURVE c;
  c.p0 = current;
  c.p1 = {handle(piece.p0.x, piece.p1.x), handle(piece.p0.y, piece.p1.y)};
  c.p2 = {handle(piece.p2.x, piece.p1.x), handle(piece.p2.y, piece.p1.y)};
  // The end as every walk halves it, where the next piece starts.
  c.p3 = {piece.p2.x / 2, piece.p2.y / 2};
  CurveTo(c);
}

void WARP_BASE::ClosePath() {
  if (current != contourStart) LineSegment(current, contourStart);
}

void WARP_BASE::AddRun(const IPOINT* runPoints, int32_t n) {
  const int32_t at = points.Count();
  runStarts.Append(&at, 1);
  points.Append(runPoints, n);
}

DPOINT WARP_BASE::MapPoint(const IPOINT& p) const { return RealPointFromPoint(p); }

void WARP_BASE::End() {
  const int32_t pointCount = points.Count();
  mappedPoints.RemoveAt(0, mappedPoints.Count(), false);
  for (int32_t i = pointCount - 1; i >= 0; --i) mappedPoints[i] = MapPoint(points[i]);
  const int32_t runCount = runStarts.Count();
  runStarts.Append(&pointCount, 1);  // end mark

  output->Begin();
  // A contour with no segment leaves its start equal to the next one's: the
  // cursor skips past every start that names the run at hand.
  int32_t nextContour = 0;
  bool open = false;
  for (int32_t s = 0; s < runCount; ++s) {
    const int32_t a = runStarts[s], b = runStarts[s + 1];
    bool first = false;
    while (nextContour < contourStarts.Count() && contourStarts[nextContour] <= s) {
      first = first || contourStarts[nextContour] == s;
      ++nextContour;
    }
    if (first || !open) {
      if (open) output->ClosePath();
      output->MoveTo(Rounded(mappedPoints[a]));
      open = true;
    }
    FitRange(a, b);
  }
  output->ClosePath();
  output->End();
}

void WARP_BASE::FitRange(int32_t start, int32_t end) {
  const int32_t n = end - start;
  if (n <= 0) return;
  if (n == 1) {
    output->LineTo(Rounded(mappedPoints[start]));
    return;
  }
  fitter.Begin(mappedPoints[start]);
  for (int32_t i = start + 1; i < end; ++i) fitter.AddPoint(mappedPoints[i]);
  CURVE c;
  fitter.GetCurve(&c, {0, 0}, {0, 0});
  // Two points always fit (a straight cubic), which ends the halving. The
  // halves share their middle point so that no piece of the run is skipped.
  if (n > 2 && !(fitter.error <= kAcceptedError)) {
    const int32_t m = start + n / 2;
    FitRange(start, m + 1);
    FitRange(m, end);
    return;
  }
  output->CurveTo(c);
}

DPOINT WARP_ENVELOPE::MapPoint(const IPOINT& p) const {
  const int32_t x0 = source.xmin, y0 = source.ymin, x1 = source.xmax, y1 = source.ymax;
  const DPOINT same = RealPointFromPoint(p);
  if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return same;

  const int32_t cx = RoundHalfDown((double(x0) + x1) * 0.5), cy = RoundHalfDown((double(y0) + y1) * 0.5);
  const double hw = double(cx) - x0, hh = double(cy) - y0;
  const double w = double(x1) - x0, h = double(y1) - y0;

  // result = P + (left-right blend - P) + (bottom-top blend - P); each blend
  // gives P back on the default envelope, and a blend whose parameter would
  // divide by a zero half extent is left out.
  DPOINT result = same;
  if (hh != 0) {
    const bool below = p.y < cy;
    const double v = below ? (double(p.y) - y0) / hh : (double(p.y) - cy) / hh;
    const CURVE& left = envelope[below ? 6 : 7];
    const CURVE& right = envelope[below ? 3 : 2];
    const double fx = w != 0 ? (double(p.x) - x0) / w : 0;
    result = AddRealPoints(result, BlendShift(left.PointAt(v), right.PointAt(1 - v), fx, p));
  }
  if (hw != 0) {
    const bool leftHalf = p.x < cx;
    const double u = leftHalf ? (double(p.x) - x0) / hw : (double(p.x) - cx) / hw;
    const CURVE& top = envelope[leftHalf ? 0 : 1];
    const CURVE& bottom = envelope[leftHalf ? 5 : 4];
    const double fy = h != 0 ? (double(p.y) - y0) / h : 0;
    result = AddRealPoints(result, BlendShift(bottom.PointAt(1 - u), top.PointAt(u), fy, p));
  }
  if (hw == 0) result.x = same.x;
  if (hh == 0) result.y = same.y;
  return result;
}

void InitEnvelopePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, IPOINT points[24]) {
  // In 64 bits so that no rectangle overflows the differences.
  const int64_t w = int64_t(x1) - x0, h = int64_t(y1) - y0;
  auto at = [](int64_t x, int64_t y) { return IPOINT{int32_t(x), int32_t(y)}; };
  const IPOINT table[24] = {
      at(x0, y1),          at(x0 + w / 6, y1), at(x0 + w / 3, y1), at(x0 + w / 2, y1), at(x1 - w / 3, y1),
      at(x1 - w / 6, y1),  at(x1, y1),         at(x1, y1 - h / 6), at(x1, y1 - h / 3), at(x1, y1 - h / 2),
      at(x1, y0 + h / 3),  at(x1, y0 + h / 6), at(x1, y0),         at(x1 - w / 6, y0), at(x1 - w / 3, y0),
      at(x1 - w / 2, y0),  at(x0 + w / 3, y0), at(x0 + w / 6, y0), at(x0, y0),         at(x0, y0 + h / 6),
      at(x0, y0 + h / 3),  at(x0, y0 + h / 2), at(x0, y1 - h / 3), at(x0, y1 - h / 6),
  };
  for (int i = 0; i < 24; ++i) points[i] = table[i];
}

void EnvelopeFromPoints(CURVE curves[8], const IPOINT points[24]) {
  for (int i = 0; i < 8; ++i) {
    curves[i].p0 = points[3 * i];
    curves[i].p1 = points[3 * i + 1];
    curves[i].p2 = points[3 * i + 2];
    curves[i].p3 = points[(3 * i + 3) % 24];
  }
}

void WarpOutline(const CONTOUR& outline, int32_t m, WARP_BASE& warp) {
  TO_CURVES_ITERATOR cubic(&warp);
  outline.Iterate(cubic, m, 0);
}
