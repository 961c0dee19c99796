#include <algorithm>
#include <cstdlib>
#include <new>

#include "geometry/overlap.h"

namespace {

bool OutOfRange(const IPOINT& p) {
  return p.x <= -kCoordinateLimit || p.x >= kCoordinateLimit || p.y <= -kCoordinateLimit ||
         p.y >= kCoordinateLimit;
}

void CheckRange(std::initializer_list<IPOINT> points) {
  for (const IPOINT& p : points)
    if (OutOfRange(p)) throw kCoordinateOutOfRange;
}

// floor(n / d) for d > 0.
__int128 FloorDiv(__int128 n, __int128 d) {
  __int128 q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}

// The integer nearest to n / d, an exact half going down: ceil(n / d - 1/2).
// Nearly parallel lines cross far away; such a value only has to fail the
// box test, so it is clamped well outside every coordinate.
int64_t RoundQuotient(__int128 n, __int128 d) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  // ceil((2n - d) / 2d) = -floor((d - 2n) / 2d)
  const __int128 q = -FloorDiv(d - 2 * n, 2 * d);
  constexpr __int128 kFar = __int128(1) << 40;
  return int64_t(std::clamp(q, -kFar, kFar));
}

}  // namespace

// ---------------------------------------------------------------------------
// Pieces, queues and lists

void OLEDGE::Reverse() {
  std::swap(x0, x1);
  std::swap(y0, y1);
  std::swap(t0, t1);
  const uint8_t swapped = uint8_t(((flags & kStartQueued) << 1) | ((flags & kEndQueued) >> 1) |
                                  ((flags & kContourStart) << 1) | ((flags & kContourEnd) >> 1));
  flags = uint8_t((flags & (kFromCubic | kVisited | kFromQuadratic)) | swapped | ((flags ^ kReversed) & kReversed));
}

int CompareEdges(const OLEDGE& a, const OLEDGE& b) {
  const int64_t dx = int64_t(b.x1) - b.x0;
  const int64_t dy = int64_t(b.y1) - b.y0;
  int64_t c = (int64_t(a.y0) - b.y0) * dx - (int64_t(a.x0) - b.x0) * dy;
  if (c == 0) c = (int64_t(a.y1) - b.y0) * dx - (int64_t(a.x1) - b.x0) * dy;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void* ResizeListStorage(void* storage, size_t bytes) {
  if (bytes == 0) {
    std::free(storage);
    return nullptr;
  }
  return std::realloc(storage, bytes);
}

void OLHEAP::Push(int64_t key, OLEDGE* edge) {
  if (count + 1 >= capacity) {
    if (capacity >= kLimit) throw kTooManyEntries;
    const int32_t grown = capacity + std::max<int32_t>(1024, std::min(capacity, kLimit - capacity));
    void* p = ResizeListStorage(entries, size_t(grown) * sizeof(Entry));
    if (!p) throw kNoMemory;
    entries = static_cast<Entry*>(p);
    capacity = grown;
  }
  int32_t i = ++count;
  while (i > 1 && entries[i / 2].key > key) {
    entries[i] = entries[i / 2];
    i /= 2;
  }
  entries[i] = Entry{key, edge};
}

OLEDGE* OLHEAP::Pop() {
  if (count == 0) throw kEventQueueEmpty;
  OLEDGE* top = entries[1].edge;
  const Entry moved = entries[count--];
  int32_t i = 1;
  for (;;) {
    int32_t child = 2 * i;
    if (child > count) break;
    if (child < count && entries[child + 1].key < entries[child].key) ++child;
    if (moved.key <= entries[child].key) break;
    entries[i] = entries[child];
    i = child;
  }
  entries[i] = moved;
  return top;
}

int64_t OLHEAP::Top() const {
  if (count == 0) throw kEventQueueEmpty;
  return entries[1].key;
}

void OLHEAP::Free() {
  ResizeListStorage(entries, 0);
  entries = nullptr;
  count = capacity = 0;
}

// ---------------------------------------------------------------------------
// The engine and its input

OVERLAP::OVERLAP() = default;

OVERLAP::~OVERLAP() {
  finishedQueue.Free();
  startQueue.Free();
  loopOrder.Free();
  FreeLoops();
  std::free(loops);
  loops = nullptr;
  loopCapacity = 0;
  edges.Free();
  insertList.Free();
  active.Free();
  resultArena.FreeAll();
  edgeArena.FreeAll();
}

// Forgets every work list. Their entries point into the edge arena, so they
// go whenever it is emptied.
void OVERLAP::FreeWork() {
  active.Clear();
  insertList.Clear();
  edges.Clear();
  loopOrder.Clear();
  FreeLoops();
  startQueue.Clear();
  finishedQueue.Clear();
}

void OVERLAP::Begin() {
  FreeWork();
  edgeArena.FreeAll();
  resultArena.FreeAll();
  input.Begin();
  unionResult.Begin();
  intersectionResult.Begin();
  inputComplete = 0;
  contourOpen = 0;
}

void OVERLAP::MoveTo(const IPOINT& p) {
  if (inputComplete) return;
  // A source that forgets to close a contour must not leave it open: an open
  // chain of links cannot be paired at its ends.
  if (contourOpen) input.ClosePath();
  input.MoveTo(p);
  contourOpen = 1;
}

void OVERLAP::QuadTo(const SHORTSPLINE& piece, int last) {
  if (!inputComplete && contourOpen) input.QuadTo(piece, last);
}

void OVERLAP::CurveTo(const CURVE& curve) {
  if (!inputComplete && contourOpen) input.CurveTo(curve);
}

void OVERLAP::LineSegment(const VECTOR& segment) {
  if (!inputComplete && contourOpen) input.LineSegment(segment);
}

void OVERLAP::LineTo(const IPOINT& p) {
  if (!inputComplete && contourOpen) input.LineTo(p);
}

void OVERLAP::ClosePath() {
  if (inputComplete || !contourOpen) return;
  input.ClosePath();
  contourOpen = 0;
}

void OVERLAP::End() {
  if (inputComplete) return;
  if (contourOpen) {
    input.ClosePath();
    contourOpen = 0;
  }
  input.End();
  inputComplete = 1;
}

// ---------------------------------------------------------------------------
// Building the pieces

OLEDGE* OVERLAP::NewEdge() {
  if (pieceLimit > 0 && edges.count >= pieceLimit) throw kOutlineTooComplex;
  return new (edgeArena.Alloc(sizeof(OLEDGE))) OLEDGE{};
}

void OVERLAP::AddEdge(OLEDGE* e) {
  if (e->EndKey() < e->StartKey()) e->Reverse();
  e->flags = uint8_t((e->flags & ~OLEDGE::kEndQueued) | OLEDGE::kStartQueued);
  startQueue.Push(e->StartKey(), e);
  edges.Append(e);
}

void OVERLAP::BuildEdges() {
  startQueue.Free();
  edges.Clear();
  pieceLimit = 0;  // the limits are set from the pieces made here, by the sweep
  for (OLGLYPH::CONTOUR_RECORD* record = input.contours; record; record = record->next) {
    for (LINK* link = record->first; link; link = link->next) {
      const int flags = (link == record->first ? 1 : 0) | (link->next ? 0 : 2);
      link->MakeEdges(flags, *this);
    }
  }
}

void VECTORLINK::MakeEdges(int flags, OVERLAP& engine) {
  CheckRange({p0, p1});
  OLEDGE* e = engine.NewEdge();
  *e = OLEDGE{p0.x, p0.y, p1.x, p1.y, 0.0, 1.0, this, nullptr, 0, 0};
  if (flags & 1) e->flags |= OLEDGE::kContourStart;
  if (flags & 2) e->flags |= OLEDGE::kContourEnd;
  engine.AddEdge(e);
}

namespace {

// Cuts a cubic (of a curve or a raised quadratic) into the chords of its
// flattening; each chord remembers the parameter range it covers.
void MakeCurveEdges(const CURVE& c, LINK* link, uint8_t kind, int flags, OVERLAP& engine) {
  POLYLINE_POINT pts[kMaxFlattenSteps + 1];
  pts[0] = POLYLINE_POINT{c.p0.x, c.p0.y, 0};
  const int n = c.FlattenToPolyline(pts + 1, kMaxFlattenSteps);
  if (n <= 0) return;
  const double total = pts[n].step;
  int from = 0;
  for (int i = 1; i <= n; ++i) {
    if (pts[i].x == pts[from].x && pts[i].y == pts[from].y) continue;  // no zero-length pieces
    OLEDGE* e = engine.NewEdge();
    *e = OLEDGE{pts[from].x, pts[from].y, pts[i].x, pts[i].y, pts[from].step / total, pts[i].step / total,
                link, nullptr, 0, kind};
    if ((flags & 1) && from == 0) e->flags |= OLEDGE::kContourStart;
    if ((flags & 2) && i == n) e->flags |= OLEDGE::kContourEnd;
    engine.AddEdge(e);
    from = i;
  }
}

}  // namespace

void CURVELINK::MakeEdges(int flags, OVERLAP& engine) {
  CheckRange({p0, p1, p2, p3});
  MakeCurveEdges(*this, this, OLEDGE::kFromCubic, flags, engine);
}

void SPLINELINK::MakeEdges(int flags, OVERLAP& engine) {
  CheckRange({p0, p1, p2});
  // The quadratic raised to the cubic of the same parameter; divisions truncate.
  auto third = [](int32_t end, int32_t control) { return int32_t((int64_t(end) + 2 * int64_t(control)) / 3); };
  const CURVE raised(p0, IPOINT{third(p0.x, p1.x), third(p0.y, p1.y)}, IPOINT{third(p2.x, p1.x), third(p2.y, p1.y)},
                     p2);
  MakeCurveEdges(raised, this, OLEDGE::kFromQuadratic, flags, engine);
}

// ---------------------------------------------------------------------------
// The first sweep: every crossing found and cut

void OVERLAP::FindIntersections() {
  // The work allowed grows with the outline: room for many crossings per
  // piece, yet a bound, so a pathological outline ends with a code instead
  // of running on for hours. Every event position is an end of some piece,
  // so the event bound follows from the piece bound.
  const int64_t pieces = edges.count;
  pieceLimit = pieces + std::max<int64_t>(65536, 16 * pieces);
  eventLimit = 2 * pieceLimit + 2;

  sweepKey = INT64_MIN;
  active.Clear();
  finishedQueue.Clear();
  int64_t events = 0;
  while (!startQueue.IsEmpty()) {
    insertList.Clear();
    sweepKey = startQueue.Top();
    if (++events > eventLimit) throw kOutlineTooComplex;
    int endings = 0;
    while (!startQueue.IsEmpty() && startQueue.Top() == sweepKey) {
      OLEDGE* e = startQueue.Pop();
      if (e->flags & OLEDGE::kStartQueued) {
        e->flags &= uint8_t(~OLEDGE::kStartQueued);
        if (!(e->flags & OLEDGE::kEndQueued)) {
          e->flags |= OLEDGE::kEndQueued;
          startQueue.Push(e->EndKey(), e);
        }
        insertList.Append(e);
      } else {
        ++endings;
      }
    }
    if (endings) {
      for (int32_t i = 1; i <= active.count; ++i) {
        OLEDGE* e = active[i];
        if (e && e->EndKey() <= sweepKey) {
          e->flags |= OLEDGE::kStartQueued;
          finishedQueue.Push(e->StartKey(), e);
          active[i] = nullptr;
        }
      }
      CompactActive();
    }
    for (int32_t i = 1; i <= insertList.count; ++i) InsertActive(insertList[i]);
  }
  // Whatever is still active was never ended: the queues disagree with the list.
  if (active.count) throw kEventQueueEmpty;
  insertList.Free();
  startQueue.Free();
  active.Free();
}

void OVERLAP::InsertActive(OLEDGE* e) {
  active.Append(nullptr);
  int32_t p = active.count;
  while (p > 1 && CompareEdges(*e, *active[p - 1]) > 0) {
    active[p] = active[p - 1];
    --p;
  }
  active[p] = e;
  int r = 0;
  if (p > 1) r = IntersectPair(p - 1);
  if (active[p] && p < active.count) r |= IntersectPair(p);
  if (r) CompactActive();
}

void OVERLAP::CompactActive() {
  int32_t w = 1;
  while (w <= active.count && active[w]) ++w;
  if (w > active.count) return;
  for (int32_t j = w + 1; j <= active.count; ++j) {
    if (!active[j]) continue;
    active[w] = active[j];
    active[j] = nullptr;
    if (w > 1 && IntersectPair(w - 1))
      --w;
    else
      ++w;
  }
  active.count = w - 1;
}

int OVERLAP::IntersectPair(int32_t i) {
  OLEDGE* a = active[i];
  OLEDGE* b = active[i + 1];
  const int64_t ax = int64_t(a->x1) - a->x0, ay = int64_t(a->y1) - a->y0;
  const int64_t bx = int64_t(b->x1) - b->x0, by = int64_t(b->y1) - b->y0;
  const int64_t d = by * ax - ay * bx;
  if (d == 0) {
    if (ay * (int64_t(a->x0) - b->x0) - (int64_t(a->y0) - b->y0) * ax != 0) return 0;
    // On one line: cut each at the other's ends that fall inside it, so the
    // shared part becomes coincident pieces.
    auto cutInside = [&](OLEDGE* e, int32_t x, int32_t y) {
      const int64_t k = EventKey(x, y);
      return (e->StartKey() < k && k < e->EndKey()) ? SplitEdge(e, IPOINT{x, y}) : e;
    };
    if (a->StartKey() < b->StartKey()) a = cutInside(a, b->x0, b->y0);
    if (b->StartKey() < a->StartKey()) b = cutInside(b, a->x0, a->y0);
    if (b->EndKey() < a->EndKey()) a = cutInside(a, b->x1, b->y1);
    if (a->EndKey() < b->EndKey()) b = cutInside(b, a->x1, a->y1);
    active[i] = a;
    active[i + 1] = b;
    return 0;
  }
  // The crossing of the two lines, rounded from its exact value:
  // P = A0 + dA * u with u = ((B0 - A0) x dB) / d.
  const __int128 num = (__int128(b->x0) - a->x0) * by - (__int128(b->y0) - a->y0) * bx;
  const int64_t px = RoundQuotient(__int128(a->x0) * d + __int128(ax) * num, d);
  const int64_t py = RoundQuotient(__int128(a->y0) * d + __int128(ay) * num, d);
  auto within = [](int64_t v, int32_t e0, int32_t e1) { return std::min(e0, e1) <= v && v <= std::max(e0, e1); };
  if (!within(px, a->x0, a->x1) || !within(px, b->x0, b->x1) || !within(py, a->y0, a->y1) ||
      !within(py, b->y0, b->y1))
    return 0;
  const IPOINT p{int32_t(px), int32_t(py)};
  auto isEnd = [&](const OLEDGE* e) {
    return (e->x0 == p.x && e->y0 == p.y) || (e->x1 == p.x && e->y1 == p.y);
  };
  bool cutA = false;
  if (!isEnd(a)) {
    a = SplitEdge(a, p);
    cutA = true;
  }
  if (!isEnd(b))
    b = SplitEdge(b, p);
  else if (!cutA)
    return 0;
  if (CompareEdges(*a, *b) < 0) {
    // After the cut they have changed places: both go back in at the position.
    insertList.Append(a);
    insertList.Append(b);
    active[i] = nullptr;
    active[i + 1] = nullptr;
    return 1;
  }
  active[i] = a;
  active[i + 1] = b;
  return 0;
}

OLEDGE* OVERLAP::SplitEdge(OLEDGE* e, const IPOINT& p) {
  OLEDGE* n = NewEdge();
  *n = *e;
  edges.Append(n);
  double tm = 0;
  const bool curve = e->flags & (OLEDGE::kFromCubic | OLEDGE::kFromQuadratic);
  if (curve) {
    const double dx = double(e->x1) - e->x0, dy = double(e->y1) - e->y0;
    const double u = ((double(p.x) - e->x0) * dx + (double(p.y) - e->y0) * dy) / (dx * dx + dy * dy);
    tm = (1 - u) * e->t0 + u * e->t1;
    n->t1 = tm;
  }
  n->x1 = p.x;
  n->y1 = p.y;
  n->flags &= uint8_t(~(OLEDGE::kEndQueued | OLEDGE::kContourEnd));
  if (n->EndKey() < n->StartKey()) n->Reverse();
  if (curve) e->t0 = tm;
  e->x0 = p.x;
  e->y0 = p.y;
  e->flags &= uint8_t(~OLEDGE::kContourStart);
  if (e->EndKey() < e->StartKey()) e->Reverse();

  const int64_t key = EventKey(p.x, p.y);
  if (key > sweepKey) {
    // The cut lies ahead: the part after it comes back when the sweep gets there.
    n->flags |= OLEDGE::kEndQueued;
    startQueue.Push(key, n);
    if (!(e->flags & OLEDGE::kStartQueued)) {
      e->flags |= OLEDGE::kStartQueued;
      startQueue.Push(e->StartKey(), e);
    }
    return n;
  }
  // The cut lies at or behind the sweep: the part before it is finished.
  n->flags |= OLEDGE::kStartQueued;
  finishedQueue.Push(n->StartKey(), n);
  if (!(e->flags & OLEDGE::kEndQueued)) {
    e->flags |= OLEDGE::kEndQueued;
    startQueue.Push(e->EndKey(), e);
  }
  return e;
}
