// The mapping between font units (y up) and screen pixels (normally y down)
// of one view: a screen offset and a scale per axis.
//
// Kept free of everything but model/points.h, so that code built apart from
// the model (the shape plug-ins) can compile its own copy.
#pragma once

#include <cstdint>
#include <type_traits>

#include "model/points.h"

// Plain data; views, previews and print jobs each own one and may set the
// fields directly (scrolling moves the offsets, zooming changes the scales).
// The mapping imposes no limits; only Fit keeps the scales within
// 0.005 x zoom .. 7 x zoom.
struct VIEWTRANSFORM {
  int32_t xOffset = 0;  // screen x of font x = 0
  int32_t yOffset = 0;  // screen y of font y = 0
  double xScale = 1.0;  // pixels per font unit along x
  double yScale = 1.0;  // pixels per font unit along y; negative when y is flipped

  // Font to screen: offset + RoundHalfDown(v x scale). The sum wraps in 32
  // bits like the rest of the integer model.
  int32_t ToScreenX(int32_t x) const;
  int32_t ToScreenY(int32_t y) const;
  // Screen to font: RoundHalfDown((V - offset) / scale). A zero scale gives
  // 0 at the offset and the saturated extreme on either side of it.
  int32_t ToFontX(int32_t x) const;
  int32_t ToFontY(int32_t y) const;

  IPOINT* ToScreen(IPOINT* out, int32_t x, int32_t y) const;
  IPOINT* ToFont(IPOINT* out, int32_t x, int32_t y) const;
  // 16-bit points: each mapped coordinate keeps its low 16 bits.
  SPOINT* ToScreenPacked(SPOINT* out, SPOINT p) const;
  SPOINT* ToFontPacked(SPOINT* out, SPOINT p) const;
  // Maps the first (count AND 0xFFFF) points in place with ToScreenPacked.
  void ToScreenArray(SPOINT* points, int32_t count) const;

  // Chooses scales and offsets so that the font rectangle fills the screen
  // rectangle. Each scale is screen extent / font extent held within
  // 0.005..7 (7 for a font extent of 0); useYScale gives x the y scale,
  // otherwise equalScales gives both the one of smaller magnitude. Both are
  // then multiplied by zoom, and flipY negates the y scale so that font y
  // grows upwards from screen ymax. align: low nibble 0 left edges meet,
  // 1 right edges meet, 2 centred; align AND 0xF0 = 0x00 font ymin on the
  // first screen edge (ymin, or ymax when flipped), 0x10 font ymax on the
  // other edge, 0x20 centred; other values act as 0.
  void Fit(const IRECT& screen, const IRECT& font, int equalScales, uint32_t align, int flipY,
           int useYScale, double zoom);
};

// Shape plug-ins copy the mapping as 24 bytes: two int32 then two doubles.
static_assert(std::is_standard_layout_v<VIEWTRANSFORM> && sizeof(VIEWTRANSFORM) == 24);
