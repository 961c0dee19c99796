// 3D rotation (a turn about two axes projected back with a simple
// perspective) and gradient stripes (horizontal white bands cut out of the
// glyph, thickening from one edge to the other).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "geometry/effects.h"
#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/simple_iterator.h"

namespace {

// A perspective divisor this close to 0 would throw the point to infinity.
constexpr double kDivisorEpsilon = 1e-9;

}  // namespace

// ---- 3D rotation ----

void EFFECT_3DROTATE::RotatePoint(SPOINT* point) const {
  if (!point) return;
  const double dx = double(point->x) - centreX;
  const double dy = double(point->y) - centreY;
  const double x1 = dx * std::cos(angleY);
  // The depth comes from the already foreshortened X1.
  const double z0 = x1 * std::sin(angleY);
  const double y1 = dy * std::cos(angleZ) - z0 * std::sin(angleZ);
  const double z1 = dy * std::sin(angleZ) + z0 * std::cos(angleZ);
  const double d = z1 + distance;
  // A point at the eye (or a distance that is not a number) has no image:
  // it stays where it was.
  if (!(std::fabs(d) > kDivisorEpsilon)) return;
  const double x2 = x1 - x1 * z1 / d;
  const double y2 = y1 - y1 * z1 / d;
  if (!std::isfinite(x2) || !std::isfinite(y2)) return;
  point->x = ClampToInt16(RoundHalfDown(double(centreX) + std::ceil(x2 - 0.5)));
  point->y = ClampToInt16(RoundHalfDown(double(centreY) + std::ceil(y2 - 0.5)));
}

int EFFECT_3DROTATE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const int masters = glyph->Masters();
  int first = master;
  int last = master;
  if (master == -1) {
    first = 0;
    last = masters - 1;
  } else if (master < 0 || master >= masters) {
    return 0;
  }
  glyph->OutlineChanged();
  const int32_t count = glyph->NodeCount();
  for (int m = first; m <= last; ++m) {
    // Each master turns about its own centre.
    SRECT box;
    glyph->GetBoundingRect(m, &box, nullptr, 0.0);
    centreX = int16_t((int32_t(box.xMin) + box.xMax) / 2);
    centreY = 0;
    NODE* node = count > 0 ? glyph->GetNode(0) : nullptr;
    for (int32_t i = 0; i < count; ++i, node = NextNode(node, masters)) {
      for (int k = 0; k < node->PointCount(); ++k)
        RotatePoint(&node->Point(k, m, masters));
    }
  }
  return 0;
}

// ---- gradient ----

EFFECT_GRADIENT::EFFECT_GRADIENT() {
  PROGRAM_OPTIONS defaults;
  const PROGRAM_OPTIONS& options = g_Options ? *g_Options : defaults;
  fromY = options.FitDescender;
  toY = options.FitAscender;
}

int EFFECT_GRADIENT::Apply(GLYPH* glyph, FONT* context, int master) {
  if (!context || !glyph) return 0;
  const int m = master == -1 ? 0 : master;
  if (m < 0 || m >= glyph->Masters()) return 0;
  // One stripe per font unit at most: a count read from a program text must
  // not loop and allocate without end.
  const int64_t span = std::llabs(int64_t(toY) - int64_t(fromY));
  const int64_t count = std::min<int64_t>(stripes, span);
  if (count <= 0) return 0;

  SRECT box;
  glyph->GetBoundingRect(m, &box, nullptr, 0.0);
  if (box.IsEmpty()) return 0;  // nothing to cut
  const int32_t left = int32_t(box.xMin) - 5;
  const int32_t right = int32_t(box.xMax) + 5;
  const double step = (double(toY) - double(fromY)) / double(count);

  // Only the stripes that cross the letter cut anything, and only where they
  // cross it: the slots wholly above or below its box are skipped and each
  // rectangle is held to the box. The work is then bounded by the letter's
  // height, whatever the count and heights, and no rectangle reaches past
  // the plane the overlap engine accepts. Slot k spans fromY + k step to
  // fromY + (k + 1) step; |step| >= 1, so the slot numbers stay small.
  const double low = double(box.yMin) - 1.0;
  const double high = double(box.yMax) + 1.0;
  const double a = (low - double(fromY)) / step;
  const double b = (high - double(fromY)) / step;
  const int64_t first = std::max<int64_t>(0, int64_t(std::floor(std::min(a, b))) - 1);
  const int64_t last = std::min<int64_t>(count - 1, int64_t(std::floor(std::max(a, b))) + 1);

  OVERLAP cut;
  cut.Begin();
  for (int64_t k = first; k <= last; ++k) {
    double e = double(k + 1) / double(count + 1);
    if (direction == 1) e = 1.0 - e;
    const double bottom = ((1.0 - e) * 0.5 + double(k)) * step + fromY;
    const double top = bottom + e * step;
    const int32_t y0 = int32_t(std::clamp(std::ceil(bottom - 0.5), low, high));
    const int32_t y1 = int32_t(std::clamp(std::ceil(top - 0.5), low, high));
    if (y0 == y1) continue;  // nothing of it crosses the letter
    cut.MoveTo(IPOINT{left, y0});
    cut.LineTo(IPOINT{left, y1});
    cut.LineTo(IPOINT{right, y1});
    cut.LineTo(IPOINT{right, y0});
    cut.ClosePath();
  }
  cut.End();

  OVERLAP letter;
  glyph->Iterate(letter, m, 0);
  const int code = letter.Subtract(cut, OVERLAP::kNormalise);
  // A failed subtraction leaves the glyph as it was; the caller learns why.
  if (code != 0) return code;
  CONTOUR result(glyph->Masters());
  {
    SIMPLE_ITERATOR sink(&result);
    letter.unionResult.Output(sink);
  }
  if (result.Error() != 0) return kNoMemory;
  // The nodes are rebuilt: links are held as hints at their positions
  // meanwhile, so none is left naming a node that is gone or another one.
  glyph->BeginStructureChange();
  glyph->Adopt(result);
  glyph->EndStructureChange();
  return 0;
}
