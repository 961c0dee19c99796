#include "hinting/tth_interpreter.h"

#include <algorithm>
#include <cmath>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"

// ---- saturation and rounding ----

int32_t SaturateToInt32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

int32_t SaturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

namespace {

// Rounds the magnitude of v: add `bias`, drop the bits below `step`; the sign
// of v is given back. In 64 bits so that values near the ends of the range
// saturate instead of wrapping.
int32_t RoundMagnitude(int32_t v, int64_t bias, int64_t step) {
  const int64_t magnitude = v < 0 ? -int64_t(v) : int64_t(v);
  const int64_t r = (magnitude + bias) / step * step;
  return SaturateToInt32(v < 0 ? -r : r);
}

int64_t Abs64(int64_t v) {
  return v < 0 ? -v : v;
}

// a x b for b >= 0, held within a quarter of the 64-bit range so that the
// sums and the final scaling by 64 after it cannot overflow either: a size
// near the top of the 32-bit range times a coordinate times 64 needs more
// than 64 bits. Whatever is held here saturates to 32 bits afterwards.
constexpr int64_t kProductLimit = INT64_MAX / 4;
int64_t SaturatingProduct(int64_t a, int64_t b) {
  const int64_t magnitude = Abs64(a);
  const int64_t r = magnitude != 0 && b > kProductLimit / magnitude ? kProductLimit : magnitude * b;
  return a < 0 ? -r : r;
}

// ceil(v - 0.5) of a double, saturated: the nearest integer, halves down.
int32_t RoundHalfDownSaturated(double v) {
  return SaturateToInt32(std::ceil(v - 0.5));
}

}  // namespace

int32_t RoundGrid26(int32_t v) {
  return RoundMagnitude(v, 32, 64);
}

int32_t RoundHalfGrid26(int32_t v) {
  const int64_t magnitude = v < 0 ? -int64_t(v) : int64_t(v);
  const int64_t r = magnitude / 64 * 64 + 32;
  return SaturateToInt32(v < 0 ? -r : r);
}

int32_t RoundDoubleGrid26(int32_t v) {
  return RoundMagnitude(v, 16, 32);
}
int32_t RoundDown26(int32_t v) {
  return RoundMagnitude(v, 0, 64);
}
int32_t RoundUp26(int32_t v) {
  return RoundMagnitude(v, 63, 64);
}

// ---- TTH_POINT ----

void TTH_POINT::SetFromUnits(const IPOINT& p, int16_t newState) {
  x = SaturateToInt32(int64_t(p.x) * 64);
  y = SaturateToInt32(int64_t(p.y) * 64);
  state = newState;
}

void TTH_POINT::Set(const IPOINT& p, int16_t newState) {
  x = p.x;
  y = p.y;
  state = newState;
}

IPOINT TTH_POINT::ToPixels() const {
  return IPOINT{RoundHalfDown(x / 64.0), RoundHalfDown(y / 64.0)};
}

DPOINT TTH_POINT::ToDouble() const {
  return DPOINT{x / 64.0, y / 64.0};
}

void TTH_POINT::Scale(int32_t unitsPerEm, int32_t pixels) {
  if (unitsPerEm == 0) return;
  const double factor = double(pixels) / double(unitsPerEm);
  x = RoundHalfDownSaturated(double(x) * factor);
  y = RoundHalfDownSaturated(double(y) * factor);
}

void TTH_POINT::SetXFrom(const TTH_POINT& other, int32_t delta) {
  x = SaturateToInt32(int64_t(other.x) + delta);
}

void TTH_POINT::SetYFrom(const TTH_POINT& other, int32_t delta) {
  y = SaturateToInt32(int64_t(other.y) + delta);
}

// ---- binding ----

TTH_INTERPRETER::TTH_INTERPRETER() {
  Init(nullptr, nullptr);
}

TTH_INTERPRETER::TTH_INTERPRETER(GLYPH* g, FONT* f) {
  Init(g, f);
}

// The lists go with the members; the program is freed by the base.
TTH_INTERPRETER::~TTH_INTERPRETER() = default;

void TTH_INTERPRETER::Init(GLYPH* g, FONT* f) {
  SetFont(f);
  SetGlyph(g);
}

void ReadMasterZones(const MASTERINFO& master, int32_t blueCount, int32_t otherCount,
                     std::vector<TTH_ZONE>* bottoms, std::vector<TTH_ZONE>* tops) {
  auto width = [](int32_t bottom, int32_t top) { return SaturateToInt32(int64_t(top) - bottom); };
  const int32_t bluePairs = std::clamp(blueCount, 0, 14) / 2;
  const int32_t otherPairs = std::clamp(otherCount, 0, 10) / 2;
  for (int32_t i = 0; i < bluePairs; ++i) {
    const int32_t bottom = master.blue_values[2 * i];
    const int32_t top = master.blue_values[2 * i + 1];
    // The first pair is the baseline zone, flat at its top.
    if (i == 0)
      bottoms->push_back(TTH_ZONE{top, width(bottom, top)});
    else
      tops->push_back(TTH_ZONE{bottom, width(bottom, top)});
  }
  for (int32_t i = 0; i < otherPairs; ++i) {
    const int32_t bottom = master.other_blues[2 * i];
    const int32_t top = master.other_blues[2 * i + 1];
    bottoms->push_back(TTH_ZONE{top, width(bottom, top)});
  }
}

void TTH_INTERPRETER::SetFont(FONT* f) {
  font = f;
  if (!f) {
    upm = 1000;
    return;
  }
  // Scaled values round as the export rounds its outlines (halves down), so
  // that zones and stems land where the scaled points do.
  const bool scaled = unit_scale != 1.0;
  auto units = [&](int32_t v) { return scaled ? RoundHalfDownSaturated(v * unit_scale) : v; };
  upm = units(int32_t(uint16_t(f->info.upm)));

  top_zones.clear();
  bottom_zones.clear();
  ReadMasterZones(f->masters.masters[0], f->info.blue_values_num, f->info.other_blues_num,
                  &bottom_zones, &top_zones);

  hstems.clear();
  vstems.clear();
  for (int32_t i = 0; i < f->ttinfo.hstem_data.Count(); ++i)
    hstems.push_back(int32_t(uint16_t(f->ttinfo.hstem_data.data()[i].width)));
  for (int32_t i = 0; i < f->ttinfo.vstem_data.Count(); ++i)
    vstems.push_back(int32_t(uint16_t(f->ttinfo.vstem_data.data()[i].width)));

  for (std::vector<TTH_ZONE>* zones : {&top_zones, &bottom_zones})
    for (TTH_ZONE& zone : *zones) {
      zone.position = units(zone.position);
      zone.width = units(zone.width);
    }
  for (std::vector<int32_t>* stems : {&hstems, &vstems})
    for (int32_t& stem : *stems)
      stem = units(stem);

  base_top_zones = top_zones;
  base_bottom_zones = bottom_zones;
  base_hstems = hstems;
  base_vstems = vstems;
}

void TTH_INTERPRETER::SetGlyph(GLYPH* g) {
  glyph = g;
  InitOutline();
}

namespace {

bool HasComponents(const GLYPH& g) {
  return g.components && g.components->Count() > 0;
}

bool HasCubicNodes(const GLYPH& g) {
  for (int32_t i = 0; i < g.NodeCount(); ++i)
    if (g.GetNode(i)->Kind() == nCURVE) return true;
  return false;
}

}  // namespace

void TTH_INTERPRETER::InitOutline() {
  base_outline.clear();
  if (!glyph) {
    outline.clear();
    return;
  }

  // A composite is loaded from a decomposed copy, so the bound glyph itself
  // is never changed. Without a font there are no component glyphs to take,
  // and the glyph's own nodes are all there is.
  const GLYPH* source = glyph;
  std::unique_ptr<GLYPH> decomposed;
  if (font && HasComponents(*glyph)) {
    decomposed = std::make_unique<GLYPH>(*glyph);
    decomposed->Decompose(&font->glyphs);
    if (HasCubicNodes(*decomposed)) decomposed->ConvertToQuadratic();
    source = decomposed.get();
  }

  const int32_t masters = source->Masters();
  const int32_t zx = zero_point.x;
  const int32_t zy = zero_point.y;
  base_outline.reserve(size_t(std::max(source->NodeCount(), 0)) + 2);
  for (int32_t i = 0; i < source->NodeCount(); ++i) {
    const NODE* node = source->GetNode(i);
    TTH_POINT p;
    if (node->Kind() == nOFF)
      p.mode = TTH_POINT::kOffCurve;
    else if (node->Kind() == nMOVE)
      p.mode = TTH_POINT::kContourStart | TTH_POINT::kOnCurve;
    else
      p.mode = TTH_POINT::kOnCurve;
    IPOINT at;
    if (node->PointCount() > 0) {
      const SPOINT s = node->Point(0, 0, masters);
      at = IPOINT{int32_t(s.x), int32_t(s.y)};
    }
    p.SetFromUnits(IPOINT{at.x - zx, at.y - zy}, 0);
    base_outline.push_back(p);
  }

  // The origin and the advance width, a little below the baseline so that
  // they are told apart from outline points there.
  const int32_t below = font ? int32_t(uint16_t(font->info.upm)) / 50 : 20;
  const int32_t extraY = -(zy + below);
  TTH_POINT origin;
  origin.mode = TTH_POINT::kContourStart | TTH_POINT::kOnCurve;
  origin.SetFromUnits(IPOINT{-zx, extraY}, 0);
  TTH_POINT advance = origin;
  advance.SetFromUnits(IPOINT{int32_t(glyph->Width(0)) - zx, extraY}, 0);
  base_outline.push_back(origin);
  base_outline.push_back(advance);

  outline = base_outline;
}

void TTH_INTERPRETER::SetPPM(int32_t size) {
  // A size of 0 would divide by zero in the stem checks; it is taken as the
  // smallest size instead.
  if (size == 0)
    ppm = 1;
  else if (size > 0)
    ppm = size;
  if (upm == 0) return;

  InitOutline();
  SetFont(font);
  if (upm == 0) return;

  for (TTH_POINT& p : outline)
    p.Scale(upm, ppm);
  base_outline = outline;

  const int64_t units = upm;
  const int64_t pixels = ppm;
  top_zones = base_top_zones;
  bottom_zones = base_bottom_zones;
  int32_t k = 0;  // the zone's number across both lists, bottom zones first
  auto scaleZone = [&](TTH_ZONE& zone) {
    int64_t shift = 0;
    if (font && k <= INT16_MAX && ppm <= INT16_MAX) {
      const int32_t record = font->ttinfo.FindPPMRecord(int16_t(k), int16_t(ppm));
      if (record >= 0) shift = font->ttinfo.ppm_records.data()[record].value;
    }
    const int64_t position = Abs64(int64_t(zone.position));
    const int64_t scaled = (SaturatingProduct(position * 64, pixels) + units / 2) / units;
    int64_t whole = (scaled + 32) / 64;
    if (zone.position < 0) whole = -whole;
    zone.position = RoundGrid26(SaturateToInt32(whole * 64 + shift * 8));
    zone.width = SaturateToInt32(SaturatingProduct(Abs64(int64_t(zone.width)), pixels) / units);
    ++k;
  };
  for (TTH_ZONE& zone : bottom_zones)
    scaleZone(zone);
  for (TTH_ZONE& zone : top_zones)
    scaleZone(zone);

  auto scaleStems = [&](const std::vector<int32_t>& base, std::vector<int32_t>& scaled,
                        const EXARRAY<TTINFO_STEMRECORD>* records) {
    scaled = base;
    for (size_t i = 0; i < scaled.size(); ++i) {
      const int64_t proportional = (units + 2 * SaturatingProduct(base[i], pixels)) / (2 * units);
      const TTINFO_STEMRECORD* record =
          records && int64_t(i) < records->Count() ? &records->data()[i] : nullptr;
      if (!record || (record->ppm[0] == 0 && record->ppm[1] == 0)) {
        scaled[i] = SaturateToInt32(std::max<int64_t>(proportional, 1));
        continue;
      }
      if (ppm < record->ppm[0])
        scaled[i] = 1;
      else if (ppm < record->ppm[1])
        scaled[i] = 2;
      else if (ppm < record->ppm[2])
        scaled[i] = 3;
      else if (ppm < record->ppm[3])
        scaled[i] = 4;
      else
        scaled[i] = SaturateToInt32(std::max<int64_t>(proportional, 5));
    }
  };
  scaleStems(base_hstems, hstems, font ? &font->ttinfo.hstem_data : nullptr);
  scaleStems(base_vstems, vstems, font ? &font->ttinfo.vstem_data : nullptr);
}

namespace {

// The stem reference is dropped when the distance is more than twice the
// stem's width or less than half of it, or zero.
void CheckStemDistance(const std::vector<int32_t>& base, int32_t& stem, int32_t distance) {
  if (stem < 0 || size_t(stem) >= base.size()) return;
  const int64_t w = int64_t(base[size_t(stem)]) * 64;
  const int64_t a = Abs64(int64_t(distance));
  if (Abs64(a - w) > std::min(a, w) || a == 0) stem = -1;
}

}  // namespace

void TTH_INTERPRETER::CheckVStemDistance(int32_t& stem, int32_t distance) const {
  CheckStemDistance(base_vstems, stem, distance);
}

void TTH_INTERPRETER::CheckHStemDistance(int32_t& stem, int32_t distance) const {
  CheckStemDistance(base_hstems, stem, distance);
}

// ---- access ----

TTH_POINT& TTH_INTERPRETER::Point(int32_t i) {
  if (HasPoint(i)) return outline[size_t(i)];
  scratch_ = TTH_POINT{};
  scratch_.mode = 0;
  return scratch_;
}

const TTH_POINT& TTH_INTERPRETER::BasePoint(int32_t i) {
  if (i >= 0 && size_t(i) < base_outline.size()) return base_outline[size_t(i)];
  base_scratch_ = TTH_POINT{};
  base_scratch_.mode = 0;
  return base_scratch_;
}

TTH_ZONE TTH_INTERPRETER::TopZone(int32_t i) const {
  if (i >= 0 && size_t(i) < top_zones.size()) return top_zones[size_t(i)];
  return {};
}

TTH_ZONE TTH_INTERPRETER::BottomZone(int32_t i) const {
  if (i >= 0 && size_t(i) < bottom_zones.size()) return bottom_zones[size_t(i)];
  return {};
}
