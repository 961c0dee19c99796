// Generating NimbusSans-Regular as OpenType with CFF outlines, as the
// generate command does it: the font (read once by our Type 1 reader, its
// kerning from the metrics file) is written as PFB with its kern feature
// text, and the export driver builds the .otf from both. Each iteration
// times the PFB write, the kern feature text and the generation; once with
// the option byte 0 the command passes, once subroutinized (0x20).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "formats/t1_reader.h"
#include "formats/t1_writer.h"
#include "granary/kern_feature.h"
#include "granary/otf_exporter.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/nametable.h"
#include "model/textfiles.h"
#include "support/pfb_font.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPfb = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr const char* kAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

std::unique_ptr<FONT> ReadNimbusSans() {
  if (!fs::exists(kPfb) || !fs::exists(kAfm)) return nullptr;
  return fixtures::ReadPfbWithAfmKerning(kPfb, kAfm);
}

void GenerateOtf(benchmark::State& state, int options) {
  const std::string saved_folder = g_ProgramFolder;
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  NAMETABLE names;
  names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM");
  NAMETABLE* saved_names = g_NameTable;
  g_NameTable = &names;
  std::unique_ptr<FONT> font = ReadNimbusSans();
  g_NameTable = saved_names;
  if (!font) {
    g_ProgramFolder = saved_folder;
    state.SkipWithError("fonts-urw-base35 is not installed or did not read");
    return;
  }
  const fs::path folder =
      fs::temp_directory_path() / ("serivox-otf-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string pfb = (folder / "font.pfb").string();
  const std::string fea = (folder / "font.fea").string();
  const std::string otf = (folder / "font.otf").string();
  const std::string include = (folder / "features").string() + "/";

  for (auto _ : state) {
    {
      T1ESTREAM out(pfb.c_str(), 0);
      if (out.WriteFont(*font, 0, nullptr, {}) != 1) {
        state.SkipWithError("the PFB write failed");
        break;
      }
    }
    std::string text;
    WriteKernFeature(font.get(), text);
    std::ofstream(fea, std::ios::binary) << text;
    OTFEXPORTER* host = OTFExporterNew(include.c_str());
    bool failed = false;
    try {
      OTFExporterGenerate(host, options, nullptr, font.get(), pfb.c_str(), otf.c_str(),
                          fea.c_str());
    } catch (int) {
      failed = true;
    }
    OTFExporterFree(host);
    if (failed) {
      state.SkipWithError("the generation failed");
      break;
    }
  }
  state.counters["glyphs/s"] = benchmark::Counter(double(font->GlyphCount()) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
  std::error_code ec;
  state.counters["file KB"] = double(fs::file_size(otf, ec)) / 1024.0;
  fs::remove_all(folder, ec);
  g_ProgramFolder = saved_folder;
  g_EncodingList.Clear();
}

void BM_OtfGenerate(benchmark::State& state) {
  GenerateOtf(state, 0);
}
BENCHMARK(BM_OtfGenerate)->Unit(benchmark::kMillisecond);

void BM_OtfGenerateSubroutinized(benchmark::State& state) {
  GenerateOtf(state, 0x20);
}
BENCHMARK(BM_OtfGenerateSubroutinized)->Unit(benchmark::kMillisecond);

}  // namespace
