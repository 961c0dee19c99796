// Glyphs drawn in a test from their contour points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace fixtures {

struct DRAWN_POINT {
  int x;
  int y;
  bool on = true;
};

// A glyph of one master from its contours (the first point of each starts
// it), with its advance, appended to the font.
inline GLYPH* AddDrawnGlyph(FONT& font, const char* name,
                            const std::vector<std::vector<DRAWN_POINT>>& contours,
                            int16_t advance) {
  auto glyph = std::make_unique<GLYPH>(1);
  glyph->SetName(name);
  for (const auto& contour : contours)
    for (size_t i = 0; i < contour.size(); ++i) {
      const uint16_t kind = i == 0 ? nMOVE : contour[i].on ? nLINE : nOFF;
      AddNode(*glyph, kind, {{contour[i].x, contour[i].y}});
    }
  glyph->SetWidth(0, advance);
  GLYPH* g = glyph.release();
  font.glyphs.Append(&g, 1);
  return g;
}

// An empty font of 1000 units whose TrueType data is in the same units, with
// the given BlueValues (four values: the baseline zone and one top zone),
// one horizontal and one vertical stem, and no device-metrics size list.
inline std::unique_ptr<FONT> HintedTestFont(const char* family, const int32_t (&blues)[4],
                                            int32_t hstem, int32_t vstem) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->info.family_name = OWNED_STRING(family);
  std::copy(std::begin(blues), std::end(blues), font->masters.masters[0].blue_values);
  font->info.blue_values_num = 4;
  TTINFO& tt = font->ttinfo;
  tt.head_units_per_em = 1000;
  TTINFO_STEMRECORD h(hstem, 1000), v(vstem, 1000);
  tt.hstem_data.Append(&h, 1);
  tt.vstem_data.Append(&v, 1);
  tt.hdmx.clear();
  tt.hdmx_sizes2.clear();
  return font;
}

// An "o" of quadratic arcs overshooting the baseline and the x-height by 12
// units, with a counter: outer contour points 0..7, inner 8..15; 500 wide.
inline const std::vector<std::vector<DRAWN_POINT>>& QuadraticOContours() {
  static const std::vector<std::vector<DRAWN_POINT>> contours = {{{250, -12},
                                                                  {450, -12, false},
                                                                  {450, 250},
                                                                  {450, 512, false},
                                                                  {250, 512},
                                                                  {50, 512, false},
                                                                  {50, 250},
                                                                  {50, -12, false}},
                                                                 {{250, 60},
                                                                  {130, 60, false},
                                                                  {130, 250},
                                                                  {130, 440, false},
                                                                  {250, 440},
                                                                  {370, 440, false},
                                                                  {370, 250},
                                                                  {370, 60, false}}};
  return contours;
}

}  // namespace fixtures
