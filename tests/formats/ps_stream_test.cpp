// The PostScript token stream: kinds and texts of tokens, number values, the
// searches, and hostile input (numbers of any size, unterminated tokens).
#include "formats/ps_stream.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One expected or observed token. Its text is what the caller's buffer held, so brackets and the
// end compare with an empty text.
struct Token {
  int kind;
  std::string text;
  // Member-by-member equality, which the vector comparison in the tests needs to match whole token
  // lists at once.
  bool operator==(const Token&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Token's namespace.
// Without it a failing list would print as raw object bytes.
void PrintTo(const Token& t, std::ostream* os) {
  *os << "{" << t.kind << ", \"" << t.text << "\"}";
}

// Nothing is copied here: the pointer is good only while the string lives unchanged. That is why
// callers keep their input in a named string beside the stream.
const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Every token up to and including the first kEnd.
std::vector<Token> Tokens(const std::string& input) {
  ipsstream s(Bytes(input), input.size());
  std::vector<Token> out;
  // The size handed over is one less than the array, because the terminating zero comes on top of
  // the characters counted.
  char buffer[ipsstream::kTokenSize];
  for (;;) {
    const int kind = s.NextToken(buffer, ipsstream::kTokenSize - 1);
    out.push_back({kind, buffer});
    // The end token is stored before the test, so every expected list must finish with it. The cap
    // stops at 101 tokens, which turns a stream that never ends into a failed comparison instead
    // of a hang.
    if (kind == ipsstream::kEnd || out.size() > 100) return out;
  }
}

constexpr int kEnd = ipsstream::kEnd;

// Reads the raw bytes left, to see where a search left the stream.
struct RawStream : ipsstream {
  using ipsstream::ipsstream;
  // Reads until Get answers a negative value, so a zero byte still counts as content. Reading
  // consumes the stream, which makes this the last call on it.
  std::string Rest() {
    std::string rest;
    for (int c = Get(); c >= 0; c = Get())
      rest += char(c);
    return rest;
  }
};

// Kinds are written as plain numbers, which pins their values too: 0 word, 1 name, 2 string, 4
// comment, 8 and 16 square brackets, 32 and 64 braces, 1024 hex string. A closing angle on its own
// also gives 16. The end kind does not prove that the input is used up: text that looks like a
// number but does not convert gives it as well.
TEST(PSStreamTokens, KindsAndTexts) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<Token> expected;
  };
  const Case cases[] = {
      {"operator word", "moveto", {{0, "moveto"}, {kEnd, ""}}},
      {"name", "/Name", {{1, "Name"}, {kEnd, ""}}},
      {"blank between slash and word", "/ Name", {{1, "Name"}, {kEnd, ""}}},
      {"empty name before a delimiter", "/[", {{1, ""}, {8, ""}, {kEnd, ""}}},
      {"slash at the end names nothing", "/", {{kEnd, ""}}},
      {"names run together", "/a/b", {{1, "a"}, {1, "b"}, {kEnd, ""}}},
      {"nested string", "(a(b)c)", {{2, "a(b)c"}, {kEnd, ""}}},
      {"line breaks in a string", "(a\nb\rc)", {{2, "a\\nb\\rc"}, {kEnd, ""}}},
      {"backslash kept as it is", "(a\\)b)", {{2, "a\\"}, {0, "b"}, {kEnd, ""}}},
      {"unterminated string", "(abc", {{kEnd, ""}}},
      {"hex string keeps digits only", "<48 65 6C>", {{1024, "48656C"}, {kEnd, ""}}},
      {"hex string drops other characters", "<4x8\nz>", {{1024, "48"}, {kEnd, ""}}},
      {"unterminated hex string", "<8140", {{1024, "8140"}, {kEnd, ""}}},
      {"two closing angles", ">>", {{16, ""}, {16, ""}, {kEnd, ""}}},
      {"brackets and braces", "[]{}", {{8, ""}, {16, ""}, {32, ""}, {64, ""}, {kEnd, ""}}},
      {"unmatched closing parenthesis", ")", {{kEnd, ""}}},
      {"delimiter ends a word and is kept",
       "abc[def",
       {{0, "abc"}, {8, ""}, {0, "def"}, {kEnd, ""}}},
      {"control characters separate",
       "a\tb\x01"
       "c",
       {{0, "a"}, {0, "b"}, {0, "c"}, {kEnd, ""}}},
      {"comment", "% hello world\nx", {{4, "hello world"}, {0, "x"}, {kEnd, ""}}},
      {"double percent keeps one", "%%EndProlog", {{4, "%EndProlog"}, {kEnd, ""}}},
      {"header comment", "%!PS-Adobe-3.0\n", {{4, "!PS-Adobe-3.0"}, {kEnd, ""}}},
      {"empty comment takes the next line", "%\nnext line\n", {{4, "next line"}, {kEnd, ""}}},
      {"comment ends at a tab", "%a\tb", {{4, "a"}, {0, "b"}, {kEnd, ""}}},
      {"comment ends a word", "abc%d", {{0, "abc"}, {4, "d"}, {kEnd, ""}}},
      {"radix with letters is a word", "16#FF", {{0, "16#FF"}, {kEnd, ""}}},
      {"plus sign is no number", "+1", {{0, "+1"}, {kEnd, ""}}},
      {"lone minus does not convert", "-", {{kEnd, ""}}},
      {"lone point does not convert", ".", {{kEnd, ""}}},
      {"dangling exponent does not convert", "1e", {{kEnd, ""}}},
      {"minus inside the mantissa does not convert", "1-2", {{kEnd, ""}}},
      {"two exponent letters make a word", "1e5e", {{0, "1e5e"}, {kEnd, ""}}},
      {"exponent before a digit makes a word", "e5", {{0, "e5"}, {kEnd, ""}}},
      {"radix base one", "1#5", {{kEnd, ""}}},
      {"radix base 27", "27#5", {{kEnd, ""}}},
      {"radix with a second sign", "8#1#2", {{kEnd, ""}}},
      {"radix without a base", "#5", {{kEnd, ""}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokens(c.input), c.expected) << c.name;
}

// A number fills both fields whatever its kind: 128 for plain and radix integers, 256 once there
// is a point or an exponent. The integer is the value cut toward zero and held within 32 bits, so
// -2.7 gives -2.
TEST(PSStreamTokens, NumberValues) {
  struct Case {
    const char* input;
    int kind;
    double number;
    int32_t integer;
  };
  // A leading zero does not mean octal: 010 is ten, while 8#17 is 1 * 8 + 7 = 15. The last case
  // needs 56 bits, more than a double's 53, so its expected value is rounded by the multiplication
  // with 1.0.
  const Case cases[] = {
      {"010", 128, 10.0, 10},
      {"-12", 128, -12.0, -12},
      {"8#17", 128, 15.0, 15},
      {"2#1010", 128, 10.0, 10},
      {"26#1", 128, 1.0, 1},
      {"1.5e2", 256, 150.0, 150},
      {"-2.7", 256, -2.7, -2},
      {"-.25", 256, -0.25, 0},
      {"3e5", 256, 300000.0, 300000},
      {"2E-3", 256, 0.002, 0},
      {"1.", 256, 1.0, 1},
      // Numbers beyond every range hold the nearest value they can.
      {"99999999999", 128, 99999999999.0, INT32_MAX},
      {"-99999999999", 128, -99999999999.0, INT32_MIN},
      {"2147483647", 128, 2147483647.0, INT32_MAX},
      {"-2147483648", 128, -2147483648.0, INT32_MIN},
      {"1e999", 256, DBL_MAX, INT32_MAX},
      {"-1e999", 256, -DBL_MAX, INT32_MIN},
      {"1e-999", 256, 0.0, 0},
      {"16#99999999999999", 128, 1.0 * 0x99999999999999, INT32_MAX},
  };
  for (const Case& c : cases) {
    const std::string input = c.input;
    ipsstream s(Bytes(input), input.size());
    char buffer[ipsstream::kTokenSize];
    EXPECT_EQ(s.NextToken(buffer, ipsstream::kTokenSize - 1), c.kind) << c.input;
    // The text stays as spelled in the input, for example 8#17, while the value is found only in
    // the fields.
    EXPECT_STREQ(buffer, c.input);
    EXPECT_DOUBLE_EQ(s.number, c.number) << c.input;
    EXPECT_EQ(s.integer, c.integer) << c.input;
  }
}

// Each input is longer than a double's range needs but shorter than the 511 characters a token can
// hold, so it arrives as one token and tests the conversion, not the cutting.
TEST(PSStreamTokens, OverlongNumbersSaturate) {
  const std::string digits(400, '9');
  const std::string radix = "26#" + std::string(500, '9');
  const std::string mantissa = "0." + std::string(400, '0') + "1e-400";
  struct Case {
    std::string input;
    int kind;
    double number;
    int32_t integer;
  };
  const Case cases[] = {
      {digits, 128, DBL_MAX, INT32_MAX},
      {"-" + digits, 128, -DBL_MAX, INT32_MIN},
      {digits + "e99", 256, DBL_MAX, INT32_MAX},
      {radix, 128, DBL_MAX, INT32_MAX},
      {mantissa, 256, 0.0, 0},
  };
  for (const Case& c : cases) {
    ipsstream s(Bytes(c.input), c.input.size());
    char buffer[ipsstream::kTokenSize];
    // Failures name the input by its length, since the text itself runs to hundreds of digits.
    EXPECT_EQ(s.NextToken(buffer, ipsstream::kTokenSize - 1), c.kind) << c.input.size();
    EXPECT_DOUBLE_EQ(s.number, c.number) << c.input.size();
    EXPECT_EQ(s.integer, c.integer) << c.input.size();
  }
}

// An operator follows its operands in PostScript, so a caller reads the operator first and then
// asks for the number before it. The fields must therefore survive a word, a name and a string.
TEST(PSStreamTokens, NumbersOutliveOtherTokens) {
  const std::string input = "42 begincidchar /x (s)";
  ipsstream s(Bytes(input), input.size());
  char buffer[ipsstream::kTokenSize];
  EXPECT_EQ(s.NextToken(buffer, 100), 128);
  for (int kind : {0, 1, 2}) {
    EXPECT_EQ(s.NextToken(buffer, 100), kind);
    EXPECT_EQ(s.integer, 42);
    EXPECT_EQ(s.number, 42.0);
  }
}

TEST(PSStreamTokens, LongTokensAreCutToTheBuffers) {
  // A comment beyond the work buffer loses its end; the rest of its line is
  // dropped, not read as tokens.
  const std::string comment = "%" + std::string(600, 'c') + "x\nnext";
  std::vector<Token> tokens = Tokens(comment);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], (Token{4, std::string(511, 'c')}));
  EXPECT_EQ(tokens[1], (Token{0, "next"}));

  const std::string string = "(" + std::string(300, 's') + "\n" + std::string(300, 't') + ") w";
  tokens = Tokens(string);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].kind, 2);
  // The line break counts as two characters, a backslash and an n: 300 + 2 + 209 = 511. The other
  // 91 letters are dropped up to the closing parenthesis, so w is the next token.
  EXPECT_EQ(tokens[0].text, std::string(300, 's') + "\\n" + std::string(209, 't'));
  EXPECT_EQ(tokens[1], (Token{0, "w"}));

  // A word stops at a full work buffer; the rest is the next token.
  const std::string word(700, 'w');
  tokens = Tokens(word);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], (Token{0, std::string(511, 'w')}));
  // 700 - 511 = 189 characters are left over for the second word.
  EXPECT_EQ(tokens[1], (Token{0, std::string(189, 'w')}));

  // The caller's buffer takes at most size characters.
  const std::string input = "/LongName <0123456789>";
  ipsstream s(Bytes(input), input.size());
  // Room for four characters and the terminating zero.
  char small[5];
  EXPECT_EQ(s.NextToken(small, 4), 1);
  EXPECT_STREQ(small, "Long");
  // The cut-off end of the name is gone, not waiting as a word: the next token is already the hex
  // string.
  EXPECT_EQ(s.NextToken(small, 4), 1024);
  EXPECT_STREQ(small, "0123");
  // Even with a size of 0 the terminating zero is written, so the buffer needs at least one byte.
  EXPECT_EQ(s.NextToken(small, 0), kEnd);
  EXPECT_STREQ(small, "");
}

// A found text is not consumed: the stream stands at its first character. The search never steps
// back, so in "%%!PS" the second percent only breaks the match begun by the first, and "!PS" alone
// cannot match.
TEST(PSStreamSearch, SkipTo) {
  struct Case {
    const char* name;
    std::string input;
    const char* text;
    int found;
    const char* rest;  // the stream from there on, when found
  };
  const Case cases[] = {
      {"at the start", "%!PS-Adobe-3.0\n", "%!PS", 1, "%!PS-Adobe-3.0\n"},
      {"after text on the line", "junk %!PS x", "%!PS", 1, "%!PS x"},
      {"after a partial match", "%!P %!PS", "%!PS", 1, "%!PS"},
      {"breaking character is no new start", "%!P%!PS", "%!PS", 0, ""},
      {"directly after a second percent", "%%!PS", "%!PS", 0, ""},
      {"absent", "no header here", "%!PS", 0, ""},
      {"cut off", "abc %!P", "%!PS", 0, ""},
      {"null text", "abc", nullptr, 1, "abc"},
      {"empty input", "", "x", 0, ""},
  };
  for (const Case& c : cases) {
    RawStream s(Bytes(c.input), c.input.size());
    EXPECT_EQ(s.SkipTo(c.text), c.found) << c.name;
    // The position after a failed search is not checked.
    if (c.found) EXPECT_EQ(s.Rest(), c.rest) << c.name;
  }
}

TEST(PSStreamSearch, SkipToToken) {
  // The same word appears as a comment, a string, a name and a plain word, in that order, so the
  // kind of the following token tells which of them was matched.
  const std::string input = "/a moveto % Begin\n(BEGIN) /Begin begin 1 2";
  struct Case {
    const char* name;
    int kinds;
    const char* text;
    int found;
    // Unlike SkipTo, this search consumes what it finds, so the next token read is the one behind
    // it.
    int next_kind;  // the token after the one found
  };
  const Case cases[] = {
      {"word regardless of case", ipsstream::kWord, "BEGIN", 1, 128},
      {"comment", ipsstream::kComment, "begin", 1, 2},
      {"string", ipsstream::kString, "begin", 1, 1},
      {"one of several kinds", ipsstream::kName | ipsstream::kWord, "begin", 1, 0},
      {"wrong kind", ipsstream::kHexString, "begin", 0, kEnd},
      {"absent", ipsstream::kWord, "lineto", 0, kEnd},
  };
  for (const Case& c : cases) {
    ipsstream s(Bytes(input), input.size());
    EXPECT_EQ(s.SkipToToken(c.kinds, c.text), c.found) << c.name;
    char buffer[ipsstream::kTokenSize];
    EXPECT_EQ(s.NextToken(buffer, 100), c.next_kind) << c.name;
  }
  // A number that does not convert ends the search.
  const std::string stop = "a - b";
  ipsstream s(Bytes(stop), stop.size());
  EXPECT_EQ(s.SkipToToken(ipsstream::kWord, "b"), 0);
}

TEST(PSStreamFile, ReadsFilesAndFailsOnMissingOnes) {
  ipsstream missing("/nonexistent/serivox/file.ps");
  EXPECT_TRUE(missing.fail());
  char buffer[ipsstream::kTokenSize];
  EXPECT_EQ(missing.NextToken(buffer, 100), kEnd);
  EXPECT_EQ(missing.SkipTo("x"), 0);
  // A null text counts as found without reading, even on a stream that failed to open.
  EXPECT_EQ(missing.SkipTo(nullptr), 1);

  const std::string path = testing::TempDir() + "ps_stream_test.ps";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("%!PS\n/Name 8#17 (text)", f);
  // Closing writes the buffered bytes out before the stream opens the file.
  std::fclose(f);
  ipsstream file(path.c_str());
  EXPECT_FALSE(file.fail());
  EXPECT_EQ(file.NextToken(buffer, 100), 4);
  EXPECT_EQ(file.NextToken(buffer, 100), 1);
  EXPECT_EQ(file.NextToken(buffer, 100), 128);
  EXPECT_EQ(file.integer, 15);
  EXPECT_EQ(file.NextToken(buffer, 100), 2);
  EXPECT_STREQ(buffer, "text");
  EXPECT_EQ(file.NextToken(buffer, 100), kEnd);
  EXPECT_EQ(file.KeywordIndex("begin"), -1);
  std::remove(path.c_str());

  // With null data the length of 10 must not be believed: the stream reads as empty.
  ipsstream empty(nullptr, 10);
  EXPECT_EQ(empty.NextToken(buffer, 100), kEnd);
}

}  // namespace
