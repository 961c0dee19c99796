// Opening TrueType fonts into the font model: the six TrueType fonts of
// fonts-dejavu-core imported per iteration, each by a reader over its path
// into a new font. Fonts per second and bytes per second (the files' sizes)
// are reported. Flags 0 keep the quadratic outlines and drop the TrueType
// data; the second run keeps the hinting data and fits cubic curves with the
// contours reversed, the other common choice. Two more runs take the files
// through the buffered stream and from memory, to tell the reading of the
// file from the conversion.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "formats/tt_reader.h"
#include "formats/tt_streams.h"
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

// Where the readers take the files from: the path (the open command's way;
// a file of 256 KB or more is read through the plain file stream), the
// buffered file stream, or memory filled before the timing.
enum class Source { kPath, kBuffered, kMemory };

void ImportAll(benchmark::State& state, Source source, int32_t flags) {
  const FontFiles files = FindFonts();
  if (files.paths.empty()) {
    state.SkipWithError("the DejaVu fonts are not installed");
    return;
  }
  std::vector<std::unique_ptr<TTF_FILE_RAM>> memory;
  if (source == Source::kMemory) {
    for (const std::string& path : files.paths) {
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      auto ram = std::make_unique<TTF_FILE_RAM>(static_cast<int32_t>(bytes.size()));
      ram->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
      memory.push_back(std::move(ram));
    }
  }
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < files.paths.size(); ++i) {
      FONT* imported = nullptr;
      std::unique_ptr<TTF_FILE_BUFFERED> buffered;
      std::unique_ptr<TT_READER> reader;
      if (source == Source::kPath) {
        reader = std::make_unique<TT_READER>(files.paths[i].c_str());
      } else if (source == Source::kBuffered) {
        buffered = std::make_unique<TTF_FILE_BUFFERED>(files.paths[i].c_str(), kTtfOpenRead);
        reader = std::make_unique<TT_READER>(buffered.get());
      } else {
        reader = std::make_unique<TT_READER>(memory[i].get());
      }
      const int32_t result = reader->ImportFont(&imported, {}, flags);
      std::unique_ptr<FONT> font(imported);
      if (result != TT_READER::kImported || !font) {
        state.SkipWithError(("the import failed: " + files.paths[i]).c_str());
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

void BM_TrueTypeImport(benchmark::State& state) {
  ImportAll(state, Source::kPath, static_cast<int32_t>(state.range(0)));
}
BENCHMARK(BM_TrueTypeImport)
    ->ArgName("flags")
    ->Arg(0)
    ->Arg(TT_READER::kKeepHints | TT_READER::kConvertToCubic | TT_READER::kReverseContours)
    ->Unit(benchmark::kMillisecond);

// The same fonts over the buffered stream and from memory: what the reading
// of the file costs beside the conversion.
void BM_TrueTypeImportBuffered(benchmark::State& state) {
  ImportAll(state, Source::kBuffered, 0);
}
BENCHMARK(BM_TrueTypeImportBuffered)->Unit(benchmark::kMillisecond);

void BM_TrueTypeImportFromMemory(benchmark::State& state) {
  ImportAll(state, Source::kMemory, 0);
}
BENCHMARK(BM_TrueTypeImportFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
