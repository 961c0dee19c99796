// The TrueType autohinter on NimbusSans-Regular (read by our Type 1 reader
// with its own hints):
// - BM_TthAutohintGlyphs: every glyph with an outline of its own bound to a
//   fresh interpreter at 48 ppm, its program built from its hints and links,
//   the deltas normalised and the program sorted, as the export does.
//   Counters: "glyphs/s", "commands" built per pass.
// - BM_TthAutohintExport: the whole TrueType export with hinting and
//   autohinting (flags 0x100 and 0x800) into memory; BM_TthUnhintedExport the
//   same export without hinting, so the hinting's share shows.
// - BM_TthReferenceAutohinter: Debian's ttfautohint run as a subprocess on
//   the unhinted export of the same font, written once to a scratch file: the
//   yardstick the whole autohinted export is measured against (wall time;
//   skipped when the program is not installed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "hinting/tth_interpreter.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/textfiles.h"
#include "support/pfb_font.h"

#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace {

constexpr const char* kPfb = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr const char* kAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";
constexpr uint32_t kOptions = 0xFF07;  // the preferences' default word

// The font, read once for every benchmark; null when it is not installed.
FONT* Nimbus() {
  static std::unique_ptr<FONT> font = [] {
    std::unique_ptr<FONT> f;
    if (!std::filesystem::exists(kPfb) || !std::filesystem::exists(kAfm)) return f;
    static NAMETABLE names;
    if (names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM") != 1) return f;
    g_NameTable = &names;
    g_ProgramFolder = SERIVOX_DATA_DIR;
    g_EncodingList.Scan();
    f = fixtures::ReadPfbWithAfmKerning(kPfb, kAfm);
    return f;
  }();
  return font.get();
}

bool Autohintable(const GLYPH* g) {
  return g && g->NodeCount() > 0 && g->hints && !(g->components && g->components->count > 0);
}

void BM_TthAutohintGlyphs(benchmark::State& state) {
  FONT* font = Nimbus();
  if (!font) {
    state.SkipWithError("NimbusSans-Regular (fonts-urw-base35) is missing");
    return;
  }
  std::vector<GLYPH*> glyphs;
  for (int32_t l = 0; l < font->glyphs.count; ++l)
    if (Autohintable(font->glyphs.data()[l])) glyphs.push_back(font->glyphs.data()[l]);
  size_t commands = 0;
  for (auto _ : state) {
    commands = 0;
    for (GLYPH* g : glyphs) {
      TTH_INTERPRETER in;
      in.Init(g, font);
      in.SetPPM(48);
      in.BuildFromLinks(g, kOptions);
      in.NormalizeDeltas();
      in.SortProgram();
      commands += in.commands.size();
      benchmark::DoNotOptimize(in.commands.data());
    }
  }
  state.counters["glyphs/s"] =
      benchmark::Counter(double(state.iterations() * glyphs.size()), benchmark::Counter::kIsRate);
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["commands"] = double(commands);
}
BENCHMARK(BM_TthAutohintGlyphs)->Unit(benchmark::kMillisecond);

// The export into memory; empty when it failed.
std::vector<uint8_t> ExportOnce(FONT* font, uint32_t flags) {
  TTF_FILE_RAM ram(1 << 20);
  TT_WRITER writer(&ram);
  if (writer.WriteFont(font, {}, flags, nullptr, nullptr) != TT_WRITER::kWritten) return {};
  return std::vector<uint8_t>(ram.Buffer(), ram.Buffer() + ram.Length());
}

void Export(benchmark::State& state, uint32_t flags) {
  FONT* font = Nimbus();
  if (!font) {
    state.SkipWithError("NimbusSans-Regular (fonts-urw-base35) is missing");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = ExportOnce(font, flags).size();
    if (bytes == 0) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  state.counters["fonts/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = double(bytes);
}

void BM_TthAutohintExport(benchmark::State& state) {
  Export(state, TT_WRITER::kHinted | TT_WRITER::kAutohint);
}
BENCHMARK(BM_TthAutohintExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TthUnhintedExport(benchmark::State& state) {
  Export(state, 0);
}
BENCHMARK(BM_TthUnhintedExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TthReferenceAutohinter(benchmark::State& state) {
  if (std::system("command -v ttfautohint >/dev/null 2>&1") != 0) {
    state.SkipWithError("ttfautohint is not installed");
    return;
  }
  FONT* font = Nimbus();
  if (!font) {
    state.SkipWithError("NimbusSans-Regular (fonts-urw-base35) is missing");
    return;
  }
  const std::vector<uint8_t> plain = ExportOnce(font, 0);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("serivox-autohint-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string in = (folder / "plain.ttf").string(), out = (folder / "hinted.ttf").string();
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(plain.data()), std::streamsize(plain.size()));
  const std::string command = "ttfautohint '" + in + "' '" + out + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (plain.empty() || std::system(command.c_str()) != 0) {
      state.SkipWithError("ttfautohint failed on the unhinted export");
      break;
    }
  }
  // Its output is the proof that it hinted the font rather than refused it.
  std::error_code ec;
  const auto hinted = std::filesystem::file_size(out, ec);
  state.counters["bytes"] = ec ? 0.0 : double(hinted);
  std::filesystem::remove_all(folder, ec);
  state.counters["fonts/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TthReferenceAutohinter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
