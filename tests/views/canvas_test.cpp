/*
 * Checks a canvas that draws into a window context or an off-screen buffer, by reading back the
 * resulting pixels. Each fixture test gets its own drawing resources through a global pointer, and
 * most tests attach the canvas to an in-memory bitmap, draw, and compare ink boxes, pixel counts,
 * character pictures or raw bytes with values worked out by hand. Attaching does not replace a
 * target that is already set, so loops over cases release the context at the end of each pass. The
 * last tests use real window objects instead, to follow paint messages, update regions and
 * resizing through to the window's own image.
 */
#include "views/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/draw_target.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "views/draw_resources.h"


namespace {

using gfx::Bitmap;
using gfx::Color;
using gfx::DrawContext;
using gfx::Rgb;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kLightGrey = Rgb(192, 192, 192);

using drawtest::Area;

// An off-screen image standing for a window, with its context.
struct Window {
  // The bitmap has to be selected into the context before the canvas draws through it. Fill and
  // the pixel readers go to the bitmap directly, so clipping, pens and mix modes of the context do
  // not affect them.
  explicit Window(int32_t width, int32_t height, Color fill = kWhite)
      : bitmap(Bitmap::Create(width, height, 32)) {
    dc.SelectBitmap(bitmap.get());
    Fill(fill);
  }
  void Fill(Color color) {
    for (int32_t y = 0; y < bitmap->height(); ++y)
      for (int32_t x = 0; x < bitmap->width(); ++x)
        bitmap->SetPixel(x, y, color);
  }
  // Every kind of destination bit, so that XOR round trips are checked fully.
  void FillNoise(uint32_t seed) {
    for (int32_t y = 0; y < bitmap->height(); ++y) {
      for (int32_t x = 0; x < bitmap->width(); ++x) {
        // The multiplication wraps modulo 2^32, which is defined for unsigned values. The same
        // seed therefore gives the same picture on each run.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so they are shifted out. The
        // 24 bits that remain fill the red, green and blue parts of a colour.
        bitmap->SetPixel(x, y, seed >> 8);
      }
    }
  }
  Color At(int32_t x, int32_t y) const { return bitmap->GetPixel(x, y); }
  // A full copy of the pixel memory, so that two images can be compared exactly or a state kept
  // while more is drawn. It includes the fourth byte of each 32-bit pixel, which the colour
  // comparisons do not look at separately.
  std::vector<uint8_t> Bytes() const {
    return std::vector<uint8_t>(bitmap->bits(), bitmap->bits() + bitmap->byteCount());
  }
  // The inclusive box of the pixels that differ from the colour; empty when
  // none does.
  IRECT InkBox(Color paper = kWhite) const {
    IRECT box;
    // The min and max steps below grow the box from here, so the empty box must have bounds that
    // the first differing pixel replaces on all four sides. The right and bottom edges end up on
    // the last ink pixel, not one past it.
    box.SetEmpty();
    for (int32_t y = 0; y < bitmap->height(); ++y) {
      for (int32_t x = 0; x < bitmap->width(); ++x) {
        if (At(x, y) == paper) continue;
        box.xmin = std::min(box.xmin, x);
        box.ymin = std::min(box.ymin, y);
        box.xmax = std::max(box.xmax, x);
        box.ymax = std::max(box.ymax, y);
      }
    }
    return box;
  }
  int CountNot(Color paper) const {
    int n = 0;
    for (int32_t y = 0; y < bitmap->height(); ++y)
      for (int32_t x = 0; x < bitmap->width(); ++x)
        n += At(x, y) != paper;
    return n;
  }
  // One character per pixel from the legend, '?' for a colour not in it.
  std::string Picture(const std::vector<std::pair<char, Color>>& legend) const {
    std::string text;
    for (int32_t y = 0; y < bitmap->height(); ++y) {
      for (int32_t x = 0; x < bitmap->width(); ++x) {
        char c = '?';
        // The first matching entry wins. If two legend entries have the same colour, the later one
        // does not appear in the picture.
        for (const auto& [key, color] : legend) {
          if (At(x, y) == color) {
            c = key;
            break;
          }
        }
        text += c;
      }
      text += '\n';
    }
    return text;
  }

  // Declared before the context, so it is destroyed after it: the context still has this bitmap
  // selected when its own destructor runs.
  std::unique_ptr<Bitmap> bitmap;
  DrawContext dc;
};

// Ends each row with a newline, the last one too, to match the text that Picture builds.
std::string Rows(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows)
    text += std::string(row) + '\n';
  return text;
}

// Gives each test a fresh canvas and freshly built drawing resources. The resources are reached
// through the global g_DrawResources, so the fixture swaps that pointer in before the test and
// puts the earlier one back afterwards.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier pointer is kept so that TearDown can restore it. The global is set before Init,
    // so the canvas starts with this test's resources in place.
    previous_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    canvas.Init();
  }
  void TearDown() override {
    // The canvas lets go of its blit context, buffer and other state while resources_ and window_
    // still exist, since members are destroyed after TearDown. The global is reset last, before
    // resources_ is freed, so it is not left pointing at freed memory.
    canvas.CloseBlitDC();
    canvas.EndBuffer();
    canvas.Free();
    g_DrawResources = previous_;
  }
  // A window of the given size with the canvas drawing straight into it.
  Window& Attach(int32_t width, int32_t height, Color fill = kWhite) {
    // Replacing window_ destroys the previous Window, and AttachWindowDC keeps a target that is
    // already set. Call this once per test, or release the canvas first, or it would go on
    // pointing at the destroyed context.
    window_ = std::make_unique<Window>(width, height, fill);
    canvas.AttachWindowDC(&window_->dc);
    return *window_;
  }

  CANVAS canvas;

 private:
  DRAWRESOURCES* previous_ = nullptr;
  std::unique_ptr<DRAWRESOURCES> resources_;
  std::unique_ptr<Window> window_;
};

// ---------------------------------------------------------------------------
// Set-up

TEST_F(CanvasTest, AttachingAWindowKeepsTheFirstTargetAndDrawsTransparently) {
  // The second attach returns the first context and leaves the second one's background mode
  // opaque, which shows that it was not touched. After the release the same call succeeds with the
  // second context.
  Window first(4, 4), second(4, 4);
  EXPECT_EQ(canvas.AttachWindowDC(&first.dc), &first.dc);
  EXPECT_EQ(first.dc.bkMode(), gfx::BkMode::kTransparent);
  EXPECT_EQ(canvas.AttachWindowDC(&second.dc), &first.dc);
  EXPECT_EQ(second.dc.bkMode(), gfx::BkMode::kOpaque);
  canvas.ReleaseWindowDC();
  EXPECT_EQ(canvas.target(), nullptr);
  EXPECT_EQ(canvas.AttachWindowDC(&second.dc), &second.dc);
}

TEST_F(CanvasTest, NullSelectionsAreRecordedButSelectNothing) {
  Window& w = Attach(4, 4);
  const gfx::Pen* pen = g_DrawResources->Pen(2);
  canvas.SelectPen(pen);
  // A null selection returns null and is recorded as the current pen, while the context keeps the
  // pen it had. The record and the device can therefore differ after a null selection, and code
  // must not read currentPen as the pen in the context.
  EXPECT_EQ(canvas.SelectPen(nullptr), nullptr);
  EXPECT_EQ(canvas.currentPen(), nullptr);
  EXPECT_EQ(w.dc.pen(), pen);
  canvas.SelectBrush(nullptr);
  EXPECT_EQ(canvas.currentBrush(), nullptr);
  // No brush was ever selected, so the context still has the stock white brush it started with.
  EXPECT_EQ(w.dc.brush(), DrawContext::StockWhiteBrush());
}

// What the canvas records as selected follows the target through nested
// saves and restores, so that a drawing routine that restores leaves no stale
// pen, brush or font named for the next one.
TEST_F(CanvasTest, RestoringBringsBackTheRecordedSelections) {
  Window& w = Attach(4, 4);
  const gfx::Pen* outer = g_DrawResources->Pen(2);
  const gfx::Pen* inner = g_DrawResources->Pen(3);
  const gfx::Brush* brush = g_DrawResources->Brush(4);
  const gfx::Font* font = g_DrawResources->Font(1);
  // Trace of the pens: 2 is selected and saved, 3 is selected and saved, then 2 again. The first
  // restore gives back 3 with brush 4 and no font, the second gives back 2 with no brush. Record
  // and context are compared after both restores.
  canvas.SelectPen(outer);
  canvas.SaveDC();
  canvas.SelectPen(inner);
  canvas.SelectBrush(brush);
  canvas.SaveDC();
  canvas.SelectFont(font);
  canvas.SelectPen(outer);
  canvas.RestoreDC();
  EXPECT_EQ(canvas.currentPen(), inner);
  EXPECT_EQ(canvas.currentBrush(), brush);
  EXPECT_EQ(canvas.currentFont(), nullptr);
  EXPECT_EQ(w.dc.pen(), inner);
  canvas.RestoreDC();
  EXPECT_EQ(canvas.currentPen(), outer);
  EXPECT_EQ(canvas.currentBrush(), nullptr);
  EXPECT_EQ(w.dc.pen(), outer);
  // A restore without a save changes nothing.
  canvas.RestoreDC();
  EXPECT_EQ(canvas.currentPen(), outer);
}

// ---------------------------------------------------------------------------
// Buffering

TEST_F(CanvasTest, BufferStartsOnEvenCoordinatesAndFlushesBackToThePaintRectangle) {
  Window paint(40, 40, kRed);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(5, 7, 20, 25)});
  canvas.BeginBuffer();
  ASSERT_TRUE(canvas.IsBuffering());
  // The start is rounded down to even coordinates, 5 to 4 and 7 to 6, and the far edges move out
  // by one, 20 to 21 and 25 to 26. That gives a width of 21 - 4 = 17 and a height of 26 - 6 = 20.
  EXPECT_EQ(canvas.BufferRect(), Area(4, 6, 21, 26));
  EXPECT_EQ(canvas.bufferWidth(), 17);
  EXPECT_EQ(canvas.bufferHeight(), 20);
  EXPECT_EQ(canvas.target()->bkMode(), gfx::BkMode::kTransparent);

  // Owners keep drawing in window coordinates; the buffer clips to itself.
  canvas.FillBlack(Area(0, 0, 40, 40));
  // One pixel is set back to red in window coordinates. It must come out at the same place after
  // the flush, which shows that the buffer's offset is applied once in each direction.
  canvas.target()->SetPixel(10, 12, kRed);
  canvas.FlushBuffer(1);
  EXPECT_FALSE(canvas.IsBuffering());
  // Flushing ends the buffer and also detaches the paint context, so the canvas has no target
  // until it is attached again.
  EXPECT_EQ(canvas.target(), nullptr);
  // The copy starts at the rounded corner but stops at the paint rectangle's own far edges, 20 and
  // 25. The extra column and row of the buffer do not reach the window, so columns 4 to 19 and
  // rows 6 to 24 change: 16 x 19 pixels, less the one drawn in red.
  EXPECT_EQ(paint.InkBox(kRed), Area(4, 6, 19, 24));
  EXPECT_EQ(paint.CountNot(kRed), 16 * 19 - 1);
  EXPECT_EQ(paint.At(10, 12), kRed);
}

TEST_F(CanvasTest, BufferStartsWhite) {
  Window paint(12, 12, kRed);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(2, 2, 6, 6)});
  canvas.BeginBuffer();
  canvas.FlushBuffer(1);
  // Nothing is drawn between begin and flush, so the ink measured against the red paper is the
  // buffer's initial white.
  EXPECT_EQ(paint.InkBox(kRed), Area(2, 2, 5, 5));
  EXPECT_EQ(paint.At(3, 3), kWhite);
}

TEST_F(CanvasTest, FlushAndEndWithoutABufferDoNothing) {
  Window paint(8, 8, kRed);
  // First with no context attached at all, then with a paint context but no BeginBuffer. In the
  // second case the flush must leave the target attached, unlike a flush that really ends a
  // buffer.
  canvas.FlushBuffer(1);
  canvas.EndBuffer();
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 8, 8)});
  canvas.FlushBuffer(1);
  canvas.EndBuffer();
  EXPECT_EQ(canvas.target(), &paint.dc);
  EXPECT_EQ(paint.CountNot(kRed), 0);
  EXPECT_EQ(canvas.GetBufferBits(), 0);
  EXPECT_EQ(canvas.PutBufferBits(), 0);
}

TEST_F(CanvasTest, EndingTheBufferDiscardsIt) {
  Window paint(8, 8, kRed);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 8, 8)});
  canvas.BeginBuffer();
  canvas.FillBlack(Area(0, 0, 8, 8));
  // Ending differs from flushing in that the buffer is dropped without being copied, so the window
  // keeps its red.
  canvas.EndBuffer();
  EXPECT_FALSE(canvas.IsBuffering());
  EXPECT_EQ(paint.CountNot(kRed), 0);
}

TEST_F(CanvasTest, BufferBitsAreTopDownBlueGreenRedAndReachTheWindow) {
  Window paint(10, 10, kRed);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(2, 4, 8, 8)});
  canvas.BeginBuffer();
  // Drawn before GetBufferBits, so that the pixel is part of the copy taken by that call.
  canvas.target()->SetPixel(3, 5, Rgb(10, 20, 30));
  ASSERT_EQ(canvas.GetBufferBits(), 1);
  uint8_t* bits = canvas.bufferBits();
  ASSERT_NE(bits, nullptr);
  // Four bytes per pixel and no padding between rows. The paint rectangle runs from 2 to 8, so the
  // buffer is 9 - 2 = 7 pixels wide and a row takes 28 bytes.
  const int32_t stride = canvas.bufferWidth() * 4;
  // Window (3, 5) is buffer (1, 1).
  const uint8_t* p = bits + stride + 4;
  // Blue comes first in memory: Rgb(10, 20, 30) reads as 30, 20, 10 and a zero fourth byte.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{30, 20, 10, 0}));
  uint8_t* q = bits + 2 * stride + 3 * 4;  // window (5, 6)
  q[0] = 3;
  q[1] = 2;
  q[2] = 1;
  canvas.FlushBuffer(1);  // the copy goes out without being put back first
  EXPECT_EQ(paint.At(3, 5), Rgb(10, 20, 30));
  EXPECT_EQ(paint.At(5, 6), Rgb(1, 2, 3));
  EXPECT_EQ(paint.At(4, 4), kWhite);
}

TEST_F(CanvasTest, PutBufferBitsWritesTheCopyBack) {
  Window paint(8, 8);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 6, 6)});
  canvas.BeginBuffer();
  ASSERT_EQ(canvas.GetBufferBits(), 1);
  canvas.bufferBits()[0] = 0;  // blue of (0, 0)
  // The result is the number of rows written. The target shows the change at once: white without
  // its blue is Rgb(255, 255, 0). Once the copy is freed the same call returns 0.
  EXPECT_EQ(canvas.PutBufferBits(), canvas.bufferHeight());
  EXPECT_EQ(canvas.target()->GetPixel(0, 0), Rgb(255, 255, 0));
  canvas.FreeBufferBits();
  EXPECT_EQ(canvas.bufferBits(), nullptr);
  EXPECT_EQ(canvas.PutBufferBits(), 0);
}

TEST_F(CanvasTest, HalfScaleFlushStretchesTheTopLeftQuarter) {
  Window paint(10, 10, kRed);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 8, 8)});
  canvas.BeginBuffer();  // 9 x 9: the quarter is 4 x 4, stretched to 8 x 8
  canvas.target()->SetPixel(0, 0, kBlack);
  canvas.target()->SetPixel(3, 3, kBlack);
  // Each buffer pixel becomes a block of 2 x 2 in the window, so (0, 0) covers (0, 0) to (1, 1)
  // and (3, 3) covers (6, 6) to (7, 7). The ninth row and column of the buffer fall outside the
  // quarter and are dropped.
  canvas.FlushBuffer(2);
  EXPECT_EQ(paint.InkBox(kRed), Area(0, 0, 7, 7));
  EXPECT_EQ(paint.CountNot(kRed), 64);
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {6, 6}, {7, 7}})
    EXPECT_EQ(paint.At(x, y), kBlack);
  EXPECT_EQ(paint.At(2, 2), kWhite);
}

// ---------------------------------------------------------------------------
// Paths and curves

TEST_F(CanvasTest, ClosePathNeedsTwoSegmentsUnlessForced) {
  struct Case {
    const char* name;
    // The number of lines drawn before closing. The moves made around them do not count, so the
    // expected total is this number plus one when the path closes.
    int segments;
    bool forced;
    bool closes;
  } cases[] = {
      {"one segment", 1, false, false},
      {"one segment forced", 1, true, true},
      {"two segments", 2, false, true},
      {"empty path forced", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(40, 40);
    canvas.AttachWindowDC(&w.dc);
    const gfx::Pen* pen = g_DrawResources->Pen(2);
    canvas.SelectPen(pen);
    canvas.BeginPath(10, 10);
    canvas.MoveTo(10, 10);
    // The closing line from (30, 30) runs through (20, 20), apart from the path.
    if (c.segments == 0) canvas.MoveTo(30, 30);
    if (c.segments >= 1) canvas.LineTo(30, 10);
    if (c.segments >= 2) canvas.LineTo(30, 30);
    if (c.segments == 1) canvas.MoveTo(30, 30);
    // The closing line runs from the current point back to the point given to BeginPath, here from
    // (30, 30) to (10, 10). The arguments are the arrow, the forcing and the arrow length.
    canvas.ClosePath(false, c.forced, -1);
    // The closing line comes out in light grey, not in the selected pen, so the pen has to be put
    // back afterwards. The two pen checks below compare both the canvas's record and the context
    // itself.
    EXPECT_EQ(w.At(20, 20), c.closes ? kLightGrey : kWhite);
    EXPECT_EQ(canvas.segments(), c.segments + (c.closes ? 1 : 0));
    EXPECT_EQ(canvas.currentPen(), pen);
    EXPECT_EQ(w.dc.pen(), pen);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, ClosePathArrowTakesThePreferenceForANegativeLength) {
  // Draws the same two-line path in a new window and closes it with an arrow of the given length.
  // Returning the bytes lets two lengths be compared without knowing where the barbs fall.
  auto draw = [&](int32_t length) {
    Window w(40, 40);
    canvas.AttachWindowDC(&w.dc);
    canvas.BeginPath(5, 20);
    canvas.MoveTo(5, 20);
    canvas.LineTo(35, 5);
    canvas.LineTo(35, 20);
    canvas.ClosePath(true, false, length);
    // Two lines of the path, plus three for the closing arrow: its shaft and two barbs.
    EXPECT_EQ(canvas.segments(), 5);
    canvas.ReleaseWindowDC();
    return w.Bytes();
  };
  const int32_t saved = g_Options->ClosepathArrowLen;
  g_Options->ClosepathArrowLen = 4;
  const std::vector<uint8_t> preferred = draw(-1);
  // The option is global, so it is restored before the comparisons and before the explicit lengths
  // are drawn. That also shows that 4 and 8 are taken as given, whatever the preference says.
  g_Options->ClosepathArrowLen = saved;
  EXPECT_EQ(preferred, draw(4));
  EXPECT_NE(preferred, draw(8));
}

TEST_F(CanvasTest, CurvesAreCulledWithATenPixelMargin) {
  // The window is 40 pixels wide, so the margin ends at x = 50. Curves whose points span 45 to 55
  // reach into it and are flattened, while those that start at 50 do not. On the left, -5 is
  // within the margin and -20 is not. The unused second control point of a quadratic stays zero.
  struct Case {
    const char* name;
    bool cubic;
    IPOINT start, c1, c2, end;
    bool flattened;
  } cases[] = {
      {"cubic far outside", true, {60, 60}, {70, 60}, {80, 70}, {90, 90}, false},
      {"cubic within the margin", true, {45, 5}, {55, 5}, {55, 30}, {45, 30}, true},
      {"cubic just beyond the margin", true, {50, 5}, {55, 5}, {55, 30}, {50, 30}, false},
      {"quadratic far outside", false, {-50, -50}, {-30, -60}, {}, {-20, -50}, false},
      {"quadratic within the margin", false, {-5, 10}, {-8, 20}, {}, {-5, 30}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(40, 40);
    canvas.AttachWindowDC(&w.dc);
    canvas.BeginPath(0, 0);
    canvas.MoveTo(c.start.x, c.start.y);
    const int32_t n = c.cubic ? canvas.CurveTo(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.end.x, c.end.y)
                              : canvas.QuadTo(c.c1.x, c.c1.y, c.end.x, c.end.y);
    if (c.flattened) {
      EXPECT_GT(n, 1);
      EXPECT_EQ(canvas.segments(), n);
    } else {
      EXPECT_EQ(n, 0);
      // A culled curve returns 0 line pieces but still adds 3 to the segment count. A path made of
      // off-screen curves therefore has enough segments for ClosePath to close it without forcing.
      EXPECT_EQ(canvas.segments(), 3);
    }
    // Culled or not, the current point of the canvas and of the context both move to the end, so
    // that the next line starts in the right place.
    EXPECT_EQ(canvas.current(), c.end);
    EXPECT_EQ(w.dc.CurrentPosition().x, c.end.x);
    EXPECT_EQ(w.dc.CurrentPosition().y, c.end.y);
    // Also holds for the flattened cases: their points lie within the margin but outside the
    // bitmap, so the lines are drawn and then clipped away.
    EXPECT_EQ(w.CountNot(kWhite), 0);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, VisibleCurvesAreDrawnUpToTheirEnd) {
  struct Case {
    const char* name;
    bool cubic;
    // Values at t = 0.5: the cubic gives (20 + 3 * 5 + 3 * 5 + 20) / 8 = 8.75, which rounds to 9,
    // and the quadratic gives (20 - 2 * 10 + 20) / 4 = 5. Both have x = 20 there.
    int32_t middleY;  // the curve's point at t = 0.5 lies on column 20 near here
  } cases[] = {{"cubic", true, 9}, {"quadratic", false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(40, 30);
    canvas.AttachWindowDC(&w.dc);
    canvas.MoveTo(5, 20);
    if (c.cubic)
      canvas.CurveTo(5, 5, 35, 5, 35, 20);
    else
      canvas.QuadTo(20, -10, 35, 20);
    EXPECT_EQ(w.At(5, 20), kBlack);
    EXPECT_EQ(w.At(35, 20), kWhite);  // lines leave out their last pixel
    int inkInColumn = 0;
    for (int32_t y = 0; y < 30; ++y)
      inkInColumn += w.At(20, y) == kBlack;
    // Exactly one black pixel in the middle column shows that the pieces join without a gap or a
    // doubled line at the top of the curve.
    EXPECT_EQ(inkInColumn, 1);
    EXPECT_EQ(w.At(20, c.middleY), kBlack);
    EXPECT_EQ(w.InkBox().ymax, 20);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, LineAndMoveKeepTheCurrentPointAndCount) {
  Window& w = Attach(20, 20);
  canvas.BeginPath(0, 0);
  EXPECT_EQ(canvas.LineTo(5, 0), 1);
  // HLine takes the two x values and then y, VLine the two y values and then x. The far end is
  // left out, so this one covers columns 2 to 7 of row 4 and the next covers rows 1 to 5 of column
  // 12.
  canvas.HLine(2, 8, 4);
  canvas.VLine(1, 6, 12);
  EXPECT_EQ(canvas.segments(), 3);
  // The current point is the end passed to VLine, (12, 6), although that pixel itself is not
  // drawn.
  EXPECT_EQ(canvas.current(), (IPOINT{12, 6}));
  EXPECT_EQ(w.InkBox(), Area(0, 0, 12, 5));
  EXPECT_EQ(w.At(7, 4), kBlack);
  EXPECT_EQ(w.At(8, 4), kWhite);
}

TEST_F(CanvasTest, DrawCrossDrawsBothDiagonalsInBlackAndRestoresThePen) {
  Window& w = Attach(12, 12);
  canvas.SelectPen(g_DrawResources->Pen(2));
  canvas.DrawCross(Area(1, 1, 9, 9));
  EXPECT_EQ(w.At(1, 1), kBlack);
  EXPECT_EQ(w.At(8, 8), kBlack);
  EXPECT_EQ(w.At(8, 1), kBlack);
  EXPECT_EQ(w.At(2, 8), kBlack);
  // Pen 2 was selected beforehand so that a cross drawn in black and a pen left selected by
  // mistake can be told apart.
  EXPECT_EQ(w.dc.pen(), g_DrawResources->Pen(2));
}

// ---------------------------------------------------------------------------
// Arrows

TEST_F(CanvasTest, LineToWithArrowDrawsLineAndBarbsOnlyForLongEnoughSegments) {
  // The head is as long as the smaller of the line and the maximum, and each barb stands off to
  // the side by a quarter of the head. At 30 pixels the head is 8, so the barbs start at 35 - 8 =
  // 27 and 2 above and below. At 5 pixels the head is 5, reaching back to x = 5, with an offset of
  // 1.
  struct Case {
    const char* name;
    IPOINT end;
    int32_t maximum;
    bool draws;
    IPOINT barbs[2];
  } cases[] = {
      {"one pixel away", {6, 20}, 8, false, {}},
      {"same point", {5, 20}, 8, false, {}},
      {"30 pixels away, head capped at 8", {35, 20}, 8, true, {{27, 22}, {27, 18}}},
      {"5 pixels away, head as long as the line", {10, 20}, 8, true, {{5, 21}, {5, 19}}},
      {"downwards", {5, 40}, 8, true, {{3, 32}, {7, 32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(50, 50);
    canvas.AttachWindowDC(&w.dc);
    canvas.BeginPath(0, 0);
    canvas.MoveTo(5, 20);
    canvas.LineToWithArrow(c.end.x, c.end.y, c.maximum);
    if (!c.draws) {
      // A line of at most one pixel is dropped as a whole: no ink, no count, and the current point
      // stays at the start. Callers cannot rely on the pen having moved after a short segment.
      EXPECT_EQ(w.CountNot(kWhite), 0);
      EXPECT_EQ(canvas.current(), (IPOINT{5, 20}));
      EXPECT_EQ(canvas.segments(), 0);
    } else {
      EXPECT_EQ(canvas.current(), c.end);
      // One shaft and two barbs count as three segments.
      EXPECT_EQ(canvas.segments(), 3);
      EXPECT_EQ(w.At(5, 20), kBlack);
      EXPECT_EQ(w.At(c.end.x, c.end.y), kWhite);
      for (const IPOINT& barb : c.barbs)
        EXPECT_EQ(w.At(barb.x, barb.y), kBlack);
      // The expected box is built from the start and the two barbs, the points where lines begin
      // and are drawn in full. The tip is added separately below, one pixel short.
      IRECT expected;
      expected.SetEmpty();
      for (const IPOINT& p : {IPOINT{5, 20}, c.barbs[0], c.barbs[1]}) {
        expected.xmin = std::min(expected.xmin, p.x);
        expected.ymin = std::min(expected.ymin, p.y);
        expected.xmax = std::max(expected.xmax, p.x);
        expected.ymax = std::max(expected.ymax, p.y);
      }
      // The tip itself is the last pixel of every line and stays blank.
      if (c.end.x > 5) expected.xmax = std::max(expected.xmax, c.end.x - 1);
      // Only the directions used by the cases, to the right and downwards, need this step.
      // Downwards from (5, 20) to (5, 40) the last inked row is 39.
      if (c.end.y > 20) expected.ymax = std::max(expected.ymax, c.end.y - 1);
      EXPECT_EQ(w.InkBox(), expected);
    }
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, ArrowHeadsOnSegmentsSitAtTheEndOrJustPastTheMiddle) {
  // These calls draw just the arrow head, not the line or curve it belongs to, which is why the
  // expected ink boxes are so small.
  enum Kind { kLine, kQuad, kCurve };
  struct Case {
    const char* name;
    Kind kind;
    bool atEnd;
    IPOINT p[3];  // control points (as many as the kind has), then the end
    IPOINT barbs[2];
    IRECT ink;  // inclusive
    // The head's two barbs plus what the segment itself counts for: 1 for a line gives 3, and 3
    // for a quadratic or cubic gives 5. A culled curve is counted with the same 3.
    int32_t segments;
  } cases[] = {
      // Length 40, head 8: the tip lies 4 pixels beyond the middle (30, 30).
      {"line, middle", kLine, false, {{50, 30}}, {{26, 32}, {26, 28}}, Area(26, 28, 33, 32), 3},
      {"line, end", kLine, true, {{50, 30}}, {{42, 32}, {42, 28}}, Area(42, 28, 49, 32), 3},
      {"quad, middle",
       kQuad,
       false,
       {{30, 10}, {50, 30}},
       {{22, 22}, {22, 18}},
       Area(22, 18, 29, 22),
       5},
      {"curve, middle",
       kCurve,
       false,
       {{20, 10}, {40, 10}, {50, 30}},
       {{22, 17}, {22, 13}},
       Area(22, 13, 29, 17),
       5},
      {"curve, end",
       kCurve,
       true,
       {{20, 10}, {40, 10}, {50, 30}},
       {{45, 24}, {48, 22}},
       Area(45, 22, 50, 29),
       5},
  };
  // On curves the middle tip is the curve's own point at t = 0.5: (30, 20) for the quadratic and
  // (30, 15) for the cubic, without the half-head shift that lines get. At the cubic's end the
  // head follows the direction from the last control point, (40, 10) to (50, 30). Going back 8
  // along it gives about (46.4, 22.8), and 2 to each side gives (45, 24) and (48, 22).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(60, 60);
    canvas.AttachWindowDC(&w.dc);
    canvas.BeginPath(0, 0);
    canvas.MoveTo(10, 30);
    IPOINT end;
    switch (c.kind) {
      case kLine:
        canvas.ArrowOnLine(c.p[0].x, c.p[0].y, 8, c.atEnd);
        end = c.p[0];
        break;
      case kQuad:
        canvas.ArrowOnQuad(c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, 8, c.atEnd);
        end = c.p[1];
        break;
      case kCurve:
        canvas.ArrowOnCurve(c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, 8, c.atEnd);
        end = c.p[2];
        break;
    }
    for (const IPOINT& barb : c.barbs)
      EXPECT_EQ(w.At(barb.x, barb.y), kBlack);
    EXPECT_EQ(w.InkBox(), c.ink);
    // The current point moves to the segment's end even when the head sits in the middle, so a
    // following segment continues from there.
    EXPECT_EQ(canvas.current(), end);
    EXPECT_EQ(canvas.segments(), c.segments);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, ArrowOnAShortSegmentDrawsNothingButMovesOn) {
  Window& w = Attach(20, 20);
  canvas.BeginPath(0, 0);
  canvas.MoveTo(5, 5);
  // Unlike LineToWithArrow, a segment too short for a head still moves the current point, but
  // nothing is drawn or counted. The second call starts and ends at (6, 6), a segment of length
  // zero.
  canvas.ArrowOnLine(6, 6, 8, true);
  canvas.ArrowOnQuad(6, 6, 6, 6, 8, false);
  EXPECT_EQ(w.CountNot(kWhite), 0);
  EXPECT_EQ(canvas.current(), (IPOINT{6, 6}));
  EXPECT_EQ(canvas.segments(), 0);
}

TEST_F(CanvasTest, SmoothArrowDrawsAntiAliasedAndLeavesTheCounter) {
  Window& w = Attach(50, 40);
  canvas.BeginPath(0, 0);
  canvas.MoveTo(5, 20);
  canvas.SmoothArrowTo(35, 20, 8, kRed);
  EXPECT_EQ(canvas.segments(), 0);
  EXPECT_EQ(canvas.current(), (IPOINT{35, 20}));
  // A horizontal line is solid up to and including its end; the barbs run
  // from (27, 22) and (27, 18) into the tip, each end at full coverage, and
  // lay their own partial coverage over the line's last pixels.
  for (int32_t x = 5; x <= 31; ++x)
    EXPECT_EQ(w.At(x, 20), kRed) << x;
  EXPECT_EQ(w.At(35, 20), kRed);
  // BlendPixel mixes with white and not with what is already there, so a partly covered barb pixel
  // lightens the solid line beneath it.
  EXPECT_NE(w.At(33, 20), kRed);
  EXPECT_EQ(w.At(27, 22), kRed);
  EXPECT_EQ(w.At(27, 18), kRed);
  EXPECT_EQ(w.InkBox(), Area(5, 18, 35, 22));
}

// ---------------------------------------------------------------------------
// Anti-aliased pixels

TEST_F(CanvasTest, BlendPixelLaysTheColourOverWhite) {
  // The result is the colour mixed with white by coverage / 255, ignoring the green background.
  // With coverage 128, the channels 255, 0 and 100 give 255, 255 - 128 = 127, and 255 less about
  // half of 155, which is 177. Full coverage gives the colour itself, and zero leaves the
  // background alone.
  struct Case {
    int32_t x, y, coverage;
    Color color, expected;
  } cases[] = {
      {1, 1, 0, kRed, Rgb(0, 255, 0)},  // nothing drawn: the background stays
      {1, 1, 255, Rgb(12, 34, 56), Rgb(12, 34, 56)},
      {1, 1, 128, Rgb(255, 0, 100), Rgb(255, 127, 177)},
      {1, 1, 0x180, Rgb(255, 0, 100), Rgb(255, 127, 177)},  // low byte only
      {1, 1, 1, kBlack, Rgb(254, 254, 254)},
      {65536 + 1, -65536 + 1, 255, kBlack, kBlack},  // coordinates as 16-bit
  };
  for (const Case& c : cases) {
    // A green background would show through if the blend used the destination, since the expected
    // values are worked out against white.
    Window w(3, 3, Rgb(0, 255, 0));
    canvas.AttachWindowDC(&w.dc);
    canvas.BlendPixel(c.x, c.y, c.coverage, c.color);
    EXPECT_EQ(w.At(1, 1), c.expected) << c.coverage;
    canvas.ReleaseWindowDC();
  }
}

// Shallow case: the line drops 1 row over 4 columns, so the accumulator grows by 65536 / 4 =
// 0x4000 per column. Its high byte is 64 in the first column. The upper pixel gets coverage 255 -
// 64 = 191, which is grey 64, and the lower one gets 64, which is grey 191. The next columns have
// 128 and 192.
TEST_F(CanvasTest, SmoothLineSplitsCoverageWithASixteenBitAccumulator) {
  struct Pixel {
    int32_t x, y;
    uint8_t grey;  // black blended over white: 255 - coverage
  };
  // Steep case: 2 columns over 3 rows add 0xAAAA per row. After one row the high byte is 170, so
  // (0, 1) is grey 170 and (1, 1) is grey 85. After two rows the sum overflows 16 bits and leaves
  // 0x5554. That carry moves the line one column on, and the high byte 85 gives grey 85 at (1, 2)
  // and 170 at (2, 2).
  struct Case {
    const char* name;
    int32_t x1, y1, x2, y2;
    std::vector<Pixel> pixels;  // all others stay white
  } cases[] = {
      {"horizontal, end included", 1, 2, 4, 2, {{1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, 0}}},
      {"vertical", 2, 3, 2, 1, {{2, 1, 0}, {2, 2, 0}, {2, 3, 0}}},
      {"diagonal", 3, 0, 1, 2, {{3, 0, 0}, {2, 1, 0}, {1, 2, 0}}},
      {"shallow",
       0,
       0,
       4,
       1,
       {{0, 0, 0},
        {1, 0, 64},
        {1, 1, 191},
        {2, 0, 128},
        {2, 1, 127},
        {3, 0, 192},
        {3, 1, 63},
        {4, 1, 0}}},
      {"steep with a carry, given bottom first",
       2,
       3,
       0,
       0,
       {{0, 0, 0}, {0, 1, 170}, {1, 1, 85}, {1, 2, 85}, {2, 2, 170}, {2, 3, 0}}},
      {"steep to the left",
       2,
       0,
       0,
       3,
       {{2, 0, 0}, {2, 1, 170}, {1, 1, 85}, {1, 2, 85}, {0, 2, 170}, {0, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(6, 6);
    canvas.AttachWindowDC(&w.dc);
    // Puts the current point away from the line, to show that SmoothLine works from its own
    // coordinates and leaves that point alone.
    canvas.MoveTo(5, 5);
    canvas.SmoothLine(c.x1, c.y1, c.x2, c.y2, kBlack);
    EXPECT_EQ(canvas.current(), (IPOINT{5, 5}));
    Window expected(6, 6);
    for (const Pixel& p : c.pixels)
      expected.bitmap->SetPixel(p.x, p.y, Rgb(p.grey, p.grey, p.grey));
    // Compares the whole 6 x 6 image, so coverage spilled onto a pixel that the case does not list
    // also fails.
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(w.At(x, y), expected.At(x, y)) << x << "," << y;
    canvas.ReleaseWindowDC();
  }
}

// ---------------------------------------------------------------------------
// Shapes, fills and feedback

TEST_F(CanvasTest, FillsUseTheirColours) {
  struct Case {
    const char* name;
    // Each call is wrapped in a function of the same shape, so one loop can check methods with
    // different names and arguments.
    std::function<void(CANVAS&, const IRECT&)> fill;
    Color expected;
  } cases[] = {
      {"black", [](CANVAS& c, const IRECT& r) { c.FillBlack(r); }, kBlack},
      {"white", [](CANVAS& c, const IRECT& r) { c.FillWhite(r); }, kWhite},
      {"light yellow", [](CANVAS& c, const IRECT& r) { c.FillLightYellow(r); }, Rgb(255, 255, 224)},
      {"button face", [](CANVAS& c, const IRECT& r) { c.FillButtonFace(r); },
       SystemColor(kColorButtonFace)},
      {"button shadow", [](CANVAS& c, const IRECT& r) { c.FillButtonShadow(r); },
       SystemColor(kColorButtonShadow)},
      {"given brush", [](CANVAS& c, const IRECT& r) { c.FillRect(r, g_DrawResources->Brush(5)); },
       kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting colour differs from the expected fills. A white fill could not be seen on white
    // paper.
    Window w(10, 10, Rgb(1, 2, 3));
    canvas.AttachWindowDC(&w.dc);
    c.fill(canvas, Area(2, 3, 7, 9));
    // The right and bottom edges of the rectangle are not filled: from (2, 3, 7, 9) the ink covers
    // columns 2 to 6 and rows 3 to 8.
    EXPECT_EQ(w.InkBox(Rgb(1, 2, 3)), Area(2, 3, 6, 8));
    EXPECT_EQ(w.At(4, 5), c.expected);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, FramesAreOnePixelInsideTheRectangle) {
  struct Case {
    const char* name;
    std::function<void(CANVAS&, const IRECT&)> frame;
    Color expected;
  } cases[] = {
      {"black", [](CANVAS& c, const IRECT& r) { c.FrameBlack(r); }, kBlack},
      {"light yellow", [](CANVAS& c, const IRECT& r) { c.FrameLightYellow(r); },
       Rgb(255, 255, 224)},
      {"button face", [](CANVAS& c, const IRECT& r) { c.FrameButtonFace(r); },
       SystemColor(kColorButtonFace)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(8, 8, kRed);
    canvas.AttachWindowDC(&w.dc);
    c.frame(canvas, Area(1, 1, 7, 6));
    EXPECT_EQ(w.InkBox(kRed), Area(1, 1, 6, 5));
    // The rectangle is 6 wide and 5 high. Two full rows of 6 and two sides of 3 between them make
    // 18 pixels, so the inside is untouched and no corner is counted twice.
    EXPECT_EQ(w.CountNot(kRed), 2 * 6 + 2 * 3);
    EXPECT_EQ(w.At(6, 5), c.expected);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, ThickFrameIsFourBlackBands) {
  Window& w = Attach(10, 9);
  // The rectangle is 8 by 7 pixels and the bands take 2 from each side, which leaves a hole of 4
  // by 3.
  canvas.DrawThickFrame(Area(1, 1, 9, 8), 2);
  EXPECT_EQ(w.Picture({{'#', kBlack}, {'.', kWhite}}), Rows({
                                                           "..........",
                                                           ".########.",
                                                           ".########.",
                                                           ".##....##.",
                                                           ".##....##.",
                                                           ".##....##.",
                                                           ".########.",
                                                           ".########.",
                                                           "..........",
                                                       }));
}

TEST_F(CanvasTest, PointMarksCoverHalfTheSizeAroundThePoint) {
  // The mark reaches size / 2 pixels to each side, rounded down, and includes both ends. Sizes 4
  // and 5 therefore both cover 8 to 12, and size 0 is the single point.
  struct Case {
    int32_t size;
    bool square;
    IRECT ink;
  } cases[] = {
      {5, true, Area(8, 8, 12, 12)},
      {4, true, Area(8, 8, 12, 12)},
      {0, true, Area(10, 10, 10, 10)},
      {6, false, Area(7, 7, 13, 13)},
  };
  for (const Case& c : cases) {
    Window w(20, 20);
    canvas.AttachWindowDC(&w.dc);
    canvas.SelectBrush(DrawContext::StockNullBrush());
    canvas.DrawPointMark(10, 10, c.size, c.square);
    EXPECT_EQ(w.InkBox(), c.ink) << c.size;
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, InclusiveFocusRectangleCoversItsRightAndBottomEdges) {
  struct Case {
    bool inclusive;
    IRECT ink;
  } cases[] = {{true, Area(10, 10, 20, 20)}, {false, Area(10, 10, 19, 19)}};
  for (const Case& c : cases) {
    Window w(24, 24);
    canvas.AttachWindowDC(&w.dc);
    canvas.DrawFocusRect(Area(10, 10, 20, 20), c.inclusive);
    EXPECT_EQ(w.InkBox(), c.ink) << c.inclusive;
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, DottedLinesUseTheCheckerBrush) {
  Window& w = Attach(12, 12);
  // The arguments are ordered as for HLine and VLine, with the far end left out: columns 2 to 9 of
  // row 5, then rows 1 to 3 of column 8.
  canvas.DottedHLine(2, 10, 5, gfx::rop::kPatCopy);
  canvas.DottedVLine(1, 4, 8, gfx::rop::kPatCopy);
  // The checker brush stays selected afterwards. A caller that goes on filling shapes has to
  // select its own brush again.
  EXPECT_EQ(canvas.currentBrush(), g_DrawResources->Brush(4));
  int row = 0, column = 0, elsewhere = 0;
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x)
      if (!(y == 5 && x >= 2 && x < 10) && !(x == 8 && y >= 1 && y < 4))
        elsewhere += w.At(x, y) != kWhite;
  EXPECT_EQ(elsewhere, 0);
  for (int32_t x = 2; x < 10; ++x)
    row += w.At(x, 5) == kBlack;
  for (int32_t y = 1; y < 4; ++y)
    column += w.At(8, y) == kBlack;
  // The pattern alternates from pixel to pixel, so 8 pixels hold exactly 4 black ones. The 3
  // pixels of the column hold 1 or 2, depending on where the pattern starts, hence the range.
  EXPECT_EQ(row, 4);
  EXPECT_GE(column, 1);
  EXPECT_LE(column, 2);
  for (int32_t x = 2; x < 9; ++x)
    EXPECT_NE(w.At(x, 5), w.At(x + 1, 5));
}

TEST_F(CanvasTest, XorFeedbackDrawnTwiceRestoresTheImage) {
  struct Case {
    const char* name;
    std::function<void(CANVAS&)> draw;
  } cases[] = {
      {"xor frame", [](CANVAS& c) { c.DrawXorFrame(Area(3, 4, 20, 17)); }},
      {"xor disc", [](CANVAS& c) { c.DrawXorDisc(12, 11, 6); }},
      {"focus rectangle", [](CANVAS& c) { c.DrawFocusRect(Area(2, 2, 15, 9), true); }},
      {"focus bands", [](CANVAS& c) { c.DrawFocusBands(Area(5, 5, 18, 16), SPOINT(9, 12).Pack()); }},
      {"inverted rectangle", [](CANVAS& c) { c.InvertRect(Area(1, 1, 6, 6)); }},
      {"dotted line", [](CANVAS& c) { c.DottedHLine(1, 20, 3, gfx::rop::kPatInvert); }},
      {"marker", [](CANVAS& c) { c.DrawMarker(10, 10, 1); }},
      {"corner markers", [](CANVAS& c) { c.DrawCornerMarkers(Area(4, 4, 19, 18)); }},
      {"centre marker", [](CANVAS& c) { c.DrawCenterMarker(Area(4, 4, 19, 18)); }},
      {"big number", [](CANVAS& c) { c.DrawBigNumber(1, 2, -309); }},
      {"text through a bitmap",
       [](CANVAS& c) {
         c.DrawText(Area(0, 0, 24, 22), "Ag", gfx::text::kLeft, true, gfx::rop::kDSxn);
       }},
  };
  // One of the cases draws text, so the graphics library is started before the loop.
  gfx::EnsureGraphics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(24, 22);
    // Noise instead of plain paper, because a wrong mix could still restore white or black by
    // chance.
    w.FillNoise(7);
    const std::vector<uint8_t> before = w.Bytes();
    canvas.AttachWindowDC(&w.dc);
    c.draw(canvas);
    // Without this check, a call that draws nothing would pass the round trip.
    EXPECT_NE(w.Bytes(), before);
    c.draw(canvas);
    EXPECT_EQ(w.Bytes(), before);
    // The mix mode and pen must be back to their starting values too, or the next ordinary drawing
    // would be inverted.
    EXPECT_EQ(w.dc.mix(), gfx::Mix::kCopy);
    EXPECT_EQ(w.dc.pen(), DrawContext::StockBlackPen());
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, XorFrameAndDiscKeepToTheirShapes) {
  Window& w = Attach(24, 24);
  canvas.DrawXorFrame(Area(2, 2, 20, 20));
  IRECT ink = w.InkBox();
  EXPECT_EQ(ink, Area(2, 2, 19, 19));
  for (int32_t y = 5; y < 17; ++y)
    for (int32_t x = 5; x < 17; ++x)
      ASSERT_EQ(w.At(x, y), kWhite);
  // Half of the 3-pixel band is inverted.
  EXPECT_EQ(w.CountNot(kWhite), (18 * 18 - 12 * 12) / 2);

  // Drawing the frame a second time erases it, so the disc is measured on white paper again.
  canvas.DrawXorFrame(Area(2, 2, 20, 20));
  canvas.DrawXorDisc(12, 12, 4);
  EXPECT_EQ(w.InkBox(), Area(8, 8, 16, 16));
  // The white outline turns white paper black; the inside is white XOR dark
  // grey.
  EXPECT_EQ(w.At(12, 12), Rgb(255 - 63, 255 - 63, 255 - 63));
}

// ---------------------------------------------------------------------------
// 3D frames

TEST_F(CanvasTest, ThreeDFramesDrawTheirRunsWithTheSystemPens) {
  // Red stands for pixels that must stay untouched. It is also the window's fill, so a gap in a
  // frame shows as a dot in the picture.
  const std::vector<std::pair<char, Color>> legend = {
      {'D', SystemColor(kColor3DDarkShadow)},
      {'F', SystemColor(kColorButtonFace)},
      {'S', SystemColor(kColorButtonShadow)},
      {'H', SystemColor(kColorButtonHighlight)},
      {'.', kRed},
  };
  struct Case {
    const char* name;
    std::function<void(CANVAS&, const IRECT&)> draw;
    std::string picture;
  } cases[] = {
      {"raised edge", [](CANVAS& c, const IRECT& r) { c.DrawRaisedEdge(r); },
       Rows({"..........", ".HHHHHHHD.", ".H......D.", ".H......D.", ".H......D.", ".H......D.",
             ".H......D.", ".H......D.", ".DDDDDDDD.", ".........."})},
      {"sunken edge", [](CANVAS& c, const IRECT& r) { c.DrawSunkenEdge(r); },
       Rows({"..........", ".SSSSSSSH.", ".S......H.", ".S......H.", ".S......H.", ".S......H.",
             ".S......H.", ".S......H.", ".HHHHHHHH.", ".........."})},
      {"button frame up", [](CANVAS& c, const IRECT& r) { c.DrawButtonFrameUp(r); },
       Rows({"..........", ".HHHHHHHD.", ".HFFFFFSD.", ".HF....SD.", ".HF....SD.", ".HF....SD.",
             ".HF....SD.", ".HSSSSSSD.", ".DDDDDDDD.", ".........."})},
      {"button frame down", [](CANVAS& c, const IRECT& r) { c.DrawButtonFrameDown(r); },
       Rows({"..........", ".SSSSSSSH.", ".SDDDDDFH.", ".SD....FH.", ".SD....FH.", ".SD....FH.",
             ".SD....FH.", ".SDFFFFFH.", ".SHHHHHHH.", ".........."})},
      {"button up", [](CANVAS& c, const IRECT& r) { c.DrawButtonUp(r); },
       Rows({"..........", ".HHHHHHHD.", ".HFFFFFSD.", ".HFFFFFSD.", ".HFFFFFSD.", ".HFFFFFSD.",
             ".HFFFFFSD.", ".HSSSSSSD.", ".DDDDDDDD.", ".........."})},
      {"button down", [](CANVAS& c, const IRECT& r) { c.DrawButtonDown(r); },
       Rows({"..........", ".SSSSSSSH.", ".SDDDDDFH.", ".SDFFFFFH.", ".SDFFFFFH.", ".SDFFFFFH.",
             ".SDFFFFFH.", ".SDFFFFFH.", ".SHHHHHHH.", ".........."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(10, 10, kRed);
    canvas.AttachWindowDC(&w.dc);
    const gfx::Pen* pen = g_DrawResources->Pen(2);
    canvas.SelectPen(pen);
    // The frames cover rows and columns 1 to 8 and leave the outer ring of the 10 x 10 window red.
    // The plain frames leave their inside red as well, while the two buttons fill it with the face
    // colour.
    c.draw(canvas, Area(1, 1, 9, 9));
    EXPECT_EQ(w.Picture(legend), c.picture);
    EXPECT_EQ(w.dc.pen(), pen);
    EXPECT_EQ(canvas.currentPen(), pen);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, ButtonFramesFollowChangedSystemColours) {
  const Color saved = SystemColor(kColor3DDarkShadow);
  SetSystemColor(kColor3DDarkShadow, Rgb(1, 2, 3));
  // The pens hold the colours they were built with, so changing the system colour is not enough:
  // the resources must be told to renew them before the frame is drawn.
  g_DrawResources->OnSysColorChange();
  Window& w = Attach(10, 10, kRed);
  canvas.DrawButtonFrameUp(Area(1, 1, 9, 9));
  // The system colour outlives this test, so it is put back before the check. The resources keep
  // the changed pens, but they belong to the fixture and are built anew for the next test.
  SetSystemColor(kColor3DDarkShadow, saved);
  // (4, 8) is on the bottom edge of the raised frame, which is drawn in the dark shadow colour.
  EXPECT_EQ(w.At(4, 8), Rgb(1, 2, 3));
}

// The window that owns the drawing resources renews them on the colour-change
// message, which every window gets when a system colour changes.
TEST_F(CanvasTest, ColourChangeReachesTheResourcesThroughTheirOwnerWindow) {
  // Counts the colour-change messages it gets. Just a window without a parent renews the shared
  // resources, so they are rebuilt once per change and not once per window.
  struct Owner : ui::Window {
    int changes = 0;
    ui::LRESULT WindowProc(uint32_t m, ui::WPARAM wp, ui::LPARAM lp) override {
      if (m == ui::msg::kSysColorChange) {
        ++changes;
        if (!GetParent()) g_DrawResources->OnSysColorChange();
      }
      return DefaultProc(m, wp, lp);
    }
  };
  ui::WindowClass cls;
  cls.name = "SxCanvasTestOwner";
  ui::RegisterWindowClass(cls);
  Owner frame, child;
  // The popup has no parent and acts as the owner of the resources. The child is created under it,
  // so it receives the message but leaves the resources alone.
  ASSERT_TRUE(frame.Create(cls.name, "", ui::ws::kPopup, 0, {0, 0, 50, 50}, nullptr, 0));
  ASSERT_TRUE(child.Create(cls.name, "", ui::ws::kChild, 0, {0, 0, 10, 10}, &frame, 1));
  const Color saved = SystemColor(kColorButtonShadow);
  SetSystemColor(kColorButtonShadow, Rgb(7, 8, 9));
  EXPECT_EQ(SystemColor(kColorButtonShadow), Rgb(7, 8, 9));
  EXPECT_EQ(ui::GetSysColor(ui::color::kButtonShadow), Rgb(7, 8, 9));
  // The counts are checked right after the colour is set, with no message loop in between, so the
  // message has to be delivered before SetSystemColor returns.
  EXPECT_EQ(frame.changes, 1);
  EXPECT_EQ(child.changes, 1);
  Window& w = Attach(10, 10, kRed);
  // No call to OnSysColorChange stands before this drawing. The new shadow colour can reach the
  // pens just through the frame's message handler.
  canvas.DrawButtonFrameUp(Area(1, 1, 9, 9));
  SetSystemColor(kColorButtonShadow, saved);
  g_DrawResources->OnSysColorChange();
  bool shadowSeen = false;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      shadowSeen |= w.At(x, y) == Rgb(7, 8, 9);
  EXPECT_TRUE(shadowSeen);
}

// ---------------------------------------------------------------------------
// Bitmaps

// A 32-bit strip of 4 x 4 cells, two columns by two rows, one colour each.
std::unique_ptr<Bitmap> CellStrip() {
  auto strip = Bitmap::Create(8, 8, 32);
  // Indexed by row and then column, so cell (1, 1) of the strip is the yellow one at the lower
  // right.
  const Color colors[2][2] = {{Rgb(255, 0, 0), Rgb(0, 255, 0)}, {Rgb(0, 0, 255), Rgb(255, 255, 0)}};
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      strip->SetPixel(x, y, colors[y / 4][x / 4]);
  return strip;
}

TEST_F(CanvasTest, ImageCellsAreAlignedByTheirFlags) {
  // The low hex digit places the cell across: 1 puts its right edge at x (10 - 4 = 6) and 2
  // centres it (10 - 2 = 8). The next digit does the same for y. Thus 0x21 gives (6, 8) and 0x12
  // gives (8, 6).
  struct Case {
    uint32_t align;
    int32_t left, top;
  } cases[] = {
      {0x00, 10, 10}, {0x01, 6, 10}, {0x02, 8, 10}, {0x10, 10, 6},
      {0x20, 10, 8},  {0x21, 6, 8},  {0x12, 8, 6},  {0x10001, 6, 10},  // high half ignored
      {0x03, 10, 10},  // unused values leave the coordinate alone
  };
  std::unique_ptr<Bitmap> strip = CellStrip();
  for (const Case& c : cases) {
    Window w(20, 20);
    canvas.AttachWindowDC(&w.dc);
    const uint32_t cell = SPOINT(1, 1).Pack();
    EXPECT_EQ(canvas.BlitImageCell(strip.get(), 10, 10, 4, 4, cell, gfx::rop::kSrcCopy, c.align),
              1);
    EXPECT_EQ(w.InkBox(), Area(c.left, c.top, c.left + 3, c.top + 3)) << std::hex << c.align;
    EXPECT_EQ(w.CountNot(kWhite), 16);
    EXPECT_EQ(w.At(c.left, c.top), Rgb(255, 255, 0));
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, NegativeCellIndicesReachOutsideTheStrip) {
  Window& w = Attach(20, 20);
  std::unique_ptr<Bitmap> strip = CellStrip();
  // Column -1 lies left of the strip: nothing to copy.
  canvas.BlitImageCell(strip.get(), 10, 10, 4, 4, SPOINT(-1, 0).Pack(), gfx::rop::kSrcCopy, 0);
  EXPECT_EQ(w.CountNot(kWhite), 0);
  // The same call with a column inside the strip does copy, so the empty result above comes from
  // the index and not from the set-up.
  canvas.BlitImageCell(strip.get(), 10, 10, 4, 4, SPOINT(1, 0).Pack(), gfx::rop::kSrcCopy, 0);
  EXPECT_EQ(w.At(10, 10), Rgb(0, 255, 0));
}

TEST_F(CanvasTest, BlitContextStaysOpenOnlyWhenOpenedByTheOwner) {
  Window& w = Attach(20, 20);
  std::unique_ptr<Bitmap> strip = CellStrip();
  // SelectBlitBitmap returns 1 when it opens the blit context and 0 when one is already open or no
  // bitmap is given. A blit that finds no open context opens one for itself and closes it again.
  // One that finds it open leaves it open until CloseBlitDC, so an owner can draw several pieces
  // with one context.
  EXPECT_EQ(canvas.BlitBitmap(strip.get(), 0, 0, 4, 4, 0, 0, gfx::rop::kSrcCopy), 1);
  EXPECT_EQ(canvas.SelectBlitBitmap(strip.get()), 1);  // the blit closed it again
  EXPECT_EQ(canvas.SelectBlitBitmap(nullptr), 0);
  EXPECT_EQ(canvas.BlitBitmap(strip.get(), 4, 0, 4, 4, 4, 0, gfx::rop::kSrcCopy), 1);
  EXPECT_EQ(canvas.SelectBlitBitmap(strip.get()), 0);  // still open
  canvas.CloseBlitDC();
  EXPECT_EQ(canvas.BlitBitmap(nullptr, 0, 0, 4, 4, 0, 0, gfx::rop::kSrcCopy), 0);
  // The 4 x 4 red cell is stretched to 8 x 8 at (8, 8), so its last pixel is (15, 15). Together
  // with the two copies at the top left it sets the ink box checked below.
  EXPECT_EQ(canvas.StretchBitmap(strip.get(), 8, 8, 8, 8, 0, 0, 4, 4, gfx::rop::kSrcCopy), 1);
  EXPECT_EQ(w.At(2, 2), kRed);
  EXPECT_EQ(w.At(6, 2), Rgb(0, 255, 0));
  EXPECT_EQ(w.InkBox(), Area(0, 0, 15, 15));
  EXPECT_EQ(w.At(15, 15), kRed);
}

TEST_F(CanvasTest, MarkerIsTheSevenBySevenCellCentredOnThePoint) {
  const Bitmap* markers = g_DrawResources->Bitmap(8);
  ASSERT_NE(markers, nullptr);
  for (int32_t kind = 0; kind < 6; ++kind) {
    Window w(20, 20);
    canvas.AttachWindowDC(&w.dc);
    canvas.DrawMarker(10, 10, kind);
    // Over white, DSxn leaves the cell's own pixels.
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        const bool inside = x >= 7 && x < 14 && y >= 7 && y < 14;
        // The cells lie side by side, 7 pixels apart, and the marker starts 3 pixels left of and
        // above the point. For kind 2, window pixel (7, 7) is strip pixel (14, 0).
        const Color expected = inside ? markers->GetPixel(7 * kind + x - 7, y - 7) : kWhite;
        ASSERT_EQ(w.At(x, y), expected) << kind << ": " << x << "," << y;
      }
    }
    canvas.ReleaseWindowDC();
  }
}

// ---------------------------------------------------------------------------
// Text and numbers

TEST_F(CanvasTest, SmallNumbersAreCellsAdvancedByFivePixels) {
  const Bitmap* digits = g_DrawResources->Bitmap(4);
  ASSERT_NE(digits, nullptr);
  // A cell is 4 pixels wide and 5 high and takes up 5 pixels of width, and cell 10 is the minus
  // sign. The three cells of -12 take 15 pixels: right-aligned they start at 100 - 15 = 85, and
  // centred at 100 - 15 / 2 = 93. Seven digits take 35 and start at 65.
  struct Case {
    const char* name;
    int32_t value;
    uint32_t align;
    std::vector<int32_t> cells;
    int32_t firstX;
  } cases[] = {
      {"minus twelve right-aligned", -12, 1, {10, 1, 2}, 85},
      {"minus twelve centred", -12, 2, {10, 1, 2}, 93},
      {"minus twelve left", -12, 0, {10, 1, 2}, 100},
      {"zero", 0, 0, {0}, 100},
      {"digits", 3456789, 1, {3, 4, 5, 6, 7, 8, 9}, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(120, 8);
    canvas.AttachWindowDC(&w.dc);
    EXPECT_EQ(canvas.DrawSmallNumber(100, 2, c.value, c.align, gfx::rop::kSrcCopy),
              int32_t(c.cells.size()));
    Window expected(120, 8);
    for (size_t i = 0; i < c.cells.size(); ++i) {
      const int32_t left = c.firstX + 5 * int32_t(i);
      for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 4; ++x)
          expected.bitmap->SetPixel(left + x, 2 + y, digits->GetPixel(4 * c.cells[i] + x, y));
    }
    // Comparing all bytes also covers the pixel column between two cells, which must stay white.
    EXPECT_EQ(w.Bytes(), expected.Bytes());
    EXPECT_GT(w.CountNot(kWhite), 0);
    canvas.ReleaseWindowDC();
  }
}

TEST_F(CanvasTest, BigNumbersInvertTheirCells) {
  const Bitmap* digits = g_DrawResources->Bitmap(3);
  ASSERT_NE(digits, nullptr);
  Window& w = Attach(30, 12);
  canvas.DrawBigNumber(2, 3, -40);
  const int32_t cells[] = {10, 4, 0};
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 30; ++x) {
      // Cells are 6 pixels wide. Towards the right edge of the window this index runs past the
      // three cells, so it is used just where the pixel is inside the number.
      const int32_t i = (x - 2) / 6;
      const bool inside = x >= 2 && x < 20 && y >= 3 && y < 11;
      // Inverting white paper through a cell gives the complement of the cell's pixel. The mask
      // removes the top byte that the complement sets, since a colour uses 24 bits.
      const Color expected =
          inside ? ~digits->GetPixel(6 * cells[i] + (x - 2) % 6, y - 3) & 0xFFFFFF : kWhite;
      ASSERT_EQ(w.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(CanvasTest, TextThroughABitmapTouchesOnlyTheGlyphsInsideTheRectangle) {
  gfx::EnsureGraphics();
  Window direct(40, 24, kRed), through(40, 24, kRed);
  canvas.AttachWindowDC(&direct.dc);
  canvas.DrawText(Area(4, 2, 36, 22), "Hi", gfx::text::kLeft, false, 0);
  canvas.ReleaseWindowDC();

  canvas.AttachWindowDC(&through.dc);
  // The background colour equals the red paper, so the part of the rectangle around the glyphs
  // does not show when it is copied. Another colour here would turn the whole rectangle into ink.
  canvas.SetTextColors(kBlack, kRed);
  canvas.DrawText(Area(4, 2, 36, 22), "Hi", gfx::text::kLeft, true, gfx::rop::kSrcCopy);
  canvas.ReleaseWindowDC();
  // The monochrome copy takes the text colour for ink and the background
  // colour elsewhere, so it reproduces the direct drawing.
  ASSERT_GT(direct.CountNot(kRed), 0);
  EXPECT_EQ(through.Bytes(), direct.Bytes());
  const IRECT ink = through.InkBox(kRed);
  EXPECT_GE(ink.xmin, 4);
  EXPECT_GE(ink.ymin, 2);
  EXPECT_LT(ink.xmax, 36);
  EXPECT_LT(ink.ymax, 22);
}

TEST_F(CanvasTest, WithoutTargetNothingHappens) {
  canvas.LineTo(5, 5);
  canvas.CurveTo(1, 2, 3, 4, 5, 6);
  canvas.FillBlack(Area(0, 0, 4, 4));
  canvas.DrawMarker(3, 3, 0);
  canvas.DrawText(Area(0, 0, 10, 10), "x", 0, true, gfx::rop::kSrcCopy);
  // The result is the number of cells, which is worked out without a target: two for 42. The
  // bitmap copy below reports 0 because nothing was copied.
  EXPECT_EQ(canvas.DrawSmallNumber(0, 0, 42, 0, gfx::rop::kSrcCopy), 2);
  EXPECT_EQ(canvas.BlitBitmap(g_DrawResources->Bitmap(8), 0, 0, 7, 7, 0, 0, gfx::rop::kSrcCopy), 0);
  // The current point is followed without a target too: it is the end of the curve above.
  EXPECT_EQ(canvas.current(), (IPOINT{5, 6}));
}

// Passes the limits of 32-bit integers to the drawing calls, where sums, differences, widths and
// lengths no longer fit into 32 bits. Apart from the buffer check there are no expected pixels:
// the test passes when each call returns.
TEST_F(CanvasTest, ExtremeCoordinatesAreHarmless) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const IRECT huge = Area(kMin, kMin, kMax, kMax);
  const IRECT inverted = Area(kMax, kMax, kMin, kMin);
  gfx::EnsureGraphics();
  Window paint(16, 16);
  // A square of 2^21 pixels on each side, for which no buffer is made.
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(-(1 << 20), -(1 << 20), 1 << 20, 1 << 20)});
  canvas.BeginBuffer();  // far too big: drawing goes straight to the window
  EXPECT_FALSE(canvas.IsBuffering());
  // The second rectangle has its corners swapped, so its width and height are negative. Loops and
  // fills must end for both.
  for (const IRECT& r : {huge, inverted}) {
    canvas.MoveTo(kMin, kMax);
    canvas.LineToWithArrow(kMax, kMin, kMax);
    canvas.SmoothArrowTo(kMin, kMin, kMax, kRed);
    canvas.ArrowOnLine(kMax, kMax, kMax, false);
    canvas.ArrowOnQuad(kMin, kMax, kMax, kMin, kMax, false);
    canvas.ArrowOnCurve(kMin, kMin, kMax, kMax, kMin, kMax, kMin, true);
    canvas.CurveTo(kMin, kMin, kMax, kMax, kMin, kMax);
    canvas.QuadTo(kMax, kMin, kMin, kMin);
    canvas.SmoothLine(kMin, kMax, kMax, kMin, kBlack);
    canvas.DrawPointMark(kMax, kMin, kMax, false);
    canvas.DrawThickFrame(r, kMax);
    canvas.DrawFocusRect(r, true);
    // The two halves of the packed point are 0x8000 and 0x7FFF, the lowest and highest signed
    // 16-bit values.
    canvas.DrawFocusBands(r, 0x80007FFF);
    canvas.DrawXorDisc(kMin, kMax, kMax);
    canvas.DrawXorFrame(r);
    canvas.DrawButtonDown(r);
    canvas.DrawButtonUp(r);
    canvas.DrawCross(r);
    canvas.DrawCornerMarkers(r);
    canvas.DrawCenterMarker(r);
    canvas.DrawMarker(kMin, kMax, kMax);
    canvas.BlitImageCell(g_DrawResources->Bitmap(0), kMin, kMax, kMax, kMax, 0x80008000u,
                         gfx::rop::kSrcCopy, 0x22);
    canvas.DrawBigNumber(kMax, kMin, kMin);
    canvas.DrawSmallNumber(kMin, kMax, kMin, 1, gfx::rop::kSrcInvert);
    canvas.DrawText(Area(kMax - 4, 0, kMin, 10), "x", 0, true, gfx::rop::kSrcCopy);
    canvas.ClosePath(true, true, kMax);
  }
  // No buffer was started, so this takes the path that does nothing.
  canvas.FlushBuffer(1);
}

TEST_F(CanvasTest, MissingResourcesSelectNothing) {
  // Resources that were never built. The canvas asks for pens, brushes and bitmaps through the
  // global pointer and must cope with getting none.
  DRAWRESOURCES empty;
  g_DrawResources = &empty;
  Window& w = Attach(10, 10);
  canvas.SelectPen(DrawContext::StockBlackPen());
  canvas.BeginPath(1, 1);
  canvas.MoveTo(1, 1);
  canvas.LineTo(8, 1);
  canvas.LineTo(8, 8);
  canvas.ClosePath(false, false, -1);  // drawn with the pen already selected
  canvas.FillLightYellow(Area(0, 0, 10, 10));
  canvas.DrawMarker(5, 5, 0);
  canvas.DrawSmallNumber(1, 1, 7, 0, gfx::rop::kSrcCopy);
  // The closing line from (8, 8) to (1, 1) passes through (4, 4). Without the grey pen it is drawn
  // in the stock black pen selected above.
  EXPECT_EQ(w.At(4, 4), kBlack);
  // Still white, so the yellow fill, the marker and the number drew nothing without their brush
  // and bitmaps.
  EXPECT_EQ(w.At(5, 4), kWhite);
  EXPECT_EQ(canvas.currentPen(), DrawContext::StockBlackPen());
}

}  // namespace

namespace {

// A window's paint and a window's own context reach the canvas directly; the
// paint stays inside the update region.
TEST_F(CanvasTest, AWindowPaintsThroughTheCanvas) {
  // Paints its client black through the canvas it is given. The canvas is attached after
  // BeginPaint and released before EndPaint, so it does not keep a context whose paint has ended.
  struct View : ui::Window {
    CANVAS* canvas = nullptr;
    ui::LRESULT WindowProc(uint32_t m, ui::WPARAM wp, ui::LPARAM lp) override {
      if (m != ui::msg::kPaint) return DefaultProc(m, wp, lp);
      ui::PaintInfo info;
      BeginPaint(&info);
      canvas->AttachPaintDC(info);
      // Fills the whole client area on purpose. Just the part inside the update region may change,
      // which the pixel checks below rely on.
      canvas->target()->FillRect(ui::Rect{0, 0, 40, 40}, DrawContext::StockBlackBrush());
      canvas->ReleaseWindowDC();
      EndPaint(&info);
      return 0;
    }
  };
  ui::WindowClass cls;
  cls.name = "SxCanvasTestView";
  cls.backgroundColor = ui::color::kWindow + 1;
  ui::RegisterWindowClass(cls);
  View view;
  view.canvas = &canvas;
  ASSERT_TRUE(
      view.Create(cls.name, "", ui::ws::kPopup | ui::ws::kVisible, 0, {0, 0, 40, 40}, nullptr, 0));
  view.Update();
  view.Validate();
  const ui::Rect part{10, 10, 20, 20};
  view.Invalidate(&part, false);
  view.Update();
  // The first paint blackened everything; repaint white, then paint a part.
  {
    auto dc = view.GetDC();
    dc->FillRect(ui::Rect{0, 0, 40, 40}, DrawContext::StockWhiteBrush());
    // The context is moved back into the window, so it cannot be used after the release. The block
    // ends its life before the next paint begins.
    view.ReleaseDC(std::move(dc));
  }
  view.Invalidate(&part, false);
  view.Update();
  // (15, 15) is in the invalidated square from 10 to 20 and (5, 5) is not, so one is repainted
  // black and the other keeps the white filled in before.
  EXPECT_EQ(view.image()->GetPixel(15, 15), kBlack);
  EXPECT_EQ(view.image()->GetPixel(5, 5), kWhite) << "outside the update region";

  // Here the canvas takes a context from the window itself, outside a paint message. Releasing it
  // clears the target, and what was drawn stays in the window's image.
  ASSERT_NE(canvas.AttachWindowDC(&view), nullptr);
  canvas.target()->SetPixel(30, 30, kRed);
  canvas.ReleaseWindowDC();
  EXPECT_EQ(canvas.target(), nullptr);
  EXPECT_EQ(view.image()->GetPixel(30, 30), kRed);

  // A canvas attached to the window keeps drawing into it while the window is
  // resized under it, growing or shrinking.
  struct Resize {
    ui::Rect rect;
    ui::Point at;
  };
  // The window starts at 40 x 40. The point (70, 50) exists only after growing to 80 x 60, so
  // drawing there works only if the attached context follows the window to its new image. (12, 14)
  // still lies inside after shrinking to 20 x 20.
  const Resize resizes[] = {{{0, 0, 80, 60}, {70, 50}}, {{0, 0, 20, 20}, {12, 14}}};
  for (const Resize& r : resizes) {
    SCOPED_TRACE(testing::Message() << r.rect.Width() << " x " << r.rect.Height());
    ASSERT_NE(canvas.AttachWindowDC(&view), nullptr);
    // The resize comes between attaching and drawing, without a new attach, which is the situation
    // under test.
    ASSERT_TRUE(view.MoveWindow(r.rect, false));
    canvas.target()->SetPixel(r.at.x, r.at.y, kRed);
    canvas.ReleaseWindowDC();
    ASSERT_NE(view.image(), nullptr);
    EXPECT_EQ(view.image()->width(), r.rect.Width());
    EXPECT_EQ(view.image()->GetPixel(r.at.x, r.at.y), kRed);
  }
  view.Destroy();
  EXPECT_EQ(canvas.AttachWindowDC(&view), nullptr) << "a destroyed window gives no context";
}

// A window whose paint blackens its client through a WINDOW_PAINT, noting
// what its canvas and its own image were while the paint was open.
struct WindowPaintView : ui::Window {
  WINDOW_PAINT::Buffering buffering = WINDOW_PAINT::kDirect;
  bool painted = false;
  bool buffered = false;
  // Starts as red, which neither case expects, so a paint that never ran cannot pass for one that
  // did.
  Color shownDuring = kRed;
  ui::LRESULT WindowProc(uint32_t m, ui::WPARAM wp, ui::LPARAM lp) override {
    if (m != ui::msg::kPaint) return DefaultProc(m, wp, lp);
    // The paint lasts as long as this object: it opens here and ends when the function returns.
    // Its canvas is therefore used just inside this scope.
    WINDOW_PAINT paint(this, buffering);
    painted = bool(paint);
    if (paint) {
      paint.canvas().FillBlack(IRECT{0, 0, 40, 40});
      buffered = paint.canvas().IsBuffering();
      // Read from the window's image while the paint is still open. Drawing directly has already
      // blackened it, while a buffered paint still shows the white from before.
      shownDuring = image()->GetPixel(15, 15);
    }
    return 0;
  }
};

// Buffered or not, the paint reaches the window inside the update region
// only, and the region is settled; a buffered one shows at the paint's end.
TEST_F(CanvasTest, AWindowPaintShowsWhatItsCanvasDrewAtItsEnd) {
  ui::WindowClass cls;
  cls.name = "SxCanvasTestPaintView";
  cls.backgroundColor = ui::color::kWindow + 1;
  ui::RegisterWindowClass(cls);
  struct Case {
    const char* name;
    WINDOW_PAINT::Buffering buffering;
    Color shownDuring;
  };
  const Case cases[] = {{"direct", WINDOW_PAINT::kDirect, kBlack},
                        {"buffered", WINDOW_PAINT::kBuffered, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPaintView view;
    view.buffering = c.buffering;
    ASSERT_TRUE(view.Create(cls.name, "", ui::ws::kPopup | ui::ws::kVisible, 0, {0, 0, 40, 40},
                            nullptr, 0));
    // Settles the paint that is due after creation. The window is then filled with white, so that
    // the paint of the small square can be told apart from it.
    view.Update();
    {
      auto dc = view.GetDC();
      dc->FillRect(ui::Rect{0, 0, 40, 40}, DrawContext::StockWhiteBrush());
      view.ReleaseDC(std::move(dc));
    }
    const ui::Rect part{10, 10, 20, 20};
    view.Invalidate(&part, false);
    view.Update();
    EXPECT_TRUE(view.painted);
    EXPECT_EQ(view.buffered, c.buffering == WINDOW_PAINT::kBuffered);
    EXPECT_EQ(view.shownDuring, c.shownDuring);
    EXPECT_EQ(view.image()->GetPixel(15, 15), kBlack);
    EXPECT_EQ(view.image()->GetPixel(5, 5), kWhite) << "outside the update region";
    EXPECT_FALSE(view.HasUpdate());
    view.Destroy();
  }
}

// Without a window to paint, there is nothing to draw on and nothing fails.
TEST_F(CanvasTest, AWindowPaintWithoutAWindowDrawsNothing) {
  ui::Window never;
  // One pointer is null and the other is a window object on which Create was never called. The
  // cast gives both list entries the same type, which the braced list needs.
  for (ui::Window* window : {static_cast<ui::Window*>(nullptr), &never}) {
    WINDOW_PAINT paint(window, WINDOW_PAINT::kBuffered);
    EXPECT_FALSE(paint);
    // The canvas can still be asked for when the paint is empty. It has no target, so drawing
    // through it does nothing.
    EXPECT_EQ(paint.canvas().target(), nullptr);
  }
}

}  // namespace
