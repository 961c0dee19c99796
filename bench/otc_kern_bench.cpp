// The feature compiler on a real kerning table: every KPX pair of
// NimbusSans-Regular.afm whose two glyphs the font has, as "pos" rules of a
// 'kern' feature, and a 'liga' feature with the f-ligatures, compiled against
// the AFM's glyph list (".notdef", then the names of its C lines) and run
// through fill and write of GSUB and GPOS as the layout host does. Each
// iteration makes its own context, fills and indexes the glyph list and
// compiles; the text is made once, outside the timing.
//
// bench/fealib_kern_time.py compiles the same rules into the same glyph set
// with fontTools' feaLib, the independent compiler this one is measured
// against; it makes the text from the AFM the same way.
//
// Counters: "pairs" kerning pairs per second; "gpos_bytes" and "gsub_bytes"
// the sizes of the tables written.
#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/otc_host.h"

namespace {

constexpr char kAfm[] = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

struct KernSource {
  std::vector<std::string> glyphs;
  std::string text;
  size_t pairs = 0;
};

// The AFM's glyph names ("N" of each C line) and its KPX pairs between
// glyphs it has, as feature text.
const KernSource& Source() {
  static const KernSource source = [] {
    KernSource s;
    std::ifstream in(kAfm);
    std::set<std::string> known;
    s.glyphs.push_back(".notdef");
    std::string line;
    std::ostringstream kern;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word == "C") {
        std::string item;
        while (words >> item) {
          if (item != "N") continue;
          std::string name;
          if (words >> name && known.insert(name).second) s.glyphs.push_back(name);
          break;
        }
      } else if (word == "KPX") {
        std::string first, second;
        int value = 0;
        if (!(words >> first >> second >> value)) continue;
        if (!known.count(first) || !known.count(second)) continue;
        kern << "  pos " << first << " " << second << " " << value << ";\n";
        ++s.pairs;
      }
    }
    s.text =
        "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
        "feature liga {\n  sub f i by fi;\n  sub f l by fl;\n} liga;\n"
        "feature kern {\n" +
        kern.str() + "} kern;\n";
    return s;
  }();
  return source;
}

void OtcKernCompile(benchmark::State& state) {
  const KernSource& source = Source();
  if (source.pairs == 0) {
    state.SkipWithError("NimbusSans-Regular.afm not found or without pairs");
    return;
  }
  size_t gpos_bytes = 0, gsub_bytes = 0;
  for (auto _ : state) {
    otctest::Host host;
    host.Open(source.glyphs);
    const otctest::Host::Layout layout = host.CompileLayout(source.text);
    if (layout.code != 0 || layout.gpos.empty() || layout.gsub.empty()) {
      state.SkipWithError(("compile failed: " + host.LastError()).c_str());
      return;
    }
    gpos_bytes = layout.gpos.size();
    gsub_bytes = layout.gsub.size();
    benchmark::DoNotOptimize(layout.gpos.data());
  }
  state.counters["pairs"] = benchmark::Counter(double(source.pairs) * double(state.iterations()),
                                               benchmark::Counter::kIsRate);
  state.counters["gpos_bytes"] = double(gpos_bytes);
  state.counters["gsub_bytes"] = double(gsub_bytes);
}
BENCHMARK(OtcKernCompile)->Unit(benchmark::kMillisecond);

}  // namespace
