// Font-wide values measured from the glyphs (alignment zones, standard stems,
// vertical dimensions), the kerning operations that run over every glyph, the
// assignment of every glyph's mask from another font, and the stepping through
// glyphs in font-window order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"

namespace {

// The reference glyph of that name, or null when the font lacks it or it has
// no nodes of its own.
GLYPH* ReferenceGlyph(FONT& font, const char* name) {
  GLYPH* g = font.GetGlyphByName(name);
  return g && g->NodeCount() > 0 ? g : nullptr;
}

// The glyph's box on master m, components included when the glyph table is
// given; false when the glyph has nothing on that master.
bool MasterBox(const GLYPH& g, int32_t m, const GLYPHTABLE* glyphs, SRECT* box) {
  g.GetBoundingRect(m, box, glyphs, 0.0);
  return !box->IsEmpty();
}

// (delta / base) <= 0.3 in floating point. A zero base makes the quotient
// infinite, or undefined when delta is 0 too; the comparison is decided as
// the infinite or undefined quotient would decide it, without dividing.
bool WithinOvershoot(int32_t delta, int32_t base) {
  if (base == 0) return delta < 0;
  return double(delta) / double(base) <= 0.3;
}

// Working table of AutoZones: 20 values per master.
using ZONETABLE = int32_t[MMSPACE::kMaxMasters][20];

// One entry of the stem tally of AutoStems.
struct STEMTALLY {
  int32_t count = 0;
  int32_t width[MMSPACE::kMaxMasters] = {};
};

constexpr size_t kMaxTallyEntries = 512;
constexpr int32_t kMaxStemSnap = 12;

// Counts one hint toward the tally: the first entry of equal master-a width,
// or a new entry while there is room. True when the hint was counted.
bool TallyHint(std::vector<STEMTALLY>& tally, const SHINT* slot, int32_t masters, int32_t a) {
  const int32_t w = std::abs(int32_t(slot[a].width));
  for (STEMTALLY& entry : tally)
    if (entry.width[a] == w) {
      ++entry.count;
      return true;
    }
  if (tally.size() >= kMaxTallyEntries) return false;
  STEMTALLY entry;
  entry.count = 1;
  for (int32_t i = 0; i < masters; ++i)
    entry.width[i] = std::abs(int32_t(slot[i].width));
  tally.push_back(entry);
  return true;
}

bool IsGhostHint(const SHINT* slot, int32_t masters) {
  for (int32_t i = 0; i < masters; ++i) {
    const int16_t w = slot[i].width;
    if (w != 21 && w != SHINT::kTopGhost && w != SHINT::kBottomGhost) return false;
  }
  return true;
}

// Picks up to `most` stems from the tally into the stem snap list of one
// direction (member `list` of every master), counting them in *num.
void ChooseStems(std::vector<STEMTALLY>& tally, int32_t counted, int32_t most, int32_t a,
                 int32_t masters, MASTERTABLE& table, int32_t (MASTERINFO::*list)[12],
                 int32_t* num) {
  if (counted <= 16 || tally.empty()) return;
  std::stable_sort(tally.begin(), tally.end(),
                   [](const STEMTALLY& x, const STEMTALLY& y) { return x.count > y.count; });
  const int32_t threshold = std::max(1, tally[0].width[a] / 15);
  most = std::min(most, int32_t(tally.size() / 5));
  for (int32_t j = 0; j < most; ++j) {
    const STEMTALLY& entry = tally[size_t(j)];
    if (FONT::NearestStemDistance(table.masters[a].*list, *num, entry.width[a]) <= threshold)
      continue;
    for (int32_t i = 0; i < masters; ++i)
      (table.masters[i].*list)[*num] = entry.width[i];
    ++*num;
  }
}

// Adds a TrueType stem for each stem snap width the table lacks: the
// horizontal table (names "Y: w") or the vertical one ("X: w").
void AppendTrueTypeStems(TTINFO& tt, bool horizontal, const int32_t* widths, int32_t num,
                         int32_t unitsPerEm) {
  for (int32_t j = 0; j < num; ++j) {
    // Stored widths are 16-bit: look the width up as it would be stored.
    const int16_t w = ClampToInt16(widths[j]);
    if ((horizontal ? tt.FindHStem(w) : tt.FindVStem(w)) >= 0) continue;
    TTINFO_STEMRECORD stem(w, unitsPerEm);
    std::snprintf(stem.name, sizeof stem.name, horizontal ? "Y: %d" : "X: %d", int(w));
    (horizontal ? tt.hstem_data : tt.vstem_data).Append(&stem, 1);
  }
}

// The number of pairs of a glyph that have a value slot: keys may run ahead
// of the values, and a key without its slot has no values yet.
int32_t PairsWithValues(const GLYPH& g) {
  return g.kerningValues ? std::min(g.kerningKeys.count, g.kerningValues->count) : 0;
}

int16_t* PairValues(const GLYPH& g, int32_t i) {
  return g.kerningValues->data() + int64_t(i) * g.kerningValues->width;
}

void DropZeroPairs(FONT& font) {
  for (GLYPH* g : font.glyphs)
    if (g) g->RemoveZeroKerning();
}

}  // namespace

void FONT::GetBlueZones(BLUEZONE* zones, int32_t* count, int32_t m) const {
  int32_t n = 0;
  if (zones && m >= 0 && m < MASTERTABLE::kMasters) {
    const MASTERINFO& master = masters.masters[m];
    const int32_t* bv = master.blue_values;
    const int32_t* ob = master.other_blues;
    // Counts from a file may exceed the arrays.
    const int32_t nb = std::clamp(info.blue_values_num, 0, int32_t(std::size(master.blue_values)));
    const int32_t no = std::clamp(info.other_blues_num, 0, int32_t(std::size(master.other_blues)));
    auto add = [&](int32_t position, int32_t height) {
      zones[n++] = BLUEZONE{int16_t(position), int16_t(height)};
    };
    if (nb > 0) add(bv[0], bv[1] - bv[0]);
    // Top zones are given from their overshoot edge down to the flat edge.
    for (int32_t i = 1; i < nb / 2; ++i)
      add(bv[2 * i + 1], bv[2 * i] - bv[2 * i + 1]);
    for (int32_t i = 0; i < no / 2; ++i)
      add(ob[2 * i], ob[2 * i + 1] - ob[2 * i]);
  }
  if (count) *count = n;
}

int FONT::GetAverageCapWidth(int32_t m) const {
  int64_t sum = 0;
  int32_t found = 0;
  for (int32_t code = 65; code <= 90; ++code)
    if (const GLYPH* g = GetGlyphByCode(code)) {
      sum += g->Width(m);
      ++found;
    }
  return found ? int(sum / found) : 0;
}

int FONT::NearestStemDistance(const int32_t* widths, int32_t count, int32_t width) {
  if (!widths || count <= 0) return 65536;
  int64_t nearest = std::numeric_limits<int64_t>::max();
  for (int32_t i = 0; i < count; ++i)
    nearest = std::min(nearest, std::abs(int64_t(width) - widths[i]));
  return int(std::min<int64_t>(nearest, std::numeric_limits<int>::max()));
}

void FONT::AutoStems(int32_t a, int32_t mostH, int32_t mostV) {
  const int32_t n = FontMasters(*this);
  if (a < 0 || a >= n) return;
  info.stem_snap_h_num = 0;
  info.stem_snap_v_num = 0;
  ttinfo.hstem_data.RemoveAll();
  ttinfo.vstem_data.RemoveAll();

  std::vector<STEMTALLY> htally;
  std::vector<STEMTALLY> vtally;
  int32_t hcounted = 0;
  int32_t vcounted = 0;
  for (const GLYPH* g : glyphs) {
    if (!g || !g->hints) continue;
    const HINTSET& set = *g->hints;
    // A hint set of another master count cannot give a width for every master.
    if (set.vhints.width != n || set.hhints.width != n) continue;
    for (int32_t j = 0; j < set.vhints.count; ++j)
      if (TallyHint(vtally, set.vhints.data() + int64_t(j) * n, n, a)) ++vcounted;
    for (int32_t j = 0; j < set.hhints.count; ++j) {
      const SHINT* slot = set.hhints.data() + int64_t(j) * n;
      if (!IsGhostHint(slot, n) && TallyHint(htally, slot, n, a)) ++hcounted;
    }
  }
  // The lists hold 12 stems.
  ChooseStems(htally, hcounted, std::clamp(mostH, 0, kMaxStemSnap), a, n, masters,
              &MASTERINFO::stem_snap_h, &info.stem_snap_h_num);
  ChooseStems(vtally, vcounted, std::clamp(mostV, 0, kMaxStemSnap), a, n, masters,
              &MASTERINFO::stem_snap_v, &info.stem_snap_v_num);

  // The most frequent stem stays first; the rest go in order of width.
  for (int32_t i = 0; i < n; ++i) {
    MASTERINFO& master = masters.masters[i];
    if (info.stem_snap_h_num > 2)
      std::sort(master.stem_snap_h + 1, master.stem_snap_h + info.stem_snap_h_num);
    if (info.stem_snap_v_num > 2)
      std::sort(master.stem_snap_v + 1, master.stem_snap_v + info.stem_snap_v_num);
  }

  const MASTERINFO& first = masters.masters[0];
  AppendTrueTypeStems(ttinfo, true, first.stem_snap_h, info.stem_snap_h_num, info.upm);
  AppendTrueTypeStems(ttinfo, false, first.stem_snap_v, info.stem_snap_v_num, info.upm);
  ttinfo.SortStemPPMs();
}

void FONT::AutoDimensions(int32_t m, int flags) {
  if (m < 0 || m >= FontMasters(*this)) return;
  struct Dimension {
    int flag;
    int32_t MASTERINFO::*value;
    bool top;  // the largest top, else the smallest bottom
    std::vector<const char*> references;
  };
  const Dimension dimensions[] = {
      {kAscender, &MASTERINFO::ascender, true, {"b", "d", "l", "k"}},
      {kDescender, &MASTERINFO::descender, false, {"p", "q", "afii10082"}},
      {kXHeight, &MASTERINFO::x_height, true, {"x", "y", "v", "w"}},
      {kCapHeight, &MASTERINFO::cap_height, true, {"H", "I", "K", "L", "B", "E", "F"}},
  };
  for (const Dimension& d : dimensions) {
    if (!(flags & d.flag)) continue;
    int32_t result = 0;
    for (const char* name : d.references) {
      const GLYPH* g = ReferenceGlyph(*this, name);
      SRECT box;
      if (!g || !MasterBox(*g, m, nullptr, &box)) continue;
      result = d.top ? std::max<int32_t>(result, box.yMax) : std::min<int32_t>(result, box.yMin);
    }
    // Only a result on the right side of the baseline is a measurement.
    if (d.top ? result > 0 : result < 0) masters.masters[m].*d.value = result;
  }
}

void FONT::AutoZones() {
  if (info.blue_values_num > 0) return;
  const int32_t n = FontMasters(*this);
  ZONETABLE z = {};
  int32_t k = 2;
  auto each = [&](std::initializer_list<const char*> names, bool withComponents, auto measure) {
    for (const char* name : names)
      if (GLYPH* g = ReferenceGlyph(*this, name)) measure(*g, withComponents ? &glyphs : nullptr);
  };
  // The largest top of the references into z[k]; true when above 0 on a master.
  auto tops = [&](std::initializer_list<const char*> names, bool withComponents) {
    each(names, withComponents, [&](const GLYPH& g, const GLYPHTABLE* table) {
      for (int32_t i = 0; i < n; ++i) {
        SRECT box;
        if (MasterBox(g, i, table, &box)) z[i][k] = std::max<int32_t>(z[i][k], box.yMax);
      }
    });
    bool found = false;
    for (int32_t i = 0; i < n; ++i)
      found = found || z[i][k] > 0;
    return found;
  };
  // The overshoot above the flat edge z[k - 1] into z[k]: a top more than 30
  // percent above the flat edge is no overshoot, and the flat edge stands.
  auto topOvershoot = [&](std::initializer_list<const char*> names) {
    bool measured = false;
    each(names, false, [&](const GLYPH& g, const GLYPHTABLE*) {
      if (!measured) ++k;
      measured = true;
      for (int32_t i = 0; i < n; ++i) {
        SRECT box;
        if (!MasterBox(g, i, nullptr, &box)) continue;
        const int32_t base = z[i][k - 1];
        const int32_t top = box.yMax;
        z[i][k] = top >= base && WithinOvershoot(top - base, base) ? std::max(z[i][k], top) : base;
      }
    });
    if (measured) ++k;
  };

  const int32_t lowest = -30 * int32_t(info.upm) / 1000;
  each({"U", "V", "afii10032", "C", "G", "O", "Theta"}, true,
       [&](const GLYPH& g, const GLYPHTABLE* table) {
         for (int32_t i = 0; i < n; ++i) {
           SRECT box;
           if (MasterBox(g, i, table, &box) && box.yMin >= lowest)
             z[i][0] = std::min<int32_t>(z[i][0], box.yMin);
         }
       });
  if (tops({"kappa", "afii10087", "y", "v", "w", "x"}, true))
    topOvershoot({"rho", "afii10065", "afii10080", "a", "c", "e", "o"});
  if (tops({"Epsilon", "E", "afii10031", "K", "L", "H", "I"}, false))
    topOvershoot({"A", "Theta", "afii10032", "C", "G", "O"});
  for (int32_t i = 0; i < n; ++i)
    std::copy(z[i], z[i] + k, masters.masters[i].blue_values);
  info.blue_values_num = k;

  if (info.other_blues_num != 0) return;
  ZONETABLE d = {};
  each({"afii10082", "rho", "p", "q"}, true, [&](const GLYPH& g, const GLYPHTABLE* table) {
    for (int32_t i = 0; i < n; ++i) {
      SRECT box;
      if (MasterBox(g, i, table, &box)) d[i][0] = std::min<int32_t>(d[i][0], box.yMin);
    }
  });
  bool found = false;
  for (int32_t i = 0; i < n; ++i)
    found = found || d[i][0] < 0;
  if (!found) return;
  bool measured = false;
  each({"eta", "afii10085", "g"}, false, [&](const GLYPH& g, const GLYPHTABLE*) {
    measured = true;
    for (int32_t i = 0; i < n; ++i) {
      SRECT box;
      if (!MasterBox(g, i, nullptr, &box)) continue;
      const int32_t base = d[i][0];
      const int32_t bottom = box.yMin;
      d[i][1] =
          bottom <= base && WithinOvershoot(bottom - base, base) ? std::min(d[i][1], bottom) : base;
    }
  });
  // Without an overshoot reference the zone is flat at the descender: an
  // overshoot left at 0 would make a zone reaching up to the baseline.
  if (!measured)
    for (int32_t i = 0; i < n; ++i)
      d[i][1] = d[i][0];
  for (int32_t i = 0; i < n; ++i) {
    masters.masters[i].other_blues[0] = d[i][1];
    masters.masters[i].other_blues[1] = d[i][0];
  }
  info.other_blues_num = 2;
}

void FONT::ClearKerning() {
  for (GLYPH* g : glyphs)
    if (g) g->ClearKerning();
}

void FONT::ResetKerning(int32_t m) {
  for (GLYPH* g : glyphs)
    if (g && g->KerningCount() > 0) g->ResetKerning(m);
}

void FONT::RemoveSmallKerning(int32_t t, int32_t m) {
  const int32_t first = m < 0 ? 0 : m;
  const int32_t last = m < 0 ? FontMasters(*this) - 1 : m;
  for (GLYPH* g : glyphs) {
    if (!g) continue;
    const int32_t pairs = PairsWithValues(*g);
    for (int32_t i = 0; i < pairs; ++i) {
      int16_t* values = PairValues(*g, i);
      for (int32_t j = first; j <= last && j < g->kerningValues->width; ++j)
        if (std::abs(int32_t(values[j])) < t) values[j] = 0;
    }
  }
  DropZeroPairs(*this);
}

void FONT::LimitKerningPairs(int32_t n, int32_t m) {
  const int32_t k = CountKerningPairs(m);
  if (k == 0) return;
  std::vector<int16_t*> listed;  // the master-m value of each non-zero pair
  listed.reserve(size_t(k));
  for (GLYPH* g : glyphs) {
    if (!g || m >= (g->kerningValues ? g->kerningValues->width : 0)) continue;
    for (int32_t i = 0; i < PairsWithValues(*g); ++i)
      if (int16_t* value = PairValues(*g, i) + m; *value != 0) listed.push_back(value);
  }
  if (n < k) {
    std::stable_sort(listed.begin(), listed.end(), [](const int16_t* x, const int16_t* y) {
      return std::abs(int32_t(*x)) > std::abs(int32_t(*y));
    });
    for (size_t i = size_t(std::max(n, 0)); i < listed.size(); ++i)
      *listed[i] = 0;
  }
  DropZeroPairs(*this);
}

int FONT::HasKerning() const {
  for (const GLYPH* g : glyphs) {
    if (!g) continue;
    const int32_t width = PairsWithValues(*g) ? std::min(g->kerningValues->width, g->Masters()) : 0;
    for (int32_t i = 0; i < PairsWithValues(*g); ++i) {
      const int16_t* values = PairValues(*g, i);
      if (std::any_of(values, values + width, [](int16_t v) { return v != 0; })) return 1;
    }
  }
  return 0;
}

int32_t FONT::CountKerningPairs(int32_t m) const {
  if (m < 0) return 0;
  int32_t count = 0;
  for (const GLYPH* g : glyphs) {
    if (!g || !g->kerningValues || m >= g->kerningValues->width) continue;
    for (int32_t i = 0; i < PairsWithValues(*g); ++i)
      if (PairValues(*g, i)[m] != 0) ++count;
  }
  return count;
}

void FONT::AssignMask(FONT* source, const WEIGHTVECTOR* weights, int flags) {
  if (!source) return;
  // A units per em of 0 (a damaged file) gives no scale to convert with: the
  // outlines are then taken as they are.
  const double scale =
      info.upm != 0 && source->info.upm != 0 ? double(info.upm) / double(source->info.upm) : 1.0;
  if (!weights) weights = &source->info.weight_vector;
  modified = 1;

  if (!(flags & kAddMissingGlyphs)) {
    for (int32_t e = 0; e < glyphs.count; ++e) {
      GLYPH* g = glyphs.data()[e];
      if (!g) continue;
      int32_t found = -1;
      const GLYPH* from = g->Name() && source->FindGlyphByName(g->Name(), &found, 1)
                              ? source->GetGlyph(found)
                              : nullptr;
      g->SetMaskFromGlyph(from, weights, scale);  // no source: the mask goes
    }
    return;
  }

  for (GLYPH* g : glyphs) {
    if (!g) continue;
    g->DeleteMask();
    g->CompareWithMask();
  }
  const int32_t n = FontMasters(*this);
  // Glyphs added below must not be visited when the source is this font.
  const int32_t sourceCount = source->glyphs.count;
  for (int32_t e = 0; e < sourceCount; ++e) {
    const GLYPH* from = source->GetGlyph(e);
    if (!from || !from->Name()) continue;
    int32_t found = -1;
    if (FindGlyphByName(from->Name(), &found, 1)) {
      if (GLYPH* g = GetGlyph(found)) g->SetMaskFromGlyph(from, weights, scale);
      continue;
    }
    GLYPH copy(*from);
    if (copy.maskSwapped) copy.SwapMask();
    copy.Decompose(&source->glyphs);
    if (copy.NodeCount() == 0) continue;
    auto added = std::make_unique<GLYPH>(n);
    added->SetName(from->Name());
    InvalidateNameIndex();
    added->SetMaskFromGlyph(&copy, weights, scale);
    WEIGHTVECTOR limited = *weights;
    limited.count = std::min(limited.count, from->Masters());
    const int32_t advance = limited.BlendShortX(&from->Metrics()[0].width, sizeof(GLYPH::METRIC));
    for (int32_t i = 0; i < n; ++i)
      added->SetWidth(i, ClampToInt16(RoundHalfDown(advance * scale)));
    AddGlyph(added.release(), 0);
  }
}

int32_t FONT::PrevGlyphInChart(int32_t g, int flags, int32_t* code) const {
  const int32_t k = FindCodeOfGlyph(g);
  int32_t result = -1;
  int32_t stepped = -1;
  if (k < 0) {
    int64_t c = int64_t(g) - 1;
    if (flags & kSkipEmpty) {
      c = std::min<int64_t>(c, glyphs.count - 1);
      while (c >= 0 && !glyphs.data()[c])
        --c;
    }
    if (c >= 0 && c < glyphs.count) result = stepped = int32_t(c);
  } else {
    int32_t c = k - 1;
    if (flags & kSkipEmpty)
      while (c >= 0 && !GetGlyphByCode(c))
        --c;
    if (c >= 0) {
      stepped = c;
      if (GetGlyphByCode(c)) result = GlyphIndexAtCode(c);
    }
  }
  if (code) *code = stepped;
  return result;
}

int32_t FONT::NextGlyphInChart(int32_t g, int flags, int32_t* code) const {
  const int32_t k = FindCodeOfGlyph(g);
  int32_t result = -1;
  int32_t stepped = -1;
  if (k < 0) {
    int64_t c = int64_t(g) + 1;
    if (flags & kSkipEmpty)
      while (c >= 0 && c < glyphs.count && !glyphs.data()[c])
        ++c;
    if (c >= 0 && c < glyphs.count) result = stepped = int32_t(c);
  } else {
    int32_t c = k + 1;
    if (flags & kSkipEmpty)
      while (c <= last_code && !GetGlyphByCode(c))
        ++c;
    if (c <= last_code) {
      stepped = c;
      if (GetGlyphByCode(c)) result = GlyphIndexAtCode(c);
    }
  }
  if (code) *code = stepped;
  return result;
}
