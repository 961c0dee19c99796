// Segment kernels and curve-kind conversion over a large set of curves:
// flattening and hit testing cubics, cubics to quadratic B-splines, and
// quadratic runs back to cubics.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/curve_fitter.h"
#include "model/segments.h"
#include "model/to_bspline.h"

namespace {

// Measures curve work on one shared set of pseudo-random cubics, which Curves() builds on first
// use and the benchmarks fetch before their timed loops. Flattening, hit testing and conversion to
// quadratics read the cubics directly. The way back to cubics first collects the converted points
// outside the timing, then feeds them to a CURVE_FITTER. Rates count source cubics, not the points
// or curves produced.
constexpr int kCurves = 10000;

// Glyph-like cubics: ends up to 600 units apart, handles along smooth turns.
const std::vector<CURVE>& Curves() {
  static const std::vector<CURVE> curves = [] {
    // The fixed seed repeats the same curves on every run, so timings can be compared.
    std::mt19937 random(1);
    std::vector<CURVE> out;
    out.reserve(kCurves);
    for (int i = 0; i < kCurves; ++i) {
      // Gives a whole number from -span to span, both included: for 300 the remainder is 0 to 600,
      // and subtracting 300 leaves -300 to 300.
      auto r = [&](int span) { return int32_t(random() % uint32_t(2 * span + 1)) - span; };
      IPOINT p0{r(1000), r(1000)};
      IPOINT p3{p0.x + r(600), p0.y + r(600)};
      out.push_back(CURVE(p0, {p0.x + r(300), p0.y + r(300)}, {p3.x + r(300), p3.y + r(300)}, p3));
    }
    return out;
  }();
  return curves;
}

void BM_FlattenCubics(benchmark::State& state) {
  const auto& curves = Curves();
  IPOINT out[kMaxFlattenSteps];
  for (auto _ : state) {
    int64_t points = 0;
    // Each curve overwrites the same buffer; only the returned counts are kept.
    for (const CURVE& c : curves)
      points += c.Flatten(out, 40);
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_FlattenCubics)->Unit(benchmark::kMillisecond);

void BM_HitTestCubics(benchmark::State& state) {
  const auto& curves = Curves();
  for (auto _ : state) {
    int hits = 0;
    for (const CURVE& c : curves) {
      const DPOINT mid = c.PointAt(0.37);
      // The probe sits about 2 units to the side of a point on the curve, so the search has a near
      // miss to measure and not an exact match. A new HITTEST per curve keeps one result from
      // reaching the next.
      HITTEST hit(int32_t(mid.x) + 2, int32_t(mid.y), 3);
      hits += c.HitTest(&hit, 40);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_HitTestCubics)->Unit(benchmark::kMillisecond);

class CountingSpline : public TO_BSPLINE {
 public:
  int64_t points = 0;
  void Emit(const IPOINT&, int) override { ++points; }
};

void BM_CubicsToQuadratics(benchmark::State& state) {
  const auto& curves = Curves();
  int64_t emitted = 0;
  for (auto _ : state) {
    // A new counter per iteration makes emitted the total of one pass, so dividing by kCurves
    // below gives points per curve: 50000 points would be 5.
    CountingSpline spline;
    for (const CURVE& c : curves) {
      spline.Start(c);
      spline.ConvertCurve(c);
    }
    emitted = spline.points;
    benchmark::DoNotOptimize(emitted);
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
  state.counters["points_per_curve"] = double(emitted) / kCurves;
}
BENCHMARK(BM_CubicsToQuadratics)->Unit(benchmark::kMillisecond);

class NullSink : public CONTOUR_ITERATOR {
 public:
  int64_t curves = 0;
  void Begin() override {}
  void MoveTo(const IPOINT&) override {}
  void QuadTo(const SHORTSPLINE&, int) override {}
  void CurveTo(const CURVE&) override { ++curves; }
  void LineSegment(const VECTOR&) override {}
  void LineTo(const IPOINT&) override {}
  void ClosePath() override {}
  void End() override {}
};

// Quadratic runs as TrueType outlines hold them: the cubics above converted to
// one long contour of on- and off-curve points, then fitted back.
void BM_QuadraticRunsToCubics(benchmark::State& state) {
  struct Collector : TO_BSPLINE {
    std::vector<std::pair<IPOINT, int>> points;
    void Emit(const IPOINT& p, int on) override { points.push_back({p, on}); }
  } runs;
  for (const CURVE& c : Curves()) {
    runs.Start(c);
    runs.ConvertCurve(c);
  }
  for (auto _ : state) {
    // The sink is declared before the fitter that holds its address, so it is destroyed after it.
    NullSink sink;
    CURVE_FITTER fitter(&sink);
    fitter.Start(runs.points[0].first);
    // Point 0 has already gone to Start, so feeding begins at 1.
    for (size_t i = 1; i < runs.points.size(); ++i)
      fitter.AddPoint(runs.points[i].first, runs.points[i].second);
    // The contour is closed before the count is read, so curves delivered on closing are included.
    fitter.Close();
    benchmark::DoNotOptimize(sink.curves);
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_QuadraticRunsToCubics)->Unit(benchmark::kMillisecond);

}  // namespace
