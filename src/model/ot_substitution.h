// The simple GSUB subtables: single (lookup type 1), multiple (2), alternate
// (3) and ligature (4) substitution.
#pragma once

#include "model/ot_lookup.h"

// Substitute i replaces input glyph i.
class OT_LSS_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE input;
  OT_COVERAGE substitutes;  // a plain list, parallel to input

  ~OT_LSS_SINGLE() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const override;
  int32_t ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                            int32_t* position) const override;
  void CollectInputGlyphs(OT_COVERAGE& target) const override;
  void RegisterClasses(OT_DATA* data) override;
};

// Sequence i replaces input glyph i.
class OT_LSS_MULTIPLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE input;
  EXARRAY<OT_COVERAGE*> sequences;  // owned

  ~OT_LSS_MULTIPLE() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const override;
  int32_t ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                            int32_t* position) const override;
  void CollectInputGlyphs(OT_COVERAGE& target) const override;
  // 1 consumed; produced: the length of sequence 0 (1, 1 without a sequence).
  void GetSequenceCounts(int32_t* consumed, int32_t* produced) const override;
  void RegisterClasses(OT_DATA* data) override;
};

// List i holds the alternates of input glyph i; the first one is applied.
class OT_LSS_ALTERNATE : public OT_LSS_MULTIPLE {
 public:
  ~OT_LSS_ALTERNATE() override;

  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const override;
  int32_t ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                            int32_t* position) const override;
  // 1 consumed, 1 produced: the first alternate replaces the glyph.
  void GetSequenceCounts(int32_t* consumed, int32_t* produced) const override;
};

// Ligature k replaces the whole of component sequence k, whose first glyph is
// the covered glyph of the ligature's set. Table order: set after set.
class OT_LSS_LIGATURE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE ligatures;             // a plain list, parallel to components
  EXARRAY<OT_COVERAGE*> components;  // owned

  ~OT_LSS_LIGATURE() override;

  void Read(BECURSOR& cursor, uint32_t offset, FONT* font) override;
  void WriteFeatureText(std::string& out, OT_DATA* data) const override;
  void WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const override;
  int32_t ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                            int32_t* position) const override;
  void CollectInputGlyphs(OT_COVERAGE& target) const override;
  // Consumed: the length of component sequence 0; produced 1 (1, 1 without one).
  void GetSequenceCounts(int32_t* consumed, int32_t* produced) const override;
  void RegisterClasses(OT_DATA* data) override;
};
