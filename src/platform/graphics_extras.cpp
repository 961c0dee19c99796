// The system's interface fonts, flood fill, icons, the disabled look of
// bitmaps and what the screen answers about colours. All of it draws through
// the context's own operations, so the clip and the raster codes hold.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"

namespace gfx {
namespace {

// Where the source is 0 (black) the brush is painted, where it is 1 (white)
// the destination stays.
constexpr uint32_t kBrushWhereSourceBlack = 0x00B8074A;

// A colour as a bitmap of the given depth stores it.
Color NativeColor(Color color, int bitsPerPixel) {
  if (bitsPerPixel != 1) return DrawnColor(color);
  auto probe = Bitmap::Create(1, 1, 1);
  probe->SetPixel(0, 0, color);
  return probe->GetPixel(0, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface fonts: the faces go through the same mapping as every requested
// face, at the 8-point size of a 96 pixels per inch screen.

const Font& SystemFont(SystemFontKind kind) {
  static const Font menu("MS Sans Serif", -11, 400);
  static const Font smallCaption("MS Sans Serif", -11, 700);
  return kind == SystemFontKind::kSmallCaption ? smallCaption : menu;
}

// ---------------------------------------------------------------------------
// Flood fill.

bool FloodFill(DrawContext& dc, int32_t x, int32_t y, Color color, FloodMode mode) {
  if (dc.GetPixel(x, y) == kInvalidColor) return false;
  const Bitmap* bitmap = dc.bitmap();
  const Point origin = dc.viewportOrg();
  const Rect clip = dc.ClipBox();
  // Device coordinates of the clip box; the start point lies inside it.
  const int64_t left = int64_t(clip.left) + origin.x;
  const int64_t top = int64_t(clip.top) + origin.y;
  const int64_t width = clip.Width();
  const int64_t height = clip.Height();
  const Color match = NativeColor(color, bitmap->bitsPerPixel());
  // Pixels are read through the context, so that whatever it clips away is
  // neither filled nor passed through.
  auto fills = [&](int64_t px, int64_t py) {
    const int64_t lx = px - origin.x, ly = py - origin.y;
    if (lx < INT32_MIN || lx > INT32_MAX || ly < INT32_MIN || ly > INT32_MAX) return false;
    const Color c = dc.GetPixel(int32_t(lx), int32_t(ly));
    if (c == kInvalidColor) return false;
    return (c == match) == (mode == FloodMode::kSurface);
  };
  const int64_t startX = int64_t(x) + origin.x;
  const int64_t startY = int64_t(y) + origin.y;
  if (!fills(startX, startY)) return false;

  // Spans are found first and painted afterwards, since painting changes the
  // colours the search reads.
  std::vector<bool> seen(size_t(width) * size_t(height), false);
  auto mark = [&](int64_t px, int64_t py) -> std::vector<bool>::reference {
    return seen[size_t(py - top) * size_t(width) + size_t(px - left)];
  };
  struct Span {
    int64_t y, x0, x1;
  };
  std::vector<Span> spans;
  std::vector<std::pair<int64_t, int64_t>> pending{{startX, startY}};
  while (!pending.empty()) {
    const auto [sx, sy] = pending.back();
    pending.pop_back();
    if (mark(sx, sy) || !fills(sx, sy)) continue;
    int64_t x0 = sx, x1 = sx + 1;
    while (x0 > left && !mark(x0 - 1, sy) && fills(x0 - 1, sy))
      --x0;
    while (x1 < left + width && !mark(x1, sy) && fills(x1, sy))
      ++x1;
    for (int64_t px = x0; px < x1; ++px)
      mark(px, sy) = true;
    spans.push_back({sy, x0, x1});
    for (const int64_t ny : {sy - 1, sy + 1}) {
      if (ny < top || ny >= top + height) continue;
      // One seed per run of fillable, unseen pixels next to the span.
      bool inRun = false;
      for (int64_t px = x0; px < x1; ++px) {
        const bool open = !mark(px, ny) && fills(px, ny);
        if (open && !inRun) pending.push_back({px, ny});
        inRun = open;
      }
    }
  }
  const Brush* brush = dc.brush();
  for (const Span& s : spans) {
    dc.FillRect(Rect{int32_t(s.x0 - origin.x), int32_t(s.y - origin.y), int32_t(s.x1 - origin.x),
                     int32_t(s.y + 1 - origin.y)},
                brush);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Icons.

std::unique_ptr<Icon> Icon::Create(IconImage small, IconImage large) {
  auto valid = [](const IconImage& image, int32_t size) {
    if (!image.color && !image.mask) return true;
    return image.color && image.mask && image.color->bitsPerPixel() == 32 &&
           image.mask->bitsPerPixel() == 1 && image.color->width() == size &&
           image.color->height() == size && image.mask->width() == size &&
           image.mask->height() == size;
  };
  if (!small.color && !large.color) return nullptr;
  if (!valid(small, kSmallSize) || !valid(large, kLargeSize)) return nullptr;
  std::unique_ptr<Icon> icon(new Icon());
  icon->small_ = std::move(small);
  icon->large_ = std::move(large);
  return icon;
}

const IconImage& Icon::ImageFor(int32_t size) const {
  if (size <= kSmallSize) return small_.color ? small_ : large_;
  return large_.color ? large_ : small_;
}

bool DrawIcon(DrawContext& dc, int32_t x, int32_t y, const Icon& icon, int32_t width,
              int32_t height) {
  if (width <= 0 || height <= 0) width = height = Icon::kLargeSize;
  const IconImage& image = icon.ImageFor(std::max(width, height));
  const int32_t size = image.color->width();
  // The mask keeps the screen where it is 1 (white) and clears it where it is
  // 0 (black); the colour is then XORed in.
  const int saved = dc.SaveDC();
  dc.SetTextColor(kBlack);
  dc.SetBkColor(kWhite);
  DrawContext source;
  source.SelectBitmap(image.mask.get());
  dc.StretchBlt(x, y, width, height, source, 0, 0, size, size, rop::kSrcAnd);
  source.SelectBitmap(image.color.get());
  dc.StretchBlt(x, y, width, height, source, 0, 0, size, size, rop::kSrcInvert);
  dc.RestoreDC(saved);
  return true;
}

// ---------------------------------------------------------------------------
// The disabled look.

bool DrawDisabledBitmap(DrawContext& dc, int32_t x, int32_t y, const Bitmap& bitmap,
                        Color highlight, Color shadow, Color background) {
  const int32_t w = bitmap.width();
  const int32_t h = bitmap.height();
  auto mask = Bitmap::Create(w, h, 1);
  if (!mask) return false;
  const Color paper = NativeColor(background, bitmap.bitsPerPixel());
  for (int32_t py = 0; py < h; ++py) {
    for (int32_t px = 0; px < w; ++px)
      mask->SetPixel(px, py, bitmap.GetPixel(px, py) == paper ? kWhite : kBlack);
  }
  DrawContext source;
  source.SelectBitmap(mask.get());
  const auto highlightBrush = Brush::Solid(highlight);
  const auto shadowBrush = Brush::Solid(shadow);
  const int saved = dc.SaveDC();
  dc.SetTextColor(kBlack);
  dc.SetBkColor(kWhite);
  dc.SelectBrush(highlightBrush.get());
  dc.BitBlt(x + 1, y + 1, w, h, source, 0, 0, kBrushWhereSourceBlack);
  dc.SelectBrush(shadowBrush.get());
  dc.BitBlt(x, y, w, h, source, 0, 0, kBrushWhereSourceBlack);
  dc.RestoreDC(saved);
  return true;
}

std::unique_ptr<Bitmap> MakeDisabledBitmap(const Bitmap& bitmap, Color face, Color highlight,
                                           Color shadow, Color background) {
  auto result = Bitmap::Create(bitmap.width(), bitmap.height(), 32);
  if (!result) return nullptr;
  DrawContext dc;
  dc.SelectBitmap(result.get());
  const auto faceBrush = Brush::Solid(face);
  dc.FillRect(Rect{0, 0, bitmap.width(), bitmap.height()}, faceBrush.get());
  DrawDisabledBitmap(dc, 0, 0, bitmap, highlight, shadow, background);
  return result;
}

// ---------------------------------------------------------------------------
// Screen colours (ScreenCaps, which tests may fix, is with the desktop's
// values in desktop.cpp).

Palette::Palette(std::vector<Color> entries) : entries_(std::move(entries)) {
  for (Color& c : entries_)
    c &= kWhite;
}

size_t Palette::NearestIndex(Color color) const {
  size_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const int64_t dr = int64_t(Red(entries_[i])) - Red(color);
    const int64_t dg = int64_t(Green(entries_[i])) - Green(color);
    const int64_t db = int64_t(Blue(entries_[i])) - Blue(color);
    const int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

const Palette& DefaultPalette() {
  static const Palette palette(
      std::vector<Color>(std::begin(kDefaultPaletteColors), std::end(kDefaultPaletteColors)));
  return palette;
}

namespace {

// The system palette of a screen that draws through one: the default
// palette's 20 colours first (so that their indexes mean the same on every
// screen), then a 6 x 6 x 6 colour cube, then greys up to 256 entries.
Color SystemPaletteEntry(int32_t index) {
  if (index < int32_t(std::size(kDefaultPaletteColors))) return kDefaultPaletteColors[index];
  index -= int32_t(std::size(kDefaultPaletteColors));
  if (index < 216) {
    const auto level = [](int32_t step) { return uint8_t(step * 51); };
    return Rgb(level(index % 6), level(index / 6 % 6), level(index / 36));
  }
  const uint8_t grey = uint8_t(8 + (index - 216) * 12);
  return Rgb(grey, grey, grey);
}

int32_t SystemPaletteSize() {
  const DisplayCaps caps = ScreenCaps();
  if (!caps.usesPalette) return 0;
  return std::clamp(caps.paletteSize, int32_t(0), int32_t(256));
}

}  // namespace

int32_t SystemPaletteEntries(int32_t start, int32_t count, Color* entries) {
  const int32_t size = SystemPaletteSize();
  if (entries == nullptr || start < 0 || count <= 0 || start >= size) return 0;
  const int32_t end = start + std::min(count, size - start);
  for (int32_t i = start; i < end; ++i) entries[i - start] = SystemPaletteEntry(i);
  return end - start;
}

Color PaletteIndexColor(uint16_t index) {
  if (index < SystemPaletteSize()) return SystemPaletteEntry(index);
  return index < std::size(kDefaultPaletteColors) ? kDefaultPaletteColors[index] : kBlack;
}

}  // namespace gfx
