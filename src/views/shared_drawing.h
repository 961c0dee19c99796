// What the drawing files of the views share: the objects of the shared
// drawing set by number (null while there is no set), the numbers of the
// brushes that follow the system colours, and clamping a 64-bit sum of
// coordinates back to 32 bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "views/draw_resources.h"

inline constexpr int kButtonFaceBrush = 9;
inline constexpr int kButtonShadowBrush = 10;

inline const gfx::Pen* SharedPen(int n) {
  return g_DrawResources ? g_DrawResources->Pen(n) : nullptr;
}
inline const gfx::Brush* SharedBrush(int n) {
  return g_DrawResources ? g_DrawResources->Brush(n) : nullptr;
}
inline gfx::Bitmap* SharedBitmap(int n) {
  return g_DrawResources ? g_DrawResources->Bitmap(n) : nullptr;
}
inline const gfx::Font* SharedFont(int n) {
  return g_DrawResources ? g_DrawResources->Font(n) : nullptr;
}

inline int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}
