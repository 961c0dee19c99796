// Glyph-table work on a large font: building a font of 20 000 glyphs, name
// lookups through the sorted name index, Unicode lookups through the Unicode
// map against the linear scan, and removing or deleting 1 000 glyphs while
// every holder of glyph indexes (kerning, undo, collection) is renumbered.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"

namespace {

constexpr int32_t kGlyphs = 20000;
constexpr int32_t kRemoved = 1000;
constexpr int32_t kRemovedFirst = 5000;
constexpr uint16_t kFirstValue = 0x0100;

// Glyph i: "g12345" for even i, "uniXXXX" of its value for odd i; one Unicode
// value, a four-node outline, and every tenth glyph kerns with the next five.
std::string GlyphName(int32_t i) {
  char name[16];
  if (i % 2 == 0)
    std::snprintf(name, sizeof name, "g%05d", int(i));
  else
    std::snprintf(name, sizeof name, "uni%04X", unsigned(kFirstValue + i));
  return name;
}

std::unique_ptr<FONT> BuildFont(int32_t n) {
  auto font = std::make_unique<FONT>(0);
  for (int32_t i = 0; i < n; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(GlyphName(i).c_str());
    g->AddUnicode(uint16_t(kFirstValue + i));
    NODE_BUFFER b;
    for (int k = 0; k < 4; ++k) {
      b.node.header = k == 0 ? nMOVE : nLINE;
      b.node.SetPoint(0, SPOINT::Wrap(k & 1 ? 500 : 0, k & 2 ? 700 : 0), 0, 1);
      g->AppendNode(&b.node);
    }
    if (i % 10 == 0)
      for (int32_t k = 1; k <= 5 && i + k < n; ++k)
        g->SetKerningPair(i + k, int16_t(-10 * k), 0, 1, 1);
    font->AddGlyph(g, 0);
  }
  // A full undo history spread over the font, and a collection.
  for (int32_t k = 0; k < UNDOHISTORY::kCapacity; ++k) {
    const int32_t i = int32_t((int64_t(k) * 7919) % n);
    font->undo->SaveState(font->glyphs.data()[i], i, 1);
  }
  for (int32_t i = 0; i < n; i += 97)
    font->collection.Append(&i, 1);
  return font;
}

void BM_BuildFont(benchmark::State& state) {
  for (auto _ : state) {
    auto font = BuildFont(kGlyphs);
    benchmark::DoNotOptimize(font->GlyphCount());
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_BuildFont)->Unit(benchmark::kMillisecond);

// One sorted lookup per iteration; the index is built once, before timing.
// The font size varies so that the fitted complexity shows the lookup is
// logarithmic.
void BM_FindGlyphByNameSorted(benchmark::State& state) {
  const auto n = int32_t(state.range(0));
  auto font = BuildFont(n);
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i)
    names.push_back(GlyphName(int32_t((int64_t(i) * 7919) % n)));
  font->BuildNameIndex();
  size_t next = 0;
  int32_t index = -1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->FindGlyphByName(names[next].c_str(), &index, 1));
    if (++next == names.size()) next = 0;
  }
  if (!font->name_index_valid) state.SkipWithError("the name index was rebuilt during the lookups");
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindGlyphByNameSorted)
    ->RangeMultiplier(4)
    ->Range(1250, kGlyphs * 4)
    ->Complexity(benchmark::oLogN);

// The same lookups through the linear search, for contrast.
void BM_FindGlyphByNameLinear(benchmark::State& state) {
  auto font = BuildFont(kGlyphs);
  std::vector<std::string> names;
  for (int32_t i = 0; i < kGlyphs; ++i)
    names.push_back(GlyphName(int32_t((int64_t(i) * 7919) % kGlyphs)));
  size_t next = 0;
  int32_t index = -1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->FindGlyphByName(names[next].c_str(), &index, 0));
    if (++next == names.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindGlyphByNameLinear);

// A Unicode chart: every lookup is one read of the Unicode map.
void BM_FindGlyphByUnicodeMapped(benchmark::State& state) {
  const auto n = int32_t(state.range(0));
  auto font = BuildFont(n);
  font->BuildUnicodeCodeMap(0x0100, 0x017F, nullptr);
  int32_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->FindGlyphByUnicode(uint16_t(kFirstValue + (k * 7919) % n)));
    if (++k == n) k = 0;
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindGlyphByUnicodeMapped)
    ->RangeMultiplier(4)
    ->Range(1250, kGlyphs * 2)
    ->Complexity(benchmark::o1);

void BM_ScanGlyphByUnicode(benchmark::State& state) {
  auto font = BuildFont(kGlyphs);
  int32_t k = 0;
  int32_t index = -1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        font->ScanGlyphByUnicode(uint16_t(kFirstValue + (k * 7919) % kGlyphs), &index));
    if (++k == kGlyphs) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanGlyphByUnicode);

// 1 000 glyphs removed as one range.
void BM_RemoveGlyphsRange(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto font = BuildFont(kGlyphs);
    state.ResumeTiming();
    font->RemoveGlyphs(kRemovedFirst, kRemovedFirst + kRemoved - 1);
    benchmark::DoNotOptimize(font->GlyphCount());
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRemoved);
}
BENCHMARK(BM_RemoveGlyphsRange)->Unit(benchmark::kMillisecond);

// The same 1 000 glyphs removed one call at a time.
void BM_RemoveGlyphsOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto font = BuildFont(kGlyphs);
    state.ResumeTiming();
    for (int32_t k = 0; k < kRemoved; ++k)
      font->RemoveGlyphs(kRemovedFirst, kRemovedFirst);
    benchmark::DoNotOptimize(font->GlyphCount());
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRemoved);
}
BENCHMARK(BM_RemoveGlyphsOneByOne)->Unit(benchmark::kMillisecond);

// The font window's Delete on 1 000 cells of the names chart (every glyph of
// this font is unencoded, so the cells are the extra cells in glyph order).
void BM_DeleteCodes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto font = BuildFont(kGlyphs);
    font->chart_mode = FONT::kNamesMode;
    font->BuildNamesCodeMap();
    const int32_t first = font->cell_count + kRemovedFirst;
    state.ResumeTiming();
    font->DeleteCodes(first, first + kRemoved - 1, nullptr, 0);
    benchmark::DoNotOptimize(font->GlyphCount());
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRemoved);
}
BENCHMARK(BM_DeleteCodes)->Unit(benchmark::kMillisecond);

}  // namespace
