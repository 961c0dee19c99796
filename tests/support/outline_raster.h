// One-bit renderings of outlines by FreeType's monochrome rasteriser, to
// judge whether two outlines cover the same area. Free of GoogleTest.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <vector>

#include "model/contour.h"
#include "support/freetype_raster.h"

namespace fixtures {

// A fixed window onto font space: 2^shift font units per pixel, font point
// (x0, y0) at the lower left corner.
struct RasterFrame {
  int32_t x0 = 0, y0 = 0;
  int shift = 0;
  int width = 0, height = 0;

  // Master 0's control box of the outline with a margin of four pixels.
  static RasterFrame Around(const CONTOUR& outline, int shift) {
    SRECT box;
    outline.GetBoundingBox(&box, 0);
    RasterFrame f;
    f.shift = shift;
    f.x0 = box.xMin - (4 << shift);
    f.y0 = box.yMin - (4 << shift);
    f.width = ((box.xMax - f.x0) >> shift) + 8;
    f.height = ((box.yMax - f.y0) >> shift) + 8;
    return f;
  }
  // 26.6 pixel coordinates.
  FT_Pos X(int32_t x) const { return (FT_Pos(x) - x0) * 64 / (1 << shift); }
  FT_Pos Y(int32_t y) const { return (FT_Pos(y) - y0) * 64 / (1 << shift); }
};

// One byte per pixel, 1 where set; row 0 at the top.
struct MonoRaster {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;

  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && pixels[size_t(y) * width + x] != 0;
  }
  bool NearSet(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
  int64_t Count() const {
    int64_t n = 0;
    for (uint8_t p : pixels)
      n += p;
    return n;
  }
};

// FreeType's form of master 0 of an outline: its points, each mapped by `map`
// (an SPOINT in font units to an FT_Vector in 26.6 pixels), their tags and
// the index of the last point of each contour.
struct FreeTypeForm {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;

  template <class MAP>
  FreeTypeForm(const CONTOUR& outline, MAP map) {
    const int masters = outline.Masters();
    const NODE* node = outline.NodeCount() > 0 ? outline.GetNode(0) : nullptr;
    for (int32_t i = 0; i < outline.NodeCount(); ++i, node = NextNode(node, masters)) {
      if (node->Kind() == nMOVE && i > 0) ends.push_back(short(points.size() - 1));
      auto add = [&](int k, char tag) {
        points.push_back(map(node->Point(k, 0, masters)));
        tags.push_back(tag);
      };
      if (node->Kind() == nCURVE) {
        add(1, FT_CURVE_TAG_CUBIC);
        add(2, FT_CURVE_TAG_CUBIC);
      }
      add(0, node->Kind() == nOFF ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_ON);
    }
    if (!points.empty()) ends.push_back(short(points.size() - 1));
  }
};

// Master 0 of the outline filled by the non-zero rule (see
// DrawFreeTypeOutline). Empty (all clear) when FreeType refuses the outline.
inline MonoRaster RenderOutline(FT_Library library, const CONTOUR& outline,
                                const RasterFrame& frame) {
  FreeTypeForm form(outline, [&](SPOINT p) { return FT_Vector{frame.X(p.x), frame.Y(p.y)}; });
  MonoRaster r;
  r.width = frame.width;
  r.height = frame.height;
  r.pixels.assign(size_t(r.width) * r.height, 0);
  if (form.points.empty() || form.points.size() > 32767) return r;
  const int pitch = (frame.width + 7) / 8;
  std::vector<uint8_t> bits(size_t(pitch) * frame.height, 0);
  FT_Bitmap target{};
  target.rows = unsigned(frame.height);
  target.width = unsigned(frame.width);
  target.pitch = pitch;
  target.buffer = bits.data();
  target.pixel_mode = FT_PIXEL_MODE_MONO;
  target.num_grays = 2;
  if (DrawFreeTypeOutline(library, form.points, form.tags, form.ends, false, target) != 0) return r;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      r.pixels[size_t(y) * r.width + x] = (bits[size_t(y) * pitch + x / 8] >> (7 - x % 8)) & 1;
  return r;
}

// Pixels set in a with no set pixel of b at most one pixel away (edges may
// move by a pixel where rounding moved them by a unit or two).
inline int64_t PixelsBeyondEdgeOf(const MonoRaster& a, const MonoRaster& b) {
  int64_t n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      n += a.At(x, y) && !b.NearSet(x, y);
  return n;
}

}  // namespace fixtures
