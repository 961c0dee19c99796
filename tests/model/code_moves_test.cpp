/*
 * Builds small fonts in memory, edits them through the font's code-map operations and compares the
 * resulting names, Unicode values, cells, references and change notices. A fixture gives the
 * glyphs their names and values first and builds the chart map last, because the map is derived
 * from them. A test then makes its call, often with a listener attached just before it, and reads
 * the font back through the small helpers. Many tests finish with one shared consistency check,
 * which catches references left on old glyph numbers after a deletion or a move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/components.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/undo.h"
#include "support/font_notices.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::Collection;
using fixtures::Listener;
using fixtures::Moved;
using fixtures::Notice;
using fixtures::Removed;
using fixtures::UndoGlyphs;

using fixtures::AddNode;
using fixtures::ComponentIndexes;

// First private-use value. A fixture glyph without a Unicode value already occupies it, so the
// tests expect the next cell to receive kPua + 1.
constexpr int32_t kPua = FONT::kPrivateUseFirst;

// A font of glyphs with the given names; glyph i has a one-node outline at
// (i, 0), so a decomposed component shows whose outline it got.
std::unique_ptr<FONT> MakeFont(std::initializer_list<const char*> names) {
  auto font = std::make_unique<FONT>(0);
  int i = 0;
  for (const char* name : names) {
    auto* g = new GLYPH(1);
    g->SetName(name);
    // The increment both places the node and numbers the glyph: the third name gets its node at
    // (2, 0) and index 2.
    AddNode(*g, nMOVE, {{i++, 0}});
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// The result belongs to no font and has no outline or values; a null name leaves it nameless. The
// caller holds the raw pointer until an insert accepts it.
GLYPH* NewGlyph(const char* name) {
  auto* g = new GLYPH(1);
  if (name) g->SetName(name);
  return g;
}

// A missing glyph and a nameless one both give an empty string, so a test that must tell them
// apart has to check the glyph count as well.
std::string NameOf(const FONT& font, int32_t i) {
  const GLYPH* g = font.GetGlyph(i);
  return g && g->Name() ? g->Name() : "";
}

// Names come in table order, so comparing the whole list checks the renumbering as well as the
// names.
std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    out.push_back(NameOf(font, i));
  return out;
}

// The name of the glyph a code shows, "-" for an empty cell.
std::string NameAt(const FONT& font, int32_t code) {
  const GLYPH* g = font.GetGlyphByCode(code);
  return g ? (g->Name() ? g->Name() : "") : "-";
}

std::vector<uint16_t> Values(const FONT& font, int32_t i) {
  std::vector<uint16_t> out;
  // A missing glyph gives an empty list, the same as a glyph without values. The order is the
  // glyph's own, and the comparisons depend on it.
  const GLYPH* g = font.GetGlyph(i);
  for (int k = 0; g && k < g->UnicodeCount(); ++k)
    out.push_back(g->GetUnicode(k));
  return out;
}

// Writes to the glyph alone. Fixtures call it before BuildUnicodeCodeMap so that the chart sees
// the values.
void Give(FONT& font, int32_t i, std::initializer_list<uint16_t> values) {
  for (uint16_t v : values)
    font.glyphs.data()[i]->AddUnicode(v);
}

std::vector<int32_t> Keys(const GLYPH& g) {
  return std::vector<int32_t>(g.kerningKeys.data(), g.kerningKeys.data() + g.kerningKeys.count);
}

void Kern(FONT& font, int32_t left, std::initializer_list<int32_t> keys) {
  // The key is the index of the right-hand glyph. The other arguments are the same for each pair,
  // since the tests look only at which keys survive and how they are renumbered.
  for (int32_t key : keys)
    font.glyphs.data()[left]->SetKerningPair(key, 10, 0, 1, 0);
}

void AddComponent(FONT& font, int32_t owner, int32_t index) {
  GLYPH& g = *font.glyphs.data()[owner];
  // A glyph has no component array until its first component, so the array is created on demand
  // and a second call appends to it.
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.index = index;
  g.components->Append(&c, 1);
}

// The first code 0..last_code holding value v, -1 when none.
int32_t CodeOfValue(const FONT& font, int32_t v) {
  // The meaning of v depends on the chart mode: code_map holds Unicode values in the Unicode modes
  // and glyph indexes in the names and index modes.
  for (int32_t c = 0; c <= font.last_code; ++c)
    if (font.code_map.data()[c] == v) return c;
  return -1;
}

// Takes every private-use value below U+F900 for glyph `owner`.
void ExhaustPrivateUse(FONT& font, int32_t owner) {
  // Fills the reverse map directly and leaves the glyph's own value list and code_map alone. The
  // end value is exclusive, and owner must be a valid index because ExpectIndexesValid reads this
  // map.
  for (int32_t v = kPua; v < FONT::kPrivateUseEnd; ++v)
    font.unicode_map[v] = owner;
}

// Every holder of a glyph index names a glyph of the table, and glyph names
// are unique.
void ExpectIndexesValid(const FONT& font) {
  const int32_t n = font.GlyphCount();
  auto valid = [n](int32_t i) { return i >= 0 && i < n; };
  std::set<std::string> names;
  for (int32_t i = 0; i < n; ++i) {
    const GLYPH* g = font.glyphs.data()[i];
    // A failed ASSERT leaves this helper only; the calling test goes on. It stops the lines below
    // from dereferencing a null glyph.
    ASSERT_NE(g, nullptr) << i;
    // The set refuses a name it already holds, which marks the duplicate. Nameless glyphs are
    // skipped, so several of them may coexist.
    if (g->Name()) EXPECT_TRUE(names.insert(g->Name()).second) << "duplicate name " << g->Name();
    for (int32_t key : Keys(*g))
      EXPECT_TRUE(valid(key)) << "kerning key " << key << " of " << i;
    for (int32_t c : ComponentIndexes(*g))
      EXPECT_TRUE(valid(c)) << "component " << c << " of " << i;
  }
  for (int32_t u : UndoGlyphs(font))
    EXPECT_TRUE(valid(u)) << "undo entry " << u;
  for (int32_t c : Collection(font))
    EXPECT_TRUE(valid(c)) << "collection entry " << c;
  // The modes keep glyph indexes in different places. In a Unicode chart code_map holds values
  // such as 0x41, which would fail a comparison with a count of 4 glyphs, so the check goes
  // through unicode_map instead.
  if (font.IsUnicodeChartMode()) {
    for (int32_t u = 0; u < 0x10000; ++u)
      if (font.unicode_map[u] >= 0)
        EXPECT_TRUE(valid(font.unicode_map[u])) << "U+" << std::hex << u;
  } else if (font.code_map_built) {
    // Stops at last_code because entries past it are not part of the chart and may be stale. A
    // negative entry is an empty cell.
    for (int32_t c = 0; c <= font.last_code; ++c) {
      const int32_t v = font.code_map.data()[c];
      if (v >= 0) EXPECT_TRUE(valid(v)) << "code " << c;
    }
  }
}

// Keeps the global name table empty for a test.
struct NoNameTable {
  // The member initializer runs before the constructor body, so the pointer is saved before it is
  // cleared. The destructor puts it back even when an ASSERT ends the test early. Without a table,
  // the generated names expected by the tests do not depend on what happens to be loaded.
  NAMETABLE* saved = g_NameTable;
  NoNameTable() { g_NameTable = nullptr; }
  ~NoNameTable() { g_NameTable = saved; }
};

// ---- the shared code-map operations ----

TEST(RemoveCode, EmptiesAChartCellOrClosesTheGapAfterAnExtraCell) {
  auto font = MakeFont({"g0", "g1", "g2", "g3", "g4", "g5", "g6"});
  font->code_map_built = 1;
  // Splits the identity map in two: codes 0 to 3 are chart cells with a fixed place, and codes 4
  // to 6 are extra cells that may shift.
  font->cell_count = 4;
  for (int32_t c = 0; c < 7; ++c)
    font->code_map[c] = c;
  font->last_code = 6;

  // Code 1 is below cell_count, so its entry becomes -1 and nothing moves; closing up here would
  // put later glyphs under the wrong chart position.
  font->RemoveCode(1);
  EXPECT_EQ(font->code_map[1], -1);
  EXPECT_EQ(font->last_code, 6);

  // Code 4 is the first extra cell: entries 5 and 6 slide down to 4 and 5, the vacated cell 6 is
  // cleared, and last_code drops from 6 to 5.
  font->RemoveCode(4);
  EXPECT_EQ(font->code_map[4], 5);
  EXPECT_EQ(font->code_map[5], 6);
  EXPECT_EQ(font->code_map[6], -1);
  EXPECT_EQ(font->last_code, 5);

  font->RemoveCode(9);  // beyond the last code
  font->RemoveCode(-1);
  EXPECT_EQ(font->last_code, 5);

  font->cell_count = 300;  // a chart cell beyond the map grows it
  font->RemoveCode(299);
  EXPECT_GE(font->code_map.count, 300);
  EXPECT_EQ(font->code_map[299], -1);
  // Emptying a cell does not extend the used range: the map now has at least 300 entries, yet the
  // last code is still 5.
  EXPECT_EQ(font->last_code, 5);
}

TEST(RemoveCodeUnicode, TakesTheCellsValueOnlyFromAGlyphWithSeveral) {
  auto font = MakeFont({"g0", "g1"});
  Give(*font, 0, {0x41, 0x61});
  Give(*font, 1, {0x42});
  // A cell's value is 0x41 plus its code, so cell 0 is U+0041 and cell 1 is U+0042. The second
  // value of glyph 0, 0x61, falls outside the range.
  font->BuildUnicodeCodeMap(0x41, 0x5A, nullptr);
  // The result tells the caller whether the whole glyph has to go. Here 0 means the cell's value
  // was taken and the glyph lives on with 0x61; 1 below means it was the sole value and was left
  // in place. Empty and out-of-range cells also give 0.
  EXPECT_EQ(font->RemoveCodeUnicode(0), 0);
  EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x61}));
  EXPECT_EQ(font->RemoveCodeUnicode(1), 1);
  EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x42}));
  EXPECT_EQ(font->RemoveCodeUnicode(5), 0);
  EXPECT_EQ(font->RemoveCodeUnicode(-1), 0);

  // In the names mode a cell stands for the whole glyph.
  font->chart_mode = FONT::kNamesMode;
  // Entries are glyph indexes in this mode, so the cell is pointed at glyph 0 by hand instead of
  // rebuilding the map.
  font->code_map[0] = 0;
  EXPECT_EQ(font->RemoveCodeUnicode(0), 1);
}

// ---- MoveCode in the names mode ----

// Glyphs a (97), c (99) in the encoding, x and y after it (256, 257).
std::unique_ptr<FONT> NamesFont() {
  auto font = MakeFont({"a", "c", "x", "y"});
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->SetName(97, "a");
  font->encoding->SetName(98, "b");
  font->encoding->SetName(99, "c");
  font->chart_mode = FONT::kNamesMode;
  // Needs the encoding and the mode set beforehand. Glyphs named in the encoding land on its
  // codes, and the rest follow from 256 in table order. Code 98 stays empty because no glyph is
  // called b, which gives the tests a free target.
  font->BuildNamesCodeMap();
  return font;
}

TEST(MoveCodeNames, ToAnEmptyCellTakesTheCellsName) {
  struct Case {
    int32_t source, target;
    uint16_t flags;
    std::vector<std::string> names;
    // Names shown at 97, 98, 256, 257 afterwards.
    std::vector<std::string> shown;
    int32_t lastCode;
  } cases[] = {
      {97, 98, FONT::kNameFromTarget, {"b", "c", "x", "y"}, {"-", "b", "x", "y"}, 257},
      {97,
       98,
       FONT::kNameFromTarget | FONT::kCloseGap,
       {"b", "c", "x", "y"},
       {"-", "b", "x", "y"},
       257},
      // Closing the gap beyond the encoding moves the later cells down.
      {256,
       98,
       FONT::kNameFromTarget | FONT::kCloseGap,
       {"a", "c", "b", "y"},
       {"a", "b", "y", "-"},
       256},
      // Leaving the encoding gives a generated name from the target code.
      {97, 258, FONT::kNameFromTarget, {"_258", "c", "x", "y"}, {"-", "-", "x", "y"}, 258},
      // Without flag 1 the name stays.
      {97, 98, 0, {"a", "c", "x", "y"}, {"-", "a", "x", "y"}, 257},
  };
  // A new font per row keeps the moves independent. Row three shows the gap closing: x leaves 256
  // for 98, y slides from 257 to 256, and last_code falls to 256. In row two the same flag shifts
  // nothing, because 97 is a fixed place inside the encoding.
  for (const Case& c : cases) {
    auto font = NamesFont();
    EXPECT_EQ(font->MoveCode(c.source, c.target, c.flags), 1);
    EXPECT_EQ(Names(*font), c.names) << c.source << "->" << c.target;
    EXPECT_EQ((std::vector<std::string>{NameAt(*font, 97), NameAt(*font, 98), NameAt(*font, 256),
                                        NameAt(*font, 257)}),
              c.shown)
        << c.source << "->" << c.target;
    EXPECT_EQ(font->last_code, c.lastCode);
    ExpectIndexesValid(*font);
  }
}

TEST(MoveCodeNames, FarTargetLeavesTheCellsBetweenEmpty) {
  auto font = NamesFont();
  font->code_map[270] = 1;  // stale, beyond the last code
  // Raising last_code from 257 to 280 brings cell 270 into use. Unless the cells in between are
  // cleared, the stale entry there would show glyph 1 a second time.
  EXPECT_EQ(font->MoveCode(97, 280, 0), 1);
  EXPECT_EQ(font->last_code, 280);
  EXPECT_EQ(NameAt(*font, 280), "a");
  for (int32_t c = 258; c < 280; ++c)
    EXPECT_EQ(NameAt(*font, c), "-") << c;
}

TEST(MoveCodeNames, CustomEncodingTakesTheGlyphsName) {
  auto font = NamesFont();
  font->custom_encoding = std::make_unique<ENCODING>();
  font->custom_encoding->Assign(font->encoding.get());
  // With kWriteEncoding the name travels the other way: code 98 is renamed to "a" in both
  // encodings and the glyph keeps its name, although kNameFromTarget is set too.
  EXPECT_EQ(font->MoveCode(97, 98, FONT::kNameFromTarget | FONT::kWriteEncoding), 1);
  EXPECT_EQ(NameOf(*font, 0), "a");
  EXPECT_STREQ(font->encoding->GetName(98), "a");
  EXPECT_STREQ(font->custom_encoding->GetName(98), "a");
  EXPECT_EQ(NameAt(*font, 98), "a");
}

TEST(MoveCodeNames, OntoAnOccupiedCellMovesTheTargetAsideOrDeletesIt) {
  {
    auto font = NamesFont();
    // The glyph at 99 is pushed to the first code after the last, 257 + 1 = 258, and takes the
    // generated name _258, which frees "c" for the moved glyph. Table indexes do not change.
    EXPECT_EQ(font->MoveCode(97, 99, FONT::kNameFromTarget), 1);
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"c", "_258", "x", "y"}));
    EXPECT_EQ(NameAt(*font, 99), "c");
    EXPECT_EQ(font->GlyphIndexAtCode(99), 0);
    EXPECT_EQ(font->GlyphIndexAtCode(258), 1);
    EXPECT_EQ(NameAt(*font, 97), "-");
    EXPECT_EQ(font->last_code, 258);
    ExpectIndexesValid(*font);
  }
  {
    auto font = NamesFont();
    // One key names the glyph about to be deleted and one a glyph above it. The first must
    // disappear, and 3 must become 2.
    Kern(*font, 0, {1, 3});
    // Attached after the setup so that it records the notices of the tested call alone. Being
    // declared after the font, it is destroyed before it.
    Listener listener(*font);
    EXPECT_EQ(font->MoveCode(97, 99, FONT::kNameFromTarget | FONT::kReplace), 1);
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"c", "x", "y"}));
    // Every later cell shows the glyph it showed before.
    EXPECT_EQ(NameAt(*font, 99), "c");
    EXPECT_EQ(NameAt(*font, 256), "x");
    EXPECT_EQ(NameAt(*font, 257), "y");
    EXPECT_EQ(NameAt(*font, 97), "-");
    EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{2}));
    // The removal is announced first, then the old and new index of the deleted glyph and of each
    // glyph above it, with -1 standing for gone.
    EXPECT_EQ(listener.notices,
              (std::vector<Notice>{Removed(1), Moved(1, -1), Moved(2, 1), Moved(3, 2)}));
    EXPECT_TRUE(font->glyph_remap.empty());
    ExpectIndexesValid(*font);
  }
}

TEST(MoveCodeNames, FromAnEmptyCellOntoAGlyph) {
  {
    // Replace deletes the target and renumbers the chart.
    auto font = NamesFont();
    // Moving an empty cell onto a glyph leaves the target empty. Glyphs x and y drop from indexes
    // 2 and 3 to 1 and 2, so cells 256 and 257 have to be rewritten to go on showing them.
    EXPECT_EQ(font->MoveCode(98, 99, FONT::kReplace), 1);
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"a", "x", "y"}));
    EXPECT_EQ(NameAt(*font, 99), "-");
    EXPECT_EQ(NameAt(*font, 256), "x");
    EXPECT_EQ(NameAt(*font, 257), "y");
    ExpectIndexesValid(*font);
  }
  {
    // Otherwise a target inside the encoding moves aside.
    auto font = NamesFont();
    // The displaced glyph goes to 258, outside the encoding, so "c" gives way to a name built from
    // that code.
    EXPECT_EQ(font->MoveCode(98, 99, 0), 1);
    EXPECT_EQ(NameAt(*font, 99), "-");
    EXPECT_EQ(font->last_code, 258);
    EXPECT_EQ(NameAt(*font, 258), "_258");
    ExpectIndexesValid(*font);
  }
  {
    // And one beyond it stays.
    auto font = NamesFont();
    // The call reports success although nothing changes: a glyph beyond the encoding has no
    // encoded place to give up.
    EXPECT_EQ(font->MoveCode(98, 256, 0), 1);
    EXPECT_EQ(NameAt(*font, 256), "x");
    EXPECT_EQ(font->last_code, 257);
  }
}

TEST(MoveCodeNames, RefusesWhatCannotMove) {
  auto font = NamesFont();
  EXPECT_EQ(font->MoveCode(98, 100, 0), 0);  // neither cell shows a glyph
  EXPECT_EQ(font->MoveCode(97, 97, 0), 1);   // onto itself
  EXPECT_EQ(font->MoveCode(-1, 97, 0), 0);
  EXPECT_EQ(font->MoveCode(97, -1, 0), 0);
  // With one glyph in both cells, replacing the target would delete the very glyph being moved, so
  // the call is refused and the count stays at 4.
  font->code_map[100] = 0;  // glyph a shown twice
  EXPECT_EQ(font->MoveCode(97, 100, FONT::kReplace), 0);
  EXPECT_EQ(font->GlyphCount(), 4);
  font->encoding.reset();
  EXPECT_EQ(font->MoveCode(97, 98, 0), 0);
  EXPECT_EQ(NameAt(*font, 97), "a");
}

TEST(MoveCodeIndex, MovesTheGlyphIndex) {
  auto font = MakeFont({"g0", "g1", "g2", "g3"});
  font->chart_mode = FONT::kIndexMode;
  font->BuildIndexCodeMap();
  // In the index mode a code is the table position itself, so the move reorders the table: g1 goes
  // to 3, while g2 and g3 each step down by one.
  EXPECT_EQ(font->MoveCode(1, 3, 0), 1);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g2", "g3", "g1"}));
}

// ---- MoveCode in the Unicode modes ----

// A code-page chart: cells 0..3 are U+0041..U+0044. Glyph 0 carries A, glyph
// 1 B and b (b lies outside), glyph 2 C, glyph 3 nothing (a private-use cell).
std::unique_ptr<FONT> CodepageFont(std::vector<uint16_t>& table) {
  auto font = MakeFont({"A", "B", "C", "n"});
  Give(*font, 0, {0x41});
  Give(*font, 1, {0x42, 0x62});
  Give(*font, 2, {0x43});
  // Just the first four cells are given characters; the other 252 keep the filler. The table
  // belongs to the caller, and the tests declare it ahead of the font so that it outlives it.
  table.assign(256, 0xFFFF);
  for (int c = 0; c < 4; ++c)
    table[size_t(c)] = uint16_t(0x41 + c);
  // Cell 3 stands for U+0044, which no glyph carries, so it is the empty cell the tests use. Glyph
  // 3 has no value and is given a private-use cell after the chart.
  font->BuildUnicodeCodeMap(0, 255, table.data());
  return font;
}

TEST(MoveCodeUnicode, ToAnEmptyCellMovesOrCopiesTheValue) {
  struct Case {
    uint16_t flags;
    std::vector<uint16_t> values;
    const char* atSource;
  } cases[] = {
      {0, {0x44}, "-"}, {FONT::kKeepOld, {0x41, 0x44}, "A"},  // shown in both cells
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    // Cell 3 is worth 0x44. A plain move swaps 0x41 for it, while kKeepOld adds it behind 0x41, so
    // the glyph ends up with two values and two cells.
    EXPECT_EQ(font->MoveCode(0, 3, c.flags), 1);
    EXPECT_EQ(Values(*font, 0), c.values);
    EXPECT_EQ(NameAt(*font, 3), "A");
    EXPECT_EQ(NameAt(*font, 0), c.atSource);
    ExpectIndexesValid(*font);
  }
}

TEST(MoveCodeUnicode, BeyondTheChartTheGlyphGetsAPrivateUseCell) {
  std::vector<uint16_t> table;
  auto font = CodepageFont(table);
  const int32_t last = font->last_code;
  // A code past the chart has no character of its own, so the new cell takes the next free
  // private-use value and the glyph gives up 0x41.
  EXPECT_EQ(font->MoveCode(0, last + 1, 0), 1);
  EXPECT_EQ(font->code_map[last + 1], kPua + 1);  // U+E000 is glyph 3's
  EXPECT_EQ(NameAt(*font, last + 1), "A");
  EXPECT_TRUE(Values(*font, 0).empty());  // a private-use value stays out of the glyph
  EXPECT_EQ(font->last_code, last + 1);
}

TEST(MoveCodeUnicode, WithoutAFreePrivateUseValue) {
  // The cast gives both list elements the same type, which the loop's type deduction requires.
  for (uint16_t flags : {uint16_t(0), FONT::kKeepOld}) {
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    ExhaustPrivateUse(*font, 3);
    const int32_t last = font->last_code;
    // The two flags differ in outcome: a copy fails with 0, while a move counts as done and
    // returns 1 even though no cell could be added.
    EXPECT_EQ(font->MoveCode(0, last + 1, flags), flags ? 0 : 1);
    EXPECT_EQ(font->last_code, last);
    // A copy is refused untouched; a move leaves the glyph without a cell.
    EXPECT_EQ(NameAt(*font, 0), flags ? "A" : "-");
    EXPECT_EQ(font->FindCodeOfGlyph(0), flags ? 0 : -1);
  }
}

TEST(MoveCodeUnicode, ReplaceTakesTheTargetsValue) {
  {
    // The target has a second value: it keeps that one and stays.
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    // Glyph 1 holds 0x42 and 0x62. Only 0x42 belongs to the cell, so it passes to glyph 0, and the
    // remaining value saves glyph 1 from deletion.
    EXPECT_EQ(font->MoveCode(0, 1, FONT::kReplace), 1);
    EXPECT_EQ(font->GlyphCount(), 4);
    EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x42}));
    EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x62}));
    EXPECT_EQ(NameAt(*font, 1), "A");
    EXPECT_EQ(NameAt(*font, 0), "-");
    EXPECT_EQ(font->FindGlyphByUnicode(0x41), -1);
    ExpectIndexesValid(*font);
  }
  {
    // Its only value: the target goes and the table follows the renumbering.
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    // Looked up before the move: the cell keeps its code and its value, while the glyph behind it
    // is renumbered from 3 to 2 in unicode_map.
    const int32_t puaCode = CodeOfValue(*font, kPua);
    Listener listener(*font);
    EXPECT_EQ(font->MoveCode(0, 2, FONT::kReplace), 1);
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"A", "B", "n"}));
    EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x43}));
    EXPECT_EQ(NameAt(*font, 2), "A");
    EXPECT_EQ(NameAt(*font, puaCode), "n");
    EXPECT_EQ(listener.notices, (std::vector<Notice>{Removed(2), Moved(2, -1), Moved(3, 2)}));
    ExpectIndexesValid(*font);
  }
}

TEST(MoveCodeUnicode, ExchangeSendsTheTargetToANewCell) {
  struct Case {
    uint16_t flags;
    std::vector<uint16_t> sourceValues;
    const char* atSource;
  } cases[] = {
      {0, {0x43}, "-"},
      {FONT::kKeepOld, {0x41, 0x43}, "A"},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    const int32_t last = font->last_code;
    // Without kReplace the target survives. Its 0x43 passes to glyph 0, and C receives a new cell
    // at last + 1 with kPua + 1, because kPua is already in use.
    EXPECT_EQ(font->MoveCode(0, 2, c.flags), 1);
    EXPECT_EQ(Values(*font, 0), c.sourceValues);
    EXPECT_TRUE(Values(*font, 2).empty());
    EXPECT_EQ(NameAt(*font, 2), "A");
    EXPECT_EQ(NameAt(*font, 0), c.atSource);
    EXPECT_EQ(font->last_code, last + 1);
    EXPECT_EQ(font->code_map[last + 1], kPua + 1);
    EXPECT_EQ(NameAt(*font, last + 1), "C");
    ExpectIndexesValid(*font);
  }
}

TEST(MoveCodeUnicode, ExchangeWithAPrivateUseGlyphKeepsItShown) {
  std::vector<uint16_t> table;
  auto font = CodepageFont(table);
  const int32_t puaCode = CodeOfValue(*font, kPua);
  const int32_t last = font->last_code;
  // Glyph 0 takes over kPua together with the cell, so n needs a new private-use cell to stay
  // visible. Glyph 0 ends with an empty value list because private-use values are kept in the maps
  // alone.
  EXPECT_EQ(font->MoveCode(0, puaCode, 0), 1);
  EXPECT_EQ(NameAt(*font, puaCode), "A");
  EXPECT_EQ(NameAt(*font, last + 1), "n");
  EXPECT_TRUE(Values(*font, 0).empty());
}

TEST(MoveCodeUnicode, FromAnEmptyCellOntoAGlyph) {
  {
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    const int32_t last = font->last_code;
    // Cell 3 has no glyph to bring, so the call just clears cell 2: C moves to a private-use cell
    // and U+0043 is left without a glyph.
    EXPECT_EQ(font->MoveCode(3, 2, 0), 1);
    EXPECT_TRUE(Values(*font, 2).empty());
    EXPECT_EQ(NameAt(*font, 2), "-");
    EXPECT_EQ(NameAt(*font, last + 1), "C");
    EXPECT_EQ(font->FindGlyphByUnicode(0x43), -1);
  }
  {
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    const int32_t puaCode = CodeOfValue(*font, kPua);
    // 0x43 is the sole value of C, so replacing deletes the glyph and n moves down to index 2.
    EXPECT_EQ(font->MoveCode(3, 2, FONT::kReplace), 1);
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"A", "B", "n"}));
    EXPECT_EQ(NameAt(*font, 2), "-");
    EXPECT_EQ(NameAt(*font, puaCode), "n");
    ExpectIndexesValid(*font);
  }
  {
    // A target with two values only loses this cell's.
    std::vector<uint16_t> table;
    auto font = CodepageFont(table);
    EXPECT_EQ(font->MoveCode(3, 1, FONT::kReplace), 1);
    EXPECT_EQ(font->GlyphCount(), 4);
    EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x62}));
    EXPECT_EQ(NameAt(*font, 1), "-");
    ExpectIndexesValid(*font);
  }
}

TEST(MoveCodeUnicode, RefusesWhatCannotMove) {
  std::vector<uint16_t> table;
  auto font = CodepageFont(table);
  table[4] = 0x62;  // b inside the chart too: glyph 1 shows in cells 1 and 4
  // The map was built from the old table, so the change to cell 4 shows up only after a rebuild.
  font->BuildUnicodeCodeMap(0, 255, table.data());
  // Both cells show glyph 1, so it would be source and target at once. The call is refused with
  // and without kReplace, and both values stay.
  EXPECT_EQ(font->MoveCode(1, 4, FONT::kReplace), 0);
  EXPECT_EQ(font->MoveCode(1, 4, 0), 0);
  EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x42, 0x62}));
  EXPECT_EQ(font->MoveCode(3, 5, 0), 0);  // neither shows a glyph
  EXPECT_EQ(font->MoveCode(2, 2, 0), 1);
}

// ---- inserting in the index mode ----

// Five glyphs; glyph 4 is made of glyphs 2 and 3; glyph 0 kerns with 2, 3
// and 4; undo entries and collection name glyphs 2, 3 and 4.
std::unique_ptr<FONT> IndexFont() {
  auto font = MakeFont({"g0", "g1", "g2", "g3", "g4"});
  AddComponent(*font, 4, 2);
  AddComponent(*font, 4, 3);
  Kern(*font, 0, {1, 2, 3, 4});
  // Glyph 2 is pushed twice, first and last, so a test can see that removing it drops both entries
  // and leaves 3 and 4.
  for (int32_t i : {2, 3, 4, 2})
    font->undo->Push(font->glyphs.data()[i], i, 0);
  // Deliberately unsorted: after glyph 2 goes, the result must be 4, 3, which shows that the order
  // is kept.
  for (int32_t i : {2, 4, 3})
    font->collection.Append(&i, 1);
  font->chart_mode = FONT::kIndexMode;
  font->BuildIndexCodeMap();
  return font;
}

TEST(InsertGlyphAtIndexCode, ReplaceKeepsEveryOtherReference) {
  auto font = IndexFont();
  GLYPH* inserted = NewGlyph("new");
  Listener listener(*font);

  // The new glyph takes over index 2 itself, so glyphs 3 and 4 keep their numbers. References to
  // the old glyph are dropped rather than passed on to a different glyph.
  EXPECT_EQ(font->InsertGlyphAtIndexCode(2, inserted, FONT::kReplace, -1), 2);

  EXPECT_EQ(font->GlyphCount(), 5);
  EXPECT_EQ(font->glyphs.data()[2], inserted);
  // The name is generated from the code; the "new" it came with is not kept.
  EXPECT_EQ(NameOf(*font, 2), "_2");
  EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{1, 3, 4}));
  // The component of the replaced glyph became its outline; the other stays.
  EXPECT_EQ(ComponentIndexes(*font->glyphs.data()[4]), (std::vector<int32_t>{3}));
  // The first node is glyph 4's own; the second is the outline of g2, copied in before that glyph
  // was deleted.
  EXPECT_EQ(fixtures::Describe(*font->glyphs.data()[4]), "move 4,0 | move 2,0");
  EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Collection(*font), (std::vector<int32_t>{4, 3}));
  EXPECT_EQ(listener.notices, (std::vector<Notice>{Removed(2)}));
  EXPECT_EQ(font->last_code, 4);
  ExpectIndexesValid(*font);
}

TEST(InsertGlyphAtIndexCode, WithoutReplaceTheOldGlyphMovesToTheEnd) {
  auto font = IndexFont();
  GLYPH* inserted = NewGlyph("g2");  // its own name gives way to a generated one
  EXPECT_EQ(font->InsertGlyphAtIndexCode(1, inserted, 0, -1), 1);
  EXPECT_EQ(font->GlyphCount(), 6);
  EXPECT_EQ(font->glyphs.data()[1], inserted);
  EXPECT_EQ(NameOf(*font, 5), "g1");
  EXPECT_EQ(NameOf(*font, 1), "_1");
  // Kerning follows the old glyph to its new place: key 1 becomes 5, and the inserted glyph
  // inherits nothing.
  EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{5, 2, 3, 4}));
  EXPECT_EQ(font->last_code, 5);
  EXPECT_EQ(font->GlyphIndexAtCode(5), 5);
  ExpectIndexesValid(*font);
}

TEST(InsertGlyphAtIndexCode, BeyondTheTableAndRefusals) {
  auto font = IndexFont();
  GLYPH* inserted = NewGlyph(nullptr);
  // The table has no holes, so code 9 is not honoured: the glyph is appended at index 5, the next
  // free one, and that index is returned.
  EXPECT_EQ(font->InsertGlyphAtIndexCode(9, inserted, FONT::kReplace, -1), 5);
  EXPECT_EQ(font->glyphs.data()[5], inserted);
  EXPECT_EQ(font->last_code, 5);

  // A refused insert leaves ownership with the caller, so the glyph is held by a unique_ptr here.
  // The three calls pass an index that is not the glyph's, a negative code and a null glyph.
  std::unique_ptr<GLYPH> other(NewGlyph("o"));
  EXPECT_EQ(font->InsertGlyphAtIndexCode(1, other.get(), 0, 0), -1);
  EXPECT_EQ(font->InsertGlyphAtIndexCode(-1, other.get(), 0, -1), -1);
  EXPECT_EQ(font->InsertGlyphAtIndexCode(1, nullptr, 0, -1), -1);
  EXPECT_EQ(font->GlyphCount(), 6);
  EXPECT_STREQ(other->Name(), "o");
}

// ---- inserting in the Unicode modes ----

// A range chart A..Z: glyph 0 "A" carries A, glyph 1 "B" carries B, glyph 2
// "n" has no value (a private-use cell at 26). Glyph 2 kerns with 0 and 1;
// glyph 0 is made of glyph 1.
std::unique_ptr<FONT> RangeFont() {
  auto font = MakeFont({"A", "B", "n"});
  Give(*font, 0, {0x41});
  Give(*font, 1, {0x42});
  Kern(*font, 2, {0, 1});
  AddComponent(*font, 0, 1);
  // Cells 0 to 25 are the letters, of which 0 and 1 are filled. The glyph without a value follows
  // at 26, so last_code is 26.
  font->BuildUnicodeCodeMap(0x41, 0x5A, nullptr);
  return font;
}

TEST(InsertGlyphAtUnicodeCode, AboveTheLastCodeGoesToANewPrivateUseCell) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"fresh", "fresh"}, {"A", "_27"}, {nullptr, "_27"}};
  for (const Case& c : cases) {
    auto font = RangeFont();
    ASSERT_EQ(font->last_code, 26);
    GLYPH* inserted = NewGlyph(c.name);
    inserted->AddUnicode(0x1234);  // dropped on entry
    // The requested code 40 only says "past the end": the cell is created at last_code + 1 = 27. A
    // name that is missing or already taken is replaced by one built from 27, not from 40.
    EXPECT_EQ(font->InsertGlyphAtUnicodeCode(40, inserted, 0, -1), 3);
    EXPECT_EQ(font->glyphs.data()[3], inserted);
    EXPECT_EQ(NameOf(*font, 3), c.expected);
    EXPECT_TRUE(Values(*font, 3).empty());
    EXPECT_EQ(font->last_code, 27);
    EXPECT_EQ(font->code_map[27], kPua + 1);
    EXPECT_EQ(font->GlyphIndexAtCode(27), 3);
    ExpectIndexesValid(*font);
  }
}

TEST(InsertGlyphAtUnicodeCode, WithoutAFreePrivateUseValueTheGlyphIsAddedUnmapped) {
  auto font = RangeFont();
  ExhaustPrivateUse(*font, 2);
  GLYPH* inserted = NewGlyph("fresh");
  // Running out of private-use values is no failure here: index 3 comes back and the font holds
  // the glyph, but no cell shows it.
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(40, inserted, 0, -1), 3);
  EXPECT_EQ(font->GlyphCount(), 4);
  EXPECT_EQ(font->last_code, 26);
  EXPECT_EQ(font->FindCodeOfGlyph(3), -1);
}

TEST(InsertGlyphAtUnicodeCode, ReplaceANewGlyphInPlace) {
  auto font = RangeFont();
  font->undo->Push(font->glyphs.data()[1], 1, 0);
  font->undo->Push(font->glyphs.data()[2], 2, 0);
  GLYPH* inserted = NewGlyph("other");
  Listener listener(*font);

  // Glyph 1 had 0x42 alone, so it is deleted and the newcomer takes its index, name and value. No
  // other glyph is renumbered, which is why a single notice is expected.
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, inserted, FONT::kReplace, -1), 1);

  EXPECT_EQ(font->GlyphCount(), 3);
  EXPECT_EQ(font->glyphs.data()[1], inserted);
  EXPECT_EQ(NameOf(*font, 1), "B");
  EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x42}));
  EXPECT_EQ(NameAt(*font, 1), "B");
  EXPECT_EQ(Keys(*font->glyphs.data()[2]), (std::vector<int32_t>{0}));
  // Glyph 0 was built from the replaced glyph, so that outline is merged into it after its own
  // node.
  EXPECT_EQ(fixtures::Describe(*font->glyphs.data()[0]), "move 0,0 | move 1,0");
  EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{2}));
  EXPECT_EQ(listener.notices, (std::vector<Notice>{Removed(1)}));
  ExpectIndexesValid(*font);
}

TEST(InsertGlyphAtUnicodeCode, ReplaceOnlyTakesTheCellsValueFromAGlyphShownElsewhere) {
  // "A" also carries Alpha, outside the range: the cell's replacement must
  // not take it out of the font.
  NoNameTable noNames;
  auto font = MakeFont({"A", "B"});
  Give(*font, 0, {0x41, 0x391});
  Give(*font, 1, {0x42});
  font->BuildUnicodeCodeMap(0x41, 0x5A, nullptr);
  GLYPH* inserted = NewGlyph("other");
  Listener listener(*font);

  // Glyph 0 still carries 0x391 and has to survive, so the new glyph cannot use its index and is
  // appended at 2.
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(0, inserted, FONT::kReplace, -1), 2);

  ASSERT_EQ(font->GlyphCount(), 3);
  EXPECT_EQ(font->glyphs.data()[2], inserted);
  EXPECT_EQ(Values(*font, 0), (std::vector<uint16_t>{0x391}));
  EXPECT_EQ(fixtures::Describe(*font->glyphs.data()[0]), "move 0,0") << "the old outline";
  EXPECT_NE(NameOf(*font, 0), "A") << "the name went with the cell";
  // Glyph names are unique, so the old glyph has to be renamed before the new one can be called A.
  EXPECT_EQ(NameOf(*font, 2), "A");
  EXPECT_EQ(Values(*font, 2), (std::vector<uint16_t>{0x41}));
  EXPECT_EQ(font->GlyphIndexAtCode(0), 2);
  EXPECT_EQ(font->unicode_map[0x391], 0);
  EXPECT_EQ(font->unicode_map[0x41], 2);
  EXPECT_TRUE(listener.notices.empty());
  ExpectIndexesValid(*font);
}

TEST(InsertGlyphAtUnicodeCode, WithoutReplaceTheShownGlyphMovesAsideUnderAUniqueName) {
  auto font = RangeFont();
  font->glyphs.data()[2]->SetName("_27");  // the name a plain format would repeat
  // SetName on the glyph bypasses the font, so its name lookup has to be marked stale; otherwise
  // the search for a free name could miss this _27.
  font->InvalidateNameIndex();
  GLYPH* inserted = NewGlyph("other");

  // B is sent to cell 27, where the plain name would be _27. Glyph 2 holds that name, so the next
  // free one, _28, is used, while the cell itself remains 27.
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, inserted, 0, -1), 3);

  EXPECT_EQ(Names(*font), (std::vector<std::string>{"A", "_28", "_27", "B"}));
  EXPECT_EQ(Values(*font, 3), (std::vector<uint16_t>{0x42}));
  EXPECT_TRUE(Values(*font, 1).empty());
  EXPECT_EQ(NameAt(*font, 1), "B");
  EXPECT_EQ(font->last_code, 27);
  EXPECT_EQ(font->GlyphIndexAtCode(27), 1);
  ExpectIndexesValid(*font);
}

TEST(InsertGlyphAtUnicodeCode, ReplaceWithAGlyphOfTheFont) {
  {
    // The shown glyph had one value: it goes, and the moved glyph follows.
    auto font = RangeFont();
    Listener listener(*font);
    // The last argument is the glyph's present index. Deleting glyph 1 shifts it from 2 to 1, so
    // the returned index differs from the one passed in.
    EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, font->glyphs.data()[2], FONT::kReplace, 2), 1);
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x42}));
    EXPECT_EQ(font->GlyphIndexAtCode(1), 1);
    EXPECT_EQ(font->GlyphIndexAtCode(26), -1);  // its old private-use cell
    EXPECT_EQ(listener.notices, (std::vector<Notice>{Removed(1), Moved(1, -1), Moved(2, 1)}));
    ExpectIndexesValid(*font);
  }
  {
    // Two values: it keeps the other one and a name of its own.
    auto font = RangeFont();
    Give(*font, 1, {0x62});
    // Glyph 1 keeps 0x62 and is not deleted, so nothing is renumbered and the moved glyph is still
    // at 2. It takes the name B, which forces a new name on glyph 1.
    EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, font->glyphs.data()[2], FONT::kReplace, 2), 2);
    EXPECT_EQ(font->GlyphCount(), 3);
    EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x62}));
    EXPECT_EQ(NameOf(*font, 2), "B");
    EXPECT_NE(NameOf(*font, 1), "B");
    EXPECT_EQ(font->GlyphIndexAtCode(1), 2);
    ExpectIndexesValid(*font);
  }
}

TEST(InsertGlyphAtUnicodeCode, IntoAnEmptyChartCell) {
  NoNameTable noNames;
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"fresh", "fresh"}, {"A", "_0046h"}, {nullptr, "_5"}};
  for (const Case& c : cases) {
    auto font = RangeFont();
    GLYPH* inserted = NewGlyph(c.name);
    // Cell 5 is 0x41 + 5 = 0x46. The fallback names differ: a taken name is replaced by one built
    // from the value, _0046h, and a missing one by one built from the code, _5. The cell lies
    // inside the chart, so last_code stays at 26.
    EXPECT_EQ(font->InsertGlyphAtUnicodeCode(5, inserted, 0, -1), 3);
    EXPECT_EQ(Values(*font, 3), (std::vector<uint16_t>{0x46}));
    EXPECT_EQ(NameOf(*font, 3), c.expected);
    EXPECT_EQ(font->GlyphIndexAtCode(5), 3);
    EXPECT_EQ(font->last_code, 26);
    ExpectIndexesValid(*font);
  }
}

TEST(InsertGlyphAtUnicodeCode, AGlyphAlreadyShownThereStaysAsItIs) {
  auto font = RangeFont();
  // The glyph already fills the cell, so the call returns its index without changes. With kReplace
  // this matters most: otherwise the glyph would be deleted to make room for itself.
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, font->glyphs.data()[1], FONT::kReplace, 1), 1);
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, font->glyphs.data()[1], 0, 1), 1);
  EXPECT_EQ(Values(*font, 1), (std::vector<uint16_t>{0x42}));
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"A", "B", "n"}));
  EXPECT_EQ(font->last_code, 26);
  // An index that is not the glyph's is refused.
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, font->glyphs.data()[1], 0, 0), -1);
  EXPECT_EQ(font->InsertGlyphAtUnicodeCode(1, font->glyphs.data()[1], 0, 7), -1);
}

}  // namespace
