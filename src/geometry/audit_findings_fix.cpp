/*
 * Repairs the outline faults an audit finding names, by turning a curve into a line, deleting a
 * node, inserting one or moving points. The constructors set little more than text ids; the work
 * is in a few shared routines. Deleting findings go through DeleteChecked, which asks the virtual
 * IsExpectedNode first, and curve-splitting ones inherit FA_2INFLECTIONS::Fix. Repairs that move
 * points write the coordinates directly, so they keep one order: check kinds and master, reset the
 * context's bounds, include the nodes, edit, free the TrueType data, include the nodes again.
 */
#include "geometry/audit_findings_fix.h"

#include <cmath>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"

namespace {

// An index outside the glyph gives -1 instead of a node access, so callers can probe n - 1 and n +
// 1 without bounds checks of their own.
int KindOrNone(const GLYPH& glyph, int32_t n) {
  return n >= 0 && n < glyph.NodeCount() ? glyph.GetNode(n)->Kind() : -1;
}

// The master a point-moving repair edits: the context's (the first without a
// context), -1 for a blend view or a master the glyph lacks.
int32_t EditedMaster(const GEOMCONTEXT* context, const GLYPH& glyph) {
  const int32_t m = context ? context->master : 0;
  return m >= 0 && m < glyph.Masters() ? m : -1;
}

// Point-moving repairs call this before and after the edit, so that the context is given the node
// at both its old and its new place.
void IncludeNodeOf(GEOMCONTEXT* context, const GLYPH& glyph, int32_t n) {
  if (context && n >= 0 && n < glyph.NodeCount())
    context->IncludeNode(glyph.GetNode(n), glyph.Masters(), 0);
}

void ResetBoundsOf(GEOMCONTEXT* context) {
  if (context) context->ResetBounds();
}

struct VEC {
  double x = 0;
  double y = 0;
};

VEC VecMinus(SPOINT a, SPOINT b) {
  return VEC{double(a.x) - b.x, double(a.y) - b.y};
}
double VecLength(VEC v) {
  return std::hypot(v.x, v.y);
}

// from + unit(direction) * length, rounded; the zero direction adds nothing.
SPOINT Along(SPOINT from, VEC direction, double length) {
  // From (10, 20) along (3, 4) with length 10 the unit vector is (0.6, 0.8) and the result (16,
  // 28). The tests on d avoid dividing by zero.
  const double d = VecLength(direction);
  const double ux = d > 0 ? direction.x / d : 0;
  const double uy = d > 0 ? direction.y / d : 0;
  return SPOINT::Wrap(RoundHalfDown(from.x + ux * length), RoundHalfDown(from.y + uy * length));
}

// Point 0 of node n takes one coordinate of the node before it, on master m.
int AlignWithPrevious(GEOMCONTEXT* context, GLYPH* glyph, int32_t n, bool keepX) {
  if (!glyph || n < 1 || KindOrNone(*glyph, n) != nLINE) return 0;
  const int before = KindOrNone(*glyph, n - 1);
  if (before != nMOVE && before != nLINE && before != nCURVE) return 0;
  const int32_t m = EditedMaster(context, *glyph);
  if (m < 0) return 0;
  const int masters = glyph->Masters();
  ResetBoundsOf(context);
  IncludeNodeOf(context, *glyph, n);
  const SPOINT previous = glyph->GetNode(n - 1)->Point(0, m, masters);
  SPOINT& p = glyph->GetNode(n)->Point(0, m, masters);
  // With keepX, a line from (100, 200) to (300, 203) ends at (300, 200); without it, one from
  // (100, 200) to (103, 500) ends at (100, 500).
  if (keepX)
    p.y = previous.y;
  else
    p.x = previous.x;
  glyph->FreeTTGlyphData();
  IncludeNodeOf(context, *glyph, n);
  return 1;
}

}  // namespace

FA_STRAIGHTCURVE::FA_STRAIGHTCURVE() {
  name = audit_text::kFlatCurve;
  description = audit_text::kFlatCurveInfo;
}

int FA_STRAIGHTCURVE::Fix(GEOMCONTEXT* context, GLYPH* glyph) {
  if (!glyph || KindOrNone(*glyph, node) != nCURVE) return 0;
  return glyph->NodeToLine(context, node);
}

// Derived classes overwrite expectedKind in their own constructor bodies, which run after this
// initialiser.
FA_C_DUMMY::FA_C_DUMMY() : expectedKind(nCURVE) {
  name = audit_text::kEmptyCurve;
  description = audit_text::kEmptyCurveInfo;
}

bool FA_C_DUMMY::IsExpectedNode(const GLYPH& glyph, int32_t n) const {
  return KindOrNone(glyph, n) == expectedKind;
}

int FA_C_DUMMY::DeleteChecked(GEOMCONTEXT* context, GLYPH* glyph, int32_t n) {
  if (!glyph || !IsExpectedNode(*glyph, n)) return 0;
  ResetBoundsOf(context);
  const int32_t before = glyph->NodeCount();
  glyph->DeleteNode(context, n, 0);
  // Success is judged by the node count, so a deletion that removed nothing reports 0.
  return glyph->NodeCount() < before ? 1 : 0;
}

int FA_C_DUMMY::Fix(GEOMCONTEXT* context, GLYPH* glyph) {
  return DeleteChecked(context, glyph, node);
}

FA_M_DUMMY::FA_M_DUMMY() {
  expectedKind = nMOVE;
  name = audit_text::kEmptyMove;
  description = audit_text::kEmptyMoveInfo;
}

// The empty move and the move that follows it (the finding's node).
bool FA_M_DUMMY::IsExpectedNode(const GLYPH& glyph, int32_t n) const {
  // Here n is the empty move itself, one before the finding's node, so both moves must still be
  // adjacent.
  return KindOrNone(glyph, n) == expectedKind && KindOrNone(glyph, n + 1) == nMOVE;
}

void FA_M_DUMMY::ComputePosition(const GEOMCONTEXT& context, const GLYPH* glyph) {
  if (!glyph || node < 1 || node >= glyph->NodeCount()) return;
  // The position is taken from the empty move at node - 1, although the finding is filed under the
  // move after it.
  position = glyph->GetSegment(context, node - 1, 0, 1.0);
}

int FA_M_DUMMY::Fix(GEOMCONTEXT* context, GLYPH* glyph) {
  // For moves at 4 and 5 the finding holds 5 and node 4 is deleted. A finding at node 0 passes -1,
  // which the kind check turns down.
  return DeleteChecked(context, glyph, node - 1);
}

FA_L_DUMMY::FA_L_DUMMY() {
  expectedKind = nLINE;
  name = audit_text::kEmptyLine;
  description = audit_text::kEmptyLineInfo;
}

FA_CLOSEPATH::FA_CLOSEPATH() {
  expectedKind = nLINE;
  name = audit_text::kClosePath;
  description = audit_text::kClosePathInfo;
}

FA_TWO_VECTORS::FA_TWO_VECTORS() {
  expectedKind = nLINE;
  name = audit_text::kCollinear;
  description = audit_text::kCollinearInfo;
}

FA_VECTOR_DIRECTION_V::FA_VECTOR_DIRECTION_V() {
  name = audit_text::kSemiVertical;
  description = audit_text::kSemiVerticalInfo;
}

int FA_VECTOR_DIRECTION_V::Fix(GEOMCONTEXT* context, GLYPH* glyph) {
  return AlignWithPrevious(context, glyph, node, false);
}

FA_VECTOR_DIRECTION_H::FA_VECTOR_DIRECTION_H() {
  name = audit_text::kSemiHorizontal;
  description = audit_text::kSemiHorizontalInfo;
}

int FA_VECTOR_DIRECTION_H::Fix(GEOMCONTEXT* context, GLYPH* glyph) {
  return AlignWithPrevious(context, glyph, node, true);
}

FA_2INFLECTIONS::FA_2INFLECTIONS() {
  name = audit_text::kTwoInflections;
  description = audit_text::kTwoInflectionsInfo;
}

int FA_2INFLECTIONS::Fix(GEOMCONTEXT* context, GLYPH* glyph) {
  if (!glyph || KindOrNone(*glyph, node) != nCURVE) return 0;
  ResetBoundsOf(context);
  // A negative result from the insertion counts as failure. The derived findings differ only in
  // their texts and share this repair at their own t.
  return glyph->InsertNodeAt(context, node, t, 0) >= 0 ? 1 : 0;
}

FA_WEAK_INFLECTION::FA_WEAK_INFLECTION() {
  name = audit_text::kWeakInflection;
  description = audit_text::kWeakInflectionInfo;
}

FA_CUSP::FA_CUSP() {
  name = audit_text::kCusp;
  description = audit_text::kCuspInfo;
}

FA_LOOP::FA_LOOP() {
  name = audit_text::kLoop;
  description = audit_text::kLoopInfo;
}

FA_EXTREMA::FA_EXTREMA() {
  name = audit_text::kExtremum;
  description = audit_text::kExtremumInfo;
}

FA_WEAKEXTREMA::FA_WEAKEXTREMA() {
  name = audit_text::kWeakExtremum;
  description = audit_text::kWeakExtremumInfo;
}

FA_NOT_SMOOTH::FA_NOT_SMOOTH() {
  name = audit_text::kNotSmooth;
  description = audit_text::kNotSmoothInfo;
}

int FA_NOT_SMOOTH::Fix(GEOMCONTEXT* context, GLYPH* glyph) {
  if (!glyph) return 0;
  const int32_t n = node;
  const int kind = KindOrNone(*glyph, n);
  // The joint is the end of node n, so its outgoing side belongs to node n + 1. If that is a move
  // or does not exist, the repair is refused.
  const int nextKind = KindOrNone(*glyph, n + 1);
  // A line's incoming point is the node before it, which must be on the curve.
  const int beforeKind = KindOrNone(*glyph, n - 1);
  const bool lineIn =
      kind == nLINE && (beforeKind == nMOVE || beforeKind == nLINE || beforeKind == nCURVE);
  if (!(lineIn || kind == nCURVE) || !(nextKind == nLINE || nextKind == nCURVE)) return 0;
  const int32_t m = EditedMaster(context, *glyph);
  if (m < 0) return 0;

  const int masters = glyph->Masters();
  NODE* here = glyph->GetNode(n);
  NODE* next = glyph->GetNode(n + 1);
  const SPOINT P = here->Point(0, m, masters);
  // P is the joint and r the point before it: the line's start, or the curve's second handle. Both
  // are copies, so later writes leave them unchanged.
  const SPOINT r =
      kind == nLINE ? glyph->GetNode(n - 1)->Point(0, m, masters) : here->Point(2, m, masters);
  // p is a reference into the next node, its end for a line or its first handle for a curve;
  // assigning to it moves the outline.
  SPOINT& p = nextKind == nLINE ? next->Point(0, m, masters) : next->Point(1, m, masters);

  ResetBoundsOf(context);
  IncludeNodeOf(context, *glyph, n);
  IncludeNodeOf(context, *glyph, n + 1);
  // With r (0, 0), P (100, 0) and p (150, 2), p turns to (150, 0), keeping its distance from P up
  // to rounding.
  if (kind == nLINE) {
    // The outgoing side is turned about P to continue the incoming line.
    p = Along(P, VecMinus(P, r), VecLength(VecMinus(p, P)));
  } else if (nextKind == nLINE) {
    // The arriving handle continues the outgoing line backwards.
    here->Point(2, m, masters) = Along(P, VecMinus(P, p), VecLength(VecMinus(r, P)));
  } else {
    // Between two curves, a handle lying exactly on an axis is kept and the other is brought onto
    // that axis. If neither does, the joint itself moves onto the line from r to p: r (0, 0), P
    // (50, 4), p (100, 10) puts it near (50, 5).
    SPOINT& arriving = here->Point(2, m, masters);
    // The arriving handle is tested first, so it wins when both are axis-aligned. The second half
    // of each test rules out a handle of zero length, which has no direction.
    if (r.x == P.x && r.y != P.y)
      p.x = P.x;
    else if (r.y == P.y && r.x != P.x)
      p.y = P.y;
    else if (p.x == P.x && p.y != P.y)
      arriving.x = P.x;
    else if (p.y == P.y && p.x != P.x)
      arriving.y = P.y;
    else
      here->Point(0, m, masters) = Along(r, VecMinus(p, r), VecLength(VecMinus(P, r)));
  }
  glyph->FreeTTGlyphData();
  IncludeNodeOf(context, *glyph, n);
  IncludeNodeOf(context, *glyph, n + 1);
  return 1;
}
