// Bold or outline version, college outline, drop shadow, 3D extrusion, 3D
// rotation and gradient stripes as actions. Bold strokes and merges the
// outline itself; the others drive an outline effect with their parameters.
// An effect whose overlap engine fails leaves the glyph exactly as it was:
// the action takes a copy first and puts it back.
#include "geometry/actions_effects.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "geometry/action_support.h"
#include "geometry/contour_stroker.h"
#include "geometry/effects.h"
#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/program_options.h"

namespace {

using namespace action_support;

// Panel controls.
constexpr int32_t kBoldOutlineChoice = 1446;  // radio group: 0 change weight, 1 outline
constexpr int32_t kBoldWeightH = 1448;
constexpr int32_t kBoldWeightV = 1449;
constexpr int32_t kBoldKeepSize = 1450;
constexpr int32_t kBoldRound = 1451;
constexpr int32_t kCollegeDistance = 1467;
constexpr int32_t kCollegeWeight = 1468;
constexpr int32_t kShadowDx = 1434;
constexpr int32_t kShadowDy = 1435;
constexpr int32_t kShadowWeight = 1436;
constexpr int32_t kRotateAngleY = 1462;
constexpr int32_t kRotateAngleZ = 1463;
constexpr int32_t kGradientFrom = 1475;
constexpr int32_t kGradientTo = 1476;
constexpr int32_t kGradientDirection = 1477;  // radio group: 0 and 1
constexpr int32_t kGradientStripes = 1479;

// Description templates.
constexpr int32_t kGradientTemplate = 1018;
constexpr int32_t k3DTemplate = 1021;
constexpr int32_t kCollegeTemplate = 1025;
constexpr int32_t kShadowTemplate = 1034;
constexpr int32_t kRotateEffectTemplate = 1037;
constexpr int32_t kOutlineTemplate = 1040;
constexpr int32_t kBoldTemplate = 1041;

// A program step of the 3D rotation always looks from this distance.
constexpr double kViewingDistance = 1000.0;

// A panel's angle in degrees into a radian field; a value that is not finite
// or could not be read back from a program text keeps the field.
void TakeDegrees(double degrees, double* field) {
  const double radians = degrees * kDegreesToRadians;
  if (std::isfinite(radians) && std::fabs(radians) <= 1e30) *field = radians;
}

// Runs an outline effect the way college, shadow and 3D extrusion want it:
// links become hints, a wrongly directed glyph is reversed for the effect
// and back afterwards. On an engine failure the glyph is restored and the
// action refuses.
int RunDirectedEffect(EFFECT_BASE& effect, GLYPH* glyph, FONT* font, int master,
                      bool testDirection) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  const GLYPH before(*glyph);
  glyph->OutlineChanged();
  LinksToHints(*glyph);
  const int m = master == -1 ? 0 : master;
  const bool reversed = testDirection && glyph->IsWrongDirection(m) != 0;
  if (reversed) glyph->ReverseAll();
  if (effect.Apply(glyph, font, master) != 0) {
    glyph->Assign(before);
    return 0;
  }
  if (reversed) glyph->ReverseAll();
  return 1;
}

}  // namespace

// ---- bold ----

ACTION_BOLD::ACTION_BOLD(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kBold, action_group::kEffects, 536, 1042, 1043);
}

int ACTION_BOLD::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || glyph->NodeCount() < 2 || !KnowsMaster(*glyph, master)) return 0;
  const bool builtIndex = !glyph->IndexValid();
  if (builtIndex) glyph->BuildIndex();
  const int m = master == -1 ? 0 : master;
  const bool reversed = glyph->IsWrongDirection(m) != 0;

  // The stroker offsets master 0 of what it is given: it gets a copy whose
  // every master holds master m, so the offset is that of master m. The copy
  // is turned the right way round, not the glyph, so that an offset that ran
  // out of room leaves the glyph as it was.
  const std::unique_ptr<CONTOUR> source = SpreadMaster(*glyph, m);
  if (reversed) source->ReverseAll();
  const std::unique_ptr<CONTOUR> offset =
      OffsetOutline(*source, weightH, weightV,
                    roundCorners ? CONTOUR_STROKER::kRound : CONTOUR_STROKER::kWideMitre);
  if (offset->Error() != 0) {
    if (builtIndex) glyph->DropIndex();
    return 0;
  }
  glyph->OutlineChanged();
  LinksToHints(*glyph);
  if (reversed) glyph->ReverseAll();

  // The union replaces the offset only when the engine succeeds; otherwise
  // the raw offset outline is what the glyph gets.
  const int code = RemoveOverlapOfMaster(*offset, m);

  if (makeOutline == 0) {
    glyph->Adopt(*offset);
  } else {
    glyph->ExpandLayer(m);
    if (code == 0) glyph->ReverseAll();
    if (offset->NodeCount() > 0) glyph->AppendNodes(*offset, 0, offset->NodeCount());
  }
  glyph->OutlineChanged();

  if (keepSize) {
    const int32_t upm = font ? int32_t(font->info.upm) : 1000;
    const int32_t k = int32_t(upm * 0.7);
    const int32_t grown = k + 2 * int32_t(weightV);
    // A vertical weight that eats the whole letter, or a font without units
    // per em, has no size to return to: the offset stays as it is.
    if (k > 0 && grown > 0) {
      const double s = double(k) / double(grown);
      const double factors[2] = {s, s};
      const SPOINT shift(weightH, weightV);
      const SPOINT origin(0, 0);
      for (int i = 0; i < glyph->Masters(); ++i) {
        const int keep = i == 0 ? 0 : GLYPH::kShiftKeepShared;
        glyph->Shift(i, &shift, GLYPH::kShiftKeepMask | keep);
        glyph->Scale(i, factors, &origin, 15 | (i == 0 ? 0 : GLYPH::kTransformKeepShared));
      }
    }
  }

  if (reversed) glyph->ReverseAll();
  if (builtIndex) glyph->DropIndex();
  return 1;
}

std::string ACTION_BOLD::GetDescription() {
  SyncFromPanel();
  std::string text =
      FormatText(ActionString(makeOutline == 0 ? kBoldTemplate : kOutlineTemplate).c_str(),
                 int(weightH), int(weightV));
  if (keepSize) text += "K";
  if (roundCorners) text += "R";
  return text;
}

void ACTION_BOLD::DialogToParams() {
  if (!panel) return;
  weightH = ClampToInt16(panel->Int(kBoldWeightH));
  weightV = ClampToInt16(panel->Int(kBoldWeightV));
  keepSize = panel->Int(kBoldKeepSize);
  roundCorners = panel->Int(kBoldRound);
  TakeEnum(panel->Int(kBoldOutlineChoice), 0, 1, &makeOutline);
}

ACTION_PANEL* ACTION_BOLD::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_BOLD::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kBoldWeightH, weightH);
  panel->SetInt(kBoldWeightV, weightV);
  panel->SetInt(kBoldKeepSize, keepSize ? 1 : 0);
  panel->SetInt(kBoldRound, roundCorners ? 1 : 0);
  panel->SetInt(kBoldOutlineChoice, makeOutline);
}

void ACTION_BOLD::ParseParams(const char* text) {
  int64_t h = 0, v = 0, keep = 0, round = 0, outline = 0;
  PARAM_TEXT in(text);
  if (in.RealToInt(kInt16Min, kInt16Max, &h) && in.RealToInt(kInt16Min, kInt16Max, &v) &&
      in.Int(kInt32Min, kInt32Max, &keep) && in.Int(kInt32Min, kInt32Max, &round) &&
      in.IntEnum(0, 1, &outline)) {
    weightH = int16_t(h);
    weightV = int16_t(v);
    keepSize = int32_t(keep);
    roundCorners = int32_t(round);
    makeOutline = int32_t(outline);
  }
}

std::string ACTION_BOLD::FormatParams() {
  return Str(weightH) + " " + Str(weightV) + " " + Str(keepSize ? 1 : 0) + " " +
         Str(roundCorners ? 1 : 0) + " " + Str(makeOutline);
}

// ---- college ----

ACTION_COLLEGE::ACTION_COLLEGE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kCollege, action_group::kEffects, 543, 1026, 1027);
}

int ACTION_COLLEGE::Apply(GLYPH* glyph, FONT* font, int master) {
  EFFECT_COLLEGE effect;
  effect.distance = distance;
  effect.weight = weight;
  return RunDirectedEffect(effect, glyph, font, master, true);
}

std::string ACTION_COLLEGE::GetDescription() {
  SyncFromPanel();
  return FormatText(ActionString(kCollegeTemplate).c_str(), int(distance), int(weight));
}

void ACTION_COLLEGE::DialogToParams() {
  if (!panel) return;
  distance = panel->Int(kCollegeDistance);
  weight = panel->Int(kCollegeWeight);
}

ACTION_PANEL* ACTION_COLLEGE::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_COLLEGE::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kCollegeDistance, distance);
  panel->SetInt(kCollegeWeight, weight);
}

void ACTION_COLLEGE::ParseParams(const char* text) {
  int64_t d = 0, w = 0;
  PARAM_TEXT in(text);
  if (in.RealToInt(kInt32Min, kInt32Max, &d) && in.RealToInt(kInt32Min, kInt32Max, &w)) {
    distance = int32_t(d);
    weight = int32_t(w);
  }
}

std::string ACTION_COLLEGE::FormatParams() {
  return Str(distance) + " " + Str(weight);
}

// ---- shadow and 3D extrusion (one panel, one text form) ----

namespace {

void ParseVectorAndWeight(const char* text, int16_t* dx, int16_t* dy, int32_t* weight) {
  int64_t x = 0, y = 0, w = 0;
  PARAM_TEXT in(text);
  if (in.RealToInt(kInt16Min, kInt16Max, &x) && in.RealToInt(kInt16Min, kInt16Max, &y) &&
      in.RealToInt(kInt32Min, kInt32Max, &w)) {
    *dx = int16_t(x);
    *dy = int16_t(y);
    *weight = int32_t(w);
  }
}

void VectorFromPanel(const ACTION_PANEL& panel, int16_t* dx, int16_t* dy, int32_t* weight) {
  *dx = ClampToInt16(panel.Int(kShadowDx));
  *dy = ClampToInt16(panel.Int(kShadowDy));
  *weight = panel.Int(kShadowWeight);
}

void VectorToPanel(ACTION_PANEL& panel, int16_t dx, int16_t dy, int32_t weight) {
  panel.SetInt(kShadowDx, dx);
  panel.SetInt(kShadowDy, dy);
  panel.SetInt(kShadowWeight, weight);
}

}  // namespace

ACTION_SHADOW::ACTION_SHADOW(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kShadow, action_group::kEffects, 541, 1035, 1036);
}

int ACTION_SHADOW::Apply(GLYPH* glyph, FONT* font, int master) {
  EFFECT_SHADOW effect;
  effect.shadowX = dx;
  effect.shadowY = dy;
  effect.weight = weight;
  return RunDirectedEffect(effect, glyph, font, master, true);
}

std::string ACTION_SHADOW::GetDescription() {
  SyncFromPanel();
  return FormatText(ActionString(kShadowTemplate).c_str(), int(dx), int(dy), int(weight));
}

void ACTION_SHADOW::DialogToParams() {
  if (panel) VectorFromPanel(*panel, &dx, &dy, &weight);
}

ACTION_PANEL* ACTION_SHADOW::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_SHADOW::ParamsToDialog() {
  if (panel) VectorToPanel(*panel, dx, dy, weight);
}

void ACTION_SHADOW::ParseParams(const char* text) {
  ParseVectorAndWeight(text, &dx, &dy, &weight);
}

std::string ACTION_SHADOW::FormatParams() {
  return Str(dx) + " " + Str(dy) + " " + Str(weight);
}

ACTION_3D::ACTION_3D(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::k3D, action_group::kEffects, 541, 1022, 1023);
}

int ACTION_3D::Apply(GLYPH* glyph, FONT* font, int master) {
  EFFECT_3D effect;
  effect.extrudeX = dx;
  effect.extrudeY = dy;
  effect.weight = weight;
  return RunDirectedEffect(effect, glyph, font, master, true);
}

std::string ACTION_3D::GetDescription() {
  SyncFromPanel();
  return FormatText(ActionString(k3DTemplate).c_str(), int(dx), int(dy), int(weight));
}

void ACTION_3D::DialogToParams() {
  if (panel) VectorFromPanel(*panel, &dx, &dy, &weight);
}

ACTION_PANEL* ACTION_3D::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_3D::ParamsToDialog() {
  if (panel) VectorToPanel(*panel, dx, dy, weight);
}

void ACTION_3D::ParseParams(const char* text) {
  ParseVectorAndWeight(text, &dx, &dy, &weight);
}

std::string ACTION_3D::FormatParams() {
  return Str(dx) + " " + Str(dy) + " " + Str(weight);
}

// ---- 3D rotation ----

ACTION_3DROTATE::ACTION_3DROTATE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::k3DRotate, action_group::kEffects, 540, 1038, 1039);
}

int ACTION_3DROTATE::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  EFFECT_3DROTATE effect;
  effect.distance = distance;
  effect.angleY = angleY;
  effect.angleZ = angleZ;
  effect.Apply(glyph, font, master);
  return 1;
}

std::string ACTION_3DROTATE::GetDescription() {
  SyncFromPanel();
  return FormatText(ActionString(kRotateEffectTemplate).c_str(), angleY * kRadiansToDegrees,
                    angleZ * kRadiansToDegrees);
}

void ACTION_3DROTATE::DialogToParams() {
  if (!panel) return;
  TakeDegrees(panel->Real(kRotateAngleY), &angleY);
  TakeDegrees(panel->Real(kRotateAngleZ), &angleZ);
}

ACTION_PANEL* ACTION_3DROTATE::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_3DROTATE::ParamsToDialog() {
  if (!panel) return;
  panel->SetReal(kRotateAngleY, angleY * kRadiansToDegrees);
  panel->SetReal(kRotateAngleZ, angleZ * kRadiansToDegrees);
}

void ACTION_3DROTATE::ParseParams(const char* text) {
  double y = 0, z = 0;
  PARAM_TEXT in(text);
  if (in.Real(&y) && in.Real(&z)) {
    angleY = y;
    angleZ = z;
    distance = kViewingDistance;
  }
}

std::string ACTION_3DROTATE::FormatParams() {
  return FormatFixed(angleY, 6) + " " + FormatFixed(angleZ, 6);
}

// ---- gradient ----

ACTION_GRADIENT::ACTION_GRADIENT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kGradient, action_group::kEffects, 545, 1019, 1020);
  PROGRAM_OPTIONS defaults;
  const PROGRAM_OPTIONS& options = g_Options ? *g_Options : defaults;
  fromY = options.FitDescender;
  toY = options.FitAscender;
}

int ACTION_GRADIENT::Apply(GLYPH* glyph, FONT* font, int master) {
  EFFECT_GRADIENT effect;
  effect.weight = weight;
  effect.direction = direction;
  effect.fromY = fromY;
  effect.toY = toY;
  effect.stripes = stripes;
  return RunDirectedEffect(effect, glyph, font, master, false);
}

std::string ACTION_GRADIENT::GetDescription() {
  SyncFromPanel();
  std::string text = FormatText(ActionString(kGradientTemplate).c_str(), int(stripes), int(fromY),
                                int(toY), int(weight));
  // Stored descriptions read "T-B" for direction 1, whatever the panel calls it.
  text += direction ? "T-B" : "B-T";
  return text;
}

void ACTION_GRADIENT::DialogToParams() {
  if (!panel) return;
  TakeEnum(panel->Int(kGradientDirection), 0, 1, &direction);
  fromY = panel->Int(kGradientFrom);
  toY = panel->Int(kGradientTo);
  stripes = panel->Int(kGradientStripes);
}

ACTION_PANEL* ACTION_GRADIENT::CreateOptionsDialog() {
  return NewPanel();
}

void ACTION_GRADIENT::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kGradientDirection, direction);
  panel->SetInt(kGradientFrom, fromY);
  panel->SetInt(kGradientTo, toY);
  panel->SetInt(kGradientStripes, stripes);
}

void ACTION_GRADIENT::ParseParams(const char* text) {
  int64_t from = 0, to = 0, count = 0, dir = 0, w = 0;
  PARAM_TEXT in(text);
  if (in.RealToInt(kInt32Min, kInt32Max, &from) && in.RealToInt(kInt32Min, kInt32Max, &to) &&
      in.RealToInt(kInt32Min, kInt32Max, &count) && in.RealEnum(0, 1, &dir) &&
      in.RealToInt(kInt32Min, kInt32Max, &w)) {
    fromY = int32_t(from);
    toY = int32_t(to);
    stripes = int32_t(count);
    direction = int32_t(dir);
    weight = int32_t(w);
  }
}

std::string ACTION_GRADIENT::FormatParams() {
  return Str(fromY) + " " + Str(toY) + " " + Str(stripes) + " " + Str(direction) + " " +
         Str(weight);
}
