// Opening TrueType fonts into the font model: the six TrueType fonts of
// fonts-dejavu-core imported per iteration, each by a reader over its path
// into a new font. Fonts per second and bytes per second (the files' sizes)
// are reported. Flags 0 keep the quadratic outlines and drop the TrueType
// data; the second run keeps the hinting data and fits cubic curves with the
// contours reversed, the other common choice.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "formats/tt_reader.h"
#include "model/font.h"

namespace {

// The TrueType fonts of fonts-dejavu-core. The folder may hold more (the
// extra package installs there too); they are left out so that runs on
// different machines compare.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kCoreFonts[] = {"DejaVuSans-Bold.ttf",     "DejaVuSans.ttf",
                                      "DejaVuSansMono-Bold.ttf", "DejaVuSansMono.ttf",
                                      "DejaVuSerif-Bold.ttf",    "DejaVuSerif.ttf"};

struct FontFiles {
  std::vector<std::string> paths;
  int64_t bytes = 0;
};

// The core fonts that are installed.
FontFiles FindFonts() {
  FontFiles files;
  for (const char* name : kCoreFonts) {
    const std::string path = std::string(kFontFolder) + name;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) continue;
    files.paths.push_back(path);
    files.bytes += static_cast<int64_t>(size);
  }
  return files;
}

void BM_TrueTypeImport(benchmark::State& state) {
  const int32_t flags = static_cast<int32_t>(state.range(0));
  const FontFiles files = FindFonts();
  if (files.paths.empty()) {
    state.SkipWithError("the DejaVu fonts are not installed");
    return;
  }
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (const std::string& path : files.paths) {
      FONT* imported = nullptr;
      TT_READER reader(path.c_str());
      const int32_t result = reader.ImportFont(&imported, {}, flags);
      std::unique_ptr<FONT> font(imported);
      if (result != TT_READER::kImported || !font) {
        state.SkipWithError(("the import failed: " + path).c_str());
        return;
      }
      glyphs += font->GlyphCount();
      benchmark::DoNotOptimize(font.get());
    }
  }
  const auto fonts =
      static_cast<double>(files.paths.size()) * static_cast<double>(state.iterations());
  state.counters["fonts/s"] = benchmark::Counter(fonts, benchmark::Counter::kIsRate);
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
  state.counters["fonts"] = static_cast<double>(files.paths.size());
  state.SetBytesProcessed(state.iterations() * files.bytes);
}
BENCHMARK(BM_TrueTypeImport)
    ->ArgName("flags")
    ->Arg(0)
    ->Arg(TT_READER::kKeepHints | TT_READER::kConvertToCubic | TT_READER::kReverseContours)
    ->Unit(benchmark::kMillisecond);

}  // namespace
