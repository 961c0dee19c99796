/*
 * Finds what part of a glyph lies under a screen point, measures boxes around its outline and
 * selection, and pulls a point onto nearby lines. The hit tests take a screen position and a reach
 * d and return an index, or -1 for no hit; the metrics test returns bits instead. Bounding boxes
 * per master or blend go through BandBox, while the selection methods gather their area in the
 * caller's GEOMCONTEXT. SnapPoint chains the hit tests, each stage starting from the point the
 * last one left, so the order of its stages decides which target wins.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/segments.h"
#include "model/viewtransform.h"

namespace {

// Element kinds that name a node.
bool IsNodeKind(int kind) {
  return kind == 1 || kind == 17 || kind == 18;
}

// Outlines with more nodes than this are not snapped to (the test walks them all).
constexpr int32_t kMaxSnapOutlineNodes = 200;
// The band that stands for the whole plane.
constexpr int32_t kPlane = 1000000;

SPOINT ScreenOf(const GEOMCONTEXT& context, SPOINT font) {
  SPOINT screen;
  context.ToScreenPacked(&screen, font);
  return screen;
}

// Node n and the nodes before and after it in its contour (wrapping round).
void IncludeAround(GEOMCONTEXT& context, const CONTOUR& c, int32_t n) {
  // An index outside the outline adds nothing, which lets SetCurrentNode pass -1 or an index that
  // no longer exists.
  if (n < 0 || n >= c.NodeCount()) return;
  const int32_t first = c.ContourStart(n);
  const int32_t last = c.ContourEnd(n);
  // In a contour of nodes 4 to 7, node 4 gives {7, 4, 5} and node 7 gives {6, 7, 4}.
  const int32_t around[3] = {n == first ? last : n - 1, n, n == last ? first : n + 1};
  for (int k = 0; k < 3; ++k) {
    // The two tests keep short contours from adding a node twice: a single node is its own
    // neighbour on both sides, and with two nodes the one before is also the one after.
    if (k != 1 && around[k] == n) continue;
    if (k == 2 && around[2] == around[0]) continue;
    context.IncludeNode(c.GetNode(around[k]), c.Masters(), 0);
  }
}

// Which geometry a measurement reads: master `master`, or for -1 the blend by weights.
struct LAYER {
  int32_t master = 0;
  const WEIGHTVECTOR* weights = nullptr;

  bool ExistsIn(const CONTOUR& c) const {
    // Without weights there is no blend to read. BandBox asks this for every glyph it measures, so
    // a component with fewer masters than the layer needs adds nothing instead of being read out
    // of range.
    return master == -1 ? weights != nullptr : master >= 0 && master < c.Masters();
  }
};

// x + round(y * slant), held inside 32 bits.
int32_t Slanted(const IPOINT& p, double slant) {
  if (slant == 0) return p.x;
  // The sum is made in 64 bits so that it cannot wrap before the clamp. With x 100, y 200 and
  // slant 0.2 the result is 100 + 40 = 140.
  return int32_t(
      std::clamp<int64_t>(int64_t(p.x) + RoundHalfDown(double(p.y) * slant), INT32_MIN, INT32_MAX));
}

// The box of the glyph's outline on the layer, x slanted, counting only what
// lies between ymin and ymax; components measured alone when glyphs are given.
IRECT BandBox(const GLYPH& g, const LAYER& layer, const GLYPHTABLE* glyphs, double slant,
              int32_t ymin, int32_t ymax) {
  IRECT box;
  box.SetEmpty();
  if (glyphs && g.components) {
    // Each component is measured without a glyph table, so the recursion stops after one level and
    // components of components do not count.
    for (int32_t c = 0; c < g.components->count; ++c)
      if (std::unique_ptr<GLYPH> built = g.components->data()[c].MakeGlyph(glyphs))
        box.Include(BandBox(*built, layer, nullptr, slant, ymin, ymax));
  }
  // The components are already in the box at this point, so a glyph with no nodes of its own still
  // returns their bounds.
  if (!layer.ExistsIn(g) || g.NodeCount() == 0) return box;

  GEOMCONTEXT font;
  font.master = layer.master;
  font.weights = layer.weights;
  IPOINT previous{};
  const NODE* node = g.GetNode(0);
  for (int32_t i = 0; i < g.NodeCount(); ++i, node = NextNode(node, g.Masters())) {
    IPOINT points[kMaxNodePoints]{};
    font.GetNodeIPoints(node, points, g.Masters(), 0);
    // The slant is applied to every point before any measuring, because the extremes of a slanted
    // cubic are not the slanted extremes of the upright one.
    for (int k = 0; k < node->PointCount(); ++k)
      points[k].x = Slanted(points[k], slant);
    switch (node->Kind()) {
      case nMOVE:
      case nLINE:
      case nOFF:
        if (points[0].y >= ymin && points[0].y <= ymax)
          box.Include(IRECT{points[0].x, points[0].y, points[0].x, points[0].y});
        break;
      case nCURVE: {
        const IRECT exact = CURVE(previous, points[1], points[2], points[0]).GetBounds();
        // Only y is cut to the band; x keeps the extent of the whole curve. A curve from y 700 to
        // 900 against a band of 0 to 500 gives ymin 700 and ymax 500, an inverted box that must
        // not be included.
        const IRECT clipped{std::max(exact.xmin, -kPlane), std::max(exact.ymin, ymin),
                            std::min(exact.xmax, kPlane), std::min(exact.ymax, ymax)};
        if (!clipped.IsEmpty()) box.Include(clipped);
        break;
      }
      default:
        break;
    }
    // Point 0 is where the node's segment ends, so it is the start of the next cubic. It is stored
    // already slanted, matching the other three points passed to CURVE.
    if (node->PointCount() > 0) previous = points[0];
  }
  return box;
}

SRECT* StoreBox(SRECT* out, const IRECT& box) {
  // Only an inverted box counts as empty here. A box whose edges coincide, such as that of a
  // single point, is stored as it is. The caller must pass a box to write to, as out is not tested
  // for null.
  if (box.xmax < box.xmin || box.ymax < box.ymin) {
    out->MakeEmpty();
  } else {
    *out = SRECT{ClampToInt16(box.xmin), ClampToInt16(box.ymin), ClampToInt16(box.xmax),
                 ClampToInt16(box.ymax)};
  }
  return out;
}

// Advance width and height the window shows: its master's, or the blend.
GLYPH::METRIC MetricsFor(const GLYPH& g, const GEOMCONTEXT& context) {
  if (context.master >= 0 && context.master < g.Masters()) return g.metrics[size_t(context.master)];
  GLYPH::METRIC blended;
  if (context.master == -1 && context.weights) {
    WEIGHTVECTOR limited = *context.weights;
    // The weights may cover more masters than this glyph has. Cutting the count on a copy keeps
    // the blend inside the glyph's own metrics and leaves the context's weights alone; four
    // weights on a two-master glyph become two.
    limited.count = std::min(limited.count, g.Masters());
    blended.width = ClampToInt16(limited.BlendShortX(&g.metrics[0].width, sizeof(GLYPH::METRIC)));
    blended.height = ClampToInt16(limited.BlendShortY(&g.metrics[0].height, sizeof(GLYPH::METRIC)));
  }
  return blended;
}

// Places p on the outline when a node or segment of it lies under p's screen
// position, read on master 0 through the window's view only.
void SnapToOutline(const GEOMCONTEXT& context, int16_t d, const CONTOUR& outline, SPOINT* p) {
  // The largest outline tested has 199 nodes.
  if (outline.NodeCount() >= kMaxSnapOutlineNodes) return;
  GEOMCONTEXT layer;
  layer.master = 0;
  layer.view = context.view;
  int32_t part = 0;
  double t = 1.0;
  const int32_t i = outline.HitSegment(layer, d, ScreenOf(context, *p),
                                       CONTOUR::kHitNodes | CONTOUR::kHitSegments, &part, &t, -1);
  if (i < 0) return;
  // The segment, part and t from the hit describe a place on this layer only, so the point must be
  // read through the same context that found it.
  const IPOINT on = outline.GetSegment(layer, i, part, t);
  *p = SPOINT(ClampToInt16(on.x), ClampToInt16(on.y));
}

}  // namespace

// Makes node i current, or none for a negative i, and returns 0 when nothing changes and force is
// not set. An index past the end becomes the last node (20 of 12 nodes gives 11), and an empty
// outline gives -1. The surroundings of the old and the new node are added to the context's
// bounds, which are not reset first, so a caller can gather several changes.
int GLYPH::SetCurrentNode(GEOMCONTEXT& context, int32_t i, int32_t j, int force) {
  const int32_t node = i < 0 ? -1 : std::min(i, NodeCount() - 1);
  if (!force && node == currentNode && j == currentPoint) return 0;
  IncludeAround(context, *this, currentNode);
  currentNode = node;
  currentPoint = j;
  IncludeAround(context, *this, currentNode);
  return 1;
}

int GLYPH::SelectElement(GEOMCONTEXT& context, int kind, int32_t index, int part,
                         const IRECT& window) {
  // Clearing a selection that is already clear leaves the context untouched, so its bounds are
  // fresh only when 1 is returned.
  if (kind == 0 && selectedKind == 0) return 0;
  context.ResetBounds();
  context.window = window;
  // The current element is read from the fields set below, so this call must come before they
  // change to cover the old element, and the second one after to cover the new.
  context.IncludeCurrentElement(this);
  selectedKind = int16_t(kind);
  selectedElement = index;
  selectedPart = IsNodeKind(kind) ? int16_t(part) : int16_t(0);
  context.IncludeCurrentElement(this);
  return 1;
}

int GLYPH::IsNodeSelection() const {
  return selectedElement >= 0 && IsNodeKind(selectedKind) ? 1 : 0;
}

SRECT* GLYPH::GetSelectionRect(GEOMCONTEXT& context, SRECT* box) const {
  context.ResetBounds();
  // The flag follows the order of the node array and starts out false, so a selected cubic at
  // index 0 adds only its end point.
  bool previousSelected = false;
  const NODE* node = NodeCount() ? GetNode(0) : nullptr;
  for (int32_t i = 0; i < NodeCount(); ++i, node = NextNode(node, Masters())) {
    const bool selected = node->IsSelected();
    if (selected) {
      switch (node->Kind()) {
        case nLINE:
        case nMOVE:
        case nOFF:
          context.IncludeNode(node, Masters(), 0);
          break;
        case nCURVE:
          // The handles count only when the segment's start is selected too.
          if (previousSelected) {
            context.IncludeNode(node, Masters(), 0);
          } else {
            SPOINT points[kMaxNodePoints];
            context.GetNodePoints(node, points, Masters(), 0);
            context.AddPoint(points[0]);
          }
          break;
        default:
          break;
      }
    }
    previousSelected = selected;
  }
  if (box) *box = context.box;
  return box;
}

SRECT* GLYPH::GetBoundsInBand(int32_t m, SRECT* box, const GLYPHTABLE* glyphs, double slant,
                              int32_t ymin, int32_t ymax) const {
  // No weights are passed, so m must name a real master; -1 yields an empty box here, while
  // GetSlantedBoundsInContext can measure the blend.
  return StoreBox(box, BandBox(*this, LAYER{m, nullptr}, glyphs, slant, ymin, ymax));
}

SRECT* GLYPH::GetBoundingRect(int32_t m, SRECT* box, const GLYPHTABLE* glyphs, double slant) const {
  return GetBoundsInBand(m, box, glyphs, slant, -kPlane, kPlane);
}

SRECT* GLYPH::GetSlantedBoundsInContext(const GEOMCONTEXT& context, SRECT* box,
                                        const GLYPHTABLE* glyphs, double slant) const {
  return StoreBox(
      box, BandBox(*this, LAYER{context.master, context.weights}, glyphs, slant, -kPlane, kPlane));
}

SRECT* GLYPH::GetBoundsWithComponents(GEOMCONTEXT& context, SRECT* box, const GLYPHTABLE* glyphs,
                                      [[maybe_unused]] int optionA,
                                      [[maybe_unused]] int optionB) const {
  context.ResetBounds();
  auto includeAll = [&](const CONTOUR& outline) {
    const NODE* node = outline.NodeCount() ? outline.GetNode(0) : nullptr;
    for (int32_t i = 0; i < outline.NodeCount(); ++i, node = NextNode(node, outline.Masters()))
      context.IncludeNode(node, outline.Masters(), 0);
  };
  if (glyphs && components) {
    for (int32_t c = 0; c < components->count; ++c) {
      std::unique_ptr<GLYPH> built = components->data()[c].MakeGlyph(glyphs);
      // A glyph of another master count cannot be read on this glyph's masters.
      if (built && built->Masters() == Masters()) includeAll(*built);
    }
  }
  includeAll(*this);
  if (box) *box = context.box;
  return box;
}

// Flips the selection of the nodes whose main point lies in the rectangle, edges included, and
// returns 1 if there were any. The rectangle must be in the coordinates the context produces and
// have its minimum below its maximum, or no node matches. Flipped nodes are added to the context's
// bounds without a reset.
int GLYPH::SelectNodesInRect(GEOMCONTEXT& context, const SRECT& screen, int toggle) {
  if (!toggle) UnselectAll();
  int any = 0;
  NODE* node = NodeCount() ? GetNode(0) : nullptr;
  for (int32_t i = 0; i < NodeCount(); ++i, node = NextNode(node, Masters())) {
    if (node->PointCount() == 0) continue;
    SPOINT points[kMaxNodePoints];
    context.GetNodePoints(node, points, Masters(), 0);
    const SPOINT p = points[0];
    if (p.x < screen.xMin || p.x > screen.xMax || p.y < screen.yMin || p.y > screen.yMax) continue;
    // One flip serves both modes: without toggle every node was unselected above, so flipping
    // selects; with toggle a selected node is dropped.
    node->header ^= nSELECTED;
    context.IncludeNode(node, Masters(), 0);
    any = 1;
  }
  return any;
}

int32_t GLYPH::HitCurrentNode(const GEOMCONTEXT& context, int16_t d, SPOINT screen,
                              int32_t* part) const {
  if (part) *part = 0;
  const int32_t n = currentNode;
  if (n < 0 || n >= NodeCount()) return -1;
  // With every handle on show the general test picks them.
  if ((context.flags & (GEOMCONTEXT::kShowNodes | GEOMCONTEXT::kShowControlPoints)) ==
      (GEOMCONTEXT::kShowNodes | GEOMCONTEXT::kShowControlPoints))
    return -1;
  auto pointsOf = [&](const NODE* node, IPOINT* out) {
    context.GetNodeIPoints(node, out, Masters(), 0);
  };
  auto setPart = [&](int32_t p) {
    if (part) *part = p;
  };
  const IPOINT at{screen.x, screen.y};
  const NODE* node = GetNode(n);
  IPOINT points[kMaxNodePoints]{};
  pointsOf(node, points);
  const bool isCurve = node->Kind() == nCURVE;
  // The node's own point is tested before any handle, so a handle lying on top of its node cannot
  // be picked here. Part stays 0 for a point; 1 and 2 name the handles.
  if (node->PointCount() > 0 && points[0].IsNear(at, d)) return n;

  if (currentPoint == 3) {
    // The whole segment is current: its start and, for a cubic, its handles.
    const int32_t before = node->Kind() == nMOVE ? ContourEnd(n) : n - 1;
    // For a contour's first node the segment is the closing one, which starts at the contour's
    // last node. The test guards against a first node of another kind, for which n - 1 would be
    // -1.
    if (before >= 0) {
      IPOINT from[kMaxNodePoints]{};
      const NODE* beforeNode = GetNode(before);
      pointsOf(beforeNode, from);
      if (beforeNode->PointCount() > 0 && from[0].IsNear(at, d)) return before;
    }
    // Only a cubic fills points 1 and 2. For other nodes they keep their zeros and would give a
    // false hit near the screen's origin, so isCurve is asked first.
    if (isCurve && points[1].IsNear(at, d)) {
      setPart(1);
      return n;
    }
    if (isCurve && points[2].IsNear(at, d)) {
      setPart(2);
      return n;
    }
    return -1;
  }

  // The handles around the node: its own incoming one and the next cubic's outgoing one.
  if (isCurve && points[2].IsNear(at, d)) {
    setPart(2);
    return n;
  }
  // The outgoing handle is stored in the cubic that follows, so the hit names that node: from
  // current node 5 the answer is node 6 with part 1.
  if (n + 1 < NodeCount()) {
    const NODE* next = NextNode(node, Masters());
    if (next->Kind() == nCURVE) {
      IPOINT after[kMaxNodePoints]{};
      pointsOf(next, after);
      if (after[1].IsNear(at, d)) {
        setPart(1);
        return n + 1;
      }
    }
  }
  return -1;
}

int32_t GLYPH::HitComponent(const GEOMCONTEXT& context, int16_t d, SPOINT screen,
                            const GLYPHTABLE* glyphs) const {
  if (!components || !glyphs) return -1;
  // The lowest index within reach wins, not the nearest component. Each one is built afresh for
  // the test and freed after it, so only the index can be handed back.
  for (int32_t c = 0; c < components->count; ++c) {
    std::unique_ptr<GLYPH> built = components->data()[c].MakeGlyph(glyphs);
    if (!built) continue;
    built->currentNode = -1;  // only the component's outline counts
    int32_t part = 0;
    double t = 1.0;
    if (built->HitSegment(context, d, screen, kHitNodes | kHitSegments, &part, &t, -1) >= 0)
      return c;
  }
  return -1;
}

int32_t GLYPH::HitAnchor(const GEOMCONTEXT& context, int16_t d, SPOINT screen) const {
  if (!(context.flags & GEOMCONTEXT::kShowAnchors) || !otData) return -1;
  // Anchors are picked from a little further away than nodes.
  const int16_t reach = ClampToInt16(int32_t(d) * 3 / 2);
  // A d of 5 gives a reach of 7, as the division drops the half. The first anchor in reach is
  // returned, even if a later one is closer.
  for (int32_t a = 0; a < otData->anchors.Count(); ++a) {
    const OTANCHOR& anchor = otData->anchors.data()[a];
    if (context.IsNearPoint(SPOINT(anchor.x.value, anchor.y.value), screen, reach)) return a;
  }
  return -1;
}

// Returns the first caret whose x position is within reach of the point. Direction 2 compares x
// only, so the height of the point does not matter.
int32_t GLYPH::HitCaret(const GEOMCONTEXT& context, int16_t d, SPOINT screen) const {
  if (!(context.flags & GEOMCONTEXT::kShowAnchors) || !otData) return -1;
  for (int32_t c = 0; c < otData->carets.Count(); ++c)
    if (context.IsNearScreen(otData->carets.data()[c].value, screen, 2, d)) return c;
  return -1;
}

// Returns a set of bits, since several lines can be in reach at once: 1 for x = 0, 2 for the
// advance width, 4 for the baseline and 8 for the height line. When the height is zero, a nonzero
// b makes the baseline report 8 instead of 4.
int GLYPH::HitMetricsLines(const GEOMCONTEXT& context, int16_t d, SPOINT screen, int b) const {
  const METRIC metric = MetricsFor(*this, context);
  int lines = 0;
  if (context.IsNearScreen(metric.width, screen, 2, d)) lines |= 2;
  if (context.IsNearScreen(0, screen, 2, d)) lines |= 1;
  if (metric.height != 0 && context.IsNearScreen(metric.height, screen, 1, d)) lines |= 8;
  // Without a height the baseline may stand for the height line instead.
  if (context.IsNearScreen(0, screen, 1, d)) lines |= metric.height != 0 || b == 0 ? 4 : 8;
  return lines;
}

int32_t GLYPH::HitMaster(const GEOMCONTEXT& context, int16_t d, SPOINT screen) const {
  if (Masters() < 2) return -1;
  for (int32_t m = 0; m < Masters(); ++m) {
    // Bit m of shownMasters stands for master m: a value of 5 shows masters 0 and 2, and with
    // master 0 current only master 2 is tested.
    if (m == context.master || !((context.shownMasters >> m) & 1)) continue;
    GEOMCONTEXT other = context;
    other.master = m;
    int32_t part = 0;
    double t = 1.0;
    if (HitSegment(other, d, screen, kHitNodes | kHitSegments, &part, &t, -1) >= 0) return m;
  }
  return -1;
}

// Moves p, in font units, onto the targets enabled in snapFlags that lie within d on screen. Apart
// from the glyph's own outline, a target must also be allowed by the context's flags. Grid,
// metrics, hints and guides can move x and y separately; the outlines and anchors replace both.
// The result is always 0, so a caller that needs to know whether p moved must compare it.
int GLYPH::SnapPoint(const GEOMCONTEXT& context, int16_t d, uint32_t snapFlags, SPOINT* p,
                     const GUIDESET* fontGuides, const CONTOUR* outline,
                     const EXARRAY<SPOINT>* nodePoints) const {
  if (!p) return 0;
  auto within = [&](int32_t a, int32_t b) { return std::llabs(int64_t(a) - b) <= d; };

  if ((snapFlags & kSnapGrid) && (context.flags & GEOMCONTEXT::kShowGrid)) {
    // A zero step means no grid on that axis and would divide by zero. With a step of 10, x = 47
    // is 4.7 steps, rounds to 5 and gives 50, taken only if 50 and 47 are at most d apart on
    // screen.
    if (context.gridX != 0) {
      const int16_t gx =
          ClampToInt16(int64_t(RoundHalfDown(double(p->x) / context.gridX)) * context.gridX);
      if (within(context.ToScreenX(gx), context.ToScreenX(p->x))) p->x = gx;
    }
    if (context.gridY != 0) {
      const int16_t gy =
          ClampToInt16(int64_t(RoundHalfDown(double(p->y) / context.gridY)) * context.gridY);
      if (within(context.ToScreenY(gy), context.ToScreenY(p->y))) p->y = gy;
    }
  }

  if ((snapFlags & kSnapMetrics) && !(context.flags & GEOMCONTEXT::kMetricsNotSnapped)) {
    // All lines are tested against the point as it was before this stage. If both side lines are
    // in reach the width wins, being assigned last, and the height wins over the baseline in the
    // same way.
    const int lines = HitMetricsLines(context, d, ScreenOf(context, *p), 0);
    const METRIC metric = MetricsFor(*this, context);
    if (lines & 1) p->x = 0;
    if (lines & 2) p->x = metric.width;
    if (lines & 4) p->y = 0;
    if (lines & 8) p->y = metric.height;
  }

  if (outline && (snapFlags & kSnapTemplate) && (context.flags & GEOMCONTEXT::kShowTemplate))
    SnapToOutline(context, d, *outline, p);

  if (mask && (snapFlags & kSnapMask) && (context.flags & GEOMCONTEXT::kShowMask))
    SnapToOutline(context, d, *mask, p);

  if (hints && (snapFlags & kSnapHints) && (context.flags & GEOMCONTEXT::kShowHints)) {
    const SPOINT screen = ScreenOf(context, *p);
    // Links are read from the node positions given (those of a drag's start)
    // or else from the outline as it is.
    std::vector<SPOINT> positions;
    if (nodePoints) {
      // Each item may hold several points per node, as CollectNodePoints writes them; only the
      // first, the node's main point, is taken. A width of 0 is read as 1.
      const int32_t stride = std::max(nodePoints->width, 1);
      positions.reserve(size_t(std::max(nodePoints->count, 0)));
      for (int32_t i = 0; i < nodePoints->count; ++i)
        positions.push_back(nodePoints->data()[int64_t(i) * stride]);
    }
    // Hints come before links: a link is tried only when no hint edge is in reach in that
    // direction.
    auto edgeAt = [&](int direction, int32_t* coordinate) {
      int32_t edge = 0;
      if (hints->HitHint(context, d, screen, direction, &edge, coordinate) >= 0) return true;
      if (nodePoints)
        return hints->HitLinkPoints(context, positions.data(), int32_t(positions.size()), d, screen,
                                    direction, &edge, coordinate) >= 0;
      return hints->HitLink(context, this, d, screen, direction, &edge, coordinate) >= 0;
    };
    int32_t coordinate = 0;
    // Direction 1 yields a y coordinate and direction 2 an x. Both are looked up from the same
    // screen position, so moving y does not affect the search for x.
    if (edgeAt(1, &coordinate)) p->y = ClampToInt16(coordinate);
    if (edgeAt(2, &coordinate)) p->x = ClampToInt16(coordinate);
  }

  if ((snapFlags & kSnapGuides) && (context.flags & GEOMCONTEXT::kShowGuides)) {
    const SPOINT screen = ScreenOf(context, *p);
    // The glyph's own guides first; a font guide under the point overrides them.
    for (const GUIDESET* set : {static_cast<const GUIDESET*>(guides.get()), fontGuides}) {
      if (!set) continue;
      int32_t coordinate = 0;
      if (set->HitGuide(context, d, screen, 1, &coordinate) >= 0) p->y = ClampToInt16(coordinate);
      if (set->HitGuide(context, d, screen, 2, &coordinate) >= 0) p->x = ClampToInt16(coordinate);
    }
  }

  if (snapFlags & kSnapOutline) {
    int32_t part = 0;
    double t = 1.0;
    const int32_t i =
        HitSegment(context, d, ScreenOf(context, *p), kHitNodes | kHitSegments, &part, &t, -1);
    if (i >= 0) {
      const IPOINT on = GetSegment(context, i, part, t);
      *p = SPOINT(ClampToInt16(on.x), ClampToInt16(on.y));
    }
  }

  if (otData && (snapFlags & kSnapAnchors) && (context.flags & GEOMCONTEXT::kShowAnchors)) {
    const int32_t a = HitAnchor(context, d, ScreenOf(context, *p));
    // The index is valid only for the anchors just searched, and it is used before anything can
    // change them.
    if (a >= 0) *p = SPOINT(otData->anchors.data()[a].x.value, otData->anchors.data()[a].y.value);
  }
  return 0;
}

// Builds a separate contour for the context's master or blend, replacing any earlier one.
// Selection is cleared on that contour, so the glyph's own selected nodes stay as they are.
void GLYPH::MakeViewOutline(const GEOMCONTEXT& context) {
  viewOutline = std::make_unique<CONTOUR>(*this, context.master, context.weights);
  viewOutline->UnselectAll();
}

void GLYPH::FreeViewOutline() {
  viewOutline.reset();
}

void GLYPH::CollectNodePoints(const GEOMCONTEXT& context, EXARRAY<SPOINT>* points) const {
  if (!points) return;
  // The width must be set before the points are appended, because Append counts whole items: three
  // nodes are three items of kNodePointSlot points each.
  points->width = kNodePointSlot;
  points->Init(true);
  GEOMCONTEXT font = context;
  // Without the view the points come out in font units, while the copied master and weights still
  // choose which geometry is read.
  font.view = nullptr;
  std::vector<SPOINT> slots(size_t(NodeCount()) * kNodePointSlot);
  const NODE* node = NodeCount() ? GetNode(0) : nullptr;
  for (int32_t i = 0; i < NodeCount(); ++i, node = NextNode(node, Masters())) {
    // The zeros fill the slots of nodes with fewer points, so every item has the same size and
    // node i always starts at i * kNodePointSlot.
    SPOINT all[kMaxNodePoints]{};
    font.GetNodePoints(node, all, Masters(), 0);
    std::copy(all, all + kNodePointSlot, slots.begin() + int64_t(i) * kNodePointSlot);
  }
  if (NodeCount() > 0) points->Append(slots.data(), NodeCount());
  points->FreeExtra(false);
}
