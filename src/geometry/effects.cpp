// The effects built from offset outlines: drop shadow, college outline and 3D
// extrusion, with the iterator that sweeps an outline along a vector.
//
// Each effect builds its whole result in work outlines first and puts it in
// place only when every overlap step has succeeded: a failing step leaves the
// glyph exactly as it was (outline, hints, links, TrueType data) and its code
// is returned.
#include "geometry/effects.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "geometry/contour_stroker.h"
#include "geometry/doubled_units.h"
#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/segments.h"
#include "model/simple_iterator.h"

std::unique_ptr<CONTOUR> SpreadMaster(const CONTOUR& outline, int32_t m) {
  auto copy = std::make_unique<CONTOUR>(outline.Masters());
  copy->Copy(outline);
  copy->ExpandLayer(m);
  return copy;
}

std::unique_ptr<CONTOUR> OffsetOutline(const CONTOUR& source, double widthX, double widthY,
                                       int32_t style) {
  CONTOUR_STROKER stroker;
  stroker.Init(source);
  stroker.widthX = widthX;
  stroker.widthY = widthY;
  stroker.style = style;
  stroker.Run();
  std::unique_ptr<CONTOUR> result(stroker.result);
  stroker.result = nullptr;
  // The callers merge and append what comes back; nothing stroked is an
  // empty outline, not a missing one.
  if (!result) result = std::make_unique<CONTOUR>(source.Masters());
  return result;
}

namespace {

// The offsets of the effects: the same distance both ways, wide mitred corners.
std::unique_ptr<CONTOUR> EffectOffset(const CONTOUR& source, double width) {
  return OffsetOutline(source, width, width, CONTOUR_STROKER::kWideMitre);
}

// The master an effect works on: -1 stands for master 0; -2 for one the glyph
// lacks.
int32_t EffectMaster(const GLYPH& glyph, int master) {
  if (master == -1) return 0;
  if (master < 0 || master >= glyph.Masters()) return -2;
  return master;
}

int32_t Merge(EFFECT_MERGE merge, CONTOUR& outline, int32_t m) {
  return merge ? merge(outline, m) : RemoveOverlapOfMaster(outline, m);
}

void Append(CONTOUR& to, const CONTOUR& from) {
  if (from.NodeCount() > 0) to.AppendNodes(from, 0, from.NodeCount());
}

// Puts the decorated outline in place: master m of the glyph on every master
// (reversed into a counter when asked), then the decoration's contours. The
// node structure is rebuilt, so links are held as hints at their positions
// meanwhile and what names the old nodes is dropped.
int Commit(GLYPH& glyph, int32_t m, bool reverseLetter,
           std::initializer_list<const CONTOUR*> decoration) {
  CONTOUR result(glyph.Masters());
  result.Copy(glyph);
  result.ExpandLayer(m);
  if (reverseLetter) result.ReverseAll();
  for (const CONTOUR* part : decoration)
    Append(result, *part);
  if (result.Error() != 0) return kNoMemory;
  glyph.BeginStructureChange();
  glyph.Adopt(result);
  glyph.EndStructureChange();
  return 0;
}

// Twice the signed area of a closed polygon, from differences to its first
// corner so that outline coordinates give exact products.
double TwiceArea(std::initializer_list<IPOINT> corners) {
  const IPOINT* p = corners.begin();
  const double x0 = p[0].x;
  const double y0 = p[0].y;
  const size_t n = corners.size();
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const IPOINT& a = p[i];
    const IPOINT& b = p[(i + 1) % n];
    sum += (double(a.x) - x0) * (double(b.y) - y0) - (double(b.x) - x0) * (double(a.y) - y0);
  }
  return sum;
}

// A rounded mapped coordinate held far inside 32 bits.
int32_t HeldRound(double v) {
  constexpr double kLimit = 1 << 29;
  const double r = std::ceil(v - 0.5);
  return int32_t(r < -kLimit ? -kLimit : r > kLimit ? kLimit : r);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drop shadow

int EFFECT_SHADOW::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const int32_t m = EffectMaster(*glyph, master);
  if (m < 0) return 0;
  const auto source = SpreadMaster(*glyph, m);
  const auto shadow = EffectOffset(*source, double(weight));
  CONTOUR both(glyph->Masters());
  both.Copy(*shadow);
  // Moved with a clamp: the outline's own shift wraps, and a copy carried
  // past the 16-bit edge would fold round to the far side of the plane.
  for (int32_t i = 0; i < shadow->NodeCount(); ++i) {
    NODE* node = shadow->GetNode(i);
    for (int k = 0; k < node->PointCount(); ++k) {
      SPOINT& p = node->Point(k, m, shadow->Masters());
      p = SPOINT::Clamped(int64_t(p.x) + shadowX, int64_t(p.y) + shadowY);
    }
  }
  Append(both, *shadow);
  if (both.Error() != 0) return kNoMemory;
  const int32_t code = Merge(merge, both, m);
  if (code != 0) return code;
  return Commit(*glyph, m, true, {&both});
}

// ---------------------------------------------------------------------------
// College outline

int EFFECT_COLLEGE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const int32_t m = EffectMaster(*glyph, master);
  if (m < 0) return 0;
  // The box of the drawn curves, not of their handles: a letter whose
  // box starts at the origin keeps it.
  SRECT box;
  glyph->GetBoundingRect(m, &box, nullptr, 0.0);
  const double outer = double(distance) + double(weight);
  const auto source = SpreadMaster(*glyph, m);
  const auto gap = EffectOffset(*source, double(distance));
  int32_t code = Merge(merge, *gap, m);
  if (code != 0) return code;
  const auto band = EffectOffset(*source, outer);
  code = Merge(merge, *band, m);
  if (code != 0) return code;
  gap->ReverseAll();
  code = Commit(*glyph, m, false, {gap.get(), band.get()});
  if (code != 0) return code;

  // Shrink the result back into the letter's box: a glyph whose box starts at
  // the origin keeps its box. An empty box, or a denominator that is not
  // positive (a negative gap wider than the letter), would mirror or blow up
  // the glyph, so the size is then kept as it is.
  const double g = 2.0 * outer;
  auto factor = [&](double size) {
    const double denominator = size + g;
    return box.IsEmpty() || denominator <= 0 ? 1.0 : size / denominator;
  };
  const double scale[2] = {factor(double(box.xMax) - box.xMin),
                           factor(double(box.yMax) - box.yMin)};
  const int16_t shift = ClampToInt16(int64_t(std::llround(std::fmax(-1e9, std::fmin(1e9, outer)))));
  const SPOINT offset(shift, shift);
  const SPOINT origin(0, 0);
  for (int32_t i = 0; i < glyph->Masters(); ++i) {
    // The parts every master shares move and scale once.
    glyph->Shift(i, &offset, i == 0 ? 0 : GLYPH::kShiftKeepShared);
    glyph->Scale(i, scale, &origin, 15 | (i == 0 ? 0 : GLYPH::kTransformKeepShared));
  }
  return 0;
}

// ---------------------------------------------------------------------------
// 3D extrusion

EFFECT_3D_ITERATOR::EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* n, IPOINT v) : next(n), vector(v) {
  const double length = std::hypot(double(v.x), double(v.y));
  if (length > 0) {
    unitX = v.x / length;
    unitY = v.y / length;
  }
}

void EFFECT_3D_ITERATOR::Begin() {
  if (next) next->Begin();
}

void EFFECT_3D_ITERATOR::End() {
  if (next) next->End();
}

void EFFECT_3D_ITERATOR::MoveTo(const IPOINT& p) {
  current = start = p;
}

void EFFECT_3D_ITERATOR::LineTo(const IPOINT& p) {
  LineSegment(VECTOR{current, p});
}

void EFFECT_3D_ITERATOR::LineSegment(const VECTOR& segment) {
  const IPOINT& a = segment.p0;
  const IPOINT& b = segment.p1;
  const IPOINT av = MovedPoint(a, vector.x, vector.y);
  const IPOINT bv = MovedPoint(b, vector.x, vector.y);
  if (next) {
    if (TwiceArea({a, b, bv, av}) >= 0) {
      next->MoveTo(a);
      next->LineTo(b);
      next->LineTo(bv);
      next->LineTo(av);
    } else {
      next->MoveTo(b);
      next->LineTo(a);
      next->LineTo(av);
      next->LineTo(bv);
    }
    next->ClosePath();
  }
  current = b;
}

void EFFECT_3D_ITERATOR::QuadTo(const SHORTSPLINE& piece, int) {
  // Quadratic pieces come in doubled coordinates: the vector is doubled with
  // them, and the points passed as font units are halved.
  const int64_t vx = 2 * int64_t(vector.x);
  const int64_t vy = 2 * int64_t(vector.y);
  const IPOINT& p0 = piece.p0;
  const IPOINT& p1 = piece.p1;
  const IPOINT& p2 = piece.p2;
  const IPOINT p0v = MovedPoint(p0, vx, vy);
  const IPOINT p1v = MovedPoint(p1, vx, vy);
  const IPOINT p2v = MovedPoint(p2, vx, vy);
  if (next) {
    if (TwiceArea({p0, p1, p2, p2v, p1v, p0v}) >= 0) {
      next->MoveTo(Half(p0));
      next->QuadTo(SHORTSPLINE{p0, p1, p2}, 1);
      next->LineTo(Half(p2v));
      next->QuadTo(SHORTSPLINE{p2v, p1v, p0v}, 1);
    } else {
      next->MoveTo(Half(p2));
      next->QuadTo(SHORTSPLINE{p2, p1, p0}, 1);
      next->LineTo(Half(p0v));
      next->QuadTo(SHORTSPLINE{p0v, p1v, p2v}, 1);
    }
    next->ClosePath();
  }
  current = Half(p2);
}

void EFFECT_3D_ITERATOR::CurveBand(const CURVE& c) {
  const IPOINT p0v = MovedPoint(c.p0, vector.x, vector.y);
  const IPOINT p1v = MovedPoint(c.p1, vector.x, vector.y);
  const IPOINT p2v = MovedPoint(c.p2, vector.x, vector.y);
  const IPOINT p3v = MovedPoint(c.p3, vector.x, vector.y);
  if (next) {
    if (TwiceArea({c.p0, c.p1, c.p2, c.p3, p3v, p2v, p1v, p0v}) >= 0) {
      next->MoveTo(c.p0);
      next->CurveTo(c);
      next->LineTo(p3v);
      next->CurveTo(CURVE(p3v, p2v, p1v, p0v));
    } else {
      next->MoveTo(c.p3);
      next->CurveTo(CURVE(c.p3, c.p2, c.p1, c.p0));
      next->LineTo(p0v);
      next->CurveTo(CURVE(p0v, p1v, p2v, p3v));
    }
    next->ClosePath();
  }
  current = c.p3;
}

void EFFECT_3D_ITERATOR::CurveTo(const CURVE& curve) {
  // In the frame of the vector (across it, along it) the curve's tangent is
  // parallel to the vector where the mapped x has an extreme: there the band
  // would fold over itself, so the curve is cut there first.
  const double x0 = curve.p0.x;
  const double y0 = curve.p0.y;
  auto map = [&](const IPOINT& p) {
    const double dx = double(p.x) - x0;
    const double dy = double(p.y) - y0;
    const double along = dx * unitX + dy * unitY;
    const double across = dx * unitY - dy * unitX;
    return IPOINT{HeldRound(x0 + across), HeldRound(y0 + along)};
  };
  const CURVE mapped(curve.p0, map(curve.p1), map(curve.p2), map(curve.p3));
  // The split state lives in this call's frame, so extrusions may run side by
  // side and nest.
  mapped.SplitAtExtremes(
      [this, &curve](double t0, double t1) { CurveBand(curve.SubCurve(t0, t1)); }, 1);
}

void EFFECT_3D_ITERATOR::ClosePath() {
  if (!(current == start)) LineSegment(VECTOR{current, start});
}

int EFFECT_3D::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const int32_t m = EffectMaster(*glyph, master);
  if (m < 0) return 0;
  const auto source = SpreadMaster(*glyph, m);
  // The body is swept from an outline 3 units inside the final offset; the
  // last 3 units come from offsetting that outline again, which rounds off
  // the seams between the bands.
  const auto inner = EffectOffset(*source, double(weight) - 3.0);
  CONTOUR body(glyph->Masters());
  {
    SIMPLE_ITERATOR sink(&body);
    EFFECT_3D_ITERATOR sweep(&sink, IPOINT{extrudeX, extrudeY});
    inner->Iterate(sweep, m, 0);
  }
  if (body.Error() != 0) return kNoMemory;
  int32_t code = Merge(merge, body, m);
  if (code != 0) return code;
  const auto band = EffectOffset(*inner, 3.0);
  code = Merge(merge, *band, m);
  if (code != 0) return code;
  Append(body, *band);
  if (body.Error() != 0) return kNoMemory;
  code = Merge(merge, body, m);
  if (code != 0) return code;
  return Commit(*glyph, m, true, {&body});
}
