/*
 * Checks two routines that shorten a name into a caller's buffer, one by abbreviating its words
 * and one by cutting the text. Written runs either of them on a buffer with guard bytes, confirms
 * that it stayed within its room and ended its text there, and returns the result for comparison
 * with the tables.
 */
#include "model/short_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs a routine into a buffer with guard bytes after its n + 1 bytes, and
// checks the guards are untouched.
template <class F>
std::string Written(F f, const char* source, int n) {
  // n counts characters without the terminator, so n + 1 bytes may be written; the eight after
  // them must still read '#'.
  std::vector<char> buf(static_cast<size_t>(n) + 1 + 8, '#');
  f(buf.data(), source, n);
  for (size_t i = static_cast<size_t>(n) + 1; i < buf.size(); ++i)
    EXPECT_EQ(buf[i], '#') << "written past the room at " << i;
  EXPECT_NE(std::memchr(buf.data(), 0, static_cast<size_t>(n) + 1), nullptr)
      << "no terminator within n + 1 bytes";
  return std::string(buf.data());
}

struct Case {
  const char* meaning;
  const char* source;
  int n;
  const char* expected;
};

TEST(ShortNamesTest, AbbreviateName) {
  // A name that fits keeps its spaces; otherwise they go first: "Arbor Sans Bold" has 15
  // characters, but 13 without spaces, exactly the room. A final MM is paid for out of the room,
  // leaving 5 - 2 = 3 for "Qui".
  const Case cases[] = {
      {"word initials", "Quill Serif Text PS MT", 7, "QSTPSMT"},
      {"scan ends before the room is used", "ArborSansCondensedBold", 12, "ArborSaCoBo"},
      {"trailing MM reserved", "QuillMM", 5, "QuiMM"},
      {"no marks: the first n characters", "quillserifbook", 7, "quillse"},
      {"fits: unchanged with its spaces", "Arbor Sans Semibold Italic", 30,
       "Arbor Sans Semibold Italic"},
      {"exactly n: unchanged", "Arbor Sans", 10, "Arbor Sans"},
      {"fits once the spaces go", "Arbor Sans Bold", 13, "ArborSansBold"},
      {"more marks than room: head of one, then marks", "aBCDEFGHIJ", 5, "aBCDE"},
      {"accents dropped when abbreviating", "Caf\xe9 Noir Serif", 10, "CafNoSer"},
      {"single trailing M", "ArborSansM", 6, "ArboSM"},
      {"reserved MM follow a short abbreviation", "ArborSansCondensedBoldMM", 14, "ArborSaCoBoMM"},
      {"empty", "", 5, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Written(AbbreviateName, c.source, c.n), c.expected) << c.meaning;
}

TEST(ShortNamesTest, AbbreviateNameKeepsAccentsWhenItFits) {
  EXPECT_EQ(Written(AbbreviateName, "Caf\xe9", 30), "Caf\xe9");
}

TEST(ShortNamesTest, AbbreviateNameLongSourceIsBounded) {
  const std::string longName(1000, 'A');
  EXPECT_EQ(Written(AbbreviateName, longName.c_str(), 30), std::string(30, 'A'));
  EXPECT_EQ(Written(AbbreviateName, longName.c_str(), 0), "");
  EXPECT_EQ(Written(AbbreviateName, "MMMM", 1), "M");
}

TEST(ShortNamesTest, TruncateName) {
  // Unlike in AbbreviateName, a source of exactly n characters is already cut. The space or period
  // at the cut is dropped too.
  const Case cases[] = {
      {"exactly n: cut at its last space", "Arbor Sans", 10, "Arbor"},
      {"shorter: unchanged", "Arbor Sans", 11, "Arbor Sans"},
      {"longer: cut at the last space within n", "Copyright 2026 Quill Type", 17, "Copyright 2026"},
      {"a later period wins over a space", "Arbor Sans Inc.Rights", 16, "Arbor Sans Inc"},
      {"no space or period: n characters", "ArborSansBold", 5, "Arbor"},
      {"only space first: empty", " ArborSans", 6, ""},
      {"null source", nullptr, 5, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Written(TruncateName, c.source, c.n), c.expected) << c.meaning;
}

TEST(ShortNamesTest, TruncateNameLongRoom) {
  const std::string longName(600, 'x');
  // The result stops at 255 characters although the room is 400.
  EXPECT_EQ(Written(TruncateName, longName.c_str(), 400), std::string(255, 'x'));
}

}  // namespace
