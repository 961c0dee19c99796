// Operations on the contour structure of an outline rather than on its
// geometry: where a contour starts, the order and direction of contours,
// splitting, joining, deleting and duplicating them, and a few tests of the
// nodes that the tools and converters ask.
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
constexpr uint16_t kFlagBits = 0xFF00;

bool SamePoint0(const NODE* a, const NODE* b, int masters) {
  if (a->PointCount() == 0 || b->PointCount() == 0) return false;
  for (int m = 0; m < masters; ++m)
    if (!(a->Point(0, m, masters) == b->Point(0, m, masters))) return false;
  return true;
}

// A node of one point: `header` at point 0 of `from` on every master.
void MakeOnePointNode(NODE_BUFFER& buffer, uint16_t header, const NODE* from, int masters) {
  buffer.node.header = header;
  for (int m = 0; m < masters; ++m)
    buffer.node.SetPoint(0, from->Point(0, m, masters), m, masters);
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
  MakeOnePointNode(buffer, uint16_t(nMOVE | (curve ? 0 : node->header & kFlagBits)), node,
                   masters_);
  work.AppendNode(&buffer.node);
  if (i < e) work.AppendNodes(*this, i + 1, e - i);
  // The old implicit closing segment becomes an explicit line.
  if (!SamePoint0(GetNode(e), start, masters_)) {
    MakeOnePointNode(buffer, uint16_t(nLINE | (start->header & kFlagBits)), start, masters_);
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
  MakeOnePointNode(buffer, uint16_t(nMOVE | (first->header & kFlagBits)), first, masters_);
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
    buffer.node.header = uint16_t(kind | (before->header & kFlagBits));
    for (int m = 0; m < masters_; ++m) {
      buffer.node.SetPoint(0, before->Point(0, m, masters_), m, masters_);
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
  int32_t junction = *p;
  CONTOUR work(masters_);
  if (*p == b) {
    // q's contour, started at q, follows node p without its move node.
    if (*q != d) {
      const int32_t change = ReverseContour(*q);
      if (a > d) a += change, b += change;
      e += change;
    }
    const int32_t length = e - d + 1;
    if (length > 1) work.AppendNodes(*this, d + 1, length - 1);
    if (!work.Error()) {
      InsertNodes(work, b + 1, 0, work.NodeCount());
      DeleteNodes(d > b ? d + work.NodeCount() : d, length);
      junction = d > b ? b : b - length;
    }
  } else {
    // p's contour, without its move node, follows q's contour, ended at q.
    if (*q != e) {
      const int32_t change = ReverseContour(*q);
      if (a > d) a += change, b += change;
      e += change;
    }
    const int32_t length = b - a + 1;
    if (length > 1) work.AppendNodes(*this, a + 1, length - 1);
    if (!work.Error()) {
      InsertNodes(work, e + 1, 0, work.NodeCount());
      DeleteNodes(a > e ? a + work.NodeCount() : a, length);
      junction = a > e ? e : e - length;
    }
  }
  if (work.Error()) error_ = work.Error();
  EndStructureChange();
  *p = junction;
  return 1;
}
