// A font for the metrics window's tests: 1000 units per em, one or two
// masters, the glyphs "A" (index 0), "V" (1), "space" (2) and "B" (3) at
// their character codes, and two kerned pairs: A V (-80 on master 0, -41 on
// master 1) and V A (-30 on both).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "support/outline_fixtures.h"

namespace metricstest {

enum : int32_t { kA = 0, kV = 1, kSpace = 2, kB = 3 };

// Advances on master 0 (V is 700 wide on master 1).
inline constexpr int16_t kWidthA = 600;
inline constexpr int16_t kWidthV = 600;
inline constexpr int16_t kWidthV1 = 700;
inline constexpr int16_t kWidthSpace = 250;
inline constexpr int16_t kWidthB = 500;

inline GLYPH* MetricsGlyph(int masters, const char* name, const char* outline, int16_t width,
                           int16_t width1) {
  auto* g = new GLYPH(masters);
  g->SetName(name);
  if (*outline != 0) fixtures::BuildOutline(*g, outline);
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, m == 1 ? width1 : width);
  return g;
}

inline std::unique_ptr<FONT> MetricsFont(int masters) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  if (masters > 1) {
    font->mm_space = std::make_unique<MMSPACE>();
    font->mm_space->master_count = masters;
  }
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->SetName('A', "A");
  font->encoding->SetName('V', "V");
  font->encoding->SetName(' ', "space");
  font->encoding->SetName('B', "B");
  GLYPH* glyphs[] = {
      MetricsGlyph(masters, "A", "M 50,0; L 550,0; L 300,700", kWidthA, kWidthA),
      MetricsGlyph(masters, "V", "M 0,700; L 600,700; L 300,0", kWidthV, kWidthV1),
      MetricsGlyph(masters, "space", "", kWidthSpace, kWidthSpace),
      MetricsGlyph(masters, "B", "M 100,0; L 450,0; L 450,700; L 100,700", kWidthB, kWidthB),
  };
  font->glyphs.Append(glyphs, 4);
  glyphs[kA]->SetKerningPair(kV, -80, 0, 1, 0);
  if (masters > 1) glyphs[kA]->SetKerningPair(kV, -41, 1, 0, 0);
  glyphs[kV]->SetKerningPair(kA, -30, 0, 1, 0);
  font->chart_mode = FONT::kNamesMode;
  font->RebuildCodeMap();
  return font;
}

}  // namespace metricstest
