// The pair rules of the feature "kern" turned into kerning pairs of glyphs.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_positioning.h"
#include "model/points.h"

namespace {

// A class pair stands for every pair of its glyphs, so a few class pairs of
// a hostile table could ask for billions of kerning pairs. The conversion
// takes at most this many glyph pairs...
constexpr size_t kMaxGlyphPairs = size_t(1) << 21;
// ... and spends at most this much work on them, counted in pairs looked at
// and in the kerning pairs a glyph already holds when one is set (each set
// looks through them). Real fonts need a few million at most.
constexpr int64_t kConversionWork = int64_t(1) << 28;

uint32_t PairKey(uint16_t left, uint16_t right) {
  return uint32_t(left) << 16 | right;
}

}  // namespace

int32_t ConvertKernFeature(const OT_DATA& data, FONT* font) {
  if (!font) return 0;
  const int32_t feature = data.FindFeature("kern");
  if (feature < 0 || feature >= data.features.Count()) return 0;
  const OT_FEATURE* kern = data.features.data()[feature];
  if (!kern || kern->lookups.Count() == 0) return 0;
  const int32_t lookupIndex = kern->lookups.data()[0];
  if (lookupIndex < 0 || lookupIndex >= data.lookups.Count()) return 0;
  const OT_LOOKUP* lookup = data.lookups.data()[lookupIndex];
  // Pair adjustment only.
  if (!lookup || lookup->tableKind != OT_LOOKUP::kGpos || lookup->lookupType != 2) return 0;

  const double scale = font->ttinfo.head_units_per_em
                           ? double(font->info.upm) / font->ttinfo.head_units_per_em
                           : 1.0;
  // A pair takes the value of the first subtable, and within it the first
  // rule, that holds it, as shaping applies the lookup. The pairs held so
  // far, and the class-pair subtables so far by the first glyphs they hold:
  // such a subtable holds every pair of them, with or without a rule.
  std::unordered_set<uint32_t> held;
  std::unordered_map<uint16_t, std::vector<const OT_LSP_PAIR*>> heldFirsts;
  const auto heldEarlier = [&](uint16_t left, uint16_t right) {
    const auto found = heldFirsts.find(left);
    if (found == heldFirsts.end()) return false;
    for (const OT_LSP_PAIR* pair : found->second) {
      const EXARRAY<uint16_t>& stranded = pair->strandedSeconds;
      if (!std::binary_search(stranded.begin(), stranded.end(), right)) return true;
    }
    return false;
  };
  int64_t work = kConversionWork;
  const auto spent = [&] { return work < 0 || held.size() >= kMaxGlyphPairs; };
  int32_t changed = 0;
  for (int32_t s = 0; s < lookup->subtables.Count() && !spent(); ++s) {
    const auto* pair = dynamic_cast<const OT_LSP_PAIR*>(lookup->subtables.data()[s]);
    if (!pair) continue;
    for (int32_t r = 0; r < pair->rules.Count() && !spent(); ++r) {
      const OT_PAIRRULE* rule = pair->rules.data()[r];
      if (!rule) continue;
      // The distance between the two glyphs grows by the left advance and by
      // the right glyph's shift alike: a rule that only shifts the right
      // glyph still kerns the pair.
      const int32_t sum = int32_t(rule->value1.XAdvance()) + rule->value2.XPlacement();
      const int32_t value = std::clamp<int32_t>(RoundHalfDown(sum * scale), INT16_MIN, INT16_MAX);
      for (const OT_GLYPHREF& first : rule->first.glyphs) {
        if (spent()) break;
        GLYPH* left = font->GetGlyph(first.glyphIndex);
        for (const OT_GLYPHREF& second : rule->second.glyphs) {
          if (--work < 0 || spent()) break;
          if (heldEarlier(first.glyphIndex, second.glyphIndex)) continue;
          if (!held.insert(PairKey(first.glyphIndex, second.glyphIndex)).second) continue;
          // A pair naming a glyph the font lacks would be a key into nothing.
          if (sum == 0 || !left || !font->GetGlyph(second.glyphIndex)) continue;
          work -= left->KerningCount();
          left->SetKerningPair(second.glyphIndex, int16_t(value), 0, 0, 1);
          ++changed;
        }
      }
    }
    // What the subtable holds without a rule is held all the same.
    for (const uint32_t key : pair->emptyPairs)
      if (--work >= 0 && !spent()) held.insert(key);
    for (const uint16_t first : pair->heldFirsts)
      if (--work >= 0) heldFirsts[first].push_back(pair);
  }
  return changed;
}
