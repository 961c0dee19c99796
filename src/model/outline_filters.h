// Filters of the path visitor shared by the outline operations.
#pragma once

#include "model/contour_iterator.h"

// A filter that forwards every call to the next visitor, except that it hands
// on curves and quadratic pieces as the lines of their flattening (10 steps).
// The base of the filters that rewrite only some segments.
class RENDER_CONTOUR_ITERATOR : public CONTOUR_ITERATOR {
 public:
  explicit RENDER_CONTOUR_ITERATOR(CONTOUR_ITERATOR* nextVisitor) : next(nextVisitor) {}

  void Begin() override { next->Begin(); }
  void MoveTo(const IPOINT& p) override { next->MoveTo(p); }
  void MoveToEx(const IPOINT& p, int flags) override { next->MoveToEx(p, flags); }
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override { next->LineSegment(segment); }
  void LineTo(const IPOINT& p) override { next->LineTo(p); }
  void QuadToEx(const SHORTSPLINE& piece, int last, int flags) override { next->QuadToEx(piece, last, flags); }
  void CurveToEx(const CURVE& curve, int flags) override { next->CurveToEx(curve, flags); }
  void LineSegmentEx(const VECTOR& segment, int flags) override { next->LineSegmentEx(segment, flags); }
  void LineToEx(const IPOINT& p, int flags) override { next->LineToEx(p, flags); }
  void ClosePath() override { next->ClosePath(); }
  void End() override { next->End(); }

 protected:
  CONTOUR_ITERATOR* next;  // not owned
};
