// Opening the 35 URW fonts (each PFB with its AFM beside it) through OpenFont
// into a fresh registry that shows nothing, as a batch run would.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "model/encoding.h"
#include "model/textfiles.h"
#include "registry/font_registry.h"

namespace {

namespace fs = std::filesystem;

// The fonts copied once as ".pfb" beside their ".afm" files, as the Type 1
// branch finds its metrics; removed when the program ends.
class URWFOLDER {
 public:
  URWFOLDER() {
    folder_ = fs::temp_directory_path() /
              ("serivox-open-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/share/fonts/type1/urw-base35/", ec)) {
      if (entry.path().extension() != ".t1") continue;
      const fs::path afm = fs::path(entry.path()).replace_extension(".afm");
      const fs::path pfb = folder_ / (entry.path().stem().string() + ".pfb");
      fs::copy_file(entry.path(), pfb, ec);
      if (fs::exists(afm)) fs::copy_file(afm, folder_ / afm.filename(), ec);
      paths_.push_back(pfb.string());
    }
  }
  ~URWFOLDER() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  fs::path folder_;
  std::vector<std::string> paths_;
};

void BM_OpenUrwFonts(benchmark::State& state) {
  static URWFOLDER fonts;
  if (fonts.Paths().empty()) {
    state.SkipWithError("no URW fonts");
    return;
  }
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  int64_t opened = 0;
  for (auto _ : state) {
    FONTREGISTRY registry;
    registry.interactive = 0;
    for (const std::string& path : fonts.Paths())
      if (registry.OpenFont(path.c_str(), nullptr) == kOpenDone) ++opened;
    benchmark::DoNotOptimize(registry.Count());
  }
  state.counters["fonts"] = benchmark::Counter(double(opened), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenUrwFonts)->Unit(benchmark::kMillisecond);

}  // namespace
