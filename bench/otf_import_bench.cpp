// Opening OpenType fonts with their layout: every .otf of fonts-urw-base35
// (CFF outlines, GPOS kerning, GSUB ligatures) imported per iteration from
// memory filled before the timing, each into a new font and new layout data
// with the kern feature turned into kerning and the feature text generated,
// as the open command does. Fonts per second are reported. The second run
// leaves the layout tables unread, to tell their cost from the outlines'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "formats/otf_reader.h"
#include "formats/tt_streams.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "model/textfiles.h"

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/opentype/urw-base35/";

// Every .otf of the folder, sorted, read into memory.
std::vector<std::unique_ptr<TTF_FILE_RAM>> LoadFonts() {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kFontFolder, ec)) {
    if (entry.path().extension() == ".otf") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::unique_ptr<TTF_FILE_RAM>> fonts;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto ram = std::make_unique<TTF_FILE_RAM>(static_cast<int32_t>(bytes.size()));
    ram->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    fonts.push_back(std::move(ram));
  }
  return fonts;
}

void ImportAll(benchmark::State& state, bool withLayout) {
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  const auto fonts = LoadFonts();
  if (fonts.empty()) {
    state.SkipWithError("the fonts of fonts-urw-base35 are not installed");
    return;
  }
  const PROGRAM_OPTIONS saved = *g_Options;
  g_Options->TTIReadOT = withLayout ? 1 : 0;
  g_Options->TTIReadKernFeature = withLayout ? 1 : 0;
  int64_t features = 0;
  for (auto _ : state) {
    for (const auto& ram : fonts) {
      ram->Seek(0, kTtfSeekSet);
      auto font = std::make_unique<FONT>();
      auto layout = std::make_unique<OT_DATA>();
      OTF_READER reader;
      reader.layout = layout.get();
      if (reader.ImportFont(ram.get(), font.get(), {}, 0, 0) != 0) {
        state.SkipWithError("an import failed");
        *g_Options = saved;
        return;
      }
      features += layout->featureInfos.Count();
      benchmark::DoNotOptimize(font.get());
    }
  }
  *g_Options = saved;
  const auto count = static_cast<double>(fonts.size()) * static_cast<double>(state.iterations());
  state.counters["fonts/s"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
  state.counters["fonts"] = static_cast<double>(fonts.size());
  state.counters["features"] =
      static_cast<double>(features) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_OpenTypeImportWithLayout(benchmark::State& state) {
  ImportAll(state, true);
}
BENCHMARK(BM_OpenTypeImportWithLayout)->Unit(benchmark::kMillisecond);

void BM_OpenTypeImportOutlinesOnly(benchmark::State& state) {
  ImportAll(state, false);
}
BENCHMARK(BM_OpenTypeImportOutlinesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
