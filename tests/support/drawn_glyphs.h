// Glyphs drawn in a test from their contour points.
#pragma once

#include <cstdint>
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
