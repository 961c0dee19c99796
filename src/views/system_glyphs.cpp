#include "views/system_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/curve_fitter.h"
#include "model/simple_iterator.h"
#include "platform/graphics.h"
#include "views/canvas.h"
#include "views/raster_library.h"

// Choices the callers rely on:
// - Coverage comes from FreeType's smooth rasteriser in 256 levels, through
//   the library object the glyph fills share.
// - A fringe outside 0 to 100 is taken as the nearer end.
// - A character the platform cannot read (a surrogate code, a font that does
//   not load) is treated as one without outline: nothing is drawn, nothing is
//   fitted, and FitSystemGlyph answers 0.
// - A coverage buffer that would pass 64 MiB, or an outline FreeType cannot
//   hold (more than 32767 points or contours), draws nothing; the position
//   still advances, as the character was there to be drawn.
namespace {

// Largest coverage buffer of one character (bytes).
constexpr int64_t kMaxSubpixelCoverage = int64_t(1) << 26;
// Largest outline record FitSystemGlyph reads.
constexpr size_t kMaxFittedRecordBytes = 16384;
// Room the fitted point list starts with.
constexpr size_t kFittedPointsStart = 1002;

// Flags of the fitted point list.
constexpr uint16_t kFitOnCurve = 0x1;
constexpr uint16_t kFitContourStart = 0x100;

// A 16.16 coordinate as 26.6: the whole part (rounded down, as the record
// stores it) times 64, and the fraction rounded to 64ths, halves down.
int64_t FixedTo26Dot6(int32_t v) {
  const int64_t whole = v >> 16;
  const double fraction = double(uint32_t(v) & 0xFFFF) / 1024.0;
  return whole * 64 + int64_t(std::ceil(fraction - 0.5));
}

// The whole part of a 16.16 coordinate.
int32_t FixedWhole(int32_t v) {
  return v >> 16;
}

// The outline as FreeType takes it: 26.6 points relative to the glyph origin
// (y upwards), their tags and the last point of every contour.
struct SubpixelOutline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;
};

bool BuildSubpixelOutline(const gfx::GlyphOutline& outline, SubpixelOutline* out) {
  size_t total = 0;
  for (const gfx::OutlineContour& contour : outline.contours) {
    total += 1;
    for (const gfx::OutlineCurve& curve : contour.curves)
      total += curve.points.size();
  }
  if (total > size_t(FT_OUTLINE_POINTS_MAX) ||
      outline.contours.size() > size_t(FT_OUTLINE_CONTOURS_MAX))
    return false;
  out->points.reserve(total);
  out->tags.reserve(total);
  auto append = [out](gfx::FixedPoint p, char tag) {
    out->points.push_back(FT_Vector{FT_Pos(FixedTo26Dot6(p.x)), FT_Pos(FixedTo26Dot6(p.y))});
    out->tags.push_back(tag);
  };
  for (const gfx::OutlineContour& contour : outline.contours) {
    append(contour.start, FT_CURVE_TAG_ON);
    for (const gfx::OutlineCurve& curve : contour.curves) {
      const bool spline = curve.kind == gfx::OutlineCurve::Kind::kQSpline;
      for (size_t i = 0; i < curve.points.size(); ++i) {
        const bool on = !spline || i + 1 == curve.points.size();
        append(curve.points[i], on ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC);
      }
    }
    out->ends.push_back(short(out->points.size() - 1));
  }
  return true;
}

// Renders the outline into rows x columns coverage bytes (row 0 on top).
bool RenderSubpixelCoverage(SubpixelOutline* outline, int64_t rows, int64_t columns,
                            std::vector<uint8_t>* coverage) {
  coverage->assign(size_t(rows * columns), 0);
  FT_Outline ft{};
  ft.n_contours = short(outline->ends.size());
  ft.n_points = short(outline->points.size());
  ft.points = outline->points.data();
  ft.tags = outline->tags.data();
  ft.contours = outline->ends.data();
  ft.flags = FT_OUTLINE_NONE;  // non-zero winding
  FT_Bitmap target{};
  target.rows = unsigned(rows);
  target.width = unsigned(columns);
  target.pitch = int(columns);
  target.buffer = coverage->data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Library library = SharedRasterLibrary();
  return library && FT_Outline_Get_Bitmap(library, &ft, &target) == 0;
}

// One point of the fitted list.
struct FITTEDPOINT {
  int32_t x;
  int32_t y;
  uint16_t flags;
};

}  // namespace

void DrawSubpixelGlyph(CANVAS& canvas, IPOINT* position, uint16_t code, int32_t fringe) {
  gfx::DrawContext* dc = canvas.target();
  const gfx::Font* font = canvas.currentFont();
  if (!dc || !font || !position) return;

  gfx::Rect clip = dc->ClipBox();
  if (canvas.IsBuffering()) {
    const IRECT buffer = canvas.BufferRect();
    clip.left = std::max(clip.left, buffer.xmin);
    clip.top = std::max(clip.top, buffer.ymin);
    clip.right = std::min(clip.right, buffer.xmax);
    clip.bottom = std::min(clip.bottom, buffer.ymax);
  }

  gfx::GlyphOutline outline;
  if (!gfx::GetGlyphOutline(*font, code, &outline) || outline.contours.empty()) return;
  const gfx::GlyphMetrics& m = outline.metrics;
  const int64_t x = position->x, y = position->y;
  const int64_t w = m.blackBoxX, h = m.blackBoxY, ox = m.origin.x, oy = m.origin.y;
  // The ink box, with a pixel of room on either side, wholly off the clip.
  if (clip.right < x + ox - 1 || x + w + ox + 1 < clip.left || clip.bottom < y - oy ||
      y + h - oy < clip.top)
    return;

  SubpixelOutline points;
  const int64_t columns = 3 * w + 6;
  std::vector<uint8_t> coverage;
  bool rendered = false;
  if (w > 0 && h > 0 && h * columns <= kMaxSubpixelCoverage &&
      BuildSubpixelOutline(outline, &points)) {
    // The ink box's left edge less one pixel to x = 0, its bottom to y = 0;
    // then three samples across every pixel.
    for (FT_Vector& p : points.points) {
      p.x = FT_Pos((int64_t(p.x) - 64 * (ox - 1)) * 3);
      p.y = FT_Pos(int64_t(p.y) + 64 * (h - oy));
    }
    rendered = RenderSubpixelCoverage(&points, h, columns, &coverage);
  }

  if (rendered) {
    const int32_t f = std::clamp(fringe, 0, 100);
    // Coverage row j is window row y - oy + j; sample triple i is window
    // column x + ox - 1 + i.
    const int64_t top = y - oy, left = x + ox - 1, pixels = w + 2;
    if (canvas.IsBuffering()) {
      if (!canvas.bufferBits()) canvas.GetBufferBits();
      uint8_t* bits = canvas.bufferBits();
      if (bits) {
        const IRECT buffer = canvas.BufferRect();
        const int64_t width = canvas.bufferWidth(), height = canvas.bufferHeight();
        for (int64_t j = 0; j < h; ++j) {
          const int64_t by = top + j - buffer.ymin;
          if (by < 0) continue;
          if (by >= height) break;
          const uint8_t* row = coverage.data() + j * columns;
          for (int64_t i = 0; i < pixels; ++i) {
            const int64_t bx = left + i - buffer.xmin;
            if (bx < 0) continue;
            if (bx >= width) break;
            const int32_t whites[3] = {255 - row[3 * i], 255 - row[3 * i + 1],
                                       255 - row[3 * i + 2]};
            const int32_t mean = (whites[0] + whites[1] + whites[2]) / 3;
            // Blue, green, red in the buffer; red follows the left sample.
            uint8_t* pixel = bits + (by * width + bx) * 4;
            for (int k = 0; k < 3; ++k) {
              const int32_t factor = int32_t(mean + f * (whites[k] - mean) * 0.01);
              uint8_t& channel = pixel[2 - k];
              channel = uint8_t(channel * factor / 255);
            }
          }
        }
      }
    } else {
      for (int64_t j = 0; j < h; ++j) {
        const uint8_t* row = coverage.data() + j * columns;
        for (int64_t i = 0; i < pixels; ++i) {
          const int32_t mean = (row[3 * i] + row[3 * i + 1] + row[3 * i + 2]) / 3;
          canvas.BlendPixel(int32_t(left + i), int32_t(top + j), mean, gfx::Rgb(0, 0, 0));
        }
      }
    }
  }
  position->x = int32_t(std::clamp<int64_t>(x + m.cellIncX, INT32_MIN, INT32_MAX));
}

int32_t FitSystemGlyph(SIMPLE_ITERATOR* target, const gfx::Font& font, uint16_t code, int32_t dx,
                       int32_t dy) {
  gfx::GlyphOutline outline;
  if (!gfx::GetGlyphOutline(font, code, &outline)) return 0;
  if (!target || outline.contours.empty() || outline.RecordBytes() > kMaxFittedRecordBytes)
    return outline.metrics.cellIncX;

  std::vector<FITTEDPOINT> list;
  list.reserve(kFittedPointsStart);
  auto add = [&](gfx::FixedPoint p, uint16_t flags) {
    list.push_back(FITTEDPOINT{int32_t(int64_t(FixedWhole(p.x)) + dx),
                               int32_t(int64_t(FixedWhole(p.y)) + dy), flags});
  };
  for (const gfx::OutlineContour& contour : outline.contours) {
    add(contour.start, kFitContourStart | kFitOnCurve);
    for (const gfx::OutlineCurve& curve : contour.curves) {
      const bool line = curve.kind == gfx::OutlineCurve::Kind::kLine;
      for (size_t i = 0; i < curve.points.size(); ++i)
        add(curve.points[i], line || i + 1 == curve.points.size() ? kFitOnCurve : 0);
    }
  }

  // Fed from the last point back to the first, every contour runs the other
  // way: its last point starts the run and its start point closes it.
  CURVE_FITTER fitter(target);
  bool running = false;
  for (auto p = list.rbegin(); p != list.rend(); ++p) {
    const IPOINT point{p->x, p->y};
    if (!running) {
      fitter.Start(point);
      running = true;
    } else {
      fitter.AddPoint(point, p->flags & kFitOnCurve);
    }
    if (p->flags & kFitContourStart) {
      fitter.Close();
      running = false;
    }
  }
  return outline.metrics.cellIncX;
}
