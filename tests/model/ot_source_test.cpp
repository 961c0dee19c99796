/*
 * Checks the helpers that work on feature text (line ends, token search, whole-word replacement),
 * then the OT_DATA methods that split such a text and rename glyphs in it. The table-driven tests
 * name each row through SCOPED_TRACE, so a failure tells which row broke. For splitting, a string
 * goes through a BINSTREAM into a fresh OT_DATA: sourceText receives what precedes the first
 * feature block, and featureInfos one entry per block. Renaming comes after a split, since it
 * edits those stored pieces.
 */
#include "model/ot_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/ot_data.h"
#include "model/strings.h"

namespace {

// Keeps a null string apart from an empty one, which several rows depend on: replacing the whole
// of "x" by nothing must give "", while a word that does not occur must give no result at all.
std::string Text(const OWNED_STRING& s) {
  return s.IsNull() ? "<null>" : s.Get();
}

// A tag may fill all four characters, so the length is capped at four instead of relying on a
// terminating zero. A tag that starts with a zero comes out as "", the value expected when the
// keyword has no tag after it.
std::string TagOf(const OT_TAGOBJECT& object) {
  return std::string(object.tag, strnlen(object.tag, 4));
}

// Splits text as a font's stored feature text is split.
void Split(OT_DATA& data, const std::string& text) {
  BINSTREAM stream;
  stream.Attach(text.data(), int32_t(text.size()));
  data.SplitSource(stream, int32_t(text.size()));
}

// One feature description as plain strings, used both for the expected rows and for what the split
// produced.
struct Block {
  std::string tag;
  std::string text;
};

// Keeps the order of featureInfos, so the tests can compare block i with the i-th expected one and
// can join the texts back in sequence.
std::vector<Block> BlocksOf(const OT_DATA& data) {
  std::vector<Block> blocks;
  for (const OT_FEATURE_INFO* info : data.featureInfos)
    blocks.push_back({TagOf(*info), Text(info->text)});
  return blocks;
}

// ---- line ends ----

TEST(NormalizeLineEnds, ReplacesTheKindOfTheFirstLineEndOnly) {
  // The first line end decides which kind is replaced, and the other kinds pass through untouched.
  // In "a\r\nb\nc\rd\r\n" the pair comes first, so both pairs become "|" while the lone \n and the
  // lone \r stay. A text without a line end yields null, not a copy.
  struct Case {
    const char* name;
    const char* text;
    const char* expected;  // null: no result
  } cases[] = {
      {"lone line feeds", "a\nb\n", "a|b|"},
      {"pairs", "a\r\nb\r\n", "a|b|"},
      {"lone carriage returns", "a\rb\r", "a|b|"},
      {"first kind lone LF keeps the pair", "a\nb\r\nc\rd", "a|b\r\nc\rd"},
      {"first kind pair keeps lone ends", "a\r\nb\nc\rd\r\n", "a|b\nc\rd|"},
      {"first kind lone CR keeps the pair", "a\rb\r\nc\nd\r", "a|b\r\nc\nd|"},
      {"line end at the start", "\nx", "|x"},
      {"carriage return at the very end", "x\r", "x|"},
      {"only a line end", "\r\n", "|"},
      {"no line end", "feature liga {} liga;", nullptr},
      {"empty", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bar stands in for the new line end because it occurs in no input, so each replacement
    // shows up in the result.
    OWNED_STRING result = NormalizeLineEnds(c.text, "|");
    EXPECT_EQ(Text(result), c.expected ? c.expected : "<null>");
  }
  // A null text or a null replacement gives a null result, even where the text has a line end to
  // replace.
  EXPECT_TRUE(NormalizeLineEnds(nullptr, "|").IsNull());
  EXPECT_TRUE(NormalizeLineEnds("a\n", nullptr).IsNull());
}

// ---- the token search ----

TEST(FindToken, FindsWholeTokensAndSkipsComments) {
  // A token counts only when it equals the whole word, and a # opens a comment only where a token
  // would start. In "#x feature\rfeature" the comment runs up to the carriage return at offset 10,
  // so the match is at 11.
  struct Case {
    const char* name;
    const char* text;
    const char* word;
    int expected;  // offset of the token found, -1 for none
  } cases[] = {
      {"at the start", "feature liga", "feature", 0},
      {"after delimiters", " \t[;feature", "feature", 4},
      {"exact and case-sensitive", "Feature features feature", "feature", 17},
      {"inside a comment line", "# feature\nfeature x", "feature", 10},
      {"comment ended by a carriage return", "#x feature\rfeature", "feature", 11},
      {"hash inside a token is no comment", "a#b feature", "feature", 4},
      {"comment to the end of the text", "sub a by b; # feature", "feature", -1},
      {"not at all", "sub a by b;", "feature", -1},
      {"empty text", "", "feature", -1},
      {"the full stop is no delimiter", "a.sc a", "a", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The search writes into the text it is given, so each row gets its own writable copy. The + 1
    // takes the terminating zero along, without which the search would have no end to stop at.
    std::vector<char> scratch(c.text, c.text + std::strlen(c.text) + 1);
    char* found = FindToken(scratch.data(), c.word, kFeatureDelimiters);
    EXPECT_EQ(found ? int(found - scratch.data()) : -1, c.expected);
    if (found) EXPECT_STREQ(found, c.word);  // ended in place
  }
  // An array, not a pointer to a literal, because the parameter is writable text. Each argument in
  // turn is null, and each time the answer must be null.
  char text[] = "x";
  EXPECT_EQ(FindToken(nullptr, "x", kFeatureDelimiters), nullptr);
  EXPECT_EQ(FindToken(text, nullptr, kFeatureDelimiters), nullptr);
  EXPECT_EQ(FindToken(text, "x", nullptr), nullptr);
}

// A caller goes on from a match by stepping over the word and the delimiter behind it, which the
// first search has overwritten with a zero: 7 letters plus 1 gives the 8. Starting at the match
// itself would only find the same token again, and starting at offset 7 would meet that zero.
TEST(FindToken, SuccessiveSearchesContinueInTheSameCopy) {
  char text[] = "feature aalt { feature liga; } aalt;";
  char* first = FindToken(text, "feature", kFeatureDelimiters);
  ASSERT_EQ(first, text);
  char* second = FindToken(first + 8, "feature", kFeatureDelimiters);
  ASSERT_NE(second, nullptr);
  // "feature aalt { " is 15 characters long, so the second keyword starts at offset 15.
  EXPECT_EQ(second - text, 15);
  EXPECT_EQ(FindToken(second + 8, "feature", kFeatureDelimiters), nullptr);
}

// ---- whole-word replacement ----

TEST(ReplaceWord, ReplacesWholeWordsOnly) {
  // Null and an equal copy mean different things. Null says the letters of the word occur nowhere,
  // as with "a" in "sub b by c;". An equal copy says they occur, but only inside longer names, as
  // in "sub aa ba a.sc;". The full stop and @ belong to a name, while brackets, the hyphen, quotes
  // and the backslash end one.
  struct Case {
    const char* name;
    const char* text;
    const char* word;
    const char* replacement;
    const char* expected;  // null: no result
  } cases[] = {
      {"standalone and bracketed, not a.sc", "sub a a.sc [a b] by x;", "a", "a.alt",
       "sub a.alt a.sc [a.alt b] by x;"},
      {"at both ends of the text", "a-a", "a", "bb", "bb-bb"},
      {"only inside longer names: equal copy", "sub aa ba a.sc;", "a", "z", "sub aa ba a.sc;"},
      {"not at all: none", "sub b by c;", "a", "z", nullptr},
      {"shorter replacement; @ is no delimiter", "@one = [one two];", "one", "1",
       "@one = [1 two];"},
      {"empty replacement", "x y x", "x", "", " y "},
      {"replacement empties the text", "x", "x", "", ""},
      {"after a quote and a backslash", "'a \\a", "a", "b", "'b \\b"},
      {"search goes on after a non-word occurrence", "aaa aa", "aa", "Q", "aaa Q"},
      {"overlapping candidates", "aaaa aa", "aaa", "Q", "aaaa aa"},
      {"word longer than the text: none", "ab", "abc", "x", nullptr},
      {"empty text", "", "a", "b", nullptr},
      {"empty word", "a", "", "b", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OWNED_STRING result = ReplaceWord(c.text, c.word, c.replacement);
    EXPECT_EQ(Text(result), c.expected ? c.expected : "<null>");
  }
  EXPECT_TRUE(ReplaceWord(nullptr, "a", "b").IsNull());
  EXPECT_TRUE(ReplaceWord("a", nullptr, "b").IsNull());
  EXPECT_TRUE(ReplaceWord("a", "a", nullptr).IsNull());
}

// The result is sized as it is written: many occurrences of a short word and
// a few of a long replacement both come out whole.
TEST(ReplaceWord, GrowsAsItIsWritten) {
  // The strings are std::string here because the long texts are built at run time.
  struct Case {
    const char* name;
    std::string text;
    std::string word;
    std::string replacement;
    // Only the length is compared. 200000 times "a " is 400000 characters, and each "a" grows by
    // one, giving 600000. "x q x" has 5 characters, loses the q and gains 100000, giving 100004.
    size_t expectedLength;
  } cases[] = {
      {"many occurrences",
       [] {
         std::string t;
         for (int i = 0; i < 200000; ++i)
           t += "a ";
         return t;
       }(),
       "a", "bb", 600000},
      {"long replacement", "x q x", "q", std::string(100000, 'z'), 100004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OWNED_STRING result = ReplaceWord(c.text.c_str(), c.word.c_str(), c.replacement.c_str());
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(std::strlen(result.Get()), c.expectedLength);
  }
}

// ---- splitting ----

TEST(SplitSource, CutsTheSourceTextAndOneDescriptionPerBlock) {
  // A block starts at the keyword and runs past its closing tag up to the next block, so the line
  // end after "} liga;" belongs to it. Keywords before the closing tag start nothing, which keeps
  // the two inside aalt in one block. Without a closing tag the block takes the rest of the text,
  // kern included. The stored tag is cut to four characters, "ligature" to "liga".
  struct Case {
    const char* name;
    std::string text;
    std::string source;  // "<null>" for none
    std::vector<Block> blocks;
  } cases[] = {
      {"statement line then liga",
       "languagesystem DFLT dflt;\r\nfeature liga {\r\n  sub f i by fi;\r\n} liga;\r\n",
       "languagesystem DFLT dflt;\r\n",
       {{"liga", "feature liga {\r\n  sub f i by fi;\r\n} liga;\r\n"}}},
      {"comment naming feature as the first line",
       "# feature list\r\nfeature kern {\r\n} kern;\r\n",
       "# feature list\r\n",
       {{"kern", "feature kern {\r\n} kern;\r\n"}}},
      {"comment naming feature between statements",
       "@a = [x];\r\n# no feature here\r\nfeature kern { } kern;",
       "@a = [x];\r\n# no feature here\r\n",
       {{"kern", "feature kern { } kern;"}}},
      {"aalt naming two features, then kern",
       "feature aalt {\r\n  feature salt;\r\n  feature smcp;\r\n} aalt;\r\n"
       "feature kern {\r\n} kern;\r\n",
       "<null>",
       {{"aalt", "feature aalt {\r\n  feature salt;\r\n  feature smcp;\r\n} aalt;\r\n"},
        {"kern", "feature kern {\r\n} kern;\r\n"}}},
      {"tag longer than four characters",
       "feature ligature { sub a by b; } ligature;\r\nfeature kern {} kern;",
       "<null>",
       {{"liga", "feature ligature { sub a by b; } ligature;\r\n"},
        {"kern", "feature kern {} kern;"}}},
      {"tag token that is the keyword",
       "feature feature kern {} kern;",
       "<null>",
       {{"feat", "feature "}, {"kern", "feature kern {} kern;"}}},
      {"closing tag never appears",
       "feature liga { sub a by b;\r\nfeature kern {} kern;",
       "<null>",
       {{"liga", "feature liga { sub a by b;\r\nfeature kern {} kern;"}}},
      {"capitalised and plural forms start nothing",
       "Feature liga {} liga;\r\nfeatures x;\r\nFEATURE y;",
       "Feature liga {} liga;\r\nfeatures x;\r\nFEATURE y;",
       {}},
      {"text ending in the keyword",
       "sub a by b;\r\nfeature",
       "sub a by b;\r\n",
       {{"", "feature"}}},
      {"keyword alone", "feature", "<null>", {{"", "feature"}}},
      {"keyword and a tag only", "feature liga", "<null>", {{"liga", "feature liga"}}},
      {"keyword and a long tag only", "feature ligature", "<null>", {{"liga", "feature ligature"}}},
      {"tag after a comment",
       "feature # c\r\nliga {} liga;",
       "<null>",
       {{"liga", "feature # c\r\nliga {} liga;"}}},
      {"no keyword", "@a = [x y];", "@a = [x y];", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA data;
    Split(data, c.text);
    EXPECT_EQ(Text(data.sourceText), c.source);
    std::vector<Block> blocks = BlocksOf(data);
    // Stops the test on a wrong count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].tag, c.blocks[i].tag) << i;
      EXPECT_EQ(blocks[i].text, c.blocks[i].text) << i;
    }
  }
}

TEST(SplitSource, StoresLoneLineEndsAsPairs) {
  OT_DATA data;
  // The kind is chosen once for the whole text, before it is cut. Taken alone, the kern block has
  // a carriage return as its first line end, so a choice per block would turn that one into a pair
  // and leave the final line feed as it is.
  Split(data, "@a = [x];\nfeature liga {\n sub a by b;\n} liga;\nfeature kern {\r} kern;\n");
  EXPECT_EQ(Text(data.sourceText), "@a = [x];\r\n");
  std::vector<Block> blocks = BlocksOf(data);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].text, "feature liga {\r\n sub a by b;\r\n} liga;\r\n");
  // A lone carriage return is another kind and stays.
  EXPECT_EQ(blocks[1].text, "feature kern {\r} kern;\r\n");
}

TEST(SplitSource, EmptyAndShortStreamsReadWhatIsThere) {
  {
    OT_DATA data;
    Split(data, "");
    EXPECT_TRUE(data.sourceText.IsNull());
    EXPECT_EQ(data.featureInfos.Count(), 0);
  }
  {
    // A length beyond the stream's bytes reads only those bytes.
    const std::string text = "@a = [x];";
    BINSTREAM stream;
    stream.Attach(text.data(), int32_t(text.size()));
    OT_DATA data;
    // Asks for far more than the 9 bytes attached.
    data.SplitSource(stream, 1 << 30);
    EXPECT_EQ(Text(data.sourceText), text);
  }
  {
    // Bytes after a zero byte are not text.
    const std::string text("@a;\0feature liga {} liga;", 25);
    // The explicit length of 25 (3 characters, the zero byte, then 21 more) keeps the second part
    // in the string; built from the literal alone it would end at "@a;".
    OT_DATA data;
    Split(data, text);
    EXPECT_EQ(Text(data.sourceText), "@a;");
    EXPECT_EQ(data.featureInfos.Count(), 0);
  }
  {
    OT_DATA data;
    BINSTREAM stream;
    // A negative length on a stream with nothing attached leaves the source text null.
    data.SplitSource(stream, -5);
    EXPECT_TRUE(data.sourceText.IsNull());
  }
}

// Joining the pieces gives back the text, also when it is made of thousands
// of keywords and long comments (the split walks the text once).
TEST(SplitSource, PiecesJoinBackOnHostileText) {
  // Line ends here are pairs throughout, so storing them as pairs changes nothing and the joined
  // pieces can equal the input exactly. This first line also ensures a source text, which would
  // otherwise join in as "<null>".
  std::string text = "# " + std::string(200000, 'x') + "\r\n";
  for (int i = 0; i < 50000; ++i)
    text += "feature feature ";
  // The keyword inside this last block comes before the closing "ab", so it adds no block: the
  // count is 100000 from the loop plus this one.
  text += "feature ab { feature # " + std::string(100000, 'y') + "\r\n} ab;";
  OT_DATA data;
  Split(data, text);
  std::string joined = Text(data.sourceText);
  for (const Block& block : BlocksOf(data))
    joined += block.text;
  EXPECT_EQ(joined, text);
  // Every keyword starts a block, also one taken as the tag of the one before.
  EXPECT_EQ(data.featureInfos.Count(), 2 * 50000 + 1);
}

// ---- renaming ----

TEST(RenameInSource, RenamesInTheSourceAndEveryBlockKeepingTheRest) {
  OT_DATA data;
  Split(data,
        "@c = [a b];\r\nfeature liga { sub a by b; } liga;\r\nfeature kern { pos x y -5; } kern;");
  // The letter a inside "feature" and "liga" is not a whole word, so keywords and tags survive the
  // renaming.
  data.RenameInSource("a", "a.alt");
  EXPECT_EQ(Text(data.sourceText), "@c = [a.alt b];\r\n");
  std::vector<Block> blocks = BlocksOf(data);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].text, "feature liga { sub a.alt by b; } liga;\r\n");
  EXPECT_EQ(blocks[1].text, "feature kern { pos x y -5; } kern;");  // no "a": kept

  OT_DATA empty;
  empty.RenameInSource("a", "b");  // nothing to rename, nothing made
  EXPECT_TRUE(empty.sourceText.IsNull());
}

}  // namespace
