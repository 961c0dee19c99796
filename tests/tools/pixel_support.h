// Pixel comparisons of the tools' screen and feedback tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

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

// The pixels inside `r` that differ between two images.
inline int Differences(const gfx::Bitmap& a, const gfx::Bitmap& b, const ui::Rect& r) {
  int n = 0;
  for (int32_t y = std::max(r.top, 0); y < std::min({r.bottom, a.height(), b.height()}); ++y)
    for (int32_t x = std::max(r.left, 0); x < std::min({r.right, a.width(), b.width()}); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++n;
  return n;
}

// All the pixels that differ; -1 when the sizes differ.
inline int Differences(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  return Differences(a, b, ui::Rect{0, 0, a.width(), a.height()});
}

// The part of what the display was last handed of `frame` that `view`'s
// client area covers; null when the display cannot show the frame.
inline std::unique_ptr<gfx::Bitmap> ViewShown(ui::Window* frame, const ui::Window* view) {
  if (!screencap::ShowFrame(frame)) return nullptr;
  const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(frame);
  if (!image) return nullptr;
  const ui::Rect area = view->ClientToScreen(view->GetClientRect());
  const ui::Rect outer = frame->GetWindowRect();
  std::unique_ptr<gfx::Bitmap> own = gfx::Bitmap::Create(area.Width(), area.Height(), 32);
  for (int32_t y = 0; y < area.Height(); ++y)
    for (int32_t x = 0; x < area.Width(); ++x)
      own->SetPixel(x, y, image->GetPixel(area.left - outer.left + x, area.top - outer.top + y));
  return own;
}

}  // namespace toolpixels
