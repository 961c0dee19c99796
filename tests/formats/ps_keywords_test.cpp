// The PostScript keyword table: lookups by text (exact, case matters, bounded
// length) and texts by identifier.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "formats/ps_keywords.h"

namespace {

TEST(PSKeywordTable, FindsTextsExactly) {
  struct Case {
    const char* name;
    const char* text;
    // Zero is the expected result for text that is no keyword, which is why real identifiers start
    // at 1.
    int id;
  };
  // The table below keeps only this string's c_str() pointer, so the string must outlive the loop
  // and stay unmodified.
  const std::string longest(25, 'a');
  const Case cases[] = {
      {"key with slash", "/FontName", ps::kFontName},
      {"same text lower case", "/fontname", 0},
      {"one letter's case differs", "/Fontname", 0},
      {"operator", "def", ps::kDef},
      {"first entry", "/Private", 1},
      {"last entry", "/ParaTypeSeac", 88},
      {"shortest key", "/|", ps::kBar},
      {"keys of equal length and letters", "/-|", ps::kDashBar},
      {"keys of equal length and letters, swapped", "/|-", ps::kBarDash},
      {"comment marker", "%%BeginData", ps::kBeginData},
      {"longest text", "/BlendDesignPositions", ps::kBlendDesignPositions},
      {"lower-case key", "/password", ps::kPassword},
      {"prefix of a key", "/Privat", 0},
      {"key without its slash", "FontName", 0},
      {"length no keyword has", "/ABCDEFGHIJKLMNOPQRSTUVW", 0},
      {"empty", "", 0},
      {"25 characters", longest.c_str(), 0},
      {"null", nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPSKeyword(c.text), c.id) << c.name;
}

TEST(PSKeywordTable, EveryIdentifierTextFindsItsIdentifierAgain) {
  std::set<std::string> seen;
  for (int id = 1; id <= ps::kKeywordCount; ++id) {
    const char* text = PSKeywordText(id);
    // A null must end the test here, because strlen and the set's std::string below both need a
    // real string.
    ASSERT_NE(text, nullptr) << id;
    // The bound equals the longest text tested above: "/BlendDesignPositions" is a slash plus 20
    // letters, 21 characters.
    EXPECT_LE(std::strlen(text), 21u) << text;
    EXPECT_EQ(FindPSKeyword(text), id) << text;
    // insert reports false in second when the text is already in the set, so two identifiers
    // sharing one text fail here.
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
  // The count is pinned as a literal; adding a keyword means updating it, the "last entry" case
  // and the 89 below, the first identifier past the end.
  EXPECT_EQ(ps::kKeywordCount, 88);
  EXPECT_STREQ(PSKeywordText(ps::kNotice), "/Notice");
  EXPECT_STREQ(PSKeywordText(ps::kCopyright), "/Copyright");
  EXPECT_STREQ(PSKeywordText(ps::kXUID), "/XUID");
  EXPECT_EQ(PSKeywordText(0), nullptr);
  EXPECT_EQ(PSKeywordText(89), nullptr);
  EXPECT_EQ(PSKeywordText(-1), nullptr);
}

// Two explicit rebuilds in a row must leave both directions working, text to identifier and
// identifier to text.
TEST(PSKeywordTable, BuildingAgainChangesNothing) {
  BuildPSKeywordIndex();
  BuildPSKeywordIndex();
  EXPECT_EQ(FindPSKeyword("/CharStrings"), ps::kCharStrings);
  EXPECT_STREQ(PSKeywordText(ps::kCharStrings), "/CharStrings");
}

}  // namespace
