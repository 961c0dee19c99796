// Properties of the overlap engine over seeded random outlines: every
// operation ends with code 0 and well-formed closed contours that run along
// the input's outline and cross themselves no further than the rounding to
// whole units and the flattening of curves explain, the areas of union,
// intersection and difference agree with each other, and FreeType's rendering
// of each result matches the rendering of the inputs it stands for.
//
// Everything is measured independently of the engine: areas by Green's
// formula on the Bezier control points, rasters by FreeType's monochrome
// rasteriser (non-zero rule unless a case asks for even-odd), distances
// against a fine flattening of our own.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/segments.h"
#include "model/simple_iterator.h"
#include "support/font_outlines.h"
#include "support/freetype_raster.h"
#include "support/outline_raster.h"
#include "support/outline_fixtures.h"

namespace {

// ---------------------------------------------------------------------------
// Paths as the engine hands them out, in doubled units so that the half units
// of quadratic pieces stay exact.

struct PathSegment {
  int order = 1;         // 1 line, 2 quadratic, 3 cubic
  IPOINT p[4]{};         // doubled; p[order] is the end
  bool closing = false;  // the straight line a ClosePath draws back to the start
};

using PathContour = std::vector<PathSegment>;

IPOINT Doubled(const IPOINT& p) {
  return IPOINT{2 * p.x, 2 * p.y};
}

// Records a walk (an outline's or a result glyph's) as doubled segments and
// notes every break of the visitor protocol: calls outside Begin/End, segments
// outside a contour, empty contours, and segments that do not start where the
// previous one ended. A line or cubic point halved by truncation may lie one
// doubled unit from the exact end of a quadratic piece next to it; each
// segment is chained from the previous end so that the recorded contours are
// closed exactly.
class PathCapture : public CONTOUR_ITERATOR {
 public:
  std::vector<PathContour> contours;
  std::vector<std::string> problems;

  void Begin() override {
    if (begun_) Problem("second Begin");
    begun_ = true;
  }
  void MoveTo(const IPOINT& p) override {
    if (!begun_ || ended_) Problem("MoveTo outside Begin/End");
    if (open_) Problem("MoveTo inside an open contour");
    contours.emplace_back();
    start_ = current_ = Doubled(p);
    open_ = true;
  }
  void LineTo(const IPOINT& p) override { Add(1, {current_, Doubled(p)}); }
  void LineSegment(const VECTOR& v) override { Add(1, {Doubled(v.p0), Doubled(v.p1)}); }
  void CurveTo(const CURVE& c) override {
    Add(3, {Doubled(c.p0), Doubled(c.p1), Doubled(c.p2), Doubled(c.p3)});
  }
  void QuadTo(const SHORTSPLINE& s, int) override { Add(2, {s.p0, s.p1, s.p2}); }
  void ClosePath() override {
    if (!open_) {
      Problem("ClosePath without a contour");
      return;
    }
    if (contours.back().empty()) Problem("contour without segments of any length");
    if (!(current_ == start_)) {
      PathSegment s;
      s.p[0] = current_;
      s.p[1] = start_;
      s.closing = true;
      contours.back().push_back(s);
    }
    open_ = false;
  }
  void End() override {
    if (!begun_ || ended_) Problem("End without Begin");
    if (open_) Problem("End inside an open contour");
    ended_ = true;
  }

  bool Complete() const { return begun_ && ended_; }

 private:
  void Add(int order, std::initializer_list<IPOINT> points) {
    if (!open_) {
      Problem("segment outside a contour");
      return;
    }
    PathSegment s;
    s.order = order;
    std::copy(points.begin(), points.end(), s.p);
    if (std::abs(s.p[0].x - current_.x) > 1 || std::abs(s.p[0].y - current_.y) > 1)
      Problem("segment starts at " + fixtures::PathRecorder::P(s.p[0]) + " (doubled), not at " +
              fixtures::PathRecorder::P(current_));
    s.p[0] = current_;
    if (order == 1 && s.p[1] == current_) return;
    current_ = s.p[order];
    contours.back().push_back(s);
  }
  void Problem(const std::string& text) {
    if (problems.size() < 8) problems.push_back(text);
  }

  bool begun_ = false;
  bool ended_ = false;
  bool open_ = false;
  IPOINT start_{};
  IPOINT current_{};
};

int64_t Cross(const IPOINT& a, const IPOINT& b) {
  return int64_t(a.x) * b.y - int64_t(a.y) * b.x;
}

// Green's formula, exact: the integral of x dy - y dx along the segment is
// P0 x P1 for a line, (1/10)(6 P0xP1 + 3 P0xP2 + P0xP3 + 3 P1xP2 + 3 P1xP3
// + 6 P2xP3) for a cubic and (1/3)(2 P0xP1 + P0xP2 + 2 P1xP2) for a
// quadratic. All three are kept as multiples of 1/60 so that the sum stays an
// integer: the result is 480 times the area in font units (60 for the common
// denominator, 2 for the half of Green's formula, 4 for doubled units).
int64_t GreenTerm(const PathSegment& s) {
  const IPOINT* p = s.p;
  switch (s.order) {
    case 3:
      return 6 * (6 * Cross(p[0], p[1]) + 3 * Cross(p[0], p[2]) + Cross(p[0], p[3]) +
                  3 * Cross(p[1], p[2]) + 3 * Cross(p[1], p[3]) + 6 * Cross(p[2], p[3]));
    case 2:
      return 20 * (2 * Cross(p[0], p[1]) + Cross(p[0], p[2]) + 2 * Cross(p[1], p[2]));
    default:
      return 60 * Cross(p[0], p[1]);
  }
}

// Signed area in font units; positive for counter-clockwise outlines.
double SignedArea(const std::vector<PathContour>& contours) {
  int64_t sum = 0;
  for (const PathContour& c : contours)
    for (const PathSegment& s : c)
      sum += GreenTerm(s);
  return double(sum) / 480.0;
}

// ---------------------------------------------------------------------------
// Segment geometry in font units (doubles).

DPOINT Fu(const IPOINT& doubled) {
  return DPOINT{doubled.x / 2.0, doubled.y / 2.0};
}

DPOINT Bezier(const PathSegment& s, double t) {
  const double u = 1 - t;
  const DPOINT a = Fu(s.p[0]), b = Fu(s.p[1]);
  if (s.order == 1) return DPOINT{u * a.x + t * b.x, u * a.y + t * b.y};
  const DPOINT c = Fu(s.p[2]);
  if (s.order == 2)
    return DPOINT{u * u * a.x + 2 * u * t * b.x + t * t * c.x,
                  u * u * a.y + 2 * u * t * b.y + t * t * c.y};
  const DPOINT d = Fu(s.p[3]);
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return DPOINT{w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x,
                w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
}

double Distance(const DPOINT& a, const DPOINT& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Length of the control polygon: never less than the segment's arc length.
double ControlLength(const PathSegment& s) {
  double length = 0;
  for (int k = 1; k <= s.order; ++k)
    length += Distance(Fu(s.p[k - 1]), Fu(s.p[k]));
  return length;
}

// The largest second derivative of the segment, in font units.
double SecondDerivativeBound(const PathSegment& s) {
  auto norm = [&](int i) {
    return std::hypot((s.p[i].x - 2.0 * s.p[i + 1].x + s.p[i + 2].x) / 2,
                      (s.p[i].y - 2.0 * s.p[i + 1].y + s.p[i + 2].y) / 2);
  };
  if (s.order == 2) return 2 * norm(0);
  if (s.order == 3) return 6 * std::max(norm(0), norm(1));
  return 0;
}

// Our own flattening in equal parameter steps, fine enough that the chords
// stay within 0.01 units of the curve (h^2 / 8 times the second derivative).
std::vector<DPOINT> FinePolyline(const PathSegment& s) {
  int n = 1;
  if (s.order > 1)
    n = std::clamp(int(std::ceil(std::sqrt(SecondDerivativeBound(s) / 0.08))), 2, 8192);
  std::vector<DPOINT> points;
  for (int i = 0; i <= n; ++i)
    points.push_back(Bezier(s, double(i) / n));
  return points;
}
constexpr double kFineError = 0.01;

double DistanceToSegment(const DPOINT& p, const DPOINT& a, const DPOINT& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The straight pieces the engine cuts a segment into, as the polyline of the
// model's own flattener (at most 40 steps, doubled units), from the start.
std::vector<POLYLINE_POINT> EnginePolyline(const PathSegment& s) {
  std::vector<POLYLINE_POINT> points(kMaxFlattenSteps + 2);
  points[0] = POLYLINE_POINT{s.p[0].x, s.p[0].y, 0};
  int count = 1;
  if (s.order == 1) {
    points[1] = POLYLINE_POINT{s.p[1].x, s.p[1].y, 1};
    count = 2;
  } else if (s.order == 2) {
    count += SHORTSPLINE(s.p[0], s.p[1], s.p[2]).FlattenToPolyline(&points[1], kMaxFlattenSteps);
  } else {
    count += CURVE(s.p[0], s.p[1], s.p[2], s.p[3]).FlattenToPolyline(&points[1], kMaxFlattenSteps);
  }
  points.resize(size_t(count));
  return points;
}

// How far the engine's pieces of a curve stray from the curve: each chord,
// parameterised linearly over its steps, against the curve over the same
// parameter range. A crossing found on a chord is carried back to the curve
// through that parameter, so this is how far a cut end may sit from the
// curve.
double ChordDeviation(const PathSegment& s, const std::vector<POLYLINE_POINT>& polyline) {
  if (s.order == 1 || polyline.size() < 2) return 0;
  const double total = polyline.back().step;
  double worst = 0;
  for (size_t i = 1; i < polyline.size(); ++i) {
    const DPOINT from = Fu(IPOINT{polyline[i - 1].x, polyline[i - 1].y});
    const DPOINT to = Fu(IPOINT{polyline[i].x, polyline[i].y});
    const double t0 = polyline[i - 1].step / total, t1 = polyline[i].step / total;
    for (int k = 0; k <= 16; ++k) {
      const double u = k / 16.0;
      const DPOINT onChord{from.x + u * (to.x - from.x), from.y + u * (to.y - from.y)};
      worst = std::max(worst, Distance(onChord, Bezier(s, t0 + u * (t1 - t0))));
    }
  }
  return worst;
}

// ---------------------------------------------------------------------------
// Inputs and how far the engine's version of them may stray.
//
// The engine cuts pieces at crossings rounded to the doubled grid (up to
// kRound off the piece) and halves line and cubic points with truncation (up
// to kTruncate more). A piece cut once runs from the rounded point, so the
// next crossing on it is found on a line already up to kRound off the input's
// line: with every cut an edge may drift by another kRound. The sweep's pieces
// may also meet pieces that the input's only pass closely, so every piece
// within kNear units of an input piece counts as a possible cut.
constexpr double kRound = 0.3536;
constexpr double kTruncate = 0.7072;
constexpr double kNear = 2.0;

struct InputSegment {
  PathSegment segment;
  std::vector<DPOINT> fine;            // our own flattening
  std::vector<POLYLINE_POINT> pieces;  // the engine's
  double chordDeviation = 0;
  int cuts = 0;          // pieces of all inputs that come near one of its pieces
  double drift = 0;      // how far a point made on its line may sit off that line
  double tolerance = 0;  // how far any point of the engine's version may sit off it

  bool IsCurve() const { return segment.order > 1; }
};

struct Box {
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;

  void Include(const DPOINT& p) {
    xmin = std::min(xmin, p.x);
    ymin = std::min(ymin, p.y);
    xmax = std::max(xmax, p.x);
    ymax = std::max(ymax, p.y);
  }
  void Include(const Box& b) {
    if (b.xmin > b.xmax) return;
    Include(DPOINT{b.xmin, b.ymin});
    Include(DPOINT{b.xmax, b.ymax});
  }
  bool Contains(const DPOINT& p, double margin) const {
    return p.x >= xmin - margin && p.x <= xmax + margin && p.y >= ymin - margin &&
           p.y <= ymax + margin;
  }
};

int64_t PointKey(const IPOINT& p) {
  return EventKey(p.x, p.y);
}

// A segment as a key that does not depend on its direction.
std::vector<int32_t> SegmentKey(const PathSegment& s) {
  std::vector<int32_t> forward, backward;
  for (int k = 0; k <= s.order; ++k) {
    forward.insert(forward.end(), {s.p[k].x, s.p[k].y});
    backward.insert(backward.end(), {s.p[s.order - k].x, s.p[s.order - k].y});
  }
  return std::min(forward, backward);
}

struct Shape {
  CONTOUR outline{1};
  std::vector<PathContour> path;
  std::vector<InputSegment> segments;
  Box box;  // of the outline itself, not of its control points
  double perimeter = 0;
  std::unordered_set<int64_t> vertices;
  std::set<std::vector<int32_t>> curves;

  std::string Text() const { return fixtures::Describe(outline); }
};

std::unique_ptr<Shape> Measure(std::unique_ptr<Shape> shape) {
  PathCapture capture;
  shape->outline.Iterate(capture, 0, 0);
  shape->path = capture.contours;
  for (const PathContour& c : shape->path) {
    for (const PathSegment& s : c) {
      InputSegment in;
      in.segment = s;
      in.fine = FinePolyline(s);
      in.pieces = EnginePolyline(s);
      in.chordDeviation = ChordDeviation(s, in.pieces);
      for (size_t i = 0; i < in.fine.size(); ++i) {
        shape->box.Include(in.fine[i]);
        if (i) shape->perimeter += Distance(in.fine[i - 1], in.fine[i]);
      }
      shape->vertices.insert(PointKey(s.p[0]));
      shape->vertices.insert(PointKey(s.p[s.order]));
      if (s.order > 1) shape->curves.insert(SegmentKey(s));
      shape->segments.push_back(std::move(in));
    }
  }
  return shape;
}

// A uniform grid of buckets over a box: each item is listed in every cell its
// box (grown by a reach) touches.
class Grid {
 public:
  Grid(Box box, double reach, int cellsAcross) {
    if (box.xmin > box.xmax) box.Include(DPOINT{0, 0});  // nothing to hold
    x0_ = box.xmin - reach;
    y0_ = box.ymin - reach;
    cell_ = std::max(
        {(box.xmax - x0_ + reach) / cellsAcross, (box.ymax - y0_ + reach) / cellsAcross, 4.0});
    nx_ = int((box.xmax - x0_ + reach) / cell_) + 1;
    ny_ = int((box.ymax - y0_ + reach) / cell_) + 1;
    cells_.resize(size_t(nx_) * ny_);
  }
  void Add(int item, const DPOINT& a, const DPOINT& b, double reach) {
    for (int cy = Row(std::min(a.y, b.y) - reach); cy <= Row(std::max(a.y, b.y) + reach); ++cy)
      for (int cx = Column(std::min(a.x, b.x) - reach); cx <= Column(std::max(a.x, b.x) + reach);
           ++cx)
        cells_[size_t(cy) * nx_ + cx].push_back(item);
  }
  const std::vector<int>& At(const DPOINT& p) const {
    return cells_[size_t(Row(p.y)) * nx_ + Column(p.x)];
  }
  // Items listed in any cell of the segment's box.
  void Near(const DPOINT& a, const DPOINT& b, std::vector<int>& out) const {
    for (int cy = Row(std::min(a.y, b.y)); cy <= Row(std::max(a.y, b.y)); ++cy)
      for (int cx = Column(std::min(a.x, b.x)); cx <= Column(std::max(a.x, b.x)); ++cx)
        for (int item : cells_[size_t(cy) * nx_ + cx])
          out.push_back(item);
  }

 private:
  int Column(double x) const { return std::clamp(int((x - x0_) / cell_), 0, nx_ - 1); }
  int Row(double y) const { return std::clamp(int((y - y0_) / cell_), 0, ny_ - 1); }

  double x0_, y0_, cell_;
  int nx_, ny_;
  std::vector<std::vector<int>> cells_;
};

double SegmentDistance(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d) {
  auto side = [](const DPOINT& p, const DPOINT& q, const DPOINT& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return (v > 0) - (v < 0);
  };
  if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return 0;
  return std::min({DistanceToSegment(a, c, d), DistanceToSegment(b, c, d),
                   DistanceToSegment(c, a, b), DistanceToSegment(d, a, b)});
}

// Counts, for every input segment, the pieces of all the shapes that come
// within kNear of one of its pieces, and derives how far the engine's version
// of it may stray. A neighbour that only shares an end point is not counted
// unless it folds back along the piece.
void PrepareTolerances(const std::vector<Shape*>& shapes) {
  struct Piece {
    DPOINT a, b;
    InputSegment* owner;
  };
  std::vector<Piece> pieces;
  Box box;
  for (Shape* shape : shapes) {
    box.Include(shape->box);
    for (InputSegment& in : shape->segments) {
      in.cuts = 0;
      for (size_t i = 1; i < in.pieces.size(); ++i)
        pieces.push_back({Fu(IPOINT{in.pieces[i - 1].x, in.pieces[i - 1].y}),
                          Fu(IPOINT{in.pieces[i].x, in.pieces[i].y}), &in});
    }
  }
  Grid grid(box, kNear, std::clamp(int(std::sqrt(double(pieces.size()))), 4, 256));
  for (size_t i = 0; i < pieces.size(); ++i)
    grid.Add(int(i), pieces[i].a, pieces[i].b, kNear);
  std::vector<int> seen(pieces.size(), -1), candidates;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& e = pieces[i];
    int cuts = 0;
    candidates.clear();
    grid.Near(e.a, e.b, candidates);
    for (int j : candidates) {
      if (size_t(j) == i || seen[size_t(j)] == int(i)) continue;
      seen[size_t(j)] = int(i);
      const Piece& g = pieces[size_t(j)];
      if (SegmentDistance(e.a, e.b, g.a, g.b) > kNear) continue;
      const bool sharesEnd = e.a == g.a || e.a == g.b || e.b == g.a || e.b == g.b;
      auto far = [](const DPOINT& shared, const DPOINT& p, const DPOINT& q) {
        return p == shared ? q : p;
      };
      if (sharesEnd) {
        const DPOINT shared = (e.a == g.a || e.a == g.b) ? e.a : e.b;
        if (DistanceToSegment(far(shared, g.a, g.b), e.a, e.b) > kNear &&
            DistanceToSegment(far(shared, e.a, e.b), g.a, g.b) > kNear)
          continue;
      }
      ++cuts;
    }
    e.owner->cuts = std::max(e.owner->cuts, cuts);
  }
  for (Shape* shape : shapes) {
    for (InputSegment& in : shape->segments) {
      // The crossing's own rounding and one more for the cut that moved the
      // piece last, besides one per possible cut.
      in.drift = kRound * (in.cuts + 2) + kTruncate;
      in.tolerance = in.drift + kFineError;
      if (in.IsCurve()) in.tolerance += in.chordDeviation + kRound + kTruncate;
    }
  }
}

// The fine outline of some shapes, for the nearest input segment of a point.
class BoundaryIndex {
 public:
  explicit BoundaryIndex(const std::vector<const Shape*>& shapes) {
    Box box;
    double reach = 0;
    for (const Shape* s : shapes) {
      box.Include(s->box);
      for (const InputSegment& in : s->segments)
        reach = std::max(reach, in.tolerance);
    }
    size_t count = 0;
    for (const Shape* s : shapes)
      for (const InputSegment& in : s->segments)
        count += in.fine.size();
    grid_ = std::make_unique<Grid>(box, reach, std::clamp(int(std::sqrt(double(count))), 4, 256));
    for (const Shape* s : shapes) {
      for (const InputSegment& in : s->segments) {
        for (size_t i = 1; i < in.fine.size(); ++i) {
          grid_->Add(int(pieces_.size()), in.fine[i - 1], in.fine[i], in.tolerance);
          pieces_.push_back({in.fine[i - 1], in.fine[i], &in});
        }
      }
    }
  }

  // The largest chord deviation of the input curves that p lies within the
  // tolerance of; 0 when there is none.
  double CurveDeviationNear(const DPOINT& p) const {
    double worst = 0;
    for (int id : grid_->At(p)) {
      const Piece& piece = pieces_[size_t(id)];
      if (piece.owner->IsCurve() &&
          DistanceToSegment(p, piece.a, piece.b) <= piece.owner->tolerance)
        worst = std::max(worst, piece.owner->chordDeviation);
    }
    return worst;
  }

  // The input segment that p lies closest to relative to its tolerance, and
  // how far beyond that tolerance p lies (<= 0 when within); null when
  // nothing is within reach.
  const InputSegment* Nearest(const DPOINT& p, double* beyond) const {
    const InputSegment* best = nullptr;
    *beyond = 1e300;
    for (int id : grid_->At(p)) {
      const Piece& piece = pieces_[size_t(id)];
      const double d = DistanceToSegment(p, piece.a, piece.b) - piece.owner->tolerance;
      if (d < *beyond) {
        *beyond = d;
        best = piece.owner;
      }
    }
    return best;
  }

 private:
  struct Piece {
    DPOINT a, b;
    const InputSegment* owner;
  };
  std::unique_ptr<Grid> grid_;
  std::vector<Piece> pieces_;
};

// ---------------------------------------------------------------------------
// Area allowances.

// A part of the inputs may vanish from a result: a sliver no wider than
// the drift of its sides, whose sides leave no segment behind. Every input
// segment that the sweep may cut can lose at most its drift (with its chord
// deviation, for a curve) times its length that way.
double VanishingAllowance(const std::vector<const Shape*>& inputs) {
  double allowance = 0;
  for (const Shape* shape : inputs)
    for (const InputSegment& in : shape->segments)
      if (in.cuts > 0) allowance += (in.drift + in.chordDeviation) * ControlLength(in.segment);
  return allowance;
}

// Whether a straight result segment lies along one straight input segment,
// so that it is exact.
bool OnInputLine(const PathSegment& s, const std::vector<const Shape*>& inputs) {
  auto within = [](const IPOINT& p, const IPOINT& a, const IPOINT& b) {
    const IPOINT d{b.x - a.x, b.y - a.y}, q{p.x - a.x, p.y - a.y};
    return Cross(d, q) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
  };
  for (const Shape* shape : inputs)
    for (const InputSegment& in : shape->segments)
      if (!in.IsCurve() && within(s.p[0], in.segment.p[0], in.segment.p[1]) &&
          within(s.p[1], in.segment.p[0], in.segment.p[1]))
        return true;
  return false;
}

// A segment that is not an input segment passed through unchanged may have
// ends made at crossings. A line lies within its input line's drift, so it
// changes the area by at most drift times its length. A curve piece starts
// where its crossing was found on a chord, up to the chord deviation f off the
// curve, with its inner control points moved along and then rounded and
// truncated: translating both ends' control pairs by up to E = f + drift
// changes the area between the piece and its chord by at most 0.6 E times its
// control length, the inner points' own rounding and truncation by 0.8 units
// times it, and the chord's share of the polygon by E times it; we allow
// 2 E + 1 units times the control length. Curves that survive whole come out
// unchanged; whatever their chords got wrong cancels in the identities, where
// every piece of the inputs appears once on each side.
double Allowance(const std::vector<PathContour>& result, const BoundaryIndex& index,
                 const std::vector<const Shape*>& inputs) {
  double allowance = 0;
  for (const PathContour& c : result) {
    for (const PathSegment& s : c) {
      if (s.order == 1 && OnInputLine(s, inputs)) continue;
      if (s.order > 1) {
        const std::vector<int32_t> key = SegmentKey(s);
        if (std::any_of(inputs.begin(), inputs.end(),
                        [&](const Shape* shape) { return shape->curves.count(key) > 0; }))
          continue;
      }
      double beyond;
      const InputSegment* in = index.Nearest(Bezier(s, 0.5), &beyond);
      if (!in) return 1e300;  // off the outline: CheckOutline reports it
      const double weight = in->IsCurve() ? 2 * (in->chordDeviation + in->drift) + 1 : in->drift;
      allowance += weight * ControlLength(s);
    }
  }
  return allowance;
}

// ---------------------------------------------------------------------------
// Crossings of a result with itself.
//
// The engine's loops never cross in doubled units, but the results are
// written in font units (overlap.h): line and cubic points halved with
// truncation, each up to half a unit off in x and in y, and curves as the
// inputs' curves between the cuts, which stray from the engine's straight
// pieces by the flattening's error. So a result may cross itself, but only
// that far:
// - two lines cross only where putting their ends back on doubled points they
//   may have been halved from parts them, tested exactly over every such
//   choice of points;
// - where a curve takes part, one of the two parts crosses the other only by
//   a stretch that stays within both parts' allowances of it: the half unit
//   of the rounding, and for a curve twice its chord deviation (a cut end on
//   a chord, the curve beside the chords).
// A real crossing fails both: the parts run on across each other.

int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}

int64_t Orientation(const IPOINT& p, const IPOINT& q, const IPOINT& r) {
  return (int64_t(q.x) - p.x) * (int64_t(r.y) - p.y) - (int64_t(q.y) - p.y) * (int64_t(r.x) - p.x);
}

// Whether segments ab and cd cross at a point inside both (touching is no
// crossing).
bool CrossProperly(const IPOINT& a, const IPOINT& b, const IPOINT& c, const IPOINT& d) {
  return Sign(Orientation(a, b, c)) * Sign(Orientation(a, b, d)) < 0 &&
         Sign(Orientation(c, d, a)) * Sign(Orientation(c, d, b)) < 0;
}

// The doubled values a coordinate written in whole units (given doubled) may
// have been halved from, truncating towards zero.
std::vector<int32_t> HalvedFrom(int32_t doubled) {
  const int32_t k = doubled / 2;
  if (k > 0) return {2 * k, 2 * k + 1};
  if (k < 0) return {2 * k, 2 * k - 1};
  return {-1, 0, 1};
}

// Whether two crossing lines of a result may have been apart before their
// ends were halved.
bool RoundingExplains(const PathSegment& s, const PathSegment& t) {
  std::vector<IPOINT> sources[4];
  const IPOINT ends[4] = {s.p[0], s.p[1], t.p[0], t.p[1]};
  for (int i = 0; i < 4; ++i)
    for (int32_t x : HalvedFrom(ends[i].x))
      for (int32_t y : HalvedFrom(ends[i].y))
        sources[i].push_back(IPOINT{x, y});
  for (const IPOINT& a : sources[0])
    for (const IPOINT& b : sources[1])
      for (const IPOINT& c : sources[2])
        for (const IPOINT& d : sources[3])
          if (!CrossProperly(a, b, c, d)) return true;
  return false;
}

// Where edge ab crosses edge cd at a point inside both: its parameter on ab.
bool CrossAt(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d, double* t) {
  auto side = [](const DPOINT& p, const DPOINT& q, const DPOINT& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double c1 = side(a, b, c), c2 = side(a, b, d), a1 = side(c, d, a), a2 = side(c, d, b);
  if (!(((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((a1 > 0 && a2 < 0) || (a1 < 0 && a2 > 0))))
    return false;
  *t = a1 / (a1 - a2);
  return true;
}

double DistanceToPolyline(const DPOINT& p, const std::vector<DPOINT>& line) {
  double d = 1e300;
  for (size_t i = 1; i < line.size(); ++i)
    d = std::min(d, DistanceToSegment(p, line[i - 1], line[i]));
  return d;
}

// How far a part runs across the other from its crossing at `at` (edge index
// plus parameter along the part's polyline): of its two stretches from there
// to its next crossing with the other (or its end), the one that stays
// closer, measured by its greatest distance from the other. The distance
// changes no faster than the walk along the stretch, so after a point at d,
// none within (greatest so far - d) can be greater, and a step of
// kCrossingStep misses at most half a step; a stretch stops being measured
// once it is beyond `limit`.
constexpr double kCrossingStep = 0.05;
double RunAcross(const std::vector<DPOINT>& part, double at, const std::vector<DPOINT>& other,
                 double limit) {
  double before = 0, after = double(part.size() - 1);
  for (size_t i = 1; i < part.size(); ++i) {
    for (size_t j = 1; j < other.size(); ++j) {
      double t;
      if (!CrossAt(part[i - 1], part[i], other[j - 1], other[j], &t)) continue;
      const double cut = double(i - 1) + t;
      if (cut < at) before = std::max(before, cut);
      if (cut > at) after = std::min(after, cut);
    }
  }
  auto pointAt = [&](double q) {
    const size_t k = std::min(size_t(q), part.size() - 2);
    const double f = q - double(k);
    return DPOINT{part[k].x + f * (part[k + 1].x - part[k].x),
                  part[k].y + f * (part[k + 1].y - part[k].y)};
  };
  auto farthest = [&](double from, double to, double cap) {
    double greatest = 0;
    for (size_t k = size_t(from); double(k) < to && k + 1 < part.size(); ++k) {
      const double q0 = std::max(from, double(k)), q1 = std::min(to, double(k + 1));
      const double length = Distance(pointAt(q0), pointAt(q1));
      for (double walked = 0;;) {
        const double d = DistanceToPolyline(
            pointAt(q0 + (q1 - q0) * std::min(1.0, walked / std::max(length, 1e-12))), other);
        greatest = std::max(greatest, d);
        if (greatest > cap) return greatest;
        if (walked >= length) break;
        walked = std::min(length, walked + std::max(kCrossingStep, greatest - d));
      }
    }
    return greatest;
  };
  const double first = farthest(before, at, limit);
  return std::min(first, farthest(at, after, std::min(limit, first)));
}

// A curve for the crossing check, in equal parameter steps within 0.05
// units of it: coarser than our fine flattening, since a crossing that
// matters runs far deeper than that.
constexpr double kCrossingFlatness = 0.05;
std::vector<DPOINT> CrossingPolyline(const PathSegment& s) {
  if (s.order == 1) return {Fu(s.p[0]), Fu(s.p[1])};
  const int n = std::clamp(
      int(std::ceil(std::sqrt(SecondDerivativeBound(s) / (8 * kCrossingFlatness)))), 2, 8192);
  std::vector<DPOINT> points;
  for (int i = 0; i <= n; ++i)
    points.push_back(Bezier(s, double(i) / n));
  return points;
}

bool EdgesMeet(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d) {
  return std::max(a.x, b.x) >= std::min(c.x, d.x) && std::max(c.x, d.x) >= std::min(a.x, b.x) &&
         std::max(a.y, b.y) >= std::min(c.y, d.y) && std::max(c.y, d.y) >= std::min(a.y, b.y);
}

// The crossings of a result with itself that go beyond the bound, described.
// `allowance` gives how far a segment of the result may lie off the loops.
std::vector<std::string> CrossingsBeyondTheBound(
    const std::vector<PathContour>& path,
    const std::function<double(const PathSegment&)>& allowance) {
  struct Part {
    const PathSegment* segment;
    std::vector<DPOINT> points;  // the segment, or a flattening of a curve
    Box box;
  };
  std::vector<Part> parts;
  for (const PathContour& c : path) {
    for (const PathSegment& s : c) {
      Part part{&s, CrossingPolyline(s), {}};
      for (const DPOINT& p : part.points)
        part.box.Include(p);
      parts.push_back(std::move(part));
    }
  }
  std::sort(parts.begin(), parts.end(),
            [](const Part& a, const Part& b) { return a.box.xmin < b.box.xmin; });
  std::vector<std::string> problems;
  for (size_t i = 0; i < parts.size() && problems.size() < 8; ++i) {
    const Part& a = parts[i];
    for (size_t j = i + 1; j < parts.size() && parts[j].box.xmin <= a.box.xmax; ++j) {
      const Part& b = parts[j];
      if (b.box.ymin > a.box.ymax || b.box.ymax < a.box.ymin) continue;
      const PathSegment &s = *a.segment, &t = *b.segment;
      const std::string pair = "segments from " + fixtures::PathRecorder::P(s.p[0]) + " and " +
                               fixtures::PathRecorder::P(t.p[0]) + " (doubled)";
      if (s.order == 1 && t.order == 1) {
        if (CrossProperly(s.p[0], s.p[1], t.p[0], t.p[1]) && !RoundingExplains(s, t))
          problems.push_back(pair + " cross beyond the rounding of their ends");
        continue;
      }
      const double bound = allowance(s) + allowance(t) + 2 * kCrossingFlatness + kCrossingStep;
      double deepest = 0;
      const DPOINT low{b.box.xmin, b.box.ymin}, high{b.box.xmax, b.box.ymax};
      for (size_t k = 1; k < a.points.size(); ++k) {
        if (!EdgesMeet(a.points[k - 1], a.points[k], low, high)) continue;
        for (size_t m = 1; m < b.points.size(); ++m) {
          double u, v;
          if (!EdgesMeet(a.points[k - 1], a.points[k], b.points[m - 1], b.points[m]) ||
              !CrossAt(a.points[k - 1], a.points[k], b.points[m - 1], b.points[m], &u))
            continue;
          CrossAt(b.points[m - 1], b.points[m], a.points[k - 1], a.points[k], &v);
          deepest =
              std::max(deepest, std::min(RunAcross(a.points, double(k - 1) + u, b.points, bound),
                                         RunAcross(b.points, double(m - 1) + v, a.points, bound)));
        }
      }
      if (deepest > bound)
        problems.push_back(pair + " cross by more than " + std::to_string(bound) + " units");
    }
  }
  return problems;
}

// How far a segment of a result may lie off the engine's loops: half a unit
// in x and in y for the rounding, and for a curve twice the chord deviation
// of the input curves it may come from.
double CrossingAllowance(const PathSegment& s, const BoundaryIndex& index) {
  constexpr double kHalvingOff = 0.7072;
  if (s.order == 1) return kHalvingOff;
  return kHalvingOff + 2 * index.CurveDeviationNear(Bezier(s, 0.5));
}

// ---------------------------------------------------------------------------
// Rasters by FreeType.

struct Frame {
  int32_t x0 = 0, y0 = 0;  // font units at pixel (2, 2)
  int shift = 0;           // 2^shift font units per pixel
  int width = 0, height = 0;

  // One pixel per font unit, coarser for large outlines, with two pixels of
  // margin on every side.
  static Frame Around(Box box) {
    if (box.xmin > box.xmax) box.Include(DPOINT{0, 0});  // nothing to draw
    Frame f;
    f.x0 = int32_t(std::floor(box.xmin)) - 2;
    f.y0 = int32_t(std::floor(box.ymin)) - 2;
    const double size = std::max(box.xmax - box.xmin, box.ymax - box.ymin) + 4;
    while (size / double(1 << f.shift) > 1024)
      ++f.shift;
    f.width = int(std::ceil((box.xmax + 2 - f.x0) / double(1 << f.shift))) + 4;
    f.height = int(std::ceil((box.ymax + 2 - f.y0) / double(1 << f.shift))) + 4;
    return f;
  }
  // 26.6 pixel coordinates; exact for shifts up to 6.
  FT_Pos X(int32_t x) const { return ((FT_Pos(x) - x0) * 64 >> shift) + 128; }
  FT_Pos Y(int32_t y) const { return ((FT_Pos(y) - y0) * 64 >> shift) + 128; }
};

// A one-bit raster, rows padded to whole 64-bit words so that comparisons
// run a word at a time.
struct Raster {
  int pitch = 0;  // bytes per row
  std::vector<uint64_t> words;

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words.data()); }

  template <typename Op>
  Raster Combined(const Raster& other, Op op) const {
    Raster r = *this;
    for (size_t i = 0; i < words.size(); ++i)
      r.words[i] = op(words[i], other.words[i]);
    return r;
  }
  int64_t Count() const {
    int64_t n = 0;
    for (uint64_t w : words)
      n += std::popcount(w);
    return n;
  }
  int64_t Differing(const Raster& other) const {
    int64_t n = 0;
    for (size_t i = 0; i < words.size(); ++i)
      n += std::popcount(words[i] ^ other.words[i]);
    return n;
  }
};

// Renders outlines with FreeType: by its monochrome rasteriser (pixel centres
// decide, non-zero rule), or, for even-odd cases, which that rasteriser does
// not fill, by its anti-aliasing one with pixels at least half covered set.
// Every raster of one comparison comes from the same rasteriser.
class Renderer {
 public:
  Renderer(FT_Library library, bool gray) : library_(library), gray_(gray) {}

  Raster Draw(const CONTOUR& outline, const Frame& frame, bool evenOdd) const {
    fixtures::FreeTypeForm form(outline, [&](SPOINT p) { return FT_Vector{frame.X(p.x), frame.Y(p.y)}; });
    std::vector<FT_Vector>& points = form.points;
    std::vector<char>& tags = form.tags;
    std::vector<short>& ends = form.ends;
    EXPECT_LE(points.size(), 32767u);

    Raster r;
    r.pitch = (frame.width + 63) / 64 * 8;
    r.words.assign(size_t(r.pitch / 8) * frame.height, 0);
    if (points.empty()) return r;
    FT_Bitmap target{};
    target.rows = unsigned(frame.height);
    target.width = unsigned(frame.width);
    if (!gray_) {
      target.pitch = r.pitch;
      target.buffer = r.Bytes();
      target.pixel_mode = FT_PIXEL_MODE_MONO;
      target.num_grays = 2;
      EXPECT_EQ(fixtures::DrawFreeTypeOutline(library_, points, tags, ends, evenOdd, target), 0);
      return r;
    }
    std::vector<uint8_t> coverage(size_t(frame.width) * frame.height, 0);
    target.pitch = frame.width;
    target.buffer = coverage.data();
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    target.num_grays = 256;
    EXPECT_EQ(fixtures::DrawFreeTypeOutline(library_, points, tags, ends, evenOdd, target), 0);
    // A pixel at least half covered is set: the top bit of its coverage.
    for (int y = 0; y < frame.height; ++y) {
      const uint8_t* row = &coverage[size_t(y) * frame.width];
      uint8_t* out = r.Bytes() + size_t(y) * r.pitch;
      for (int x = 0; x < frame.width; ++x)
        out[x / 8] |= uint8_t((row[x] >> 7) << (7 - x % 8));
    }
    return r;
  }

 private:
  FT_Library library_;
  bool gray_;
};

// ---------------------------------------------------------------------------
// Running the engine.

struct Result {
  int code = -1;
  std::vector<PathContour> path;  // as the engine writes it
  CONTOUR outline{1};             // as a SIMPLE_ITERATOR rebuilds it
  std::vector<std::string> problems;
};

void Read(const OLGLYPH& glyph, Result& r) {
  PathCapture capture;
  glyph.Output(capture);
  r.path = capture.contours;
  r.problems = capture.problems;
  if (!capture.Complete()) r.problems.push_back("no Begin/End pair");
  SIMPLE_ITERATOR writer(&r.outline);
  glyph.Output(writer);
}

// Resolve on one outline: the union result.
std::unique_ptr<Result> Resolved(const Shape& a, int flags) {
  auto r = std::make_unique<Result>();
  OVERLAP engine;
  a.outline.Iterate(engine, 0, 0);
  r->code = engine.Resolve(flags);
  Read(engine.unionResult, *r);
  return r;
}

// Combine or Subtract: the union and the intersection result.
std::pair<std::unique_ptr<Result>, std::unique_ptr<Result>> Boolean(const Shape& a, const Shape& b,
                                                                    int flags, bool subtract) {
  auto u = std::make_unique<Result>(), i = std::make_unique<Result>();
  OVERLAP first, second;
  a.outline.Iterate(first, 0, 0);
  b.outline.Iterate(second, 0, 0);
  u->code = i->code = subtract ? first.Subtract(second, flags) : first.Combine(second, flags);
  Read(first.unionResult, *u);
  Read(first.intersectionResult, *i);
  return {std::move(u), std::move(i)};
}

// ---------------------------------------------------------------------------
// The checks.

template <typename... Parts>
std::string Text(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

class Checker {
 public:
  Checker(const Renderer& renderer, std::string context)
      : renderer_(renderer), context_(std::move(context)) {}

  bool failed = false;

  // The result is well formed, has its nodes within the inputs' box grown by
  // one unit, and runs along the inputs' outlines: every point of its
  // segments, the line each ClosePath draws included, within the distance
  // its input segment may have drifted.
  void CheckOutline(const char* what, const Result& r, const std::vector<const Shape*>& inputs,
                    const BoundaryIndex& index) {
    if (r.code != 0) Fail(what, Text("code ", r.code));
    for (const std::string& p : r.problems)
      Fail(what, p);
    Box box;
    for (const Shape* s : inputs)
      box.Include(s->box);
    for (const PathContour& c : r.path) {
      for (const PathSegment& s : c) {
        const DPOINT end = Fu(s.p[s.order]);
        if (!box.Contains(end, 1.0))
          return Fail(what, Text("node ", end.x, ',', end.y, " lies outside the inputs' box"));
        for (int k = 0; k <= 8; ++k) {
          const DPOINT p = Bezier(s, k / 8.0);
          double beyond;
          if (!index.Nearest(p, &beyond) || beyond > 0)
            return Fail(what, Text(s.closing ? "closing line" : "segment", " point ", p.x, ',', p.y,
                                   " lies off the input outline"));
        }
      }
    }
  }

  // The result crosses itself no further than the rounding to whole units
  // and the flattening of curves explain.
  void CheckCrossings(const char* what, const Result& r, const BoundaryIndex& index) {
    const auto problems = CrossingsBeyondTheBound(
        r.path, [&](const PathSegment& s) { return CrossingAllowance(s, index); });
    for (const std::string& p : problems)
      Fail(what, p);
  }

  void CheckArea(const char* what, double measured, double expected, double allowance) {
    const double error = std::abs(measured - expected);
    if (error > allowance)
      Fail(what, Text("area ", measured, ", expected ", expected, " within ", allowance));
  }

  // The rounding moves edges by about a unit (a pixel where pixels are
  // coarser), so no more pixels may differ than the length of the inputs'
  // outlines in pixels.
  void CheckRaster(const char* what, const Result& r, const Raster& expected, const Frame& frame,
                   double inputLength) {
    const double bound = inputLength / double(1 << frame.shift);
    const int64_t differing = renderer_.Draw(r.outline, frame, false).Differing(expected);
    if (differing > bound)
      Fail(what, Text(differing, " pixels differ from the inputs' rendering, at most ", bound));
  }

  void Fail(const char* what, const std::string& text) {
    failed = true;
    ADD_FAILURE() << context_ << ": " << what << ": " << text;
  }

 private:
  const Renderer& renderer_;
  std::string context_;
};

bool SameNodes(const CONTOUR& a, const CONTOUR& b) {
  return a.NodeCount() == b.NodeCount() && a.UsedBytes() == b.UsedBytes() &&
         std::equal(a.Data(), a.Data() + a.UsedBytes(), b.Data());
}

uint64_t Or(uint64_t x, uint64_t y) {
  return x | y;
}
uint64_t And(uint64_t x, uint64_t y) {
  return x & y;
}
uint64_t AndNot(uint64_t x, uint64_t y) {
  return x & ~y;
}

// Every property on a pair of outlines: each cleaned alone, combined and
// subtracted. flags is 2 (non-zero rule) or 3 (even-odd rule for each
// outline). The area identities hold within the allowances of every result
// they add up, and what may vanish from the inputs: a bound that grows with
// the crossings on each input segment and with the length they cut.
void CheckPair(Checker& check, const Renderer& renderer, Shape& a, Shape& b, int flags) {
  PrepareTolerances({&a, &b});
  const std::vector<const Shape*> onlyA{&a}, onlyB{&b}, both{&a, &b};
  const BoundaryIndex indexA(onlyA), indexB(onlyB), indexAB(both);

  const auto cleanA = Resolved(a, flags), cleanB = Resolved(b, flags);
  const auto [unionAB, intersectionAB] = Boolean(a, b, flags, false);
  const auto [differenceAB, onlyInB] = Boolean(a, b, flags, true);

  check.CheckOutline("cleaned A", *cleanA, onlyA, indexA);
  check.CheckOutline("cleaned B", *cleanB, onlyB, indexB);
  check.CheckOutline("union", *unionAB, both, indexAB);
  check.CheckOutline("intersection", *intersectionAB, both, indexAB);
  check.CheckOutline("A minus B", *differenceAB, both, indexAB);
  check.CheckOutline("B minus A", *onlyInB, both, indexAB);
  check.CheckCrossings("cleaned A", *cleanA, indexA);
  check.CheckCrossings("cleaned B", *cleanB, indexB);
  check.CheckCrossings("union", *unionAB, indexAB);
  check.CheckCrossings("intersection", *intersectionAB, indexAB);
  check.CheckCrossings("A minus B", *differenceAB, indexAB);
  check.CheckCrossings("B minus A", *onlyInB, indexAB);

  const double areaA = SignedArea(cleanA->path), areaB = SignedArea(cleanB->path);
  const double areaI = SignedArea(intersectionAB->path);
  const double slackA = Allowance(cleanA->path, indexA, onlyA),
               slackB = Allowance(cleanB->path, indexB, onlyB);
  const double slackI = Allowance(intersectionAB->path, indexAB, both) + VanishingAllowance(both);
  check.CheckArea("union plus intersection", SignedArea(unionAB->path) + areaI, areaA + areaB,
                  slackA + slackB + slackI + Allowance(unionAB->path, indexAB, both));
  // What B alone covers comes out clockwise, since B counts -1 there.
  check.CheckArea("A minus B", SignedArea(differenceAB->path), areaA - areaI,
                  slackA + slackI + Allowance(differenceAB->path, indexAB, both));
  check.CheckArea("B minus A", SignedArea(onlyInB->path), areaI - areaB,
                  slackB + slackI + Allowance(onlyInB->path, indexAB, both));

  Box box = a.box;
  box.Include(b.box);
  const Frame frame = Frame::Around(box);
  const bool evenOdd = (flags & OVERLAP::kEvenOdd) != 0;
  const Raster rasterA = renderer.Draw(a.outline, frame, evenOdd);
  const Raster rasterB = renderer.Draw(b.outline, frame, evenOdd);
  const double length = a.perimeter + b.perimeter;
  // Cleaned outlines run counter-clockwise around what they fill and
  // clockwise around holes, so their signed area is the area they cover.
  const double pixel = double(1 << frame.shift) * double(1 << frame.shift);
  check.CheckArea("cleaned A directions", areaA, double(rasterA.Count()) * pixel,
                  a.perimeter * double(1 << frame.shift) + slackA);
  check.CheckArea("cleaned B directions", areaB, double(rasterB.Count()) * pixel,
                  b.perimeter * double(1 << frame.shift) + slackB);
  check.CheckRaster("cleaned A", *cleanA, rasterA, frame, a.perimeter);
  check.CheckRaster("cleaned B", *cleanB, rasterB, frame, b.perimeter);
  check.CheckRaster("union", *unionAB, rasterA.Combined(rasterB, Or), frame, length);
  check.CheckRaster("intersection", *intersectionAB, rasterA.Combined(rasterB, And), frame, length);
  check.CheckRaster("A minus B", *differenceAB, rasterA.Combined(rasterB, AndNot), frame, length);
  check.CheckRaster("B minus A", *onlyInB, rasterB.Combined(rasterA, AndNot), frame, length);

  // The in-place form gives what Resolve with flags 2 gives.
  if (flags == OVERLAP::kNormalise) {
    CONTOUR inPlace(1);
    inPlace.Copy(a.outline);
    const int32_t code = RemoveOverlapOfMaster(inPlace, 0);
    if (code != 0 || !SameNodes(inPlace, cleanA->outline))
      check.Fail("in place", Text("code ", code, ", ", fixtures::Describe(inPlace),
                                  "\n  instead of ", fixtures::Describe(cleanA->outline)));
  }
}

// ---------------------------------------------------------------------------
// Random outlines. Only the standard's mt19937 is used, not its distributions,
// whose results differ between libraries.

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  int Int(int lo, int hi) { return lo + int(engine_() % uint32_t(hi - lo + 1)); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  double Unit() { return engine_() / 4294967296.0; }

 private:
  std::mt19937 engine_;
};

using Points = std::vector<std::pair<int, int>>;

void AddPolygon(CONTOUR& c, const Points& points) {
  for (size_t i = 0; i < points.size(); ++i)
    fixtures::AddNode(c, i == 0 ? nMOVE : nLINE, {points[i]});
}

struct Range {
  int lo, hi;
};

Points RandomVertices(Random& r, Range range) {
  Points p;
  const int n = r.Int(3, 12);
  for (int i = 0; i < n; ++i)
    p.push_back({r.Int(range.lo, range.hi), r.Int(range.lo, range.hi)});
  return p;
}

// A star polygon {n/k}: every edge crosses several others.
Points Star(Random& r, Range range) {
  const int n = r.Int(5, 13);
  int k = r.Int(2, n / 2);
  const double half = (double(range.hi) - range.lo) / 2, centre = range.lo + half;
  const double turn = r.Unit() * 6.283185307179586;
  Points p;
  for (int i = 0; i < n; ++i) {
    const double angle = turn + 6.283185307179586 * double(i * k % n) / n;
    const double radius = half * (0.6 + 0.4 * r.Unit());
    p.emplace_back(RoundHalfDown(centre + radius * std::cos(angle)),
                   RoundHalfDown(centre + radius * std::sin(angle)));
  }
  return p;
}

// Points on a coarse lattice, so that edges meet along shared lines and at
// shared points; with repeated points and points inserted in the middle of
// edges (collinear runs).
Points LatticePolygon(Random& r, Range range) {
  const int step = (range.hi - range.lo) / 8 / 2 * 2;
  Points p;
  const int n = r.Int(3, 9);
  for (int i = 0; i < n; ++i) {
    p.push_back({range.lo + step * r.Int(0, 8), range.lo + step * r.Int(0, 8)});
    if (r.Chance(10)) p.push_back(p.back());
  }
  Points out;
  for (size_t i = 0; i < p.size(); ++i) {
    out.push_back(p[i]);
    const auto& next = p[(i + 1) % p.size()];
    if (r.Chance(25))
      out.emplace_back((p[i].first + next.first) / 2, (p[i].second + next.second) / 2);
  }
  return out;
}

// A second lattice polygon that shares a run of the first one's vertices (in
// either direction) and puts some of its own on the first one's edges.
Points LatticePartner(Random& r, Range range, const Points& first) {
  Points p = LatticePolygon(r, range);
  if (r.Chance(60)) {
    const int from = r.Int(0, int(first.size()) - 1), count = r.Int(2, 4);
    Points run;
    for (int i = 0; i < count; ++i)
      run.push_back(first[(from + i) % first.size()]);
    if (r.Chance(50)) std::reverse(run.begin(), run.end());
    p.insert(p.begin() + r.Int(0, int(p.size())), run.begin(), run.end());
  }
  for (int i = 0; i < 2; ++i) {
    if (!r.Chance(50)) continue;
    const size_t e = size_t(r.Int(0, int(first.size()) - 1));
    const auto& a = first[e];
    const auto& b = first[(e + 1) % first.size()];
    const int quarter = r.Int(1, 3);
    p.insert(p.begin() + r.Int(0, int(p.size())), {a.first + (b.first - a.first) * quarter / 4,
                                                   a.second + (b.second - a.second) * quarter / 4});
  }
  return p;
}

// A contour of lines, cubics and quadratic runs with control points anywhere
// in the range: curves loop, cusp and cross each other.
void AddCurveContour(Random& r, CONTOUR& c, Range range) {
  auto point = [&] { return std::pair{r.Int(range.lo, range.hi), r.Int(range.lo, range.hi)}; };
  fixtures::AddNode(c, nMOVE, {point()});
  const int segments = r.Int(2, 6);
  for (int i = 0; i < segments; ++i) {
    const int kind = r.Int(0, 99);
    if (kind < 25) {
      fixtures::AddNode(c, nLINE, {point()});
    } else if (kind < 70) {
      fixtures::AddNode(c, nCURVE, {point(), point(), point()});
    } else {
      for (int k = r.Int(1, 3); k > 0; --k)
        fixtures::AddNode(c, nOFF, {point()});
      // A run may also end where the contour closes.
      if (i + 1 < segments || r.Chance(50)) fixtures::AddNode(c, nLINE, {point()});
    }
  }
}

// ---------------------------------------------------------------------------
// Families of random pairs.

// Two outlines of polygons of one kind, the first sometimes of two contours.
template <Points (*shape)(Random&, Range)>
void PolygonsOf(Random& r, Range range, CONTOUR& a, CONTOUR& b) {
  AddPolygon(a, shape(r, range));
  if (r.Chance(25)) AddPolygon(a, shape(r, range));
  AddPolygon(b, shape(r, range));
}

void LatticePair(Random& r, Range range, CONTOUR& a, CONTOUR& b) {
  const Points first = LatticePolygon(r, range);
  AddPolygon(a, first);
  if (r.Chance(25)) AddPolygon(a, LatticePolygon(r, range));
  AddPolygon(b, LatticePartner(r, range, first));
}

void CurvePair(Random& r, Range range, CONTOUR& a, CONTOUR& b) {
  for (int n = r.Int(1, 2); n > 0; --n)
    AddCurveContour(r, a, range);
  for (int n = r.Int(1, 2); n > 0; --n)
    AddCurveContour(r, b, range);
}

// Coordinates near both ends of the range the model holds.
Points NearTheEnds(Random& r, Range range) {
  Points p;
  const int n = r.Int(3, 10);
  auto coordinate = [&] {
    const int pick = r.Int(0, 4);
    return pick == 0  ? r.Int(range.lo, range.hi)
           : pick < 3 ? r.Int(range.lo, range.lo + 400)
                      : r.Int(range.hi - 400, range.hi);
  };
  for (int i = 0; i < n; ++i)
    p.push_back({coordinate(), coordinate()});
  return p;
}

using MakePair = void (*)(Random&, Range, CONTOUR&, CONTOUR&);

struct Family {
  const char* name;
  const char* meaning;
  uint32_t seed;
  int pairs;
  int flags;
  Range range;
  MakePair make;
};

constexpr Range kSmall{0, 400};
constexpr Range kWhole{-16383, 16383};

const Family kFamilies[] = {
    {"RandomVertices", "random vertices, non-zero", 11, 250, 2, kSmall, PolygonsOf<RandomVertices>},
    {"RandomVerticesEvenOdd", "random vertices, even-odd", 12, 150, 3, kSmall,
     PolygonsOf<RandomVertices>},
    {"Stars", "self-crossing stars, non-zero", 13, 200, 2, kSmall, PolygonsOf<Star>},
    {"StarsEvenOdd", "self-crossing stars, even-odd", 14, 100, 3, kSmall, PolygonsOf<Star>},
    {"Lattice", "lattice polygons sharing edges and points, non-zero", 15, 600, 2, kSmall,
     LatticePair},
    {"LatticeEvenOdd", "lattice polygons sharing edges and points, even-odd", 16, 300, 3, kSmall,
     LatticePair},
    {"Curves", "cubic and quadratic contours, non-zero", 21, 200, 2, Range{0, 600}, CurvePair},
    {"CurvesEvenOdd", "cubic and quadratic contours, even-odd", 22, 100, 3, Range{0, 600},
     CurvePair},
    {"PolygonsNearTheEnds", "polygons near the ends of the range", 31, 100, 2, kWhole,
     PolygonsOf<NearTheEnds>},
    {"StarsAcrossTheRange", "stars across the range", 32, 20, 2, kWhole, PolygonsOf<Star>},
    {"CurvesAcrossTheRange", "curve contours across the range", 33, 60, 2, kWhole, CurvePair},
};

void PrintTo(const Family& f, std::ostream* out) {
  *out << f.meaning;
}

class RandomPairs : public ::testing::TestWithParam<Family> {};

TEST_P(RandomPairs, KeepEveryProperty) {
  const Family& family = GetParam();
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const Renderer renderer(library, (family.flags & OVERLAP::kEvenOdd) != 0);
  Random r(family.seed);
  for (int i = 0; i < family.pairs; ++i) {
    auto a = std::make_unique<Shape>(), b = std::make_unique<Shape>();
    family.make(r, family.range, a->outline, b->outline);
    a = Measure(std::move(a));
    b = Measure(std::move(b));
    Checker check(renderer, Text(family.meaning, ", seed ", family.seed, ", pair ", i,
                                 "\n  A: ", a->Text(), "\n  B: ", b->Text(), "\n "));
    CheckPair(check, renderer, *a, *b, family.flags);
    if (check.failed) break;  // one case to reduce says more than a flood of them
  }
  FT_Done_FreeType(library);
}

INSTANTIATE_TEST_SUITE_P(OverlapProperty, RandomPairs, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) {
                           return std::string(info.param.name);
                         });

// Outlines reduced from failures of the random families, in the notation of
// fixtures::BuildOutline: the smallest witnesses of what was mended.
struct ReducedCase {
  const char* name;
  const char* a;
  const char* b;
  int flags;
};

const ReducedCase kReducedCases[] = {
    {"CubicCrossingItself", "M 0,0; C 100,0 300,300 -300,300", "M 200,0; L 210,0; L 200,10", 2},
    {"LoopSmallerThanAUnit", "M 540,188; L 150,150; L 150,350; O 350,204; O 2,236",
     "M 600,0; L 610,0; L 600,10", 2},
    {"EightSidedStarAcrossTheRange",
     "M -11544,10485; L 10251,-9310; L -10450,9499; L 10565,-9600; L -8685,7889; L 7918,-7192; "
     "L -9160,8320; L 8649,-7856",
     "M 0,0; L 10,0; L 0,10", 2},
    {"SharedSideSubtractedEvenOdd", "M 350,350; L 0,0; L 400,50; L 150,400; L 50,400; L 250,200",
     "M 50,50; L 400,400; L 50,400; L 150,150; L 250,150", 3},
    // Crossings within a unit of each other along a thin spike, a cluster of
    // nearly concurrent edges, and the same under the even-odd rule.
    {"SpikeCombined", "M 53,125; L 370,287; L 24,109; L 155,70; L 300,350",
     "M 250,400; L 50,200; L 250,0", 2},
    {"NearlyConcurrentEdges",
     "M 60,125; L 310,250; L 350,300; L 50,120; L 350,283; M 150,350; L 100,100; L 400,100; "
     "L 100,300; L 50,150; L 300,100; L 400,200; L 300,350",
     "M 450,0; L 460,0; L 450,10", 2},
    {"NearlyConcurrentEdgesEvenOdd",
     "M 323,316; L 55,64; L 344,335; M 150,50; L 50,190; L 350,150; L 100,350; L 215,29; "
     "L 50,100; L 30,279; L 190,330",
     "M 450,0; L 460,0; L 450,10", 3},
};

void PrintTo(const ReducedCase& c, std::ostream* out) {
  *out << c.name;
}

class ReducedCases : public ::testing::TestWithParam<ReducedCase> {};

TEST_P(ReducedCases, KeepEveryProperty) {
  const ReducedCase& c = GetParam();
  auto a = std::make_unique<Shape>(), b = std::make_unique<Shape>();
  fixtures::BuildOutline(a->outline, c.a);
  fixtures::BuildOutline(b->outline, c.b);
  a = Measure(std::move(a));
  b = Measure(std::move(b));
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const Renderer renderer(library, (c.flags & OVERLAP::kEvenOdd) != 0);
  Checker check(renderer, Text(c.name, "\n  A: ", a->Text(), "\n  B: ", b->Text(), "\n "));
  CheckPair(check, renderer, *a, *b, c.flags);
  FT_Done_FreeType(library);
}

INSTANTIATE_TEST_SUITE_P(OverlapProperty, ReducedCases, ::testing::ValuesIn(kReducedCases),
                         [](const ::testing::TestParamInfo<ReducedCase>& info) {
                           return std::string(info.param.name);
                         });

// The crossing check on outlines of its own: a crossing that the rounding to
// whole units or a curve's flattening explains passes, one beyond them does
// not, for lines and for curves.
TEST(OverlapProperty, CrossingCheckTellsTheRoundingFromRealCrossings) {
  const struct {
    const char* meaning;
    const char* outline;
    bool beyond;
  } cases[] = {
      {"a node an eighth of a unit across a line, as halving can leave it",
       "M 177,245; L 153,248; L 176,251; L 176,245; L 180,240", false},
      {"a node nine eighths of a unit across a line",
       "M 177,245; L 153,248; L 176,252; L 176,244; L 180,240", true},
      {"a bow tie", "M 0,0; L 100,100; L 100,0; L 0,100", true},
      {"a curve a quarter of a unit into a square",
       "M 0,0; L 100,0; L 100,100; L 0,100; M 20,150; C 80,150 40,83 60,83", false},
      {"a curve deep into a square",
       "M 0,0; L 100,0; L 100,100; L 0,100; M 20,150; C 80,150 40,60 60,60", true},
      {"two curves across each other",
       "M 0,0; C 150,0 50,100 100,100; M 0,60; C 150,60 50,-40 100,-40", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto shape = std::make_unique<Shape>();
    fixtures::BuildOutline(shape->outline, c.outline);
    shape = Measure(std::move(shape));
    PrepareTolerances({shape.get()});
    const BoundaryIndex index({shape.get()});
    const std::vector<std::string> problems = CrossingsBeyondTheBound(
        shape->path, [&](const PathSegment& s) { return CrossingAllowance(s, index); });
    EXPECT_EQ(!problems.empty(), c.beyond) << (problems.empty() ? "" : problems[0]);
  }
}

// A circle of four cubics.
void AddCircle(CONTOUR& c, int cx, int cy, int radius) {
  const int k = RoundHalfDown(radius * 0.5523);
  fixtures::AddNode(c, nMOVE, {{cx + radius, cy}});
  fixtures::AddNode(c, nCURVE, {{cx, cy + radius}, {cx + radius, cy + k}, {cx + k, cy + radius}});
  fixtures::AddNode(c, nCURVE, {{cx - radius, cy}, {cx - k, cy + radius}, {cx - radius, cy + k}});
  fixtures::AddNode(c, nCURVE, {{cx, cy - radius}, {cx - radius, cy - k}, {cx - k, cy - radius}});
  fixtures::AddNode(c, nCURVE, {{cx + radius, cy}, {cx + k, cy - radius}, {cx + radius, cy - k}});
}

// Distinct points of an outline's straight pieces, as the engine cuts them
// (by the model's flattener, in doubled units): each is an event position.
size_t DistinctPiecePoints(const Shape& s) {
  std::unordered_set<int64_t> keys;
  for (const PathContour& c : s.path) {
    for (const PathSegment& seg : c) {
      keys.insert(PointKey(seg.p[0]));
      POLYLINE_POINT polyline[kMaxFlattenSteps + 1];
      const int count = seg.order == 3 ? CURVE(seg.p[0], seg.p[1], seg.p[2], seg.p[3])
                                             .FlattenToPolyline(polyline, kMaxFlattenSteps)
                                       : 0;
      for (int i = 0; i < count; ++i)
        keys.insert(PointKey(IPOINT{polyline[i].x, polyline[i].y}));
    }
  }
  return keys.size();
}

// A lattice of 27 x 27 overlapping circles: 2916 cubics cut into more than
// 70 000 distinct piece ends, each an event position of the sweep, before any
// crossing is counted. Removing its overlaps gives one outline around 676
// holes; split like a chessboard, the halves overlap only each other, and
// combining them must give the same union.
TEST(OverlapProperty, GlyphWithMoreThan65536EventPositions) {
  auto whole = std::make_unique<Shape>(), black = std::make_unique<Shape>(),
       white = std::make_unique<Shape>();
  for (int row = 0; row < 27; ++row) {
    for (int column = 0; column < 27; ++column) {
      const int cx = 450 * column, cy = 450 * row;
      AddCircle(whole->outline, cx, cy, 300);
      AddCircle((row + column) % 2 ? white->outline : black->outline, cx, cy, 300);
    }
  }
  whole = Measure(std::move(whole));
  black = Measure(std::move(black));
  white = Measure(std::move(white));
  ASSERT_GT(DistinctPiecePoints(*whole), 70000u);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const Renderer renderer(library, false);
  Checker check(renderer, "lattice of circles");
  PrepareTolerances({whole.get()});
  PrepareTolerances({black.get(), white.get()});
  const BoundaryIndex index({whole.get()});
  const Frame frame = Frame::Around(whole->box);
  const Raster rendered = renderer.Draw(whole->outline, frame, false);

  const auto resolved = Resolved(*whole, OVERLAP::kNormalise);
  check.CheckOutline("cleaned", *resolved, {whole.get()}, index);
  check.CheckCrossings("cleaned", *resolved, index);
  // One outline around 26 x 26 holes.
  if (resolved->path.size() != 677u)
    check.Fail("cleaned", Text(resolved->path.size(), " contours"));
  check.CheckRaster("cleaned", *resolved, rendered, frame, whole->perimeter);

  // Neither half overlaps itself, so the halves' areas are those of their
  // circles, and what the union and the intersection cover adds up to them.
  const auto [unionHalves, intersectionHalves] =
      Boolean(*black, *white, OVERLAP::kNormalise, false);
  const std::vector<const Shape*> halves{black.get(), white.get()};
  check.CheckOutline("union of the halves", *unionHalves, halves, index);
  check.CheckOutline("intersection of the halves", *intersectionHalves, halves, index);
  check.CheckCrossings("union of the halves", *unionHalves, index);
  check.CheckCrossings("intersection of the halves", *intersectionHalves, index);
  const double unionSlack = Allowance(unionHalves->path, index, halves);
  check.CheckArea(
      "union plus intersection of the halves",
      SignedArea(unionHalves->path) + SignedArea(intersectionHalves->path),
      SignedArea(black->path) + SignedArea(white->path),
      unionSlack + Allowance(intersectionHalves->path, index, halves) + VanishingAllowance(halves));
  check.CheckArea("cleaned against the union of the halves", SignedArea(resolved->path),
                  SignedArea(unionHalves->path),
                  Allowance(resolved->path, index, {whole.get()}) + unionSlack);
  check.CheckRaster("union of the halves", *unionHalves, rendered, frame, whole->perimeter);
  FT_Done_FreeType(library);
}

// The job designers run on whole fonts: every glyph of a real font united with
// a copy of itself moved by less than a stem, so that curves cross curves at
// shallow angles all over the glyph.
TEST(OverlapProperty, EveryGlyphOfAFontWithAShiftedCopyOfItself) {
  fixtures::FontFace font("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  ASSERT_TRUE(font.get()) << "fonts-urw-base35 is installed by dev.sh";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const Renderer renderer(library, false);
  int checked = 0;
  for (FT_UInt index = 0; index < FT_UInt(font.get()->num_glyphs); ++index) {
    const std::unique_ptr<GLYPH> glyph = fixtures::LoadFontGlyphByIndex(font.get(), index);
    ASSERT_TRUE(glyph) << index;
    if (glyph->NodeCount() == 0) continue;
    auto a = std::make_unique<Shape>(), b = std::make_unique<Shape>();
    a->outline.Copy(*glyph);
    b->outline.Copy(*glyph);
    b->outline.Shift(0, SPOINT(37, 23), 0, -1);
    a = Measure(std::move(a));
    b = Measure(std::move(b));
    Checker check(renderer, Text("glyph ", index, "\n  A: ", a->Text(), "\n  B: ", b->Text(), "\n "));
    CheckPair(check, renderer, *a, *b, OVERLAP::kNormalise);
    if (check.failed) break;
    ++checked;
  }
  FT_Done_FreeType(library);
  EXPECT_GT(checked, 800);
}

}  // namespace
