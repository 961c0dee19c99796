#include "geometry/actions_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/action_support.h"
#include "geometry/glyph_overlap.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"

using namespace action_support;

namespace {

// The master an action that works on one master uses: -1 stands for master 0.
int32_t OneMaster(int master) {
  return master < 0 ? 0 : master;
}

// b + k - a with the sum taken in int, so that a master built near the edges
// of the coordinate range clamps instead of wrapping to the other side.
int16_t Extrapolate(int16_t a, int16_t b, int16_t k) {
  return ClampToInt16(int32_t(b) + int32_t(k) - int32_t(a));
}

// Radio group of the direction panel and combo boxes of the optimiser's panel.
constexpr int32_t kDirectionRadio = 1546;
constexpr int32_t kSimplifyCombo = 1727;
constexpr int32_t kAlignCombo = 1728;

constexpr int32_t kMaxDirectionMode = 2;
constexpr int32_t kMaxOptimizeLevel = 4;

}  // namespace

// ---- decompose ----

ACTION_DECOMPOSE::ACTION_DECOMPOSE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kDecompose, action_group::kContour, -1, 1002, 1003);
}

int ACTION_DECOMPOSE::Apply(GLYPH* glyph, FONT* font, int) {
  // The components' outlines come from the font's glyphs.
  if (!glyph || !font) return 0;
  glyph->Decompose(&font->glyphs);
  return 1;
}

// ---- curve conversion ----

ACTION_CONVERT3::ACTION_CONVERT3(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kConvert3, action_group::kContour, -1, 1052, 1053);
}

// The conversion always works from master 0 and gives its result to every
// master, so the master argument has nothing to choose.
int ACTION_CONVERT3::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 0;
  LinksToHints(*glyph);
  glyph->ConvertToCubic();
  return 1;
}

ACTION_CONVERT2::ACTION_CONVERT2(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kConvert2, action_group::kContour, -1, 1050, 1051);
}

int ACTION_CONVERT2::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 0;
  LinksToHints(*glyph);
  glyph->ConvertToQuadratic();
  return 1;
}

// ---- contour direction ----

ACTION_REVERSE_ALL::ACTION_REVERSE_ALL(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kReverseAll, action_group::kContour, 561, 1000, 1001);
}

int ACTION_REVERSE_ALL::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  // Without nodes nothing can be reversed; a composite or a space keeps its
  // TrueType data and program under a program setting the direction.
  if (glyph->NodeCount() == 0) return 0;
  LinksToHints(*glyph);
  const int wrong = glyph->IsWrongDirection(OneMaster(master));
  // A glyph that already runs the requested way keeps its TrueType data and
  // visual program: nothing about its nodes changes. A program setting the
  // TrueType direction over a whole font must not strip the glyphs in it.
  if ((directionMode == 1 && wrong) || (directionMode == 2 && !wrong)) return 0;
  // Drops the TrueType data, the visual program and the replacement table,
  // which name the nodes about to be renumbered.
  glyph->OutlineChanged();
  glyph->ReverseAll();
  return 1;
}

ACTION_PANEL* ACTION_REVERSE_ALL::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_REVERSE_ALL::GetDescription() {
  SyncFromPanel();
  static const char* const kModeLetters[] = {"N", "TT", "T1"};
  return shortName + " [" + kModeLetters[std::clamp(directionMode, 0, kMaxDirectionMode)] + "]";
}

void ACTION_REVERSE_ALL::DialogToParams() {
  if (!panel) return;
  TakeEnum(panel->Int(kDirectionRadio), 0, kMaxDirectionMode, &directionMode);
}

void ACTION_REVERSE_ALL::ParamsToDialog() {
  if (panel) panel->SetInt(kDirectionRadio, directionMode);
}

void ACTION_REVERSE_ALL::ParseParams(const char* text) {
  // Written in hexadecimal and read in decimal: the modes 0..2 read the same
  // either way.
  PARAM_TEXT in(text);
  int64_t mode = 0;
  if (in.IntEnum(0, kMaxDirectionMode, &mode)) directionMode = int32_t(mode);
}

std::string ACTION_REVERSE_ALL::FormatParams() {
  return FormatText("%.4X", unsigned(directionMode));
}

// ---- connection types ----

ACTION_ALIGNMENT::ACTION_ALIGNMENT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAlignment, action_group::kContour, -1, 1016, 1017);
}

int ACTION_ALIGNMENT::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  const MASTER_RANGE range = MastersOf(*glyph, master);
  for (int32_t m = range.first; m <= range.last; m++) {
    // Font units as they stand: no blend, no view, no snapping.
    GEOMCONTEXT context;
    context.master = m;
    context.weights = nullptr;
    context.view = nullptr;
    context.flags = 0;
    context.gridX = 100;
    context.gridY = 100;
    context.box = SRECT().MakeEmpty();
    glyph->CheckConnections(&context);
  }
  return 1;
}

// ---- extremes ----

ACTION_EXTREMES::ACTION_EXTREMES(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kExtremes, action_group::kContour, -1, 1014, 1015);
}

int ACTION_EXTREMES::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  LinksToHints(*glyph);
  const MASTER_RANGE range = MastersOf(*glyph, master);
  int changed = 0;
  for (int32_t m = range.first; m <= range.last; m++)
    changed |= glyph->AddExtremes(m);
  // An outline that gained no node keeps its TrueType data, visual program
  // and replacement table: they still name the right nodes.
  if (changed) glyph->OutlineChanged();
  return 1;
}

// ---- overlap ----

ACTION_OVERLAP::ACTION_OVERLAP(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kOverlap, action_group::kContour, -1, 1012, 1013);
}

int ACTION_OVERLAP::Apply(GLYPH* glyph, FONT*, int master) {
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  // A glyph the engine refuses (one that crosses itself too often, say) is
  // left exactly as it was, and a program counting what was done must see it.
  return MergeContours(*glyph, OneMaster(master), 0) == 0 ? 1 : 0;
}

// ---- make master ----

ACTION_MAKELAYER::ACTION_MAKELAYER(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kMakeLayer, action_group::kContour, -1, 1075, 1076);
}

int ACTION_MAKELAYER::Apply(GLYPH* glyph, FONT* font, int master) {
  // A master the glyph lacks is no master to rebuild; on two masters it
  // would otherwise overwrite master 1 with master 0.
  if (!glyph || !KnowsMaster(*glyph, master)) return 0;
  const int32_t n = glyph->Masters();
  if (n == 1) return 0;
  if (n == 2) {
    glyph->ExpandLayer(master == 0 ? 1 : 0);
    return 1;
  }
  if (n != 4) return 1;

  // The master rebuilt must be one the glyph has: its points are written.
  if (master < 0 || master >= n) return 0;
  if (!font || !font->mm_space) return 0;
  const MMSPACE& space = *font->mm_space;
  const int32_t m = master;
  auto distance = [&](int32_t i) {
    return std::fabs(space.masters[i].position[0] - space.masters[m].position[0]) +
           std::fabs(space.masters[i].position[1] - space.masters[m].position[1]);
  };
  // a: the corner diagonally opposite m; b and k: the two corners beside it.
  int32_t a = -1;
  for (int32_t i = 0; i < n && a < 0; i++)
    if (i != m && distance(i) == 2.0) a = i;
  if (a < 0) return 0;
  int32_t b = -1, k = -1;
  for (int32_t i = 0; i < n; i++) {
    if (i == m || i == a) continue;
    if (b < 0)
      b = i;
    else if (k < 0)
      k = i;
  }

  for (int32_t i = 0; i < glyph->NodeCount(); i++) {
    NODE* node = glyph->GetNode(i);
    for (int j = 0; j < node->PointCount(); j++) {
      const SPOINT pa = node->Point(j, a, n);
      const SPOINT pb = node->Point(j, b, n);
      const SPOINT pk = node->Point(j, k, n);
      node->Point(j, m, n) = SPOINT(Extrapolate(pa.x, pb.x, pk.x), Extrapolate(pa.y, pb.y, pk.y));
    }
  }
  glyph->SetWidth(m, Extrapolate(glyph->Width(a), glyph->Width(b), glyph->Width(k)));
  glyph->SetHeight(m, Extrapolate(glyph->Height(a), glyph->Height(b), glyph->Height(k)));
  return 1;
}

// ---- optimise ----

ACTION_OPTIMIZE::ACTION_OPTIMIZE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kOptimize, action_group::kContour, 27284, 1082, 1083);
}

OPTIMIZER_OPTIONS ACTION_OPTIMIZE::Options() const {
  OPTIMIZER_OPTIONS options;
  options.SetLevels(simplifyLevel, alignLevel);
  return options;
}

int ACTION_OPTIMIZE::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font || !KnowsMaster(*glyph, master)) return 0;
  const bool hadIndex = glyph->IndexValid();
  if (!hadIndex) glyph->BuildIndex();
  CONTOUR_OPTIMIZER optimizer;
  optimizer.options = Options();
  optimizer.SetGlyph(glyph);
  optimizer.Optimize(OneMaster(master));
  if (!hadIndex) glyph->DropIndex();
  return 1;
}

ACTION_PANEL* ACTION_OPTIMIZE::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_OPTIMIZE::GetDescription() {
  SyncFromPanel();
  return FormatText(ActionString(1085).c_str(), simplifyLevel, alignLevel);
}

void ACTION_OPTIMIZE::DialogToParams() {
  if (!panel) return;
  TakeEnum(panel->Int(kSimplifyCombo), 0, kMaxOptimizeLevel, &simplifyLevel);
  TakeEnum(panel->Int(kAlignCombo), 0, kMaxOptimizeLevel, &alignLevel);
}

void ACTION_OPTIMIZE::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kSimplifyCombo, simplifyLevel);
  panel->SetInt(kAlignCombo, alignLevel);
}

void ACTION_OPTIMIZE::ParseParams(const char* text) {
  PARAM_TEXT in(text);
  int64_t simplify = 0, align = 0;
  if (!in.IntEnum(0, kMaxOptimizeLevel, &simplify) || !in.IntEnum(0, kMaxOptimizeLevel, &align))
    return;
  simplifyLevel = int32_t(simplify);
  alignLevel = int32_t(align);
}

std::string ACTION_OPTIMIZE::FormatParams() {
  return FormatText("%d %d", simplifyLevel, alignLevel);
}
