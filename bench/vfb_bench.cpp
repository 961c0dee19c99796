// Native font files of a large font: a font of 4 999 glyphs (the most the
// file takes) on four masters, each glyph with an outline of a few dozen
// nodes, hints and kerning, written into memory and to a file, and read from
// memory and from the file; plain reading of the file's bytes for contrast.
// Every benchmark reports the file's bytes per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"

namespace {

constexpr int32_t kGlyphs = 4999;
constexpr int kMasters = 4;
constexpr int kReadMode = 1;
constexpr int kWriteMode = 2;

// Point k of a node on master m: the base point moved by the master.
void AppendNode(GLYPH& g, uint16_t header, int x, int y) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int k = 0; k < (header & 0x0F); ++k)
    for (int m = 0; m < kMasters; ++m)
      b.node.SetPoint(k, SPOINT::Wrap(x + 23 * k + 11 * m, y - 17 * k + 7 * m), m, kMasters);
  g.AppendNode(&b.node);
}

// Three contours of 12 nodes each, lines and curves, varying with i.
void AddOutline(GLYPH& g, int32_t i) {
  for (int contour = 0; contour < 3; ++contour) {
    const int x = 40 + contour * 180 + i % 13;
    const int y = contour * 60 + i % 7;
    AppendNode(g, nMOVE, x, y);
    for (int k = 1; k < 12; ++k)
      AppendNode(g, k % 3 == 0 ? nCURVE : nLINE, x + 15 * k, y + (k % 2 ? 300 : 0) + k);
  }
}

std::unique_ptr<FONT> BuildFont() {
  auto font = std::make_unique<FONT>(1);
  font->mm_space->AddAxis("Weight");
  font->mm_space->AddAxis("Width");
  SetString(&font->info.font_name, "SerivoxBench-Regular");
  font->glyphs.growBy = 256;
  for (int32_t i = 0; i < kGlyphs; ++i) {
    auto* g = new GLYPH(kMasters);
    char name[16];
    std::snprintf(name, sizeof name, "g%05d", int(i));
    g->SetName(name);
    g->AddUnicode(uint16_t(0x100 + i));
    AddOutline(*g, i);
    g->hints = std::make_unique<HINTSET>(kMasters);
    for (int h = 0; h < 2; ++h) {
      SHINT slot[kMasters];
      for (int m = 0; m < kMasters; ++m)
        slot[m] = SHINT(int16_t(300 * h + m), int16_t(60 + m));
      g->hints->hhints.Append(slot, 1);
      g->hints->vhints.Append(slot, 1);
    }
    for (int m = 0; m < kMasters; ++m)
      g->SetWidth(m, int16_t(600 + 10 * m));
    if (i % 4 == 0)
      for (int32_t k = 1; k <= 8 && i + k < kGlyphs; ++k)
        g->SetKerningPair(i + k, int16_t(-5 * k), 0, 1, 0);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// The font, its file in memory and on disk, made once for all benchmarks.
struct Sample {
  std::unique_ptr<FONT> font = BuildFont();
  std::string bytes;
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("serivox-vfb-bench-" + std::to_string(getpid()) + ".vfb");

  Sample() {
    SAVESTREAM out(kWriteMode);
    if (out.WriteFont(font.get(), nullptr)) bytes = out.Bytes();
    SAVESTREAM file(path.c_str(), kWriteMode);
    file.WriteFont(font.get(), nullptr);
  }
  ~Sample() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

void BM_WriteToMemory(benchmark::State& state) {
  Sample& s = TheSample();
  for (auto _ : state) {
    SAVESTREAM out(kWriteMode);
    if (!out.WriteFont(s.font.get(), nullptr)) state.SkipWithError("not written");
    benchmark::DoNotOptimize(out.Bytes().size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_WriteToMemory)->Unit(benchmark::kMillisecond);

void BM_WriteToFile(benchmark::State& state) {
  Sample& s = TheSample();
  const std::filesystem::path path = s.path.string() + ".out";
  for (auto _ : state) {
    SAVESTREAM out(path.c_str(), kWriteMode);
    if (!out.WriteFont(s.font.get(), nullptr)) state.SkipWithError("not written");
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_WriteToFile)->Unit(benchmark::kMillisecond);

void BM_ReadFromMemory(benchmark::State& state) {
  Sample& s = TheSample();
  for (auto _ : state) {
    OPENSTREAM in(reinterpret_cast<const uint8_t*>(s.bytes.data()), s.bytes.size(), kReadMode);
    FONT* font = nullptr;
    if (!in.ReadFont(&font, nullptr, 0)) state.SkipWithError("not read");
    std::unique_ptr<FONT> owner(font);
    benchmark::DoNotOptimize(owner->glyphs.count);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_ReadFromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadFromFile(benchmark::State& state) {
  Sample& s = TheSample();
  for (auto _ : state) {
    OPENSTREAM in(s.path.c_str(), kReadMode);
    FONT* font = nullptr;
    if (!in.ReadFont(&font, nullptr, 0)) state.SkipWithError("not read");
    std::unique_ptr<FONT> owner(font);
    benchmark::DoNotOptimize(owner->glyphs.count);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_ReadFromFile)->Unit(benchmark::kMillisecond);

// What it costs only to get the same file's bytes into memory.
void BM_FreadFile(benchmark::State& state) {
  Sample& s = TheSample();
  std::vector<char> buffer(s.bytes.size());
  for (auto _ : state) {
    FILE* f = std::fopen(s.path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("no file");
      break;
    }
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    if (n != buffer.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.bytes.size()));
}
BENCHMARK(BM_FreadFile)->Unit(benchmark::kMillisecond);

}  // namespace
