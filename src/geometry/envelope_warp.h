// Bending an outline through a point mapping.
//
// WARP_BASE takes a path in, samples every segment into a run of points,
// maps the points and fits cubic curves to the mapped runs, writing them to
// its output visitor. WARP_ENVELOPE maps through an envelope: the source
// rectangle with its four sides replaced by eight cubic curves, two per side.
#pragma once

#include <cstdint>

#include "model/contour_iterator.h"
#include "model/curve_approx.h"
#include "model/exarray.h"
#include "model/points.h"
#include "model/segments.h"

class CONTOUR;

class WARP_BASE : public CONTOUR_ITERATOR {
 public:
  explicit WARP_BASE(CONTOUR_ITERATOR* outputVisitor) : output(outputVisitor) {}
  WARP_BASE(const WARP_BASE&) = delete;
  WARP_BASE& operator=(const WARP_BASE&) = delete;

  void Begin() override;
  void MoveTo(const IPOINT& p) override;
  // Warps the piece (doubled coordinates) as the cubic that draws it, so that
  // any walk of a quadratic outline comes through whole.
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override { LineSegment(segment.p0, segment.p1); }
  void LineTo(const IPOINT& p) override { LineSegment(current, p); }
  void ClosePath() override;
  // Maps the collected points and writes the fitted result to the output.
  void End() override;

  // The base leaves every point where it is.
  virtual DPOINT MapPoint(const IPOINT& p) const;

  void LineSegment(const IPOINT& p0, const IPOINT& p1);
  void AddRun(const IPOINT* runPoints, int32_t n);

 protected:
  // Draws mapped points start + 1 .. end - 1 from the drawing's current point
  // (mapped point start): one fitted cubic, or halves sharing their middle
  // point while one cubic strays too far from the points.
  void FitRange(int32_t start, int32_t end);

  CONTOUR_ITERATOR* output;  // not owned
  EXARRAY<DPOINT> mappedPoints;
  EXARRAY<IPOINT> points;
  EXARRAY<int32_t> runStarts;      // index in points where each run begins
  EXARRAY<int32_t> contourStarts;  // index in run starts of each contour's first run
  IPOINT current{0, 0};
  IPOINT contourStart{0, 0};
  MEASURED_APPROX fitter;
};

class WARP_ENVELOPE : public WARP_BASE {
 public:
  // The envelope is not copied: it must outlive the warp.
  WARP_ENVELOPE(CONTOUR_ITERATOR* outputVisitor, const IRECT& sourceRect, const CURVE* envelopeCurves)
      : WARP_BASE(outputVisitor), envelope(envelopeCurves), source(sourceRect) {}

  // Points outside the source rectangle stay where they are. An axis along
  // which the rectangle has no half extent (one unit wide, or flat) keeps its
  // coordinate, and the blend that would divide by it moves nothing.
  DPOINT MapPoint(const IPOINT& p) const override;

 private:
  const CURVE* envelope;  // 8 curves
  IRECT source;
};

// The 24 points of the envelope that is the rectangle (x0, y0)-(x1, y1) itself
// (y up), clockwise from the top-left corner: each side in thirds of its
// halves, the middle of each side at points 3, 9, 15 and 21.
void InitEnvelopePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, IPOINT points[24]);
// Curve i runs from point 3i through 3i + 1 and 3i + 2 to point 3i + 3 (point 24 is point 0).
void EnvelopeFromPoints(CURVE curves[8], const IPOINT points[24]);

// Walks master m of the outline into the warp as moves, lines and cubics, each
// run of quadratic pieces first fitted with cubics.
void WarpOutline(const CONTOUR& outline, int32_t m, WARP_BASE& warp);
