// Reading Type 1 fonts: the 35 URW fonts Debian installs as PFB, each file
// read into memory beforehand, each iteration reading every one of them into
// a font. Items per second are fonts per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/textfiles.h"

#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace {

std::string ReadAll(FILE* f) {
  std::string bytes;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.append(chunk, got);
  return bytes;
}

// The bytes of every PFB file of the URW package; none when it is missing.
std::vector<std::string> LoadUrwPfbs() {
  std::vector<std::string> fonts;
  FILE* list = popen("dpkg -L fonts-urw-base35 2>/dev/null", "r");
  if (!list) return fonts;
  const std::string paths = ReadAll(list);
  pclose(list);
  size_t start = 0;
  while (start < paths.size()) {
    size_t end = paths.find('\n', start);
    if (end == std::string::npos) end = paths.size();
    const std::string path = paths.substr(start, end - start);
    start = end + 1;
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".pfb") != 0 ||
        !std::filesystem::is_regular_file(path))
      continue;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      fonts.push_back(ReadAll(f));
      std::fclose(f);
    }
  }
  return fonts;
}

void BM_T1ReadUrwFonts(benchmark::State& state) {
  const std::vector<std::string> fonts = LoadUrwPfbs();
  if (fonts.empty()) {
    state.SkipWithError("fonts-urw-base35 is not installed");
    return;
  }
  // Standard encodings are resolved through the program's encoding files, as
  // in the program.
  const std::string savedFolder = g_ProgramFolder;
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (const std::string& bytes : fonts) {
      T1ISTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      FONT* font = nullptr;
      if (in.ReadFont(&font, {}, 0) != 1 || !font) {
        state.SkipWithError("a font does not read");
        delete font;
        break;
      }
      glyphs += font->GlyphCount();
      delete font;
    }
  }
  g_EncodingList.Clear();
  g_ProgramFolder = savedFolder;
  state.SetItemsProcessed(state.iterations() * int64_t(fonts.size()));
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_T1ReadUrwFonts)->Unit(benchmark::kMillisecond);

}  // namespace
