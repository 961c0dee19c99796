/*
 * Checks the conversions between RGB colours and hue, luminance and saturation, in double
 * precision with hue as a fraction of a turn and in single precision with hue in degrees. The
 * double tests send a colour through RGBtoHLS and feed the unrounded results straight to HLStoRGB,
 * which must return the same colour. The rest fix how channels are truncated and limited.
 */
#include "views/color_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct HlsCase {
  const char* name;
  gfx::Color rgb;
  double hue, luminance, saturation;
};

TEST(ColorModel, RgbToHlsAndBack) {
  // The magenta row has red as the largest channel and blue above green, so its raw hue is
  // -128/255/6, about -0.084; adding a full turn gives 0.916.
  const HlsCase cases[] = {
      {"pure red", gfx::Rgb(255, 0, 0), 0, 0.5, 1},
      {"pure green", gfx::Rgb(0, 255, 0), 2.0 / 6, 0.5, 1},
      {"pure blue", gfx::Rgb(0, 0, 255), 4.0 / 6, 0.5, 1},
      {"magenta wraps below zero", gfx::Rgb(255, 0, 128), 1 - 128.0 / 255 / 6, 0.5, 1},
      {"white", gfx::Rgb(255, 255, 255), 0, 1, 0},
      {"black", gfx::Rgb(0, 0, 0), 0, 0, 0},
      {"mid grey", gfx::Rgb(128, 128, 128), 0, 128.0 / 255, 0},
      {"light grey", gfx::Rgb(180, 180, 180), 0, 180.0 / 255, 0},
  };
  for (const HlsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No expected value is negative, so an output that is left unwritten fails the checks.
    double h = -1, l = -1, s = -1;
    RGBtoHLS(c.rgb, &h, &l, &s);
    EXPECT_NEAR(h, c.hue, 1e-12);
    EXPECT_NEAR(l, c.luminance, 1e-12);
    EXPECT_NEAR(s, c.saturation, 1e-12);
    EXPECT_EQ(HLStoRGB(h, l, s), c.rgb);
  }
}

TEST(ColorModel, EveryGreyAndASpreadOfColoursComeBackExactly) {
  for (int v = 0; v < 256; ++v) {
    double h, l, s;
    const gfx::Color grey = gfx::Rgb(uint8_t(v), uint8_t(v), uint8_t(v));
    RGBtoHLS(grey, &h, &l, &s);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(HLStoRGB(h, l, s), grey) << v;
  }
  // The steps give 18 x 13 x 9 = 2106 colours, and the assertion stops at the first mismatch.
  for (int r = 0; r < 256; r += 15)
    for (int g = 3; g < 256; g += 21)
      for (int b = 7; b < 256; b += 31) {
        const gfx::Color c = gfx::Rgb(uint8_t(r), uint8_t(g), uint8_t(b));
        double h, l, s;
        RGBtoHLS(c, &h, &l, &s);
        ASSERT_EQ(HLStoRGB(h, l, s), c) << r << "," << g << "," << b;
      }
}

TEST(ColorModel, HlsToRgbTruncatesAndStaysInRange) {
  // With luminance 0.75 and saturation 3, m2 = 0.75 + 3 - 2.25 = 1.5 and m1 = 0, so red has to be
  // limited to 255.
  const struct {
    const char* name;
    double h, l, s;
    gfx::Color expected;
  } cases[] = {
      {"luminance 0.5, no saturation truncates to 127", 0.3, 0.5, 0, gfx::Rgb(127, 127, 127)},
      {"luminance 1 is white whatever the hue", 0.37, 1, 1, gfx::Rgb(255, 255, 255)},
      {"luminance 0 is black whatever the hue", 0.81, 0, 1, gfx::Rgb(0, 0, 0)},
      {"hue 1 is hue 0", 1, 0.5, 1, gfx::Rgb(255, 0, 0)},
      {"luminance above 1 stops at white", 0.2, 1.7, 0.4, gfx::Rgb(255, 255, 255)},
      {"negative luminance stops at black", 0.2, -0.5, 0, gfx::Rgb(0, 0, 0)},
      {"saturation above 1 keeps channels in range", 0.0, 0.75, 3, gfx::Rgb(255, 0, 0)},
      {"not a number gives black", std::numeric_limits<double>::quiet_NaN(),
       std::numeric_limits<double>::quiet_NaN(), 0.5, gfx::Rgb(0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(HLStoRGB(c.h, c.l, c.s), c.expected) << c.name;
}

// Expected channels worked out by hand in single precision with m2 = 0.75,
// m1 = 0.25 (luminance 0.5, saturation 0.5) and 1/60 taken as 0.016666668.
TEST(ColorModel, HlsToRgbDegreesInSinglePrecision) {
  // m2 gives 191.25 and m1 63.75, hence 191 and 63. At hue 359 blue is 0.25 + 0.5/60, or 65.9,
  // hence 65.
  const struct {
    float hue;
    gfx::Color expected;
  } cases[] = {
      {0, gfx::Rgb(191, 63, 63)},     {30, gfx::Rgb(191, 127, 63)},
      {60, gfx::Rgb(191, 191, 63)},   {180, gfx::Rgb(63, 191, 191)},
      {240, gfx::Rgb(63, 63, 191)},   {359, gfx::Rgb(191, 63, 65)},
  };
  for (const auto& c : cases) EXPECT_EQ(HLStoRGBDegrees(c.hue, 0.5f, 0.5f), c.expected) << c.hue;
  // The honeycomb's outermost and innermost rings at hue 0, before snapping.
  EXPECT_EQ(HLStoRGBDegrees(0, float(1.0 / 7 + 0.1), 1), gfx::Rgb(123, 0, 0));
  // Luminance 0.957 at saturation 1 gives m1 = 0.914, and 233.1 truncates to 233.
  EXPECT_EQ(HLStoRGBDegrees(0, float(6.0 / 7 + 0.1), 1), gfx::Rgb(255, 233, 233));
  // Saturation 0 is the grey of the luminance, truncated.
  EXPECT_EQ(HLStoRGBDegrees(0, 0.5f, 0), gfx::Rgb(127, 127, 127));
}

}  // namespace
