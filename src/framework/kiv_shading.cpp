#include "framework/kiv_shading.h"

#include <algorithm>
#include <cstdlib>

#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "platform/window.h"

namespace kiv_shading {
namespace {

int Channel(int value) { return std::clamp(value, 0, 255); }

// The area copied into a 32-bit image of its own; null when the image
// cannot be made.
std::unique_ptr<gfx::Bitmap> CopyOut(const gfx::DrawContext& dc, const gfx::Rect& area) {
  std::unique_ptr<gfx::Bitmap> image = gfx::Bitmap::Create(area.Width(), area.Height(), 32);
  if (!image) return nullptr;
  gfx::DrawContext memory;
  memory.SelectBitmap(image.get());
  memory.BitBlt(0, 0, area.Width(), area.Height(), dc, area.left, area.top, gfx::rop::kSrcCopy);
  return image;
}

// Draws the image, or its top-left w x h part, at (x, y).
void CopyIn(gfx::DrawContext& dc, gfx::Bitmap& image, int32_t x, int32_t y, int32_t w,
            int32_t h) {
  gfx::DrawContext memory;
  memory.SelectBitmap(&image);
  dc.BitBlt(x, y, w, h, memory, 0, 0, gfx::rop::kSrcCopy);
}

// Of two percentages, the one nearer the outer value: where two ramps of the
// shadow meet, the lighter one stands.
int NearerOuter(int a, int b, int outer) {
  return std::abs(a - outer) <= std::abs(b - outer) ? a : b;
}

}  // namespace
}  // namespace kiv_shading

gfx::Color ScaleColor(gfx::Color color, int percentage) {
  const auto scale = [percentage](int channel) { return kiv_shading::Channel(channel * percentage / 100); };
  return gfx::Rgb(uint8_t(scale(gfx::Red(color))), uint8_t(scale(gfx::Green(color))),
                  uint8_t(scale(gfx::Blue(color))));
}

gfx::Color BlendColors(gfx::Color a, gfx::Color b, int percentage) {
  const auto blend = [percentage](int x, int y) {
    return uint8_t(kiv_shading::Channel((x * percentage + y * (100 - percentage)) / 100));
  };
  return gfx::Rgb(blend(gfx::Red(a), gfx::Red(b)), blend(gfx::Green(a), gfx::Green(b)),
                  blend(gfx::Blue(a), gfx::Blue(b)));
}

bool CKIVShading::HighlightRect(const gfx::Rect& rect, int percentage, gfx::Color transparent) {
  if (percentage == 100) return true;
  if (KIVGlobal().nBitsPerPixel <= 8) {
    FillDitheredRect(dc_, rect);
    return true;
  }
  if (rect.IsEmpty()) return true;
  std::unique_ptr<gfx::Bitmap> image = kiv_shading::CopyOut(dc_, rect);
  if (!image) return false;
  const gfx::Color highlight = ui::GetSysColor(ui::color::kHighlight);
  const auto halfway = [](int old, int target) { return kiv_shading::Channel(old + (target - old) / 2); };
  for (int32_t y = 0; y < image->height(); ++y) {
    for (int32_t x = 0; x < image->width(); ++x) {
      const gfx::Color pixel = image->GetPixel(x, y);
      if (pixel == transparent) continue;
      if (percentage == -1) {
        image->SetPixel(x, y,
                        gfx::Rgb(uint8_t(halfway(gfx::Red(pixel), gfx::Red(highlight))),
                                 uint8_t(halfway(gfx::Green(pixel), gfx::Green(highlight))),
                                 uint8_t(halfway(gfx::Blue(pixel), gfx::Blue(highlight)))));
      } else {
        image->SetPixel(x, y, ScaleColor(pixel, percentage));
      }
    }
  }
  kiv_shading::CopyIn(dc_, *image, rect.left, rect.top, rect.Width(), rect.Height());
  return true;
}

void CKIVShading::FillGradient(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               gfx::Color start, gfx::Color end, bool vertical) {
  constexpr int kBands = 64;
  const int64_t width = int64_t(right) - left;
  const int64_t height = int64_t(bottom) - top;
  const auto band = [](int from, int to, int i) {
    // from x (64 - i) + to x i is never negative, so the shift divides.
    return uint8_t((from * kBands + i * (to - from)) >> 6);
  };
  for (int i = 0; i < kBands; ++i) {
    gfx::Rect r;
    if (vertical) {
      r = {left, int32_t(bottom - height * (i + 1) / kBands), right,
           int32_t(bottom - height * i / kBands)};
    } else {
      r = {int32_t(left + width * i / kBands), top, int32_t(left + width * (i + 1) / kBands),
           bottom};
    }
    if (r.IsEmpty()) continue;
    const std::unique_ptr<gfx::Brush> brush = gfx::Brush::Solid(
        gfx::Rgb(band(gfx::Red(start), gfx::Red(end), i), band(gfx::Green(start), gfx::Green(end), i),
                 band(gfx::Blue(start), gfx::Blue(end), i)));
    dc_.FillRect(r, brush.get());
  }
}

bool CKIVShading::DrawShadow(const gfx::Rect& rect, int depth, int outer, int inner,
                             std::unique_ptr<gfx::Bitmap>& savedBottom,
                             std::unique_ptr<gfx::Bitmap>& savedRight) {
  if (depth <= 0 || rect.IsEmpty()) return true;
  const int32_t w = rect.Width();
  const int32_t h = rect.Height();
  if (savedBottom && savedRight) {
    kiv_shading::CopyIn(dc_, *savedRight, rect.right, rect.top, depth, h + depth);
    kiv_shading::CopyIn(dc_, *savedBottom, rect.left, rect.bottom, w + depth, depth);
    return true;
  }
  const gfx::Rect area{rect.left, rect.top, rect.right + depth, rect.bottom + depth};
  std::unique_ptr<gfx::Bitmap> image = kiv_shading::CopyOut(dc_, area);
  if (!image) return false;
  const int step = (inner - outer) / depth;
  // Across a band: inner next to the rectangle, a step nearer the outer
  // value per pixel. Along it: the end near a corner of the rectangle fades
  // in from the outer value over depth pixels, so the shadow starts softly.
  const auto across = [&](int32_t distance) { return inner - distance * step; };
  const auto along = [&](int32_t distance) {
    return distance < depth ? outer + distance * step : inner;
  };
  const auto darken = [&](int32_t x, int32_t y, int percentage) {
    image->SetPixel(x, y, ScaleColor(image->GetPixel(x, y), percentage));
  };
  // Image coordinates: the rectangle covers [0, w) x [0, h). The right band
  // starts depth rows below its top, the bottom band depth columns right of
  // its left edge; where they meet the lighter of the two stands.
  for (int32_t y = 0; y < h + depth; ++y) {
    for (int32_t x = 0; x < w + depth; ++x) {
      const bool inRight = x >= w && y >= depth;
      const bool inBottom = y >= h && x >= depth;
      if (!inRight && !inBottom) continue;
      int percentage = 0;
      if (inRight) percentage = kiv_shading::NearerOuter(across(x - w), along(y - depth), outer);
      if (inBottom) {
        const int below = kiv_shading::NearerOuter(across(y - h), along(x - depth), outer);
        percentage = inRight ? kiv_shading::NearerOuter(percentage, below, outer) : below;
      }
      darken(x, y, percentage);
    }
  }
  kiv_shading::CopyIn(dc_, *image, area.left, area.top, area.Width(), area.Height());

  // The strips as they now stand on the context, for later repaints.
  savedRight = kiv_shading::CopyOut(dc_, {rect.right, rect.top, rect.right + depth + 1, area.bottom});
  savedBottom =
      kiv_shading::CopyOut(dc_, {rect.left, rect.bottom, area.right, rect.bottom + depth + 1});
  return savedRight && savedBottom;
}
