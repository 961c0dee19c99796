/*
 * Draws on small in-memory bitmaps through gfx::DrawContext and compares the resulting pixels with
 * exact expected values. A Target pairs a context with its own bitmap; a test selects pens,
 * brushes, mix mode, clip or origin, draws, and then reads the result with GetPixel, Bytes or
 * Picture. Picture writes one text line per row: '#' for the ink colour, '.' for the paper colour
 * (white unless given) and '?' for other colours. Context state lasts from one call to the next,
 * so loops over cases build a fresh Target to keep cases apart.
 */
#include "platform/graphics.h"
#include "support/control_host.h"
#include "support/draw_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using gfx::Bitmap;
using gfx::BkMode;
using gfx::Brush;
using gfx::Color;
using gfx::DrawContext;
using gfx::Mix;
using gfx::Pen;
using gfx::Point;
using gfx::Rect;
using gfx::Rgb;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kGreen = Rgb(0, 255, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kYellow = Rgb(255, 255, 0);

using drawtest::Rows;
using drawtest::Target;

// ---------------------------------------------------------------------------
// Bitmaps.

TEST(GraphicsBitmap, MonochromeRowsAreWordAlignedWithTheLeftmostPixelInTheTopBit) {
  // Rows are padded to a multiple of two bytes. 17 pixels need three bytes and so take 4; 33 need
  // five and take 6.
  const struct {
    int32_t width;
    int32_t bytesPerRow;
  } cases[] = {{1, 2}, {16, 2}, {17, 4}, {33, 6}};
  for (const auto& c : cases) {
    auto bitmap = Bitmap::Create(c.width, 3, 1);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bytesPerRow(), c.bytesPerRow) << c.width;
    EXPECT_EQ(bitmap->byteCount(), size_t(3 * c.bytesPerRow)) << c.width;
  }

  // A 17-pixel row takes 4 bytes, so row 1 starts at byte 4. Its pixel 9 is the second bit of byte
  // 5 (0x40) and its pixel 16 the top bit of byte 6 (0x80). Pixel 10 is too dark to count as white
  // and leaves its bit clear.
  auto bitmap = Bitmap::Create(17, 2, 1);
  bitmap->SetPixel(0, 0, kWhite);
  bitmap->SetPixel(16, 1, kWhite);
  bitmap->SetPixel(9, 1, Rgb(200, 200, 200));  // light enough to count as white
  bitmap->SetPixel(10, 1, Rgb(100, 100, 100));
  const std::vector<uint8_t> expected = {0x80, 0, 0, 0, 0, 0x40, 0x80, 0};
  EXPECT_EQ(std::vector<uint8_t>(bitmap->bits(), bitmap->bits() + bitmap->byteCount()), expected);
  EXPECT_EQ(bitmap->GetPixel(16, 1), kWhite);
  EXPECT_EQ(bitmap->GetPixel(15, 1), kBlack);

  // At 16 pixels wide each row is two bytes. 0xAA is 10101010, which makes the even columns of row
  // 0 white; 0x55 does the same for the odd columns of row 1.
  const uint8_t rows[] = {0xAA, 0xAA, 0x55, 0x55};
  auto pattern = Bitmap::FromMonochromeRows(16, 2, rows);
  EXPECT_EQ(pattern->GetPixel(0, 0), kWhite);
  EXPECT_EQ(pattern->GetPixel(1, 0), kBlack);
  EXPECT_EQ(pattern->GetPixel(0, 1), kBlack);
  EXPECT_EQ(pattern->GetPixel(15, 1), kWhite);
}

TEST(GraphicsBitmap, ColourPixelsAreStoredBlueGreenRedUnused) {
  auto bitmap = Bitmap::Create(2, 1, 32);
  // The top byte of a colour is not part of the pixel: it is dropped on the way in, so the fourth
  // stored byte stays 0 and GetPixel returns the plain colour.
  bitmap->SetPixel(1, 0, Rgb(1, 2, 3) | 0xFF000000);
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 3, 2, 1, 0};
  EXPECT_EQ(std::vector<uint8_t>(bitmap->bits(), bitmap->bits() + 8), expected);
  EXPECT_EQ(bitmap->GetPixel(1, 0), Rgb(1, 2, 3));
  // Columns run from 0 to 1, so 2 is the first one outside. A read outside yields 0, which is also
  // the value of black; the context's own GetPixel reports kInvalidColor instead.
  EXPECT_EQ(bitmap->GetPixel(2, 0), 0u);
  EXPECT_EQ(bitmap->GetPixel(-1, 0), 0u);
  bitmap->SetPixel(5, 5, kWhite);  // outside: ignored

  // Create returns null for an empty or negative size, for 8 bits per pixel, and for a size that
  // is too large: the last call would need about 2^53 bytes, a product that does not fit in 32
  // bits.
  EXPECT_FALSE(Bitmap::Create(0, 4, 32));
  EXPECT_FALSE(Bitmap::Create(4, -1, 1));
  EXPECT_FALSE(Bitmap::Create(4, 4, 8));
  EXPECT_FALSE(Bitmap::Create(std::numeric_limits<int32_t>::max(), 1 << 20, 32));
}

// ---------------------------------------------------------------------------
// Pens, mix modes and lines.

TEST(GraphicsLines, MixModesCombineThePenColourWithTheDestination) {
  constexpr Color kPen = Rgb(0x12, 0x34, 0x56);
  constexpr Color kDest = Rgb(0xF0, 0x0F, 0x55);
  // Worked for the red channel, with pen 0x12 and destination 0xF0: xor gives 0xE2, its inverse
  // 0x1D, and the inverted destination 0x0F. The mask is needed because ~ also sets the unused top
  // byte.
  const struct {
    Mix mix;
    Color expected;
  } cases[] = {
      {Mix::kCopy, kPen},
      {Mix::kNotCopy, ~kPen & 0xFFFFFF},
      {Mix::kXor, kPen ^ kDest},
      {Mix::kNotXor, ~(kPen ^ kDest) & 0xFFFFFF},
      {Mix::kNot, ~kDest & 0xFFFFFF},
  };
  const Pen pen(Pen::Style::kSolid, 0, kPen);
  for (const auto& c : cases) {
    // Each mode gets a new target, since its result depends on the destination colour and must not
    // build on the pixels of the mode before.
    Target t(3, 1, kDest);
    t.dc.SelectPen(&pen);
    t.dc.SetMix(c.mix);
    t.dc.MoveTo(0, 0);
    t.dc.LineTo(2, 0);
    EXPECT_EQ(t.bitmap->GetPixel(0, 0), c.expected) << int(c.mix);
    EXPECT_EQ(t.bitmap->GetPixel(1, 0), c.expected) << int(c.mix);
    EXPECT_EQ(t.bitmap->GetPixel(2, 0), kDest) << "the last pixel is left out";
  }
}

TEST(GraphicsLines, LinesLeaveOutTheirLastPixelAndStepToTheNearestPixel) {
  Target t(6, 4);
  Point previous;
  // From (0, 0) to (4, 2) the line visits (0,0), (1,0), (2,1) and (3,1). The next one starts on
  // the skipped end point and paints (4,2) and (4,1), so a chain of LineTo calls has no hole and
  // no double pixel at its joints.
  t.dc.MoveTo(0, 0, &previous);
  EXPECT_TRUE(t.dc.LineTo(4, 2));
  EXPECT_EQ(t.dc.CurrentPosition().x, 4);
  EXPECT_EQ(t.dc.CurrentPosition().y, 2);
  // Steep and backwards from the current point.
  t.dc.LineTo(5, 0);
  EXPECT_EQ(t.Picture(kBlack), Rows({"##....",  //
                                     "..###.",  //
                                     "....#.",  //
                                     "......"}));
  t.dc.MoveTo(3, 3, &previous);
  // The current position is the end point given to the last LineTo, even though that pixel was not
  // painted.
  EXPECT_EQ(previous.x, 5);
  EXPECT_EQ(previous.y, 0);
  t.dc.LineTo(3, 3);  // zero length: nothing
  EXPECT_EQ(t.bitmap->GetPixel(3, 3), kWhite);
}

TEST(GraphicsLines, EveryOperationPaintsEachPixelOnce) {
  // Drawn with XOR on black, a pixel painted twice would turn black again; so
  // XOR must give the same picture as a plain copy.
  const Pen thin(Pen::Style::kSolid, 0, kWhite);
  const Pen wide(Pen::Style::kSolid, 3, kWhite);
  // A closed convex loop, so that no two segments cross.
  const Point loop[] = {{1, 1}, {9, 3}, {10, 10}, {2, 8}, {1, 1}};
  // Polyline takes all five points because it does not close by itself; Polygon takes four. The
  // thin rectangle is one pixel wide, so its left and right sides share a column, and the wide one
  // is 5 across with a pen of 3, so its sides overlap. In both, a pixel shared by two sides must
  // still be painted once.
  const struct {
    const char* name;
    const Pen* pen;
    void (*draw)(DrawContext&, const Point*);
  } cases[] = {
      {"polyline", &thin, [](DrawContext& dc, const Point* p) { dc.Polyline(p, 5); }},
      {"line run", &thin,
       [](DrawContext& dc, const Point* p) {
         // The same path as the polyline, but in separate calls. It passes only if each call
         // leaves its last pixel to the next one.
         dc.MoveTo(p[0].x, p[0].y);
         for (int i = 1; i < 5; ++i)
           dc.LineTo(p[i].x, p[i].y);
       }},
      {"wide polyline", &wide, [](DrawContext& dc, const Point* p) { dc.Polyline(p, 5); }},
      {"rectangle", &thin, [](DrawContext& dc, const Point*) { dc.Rectangle(1, 2, 9, 7); }},
      {"thin rectangle", &thin, [](DrawContext& dc, const Point*) { dc.Rectangle(1, 2, 2, 9); }},
      {"wide rectangle", &wide, [](DrawContext& dc, const Point*) { dc.Rectangle(0, 0, 5, 11); }},
      {"ellipse", &thin, [](DrawContext& dc, const Point*) { dc.Ellipse(0, 1, 11, 9); }},
      {"wide ellipse", &wide, [](DrawContext& dc, const Point*) { dc.Ellipse(0, 0, 12, 12); }},
      {"polygon", &thin, [](DrawContext& dc, const Point* p) { dc.Polygon(p, 4); }},
  };
  for (const auto& c : cases) {
    Target copied(12, 12, kBlack);
    Target xored(12, 12, kBlack);
    for (Target* t : {&copied, &xored}) {
      t->dc.SelectPen(c.pen);
      // Without a brush only the outline is painted. The default white brush would fill the inside
      // and make the outline hard to tell from it.
      t->dc.SelectBrush(DrawContext::StockNullBrush());
    }
    xored.dc.SetMix(Mix::kXor);
    c.draw(copied.dc, loop);
    c.draw(xored.dc, loop);
    EXPECT_EQ(xored.Picture(kWhite, kBlack), copied.Picture(kWhite, kBlack)) << c.name;
    // Two empty pictures would also be equal, so this makes sure that the case has drawn
    // something.
    EXPECT_NE(copied.Picture(kWhite, kBlack), Target(12, 12, kBlack).Picture(kWhite, kBlack))
        << c.name;
  }
}

TEST(GraphicsLines, XorDrawingTwiceRestoresTheImage) {
  const Pen pen(Pen::Style::kSolid, 0, Rgb(0x5A, 0xC3, 0x0F));
  const Pen dotted(Pen::Style::kDot, 0, Rgb(0x11, 0x22, 0x33));
  const auto brush = Brush::Solid(Rgb(0x80, 0x40, 0x20));
  // Rows are padded to two bytes, so each 8-pixel row is one pattern byte followed by a zero byte
  // of padding.
  const uint8_t checker[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                             0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  const auto patternBrush = Brush::Pattern(*Bitmap::FromMonochromeRows(8, 8, checker));
  // The path crosses itself. That is allowed here: a pixel may be changed more than once in one
  // drawing, since the second drawing repeats the same changes and x ^ a ^ a is x again.
  const Point star[] = {{2, 2}, {20, 10}, {3, 17}, {12, 0}, {15, 19}};
  const struct {
    const char* name;
    void (*draw)(DrawContext&, const Point*);
  } cases[] = {
      {"line",
       [](DrawContext& dc, const Point*) {
         // Both ends lie outside the 22 pixel wide target, so the line is cut at both sides. The
         // cut must not depend on what is already in the bitmap, or the second drawing would miss
         // some pixels.
         dc.MoveTo(-3, 4);
         dc.LineTo(25, 13);
       }},
      {"polyline", [](DrawContext& dc, const Point* p) { dc.Polyline(p, 5); }},
      {"polygon", [](DrawContext& dc, const Point* p) { dc.Polygon(p, 5); }},
      {"rectangle", [](DrawContext& dc, const Point*) { dc.Rectangle(3, 4, 15, 11); }},
      {"ellipse", [](DrawContext& dc, const Point*) { dc.Ellipse(1, 2, 19, 17); }},
      {"focus rect",
       [](DrawContext& dc, const Point*) {
         dc.DrawFocusRect({2, 3, 17, 15});
       }},
      {"invert",
       [](DrawContext& dc, const Point*) {
         dc.InvertRect({2, 3, 17, 15});
       }},
      {"pattern invert",
       [](DrawContext& dc, const Point*) { dc.PatBlt(1, 1, 15, 9, gfx::rop::kPatInvert); }},
      {"xor frame",
       [](DrawContext& dc, const Point*) {
         dc.FrameRect({1, 2, 16, 14}, dc.brush(), 3, 3);
       }},
  };
  for (const auto& c : cases) {
    for (const bool styled : {false, true}) {
      Target t(22, 20);
      // On an uneven background a wrong pixel is unlikely to match its surroundings by chance, as
      // it could on a plain one.
      t.FillNoise(7);
      const std::vector<uint8_t> before = t.Bytes();
      t.dc.SetMix(Mix::kXor);
      t.dc.SelectPen(styled ? &dotted : &pen);
      t.dc.SelectBrush(styled ? patternBrush.get() : brush.get());
      t.dc.SetTextColor(kBlack);
      // The background mode is opaque by default, so the gaps of the dotted pen and the 1 bits of
      // the pattern brush are XORed with this colour too. Black text colour leaves the pixels
      // under the 0 bits as they are, since x ^ 0 is x.
      t.dc.SetBkColor(Rgb(0x0F, 0xF0, 0x3C));
      c.draw(t.dc, star);
      EXPECT_NE(t.Bytes(), before) << c.name;
      c.draw(t.dc, star);
      EXPECT_EQ(t.Bytes(), before) << c.name << (styled ? " styled" : "");
    }
  }
}

// The invert mix changes the same pixels in the same way whatever the pen
// and brush, each to its inverse, and drawing again restores them.
TEST(GraphicsLines, TheInvertMixInvertsWhateverThePenAndTwiceRestores) {
  const Pen red(Pen::Style::kSolid, 0, kRed);
  // This mix works from the destination alone, so a pen colour given as a palette index must act
  // just like an RGB one.
  const Pen palettePen(Pen::Style::kSolid, 0, gfx::PaletteIndex(9));
  const Pen wideBlack(Pen::Style::kSolid, 3, kBlack);
  const Pen wideWhite(Pen::Style::kSolid, 3, kWhite);
  const auto green = Brush::Solid(kGreen);
  const auto hatch = Brush::Hatched(Brush::Hatch::kCross, kBlue);
  const Point star[] = {{2, 2}, {20, 10}, {3, 17}, {12, 0}, {15, 19}};
  const struct {
    const char* name;
    std::function<void(DrawContext&)> draw;
  } cases[] = {
      {"line",
       [](DrawContext& dc) {
         dc.MoveTo(-3, 4);
         dc.LineTo(25, 13);
       }},
      {"polyline", [&](DrawContext& dc) { dc.Polyline(star, 5); }},
      {"polygon", [&](DrawContext& dc) { dc.Polygon(star, 5); }},
      {"rectangle", [](DrawContext& dc) { dc.Rectangle(3, 4, 15, 11); }},
      {"ellipse", [](DrawContext& dc) { dc.Ellipse(1, 2, 19, 17); }},
      {"framed region",
       [](DrawContext& dc) {
         gfx::FrameRegion(dc, gfx::Region::FromRect({2, 3, 18, 16}), dc.brush(), 2, 2);
       }},
  };
  // Pens and brushes of different colours (and one of a different width).
  const struct {
    const Pen* pen;
    const Brush* brush;
  } inks[][2] = {
      {{&red, green.get()}, {&palettePen, DrawContext::StockWhiteBrush()}},
      {{&wideBlack, green.get()}, {&wideWhite, DrawContext::StockBlackBrush()}},
  };
  for (const auto& c : cases) {
    for (const auto& pair : inks) {
      std::vector<uint8_t> drawn[2];
      for (int k = 0; k < 2; ++k) {
        Target t(22, 20);
        t.FillNoise(11);
        const std::vector<uint8_t> before = t.Bytes();
        // Drawing changes the bitmap in place, so a copy is kept for looking up the old colour of
        // each pixel by its coordinates.
        const auto original = std::make_unique<Bitmap>(*t.bitmap);
        t.dc.SetMix(Mix::kNot);
        t.dc.SelectPen(pair[k].pen);
        t.dc.SelectBrush(pair[k].brush);
        c.draw(t.dc);
        drawn[k] = t.Bytes();
        EXPECT_NE(drawn[k], before) << c.name;
        for (int32_t y = 0; y < 20; ++y)
          for (int32_t x = 0; x < 22; ++x) {
            const Color was = original->GetPixel(x, y), now = t.bitmap->GetPixel(x, y);
            // Pixels outside the shape stay as they were and are skipped. No 24-bit colour equals
            // its own inverse, so a pixel inverted once always shows up here.
            if (now != was) {
              EXPECT_EQ(now, ~was & 0xFFFFFF) << c.name << " " << x << "," << y;
            }
          }
        c.draw(t.dc);
        EXPECT_EQ(t.Bytes(), before) << c.name;
      }
      // Both runs begin with the same noise, so equal bytes mean that the same pixels were
      // inverted whatever the ink.
      EXPECT_EQ(drawn[0], drawn[1]) << c.name << ": the pen's colour shows";
    }
  }
  // The hatch's lines are what the brush paints: only they invert.
  Target t(8, 8, kWhite);
  t.dc.SetMix(Mix::kNot);
  // In opaque mode the space between the hatch lines would be painted as well and so inverted. The
  // hatch is blue, but inverting white gives black, which Picture shows as '#'; a '?' would mean
  // that the brush colour had come through.
  t.dc.SetBkMode(BkMode::kTransparent);
  t.dc.SelectPen(DrawContext::StockNullPen());
  t.dc.SelectBrush(hatch.get());
  t.dc.Rectangle(0, 0, 9, 9);
  EXPECT_EQ(t.Picture(kBlack), Rows({"....#...", "....#...", "....#...", "########", "....#...",
                                     "....#...", "....#...", "....#..."}));
}

TEST(GraphicsLines, StyledPensRunTheirPatternOnAlongAPath) {
  const Pen dot(Pen::Style::kDot, 0, kBlack);
  const Pen dash(Pen::Style::kDash, 0, kBlack);
  // A dot is one pixel on and one off; a dash is six on and two off. In opaque mode the gaps take
  // the yellow background colour, shown as '?'.
  const struct {
    const char* name;
    const Pen* pen;
    BkMode mode;
    const char* row;
  } cases[] = {
      {"dots, transparent", &dot, BkMode::kTransparent, "#.#.#.#.#.#.#.#."},
      {"dots, opaque", &dot, BkMode::kOpaque, "#?#?#?#?#?#?#?#?"},
      {"dashes, transparent", &dash, BkMode::kTransparent, "######..######.."},
      {"dashes, opaque", &dash, BkMode::kOpaque, "######??######??"},
  };
  for (const auto& c : cases) {
    Target t(17, 1);
    t.dc.SelectPen(c.pen);
    t.dc.SetBkMode(c.mode);
    t.dc.SetBkColor(kYellow);
    // Three calls that must read as one line.
    t.dc.MoveTo(0, 0);
    // The joints fall at x = 3 and x = 10. If the pattern started again with each call, pixel 3 of
    // the dotted line would be ink; the expected row has a gap there.
    t.dc.LineTo(3, 0);
    t.dc.LineTo(10, 0);
    t.dc.LineTo(16, 0);
    // The target is 17 wide and the line ends at x = 16, so the extra '.' is the last pixel, which
    // lines leave out.
    EXPECT_EQ(t.Picture(kBlack), std::string(c.row) + ".\n") << c.name;
  }

  // Around a corner of a polyline the count goes on: (3, 0) is the fourth
  // pixel of the path, a gap.
  Target t(4, 4);
  t.dc.SelectPen(&dot);
  const Point corner[] = {{0, 0}, {3, 0}, {3, 3}};
  // The path is (0,0), (1,0), (2,0), (3,0), (3,1), (3,2), with the end point left out. Every
  // second pixel is ink: (0,0), (2,0) and (3,1). The gaps are painted in the default background,
  // white, and look like paper.
  t.dc.Polyline(corner, 3);
  EXPECT_EQ(t.Picture(kBlack), Rows({"#.#.", "...#", "....", "...."}));

  // A null pen draws nothing at all.
  Target none(4, 1);
  none.dc.SelectPen(DrawContext::StockNullPen());
  none.dc.MoveTo(0, 0);
  none.dc.LineTo(4, 0);
  EXPECT_EQ(none.Picture(kBlack), "....\n");
}

TEST(GraphicsLines, MonochromeTargetsTakeTheNearerOfBlackAndWhite) {
  // Yellow has two of its three channels full and lies nearer to white; blue has one and lies
  // nearer to black.
  const struct {
    Color pen;
    Color expected;
  } cases[] = {
      {kWhite, kWhite},  {Rgb(192, 192, 192), kWhite},
      {kYellow, kWhite}, {Rgb(63, 63, 63), kBlack},
      {kBlue, kBlack},   {kBlack, kBlack},
  };
  for (const auto& c : cases) {
    Target t(4, 1, kBlack, 1);
    const Pen pen(Pen::Style::kSolid, 0, c.pen);
    t.dc.SelectPen(&pen);
    t.dc.MoveTo(0, 0);
    t.dc.LineTo(4, 0);
    EXPECT_EQ(t.bitmap->GetPixel(2, 0), c.expected) << std::hex << c.pen;
  }
  // XOR on one bit per pixel.
  Target t(4, 1, kWhite, 1);
  // A white pen is a 1 bit and the white target is all 1 bits, so XOR turns the pixels black. The
  // line covers x = 1 and 2.
  t.dc.SetMix(Mix::kXor);
  t.dc.SelectPen(DrawContext::StockWhitePen());
  t.dc.MoveTo(1, 0);
  t.dc.LineTo(3, 0);
  EXPECT_EQ(t.Picture(kBlack), ".##.\n");
}

// ---------------------------------------------------------------------------
// Shapes and fills.

TEST(GraphicsShapes, RectanglesAndEllipsesStayInsideTheirBox) {
  const auto grey = Brush::Solid(Rgb(128, 128, 128));
  const Pen wide(Pen::Style::kSolid, 2, kBlack);
  Target t(8, 6);
  t.dc.SelectBrush(grey.get());
  // The corners are put in order first, giving a box from (1, 1) to (6, 5). The right and bottom
  // edges are not part of it, so columns 1 to 5 and rows 1 to 4 are painted.
  t.dc.Rectangle(6, 5, 1, 1);                     // corners in any order
  EXPECT_EQ(t.Picture(kBlack), Rows({"........",  //
                                     ".#####..",  //
                                     ".#???#..",  //
                                     ".#???#..",  //
                                     ".#####..",  //
                                     "........"}));
  t.Fill(kWhite);
  // With no outline the brush takes the whole box, here 3 by 2 pixels, instead of leaving a bare
  // border.
  t.dc.SelectPen(DrawContext::StockNullPen());
  t.dc.Rectangle(1, 1, 4, 3);
  EXPECT_EQ(t.Picture(kBlack), Rows({"........",  //
                                     ".???....",  //
                                     ".???....",  //
                                     "........",  //
                                     "........",  //
                                     "........"}));
  t.Fill(kWhite);
  t.dc.SelectPen(&wide);
  // A wide pen is drawn inwards from the edge of the box. A box of 7 by 6 less 2 on each side
  // leaves 3 by 2 for the brush.
  t.dc.Rectangle(0, 0, 7, 6);
  EXPECT_EQ(t.Picture(kBlack), Rows({"#######.",  //
                                     "#######.",  //
                                     "##???##.",  //
                                     "##???##.",  //
                                     "#######.",  //
                                     "#######."}));

  Target e(9, 7);
  e.dc.SelectBrush(grey.get());
  e.dc.Ellipse(0, 0, 9, 7);
  EXPECT_EQ(e.Picture(kBlack), Rows({"..#####..",  //
                                     ".#?????#.",  //
                                     "#???????#",  //
                                     "#???????#",  //
                                     "#???????#",  //
                                     ".#?????#.",  //
                                     "..#####.."}));
}

TEST(GraphicsShapes, EllipsesAreSymmetricAndTouchEverySideOfTheirBox) {
  for (int32_t w = 1; w <= 14; ++w) {
    for (int32_t h = 1; h <= 14; ++h) {
      Target t(16, 16);
      t.dc.SelectBrush(DrawContext::StockBlackBrush());
      // The box starts at (1, 1) and ends at column and row 14 at most, which leaves a free border
      // of at least one pixel on each side to catch ink that spills over.
      t.dc.Ellipse(1, 1, 1 + w, 1 + h);
      bool touchesLeft = false, touchesTop = false;
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          const bool ink = t.bitmap->GetPixel(x, y) == kBlack;
          if (x < 1 || y < 1 || x >= 1 + w || y >= 1 + h) {
            ASSERT_FALSE(ink) << w << "x" << h << " at " << x << "," << y;
            continue;
          }
          // Box columns run from 1 to w, so the mirror of x is w + 1 - x. For w = 5, column 1
          // pairs with 5 and column 3 with itself.
          EXPECT_EQ(ink, t.bitmap->GetPixel(w - x + 1, y) == kBlack) << w << "x" << h;
          EXPECT_EQ(ink, t.bitmap->GetPixel(x, h - y + 1) == kBlack) << w << "x" << h;
          touchesLeft |= ink && x == 1;
          touchesTop |= ink && y == 1;
        }
      }
      // Checking two sides is enough, as the symmetry checks carry the result over to the right
      // and bottom.
      EXPECT_TRUE(touchesLeft && touchesTop) << w << "x" << h;
    }
  }
}

TEST(GraphicsShapes, PolygonsFillPixelCentresUnderEitherRule) {
  // An axis-aligned polygon covers exactly the pixels whose centres it holds.
  Target box(8, 6);
  box.dc.SelectPen(DrawContext::StockNullPen());
  box.dc.SelectBrush(DrawContext::StockBlackBrush());
  // The centre of column x lies at x + 0.5. Between 2 and 6 that gives columns 2 to 5, and between
  // 1 and 4 rows 1 to 3, so polygons that share an edge do not share pixels.
  const Point corners[] = {{2, 1}, {6, 1}, {6, 4}, {2, 4}};
  box.dc.Polygon(corners, 4);
  EXPECT_EQ(box.Picture(kBlack), Rows({"........",  //
                                       "..####..",  //
                                       "..####..",  //
                                       "..####..",  //
                                       "........",  //
                                       "........"}));

  // A pentagram: its centre is covered twice, so only the winding rule fills it.
  Point star[5];
  // Each step turns by 4π/5, two fifths of a circle, so the path skips every other corner and
  // crosses itself. It starts at the top, as y grows downwards, and a radius of 19 round (20, 20)
  // fits the 41 by 41 target.
  for (int i = 0; i < 5; ++i) {
    const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
    star[i] = {int32_t(std::lround(20 + 19 * std::cos(angle))),
               int32_t(std::lround(20 + 19 * std::sin(angle)))};
  }
  const struct {
    gfx::FillRule rule;
    Color centre;
  } cases[] = {{gfx::FillRule::kAlternate, kWhite}, {gfx::FillRule::kWinding, kBlack}};
  for (const auto& c : cases) {
    Target t(41, 41);
    t.dc.SelectPen(DrawContext::StockNullPen());
    t.dc.SelectBrush(DrawContext::StockBlackBrush());
    // The setter returns the previous rule. A new context starts with kAlternate, and each case
    // has its own context.
    EXPECT_EQ(t.dc.SetFillRule(c.rule), gfx::FillRule::kAlternate);
    t.dc.Polygon(star, 5);
    EXPECT_EQ(t.bitmap->GetPixel(20, 20), c.centre) << int(c.rule);
    EXPECT_EQ(t.bitmap->GetPixel(20, 5), kBlack) << "top arm";
    EXPECT_EQ(t.bitmap->GetPixel(20, 38), kWhite) << "between the lower arms";
  }

  // Two overlapping rectangles as one polygon set: the overlap is a hole
  // under the alternate rule only; each outline is drawn.
  const Point rings[] = {{0, 0}, {5, 0}, {5, 2}, {0, 2}, {3, 0}, {7, 0}, {7, 2}, {3, 2}};
  const int counts[] = {4, 4};
  const struct {
    gfx::FillRule rule;
    const char* row;
  } sets[] = {{gfx::FillRule::kAlternate, "###..##."}, {gfx::FillRule::kWinding, "#######."}};
  for (const auto& c : sets) {
    Target two(8, 3);
    two.dc.SelectPen(DrawContext::StockNullPen());
    two.dc.SelectBrush(DrawContext::StockBlackBrush());
    two.dc.SetFillRule(c.rule);
    EXPECT_TRUE(two.dc.PolyPolygon(rings, counts, 2));
    EXPECT_EQ(two.Picture(kBlack), Rows({c.row, c.row, "........"})) << int(c.rule);
  }
  Target outlines(8, 3);
  outlines.dc.SelectBrush(DrawContext::StockNullBrush());
  EXPECT_TRUE(outlines.dc.PolyPolygon(rings, counts, 2));
  // Outlines run along the points themselves, so they reach column 7 and row 2, one further than
  // the fills above. The upright sides at columns 0, 3, 5 and 7 are drawn through the overlap.
  EXPECT_EQ(outlines.Picture(kBlack), Rows({"########", "#..#.#.#", "########"}));
  // A ring of a single point encloses nothing, and one such ring makes the whole call fail.
  const int tooShort[] = {4, 1};
  EXPECT_FALSE(outlines.dc.PolyPolygon(rings, tooShort, 2));
}

TEST(GraphicsShapes, BrushesColourPatternsAndHatchesAtUseTime) {
  // Rows alternate 0xAA and 0x55, a checkerboard aligned to the device origin.
  const uint8_t rows[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  const auto checker = Brush::Pattern(*Bitmap::FromMonochromeRows(8, 8, rows));
  Target t(4, 2);
  t.dc.SetTextColor(kRed);
  t.dc.SetBkColor(kBlue);
  t.dc.FillRect({0, 0, 4, 2}, checker.get());
  EXPECT_EQ(t.bitmap->GetPixel(0, 0), kBlue) << "1 bits take the background colour";
  EXPECT_EQ(t.bitmap->GetPixel(1, 0), kRed) << "0 bits take the text colour";
  EXPECT_EQ(t.bitmap->GetPixel(0, 1), kRed);
  // Logical columns 0 and 1 now fall on device columns 1 and 2. Device column 1 holds a 0 bit and
  // takes the new text colour; had the pattern moved with the origin, it would be blue. The brush
  // was made before either colour was set, so colours are looked up when it is used.
  t.dc.SetViewportOrg(1, 0);
  t.dc.SetTextColor(kGreen);
  t.dc.FillRect({0, 0, 2, 1}, checker.get());
  EXPECT_EQ(t.bitmap->GetPixel(1, 0), kGreen) << "the pattern stays on device pixels";
  EXPECT_EQ(t.bitmap->GetPixel(2, 0), kBlue);

  const auto hatch = Brush::Hatched(Brush::Hatch::kForwardDiagonal, kRed);
  for (const BkMode mode : {BkMode::kOpaque, BkMode::kTransparent}) {
    Target h(8, 8, kGreen);
    h.dc.SetBkMode(mode);
    h.dc.SetBkColor(kYellow);
    h.dc.FillRect({0, 0, 8, 8}, hatch.get());
    const Color paper = mode == BkMode::kOpaque ? kYellow : kGreen;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(h.bitmap->GetPixel(i, i), kRed);
      // Three columns to the right of the diagonal there is no hatch line; & 7 wraps around the
      // 8-pixel tile, so row 5 looks at column 0. That pixel shows the background colour in opaque
      // mode and the untouched target otherwise.
      EXPECT_EQ(h.bitmap->GetPixel((i + 3) & 7, i), paper);
    }
  }

  Target none(2, 1);
  // A null brush object is a valid brush that paints nothing, so the call succeeds. A null pointer
  // is no brush at all, and the call fails.
  EXPECT_TRUE(none.dc.FillRect({0, 0, 2, 1}, DrawContext::StockNullBrush()));
  EXPECT_FALSE(none.dc.FillRect({0, 0, 2, 1}, nullptr));
  EXPECT_EQ(none.Picture(kBlack), "..\n");
}

TEST(GraphicsShapes, FramesFocusRectanglesAndInversion) {
  Target t(7, 5);
  const auto black = Brush::Solid(kBlack);
  // The third argument is the thickness of the upright sides and the fourth that of the top and
  // bottom. A thickness of zero is refused, as the next check shows.
  t.dc.FrameRect({0, 0, 7, 5}, black.get(), 2, 1);
  EXPECT_EQ(t.Picture(kBlack), Rows({"#######", "##...##", "##...##", "##...##", "#######"}));
  EXPECT_FALSE(t.dc.FrameRect({0, 0, 7, 5}, black.get(), 0, 1));

  Target f(7, 5);
  f.dc.DrawFocusRect({1, 0, 7, 5});
  // The dots sit where x + y is even, so they alternate evenly along the sides. For example, (2,
  // 0) and (1, 1) are inverted but (1, 0) is not.
  EXPECT_EQ(f.Picture(kBlack), Rows({"..#.#.#", ".#.....", "......#", ".#.....", "..#.#.#"}));

  Target i(3, 1, Rgb(0x12, 0x34, 0x56));
  // The rectangle runs past the right edge of the 3-pixel target and is cut there. Each channel
  // becomes 255 minus its value: 0x12 turns into 0xED.
  i.dc.InvertRect({1, 0, 5, 1});
  EXPECT_EQ(i.bitmap->GetPixel(0, 0), Rgb(0x12, 0x34, 0x56));
  EXPECT_EQ(i.bitmap->GetPixel(1, 0), Rgb(0xED, 0xCB, 0xA9));
}

// ---------------------------------------------------------------------------
// Blits.

TEST(GraphicsBlits, RasterCodesCombinePatternSourceAndDestination) {
  // Every byte of P, S and D holds all eight bit combinations.
  constexpr Color kP = 0xF0F0F0, kS = 0xCCCCCC, kD = 0xAAAAAA;
  constexpr Color kMask = 0xFFFFFF;
  const struct {
    const char* name;
    uint32_t rop;
    Color expected;
  } cases[] = {
      {"SrcCopy", gfx::rop::kSrcCopy, kS},
      {"SrcAnd", gfx::rop::kSrcAnd, kS & kD},
      {"SrcPaint", gfx::rop::kSrcPaint, kS | kD},
      {"SrcInvert", gfx::rop::kSrcInvert, kS ^ kD},
      {"DSxn", gfx::rop::kDSxn, ~(kS ^ kD) & kMask},
      {"PatCopy", gfx::rop::kPatCopy, kP},
      {"PatInvert", gfx::rop::kPatInvert, kP ^ kD},
      {"NotPatCopy", gfx::rop::kNotPatCopy, ~kP & kMask},
      {"Blackness", gfx::rop::kBlackness, 0},
      {"Whiteness", gfx::rop::kWhiteness, kMask},
      {"DstInvert", gfx::rop::kDstInvert, ~kD & kMask},
      {"P and S", 0x00C000CA, kP & kS},
      {"not S or D", 0x00BB0226, (~kS | kD) & kMask},
      {"not (S or D)", 0x001100A6, ~(kS | kD) & kMask},
      {"P where S, else D", 0x00E20746, (kP & kS) | (kD & ~kS)},
  };
  const auto pattern = Brush::Solid(kP);
  for (const auto& c : cases) {
    Target source(2, 2, kS);
    Target dest(3, 3, kD);
    dest.dc.SelectBrush(pattern.get());
    // The 2 by 2 block lands on columns and rows 1 and 2, so (0, 0) must keep its old colour.
    EXPECT_TRUE(dest.dc.BitBlt(1, 1, 2, 2, source.dc, 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dest.bitmap->GetPixel(1, 1), c.expected) << c.name;
    EXPECT_EQ(dest.bitmap->GetPixel(2, 2), c.expected) << c.name;
    EXPECT_EQ(dest.bitmap->GetPixel(0, 0), kD) << c.name;
  }

  Target dest(2, 1, kD);
  EXPECT_FALSE(dest.dc.PatBlt(0, 0, 2, 1, gfx::rop::kSrcCopy)) << "a source is needed";
  // From (2, 1) a width of -2 covers columns 1 and 0, and a height of -1 covers row 0.
  EXPECT_TRUE(dest.dc.PatBlt(2, 1, -2, -1, gfx::rop::kDstInvert));
  EXPECT_EQ(dest.bitmap->GetPixel(0, 0), ~kD & kMask) << "negative sizes count backwards";
}

TEST(GraphicsBlits, MonochromeAndColourConvertThroughTheContextColours) {
  const uint8_t rows[] = {0xA0, 0x00};  // white, black, white, black
  auto mono = Bitmap::FromMonochromeRows(4, 1, rows);
  // A blit reads from a context, not from a bitmap, so the monochrome source needs one of its own.
  DrawContext monoDc;
  monoDc.SelectBitmap(mono.get());

  Target colour(4, 1, kGreen);
  colour.dc.SetTextColor(kRed);
  colour.dc.SetBkColor(kBlue);
  // The colours come from the receiving context: 1 bits take its background colour and 0 bits its
  // text colour, the same rule as for pattern brushes.
  colour.dc.BitBlt(0, 0, 4, 1, monoDc, 0, 0, gfx::rop::kSrcCopy);
  EXPECT_EQ(colour.bitmap->GetPixel(0, 0), kBlue);
  EXPECT_EQ(colour.bitmap->GetPixel(1, 0), kRed);

  // A marker's black pixels invert what lies beneath, its white ones keep it;
  // twice restores.
  Target screen(4, 1);
  screen.FillNoise(3);
  const std::vector<uint8_t> before = screen.Bytes();
  // The code computes ~(S ^ D). With a white background colour, a 1 bit turns into all ones and
  // gives back D; with black text, a 0 bit turns into zero and gives ~D.
  screen.dc.SetTextColor(kBlack);
  screen.dc.SetBkColor(kWhite);
  const Color under0 = screen.bitmap->GetPixel(0, 0);
  const Color under1 = screen.bitmap->GetPixel(1, 0);
  screen.dc.BitBlt(0, 0, 4, 1, monoDc, 0, 0, gfx::rop::kDSxn);
  EXPECT_EQ(screen.bitmap->GetPixel(0, 0), under0);
  EXPECT_EQ(screen.bitmap->GetPixel(1, 0), ~under1 & 0xFFFFFF);
  screen.dc.BitBlt(0, 0, 4, 1, monoDc, 0, 0, gfx::rop::kDSxn);
  EXPECT_EQ(screen.Bytes(), before);

  // Colour to monochrome: 1 where the source pixel is the source's background.
  Target source(4, 1, kGreen);
  source.bitmap->SetPixel(1, 0, kWhite);
  source.bitmap->SetPixel(3, 0, Rgb(0, 254, 0));
  // The background colour of the source context decides here, not that of the target. The match is
  // exact: Rgb(0, 254, 0) is one step away from green and still becomes 0.
  source.dc.SetBkColor(kGreen);
  Target target(4, 1, kBlack, 1);
  target.dc.BitBlt(0, 0, 4, 1, source.dc, 0, 0, gfx::rop::kSrcCopy);
  EXPECT_EQ(target.Picture(kWhite, kBlack), "#.#.\n");

  // Monochrome to monochrome copies the bits whatever the colours.
  Target monoTarget(4, 1, kBlack, 1);
  // If the copy went through these swapped colours, the picture would come out inverted.
  monoTarget.dc.SetTextColor(kWhite);
  monoTarget.dc.SetBkColor(kBlack);
  monoTarget.dc.BitBlt(0, 0, 4, 1, monoDc, 0, 0, gfx::rop::kSrcCopy);
  EXPECT_EQ(monoTarget.Picture(kWhite, kBlack), "#.#.\n");
}

TEST(GraphicsBlits, StretchingPicksTheNearestSourcePixel) {
  Target source(2, 2);
  source.bitmap->SetPixel(0, 0, kBlack);
  source.bitmap->SetPixel(1, 1, kRed);
  Target dest(4, 4, kGreen);
  // Each source pixel becomes a block of 2 by 2: black at the top left, red at the bottom right
  // ('?') and white in the other two.
  dest.dc.StretchBlt(0, 0, 4, 4, source.dc, 0, 0, 2, 2, gfx::rop::kSrcCopy);
  EXPECT_EQ(dest.Picture(kBlack), Rows({"##..", "##..", "..??", "..??"}));
  // Opposite signs mirror.
  dest.dc.StretchBlt(4, 0, -4, 2, source.dc, 0, 0, 2, 1, gfx::rop::kSrcCopy);
  EXPECT_EQ(dest.Picture(kBlack), Rows({"..##", "..##", "..??", "..??"}));
  // Shrinking a 4 x 4 chequer of 2 x 2 blocks samples block centres.
  Target small(2, 2, kGreen);
  small.dc.StretchBlt(0, 0, 2, 2, dest.dc, 0, 0, 4, 4, gfx::rop::kSrcCopy);
  EXPECT_EQ(small.Picture(kBlack), Rows({".#", ".?"}));
}

TEST(GraphicsBlits, BlitsWithinOneBitmapMoveTheAreaAsAWhole) {
  Target t(5, 1);
  t.bitmap->SetPixel(0, 0, kBlack);
  t.bitmap->SetPixel(1, 0, kRed);
  // Source and destination overlap, shifted by one pixel. Copying in place from left to right
  // would read pixels that had just been written and spread the black one along the row. The
  // source must act as if it had been read in full first.
  t.dc.BitBlt(1, 0, 4, 1, t.dc, 0, 0, gfx::rop::kSrcCopy);
  EXPECT_EQ(t.Picture(kBlack), "##?..\n");
  // Source pixels outside the source bitmap leave the destination alone.
  Target d(3, 1, kGreen);
  // The source is 5 pixels wide, so of columns 3, 4 and 5 only the first two exist. The third
  // destination pixel stays green.
  d.dc.BitBlt(0, 0, 3, 1, t.dc, 3, 0, gfx::rop::kSrcCopy);
  EXPECT_EQ(d.Picture(kWhite, kGreen), "##.\n");
}

// ---------------------------------------------------------------------------
// Context state.

TEST(GraphicsState, ClippingLimitsEveryOperation) {
  Target t(8, 8);
  // Clip rectangles add up by intersection: (2,2)-(6,6) and (1,3)-(9,9) leave (2,3)-(6,6). As the
  // right edge is not part of a rectangle, one that starts at x = 6 is not visible.
  t.dc.IntersectClipRect({2, 2, 6, 6});
  t.dc.IntersectClipRect({1, 3, 9, 9});
  const Rect box = t.dc.ClipBox();
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 6);
  EXPECT_TRUE(t.dc.RectVisible({5, 5, 20, 20}));
  EXPECT_FALSE(t.dc.RectVisible({6, 0, 20, 20}));
  // Reading is clipped like writing. Both calls report kInvalidColor for a hidden pixel, although
  // it exists in the bitmap.
  EXPECT_EQ(t.dc.SetPixel(0, 0, kRed), gfx::kInvalidColor);
  EXPECT_EQ(t.dc.GetPixel(0, 0), gfx::kInvalidColor);
  t.dc.MoveTo(0, 0);
  // The line starts and ends outside the clip and still passes through the same pixels as it would
  // without one: (3,3), (4,4) and (5,5).
  t.dc.LineTo(8, 8);
  EXPECT_EQ(t.Picture(kBlack), Rows({"........", "........", "........", "...#....",  //
                                     "....#...", ".....#..", "........", "........"}));
  t.dc.FillRect({0, 0, 8, 8}, DrawContext::StockBlackBrush());
  EXPECT_EQ(t.Picture(kBlack), Rows({"........", "........", "........", "..####..",  //
                                     "..####..", "..####..", "........", "........"}));
  t.dc.ResetClip();
  EXPECT_EQ(t.dc.ClipBox().right, 8);
  EXPECT_EQ(t.dc.SetPixel(0, 0, kRed), kRed);

  // Lines from one end of the 32-bit range to the other are clipped before
  // they are walked.
  Target wide(6, 2);
  // With this origin the line starts at device column -1 and ends at 4294967294. Device
  // coordinates can thus leave the 32-bit range and must be added up in a wider type. Stepping
  // over the hidden part pixel by pixel would take billions of steps.
  wide.dc.SetViewportOrg(std::numeric_limits<int32_t>::max(), 0);
  wide.dc.MoveTo(std::numeric_limits<int32_t>::min(), 1);
  wide.dc.LineTo(std::numeric_limits<int32_t>::max(), 1);
  EXPECT_EQ(wide.Picture(kBlack), Rows({"......", "######"}));
  // No pixels are checked after this ellipse or the polygon below; the calls have to cope with the
  // extreme coordinates and return.
  wide.dc.Ellipse(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
                  std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
  const Point far[] = {{std::numeric_limits<int32_t>::min(), -5},
                       {std::numeric_limits<int32_t>::max(), 0},
                       {0, std::numeric_limits<int32_t>::max()}};
  wide.dc.Polygon(far, 3);
}

TEST(GraphicsState, ARegionClipLeavesThePixelsBetweenItsRectanglesAlone) {
  // Two separate rectangles: every kind of operation paints inside them only,
  // never in the gap their bounding box spans.
  const Rect region[] = {{1, 1, 3, 3}, {5, 4, 7, 6}};
  const std::string expected = Rows({"........", ".##.....", ".##.....", "........",  //
                                     ".....##.", ".....##.", "........", "........"});
  struct Case {
    const char* name;
    std::function<void(DrawContext&)> draw;
  };
  const Brush* black = DrawContext::StockBlackBrush();
  // Each drawing is large enough to cover the whole 8 by 8 target, so the region alone decides the
  // picture. The polygon's corners lie outside the target, which keeps its outline out of sight.
  const Case cases[] = {
      {"fill",
       [&](DrawContext& dc) {
         dc.FillRect({0, 0, 8, 8}, black);
       }},
      {"patblt",
       [&](DrawContext& dc) { dc.SelectBrush(black), dc.PatBlt(0, 0, 8, 8, gfx::rop::kPatCopy); }},
      {"invert",
       [&](DrawContext& dc) {
         dc.InvertRect({0, 0, 8, 8});
       }},
      {"polygon",
       [&](DrawContext& dc) {
         dc.SelectBrush(black);
         const Point p[] = {{-1, -1}, {9, -1}, {9, 9}, {-1, 9}};
         dc.Polygon(p, 4);
       }},
      {"wide lines",
       [&](DrawContext& dc) {
         // Nine pixels around column 4 reach from column 0 to 8, more than the full width of the
         // target.
         const Pen thick(Pen::Style::kSolid, 9, kBlack);
         dc.SelectPen(&thick);
         dc.MoveTo(4, 0);
         dc.LineTo(4, 8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target t(8, 8);
    t.dc.SelectClipRegion(region, 2);
    c.draw(t.dc);
    EXPECT_EQ(t.Picture(kBlack), expected);
  }

  Target t(8, 8);
  t.dc.SetViewportOrg(1, 0);  // the rectangles are logical
  t.dc.SelectClipRegion(region, 2);
  EXPECT_EQ(t.dc.GetPixel(3, 3), gfx::kInvalidColor);  // device (4, 3): in the gap
  EXPECT_EQ(t.dc.SetPixel(3, 3, kRed), gfx::kInvalidColor);
  EXPECT_EQ(t.dc.SetPixel(1, 1, kRed), kRed);
  EXPECT_TRUE(t.dc.RectVisible({0, 0, 2, 2}));
  // The bounding box of the region does include device column 4, so testing against the box would
  // give the wrong answer. Each rectangle has to be tested.
  EXPECT_FALSE(t.dc.RectVisible({3, 0, 4, 8}));  // device column 4 is in neither rectangle
  Rect box = t.dc.ClipBox();
  // The clip box is returned in logical coordinates. On the device the region spans columns 2 to
  // 7, and taking off the origin of 1 gives 1 to 7 with the right edge excluded.
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 7);
  // A clip rectangle narrows the region; the clip box follows what is left.
  t.dc.IntersectClipRect({0, 0, 3, 3});
  box = t.dc.ClipBox();
  EXPECT_EQ(box.right, 3);
  EXPECT_EQ(box.bottom, 3);
  // Saved and restored with the rest of the state; an empty region hides all.
  t.dc.SaveDC();
  // A region without rectangles is not the same as having no clip: it hides everything, while
  // ResetClip shows the whole bitmap.
  t.dc.SelectClipRegion(nullptr, 0);
  EXPECT_TRUE(t.dc.ClipBox().IsEmpty());
  EXPECT_EQ(t.dc.SetPixel(1, 1, kRed), gfx::kInvalidColor);
  t.dc.RestoreDC(-1);
  EXPECT_EQ(t.dc.ClipBox().right, 3);
  t.dc.ResetClip();
  // The bitmap is 8 wide and the origin is at 1, so the right edge is at logical 7.
  EXPECT_EQ(t.dc.ClipBox().right, 7);
}

TEST(GraphicsState, OverlappingRegionRectanglesChangeEachPixelOnce) {
  // An update region gathered from several invalidations may hold rectangles
  // that overlap; an operation that inverts must still invert each pixel of
  // their union once.
  const Rect region[] = {{1, 1, 5, 5}, {3, 3, 7, 7}, {2, 0, 4, 6}};
  const std::string expected = Rows({"..##....", ".####...", ".####...", ".######.",  //
                                     ".######.", "..#####.", "...####.", "........"});
  struct Case {
    const char* name;
    std::function<void(DrawContext&)> draw;
  };
  // Used as the source of the XOR blit: an all-white source inverts each pixel it meets.
  Target white(8, 8);
  const Case cases[] = {
      {"invert",
       [&](DrawContext& dc) {
         dc.InvertRect({0, 0, 8, 8});
       }},
      {"pattern xor",
       [&](DrawContext& dc) {
         dc.SelectBrush(DrawContext::StockWhiteBrush());
         dc.PatBlt(0, 0, 8, 8, gfx::rop::kPatInvert);
       }},
      {"xor rectangle",
       [&](DrawContext& dc) {
         dc.SelectPen(DrawContext::StockNullPen());
         dc.SelectBrush(DrawContext::StockWhiteBrush());
         dc.SetMix(Mix::kXor);
         dc.Rectangle(-1, -1, 10, 10);
       }},
      {"xor frame",
       [&](DrawContext& dc) {
         dc.SetMix(Mix::kXor);
         // Sides of 4 pixels meet in the middle of an 8-pixel square, so the frame fills it. The
         // corners belong to two sides and must still change once.
         dc.FrameRect({0, 0, 8, 8}, DrawContext::StockWhiteBrush(), 4, 4);
       }},
      {"source xor",
       [&](DrawContext& dc) { dc.BitBlt(0, 0, 8, 8, white.dc, 0, 0, gfx::rop::kSrcInvert); }},
      {"xor ellipse",
       [&](DrawContext& dc) {
         dc.SelectPen(DrawContext::StockNullPen());
         dc.SelectBrush(DrawContext::StockWhiteBrush());
         dc.SetMix(Mix::kXor);
         // The ellipse is a circle of radius 12 round (4, 4). The corners of the target are less
         // than 6 away from there, so it covers the target completely.
         dc.Ellipse(-8, -8, 16, 16);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target t(8, 8);
    t.dc.SelectClipRegion(region, 3);
    c.draw(t.dc);
    EXPECT_EQ(t.Picture(kBlack), expected);
  }
}

TEST(GraphicsState, TheViewportOriginOffsetsLogicalCoordinates) {
  Target t(6, 4);
  // Device position is logical position plus origin, and the setter returns the old origin.
  // Logical (3, 0) becomes device (1, 1), and the rectangle below becomes (2,2)-(6,4), which is
  // only two rows high and so all outline.
  EXPECT_EQ(t.dc.SetViewportOrg(-2, 1).x, 0);
  EXPECT_EQ(t.dc.SetPixel(3, 0, kRed), kRed);
  EXPECT_EQ(t.bitmap->GetPixel(1, 1), kRed);
  EXPECT_EQ(t.dc.GetPixel(3, 0), kRed);
  t.dc.Rectangle(4, 1, 8, 3);
  EXPECT_EQ(t.Picture(kBlack), Rows({"......", ".?....", "..####", "..####"}));
  // A clip set under one origin stays on the same device pixels.
  t.dc.IntersectClipRect({2, -1, 4, 0});
  t.dc.SetViewportOrg(0, 0);
  const Rect clip = t.dc.ClipBox();
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.top, 0);
  EXPECT_EQ(clip.right, 2);
  EXPECT_EQ(clip.bottom, 1);
}

TEST(GraphicsState, SaveAndRestoreWalkTheStack) {
  Target t(4, 4);
  auto other = Bitmap::Create(2, 2, 32);
  const Pen red(Pen::Style::kSolid, 0, kRed);
  t.dc.SetTextColor(kRed);
  // SaveDC returns the depth of the stack after saving, and RestoreDC accepts that number as a
  // level.
  EXPECT_EQ(t.dc.SaveDC(), 1);
  t.dc.SetTextColor(kBlue);
  t.dc.SelectPen(&red);
  t.dc.SetViewportOrg(1, 1);
  t.dc.IntersectClipRect({0, 0, 1, 1});
  t.dc.MoveTo(2, 2);
  EXPECT_EQ(t.dc.SaveDC(), 2);
  t.dc.SetTextColor(kGreen);
  t.dc.SelectBitmap(other.get());
  t.dc.SetMix(Mix::kXor);
  EXPECT_EQ(t.dc.SaveDC(), 3);

  // A positive number names a level and a negative one counts back from the top. With three levels
  // saved, 0, 4 and -4 name none of them; these calls fail and leave the stack as it is.
  EXPECT_FALSE(t.dc.RestoreDC(0));
  EXPECT_FALSE(t.dc.RestoreDC(4));
  EXPECT_FALSE(t.dc.RestoreDC(-4));
  // With three levels saved, -1 would be level 3 and -2 is level 2. Restoring removes that level
  // and those above it, so one remains and the next SaveDC returns 2 again.
  EXPECT_TRUE(t.dc.RestoreDC(-2));  // back to the state saved as level 2
  EXPECT_EQ(t.dc.textColor(), kBlue);
  // The other bitmap and the XOR mode were set after level 2 had been saved, so both are undone.
  EXPECT_EQ(t.dc.bitmap(), t.bitmap.get());
  EXPECT_EQ(t.dc.pen(), &red);
  EXPECT_EQ(t.dc.mix(), Mix::kCopy);
  EXPECT_EQ(t.dc.viewportOrg().x, 1);
  EXPECT_EQ(t.dc.CurrentPosition().x, 2);
  EXPECT_EQ(t.dc.ClipBox().right, 1);
  EXPECT_FALSE(t.dc.RestoreDC(2)) << "levels 2 and 3 are gone";
  EXPECT_EQ(t.dc.SaveDC(), 2);
  EXPECT_TRUE(t.dc.RestoreDC(1));
  EXPECT_EQ(t.dc.textColor(), kRed);
  EXPECT_EQ(t.dc.pen(), DrawContext::StockBlackPen());
  EXPECT_EQ(t.dc.viewportOrg().x, 0);
  EXPECT_EQ(t.dc.ClipBox().right, 4);
  EXPECT_FALSE(t.dc.RestoreDC(-1));
}

TEST(GraphicsState, SelectionReturnsThePreviousObjectAndIgnoresNull) {
  DrawContext dc;
  EXPECT_EQ(dc.pen(), DrawContext::StockBlackPen());
  EXPECT_EQ(dc.brush(), DrawContext::StockWhiteBrush());
  EXPECT_EQ(dc.bkMode(), BkMode::kOpaque);
  EXPECT_EQ(dc.bkColor(), kWhite);
  EXPECT_EQ(dc.textColor(), kBlack);
  // A context without a bitmap of its own holds a monochrome placeholder of one pixel, so the
  // bitmap pointer is not null even before one is selected.
  ASSERT_NE(dc.bitmap(), nullptr);
  EXPECT_EQ(dc.bitmap()->width(), 1);
  EXPECT_EQ(dc.bitmap()->bitsPerPixel(), 1);
  ASSERT_NE(dc.font(), nullptr);

  Bitmap* placeholder = dc.bitmap();
  auto bitmap = Bitmap::Create(2, 2, 32);
  EXPECT_EQ(dc.SelectBitmap(bitmap.get()), placeholder);
  // Selecting null returns null and changes nothing. A caller must therefore not take the null
  // result for the object that was selected before.
  EXPECT_EQ(dc.SelectBitmap(nullptr), nullptr);
  EXPECT_EQ(dc.bitmap(), bitmap.get());
  // The local bitmap is declared after the context and so destroyed before it. Putting the
  // placeholder back means that the context no longer points to it by then; the font below is
  // swapped out for the same reason.
  EXPECT_EQ(dc.SelectBitmap(placeholder), bitmap.get());

  EXPECT_EQ(dc.SelectPen(DrawContext::StockWhitePen()), DrawContext::StockBlackPen());
  EXPECT_EQ(dc.SelectPen(nullptr), nullptr);
  EXPECT_EQ(dc.pen(), DrawContext::StockWhitePen());
  EXPECT_EQ(dc.SelectBrush(DrawContext::StockNullBrush()), DrawContext::StockWhiteBrush());
  EXPECT_EQ(dc.SelectBrush(nullptr), nullptr);
  EXPECT_EQ(dc.brush(), DrawContext::StockNullBrush());
  const gfx::Font font("Courier", 12);
  const gfx::Font* previous = dc.SelectFont(&font);
  EXPECT_NE(previous, nullptr);
  EXPECT_EQ(dc.SelectFont(nullptr), nullptr);
  EXPECT_EQ(dc.SelectFont(previous), &font);
}

// ---------------------------------------------------------------------------
// Text.

class GraphicsText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gfx::EnsureGraphics(); }

  // The box holding every pixel that is not the paper colour; empty when none.
  static Rect InkBox(const Bitmap& bitmap, Color paper) {
    // The box starts inside out, with its left edge at the full width and its right edge at 0. The
    // first ink pixel pulls all four edges into place, and without ink the box stays that way and
    // counts as empty.
    Rect box{bitmap.width(), bitmap.height(), 0, 0};
    for (int32_t y = 0; y < bitmap.height(); ++y) {
      for (int32_t x = 0; x < bitmap.width(); ++x) {
        if (bitmap.GetPixel(x, y) == paper) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
    return box;
  }
  // An empty box from InkBox also passes as inside, because its left and top are large and its
  // right and bottom are 0. A test that depends on there being ink has to check for that
  // separately.
  static bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
  }
};

TEST_F(GraphicsText, HeightsChooseTheCellOrTheCharacterSize) {
  DrawContext dc;
  // A positive height is the limit for the whole cell. A negative one gives the size of the
  // characters, so the cell may be taller: -8 may give up to 12. An unknown face still has to
  // produce usable text.
  const struct {
    const char* face;
    int32_t height;
    int32_t minCell;
    int32_t maxCell;
  } cases[] = {
      {"Small Fonts", 8, 6, 8}, {"Small Fonts", 12, 10, 12},  {"MS Sans Serif", -8, 8, 12},
      {"Courier", 20, 17, 20},  {"No Such Face", 16, 14, 16},
  };
  for (const auto& c : cases) {
    const gfx::Font font(c.face, c.height);
    dc.SelectFont(&font);
    const gfx::Size extent = dc.GetTextExtent("Hamburgefonts 123");
    EXPECT_GT(extent.cx, 0) << c.face << " " << c.height;
    EXPECT_GE(extent.cy, c.minCell) << c.face << " " << c.height;
    EXPECT_LE(extent.cy, c.maxCell) << c.face << " " << c.height;
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
  }
  // The monospaced stand-in gives every character the same advance.
  const gfx::Font mono("Courier", 16);
  dc.SelectFont(&mono);
  EXPECT_EQ(dc.GetTextExtent("iiii").cx, dc.GetTextExtent("WWWW").cx);
  // In a proportional face the same two strings must differ in width. This shows that the equality
  // above comes from the Courier font and not from measuring by character count.
  const gfx::Font sans("MS Sans Serif", 16);
  dc.SelectFont(&sans);
  EXPECT_LT(dc.GetTextExtent("iiii").cx, dc.GetTextExtent("WWWW").cx);
}

TEST_F(GraphicsText, TextInksOnlyItsCellInTheTextColour) {
  const gfx::Font font("MS Sans Serif", 16);
  for (const BkMode mode : {BkMode::kTransparent, BkMode::kOpaque}) {
    Target t(80, 30, kGreen);
    t.dc.SelectFont(&font);
    t.dc.SetTextColor(kBlue);
    t.dc.SetBkColor(kYellow);
    t.dc.SetBkMode(mode);
    t.dc.SetViewportOrg(2, 1);
    const gfx::Size extent = t.dc.GetTextExtent("Text 42");
    EXPECT_TRUE(t.dc.TextOut(3, 4, "Text 42"));
    // TextOut at (3, 4) with the origin at (2, 1) puts the corner of the cell at device (5, 5).
    const Rect cell{5, 5, 5 + extent.cx, 5 + extent.cy};
    const Rect ink = InkBox(*t.bitmap, kGreen);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(Inside(ink, cell))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    int blue = 0, other = 0;
    for (int32_t y = cell.top; y < cell.bottom; ++y) {
      for (int32_t x = cell.left; x < cell.right; ++x) {
        const Color c = t.bitmap->GetPixel(x, y);
        blue += c == kBlue;
        // Inside the cell a pixel may be text colour or paper, and paper is yellow in opaque mode
        // but the untouched green otherwise. A blended shade at the edge of a letter would be
        // counted here.
        other += c != kBlue && c != (mode == BkMode::kOpaque ? kYellow : kGreen);
      }
    }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(other, 0) << "monochrome text, no antialiasing";
    // In opaque mode the background fills the cell, so the ink box reaches the cell's own edges
    // even where no letter touches them.
    if (mode == BkMode::kOpaque) EXPECT_TRUE(ink.left == cell.left && ink.bottom == cell.bottom);
  }
}

TEST_F(GraphicsText, DrawTextAlignsAndClipsToItsRectangle) {
  const gfx::Font font("Small Fonts", 12);
  // Serves only to measure the text; the expected positions below are worked out from its size.
  Target probe(1, 1);
  probe.dc.SelectFont(&font);
  const gfx::Size extent = probe.dc.GetTextExtent("Wide");
  const Rect r{10, 5, 70, 35};
  // The result is the distance from the top of the rectangle to the bottom of the text. For a cell
  // 12 high in this rectangle of 30, centring puts the top 9 down and returns 21, while bottom
  // alignment returns the full 30.
  const struct {
    uint32_t flags;
    int32_t result;
    int32_t left;  // of the cell
    int32_t top;
  } cases[] = {
      {gfx::text::kSingleLine, extent.cy, r.left, r.top},
      {gfx::text::kSingleLine | gfx::text::kRight, extent.cy, r.right - extent.cx, r.top},
      {gfx::text::kSingleLine | gfx::text::kCenter | gfx::text::kVCenter,
       (r.Height() - extent.cy) / 2 + extent.cy, r.left + (r.Width() - extent.cx) / 2,
       r.top + (r.Height() - extent.cy) / 2},
      {gfx::text::kSingleLine | gfx::text::kBottom, r.Height(), r.left, r.bottom - extent.cy},
  };
  for (const auto& c : cases) {
    Target t(80, 40);
    t.dc.SelectFont(&font);
    // An opaque background paints the whole cell. The ink box then gives the exact edges of the
    // cell, which the letters alone might not reach.
    t.dc.SetBkMode(BkMode::kOpaque);
    t.dc.SetBkColor(kYellow);
    EXPECT_EQ(t.dc.DrawText("Wide", r, c.flags), c.result) << c.flags;
    const Rect ink = InkBox(*t.bitmap, kWhite);
    EXPECT_EQ(ink.left, c.left) << c.flags;
    EXPECT_EQ(ink.top, c.top) << c.flags;
    EXPECT_EQ(ink.right, c.left + extent.cx) << c.flags;
    EXPECT_EQ(ink.bottom, c.top + extent.cy) << c.flags;
  }

  // Two lines stack; a narrow rectangle clips unless told not to.
  Target lines(80, 40);
  lines.dc.SelectFont(&font);
  // The pair \r\n counts as one line break, so the height is two lines and not three. Empty text
  // has no lines and returns 0.
  EXPECT_EQ(lines.dc.DrawText("ab\r\ncd", r, gfx::text::kLeft), 2 * extent.cy);
  EXPECT_EQ(lines.dc.DrawText("", r, gfx::text::kLeft), 0);
  for (const bool clip : {true, false}) {
    Target t(80, 40);
    t.dc.SelectFont(&font);
    // At 4 pixels this is too narrow for the word. Ink outside it is expected when clipping is off
    // and is an error when it is on.
    const Rect narrow{10, 5, 14, 35};
    t.dc.DrawText("Wide", narrow, gfx::text::kSingleLine | (clip ? 0 : gfx::text::kNoClip));
    const Rect ink = InkBox(*t.bitmap, kWhite);
    EXPECT_EQ(Inside(ink, narrow), clip);
  }
}

TEST_F(GraphicsText, ALineDrawnAgainLooksAsItDidBefore) {
  // Lines are laid out once and reused; what one drawing adds to a line (an
  // underline, a turn) must not stay with it for the next.
  const gfx::Font straight("MS Sans Serif", 16);
  // Has the same face and height as the straight font, so a stored line that did not take the turn
  // into account would be mixed up with it.
  const gfx::Font turned("MS Sans Serif", 16, 400, false, 900);
  // Each call draws on a new target, so the bytes it returns depend on that one drawing and on
  // whatever is kept between calls. Clipping is off because turned text leaves the rectangle.
  auto draw = [](const gfx::Font& font, const std::string& text, uint32_t flags) {
    Target t(60, 60);
    t.dc.SelectFont(&font);
    t.dc.DrawText(text, Rect{20, 30, 60, 60}, gfx::text::kSingleLine | gfx::text::kNoClip | flags);
    return t.Bytes();
  };
  const std::vector<uint8_t> plain = draw(straight, "Fig", 0);
  // With kMnemonic the & is not drawn but underlines the letter after it. The text left is "Fig"
  // again, the same line as in the plain drawing.
  const std::vector<uint8_t> underlined = draw(straight, "&Fig", gfx::text::kMnemonic);
  const std::vector<uint8_t> upwards = draw(turned, "Fig", 0);
  EXPECT_NE(underlined, plain);
  EXPECT_NE(upwards, plain);
  // The plain text is drawn again after the underlined and the turned one, so anything they left
  // behind on the shared line would show here.
  EXPECT_EQ(draw(straight, "Fig", 0), plain);
  EXPECT_EQ(draw(straight, "&Fig", gfx::text::kMnemonic), underlined);
  EXPECT_EQ(draw(turned, "Fig", 0), upwards);
  Target t(60, 60);
  t.dc.SelectFont(&straight);
  t.dc.TextOut(20, 30, "Fig");
  // TextOut at the corner of the same rectangle must give the same pixels as DrawText.
  EXPECT_EQ(t.Bytes(), plain);
}

TEST_F(GraphicsText, XorTextTwiceRestoresAndMonochromeTargetsTakeText) {
  const gfx::Font font("Small Fonts", 10);
  Target t(60, 20);
  t.FillNoise(11);
  const std::vector<uint8_t> before = t.Bytes();
  t.dc.SelectFont(&font);
  t.dc.SetMix(Mix::kXor);
  t.dc.SetTextColor(kRed);
  // The background of the cell is combined by XOR too, so both the letters and the space around
  // them have to come back after the second drawing.
  t.dc.SetBkMode(BkMode::kOpaque);
  t.dc.TextOut(2, 2, "xor 17");
  EXPECT_NE(t.Bytes(), before);
  t.dc.TextOut(2, 2, "xor 17");
  EXPECT_EQ(t.Bytes(), before);

  Target mono(40, 16, kWhite, 1);
  mono.dc.SelectFont(&font);
  mono.dc.SetBkMode(BkMode::kTransparent);
  // Default black text on a white one-bit target. The letters have to leave at least one black
  // pixel; their shape is not checked.
  mono.dc.TextOut(1, 1, "42");
  EXPECT_FALSE(InkBox(*mono.bitmap, kWhite).IsEmpty());
}

}  // namespace
