/*
 * Checks how a FONT maps chart codes to glyphs: building the map in each chart mode, looking codes
 * up, and keeping the map right when glyphs are removed, renamed, added or inserted at a code. A
 * typical test puts glyphs into the table, builds a map and compares what a run of codes shows. In
 * the Unicode modes a lookup takes two steps: code_map turns the code into a character value, and
 * unicode_map turns that value into a glyph index. Codes below cell_count are chart cells; glyphs
 * left without one follow in extra cells up to last_code. ChartSorting and g_NameTable are
 * program-wide and change the results, so the fixture saves and restores them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/components.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

constexpr int32_t kPua = FONT::kPrivateUseFirst;

// The tests hand the raw pointer to a font and do not delete it themselves. A null name leaves the
// glyph nameless, which the tests of generated names rely on. The order of the values matters too:
// with glyph-order sorting, {0x100, 0xC0} fills its extra cells in that order.
GLYPH* NewGlyph(const char* name, std::initializer_list<uint16_t> values = {}) {
  auto* g = new GLYPH(1);
  if (name) g->SetName(name);
  for (uint16_t v : values)
    g->AddUnicode(v);
  return g;
}

// Appends straight to the table, as a reader does before any map is built.
int32_t Put(FONT& font, GLYPH* g) {
  // Append takes an array and a count, so the address of the single pointer serves as an array of
  // one. The maps are not touched, so a map built earlier would not know the glyph.
  font.glyphs.Append(&g, 1);
  return font.glyphs.count - 1;
}

std::string NameOf(const FONT& font, int32_t i) {
  // A missing glyph and a nameless one both give an empty string, which keeps std::string from
  // being built from a null pointer.
  const GLYPH* g = font.GetGlyph(i);
  return g && g->Name() ? g->Name() : "";
}

// The glyph index each code first..last shows.
std::vector<int32_t> Shown(const FONT& font, int32_t first, int32_t last) {
  // Codes without a glyph give -1, so a caller can run past last_code to prove that nothing is
  // left there.
  std::vector<int32_t> out;
  for (int32_t c = first; c <= last; ++c)
    out.push_back(font.GlyphIndexAtCode(c));
  return out;
}

// The raw code-map entries of codes first..last.
std::vector<int32_t> Entries(const FONT& font, int32_t first, int32_t last) {
  // In the Unicode modes an entry is a character value, not a glyph index, which is how this
  // differs from Shown. Codes past the end of the array read as -1, the same as an empty entry; a
  // negative first code is not guarded against.
  std::vector<int32_t> out;
  for (int32_t c = first; c <= last; ++c)
    out.push_back(c < font.code_map.count ? font.code_map.data()[c] : -1);
  return out;
}

std::unique_ptr<ENCODING> MakeEncoding(std::initializer_list<std::pair<int, const char*>> names) {
  auto e = std::make_unique<ENCODING>();
  for (auto [code, name] : names)
    e->SetName(code, name);
  return e;
}

// In a Unicode mode: every value of every glyph leads to it and is shown in a
// cell; every glyph without values has exactly one private-use cell; every
// cell up to last_code that holds a value shows a real glyph.
void ExpectUnicodeMapsConsistent(const FONT& font) {
  // A fatal assertion leaves only this helper, so the calling test goes on after it. The font must
  // be in a Unicode mode, and a glyph that found no free private-use value fails the check for
  // exactly one cell.
  ASSERT_TRUE(font.IsUnicodeChartMode());
  ASSERT_TRUE(font.unicode_map);
  // Counts the cells that show each glyph. A glyph with several values may have several, so the
  // count is compared only for glyphs without values.
  std::vector<int32_t> cellsOf(size_t(font.GlyphCount()), 0);
  for (int32_t c = 0; c <= font.last_code; ++c) {
    const int32_t v = font.code_map.data()[c];
    if (v < 0) continue;
    const int32_t k = font.GlyphIndexAtCode(c);
    // These two are fatal because k indexes cellsOf just below.
    ASSERT_GE(k, 0) << "code " << c << " holds U+" << std::hex << v << " without a glyph";
    ASSERT_LT(k, font.GlyphCount());
    ++cellsOf[size_t(k)];
  }
  for (int32_t k = 0; k < font.GlyphCount(); ++k) {
    const GLYPH* g = font.GetGlyph(k);
    if (!g) continue;
    for (int i = 0; i < g->UnicodeCount(); ++i)
      EXPECT_EQ(font.unicode_map[g->GetUnicode(i)], k) << "glyph " << k << " value " << i;
    if (g->UnicodeCount() == 0) EXPECT_EQ(cellsOf[size_t(k)], 1) << "glyph " << k;
  }
  // The opposite direction: each mapped value must be justified by its glyph, either because the
  // glyph carries it or because the glyph has no values and the value is a private-use one. This
  // catches entries left behind when a glyph loses a value or is removed.
  for (int32_t v = 0; v < 65536; ++v) {
    const int32_t k = font.unicode_map[v];
    if (k < 0) continue;
    ASSERT_LT(k, font.GlyphCount()) << "U+" << std::hex << v;
    const GLYPH* g = font.GetGlyph(k);
    const bool privateUse = v >= kPua && v < FONT::kPrivateUseEnd && g->UnicodeCount() == 0;
    EXPECT_TRUE(g->FindUnicode(uint16_t(v)) >= 0 || privateUse)
        << "U+" << std::hex << v << " -> " << k;
  }
}

// Program-wide state the tests change, restored afterwards.
class CodeMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSorting_ = g_Options->ChartSorting;
    savedNames_ = g_NameTable;
    // Without a name table, names bring no character values, so a test that needs them installs
    // its own table.
    g_NameTable = nullptr;
  }
  void TearDown() override {
    g_Options->ChartSorting = savedSorting_;
    // A test may have pointed this at a NAMETABLE local to its body, which is gone by now, so the
    // pointer is overwritten without being read.
    g_NameTable = savedNames_;
  }

 private:
  int32_t savedSorting_ = 0;
  NAMETABLE* savedNames_ = nullptr;
};

// ---- builders ----

TEST_F(CodeMapsTest, UnicodeRangeExtraCellsFollowChartSorting) {
  // extraValues and extraGlyphs run in parallel over the five extra cells: one each for eacute, x
  // and .notdef, two for zz. Private-use values are handed out in the order of the cells, so with
  // name sorting .notdef comes before x and gets U+E000, while the other three sortings give that
  // value to x.
  struct Case {
    const char* name;
    int32_t sorting;
    std::vector<int32_t> extraValues;  // codes 26..30
    std::vector<int32_t> extraGlyphs;
  };
  // Glyphs: 0 B (in the chart), 1 eacute U+00E9, 2 x (no value), 3 zz U+0100
  // and U+00C0, 4 .notdef (no value).
  const Case cases[] = {
      {"unencoded first, then values ascending",
       0,
       {kPua, kPua + 1, 0xC0, 0xE9, 0x100},
       {2, 4, 3, 1, 3}},
      {"values ascending, then unencoded", 1, {0xC0, 0xE9, 0x100, kPua, kPua + 1}, {3, 1, 3, 2, 4}},
      {"glyph order", 2, {0xE9, kPua, 0x100, 0xC0, kPua + 1}, {1, 2, 3, 3, 4}},
      {"glyph name order, .notdef first", 3, {kPua, 0xE9, kPua + 1, 0x100, 0xC0}, {4, 1, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->ChartSorting = c.sorting;
    FONT font(0);
    Put(font, NewGlyph("B", {0x42}));
    Put(font, NewGlyph("eacute", {0xE9}));
    Put(font, NewGlyph("x"));
    Put(font, NewGlyph("zz", {0x100, 0xC0}));
    Put(font, NewGlyph(".notdef"));
    font.BuildUnicodeCodeMap(0x41, 0x5A, nullptr);

    EXPECT_EQ(font.chart_mode, FONT::kUnicodeRangeMode);
    // U+0041..U+005A makes 26 cells, codes 0 to 25. B is at 0x42 - 0x41 = 1, and the five extra
    // cells end at 26 + 5 - 1 = 30.
    EXPECT_EQ(font.cell_count, 26);
    EXPECT_EQ(font.GlyphIndexAtCode(1), 0);
    EXPECT_EQ(font.GlyphIndexAtCode(0), -1);
    EXPECT_EQ(font.last_code, 30);
    EXPECT_EQ(Entries(font, 26, 30), c.extraValues);
    EXPECT_EQ(Shown(font, 26, 30), c.extraGlyphs);
    EXPECT_EQ(font.GlyphIndexAtCode(31), -1);
    ExpectUnicodeMapsConsistent(font);
  }
}

TEST_F(CodeMapsTest, CodepageCellsAndTheNoCharacterValue) {
  uint16_t table[256];
  for (int c = 0; c < 256; ++c)
    table[c] = uint16_t(c);
  table[0x80] = 0xFFFF;  // no character
  table[0x90] = 0x41;    // U+0041 listed twice: the higher cell has it
  g_Options->ChartSorting = 0;

  FONT font(0);
  Put(font, NewGlyph("A", {0x41}));
  Put(font, NewGlyph("nonchar", {0xFFFF}));
  Put(font, NewGlyph("euro", {0x20AC}));
  // With a table given, the range arguments have no effect: the chart is the 256 table cells, and
  // the stored range becomes 0..255.
  font.BuildUnicodeCodeMap(0x1000, 0x2000, table);

  EXPECT_EQ(font.chart_mode, FONT::kCodepageMode);
  EXPECT_EQ(font.cell_count, 256);
  EXPECT_EQ(font.range_first, 0);
  EXPECT_EQ(font.range_last, 255);
  EXPECT_EQ(font.GlyphIndexAtCode(0x80), -1) << "a no-character cell never shows a glyph";
  // U+0041 stands at 0x41 and at 0x90 in the table. Only the higher cell shows the glyph, so 0x41
  // stays empty rather than showing it twice.
  EXPECT_EQ(font.GlyphIndexAtCode(0x90), 0);
  EXPECT_EQ(font.GlyphIndexAtCode(0x41), -1);
  // U+FFFF is a value like any other: it gets an extra cell and is not empty.
  EXPECT_EQ(font.last_code, 257);
  EXPECT_EQ(Entries(font, 256, 257), (std::vector<int32_t>{0x20AC, 0xFFFF}));
  EXPECT_EQ(Shown(font, 256, 257), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(font.ChartCodeToUnicode(0x80), -1);
  EXPECT_EQ(font.ChartCodeToUnicode(0x90), 0x41);
  // Code 256 does show a glyph, but it is an extra cell, and ChartCodeToUnicode answers for chart
  // cells only.
  EXPECT_EQ(font.ChartCodeToUnicode(256), -1);
  ExpectUnicodeMapsConsistent(font);

  // Rebuilding from the stored mode gives the same map.
  const std::vector<int32_t> before = Entries(font, 0, font.last_code);
  font.RebuildCodeMap();
  EXPECT_EQ(Entries(font, 0, font.last_code), before);
}

TEST_F(CodeMapsTest, PrivateUseValuesOfUnencodedGlyphs) {
  struct Case {
    const char* name;
    uint16_t charset;
    bool glyphAtF200;
    std::vector<int32_t> expected;  // values of the two unencoded glyphs
  };
  // The symbol font numbers its unencoded glyphs upward from above the values in use: U+F0FF is
  // the highest in the second case, giving U+F100. With a glyph at U+F200 the numbering begins at
  // U+F201, although U+F100..U+F1FF are free.
  const Case cases[] = {
      {"ordinary font starts at U+E000", 0, false, {0xE000, 0xE001}},
      {"symbol font starts at U+F100", 2, false, {0xF100, 0xF101}},
      {"symbol font starts above its highest value", 2, true, {0xF201, 0xF202}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->ChartSorting = 0;
    FONT font(0);
    font.info.ms_charset = c.charset;
    // U+F020..U+F0FF over four glyphs of at most 64 values each.
    for (int32_t start = 0xF020; start <= 0xF0FF; start += 64) {
      GLYPH* g = NewGlyph(nullptr);
      // The starts are U+F020, U+F060, U+F0A0 and U+F0E0. The second condition cuts the last glyph
      // to 32 values so that U+F100 stays free.
      for (int32_t v = start; v < start + 64 && v <= 0xF0FF; ++v)
        g->AddUnicode(uint16_t(v));
      Put(font, g);
    }
    if (c.glyphAtF200) Put(font, NewGlyph("high", {0xF200}));
    // The indexes come from Put because the optional glyph at U+F200 shifts them by one.
    const int32_t first = Put(font, NewGlyph("u1"));
    const int32_t second = Put(font, NewGlyph("u2"));
    font.BuildUnicodeCodeMap(0x20, 0x7E, nullptr);

    // Sorting 0 puts unencoded glyphs first, so the first two extra cells are theirs, ahead of the
    // many cells for U+F020 and up.
    EXPECT_EQ(Entries(font, font.cell_count, font.cell_count + 1), c.expected);
    EXPECT_EQ(font.unicode_map[c.expected[0]], first);
    EXPECT_EQ(font.unicode_map[c.expected[1]], second);
    ExpectUnicodeMapsConsistent(font);
  }
}

TEST_F(CodeMapsTest, RunningOutOfPrivateUseValuesLeavesGlyphsUnmapped) {
  struct Case {
    const char* name;
    uint16_t charset;
    int32_t takenFrom;  // glyphs carry every value from here to U+F8FF
  };
  const Case cases[] = {
      {"every value taken", 0, 0xE000},
      {"symbol font: the search never goes back below U+F100", 2, 0xF100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Glyph order puts the cells of lone before those of next. If lone took an empty cell, the
    // last code would still show next, but lone would then have a code, which the first check
    // below rules out.
    g_Options->ChartSorting = 2;
    FONT font(0);
    font.info.ms_charset = c.charset;
    // U+E000..U+F8FF is 6400 values, so 100 glyphs of 64 use them all; from U+F100 on it is 2048
    // values and 32 glyphs.
    for (int32_t start = c.takenFrom; start < FONT::kPrivateUseEnd; start += 64) {
      GLYPH* g = NewGlyph(nullptr);
      for (int32_t v = start; v < start + 64 && v < FONT::kPrivateUseEnd; ++v)
        g->AddUnicode(uint16_t(v));
      Put(font, g);
    }
    const int32_t lone = Put(font, NewGlyph("lone"));
    const int32_t next = Put(font, NewGlyph("next", {0x41}));
    font.BuildUnicodeCodeMap(0x30, 0x39, nullptr);

    EXPECT_EQ(font.FindCodeOfGlyph(lone), -1);
    for (int32_t v = FONT::kPrivateUseFirst; v < FONT::kPrivateUseEnd; ++v)
      ASSERT_NE(font.unicode_map[v], lone);
    // The end of the range is exclusive. A search that ran one value too far would leave its mark
    // here.
    EXPECT_EQ(font.unicode_map[FONT::kPrivateUseEnd], -1);
    // The unmapped glyph takes no cell: the cells after it are not shifted.
    EXPECT_EQ(font.GlyphIndexAtCode(font.last_code), next);
    // FirstFreePrivateUse looks from U+E000 whatever the charset. In the symbol case it still
    // finds U+E000 free, although the map builder would not give that value to a glyph.
    EXPECT_EQ(font.FirstFreePrivateUse(), c.takenFrom == kPua ? -1 : kPua);
  }
}

TEST_F(CodeMapsTest, FirstFreePrivateUse) {
  FONT font(0);
  EXPECT_EQ(font.FirstFreePrivateUse(), kPua) << "no Unicode map yet: everything is free";
  font.BuildUnicodeCodeMap(0x41, 0x5A, nullptr);
  // Any index of 0 or more marks a value as taken and -1 marks it free. The entries are written by
  // hand, so no glyphs are needed.
  font.unicode_map[kPua] = 0;
  font.unicode_map[kPua + 1] = 0;
  EXPECT_EQ(font.FirstFreePrivateUse(), kPua + 2);
  for (int32_t v = kPua; v < FONT::kPrivateUseEnd; ++v)
    font.unicode_map[v] = 0;
  EXPECT_EQ(font.FirstFreePrivateUse(), -1);
  // Freeing just the last value of a full range shows that the search includes U+F8FF.
  font.unicode_map[0xF8FF] = -1;
  EXPECT_EQ(font.FirstFreePrivateUse(), 0xF8FF);
}

TEST_F(CodeMapsTest, NamesModePlacesGlyphsByEncodingName) {
  FONT font(0);
  font.encoding = MakeEncoding({{65, "A"}, {66, "B"}, {128, "bullet"}});
  Put(font, NewGlyph("Euro"));
  Put(font, NewGlyph("B"));
  Put(font, NewGlyph("A"));
  Put(font, NewGlyph("ogonek"));
  font.BuildNamesCodeMap();

  // The cells follow the encoding, not the table order: A is glyph 2 but shows at 65. Code 128 has
  // a name that no glyph bears and stays empty.
  EXPECT_EQ(font.cell_count, 256);
  EXPECT_EQ(font.GlyphIndexAtCode(65), 2);
  EXPECT_EQ(font.GlyphIndexAtCode(66), 1);
  EXPECT_EQ(font.GlyphIndexAtCode(128), -1);
  // Glyphs the encoding lacks follow the cells in glyph order.
  EXPECT_EQ(font.last_code, 257);
  EXPECT_EQ(Shown(font, 256, 258), (std::vector<int32_t>{0, 3, -1}));
  EXPECT_EQ(font.FindCodeOfGlyph(3), 257);
  // The font has glyphs 0 to 3, so index 7 is outside the table and has no code.
  EXPECT_EQ(font.FindCodeOfGlyph(7), -1);
  EXPECT_EQ(font.GetGlyphByCode(258), nullptr);

  // Only Euro unencoded: it shows in the first extra cell.
  FONT one(0);
  one.encoding = MakeEncoding({{65, "A"}});
  Put(one, NewGlyph("A"));
  Put(one, NewGlyph("Euro"));
  one.BuildNamesCodeMap();
  EXPECT_EQ(one.last_code, one.cell_count + 0);
  EXPECT_EQ(one.GetGlyphByCode(one.cell_count), one.GetGlyph(1));
}

TEST_F(CodeMapsTest, NamesModeNamesUnnamedGlyphsWithoutDuplicates) {
  FONT font(0);
  // The name null counts as no name, but only as a whole, so nullx is kept. Generated names begin
  // at the glyph's index and count up past names in use: glyph 2 tries _2, which glyph 0 bears,
  // and gets _3; glyph 3 then finds _3 taken and gets _4.
  font.encoding = MakeEncoding({{65, "A"}});
  Put(font, NewGlyph("_2"));
  Put(font, NewGlyph("A"));
  Put(font, NewGlyph("null"));
  Put(font, NewGlyph(nullptr));
  Put(font, NewGlyph("nullx"));
  font.BuildNamesCodeMap();

  EXPECT_EQ(NameOf(font, 2), "_3") << "_2 is taken";
  EXPECT_EQ(NameOf(font, 3), "_4") << "_3 was just given out";
  EXPECT_EQ(NameOf(font, 4), "nullx");
  EXPECT_EQ(font.modified, 1);
  // A sits in cell 65, so the other four glyphs fill codes 256 to 259 in table order.
  EXPECT_EQ(Shown(font, 256, font.last_code), (std::vector<int32_t>{0, 2, 3, 4}));
  // The renaming drops the sorted name index: a sorted lookup finds the new names.
  int32_t index = -1;
  EXPECT_EQ(font.FindGlyphByName("_4", &index, 1), 1);
  EXPECT_EQ(index, 3);
}

TEST_F(CodeMapsTest, NamesModeWithoutEncodingCreatesOne) {
  FONT font(0);
  Put(font, NewGlyph("A"));
  font.BuildNamesCodeMap();
  ASSERT_TRUE(font.encoding);
  // The size is compared with the new encoding's own count, because this test gives none whose
  // size it knows.
  EXPECT_EQ(font.cell_count, font.encoding->NameCount());
  EXPECT_EQ(font.code_map_built, 1);
  EXPECT_GE(font.code_map.count, 1024);
}

TEST_F(CodeMapsTest, IndexModeShowsGlyphIAtCodeI) {
  FONT font(0);
  for (const char* n : {"a", "b", "c"})
    Put(font, NewGlyph(n));
  font.chart_mode = FONT::kIndexMode;
  font.RebuildCodeMap();
  // The index mode has no chart, so its codes all lie at or above cell_count, and the last one is
  // the glyph count less one.
  EXPECT_EQ(font.cell_count, 0);
  EXPECT_EQ(font.last_code, 2);
  EXPECT_EQ(Shown(font, 0, 3), (std::vector<int32_t>{0, 1, 2, -1}));
  EXPECT_EQ(font.ChartCodeToUnicode(0), -1) << "no chart cells in the index mode";
  EXPECT_STREQ(font.GetNameAtCode(1), "b");
  // Past the last code this mode gives an empty string, while the names and Unicode modes give
  // null in GetNameAtCode below; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(font.GetNameAtCode(9), "");
}

// ---- lookups ----

TEST_F(CodeMapsTest, GlyphIndexesBeyondSixteenBitsInEveryMap) {
  // 65 536 bare glyphs put the three that matter at indexes above 65 535.
  constexpr int32_t kA = 65536, kB = 65537, kEacute = 65538;
  FONT font(0);
  font.encoding = MakeEncoding({{65, "A"}, {66, "B"}});
  std::vector<GLYPH*> table(size_t(kA), nullptr);
  for (GLYPH*& g : table)
    g = new GLYPH(1);
  table.push_back(NewGlyph("A", {0x41}));
  table.push_back(NewGlyph("B", {0x42}));
  table.push_back(NewGlyph("eacute", {0xE9}));
  font.glyphs.Append(table.data(), int32_t(table.size()));

  // The mode is set by hand before this builder and the index one; BuildUnicodeCodeMap sets
  // chart_mode itself.
  font.chart_mode = FONT::kNamesMode;
  font.BuildNamesCodeMap();
  EXPECT_EQ(Shown(font, 65, 66), (std::vector<int32_t>{kA, kB}));
  EXPECT_EQ(font.FindCodeOfGlyph(kB), 66);
  // Every bare glyph and eacute take extra cells, eacute the last one.
  EXPECT_EQ(font.last_code, 256 + kA);
  EXPECT_EQ(font.GlyphIndexAtCode(font.last_code), kEacute);

  font.chart_mode = FONT::kIndexMode;
  font.BuildIndexCodeMap();
  EXPECT_EQ(Shown(font, kA, kEacute), (std::vector<int32_t>{kA, kB, kEacute}));

  g_Options->ChartSorting = 0;
  font.BuildUnicodeCodeMap(0x41, 0x5A, nullptr);
  EXPECT_EQ(Shown(font, 0, 1), (std::vector<int32_t>{kA, kB}));
  EXPECT_EQ(font.FindGlyphByUnicode(0xE9), kEacute);
  const int32_t eacuteCode = font.FindCodeOfGlyph(kEacute);
  // The exact code depends on how many bare glyphs found a private-use value, so only its place
  // after the 26 chart cells is checked. The assertion is fatal because a code of -1 would index
  // code_map out of range on the next line.
  ASSERT_GE(eacuteCode, 26);
  EXPECT_EQ(font.code_map.data()[eacuteCode], 0xE9);

  // One glyph fewer puts A at index 65 535, the value a 16-bit map keeps
  // for "no glyph".
  ASSERT_EQ(font.RemoveGlyphs(0, 0), 1);
  // RemoveGlyphs changes the table and UnmapGlyph then makes the maps follow, in that order. Each
  // later index drops by one: A goes from 65536 to 65535 and B from 65537 to 65536.
  font.UnmapGlyph(0);
  EXPECT_EQ(Shown(font, 0, 1), (std::vector<int32_t>{kA - 1, kB - 1}));
  EXPECT_EQ(font.FindGlyphByUnicode(0x41), kA - 1);
}

TEST_F(CodeMapsTest, LookupsRejectCodesOutsideTheMap) {
  FONT font(0);
  Put(font, NewGlyph("A", {0x41}));
  EXPECT_EQ(font.GlyphIndexAtCode(0), -1) << "no map built";
  EXPECT_EQ(font.FindCodeOfGlyph(0), -1);

  font.BuildUnicodeCodeMap(0x41, 0x42, nullptr);
  EXPECT_EQ(font.GlyphIndexAtCode(0), 0);
  EXPECT_EQ(font.GlyphIndexAtCode(-1), -1);
  EXPECT_EQ(font.GlyphIndexAtCode(font.code_map.count), -1);
  EXPECT_EQ(font.GetGlyphByCode(font.last_code + 1), nullptr);
  EXPECT_EQ(font.ChartCodeToUnicode(-1), -1);
  EXPECT_EQ(font.ChartCodeToUnicode(1), 0x42);
  // The range U+0041..U+0042 has cells 0 and 1, so 2 is the first code outside the chart.
  EXPECT_EQ(font.ChartCodeToUnicode(2), -1);
  EXPECT_EQ(font.FindCodeOfGlyph(-1), -1);

  // An entry naming a glyph past the table is not a glyph.
  font.unicode_map[0x42] = 5;
  font.code_map[1] = 0x42;
  // GlyphIndexAtCode returns the index from the map without comparing it with the glyph count, so
  // a caller must check it before using it on the table. GetGlyphByCode does that and gives null.
  EXPECT_EQ(font.GlyphIndexAtCode(1), 5);
  EXPECT_EQ(font.GetGlyphByCode(1), nullptr);

  // A reversed range holds no cells.
  font.BuildUnicodeCodeMap(0x50, 0x40, nullptr);
  // The cell count is held at 0 instead of going negative, so extra cells begin at code 0.
  EXPECT_EQ(font.cell_count, 0);
  EXPECT_EQ(font.GlyphIndexAtCode(0), 0) << "the glyph moves to an extra cell";
}

TEST_F(CodeMapsTest, FindGlyphForEncodingCode) {
  FONT font(0);
  font.encoding = MakeEncoding({});
  Put(font, NewGlyph("x"));
  Put(font, NewGlyph("A"));
  Put(font, NewGlyph("A"));
  font.BuildNamesCodeMap();
  // The name at the code comes from this separate encoding, not from the font's own, which was
  // given no names.
  const auto names = MakeEncoding({{65, "A"}, {66, "B"}});
  EXPECT_EQ(font.FindGlyphForEncodingCode(65, names.get()), 1)
      << "the lowest index bearing the name";
  EXPECT_EQ(font.FindGlyphForEncodingCode(66, names.get()), -1);
  EXPECT_EQ(font.FindGlyphForEncodingCode(67, names.get()), -1) << "no name at the code";
  EXPECT_EQ(font.FindGlyphForEncodingCode(-1, names.get()), -1);
  EXPECT_EQ(font.FindGlyphForEncodingCode(font.cell_count, names.get()), -1);
  EXPECT_EQ(font.FindGlyphForEncodingCode(65, nullptr), -1);
}

TEST_F(CodeMapsTest, GetNameAtCode) {
  NAMETABLE names;
  names.AddEntry("A", 0x41);
  names.AddEntry("Bee", 0x42);
  g_NameTable = &names;

  FONT font(0);
  // An underscore followed by nothing but digits, or by nothing at all, is shown as three
  // asterisks. A letter anywhere after it, as in _a and _12a, keeps the name as it is.
  font.encoding = MakeEncoding({{10, "_0012"}, {11, "_"}, {12, "_a"}, {13, "_12a"}, {65, "A"}});
  Put(font, NewGlyph("Aglyph"));
  font.BuildNamesCodeMap();  // Aglyph goes to the first extra cell
  struct Case {
    int32_t code;
    const char* expected;
  };
  // Code 66 has no name in the encoding and gives null. Code 256 is an extra cell, where the name
  // comes from the glyph itself.
  const Case namesMode[] = {{10, "***"}, {11, "***"},   {12, "_a"},     {13, "_12a"},
                            {65, "A"},   {66, nullptr}, {256, "Aglyph"}};
  for (const Case& c : namesMode) {
    SCOPED_TRACE(c.code);
    if (c.expected)
      EXPECT_STREQ(font.GetNameAtCode(c.code), c.expected);
    else
      EXPECT_EQ(font.GetNameAtCode(c.code), nullptr);
  }

  font.BuildUnicodeCodeMap(0x40, 0x43, nullptr);
  // Codes 0 to 3 stand for U+0040..U+0043, and their names come from the name table, not from
  // glyphs: 1 and 2 are named although no glyph shows there. Code 4 is the extra cell of Aglyph,
  // and 9 is past the last code.
  const Case unicodeMode[] = {{0, nullptr}, {1, "A"},      {2, "Bee"},
                              {3, nullptr}, {4, "Aglyph"}, {9, nullptr}};
  for (const Case& c : unicodeMode) {
    SCOPED_TRACE(c.code);
    if (c.expected)
      EXPECT_STREQ(font.GetNameAtCode(c.code), c.expected);
    else
      EXPECT_EQ(font.GetNameAtCode(c.code), nullptr);
  }
  g_NameTable = nullptr;
  EXPECT_EQ(font.GetNameAtCode(1), nullptr) << "no name table, no name";
}

// ---- unmapping ----

TEST_F(CodeMapsTest, UnmapGlyphMatchesARebuild) {
  struct Case {
    const char* name;
    int32_t mode;
    int32_t removed;
  };
  // In the names mode A and B hold cells 65 and 66, and eacute, x, y and z hold 256 to 259.
  // Removing x, glyph 3, must leave eacute at 256, y at 257 as glyph 3, and z at 258 as glyph 4.
  const Case cases[] = {
      {"names: a glyph in a cell", FONT::kNamesMode, 1},
      {"names: an extra glyph", FONT::kNamesMode, 3},
      {"names: the last glyph", FONT::kNamesMode, 5},
      {"unicode: a glyph in the chart", FONT::kUnicodeRangeMode, 1},
      {"unicode: a glyph with values outside", FONT::kUnicodeRangeMode, 2},
      {"unicode: a glyph without values", FONT::kUnicodeRangeMode, 3},
      {"index", FONT::kIndexMode, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->ChartSorting = 2;  // glyph order, which closing the gap keeps
    FONT font(0);
    font.encoding = MakeEncoding({{65, "A"}, {66, "B"}});
    Put(font, NewGlyph("A", {0x41}));
    Put(font, NewGlyph("B", {0x42}));
    Put(font, NewGlyph("eacute", {0xE9, 0x1E9}));
    Put(font, NewGlyph("x"));
    Put(font, NewGlyph("y", {0x43}));
    Put(font, NewGlyph("z"));
    font.chart_mode = c.mode;
    // RebuildCodeMap takes no arguments and works from these stored fields, so they must be set
    // first.
    font.range_first = 0x41;
    font.range_last = 0x43;
    font.RebuildCodeMap();

    ASSERT_EQ(font.RemoveGlyphs(c.removed, c.removed), 1);
    font.UnmapGlyph(c.removed);
    const int32_t lastCode = font.last_code;
    // Taken before the rebuild overwrites the map. The two codes beyond the last one show whether
    // a stale entry was left. Glyph indexes are compared, not raw entries, so a rebuild is free to
    // hand out other private-use values.
    const std::vector<int32_t> shown = Shown(font, 0, lastCode + 2);
    if (font.IsUnicodeChartMode()) ExpectUnicodeMapsConsistent(font);

    font.RebuildCodeMap();
    EXPECT_EQ(lastCode, font.last_code);
    EXPECT_EQ(shown, Shown(font, 0, lastCode + 2));
  }
}

// ---- renaming from a names array ----

TEST_F(CodeMapsTest, ApplyNamesToChart) {
  struct Case {
    const char* name;
    int keep;
    std::vector<std::string> names;
  };
  // Code 65 shows glyph 0 and code 66 glyph 1, so they become Alpha and A, and glyph 2, which bore
  // Alpha, is displaced. With keep 0 it gets a name from its index, _2. With keep 1 it first takes
  // A from glyph 0 and then, when glyph 1 needs that name, takes B in exchange.
  const Case cases[] = {
      {"displaced glyphs get generated names", 0, {"Alpha", "A", "_2"}},
      {"displaced glyphs get the old names", 1, {"Alpha", "A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font(0);
    font.encoding = MakeEncoding({{65, "A"}, {66, "B"}});
    Put(font, NewGlyph("A"));
    Put(font, NewGlyph("B"));
    Put(font, NewGlyph("Alpha"));
    font.BuildNamesCodeMap();
    const auto names = MakeEncoding({{65, "Alpha"}, {66, "A"}});
    EXPECT_EQ(font.ApplyNamesToChart(names.get(), c.keep), 1);
    EXPECT_EQ((std::vector<std::string>{NameOf(font, 0), NameOf(font, 1), NameOf(font, 2)}),
              c.names);
    EXPECT_EQ(font.modified, 1);
    int32_t index = -1;
    EXPECT_EQ(font.FindGlyphByName("A", &index, 1), 1);
    // Glyph 0 bore this name before, so the sorted lookup must not answer from the old index.
    EXPECT_EQ(index, 1);
  }

  FONT font(0);
  const auto names = MakeEncoding({});
  EXPECT_EQ(font.ApplyNamesToChart(names.get(), 0), 0) << "no encoding";
  font.encoding = MakeEncoding({});
  EXPECT_EQ(font.ApplyNamesToChart(nullptr, 0), 0);
}

// ---- adding glyphs ----

TEST_F(CodeMapsTest, AddGlyphUnicodeModeValueConflict) {
  struct Case {
    const char* name;
    // With no flag the new glyph wins the value and the holder stays in the table. With kReplace
    // the holder is removed, so B moves to index 0 and the new glyph lands at 1, not 2. With
    // kAddAsNew the holder keeps U+0041 and the new glyph has to do without it.
    uint16_t flags;
    int32_t result;
    int32_t count;
    std::vector<std::string> names;
    std::vector<int32_t> chart;  // glyphs at codes 0..2 (A, B, C)
  };
  // Glyph 0 "A" carries U+0041 and U+0100, glyph 1 "B" U+0042; the new glyph
  // "Anew" carries U+0041.
  const Case cases[] = {
      {"the holder gives way", 0, 2, 3, {"A", "B", "Anew"}, {2, 1, -1}},
      {"the holder is removed", FONT::kReplace, 1, 2, {"B", "Anew"}, {1, 0, -1}},
      {"the new glyph gives way", FONT::kAddAsNew, 2, 3, {"A", "B", "Anew"}, {0, 1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->ChartSorting = 0;
    FONT font(0);
    Put(font, NewGlyph("A", {0x41, 0x100}));
    Put(font, NewGlyph("B", {0x42}));
    font.BuildUnicodeCodeMap(0x41, 0x43, nullptr);
    int32_t removedNotices = 0;
    font.change_callback = [&](int code, FONT*, intptr_t) {
      removedNotices += code == FONT::kGlyphRemoved;
      return 0;
    };

    EXPECT_EQ(font.AddGlyph(NewGlyph("Anew", {0x41}), c.flags), c.result);
    // The callback captures removedNotices by reference, and font, declared earlier, is destroyed
    // after it. Dropping the callback keeps a late notice from writing to a dead variable.
    font.change_callback = nullptr;
    ASSERT_EQ(font.GlyphCount(), c.count);
    std::vector<std::string> names;
    for (int32_t i = 0; i < font.GlyphCount(); ++i)
      names.push_back(NameOf(font, i));
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(Shown(font, 0, 2), c.chart);
    // Only the replacing case takes a glyph out of the table, so only it may send a removal
    // notice.
    EXPECT_EQ(removedNotices, c.flags & FONT::kReplace ? 1 : 0);
    EXPECT_EQ(font.modified, 1);
    ExpectUnicodeMapsConsistent(font);
  }
}

TEST_F(CodeMapsTest, AddGlyphUnicodeModeHolderDetails) {
  g_Options->ChartSorting = 0;
  FONT font(0);
  Put(font, NewGlyph("A", {0x41, 0x100}));
  Put(font, NewGlyph("B", {0x42}));
  font.BuildUnicodeCodeMap(0x41, 0x43, nullptr);
  // Codes 0 to 2 are the chart for U+0041..U+0043, so the value U+0100 of A takes the first extra
  // cell, code 3.
  ASSERT_EQ(Entries(font, 3, font.last_code), (std::vector<int32_t>{0x100}));

  EXPECT_EQ(font.AddGlyph(NewGlyph("Anew", {0x41}), 0), 2);
  // The old holder has no values left and shows in one private-use cell;
  // its cell for U+0100 went with the value.
  EXPECT_EQ(font.GetGlyph(0)->UnicodeCount(), 0);
  EXPECT_EQ(font.unicode_map[0x100], -1);
  EXPECT_EQ(Entries(font, 3, font.last_code), (std::vector<int32_t>{kPua}));
  EXPECT_EQ(font.GlyphIndexAtCode(3), 0);

  // The new glyph's value inside the chart takes its chart cell even when
  // that cell was empty; a value outside takes a new extra cell.
  EXPECT_EQ(font.AddGlyph(NewGlyph("C", {0x43, 0x2000}), 0), 3);
  EXPECT_EQ(font.GlyphIndexAtCode(2), 3);
  EXPECT_EQ(font.code_map.data()[font.last_code], 0x2000);
  EXPECT_EQ(font.GlyphIndexAtCode(font.last_code), 3);
  ExpectUnicodeMapsConsistent(font);
}

TEST_F(CodeMapsTest, AddGlyphNameClashes) {
  struct Case {
    const char* name;
    int32_t mode;
    uint16_t flags;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"unicode: the old bearer is renamed", FONT::kUnicodeRangeMode, 0, {"A", "_1", "B"}},
      {"unicode: the new glyph takes a copy name",
       FONT::kUnicodeRangeMode,
       FONT::kAddAsNew,
       {"A", "B", "B.001"}},
      {"index: the new glyph takes a copy name", FONT::kIndexMode, 0, {"A", "B", "B.001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font(0);
    Put(font, NewGlyph("A", {0x41}));
    Put(font, NewGlyph("B", {0x42}));
    // The value U+0045 is free in each case, so the name is the only clash. In the Unicode mode
    // the old bearer yields and is named after its index, 1; the index mode keeps it and changes
    // the newcomer even without a flag.
    font.chart_mode = c.mode;
    font.range_first = 0x41;
    font.range_last = 0x5A;
    font.RebuildCodeMap();
    EXPECT_EQ(font.AddGlyph(NewGlyph("B", {0x45}), c.flags), 2);
    EXPECT_EQ((std::vector<std::string>{NameOf(font, 0), NameOf(font, 1), NameOf(font, 2)}),
              c.names);
    int32_t index = -1;
    EXPECT_EQ(font.FindGlyphByName(c.names[2].c_str(), &index, 1), 1) << "name index dropped";
    EXPECT_EQ(index, 2);
  }
}

TEST_F(CodeMapsTest, AddGlyphIndexMode) {
  FONT font(0);
  Put(font, NewGlyph("A", {0x41}));
  font.chart_mode = FONT::kIndexMode;
  font.BuildIndexCodeMap();

  EXPECT_EQ(font.AddGlyph(NewGlyph("B", {0x42, 0x62}), 0), 1);
  EXPECT_EQ(font.GetGlyph(1)->UnicodeCount(), 2) << "values no other glyph carries stay";
  EXPECT_EQ(font.AddGlyph(NewGlyph("C", {0x43, 0x41}), 0), 2);
  // U+0041 belongs to glyph 0, which keeps it. In this mode the newcomer yields, unlike the
  // Unicode modes with no flag.
  EXPECT_EQ(font.GetGlyph(2)->UnicodeCount(), 0) << "one taken value drops them all";
  EXPECT_EQ(font.last_code, 2);
  EXPECT_EQ(Shown(font, 0, 2), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(font.AddGlyph(nullptr, 0), -1);
}

TEST_F(CodeMapsTest, AddGlyphBeforeAnyMapOnlyAppends) {
  FONT font(0);
  EXPECT_EQ(font.AddGlyph(NewGlyph("A"), 0), 0);
  // The repeated name and the replace flag have no effect while no map exists: both glyphs stay,
  // and last_code remains -1.
  EXPECT_EQ(font.AddGlyph(NewGlyph("A"), FONT::kReplace), 1);
  EXPECT_EQ(font.GlyphCount(), 2);
  EXPECT_EQ(font.last_code, -1);
  EXPECT_EQ(font.modified, 1);
}

TEST_F(CodeMapsTest, AddGlyphNamesMode) {
  FONT font(0);
  font.encoding = MakeEncoding({{65, "A"}, {66, "B"}});
  Put(font, NewGlyph("A"));
  font.BuildNamesCodeMap();
  // The only glyph has its own cell, so there are no extra cells yet and the next one is 256.
  ASSERT_EQ(font.last_code, 255);

  // An encoded name takes its cell, an unencoded one the next extra cell.
  EXPECT_EQ(font.AddGlyph(NewGlyph("B", {0x1234}), 0), 1);
  EXPECT_EQ(font.GlyphIndexAtCode(66), 1);
  EXPECT_EQ(font.GetGlyph(1)->UnicodeCount(), 0) << "values come from the name table only";
  EXPECT_EQ(font.AddGlyph(NewGlyph("Euro"), 0), 2);
  EXPECT_EQ(font.GlyphIndexAtCode(256), 2);
  EXPECT_EQ(font.last_code, 256);

  // A nameless glyph gets a generated name.
  EXPECT_EQ(font.AddGlyph(NewGlyph(nullptr), 0), 3);
  // This name comes from the glyph's index, whereas a bearer pushed out of its cell below is named
  // after its new code, 258.
  EXPECT_EQ(NameOf(font, 3), "_3");
  EXPECT_EQ(font.GlyphIndexAtCode(257), 3);

  // A clashing name takes the bearer's cell; the bearer moves on.
  EXPECT_EQ(font.AddGlyph(NewGlyph("A"), 0), 4);
  EXPECT_EQ(font.GlyphIndexAtCode(65), 4);
  EXPECT_EQ(font.GlyphIndexAtCode(258), 0);
  EXPECT_EQ(NameOf(font, 0), "_258");
  // ... or replaces it in place.
  EXPECT_EQ(font.AddGlyph(NewGlyph("B"), FONT::kReplace), 1);
  // Replacing keeps index 1 and the count, so the next glyph added gets index 5.
  EXPECT_EQ(font.GlyphCount(), 5);
  // ... or, added as new, takes a copy name and the next extra cell.
  EXPECT_EQ(font.AddGlyph(NewGlyph("Euro"), FONT::kAddAsNew), 5);
  EXPECT_EQ(NameOf(font, 5), "Euro.001");
  EXPECT_EQ(font.GlyphIndexAtCode(259), 5);
}

// ---- inserting at a code (names mode) ----

// Glyphs 0 A (code 65), 1 B (code 66), 2 Bacute (extra, code 256, with a
// component of B and kerning pairs with B and with C), 3 C (code 67); the
// encoding also names code 68 D.
void FillSample(FONT& font) {
  font.encoding = MakeEncoding({{65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}});
  Put(font, NewGlyph("A"));
  // The three nodes let a test recognize this outline once it has been copied into the composite.
  GLYPH* b = NewGlyph("B");
  fixtures::AddNode(*b, nMOVE, {{0, 0}});
  fixtures::AddNode(*b, nLINE, {{100, 0}});
  fixtures::AddNode(*b, nLINE, {{100, 100}});
  Put(font, b);
  GLYPH* composite = NewGlyph("Bacute");
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA part;
  // Components, like kerning pairs, refer to glyphs by table index, so a change to the table can
  // leave them pointing at the wrong glyph.
  part.index = 1;
  composite->components->Append(&part, 1);
  composite->SetKerningPair(1, -20, 0, 0, 0);
  composite->SetKerningPair(3, -30, 0, 0, 0);
  Put(font, composite);
  Put(font, NewGlyph("C"));
  font.BuildNamesCodeMap();
}

class InsertAtCodeTest : public CodeMapsTest {
 protected:
  void SetUp() override {
    // The base class must run first: it clears g_NameTable before the sample's map is built.
    CodeMapsTest::SetUp();
    FillSample(font);
  }

  FONT font{0};
};

TEST_F(InsertAtCodeTest, OccupiedCodeMovesTheShownGlyphAside) {
  // The last argument is the index of a glyph already in the font, or -1 for one that is not. Code
  // 256 belongs to Bacute, so B moves to 257 and takes its name from that code. It keeps index 1,
  // so the component of Bacute still refers to the old outline.
  EXPECT_EQ(font.InsertGlyphAtCode(66, NewGlyph("other"), 0, -1), 4);
  EXPECT_EQ(NameOf(font, 4), "B") << "the new glyph takes the cell's name";
  EXPECT_EQ(font.GlyphIndexAtCode(66), 4);
  EXPECT_EQ(font.last_code, 257);
  EXPECT_EQ(font.GlyphIndexAtCode(257), 1);
  EXPECT_EQ(NameOf(font, 1), "_257");
  EXPECT_EQ(fixtures::ComponentIndexes(*font.GetGlyph(2)), (std::vector<int32_t>{1}));
}

TEST_F(InsertAtCodeTest, ReplaceInPlaceKeepsEveryOtherIndex) {
  UNDOHISTORY& undo = *font.undo;
  // Glyph 1 is pushed twice, so removing just its first entry would fail the check below.
  for (int32_t k : {1, 3, 1, 2})
    undo.Push(font.GetGlyph(k), k, 0);
  const int32_t collection[] = {3, 1, 2};
  font.collection.Append(collection, 3);
  std::vector<intptr_t> removed;
  font.change_callback = [&](int code, FONT*, intptr_t p) {
    if (code == FONT::kGlyphRemoved) removed.push_back(p);
    return 0;
  };

  GLYPH* replacement = NewGlyph("Bnew");
  EXPECT_EQ(font.InsertGlyphAtCode(66, replacement, FONT::kReplace, -1), 1);
  // The font is a fixture member and outlives the local vector that the callback writes to.
  font.change_callback = nullptr;

  EXPECT_EQ(font.GlyphCount(), 4);
  EXPECT_EQ(font.GetGlyph(1), replacement);
  EXPECT_EQ(NameOf(font, 1), "B");
  EXPECT_EQ(removed, (std::vector<intptr_t>{1}));
  EXPECT_EQ(font.GlyphIndexAtCode(66), 1);
  // The composite keeps the old outline of B, not a reference to its successor.
  const GLYPH& composite = *font.GetGlyph(2);
  EXPECT_EQ(composite.components, nullptr);
  EXPECT_EQ(composite.NodeCount(), 3);
  // Its pair with B goes; the pair with C keeps its index (nothing moved).
  EXPECT_EQ(composite.FindKerningPair(1), -1);
  EXPECT_GE(composite.FindKerningPair(3), 0);
  EXPECT_EQ(composite.KerningCount(), 1);
  // Undo entries and the collection lose B's entries only, unrenumbered.
  std::vector<int32_t> undoGlyphs;
  for (int32_t i = 0; i < undo.Count(); ++i)
    undoGlyphs.push_back(undo.Entry(i).glyph);
  EXPECT_EQ(undoGlyphs, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(
      std::vector<int32_t>(font.collection.data(), font.collection.data() + font.collection.count),
      (std::vector<int32_t>{3, 2}));
}

TEST_F(InsertAtCodeTest, ReplaceWithTheShownGlyphChangesNothing) {
  GLYPH* b = font.GetGlyph(1);
  b->AddUnicode(0x42);
  EXPECT_EQ(font.InsertGlyphAtCode(66, b, FONT::kReplace, 1), 1);
  EXPECT_EQ(font.GetGlyph(1), b);
  // The value survives even though no name table is installed, which would empty a glyph that was
  // really inserted.
  EXPECT_EQ(b->UnicodeCount(), 1);
  EXPECT_EQ(font.GlyphCount(), 4);
}

TEST_F(InsertAtCodeTest, ReplaceByAGlyphAlreadyInTheFont) {
  // Glyph 3 (C) is put at code 65 over A, which is removed.
  GLYPH* c = font.GetGlyph(3);
  // A was glyph 0, so its removal shifts the rest down by one: B becomes 0, Bacute 1 and C 2, and
  // the call returns the new index of C, not the 3 that was passed in.
  EXPECT_EQ(font.InsertGlyphAtCode(65, c, FONT::kReplace, 3), 2);
  EXPECT_EQ(font.GlyphCount(), 3);
  EXPECT_EQ(font.GetGlyph(2), c);
  EXPECT_EQ(NameOf(font, 2), "A");
  EXPECT_EQ(font.GlyphIndexAtCode(65), 2);
  EXPECT_EQ(font.GlyphIndexAtCode(66), 0) << "later cells follow the removal";
  EXPECT_EQ(font.GlyphIndexAtCode(256), 1);
}

TEST_F(CodeMapsTest, InsertAtEmptyAndOutlyingCodes) {
  struct Case {
    const char* name;
    int32_t code;
    const char* glyphName;
    int32_t shownAt;
    std::string expectedName;
  };
  // The sample's last code is 256, so codes outside the map lead to 257. A generated name uses the
  // code where the glyph ends up, as in _70 and _257. The name D is refused in an extra cell,
  // although no glyph bears it, because the encoding reserves it for cell 68.
  const Case cases[] = {
      {"an empty encoded cell names the glyph", 68, "whatever", 68, "D"},
      {"an empty encoded cell wins over a taken name", 68, "A", 68, "D"},
      {"an empty unnamed cell keeps a free name", 70, "free", 70, "free"},
      {"an empty unnamed cell renames a taken name", 70, "A", 70, "_70"},
      {"past the last code: the next extra cell", 900, "free", 257, "free"},
      {"past the last code: a taken name is renamed", 900, "C", 257, "_257"},
      {"past the last code: an encoded name is renamed", 900, "D", 257, "_257"},
      {"a negative code: the next extra cell", -5, "free", 257, "free"},
      {"a nameless glyph is named", 900, nullptr, 257, "_257"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT sample(0);
    FillSample(sample);
    EXPECT_EQ(sample.InsertGlyphAtCode(c.code, NewGlyph(c.glyphName, {0x99}), 0, -1), 4);
    EXPECT_EQ(sample.GlyphIndexAtCode(c.shownAt), 4);
    EXPECT_EQ(NameOf(sample, 4), c.expectedName);
    // The value U+0099 is dropped, since the values follow from the name and there is no name
    // table to supply any.
    EXPECT_EQ(sample.GetGlyph(4)->UnicodeCount(), 0);
  }
}

TEST_F(InsertAtCodeTest, NameTableGivesTheInsertedGlyphItsValues) {
  NAMETABLE names;
  names.AddEntry("D", 0x44);
  // Set after SetUp has built the sample, so the table affects only the insertion. The glyph is
  // renamed D, and U+0044 from the table replaces the U+1234 it came with.
  g_NameTable = &names;
  EXPECT_EQ(font.InsertGlyphAtCode(68, NewGlyph("x", {0x1234}), 0, -1), 4);
  EXPECT_EQ(font.GetGlyph(4)->UnicodeCount(), 1);
  EXPECT_EQ(font.GetGlyph(4)->GetUnicode(0), 0x44);
}

TEST_F(InsertAtCodeTest, AddAsNewGoesThroughAddGlyph) {
  EXPECT_EQ(font.InsertGlyphAtCode(65, NewGlyph("A"), FONT::kAddAsNew, -1), 4);
  EXPECT_EQ(NameOf(font, 4), "A.001");
  // With kAddAsNew the code is not used as a place: A keeps cell 65, and the new glyph goes to the
  // last extra cell under a copy name.
  EXPECT_EQ(font.GlyphIndexAtCode(65), 0);
  EXPECT_EQ(font.GlyphIndexAtCode(font.last_code), 4);
  EXPECT_EQ(font.InsertGlyphAtCode(65, nullptr, 0, -1), -1);
}

}  // namespace
