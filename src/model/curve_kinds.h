// Conversion between the two curve kinds of an outline: cubic curves and
// quadratic runs of off-curve points. Each converter is a filter placed between
// an outline walk and the sink that writes the converted outline; the splitter
// at inflections prepares curves for offsetting.
#pragma once

#include <memory>

#include "model/contour.h"
#include "model/contour_iterator.h"
#include "model/curve_fitter.h"
#include "model/outline_filters.h"
#include "model/simple_iterator.h"
#include "model/to_bspline.h"

// Splits every cubic at its inflections (those not within 0.05 of an end);
// quadratic pieces pass unchanged.
class NO_PEREGIB_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  explicit NO_PEREGIB_ITERATOR(CONTOUR_ITERATOR* nextVisitor)
      : RENDER_CONTOUR_ITERATOR(nextVisitor) {}

  void QuadTo(const SHORTSPLINE& piece, int last) override { next->QuadTo(piece, last); }
  void CurveTo(const CURVE& curve) override;
};

// Turns each quadratic run into lines and cubic curves fitted to it.
class TO_CURVES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  explicit TO_CURVES_ITERATOR(CONTOUR_ITERATOR* nextVisitor) : next(nextVisitor) {}
  TO_CURVES_ITERATOR(const TO_CURVES_ITERATOR&) = delete;
  TO_CURVES_ITERATOR& operator=(const TO_CURVES_ITERATOR&) = delete;
  // A run left open by a walk that ended without closing its contour is
  // dropped with its objects.
  ~TO_CURVES_ITERATOR() override;

  void Begin() override { next->Begin(); }
  void MoveTo(const IPOINT& p) override;
  // The fitter may throw its integer codes (no memory); the run's objects are
  // still freed with the filter.
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override { next->CurveTo(curve); }
  void LineSegment(const VECTOR& segment) override { LineTo(segment.p1); }
  void LineTo(const IPOINT& p) override { next->LineTo(p); }
  void ClosePath() override;
  void End() override { next->End(); }

 private:
  void FinishRun(const IPOINT& p);
  void DropRun();

  CONTOUR_ITERATOR* next;  // not owned
  int32_t runOpen = 0;
  IPOINT start{0, 0};
  // Made at the first piece of a run and freed when it ends.
  std::unique_ptr<CONTOUR> runOutline;
  std::unique_ptr<SIMPLE_ITERATOR> runSink;
  std::unique_ptr<CURVE_FITTER> fitter;
};

// Turns each cubic into the quadratic pieces of its approximation, in the
// form an outline walk gives a stored run.
class TO_SPLINES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  explicit TO_SPLINES_ITERATOR(CONTOUR_ITERATOR* nextVisitor) : next(nextVisitor) {}

  void Begin() override { next->Begin(); }
  void MoveTo(const IPOINT& p) override { next->MoveTo(p); }
  void MoveToEx(const IPOINT& p, int flags) override { next->MoveToEx(p, flags); }
  void QuadTo(const SHORTSPLINE& piece, int last) override { next->QuadTo(piece, last); }
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override { LineTo(segment.p1); }
  void LineTo(const IPOINT& p) override { next->LineTo(p); }
  void ClosePath() override { next->ClosePath(); }
  void End() override { next->End(); }

 private:
  CONTOUR_ITERATOR* next;  // not owned
};

// Receives the points of one cubic's approximation and hands them on as
// quadratic pieces in doubled coordinates, ending at implied midpoints (last
// 0) or at on-curve points (last 1).
class TO_SPLINES_HELPER : public TO_BSPLINE {
 public:
  explicit TO_SPLINES_HELPER(CONTOUR_ITERATOR* nextVisitor) : next(nextVisitor) {}

  void Emit(const IPOINT& p, int onCurve) override;
  // Emits the curve's start without drawing to it: it is the current point.
  virtual void Begin(const CURVE& c);

 private:
  CONTOUR_ITERATOR* next;  // not owned
  int32_t skipLine = 1;
  int32_t haveControl = 0;
  SHORTSPLINE piece;
  IPOINT last{0, 0};
};

// Writes one node per point of a cubic's approximation into an outline: a line
// node for an on-curve point, an off-curve node otherwise, the point on every
// master.
class CURVE_TO_BSPLINE : public TO_BSPLINE {
 public:
  explicit CURVE_TO_BSPLINE(CONTOUR* outline) : target(outline) {}

  void Emit(const IPOINT& p, int onCurve) override;

 private:
  CONTOUR* target;  // not owned
};
