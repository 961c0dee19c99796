#include "model/hint_values.h"

#include "model/binstream.h"

#include <algorithm>
#include <cstdlib>

#include "model/contour.h"
#include "model/model_helpers.h"

namespace {

// A node that lies farther than this from a hint's edge on every master is not
// on that edge.
constexpr int kEdgeTolerance = 3;
constexpr int64_t kDistanceWeight = 100000000;
constexpr int64_t kNoScore = 10000000000000000;  // 1e16

int ClampHintMasters(int masters) {
  return std::clamp(masters, 0, kMaxHintMasters);
}

// The coordinate a hint of the direction measures: y for 1, else x.
int32_t Coordinate(SPOINT p, int direction) { return direction == 1 ? p.y : p.x; }

// A node that can carry a hint edge: an on-curve node with a point.
bool IsEdgeNode(const NODE* node) { return node->Kind() != nOFF && node->PointCount() > 0; }

// The two node tests over 32-bit targets, so that an edge beyond the 16-bit
// range is measured where it is instead of wrapping onto the other end.
int Matches(const NODE* node, const int32_t* targets, int direction, int masters) {
  if (!IsEdgeNode(node)) return 0;
  if (direction != 1 && direction != 2) return 1;
  masters = ClampHintMasters(masters);
  for (int m = 0; m < masters; ++m)
    if (Coordinate(node->Point(0, m, masters), direction) != targets[m]) return 0;
  return 1;
}

int EdgeDistance(const NODE* node, const int32_t* targets, int direction, int masters) {
  if (!IsEdgeNode(node)) return -1;
  masters = ClampHintMasters(masters);
  int64_t best = 100000;
  for (int m = 0; m < masters; ++m) {
    int64_t d = std::llabs(int64_t(Coordinate(node->Point(0, m, masters), direction)) - targets[m]);
    if (m == 0 || d < best) best = d;
  }
  return int(std::min<int64_t>(best, 100000));
}

// How well `node` serves as the other end of a link whose one end is `anchor`:
// its distance l to the edge weighs far more than its squared distance to the
// anchor, so an exact node beats any near node off the edge.
int64_t PairScore(const NODE* anchor, const NODE* node, int l, int masters) {
  int64_t score = 0;
  for (int m = 0; m < masters; ++m) {
    SPOINT a = anchor->Point(0, m, masters);
    SPOINT b = node->Point(0, m, masters);
    int64_t dx = int16_t(a.x - b.x);
    int64_t dy = int16_t(a.y - b.y);
    score += l * kDistanceWeight + dx * dx + dy * dy;
  }
  return score;
}

// The node (from the walk of all nodes) within the edge tolerance of the
// targets that scores below *best against the anchor; null when none does.
const NODE* BestPartner(const CONTOUR& outline, const NODE* anchor, const int32_t* targets,
                        int direction, int64_t* best, int32_t* index) {
  const int masters = outline.Masters();
  const NODE* found = nullptr;
  const NODE* node = outline.GetNode(0);
  for (int32_t i = 0; i < outline.NodeCount(); ++i, node = NextNode(node, masters)) {
    int l = EdgeDistance(node, targets, direction, masters);
    if (l < 0 || l > kEdgeTolerance) continue;
    int64_t score = PairScore(anchor, node, l, masters);
    if (score < *best) {
      *best = score;
      found = node;
      *index = i;
    }
  }
  return found;
}

// The node on an edge: the first that matches the targets exactly, else the
// nearest within the edge tolerance (the first of equals); null when none.
const NODE* EdgeNode(const CONTOUR& outline, const int32_t* targets, int direction,
                     int32_t* index) {
  const int masters = std::min(outline.Masters(), kMaxHintMasters);
  const NODE* nearest = nullptr;
  int32_t nearestIndex = -1;
  int nearestDistance = 0;
  const NODE* node = outline.GetNode(0);
  for (int32_t i = 0; i < outline.NodeCount(); ++i, node = NextNode(node, masters)) {
    if (Matches(node, targets, direction, masters)) {
      *index = i;
      return node;
    }
    int d = EdgeDistance(node, targets, direction, masters);
    if (d >= 0 && (!nearest || d < nearestDistance)) {
      nearest = node;
      nearestIndex = i;
      nearestDistance = d;
    }
  }
  if (!nearest || nearestDistance > kEdgeTolerance) return nullptr;
  *index = nearestIndex;
  return nearest;
}

}  // namespace

int NodeMatches(const NODE* node, const int16_t* values, int direction, int masters) {
  int32_t targets[kMaxHintMasters];
  masters = ClampHintMasters(masters);
  for (int m = 0; m < masters; ++m) targets[m] = values[m];
  return Matches(node, targets, direction, masters);
}

int NodeDistance(const NODE* node, const int16_t* values, int direction, int masters) {
  int32_t targets[kMaxHintMasters];
  masters = ClampHintMasters(masters);
  for (int m = 0; m < masters; ++m) targets[m] = values[m];
  return EdgeDistance(node, targets, direction, masters);
}

int HLINK::ToHint(const CONTOUR* outline, SHINT* out, int direction) const {
  if (!outline || node1 < 0 || node1 >= outline->NodeCount() || node2 >= outline->NodeCount())
    return 0;
  const NODE* first = outline->GetNode(node1);
  const NODE* second = node2 >= 0 ? outline->GetNode(node2) : nullptr;
  // A node without points has no coordinate to give.
  if (first->PointCount() == 0 || (second && second->PointCount() == 0)) return 0;
  const int masters = outline->Masters();
  for (int m = 0; m < masters; ++m) {
    int32_t c = Coordinate(first->Point(0, m, masters), direction);
    if (second) {
      out[m] = SHINT(int16_t(c), int16_t(Coordinate(second->Point(0, m, masters), direction) - c));
    } else if (node2 == kBottomGhost) {
      out[m] = SHINT(int16_t(c), SHINT::kBottomGhost);
    } else {
      out[m] = SHINT(int16_t(c + 21), SHINT::kTopGhost);
    }
  }
  return 1;
}

int HLINK::ToHintFromPoints(const SPOINT* points, SHINT* out, int direction) const {
  if (!points || node1 < 0 || (node2 < 0 && node2 != kTopGhost && node2 != kBottomGhost)) return 0;
  int32_t c = Coordinate(points[node1], direction);
  if (node2 >= 0)
    *out = SHINT(int16_t(c), int16_t(Coordinate(points[node2], direction) - c));
  else if (node2 == kBottomGhost)
    *out = SHINT(int16_t(c), SHINT::kBottomGhost);
  else
    *out = SHINT(int16_t(c + 21), SHINT::kTopGhost);
  return 1;
}

int HLINK::FromHint(const CONTOUR* outline, const SHINT* values, int direction, HLINK* out) {
  if (!outline || !values) return 0;
  const int masters = std::min(outline->Masters(), kMaxHintMasters);

  bool bottomCandidate = true, topGhost = true;
  for (int m = 0; m < masters; ++m) {
    int w = values[m].width;
    if (w != -20 && w != 20) bottomCandidate = false;
    if (w != SHINT::kTopGhost) topGhost = false;
  }

  // The first edge, found exactly or else as the nearest node within the tolerance.
  int32_t targets[kMaxHintMasters];
  for (int m = 0; m < masters; ++m)
    targets[m] = topGhost ? values[m].position + values[m].width : values[m].position;
  int32_t firstIndex = -1;
  const NODE* first = EdgeNode(*outline, targets, direction, &firstIndex);

  // Horizontal ghosts are one-edged. A width of 20 may still be a real stem:
  // it keeps its ghost link only when no second edge turns up.
  bool ghostFallback = false;
  HLINK ghost;
  if (direction == 1 && (bottomCandidate || topGhost)) {
    if (!first && values[0].width == 20) {
      // A 20-unit hint that marks a height from below (cap height, x-height)
      // has nodes only on its upper edge: that edge is the top to keep.
      for (int m = 0; m < masters; ++m)
        targets[m] = values[m].position + values[m].width;
      int32_t topIndex = -1;
      if (!EdgeNode(*outline, targets, direction, &topIndex)) return 0;
      *out = HLINK(topIndex, kTopGhost);
      return 1;
    }
    if (!first) return 0;
    ghost = HLINK(firstIndex, values[0].width != SHINT::kBottomGhost ? kTopGhost : kBottomGhost);
    if (values[0].width != 20) {
      *out = ghost;
      return 1;
    }
    ghostFallback = true;
  }
  if (!first) return 0;

  // The second edge: among the nodes near it, the one nearest to the first node.
  for (int m = 0; m < masters; ++m) targets[m] = values[m].position + values[m].width;
  int64_t best = kNoScore;
  int32_t secondIndex = -1;
  const NODE* second = BestPartner(*outline, first, targets, direction, &best, &secondIndex);
  if (!second) {
    if (!ghostFallback) return 0;
    *out = ghost;
    return 1;
  }

  // Then a first node nearer to the second one may replace the first found.
  for (int m = 0; m < masters; ++m) targets[m] = values[m].position;
  BestPartner(*outline, second, targets, direction, &best, &firstIndex);
  *out = HLINK(firstIndex, secondIndex);
  return 1;
}

void HLINK::ShiftNodes(int32_t first, int32_t delta) {
  if (node1 >= 0 && node1 >= first) node1 = WrapAdd(node1, delta);
  if (node2 >= 0 && node2 >= first) node2 = WrapAdd(node2, delta);
}

int HLINK::RemoveNodes(int32_t first, int32_t count) {
  const int64_t last = int64_t(first) + count - 1;
  auto removed = [&](int32_t n) { return n >= 0 && n >= first && n <= last; };
  if (removed(node1) || removed(node2)) return 1;
  if (node1 >= 0 && node1 > first) node1 = WrapSub(node1, count);
  if (node2 >= 0 && node2 > first) node2 = WrapSub(node2, count);
  return 0;
}

void HLINK::Swap() {
  if (node2 >= 0) std::swap(node1, node2);
}

void WriteValueSlots(BINSTREAM& s, const EXARRAY<SHINT>& slots, int32_t masters) {
  s.WriteInt(slots.count);
  const int64_t values = int64_t(slots.count) * masters;
  for (int64_t k = 0; k < values; ++k) {
    s.WriteInt(slots.data()[k].position);
    s.WriteInt(slots.data()[k].width);
  }
}

bool ReadValueSlots(BINSTREAM& s, EXARRAY<SHINT>& slots, int32_t masters) {
  // The values are stored masters to a slot: slots of another width would be
  // filled past their storage.
  if (masters < 1 || slots.width != masters) return false;
  const int32_t count = s.ReadInt();
  if (count < 0) return false;
  // Every value takes at least one byte: two values per slot and master.
  const int64_t values = int64_t(count) * masters;
  if (values * 2 > s.BytesLeft()) return false;
  if (count > 0) slots.ElementAtGrow(count - 1);
  for (int64_t k = 0; k < values; ++k) {
    const int32_t position = s.ReadInt();
    const int32_t width = s.ReadInt();
    if (!FitsInt16(position) || !FitsInt16(width)) return false;
    slots.data()[k] = SHINT(int16_t(position), int16_t(width));
  }
  return true;
}
