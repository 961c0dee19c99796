// What the controls share: their registration and the image list.
#include "platform/controls.h"

#include <algorithm>

#include "platform/controls_internal.h"

namespace ui {

void RegisterControlClasses() {
  // The flag is set before the registrations run, so a call that arrives while they are under way
  // returns at once instead of registering twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterBasicControlClasses();
  RegisterListControlClasses();
  RegisterListViewControlClasses();
  RegisterBarControlClasses();
  RegisterValueControlClasses();
  RegisterTreeControlClass();
}

// A null control is accepted and gets the system font. The result refers to the control's own font
// object, so do not keep it beyond that font's life.
const gfx::Font& ControlFont(const Window* control) {
  if (control && control->GetFont()) return *control->GetFont();
  return gfx::SystemFont(gfx::SystemFontKind::kMenu);
}

// ---------------------------------------------------------------------------
// The image list.

namespace {

constexpr int32_t kMaxImageSide = 256;

// Mixes in quarters: partsOfB must lie in 0 to 4, and the division rounds down. A channel of 200
// against 100 gives (600 + 100) / 4 = 175 for one part and (400 + 200) / 4 = 150 for two.
gfx::Color Blend(gfx::Color a, gfx::Color b, int partsOfB) {
  auto mix = [&](uint8_t x, uint8_t y) { return uint8_t((x * (4 - partsOfB) + y * partsOfB) / 4); };
  return gfx::Rgb(mix(gfx::Red(a), gfx::Red(b)), mix(gfx::Green(a), gfx::Green(b)),
                  mix(gfx::Blue(a), gfx::Blue(b)));
}

}  // namespace

std::unique_ptr<ImageList> ImageList::Create(int32_t width, int32_t height, bool masked) {
  // Add divides by the width, so a list must not come into being with a width of zero.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
  std::unique_ptr<ImageList> list(new ImageList());
  list->width_ = width;
  list->height_ = height;
  list->masked_ = masked;
  return list;
}

// images_ and masks_ run in parallel and only images_ is counted here, so whatever grows or
// shrinks one must do the same to the other.
int ImageList::Count() const {
  return int(images_.size());
}

const gfx::Bitmap* ImageList::image(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return images_[size_t(index)].get();
}

bool ImageList::Replace(int index, const gfx::Bitmap& source, gfx::Color maskColor) {
  if (index < 0 || index >= Count()) return false;
  // Both bitmaps are finished before either is stored, so a failed allocation leaves the slot as
  // it was.
  auto color = gfx::Bitmap::Create(width_, height_, 32);
  auto mask = gfx::Bitmap::Create(width_, height_, 1);
  if (!color || !mask) return false;
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const bool inside = x < source.width() && y < source.height();
      const gfx::Color c = inside ? source.GetPixel(x, y) : gfx::Color(0);
      // A source smaller than the list's size is padded with transparent pixels, a larger one is
      // cropped. In an unmasked list a pixel of the mask colour keeps its colour, and Draw ignores
      // the mask there.
      const bool transparent = !inside || (maskColor != gfx::kInvalidColor && c == maskColor);
      color->SetPixel(x, y, transparent && masked_ ? 0 : c);
      mask->SetPixel(x, y, transparent ? 0xFFFFFF : 0);
    }
  }
  images_[size_t(index)] = std::move(color);
  masks_[size_t(index)] = std::move(mask);
  return true;
}

int ImageList::Add(const gfx::Bitmap& strip, gfx::Color maskColor) {
  // The division drops a partial image at the right: a strip 50 wide in a list 16 wide gives 3
  // images and ignores the last 2 columns.
  const int count = strip.width() / width_;
  if (count <= 0 || strip.height() <= 0) return -1;
  const int first = Count();
  for (int i = 0; i < count; ++i) {
    // Rows a short strip lacks stay transparent (Replace treats what lies
    // outside its source so).
    const int32_t rows = std::min(strip.height(), height_);
    auto piece = gfx::Bitmap::Create(width_, rows, 32);
    if (!piece) return -1;
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < width_; ++x)
        piece->SetPixel(x, y, strip.GetPixel(i * width_ + x, y));
    // Replace only overwrites an existing index, so empty slots are appended for it to fill.
    images_.emplace_back();
    masks_.emplace_back();
    Replace(Count() - 1, *piece, maskColor);
  }
  return first;
}

int ImageList::AddIcon(const gfx::Icon& icon) {
  auto canvas = gfx::Bitmap::Create(width_, height_, 32);
  if (!canvas) return -1;
  // Draw the icon twice, over black and over white: where the two differ the
  // icon is transparent.
  gfx::DrawContext dc;
  dc.SelectBitmap(canvas.get());
  dc.FillRect(Rect{0, 0, width_, height_}, gfx::DrawContext::StockBlackBrush());
  // A failed draw leaves before anything is appended, so the list is unchanged.
  if (!gfx::DrawIcon(dc, 0, 0, icon, width_, height_)) return -1;
  auto overWhite = gfx::Bitmap::Create(width_, height_, 32);
  gfx::DrawContext dc2;
  dc2.SelectBitmap(overWhite.get());
  dc2.FillRect(Rect{0, 0, width_, height_}, gfx::DrawContext::StockWhiteBrush());
  gfx::DrawIcon(dc2, 0, 0, icon, width_, height_);
  images_.emplace_back(gfx::Bitmap::Create(width_, height_, 32));
  masks_.emplace_back(gfx::Bitmap::Create(width_, height_, 1));
  gfx::Bitmap& color = *images_.back();
  gfx::Bitmap& mask = *masks_.back();
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const gfx::Color b = canvas->GetPixel(x, y), w = overWhite->GetPixel(x, y);
      // A pixel the icon covers fully looks the same over both backdrops. One that lets the
      // backdrop through even in part differs and becomes wholly transparent, since the mask has
      // no values in between.
      const bool transparent = b != w;
      color.SetPixel(x, y, transparent ? 0 : b);
      mask.SetPixel(x, y, transparent ? 0xFFFFFF : 0);
    }
  }
  return Count() - 1;
}

bool ImageList::Remove(int index) {
  if (index == -1) {
    images_.clear();
    masks_.clear();
    return true;
  }
  if (index < 0 || index >= Count()) return false;
  // Later images move down by one, so indexes held elsewhere shift: after removing 1, the former
  // image 4 is number 3.
  images_.erase(images_.begin() + index);
  masks_.erase(masks_.begin() + index);
  return true;
}

bool ImageList::Draw(gfx::DrawContext& dc, int index, int32_t x, int32_t y, uint32_t style) const {
  if (index < 0 || index >= Count()) return false;
  const gfx::Bitmap& color = *images_[size_t(index)];
  const gfx::Bitmap& mask = *masks_[size_t(index)];
  // Without a background colour a masked list skips its clear pixels even when kTransparent is not
  // given.
  const bool transparent = masked_ && ((style & kTransparent) || background_ == gfx::kInvalidColor);
  const gfx::Color highlight = GetSysColor(color::kHighlight);
  // Quarters of the highlight colour for Blend; kSelected wins when both styles are set.
  const int blend = (style & kSelected) ? 2 : (style & kFocus) ? 1 : 0;
  for (int32_t row = 0; row < height_; ++row) {
    for (int32_t col = 0; col < width_; ++col) {
      const bool clear = masked_ && mask.GetPixel(col, row) != 0;
      if (clear && transparent) continue;
      gfx::Color c = clear ? background_ : color.GetPixel(col, row);
      // Clear pixels showing the background colour are not tinted, so the highlight follows the
      // image's shape.
      if (blend && !clear) c = Blend(c, highlight, blend);
      dc.SetPixel(x + col, y + row, c);
    }
  }
  return true;
}

}  // namespace ui
