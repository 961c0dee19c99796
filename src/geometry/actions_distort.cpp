// The envelope and random distortions: the envelope warps one master through
// a predefined shape scaled by a force; random moves every point by an amount
// in proportion to the segment that leads to its node. Forces and percents
// come from program texts and may be huge, so every displacement is computed
// in double and every coordinate written is held to the 16-bit range.
#include "geometry/actions_distort.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "geometry/action_support.h"
#include "geometry/actions_effects.h"
#include "geometry/envelope_warp.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/simple_iterator.h"

using namespace action_support;

// Factors per point of the default envelope: points 0..6 run along the top
// from the left corner, 6..12 down the right side, 12..18 back along the
// bottom and 18..24 up the left side (24 is 0). Points 3i are on the
// envelope, the two between are the control points of its curves.
// Horizontal factors are in half widths, vertical ones in half heights, y up.
// The warp moves a point by the sum of what the sides and what the top and
// bottom do to it, so a moved corner counts twice: the shapes that move
// corners (1, 2 and 7) hold half the displacement they make.
// The curved sides of shapes 0, 1, 5 and 6 are the cubic form of a parabola,
// so the shapes bend smoothly through the middle of each side.
// clang-format off
const double ENVELOPE_SHAPES[kEnvelopeShapes][48] = {
    // 0: arch. Top and bottom rise a quarter of the half height in the
    // middle, the corners stay: the glyph bends upwards like a bridge.
    {
                  0,           0,           0,           0,           0,           0,  // x top
                  0,           0,           0,           0,           0,           0,  // x right
                  0,           0,           0,           0,           0,           0,  // x bottom
                  0,           0,           0,           0,           0,           0,  // x left
                  0,    0.166667,        0.25,        0.25,        0.25,    0.166667,  // y top
                  0,           0,           0,           0,           0,           0,  // y right
                  0,    0.166667,        0.25,        0.25,        0.25,    0.166667,  // y bottom
                  0,           0,           0,           0,           0,           0,  // y left
    },
    // 1: lean to the right. The top moves right by 0.3 of the half width
    // (0.15 twice: its corners move), the bottom stays, and the sides sweep
    // along a parabola between them, so the lean grows towards the top like
    // a flame.
    {
               0.15,        0.15,        0.15,        0.15,        0.15,        0.15,  // x top
               0.15,         0.1,      0.0625,      0.0375,      0.0125,           0,  // x right
                  0,           0,           0,           0,           0,           0,  // x bottom
                  0,           0,      0.0125,      0.0375,      0.0625,         0.1,  // x left
                  0,           0,           0,           0,           0,           0,  // y top
                  0,           0,           0,           0,           0,           0,  // y right
                  0,           0,           0,           0,           0,           0,  // y bottom
                  0,           0,           0,           0,           0,           0,  // y left
    },
    // 2: lean to the left, the mirror image of shape 1.
    {
              -0.15,       -0.15,       -0.15,       -0.15,       -0.15,       -0.15,  // x top
              -0.15,        -0.1,     -0.0625,     -0.0375,     -0.0125,           0,  // x right
                  0,           0,           0,           0,           0,           0,  // x bottom
                  0,           0,     -0.0125,     -0.0375,     -0.0625,        -0.1,  // x left
                  0,           0,           0,           0,           0,           0,  // y top
                  0,           0,           0,           0,           0,           0,  // y right
                  0,           0,           0,           0,           0,           0,  // y bottom
                  0,           0,           0,           0,           0,           0,  // y left
    },
    // 3: flag. Top and bottom both dip on the left and rise on the right
    // (control points only, so the corners and middles stay): a wave runs
    // through the glyph from left to right.
    {
                  0,  -0.0647249,           0,           0,  0.00323625,  0.00323625,  // x top
                  0,           0,           0,           0,           0,           0,  // x right
                  0,  0.00323625,  0.00323625,           0,           0,  -0.0647249,  // x bottom
                  0,           0,           0,           0,           0,           0,  // x left
                  0,   -0.221607,   -0.221607,           0,    0.199446,    0.199446,  // y top
                  0,           0,           0,           0,           0,           0,  // y right
                  0,    0.227147,    0.227147,           0,   -0.229917,   -0.229917,  // y bottom
                  0,           0,           0,           0,           0,           0,  // y left
    },
    // 4: wave on the sides. Both sides bend left in their upper halves and
    // right in their lower ones (control points only), the top and bottom
    // stay straight: shape 3 turned on its side.
    {
                  0,           0,           0,           0,           0,           0,  // x top
                  0,   -0.252427,   -0.252427,           0,    0.268608,    0.268608,  // x right
                  0,           0,           0,           0,           0,           0,  // x bottom
                  0,    0.268608,    0.268608,           0,   -0.255663,   -0.255663,  // x left
                  0,           0,           0,           0,           0,           0,  // y top
                  0, -0.00277008, -0.00277008,           0,           0,           0,  // y right
                  0,           0,           0,           0,           0,           0,  // y bottom
                  0,           0,           0,           0, -0.00277008, -0.00277008,  // y left
    },
    // 5: bulge. Every side bows outwards by a fifth of its half extent in
    // the middle, the corners stay: the glyph swells like a cushion.
    {
                  0,           0,           0,           0,           0,           0,  // x top
                  0,    0.133333,         0.2,         0.2,         0.2,    0.133333,  // x right
                  0,           0,           0,           0,           0,           0,  // x bottom
                  0,   -0.133333,        -0.2,        -0.2,        -0.2,   -0.133333,  // x left
                  0,    0.133333,         0.2,         0.2,         0.2,    0.133333,  // y top
                  0,           0,           0,           0,           0,           0,  // y right
                  0,   -0.133333,        -0.2,        -0.2,        -0.2,   -0.133333,  // y bottom
                  0,           0,           0,           0,           0,           0,  // y left
    },
    // 6: pinch. Every side bows inwards as much as shape 5 bows outwards:
    // the glyph is drawn in at its waist.
    {
                  0,           0,           0,           0,           0,           0,  // x top
                  0,   -0.133333,        -0.2,        -0.2,        -0.2,   -0.133333,  // x right
                  0,           0,           0,           0,           0,           0,  // x bottom
                  0,    0.133333,         0.2,         0.2,         0.2,    0.133333,  // x left
                  0,   -0.133333,        -0.2,        -0.2,        -0.2,   -0.133333,  // y top
                  0,           0,           0,           0,           0,           0,  // y right
                  0,    0.133333,         0.2,         0.2,         0.2,    0.133333,  // y bottom
                  0,           0,           0,           0,           0,           0,  // y left
    },
    // 7: perspective. The top corners move in by a quarter of the half
    // width (an eighth twice) and the sides stay straight: the glyph
    // narrows towards the top as if it lay on the ground running away from
    // the eye.
    {
              0.125,    0.083333,    0.041667,           0,   -0.041667,   -0.083333,  // x top
             -0.125,   -0.104167,   -0.083333,     -0.0625,   -0.041667,   -0.020833,  // x right
                  0,           0,           0,           0,           0,           0,  // x bottom
                  0,    0.020833,    0.041667,      0.0625,    0.083333,    0.104167,  // x left
                  0,           0,           0,           0,           0,           0,  // y top
                  0,           0,           0,           0,           0,           0,  // y right
                  0,           0,           0,           0,           0,           0,  // y bottom
                  0,           0,           0,           0,           0,           0,  // y left
    },
};
// clang-format on

// ---- the random numbers ----

namespace distort_random {
namespace {

uint32_t state = 1;

int64_t SystemSeconds() {
  return int64_t(std::time(nullptr));
}

CLOCK clockSource = SystemSeconds;

}  // namespace

void SetClock(CLOCK clock) {
  clockSource = clock ? clock : SystemSeconds;
}

void Seed(uint32_t seed) {
  state = seed;
}

void SeedFromClock() {
  Seed(uint32_t(uint64_t(clockSource())));
}

// A linear congruential step; the upper bits are the better ones, and fifteen
// of them give the range 0..32767.
int32_t Next() {
  state = state * 1103515245u + 12345u;
  return int32_t((state >> 16) & 0x7FFF);
}

}  // namespace distort_random

namespace {

// Panel controls.
constexpr int32_t kEnvelopeShapeList = 1518;
constexpr int32_t kEnvelopeForce = 1500;
constexpr int32_t kEnvelopeRandomize = 1499;
constexpr int32_t kRandomH = 1419;
constexpr int32_t kRandomV = 1420;
constexpr int32_t kRandomProportional = 1421;

// Description templates.
constexpr int32_t kEnvelopeTemplate = 1006;
constexpr int32_t kRandomTemplate = 1079;

// A coordinate moved by a displacement computed in double, held to the 16-bit
// range before it becomes an integer (a double beyond int64 has no integer).
int16_t MovedCoordinate(int32_t from, double by) {
  const double v = double(from) + by;
  if (!(v > -32768.0)) return INT16_MIN;  // NaN cannot arise, but would land here
  if (v >= 32767.0) return INT16_MAX;
  return ClampToInt16(int64_t(v));
}

}  // namespace

bool MakeShapeEnvelope(const IRECT& rect, int32_t shape, int32_t force, bool randomize,
                       IPOINT points[24]) {
  if (shape < 0 || shape >= kEnvelopeShapes) return false;
  InitEnvelopePoints(rect.xmin, rect.ymin, rect.xmax, rect.ymax, points);
  const double hw = std::ceil((double(rect.xmax) - rect.xmin) * 0.5 - 0.5);
  const double hh = std::ceil((double(rect.ymax) - rect.ymin) * 0.5 - 0.5);
  const double f = force * 0.01;
  const double* x = ENVELOPE_SHAPES[shape];
  const double* y = x + 24;
  for (int i = 0; i < 24; ++i) {
    const double k = randomize ? distort_random::Next() * f / distort_random::kMax : f;
    points[i].x = MovedCoordinate(points[i].x, std::ceil(k * hw * x[i] - 0.5));
    points[i].y = MovedCoordinate(points[i].y, std::ceil(k * hh * y[i] - 0.5));
  }
  return true;
}

// ---- random ----

ACTION_RANDOM::ACTION_RANDOM(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kRandom, action_group::kEffects, 564, 1077, 1078);
}

int ACTION_RANDOM::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  const MASTER_RANGE range = MastersOf(*glyph, master);
  distort_random::SeedFromClock();
  glyph->FreeTrueTypeData();

  const int masters = glyph->Masters();
  const int32_t count = glyph->NodeCount();
  if (count == 0) return 1;
  // Every node's first point on every master as it was before anything
  // moved: the reference of a node is where its neighbour stood, not where
  // the neighbour was moved to.
  std::vector<SPOINT> before(size_t(count) * size_t(masters));
  std::vector<int32_t> contourLast(size_t(count), 0);
  {
    NODE* node = glyph->GetNode(0);
    int32_t start = 0;
    for (int32_t i = 0; i < count; ++i, node = NextNode(node, masters)) {
      if (node->Kind() == nMOVE) start = i;
      for (int m = 0; m < masters; ++m)
        before[size_t(i) * masters + m] = node->Point(0, m, masters);
      contourLast[size_t(start)] = i;
    }
  }

  NODE* node = glyph->GetNode(0);
  for (int32_t i = 0; i < count; ++i, node = NextNode(node, masters)) {
    // A move node closes the loop: its segment comes from the contour's last node.
    int32_t ref = node->Kind() == nMOVE ? contourLast[size_t(i)] : i - 1;
    if (ref < 0) ref = i;
    for (int m = range.first; m <= range.last; ++m) {
      const SPOINT g = before[size_t(i) * masters + m];
      const SPOINT r = before[size_t(ref) * masters + m];
      const double d = std::hypot(double(g.x) - r.x, double(g.y) - r.y) * 0.01;
      const double ax = std::ceil(d * percentH - 0.5);
      const double ay = std::ceil(d * percentV - 0.5);
      for (int k = 0; k < node->PointCount(); ++k) {
        const double rx = distort_random::Next();
        const double ry = distort_random::Next();
        SPOINT& p = node->Point(k, m, masters);
        p.x = MovedCoordinate(p.x, std::trunc(ax - ax * 2.0 * rx / distort_random::kMax));
        p.y = MovedCoordinate(p.y, std::trunc(ay - ay * 2.0 * ry / distort_random::kMax));
      }
    }
  }
  return 1;
}

std::string ACTION_RANDOM::GetDescription() {
  SyncFromPanel();
  return FormatText(ActionString(kRandomTemplate).c_str(), int(percentH), int(percentV));
}

void ACTION_RANDOM::DialogToParams() {
  if (!panel) return;
  percentH = ClampToInt16(panel->Int(kRandomH));
  percentV = panel->Int(kRandomProportional) ? percentH : ClampToInt16(panel->Int(kRandomV));
}

ACTION_PANEL* ACTION_RANDOM::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_RANDOM::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kRandomProportional, percentH == percentV ? 1 : 0);
  panel->SetInt(kRandomH, percentH);
  panel->SetInt(kRandomV, percentV);
}

void ACTION_RANDOM::ParseParams(const char* text) {
  int64_t h = 0, v = 0;
  PARAM_TEXT in(text);
  if (in.RealToInt(kInt16Min, kInt16Max, &h) && in.RealToInt(kInt16Min, kInt16Max, &v)) {
    percentH = int16_t(h);
    percentV = int16_t(v);
  }
}

std::string ACTION_RANDOM::FormatParams() {
  return Str(percentH) + " " + Str(percentV);
}

// ---- envelope ----

ACTION_ENVELOPE::ACTION_ENVELOPE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kEnvelope, action_group::kEffects, 551, 1004, 1005);
  distort_random::SeedFromClock();
}

int ACTION_ENVELOPE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  // The shape is only ever set in range by the texts and the panel; a
  // caller setting the field directly must not index past the table either.
  if (envelopeShape < 0 || envelopeShape >= kEnvelopeShapes) return 0;
  const int32_t m = master < 0 ? 0 : master;

  SRECT box;
  glyph->GetBoundingRect(m, &box, nullptr, 0.0);
  if (glyph->NodeCount() == 0 || box.IsEmpty()) {
    glyph->OutlineChanged();
    LinksToHints(*glyph);
    return 1;
  }
  IRECT rect;
  rect.SetFromSRECT(box);

  IPOINT points[24];
  MakeShapeEnvelope(rect, envelopeShape, force, randomize != 0, points);
  CURVE curves[8];
  EnvelopeFromPoints(curves, points);

  CONTOUR result(glyph->Masters());
  SIMPLE_ITERATOR sink(&result);
  WARP_ENVELOPE warp(&sink, rect, curves);
  WarpOutline(*glyph, m, warp);
  // An outline that ran out of room is not half a glyph: the glyph stays as
  // it was and the action says it did nothing.
  if (result.Error()) return 0;
  glyph->OutlineChanged();
  // The warp rebuilds the nodes, which the links name by index.
  LinksToHints(*glyph);
  glyph->Adopt(result);
  return 1;
}

std::string ACTION_ENVELOPE::GetDescription() {
  SyncFromPanel();
  std::string text =
      FormatText(ActionString(kEnvelopeTemplate).c_str(), int(envelopeShape), int(force));
  if (randomize) text += " R";
  return text;
}

void ACTION_ENVELOPE::DialogToParams() {
  if (!panel) return;
  TakeEnum(panel->Int(kEnvelopeShapeList), 0, kEnvelopeShapes - 1, &envelopeShape);
  force = panel->Int(kEnvelopeForce);
  randomize = panel->Int(kEnvelopeRandomize);
}

ACTION_PANEL* ACTION_ENVELOPE::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_ENVELOPE::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kEnvelopeShapeList, envelopeShape);
  panel->SetInt(kEnvelopeForce, force);
  panel->SetInt(kEnvelopeRandomize, randomize);
}

void ACTION_ENVELOPE::ParseParams(const char* text) {
  int64_t shape = 0, f = 0, r = 0;
  PARAM_TEXT in(text);
  // A shape beyond the table refuses the whole text rather than being
  // clamped onto some other shape.
  if (in.RealEnum(0, kEnvelopeShapes - 1, &shape) && in.RealToInt(kInt32Min, kInt32Max, &f) &&
      in.RealToInt(kInt32Min, kInt32Max, &r)) {
    envelopeShape = int32_t(shape);
    force = int32_t(f);
    randomize = int32_t(r);
  }
}

std::string ACTION_ENVELOPE::FormatParams() {
  return Str(envelopeShape) + " " + Str(force) + " " + Str(randomize);
}
