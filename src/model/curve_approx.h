// Least-squares fit of one cubic segment to a path fed piece by piece: single
// points (the path runs straight between them) and whole cubic segments. The
// ends of the result are the path's first and last points; the handles
// minimise the squared distance between the cubic and the path, weighted by
// t(1 - t), with the path parameterised by normalised arc length. Each handle
// may be held to a given direction.
//
// The fitter keeps only the moments Sk = (k + 1)(k + 2) * integral of s^k X(s)
// ds (k = 1..5, s the arc length, X the path), so its memory does not grow with
// the path. It can also record the cubic segments fed to it and refine the fit
// by re-parameterising them against the fitted curve (RefitRecorded).
#pragma once

#include <cstdint>

#include "model/mempool.h"
#include "model/points.h"
#include "model/segments.h"

struct CURVEAPPROX;

// A cubic segment recorded for the refit. Items are carved from the fitter's
// arena, never freed one by one, and own nothing.
struct ACCURATE_ITEM {
  ACCURATE_ITEM* next;
  // The path length at the item's end when recorded; during a refit, the
  // parameter of the fitted curve that the end corresponds to.
  double position;
  CURVE curve;

  // Integrates the segment into the fitter, from its current length up to position.
  void AddTo(CURVEAPPROX* fit) const;
  DPOINT EndPoint() const;
};

// What a refit round measures the recorded ends against: the current curve as
// a polyline and in power form C(u) = c3 u^3 + c2 u^2 + c1 u + c0.
struct REFIT_CONTEXT {
  // [0] is the rounded start with step 0; then the flattened points.
  POLYLINE_POINT polyline[kMaxFlattenSteps + 1];
  int count = 0;     // points after the first
  double scale = 1;  // step index of the last point: parameter 1
  DPOINT c0, c1, c2, c3;

  void SetCurve(const CURVE& c);
};

struct CURVEAPPROX {
  int32_t solved = 0;  // set to 1 by every solve
  double length = 0;   // arc length of the path so far (during a refit: the parameter reached)
  DPOINT start;        // P0
  DPOINT startHandle;  // P1 - P0 of the last solution
  DPOINT endHandle;    // P2 - P3 of the last solution
  DPOINT last;         // P3, the path's last point
  DPOINT moments[5];   // S1 .. S5
  MEMPOOL arena;       // storage of the recorded items
  ACCURATE_ITEM* firstItem = nullptr;
  ACCURATE_ITEM** tail = nullptr;  // where the next item is linked in; null when not recording

  void Begin(const DPOINT& p);
  // Extends the path by a straight piece from the last point.
  void AddPoint(const DPOINT& p);
  // Extends the path by a cubic segment, measured by its arc length.
  void AddCurveSegment(const CURVE& c);
  // Adds the segment with the arc length running linearly with its parameter
  // from the current length (u = 0) to s1 (u = 1); the moments are exact.
  // The segment is not checked to start at the last point.
  void IntegrateCurve(double s1, const CURVE& c);
  // Solves and writes the rounded cubic. A direction of (0, 0) leaves that
  // handle free; a given one holds the handle to its line (it may point back).
  void GetCurve(CURVE* result, const IPOINT& t0, const IPOINT& t1);
  void Solve(const IPOINT& t0, const IPOINT& t1);
  void SolveHandles(const IPOINT& t0, const IPOINT& t1);

  // Begin, with an empty item list and recording on.
  void BeginRecording(const DPOINT& p);
  // AddCurveSegment, and while recording, records the segment. When the arena
  // refuses an item, recording stops silently; the fit keeps the segment.
  void AddCurve(const CURVE& c);
  // The fit, refined by up to n rounds that re-parameterise the recorded
  // segments against the fitted curve; only P1 and P2 change. Ends recording.
  void RefitRecorded(CURVE* result, const IPOINT& t0, const IPOINT& t1, int n);
  bool IsRecording() const { return tail != nullptr; }

  // The parameter of the context's curve nearest to p: the nearest point of
  // its polyline (ties go to the parameter nearer the seed), improved by one
  // Newton step.
  static double FindParameter(const REFIT_CONTEXT& context, const DPOINT& p, double seed);
  // One Newton step towards the foot of p on the context's curve; t is kept
  // when the step leaves [0, 1] or moves away from p.
  static double NewtonStep(const REFIT_CONTEXT& context, const DPOINT& p, double t);

 protected:
  // Sk / length^(k + 1) in n[k], k = 1..5.
  void NormalizedMoments(DPOINT n[6]) const;
};

// The fitter extended with the integrals that give the weighted squared error
// of its result. It takes points only: the error sums have no form for whole
// segments, so the segment and recording operations are not offered.
class MEASURED_APPROX : private CURVEAPPROX {
 public:
  using CURVEAPPROX::endHandle;
  using CURVEAPPROX::last;
  using CURVEAPPROX::length;
  using CURVEAPPROX::moments;
  using CURVEAPPROX::solved;
  using CURVEAPPROX::start;
  using CURVEAPPROX::startHandle;

  double error = 0;        // 5040 * integral of t(1 - t) |C(t) - X(t)|^2 dt for the last result
  double savedLength = 0;  // the length at the last result
  int32_t pointCount = 0;  // points added since Begin
  // The path's own error sums, with X measured from the start point:
  double U1 = 0;  // 5040 * integral of s |X(s) - start|^2 ds
  double U2 = 0;  // 5040 * integral of s^2 |X(s) - start|^2 ds

  void Begin(const DPOINT& p);
  void AddPoint(const DPOINT& p);
  // As CURVEAPPROX::GetCurve, and sets the error and the saved length.
  void GetCurve(CURVE* result, const IPOINT& t0, const IPOINT& t1);
};
