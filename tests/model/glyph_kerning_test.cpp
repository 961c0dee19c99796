/*
 * Checks how a glyph keeps its kerning pairs and component references consistent while values are
 * set, read, renumbered and removed, and which content it reports. Keys and values lie in two
 * parallel arrays, with one row of values per key and one value per master, so an operation that
 * drops or moves a key must do the same with its row. Most tests build a glyph with the small
 * helpers, apply one operation and compare the flattened pairs and component indexes. In both
 * lists a number refers to a glyph by its index, and -1 in a component stands for no glyph.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/components.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;

// A kerning pair flattened for comparison: the key with one value per master, in master order.
struct Pair {
  int32_t key;
  std::vector<int> values;
  bool operator==(const Pair&) const = default;
};

// Lets a failed comparison print pairs in readable form, such as 7:(-50,-40). It has to be in the
// namespace of Pair for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Pair& p) {
  out << p.key << ":(";
  for (size_t m = 0; m < p.values.size(); ++m)
    out << (m ? "," : "") << p.values[m];
  return out << ")";
}

// Every pair of the glyph with its values; fails when the two arrays are out
// of step, which no operation may leave behind.
std::vector<Pair> Pairs(const GLYPH& g) {
  std::vector<Pair> pairs;
  // Without a values array there are no pairs, even if keys are left over; FindKerningPair takes
  // the same view.
  if (!g.kerningValues) return pairs;
  const EXARRAY<int16_t>& v = *g.kerningValues;
  // A non-fatal check, because the fatal kind needs a function returning void. The loop is
  // therefore bounded by both counts, so arrays out of step are still read within their ends.
  EXPECT_EQ(v.count, g.kerningKeys.count) << "keys and values out of step";
  for (int32_t i = 0; i < g.kerningKeys.count && i < v.count; ++i) {
    Pair p{g.kerningKeys.data()[i], {}};
    // Rows follow each other without gaps: with two masters, pair 1 has its values at positions 2
    // and 3.
    for (int m = 0; m < v.width; ++m)
      p.values.push_back(v.data()[i * v.width + m]);
    pairs.push_back(p);
  }
  return pairs;
}

// Looks at the keys alone, for tests where only the renumbering matters.
std::vector<int32_t> Keys(const GLYPH& g) {
  return std::vector<int32_t>(g.kerningKeys.data(), g.kerningKeys.data() + g.kerningKeys.count);
}

// A glyph of `masters` masters kerning with each key; pair i has the value
// 10 x (i + 1) + m in master m.
void AddPairs(GLYPH& g, std::initializer_list<int32_t> keys) {
  // Counted up before use, so with two masters the keys 5 and 6 get (10, 11) and (20, 21). The
  // first nonzero value creates the pair and the other masters fill it in, so the keys passed must
  // be distinct and not negative.
  int i = 0;
  for (int32_t key : keys) {
    ++i;
    for (int m = 0; m < g.Masters(); ++m)
      g.SetKerningPair(key, int16_t(10 * i + m), m, 0, 0);
  }
}

// Sets only the index and leaves offset and scale at their defaults; a test that needs an offset
// writes it afterwards.
void AddComponents(GLYPH& g, std::initializer_list<int32_t> indexes) {
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  for (int32_t index : indexes) {
    SEACDATA c;
    c.index = index;
    g.components->Append(&c, 1);
  }
}

using fixtures::ComponentIndexes;

// Each case plays a list of calls on an empty glyph. A pair is created by a nonzero value only,
// and with the remove flag it goes once its values are zero in all masters.
TEST(GlyphKerningTest, SetKerningPairSequences) {
  // The arguments of SetKerningPair in the order of the call.
  struct Step {
    int32_t key;
    int16_t value;
    int32_t m;
    int all;
    int removeZero;
  };
  struct Case {
    const char* name;
    int masters;
    std::vector<Step> steps;
    std::vector<Pair> expected;
  };
  // The all flag depends on the situation: on a new pair it fills every master, on an existing one
  // a nonzero value changes only master m, so (-30, -30, -30) becomes (-30, 12, -30). Together
  // with zero and the remove flag it drops the pair whatever the other masters hold. A master
  // outside the glyph is refused even when the flag is set.
  const Case cases[] = {
      {"zero on a missing pair adds nothing", 2, {{7, 0, 0, 0, 0}, {7, 0, 1, 1, 1}}, {}},
      {"masters filled one by one", 2, {{7, -50, 0, 0, 1}, {7, -40, 1, 0, 1}}, {{7, {-50, -40}}}},
      {"zero with another master nonzero keeps the pair",
       2,
       {{7, -50, 0, 0, 1}, {7, -40, 1, 0, 1}, {7, 0, 0, 0, 1}},
       {{7, {0, -40}}}},
      {"last nonzero master zeroed removes the pair",
       2,
       {{7, -50, 0, 0, 1}, {7, -40, 1, 0, 1}, {7, 0, 0, 0, 1}, {7, 0, 1, 0, 1}},
       {}},
      {"zero without the remove flag keeps a zero pair",
       2,
       {{7, -50, 0, 0, 1}, {7, 0, 0, 0, 0}},
       {{7, {0, 0}}}},
      {"all masters on a new pair", 3, {{4, -30, 0, 1, 0}}, {{4, {-30, -30, -30}}}},
      {"all masters ignored when changing a pair",
       3,
       {{4, -30, 0, 1, 0}, {4, 12, 1, 1, 0}},
       {{4, {-30, 12, -30}}}},
      {"all masters with zero removes despite other values",
       2,
       {{4, -30, 0, 1, 0}, {4, 0, 1, 1, 1}},
       {}},
      {"removal in the middle keeps the order",
       1,
       {{1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}, {3, 3, 0, 0, 0}, {2, 0, 0, 0, 1}},
       {{1, {1}}, {3, {3}}}},
      {"a master the glyph lacks is refused", 2, {{7, 5, 2, 0, 0}, {7, 5, -1, 1, 0}}, {}},
      {"a negative key is refused", 1, {{-1, 5, 0, 0, 0}}, {}},
  };
  for (const Case& c : cases) {
    GLYPH g(c.masters);
    for (const Step& s : c.steps)
      g.SetKerningPair(s.key, s.value, s.m, s.all, s.removeZero);
    EXPECT_EQ(Pairs(g), c.expected) << c.name;
    EXPECT_EQ(g.KerningCount(), int32_t(c.expected.size())) << c.name;
  }
}

TEST(GlyphKerningTest, KeysAheadOfValuesAreTolerated) {
  GLYPH g(2);
  AddPairs(g, {5});
  int32_t extra[] = {6, 8};
  g.kerningKeys.Append(extra, 2);  // two keys without value slots
  // The key is found by its position among the keys although it has no row of values yet.
  EXPECT_EQ(g.FindKerningPair(8), 2);
  GEOMCONTEXT context;
  context.master = 1;
  EXPECT_EQ(g.GetKerningValue(context, 6), 0);
  EXPECT_EQ(g.kerningValues->count, 1);  // reading grows nothing
  // Writing to the third key has to fill the gap first: the values grow from one row to three,
  // with zeros for key 6 and for master 0 of key 8.
  g.SetKerningPair(8, 33, 1, 0, 0);
  EXPECT_EQ(Pairs(g), (std::vector<Pair>{{5, {10, 11}}, {6, {0, 0}}, {8, {0, 33}}}));

  // Keys without any values array are not pairs, and a first pair does not
  // inherit them.
  GLYPH h(1);
  h.kerningKeys.Append(extra, 2);
  EXPECT_EQ(h.FindKerningPair(6), -1);
  h.SetKerningPair(9, -5, 0, 0, 0);
  EXPECT_EQ(Pairs(h), (std::vector<Pair>{{9, {-5}}}));
}

// With a master of 0 or more the value is that master's; with -1 it is the sum of the values times
// their weights. A view then maps the result to the screen.
TEST(GlyphKerningTest, GetKerningValueForTheWindow) {
  GLYPH g(2);
  AddPairs(g, {5, 6});  // 5: (10, 11), 6: (20, 21)
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = 0.5;
  // A third weight would reach into the next pair's slot if it were used.
  WEIGHTVECTOR overlong(3);
  overlong.x[0] = overlong.x[1] = 0.5;
  // The value after 10 and 11 is the 20 of key 6; counting it with weight 1.0 would give 30.5 for
  // key 5 instead of 10.5, which rounds down to 10.
  overlong.x[2] = 1.0;
  VIEWTRANSFORM view;
  view.xOffset = 100;
  view.xScale = 2.0;
  struct Case {
    const char* name;
    int32_t master;
    const WEIGHTVECTOR* weights;
    VIEWTRANSFORM* view;
    int32_t key;
    int32_t expected;
  };
  // The mapping is 21 x 2.0 + 100 = 142, but an absent pair stays 0 instead of becoming the offset
  // 100. Master 2 must be refused, because in a glyph with two masters its position would be that
  // of the next pair's first value.
  const Case cases[] = {
      {"master 1", 1, nullptr, nullptr, 5, 11},
      {"a master's value even with weights at hand", 0, &half, nullptr, 6, 20},
      {"the blend", -1, &half, nullptr, 6, 20},  // 20.5 rounds down
      {"weights past the masters are ignored", -1, &overlong, nullptr, 5, 10},
      {"mapped to the screen", 1, nullptr, &view, 6, 142},
      {"no pair is 0, not mapped", 1, nullptr, &view, 99, 0},
      {"a master past the slot", 2, nullptr, nullptr, 5, 0},
      {"the blend without weights", -1, nullptr, nullptr, 5, 0},
  };
  for (const Case& c : cases) {
    GEOMCONTEXT context;
    context.master = c.master;
    context.weights = c.weights;
    context.view = c.view;
    EXPECT_EQ(g.GetKerningValue(context, c.key), c.expected) << c.name;
  }
}

TEST(GlyphKerningTest, ResetRemoveZeroAndClear) {
  GLYPH one(1);
  AddPairs(one, {3, 4});
  one.ResetKerning(1);  // a master it does not have
  EXPECT_EQ(one.KerningCount(), 2);
  // Resetting the only master leaves nothing worth keeping, so both arrays are released and not
  // just filled with zeros.
  one.ResetKerning(0);
  EXPECT_EQ(one.KerningCount(), 0);
  EXPECT_EQ(one.kerningValues, nullptr);
  EXPECT_EQ(one.kerningKeys.data(), nullptr);

  GLYPH two(2);
  AddPairs(two, {1, 2, 3, 4});
  // Zeroing without the remove flag keeps pair 2 as (0, 0), to show that ResetKerning leaves it in
  // place and RemoveZeroKerning takes it out.
  two.SetKerningPair(2, 0, 0, 0, 0);
  two.SetKerningPair(2, 0, 1, 0, 0);
  // With two masters only the column of master 0 becomes zero, and no pair is dropped.
  two.ResetKerning(0);
  EXPECT_EQ(Pairs(two), (std::vector<Pair>{{1, {0, 11}}, {2, {0, 0}}, {3, {0, 31}}, {4, {0, 41}}}));
  two.SetKerningPair(4, 0, 1, 0, 0);
  two.RemoveZeroKerning();
  EXPECT_EQ(Pairs(two), (std::vector<Pair>{{1, {0, 11}}, {3, {0, 31}}}));

  two.ClearKerning();
  EXPECT_EQ(two.KerningCount(), 0);
  EXPECT_EQ(two.kerningValues, nullptr);
  EXPECT_EQ(two.FindKerningPair(1), -1);
}

TEST(GlyphKerningTest, ShiftAndSwapRenumberKeysAndComponents) {
  GLYPH g(1);
  AddPairs(g, {3, 9, 10, 25});
  AddComponents(g, {10, -1, 3, 25});
  // Indexes from 10 upwards move down by one, so 10 becomes 9 and meets the 9 already there. Equal
  // keys are not merged; each keeps its own values.
  g.ShiftGlyphIndexes(10, -1);
  EXPECT_EQ(Pairs(g), (std::vector<Pair>{{3, {10}}, {9, {20}}, {9, {30}}, {24, {40}}}));
  EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{9, -1, 3, 24}));

  g.ShiftGlyphIndexes(0, 2);
  EXPECT_EQ(Keys(g), (std::vector<int32_t>{5, 11, 11, 26}));
  EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{11, -1, 5, 26}));

  // A shift that would carry a reference below 0 drops it.
  g.ShiftGlyphIndexes(0, -6);
  // Key 5 would become -1, so its pair goes together with the value 11; 11 and 26 become 5 and 20.
  // The component that held -1 before the shift stays, as it refers to no glyph.
  EXPECT_EQ(Pairs(g), (std::vector<Pair>{{5, {20}}, {5, {30}}, {20, {40}}}));
  EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{5, -1, 20}));

  // Both pairs with key 5 are renumbered, while the order of pairs and values stays as it was.
  g.SwapGlyphIndexes(5, 20);
  EXPECT_EQ(Pairs(g), (std::vector<Pair>{{20, {20}}, {20, {30}}, {5, {40}}}));
  EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{20, -1, 5}));
  g.SwapGlyphIndexes(-1, 5);  // "no glyph" is never swapped in
  EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{20, -1, 5}));
}

// Both ends belong to the range, so 5 to 7 removes three glyphs. With flags 0 the indexes above
// close the gap, 9 becoming 6; with flags 1 they keep their numbers. Components follow the same
// rule as keys.
TEST(GlyphKerningTest, RemoveKerningRange) {
  struct Case {
    const char* name;
    int32_t a, b;
    int flags;
    int result;
    std::vector<Pair> pairs;
    std::vector<int32_t> components;
  };
  const Case cases[] = {
      {"renumbered", 5, 7, 0, 1, {{3, {10, 11}}, {6, {50, 51}}}, {6, -1, 3}},
      {"old numbers kept", 5, 7, 1, 1, {{3, {10, 11}}, {9, {50, 51}}}, {9, -1, 3}},
      {"nothing in the range",
       20,
       30,
       0,
       0,
       {{3, {10, 11}}, {5, {20, 21}}, {6, {30, 31}}, {7, {40, 41}}, {9, {50, 51}}},
       {6, 9, -1, 3}},
      {"a reversed range is refused",
       7,
       5,
       0,
       0,
       {{3, {10, 11}}, {5, {20, 21}}, {6, {30, 31}}, {7, {40, 41}}, {9, {50, 51}}},
       {6, 9, -1, 3}},
  };
  for (const Case& c : cases) {
    GLYPH g(2);
    AddPairs(g, {3, 5, 6, 7, 9});
    AddComponents(g, {6, 9, -1, 3});
    EXPECT_EQ(g.RemoveKerningRange(c.a, c.b, nullptr, c.flags), c.result) << c.name;
    EXPECT_EQ(Pairs(g), c.pairs) << c.name;
    EXPECT_EQ(ComponentIndexes(g), c.components) << c.name;
  }
}

TEST(GlyphKerningTest, RemapDropsDeletedAndOutOfTableReferences) {
  // The table is read as old index to new index: glyph 0 becomes 2, glyph 2 becomes 0 and glyph 3
  // becomes 1.
  const int32_t table[] = {2, -1, 0, 1};  // glyph 1 deleted
  {
    GLYPH g(1);
    AddPairs(g, {0, 1, 3, 7});  // 7 lies past the table
    AddComponents(g, {1, -1, 3, 9});
    // Index 1 goes because the table marks it deleted, 7 and 9 because they lie past its end, and
    // the component -1 stays. The result is 1 because component references were lost.
    EXPECT_EQ(g.RemapGlyphs(table, 4, nullptr, 0), 1);
    EXPECT_EQ(Pairs(g), (std::vector<Pair>{{2, {10}}, {1, {30}}}));
    EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{-1, 1}));
  }
  {
    GLYPH g(1);
    AddPairs(g, {0, 1, 3});
    AddComponents(g, {1, 3});
    // With flag 1 the table only decides what is dropped; the survivors 0 and 3 keep their old
    // numbers.
    EXPECT_EQ(g.RemapGlyphs(table, 4, nullptr, 1), 1);
    EXPECT_EQ(Pairs(g), (std::vector<Pair>{{0, {10}}, {3, {30}}}));
    EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{3}));
  }
  {
    // Nothing deleted: 0, and the last component gone frees the array.
    GLYPH g(1);
    AddPairs(g, {0, 3});
    // The table does mark a glyph as deleted, but this one does not refer to it, so the result is
    // 0 while the keys are still renumbered.
    EXPECT_EQ(g.RemapGlyphs(table, 4, nullptr, 0), 0);
    EXPECT_EQ(Keys(g), (std::vector<int32_t>{2, 1}));
    GLYPH h(1);
    AddComponents(h, {1});
    EXPECT_EQ(h.RemapGlyphs(table, 4, nullptr, 0), 1);
    EXPECT_EQ(h.components, nullptr);
  }
  {
    // A reordering table: keys and components past it are dropped, "no
    // glyph" stays.
    const int32_t order[] = {1, 2, 0};
    GLYPH g(2);
    AddPairs(g, {0, 5, 2});
    AddComponents(g, {-1, 2, 3});
    // Index 3 is the first one past the table of three entries and is dropped like 5. Value rows
    // go with their keys, so key 2, now 0, still has (30, 31).
    g.RemapGlyphIndexes(order, 3);
    EXPECT_EQ(Pairs(g), (std::vector<Pair>{{1, {10, 11}}, {0, {30, 31}}}));
    EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{-1, 0}));
  }
}

TEST(GlyphKerningTest, RemapGlyphsDecomposesDeletedComponents) {
  GLYPH base(1);
  AddNode(base, nMOVE, {{0, 0}});
  AddNode(base, nLINE, {{50, 0}});
  GLYPH other(1);
  GLYPH composite(1);
  GLYPHTABLE glyphs;
  GLYPH* all[] = {&base, &other, &composite};
  // The position in this table is the glyph index used by the components: base is 0, other is 1.
  glyphs.Append(all, 3);
  AddComponents(composite, {0, 1, -1});
  composite.components->data()[0].delta[0] = SPOINT(100, 0);

  const int32_t table[] = {-1, 0, 1};  // base deleted
  // Flag 2 turns a component whose glyph is deleted into outline nodes before the reference goes.
  // The points (0, 0) and (50, 0) moved by 100 become 100 and 150. The result is 0 here, against 1
  // below, where the reference is dropped without its outline being taken over.
  EXPECT_EQ(composite.RemapGlyphs(table, 3, &glyphs, 2), 0);
  EXPECT_EQ(Describe(composite), "move 100,0 | line 150,0");
  EXPECT_EQ(ComponentIndexes(composite), (std::vector<int32_t>{0, -1}));

  // Without a glyph table there is nothing to decompose from; the reference
  // to the deleted glyph goes all the same.
  GLYPH lone(1);
  AddComponents(lone, {0});
  EXPECT_EQ(lone.RemapGlyphs(table, 3, nullptr, 2), 1);
  EXPECT_EQ(lone.components, nullptr);
  EXPECT_EQ(lone.NodeCount(), 0);
}

TEST(GlyphKerningTest, HasContent) {
  // Sixteen one-bit pixels take two bytes a row, for four rows. The array is static so that the
  // lambdas below can use it without a capture, which they need in order to convert to plain
  // function pointers.
  static uint8_t bits[2 * 4] = {0xFF};
  struct Case {
    const char* name;
    void (*setup)(GLYPH&);
    uint32_t mask;
    int expected;
  };
  // Each bit of the mask asks about one kind of content, and any kind found makes the result 1.
  // Hints, guides, links and components count only when their array has an item, so an empty
  // holder gives 0, whereas a mask or TrueType record counts as soon as it exists. An image needs
  // both a width and bits.
  const Case cases[] = {
      {"empty glyph", [](GLYPH&) {}, 0xFFFFFFFF, 0},
      {"a node",
       [](GLYPH& g) {
         AddNode(g, nMOVE, {{0, 0}});
       },
       0x1, 1},
      {"a node not asked for",
       [](GLYPH& g) {
         AddNode(g, nMOVE, {{0, 0}});
       },
       0x2 | 0x80, 0},
      {"horizontal hints",
       [](GLYPH& g) {
         g.hints = std::make_unique<HINTSET>(1);
         // Assigning through index 0 of an empty array is what adds the item; the expected result
         // of 1 depends on it.
         g.hints->hhints[0] = SHINT(1, 2);
       },
       0x2, 1},
      {"a hint set without vertical hints",
       [](GLYPH& g) {
         g.hints = std::make_unique<HINTSET>(1);
         g.hints->hhints[0] = SHINT(1, 2);
       },
       0x4, 0},
      {"vertical hints",
       [](GLYPH& g) {
         g.hints = std::make_unique<HINTSET>(1);
         g.hints->vhints[0] = SHINT(1, 2);
       },
       0x4, 1},
      {"horizontal guides",
       [](GLYPH& g) {
         g.guides = std::make_unique<GUIDESET>(1);
         g.guides->hguides[0] = SHINT(1, 0);
       },
       0x8, 1},
      {"vertical guides",
       [](GLYPH& g) {
         g.guides = std::make_unique<GUIDESET>(1);
         g.guides->vguides[0] = SHINT(1, 0);
       },
       0x10, 1},
      {"an empty guide set", [](GLYPH& g) { g.guides = std::make_unique<GUIDESET>(1); }, 0x8 | 0x10,
       0},
      {"components", [](GLYPH& g) { AddComponents(g, {4}); }, 0x20, 1},
      {"an empty component array",
       [](GLYPH& g) { g.components = std::make_unique<EXARRAY<SEACDATA>>(); }, 0x20, 0},
      {"an image", [](GLYPH& g) { g.image.Attach(16, 4, bits, 0); }, 0x40, 1},
      {"an image of width 0 and no components", [](GLYPH& g) { g.image.Attach(0, 4, bits, 0); },
       0x20 | 0x40, 0},
      {"an image without bits", [](GLYPH& g) { g.image.SetSize(16, 4); }, 0x40, 0},
      {"a mask", [](GLYPH& g) { g.mask = std::make_unique<CONTOUR>(1); }, 0x80, 1},
      {"horizontal links",
       [](GLYPH& g) {
         g.hints = std::make_unique<HINTSET>(1);
         g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
         g.hints->hlinks->operator[](0) = HLINK(0, 1);
       },
       0x100, 1},
      {"an empty link array",
       [](GLYPH& g) {
         g.hints = std::make_unique<HINTSET>(1);
         g.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
       },
       0x200, 0},
      {"vertical links",
       [](GLYPH& g) {
         g.hints = std::make_unique<HINTSET>(1);
         g.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
         g.hints->vlinks->operator[](0) = HLINK(0, 1);
       },
       0x200, 1},
      {"a hinting program", [](GLYPH& g) { g.hintingProgram = {1}; }, 0x1000, 1},
      {"TrueType data", [](GLYPH& g) { g.ttData = std::make_unique<TTGLYPHDATA>(); }, 0x2000, 1},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    c.setup(g);
    EXPECT_EQ(g.HasContent(c.mask), c.expected) << c.name;
    g.image.Init();  // the bits are the test's
  }
}

}  // namespace
