// Thousands of small fonts in a registry at its real limit: adding 3 000
// fonts of 50 glyphs (the last 952 additions each swap a font out), then
// asking for every one in turn (nearly every request reads a font back and
// swaps another out). Run with SERIVOX_DATA_DIR set to a scratch folder; when
// it is not set, one is made for the run and removed after, so the user's
// autosave folder is never touched.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "registry/font_registry.h"
#include "support/vfb_fixtures.h"

namespace {

constexpr int kFonts = 3000;
constexpr int kGlyphs = 50;

class ScratchDataFolder {
 public:
  ScratchDataFolder() {
    if (std::getenv("SERIVOX_DATA_DIR") != nullptr) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "serivox-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    ::setenv("SERIVOX_DATA_DIR", folder_.c_str(), 1);
  }
  ~ScratchDataFolder() {
    if (folder_.empty()) return;
    ::unsetenv("SERIVOX_DATA_DIR");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

 private:
  std::string folder_;
};

std::vector<std::unique_ptr<FONT>> MakeFonts() {
  std::vector<std::unique_ptr<FONT>> fonts;
  fonts.reserve(kFonts);
  for (int f = 0; f < kFonts; ++f) {
    auto font = std::make_unique<FONT>(1);
    for (int g = 0; g < kGlyphs; ++g) {
      const std::string name = "g" + std::to_string(g);
      GLYPH* glyph = fixtures::MakeVfbGlyph(1, name.c_str());
      font->glyphs.Append(&glyph, 1);
    }
    fonts.push_back(std::move(font));
  }
  return fonts;
}

void AddAll(FONTREGISTRY& registry, std::vector<std::unique_ptr<FONT>>& fonts) {
  for (int f = 0; f < kFonts; ++f) {
    const std::string path = "/fonts/Font" + std::to_string(f) + ".vfb";
    registry.AddFont(std::move(fonts[size_t(f)]), path.c_str());
  }
}

// Fonts per second, and the time per font in microseconds.
void CountFonts(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kFonts);
  state.counters["us_per_font"] =
      benchmark::Counter(double(kFonts) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void BM_RegistryAddAtLimit(benchmark::State& state) {
  ScratchDataFolder scratch;
  for (auto _ : state) {
    state.PauseTiming();
    auto fonts = MakeFonts();
    auto registry = std::make_unique<FONTREGISTRY>();
    registry->interactive = 0;
    state.ResumeTiming();
    AddAll(*registry, fonts);
    benchmark::DoNotOptimize(registry->MruCount());
    state.PauseTiming();
    registry.reset();
    state.ResumeTiming();
  }
  CountFonts(state);
}
BENCHMARK(BM_RegistryAddAtLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegistryReadEveryFont(benchmark::State& state) {
  ScratchDataFolder scratch;
  for (auto _ : state) {
    state.PauseTiming();
    auto fonts = MakeFonts();
    auto registry = std::make_unique<FONTREGISTRY>();
    registry->interactive = 0;
    AddAll(*registry, fonts);
    state.ResumeTiming();
    for (int32_t f = 0; f < kFonts; ++f)
      benchmark::DoNotOptimize(registry->GetFont(f));
    state.PauseTiming();
    registry.reset();
    state.ResumeTiming();
  }
  CountFonts(state);
}
BENCHMARK(BM_RegistryReadEveryFont)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
