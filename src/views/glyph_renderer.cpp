#include "views/glyph_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/segments.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "views/canvas.h"
#include "views/draw_resources.h"
#include "views/raster_library.h"
#include "views/shared_drawing.h"

// Filled and rasterised pictures of a glyph: the polygon fill of the preview
// layer and of printing, the anti-aliased fill composed into a canvas, 1-bit
// bitmaps at a size (cells, templates, scripting images), the cached cell
// image, the colour icon and the background bitmap made from the outline.
//
// Choices the callers rely on:
// - Both scan converters are FreeType's, reached through one library object
//   that InitSmoothRasterizer makes at start-up and FreeSmoothRasterizer
//   releases. FreeType keeps its own working memory (its render pool) inside
//   that object, so there is no block of ours to hand over. A rendering call
//   made outside that span creates the object on demand.
// - The anti-aliased fill maps points through a private copy of the view
//   mapping scaled to 26.6 units; the caller's mapping is never touched.
// - RenderBitmap takes sizes from 1 to 511 pixels each way and answers an
//   empty block for anything else or when the scan converter fails. A glyph
//   with neither nodes nor components gives a block of background.
// - FreeType outlines hold at most 32767 points and contours, and FreeType
//   refuses points more than 2^24 26.6 units (262,144 pixels) away from the
//   area it renders; a fill that would need more draws nothing.
// - FillToBitmap without a block to fill only answers the byte count.
// - The background image made from the outline keeps the bits as the fill
//   gives them (ink 0), which is how the view's background layer and the
//   templates made from system fonts read them.
namespace {

// The pen FillOutline uses when none is given.
constexpr int kFillPen = 7;
// Largest side of RenderBitmap: its 26.6 coordinates must fit 16 bits.
constexpr int32_t kMaxRenderSide = 511;
// Steps a cubic is flattened into for the black-and-white scan converter.
constexpr int kRenderCurveSteps = 30;
// Room the point list starts with: enough for most glyphs at once.
constexpr size_t kPointListStart = 1030;
// Largest coverage buffer of the anti-aliased fill (bytes); a clip box is
// never near it, but a damaged context must not ask for gigabytes.
constexpr int64_t kMaxCoverageBytes = int64_t(1) << 28;
// Largest icon side.
constexpr int32_t kMaxIconSide = 4096;

// Point flags of the black-and-white point list.
constexpr uint16_t kOnCurve = 0x1;
constexpr uint16_t kOffCurve = 0x2;
constexpr uint16_t kContourStart = 0x10;

FT_Library g_rasterLibrary = nullptr;

// The mapping times 64, so that mapped points come out in 26.6 units.
VIEWTRANSFORM ScaledBy64(const VIEWTRANSFORM* view) {
  VIEWTRANSFORM scaled;
  if (view) scaled = *view;
  scaled.xScale *= 64;
  scaled.yScale *= 64;
  scaled.xOffset = Clamp32(int64_t(scaled.xOffset) * 64);
  scaled.yOffset = Clamp32(int64_t(scaled.yOffset) * 64);
  return scaled;
}

// A box of 64-bit coordinates; inclusive, empty while min > max.
struct Box64 {
  int64_t xmin = std::numeric_limits<int64_t>::max();
  int64_t ymin = std::numeric_limits<int64_t>::max();
  int64_t xmax = std::numeric_limits<int64_t>::min();
  int64_t ymax = std::numeric_limits<int64_t>::min();

  bool IsEmpty() const { return xmax < xmin || ymax < ymin; }
  void Include(int64_t x, int64_t y) {
    xmin = std::min(xmin, x);
    ymin = std::min(ymin, y);
    xmax = std::max(xmax, x);
    ymax = std::max(ymax, y);
  }
  bool Meets(const Box64& other) const {
    return xmin <= other.xmax && xmax >= other.xmin && ymin <= other.ymax && ymax >= other.ymin;
  }
  Box64 Intersection(const Box64& other) const {
    Box64 r;
    r.xmin = std::max(xmin, other.xmin);
    r.ymin = std::max(ymin, other.ymin);
    r.xmax = std::min(xmax, other.xmax);
    r.ymax = std::min(ymax, other.ymax);
    return r;
  }
};

// The outline handed to the smooth rasteriser: 26.6 window points with their
// tags and the last point of every contour.
struct RasterOutline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<int64_t> contourEnds;

  void Append(IPOINT p, char tag) {
    points.push_back(FT_Vector{p.x, p.y});
    tags.push_back(tag);
  }
  IPOINT Last() const {
    return points.empty() ? IPOINT{0, 0}
                          : IPOINT{int32_t(points.back().x), int32_t(points.back().y)};
  }
  void CloseContour() {
    if (!points.empty() && (contourEnds.empty() || contourEnds.back() < int64_t(points.size()) - 1))
      contourEnds.push_back(int64_t(points.size()) - 1);
  }
};

// On the curve halfway between two points, the sums halved toward zero.
IPOINT Halfway(IPOINT a, IPOINT b) {
  return IPOINT{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2)};
}

// Appends one glyph's contours in 26.6 window units (the context's mapping
// must already be scaled). Cubics whose control polygon misses the clip go in
// as straight edges. The box grows by every node's point and by the control
// points of the cubics kept.
void BuildRasterOutline(const GEOMCONTEXT& context, const GLYPH& glyph, RasterOutline* outline,
                        Box64* box, const Box64& clip, double slant) {
  const int32_t n = glyph.NodeCount();
  if (n == 0) return;
  const int masters = glyph.Masters();
  // Room for the worst case: a cubic after an off-curve point adds four.
  outline->points.reserve(outline->points.size() + size_t(n) * 4);
  outline->tags.reserve(outline->tags.size() + size_t(n) * 4);

  const NODE* node = glyph.GetNode(0);
  int previousKind = 0;
  IPOINT p[kMaxNodePoints];
  for (int32_t i = 0; i < n; ++i, node = NextNode(node, masters)) {
    const int kind = node->Kind();
    if (node->PointCount() == 0) continue;
    context.GetNodeIPoints(node, p, masters, slant);
    switch (kind) {
      case nMOVE:
        if (i > 0) outline->CloseContour();
        outline->Append(p[0], FT_CURVE_TAG_ON);
        break;
      case nLINE:
        outline->Append(p[0], FT_CURVE_TAG_ON);
        break;
      case nOFF:
        outline->Append(p[0], FT_CURVE_TAG_CONIC);
        break;
      case nCURVE: {
        if (previousKind == nOFF) outline->Append(Halfway(outline->Last(), p[1]), FT_CURVE_TAG_ON);
        const IPOINT start = outline->Last();
        Box64 polygon;
        for (IPOINT q : {start, p[1], p[2], p[0]})
          polygon.Include(q.x, q.y);
        if (polygon.Meets(clip)) {
          outline->Append(p[1], FT_CURVE_TAG_CUBIC);
          outline->Append(p[2], FT_CURVE_TAG_CUBIC);
          box->Include(p[1].x, p[1].y);
          box->Include(p[2].x, p[2].y);
        }
        outline->Append(p[0], FT_CURVE_TAG_ON);
        break;
      }
      default:
        continue;
    }
    box->Include(p[0].x, p[0].y);
    previousKind = kind;
  }
  outline->CloseContour();
}

// One entry of the black-and-white point list: a 26.6 window point and its flags.
struct LISTPOINT {
  IPOINT p;
  uint16_t flags;
};

void AppendListPoint(std::vector<LISTPOINT>* list, IPOINT p, uint16_t flags) {
  list->push_back(LISTPOINT{p, flags});
}

// The glyph's outline for the context (its mapping scaled to 26.6, no slant)
// with every cubic flattened into at most 30 steps.
void BuildPointList(const GEOMCONTEXT& context, const GLYPH& glyph, std::vector<LISTPOINT>* list) {
  const int masters = glyph.Masters();
  const NODE* node = glyph.NodeCount() ? glyph.GetNode(0) : nullptr;
  IPOINT p[kMaxNodePoints];
  IPOINT steps[kMaxFlattenSteps];
  for (int32_t i = 0; i < glyph.NodeCount(); ++i, node = NextNode(node, masters)) {
    if (node->PointCount() == 0) continue;
    context.GetNodeIPoints(node, p, masters, 0);
    switch (node->Kind()) {
      case nMOVE:
        AppendListPoint(list, p[0], kContourStart | kOnCurve);
        break;
      case nLINE:
        AppendListPoint(list, p[0], kOnCurve);
        break;
      case nOFF:
        AppendListPoint(list, p[0], kOffCurve);
        break;
      case nCURVE: {
        IPOINT start = list->empty() ? IPOINT{0, 0} : list->back().p;
        // A cubic after a quadratic control starts on the implied point between them.
        if (!list->empty() && (list->back().flags & kOnCurve) == 0) {
          start = Halfway(start, p[1]);
          AppendListPoint(list, start, kOnCurve);
        }
        const int count = CURVE(start, p[1], p[2], p[0]).Flatten(steps, kRenderCurveSteps);
        for (int k = 0; k + 1 < count; ++k)
          AppendListPoint(list, steps[k], kOnCurve);
        AppendListPoint(list, p[0], kOnCurve);
        break;
      }
      default:
        break;
    }
  }
}

// HLS (each 0..1, hue wrapping at 1) to a colour.
gfx::Color HlsToRgb(double hue, double lightness, double saturation) {
  auto level = [](double v) { return uint8_t(std::clamp(RoundHalfDown(v * 255.0), 0, 255)); };
  if (saturation <= 0) {
    const uint8_t grey = level(lightness);
    return gfx::Rgb(grey, grey, grey);
  }
  const double m2 = lightness <= 0.5 ? lightness * (1 + saturation)
                                     : lightness + saturation - lightness * saturation;
  const double m1 = 2 * lightness - m2;
  auto channel = [m1, m2](double h) {
    h -= std::floor(h);
    if (h < 1.0 / 6) return m1 + (m2 - m1) * 6 * h;
    if (h < 0.5) return m2;
    if (h < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
  };
  return gfx::Rgb(level(channel(hue + 1.0 / 3)), level(channel(hue)),
                  level(channel(hue - 1.0 / 3)));
}

int32_t RowBytes(int32_t width) {
  return ((width + 15) >> 3) & ~1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Polygon fill

int GLYPHPAINTER::FillOutline(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen,
                              const gfx::Brush* brush, const GLYPHTABLE* glyphs, double slant) {
  if (!glyph) return 0;
  // Components are filled from the glyph table one level deep: a component's
  // own components are not looked up.
  if (glyphs && glyph->components) {
    for (int32_t c = 0; c < glyph->components->count; ++c) {
      std::unique_ptr<GLYPH> built = glyph->components->data()[c].MakeGlyph(glyphs);
      if (!built) continue;
      GLYPHPAINTER part;
      part.glyph = built.get();
      part.masters = built->Masters();
      part.FillOutline(context, canvas, pen, brush, nullptr, 0);
    }
  }

  gfx::DrawContext* dc = canvas.target();
  if (!dc) return 1;
  if (!pen && g_DrawResources) pen = g_DrawResources->Pen(kFillPen);
  if (!brush) brush = gfx::DrawContext::StockBlackBrush();

  canvas.SaveDC();
  if (pen) dc->SelectPen(pen);
  dc->SelectBrush(brush);
  dc->SetFillRule(gfx::FillRule::kWinding);

  const gfx::Rect box = dc->ClipBox();
  IRECT clip;
  clip.Set(box.left, box.top, box.right, box.bottom);
  std::vector<IPOINT> flat;
  std::vector<int32_t> counts;
  int32_t total = 0;
  const int32_t result = glyph->Flatten(&context, &flat, &counts, &clip, &total, slant);
  if (result > 0 && total > 0) {
    std::vector<gfx::Point> points(flat.size());
    for (size_t i = 0; i < flat.size(); ++i)
      points[i] = gfx::Point{flat[i].x, flat[i].y};
    if (counts.empty()) {
      dc->Polygon(points.data(), int(points.size()));
    } else {
      const std::vector<int> sizes(counts.begin(), counts.end());
      dc->PolyPolygon(points.data(), sizes.data(), int(sizes.size()));
    }
  }
  canvas.RestoreDC();
  return 1;
}

// ---------------------------------------------------------------------------
// Anti-aliased fill

void GLYPHPAINTER::DrawFilled(GEOMCONTEXT& context, CANVAS& canvas, gfx::Color color,
                              const GLYPHTABLE* glyphs, double slant) {
  if (!glyph) return;
  gfx::DrawContext* dc = canvas.target();
  if (!dc) return;

  const gfx::Rect clipBox = dc->ClipBox();
  if (clipBox.IsEmpty()) return;
  int64_t left = clipBox.left, top = clipBox.top, right = clipBox.right, bottom = clipBox.bottom;
  if (canvas.IsBuffering()) {
    const IRECT buffer = canvas.BufferRect();
    left = std::max<int64_t>(left, buffer.xmin);
    top = std::max<int64_t>(top, buffer.ymin);
    right = std::min<int64_t>(right, buffer.xmax);
    bottom = std::min<int64_t>(bottom, buffer.ymax);
    if (right <= left || bottom <= top) return;
  }
  Box64 clip;
  clip.Include(left * 64, top * 64);
  clip.Include(right * 64, bottom * 64);

  // Points come out in 26.6 units through a scaled copy of the mapping.
  VIEWTRANSFORM scaled = ScaledBy64(context.view);
  GEOMCONTEXT fine = context;
  fine.view = &scaled;

  RasterOutline outline;
  Box64 box;
  if (glyphs && glyph->components) {
    for (int32_t c = 0; c < glyph->components->count; ++c) {
      if (std::unique_ptr<GLYPH> built = glyph->components->data()[c].MakeGlyph(glyphs))
        BuildRasterOutline(fine, *built, &outline, &box, clip, slant);
    }
  }
  BuildRasterOutline(fine, *glyph, &outline, &box, clip, slant);

  const Box64 visible = box.Intersection(clip);
  if (visible.IsEmpty() || outline.points.size() < 2) return;
  if (outline.points.size() > size_t(FT_OUTLINE_POINTS_MAX) ||
      outline.contourEnds.size() > size_t(FT_OUTLINE_CONTOURS_MAX))
    return;

  const int64_t x0 = visible.xmin >> 6, y0 = visible.ymin >> 6;
  const int64_t x1 = (visible.xmax + 63) >> 6, y1 = (visible.ymax + 63) >> 6;
  const int64_t width = x1 - x0 + 1, height = y1 - y0 + 1;
  if (width * height > kMaxCoverageBytes) return;

  for (FT_Vector& v : outline.points) {
    v.x -= FT_Pos(x0 * 64);
    v.y -= FT_Pos(y0 * 64);
  }
  std::vector<short> ends(outline.contourEnds.begin(), outline.contourEnds.end());
  FT_Outline ft{};
  ft.n_contours = short(ends.size());
  ft.n_points = short(outline.points.size());
  ft.points = outline.points.data();
  ft.tags = outline.tags.data();
  ft.contours = ends.data();
  ft.flags = FT_OUTLINE_NONE;  // non-zero winding

  std::vector<uint8_t> coverage(size_t(width * height), 0);
  FT_Bitmap target{};
  target.rows = unsigned(height);
  target.width = unsigned(width);
  target.pitch = int(width);
  target.buffer = coverage.data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Library library = SharedRasterLibrary();
  if (!library || FT_Outline_Get_Bitmap(library, &ft, &target) != 0) return;

  // FreeType's first row holds the largest y, which is the lowest window row.
  if (canvas.IsBuffering()) {
    if (!canvas.bufferBits()) canvas.GetBufferBits();
    uint8_t* bits = canvas.bufferBits();
    if (!bits) return;
    const IRECT buffer = canvas.BufferRect();
    const int64_t bufferWidth = canvas.bufferWidth(), bufferHeight = canvas.bufferHeight();
    const int64_t byteCount = bufferWidth * bufferHeight * 4;
    const uint32_t channels[3] = {gfx::Blue(color), gfx::Green(color), gfx::Red(color)};
    // The coverage reaches one pixel past the clip's right and bottom edges,
    // which the buffer may hold: the pixels written here are not clipped by
    // the context, so they are kept within the clip by hand.
    for (int64_t r = 0; r < height; ++r) {
      if (y1 - r < top || y1 - r >= bottom) continue;
      const int64_t by = y1 - r - buffer.ymin;
      if (by < 0 || by >= bufferHeight) continue;
      for (int64_t c = 0; c < width; ++c) {
        const uint32_t a = coverage[size_t(r * width + c)];
        if (a == 0 || x0 + c < left || x0 + c >= right) continue;
        const int64_t bx = x0 + c - buffer.xmin;
        if (bx < 0 || bx >= bufferWidth) continue;
        const int64_t at = (by * bufferWidth + bx) * 4;
        if (at + 3 > byteCount) continue;
        for (int k = 0; k < 3; ++k) {
          uint8_t& old = bits[at + k];
          old = uint8_t((old * (255 - a) + channels[k] * a) / 255);
        }
      }
    }
  } else {
    for (int64_t r = 0; r < height; ++r)
      for (int64_t c = 0; c < width; ++c)
        if (const uint8_t a = coverage[size_t(r * width + c)])
          canvas.BlendPixel(int32_t(x0 + c), int32_t(y1 - r), a, color);
  }
}

// ---------------------------------------------------------------------------
// 1-bit bitmaps

int32_t GLYPHPAINTER::FillToBitmap(GEOMCONTEXT& context, std::vector<uint8_t>* bits, IRECT* box,
                                   bool useBox, const GLYPHTABLE* glyphs, double slant) {
  if (!glyph || !box) return 0;
  GEOMCONTEXT plain = context;
  plain.flags = 0;

  int64_t width, height;
  if (useBox) {
    width = box->xmax;
    height = box->ymax;
  } else {
    SRECT bounds;
    glyph->GetBoundsWithComponents(plain, &bounds, glyphs, 0, 0);
    if (bounds.IsEmpty()) return 0;
    box->SetFromSRECT(bounds);
    width = int64_t(box->xmax) - box->xmin + 1;
    height = int64_t(box->ymax) - box->ymin + 1;
  }
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return 0;
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(int32_t(width), int32_t(height), 1);
  if (!bitmap) return 0;

  gfx::DrawContext memory;
  memory.SelectBitmap(bitmap.get());
  memory.PatBlt(0, 0, bitmap->width(), bitmap->height(), gfx::rop::kWhiteness);
  memory.SetViewportOrg(Clamp32(-int64_t(box->xmin)), Clamp32(-int64_t(box->ymin)));
  CANVAS canvas;
  PAINTINFO paint;
  paint.dc = &memory;
  paint.rcPaint = *box;
  canvas.AttachPaintDC(paint);
  FillOutline(plain, canvas, gfx::DrawContext::StockBlackPen(), nullptr, glyphs, slant);

  const int64_t count = int64_t(bitmap->bytesPerRow()) * bitmap->height();
  if (bits) bits->assign(bitmap->bits(), bitmap->bits() + count);
  return int32_t(count);
}

std::vector<uint8_t> GLYPHPAINTER::RenderBitmap(int32_t width, int32_t height,
                                                const GLYPHTABLE* glyphs, int32_t unitsPerEm) {
  if (!glyph || width <= 0 || height <= 0 || width > kMaxRenderSide || height > kMaxRenderSide)
    return {};

  // The even blend of every master, fitted into the bitmap.
  WEIGHTVECTOR weights(glyph->Masters());
  weights.SetEqual();
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  context.master = -1;
  context.weights = &weights;
  context.view = &view;
  context.gridX = context.gridY = 100;
  IRECT window;
  window.Set(0, 0, width, height);
  context.window = window;
  glyph->FitToView(&context, 100, &window, glyphs, 0, unitsPerEm);
  view = ScaledBy64(&view);

  const int32_t rowBytes = RowBytes(width);
  std::vector<uint8_t> block(size_t(rowBytes) * size_t(height), 0);

  if (glyph->NodeCount() > 0 || glyph->components) {
    std::vector<LISTPOINT> list;
    list.reserve(kPointListStart);
    if (glyphs && glyph->components) {
      for (int32_t c = 0; c < glyph->components->count; ++c) {
        if (std::unique_ptr<GLYPH> built = glyph->components->data()[c].MakeGlyph(glyphs))
          BuildPointList(context, *built, &list);
      }
    }
    BuildPointList(context, *glyph, &list);

    if (!list.empty()) {
      if (list.size() > size_t(FT_OUTLINE_POINTS_MAX)) return {};
      // FreeType measures y upwards from the bottom of the bitmap; flipping
      // puts window row 0 first, as the block wants it.
      std::vector<FT_Vector> points(list.size());
      std::vector<char> tags(list.size());
      std::vector<short> ends;
      const int64_t top = int64_t(height) * 64;
      for (size_t i = 0; i < list.size(); ++i) {
        points[i] = FT_Vector{list[i].p.x, FT_Pos(top - list[i].p.y)};
        tags[i] = (list[i].flags & kOnCurve) ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC;
        if (i > 0 && (list[i].flags & kContourStart)) ends.push_back(short(i - 1));
      }
      ends.push_back(short(list.size() - 1));
      if (ends.size() > size_t(FT_OUTLINE_CONTOURS_MAX)) return {};

      FT_Outline ft{};
      ft.n_contours = short(ends.size());
      ft.n_points = short(points.size());
      ft.points = points.data();
      ft.tags = tags.data();
      ft.contours = ends.data();
      // High precision, both sweeps, smart drop-out control without stubs,
      // non-zero winding.
      ft.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;

      FT_Bitmap target{};
      target.rows = unsigned(height);
      target.width = unsigned(width);
      target.pitch = rowBytes;
      target.buffer = block.data();
      target.num_grays = 2;
      target.pixel_mode = FT_PIXEL_MODE_MONO;
      FT_Library library = SharedRasterLibrary();
      if (!library || FT_Outline_Get_Bitmap(library, &ft, &target) != 0) return {};
    }
  }

  // Ink 0 and background 1, as platform monochrome bitmaps have them.
  for (uint8_t& b : block)
    b = uint8_t(~b);
  return block;
}

void GLYPHPAINTER::MakeCellImage(int32_t width, int32_t height, const GLYPHTABLE* glyphs,
                                 int32_t unitsPerEm, bool smoothCells) {
  if (!glyph) return;
  std::vector<uint8_t>().swap(glyph->previewCache);
  glyph->previewWidth = ClampToInt16(width);
  glyph->previewHeight = ClampToInt16(height);
  if (!smoothCells) {
    glyph->previewCache = RenderBitmap(width, height, glyphs, unitsPerEm);
    return;
  }
  if (width <= 0 || height <= 0) return;

  const int64_t sourceWidth = int64_t(width) * 2, sourceHeight = int64_t(height) * 2;
  if (sourceWidth > kMaxRenderSide || sourceHeight > kMaxRenderSide) return;
  const std::vector<uint8_t> source =
      RenderBitmap(int32_t(sourceWidth), int32_t(sourceHeight), glyphs, unitsPerEm);
  if (source.empty()) return;
  const int32_t sourceRow = RowBytes(int32_t(sourceWidth));
  auto background = [&](int32_t x, int32_t y) {
    return (source[size_t(y) * sourceRow + (x >> 3)] >> (7 - (x & 7))) & 1;
  };

  // The 2 x 2 block's pattern (upper pair high, left pixel first, set =
  // background) to a level from 0 (ink) to 3 (background).
  static constexpr uint8_t kLevels[16] = {0, 1, 1, 1, 1, 2, 2, 2, 1, 2, 1, 2, 2, 2, 2, 3};
  const int32_t rowBytes = RowBytes(width);
  const size_t plane = size_t(rowBytes) * size_t(height);
  std::vector<uint8_t> planes(plane * 2, 0xFF);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int index = (background(2 * x, 2 * y) << 3) | (background(2 * x + 1, 2 * y) << 2) |
                        (background(2 * x, 2 * y + 1) << 1) | background(2 * x + 1, 2 * y + 1);
      const uint8_t level = kLevels[index];
      const size_t at = size_t(y) * rowBytes + size_t(x >> 3);
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      if (!(level & 2)) planes[at] &= uint8_t(~bit);
      if (!(level & 1)) planes[plane + at] &= uint8_t(~bit);
    }
  }
  glyph->previewCache = std::move(planes);
}

// ---------------------------------------------------------------------------
// Icon and background image

std::unique_ptr<gfx::Bitmap> GLYPHPAINTER::MakeGlyphIcon(const GLYPHTABLE* glyphs,
                                                         int32_t unitsPerEm, bool selected,
                                                         int32_t size) {
  if (size <= 0 || size > kMaxIconSide) return nullptr;
  gfx::DrawContext memory;
  CANVAS canvas;
  PAINTINFO paint;
  paint.dc = &memory;
  paint.rcPaint.Set(0, 0, size - 1, size - 1);
  canvas.AttachPaintDC(paint);
  canvas.BeginBuffer();
  canvas.GetBufferBits();
  uint8_t* bits = canvas.bufferBits();
  if (!bits || canvas.bufferWidth() != size || canvas.bufferHeight() != size) return nullptr;

  if (glyph) {
    VIEWTRANSFORM view;
    GEOMCONTEXT context;
    context.master = 0;
    context.view = &view;
    context.gridX = context.gridY = 100;
    IRECT window;
    window.Set(0, 0, size, size);
    context.window = window;
    glyph->FitToView(&context, 100, &window, glyphs, 0, unitsPerEm);
    DrawFilled(context, canvas, gfx::Rgb(0, 0, 0), glyphs, 0);

    if (glyph->mark != 0) {
      const double hue = std::min((glyph->mark + 0.5) / 255.0, 1.0);
      const gfx::Color tint = HlsToRgb(hue, 0.9, 1.0);
      const int tints[3] = {gfx::Blue(tint), gfx::Green(tint), gfx::Red(tint)};
      for (size_t at = 0; at + 3 < size_t(size) * size * 4; at += 4)
        for (int k = 0; k < 3; ++k)
          bits[at + k] = uint8_t(std::max(0, bits[at + k] + tints[k] - 255));
    }
  }
  const size_t stride = size_t(size) * 4;
  if (selected)
    for (size_t at = 0; at < stride * size; at += 4)
      bits[at] = 128;

  auto setGrey = [&](int32_t x, int32_t y, uint8_t grey) {
    std::memset(bits + size_t(y) * stride + size_t(x) * 4, grey, 3);
  };
  for (int32_t i = 0; i < size; ++i) {
    setGrey(i, 0, 192);
    setGrey(0, i, 192);
  }
  for (int32_t i = 0; i < size; ++i) {
    setGrey(i, size - 1, 4);
    setGrey(size - 1, i, 4);
  }

  std::unique_ptr<gfx::Bitmap> icon = gfx::Bitmap::Create(size, size, 32);
  if (icon) {
    for (int32_t y = 0; y < size; ++y)
      std::memcpy(icon->bits() + size_t(y) * icon->bytesPerRow(), bits + size_t(y) * stride,
                  stride);
  }
  canvas.EndBuffer();
  return icon;
}

void GLYPHPAINTER::MakeBackground(GEOMCONTEXT& context, int32_t pixels, const GLYPHTABLE* glyphs,
                                  int32_t unitsPerEm) {
  if (!glyph) return;
  glyph->ClearImage();
  if (pixels <= 0 || unitsPerEm <= 0) return;

  VIEWTRANSFORM view;
  view.xScale = double(pixels) / unitsPerEm;
  view.yScale = -view.xScale;
  GEOMCONTEXT scaled;
  scaled.master = context.master;
  scaled.weights = context.weights;
  scaled.view = &view;
  scaled.gridX = scaled.gridY = 100;
  std::vector<uint8_t> bits;
  IRECT box;
  if (FillToBitmap(scaled, &bits, &box, false, glyphs, 0) <= 0) return;
  const int64_t width = int64_t(box.xmax) - box.xmin + 1, height = int64_t(box.ymax) - box.ymin + 1;
  if (width > IMAGE::kMaxSide || height > IMAGE::kMaxSide) return;

  auto* owned = static_cast<uint8_t*>(std::malloc(bits.size()));
  if (!owned) return;
  glyph->image.Attach(int32_t(width), int32_t(height), owned, 1);
  // The fill gives ink as 0; the image keeps ink as set bits, as the view's
  // background layer and the font file read it.
  glyph->image.LoadInkZeroRows(bits.data(), int32_t(bits.size() / size_t(height)));

  GEOMCONTEXT fontUnits;
  fontUnits.master = context.master;
  fontUnits.weights = context.weights;
  fontUnits.gridX = fontUnits.gridY = 100;
  glyph->GetBoundsWithComponents(fontUnits, &glyph->imageBox, glyphs, 0, 0);
}

// ---------------------------------------------------------------------------
// The scan converters

FT_Library SharedRasterLibrary() {
  if (!g_rasterLibrary && FT_Init_FreeType(&g_rasterLibrary) != 0) g_rasterLibrary = nullptr;
  return g_rasterLibrary;
}

void InitSmoothRasterizer() {
  SharedRasterLibrary();
}

void FreeSmoothRasterizer() {
  if (g_rasterLibrary) FT_Done_FreeType(g_rasterLibrary);
  g_rasterLibrary = nullptr;
}
