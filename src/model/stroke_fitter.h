// Curve construction shared by the curve tool, the pen and polygon tools and
// the brushes: freshly placed nodes are replaced by smooth cubic curves, either
// by one curve fitted through a range (CONTOUR::ReplaceRangeWithCurve) or by a
// chain fitted point by point (STROKE_FITTER, CONTOUR::ReplaceRangeWithFit).
#pragma once

#include <cstdint>

#include "model/contour.h"
#include "model/contour_iterator.h"
#include "model/curve_approx.h"

// A sink that turns the curves it receives into nodes appended to an outline:
// one master's geometry written into every master, each moved by its own
// offset. Moves, lines and contour ends are ignored; the fitters send none.
class APPROX_ITERATOR : public CONTOUR_ITERATOR {
 public:
  // offsets holds one point per master of the output (null: no offsets). The
  // master count is taken now; neither the output nor the offsets are owned.
  APPROX_ITERATOR(CONTOUR* output, const SPOINT* offsets);

  void Begin() override {}
  void MoveTo(const IPOINT& /*p*/) override {}
  // Appends an off-curve node at the piece's control point and, when the
  // piece ends its run, a line node at its end point.
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  // Appends a curve node; p0 is where the previous node already ends.
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& /*segment*/) override {}
  void LineTo(const IPOINT& /*p*/) override {}
  void ClosePath() override {}
  void End() override {}

 private:
  // Appends a node of the given kind whose point k is points[k] + offset[m]
  // on master m, kept to 16 bits.
  void Append(uint16_t kind, const IPOINT* points);

  CONTOUR* output;
  const SPOINT* offsets;
  int32_t masters;
};

// Fits a chain of cubic curves to points that arrive one at a time (a stroke
// as the mouse draws it). Each new point is tried on the curve being built;
// when the fit's error grows past a bound proportional to the fitted length,
// the curve as it stood before the point is sent to the sink and a new one
// starts from its end. The chain sent ends exactly at the last point.
//
// Order of calls: construct, set the tolerance if wanted, Begin once, then
// AddPoint for every further point with last set on the final one.
class STROKE_FITTER {
 public:
  explicit STROKE_FITTER(CONTOUR_ITERATOR* sink);

  // Starts the chain at the point. The directions (null: free) hold the
  // chain's first handle and its last one; they are copied.
  void Begin(const IPOINT& first, const SPOINT* startDirection, const SPOINT* endDirection);
  void AddPoint(const IPOINT& point, int last);

  IPOINT startTangent;  // for the first curve only; (0, 0) when free
  IPOINT endTangent;    // for the curve ending at the last point; (0, 0) when free
  IPOINT freeTangent;   // always (0, 0): every other curve end
  CONTOUR_ITERATOR* sink;
  // The points since the pending curve's start. Solving leaves its sums as
  // they are, so it is solved in place for every trial point; its error and
  // savedLength describe the last trial.
  MEASURED_APPROX accumulator;
  CURVE pending;  // the best curve of the current stretch, not yet sent
  int32_t committed = 0;
  // The error bound's scale: smaller values give more, shorter curves.
  double tolerance = 10.0;

 private:
  // Sends the pending curve and restarts the fit at its end with the point.
  void Commit(const IPOINT& point);
};
