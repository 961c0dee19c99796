// One small subtable of every kind the layout model reads, over one font of
// named glyphs. The feature-text check compiles what each writes, and the
// fuzz target's seeds are made from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/ot_layout_fixtures.h"

namespace ottest {

// Glyph indexes of the fixture font.
enum : uint32_t {
  kNotdef,
  kSpace,
  kA,
  kB,
  kC,
  kCapA,
  kCapB,
  kCapC,
  kF,
  kI,
  kL,
  kFF,
  kFI,
  kFFI,
  kFL,
  kCapV,
  kCapT,
  kO,
  kAcute,
  kGrave,
  kAalt1,
  kAalt2,
  kE,
  kGlyphCount
};

inline std::vector<std::string> SubtableFixtureGlyphNames() {
  return {".notdef", "space", "a",         "b",         "c",      "A",      "B",   "C",
          "f",       "i",     "l",         "f_f",       "f_i",    "f_f_i",  "f_l", "V",
          "T",       "o",     "acutecomb", "gravecomb", "a.alt1", "a.alt2", "e"};
}

// The glyphs above, in order, at the indexes of the enum.
inline std::unique_ptr<FONT> SubtableFixtureFont() {
  auto font = FontOf({});
  for (const std::string& name : SubtableFixtureGlyphNames()) {
    auto* g = new GLYPH(1);
    g->SetName(name.c_str());
    font->glyphs.Append(&g, 1);
  }
  font->InvalidateNameIndex();
  return font;
}

struct SubtableFixture {
  const char* name;
  int16_t tableKind;  // 1 GPOS, 2 GSUB
  int16_t lookupType;
  std::vector<uint8_t> bytes;
};

// Lookup 0 of the fixture layout is the first single substitution; the
// contextual fixtures send their input positions to it.
inline std::vector<SubtableFixture> SubtableFixtures() {
  std::vector<SubtableFixture> all;
  auto add = [&all](const char* name, int16_t kind, int16_t type, const Bytes& t) {
    all.push_back({name, kind, type, t.b});
  };
  {  // a b c -> A B C by a delta
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.U16(kCapA - kA);
    t.PatchHere(cov, 0);
    Coverage1(t, {kA, kB, kC});
    add("single substitution by delta", 2, 1, t);
  }
  {  // a -> a.alt1, e -> A
    Bytes t;
    t.U16(2);
    const uint32_t cov = t.Hole();
    t.Words({2, kAalt1, kCapA});
    t.PatchHere(cov, 0);
    Coverage1(t, {kA, kE});
    add("single substitution by list", 2, 1, t);
  }
  {  // f_i -> f i
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.U16(1);
    const uint32_t seq = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kFI});
    t.PatchHere(seq, 0);
    t.Words({2, kF, kI});
    add("multiple substitution", 2, 2, t);
  }
  {  // a -> a.alt1 a.alt2, e -> A
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.U16(2);
    const uint32_t set0 = t.Hole();
    const uint32_t set1 = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kA, kE});
    t.PatchHere(set0, 0);
    t.Words({2, kAalt1, kAalt2});
    t.PatchHere(set1, 0);
    t.Words({1, kCapA});
    add("alternate substitution", 2, 3, t);
  }
  {  // f f i -> f_f_i, f f -> f_f, f i -> f_i, f l -> f_l
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.U16(1);
    const uint32_t set = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kF});
    t.PatchHere(set, 0);
    const uint32_t setBase = t.Here();
    t.U16(4);
    uint32_t lig[4];
    for (uint32_t& h : lig)
      h = t.Hole();
    t.PatchHere(lig[0], setBase);
    t.Words({kFFI, 3, kF, kI});
    t.PatchHere(lig[1], setBase);
    t.Words({kFF, 2, kF});
    t.PatchHere(lig[2], setBase);
    t.Words({kFI, 2, kI});
    t.PatchHere(lig[3], setBase);
    t.Words({kFL, 2, kL});
    add("ligature substitution", 2, 4, t);
  }
  {  // b [a]' c: lookup 0
    Bytes t;
    t.U16(3);
    t.U16(1);
    const uint32_t back = t.Hole();
    t.U16(1);
    const uint32_t in = t.Hole();
    t.U16(1);
    const uint32_t ahead = t.Hole();
    t.Words({1, 0, 0});
    t.PatchHere(back, 0);
    Coverage1(t, {kB});
    t.PatchHere(in, 0);
    Coverage1(t, {kA, kB});
    t.PatchHere(ahead, 0);
    Coverage1(t, {kC});
    add("chained context", 2, 6, t);
  }
  {  // a' b: lookup 0, by rule sets
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.U16(1);
    const uint32_t set = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kA});
    t.PatchHere(set, 0);
    const uint32_t setBase = t.Here();
    t.U16(1);
    const uint32_t rule = t.Hole();
    t.PatchHere(rule, setBase);
    t.Words({2, 1, kB, 0, 0});
    add("context by glyphs", 2, 5, t);
  }
  {  // class 1 (a) then class 2 (b c): lookup 0 on the first
    Bytes t;
    t.U16(2);
    const uint32_t cov = t.Hole();
    const uint32_t classes = t.Hole();
    t.U16(2);
    t.U16(0);
    const uint32_t set = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kA});
    t.PatchHere(classes, 0);
    t.Words({2, 2, kA, kA, 1, kB, kC, 2});
    t.PatchHere(set, 0);
    const uint32_t setBase = t.Here();
    t.U16(1);
    const uint32_t rule = t.Hole();
    t.PatchHere(rule, setBase);
    t.Words({2, 1, 2, 0, 0});
    add("context by classes", 2, 5, t);
  }
  {  // [a b] [a b c]': lookup 0 on the second
    Bytes t;
    t.Words({3, 2, 1});
    const uint32_t in0 = t.Hole();
    const uint32_t in1 = t.Hole();
    t.Words({1, 0});
    t.PatchHere(in0, 0);
    Coverage1(t, {kA, kB});
    t.PatchHere(in1, 0);
    Coverage1(t, {kA, kB, kC});
    add("context by coverages", 2, 5, t);
  }
  {  // a b c: advance 50
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.Words({4, 50});
    t.PatchHere(cov, 0);
    Coverage1(t, {kA, kB, kC});
    add("single positioning, one value", 1, 1, t);
  }
  {  // A: placement 10 advance 20; V: placement -5 advance 30
    Bytes t;
    t.U16(2);
    const uint32_t cov = t.Hole();
    t.Words({5, 2, 10, 20, 0xFFFB, 30});
    t.PatchHere(cov, 0);
    Coverage1(t, {kCapA, kCapV});
    add("single positioning, a value each", 1, 1, t);
  }
  {  // A V -80, T o -60
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.Words({4, 0, 2});
    const uint32_t set0 = t.Hole();
    const uint32_t set1 = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kCapA, kCapT});
    t.PatchHere(set0, 0);
    t.Words({1, kCapV, uint32_t(-80) & 0xFFFF});
    t.PatchHere(set1, 0);
    t.Words({1, kO, uint32_t(-60) & 0xFFFF});
    add("pair positioning by glyphs", 1, 2, t);
  }
  {  // classes: {A} {T} against {V} {o}
    Bytes t;
    t.U16(2);
    const uint32_t cov = t.Hole();
    t.Words({4, 0});
    const uint32_t def1 = t.Hole();
    const uint32_t def2 = t.Hole();
    t.Words({3, 3});
    for (int32_t v : {0, 0, 0, 0, -40, -20, 0, -30, -50})
      t.U16(uint32_t(v) & 0xFFFF);
    t.PatchHere(cov, 0);
    Coverage1(t, {kCapA, kCapT, kCapV});
    t.PatchHere(def1, 0);
    t.Words({2, 2, kCapA, kCapA, 1, kCapT, kCapT, 2});
    t.PatchHere(def2, 0);
    t.Words({2, 2, kCapV, kCapV, 1, kO, kO, 2});
    add("pair positioning by classes", 1, 2, t);
  }
  {  // A V with a placement: not a single number
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.Words({5, 0, 1});
    const uint32_t set0 = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kCapA});
    t.PatchHere(set0, 0);
    t.Words({1, kCapV, 15, uint32_t(-80) & 0xFFFF});
    add("pair positioning with a placement", 1, 2, t);
  }
  {  // a: entry (100, 0), exit (500, 0)
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.U16(1);
    const uint32_t entry = t.Hole();
    const uint32_t exit = t.Hole();
    t.PatchHere(cov, 0);
    Coverage1(t, {kA});
    t.PatchHere(entry, 0);
    t.Words({1, 100, 0});
    t.PatchHere(exit, 0);
    t.Words({2, 500, 0, 3});
    add("cursive attachment", 1, 3, t);
  }
  {  // acutecomb class 0, gravecomb class 1 on a and e
    Bytes t;
    t.U16(1);
    const uint32_t marks = t.Hole();
    const uint32_t bases = t.Hole();
    t.U16(2);
    const uint32_t markArray = t.Hole();
    const uint32_t baseArray = t.Hole();
    t.PatchHere(marks, 0);
    Coverage1(t, {kAcute, kGrave});
    t.PatchHere(bases, 0);
    Coverage1(t, {kA, kE});
    t.PatchHere(markArray, 0);
    const uint32_t markBase = t.Here();
    t.U16(2);
    t.U16(0);
    const uint32_t m0 = t.Hole();
    t.U16(1);
    const uint32_t m1 = t.Hole();
    t.PatchHere(m0, markBase);
    t.Words({1, 120, 500});
    t.PatchHere(m1, markBase);
    t.Words({1, 80, 500});
    t.PatchHere(baseArray, 0);
    const uint32_t baseBase = t.Here();
    t.U16(2);
    uint32_t anchors[4];
    for (uint32_t& h : anchors)
      h = t.Hole();
    for (int k = 0; k < 4; ++k) {
      t.PatchHere(anchors[k], baseBase);
      t.Words({1, uint32_t(200 + 10 * k), 520});
    }
    add("mark to base", 1, 4, t);
  }
  return all;
}

}  // namespace ottest
