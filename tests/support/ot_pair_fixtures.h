// Pair adjustment subtables assembled in the test (glyph pairs and class
// pairs), and a lookup made of several of them as the table readers leave it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_positioning.h"
#include "support/ot_layout_fixtures.h"

namespace ottest {

// A signed table word.
inline uint32_t S(int v) {
  return uint32_t(uint16_t(int16_t(v)));
}

struct PairRecord {
  uint32_t second;
  std::vector<int> values;  // the words of both value records
};

// Format 1: one pair set per covered glyph.
inline Bytes PairPos1(std::initializer_list<uint32_t> covered, uint16_t format1, uint16_t format2,
                      const std::vector<std::vector<PairRecord>>& sets) {
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(format1).U16(format2).U16(uint32_t(sets.size()));
  std::vector<uint32_t> holes;
  for (size_t i = 0; i < sets.size(); ++i)
    holes.push_back(t.Hole());
  for (size_t i = 0; i < sets.size(); ++i) {
    t.PatchHere(holes[i], 0);
    t.U16(uint32_t(sets[i].size()));
    for (const PairRecord& r : sets[i]) {
      t.U16(r.second);
      for (int w : r.values)
        t.U16(S(w));
    }
  }
  t.PatchHere(coverage, 0);
  Coverage1(t, covered);
  return t;
}

struct ClassOf {
  uint32_t glyph;
  uint32_t value;
};

inline void ClassDef2(Bytes& t, const std::vector<ClassOf>& entries) {
  t.U16(2).U16(uint32_t(entries.size()));
  for (const ClassOf& e : entries)
    t.Words({e.glyph, e.glyph, e.value});
}

// Format 2. values: the words of every class pair, class 1 by class 1.
inline Bytes PairPos2(std::initializer_list<uint32_t> covered, uint16_t format1, uint16_t format2,
                      const std::vector<ClassOf>& classes1, const std::vector<ClassOf>& classes2,
                      uint32_t count1, uint32_t count2, const std::vector<int>& values) {
  Bytes t;
  t.U16(2);
  const uint32_t coverage = t.Hole();
  t.U16(format1).U16(format2);
  const uint32_t definition1 = t.Hole();
  const uint32_t definition2 = t.Hole();
  t.U16(count1).U16(count2);
  for (int w : values)
    t.U16(S(w));
  t.PatchHere(coverage, 0);
  Coverage1(t, covered);
  t.PatchHere(definition1, 0);
  ClassDef2(t, classes1);
  t.PatchHere(definition2, 0);
  ClassDef2(t, classes2);
  return t;
}

// A GPOS pair lookup of the subtables, each read against the font; with
// layout data, each registers its classes there.
inline std::unique_ptr<OT_LOOKUP> PairLookup(FONT* font, const std::vector<Bytes>& subtables,
                                             OT_DATA* data = nullptr) {
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = OT_LOOKUP::kGpos;
  lookup->lookupType = 2;
  for (const Bytes& t : subtables) {
    auto pair = std::make_unique<OT_LSP_PAIR>();
    if (ReadSubtable(*pair, t, font) != 0) return nullptr;
    if (data) pair->RegisterClasses(data);
    OtAppendOwned(lookup->subtables, std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(pair)));
  }
  return lookup;
}

// The advance the lookup adds to the first glyph of the pair of glyph
// indexes, and the one it adds to the second.
inline std::pair<int32_t, int32_t> PairAdvances(const OT_LOOKUP& lookup, int32_t first,
                                                int32_t second) {
  OT_POSITION positions[2];
  positions[0].glyph = first;
  positions[1].glyph = second;
  OT_COVERAGE run;
  lookup.ApplyPositioning(run, positions, 2, nullptr, 0);
  return {positions[0].xAdvance, positions[1].xAdvance};
}

}  // namespace ottest
