// The exact rasteriser behind DrawContext: every pixel a drawing operation
// touches is computed here with integer arithmetic, so that XOR drawing done
// twice restores the image and the tests can check single pixels.
//
// Choices the callers rely on:
// - Coordinates are widened to 64 bits as soon as the viewport origin is added,
//   and the few products that could exceed 64 bits go through a 128-bit type, so
//   any 32-bit input is safe (ellipse boxes alone are clamped to +-2^30 device
//   pixels). Work is always bounded by the clip box.
// - Lines: each pixel is the one nearest to the ideal line along the minor
//   axis, exact halves going towards the start point; the last pixel is left
//   out. Pens of width 0 and 1 are one pixel wide; a wider pen stamps a square
//   of its width on every pixel of the line (the square covers -w/2 ... w - 1 -
//   w/2 around it) and every pixel of one call is painted once.
// - Styles: dots are 1 on, 1 off; dashes 6 on, 2 off. The pattern runs on along
//   a polyline, a polygon outline, a rectangle outline and successive LineTo
//   calls; MoveTo and selecting a pen start it again. Gaps take the background
//   colour in opaque mode and are left alone in transparent mode. Ellipse
//   outlines and the outlines of wider pens are drawn solid whatever the style.
// - On a monochrome target a colour counts as white when its luminance
//   (0.299 R + 0.587 G + 0.114 B) is at least 127.5, else as black; the mix and
//   raster codes then work on black and white.
// - Rectangles and ellipses drawn with a wider pen keep the outline inside the
//   box, the outline as thick as the pen.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/graphics_internal.h"

namespace gfx {

// Device-space box with 64-bit edges (right and bottom exclusive).
struct DeviceBox {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

// Everything SaveDC saves. Kept outside DrawContext so that the rasteriser's
// free functions can read it.
struct ContextState {
  Bitmap* bitmap = nullptr;
  const Pen* pen = nullptr;
  const Brush* brush = nullptr;
  const Font* font = nullptr;
  Mix mix = Mix::kCopy;
  Color textColor = 0;
  Color bkColor = 0xFFFFFF;
  BkMode bkMode = BkMode::kOpaque;
  FillRule fillRule = FillRule::kAlternate;
  Point origin;
  bool clipped = false;
  DeviceBox clip;  // device coordinates; meaningful when clipped
  // A clip region as disjoint device boxes, on top of the clip box: pixels
  // outside every box are never written (a window's update region).
  bool regioned = false;
  std::vector<DeviceBox> region;
  DeviceBox regionBounds;
  Point position;  // logical
  int stylePhase = 0;
};

struct DrawContext::State : ContextState {};

namespace {

constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

int64_t FloorDiv(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return int64_t(q);
}

DeviceBox Intersect(const DeviceBox& a, const DeviceBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

Color MonoOf(Color c) {
  const uint32_t luminance = 299u * Red(c) + 587u * Green(c) + 114u * Blue(c);
  return luminance >= 127500u ? kWhite : kBlack;
}

Color ApplyMix(Mix mix, Color p, Color d) {
  switch (mix) {
    case Mix::kNot:
      return ~d & kWhite;
    case Mix::kCopy:
      return p & kWhite;
    case Mix::kNotCopy:
      return ~p & kWhite;
    case Mix::kXor:
      return (p ^ d) & kWhite;
    case Mix::kNotXor:
      return ~(p ^ d) & kWhite;
  }
  return p & kWhite;
}

// The ternary raster operation: bit (P << 2 | S << 1 | D) of the code's third
// byte is the result for that combination of pattern, source and destination
// bits, applied to all 24 colour bits at once.
Color ApplyRop(uint8_t code, Color p, Color s, Color d) {
  switch (code) {
    case 0xCC:
      return s & kWhite;
    case 0xF0:
      return p & kWhite;
    default:
      break;
  }
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if ((code >> i) & 1) result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result & kWhite;
}

bool RopUsesSource(uint8_t code) {
  return (((code >> 2) ^ code) & 0x33) != 0;
}
bool RopUsesPattern(uint8_t code) {
  return (((code >> 4) ^ code) & 0x0F) != 0;
}

// Pixel access to the selected bitmap within the effective clip box.
class Surface {
 public:
  Surface(Bitmap* bitmap, const DeviceBox& clip, const std::vector<DeviceBox>* region = nullptr)
      : bitmap_(bitmap), clip_(clip), region_(region) {
    mono_ = bitmap_->bitsPerPixel() == 1;
    bits_ = bitmap_->bits();
    stride_ = bitmap_->bytesPerRow();
  }
  bool mono() const { return mono_; }
  const DeviceBox& clip() const { return clip_; }
  bool Inside(int64_t x, int64_t y) const {
    return x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom &&
           (region_ == nullptr || InRegion(x, y));
  }
  bool InRegion(int64_t x, int64_t y) const {
    // Neighbouring pixels mostly fall in the same box: try the last one first.
    if (lastBox_ < region_->size()) {
      const DeviceBox& last = (*region_)[lastBox_];
      if (x >= last.left && x < last.right && y >= last.top && y < last.bottom) return true;
    }
    for (size_t i = 0; i < region_->size(); ++i) {
      const DeviceBox& b = (*region_)[i];
      if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
        lastBox_ = i;
        return true;
      }
    }
    return false;
  }
  // A colour as the target stores it.
  Color Native(Color c) const {
    c = DrawnColor(c);
    return mono_ ? MonoOf(c) : c;
  }

  // x and y must lie inside the bitmap.
  Color Get(int64_t x, int64_t y) const {
    const uint8_t* row = bits_ + y * stride_;
    if (mono_) return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? kWhite : kBlack;
    const uint8_t* p = row + x * 4;
    return Rgb(p[2], p[1], p[0]);
  }
  void Put(int64_t x, int64_t y, Color c) {
    if (region_ == nullptr || InRegion(x, y)) PutRaw(x, y, c);
  }
  // Put without the region test, for pixels a span walk (ForSpans) has
  // already found inside the region.
  void PutRaw(int64_t x, int64_t y, Color c) {
    uint8_t* row = bits_ + y * stride_;
    if (mono_) {
      const uint8_t mask = uint8_t(0x80u >> (x & 7));
      if (c != kBlack)
        row[x >> 3] |= mask;
      else
        row[x >> 3] &= uint8_t(~mask);
      return;
    }
    uint8_t* p = row + x * 4;
    p[0] = Blue(c);
    p[1] = Green(c);
    p[2] = Red(c);
    p[3] = 0;
  }
  void PutMixed(int64_t x, int64_t y, Mix mix, Color p) {
    if (Inside(x, y)) PutRaw(x, y, ApplyMix(mix, p, Get(x, y)));
  }
  // Stores one colour (as the target stores it) in [x0, x1) of row y, all
  // inside the bitmap, without the region test.
  void FillRaw(int64_t y, int64_t x0, int64_t x1, Color c) {
    if (mono_) {
      for (int64_t x = x0; x < x1; ++x)
        PutRaw(x, y, c);
      return;
    }
    const uint8_t bytes[4] = {Blue(c), Green(c), Red(c), 0};
    uint32_t pixel;
    std::memcpy(&pixel, bytes, 4);
    uint8_t* p = bits_ + y * stride_ + x0 * 4;
    for (int64_t n = x1 - x0; n > 0; --n, p += 4)
      std::memcpy(p, &pixel, 4);
  }

  // Calls f(a, b) for the parts of [x0, x1) of row y (a span inside the clip
  // box) that lie in the region, left to right, each pixel once even where
  // the region's boxes overlap; without a region for the whole span.
  template <class F>
  void ForSpans(int64_t y, int64_t x0, int64_t x1, F&& f) const {
    if (x0 >= x1) return;
    if (region_ == nullptr) {
      f(x0, x1);
      return;
    }
    for (const auto& run : RowRuns(y)) {
      if (run.second <= x0) continue;
      if (run.first >= x1) break;
      f(std::max(run.first, x0), std::min(run.second, x1));
    }
  }

 private:
  // The region's row y as sorted, separate runs [left, right). Rows between
  // two box edges share their runs, so they are worked out once per band.
  const std::vector<std::pair<int64_t, int64_t>>& RowRuns(int64_t y) const {
    if (y >= runsTop_ && y < runsBottom_) return runs_;
    runs_.clear();
    runsTop_ = std::numeric_limits<int64_t>::min();
    runsBottom_ = std::numeric_limits<int64_t>::max();
    for (const DeviceBox& b : *region_) {
      if (y < b.top) {
        runsBottom_ = std::min(runsBottom_, b.top);
      } else if (y >= b.bottom) {
        runsTop_ = std::max(runsTop_, b.bottom);
      } else {
        runsTop_ = std::max(runsTop_, b.top);
        runsBottom_ = std::min(runsBottom_, b.bottom);
        runs_.push_back({b.left, b.right});
      }
    }
    std::sort(runs_.begin(), runs_.end());
    size_t kept = 0;
    for (const auto& run : runs_) {
      if (kept > 0 && run.first <= runs_[kept - 1].second)
        runs_[kept - 1].second = std::max(runs_[kept - 1].second, run.second);
      else
        runs_[kept++] = run;
    }
    runs_.resize(kept);
    return runs_;
  }

  Bitmap* bitmap_;
  DeviceBox clip_;
  const std::vector<DeviceBox>* region_ = nullptr;
  mutable size_t lastBox_ = 0;
  mutable std::vector<std::pair<int64_t, int64_t>> runs_;
  mutable int64_t runsTop_ = 0;
  mutable int64_t runsBottom_ = 0;  // runs_ holds rows [runsTop_, runsBottom_)
  bool mono_ = false;
  uint8_t* bits_ = nullptr;
  int64_t stride_ = 0;
};

DeviceBox BitmapBox(const Bitmap* bitmap) {
  return {0, 0, bitmap->width(), bitmap->height()};
}

DeviceBox EffectiveClip(const ContextState& s) {
  DeviceBox box = BitmapBox(s.bitmap);
  if (s.clipped) box = Intersect(box, s.clip);
  if (s.regioned) box = Intersect(box, s.regionBounds);
  return box;
}

Surface SurfaceOf(const ContextState& s) {
  return Surface(s.bitmap, EffectiveClip(s), s.regioned ? &s.region : nullptr);
}

DeviceBox ToDevice(const ContextState& s, const Rect& r) {
  return {int64_t(r.left) + s.origin.x, int64_t(r.top) + s.origin.y, int64_t(r.right) + s.origin.x,
          int64_t(r.bottom) + s.origin.y};
}

// A box from two corners in either order.
DeviceBox NormalisedBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// ---------------------------------------------------------------------------
// Brushes at use time.

// The 8 x 8 hatch patterns, most significant bit leftmost, 1 = a line pixel.
constexpr uint8_t kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal: top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40,
     0x80},  // backward diagonal: bottom left to top right
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// A brush resolved against the context's colours and the target's depth.
struct BrushInk {
  bool paints = false;  // false for the null brush
  bool patterned = false;
  bool skipZeroBits = false;  // hatch in transparent mode
  Color color = 0;            // solid
  Color zeroColor = 0;        // patterned: colour of 0 bits
  Color oneColor = 0;         // patterned: colour of 1 bits
  uint8_t rows[8] = {};

  // Whether the brush paints device pixel (x, y) and with which colour.
  bool At(int64_t x, int64_t y, Color* c) const {
    if (!patterned) {
      *c = color;
      return true;
    }
    const bool bit = (rows[y & 7] >> (7 - (x & 7))) & 1;
    if (!bit && skipZeroBits) return false;
    *c = bit ? oneColor : zeroColor;
    return true;
  }
};

BrushInk ResolveBrush(const Brush* brush, const ContextState& s, const Surface& target) {
  BrushInk ink;
  if (brush == nullptr) return ink;
  switch (brush->kind()) {
    case Brush::Kind::kNull:
      return ink;
    case Brush::Kind::kSolid:
      ink.paints = true;
      ink.color = target.Native(brush->color());
      return ink;
    case Brush::Kind::kPattern:
      ink.paints = true;
      ink.patterned = true;
      ink.zeroColor = target.Native(s.textColor);
      ink.oneColor = target.Native(s.bkColor);
      for (int y = 0; y < 8; ++y)
        ink.rows[y] = brush->patternRow(y);
      return ink;
    case Brush::Kind::kHatch: {
      ink.paints = true;
      ink.patterned = true;
      ink.oneColor = target.Native(brush->color());
      ink.zeroColor = target.Native(s.bkColor);
      ink.skipZeroBits = s.bkMode == BkMode::kTransparent;
      std::memcpy(ink.rows, kHatchRows[int(brush->hatch())], 8);
      return ink;
    }
  }
  return ink;
}

// Paints [x0, x1) of row y, inside the clip box and the region, with the
// brush through the mix.
void BrushRun(Surface& target, int64_t y, int64_t x0, int64_t x1, const BrushInk& ink, Mix mix) {
  if (!ink.patterned && mix == Mix::kCopy) {
    target.FillRaw(y, x0, x1, ink.color & kWhite);
    return;
  }
  for (int64_t x = x0; x < x1; ++x) {
    Color p;
    if (ink.At(x, y, &p)) target.PutRaw(x, y, ApplyMix(mix, p, target.Get(x, y)));
  }
}

// The same for a span inside the clip box that the region may cut.
void BrushSpan(Surface& target, int64_t y, int64_t x0, int64_t x1, const BrushInk& ink, Mix mix) {
  target.ForSpans(y, x0, x1, [&](int64_t a, int64_t b) { BrushRun(target, y, a, b, ink, mix); });
}

// Calls span(y, x0, x1) for the runs of a box's rows that lie inside the clip
// (a box within the target's clip box) and the target's region.
template <class F>
void ForBox(const Surface& target, const DeviceBox& box, const DeviceBox& clip, F&& span) {
  const DeviceBox b = Intersect(box, clip);
  if (b.Empty()) return;
  for (int64_t y = b.top; y < b.bottom; ++y)
    target.ForSpans(y, b.left, b.right, [&](int64_t x0, int64_t x1) { span(y, x0, x1); });
}

// The same for the pixels of outer that are not in inner.
template <class F>
void ForFrame(const Surface& target, const DeviceBox& outer, const DeviceBox& inner,
              const DeviceBox& clip, F&& span) {
  const DeviceBox b = Intersect(outer, clip);
  if (b.Empty()) return;
  auto run = [&](int64_t y, int64_t x0, int64_t x1) {
    target.ForSpans(y, x0, x1, [&](int64_t a, int64_t c) { span(y, a, c); });
  };
  for (int64_t y = b.top; y < b.bottom; ++y) {
    if (inner.Empty() || y < inner.top || y >= inner.bottom) {
      run(y, b.left, b.right);
      continue;
    }
    const int64_t leftEnd = std::min(b.right, inner.left);
    if (b.left < leftEnd) run(y, b.left, leftEnd);
    const int64_t rightStart = std::max(b.left, inner.right);
    if (rightStart < b.right) run(y, rightStart, b.right);
  }
}

// ---------------------------------------------------------------------------
// Pens and lines.

struct PenInk {
  bool draws = false;
  Color color = 0;
  bool gapsOpaque = false;
  Color gapColor = 0;
  int width = 1;
  int period = 1;  // style pattern length in pixels
  int onLength = 1;
  bool styled() const { return period > 1; }
};

PenInk ResolvePen(const Pen* pen, const ContextState& s, const Surface& target) {
  PenInk ink;
  if (pen == nullptr || pen->style() == Pen::Style::kNull) return ink;
  ink.draws = true;
  ink.color = target.Native(pen->color());
  ink.width = std::max(1, pen->width());
  // Only one-pixel pens are styled; a wider one draws solid.
  const bool styled = ink.width == 1;
  if (styled && pen->style() == Pen::Style::kDot) {
    ink.period = 2;
    ink.onLength = 1;
  } else if (styled && pen->style() == Pen::Style::kDash) {
    ink.period = 8;
    ink.onLength = 6;
  }
  ink.gapsOpaque = s.bkMode == BkMode::kOpaque;
  ink.gapColor = target.Native(s.bkColor);
  return ink;
}

// Calls plot(x, y, step) for the steps of the line from (x0, y0) towards
// (x1, y1) whose position along the major axis falls inside [lo, hi) of window;
// step counts from 0 at the start point. The end point is step n and is only
// visited when includeLast is set.
template <class F>
void WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeLast,
              const DeviceBox& window, F&& plot) {
  const int64_t dx = x1 - x0;
  const int64_t dy = y1 - y0;
  const int64_t adx = dx < 0 ? -dx : dx;
  const int64_t ady = dy < 0 ? -dy : dy;
  const int64_t n = std::max(adx, ady);
  if (n == 0) {
    if (includeLast) plot(x0, y0, int64_t(0));
    return;
  }
  const bool xMajor = adx >= ady;
  const int64_t major0 = xMajor ? x0 : y0;
  const int64_t minor0 = xMajor ? y0 : x0;
  const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t minorDelta = xMajor ? ady : adx;
  const int64_t windowLo = xMajor ? window.left : window.top;
  const int64_t windowHi = xMajor ? window.right : window.bottom;

  int64_t first = 0;
  int64_t last = includeLast ? n : n - 1;
  if (majorStep > 0) {
    first = std::max(first, windowLo - major0);
    last = std::min(last, windowHi - 1 - major0);
  } else {
    first = std::max(first, major0 - (windowHi - 1));
    last = std::min(last, major0 - windowLo);
  }
  if (first > last) return;

  // Minor offset at step i: floor((2 i d + n - 1) / 2n), the nearest position
  // with halves going towards the start; carried on incrementally.
  const int64_t twoN = 2 * n;
  const Wide start = Wide(2) * first * minorDelta + (n - 1);
  int64_t offset = FloorDiv(start, twoN);
  int64_t rest = int64_t(start - Wide(offset) * twoN);
  for (int64_t i = first; i <= last; ++i) {
    const int64_t major = major0 + i * majorStep;
    const int64_t minor = minor0 + offset * minorStep;
    if (xMajor)
      plot(major, minor, i);
    else
      plot(minor, major, i);
    rest += 2 * minorDelta;
    if (rest >= twoN) {
      rest -= twoN;
      ++offset;
    }
  }
}

// Draws the segments of one pen operation. Cosmetic pens paint at once; a
// wider pen collects its pixels and paints each one once in Finish.
class Stroker {
 public:
  Stroker(Surface& target, const PenInk& ink, Mix mix, int phase)
      : target_(target), ink_(ink), mix_(mix), phase_(ink.styled() ? phase % ink.period : 0) {}

  void Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeLast) {
    if (!ink_.draws) return;
    const int64_t half = ink_.width / 2;
    DeviceBox window = target_.clip();
    window.left -= ink_.width;
    window.top -= ink_.width;
    window.right += ink_.width;
    window.bottom += ink_.width;
    const int64_t period = ink_.period;
    const int64_t phase = phase_;
    WalkLine(x0, y0, x1, y1, includeLast, window, [&](int64_t x, int64_t y, int64_t step) {
      const bool on = ((phase + step) % period) < ink_.onLength;
      if (!on && !ink_.gapsOpaque) return;
      if (ink_.width <= 1) {
        target_.PutMixed(x, y, mix_, on ? ink_.color : ink_.gapColor);
        return;
      }
      for (int64_t sy = y - half; sy < y - half + ink_.width; ++sy) {
        for (int64_t sx = x - half; sx < x - half + ink_.width; ++sx) {
          if (target_.Inside(sx, sy)) pixels_.push_back({sx, sy, on});
        }
      }
    });
    const int64_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + (includeLast ? 1 : 0);
    phase_ = int((phase_ + steps % period) % period);
  }

  void Finish() {
    if (pixels_.empty()) return;
    // Sorted by position with the pen's own pixels before gap pixels, so that
    // the first of each position wins.
    std::sort(pixels_.begin(), pixels_.end(), [](const Pixel& a, const Pixel& b) {
      if (a.y != b.y) return a.y < b.y;
      if (a.x != b.x) return a.x < b.x;
      return a.on && !b.on;
    });
    for (size_t i = 0; i < pixels_.size(); ++i) {
      const Pixel& p = pixels_[i];
      if (i > 0 && pixels_[i - 1].x == p.x && pixels_[i - 1].y == p.y) continue;
      target_.PutMixed(p.x, p.y, mix_, p.on ? ink_.color : ink_.gapColor);
    }
    pixels_.clear();
  }

  int phase() const { return phase_; }

 private:
  struct Pixel {
    int64_t x;
    int64_t y;
    bool on;
  };
  Surface& target_;
  const PenInk& ink_;
  Mix mix_;
  int phase_;
  std::vector<Pixel> pixels_;
};

// ---------------------------------------------------------------------------
// Polygon fill.

// Fills the pixels whose centres lie inside the polygons under the rule.
void FillEdges(Surface& target, const std::vector<Edge>& edges, FillRule rule, const BrushInk& ink,
               Mix mix) {
  if (edges.empty() || !ink.paints) return;
  int64_t minY = std::numeric_limits<int64_t>::max();
  int64_t maxY = std::numeric_limits<int64_t>::min();
  for (const Edge& e : edges) {
    minY = std::min(minY, e.yTop);
    maxY = std::max(maxY, e.yBottom);
  }
  const DeviceBox& clip = target.clip();
  const int64_t yStart = std::max(minY, clip.top);
  const int64_t yEnd = std::min(maxY, clip.bottom);
  std::vector<std::pair<int64_t, int>> crossings;
  for (int64_t y = yStart; y < yEnd; ++y) {
    crossings.clear();
    for (const Edge& e : edges) {
      if (y < e.yTop || y >= e.yBottom) continue;
      // First pixel whose centre lies at or right of the crossing at y + 0.5:
      // ceil(x(y + 0.5) - 0.5) in exact arithmetic.
      const int64_t h = e.yBottom - e.yTop;
      const Wide numerator =
          Wide(e.xTop) * (2 * h) + Wide(2 * (y - e.yTop) + 1) * (e.xBottom - e.xTop) - h;
      crossings.push_back({CeilDiv(numerator, Wide(2) * h), e.direction});
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    int parity = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      parity ^= 1;
      const bool inside = rule == FillRule::kAlternate ? parity != 0 : winding != 0;
      if (!inside) continue;
      const int64_t x0 = std::max(crossings[i].first, clip.left);
      const int64_t x1 = std::min(crossings[i + 1].first, clip.right);
      if (x0 < x1) BrushSpan(target, y, x0, x1, ink, mix);
    }
  }
}

void AddPolygonEdges(const std::vector<std::pair<int64_t, int64_t>>& points,
                     std::vector<Edge>* edges) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& a = points[i];
    const auto& b = points[(i + 1) % n];
    if (a.second == b.second) continue;
    if (a.second < b.second)
      edges->push_back({a.first, a.second, b.first, b.second, 1});
    else
      edges->push_back({b.first, b.second, a.first, a.second, -1});
  }
}

// ---------------------------------------------------------------------------
// Ellipses.

// Rows of the solid ellipse inscribed in a box: every row of the box holds one
// span, the pixels whose doubled centre offsets (X, Y) from the box centre
// satisfy X^2 / (A + 1)^2 + Y^2 / (B + 1)^2 <= 1, A + 1 and B + 1 being the box
// width and height: the ellipse through the box's outer pixel edges.
class EllipseRows {
 public:
  explicit EllipseRows(const DeviceBox& box) : box_(box) {}
  bool Span(int64_t y, int64_t* x0, int64_t* x1) const {
    if (box_.Empty() || y < box_.top || y >= box_.bottom) return false;
    const int64_t a = box_.right - box_.left - 1;
    const int64_t b = box_.bottom - box_.top - 1;
    const int64_t bigY = 2 * y - (box_.top + box_.bottom - 1);
    const Wide ra2 = Wide(a + 1) * (a + 1);
    const Wide rb2 = Wide(b + 1) * (b + 1);
    const uint64_t q = uint64_t(ra2 * (rb2 - Wide(bigY) * bigY) / rb2);
    uint64_t r = uint64_t(std::sqrt(double(q)));
    while (r > 0 && Wide(r) * r > q)
      --r;
    while (Wide(r + 1) * (r + 1) <= q)
      ++r;
    int64_t bigX = int64_t(r);
    if (((bigX - a) & 1) != 0) --bigX;
    // Every row holds at least its middle pixel or two, and the middle row or
    // rows reach the box's sides, also for very flat ellipses.
    bigX = std::max(bigX, a & 1);
    if (bigY >= -1 && bigY <= 1) bigX = a;
    *x0 = (box_.left + box_.right - 1 - bigX) / 2;
    *x1 = (box_.left + box_.right - 1 + bigX) / 2 + 1;
    return true;
  }
  // The span of row y without the pixels that touch the outside of the
  // ellipse (side by side or above or below).
  bool InteriorSpan(int64_t y, int64_t* x0, int64_t* x1) const {
    int64_t l, r, la, ra, lb, rb;
    if (!Span(y, &l, &r) || !Span(y - 1, &la, &ra) || !Span(y + 1, &lb, &rb)) return false;
    *x0 = std::max({l + 1, la, lb});
    *x1 = std::min({r - 1, ra, rb});
    return *x0 < *x1;
  }

 private:
  DeviceBox box_;
};

// Keeps ellipse boxes inside a range where the squared radii fit the wide type.
int64_t ClampEllipseCoordinate(int64_t v) {
  constexpr int64_t kLimit = int64_t(1) << 30;
  return std::clamp(v, -kLimit, kLimit);
}

// Moves a negative extent to the other edge; returns whether it did.
bool Normalise(int64_t* start, int64_t* size) {
  if (*size >= 0) return false;
  *start += *size;
  *size = -*size;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pens, brushes, fonts, bitmaps.

Pen::Pen(Style style, int32_t width, Color color) : style_(style), width_(width), color_(color) {}

std::unique_ptr<Brush> Brush::Solid(Color color) {
  std::unique_ptr<Brush> brush(new Brush());
  brush->kind_ = Kind::kSolid;
  brush->color_ = KeptColor(color);
  return brush;
}

std::unique_ptr<Brush> Brush::Pattern(const Bitmap& monochrome) {
  std::unique_ptr<Brush> brush(new Brush());
  brush->kind_ = Kind::kPattern;
  if (monochrome.width() <= 0 || monochrome.height() <= 0) return brush;
  for (int y = 0; y < 8; ++y) {
    const int32_t row = y % monochrome.height();
    if (monochrome.bitsPerPixel() == 1) {
      // The first byte of a word-aligned row is its low byte as the pattern
      // formats store it: the leftmost eight pixels.
      brush->pattern_[y] = monochrome.bits()[size_t(row) * size_t(monochrome.bytesPerRow())];
      continue;
    }
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      if (MonoOf(monochrome.GetPixel(x % monochrome.width(), row)) != kBlack)
        bits |= uint8_t(0x80u >> x);
    }
    brush->pattern_[y] = bits;
  }
  return brush;
}

std::unique_ptr<Brush> Brush::Hatched(Hatch hatch, Color color) {
  std::unique_ptr<Brush> brush(new Brush());
  brush->kind_ = Kind::kHatch;
  brush->hatch_ = hatch;
  brush->color_ = KeptColor(color);
  return brush;
}

std::unique_ptr<Brush> Brush::Null() {
  return std::unique_ptr<Brush>(new Brush());
}

Font::Font(const std::string& face, int32_t height, int32_t weight, bool italic,
           int32_t escapement, uint8_t charSet)
    : face_(face),
      height_(height),
      weight_(weight),
      italic_(italic),
      escapement_(escapement),
      charSet_(charSet) {}

std::unique_ptr<Bitmap> Bitmap::Create(int32_t width, int32_t height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  const int64_t stride = bitsPerPixel == 1 ? (int64_t(width) + 15) / 16 * 2 : int64_t(width) * 4;
  if (stride > kMaxBitmapBytes / height) return nullptr;  // never forms a product that overflows
  std::unique_ptr<Bitmap> bitmap(new Bitmap());
  bitmap->width_ = width;
  bitmap->height_ = height;
  bitmap->bpp_ = bitsPerPixel;
  bitmap->stride_ = int32_t(stride);
  bitmap->bits_.assign(size_t(stride * height), 0);
  return bitmap;
}

std::unique_ptr<Bitmap> Bitmap::FromMonochromeRows(int32_t width, int32_t height,
                                                   const uint8_t* rows) {
  std::unique_ptr<Bitmap> bitmap = Create(width, height, 1);
  if (bitmap && rows) std::memcpy(bitmap->bits_.data(), rows, bitmap->bits_.size());
  return bitmap;
}

Color Bitmap::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* row = bits_.data() + size_t(y) * size_t(stride_);
  if (bpp_ == 1) return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? kWhite : kBlack;
  const uint8_t* p = row + size_t(x) * 4;
  return Rgb(p[2], p[1], p[0]);
}

void Bitmap::SetPixel(int32_t x, int32_t y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Surface(this, BitmapBox(this))
      .Put(x, y, bpp_ == 1 ? MonoOf(DrawnColor(color)) : DrawnColor(color));
}

// ---------------------------------------------------------------------------
// The context's state.

namespace {
const Font* DefaultFont() {
  static const Font font("System", 16);
  return &font;
}
}  // namespace

DrawContext::DrawContext() : state_(std::make_unique<State>()) {
  defaultBitmap_ = Bitmap::Create(1, 1, 1);
  state_->bitmap = defaultBitmap_.get();
  state_->pen = StockBlackPen();
  state_->brush = StockWhiteBrush();
  state_->font = DefaultFont();
}

DrawContext::~DrawContext() = default;

Bitmap* DrawContext::SelectBitmap(Bitmap* bitmap) {
  if (bitmap == nullptr) return nullptr;
  return std::exchange(state_->bitmap, bitmap);
}

const Pen* DrawContext::SelectPen(const Pen* pen) {
  if (pen == nullptr) return nullptr;
  state_->stylePhase = 0;
  return std::exchange(state_->pen, pen);
}

const Brush* DrawContext::SelectBrush(const Brush* brush) {
  if (brush == nullptr) return nullptr;
  return std::exchange(state_->brush, brush);
}

const Font* DrawContext::SelectFont(const Font* font) {
  if (font == nullptr) return nullptr;
  return std::exchange(state_->font, font);
}

Bitmap* DrawContext::bitmap() const {
  return state_->bitmap;
}
const Pen* DrawContext::pen() const {
  return state_->pen;
}
const Brush* DrawContext::brush() const {
  return state_->brush;
}
const Font* DrawContext::font() const {
  return state_->font;
}

const Pen* DrawContext::StockBlackPen() {
  static const Pen pen(Pen::Style::kSolid, 0, Rgb(0, 0, 0));
  return &pen;
}
const Pen* DrawContext::StockWhitePen() {
  static const Pen pen(Pen::Style::kSolid, 0, Rgb(255, 255, 255));
  return &pen;
}
const Pen* DrawContext::StockNullPen() {
  static const Pen pen(Pen::Style::kNull, 0, 0);
  return &pen;
}
const Brush* DrawContext::StockBlackBrush() {
  static const std::unique_ptr<Brush> brush = Brush::Solid(Rgb(0, 0, 0));
  return brush.get();
}
const Brush* DrawContext::StockWhiteBrush() {
  static const std::unique_ptr<Brush> brush = Brush::Solid(Rgb(255, 255, 255));
  return brush.get();
}
const Brush* DrawContext::StockNullBrush() {
  static const std::unique_ptr<Brush> brush = Brush::Null();
  return brush.get();
}

Mix DrawContext::SetMix(Mix mix) {
  return std::exchange(state_->mix, mix);
}
Color DrawContext::SetTextColor(Color color) {
  return std::exchange(state_->textColor, KeptColor(color));
}
Color DrawContext::SetBkColor(Color color) {
  return std::exchange(state_->bkColor, KeptColor(color));
}
BkMode DrawContext::SetBkMode(BkMode mode) {
  return std::exchange(state_->bkMode, mode);
}
FillRule DrawContext::SetFillRule(FillRule rule) {
  return std::exchange(state_->fillRule, rule);
}
Mix DrawContext::mix() const {
  return state_->mix;
}
Color DrawContext::textColor() const {
  return state_->textColor;
}
Color DrawContext::bkColor() const {
  return state_->bkColor;
}
BkMode DrawContext::bkMode() const {
  return state_->bkMode;
}
FillRule DrawContext::fillRule() const {
  return state_->fillRule;
}

Point DrawContext::SetViewportOrg(int32_t x, int32_t y) {
  return std::exchange(state_->origin, Point{x, y});
}
Point DrawContext::viewportOrg() const {
  return state_->origin;
}

void DrawContext::IntersectClipRect(const Rect& r) {
  const DeviceBox box = ToDevice(*state_, r);
  state_->clip = state_->clipped ? Intersect(state_->clip, box) : box;
  state_->clipped = true;
}

void DrawContext::ResetClip() {
  state_->clipped = false;
  state_->regioned = false;
  state_->region.clear();
}

void DrawContext::SelectClipRegion(const Rect* rects, int count) {
  state_->clipped = false;
  state_->regioned = true;
  state_->region.clear();
  DeviceBox bounds{0, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const DeviceBox b = ToDevice(*state_, rects[i]);
    if (b.Empty()) continue;
    // Overlapping boxes are harmless: a pixel is inside when any box holds it.
    bounds = state_->region.empty()
                 ? b
                 : DeviceBox{std::min(bounds.left, b.left), std::min(bounds.top, b.top),
                             std::max(bounds.right, b.right), std::max(bounds.bottom, b.bottom)};
    state_->region.push_back(b);
  }
  state_->regionBounds = bounds;
}

// The visible part of a device box: the clip box and, with a region, the
// bounding box of its boxes' intersections with it.
static DeviceBox VisiblePart(const ContextState& s, const DeviceBox& box) {
  const DeviceBox clipped = Intersect(box, EffectiveClip(s));
  if (!s.regioned || clipped.Empty()) return clipped;
  DeviceBox bounds{0, 0, 0, 0};
  bool any = false;
  for (const DeviceBox& b : s.region) {
    const DeviceBox part = Intersect(clipped, b);
    if (part.Empty()) continue;
    bounds =
        any ? DeviceBox{std::min(bounds.left, part.left), std::min(bounds.top, part.top),
                        std::max(bounds.right, part.right), std::max(bounds.bottom, part.bottom)}
            : part;
    any = true;
  }
  return bounds;
}

bool DrawContext::RectVisible(const Rect& r) const {
  if (r.IsEmpty()) return false;
  return !VisiblePart(*state_, ToDevice(*state_, r)).Empty();
}

Rect DrawContext::ClipBox() const {
  const DeviceBox box = VisiblePart(*state_, BitmapBox(state_->bitmap));
  if (box.Empty()) return Rect{};
  auto logical = [](int64_t v, int32_t origin) {
    return int32_t(std::clamp<int64_t>(v - origin, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
  };
  return Rect{logical(box.left, state_->origin.x), logical(box.top, state_->origin.y),
              logical(box.right, state_->origin.x), logical(box.bottom, state_->origin.y)};
}

int DrawContext::SaveDC() {
  saved_.push_back(*state_);
  return int(saved_.size());
}

bool DrawContext::RestoreDC(int level) {
  const int depth = int(saved_.size());
  int index;
  if (level > 0)
    index = level - 1;
  else if (level < 0)
    index = depth + level;
  else
    return false;
  if (index < 0 || index >= depth) return false;
  *state_ = saved_[size_t(index)];
  saved_.resize(size_t(index));
  return true;
}

// ---------------------------------------------------------------------------
// Lines.

bool DrawContext::MoveTo(int32_t x, int32_t y, Point* previous) {
  if (previous) *previous = state_->position;
  state_->position = Point{x, y};
  state_->stylePhase = 0;
  return true;
}

bool DrawContext::LineTo(int32_t x, int32_t y) {
  Surface target = SurfaceOf(*state_);
  const PenInk ink = ResolvePen(state_->pen, *state_, target);
  Stroker stroker(target, ink, state_->mix, state_->stylePhase);
  const Point from = state_->position;
  stroker.Segment(int64_t(from.x) + state_->origin.x, int64_t(from.y) + state_->origin.y,
                  int64_t(x) + state_->origin.x, int64_t(y) + state_->origin.y, false);
  stroker.Finish();
  state_->stylePhase = stroker.phase();
  state_->position = Point{x, y};
  return true;
}

Point DrawContext::CurrentPosition() const {
  return state_->position;
}

bool DrawContext::Polyline(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  Surface target = SurfaceOf(*state_);
  const PenInk ink = ResolvePen(state_->pen, *state_, target);
  Stroker stroker(target, ink, state_->mix, 0);
  const int64_t ox = state_->origin.x;
  const int64_t oy = state_->origin.y;
  for (int i = 0; i + 1 < count; ++i) {
    stroker.Segment(points[i].x + ox, points[i].y + oy, points[i + 1].x + ox, points[i + 1].y + oy,
                    false);
  }
  stroker.Finish();
  return true;
}

bool DrawContext::Polygon(const Point* points, int count) {
  return PolyPolygon(points, &count, 1);
}

bool DrawContext::PolyPolygon(const Point* points, const int* counts, int polygons) {
  if (points == nullptr || counts == nullptr || polygons < 1) return false;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return false;
  }
  Surface target = SurfaceOf(*state_);
  const int64_t ox = state_->origin.x;
  const int64_t oy = state_->origin.y;
  std::vector<std::vector<std::pair<int64_t, int64_t>>> rings(static_cast<size_t>(polygons));
  std::vector<Edge> edges;
  const Point* p = points;
  for (int i = 0; i < polygons; ++i) {
    for (int k = 0; k < counts[i]; ++k, ++p)
      rings[size_t(i)].push_back({p->x + ox, p->y + oy});
    AddPolygonEdges(rings[size_t(i)], &edges);
  }
  FillEdges(target, edges, state_->fillRule, ResolveBrush(state_->brush, *state_, target),
            state_->mix);

  const PenInk ink = ResolvePen(state_->pen, *state_, target);
  Stroker stroker(target, ink, state_->mix, 0);
  for (const auto& ring : rings) {
    for (size_t k = 0; k < ring.size(); ++k) {
      const auto& a = ring[k];
      const auto& b = ring[(k + 1) % ring.size()];
      stroker.Segment(a.first, a.second, b.first, b.second, false);
    }
  }
  stroker.Finish();
  return true;
}

// ---------------------------------------------------------------------------
// Rectangles and ellipses.

bool DrawContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int64_t ox = state_->origin.x;
  const int64_t oy = state_->origin.y;
  const DeviceBox box = NormalisedBox(left + ox, top + oy, right + ox, bottom + oy);
  if (box.Empty()) return true;
  Surface target = SurfaceOf(*state_);
  const PenInk pen = ResolvePen(state_->pen, *state_, target);
  const BrushInk brush = ResolveBrush(state_->brush, *state_, target);
  const Mix mix = state_->mix;

  int64_t inset = 0;
  if (pen.draws && pen.width > 1) {
    inset = pen.width;
    const DeviceBox inner{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
    ForFrame(target, box, inner, target.clip(), [&](int64_t y, int64_t x0, int64_t x1) {
      for (int64_t x = x0; x < x1; ++x)
        target.PutRaw(x, y, ApplyMix(mix, pen.color, target.Get(x, y)));
    });
  } else if (pen.draws) {
    inset = 1;
    Stroker stroker(target, pen, mix, 0);
    const int64_t r = box.right - 1;
    const int64_t b = box.bottom - 1;
    if (box.right - box.left < 2 || box.bottom - box.top < 2) {
      stroker.Segment(box.left, box.top, r, b, true);
    } else {
      stroker.Segment(box.left, box.top, r, box.top, false);
      stroker.Segment(r, box.top, r, b, false);
      stroker.Segment(r, b, box.left, b, false);
      stroker.Segment(box.left, b, box.left, box.top, false);
    }
  }
  if (brush.paints) {
    const DeviceBox interior{box.left + inset, box.top + inset, box.right - inset,
                             box.bottom - inset};
    ForBox(target, interior, target.clip(),
           [&](int64_t y, int64_t x0, int64_t x1) { BrushRun(target, y, x0, x1, brush, mix); });
  }
  return true;
}

bool DrawContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int64_t ox = state_->origin.x;
  const int64_t oy = state_->origin.y;
  const DeviceBox box =
      NormalisedBox(ClampEllipseCoordinate(left + ox), ClampEllipseCoordinate(top + oy),
                    ClampEllipseCoordinate(right + ox), ClampEllipseCoordinate(bottom + oy));
  if (box.Empty()) return true;
  Surface target = SurfaceOf(*state_);
  const PenInk pen = ResolvePen(state_->pen, *state_, target);
  const BrushInk brush = ResolveBrush(state_->brush, *state_, target);
  const Mix mix = state_->mix;
  const EllipseRows outer(box);
  const int64_t shrink = pen.draws ? pen.width - 1 : 0;
  const EllipseRows inner(
      DeviceBox{box.left + shrink, box.top + shrink, box.right - shrink, box.bottom - shrink});

  const DeviceBox& clip = target.clip();
  const int64_t yStart = std::max(box.top, clip.top);
  const int64_t yEnd = std::min(box.bottom, clip.bottom);
  for (int64_t y = yStart; y < yEnd; ++y) {
    int64_t x0 = 0, x1 = 0;
    outer.Span(y, &x0, &x1);
    int64_t i0 = 0, i1 = 0;
    if (pen.draws) {
      if (!inner.InteriorSpan(y, &i0, &i1)) i0 = i1 = x1;
    } else {
      i0 = x0;
      i1 = x1;
    }
    auto outline = [&](int64_t a, int64_t b) {
      target.ForSpans(y, std::max(a, clip.left), std::min(b, clip.right),
                      [&](int64_t s0, int64_t s1) {
                        for (int64_t x = s0; x < s1; ++x)
                          target.PutRaw(x, y, ApplyMix(mix, pen.color, target.Get(x, y)));
                      });
    };
    if (pen.draws) {
      outline(x0, i0);
      outline(i1, x1);
    }
    if (brush.paints) {
      const int64_t f0 = std::max(i0, clip.left);
      const int64_t f1 = std::min(i1, clip.right);
      if (f0 < f1) BrushSpan(target, y, f0, f1, brush, mix);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rectangle fills and feedback.

bool DrawContext::FillRect(const Rect& r, const Brush* brush) {
  if (brush == nullptr) return false;
  Surface target = SurfaceOf(*state_);
  const BrushInk ink = ResolveBrush(brush, *state_, target);
  if (!ink.paints) return true;
  ForBox(target, ToDevice(*state_, r), target.clip(),
         [&](int64_t y, int64_t x0, int64_t x1) { BrushRun(target, y, x0, x1, ink, Mix::kCopy); });
  return true;
}

bool DrawContext::FrameRect(const Rect& r, const Brush* brush, int32_t thicknessX,
                            int32_t thicknessY) {
  if (brush == nullptr || thicknessX < 1 || thicknessY < 1) return false;
  Surface target = SurfaceOf(*state_);
  const BrushInk ink = ResolveBrush(brush, *state_, target);
  if (!ink.paints) return true;
  const DeviceBox box = ToDevice(*state_, r);
  const DeviceBox inner{box.left + thicknessX, box.top + thicknessY, box.right - thicknessX,
                        box.bottom - thicknessY};
  ForFrame(target, box, inner, target.clip(), [&](int64_t y, int64_t x0, int64_t x1) {
    BrushRun(target, y, x0, x1, ink, state_->mix);
  });
  return true;
}

bool DrawContext::InvertRect(const Rect& r) {
  Surface target = SurfaceOf(*state_);
  ForBox(target, ToDevice(*state_, r), target.clip(), [&](int64_t y, int64_t x0, int64_t x1) {
    for (int64_t x = x0; x < x1; ++x)
      target.PutRaw(x, y, ~target.Get(x, y) & kWhite);
  });
  return true;
}

bool DrawContext::DrawFocusRect(const Rect& r) {
  Surface target = SurfaceOf(*state_);
  const DeviceBox box = ToDevice(*state_, r);
  const DeviceBox inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  ForFrame(target, box, inner, target.clip(), [&](int64_t y, int64_t x0, int64_t x1) {
    for (int64_t x = x0 + ((x0 + y) & 1); x < x1; x += 2)
      target.PutRaw(x, y, ~target.Get(x, y) & kWhite);
  });
  return true;
}

Color DrawContext::SetPixel(int32_t x, int32_t y, Color color) {
  Surface target = SurfaceOf(*state_);
  const int64_t dx = int64_t(x) + state_->origin.x;
  const int64_t dy = int64_t(y) + state_->origin.y;
  if (!target.Inside(dx, dy)) return kInvalidColor;
  const Color native = target.Native(color);
  target.PutRaw(dx, dy, native);
  return native;
}

Color DrawContext::GetPixel(int32_t x, int32_t y) const {
  const Surface target = SurfaceOf(*state_);
  const int64_t dx = int64_t(x) + state_->origin.x;
  const int64_t dy = int64_t(y) + state_->origin.y;
  if (!target.Inside(dx, dy)) return kInvalidColor;
  return target.Get(dx, dy);
}

// ---------------------------------------------------------------------------
// Blits.

bool DrawContext::PatBlt(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop) {
  const uint8_t code = uint8_t(rop >> 16);
  if (RopUsesSource(code)) return false;
  Surface target = SurfaceOf(*state_);
  const BrushInk ink = ResolveBrush(state_->brush, *state_, target);
  const bool usesPattern = RopUsesPattern(code);
  if (usesPattern && !ink.paints) return true;
  const int64_t x0 = int64_t(x) + state_->origin.x;
  const int64_t y0 = int64_t(y) + state_->origin.y;
  ForBox(target, NormalisedBox(x0, y0, x0 + w, y0 + h), target.clip(),
         [&](int64_t row, int64_t a, int64_t b) {
           for (int64_t px = a; px < b; ++px) {
             Color p = 0;
             if (usesPattern && !ink.At(px, row, &p)) continue;
             target.PutRaw(px, row, ApplyRop(code, p, 0, target.Get(px, row)));
           }
         });
  return true;
}

bool DrawContext::BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DrawContext& source,
                         int32_t sx, int32_t sy, uint32_t rop) {
  return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

bool DrawContext::StretchBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DrawContext& source,
                             int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  const uint8_t code = uint8_t(rop >> 16);
  if (!RopUsesSource(code)) return PatBlt(x, y, w, h, rop);
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;

  // Negative sizes count from the other edge; opposite signs mirror.
  int64_t dx0 = int64_t(x) + state_->origin.x;
  int64_t dy0 = int64_t(y) + state_->origin.y;
  int64_t dw = w, dh = h;
  int64_t sx0 = int64_t(sx) + source.state_->origin.x;
  int64_t sy0 = int64_t(sy) + source.state_->origin.y;
  int64_t sWidth = sw, sHeight = sh;
  const bool mirrorX = Normalise(&dx0, &dw) != Normalise(&sx0, &sWidth);
  const bool mirrorY = Normalise(&dy0, &dh) != Normalise(&sy0, &sHeight);

  Surface target = SurfaceOf(*state_);
  const DeviceBox area = Intersect(DeviceBox{dx0, dy0, dx0 + dw, dy0 + dh}, target.clip());
  if (area.Empty()) return true;

  // A blit within one bitmap reads from a copy so that overlapping areas move
  // as a whole.
  const Bitmap* sourceBitmap = source.state_->bitmap;
  std::unique_ptr<Bitmap> snapshot;
  if (sourceBitmap == state_->bitmap) {
    snapshot = std::make_unique<Bitmap>(*sourceBitmap);
    sourceBitmap = snapshot.get();
  }
  const Surface sourceSurface(const_cast<Bitmap*>(sourceBitmap), BitmapBox(sourceBitmap));
  const bool sourceMono = sourceSurface.mono();
  const Color sourceBk = DrawnColor(source.state_->bkColor);
  const Color zeroColor = target.Native(state_->textColor);
  const Color oneColor = target.Native(state_->bkColor);

  // Nearest source pixel to each destination pixel's centre.
  auto sourceIndex = [](int64_t i, int64_t destSize, int64_t sourceSize, bool mirror) {
    const int64_t s = FloorDiv(Wide(2 * i + 1) * sourceSize, Wide(2) * destSize);
    return mirror ? sourceSize - 1 - s : s;
  };
  std::vector<int64_t> columns;
  columns.reserve(size_t(area.right - area.left));
  for (int64_t px = area.left; px < area.right; ++px)
    columns.push_back(sx0 + sourceIndex(px - dx0, dw, sWidth, mirrorX));

  const BrushInk ink = ResolveBrush(state_->brush, *state_, target);
  const bool usesPattern = RopUsesPattern(code);
  if (usesPattern && !ink.paints) return true;
  for (int64_t py = area.top; py < area.bottom; ++py) {
    const int64_t srcY = sy0 + sourceIndex(py - dy0, dh, sHeight, mirrorY);
    if (srcY < 0 || srcY >= sourceBitmap->height()) continue;
    target.ForSpans(py, area.left, area.right, [&](int64_t x0, int64_t x1) {
      for (int64_t px = x0; px < x1; ++px) {
        const int64_t srcX = columns[size_t(px - area.left)];
        if (srcX < 0 || srcX >= sourceBitmap->width()) continue;
        Color s = sourceSurface.Get(srcX, srcY);
        if (sourceMono && !target.mono())
          s = s == kBlack ? zeroColor : oneColor;
        else if (!sourceMono && target.mono())
          s = s == sourceBk ? kWhite : kBlack;
        Color p = 0;
        if (usesPattern && !ink.At(px, py, &p)) continue;
        target.PutRaw(px, py, ApplyRop(code, p, s, target.Get(px, py)));
      }
    });
  }
  return true;
}

// ---------------------------------------------------------------------------
// The pixel side of text output.

void DrawContext::PaintText(int64_t x, int64_t y, int32_t cellWidth, int32_t cellHeight,
                            const uint8_t* mask, int32_t maskLeft, int32_t maskTop,
                            int32_t maskWidth, int32_t maskHeight, const Rect* extraClip) {
  Surface target = SurfaceOf(*state_);
  DeviceBox clip = target.clip();
  if (extraClip) clip = Intersect(clip, ToDevice(*state_, *extraClip));
  const Color ink = target.Native(state_->textColor);
  const Color back = target.Native(state_->bkColor);
  const Mix mix = state_->mix;
  const int64_t left = x + state_->origin.x;
  const int64_t top = y + state_->origin.y;
  const DeviceBox maskBox = mask == nullptr ? DeviceBox{}
                                            : DeviceBox{left + maskLeft, top + maskTop,
                                                        left + maskLeft + std::max(maskWidth, 0),
                                                        top + maskTop + std::max(maskHeight, 0)};
  const DeviceBox cellBox =
      state_->bkMode == BkMode::kOpaque
          ? DeviceBox{left, top, left + std::max(cellWidth, 0), top + std::max(cellHeight, 0)}
          : DeviceBox{};
  // Each pixel once: the cell's pixels take ink or background, the ink beyond
  // the cell (overhangs) only ink.
  if (!cellBox.Empty()) {
    ForBox(target, cellBox, clip, [&](int64_t py, int64_t x0, int64_t x1) {
      const bool maskRow = py >= maskBox.top && py < maskBox.bottom;
      const uint8_t* row = maskRow ? mask + size_t(py - maskBox.top) * size_t(maskWidth) : nullptr;
      for (int64_t px = x0; px < x1; ++px) {
        const bool inked =
            maskRow && px >= maskBox.left && px < maskBox.right && row[px - maskBox.left] != 0;
        target.PutRaw(px, py, ApplyMix(mix, inked ? ink : back, target.Get(px, py)));
      }
    });
  }
  if (!maskBox.Empty()) {
    ForBox(target, maskBox, clip, [&](int64_t py, int64_t x0, int64_t x1) {
      const uint8_t* row = mask + size_t(py - maskBox.top) * size_t(maskWidth);
      const bool cellRow = !cellBox.Empty() && py >= cellBox.top && py < cellBox.bottom;
      for (int64_t px = x0; px < x1; ++px) {
        if (row[px - maskBox.left] == 0) continue;
        if (cellRow && px >= cellBox.left && px < cellBox.right) continue;
        target.PutRaw(px, py, ApplyMix(mix, ink, target.Get(px, py)));
      }
    });
  }
}

Rect IntersectRect(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? Rect{} : r;
}

}  // namespace gfx
