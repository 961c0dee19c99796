// Drawing over a window as it is shown (OverlayContext): a layer per
// top-level window, laid over the image composed from its windows when it is
// presented.
//
// Between presentations the layer's image is what the user sees, the
// windows' composition with the drawings on it, so drawing reads and changes
// the shown pixels. When the windows are composed again the layer becomes
// its difference (XOR) from the composition it was shown over, and that
// difference is laid over the new one: an inversion drawn over a child stays
// an inversion of whatever the child paints next.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/window_internal.h"
#include "platform/window_testing.h"

namespace ui {

namespace {

// XORs the pixels of `from` into `into` over the rows and columns both have.
void XorLayerPixels(gfx::Bitmap& into, const gfx::Bitmap& from) {
  const int32_t width = std::min(into.width(), from.width());
  const int32_t height = std::min(into.height(), from.height());
  const size_t rowBytes = size_t(width) * 4;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* to = into.bits() + size_t(y) * size_t(into.bytesPerRow());
    const uint8_t* src = from.bits() + size_t(y) * size_t(from.bytesPerRow());
    size_t i = 0;
    for (; i + 8 <= rowBytes; i += 8) {
      uint64_t a, b;
      std::memcpy(&a, to + i, 8);
      std::memcpy(&b, src + i, 8);
      a ^= b;
      std::memcpy(to + i, &a, 8);
    }
    for (; i < rowBytes; ++i)
      to[i] ^= src[i];
  }
}

bool LayerIsEmpty(const gfx::Bitmap& b) {
  const uint8_t* p = b.bits();
  const size_t n = b.byteCount();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    if (v != 0) return false;
  }
  for (; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Gives the layer's image the size of the composition, keeping the
// difference where both overlap; the image object stays the same, so that
// open contexts keep drawing into it.
bool FitLayerToComposition(OverlayLayer& layer, const gfx::Bitmap& composed) {
  gfx::Bitmap& image = *layer.image;
  if (image.width() == composed.width() && image.height() == composed.height()) return true;
  std::unique_ptr<gfx::Bitmap> fresh = gfx::Bitmap::Create(composed.width(), composed.height(), 32);
  if (!fresh) return false;
  const int32_t width = std::min(image.width(), fresh->width());
  const int32_t height = std::min(image.height(), fresh->height());
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(fresh->bits() + size_t(y) * size_t(fresh->bytesPerRow()),
                image.bits() + size_t(y) * size_t(image.bytesPerRow()), size_t(width) * 4);
  image = std::move(*fresh);
  return true;
}

}  // namespace

void OverlayTakeDifference(Window* top) {
  Window::Data& d = D(top);
  OverlayLayer* layer = d.overlay.get();
  if (!layer || layer->holdsDifference) return;
  if (d.composed) XorLayerPixels(*layer->image, *d.composed);
  layer->holdsDifference = true;
}

const gfx::Bitmap* OverlayLayOver(Window* top) {
  Window::Data& d = D(top);
  const gfx::Bitmap* composed = d.composed.get();
  OverlayLayer* layer = d.overlay.get();
  if (!layer || !composed) return composed;
  if (!layer->holdsDifference) return layer->image.get();
  if (!FitLayerToComposition(*layer, *composed)) return composed;
  if (layer->open == 0 && LayerIsEmpty(*layer->image)) {
    d.overlay.reset();
    return composed;
  }
  XorLayerPixels(*layer->image, *composed);
  layer->holdsDifference = false;
  return layer->image.get();
}

OverlayContext::OverlayContext(Window* window, Area area)
    : dc_(std::make_unique<gfx::DrawContext>()) {
  // Without a window the context draws into its own one-pixel bitmap.
  if (!IsWindow(window)) return;
  Window* top = window->GetTopLevel();
  Window::Data& td = D(top);
  // Windows beneath have changed since the layer was last shown (which may
  // leave nothing of it).
  const bool recomposed = td.overlay && td.presentDirty && ComposeForPresentation(top);
  if (!td.overlay) {
    // The layer starts as the windows would be presented now.
    const bool current = td.composed && (recomposed || !td.presentDirty) &&
                         td.composed->width() == td.rect.Width() &&
                         td.composed->height() == td.rect.Height();
    const gfx::Bitmap* shown = current ? td.composed.get() : ComposeForPresentation(top);
    if (!shown) return;
    auto layer = std::make_shared<OverlayLayer>();
    layer->image = std::make_unique<gfx::Bitmap>(*shown);
    td.overlay = std::move(layer);
  }
  layer_ = td.overlay;
  top_ = top;
  ++layer_->open;
  dc_->SelectBitmap(layer_->image.get());

  const Point topOrigin = WindowScreenOrigin(top);
  const Point origin =
      area == Area::kWindow ? WindowScreenOrigin(window) : ClientScreenOrigin(window);
  const Point at{origin.x - topOrigin.x, origin.y - topOrigin.y};
  dc_->SetViewportOrg(at.x, at.y);
  const Window::Data& d = D(window);
  dc_->IntersectClipRect(area == Area::kWindow ? Rect{0, 0, d.rect.Width(), d.rect.Height()}
                                               : window->GetClientRect());
  // A child shows only within its ancestors' client areas.
  for (const Window* a = d.parent; a != nullptr; a = D(a).parent) {
    const Point client = ClientScreenOrigin(a);
    const Rect r = a->GetClientRect();
    dc_->IntersectClipRect(Offset(r, client.x - origin.x, client.y - origin.y));
  }
  if (d.font) dc_->SelectFont(d.font);
}

OverlayContext::~OverlayContext() {
  dc_.reset();
  if (!layer_) return;
  --layer_->open;
  // Its window may be gone; then so is its tie to the layer.
  if (IsWindow(top_) && D(top_).overlay == layer_) MarkPresent(top_);
}

namespace testing {

std::unique_ptr<gfx::Bitmap> PresentedImage(Window* top) {
  PresentAll();
  if (!IsWindow(top)) return nullptr;
  const Window::Data& d = D(top->GetTopLevel());
  if (d.overlay && !d.overlay->holdsDifference)
    return std::make_unique<gfx::Bitmap>(*d.overlay->image);
  if (d.composed) return std::make_unique<gfx::Bitmap>(*d.composed);
  return nullptr;
}

}  // namespace testing

}  // namespace ui
