/*
 * Checks glyph class texts ("name: members", with an apostrophe marking the key), the feature text
 * written from them, typed text turned into glyph indexes, single code lookup, narrow and wide
 * string conversion, and the search for a glyph by name prefix. Most tests loop over a table of
 * cases and put the case's meaning in a scoped trace, so a failure names its case. The
 * class-reading and text tests use a font built from one glyph table, where a glyph's index is its
 * row; the code lookup tests use the shared fixture font instead. Expected values are mostly glyph
 * indexes or positions in a list, so the order of the tables matters.
 */
#include "model/font_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "support/font_fixtures.h"

namespace {

using fixtures::FixtureFont;
using fixtures::NameTableScope;

// The glyphs of the test font, each with its Unicode value and its code in
// the names-mode encoding (-1: unencoded).
struct TestGlyph {
  const char* name;
  // -1 leaves the glyph without a Unicode value, so it can be reached by name only, as with A.sc.
  int unicode;
  int code;
};
// Row order is glyph order, because MakeTestFont appends from first to last: A is 0, V is 1 and
// B.sc is 7. A reordering changes the literal 7 used as placeholder below. The trademark has a
// Unicode value but no code, so finding it proves a lookup by Unicode.
constexpr TestGlyph kTestGlyphs[] = {
    {"A", 0x41, 0x41},         {"V", 0x56, 0x56},         {"B", 0x42, 0x42},
    {"slash", 0x2F, 0x2F},     {"backslash", 0x5C, 0x5C}, {"at", 0x40, 0x40},
    {"A.sc", -1, -1},          {"B.sc", -1, -1},          {"Eacute", 0xC9, 0xC9},
    {"Agrave", 0xC0, 0xC0},    {"Aacute", 0xC1, 0xC1},    {"o", 0x6F, 0x6F},
    {"trademark", 0x2122, -1},
};

// Records a failure that does not stop the test when the name is mistyped, then returns -1, since
// a fatal assertion cannot be used in a function that returns a value.
int32_t IndexOf(const char* name) {
  for (size_t i = 0; i < std::size(kTestGlyphs); ++i)
    if (std::strcmp(kTestGlyphs[i].name, name) == 0) return int32_t(i);
  ADD_FAILURE() << "no test glyph " << name;
  return -1;
}

// A font of the test glyphs shown in the names mode.
std::unique_ptr<FONT> MakeTestFont() {
  auto font = std::make_unique<FONT>(0);
  font->encoding = std::make_unique<ENCODING>();
  for (const TestGlyph& t : kTestGlyphs) {
    auto* g = new GLYPH(1);
    g->SetName(t.name);
    if (t.unicode >= 0) g->AddUnicode(uint16_t(t.unicode));
    font->glyphs.Append(&g, 1);
    if (t.code >= 0) font->encoding->SetName(t.code, t.name);
  }
  // Runs after the loop, so the slots the test glyphs name are already taken.
  font->encoding->FillEmptySlots();
  font->chart_mode = FONT::kNamesMode;
  // Comes last, when glyphs, encoding names and mode are all in place.
  font->BuildNamesCodeMap();
  return font;
}

// Keeps order and repeats: {"at", "at"} gives {5, 5}.
std::vector<int32_t> Indexes(std::initializer_list<const char*> names) {
  std::vector<int32_t> out;
  for (const char* n : names)
    out.push_back(IndexOf(n));
  return out;
}

// Copies into a vector so that an expectation compares whole lists and prints both on failure.
std::vector<int32_t> ToVector(const EXARRAY<int32_t>& a) {
  return std::vector<int32_t>(a.begin(), a.end());
}

// ---- class texts ----

struct ClassCase {
  const char* meaning;
  const char* text;
  const char* name;  // GetClassName
  // Taken from the text alone, without a font, so Q is reported as a key even though the test font
  // has no such glyph.
  const char* key;   // GetClassKeyGlyph; null: none
  std::vector<const char*> glyphs;
  // A position in the resulting glyph list, not a glyph index. In "x:A,,;\tB'\r\n V;" the list is
  // A, B, V and the key B is at 1. A member the font lacks takes no position, so "x: Zzz B' A"
  // gives 0, but one that follows the key turns the result into -1.
  int keyPosition;  // GetClassGlyphs
};

// Runs three readers over the same text, and they need not agree. For "x: A' B'" the key name is
// the first marked member, A, while the position returned with the glyphs is that of the last, 1.
// For "_o:o'" the key name includes the colon, yet the glyph list still finds o.
TEST(GlyphClasses, ParsesNameKeyAndMembers) {
  const ClassCase cases[] = {
      {"kerning class keyed by its first member",
       "_A: A' Agrave Aacute",
       "_A",
       "A",
       {"A", "Agrave", "Aacute"},
       0},
      {"no apostrophe: no key", "cap: A B V", "cap", nullptr, {"A", "B", "V"}, -1},
      {"key glued to the colon takes the colon along", "_o:o'", "_o", ":o", {"o"}, 0},
      {"unknown member after the key", "_A: A' Zzz B", "_A", "A", {"A", "B"}, -1},
      {"unknown member before the key does not count", "x: Zzz B' A", "x", "B", {"B", "A"}, 0},
      {"key is not a glyph of the font", "x: A Q'", "x", "Q", {"A"}, -1},
      {"runs of every separator", "x:A,,;\tB'\r\n V;", "x", "B", {"A", "B", "V"}, 1},
      {"a lone apostrophe marks nothing", "x: A ' B", "x", nullptr, {"A", "B"}, -1},
      {"first of two keys is the key", "x: A' B'", "x", "A", {"A", "B"}, 1},
      {"name keeps its spaces", "my class : A'", "my class ", "A", {"A"}, 0},
      {"only the first colon splits", "x: A' a:b", "x", "A", {"A"}, -1},
      {"nothing after the colon", "x:", "x", nullptr, {}, 0},
      {"only separators after the colon", "x: ,", "x", nullptr, {}, -1},
      {"no colon", "A B", "", nullptr, {}, -1},
  };
  auto font = MakeTestFont();
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Filled beforehand so that the text without a colon proves an empty name is written, not that
    // the buffer is left alone.
    char name[64] = "junk";
    FONT::GetClassName(name, sizeof name, c.text);
    EXPECT_STREQ(name, c.name);

    char key[64] = "junk";
    EXPECT_EQ(GetClassKeyGlyph(key, sizeof key, c.text), c.key ? 1 : 0);
    // Without a key only the return value is checked; the buffer's content is left open.
    if (c.key) EXPECT_STREQ(key, c.key);

    EXARRAY<int32_t> glyphs;
    // An entry already in the list must be gone afterwards: GetClassGlyphs replaces the list and
    // does not append to it.
    const int32_t stale = 99;
    glyphs.Append(&stale, 1);
    EXPECT_EQ(font->GetClassGlyphs(glyphs, c.text), c.keyPosition);
    std::vector<int32_t> expected;
    for (const char* g : c.glyphs)
      expected.push_back(IndexOf(g));
    EXPECT_EQ(ToVector(glyphs), expected);
  }
  EXARRAY<int32_t> glyphs;
  EXPECT_EQ(font->GetClassGlyphs(glyphs, nullptr), -1);
}

// Each output buffer is exactly as long as the length given, so a write past
// it shows under ASan.
TEST(GlyphClasses, NameAndKeyAreCutToTheirBuffers) {
  const std::string longKey(300, 'k');
  const std::string longName(300, 'n');
  const struct {
    const char* meaning;
    std::string text;
    // Counts the terminator, so a length of 4 keeps three characters: "_Abcdef" becomes "_Ab" and
    // the key "Abcdef" becomes "Abc".
    int length;
    // Null stands for 255 times n, the cut form of the 300-character name.
    const char* name;  // expected cut name
    std::string key;   // expected cut key; empty: none
  } cases[] = {
      {"room for the terminator only", "_Abc: Abc'", 1, "", ""},
      {"cut to length - 1", "_Abcdef: Abcdef'", 4, "_Ab", "Abc"},
      {"exactly fits", "_Ab: Abc'", 4, "_Ab", "Abc"},
      {"key filling a 256-byte buffer", "_x: " + longKey + "'", 256, "_x", std::string(255, 'k')},
      {"name filling a 256-byte buffer", longName + ": a'", 256, nullptr, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    auto name = std::make_unique<char[]>(size_t(c.length));
    FONT::GetClassName(name.get(), c.length, c.text.c_str());
    EXPECT_EQ(std::string(name.get()), c.name ? std::string(c.name) : std::string(255, 'n'));
    auto key = std::make_unique<char[]>(size_t(c.length));
    // A key cut down to nothing still counts as found: with length 1 the result is 1 and the
    // buffer holds an empty string.
    EXPECT_EQ(GetClassKeyGlyph(key.get(), c.length, c.text.c_str()), 1);
    EXPECT_EQ(std::string(key.get()), c.key);
  }

  // A length of 0 leaves no room even for a terminator, so nothing may be written. With such a
  // length or a null buffer, GetClassKeyGlyph returns 0 although the text has a key.
  char untouched[4] = "abc";
  FONT::GetClassName(untouched, 0, "x: A");
  FONT::GetClassName(nullptr, 8, "x: A");
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(GetClassKeyGlyph(untouched, 0, "x: A'"), 0);
  EXPECT_EQ(GetClassKeyGlyph(nullptr, 8, "x: A'"), 0);
  EXPECT_STREQ(untouched, "abc");
}

// A class counts when its name starts with an underscore and its key name equals the glyph's name;
// being a member is not enough. The result lists positions in the font's classes, in ascending
// order, so the numbers beside the texts are the expected values.
TEST(GlyphClasses, KerningClassesOfAGlyphAreTheUnderscoreClassesItKeys) {
  auto font = MakeTestFont();
  // A key of 300 letters A must not pass for the glyph A.
  const std::string overlongKey = "_long: " + std::string(300, 'A') + "'";
  for (const char* text : {
           "_A: A' Agrave Aacute",  // 0
           "cap: A' B",             // 1: not a kerning class
           "_A2:A' B",              // 2: its key is ":A"
           "_B: B' A",              // 3
           "_A3: Agrave A'",        // 4
           "_none: A B",            // 5: no key
           overlongKey.c_str(),     // 6
           "no colon at all",       // 7
       })
    font->classes.emplace_back(text);

  const struct {
    const char* meaning;
    int32_t glyph;
    std::vector<int32_t> classes;
  } cases[] = {
      {"keyed by A in two classes", IndexOf("A"), {0, 4}},
      {"keyed by B once", IndexOf("B"), {3}},
      {"a member but never the key", IndexOf("Agrave"), {}},
      {"no glyph", -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXARRAY<int32_t> out;
    const int32_t stale = 42;
    out.Append(&stale, 1);
    font->GetKerningClassesOf(out, c.glyph);
    EXPECT_EQ(ToVector(out), c.classes);
  }
}

// ---- feature text ----

TEST(GlyphClasses, FeatureTextOfEachClass) {
  // Longer than the 511 characters a written class name may have.
  const std::string longName(600, 'n');
  const struct {
    const char* meaning;
    std::string text;
    // The whole line expected. A dropped member leaves the separators around it: in "x: A ] { B"
    // the two brackets vanish but three spaces stay. In "x: A];@y=[B" the bracket is glued to A,
    // so A goes too, nothing remains and the class is left out.
    std::string written;  // empty: the class is left out
  } cases[] = {
      {"key apostrophe becomes a space", "_A: A' Agrave Aacute", "@_A=[A  Agrave Aacute];\n"},
      {"no colon", "A B", ""},
      {"members only spaces", "x:   \t ", ""},
      {"leading blanks and controls skipped", "x:\x01\t A B", "@x=[A B];\n"},
      {"commas and semicolons become spaces", "x: A,B;C", "@x=[A B C];\n"},
      {"tabs and line ends stay", "x: A\tB\r\nC", "@x=[A\tB\r\nC];\n"},
      {"apostrophe inside a member splits it", "x: A'B", "@x=[A B];\n"},
      {"closing bracket and brace dropped", "x: A ] { B", "@x=[A   B];\n"},
      {"definition smuggled in a member", "x: A ];@y=[B", "@x=[A  ];\n"},
      {"syntax glued to a name drops the name", "x: A];@y=[B", ""},
      {"comment, escape and class reference dropped", "x: A #c \\B @y C", "@x=[A    C];\n"},
      {"names not starting with a letter dropped", "x: 1a .alt .notdef _u a.b",
       "@x=[  .notdef _u a.b];\n"},
      {"development names keep their marks", "x: a-alt f_i.liga A+B -a", "@x=[a-alt f_i.liga A+B ];\n"},
      {"nothing left after dropping", "x: ] { }", ""},
      {"name with syntax left out", "a]=[B];\n@c: A", ""},
      {"name with a space left out", "my class: A", ""},
      {"empty name left out", ": A", ""},
      {"long name cut to 511", longName + ": A", "@" + std::string(511, 'n') + "=[A];\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    FONT font(0);
    font.classes.emplace_back(c.text.c_str());
    // Text already in the string must survive, as WriteFeatureClasses appends.
    std::string out = "before\n";
    EXPECT_EQ(font.WriteFeatureClasses(out), c.written.empty() ? 0 : 1);
    EXPECT_EQ(out, "before\n" + c.written);
  }
}

// Of six classes three are written: one has no colon, one has a brace in its name and one is
// empty. The returned count is therefore not the number of classes in the font. For "_o:o'" the
// member is written without the colon that GetClassKeyGlyph would include.
TEST(GlyphClasses, FeatureTextKeepsClassOrderAndCountsWrittenOnes) {
  FONT font(0);
  for (const char* text : {"_A: A' Agrave", "skipped", "cap: A B", "bad}: A", "_o:o'"})
    font.classes.emplace_back(text);
  font.classes.emplace_back();  // an empty slot
  std::string out;
  EXPECT_EQ(font.WriteFeatureClasses(out), 3);
  EXPECT_EQ(out, "@_A=[A  Agrave];\n@cap=[A B];\n@_o=[o ];\n");
}

// ---- text to glyphs ----

struct TextCase {
  const char* meaning;
  std::string text;
  std::vector<int32_t> glyphs;
  // Each glyph's offset is where its notation starts in the text, and the final entry is the
  // text's length. In "/nosuch A" the unknown name gets no entry, so A has 8 and the end is 9. The
  // final entry stays the full length when capacity ends the parse: "ABV" with room for two gives
  // {0, 1, 3}.
  std::vector<int32_t> offsets;  // with the final entry
  // A glyph index put in place of a single at sign; "@@" then means the at glyph itself. With -1
  // the at sign is an ordinary character.
  int32_t placeholder = -1;
  // Limits the glyphs; the offsets need one element more for the final entry.
  int capacity = 8;
};

TEST(TextToGlyphs, Notation) {
  const std::string longToken(300, 'x');
  // Some numbers are picked to expose a wrong width. 65601 is 65536 + 65, so cutting it to 16 bits
  // would wrongly give A. 8482 is 0x2122, the trademark, which has no code and is found by Unicode
  // value only. "\\00410" must stop after 0041, since all five digits would make 0x410.
  const TextCase cases[] = {
      {"plain characters by code", "AV", Indexes({"A", "V"}), {0, 1, 2}},
      {"names after slashes", "/A.sc/B.sc", Indexes({"A.sc", "B.sc"}), {0, 5, 10}},
      {"blank after a name goes with it", "/A.sc B", Indexes({"A.sc", "B"}), {0, 6, 7}},
      {"tab and line end after a name",
       "/A.sc\tB/B.sc\nA",
       Indexes({"A.sc", "B", "B.sc", "A"}),
       {0, 6, 7, 13, 14}},
      {"offsets after a one-letter name", "/A B", Indexes({"A", "B"}), {0, 3, 4}},
      {"two slashes", "//", Indexes({"slash"}), {0, 2}},
      {"two backslashes", "\\\\", Indexes({"backslash"}), {0, 2}},
      {"slash and hash give a Unicode value", "/#0041", Indexes({"A"}), {0, 6}},
      {"backslash gives a Unicode value", "\\0041 V", Indexes({"A", "V"}), {0, 6, 7}},
      {"hexadecimal beyond a byte", "\\2122", Indexes({"trademark"}), {0, 5}},
      {"only four hexadecimal digits count", "\\00410", Indexes({"A"}), {0, 6}},
      {"slash and digits give a code", "/65", Indexes({"A"}), {0, 3}},
      {"code beyond a byte is a Unicode value", "/8482", Indexes({"trademark"}), {0, 5}},
      {"code beyond 16 bits names nothing", "/65601B", {}, {7}},
      {"unknown name yields nothing, parsing goes on", "/nosuch A", Indexes({"A"}), {8, 9}},
      {"bad hexadecimal yields nothing", "\\zz/A", Indexes({"A"}), {3, 5}},
      {"lone slash", "/", {}, {1}},
      {"slash and a blank", "/ A", Indexes({"A"}), {2, 3}},
      {"300-character token", "/" + longToken + " A", Indexes({"A"}), {302, 303}},
      {"300-character hexadecimal token",
       "\\0041" + std::string(296, '0'),
       Indexes({"A"}),
       {0, 301}},
      {"byte above 127 is unsigned", "\xC9", Indexes({"Eacute"}), {0, 1}},
      {"character without a glyph", "AzV", Indexes({"A", "V"}), {0, 2, 3}},
      {"placeholder stands for an at sign",
       "A@B",
       {IndexOf("A"), 7, IndexOf("B")},
       {0, 1, 2, 3},
       7},
      {"two at signs with a placeholder", "@@", Indexes({"at"}), {0, 2}, 7},
      {"at sign is plain without a placeholder", "@@", Indexes({"at", "at"}), {0, 1, 2}},
      {"capacity stops the parse", "ABV", Indexes({"A", "B"}), {0, 1, 3}, -1, 2},
      {"capacity 0", "AB", {}, {2}, -1, 0},
  };
  auto font = MakeTestFont();
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Exactly sized, so a write past either shows under ASan.
    auto out = std::make_unique<int32_t[]>(size_t(c.capacity));
    auto offsets = std::make_unique<int32_t[]>(size_t(c.capacity) + 1);
    const int n = TextToGlyphs(out.get(), c.capacity, c.text.c_str(), font.get(), offsets.get(),
                               c.placeholder);
    EXPECT_EQ(std::vector<int32_t>(out.get(), out.get() + n), c.glyphs);
    EXPECT_EQ(std::vector<int32_t>(offsets.get(), offsets.get() + n + 1), c.offsets);

    // The 16-bit form reads the same text alike, and without offsets.
    std::vector<char16_t> wide(c.text.size() + 1);
    // The buffer has one element more than the text, for the terminator NarrowToWide adds after
    // the count given.
    NarrowToWide(wide.data(), c.text.c_str(), int(c.text.size()));
    const int w =
        TextToGlyphsW(out.get(), c.capacity, wide.data(), font.get(), nullptr, c.placeholder);
    EXPECT_EQ(std::vector<int32_t>(out.get(), out.get() + w), c.glyphs);
  }
}

TEST(TextToGlyphs, NothingFromAbsentArguments) {
  auto font = MakeTestFont();
  int32_t out[4] = {-9, -9, -9, -9};
  // The marker -9 shows that these calls return before writing anything. Even an empty text gets
  // no final offset, unlike a lone slash, which yields no glyph but an end offset of 1.
  int32_t offsets[5] = {-9, -9, -9, -9, -9};
  EXPECT_EQ(TextToGlyphs(out, 4, "", font.get(), offsets, -1), 0);
  EXPECT_EQ(TextToGlyphs(out, 4, nullptr, font.get(), offsets, -1), 0);
  EXPECT_EQ(TextToGlyphs(out, 4, "A", nullptr, offsets, -1), 0);
  EXPECT_EQ(TextToGlyphs(nullptr, 4, "A", font.get(), offsets, -1), 0);
  EXPECT_EQ(TextToGlyphs(out, -1, "A", font.get(), offsets, -1), 0);
  EXPECT_EQ(TextToGlyphsW(out, 4, u"", font.get(), offsets, -1), 0);
  EXPECT_EQ(out[0], -9);
  EXPECT_EQ(offsets[0], -9);
}

TEST(TextToGlyphs, SixteenBitCharactersBeyondAByte) {
  auto font = MakeTestFont();
  int32_t out[4];
  // U+2122 typed as such; U+0141 in a name token matches no glyph name.
  EXPECT_EQ(TextToGlyphsW(out, 4, u"\u2122/A\u0141 B", font.get(), nullptr, -1), 2);
  // Looked up by the full 16-bit value; cut to a byte, U+2122 would be 0x22, which belongs to no
  // test glyph.
  EXPECT_EQ(out[0], IndexOf("trademark"));
  EXPECT_EQ(out[1], IndexOf("B"));
}

// ---- code lookup ----

TEST(CodeToGlyphIndex, FollowsTheFontWindowMode) {
  using namespace fixtures;
  // The same code means different things by mode. Index mode tries the glyph name of the Unicode
  // value first, as 0xB8 gives the cedilla, then takes the code as a glyph index, as 0x03 gives 3,
  // and gives -1 when that lies beyond the glyph table.
  const struct {
    const char* meaning;
    // 0 stands for a mode that is none of the four named ones.
    int mode;
    bool symbol;
    bool dropUnicodeMap;
    int32_t code;
    int32_t glyph;
  } cases[] = {
      {"names: the glyph at the code", FONT::kNamesMode, false, false, 0x41, kA},
      {"names: an encoded name without a glyph", FONT::kNamesMode, false, false, 0x46, -1},
      {"code page: the glyph at the code", FONT::kCodepageMode, false, false, 0xC7, kCcedilla},
      {"code page: a hole of the page", FONT::kCodepageMode, false, false, 0x81, -1},
      {"Unicode: through the map", FONT::kUnicodeRangeMode, false, false, 0xC1, kAacute},
      {"Unicode: map entry without a glyph", FONT::kUnicodeRangeMode, false, false, 0x46, -1},
      {"Unicode: above a byte through the map", FONT::kUnicodeRangeMode, false, false, 0x100, -1},
      {"index: by the name of the Unicode value", FONT::kIndexMode, false, true, 0xB8, kCedilla},
      {"index: unnamed value gives the code itself", FONT::kIndexMode, false, true, 0x03, 3},
      {"index: the code itself beyond the table", FONT::kIndexMode, false, true, 0x7A, -1},
      {"index, symbol font: U+F041 is unnamed, the code itself", FONT::kIndexMode, true, true, 0x05,
       5},
      {"index, symbol font: beyond the table", FONT::kIndexMode, true, true, 0x41, -1},
      {"other mode: the code itself", 0, false, false, 0x02, 2},
      {"other mode: a code beyond the table", 0, false, false, 0x41, -1},
      {"negative code", FONT::kNamesMode, false, false, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    FixtureFont f(c.mode == 0 ? FONT::kNamesMode : c.mode);
    // The fixture is built in names mode first and switched afterwards, so that mode 0 is met only
    // by the lookup.
    if (c.mode == 0) f.font.chart_mode = 0;
    if (c.symbol) f.font.info.ms_charset = 2;
    if (c.dropUnicodeMap) f.font.unicode_map.reset();
    EXPECT_EQ(CodeToGlyphIndex(&f.font, c.code), c.glyph);
  }
  EXPECT_EQ(CodeToGlyphIndex(nullptr, 0x41), -1);
}

TEST(CodeToGlyphIndex, SymbolFontCodesStandForPrivateUseValues) {
  fixtures::FixtureFont f(FONT::kIndexMode, false);
  NAMETABLE names;
  names.AddEntry("B", 0xF041);
  // Declared after the table it points to, so it is destroyed before the table is.
  NameTableScope scope(&names);
  f.font.unicode_map.reset();
  f.font.info.ms_charset = 2;
  // With charset 2 the code is moved up by 0xF000: 0x41 becomes 0xF041, the one value named in
  // this table.
  EXPECT_EQ(CodeToGlyphIndex(&f.font, 0x41), fixtures::kB);
  f.font.info.ms_charset = 0;
  EXPECT_EQ(CodeToGlyphIndex(&f.font, 0x41), -1);  // U+0041 is unnamed here
}

TEST(TextConversions, NarrowAndWide) {
  char narrow[8];
  // Filled with a visible character so that a missing terminator would show in the comparisons.
  std::memset(narrow, 'x', sizeof narrow);
  WideToNarrow(narrow, u"", 4);
  EXPECT_STREQ(narrow, "");
  // The count is in characters without the terminator, so 4 writes five bytes. Each character
  // keeps its low byte: U+20AC becomes 0xAC and U+00E9 becomes 0xE9.
  WideToNarrow(narrow, u"A\u20AC\u00E9bcdef", 4);
  // The literal is split because a hexadecimal escape takes in all hexadecimal digits that follow,
  // and b is one of them.
  EXPECT_EQ(std::string(narrow), std::string("A\xAC\xE9"
                                             "b"));

  char16_t wide[4];
  // The text ends before the count does, so one character and a terminator are written.
  NarrowToWide(wide, "\xE9", 3);
  EXPECT_EQ(wide[0], u'\u00E9');
  EXPECT_EQ(wide[1], 0);
  // Three characters and the terminator fill the four elements exactly.
  NarrowToWide(wide, "abcdef", 3);
  EXPECT_EQ(std::u16string(wide), u"abc");

  // A null on either side makes the call do nothing; the wide buffer still holds the earlier
  // "abc".
  WideToNarrow(nullptr, u"a", 1);
  NarrowToWide(nullptr, "a", 1);
  WideToNarrow(narrow, nullptr, 1);
  NarrowToWide(wide, nullptr, 1);
  EXPECT_EQ(std::u16string(wide), u"abc");
}

}  // namespace

TEST(FindGlyphByNamePrefix, PicksByTheRuleAskedFor) {
  FONT font(0);
  // The expected indexes follow this order: Aring 0, Aacute 1, Aa 2, Aacutebig 3, Ab 4, B 5.
  for (const char* name : {"Aring", "Aacute", "Aa", "Aacutebig", "Ab", "B"}) {
    auto* g = new GLYPH(1);
    g->SetName(name);
    font.glyphs.Append(&g, 1);
  }
  const struct {
    const char* meaning;
    const char* prefix;
    NamePrefixPick pick;
    // An exclusive limit on the name's length: with 6, Aacute has six letters and is refused, so
    // "Aac" finds nothing. SIZE_MAX in effect sets no limit.
    size_t longest;
    int32_t glyph;
  } cases[] = {
      {"shortest: the name itself ends the search", "Aa", NamePrefixPick::kShortest, 256, 2},
      {"shortest: of several, the shortest", "Aac", NamePrefixPick::kShortest, 256, 1},
      {"shortest: names at the limit never win", "Aac", NamePrefixPick::kShortest, 6, -1},
      {"last: the last in index order", "Aac", NamePrefixPick::kLast, SIZE_MAX, 3},
      {"last: every name of the letter", "A", NamePrefixPick::kLast, SIZE_MAX, 4},
      {"last: the name itself ends the search", "Aa", NamePrefixPick::kLast, SIZE_MAX, 2},
      {"no name begins so", "C", NamePrefixPick::kShortest, 256, -1},
      {"an empty prefix finds nothing", "", NamePrefixPick::kLast, SIZE_MAX, -1},
  };
  // A name equal to the prefix wins under both rules: for "Aa" the last-match rule gives 2,
  // although Aacutebig at 3 also begins so. An empty prefix gives -1 and does not match every
  // name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(FindGlyphByNamePrefix(font, c.prefix, c.pick, c.longest), c.glyph);
  }
}
