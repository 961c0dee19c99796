// The drag state of the node drag engine: what CONTOUR::StartNodeDrag learnt
// about the grabbed element once, so that every CONTOUR::DragNodeTo of the
// same drag places the outline for the whole displacement since the start.
#pragma once

#include <cstdint>

#include "model/points.h"

class GLYPH;
struct GEOMCONTEXT;

// One drag in progress on a glyph (the glyph keeps it in `dragState`). The
// edit tool reads `node`, `pointKind`, `scaled` (a segment drag), `offset` (a
// curve grabbed near an end), `bend` (a curve bent inside) and `grabKind`, and
// rewrites the Alt and whole-segment bits of `options` before each step.
struct NODEDRAG {
  // Option bits of CONTOUR::StartNodeDrag (Alt, Shift and Ctrl in the edit tool).
  // kAlternate: a corner handle's partner is mirrored (modes 1, 23, 24, 27,
  // 28), a corner curve node moves without its handles (31), a flagged curve
  // node's handles follow the circle through its neighbours (30).
  static constexpr uint16_t kAlternate = 0x1;
  // Handles keep their directions: a handle slides along its own line, a
  // bent curve keeps both end tangents, a flagged node slides between its handles.
  static constexpr uint16_t kKeepDirection = 0x2;
  // A grabbed segment moves whole; in mode 30 the outer handles are re-aimed too.
  static constexpr uint16_t kWholeSegment = 0x4;

  GLYPH* glyph = nullptr;
  // 0 the end point, 1 the leaving control point C1, 2 the arriving control
  // point C2 (3 on entry: the closing segment of a move node).
  int32_t pointKind = 0;
  int32_t node = -1;          // node i, the one whose point moves
  int32_t previousNode = -1;  // the node before, or the one whose C2 takes part
  int32_t nextNode = -1;      // the node after, or the one whose C1 takes part
  int32_t masters = 0;
  int32_t master = 0;
  uint16_t options = 0;
  int32_t mode = 1;    // 1..33
  int32_t scaled = 0;  // the point follows the mouse scaled by `factor`
  int32_t offset = 0;  // the point keeps its offset B to the mouse
  int32_t bend = 0;    // a curve is bent at a point inside it
  int32_t redrawFirst = -1;
  int32_t redrawLast = -1;
  int32_t extraRedraw1 = -1;
  int32_t extraRedraw2 = -1;
  // -1 a node or control point, 0 a straight segment, 1 inside a curve, 2 near
  // a curve's end (or a curve segment moved whole).
  int32_t grabKind = -1;
  double factor = 1.0;
  double k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0, k6 = 0;  // weights of a bend
  double cross = 0;
  SPOINT A;
  SPOINT B;
  SPOINT grabStart;
  SPOINT P;
  SPOINT Q;
  DPOINT u1;
  DPOINT u2;
  double L1 = 0;
  double L2 = 0;

  // One mouse step to `target`: the outline of `master` is placed for the
  // displacement since the start and the context's redraw box is rebuilt.
  // *out gets the position the grabbed point reached (the target, or its
  // projection when the point slides on a line). Returns out, or null (with
  // *out = target) when the state does not fit its glyph any more: no glyph,
  // its master gone, or node i missing.
  SPOINT* Drag(SPOINT* out, GEOMCONTEXT* context, SPOINT target);
  // Moves the point of kind `pointKind` of node i for the target; returns
  // the displacement it made (0 when node i lacks that point).
  IPOINT MovePoint(SPOINT target);
  // The next curve's C1 re-aimed through the node opposite node i's C2, at its
  // own length L2; the previous curve's C2 likewise opposite C1 at length L1.
  void AimNextHandle();
  void AimPrevHandle();

 private:
  void RunMode(SPOINT& x, GEOMCONTEXT* context);
  void IncludeRedraw(GEOMCONTEXT& context) const;
  SPOINT* At(int32_t n, int k) const;
  bool IsCurve(int32_t n) const;
};

// (round(xy[0]), round(xy[1])), each kept to 16 bits.
SPOINT* RoundToSPoint(SPOINT* out, const double* xy);
