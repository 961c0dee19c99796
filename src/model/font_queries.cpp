#include "model/font_queries.h"

#include <vector>

#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"

int GLYPH::IsTranslatedCopy(const CONTOUR& outline, SPOINT* offsets) const {
  if (!IsSameShape(outline)) return 0;
  if (offsets) {
    const NODE* mine = GetNode(0);
    const NODE* theirs = outline.GetNode(0);
    const int masters = Masters();
    for (int m = 0; m < masters; ++m) {
      const SPOINT to = theirs->Point(0, m, masters);
      const SPOINT from = mine->Point(0, m, masters);
      offsets[m] = SPOINT::Wrap(to.x - from.x, to.y - from.y);
    }
  }
  return 1;
}

int FONT::FindTranslatedGlyph(const CONTOUR* outline, int skipIndex, SPOINT* offsets) const {
  const int32_t fontMasters = FontMasters(*this);
  if (!outline || outline->NodeCount() == 0 || outline->Masters() != fontMasters) return -1;
  for (int32_t i = 0; i < GlyphCount(); ++i) {
    if (i == skipIndex) continue;
    const GLYPH* glyph = GetGlyph(i);
    if (glyph && glyph->IsTranslatedCopy(*outline, offsets)) return i;
  }
  return -1;
}

int FONT::FindGlyphWithOutline(const CONTOUR* outline, int skipIndex, SEACDATA* record) const {
  SPOINT offsets[kMaxMasters];
  const int found = FindTranslatedGlyph(outline, skipIndex, offsets);
  if (found < 0 || !record) return found;
  // The component places the found glyph's points at their place plus the
  // shift, so the shift is how far the outline lies from that glyph.
  for (int32_t m = 0; m < outline->Masters() && m < kMaxMasters; ++m)
    record->delta[m] = offsets[m];
  return found;
}

int IsCodepageCovered(int codepage, const FONT* font, int percent) {
  const uint16_t* values = CodeTableValues(GetBuiltinCodepageTable(codepage));
  if (!font || !values) return 0;
  std::vector<bool> inPage(65536, false);
  for (int b = 0; b < 256; ++b)
    inPage[values[b]] = true;
  // The control codes count as covered whether or not a glyph carries them.
  int32_t count = 32;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* glyph = font->GetGlyph(i);
    if (!glyph) continue;
    for (int k = 0; k < glyph->UnicodeCount(); ++k) {
      const uint16_t value = glyph->GetUnicode(k);
      // Cleared once counted, so a value that two glyphs carry counts once.
      if (value >= 32 && inPage[value]) {
        inPage[value] = false;
        ++count;
      }
    }
  }
  return int64_t(count) * 100 >= int64_t(percent) * 256 ? 1 : 0;
}
