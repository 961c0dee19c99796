/*
 * Turns a font, blended at one set of weights, into a metrics record in the record's own units,
 * and keeps the lookups and pair edits that work on such records. FillFromFont does the main work:
 * it settles the scale and encoding, copies and scales the font-wide values, adds one record per
 * glyph, and last maps kerning from font glyph indexes to record indexes. The two factories differ
 * in the encoding they prepare and in whether a glyph list is passed. The width axis fit at the
 * end goes the other way, reading a record's width to adjust a font's weights.
 */
#include "model/font_metrics.h"

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "model/export_params.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/model_helpers.h"
#include "model/weightvector.h"

namespace {

// The AFM keys the reader knows, by index (KPX is 27, EndDirection 53).
constexpr const char* kAFMKeywords[] = {
    "false",
    "true",
    "Comment",
    "Version",
    "Notice",
    "FontBBox",
    "StartFontMetrics",
    "FontName",
    "FullName",
    "FamilyName",
    "Weight",
    "ItalicAngle",
    "IsFixedPitch",
    "UnderlinePosition",
    "UnderlineThickness",
    "CapHeight",
    "XHeight",
    "Descender",
    "Ascender",
    "StartCharMetrics",
    "C",
    "WX",
    "N",
    "B",
    "EndCharMetrics",
    "StartKernData",
    "StartKernPairs",
    "KPX",
    "EndKernPairs",
    "EndKernData",
    "StartComposites",
    "CC",
    "PCC",
    "EndComposites",
    "EndFontMetrics",
    "EncodingScheme",
    ";",
    "StartTrackKern",
    "TrackKern",
    "EndTrackKern",
    "StandardEncoding",
    "AdobeStandardEncoding",
    "FontSpecific",
    "Copyright",
    "UniqueID",
    "CreationDate",
    "Panose",
    "MetricsSets",
    "Characters",
    "CharacterSet",
    "IsBaseFont",
    "IsCIDFont",
    "StartDirection",
    "EndDirection",
};

// Encoding id of the preview records built from a glyph list.
constexpr int32_t kGlyphListEncodingId = 2;
// Code of the encoding that names glyph-list entry 1.
constexpr int32_t kGlyphListFirstCode = 63;

void ScaleEntries(int32_t* values, int32_t used, int32_t size, double s) {
  // The counts come from the font's information and may be damaged.
  const int32_t n = std::clamp(used, 0, size);
  for (int32_t i = 0; i < n; ++i)
    values[i] = ScaleInt(values[i], s);
}

// The kerning value of the glyph's pair i blended by the x weights.
int32_t BlendKerning(const GLYPH& g, int32_t i, const WEIGHTVECTOR& w) {
  // Kerning keys may outnumber the value slots; a pair without its slot counts as 0.
  if (!g.kerningValues || i >= g.kerningValues->count) return 0;
  const EXARRAY<int16_t>& values = *g.kerningValues;
  WEIGHTVECTOR limited = w;
  // Weights beyond the slot have no values to blend.
  limited.count = std::min(limited.count, values.width);
  // Each pair owns one run of `width` values, one per master, so pair i starts at i * width. With
  // 4 masters, pair 3 starts at value 12.
  return int16_t(limited.BlendShortX(values.data() + int64_t(i) * values.width, sizeof(int16_t)));
}

}  // namespace

// The result is the position in kAFMKeywords, so reordering or inserting entries there changes
// what callers receive. Whole words are compared: "CC" does not match "C".
int FindAFMKeyword(const char* word) {
  if (!word) return -1;
  for (size_t i = 0; i < std::size(kAFMKeywords); ++i)
    if (strcasecmp(kAFMKeywords[i], word) == 0) return int(i);
  return -1;
}

// ---- METRICSGLYPH ----

void METRICSGLYPH::Init() {
  // The box starts inverted, so a first merge by min and max replaces every side: min(32767, 50)
  // gives 50.
  bbox = {32767, 32767, -32767, -32767};
  width = 0;
}

void METRICSGLYPH::Clear() {
  FreeString(&name);
  pairs.RemoveAt(0, pairs.Count(), true);
  Init();
}

int32_t METRICSGLYPH::FindKernPair(int32_t key) const {
  for (int32_t i = 0; i < pairs.Count(); ++i)
    if (pairs.data()[i].key == key) return i;
  return -1;
}

// Looks the key up first, so a key already present is changed in place rather than appended twice.
// Setting 0 for an absent key does nothing.
void METRICSGLYPH::SetKernPair(int32_t key, int32_t value) {
  const int32_t i = FindKernPair(key);
  if (value == 0) {
    if (i >= 0) pairs.RemoveAt(i, 1, true);
    return;
  }
  if (i >= 0) {
    pairs.data()[i].value = value;
    return;
  }
  const METRICPAIR pair{key, value};
  pairs.Append(&pair, 1);
}

// ---- FONTMETRICS ----

FONTMETRICS::FONTMETRICS(NoEncoding) {}

FONTMETRICS::FONTMETRICS() {
  // Loaded before code_limit is taken, since the limit is the number of names in this encoding.
  g_EncodingList.LoadEncoding(&encoding, 1, 1);
  code_limit = encoding.NameCount();
}

FONTMETRICS::~FONTMETRICS() {
  // The array holds plain pointers, so the records must be deleted one by one here.
  for (METRICSGLYPH* g : glyphs)
    delete g;
}

std::unique_ptr<FONTMETRICS> FONTMETRICS::FromFont(FONT* font, const WEIGHTVECTOR* weights,
                                                   int makeNames) {
  std::unique_ptr<FONTMETRICS> m(new FONTMETRICS(NoEncoding{}));
  // FillFromFont replaces the encoding only in some chart modes, and in names mode only if the
  // font has one; otherwise the encoding loaded here stays.
  g_EncodingList.LoadEncoding(&m->encoding, 1, 1);
  m->FillFromFont(font, weights, makeNames, nullptr);
  return m;
}

std::unique_ptr<FONTMETRICS> FONTMETRICS::FromFontGlyphs(FONT* font, const WEIGHTVECTOR* weights,
                                                         const int32_t* list) {
  // No encoding is loaded here because the list branch of FillFromFont loads its own.
  std::unique_ptr<FONTMETRICS> m(new FONTMETRICS(NoEncoding{}));
  m->FillFromFont(font, weights, 0, list);
  return m;
}

int FONTMETRICS::FindChar(const char* name, int32_t* index) const {
  // Set before any return, so the caller's index is -1 on every failure, a null name included.
  if (index) *index = -1;
  if (!name) return 0;
  for (int32_t i = 0; i < glyphs.Count(); ++i) {
    const METRICSGLYPH* g = glyphs.data()[i];
    if (!g || g->name.IsNull()) continue;
    if (std::strcmp(g->name.Get(), name) == 0) {
      if (index) *index = i;
      return 1;
    }
  }
  return 0;
}

const METRICSGLYPH* FONTMETRICS::GlyphAt(int32_t index) const {
  if (index < 0 || index >= glyphs.Count()) return nullptr;
  return glyphs.data()[index];
}

void FONTMETRICS::FillFromFont(FONT* font, const WEIGHTVECTOR* weights, int makeNames,
                               const int32_t* list) {
  if (!font) return;
  WEIGHTVECTOR w;
  w.CopyFrom(weights ? weights : &font->info.weight_vector);

  // The scale comes from the record's own units before the font's information
  // replaces them. A damaged units per em of 0 leaves the values unscaled.
  const double s = font->info.upm ? double(info.upm) / font->info.upm : 1.0;
  // Windows metrics are in the TrueType head units, which may differ from the font's own, so they
  // get a separate scale. A t of 0 means no such scale exists and turns off the override of the
  // font box below.
  const double t =
      font->ttinfo.head_units_per_em ? double(info.upm) / font->ttinfo.head_units_per_em : 0.0;

  if (list) {
    g_EncodingList.LoadEncoding(&encoding, kGlyphListEncodingId, 1);
  } else if (font->chart_mode == FONT::kNamesMode) {
    if (font->encoding) encoding.Assign(font->encoding.get());
    encoding_id = font->encoding_id;
  } else if (font->chart_mode >= FONT::kUnicodeRangeMode && font->chart_mode <= FONT::kIndexMode) {
    // In these modes the encoding is rebuilt from the chart: each code takes the name of the glyph
    // shown there, and a code without a glyph gets no name.
    encoding.Clear();
    for (int32_t code = 0; code < ENCODING::kStandardCodes; ++code) {
      const GLYPH* g = font->GetGlyph(CodeToGlyphIndex(font, code));
      if (g) encoding.SetName(code, g->Name());
    }
    encoding_id = 0;
  }

  // The font's information comes along, but not its units: every value the
  // record holds is in its own.
  const uint16_t ownUnits = info.upm;
  info.CopyFrom(font->info);
  info.upm = ownUnits;
  font->ComputeWidthStats(-1);
  SetString(&default_glyph, font->default_glyph.Get());

  // Blends all masters into the single one held by the record, still in font units. The scaling
  // below relies on the zone and stem counts copied into info above. With a record of 1000 units
  // and a font of 2048, s is 1000 / 2048, so a cap height of 1434 becomes about 700.
  font->masters.Blend(&master, w);
  ScaleEntries(master.blue_values, info.blue_values_num, 14, s);
  ScaleEntries(master.other_blues, info.other_blues_num, 10, s);
  ScaleEntries(master.family_blues, info.family_blues_num, 14, s);
  ScaleEntries(master.family_other_blues, info.family_other_blues_num, 10, s);
  ScaleEntries(master.stem_snap_h, info.stem_snap_h_num, 12, s);
  ScaleEntries(master.stem_snap_v, info.stem_snap_v_num, 12, s);
  for (int32_t* v : {&master.std_hw, &master.stem_width, &master.avg_width, &master.max_width,
                     &master.blue_shift, &master.blue_fuzz, &master.ascender, &master.descender,
                     &master.x_height, &master.cap_height})
    *v = ScaleInt(*v, s);
  master.blue_scale *= s;

  // The instance names are built from the base names just copied into info, so this must follow
  // CopyFrom. The menu name takes the same text as the font name.
  if (makeNames && font->mm_space) {
    char name[512];
    font->mm_space->MakeInstanceName(name, sizeof name, info.font_name.Get(), w, "_");
    SetString(&info.font_name, name);
    SetString(&info.menu_name, name);
    font->mm_space->MakeInstanceName(name, sizeof name, info.full_name.Get(), w, " ");
    SetString(&info.full_name, name);
  }
  char weightName[256];
  font->GetInstanceWeightName(weightName, sizeof weightName, &w);
  SetString(&info.weight, weightName);

  // Each font glyph's record index, -1 for none; kerning keys are mapped
  // through it.
  std::vector<int32_t> recordOf(size_t(font->GlyphCount()), -1);
  // The blended font box is dropped and rebuilt from the scaled glyph boxes.
  master.font_bbox.MakeEmpty();
  auto addRecord = [&](const char* name, int32_t blendedWidth, const SRECT& box) {
    // Ownership passes to glyphs on Append; the destructor frees the record.
    auto* r = new METRICSGLYPH;
    SetString(&r->name, name);
    r->width = ScaleShort(int16_t(blendedWidth), s);
    r->bbox = {ScaleShort(box.xMin, s), ScaleShort(box.yMin, s), ScaleShort(box.xMax, s),
               ScaleShort(box.yMax, s)};
    glyphs.Append(&r, 1);
    // Boxes are merged as they are, so an empty (zero) one still counts.
    SRECT& fb = master.font_bbox;
    // A glyph without outlines therefore pulls the font box to the origin: if the other glyphs
    // start at xMin 50, a space with a zero box makes it 0.
    fb.xMin = std::min(fb.xMin, r->bbox.xMin);
    fb.yMin = std::min(fb.yMin, r->bbox.yMin);
    fb.xMax = std::max(fb.xMax, r->bbox.xMax);
    fb.yMax = std::max(fb.yMax, r->bbox.yMax);
    return glyphs.Count() - 1;
  };
  auto addGlyph = [&](int32_t index, const char* name) {
    const GLYPH* g = font->GetGlyph(index);
    // A missing glyph adds no record and keeps -1 in recordOf, so record indexes can fall behind
    // font indexes: with glyph 1 missing, glyph 2 becomes record 1.
    if (!g) return;
    SRECT box = {0, 0, 0, 0};
    if (g->HasContent(0x1 | 0x20)) {
      GEOMCONTEXT context;
      context.master = -1;
      context.weights = &w;
      g->GetBounds(&context, &box, &font->glyphs, 0, 0);
      if (box.IsEmpty()) box = {0, 0, 0, 0};
    }
    recordOf[size_t(index)] =
        addRecord(name, w.BlendShortX(g->Metrics(), sizeof(GLYPH::METRIC)), box);
  };

  if (list) {
    const int32_t n = std::max(list[0], 0);
    for (int32_t k = 0; k < n; ++k) {
      if (k == 0) {
        // The stand-in ".notdef" has the same width on every master the
        // weights cover, so its blend reads no master it lacks.
        GLYPH::METRIC widths[WEIGHTVECTOR::kMaxMasters];
        // Half an em in font units, since addRecord applies the scale: 2048 units give 1024, which
        // becomes 500 in a record of 1000.
        for (GLYPH::METRIC& metric : widths)
          metric.width = ClampToInt16(RoundHalfDown(font->info.upm * 0.5));
        addRecord(".notdef", w.BlendShortX(widths, sizeof(GLYPH::METRIC)), SRECT{0, 0, 0, 0});
        continue;
      }
      // list[0] is the count and list[1] belongs to entry 0, so its value is not read. For {3, 0,
      // 10, 11} the records are ".notdef", glyph 10 named by code 63 and glyph 11 named by code
      // 64.
      addGlyph(list[1 + k], encoding.GetName(k + kGlyphListFirstCode - 1));
    }
  } else {
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (g) addGlyph(i, g->Name());
    }
  }

  if (t != 0.0 && font->ttinfo.os2_us_win_ascent != 0 &&
      UsesWindowsMetricsForType1(font->export_params.get(), font->export_flags)) {
    master.font_bbox.yMax = ScaleShort(font->ttinfo.os2_us_win_ascent, t);
    // The descent is stored as a distance downward, hence the negation. Only the vertical sides
    // are replaced.
    master.font_bbox.yMin = ScaleShort(-int32_t(font->ttinfo.os2_us_win_descent), t);
  }

  if (list) return;
  // A separate pass, because a key can point to a glyph whose record comes later; recordOf must be
  // complete first.
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    if (recordOf[size_t(i)] < 0) continue;
    const GLYPH& g = *font->GetGlyph(i);
    METRICSGLYPH& left = *glyphs.data()[recordOf[size_t(i)]];
    for (int32_t j = 0; j < g.KerningCount(); ++j) {
      const int32_t key = g.kerningKeys.data()[j];
      // Pairs whose right-hand glyph is out of range or has no record are dropped, as they have no
      // index to map to.
      if (key < 0 || key >= font->GlyphCount() || recordOf[size_t(key)] < 0) continue;
      const METRICPAIR pair{recordOf[size_t(key)], ScaleInt(BlendKerning(g, j, w), s)};
      // Appended directly, not through SetKernPair, so pairs that blend or scale to 0 are kept.
      left.pairs.Append(&pair, 1);
    }
  }
}

// ---- the width axis fit ----

void FONT::FitWidthAxis(WEIGHTVECTOR& weights, const GLYPH* glyph, const FONTMETRICS* metrics,
                        int32_t n) {
  // Moves only the width axis so that the glyph's blended width comes as near as it can to the
  // record's; the other axes keep the position read from weights. The early returns leave weights
  // unchanged. Widths are compared without scaling, so the record must use the font's units per
  // em.
  if (!glyph || !mm_space) return;
  const int a = mm_space->FindAxis("width");
  if (a < 0) return;
  const int points = mm_space->design_map_count[a];
  // Both ends of the design map are read below, so at least one point must exist and the last must
  // lie inside the array.
  if (points < 1 || points > MMSPACE::kMaxDesignPoints) return;
  double p[MMSPACE::kMaxAxes] = {};
  mm_space->GetDesignPosition(weights, p);

  WEIGHTVECTOR w0;
  WEIGHTVECTOR w1;
  p[a] = mm_space->design_map[a][0].design;
  mm_space->GetWeightVector(p, w0);
  p[a] = mm_space->design_map[a][points - 1].design;
  mm_space->GetWeightVector(p, w1);
  const int32_t x0 = int16_t(w0.BlendShortX(glyph->Metrics(), sizeof(GLYPH::METRIC)));
  const int32_t x1 = int16_t(w1.BlendShortX(glyph->Metrics(), sizeof(GLYPH::METRIC)));

  // Without a target, or when the axis does not change this glyph's width, r stays 0 and the axis
  // is set to its normalized start, not left where it was.
  double r = 0.0;
  // An index outside the record's glyphs has no target: as for index 0.
  const METRICSGLYPH* target = metrics && n != 0 ? metrics->GlyphAt(n) : nullptr;
  if (x1 != x0 && target) {
    // The target's place between the two end widths, assuming width changes linearly. With x0 =
    // 400 and x1 = 600, a target of 450 gives 0.25, and 700 gives 1.5, clamped to 1. An axis that
    // narrows works too, as both differences change sign.
    r = double(target->width - x0) / double(x1 - x0);
    r = std::clamp(r, 0.0, 1.0);
  }
  p[a] = mm_space->NormalizedToDesign(a, r);
  mm_space->GetWeightVector(p, weights);
}
