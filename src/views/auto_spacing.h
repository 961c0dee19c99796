// Metrics set from rendered glyphs: new sidebearings for one glyph, shrunk
// where its sides are open (GLYPHRENDERER::AutoSpace, in glyph_painter.h), and
// the kerning of a pair from the narrowest white gap between the two glyphs'
// profiles. Both measure 1-bit renderings at half the font-unit resolution.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/actions.h"  // SPACINGPARAMS, which the spacing action fills
#include "model/components.h"
#include "model/points.h"
#include "views/glyph_painter.h"

struct KERNPARAMS {
  int32_t gap = 0;          // wanted optical gap, font units
  double threshold = 0;     // smallest relative change applied
  int32_t allowPositive = 0;
  int32_t minValue = 0;     // smaller magnitudes become 0
};

struct GAPROW {
  int16_t rightGap = 0;
  int16_t leftGap = 0;
  int16_t unused = 0;
};

// The white on each side of every pixel row of a rendering (ink 0, rows
// padded to 16 bits, most significant bit first). The bits are not owned.
class GAPPROFILE {
 public:
  GAPPROFILE(const uint8_t* bits, IPOINT corner1, IPOINT corner2);
  void ScanRow(int32_t row);
  void ScanRows();
  void ClampLeftGaps(int32_t slack);
  void ClampRightGaps(int32_t slack);
  double SumLeftGaps() const;
  double SumRightGaps() const;
  double Area() const;
  const std::vector<GAPROW>& rows() const { return rows_; }

 private:
  const uint8_t* bits_;
  int16_t x0_, y0_, x1_, y1_;
  std::vector<GAPROW> rows_;
};

// 1 when the pair (the renderer's glyph, right glyph) got its value, else 0.
int AutoMetricsGlyph(GLYPHRENDERER& left, int32_t right, const KERNPARAMS& params, int32_t master,
                     const GLYPHTABLE* glyphs);

// Hands AutoSpace to the transformation actions (the automatic spacing action
// refuses until this ran); the program calls it at start-up.
void RegisterAutoSpacing();
