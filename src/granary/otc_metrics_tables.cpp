// The header and metrics tables of a whole font (head, hhea, maxp, post,
// hmtx, and for a CID-keyed font vhea, vmtx and VORG) and the "CFF " table,
// which copies the font's CFF data from the host.
//
// The nine modules share one record hung on the context: the first `new`
// makes it, the first `free` releases it, and every other operation finds
// it there (or does nothing when it is gone). Each fill computes its table
// from the context's font values and glyph records; write only sends bytes.
//
// Values that land in 16-bit fields but are computed wider (line gap, caret
// slope and offset, underline position, side bearings) are clamped to the
// field's range instead of wrapping; advances below zero are written as 0.
// A glyph list beyond 65 535 glyphs cannot be indexed by these tables and
// ends the compile.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "granary/kw_cff_reader.h"
#include "granary/otc_array.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "model/points.h"
#include "model/ttinfo.h"

namespace {

// Degrees to radians for the caret slope and the slanted outline, as the
// caret values have always been computed (slightly below pi / 180).
constexpr double kRadiansPerDegree = 0.017453286279273523;

constexpr int32_t kMaxGlyphs = 0xFFFF;
constexpr int32_t kVorgInitial = 100, kVorgStep = 200;

struct VORG_RECORD {
  uint16_t glyph;
  int16_t origin;
};

struct METRICS_MODULE {
  // head
  uint16_t head_flags;
  uint32_t created[2];  // low half, high half (the model's order)
  // hhea
  int16_t ascender, descender, line_gap;
  int16_t caret_slope_rise, caret_slope_run, caret_offset;
  uint16_t number_of_hmetrics;
  // maxp
  uint16_t glyph_count;
  // post
  int16_t underline_position;
  // vmtx and vhea
  uint16_t number_of_vmetrics;
  // VORG
  int16_t default_origin;
  OTC_ARRAY origins;  // VORG_RECORD
};

METRICS_MODULE* MetricsOf(OTC_CONTEXT* context) {
  return static_cast<METRICS_MODULE*>(context->metrics);
}

void MakeModule(OTC_CONTEXT* context) {
  if (context->metrics != nullptr) return;
  auto* module = static_cast<METRICS_MODULE*>(otcAllocate(context, sizeof(METRICS_MODULE)));
  std::memset(static_cast<void*>(module), 0, sizeof *module);
  otcArrayInit(&module->origins, kVorgInitial, kVorgStep);
  context->metrics = module;
}

void FreeMetricsModule(OTC_CONTEXT* context) {
  METRICS_MODULE* module = MetricsOf(context);
  if (module == nullptr) return;
  otcArrayFree(&module->origins);
  otcRelease(context, module);
  context->metrics = nullptr;
}

// Half away from zero, after clamping the double to the field (so that an
// infinite or huge value gives the field's end, not an undefined conversion).
int16_t RoundClamped16(double value) {
  if (std::isnan(value)) return 0;
  return int16_t(std::round(std::clamp(value, -32768.0, 32767.0)));
}

uint16_t Advance16(int32_t value) {
  return uint16_t(std::clamp<int32_t>(value, 0, 0xFFFF));
}

uint16_t GlyphCount(OTC_CONTEXT* context) {
  const int32_t count = context->glyphs.count;
  // The glyph list's own limit (otcAddGlyph); a list grown past it by other
  // means cannot be indexed by 16-bit fields.
  if (count > kMaxGlyphs) otcFatal(context, "too many glyphs");
  return uint16_t(std::max<int32_t>(count, 0));
}

bool IsCidKeyed(const OTC_CONTEXT* context) {
  return (context->style & kOtcCidKeyed) != 0;
}

uint16_t HorizontalAdvance(const OTC_GLYPH& glyph) {
  return Advance16(glyph.width);
}

uint16_t VerticalAdvance(const OTC_GLYPH& glyph) {
  return Advance16(-int32_t(glyph.vwidth));
}

// The count of full metrics: the glyphs up to and including the first one of
// the final run of equal advances; the rest keep only their side bearing.
template <class AdvanceOf>
uint16_t LongMetricCount(OTC_CONTEXT* context, AdvanceOf advance_of) {
  const int32_t count = GlyphCount(context);
  if (count == 0) return 0;
  const OTC_GLYPH* glyphs = Glyphs(context);
  const uint16_t last = advance_of(glyphs[count - 1]);
  int32_t first_of_run = count - 1;
  while (first_of_run > 0 && advance_of(glyphs[first_of_run - 1]) == last)
    --first_of_run;
  return uint16_t(first_of_run + 1);
}

// Seconds since 1970-01-01 00:00 of a UTC calendar date, without the local
// time zone (days from the civil calendar, proleptic Gregorian).
int64_t UtcSeconds(const std::tm& time) {
  // A month outside 0 .. 11 is carried into the year, as the C library does.
  const int64_t month = time.tm_mon;
  const int64_t carry = month >= 0 ? month / 12 : -((11 - month) / 12);
  const int64_t year = int64_t(time.tm_year) + 1900 + carry;
  const int64_t m = month - 12 * carry + 1;  // 1 .. 12
  const int64_t y = m <= 2 ? year - 1 : year;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  const int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + int64_t(time.tm_mday) - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const int64_t days = era * 146097 + day_of_era - 719468;
  return ((days * 24 + time.tm_hour) * 60 + time.tm_min) * 60 + time.tm_sec;
}

double SlantTangent(const OTC_CONTEXT* context) {
  return std::tan(-(double(context->italic_angle) / 65536.0) * kRadiansPerDegree);
}

// The extent of a slanted glyph's points along the baseline once the slant
// is taken out.
struct CARET_WALK {
  double tangent;
  double smallest;
  double largest;
  bool seen;
};

void CaretPoint(void* user, int32_t x, int32_t y) {
  auto* walk = static_cast<CARET_WALK*>(user);
  const double shifted = double(x) / 65536.0 - double(y) / 65536.0 * walk->tangent;
  walk->smallest = std::min(walk->smallest, shifted);
  walk->largest = std::max(walk->largest, shifted);
  walk->seen = true;
}

void CaretCurve(void* user, bool, int32_t, int32_t, int32_t, int32_t, int32_t x, int32_t y) {
  CaretPoint(user, x, y);
}

int16_t SlantedCaretOffset(OTC_CONTEXT* context) {
  const OTC_GLYPH* glyph = otcGlyphByUnicode(context, 0x004F);
  if (glyph == nullptr) glyph = otcGlyphByUnicode(context, 0xF76F);
  if (glyph == nullptr) glyph = otcGlyphByUnicode(context, 0xF730);
  auto* reader = static_cast<otc::CFF_READER*>(context->cff_reader);
  if (glyph == nullptr || reader == nullptr) return 0;

  if (context->style & kOtcMultipleMaster) {
    const int axes = int(std::clamp<int32_t>(context->axes.count, 0, otc::kCffMaxAxes));
    otc::CffSetUserDesignVector(reader, axes, context->design_values);
  }
  // The largest starts at 0, not at the lowest double: a glyph lying wholly
  // left of the origin still measures from it.
  CARET_WALK walk = {SlantTangent(context), std::numeric_limits<double>::max(), 0.0, false};
  otc::CFF_OUTLINE_CALLBACKS outline;
  outline.user = &walk;
  outline.move_to = CaretPoint;
  outline.line_to = CaretPoint;
  outline.curve_to = CaretCurve;
  const otc::CFF_GLYPH_INFO* info =
      otc::CffGlyphInfo(reader, otcGlyphIndex(context, glyph), &outline);
  if (!walk.seen || info == nullptr) return 0;
  return RoundClamped16((walk.smallest + walk.largest - double(info->advance_width)) / 2);
}

}  // namespace

// --- head ---

void headNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int headFill(OTC_CONTEXT* context) {
  METRICS_MODULE* module = MetricsOf(context);
  module->head_flags = (context->style & kOtcDerivedMetrics) ? 0x1003 : 0x0003;
  TimeToMacTime(module->created, UtcSeconds(context->created));
  return 1;
}

void headWrite(OTC_CONTEXT* context) {
  const METRICS_MODULE* module = MetricsOf(context);
  otcWrite32(context, 0x00010000);
  otcWrite32(context, uint32_t(context->font_revision));
  otcWrite32(context, 0);  // checkSumAdjustment, set once the whole file is written
  otcWrite32(context, 0x5F0F3CF5);
  otcWrite16(context, module->head_flags);
  otcWrite16(context, context->units_per_em);
  for (int date = 0; date < 2; ++date) {  // created, modified
    otcWrite32(context, module->created[1]);
    otcWrite32(context, module->created[0]);
  }
  for (int16_t value : context->font_bbox)
    otcWrite16(context, uint16_t(value));
  otcWrite16(context, context->style & (kOtcBold | kOtcItalic));
  otcWrite16(context, 3);  // lowestRecPPEM
  otcWrite16(context, 2);  // fontDirectionHint
  otcWrite16(context, 0);  // indexToLocFormat
  otcWrite16(context, 0);  // glyphDataFormat
}

void headReuse(OTC_CONTEXT*) {}

void headFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- hhea ---

void hheaNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int hheaFill(OTC_CONTEXT* context) {
  METRICS_MODULE* module = MetricsOf(context);
  if (context->style & kOtcDerivedMetrics) {
    const OTC_GLYPH* d = otcGlyphByUnicode(context, 0x0064);
    const OTC_GLYPH* p = otcGlyphByUnicode(context, 0x0070);
    const int64_t ascender = d != nullptr ? d->bbox[3] : 0;
    const int64_t descender = p != nullptr ? p->bbox[1] : 0;
    module->ascender = int16_t(ascender);
    module->descender = int16_t(descender);
    module->line_gap = ClampToInt16(descender + std::abs(int64_t(context->font_bbox[3])) +
                                    std::abs(int64_t(context->font_bbox[1])) - ascender);
  } else {
    module->ascender = context->typo_ascender;
    module->descender = context->typo_descender;
    module->line_gap = context->typo_line_gap;
  }

  const bool upright = context->italic_angle == 0;
  if (upright) {
    module->caret_slope_rise = 1;
    module->caret_slope_run = 0;
  } else {
    module->caret_slope_rise = 1000;
    // Near and at ±90 degrees the tangent leaves the field (or is huge):
    // the clamp gives the steepest run the field holds.
    module->caret_slope_run = RoundClamped16(SlantTangent(context) * 1000.0);
  }

  if (context->caret_offset != kOtcUnset) {
    module->caret_offset = context->caret_offset;
  } else {
    module->caret_offset = upright ? 0 : SlantedCaretOffset(context);
  }

  module->number_of_hmetrics = LongMetricCount(context, HorizontalAdvance);
  return 1;
}

void hheaWrite(OTC_CONTEXT* context) {
  const METRICS_MODULE* module = MetricsOf(context);
  otcWrite32(context, 0x00010000);
  otcWrite16(context, uint16_t(module->ascender));
  otcWrite16(context, uint16_t(module->descender));
  otcWrite16(context, uint16_t(module->line_gap));
  otcWrite16(context, uint16_t(context->max_advance_width));
  otcWrite16(context, uint16_t(context->min_lsb));
  otcWrite16(context, uint16_t(context->min_rsb));
  otcWrite16(context, uint16_t(context->max_x_extent));
  otcWrite16(context, uint16_t(module->caret_slope_rise));
  otcWrite16(context, uint16_t(module->caret_slope_run));
  otcWrite16(context, uint16_t(module->caret_offset));
  for (int reserved = 0; reserved < 5; ++reserved)  // and metricDataFormat
    otcWrite16(context, 0);
  otcWrite16(context, module->number_of_hmetrics);
}

// The caret offset belongs to the font: the next one computes or sets its own.
void hheaReuse(OTC_CONTEXT* context) {
  context->caret_offset = kOtcUnset;
}

void hheaFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- maxp ---

void maxpNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int maxpFill(OTC_CONTEXT* context) {
  MetricsOf(context)->glyph_count = GlyphCount(context);
  return 1;
}

void maxpWrite(OTC_CONTEXT* context) {
  otcWrite32(context, 0x00005000);
  otcWrite16(context, MetricsOf(context)->glyph_count);
}

void maxpReuse(OTC_CONTEXT*) {}

void maxpFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- post ---

void postNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int postFill(OTC_CONTEXT* context) {
  // The font gives the middle of the underline; the field takes its top.
  MetricsOf(context)->underline_position =
      ClampToInt16(int64_t(context->underline_position) + context->underline_thickness / 2);
  return 1;
}

void postWrite(OTC_CONTEXT* context) {
  otcWrite32(context, 0x00030000);
  otcWrite32(context, uint32_t(context->italic_angle));
  otcWrite16(context, uint16_t(MetricsOf(context)->underline_position));
  otcWrite16(context, uint16_t(context->underline_thickness));
  otcWrite32(context, (context->style & kOtcFixedPitch) ? 1 : 0);
  for (int memory = 0; memory < 4; ++memory)
    otcWrite32(context, 0);
}

void postReuse(OTC_CONTEXT*) {}

void postFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- hmtx ---

void hmtxNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int hmtxFill(OTC_CONTEXT* context) {
  MetricsOf(context)->number_of_hmetrics = LongMetricCount(context, HorizontalAdvance);
  return 1;
}

void hmtxWrite(OTC_CONTEXT* context) {
  const uint16_t full = MetricsOf(context)->number_of_hmetrics;
  const OTC_GLYPH* glyphs = Glyphs(context);
  const int32_t count = GlyphCount(context);
  for (int32_t i = 0; i < count; ++i) {
    if (i < full) otcWrite16(context, HorizontalAdvance(glyphs[i]));
    otcWrite16(context, uint16_t(glyphs[i].bbox[0]));
  }
}

void hmtxReuse(OTC_CONTEXT*) {}

void hmtxFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- vhea ---

void vheaNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int vheaFill(OTC_CONTEXT* context) {
  if (!IsCidKeyed(context)) return 0;
  MetricsOf(context)->number_of_vmetrics = LongMetricCount(context, VerticalAdvance);
  return 1;
}

void vheaWrite(OTC_CONTEXT* context) {
  otcWrite32(context, 0x00011000);
  otcWrite16(context, uint16_t(context->vert_typo_ascender));
  otcWrite16(context, uint16_t(context->vert_typo_descender));
  otcWrite16(context, uint16_t(context->vert_typo_line_gap));
  otcWrite16(context, uint16_t(context->max_advance_height));
  otcWrite16(context, uint16_t(context->min_tsb));
  otcWrite16(context, uint16_t(context->min_bsb));
  otcWrite16(context, uint16_t(context->max_y_extent));
  otcWrite16(context, 1);                           // caretSlopeRise
  otcWrite16(context, 0);                           // caretSlopeRun
  otcWrite16(context, 0);                           // caretOffset
  for (int reserved = 0; reserved < 5; ++reserved)  // and metricDataFormat
    otcWrite16(context, 0);
  otcWrite16(context, MetricsOf(context)->number_of_vmetrics);
}

void vheaReuse(OTC_CONTEXT*) {}

void vheaFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- vmtx ---

void vmtxNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int vmtxFill(OTC_CONTEXT* context) {
  if (!IsCidKeyed(context)) return 0;
  MetricsOf(context)->number_of_vmetrics = LongMetricCount(context, VerticalAdvance);
  return 1;
}

void vmtxWrite(OTC_CONTEXT* context) {
  const uint16_t full = MetricsOf(context)->number_of_vmetrics;
  const OTC_GLYPH* glyphs = Glyphs(context);
  const int32_t count = GlyphCount(context);
  for (int32_t i = 0; i < count; ++i) {
    if (i < full) otcWrite16(context, VerticalAdvance(glyphs[i]));
    otcWrite16(context, uint16_t(ClampToInt16(int64_t(glyphs[i].vorigin) - glyphs[i].bbox[3])));
  }
}

void vmtxReuse(OTC_CONTEXT*) {}

void vmtxFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- VORG ---

void vorgNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int vorgFill(OTC_CONTEXT* context) {
  METRICS_MODULE* module = MetricsOf(context);
  module->origins.count = 0;
  if (!IsCidKeyed(context)) return 0;
  module->default_origin = context->typo_ascender;
  const OTC_GLYPH* glyphs = Glyphs(context);
  const int32_t count = GlyphCount(context);
  for (int32_t i = 0; i < count; ++i) {
    if (glyphs[i].vorigin == module->default_origin) continue;
    VORG_RECORD& record = otcArrayAppendGrowing<VORG_RECORD>(&module->origins);
    record.glyph = uint16_t(i);
    record.origin = glyphs[i].vorigin;
  }
  return 1;
}

void vorgWrite(OTC_CONTEXT* context) {
  const METRICS_MODULE* module = MetricsOf(context);
  otcWrite16(context, 1);  // majorVersion
  otcWrite16(context, 0);  // minorVersion
  otcWrite16(context, uint16_t(module->default_origin));
  otcWrite16(context, uint16_t(module->origins.count));
  const VORG_RECORD* records = otcArrayItems<VORG_RECORD>(&module->origins);
  for (int32_t i = 0; i < module->origins.count; ++i) {
    otcWrite16(context, records[i].glyph);
    otcWrite16(context, uint16_t(records[i].origin));
  }
}

void vorgReuse(OTC_CONTEXT* context) {
  METRICS_MODULE* module = MetricsOf(context);
  if (module != nullptr) module->origins.count = 0;
}

void vorgFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}

// --- CFF ---
//
// The bytes stream from the host to the output in the pieces the host hands
// over; nothing is kept. A font without CFF data has no outlines at all, so
// a host that serves none (no slot 11, or nothing at offset 0) ends the
// compile rather than writing a font no reader accepts. Without slot 12 the
// first piece is the whole of the data.

void cffNew(OTC_CONTEXT* context) {
  MakeModule(context);
}

int cffFill(OTC_CONTEXT* context) {
  size_t count = 0;
  const uint8_t* bytes = context->cb.cff_data_at != nullptr
                             ? context->cb.cff_data_at(context->cb.user, 0, &count)
                             : nullptr;
  if (bytes == nullptr || count == 0) otcFatal(context, "no CFF data");
  return 1;
}

void cffWrite(OTC_CONTEXT* context) {
  const OTC_CALLBACKS& cb = context->cb;
  size_t count = 0;
  const uint8_t* bytes = cb.cff_data_at != nullptr ? cb.cff_data_at(cb.user, 0, &count) : nullptr;
  while (bytes != nullptr && count != 0) {
    if (cb.write != nullptr) {
      cb.write(cb.user, count, bytes);
    } else {
      for (size_t i = 0; i < count; ++i)
        cb.put_byte(cb.user, bytes[i]);
    }
    if (cb.cff_more == nullptr) break;
    count = 0;
    bytes = cb.cff_more(cb.user, &count);
  }
}

void cffReuse(OTC_CONTEXT*) {}

void cffFree(OTC_CONTEXT* context) {
  FreeMetricsModule(context);
}
