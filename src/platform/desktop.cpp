// What the program reads of the desktop beyond colours and metrics: the
// screens and their work areas, a few desktop settings, the wall clock and
// what the screen answers to drawing code; and the values tests fix in their
// place.
#include <QtCore/QRect>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_internal.h"
#include "platform/window_testing.h"

namespace ui {

namespace {

// What tests fixed; nothing fixed means the toolkit's (or the built-in)
// values.
struct FixedDesktopValues {
  bool clockFixed = false;
  int64_t clockSeconds = 0;  // the wall clock when it was fixed ...
  uint32_t clockTick = 0;    // ... at this tick of the platform clock
  bool submenuDelayFixed = false;
  std::optional<std::string> submenuDelay;
  bool gradientCaptions = true;
  std::vector<ScreenArea> screens;  // empty: the toolkit's
  Rect workAreaBefore;              // GetWorkArea's before screens were fixed
  std::optional<gfx::DisplayCaps> caps;
};

FixedDesktopValues& FixedDesktop() {
  static FixedDesktopValues values;
  return values;
}

Rect RectOf(const QRect& r) {
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Squared distance from a point to the nearest pixel of a rectangle.
int64_t DistanceToScreen(Point p, const Rect& r) {
  auto axis = [](int64_t v, int64_t low, int64_t high) -> int64_t {  // [low, high)
    if (v < low) return low - v;
    if (v >= high) return v - (high - 1);
    return 0;
  };
  const int64_t dx = axis(p.x, r.left, r.right);
  const int64_t dy = axis(p.y, r.top, r.bottom);
  return dx * dx + dy * dy;
}

// Squared distance between the nearest pixels of two rectangles.
int64_t DistanceBetween(const Rect& a, const Rect& b) {
  auto gap = [](int64_t aLow, int64_t aHigh, int64_t bLow, int64_t bHigh) -> int64_t {
    if (aHigh <= bLow) return bLow - (aHigh - 1);
    if (bHigh <= aLow) return aLow - (bHigh - 1);
    return 0;
  };
  const int64_t dx = gap(a.left, a.right, b.left, b.right);
  const int64_t dy = gap(a.top, a.bottom, b.top, b.bottom);
  return dx * dx + dy * dy;
}

int64_t OverlapArea(const Rect& a, const Rect& b) {
  const int64_t w = int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
  const int64_t h = int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

const ScreenArea& PrimaryOf(const std::vector<ScreenArea>& screens) {
  for (const ScreenArea& s : screens)
    if (s.primary) return s;
  return screens.front();
}

}  // namespace

void ResetDesktopState() {
  // GetWorkArea's own value has just been reset with the metrics.
  FixedDesktop() = FixedDesktopValues{};
}

// ---------------------------------------------------------------------------
// Screens.

std::vector<ScreenArea> GetScreens() {
  const FixedDesktopValues& fixed = FixedDesktop();
  if (!fixed.screens.empty()) return fixed.screens;
  std::vector<ScreenArea> screens;
  if (HasDisplay()) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
      screens.push_back(ScreenArea{RectOf(screen->geometry()), RectOf(screen->availableGeometry()),
                                   screen == primary});
  }
  if (screens.empty()) {
    const Size size = GetScreenSize();
    screens.push_back(ScreenArea{Rect{0, 0, size.cx, size.cy}, GetWorkArea(), true});
  }
  return screens;
}

Rect GetWorkAreaNearest(Point screenPoint) {
  const std::vector<ScreenArea> screens = GetScreens();
  const ScreenArea* best = &screens.front();
  int64_t bestDistance = INT64_MAX;
  for (const ScreenArea& s : screens) {
    const int64_t d = DistanceToScreen(screenPoint, s.bounds);
    if (d < bestDistance) {
      bestDistance = d;
      best = &s;
    }
  }
  return best->workArea;
}

Rect GetWorkAreaNearest(const Rect& screenRect) {
  if (screenRect.IsEmpty()) return GetWorkAreaNearest(Point{screenRect.left, screenRect.top});
  const std::vector<ScreenArea> screens = GetScreens();
  const ScreenArea* best = nullptr;
  int64_t bestOverlap = 0;
  for (const ScreenArea& s : screens) {
    const int64_t overlap = OverlapArea(screenRect, s.bounds);
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = &s;
    }
  }
  if (best == nullptr) {
    int64_t bestDistance = INT64_MAX;
    for (const ScreenArea& s : screens) {
      const int64_t d = DistanceBetween(screenRect, s.bounds);
      if (d < bestDistance) {
        bestDistance = d;
        best = &s;
      }
    }
  }
  return best->workArea;
}

// ---------------------------------------------------------------------------
// Settings and the clock.

std::optional<std::string> GetSubmenuShowDelay() {
  const FixedDesktopValues& fixed = FixedDesktop();
  if (fixed.submenuDelayFixed) return fixed.submenuDelay;
  // The toolkit's GUI layer keeps no such delay (only its widget styles do),
  // so the desktop has none to give.
  return std::nullopt;
}

bool GetGradientCaptions() {
  return FixedDesktop().gradientCaptions;
}

int64_t GetWallClockSeconds() {
  const FixedDesktopValues& fixed = FixedDesktop();
  if (fixed.clockFixed) {
    // Signed, so that a test clock started again below the fixing tick moves
    // the wall clock back rather than decades on.
    const int64_t ms = int32_t(NowTick() - fixed.clockTick);
    const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return fixed.clockSeconds + seconds;
  }
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------------------
// The test interface.

namespace testing {

void SetWallClock(int64_t seconds) {
  FixedDesktopValues& fixed = FixedDesktop();
  fixed.clockFixed = true;
  fixed.clockSeconds = seconds;
  fixed.clockTick = NowTick();
}

void SetSubmenuShowDelay(std::optional<std::string> text) {
  FixedDesktopValues& fixed = FixedDesktop();
  fixed.submenuDelayFixed = true;
  fixed.submenuDelay = std::move(text);
  BroadcastSettingChange();
}

void SetGradientCaptions(bool on) {
  FixedDesktop().gradientCaptions = on;
  BroadcastSettingChange();
}

void SetScreens(std::vector<ScreenArea> screens) {
  FixedDesktopValues& fixed = FixedDesktop();
  Platform& p = P();
  if (fixed.screens.empty()) fixed.workAreaBefore = p.workArea;
  fixed.screens = std::move(screens);
  p.workArea = fixed.screens.empty() ? fixed.workAreaBefore : PrimaryOf(fixed.screens).workArea;
  BroadcastSettingChange();
}

void SetScreenCaps(const gfx::DisplayCaps& caps) {
  FixedDesktop().caps = caps;
  BroadcastSettingChange();
}

}  // namespace testing

}  // namespace ui

namespace gfx {

DisplayCaps ScreenCaps() {
  const std::optional<DisplayCaps>& fixed = ui::FixedDesktop().caps;
  return fixed ? *fixed : DisplayCaps{};
}

}  // namespace gfx
