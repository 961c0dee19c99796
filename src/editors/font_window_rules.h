// Rules of the font window that several of its commands share and that run
// without a window: which glyphs a change of some cells would replace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;

// The glyphs that would go if the glyphs at `cells` were replaced or
// removed, in the order the cells are given (each glyph once). In the Names
// and Index modes every glyph shown at one of the cells. In the Unicode
// modes a glyph shows at the cell of each of its Unicode values, so it goes
// only when every one of its values is among the cells: it starts from its
// number of values, each of the cells showing it counts one down, and it is
// listed at the cell where the count before that step is at most 1. A glyph
// also shown at cells outside the list only loses the values of the cells.
std::vector<int32_t> GlyphsReplacedAt(const FONT& font, const std::vector<int32_t>& cells);

// The cells first .. first + count - 1 (none for a count below 1).
std::vector<int32_t> CellRange(int32_t first, int32_t count);

// The names of the glyphs (an unnamed glyph gives "").
std::vector<std::string> GlyphNames(const FONT& font, const std::vector<int32_t>& glyphs);
