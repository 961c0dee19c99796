// Reading and writing a TrueType font through the sfnt model with the
// buffered file stream: DejaVu Sans (about 740 KB, 6000 glyphs) loaded with
// every table, and written back to a file. Bytes per second are the font's
// size per pass. tools/bench-sfnt-reference times the same work done by
// fontTools, for comparison.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/tt_model.h"
#include "formats/tt_streams.h"

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int64_t FontSize() {
  std::error_code ec;
  const auto size = std::filesystem::file_size(kDejaVuSans, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

std::string ScratchPath() {
  return (std::filesystem::temp_directory_path() /
          ("serivox-tt-bench-" + std::to_string(getpid()) + ".ttf"))
      .string();
}

void BM_SfntRead(benchmark::State& state) {
  const int64_t size = FontSize();
  if (size <= 0) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  for (auto _ : state) {
    TTF_FILE_BUFFERED in(kDejaVuSans, kTtfOpenRead);
    TTF font;
    font.ReadFrom(&in);
    if (font.error != kTtErrorNone) {
      state.SkipWithError("the font did not read");
      return;
    }
    benchmark::DoNotOptimize(font.ChildCount());
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SfntRead)->Unit(benchmark::kMillisecond);

void BM_SfntWrite(benchmark::State& state) {
  const int64_t size = FontSize();
  if (size <= 0) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  TTF_FILE_BUFFERED in(kDejaVuSans, kTtfOpenRead);
  TTF font;
  font.ReadFrom(&in);
  if (font.error != kTtErrorNone) {
    state.SkipWithError("the font did not read");
    return;
  }
  const std::string path = ScratchPath();
  for (auto _ : state) {
    TTF_FILE_BUFFERED out(path.c_str(), kTtfOpenReadWriteCreate);
    font.WriteTo(&out);
    if (font.error != kTtErrorNone || out.Close() != 0) {
      state.SkipWithError("the font did not write");
      break;
    }
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SfntWrite)->Unit(benchmark::kMillisecond);

}  // namespace
