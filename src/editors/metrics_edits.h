// What a metrics edit writes into a glyph, whether it comes from a drag in
// the metrics view or from a value typed in the metrics window's bar. Each
// edit of the outline or the advance drops the glyph's stored TrueType data
// first, since its points would no longer match; a kerning pair keeps it.
// `master` is one master, or -1 for every master of the glyph: a change
// made on every master moves each master's own value by the same amount,
// since the masters' widths differ. The caller sets the undo point before
// and tells the main frame afterwards.
#pragma once

#include <cstdint>

class FONT;
class GLYPH;

namespace metrics_edits {

// The left sidebearing moves by d: the outline shifts right by d and the
// advance width grows by d.
void MoveLeftEdge(GLYPH* glyph, int32_t master, int32_t d);
// The advance width becomes `width` (stored in 16 bits); the outline stays.
void SetAdvanceWidth(GLYPH* glyph, int32_t master, int32_t width);
// The advance width grows by `delta`; the outline stays.
void GrowAdvanceWidth(GLYPH* glyph, int32_t master, int32_t delta);
// The outline shifts across by `shift` and the advance grows by `delta`.
void MoveAcross(GLYPH* glyph, int32_t master, int32_t shift, int32_t delta);
// The outline shifts up by dy (down for a negative dy).
void MoveUpDown(GLYPH* glyph, int32_t master, int32_t dy);
// The kerning of `left` with glyph index `right` becomes `value` (a pair no
// master keeps a value for is removed) and the font is marked modified.
void SetPairKerning(FONT* font, GLYPH* left, int32_t right, int32_t value, int32_t master);

}  // namespace metrics_edits
