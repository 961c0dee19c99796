// Reading a glyph's outline as a whole and judging the joins between its
// segments: the connection flags of the nodes, smoothing a node by hand, the
// box of the masters a window shows, fitting a window's view to a glyph, and
// the polygons that drawing and filling use.
//
// Coordinate differences are taken in 32 bits and their products in 64, so no
// outline overflows; smoothed control points that would leave the 16-bit
// range are clamped to it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/segments.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"

namespace {

// Points a curve or a quadratic piece is flattened into at most.
constexpr int kFlattenSteps = 30;
// A smoothed side must be longer than this (font units) for anything to move.
constexpr double kMinSmoothLength = 3.0;
// Below this, a unit vector's component counts as far from that axis.
constexpr double kNearAxis = 0.7;

// Point k of the node on master m; (0, 0) for a point the node does not have.
IPOINT PointOrOrigin(const NODE* node, int k, int m, int masters) {
  return k < node->PointCount() ? ShortPointToPoint(node->Point(k, m, masters)) : IPOINT{0, 0};
}

IPOINT IntDelta(IPOINT a, IPOINT b) {
  return IPOINT{a.x - b.x, a.y - b.y};
}

int64_t WideLengthSquared(IPOINT v) {
  return int64_t(v.x) * v.x + int64_t(v.y) * v.y;
}

// The cross product of u and v is small against the vectors themselves. The
// sense is not looked at, so a cusp that turns back along itself passes too.
bool NearlyParallel(IPOINT u, IPOINT v) {
  const int64_t cross = int64_t(u.x) * v.y - int64_t(u.y) * v.x;
  const int64_t sum = std::abs(int64_t(u.x)) + std::abs(int64_t(u.y)) + std::abs(int64_t(v.x)) +
                      std::abs(int64_t(v.y));
  return 2 * std::abs(cross) < sum;
}

// Both vectors have some length, and they lie on one line.
bool Collinear(IPOINT u, IPOINT v) {
  return WideLengthSquared(u) > 1 && WideLengthSquared(v) > 1 && NearlyParallel(u, v);
}

DPOINT UnitVector(double x, double y) {
  const double length = std::hypot(x, y);
  return length > 0 ? DPOINT{x / length, y / length} : DPOINT{0, 0};
}

// The point `from` + round(length * direction), held in 16 bits.
SPOINT Along(IPOINT from, DPOINT direction, double length) {
  auto coordinate = [](int32_t base, double offset) {
    return ClampToInt16(int64_t(base) + RoundHalfDown(offset));
  };
  return SPOINT(coordinate(from.x, length * direction.x), coordinate(from.y, length * direction.y));
}

int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Touching counts as meeting.
bool Meets(const IRECT& a, const IRECT& b) {
  return a.xmin <= b.xmax && a.xmax >= b.xmin && a.ymin <= b.ymax && a.ymax >= b.ymin;
}

}  // namespace

// ---------------------------------------------------------------------------
// Connection flags

int CONTOUR::CheckConnections(const GEOMCONTEXT* context) {
  const int32_t m = context ? context->master : 0;
  if (m < 0 || m >= masters_) return 0;
  if (nodeCount_ == 0) return 1;
  NODE* const first = GetNode(0);
  NODE* node = first;
  for (int32_t i = 0; i < nodeCount_; ++i, node = NextNode(node, masters_))
    node->header &= 0x0FFF;

  IPOINT p{0, 0};              // end point of the node before
  IPOINT s{0, 0};              // move point of the current contour
  NODE* move = nullptr;        // move node of the current contour
  NODE* firstCurve = nullptr;  // the node after that move, when it is a curve
  // The junction at the move point between the closing segment (from the
  // contour's last end point) and the contour's first curve.
  auto testClosing = [&] {
    if (!move || !firstCurve) return;
    if (Collinear(IntDelta(p, s), IntDelta(PointOrOrigin(firstCurve, 1, m, masters_), s)))
      move->header |= nSMOOTH;
  };

  node = first;
  for (int32_t i = 0; i < nodeCount_; ++i) {
    NODE* next = i + 1 < nodeCount_ ? NextNode(node, masters_) : first;
    const IPOINT e = node->PointCount() > 0 ? PointOrOrigin(node, 0, m, masters_) : p;
    switch (node->Kind()) {
      case nLINE:
        if (next->Kind() == nCURVE &&
            Collinear(IntDelta(e, p), IntDelta(PointOrOrigin(next, 1, m, masters_), e)))
          node->header |= nSMOOTH;
        break;
      case nCURVE: {
        const IPOINT u = IntDelta(e, PointOrOrigin(node, 2, m, masters_));
        switch (next->Kind()) {
          case nLINE:
            if (Collinear(u, IntDelta(PointOrOrigin(next, 0, m, masters_), e)))
              node->header |= nSMOOTH;
            break;
          case nMOVE:
            if (Collinear(u, IntDelta(s, e))) node->header |= nSMOOTH;
            break;
          case nCURVE: {
            const IPOINT v = IntDelta(PointOrOrigin(next, 1, m, masters_), e);
            if (!NearlyParallel(u, v)) break;
            // Exactly one zero component: the tangent is horizontal or vertical.
            if ((u.x == 0) != (u.y == 0))
              node->header |= nFIXED;
            else if (WideLengthSquared(u) > 1 && WideLengthSquared(v) > 1)
              node->header |= nSMOOTH;
            break;
          }
          default:
            break;
        }
        break;
      }
      case nMOVE:
        if (i > 0) testClosing();
        s = e;
        move = node;
        firstCurve = i + 1 < nodeCount_ && next->Kind() == nCURVE ? next : nullptr;
        break;
      default:
        break;
    }
    p = e;
    node = next;
  }
  testClosing();
  return 1;
}

int CONTOUR::ToggleSmooth(GEOMCONTEXT* context, int32_t i, int fixedBit) {
  if (i < 0 || i >= nodeCount_) return 1;
  if (context && (context->master < 0 || context->master >= masters_)) return 1;
  NODE* node = GetNode(i);
  if (context) {
    context->ResetBounds();
    context->IncludeNode(node, masters_, 0);
  }
  const int kind = node->Kind();
  // The node after it within its contour; the node itself when it is the last.
  const NODE* after = i < ContourEnd(i) ? NextNode(node, masters_) : node;
  if (kind == nCURVE || after->Kind() == nCURVE) {
    node->header ^= fixedBit ? 0x2000 : nSMOOTH;
    return 1;
  }
  if (fixedBit) return 1;
  // A join with a quadratic run.
  const NODE* previous = i > 0 ? GetNode(i - 1) : nullptr;
  const NODE* next = i + 1 < nodeCount_ ? NextNode(node, masters_) : GetNode(0);
  if ((kind == nLINE && previous && previous->Kind() == nOFF) ||
      ((kind == nLINE || kind == nMOVE) && next->Kind() == nOFF))
    node->header ^= nSMOOTH;
  return 1;
}

int CONTOUR::SmoothNode(GEOMCONTEXT* context, int32_t i) {
  const int32_t m = context ? context->master : 0;
  if (m < 0 || m >= masters_ || i < 0 || i >= nodeCount_) return 0;
  NODE* node = GetNode(i);
  const int kind = node->Kind();
  if (kind != nMOVE && kind != nLINE && kind != nCURVE) return 0;
  const int32_t start = ContourStart(i);
  const int32_t end = ContourEnd(i);
  NODE* move = GetNode(start);
  NODE* last = GetNode(end);
  const bool closedByMove = move->Kind() == nMOVE && start < end;
  const IPOINT n = PointOrOrigin(node, 0, m, masters_);
  const IPOINT s = PointOrOrigin(move, 0, m, masters_);
  NODE* afterMove = closedByMove ? GetNode(start + 1) : nullptr;

  // Incoming side: a control point (inNode's point 2) or a direction only.
  NODE* inNode = nullptr;
  IPOINT in{};
  bool haveIn = false;
  if (kind == nCURVE) {
    inNode = node;
    in = PointOrOrigin(node, 2, m, masters_);
    haveIn = true;
  } else if (kind == nLINE) {
    if (i > start) {
      in = PointOrOrigin(GetNode(i - 1), 0, m, masters_);
      haveIn = true;
    }
  } else if (last != node) {
    // A move node: the contour's closing segment arrives here.
    if (last->Kind() == nCURVE && PointOrOrigin(last, 0, m, masters_) == n) {
      inNode = last;
      in = PointOrOrigin(last, 2, m, masters_);
    } else {
      in = PointOrOrigin(last, 0, m, masters_);
    }
    haveIn = true;
  }

  // Outgoing side: a control point (outNode's point 1) or a direction only.
  NODE* outNode = nullptr;
  IPOINT out{};
  bool haveOut = false;
  auto leaveTowards = [&](NODE* next) {
    if (next->Kind() == nCURVE) {
      outNode = next;
      out = PointOrOrigin(next, 1, m, masters_);
    } else {
      out = PointOrOrigin(next, 0, m, masters_);
    }
    haveOut = true;
  };
  if (i < end) {
    leaveTowards(NextNode(node, masters_));
  } else if (closedByMove) {
    if (n == s) {
      leaveTowards(afterMove);
    } else {
      out = s;  // along the closing segment
      haveOut = true;
    }
  }

  // The two nodes of a contour closed on its move point share their flags.
  if (kind == nMOVE && inNode == last)
    last->header = uint16_t((last->header & 0x0FFF) | (node->header & 0xF000));
  if (kind == nCURVE && i == end && closedByMove && n == s && afterMove->Kind() == nCURVE)
    move->header = uint16_t((move->header & 0x0FFF) | (node->header & 0xF000));

  const int refused = kind == nCURVE && i == end ? 1 : 0;
  if (!(node->header & nSMOOTH) || (!inNode && !outNode)) return refused;
  if (!haveIn || !haveOut) return 1;
  const double r = std::hypot(double(in.x) - n.x, double(in.y) - n.y);
  const double f = std::hypot(double(out.x) - n.x, double(out.y) - n.y);
  if (r <= kMinSmoothLength || f <= kMinSmoothLength) return 1;

  const DPOINT u = UnitVector(double(n.x) - in.x, double(n.y) - in.y);
  const DPOINT v = UnitVector(double(out.x) - n.x, double(out.y) - n.y);
  bool moveIn = false, moveOut = false;
  DPOINT inDirection{}, outDirection{};
  if (inNode && outNode) {
    if ((u.x == 0 && std::fabs(v.x) < kNearAxis) || (u.y == 0 && std::fabs(v.y) < kNearAxis)) {
      // The incoming handle lies on an axis and the outgoing one is not far from it.
      moveOut = true;
      outDirection = u;
    } else if ((v.x == 0 && std::fabs(u.x) < kNearAxis) ||
               (v.y == 0 && std::fabs(u.y) < kNearAxis)) {
      moveIn = true;
      inDirection = v;
    } else {
      const DPOINT w = UnitVector(u.x + v.x, u.y + v.y);
      // Handles pointing exactly against each other have no bisector.
      if (w.x == 0 && w.y == 0) return 1;
      moveIn = moveOut = true;
      inDirection = outDirection = w;
    }
  } else if (outNode) {
    moveOut = true;
    outDirection = u;
  } else {
    moveIn = true;
    inDirection = v;
  }

  SPOINT* const inHandle = moveIn ? &inNode->Point(2, m, masters_) : nullptr;
  SPOINT* const outHandle = moveOut ? &outNode->Point(1, m, masters_) : nullptr;
  const SPOINT newIn = moveIn ? Along(n, DPOINT{-inDirection.x, -inDirection.y}, r) : SPOINT();
  const SPOINT newOut = moveOut ? Along(n, outDirection, f) : SPOINT();
  const bool inMoves = inHandle && !(*inHandle == newIn);
  const bool outMoves = outHandle && !(*outHandle == newOut);
  if (!inMoves && !outMoves) return 1;
  // Stored TrueType points no longer match once a point moves.
  if (auto* glyph = dynamic_cast<GLYPH*>(this)) glyph->FreeTTGlyphData();
  if (inMoves) {
    *inHandle = newIn;
    if (context) context->IncludeNode(inNode, masters_, 0);
  }
  if (outMoves) {
    *outHandle = newOut;
    if (context) context->IncludeNode(outNode, masters_, 0);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Bounds and view fitting

SRECT* GLYPH::GetBounds(const GEOMCONTEXT* context, SRECT* box, const GLYPHTABLE* glyphs,
                        int optionA, int optionB) const {
  SRECT result;
  result.MakeEmpty();
  // Font units: no view, no display flags.
  GEOMCONTEXT scratch;
  scratch.gridX = scratch.gridY = 100;
  scratch.ResetBounds();
  scratch.window.SetEmpty();
  const int32_t shown = context ? context->master : 0;
  if (shown < 0) {
    // A blend without weights has no geometry to measure.
    if (context->weights) {
      scratch.master = -1;
      scratch.weights = context->weights;
      GetBoundsWithComponents(scratch, &result, glyphs, optionA, optionB);
    }
  } else {
    const uint32_t others = context ? context->shownMasters : 0;
    for (int32_t m = 0; m < Masters(); ++m) {
      if (m != shown && !((others >> m) & 1)) continue;
      scratch.master = m;
      SRECT masterBox;
      GetBoundsWithComponents(scratch, &masterBox, glyphs, optionA, optionB);
      result.Union(masterBox);
    }
  }
  if (box) *box = result;
  return box;
}

void GLYPH::FitToView(GEOMCONTEXT* context, int32_t zoom, IRECT* window, const GLYPHTABLE* glyphs,
                      int limitToWindow, int32_t unitsPerEm) const {
  if (!context || !context->view || !window) return;
  VIEWTRANSFORM& view = *context->view;

  SRECT glyphBox;
  GetBounds(context, &glyphBox, glyphs, 0, 0);
  IRECT box;
  if (glyphBox.IsEmpty())
    box.SetEmpty();
  else
    box.SetFromSRECT(glyphBox);

  int32_t advance = 0;
  if (context->master < 0) {
    if (context->weights) {
      WEIGHTVECTOR weights = *context->weights;
      weights.count = std::min(weights.count, Masters());
      advance = weights.BlendShortX(&metrics[0].width, sizeof(METRIC));
    }
  } else if (context->master < Masters()) {
    advance = Width(context->master);
  }
  // The origin and the advance point on the baseline are always in view.
  box.xmin = std::min({box.xmin, 0, advance});
  box.xmax = std::max({box.xmax, 0, advance});
  box.ymin = std::min(box.ymin, 0);
  box.ymax = std::max(box.ymax, 0);
  if (image.width > 0 && image.height > 0 && image.bits && !imageBox.IsEmpty()) {
    IRECT placed;
    box.Include(placed.SetFromSRECT(imageBox));
  }

  constexpr uint32_t kCentred = 0x22;
  if (zoom == 0) {
    window->Inflate(-15);
    view.Fit(*window, box, 1, kCentred, 1, 0, 1.0);
    return;
  }

  // At a zoom the em band, not the glyph, sets the vertical extent.
  IRECT band = box;
  band.ymin = Clamp32(int64_t(g_Options->FitDescender) * unitsPerEm / 1000);
  band.ymax = Clamp32(int64_t(g_Options->FitAscender) * unitsPerEm / 1000);
  if (zoom > 0) {
    view.Fit(*window, band, 0, kCentred, 1, 1, zoom / 100.0);
    if (limitToWindow) {
      const double wide = (double(box.xmax) - box.xmin) * std::fabs(view.xScale);
      const double tall = (double(box.ymax) - box.ymin) * std::fabs(view.yScale);
      if (wide > double(window->xmax) - window->xmin || tall > double(window->ymax) - window->ymin)
        view.Fit(*window, box, 1, kCentred, 1, 0, 1.0);
    }
    return;
  }

  // Per mille: the scale as asked, the band centred.
  const double scale = -double(zoom) / 1000.0;
  view.xScale = scale;
  view.yScale = -scale;
  const int64_t xSum = int64_t(window->xmin) + window->xmax;
  const int64_t ySum = int64_t(window->ymin) + window->ymax;
  view.xOffset = Clamp32((xSum - RoundHalfDown((double(band.xmin) + band.xmax) * view.xScale)) / 2);
  view.yOffset = Clamp32((ySum - RoundHalfDown((double(band.ymin) + band.ymax) * view.yScale)) / 2);
}

// ---------------------------------------------------------------------------
// Flattening

int32_t GLYPH::Flatten(const GEOMCONTEXT* context, std::vector<IPOINT>* points,
                       std::vector<int32_t>* counts, const IRECT* clip, int32_t* pointCount,
                       double slant) const {
  auto fail = [&] {
    if (points) std::vector<IPOINT>().swap(*points);
    if (counts) std::vector<int32_t>().swap(*counts);
    if (pointCount) *pointCount = 0;
    return -1;
  };
  if (!points || NodeCount() == 0) return fail();
  const GEOMCONTEXT fontUnits;
  const GEOMCONTEXT& ctx = context ? *context : fontUnits;

  try {
    std::vector<IPOINT> out;
    std::vector<int32_t> contours;
    // Enough for nearly every outline at once; an outline of more than 2500
    // nodes full of curves may need more, and the array then grows.
    out.reserve(size_t(std::min<int64_t>(int64_t(NodeCount()) * 40, kFlattenReserveLimit)));
    contours.reserve(kFlattenMaxContours + 1);

    size_t contourStart = 0;
    bool pending = false;  // a quadratic piece waits for its end
    IPOINT pieceStart{}, pieceControl{};
    IPOINT piece[kMaxFlattenSteps];
    auto last = [&] { return out.empty() ? IPOINT{0, 0} : out.back(); };
    // A flattened piece ends on its end point, which the caller appends.
    auto appendAllButLast = [&](int n) {
      out.insert(out.end(), piece, piece + std::max(n - 1, 0));
    };
    auto quadraticTo = [&](IPOINT end) {
      appendAllButLast(SHORTSPLINE(pieceStart, pieceControl, end).Flatten(piece, kFlattenSteps));
      out.push_back(end);
    };
    auto finishContour = [&] {
      if (out.size() - contourStart < 2) {
        out.resize(contourStart);  // a lone point draws nothing
      } else {
        const IPOINT start = out[contourStart];
        if (pending)
          quadraticTo(start);
        else if (!(out.back() == start))
          out.push_back(start);
        contours.push_back(int32_t(out.size() - contourStart));
      }
      pending = false;
    };

    const NODE* node = GetNode(0);
    IPOINT p[kMaxNodePoints];
    for (int32_t i = 0; i < NodeCount() && int32_t(contours.size()) < kFlattenMaxContours;
         ++i, node = NextNode(node, Masters())) {
      ctx.GetNodeIPoints(node, p, Masters(), slant);
      switch (node->Kind()) {
        case nMOVE:
          finishContour();
          contourStart = out.size();
          out.push_back(p[0]);
          break;
        case nLINE:
          if (pending) {
            quadraticTo(p[0]);
            pending = false;
          } else if (out.size() == contourStart || !(out.back() == p[0])) {
            out.push_back(p[0]);
          }
          break;
        case nCURVE: {
          if (pending) {
            // A quadratic run ending in a cubic ends at the implied on-curve
            // point halfway to the cubic's first control point, as the outline
            // is drawn; dropping it would fill a different shape.
            const IPOINT mid{RoundHalfDown((double(pieceControl.x) + p[1].x) / 2),
                             RoundHalfDown((double(pieceControl.y) + p[1].y) / 2)};
            quadraticTo(mid);
            pending = false;
          }
          const CURVE curve(last(), p[1], p[2], p[0]);
          // Off the clip rectangle its chord draws the same.
          if (!clip || Meets(curve.GetControlBounds(), *clip))
            appendAllButLast(curve.Flatten(piece, kFlattenSteps));
          out.push_back(p[0]);
          break;
        }
        case nOFF:
          if (pending) {
            // The implied on-curve point halfway between two off-curve points.
            const IPOINT mid{RoundHalfDown((double(pieceControl.x) + p[0].x) / 2),
                             RoundHalfDown((double(pieceControl.y) + p[0].y) / 2)};
            quadraticTo(mid);
            pieceStart = mid;
          } else {
            pieceStart = last();
            pending = true;
          }
          pieceControl = p[0];
          break;
        default:
          break;
      }
    }
    finishContour();

    if (out.empty() || out.size() > size_t(std::numeric_limits<int32_t>::max())) return fail();
    out.shrink_to_fit();
    if (pointCount) *pointCount = int32_t(out.size());
    *points = std::move(out);
    if (contours.size() == 1) {
      if (counts) std::vector<int32_t>().swap(*counts);
      return contours[0];
    }
    const int32_t polygons = int32_t(contours.size());
    if (counts) {
      contours.shrink_to_fit();
      *counts = std::move(contours);
    }
    return polygons;
  } catch (const std::bad_alloc&) {
    return fail();
  }
}
