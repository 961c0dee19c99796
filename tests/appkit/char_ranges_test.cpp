// Character range lists: the text a user types parsed into byte codes, and
// codes formatted back into the list form.
#include "appkit/char_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Parse(std::string_view text) {
  int count = -1;
  const auto codes = ParseCharRanges(&count, text);
  std::vector<int> out;
  if (codes == nullptr) {
    EXPECT_EQ(count, 0) << text;
    return out;
  }
  EXPECT_GT(count, 0) << text;
  for (int i = 0; i < count; ++i)
    out.push_back(codes[size_t(i)]);
  return out;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int code = first; code <= last; ++code)
    out.push_back(code);
  return out;
}

std::string Format(const std::vector<int>& codes) {
  std::vector<uint8_t> bytes(codes.begin(), codes.end());
  return FormatCharRanges(bytes.data(), int(bytes.size()));
}

const std::string k40Digits = "1234567890123456789012345678901234567890";

TEST(CharRanges, ParseTable) {
  const struct {
    std::string text;
    std::vector<int> codes;
  } cases[] = {
      {"32-34, 40", {32, 33, 34, 40}},
      {"32 40", {32, 40}},
      {"65-60", {}},
      {"300", {}},
      {"250-255", Range(250, 255)},
      {"255-256", {}},
      {"", {}},
      {"none at all", {}},
      // Blanks around a hyphen belong to the range; between numbers they
      // separate.
      {"32 - 34", {32, 33, 34}},
      {"1 2-4   7", {1, 2, 3, 4, 7}},
      // Ascending and each code once, whatever the order and overlaps.
      {"10,5,10, 3-6", {3, 4, 5, 6, 10}},
      {"0-3,2-5", Range(0, 5)},
      // Letters are dropped, so they neither separate nor break a number.
      {"x12y", {12}},
      {"12a34", {}},
      {"7 x 9", {7, 9}},
      // Semicolons separate like commas, with or without a blank, and tabs
      // are blanks: neither joins two numbers into one.
      {"32; 40", {32, 40}},
      {"32;40", {32, 40}},
      {"1;2", {1, 2}},
      {"1\t2", {1, 2}},
      {"1\n2", {1, 2}},
      {"1\r\n2-3", {1, 2, 3}},
      {std::string("1 2\0 3", 5), {1, 2}},
      // An item with a missing bound is skipped; after the first hyphen only
      // the leading number counts.
      {"-5, 8", {8}},
      {"5-, 8", {8}},
      {"1-3-9", {1, 2, 3}},
      {"5--7", {}},
      // Overlong numbers are out of range, never wrapped around.
      {k40Digits, {}},
      {"5, " + k40Digits + ", 7", {5, 7}},
      {"1-" + k40Digits, {}},
      {k40Digits + "-3", {}},
      {"4294967338", {}},  // 2^32 + 42
      {"0000000000000000000000000000000000000042", {42}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parse(c.text), c.codes) << '"' << c.text << '"';
}

TEST(CharRanges, OnlyTheFirst2048CharactersAreRead) {
  const struct {
    size_t blanks;
    std::string tail;
    std::vector<int> codes;
  } cases[] = {
      {2045, "200", {200}},
      // An item the limit cuts through is dropped, not read as a shorter one.
      {2046, "200", {}},
      {2047, "200", {}},
      {2048, "200", {}},
      {2044, "1-200", {}},
      {2046, "1-200", {}},
      {2041, "5, 1-200", {5}},
      {2045, "200-255", {}},
      // The item ends at the limit when what follows separates it; a blank
      // before a hyphen does not ("200 - 210" is one range).
      {2045, "200, 7", {200}},
      {2045, "200 7", {200}},
      {2045, "200;7", {200}},
      {2045, "200 - 210", {}},
      {2045, "200x1", {}},  // dropped characters do not separate: "2001"
      {2045, "200 x", {200}},
      {2045, std::string("200") + '\0' + "1", {200}},  // the text ends at its NUL
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parse(std::string(c.blanks, ' ') + c.tail), c.codes) << c.blanks << c.tail;
  // A whole list far longer than the limit.
  std::string longList;
  for (int i = 0; i < 2000; ++i)
    longList += "9, ";
  longList += "77";
  EXPECT_EQ(Parse(longList), std::vector<int>{9});
}

TEST(CharRanges, FormatTable) {
  const struct {
    std::vector<int> codes;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{65}, "65"},
      {{32, 33, 34, 40}, "32-34, 40"},
      {{1, 3, 5}, "1, 3, 5"},
      {Range(250, 255), "250-255"},
      {{7, 8, 200, 255}, "7-8, 200, 255"},
      // A code 0 stands on its own; the run after it starts at 1.
      {{0, 1, 2}, "0, 1-2"},
      {{0, 7}, "0, 7"},
      {Range(0, 255), "0, 1-255"},
      // A lone 0 is written once.
      {{0}, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.codes), c.text) << c.text;
  const uint8_t one = 5;
  EXPECT_EQ(FormatCharRanges(&one, 0), "");
  EXPECT_EQ(FormatCharRanges(&one, -3), "");
}

TEST(CharRanges, FormattedListsParseBackToTheSameCodes) {
  const std::vector<int> sets[] = {
      {32, 33, 34, 40}, {0}, {0, 1, 2}, Range(0, 255), {255}, {1, 3, 5, 6, 7, 254, 255},
  };
  for (const auto& codes : sets)
    EXPECT_EQ(Parse(Format(codes)), codes) << Format(codes);
  EXPECT_EQ(Format(Parse("32-34, 40")), "32-34, 40");
}

}  // namespace
