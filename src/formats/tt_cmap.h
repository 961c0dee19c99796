// The cmap table: the character-to-glyph mapping as subtables, each reached
// through one or more encoding records. Formats 0, 2, 4 and 6 are held as a
// flat glyph array indexed by character code (for formats 4 and 6 made when
// first asked for), format 12 as groups. One subtable exists per (platform,
// encoding) pair that the registry knows; a record of an unknown pair is
// skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/tt_model.h"

// One encoding record: a row of the platform/encoding table.
class TTcmapTable : public TTObject {
 public:
  explicit TTcmapTable(int32_t row_value = -1) : row(row_value) {}
  TTcmapTable(const TTcmapTable&) = default;
  const char* GetTypeName() const override { return "type_TTcmapTable"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  int32_t row = -1;  // FindPlatformEncoding row
};

struct TTcmapGroup {
  uint32_t start_code = 0;
  uint32_t end_code = 0;
  uint32_t start_glyph = 0;
};

// One mapping of a subtable whose glyph array is not filled yet.
struct TTcmapMapping {
  uint16_t code = 0;
  uint16_t glyph = 0;
};

// One subtable; its children are the TTcmapTable records that use it.
//
// The glyph array of formats 4 and 6 is filled on demand: a subtable read
// from a file keeps its mappings as a list in code order (most fonts map a
// few hundred codes of the 65536) until something asks for the array
// (GetGlyph, Glyphs, the writer). Lookups (GlyphOf) and walks over the
// mappings (ForEachMapped) need no array and make none.
class TTcmapSubtable : public TTObject {
 public:
  TTcmapSubtable() = default;
  TTcmapSubtable(const TTcmapSubtable&) = default;
  const char* GetTypeName() const override { return "type_TTcmapSubtable"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  // Stores the format and sets up empty storage: a zeroed array of 256
  // entries for format 0 and of 65536 for format 2 (which also clears the
  // lead-byte flags), 65536 entries to be filled on demand for formats 4
  // and 6, none otherwise. Error 1 when memory runs out.
  void SetFormat(uint16_t format_value);
  // The code's entry in the glyph array, through which callers also set
  // mappings; the array is filled first. A code at or past the entry count,
  // every code of a format-12 subtable, and every code when memory for the
  // array runs out, gives a scratch value reset to 0 on each call.
  uint16_t* GetGlyph(uint16_t code);
  // The glyph code maps to, 0 for none (codes at or past the entry count
  // and format 12 included); fills nothing.
  uint16_t GlyphOf(uint32_t code) const {
    // A filled array holds exactly the entry count; callers walk every code.
    if (filled_) return code < glyphs_.size() ? glyphs_[code] : 0;
    return ListedGlyphOf(code);
  }
  // Maps code (below the entry count) to glyph. Before the array is filled,
  // a code above every code mapped so far joins the list (a glyph 0 maps
  // nothing and is dropped); any other code fills the array first.
  void SetMapping(uint16_t code, uint16_t glyph);
  // visit(code, glyph) for every code below the entry count that maps to a
  // glyph other than 0, in ascending code order; fills nothing.
  template <typename Visit>
  void ForEachMapped(Visit visit) const {
    if (!filled_) {
      for (const TTcmapMapping& m : mappings_)
        visit(uint32_t{m.code}, uint32_t{m.glyph});
      return;
    }
    for (size_t code = 0; code < glyphs_.size(); ++code)
      if (glyphs_[code] != 0) visit(uint32_t(code), uint32_t{glyphs_[code]});
  }
  // The whole glyph array, indexed by code (entry count entries), filled
  // first; empty for format 12 and when memory runs out.
  const std::vector<uint16_t>& Glyphs();
  // Makes the glyph array of a subtable that has not got one yet. False,
  // with error 1, when memory runs out (the mappings then stay listed).
  bool Fill();
  // Whether the glyph array is made.
  bool Filled() const { return filled_; }

  uint16_t format = 0;
  uint16_t length = 0;  // as read, or as last written
  uint16_t language = 0;
  uint32_t offset = 0;  // from the start of the cmap table
  uint32_t entry_count = 0;
  std::vector<TTcmapGroup> groups;   // format 12
  std::vector<uint32_t> lead_bytes;  // format 2: 256 flags

 private:
  std::vector<uint16_t> glyphs_;  // formats 0, 2, 4, 6, by code, once filled
  // Formats 4 and 6 before the array is filled: the mappings, ascending.
  std::vector<TTcmapMapping> mappings_;
  bool filled_ = false;
  uint16_t scratch_ = 0;

  // GlyphOf before the array is made.
  uint16_t ListedGlyphOf(uint32_t code) const;
};

class cmapTABLE : public TTF_TABLE {
 public:
  cmapTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  cmapTABLE(const cmapTABLE&) = default;
  const char* GetTypeName() const override { return "type_cmapTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // Reads formats 0, 2, 4, 6 and 12 from the table's bytes, every count and
  // offset checked against them. A subtable that does not fit or whose data
  // point outside the table is dropped with error 4; one of another format is
  // dropped without error, since it could not be written back.
  void Read() override;
  // Records sorted by row, each pair once; the subtables in the order of
  // their first records (one without a record is left out), each aligned to
  // the font's alignment. A format-0 glyph index above 255 is written as 0,
  // and format 4 never maps 0xFFFF (its closing segment). Error 4 and nothing
  // written when a subtable of format 0 to 6 would pass the 65 535 bytes its
  // length field holds, or has a format this table cannot write.
  void Write() override;
  // State 1, error 0, version 0; the subtables stay.
  void Reset() override;

  // The subtable with an encoding record for the pair's row, else null.
  TTcmapSubtable* FindSubtable(int platform, int encoding) const;
  // FindSubtable's result, else for a pair with a row a new subtable of the
  // row's format with one record (table and subtable in state 3); null for a
  // pair without a row.
  TTcmapSubtable* GetOrCreateSubtable(int platform, int encoding);
  // As above with the format asked for: an existing subtable of another
  // format gives null.
  TTcmapSubtable* GetOrCreateSubtable(int platform, int encoding, int format);

  uint16_t version = 0;

 private:
  // Reads the subtable at its offset from the table's bytes; false when it
  // cannot be kept (error 4 on the table when it is malformed).
  bool ReadSubtable(TTcmapSubtable& subtable, const std::vector<uint8_t>& bytes);
};
