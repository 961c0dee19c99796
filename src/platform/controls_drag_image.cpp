// The drag image: a picture in a top-level window of its own that follows the
// pointer. The window is ours like any other, so it is composed, presented
// and tested off-screen as the rest are; it never takes the activation, and
// the mouse looks through it to the window beneath.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/controls_listview.h"

namespace ui {

namespace {

// Copies a picture into a bitmap of its own and shows that copy in a popup window placed at the
// pointer minus a hot spot. Begin creates the window hidden, then places and shows it; Move and
// Show do nothing unless such a drag is running, and the destructor ends one that still is. A drag
// counts as running only while the window itself exists, so one destroyed from elsewhere ends it
// too.
constexpr const char* kDragImageClass = "SxDragImage";

void EnsureDragImageClass() {
  if (FindWindowClass(kDragImageClass)) return;
  WindowClass cls;
  cls.name = kDragImageClass;
  RegisterWindowClass(cls);
}

// The copy is 32 bits deep and at least 1 by 1, so an empty source still gives a bitmap. A null
// result is passed on, and Begin then refuses to start.
std::unique_ptr<gfx::Bitmap> CopyOfPicture(const gfx::Bitmap& source) {
  auto copy = gfx::Bitmap::Create(std::max(1, source.width()), std::max(1, source.height()), 32);
  if (!copy) return copy;
  if (source.bitsPerPixel() == 32) {
    const size_t row = size_t(source.width()) * 4;
    // Row by row, because the two bitmaps may differ in bytes per row.
    for (int32_t y = 0; y < source.height(); ++y)
      std::memcpy(copy->bits() + size_t(y) * size_t(copy->bytesPerRow()),
                  source.bits() + size_t(y) * size_t(source.bytesPerRow()), row);
  } else {
    for (int32_t y = 0; y < source.height(); ++y)
      for (int32_t x = 0; x < source.width(); ++x)
        copy->SetPixel(x, y, source.GetPixel(x, y));
  }
  return copy;
}

}  // namespace

class DragImage::PictureWindow : public Window {
 public:
  explicit PictureWindow(gfx::Bitmap* picture) : picture_(picture) {}

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case msg::kNcHitTest:
        return ht::kTransparent;
      case msg::kMouseActivate:
        return ma::kNoActivate;
      // Nothing to erase: the window has the picture's size and the paint covers it.
      case msg::kEraseBackground:
        return 1;
      case msg::kPaint: {
        PaintInfo info;
        if (gfx::DrawContext* dc = BeginPaint(&info)) {
          gfx::DrawContext source;
          source.SelectBitmap(picture_);
          dc->BitBlt(0, 0, picture_->width(), picture_->height(), source, 0, 0, gfx::rop::kSrcCopy);
        }
        EndPaint(&info);
        return 0;
      }
      default:
        return Window::WindowProc(message, wParam, lParam);
    }
  }

 private:
  // Not owned: it points at the DragImage's own copy, which must outlive the window.
  gfx::Bitmap* picture_;
};

DragImage::DragImage(const gfx::Bitmap& picture) : picture_(CopyOfPicture(picture)) {}

DragImage::~DragImage() {
  End();
}

// On failure it returns false with window_ and hotSpot_ unchanged, as both are set only after the
// window was created.
bool DragImage::Begin(Point hotSpot, Point screen) {
  if (dragging() || !picture_) return false;
  EnsureDragImageClass();
  auto w = std::make_unique<PictureWindow>(picture_.get());
  const int32_t width = picture_->width(), height = picture_->height();
  // With a hot spot of (5, 5) and the pointer at (100, 80) the window's corner goes to (95, 75).
  const Point at{screen.x - hotSpot.x, screen.y - hotSpot.y};
  // Hidden at first, so that showing it above the rest activates nothing.
  if (!w->Create(kDragImageClass, "", ws::kPopup,
                 wsx::kTopMost | wsx::kToolWindow | wsx::kTransparent,
                 Rect{at.x, at.y, at.x + width, at.y + height}, nullptr, 0))
    return false;
  window_ = std::move(w);
  hotSpot_ = hotSpot;
  window_->SetWindowPos(kInsertTopMost, at.x, at.y, width, height,
                        swp::kNoActivate | swp::kShowWindow);
  return true;
}

void DragImage::Move(Point screen) {
  if (!dragging()) return;
  window_->SetWindowPos(nullptr, screen.x - hotSpot_.x, screen.y - hotSpot_.y, 0, 0,
                        swp::kNoSize | swp::kNoZOrder | swp::kNoActivate);
}

void DragImage::Show(bool show) {
  if (!dragging()) return;
  if (show)
    window_->SetWindowPos(kInsertTopMost, 0, 0, 0, 0,
                          swp::kNoMove | swp::kNoSize | swp::kNoActivate | swp::kShowWindow);
  else
    window_->Show(sw::kHide);
}

void DragImage::End() {
  // A window already destroyed elsewhere is only released here.
  if (window_ && IsWindow(window_.get())) window_->Destroy();
  window_.reset();
}

bool DragImage::dragging() const {
  return window_ && IsWindow(window_.get());
}

Window* DragImage::window() const {
  return dragging() ? window_.get() : nullptr;
}

}  // namespace ui
