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
  int16_t valueFormat1 = 0;
  int16_t valueFormat2 = 0;
  EXARRAY<OT_PAIRRULE*> rules;  // owned; glyph pairs first, then by first glyph indexes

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
};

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
