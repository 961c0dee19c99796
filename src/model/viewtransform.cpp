#include "model/viewtransform.h"

#include <cmath>

namespace {

constexpr double kMinFitScale = 0.005;
constexpr double kMaxFitScale = 7.0;

// Screen extent over font extent, held within the fitting limits. A negative
// ratio (one rectangle given inside out) ends at the minimum rather than
// mirroring the view. The extents are 64-bit so that no rectangle overflows.
double FitScale(int64_t screenExtent, int64_t fontExtent) {
  if (fontExtent == 0) return kMaxFitScale;
  double s = double(screenExtent) / double(fontExtent);
  if (s > kMaxFitScale) return kMaxFitScale;
  if (s < kMinFitScale) return kMinFitScale;
  return s;
}

// Fit places the font area with rounded products held in 16 bits (low half,
// sign-extended); glyph-sized rectangles at scales up to 7 never reach that
// limit.
int32_t Product16(double fontValue, double scale) {
  return int16_t(RoundHalfDown(fontValue * scale));
}

// The font coordinate lands on the screen edge.
int32_t EdgeOffset(int32_t edge, int32_t fontCoord, double scale) {
  return WrapSub(edge, Product16(fontCoord, scale));
}

// The middle of the font range lands on the middle of the screen range. The
// sums are formed in 64 bits; the halving truncates toward zero and the result
// keeps its low 32 bits.
int32_t CentredOffset(int32_t edge1, int32_t edge2, int32_t font1, int32_t font2, double scale) {
  int64_t fontSum = int64_t(font1) + font2;
  int64_t twice = int64_t(edge1) + edge2 - Product16(double(fontSum), scale);
  return int32_t(twice / 2);
}

// Plain IEEE division: a zero scale gives an infinity (or NaN at the offset
// itself), which RoundHalfDown saturates (or turns into 0). The difference is
// taken in double, where it is exact, so no pair of coordinates overflows.
int32_t ScreenToFont(int32_t screen, int32_t offset, double scale) {
  return RoundHalfDown((double(screen) - double(offset)) / scale);
}

}  // namespace

int32_t VIEWTRANSFORM::ToScreenX(int32_t x) const {
  return WrapAdd(xOffset, RoundHalfDown(x * xScale));
}

int32_t VIEWTRANSFORM::ToScreenY(int32_t y) const {
  return WrapAdd(yOffset, RoundHalfDown(y * yScale));
}

int32_t VIEWTRANSFORM::ToFontX(int32_t x) const {
  return ScreenToFont(x, xOffset, xScale);
}

int32_t VIEWTRANSFORM::ToFontY(int32_t y) const {
  return ScreenToFont(y, yOffset, yScale);
}

IPOINT* VIEWTRANSFORM::ToScreen(IPOINT* out, int32_t x, int32_t y) const {
  *out = IPOINT{ToScreenX(x), ToScreenY(y)};
  return out;
}

IPOINT* VIEWTRANSFORM::ToFont(IPOINT* out, int32_t x, int32_t y) const {
  *out = IPOINT{ToFontX(x), ToFontY(y)};
  return out;
}

SPOINT* VIEWTRANSFORM::ToScreenPacked(SPOINT* out, SPOINT p) const {
  *out = SPOINT::Wrap(ToScreenX(p.x), ToScreenY(p.y));
  return out;
}

SPOINT* VIEWTRANSFORM::ToFontPacked(SPOINT* out, SPOINT p) const {
  *out = SPOINT::Wrap(ToFontX(p.x), ToFontY(p.y));
  return out;
}

void VIEWTRANSFORM::ToScreenArray(SPOINT* points, int32_t count) const {
  int32_t n = count & 0xFFFF;
  for (int32_t i = 0; i < n; ++i)
    ToScreenPacked(&points[i], points[i]);
}

void VIEWTRANSFORM::Fit(const IRECT& screen, const IRECT& font, int equalScales, uint32_t align,
                        int flipY, int useYScale, double zoom) {
  yScale = FitScale(int64_t(screen.ymax) - screen.ymin, int64_t(font.ymax) - font.ymin);
  if (useYScale) {
    xScale = yScale;
  } else {
    xScale = FitScale(int64_t(screen.xmax) - screen.xmin, int64_t(font.xmax) - font.xmin);
    if (equalScales) {
      if (std::fabs(xScale) < std::fabs(yScale))
        yScale = xScale;
      else
        xScale = yScale;
    }
  }
  xScale *= zoom;
  yScale *= zoom;

  // A flipped view measures font y upwards from the bottom of the screen area.
  int32_t firstEdge = screen.ymin;
  int32_t otherEdge = screen.ymax;
  if (flipY) {
    yScale = -yScale;
    firstEdge = screen.ymax;
    otherEdge = screen.ymin;
  }

  switch (align & 0x0F) {
    case 1:
      xOffset = EdgeOffset(screen.xmax, font.xmax, xScale);
      break;
    case 2:
      xOffset = CentredOffset(screen.xmin, screen.xmax, font.xmin, font.xmax, xScale);
      break;
    default:
      xOffset = EdgeOffset(screen.xmin, font.xmin, xScale);
      break;
  }
  switch (align & 0xF0) {
    case 0x10:
      yOffset = EdgeOffset(otherEdge, font.ymax, yScale);
      break;
    case 0x20:
      yOffset = CentredOffset(screen.ymin, screen.ymax, font.ymin, font.ymax, yScale);
      break;
    default:
      yOffset = EdgeOffset(firstEdge, font.ymin, yScale);
      break;
  }
}
