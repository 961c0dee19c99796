// Shift, mirror, scale, rotate and slant: thin actions over the whole-glyph
// transformations of the outline model. Their parameter texts come from
// program files and their panel values from the user, so both are brought
// into the fields' ranges before anything indexes or computes with them.
#include "geometry/actions_geometric.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/action_support.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/points.h"

namespace {

using namespace action_support;

// Panel controls of the five option panels.
constexpr int32_t kShiftDx = 1434;
constexpr int32_t kShiftDy = 1435;
constexpr int32_t kShiftMaskCheck = 1836;
constexpr int32_t kMirrorV = 1465;
constexpr int32_t kMirrorH = 1466;
constexpr int32_t kScaleX = 1419;
constexpr int32_t kScaleY = 1420;
constexpr int32_t kScaleProportional = 1421;
constexpr int32_t kScaleHintsCheck = 1422;
constexpr int32_t kScaleMetricsCheck = 1424;
constexpr int32_t kScaleCentre = 1415;
constexpr int32_t kRotateAngle = 1411;
constexpr int32_t kRotateDirection = 1412;  // radio group: 0 clockwise, 1 counterclockwise
constexpr int32_t kRotateCentre = 1414;
constexpr int32_t kRotateCentreX = 1415;
constexpr int32_t kRotateCentreY = 1416;
constexpr int32_t kSlantAngle = 1424;
constexpr int32_t kSlantDirection = 1426;  // radio group: 0 right, 1 left
constexpr int32_t kSlantCentre = 1415;

// Description templates.
constexpr int32_t kShiftTemplate = 1067;
constexpr int32_t kScaleTemplate = 1064;
constexpr int32_t kRotateTemplate = 1061;
constexpr int32_t kSlantTemplate = 1058;

// The letters of the centre modes 0..2 in the descriptions.
constexpr char kCentreLetters[] = "ZCA";

// The centre of modes 0 (origin), 1 (centre of the master's box) and 2 (the
// reference anchor, or the origin without one). The sums are taken in int: a
// glyph near the 16-bit limits must not find its centre on the other side.
SPOINT CentreOf(const GLYPH& glyph, int m, int32_t mode) {
  if (mode == 1) {
    SRECT box;
    glyph.GetBoundingRect(m, &box, nullptr, 0.0);
    return SPOINT(ClampToInt16((int32_t(box.xMin) + box.xMax) / 2),
                  ClampToInt16((int32_t(box.yMin) + box.yMax) / 2));
  }
  if (mode == 2) return glyph.FindZeroAnchor();
  return SPOINT(0, 0);
}

// A panel's real into a double field. A value that is not finite, or too
// large to be read back from a program file (the texts are read in single
// precision), keeps the field.
void TakeReal(double value, double* field) {
  if (std::isfinite(value) && std::fabs(value) <= 1e30) *field = value;
}

}  // namespace

// ---- shift ----

ACTION_SHIFT::ACTION_SHIFT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kShift, action_group::kContour, 532, 1068, 1069);
}

int ACTION_SHIFT::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const SPOINT offset(dx, dy);
  const int flags = shiftMask ? 0 : GLYPH::kShiftKeepMask;
  // One call for every master: the anchors, carets and the mask are shared
  // by the masters and move once, not once per master.
  if (master == -1)
    glyph->Shift(-1, &offset, flags);
  else if (master >= 0 && master < glyph->Masters())
    glyph->Shift(master, &offset, flags);
  glyph->FreeTTGlyphData();
  return 1;
}

ACTION_PANEL* ACTION_SHIFT::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_SHIFT::GetDescription() {
  SyncFromPanel();
  std::string text = FormatText(ActionString(kShiftTemplate).c_str(), int(dx), int(dy));
  if (shiftMask) text += " M";
  return text;
}

void ACTION_SHIFT::DialogToParams() {
  if (!panel) return;
  dx = ClampToInt16(panel->Int(kShiftDx));
  dy = ClampToInt16(panel->Int(kShiftDy));
  shiftMask = panel->Int(kShiftMaskCheck);
}

void ACTION_SHIFT::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kShiftDx, dx);
  panel->SetInt(kShiftDy, dy);
  panel->SetInt(kShiftMaskCheck, shiftMask);
}

void ACTION_SHIFT::ParseParams(const char* text) {
  int64_t x = 0, y = 0, mask = 0;
  PARAM_TEXT full(text);
  if (full.RealToInt(kInt16Min, kInt16Max, &x) && full.RealToInt(kInt16Min, kInt16Max, &y) &&
      full.RealToInt(kInt32Min, kInt32Max, &mask)) {
    dx = int16_t(x);
    dy = int16_t(y);
    shiftMask = int32_t(mask);
    return;
  }
  if (full.Refused()) return;
  PARAM_TEXT in(text);
  if (in.RealToInt(kInt16Min, kInt16Max, &x) && in.RealToInt(kInt16Min, kInt16Max, &y)) {
    dx = int16_t(x);
    dy = int16_t(y);
    shiftMask = 0;
  }
}

std::string ACTION_SHIFT::FormatParams() {
  return Str(dx) + " " + Str(dy) + " " + Str(shiftMask);
}

// ---- mirror ----

ACTION_MIRROR::ACTION_MIRROR(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kMirror, action_group::kContour, 542, 1032, 1033);
}

int ACTION_MIRROR::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const double factors[2] = {mirrorH ? -1.0 : 1.0, mirrorV ? -1.0 : 1.0};
  const MASTER_RANGE range = MastersOf(*glyph, master);
  for (int m = range.first; m <= range.last; ++m) {
    // The outline flips within its own box: the centre is the box's middle,
    // halves rounded down, with the sums in int (a glyph spanning 20000 to
    // 30000 would otherwise wrap to the far side). An empty box's sentinels
    // cancel out to the origin.
    SRECT box;
    glyph->GetBoundingRect(m, &box, nullptr, 0.0);
    const SPOINT centre(ClampToInt16(RoundHalfDown((int32_t(box.xMin) + box.xMax) * 0.5)),
                        ClampToInt16(RoundHalfDown((int32_t(box.yMin) + box.yMax) * 0.5)));
    glyph->Scale(m, factors, &centre, 0);
  }
  return 1;
}

ACTION_PANEL* ACTION_MIRROR::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_MIRROR::GetDescription() {
  SyncFromPanel();
  std::string text = shortName;
  if (mirrorH || mirrorV) {
    text += " [";
    if (mirrorH) text += "H";
    if (mirrorV) text += "V";
    text += "]";
  }
  return text;
}

void ACTION_MIRROR::DialogToParams() {
  if (!panel) return;
  mirrorH = panel->Int(kMirrorH);
  mirrorV = panel->Int(kMirrorV);
}

void ACTION_MIRROR::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kMirrorV, mirrorV);
  panel->SetInt(kMirrorH, mirrorH);
}

void ACTION_MIRROR::ParseParams(const char* text) {
  int64_t h = 0, v = 0;
  PARAM_TEXT in(text);
  if (in.Int(kInt32Min, kInt32Max, &h) && in.Int(kInt32Min, kInt32Max, &v)) {
    mirrorH = int32_t(h);
    mirrorV = int32_t(v);
  }
}

std::string ACTION_MIRROR::FormatParams() {
  return Str(mirrorH) + " " + Str(mirrorV);
}

// ---- scale ----

ACTION_SCALE::ACTION_SCALE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kScale, action_group::kContour, 529, 1065, 1066);
}

int ACTION_SCALE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  // Guides and the further point data always follow the outline.
  int flags = 12;
  if (scaleHints) flags |= GLYPH::kTransformHints;
  if (scaleMetrics) flags |= GLYPH::kTransformMetrics;
  const double factors[2] = {scaleX, scaleY};
  const MASTER_RANGE range = MastersOf(*glyph, master);
  for (int m = range.first; m <= range.last; ++m) {
    const SPOINT centre = CentreOf(*glyph, m, centreMode);
    // What the masters share is transformed with the first master only.
    glyph->Scale(m, factors, &centre,
                 m == range.first ? flags : flags | GLYPH::kTransformKeepShared);
  }
  return 1;
}

ACTION_PANEL* ACTION_SCALE::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_SCALE::GetDescription() {
  SyncFromPanel();
  std::string text =
      FormatText(ActionString(kScaleTemplate).c_str(), scaleX * 100.0, scaleY * 100.0);
  if (scaleHints) text += " H";
  text += kCentreLetters[centreMode];
  return text;
}

void ACTION_SCALE::DialogToParams() {
  if (!panel) return;
  TakeReal(panel->Real(kScaleX) * 0.01, &scaleX);
  if (panel->Int(kScaleProportional))
    scaleY = scaleX;
  else
    TakeReal(panel->Real(kScaleY) * 0.01, &scaleY);
  scaleHints = panel->Int(kScaleHintsCheck);
  scaleMetrics = panel->Int(kScaleMetricsCheck);
  TakeEnum(panel->Int(kScaleCentre), 0, 2, &centreMode);
}

void ACTION_SCALE::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kScaleProportional, scaleX == scaleY ? 1 : 0);
  panel->SetReal(kScaleX, scaleX * 100.0);
  panel->SetReal(kScaleY, scaleY * 100.0);
  panel->SetInt(kScaleHintsCheck, scaleHints);
  panel->SetInt(kScaleMetricsCheck, scaleMetrics);
  panel->SetInt(kScaleCentre, centreMode);
}

void ACTION_SCALE::ParseParams(const char* text) {
  double x = 0, y = 0;
  int64_t hints = 0, mode = 0;
  PARAM_TEXT full(text);
  if (full.Real(&x) && full.Real(&y) && full.Int(kInt32Min, kInt32Max, &hints) &&
      full.IntEnum(0, 2, &mode)) {
    scaleX = x;
    scaleY = y;
    scaleHints = int32_t(hints);
    centreMode = int32_t(mode);
    return;
  }
  if (full.Refused()) return;
  PARAM_TEXT in(text);
  if (in.Real(&x) && in.Real(&y) && in.Int(kInt32Min, kInt32Max, &hints)) {
    scaleX = x;
    scaleY = y;
    scaleHints = int32_t(hints);
    centreMode = 0;
  }
}

std::string ACTION_SCALE::FormatParams() {
  return FormatFixed(scaleX, 2) + " " + FormatFixed(scaleY, 2) + " " + Str(scaleHints ? 1 : 0) +
         " " + Str(centreMode);
}

// ---- rotate ----

ACTION_ROTATE::ACTION_ROTATE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kRotate, action_group::kContour, 296, 1062, 1063);
}

int ACTION_ROTATE::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  const double a = clockwise ? -angle : angle;
  const double sineCosine[2] = {std::sin(a), std::cos(a)};
  const MASTER_RANGE range = MastersOf(*glyph, master);
  for (int m = range.first; m <= range.last; ++m) {
    const SPOINT centre =
        centreMode == 3 ? SPOINT(centreX, centreY) : CentreOf(*glyph, m, centreMode);
    glyph->Rotate(m, sineCosine, &centre, 0);
  }
  return 1;
}

ACTION_PANEL* ACTION_ROTATE::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_ROTATE::GetDescription() {
  SyncFromPanel();
  std::string text = FormatText(ActionString(kRotateTemplate).c_str(), angle * kRadiansToDegrees);
  text += clockwise ? "CW) " : "CCW) ";
  if (centreMode == 3)
    text += FormatText("[%d, %d]", int(centreX), int(centreY));
  else
    text += kCentreLetters[centreMode];
  return text;
}

void ACTION_ROTATE::DialogToParams() {
  if (!panel) return;
  double degrees = angle * kRadiansToDegrees;
  TakeReal(panel->Real(kRotateAngle), &degrees);
  angle = degrees * kDegreesToRadians;
  const int32_t direction = panel->Int(kRotateDirection);
  if (direction == 0 || direction == 1) clockwise = direction == 0 ? 1 : 0;
  TakeEnum(panel->Int(kRotateCentre), 0, 3, &centreMode);
  centreX = ClampToInt16(panel->Int(kRotateCentreX));
  centreY = ClampToInt16(panel->Int(kRotateCentreY));
}

void ACTION_ROTATE::ParamsToDialog() {
  if (!panel) return;
  panel->SetReal(kRotateAngle, angle * kRadiansToDegrees);
  panel->SetInt(kRotateDirection, clockwise ? 0 : 1);
  panel->SetInt(kRotateCentre, centreMode);
  panel->SetInt(kRotateCentreX, centreX);
  panel->SetInt(kRotateCentreY, centreY);
}

void ACTION_ROTATE::ParseParams(const char* text) {
  double degrees = 0;
  int64_t cw = 0, mode = 0, x = 0, y = 0;
  PARAM_TEXT in(text);
  if (in.Real(&degrees) && in.Int(kInt32Min, kInt32Max, &cw) && in.IntEnum(0, 3, &mode) &&
      in.Int(kInt16Min, kInt16Max, &x) && in.Int(kInt16Min, kInt16Max, &y)) {
    angle = degrees * kDegreesToRadians;
    clockwise = int32_t(cw);
    centreMode = int32_t(mode);
    centreX = int16_t(x);
    centreY = int16_t(y);
  }
}

std::string ACTION_ROTATE::FormatParams() {
  const bool exact = centreMode == 3;
  return FormatFixed(angle * kRadiansToDegrees, 2) + " " + Str(clockwise ? 1 : 0) + " " +
         Str(centreMode) + " " + Str(exact ? centreX : 0) + " " + Str(exact ? centreY : 0);
}

// ---- slant ----

ACTION_SLANT::ACTION_SLANT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kSlant, action_group::kContour, 530, 1059, 1060);
}

int ACTION_SLANT::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph) return 0;
  // The horizontal factor is the sine of the angle, as the slant has always
  // been measured here (not the tangent).
  const double factors[2] = {std::sin(toLeft ? -angle : angle), 0.0};
  const MASTER_RANGE range = MastersOf(*glyph, master);
  for (int m = range.first; m <= range.last; ++m) {
    const SPOINT centre = CentreOf(*glyph, m, centreMode);
    glyph->Slant(m, factors, &centre, 0);
  }
  return 1;
}

ACTION_PANEL* ACTION_SLANT::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_SLANT::GetDescription() {
  SyncFromPanel();
  std::string text = FormatText(ActionString(kSlantTemplate).c_str(), angle * kRadiansToDegrees);
  text += toLeft ? "L)" : "R)";
  text += kCentreLetters[centreMode];
  return text;
}

void ACTION_SLANT::DialogToParams() {
  if (!panel) return;
  double degrees = angle * kRadiansToDegrees;
  TakeReal(panel->Real(kSlantAngle), &degrees);
  angle = degrees * kDegreesToRadians;
  TakeEnum(panel->Int(kSlantDirection), 0, 1, &toLeft);
  TakeEnum(panel->Int(kSlantCentre), 0, 2, &centreMode);
}

void ACTION_SLANT::ParamsToDialog() {
  if (!panel) return;
  panel->SetReal(kSlantAngle, angle * kRadiansToDegrees);
  panel->SetInt(kSlantDirection, toLeft ? 1 : 0);
  panel->SetInt(kSlantCentre, centreMode);
}

void ACTION_SLANT::ParseParams(const char* text) {
  double degrees = 0;
  int64_t left = 0, mode = 0;
  PARAM_TEXT full(text);
  if (full.Real(&degrees) && full.Int(kInt32Min, kInt32Max, &left) && full.IntEnum(0, 2, &mode)) {
    angle = degrees * kDegreesToRadians;
    toLeft = int32_t(left);
    centreMode = int32_t(mode);
    return;
  }
  if (full.Refused()) return;
  PARAM_TEXT in(text);
  if (in.Real(&degrees) && in.Int(kInt32Min, kInt32Max, &left)) {
    angle = degrees * kDegreesToRadians;
    toLeft = int32_t(left);
    centreMode = 0;
  }
}

std::string ACTION_SLANT::FormatParams() {
  return FormatFixed(angle * kRadiansToDegrees, 2) + " " + Str(toLeft) + " " + Str(centreMode);
}
