// Subroutinizing recoded charstrings: each URW .t1 font alone, and one set
// of about 28 000 glyphs, the recoded charstrings of all of them as one
// name-keyed font. The fonts are parsed and recoded once, outside the
// timing; each iteration puts a fresh copy of the charstrings into the
// context's set (not timed) and subroutinizes it (timed).
//
// Counters: "glyphs" glyphs per second; "per_glyph" seconds per glyph, the
// figure to compare between the small sets and the big one to see whether
// the cost per glyph stays flat; "peak_bytes" the most the host had handed
// out during one pass beyond what it held before it (the pools, the
// candidates, the new INDEXes and charstrings); "maxrss_grew_kib" what the
// process's peak resident size grew by over the benchmark, a check on memory
// the context does not take from the host.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "support/knotwork_host.h"

namespace {

// The charstrings of one font in the recoded form the subroutinizer takes.
struct RecodedSet {
  std::string name;
  std::vector<int32_t> ends;
  std::vector<uint8_t> data;
};

// A host that counts the bytes it hands out and the most it held at once.
struct CountingHost : kwtest::Host {
  static constexpr size_t kHeader = 16;  // the block's size, kept before it
  size_t bytes = 0;
  size_t peak = 0;

  static CountingHost& Of(void* user) { return *static_cast<CountingHost*>(user); }
  void Grew(size_t more) {
    bytes += more;
    peak = std::max(peak, bytes);
  }
  static void* Allocate(void* user, size_t size) {
    auto* base = static_cast<uint8_t*>(std::malloc(size + kHeader));
    if (base == nullptr) OutOfMemory(Of(user));
    std::memcpy(base, &size, sizeof size);
    Of(user).Grew(size);
    return base + kHeader;
  }
  static void* Resize(void* user, void* block, size_t size) {
    if (block == nullptr) return Allocate(user, size);
    uint8_t* base = static_cast<uint8_t*>(block) - kHeader;
    size_t old = 0;
    std::memcpy(&old, base, sizeof old);
    auto* moved = static_cast<uint8_t*>(std::realloc(base, size + kHeader));
    if (moved == nullptr) OutOfMemory(Of(user));
    std::memcpy(moved, &size, sizeof size);
    CountingHost& h = Of(user);
    h.bytes -= old;
    h.Grew(size);
    return moved + kHeader;
  }
  static void Release(void* user, void* block) {
    if (block == nullptr) return;
    uint8_t* base = static_cast<uint8_t*>(block) - kHeader;
    size_t old = 0;
    std::memcpy(&old, base, sizeof old);
    Of(user).bytes -= old;
    std::free(base);
  }

  KW_CONTEXT* OpenCounting() {
    if (kw == nullptr) {
      KW_CALLBACKS cb = Callbacks();
      cb.allocate = Allocate;
      cb.resize = Resize;
      cb.release = Release;
      kw = kwNew(&cb);
    }
    return kw;
  }
};

// Every URW font parsed and recoded for subroutinizing, once per process.
const std::vector<RecodedSet>& UrwRecoded() {
  static const std::vector<RecodedSet> sets = [] {
    std::vector<RecodedSet> all;
    kwtest::Host host;
    for (const std::string& file : kwtest::UrwFonts()) {
      if (host.Parse(kwtest::ReadFile(kwtest::kUrwFolder + file), kKwSubroutinize) != 0) {
        std::fprintf(stderr, "%s does not compile: %s\n", file.c_str(), host.Error().c_str());
        std::exit(1);
      }
      const KW_FONT* font = host.Font();
      RecodedSet set;
      set.name = file;
      const auto* ends = otcArrayItems<int32_t>(&font->charstring_ends);
      const auto* data = otcArrayItems<uint8_t>(&font->charstring_data);
      set.ends.assign(ends, ends + font->charstring_count);
      set.data.assign(data, data + (font->charstring_count ? ends[font->charstring_count - 1] : 0));
      all.push_back(std::move(set));
    }
    return all;
  }();
  return sets;
}

// All of them as one set of glyphs.
const RecodedSet& AllUrwRecoded() {
  static const RecodedSet all = [] {
    RecodedSet set;
    set.name = "all URW fonts";
    for (const RecodedSet& font : UrwRecoded()) {
      const int32_t at = int32_t(set.data.size());
      for (const int32_t end : font.ends)
        set.ends.push_back(at + end);
      set.data.insert(set.data.end(), font.data.begin(), font.data.end());
    }
    return set;
  }();
  return all;
}

// A name-keyed font record holding a copy of the set's charstrings, as the
// store leaves it, alone in the context's emptied set.
KW_FONT* PutFont(KW_CONTEXT* kw, const RecodedSet& set) {
  kwResetSet(kw);
  KW_FONT& font = otcArrayAppend<KW_FONT>(&kw->set->fonts);
  otcArrayInit(&font.top_dict, 64, 64);
  otcArrayInit(&font.private_dict, 64, 64);
  otcArrayInit(&font.synthetic_dict, 4, 4);
  otcArrayInit(&font.fds, 1, 1);
  otcArrayInit(&font.charstring_ends, int32_t(set.ends.size()), 1024);
  otcArrayInit(&font.charstring_data, int32_t(set.data.size()), 65536);
  font.source_name = kwCopyString(kw, set.name.c_str());
  font.charset_index = kKwCharsetISOAdobe;
  font.encoding_index = kKwEncodingStandard;
  font.fdselect_index = -1;
  for (const int32_t end : set.ends)
    otcArrayAppend<int32_t>(&font.charstring_ends) = end;
  otcArrayAppendBytes(&font.charstring_data, set.data.data(), set.data.size());
  font.charstring_count = int32_t(set.ends.size());
  return &font;
}

long MaxRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Subroutinizes(benchmark::State& state, const RecodedSet& set) {
  CountingHost host;
  KW_CONTEXT* kw = host.OpenCounting();
  // The recoder leaves its charstring kind in the context for the
  // subroutinizer: one small recode sets it.
  if (host.Parse(kwtest::ReadFile(kwtest::kUrwFolder + kwtest::UrwFonts().front()),
                 kKwSubroutinize) != 0) {
    state.SkipWithError(("no recode: " + host.Error()).c_str());
    return;
  }
  const long rss_before = MaxRssKib();
  size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KW_FONT* font = PutFont(kw, set);
    const size_t before = host.bytes;
    host.peak = before;
    state.ResumeTiming();
    try {
      Subroutinize(kw, 1, font);
    } catch (int) {
      state.SkipWithError(("subroutinizing fails: " + host.Error()).c_str());
      return;
    }
    state.PauseTiming();
    peak = std::max(peak, host.peak - before);
    benchmark::DoNotOptimize(font->charstring_data.data);
    state.ResumeTiming();
  }
  const double glyphs = double(set.ends.size());
  state.SetLabel(set.name);
  state.counters["glyphs"] =
      benchmark::Counter(glyphs, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["per_glyph"] = benchmark::Counter(
      glyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_bytes"] = double(peak);
  state.counters["glyph_count"] = glyphs;
  state.counters["maxrss_grew_kib"] = double(MaxRssKib() - rss_before);
  host.Close();
}

void BM_KwSubroutinizeUrwFont(benchmark::State& state) {
  const std::vector<RecodedSet>& sets = UrwRecoded();
  if (sets.size() <= size_t(state.range(0))) {
    state.SkipWithError("fonts-urw-base35 is not installed");
    return;
  }
  Subroutinizes(state, sets[size_t(state.range(0))]);
}
// One benchmark per font; the URW package has 35.
BENCHMARK(BM_KwSubroutinizeUrwFont)->DenseRange(0, 34)->Unit(benchmark::kMillisecond);

void BM_KwSubroutinizeAllUrwGlyphs(benchmark::State& state) {
  if (UrwRecoded().empty()) {
    state.SkipWithError("fonts-urw-base35 is not installed");
    return;
  }
  Subroutinizes(state, AllUrwRecoded());
}
BENCHMARK(BM_KwSubroutinizeAllUrwGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
