#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "granary/otl_fixture.h"
#include "granary/otl_table.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"

namespace {

using otltest::ToWords;
using otltest::Words;

constexpr uint32_t Tag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
         uint32_t(uint8_t(text[2])) << 8 | uint8_t(text[3]);
}

constexpr uint32_t kLatn = Tag("latn"), kGrek = Tag("grek"), kTrk = Tag("TRK "), kDeu = Tag("DEU "),
                   kDflt = kOtlDefaultLanguage;
constexpr uint32_t kLiga = Tag("liga"), kAalt = Tag("aalt"), kKern = Tag("kern"),
                   kSize = Tag("size"), kCalt = Tag("calt");

// One registration as a caller makes it.
struct Reg {
  uint32_t script, language, feature;
  int type;
  int32_t offset;
  int32_t label;
  bool params = false;
  int flag = 0;
};

// Read-back helpers over the written table, following its own offsets.
struct Parsed {
  Words w;  // the table as 16-bit words
  uint16_t At(size_t byte) const { return w.at(byte / 2); }
  uint32_t Tag32(size_t byte) const { return uint32_t(At(byte)) << 16 | At(byte + 2); }
  size_t ScriptList() const { return At(4); }
  size_t FeatureList() const { return At(6); }
  size_t LookupList() const { return At(8); }
  // Feature indices of a script's LangSys (language kDflt: the default one);
  // empty when missing.
  std::vector<uint16_t> LangSysFeatures(uint32_t script, uint32_t language) const {
    const size_t list = ScriptList();
    for (size_t s = 0; s < At(list); ++s) {
      if (Tag32(list + 2 + 6 * s) != script) continue;
      const size_t table = list + At(list + 2 + 6 * s + 4);
      size_t langsys = 0;
      if (language == kDflt) {
        if (At(table) == 0) return {};
        langsys = table + At(table);
      } else {
        for (size_t l = 0; l < At(table + 2); ++l)
          if (Tag32(table + 4 + 6 * l) == language) langsys = table + At(table + 4 + 6 * l + 4);
        if (langsys == 0) return {};
      }
      EXPECT_EQ(At(langsys), 0);
      EXPECT_EQ(At(langsys + 2), 0xFFFF);
      std::vector<uint16_t> features;
      for (size_t f = 0; f < At(langsys + 4); ++f)
        features.push_back(At(langsys + 6 + 2 * f));
      return features;
    }
    return {};
  }
  uint32_t FeatureTag(size_t index) const { return Tag32(FeatureList() + 2 + 6 * index); }
  size_t FeatureTable(size_t index) const {
    return FeatureList() + At(FeatureList() + 2 + 6 * index + 4);
  }
  std::vector<uint16_t> FeatureLookups(size_t index) const {
    const size_t table = FeatureTable(index);
    std::vector<uint16_t> lookups;
    for (size_t l = 0; l < At(table + 2); ++l)
      lookups.push_back(At(table + 4 + 2 * l));
    return lookups;
  }
  size_t LookupTable(size_t index) const { return LookupList() + At(LookupList() + 2 + 2 * index); }
  // The subtables of a lookup as offsets in the subtable area.
  std::vector<int> LookupSubtables(size_t index, int lookup_list_size) const {
    const size_t table = LookupTable(index);
    std::vector<int> offsets;
    for (size_t s = 0; s < At(table + 4); ++s)
      offsets.push_back(int(At(table + 6 + 2 * s)) - lookup_list_size + int(table - LookupList()));
    return offsets;
  }
};

class OtlTableTest : public otltest::TableFixture {
 protected:
  void Add(const std::vector<Reg>& regs) {
    for (const Reg& r : regs)
      otlSubtableAdd(context, table, r.script, r.language, r.feature, r.type, r.flag, 0, r.offset,
                     r.label, 0, r.params);
  }
  Parsed Build(const std::vector<Reg>& regs) {
    Add(regs);
    otlFill(context, table);
    host.output.clear();
    otlWrite(context, table);
    return Parsed{ToWords(host.output)};
  }
  // Fills `regs`; the thrown code (0 when otlFill returned).
  int FillFails(const std::vector<Reg>& regs) {
    otlTableReuse(context, table);
    host.errors.clear();
    Add(regs);
    return testsupport::Catch([&] { otlFill(context, table); });
  }
};

TEST_F(OtlTableTest, OneLigatureLookupUnderTwoLanguagesByteForByte) {
  // The first language registers the subtable, the other refers to its label.
  const Parsed t =
      Build({{kLatn, kDflt, kLiga, 4, 0, 1}, {kLatn, kTrk, kLiga, 4, 0, 1 | kOtlLabelReference}});
  EXPECT_EQ(table->script_list_offset, 10);
  EXPECT_EQ(table->feature_list_offset, 44);
  EXPECT_EQ(table->lookup_list_offset, 70);
  EXPECT_EQ(table->lookup_list_size, 12);
  const Words expected = {
      // header: version, ScriptList, FeatureList, LookupList
      1, 0, 10, 44, 70,
      // ScriptList (34 bytes): latn; Script table: DefaultLangSys at 10, TRK at 18
      1, 0x6C61, 0x746E, 8, 10, 1, 0x5452, 0x4B20, 18, 0, 0xFFFF, 1,
      0,                // default LangSys: feature 0
      0, 0xFFFF, 1, 1,  // TRK: feature 1
      // FeatureList (26 bytes): two liga records, each with lookup 0
      2, 0x6C69, 0x6761, 14, 0x6C69, 0x6761, 20, 0, 1, 0, 0, 1, 0,
      // LookupList (12 bytes): one lookup of type 4, its subtable 8 bytes on
      1, 4, 4, 0, 1, 8};
  EXPECT_EQ(t.w, expected);

  // Filling again gives the same table.
  otlFill(context, table);
  host.output.clear();
  otlWrite(context, table);
  EXPECT_EQ(Parsed{ToWords(host.output)}.w, expected);

  // With nothing registered the three lists are empty.
  otlTableReuse(context, table);
  EXPECT_EQ(Build({}).w, (Words{1, 0, 10, 12, 14, 0, 0, 0}));
}

TEST_F(OtlTableTest, ListsFollowTheRegistrations) {
  struct Case {
    const char* name;
    std::vector<Reg> regs;
    // (script, language, expected feature tags of its LangSys)
    std::vector<std::tuple<uint32_t, uint32_t, std::vector<uint32_t>>> langsys;
    // per feature index: lookup indices
    std::vector<std::vector<uint16_t>> feature_lookups;
    // per lookup index: subtable offsets in the area
    std::vector<std::vector<int>> lookup_subtables;
  };
  const Case cases[] = {
      {"one feature under two languages: two records with the same lookups",
       {{kLatn, kTrk, kLiga, 4, 40, 2 | kOtlLabelReference},
        {kLatn, kDflt, kLiga, 4, 0, 1},
        {kLatn, kDflt, kLiga, 4, 40, 2},
        {kLatn, kTrk, kLiga, 4, 0, 1 | kOtlLabelReference}},
       {{kLatn, kDflt, {kLiga}}, {kLatn, kTrk, {kLiga}}},
       {{0, 1}, {0, 1}},
       {{0}, {40}}},
      {"aalt is lookup 0 even when registered last",
       {{kLatn, kDflt, kLiga, 4, 0, 1}, {kLatn, kDflt, kAalt, 3, 100, 2}},
       {{kLatn, kDflt, {kAalt, kLiga}}},
       {{0}, {1}},
       {{100}, {0}}},
      {"a reference by label takes the lookup of another feature",
       {{kLatn, kDflt, kLiga, 4, 0, 1},
        {kLatn, kDflt, kKern, 2, 10, 2},
        {kLatn, kDflt, kCalt, 0, 0, 2 | kOtlLabelReference}},
       {{kLatn, kDflt, {kCalt, kKern, kLiga}}},
       {{1}, {1}, {0}},
       {{0}, {10}}},
      {"a script without the default language",
       {{kLatn, kTrk, kLiga, 4, 0, 1}},
       {{kLatn, kDflt, {}}, {kLatn, kTrk, {kLiga}}},
       {{0}},
       {{0}}},
      {"a record without a script is numbered but listed under no feature",
       {{kLatn, kDflt, kCalt, 6, 20, 1}, {kOtlNoScript, 0, 0, 1, 0, 7}},
       {{kLatn, kDflt, {kCalt}}},
       {{1}},
       {{0}, {20}}},
      {"one label, several subtables: one lookup; no label: a lookup each",
       {{kLatn, kDflt, kKern, 2, 30, 5},
        {kLatn, kDflt, kKern, 2, 10, 5},
        {kLatn, kDflt, kLiga, 4, 50, kOtlNoLabel},
        {kLatn, kDflt, kLiga, 4, 60, kOtlNoLabel}},
       {{kLatn, kDflt, {kKern, kLiga}}},
       {{0}, {1, 2}},
       {{10, 30}, {50}, {60}}},
      {"scripts and languages in tag order, features by tag",
       {{kLatn, kDeu, kLiga, 4, 0, 1},
        {kGrek, kDflt, kKern, 2, 10, 2},
        {kLatn, kDflt, kKern, 2, 10, 2 | kOtlLabelReference},
        {kLatn, kDflt, kLiga, 4, 0, 1 | kOtlLabelReference}},
       {{kGrek, kDflt, {kKern}}, {kLatn, kDflt, {kKern, kLiga}}, {kLatn, kDeu, {kLiga}}},
       {{1}, {1}, {0}, {0}},
       {{0}, {10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    otlTableReuse(context, table);
    const Parsed t = Build(c.regs);
    ASSERT_EQ(t.w.size() * 2, size_t(table->lookup_list_offset + table->lookup_list_size));
    for (const auto& [script, language, tags] : c.langsys) {
      std::vector<uint32_t> got;
      for (uint16_t f : t.LangSysFeatures(script, language))
        got.push_back(t.FeatureTag(f));
      EXPECT_EQ(got, tags) << std::hex << script << " " << language;
    }
    ASSERT_EQ(t.At(t.FeatureList()), c.feature_lookups.size());
    for (size_t f = 0; f < c.feature_lookups.size(); ++f) {
      EXPECT_EQ(t.FeatureLookups(f), c.feature_lookups[f]) << "feature " << f;
      EXPECT_EQ(t.At(t.FeatureTable(f)), 0) << "no parameters";
    }
    ASSERT_EQ(t.At(t.LookupList()), c.lookup_subtables.size());
    for (size_t l = 0; l < c.lookup_subtables.size(); ++l)
      EXPECT_EQ(t.LookupSubtables(l, table->lookup_list_size), c.lookup_subtables[l])
          << "lookup " << l;
  }
  // The script without a default language writes DefaultLangSys 0.
  otlTableReuse(context, table);
  const Parsed t = Build({{kLatn, kTrk, kLiga, 4, 0, 1}});
  EXPECT_EQ(t.At(t.ScriptList() + t.At(t.ScriptList() + 6)), 0);
}

// The default script is held as four blanks but written as 'DFLT', the tag
// shapers look for, and the ScriptList stays sorted by the written tags:
// 'DFLT' before 'latn', and after an upper-case tag that sorts before it.
TEST_F(OtlTableTest, DefaultScriptIsWrittenAsDflt) {
  const uint32_t kAbcd = Tag("ABCD");
  const Parsed p = Build({{kLatn, kDflt, kLiga, 4, 0, 1},
                          {kDflt, kDflt, kLiga, 4, 0, 1 | kOtlLabelReference},
                          {kAbcd, kDflt, kLiga, 4, 0, 1 | kOtlLabelReference}});
  const size_t list = p.ScriptList();
  ASSERT_EQ(p.At(list), 3);
  EXPECT_EQ(p.Tag32(list + 2), kAbcd);
  EXPECT_EQ(p.Tag32(list + 8), Tag("DFLT"));
  EXPECT_EQ(p.Tag32(list + 14), kLatn);
  // One feature record per script, numbered in script order.
  EXPECT_EQ(p.LangSysFeatures(Tag("DFLT"), kDflt), std::vector<uint16_t>{1});
  EXPECT_EQ(p.LangSysFeatures(kLatn, kDflt), std::vector<uint16_t>{2});
}

TEST_F(OtlTableTest, LookupIndexResolvesLabelsAfterFilling) {
  Build({{kLatn, kDflt, kLiga, 4, 0, 3},
         {kOtlNoScript, 0, 0, 1, 8, 9},
         {kLatn, kDflt, kAalt, 1, 16, 5}});
  EXPECT_EQ(otlLookupIndex(context, table, 5), 0);
  EXPECT_EQ(otlLookupIndex(context, table, 9), 2);
  EXPECT_EQ(otlLookupIndex(context, table, 3), 1);
  EXPECT_EQ(testsupport::Catch([&] { otlLookupIndex(context, table, 4); }), otctest::kFatalCode);
  EXPECT_EQ(host.LastError(), "(internal) label 0x4 not found");
}

// FeatureParams point from the Feature table that holds them to the
// parameters in the subtable area, which follows the LookupList.
TEST_F(OtlTableTest, FeatureParamsAreMeasuredFromTheirFeatureTable) {
  const int32_t params = 24;
  const Parsed t = Build({{kLatn, kDflt, kKern, 2, 0, 1},
                          {kLatn, kDflt, kSize, 0, params, 9, true},
                          {kLatn, kDeu, kKern, 2, 0, 1 | kOtlLabelReference},
                          {kLatn, kDeu, kSize, 0, 0, 9 | kOtlLabelReference, true}});
  const size_t area = t.LookupList() + size_t(table->lookup_list_size);
  int checked = 0;
  for (size_t f = 0; f < t.At(t.FeatureList()); ++f) {
    if (t.FeatureTag(f) != kSize) continue;
    ++checked;
    EXPECT_EQ(t.FeatureTable(f) + t.At(t.FeatureTable(f)), area + params) << "feature " << f;
    EXPECT_TRUE(t.FeatureLookups(f).empty());
  }
  EXPECT_EQ(checked, 2);
  EXPECT_EQ(t.At(t.LookupList()), 1);  // the parameters take no lookup
  EXPECT_EQ(table->params_count, 2);
  EXPECT_EQ(table->reference_count, 2);
}

TEST_F(OtlTableTest, InconsistentRegistrationsAreFatal) {
  struct Case {
    const char* name;
    std::vector<Reg> regs;
    std::string error;
  };
  const Case cases[] = {
      {"two subtables at one offset",
       {{kLatn, kDflt, kLiga, 4, 8, 1}, {kLatn, kDflt, kKern, 2, 8, 2}},
       "[internal] subtables have same offset"},
      {"a label on two lookups",
       {{kLatn, kDflt, kLiga, 4, 0, 1},
        {kLatn, kDflt, kKern, 2, 10, 2},
        {kLatn, kDflt, kLiga, 4, 20, 1}},
       "[internal] duplicate subtable label encountered"},
      {"a reference to no label",
       {{kLatn, kDflt, kLiga, 4, 0, 1}, {kLatn, kDflt, kCalt, 0, 0, 6 | kOtlLabelReference}},
       "(internal) label 0x6 not found"},
      {"two parameter subtables for one feature",
       {{kLatn, kDflt, kSize, 0, 0, 1, true}, {kLatn, kDflt, kSize, 0, 10, 2, true}},
       "GPOS feature 'size' has more than one FeatureParameter subtable! "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FillFails(c.regs), otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.error);
  }
}

TEST_F(OtlTableTest, WritingBeforeFillingIsFatal) {
  Add({{kLatn, kDflt, kLiga, 4, 0, 1}});
  EXPECT_EQ(testsupport::Catch([&] { otlWrite(context, table); }), otctest::kFatalCode);
  EXPECT_TRUE(host.output.empty());
}

TEST_F(OtlTableTest, OffsetPastSixtyFourKilobytesIsFatalNamingTheTable) {
  struct Case {
    const char* name;
    std::vector<Reg> regs;
    std::string error;
  };
  std::vector<Case> cases;
  // ScriptList 8 + Script 4 + LangSys 8, FeatureList 14, LookupList 12: the
  // subtable area starts 12 bytes after the Lookup table's start minus 4.
  cases.push_back({"a lookup's subtable",
                   {{kLatn, kDflt, kLiga, 4, 0xFFF8, 1}},
                   "[internal] lookup subtable offset too large (10000)"});
  cases.push_back({"feature parameters",
                   {{kLatn, kDflt, kSize, 0, 0xFFFC, 1, true}},
                   "[internal] FeatureParams offset too large (10002)"});
  std::vector<Reg> scripts, languages, features, lookups, wide_scripts, long_feature;
  // One subtable registered once and referred to from every other place.
  auto label = [](uint32_t i) { return i == 0 ? 1 : 1 | kOtlLabelReference; };
  for (uint32_t i = 0; i < 11000; ++i) {
    scripts.push_back({0x61000000 + i, kDflt, kLiga, 4, 0, label(i)});
    languages.push_back({kLatn, 0x41000000 + i, kLiga, 4, 0, label(i)});
    features.push_back({kLatn, kDflt, 0x61000000 + i, 4, 0, label(i)});
  }
  for (uint32_t i = 0; i < 33000; ++i) {
    lookups.push_back({kOtlNoScript, 0, 0, 1, int32_t(i), kOtlNoLabel});
    long_feature.push_back({kLatn, kDflt, kLiga, 1, int32_t(i), kOtlNoLabel});
  }
  // Two scripts whose LangSys list 16 400 features each: every Script table
  // fits, the ScriptList does not leave room for the FeatureList.
  for (uint32_t s = 0; s < 2; ++s)
    for (uint32_t i = 0; i < 16400; ++i)
      wide_scripts.push_back({kLatn + s, kDflt, 0x61000000 + i, 4, 0, label(s + i)});
  cases.push_back({"Script table", scripts, "[internal] Script table offset too large (101d2)"});
  cases.push_back(
      {"LangSys table", languages, "[internal] LangSys table offset too large (101d4)"});
  cases.push_back({"Feature table", features, "[internal] Feature table offset too large (101d2)"});
  cases.push_back({"FeatureList", wide_scripts, "[internal] FeatureList offset too large (1006c)"});
  cases.push_back({"LookupList", long_feature, "[internal] LookupList offset too large (101fa)"});
  cases.push_back({"Lookup table", lookups, "[internal] Lookup table offset too large (101d2)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FillFails(c.regs), otctest::kFatalCode);
    EXPECT_EQ(host.LastError(), c.error);
  }
}

TEST_F(OtlTableTest, SortAndSearch) {
  // Sorted runs, reversed runs and many equal keys must all come out ordered
  // (and without deep recursion on the large ones).
  auto by_value = [](const void* a, const void* b, void* user) {
    ++*static_cast<int*>(user);
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
  };
  std::vector<std::vector<int>> inputs = {{}, {1}, {2, 1}, {3, 1, 2, 3, 1, 2, 3}};
  std::vector<int> ascending(100000), descending(100000), equal(100000, 7), mixed(100000);
  for (int i = 0; i < 100000; ++i) {
    ascending[i] = i;
    descending[i] = 100000 - i;
    mixed[i] = (i * 7919) % 1000;
  }
  // An order built against the sort itself: the adversary freezes the
  // values of the elements it is asked about only when it must, so that every
  // partition comes out as lopsided as the sort allows (about n * n / 4
  // comparisons for a plain quicksort).
  struct Adversary {
    std::vector<int> value;
    int gas = 0, solid = 0, candidate = 0;
  } adversary;
  const int n = 20000;
  adversary.gas = n;
  adversary.value.assign(n, n);
  std::vector<int> items(n);
  for (int i = 0; i < n; ++i)
    items[i] = i;
  otlSort(
      items.data(), items.size(), sizeof(int),
      [](const void* a, const void* b, void* user) {
        Adversary& d = *static_cast<Adversary*>(user);
        const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
        if (d.value[x] == d.gas && d.value[y] == d.gas)
          d.value[x == d.candidate ? x : y] = d.solid++;
        if (d.value[x] == d.gas) {
          d.candidate = x;
        } else if (d.value[y] == d.gas) {
          d.candidate = y;
        }
        return d.value[x] - d.value[y];
      },
      &adversary);
  inputs.insert(inputs.end(), {ascending, descending, equal, mixed, adversary.value});
  for (std::vector<int> values : inputs) {
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    int calls = 0;
    otlSort(values.data(), values.size(), sizeof(int), by_value, &calls);
    EXPECT_EQ(values, expected) << values.size();
    int64_t log2 = 1;
    for (size_t k = values.size(); k > 1; k >>= 1)
      ++log2;
    EXPECT_LT(calls, 4 * int64_t(values.size()) * log2 + 10);
  }

  const std::vector<int> sorted = {2, 4, 4, 8};
  auto key_compare = [](const void* key, const void* element) {
    const int x = *static_cast<const int*>(key), y = *static_cast<const int*>(element);
    return x < y ? -1 : x > y ? 1 : 0;
  };
  struct Probe {
    int key;
    bool found;
    size_t index;
  };
  for (const Probe p : {Probe{1, false, 0}, Probe{2, true, 0}, Probe{3, false, 1},
                        Probe{8, true, 3}, Probe{9, false, 4}}) {
    size_t index = 99;
    EXPECT_EQ(otlSearch(&p.key, sorted.data(), sorted.size(), sizeof(int), key_compare, &index),
              p.found)
        << p.key;
    if (p.found) {
      EXPECT_EQ(sorted[index], p.key);
    } else {
      EXPECT_EQ(index, p.index) << p.key;
    }
  }
  size_t index = 99;
  EXPECT_FALSE(otlSearch(&sorted[0], nullptr, 0, sizeof(int), key_compare, &index));
  EXPECT_EQ(index, 0u);
}

}  // namespace
