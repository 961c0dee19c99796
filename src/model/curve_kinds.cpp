// Curve-kind conversion: cubic curves to quadratic runs and back, for a whole
// glyph and for one segment, and the splitting of cubics at their inflections.
//
// A whole-glyph conversion rebuilds the outline through a sink from master 0,
// so every master gets master 0's converted geometry: the two kinds do not
// keep node-for-node compatibility between masters anyway.
#include "model/curve_kinds.h"

#include <cstdint>
#include <new>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/model_helpers.h"
#include "model/points.h"

namespace {

// Inflections this close to an end would cut off slivers of no use.
constexpr double kEndMargin = 0.05;

}  // namespace

void NO_PEREGIB_ITERATOR::CurveTo(const CURVE& c) {
  // The coefficients give out[0] t^2 - out[1] t + out[2] = 0 at the inflections.
  double v[3];
  c.InflectionCoefficients(v);
  double roots[2];
  const int found = SolveQuadraticInUnitRange(roots, v[0], -v[1], v[2]);
  double t[2];
  int n = 0;
  for (int i = 0; i < found; ++i)
    if (roots[i] > kEndMargin && roots[i] < 1.0 - kEndMargin) t[n++] = roots[i];
  // Roots come smaller first; equal ones would leave a piece of no length.
  if (n == 2 && t[0] == t[1]) n = 1;
  if (n == 0) {
    next->CurveTo(c);
  } else if (n == 1) {
    next->CurveTo(c.SplitLeft(t[0]));
    next->CurveTo(c.SplitRight(t[0]));
  } else {
    next->CurveTo(c.SubCurve(0.0, t[0]));
    next->CurveTo(c.SubCurve(t[0], t[1]));
    next->CurveTo(c.SubCurve(t[1], 1.0));
  }
}

TO_CURVES_ITERATOR::~TO_CURVES_ITERATOR() {
  DropRun();
}

void TO_CURVES_ITERATOR::DropRun() {
  fitter.reset();
  runSink.reset();
  runOutline.reset();
  runOpen = 0;
}

void TO_CURVES_ITERATOR::MoveTo(const IPOINT& p) {
  next->MoveTo(p);
  start = p;
}

void TO_CURVES_ITERATOR::QuadTo(const SHORTSPLINE& s, int last) {
  if (!runOpen) {
    runOutline = std::make_unique<CONTOUR>(1);
    runSink = std::make_unique<SIMPLE_ITERATOR>(runOutline.get());
    fitter = std::make_unique<CURVE_FITTER>(runSink.get());
    runOpen = 1;
    fitter->Start(Half(s.p0));
  }
  fitter->AddPoint(Half(s.p1), 0);
  if (last) FinishRun(Half(s.p2));
}

void TO_CURVES_ITERATOR::ClosePath() {
  if (runOpen) FinishRun(start);
  next->ClosePath();
}

void TO_CURVES_ITERATOR::FinishRun(const IPOINT& p) {
  fitter->AddPoint(p, 1);
  // Node 0 is the run's start, already the current point of the next visitor.
  runOutline->Iterate(*next, 0, 1);
  DropRun();
}

void TO_SPLINES_ITERATOR::CurveTo(const CURVE& c) {
  TO_SPLINES_HELPER helper(next);
  helper.Begin(c);
  helper.ConvertCurve(c);
}

void TO_SPLINES_HELPER::Begin(const CURVE& c) {
  skipLine = 1;
  haveControl = 0;
  Start(c);
  skipLine = 0;
}

void TO_SPLINES_HELPER::Emit(const IPOINT& p, int onCurve) {
  if (haveControl) {
    if (!onCurve) {
      // Two off-curve points in a row: the piece ends at their midpoint
      // (doubled, their sum), where the next piece starts.
      piece.p2 = PointSum(piece.p1, p);
      piece.p1 = Twice(piece.p1);
      next->QuadTo(piece, 0);
      piece.p0 = piece.p2;
      piece.p1 = p;
      last = piece.p2;
      return;
    }
    piece.p2 = Twice(p);
    piece.p1 = Twice(piece.p1);
    next->QuadTo(piece, 1);
    haveControl = 0;
  } else if (onCurve) {
    if (!skipLine) next->LineTo(p);
    skipLine = 0;
  } else {
    piece.p0 = Twice(last);
    piece.p1 = p;
    haveControl = 1;
  }
  last = p;
}

void CURVE_TO_BSPLINE::Emit(const IPOINT& p, int onCurve) {
  NODE_BUFFER buffer;
  buffer.node.header = onCurve ? nLINE : nOFF;
  SetNodePoint(&buffer.node, target->Masters(), 0, SPOINT::Wrap(p.x, p.y));
  target->AppendNode(&buffer.node);
}

int CONTOUR::CurveToQuadratic(GEOMCONTEXT* context, int32_t a) {
  const int masters = Masters();
  if (!context || context->master < 0 || context->master >= masters) return 0;
  if (a < 1 || a >= NodeCount() || Error() || GetNode(a)->Kind() != nCURVE) return 0;
  const int m = context->master;

  context->IncludeNode(GetNode(a - 1), masters, 0);
  context->IncludeNode(GetNode(a), masters, 0);

  CONTOUR work(masters);
  {
    auto point = [&](int32_t i, int k) {
      return ShortPointToPoint(GetNode(i)->Point(k, m, masters));
    };
    const CURVE c(point(a - 1, 0), point(a, 1), point(a, 2), point(a, 0));
    CURVE_TO_BSPLINE approximation(&work);
    approximation.Start(c);
    approximation.ConvertCurve(c);
  }
  const int32_t k = work.NodeCount();
  // Room for the new nodes comes first, so that running out of memory changes
  // nothing.
  if (work.Error() || k < 2) return 0;
  Reserve(work.UsedBytes());
  if (Error()) return 0;

  // The new nodes change kinds and numbers: the hinting program and the
  // replacement table name the old ones.
  FreeTrueTypeData();
  // The points before the end go in before the curve node, which then becomes
  // a line in place: links and the current node on the curve's end stay on it.
  const int32_t end = a + k - 2;
  if (k > 2) {
    ShiftNodeRefs(context, a, k - 2);
    InsertNodes(work, a, 1, k - 2);
  }
  InsertNode(work.GetNode(k - 1), end);
  DeleteNode(end + 1);
  NodesRenumbered();
  context->IncludeNodes(*this, a - 1, end);
  return 1;
}

namespace {

// Walks master 0 of the glyph through the converter into a work outline of
// all its masters, which the glyph then adopts with its links kept on the
// nodes at their positions. False, with the glyph unchanged, when memory ran
// out on the way.
template <class CONVERTER>
bool ReplaceByConverted(GLYPH& glyph) {
  CONTOUR work(glyph.Masters());
  try {
    SIMPLE_ITERATOR sink(&work);
    CONVERTER converter(&sink);
    glyph.Iterate(converter, 0, 0);
  } catch (int) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (work.Error()) return false;
  glyph.BeginStructureChange();
  glyph.Adopt(work);
  glyph.EndStructureChange();
  return true;
}

}  // namespace

void GLYPH::ConvertToQuadratic() {
  ReplaceByConverted<TO_SPLINES_ITERATOR>(*this);
}

void GLYPH::ConvertToCubic() {
  if (ReplaceByConverted<TO_CURVES_ITERATOR>(*this)) CheckConnections(nullptr);
}
