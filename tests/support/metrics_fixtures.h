// Fonts for the metrics tests: an empty font of given units per em and plain
// glyphs of one advance with an optional line for a box.
#pragma once

#include <cstdint>
#include <memory>

#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/outline_fixtures.h"

namespace fixtures {

inline std::unique_ptr<FONT> EmptyFont(uint16_t upm) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = upm;
  return font;
}

// Appends a glyph of the given advance on every master, with a line
// (x0, y0)-(x1, y1) when x1 > x0, and returns its index.
inline int32_t AddGlyph(FONT& font, const char* name, int16_t width, int x0 = 0, int y0 = 0,
                        int x1 = 0, int y1 = 0) {
  auto* g = new GLYPH(font.mm_space->master_count);
  g->SetName(name);
  for (int m = 0; m < font.mm_space->master_count; ++m)
    g->SetWidth(m, width);
  if (x1 > x0) {
    AddNode(*g, nMOVE, {{x0, y0}});
    AddNode(*g, nLINE, {{x1, y1}});
  }
  font.glyphs.Append(&g, 1);
  font.InvalidateNameIndex();
  return font.GlyphCount() - 1;
}

}  // namespace fixtures
