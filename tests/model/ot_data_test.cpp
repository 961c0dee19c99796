/*
 * Builds small OpenType layout tables in memory and checks how OT_DATA registers and merges glyph
 * classes, describes features, writes text, and moves or copies its contents. Helpers link the
 * tables by index and by pointer, so a script must exist before its languages, and a language
 * before the features that list it. Appended tables belong to the data, while class entries merely
 * point at glyph lists held elsewhere. Tests register classes, run MergeClasses or
 * BuildFeatureInfos(true), which merges by itself, and compare names, uses and text. Where tables
 * change hands, the giver is deleted before the last checks, so a pointer still shared shows up.
 */
#include "model/ot_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/ot_lookup.h"

namespace {

// ---- building layout data by hand ----

OT_GLYPHREF Ref(const char* name) {
  OT_GLYPHREF ref;
  // The bound is the size of the field itself: a name too long for it is cut and still ends in a
  // null.
  std::snprintf(ref.name, sizeof ref.name, "%s", name);
  return ref;
}

std::unique_ptr<OT_COVERAGE> ListOf(std::initializer_list<const char*> names) {
  auto list = std::make_unique<OT_COVERAGE>();
  for (const char* name : names)
    list->Append(Ref(name));
  return list;
}

// n glyphs named prefix0, prefix1, ...
std::unique_ptr<OT_COVERAGE> Numbered(const char* prefix, int n) {
  auto list = std::make_unique<OT_COVERAGE>();
  // The names differ by their number, so a list made here holds no glyph twice; an n of 0 gives an
  // empty list.
  for (int i = 0; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, i);
    list->Append(Ref(name));
  }
  return list;
}

// Gives the text a Numbered list has when it is written inline: prefix g and an n of 3 make [g0 g1
// g2], and an n of 0 makes [].
std::string Bracketed(const char* prefix, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += prefix + std::to_string(i);
  }
  return s + "]";
}

// A subtable that only owns glyph lists, as the real subtables own the
// coverages they register as classes.
class ListsSubtable : public OT_LOOKUP_SUBTABLE {
 public:
  // Each list sits on the heap, so the address given to AddClass stays valid while the vector
  // grows and until the subtable is deleted.
  std::vector<std::unique_ptr<OT_COVERAGE>> lists;

  void Read(BECURSOR&, uint32_t, FONT*) override {}
  // Writes no rule, so a lookup holding just this subtable appears in a generated block as a
  // comment saying it is not compiled.
  void WriteFeatureText(std::string&, OT_DATA*) const override {}
};

// Appends a lookup holding one subtable with the given lists, registering
// each as a class; returns the lists.
std::vector<OT_COVERAGE*> AddLookupWithClasses(OT_DATA& data,
                                               std::vector<std::unique_ptr<OT_COVERAGE>> lists,
                                               bool kerning) {
  auto subtable = std::make_unique<ListsSubtable>();
  // Plain pointers are taken before ownership moves into the subtable; they stay usable as long as
  // the data keeps the lookup.
  std::vector<OT_COVERAGE*> held;
  for (auto& list : lists) {
    held.push_back(list.get());
    subtable->lists.push_back(std::move(list));
  }
  auto lookup = std::make_unique<OT_LOOKUP>();
  // Append reads from an array of plain pointers, so the pointer is released into a variable of
  // its own and passed by address with a count of 1. Ownership goes from subtable to lookup to
  // data in this way.
  OT_LOOKUP_SUBTABLE* raw = subtable.release();
  lookup->subtables.Append(&raw, 1);
  OT_LOOKUP* l = lookup.release();
  data.lookups.Append(&l, 1);
  for (OT_COVERAGE* list : held)
    data.AddClass(list, kerning);
  return held;
}

std::vector<std::unique_ptr<OT_COVERAGE>> Lists(std::unique_ptr<OT_COVERAGE> a) {
  std::vector<std::unique_ptr<OT_COVERAGE>> v;
  // A unique_ptr cannot be copied out of an initializer list, so the vector is filled by a move.
  v.push_back(std::move(a));
  return v;
}

OT_SCRIPT* AddScript(OT_DATA& data, const char* tag) {
  auto* script = new OT_SCRIPT;
  CopyTag(script->tag, tag);
  data.scripts.Append(&script, 1);
  return script;
}

// A language system of script index s; "DFLT" becomes the default one.
OT_LANGUAGE* AddLanguage(OT_DATA& data, int32_t s, const char* tag) {
  // s has to be the index of a script already appended.
  OT_SCRIPT* script = data.scripts.data()[s];
  auto* language = new OT_LANGUAGE;
  CopyTag(language->tag, tag);
  // The way back to the script is an index, not a pointer; UsesOf follows it through data.scripts
  // to get the tag.
  language->script = s;
  // The default language system hangs on a pointer of its own and stays out of the languages list,
  // so a script takes DFLT once and other tags as often as needed.
  if (std::strcmp(tag, "DFLT") == 0)
    script->defaultLanguage = language;
  else
    script->languages.Append(&language, 1);
  return language;
}

OT_FEATURE* AddFeature(OT_DATA& data, const char* tag, std::initializer_list<int32_t> lookups,
                       std::initializer_list<OT_LANGUAGE*> languages) {
  auto* feature = new OT_FEATURE;
  CopyTag(feature->tag, tag);
  for (int32_t l : lookups)
    feature->lookups.Append(&l, 1);
  for (OT_LANGUAGE* language : languages)
    feature->languages.Append(&language, 1);
  // Feature and language system refer to each other in different ways: the feature holds pointers,
  // the language system holds an index. Count() is read before the append because it is then the
  // index the new feature will get, 2 when two are present.
  const int32_t index = data.features.Count();
  data.features.Append(&feature, 1);
  for (OT_LANGUAGE* language : languages)
    language->features.Append(&index, 1);
  return feature;
}

void AddLookups(OT_DATA& data, int n) {
  for (int i = 0; i < n; ++i) {
    auto* lookup = new OT_LOOKUP;
    // The bound of 4 leaves three characters and the null: i of 0 gives s00 and 99 gives s99,
    // while 100 would be cut to s10.
    std::snprintf(lookup->tag, 4, "s%02d", i);
    data.lookups.Append(&lookup, 1);
  }
}

OT_FEATURE_INFO* AddInfo(OT_DATA& data, const char* tag, const char* text) {
  // A null text makes a description that has no text, which OWNED_STRING keeps apart from an empty
  // one.
  auto* info = new OT_FEATURE_INFO(tag, text);
  data.featureInfos.Append(&info, 1);
  return info;
}

std::string Tag(const char* tag) {
  return std::string(TagToString(tag));
}

// "script/language/lookup" for every use of a description.
std::vector<std::string> UsesOf(const OT_DATA& data, const OT_FEATURE_INFO& info) {
  std::vector<std::string> uses;
  // The order of the uses is kept, since tests check how they were sorted. The script is looked up
  // by index, so data must still hold the tables from which the uses were built.
  for (const OT_LANGSYS_LOOKUP& use : info.uses) {
    std::string s = Tag(data.scripts.data()[use.language->script]->tag);
    s += "/" + Tag(use.language->tag) + "/" + std::to_string(use.lookup);
    uses.push_back(s);
  }
  return uses;
}

std::string Written(const OT_COVERAGE& list, const OT_DATA& data) {
  std::string out;
  // Write gives a reference such as @class0 when the list has a class index in data, and the
  // glyphs in brackets when the index is -1.
  list.Write(out, &data, 0, -1, 2);
  return out;
}

std::string Text(const OWNED_STRING& s) {
  return s.IsNull() ? "(none)" : s.Get();
}

// ---- lifetime ----

TEST(OtDataLifetime, EmptyAndFullDataAreDeletedWithoutLeaks) {
  // An object that never held a table has to be deletable too.
  delete new OT_DATA;

  auto data = std::make_unique<OT_DATA>();
  AddScript(*data, "latn");
  OT_LANGUAGE* dflt = AddLanguage(*data, 0, "DFLT");
  // The default language system and the listed one hang on different members of the script, so the
  // destructor has to reach both.
  OT_LANGUAGE* trk = AddLanguage(*data, 0, "TRK ");
  AddLookupWithClasses(*data, Lists(Numbered("a", 21)), false);
  AddFeature(*data, "liga", {0}, {dflt, trk});
  // This has to come before AddInfo below: building drops the descriptions present, and the
  // hand-made kern one would go with them.
  data->BuildFeatureInfos(true);
  AddInfo(*data, "kern", "feature kern {} kern;");
  // The build has already stored a definition of the 21-glyph class as source text, so this
  // assignment also replaces an owned string.
  data->sourceText = OWNED_STRING("languagesystem DFLT dflt;\n");
  // Sanitizers report what the destructor misses or frees twice.
  data.reset();
}

// ---- classes ----

TEST(OtDataClasses, AddClassRegistersListsOfTwoGlyphsOrMore) {
  // Declared before the lists and so destroyed after them: the entries point at deleted lists by
  // then, and the destructor must leave their coverages alone.
  OT_DATA data;
  auto none = ListOf({});
  auto one = ListOf({"a"});
  auto two = ListOf({"a", "b"});
  auto twenty = Numbered("g", 20);
  auto twentyOne = Numbered("g", 21);
  // The first three calls register nothing: no list, an empty one, and a single glyph, which stays
  // out even as a kerning class.
  data.AddClass(nullptr, false);
  data.AddClass(none.get(), false);
  data.AddClass(one.get(), true);
  data.AddClass(two.get(), false);
  data.AddClass(twenty.get(), true);
  data.AddClass(twentyOne.get(), false);

  struct Expected {
    const OT_COVERAGE* coverage;
    int32_t uses;
    const char* name;
  };
  // The number in a name is the count of entries at registration, shared by both prefixes: the
  // second accepted list is _kern1, not _kern0, and rejected lists use up no number. Uses start at
  // 1 for 21 glyphs but at 0 for 20, so a long class is worth a definition even if no identical
  // one turns up.
  const Expected expected[] = {
      {two.get(), 0, "class0"}, {twenty.get(), 0, "_kern1"}, {twentyOne.get(), 1, "class2"}};
  // An assertion, because the loop reads three entries whatever the list holds.
  ASSERT_EQ(data.classes.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const OT_CLASSENTRY& entry = data.classes.data()[i];
    EXPECT_EQ(entry.coverage, expected[i].coverage) << i;
    EXPECT_EQ(entry.uses, expected[i].uses) << i;
    EXPECT_STREQ(entry.name, expected[i].name) << i;
  }
  // Registration alone names nothing.
  EXPECT_EQ(twentyOne->classIndex, -1);
}

// In these cases an entry takes later identical ones if it is a kerning class or has six glyphs or
// more. Each one taken adds a use to the taker and disappears from the list, and its glyph list
// gets the taker's class index. Lists whose entry ends without a use keep -1.
TEST(OtDataClasses, MergeKeepsTheFirstEntryThatCanTakeAnIdenticalClass) {
  struct Registration {
    std::vector<const char*> glyphs;
    bool kerning;
  };
  struct Case {
    const char* name;
    std::vector<Registration> registered;
    std::vector<const char*> names;     // of the merged list, in order
    std::vector<int32_t> uses;          // of the merged list
    std::vector<int32_t> classIndexes;  // of each registered list
  };
  // These two lengths sit on either side of the limit for plain classes: six glyphs are enough to
  // take others, five are not.
  const std::vector<const char*> six = {"a", "b", "c", "d", "e", "f"};
  const std::vector<const char*> five = {"a", "b", "c", "d", "e"};
  // In the case of the first entry that can take it, A V is registered plain, kerning and plain.
  // The third passes class0, which is plain and short, and goes to _kern1: uses become 0 and 1,
  // and the indexes -1, 1, 1. In the sorting case the lengths 6, 2, 5, 2 give class1, class3,
  // _kern2, _kern0, the two short ones staying in registration order.
  const Case cases[] = {
      {"two identical kerning classes of two glyphs",
       {{{"A", "V"}, true}, {{"A", "V"}, true}},
       {"_kern0"},
       {1},
       {0, 0}},
      {"three identical classes of six glyphs",
       {{six, false}, {six, false}, {six, false}},
       {"class0"},
       {2},
       {0, 0, 0}},
      {"five glyphs are too few for a plain class to take others",
       {{five, false}, {five, false}},
       {"class0", "class1"},
       {0, 0},
       {-1, -1}},
      {"a kerning class takes an identical plain class",
       {{{"A", "V"}, true}, {{"A", "V"}, false}},
       {"_kern0"},
       {1},
       {0, 0}},
      {"a plain class of two glyphs takes no kerning class",
       {{{"A", "V"}, false}, {{"A", "V"}, true}},
       {"class0", "_kern1"},
       {0, 0},
       {-1, -1}},
      {"the first entry that can take it, past one that cannot",
       {{{"A", "V"}, false}, {{"A", "V"}, true}, {{"A", "V"}, false}},
       {"class0", "_kern1"},
       {0, 1},
       {-1, 1, 1}},
      {"the same glyphs in another order are another class",
       {{{"A", "V"}, true}, {{"V", "A"}, true}},
       {"_kern0", "_kern1"},
       {0, 0},
       {-1, -1}},
      {"a different class between two identical ones",
       {{six, false}, {{"a", "b", "c", "d", "e", "x"}, false}, {six, false}},
       {"class0", "class1"},
       {1, 0},
       {0, -1, 0}},
      {"sorted by glyph count, equal counts in registration order",
       {{six, true}, {{"p", "q"}, false}, {five, true}, {{"r", "s"}, false}},
       {"class1", "class3", "_kern2", "_kern0"},
       {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"two long classes: registration counts one use, the merge another",
       {{std::vector<const char*>(21, "g"), false}, {std::vector<const char*>(21, "g"), false}},
       {"class0"},
       {2},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each case, so that the numbers in the class names start at 0 again.
    OT_DATA data;
    std::vector<std::unique_ptr<OT_COVERAGE>> lists;
    for (const Registration& r : c.registered) {
      auto list = std::make_unique<OT_COVERAGE>();
      for (const char* g : r.glyphs)
        list->Append(Ref(g));
      // Registered while list still holds the pointer; the move on the next line leaves it null
      // but does not change the address of the coverage.
      data.AddClass(list.get(), r.kerning);
      lists.push_back(std::move(list));
    }
    data.MergeClasses();
    std::vector<std::string> names;
    std::vector<int32_t> uses;
    for (const OT_CLASSENTRY& entry : data.classes) {
      names.push_back(entry.name);
      uses.push_back(entry.uses);
    }
    // The expected names are turned into strings so that the text is compared, not the addresses
    // of the literals.
    EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end()));
    EXPECT_EQ(uses, c.uses);
    // An index is a position in the sorted list after the merge and need not match the number in
    // the class name.
    std::vector<int32_t> indexes;
    for (const auto& list : lists)
      indexes.push_back(list->classIndex);
    EXPECT_EQ(indexes, c.classIndexes);
  }
}

TEST(OtDataClasses, NamedClassesAreWrittenByNameAndShortOnesInline) {
  OT_DATA data;
  auto longList = Numbered("g", 21);
  auto shortList = Numbered("h", 20);
  // Two separate lists with the same glyphs: the entry of kernB goes in the merge, yet both lists
  // must be written under the name that stays.
  auto kernA = ListOf({"A", "Agrave"});
  auto kernB = ListOf({"A", "Agrave"});
  data.AddClass(longList.get(), false);
  data.AddClass(shortList.get(), false);
  data.AddClass(kernA.get(), true);
  data.AddClass(kernB.get(), true);
  data.MergeClasses();

  // Sorted: _kern2 (two glyphs, took _kern3), class1 (20), class0 (21).
  ASSERT_EQ(data.classes.Count(), 3);
  // Registered first but the longest, so it is sorted last: the index becomes 2 while the name
  // stays class0.
  EXPECT_EQ(longList->classIndex, 2);
  EXPECT_EQ(Written(*longList, data), "@class0");
  // At 20 glyphs the class starts without a use and no identical one adds any, so it gets no index
  // and is spelled out where it is written.
  EXPECT_EQ(shortList->classIndex, -1);
  EXPECT_EQ(Written(*shortList, data), Bracketed("h", 20));
  EXPECT_EQ(Written(*kernA, data), "@_kern2");
  EXPECT_EQ(Written(*kernB, data), "@_kern2");

  // The definitions list the glyphs of the named classes only, in list order,
  // and leave the class indexes as they were.
  std::string definitions;
  // Elsewhere a list with a class index is written as its own name, so here the glyphs have to be
  // spelled out, or a class would be defined by itself. class1 has no use and gets no definition.
  data.WriteClassDefinitions(definitions);
  EXPECT_EQ(definitions, "@_kern2 = [A Agrave];\n@class0 = " + Bracketed("g", 21) + ";\n");
  EXPECT_EQ(longList->classIndex, 2);
  EXPECT_EQ(kernA->classIndex, 0);
}

TEST(OtDataClasses, StoredSourceTextReplacesTheClassDefinitions) {
  OT_DATA data;
  auto longList = Numbered("g", 21);
  data.AddClass(longList.get(), false);
  data.MergeClasses();
  // The stored text defines @x and not class0, so the output shows that it stands in for the
  // generated definitions and is not added to them.
  data.sourceText = OWNED_STRING("languagesystem DFLT dflt;\n@x = [a b];\n");
  std::string out = "before\n";
  // The text is appended, so what out already holds must survive.
  data.WriteClassDefinitions(out);
  EXPECT_EQ(out, "before\nlanguagesystem DFLT dflt;\n@x = [a b];\n");

  // With neither classes nor a source text, nothing is written, not even a line end.
  OT_DATA nothing;
  std::string empty;
  nothing.WriteClassDefinitions(empty);
  EXPECT_EQ(empty, "");
}

TEST(OtDataClasses, FormatTextNamesTheClassAndMarksTheKeyGlyphOfKerning) {
  auto plain = ListOf({"a", "b", "c"});
  auto kerning = ListOf({"A", "Aacute", "Agrave"});
  struct Case {
    const char* name;
    OT_COVERAGE* coverage;
    const char* expected;  // null: no text
  };
  const Case cases[] = {
      {"class3", plain.get(), "class3: a b c"},
      {"_kern0", kerning.get(), "_kern0: A' Aacute Agrave"},
      {"class1", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Nothing but the coverage and the name is filled in below, so the mark after A has to follow
    // from the name.
    OT_CLASSENTRY entry{};
    entry.coverage = c.coverage;
    std::snprintf(entry.name, sizeof entry.name, "%s", c.name);
    const OWNED_STRING text = entry.FormatText();
    if (c.expected)
      EXPECT_STREQ(text.Get(), c.expected) << c.name;
    else
      EXPECT_TRUE(text.IsNull()) << c.name;
  }
}

// ---- feature descriptions ----

TEST(OtDataFeatureInfos, FeaturesOfOneTagShareADescriptionWithAllTheirUses) {
  OT_DATA data;
  AddLookups(data, 4);
  AddScript(data, "latn");
  OT_LANGUAGE* dflt = AddLanguage(data, 0, "DFLT");
  OT_LANGUAGE* trk = AddLanguage(data, 0, "TRK ");
  OT_LANGUAGE* rom = AddLanguage(data, 0, "ROM ");
  // The lookups are given as 1, 0 and must come out as 0, 1 within each language system.
  AddFeature(data, "liga", {1, 0}, {dflt, trk});
  AddFeature(data, "kern", {2}, {dflt});
  AddFeature(data, "liga", {3}, {rom});
  // An old description goes, whatever it held.
  AddInfo(data, "old ", "feature old {} old;");

  data.BuildFeatureInfos(false);
  // Three features give two descriptions, in the order in which their tags first appear. Those of
  // liga add up to five uses: two lookups for each of DFLT and TRK, and one for ROM.
  ASSERT_EQ(data.featureInfos.Count(), 2);
  const OT_FEATURE_INFO& liga = *data.featureInfos.data()[0];
  const OT_FEATURE_INFO& kern = *data.featureInfos.data()[1];
  EXPECT_EQ(Tag(liga.tag), "liga");
  EXPECT_EQ(Tag(kern.tag), "kern");
  // DFLT first; then TRK before ROM, as their fourth and then third letters
  // decide (K before M).
  EXPECT_EQ(UsesOf(data, liga),
            (std::vector<std::string>{"latn/DFLT/0", "latn/DFLT/1", "latn/TRK /0", "latn/TRK /1",
                                      "latn/ROM /3"}));
  // A use points at the language system in the data itself, so it is valid no longer than those
  // tables are.
  EXPECT_EQ(liga.uses.data()[0].language, dflt);
  EXPECT_EQ(UsesOf(data, kern), (std::vector<std::string>{"latn/DFLT/2"}));
  EXPECT_TRUE(liga.text.IsNull());
  EXPECT_EQ(data.FindFeatureInfo("old"), -1);
}

TEST(OtDataFeatureInfos, UsesAreOrderedLatinFirstThenByTheLastLettersOfTheTag) {
  OT_DATA data;
  AddLookups(data, 3);
  AddScript(data, "cyrl");
  AddScript(data, "latn");
  AddScript(data, "grek");
  AddScript(data, "arab");
  OT_LANGUAGE* cyrl = AddLanguage(data, 0, "DFLT");
  OT_LANGUAGE* abc = AddLanguage(data, 1, "ABC ");
  OT_LANGUAGE* latn = AddLanguage(data, 1, "DFLT");
  OT_LANGUAGE* grek = AddLanguage(data, 2, "DFLT");
  OT_LANGUAGE* arab = AddLanguage(data, 3, "URD ");
  // Languages and lookups are passed out of order, and the scripts were appended out of order as
  // well, so no sequence of insertion can produce the expected one.
  AddFeature(data, "ccmp", {2, 0}, {cyrl, abc, arab, latn, grek});

  data.BuildFeatureInfos(false);
  ASSERT_EQ(data.featureInfos.Count(), 1);
  // latn leads although its number is the largest; grek's fourth letter k
  // comes before cyrl's l, and arab's b before both. DFLT leads its script.
  EXPECT_EQ(UsesOf(data, *data.featureInfos.data()[0]),
            (std::vector<std::string>{"latn/DFLT/0", "latn/DFLT/2", "latn/ABC /0", "latn/ABC /2",
                                      "arab/URD /0", "arab/URD /2", "grek/DFLT/0", "grek/DFLT/2",
                                      "cyrl/DFLT/0", "cyrl/DFLT/2"}));
}

TEST(OtDataFeatureInfos, GeneratingTextWritesTheClassDefinitionsAsSource) {
  OT_DATA data;
  auto lists = AddLookupWithClasses(data, Lists(Numbered("g", 21)), false);
  AddScript(data, "latn");
  AddFeature(data, "liga", {0}, {AddLanguage(data, 0, "DFLT")});
  // No language system lists this feature: it still gets a description, but one without uses.
  AddFeature(data, "kern", {}, {});

  data.BuildFeatureInfos(true);
  ASSERT_EQ(data.featureInfos.Count(), 2);
  // The blocks are generated into the descriptions' texts (this lookup
  // writes no rule the compiler takes); a description without uses has none.
  EXPECT_EQ(Text(data.featureInfos.data()[0]->text),
            "feature liga {\n\n# lookup liga0 is not compiled\n;\n} liga;\n");
  EXPECT_TRUE(data.featureInfos.data()[1]->text.IsNull());
  EXPECT_EQ(Text(data.sourceText), "@class0 = " + Bracketed("g", 21) + ";\n");
  // MergeClasses is not called here, so an index of 0 shows that the build has merged the classes.
  EXPECT_EQ(lists[0]->classIndex, 0);

  // Built again, the stored source is kept as it stands.
  data.sourceText = OWNED_STRING("# edited\n");
  // The definitions are generated only when there is no source text, so a text edited by hand
  // survives a second build.
  data.BuildFeatureInfos(true);
  EXPECT_EQ(Text(data.sourceText), "# edited\n");

  // Without classes and without a source there is no source text at all.
  OT_DATA bare;
  // The source text stays null here instead of becoming an empty string.
  bare.BuildFeatureInfos(true);
  EXPECT_TRUE(bare.sourceText.IsNull());
  EXPECT_TRUE(bare.featureInfos.IsEmpty());
}

TEST(OtDataFeatureInfos, WriteFeatureBlockWritesADescriptionsTextVerbatim) {
  OT_DATA data;
  AddInfo(data, "liga", "feature liga {\n  sub f i by fi;\n} liga;\n");
  AddInfo(data, "kern", nullptr);
  std::string out;
  // Index 1 has neither a text nor uses from which to generate one, and 2 and -1 lie outside the
  // list of two, so the first call alone adds to out.
  data.WriteFeatureBlock(out, 0);
  data.WriteFeatureBlock(out, 1);
  data.WriteFeatureBlock(out, 2);
  data.WriteFeatureBlock(out, -1);
  EXPECT_EQ(out, "feature liga {\n  sub f i by fi;\n} liga;\n");
}

// ---- finding features ----

TEST(OtDataTables, FindFeatureGivesTheFirstFeatureOfATag) {
  OT_DATA data;
  AddFeature(data, "liga", {}, {});
  AddFeature(data, "kern", {}, {});
  AddFeature(data, "liga", {}, {});
  AddInfo(data, "kern", nullptr);
  AddInfo(data, "ss01", nullptr);
  struct Case {
    const char* tag;
    int32_t feature;
    int32_t info;
  };
  // Features and descriptions are searched separately: ss01 has a description but no feature, liga
  // the reverse, and a tag found nowhere gives -1. Of the two liga features, index 0 is returned,
  // not 2.
  const Case cases[] = {
      {"liga", 0, -1}, {"kern", 1, 0}, {"ss01", -1, 1}, {"calt", -1, -1}, {"", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data.FindFeature(c.tag), c.feature) << c.tag;
    EXPECT_EQ(data.FindFeatureInfo(c.tag), c.info) << c.tag;
  }
}

// ---- moving tables ----

TEST(OtDataTables, TakeTablesMovesTheBinaryHalfAndTheClassList) {
  OT_DATA target;
  AddLookups(target, 2);
  AddScript(target, "grek");
  AddFeature(target, "old ", {0}, {AddLanguage(target, 0, "DFLT")});
  // This adds a third lookup, the one that owns the glyph list to which the target's class entry
  // points.
  auto oldList = AddLookupWithClasses(target, Lists(Numbered("o", 3)), false);
  target.sourceText = OWNED_STRING("# mine\n");
  target.BuildFeatureInfos(false);  // gives "old " its uses
  // Added after the build, which would otherwise have dropped it.
  AddInfo(target, "liga", "feature liga {} liga;\n");

  // Held by a pointer so that it can be deleted before the moved tables are checked.
  auto other = std::make_unique<OT_DATA>();
  AddLookups(*other, 1);
  AddScript(*other, "latn");
  OT_LANGUAGE* dflt = AddLanguage(*other, 0, "DFLT");
  AddFeature(*other, "kern", {0}, {dflt});
  auto lists = AddLookupWithClasses(*other, Lists(Numbered("k", 2)), true);
  // Two distinct values, so that a base left behind or swapped with the other is noticed.
  other->featureBase = 3;
  other->lookupBase = 4;
  // Gives kern a use that points at dflt, a language system about to move to the target.
  other->BuildFeatureInfos(false);
  OT_LOOKUP* moved = other->lookups.data()[0];

  // A null source must leave the target as it was, its three lookups included.
  target.TakeTables(nullptr, false);
  EXPECT_EQ(target.lookups.Count(), 3);
  target.TakeTables(&target, true);  // taking from itself changes nothing
  EXPECT_EQ(target.lookups.Count(), 3);

  target.TakeTables(other.get(), false);
  EXPECT_EQ(other->scripts.Count(), 0);
  EXPECT_EQ(other->features.Count(), 0);
  EXPECT_EQ(other->lookups.Count(), 0);
  EXPECT_EQ(other->classes.Count(), 0);
  // Without the source half the descriptions stay where they were, but no
  // longer name language systems of tables they do not describe.
  EXPECT_EQ(other->featureInfos.Count(), 1);
  // The language systems now belong to the target, which may delete them at any time, so uses left
  // here could come to point at freed memory.
  EXPECT_TRUE(other->featureInfos.data()[0]->uses.IsEmpty());
  ASSERT_EQ(target.featureInfos.Count(), 2);
  // The language system that this use named was deleted with the target's old tables.
  EXPECT_TRUE(target.featureInfos.data()[0]->uses.IsEmpty());
  EXPECT_EQ(Text(target.featureInfos.data()[1]->text), "feature liga {} liga;\n");
  EXPECT_EQ(Text(target.sourceText), "# mine\n");
  other.reset();

  // Everything moved lives on in the target.
  ASSERT_EQ(target.lookups.Count(), 2);
  // The same address as before: tables are handed over, not copied, and deleting the giver has not
  // touched them.
  EXPECT_EQ(target.lookups.data()[0], moved);
  EXPECT_EQ(Tag(target.lookups.data()[0]->tag), "s00");
  EXPECT_EQ(Tag(target.scripts.data()[0]->tag), "latn");
  EXPECT_EQ(target.scripts.data()[0]->defaultLanguage, dflt);
  EXPECT_EQ(Tag(target.features.data()[0]->tag), "kern");
  EXPECT_EQ(target.featureBase, 3);
  EXPECT_EQ(target.lookupBase, 4);
  ASSERT_EQ(target.classes.Count(), 1);
  // The class entry may go on pointing at the same coverage, because the lookup that owns the list
  // moved along with it.
  EXPECT_EQ(target.classes.data()[0].coverage, lists[0]);
  EXPECT_STREQ(target.classes.data()[0].name, "_kern0");
  (void)oldList;  // deleted with the target's old lookups
}

TEST(OtDataTables, TakeTablesWithSourceMovesDescriptionsAndText) {
  OT_DATA target;
  AddInfo(target, "liga", "mine");
  target.sourceText = OWNED_STRING("# mine\n");
  auto other = std::make_unique<OT_DATA>();
  OT_FEATURE_INFO* kern = AddInfo(*other, "kern", "feature kern {} kern;\n");
  other->sourceText = OWNED_STRING("# theirs\n");

  target.TakeTables(other.get(), true);
  // The giver is left without descriptions and text, so deleting it cannot free what the target
  // now owns.
  EXPECT_TRUE(other->featureInfos.IsEmpty());
  EXPECT_TRUE(other->sourceText.IsNull());
  other.reset();
  ASSERT_EQ(target.featureInfos.Count(), 1);
  // The description object itself has moved, replacing the target's own one of tag liga.
  EXPECT_EQ(target.featureInfos.data()[0], kern);
  EXPECT_EQ(Text(kern->text), "feature kern {} kern;\n");
  EXPECT_EQ(Text(target.sourceText), "# theirs\n");
}

TEST(OtDataTables, RebuildingAfterTakingTablesFromADeletedObjectUsesValidClasses) {
  OT_DATA target;
  // The target's own classes point at coverages of the lookups it drops.
  AddLookupWithClasses(target, Lists(Numbered("old", 30)), false);
  // Gives the target's old entry and its list a class index, so there is stale class data to get
  // rid of.
  target.MergeClasses();

  auto other = std::make_unique<OT_DATA>();
  std::vector<std::unique_ptr<OT_COVERAGE>> lists;
  // Registered as kerning, the three lists become _kern0, _kern1 and _kern2. The first takes the
  // second, so _kern2 remains as the second name in the source text.
  lists.push_back(ListOf({"A", "Agrave"}));
  lists.push_back(ListOf({"A", "Agrave"}));
  lists.push_back(Numbered("g", 21));
  auto held = AddLookupWithClasses(*other, std::move(lists), true);
  AddScript(*other, "latn");
  AddFeature(*other, "kern", {0}, {AddLanguage(*other, 0, "DFLT")});
  other->BuildFeatureInfos(true);
  // Copied now, since the move below leaves the other object's text null.
  const std::string firstSource = Text(other->sourceText);

  target.TakeTables(other.get(), true);
  other.reset();
  target.sourceText.Reset();  // so that the classes are written again
  target.BuildFeatureInfos(true);

  ASSERT_EQ(target.classes.Count(), 2);
  // The index is checked for all three lists, including the one whose own entry went in the merge,
  // as writing a list uses its index to find the name.
  for (OT_COVERAGE* list : held) {
    ASSERT_GE(list->classIndex, 0);
    ASSERT_LT(list->classIndex, target.classes.Count());
  }
  // The entry of this list was already gone when the classes moved, so the second build meets it
  // nowhere in the class list; its index still has to name the class that took it.
  EXPECT_EQ(Written(*held[1], target), "@_kern0");
  EXPECT_EQ(Text(target.sourceText), firstSource);
  EXPECT_EQ(Text(target.sourceText),
            "@_kern0 = [A Agrave];\n@_kern2 = " + Bracketed("g", 21) + ";\n");
  ASSERT_EQ(target.featureInfos.Count(), 1);
  EXPECT_EQ(UsesOf(target, *target.featureInfos.data()[0]),
            (std::vector<std::string>{"latn/DFLT/0"}));
}

// ---- copying the source half ----

TEST(OtDataSource, AssignCopiesTheSourceHalfOnly) {
  auto source = std::make_unique<OT_DATA>();
  AddLookupWithClasses(*source, Lists(Numbered("g", 21)), false);
  AddScript(*source, "latn");
  AddFeature(*source, "liga", {0}, {AddLanguage(*source, 0, "DFLT")});
  source->BuildFeatureInfos(false);
  // A build without text generation leaves the text null, so one is set by hand to have something
  // to copy.
  source->featureInfos.data()[0]->SetString("feature liga {} liga;\n");
  AddInfo(*source, "kern", nullptr);
  source->sourceText = OWNED_STRING("@x = [a b];\n");

  OT_DATA target;
  AddLookupWithClasses(target, Lists(Numbered("t", 3)), true);
  AddScript(target, "grek");
  AddFeature(target, "ss01", {0}, {});
  AddInfo(target, "ss01", "old");
  target.sourceText = OWNED_STRING("old");

  // A null source returns 0 and leaves both halves alone.
  EXPECT_EQ(target.Assign(nullptr), 0);
  EXPECT_EQ(target.lookups.Count(), 1);
  EXPECT_EQ(target.classes.Count(), 1);
  EXPECT_EQ(Text(target.sourceText), "old");

  // The target's own tables and classes are dropped, not kept beside the new descriptions, which
  // do not describe them.
  EXPECT_EQ(target.Assign(source.get()), 1);
  EXPECT_TRUE(target.scripts.IsEmpty());
  EXPECT_TRUE(target.features.IsEmpty());
  EXPECT_TRUE(target.lookups.IsEmpty());
  EXPECT_TRUE(target.classes.IsEmpty());
  ASSERT_EQ(target.featureInfos.Count(), 2);
  const OT_FEATURE_INFO& liga = *target.featureInfos.data()[0];
  EXPECT_EQ(Tag(liga.tag), "liga");
  EXPECT_EQ(Text(liga.text), "feature liga {} liga;\n");
  // Equal text at another address: the string has been copied, so either object can be deleted
  // first.
  EXPECT_NE(liga.text.Get(), source->featureInfos.data()[0]->text.Get());
  // The source's uses point at its own language systems, so the copy starts without them, while
  // the source keeps its one use.
  EXPECT_TRUE(liga.uses.IsEmpty());
  EXPECT_EQ(source->featureInfos.data()[0]->uses.Count(), 1);
  EXPECT_EQ(Tag(target.featureInfos.data()[1]->tag), "kern");
  EXPECT_TRUE(target.featureInfos.data()[1]->text.IsNull());
  EXPECT_EQ(Text(target.sourceText), "@x = [a b];\n");
  EXPECT_NE(target.sourceText.Get(), source->sourceText.Get());

  // The copy stands alone.
  source.reset();
  EXPECT_EQ(Text(target.featureInfos.data()[0]->text), "feature liga {} liga;\n");

  // Assigning to itself keeps everything, the binary half included.
  AddLookups(target, 1);
  // A lookup was added first because the earlier assignment had emptied the binary half; without
  // it there would be nothing to lose. Clearing the target before comparing the two addresses
  // would destroy the source as well.
  EXPECT_EQ(target.Assign(&target), 1);
  EXPECT_EQ(target.lookups.Count(), 1);
  EXPECT_EQ(target.featureInfos.Count(), 2);
  EXPECT_EQ(Text(target.sourceText), "@x = [a b];\n");

  // A source without a text leaves none.
  OT_DATA empty;
  // A source with nothing in it is still a source: it returns 1 and empties the target.
  EXPECT_EQ(target.Assign(&empty), 1);
  EXPECT_TRUE(target.featureInfos.IsEmpty());
  EXPECT_TRUE(target.sourceText.IsNull());
}

}  // namespace
