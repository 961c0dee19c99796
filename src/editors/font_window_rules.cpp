#include "editors/font_window_rules.h"

#include <algorithm>
#include <unordered_map>

#include "model/font.h"
#include "model/glyph.h"

std::vector<int32_t> GlyphsReplacedAt(const FONT& font, const std::vector<int32_t>& cells) {
  std::vector<int32_t> listed;
  const bool unicode = font.IsUnicodeChartMode();
  // Per glyph: the values not yet counted down (Unicode modes), or whether
  // it is listed already.
  std::unordered_map<int32_t, int32_t> left;
  for (int32_t cell : cells) {
    const int32_t g = font.GlyphIndexAtCode(cell);
    const GLYPH* glyph = g >= 0 ? font.GetGlyph(g) : nullptr;
    if (!glyph) continue;
    // A glyph without values still shows at a private-use cell of its own,
    // and goes with it.
    auto [it, fresh] = left.try_emplace(g, unicode ? std::max(glyph->UnicodeCount(), 1) : 1);
    if (!unicode) {
      if (fresh) listed.push_back(g);
      continue;
    }
    // A cell shows a glyph only through one of its values, so the count is
    // at least 1 at its first cell; a glyph listed already stays at 0.
    if (it->second <= 0) continue;
    if (it->second <= 1) listed.push_back(g);
    --it->second;
  }
  return listed;
}

std::vector<int32_t> CellRange(int32_t first, int32_t count) {
  std::vector<int32_t> cells;
  for (int32_t i = 0; i < count; ++i)
    cells.push_back(first + i);
  return cells;
}

std::vector<std::string> GlyphNames(const FONT& font, const std::vector<int32_t>& glyphs) {
  std::vector<std::string> names;
  names.reserve(glyphs.size());
  for (int32_t g : glyphs) {
    const GLYPH* glyph = font.GetGlyph(g);
    const char* name = glyph ? glyph->Name() : nullptr;
    names.emplace_back(name ? name : "");
  }
  return names;
}
