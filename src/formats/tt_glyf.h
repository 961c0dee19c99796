// The glyf table: one TTGLYPH child per glyph, in glyph-index order. A glyph
// is empty, simple (contours of on- and off-curve points with instructions)
// or composite (components placed by offset or by point matching, optionally
// scaled or transformed). The maxp table creates the glyph records when it is
// read and the loca table gives their offsets and lengths; the metrics tables
// and post fill their metrics and names.
//
// Under the font's read flag 4 only the glyph headers are read; an outline is
// then loaded when needed (LoadOutline) and freed afterwards (FreeOutline).
// The counts (numberOfContours, point_count, instruction_length,
// component_count) outlive a freed outline, so the maxp measures still see
// them; the arrays hold data only while outline_loaded is set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/tt_glyph_name.h"
#include "formats/tt_model.h"

// Point flags (the low byte of TTPOINT::flags is the file's flag byte).
inline constexpr uint32_t kTtPointOnCurve = 0x01;
inline constexpr uint32_t kTtPointXShort = 0x02;
inline constexpr uint32_t kTtPointYShort = 0x04;
inline constexpr uint32_t kTtPointRepeat = 0x08;
inline constexpr uint32_t kTtPointXSame = 0x10;  // x same, or positive when short
inline constexpr uint32_t kTtPointYSame = 0x20;  // y same, or positive when short

// Component flags.
inline constexpr uint32_t kTtArgsAreWords = 0x0001;
inline constexpr uint32_t kTtArgsAreXYValues = 0x0002;
inline constexpr uint32_t kTtRoundXYToGrid = 0x0004;
inline constexpr uint32_t kTtHaveScale = 0x0008;
inline constexpr uint32_t kTtMoreComponents = 0x0020;
inline constexpr uint32_t kTtHaveXYScale = 0x0040;
inline constexpr uint32_t kTtHaveTwoByTwo = 0x0080;
inline constexpr uint32_t kTtHaveInstructions = 0x0100;
inline constexpr uint32_t kTtUseMyMetrics = 0x0200;

// F2Dot14 1.0.
inline constexpr int16_t kTtScaleOne = 0x4000;

// Whether an error from reading a glyph is damage to that glyph's own data
// (values that make no glyph, data cut short or lying outside the table),
// which costs that glyph alone, rather than a failure of the reading itself
// (no stream, no memory).
inline bool IsGlyphDamage(int32_t error) {
  return error == kTtErrorBadGlyph || error == kTtErrorFormat;
}

// Nesting beyond this many component levels is skipped when an outline is
// resolved or a composite measured.
inline constexpr int kTtMaxComponentDepth = 16;

struct TTPOINT {
  uint32_t flags = 0xFF;
  int16_t x = 0x7FFF;
  int16_t y = 0x7FFF;
};

struct TTCOMPONENT {
  uint32_t flags = 0;
  uint16_t glyph_index = 0;
  int16_t argument1 = 0;
  int16_t argument2 = 0;
  int16_t scale = kTtScaleOne;  // uniform scale, F2Dot14
  // The 2x2 matrix, F2Dot14, in file order: a point (x, y) is placed at
  // (x * xscale + y * scale10, x * scale01 + y * yscale).
  int16_t xscale = kTtScaleOne;
  int16_t scale01 = 0;
  int16_t scale10 = 0;
  int16_t yscale = kTtScaleOne;
};

class glyfTABLE;

class TTGLYPH : public TTStreamed {
 public:
  static constexpr int32_t kEmpty = 0;
  static constexpr int32_t kSimple = 1;
  static constexpr int32_t kComposite = 2;

  // Reset, then kind 0, advance width and height 0 and an empty box.
  TTGLYPH();
  TTGLYPH(const TTGLYPH& other);
  const char* GetTypeName() const override { return "type_TTGLYPH"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  // Reads the glyph at the read stream's position: the header, then the
  // simple or composite body (state 2, outline_loaded set). Error 3 for a box
  // with max below min, more than 16000 contours, more than 32767 points or
  // contour ends that decrease; error 4 for a short read.
  void Read() override;
  // Writes the glyph at the write stream's position (loading it first when
  // its outline is not kept), padded to an even length. Error 2 without a
  // usable write stream; error 3, nothing written, for arrays that do not
  // make a glyph (ends that decrease or do not end at the last point, more
  // than 32767 points or 16000 contours). A composite without components is
  // written as an empty glyph. Stored component flags are made to fit what
  // is written: word arguments when a value does not fit a byte, one scale
  // form only.
  void Write() override;
  // State 1, error 0, units per em 2048, outline kept, nothing loaded, every
  // array empty, every count, offset and side bearing 0, linear-threshold
  // size 1, no name (unnamed).
  void Reset() override;

  // State 3; sets the name's text, creating the name when there is none.
  void SetName(const char* text);
  // Create the name when there is none, set it and set state 3.
  void SetStandardName(int16_t index);
  void SetNameText(const char* bytes, int32_t length);
  // The name's text, or ".notdef" for an unnamed glyph.
  const char* NameText() const;

  // Appends n points, appends point_count - 1 (after the append) to the
  // endpoints and raises numberOfContours; an empty glyph becomes simple and
  // the outline counts as loaded. Nothing for n = 0; error 3 for n < 0, for a
  // glyph that would pass 32767 points or 16000 contours (what the reader
  // takes back).
  void AddContour(const TTPOINT* points, int32_t n);
  // Fills component and derives its flags from the arguments and the matrix.
  static void MakeComponent(TTCOMPONENT* component, uint16_t glyph_index, int16_t argument1,
                            int16_t argument2, bool arguments_are_xy, bool round_to_grid,
                            bool use_my_metrics, int16_t xscale, int16_t yscale, int16_t scale01,
                            int16_t scale10);

  // 0 at once when the outline is loaded, or when skip_empty is set and the
  // glyph is empty; a glyph of no bytes becomes an empty, loaded glyph.
  // Else reads the glyph from the font's read stream at the glyf table's
  // source offset + the glyph's source offset and returns the glyph's error:
  // 4 when its bytes pass the table or the seek does not land there, 2
  // without a table or a stream (a read stream that is gone included,
  // TTF::ReadStreamGone).
  int32_t LoadOutline(bool skip_empty);
  // Frees points, endpoints and instructions when loaded; the counts stay.
  void FreeOutline();
  // What a glyph whose data could not be read becomes: empty (no outline,
  // no counts, an empty box), kept in memory so that nothing is loaded for
  // it again, error 0, and `damage` holding the error its reading gave. Its
  // metrics and name stay.
  void SetDamaged(int32_t code);
  // The box from the points (composites: from GetOutline); 0, 0, 0, 0
  // without points.
  void ComputeBBox();
  // The outline with every component resolved, into the caller's arrays
  // (replaced; either may be null). Components are skipped as the measures
  // skip them; resolved points keep only their on-curve bit. Sets the glyph
  // and the glyf table to state 3. Returns the glyph's error, which the call
  // sets: 3 when the totals pass 65535 points, contours or components met
  // (the walk stops there), or the error of a glyph that could not be loaded.
  int32_t GetOutline(std::vector<TTPOINT>* points, std::vector<uint16_t>* end_points);
  // For a loaded simple glyph with units per em and at most capacity points:
  // each point's flag byte and its coordinates scaled to target_units_per_em,
  // x first shifted by left_side_bearing - xMin, rounded half away from zero.
  // Returns the point count, else 0.
  int32_t GetScaledPoints(TTPOINT* destination, int32_t capacity,
                          int32_t target_units_per_em = 1000) const;

  // The glyf table holding this glyph and its font, or null.
  glyfTABLE* Table() const;
  TTF* Font() const;

  int32_t outline_kept = 1;
  int32_t outline_loaded = 0;
  int32_t kind = kEmpty;
  // The error (3 or 4) that made the glyph's data unreadable, when the table
  // was read or the outline loaded; the glyph then stands empty. 0 for a
  // glyph read whole or built in memory.
  int32_t damage = kTtErrorNone;
  uint32_t offset = 0;  // from the start of the glyf table
  uint32_t length = 0;  // 0: empty
  // Where the glyph's bytes lie in the table that was read, kept apart from
  // offset and length, which each write replaces: a header-only glyph is
  // loaded from here again after the font was written. Set by glyfTABLE::Read;
  // 0, 0 until then (offset and length serve).
  uint32_t source_offset = 0;
  uint32_t source_length = 0;
  uint16_t glyph_index = 0;
  // The glyph's PostScript name; null while the glyph is unnamed (no post
  // name read, none given), which the post table writes as .notdef.
  std::unique_ptr<TTGLYPHNAME> name;
  uint16_t units_per_em = 2048;
  uint16_t advance_width = 0;
  int16_t left_side_bearing = 0;
  uint16_t advance_height = 0;
  int16_t top_side_bearing = 0;
  uint8_t linear_threshold = 1;  // from LTSH
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;
  int16_t numberOfContours = 0;
  int16_t point_count = 0;
  uint16_t instruction_length = 0;
  uint16_t component_count = 0;
  std::vector<uint16_t> end_points;
  std::vector<TTPOINT> points;
  std::vector<uint8_t> instructions;
  std::vector<TTCOMPONENT> components;
};

class glyfTABLE : public TTF_TABLE {
 public:
  glyfTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  glyfTABLE(const glyfTABLE&) = default;
  const char* GetTypeName() const override { return "type_glyfTABLE"; }
  TTObject* Clone() const override;

  // Reads every glyph (headers only under the font's read flag 4) at the
  // offsets loca gave; a glyph whose data pass the table gets error 4. A
  // glyph whose data are damaged (IsGlyphDamage) is set damaged and the read
  // goes on; any other glyph error becomes the table's and ends the read.
  // Without glyph records (no maxp made them) the table's bytes are kept as
  // read and written back as they are.
  void Read() override;
  // Writes the glyphs contiguously from the table start, each even in
  // length, recording offset and length for loca; calls the font's progress
  // callback with code 1 after every 50th glyph (error 5 when it cancels).
  void Write() override;

  // Recomputes the box of every glyph whose outline is kept, as the writer
  // does; the font calls it before writing any table, so the tables written
  // before glyf (hhea, vhea, OS/2) see the boxes glyf will write.
  void UpdateBoxes();

  // Whether a glyph read for its header only still has its outline to load
  // from the font's read stream.
  bool NeedsReadStream() const;

  // State 3; replaces the children by n new default glyphs.
  void SetGlyphCount(int32_t n);
  int32_t GlyphCount() const { return ChildCount(); }
  // The glyph of index, null outside the table.
  TTGLYPH* Glyph(int32_t index) const;

  // Measures for maxp, through the components: 0 for a simple glyph, else
  // 1 + the deepest component; the point, contour and instruction totals.
  // Components beyond the table, leading back into a glyph being measured or
  // nested deeper than kTtMaxComponentDepth are skipped. A total past 65535
  // gives error 3 on the glyph and is returned as 65536; so does a walk that
  // meets more than 65535 components (the depth then is the one found so
  // far). Header-only glyphs are loaded for the walk and freed after it.
  int32_t ComponentDepth(int32_t glyph_index);
  int32_t CompositePoints(int32_t glyph_index);
  int32_t CompositeContours(int32_t glyph_index);
  int32_t CompositeInstructions(int32_t glyph_index);

  // The font, or null.
  TTF* Font() const;

 private:
  void WriteOneByteWhenEmpty(int32_t table_start);
};
