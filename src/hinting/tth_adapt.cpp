// Re-targeting a glyph's hinting program to another font's zones and stems.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hint_replacement.h"

namespace {

// The alignment values hold the baseline zone and five more bottom zones
// (BlueValues' first pair and OtherBlues' five), and six top zones (the
// other BlueValues pairs): a zone appended beyond that could not be written
// back, and the program would name a zone the font does not keep.
constexpr size_t kMaxBottomZones = 6;
constexpr size_t kMaxTopZones = 6;
constexpr size_t kMaxStems = 12;

// Where a source zone went in the target. A zone is kept by its list and its
// index there, not by its number across both lists: appending a bottom zone
// renumbers every top zone in that numbering.
struct ZONE_TARGET {
  enum : int8_t { kUnmapped, kMapped, kNoRoom };
  int8_t state = kUnmapped;
  bool top = false;
  int32_t index = 0;
};

constexpr int32_t kStemUnmapped = INT32_MIN;

// The base zone of a number across both lists (bottom zones first); null
// past them.
const TTH_ZONE* CombinedZone(const TTH_INTERPRETER& in, int32_t n, bool* top) {
  if (n < 0) return nullptr;
  const size_t i = size_t(n);
  if (i < in.base_bottom_zones.size()) {
    *top = false;
    return &in.base_bottom_zones[i];
  }
  const size_t j = i - in.base_bottom_zones.size();
  if (j < in.base_top_zones.size()) {
    *top = true;
    return &in.base_top_zones[j];
  }
  return nullptr;
}

// The span a zone covers: a top zone reaches up from its position, a bottom
// zone down.
void ZoneExtent(const TTH_ZONE& z, bool top, int32_t* a, int32_t* b) {
  *a = z.position;
  *b = SaturateToInt32(top ? int64_t(z.position) + z.width : int64_t(z.position) - z.width);
}

const EXARRAY<TTINFO_STEMRECORD>* StemRecords(const FONT* f, bool horizontal) {
  if (!f) return nullptr;
  return horizontal ? &f->ttinfo.hstem_data : &f->ttinfo.vstem_data;
}

// 1 when both stems exist, have one width and their records agree on the
// sizes from which they are 2 to 5 pixels wide.
int CompareStems(const std::vector<int32_t>& mine, const EXARRAY<TTINFO_STEMRECORD>* myRecords,
                 int32_t a, const std::vector<int32_t>& theirs,
                 const EXARRAY<TTINFO_STEMRECORD>* theirRecords, int32_t b) {
  if (a < 0 || b < 0 || size_t(a) >= mine.size() || size_t(b) >= theirs.size()) return 0;
  if (!myRecords || !theirRecords || a >= myRecords->Count() || b >= theirRecords->Count())
    return 0;
  if (mine[size_t(a)] != theirs[size_t(b)]) return 0;
  const TTINFO_STEMRECORD& r = myRecords->data()[a];
  const TTINFO_STEMRECORD& s = theirRecords->data()[b];
  return std::equal(r.ppm, r.ppm + 4, s.ppm) ? 1 : 0;
}

// The pair of alignment values a zone is written to: BlueValues pair 0 for
// the baseline zone, OtherBlues for the further bottom zones, the BlueValues
// pairs after the first for the top zones. Null past the arrays.
int32_t* ZoneSlot(MASTERINFO& m, bool top, size_t index) {
  if (top) return index < kMaxTopZones ? &m.blue_values[2 + 2 * index] : nullptr;
  if (index == 0) return &m.blue_values[0];
  return index < kMaxBottomZones ? &m.other_blues[2 * (index - 1)] : nullptr;
}

// Writes the zones to a master's alignment values; the values' counts are
// those of the last call (every master gets the same layout).
void WriteZones(MASTERINFO& m, const std::vector<TTH_ZONE>& bottoms,
                const std::vector<TTH_ZONE>& tops, int32_t* blues, int32_t* others) {
  *blues = 0;
  *others = 0;
  // Without a bottom zone the first top zone would read back as the
  // baseline zone.
  if (bottoms.empty()) return;
  for (size_t k = 0; k < bottoms.size() && k < kMaxBottomZones; ++k) {
    const TTH_ZONE& z = bottoms[k];
    int32_t* slot = ZoneSlot(m, false, k);
    slot[0] = SaturateToInt32(int64_t(z.position) - z.width);
    slot[1] = z.position;
    *(k == 0 ? blues : others) += 2;
  }
  for (size_t k = 0; k < tops.size() && k < kMaxTopZones; ++k) {
    const TTH_ZONE& z = tops[k];
    int32_t* slot = ZoneSlot(m, true, k);
    slot[0] = z.position;
    slot[1] = SaturateToInt32(int64_t(z.position) + z.width);
    *blues += 2;
  }
}

}  // namespace

int TTH_INTERPRETER::CompareZone(const TTH_INTERPRETER& other, int32_t a, int32_t b) const {
  bool aTop = false, bTop = false;
  const TTH_ZONE* A = CombinedZone(*this, a, &aTop);
  const TTH_ZONE* B = CombinedZone(other, b, &bTop);
  if (!A || !B) return 0;
  if (*A == *B) return 1;
  // The same zone described from its other edge.
  if (int64_t(A->position) == int64_t(B->position) + B->width &&
      int64_t(A->width) == -int64_t(B->width))
    return 1;
  if (aTop != bTop) return 0;
  if (A->position == B->position) return A->width <= B->width ? 3 : 2;
  // Overlap of what the zones cover: a bottom zone reaches below its
  // position, so its span is not position..position + width. A zero-width
  // zone strictly inside the other counts as overlapping.
  int32_t a1, a2, b1, b2;
  ZoneExtent(*A, aTop, &a1, &a2);
  ZoneExtent(*B, bTop, &b1, &b2);
  return IntervalsOverlap(a1, a2, b1, b2) ? 3 : 0;
}

int TTH_INTERPRETER::CompareHStem(const TTH_INTERPRETER& other, int32_t a, int32_t b) const {
  return CompareStems(base_hstems, StemRecords(font, true), a, other.base_hstems,
                      StemRecords(other.font, true), b);
}

int TTH_INTERPRETER::CompareVStem(const TTH_INTERPRETER& other, int32_t a, int32_t b) const {
  return CompareStems(base_vstems, StemRecords(font, false), a, other.base_vstems,
                      StemRecords(other.font, false), b);
}

void TTH_INTERPRETER::AdaptProgram(FONT* sourceFont, GLYPH* g) {
  // Appended stems and zones go into the target font: without one there is
  // nowhere to keep them.
  if (!sourceFont || !g || g->hintingProgram.empty() || !font) return;
  problems.clear();

  TTH_INTERPRETER source;
  source.SetFont(sourceFont);
  source.SetGlyph(g);
  source.LoadProgram(g);

  // The maps cover exactly the source's lists; a program naming a zone or a
  // stem past them is reported, not followed.
  const size_t sourceBottoms = source.base_bottom_zones.size();
  std::vector<ZONE_TARGET> zoneMap(sourceBottoms + source.base_top_zones.size());
  std::vector<int32_t> hstemMap(source.base_hstems.size(), kStemUnmapped);
  std::vector<int32_t> vstemMap(source.base_vstems.size(), kStemUnmapped);

  // Zones added or widened here, by list and index: the other masters take
  // their values from the first master's.
  const size_t bottomsBefore = base_bottom_zones.size();
  const size_t topsBefore = base_top_zones.size();
  std::vector<bool> bottomChanged(bottomsBefore, false), topChanged(topsBefore, false);

  auto report = [&](size_t i, const TTH_COMMAND& c) {
    problems.push_back(TTH_PROBLEM{kProblemBadIndex, int32_t(i), c.IsHorizontal() ? 1 : 0});
  };

  // Finds or makes the target zone for source zone n; the result's state is
  // kMapped or kNoRoom.
  auto mapZone = [&](int32_t n) -> ZONE_TARGET {
    bool top = false;
    const TTH_ZONE* zone = CombinedZone(source, n, &top);
    std::vector<TTH_ZONE>& list = top ? base_top_zones : base_bottom_zones;
    std::vector<bool>& changed = top ? topChanged : bottomChanged;
    // Only zones of the command's own kind: an equal zone of the other kind
    // would leave an ALIGNTOP naming a bottom zone's index.
    const int32_t first = top ? int32_t(base_bottom_zones.size()) : 0;
    for (size_t k = 0; k < list.size(); ++k) {
      const int result = CompareZone(source, first + int32_t(k), n);
      if (result <= 0) continue;
      if (result == 3) {
        TTH_ZONE& t = list[k];
        const TTH_ZONE before = t;
        if (top) {
          const int64_t position = std::min(t.position, zone->position);
          const int64_t upper =
              std::max(int64_t(t.position) + t.width, int64_t(zone->position) + zone->width);
          t = TTH_ZONE{int32_t(position), SaturateToInt32(upper - position)};
        } else {
          const int64_t position = std::max(t.position, zone->position);
          const int64_t lower =
              std::min(int64_t(t.position) - t.width, int64_t(zone->position) - zone->width);
          t = TTH_ZONE{int32_t(position), SaturateToInt32(position - lower)};
        }
        if (!(t == before)) changed[k] = true;
      }
      return ZONE_TARGET{ZONE_TARGET::kMapped, top, int32_t(k)};
    }
    // A top zone written while there is no bottom zone would be read back as
    // the baseline zone.
    const bool room = top ? list.size() < kMaxTopZones && !base_bottom_zones.empty()
                          : list.size() < kMaxBottomZones;
    if (!room) return ZONE_TARGET{ZONE_TARGET::kNoRoom, top, 0};
    // The font keeps its per-size zone corrections by the number across both
    // lists. One whose number names no zone is left from a zone that is gone:
    // the new zone would take it, or a shifted correction would land on it.
    const int32_t bottoms = int32_t(base_bottom_zones.size());
    const int32_t tops = int32_t(base_top_zones.size());
    EXARRAY<PPMRECORD>& records = font->ttinfo.ppm_records;
    for (int32_t r = records.Count() - 1; r >= 0; --r)
      if (records.data()[r].first_key >= bottoms + tops) records.RemoveAt(r, 1, false);
    if (!top) {
      // The top zones move up by one, and so do their corrections.
      for (int32_t r = 0; r < records.Count(); ++r) {
        PPMRECORD& record = records.data()[r];
        if (record.first_key >= bottoms && record.first_key < bottoms + tops &&
            record.first_key < INT16_MAX)
          ++record.first_key;
      }
    }
    list.push_back(*zone);
    changed.push_back(true);
    return ZONE_TARGET{ZONE_TARGET::kMapped, top, int32_t(list.size() - 1)};
  };

  // The target stem for source stem s, appending it with its record when the
  // target lacks it; -2 when there is no room.
  auto mapStem = [&](bool horizontal, int32_t s) -> int32_t {
    std::vector<int32_t>& stems = horizontal ? base_hstems : base_vstems;
    for (size_t k = 0; k < stems.size(); ++k) {
      const int same =
          horizontal ? CompareHStem(source, int32_t(k), s) : CompareVStem(source, int32_t(k), s);
      if (same == 1) return int32_t(k);
    }
    if (stems.size() >= kMaxStems) return -2;
    const std::vector<int32_t>& sourceStems = horizontal ? source.base_hstems : source.base_vstems;
    stems.push_back(sourceStems[size_t(s)]);
    const EXARRAY<TTINFO_STEMRECORD>* from = StemRecords(sourceFont, horizontal);
    TTINFO_STEMRECORD record;
    if (s < from->Count())
      record = from->data()[s];
    else
      record.width = int16_t(std::clamp(sourceStems[size_t(s)], 0, int32_t(INT16_MAX)));
    (horizontal ? font->ttinfo.hstem_data : font->ttinfo.vstem_data).Append(&record, 1);
    return int32_t(stems.size() - 1);
  };

  // The bottom zones first: a saved program holds its ALIGNTOP commands
  // before its ALIGNBOTTOM ones, and a top zone has no room in a target
  // without bottom zones until the program's bottom zone is there.
  for (const std::unique_ptr<TTH_COMMAND>& c : source.commands) {
    if (c->code != tth::ALIGNBOTTOM) continue;
    const int32_t index = c->parameters[1];
    if (index < 0 || size_t(index) >= sourceBottoms) continue;  // reported below
    ZONE_TARGET& entry = zoneMap[size_t(index)];
    if (entry.state == ZONE_TARGET::kUnmapped) entry = mapZone(index);
  }

  for (size_t i = 0; i < source.commands.size(); ++i) {
    TTH_COMMAND& c = *source.commands[i];
    switch (c.code) {
      case tth::ALIGNTOP:
      case tth::ALIGNBOTTOM: {
        const bool top = c.code == tth::ALIGNTOP;
        const int32_t index = c.parameters[1];
        const size_t count = top ? source.base_top_zones.size() : sourceBottoms;
        if (index < 0 || size_t(index) >= count) {
          report(i, c);
          break;
        }
        ZONE_TARGET& entry = zoneMap[(top ? sourceBottoms : 0) + size_t(index)];
        if (entry.state == ZONE_TARGET::kUnmapped)
          entry = mapZone(int32_t((top ? sourceBottoms : 0) + size_t(index)));
        if (entry.state == ZONE_TARGET::kMapped) {
          c.parameters[1] = entry.index;
          break;
        }
        // No room for the zone: the point keeps only its rounding to the grid.
        std::unique_ptr<TTH_COMMAND> align = source.CreateCommand(tth::ALIGNV);
        align->parameters[0] = c.parameters[0];
        align->parameters[1] = 0;
        source.commands[i] = std::move(align);
        break;
      }
      case tth::SINGLELINKH:
      case tth::DOUBLELINKH:
      case tth::SINGLELINKV:
      case tth::DOUBLELINKV: {
        const bool horizontal = c.code == tth::SINGLELINKV || c.code == tth::DOUBLELINKV;
        const int32_t s = c.parameters[2];
        if (s < 0) break;
        std::vector<int32_t>& map = horizontal ? hstemMap : vstemMap;
        if (size_t(s) >= map.size()) {
          report(i, c);
          break;
        }
        if (map[size_t(s)] == kStemUnmapped) map[size_t(s)] = mapStem(horizontal, s);
        c.parameters[2] = map[size_t(s)];
        break;
      }
      default:
        break;
    }
  }

  // The alignment values are rewritten only when a zone was widened or
  // appended: read back, the values of a font without BlueValues would move
  // between the lists.
  const bool zonesChanged =
      std::find(bottomChanged.begin(), bottomChanged.end(), true) != bottomChanged.end() ||
      std::find(topChanged.begin(), topChanged.end(), true) != topChanged.end();
  if (zonesChanged) {
    const int32_t blueCount = font->info.blue_values_num;
    const int32_t otherCount = font->info.other_blues_num;
    int32_t blues = 0, others = 0;
    WriteZones(font->masters.masters[0], base_bottom_zones, base_top_zones, &blues, &others);
    // Every other master takes the first master's zones that are new or
    // wider and keeps its own for the rest, in the layout the first master
    // now has: the counts are font-wide.
    const int32_t masters = FontMasters(*font);
    for (int32_t m = 1; m < masters; ++m) {
      MASTERINFO& master = font->masters.masters[m];
      std::vector<TTH_ZONE> bottoms, tops;
      ReadMasterZones(master, blueCount, otherCount, &bottoms, &tops);
      for (bool top : {false, true}) {
        const std::vector<TTH_ZONE>& firsts = top ? base_top_zones : base_bottom_zones;
        const std::vector<bool>& changed = top ? topChanged : bottomChanged;
        std::vector<TTH_ZONE>& own = top ? tops : bottoms;
        own.resize(firsts.size(), TTH_ZONE{});
        for (size_t k = 0; k < firsts.size(); ++k)
          if (k >= changed.size() || changed[k]) own[k] = firsts[k];
      }
      int32_t sameBlues = 0, sameOthers = 0;  // as the first master's
      WriteZones(master, bottoms, tops, &sameBlues, &sameOthers);
    }
    font->info.blue_values_num = blues;
    font->info.other_blues_num = others;
  }

  source.SaveProgram(g);
}
