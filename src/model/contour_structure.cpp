// Operations on the contour structure of an outline rather than on its
// geometry: where a contour starts, the order and direction of contours,
// splitting, joining, deleting and duplicating them, and a few tests of the
// nodes that the tools and converters ask.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/points.h"
#include "model/program_options.h"

namespace {

// The flag bits of a header (selection, connection); the low byte is the kind.
constexpr uint16_t kHeaderFlagByte = 0xFF00;

bool SamePoint0(const NODE* a, const NODE* b, int masters) {
  if (a->PointCount() == 0 || b->PointCount() == 0) return false;
  for (int m = 0; m < masters; ++m)
    if (!(a->Point(0, m, masters) == b->Point(0, m, masters))) return false;
  return true;
}

// A node's point on master m; (0, 0) for a node without points, which a
// read outline may hold.
SPOINT Point0(const NODE* node, int m, int masters) {
  return node->PointCount() > 0 ? node->Point(0, m, masters) : SPOINT();
}

// A node of one point: `header` at point 0 of `from` on every master.
void MakeOnePointNode(NODE_BUFFER& buffer, uint16_t header, const NODE* from, int masters) {
  buffer.node.header = header;
  for (int m = 0; m < masters; ++m)
    buffer.node.SetPoint(0, Point0(from, m, masters), m, masters);
}

// Nodes first..first+count-1 of c become the work outline's nodes. The new
// nodes go in before the old ones go, so that running out of memory leaves
// the outline whole (with its error code set).
void ReplaceNodes(CONTOUR& c, int32_t first, int32_t count, const CONTOUR& work) {
  if (work.Error()) return;
  if (work.NodeCount() > 0) c.InsertNodes(work, first, 0, work.NodeCount());
  c.DeleteNodes(first + work.NodeCount(), count);
}

// The nodes of a contour, in order, for random access without the index.
std::vector<const NODE*> ContourNodes(const CONTOUR& c, int32_t first, int32_t last) {
  std::vector<const NODE*> nodes;
  nodes.reserve(size_t(last - first + 1));
  const NODE* node = c.GetNode(first);
  for (int32_t k = first; k <= last; ++k, node = NextNode(node, c.Masters()))
    nodes.push_back(node);
  return nodes;
}

}  // namespace

int32_t CONTOUR::GetContourIndex(int32_t i) const {
  if (i < 0 || i >= nodeCount_) return -1;
  if (i == 0) return 0;
  int32_t moves = 0;
  const NODE* node = GetNode(0);
  for (int32_t k = 0; k <= i; ++k, node = NextNode(node, masters_))
    if (node->Kind() == nMOVE) ++moves;
  return moves - 1;
}

int32_t CONTOUR::GetContourFirstNode(int32_t k) const {
  if (k < 0 || nodeCount_ == 0) return -1;
  if (k == 0) return 0;
  int32_t moves = 0;
  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount_; ++i, node = NextNode(node, masters_))
    if (node->Kind() == nMOVE && moves++ == k) return i;
  return -1;
}

int CONTOUR::SetStartPoint(int32_t i, int32_t* countChange) {
  if (countChange) *countChange = 0;
  if (error_ || i < 0 || i >= nodeCount_) return 0;
  const int32_t a = ContourStart(i);
  const int32_t e = ContourEnd(i);
  if (i == a || GetNode(i)->Kind() == nOFF || GetNode(a)->Kind() != nMOVE) return 0;

  BeginStructureChange();
  const NODE* start = GetNode(a);
  const NODE* node = GetNode(i);
  const bool curve = node->Kind() == nCURVE;
  CONTOUR work(masters_);
  NODE_BUFFER buffer;
  // Node i turns into the move unless its curve stays as the last segment;
  // then the curve keeps the node's flags.
  MakeOnePointNode(buffer, uint16_t(nMOVE | (curve ? 0 : node->header & kHeaderFlagByte)), node,
                   masters_);
  work.AppendNode(&buffer.node);
  if (i < e) work.AppendNodes(*this, i + 1, e - i);
  // The old implicit closing segment becomes an explicit line.
  if (!SamePoint0(GetNode(e), start, masters_)) {
    MakeOnePointNode(buffer, uint16_t(nLINE | (start->header & kHeaderFlagByte)), start, masters_);
    work.AppendNode(&buffer.node);
  }
  const int32_t last = curve ? i : i - 1;
  if (last > a) work.AppendNodes(*this, a + 1, last - a);

  const int32_t before = e - a + 1;
  if (work.Error()) {
    error_ = work.Error();
  } else {
    ReplaceNodes(*this, a, before, work);
    if (countChange) *countChange = work.NodeCount() - before;
  }
  EndStructureChange();
  return 1;
}

int CONTOUR::MoveContour(int32_t i, int32_t j) {
  if (error_ || i < 0 || i >= nodeCount_) return 0;
  const int32_t c = ContourStart(i);
  const int32_t e = ContourEnd(i);
  const int32_t length = e - c + 1;
  int32_t d = -1;
  if (j >= 0) {
    d = GetContourFirstNode(j);
    if (d < 0 || d == c) return 0;
  } else if (e == nodeCount_ - 1) {
    return 0;  // already the last contour
  }

  BeginStructureChange();
  CONTOUR work(masters_);
  work.AppendNodes(*this, c, length);
  if (work.Error()) {
    error_ = work.Error();
    EndStructureChange();
    return 0;
  }
  // Inserted before deleted, so that a failed allocation loses no contour.
  if (j < 0) {
    InsertNodes(work, nodeCount_, 0, length);
    DeleteNodes(c, length);
  } else if (c < d) {
    InsertNodes(work, ContourEnd(d) + 1, 0, length);
    DeleteNodes(c, length);
  } else {
    InsertNodes(work, d, 0, length);
    DeleteNodes(c + length, length);
  }
  EndStructureChange();
  return 1;
}

int32_t CONTOUR::ReverseContour(int32_t i) {
  if (error_ || i < 0 || i >= nodeCount_) return 0;
  const int32_t b = ContourStart(i);
  const int32_t c = ContourEnd(i);

  BeginStructureChange();
  const std::vector<const NODE*> nodes = ContourNodes(*this, b, c);
  auto at = [&](int32_t k) { return nodes[size_t(k - b)]; };
  CONTOUR work(masters_);
  NODE_BUFFER buffer;
  // A contour that ends in an off-curve run closes through it at its start:
  // the reversed one starts there and opens with that run.
  const NODE* first = at(at(c)->Kind() == nOFF ? b : c);
  MakeOnePointNode(buffer, uint16_t(nMOVE | (first->header & kHeaderFlagByte)), first, masters_);
  work.AppendNode(&buffer.node);
  if (first != at(c)) work.AppendNode(at(c));

  // Node f's segment, walked backwards, ends at node f - 1's point. Its kind
  // comes from the segment; the flag bits (selection, connection) stay with
  // the point they describe.
  for (int32_t f = c; f > b; --f) {
    const NODE* node = at(f);
    const NODE* before = at(f - 1);
    int kind = node->Kind();
    if (before->Kind() == nOFF) {
      kind = nOFF;
    } else if (node->Kind() == nOFF) {
      // The on-curve point that ends the reversed run; a run that closes at
      // the new start point needs none.
      if (before->Kind() == nMOVE && SamePoint0(before, first, masters_)) continue;
      kind = nLINE;
    }
    buffer.node.header = uint16_t(kind | (before->header & kHeaderFlagByte));
    for (int m = 0; m < masters_; ++m) {
      buffer.node.SetPoint(0, Point0(before, m, masters_), m, masters_);
      if (buffer.node.PointCount() == 3) {
        buffer.node.SetPoint(1, node->Point(2, m, masters_), m, masters_);
        buffer.node.SetPoint(2, node->Point(1, m, masters_), m, masters_);
      }
    }
    work.AppendNode(&buffer.node);
  }

  int32_t change = 0;
  if (work.Error()) {
    error_ = work.Error();
  } else {
    ReplaceNodes(*this, b, c - b + 1, work);
    change = work.NodeCount() - (c - b + 1);
  }
  EndStructureChange();
  return change;
}

int CONTOUR::SplitContourAt(int32_t* i, int test) {
  if (!i || error_ || *i < 0 || *i >= nodeCount_) return 0;
  const int32_t node = *i;
  if (node <= ContourStart(node) || node >= ContourEnd(node)) return 0;
  if (test) return 1;

  BeginStructureChange();
  NODE_BUFFER move;
  MakeOnePointNode(move, nMOVE, GetNode(node), masters_);
  // Node i now ends its contour: no smooth join at it any more.
  if (InsertNode(&move.node, node + 1)) GetNode(node)->header &= 0x0FFF;
  EndStructureChange();
  return 1;
}

int CONTOUR::JoinContours(int32_t* p, int32_t* q, int test) {
  if (!p || !q || error_) return 0;
  if (*p < 0 || *p >= nodeCount_ || *q < 0 || *q >= nodeCount_) return 0;
  int32_t a = ContourStart(*p), b = ContourEnd(*p);
  const int32_t d = ContourStart(*q);
  int32_t e = ContourEnd(*q);
  if (a == d) return 0;
  if ((*p != a && *p != b) || (*q != d && *q != e)) return 0;
  // An off-curve point cannot end a contour that goes on into another, and
  // a reversal would not bring it to the contour's start.
  if (GetNode(*p)->Kind() == nOFF || GetNode(*q)->Kind() == nOFF) return 0;
  if (GetNode(a)->Kind() != nMOVE || GetNode(d)->Kind() != nMOVE) return 0;
  if (test) return 1;

  BeginStructureChange();
  // p ends its contour: q's contour follows it, started at q. p starts its
  // contour: it follows q's, ended at q. The contour that follows loses its
  // move node, so the end of the other is the junction.
  const bool pEnds = *p == b;
  if (*q != (pEnds ? d : e)) {
    const int32_t change = ReverseContour(*q);
    if (a > d) a += change, b += change;
    e += change;
  }
  const int32_t headEnd = pEnds ? b : e;
  const int32_t tailStart = pEnds ? d : a;
  const int32_t length = (pEnds ? e : b) - tailStart + 1;
  int32_t junction = *p;
  CONTOUR work(masters_);
  if (length > 1) work.AppendNodes(*this, tailStart + 1, length - 1);
  if (!work.Error()) {
    InsertNodes(work, headEnd + 1, 0, work.NodeCount());
    DeleteNodes(tailStart > headEnd ? tailStart + work.NodeCount() : tailStart, length);
    junction = tailStart > headEnd ? headEnd : headEnd - length;
  }
  if (work.Error()) error_ = work.Error();
  EndStructureChange();
  *p = junction;
  return 1;
}

void CONTOUR::DeleteContour(int32_t i) {
  if (error_ || i < 0 || i >= nodeCount_) return;
  const int32_t b = ContourStart(i);
  const int32_t count = ContourEnd(i) - b + 1;
  OnNodeRemoved(nullptr, b, count);
  DeleteNodes(b, count);
  // The replacement table names nodes and has no renumbering.
  NodesRenumbered();
}

void CONTOUR::DuplicateNode(GEOMCONTEXT* context, int32_t a) {
  if (error_ || a < 0 || a >= nodeCount_) return;
  if (context) {
    context->ResetBounds();
    context->IncludeNode(GetNode(a), masters_, 0);
  }
  // The stored TrueType points no longer match the outline's.
  FreeTTGlyphData();
  ShiftNodeRefs(context, a, 1);
  NODE_BUFFER line;
  MakeOnePointNode(line, nLINE, GetNode(a), masters_);
  InsertNode(&line.node, a + 1);
  NodesRenumbered();
}

int CONTOUR::SquareCorner(GEOMCONTEXT* context, int32_t a, int apply) {
  if (error_ || !context || a < 0 || a >= nodeCount_) return 0;
  const int32_t m = context->master;
  if (m < 0 || m >= masters_) return 0;
  const int32_t start = ContourStart(a);
  const int32_t end = ContourEnd(a);
  const NODE* node = GetNode(a);
  const NODE* before = GetNode(node->Kind() == nMOVE ? end : a - 1);
  // The handle that leaves node a: the next curve's first control point, or
  // the next point (the closing segment goes back to the move).
  const int32_t n = a == end ? start : a + 1;
  const NODE* next = GetNode(n);
  // A node without points (a read outline may hold one) has no corner.
  if (node->PointCount() == 0 || before->PointCount() == 0 || next->PointCount() == 0) return 0;
  const SPOINT p = node->Point(0, m, masters_);
  const SPOINT r =
      node->Kind() == nCURVE ? node->Point(2, m, masters_) : before->Point(0, m, masters_);
  const int handle = next->Kind() == nCURVE ? 1 : 0;
  const SPOINT e = next->Point(handle, m, masters_);

  auto unit = [](double x, double y) {
    const double length = std::hypot(x, y);
    return length > 0 ? DPOINT{x / length, y / length} : DPOINT{0, 0};
  };
  const DPOINT u = unit(double(p.x) - r.x, double(p.y) - r.y);
  const DPOINT v = unit(double(e.x) - p.x, double(e.y) - p.y);
  const double s = u.x * v.y - u.y * v.x;
  // Too close to straight on (or straight back) to tell which side it leaves to.
  if (std::fabs(s) < 0.15) return 0;
  const double length = std::hypot(double(e.x) - p.x, double(e.y) - p.y);
  const double side = s >= 0 ? 1.0 : -1.0;
  const SPOINT squared(ClampToInt16(int64_t(p.x) + RoundHalfDown(-side * u.y * length)),
                       ClampToInt16(int64_t(p.y) + RoundHalfDown(side * u.x * length)));
  if (squared == e) return 0;
  if (!apply) return 1;

  if (auto* glyph = dynamic_cast<GLYPH*>(this)) {
    // Through the drag engine, so that the handles tied to it follow as in a drag.
    StartNodeDrag(context, n, handle, 1.0, 0);
    SPOINT reached;
    DragNodeTo(&reached, context, &squared);
    glyph->EndNodeDrag();
  } else {
    GetNode(n)->SetPoint(handle, squared, m, masters_);
  }
  return 1;
}

int CONTOUR::MakeCorner(GEOMCONTEXT* context, int32_t a, int apply) {
  if (error_ || !context || a < 0 || a >= nodeCount_) return 0;
  const int32_t m = context->master;
  if (m < 0 || m >= masters_) return 0;
  const int32_t start = ContourStart(a);
  const int32_t end = ContourEnd(a);
  NODE* node = GetNode(a);
  // A quadratic run's points have no handles of their own to lay out.
  if (node->Kind() == nOFF || node->PointCount() == 0) return 0;
  // A move node is reached by its contour's closing segment.
  const NODE* before = GetNode(node->Kind() == nMOVE ? end : a - 1);
  const int32_t n = a == end ? start : a + 1;
  NODE* next = GetNode(n);
  if (before->PointCount() == 0 || next->PointCount() == 0) return 0;
  const bool arriving = node->Kind() == nCURVE;
  const bool leaving = next->Kind() == nCURVE;
  if (!arriving && !leaving) return 0;

  const SPOINT p = node->Point(0, m, masters_);
  const SPOINT from = before->Point(0, m, masters_);
  const SPOINT to = next->Point(0, m, masters_);
  auto unit = [](double x, double y) {
    const double length = std::hypot(x, y);
    return length > 0 ? DPOINT{x / length, y / length} : DPOINT{0, 0};
  };
  // The corner is told by the straight ways in and out, not by the handles,
  // which on a smooth node lie on one line whatever the outline does.
  const DPOINT u = unit(double(p.x) - from.x, double(p.y) - from.y);
  const DPOINT v = unit(double(to.x) - p.x, double(to.y) - p.y);
  if (std::fabs(u.x * v.y - u.y * v.x) < 0.15) return 0;
  if (!apply) return 1;

  auto along = [&](SPOINT handle, DPOINT direction) {
    const double length = std::hypot(double(handle.x) - p.x, double(handle.y) - p.y);
    return SPOINT(ClampToInt16(int64_t(p.x) + RoundHalfDown(direction.x * length)),
                  ClampToInt16(int64_t(p.y) + RoundHalfDown(direction.y * length)));
  };
  context->IncludeNode(node, masters_, 0);
  context->IncludeNode(next, masters_, 0);
  if (arriving)
    node->SetPoint(2, along(node->Point(2, m, masters_), DPOINT{-u.x, -u.y}), m, masters_);
  if (leaving) next->SetPoint(1, along(next->Point(1, m, masters_), v), m, masters_);
  // A smooth or fixed flag would pull the handles back into line at the
  // next drag.
  node->header = uint16_t(node->header & ~nCONNECTION_MASK);
  context->IncludeNode(node, masters_, 0);
  context->IncludeNode(next, masters_, 0);
  // The stored TrueType points no longer match the outline's.
  FreeTTGlyphData();
  return 1;
}

std::unique_ptr<CONTOUR> GLYPH::CopySelectedNodes() const {
  if (NodeCount() == 0 || !IsAnySelected()) return nullptr;
  auto copy = std::make_unique<CONTOUR>(Masters());
  const int masters = Masters();
  bool inRun = false;
  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < NodeCount(); ++i, node = NextNode(node, masters)) {
    if (!node->IsSelected()) {
      inRun = false;
      continue;
    }
    if (!inRun) {
      // A run of selected nodes starts a contour of its own.
      NODE_BUFFER move;
      MakeOnePointNode(move, nMOVE, node, masters);
      copy->AppendNode(&move.node);
      inRun = true;
      continue;
    }
    NODE_BUFFER kept;
    std::copy_n(reinterpret_cast<const uint8_t*>(node), node->Size(masters),
                reinterpret_cast<uint8_t*>(&kept.node));
    kept.node.header &= uint16_t(~nSELECTED);
    copy->AppendNode(&kept.node);
  }
  return copy;
}

int GLYPH::DuplicateSelection() {
  std::unique_ptr<CONTOUR> copy = CopySelectedNodes();
  if (!copy) return 0;
  const SPOINT offset(g_Options->DuplicateX, g_Options->DuplicateY);
  copy->Shift(-1, offset, 0, -1);
  copy->SelectAll();
  if (copy->Error()) return 0;
  // The stored TrueType points and the replacement program do not cover the
  // new nodes.
  FreeTTGlyphData();
  UnselectAll();
  AppendNodes(*copy, 0, copy->NodeCount());
  NodesRenumbered();
  return 1;
}

namespace contour_structure_detail {

// Hands each contour of the outline, flattened on its own as the context
// shows it, to visit(contour index, points, point count). Each contour is
// flattened alone so that the contour numbers stay in step even where a
// contour of one point draws nothing (it is then not visited).
template <class Visit>
void ForEachFlatContour(const CONTOUR& outline, const GEOMCONTEXT& context, Visit visit) {
  const int32_t nodes = outline.NodeCount();
  GLYPH single(outline.Masters());
  std::vector<IPOINT> points;
  for (int32_t k = 0, b = 0; b < nodes; ++k) {
    const int32_t e = outline.ContourEnd(b);
    if (e < b) return;
    single.CONTOUR::Init(outline.Masters());
    single.AppendNodes(outline, b, e - b + 1);
    const int32_t count = single.Flatten(&context, &points, nullptr, nullptr, nullptr, 0);
    if (count > 0 && size_t(count) <= points.size()) visit(k, points, count);
    b = e + 1;
  }
}

// Whether the closed polygon holds the point by the even-odd rule: a ray
// from the point to the right crosses its edges an odd number of times.
// The half-open test of each edge's y range counts a vertex on the ray once.
bool HoldsPoint(const std::vector<IPOINT>& points, int32_t count, SPOINT p) {
  bool inside = false;
  const int64_t px = p.x, py = p.y;
  for (int32_t i = 0, j = count - 1; i < count; j = i++) {
    const int64_t xi = points[size_t(i)].x, yi = points[size_t(i)].y;
    const int64_t xj = points[size_t(j)].x, yj = points[size_t(j)].y;
    if ((yi > py) == (yj > py)) continue;
    // The edge's x at the point's height, compared without division: the
    // sign of the edge's height difference decides the direction.
    const int64_t lhs = (px - xi) * (yj - yi);
    const int64_t rhs = (xj - xi) * (py - yi);
    if (yj > yi ? lhs < rhs : lhs > rhs) inside = !inside;
  }
  return inside;
}

// Twice the polygon's area, without sign.
int64_t DoubledArea(const std::vector<IPOINT>& points, int32_t count) {
  int64_t sum = 0;
  for (int32_t i = 0, j = count - 1; i < count; j = i++)
    sum += int64_t(points[size_t(j)].x) * points[size_t(i)].y -
           int64_t(points[size_t(i)].x) * points[size_t(j)].y;
  return sum < 0 ? -sum : sum;
}

}  // namespace contour_structure_detail

int32_t CONTOUR::NearestContour(const GEOMCONTEXT& context, SPOINT screen) {
  if (nodeCount_ == 0) return -1;
  if (!indexValid_) BuildIndex();
  const int64_t px = screen.x, py = screen.y;
  int64_t best = 32000;
  int32_t nearest = -1;
  contour_structure_detail::ForEachFlatContour(
      *this, context, [&](int32_t k, const std::vector<IPOINT>& points, int32_t count) {
        for (int32_t s = 0; s + 1 < count; ++s) {
          const IPOINT& a = points[size_t(s)];
          const IPOINT& z = points[size_t(s + 1)];
          const int64_t dx = int64_t(z.x) - a.x, dy = int64_t(z.y) - a.y;
          const int64_t ax = px - a.x, ay = py - a.y;
          const int64_t product = ax * dx + ay * dy;
          const int64_t length2 = dx * dx + dy * dy;
          int64_t distance;
          if (product <= 0) {
            distance = ax * ax + ay * ay;
          } else if (product >= length2) {
            const int64_t zx = px - z.x, zy = py - z.y;
            distance = zx * zx + zy * zy;
          } else {
            const double t = double(product) / double(length2);
            const double fx = double(px) - (a.x + t * double(dx));
            const double fy = double(py) - (a.y + t * double(dy));
            distance = int64_t(fx * fx + fy * fy);
          }
          if (distance < best) {
            best = distance;
            nearest = k;
          }
        }
      });
  return nearest;
}

int CONTOUR::IsSameShape(const CONTOUR& other) const {
  if (nodeCount_ == 0 || nodeCount_ != other.nodeCount_ || masters_ != other.masters_) return 0;
  const NODE* mine = GetNode(0);
  const NODE* theirs = other.GetNode(0);
  if (mine->PointCount() == 0 || theirs->PointCount() == 0) return 0;
  SPOINT originS[kMaxMasters], originO[kMaxMasters];
  for (int m = 0; m < masters_; ++m) {
    originS[m] = mine->Point(0, m, masters_);
    originO[m] = theirs->Point(0, m, masters_);
  }
  for (int32_t i = 0; i < nodeCount_;
       ++i, mine = NextNode(mine, masters_), theirs = NextNode(theirs, masters_)) {
    if ((mine->header & 0xFF) != (theirs->header & 0xFF)) return 0;
    for (int k = 0; k < mine->PointCount(); ++k) {
      for (int m = 0; m < masters_; ++m) {
        const SPOINT s = mine->Point(k, m, masters_);
        const SPOINT o = theirs->Point(k, m, masters_);
        const int64_t dx = (int64_t(s.x) - originS[m].x) - (int64_t(o.x) - originO[m].x);
        const int64_t dy = (int64_t(s.y) - originS[m].y) - (int64_t(o.y) - originO[m].y);
        if (dx * dx + dy * dy > 1) return 0;
      }
    }
  }
  return 1;
}

int CONTOUR::HasQuadraticNodes() const {
  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount_; ++i, node = NextNode(node, masters_))
    if (node->Kind() == nOFF) return 1;
  return 0;
}

int CONTOUR::HasCubicNodes() const {
  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount_; ++i, node = NextNode(node, masters_))
    if (node->Kind() == nCURVE) return 1;
  return 0;
}

int CONTOUR::IsWrongDirection(int32_t m) const {
  if (nodeCount_ == 0 || m < 0 || m >= masters_) return 0;
  const NODE* node = GetNode(0);
  if (node->PointCount() == 0) return 0;
  int32_t top = 0;
  int16_t topY = node->Point(0, m, masters_).y;
  for (int32_t i = 0; i < nodeCount_; ++i, node = NextNode(node, masters_)) {
    for (int k = 0; k < node->PointCount(); ++k) {
      if (node->Point(k, m, masters_).y > topY) {
        topY = node->Point(k, m, masters_).y;
        top = i;
      }
    }
  }
  return IsContourClockwise(top, m);
}

int CONTOUR::IsContourClockwise(int32_t i, int32_t m) const {
  if (i < 0 || i >= nodeCount_ || m < 0 || m >= masters_) return 0;
  const int32_t b = ContourStart(i);
  const int32_t e = ContourEnd(i);
  if (e == b) return 0;
  auto cross = [](SPOINT u, SPOINT v) { return double(u.x) * v.y - double(u.y) * v.x; };
  const NODE* node = GetNode(b);
  const SPOINT move = Point0(node, m, masters_);
  SPOINT q = move;
  double sum = 0;
  for (int32_t k = b + 1; k <= e; ++k) {
    node = NextNode(node, masters_);
    if (node->PointCount() == 0) continue;
    const SPOINT p = node->Point(0, m, masters_);
    if (node->Kind() == nCURVE) {
      // The control polygon stands in for the curve.
      const SPOINT c1 = node->Point(1, m, masters_);
      const SPOINT c2 = node->Point(2, m, masters_);
      sum += cross(q, c1) + cross(c1, c2) + cross(c2, p);
    } else {
      sum += cross(q, p);
    }
    q = p;
  }
  sum += cross(q, move);
  return sum < 0 ? 1 : 0;
}

int32_t CONTOUR::ContourAtPoint(const GEOMCONTEXT& context, SPOINT screen) const {
  if (nodeCount_ == 0) return -1;
  int64_t smallest = 0;
  int32_t found = -1;
  contour_structure_detail::ForEachFlatContour(
      *this, context, [&](int32_t k, const std::vector<IPOINT>& points, int32_t count) {
        if (!contour_structure_detail::HoldsPoint(points, count, screen)) return;
        // Of contours nested around the point the innermost is the one the
        // user sees the point in; its area is the smallest of them.
        const int64_t area = contour_structure_detail::DoubledArea(points, count);
        if (found < 0 || area < smallest) {
          smallest = area;
          found = k;
        }
      });
  return found;
}
