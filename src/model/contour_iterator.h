// The path visitor through which outline operations read an outline.
//
// CONTOUR::Iterate calls a visitor once per contour start, segment and contour
// end. A visitor is a sink that builds something from the path, or a filter
// that changes the path and forwards it to the next visitor it holds.
// Call order: Begin; per contour MoveTo, its segments, ClosePath; then End.
#pragma once

#include "model/points.h"
#include "model/segments.h"

struct NODE;

class CONTOUR_ITERATOR {
 public:
  // Bit of the flagged forms: the segment's end point was inserted by a filter
  // that cut the segment (an intersection with a line, an extreme).
  static constexpr int kBreakPoint = 1;

  virtual ~CONTOUR_ITERATOR() = default;

  virtual void Begin() = 0;
  virtual void MoveTo(const IPOINT& p) = 0;
  virtual void MoveToEx(const IPOINT& p, int /*flags*/) { MoveTo(p); }
  // One piece of a quadratic run in doubled coordinates; last is 1 when the
  // piece ends at the on-curve point that ends the run.
  virtual void QuadTo(const SHORTSPLINE& piece, int last) = 0;
  virtual void CurveTo(const CURVE& curve) = 0;
  virtual void LineSegment(const VECTOR& segment) = 0;
  virtual void LineTo(const IPOINT& p) = 0;
  virtual void QuadToEx(const SHORTSPLINE& piece, int last, int /*flags*/) { QuadTo(piece, last); }
  virtual void CurveToEx(const CURVE& curve, int /*flags*/) { CurveTo(curve); }
  virtual void LineSegmentEx(const VECTOR& segment, int /*flags*/) { LineSegment(segment); }
  virtual void LineToEx(const IPOINT& p, int /*flags*/) { LineTo(p); }
  virtual void ClosePath() = 0;
  virtual void End() = 0;

  // Set by the outline walk before each segment call: the node before the
  // segment and the node that ends it (for the closing calls of a contour,
  // its last node and its move node).
  const NODE* prevNode = nullptr;
  const NODE* curNode = nullptr;
};
