/*
 * Checks a transform that maps font units to screen pixels as coordinate * scale + offset, with a
 * separate scale and offset for x and y, and maps back by the inverse. The mapping tests set the
 * four fields directly and then pin rounding, saturation, 32-bit wrap and the 16-bit forms. The
 * fitting tests let Fit derive the fields from a screen and a font rectangle. The last test joins
 * both halves: it fits a box, then maps its corners through the result.
 */
#include "model/viewtransform.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Fills the fields directly, so the mapping tests do not depend on what Fit computes.
VIEWTRANSFORM View(int32_t xOffset, int32_t yOffset, double xScale, double yScale) {
  VIEWTRANSFORM v;
  v.xOffset = xOffset;
  v.yOffset = yOffset;
  v.xScale = xScale;
  v.yScale = yScale;
  return v;
}

// A tie goes toward minus infinity, not toward zero: 3 * 0.5 + 10 = 11.5 gives 11, and -3 * 0.5 +
// 10 = 8.5 gives 8.
TEST(ViewTransformTest, MappingRoundsHalvesDown) {
  struct Case {
    const char* name;
    double scale;
    int32_t offset;
    int32_t font;
    int32_t screen;
  };
  const Case cases[] = {
      {"positive half goes down", 0.5, 10, 3, 11},   {"negative half goes down", 0.5, 10, -3, 8},
      {"flipped positive half", -0.5, 0, 3, -2},     {"flipped negative half", -0.5, 0, -3, 1},
      {"largest fitted scale", 7.0, -5, 1000, 6995},
  };
  for (const Case& c : cases) {
    // Both axes get the same numbers, so one expected value covers the x and y mappings.
    VIEWTRANSFORM v = View(c.offset, c.offset, c.scale, c.scale);
    EXPECT_EQ(v.ToScreenX(c.font), c.screen) << c.name;
    EXPECT_EQ(v.ToScreenY(c.font), c.screen) << c.name;
  }

  // Back to font units: (X - offset) / scale, halves going down as well.
  VIEWTRANSFORM v = View(10, 10, 2.0, -2.0);
  EXPECT_EQ(v.ToFontX(13), 1);   // 1.5
  EXPECT_EQ(v.ToFontX(7), -2);   // -1.5
  EXPECT_EQ(v.ToFontY(13), -2);  // -1.5
  EXPECT_EQ(v.ToFontY(7), 1);    // 1.5

  // The point is written through the pointer, which is also returned so that calls can be nested.
  // x is 10 + 3 * 2 = 16 and y is 10 - 3 * 2 = 4.
  IPOINT p;
  EXPECT_EQ(v.ToScreen(&p, 3, 3), &p);
  EXPECT_EQ(p, (IPOINT{16, 4}));
  EXPECT_EQ(v.ToFont(&p, 16, 4), &p);
  EXPECT_EQ(p, (IPOINT{3, 3}));
}

// The round trip is exact because a whole scale gives a whole pixel, so nothing is rounded. A
// fractional scale would lose units: at 0.5 and offset 0, font 3 lands on 1.5, goes down to 1, and
// comes back as 2.
TEST(ViewTransformTest, ToFontUndoesToScreenAtWholeScales) {
  for (double scale : {1.0, 2.0, 3.0, 7.0, -1.0, -2.0, -7.0}) {
    for (int32_t offset : {0, 123, -4567}) {
      VIEWTRANSFORM v = View(offset, offset, scale, scale);
      for (int32_t f = -5000; f <= 5000; ++f) {
        ASSERT_EQ(v.ToFontY(v.ToScreenY(f)), f) << "scale " << scale << " offset " << offset;
        ASSERT_EQ(v.ToFontX(v.ToScreenX(f)), f) << "scale " << scale << " offset " << offset;
      }
    }
  }
}

TEST(ViewTransformTest, DegenerateAndExtremeInputsStayDefined) {
  // A zero scale has no inverse: the offset itself maps to 0, either side of
  // it to the saturated extremes.
  VIEWTRANSFORM flat = View(100, 100, 0.0, 0.0);
  EXPECT_EQ(flat.ToFontX(100), 0);
  EXPECT_EQ(flat.ToFontX(101), INT32_MAX);
  EXPECT_EQ(flat.ToFontY(99), INT32_MIN);
  // Scale 0 collapses any font coordinate onto the offset.
  EXPECT_EQ(flat.ToScreenX(12345), 100);

  // Offsets at the ends of the 32-bit range make the sum or difference overflow. Toward the
  // screen, adding the offset wraps; toward font units, the difference is taken in full and then
  // saturates.
  VIEWTRANSFORM far = View(INT32_MAX, INT32_MIN, 1.0, 1.0);
  EXPECT_EQ(far.ToScreenX(1), INT32_MIN);  // 32-bit wrap
  EXPECT_EQ(far.ToScreenY(-1), INT32_MAX);
  EXPECT_EQ(far.ToFontX(INT32_MIN), INT32_MIN);  // the true -4294967295 saturates
  EXPECT_EQ(far.ToFontY(INT32_MAX), INT32_MAX);
  // Here the scaled value itself is too large, and it saturates. Wrapping 7 * INT32_MAX would give
  // 2147483641 instead.
  EXPECT_EQ(View(0, 0, 7.0, 7.0).ToScreenX(INT32_MAX), INT32_MAX);
}

// Packed points store the mapped value modulo 65536, read as signed: 20000 * 2 + 100 = 40100
// becomes 40100 - 65536 = -25436. There is no saturation as in the 32-bit calls.
TEST(ViewTransformTest, PackedPointsKeepSixteenBits) {
  VIEWTRANSFORM v = View(100, 200, 2.0, -2.0);
  SPOINT out;
  EXPECT_EQ(v.ToScreenPacked(&out, SPOINT(3, 4)), &out);
  EXPECT_EQ(out, SPOINT(106, 192));
  EXPECT_EQ(v.ToFontPacked(&out, SPOINT(106, 192)), &out);
  EXPECT_EQ(out, SPOINT(3, 4));
  // 40100 and -39800 do not fit; their low halves remain.
  v.ToScreenPacked(&out, SPOINT(20000, 20000));
  EXPECT_EQ(out, SPOINT(-25436, 25736));
  View(0, 0, 0.5, 0.5).ToFontPacked(&out, SPOINT(30000, -30000));
  EXPECT_EQ(out, SPOINT(-5536, 5536));
  // Mapping a point onto itself is how arrays are converted.
  out = SPOINT(3, 4);
  v.ToScreenPacked(&out, out);
  EXPECT_EQ(out, SPOINT(106, 192));
}

// The count is cut to its low half before the loop, so 0x10000 converts nothing and 0x10001
// converts one point.
TEST(ViewTransformTest, ArrayCountUsesLowSixteenBits) {
  struct Case {
    const char* name;
    int32_t count;
    int converted;
  };
  const Case cases[] = {
      {"nothing", 0, 0},
      {"two", 2, 2},
      {"high bits only", 0x10000, 0},
      {"high bits and one", 0x10001, 1},
  };
  VIEWTRANSFORM v = View(10, 20, 1.0, -1.0);
  for (const Case& c : cases) {
    // The array is longer than the converted part, so a point changed past the count shows up as a
    // mismatch.
    SPOINT points[3] = {SPOINT(1, 1), SPOINT(2, 2), SPOINT(3, 3)};
    v.ToScreenArray(points, c.count);
    for (int i = 0; i < 3; ++i) {
      int16_t k = int16_t(i + 1);
      SPOINT expected = i < c.converted ? SPOINT(int16_t(10 + k), int16_t(20 - k)) : SPOINT(k, k);
      EXPECT_EQ(points[i], expected) << c.name << " point " << i;
    }
  }
}

TEST(ViewTransformTest, Fit) {
  struct Args {
    int equalScales;
    // The low nibble places the box horizontally (0 left, 1 right, 2 centred), the high nibble
    // vertically (0 ymin, 1 ymax, 2 centred).
    uint32_t align;
    int flipY;
    // With equal scales, takes the y ratio for both axes even when it is the larger one, so the
    // box may overflow the screen: 1000 units at 0.4 need 400 pixels in a window of 200.
    int useYScale;
    // Multiplies the scale after the limit of 7, so a zoom of 2 can yield 14.
    double zoom;
  };
  struct Case {
    const char* name;
    IRECT screen;
    IRECT font;
    Args args;
    VIEWTRANSFORM expected;
  };
  const Args glyphFit{1, 0x22, 1, 0, 1.0};  // the glyph window's: equal scales, centred, y up
  const Args plain{0, 0, 0, 0, 1.0};
  const Args equal{1, 0, 0, 0, 1.0};
  const Args centredX{1, 0x02, 0, 0, 1.0};
  const IRECT window{0, 0, 200, 200};
  const IRECT glyph{0, 0, 1000, 500};
  const IRECT area{10, 20, 210, 220};
  const IRECT wide{100, 200, 300, 300};  // leaves room vertically at scale 1
  const IRECT tall{100, 200, 200, 400};  // leaves room horizontally at scale 1
  const IRECT all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // Offsets follow from pinning one edge: at scale 1 the left edges meet at 10 - 100 = -90 and the
  // right edges at 210 - 200 = 10. Flipping negates the y scale, so ymin sits at the screen's
  // ymax: 220 + 200 = 420. In the halving case, 100 units in 101 pixels get offset -99 and cover 1
  // to 101, leaving the spare pixel on the left.
  const Case cases[] = {
      {"glyph box centred", window, glyph, glyphFit, {0, 150, 0.2, -0.2}},
      {"glyph box off origin", window, {-50, -120, 950, 380}, glyphFit, {10, 126, 0.2, -0.2}},
      {"y scale for both", window, glyph, {1, 0x22, 1, 1, 1.0}, {-100, 200, 0.4, -0.4}},
      {"equal keeps smaller x", {0, 0, 200, 100}, {0, 0, 500, 500}, equal, {0, 0, 0.2, 0.2}},
      {"independent scales", {0, 0, 200, 100}, {0, 0, 500, 500}, plain, {0, 0, 0.4, 0.2}},
      {"equal ratios", {0, 0, 300, 300}, {0, 0, 100, 100}, equal, {0, 0, 3.0, 3.0}},
      // Degenerate extents and the scale limits.
      {"zero-height font", window, {10, 20, 110, 20}, {0, 0, 1, 0, 1.0}, {-20, 340, 2.0, -7.0}},
      {"zero-width font, zoomed", window, {0, 0, 0, 100}, {0, 0, 0, 0, 2.0}, {0, 0, 14.0, 4.0}},
      {"inverted screen", {200, 0, 0, 200}, {0, 0, 100, 100}, plain, {200, 0, 0.005, 2.0}},
      {"7 before zoom", {0, 0, 1000, 1000}, {0, 0, 10, 10}, {0, 0, 0, 0, 0.5}, {0, 0, 3.5, 3.5}},
      // Vertical alignment, plain and flipped; 0x30 acts as 0.
      {"ymin at ymin", area, wide, {1, 0x00, 0, 0, 1.0}, {-90, -180, 1.0, 1.0}},
      {"ymax at ymax", area, wide, {1, 0x10, 0, 0, 1.0}, {-90, -80, 1.0, 1.0}},
      {"centred vertically", area, wide, {1, 0x20, 0, 0, 1.0}, {-90, -130, 1.0, 1.0}},
      {"vertical 0x30 as 0", area, wide, {1, 0x30, 0, 0, 1.0}, {-90, -180, 1.0, 1.0}},
      {"flipped, ymin at bottom", area, wide, {1, 0x00, 1, 0, 1.0}, {-90, 420, 1.0, -1.0}},
      {"flipped, ymax at top", area, wide, {1, 0x10, 1, 0, 1.0}, {-90, 320, 1.0, -1.0}},
      {"flipped, centred", area, wide, {1, 0x20, 1, 0, 1.0}, {-90, 370, 1.0, -1.0}},
      {"flipped, 0x30 as 0", area, wide, {1, 0x30, 1, 0, 1.0}, {-90, 420, 1.0, -1.0}},
      // Horizontal alignment; nibble 3 acts as 0.
      {"left edges", area, tall, {1, 0x00, 0, 0, 1.0}, {-90, -180, 1.0, 1.0}},
      {"right edges", area, tall, {1, 0x01, 0, 0, 1.0}, {10, -180, 1.0, 1.0}},
      {"centred horizontally", area, tall, centredX, {-40, -180, 1.0, 1.0}},
      {"nibbles 3 as 0", area, tall, {1, 0x33, 0, 0, 1.0}, {-90, -180, 1.0, 1.0}},
      {"halving truncates", {0, 0, 101, 100}, {100, 0, 200, 100}, centredX, {-99, 0, 1.0, 1.0}},
      // Products held in 16 bits: 40000 reads as -25536, 70000 as 4464.
      {"sign-extended", {0, 0, 5000, 5000}, {8000, 0, 9000, 1000}, plain, {25536, 0, 5.0, 5.0}},
      {"product wrapped", {0, 0, 70000, 700}, {10000, 0, 20000, 100}, plain, {-4464, 0, 7.0, 7.0}},
      // The whole 32-bit range: extents and sums need 64 bits.
      {"full range centred", all, all, {0, 0x22, 1, 0, 1.0}, {0, -1, 1.0, -1.0}},
      {"full range edges", all, all, {0, 0x00, 1, 0, 1.0}, {INT32_MIN, INT32_MIN, 1.0, -1.0}},
  };
  for (const Case& c : cases) {
    VIEWTRANSFORM v = View(1, 2, 3.0, 4.0);  // Fit sets every field
    v.Fit(c.screen, c.font, c.args.equalScales, c.args.align, c.args.flipY, c.args.useYScale,
          c.args.zoom);
    EXPECT_EQ(v.xOffset, c.expected.xOffset) << c.name;
    EXPECT_EQ(v.yOffset, c.expected.yOffset) << c.name;
    // Scales are compared exactly, without a tolerance, so reordering the arithmetic in Fit can
    // fail here by one rounding step.
    EXPECT_EQ(v.xScale, c.expected.xScale) << c.name;
    EXPECT_EQ(v.yScale, c.expected.yScale) << c.name;
  }
}

// The 1000 by 500 box at scale 0.2 takes 200 by 100 pixels, which leaves 50 above and below. Its
// bottom maps to 126 + 120 * 0.2 = 150 and its top to 126 - 380 * 0.2 = 50.
TEST(ViewTransformTest, FittedGlyphBoxSitsInTheMiddleOfTheWindow) {
  VIEWTRANSFORM v;
  v.Fit(IRECT{0, 0, 200, 200}, IRECT{-50, -120, 950, 380}, 1, 0x22, 1, 0, 1.0);
  IPOINT p;
  EXPECT_EQ(*v.ToScreen(&p, -50, -120), (IPOINT{0, 150}));  // bottom left
  EXPECT_EQ(*v.ToScreen(&p, 950, 380), (IPOINT{200, 50}));  // top right
}

}  // namespace
