// The rules of dropping the selected cells of one font chart onto a font
// chart, as plain functions over fonts: whether a drag is taken and whether
// it copies or moves, the placement flags, where the block lands, which
// target cells are at risk and whether the user is warned about them, and
// the two walks that copy glyphs from another font or move them within one.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class FONT;
class GLYPH;

namespace glyph_drop {

// The modifier keys held at the drop.
struct DropKeys {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// What a chart answers a drag of glyph cells.
enum class DragAnswer { kRefuse, kMove, kCopy };

// sameFont: the source shows the target chart's font. A move when the font
// is the same and Ctrl is up or the font is in Index mode; else a copy,
// refused without either font or when their numbers of masters differ.
DragAnswer AnswerDragQuery(const FONT* target, const FONT* source, bool sameFont, bool ctrl);

// Whether the drop copies: from another font, or Ctrl without Alt outside
// the Index mode.
bool DropCopies(bool sameFont, const DropKeys& keys, int targetMode);

// Whether the two fonts' glyphs have the same number of masters.
bool SameMasterCount(const FONT& a, const FONT& b);

// In Index mode the block is moved back so that it ends at the last cell at
// the latest (never before cell 0).
int32_t LimitIndexDrop(int32_t drop, int32_t cellCount, int32_t count);

// The target cells whose glyphs are at risk (last < first: none). A copy
// covers the whole block; a move within the font only the cells the block
// reaches beyond its own selection.
struct CellSpan {
  int32_t first = 0;
  int32_t last = -1;
};
CellSpan RangeAtRisk(bool copy, int32_t drop, int32_t count, int32_t firstSelected,
                     int32_t lastSelected);

// Whether the user is asked before glyphs are replaced: not with Shift on a
// copy (the glyphs come in as new ones), not on a move in Index mode (the
// glyphs there are only reordered). A copy into an Index-mode chart replaces
// glyphs like any other and is asked about.
bool WarnsBeforeDrop(bool copy, bool shift, int targetMode);

// The flags word the font's placement operations get. removeReplaced: the
// user chose not to keep replaced glyphs (or was not asked); namesCustom:
// the target is in Names mode under the font's own encoding.
uint16_t PlacementFlags(bool copy, const DropKeys& keys, bool removeReplaced, bool namesCustom);

// Fits a copy of a glyph of `source` to `target`: scaled by the ratio of
// their units per em (TrueType data dropped) when they differ, the stored
// TrueType outline always dropped, the visual hinting program re-targeted
// to the target (freed for a composite), the kerning pairs removed.
void AdaptDroppedGlyph(GLYPH& copy, FONT& target, FONT& source);

// Told after each target position of a walk: the glyph the target showed
// there before (-1: none) and the glyph placed or moved there (-1: none).
using PlacedNotice = std::function<void(int32_t before, int32_t placed)>;

// Copies the glyphs of source cells `sourceCells` (in order, `count` of them
// at most) to the target codes from `drop` on, one code each (an empty source
// cell uses its code up and places nothing). A composite whose components
// were all copied along points at the copies; one that uses any other glyph
// is made of outlines (before it is scaled, so the outlines fit). The pairs
// (source glyph, new glyph).
std::vector<std::pair<int32_t, int32_t>> CopyDroppedGlyphs(FONT& target, FONT& source,
                                                           const std::vector<int32_t>& sourceCells,
                                                           int32_t drop, int32_t count,
                                                           uint16_t flags,
                                                           const PlacedNotice& notice);

// Moves the glyphs of the selected cells (ascending, `count` at most) to the
// block from `drop` on: from the last one down when the block lies after the
// first selected cell, else from the first one up, so that no moved glyph is
// met again. True when some move changed the font.
bool MoveDroppedGlyphs(FONT& font, const std::vector<int32_t>& selectedCells, int32_t drop,
                       int32_t count, uint16_t flags, const PlacedNotice& notice);

}  // namespace glyph_drop
