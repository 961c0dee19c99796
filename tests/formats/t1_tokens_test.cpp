// The tokenizer and value readers of the Type 1 reader: tokens and held-back
// delimiters, comments, integers (radix numbers included), reals, booleans,
// strings with their escapes, nested numeric arrays at and beyond their
// capacities, and the skip operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"

namespace {

// Runs the Type 1 reader over short literal texts held in memory, one fresh stream per case, so
// that an error or an end of input in one case can't reach the next. Most tests walk a table of
// named cases, call one reader operation and compare its result, printing the case's name on a
// mismatch. Many then read one more token, because where an operation stops matters as much as the
// value it returns. Stream passes the text with its size, so a zero byte inside it counts as
// input.
std::unique_ptr<T1ISTREAM> Stream(const std::string& text) {
  return std::make_unique<T1ISTREAM>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Every token until the stream fails.
std::vector<std::string> Tokens(T1ISTREAM& s) {
  std::vector<std::string> out;
  char buffer[T1ISTREAM::kTokenSize];
  // The return value ends the loop, not an empty buffer: a zero byte in the input gives an empty
  // token that still counts.
  while (s.NextToken(buffer))
    out.emplace_back(buffer);
  return out;
}

using List = std::vector<std::string>;

// A delimiter that ends a word is not lost: in /Notice(Text) the opening parenthesis closes
// /Notice and then comes back as a token of its own. A slash differs, as it takes a delimiter that
// follows it, so /a/[ gives /a and /[.
TEST(T1Tokens, TokensDelimitersAndComments) {
  const struct {
    const char* name;
    // A std::string, because one case holds a zero byte and needs its explicit length of 5; a
    // plain C string would end after ab.
    std::string text;
    List tokens;
  } cases[] = {
      {"string_delimiter_held_back", "/Notice(Text)", {"/Notice", "(", "Text", ")"}},
      {"names_run_together", "/FontName/Sample def", {"/FontName", "/Sample", "def"}},
      {"comment_to_line_end", "% a {b} c\rnext", {"% a {b} c", "next"}},
      {"comment_ends_at_lf",
       "%!PS-AdobeFont-1.0: X 001\ncleartomark",
       {"%!PS-AdobeFont-1.0: X 001", "cleartomark"}},
      {"brackets_and_braces", "[1 2]{dup}<>", {"[", "1", "2", "]", "{", "dup", "}", "<", ">"}},
      {"white_space_and_high_bytes_skipped",
       " \t\r\n\x01\xA0\xFF"
       "a",
       {"a"}},
      {"high_bytes_inside_a_word", "a\xE9z b", {"a\xE9z", "b"}},
      {"byte_0_ends_a_word_as_an_empty_token", std::string("ab\0cd", 5), {"ab", "", "cd"}},
      {"slash_then_delimiter", "/a/[", {"/a", "/["}},
      {"pfb_marker_is_white_space", "\x80\x01", {}},
  };
  for (const auto& c : cases) {
    auto s = Stream(c.text);
    EXPECT_EQ(Tokens(*s), c.tokens) << c.name;
  }
}

TEST(T1Tokens, AWordStopsAt1023Characters) {
  // Seven characters over the limit. Unlike an overlong string, an overlong word loses nothing:
  // the seven left over come back as the next token.
  const std::string text = std::string(1030, 'x') + " y";
  auto s = Stream(text);
  EXPECT_EQ(Tokens(*s), (List{std::string(1023, 'x'), "xxxxxxx", "y"}));
}

TEST(T1Tokens, Integers) {
  const struct {
    const char* name;
    std::string token;
    // Radix digits fill 32 bits and are then taken as signed, so 16#FFFFFFFF is -1, while one
    // digit more saturates at INT32_MAX. Digits stop at the first one outside the base: 8#178 uses
    // 1 and 7, giving 1 * 8 + 7 = 15.
    int32_t value;
  } cases[] = {
      {"decimal", "500", 500},
      {"negative", "-12", -12},
      {"real_read_as_integer", "12.7", 12},
      {"hexadecimal_radix", "16#1F", 31},
      {"octal_radix", "8#17", 15},
      {"decimal_radix_leading_zeros", "10#0012", 12},
      {"radix_zeros", "16#00", 0},
      {"base_36", "36#Z", 35},
      {"base_2", "2#101", 5},
      {"radix_lower_case_digits", "16#ff", 255},
      {"radix_stops_at_bad_digit", "8#178", 15},
      {"radix_all_bits", "16#FFFFFFFF", -1},
      {"radix_beyond_32_bits", "16#1FFFFFFFF", INT32_MAX},
      {"base_1_is_no_number", "1#0", 0},
      {"base_37_is_no_number", "37#1", 0},
      {"decimal_beyond_32_bits", "99999999999", INT32_MAX},
      {"negative_beyond_32_bits", "-99999999999", INT32_MIN},
      {"not_a_number", "abc", 0},
  };
  for (const auto& c : cases) {
    // The 7 shows that a token is used up whole even when only part of it is a number: after 8#178
    // the unused 8 must not turn up as the next value.
    auto s = Stream(c.token + " 7");
    EXPECT_EQ(s->ReadInt(), c.value) << c.name;
    EXPECT_EQ(s->ReadInt(), 7) << c.name << ": the next token";
  }
  // A result of 0 also stands for a word such as abc, so only the stream's state tells the end of
  // input apart.
  auto empty = Stream("");
  EXPECT_EQ(empty->ReadInt(), 0);
  EXPECT_FALSE(empty->good());
}

// The accepted syntax is narrower than strtod's, which would read inf as infinity and 0x1p4 as 16.
// Here both give 0, and so does 1e999, so a caller never gets an infinity from these inputs.
TEST(T1Tokens, Reals) {
  const struct {
    const char* name;
    std::string token;
    double value;
  } cases[] = {
      {"integer", "42", 42.0},
      {"fraction", "0.039625", 0.039625},
      {"signs", "-1.5", -1.5},
      {"plus", "+2.25", 2.25},
      {"leading_point", ".5", 0.5},
      {"trailing_point", "5.", 5.0},
      {"exponent", "1.5e3", 1500.0},
      {"negative_exponent", "25E-2", 0.25},
      {"exponent_without_digits_stops", "3e", 3.0},
      {"stops_at_first_misfit", "2.5x", 2.5},
      {"no_number", "def", 0.0},
      {"no_infinity_words", "inf", 0.0},
      {"no_hexadecimal_floats", "0x1p4", 0.0},
      {"too_large", "1e999", 0.0},
  };
  for (const auto& c : cases) {
    auto s = Stream(c.token);
    EXPECT_DOUBLE_EQ(s->ReadReal(), c.value) << c.name;
  }
}

TEST(T1Tokens, Booleans) {
  const struct {
    const char* name;
    std::string text;
    int value;
    // Whether the word is a boolean at all. The value can't tell, since False and yes both read as
    // 0.
    bool boolean;
  } cases[] = {
      {"true", "true", 1, true},        {"upper_case", "TRUE", 1, true},
      {"mixed_case", "False", 0, true}, {"other_word", "yes", 0, false},
      {"number", "1", 0, false},        {"nothing", "", 0, false},
  };
  for (const auto& c : cases) {
    // In the case with empty text the word read is therefore next, which is no boolean, and not
    // the end of input.
    auto s = Stream(c.text + " next");
    EXPECT_EQ(s->ReadBool(), c.value) << c.name;
    EXPECT_EQ(s->error, c.boolean ? 0 : T1ISTREAM::kNotBoolean) << c.name;
    EXPECT_EQ(s->good(), c.boolean) << c.name;
  }
}

TEST(T1Tokens, Strings) {
  const struct {
    const char* name;
    std::string text;
    // Octal escapes take up to three digits and keep the low byte: \101 is 64 + 1 = 65, an A, and
    // \501 is 321, which less 256 is 65 again. Results that are control codes, such as \7 and \0,
    // become blanks, so the value holds no early zero byte.
    std::string value;
  } cases[] = {
      {"after_its_key", "/Notice(Text) readonly", "Text"},
      {"nested_parentheses", "(a(b)c)", "a(b)c"},
      {"empty", "()", ""},
      {"escaped_parentheses_keep_the_depth", "(a\\(b\\)c\\))", "a(b)c)"},
      {"unbalanced_escaped_opening", "(\\()", "("},
      {"backslash", "(a\\\\b)", "a\\b"},
      {"control_escapes_become_blanks", "(a\\nb\\rc\\td\\be\\ff)", "a b c d e f"},
      {"octal_three_digits", "(\\251 1990)", "\xA9 1990"},
      {"octal_one_and_two_digits", "(\\7x\\101B)", " xAB"},
      {"octal_stops_at_three_digits", "(\\1011)", "A1"},
      {"octal_beyond_a_byte_keeps_the_low_byte", "(\\501)", "A"},
      {"octal_zero_is_a_blank", "(a\\0b)", "a b"},
      {"line_continues_after_cr_lf", "(ab\\\r\ncd)", "abcd"},
      {"line_continues_after_cr", "(ab\\\rcd)", "abcd"},
      {"line_continues_after_lf", "(ab\\\ncd)", "abcd"},
      {"unknown_escape_keeps_the_character", "(\\q\\%)", "q%"},
      {"high_byte_kept", "(\xA9 Serivox)", "\xA9 Serivox"},
      {"control_bytes_become_blanks",
       "(a\rb\x01"
       "c)",
       "a b c"},
      {"tokens_before_the_string_skipped", "readonly def (x)", "x"},
      {"unterminated", "(abc", "abc"},
      {"backslash_at_the_end", "(abc\\", "abc"},
  };
  for (const auto& c : cases) {
    auto s = Stream(c.text);
    char buffer[T1ISTREAM::kTokenSize];
    // The result is 1 even for a string cut off by the end of input; the text read so far is kept.
    EXPECT_EQ(s->ReadString(buffer), 1) << c.name;
    EXPECT_EQ(std::string(buffer), c.value) << c.name;
  }
  auto none = Stream("no string here");
  // Left unset on purpose: the empty string expected below must have been written by the failed
  // call.
  char buffer[T1ISTREAM::kTokenSize];
  EXPECT_EQ(none->ReadString(buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// A string longer than the buffer keeps 1023 characters and is read to its
// end, so that its remaining text is never taken for program tokens.
TEST(T1Tokens, LongStringsAreCutAndReadToTheirEnd) {
  // The inner (x) lies far beyond the cut but must still count for the nesting. Otherwise its
  // closing parenthesis would end the string and def would come back as the next token instead of
  // /Next.
  const std::string text = "(" + std::string(1500, 'n') + " /FullName (x) def) /Next";
  auto s = Stream(text);
  char buffer[T1ISTREAM::kTokenSize];
  ASSERT_EQ(s->ReadString(buffer), 1);
  EXPECT_EQ(std::string(buffer), std::string(1023, 'n'));
  char next[T1ISTREAM::kTokenSize];
  ASSERT_EQ(s->NextToken(next), 1);
  EXPECT_STREQ(next, "/Next");
}

TEST(T1Tokens, Arrays) {
  const struct {
    const char* name;
    std::string text;
    std::vector<int32_t> ints;
    // With two levels the first counter is the number of rows and the second the length of the
    // longest row: rows of 1, 3 and 0 values give {3, 3}.
    std::vector<uint16_t> dims;  // the leading counters; the rest are 0
  } cases[] = {
      {"flat", "[1 2 3]", {1, 2, 3}, {3}},
      {"nested", "[[1 2] [3 4] [5 6]]", {1, 2, 3, 4, 5, 6}, {3, 2}},
      {"ragged", "[[1] [2 3 4] []]", {1, 2, 3, 4}, {3, 3}},
      {"procedure_braces", "{-20 0 700 720}", {-20, 0, 700, 720}, {4}},
      {"empty", "[]", {}, {0}},
      {"prefixed_integers", "[0x1F 017 -8 500.5]", {31, 15, -8, 500}, {4}},
      {"three_levels", "[[[1 2 3]] [[4]]]", {1, 2, 3, 4}, {2, 2, 3}},
  };
  for (const auto& c : cases) {
    auto s = Stream(c.text + " def");
    // The old value must be gone afterwards, which shows that reading an array replaces the
    // contents and does not append.
    std::vector<int32_t> ints = {99};
    uint16_t dims[T1ISTREAM::kArrayDimensions];
    // A filler that no case expects, so a counter the reader fails to set shows up, including the
    // unused ones that must be 0.
    std::fill(std::begin(dims), std::end(dims), 0xEEEE);
    EXPECT_EQ(s->ReadIntArray(ints, dims), 1) << c.name;
    EXPECT_EQ(ints, c.ints) << c.name;
    for (int i = 0; i < T1ISTREAM::kArrayDimensions; ++i)
      EXPECT_EQ(dims[i], i < int(c.dims.size()) ? c.dims[i] : 0) << c.name << " counter " << i;
    char next[T1ISTREAM::kTokenSize];
    EXPECT_EQ(s->NextToken(next), 1) << c.name;
    EXPECT_STREQ(next, "def") << c.name;
  }

  auto reals = Stream("[[0] [500.5 -1e1]]");
  std::vector<double> values;
  uint16_t dims[T1ISTREAM::kArrayDimensions];
  EXPECT_EQ(reals->ReadRealArray(values, dims), 1);
  // Exact comparison works because 0, 500.5 and -10 have exact binary forms.
  EXPECT_EQ(values, (std::vector<double>{0.0, 500.5, -10.0}));
  EXPECT_EQ(dims[0], 2);
  EXPECT_EQ(dims[1], 2);
}

TEST(T1Tokens, ArraysThatDoNotRead) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no_array", "12 def"},
      {"nothing", ""},
      {"unterminated", "[1 2 3"},
      {"unbalanced", "[[1 2] 3"},
  };
  for (const auto& c : cases) {
    auto s = Stream(c.text);
    std::vector<int32_t> ints;
    uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
    // Only the result is checked; what an unfinished array leaves in ints and dims is not pinned
    // down here.
    EXPECT_EQ(s->ReadIntArray(ints, dims), 0) << c.name;
  }
  // A value that opens no array changes nothing.
  auto s = Stream("12 def");
  std::vector<int32_t> ints = {5};
  uint16_t dims[T1ISTREAM::kArrayDimensions] = {7};
  s->ReadIntArray(ints, dims);
  EXPECT_EQ(ints, std::vector<int32_t>{5});
  EXPECT_EQ(dims[0], 7);
}

// Beyond the value capacity values are read and dropped; beyond the
// dimension counters levels are balanced but not counted. Under ASan this
// also shows that nothing is written past the counters.
TEST(T1Tokens, ArraysBeyondTheirCapacities) {
  std::string text = "[";
  for (int i = 0; i < 500; ++i)
    text += std::to_string(i) + " ";
  text += "] /Next";
  auto wide = Stream(text);
  std::vector<int32_t> ints;
  uint16_t dims[T1ISTREAM::kArrayDimensions];
  ASSERT_EQ(wide->ReadIntArray(ints, dims), 1);
  ASSERT_EQ(ints.size(), size_t(T1ISTREAM::kArrayValues));
  // Each value equals its position, so this last one proves that the first values are kept and the
  // later ones dropped.
  EXPECT_EQ(ints.back(), T1ISTREAM::kArrayValues - 1);
  // The counter goes on past the capacity, so it may exceed ints.size() and must not be used to
  // index the values.
  EXPECT_EQ(dims[0], 500);
  char next[T1ISTREAM::kTokenSize];
  ASSERT_EQ(wide->NextToken(next), 1);
  EXPECT_STREQ(next, "/Next");

  // The two values sit at level 20, below the counted levels. Each counted level holds just one
  // array, so every counter is 1; a 2 would mean that the innermost level had been counted.
  const std::string deep = std::string(20, '[') + "7 8" + std::string(20, ']') + " /Next";
  auto nested = Stream(deep);
  std::vector<double> reals;
  ASSERT_EQ(nested->ReadRealArray(reals, dims), 1);
  EXPECT_EQ(reals, (std::vector<double>{7.0, 8.0}));
  for (int i = 0; i < T1ISTREAM::kArrayDimensions; ++i)
    EXPECT_EQ(dims[i], 1) << i;
  ASSERT_EQ(nested->NextToken(next), 1);
  EXPECT_STREQ(next, "/Next");
}

TEST(T1Tokens, SkipOperations) {
  {
    auto s = Stream("/a {def /b} def /c");
    EXPECT_EQ(s->SkipTo("def"), 1);
    char next[T1ISTREAM::kTokenSize];
    s->NextToken(next);
    EXPECT_STREQ(next, "/c") << "def inside braces passed over";
    EXPECT_EQ(s->SkipTo("def"), 0);
  }
  const struct {
    const char* name;
    std::string text;
    // The name that ends a definition besides def. It is matched inside braces too, where def is
    // passed over, so {x ND y} stops right after ND and leaves y.
    std::string ndName;
    std::string next;
  } defs[] = {
      {"def", "/x 5 def /Next", "ND", "/Next"},
      {"def_any_case", "/x 5 DEF /Next", "ND", "/Next"},
      {"def_in_braces_skipped", "/p {1 def} bind def /Next", "ND", "/Next"},
      {"nd_at_any_depth", "/q {x ND y} /Next", "ND", "y"},
      {"nd_any_case", "/x 1 nd /Next", "ND", "/Next"},
      {"changed_nd_name", "/x 1 |- /Next", "|-", "/Next"},
  };
  for (const auto& c : defs) {
    auto s = Stream(c.text);
    // Set before the skip, since SkipToDef compares tokens with the stream's own copy of the name.
    std::snprintf(s->ndName, sizeof s->ndName, "%s", c.ndName.c_str());
    EXPECT_EQ(s->SkipToDef(), 1) << c.name;
    char next[T1ISTREAM::kTokenSize];
    s->NextToken(next);
    EXPECT_EQ(std::string(next), c.next) << c.name;
  }
  const struct {
    const char* name;
    std::string text;
    int result;
    // A successful skip also takes the one token after the closing bracket, here readonly or def.
    // Without an opening bracket the token looked at is still used up, so 12 is gone and def comes
    // next. Brackets inside braces don't count for the balance.
    std::string next;
  } brackets[] = {
      {"flat", "[1 2 3] readonly /Next", 1, "/Next"},
      {"nested_with_procedure", "[[1] {] [} [2]] def /Next", 1, "/Next"},
      {"no_bracket", "12 def /Next", 0, "def"},
      {"unterminated", "[1 2", 0, ""},
  };
  for (const auto& c : brackets) {
    auto s = Stream(c.text);
    EXPECT_EQ(s->SkipBracketed(), c.result) << c.name;
    // Cleared first, so that the unterminated case compares an empty string even if NextToken
    // finds no token and writes nothing.
    char next[T1ISTREAM::kTokenSize] = {};
    s->NextToken(next);
    EXPECT_EQ(std::string(next), c.next) << c.name;
  }
}

}  // namespace
