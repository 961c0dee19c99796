#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_substitution.h"
#include "support/ot_layout_fixtures.h"

namespace {

using ottest::Bytes;

// ---- a GPOS or GSUB table assembled from lists ----

struct Lang {
  const char* tag;
  uint16_t required;  // 0xFFFF for none
  std::vector<uint16_t> features;
};

struct Script {
  const char* tag;
  std::optional<Lang> defaultLanguage;
  std::vector<Lang> languages;
};

struct Feature {
  const char* tag;
  std::vector<uint16_t> lookups;
};

struct Lookup {
  uint16_t type;
  std::vector<std::vector<uint8_t>> subtables;
  uint16_t flag = 0;
};

void LangSys(Bytes& t, const Lang& lang) {
  t.U16(0).U16(lang.required).U16(uint32_t(lang.features.size()));
  for (uint16_t f : lang.features)
    t.U16(f);
}

// The header, then the script, feature and lookup lists in that order.
std::vector<uint8_t> Table(const std::vector<Script>& scripts, const std::vector<Feature>& features,
                           const std::vector<Lookup>& lookups) {
  Bytes t;
  t.U32(0x00010000);
  const uint32_t scriptListHole = t.Hole();
  const uint32_t featureListHole = t.Hole();
  const uint32_t lookupListHole = t.Hole();

  const uint32_t scriptList = t.Here();
  t.PatchHere(scriptListHole, 0);
  t.U16(uint32_t(scripts.size()));
  std::vector<uint32_t> holes;
  for (const Script& s : scripts) {
    t.Tag(s.tag);
    holes.push_back(t.Hole());
  }
  for (size_t i = 0; i < scripts.size(); ++i) {
    const Script& s = scripts[i];
    const uint32_t base = t.Here();
    t.PatchHere(holes[i], scriptList);
    const uint32_t defaultHole = t.Hole();
    t.U16(uint32_t(s.languages.size()));
    std::vector<uint32_t> langHoles;
    for (const Lang& l : s.languages) {
      t.Tag(l.tag);
      langHoles.push_back(t.Hole());
    }
    if (s.defaultLanguage) {
      t.PatchHere(defaultHole, base);
      LangSys(t, *s.defaultLanguage);
    }
    for (size_t k = 0; k < s.languages.size(); ++k) {
      t.PatchHere(langHoles[k], base);
      LangSys(t, s.languages[k]);
    }
  }

  const uint32_t featureList = t.Here();
  t.PatchHere(featureListHole, 0);
  t.U16(uint32_t(features.size()));
  holes.clear();
  for (const Feature& f : features) {
    t.Tag(f.tag);
    holes.push_back(t.Hole());
  }
  for (size_t i = 0; i < features.size(); ++i) {
    t.PatchHere(holes[i], featureList);
    t.U16(0).U16(uint32_t(features[i].lookups.size()));
    for (uint16_t l : features[i].lookups)
      t.U16(l);
  }

  const uint32_t lookupList = t.Here();
  t.PatchHere(lookupListHole, 0);
  t.U16(uint32_t(lookups.size()));
  holes.clear();
  for (size_t i = 0; i < lookups.size(); ++i)
    holes.push_back(t.Hole());
  for (size_t i = 0; i < lookups.size(); ++i) {
    const Lookup& l = lookups[i];
    const uint32_t base = t.Here();
    t.PatchHere(holes[i], lookupList);
    t.U16(l.type).U16(l.flag).U16(uint32_t(l.subtables.size()));
    std::vector<uint32_t> subHoles;
    for (size_t k = 0; k < l.subtables.size(); ++k)
      subHoles.push_back(t.Hole());
    for (size_t k = 0; k < l.subtables.size(); ++k) {
      t.PatchHere(subHoles[k], base);
      t.b.insert(t.b.end(), l.subtables[k].begin(), l.subtables[k].end());
    }
  }
  return t.b;
}

// A single substitution of format 2.
std::vector<uint8_t> SingleSub(std::initializer_list<uint32_t> from,
                               std::initializer_list<uint32_t> to) {
  Bytes t;
  t.U16(2);
  const uint32_t coverage = t.Hole();
  t.U16(uint32_t(to.size()));
  for (uint32_t g : to)
    t.U16(g);
  t.PatchHere(coverage, 0);
  ottest::Coverage1(t, from);
  return t.b;
}

// A subtable of a format no reader knows.
std::vector<uint8_t> Unknown() {
  return Bytes().Words({9, 0, 0}).b;
}

std::unique_ptr<FONT> Font() {
  return ottest::FontOf({".notdef", "a", "b", "c", "A", "B", "C"});
}

std::string TagOf(const OT_TAGOBJECT* object) {
  return TagToString(object->tag);
}

std::vector<std::string> FeatureTags(const OT_DATA& data) {
  std::vector<std::string> tags;
  for (const OT_FEATURE* f : data.features)
    tags.push_back(TagOf(f));
  return tags;
}

std::vector<int32_t> Ints(const EXARRAY<int32_t>& list) {
  return std::vector<int32_t>(list.begin(), list.end());
}

// The language of the tag under the script of the tag ("DFLT" for the
// default one); null when absent.
OT_LANGUAGE* LanguageOf(const OT_DATA& data, const char* script, const char* language) {
  for (OT_SCRIPT* s : data.scripts) {
    if (!CompareTag(s->tag, script)) continue;
    if (std::strcmp(language, "DFLT") == 0) return s->defaultLanguage;
    for (OT_LANGUAGE* l : s->languages)
      if (CompareTag(l->tag, language)) return l;
  }
  return nullptr;
}

// The three list readers over a table, with their results.
struct ListResults {
  int32_t lookups;
  int32_t features;
  int32_t scripts;
};

ListResults ReadLists(OT_DATA& data, const std::vector<uint8_t>& table, int32_t kind, FONT* font) {
  data.cursor.Init(table.data(), uint32_t(table.size()));
  data.tableKind = uint16_t(kind);
  const uint16_t scriptList = data.cursor.ReadWord(4);
  const uint16_t featureList = data.cursor.ReadWord();
  const uint16_t lookupList = data.cursor.ReadWord();
  data.featureBase = data.features.Count();
  data.lookupBase = data.lookups.Count();
  ListResults r;
  r.lookups = data.ReadLookupList(lookupList, font);
  r.features = data.ReadFeatureList(featureList);
  r.scripts = data.ReadScriptList(scriptList);
  return r;
}

constexpr uint16_t kNone = 0xFFFF;

// ---- names ----

TEST(OtReadersNames, LetterByKindAndType) {
  struct Case {
    int32_t kind;
    int32_t type;
    char letter;
  } cases[] = {
      {2, 1, 's'}, {2, 2, 'm'},  {2, 3, 'a'},  {2, 4, 'l'}, {2, 5, 't'}, {2, 6, 'x'},
      {2, 7, 'U'}, {2, 8, 'U'},  {2, 9, 'U'},  {2, 0, 'U'}, {1, 1, 's'}, {1, 2, 'p'},
      {1, 3, 'c'}, {1, 4, 'b'},  {1, 5, 'l'},  {1, 6, 'm'}, {1, 7, 't'}, {1, 8, 'x'},
      {1, 9, 'U'}, {1, 10, 'U'}, {1, -1, 'U'}, {0, 2, 'm'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OT_DATA::LookupLetter(c.kind, c.type), c.letter) << c.kind << " " << c.type;
}

TEST(OtReadersNames, LookupsNamedByPositionAndCutToFourCharacters) {
  // The 1000th lookup keeps the four-character cut of "s1000"; the VOLT
  // text makes it unique when it prints names.
  std::vector<Lookup> lookups(1000, Lookup{1, {SingleSub({1}, {4})}});
  lookups[1] = Lookup{4, {}};                     // a ligature lookup without subtables
  lookups[2] = Lookup{7, {SingleSub({1}, {4})}};  // extension: no class, so no subtables
  const auto table = Table({}, {}, lookups);
  auto font = Font();
  OT_DATA data;
  data.ReadTable(table.data(), uint32_t(table.size()), 2, font.get());
  ASSERT_EQ(data.lookups.Count(), 1000);
  EXPECT_EQ(TagOf(data.lookups.data()[0]), "s001");
  EXPECT_EQ(TagOf(data.lookups.data()[1]), "l002");
  EXPECT_EQ(TagOf(data.lookups.data()[2]), "U003");
  EXPECT_EQ(data.lookups.data()[2]->subtables.Count(), 0);
  EXPECT_EQ(data.lookups.data()[2]->lookupType, 7);
  EXPECT_EQ(TagOf(data.lookups.data()[998]), "s999");
  EXPECT_EQ(TagOf(data.lookups.data()[999]), "s100");
  EXPECT_EQ(data.lookups.data()[999]->tableKind, OT_LOOKUP::kGsub);
  EXPECT_EQ(data.lookups.data()[999]->subtables.Count(), 1);
}

// ---- features ----

TEST(OtReadersFeatures, BlankTagBecomesREQD) {
  const auto table =
      Table({{"latn", Lang{"", 0, {}}, {}}}, {{"    ", {0}}}, {{1, {SingleSub({1}, {4})}}});
  auto font = Font();
  OT_DATA data;
  data.ReadTable(table.data(), uint32_t(table.size()), 2, font.get());
  EXPECT_EQ(FeatureTags(data), std::vector<std::string>{"REQD"});
  OT_LANGUAGE* dflt = LanguageOf(data, "latn", "DFLT");
  ASSERT_NE(dflt, nullptr);
  EXPECT_EQ(dflt->requiredFeature, 0);
}

TEST(OtReadersFeatures, OrderedBySmallestLookupAndMapped) {
  // kern uses lookup 1 and mark lookup 0: mark comes first, and a language
  // listing table feature 0 (kern) gets kern at its new position.
  const auto table = Table({{"latn", Lang{"", kNone, {0}}, {}}}, {{"kern", {1}}, {"mark", {0}}},
                           {{1, {}}, {2, {}}});
  OT_DATA data;
  data.ReadTable(table.data(), uint32_t(table.size()), 1, nullptr);
  EXPECT_EQ(FeatureTags(data), (std::vector<std::string>{"mark", "kern"}));
  EXPECT_EQ(Ints(data.featureMap), (std::vector<int32_t>{1, 0}));
  OT_LANGUAGE* dflt = LanguageOf(data, "latn", "DFLT");
  ASSERT_NE(dflt, nullptr);
  EXPECT_EQ(Ints(dflt->features), std::vector<int32_t>{1});
  EXPECT_EQ(data.features.data()[1]->languages.Count(), 1);
  EXPECT_EQ(data.features.data()[0]->languages.Count(), 0);
  EXPECT_EQ(data.lookups.data()[0]->used, 1);
  EXPECT_EQ(TagOf(data.lookups.data()[1]), "p002");
}

TEST(OtReadersFeatures, SecondTableMergesScriptsAndCountsFromTheFirst) {
  const auto gpos =
      Table({{"latn", Lang{"", 0, {0}}, {{"TRK ", kNone, {0}}}}}, {{"kern", {0}}}, {{2, {}}});
  const auto gsub = Table({{"latn", Lang{"", kNone, {0, 1}}, {}}}, {{"liga", {0}}, {"ccmp", {1}}},
                          {{4, {}}, {1, {SingleSub({1}, {4})}}});
  auto font = Font();
  OT_DATA data;
  data.ReadTable(gpos.data(), uint32_t(gpos.size()), 1, font.get());
  data.ReadTable(gsub.data(), uint32_t(gsub.size()), 2, font.get());
  EXPECT_EQ(data.featureBase, 1);
  EXPECT_EQ(data.lookupBase, 1);
  ASSERT_EQ(data.lookups.Count(), 3);
  EXPECT_EQ(data.lookups.data()[1]->tableKind, OT_LOOKUP::kGsub);
  EXPECT_EQ(TagOf(data.lookups.data()[1]), "l002");
  EXPECT_EQ(FeatureTags(data), (std::vector<std::string>{"kern", "liga", "ccmp"}));
  EXPECT_EQ(Ints(data.features.data()[1]->lookups), std::vector<int32_t>{1});
  EXPECT_EQ(Ints(data.features.data()[2]->lookups), std::vector<int32_t>{2});
  // One script and one default language for both tables; its required
  // feature is that of the table read last (none).
  ASSERT_EQ(data.scripts.Count(), 1);
  OT_LANGUAGE* dflt = data.scripts.data()[0]->defaultLanguage;
  EXPECT_EQ(Ints(dflt->features), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(dflt->requiredFeature, -1);
  EXPECT_EQ(TagOf(dflt), "DFLT");
  EXPECT_EQ(dflt->script, 0);
  OT_LANGUAGE* trk = LanguageOf(data, "latn", "TRK ");
  ASSERT_NE(trk, nullptr);
  EXPECT_EQ(Ints(trk->features), std::vector<int32_t>{0});
  // kern is listed by both languages of the first table, once each.
  EXPECT_EQ(data.features.data()[0]->languages.Count(), 2);
}

TEST(OtReadersFeatures, IndexesOutsideTheTableAreSkipped) {
  // Lookup index 5 of a table of one lookup, feature index 7 of a table of
  // one feature, required feature 3.
  const auto table =
      Table({{"latn", Lang{"", 3, {7, 0}}, {}}}, {{"liga", {5, 0}}}, {{1, {SingleSub({1}, {4})}}});
  auto font = Font();
  OT_DATA data;
  const ListResults r = ReadLists(data, table, 2, font.get());
  EXPECT_EQ(r.lookups, 0);
  EXPECT_EQ(r.features, 0);
  EXPECT_EQ(r.scripts, 0);
  EXPECT_EQ(Ints(data.features.data()[0]->lookups), std::vector<int32_t>{0});
  OT_LANGUAGE* dflt = LanguageOf(data, "latn", "DFLT");
  EXPECT_EQ(Ints(dflt->features), std::vector<int32_t>{0});
  EXPECT_EQ(dflt->requiredFeature, -1);
}

TEST(OtReadersFeatures, FeatureWithoutLookupsIsDroppedAndListedByNobody) {
  // "size" uses no lookup of the table. Kept in the map it would hand its
  // language systems another feature.
  const auto gsub = Table({{"latn", Lang{"", 0, {0, 1}}, {{"DEU ", 0, {0}}}}},
                          {{"size", {9}}, {"liga", {0}}}, {{1, {SingleSub({1}, {4})}}});
  auto font = Font();
  OT_DATA data;
  const ListResults r = ReadLists(data, gsub, 2, font.get());
  EXPECT_EQ(r.scripts, 0);  // no -5 for the dropped feature
  EXPECT_EQ(FeatureTags(data), std::vector<std::string>{"liga"});
  EXPECT_EQ(Ints(data.featureMap), (std::vector<int32_t>{-1, 0}));
  OT_LANGUAGE* dflt = LanguageOf(data, "latn", "DFLT");
  EXPECT_EQ(dflt->requiredFeature, -1);
  EXPECT_EQ(Ints(dflt->features), std::vector<int32_t>{0});
  OT_LANGUAGE* deu = LanguageOf(data, "latn", "DEU ");
  ASSERT_NE(deu, nullptr);
  EXPECT_EQ(deu->requiredFeature, -1);
  EXPECT_TRUE(deu->features.IsEmpty());
  EXPECT_EQ(data.features.data()[0]->languages.Count(), 1);
}

TEST(OtReadersFeatures, DroppedFeatureOfASecondTableKeepsTheOthersReachable) {
  // The GPOS drops one of its two features and the GSUB one of its two: the
  // GSUB's feature index 1 still names its own liga, and no index reaches a
  // feature of the other table through an entry left from it.
  const auto gpos =
      Table({{"latn", Lang{"", kNone, {1}}, {}}}, {{"size", {}}, {"kern", {0}}}, {{2, {}}});
  const auto gsub =
      Table({{"latn", Lang{"", kNone, {1, 0}}, {}}}, {{"salt", {4}}, {"liga", {0}}}, {{4, {}}});
  OT_DATA data;
  data.ReadTable(gpos.data(), uint32_t(gpos.size()), 1, nullptr);
  data.ReadTable(gsub.data(), uint32_t(gsub.size()), 2, nullptr);
  EXPECT_EQ(FeatureTags(data), (std::vector<std::string>{"kern", "liga"}));
  EXPECT_EQ(data.featureBase, 1);
  OT_LANGUAGE* dflt = LanguageOf(data, "latn", "DFLT");
  EXPECT_EQ(Ints(dflt->features), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(data.features.data()[1]->languages.Count(), 1);
}

TEST(OtReadersFeatures, ListCutShortKeepsAndMapsTheFeaturesRead) {
  // Two feature records, the second one's Feature table beyond the end.
  Bytes t;
  t.U16(2).Tag("liga").U16(14).Tag("dlig").U16(400);
  t.U16(0).U16(1).U16(0);  // liga -> lookup 0
  OT_DATA data;
  auto lookup = std::make_unique<OT_LOOKUP>();
  OtAppendOwned(data.lookups, std::move(lookup));
  data.cursor.Init(t.data(), t.size());
  EXPECT_EQ(data.ReadFeatureList(0), kOtPastTableEnd);
  EXPECT_EQ(FeatureTags(data), std::vector<std::string>{"liga"});
  EXPECT_EQ(Ints(data.featureMap), std::vector<int32_t>{0});
  EXPECT_EQ(data.lookups.data()[0]->used, 1);
}

// ---- lookups ----

TEST(OtReadersLookups, AFailedSubtableCostsOnlyItsOwnLookup) {
  // Lookup 0 reads and registers its classes; lookup 1's first subtable
  // registers two more, then its second subtable has an unknown format;
  // lookup 2 reads again.
  const auto table = Table(
      {{"latn", Lang{"", kNone, {0, 1}}, {}}}, {{"salt", {1}}, {"liga", {2, 0}}},
      {{1, {SingleSub({1, 2}, {4, 5})}},
       {1, {SingleSub({1, 2, 3}, {4, 5, 6}), Unknown()}},
       {1, {SingleSub({3}, {6})}}});
  auto font = Font();
  OT_DATA data;
  const ListResults r = ReadLists(data, table, 2, font.get());
  EXPECT_EQ(r.lookups, kOtUnknownFormat);
  EXPECT_EQ(r.features, 0);
  EXPECT_EQ(r.scripts, 0);
  // The failed lookup keeps its place, so the features still name the
  // lookups they were given.
  ASSERT_EQ(data.lookups.Count(), 3);
  EXPECT_EQ(data.lookups.data()[0]->subtables.Count(), 1);
  EXPECT_EQ(data.lookups.data()[1]->subtables.Count(), 0);
  EXPECT_EQ(data.lookups.data()[2]->subtables.Count(), 1);
  EXPECT_EQ(TagOf(data.lookups.data()[2]), "s003");
  const int32_t liga = data.FindFeature("liga");
  ASSERT_GE(liga, 0);
  EXPECT_EQ(Ints(data.features.data()[liga]->lookups), (std::vector<int32_t>{2, 0}));
  ASSERT_EQ(data.classes.Count(), 2);
  for (const OT_CLASSENTRY& entry : data.classes)
    EXPECT_EQ(entry.coverage->Count(), 2);
  // The class list still describes live lists.
  data.BuildFeatureInfos(false);
}

TEST(OtReadersLookups, ListsOverGlyphsBeyondTheFontStayInLineWithTheirSubtables) {
  // A multiple substitution whose coverage ranges over glyphs 4 to 8 of a
  // font of 7, with a sequence for each, then a single substitution.
  Bytes multiple;
  multiple.U16(1);
  const uint32_t coverage = multiple.Hole();
  multiple.U16(5);
  std::vector<uint32_t> holes;
  for (int i = 0; i < 5; ++i)
    holes.push_back(multiple.Hole());
  for (int i = 0; i < 5; ++i) {
    multiple.PatchHere(holes[size_t(i)], 0);
    multiple.Words({1, uint32_t(i)});
  }
  multiple.PatchHere(coverage, 0);
  multiple.Words({2, 1, 4, 8, 0});
  const auto table = Table({}, {}, {{2, {multiple.b}}, {1, {SingleSub({1}, {4})}}});
  auto font = Font();
  OT_DATA data;
  const ListResults r = ReadLists(data, table, 2, font.get());
  EXPECT_EQ(r.lookups, 0);
  ASSERT_EQ(data.lookups.Count(), 2);
  ASSERT_EQ(data.lookups.data()[0]->subtables.Count(), 1);
  const auto* read = dynamic_cast<const OT_LSS_MULTIPLE*>(data.lookups.data()[0]->subtables.data()[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ottest::NamesOf(read->input), "A B C _7 _8");
  ASSERT_EQ(read->sequences.Count(), 5);
  EXPECT_EQ(ottest::NamesOf(*read->sequences.data()[4]), "A");
  EXPECT_EQ(data.lookups.data()[1]->subtables.Count(), 1);
}

TEST(OtReadersLookups, ListCutShortKeepsTheLookupsRead) {
  auto table = Table({}, {}, {{1, {SingleSub({1}, {4})}}, {1, {SingleSub({2}, {5})}}});
  // Cut inside the second lookup's subtable.
  table.resize(table.size() - 3);
  auto font = Font();
  OT_DATA data;
  data.cursor.Init(table.data(), uint32_t(table.size()));
  data.tableKind = 2;
  EXPECT_EQ(data.ReadLookupList(data.cursor.ReadWord(8), font.get()), kOtPastTableEnd);
  ASSERT_EQ(data.lookups.Count(), 2);
  EXPECT_EQ(data.lookups.data()[0]->subtables.Count(), 1);
  EXPECT_EQ(data.lookups.data()[1]->subtables.Count(), 0);
}

TEST(OtReadersLookups, LookupsSharingOneCostlySubtableEndOnTheTableBudget) {
  // 30 000 lookup offsets to one lookup whose single substitution covers
  // every glyph index: each reading starts a fresh subtable budget, the
  // table's budget ends them all.
  constexpr int kLookups = 30000;
  Bytes t;
  t.U16(kLookups);
  const uint32_t lookupAt = 2 + 2 * kLookups;
  for (int i = 0; i < kLookups; ++i)
    t.U16(lookupAt);
  t.U16(1).U16(0).U16(1).U16(8);  // type 1, one subtable at 8
  t.U16(1).U16(6).U16(1);         // format 1, coverage at 6, delta 1
  t.U16(2).U16(1).U16(0).U16(0xFFFF).U16(0);
  OT_DATA data;
  data.tableKind = 2;
  data.cursor.Init(t.data(), t.size());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(data.ReadLookupList(0, nullptr), kOtUnknownFormat);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The table's budget is some 600 MB of glyph references, which the
  // sanitized build fills in several seconds; unbounded it would not end.
  EXPECT_LT(seconds, 30.0);
  EXPECT_GT(data.lookups.Count(), 0);
  EXPECT_LT(data.lookups.Count(), 100);
}

// ---- scripts and language systems ----

TEST(OtReadersScripts, ListCutShortInARecordKeepsTheScriptsRead) {
  auto table =
      Table({{"cyrl", Lang{"", kNone, {}}, {}}, {"latn", Lang{"", kNone, {}}, {}}}, {}, {});
  // Keep the header, the count, the first record and half the second.
  table.resize(10 + 2 + 6 + 3);
  OT_DATA data;
  data.cursor.Init(table.data(), uint32_t(table.size()));
  EXPECT_EQ(data.ReadScriptList(10), kOtPastTableEnd);
  ASSERT_EQ(data.scripts.Count(), 1);
  EXPECT_EQ(TagOf(data.scripts.data()[0]), "cyrl");
}

TEST(OtReadersScripts, RepeatedRecordsListEachLanguageAndFeatureOnce) {
  // Two records of latn, and a language system listing feature 0 twice.
  const auto table = Table({{"latn", Lang{"", 0, {0, 0, 1}}, {{"TRK ", kNone, {1, 1}}}},
                            {"latn", Lang{"", 0, {0}}, {{"TRK ", kNone, {1}}}}},
                           {{"liga", {0}}, {"kern", {1}}},
                           {{1, {SingleSub({1}, {4})}}, {1, {SingleSub({2}, {5})}}});
  auto font = Font();
  OT_DATA data;
  data.ReadTable(table.data(), uint32_t(table.size()), 2, font.get());
  ASSERT_EQ(data.scripts.Count(), 1);
  ASSERT_EQ(data.scripts.data()[0]->languages.Count(), 1);
  OT_LANGUAGE* dflt = LanguageOf(data, "latn", "DFLT");
  EXPECT_EQ(Ints(dflt->features), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(dflt->requiredFeature, 0);
  OT_LANGUAGE* trk = LanguageOf(data, "latn", "TRK ");
  EXPECT_EQ(Ints(trk->features), std::vector<int32_t>{1});
  // liga: the default language as required feature and in its list, once.
  EXPECT_EQ(data.features.data()[0]->languages.Count(), 1);
  EXPECT_EQ(data.features.data()[1]->languages.Count(), 2);
  data.BuildFeatureInfos(false);
  ASSERT_EQ(data.featureInfos.Count(), 2);
  EXPECT_EQ(data.featureInfos.data()[1]->uses.Count(), 2);
}

TEST(OtReadersScripts, FeatureIndexBeyondTheMapRaises) {
  // Features set by hand without a map: an index inside the table's range
  // that the map does not reach.
  OT_DATA data;
  OtAppendOwned(data.features, std::make_unique<OT_FEATURE>());
  const Bytes t = Bytes().Words({0, kNone, 1, 0});
  data.cursor.Init(t.data(), t.size());
  OT_LANGUAGE language;
  try {
    data.ReadLangSys(&language, 0);
    ADD_FAILURE() << "no exception";
  } catch (const OT_EXCEPTION& e) {
    EXPECT_EQ(e.code, kOtFeatureIndexOutside);
  }
}

TEST(OtReadersScripts, SharedScriptAndLanguageTablesEndOnTheBudget) {
  // 10 000 script records of one tag share one Script table whose 10 000
  // language records of one tag share one LangSys: a hundred million
  // readings without a charge per record.
  constexpr int kRecords = 10000;
  Bytes t;
  t.U16(kRecords);
  const uint32_t scriptAt = 2 + 6 * kRecords;
  for (int i = 0; i < kRecords; ++i)
    t.Tag("latn").U16(scriptAt);
  const uint32_t langSysAt = 4 + 6 * kRecords;
  t.U16(langSysAt).U16(kRecords);
  for (int i = 0; i < kRecords; ++i)
    t.Tag("TRK ").U16(langSysAt);
  t.Words({0, 0, 1, 0});
  OT_DATA data;
  OtAppendOwned(data.features, std::make_unique<OT_FEATURE>());
  data.featureMap[0] = 0;
  data.cursor.Init(t.data(), t.size());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(data.ReadScriptList(0), kOtUnknownFormat);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
  ASSERT_EQ(data.scripts.Count(), 1);
  EXPECT_EQ(data.scripts.data()[0]->languages.Count(), 1);
  EXPECT_EQ(Ints(LanguageOf(data, "latn", "TRK ")->features), std::vector<int32_t>{0});
  EXPECT_EQ(data.features.data()[0]->languages.Count(), 2);
}

// ---- whole tables ----

TEST(OtReadersTable, TooShortForItsHeaderReadsNothing) {
  const auto table =
      Table({{"latn", Lang{"", kNone, {0}}, {}}}, {{"liga", {0}}}, {{1, {SingleSub({1}, {4})}}});
  auto font = Font();
  for (uint32_t length : {0u, 4u, 9u}) {
    OT_DATA data;
    data.ReadTable(table.data(), length, 2, font.get());
    EXPECT_TRUE(data.lookups.IsEmpty()) << length;
    EXPECT_TRUE(data.features.IsEmpty()) << length;
    EXPECT_TRUE(data.scripts.IsEmpty()) << length;
  }
}

TEST(OtReadersTable, DamagedLookupListLeavesTheOtherListsToRun) {
  // The only lookup's subtable fails: the lookup stays without it, and the
  // feature and the script naming it still arrive.
  const auto table =
      Table({{"latn", Lang{"", kNone, {0}}, {}}}, {{"liga", {0}}}, {{1, {Unknown()}}});
  OT_DATA data;
  data.ReadTable(table.data(), uint32_t(table.size()), 2, nullptr);
  ASSERT_EQ(data.lookups.Count(), 1);
  EXPECT_TRUE(data.lookups.data()[0]->subtables.IsEmpty());
  EXPECT_EQ(FeatureTags(data), std::vector<std::string>{"liga"});
  ASSERT_EQ(data.scripts.Count(), 1);
  EXPECT_EQ(Ints(LanguageOf(data, "latn", "DFLT")->features), std::vector<int32_t>{0});
  EXPECT_EQ(data.cursor.data, nullptr);

  // A lookup list cut inside its own offsets ends there; the other lists
  // still run.
  auto cut = Table({{"latn", Lang{"", kNone, {0}}, {}}}, {{"liga", {0}}},
                   {{1, {SingleSub({1}, {4})}}});
  const uint16_t lookupList = uint16_t(cut[8] << 8 | cut[9]);
  cut.resize(lookupList + 3u);  // the count and half an offset
  OT_DATA damaged;
  damaged.ReadTable(cut.data(), uint32_t(cut.size()), 2, nullptr);
  EXPECT_TRUE(damaged.lookups.IsEmpty());
  EXPECT_TRUE(damaged.features.IsEmpty());
  ASSERT_EQ(damaged.scripts.Count(), 1);
}

// ---- feature descriptions ----

TEST(OtReadersBounds, FeatureDescriptionsHoldBoundedUses) {
  // 2000 language systems times 1000 lookups of one feature.
  OT_DATA data;
  auto script = std::make_unique<OT_SCRIPT>();
  CopyTag(script->tag, "latn");
  auto feature = std::make_unique<OT_FEATURE>();
  CopyTag(feature->tag, "liga");
  for (int i = 0; i < 2000; ++i) {
    auto language = std::make_unique<OT_LANGUAGE>();
    char tag[5];
    std::snprintf(tag, sizeof tag, "L%03d", i % 1000);
    CopyTag(language->tag, tag);
    OT_LANGUAGE* held = OtAppendOwned(script->languages, std::move(language));
    feature->languages.Append(&held, 1);
  }
  for (int32_t k = 0; k < 1000; ++k)
    feature->lookups.Append(&k, 1);
  OtAppendOwned(data.scripts, std::move(script));
  OtAppendOwned(data.features, std::move(feature));
  data.BuildFeatureInfos(false);
  ASSERT_EQ(data.featureInfos.Count(), 1);
  EXPECT_EQ(data.featureInfos.data()[0]->uses.Count(), 1'000'000);
}

}  // namespace
