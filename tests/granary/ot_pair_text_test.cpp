// A pair lookup of several subtables written as feature text and compiled
// again adjusts every pair as the lookup it was written from: the first
// subtable that holds a pair decides it, also where it holds the pair
// without a rule or with a value of 0, so the compiled subtables must not
// pool the rules of different subtables, nor stop holding such pairs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/ot_data.h"
#include "model/ot_positioning.h"
#include "support/ot_checked_layout.h"
#include "support/ot_layout_fixtures.h"
#include "support/ot_pair_fixtures.h"
#include "support/ot_writer_fixtures.h"
#include "support/otc_host.h"

namespace {

using ottest::Bytes;
using ottest::ClassOf;
using ottest::PairPos1;
using ottest::PairPos2;

// A V W B T, then g0 .. g119.
enum : uint32_t { A, V, W, B, T, g0 };
constexpr uint32_t kNumbered = 120;

std::vector<std::string> GlyphNames() {
  std::vector<std::string> names = {"A", "V", "W", "B", "T"};
  for (uint32_t k = 0; k < kNumbered; ++k)
    names.push_back("g" + std::to_string(k));
  return names;
}

std::unique_ptr<FONT> TestFont() {
  auto font = std::make_unique<FONT>(0);
  for (const std::string& name : GlyphNames()) {
    auto* g = new GLYPH(1);
    g->SetName(name.c_str());
    font->glyphs.Append(&g, 1);
  }
  font->InvalidateNameIndex();
  return font;
}

// One class of A and B against 120 classes of one glyph each, g_k in class
// k + 1 at -(k + 1): more class pairs than the text writes before a
// subtable break, all of one first class.
Bytes ManyClassPairs() {
  std::vector<ClassOf> seconds;
  std::vector<int> values(2 * (kNumbered + 1), 0);
  for (uint32_t k = 0; k < kNumbered; ++k) {
    seconds.push_back({g0 + k, k + 1});
    values[kNumbered + 1 + k + 1] = -int(k + 1);
  }
  return PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, seconds, 2, kNumbered + 1, values);
}

struct Expected {
  uint32_t first, second;
  int32_t advance;
};

TEST(LayoutPairText, CompiledAgainEveryPairKeepsItsValue) {
  const struct {
    const char* meaning;
    std::vector<Bytes> subtables;
    std::vector<Expected> pairs;  // besides every pair matching the lookup read
  } cases[] = {
      {"class 2 number 0 holds the pair",
       {PairPos2({A}, 4, 0, {{A, 1}}, {{W, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A, B}, 4, 0, {{{V, {-20}}}, {{V, {-30}}}})},
       {{A, V, 0}, {A, W, -10}, {B, V, -30}}},
      {"an exception before a class pair",
       {PairPos1({A}, 4, 0, {{{V, {-5}}}}),
        PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, {{V, 1}, {W, 1}}, 2, 2, {0, 0, 0, -20})},
       {{A, V, -5}, {A, W, -20}}},
      {"a row of class 0 holds the pairs of the covered glyphs in no class",
       {PairPos2({A, B, W}, 4, 0, {{B, 1}, {W, 1}}, {{V, 1}, {T, 1}}, 2, 2, {0, 0, 0, -10}),
        PairPos1({A}, 4, 0, {{{T, {-20}}}})},
       {{A, T, 0}, {B, T, -10}}},
      {"a record of empty values holds the pair",
       {PairPos1({A}, 4, 0, {{{V, {0}}}}), PairPos1({A}, 4, 0, {{{V, {-20}}, {W, {-30}}}})},
       {{A, V, 0}, {A, W, -30}}},
      {"a glyph pair of a class subtable holds the other pairs of its first glyph",
       {PairPos2({A, B}, 4, 0, {{A, 1}, {B, 2}}, {{V, 1}, {W, 2}}, 3, 3,
                 {0, 0, 0, 0, -10, 0, 0, 0, -15}),
        PairPos1({A, B}, 4, 0, {{{W, {-40}}}, {{T, {-50}}}})},
       {{A, W, 0}, {B, T, 0}}},
      {"the same classes in two class subtables",
       {PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, {{V, 1}}, 2, 2, {0, 0, 0, -20}),
        PairPos2({A, B}, 4, 0, {{A, 1}, {B, 1}}, {{T, 1}}, 2, 2, {0, 0, 0, -30})},
       {{A, V, -20}, {B, T, 0}}},
      {"of two records of one pair the first",
       {PairPos1({A}, 4, 0, {{{V, {-30}}}}), PairPos1({A}, 4, 0, {{{V, {-10}}}})},
       {{A, V, -30}}},
      {"one first class over more class pairs than a written subtable holds",
       {ManyClassPairs()},
       {{A, g0 + 119, -120}, {B, g0 + 110, -111}}},
  };
  const std::vector<std::string> names = GlyphNames();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto font = TestFont();
    ottest::WriterLayout layout;
    OtAppendOwned(layout.data.lookups, ottest::PairLookup(font.get(), c.subtables, &layout.data));
    layout.Feature("kern", {0}, {{"latn", "DFLT"}});
    layout.data.BuildFeatureInfos(true);
    std::string text;
    layout.data.WriteFeatureText(text, "");

    otctest::Host host;
    host.Open(names);
    const otctest::Host::Layout compiled = host.CompileLayout(text);
    ASSERT_EQ(compiled.code, 0) << text;
    EXPECT_TRUE(host.errors.empty()) << host.LastError() << "\n" << text;
    ottest::CheckedLayout back;
    ASSERT_TRUE(back.ReadCompiled(compiled.gpos, compiled.gsub, font.get()));
    ASSERT_EQ(back.lookups.Count(), 1) << text;

    const OT_LOOKUP& read = *layout.data.lookups.data()[0];
    const OT_LOOKUP& again = *back.lookups.data()[0];
    for (const Expected& e : c.pairs)
      EXPECT_EQ(ottest::PairAdvances(again, e.first, e.second).first, e.advance)
          << names[e.first] << " " << names[e.second] << "\n"
          << text;
    int32_t differ = 0;
    for (uint32_t first = 0; first < names.size(); ++first)
      for (uint32_t second = 0; second < names.size(); ++second)
        if (ottest::PairAdvances(read, first, second) != ottest::PairAdvances(again, first, second))
          ++differ;
    EXPECT_EQ(differ, 0) << text;
  }
}

}  // namespace
