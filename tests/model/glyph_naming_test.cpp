/*
 * Checks how a font names its glyphs and keeps their Unicode values and chart cells in step. The
 * first groups cover formatting a number through name_pattern and finding a free name, either from
 * a number or from the name being copied. The later ones rename glyphs together with their values,
 * reencode a whole chart and remove the value of one cell. Glyphs are addressed by index, which
 * shifts when a renaming deletes a glyph, so those tests also watch the notices sent to a
 * Listener. Charts are built only after the glyphs have their values, since the maps are made from
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "support/font_notices.h"

namespace {

using fixtures::Listener;
using fixtures::Moved;
using fixtures::Notice;
using fixtures::Removed;

// A font whose glyph i bears names[i] ("" for none).
std::unique_ptr<FONT> MakeFont(std::initializer_list<const char*> names) {
  auto font = std::make_unique<FONT>(0);
  for (const char* name : names) {
    auto* g = new GLYPH(1);
    // An empty string leaves the glyph without any name, rather than giving it an empty one.
    if (*name) g->SetName(name);
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// A font of n glyphs named g0, g1, ...
std::unique_ptr<FONT> MakeNumberedFont(int n) {
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < n; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// A missing glyph and an unnamed one both read as an empty string.
std::string NameOf(const FONT& font, int32_t i) {
  const GLYPH* g = font.GetGlyph(i);
  return g && g->Name() ? g->Name() : "";
}

std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    out.push_back(NameOf(font, i));
  return out;
}

// A missing glyph gives an empty list, because the loop condition tests the pointer first.
std::vector<uint16_t> Values(const FONT& font, int32_t i) {
  std::vector<uint16_t> out;
  const GLYPH* g = font.GetGlyph(i);
  for (int k = 0; g && k < g->UnicodeCount(); ++k)
    out.push_back(g->GetUnicode(k));
  return out;
}

// Writes straight to the glyph, so index i must exist and a chart built earlier does not come into
// it.
void Give(FONT& font, int32_t i, std::initializer_list<uint16_t> values) {
  for (uint16_t v : values)
    font.glyphs.data()[i]->AddUnicode(v);
}

// Copies at most one byte less than the field holds, after clearing it, so the pattern is always
// terminated and a longer one is cut.
void SetPattern(FONT& font, const char* pattern) {
  std::memset(font.name_pattern, 0, sizeof font.name_pattern);
  std::memcpy(font.name_pattern, pattern,
              std::min(std::strlen(pattern), sizeof font.name_pattern - 1));
}

std::string Format(FONT& font, int32_t number, int flag = 0) {
  char out[FONT::kGlyphNameSize];
  // The filler makes a missing terminator visible: without it the search below finds no zero byte
  // in the buffer.
  std::memset(out, 'X', sizeof out);
  font.FormatGlyphName(number, out, flag);
  EXPECT_NE(std::memchr(out, 0, sizeof out), nullptr);
  return out;
}

// A code-page chart of the given cell values (0xFFFF: no character), with the
// maps built from the glyphs' values the way a chart build leaves them.
void BuildCodepageChart(FONT& font, std::vector<uint16_t>& table) {
  // Callers list just the leading cells; the rest are filled up to 256 as cells without a
  // character.
  table.resize(256, 0xFFFF);
  font.BuildUnicodeCodeMap(0, 255, table.data());
}

// ---- the name-pattern formatter ----

TEST(FormatGlyphName, AcceptsOneIntegerConversionWithLiteralText) {
  struct Case {
    // The number goes through the usual printf rules: for "%5.3x" and 26, the precision gives 01a
    // and the width pads it to five places. A doubled percent sign is literal text and does not
    // count as a conversion.
    const char* pattern;
    int32_t number;
    const char* expected;
  } cases[] = {
      {"_%u", 7, "_7"},       {"g%03d", 5, "g005"},   {"%5.3x_ok", 26, "  01a_ok"},
      {"x%%%X", 255, "x%FF"}, {"%-4dz", 3, "3   z"},  {"%#x", 255, "0xff"},
      {"%+i", 12, "+12"},     {"%.6u", 42, "000042"},
  };
  for (const Case& c : cases) {
    FONT font(0);
    SetPattern(font, c.pattern);
    EXPECT_EQ(Format(font, c.number), c.expected) << c.pattern;
  }
  // The widest name that still fits.
  FONT font(0);
  // 63 characters and the terminator fill the 64 bytes of a glyph name.
  SetPattern(font, "%63d");
  EXPECT_EQ(Format(font, 1), std::string(62, ' ') + "1");
}

TEST(FormatGlyphName, HostilePatternsFallBackToUnderscoreNumber) {
  // The refused patterns have no conversion or more than one, a type other than an integer, a
  // length modifier, a width from an argument, or a result too long for a name. "x%63d" is among
  // them although "%63d" is accepted, because the literal x makes 64 characters and leaves no room
  // for the terminator.
  const char* patterns[] = {
      "%s", "%n", "%d%d", "%*d",  "abc",  "%ld",  "%hhd",  "%#d",  "%c",   "%p", "%f",
      "%",  "x%", "%5",   "%.*d", "%99d", "%64d", "x%63d", "%1$d", "%lld", "",
  };
  for (const char* pattern : patterns) {
    FONT font(0);
    SetPattern(font, pattern);
    EXPECT_EQ(Format(font, 7), "_7") << pattern;
  }
}

TEST(FormatGlyphName, AnEmptyResultFallsBack) {
  FONT font(0);
  // With precision zero, printf writes nothing for the value 0, and a glyph name must not be
  // empty. Other values print normally, so only 0 falls back.
  SetPattern(font, "%.0d");
  EXPECT_EQ(Format(font, 0), "_0");
  EXPECT_EQ(Format(font, 3), "3");
}

TEST(FormatGlyphName, ReadsAPatternThatFillsTheWholeField) {
  FONT font(0);
  // Sixteen bytes and no terminator, as a script may leave it.
  static_assert(sizeof font.name_pattern == 16);
  // Fourteen letters and the two characters of "%d" fill the field exactly, so the reader has to
  // stop at the field's size instead of looking for a zero byte.
  std::memcpy(font.name_pattern, "abcdefghijklmn%d", 16);
  EXPECT_EQ(Format(font, 7), "abcdefghijklmn7");
}

TEST(FormatGlyphName, FlagUsesTheHexadecimalPattern) {
  FONT font(0);
  SetPattern(font, "%s");  // not consulted with the flag
  EXPECT_EQ(Format(font, 0x1A, 1), "_001Ah");
  // Four digits are a minimum: a fifth is kept, not cut off.
  EXPECT_EQ(Format(font, 0x12345, 1), "_12345h");
}

TEST(FormatGlyphName, NegativeNumbersBecomeRandomNumbersUpTo4096) {
  FONT font(0);
  // The numbers are random, so many draws are checked against the limits instead of one fixed
  // name.
  for (int i = 0; i < 300; ++i) {
    const std::string hex = Format(font, -1, 1);
    // An underscore, four hexadecimal digits and the h make six characters; the upper limit 4096
    // is 1000 in hexadecimal and still has four digits.
    ASSERT_EQ(hex.size(), 6u) << hex;
    ASSERT_EQ(hex.front(), '_');
    ASSERT_EQ(hex.back(), 'h');
    EXPECT_LE(std::strtol(hex.substr(1, 4).c_str(), nullptr, 16), 4096) << hex;
    const std::string plain = Format(font, -5);
    ASSERT_EQ(plain.front(), '_');
    EXPECT_LE(std::strtol(plain.c_str() + 1, nullptr, 10), 4096) << plain;
  }
}

// ---- unique names ----

TEST(MakeUniqueGlyphName, TakesTheFirstFreeNumberAndReturnsTheNextToTry) {
  // The search counts up from the number given. In the second case _2 and _3 are taken, so _4 is
  // chosen and 5 is returned as the number for the next call. The order of the glyphs in the font
  // does not matter.
  struct Case {
    std::initializer_list<const char*> names;
    int32_t number;
    const char* expected;
    int32_t next;
  } cases[] = {
      {{"a", "b"}, 2, "_2", 3},
      {{"_2", "_3"}, 2, "_4", 5},
      {{"_3", "_2"}, 3, "_4", 5},
  };
  for (const Case& c : cases) {
    auto font = MakeFont(c.names);
    char out[FONT::kGlyphNameSize];
    EXPECT_EQ(font->MakeUniqueGlyphName(c.number, out, 0), c.next);
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(MakeUniqueGlyphName, TurnsToRandomNumbersAfterSeventeenTakenOnes) {
  auto font = std::make_unique<FONT>(0);
  std::set<std::string> taken;
  // Takes _0 to _17, eighteen names in all, so that counting up from 0 meets only taken names for
  // long enough to reach the random draws.
  for (int i = 0; i <= 17; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("_" + std::to_string(i)).c_str());
    taken.insert(g->Name());
    font->glyphs.Append(&g, 1);
  }
  char out[FONT::kGlyphNameSize];
  const int32_t next = font->MakeUniqueGlyphName(0, out, 0);
  EXPECT_EQ(taken.count(out), 0u) << out;
  EXPECT_LE(std::atoi(out + 1), 4096);
  // The drawn number is not known, so only bounds are checked; a result of _18 would already
  // return 19.
  EXPECT_GE(next, 19);
}

TEST(MakeUniqueGlyphName, EndsWhenEveryRandomNameIsTaken) {
  auto font = std::make_unique<FONT>(0);
  // The names _0 to _4199 cover the whole range of the random numbers, so a search that only kept
  // drawing would never end. The name found must lie beyond them.
  for (int i = 0; i < 4200; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("_" + std::to_string(i)).c_str());
    font->glyphs.Append(&g, 1);
  }
  char out[FONT::kGlyphNameSize];
  font->MakeUniqueGlyphName(0, out, 0);
  int32_t found = -1;
  // A result of 0 means that no glyph bears the name, so the generated one really is free.
  EXPECT_EQ(font->FindGlyphByName(out, &found, 0), 0) << out;
  EXPECT_GE(std::atoi(out + 1), 4200);
}

TEST(MakeUniqueGlyphName, HexadecimalFlagAndHostilePattern) {
  auto font = MakeFont({"_0041h"});
  SetPattern(*font, "%n%s");
  char out[FONT::kGlyphNameSize];
  // The flag selects the hexadecimal form, and the number after the taken 41h is 42h. The second
  // call goes through the pattern, which is refused, and so gets the underscore form.
  font->MakeUniqueGlyphName(0x41, out, 1);
  EXPECT_STREQ(out, "_0042h");
  font->MakeUniqueGlyphName(9, out, 0);
  EXPECT_STREQ(out, "_9");
}

TEST(MakeUniqueCopyName, NumbersTheCopy) {
  // A number after the last dot is counted up; without one, .001 is added. "5x" is not a pure
  // number, so A.5x gets a new suffix. Three digits are a minimum, so 999 goes on to 1000, and the
  // sign is not counted among them, so -12 becomes -011.
  struct Case {
    std::initializer_list<const char*> names;
    const char* source;
    const char* expected;
  } cases[] = {
      {{"A"}, "A", "A.001"},
      {{"A", "A.001"}, "A", "A.002"},
      {{"A", "A.001"}, "A.001", "A.002"},
      {{"A.5x"}, "A.5x", "A.5x.001"},
      {{"A.999"}, "A.999", "A.1000"},
      {{"B.  7"}, "B.  7", "B.008"},  // the number reads like "%d": blanks first are skipped
      {{"B.-12"}, "B.-12", "B.-011"},
      {{"ab"}, "ab", "ab.001"},
      {{".001"}, ".001", ".002"},
      {{}, "", ".001"},
  };
  for (const Case& c : cases) {
    auto font = MakeFont(c.names);
    char out[FONT::kGlyphNameSize];
    EXPECT_STREQ(font->MakeUniqueCopyName(c.source, out), c.expected) << c.source;
  }
}

TEST(MakeUniqueCopyName, LongNamesGiveWayToTheNumber) {
  const std::string longName(63, 'x');
  auto font = MakeFont({longName.c_str()});
  char out[FONT::kGlyphNameSize];
  font->MakeUniqueCopyName(longName.c_str(), out);
  // The suffix takes four characters, so the 63 of the source are cut to 59 and the result again
  // fills the name buffer exactly.
  EXPECT_EQ(std::string(out), std::string(59, 'x') + ".001");
}

TEST(MakeUniqueCopyName, OutputMayBeTheSourceBuffer) {
  auto font = MakeFont({"A", "A.001"});
  // A.001 is taken, so a second try is needed; the base A must still be known then, although the
  // first try may already have been written over it.
  char buffer[FONT::kGlyphNameSize] = "A";
  EXPECT_STREQ(font->MakeUniqueCopyName(buffer, buffer), "A.002");
}

// ---- renaming with Unicode values ----

TEST(SetGlyphNameAndUnicodes, AClashingNameMovesToAGeneratedOne) {
  struct Case {
    // Glyph 2 loses its name to glyph 5 and gets a generated one counted from its own index: _2,
    // or _3 when this further glyph already has _2.
    const char* taken;  // a further glyph's name
    const char* expected;
  } cases[] = {{"x", "_2"}, {"_2", "_3"}};
  for (const Case& c : cases) {
    auto font = MakeFont({"g0", "g1", "A", c.taken, "g4", "g5"});
    Listener listener(*font);
    EXPECT_EQ(font->SetGlyphNameAndUnicodes(5, "A", 0, nullptr, 0), 1);
    EXPECT_EQ(NameOf(*font, 5), "A");
    EXPECT_EQ(NameOf(*font, 2), c.expected);
    // Without kReplace no glyph is deleted, so no index changes and there is nothing to report.
    EXPECT_TRUE(listener.notices.empty());
    // The sorted index sees both renamings.
    EXPECT_EQ(font->GetGlyphByName("A"), font->GetGlyph(5));
    EXPECT_EQ(font->GetGlyphByName(c.expected), font->GetGlyph(2));
  }
}

TEST(SetGlyphNameAndUnicodes, ReplaceDeletesTheGlyphWithTheName) {
  auto font = MakeFont({"g0", "g1", "A", "g3", "g4", "g5", "g6"});
  // A names-mode chart in which code c shows glyph c.
  font->chart_mode = FONT::kNamesMode;
  // The map is filled by hand and marked as built, so the lookups below use exactly these cells.
  font->code_map_built = 1;
  for (int32_t c = 0; c < 7; ++c)
    font->code_map[c] = c;
  font->last_code = 6;
  Listener listener(*font);

  EXPECT_EQ(font->SetGlyphNameAndUnicodes(5, "A", 0, nullptr, FONT::kReplace), 1);

  // Deleting glyph 2 moves the renamed glyph from index 5 to 4.
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g3", "g4", "A", "g6"}));
  // The removal is reported first, then the removed index as moved to -1, then the later glyphs in
  // ascending order, each one place down.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{Removed(2), Moved(2, -1), Moved(3, 2),
                                                   Moved(4, 3), Moved(5, 4), Moved(6, 5)}));
  // The chart no longer leads to the removed glyph and follows the others.
  for (int32_t c = 0; c < 7; ++c)
    EXPECT_EQ(font->GlyphIndexAtCode(c), (std::vector<int32_t>{0, 1, -1, 2, 3, 4, 5})[size_t(c)])
        << c;
}

TEST(SetGlyphNameAndUnicodes, ClashingValuesAreTakenOrTheirGlyphDeleted) {
  // Glyph 7 holds U+0041, which glyph 5 is to get. It loses the value in all cases, but kReplace
  // deletes it only when it has no other value left.
  struct Case {
    bool otherHasSecondValue;
    uint16_t flags;
    int32_t count;            // glyphs afterwards
    bool otherKeepsItsOther;  // glyph 7 still there carrying U+0061
  } cases[] = {
      {false, 0, 8, false},
      {false, FONT::kReplace, 7, false},
      {true, 0, 8, true},
      {true, FONT::kReplace, 8, true},
  };
  for (const Case& c : cases) {
    auto font = MakeNumberedFont(8);
    Give(*font, 7, {0x41});
    if (c.otherHasSecondValue) Give(*font, 7, {0x61});
    const uint16_t values[] = {0x41};
    EXPECT_EQ(font->SetGlyphNameAndUnicodes(5, "A", 1, values, c.flags), 1);
    EXPECT_EQ(font->GlyphCount(), c.count);
    EXPECT_EQ(Values(*font, 5), (std::vector<uint16_t>{0x41}));
    EXPECT_EQ(NameOf(*font, 5), "A");
    // After a deletion index 7 no longer exists, so its values are checked only when all eight
    // glyphs remain.
    if (c.count == 8) {
      EXPECT_EQ(Values(*font, 7),
                c.otherKeepsItsOther ? std::vector<uint16_t>{0x61} : std::vector<uint16_t>{});
    }
  }
}

TEST(SetGlyphNameAndUnicodes, ReplaceFollowsTheRenamedGlyphThroughSeveralDeletions) {
  auto font = MakeNumberedFont(8);
  // Glyph 1 is deleted for its name, which moves the target from 6 to 5 and the owner of U+0041
  // from 3 to 2. That owner is deleted next, so the target ends at 4. The glyph holding U+0042 and
  // U+0043 loses only the first and survives at index 2.
  font->glyphs.data()[1]->SetName("A");
  Give(*font, 3, {0x41});
  Give(*font, 4, {0x42, 0x43});
  Give(*font, 6, {0x99});
  const uint16_t values[] = {0x41, 0x42};
  Listener listener(*font);

  EXPECT_EQ(font->SetGlyphNameAndUnicodes(6, "A", 2, values, FONT::kReplace), 1);

  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g2", "g4", "g5", "A", "g7"}));
  EXPECT_EQ(Values(*font, 4), (std::vector<uint16_t>{0x41, 0x42}));
  EXPECT_EQ(Values(*font, 2), (std::vector<uint16_t>{0x43}));
  EXPECT_EQ(listener.notices.front(), Removed(1));
  // Index 2 is g3, which stood at 3 before the first deletion.
  EXPECT_NE(std::find(listener.notices.begin(), listener.notices.end(), Removed(2)),
            listener.notices.end());
}

TEST(SetGlyphNameAndUnicodes, ValuesAreAddedOnceAndAtMost64) {
  auto font = MakeNumberedFont(2);
  Give(*font, 0, {0x30});
  // Zero is skipped, a repeated value is added once, and the glyph's earlier U+0030 is replaced.
  std::vector<uint16_t> values = {0x41, 0x41, 0, 0x42, 0x41};
  EXPECT_EQ(font->SetGlyphNameAndUnicodes(0, "x", int(values.size()), values.data(), 0), 1);
  EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x41, 0x42}));

  // Beyond 64 distinct values the rest are ignored, also by the other glyphs.
  Give(*font, 1, {0x1000 + 64});
  values.clear();
  for (int i = 0; i <= 64; ++i)
    values.push_back(uint16_t(0x1000 + i));
  EXPECT_EQ(font->SetGlyphNameAndUnicodes(0, "x", int(values.size()), values.data(), 0), 1);
  EXPECT_EQ(font->glyphs.data()[0]->UnicodeCount(), 64);
  EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x1000 + 64}));
}

TEST(SetGlyphNameAndUnicodes, RefusesAMissingGlyphOrName) {
  auto font = MakeNumberedFont(2);
  EXPECT_EQ(font->SetGlyphNameAndUnicodes(-1, "x", 0, nullptr, 0), 0);
  // Index 2 is one past the last glyph.
  EXPECT_EQ(font->SetGlyphNameAndUnicodes(2, "x", 0, nullptr, 0), 0);
  EXPECT_EQ(font->SetGlyphNameAndUnicodes(0, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1"}));
}

// ---- reencoding ----

TEST(Reencode, GivesEachCellsGlyphItsNewValue) {
  struct Case {
    // With kKeepOld a glyph keeps its cell's old value beside the new one, so glyph 1 has both 42
    // and 43. A value claimed by another cell is still taken away: glyph 2 loses 43 and glyph 0
    // loses 41.
    uint16_t flags;
    std::vector<uint16_t> g0, g1, g2, g3;
  } cases[] = {
      // Cell 0 keeps its value; cell 1 takes U+0043 from glyph 2 (which had
      // only that value); cell 2 then reads U+0044 that nobody had; cell 3
      // takes U+0041 from glyph 0, which keeps its second value.
      {0, {0x00C0}, {0x43}, {0x44}, {0x41}},
      {FONT::kKeepOld, {0x00C0}, {0x42, 0x43}, {0x44}, {0x45, 0x41}},
  };
  for (const Case& c : cases) {
    auto font = MakeNumberedFont(4);
    Give(*font, 0, {0x41, 0x00C0});
    Give(*font, 1, {0x42});
    Give(*font, 2, {0x43});
    Give(*font, 3, {0x45});
    std::vector<uint16_t> table = {0x41, 0x42, 0x43, 0x45};
    BuildCodepageChart(*font, table);
    // Cells not set below are given no character; they show no glyph, so nothing changes there.
    std::vector<uint16_t> values(256, 0xFFFF);
    values[0] = 0x41;
    values[1] = 0x43;
    values[2] = 0x44;
    values[3] = 0x41;
    font->modified = 0;

    ASSERT_EQ(font->Reencode(values.data(), int32_t(values.size()), c.flags), 1);

    EXPECT_EQ(Values(*font, 0), c.g0);
    EXPECT_EQ(Values(*font, 1), c.g1);
    EXPECT_EQ(Values(*font, 2), c.g2);
    EXPECT_EQ(Values(*font, 3), c.g3);
    EXPECT_EQ(font->modified, 1);
  }
}

TEST(Reencode, NoCharacterOnlyTakesTheOldValue) {
  auto font = MakeNumberedFont(1);
  Give(*font, 0, {0x41, 0x61});
  std::vector<uint16_t> table = {0x41};
  BuildCodepageChart(*font, table);
  std::vector<uint16_t> values(256, 0xFFFF);
  // Only U+0041 is shown in a cell, so only that value goes; U+0061 is not in the chart and stays.
  ASSERT_EQ(font->Reencode(values.data(), int32_t(values.size()), 0), 1);
  EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x61}));
}

TEST(Reencode, AGlyphKeepsANewValueItAlreadyShowsElsewhere) {
  auto font = MakeNumberedFont(1);
  Give(*font, 0, {0x41, 0x42});
  std::vector<uint16_t> table = {0x41, 0x42};
  BuildCodepageChart(*font, table);
  std::vector<uint16_t> values(256, 0xFFFF);
  // Both cells ask for U+0042, which the glyph already has. It must lose only U+0041 and must not
  // get the other value twice or lose it on the way.
  values[0] = 0x42;
  values[1] = 0x42;
  ASSERT_EQ(font->Reencode(values.data(), int32_t(values.size()), 0), 1);
  EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x42}));
}

TEST(Reencode, RefusesWithoutAUnicodeChartOrTheCellValues) {
  // The values sit in a heap block of exactly the count given, and the last
  // cell shows a glyph, so reading past the last value is caught.
  const struct {
    const char* name;
    bool given;
    // The count must be exactly 256, one value for each cell; a longer table is refused as well as
    // a shorter one.
    int32_t count;
    int mode;
  } cases[] = {
      {"the index mode", true, 256, FONT::kIndexMode},
      {"no values", false, 256, FONT::kCodepageMode},
      {"one value short", true, 255, FONT::kCodepageMode},
      {"a code table with its header", true, 257, FONT::kCodepageMode},
      {"a negative count", true, -1, FONT::kCodepageMode},
  };
  for (const auto& c : cases) {
    auto font = MakeNumberedFont(2);
    Give(*font, 0, {0x41});
    Give(*font, 1, {0xFF});
    std::vector<uint16_t> table = {0x41};
    BuildCodepageChart(*font, table);
    table[255] = 0xFF;
    // Takes up the cell just changed in the table, so that glyph 1 is shown in the last one.
    font->RebuildCodeMap();
    // Set after the chart is built, so the index case differs from the others in its mode alone.
    font->chart_mode = c.mode;
    font->modified = 0;
    const size_t size = c.count > 0 ? size_t(c.count) : 0;
    auto values = std::make_unique<uint16_t[]>(size);
    // Neither glyph has U+0042, so a refusal that had already written something would show in the
    // values.
    std::fill(values.get(), values.get() + size, uint16_t(0x42));

    EXPECT_EQ(font->Reencode(c.given ? values.get() : nullptr, c.count, 0), 0) << c.name;

    EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x41})) << c.name;
    EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0xFF})) << c.name;
    EXPECT_EQ(font->modified, 0) << c.name;
  }
}

// ---- removing a cell's value ----

TEST(RemoveUnicodeAt, EmptiesTheCellAndGivesALastValueAPrivateUseCell) {
  // The steps build on each other, and the result of a removal is the index of the glyph that was
  // in the cell, or -1 if there was none.
  auto font = MakeNumberedFont(3);
  Give(*font, 0, {0x41});
  Give(*font, 1, {0x42, 0x62});
  Give(*font, 2, {0x43});
  font->BuildUnicodeCodeMap(0x41, 0x5A, nullptr);  // cells for A..Z; 'b' goes after them
  ASSERT_EQ(font->last_code, 26);

  // The only value: cell emptied, the glyph moves to a new last cell.
  EXPECT_EQ(font->RemoveUnicodeAt(0), 0);
  EXPECT_TRUE(Values(*font, 0).empty());
  EXPECT_EQ(font->GlyphIndexAtCode(0), -1);
  EXPECT_EQ(font->last_code, 27);
  // The private-use value only gives the chart a cell for the glyph; it is not added to the
  // glyph's own values, which stay empty.
  EXPECT_EQ(font->code_map[27], FONT::kPrivateUseFirst);
  EXPECT_EQ(font->GlyphIndexAtCode(27), 0);
  EXPECT_EQ(font->FindGlyphByUnicode(0x41), -1);

  // Another value left: the glyph stays shown there only.
  EXPECT_EQ(font->RemoveUnicodeAt(1), 1);
  EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x62}));
  EXPECT_EQ(font->GlyphIndexAtCode(1), -1);
  EXPECT_EQ(font->last_code, 27);

  // Beyond the chart the glyph loses the value and keeps the cell.
  EXPECT_EQ(font->RemoveUnicodeAt(26), 1);
  EXPECT_TRUE(Values(*font, 1).empty());
  EXPECT_EQ(font->GlyphIndexAtCode(26), 1);

  EXPECT_EQ(font->RemoveUnicodeAt(-1), -1);
  EXPECT_EQ(font->RemoveUnicodeAt(5), -1);  // an empty cell
  EXPECT_EQ(font->RemoveUnicodeAt(40), -1);
}

TEST(RemoveUnicodeAt, WithoutAFreePrivateUseValueTheGlyphStaysUnmapped) {
  auto font = MakeNumberedFont(2);
  Give(*font, 0, {0x41});
  font->BuildUnicodeCodeMap(0x41, 0x5A, nullptr);
  // Marks the whole private-use range as taken. kPrivateUseEnd is the first value after it, and
  // the check below makes sure that the search does not run on into it.
  for (int32_t v = FONT::kPrivateUseFirst; v < FONT::kPrivateUseEnd; ++v)
    font->unicode_map[v] = 1;
  const int32_t last = font->last_code;
  EXPECT_EQ(font->RemoveUnicodeAt(0), 0);
  // No cell is added when no value is free, so the last code stays as it was.
  EXPECT_EQ(font->last_code, last);
  EXPECT_EQ(font->unicode_map[FONT::kPrivateUseEnd], -1);
  EXPECT_EQ(font->GlyphIndexAtCode(0), -1);
}

TEST(RemoveUnicodeAt, OnlyInTheUnicodeModes) {
  auto font = MakeNumberedFont(1);
  Give(*font, 0, {0x41});
  font->chart_mode = FONT::kIndexMode;
  // Cells in this mode stand for glyph indices, not for characters, so there is no value to remove
  // and the glyph keeps its own.
  font->BuildIndexCodeMap();
  EXPECT_EQ(font->RemoveUnicodeAt(0), -1);
  EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x41}));
}

}  // namespace
