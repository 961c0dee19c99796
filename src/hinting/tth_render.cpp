#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "hinting/tth_interpreter.h"
#include "model/image.h"

// The hinted outline drawn into a 1-bit image for the hinting tool's preview,
// with the black-and-white scan converter: high precision and smart drop-out
// control without stubs, so that thin hinted stems keep one pixel and nothing
// sprouts at their ends.
//
// Only the outline points are drawn; the origin and advance points at the end
// of the outline are not part of the shape (a contour of those two would be a
// line that drop-out control could ink).
//
// Every coordinate is first snapped to a whole pixel as the preview always
// did: k = (v - 32) >> 6 for v measured from the box's lower-left corner,
// i.e. the pixel centre at or below v counting from -1. The scan converter
// samples at pixel centres, so a whole-pixel edge k goes to it at (k + 1) * 64
// in 26.6: midway between the centres of pixels k and k + 1, never on a
// sample. An edge at k then takes in pixels up to k; a shape spanning edges
// k0..k1 inks the pixels k0 + 1..k1, every pixel between two edges exactly
// once. Placing the edge at k * 64 instead would push every shape one pixel
// left and down, and the box's first column and row (k0 = -1) would fall off
// the image.

namespace {

// Advance values past 16 bits saturate.
int16_t SaturateToInt16(int64_t v) {
  return int16_t(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

// Down to a multiple of 64: a value of 0 or more truncated, a negative one
// truncated towards zero and then lowered by a pixel.
int64_t AlignDown64(int64_t v) {
  const int64_t truncated = v / 64 * 64;
  return v < 0 ? truncated - 64 : truncated;
}

// The nearest whole pixel of a positive 26.6 length, halves down.
int64_t WholePixels(int64_t length) {
  return (length - 32 + 63) / 64;
}

// The library lives for one rendering, so the preview shares no state with
// any other user of the scan converter.
class RasterLibrary {
 public:
  RasterLibrary() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~RasterLibrary() {
    if (library_) FT_Done_FreeType(library_);
  }
  RasterLibrary(const RasterLibrary&) = delete;
  RasterLibrary& operator=(const RasterLibrary&) = delete;
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

}  // namespace

void TTH_INTERPRETER::RenderBitmap(IMAGE* image, IRECT* box, int16_t advance[2]) const {
  if (image) image->Free();
  const size_t n = outline.size();

  if (advance) {
    advance[0] = advance[1] = 0;
    if (n >= 2) {
      const int64_t origin = outline[n - 2].ToPixels().x;
      advance[0] = SaturateToInt16(origin);
      advance[1] = SaturateToInt16(int64_t(outline[n - 1].ToPixels().x) - origin);
    }
  }

  // Without outline points the box stays the empty one and nothing is drawn.
  const IRECT bounds = GetOutlineBounds(outline);
  if (n <= 2) {
    if (box) *box = bounds;
    return;
  }

  // 64 bits: a hostile program can put points anywhere in 32 bits.
  const int64_t left = AlignDown64(bounds.xmin);
  const int64_t bottom = AlignDown64(bounds.ymin);
  const int64_t right = int64_t(bounds.xmax) + 64;
  const int64_t top = int64_t(bounds.ymax) + 64;
  if (box) {
    box->xmin = SaturateToInt32(left);
    box->ymin = SaturateToInt32(bottom);
    box->xmax = SaturateToInt32(right);
    box->ymax = SaturateToInt32(top);
  }
  if (!image) return;

  const int64_t w = WholePixels(right - left);
  const int64_t h = WholePixels(top - bottom);
  const size_t count = n - 2;
  if (w + 1 > IMAGE::kMaxSide || h + 1 > IMAGE::kMaxSide) return;
  if (count > size_t(FT_OUTLINE_POINTS_MAX)) return;

  // The image's rows are top first and padded to 16-bit words, as the scan
  // converter writes a bitmap of positive pitch: it renders straight into
  // the image's bits.
  try {
    image->Create(int32_t(w + 1), int32_t(h + 1));
  } catch (int) {
    image->Free();
    return;
  }
  std::memset(image->bits, 0, size_t(image->dataSize));

  std::vector<FT_Vector> points(count);
  std::vector<char> tags(count);
  std::vector<short> ends;
  for (size_t i = 0; i < count; ++i) {
    const TTH_POINT& p = outline[i];
    const int64_t kx = (int64_t(p.x) - left - 32) >> 6;
    const int64_t ky = (int64_t(p.y) - bottom - 32) >> 6;
    points[i] = FT_Vector{FT_Pos((kx + 1) * 64), FT_Pos((ky + 1) * 64)};
    tags[i] = (p.mode & TTH_POINT::kOnCurve) ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC;
    if (i > 0 && (p.mode & TTH_POINT::kContourStart)) ends.push_back(short(i - 1));
  }
  ends.push_back(short(count - 1));

  FT_Outline ft{};
  ft.n_contours = short(ends.size());
  ft.n_points = short(count);
  ft.points = points.data();
  ft.tags = tags.data();
  ft.contours = ends.data();
  ft.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;

  FT_Bitmap target{};
  target.rows = unsigned(image->height);
  target.width = unsigned(image->width);
  target.pitch = image->rowBytes;
  target.buffer = image->bits;
  target.num_grays = 2;
  target.pixel_mode = FT_PIXEL_MODE_MONO;

  RasterLibrary library;
  if (!library.get() || FT_Outline_Get_Bitmap(library.get(), &ft, &target) != 0) image->Free();
}
