// A pair lookup of several subtables as shaping applies it: the first
// subtable that holds a pair adjusts it, also by nothing. A glyph-pair
// subtable holds the pairs it has records for (also records of empty
// values); a class-pair subtable every pair whose first glyph it covers with
// a class row, unless the second glyph's class lies past the class 2 count.
// The walk, the kern feature's conversion into kerning pairs and the written
// feature text follow that rule alike. The expected values of the cases were
// checked with HarfBuzz on fonts holding the same subtables.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_positioning.h"
#include "support/ot_layout_fixtures.h"
#include "support/ot_pair_fixtures.h"
#include "support/ot_writer_fixtures.h"

namespace {

using ottest::Bytes;
using ottest::PairPos1;
using ottest::PairPos2;

enum : uint32_t { A, V, W, B, T, kGlyphs };
const char* const kNames[] = {"A", "V", "W", "B", "T"};

// In units of its own source: the kerning pairs keep the values as they are.
std::unique_ptr<FONT> TestFont() {
  auto font = ottest::FontOf({"A", "V", "W", "B", "T"});
  font->ttinfo.head_units_per_em = uint16_t(font->info.upm);
  return font;
}

struct Expected {
  uint32_t first, second;
  int32_t advance;  // added to the first glyph
};

struct Case {
  const char* meaning;
  std::vector<Bytes> subtables;
  std::vector<Expected> pairs;
};

std::vector<Case> Cases() {
  return {
      {"an exception before a class pair",
       {PairPos1({A}, 4, 0, {{{V, {-5}}}}),
        PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, {{V, 1}, {W, 1}}, 2, 2, {0, 0, 0, -20})},
       // A W: the exception subtable has no record for it.
       {{A, V, -5}, {B, V, -20}, {A, W, -20}}},
      {"class 2 number 0 holds the pair",
       {PairPos2({A}, 4, 0, {{A, 1}}, {{W, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A, B}, 4, 0, {{{V, {-20}}}, {{V, {-30}}}})},
       {{A, V, 0}, {A, W, -10}, {B, V, -30}}},
      {"a row of class 0 holds the pairs of the covered glyphs in no class",
       {PairPos2({A, B}, 4, 0, {{B, 1}}, {{V, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A}, 4, 0, {{{V, {-20}}}})},
       {{A, V, 0}, {B, V, -10}}},
      {"a record of empty values holds the pair",
       {PairPos1({A}, 4, 0, {{{V, {0}}}}), PairPos1({A}, 4, 0, {{{V, {-20}}, {W, {-30}}}})},
       {{A, V, 0}, {A, W, -30}}},
      {"a glyph pair of a class subtable holds the other pairs of its first glyph",
       {PairPos2({A, B}, 4, 0, {{A, 1}, {B, 2}}, {{V, 1}, {W, 2}}, 3, 3,
                 {0, 0, 0, 0, -10, 0, 0, 0, -15}),
        PairPos1({A, B}, 4, 0, {{{W, {-40}}}, {{T, {-50}}}})},
       {{A, V, -10}, {A, W, 0}, {B, W, -15}, {B, T, 0}}},
      {"the same classes in two class subtables",
       {PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, {{V, 1}}, 2, 2, {0, 0, 0, -20}),
        PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, {{T, 1}}, 2, 2, {0, 0, 0, -30})},
       {{A, V, -20}, {B, T, 0}}},
      {"of two records of one pair the first",
       {PairPos1({A}, 4, 0, {{{V, {-30}}}}), PairPos1({A}, 4, 0, {{{V, {-10}}}})},
       {{A, V, -30}}},
      {"a first glyph whose class lies past the class 1 count is passed over",
       {PairPos2({A}, 4, 0, {{A, 3}}, {{V, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A}, 4, 0, {{{V, {-20}}}})},
       {{A, V, -20}}},
      {"a second glyph whose class lies past the class 2 count is passed over",
       {PairPos2({A}, 4, 0, {{A, 1}}, {{V, 5}, {W, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A}, 4, 0, {{{V, {-20}}, {W, {-30}}}})},
       {{A, V, -20}, {A, W, -10}}},
  };
}

// A layout whose kern feature is the lookup.
std::unique_ptr<ottest::WriterLayout> KernLayout(std::unique_ptr<OT_LOOKUP> lookup) {
  auto layout = std::make_unique<ottest::WriterLayout>();
  OtAppendOwned(layout->data.lookups, std::move(lookup));
  layout->Feature("kern", {0}, {{"latn", "DFLT"}});
  return layout;
}

TEST(OtPairLookup, TheFirstSubtableThatHoldsAPairAdjustsIt) {
  auto font = TestFont();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.meaning);
    const std::unique_ptr<OT_LOOKUP> lookup = ottest::PairLookup(font.get(), c.subtables);
    ASSERT_TRUE(lookup);
    for (const Expected& e : c.pairs) {
      SCOPED_TRACE(std::string(kNames[e.first]) + " " + kNames[e.second]);
      EXPECT_EQ(ottest::PairAdvances(*lookup, e.first, e.second), std::make_pair(e.advance, 0));
    }
  }
}

TEST(OtPairLookup, KernConversionGivesEveryPairTheValueShapingGives) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.meaning);
    auto font = TestFont();
    auto layout = KernLayout(ottest::PairLookup(font.get(), c.subtables));
    const OT_LOOKUP& lookup = *layout->data.lookups.data()[0];
    ConvertKernFeature(layout->data, font.get());
    GEOMCONTEXT context;
    for (uint32_t first = 0; first < kGlyphs; ++first)
      for (uint32_t second = 0; second < kGlyphs; ++second)
        EXPECT_EQ(font->GetGlyph(int32_t(first))->GetKerningValue(context, int32_t(second)),
                  ottest::PairAdvances(lookup, first, second).first)
            << kNames[first] << " " << kNames[second];
  }
  {
    SCOPED_TRACE("a class pair of two glyphs by one gives two kerning pairs");
    auto font = TestFont();
    auto layout = KernLayout(ottest::PairLookup(
        font.get(), {PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, {{V, 1}}, 2, 2, {0, 0, 0, -20})}));
    EXPECT_EQ(ConvertKernFeature(layout->data, font.get()), 2);
    GEOMCONTEXT context;
    for (const uint32_t first : {A, B}) {
      EXPECT_EQ(font->GetGlyph(int32_t(first))->KerningCount(), 1);
      EXPECT_EQ(font->GetGlyph(int32_t(first))->GetKerningValue(context, V), -20);
    }
  }
}

// The text of the lookup's rules as a feature block writes them.
std::string RulesOf(ottest::WriterLayout& layout) {
  const std::string block = layout.Block("kern");
  const size_t start = block.find('\n', block.find('\n') + 1) + 1;
  return block.substr(start, block.rfind("} kern;") - start);
}

TEST(OtPairLookup, WrittenSubtablesAreSeparatedAndHoldTheirPairsByRulesOfValueZero) {
  const struct {
    const char* meaning;
    std::vector<Bytes> subtables;
    const char* rules;
  } cases[] = {
      {"a class subtable of glyph pairs only gives its glyph a class pair of value 0",
       {PairPos2({A}, 4, 0, {{A, 1}}, {{W, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A, B}, 4, 0, {{{V, {-20}}}, {{V, {-30}}}})},
       "    pos A W -10;\n"
       "    pos [A] [V] 0;\n"
       "subtable;\n"
       "    pos A V -20;\n"
       "    pos B V -30;\n"},
      {"the glyphs of a class subtable without a pair join its last class pair",
       {PairPos2({A, B, W}, 4, 0, {{B, 1}, {W, 1}}, {{V, 1}, {T, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A}, 4, 0, {{{T, {-20}}}})},
       "    pos [B W] [V T] -10;\n"
       "    pos [A] [V T] 0;\n"
       "subtable;\n"
       "    pos A T -20;\n"},
      {"a record of empty values is a rule of value 0 where a later rule has its pair",
       {PairPos1({A, B}, 4, 0, {{{V, {0}}, {W, {0}}}, {{V, {0}}}}),
        PairPos1({A}, 4, 0, {{{V, {-20}}}})},
       "    pos A V 0;\n"
       "subtable;\n"
       "    pos A V -20;\n"},
      {"nothing later, nothing to hold",
       {PairPos1({A}, 4, 0, {{{V, {-20}}}}),
        PairPos2({A}, 4, 0, {{A, 1}}, {{W, 1}}, 2, 2, {0, 0, 0, 0}),
        PairPos1({A}, 4, 0, {{{V, {0}}}})},
       "    pos A V -20;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = TestFont();
    auto layout = KernLayout(ottest::PairLookup(font.get(), c.subtables));
    EXPECT_EQ(RulesOf(*layout), c.rules);
  }
}

}  // namespace
