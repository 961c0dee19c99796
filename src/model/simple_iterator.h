// The sink that writes a path back into an outline: the last link of nearly
// every chain that produces one. It drops repeated points, turns straight
// cubics into lines, rebuilds quadratic runs with implied on-curve points, and
// drops the closing line of a contour that returns to its start.
#pragma once

#include <cstdint>

#include "model/contour.h"
#include "model/contour_iterator.h"

class SIMPLE_ITERATOR : public CONTOUR_ITERATOR {
 public:
  SIMPLE_ITERATOR() = default;
  explicit SIMPLE_ITERATOR(CONTOUR* target) { SetTarget(target); }

  void Begin() override {}
  void MoveTo(const IPOINT& p) override;
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override { LineTo(segment.p1); }
  void LineTo(const IPOINT& p) override;
  void ClosePath() override;
  void End() override;

  // Attaches the outline that receives the path (initialised for the masters
  // the result is to have); every node written carries one point in all of them.
  virtual void SetTarget(CONTOUR* target);
  // Appends a line node (flag set) or an off-curve node (flag 0) at the point.
  virtual void AddPoint(const IPOINT& p, int flag);

 protected:
  CONTOUR* target = nullptr;
  IPOINT current{0, 0};
  IPOINT start{0, 0};
  int16_t lastKind = nMOVE;  // kind of the last node written; 0 once it is gone
  NODE* lastNode = nullptr;  // dropped whenever the node may have moved
  int32_t pending = 0;       // the last call was a QuadTo that did not end its run
  SHORTSPLINE lastPiece;

  // Appends a node of the kind at the point (no point dropped) and keeps it
  // as the last node.
  NODE* Write(uint16_t kind, const IPOINT& p);

 private:
  NODE* LastNode();
};
