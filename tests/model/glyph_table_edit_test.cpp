/*
 * Checks the FONT calls that edit the glyph table: removing, reordering, swapping, moving and
 * adding glyphs, along with the remap table and the cached cell images. Kerning keys, components,
 * undo records, the collection and the code maps refer to glyphs by table index, so an edit has to
 * renumber them together with the table. A typical test builds a font with MakeFont, plants
 * indexes in these holders, attaches a Listener, makes one edit and compares every holder it
 * planted. In the expected notices, code 1 names a removed glyph, 2 an old and a new index, and 3
 * a whole old-to-new table, with -1 for a glyph that is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/undo.h"
#include "support/font_notices.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::Collection;
using fixtures::Listener;
using fixtures::Notice;
using fixtures::UndoGlyphs;

using fixtures::AddNode;
using fixtures::ComponentIndexes;

// A font of n one-master glyphs named g0, g1, ...; glyph i has a one-node
// outline at (i, 0) so that a decomposed component shows whose outline it got.
std::unique_ptr<FONT> MakeFont(int n) {
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < n; ++i) {
    // The table holds raw pointers to glyphs made with new; a test that empties a slot by hand
    // deletes the glyph and then stores null.
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    AddNode(*g, nMOVE, {{i, 0}});
    font->glyphs.Append(&g, 1);
  }
  return font;
}

// The glyph names in table order, "-" for an empty slot.
std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.glyphs.count; ++i) {
    const GLYPH* g = font.glyphs.data()[i];
    // An unnamed glyph gives an empty string, which keeps it apart from an empty slot.
    out.push_back(!g ? "-" : g->Name() ? g->Name() : "");
  }
  return out;
}

// The keys are indexes of the glyphs this one is kerned with, in stored order, so a comparison
// checks their order too.
std::vector<int32_t> Keys(const GLYPH& g) {
  return std::vector<int32_t>(g.kerningKeys.data(), g.kerningKeys.data() + g.kerningKeys.count);
}

void Kern(FONT& font, int32_t left, std::initializer_list<int32_t> keys) {
  // The values count up from 10 so that the pairs of one call differ. The glyph at left must
  // exist, because the slot is used unchecked.
  int16_t value = 10;
  for (int32_t key : keys)
    font.glyphs.data()[left]->SetKerningPair(key, value++, 0, 1, 0);
}

void AddComponent(FONT& font, int32_t owner, int32_t index) {
  GLYPH& g = *font.glyphs.data()[owner];
  // The component list is created on first use. Only the index is set, and the expected outlines
  // show that such a component lands at its glyph's own coordinates.
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.index = index;
  g.components->Append(&c, 1);
}

// Pushes one record per index in the order given; an index may repeat, which gives one glyph
// several records.
void SaveUndo(FONT& font, std::initializer_list<int32_t> indexes) {
  for (int32_t i : indexes)
    font.undo->Push(font.glyphs.data()[i], i, 0);
}

void SetCollection(FONT& font, std::initializer_list<int32_t> indexes) {
  for (int32_t i : indexes)
    font.collection.Append(&i, 1);
}

// Copies the map over its full count, so a comparison covers its length as well as its entries.
std::vector<int32_t> CodeMap(const FONT& font) {
  return std::vector<int32_t>(font.code_map.data(), font.code_map.data() + font.code_map.count);
}

// A names-mode code map in which code c shows glyph c.
void IdentityNamesMap(FONT& font) {
  // The mode, the built flag, the entries and the last code have to agree with each other.
  // last_code is an index, not a count: 5 for a font of six glyphs.
  font.chart_mode = FONT::kNamesMode;
  font.code_map_built = 1;
  for (int32_t c = 0; c < font.glyphs.count; ++c)
    font.code_map[c] = c;
  font.last_code = font.glyphs.count - 1;
}

// A Unicode-mode map: glyph i carries values[i] (0: none) and shows at code i.
void UnicodeMap(FONT& font, int mode, const std::vector<int32_t>& values) {
  // The two maps run in different directions: unicode_map takes a value to a glyph index and
  // code_map takes a code to a value. With values {0x41, 0x42}, unicode_map[0x42] is 1 and
  // code_map[1] is 0x42.
  font.chart_mode = mode;
  font.code_map_built = 1;
  font.unicode_map = std::make_unique<int32_t[]>(65536);
  // make_unique leaves zeros, and 0 is a valid glyph index, so the unused entries have to be set
  // to -1.
  std::fill(font.unicode_map.get(), font.unicode_map.get() + 65536, -1);
  for (int32_t i = 0; i < int32_t(values.size()); ++i) {
    if (!values[size_t(i)]) continue;
    font.glyphs.data()[i]->AddUnicode(uint16_t(values[size_t(i)]));
    font.unicode_map[size_t(values[size_t(i)])] = i;
    font.code_map[i] = values[size_t(i)];
  }
  font.last_code = int32_t(values.size()) - 1;
}

// ---- RemoveGlyphs ----

TEST(RemoveGlyphs, RenumbersEveryHolderAndDecomposesComponentsOfRemovedGlyphs) {
  // With glyph 3 removed, the keys {5, 3, 2} become {4, 2}: 3 is dropped, 5 moves down and 2
  // stays. The undo records {9, 3, 2, 3} lose both entries for 3 and become {8, 2}.
  auto font = MakeFont(10);
  Kern(*font, 0, {5, 3, 2});
  AddComponent(*font, 7, 3);
  AddComponent(*font, 7, 8);
  SaveUndo(*font, {9, 3, 2, 3});
  SetCollection(*font, {9, 3, 1});
  // Attached after the setup and right before the edit, so the notices recorded belong to the edit
  // alone.
  Listener listener(*font);

  ASSERT_EQ(font->RemoveGlyphs(3, 3), 1);

  EXPECT_EQ(font->GlyphCount(), 9);
  EXPECT_EQ(Names(*font),
            (std::vector<std::string>{"g0", "g1", "g2", "g4", "g5", "g6", "g7", "g8", "g9"}));
  EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{4, 2}));
  // Old glyph 7 is now 6: its component of glyph 3 became glyph 3's outline,
  // its component of glyph 8 now names 7.
  const GLYPH& composite = *font->glyphs.data()[6];
  EXPECT_EQ(ComponentIndexes(composite), (std::vector<int32_t>{7}));
  // The composite's own node stays first and the decomposed one is added behind it; its x of 3
  // shows that it came from old glyph 3.
  EXPECT_EQ(fixtures::Describe(composite), "move 7,0 | move 3,0");
  EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{8, 2}));
  EXPECT_EQ(Collection(*font), (std::vector<int32_t>{8, 1}));
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{1, {3}}}));
  // The glyph is told about while it is still in the table.
  EXPECT_EQ(listener.countsSeen, (std::vector<int32_t>{10}));
}

TEST(RemoveGlyphs, RangeSkipsEmptySlotsInItsNotices) {
  auto font = MakeFont(6);
  // Leaves a table of six slots with a hole at 3, inside the range to be removed.
  delete font->glyphs.data()[3];
  font->glyphs.data()[3] = nullptr;
  Kern(*font, 5, {1, 2, 4, 5});
  Listener listener(*font);

  ASSERT_EQ(font->RemoveGlyphs(2, 4), 1);

  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g5"}));
  // Three slots go, the empty one included, so old glyph 5 ends up at 5 - 3 = 2. Its keys 2 and 4
  // disappear, 1 stays, and the key naming itself follows it to 2.
  EXPECT_EQ(Keys(*font->glyphs.data()[2]), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{1, {2}}, {1, {4}}}));
}

TEST(RemoveGlyphs, RemovingTheOnlyGlyphFreesTheTable) {
  auto font = MakeFont(1);
  ASSERT_EQ(font->RemoveGlyphs(0, 0), 1);
  EXPECT_EQ(font->GlyphCount(), 0);
  // A capacity of 0 and a null pointer tell a freed table from one that was merely counted down to
  // 0.
  EXPECT_EQ(font->glyphs.capacity, 0);
  EXPECT_EQ(font->glyphs.data(), nullptr);
}

TEST(RemoveGlyphs, ShrinksSpareCapacity) {
  auto font = MakeFont(200);
  ASSERT_EQ(font->RemoveGlyphs(10, 189), 1);
  EXPECT_EQ(font->GlyphCount(), 20);
  // Removing 180 of 200 glyphs may leave no more spare room than one growth step. Index 10 then
  // holds old glyph 10 + 180 = 190.
  EXPECT_LE(font->glyphs.capacity - font->glyphs.count, font->glyphs.growBy);
  EXPECT_EQ(font->glyphs.data()[10]->Name(), std::string("g190"));
}

TEST(RemoveGlyphs, RefusesRangesOutsideTheTable) {
  const struct {
    const char* name;
    int32_t first, last;
  } cases[] = {
      {"negative first", -1, 0},    {"reversed", 3, 2},         {"last at the count", 4, 5},
      {"first at the count", 5, 5}, {"far beyond", 0, 1 << 30},
  };
  for (const auto& c : cases) {
    auto font = MakeFont(5);
    // Index 4, the last valid one, is planted in each holder, so an edit done in part before the
    // refusal would drop or shift it. The range 4 to 5 even starts on a valid glyph, so its end
    // has to be checked before anything changes.
    Kern(*font, 0, {4});
    SaveUndo(*font, {4});
    SetCollection(*font, {4});
    Listener listener(*font);
    EXPECT_EQ(font->RemoveGlyphs(c.first, c.last), 0) << c.name;
    EXPECT_EQ(font->GlyphCount(), 5) << c.name;
    EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{4})) << c.name;
    EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{4})) << c.name;
    EXPECT_EQ(Collection(*font), (std::vector<int32_t>{4})) << c.name;
    EXPECT_TRUE(listener.notices.empty()) << c.name;
  }
}

TEST(RemoveGlyphs, LargeRangeFromALargeFontKeepsReferencesRight) {
  constexpr int32_t n = 4000;
  auto font = MakeFont(n);
  // Every glyph kerns with its neighbours on both sides.
  for (int32_t i = 0; i < n; ++i)
    Kern(*font, i, {(i + n - 1) % n, (i + 1) % n});
  ASSERT_EQ(font->RemoveGlyphs(1000, 1999), 1);
  ASSERT_EQ(font->GlyphCount(), n - 1000);
  // Old 999 had keys 998 and 1000, and 1000 is gone. Old 2000 loses 1999, and its 2001 becomes
  // 1001. The last glyph, old 3999, now sits at 2999, where its 3998 becomes 2998 and its wrapped
  // key 0 stays.
  EXPECT_EQ(Keys(*font->glyphs.data()[999]), (std::vector<int32_t>{998}));
  EXPECT_EQ(Keys(*font->glyphs.data()[1000]), (std::vector<int32_t>{1001}));  // old 2000
  EXPECT_EQ(Keys(*font->glyphs.data()[n - 1001]), (std::vector<int32_t>{n - 1002, 0}));
}

// ---- DeleteCodes ----

TEST(DeleteCodes, NamesModeRemovesChosenCellsGlyphsAndRenumbers) {
  auto font = MakeFont(6);
  IdentityNamesMap(*font);
  Kern(*font, 5, {4, 1});
  AddComponent(*font, 0, 3);
  SaveUndo(*font, {4, 1});
  SetCollection(*font, {1, 4, 5});
  Listener listener(*font);
  // Bit c stands for code c itself, not for its distance from the start of the range. Bits 1 and 3
  // therefore choose g1 and g3, while glyphs 2 and 4 stay although the range covers them.
  const uint32_t chosen[1] = {(1u << 1) | (1u << 3)};

  ASSERT_EQ(font->DeleteCodes(1, 4, chosen, 1), 1);

  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g2", "g4", "g5"}));
  // Old glyph 5 is now at 3. Its key 4 became 2, because two glyphs below it went, and its key 1
  // was dropped.
  EXPECT_EQ(Keys(*font->glyphs.data()[3]), (std::vector<int32_t>{2}));
  EXPECT_EQ(ComponentIndexes(*font->glyphs.data()[0]), std::vector<int32_t>{});
  EXPECT_EQ(fixtures::Describe(*font->glyphs.data()[0]), "move 0,0 | move 3,0");
  EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{2}));
  EXPECT_EQ(Collection(*font), (std::vector<int32_t>{2, 3}));
  // The whole table is announced first, then one pair for each glyph whose index changed or that
  // is gone; glyph 0 kept its index and gets no pair.
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{3, {0, -1, 1, -1, 2, 3}},
                                                   {2, {1, -1}},
                                                   {2, {2, 1}},
                                                   {2, {3, -1}},
                                                   {2, {4, 2}},
                                                   {2, {5, 3}}}));
}

TEST(DeleteCodes, UnicodeModesDeleteAGlyphOnlyWithAllOfItsCells) {
  // Glyph 1 carries U+0041 and U+0391 and shows at codes 1 and 2.
  const struct {
    const char* name;
    int32_t first, last;
    uint32_t chosen;  // 0: every code of the range
    std::vector<std::string> names;
    std::vector<std::vector<uint16_t>> values;
  } cases[] = {
      {"one of two cells", 1, 1, 0, {"g0", "g1", "g2"}, {{0x78}, {0x391}, {0x79}}},
      {"the other cell", 2, 2, 0, {"g0", "g1", "g2"}, {{0x78}, {0x41}, {0x79}}},
      {"both cells", 1, 2, 0, {"g0", "g2"}, {{0x78}, {0x79}}},
      {"chosen cells only", 0, 3, (1u << 2) | (1u << 3), {"g0", "g1"}, {{0x78}, {0x41}}},
  };
  for (int mode : {FONT::kUnicodeRangeMode, FONT::kCodepageMode}) {
    for (const auto& c : cases) {
      auto font = MakeFont(3);
      font->glyphs.data()[0]->AddUnicode(0x78);
      font->glyphs.data()[1]->AddUnicode(0x41);
      font->glyphs.data()[1]->AddUnicode(0x391);
      font->glyphs.data()[2]->AddUnicode(0x79);
      font->chart_mode = mode;
      font->code_map_built = 1;
      font->unicode_map = std::make_unique<int32_t[]>(65536);
      std::fill(font->unicode_map.get(), font->unicode_map.get() + 65536, -1);
      // Each row is a value and the glyph carrying it, and the row number is the code. Deleting
      // code 1 only takes 0x41 from glyph 1; deleting codes 1 and 2 takes its last value too, and
      // the glyph goes with it.
      const int32_t cells[][2] = {{0x78, 0}, {0x41, 1}, {0x391, 1}, {0x79, 2}};
      for (int32_t code = 0; code < 4; ++code) {
        font->code_map[code] = cells[code][0];
        font->unicode_map[size_t(cells[code][0])] = cells[code][1];
      }
      font->last_code = 3;
      const uint32_t chosen[1] = {c.chosen};

      // A null set selects the whole range, which is what the cases marked 0 expect, so 0 is
      // turned into null rather than passed as a set without bits.
      ASSERT_EQ(font->DeleteCodes(c.first, c.last, c.chosen ? chosen : nullptr, 1), 1);

      EXPECT_EQ(Names(*font), c.names) << c.name << " mode " << mode;
      std::vector<std::vector<uint16_t>> values;
      for (int32_t i = 0; i < font->GlyphCount(); ++i) {
        values.emplace_back();
        for (int k = 0; k < font->glyphs.data()[i]->UnicodeCount(); ++k)
          values.back().push_back(font->glyphs.data()[i]->GetUnicode(k));
      }
      // In the last case the range covers every code but only 2 and 3 are chosen: glyph 1 loses
      // 0x391 and keeps 0x41, while glyph 2 loses its only value and is deleted.
      EXPECT_EQ(values, c.values) << c.name << " mode " << mode;
    }
  }
}

TEST(DeleteCodes, CellValueTheGlyphLacksTakesItsFirstValue) {
  auto font = MakeFont(1);
  font->glyphs.data()[0]->AddUnicode(0x41);
  font->glyphs.data()[0]->AddUnicode(0x42);
  font->chart_mode = FONT::kUnicodeRangeMode;
  font->code_map_built = 1;
  font->unicode_map = std::make_unique<int32_t[]>(65536);
  std::fill(font->unicode_map.get(), font->unicode_map.get() + 65536, -1);
  font->unicode_map[0x43] = 0;  // a stale entry: the glyph no longer carries U+0043
  font->code_map[0] = 0x43;
  font->last_code = 0;

  // The cell's value 0x43 is not among the glyph's 0x41 and 0x42, yet deleting the cell still
  // costs the glyph one value. The first one goes, and since 0x42 is left the glyph stays.
  ASSERT_EQ(font->DeleteCodes(0, 0, nullptr, 0), 1);

  ASSERT_EQ(font->GlyphCount(), 1);
  EXPECT_EQ(font->glyphs.data()[0]->UnicodeCount(), 1);
  EXPECT_EQ(font->glyphs.data()[0]->GetUnicode(0), 0x42);
}

TEST(DeleteCodes, DeletingEveryGlyphFreesTheTable) {
  auto font = MakeFont(3);
  IdentityNamesMap(*font);
  // A range wider than the map is cut to it.
  ASSERT_EQ(font->DeleteCodes(-5, 1 << 30, nullptr, 0), 1);
  EXPECT_EQ(font->GlyphCount(), 0);
  EXPECT_EQ(font->glyphs.data(), nullptr);
}

TEST(DeleteCodes, RefusesABitSetThatStopsShortOfTheLastCode) {
  // The bit sets are heap blocks of exactly their words, so reading past the
  // last one is caught.
  const struct {
    const char* name;
    int32_t first, last;
    int32_t words;  // the bit set's length, every bit set
    int32_t given;  // the length the call is told
  } cases[] = {
      {"one word for codes up to 39", 0, 39, 1, 1},
      {"a range inside the second word", 33, 39, 1, 1},
      {"a length the set does not have", 0, 39, 1, -1},
  };
  // Code 39 lies in word 39 / 32 = 1, the second one, so a one-word set falls short in each case.
  // The check depends on the end of the range, which is why a range lying wholly in the missing
  // word is tried as well.
  for (const auto& c : cases) {
    auto font = MakeFont(40);
    IdentityNamesMap(*font);
    // The record for glyph 35 must survive the refusal; had every chosen glyph been deleted, it
    // would be gone.
    SaveUndo(*font, {35});
    Listener listener(*font);
    auto chosen = std::make_unique<uint32_t[]>(size_t(c.words));
    std::fill(chosen.get(), chosen.get() + c.words, ~uint32_t(0));

    EXPECT_EQ(font->DeleteCodes(c.first, c.last, chosen.get(), c.given), 0) << c.name;

    EXPECT_EQ(font->GlyphCount(), 40) << c.name;
    EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{35})) << c.name;
    EXPECT_TRUE(listener.notices.empty()) << c.name;
  }

  // A set that reaches the last code is enough, whatever lies beyond the map.
  auto font = MakeFont(40);
  IdentityNamesMap(*font);
  const auto chosen = std::make_unique<uint32_t[]>(2);
  // Code 38 is bit 6 of the second word. make_unique clears the first word, so codes 30 and 31
  // stay unchosen and exactly one glyph goes.
  chosen[1] = uint32_t(1) << (38 - 32);
  EXPECT_EQ(font->DeleteCodes(30, 63, chosen.get(), 2), 1);
  EXPECT_EQ(font->GlyphCount(), 39);
  EXPECT_EQ(font->DeleteCodes(5, 4, chosen.get(), 0), 1);  // an empty range reads no bits
  EXPECT_EQ(font->GlyphCount(), 39);
}

// ---- ReorderGlyphs ----

TEST(ReorderGlyphs, IdentityChangesNothing) {
  auto font = MakeFont(4);
  IdentityNamesMap(*font);
  Kern(*font, 0, {3, 1});
  SaveUndo(*font, {2});
  // The pointers are kept because they show that the very same objects stay in their slots; names
  // alone would not reveal a glyph replaced by a copy.
  std::vector<GLYPH*> before(font->glyphs.data(), font->glyphs.data() + 4);
  const int32_t order[] = {0, 1, 2, 3};

  ASSERT_EQ(font->ReorderGlyphs(order, 4), 1);

  EXPECT_EQ(std::vector<GLYPH*>(font->glyphs.data(), font->glyphs.data() + 4), before);
  EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{2}));
  EXPECT_EQ(CodeMap(*font), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(ReorderGlyphs, RenumbersEveryHolderThroughTheInverse) {
  const int32_t order[] = {3, 0, 2, 1};  // new i holds old order[i]
  // order leads from new to old and inverse from old to new: order[0] is 3, so inverse[3] is 0.
  // Holders store old indexes and so go through the inverse, which turns key 1 into inverse[1] =
  // 3.
  const std::vector<int32_t> inverse = {1, 3, 2, 0};
  for (int mode : {FONT::kNamesMode, FONT::kUnicodeRangeMode, FONT::kIndexMode}) {
    auto font = MakeFont(4);
    if (mode == FONT::kUnicodeRangeMode)
      UnicodeMap(*font, mode, {0x41, 0x42, 0x43, 0x44});
    else
      IdentityNamesMap(*font);
    // Set again here because IdentityNamesMap leaves the font in names mode, while the index case
    // needs its own.
    font->chart_mode = mode;
    Kern(*font, 0, {1, 3});
    AddComponent(*font, 2, 1);
    SaveUndo(*font, {1, 3});
    SetCollection(*font, {3, 0});
    Listener listener(*font);

    ASSERT_EQ(font->ReorderGlyphs(order, 4), 1) << mode;

    EXPECT_EQ(Names(*font), (std::vector<std::string>{"g3", "g0", "g2", "g1"})) << mode;
    // Old glyph 0 has moved to slot 1, so its keys are read there.
    EXPECT_EQ(Keys(*font->glyphs.data()[1]), (std::vector<int32_t>{3, 0})) << mode;
    EXPECT_EQ(ComponentIndexes(*font->glyphs.data()[2]), (std::vector<int32_t>{3})) << mode;
    EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{3, 0})) << mode;
    EXPECT_EQ(Collection(*font), (std::vector<int32_t>{0, 1})) << mode;
    EXPECT_EQ(listener.notices, (std::vector<Notice>{{3, inverse}})) << mode;
    // What changes depends on what the map stores. In names mode it holds glyph indexes, so each
    // entry is renumbered; in Unicode mode code_map holds values and stays, and unicode_map is
    // renumbered instead.
    if (mode == FONT::kNamesMode) {
      EXPECT_EQ(CodeMap(*font), inverse);
    } else if (mode == FONT::kUnicodeRangeMode) {
      for (int32_t v = 0; v < 4; ++v)
        EXPECT_EQ(font->unicode_map[size_t(0x41 + v)], inverse[size_t(v)]) << v;
      EXPECT_EQ(CodeMap(*font), (std::vector<int32_t>{0x41, 0x42, 0x43, 0x44}));
    } else {
      EXPECT_EQ(CodeMap(*font), (std::vector<int32_t>{0, 1, 2, 3}));  // code i shows index i
    }
  }
}

TEST(ReorderGlyphs, SortedSearchByNameFindsTheMovedGlyph) {
  auto font = MakeFont(0);
  for (const char* name : {"d", "b", "a", "c"}) {
    auto* g = new GLYPH(1);
    g->SetName(name);
    font->glyphs.Append(&g, 1);
  }
  int32_t found = -1;
  ASSERT_EQ(font->FindGlyphByName("a", &found, 1), 1);  // builds the sorted index
  EXPECT_EQ(found, 2);
  // Old slots 2, 1, 3 and 0 hold a, b, c and d, so this order sorts the table by name. A sorted
  // index left over from before the move would still give 2 for a.
  const int32_t byName[] = {2, 1, 3, 0};

  ASSERT_EQ(font->ReorderGlyphs(byName, 4), 1);

  for (int32_t i = 0; i < 4; ++i) {
    const std::string name(1, char('a' + i));
    ASSERT_EQ(font->FindGlyphByName(name.c_str(), &found, 1), 1) << name;
    EXPECT_EQ(found, i) << name;
  }
}

TEST(ReorderGlyphs, NegativeEntryEmptiesItsSlotAndRemovesTheUnnamedGlyph) {
  auto font = MakeFont(3);
  IdentityNamesMap(*font);
  Kern(*font, 0, {1, 2});
  AddComponent(*font, 2, 1);
  SaveUndo(*font, {1, 0, 1});
  SetCollection(*font, {1, 2});
  Listener listener(*font);
  // No entry names old glyph 1, so it is removed, while slot 1 stays in the table as an empty one.
  // Old 2 goes to 0 and old 0 to 2, so the old-to-new table happens to equal the order itself.
  const int32_t order[] = {2, -1, 0};

  ASSERT_EQ(font->ReorderGlyphs(order, 3), 1);

  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g2", "-", "g0"}));
  // Old glyph 0 kerned with 1 and 2: key 1 goes with its glyph and key 2 becomes 0. In the same
  // way the undo records {1, 0, 1} shrink to {2} and the collection {1, 2} to {0}.
  EXPECT_EQ(Keys(*font->glyphs.data()[2]), (std::vector<int32_t>{0}));
  EXPECT_EQ(ComponentIndexes(*font->glyphs.data()[0]), std::vector<int32_t>{});
  // The removed glyph was a component of g2, so its outline is copied into g2 before it goes, as
  // RemoveGlyphs does.
  EXPECT_EQ(fixtures::Describe(*font->glyphs.data()[0]), "move 2,0 | move 1,0");
  EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{2}));
  EXPECT_EQ(Collection(*font), (std::vector<int32_t>{0}));
  EXPECT_EQ(CodeMap(*font), (std::vector<int32_t>{2, -1, 0}));
  EXPECT_EQ(listener.notices, (std::vector<Notice>{{3, {2, -1, 0}}}));
}

TEST(ReorderGlyphs, RefusesWhatIsNotAPermutation) {
  // Each order is a heap block of exactly its entries, so reading past the
  // last one is caught.
  const struct {
    const char* name;
    std::vector<int32_t> order;  // empty: no order at all
  } cases[] = {
      {"no order", {}},
      {"an index twice", {0, 0, 2}},
      {"an index twice beside a gap", {1, -1, 1}},
      {"an index past the table", {0, 1, 3}},
      {"one entry short", {1, 0}},
      {"one entry too many", {2, 1, 0, 3}},
  };
  // A repeated index would put one pointer into two slots. A -1 is allowed by itself, so {1, -1,
  // 1} has to be refused for the repeated 1, and an order of the wrong length is refused even if
  // its entries are distinct.
  for (const auto& c : cases) {
    auto font = MakeFont(3);
    IdentityNamesMap(*font);
    Kern(*font, 0, {2});
    SaveUndo(*font, {2});
    std::vector<GLYPH*> before(font->glyphs.data(), font->glyphs.data() + 3);
    Listener listener(*font);

    // An empty vector's data() may or may not be null, so the case without an order passes null
    // explicitly.
    const int32_t* order = c.order.empty() ? nullptr : c.order.data();
    EXPECT_EQ(font->ReorderGlyphs(order, int32_t(c.order.size())), 0) << c.name;

    EXPECT_EQ(std::vector<GLYPH*>(font->glyphs.data(), font->glyphs.data() + 3), before) << c.name;
    EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{2})) << c.name;
    EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{2})) << c.name;
    EXPECT_EQ(CodeMap(*font), (std::vector<int32_t>{0, 1, 2})) << c.name;
    EXPECT_TRUE(listener.notices.empty()) << c.name;
  }
}

// ---- SwapGlyphs ----

TEST(SwapGlyphs, ExchangesEveryReferenceAndNotifiesThroughASpareIndex) {
  for (int mode : {FONT::kNamesMode, FONT::kCodepageMode}) {
    auto font = MakeFont(8);
    if (mode == FONT::kNamesMode)
      IdentityNamesMap(*font);
    else
      UnicodeMap(*font, mode, {0, 0, 0x41, 0, 0, 0x42, 0, 0});
    // The swap exchanges 2 and 5 in place: {2, 5, 6} becomes {5, 2, 6}, with the position in the
    // list kept and 6 untouched.
    Kern(*font, 0, {2, 5, 6});
    AddComponent(*font, 7, 5);
    SaveUndo(*font, {2, 5, 1});
    SetCollection(*font, {5, 2, 3});
    GLYPH* at2 = font->glyphs.data()[2];
    GLYPH* at5 = font->glyphs.data()[5];
    Listener listener(*font);

    ASSERT_EQ(font->SwapGlyphs(2, 5), 1);

    // The slot added for the notices is gone again once the call returns.
    EXPECT_EQ(font->GlyphCount(), 8);
    EXPECT_EQ(font->glyphs.data()[2], at5);
    EXPECT_EQ(font->glyphs.data()[5], at2);
    EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{5, 2, 6}));
    EXPECT_EQ(ComponentIndexes(*font->glyphs.data()[7]), (std::vector<int32_t>{2}));
    EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{5, 2, 1}));
    EXPECT_EQ(Collection(*font), (std::vector<int32_t>{2, 5, 3}));
    // The swap is told as three moves through index 8, one past the last glyph. Announcing 2 to 5
    // straight away would leave a listener with two glyphs under index 5.
    EXPECT_EQ(listener.notices, (std::vector<Notice>{{2, {2, 8}}, {2, {5, 2}}, {2, {8, 5}}}));
    // The spare index is a real (empty) slot while the listeners hear of it.
    EXPECT_EQ(listener.countsSeen, (std::vector<int32_t>{9, 9, 9}));
    if (mode == FONT::kNamesMode) {
      EXPECT_EQ(CodeMap(*font), (std::vector<int32_t>{0, 1, 5, 3, 4, 2, 6, 7}));
    } else {
      // 0x41 belongs to the glyph that went from 2 to 5, so its entry follows it, and likewise
      // 0x42 from 5 to 2.
      EXPECT_EQ(font->unicode_map[0x41], 5);
      EXPECT_EQ(font->unicode_map[0x42], 2);
    }
  }
}

TEST(SwapGlyphs, WithItselfDoesNothing) {
  auto font = MakeFont(4);
  Kern(*font, 0, {2});
  Listener listener(*font);
  // Equal indexes count as success but send none of the three notices of a real swap.
  EXPECT_EQ(font->SwapGlyphs(2, 2), 1);
  EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g2", "g3"}));
  EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{2}));
  EXPECT_TRUE(listener.notices.empty());
}

TEST(SwapGlyphs, RefusesIndexesOutsideTheTable) {
  // Each pair has one valid index, so both arguments are tested on their own. 4 is the glyph
  // count, the first index past the end.
  const int32_t pairs[][2] = {{-1, 2}, {2, -1}, {4, 0}, {0, 4}};
  for (const auto& p : pairs) {
    auto font = MakeFont(4);
    Listener listener(*font);
    EXPECT_EQ(font->SwapGlyphs(p[0], p[1]), 0) << p[0] << "," << p[1];
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g2", "g3"}));
    // A refused call must not leave a spare slot behind, which would make the count 5.
    EXPECT_EQ(font->glyphs.count, 4);
    EXPECT_TRUE(listener.notices.empty());
  }
}

// ---- MoveGlyphIndex ----

TEST(MoveGlyphIndex, RotatesTheTableAndRenumbersReferences) {
  const struct {
    const char* name;
    int32_t from, to;
    std::vector<std::string> names;
    std::vector<int32_t> keys;  // glyph 0 kerned with 1 and 3 before the move
    // The map starts as the identity, so its state after the move doubles as the old-to-new table
    // for the other checks. Forward, {0, 4, 1, 2, 3, 5} sends old 1 to 4 and old 3 to 2.
    std::vector<int32_t> codeMap;
    // The moved glyph is announced first, then each neighbour as it steps into the index just
    // left: forward 1 to 4, then 2 to 1, 3 to 2 and 4 to 3.
    std::vector<Notice> notices;
  } cases[] = {
      {"forward",
       1,
       4,
       {"g0", "g2", "g3", "g4", "g1", "g5"},
       {4, 2},
       {0, 4, 1, 2, 3, 5},
       {{2, {1, 4}}, {2, {2, 1}}, {2, {3, 2}}, {2, {4, 3}}}},
      {"backward",
       4,
       1,
       {"g0", "g4", "g1", "g2", "g3", "g5"},
       {2, 4},
       {0, 2, 3, 4, 1, 5},
       {{2, {4, 1}}, {2, {3, 4}}, {2, {2, 3}}, {2, {1, 2}}}},
      {"to the end",
       0,
       5,
       {"g1", "g2", "g3", "g4", "g5", "g0"},
       {0, 2},
       {5, 0, 1, 2, 3, 4},
       {{2, {0, 5}}, {2, {1, 0}}, {2, {2, 1}}, {2, {3, 2}}, {2, {4, 3}}, {2, {5, 4}}}},
  };
  for (const auto& c : cases) {
    auto font = MakeFont(6);
    IdentityNamesMap(*font);
    Kern(*font, 0, {1, 3});
    SaveUndo(*font, {1, 3});
    SetCollection(*font, {1});
    Listener listener(*font);

    ASSERT_EQ(font->MoveGlyphIndex(c.from, c.to, 0), 1) << c.name;

    EXPECT_EQ(Names(*font), c.names) << c.name;
    // Glyph 0 is itself the one moved in the last case and ends up at 5, so its keys have to be
    // looked up at its new index.
    const int32_t oldZero = c.codeMap[0];
    EXPECT_EQ(Keys(*font->glyphs.data()[oldZero]), c.keys) << c.name;
    EXPECT_EQ(UndoGlyphs(*font), (std::vector<int32_t>{c.codeMap[1], c.codeMap[3]})) << c.name;
    EXPECT_EQ(Collection(*font), (std::vector<int32_t>{c.codeMap[1]})) << c.name;
    EXPECT_EQ(CodeMap(*font), c.codeMap) << c.name;
    EXPECT_EQ(listener.notices, c.notices) << c.name;
  }
}

TEST(MoveGlyphIndex, RefusesIndexesOutsideTheTableAndIgnoresAMoveInPlace) {
  const struct {
    const char* name;
    int32_t from, to, result;
  } cases[] = {
      {"in place", 2, 2, 1},          {"negative from", -1, 2, 0},  {"negative to", 2, -1, 0},
      {"from at the count", 4, 0, 0}, {"to at the count", 0, 4, 0},
  };
  for (const auto& c : cases) {
    auto font = MakeFont(4);
    Kern(*font, 0, {2});
    Listener listener(*font);
    // A move in place returns 1 and an index outside the table returns 0; in neither case may a
    // reference change or a notice go out.
    EXPECT_EQ(font->MoveGlyphIndex(c.from, c.to, 0), c.result) << c.name;
    EXPECT_EQ(Names(*font), (std::vector<std::string>{"g0", "g1", "g2", "g3"})) << c.name;
    EXPECT_EQ(Keys(*font->glyphs.data()[0]), (std::vector<int32_t>{2})) << c.name;
    EXPECT_TRUE(listener.notices.empty()) << c.name;
  }
}

// ---- the glyph remap table ----

TEST(GlyphRemap, WithoutATableNothingIsMapped) {
  auto font = MakeFont(3);
  // 0 and 2 are valid glyph indexes, -1 and 3 are not; without a table they all give -1.
  for (int32_t i : {-1, 0, 2, 3})
    EXPECT_EQ(font->RemappedGlyphIndex(i), -1) << i;
  EXPECT_EQ(font->ResetGlyphRemap(), 0);
  font->MarkGlyphRemoved(0);  // nothing to mark
  Listener listener(*font);
  font->NotifyRemappedMoves();
  EXPECT_TRUE(listener.notices.empty());
}

TEST(GlyphRemap, FollowsGlyphsThroughRemovals) {
  auto font = MakeFont(5);
  font->BeginGlyphRemap();
  EXPECT_EQ(font->glyph_remap, (std::vector<int32_t>{0, 1, 2, 3, 4}));

  // Old glyphs 1 and 3 go, one after the other, at their current indexes.
  ASSERT_EQ(font->RemoveGlyphs(1, 1), 1);
  font->MarkGlyphRemoved(1);
  // The removal needs the glyph's current index, but the marking below takes the old one. With
  // glyph 1 gone, old 3 sits at index 2, which is what the table returns here.
  ASSERT_EQ(font->RemoveGlyphs(font->RemappedGlyphIndex(3), font->RemappedGlyphIndex(3)), 1);
  font->MarkGlyphRemoved(3);
  font->MarkGlyphRemoved(3);  // marking again moves nothing further

  // Old glyph 4 moved down once for each marked glyph below it, from 4 to 2. Had the second
  // marking of 3 counted again, it would stand at 1.
  EXPECT_EQ(font->glyph_remap, (std::vector<int32_t>{0, -1, 1, -1, 2}));
  EXPECT_EQ(font->glyphs.data()[font->RemappedGlyphIndex(4)]->Name(), std::string("g4"));
  // Index 5 is past the end of the table and gives the same -1 as a removed glyph.
  EXPECT_EQ(font->RemappedGlyphIndex(5), -1);
  Listener listener(*font);
  font->NotifyRemappedMoves();
  EXPECT_EQ(listener.notices,
            (std::vector<Notice>{{2, {1, -1}}, {2, {2, 1}}, {2, {3, -1}}, {2, {4, 2}}}));

  // The reset goes back to the identity over the table's own five entries, although the font has
  // only three glyphs by now, and returns that number of entries.
  EXPECT_EQ(font->ResetGlyphRemap(), 5);
  EXPECT_EQ(font->glyph_remap, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  font->EndGlyphRemap();
  EXPECT_TRUE(font->glyph_remap.empty());
  EXPECT_EQ(font->RemappedGlyphIndex(0), -1);
}

TEST(GlyphRemap, BeginReplacesAnEarlierTable) {
  auto font = MakeFont(2);
  font->BeginGlyphRemap();
  font->MarkGlyphRemoved(0);
  auto* g = new GLYPH(1);
  font->glyphs.Append(&g, 1);
  // Unlike a reset, a new start sizes the table by the font's present glyph count, here three
  // instead of two, and it drops the mark on glyph 0.
  font->BeginGlyphRemap();
  EXPECT_EQ(font->glyph_remap, (std::vector<int32_t>{0, 1, 2}));
}

// ---- adding empty glyphs ----

TEST(AddNewGlyph, CreatesANamedEmptyGlyphWithAWidthPerMaster) {
  auto font = MakeFont(2);
  // MakeFont's glyphs have one master each, so a new glyph with two shows that the number comes
  // from mm_space and not from its neighbours.
  font->mm_space->master_count = 2;
  // Holds one width for each master, so the array must be as long as master_count.
  const int16_t widths[] = {300, 450};

  const int32_t index = font->AddNewGlyph("space", widths);

  ASSERT_EQ(index, 2);
  const GLYPH& g = *font->glyphs.data()[2];
  EXPECT_EQ(g.Name(), std::string("space"));
  EXPECT_EQ(g.Masters(), 2);
  EXPECT_EQ(g.NodeCount(), 0);
  EXPECT_EQ(g.Width(0), 300);
  EXPECT_EQ(g.Width(1), 450);
  int32_t found = -1;
  ASSERT_EQ(font->FindGlyphByName("space", &found, 1), 1);
  EXPECT_EQ(found, 2);
}

TEST(AddNewGlyph, HalfEmGivesEveryMasterHalfTheUnitsPerEm) {
  const struct {
    uint16_t upm;
    int16_t width;
  } cases[] = {{1000, 500}, {2047, 1023}, {65535, 32767}};
  // The half is rounded down: 2047 gives 1023. The largest uint16_t, 65535, gives 32767, the
  // largest int16_t, so no units per em value makes the width overflow.
  for (const auto& c : cases) {
    auto font = MakeFont(0);
    font->mm_space->master_count = 3;
    font->info.upm = c.upm;
    const int32_t index = font->AddNewGlyphHalfEm("enspace");
    ASSERT_EQ(index, 0) << c.upm;
    const GLYPH& g = *font->glyphs.data()[0];
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(g.Width(m), c.width) << c.upm << " master " << m;
  }
}

// ---- cell images ----

TEST(FreeGlyphBitmapCache, DropsEveryCachedCellImage) {
  auto font = MakeFont(3);
  // The empty slot makes the walk over the table meet a null entry between two glyphs with cached
  // images.
  delete font->glyphs.data()[1];
  font->glyphs.data()[1] = nullptr;
  font->cell_bitmap_size = 1 + 4 * 48;
  for (int32_t i : {0, 2}) {
    font->glyphs.data()[i]->previewCache.assign(64, 0xFF);
    font->glyphs.data()[i]->previewWidth = 48;
  }
  font->FreeGlyphBitmapCache();
  EXPECT_EQ(font->cell_bitmap_size, 0);
  for (int32_t i : {0, 2}) {
    EXPECT_TRUE(font->glyphs.data()[i]->previewCache.empty()) << i;
    // Clearing a vector keeps its memory, so a capacity of 0 shows that the memory itself was
    // given back.
    EXPECT_EQ(font->glyphs.data()[i]->previewCache.capacity(), 0u) << i;
  }
}

}  // namespace
