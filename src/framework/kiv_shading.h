// Pixel effects of the framework's look, on one drawing context: the
// translucent highlight of hot buttons and rarely used menu items, the
// 64-band gradient of sizing-bar captions and the soft shadow right of and
// below popup menus. The two colour functions are shared with the popup
// fade animation.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"

// Each channel times the percentage, divided by 100, at most 255.
gfx::Color ScaleColor(gfx::Color color, int percentage);
// Each channel (a x percentage + b x (100 - percentage)) / 100.
gfx::Color BlendColors(gfx::Color a, gfx::Color b, int percentage);

class CKIVShading {
 public:
  // The context is drawn on, not owned.
  explicit CKIVShading(gfx::DrawContext& dc) : dc_(dc) {}

  // Percentage -1 mixes each pixel halfway towards the highlight colour;
  // any other scales its brightness (100 changes nothing). Pixels of exactly
  // the transparent colour stay (0xFFFFFFFF matches none). On screens of 8
  // bits or fewer the rectangle is filled with the dithered light pattern.
  // False when the off-screen image cannot be made.
  bool HighlightRect(const gfx::Rect& rect, int percentage = -1,
                     gfx::Color transparent = 0xFFFFFFFF);

  // 64 bands from the start to the end colour: left to right, or with
  // vertical from the bottom edge upwards. Bands that get no pixel are
  // skipped.
  void FillGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, gfx::Color start,
                    gfx::Color end, bool vertical = true);

  // Darkens a band of depth pixels right of and below the rectangle, from the
  // inner percentage next to it to the outer one at its far edge. The strips
  // it drew are kept in the two saved bitmaps; when both hold images they
  // are drawn back instead, so a repaint costs no pixel work and does not
  // darken twice.
  bool DrawShadow(const gfx::Rect& rect, int depth, int outer, int inner,
                  std::unique_ptr<gfx::Bitmap>& savedBottom,
                  std::unique_ptr<gfx::Bitmap>& savedRight);

 private:
  gfx::DrawContext& dc_;
};
