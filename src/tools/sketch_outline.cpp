/*
 * Converts a sketch into a contour: start points become move nodes, straight segments line nodes,
 * and runs of curve segments fitted curve nodes. FitRun cuts each segment at its extremes, groups
 * pieces heading the same way and passes each group to MergePieces, which tries a single curve and
 * splits recursively where the fit is poor. The members pieces, flags and output are reset for
 * each run, while work and segmentFlags carry the current segment to CollectPiece. MergePieces
 * refills polyline and lengths as it recurses, so their contents must be used before the recursive
 * calls.
 */
#include "tools/sketch_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/contour.h"
#include "model/curve_approx.h"

namespace {

using namespace sketch;

SPOINT NodePoint(const IPOINT& p) {
  return SPOINT(SketchToNodeCoordinate(p.x), SketchToNodeCoordinate(p.y));
}

void AppendPointNode(CONTOUR* contour, int32_t masters, uint16_t header, const IPOINT& p) {
  NODE_BUFFER buffer;
  buffer.node.header = header;
  SetNodePoint(buffer.get(), masters, 0, NodePoint(p));
  contour->AppendNode(buffer.get());
}

void AppendCurveNode(CONTOUR* contour, int32_t masters, uint16_t header, const CURVE& c) {
  NODE_BUFFER buffer;
  buffer.node.header = header;
  // Slot 0 takes the end point, slots 1 and 2 the controls. The curve's start is not stored, since
  // the node before already holds it.
  SetNodePoint(buffer.get(), masters, 0, NodePoint(c.p3));
  SetNodePoint(buffer.get(), masters, 1, NodePoint(c.p1));
  SetNodePoint(buffer.get(), masters, 2, NodePoint(c.p2));
  contour->AppendNode(buffer.get());
}

double Distance(const POLYLINE_POINT& a, const POLYLINE_POINT& b) {
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

}  // namespace

int16_t SketchToNodeCoordinate(double v) {
  // Halves round down: 2.5 gives 2 and -2.5 gives -3.
  const double r = std::ceil(v / kUnitsPerFontUnit - 0.5);
  if (!(r >= -32768.0)) return -32768;  // NaN goes low too
  if (r > 32767.0) return 32767;
  return int16_t(r);
}

bool SketchFitsOutline(const SKETCH& sketch) {
  for (const SKETCHPOINT& p : sketch.points) {
    for (const int32_t v : {p.x, p.y}) {
      // This must stay the same rounding as in SketchToNodeCoordinate, so that false means exactly
      // that some coordinate would be clamped.
      const double r = std::ceil(double(v) / kUnitsPerFontUnit - 0.5);
      if (r < -32768.0 || r > 32767.0) return false;
    }
  }
  return true;
}

std::unique_ptr<CONTOUR> SKETCHOUTLINE::BuildOutline(int32_t masters) {
  auto contour = std::make_unique<CONTOUR>();
  contour->Init(masters);
  masters_ = contour->Masters();
  const std::vector<SKETCHPOINT>& pts = sketch_.points;
  const int32_t count = int32_t(pts.size());
  int32_t r = -1;
  for (int32_t i = 0; i < count; ++i) {
    const SKETCHPOINT& p = pts[size_t(i)];
    const uint16_t smooth = (p.kind & kTangent) ? nSMOOTH : nSHARP;
    if (i == 0 || (p.kind & kStart)) {
      if (r >= 0) FitRun(r, i - 1, contour.get());
      r = -1;
      AppendPointNode(contour.get(), masters_, uint16_t(nMOVE | smooth), IPOINT{p.x, p.y});
    } else if (p.kind & kCurve) {
      // A run starts at the point before its first curve point, where that curve leaves. For
      // start, curve, curve, corner the corner closes the run as FitRun(0, 3) and gets its node
      // from the fit, not a line node.
      if (r < 0) r = i - 1;
    } else if (r >= 0) {
      FitRun(r, i, contour.get());
      r = -1;
    } else {
      AppendPointNode(contour.get(), masters_, uint16_t(nLINE | smooth), IPOINT{p.x, p.y});
    }
  }
  if (r >= 0) FitRun(r, count - 1, contour.get());
  return contour;
}

void SKETCHOUTLINE::FitRun(int32_t a, int32_t b, CONTOUR* contour) {
  pieces.clear();
  flags.clear();
  output.clear();
  const std::vector<SKETCHPOINT>& pts = sketch_.points;
  const SKETCHPOINT& pa = pts[size_t(a)];
  const SKETCHPOINT& pb = pts[size_t(b)];
  uint8_t endFlag = 0;
  // The corner bit wins over the others. A run ending on a curve point is smooth there only if it
  // closes on its own start within 3 units on each axis.
  if (pb.kind & kCorner) {
    endFlag = 0;
  } else if (pb.kind & kCurve) {
    const bool closes =
        std::llabs(int64_t(pb.x) - pa.x) <= 3 && std::llabs(int64_t(pb.y) - pa.y) <= 3;
    endFlag = closes ? kSmoothEnd : 0;
  } else if (pb.kind & kTangent) {
    endFlag = kSmoothEnd;
  }
  for (int32_t i = a; i < b; ++i) {
    IPOINT c[4];
    sketch_.SegmentBezier(i, i + 1, c, nullptr);
    work = CURVE(c[0], c[1], c[2], c[3]);
    segmentFlags = 0;
    if (!(pts[size_t(i)].kind & kCorner)) segmentFlags |= kSmoothStart;
    segmentFlags |= (i + 1 < b) ? kSmoothEnd : uint8_t(endFlag & kSmoothEnd);
    work.SplitAtExtremes([this](double t0, double t1) { CollectPiece(t0, t1); }, 3);
  }
  if (!pieces.empty()) {
    const int32_t last = int32_t(pieces.size()) - 1;
    auto chord = [this](int32_t k) {
      const CURVE& c = pieces[size_t(k)];
      return IPOINT{c.p3.x - c.p0.x, c.p3.y - c.p0.y};
    };
    IPOINT d0 = chord(0);
    int64_t dx = d0.x, dy = d0.y;
    int32_t g = 0;
    for (int32_t k = 1; k <= last; ++k) {
      const IPOINT d = chord(k);
      // A group ends when a chord turns against the summed direction on either axis: after (10,
      // 5), a chord of (8, -1) starts a new group. A zero component does not split.
      if (d.x * dx < 0 || d.y * dy < 0) {
        MergePieces(g, k - 1, 0, 1);
        g = k;
        dx = d.x;
        dy = d.y;
      } else {
        dx += d.x;
        dy += d.y;
      }
    }
    MergePieces(g, last, 0, 1);
  }
  const int32_t n = int32_t(output.size());
  for (int32_t k = 0; k < n; ++k) {
    const bool sharp = k == n - 1 && (pb.kind & kCorner);
    AppendCurveNode(contour, masters_, uint16_t(nCURVE | (sharp ? nSHARP : nSMOOTH)),
                    output[size_t(k)]);
  }
}

void SKETCHOUTLINE::CollectPiece(double t0, double t1) {
  pieces.push_back(work.SubCurve(t0, t1));
  uint8_t f = 0;
  // A cut inside a segment is smooth on both sides, as both pieces come from one curve; only the
  // segment's own ends look at segmentFlags.
  if (t0 != 0 || (segmentFlags & kSmoothStart)) f |= kSmoothStart;
  if (t1 != 1 ? true : (segmentFlags & kSmoothEnd) != 0) f |= kSmoothEnd;
  flags.push_back(f);
}

void SKETCHOUTLINE::AppendUnmerged(int32_t s, int32_t e, double ta, double tb) {
  output.push_back(pieces[size_t(s)].SubCurve(ta, 1));
  for (int32_t k = s + 1; k < e; ++k)
    output.push_back(pieces[size_t(k)]);
  output.push_back(pieces[size_t(e)].SubCurve(0, tb));
}

// Covers pieces s to e, starting at ta within the first and stopping at tb within the last.
// Results are appended to output in path order, so the left part of a split must be handled before
// the right.
void SKETCHOUTLINE::MergePieces(int32_t s, int32_t e, double ta, double tb, int32_t depth) {
  if (s > e) return;
  if (s == e) {
    output.push_back(pieces[size_t(s)].SubCurve(ta, tb));
    return;
  }
  const CURVE a = pieces[size_t(s)].SplitRight(ta);
  const CURVE b = pieces[size_t(e)].SplitLeft(tb);
  const double ex = double(b.p3.x) - a.p0.x, ey = double(b.p3.y) - a.p0.y;
  // When the ends nearly meet, no fit is tried; the outer handles of the two end pieces form the
  // curve.
  if (ex * ex + ey * ey < kCloseEndsSquared) {
    output.push_back(CURVE(a.p0, a.p1, b.p2, b.p3));
    return;
  }
  const IPOINT startDir =
      (flags[size_t(s)] & kSmoothStart) ? IPOINT{a.p1.x - a.p0.x, a.p1.y - a.p0.y} : IPOINT{0, 0};
  const IPOINT endDir =
      (flags[size_t(e)] & kSmoothEnd) ? IPOINT{b.p2.x - b.p3.x, b.p2.y - b.p3.y} : IPOINT{0, 0};

  // The range as one polyline, its steps numbered across the pieces.
  polyline.clear();
  lengths.clear();
  polyline.push_back(POLYLINE_POINT{a.p0.x, a.p0.y, 0});
  double total = 0;
  for (int32_t k = s; k <= e; ++k) {
    const CURVE& piece = k == s ? a : (k == e ? b : pieces[size_t(k)]);
    POLYLINE_POINT buffer[kMaxFlattenSteps + 1];
    const int m = piece.FlattenToPolyline(buffer, kMaxFlattenSteps);
    for (int j = 0; j < m; ++j) {
      POLYLINE_POINT q = buffer[j];
      q.step += kMaxFlattenSteps * (k - s);
      total += Distance(polyline.back(), q);
      polyline.push_back(q);
    }
    lengths.push_back(total);
  }

  // The fit keeps its arena until both halves of a split are done.
  CURVEAPPROX fit;
  fit.BeginRecording(DPOINT{double(a.p0.x), double(a.p0.y)});
  fit.AddCurve(a);
  for (int32_t k = s + 1; k < e; ++k)
    fit.AddCurve(pieces[size_t(k)]);
  fit.AddCurve(b);
  CURVE q;
  fit.RefitRecorded(&q, startDir, endDir, kMaxFlattenSteps);

  bool accepted = false;
  double worstT = 0;
  // A range spanning less than half of each of two neighbouring pieces is accepted without
  // measuring.
  if (e == s + 1 && ta > 0.5 && tb < 0.5) {
    accepted = true;
  } else {
    IPOINT flat[kMaxFlattenSteps];
    const int m = q.Flatten(flat, kMaxFlattenSteps);
    double worst = -1;
    bool passed = true;
    const int last = int(polyline.size()) - 1;
    for (int j = 0; j + 1 < m; ++j) {
      HITTEST hit(flat[j].x, flat[j].y, kFitCheckTolerance);
      if (!q.HitPolyline(&hit, polyline.data(), last)) {
        passed = false;
        break;
      }
      // The worst sample decides acceptance, and its parameter steers the split below. The curve's
      // last flattened point is not tested.
      if (hit.distanceSquared > worst) {
        worst = hit.distanceSquared;
        worstT = hit.t;
      }
    }
    accepted = passed && std::sqrt(std::max(worst, 0.0)) < kFitError;
  }
  if (accepted) {
    output.push_back(q);
    return;
  }

  // Split the range near its worst point.
  const int32_t span = e - s;
  const double lt = lengths.empty() ? 0 : lengths.back();
  // The cut lies midway between the worst spot and the middle of the range: for a length of 100
  // and worstT 0.8 it falls at 65, not 80, which keeps the halves more even.
  const double t = 0.5 * (lt * worstT + 0.5 * lt);
  int32_t n = -1;
  for (int32_t k = 0; k <= span; ++k) {
    if (lengths[size_t(k)] > t) {
      n = k;
      break;
    }
  }
  if (n < 0) n = span / 2;
  const double before = n == 0 ? 0 : lengths[size_t(n - 1)];
  // Turns the length into a fraction of piece n: with lengths 40 and 100 and t = 65, n is 1 and u
  // is 25/60. The first and last pieces are trimmed, so their fraction is mapped back to the whole
  // piece.
  double u = (t - before) / (lengths[size_t(n)] - before);
  if (n == 0) u = ta + u * (1 - ta);
  if (n == span) u = tb * u;
  if (forcedSplit) u = *forcedSplit;
  // A piece of zero length can make u non-finite. Then, or past the depth limit, the pieces go out
  // as they are, so the recursion ends.
  if (!std::isfinite(u) || depth > kMaxMergeDepth) {
    AppendUnmerged(s, e, ta, tb);
    return;
  }
  // Cuts close to a piece's end move onto the boundary to avoid slivers. One side may then be
  // empty, with s > e, and its call returns at once.
  if (u < 0.05) u = 0;
  if (u > 0.95) u = 1;
  const int32_t at = s + n;
  if (u == 0) {
    MergePieces(s, at - 1, ta, 1, depth + 1);
    MergePieces(at, e, 0, tb, depth + 1);
  } else if (u < 1) {
    MergePieces(s, at, ta, u, depth + 1);
    MergePieces(at, e, u, tb, depth + 1);
  } else {
    MergePieces(s, at, ta, 1, depth + 1);
    MergePieces(at + 1, e, 0, tb, depth + 1);
  }
}

std::unique_ptr<CONTOUR> BuildSketchOutline(const SKETCH& sketch, int32_t masters) {
  SKETCHOUTLINE converter(sketch);
  return converter.BuildOutline(masters);
}
