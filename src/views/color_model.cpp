#include "views/color_model.h"

#include <cmath>

namespace {

// A channel from 0..1 to its byte, truncated. The tolerance absorbs the
// rounding error of the conversion there and back: without it a colour read
// with RGBtoHLS mostly comes back a level darker in some channel (grey 180 as
// 179), with it every colour comes back exactly while 0.5 still gives 127.
// Values past either end (from components a caller did not keep within 0..1)
// stop at the end rather than reach an integer conversion they do not fit.
uint8_t ChannelByte(double v) {
  if (!(v > 0)) return 0;  // also not a number
  if (v >= 1) return 255;
  return uint8_t(int(v * 255 + 1e-9));
}

uint8_t ChannelByteF(float v) {
  if (!(v > 0)) return 0;
  const float scaled = v * 255.0f;
  if (!(scaled < 255.0f)) return 255;
  return uint8_t(int(scaled));
}

double ChannelValue(double m1, double m2, double h) {
  if (h < 0)
    h += 1;
  else if (h > 1)
    h -= 1;
  if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
  if (2 * h < 1) return m2;
  if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return m1;
}

float ChannelValueDegrees(float m1, float m2, float h) {
  // 1/60 as the single-precision constant the cell colours were made with.
  constexpr float kSixtieth = 0.016666668f;
  if (h > 360.0f)
    h -= 360.0f;
  else if (h < 0.0f)
    h += 360.0f;
  if (h < 60.0f) return m1 + (m2 - m1) * h * kSixtieth;
  if (h < 180.0f) return m2;
  if (h < 240.0f) return m1 + (m2 - m1) * (240.0f - h) * kSixtieth;
  return m1;
}

}  // namespace

void RGBtoHLS(gfx::Color color, double* hue, double* luminance, double* saturation) {
  constexpr double kScale = 0.00392156862745098;  // 1 / 255
  const double r = gfx::Red(color) * kScale;
  const double g = gfx::Green(color) * kScale;
  const double b = gfx::Blue(color) * kScale;
  const double max = std::fmax(r, std::fmax(g, b));
  const double min = std::fmin(r, std::fmin(g, b));
  const double l = (max + min) / 2;
  double h = 0;
  double s = 0;
  if (max != min) {
    const double d = max - min;
    s = l >= 0.5 ? d / (2 - max - min) : d / (max + min);
    if (r == max)
      h = (g - b) / d;
    else if (g != max)
      h = 4 + (r - g) / d;
    else
      h = 2 + (b - r) / d;
    h /= 6;
    if (h < 0) h += 1;
  }
  if (hue) *hue = h;
  if (luminance) *luminance = l;
  if (saturation) *saturation = s;
}

gfx::Color HLStoRGB(double hue, double luminance, double saturation) {
  if (saturation == 0) {
    const uint8_t grey = ChannelByte(luminance);
    return gfx::Rgb(grey, grey, grey);
  }
  const double m2 = luminance <= 0.5 ? luminance * (1 + saturation)
                                     : luminance + saturation - luminance * saturation;
  const double m1 = 2 * luminance - m2;
  return gfx::Rgb(ChannelByte(ChannelValue(m1, m2, hue + 1.0 / 3)),
                  ChannelByte(ChannelValue(m1, m2, hue)),
                  ChannelByte(ChannelValue(m1, m2, hue - 1.0 / 3)));
}

gfx::Color HLStoRGBDegrees(float hue, float luminance, float saturation) {
  if (saturation == 0.0f) {
    const uint8_t grey = ChannelByteF(luminance);
    return gfx::Rgb(grey, grey, grey);
  }
  const float m2 = luminance <= 0.5f ? luminance * (1.0f + saturation)
                                     : luminance + saturation - luminance * saturation;
  const float m1 = 2.0f * luminance - m2;
  return gfx::Rgb(ChannelByteF(ChannelValueDegrees(m1, m2, hue + 120.0f)),
                  ChannelByteF(ChannelValueDegrees(m1, m2, hue)),
                  ChannelByteF(ChannelValueDegrees(m1, m2, hue - 120.0f)));
}
