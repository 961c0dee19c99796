// Pixel comparisons of the tools' screen and feedback tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics.h"

namespace toolpixels {

// The pixels of an image that differ from another of the same size, as
// (x, y) pairs in row order.
inline std::vector<std::pair<int32_t, int32_t>> ChangedPixels(const gfx::Bitmap& before,
                                                              const gfx::Bitmap& after) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t y = 0; y < after.height(); ++y)
    for (int32_t x = 0; x < after.width(); ++x)
      if (before.GetPixel(x, y) != after.GetPixel(x, y)) out.emplace_back(x, y);
  return out;
}

inline std::unique_ptr<gfx::Bitmap> CopyOf(const gfx::Bitmap& image) {
  std::unique_ptr<gfx::Bitmap> copy =
      gfx::Bitmap::Create(image.width(), image.height(), image.bitsPerPixel());
  std::memcpy(copy->bits(), image.bits(), image.byteCount());
  return copy;
}

}  // namespace toolpixels
