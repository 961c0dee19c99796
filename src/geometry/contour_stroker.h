// The parallel outline of an outline: every segment moved to the right of its
// direction of travel by a horizontal and a vertical distance, consecutive
// moved segments connected by round, mitred or squared joins. Emboldening,
// the outline effects and the brushes build on it.
#pragma once

#include <cstdint>

#include "model/contour.h"
#include "model/points.h"
#include "model/segments.h"

class SIMPLE_ITERATOR;

// Where the line through p1 along d1 meets the line through p2 along d2 (unit
// directions): 1 and the rounded point in *out, or 0 with *out untouched when
// the lines are nearly parallel.
int IntersectLines(const DPOINT& d1, const DPOINT& d2, const IPOINT& p1, const IPOINT& p2, IPOINT* out);

// p moved by (dx, dy), each coordinate held within 2^28 units: far beyond the
// 16-bit outline, yet sums of a few such points stay within 32 bits.
IPOINT MovedPoint(const IPOINT& p, int64_t dx, int64_t dy);
// a - b, each coordinate held as MovedPoint holds it.
IPOINT HeldDifference(const IPOINT& a, const IPOINT& b);

class CONTOUR_STROKER {
 public:
  // Join styles of sharp outer corners.
  static constexpr int32_t kRound = 1;
  static constexpr int32_t kMitreOrSquare = 2;
  static constexpr int32_t kWideMitre = 3;

  CONTOUR_STROKER() = default;
  CONTOUR_STROKER(const CONTOUR_STROKER&) = delete;
  CONTOUR_STROKER& operator=(const CONTOUR_STROKER&) = delete;
  ~CONTOUR_STROKER() { Free(); }

  // Prepares a copy of master 0 of the input (curves only, split at
  // inflections and extremes) and an empty result; resets the settings.
  void Init(const CONTOUR& input);
  // Writes the parallel outline into `result`. 0, with nothing written, when
  // a width is not finite: such a width cannot become a coordinate.
  int Run();
  // Deletes the sink and the prepared copy; the result belongs to the caller.
  void Free();

  int32_t masters = 0;
  int32_t master = 0;
  SIMPLE_ITERATOR* sink = nullptr;
  CONTOUR* result = nullptr;
  CONTOUR* source = nullptr;
  double widthX = 20.0;
  double widthY = 20.0;
  int32_t style = kRound;
  int32_t closed = 1;
  int32_t pendingMove = 0;

 private:
  struct SEGMENT {
    IPOINT s, e, c1, c2;
    int isCurve = 0;
    IPOINT S, E;
    DPOINT startTangent, endTangent;
    double r1 = 1.0, r2 = 1.0;
  };

  IPOINT OffsetPoint(const IPOINT& a, const IPOINT& b, const IPOINT& p, DPOINT* u) const;
  void PrepareLine(SEGMENT& g, const IPOINT& s, const IPOINT& e) const;
  void PrepareNode(SEGMENT& g, const IPOINT& s, const NODE* node) const;
  void FinishPreparing(SEGMENT& g) const;
  void StartContour(const NODE* move, const NODE* last);
  void ProcessNode(const NODE* node);
  void Join();
  void EmitSegment();
  void CloseContour();
  IPOINT NodePoint(const NODE* node, int k) const;
  // The sink takes 16-bit coordinates: points beyond them are clamped.
  void SendMoveTo(const IPOINT& p);
  void SendLineTo(const IPOINT& p);
  void SendCurveTo(const IPOINT& p0, const IPOINT& p1, const IPOINT& p2, const IPOINT& p3);

  SEGMENT current_;
  SEGMENT next_;
  IPOINT contourStart_;
  int contourActive_ = 0;
  CURVE curve_;
  // The widths Run works with: the settings held to a range whose offsets
  // stay far inside 32-bit coordinates.
  double wx_ = 20.0;
  double wy_ = 20.0;
};
