// Rules of the font window's commands that run without a window: the glyph
// orders of the three sorts, the glyphs the selected cells stand for, the
// mark change, and the file names of saved backgrounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FONT;
class GLYPH;

// ---- sorting ----
// Each order holds one entry per glyph slot: entry i is the current index of
// the glyph that goes to index i (what FONT::ReorderGlyphs takes).

// Glyphs named ".notdef" first, then the named glyphs by byte-wise
// comparison of their names, then empty slots and nameless glyphs. Equal
// keys keep their current order.
std::vector<int32_t> OrderByName(const FONT& font);
// ".notdef" first, then the glyphs with a Unicode value by their first
// value, then the glyphs without one, then empty slots. Equal keys (same
// first value, no value at all) keep their current order, so sorting twice
// gives the same table.
std::vector<int32_t> OrderByUnicode(const FONT& font);
// ".notdef" first when the font has one, then the glyph shown at each code
// from 0 to the last code unless placed already; glyphs no code shows (and
// empty slots) follow in their current order. Empty when the font has no
// code map.
std::vector<int32_t> OrderByEncoding(const FONT& font);

// ---- the selection ----

// The glyph shown at a cell, -1 for an empty cell or none.
int32_t GlyphShownAt(const FONT* font, int32_t cell);
// The glyphs shown at the cells, each once, in the order of their first
// cell; empty cells give nothing.
std::vector<int32_t> GlyphsAtCells(const FONT& font, const std::vector<int32_t>& cells);
// Whether some glyph shown at the cells satisfies the test.
bool AnyGlyphAtCells(const FONT& font, const std::vector<int32_t>& cells,
                     const std::function<bool(int32_t index, const GLYPH& glyph)>& test);

// Gives every glyph shown at the cells the mark. The cells at which a glyph
// changed (its first one among the cells), in cell order.
std::vector<int32_t> ApplyMark(FONT& font, const std::vector<int32_t>& cells, uint16_t mark);
// Gives the glyphs of the indexes the mark, every other glyph mark 0 first
// when clearOthers; the font counts as modified when a mark changed. Whether
// one did.
bool ApplyMarkToGlyphs(FONT& font, const std::vector<int32_t>& glyphs, uint16_t mark,
                       bool clearOthers);

// ---- saving backgrounds ----

// One background to write: the cell, its glyph and the file.
struct BackgroundFile {
  int32_t cell = -1;
  int32_t glyph = -1;
  std::string path;
};
// The chosen path with a number between its title and its extension:
// "%.4X" of the number when hex, else "%.3d". The path's own text is never
// read as a format.
std::string NumberedFileName(const std::string& path, int32_t number, bool hex);
// The files of the glyphs with a background image at the cells: numbered by
// cell, or with byUnicode by the glyph's first Unicode value in hex, glyphs
// without one taking running numbers from U+E000.
std::vector<BackgroundFile> BackgroundFiles(const FONT& font, const std::vector<int32_t>& cells,
                                            const std::string& path, bool byUnicode);
