// The outline effects over a whole real font: every drawn glyph of a Type 1
// sans serif, read by our own reader, made bold by the bold action with its
// defaults, and extruded by the 3D effect with its defaults. Each iteration
// works on fresh copies of the glyphs, made outside the timed region. Items
// per second are glyphs per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "geometry/actions.h"
#include "geometry/effects.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/textfiles.h"

#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace {

constexpr const char* kFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

struct Sample {
  std::unique_ptr<FONT> font;
  std::vector<const GLYPH*> glyphs;  // the glyphs with an outline, in font order
  std::string error;                 // why the sample cannot be measured
};

Sample LoadSample() {
  Sample sample;
  if (!std::filesystem::exists(kFont)) {
    sample.error = std::string(kFont) + " is not installed";
    return sample;
  }
  const std::string savedFolder = g_ProgramFolder;
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  T1ISTREAM in(kFont);
  FONT* read = nullptr;
  const bool ok = in.good() && in.ReadFont(&read, {}, 0) == 1;
  sample.font.reset(read);
  g_EncodingList.Clear();
  g_ProgramFolder = savedFolder;
  if (!ok || !sample.font) {
    sample.error = std::string(kFont) + " does not read";
    return sample;
  }
  for (int32_t i = 0; i < sample.font->GlyphCount(); ++i) {
    const GLYPH* g = sample.font->GetGlyph(i);
    if (g && g->NodeCount() > 0) sample.glyphs.push_back(g);  // a space has nothing to decorate
  }
  if (sample.glyphs.empty()) sample.error = std::string(kFont) + " has no outlines";
  return sample;
}

const Sample& TheSample() {
  static const Sample sample = LoadSample();
  return sample;
}

// Runs `apply` over fresh copies of every glyph; `success` is what apply
// returns when it worked. A failure stops the benchmark, since timing
// failures would measure the wrong thing.
template <class APPLY>
void RunOverFont(benchmark::State& state, int success, APPLY apply) {
  const Sample& sample = TheSample();
  if (!sample.error.empty()) {
    state.SkipWithError(sample.error.c_str());
    return;
  }
  std::vector<std::unique_ptr<GLYPH>> work;
  work.reserve(sample.glyphs.size());
  for (auto _ : state) {
    state.PauseTiming();
    work.clear();
    for (const GLYPH* g : sample.glyphs)
      work.push_back(std::make_unique<GLYPH>(*g));
    state.ResumeTiming();
    for (size_t i = 0; i < work.size(); ++i) {
      if (apply(work[i].get(), sample.font.get()) != success) {
        state.SkipWithError(
            ("glyph " + std::string(sample.glyphs[i]->Name() ? sample.glyphs[i]->Name() : "?") +
             " failed")
                .c_str());
        return;
      }
    }
    benchmark::DoNotOptimize(work.back()->NodeCount());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sample.glyphs.size()));
  state.counters["glyphs"] = double(sample.glyphs.size());
}

void BM_EffectBoldUrwFont(benchmark::State& state) {
  std::unique_ptr<ACTION_BASE> bold(CreateAction(action_id::kBold, nullptr));
  if (!bold) {
    state.SkipWithError("no bold action");
    return;
  }
  RunOverFont(state, 1, [&](GLYPH* g, FONT* font) { return bold->Apply(g, font, 0); });
}
BENCHMARK(BM_EffectBoldUrwFont)->Unit(benchmark::kMillisecond);

void BM_Effect3DExtrudeUrwFont(benchmark::State& state) {
  EFFECT_3D extrude;
  RunOverFont(state, 0, [&](GLYPH* g, FONT* font) { return extrude.Apply(g, font, 0); });
}
BENCHMARK(BM_Effect3DExtrudeUrwFont)->Unit(benchmark::kMillisecond);

}  // namespace
