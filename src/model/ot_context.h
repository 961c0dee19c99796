// Contextual (GSUB lookup type 5) and chained contextual (type 6)
// substitution, held as lists of context rules whose lookup records send
// input positions to other lookups of the same layout data.
#pragma once

#include "model/ot_lookup.h"

// How deep nested lookups may call further nested lookups. A context rule may
// name its own lookup, or lookups may form a cycle; past this depth a nested
// lookup acts as a position without a lookup record and is left out of the
// texts.
constexpr int32_t kOtMaxNesting = 4;

// One lookup record of a rule.
struct OT_LOOKUPRECORD {
  uint16_t sequenceIndex;
  uint16_t lookupIndex;  // in the lookup list of the table read; plus lookupBase in the data
};

// One context rule: glyph sets (owned) before, at and after the input.
class OT_CONTEXT : public OT_OBJECT {
 public:
  EXARRAY<OT_COVERAGE*> backtrack;  // set 0 is the glyph right before the input
  EXARRAY<OT_COVERAGE*> lookahead;  // nearest first
  EXARRAY<OT_COVERAGE*> input;      // one set per input position
  EXARRAY<OT_LOOKUPRECORD> records;

  OT_CONTEXT() = default;
  OT_CONTEXT(const OT_CONTEXT&) = delete;
  OT_CONTEXT& operator=(const OT_CONTEXT&) = delete;
  ~OT_CONTEXT() override;

  // The rule matches the run at position (ignorable glyphs are not skipped).
  bool Matches(const OT_COVERAGE& run, OT_DATA* data, int32_t position) const;
  // The run has a glyph of set i at start + i for every set.
  static bool MatchSets(const OT_COVERAGE& run, int32_t start, const EXARRAY<OT_COVERAGE*>& sets);
  // Index of the first record with this sequence index, -1 when none.
  int32_t FindRecord(int32_t sequenceIndex) const;
  // Index in the data's lookups of the nested lookup acting on input
  // position q, -1 when none (also past the nesting depth, and for a lookup
  // that the data lacks or that holds no subtable).
  int32_t LookupAt(int32_t q, OT_DATA* data) const;
  // Applies the rule at *position of in (already matched), appending to out;
  // the number of glyphs written.
  int32_t Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data, int32_t* position) const;
  // The rule's feature-file line.
  void WriteFeatureText(std::string& out, OT_DATA* data) const;
  // The rule's VOLT context and substitution lines; none without a record.
  virtual void WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const;
};

class OT_LSS_CHAINED_CONTEXT : public OT_LOOKUP_SUBTABLE {
 public:
  EXARRAY<OT_CONTEXT*> rules;  // owned, in table order

  ~OT_LSS_CHAINED_CONTEXT() override;

  // Format 3 only; another format adds nothing and throws nothing.
  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const override;
  int32_t ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                            int32_t* position) const override;
  // Per rule: every backtrack, input and lookahead set.
  void RegisterClasses(OT_DATA* data) override;
};

// Plain context rules: formats 1, 2 and 3, read into the same rules.
class OT_LSS_CONTEXT : public OT_LSS_CHAINED_CONTEXT {
 public:
  ~OT_LSS_CONTEXT() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
};
