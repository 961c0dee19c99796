// Reading what the screen shows under a rectangle: the display's own pixels
// when there is a display, else what it would show, our shown top-level
// windows composed bottom to top over the desktop colour.
#include <QtCore/QRect>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/window_internal.h"

namespace ui {

namespace {

// The largest side read: the largest window there can be.
constexpr int64_t kMaxScreenReadSide = 1 << 15;

// Copies the part of `from` (its top-left at screen point fromOrigin) that
// lies in `out` (its top-left at outOrigin).
void CopyScreenPixels(gfx::Bitmap& out, Point outOrigin, const gfx::Bitmap& from,
                      Point fromOrigin) {
  const int64_t left = std::max<int64_t>(outOrigin.x, fromOrigin.x);
  const int64_t top = std::max<int64_t>(outOrigin.y, fromOrigin.y);
  const int64_t right =
      std::min<int64_t>(int64_t(outOrigin.x) + out.width(), int64_t(fromOrigin.x) + from.width());
  const int64_t bottom =
      std::min<int64_t>(int64_t(outOrigin.y) + out.height(), int64_t(fromOrigin.y) + from.height());
  if (right <= left || bottom <= top) return;
  for (int64_t y = top; y < bottom; ++y) {
    uint8_t* to = out.bits() + size_t(y - outOrigin.y) * size_t(out.bytesPerRow()) +
                  size_t(left - outOrigin.x) * 4;
    const uint8_t* row = from.bits() + size_t(y - fromOrigin.y) * size_t(from.bytesPerRow()) +
                         size_t(left - fromOrigin.x) * 4;
    std::memcpy(to, row, size_t(right - left) * 4);
  }
}

void ComposeDesktop(const Rect& area, gfx::Bitmap& out) {
  const gfx::Color desktop = GetSysColor(color::kBackground);
  for (int32_t y = 0; y < out.height(); ++y) {
    uint8_t* row = out.bits() + size_t(y) * size_t(out.bytesPerRow());
    for (int32_t x = 0; x < out.width(); ++x) {
      row[x * 4 + 0] = gfx::Blue(desktop);
      row[x * 4 + 1] = gfx::Green(desktop);
      row[x * 4 + 2] = gfx::Red(desktop);
      row[x * 4 + 3] = 0;
    }
  }
  const Point origin{area.left, area.top};
  const std::vector<Window*> tops = Window::TopLevelWindows();  // top first
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* top = *it;
    // What a presentation would show: a hidden, minimised or not redrawn
    // window is not on the screen.
    if (!IsWindow(top) || !top->IsVisible() || top->IsMinimized() || !top->redraw()) continue;
    const Rect where = top->GetWindowRect();
    if (Intersection(where, area).IsEmpty()) continue;
    const std::unique_ptr<gfx::Bitmap> image = top->ComposeImage();
    if (image) CopyScreenPixels(out, origin, *image, Point{where.left, where.top});
  }
}

// The display's pixels of the part of the area on its screens; the rest
// stays black. False when the display gives nothing.
bool GrabDisplay(const Rect& area, gfx::Bitmap& out) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  // Under X every screen is a part of one root window, and the toolkit reads
  // the root in its own coordinates; elsewhere a screen is read by itself.
  const bool rootCoordinates = QGuiApplication::platformName() == QLatin1String("xcb");
  if (!rootCoordinates) {
    if (QScreen* under = QGuiApplication::screenAt(QPoint(area.left, area.top))) screen = under;
  }
  const QRect desktop = rootCoordinates ? screen->virtualGeometry() : screen->geometry();
  const QRect wanted = QRect(area.left, area.top, area.Width(), area.Height()).intersected(desktop);
  if (wanted.isEmpty()) return true;
  const QPoint offset = rootCoordinates ? QPoint(0, 0) : desktop.topLeft();
  const QPixmap shot = screen->grabWindow(0, wanted.x() - offset.x(), wanted.y() - offset.y(),
                                          wanted.width(), wanted.height());
  if (shot.isNull()) return false;
  const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
  const int width = std::min(image.width(), wanted.width());
  const int height = std::min(image.height(), wanted.height());
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = image.constScanLine(y);
    uint8_t* to = out.bits() + size_t(wanted.y() - area.top + y) * size_t(out.bytesPerRow()) +
                  size_t(wanted.x() - area.left) * 4;
    // The toolkit's 32-bit RGB is blue, green, red, 0xFF in memory here: the
    // same bytes as ours but for the unused one, which we keep 0.
    for (int x = 0; x < width; ++x) {
      to[x * 4 + 0] = from[x * 4 + 0];
      to[x * 4 + 1] = from[x * 4 + 1];
      to[x * 4 + 2] = from[x * 4 + 2];
      to[x * 4 + 3] = 0;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<gfx::Bitmap> ReadScreen(const Rect& screenRect) {
  const int64_t width = int64_t(screenRect.right) - screenRect.left;
  const int64_t height = int64_t(screenRect.bottom) - screenRect.top;
  if (width <= 0 || height <= 0 || width > kMaxScreenReadSide || height > kMaxScreenReadSide)
    return nullptr;
  EnsurePlatform();
  std::unique_ptr<gfx::Bitmap> out = gfx::Bitmap::Create(int32_t(width), int32_t(height), 32);
  if (!out) return nullptr;
  if (HasDisplay()) return GrabDisplay(screenRect, *out) ? std::move(out) : nullptr;
  ComposeDesktop(screenRect, *out);
  return out;
}

}  // namespace ui
