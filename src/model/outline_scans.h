// Visitors that measure an outline or cut its segments: the polyline sink, the
// scan-line sink, the extremes filter, the line-cut filter and the sink that
// remembers where the cuts landed.
#pragma once

#include <cstdint>

#include "model/contour_iterator.h"
#include "model/exarray.h"
#include "model/outline_filters.h"
#include "model/simple_iterator.h"

// A sink that appends every point of the path to a list, curves and
// quadratic pieces flattened in 10 steps. Contours are not separated; the
// users walk one contour at a time.
class RENDER_ITERATOR : public CONTOUR_ITERATOR {
 public:
  explicit RENDER_ITERATOR(EXARRAY<IPOINT>* pointList) : points(pointList) {}

  void Begin() override {}
  void MoveTo(const IPOINT& p) override { Append(p); }
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override { Append(segment.p1); }
  void LineTo(const IPOINT& p) override { Append(p); }
  void ClosePath() override {}
  void End() override {}

 protected:
  EXARRAY<IPOINT>* points;  // not owned

 private:
  void Append(const IPOINT& p) { points->Append(&p, 1); }
};

// A sink of straight segments that finds the smallest and largest x at which
// they meet the horizontal line y = level. Curves must be flattened before it
// (RENDER_CONTOUR_ITERATOR).
class BAR_ITERATOR : public CONTOUR_ITERATOR {
 public:
  explicit BAR_ITERATOR(int32_t y) : level(y) {}

  void Begin() override {}
  void MoveTo(const IPOINT& p) override;
  void QuadTo(const SHORTSPLINE&, int) override {}
  void CurveTo(const CURVE&) override {}
  void LineSegment(const VECTOR& segment) override;
  void LineTo(const IPOINT& p) override;
  void ClosePath() override;
  void End() override {}

  // 1 when some segment met the line.
  int Found() const { return minX != kNone; }

  static constexpr int32_t kNone = 1000000;
  int32_t minX = kNone;
  int32_t maxX = -kNone;
  int32_t level;
  IPOINT prev{0, 0};     // start of the segment under test
  IPOINT current{0, 0};  // its end
  IPOINT start{0, 0};    // the contour's start point

 private:
  void Test();
  // A walk of an outline without nodes still closes a path; there is no
  // closing segment to test then.
  bool open = false;
};

// A filter that splits every cubic at its horizontal and vertical extremes;
// each part but the last ends at an inserted extreme and is flagged as a break.
class MAKE_EXTREMES_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  explicit MAKE_EXTREMES_ITERATOR(CONTOUR_ITERATOR* nextVisitor) : RENDER_CONTOUR_ITERATOR(nextVisitor) {}

  void QuadTo(const SHORTSPLINE& piece, int last) override { next->QuadTo(piece, last); }
  void CurveTo(const CURVE& curve) override;
};

// A filter that cuts every segment where it crosses a line segment; the
// crossing points reach the next visitor as flagged segment ends.
class INTERSECT_ITERATOR : public CONTOUR_ITERATOR {
 public:
  INTERSECT_ITERATOR(const VECTOR& cut, CONTOUR_ITERATOR* nextVisitor) : line(cut), next(nextVisitor) {}

  void Begin() override { next->Begin(); }
  void MoveTo(const IPOINT& p) override;
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override { LineTo(segment.p1); }
  void LineTo(const IPOINT& p) override;
  void ClosePath() override;
  void End() override { next->End(); }

 protected:
  VECTOR line;
  CONTOUR_ITERATOR* next;  // not owned
  IPOINT start{0, 0};
  IPOINT current{0, 0};

 private:
  // Sends the crossing of the straight segment from current to p, if any.
  void CutStraight(const IPOINT& p);
  // True when the part of a cut curve from t0 to t1 collapsed to a point and
  // was handled without sending it.
  bool SendCollapsedPart(const IPOINT& from, const IPOINT& to, double t0, double t1);
};

// The sink that writes the path into an outline and also records the nodes
// at which flagged segments end (the break points a cutting filter made).
// A break is recorded once: a cut through a node is reported by the segments
// on both sides of it, and the sink may drop a repeated point, so each break
// names the node that holds its point after writing, and a node or point
// already recorded is not recorded again.
class BREAK_ITERATOR : public SIMPLE_ITERATOR {
 public:
  explicit BREAK_ITERATOR(CONTOUR* target) : SIMPLE_ITERATOR(target) {}

  void QuadToEx(const SHORTSPLINE& piece, int last, int flags) override;
  void CurveToEx(const CURVE& curve, int flags) override;
  void LineToEx(const IPOINT& p, int flags) override;
  void ClosePath() override;
  virtual void ClosePathEx(int /*flags*/) { ClosePath(); }

  // 1 when break k still names an on-curve node at the point where it was cut
  // (a later piece may have absorbed the node into a quadratic run).
  int IsBreakIntact(int32_t k) const;

  EXARRAY<int32_t> breaks;      // node indexes in the target
  EXARRAY<IPOINT> breakPoints;  // the point of each break, as cut

 private:
  void AddBreak(const IPOINT& p);
};
