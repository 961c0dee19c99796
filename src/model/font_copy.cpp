/*
 * Translates weight and width names to codes, copies fonts, derives single-master instances,
 * merges and rescales glyphs, and computes font-wide measures. CopyFrom and MakeInstance share
 * small helpers for encodings, classes, export settings and the Unicode map, while AppendGlyphs
 * and ChangeUPM both scale outlines through ScaleGlyphMasters. The measuring methods first turn a
 * master argument into a range inside the master table, then write their results into that table.
 * The hit tests at the end read the same table and compare its values with a screen point.
 */
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "model/contour.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/mmspace.h"
#include "model/model_helpers.h"
#include "model/ot_data.h"
#include "model/undo.h"

// ---- weight and width names ----

namespace {

struct WEIGHT_ENTRY {
  const char* name;
  int weight_class;
};

// A weight code is an index into this table, so the order is fixed: WeightClassToCode returns
// positions as plain numbers, for instance 7 for "normal" and 13 for "bold". Several names share
// one class, so going from name to class and back may end at a different name: "book" has class
// 400, which comes back as "normal".
constexpr WEIGHT_ENTRY kWeights[kWeightNameCount] = {
    {"thin", 100},      {"ultralight", 200},  {"extralight", 200}, {"light", 300},
    {"book", 400},      {"regular", 400},     {"plain", 400},      {"normal", 400},
    {"roman", 400},     {"medium", 500},      {"demi", 600},       {"demibold", 600},
    {"semibold", 600},  {"bold", 700},        {"extrabold", 800},  {"heavy", 900},
    {"heavyface", 900}, {"black", 900},       {"ultra", 900},      {"ultrablack", 900},
    {"fat", 1000},      {"extrablack", 1000}, {"obese", 1000},     {"all", 400},
};

// The index is the width code. FindWidthCode searches in this order, so moving an entry changes
// which name wins when one contains another.
constexpr const char* kWidths[kWidthNameCount] = {
    "all",    "ultra-condensed", "extra-condensed", "condensed",      "semi-condensed",
    "medium", "semi-expanded",   "expanded",        "extra-expanded", "ultra-expanded",
};

// Names that stand for every weight or width of a family.
bool BeginsWithAllOrAny(const char* name) {
  // Only the first three letters are compared, in either case, so longer names that begin this way
  // match too.
  return strncasecmp(name, "all", 3) == 0 || strncasecmp(name, "any", 3) == 0;
}

}  // namespace

const char* GetWeightName(int code) {
  return code >= 0 && code < kWeightNameCount ? kWeights[code].name : nullptr;
}

const char* GetWidthName(int code) {
  return code >= 0 && code < kWidthNameCount ? kWidths[code] : nullptr;
}

// A code outside the table counts as regular weight, 400, so callers always get a usable class.
int WeightCodeToClass(int code) {
  return code >= 0 && code < kWeightNameCount ? kWeights[code].weight_class : 400;
}

// Takes the first step whose bound lies above the class, so values between the hundreds fall to
// the lower one: 450 is not below 400 but is below 500, giving code 7, "normal". Everything under
// 200 is "thin", and everything from 900 up is code 15, "heavy".
int WeightClassToCode(int weightClass) {
  constexpr struct {
    int below;
    int code;
  } kSteps[] = {{200, 0}, {300, 1}, {400, 3}, {500, 7}, {600, 9}, {700, 11}, {800, 13}, {900, 14}};
  for (const auto& step : kSteps)
    if (weightClass < step.below) return step.code;
  return 15;
}

// No conversion is needed because kWidths lists its names in the order of the width classes, 5
// being "medium". The value is not range-checked here; GetWidthName answers null for one outside
// the table.
int WidthClassToCode(int widthClass) {
  return widthClass;
}

// The whole name has to match, ignoring case, unlike the substring search of FindWidthCode. A null
// or unknown name gives -1, so callers must test the result before using it as an index.
int FindWeightCode(const char* name) {
  if (!name) return -1;
  if (BeginsWithAllOrAny(name)) return 0;
  for (int code = 0; code < kWeightNameCount; ++code)
    if (strcasecmp(name, kWeights[code].name) == 0) return code;
  return -1;
}

// Looks for a width name anywhere inside a longer style text, so "Ultra-Condensed Bold" gives code
// 1. Null and texts without a width name fall back to medium instead of reporting failure.
int FindWidthCode(const char* name) {
  if (!name) return kMediumWidthCode;
  // Only the first 512 characters of a style text are searched.
  constexpr size_t kLongest = 512;
  // strnlen stops at the limit, so a very long text is never read past its first 512 characters.
  std::string lower(name, strnlen(name, kLongest));
  for (char& c : lower)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  if (BeginsWithAllOrAny(lower.c_str())) return kAllWeightsCode;
  // Code order finds "condensed" before "semi-condensed" and "expanded" before
  // "extra-expanded".
  for (int code = 0; code < kWidthNameCount; ++code)
    if (lower.find(kWidths[code]) != std::string::npos) return code;
  return kMediumWidthCode;
}

// ---- scaling helpers ----

// What every master shares (anchors, carets, the image box, the mask) is
// scaled with the first master only, not once per master.
void ScaleGlyphMasters(GLYPH& glyph, double s, int flags) {
  const double scale[2] = {s, s};
  // Scaling about the origin keeps the baseline and the zero point of each glyph where they are;
  // another centre would shift outlines as well as resize them.
  const SPOINT centre(0, 0);
  for (int32_t m = 0; m < glyph.Masters(); ++m)
    glyph.Scale(m, scale, &centre, flags | (m == 0 ? 0 : GLYPH::kTransformKeepShared));
}

namespace {

// Target takes a copy of source, is dropped when source is null, or is made
// when only source exists (the maker builds an empty record).
template <typename T, typename Make, typename Copy>
void MirrorOwned(std::unique_ptr<T>& target, const T* source, Make make, Copy copy) {
  // An existing target record is reused, so its address stays the same, but it is not emptied
  // beforehand. The copy callable must therefore replace the whole contents.
  if (!source) {
    target.reset();
    return;
  }
  if (!target) target = make();
  copy(*target, *source);
}

void MirrorEncoding(std::unique_ptr<ENCODING>& target, const ENCODING* source) {
  MirrorOwned(
      target, source, [] { return std::make_unique<ENCODING>(); },
      [](ENCODING& t, const ENCODING& s) { t.Assign(&s); });
}

// Appends without clearing, so the target's lists must be empty beforehand: CopyFrom clears them
// and MakeInstance starts from a new font. Null class texts are left out, which moves later
// classes to lower positions than in the source.
void CopyClassesAndTables(FONT& target, const FONT& source) {
  for (const OWNED_STRING& text : source.classes)
    if (!text.IsNull()) target.classes.push_back(text);
  target.truetypetables.insert(target.truetypetables.end(), source.truetypetables.begin(),
                               source.truetypetables.end());
}

void CopyExportParams(FONT& target, const FONT& source) {
  target.export_params.reset();
  if (source.export_params)
    target.export_params = std::make_unique<EXPORT_PARAMS>(*source.export_params);
  target.export_flags = source.export_flags;
}

// The map has one glyph index for each 16-bit value, so CodeToGlyphIndex can index it without a
// bounds check. A missing map is mirrored as missing, because that function then looks glyphs up
// by name instead.
void CopyUnicodeMap(FONT& target, const FONT& source) {
  if (!source.unicode_map) {
    target.unicode_map.reset();
    return;
  }
  constexpr size_t kEntries = 65536;
  if (!target.unicode_map) target.unicode_map = std::make_unique<int32_t[]>(kEntries);
  std::copy_n(source.unicode_map.get(), kEntries, target.unicode_map.get());
}

}  // namespace

// ---- copy and instance ----

void FONT::DestroyAllGlyphs() {
  for (int32_t i = 0; i < glyphs.count; ++i) {
    NotifyGlyphRemoved(i);
    GLYPH* glyph = glyphs.data()[i];
    glyphs.data()[i] = nullptr;
    delete glyph;
  }
  glyphs.RemoveAll();
}

// Replaces this font's settings with those of source, and with withGlyphs its glyphs too. Copying
// a font onto itself must stop here, since clearing the classes and glyphs below would destroy the
// data about to be read.
void FONT::CopyFrom(const FONT* source, int withGlyphs) {
  if (!source || source == this) return;
  const FONT& s = *source;

  mask.reset();
  if (s.mask) {
    mask = std::make_unique<CONTOUR>(1);
    mask->Copy(*s.mask);
  }
  default_glyph = s.default_glyph;
  if (s.mm_space) {
    if (!mm_space) mm_space = std::make_unique<MMSPACE>();
    mm_space->CopyFrom(*s.mm_space);
  }
  MirrorEncoding(encoding, s.encoding.get());

  info.CopyFrom(s.info);
  ttinfo.CopyFrom(s.ttinfo);
  collection.Assign(s.collection);
  // Reads this font's own weight vector, so it has to come after info has been copied.
  preview_weights.CopyFrom(&info.weight_vector);
  masters = s.masters;

  chart_page = -1;
  MirrorEncoding(custom_encoding, s.custom_encoding.get());

  classes.clear();
  truetypetables.clear();
  CopyClassesAndTables(*this, s);
  CopyExportParams(*this, s);
  customdata = s.customdata;

  MirrorOwned(
      guides, s.guides.get(), [] { return std::make_unique<GUIDESET>(1); },
      [](GUIDESET& t, const GUIDESET& g) { t.Assign(&g); });

  encoding_id = s.encoding_id;
  instances.Assign(s.instances);
  axis_records.Assign(s.axis_records);
  pclt = s.pclt;
  export_pclt = s.export_pclt;

  // The result starts as an unmodified font whatever the source's state, and old undo steps are
  // dropped because they belong to the contents just replaced.
  modified = 0;
  if (undo) undo->Clear();

  // Everything below goes with the glyph set. Without glyphs the font keeps its own ones, and so
  // must also keep the code map and Unicode map that index them.
  if (!withGlyphs) return;
  chart_mode = s.chart_mode;
  last_code = s.last_code;
  code_map.Assign(s.code_map);
  CopyUnicodeMap(*this, s);

  DestroyAllGlyphs();
  const int32_t masterCount = mm_space ? mm_space->master_count : 1;
  for (int32_t i = 0; i < s.glyphs.count; ++i) {
    // An empty slot is copied as an empty slot. Skipping it would lower the index of each later
    // glyph, and the copied maps would point to the wrong ones.
    GLYPH* copy = nullptr;
    if (const GLYPH* g = s.glyphs.data()[i]) {
      auto made = std::make_unique<GLYPH>(masterCount);
      made->Assign(*g);
      copy = made.release();
    }
    glyphs.Append(&copy, 1);
  }
  glyphs.FreeExtra(false);
  // The names in the table have changed, so the lookup behind FindGlyphByName must be rebuilt
  // before its next use.
  InvalidateNameIndex();
}

// Builds a new font with this font's masters blended by weights, or by the font's own weight
// vector when weights is null. On success the caller owns *result, which must be null on entry.
// The font is held by a unique_ptr until the end, so an exception on the way leaves *result
// untouched.
int FONT::MakeInstance(FONT** result, const WEIGHTVECTOR* weights, int withGlyphs) const {
  // Filling a font that exists would leave its glyphs and tables half replaced.
  if (!result || *result) return 0;
  const WEIGHTVECTOR& w = weights ? *weights : info.weight_vector;
  auto made = std::make_unique<FONT>(0);
  FONT& f = *made;

  f.info.CopyFrom(info);
  f.info.weight_vector.SetMaster(0);
  f.customdata.clear();
  f.ttinfo.CopyFrom(ttinfo);
  if (ot_data) {
    f.ot_data = std::make_unique<OT_DATA>();
    f.ot_data->Assign(ot_data.get());
  }
  f.customdata = customdata;
  CopyExportParams(f, *this);
  f.collection.Assign(collection);

  char weightName[512];
  // Asked of this font and not of f, since the choice between bold and normal depends on the
  // masters being blended, which f does not hold.
  GetInstanceWeightName(weightName, sizeof weightName, &w);
  SetString(&f.info.weight, weightName);

  if (encoding) {
    f.encoding = std::make_unique<ENCODING>();
    f.encoding->Assign(encoding.get());
  }
  if (custom_encoding) {
    f.custom_encoding = std::make_unique<ENCODING>();
    f.custom_encoding->Assign(custom_encoding.get());
  }
  f.encoding_id = encoding_id;
  masters.Blend(&f.masters.masters[0], w);

  if (withGlyphs) {
    f.chart_mode = chart_mode;
    CopyUnicodeMap(f, *this);
    f.code_map.Assign(code_map);
    f.code_map_built = code_map_built;
    f.last_code = last_code;
    CopyClassesAndTables(f, *this);
    for (int32_t i = 0; i < glyphs.count; ++i) {
      GLYPH* copy = nullptr;
      // Each glyph is built already blended with w. Empty slots are kept, so the maps copied above
      // still match the glyph indexes.
      if (const GLYPH* g = glyphs.data()[i]) copy = std::make_unique<GLYPH>(g, -1, &w).release();
      f.glyphs.Append(&copy, 1);
    }
  }
  *result = made.release();
  return 1;
}

// An empty weight name becomes the normal one, the name for all weights becomes bold or normal
// depending on the blended force-bold value, and any other name is used as it is. The result is
// cut to size - 1 characters and always terminated; size 0 is refused first because size - 1 would
// wrap round.
void FONT::GetInstanceWeightName(char* out, size_t size, const WEIGHTVECTOR* weights) const {
  if (!out || size == 0) return;
  const char* name = info.weight.Get();
  if (!name || !*name) {
    name = GetWeightName(kNormalWeightCode);
  } else if (strcasecmp(name, GetWeightName(kAllWeightsCode)) == 0) {
    const WEIGHTVECTOR& w = weights ? *weights : info.weight_vector;
    name = GetWeightName(masters.BlendForceBold(w) ? kBoldWeightCode : kNormalWeightCode);
  }
  const size_t length = std::min(std::strlen(name), size - 1);
  std::memcpy(out, name, length);
  out[length] = '\0';
}

// Adds copies of the source's glyphs behind this font's own. Unless kAppendKeepNames is set,
// Unicode values already used here are taken off the copies and clashing names are made unique.
// Outlines are scaled when the two fonts differ in units per em.
void FONT::AppendGlyphs(const FONT* source, int flags) {
  if (!source) return;
  const int32_t base = glyphs.count;
  const bool keepNames = (flags & kAppendKeepNames) != 0;
  std::vector<bool> taken;
  if (!keepNames) {
    // One flag for each 16-bit value, filled from the glyphs present before the append, so that
    // each value of a copy needs a single lookup and no search through the font.
    taken.assign(65536, false);
    for (int32_t i = 0; i < base; ++i) {
      const GLYPH* g = glyphs.data()[i];
      if (!g) continue;
      for (int k = 0; k < g->UnicodeCount(); ++k)
        taken[g->GetUnicode(k)] = true;
    }
  }
  // A units per em of 0 (a damaged file) gives no scale: such glyphs are taken as they are.
  const uint16_t sourceUnits = source->info.upm;
  const uint16_t targetUnits = info.upm;
  const bool rescale = sourceUnits != 0 && targetUnits != 0 && sourceUnits != targetUnits;
  // From 2048 units to 1024 the factor is 0.5, so a coordinate of 700 becomes 350.
  const double s = rescale ? double(targetUnits) / double(sourceUnits) : 1.0;

  // The source may be this font: only the glyphs it had at the start are appended.
  const int32_t sourceCount = source->glyphs.count;
  for (int32_t i = 0; i < sourceCount; ++i) {
    // The table is fetched anew each round: when source is this font, the Append below may have
    // moved it.
    const GLYPH* g = source->glyphs.data()[i];
    if (!g) continue;
    auto copy = std::make_unique<GLYPH>(*g);
    if (!keepNames) {
      // Runs backwards because removing an entry moves the later ones down. Going forwards,
      // removing entry 1 would put entry 2 in its place and the loop would step over it.
      for (int k = copy->UnicodeCount() - 1; k >= 0; --k) {
        const uint16_t value = copy->GetUnicode(k);
        if (value == 0xFFFF || taken[value]) copy->RemoveUnicodeAt(k);
      }
      // With a null index pointer the lookup serves only as a test of whether the name exists.
      if (copy->Name() && FindGlyphByName(copy->Name(), nullptr, 1)) {
        char unique[kGlyphNameSize];
        copy->SetName(MakeUniqueCopyName(copy->Name(), unique));
      }
    }
    copy->ShiftGlyphIndexes(0, base);
    copy->FreeTTGlyphData();
    if (rescale) {
      copy->FreeTrueTypeData();
      ScaleGlyphMasters(*copy, s, 15);
    }
    GLYPH* raw = copy.release();
    glyphs.Append(&raw, 1);
    // The next copy's name is checked against this one too.
    InvalidateNameIndex();
  }
  InvalidateNameIndex();
}

// Rescales the font to a new em size. From 1000 to 2000 units the factor is 2, and an ascender of
// 750 becomes 1500. A size outside the permitted range returns 0 with nothing changed.
int FONT::ChangeUPM(int32_t newUnits, uint16_t flags) {
  if (newUnits < kMinUnitsPerEm || newUnits > kMaxUnitsPerEm) return 0;
  // Must be read before info.upm is overwritten, as the ratio needs both values.
  const uint16_t oldUnits = info.upm;
  info.upm = uint16_t(newUnits);
  // Without an old value there is no ratio to scale by.
  if (oldUnits == 0) return 1;
  const double s = double(newUnits) / double(oldUnits);

  for (int32_t i = 0; i < glyphs.count; ++i)
    if (GLYPH* g = glyphs.data()[i]) ScaleGlyphMasters(*g, s, flags);

  info.underline_position = ScaleShort(info.underline_position, s);
  info.underline_thickness = ScaleShort(info.underline_thickness, s);

  // Scales only the entries in use. The count comes from the font data, so it is clamped to the
  // array: a count of 20 for 14 slots scales 14, a negative one none.
  auto scaleUsed = [s](int32_t* values, int32_t used, int32_t capacity) {
    const int32_t n = std::clamp(used, 0, capacity);
    for (int32_t k = 0; k < n; ++k)
      values[k] = ScaleInt(values[k], s);
  };
  const int32_t masterCount =
      std::clamp(mm_space ? mm_space->master_count : 1, 1, MASTERTABLE::kMasters);
  for (int32_t m = 0; m < masterCount; ++m) {
    MASTERINFO& r = masters.masters[m];
    scaleUsed(r.blue_values, info.blue_values_num, 14);
    scaleUsed(r.other_blues, info.other_blues_num, 10);
    scaleUsed(r.family_other_blues, info.family_other_blues_num, 10);
    scaleUsed(r.family_blues, info.family_blues_num, 14);
    scaleUsed(r.stem_snap_h, info.stem_snap_h_num, 12);
    scaleUsed(r.stem_snap_v, info.stem_snap_v_num, 12);
    // Every value measured in font units goes at once, so nothing is left
    // stale until someone recomputes it. The box is in thousandths of an em.
    for (int32_t* v :
         {&r.ascender, &r.descender, &r.cap_height, &r.x_height, &r.std_hw, &r.stem_width,
          &r.avg_width, &r.max_width, &r.blue_shift, &r.blue_fuzz, &r.default_width})
      *v = ScaleInt(*v, s);
  }

  // These stems belong to the font and not to a master, so they are scaled once, outside the
  // master loop; inside it they would be multiplied again for each master.
  for (EXARRAY<TTINFO_STEMRECORD>* stems : {&ttinfo.hstem_data, &ttinfo.vstem_data})
    for (TTINFO_STEMRECORD& stem : *stems)
      stem.width = ScaleShort(stem.width, s);
  return 1;
}

// Compares units per em, stem snaps and the blue values of two single-master fonts; a font with
// several masters never matches. Heights, widths and the family blues play no part.
int FONT::IsSameMetrics(const FONT* other) const {
  if (!other) return 0;
  const int32_t mine = mm_space ? mm_space->master_count : 1;
  const int32_t theirs = other->mm_space ? other->mm_space->master_count : 1;
  if (mine > 1 || theirs > 1 || info.upm != other->info.upm) return 0;
  const MASTERINFO& a = masters.masters[0];
  const MASTERINFO& b = other->masters.masters[0];
  struct ARRAY_VIEW {
    int32_t count;
    int32_t otherCount;
    const int32_t* values;
    const int32_t* otherValues;
    int32_t capacity;
  };
  const ARRAY_VIEW arrays[] = {
      {info.stem_snap_h_num, other->info.stem_snap_h_num, a.stem_snap_h, b.stem_snap_h, 12},
      {info.stem_snap_v_num, other->info.stem_snap_v_num, a.stem_snap_v, b.stem_snap_v, 12},
      {info.blue_values_num, other->info.blue_values_num, a.blue_values, b.blue_values, 14},
      {info.other_blues_num, other->info.other_blues_num, a.other_blues, b.other_blues, 10},
  };
  for (const ARRAY_VIEW& v : arrays) {
    // An array this font does not use is skipped whatever the other font holds, so the result can
    // depend on which font is asked: with 0 stem snaps here and 4 there this array passes, the
    // other way round it fails.
    if (v.count == 0) continue;
    if (v.otherCount != v.count) return 0;
    // The counts are equal by now, so one clamped length bounds the reads of both arrays.
    const int32_t n = std::clamp(v.count, 0, v.capacity);
    if (!std::equal(v.values, v.values + n, v.otherValues)) return 0;
  }
  return 1;
}

// ---- font-wide measures ----

void FONT::GetMasterRange(int32_t master, int32_t* first, int32_t* last) const {
  // A master of -1 stands for all of them: with three masters the range is 0 to 2. Any other value
  // is passed on unchecked, which is why users of the master table go through TableRange.
  int32_t a = master;
  int32_t b = master;
  if (master == -1) {
    a = 0;
    b = (mm_space ? mm_space->master_count : 1) - 1;
  }
  if (first) *first = a;
  if (last) *last = b;
}

namespace {

// The master range as indexes into the master table.
void TableRange(const FONT& font, int32_t master, int32_t* first, int32_t* last) {
  // Clamping only the near end of each bound turns a master outside the table into an empty range:
  // -2 gives first 0 and last -2, so the callers' loops do not run.
  font.GetMasterRange(master, first, last);
  *first = std::max(*first, 0);
  *last = std::min(*last, MASTERTABLE::kMasters - 1);
}

}  // namespace

// Rebuilds the box of each chosen master from the bounds of all glyphs, components included. The
// boxes are emptied first, so they can shrink as well as grow.
void FONT::ComputeFontBBox(int32_t master, int applyWindowsMetrics) {
  int32_t first = 0;
  int32_t last = -1;
  TableRange(*this, master, &first, &last);
  // The box is kept in thousandths of an em; a damaged units per em of 0 is
  // taken as the usual 1000.
  const double s = info.upm ? 1000.0 / info.upm : 1.0;
  for (int32_t m = first; m <= last; ++m)
    masters.masters[m].font_bbox.MakeEmpty();

  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.data()[i];
    if (!g) continue;
    for (int32_t m = first; m <= last; ++m) {
      GEOMCONTEXT context;
      context.master = m;
      SRECT box;
      g->GetBoundsWithComponents(context, &box, &glyphs, 0, 0);
      if (box.IsEmpty()) continue;
      // Each box is scaled before the union because font_bbox is in thousandths: with 2000 units
      // per em the factor is 0.5, and an xMax of 1200 counts as 600.
      const SRECT scaled = {ScaleShort(box.xMin, s), ScaleShort(box.yMin, s),
                            ScaleShort(box.xMax, s), ScaleShort(box.yMax, s)};
      masters.masters[m].font_bbox.Union(scaled);
    }
  }

  if (!applyWindowsMetrics || !UsesWindowsMetricsForType1(export_params.get(), export_flags))
    return;
  if (ttinfo.os2_us_win_ascent == 0 || ttinfo.head_units_per_em == 0) return;
  // These values come with their own units per em from the TrueType header, so the factor is
  // computed from that and not from info.upm. Only the vertical limits are replaced; the
  // horizontal ones stay as measured.
  const double t = 1000.0 / ttinfo.head_units_per_em;
  const int16_t yMax = ScaleShort(ttinfo.os2_us_win_ascent, t);
  // The Windows descent is a positive distance below the baseline, while yMin is a coordinate,
  // hence the minus sign: 400 at 2000 units per em gives -200.
  const int16_t yMin = ClampToInt16(-int32_t(ScaleShort(ttinfo.os2_us_win_descent, t)));
  for (int32_t m = first; m <= last; ++m) {
    masters.masters[m].font_bbox.yMax = yMax;
    masters.masters[m].font_bbox.yMin = yMin;
  }
}

namespace {

// How often each letter and the space occur in text, out of 1000.
struct LETTER_WEIGHT {
  const char* name;
  int32_t weight;
};

// The weights add up to kLetterWeightTotal. Changing an entry means keeping that sum, because
// ComputeWidthStats compares against it to see whether the set is complete.
constexpr LETTER_WEIGHT kLetterWeights[] = {
    {"a", 64}, {"b", 14}, {"c", 27}, {"d", 35}, {"e", 100}, {"f", 20},      {"g", 14},
    {"h", 42}, {"i", 63}, {"j", 3},  {"k", 6},  {"l", 35},  {"m", 20},      {"n", 56},
    {"o", 56}, {"p", 17}, {"q", 4},  {"r", 49}, {"s", 56},  {"t", 71},      {"u", 31},
    {"v", 10}, {"w", 18}, {"x", 3},  {"y", 18}, {"z", 2},   {"space", 166},
};
constexpr int32_t kLetterWeightTotal = 1000;

// The comparison is case-sensitive, so only the lowercase letters and "space" carry weight; "A"
// and unnamed glyphs give 0.
int32_t LetterWeight(const char* name) {
  if (!name) return 0;
  for (const LETTER_WEIGHT& entry : kLetterWeights)
    if (std::strcmp(entry.name, name) == 0) return entry.weight;
  return 0;
}

}  // namespace

// Gathers the widest, the plain and the letter-weighted widths of all chosen masters in one pass
// over the glyphs. The sums are 64-bit, so large fonts do not overflow them.
void FONT::ComputeWidthStats(int32_t master) {
  int32_t first = 0;
  int32_t last = -1;
  TableRange(*this, master, &first, &last);
  if (glyphs.count == 0) {
    for (int32_t m = first; m <= last; ++m)
      masters.masters[m].avg_width = 0;
    return;
  }
  constexpr int kSlots = MASTERTABLE::kMasters;
  int64_t plain[kSlots] = {};
  int64_t weighted[kSlots] = {};
  int32_t widest[kSlots] = {};
  int64_t n = 0;
  int64_t totalWeight = 0;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.data()[i];
    if (!g) continue;
    ++n;
    const int32_t weight = LetterWeight(g->Name());
    totalWeight += weight;
    for (int32_t m = first; m <= last; ++m) {
      const int32_t width = g->Width(m);
      // Measured afresh, so the maximum falls when the widest glyph narrows.
      widest[m] = std::max(widest[m], width);
      plain[m] += width;
      weighted[m] += int64_t(weight) * width;
    }
  }
  for (int32_t m = first; m <= last; ++m) {
    MASTERINFO& r = masters.masters[m];
    r.max_width = widest[m];
    // The total reaches 1000 when each listed name occurs once, and the average is then weighted
    // by letter frequency. Without "z" it is only 998, and the plain mean over all glyphs is used;
    // empty slots are not counted in that mean.
    if (totalWeight == kLetterWeightTotal)
      r.avg_width = int32_t(weighted[m] / kLetterWeightTotal);
    else
      r.avg_width = n ? int32_t(plain[m] / n) : 0;
  }
}

// ---- metric lines and zones under the mouse ----

namespace {

// Context flags that show the metric lines and the blue zones.
constexpr uint32_t kShowMetricLines = 0x1000;
constexpr uint32_t kShowBlueZones = 0x200000;
constexpr int16_t kMetricLineDistance = 4;
constexpr int kScreenY = 1;

// Guards each later use of context->master as a table index. A value of -1, which means all
// masters elsewhere, is refused here because a line is drawn for one master at a time.
bool ShowsMaster(const GEOMCONTEXT* context) {
  return context && context->master >= 0 && context->master < MASTERTABLE::kMasters;
}

}  // namespace

int32_t FONT::GetVerticalMetric(const GEOMCONTEXT* context, int kind) const {
  if (kind < 0 || !ShowsMaster(context)) return 0;
  const MASTERINFO& r = masters.masters[context->master];
  switch (kind) {
    case kAscenderLine:
      return r.ascender;
    case kDescenderLine:
      return r.descender;
    case kXHeightLine:
      return r.x_height;
    case kCapHeightLine:
      return r.cap_height;
    default:
      return 0;
  }
}

// Returns the kind of the first line near the point, in the order listed, so where ascender and
// cap height lie close together the ascender wins. The distance is fixed, and the integer argument
// is ignored.
int FONT::HitTestMetricLines(const GEOMCONTEXT* context, int, SPOINT screen) const {
  if (!ShowsMaster(context) || !(context->flags & kShowMetricLines)) return -1;
  for (int kind : {kAscenderLine, kDescenderLine, kXHeightLine, kCapHeightLine})
    if (context->IsNearScreen(GetVerticalMetric(context, kind), screen, kScreenY,
                              kMetricLineDistance))
      return kind;
  return -1;
}

// One index runs through both arrays, the blue values first. With 6 blue values and 2 other blues,
// index 6 is other_blues[0] and index 8 gives 0.
int32_t FONT::GetBlueValue(const GEOMCONTEXT* context, int index) const {
  if (index < 0 || !ShowsMaster(context)) return 0;
  const MASTERINFO& r = masters.masters[context->master];
  const int32_t blues = std::clamp(info.blue_values_num, 0, 14);
  const int32_t others = std::clamp(info.other_blues_num, 0, 10);
  if (index < blues) return r.blue_values[index];
  if (index < blues + others) return r.other_blues[index - blues];
  return 0;
}

int FONT::HitTestBlueZones(const GEOMCONTEXT* context, int distance, SPOINT screen) const {
  if (!ShowsMaster(context) || !(context->flags & kShowBlueZones)) return -1;
  // The counts are clamped just as in GetBlueValue. If the two differed, the loop could test
  // indexes that yield 0 and report a hit at the baseline where there is no zone.
  const int32_t used =
      std::clamp(info.blue_values_num, 0, 14) + std::clamp(info.other_blues_num, 0, 10);
  // Limits the distance to 16 bits rather than letting it wrap: 40000 becomes 32767 and not a
  // negative number.
  const int16_t d = ClampToInt16(distance);
  for (int index = 0; index < used; ++index)
    if (context->IsNearScreen(GetBlueValue(context, index), screen, kScreenY, d)) return index;
  return -1;
}
