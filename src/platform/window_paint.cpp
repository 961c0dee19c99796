// Painting: update regions and the paint message, the window's own image and
// its contexts, non-client painting, scrolling a window's contents, window
// scroll bars, and the composition of a top-level window's image from its
// descendants for presentation.
#include <algorithm>
#include <cstring>

#include "platform/window_internal.h"

namespace ui {

namespace {

// A paint context holds the image it draws into until EndPaint, so that a
// handler destroying the window in the middle of painting (from its erase
// handler, say) leaves the painter drawing into an image nobody shows.
struct OpenPaint {
  Window* window = nullptr;
  std::shared_ptr<gfx::Bitmap> image;
  std::unique_ptr<gfx::DrawContext> dc;
};
struct PaintContexts {
  std::vector<OpenPaint> open;
};
PaintContexts& Contexts() {
  static PaintContexts* contexts = new PaintContexts;
  return *contexts;
}

bool HasNonClientArea(const Window::Data& d) {
  return d.client.left > 0 || d.client.top > 0 || d.client.right < d.rect.Width() ||
         d.client.bottom < d.rect.Height();
}

Window* FindPaint(Window* w) {
  Window::Data& d = D(w);
  if (!(d.style & ws::kVisible) || !d.redraw) return nullptr;
  if (d.ncDirty && !HasNonClientArea(d)) d.ncDirty = false;
  if (!d.update.empty() || d.ncDirty) return w;
  for (Window* c : d.children)
    if (Window* found = FindPaint(c)) return found;
  return nullptr;
}

// Copies the pixels of src's rectangle r to dst at (x, y); both 32-bit,
// everything already clipped.
void CopyPixels(gfx::Bitmap& dst, int32_t x, int32_t y, const gfx::Bitmap& src, const Rect& r) {
  for (int32_t row = 0; row < r.Height(); ++row) {
    const uint8_t* from =
        src.bits() + size_t(r.top + row) * size_t(src.bytesPerRow()) + size_t(r.left) * 4;
    uint8_t* to = dst.bits() + size_t(y + row) * size_t(dst.bytesPerRow()) + size_t(x) * 4;
    std::memmove(to, from, size_t(r.Width()) * 4);
  }
}

// Writes w and its visible descendants, limited to clip, into the pixels of
// out still open (out's coordinates, w's top-left at `at`); what it writes
// leaves *open. Front to back: the children, top of Z order first, then w's
// own image. Every pixel is copied once and ends as drawing back to front
// would leave it, since a window's image covers all of it.
void ComposeInto(gfx::Bitmap& out, Window* w, Point at, const Rect& clip, std::vector<Rect>* open) {
  Window::Data& d = D(w);
  if (!(d.style & ws::kVisible) || open->empty()) return;
  const Rect box{at.x, at.y, at.x + d.rect.Width(), at.y + d.rect.Height()};
  const Rect visible = Intersection(box, clip);
  if (visible.IsEmpty()) return;
  const Rect clientClip = Intersection(Offset(d.client, at.x, at.y), clip);
  if (!clientClip.IsEmpty()) {
    for (Window* c : d.children)
      ComposeInto(out, c,
                  Point{at.x + d.client.left + D(c).rect.left, at.y + d.client.top + D(c).rect.top},
                  clientClip, open);
  }
  if (!d.image) return;
  const Rect own =
      Intersection(visible, Rect{at.x, at.y, at.x + d.image->width(), at.y + d.image->height()});
  bool wrote = false;
  for (const Rect& r : *open) {
    const Rect part = Intersection(r, own);
    if (part.IsEmpty()) continue;
    CopyPixels(out, part.left, part.top, *d.image, Offset(part, -at.x, -at.y));
    wrote = true;
  }
  if (wrote) *open = SubtractRect(*open, own);
}

// The image of a top-level window with its descendants, into out (of the
// window's size); pixels no window covers are black.
void ComposeTopLevel(Window* top, gfx::Bitmap& out) {
  Window::Data& d = D(top);
  std::vector<Rect> open{Rect{0, 0, out.width(), out.height()}};
  const uint32_t style = d.style;
  d.style |= ws::kVisible;  // a hidden window still composes its own image
  ComposeInto(out, top, Point{0, 0}, open.front(), &open);
  d.style = style;
  for (const Rect& r : open)
    for (int32_t row = r.top; row < r.bottom; ++row)
      std::memset(out.bits() + size_t(row) * size_t(out.bytesPerRow()) + size_t(r.left) * 4, 0,
                  size_t(r.Width()) * 4);
}

std::unique_ptr<gfx::DrawContext> ContextOver(Window* w, bool clientOnly) {
  Window::Data& d = D(w);
  auto dc = std::make_unique<gfx::DrawContext>();
  if (d.image) dc->SelectBitmap(d.image.get());
  if (clientOnly) {
    dc->SetViewportOrg(d.client.left, d.client.top);
    // Without a frame the image is the client area, and its own bounds clip,
    // also after a resize.
    if (HasNonClientArea(d)) dc->IntersectClipRect(w->GetClientRect());
  }
  if (d.font) dc->SelectFont(d.font);
  return dc;
}

void PaintNonClient(Window* w) {
  Window::Data& d = D(w);
  d.ncDirty = false;
  if (!HasNonClientArea(d) || !d.image) return;
  auto dc = ContextOver(w, false);
  // Held until the handler returns, whatever it does to the window.
  const std::shared_ptr<gfx::Bitmap> hold = d.image;
  const Rect whole{0, 0, d.rect.Width(), d.rect.Height()};
  const std::vector<Rect> frame = SubtractRect({whole}, d.client);
  dc->SelectClipRegion(frame.data(), int(frame.size()));
  w->Send(msg::kNcPaint, reinterpret_cast<WPARAM>(dc.get()), 0);
}

}  // namespace

Window* NextWindowToPaint() {
  for (Window* top : P().topLevels)
    if (Window* w = FindPaint(top)) return w;
  return nullptr;
}

void ResizeImage(Window* w) {
  Window::Data& d = D(w);
  const int32_t width = d.rect.Width();
  const int32_t height = d.rect.Height();
  if (d.image && d.image->width() == width && d.image->height() == height) return;
  // An empty window keeps the image it had: contexts handed out over it
  // still point at it, and nothing of it shows.
  if (width <= 0 || height <= 0) return;
  std::unique_ptr<gfx::Bitmap> fresh = gfx::Bitmap::Create(width, height, 32);
  if (!fresh) return;
  d.ncDirty = true;
  if (!d.image) {
    d.image = std::move(fresh);
    return;
  }
  // What the client showed stays where the client is now, so a frame change
  // does not blank a window that has nothing to repaint.
  const gfx::Bitmap& old = *d.image;
  const Rect client = Intersection(d.client, Rect{0, 0, width, height});
  Rect from{0, 0, std::min(client.Width(), old.width()), std::min(client.Height(), old.height())};
  from = Intersection(from, Rect{0, 0, old.width(), old.height()});
  if (!from.IsEmpty()) CopyPixels(*fresh, client.left, client.top, old, from);
  // The image object stays where it is and takes the new pixels, so a
  // context from GetDC or BeginPaint held across the resize draws into the
  // window's current image rather than into freed memory.
  *d.image = std::move(*fresh);
}

void MarkPresent(Window* w) {
  if (!w || !IsWindow(w)) return;
  D(w->GetTopLevel()).presentDirty = true;
}

void PresentAll() {
  for (Window* top : std::vector<Window*>(P().topLevels)) {
    if (!IsWindow(top)) continue;
    Window::Data& d = D(top);
    if (!d.presentDirty) continue;
    d.presentDirty = false;
    const bool shown = (d.style & ws::kVisible) && !d.minimized && d.redraw;
    if (!shown) {
      if (d.host) d.host->SetVisible(false);
      continue;
    }
    if (!d.created || d.rect.IsEmpty()) continue;
    if (d.ncDirty) PaintNonClient(top);
    // The non-client handler may have destroyed the window, and with it d.
    if (!IsWindow(top)) continue;
    const gfx::Bitmap* image = ComposeForPresentation(top);
    if (!image) continue;
    if (!d.host) d.host = MakeHostWindow(top);
    if (d.host) d.host->Present(*image, top->GetWindowRect());
  }
}

const gfx::Bitmap* ComposeForPresentation(Window* top) {
  Window::Data& d = D(top);
  if (d.rect.IsEmpty()) return nullptr;
  OverlayTakeDifference(top);
  // The frame's composed image is kept from one presentation to the next
  // rather than made afresh: a whole frame of new memory costs more to
  // allocate and clear than composing it.
  if (!d.composed || d.composed->width() != d.rect.Width() ||
      d.composed->height() != d.rect.Height()) {
    d.composed = gfx::Bitmap::Create(d.rect.Width(), d.rect.Height(), 32);
    if (!d.composed) return nullptr;
  }
  ComposeTopLevel(top, *d.composed);
  return OverlayLayOver(top);
}

// Invalidation.

void Window::Invalidate(const Rect* rect, bool erase) {
  Data& d = *d_;
  if (!d.created) return;
  const Rect client = GetClientRect();
  const Rect r = rect ? Intersection(*rect, client) : client;
  if (r.IsEmpty()) return;
  AddRect(&d.update, r);
  if (erase) d.erase = true;
}

void Window::InvalidateRegion(const std::vector<Rect>& rects, bool erase) {
  for (const Rect& r : rects)
    Invalidate(&r, erase);
}

void Window::Validate(const Rect* rect) {
  Data& d = *d_;
  if (!rect) {
    d.update.clear();
    d.erase = false;
    return;
  }
  d.update = SubtractRect(d.update, *rect);
  if (d.update.empty()) d.erase = false;
}

bool Window::HasUpdate() const {
  return !d_->update.empty();
}

std::vector<Rect> Window::GetUpdateRegion() const {
  return d_->update;
}

void Window::Update() {
  Data& d = *d_;
  if (!d.created || !IsVisible() || !d.redraw) return;
  if (d.update.empty() && !(d.ncDirty && HasNonClientArea(d))) return;
  Send(msg::kPaint);
  if (IsWindow(this)) {
    MarkPresent(this);
    PresentAll();
  }
}

void Window::SetRedraw(bool on) {
  d_->redraw = on;
  if (on) MarkPresent(this);
}

bool Window::redraw() const {
  return d_->redraw;
}

gfx::DrawContext* Window::BeginPaint(PaintInfo* info) {
  Data& d = *d_;
  if (!info || !d.created) return nullptr;
  if (d.ncDirty) PaintNonClient(this);
  auto dc = ContextOver(this, true);
  std::shared_ptr<gfx::Bitmap> hold = d.image;
  info->region = d.update;
  Rect bounds;
  for (const Rect& r : d.update) {
    if (bounds.IsEmpty()) {
      bounds = r;
      continue;
    }
    bounds = Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
  }
  info->paint = bounds;
  dc->SelectClipRegion(d.update.data(), int(d.update.size()));
  const bool erase = d.erase;
  d.update.clear();
  d.erase = false;
  info->erase = false;
  if (erase) info->erase = Send(msg::kEraseBackground, reinterpret_cast<WPARAM>(dc.get()), 0) == 0;
  info->dc = dc.get();
  Contexts().open.push_back(OpenPaint{this, std::move(hold), std::move(dc)});
  return info->dc;
}

void Window::EndPaint(PaintInfo* info) {
  if (!info) return;
  auto& open = Contexts().open;
  for (auto it = open.begin(); it != open.end(); ++it)
    if (it->dc.get() == info->dc) {
      open.erase(it);
      break;
    }
  info->dc = nullptr;
  MarkPresent(this);
}

std::unique_ptr<gfx::DrawContext> Window::GetDC() {
  MarkPresent(this);
  return ContextOver(this, true);
}

std::unique_ptr<gfx::DrawContext> Window::GetWindowDC() {
  MarkPresent(this);
  return ContextOver(this, false);
}

void Window::ReleaseDC(std::unique_ptr<gfx::DrawContext> dc) {
  dc.reset();
  MarkPresent(this);
}

gfx::Bitmap* Window::image() {
  return d_->image.get();
}

std::unique_ptr<gfx::Bitmap> Window::ComposeImage() {
  Data& d = *d_;
  if (!d.created || d.rect.IsEmpty()) return nullptr;
  if (d.ncDirty) PaintNonClient(this);
  if (!IsWindow(this)) return nullptr;
  std::unique_ptr<gfx::Bitmap> out = gfx::Bitmap::Create(d.rect.Width(), d.rect.Height(), 32);
  if (!out) return nullptr;
  ComposeTopLevel(this, *out);
  return out;
}

// Scrolling.

void Window::ScrollWindow(int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip) {
  Data& d = *d_;
  if (!d.created || (dx == 0 && dy == 0)) return;
  const Rect client = GetClientRect();
  const Rect area = scroll ? Intersection(*scroll, client) : client;
  const Rect limit = clip ? Intersection(*clip, client) : client;
  const Rect target = Intersection(area, limit);
  if (target.IsEmpty()) return;
  // Pixels move within the area; the destination is limited to the clip.
  const Rect dest = Intersection(Offset(area, dx, dy), target);
  if (d.image && !dest.IsEmpty()) {
    const Rect src = Offset(dest, -dx, -dy);
    std::unique_ptr<gfx::Bitmap> copy = gfx::Bitmap::Create(src.Width(), src.Height(), 32);
    if (copy) {
      CopyPixels(*copy, 0, 0, *d.image, Offset(src, d.client.left, d.client.top));
      CopyPixels(*d.image, dest.left + d.client.left, dest.top + d.client.top, *copy,
                 Rect{0, 0, src.Width(), src.Height()});
    }
  }
  // A pending update inside the area moves with the pixels.
  std::vector<Rect> moved;
  for (const Rect& u : d.update) {
    const Rect inside = Intersection(u, area);
    for (const Rect& rest : SubtractRect({u}, area))
      AddRect(&moved, rest);
    if (!inside.IsEmpty()) AddRect(&moved, Intersection(Offset(inside, dx, dy), area));
  }
  d.update = moved;
  // Only the strip the moved pixels left uncovered needs painting.
  for (const Rect& strip : SubtractRect({target}, dest))
    Invalidate(&strip, true);
  if (!scroll) {
    for (Window* c : d.children) {
      Data& cd = D(c);
      cd.rect = Offset(cd.rect, dx, dy);
    }
  }
  MarkPresent(this);
}

// Scroll bars.

int32_t Window::SetScrollInfo(int bar, const ScrollInfo& info, bool redraw) {
  if (bar != sb::kHorz && bar != sb::kVert) return 0;
  Data& d = *d_;
  ScrollInfo& s = d.bars[size_t(bar)];
  if (info.mask & ScrollInfo::kRange) {
    s.min = info.min;
    s.max = std::max(info.min, info.max);
  }
  if (info.mask & ScrollInfo::kPage) s.page = info.page;
  if (info.mask & ScrollInfo::kPos) s.pos = info.pos;
  const int64_t span = int64_t(s.max) - s.min + 1;
  if (int64_t(s.page) > span) s.page = uint32_t(span);
  const int64_t highest = int64_t(s.max) - std::max<int64_t>(int64_t(s.page) - 1, 0);
  s.pos = int32_t(std::clamp<int64_t>(s.pos, s.min, std::max<int64_t>(s.min, highest)));
  s.trackPos = s.pos;
  if (redraw) {
    d.ncDirty = true;
    MarkPresent(this);
  }
  return s.pos;
}

bool Window::GetScrollInfo(int bar, ScrollInfo* info) const {
  if ((bar != sb::kHorz && bar != sb::kVert) || !info) return false;
  const uint32_t mask = info->mask;
  const ScrollInfo& s = d_->bars[size_t(bar)];
  if (mask & ScrollInfo::kRange) {
    info->min = s.min;
    info->max = s.max;
  }
  if (mask & ScrollInfo::kPage) info->page = s.page;
  if (mask & ScrollInfo::kPos) info->pos = s.pos;
  if (mask & ScrollInfo::kTrackPos) info->trackPos = s.trackPos;
  return true;
}

int32_t Window::SetScrollPos(int bar, int32_t pos, bool redraw) {
  const int32_t old = GetScrollPos(bar);
  ScrollInfo info;
  info.mask = ScrollInfo::kPos;
  info.pos = pos;
  SetScrollInfo(bar, info, redraw);
  return old;
}

int32_t Window::GetScrollPos(int bar) const {
  if (bar != sb::kHorz && bar != sb::kVert) return 0;
  return d_->bars[size_t(bar)].pos;
}

void Window::SetScrollRange(int bar, int32_t min, int32_t max, bool redraw) {
  ScrollInfo info;
  info.mask = ScrollInfo::kRange;
  info.min = min;
  info.max = max;
  SetScrollInfo(bar, info, redraw);
}

void Window::ShowScrollBar(int bar, bool show) {
  Data& d = *d_;
  for (int b = 0; b < 2; ++b) {
    if (bar != b && bar != sb::kBoth) continue;
    const uint32_t bit = b == sb::kVert ? ws::kVScroll : ws::kHScroll;
    d.barShown[size_t(b)] = show;
    if (show) d.style |= bit;
  }
  SetWindowPos(nullptr, 0, 0, 0, 0,
               swp::kNoMove | swp::kNoSize | swp::kNoZOrder | swp::kFrameChanged);
}

}  // namespace ui
