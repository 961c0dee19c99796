/*
 * Checks how coverage sets and class definitions are collected, stored and written by the layout
 * table builder. Glyphs go in between a begin and an end call; the end call returns the set's byte
 * offset in its section, and a write call then emits the whole section as big-endian 16-bit words.
 * Coverages and classes have separate sections, so offsets in one do not move the other. The tests
 * cover the choice of format, the sharing of equal sets, the 16-bit size limit and the fatal
 * errors for calls out of order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "granary/otl_fixture.h"
#include "granary/otl_table.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"

namespace {

using otltest::ToWords;
using otltest::Words;

class OtlSetsTest : public otltest::TableFixture {
 protected:
  // Runs one complete begin, add, end cycle and returns the offset at which the set can be found.
  // Glyphs are passed on in the caller's order, so sorting is left to the builder.
  int32_t Coverage(const Words& glyphs) {
    otlCoverageBegin(context, table);
    for (uint16_t glyph : glyphs)
      otlCoverageAddGlyph(context, table, glyph);
    return otlCoverageEnd(context, table);
  }
  int32_t Classes(const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
    otlClassBegin(context, table);
    for (auto [glyph, klass] : pairs)
      otlClassAddGlyph(context, table, glyph, klass);
    return otlClassEnd(context, table);
  }
  Words CoverageBytes() {
    // The capture may still hold an earlier write, which would spoil both the size check and the
    // words compared.
    host.output.clear();
    otlCoverageWriteAll(context, table);
    // Later offsets rest on the announced size, so it must match the bytes really written. ToWords
    // drops an odd last byte, which this count can still reveal.
    EXPECT_EQ(host.output.size(), size_t(otlCoverageSectionSize(context, table)));
    return ToWords(host.output);
  }
  Words ClassBytes() {
    host.output.clear();
    otlClassWriteAll(context, table);
    EXPECT_EQ(host.output.size(), size_t(otlClassSectionSize(context, table)));
    return ToWords(host.output);
  }
};

// A glyph list takes 4 + 2 bytes per glyph, ranges take 4 + 6 bytes per range. The six glyphs 1-3
// and 10-12 cost 16 bytes either way, so ranges win; the last word of the second range is 3
// because three glyphs come before it.
TEST_F(OtlSetsTest, CoverageTakesTheStrictlySmallerFormat) {
  struct Case {
    const char* name;
    Words glyphs;
    Words expected;
  };
  const Case cases[] = {
      {"one run is ranges (10 bytes, not 12)", {5, 6, 7, 8}, {2, 1, 5, 8, 0}},
      {"two singles are a list (8 bytes)", {5, 7}, {1, 2, 5, 7}},
      {"added out of order, written sorted", {8, 5, 7, 6}, {2, 1, 5, 8, 0}},
      {"a tie goes to ranges, each with its first coverage index",
       {12, 1, 2, 3, 10, 11},
       {2, 2, 1, 3, 0, 10, 12, 3}},
      {"list when smaller", {1, 2, 3, 10}, {1, 4, 1, 2, 3, 10}},
      {"empty: a tie, ranges", {}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, later cases would be placed after the earlier sets or share them, and the
    // expected offset 0 and exact words would not hold.
    otlTableReuse(context, table);
    EXPECT_EQ(Coverage(c.glyphs), 0);
    EXPECT_EQ(CoverageBytes(), c.expected);
  }
}

// The array takes 6 + 2 bytes per glyph from the first to the last, gaps included; ranges take 4 +
// 6 bytes each. Glyphs 10 to 13 give 14 against 16, so the array is written. Glyphs 1 to 100 would
// need 206 bytes as an array but 22 as three ranges.
TEST_F(OtlSetsTest, ClassDefinitionTakesTheStrictlySmallerFormat) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    Words expected;
  };
  const Case cases[] = {
      {"array with class 0 for the gap (14 bytes, not 16)",
       {{13, 2}, {10, 1}, {11, 1}},
       {1, 10, 4, 1, 1, 0, 2}},
      {"class 0 pairs are ignored, not spanned", {{5, 0}, {10, 1}, {11, 1}}, {2, 1, 10, 11, 1}},
      {"empty: ranges, 4 bytes", {}, {2, 0}},
      {"only class 0: empty", {{7, 0}}, {2, 0}},
      {"a class change starts a range",
       {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {100, 3}},
       {2, 3, 1, 3, 1, 4, 5, 2, 100, 100, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    otlTableReuse(context, table);
    EXPECT_EQ(Classes(c.pairs), 0);
    EXPECT_EQ(ClassBytes(), c.expected);
  }
}

TEST_F(OtlSetsTest, EqualSetsShareTheEarlierOffset) {
  EXPECT_EQ(Coverage({5, 7}), 0);
  EXPECT_EQ(Coverage({5, 6, 7, 8}), 8);
  EXPECT_EQ(Coverage({7, 5}), 0);      // same glyphs: shared, nothing added
  // The first two sets take 8 and 10 bytes, so this one lands at 18. It is itself a 10-byte tie
  // written as a range, which brings the section to 28.
  EXPECT_EQ(Coverage({5, 6, 7}), 18);  // a prefix is another coverage
  EXPECT_EQ(otlCoverageSectionSize(context, table), 28);
  EXPECT_EQ(CoverageBytes(), (Words{1, 2, 5, 7, 2, 1, 5, 8, 0, 2, 1, 5, 7, 0}));

  EXPECT_EQ(Classes({{10, 1}, {11, 1}}), 0);
  EXPECT_EQ(Classes({{11, 1}, {10, 1}, {12, 0}}), 0);  // class 0 does not tell them apart
  EXPECT_EQ(Classes({{10, 1}, {11, 2}}), 10);          // same glyphs, other classes
  EXPECT_EQ(otlClassSectionSize(context, table), 20);

  // A coverage begun again before its end starts over.
  otlCoverageBegin(context, table);
  // Glyph 40 must vanish at the next begin. If it stayed, the set below would differ from the
  // stored one and get a new offset instead of 8.
  otlCoverageAddGlyph(context, table, 40);
  EXPECT_EQ(Coverage({5, 6, 7, 8}), 8);
  EXPECT_EQ(otlCoverageSectionSize(context, table), 28);

  // Reuse starts both sections afresh.
  otlTableReuse(context, table);
  EXPECT_EQ(otlCoverageSectionSize(context, table), 0);
  EXPECT_EQ(Coverage({5, 6, 7, 8}), 0);
  EXPECT_EQ(CoverageBytes(), (Words{2, 1, 5, 8, 0}));
}

TEST_F(OtlSetsTest, RepeatedGlyphIsFatalNamingIt) {
  struct Case {
    const char* name;
    bool coverage;
    // The coverage case uses just the first number of each pair; the second is a filler. Repeats
    // are also tried with another glyph between them, so comparing neighbours in input order would
    // not be enough.
    std::vector<std::pair<uint16_t, uint16_t>> items;
    std::string error;
  };
  const Case cases[] = {
      {"coverage", true, {{3, 0}, {9, 0}, {3, 0}}, "[internal] glyph 3 repeated in a coverage"},
      {"class, same class",
       false,
       {{4, 1}, {4, 1}},
       "[internal] glyph 4 repeated in a class definition"},
      {"class, other class",
       false,
       {{6, 2}, {4, 1}, {6, 1}},
       "[internal] glyph 6 repeated in a class definition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    otlTableReuse(context, table);
    // Keeps a message from the previous case from satisfying the check on the last error.
    host.errors.clear();
    const int code = testsupport::Catch([&] {
      if (c.coverage) {
        Words glyphs;
        for (auto item : c.items)
          glyphs.push_back(item.first);
        Coverage(glyphs);
      } else {
        Classes(c.items);
      }
    });
    EXPECT_EQ(code, otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.error);
  }
  // A class 0 pair is not a second listing of the glyph.
  otlTableReuse(context, table);
  EXPECT_EQ(Classes({{4, 1}, {4, 0}}), 0);
}

// Both sections are filled to 0xFFFE bytes, then given one more small set that equals no stored
// one. The single glyph adds a 6-byte list, giving 0x10004, or an 8-byte class array, giving
// 0x10006; the messages show these totals in hexadecimal.
TEST_F(OtlSetsTest, SectionPastSixtyFourKilobytesIsFatalWithItsSize) {
  Words evens;
  // Even glyphs have no neighbours, so ranges would cost 6 bytes per glyph and the list is chosen.
  for (uint32_t g = 0; g < 32765; ++g)
    evens.push_back(uint16_t(2 * g));
  EXPECT_EQ(Coverage(evens), 0);  // 4 + 2 * 32765 = 0xFFFE: still fits
  EXPECT_EQ(otlCoverageSectionSize(context, table), 0xFFFE);
  EXPECT_EQ(testsupport::Catch([&] { Coverage({1}); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(), "coverage section too large (10004)");

  std::vector<std::pair<uint16_t, uint16_t>> alternating;  // array: 6 + 2 * 32764
  // Classes alternate between 1 and 2, so each glyph would need its own range; the array is far
  // smaller.
  for (uint16_t g = 0; g < 32764; ++g)
    alternating.emplace_back(g, uint16_t(1 + g % 2));
  EXPECT_EQ(Classes(alternating), 0);
  EXPECT_EQ(otlClassSectionSize(context, table), 0xFFFE);
  EXPECT_EQ(testsupport::Catch([&] { Classes({{1, 1}}); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(), "class section too large (10006)");
}

TEST_F(OtlSetsTest, GlyphsOutsideABegunSetAreFatal) {
  struct Case {
    const char* name;
    // The calls are stored here and run later inside Catch, after the table has been reset for
    // their case.
    std::function<void()> call;
    std::string error;
  };
  const Case cases[] = {
      {"coverage glyph before begin", [&] { otlCoverageAddGlyph(context, table, 1); },
       "[internal] coverage not begun"},
      {"coverage end twice",
       [&] {
         // The helper already ends the set, so the call after it finds none open.
         Coverage({1});
         otlCoverageEnd(context, table);
       },
       "[internal] coverage not begun"},
      {"class glyph after end",
       [&] {
         Classes({{1, 1}});
         otlClassAddGlyph(context, table, 2, 1);
       },
       "[internal] class definition not begun"},
      // A set still open has no format and no room in its section.
      {"coverage written before its end",
       [&] {
         otlCoverageBegin(context, table);
         otlCoverageAddGlyph(context, table, 4);
         otlCoverageWriteAll(context, table);
       },
       "[internal] coverage not ended"},
      {"classes written before their end",
       [&] {
         otlClassBegin(context, table);
         otlClassAddGlyph(context, table, 7, 1);
         otlClassWriteAll(context, table);
       },
       "[internal] class definition not ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    otlTableReuse(context, table);
    EXPECT_EQ(testsupport::Catch(c.call), otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.error);
  }
}

}  // namespace
