// Generating a TrueType font with its layout: NimbusSans-Regular read by our
// Type 1 reader, its kerning from the AFM, given a 'liga' feature
// description, and exported into memory per iteration with the layout step:
// the feature text with the kern feature made from the kerning written to a
// default feature file of its own, compiled into GSUB and GPOS, and GDEF
// built from the glyphs. The same export without the layout step runs
// beside it, so the layout's share shows.
//
// Counters: "fonts/s"; "pairs" the kerning pairs turned into the kern
// feature; "GSUB bytes" and "GPOS bytes" of the last export.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "granary/feature_files.h"
#include "granary/tt_layout_export.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "model/ot_object.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "support/pfb_font.h"
#include "support/sfnt_bytes.h"

#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace {

constexpr const char* kPfb = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr const char* kAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

int g_layoutErrors = 0;

int CountErrors(void*, int level, const char*) {
  if (level >= 2) ++g_layoutErrors;
  return 0;
}

// The font as the generate command has it: outlines from the PFB, Unicode
// values from the glyph names, kerning from the AFM, and a layout whose only
// description is the f-ligatures, so that the kerning becomes the kern
// feature.
std::unique_ptr<FONT> LoadFont() {
  if (!std::filesystem::exists(kPfb) || !std::filesystem::exists(kAfm)) return nullptr;
  static NAMETABLE names;  // the reader and the Unicode values look names up in it
  if (names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM") != 1) return nullptr;
  g_NameTable = &names;
  std::unique_ptr<FONT> font = fixtures::ReadPfbWithAfmKerning(kPfb, kAfm);
  if (!font) return nullptr;
  font->ot_data = std::make_unique<OT_DATA>();
  auto* liga =
      new OT_FEATURE_INFO("liga", "feature liga {\n  sub f i by fi;\n  sub f l by fl;\n} liga;\n");
  font->ot_data->featureInfos.Append(&liga, 1);
  font->export_params = std::make_unique<EXPORT_PARAMS>();
  font->export_params->FromOptions(*g_Options);
  font->export_flags |= 1;
  font->export_params->TTEExportOT = 1;
  font->export_params->OTWriteGDEF = 1;
  font->export_params->TTEWriteKernFeature = 1;
  font->export_params->TTEExportVOLT = 0;
  return font;
}

void Generate(benchmark::State& state, bool withLayout) {
  const std::string savedFolder = g_ProgramFolder;
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  const std::string savedPath = g_DefaultFeaturePath;
  NAMETABLE* const savedNames = g_NameTable;
  g_DefaultFeaturePath = (std::filesystem::temp_directory_path() / "serivox.fea").string();
  std::unique_ptr<FONT> font = LoadFont();
  if (!font) {
    state.SkipWithError("fonts-urw-base35 is not installed or did not read");
  } else {
    g_layoutErrors = 0;
    std::vector<uint8_t> file;
    for (auto _ : state) {
      TTF_FILE_RAM ram(1 << 20);
      TT_WRITER writer(&ram);
      if (withLayout) {
        writer.layout_builder = ExportLayoutTables;
        writer.layout_message = CountErrors;
      }
      if (writer.WriteFont(font.get(), {}, TT_WRITER::kUnicode | TT_WRITER::kNoReorder, nullptr,
                           nullptr) != TT_WRITER::kWritten) {
        state.SkipWithError("the export failed");
        break;
      }
      state.PauseTiming();
      file.assign(ram.Buffer(), ram.Buffer() + ram.Length());
      state.ResumeTiming();
    }
    if (withLayout && (g_layoutErrors > 0 || !sfnttest::FindTable(file, "GPOS").found ||
                       !sfnttest::FindTable(file, "GSUB").found))
      state.SkipWithError("the layout was not exported");
    state.counters["fonts/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pairs"] = double(font->CountKerningPairs(0));
    state.counters["GSUB bytes"] = double(sfnttest::FindTable(file, "GSUB").length);
    state.counters["GPOS bytes"] = double(sfnttest::FindTable(file, "GPOS").length);
  }
  g_NameTable = savedNames;
  g_DefaultFeaturePath = savedPath;
  g_EncodingList.Clear();
  g_ProgramFolder = savedFolder;
}

void BM_TrueTypeGenerateWithLayout(benchmark::State& state) {
  Generate(state, true);
}
BENCHMARK(BM_TrueTypeGenerateWithLayout)->Unit(benchmark::kMillisecond);

void BM_TrueTypeGenerateWithoutLayout(benchmark::State& state) {
  Generate(state, false);
}
BENCHMARK(BM_TrueTypeGenerateWithoutLayout)->Unit(benchmark::kMillisecond);

}  // namespace
