// Turns contours of lines and quadratic B-spline runs (on-curve points, and
// runs of off-curve points with implied on-curve midpoints) into contours of
// lines and cubic curves. Each run becomes one cubic whenever a cubic follows
// every quadratic piece of the run closely; otherwise the run is split at an
// implied point and each half is fitted again.
#pragma once

#include <cstdint>

#include "model/contour_iterator.h"
#include "model/points.h"
#include "model/segments.h"

class CURVE_FITTER {
 public:
  // Integer codes thrown by Grow (nothing here catches them).
  static constexpr int kNoMemory = 10001;
  static constexpr int kBufferFull = 10004;
  static constexpr int32_t kMaxPoints = 0x1FFFFFFF;
  static constexpr int32_t kGrowStep = 256;
  static constexpr double kTolerance = 3.0;

  explicit CURVE_FITTER(CONTOUR_ITERATOR* target);
  CURVE_FITTER(const CURVE_FITTER&) = delete;
  CURVE_FITTER& operator=(const CURVE_FITTER&) = delete;
  ~CURVE_FITTER();

  // A contour starts at p (taken as on-curve): MoveTo on the target.
  void Start(const IPOINT& p);
  // The next point of the contour.
  void AddPoint(const IPOINT& p, int onCurve);
  // Ends the contour, closing a pending run back to its first point.
  void Close();

  int32_t Capacity() const { return capacity; }

 private:
  void Grow();
  bool FitTwo();
  bool FitMany();
  void RefitOrSplit();
  bool CheckRun(const CURVE& c) const;
  void Emit(const CURVE& c);

  IPOINT start;
  CONTOUR_ITERATOR* target;
  // The run: points[0] its on-curve start, points[1..count - 1] its off-curve
  // points; while a run is closed, points[count] holds its end.
  int32_t count = 0;
  int32_t capacity = 0;
  IPOINT* points = nullptr;
};
