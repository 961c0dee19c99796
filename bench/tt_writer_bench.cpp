// Generating TrueType fonts: DejaVu Serif (3 528 glyphs), imported once by our
// reader, exported into memory per iteration. Glyphs per second are reported.
// The first run writes the outlines with a Unicode character map and no
// instructions; the second imports the font's TrueType data and keeps it
// (programs, control values, glyph instructions and device widths), the way
// a TrueType font is generated again after editing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "formats/tt_reader.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "model/font.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

std::unique_ptr<FONT> Import(int32_t flags) {
  if (!std::filesystem::exists(kFont)) return nullptr;
  TT_READER reader(kFont);
  FONT* font = nullptr;
  if (reader.ImportFont(&font, {}, flags) != TT_READER::kImported) {
    delete font;
    return nullptr;
  }
  return std::unique_ptr<FONT>(font);
}

void ExportFont(benchmark::State& state, int32_t importFlags, uint32_t exportFlags) {
  std::unique_ptr<FONT> font = Import(importFlags);
  if (!font) {
    state.SkipWithError("DejaVu Serif is not installed or did not import");
    return;
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    TTF_FILE_RAM ram(1 << 20);
    TT_WRITER writer(&ram);
    if (writer.WriteFont(font.get(), {}, exportFlags, nullptr, nullptr) != TT_WRITER::kWritten) {
      state.SkipWithError("the export failed");
      return;
    }
    bytes = ram.Length();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["glyphs/s"] = benchmark::Counter(double(font->GlyphCount()) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
  state.counters["fonts/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file KB"] = double(bytes) / 1024.0;
}

void BM_TrueTypeExport(benchmark::State& state) {
  ExportFont(state, 0, TT_WRITER::kUnicode);
}
BENCHMARK(BM_TrueTypeExport)->Unit(benchmark::kMillisecond);

void BM_TrueTypeExportKeepingHints(benchmark::State& state) {
  ExportFont(state, TT_READER::kKeepHints,
             TT_WRITER::kUnicode | TT_WRITER::kHinted | TT_WRITER::kKeep);
}
BENCHMARK(BM_TrueTypeExportKeepingHints)->Unit(benchmark::kMillisecond);

}  // namespace
