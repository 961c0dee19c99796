// The pair rules of the feature "kern" turned into kerning pairs of glyphs.
#include <algorithm>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_positioning.h"
#include "model/points.h"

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
  int32_t changed = 0;
  for (int32_t s = 0; s < lookup->subtables.Count(); ++s) {
    const auto* pair = dynamic_cast<const OT_LSP_PAIR*>(lookup->subtables.data()[s]);
    if (!pair) continue;
    for (int32_t r = 0; r < pair->rules.Count(); ++r) {
      const OT_PAIRRULE* rule = pair->rules.data()[r];
      if (!rule || rule->first.Count() == 0 || rule->second.Count() == 0) continue;
      GLYPH* left = font->GetGlyph(rule->first.At(0).glyphIndex);
      const int32_t right = rule->second.At(0).glyphIndex;
      // A pair naming a glyph the font lacks would be a key into nothing.
      if (!left || !font->GetGlyph(right)) continue;
      // The distance between the two glyphs grows by the left advance and by
      // the right glyph's shift alike: a rule that only shifts the right
      // glyph still kerns the pair.
      const int32_t sum = int32_t(rule->value1.XAdvance()) + rule->value2.XPlacement();
      if (sum == 0) continue;
      const int32_t value = std::clamp<int32_t>(RoundHalfDown(sum * scale), INT16_MIN, INT16_MAX);
      left->SetKerningPair(right, int16_t(value), 0, 0, 1);
      ++changed;
    }
  }
  return changed;
}
