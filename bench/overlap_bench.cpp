// Remove Overlap over a whole real font: every glyph of a Type 1 sans serif,
// each overlaid with a copy of itself shifted by (37, 23) so that its
// contours cross their copies, resolved one glyph after another the way the
// command runs over a selection. The copy of each outline into the work
// outline belongs to the measured job, as it does in the command.
//
// The second case runs the same job as a plain loop over the font and times
// it by the process's CPU time, user and system together: what the heap costs
// in the kernel (memory handed back after a glyph and faulted in again for the
// next) counts there, as it does for a script that runs the job.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/overlap.h"
#include "model/contour.h"
#include "support/font_outlines.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr int16_t kShiftX = 37;
constexpr int16_t kShiftY = 23;

struct Sample {
  std::vector<std::unique_ptr<CONTOUR>> outlines;  // glyphs with contours, in font order
  std::string error;                               // why the sample cannot be measured
};

// The glyph's contours followed by the same contours shifted.
std::unique_ptr<CONTOUR> Overlaid(const CONTOUR& glyph) {
  auto outline = std::make_unique<CONTOUR>(1);
  const int32_t n = glyph.NodeCount();
  outline->AppendNodes(glyph, 0, n);
  outline->AppendNodes(glyph, 0, n);
  outline->Shift(0, SPOINT(kShiftX, kShiftY), n, 2 * n - 1);
  return outline;
}

Sample LoadSample() {
  Sample sample;
  if (!std::filesystem::exists(kFont)) {
    sample.error = std::string(kFont) + " is not installed";
    return sample;
  }
  const fixtures::FontFace font(kFont);
  if (!font.get()) {
    sample.error = std::string(kFont) + " does not open";
    return sample;
  }
  for (FT_UInt index = 0; index < FT_UInt(font.get()->num_glyphs); ++index) {
    std::unique_ptr<GLYPH> glyph = fixtures::LoadFontGlyphByIndex(font.get(), index);
    if (!glyph) {
      sample.error = "glyph " + std::to_string(index) + " does not load";
      return sample;
    }
    if (glyph->NodeCount() == 0) continue;  // a space has nothing to resolve
    std::unique_ptr<CONTOUR> outline = Overlaid(*glyph);
    if (outline->Error() != 0) {
      sample.error = "glyph " + std::to_string(index) + " is not doubled";
      return sample;
    }
    sample.outlines.push_back(std::move(outline));
  }

  // Every outline must resolve, or the timing would measure failures.
  CONTOUR work(1);
  for (size_t i = 0; i < sample.outlines.size(); ++i) {
    work.Copy(*sample.outlines[i]);
    const int32_t code = RemoveOverlapOfMaster(work, 0);
    if (code != 0 || work.NodeCount() == 0) {
      sample.error = "outline " + std::to_string(i) + ": code " + std::to_string(code) + ", " +
                     std::to_string(work.NodeCount()) + " nodes";
      return sample;
    }
  }
  return sample;
}

const Sample& TheSample() {
  static const Sample sample = LoadSample();
  return sample;
}

void BM_RemoveOverlapOverFont(benchmark::State& state) {
  const Sample& sample = TheSample();
  if (!sample.error.empty()) {
    state.SkipWithError(sample.error.c_str());
    return;
  }
  CONTOUR work(1);
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (const std::unique_ptr<CONTOUR>& outline : sample.outlines) {
      work.Copy(*outline);
      benchmark::DoNotOptimize(RemoveOverlapOfMaster(work, 0));
    }
    glyphs += int64_t(sample.outlines.size());
  }
  state.counters["glyphs"] = double(sample.outlines.size());
  state.counters["glyphs_per_second"] =
      benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RemoveOverlapOverFont)->Unit(benchmark::kMillisecond);

double Seconds(const timeval& t) {
  return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
}

// User and system CPU seconds of the process so far.
std::pair<double, double> ProcessTimes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
}

void BM_RemoveOverlapPlainLoop(benchmark::State& state) {
  const Sample& sample = TheSample();
  if (!sample.error.empty()) {
    state.SkipWithError(sample.error.c_str());
    return;
  }
  int64_t glyphs = 0;
  const auto [userBefore, systemBefore] = ProcessTimes();
  for (auto _ : state) {
    // Each glyph in an outline of its own, made, resolved and dropped.
    for (const std::unique_ptr<CONTOUR>& outline : sample.outlines) {
      CONTOUR work(1);
      work.Copy(*outline);
      benchmark::DoNotOptimize(RemoveOverlapOfMaster(work, 0));
    }
    glyphs += int64_t(sample.outlines.size());
  }
  const auto [userAfter, systemAfter] = ProcessTimes();
  // The rate is taken over the process's CPU time (MeasureProcessCPUTime).
  state.counters["glyphs_per_second"] =
      benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
  const double user = userAfter - userBefore, system = systemAfter - systemBefore;
  state.counters["system_share"] = user + system > 0 ? system / (user + system) : 0;
}
BENCHMARK(BM_RemoveOverlapPlainLoop)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
