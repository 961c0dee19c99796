#include "editors/metrics_edits.h"

#include <algorithm>

#include "model/font.h"
#include "model/glyph.h"

namespace metrics_edits {

namespace {

// Calls f(m) for the master, or for every master of the glyph.
template <class F>
void ForMasters(const GLYPH* glyph, int32_t master, F f) {
  if (master >= 0) {
    if (master < glyph->Masters()) f(master);
    return;
  }
  for (int32_t m = 0; m < glyph->Masters(); ++m)
    f(m);
}

// Widths and shifts are stored in 16 bits: a drag far past the end of that
// range stops at it instead of wrapping round to the other sign.
int16_t Saturate16(int64_t v) {
  return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

void MoveLeftEdge(GLYPH* glyph, int32_t master, int32_t d) {
  if (glyph == nullptr) return;
  glyph->FreeTTGlyphData();
  const SPOINT offset(Saturate16(d), 0);
  glyph->Shift(master, &offset, 0);
  ForMasters(glyph, master,
             [&](int32_t m) { glyph->SetWidth(m, Saturate16(int64_t(glyph->Width(m)) + d)); });
}

void SetAdvanceWidth(GLYPH* glyph, int32_t master, int32_t width) {
  if (glyph == nullptr) return;
  glyph->FreeTTGlyphData();
  ForMasters(glyph, master, [&](int32_t m) { glyph->SetWidth(m, Saturate16(width)); });
}

void GrowAdvanceWidth(GLYPH* glyph, int32_t master, int32_t delta) {
  if (glyph == nullptr) return;
  glyph->FreeTTGlyphData();
  ForMasters(glyph, master,
             [&](int32_t m) { glyph->SetWidth(m, Saturate16(int64_t(glyph->Width(m)) + delta)); });
}

void MoveAcross(GLYPH* glyph, int32_t master, int32_t shift, int32_t delta) {
  if (glyph == nullptr) return;
  glyph->FreeTTGlyphData();
  const SPOINT offset(Saturate16(shift), 0);
  glyph->Shift(master, &offset, 0);
  ForMasters(glyph, master,
             [&](int32_t m) { glyph->SetWidth(m, Saturate16(int64_t(glyph->Width(m)) + delta)); });
}

void MoveUpDown(GLYPH* glyph, int32_t master, int32_t dy) {
  if (glyph == nullptr) return;
  // Dropped as for every other edit: the stored points would not match.
  glyph->FreeTTGlyphData();
  const SPOINT offset(0, Saturate16(dy));
  glyph->Shift(master, &offset, 0);
}

void SetPairKerning(FONT* font, GLYPH* left, int32_t right, int32_t value, int32_t master) {
  if (left == nullptr) return;
  ForMasters(left, master,
             [&](int32_t m) { left->SetKerningPair(right, Saturate16(value), m, 0, 1); });
  if (font != nullptr) font->modified = 1;
}

}  // namespace metrics_edits
