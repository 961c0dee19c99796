// Generating NimbusSans-Regular through SaveFontAs, as the Generate Font
// command does it headless: once as OpenType (the intermediate Type 1
// program, the kern feature file, the build into the save routine's
// temporary file and the rename), once as TrueType (the buffered stream on
// the save routine's temporary file). The font is read once by our Type 1
// reader with its kerning from the metrics file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/textfiles.h"
#include "registry/font_registry.h"
#include "support/pfb_font.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPfb = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr const char* kAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

void Generate(benchmark::State& state, const char* extension) {
  const std::string savedFolder = g_ProgramFolder;
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  NAMETABLE names;
  names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM");
  NAMETABLE* savedNames = g_NameTable;
  g_NameTable = &names;

  std::unique_ptr<FONT> font;
  if (fs::exists(kPfb) && fs::exists(kAfm)) font = fixtures::ReadPfbWithAfmKerning(kPfb, kAfm);
  if (!font) {
    g_NameTable = savedNames;
    g_ProgramFolder = savedFolder;
    state.SkipWithError("fonts-urw-base35 is not installed or did not read");
    return;
  }
  FONTREGISTRY registry(8);
  registry.interactive = 0;
  const int32_t index = registry.AddFont(std::move(font), kPfb);

  const fs::path folder =
      fs::temp_directory_path() / ("serivox-registry-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string target = (folder / (std::string("NimbusSans-Regular") + extension)).string();
  for (auto _ : state) {
    if (registry.SaveFontAs(index, target.c_str(), 0) != kSaveDone) {
      state.SkipWithError("SaveFontAs failed");
      break;
    }
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(fs::file_size(target, ec));
  fs::remove_all(folder, ec);
  g_NameTable = savedNames;
  g_ProgramFolder = savedFolder;
}

void BM_RegistryGenerateOpenType(benchmark::State& state) {
  Generate(state, ".otf");
}
void BM_RegistryGenerateTrueType(benchmark::State& state) {
  Generate(state, ".ttf");
}

BENCHMARK(BM_RegistryGenerateOpenType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryGenerateTrueType)->Unit(benchmark::kMillisecond);

}  // namespace
