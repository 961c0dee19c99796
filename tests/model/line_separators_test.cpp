/*
 * Checks how the line separator of a text is found and replaced. FindLineSeparator scans the text
 * for runs of carriage returns and line feeds, counts them in Records() and picks one for
 * Separator(). ReplaceLineSeparators swaps that separator for another string, or returns no value
 * when the text has none.
 */
#include "model/line_separators.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct LineSeparatorDetectCase {
  const char* name;
  std::string text;
  std::string separator;  // empty: none
};

// The chosen run is cut down to its repeating unit: two line feeds give one, and "\r\n\r\n" gives
// "\r\n". "\r\n\r" has no smaller unit and stays whole.
TEST(LineSeparatorsDetect, ShortestRunEarliestOnTieLongRunsNever) {
  const LineSeparatorDetectCase cases[] = {
      {"crlf", "a\r\nb\r\nc", "\r\n"},
      {"crlf with blank lines", "a\r\nb\r\n\r\nc\r\n\r\n\r\nd", "\r\n"},
      {"lf", "a\nb", "\n"},
      {"tie, earliest", "a\rb\nc", "\r"},
      {"no breaks", "abc", ""},
      {"14 line feeds are a run", "a" + std::string(14, '\n') + "b", "\n"},
      {"15 line feeds are not", "a" + std::string(15, '\n') + "b", ""},
      {"15 at the end are not", "a" + std::string(15, '\r'), ""},
      {"only doubled lf", "a\n\nb", "\n"},
      {"only doubled crlf", "a\r\n\r\nb", "\r\n"},
      {"a run that repeats nothing", "a\r\n\rb", "\r\n\r"},
      {"run at the end", "a\r\n", "\r\n"},
  };
  for (const LineSeparatorDetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindLineSeparator(c.text).Separator(), c.separator);
  }
}

// The three single breaks stand after a, c and e, the double one after b; the 15 line feeds leave
// no record.
TEST(LineSeparatorsDetect, RecordsCountEachDistinctRunInOrder) {
  const FindLineSeparator finder("a\r\nb\r\n\r\nc\r\nd" + std::string(15, '\n') + "e\r\n");
  ASSERT_EQ(finder.Records().size(), 2u);
  EXPECT_STREQ(finder.Records()[0].text, "\r\n");
  EXPECT_EQ(finder.Records()[0].count, 3);
  EXPECT_STREQ(finder.Records()[1].text, "\r\n\r\n");
  EXPECT_EQ(finder.Records()[1].count, 1);
}

struct LineSeparatorReplaceCase {
  std::string text;
  std::string replacement;
  std::optional<std::string> expected;
  size_t separatorLength;
  size_t count;
};

TEST(LineSeparatorsReplace, EveryOccurrenceAndExactSize) {
  const LineSeparatorReplaceCase cases[] = {
      {"a\r\nb\r\nc", "\n", "a\nb\nc", 2, 2},
      {"a\nb", "\r\n", "a\r\nb", 1, 1},
      {"a\n\nb", "\r\n", "a\r\n\r\nb", 1, 2},
      // Mixed ends are not unified: the separator is replaced wherever it
      // occurs, inside a longer run too.
      {"a\rb\r\nc", "\n", "a\nb\n\nc", 1, 2},
      {"a\r\n\r\nb", "", "ab", 2, 2},
      {"abc", "\n", std::nullopt, 0, 0},
  };
  for (const LineSeparatorReplaceCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    const std::optional<std::string> result = ReplaceLineSeparators(c.text, c.replacement);
    ASSERT_EQ(result, c.expected);
    if (!result) continue;
    // The bytes a zero-terminated copy takes, computed in size_t as the
    // routine does (a shorter replacement wraps and comes back).
    const size_t formula =
        c.text.size() + (c.replacement.size() - c.separatorLength) * c.count + 1;
    // First case: 7 + (1 - 2) * 2 + 1 = 6, which is five characters and the terminator.
    EXPECT_EQ(result->size() + 1, formula);
  }
}

}  // namespace
