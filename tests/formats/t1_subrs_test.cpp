/*
 * Checks how a T1ESTREAM prepares its Type 1 subroutines and per-glyph hint code, by building
 * small fonts in memory and comparing disassembled charstring text. BuildFixedSubrs,
 * BuildBlendSubrs and BuildHintSubrs add to one list, s.subrs, so the call order settles the
 * numbers: fixed ones are 0 to 4, and blend or hint subroutines follow from 5. A glyph's first
 * hint set becomes a plain block in s.hintBlocks, while later sets become encrypted subroutines
 * whose numbers are kept in s.hintSubrLists. s.glyphHints ties a glyph to its block and list by
 * index, and the helpers below turn those indices back into readable text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/outline_fixtures.h"
#include "support/t1_decode.h"

namespace {

using fixtures::AddNode;
using Pairs = std::vector<std::pair<int, int>>;  // one (position, width) per master

// The charstring text of an encrypted subroutine, lead bytes checked.
std::string SubrText(const T1ESTREAM::SUBR& subr) {
  // 4330 is the starting key of Type 1 charstring encryption, which subroutine bodies share with
  // glyph charstrings.
  const std::vector<uint8_t> plain = t1test::Decrypt(subr.bytes, 4330);
  // The size is tested first so that the four-byte comparison cannot run past a short body. The
  // same four bytes are then skipped, as they are not charstring code.
  if (plain.size() < 4 || std::string(plain.begin(), plain.begin() + 4) != "1234")
    return "<no lead bytes>";
  return t1test::Disassemble(plain, 4);
}

// Hint blocks are stored unencrypted and without lead bytes, so disassembly starts at 0. A
// negative index, whether -1 or the -2 of HintsFor, gives the "<no block>" text.
std::string BlockText(const T1ESTREAM& s, int32_t block) {
  if (block < 0 || size_t(block) >= s.hintBlocks.size()) return "<no block>";
  return t1test::Disassemble(s.hintBlocks[size_t(block)], 0);
}

// A glyph of `masters` masters: a square from (left + 10 m, 0) of side 400,
// and a fifth node so that the outline has more nodes than a square.
GLYPH* AddGlyph(FONT& font, int masters, int left) {
  auto* g = new GLYPH(masters);
  AddNode(*g, nMOVE, [left](int, int m) { return SPOINT::Wrap(left + 10 * m, 0); });
  AddNode(*g, nLINE, [left](int, int m) { return SPOINT::Wrap(left + 400 + 10 * m, 0); });
  AddNode(*g, nLINE, [left](int, int m) { return SPOINT::Wrap(left + 400 + 10 * m, 400); });
  AddNode(*g, nLINE, [left](int, int m) { return SPOINT::Wrap(left + 200 + 10 * m, 500); });
  AddNode(*g, nLINE, [left](int, int m) { return SPOINT::Wrap(left + 10 * m, 400); });
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, 600);
  font.glyphs.Append(&g, 1);
  return g;
}

// Adds one hint in direction 1 (horizontal) or 2 (vertical), creating the hint set on first use.
// The order of calls matters, because replacement tables name a hint by its index within its
// direction.
void AddHint(GLYPH& g, int direction, const Pairs& perMaster) {
  if (!g.hints) g.hints = std::make_unique<HINTSET>(g.Masters());
  std::vector<SHINT> values;
  for (auto [p, w] : perMaster)
    values.emplace_back(int16_t(p), int16_t(w));
  // The count of 1 is in hints, not in values: one hint is made of one SHINT per master, so
  // perMaster needs as many pairs as the glyph has masters.
  g.hints->Hints(direction).Append(values.data(), 1);
}

// Horizontal hints A (100, 50) and C (300, 60), vertical hint B (150, 40).
void AddHintsACB(GLYPH& g) {
  AddHint(g, 1, {{100, 50}});
  AddHint(g, 1, {{300, 60}});
  AddHint(g, 2, {{150, 40}});
}

// Appends to the table rather than replacing it, and reads g.hints unchecked, so AddHint or a new
// HINTSET must come first.
void SetTable(GLYPH& g, std::initializer_list<REPLACERECORD> table) {
  for (const REPLACERECORD& r : table)
    g.hints->replaceTable.Append(&r, 1);
}

// Gives -2 for a glyph that BuildHintSubrs never recorded, which keeps it apart from the -1 of a
// glyph that was recorded but has no block or no list.
T1ESTREAM::GLYPHHINTS HintsFor(const T1ESTREAM& s, const GLYPH* g) {
  const auto found = s.glyphHints.find(g);
  if (found == s.glyphHints.end()) return {-2, -2};
  return found->second;
}

// ---- fixed and blend subroutines ----

TEST(T1Subrs, OneMasterFontWithoutReplacementHasTheFiveFixedSubroutines) {
  FONT font(0);
  GLYPH* g = AddGlyph(font, 1, 50);
  AddHint(*g, 1, {{100, 50}});
  AddHint(*g, 1, {{300, 50}});
  T1ESTREAM s(1);
  s.BuildFixedSubrs();
  s.BuildBlendSubrs();
  s.BuildHintSubrs(font, 0);
  ASSERT_EQ(s.subrs.size(), 5u);
  const char* const bodies[] = {
      "3 0 callothersubr pop pop setcurrentpoint return",
      "0 1 callothersubr return",
      "0 2 callothersubr return",
      "return",
      "1 3 callothersubr pop callsubr return",
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.subrs[i].number, int32_t(i));
    EXPECT_EQ(SubrText(s.subrs[i]), bodies[i]) << "subroutine " << i;
  }
  EXPECT_TRUE(s.hintSubrLists.empty());
  // With no replacement table all the hints go into the block in the order they were added, and
  // nothing is added to the subroutine list.
  EXPECT_EQ(BlockText(s, HintsFor(s, g).block), "100 50 hstem 300 50 hstem");
}

// Subroutines 14 to 18 of callothersubr return 1, 2, 3, 4 and 6 blended values, and the body pops
// that many. The leading number is the operand count, masters times values: three masters blending
// two values take 3 * 2 = 6.
TEST(T1Subrs, BlendSubroutinesByMasterCount) {
  struct Case {
    const char* meaning;
    int masters;
    std::vector<const char*> bodies;  // subroutines 5 on
  };
  const Case cases[] = {
      {"one master gets none", 1, {}},
      {"two masters: five, up to six values",
       2,
       {"2 14 callothersubr pop return", "4 15 callothersubr pop pop return",
        "6 16 callothersubr pop pop pop return", "8 17 callothersubr pop pop pop pop return",
        "12 18 callothersubr pop pop pop pop pop pop return"}},
      {"three masters: four",
       3,
       {"3 14 callothersubr pop return", "6 15 callothersubr pop pop return",
        "9 16 callothersubr pop pop pop return", "12 17 callothersubr pop pop pop pop return"}},
      {"four masters: four",
       4,
       {"4 14 callothersubr pop return", "8 15 callothersubr pop pop return",
        "12 16 callothersubr pop pop pop return", "16 17 callothersubr pop pop pop pop return"}},
      {"five masters: two",
       5,
       {"5 14 callothersubr pop return", "10 15 callothersubr pop pop return"}},
      {"eight masters: two",
       8,
       {"8 14 callothersubr pop return", "16 15 callothersubr pop pop return"}},
      {"nine masters: one", 9, {"9 14 callothersubr pop return"}},
      {"sixteen masters: one", 16, {"16 14 callothersubr pop return"}},
  };
  for (const Case& c : cases) {
    T1ESTREAM s(1);
    s.masterCount = c.masters;
    s.BuildFixedSubrs();
    s.BuildBlendSubrs();
    ASSERT_EQ(s.subrs.size(), 5 + c.bodies.size()) << c.meaning;
    for (size_t j = 0; j < c.bodies.size(); ++j) {
      EXPECT_EQ(s.subrs[5 + j].number, int32_t(5 + j)) << c.meaning;
      EXPECT_EQ(SubrText(s.subrs[5 + j]), c.bodies[j]) << c.meaning << ", subroutine " << 5 + j;
    }
  }
}

// ---- hint blocks and hint subroutines ----

TEST(T1Subrs, ReplacementGroupsBecomeSubroutinesCalledAtTheirPoints) {
  // The table: A, B, a replace point at node 7, C, B.
  FONT font(0);
  AddGlyph(font, 1, 0);  // a glyph without hints before it
  GLYPH* g = AddGlyph(font, 1, 50);
  // AddGlyph made nodes 0 to 4, so these are 5 to 7 and the replace point falls on the last node.
  // Their x values of 60 to 62 leave the left edge at 50, on which the expected vertical stems
  // depend.
  for (int i = 0; i < 3; ++i)
    AddNode(*g, nLINE, {{60 + i, 100}});
  AddHintsACB(*g);
  // In a record the first value is a direction and the second a hint index in that direction,
  // except that 255 marks a replace point and the second value is then a node. So {1, 1} is hint
  // C, and {255, 7} ends the first group.
  SetTable(*g, {{1, 0}, {2, 0}, {255, 7}, {1, 1}, {2, 0}});
  T1ESTREAM s(1);
  s.BuildFixedSubrs();
  s.BuildHintSubrs(font, 0);

  const T1ESTREAM::GLYPHHINTS hints = HintsFor(s, g);
  // Vertical stems are relative to the side bearing (the box's left edge, 50).
  EXPECT_EQ(BlockText(s, hints.block), "100 50 hstem 100 40 vstem");
  ASSERT_EQ(s.subrs.size(), 6u);
  EXPECT_EQ(SubrText(s.subrs[5]), "300 60 hstem 100 40 vstem return");
  ASSERT_GE(hints.list, 0);
  // GLYPHHINTS holds an index into hintSubrLists, not a subroutine number; the entry found there
  // lists the numbers in the order of the replace points.
  EXPECT_EQ(s.hintSubrLists[size_t(hints.list)], std::vector<int32_t>{5});
  EXPECT_EQ(HintsFor(s, font.glyphs.data()[0]).block, -1);

  // The charstring calls it through subroutine 4 just before node 7.
  T1ECHARSTRING e(1);
  // ReplaceHints is offered every node in turn and writes only at a replace point, so the buffer
  // must still be empty after key 6.
  for (int32_t key = 0; key < g->NodeCount(); ++key) {
    e.ReplaceHints(*g, key, hints.list, s);
    if (key == 6) EXPECT_EQ(e.Size(), 0u);
  }
  // The hint subroutine's number is left on the stack as the operand of subroutine 4, which passes
  // it through callothersubr 3 and then calls what it gets back.
  EXPECT_EQ(t1test::Disassemble(e.Detach(), 0), "5 4 callsubr");
}

// Each replace point opens a group and each group yields a subroutine, even when nothing in it
// names a hint; the body is then a bare return. Stems follow the order of the records, so {2, 0},
// {1, 0} puts vstem before hstem. A negative node, as in {255, -4}, stands for a closing segment.
TEST(T1Subrs, GroupShapes) {
  struct Case {
    const char* meaning;
    // An initializer_list does not own its elements. Brace initialisation of the cases array keeps
    // the backing arrays alive as long as cases itself; a constructor that merely stored the list
    // would leave it dangling.
    std::initializer_list<REPLACERECORD> table;
    const char* block;
    std::vector<const char*> subroutines;
  };
  const Case cases[] = {
      {"two replace points, one at a closing segment",
       {{1, 0}, {255, 2}, {1, 1}, {255, -4}, {2, 0}, {1, 0}},
       "100 50 hstem",
       {"300 60 hstem return", "100 40 vstem 100 50 hstem return"}},
      {"a table that starts with a replace point has no block",
       {{255, 1}, {1, 0}, {2, 0}},
       "<no block>",
       {"100 50 hstem 100 40 vstem return"}},
      {"a group without hints", {{1, 0}, {255, 3}, {0, 0}}, "100 50 hstem", {"return"}},
      // The first set stays the charstring's own when no point hands it over.
      {"a table without a replace point is the first set",
       {{1, 1}, {2, 0}},
       "300 60 hstem 100 40 vstem",
       {}},
      {"records naming no gathered hint are passed over",
       {{1, 0}, {1, 9}, {255, 3}, {2, 4}},
       "100 50 hstem",
       {"return"}},
  };
  for (const Case& c : cases) {
    FONT font(0);
    GLYPH* g = AddGlyph(font, 1, 50);
    AddHintsACB(*g);
    SetTable(*g, c.table);
    T1ESTREAM s(1);
    s.BuildFixedSubrs();
    s.BuildHintSubrs(font, 0);
    const T1ESTREAM::GLYPHHINTS hints = HintsFor(s, g);
    EXPECT_EQ(BlockText(s, hints.block), c.block) << c.meaning;
    ASSERT_EQ(s.subrs.size(), 5 + c.subroutines.size()) << c.meaning;
    std::vector<int32_t> numbers;
    for (size_t j = 0; j < c.subroutines.size(); ++j) {
      EXPECT_EQ(SubrText(s.subrs[5 + j]), c.subroutines[j]) << c.meaning;
      numbers.push_back(int32_t(5 + j));
    }
    if (numbers.empty()) {
      EXPECT_EQ(hints.list, -1) << c.meaning;
    } else {
      ASSERT_GE(hints.list, 0) << c.meaning;
      EXPECT_EQ(s.hintSubrLists[size_t(hints.list)], numbers) << c.meaning;
    }
  }
}

// Three stems merge into hstem3 or vstem3 when the outer two have equal widths, the centres are
// evenly spaced and the glyph's flag for that direction is set. Stems that do not merge keep the
// order in which they were added.
TEST(T1Subrs, TripletSelection) {
  struct Case {
    const char* meaning;
    std::vector<Pairs> h;
    std::vector<Pairs> v;
    uint32_t flags;
    const char* block;
  };
  // Added out of order on purpose, since a triplet is written sorted by position. The horizontal
  // centres are 325, 425 and 525, so both gaps are 100. The vertical centres are 75, 170 and 265,
  // with gaps of 95, and their positions less the side bearing of 50 become 10, 100 and 200.
  const std::vector<Pairs> threeH = {{{500, 50}}, {{300, 50}}, {{395, 60}}};
  const std::vector<Pairs> threeV = {{{250, 30}}, {{60, 30}}, {{150, 40}}};
  const uint32_t both = GLYPH::kHorizontalHintsUsed | GLYPH::kVerticalHintsUsed;
  const Case cases[] = {
      {"horizontal triplet",
       threeH,
       {{{150, 40}}},
       both,
       "300 50 395 60 500 50 hstem3 100 40 vstem"},
      {"horizontal triplet not allowed",
       threeH,
       {{{150, 40}}},
       GLYPH::kVerticalHintsUsed,
       "500 50 hstem 300 50 hstem 395 60 hstem 100 40 vstem"},
      {"both triplets", threeH, threeV, both,
       "300 50 395 60 500 50 hstem3 10 30 100 40 200 30 vstem3"},
      {"vertical triplet first, horizontal stems after",
       {{{100, 50}}},
       threeV,
       both,
       "10 30 100 40 200 30 vstem3 100 50 hstem"},
      {"two equal stems with unequal gaps stay stems",
       {{{0, 50}}, {{100, 50}}, {{300, 50}}},
       {},
       both,
       "0 50 hstem 100 50 hstem 300 50 hstem"},
  };
  for (const Case& c : cases) {
    FONT font(0);
    GLYPH* g = AddGlyph(font, 1, 50);
    // Both bits are cleared first so that a case sees just the flags it names, whatever a new
    // glyph starts with.
    g->flags = (g->flags & ~both) | c.flags;
    for (const Pairs& p : c.h)
      AddHint(*g, 1, p);
    for (const Pairs& p : c.v)
      AddHint(*g, 2, p);
    T1ESTREAM s(1);
    s.BuildHintSubrs(font, 0);
    EXPECT_EQ(BlockText(s, HintsFor(s, g).block), c.block) << c.meaning;
  }
}

// Whether a group may use a triplet depends on how many hints the whole glyph has in that
// direction, not on how many the group names. In the first case the group names three stems that
// would fit, but the fourth hint, used just in the block, keeps them plain.
TEST(T1Subrs, TripletInAHintSubroutine) {
  struct Case {
    const char* meaning;
    std::vector<Pairs> h;
    std::vector<Pairs> v;
    std::initializer_list<REPLACERECORD> table;
    const char* subroutine;
  };
  const Case cases[] = {
      {"four horizontal hints in the glyph: no triplet is collected",
       {{{300, 50}}, {{395, 60}}, {{500, 50}}, {{320, 10}}},
       {},
       {{1, 3}, {255, 2}, {1, 0}, {1, 1}, {1, 2}},
       "300 50 hstem 395 60 hstem 500 50 hstem return"},
      {"three: the triplet, then the set's vertical stems",
       {{{300, 50}}, {{395, 60}}, {{500, 50}}},
       {{{150, 40}}},
       {{2, 0}, {255, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}},
       "300 50 395 60 500 50 hstem3 100 40 vstem return"},
  };
  for (const Case& c : cases) {
    FONT font(0);
    GLYPH* g = AddGlyph(font, 1, 50);
    for (const Pairs& p : c.h)
      AddHint(*g, 1, p);
    for (const Pairs& p : c.v)
      AddHint(*g, 2, p);
    SetTable(*g, c.table);
    T1ESTREAM s(1);
    s.BuildFixedSubrs();
    s.BuildHintSubrs(font, 0);
    ASSERT_EQ(s.subrs.size(), 6u) << c.meaning;
    EXPECT_EQ(SubrText(s.subrs[5]), c.subroutine) << c.meaning;
  }
}

// With two masters a varying value is written as master 0's value plus a difference. The
// horizontal hint gives 100 50, then 201 - 100 = 101 and 70 - 50 = 20, blended by subroutine 6,
// which returns two values. Each master's vertical stem is first made relative to its own left
// edge: 150 - 50 = 100 and 170 - 60 = 110, so the difference is 10, and the constant width 40
// needs no blend.
TEST(T1Subrs, MastersAndInstances) {
  struct Case {
    const char* meaning;
    int instance;
    double weight1;  // master 1's weight; master 0 has the rest
    const char* block;
  };
  const Case cases[] = {
      {"all masters: varying values blended", 0, 0.0,
       "100 50 101 20 6 callsubr hstem 100 10 5 callsubr 40 vstem"},
      // Halves round down: the position 150.5 gives 150, the side bearing
      // 52.5 gives 52.
      {"instance halfway", 1, 0.5, "150 60 hstem 105 40 vstem"},
      {"instance a quarter of the way", 1, 0.25, "125 55 hstem 103 40 vstem"},
  };
  for (const Case& c : cases) {
    FONT font(0);
    GLYPH* g = AddGlyph(font, 2, 50);
    AddHint(*g, 1, {{100, 50}, {201, 70}});
    AddHint(*g, 2, {{150, 40}, {170, 40}});
    T1ESTREAM s(1);
    // masterCount is the number of masters written out: an instance collapses to 1 even though the
    // glyph still holds two.
    s.masterCount = c.instance ? 1 : 2;
    s.weights = WEIGHTVECTOR(2);
    s.weights.x[0] = s.weights.y[0] = 1.0 - c.weight1;
    s.weights.x[1] = s.weights.y[1] = c.weight1;
    s.BuildHintSubrs(font, c.instance);
    EXPECT_EQ(BlockText(s, HintsFor(s, g).block), c.block) << c.meaning;
  }
}

// Covers a glyph without a hint set, one with neither nodes nor hints, one with an outline but an
// empty hint set, and a null slot in the font. The three real glyphs still get an entry, which is
// why -1 and not -2 is expected.
TEST(T1Subrs, GlyphsThatGetNoHints) {
  FONT font(0);
  GLYPH* noHints = AddGlyph(font, 1, 0);
  auto* empty = new GLYPH(1);
  empty->hints = std::make_unique<HINTSET>(1);
  font.glyphs.Append(&empty, 1);
  GLYPH* noValues = AddGlyph(font, 1, 0);
  noValues->hints = std::make_unique<HINTSET>(1);
  GLYPH* nullSlot = nullptr;
  font.glyphs.Append(&nullSlot, 1);
  T1ESTREAM s(1);
  s.BuildHintSubrs(font, 0);
  for (const GLYPH* g : {noHints, empty, noValues}) {
    EXPECT_EQ(HintsFor(s, g).block, -1);
    EXPECT_EQ(HintsFor(s, g).list, -1);
  }
  EXPECT_TRUE(s.hintBlocks.empty());
  EXPECT_TRUE(s.subrs.empty());
}

TEST(T1Subrs, QuadraticOutlineKeepsItsHintsWithoutReplacement) {
  FONT font(0);
  GLYPH* g = AddGlyph(font, 1, 50);
  // An nOFF node is what makes the outline quadratic. The table set below is then ignored, so the
  // hint after its replace point joins the first one in the block.
  AddNode(*g, nOFF, {{300, 600}});
  AddNode(*g, nLINE, {{100, 450}});
  AddHint(*g, 1, {{100, 50}});
  AddHint(*g, 1, {{300, 60}});
  SetTable(*g, {{1, 0}, {255, 3}, {1, 1}});
  T1ESTREAM s(1);
  s.BuildFixedSubrs();
  s.BuildHintSubrs(font, 0);
  EXPECT_EQ(BlockText(s, HintsFor(s, g).block), "100 50 hstem 300 60 hstem");
  EXPECT_EQ(HintsFor(s, g).list, -1);
  EXPECT_EQ(s.subrs.size(), 5u);
  // The font's glyph keeps its table.
  EXPECT_EQ(g->hints->replaceTable.Count(), 3);
}

// The charstring measures a quadratic outline's side bearing on its cubic
// form, whose box lies inside the quadratic control points: a vertical stem
// taken relative to any other side bearing lands beside its edge.
TEST(T1Subrs, QuadraticOutlineStemsAreRelativeToTheCharstringsSideBearing) {
  FONT font(0);
  auto* g = new GLYPH(1);
  AddNode(*g, nMOVE, {{0, 0}});
  AddNode(*g, nOFF, {{-60, 100}});
  AddNode(*g, nLINE, {{0, 200}});
  AddNode(*g, nLINE, {{100, 200}});
  AddNode(*g, nLINE, {{100, 0}});
  g->SetWidth(0, 500);
  font.glyphs.Append(&g, 1);
  AddHint(*g, 2, {{-30, 40}});
  T1ESTREAM s(1);
  s.BuildFixedSubrs();
  s.BuildHintSubrs(font, 1);
  const std::vector<uint8_t> bytes = s.EncodeGlyph(font, *g);
  const std::string text = t1test::Disassemble(t1test::Decrypt(bytes, T1ESTREAM::kCharstringKey));
  int sideBearing = 0, width = 0, stem = 0, stemWidth = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "%d %d hsbw %d %d vstem", &sideBearing, &width, &stem,
                        &stemWidth),
            4)
      << text;
  // The sum is the stem's absolute position, so it holds for whichever side bearing hsbw carries.
  // The control point is at -60 while the curve reaches only -30, at its middle. A stem measured
  // from -60 would be written as 30 and land 30 to the right of the bearing in hsbw instead of at
  // -30.
  EXPECT_EQ(sideBearing + stem, -30) << text;
  EXPECT_EQ(stemWidth, 40);
}

// The composite has no nodes of its own, so its outline must come from glyph 0 to give a side
// bearing. Afterwards the font's glyph must still have no nodes and still have its component list.
TEST(T1Subrs, CompositeIsDecomposedOnACopy) {
  FONT font(0);
  AddGlyph(font, 1, 50);
  auto* composite = new GLYPH(1);
  SEACDATA component;
  component.index = 0;
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  composite->components->Append(&component, 1);
  composite->hints = std::make_unique<HINTSET>(1);
  AddHint(*composite, 1, {{100, 50}});
  font.glyphs.Append(&composite, 1);
  T1ESTREAM s(1);
  s.BuildHintSubrs(font, 0);
  EXPECT_EQ(BlockText(s, HintsFor(s, composite).block), "100 50 hstem");
  EXPECT_EQ(composite->NodeCount(), 0);
  EXPECT_TRUE(composite->components);
}

TEST(T1Subrs, GlyphListSetsTheOrder) {
  FONT font(0);
  GLYPH* glyphs[3];
  for (int i = 0; i < 3; ++i) {
    glyphs[i] = AddGlyph(font, 1, 50);
    AddHint(*glyphs[i], 1, {{100 + i, 50}});
    AddHint(*glyphs[i], 1, {{300 + i, 60}});
    SetTable(*glyphs[i], {{1, 0}, {255, 3}, {1, 1}});
  }
  // The first entry is the count, so the listed glyphs are 2, 7 and 0.
  const int32_t list[] = {3, 2, 7, 0};  // an index beyond the font is passed over
  T1ESTREAM s(1);
  s.glyphList = list;
  s.BuildFixedSubrs();
  s.BuildHintSubrs(font, 0);
  // Two hint subroutines follow the five fixed ones, numbered in list order: glyph 2 gets 5 and
  // glyph 0 gets 6, the reverse of their order in the font.
  ASSERT_EQ(s.subrs.size(), 7u);
  EXPECT_EQ(SubrText(s.subrs[5]), "302 60 hstem return");
  EXPECT_EQ(SubrText(s.subrs[6]), "300 60 hstem return");
  EXPECT_EQ(s.hintSubrLists[size_t(HintsFor(s, glyphs[2]).list)], std::vector<int32_t>{5});
  EXPECT_EQ(s.hintSubrLists[size_t(HintsFor(s, glyphs[0]).list)], std::vector<int32_t>{6});
  EXPECT_EQ(HintsFor(s, glyphs[1]).list, -2);  // not written, not prepared
}

// Even values of i become horizontal hints and odd ones vertical, 600 of each. The vertical table
// starts with 100 rows and so has to grow while the hints are gathered.
TEST(T1Subrs, HintTablesGrowPastAThousandRows) {
  FONT font(0);
  GLYPH* g = AddGlyph(font, 1, 50);
  const int count = 1200;
  for (int i = 0; i < count; ++i)
    AddHint(*g, i % 2 ? 2 : 1, {{i, 20}});
  T1ESTREAM s(1);
  // Tables of the old fixed size must not be written past.
  s.hHints.assign(1000, HINTROW());
  s.vHints.assign(100, HINTROW());
  s.BuildHintSubrs(font, 0);
  EXPECT_EQ(s.hHintCount, count / 2);
  EXPECT_EQ(s.vHintCount, count / 2);
  EXPECT_GE(s.vHints.size(), size_t(count / 2));
  const std::string text = BlockText(s, HintsFor(s, g).block);
  size_t hstems = 0;
  size_t vstems = 0;
  // The letter before "stem" tells the two operators apart.
  for (size_t at = text.find("stem"); at != std::string::npos; at = text.find("stem", at + 1))
    ++(text[at - 1] == 'h' ? hstems : vstems);
  EXPECT_EQ(hstems, size_t(count / 2));
  EXPECT_EQ(vstems, size_t(count / 2));
  // This is the seam between the directions: the last horizontal hint, i = 1198, is followed by
  // the first vertical one, i = 1, written as 1 - 50 = -49. The text then ends with i = 1199,
  // written as 1149.
  EXPECT_NE(text.find("1198 20 hstem -49 20 vstem"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 13), "1149 20 vstem");
}

// ---- the Subrs array ----

TEST(T1Subrs, WritesTheArrayWithEachEncryptedBody) {
  T1ESTREAM s(1);
  s.masterCount = 2;
  s.BuildFixedSubrs();
  s.BuildBlendSubrs();
  s.WriteSubrs();
  // Five fixed and five two-master blend subroutines make ten. The length before RD counts the
  // encrypted bytes with their lead bytes, and the bodies are copied by iterator because they are
  // binary and may contain zero bytes.
  std::string expected = "/Subrs 10 array\r";
  for (const T1ESTREAM::SUBR& subr : s.subrs)
    expected += "dup " + std::to_string(subr.number) + " " + std::to_string(subr.bytes.size()) +
                " RD " + std::string(subr.bytes.begin(), subr.bytes.end()) + " NP\r";
  expected += "ND\r";
  EXPECT_EQ(s.Bytes(), expected);
  // Lead bytes, 3 0, callothersubr, pop pop, setcurrentpoint, return.
  EXPECT_EQ(s.subrs[0].bytes.size(), 15u);
  EXPECT_EQ(s.subrs[3].bytes.size(), 5u);
  EXPECT_EQ(s.Bytes().substr(0, 28), "/Subrs 10 array\rdup 0 15 RD ");
}

// With no subroutines built, the array's header and its closing ND are still written.
TEST(T1Subrs, EmptyArray) {
  T1ESTREAM s(1);
  s.WriteSubrs();
  EXPECT_EQ(s.Bytes(), "/Subrs 0 array\rND\r");
}

}  // namespace
