// Node store throughput on a 16-master outline of 10 000 nodes: appending,
// inserting with the offset index on, and walking by index and by visitor.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/contour.h"
#include "model/contour_iterator.h"

namespace {

// Times a CONTOUR as it is filled, edited and read, with the same outline from MakeNode and
// FillOutline behind each case. Appending builds a new contour inside the timed loop, inserting
// rebuilds one with the clock paused, and the two reading cases share one contour across
// iterations. Coordinates read are summed and handed to DoNotOptimize, so the compiler cannot drop
// the reads.
constexpr int kMasters = 16;
constexpr int kNodes = 10000;

NODE_BUFFER MakeNode(int i) {
  NODE_BUFFER b;
  // The header must be set before the loop, which takes its bound from PointCount(). The test for
  // 50 comes first: node 150 is a move, 153 a curve, 154 a line.
  b.node.header = i % 50 == 0 ? nMOVE : i % 3 == 0 ? nCURVE : nLINE;
  for (int k = 0; k < b.node.PointCount(); ++k)
    for (int m = 0; m < kMasters; ++m)
      b.node.SetPoint(k, SPOINT::Wrap(i + k, m - i), m, kMasters);
  return b;
}

void FillOutline(CONTOUR& c) {
  for (int i = 0; i < kNodes; ++i) {
    NODE_BUFFER b = MakeNode(i);
    c.AppendNode(&b.node);
  }
}

void BM_AppendNodes(benchmark::State& state) {
  for (auto _ : state) {
    CONTOUR c(kMasters);
    FillOutline(c);
    benchmark::DoNotOptimize(c.UsedBytes());
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_AppendNodes)->Unit(benchmark::kMillisecond);

void BM_InsertNodesIndexed(benchmark::State& state) {
  const int inserts = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    CONTOUR c(kMasters);
    FillOutline(c);
    c.BuildIndex();
    state.ResumeTiming();
    uint32_t at = 12345;
    for (int i = 0; i < inserts; ++i) {
      at = at * 1103515245u + 12345u;
      NODE_BUFFER b = MakeNode(i + 1);
      // The modulus follows the growing count, so positions stay within 0 to NodeCount() - 1 and
      // always name an existing node.
      c.InsertNode(&b.node, int32_t(at % uint32_t(c.NodeCount())));
    }
    benchmark::DoNotOptimize(c.NodeCount());
  }
  state.SetItemsProcessed(state.iterations() * inserts);
}
BENCHMARK(BM_InsertNodesIndexed)->Unit(benchmark::kMillisecond);

void BM_RandomAccessIndexed(benchmark::State& state) {
  CONTOUR c(kMasters);
  FillOutline(c);
  c.BuildIndex();
  for (auto _ : state) {
    int64_t sum = 0;
    // 7919 shares no factor with 10000, so each node is read exactly once, in scattered order: 0,
    // 7919, 5838 and so on.
    for (int i = 0; i < kNodes; ++i)
      sum += c.GetNode((i * 7919) % kNodes)->Points()[0].x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_RandomAccessIndexed);

class CountingVisitor : public CONTOUR_ITERATOR {
 public:
  int64_t sum = 0;
  void Begin() override {}
  void MoveTo(const IPOINT& p) override { sum += p.x; }
  void QuadTo(const SHORTSPLINE& s, int) override { sum += s.p2.x; }
  void CurveTo(const CURVE& c) override { sum += c.p3.x; }
  void LineSegment(const VECTOR& v) override { sum += v.p1.x; }
  void LineTo(const IPOINT& p) override { sum += p.x; }
  void ClosePath() override {}
  void End() override {}
};

void BM_IterateMaster(benchmark::State& state) {
  CONTOUR c(kMasters);
  FillOutline(c);
  for (auto _ : state) {
    CountingVisitor v;
    c.Iterate(v, 7, 0);
    benchmark::DoNotOptimize(v.sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_IterateMaster);

}  // namespace
