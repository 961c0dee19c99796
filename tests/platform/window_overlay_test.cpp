// Drawing over a window as it is shown (OverlayContext): trackers inverted
// across a frame and its children, over their repaints, and handlers that
// destroy the window being drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::OverlayContext;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;

constexpr const char* kClass = "SxOverlayPlain";

// Paints its client area in its colour; a handler may take any message first.
class Painted : public Window {
 public:
  explicit Painted(gfx::Color c = 0) : color(c) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (handler) {
      LRESULT result = 0;
      if (handler(message, wParam, lParam, &result)) return result;
    }
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      const auto brush = gfx::Brush::Solid(color);
      dc->FillRect(GetClientRect(), brush.get());
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  void Repaint(gfx::Color c) {
    color = c;
    Invalidate(nullptr, false);
    testing_ui::RunUntilIdle();
  }
  gfx::Color color;
  std::function<bool(uint32_t, WPARAM, LPARAM, LRESULT*)> handler;
};

bool SameImage(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.bits(), b.bits(), a.byteCount()) == 0;
}

// What the overlay adds to the frame: the presented image XOR its windows'
// composition.
std::unique_ptr<gfx::Bitmap> Difference(Window* frame) {
  const auto shown = testing_ui::PresentedImage(frame);
  const auto windows = frame->ComposeImage();
  if (!shown || !windows || shown->width() != windows->width() ||
      shown->height() != windows->height())
    return nullptr;
  auto out = gfx::Bitmap::Create(shown->width(), shown->height(), 32);
  for (int32_t y = 0; y < shown->height(); ++y)
    for (int32_t x = 0; x < shown->width(); ++x)
      out->SetPixel(x, y, shown->GetPixel(x, y) ^ windows->GetPixel(x, y));
  return out;
}

int CountNonZero(const gfx::Bitmap& b, const Rect& r) {
  int n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      if (b.GetPixel(x, y) != 0) ++n;
  return n;
}

// The pixels of b that are not `expected` inside r and not 0 outside it.
int CountOff(const gfx::Bitmap& b, const Rect& r, gfx::Color expected) {
  int n = 0;
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = 0; x < b.width(); ++x) {
      const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (b.GetPixel(x, y) != (inside ? expected : 0)) ++n;
    }
  return n;
}

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform(kClass, ui::color::kWindow + 1);
    ASSERT_TRUE(frame.Create(kClass, "Frame", ws::kOverlappedWindow | ws::kVisible, 0,
                             Rect{100, 100, 300, 250}, nullptr, 0));
    ASSERT_TRUE(
        left.Create(kClass, "", ws::kChild | ws::kVisible, 0, Rect{10, 10, 90, 80}, &frame, 1));
    ASSERT_TRUE(
        right.Create(kClass, "", ws::kChild | ws::kVisible, 0, Rect{100, 20, 180, 100}, &frame, 2));
    testing_ui::RunUntilIdle();
    // The client area's top-left in the frame's window coordinates.
    const Point client = frame.ClientToScreen(Point{0, 0});
    const Rect outer = frame.GetWindowRect();
    clientAt = Point{client.x - outer.left, client.y - outer.top};
  }
  void TearDown() override { testing_ui::ResetPlatform(); }

  // A rectangle of the frame's client area in its window coordinates.
  Rect InWindow(const Rect& r) const {
    return Rect{r.left + clientAt.x, r.top + clientAt.y, r.right + clientAt.x,
                r.bottom + clientAt.y};
  }

  Painted frame{gfx::Rgb(0x20, 0x40, 0x60)};
  Painted left{gfx::Rgb(0xC0, 0x10, 0x10)};
  Painted right{gfx::Rgb(0x10, 0xA0, 0x30)};
  Point clientAt;
};

// Across the frame's own client area and both children (client coordinates).
const Rect kAcross{50, 30, 150, 60};

std::unique_ptr<gfx::Bitmap> HalftonePattern() {
  auto bits = gfx::Bitmap::Create(8, 8, 1);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      bits->SetPixel(x, y, ((x + y) & 1) ? gfx::Rgb(255, 255, 255) : 0);
  return bits;
}

TEST_F(OverlayTest, ATrackerStaysOverRepaintsAndTheSameDrawingRestoresEveryPixel) {
  const auto halftone = HalftonePattern();
  const auto halftoneBrush = gfx::Brush::Pattern(*halftone);
  const gfx::Pen thick(gfx::Pen::Style::kSolid, 3, gfx::Rgb(200, 30, 90));
  struct Case {
    const char* name;
    std::function<void(gfx::DrawContext&)> draw;
    bool wholeInversion;  // every pixel of kAcross inverted, nothing else
  };
  const Case cases[] = {
      {"inverted rectangle", [](gfx::DrawContext& dc) { dc.InvertRect(kAcross); }, true},
      {"destination-invert blit",
       [](gfx::DrawContext& dc) {
         dc.PatBlt(kAcross.left, kAcross.top, kAcross.Width(), kAcross.Height(),
                   gfx::rop::kDstInvert);
       },
       true},
      {"rectangle in the invert mix, any pen and brush",
       [&](gfx::DrawContext& dc) {
         dc.SetMix(gfx::Mix::kNot);
         dc.SelectPen(&thick);
         dc.SelectBrush(gfx::DrawContext::StockBlackBrush());
         dc.Rectangle(kAcross.left, kAcross.top, kAcross.right, kAcross.bottom);
       },
       true},
      {"halftone splitter bar",
       [&](gfx::DrawContext& dc) {
         dc.SelectBrush(halftoneBrush.get());
         dc.PatBlt(kAcross.left, kAcross.top, kAcross.Width(), kAcross.Height(),
                   gfx::rop::kPatInvert);
       },
       false},
      {"focus rectangle", [](gfx::DrawContext& dc) { dc.DrawFocusRect(kAcross); }, false},
      {"XOR line",
       [&](gfx::DrawContext& dc) {
         dc.SetMix(gfx::Mix::kXor);
         dc.SelectPen(&thick);
         dc.MoveTo(kAcross.left, kAcross.top);
         dc.LineTo(kAcross.right, kAcross.bottom);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    left.Repaint(gfx::Rgb(0xC0, 0x10, 0x10));
    const gfx::Bitmap leftBefore = *left.image();
    const gfx::Bitmap rightBefore = *right.image();
    {
      OverlayContext tracker(&frame);
      c.draw(*tracker);
    }
    testing_ui::RunUntilIdle();
    const auto drawn = Difference(&frame);
    ASSERT_TRUE(drawn);
    if (c.wholeInversion) {
      EXPECT_EQ(CountOff(*drawn, InWindow(kAcross), 0xFFFFFF), 0);
    }
    // It shows over the frame and over both children...
    for (const Rect& part : {Rect{50, 30, 60, 60}, Rect{50, 30, 90, 60}, Rect{100, 30, 150, 60}}) {
      const Rect where = InWindow(part);
      EXPECT_GT(CountNonZero(*drawn, where), 0) << where.left << "," << where.top;
    }
    // ...while their own images stay as they painted them.
    EXPECT_TRUE(SameImage(*left.image(), leftBefore));
    EXPECT_TRUE(SameImage(*right.image(), rightBefore));

    // A child repainting under it changes nothing of what the drawing did.
    left.Repaint(gfx::Rgb(0x30, 0x30, 0xE0));
    const auto afterRepaint = Difference(&frame);
    ASSERT_TRUE(afterRepaint);
    EXPECT_TRUE(SameImage(*afterRepaint, *drawn));
    const gfx::Bitmap leftRepainted = *left.image();
    EXPECT_FALSE(SameImage(leftRepainted, leftBefore));

    // The same drawing again: the screen is the windows' image, pixel for pixel.
    {
      OverlayContext tracker(&frame);
      c.draw(*tracker);
    }
    const auto shown = testing_ui::PresentedImage(&frame);
    const auto windows = frame.ComposeImage();
    ASSERT_TRUE(shown && windows);
    EXPECT_TRUE(SameImage(*shown, *windows));
    EXPECT_TRUE(SameImage(*left.image(), leftRepainted));
    EXPECT_TRUE(SameImage(*right.image(), rightBefore));
  }
}

// A context kept open across a child's repaint draws on what is shown now,
// and the layer follows the frame to a new size.
TEST_F(OverlayTest, TheLayerFollowsRepaintsUnderAnOpenContextAndAResizedFrame) {
  // Dragged in steps, each erasing and drawing with contexts of its own and
  // nothing presented in between: only the last place shows.
  auto bar = [&](int32_t x) {
    OverlayContext tracker(&frame);
    tracker->InvertRect(Rect{x, 5, x + 3, 110});
  };
  int32_t at = 20;
  bar(at);
  for (const int32_t x : {40, 70, 120}) {
    bar(at);
    bar(x);
    at = x;
  }
  const auto dragged = Difference(&frame);
  ASSERT_TRUE(dragged);
  EXPECT_EQ(CountOff(*dragged, InWindow(Rect{120, 5, 123, 110}), 0xFFFFFF), 0);
  bar(120);
  EXPECT_TRUE(SameImage(*testing_ui::PresentedImage(&frame), *frame.ComposeImage()));

  {
    OverlayContext tracker(&frame);
    tracker->InvertRect(kAcross);
    left.Repaint(gfx::Rgb(0xF0, 0xE0, 0x00));
    const auto shown = testing_ui::PresentedImage(&frame);
    const Point inLeft{clientAt.x + 60, clientAt.y + 40};
    EXPECT_EQ(shown->GetPixel(inLeft.x, inLeft.y), gfx::Rgb(0x0F, 0x1F, 0xFF));
    // Reading through the context reads the screen.
    EXPECT_EQ(tracker->GetPixel(60, 40), gfx::Rgb(0x0F, 0x1F, 0xFF));
    tracker->InvertRect(kAcross);
  }
  EXPECT_TRUE(SameImage(*testing_ui::PresentedImage(&frame), *frame.ComposeImage()));

  {
    OverlayContext tracker(&frame);
    tracker->InvertRect(kAcross);
  }
  ASSERT_TRUE(frame.MoveWindow(Rect{100, 100, 360, 300}));
  testing_ui::RunUntilIdle();
  const auto grown = Difference(&frame);
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->width(), 260);
  EXPECT_EQ(CountOff(*grown, InWindow(kAcross), 0xFFFFFF), 0);
  {
    OverlayContext tracker(&frame);
    tracker->InvertRect(kAcross);
  }
  EXPECT_TRUE(SameImage(*testing_ui::PresentedImage(&frame), *frame.ComposeImage()));
}

// The context's coordinates and clip: the area of the window asked for,
// within its ancestors' client areas, the children included.
TEST_F(OverlayTest, AContextCoversItsWindowsAreaWithinItsAncestors) {
  Painted inner(gfx::Rgb(0x80, 0x80, 0x00));
  ASSERT_TRUE(
      inner.Create(kClass, "", ws::kChild | ws::kVisible, 0, Rect{-10, 50, 200, 200}, &right, 3));
  testing_ui::RunUntilIdle();
  const Rect whole{0, 0, 200, 150};
  const Rect clientArea = InWindow(frame.GetClientRect());
  const Rect everything{-5000, -5000, 5000, 5000};
  struct Case {
    const char* name;
    Window* window;
    OverlayContext::Area area;
    Rect drawn;
    Rect expected;  // in the frame's window coordinates
  };
  const Case cases[] = {
      {"the frame with its frame", &frame, OverlayContext::Area::kWindow, everything, whole},
      {"the frame's client area over its children", &frame, OverlayContext::Area::kClient,
       everything, clientArea},
      {"a child's client area", &left, OverlayContext::Area::kClient, everything,
       InWindow(Rect{10, 10, 90, 80})},
      {"a grandchild, cut to its parent", &inner, OverlayContext::Area::kClient, everything,
       InWindow(Rect{100, 70, 180, 100})},
      {"a child's coordinates", &right, OverlayContext::Area::kClient, Rect{3, 4, 5, 6},
       InWindow(Rect{103, 24, 105, 26})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      OverlayContext tracker(c.window, c.area);
      tracker->InvertRect(c.drawn);
    }
    const auto drawn = Difference(&frame);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(CountOff(*drawn, c.expected, 0xFFFFFF), 0);
    {
      OverlayContext tracker(c.window, c.area);
      tracker->InvertRect(c.drawn);
    }
    EXPECT_TRUE(SameImage(*testing_ui::PresentedImage(&frame), *frame.ComposeImage()));
  }
}

// Handlers that destroy the window being drawn: whatever the platform was
// walking stays alive until it returns (AddressSanitizer sees any read or
// write of freed memory).
class DeletesItself : public Painted {
 public:
  void PostNcDestroy() override { delete this; }
};

TEST_F(OverlayTest, AHandlerDestroyingTheWindowBeingDrawnLeavesNothingFreedInUse) {
  const auto red = gfx::Brush::Solid(gfx::Rgb(255, 0, 0));
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"the erase handler, then the painter draws on",
       [&] {
         Painted w(gfx::Rgb(1, 2, 3));
         ASSERT_TRUE(
             w.Create(kClass, "", ws::kPopup | ws::kVisible, 0, Rect{0, 0, 60, 40}, nullptr, 0));
         testing_ui::RunUntilIdle();
         w.handler = [&](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
           if (m == msg::kEraseBackground) {
             w.Destroy();
             *r = 1;
             return true;
           }
           if (m != msg::kPaint) return false;
           ui::PaintInfo info;
           gfx::DrawContext* dc = w.BeginPaint(&info);
           dc->FillRect(Rect{0, 0, 60, 40}, red.get());
           w.EndPaint(&info);
           return true;
         };
         w.Invalidate(nullptr, true);
         w.Update();
         EXPECT_FALSE(ui::IsWindow(&w));
       }},
      {"the non-client handler, then the default non-client painting",
       [&] {
         Painted w(gfx::Rgb(1, 2, 3));
         w.handler = [&](uint32_t m, WPARAM wp, LPARAM lp, LRESULT* r) {
           if (m != msg::kNcPaint || !ui::IsWindow(&w)) return false;
           w.Destroy();
           *r = w.DefaultProc(m, wp, lp);
           return true;
         };
         ASSERT_TRUE(w.Create(kClass, "", ws::kOverlappedWindow | ws::kVisible, 0,
                              Rect{0, 0, 120, 90}, nullptr, 0));
         testing_ui::RunUntilIdle();
         EXPECT_FALSE(ui::IsWindow(&w));
       }},
      {"a frame deleting itself from its non-client handler while presented",
       [&] {
         auto* w = new DeletesItself;
         ASSERT_TRUE(w->Create(kClass, "", ws::kOverlappedWindow | ws::kVisible, 0,
                               Rect{0, 0, 120, 90}, nullptr, 0));
         testing_ui::RunUntilIdle();
         w->handler = [w](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
           if (m != msg::kNcPaint) return false;
           w->Destroy();
           *r = 0;
           return true;
         };
         // Its caption turns inactive; another window's update presents
         // every window, this frame's new caption first.
         w->Send(msg::kNcActivate, 0, 0);
         left.Invalidate(nullptr, false);
         left.Update();
         EXPECT_FALSE(ui::IsWindow(w));
       }},
      {"a tracker whose frame deletes itself between two drawings",
       [&] {
         auto* w = new DeletesItself;
         ASSERT_TRUE(w->Create(kClass, "", ws::kOverlappedWindow | ws::kVisible, 0,
                               Rect{0, 0, 120, 90}, nullptr, 0));
         testing_ui::RunUntilIdle();
         OverlayContext tracker(w);
         tracker->InvertRect(Rect{0, 0, 50, 50});
         w->Send(msg::kClose);
         EXPECT_FALSE(ui::IsWindow(w));
         tracker->InvertRect(Rect{0, 0, 50, 50});
         testing_ui::RunUntilIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
    testing_ui::RunUntilIdle();
  }
  // The frame of the fixture is presented as before.
  EXPECT_TRUE(SameImage(*testing_ui::PresentedImage(&frame), *frame.ComposeImage()));
}

}  // namespace
