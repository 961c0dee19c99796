// Compiling Type 1 fonts to CFF: the 35 URW .t1 fonts, each read into memory
// beforehand, each iteration compiling every one of them whole (parse,
// recode, fill, write) through one Knotwork context, as the OpenType compiler
// does font after font. Items per second are fonts per second; the "glyphs"
// counter is glyphs per second.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/knotwork_host.h"

namespace {

// The bytes of every .t1 file of the URW package; none when it is missing.
std::vector<std::string> LoadUrwPrograms() {
  std::vector<std::string> programs;
  for (const std::string& name : kwtest::UrwFonts())
    programs.push_back(kwtest::ReadFile(kwtest::kUrwFolder + std::string(name)));
  return programs;
}

// The glyph count of a compiled CFF, as FreeType reads it; -1 when it does not.
long GlyphCount(const std::vector<uint8_t>& cff) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return -1;
  FT_Face face = nullptr;
  long count = -1;
  if (FT_New_Memory_Face(library, cff.data(), FT_Long(cff.size()), 0, &face) == 0) {
    count = face->num_glyphs;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return count;
}

void BM_KwCompileUrwFonts(benchmark::State& state) {
  const std::vector<std::string> programs = LoadUrwPrograms();
  if (programs.empty()) {
    state.SkipWithError("fonts-urw-base35 is not installed");
    return;
  }
  kwtest::OutputHost host;
  host.OpenWithOutput();
  // One compile of each beforehand: every font must compile, and its glyph
  // count is taken from the CFF it gives.
  int64_t glyphs_per_round = 0;
  for (const std::string& program : programs) {
    host.output.clear();
    const long count = host.Compile(program) == 0 ? GlyphCount(host.output) : -1;
    if (count < 0) {
      state.SkipWithError(("a font does not compile: " + host.Error()).c_str());
      return;
    }
    glyphs_per_round += count;
  }
  for (auto _ : state) {
    for (const std::string& program : programs) {
      host.output.clear();
      if (host.Compile(program) != 0) {
        state.SkipWithError(("a font does not compile: " + host.Error()).c_str());
        return;
      }
      benchmark::DoNotOptimize(host.output.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(programs.size()));
  state.counters["glyphs"] = benchmark::Counter(
      double(glyphs_per_round) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KwCompileUrwFonts)->Unit(benchmark::kMillisecond);

}  // namespace
