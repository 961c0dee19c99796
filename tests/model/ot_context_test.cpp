#include "model/ot_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/ot_data.h"
#include "model/ot_substitution.h"
#include "support/ot_layout_fixtures.h"

namespace {

using ottest::Bytes;

// Glyph indexes of the test font.
enum : uint32_t { kNotdef, kA, kB, kC, kX, kY, kF, kI, kFI, kCapA, kCapB, kCapC, kCapX };

using Sets = std::vector<std::vector<uint32_t>>;
using Records = std::vector<std::pair<uint32_t, uint32_t>>;  // sequence index, lookup index

void CoverageOf(Bytes& t, const std::vector<uint32_t>& glyphs) {
  t.U16(1).U16(uint32_t(glyphs.size()));
  for (uint32_t g : glyphs)
    t.U16(g);
}

void RecordsOf(Bytes& t, const Records& records) {
  for (const auto& [sequence, lookup] : records)
    t.U16(sequence).U16(lookup);
}

// Single substitution, format 2: each pair's first glyph becomes its second.
Bytes SingleSubst(const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  Bytes t;
  t.U16(2);
  const uint32_t coverage = t.Hole();
  t.U16(uint32_t(pairs.size()));
  for (const auto& pair : pairs)
    t.U16(pair.second);
  t.PatchHere(coverage, 0);
  std::vector<uint32_t> covered;
  for (const auto& pair : pairs)
    covered.push_back(pair.first);
  CoverageOf(t, covered);
  return t;
}

// Multiple substitution, format 1: one glyph becomes a sequence.
Bytes MultipleSubst(uint32_t glyph, const std::vector<uint32_t>& sequence) {
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(1);
  const uint32_t at = t.Hole();
  t.PatchHere(at, 0);
  t.U16(uint32_t(sequence.size()));
  for (uint32_t g : sequence)
    t.U16(g);
  t.PatchHere(coverage, 0);
  CoverageOf(t, {glyph});
  return t;
}

struct Ligature {
  uint32_t glyph;
  std::vector<uint32_t> components;  // the first is the covered glyph of its set
};

// Ligature substitution, format 1: one ligature set per entry, ligatures in
// the given order.
Bytes LigatureSubst(const std::vector<std::vector<Ligature>>& sets) {
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(uint32_t(sets.size()));
  std::vector<uint32_t> setHoles;
  for (size_t i = 0; i < sets.size(); ++i)
    setHoles.push_back(t.Hole());
  std::vector<uint32_t> covered;
  for (size_t i = 0; i < sets.size(); ++i) {
    t.PatchHere(setHoles[i], 0);
    const uint32_t base = t.Here();
    t.U16(uint32_t(sets[i].size()));
    std::vector<uint32_t> holes;
    for (size_t j = 0; j < sets[i].size(); ++j)
      holes.push_back(t.Hole());
    for (size_t j = 0; j < sets[i].size(); ++j) {
      const Ligature& lig = sets[i][j];
      t.PatchHere(holes[j], base);
      t.U16(lig.glyph).U16(uint32_t(lig.components.size()));
      for (size_t k = 1; k < lig.components.size(); ++k)
        t.U16(lig.components[k]);
    }
    covered.push_back(sets[i][0].components[0]);
  }
  t.PatchHere(coverage, 0);
  CoverageOf(t, covered);
  return t;
}

// Chained context, format 3: every set a coverage table.
Bytes Chained3(const Sets& backtrack, const Sets& input, const Sets& lookahead,
               const Records& records) {
  Bytes t;
  t.U16(3);
  std::vector<std::pair<uint32_t, const std::vector<uint32_t>*>> holes;
  for (const Sets* sets : {&backtrack, &input, &lookahead}) {
    t.U16(uint32_t(sets->size()));
    for (const auto& set : *sets)
      holes.push_back({t.Hole(), &set});
  }
  t.U16(uint32_t(records.size()));
  RecordsOf(t, records);
  for (const auto& [hole, set] : holes) {
    t.PatchHere(hole, 0);
    CoverageOf(t, *set);
  }
  return t;
}

// Plain context, format 3.
Bytes Context3(const Sets& input, const Records& records) {
  Bytes t;
  t.U16(3).U16(uint32_t(input.size())).U16(uint32_t(records.size()));
  std::vector<uint32_t> holes;
  for (size_t i = 0; i < input.size(); ++i)
    holes.push_back(t.Hole());
  RecordsOf(t, records);
  for (size_t i = 0; i < input.size(); ++i) {
    t.PatchHere(holes[i], 0);
    CoverageOf(t, input[i]);
  }
  return t;
}

// A rule of plain context format 1 or 2: the glyphs (or class values) after
// the first, and the records; glyphCount overrides the count written.
struct RuleBytes {
  std::vector<uint32_t> rest;
  Records records;
  int32_t glyphCount = -1;
};

// Rule sets of formats 1 and 2, from the set count on; a missing set
// (nullptr) has offset 0, and alias[i] >= 0 makes set i point at set
// alias[i]. beforeSets writes what the reader takes first (coverage or class
// definition) ahead of the sets, so that a cut table keeps whole rules.
void RuleSetsOf(Bytes& t, uint32_t base, const std::vector<const std::vector<RuleBytes>*>& sets,
                const std::vector<int>& alias, const std::function<void()>& beforeSets) {
  t.U16(uint32_t(sets.size()));
  std::vector<uint32_t> holes;
  for (size_t i = 0; i < sets.size(); ++i)
    holes.push_back(t.Hole());
  beforeSets();
  std::vector<uint32_t> at(sets.size(), 0);
  for (size_t i = 0; i < sets.size(); ++i) {
    if (!sets[i] || (i < alias.size() && alias[i] >= 0)) continue;
    at[i] = t.Here();
    t.PatchHere(holes[i], base);
    const uint32_t setBase = t.Here();
    t.U16(uint32_t(sets[i]->size()));
    std::vector<uint32_t> ruleHoles;
    for (size_t j = 0; j < sets[i]->size(); ++j)
      ruleHoles.push_back(t.Hole());
    for (size_t j = 0; j < sets[i]->size(); ++j) {
      const RuleBytes& rule = (*sets[i])[j];
      t.PatchHere(ruleHoles[j], setBase);
      const uint32_t count =
          rule.glyphCount >= 0 ? uint32_t(rule.glyphCount) : uint32_t(rule.rest.size() + 1);
      t.U16(count).U16(uint32_t(rule.records.size()));
      for (uint32_t g : rule.rest)
        t.U16(g);
      RecordsOf(t, rule.records);
    }
  }
  for (size_t i = 0; i < alias.size(); ++i) {
    if (alias[i] >= 0) t.Patch(holes[i], at[size_t(alias[i])] - base);
  }
}

std::string SetNames(const EXARRAY<OT_COVERAGE*>& sets) {
  std::string s;
  for (int32_t i = 0; i < sets.Count(); ++i) {
    if (i) s += '|';
    s += ottest::NamesOf(*sets.data()[i]);
  }
  return s;
}

std::string RecordText(const OT_CONTEXT& rule) {
  std::string s;
  for (const OT_LOOKUPRECORD& r : rule.records) {
    if (!s.empty()) s += ' ';
    s += std::to_string(r.sequenceIndex) + ":" + std::to_string(r.lookupIndex);
  }
  return s;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// A lookup that leaves nothing of the run it is given; it holds one subtable
// so that a rule may name it.
class ErasingLookup : public OT_LOOKUP {
 public:
  void ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE& out, OT_DATA*, int32_t) const override {
    out.glyphs.RemoveAll();
    out.classIndex = -1;
  }
};

class OtContextTest : public ::testing::Test {
 protected:
  std::unique_ptr<FONT> font =
      ottest::FontOf({".notdef", "a", "b", "c", "x", "y", "f", "i", "f_i", "A", "B", "C", "X"});
  OT_DATA data;

  // Reads the table as the only subtable of a new GSUB lookup of the type;
  // the lookup's index.
  int32_t Add(int16_t type, const Bytes& table) {
    return Append(std::make_unique<OT_LOOKUP>(), type, &table);
  }
  int32_t Append(std::unique_ptr<OT_LOOKUP> lookup, int16_t type, const Bytes* table) {
    lookup->tableKind = OT_LOOKUP::kGsub;
    lookup->lookupType = type;
    if (table) {
      std::unique_ptr<OT_LOOKUP_SUBTABLE> subtable(OT_DATA::CreateSubtable(OT_LOOKUP::kGsub, type));
      BECURSOR cursor;
      cursor.Init(table->data(), table->size());
      subtable->Read(cursor, 0, font.get());
      OT_LOOKUP_SUBTABLE* raw = subtable.release();
      lookup->subtables.Append(&raw, 1);
    }
    OT_LOOKUP* raw = lookup.release();
    data.lookups.Append(&raw, 1);
    return data.lookups.Count() - 1;
  }
  OT_LOOKUP& Lookup(int32_t index) { return *data.lookups.data()[index]; }
  OT_LSS_CHAINED_CONTEXT& Subtable(int32_t lookup) {
    return *static_cast<OT_LSS_CHAINED_CONTEXT*>(Lookup(lookup).subtables.data()[0]);
  }
  OT_CONTEXT& Rule(int32_t lookup, int32_t i = 0) { return *Subtable(lookup).rules.data()[i]; }

  std::string Shape(int32_t lookup, std::initializer_list<const char*> names) {
    OT_COVERAGE run;
    ottest::RunOf(run, *font, names);
    OT_COVERAGE out;
    Lookup(lookup).ApplySubstitution(run, out, &data, 0);
    return ottest::NamesOf(out);
  }
  std::string FeatureText(int32_t lookup) {
    std::string text;
    Lookup(lookup).subtables.data()[0]->WriteFeatureText(text, &data);
    return text;
  }
  std::string VoltText(int32_t lookup) {
    std::string text;
    Lookup(lookup).subtables.data()[0]->WriteVoltText(text, &data, font.get());
    return text;
  }
  bool Matches(const OT_CONTEXT& rule, std::initializer_list<const char*> names, int32_t at) {
    OT_COVERAGE run;
    ottest::RunOf(run, *font, names);
    return rule.Matches(run, &data, at);
  }
};

class OtChainedContextTest : public OtContextTest {};

// ---- reading ----

TEST_F(OtChainedContextTest, ReadsFormat3SetsInTableOrderWithRecords) {
  const int32_t L =
      Add(6, Chained3({{kX}, {kY}}, {{kA}, {kB, kC}}, {{kC}, {kX}}, {{1, 7}, {0, 2}}));
  ASSERT_EQ(Subtable(L).rules.Count(), 1);
  const OT_CONTEXT& rule = Rule(L);
  EXPECT_EQ(SetNames(rule.backtrack), "x|y");
  EXPECT_EQ(SetNames(rule.input), "a|b c");
  EXPECT_EQ(SetNames(rule.lookahead), "c|x");
  EXPECT_EQ(RecordText(rule), "1:7 0:2");
}

TEST_F(OtChainedContextTest, OtherFormatsAddNothingAndRaiseNothing) {
  for (uint32_t format : {0u, 1u, 2u, 4u, 0xFFFFu}) {
    SCOPED_TRACE(format);
    Bytes t;
    t.Words({format, 0, 0, 0, 0});
    OT_LSS_CHAINED_CONTEXT subtable;
    BECURSOR cursor;
    cursor.Init(t.data(), t.size());
    EXPECT_NO_THROW(subtable.Read(cursor, 0, font.get()));
    EXPECT_EQ(subtable.rules.Count(), 0);
  }
}

TEST_F(OtContextTest, ReadsFormat3AsOneRuleOfInputSets) {
  const int32_t L = Add(5, Context3({{kA, kB}, {kC}}, {{1, 3}}));
  ASSERT_EQ(Subtable(L).rules.Count(), 1);
  EXPECT_EQ(SetNames(Rule(L).input), "a b|c");
  EXPECT_EQ(Rule(L).backtrack.Count() + Rule(L).lookahead.Count(), 0);
  EXPECT_EQ(RecordText(Rule(L)), "1:3");
}

// Coverage a b c; set 0 holds two rules, set 1 has a zero offset, set 2
// belongs to c and set 3 lies past the coverage (it points at set 0's bytes).
Bytes Context1Table() {
  const std::vector<RuleBytes> setA = {{{kX}, {{0, 5}}}, {{}, {}}};
  const std::vector<RuleBytes> setC = {{{kB, kB}, {{2, 1}, {0, 4}}}};
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  RuleSetsOf(t, 0, {&setA, nullptr, &setC, &setA}, {-1, -1, -1, 0}, [&] {
    t.PatchHere(coverage, 0);
    CoverageOf(t, {kA, kB, kC});
  });
  return t;
}

TEST_F(OtContextTest, ReadsFormat1RulePerRuleWithCoveredGlyphFirst) {
  const int32_t L = Add(5, Context1Table());
  ASSERT_EQ(Subtable(L).rules.Count(), 3);
  EXPECT_EQ(SetNames(Rule(L, 0).input), "a|x");
  EXPECT_EQ(RecordText(Rule(L, 0)), "0:5");
  EXPECT_EQ(SetNames(Rule(L, 1).input), "a");
  EXPECT_EQ(RecordText(Rule(L, 1)), "");
  EXPECT_EQ(SetNames(Rule(L, 2).input), "c|b|b");
  EXPECT_EQ(RecordText(Rule(L, 2)), "2:1 0:4");
}

// Classes: a and b are class 1, x class 2, every other glyph class 0. Set 0
// holds a rule (class 0, class 1) with a record; set 1 a rule (1, 2, 1) and a
// rule of no glyphs; set 2 has a zero offset.
Bytes Context2Table(uint32_t nestedLookup) {
  const std::vector<RuleBytes> set0 = {{{1}, {{0, nestedLookup}}}};
  const std::vector<RuleBytes> set1 = {{{2, 1}, {{1, 6}}}, {{}, {{0, 6}}, 0}};
  Bytes t;
  t.U16(2).U16(0);  // the coverage is not needed to read the rules
  const uint32_t classDef = t.Hole();
  RuleSetsOf(t, 0, {&set0, &set1, nullptr}, {}, [&] {
    t.PatchHere(classDef, 0);
    t.Words({2, 2, kA, kB, 1, kX, kX, 2});
  });
  return t;
}

TEST_F(OtContextTest, ReadsFormat2ClassesAsSetsInTableOrder) {
  const int32_t L = Add(5, Context2Table(9));
  ASSERT_EQ(Subtable(L).rules.Count(), 3);
  EXPECT_EQ(SetNames(Rule(L, 0).input), "|a b");
  EXPECT_EQ(RecordText(Rule(L, 0)), "0:9");
  EXPECT_EQ(SetNames(Rule(L, 1).input), "a b|x|a b");
  EXPECT_EQ(RecordText(Rule(L, 1)), "1:6");
  // A rule of no glyphs has no input position, so it never applies.
  EXPECT_EQ(Rule(L, 2).input.Count(), 0);
  EXPECT_EQ(RecordText(Rule(L, 2)), "0:6");
  for (int32_t at = 0; at < 3; ++at)
    EXPECT_FALSE(Matches(Rule(L, 2), {"a", "x", "a"}, at));
  EXPECT_EQ(Shape(L, {"a", "x", "a"}), "a x a");
}

TEST_F(OtContextTest, OtherFormatsAddNothingAndRaiseNothing) {
  for (uint32_t format : {0u, 4u, 0xFFFFu}) {
    SCOPED_TRACE(format);
    Bytes t;
    t.Words({format, 0, 0, 0});
    OT_LSS_CONTEXT subtable;
    BECURSOR cursor;
    cursor.Init(t.data(), t.size());
    EXPECT_NO_THROW(subtable.Read(cursor, 0, font.get()));
    EXPECT_EQ(subtable.rules.Count(), 0);
  }
}

// Every prefix of a table is a truncated table: the reader raises -100 and
// keeps the rules it completed; nothing leaks (ASan).
TEST_F(OtContextTest, TruncatedTablesRaisePastEndAndKeepCompletedRules) {
  struct Case {
    const char* name;
    int16_t type;
    Bytes table;
    int32_t rules;
    bool partial;  // some cut keeps rules read whole
  };
  const Case cases[] = {
      {"chained 3", 6, Chained3({{kX}, {kY}}, {{kA}}, {{kB}}, {{0, 1}}), 1, false},
      {"context 3", 5, Context3({{kA}, {kB}}, {{0, 1}}), 1, false},
      {"context 1", 5, Context1Table(), 3, true},
      {"context 2", 5, Context2Table(1), 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t lastRules = 0;
    for (uint32_t cut = 0; cut < c.table.size(); ++cut) {
      SCOPED_TRACE(cut);
      std::unique_ptr<OT_LOOKUP_SUBTABLE> sub(OT_DATA::CreateSubtable(OT_LOOKUP::kGsub, c.type));
      BECURSOR cursor;
      cursor.Init(c.table.data(), cut);
      try {
        sub->Read(cursor, 0, font.get());
        ADD_FAILURE() << "read a cut table";
      } catch (const OT_EXCEPTION& e) {
        EXPECT_EQ(e.code, kOtPastTableEnd);
      }
      const int32_t rules = static_cast<OT_LSS_CHAINED_CONTEXT*>(sub.get())->rules.Count();
      EXPECT_GE(rules, lastRules);
      EXPECT_LT(rules, c.rules);
      lastRules = rules;
    }
    EXPECT_EQ(lastRules > 0, c.partial);
    std::unique_ptr<OT_LOOKUP_SUBTABLE> whole(OT_DATA::CreateSubtable(OT_LOOKUP::kGsub, c.type));
    BECURSOR cursor;
    cursor.Init(c.table.data(), c.table.size());
    whole->Read(cursor, 0, font.get());
    EXPECT_EQ(static_cast<OT_LSS_CHAINED_CONTEXT*>(whole.get())->rules.Count(), c.rules);
  }
}

TEST_F(OtChainedContextTest, RegistersBacktrackThenInputThenLookaheadOfEachRule) {
  const int32_t L = Add(6, Chained3({{kX, kY}}, {{kA, kB}, {kC}}, {{kB, kC}}, {}));
  Subtable(L).RegisterClasses(&data);
  // Lists of one glyph are no class.
  ASSERT_EQ(data.classes.Count(), 3);
  EXPECT_EQ(data.classes.data()[0].coverage, Rule(L).backtrack.data()[0]);
  EXPECT_EQ(data.classes.data()[1].coverage, Rule(L).input.data()[0]);
  EXPECT_EQ(data.classes.data()[2].coverage, Rule(L).lookahead.data()[0]);
}

// ---- matching ----

TEST_F(OtChainedContextTest, MatchesBacktrackNearestFirstAndStaysInsideTheRun) {
  // In the table x is the nearest backtrack glyph: the run reads y x a b.
  const int32_t L = Add(6, Chained3({{kX}, {kY}}, {{kA}}, {{kB}}, {}));
  struct Case {
    std::initializer_list<const char*> run;
    int32_t at;
    bool match;
  };
  const Case cases[] = {
      {{"y", "x", "a", "b"}, 2, true},   {{"c", "y", "x", "a", "b", "c"}, 3, true},
      {{"x", "y", "a", "b"}, 2, false},  // backtrack in the wrong order
      {{"x", "a", "b"}, 1, false},       // only one glyph before the input
      {{"y", "x", "a"}, 2, false},       // the lookahead would run past the end
      {{"y", "x", "a", "b"}, 1, false},  {{"y", "x", "a", "b"}, 4, false},
      {{"y", "x", "a", "b"}, -1, false}, {{"y", "x", "b", "b"}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "position " << c.at << " of " << c.run.size());
    EXPECT_EQ(Matches(Rule(L), c.run, c.at), c.match);
  }
}

TEST_F(OtContextTest, FindRecordGivesTheFirstRecordOfASequenceIndex) {
  const int32_t L = Add(5, Context3({{kA}, {kB}}, {{1, 0}, {0, 0}, {1, 1}}));
  EXPECT_EQ(Rule(L).FindRecord(1), 0);
  EXPECT_EQ(Rule(L).FindRecord(0), 1);
  EXPECT_EQ(Rule(L).FindRecord(2), -1);
}

// ---- nested lookups ----

// The records' lookup indexes are relative to lookupBase: lookup 0 stands
// before them. A ligature of three components at sequence index 0 and a
// single substitution at sequence index 1.
class OtContextNestingTest : public OtContextTest {
 protected:
  void SetUp() override {
    Add(1, SingleSubst({{kY, kCapC}}));
    data.lookupBase = 1;
    ligature = Add(4, LigatureSubst({{{kCapC, {kA, kB, kC}}}}));
    single = Add(1, SingleSubst({{kX, kCapX}}));
    rule = Add(5, Context3({{kA}, {kB}, {kC}, {kX}}, {{0, 0}, {1, 1}}));
  }
  int32_t ligature = -1, single = -1, rule = -1;
};

TEST_F(OtContextNestingTest, SequenceIndexesMapBackOntoInputPositions) {
  const OT_CONTEXT& r = Rule(rule);
  const std::pair<int32_t, int32_t> expected[] = {{-1, -1},      {0, ligature}, {1, ligature},
                                                  {2, ligature}, {3, single},   {4, -1}};
  for (const auto& [q, lookup] : expected)
    EXPECT_EQ(r.LookupAt(q, &data), lookup) << q;
  EXPECT_EQ(Shape(rule, {"a", "b", "c", "x"}), "C X");
  EXPECT_EQ(Shape(rule, {"y", "a", "b", "c", "x", "y"}), "y C X y");
}

TEST_F(OtContextNestingTest, PastTheNestingDepthNoPositionHasALookup) {
  data.nesting = kOtMaxNesting;
  for (int32_t q = 0; q < 4; ++q)
    EXPECT_EQ(Rule(rule).LookupAt(q, &data), -1) << q;
  EXPECT_EQ(Rule(rule).LookupAt(0, nullptr), -1);
}

TEST_F(OtContextTest, MissingOrEmptyNestedLookupsActAsPositionsWithoutRecord) {
  Append(std::make_unique<OT_LOOKUP>(), 1, nullptr);  // holds no subtable
  const int32_t single = Add(1, SingleSubst({{kB, kCapB}}));
  // Position 0 names the empty lookup, position 1 a lookup the data lacks,
  // position 2 the single substitution.
  const int32_t L = Add(5, Context3({{kA}, {kA}, {kB}}, {{0, 0}, {1, 40}, {2, uint32_t(single)}}));
  const OT_CONTEXT& r = Rule(L);
  EXPECT_EQ(r.LookupAt(0, &data), -1);
  EXPECT_EQ(r.LookupAt(1, &data), -1);
  EXPECT_EQ(r.LookupAt(2, &data), single);
  EXPECT_EQ(Shape(L, {"a", "a", "b"}), "a a B");
  EXPECT_EQ(FeatureText(L), "    sub a a b' by B;\n");
  // The VOLT text draws on the first record only, and its lookup is empty.
  EXPECT_EQ(VoltText(L), "");
}

TEST_F(OtChainedContextTest, AppliesTheFirstMatchingRuleThroughTheLookupWalk) {
  const int32_t single = Add(1, SingleSubst({{kA, kCapA}, {kB, kCapB}}));
  const int32_t L = Add(6, Chained3({{kX}}, {{kA}}, {{kB}}, {{0, uint32_t(single)}}));
  EXPECT_EQ(Shape(L, {"x", "a", "b", "a", "b", "x", "a"}), "x A b a b x a");
  // One lookup at two positions is applied once, to both glyphs together.
  const int32_t both =
      Add(6, Chained3({}, {{kA}, {kB}}, {}, {{0, uint32_t(single)}, {1, uint32_t(single)}}));
  EXPECT_EQ(Shape(both, {"b", "a", "b", "a"}), "b A B a");
}

TEST_F(OtContextTest, RuleWhoseNestedLookupsLeaveNothingDoesNotApply) {
  const int32_t eraser = Append(std::make_unique<ErasingLookup>(), 1, nullptr);
  OT_LOOKUP_SUBTABLE* subtable = OT_DATA::CreateSubtable(OT_LOOKUP::kGsub, 1);
  Lookup(eraser).subtables.Append(&subtable, 1);
  const int32_t L = Add(5, Context3({{kA}}, {{0, uint32_t(eraser)}}));
  OT_COVERAGE run, out;
  ottest::RunOf(run, *font, {"b", "a"});
  int32_t position = 1;
  EXPECT_EQ(Subtable(L).ApplySubstitution(run, out, &data, &position), 0);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(out.Count(), 0);
  EXPECT_EQ(Shape(L, {"b", "a", "b"}), "b a b");
}

// ---- feature text ----

TEST_F(OtChainedContextTest, FeatureTextWritesBacktrackFarthestFirst) {
  const int32_t L = Add(6, Chained3({{kX}, {kY}}, {{kA}, {kB}}, {{kC}, {kX, kY}}, {}));
  EXPECT_EQ(FeatureText(L), "    ignore sub y x a' b c [x y];\n");
}

TEST_F(OtContextTest, FeatureTextOfNestedLookups) {
  const int32_t single = Add(1, SingleSubst({{kA, kCapA}, {kB, kCapB}}));
  const int32_t other = Add(1, SingleSubst({{kB, kCapB}}));
  const int32_t ligature =
      Add(4, LigatureSubst({{{kCapA, {kA, kI}}}, {{kCapB, {kB, kI}}}, {{kFI, {kF, kI}}}}));
  const int32_t multiple = Add(2, MultipleSubst(kA, {kX, kY}));
  const uint32_t s = uint32_t(single), o = uint32_t(other), g = uint32_t(ligature);
  const uint32_t mu = uint32_t(multiple);
  struct Case {
    const char* name;
    Bytes table;
    const char* text;
  };
  const Case cases[] = {
      {"one set of several glyphs", Context3({{kA, kB}, {kC}}, {{0, s}}),
       "    sub [a b]' c by [A B];\n"},
      {"two single lookups make a comment", Context3({{kA}, {kB}}, {{0, s}, {1, o}}),
       "#    sub a' b' by A B;\n"},
      // Only a ligature last reads as one replacement of several positions.
      {"one single lookup at two positions", Context3({{kA}, {kB}}, {{0, s}, {1, s}}),
       "#    sub a' b' by [A B];\n"},
      {"a ligature last", Context3({{kF}, {kI}}, {{0, g}}), "    sub f' i' by f_i;\n"},
      {"one ligature after a single", Context3({{kB}, {kF}, {kI}}, {{0, o}, {1, g}}),
       "#    sub b' f' i' by B f_i;\n"},
      // Glyph k of the first set goes with glyph k of the next, or its last.
      // Several marked positions take one glyph only: a comment.
      {"ligature over sets of unequal size", Context3({{kA, kB}, {kI}}, {{0, g}}),
       "#    sub [a b]' i' by [A B];\n"},
      {"ligature over a set and one glyph", Context3({{kF}, {kI, kA}}, {{0, g}}),
       "    sub f' [i a]' by f_i;\n"},
      // A sequence cannot replace a marked glyph.
      {"a nested multiple substitution", Context3({{kA}, {kC}}, {{0, mu}}),
       "#    sub a' c by [x y];\n"},
      {"no records", Context3({{kA}, {kB}}, {}), "    ignore sub a' b;\n"},
      // A record without a usable lookup leaves "by" nothing to write.
      {"records without usable lookup", Context3({{kA}}, {{0, 77}}), "#    sub a by;\n"},
      {"an empty set", Context3({{kA}, {}}, {{0, s}}), "#    sub a'  by A;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FeatureText(Add(5, c.table)), c.text);
  }
}

TEST_F(OtContextTest, WritingTheTextLeavesAnEmptyClassSetEmpty) {
  // Rule 0 of the class table: class 0 (c, among others), then class 1.
  const int32_t single = Add(1, SingleSubst({{kC, kCapC}}));
  const int32_t L = Add(5, Context2Table(uint32_t(single)));
  const OT_CONTEXT& rule = Rule(L, 0);
  ASSERT_EQ(rule.input.data()[0]->Count(), 0);
  EXPECT_FALSE(Matches(rule, {"c", "a"}, 0));
  // The text shows the glyphs the nested lookup takes in place of the set.
  // The other two rules name a lookup the data lacks: comments.
  EXPECT_EQ(FeatureText(L),
            "    sub c' [a b] by C;\n"
            "#    sub [a b] x [a b] by;\n"
            "#    sub by;\n");
  EXPECT_EQ(rule.input.data()[0]->Count(), 0);
  EXPECT_FALSE(Matches(rule, {"c", "a"}, 0));
  EXPECT_EQ(Shape(L, {"c", "a"}), "c a");
}

// ---- VOLT text ----

TEST_F(OtChainedContextTest, VoltTextOfTheFirstRecord) {
  const int32_t single = Add(1, SingleSubst({{kB, kCapB}, {kC, kCapC}}));
  const int32_t L = Add(
      6, Chained3({{kX}, {kY}}, {{kA}, {kB, kC}, {kA}}, {{kX}}, {{1, uint32_t(single)}, {0, 0}}));
  std::string nested;
  Lookup(single).subtables.data()[0]->WriteVoltText(nested, &data, font.get());
  EXPECT_EQ(VoltText(L),
            "IN_CONTEXT\r"
            " LEFT GLYPH \"y\" GLYPH \"x\" GLYPH \"a\"\r"
            " RIGHT GLYPH \"a\" GLYPH \"x\"\r"
            "END_CONTEXT\r"
            "AS_SUBSTITUTION\r" +
                nested + "END_SUBSTITUTION\r");

  // Sequence index 0 without backtrack has no left side; the last input
  // position without lookahead no right side.
  const int32_t edges = Add(5, Context3({{kA}, {kB, kC}}, {{1, uint32_t(single)}}));
  const std::string text = VoltText(edges);
  EXPECT_TRUE(text.starts_with("IN_CONTEXT\r LEFT GLYPH \"a\"\rEND_CONTEXT\rAS_SUBSTITUTION\r"));
  EXPECT_EQ(Occurrences(text, "RIGHT"), 0u);
  const int32_t first = Add(5, Context3({{kB, kC}, {kA}}, {{0, uint32_t(single)}}));
  EXPECT_TRUE(VoltText(first).starts_with("IN_CONTEXT\r RIGHT GLYPH \"a\"\rEND_CONTEXT\r"));
}

TEST_F(OtContextTest, VoltTextOfARuleWithoutRecordsIsEmpty) {
  EXPECT_EQ(VoltText(Add(5, Context3({{kA}}, {}))), "");
}

TEST_F(OtContextTest, VoltSetItemNamesAGroupForSeveralGlyphs) {
  const int32_t single = Add(1, SingleSubst({{kA, kCapA}}));
  const int32_t L = Add(6, Chained3({{kB, kC}}, {{kA}}, {}, {{0, uint32_t(single)}}));
  Rule(L).backtrack.data()[0]->groupNumber = 5;
  EXPECT_TRUE(VoltText(L).starts_with("IN_CONTEXT\r LEFT GROUP \"Group 005\"\r"));
}

// ---- hostile sizes ----

// Ten thousand input positions, each with its own record and all naming one
// lookup: finding the nested lookups stays linear, and the inline replacement
// (one walk over ten thousand glyphs per glyph of the first set) is given up
// and the line left as a comment.
TEST_F(OtContextTest, RuleOfManyPositionsAndRecordsIsWrittenQuickly) {
  const int32_t single = Add(1, SingleSubst({{kA, kCapA}}));
  constexpr uint32_t kCount = 10000;
  Bytes t;
  t.U16(3).U16(kCount).U16(kCount);
  const uint32_t coverageAt = 6 + 2 * kCount + 4 * kCount;
  for (uint32_t i = 0; i < kCount; ++i)
    t.U16(coverageAt);
  for (uint32_t i = 0; i < kCount; ++i)
    t.U16(i).U16(uint32_t(single));
  ASSERT_EQ(t.Here(), coverageAt);
  CoverageOf(t, {kA, kB});
  const int32_t L = Add(5, t);
  const OT_CONTEXT& rule = Rule(L);
  ASSERT_EQ(rule.input.Count(), int32_t(kCount));
  EXPECT_EQ(rule.LookupAt(kCount - 1, &data), single);
  const std::string text = FeatureText(L);
  EXPECT_TRUE(text.starts_with("#    sub [a b]' [a b]' [a b]'")) << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with("[a b]' by ;\n")) << text.substr(text.size() - 40);
  EXPECT_EQ(Shape(L, {"a", "b"}), "a b");
}

// Two thousand rules (a b) that name their own lookup, then one rule (a) that
// does too: each line's inline replacement walks the lookup, trying every
// rule at every nesting level, for every rule. The tries of one subtable's
// text are bounded; the lines written past the bound are comments.
TEST_F(OtContextTest, FeatureTextOfManyRulesNamingTheirLookupIsBounded) {
  constexpr uint32_t kShared = 2100;
  Bytes t;
  t.U16(2).U16(0);
  const uint32_t classDef = t.Hole();
  t.U16(2).U16(0);
  const uint32_t setHole = t.Hole();
  t.PatchHere(setHole, 0);
  const uint32_t set = t.Here();
  t.U16(kShared + 1);
  const uint32_t rules = t.Here();
  for (uint32_t i = 0; i <= kShared; ++i)
    t.Hole();
  const uint32_t shared = t.Here() - set;
  t.Words({2, 1, 2, 0, 0});
  const uint32_t single = t.Here() - set;
  t.Words({1, 1, 0, 0});
  for (uint32_t i = 0; i < kShared; ++i)
    t.Patch(rules + 2 * i, shared);
  t.Patch(rules + 2 * kShared, single);
  t.PatchHere(classDef, 0);
  t.Words({2, 2, kA, kA, 1, kB, kB, 2});
  const int32_t L = Add(5, t);
  ASSERT_EQ(L, 0);
  ASSERT_EQ(Subtable(L).rules.Count(), int32_t(kShared + 1));

  const std::string text = FeatureText(L);
  EXPECT_TRUE(text.starts_with("    sub a' b by a;\n    sub a' b by a;\n")) << text.substr(0, 80);
  EXPECT_TRUE(text.ends_with("#    sub a' b by a;\n#    sub a' by a;\n"))
      << text.substr(text.size() - 80);
  EXPECT_EQ(Occurrences(text, "\n"), size_t(kShared + 1));
  // The preview is not bounded by the text's tries.
  EXPECT_EQ(Shape(L, {"a", "b"}), "a b");
  EXPECT_EQ(Shape(L, {"b", "a"}), "b a");
}

// ---- nesting without end ----

TEST_F(OtContextTest, SelfNestingLookupStopsAtTheNestingDepth) {
  const int32_t L = Add(6, Chained3({}, {{kA}}, {}, {{0, 0}}));
  ASSERT_EQ(L, 0);
  EXPECT_EQ(Shape(L, {"a", "b", "a"}), "a b a");
  EXPECT_EQ(FeatureText(L), "    sub a' by a;\n");
  const std::string volt = VoltText(L);
  EXPECT_EQ(Occurrences(volt, "IN_CONTEXT\r"), size_t(kOtMaxNesting));
  EXPECT_EQ(Occurrences(volt, "END_SUBSTITUTION\r"), size_t(kOtMaxNesting));
  EXPECT_EQ(data.nesting, 0);
}

TEST_F(OtContextTest, TwoLookupCycleStopsAtTheNestingDepth) {
  // Lookup 0 sends both of its positions to lookup 1, which sends its one
  // position back to lookup 0.
  Add(6, Chained3({}, {{kA}, {kA}}, {}, {{0, 1}, {1, 1}}));
  Add(5, Context3({{kA}}, {{0, 0}}));
  for (int32_t L : {0, 1}) {
    SCOPED_TRACE(L);
    EXPECT_EQ(Shape(L, {"a", "a", "a", "a"}), "a a a a");
    EXPECT_FALSE(FeatureText(L).empty());
    EXPECT_EQ(Occurrences(VoltText(L), "IN_CONTEXT\r"), size_t(kOtMaxNesting));
    EXPECT_EQ(data.nesting, 0);
  }
}

// A lookup of a hundred subtables whose rules each name the lookup again: the
// VOLT text would repeat each rule a million times within the nesting depth.
// It stops at a bound far above what real fonts write.
TEST_F(OtContextTest, VoltTextOfManyRulesNamingEachOtherIsBounded) {
  const int32_t L = Add(5, Context3({{kA}}, {{0, 0}}));
  const Bytes table = Context3({{kA}}, {{0, 0}});
  for (int i = 1; i < 100; ++i) {
    OT_LOOKUP_SUBTABLE* subtable = OT_DATA::CreateSubtable(OT_LOOKUP::kGsub, 5);
    BECURSOR cursor;
    cursor.Init(table.data(), table.size());
    subtable->Read(cursor, 0, font.get());
    Lookup(L).subtables.Append(&subtable, 1);
  }
  const int32_t single = Add(1, SingleSubst({{kA, kCapA}}));
  const int32_t other = Add(5, Context3({{kA}}, {{0, uint32_t(single)}}));
  const std::string alone = VoltText(other);
  std::string volt = VoltText(L);
  EXPECT_GT(volt.size(), size_t(1) << 20);
  EXPECT_LT(volt.size(), size_t(20) << 20);
  EXPECT_EQ(data.nesting, 0);
  // The next subtable's text starts afresh, on the same stream.
  Lookup(other).subtables.data()[0]->WriteVoltText(volt, &data, font.get());
  EXPECT_TRUE(volt.ends_with(alone));
}

// A rule naming a lookup of many large subtables writes them all inside its
// own text; the bound holds between those subtables too, not only between
// rules, and the text still closes.
TEST_F(OtContextTest, VoltTextOfANestedLookupOfManySubtablesIsBounded) {
  const Bytes large = MultipleSubst(kA, std::vector<uint32_t>(30000, kCapA));
  const int32_t nested = Add(2, large);
  for (int i = 1; i < 80; ++i) {
    OT_LOOKUP_SUBTABLE* subtable = OT_DATA::CreateSubtable(OT_LOOKUP::kGsub, 2);
    BECURSOR cursor;
    cursor.Init(large.data(), large.size());
    subtable->Read(cursor, 0, font.get());
    Lookup(nested).subtables.Append(&subtable, 1);
  }
  std::string one;
  Lookup(nested).subtables.data()[0]->WriteVoltText(one, &data, font.get());
  ASSERT_GT(one.size(), size_t(300000));
  const int32_t L = Add(5, Context3({{kA}}, {{0, uint32_t(nested)}}));
  const std::string volt = VoltText(L);
  // Past 16 MB by less than one of the subtables; all eighty would be 24 MB.
  EXPECT_GT(volt.size(), size_t(16) << 20);
  EXPECT_LT(volt.size(), (size_t(16) << 20) + one.size() + 100);
  EXPECT_TRUE(volt.ends_with("END_SUBSTITUTION\r"));
  EXPECT_EQ(data.nesting, 0);
}

// Thousands of rules naming their own lookup: every rule written at the
// deepest level but one used to walk all the rules of the level below, which
// write nothing there, so the text stayed bounded while the walk took
// billions of steps (minutes, until the test runner gives up). The walk now
// has an allowance of its own.
TEST_F(OtContextTest, VoltTextOfThousandsOfSelfNamingRulesEndsWithinItsAllowance) {
  constexpr uint32_t kRules = 30000;
  Bytes t;
  t.U16(1);
  const uint32_t coverage = t.Hole();
  t.U16(1);
  const uint32_t setHole = t.Hole();
  t.PatchHere(coverage, 0);
  CoverageOf(t, {kA});
  t.PatchHere(setHole, 0);
  const uint32_t set = t.Here();
  t.U16(kRules);
  const uint32_t rules = t.Here();
  for (uint32_t i = 0; i < kRules; ++i)
    t.Hole();
  // One shared rule: the glyph a alone, sent to lookup 0.
  const uint32_t shared = t.Here() - set;
  t.Words({1, 1, 0, 0});
  for (uint32_t i = 0; i < kRules; ++i)
    t.Patch(rules + 2 * i, shared);
  const int32_t L = Add(5, t);
  ASSERT_EQ(L, 0);
  ASSERT_EQ(Subtable(L).rules.Count(), int32_t(kRules));

  const std::string volt = VoltText(L);
  EXPECT_LT(volt.size(), size_t(17) << 20);
  EXPECT_GT(Occurrences(volt.substr(0, 4096), "IN_CONTEXT\r"), size_t(kOtMaxNesting) - 1);
  EXPECT_EQ(data.nesting, 0);
}

TEST_F(OtContextTest, NestingWithinTheDepthReachesTheInnermostLookup) {
  Add(6, Chained3({}, {{kA}}, {}, {{0, 1}}));
  Add(5, Context3({{kA}}, {{0, 2}}));
  Add(1, SingleSubst({{kA, kCapA}}));
  EXPECT_EQ(Shape(0, {"b", "a"}), "b A");
  EXPECT_EQ(FeatureText(0), "    sub a' by A;\n");
  EXPECT_EQ(Occurrences(VoltText(0), "IN_CONTEXT\r"), 2u);
}

// Rules that a hostile subtable repeats through shared offsets share one
// allowance of inline-replacement work: a rule of 2 900 positions sent to one
// ligature costs 2 900 squared, so the second copy of it is cut to a comment.
TEST(OtContextLimits, InlineReplacementWorkIsCountedOverTheSubtable) {
  constexpr uint32_t kPositions = 2900;
  auto font = ottest::FontOf({"a", "f_f"});
  OT_DATA data;
  {  // lookup 0: a ligature of kPositions glyphs a
    Bytes t;
    t.U16(1);
    const uint32_t cov = t.Hole();
    t.U16(1);
    const uint32_t set = t.Hole();
    t.PatchHere(cov, 0);
    ottest::Coverage1(t, {0});
    t.PatchHere(set, 0);
    t.Words({1, 4, 1, kPositions});
    for (uint32_t k = 1; k < kPositions; ++k)
      t.U16(0);
    auto* lookup = new OT_LOOKUP;
    lookup->tableKind = OT_LOOKUP::kGsub;
    lookup->lookupType = 4;
    OT_LOOKUP_SUBTABLE* sub = OT_DATA::CreateSubtable(2, 4);
    lookup->subtables.Append(&sub, 1);
    data.lookups.Append(&lookup, 1);
    data.cursor.Init(t.data(), t.size());
    sub->Read(data.cursor, 0, font.get());
  }
  // Two rule offsets of one rule set name the same rule a a ... a.
  Bytes t;
  t.U16(1);
  const uint32_t cov = t.Hole();
  t.U16(1);
  const uint32_t set = t.Hole();
  t.PatchHere(cov, 0);
  ottest::Coverage1(t, {0});
  t.PatchHere(set, 0);
  t.Words({2, 6, 6, kPositions, 1});
  for (uint32_t k = 1; k < kPositions; ++k)
    t.U16(0);
  t.Words({0, 0});
  OT_LSS_CONTEXT context;
  data.cursor.Init(t.data(), t.size());
  context.Read(data.cursor, 0, font.get());
  ASSERT_EQ(context.rules.Count(), 2);

  std::string text;
  context.WriteFeatureText(text, &data);
  const size_t newline = text.find('\n');
  ASSERT_NE(newline, std::string::npos);
  EXPECT_EQ(text.compare(0, 7, "    sub"), 0);
  EXPECT_NE(text.find(" by f_f;", 0), std::string::npos);
  EXPECT_EQ(text[newline + 1], '#');
  EXPECT_EQ(data.nesting, 0);
}

// A rule set may name the classes of a large definition at thousands of
// positions; the glyphs of each class are gathered once, not looked for in
// the whole definition at every position.
TEST(OtContextLimits, ClassSetsOfALargeDefinitionAreGatheredOnce) {
  constexpr uint32_t kSets = 200;
  constexpr uint32_t kPositions = 1000;
  Bytes t;
  t.U16(2);
  t.U16(0);  // the coverage is not read
  const uint32_t classDef = t.Hole();
  t.U16(kSets);
  std::vector<uint32_t> setHoles;
  for (uint32_t i = 0; i < kSets; ++i)
    setHoles.push_back(t.Hole());
  t.PatchHere(classDef, 0);
  t.Words({2, 1, 0, 0xFFFF, 1});  // every glyph in class 1
  const uint32_t setAt = t.Here();
  for (uint32_t h : setHoles)
    t.Patch(h, setAt);
  t.Words({1, 4, kPositions, 0});
  for (uint32_t k = 1; k < kPositions; ++k)
    t.U16(2);  // class 2 holds nothing

  OT_LSS_CONTEXT context;
  BECURSOR cursor;
  cursor.Init(t.data(), t.size());
  context.Read(cursor, 0, nullptr);
  ASSERT_EQ(context.rules.Count(), int32_t(kSets));
  // Set i's first position is class i: only class 1 has glyphs.
  EXPECT_EQ(context.rules.data()[0]->input.data()[0]->Count(), 0);
  EXPECT_EQ(context.rules.data()[1]->input.data()[0]->Count(), 65536);
  EXPECT_EQ(context.rules.data()[1]->input.data()[1]->Count(), 0);
}

}  // namespace
