// The overlap engine: removes the overlaps of an outline and combines two
// outlines (union, intersection, difference).
//
// An outline is collected through the path visitor into an OLGLYPH, the
// engine's own picture of it (contours of straight, cubic and quadratic links,
// all coordinates doubled so that half units stay exact). Every link is cut
// into straight pieces (curves into the chords of their flattening); a first
// sweep finds every crossing and cuts the pieces there, and is repeated over
// the cut pieces until it cuts nothing more; a second sweep links
// the pieces at every vertex into closed loops; the loops are measured,
// nested and classified, and written out as the original links trimmed at the
// crossings. Results are read from the union result (loops between filled and
// empty area) and the intersection result (loops with filled area on both
// sides).
//
// How far a result may cross itself. In doubled units the loops never cross:
// their straight pieces meet only at their ends (they may touch there, and
// run along each other). The results are written in font units, and there
// they may cross a little:
// - Line and cubic points are halved with truncation towards zero, so each
//   lies up to half a unit off, in x and in y, the doubled point it came from
//   (quadratic pieces keep their half units). Two lines of a result cross only
//   where putting their ends back on those points parts them, so only where
//   the loops ran within a unit of each other in x and in y.
// - A curve is written as the input's curve between its cuts, not as the
//   chords the engine worked on: its cut ends lie on the chords, up to the
//   flattening's error off the curve, and the curve between strays from the
//   chords by that error again. Where a curve crosses another part, the
//   stretch of one of the two that lies across the other stays within their
//   rounding and flattening errors of it.
//
// Arithmetic on coordinates is exact for every coordinate the range test lets
// through (below 2097152 doubled units): event keys, cross products and areas
// are 64-bit, crossing points are rounded from exact rational values.
//
// Failures are plain integers thrown below the operations (overlap_codes.h)
// and returned by Resolve, Combine and Subtract.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "geometry/overlap_codes.h"
#include "model/contour_iterator.h"
#include "model/mempool.h"
#include "model/points.h"
#include "model/segments.h"

class CONTOUR;
class OVERLAP;
struct OLEDGE;
class OLGLYPH;

// Event key of a doubled point: orders points by x, then by y, for every
// 32-bit coordinate.
inline int64_t EventKey(int32_t x, int32_t y) {
  return int64_t(uint64_t(int64_t(x)) << 32) | int64_t(uint32_t(int64_t(y) + 0x80000000LL));
}

// Base of the records carved from the engine's arenas. They are never
// destroyed one by one: the arena is emptied as a whole.
struct OVERLAPOBJ {};

// One segment of an OLGLYPH contour, in doubled coordinates.
struct LINK : OVERLAPOBJ {
  LINK* next = nullptr;  // the following link of the same contour

  virtual const IPOINT* StartPoint() const = 0;
  virtual const IPOINT* EndPoint() const = 0;
  // Sends the whole link, halved back to font units (quadratics stay doubled).
  virtual void Output(CONTOUR_ITERATOR& target) const = 0;
  // Cuts the link into straight pieces and queues them in the engine. Bit 0 of
  // the flags marks the contour's first link, bit 1 its last.
  virtual void MakeEdges(int flags, OVERLAP& engine) = 0;
  // Sends the part of the link that one piece covers, ending exactly at the
  // piece's end points.
  virtual void OutputPiece(CONTOUR_ITERATOR& target, const OLEDGE& piece) const = 0;

 protected:
  ~LINK() = default;
};

struct VECTORLINK final : LINK, VECTOR {
  const IPOINT* StartPoint() const override { return &p0; }
  const IPOINT* EndPoint() const override { return &p1; }
  void Output(CONTOUR_ITERATOR& target) const override;
  void MakeEdges(int flags, OVERLAP& engine) override;
  void OutputPiece(CONTOUR_ITERATOR& target, const OLEDGE& piece) const override;
};

struct CURVELINK final : LINK, CURVE {
  const IPOINT* StartPoint() const override { return &p0; }
  const IPOINT* EndPoint() const override { return &p3; }
  void Output(CONTOUR_ITERATOR& target) const override;
  void MakeEdges(int flags, OVERLAP& engine) override;
  void OutputPiece(CONTOUR_ITERATOR& target, const OLEDGE& piece) const override;
};

struct SPLINELINK final : LINK, SHORTSPLINE {
  int32_t flag = 0;  // the flag that came with QuadTo: the piece ends its run

  const IPOINT* StartPoint() const override { return &p0; }
  const IPOINT* EndPoint() const override { return &p2; }
  void Output(CONTOUR_ITERATOR& target) const override;
  void MakeEdges(int flags, OVERLAP& engine) override;
  void OutputPiece(CONTOUR_ITERATOR& target, const OLEDGE& piece) const override;
};

// An outline as closed contours of links, written through the path visitor.
class OLGLYPH : public CONTOUR_ITERATOR {
 public:
  struct CONTOUR_RECORD {
    CONTOUR_RECORD* next;
    LINK* first;
  };

  explicit OLGLYPH(MEMPOOL* pool) : arena(pool) {}

  void Begin() override { contours = nullptr; }
  void MoveTo(const IPOINT& p) override;
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override;
  void LineTo(const IPOINT& p) override;
  void ClosePath() override;
  void End() override;

  // Adds a straight link from the current end to a doubled point, unless the
  // point is the current end.
  void AddLine(const IPOINT& doubled);
  // Sends every contour that has a link to the target, between its Begin and End.
  void Output(CONTOUR_ITERATOR& target) const;

  CONTOUR_RECORD* contours = nullptr;  // newest first while written, drawing order after End
  MEMPOOL* arena;                      // not owned
  IPOINT start{0, 0};                  // doubled start of the current contour

 private:
  template <typename T>
  T* Carve();
  void PushLink(LINK* link);
};

// A straight piece of the outline. While the sweeps run it is stored left to
// right (key(start) <= key(end)); flag kReversed says it runs against its contour.
struct OLEDGE {
  static constexpr uint8_t kStartQueued = 0x01;  // also: not yet met (second sweep)
  static constexpr uint8_t kEndQueued = 0x02;    // also: met at its start vertex
  static constexpr uint8_t kContourStart = 0x04;
  static constexpr uint8_t kContourEnd = 0x08;
  static constexpr uint8_t kFromCubic = 0x10;
  static constexpr uint8_t kReversed = 0x20;
  static constexpr uint8_t kVisited = 0x40;
  static constexpr uint8_t kFromQuadratic = 0x80;

  int32_t x0, y0;
  int32_t x1, y1;
  double t0, t1;  // parameters on the owning link at the start and the end
  LINK* link;
  OLEDGE* next;   // successor in its loop
  int32_t index;  // position among the pieces leaving its start vertex
  uint8_t flags;

  int64_t StartKey() const { return EventKey(x0, y0); }
  int64_t EndKey() const { return EventKey(x1, y1); }
  void Reverse();
};

// -1 when a lies below b's line, 1 above, 0 on it (both of a's ends).
int CompareEdges(const OLEDGE& a, const OLEDGE& b);

// A binary min-heap of (key, piece) pairs, used from index 1.
struct OLHEAP {
  struct Entry {
    int64_t key;
    OLEDGE* edge;
  };
  static constexpr int32_t kLimit = 536870911;

  int32_t count = 0;
  Entry* entries = nullptr;
  int32_t capacity = 0;

  OLHEAP() = default;
  ~OLHEAP() { Free(); }
  OLHEAP(const OLHEAP&) = delete;
  OLHEAP& operator=(const OLHEAP&) = delete;

  void Push(int64_t key, OLEDGE* edge);
  OLEDGE* Pop();
  int64_t Top() const;
  bool IsEmpty() const { return count == 0; }
  void Clear() { count = 0; }
  void Free();
};

// Events known before a sweep begins, sorted once and then read in order: the
// sweep takes most of its events from here and keeps only those that arise
// while it runs in a heap, which stays as small as the active list.
struct OLEVENTS {
  OLHEAP::Entry* entries = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t head = 0;  // the next entry to read

  OLEVENTS() = default;
  ~OLEVENTS() { Free(); }
  OLEVENTS(const OLEVENTS&) = delete;
  OLEVENTS& operator=(const OLEVENTS&) = delete;

  void Append(int64_t key, OLEDGE* edge);
  // Orders the entries by key (equal keys in any order) and rewinds.
  void Sort();
  bool IsEmpty() const { return head >= count; }
  int64_t TopKey() const { return entries[head].key; }
  OLEDGE* Take() { return entries[head++].edge; }
  void Clear() { count = head = 0; }
  void Free();
  int32_t ScratchCapacity() const { return scratchCapacity; }

 private:
  OLHEAP::Entry* scratch = nullptr;
  int32_t scratchCapacity = 0;
};

// Storage of the engine's growable lists: realloc of bytes, null when the
// heap refuses.
void* ResizeListStorage(void* storage, size_t bytes);

// Grows an array to hold at least `needed` entries (by half again, and by at
// least 1024), never past `limit`: kTooManyEntries beyond it, kNoMemory when
// the heap refuses. The array is unchanged when it throws.
template <typename T>
void GrowStorage(T*& storage, int32_t& capacity, int32_t limit, int64_t needed) {
  if (needed <= capacity) return;
  if (needed > limit) throw kTooManyEntries;
  const int64_t grown = std::min<int64_t>(limit, std::max<int64_t>(needed, capacity + std::max<int64_t>(1024, capacity / 2)));
  void* p = ResizeListStorage(storage, size_t(grown) * sizeof(T));
  if (!p) throw kNoMemory;
  storage = static_cast<T*>(p);
  capacity = int32_t(grown);
}

// A growable array of pointers, used from index 1.
template <typename T>
class OLLIST {
 public:
  static constexpr int32_t kLimit = 1073741823;

  OLLIST() = default;
  ~OLLIST() { Free(); }
  OLLIST(const OLLIST&) = delete;
  OLLIST& operator=(const OLLIST&) = delete;

  int32_t count = 0;
  T** entries = nullptr;
  int32_t capacity = 0;

  void Append(T* p) {
    if (count + 1 >= capacity) GrowStorage(entries, capacity, kLimit, int64_t(count) + 2);
    entries[++count] = p;
  }
  T*& operator[](int32_t i) { return entries[i]; }
  T* operator[](int32_t i) const { return entries[i]; }
  void Clear() { count = 0; }
  void Free() {
    ResizeListStorage(entries, 0);
    entries = nullptr;
    count = capacity = 0;
  }

};

// A closed loop of pieces found by the second sweep.
struct OLLOOP {
  static constexpr uint8_t kZeroArea = 0x01;
  static constexpr uint8_t kClockwise = 0x02;
  static constexpr uint8_t kReversedByEngine = 0x04;
  static constexpr uint8_t kInterior = 0x08;

  OLEDGE* first;
  OLLOOP* parent;
  int64_t area;  // twice the enclosed area in doubled units, always positive
  int32_t minX, minY, maxX, maxY;
  int32_t winding;
  uint8_t flags;
  int32_t pieces;  // counted by Measure: what a crossing count costs

  void Measure();
  DPOINT TestPoint() const;
  int CountCrossings(double px, double py) const;
  void WindNonZero();
  void WindEvenOdd();
  void OrientNonZero();
  void OrientEvenOdd();
  void Reverse();
  void MergePieces();
  void ChooseStart();
  void Output(OLGLYPH& target) const;
};

// The box of a loop in the nesting search.
struct OLBOX {
  int32_t minX, minY, maxX, maxY;
};

// The lists and arenas an engine works in. Outlines are resolved one after
// another (a font, a selection, the steps of an effect), and an engine that
// grew its lists and arenas for one glyph and handed them back to the heap
// would take them again for the next: so each thread keeps the areas of its
// last engines, emptied but not freed, and a new engine takes one of those
// (OVERLAP_WORK::Take). Every engine alive holds an area of its own, so
// engines that run at once (the two outlines of a boolean operation, or an
// operation started from within another's output) never share one. What an
// area keeps is bounded: after a pathological outline it goes back to the heap.
struct OVERLAP_WORK {
  // Most bytes an emptied area keeps (arena blocks and list storage).
  static constexpr size_t kKeptBytes = size_t(8) << 20;
  // Areas a thread keeps for its next engines.
  static constexpr int kKeptAreas = 2;

  MEMPOOL edgeArena;
  MEMPOOL resultArena;
  OLLIST<OLEDGE> active;
  OLLIST<OLEDGE> insertList;
  OLLIST<OLEDGE> edges;
  OLLOOP* loops = nullptr;
  int32_t loopCapacity = 0;
  OLLIST<OLLOOP> loopOrder;
  OLEVENTS initialStarts;
  OLHEAP startQueue;
  OLLIST<OLEDGE> finishedQueue;
  OLEVENTS vertexEvents;
  OLBOX* boxes = nullptr;  // from index 1
  int32_t boxCapacity = 0;

  OVERLAP_WORK() = default;
  ~OVERLAP_WORK() { Free(); }
  OVERLAP_WORK(const OVERLAP_WORK&) = delete;
  OVERLAP_WORK& operator=(const OVERLAP_WORK&) = delete;

  // An area for a new engine: one the thread kept, else a new one; null only
  // when the heap refuses even that.
  static OVERLAP_WORK* Take();
  // Gives an area back when its engine goes: emptied and kept for the
  // thread's next engine, or freed when the thread keeps enough areas already
  // or when it holds more than kKeptBytes.
  static void Give(OVERLAP_WORK* work);
  // Bytes of arena blocks and list storage the area holds.
  size_t HeldBytes() const;
  // Every list emptied and every arena block kept for reuse.
  void Empty();
  // Everything back to the heap.
  void Free();
};

class OVERLAP : public CONTOUR_ITERATOR {
 private:
  // The area of an engine that could not have one of its thread's: empty,
  // it costs nothing until it is used.
  OVERLAP_WORK ownWork_;

 public:
  // Classification flags.
  static constexpr int kEvenOdd = 1;
  static constexpr int kNormalise = 2;

  OVERLAP();
  ~OVERLAP() override;
  OVERLAP(const OVERLAP&) = delete;
  OVERLAP& operator=(const OVERLAP&) = delete;

  // Collecting the input.
  void Begin() override;
  void MoveTo(const IPOINT& p) override;
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override;
  void LineTo(const IPOINT& p) override;
  void ClosePath() override;
  void End() override;

  // The operations: 0, or the code thrown inside.
  int Resolve(int flags);
  int Combine(OVERLAP& other, int flags);
  int Subtract(OVERLAP& other, int flags);

  // The steps of the operations.
  void BuildEdges();
  // FindIntersections, repeated over the cut pieces until a sweep cuts nothing.
  void SweepUntilConsistent();
  void SetWorkLimits();
  void FindIntersections();
  void Classify(int flags);
  void LinkEdges();
  void PairAtVertex();
  void TraceLoops();
  void SortLoops();
  void FindParents();
  void OutputLoops();
  void MergeWith(OVERLAP& other);

  // The sweep's operations on the active list.
  void InsertActive(OLEDGE* e);
  void CompactActive();
  int IntersectPair(int32_t i);
  OLEDGE* SplitEdge(OLEDGE* e, const IPOINT& p);

  // Carves one piece of a link (already given its points, parameters, link and
  // contour flags) into the sweep: oriented, queued, listed.
  void AddEdge(OLEDGE* e);
  OLEDGE* NewEdge();
  void AppendLoop(OLEDGE* first);
  void FreeLoops();
  void FreeWork();
  // Once an operation is done: the work lists forgotten and the edge arena
  // emptied, which takes the input's links with it, so a further operation
  // needs new input.
  void ForgetInput();

  int32_t inputComplete = 0;
  int32_t contourOpen = 0;
  int64_t sweepKey = 0;
  // The work area this engine holds while it lives, and its parts.
  OVERLAP_WORK* const work;
  MEMPOOL& edgeArena;
  MEMPOOL& resultArena;
  OLGLYPH input{&edgeArena};
  OLGLYPH unionResult{&resultArena};
  OLGLYPH intersectionResult{&resultArena};
  OLLIST<OLEDGE>& active;
  OLLIST<OLEDGE>& insertList;
  OLLIST<OLEDGE>& edges;
  int32_t loopCount = 0;
  OLLOOP*& loops;  // from index 1
  int32_t& loopCapacity;
  OLLIST<OLLOOP>& loopOrder;
  // The start queue of the first sweep: the start events of the pieces built
  // before it (sorted) and the events that arise while it runs (a heap).
  OLEVENTS& initialStarts;
  OLHEAP& startQueue;
  // Pieces the first sweep has finished, for the second sweep, which visits
  // their ends in key order.
  OLLIST<OLEDGE>& finishedQueue;
  OLEVENTS& vertexEvents;

  // Bounds on the work of one classification: pieces the sweeps may hold and
  // event positions one sweep may visit (set by SetWorkLimits from the pieces
  // built; 0 for none), and the work of the nesting search (set by
  // FindParents). Reaching one throws kOutlineTooComplex.
  int64_t pieceLimit = 0;
  int64_t eventLimit = 0;
  int64_t nestingTestLimit = 0;
  static constexpr int32_t kLoopLimit = 126322567;
  // Sweeps of one classification before the outline counts as too complex.
  // Nearly parallel edges can take a few dozen to settle; the piece bound
  // stops anything that keeps cutting.
  static constexpr int kSweepPasses = 256;
};

// Removes the overlaps of one master of an outline in place: 0 when done, or
// the engine's code with the outline left exactly as it was.
int32_t RemoveOverlapOfMaster(CONTOUR& outline, int32_t master);
