// Interactive edits on a 4-master glyph: moving a selection of 1 000 nodes by
// the arrow keys, and the node drag engine dragging one node with its handles,
// each over 1 000 steps.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/geomcontext.h"
#include "model/glyph.h"

namespace {

constexpr int kMasters = 4;
constexpr int kSteps = 1000;

// Contours of one move and 19 smooth curves each, `nodes` nodes in all; every
// node selected when asked.
void FillGlyph(GLYPH& g, int nodes, bool selected) {
  for (int i = 0; i < nodes; ++i) {
    NODE_BUFFER b;
    b.node.header = i % 20 == 0 ? nMOVE : uint16_t(nCURVE | nSMOOTH);
    if (selected) b.node.header |= nSELECTED;
    const int x = (i % 20) * 100;
    const int y = (i / 20) * 100;
    for (int m = 0; m < kMasters; ++m) {
      b.node.SetPoint(0, SPOINT::Wrap(x, y + 10 * m), m, kMasters);
      if (b.node.PointCount() == 3) {
        b.node.SetPoint(1, SPOINT::Wrap(x - 70, y + 10 * m), m, kMasters);
        b.node.SetPoint(2, SPOINT::Wrap(x - 30, y + 10 * m), m, kMasters);
      }
    }
    g.AppendNode(&b.node);
  }
}

void BM_MoveSelection(benchmark::State& state) {
  GLYPH g(kMasters);
  FillGlyph(g, 1000, true);
  GEOMCONTEXT context;
  context.master = 2;
  for (auto _ : state) {
    for (int step = 0; step < kSteps; ++step) {
      // Back and forth, so the outline stays where it was.
      const SPOINT offset = step % 2 ? SPOINT(-1, 1) : SPOINT(1, -1);
      g.MoveSelection(&context, &offset, step % 4 < 2 ? 0 : 1);
    }
    benchmark::DoNotOptimize(context.box);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMillisecond);

void BM_DragNodeWithHandles(benchmark::State& state) {
  GLYPH g(kMasters);
  FillGlyph(g, 1000, false);
  GEOMCONTEXT context;
  context.master = 1;
  const int32_t node = 505;  // a smooth curve node between curves
  for (auto _ : state) {
    g.StartNodeDrag(&context, node, 0, 1.0, 0);
    const SPOINT start = g.dragState->grabStart;
    SPOINT reached;
    for (int step = 0; step < kSteps; ++step) {
      const SPOINT target = SPOINT::Wrap(start.x + step % 97, start.y - step % 89);
      g.DragNodeTo(&reached, &context, &target);
    }
    g.DragNodeTo(&reached, &context, &start);
    benchmark::DoNotOptimize(reached);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_DragNodeWithHandles);

}  // namespace
