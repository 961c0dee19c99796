// The GPOS subtables: single (lookup type 1) and pair (2) adjustments, which
// the sample preview applies, and cursive (3) and mark-to-base (4)
// attachments, whose reading gives the font's glyphs their anchors and whose
// feature text is written as comment lines.
#pragma once

#include "model/ot_lookup.h"
#include "model/otglyphinfo.h"

class OT_LSP_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  int16_t valueFormat = 0;
  // One value serves every covered glyph; several pair with them by position.
  RECORD_ARRAY<OT_VALUE> values;

  ~OT_LSP_SINGLE() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* positions, int32_t count,
                        OT_DATA* data, int32_t* scratch) const override;
  void RegisterClasses(OT_DATA* data) override;
};

// One rule of a pair subtable: a glyph pair has one glyph on each side, a
// class pair the glyph lists of two classes.
class OT_PAIRRULE {
 public:
  OT_COVERAGE first;
  OT_COVERAGE second;
  OT_VALUE value1;
  OT_VALUE value2;
};

class OT_LSP_PAIR : public OT_LOOKUP_SUBTABLE {
 public:
  // What MatchPair answers besides a rule index.
  static constexpr int32_t kNotHeld = -2;   // the pair is left to the later subtables
  static constexpr int32_t kHeldZero = -1;  // the pair stops here, adjusted by nothing

  int16_t valueFormat1 = 0;
  int16_t valueFormat2 = 0;
  EXARRAY<OT_PAIRRULE*> rules;  // owned; glyph pairs first, then by first glyph indexes
  // The format word: 2 for class pairs. A subtable of glyph pairs, or one
  // made in memory (0), holds just the pairs of its rules and of emptyPairs.
  int16_t format = 0;
  // Glyph pairs whose records hold only empty values, first glyph index <<
  // 16 | second, sorted: they make no rule, yet they hold their pair as a
  // record of values would.
  EXARRAY<uint32_t> emptyPairs;
  // Class pairs: the covered glyphs (indexes, sorted) whose class has a row.
  // The subtable holds every pair that begins with one of them, adjusting it
  // by nothing where no rule has the pair...
  EXARRAY<uint16_t> heldFirsts;
  // ... unless the second glyph's class lies past the class 2 count (glyph
  // indexes, sorted).
  EXARRAY<uint16_t> strandedSeconds;

  ~OT_LSP_PAIR() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* positions, int32_t count,
                        OT_DATA* data, int32_t* scratch) const override;
  // Each side of more than one glyph, as a kerning class.
  void RegisterClasses(OT_DATA* data) override;

  // Index of the first rule whose first set holds a glyph of index first and
  // whose second set one of index second, -1 when none.
  int32_t FindPair(int32_t first, int32_t second) const;
  // Whether the subtable holds the pair of glyph indexes: the index of its
  // rule, kHeldZero when it holds the pair without a rule, kNotHeld when a
  // later subtable of the lookup may adjust it. Of the subtables of a lookup
  // only the first that holds a pair adjusts it.
  int32_t MatchPair(int32_t first, int32_t second) const;
  // Whether the rule adjusts the second glyph of its pair.
  bool MovesSecond(const OT_PAIRRULE& rule) const;
  // Whether the rule is written as a rule the compiler takes, not as a
  // comment line.
  bool WritesAsRule(const OT_PAIRRULE& rule) const;
};

// Adjusts every adjacent pair of the positions by the first of the pair
// subtables among subtables that holds it; other subtables are passed over.
void ApplyPairSubtables(const EXARRAY<OT_LOOKUP_SUBTABLE*>& subtables, OT_POSITION* positions,
                        int32_t count);

// The rules of a pair lookup's subtables as feature-file text that compiles
// to the same adjustments: a subtable break between the subtables, and a rule
// of value 0 wherever a pair one subtable holds without a rule the compiler
// takes would otherwise fall to a later subtable's rule.
// Writing stops once the text passes limit bytes.
void WritePairLookupText(const EXARRAY<OT_LOOKUP_SUBTABLE*>& subtables, std::string& out,
                         OT_DATA* data, size_t limit);

struct OT_ENTRYEXIT {
  OTANCHOR entry;
  OTANCHOR exit;
  // Position of the record's glyph in the coverage: a covered glyph the font
  // lacks has no record, so records and covered glyphs need not line up.
  int32_t coverageIndex = -1;
};

class OT_LSP_CURSIVE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  RECORD_ARRAY<OT_ENTRYEXIT> records;

  ~OT_LSP_CURSIVE() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void RegisterClasses(OT_DATA* data) override;
};

struct OT_MARKRECORD {
  int16_t markClass = 0;
  OTANCHOR anchor;
};

class OT_LSP_MARKTOBASE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE marks;
  OT_COVERAGE bases;
  int32_t classCount = 0;  // the ClassCount word
  RECORD_ARRAY<OT_MARKRECORD> markRecords;
  // classCount anchors per base record, base after base; an absent anchor has
  // contour point -2.
  RECORD_ARRAY<OTANCHOR> baseAnchors;

  ~OT_LSP_MARKTOBASE() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void RegisterClasses(OT_DATA* data) override;
};
