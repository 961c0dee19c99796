/*
 * Exercises FONT through its public fields and methods: defaults and lifetime, notices to a
 * callback, lookups by name and Unicode value, bulk naming, encodings, the glyph collection, and
 * the copying of OT_DATA. Glyphs are appended straight to the table by Add, so the tests also show
 * when the sorted name index has to be invalidated by hand. Naming and encodings read the globals
 * g_NameTable and g_EncodingList; the fixtures save these in SetUp, replace them for one test and
 * restore them in TearDown. Encoding failures are staged with real files in a scratch folder.
 */
#include "model/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/encoding.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "model/undo.h"
#include "support/font_notices.h"
#include "support/scratch_folder.h"

namespace {

using fixtures::Collection;

// Appends a glyph with the name (null for none) and Unicode values; returns its index.
int32_t Add(FONT& font, const char* name, std::vector<uint16_t> values = {}) {
  // The glyph goes directly into the table and the font is not told, so a sorted lookup has to
  // notice the growth by itself.
  auto* glyph = new GLYPH(1);
  glyph->SetName(name);
  for (uint16_t v : values)
    glyph->AddUnicode(v);
  font.glyphs.Append(&glyph, 1);
  return font.glyphs.count - 1;
}

// An empty slot is a null pointer that still takes an index and counts in GlyphCount.
void AddEmptySlot(FONT& font) {
  GLYPH* none = nullptr;
  font.glyphs.Append(&none, 1);
}

// An empty slot, an index outside the table and a glyph without a name all read as "(none)".
std::string NameOf(const FONT& font, int32_t i) {
  const GLYPH* glyph = font.GetGlyph(i);
  const char* name = glyph ? glyph->Name() : nullptr;
  return name ? name : "(none)";
}

std::vector<uint16_t> ValuesOf(const FONT& font, int32_t i) {
  std::vector<uint16_t> values;
  const GLYPH* glyph = font.GetGlyph(i);
  // The glyph is tested in the loop condition, so an empty slot gives an empty list.
  for (int k = 0; glyph && k < glyph->UnicodeCount(); ++k)
    values.push_back(glyph->GetUnicode(k));
  return values;
}

// Installs a name table (and, optionally, the repository's encodings) for the
// duration of a test and puts the previous globals back afterwards.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name table global is a pointer, so saving the pointer is enough. The encoding list is an
    // object that tests clear in place, so a full copy is kept.
    savedNames_ = g_NameTable;
    savedEncodings_ = g_EncodingList;
    g_NameTable = &names_;
  }
  void TearDown() override {
    g_NameTable = savedNames_;
    g_EncodingList = savedEncodings_;
  }
  void LoadRepositoryEncodings() {
    // The list is emptied first so that just these three files decide which ids can be found. A
    // failed assertion leaves only this helper, not the test that called it.
    g_EncodingList.Clear();
    for (const char* file : {"standard.enc", "symbol.enc", "isolatin1.enc"})
      ASSERT_EQ(
          g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/" + file).c_str()), 1);
  }

  // A fixture object is made anew for each test, so the table starts empty and holds only what the
  // test adds.
  NAMETABLE names_;

 private:
  NAMETABLE* savedNames_ = nullptr;
  ENCODINGLIST savedEncodings_;
};

// ---- construction, destruction, notices ----

TEST_F(FontTest, ConstructionSetsTheDefaults) {
  LoadRepositoryEncodings();
  // The constructor argument decides whether an encoding vector is made: none with 0, the standard
  // one with 1. The id reads 1 in both cases.
  FONT plain(0);
  EXPECT_EQ(plain.encoding, nullptr);
  // Codes outside the map read as -1, the value for no glyph.
  EXPECT_EQ(plain.code_map.fill, -1);
  ASSERT_NE(plain.mm_space, nullptr);
  EXPECT_EQ(plain.mm_space->master_count, 1);
  EXPECT_NE(plain.undo, nullptr);
  EXPECT_EQ(plain.preview_weights.count, 1);
  EXPECT_EQ(plain.preview_weights.x[0], 1.0);
  EXPECT_EQ(plain.GlyphCount(), 0);
  EXPECT_EQ(plain.encoding_id, 1);
  EXPECT_STREQ(plain.name_pattern, "_%u");

  FONT encoded(1);
  ASSERT_NE(encoded.encoding, nullptr);
  EXPECT_STREQ(encoded.encoding->GetName(65), "A");
  EXPECT_EQ(encoded.custom_encoding, nullptr);
}

TEST_F(FontTest, WithoutEncodingFilesTheVectorFallsBackToCodeNames) {
  // With no files listed the vector is still created, and each code gets a name made from its
  // number, so 65 becomes "_0065".
  g_EncodingList.Clear();
  FONT font(1);
  ASSERT_NE(font.encoding, nullptr);
  EXPECT_STREQ(font.encoding->GetName(65), "_0065");
}

TEST(FontLifetime, LiveFontsAreCounted) {
  // Other fonts may be alive when the test starts, so the counts are taken relative to this
  // number.
  const int before = g_FontCount;
  auto first = std::make_unique<FONT>(0);
  {
    FONT second(0);
    EXPECT_EQ(g_FontCount, before + 2);
  }
  EXPECT_EQ(g_FontCount, before + 1);
  first.reset();
  EXPECT_EQ(g_FontCount, before);
}

TEST(FontLifetime, DestructionReportsEveryGlyphInIndexOrder) {
  using Notice = std::tuple<int, FONT*, intptr_t>;
  std::vector<Notice> notices;
  auto font = std::make_unique<FONT>(0);
  // The address is kept beforehand, because font.get() can no longer supply it after the reset.
  FONT* address = font.get();
  Add(*font, "a");
  AddEmptySlot(*font);  // an empty slot is reported like any other index
  Add(*font, "c");
  font->change_callback = [&](int code, FONT* f, intptr_t parameter) {
    // The glyphs not yet reported are still there; reported ones are gone.
    EXPECT_EQ(f->GetGlyph(int32_t(parameter)) == nullptr, parameter == 1);
    notices.emplace_back(code, f, parameter);
    return 0;
  };
  font.reset();
  EXPECT_EQ(notices, (std::vector<Notice>{{1, address, 0}, {1, address, 1}, {1, address, 2}}));
}

TEST(FontNotices, EachNoticeCarriesItsParameter) {
  FONT font(0);
  EXPECT_EQ(font.NotifyGlyphRemoved(3), 0);  // no callback: nothing, 0
  EXPECT_EQ(font.NotifyGlyphMoved(1, 2), 0);
  EXPECT_EQ(font.NotifyGlyphsRemapped(nullptr, 0), 0);

  // The numbers are copied out inside the callback, because the parameter of a move notice is only
  // a pointer to a pair that belongs to the call.
  std::vector<std::vector<int32_t>> moved;
  std::vector<int> codes;
  int32_t table[] = {1, 0, -1};
  font.change_callback = [&](int code, FONT* f, intptr_t parameter) {
    EXPECT_EQ(f, &font);
    codes.push_back(code);
    // The parameter changes its meaning with the code: a pointer to the old and new index for a
    // move, a pointer to a GLYPH_REMAP for a remapping, and the plain index for a removal.
    if (code == FONT::kGlyphMoved) {
      const auto* pair = reinterpret_cast<const int32_t*>(parameter);
      moved.push_back({pair[0], pair[1]});
    } else if (code == FONT::kGlyphsRemapped) {
      const auto* remap = reinterpret_cast<const GLYPH_REMAP*>(parameter);
      EXPECT_EQ(remap->table, table);
      EXPECT_EQ(remap->count, 3);
    } else {
      EXPECT_EQ(parameter, 9);
    }
    // Adding 40 gives each code its own answer, so 42, 43 and 41 below show that the callback's
    // result is passed through.
    return 40 + code;  // handed back to the caller
  };
  EXPECT_EQ(font.NotifyGlyphMoved(5, 7), 42);
  EXPECT_EQ(font.NotifyGlyphMoved(7, 5), 42);
  EXPECT_EQ(font.NotifyGlyphsRemapped(table, 3), 43);
  EXPECT_EQ(font.NotifyGlyphRemoved(9), 41);
  EXPECT_EQ(moved, (std::vector<std::vector<int32_t>>{{5, 7}, {7, 5}}));
  EXPECT_EQ(codes, (std::vector<int>{2, 2, 3, 1}));
  // The font was declared before the vectors the callback refers to and so outlives them. Dropping
  // the callback keeps the destructor from reaching them.
  font.change_callback = nullptr;
}

// ---- lookups ----

TEST(FontLookup, GetGlyphAnswersNullOutsideTheTable) {
  // Index 1 is inside the table but empty, while -1, 2 and INT32_MIN lie outside; callers get null
  // for both and cannot tell them apart.
  FONT font(0);
  Add(font, "a");
  AddEmptySlot(font);
  EXPECT_NE(font.GetGlyph(0), nullptr);
  EXPECT_EQ(font.GetGlyph(1), nullptr);
  EXPECT_EQ(font.GetGlyph(-1), nullptr);
  EXPECT_EQ(font.GetGlyph(2), nullptr);
  EXPECT_EQ(font.GetGlyph(INT32_MIN), nullptr);
  EXPECT_EQ(font.GlyphCount(), 2);  // looking never grows the table
}

TEST(FontLookup, SortedLookupOnAnEmptyFontFindsNothingAndSeesLaterGlyphs) {
  FONT font(0);
  int32_t index = 77;
  EXPECT_EQ(font.FindGlyphByName("a", &index, 1), 0);
  EXPECT_EQ(index, 77);  // left alone
  EXPECT_EQ(font.GetGlyphByName("a"), nullptr);
  // The earlier lookups ran on an empty table, and nothing invalidates the index here. The next
  // sorted lookup must still see the new glyph.
  Add(font, "a");
  EXPECT_EQ(font.FindGlyphByName("a", &index, 1), 1);
  EXPECT_EQ(index, 0);
}

TEST(FontLookup, RenamedGlyphIsFoundAfterInvalidation) {
  FONT font(0);
  Add(font, "b");
  const int32_t a = Add(font, "a");
  Add(font, "c");
  // This lookup builds the sorted index, so the renaming below really leaves an outdated one
  // behind.
  ASSERT_EQ(font.GetGlyphByName("a"), font.GetGlyph(a));
  font.GetGlyph(a)->SetName("z");
  // SetName works on the glyph alone and the count stays the same, so the font cannot see the
  // change. Whoever renames a glyph directly has to invalidate the index; the next lookup builds
  // it again.
  font.InvalidateNameIndex();
  EXPECT_FALSE(font.name_index_valid);
  EXPECT_EQ(font.GetGlyphByName("z"), font.GetGlyph(a));
  EXPECT_EQ(font.GetGlyphByName("a"), nullptr);
}

TEST(FontLookup, DuplicateNamesAndBadArguments) {
  FONT font(0);
  Add(font, "x");
  Add(font, "dup");
  Add(font, "y");
  Add(font, "dup");
  int32_t index = 55;
  // The last argument picks the method: 0 scans from the front and so returns the lowest index, 1
  // uses the sorted index.
  EXPECT_EQ(font.FindGlyphByName("dup", &index, 0), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(font.FindGlyphByName("dup", &index, 1), 1);
  // The sorted form promises one of the glyphs with that name, not which one.
  EXPECT_TRUE(index == 1 || index == 3);

  index = 55;
  EXPECT_EQ(font.FindGlyphByName("missing", &index, 0), 0);
  EXPECT_EQ(index, -1);  // the linear form reports -1
  index = 55;
  EXPECT_EQ(font.FindGlyphByName(nullptr, &index, 0), 0);
  EXPECT_EQ(font.FindGlyphByName(nullptr, &index, 1), 0);
  // A null name is refused before either form writes the index, unlike a missing name in the
  // linear form, which gives -1.
  EXPECT_EQ(index, 55);
  EXPECT_EQ(font.FindGlyphByName("x", nullptr, 1), 1);
  EXPECT_EQ(font.FindGlyphByName("x", nullptr, 0), 1);
  EXPECT_EQ(font.GetGlyphByName(nullptr), nullptr);
}

// Many glyphs with repeated, prefix-sharing and high-byte names among empty
// slots and unnamed glyphs: the sorted lookup must agree with the linear one
// on every name.
TEST(FontLookup, SortedAndLinearLookupsAgree) {
  FONT font(0);
  // The fixed seed makes each run build the same 300 slots, so a failure can be repeated.
  std::mt19937 random(7);
  const std::vector<std::string> stems = {"a", "ab", "abc", "B", "\xC3\xA9", "_", "z.alt", "A"};
  std::set<std::string> used;
  for (int i = 0; i < 300; ++i) {
    // Ten of the twelve picks give a named glyph, one an empty slot and one a glyph without a
    // name. With numbers below 40 behind the stems, repeated names are likely.
    const int pick = int(random() % 12);
    if (pick == 10) {
      AddEmptySlot(font);
    } else if (pick == 11) {
      Add(font, nullptr);
    } else {
      std::string name = stems[size_t(pick) % stems.size()] + std::to_string(random() % 40);
      Add(font, name.c_str());
      used.insert(name);
    }
  }
  // The index is built directly here so that its order can be checked before any lookup uses it.
  font.BuildNameIndex();
  ASSERT_TRUE(font.name_index_valid);
  ASSERT_EQ(font.name_index.size(), size_t(font.GlyphCount()));
  // A permutation, named glyphs in byte order, unnamed ones and empty slots last.
  std::vector<int32_t> sorted = font.name_index;
  // Sorting a copy and comparing it with 0, 1, 2 and so on proves that each slot appears exactly
  // once.
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    ASSERT_EQ(sorted[size_t(i)], i);
  bool seenUnnamed = false;
  for (size_t k = 0; k < font.name_index.size(); ++k) {
    const GLYPH* glyph = font.GetGlyph(font.name_index[k]);
    const char* name = glyph ? glyph->Name() : nullptr;
    if (!name) {
      seenUnnamed = true;
      continue;
    }
    ASSERT_FALSE(seenUnnamed) << "named glyph after an unnamed one at " << k;
    if (k > 0) {
      const GLYPH* before = font.GetGlyph(font.name_index[k - 1]);
      // Equal names are allowed side by side. strcmp compares bytes as unsigned, so the names
      // starting with 0xC3 belong after the ASCII ones.
      ASSERT_LE(std::strcmp(before->Name(), name), 0);
    }
  }
  for (const std::string& name : used) {
    int32_t linear = -1, sortedIndex = -1;
    ASSERT_EQ(font.FindGlyphByName(name.c_str(), &linear, 0), 1);
    ASSERT_EQ(font.FindGlyphByName(name.c_str(), &sortedIndex, 1), 1) << name;
    // Names are compared rather than indexes, because with duplicates the two forms may pick
    // different glyphs.
    EXPECT_EQ(NameOf(font, sortedIndex), name);
  }
  // These sit before, between and after the names in use. "a" and "ab100" share a stem but cannot
  // occur, since each name ends in a number from 0 to 39.
  for (const char* absent : {"", "a", "zz", "\xFF", "ab100"}) {
    int32_t index = -9;
    EXPECT_EQ(font.FindGlyphByName(absent, &index, 1), 0) << absent;
    EXPECT_EQ(index, -9);
  }
}

// The map and the scan are made to disagree: the scan finds U+0061 at glyph 0, the map says glyph
// 1. The answer tells which of the two was used.
TEST(FontLookup, UnicodeLookupUsesTheMapOnlyInUnicodeModes) {
  FONT font(0);
  Add(font, "a", {0x61});
  Add(font, "b", {0x62, 0x61});
  int32_t index = 5;
  EXPECT_EQ(font.ScanGlyphByUnicode(0x61, &index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(font.ScanGlyphByUnicode(0x63, &index), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(font.ScanGlyphByUnicode(0x62, nullptr), 1);
  EXPECT_EQ(font.FindGlyphByUnicode(0x62), 1);

  font.unicode_map = std::make_unique<int32_t[]>(65536);
  // make_unique fills the array with zeros, and 0 would name the first glyph, so each entry has to
  // be set to -1.
  std::fill(font.unicode_map.get(), font.unicode_map.get() + 65536, -1);
  font.unicode_map[0x61] = 1;
  font.unicode_map[0x70] = 99;                  // an entry beyond the table is no glyph
  EXPECT_EQ(font.FindGlyphByUnicode(0x61), 0);  // names mode ignores the map
  for (int32_t mode : {FONT::kUnicodeRangeMode, FONT::kCodepageMode}) {
    font.chart_mode = mode;
    EXPECT_EQ(font.FindGlyphByUnicode(0x61), 1);
    // Glyph 1 does carry U+0062, but the map has no entry for it. In a Unicode mode the map's
    // answer stands, without a scan as a second try.
    EXPECT_EQ(font.FindGlyphByUnicode(0x62), -1);
    EXPECT_EQ(font.FindGlyphByUnicode(0x70), -1);
    EXPECT_EQ(font.ScanGlyphByUnicode(0x61, &index), 1);  // always linear
    EXPECT_EQ(index, 0);
  }
  // The mode is still a Unicode mode here, but without a map the lookup goes back to scanning.
  font.unicode_map.reset();
  EXPECT_EQ(font.FindGlyphByUnicode(0x62), 1);
}

TEST(FontLookup, DisplayNamePrefersTheFullName) {
  FONT font(0);
  EXPECT_EQ(font.GetDisplayName(), nullptr);
  // The font name answers as long as no full name is set, and null is returned when there is
  // neither.
  SetString(&font.info.font_name, "Sample-Bold");
  EXPECT_STREQ(font.GetDisplayName(), "Sample-Bold");
  SetString(&font.info.full_name, "Sample Bold");
  EXPECT_STREQ(font.GetDisplayName(), "Sample Bold");
}

// ---- bulk naming and Unicode values ----

TEST_F(FontTest, GenerateUnicodesReadsTheTableThenUniNames) {
  // The entries include a name with two values and a "uni" name whose table value differs from its
  // digits, so the cases can tell the two sources apart.
  names_.AddEntry("A", 0x41);
  names_.AddEntry("Alpha", 0x391);
  names_.AddEntry("Alpha", 0x41);  // a second value for the same name
  names_.AddEntry("uni0042", 0x1234);
  FONT font(0);
  struct Case {
    const char* name;
    std::vector<uint16_t> before;
    std::vector<uint16_t> after;
  };
  const std::vector<Case> cases = {
      {"A", {0x99}, {0x41}},         // old values go
      {"Alpha", {}, {0x391, 0x41}},  // every entry of the name, in table order
      {"uni0041", {}, {0x41}},       // not in the table: read from the name
      {"uni0042", {}, {0x1234}},     // the table wins over the digits
      {"uni41", {}, {}},             // too short
      {"Uni0041", {}, {}},           // capital U
      {"uni00410", {}, {}},          // too long
      {"uniZZZZ", {}, {}},           // not hexadecimal
      {"uni00e9", {}, {0xE9}},       // lower-case digits
      {"uni0x4F", {}, {0x4F}},       // read the way "%x" reads
      {"uni-001", {}, {}},           // would be 0xFFFF, which means none
      {"uni0000", {}, {}},           // 0 is never a value
      {nullptr, {0x50}, {}},
  };
  for (const Case& c : cases)
    Add(font, c.name, c.before);
  // The run has to step over a slot without a glyph.
  AddEmptySlot(font);
  font.GenerateUnicodes();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(ValuesOf(font, int32_t(i)), cases[i].after)
        << (cases[i].name ? cases[i].name : "(none)");
}

TEST_F(FontTest, GenerateUnicodesGivesADuplicateNameToOneGlyphOnly) {
  names_.AddEntry("A", 0x41);
  FONT font(0);
  Add(font, "A");
  Add(font, "A");
  font.GenerateUnicodes();
  // Only the total is checked, since it is open which of the two glyphs gets the value. What
  // matters is that U+0041 does not end up on both.
  EXPECT_EQ(ValuesOf(font, 0).size() + ValuesOf(font, 1).size(), 1u);
}

TEST_F(FontTest, GenerateUnicodesWithoutANameTableReadsOnlyUniNames) {
  g_NameTable = nullptr;
  FONT font(0);
  Add(font, "A", {0x41});
  Add(font, "uni0041");
  font.GenerateUnicodes();
  // The old value is cleared even though there is no table to supply a new one.
  EXPECT_EQ(ValuesOf(font, 0), std::vector<uint16_t>{});
  EXPECT_EQ(ValuesOf(font, 1), std::vector<uint16_t>{0x41});
}

TEST_F(FontTest, GenerateNamesFollowsTheValueCount) {
  names_.AddEntry("A", 0x41);
  names_.AddEntry("B", 0x42);
  names_.AddEntry("C", 0x43);
  FONT font(0);
  // A glyph with one value takes its name without asking who has it, so the first two both become
  // "A". With several values a name already in use is passed over: the third gets "B", and the
  // fourth finds both taken and gets "_0".
  Add(font, "old0", {0x41});        // one value: its name
  Add(font, "old1", {0x41});        // one value: taken even though borne
  Add(font, "old2", {0x41, 0x42});  // first value whose name is still free
  Add(font, "old3", {0x42, 0x41});  // both borne: generated
  Add(font, "old4");                // none: generated
  Add(font, "old5", {0x99});        // no table name: generated
  Add(font, "old6", {0x99, 0x43});  // skips the value without a name
  AddEmptySlot(font);
  font.GenerateNames();
  std::vector<std::string> got;
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    got.push_back(NameOf(font, i));
  EXPECT_EQ(got, (std::vector<std::string>{"A", "A", "B", "_0", "_1", "_2", "C", "(none)"}));
  // No stale index survives the renaming.
  EXPECT_EQ(font.GetGlyphByName("_2"), font.GetGlyph(5));
  // The old name must be gone from the sorted lookup as well, although the test never invalidates
  // the index itself.
  EXPECT_EQ(font.GetGlyphByName("old4"), nullptr);
}

TEST_F(FontTest, GenerateNamesNeverRepeatsANameGivenEarlierInTheRun) {
  // The table names a private-use value like the generator's first choice.
  names_.AddEntry("_1", 0xE000);
  FONT font(0);
  Add(font, "x", {0xE000});
  Add(font, "y");
  Add(font, "z");
  font.GenerateNames();
  EXPECT_EQ(NameOf(font, 0), "_1");
  EXPECT_EQ(NameOf(font, 1), "_0");
  EXPECT_EQ(NameOf(font, 2), "_2");
}

TEST_F(FontTest, GenerateNamesWithoutANameTableGeneratesEveryName) {
  g_NameTable = nullptr;
  FONT font(0);
  // The name "A" is replaced as well: without a table no value has a name, so each glyph falls to
  // the generator.
  Add(font, "A", {0x41});
  Add(font, "B", {0x41, 0x42});
  font.GenerateNames();
  EXPECT_EQ(NameOf(font, 0), "_0");
  EXPECT_EQ(NameOf(font, 1), "_1");
}

TEST_F(FontTest, NameGlyphFromUnicodesTakesTheFirstFreeName) {
  names_.AddEntry("A", 0x41);
  names_.AddEntry("B", 0x42);
  FONT font(0);
  Add(font, "A", {0x41});
  const int32_t g = Add(font, "old", {0x41, 0x42});
  // The number is used only when no value offers a free name; it then fills the pattern, so 9
  // gives "_9". Here "A" is taken by glyph 0, and "B" is free.
  font.NameGlyphFromUnicodes(font.GetGlyph(g), 9);
  EXPECT_EQ(NameOf(font, g), "B");
  EXPECT_EQ(font.GetGlyphByName("B"), font.GetGlyph(g));

  // A glyph keeps a name it already bears.
  font.NameGlyphFromUnicodes(font.GetGlyph(0), 9);
  EXPECT_EQ(NameOf(font, 0), "A");

  const int32_t h = Add(font, "other", {0x41});  // A is borne by glyph 0
  // Here a single value does not override an existing bearer, unlike in GenerateNames: the glyph
  // becomes "_9" instead of a second "A".
  font.NameGlyphFromUnicodes(font.GetGlyph(h), 9);
  EXPECT_EQ(NameOf(font, h), "_9");
  // A null glyph is accepted and nothing happens.
  font.NameGlyphFromUnicodes(nullptr, 1);
}

TEST_F(FontTest, AssignUnicodesFromNamesSkipsValuesHeldElsewhere) {
  names_.AddEntry("Alpha", 0x391);
  names_.AddEntry("A", 0x41);
  names_.AddEntry("Alpha", 0x41);
  names_.AddEntry("Alpha", 0x3B1);
  FONT font(0);
  const int32_t alpha = Add(font, "Alpha", {0x99});
  // This glyph holds U+03B1, the last of the three values listed for "Alpha", so that value must
  // be left out. The old 0x99 goes too, while U+0041 is taken, because no glyph carries it even
  // though the table also lists it for "A".
  Add(font, "holder", {0x3B1});
  font.AssignUnicodesFromNames(font.GetGlyph(alpha));
  EXPECT_EQ(ValuesOf(font, alpha), (std::vector<uint16_t>{0x391, 0x41}));

  // In a Unicode mode the map may still give the glyph its old values; they
  // come back instead of being counted as held.
  font.chart_mode = FONT::kUnicodeRangeMode;
  font.unicode_map = std::make_unique<int32_t[]>(65536);
  std::fill(font.unicode_map.get(), font.unicode_map.get() + 65536, -1);
  font.unicode_map[0x391] = alpha;
  font.unicode_map[0x41] = alpha;
  // The map gives U+03B1 to glyph 1, the holder, so in this mode too that value stays out.
  font.unicode_map[0x3B1] = 1;
  font.AssignUnicodesFromNames(font.GetGlyph(alpha));
  EXPECT_EQ(ValuesOf(font, alpha), (std::vector<uint16_t>{0x391, 0x41}));

  const int32_t unnamed = Add(font, nullptr, {0x20});
  font.AssignUnicodesFromNames(font.GetGlyph(unnamed));
  // Without a name there is nothing to look up, and the glyph still loses the value it had.
  EXPECT_EQ(ValuesOf(font, unnamed), std::vector<uint16_t>{});
  font.AssignUnicodesFromNames(nullptr);
}

TEST(FontUnicodes, ClearUnicodesEmptiesEveryGlyph) {
  FONT font(0);
  Add(font, "a", {0x61});
  // The empty slot between the two glyphs must not stop the clearing.
  AddEmptySlot(font);
  Add(font, "b", {0x62, 0x63});
  font.ClearUnicodes();
  EXPECT_EQ(ValuesOf(font, 0), std::vector<uint16_t>{});
  EXPECT_EQ(ValuesOf(font, 2), std::vector<uint16_t>{});
}

// ---- encoding ----

TEST_F(FontTest, TheCustomEncodingIsKeptAcrossSwitches) {
  LoadRepositoryEncodings();
  FONT font(1);
  EXPECT_EQ(font.SetEncoding(1), 0);  // already selected
  // Switching to 0 turns the names in use into the custom vector, which is why code 65 still reads
  // "A" in both.
  ASSERT_EQ(font.SetEncoding(0), 1);
  ASSERT_NE(font.custom_encoding, nullptr);
  EXPECT_EQ(font.encoding_id, 0);
  EXPECT_STREQ(font.custom_encoding->GetName(65), "A");
  EXPECT_STREQ(font.encoding->GetName(65), "A");
  font.custom_encoding->SetName(65, "Aring");  // the user edits the custom vector

  // Selecting 1 loads the standard names again but leaves custom_encoding alone, so the edited
  // "Aring" returns when 0 is selected once more.
  ASSERT_EQ(font.SetEncoding(1), 1);
  EXPECT_STREQ(font.encoding->GetName(65), "A");
  ASSERT_EQ(font.SetEncoding(0), 1);
  EXPECT_STREQ(font.encoding->GetName(65), "Aring");
  EXPECT_STREQ(font.custom_encoding->GetName(65), "Aring");
}

TEST_F(FontTest, SetEncodingCreatesAMissingVector) {
  LoadRepositoryEncodings();
  FONT font(0);
  ASSERT_EQ(font.SetEncoding(7), 1);
  ASSERT_NE(font.encoding, nullptr);
  EXPECT_STREQ(font.encoding->GetName(97), "alpha");
  // An id no file has falls back to encoding 1.
  ASSERT_EQ(font.SetEncoding(42), FONT::kEncodingNotLoaded);
  // The requested id is kept even though its names could not be found, so encoding_id alone does
  // not tell which names are in use.
  EXPECT_EQ(font.encoding_id, 42);
  EXPECT_STREQ(font.encoding->GetName(97), "a");
  // Custom without a vector to keep: an empty vector, no custom one.
  FONT bare(0);
  ASSERT_EQ(bare.SetEncoding(0), 1);
  EXPECT_NE(bare.encoding, nullptr);
  EXPECT_EQ(bare.custom_encoding, nullptr);
}

TEST_F(FontTest, SetEncodingByNameKnowsThreePostScriptNames) {
  LoadRepositoryEncodings();
  struct Case {
    const char* name;
    int32_t id;
    const char* at97;
  };
  // Three names are known, in any mix of case. Anything else, including the short form "Symbol"
  // and null, leaves encoding 1.
  const Case cases[] = {
      {"StandardEncoding", 1, "a"},
      {"symbolencoding", 7, "alpha"},
      {"ISOLATIN1ENCODING", 3, "a"},
      {"CustomEncoding", 1, "a"},
      {"Symbol", 1, "a"},
      {nullptr, 1, "a"},
  };
  for (const Case& c : cases) {
    FONT font(1);
    font.SetEncodingByName(c.name);
    EXPECT_EQ(font.encoding_id, c.id) << (c.name ? c.name : "(null)");
    EXPECT_STREQ(font.encoding->GetName(97), c.at97);
  }
  FONT latin(1);
  latin.SetEncodingByName("ISOLatin1Encoding");
  // Code 97 is "a" in both the standard and the Latin vector, so code 196 is needed to show that
  // the Latin names were really loaded.
  EXPECT_STREQ(latin.encoding->GetName(196), "Adieresis");
}

TEST_F(FontTest, ApplyEncodingCopiesTheCustomVector) {
  LoadRepositoryEncodings();
  ENCODING custom, target;
  custom.SetName(3, "three");
  // Id 0 copies from the custom vector and other ids load from the list. If there is nothing to
  // copy from or no target to fill, the result is 0.
  EXPECT_EQ(ApplyEncoding(0, &target, &custom), 1);
  EXPECT_STREQ(target.GetName(3), "three");
  EXPECT_EQ(ApplyEncoding(0, &target, nullptr), 0);  // no custom vector: unchanged
  EXPECT_STREQ(target.GetName(3), "three");
  EXPECT_EQ(ApplyEncoding(7, &target, &custom), 1);
  EXPECT_STREQ(target.GetName(97), "alpha");
  EXPECT_EQ(ApplyEncoding(42, &target, &custom), FONT::kEncodingNotLoaded);
  EXPECT_STREQ(target.GetName(97), "a");
  EXPECT_EQ(ApplyEncoding(1, nullptr, &custom), 0);
}

// Encoding files in a scratch folder, listed in the program's encoding list
// for the duration of a test; the list is put back afterwards.
class FontEncodingFileTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    // The base class comes first because the files are written below its folder dir_; TearDown
    // goes the other way round.
    ScratchFolderTest::SetUp();
    saved_ = g_EncodingList;
    g_EncodingList.Clear();
    WriteEncoding(kStandard);
    WriteEncoding(kGreek);
    for (const char* file : {kStandard, kGreek})
      ASSERT_EQ(g_EncodingList.AddFile(Path(file).c_str()), 1);
  }
  void TearDown() override {
    g_EncodingList = saved_;
    ScratchFolderTest::TearDown();
  }

  static constexpr const char* kStandard = "standard.enc";  // id 1
  static constexpr const char* kGreek = "greek.enc";        // id 7

  std::string Path(const char* file) const { return (dir_ / "encoding" / file).string(); }
  void WriteEncoding(const char* file) { Write(file, Contents(file)); }
  void Write(const char* file, const std::string& text) {
    std::filesystem::create_directories(dir_ / "encoding");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it. Binary mode keeps line ends as written on each platform.
    std::ofstream(Path(file), std::ios::binary) << text;
  }
  static std::string Contents(const char* file) {
    // The first line carries the id and the title, the others a glyph name and its code. Codes 65
    // and 97 have different names in the two files, so one lookup tells which was loaded.
    return std::strcmp(file, kStandard) == 0 ? "%%SERIVOX ENCODING: 1; Standard\nA 65\na 97\n"
                             : "%%SERIVOX ENCODING: 7; Greek\nAlpha 65\nalpha 97\n";
  }

 private:
  ENCODINGLIST saved_;
};

TEST_F(FontEncodingFileTest, SetEncodingReportsAnEncodingThatCouldNotBeLoaded) {
  const struct {
    const char* what;
    int32_t id;
    const char* damaged;  // the Greek file's new contents; null: it is removed
  } cases[] = {
      {"the file has gone", 7, nullptr},
      {"the file lost its header", 7, "Alpha 65\n"},
      {"the id is not listed", 42, nullptr},
  };
  for (const auto& c : cases) {
    // The previous case may have damaged or removed the file, so each case starts with a good one.
    // The list entry from SetUp stays valid, as it refers to the same path.
    WriteEncoding(kGreek);
    FONT font(1);
    ASSERT_EQ(font.encoding_not_loaded, 0) << c.what;
    // The damage comes after the file was listed, so it only shows if SetEncoding reads the file
    // at the time of the call. The unlisted id needs no damage.
    if (c.damaged)
      Write(kGreek, c.damaged);
    else if (c.id == 7)
      std::filesystem::remove(Path(kGreek));

    EXPECT_EQ(font.SetEncoding(c.id), FONT::kEncodingNotLoaded) << c.what;
    EXPECT_EQ(font.encoding_id, c.id) << c.what;
    EXPECT_EQ(font.encoding_not_loaded, 1) << c.what;
    // The fallback is the state: encoding 1.
    EXPECT_STREQ(font.encoding->GetName(65), "A") << c.what;
    // The failed id counts as selected, so asking for it again returns 0 and does not try to load
    // it a second time.
    EXPECT_EQ(font.SetEncoding(c.id), 0) << c.what << ": already selected";

    EXPECT_EQ(font.SetEncoding(1), 1) << c.what;
    // A successful load clears the mark left by the failed one.
    EXPECT_EQ(font.encoding_not_loaded, 0) << c.what;
  }
}

TEST_F(FontEncodingFileTest, AFontWhoseDefaultEncodingFileIsMissingSaysSo) {
  std::filesystem::remove(Path(kStandard));

  FONT built(1);
  // The file for encoding 1 is itself missing here, so there is no fallback file and the names are
  // made from the codes.
  EXPECT_EQ(built.encoding_not_loaded, 1);
  EXPECT_STREQ(built.encoding->GetName(65), "_0065");

  FONT bare(0);
  EXPECT_EQ(bare.encoding_not_loaded, 0);
  bare.BuildNamesCodeMap();  // creates the vector it lacks
  EXPECT_EQ(bare.encoding_not_loaded, 1);
  EXPECT_STREQ(bare.encoding->GetName(65), "_0065");
  // The map gets its 256 cells even though the names could not be loaded.
  EXPECT_EQ(bare.cell_count, 256);

  // Another encoding loads; coming back to the missing one fails again.
  EXPECT_EQ(built.SetEncoding(7), 1);
  EXPECT_EQ(built.encoding_not_loaded, 0);
  EXPECT_STREQ(built.encoding->GetName(65), "Alpha");
  EXPECT_EQ(built.SetEncoding(1), FONT::kEncodingNotLoaded);
  EXPECT_EQ(built.encoding_not_loaded, 1);
  EXPECT_STREQ(built.encoding->GetName(65), "_0065");

  // Writing the file back is enough: it is still listed, and a font made afterwards loads it.
  WriteEncoding(kStandard);
  FONT restored(1);
  EXPECT_EQ(restored.encoding_not_loaded, 0);
  EXPECT_STREQ(restored.encoding->GetName(65), "A");
}

// ---- collection ----

TEST(FontCollection, RemoveRangeDropsAndShifts) {
  struct Case {
    int32_t first, last;
    std::vector<int32_t> after;
  };
  // The range includes both ends. Entries above it drop by its length: for 3..5 that is three, so
  // 7 becomes 4 and 9 becomes 6, while 0 and 2 stay.
  const Case cases[] = {
      {3, 5, {0, 4, 6, 2}},  // 3 and 5 go, 7 and 9 move down by three
      {0, 0, {2, 6, 4, 8, 1}},    {10, 20, {0, 3, 7, 5, 9, 2}},
      {5, 3, {0, 3, 7, 5, 9, 2}},  // reversed range: nothing
      {INT32_MIN, INT32_MAX, {}},
  };
  for (const Case& c : cases) {
    FONT font(0);
    for (int32_t v : {0, 3, 7, 5, 9, 2})
      font.collection.Append(&v, 1);
    font.CollectionRemoveRange(c.first, c.last);
    EXPECT_EQ(Collection(font), c.after) << c.first << ".." << c.last;
  }
}

TEST(FontCollection, RemapKeepsTheOrderOfTheSurvivors) {
  FONT font(0);
  for (int32_t v : {3, 0, 2, 1})
    font.collection.Append(&v, 1);
  // The table is read as new index by old index, with -1 for a glyph that is gone. The entries 3,
  // 0, 2, 1 become 1, 2, 0, and the last one is dropped.
  const int32_t table[] = {2, -1, 0, 1};
  font.CollectionRemap(table);
  EXPECT_EQ(Collection(font), (std::vector<int32_t>{1, 2, 0}));
  // Without a table the collection stays as it is.
  font.CollectionRemap(nullptr);
  EXPECT_EQ(Collection(font), (std::vector<int32_t>{1, 2, 0}));
}

// ---- OpenType layout data ----

TEST(OtData, AssignReplacesFeatureDescriptionsAndSourceText) {
  OT_DATA source;
  OT_FEATURE_INFO* liga = new OT_FEATURE_INFO("liga", "sub f i by fi;");
  // A description may have no text at all; the copy must keep that as null and not turn it into an
  // empty string.
  OT_FEATURE_INFO* kern = new OT_FEATURE_INFO("kern", nullptr);
  source.featureInfos.Append(&liga, 1);
  source.featureInfos.Append(&kern, 1);
  source.sourceText = OWNED_STRING("feature liga {} liga;");
  OT_DATA target;
  OT_FEATURE_INFO* old = new OT_FEATURE_INFO("ss01", "x");
  target.featureInfos.Append(&old, 1);
  target.sourceText = OWNED_STRING("old");

  // A null source is refused with 0 before anything is cleared, so the old feature and text are
  // still there.
  EXPECT_EQ(target.Assign(nullptr), 0);
  EXPECT_EQ(target.featureInfos.Count(), 1);
  EXPECT_STREQ(target.sourceText.Get(), "old");

  EXPECT_EQ(target.Assign(&source), 1);
  ASSERT_EQ(target.featureInfos.Count(), 2);
  // CompareTag gives 1 for equal tags, unlike strcmp, where 0 means equal.
  EXPECT_EQ(CompareTag(target.featureInfos.data()[0]->tag, "liga"), 1);
  EXPECT_STREQ(target.featureInfos.data()[0]->text.Get(), "sub f i by fi;");
  EXPECT_NE(target.featureInfos.data()[0]->text.Get(), liga->text.Get());  // a copy
  EXPECT_EQ(target.featureInfos.data()[1]->text.Get(), nullptr);
  EXPECT_STREQ(target.sourceText.Get(), "feature liga {} liga;");

  // Assigning an object to itself must not empty it first, since source and target share the same
  // list.
  EXPECT_EQ(target.Assign(&target), 1);
  EXPECT_EQ(target.featureInfos.Count(), 2);

  OT_DATA empty;
  // An empty source is a valid one: the old descriptions and the source text are removed, not
  // kept.
  target.Assign(&empty);
  EXPECT_TRUE(target.featureInfos.IsEmpty());
  EXPECT_EQ(target.sourceText.Get(), nullptr);
}

}  // namespace
