// Fonts with alignment zones and TrueType stems for the hinting tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/font.h"

namespace hintfix {

// A font owning its glyphs; no encoding loaded.
inline std::unique_ptr<FONT> MakeFont(uint16_t upm = 1000) {
  auto f = std::make_unique<FONT>(0);
  f->info.upm = upm;
  return f;
}

// Master 0's BlueValues and OtherBlues, as pairs of edges.
inline void SetBlues(FONT& f, std::vector<int32_t> blues, std::vector<int32_t> others = {}) {
  for (size_t i = 0; i < blues.size() && i < 14; ++i)
    f.masters.masters[0].blue_values[i] = blues[i];
  for (size_t i = 0; i < others.size() && i < 10; ++i)
    f.masters.masters[0].other_blues[i] = others[i];
  f.info.blue_values_num = int32_t(blues.size());
  f.info.other_blues_num = int32_t(others.size());
}

// A stem record of the width with the given ppm2.. thresholds (the rest 0).
inline TTINFO_STEMRECORD Stem(int16_t width, std::initializer_list<int16_t> ppms = {}) {
  TTINFO_STEMRECORD r;
  r.width = width;
  int i = 0;
  for (int16_t p : ppms)
    if (i < 5) r.ppm[i++] = p;
  return r;
}

}  // namespace hintfix
