// Reads arbitrary bytes as an AFM file into a fresh metrics record. None may
// crash, hang or grow without bound; the record that results keeps its
// invariants: the encoding keeps its 256 codes, and every kerning pair names
// an existing entry, once per left glyph, with a value that is not 0.
//
// The encoding list is left empty, so a record's standard encoding is made of
// code names in memory and an input costs no file access.
#include <cstdint>
#include <cstdlib>
#include <set>

#include "model/font_metrics.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FONTMETRICS m;
  const int32_t limit = m.code_limit;
  m.ReadAFMFromMemory(reinterpret_cast<const char*>(data), size);
  Require(m.code_limit == limit);
  Require(m.encoding.NameCount() == limit);
  const int32_t count = m.glyphs.Count();
  for (int32_t i = 0; i < count; ++i) {
    const METRICSGLYPH* g = m.GlyphAt(i);
    std::set<int32_t> keys;
    for (const METRICPAIR& p : g->pairs) {
      Require(p.key >= 0 && p.key < count);
      Require(p.value != 0);
      Require(keys.insert(p.key).second);
      Require(m.GlyphAt(p.key)->name.Get() != nullptr);
    }
    // Looking names up is linear: a few entries show FindChar agrees.
    if (g->name.Get() && i < 16) {
      int32_t index = -1;
      Require(m.FindChar(g->name.Get(), &index) == 1 && index >= 0 && index <= i);
    }
  }
  return 0;
}
