// Cubic Bezier curves to quadratic B-splines: on-curve points, and runs of
// off-curve points whose midpoints are implied on-curve points. A converter
// prefers the fewest off-curve points whose quadratic pieces follow the cubic
// within 2 font units: one at the meeting point of the end tangents, else two
// along the handles, else an evenly spaced chain of 2 to 10. Derived classes
// receive the points through Emit.
#pragma once

#include "model/points.h"
#include "model/segments.h"

class TO_BSPLINE {
 public:
  TO_BSPLINE() = default;
  virtual ~TO_BSPLINE() = default;

  // Receives the next point of the spline; onCurve is 1 for an on-curve point
  // and 0 for an off-curve point.
  virtual void Emit(const IPOINT& point, int onCurve) = 0;

  // Begins a run of curves at c.p0, which is emitted even when it equals current.
  void Start(const CURVE& c);
  // Emits c.p0 unless the spline already stands there.
  void MoveTo(const CURVE& c);
  // Emits the points for one cubic, ending with c.p3 on-curve. Curves out of
  // the model's range and straight curves give their end point only.
  void ConvertCurve(const CURVE& c);

  // The candidate forms: 1 when they matched and emitted their off-curve
  // points, 0 when nothing was emitted.
  int TryOneQuadratic(const CURVE& c);
  int TryTwoQuadratics(const CURVE& c);
  // A chain of n off-curve points whose implied midpoints lie on the cubic at
  // t = i / n. Below 10 every piece is tested; 10 or more always succeed. Odd
  // chains serve only curves with a collapsed handle.
  int TrySplit(const CURVE& c, int n);

  IPOINT current{0, 0};  // the last on-curve point emitted
};
