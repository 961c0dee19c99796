// The text a drop writes into the feature-code editor and the editor's
// whole-word search, without windows: the source's answers are plain values.
#include "editors/feature_drop_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors_test_support.h"
#include "model/font.h"

namespace feature_drop_text_test {

using feature_drop_text::ClassText;
using feature_drop_text::FindWholeWord;
using feature_drop_text::GlyphNamesText;
using feature_drop_text::NamesAtDraggedCodes;
using feature_drop_text::NamesAtIndexes;

// Glyphs A, B, C at indexes 0..2 and codes 0x41..0x43; the encoding also
// names code 0x44 "D", which no glyph bears.
std::unique_ptr<FONT> Font() {
  return editorstest::NamedGlyphsFont({{0x41, "A"}, {0x42, "B"}, {0x43, "C"}, {0x44, "D"}},
                                      {"A", "B", "C"});
}

// Picks which functions Drop runs: kCodes and kIndexes first collect names from the font and then
// format them, while kClass formats the class text directly and needs no font.
enum class From { kCodes, kIndexes, kClass };

// One row of the table below. The rows are filled by position, so a new field must go at the end
// or every row changes meaning. Fields the chosen source doesn't read keep their default values.
struct DropCase {
  const char* name;
  From from;
  // Codes: the dragged codes between first and last; indexes: the glyph
  // indexes in drag order.
  std::vector<int32_t> items;
  // Both ends belong to the range: 0x41 to 0x43 reaches "C". The defaults 0 and -1 make an empty
  // range.
  int32_t first = 0;
  int32_t last = -1;
  const char* classText = "";
  bool ctrl = false;
  // The character at the caret decides the ending of a single name: ';' leaves "B" bare, while 'x'
  // or '\0' (end of text) gives "B ". A bracketed list gets no blank after it in either case.
  char atCaret = '\0';
  bool noFont = false;
  const char* expected = "";
};

std::string Drop(const DropCase& c, const FONT* font) {
  switch (c.from) {
    case From::kCodes:
      return GlyphNamesText(NamesAtDraggedCodes(font, c.first, c.last,
                                                [&](int32_t code) {
                                                  // Only membership counts here, not the position in
                                                  // items. The codes come out in range order, so
                                                  // {0x43, 0x41, 0x42} still gives "[A B C]".
                                                  return std::find(c.items.begin(), c.items.end(),
                                                                   code) != c.items.end();
                                                }),
                            c.atCaret);
    case From::kIndexes:
      // The callback maps a drag position to a glyph index, which keeps the drag order: {2, 0}
      // gives "[C A]".
      return GlyphNamesText(NamesAtIndexes(font, int32_t(c.items.size()),
                                           [&](int32_t i) { return c.items[size_t(i)]; }),
                            c.atCaret);
    case From::kClass:
      return ClassText(c.classText, c.ctrl);
  }
  // Reached only if from holds no listed value. No row expects "?", so such a row would fail.
  return "?";
}

TEST(FeatureDropText, WhatEachDropWrites) {
  const std::unique_ptr<FONT> font = Font();
  // In the class rows blanks, commas, semicolons and tabs all separate names, and each name is
  // written with a blank after it, the last one too. So "A B,C;\tD" becomes "[A B C D ]", unlike
  // the glyph lists, which close right after the last name.
  const std::vector<DropCase> cases = {
      {"OneGlyphBeforeSemicolonIsBare", From::kIndexes, {1}, 0, -1, "", false, ';', false, "B"},
      {"OneGlyphElsewhereTakesABlank", From::kIndexes, {1}, 0, -1, "", false, 'x', false, "B "},
      {"OneGlyphAtTheEnd", From::kIndexes, {2}, 0, -1, "", false, '\0', false, "C "},
      {"ThreeCellsInCodeOrder",
       From::kCodes,
       {0x43, 0x41, 0x42},
       0x41,
       0x43,
       "",
       false,
       ';',
       false,
       "[A B C]"},
      {"OnlyTheDraggedCodesOfTheRange",
       From::kCodes,
       {0x41, 0x43},
       0x41,
       0x43,
       "",
       false,
       'x',
       false,
       "[A C]"},
      {"IndexesInDragOrder", From::kIndexes, {2, 0}, 0, -1, "", false, 'x', false, "[C A]"},
      {"ClassWithCtrlListsItsGlyphs",
       From::kClass,
       {},
       0,
       -1,
       "caps: A B,C;\tD",
       true,
       'x',
       false,
       "[A B C D ]"},
      {"ClassWithoutCtrlIsAReference",
       From::kClass,
       {},
       0,
       -1,
       "caps: A B",
       false,
       'x',
       false,
       "@caps "},
      {"ClassWithoutColon", From::kClass, {}, 0, -1, "caps A B", true, 'x', false, ""},
      {"ClassWithNothingAfterColon", From::kClass, {}, 0, -1, "caps:", false, 'x', false, ""},
      {"ClassWithOnlySeparatorsAfterColon",
       From::kClass,
       {},
       0,
       -1,
       "caps: ,; ",
       true,
       'x',
       false,
       ""},
      {"IndexPastTheGlyphsNamesNothing", From::kIndexes, {3}, 0, -1, "", false, 'x', false, ""},
      {"NegativeIndexNamesNothing", From::kIndexes, {-1}, 0, -1, "", false, 'x', false, ""},
      // The bad index adds neither a name nor a blank: one name is left.
      {"BadIndexAmongGoodOnes", From::kIndexes, {7, 0}, 0, -1, "", false, 'x', false, "A "},
      {"CodeWithoutAGlyphNamesNothing",
       From::kCodes,
       {0x44},
       0x44,
       0x44,
       "",
       false,
       'x',
       false,
       ""},
      {"CodeBeyondTheChart", From::kCodes, {70000}, 70000, 70000, "", false, 'x', false, ""},
      {"CodesReversedNameNothing", From::kCodes, {0x41}, 0x43, 0x41, "", false, 'x', false, ""},
      {"MissingFontNamesNothing", From::kIndexes, {0}, 0, -1, "", false, 'x', true, ""},
      {"NothingDraggedWritesNothing", From::kIndexes, {}, 0, -1, "", false, 'x', false, ""},
  };
  for (const DropCase& c : cases)
    EXPECT_EQ(Drop(c, c.noFont ? nullptr : font.get()), c.expected) << c.name;
  EXPECT_EQ(feature_drop_text::kTestingText, "<testing text>");
}

// A source that claims every code of the widest range or an absurd count is
// asked about a bounded number of items only.
TEST(FeatureDropText, AbsurdSourcesAreAskedABoundedNumberOfTimes) {
  const std::unique_ptr<FONT> font = Font();
  // 64 bits wide, because the full range holds 2^32 codes, more than an int32_t can count.
  int64_t asked = 0;
  const auto names = NamesAtDraggedCodes(font.get(), INT32_MIN, INT32_MAX, [&](int32_t) {
    ++asked;
    return true;
  });
  EXPECT_LE(asked, feature_drop_text::kMostItems);
  // The limit must not be used up on the negative codes: A, B and C at 0x41 to 0x43 still have to
  // be found.
  EXPECT_EQ(names.size(), 3u);
  asked = 0;
  // Index 0 is a valid glyph, so no answer is rejected and only the limit can end the asking.
  NamesAtIndexes(font.get(), INT32_MAX, [&](int32_t) {
    ++asked;
    return 0;
  });
  EXPECT_EQ(asked, feature_drop_text::kMostItems);
}

// The search begins at from and includes the character at end, where -1 means the whole text. The
// result runs from start up to but not including stop, and both are -1 when the word isn't found.
struct WordCase {
  const char* name;
  const char* text;
  const char* word;
  int32_t from;
  int32_t end;
  int32_t start;
  int32_t stop;
};

TEST(FeatureDropText, WholeWordSearch) {
  // In "a lookup" the word covers positions 2 to 7. An end of 7 still includes the final 'p' and
  // gives 2 and 8, while an end of 6 leaves "looku", which doesn't match.
  const std::vector<WordCase> cases = {
      {"EveryDelimiter", "x a\tb\nc\rd,e(f[g]h)sub", "sub", 0, -1, 18, 21},
      {"SplitAtCommaAndParen", "x a\tb\nc\rd,e(f[g]h)sub", "e", 0, -1, 10, 11},
      {"InsideBrackets", "sub [a b] by c;", "b", 0, -1, 7, 8},
      {"ExactOnlyNotAPart", "subtable sub", "sub", 0, -1, 9, 12},
      {"CaseCounts", "Sub sub", "sub", 0, -1, 4, 7},
      {"SemicolonIsPartOfTheWord", "sub;", "sub", 0, -1, -1, -1},
      {"FromSkipsEarlierTokens", "a b a", "a", 1, -1, 4, 5},
      {"FromInsideATokenSkipsIt", "abc abc", "abc", 1, -1, 4, 7},
      {"EndCutsAfterItsCharacter", "a lookup", "lookup", 0, 7, 2, 8},
      {"EndCutsTheWordShort", "a lookup", "lookup", 0, 6, -1, -1},
      {"EndPastTheText", "a b", "b", 0, 100, 2, 3},
      {"Absent", "feature liga", "kern", 0, -1, -1, -1},
      {"EmptyWord", "a  b", "", 0, -1, -1, -1},
      {"EmptyText", "", "a", 0, -1, -1, -1},
      {"FromPastTheText", "a", "a", 5, -1, -1, -1},
  };
  for (const WordCase& c : cases) {
    // No row expects 99, so a search that fails without writing stop is caught as well.
    int32_t stop = 99;
    EXPECT_EQ(FindWholeWord(c.text, c.word, c.from, c.end, &stop), c.start) << c.name;
    EXPECT_EQ(stop, c.stop) << c.name;
  }
}

}  // namespace feature_drop_text_test
