// A drawing context over a bitmap of its own, and ways to read the pixels back
// as text, for tests of drawing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/points.h"
#include "platform/graphics.h"

namespace drawtest {

// A window rectangle from its edges as given (right and bottom exclusive),
// not normalised, so that a case can hand a drawing routine any rectangle.
inline IRECT Area(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IRECT r;
  r.xmin = left;
  r.ymin = top;
  r.xmax = right;
  r.ymax = bottom;
  return r;
}

// A drawing context over its own bitmap, filled with one colour.
struct Target {
  explicit Target(int32_t width, int32_t height, gfx::Color fill = gfx::Rgb(255, 255, 255),
                  int bitsPerPixel = 32)
      : bitmap(gfx::Bitmap::Create(width, height, bitsPerPixel)) {
    dc.SelectBitmap(bitmap.get());
    Fill(fill);
  }
  void Fill(gfx::Color color) {
    for (int32_t y = 0; y < bitmap->height(); ++y)
      for (int32_t x = 0; x < bitmap->width(); ++x)
        bitmap->SetPixel(x, y, color);
  }
  // A reproducible pixel soup, so that XOR round trips are checked on every
  // kind of destination bit.
  void FillNoise(uint32_t seed) {
    for (int32_t y = 0; y < bitmap->height(); ++y) {
      for (int32_t x = 0; x < bitmap->width(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        bitmap->SetPixel(x, y, seed >> 8);
      }
    }
  }
  std::vector<uint8_t> Bytes() const {
    return std::vector<uint8_t>(bitmap->bits(), bitmap->bits() + bitmap->byteCount());
  }
  // One character per pixel: '#' for ink, '.' for paper, '?' for anything else.
  std::string Picture(gfx::Color ink, gfx::Color paper = gfx::Rgb(255, 255, 255)) const {
    std::string text;
    for (int32_t y = 0; y < bitmap->height(); ++y) {
      for (int32_t x = 0; x < bitmap->width(); ++x) {
        const gfx::Color c = bitmap->GetPixel(x, y);
        text += c == ink ? '#' : c == paper ? '.' : '?';
      }
      text += '\n';
    }
    return text;
  }

  std::unique_ptr<gfx::Bitmap> bitmap;
  gfx::DrawContext dc;
};

// The rows of a picture as Target::Picture writes them.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows)
    text += std::string(row) + '\n';
  return text;
}

// The box of the pixels that differ from the paper (empty when none do).
inline gfx::Rect InkBox(const gfx::Bitmap& bitmap, gfx::Color paper) {
  gfx::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = 0; y < bitmap.height(); ++y) {
    for (int32_t x = 0; x < bitmap.width(); ++x) {
      if (bitmap.GetPixel(x, y) == paper) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  if (box.left > box.right) return gfx::Rect{};
  return box;
}

}  // namespace drawtest
