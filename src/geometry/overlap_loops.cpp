#include <algorithm>
#include <cstdlib>

#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/simple_iterator.h"

namespace {

bool Departs(const OLEDGE* e) {
  return bool(e->flags & OLEDGE::kEndQueued) != bool(e->flags & OLEDGE::kReversed);
}


bool Straight(const OLEDGE* e) { return !(e->flags & (OLEDGE::kFromCubic | OLEDGE::kFromQuadratic)); }

// The piece continues its predecessor on the same curve. Straight pieces are
// joined by direction alone: merging them mixes the parameters of different
// links, so their parameters say nothing.
bool Continues(const OLEDGE* previous, const OLEDGE* e) {
  return e->link == previous->link && previous->t1 == e->t0 && !Straight(e);
}

bool Parallel(const OLEDGE* a, const OLEDGE* b) {
  const int64_t ax = int64_t(a->x1) - a->x0, ay = int64_t(a->y1) - a->y0;
  const int64_t bx = int64_t(b->x1) - b->x0, by = int64_t(b->y1) - b->y0;
  return ax * by - ay * bx == 0;
}

// Puts e into list[1..count] so that entries before it compare ahead of it:
// entries move on towards the end while goesBefore(e, entry) holds.
template <typename Before>
void InsertSorted(OLLIST<OLEDGE>& list, OLEDGE* e, Before goesBefore) {
  list.Append(nullptr);
  int32_t j = list.count;
  while (j > 1 && goesBefore(e, list[j - 1])) {
    list[j] = list[j - 1];
    --j;
  }
  list[j] = e;
}

// p.dy * dx - dy * p.dx: below zero when e points more steeply up than p.
int64_t Turn(const OLEDGE* e, const OLEDGE* p) {
  const int64_t dx = int64_t(e->x1) - e->x0, dy = int64_t(e->y1) - e->y0;
  const int64_t px = int64_t(p->x1) - p->x0, py = int64_t(p->y1) - p->y0;
  return py * dx - dy * px;
}

IPOINT HalvedPoint(int32_t x, int32_t y) {
  return IPOINT{x / 2, y / 2};
}

// Every point of the contour halves to the same font-unit point.
bool CollapsesToAPoint(const OLGLYPH::CONTOUR_RECORD& contour) {
  if (!contour.first) return true;
  const IPOINT* s = contour.first->StartPoint();
  const IPOINT start = HalvedPoint(s->x, s->y);
  auto at = [&](const IPOINT& p) { return HalvedPoint(p.x, p.y) == start; };
  for (const LINK* link = contour.first; link; link = link->next) {
    if (!at(*link->EndPoint())) return false;
    // A curve that returns to its start can still enclose something.
    if (const auto* c = dynamic_cast<const CURVELINK*>(link); c && !(at(c->p1) && at(c->p2))) return false;
    if (const auto* q = dynamic_cast<const SPLINELINK*>(link); q && !at(q->p1)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Linking the pieces into loops

void OVERLAP::LinkEdges() {
  if (finishedQueue.count < 2) {
    finishedQueue.Clear();
    return;
  }
  // Both ends of every finished piece, in key order: each run of one key is a vertex.
  vertexEvents.Clear();
  for (int32_t i = 1; i <= finishedQueue.count; ++i) {
    OLEDGE* e = finishedQueue[i];
    vertexEvents.Append(e->StartKey(), e);
    vertexEvents.Append(e->EndKey(), e);
  }
  vertexEvents.Sort();
  OLLIST<OLEDGE>& arriving = insertList;  // free while the sweep is not running
  active.Clear();
  while (!vertexEvents.IsEmpty()) {
    arriving.Clear();
    active.Clear();
    const int64_t vertex = vertexEvents.TopKey();
    while (!vertexEvents.IsEmpty() && vertexEvents.TopKey() == vertex) {
      OLEDGE* e = vertexEvents.Take();
      // A piece meets its start vertex before its end vertex, whose key is greater.
      if (e->flags & OLEDGE::kStartQueued)
        e->flags = uint8_t((e->flags & ~OLEDGE::kStartQueued) | OLEDGE::kEndQueued);
      else
        e->flags &= uint8_t(~OLEDGE::kEndQueued);
      if (e->flags & OLEDGE::kEndQueued) {
        InsertSorted(active, e, [](const OLEDGE* n, const OLEDGE* p) { return Turn(n, p) < 0; });
      } else {
        InsertSorted(arriving, e, [](const OLEDGE* n, const OLEDGE* p) {
          const int64_t c = Turn(n, p);
          return c < 0 || (c == 0 && n->index >= p->index);
        });
      }
    }
    for (int32_t i = 1; i <= active.count; ++i) active[i]->index = i;
    for (int32_t i = 1; i <= arriving.count; ++i) active.Append(arriving[i]);
    PairAtVertex();
  }
  arriving.Clear();
  active.Clear();
  vertexEvents.Clear();
  finishedQueue.Clear();
}

void OVERLAP::PairAtVertex() {
  // Every contour through a vertex arrives as often as it departs; a vertex
  // where that fails would leave pieces unpaired and part of the outline lost.
  int32_t departing = 0;
  for (int32_t i = 1; i <= active.count; ++i) departing += Departs(active[i]);
  if (2 * departing != active.count) throw kUnbalancedVertex;
  while (active.count > 1) {
    bool linked = false;
    int32_t current = active.count;
    while (current >= 2) {
      OLEDGE* a = active[current];
      OLEDGE* b = active[current - 1];
      if (Departs(a) == Departs(b)) {
        --current;
        continue;
      }
      if (Departs(a))
        b->next = a;
      else
        a->next = b;
      active[current] = active[current - 1] = nullptr;
      current -= 2;
      linked = true;
    }
    if (!linked) throw kUnbalancedVertex;
    int32_t w = 0;
    for (int32_t i = 1; i <= active.count; ++i)
      if (active[i]) active[++w] = active[i];
    active.count = w;
  }
}

void OVERLAP::FreeLoops() { loopCount = 0; }

void OVERLAP::AppendLoop(OLEDGE* first) {
  if (loopCount + 1 >= loopCapacity) GrowStorage(loops, loopCapacity, kLoopLimit, int64_t(loopCount) + 2);
  loops[++loopCount] = OLLOOP{first, nullptr, 0, 0, 0, 0, 0, 0, 0, 0};
}

void OVERLAP::TraceLoops() {
  for (int32_t i = 1; i <= edges.count; ++i)
    if (edges[i]->flags & OLEDGE::kReversed) edges[i]->Reverse();
  // Every piece is left at most once, so no walk can take longer than this.
  const int64_t steps = int64_t(edges.count) + 1;
  for (int32_t i = 1; i <= edges.count; ++i) {
    OLEDGE* q = edges[i];
    if (q->flags & OLEDGE::kVisited) continue;
    const int32_t vx = q->x0, vy = q->y0;
    OLEDGE* first = q;
    OLEDGE* e = q;
    for (;;) {
      if (!e->next) break;
      OLEDGE* n = e->next;
      int64_t walked = 0;
      while (n && !(n->x0 == vx && n->y0 == vy)) {
        if (++walked > steps) throw kUnbalancedVertex;
        e->flags |= OLEDGE::kVisited;
        e = n;
        n = e->next;
      }
      e->next = first;
      e->flags |= OLEDGE::kVisited;
      AppendLoop(first);
      if (n == q || !n) break;
      // The loop passes its start vertex again: what follows is a loop of its own.
      first = n;
      e = n;
    }
  }
}

// ---------------------------------------------------------------------------
// Measuring, nesting and classifying the loops

void OLLOOP::Measure() {
  minX = std::min(first->x0, first->x1);
  maxX = std::max(first->x0, first->x1);
  minY = std::min(first->y0, first->y1);
  maxY = std::max(first->y0, first->y1);
  int64_t sum = 0;
  pieces = 0;
  const OLEDGE* e = first;
  do {
    ++pieces;
    minX = std::min(minX, e->x1);
    maxX = std::max(maxX, e->x1);
    minY = std::min(minY, e->y1);
    maxY = std::max(maxY, e->y1);
    sum += int64_t(e->x0) * e->y1 - int64_t(e->y0) * e->x1;
    e = e->next;
  } while (e != first);
  flags &= uint8_t(~(kZeroArea | kClockwise));
  if (sum < 0) {
    area = -sum;
    flags |= kClockwise;
  } else {
    area = sum;
    if (sum == 0) flags |= kZeroArea;
  }
}

void OVERLAP::SortLoops() {
  loopOrder.Clear();
  for (int32_t i = 1; i <= loopCount; ++i)
    if (!(loops[i].flags & OLLOOP::kZeroArea)) loopOrder.Append(&loops[i]);
  if (loopOrder.count < 2) return;
  // Largest first, equal areas in the order they were traced: the records lie
  // in one array in that order, so their addresses break the ties (a sort that
  // asks the heap for no buffer, unlike a stable one).
  std::sort(loopOrder.entries + 1, loopOrder.entries + 1 + loopOrder.count,
            [](const OLLOOP* a, const OLLOOP* b) {
              return a->area > b->area || (a->area == b->area && a < b);
            });
}

DPOINT OLLOOP::TestPoint() const {
  const OLEDGE* v = first;
  int64_t best = v->EndKey();
  for (const OLEDGE* e = first->next; e != first; e = e->next) {
    if (e->EndKey() < best) {
      best = e->EndKey();
      v = e;
    }
  }
  const OLEDGE* w = v->next;
  // The heights of the two pieces 0.9 units to the right of the vertex.
  const double s1 = v->x0 != v->x1 ? (double(v->y0) - v->y1) * 0.9 / (double(v->x0) - v->x1) : double(v->y0) - v->y1;
  const double s2 = w->x0 != w->x1 ? (double(w->y1) - w->y0) * 0.9 / (double(w->x1) - w->x0) : double(w->y1) - w->y0;
  double m = (s1 + s2) * 0.5;
  // The test ray must not run through a vertex, and vertices lie on whole numbers.
  if (m == double(int64_t(m))) {
    if (m + 0.5 < s2)
      m += 0.5;
    else if (m - 0.5 > s2)
      m -= 0.5;
    else
      m = (m + s2) * 0.5;
  }
  return DPOINT{v->x1 + 0.9, v->y1 + m};
}

int OLLOOP::CountCrossings(double px, double py) const {
  int crossings = 0;
  const OLEDGE* e = first;
  do {
    if ((e->y0 < py) != (e->y1 < py) &&
        (py - e->y0) * (double(e->x1) - e->x0) / (double(e->y1) - e->y0) > px - e->x0)
      ++crossings;
    e = e->next;
  } while (e != first);
  return crossings;
}

void OVERLAP::FindParents() {
  // The nesting search compares loops pairwise and walks the candidates; bound
  // it so that an outline of tens of thousands of loops ends with a code
  // instead of stalling.
  nestingTestLimit = int64_t(1) << 28;
  if (loopOrder.count < 2) return;
  // The boxes side by side in loop order, so that the pairwise scan runs
  // through memory instead of hopping between loop records.
  GrowStorage(work->boxes, work->boxCapacity, OLLIST<OLLOOP>::kLimit, loopOrder.count + 1);
  OLBOX* const boxes = work->boxes;
  for (int32_t k = 1; k <= loopOrder.count; ++k) {
    const OLLOOP* l = loopOrder[k];
    boxes[k] = OLBOX{l->minX, l->minY, l->maxX, l->maxY};
  }
  int64_t tests = 0;
  for (int32_t k = 2; k <= loopOrder.count; ++k) {
    OLLOOP* p = loopOrder[k];
    const OLBOX b = boxes[k];
    bool haveTestPoint = false;
    DPOINT t;
    tests += k;
    if (tests > nestingTestLimit) throw kOutlineTooComplex;
    for (int32_t j = k - 1; j >= 1; --j) {
      const OLBOX& q = boxes[j];
      if (q.minX > b.minX || q.minY > b.minY || q.maxX < b.maxX || q.maxY < b.maxY) continue;
      if (!haveTestPoint) {
        t = p->TestPoint();
        haveTestPoint = true;
      }
      OLLOOP* candidate = loopOrder[j];
      tests += candidate->pieces;
      if (tests > nestingTestLimit) throw kOutlineTooComplex;
      if (candidate->CountCrossings(t.x, t.y) & 1) {
        p->parent = candidate;
        break;
      }
    }
  }
}

void OLLOOP::WindNonZero() {
  const int32_t d = (flags & kClockwise) ? -1 : 1;
  if (!parent) {
    winding = d;
    return;
  }
  winding = parent->winding + d;
  if (parent->winding != 0 && winding != 0) flags |= kInterior;
}

void OLLOOP::WindEvenOdd() {
  if (!parent) {
    winding = 1;
    return;
  }
  winding = parent->winding == 0 ? 1 : 0;
  // Two coincident loops cancel each other.
  if (parent->area == area && !(parent->flags & kInterior)) {
    parent->flags |= kInterior;
    flags |= kInterior;
  }
}

void OLLOOP::OrientNonZero() {
  if (parent ? (parent->flags & kReversedByEngine) : (flags & kClockwise)) Reverse();
}

void OLLOOP::OrientEvenOdd() {
  if ((winding == 0) != bool(flags & kClockwise)) Reverse();
}

void OLLOOP::Reverse() {
  OLEDGE* previous = first;
  while (previous->next != first) previous = previous->next;
  OLEDGE* newFirst = previous;
  OLEDGE* e = first;
  do {
    OLEDGE* following = e->next;
    e->next = previous;
    e->Reverse();
    previous = e;
    e = following;
  } while (e != first);
  first = newFirst;
  flags ^= kClockwise | kReversedByEngine;
}

void OVERLAP::Classify(int flags) {
  SweepUntilConsistent();
  LinkEdges();
  FreeLoops();
  loopOrder.Clear();
  TraceLoops();
  for (int32_t i = 1; i <= loopCount; ++i) loops[i].Measure();
  SortLoops();
  FindParents();
  for (int32_t k = 1; k <= loopOrder.count; ++k) {
    OLLOOP* loop = loopOrder[k];
    if (flags & kEvenOdd) {
      loop->WindEvenOdd();
      if (flags & kNormalise) loop->OrientEvenOdd();
    } else {
      loop->WindNonZero();
      if (flags & kNormalise) loop->OrientNonZero();
    }
  }
}

// ---------------------------------------------------------------------------
// Writing the results

void OLLOOP::MergePieces() {
  // Start where a piece does not continue its predecessor, so that no run of
  // one link is split across the loop's start.
  OLEDGE* previous = first;
  OLEDGE* e = first->next;
  while (e != first && Continues(previous, e)) {
    previous = e;
    e = e->next;
  }
  first = e;

  auto absorb = [this](OLEDGE* into, OLEDGE* n) {
    into->next = n->next;
    into->x1 = n->x1;
    into->y1 = n->y1;
    into->t1 = n->t1;
    into->flags |= n->flags;
    if (n == first) first = into->next;
  };
  // Absorbing a piece that doubles back can leave the piece before it in line
  // with the one after it (two contours sharing a side, traced as a spur of
  // the outline): go round again until nothing merges, so that no node is
  // left on the straight line between its neighbours.
  bool merged;
  do {
    merged = false;
    e = first;
    do {
      for (OLEDGE* n = e->next; n != e && Continues(e, n); n = e->next) {
        absorb(e, n);
        merged = true;
      }
      for (OLEDGE* n = e->next; n != e && Straight(e) && Straight(n) && Parallel(e, n); n = e->next) {
        absorb(e, n);
        merged = true;
      }
      e = e->next;
    } while (e != first);
  } while (merged && first->next != first);
}

void OLLOOP::ChooseStart() {
  if (first->flags & OLEDGE::kContourStart) return;
  for (OLEDGE* e = first->next; e != first; e = e->next) {
    if (e->flags & OLEDGE::kContourStart) {
      first = e;
      return;
    }
  }
  OLEDGE* e = first;
  do {
    if (e->flags & OLEDGE::kContourEnd) {
      first = e->next;
      return;
    }
    e = e->next;
  } while (e != first);
}

void OLLOOP::Output(OLGLYPH& target) const {
  target.MoveTo(HalvedPoint(first->x0, first->y0));
  const OLEDGE* e = first;
  do {
    e->link->OutputPiece(target, *e);
    e = e->next;
  } while (e != first);
  target.ClosePath();
}

void OVERLAP::OutputLoops() {
  unionResult.Begin();
  intersectionResult.Begin();
  for (int32_t k = 1; k <= loopOrder.count; ++k) {
    OLLOOP* loop = loopOrder[k];
    loop->MergePieces();
    loop->ChooseStart();
    OLGLYPH& result = (loop->flags & OLLOOP::kInterior) ? intersectionResult : unionResult;
    OLGLYPH::CONTOUR_RECORD* const before = result.contours;
    loop->Output(result);
    // A loop smaller than a unit can shrink to one point in font units, where
    // it would stand as a contour of segments without length.
    if (result.contours != before && CollapsesToAPoint(*result.contours)) result.contours = before;
  }
  unionResult.End();
  intersectionResult.End();
  FreeLoops();
  loopOrder.Clear();
  edges.Clear();
}

// ---------------------------------------------------------------------------
// Overlap removal

int OVERLAP::Resolve(int flags) {
  OLGLYPH::CONTOUR_RECORD* const heldUnion = unionResult.contours;
  OLGLYPH::CONTOUR_RECORD* const heldIntersection = intersectionResult.contours;
  try {
    BuildEdges();
    Classify(flags);
    OutputLoops();
  } catch (int code) {
    unionResult.contours = heldUnion;
    intersectionResult.contours = heldIntersection;
    return code;
  }
  ForgetInput();
  return 0;
}

int32_t RemoveOverlapOfMaster(CONTOUR& outline, int32_t master) {
  CONTOUR result(outline.Masters());
  SIMPLE_ITERATOR sink(&result);
  int32_t code;
  {
    OVERLAP engine;
    outline.Iterate(engine, master, 0);
    code = engine.Resolve(OVERLAP::kNormalise);
    if (code == 0) engine.unionResult.Output(sink);
  }
  if (code != 0) return code;
  if (result.Error() != 0) return kNoMemory;
  outline.Adopt(result);
  return 0;
}
