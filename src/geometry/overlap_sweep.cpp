#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
  // ceil((2n - d) / 2d) = -floor((d - 2n) / 2d); in 64 bits when it fits,
  // which it does for every outline of ordinary size.
  constexpr __int128 kFits = __int128(1) << 61;
  const __int128 top = d - 2 * n, bottom = 2 * d;
  __int128 q;
  if (top > -kFits && top < kFits && bottom < kFits) {
    const int64_t t = int64_t(top), b = int64_t(bottom);
    int64_t f = t / b;
    if (t % b != 0 && t < 0) --f;
    q = -__int128(f);
  } else {
    q = -FloorDiv(top, bottom);
  }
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
  if (count + 1 >= capacity) GrowStorage(entries, capacity, kLimit, int64_t(count) + 2);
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

namespace {

int32_t KeyX(int64_t key) { return int32_t(key >> 32); }
int32_t KeyY(int64_t key) { return int32_t(int64_t(uint32_t(key)) - 0x80000000LL); }

}  // namespace

void OLEVENTS::Append(int64_t key, OLEDGE* edge) {
  if (count == capacity) GrowStorage(entries, capacity, OLHEAP::kLimit, int64_t(count) + 1);
  entries[count++] = OLHEAP::Entry{key, edge};
}

void OLEVENTS::Sort() {
  head = 0;
  if (count < 2) return;
  auto byKey = [](const OLHEAP::Entry& a, const OLHEAP::Entry& b) { return a.key < b.key; };
  if (count < 64) {
    std::sort(entries, entries + count, byKey);
    return;
  }
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = KeyX(entries[i].key), y = KeyY(entries[i].key);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  auto bitsFor = [](uint64_t span) {
    int bits = 0;
    while (bits < 64 && (span >> bits) != 0) ++bits;
    return bits;
  };
  const int bitsX = bitsFor(uint64_t(int64_t(maxX) - minX));
  const int bitsY = bitsFor(uint64_t(int64_t(maxY) - minY));
  if (bitsX + bitsY > 32) {
    std::sort(entries, entries + count, byKey);
    return;
  }
  // Counted from the outline's corner, x above y, the keys of an outline of
  // ordinary size fit 32 bits in the same order: a radix sort of a few
  // byte-wide passes instead of a comparison sort.
  GrowStorage(scratch, scratchCapacity, OLHEAP::kLimit, count);
  uint32_t histogram[4][256] = {};
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t dx = uint32_t(int64_t(KeyX(entries[i].key)) - minX);
    const uint32_t c = (bitsY < 32 ? dx << bitsY : 0) | uint32_t(int64_t(KeyY(entries[i].key)) - minY);
    entries[i].key = c;
    for (int pass = 0; pass < 4; ++pass) ++histogram[pass][(c >> (8 * pass)) & 0xFF];
  }
  OLHEAP::Entry* from = entries;
  OLHEAP::Entry* to = scratch;
  for (int pass = 0; pass < 4; ++pass) {
    uint32_t* h = histogram[pass];
    const int shift = 8 * pass;
    if (h[(uint32_t(from[0].key) >> shift) & 0xFF] == uint32_t(count)) continue;  // one value: nothing to order
    uint32_t sum = 0;
    for (int b = 0; b < 256; ++b) {
      const uint32_t n = h[b];
      h[b] = sum;
      sum += n;
    }
    for (int32_t i = 0; i < count; ++i) to[h[(uint32_t(from[i].key) >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  const uint32_t maskY = bitsY == 32 ? 0xFFFFFFFFu : (1u << bitsY) - 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t c = uint32_t(from[i].key);
    const uint32_t dx = bitsY < 32 ? c >> bitsY : 0;
    entries[i] = OLHEAP::Entry{EventKey(int32_t(minX + int64_t(dx)), int32_t(minY + int64_t(c & maskY))),
                               from[i].edge};
  }
}

void OLEVENTS::Free() {
  ResizeListStorage(entries, 0);
  ResizeListStorage(scratch, 0);
  entries = scratch = nullptr;
  count = capacity = head = scratchCapacity = 0;
}

// ---------------------------------------------------------------------------
// Work areas

namespace {

// The areas a thread keeps for its next engines. Once the thread's keeper is
// gone (the thread is ending), engines free their areas themselves.
struct KeptAreas {
  OVERLAP_WORK* areas[OVERLAP_WORK::kKeptAreas] = {};
  int count = 0;

  ~KeptAreas();
};

thread_local bool t_keeperGone = false;
thread_local KeptAreas t_kept;

KeptAreas::~KeptAreas() {
  t_keeperGone = true;
  while (count > 0)
    delete areas[--count];
}

template <typename T>
size_t ListBytes(const OLLIST<T>& list) {
  return size_t(list.capacity) * sizeof(T*);
}

size_t EventBytes(const OLEVENTS& events) {
  return size_t(events.capacity + events.ScratchCapacity()) * sizeof(OLHEAP::Entry);
}

// Blocks an arena keeps between operations of one engine: all of them; the
// bound applies when the engine gives its area back.
constexpr int32_t kAllBlocks = INT32_MAX;

}  // namespace

OVERLAP_WORK* OVERLAP_WORK::Take() {
  if (!t_keeperGone && t_kept.count > 0) return t_kept.areas[--t_kept.count];
  return new (std::nothrow) OVERLAP_WORK;
}

void OVERLAP_WORK::Give(OVERLAP_WORK* work) {
  if (t_keeperGone || t_kept.count == kKeptAreas || work->HeldBytes() > kKeptBytes) {
    delete work;
    return;
  }
  work->Empty();
  t_kept.areas[t_kept.count++] = work;
}

size_t OVERLAP_WORK::HeldBytes() const {
  const size_t blocks = size_t(edgeArena.blockCount) + size_t(edgeArena.spareCount) +
                        size_t(resultArena.blockCount) + size_t(resultArena.spareCount);
  return blocks * size_t(edgeArena.blockSize) + ListBytes(active) + ListBytes(insertList) +
         ListBytes(edges) + ListBytes(loopOrder) + ListBytes(finishedQueue) +
         size_t(loopCapacity) * sizeof(OLLOOP) + EventBytes(initialStarts) +
         EventBytes(vertexEvents) + size_t(startQueue.capacity) * sizeof(OLHEAP::Entry) +
         size_t(boxCapacity) * sizeof(OLBOX);
}

void OVERLAP_WORK::Empty() {
  edgeArena.Empty(kAllBlocks);
  resultArena.Empty(kAllBlocks);
  active.Clear();
  insertList.Clear();
  edges.Clear();
  loopOrder.Clear();
  initialStarts.Clear();
  startQueue.Clear();
  finishedQueue.Clear();
  vertexEvents.Clear();
}

void OVERLAP_WORK::Free() {
  finishedQueue.Free();
  startQueue.Free();
  initialStarts.Free();
  vertexEvents.Free();
  loopOrder.Free();
  ResizeListStorage(loops, 0);
  loops = nullptr;
  loopCapacity = 0;
  ResizeListStorage(boxes, 0);
  boxes = nullptr;
  boxCapacity = 0;
  edges.Free();
  insertList.Free();
  active.Free();
  resultArena.FreeAll();
  edgeArena.FreeAll();
}

// ---------------------------------------------------------------------------
// The engine and its input

namespace {

OVERLAP_WORK* AreaFor(OVERLAP_WORK* own) {
  OVERLAP_WORK* taken = OVERLAP_WORK::Take();
  return taken ? taken : own;
}

}  // namespace

OVERLAP::OVERLAP()
    : work(AreaFor(&ownWork_)),
      edgeArena(work->edgeArena),
      resultArena(work->resultArena),
      active(work->active),
      insertList(work->insertList),
      edges(work->edges),
      loops(work->loops),
      loopCapacity(work->loopCapacity),
      loopOrder(work->loopOrder),
      initialStarts(work->initialStarts),
      startQueue(work->startQueue),
      finishedQueue(work->finishedQueue),
      vertexEvents(work->vertexEvents) {}

OVERLAP::~OVERLAP() {
  // The results' links go with the area's arenas.
  if (work != &ownWork_) OVERLAP_WORK::Give(work);
}

// Forgets every work list. Their entries point into the edge arena, so they
// go whenever it is emptied.
void OVERLAP::FreeWork() {
  active.Clear();
  insertList.Clear();
  edges.Clear();
  loopOrder.Clear();
  FreeLoops();
  initialStarts.Clear();
  startQueue.Clear();
  finishedQueue.Clear();
}

void OVERLAP::ForgetInput() {
  FreeWork();
  edgeArena.Empty(kAllBlocks);
  input.Begin();
}

void OVERLAP::Begin() {
  FreeWork();
  edgeArena.Empty(kAllBlocks);
  resultArena.Empty(kAllBlocks);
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
  initialStarts.Append(e->StartKey(), e);
  edges.Append(e);
}

void OVERLAP::BuildEdges() {
  initialStarts.Clear();
  startQueue.Clear();
  edges.Clear();
  pieceLimit = eventLimit = 0;  // set from the pieces made here when the sweep starts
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

void OVERLAP::SetWorkLimits() {
  // The work allowed grows with the outline: room for many crossings per
  // piece, yet a bound, so a pathological outline ends with a code instead
  // of running on for hours. Every event position is an end of some piece,
  // so the event bound follows from the piece bound.
  const int64_t pieces = edges.count;
  pieceLimit = pieces + std::max<int64_t>(65536, 4 * pieces);
  eventLimit = 2 * pieceLimit + 2;
}

void OVERLAP::SweepUntilConsistent() {
  SetWorkLimits();
  int32_t made = edges.count;
  FindIntersections();
  // A cut at a rounded crossing turns both pieces a little. Now and then that
  // makes one cross, or run through the end of, a piece the sweep has already
  // passed, where no sweep can see it any more: the loops through such a
  // place would cross. So the pieces are swept again until a sweep cuts
  // nothing; every further sweep turns pieces by less.
  for (int pass = 1; edges.count != made; ++pass) {
    if (pass >= kSweepPasses) throw kOutlineTooComplex;
    made = edges.count;
    for (int32_t i = 1; i <= finishedQueue.count; ++i) {
      OLEDGE* e = finishedQueue[i];
      e->flags = uint8_t((e->flags & ~OLEDGE::kEndQueued) | OLEDGE::kStartQueued);
      initialStarts.Append(e->StartKey(), e);
    }
    FindIntersections();
  }
}

void OVERLAP::FindIntersections() {
  sweepKey = INT64_MIN;
  active.Clear();
  finishedQueue.Clear();
  initialStarts.Sort();
  int64_t events = 0;
  auto nextKey = [&] {
    if (initialStarts.IsEmpty()) return startQueue.Top();
    if (startQueue.IsEmpty()) return initialStarts.TopKey();
    return std::min(initialStarts.TopKey(), startQueue.Top());
  };
  auto take = [&] {
    return !initialStarts.IsEmpty() && initialStarts.TopKey() == sweepKey ? initialStarts.Take() : startQueue.Pop();
  };
  while (!initialStarts.IsEmpty() || !startQueue.IsEmpty()) {
    insertList.Clear();
    sweepKey = nextKey();
    if (++events > eventLimit && eventLimit > 0) throw kOutlineTooComplex;
    int endings = 0;
    while ((!initialStarts.IsEmpty() && initialStarts.TopKey() == sweepKey) ||
           (!startQueue.IsEmpty() && startQueue.Top() == sweepKey)) {
      OLEDGE* e = take();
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
          finishedQueue.Append(e);
          active[i] = nullptr;
        }
      }
      CompactActive();
    }
    for (int32_t i = 1; i <= insertList.count; ++i) InsertActive(insertList[i]);
  }
  // Whatever is still active was never ended: the queues disagree with the list.
  if (active.count) throw kEventQueueEmpty;
  initialStarts.Clear();
}

void OVERLAP::InsertActive(OLEDGE* e) {
  // The list runs from top to bottom: e goes below every piece it does not
  // lie above. A binary search, since the list can hold thousands of pieces.
  int32_t lo = 1, hi = active.count + 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (CompareEdges(*e, *active[mid]) > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  const int32_t p = lo;
  active.Append(nullptr);
  std::memmove(&active[p + 1], &active[p], size_t(active.count - p) * sizeof(OLEDGE*));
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
  // Only pieces that a gap separated are new neighbours; the others were
  // tested when they became neighbours, and whatever a cut since then has
  // left behind, the next sweep finds.
  int32_t previous = w - 1;  // where the piece now before w stood, or -1 after a removal
  for (int32_t j = w + 1; j <= active.count; ++j) {
    if (!active[j]) continue;
    active[w] = active[j];
    active[j] = nullptr;
    if (w > 1 && previous != j - 1 && IntersectPair(w - 1)) {
      --w;
      previous = -1;
    } else {
      ++w;
      previous = j;
    }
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
  // Pieces that share an end point cross exactly there, which cuts neither.
  if ((a->x0 == b->x0 && a->y0 == b->y0) || (a->x1 == b->x1 && a->y1 == b->y1) ||
      (a->x0 == b->x1 && a->y0 == b->y1) || (a->x1 == b->x0 && a->y1 == b->y0))
    return 0;
  // A crossing rounded into both boxes lies within 0.71 units of both
  // segments. When either segment keeps more than 2 units clear of the other's
  // line on one side, there is none, and the exact point need not be formed.
  auto clearOfLine = [](const OLEDGE* line, int64_t lx, int64_t ly, const OLEDGE* e) {
    const double o0 = double(lx * (int64_t(e->y0) - line->y0) - ly * (int64_t(e->x0) - line->x0));
    const double o1 = double(lx * (int64_t(e->y1) - line->y0) - ly * (int64_t(e->x1) - line->x0));
    // Distance over 2 on one side: o^2 > 4 |line|^2 for both ends, same sign.
    // Doubles err far less than the margin's slack over the 0.71 needed.
    const double margin2 = 4.0 * (double(lx) * double(lx) + double(ly) * double(ly));
    return ((o0 > 0 && o1 > 0) || (o0 < 0 && o1 < 0)) && o0 * o0 > margin2 && o1 * o1 > margin2;
  };
  if (clearOfLine(a, ax, ay, b) || clearOfLine(b, bx, by, a)) return 0;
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
  finishedQueue.Append(n);
  if (!(e->flags & OLEDGE::kEndQueued)) {
    e->flags |= OLEDGE::kEndQueued;
    startQueue.Push(e->EndKey(), e);
  }
  return e;
}
