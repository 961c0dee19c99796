// Conversions between the platform's RGB colour and the hue, luminance and
// saturation model. The colour pickers, the glyph and font windows (mark and
// cell colours from a hue) and the printouts share them, so they live with
// the drawing resources rather than above them.
#pragma once

#include "platform/graphics.h"

// Hue, luminance and saturation from 0 to 1; grey gives hue 0, saturation 0.
void RGBtoHLS(gfx::Color color, double* hue, double* luminance, double* saturation);
// Hue from 0 to 1 (wrapped once). Channels are truncated, not rounded
// (luminance 0.5 with saturation 0 gives 127), yet every colour read with
// RGBtoHLS converts back to itself. A component outside 0..1 (or
// not a number) cannot make a channel leave 0..255.
gfx::Color HLStoRGB(double hue, double luminance, double saturation);
// The same model with the hue in degrees (0 to 360, wrapped once) and single
// precision throughout, as the honeycomb's cells are computed.
gfx::Color HLStoRGBDegrees(float hue, float luminance, float saturation);
