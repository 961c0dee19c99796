// Spacing and kerning from rendered glyphs. A glyph is rendered 1-bit at half
// the font-unit resolution (one pixel is two units); its profile holds, for
// every pixel row, the white before the first ink and after the last. The
// sidebearings shrink with the average white of a side (an open side such as
// that of a V needs less room), and a pair's kerning follows the narrowest
// white between the left glyph's right profile and the right glyph's left one.
//
// Choices where a plain reading leaves the result undefined:
// - A rendering of fewer than six rows has no top or bottom sixth to average,
//   so its sides are not clamped.
// - A rendering one pixel wide or high has no area to average over: the
//   optical measure is skipped and the plain sidebearings apply.
// - A left glyph of advance width 0 with a present kerning value counts any
//   change of that value as infinitely large, and no change as none.
#include "views/auto_spacing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/viewtransform.h"

namespace {

// Pixels per font unit of the renderings that are measured.
constexpr double kMeasureScale = 0.5;
// A side whose average white (times the strength) passes this gets no
// sidebearing; below it the sidebearing falls with the square of the rest.
constexpr double kOpenSideLimit = 0.3;
constexpr double kOpenSideSpread = 3.3333333333333335;  // 1 / kOpenSideLimit
// Share of the narrowest white gap between a pair that counts as optical gap.
constexpr double kPairGapShare = 0.8;

int32_t SpacingRound(double v) {
  const double r = std::ceil(v - 0.5);
  if (!(r > double(std::numeric_limits<int32_t>::min())))
    return std::numeric_limits<int32_t>::min();
  if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(r);
}

// Bytes of one row of a 1-bit rendering `width` pixels wide (16-bit padding).
int64_t GapRowBytes(int64_t width) {
  return ((width + 15) >> 4) * 2;
}

// Clamps one side's gaps (the field selected by `gap`) to the straight line
// between the averages of the top and bottom sixths of the measured rows.
void ClampGapSide(std::vector<GAPROW>& rows, int32_t n, int32_t slack, int16_t GAPROW::*gap) {
  const int32_t b = n / 6;
  if (b <= 0) return;  // too few rows to have sixths
  int64_t topSum = 0, bottomSum = 0;
  for (int32_t i = 0; i < b; ++i) {
    topSum += rows[size_t(i)].*gap;
    bottomSum += rows[size_t(n - b + i)].*gap;
  }
  const int64_t top = slack + topSum / b;
  const int64_t bottom = slack + bottomSum / b;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t limit = top + SpacingRound(double(i) / n * double(bottom - top));
    GAPROW& row = rows[size_t(i)];
    if (row.*gap > limit) row.*gap = ClampToInt16(limit);
  }
}

// A context of master m in font units, or mapped at the measuring scale.
GEOMCONTEXT SpacingContext(int32_t master, VIEWTRANSFORM* view) {
  GEOMCONTEXT context;
  context.master = master;
  context.view = view;
  return context;
}

VIEWTRANSFORM SpacingMeasureView() {
  VIEWTRANSFORM view;
  view.xScale = kMeasureScale;
  view.yScale = kMeasureScale;
  return view;
}

// The glyph rendered at the measuring scale with its components; false when
// no bits were made.
bool RenderForSpacing(GLYPHRENDERER& renderer, int32_t master, const GLYPHTABLE* glyphs,
                      std::vector<uint8_t>* bits, IRECT* box) {
  VIEWTRANSFORM view = SpacingMeasureView();
  GEOMCONTEXT context = SpacingContext(master, &view);
  return renderer.FillToBitmap(context, bits, box, false, glyphs, 0) > 0 && !bits->empty();
}

bool SpacingHasMaster(const GLYPH& glyph, int32_t master) {
  return master >= 0 && master < glyph.Masters();
}

int RunAutoSpace(GLYPH* glyph, const SPACINGPARAMS& params, int32_t master,
                 const GLYPHTABLE* glyphs) {
  GLYPHRENDERER renderer;
  renderer.glyph = glyph;
  renderer.masters = glyph ? glyph->Masters() : 1;
  return renderer.AutoSpace(params, master, glyphs);
}

}  // namespace

// ---------------------------------------------------------------------------
// Gap profile

GAPPROFILE::GAPPROFILE(const uint8_t* bits, IPOINT corner1, IPOINT corner2)
    : bits_(bits),
      x0_(ClampToInt16(std::min(corner1.x, corner2.x))),
      y0_(ClampToInt16(std::min(corner1.y, corner2.y))),
      x1_(ClampToInt16(std::max(corner1.x, corner2.x))),
      y1_(ClampToInt16(std::max(corner1.y, corner2.y))),
      rows_(size_t(int32_t(y1_) - y0_ + 1)) {}

void GAPPROFILE::ScanRow(int32_t row) {
  const int32_t n = int32_t(y1_) - y0_;
  if (!bits_ || row < 0 || row > n) return;
  const int32_t k = int32_t(x1_) - x0_;
  const uint8_t* line = bits_ + int64_t(row) * GapRowBytes(int64_t(k) + 1);
  int32_t first = -1, last = -1;
  bool inInk = false;
  int32_t x = 0;
  while (x <= k) {
    // Whole bytes within the row pass in one step: background while outside
    // ink, ink while inside a run of it.
    if ((x & 7) == 0 && x + 7 <= k) {
      const uint8_t byte = line[x >> 3];
      if (byte == 0xFF && !inInk) {
        x += 8;
        continue;
      }
      if (byte == 0x00 && inInk) {
        last = x + 7;
        x += 8;
        continue;
      }
    }
    inInk = ((line[x >> 3] >> (7 - (x & 7))) & 1) == 0;
    if (inInk) {
      if (first < 0) first = x;
      last = x;
    }
    ++x;
  }
  GAPROW& gaps = rows_[size_t(row)];
  if (first < 0) {
    gaps.leftGap = ClampToInt16(k);
    gaps.rightGap = ClampToInt16(int64_t(k) - 1);
  } else {
    gaps.leftGap = ClampToInt16(first);
    gaps.rightGap = ClampToInt16(int64_t(k) - last - 1);
  }
}

void GAPPROFILE::ScanRows() {
  const int32_t n = int32_t(y1_) - y0_;
  for (int32_t row = 0; row < n; ++row)
    ScanRow(row);
}

void GAPPROFILE::ClampLeftGaps(int32_t slack) {
  ClampGapSide(rows_, int32_t(y1_) - y0_, slack, &GAPROW::leftGap);
}

void GAPPROFILE::ClampRightGaps(int32_t slack) {
  ClampGapSide(rows_, int32_t(y1_) - y0_, slack, &GAPROW::rightGap);
}

// The white of one side over the measured rows.
static double SumGapSide(const std::vector<GAPROW>& rows, int32_t n, int16_t GAPROW::*side) {
  double sum = 0;
  for (int32_t i = 0; i < n; ++i)
    sum += rows[size_t(i)].*side;
  return sum;
}

double GAPPROFILE::SumLeftGaps() const {
  return SumGapSide(rows_, int32_t(y1_) - y0_, &GAPROW::leftGap);
}

double GAPPROFILE::SumRightGaps() const {
  return SumGapSide(rows_, int32_t(y1_) - y0_, &GAPROW::rightGap);
}

double GAPPROFILE::Area() const {
  return std::abs(double(x1_) - x0_) * std::abs(double(y1_) - y0_);
}

// ---------------------------------------------------------------------------
// Sidebearings of one glyph

int GLYPHPAINTER::AutoSpace(const SPACINGPARAMS& params, int32_t master, const GLYPHTABLE* glyphs) {
  if (!glyph || !SpacingHasMaster(*glyph, master)) return 0;
  if (glyph->NodeCount() == 0) return 1;

  GEOMCONTEXT plain = SpacingContext(master, nullptr);
  SRECT bounds;
  glyph->GetBounds(&plain, &bounds, glyphs, 0, 0);
  if (bounds.IsEmpty()) return 1;
  const int64_t x0 = bounds.xMin, x1 = bounds.xMax;

  int64_t left = params.leftSpace, right = params.rightSpace;
  if (params.strength > 0) {
    std::vector<uint8_t> bits;
    IRECT box;
    if (RenderForSpacing(*this, master, glyphs, &bits, &box)) {
      GAPPROFILE profile(bits.data(), IPOINT{box.xmin, box.ymin}, IPOINT{box.xmax, box.ymax});
      profile.ScanRows();
      profile.ClampLeftGaps(0);
      profile.ClampRightGaps(0);
      const double area = profile.Area();
      if (area > 0) {
        const double dL = profile.SumLeftGaps() * params.strength / area;
        const double dR = profile.SumRightGaps() * params.strength / area;
        auto shrink = [](double d, int32_t space) -> int64_t {
          if (d > kOpenSideLimit) return 0;
          const double e = (kOpenSideLimit - d) * kOpenSideSpread;
          return SpacingRound(e * e * space);
        };
        left = shrink(dL, params.leftSpace);
        right = shrink(dR, params.rightSpace);
      }
    }
  }

  const int64_t w = glyph->Width(master);
  const double change =
      w == 0 ? 0.0
             : double(std::llabs(left - x0) + std::llabs(w - x1 - right)) / double(std::llabs(w));
  if (change < params.threshold) return 0;

  const SPOINT offset = SPOINT::Clamped(left - x0, 0);
  glyph->Shift(master, &offset, 0);
  glyph->SetWidth(master, int16_t(left + (x1 - x0) + right));  // 16 bits, as stored
  return 1;
}

// ---------------------------------------------------------------------------
// Kerning of a pair

int AutoMetricsGlyph(GLYPHRENDERER& left, int32_t right, const KERNPARAMS& params, int32_t master,
                     const GLYPHTABLE* glyphs) {
  GLYPH* leftGlyph = left.glyph;
  if (!leftGlyph || !glyphs || right < 0 || right >= glyphs->count) return 0;
  GLYPH* rightGlyph = glyphs->data()[right];
  if (!rightGlyph || leftGlyph->NodeCount() == 0 || rightGlyph->NodeCount() == 0) return 0;
  if (!SpacingHasMaster(*leftGlyph, master) || !SpacingHasMaster(*rightGlyph, master)) return 0;

  const int64_t w = leftGlyph->Width(master);
  GLYPHRENDERER rightRenderer;
  rightRenderer.glyph = rightGlyph;
  rightRenderer.masters = rightGlyph->Masters();
  std::vector<uint8_t> leftBits, rightBits;
  IRECT leftBox, rightBox;
  const bool leftMade = RenderForSpacing(left, master, glyphs, &leftBits, &leftBox);
  const bool rightMade = RenderForSpacing(rightRenderer, master, glyphs, &rightBits, &rightBox);

  int64_t v = 0;
  if (leftMade && rightMade) {
    GAPPROFILE leftProfile(leftBits.data(), IPOINT{leftBox.xmin, leftBox.ymin},
                           IPOINT{leftBox.xmax, leftBox.ymax});
    GAPPROFILE rightProfile(rightBits.data(), IPOINT{rightBox.xmin, rightBox.ymin},
                            IPOINT{rightBox.xmax, rightBox.ymax});
    leftProfile.ScanRows();
    rightProfile.ScanRows();
    leftProfile.ClampRightGaps(0);
    rightProfile.ClampLeftGaps(0);

    // Rows both renderings measure (the last row of each is not measured).
    const int64_t from = std::max<int64_t>(leftBox.ymin, rightBox.ymin);
    const int64_t to = std::min<int64_t>(int64_t(leftBox.ymax) - 1, int64_t(rightBox.ymax) - 1);
    if (from > to) return 0;
    int64_t narrowest = std::numeric_limits<int64_t>::max();
    for (int64_t y = from; y <= to; ++y) {
      const int64_t sum = int64_t(leftProfile.rows()[size_t(y - leftBox.ymin)].rightGap) +
                          rightProfile.rows()[size_t(y - rightBox.ymin)].leftGap;
      narrowest = std::min(narrowest, sum);
    }
    v = int64_t(params.gap) - 2 * (w / 2 + SpacingRound(kPairGapShare * double(narrowest)) +
                                   rightBox.xmin - leftBox.xmax);
  }

  if (params.allowPositive == 0 && v > 0) v = 0;
  if (std::llabs(v) < params.minValue) v = 0;

  const GEOMCONTEXT plain = SpacingContext(master, nullptr);
  const int64_t present = leftGlyph->GetKerningValue(plain, right);
  double change = 0;
  if (present != 0) {
    if (w != 0)
      change = double(std::llabs(v - present)) / double(std::llabs(w));
    else if (v != present)
      change = std::numeric_limits<double>::infinity();
  }
  if (change < params.threshold) return 0;

  leftGlyph->SetKerningPair(right, ClampToInt16(v), master, 0, 0);
  return 1;
}

void RegisterAutoSpacing() {
  SetAutoSpaceHook(RunAutoSpace);
}
