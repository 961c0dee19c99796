#include <gtest/gtest.h>

#include <cstdint>

#include "hinting/tth_autohint_options.h"

namespace {

TTH_AUTOHINT_OPTIONS Options(int triple, int deltas, int doubles, int sidebearing, int cusps,
                             int centre, uint32_t precision) {
  TTH_AUTOHINT_OPTIONS o;
  o.triple_hints = triple;
  o.deltas = deltas;
  o.double_links = doubles;
  o.sidebearing_link = sidebearing;
  o.cusps = cusps;
  o.centre_links = centre;
  o.precision = precision;
  return o;
}

// Each box reads its own bit; the precision is the low byte; bits 14 and up
// show nowhere.
TEST(TthAutohintOptions, WordGivesTheBoxStatesAndThePrecision) {
  struct Case {
    uint32_t word;
    TTH_AUTOHINT_OPTIONS shown;
  };
  const Case cases[] = {
      {0xFF07, Options(1, 1, 1, 1, 1, 1, 7)},       {0x0000, Options(0, 0, 0, 0, 0, 0, 0)},
      {0x0100, Options(1, 0, 0, 0, 0, 0, 0)},       {0x0200, Options(0, 1, 0, 0, 0, 0, 0)},
      {0x0400, Options(0, 0, 0, 0, 0, 1, 0)},       {0x0800, Options(0, 0, 0, 0, 1, 0, 0)},
      {0x1000, Options(0, 0, 1, 0, 0, 0, 0)},       {0x2000, Options(0, 0, 0, 1, 0, 0, 0)},
      {0xFFFFC0FF, Options(0, 0, 0, 0, 0, 0, 255)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutohintOptionsFromWord(c.word), c.shown) << std::hex << c.word;
}

// OK stores the precision and the checked boxes' bits only: the default word
// comes back without bits 14 and 15.
TEST(TthAutohintOptions, StatesGiveTheWordOkStores) {
  struct Case {
    const char* name;
    TTH_AUTOHINT_OPTIONS shown;
    uint32_t word;
  };
  const Case cases[] = {
      {"default as shown", AutohintOptionsFromWord(kTthDefaultOptions), 0x3F07},
      {"triple hints unchecked", Options(0, 1, 1, 1, 1, 1, 7), 0x3E07},
      {"only the sidebearing link", Options(0, 0, 0, 1, 0, 0, 0), 0x2000},
      {"precision 255, nothing checked", Options(0, 0, 0, 0, 0, 0, 255), 0x00FF},
      {"a nonzero state counts as checked", Options(2, 0, 0, 0, 0, -1, 3), 0x0503},
  };
  for (const Case& c : cases) {
    uint32_t word = 0xDEADBEEF;
    EXPECT_TRUE(AutohintOptionsToWord(c.shown, &word)) << c.name;
    EXPECT_EQ(word, c.word) << c.name;
  }
  // Every word the dialog can store maps to itself.
  for (uint32_t word = 0; word < 0x4000; ++word) {
    uint32_t back = 0;
    ASSERT_TRUE(AutohintOptionsToWord(AutohintOptionsFromWord(word), &back));
    ASSERT_EQ(back, word);
  }
}

// A precision the low byte cannot hold is refused and the word kept, so that
// 300 is not stored as 44.
TEST(TthAutohintOptions, PrecisionAbove255IsRefused) {
  for (uint32_t precision : {256u, 300u, 0xFFFFFFFFu}) {
    uint32_t word = kTthDefaultOptions;
    EXPECT_FALSE(AutohintOptionsToWord(Options(1, 1, 1, 1, 1, 1, precision), &word)) << precision;
    EXPECT_EQ(word, kTthDefaultOptions) << precision;
  }
  EXPECT_FALSE(AutohintOptionsToWord(Options(1, 1, 1, 1, 1, 1, 7), nullptr));
}

}  // namespace
